// The language's string functions on shared strings: repetition, insertion,
// parts, searches from the end, concatenations, soft comparisons and the
// walk over parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"

namespace vj {
namespace {

// Builds the copy from the stored length, so a comparison also notices wrong lengths and zeros
// inside the text.
std::wstring W(const CWString& s) { return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }
std::string A(const CAString& s) { return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }

// The allocator member of the fixture lets a test refuse blocks and checks what remains allocated.
class CXYStringLangageTest : public test::CTestAllocateurCompte {};

TEST_F(CXYStringLangageTest, Repetition) {
  CWString w;
  EXPECT_EQ(w.nRepete(L"ab", 2, 3), 0);
  EXPECT_EQ(W(w), L"ababab");
  // The source is the target's own block: its first three characters, "aba", are written twice.
  // They have to be read before the old text is lost.
  EXPECT_EQ(w.nRepete(w.pszGet(), 3, 2), 0);  // its own text
  EXPECT_EQ(W(w), L"abaaba");
  EXPECT_EQ(w.nRepete(L"ab", 2, 0), 0);
  EXPECT_TRUE(w.bEstVide());
  CAString a;
  EXPECT_EQ(a.nRepete("xy", -1, 2), 0);
  EXPECT_EQ(A(a), "xyxy");
  EXPECT_EQ(a.nRepete("xy", 0, 5), 0);
  EXPECT_TRUE(a.bEstVide());
  // 2 times 0x40000000 is 0x80000000, one above the largest int, so the product must be checked
  // before it is used as a length.
  EXPECT_EQ(a.nRepete("xy", 2, 0x40000000), STRMEM_ERR_TROP_LONG);
}

TEST_F(CXYStringLangageTest, Insertion) {
  struct Cas {
    const wchar_t* initial;
    int nPos;
    const wchar_t* texte;
    int nLg;
    const wchar_t* attendu;
  };
  // A position past the end is brought back to the end: 9 in "abc" acts as 3. The length limits
  // the inserted text, so "cdx" with 2 inserts "cd". A null text or a length of 0 changes nothing
  // and still returns 0.
  const Cas cas[] = {
      {L"abef", 2, L"cdx", 2, L"abcdef"}, {L"abc", 0, L"z", 1, L"zabc"}, {L"abc", 3, L"z", 1, L"abcz"},
      {L"abc", 9, L"z", 1, L"abcz"},      {L"", 4, L"xyz", 3, L"xyz"},   {L"abc", 1, L"z", 0, L"abc"},
      {L"abc", 1, nullptr, 2, L"abc"},
  };
  for (const Cas& c : cas) {
    CWString w(c.initial);
    EXPECT_EQ(w.nInsere(c.nPos, c.texte, c.nLg), 0);
    EXPECT_EQ(W(w), c.attendu) << c.initial << " " << c.nPos;
  }
  CWString w(L"abc");
  // The second holder forces the insertion to separate w from the common block, while the source
  // pointer still refers to that block. The old text must stay valid for the read, and partage
  // must keep "abc".
  const CWString partage(w);
  EXPECT_EQ(w.nInsere(1, w.pszGet() + 1, 2), 0);  // its own text, shared block
  EXPECT_EQ(W(w), L"abcbc");
  EXPECT_EQ(W(partage), L"abc");
  // With a single holder the text may be shifted within its own block, which moves the source as
  // well. Shifting "abc" by 2 and then reading two characters at the old address would find "ba"
  // and give "baabc" instead of "bcabc".
  CWString prive(L"abc");
  EXPECT_EQ(prive.nInsere(0, prive.pszGet() + 1, 2), 0);
  EXPECT_EQ(W(prive), L"bcabc");
  CAString a("ad");
  EXPECT_EQ(a.nInsere(1, "bc", 2), 0);
  EXPECT_EQ(A(a), "abcd");
}

TEST_F(CXYStringLangageTest, Parts) {
  const CWString w(L"abcde");
  // Starts with text, so that an empty result below proves the target was cleared and not just
  // left alone.
  CWString d(L"old");
  // Positions start at 0, and a length of -1 takes the rest: from 2 in "abcde" that is "cde".
  EXPECT_EQ(w.nMilieu(d, 2, -1), 0);
  EXPECT_EQ(W(d), L"cde");
  EXPECT_EQ(w.nMilieu(d, 5, 1), 0);
  EXPECT_TRUE(d.bEstVide());
  EXPECT_EQ(w.nMilieu(d, 1, 2), 0);
  EXPECT_EQ(W(d), L"bc");
  // A start outside the text, negative or equal to the length, is not an error: the call returns 0
  // with an empty target.
  EXPECT_EQ(w.nMilieu(d, -1, 2), 0);
  EXPECT_TRUE(d.bEstVide());
  EXPECT_EQ(w.nMilieu(d, 1, 0), 0);
  EXPECT_TRUE(d.bEstVide());
  EXPECT_EQ(W(w.clGauche(2)), L"ab");
  EXPECT_EQ(W(w.clMilieu(3, 9)), L"de");
  // Asking for 9 characters of 5 gives the whole text, so the same block can serve and the
  // addresses match.
  EXPECT_EQ(w.clGauche(9).pszGet(), w.pszGet());  // all of it: a share
  CWString soi(L"xyz");
  // Source and target are the same string, so the part must be secured before the target lets go
  // of its text.
  EXPECT_EQ(soi.nMilieu(soi, 1, 1), 0);
  EXPECT_EQ(W(soi), L"y");
  CAString a("hello");
  EXPECT_EQ(A(a.clMilieu(1, 3)), "ell");

  // A refused copy empties the target.
  m_alloc.nAccordees = 0;
  // The assignment in the argument runs before the call, so d holds "abcde" when the copy is
  // refused. Its emptiness afterwards is therefore the work of nMilieu.
  EXPECT_EQ(w.nMilieu(d = w, 1, 2), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(d.bEstVide());
  // The form that returns a string has no error code to give, so a refusal shows up as an empty
  // string.
  EXPECT_TRUE(w.clMilieu(1, 2).bEstVide());
  m_alloc.nAccordees = -1;
}

TEST_F(CXYStringLangageTest, SearchesFromBothEnds) {
  const CWString mot(L"banana");
  const CWString a(L"a"), na(L"na"), vide;
  // The second argument is the last index a match may occupy, and -1 or a value past the end means
  // the end of the text. In "banana" the letter a is at 1, 3 and 5, so a limit of 4 gives 3.
  EXPECT_EQ(mot.nPosFin(&a, -1), 5);
  EXPECT_EQ(mot.nPosFin(&a, 4), 3);
  EXPECT_EQ(mot.nPosFin(&a, 99), 5);
  EXPECT_EQ(mot.nPosFin(&na, 5), 4);  // wholly inside
  // With the limit at 1 only "ba" can be searched, and the first "na" covers indexes 2 and 3.
  EXPECT_EQ(mot.nPosFin(&na, 1), -1);
  // An empty text is never found, in either direction, unlike with std::wstring::find, which would
  // return a position.
  EXPECT_EQ(mot.nPosFin(&vide, -1), -1);
  EXPECT_EQ(vide.nPosFin(&a, -1), -1);
  EXPECT_EQ(mot.nPos(&na, 0), 2);
  EXPECT_EQ(mot.nPos(&na, 3), 4);
  EXPECT_EQ(mot.nPos(&na, 5), -1);
  EXPECT_EQ(mot.nPos(&vide, 0), -1);
  EXPECT_EQ(mot.nPos(static_cast<const CWString*>(nullptr), 0), -1);
  const CAString motA("banana"), aA("a");
  EXPECT_EQ(motA.nPosFin(&aA, 4), 3);
}

TEST_F(CXYStringLangageTest, SplitsAtACharacter) {
  const wchar_t* texte = L"a/b/c";
  CWString w(L"old");
  // The string receives what precedes the last separator, and the returned pointer, into the
  // caller's own text, is what follows it: "a/b" and "c".
  EXPECT_EQ(w.pszSetDebutDernierExistant(texte, L'/'), texte + 4);
  EXPECT_EQ(W(w), L"a/b");
  // When the separator is missing, the whole text counts as the remainder: the pointer comes back
  // to the start and the old content is cleared.
  EXPECT_EQ(w.pszSetDebutDernierExistant(texte, L'#'), texte);
  EXPECT_TRUE(w.bEstVide());
  const char* texteA = "a/b/c";
  CAString a;
  EXPECT_EQ(a.pszSetDebutPremierExistant(texteA, '/'), texteA + 2);
  EXPECT_EQ(A(a), "a");
  // A zero separator does not match the terminator; it is handled as one that is not there.
  EXPECT_EQ(a.pszSetDebutPremierExistant(texteA, 0), texteA);
  EXPECT_TRUE(a.bEstVide());
}

TEST_F(CXYStringLangageTest, StandardForm) {
  CWString w;
  // The standard form removes accents and puts the letters in capitals. In the next call the
  // length of 3 cuts the source before it is converted.
  EXPECT_EQ(w.nAffecteStandard(L"\u00C9l\u00E8ve", -1), 0);
  EXPECT_EQ(W(w), L"ELEVE");
  EXPECT_EQ(w.nAffecteStandard(L"abcdef", 3), 0);
  EXPECT_EQ(W(w), L"ABC");
  EXPECT_EQ(w.nAffecteStandard(L"", -1), 0);
  EXPECT_TRUE(w.bEstVide());
  // The null pointer decides over the length of 4: nothing is read and the string becomes empty.
  EXPECT_EQ(w.nAffecteStandard(nullptr, 4), 0);
  EXPECT_TRUE(w.bEstVide());
}

TEST_F(CXYStringLangageTest, ConcatenationWithASeparator) {
  struct Cas {
    const wchar_t* initial;
    const wchar_t* autre;  // null: none given
    bool bSansSepSiVide;
    const wchar_t* attendu;
  };
  // The rule is one separator at the join, whichever side already has it. A null other differs
  // from an empty one: "ab" becomes "ab/" with null but stays "ab" with an empty string. The flag
  // matters when the initial text is empty, where it suppresses the leading separator.
  const Cas cas[] = {
      {L"ab", L"/cd", false, L"ab/cd"},  // the other begins with it
      {L"", L"cd", true, L"cd"},         // empty and the flag
      {L"", L"cd", false, L"/cd"},
      {L"ab/", L"cd", false, L"ab/cd"},  // ends with it
      {L"ab", L"cd", false, L"ab/cd"},
      {L"ab", L"", false, L"ab"},        // given but empty: no separator
      {L"ab", nullptr, false, L"ab/"},   // none given
      {L"ab", L"/", false, L"ab/"},
  };
  const CWString sep(L"/");
  for (const Cas& c : cas) {
    CWString w(c.initial);
    // The string is built even for the null rows, where its address is simply not passed, because
    // the conditional below needs something to point to.
    const CWString autre(c.autre != nullptr ? c.autre : L"");
    EXPECT_EQ(w.nConcatSeparateur(&sep, c.autre != nullptr ? &autre : nullptr, c.bSansSepSiVide), 0);
    EXPECT_EQ(W(w), c.attendu) << c.initial << " " << (c.autre != nullptr ? c.autre : L"null");
  }
  CWString soi(L"ab");
  // The appended text must be the original "ab". Reading it again after the separator was added
  // would give "ab/ab/".
  EXPECT_EQ(soi.nConcatSeparateur(&sep, &soi, false), 0);  // the other is itself
  EXPECT_EQ(W(soi), L"ab/ab");
  CAString a("x"), sepA("; "), b("y");
  EXPECT_EQ(a.nConcatSeparateur(&sepA, &b, 0), 0);
  EXPECT_EQ(A(a), "x; y");
}

TEST_F(CXYStringLangageTest, ConcatenationWithoutInitialisation) {
  CWString a(L"ab"), b(L"cd");
  {
    CWString r;
    // The last argument says whether the block of A may be taken. With 0, A must keep its text,
    // which the check on a confirms.
    EXPECT_EQ(r.nConcatSansInit(&a, &b, 0), 0);
    EXPECT_EQ(W(r), L"abcd");
    EXPECT_EQ(W(a), L"ab");
  }
  {
    CWString vide, r;
    EXPECT_EQ(r.nConcatSansInit(&vide, &b, 0), 0);
    // When one side is empty nothing has to be joined, so the result holds the other side's block
    // instead of a copy. The same address shows it.
    EXPECT_EQ(r.pszGet(), b.pszGet());  // a share of B
    CWString s;
    EXPECT_EQ(s.nConcatSansInit(&a, &vide, 0), 0);
    EXPECT_EQ(s.pszGet(), a.pszGet());  // a share of A
    CWString t;
    EXPECT_EQ(t.nConcatSansInit(&vide, &vide, 0), 0);
    EXPECT_TRUE(t.bEstVide());
  }
  {
    CWString seul(L"xy"), r;
    const wchar_t* bloc = seul.pszGet();
    EXPECT_EQ(r.nConcatSansInit(&seul, &b, 1), 0);  // A taken: moved out
    EXPECT_TRUE(seul.bEstVide());
    EXPECT_EQ(W(r), L"xycd");
    // The copy gives the block a second holder. Even with permission to take A, emptying it is
    // then ruled out, and tenu keeps both its text and its block.
    CWString tenu(L"uv"), partage(tenu), s;
    EXPECT_EQ(s.nConcatSansInit(&tenu, nullptr, 1), 0);  // A has other holders: shared
    EXPECT_EQ(s.pszGet(), tenu.pszGet());
    EXPECT_EQ(W(tenu), L"uv");
    (void)bloc;
  }
  // The end-marker bit comes from B.
  CWString marque(L"z");
  // The flag is set on B alone, so finding it in the result shows that it did not depend on A.
  marque.SetFlags(strblock::kFlagEndMarker);
  CWString r;
  EXPECT_EQ(r.nConcatSansInit(&a, &marque, 0), 0);
  EXPECT_TRUE(r.bMarqueurFin());
  CAString x("1"), y("2"), z;
  EXPECT_EQ(z.nConcatSansInit(&x, &y, 0), 0);
  EXPECT_EQ(A(z), "12");
}

// A table of comparisons and the sign each gives.
struct CasComparaison {
  const wchar_t* a;
  const wchar_t* b;
  CWString::EOptionComparaison e;
  // The expected sign alone, -1, 0 or 1; the size of the returned difference is not part of what
  // is tested.
  int nSigne;
};

// The table is taken by reference so that its size is deduced and the loop can walk over it.
template <std::size_t N>
void VerifieSignes(const CasComparaison (&cas)[N], int (*f)(const wchar_t*, int, const wchar_t*, int,
                                                             CWString::EOptionComparaison)) {
  for (const CasComparaison& c : cas) {
    const int r = f(c.a, -1, c.b, -1, c.e);
    // Reduces a result of whatever size to its sign: 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
    EXPECT_EQ((r > 0) - (r < 0), c.nSigne) << c.a << " | " << c.b << " " << c.e;
  }
}

TEST_F(CXYStringLangageTest, SoftComparison) {
  using S = CWString;
  // Blanks at the ends, case and accents do not count, so three blanks equal an empty text. The
  // option changes the verdict on the same pair: "abcdef" against "ABC" gives 0 when a matching
  // beginning is enough and 1 when equality is asked.
  const CasComparaison cas[] = {
      {L"  Abc ", L"abc", S::COMPARAISON_EGAL, 0},
      {L"abcdef", L"ABC", S::COMPARAISON_COMMENCE, 0},
      {L"abcdef", L"ABC", S::COMPARAISON_EGAL, 1},
      {L"ab", L"abc", S::COMPARAISON_EGAL, -1},
      {L"   ", L"", S::COMPARAISON_EGAL, 0},
      {L" ", L"a", S::COMPARAISON_EGAL, -1},
      {L"a", L"  ", S::COMPARAISON_EGAL, 1},
      {L"\u00C9t\u00E9", L"ete", S::COMPARAISON_EGAL, 0},
      {L"abd", L"abc", S::COMPARAISON_EGAL, 1},
  };
  VerifieSignes(cas, S::__s_nCompareSouple);
  EXPECT_EQ(CAString::__s_nCompareSouple("  Abc ", 6, "abc", 3, CAString::COMPARAISON_EGAL), 0);
  EXPECT_EQ(S::__s_nCompareSouple(L"abcXYZ", 3, L"ABC", -1, S::COMPARAISON_EGAL), 0);  // lengths bound the texts

  EXPECT_TRUE(S::__s_bContientSouple(L" Le Caf\u00E9 ", -1, L"cafe ", -1));
  // Blanks around the text sought are dropped, which leaves it empty here, and an empty text is
  // contained in any text.
  EXPECT_TRUE(S::__s_bContientSouple(L"abc", -1, L"   ", -1));
  EXPECT_FALSE(S::__s_bContientSouple(L"ab", -1, L"abc", -1));
  // The search meets "ab" twice, at 0 and at 3, and each time fails on the third character.
  EXPECT_FALSE(S::__s_bContientSouple(L"abcabd", -1, L"abe", -1));
  EXPECT_TRUE(S::__s_bTermineParSouple(L"maison  ", -1, L"  SON", -1));
  EXPECT_FALSE(S::__s_bTermineParSouple(L"maison", -1, L"SONS", -1));
  EXPECT_TRUE(S::__s_bTermineParSouple(L"x", -1, L"", -1));
  EXPECT_FALSE(S::__s_bTermineParSouple(L"on", -1, L"son", -1));
  EXPECT_TRUE(CAString::__s_bContientSouple("xABCy", -1, "abc", -1));
}

TEST_F(CXYStringLangageTest, VeryFlexibleComparison) {
  using S = CWString;
  const CasComparaison cas[] = {
      {L"l'\u00E9t\u00E9!", L"L ETE", S::COMPARAISON_EGAL, 0},
      {L"abc-def", L"ABC", S::COMPARAISON_COMMENCE, 0},
      {L"ab", L"abc", S::COMPARAISON_COMMENCE, -1},
      {L"x.y.z", L"YZ", S::COMPARAISON_TERMINE, 0},
      {L"xyz", L"xy", S::COMPARAISON_TERMINE, 1},
      {L"yz", L"xyz", S::COMPARAISON_TERMINE, -1},
      {L"a-b-c-d-e", L"C D", S::COMPARAISON_CONTIENT, 0},
      {L"abcde", L"ce", S::COMPARAISON_CONTIENT, 1},
      {L"abc", L"abcde", S::COMPARAISON_CONTIENT, -1},  // 3 against 5
      {L"abc", L"xyz", static_cast<S::EOptionComparaison>(9), 0},
  };
  VerifieSignes(cas, S::__s_nCompareTresSouple);
  EXPECT_EQ(CAString::__s_nCompareTresSouple("A.B", -1, "ab", -1, CAString::COMPARAISON_EGAL), 0);
  // The second text has 601 characters, but 600 once its dash is ignored, so lengths have to be
  // compared after the reduction and not before.
  const std::wstring longA(600, L'a'), longB = std::wstring(300, L'A') + L"-" + std::wstring(300, L'a');
  EXPECT_EQ(S::__s_nCompareTresSouple(longA.c_str(), -1, longB.c_str(), -1, S::COMPARAISON_EGAL), 0);
}

// A visitor that records the parts and answers from a script.
class CVisiteur : public CWString::IVisiteurExtraitChaine {
 public:
  explicit CVisiteur(std::vector<int> reponses = {}) : m_reponses(std::move(reponses)) {}
  // The part is a slice of the walked text with no terminator of its own, so it is copied by its
  // count. It is stored as index, colon, text, for example "1:b".
  int vnVisite(int nIndice, const wchar_t* p, int n) override {
    m_parts.push_back(std::to_wstring(nIndice) + L":" + std::wstring(p, static_cast<std::size_t>(n)));
    // The part has just been added, so the size less one is the number of this visit and picks its
    // answer. Once the script runs out the answer is 1, which lets the walk continue.
    const std::size_t k = m_parts.size() - 1;
    return k < m_reponses.size() ? m_reponses[k] : 1;
  }
  std::vector<std::wstring> m_parts;
  std::vector<int> m_reponses;
};

TEST_F(CXYStringLangageTest, WalkOverParts) {
  CVisiteur v;
  // Every character of the separator text separates on its own: here both the semicolon and the
  // comma do. A walk that reaches the end returns 1.
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;b,c", -1, L";,", v), 1);
  EXPECT_EQ(v.m_parts, (std::vector<std::wstring>{L"0:a", L"1:b", L"2:c"}));
  CVisiteur fin;
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;", -1, L";", fin), 1);
  EXPECT_EQ(fin.m_parts, (std::vector<std::wstring>{L"0:a", L"1:"}));  // the empty rest last
  CVisiteur sansSep;
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;b", -1, L"", sansSep), 1);
  EXPECT_EQ(sansSep.m_parts, (std::vector<std::wstring>{L"0:a;b"}));
  // The answer 2 on the first part lets the walk go on. The answer 3 on the second ends it and
  // becomes the result, so "c" is not visited.
  CVisiteur stop({2, 3});
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;b;c", -1, L";", stop), 3);
  EXPECT_EQ(stop.m_parts.size(), 2u);
  // 7 is none of the answers used to continue or stop, and the walk returns 0.
  CVisiteur arret({7});
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;b", -1, L";", arret), 0);
  CVisiteur borne;
  // The length of 3 ends the text after "a;b", so the second separator is outside it and adds no
  // empty part.
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a;b;c", 3, L";", borne), 1);
  EXPECT_EQ(borne.m_parts, (std::vector<std::wstring>{L"0:a", L"1:b"}));
  // A zero character inside the counted text belongs to its part.
  CVisiteur zero;
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"a\0b;c", 5, L";", zero), 1);
  EXPECT_EQ(zero.m_parts, (std::vector<std::wstring>{std::wstring(L"0:a\0b", 5), L"1:c"}));
  CVisiteur zeroFin;
  EXPECT_EQ(CWString::s_eParcoursExtraitChaineParmi(L"ab\0", 3, L",", zeroFin), 1);
  EXPECT_EQ(zeroFin.m_parts, (std::vector<std::wstring>{std::wstring(L"0:ab\0", 5)}));
}

TEST_F(CXYStringLangageTest, RefusedBlocksLeaveTheStringAsItWas) {
  CWString w(L"abc");
  const CWString partage(w);
  CWString seul(L"xy");
  // These strings are made before the allocator starts refusing. Forty characters do not fit in
  // the block of seul, so joining them must ask for a new one and meet the refusal.
  const CWString long40(std::wstring(40, L'z').c_str());  // more than the room of seul's block
  m_alloc.nAccordees = 0;
  EXPECT_EQ(w.nRepete(L"x", 1, 3), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(w.nInsere(1, L"x", 1), STRMEM_ERR_MEMOIRE);  // shared: the copy refused
  EXPECT_EQ(W(w), L"abc");
  CWString r;
  EXPECT_EQ(r.nConcatSansInit(&w, &partage, 0), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(r.bEstVide());
  // A that may be taken keeps its block, alone or shared, and the result
  // holds none (the fixture counts the blocks left).
  const wchar_t* bloc = seul.pszGet();
  // Permission to take A must not cost A its text when the join fails, so the address and the
  // content of seul are compared with those from before.
  EXPECT_EQ(r.nConcatSansInit(&seul, &long40, 1), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(r.bEstVide());
  EXPECT_EQ(seul.pszGet(), bloc);
  EXPECT_EQ(W(seul), L"xy");
  EXPECT_EQ(r.nConcatSansInit(&w, &long40, 1), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(r.bEstVide());
  EXPECT_EQ(W(w), L"abc");
  // Exactly two holders remain, w and partage, so the failed join did not leave a third reference
  // to the block.
  EXPECT_EQ(w.nGetCompteur(), 2);
  m_alloc.nAccordees = -1;
}

TEST_F(CXYStringLangageTest, ArrayRemovesARun) {
  CXYStringArray<wchar_t> t;
  for (const wchar_t* psz : {L"a", L"b", L"c", L"d", L"e"}) t.xAjoute(CWString(psz));
  // Removes two elements from index 1, b and c, and the ones after them move down: d from 3 to 1
  // and e from 4 to 2.
  t.Supprime(1, 2);
  ASSERT_EQ(t.nGetNbElements(), 3);
  EXPECT_EQ(W(t[0]), L"a");
  EXPECT_EQ(W(t[1]), L"d");
  EXPECT_EQ(W(t[2]), L"e");
  EXPECT_TRUE(t[3].bEstVide());  // the freed slots are cleared
  EXPECT_TRUE(t[4].bEstVide());
  // An empty run removes nothing, so the next call still sees three elements. From index 2 it asks
  // for 9 but finds only e, which brings the count to 2.
  t.Supprime(0, 0);
  t.Supprime(2, 9);  // clipped to the count
  EXPECT_EQ(t.nGetNbElements(), 2);
  t.Supprime(5, 1);  // outside: nothing
  EXPECT_EQ(t.nGetNbElements(), 2);
}

}  // namespace
}  // namespace vj
