// Name objects and the symbol table: standard forms, homonyms, handles,
// renaming, removal and the walk over all symbols.
#include "vm/utilities/CSymbolTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vm/utilities/CNomStandardPile.h"
#include "vm/utilities/CSTRStandard.h"

namespace vj {
namespace {

// Two distinct addresses serve as element identities. The tests only compare the pointers, so the
// integers need no value.
int gA, gB;
void* const kA = &gA;
void* const kB = &gB;

// Adds a symbol without first looking for one of that name, so a second call with an equivalent
// name makes a homonym rather than returning the first symbol.
CSymbol* Nouveau(CSymbolTable& t, const wchar_t* psz, void* pElement = nullptr, i32 nInfo = 0) {
  CNomStandardPile nom(psz);
  CSymbol* pcl = t.pclNewSymbol(nom);
  EXPECT_NE(pcl, nullptr);
  pcl->SetElement(pElement);
  pcl->SetInfo(nInfo);
  return pcl;
}

CSymbol* Cherche(CSymbolTable& t, const wchar_t* psz) {
  CNomStandardPile nom(psz);
  return t.pclGetFirstSymbol(nom);
}

TEST(CNomStandardPileTest, StandardFormsByTable) {
  // Letters lose their accents and go to upper case, while digits and the underscore stay as they
  // are: "a_1" gives "A_1".
  struct { const wchar_t* pszTexte; const wchar_t* pszStandard; } cas[] = {
      {L"Client", L"CLIENT"}, {L"élève", L"ELEVE"}, {L"", L""}, {L"a_1", L"A_1"}, {L"ÇA", L"CA"}};
  for (const auto& c : cas) {
    CNomStandardPile nom(c.pszTexte);
    EXPECT_STREQ(nom.pszGetNom(), c.pszTexte);
    EXPECT_STREQ(nom.pszGetNomStandard(), c.pszStandard) << c.pszTexte;
  }
  // A null text counts as empty and still gives a readable standard form, so callers need no null
  // test before comparing.
  CNomStandardPile absent(nullptr);
  EXPECT_TRUE(absent.bEstVide());
  EXPECT_STREQ(absent.pszGetNomStandard(), L"");
}

TEST(CNomStandardPileTest, LongTextIsMappedWhole) {
  // The text passes kCAPACITE by 40 characters. Its last letter differs from the rest, so a form
  // cut short or mapped only up to the capacity would not match.
  std::wstring sLong(CNomStandardPile::kCAPACITE + 40, L'e');
  sLong.back() = L'z';
  CNomStandardPile nom(sLong.c_str());
  std::wstring sAttendu(sLong.size(), L'E');
  sAttendu.back() = L'Z';
  EXPECT_EQ(std::wstring(nom.pszGetNomStandard()), sAttendu);
}

TEST(CSTRStandardTest, BlockHoldsStandardThenWritten) {
  CSTRStandard s;
  EXPECT_STREQ(s.pszGetNomStandard(), L"");
  CNomStandardPile nom(L"Réf");
  s = nom;
  EXPECT_STREQ(s.pszGetNom(), L"Réf");
  EXPECT_STREQ(s.pszGetNomStandard(), L"REF");
  // "REF" takes three characters and its terminator a fourth, hence the offset of 4.
  EXPECT_EQ(s.pszGetNom(), s.pszGetNomStandard() + 4);  // right behind the standard form
  CNomStandardPile plusLong(L"Reference");
  s = plusLong;  // grows the block
  EXPECT_STREQ(s.pszGetNom(), L"Reference");
  EXPECT_STREQ(s.pszGetNomStandard(), L"REFERENCE");
  CSTRStandard copie(s);
  EXPECT_STREQ(copie.pszGetNom(), L"Reference");
  // Self-assignment must keep the text; releasing or overwriting the block before reading the
  // source would lose it.
  s = s;
  EXPECT_STREQ(s.pszGetNom(), L"Reference");
  EXPECT_FALSE(s.bChangeCasse(L"REF"));  // another length is refused
  EXPECT_TRUE(s.bChangeCasse(L"REFERENCE"));
  EXPECT_STREQ(s.pszGetNom(), L"REFERENCE");
}

TEST(CSymbolTableTest, CaseAndAccentsMeetInOneSymbol) {
  CSymbolTable t(17);
  CSymbol* pcl = Nouveau(t, L"Client", kA);
  for (const wchar_t* psz : {L"Client", L"CLIENT", L"client", L"clïent"}) EXPECT_EQ(Cherche(t, psz), pcl) << psz;
  EXPECT_STREQ(pcl->clGetNom().pszGetNom(), L"Client");  // the case of creation
  EXPECT_EQ(Cherche(t, L"Clients"), nullptr);
  EXPECT_EQ(t.nGetNbSymboles(), 1);
}

TEST(CSymbolTableTest, HomonymsByElementAndInformation) {
  CSymbolTable t(17);
  CSymbol* pclB = Nouveau(t, L"Nom", kB, 2);
  CSymbol* pclA = Nouveau(t, L"NOM", kA, 1);  // head of the chain now
  CNomStandardPile nom(L"nom");
  EXPECT_EQ(t.pclGetFirstSymbol(nom), pclA);
  // pclGetNextSymbol takes no name: it goes on from the lookup just made, so the table holds that
  // position and these calls depend on their order.
  EXPECT_EQ(t.pclGetNextSymbol(), pclB);
  EXPECT_EQ(t.pclGetNextSymbol(), nullptr);
  EXPECT_EQ(t.pclGetSymbolElement(nom, kB), pclB);
  EXPECT_EQ(t.pclGetSymbolElement_Utilisateur(L"Nom", kA), pclA);
  // A null element is no wildcard: neither homonym was created with one, so nothing is found.
  EXPECT_EQ(t.pclGetSymbolElement(nom, nullptr), nullptr);
  ASSERT_NE(t.hGetSymbol(nom, kB), nullptr);
  EXPECT_EQ(*t.hGetSymbol(nom, kB), pclB);
  EXPECT_EQ(*t.hGetSymbolInfo(nom, kB, 2), pclB);
  // Name, element and information must agree together. The symbol of kB carries 2, so asking for 1
  // fails although the name and element match.
  EXPECT_EQ(t.hGetSymbolInfo(nom, kB, 1), nullptr);
  EXPECT_EQ(*t.hGetSymbol(pclB), pclB);
  t.SupprimeSymbole(nom);  // only the first found
  EXPECT_EQ(t.nGetNbSymboles(), 1);
  EXPECT_EQ(t.pclGetFirstSymbol(nom), pclB);
  EXPECT_EQ(t.hGetSymbol(static_cast<const CSymbol*>(nullptr)), nullptr);
}

TEST(CSymbolTableTest, OneBucketHoldsEveryone) {
  // Zero and negative counts are brought up to one bucket. The four names then share a single
  // chain, so each lookup has to tell them apart by name.
  for (int nBuckets : {1, 0, -5}) {
    CSymbolTable t(nBuckets);
    EXPECT_EQ(t.nGetNbBuckets(), 1);
    const wchar_t* noms[] = {L"un", L"deux", L"trois", L"quatre"};
    for (const wchar_t* psz : noms) Nouveau(t, psz);
    for (const wchar_t* psz : noms) {
      ASSERT_NE(Cherche(t, psz), nullptr);
      EXPECT_STREQ(Cherche(t, psz)->clGetNom().pszGetNom(), psz);
    }
  }
}

TEST(CSymbolTableTest, EmptyNameIsNeverFound) {
  CSymbolTable t(7);
  CSymbol* pcl = Nouveau(t, L"");
  EXPECT_EQ(t.nGetNbSymboles(), 1);
  // h starts non-null to show that a lookup of an empty name clears it. No insertion place is
  // offered, unlike after a failed lookup of a real name.
  CSymbol** h = &pcl;
  EXPECT_EQ(Cherche(t, L""), nullptr);
  CNomStandardPile vide(nullptr);
  EXPECT_EQ(t.pclGetFirstSymbol(vide, &h), nullptr);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(t.hGetSymbol(pcl), nullptr);
  EXPECT_EQ(t.pclGetFirstSymbolIter(), pcl);  // the walk still gives it
}

TEST(CSymbolTableTest, HandleOfAFailedLookupAppends) {
  CSymbolTable t(1);
  CSymbol* pclX = Nouveau(t, L"x");
  CNomStandardPile y(L"y");
  CSymbol** h = nullptr;
  EXPECT_EQ(t.pclGetFirstSymbol(y, &h), nullptr);
  // With one bucket, "y" is sought along the chain of "x". The handle is the address of the null
  // link that ends this chain, and creating through it hangs the new symbol there.
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*h, nullptr);
  CSymbol* pclY = t.pclNewSymbol(y, h);
  EXPECT_EQ(pclX->pclGetSuivant(), pclY);  // at the chain's end, not its head
  EXPECT_EQ(t.pclGetFirstSymbolIter(), pclX);
  EXPECT_EQ(t.pclGetNextSymbolIter(), pclY);
  EXPECT_EQ(t.pclGetNextSymbolIter(), nullptr);
}

TEST(CSymbolTableTest, RenameMovesTheSymbol) {
  CSymbolTable t(31);
  // "Autre" shares the element and the second "Ancien" shares the name, so the rename finds the
  // right symbol only if it checks both.
  Nouveau(t, L"Autre", kA);
  CSymbol* pcl = Nouveau(t, L"Ancien", kA);
  Nouveau(t, L"Ancien", kB);
  t.RenommeElement(L"ANCIEN", L"Nouveau", kA);
  EXPECT_EQ(t.nGetNbSymboles(), 3);
  // The same object answers under the new name, so pointers held by callers stay good across a
  // rename.
  EXPECT_EQ(Cherche(t, L"nouveau"), pcl);
  EXPECT_STREQ(pcl->clGetNom().pszGetNom(), L"Nouveau");
  CNomStandardPile ancien(L"Ancien");
  EXPECT_EQ(t.pclGetSymbolElement(ancien, kA), nullptr);
  EXPECT_NE(t.pclGetSymbolElement(ancien, kB), nullptr);
  t.RenommeElement(L"Absent", L"X", kA);  // nothing matches: nothing happens
  EXPECT_EQ(t.nGetNbSymboles(), 3);
  EXPECT_EQ(Cherche(t, L"X"), nullptr);
}

TEST(CSymbolTableTest, CaseChangeKeepsTheStandardForm) {
  CSymbolTable t(7);
  CSymbol* pcl = Nouveau(t, L"Client");
  // Only the written form may change. Its standard form, and with it the place in the table, stays
  // the same, so lookups go on working.
  t.ChangeCasse(pcl, L"CLIENT");
  EXPECT_STREQ(pcl->clGetNom().pszGetNom(), L"CLIENT");
  t.ChangeCasse(pcl, L"CLIENTS");  // another length: refused
  EXPECT_STREQ(pcl->clGetNom().pszGetNom(), L"CLIENT");
  EXPECT_EQ(Cherche(t, L"client"), pcl);
}

TEST(CSymbolTableTest, DeleteAndClear) {
  CSymbolTable t(5);
  CSymbol* pcl = Nouveau(t, L"a");
  Nouveau(t, L"b");
  // A null handle and a handle on a null pointer are both ignored, which lets the result of a
  // failed lookup be passed straight on.
  t.DeleteSymbol(nullptr);
  CSymbol* pclVide = nullptr;
  t.DeleteSymbol(&pclVide);
  EXPECT_EQ(t.nGetNbSymboles(), 2);
  t.DeleteSymbol(t.hGetSymbol(pcl));
  EXPECT_EQ(t.nGetNbSymboles(), 1);
  EXPECT_EQ(Cherche(t, L"a"), nullptr);
  t.SupprimeTout();
  EXPECT_EQ(t.nGetNbSymboles(), 0);
  EXPECT_EQ(Cherche(t, L"b"), nullptr);
  EXPECT_EQ(t.pclGetFirstSymbolIter(), nullptr);
  // Clearing also ends the homonym search; a position kept from before would lead to a removed
  // symbol.
  EXPECT_EQ(t.pclGetNextSymbol(), nullptr);
}

TEST(CSymbolTableTest, WalkGivesEverySymbolOnceEvenWhileDeleting) {
  // One bucket puts the whole walk in a single chain. With 64 buckets and 20 symbols at least 44
  // are empty and must be skipped.
  for (int nBuckets : {1, 3, 64}) {
    CSymbolTable t(nBuckets);
    std::set<std::wstring> attendus;
    for (int i = 0; i < 20; ++i) {
      std::wstring s = L"n" + std::to_wstring(i);
      Nouveau(t, s.c_str());
      attendus.insert(s);
    }
    std::set<std::wstring> vus;
    int i = 0;
    // The loop may delete the symbol it was just given, so the step to the next one cannot rely on
    // that symbol still existing.
    for (CSymbol* pcl = t.pclGetFirstSymbolIter(); pcl != nullptr; pcl = t.pclGetNextSymbolIter(), ++i) {
      EXPECT_TRUE(vus.insert(pcl->clGetNom().pszGetNom()).second);
      // Indexes 0, 2, up to 18 are deleted: ten of the twenty symbols, which leaves ten.
      if (i % 2 == 0) t.DeleteSymbol(t.hGetSymbol(pcl));  // delete every other one while walking
    }
    EXPECT_EQ(vus, attendus) << nBuckets;
    EXPECT_EQ(t.nGetNbSymboles(), 10);
  }
}

TEST(CSymbolTableTest, KnownBucketOfAName) {
  // "AB": h = 65 * 65599 + 66 = 4264001, mod 65536 = 4161; 4161 mod 100 = 61.
  CSymbolTable t(100);
  CSymbol* pcl = Nouveau(t, L"ab");
  CSymbol* pclAutre = Nouveau(t, L"x");
  int nBucket = -1, n = 0;
  for (CSymbol* p = t.pclGetFirstSymbolIter(); p != nullptr; p = t.pclGetNextSymbolIter(), ++n) {
    // Despite its name, nBucket receives the position in the walk, which follows bucket order.
    if (p == pcl) nBucket = n;
  }
  // "X" = 88 falls in bucket 88, after 61: "ab" comes first in the walk.
  EXPECT_EQ(nBucket, 0);
  EXPECT_NE(pclAutre, nullptr);
}

}  // namespace
}  // namespace vj
