// String built-ins that build a new text: fields (ExtraitChaine and its
// walks, ExtraitLigne), replacing, deleting and inserting, padding and
// repetition, removing characters, reversal, inversion, counters and the
// final directory separator. One table per family: the call, the text
// expected, the kind expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"

namespace vj {
namespace {

using test::sTexte;

// As signed numbers these four codes are the lowest int values (0x80000000 is -2147483648), so
// they share the rank argument without colliding with a field number. ExtraitLigne gives them no
// special meaning and treats them as a rank below 1.
constexpr int kPREMIER = static_cast<int>(0x80000000u);
constexpr int kSUIVANT = static_cast<int>(0x80000001u);
constexpr int kPRECEDENT = static_cast<int>(0x80000002u);
constexpr int kDERNIER = static_cast<int>(0x80000003u);
// The marker is a text of one character, code 4. It has to differ from the empty text, because an
// empty field is a valid answer: rank 2 of "a;" is "" while rank 3 is the marker.
const std::wstring kEOT(1, L'\x04');

class Transforme : public test::ComposanteVM {
 protected:
  // An error raised by one call is still read here after it, so a test that expects one clears it
  // with RAZError before its next check.
  unsigned int nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
  // The call is stored rather than made while the table is built: Verifie runs it later, so
  // whatever the closure refers to must still exist then. In these tables 16 goes with wide text,
  // 19 with ANSI text and 28 with a buffer; 18 and 110 appear beside the marker in refused or
  // unusable calls.
  struct STCas {
    const char* pszCas;
    std::function<void(CResultatStub&)> f;
    std::wstring sAttendu;
    u32 nCode;  // the result's kind
  };
  // Each case writes into a fresh result, so a call that leaves its result untouched cannot pass
  // on the value of the case before it. The checks do not stop the loop; the label tells which
  // case failed.
  void Verifie(const std::vector<STCas>& tab) {
    for (const STCas& c : tab) {
      CResultatStub cl;
      c.f(cl);
      EXPECT_EQ(sTexte(cl), c.sAttendu) << c.pszCas;
      EXPECT_EQ(cl.m_nCode, c.nCode) << c.pszCas;
    }
  }
  test::CVuesTexte v;
};

// The last argument of the separator form chooses the side ranks are counted from: with 0, rank 1
// of "a;b;c" is a; with 1, it is c. A rank outside the three fields gives the marker from either
// side.
TEST_F(Transforme, Fields) {
  const STManipAUB* abc = v.W(L"a;b;c");
  const STManipAUB* pv = v.W(L";");
  // The inner closure copies t, r, s and d, since they are parameters of Champ and are gone when
  // Verifie runs it. Capturing them by reference there would leave it reading dead variables.
  auto Champ = [&](const STManipAUB* t, int r, const STManipAUB* s, int d) {
    return [=, this](CResultatStub& c) { m_pcl->ExtraitChaine(t, r, s, d, c); };
  };
  // With a list, the longest separator found at a place is taken: "a;;b" with ; and ;; has b at
  // rank 2, whereas ; alone would give an empty field there. A separator at either edge still
  // bounds an empty field. Lines are cut at CR LF only, so "a\nb" stays one line. A buffer gives
  // its fields as ANSI text, kind 19.
  Verifie({
      {"rank 1", Champ(abc, 1, pv, 0), L"a", 16},
      {"rank 2", Champ(abc, 2, pv, 0), L"b", 16},
      {"rank 3", Champ(abc, 3, pv, 0), L"c", 16},
      {"rank 4: the marker", Champ(abc, 4, pv, 0), kEOT, 16},
      {"rank 0: the marker", Champ(abc, 0, pv, 0), kEOT, 16},
      {"from the end, rank 1", Champ(abc, 1, pv, 1), L"c", 16},
      {"from the end, rank 3", Champ(abc, 3, pv, 1), L"a", 16},
      {"from the end, rank 4", Champ(abc, 4, pv, 1), kEOT, 16},
      {"a;;c rank 2 is empty", Champ(v.W(L"a;;c"), 2, pv, 0), L"", 16},
      {"a; rank 2 is empty", Champ(v.W(L"a;"), 2, pv, 0), L"", 16},
      {"a; rank 3", Champ(v.W(L"a;"), 3, pv, 0), kEOT, 16},
      {"no separator, rank 1", Champ(v.A("abc"), 1, v.A("|"), 0), L"abc", 19},
      {"no separator, rank 2", Champ(v.A("abc"), 2, v.A("|"), 0), kEOT, 19},
      {"empty separator, rank 1", Champ(abc, 1, v.W(L""), 0), L"a;b;c", 16},
      {"tabulation by default",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.A("a\tb"), 2, c); }, L"b", 19},
      {"list ; and ;; on a;;b, rank 1",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.W(L"a;;b"), 1, v.Liste({pv, v.W(L";;")}), 0, c); }, L"a", 16},
      {"  rank 2",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.W(L"a;;b"), 2, v.Liste({pv, v.W(L";;")}), 0, c); }, L"b", 16},
      {"list , on a,b from the end, rank 2",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.W(L"a,b"), 2, v.Liste({v.W(L",")}), 1, c); }, L"a", 16},
      {"list, a separator at the end",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.W(L"a,"), 2, v.Liste({v.W(L",")}), 0, c); }, L"", 16},
      {"list, a separator at the start from the end",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.W(L",a"), 2, v.Liste({v.W(L",")}), 1, c); }, L"", 16},
      {"ExtraitLigne rank 2", [&](CResultatStub& c) { m_pcl->ExtraitLigne(v.W(L"l1\r\nl2"), 2, c); }, L"l2", 16},
      {"ExtraitLigne rank 3", [&](CResultatStub& c) { m_pcl->ExtraitLigne(v.A("l1\r\nl2"), 3, c); }, kEOT, 19},
      {"ExtraitLigne: a lone LF", [&](CResultatStub& c) { m_pcl->ExtraitLigne(v.W(L"a\nb"), 1, c); }, L"a\nb", 16},
      {"ExtraitLigne of a buffer: its lines as ANSI text",
       [&](CResultatStub& c) { m_pcl->ExtraitLigne(v.B("l1\r\nl2"), 2, c); }, L"l2", 19},
      {"ExtraitLigne does not walk: a special rank is a rank below 1",
       [&](CResultatStub& c) { m_pcl->ExtraitLigne(v.W(L"l1\r\nl2"), kPREMIER, c); }, kEOT, 16},
      {"tabulation by default, a buffer counts as ANSI",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.B("a\tb"), 2, c); }, L"b", 19},
      {"not a text", [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.Autre(), 1, c); }, L"", 16},
      {"list form, nothing of a text: the wide marker",
       [&](CResultatStub& c) { m_pcl->ExtraitChaine(v.Autre(), 1, v.Liste({}), 0, c); }, kEOT, 110},
  });
  // None of the calls above raises an error, not even ranks 0 and 4 or the value that is not a
  // text: for them the marker or the empty text is the whole answer.
  EXPECT_EQ(nErreur(), 0u);
  // The list form checks its rank against the text.
  for (int nRang : {0, 6}) {
    CResultatStub cl;
    // "a;b;c" has five characters, so 0 is below the first rank and 6 is beyond the text. Both
    // give error 1101 in addition to the marker, whereas rank 0 with a single separator gave the
    // marker without an error.
    m_pcl->ExtraitChaine(abc, nRang, v.Liste({pv}), 0, cl);
    EXPECT_EQ(nErreur(), 1101u) << nRang;
    EXPECT_EQ(sTexte(cl), kEOT);
    // Without this, the check for rank 6 could pass on the error left by rank 0.
    m_pcl->RAZError();
  }
}

TEST_F(Transforme, FieldWalks) {
  // Only the text, the step and the separator are passed, and each call has a new result object.
  // The position of the walk must therefore be remembered between calls, which makes the order of
  // the steps below part of the test.
  auto Pas = [&](const STManipAUB* t, int r) {
    CResultatStub cl;
    m_pcl->ExtraitChaine(t, r, v.W(L";"), 0, cl);
    return sTexte(cl);
  };
  const STManipAUB* ab = v.W(L"a;b");
  EXPECT_EQ(Pas(ab, kPREMIER), L"a");
  EXPECT_EQ(Pas(ab, kSUIVANT), L"b");
  // Running off the end takes two steps to become an error: the first one answers the marker
  // quietly, so that a loop can stop on it, and only the next one raises 1113.
  EXPECT_EQ(Pas(ab, kSUIVANT), kEOT);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(Pas(ab, kSUIVANT), kEOT);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  // The backward walk mirrors the forward one: b, a, a quiet marker, then a marker with an error,
  // here 1115 instead of 1113.
  EXPECT_EQ(Pas(ab, kDERNIER), L"b");
  EXPECT_EQ(Pas(ab, kPRECEDENT), L"a");
  EXPECT_EQ(Pas(ab, kPRECEDENT), kEOT);
  EXPECT_EQ(Pas(ab, kPRECEDENT), kEOT);
  EXPECT_EQ(nErreur(), 1115u);
  m_pcl->RAZError();
  // A step of the other direction than the walk's: the marker and its error.
  EXPECT_EQ(Pas(ab, kDERNIER), L"b");
  // The walk was started by kDERNIER, so there is no forward walk to continue. The error code
  // names the step that was asked for: 1113 for next, 1115 for previous.
  EXPECT_EQ(Pas(ab, kSUIVANT), kEOT);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  EXPECT_EQ(Pas(ab, kPREMIER), L"a");
  EXPECT_EQ(Pas(ab, kPRECEDENT), kEOT);
  EXPECT_EQ(nErreur(), 1115u);
  m_pcl->RAZError();
  // The refused backward step did not move the forward walk: it still stands on a, given by
  // kPREMIER, and so the next field is b.
  EXPECT_EQ(Pas(ab, kSUIVANT), L"b");  // the forward walk goes on
  EXPECT_EQ(Pas(ab, kSUIVANT), kEOT);
  EXPECT_EQ(Pas(ab, kSUIVANT), kEOT);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  // An empty text has one empty field.
  const STManipAUB* vide = v.W(L"");
  // The empty field is given once in each direction and followed by a quiet marker. Only one step
  // is made past it, which is why no error is expected at the end.
  EXPECT_EQ(Pas(vide, kPREMIER), L"");
  EXPECT_EQ(Pas(vide, kSUIVANT), kEOT);
  EXPECT_EQ(Pas(vide, kDERNIER), L"");
  EXPECT_EQ(Pas(vide, kPRECEDENT), kEOT);
  EXPECT_EQ(nErreur(), 0u);
  // A list walk.
  CResultatStub cl;
  STManipAUB* const* ppListe = v.Liste({v.W(L";"), v.W(L";;")});
  const STManipAUB* t = v.W(L"x;;y;z");
  std::vector<std::wstring> tab;
  // The emptiness test comes first because back() on an empty vector is undefined. The marker is
  // stored before the loop ends, so it closes the expected list. In "x;;y;z" the double separator
  // counts once; otherwise an empty field would stand between x and y.
  for (int r = kPREMIER; tab.empty() || tab.back() != kEOT; r = kSUIVANT) {
    CResultatStub c;
    m_pcl->ExtraitChaine(t, r, ppListe, 0, c);
    tab.push_back(sTexte(c));
  }
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"x", L"y", L"z", kEOT}));
  // A long text: every field once, in order, from its remembered key.
  std::wstring sLong;
  for (int i = 0; i < 3000; ++i) sLong += std::to_wstring(i) + L";";
  const STManipAUB* pstLong = v.W(sLong.c_str());
  int nChamps = 0;
  // The loop has no bound of its own and relies on the marker to end. Nothing is collected on the
  // way: fields are compared as they come and only their number is kept.
  for (int r = kPREMIER;; r = kSUIVANT) {
    CResultatStub c;
    m_pcl->ExtraitChaine(pstLong, r, v.W(L";"), 0, c);
    const std::wstring s = sTexte(c);
    if (s == kEOT) break;
    // The field after the last separator is empty and has index 3000. It is counted but must not
    // be compared with the text "3000".
    if (nChamps < 3000) EXPECT_EQ(s, std::to_wstring(nChamps));
    ++nChamps;
  }
  EXPECT_EQ(nChamps, 3001);  // the text ends with a separator: an empty last field
  EXPECT_EQ(nErreur(), 0u);
}

// A backward walk at a separator that can overlap itself: each field is a
// text of its own (none has a negative length), given once, then the
// marker; a list holding that separator walks the same way.
TEST_F(Transforme, BackwardFieldWalksNeverGiveAFieldOfNegativeLength) {
  struct STCas {
    const wchar_t* psz;
    const wchar_t* pszSeparateur;
    std::vector<std::wstring> tabAttendu;
  };
  // In "aaa" the last "aa" starts at index 1, which leaves "" after it and "a" before it. The
  // other "aa", at index 0, ends at index 2, past the start of the separator already used; taking
  // it would give a field from 2 to 1, of length -1. In "a;;;b" the pair at indexes 2 and 3 is
  // used in the same way, leaving "a;".
  const STCas tab[] = {
      {L"aaa", L"aa", {L"", L"a"}},
      {L"a;;;b", L";;", {L"b", L"a;"}},
      {L";;;", L";;", {L"", L";"}},
      {L"x;;", L";;", {L"", L"x"}},
      {L"a;b", L";", {L"b", L"a"}},
  };
  for (const STCas& c : tab) {
    for (const bool bListe : {false, true}) {
      const STManipAUB* t = v.W(c.psz);
      std::vector<std::wstring> tabChamp;
      // No expected list has more than two fields, so the limit of 8 is reached only by a walk
      // that never gives the marker. The comparison then fails instead of the test running on
      // without end.
      for (int r = kDERNIER; tabChamp.size() < 8; r = kPRECEDENT) {
        CResultatStub cl;
        if (bListe) {
          m_pcl->ExtraitChaine(t, r, v.Liste({v.W(c.pszSeparateur)}), 0, cl);
        } else {
          m_pcl->ExtraitChaine(t, r, v.W(c.pszSeparateur), 0, cl);
        }
        const std::wstring s = sTexte(cl);
        if (s == kEOT) break;
        tabChamp.push_back(s);
      }
      // A narrow stream does not print wide characters, so the pointer is cast and the message
      // shows an address, not the text.
      EXPECT_EQ(tabChamp, c.tabAttendu) << static_cast<const void*>(c.psz) << (bListe ? " list" : "");
    }
  }
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(Transforme, ALongWalkedTextChangedSinceIsAnotherTextForItsWalks) {
  // A long text, walked field by field and occurrence by occurrence, then
  // changed as its holder changes a text (made private, then written) at
  // places that no sample of a few characters would read: its walks do not
  // go on over the changed text; a walk of the changed text starts afresh.
  std::wstring s;
  // 400 times three characters make 1200, with field i (counted from 0) starting at index 3 * i
  // and an empty field after the last separator.
  for (int i = 0; i < 400; ++i) s += L"ab;";
  CXYString<wchar_t> str(s.c_str());
  // The view does not own the characters: it points into the buffer of str, which must outlive it.
  // The same view object is used before and after the change, so only what it points to tells the
  // two texts apart.
  STManipAUB stTexte{str.pszGetBuffer(), STManipAUB::kUnicode, 0};
  const STManipAUB* pv = v.W(L";");
  const STManipAUB* b = v.W(L"b");
  auto Champ = [&](int r) {
    CResultatStub cl;
    m_pcl->ExtraitChaine(&stTexte, r, pv, 0, cl);
    return sTexte(cl);
  };
  // Positions are counted from 1 and 0 means no occurrence. The b at index 1 is therefore reported
  // as 2, and the following one, three characters further, as 5.
  auto Occurrence = [&](int r) { return m_pcl->PositionOccurrence(&stTexte, b, r, 0); };
  EXPECT_EQ(Champ(kPREMIER), L"ab");
  EXPECT_EQ(Champ(kSUIVANT), L"ab");
  EXPECT_EQ(Occurrence(kPREMIER), 2);
  EXPECT_EQ(Occurrence(kSUIVANT), 5);
  // The fields 100 and 101 become aX and Xb.
  ASSERT_EQ(str.__nPrepareModification(str.nGetLongueur(), 0), 0);
  // Field 100 starts at 300 and field 101 at 303. Index 301 is the b of the first and 303 the a of
  // the second, so the separators and the length do not change.
  str.pszGetBuffer()[301] = L'X';
  str.pszGetBuffer()[303] = L'X';
  // Making the text private may give it another buffer, so the address is read again before the
  // view is used.
  stTexte.pValeur = str.pszGetBuffer();
  // The field walk and the occurrence walk were both in progress and must each be dropped. A next
  // step then answers as if no walk had begun: the marker or 0, with 1113.
  EXPECT_EQ(Champ(kSUIVANT), kEOT);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  EXPECT_EQ(Occurrence(kSUIVANT), 0);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  std::vector<std::wstring> tabChamp;
  for (int r = kPREMIER; tabChamp.empty() || tabChamp.back() != kEOT; r = kSUIVANT) tabChamp.push_back(Champ(r));
  ASSERT_EQ(tabChamp.size(), 402u);  // 401 fields, the last one empty, then the marker
  EXPECT_EQ(tabChamp[99], L"ab");
  EXPECT_EQ(tabChamp[100], L"aX");
  EXPECT_EQ(tabChamp[101], L"Xb");
  EXPECT_EQ(tabChamp[400], L"");
  // One of the 400 b is gone, which leaves 399 positions and the closing 0. Entries 0 to 99 come
  // from fields 0 to 99; entry 100 is the b of field 101, at index 304, hence position 305.
  std::vector<i32> tabPosition{Occurrence(kPREMIER)};
  while (tabPosition.back() != 0) tabPosition.push_back(Occurrence(kSUIVANT));
  EXPECT_EQ(tabPosition.size(), 400u);  // one b less, then 0
  EXPECT_EQ(tabPosition[100], 305);
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(Transforme, ReplaceDeleteInsert) {
  // Matches do not overlap and the search goes on after the replaced part: "aaa" gives "ba", and
  // replacing a by aa ends at once instead of finding its own output. At one place the longest
  // list entry wins, so "abcd" gives "-d", not "-cd". Option 2 asks for whole words, 4 ignores
  // case and accents, and 1 has no effect here. Range positions count from 1, and one past the end
  // appends. A Unicode replacement turns an ANSI result into kind 16.
  Verifie({
      {"b by xy in abcabc",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abcabc"), v.W(L"b"), v.W(L"xy"), 0, c); }, L"axycaxyc", 16},
      {"aa by b in aaa", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"aaa"), v.W(L"aa"), v.W(L"b"), 0, c); }, L"ba", 16},
      {"a by aa in a", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"a"), v.W(L"a"), v.W(L"aa"), 0, c); }, L"aa", 16},
      {"an empty searched text", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), v.W(L""), v.W(L"x"), 0, c); },
       L"abc", 16},
      {"the list ab/abc on abcd",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abcd"), v.Liste({v.W(L"ab"), v.W(L"abc")}), v.W(L"-"), 0, c); },
       L"-d", 16},
      {"a list of empty texts",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abcd"), v.Liste({v.W(L"")}), v.W(L"-"), 0, c); }, L"abcd", 16},
      {"soft", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"\u00c9t\u00e9"), v.W(L"e"), v.W(L"x"), 4, c); }, L"xtx", 16},
      {"from the end is ignored",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abab"), v.W(L"b"), v.W(L"x"), 1, c); }, L"axax", 16},
      {"ANSI text, Unicode replacement",
       [&](CResultatStub& c) { m_pcl->Remplace(v.A("abc"), v.A("b"), v.W(L"\u20ac"), 0, c); }, L"a\u20acc", 16},
      {"buffer, ANSI replacement", [&](CResultatStub& c) { m_pcl->Remplace(v.B("abc"), v.A("b"), v.A("x"), 0, c); },
       L"axc", 19},
      {"range at 1 length 0", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 1, 0, v.W(L"X"), c); }, L"Xabc", 16},
      {"range at 4 length 0", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 4, 0, v.W(L"X"), c); }, L"abcX", 16},
      {"range at 2 length 1", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 2, 1, v.W(L"XY"), c); }, L"aXYc", 16},
      {"range past the end is clamped", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 99, 5, v.W(L"X"), c); },
       L"abcX", 16},
      {"negative length counts as 0", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 2, -7, v.W(L"X"), c); },
       L"aXbc", 16},
      {"huge length stops at the end",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abc"), 2, 0x7FFFFFFF, v.W(L"X"), c); }, L"aX", 16},
      {"delete the dashes",
       [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"a-b-c"), v.Liste({v.W(L"-")}), 0, c); }, L"abc", 16},
      {"delete from 2 length 100", [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"abcdef"), 2, 100, c); }, L"a",
       16},
      {"delete past the end", [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.A("abc"), 50, 2, c); }, L"abc", 19},
      {"insert at 0", [&](CResultatStub& c) { m_pcl->ChaineInsere(v.W(L"abc"), v.W(L"X"), 0, c); }, L"Xabc", 16},
      {"insert at 1", [&](CResultatStub& c) { m_pcl->ChaineInsere(v.W(L"abc"), v.W(L"X"), 1, c); }, L"Xabc", 16},
      {"insert at 99 appends", [&](CResultatStub& c) { m_pcl->ChaineInsere(v.W(L"abc"), v.W(L"X"), 99, c); }, L"abcX",
       16},
      {"insert at 3", [&](CResultatStub& c) { m_pcl->ChaineInsere(v.A("abc"), v.A("X"), 3, c); }, L"abXc", 19},
      {"insert an ANSI text into a Unicode one",
       [&](CResultatStub& c) { m_pcl->ChaineInsere(v.W(L"\u00e9t\u00e9"), v.A("-"), 2, c); }, L"\u00e9-t\u00e9", 16},
      {"whole words", [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"an banana an"), v.W(L"an"), v.W(L"X"), 2, c); },
       L"X banana X", 16},
      {"a list, from the end is ignored",
       [&](CResultatStub& c) { m_pcl->Remplace(v.W(L"abab"), v.Liste({v.W(L"b")}), v.W(L"x"), 1, c); }, L"axax", 16},
      {"delete, from the end is ignored",
       [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"a-b-c"), v.Liste({v.W(L"-")}), 1, c); }, L"abc", 16},
      {"delete whole words",
       [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"an banana an"), v.Liste({v.W(L"an")}), 2, c); },
       L" banana ", 16},
      {"delete softly",
       [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"\u00c9t\u00e9"), v.Liste({v.W(L"e")}), 4, c); }, L"t",
       16},
      {"delete the longest entry at one place",
       [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.A("a;;b;c"), v.Liste({v.A(";"), v.A(";;")}), 0, c); },
       L"abc", 19},
      {"delete from 0 length 1", [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"abc"), 0, 1, c); }, L"bc", 16},
      {"delete a negative length: nothing", [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.W(L"abc"), 2, -3, c); },
       L"abc", 16},
      {"delete from a buffer: ANSI", [&](CResultatStub& c) { m_pcl->ChaineSupprime(v.B("abc"), 2, 1, c); }, L"ac", 19},
      {"replace, not a text", [&](CResultatStub& c) { m_pcl->Remplace(v.Autre(), 1, 1, v.Autre(), c); }, L"", 16},
  });
  EXPECT_EQ(nErreur(), 0u);
  CResultatStub cl;
  // A negative position is refused, unlike a negative length, which counts as 0, or a position
  // that is too large, which is brought back to the end. The kind of the refused result depends on
  // the source: 110 here for a wide text, 18 below for an ANSI one.
  m_pcl->Remplace(v.W(L"abc"), -1, 1, v.W(L"X"), cl);
  EXPECT_EQ(nErreur(), 1101u);
  EXPECT_EQ(cl.m_nCode, 110u);
  m_pcl->RAZError();
  CResultatStub clSupprime;
  m_pcl->ChaineSupprime(v.A("abc"), -2, 1, clSupprime);
  EXPECT_EQ(nErreur(), 1101u);
  EXPECT_EQ(clSupprime.m_nCode, 18u);
  EXPECT_EQ(sTexte(clSupprime), kEOT);
  m_pcl->RAZError();
}

// A buffer is not handled alike by these methods: SansEspace, ChaineInverse and CompleteRep answer
// an empty text of kind 16, SansCaractere gives ANSI text, and Repete keeps kind 28.
TEST_F(Transforme, Shape) {
  const STManipAUB* ab = v.W(L"  ab cd  ");
  // The mode is a sum of bits: 1 for the start, 2 for the end, 4 for the inside. So 3 trims both
  // ends and 7 removes every blank. The closure copies n, which no longer exists when Verifie runs
  // it.
  auto Sans = [&](int n) { return [=, this](CResultatStub& c) { m_pcl->SansEspace(ab, n, c); }; };
  // Complete cuts as well as pads, and uses only the first character of the fill: abc to 5 with
  // xyz gives abcxx. An empty fill pads with code 0, so the expected text is built with an
  // explicit length. Repeating ab 0x40000000 times would need 0x80000000 characters, more than a
  // signed 32-bit length holds, and gives an empty text. DecompleteRep takes off one final
  // separator, not the whole run. Inverse complements the byte: 0x41 becomes 0xBE.
  Verifie({
      {"SansEspace 3", Sans(3), L"ab cd", 16},
      {"SansEspace 1", Sans(1), L"ab cd  ", 16},
      {"SansEspace 2", Sans(2), L"  ab cd", 16},
      {"SansEspace 4: only the inner blank", Sans(4), L"  abcd  ", 16},
      {"SansEspace 7", Sans(7), L"abcd", 16},
      {"only blanks", [&](CResultatStub& c) { m_pcl->SansEspace(v.W(L"   "), 4, c); }, L"", 16},
      {"tabs stay", [&](CResultatStub& c) { m_pcl->SansEspace(v.A(" \ta\t "), 3, c); }, L"\ta\t", 19},
      {"SansEspace of a buffer", [&](CResultatStub& c) { m_pcl->SansEspace(v.B(" a "), 3, c); }, L"", 16},
      {"SansCaractere blanks",
       [&](CResultatStub& c) { m_pcl->SansCaractere(v.W(L" \t\r\na\n"), v.W(L" \t\r\n"), 3, c); }, L"a", 16},
      {"SansCaractere empty set", [&](CResultatStub& c) { m_pcl->SansCaractere(v.W(L" a "), v.W(L""), 3, c); }, L" a ",
       16},
      {"SansCaractere of a buffer", [&](CResultatStub& c) { m_pcl->SansCaractere(v.B("xax"), v.A("x"), 3, c); }, L"a",
       19},
      {"SansCaractereGauche", [&](CResultatStub& c) { m_pcl->SansCaractereGauche(v.W(L"xxab"), v.W(L"x"), c); }, L"ab",
       16},
      {"SansCaractereGauche all", [&](CResultatStub& c) { m_pcl->SansCaractereGauche(v.A("xxx"), v.A("x"), c); }, L"",
       16},
      {"SansCaractereDroite", [&](CResultatStub& c) { m_pcl->SansCaractereDroite(v.W(L"abyy"), v.W(L"xy"), c); }, L"ab",
       16},
      {"Complete abc 5", [&](CResultatStub& c) { m_pcl->Complete(v.W(L"abc"), 5, nullptr, c); }, L"abc  ", 16},
      {"Complete abc 2", [&](CResultatStub& c) { m_pcl->Complete(v.W(L"abc"), 2, nullptr, c); }, L"ab", 16},
      {"Complete abc -1", [&](CResultatStub& c) { m_pcl->Complete(v.W(L"abc"), -1, nullptr, c); }, L"", 16},
      {"Complete abc 5 xyz", [&](CResultatStub& c) { m_pcl->Complete(v.W(L"abc"), 5, v.W(L"xyz"), c); }, L"abcxx", 16},
      {"Complete abc 5 empty fill", [&](CResultatStub& c) { m_pcl->Complete(v.A("abc"), 5, v.A(""), c); },
       std::wstring(L"abc\0\0", 5), 19},
      {"Complete ANSI with a Unicode fill", [&](CResultatStub& c) { m_pcl->Complete(v.A("a"), 2, v.W(L"-"), c); },
       L"a-", 16},
      {"Complete at the size limit is empty",
       [&](CResultatStub& c) { m_pcl->Complete(v.W(L"abc"), 0x7FFFFFFF, nullptr, c); }, L"", 16},
      {"Repete ab 3", [&](CResultatStub& c) { m_pcl->Repete(v.A("ab"), 3, c); }, L"ababab", 19},
      {"Repete -2", [&](CResultatStub& c) { m_pcl->Repete(v.W(L"ab"), -2, c); }, L"", 16},
      {"Repete a buffer", [&](CResultatStub& c) { m_pcl->Repete(v.B("xy"), 2, c); }, L"xyxy", 28},
      {"Repete past the limit", [&](CResultatStub& c) { m_pcl->Repete(v.W(L"ab"), 0x40000000, c); }, L"", 16},
      {"ChaineInverse", [&](CResultatStub& c) { m_pcl->ChaineInverse(v.W(L"abc"), c); }, L"cba", 16},
      {"ChaineInverse of a buffer", [&](CResultatStub& c) { m_pcl->ChaineInverse(v.B("abc"), c); }, L"", 16},
      {"Inverse 0x41", [&](CResultatStub& c) { m_pcl->Inverse(v.A("A"), c); }, L"\u00be", 19},
      {"CompleteRep", [&](CResultatStub& c) { m_pcl->CompleteRep(v.W(L"  /tmp "), c); }, L"/tmp/", 16},
      {"CompleteRep of blanks", [&](CResultatStub& c) { m_pcl->CompleteRep(v.W(L"   "), c); }, L"", 16},
      {"CompleteRep C:\\dir\\", [&](CResultatStub& c) { m_pcl->CompleteRep(v.A("C:\\dir\\"), c); }, L"C:\\dir\\", 19},
      {"DecompleteRep /tmp/data//", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.W(L"/tmp/data//"), c); },
       L"/tmp/data/", 16},
      {"DecompleteRep /", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.W(L"/"), c); }, L"", 16},
      {"DecompleteRep keeps tabs", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.W(L"\t/a/"), c); }, L"\t/a", 16},
      {"CompleteRep /tmp/data", [&](CResultatStub& c) { m_pcl->CompleteRep(v.W(L"/tmp/data"), c); }, L"/tmp/data/", 16},
      {"CompleteRep of an empty text", [&](CResultatStub& c) { m_pcl->CompleteRep(v.A(""), c); }, L"", 19},
      {"CompleteRep of a buffer", [&](CResultatStub& c) { m_pcl->CompleteRep(v.B("/a"), c); }, L"", 16},
      {"DecompleteRep /tmp/data/", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.A("/tmp/data/"), c); }, L"/tmp/data",
       19},
      {"DecompleteRep /tmp/data", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.W(L"/tmp/data"), c); }, L"/tmp/data",
       16},
      {"DecompleteRep C:\\dir\\", [&](CResultatStub& c) { m_pcl->DecompleteRep(v.W(L"C:\\dir\\"), c); },
       L"C:\\dir", 16},
      {"SansCaractereGauche stops at a code 0",
       [&](CResultatStub& c) { m_pcl->SansCaractereGauche(v.W(std::wstring(L"xa\0b", 4)), v.W(L"x"), c); }, L"a", 16},
      {"SansCaractereDroite stops at a code 0",
       [&](CResultatStub& c) { m_pcl->SansCaractereDroite(v.A(std::string("ab\0cy", 5)), v.A("y"), c); }, L"ab", 19},
      {"SansCaractereDroite, nothing left", [&](CResultatStub& c) { m_pcl->SansCaractereDroite(v.A("yy"), v.A("y"), c); },
       L"", 16},
      {"SansCaractere of the middle only",
       [&](CResultatStub& c) { m_pcl->SansCaractere(v.W(L"-a-b-"), v.W(L"-"), 4, c); }, L"-ab-", 16},
      {"Complete a buffer with an ANSI fill", [&](CResultatStub& c) { m_pcl->Complete(v.B("a"), 3, v.A("."), c); },
       L"a..", 19},
      {"Complete of a buffer without fill", [&](CResultatStub& c) { m_pcl->Complete(v.B("a"), 3, nullptr, c); }, L"",
       16},
      {"Repete an empty text", [&](CResultatStub& c) { m_pcl->Repete(v.A(""), 3, c); }, L"", 19},
      {"ChaineInverse of an empty text", [&](CResultatStub& c) { m_pcl->ChaineInverse(v.W(L""), c); }, L"", 16},
      {"ChaineInverse ANSI", [&](CResultatStub& c) { m_pcl->ChaineInverse(v.A("ab\xE9"), c); }, L"\u00e9ba", 19},
  });
  // Inverse twice gives the value back, in every kind.
  for (const STManipAUB* pst : {v.W(L"\u00e9t\u00e9"), v.A("\x01\x7F"), v.B("xyz")}) {
    CResultatStub clOrigine;
    clOrigine.SetChaine(CXYString<wchar_t>(), 16);
    if (pst->nType == 16) clOrigine.SetChaine(CXYString<wchar_t>(static_cast<const wchar_t*>(pst->pValeur)), 16);
    if (pst->nType != 16) {
      // The length is given, so the copy does not depend on a terminating zero. Buffers are loaded
      // as kind 19 too, since this object only serves to compare characters.
      clOrigine.SetChaineA(CXYString<char>(static_cast<const char*>(pst->pValeur), pst->nGetLongueur()), 19);
    }
    CResultatStub cl1;
    m_pcl->Inverse(pst, cl1);
    const std::wstring s1 = sTexte(cl1);
    CResultatStub cl2;
    if (pst->nType == 16) m_pcl->Inverse(v.W(s1.c_str()), cl2);
    if (pst->nType == 19) {
      std::string s;
      // Each wide character stands for one byte here, and the cast brings that byte back before
      // the second inversion. It holds as long as sTexte keeps the byte's value as the character
      // code.
      for (wchar_t c : s1) s += static_cast<char>(c);
      // The text passed through c_str() ends at its first zero, so the ANSI sample must not
      // contain 0xFF, whose complement is 0.
      m_pcl->Inverse(v.A(s.c_str()), cl2);
    }
    if (pst->nType == 28) {
      std::string s;
      for (wchar_t c : s1) s += static_cast<char>(c);
      m_pcl->Inverse(v.B(s), cl2);
    }
    EXPECT_EQ(cl1.m_nCode, pst->nType);
    EXPECT_EQ(sTexte(cl2).size(), static_cast<std::size_t>(pst->nGetLongueur()));
    EXPECT_EQ(sTexte(cl2), sTexte(clOrigine));
    // An Inverse that did nothing would also pass the round trip, so the first result has to
    // differ from the source.
    EXPECT_NE(sTexte(cl1), sTexte(clOrigine));
  }
}

TEST_F(Transforme, Counters) {
  auto Incremente = [&](const wchar_t* psz, int nMode) {
    CResultatStub cl;
    m_pcl->ChaineIncremente(v.W(psz), nMode, cl);
    return sTexte(cl);
  };
  struct STCas {
    const wchar_t* psz;
    int nMode;
    const wchar_t* pszAttendu;
  };
  // With mode -1 a counter at the end is preferred (12abc34 gives 12abc35), then one at the start
  // (007abc gives 008abc), and otherwise a 1 is appended. Mode 0 looks only at the start and mode
  // 1 only at the end, adding a 1 there when no digit is found. Leading zeros keep the width: 099
  // becomes 100, while 9 has none to use and grows to 10.
  const STCas tab[] = {
      {L"file001", -1, L"file002"},   {L"file9", -1, L"file10"},      {L"file099", -1, L"file100"},
      {L"file", -1, L"file1"},         {L"", -1, L"1"},                {L"007abc", -1, L"008abc"},
      {L"12abc34", -1, L"12abc35"},    {L"007abc", 0, L"008abc"},      {L"abc", 0, L"1abc"},
      {L"abc12", 0, L"1abc12"},        {L"007abc", 1, L"007abc1"},
      // The counter is text: no 32-bit wrap.
      {L"file2147483647", -1, L"file2147483648"}, {L"x99999999999999999999", -1, L"x100000000000000000000"},
  };
  for (const STCas& c : tab) EXPECT_EQ(Incremente(c.psz, c.nMode), c.pszAttendu) << static_cast<const void*>(c.psz);
  CResultatStub cl;
  // The helper above always passes wide text, so the ANSI form is checked apart: the result keeps
  // kind 19.
  m_pcl->ChaineIncremente(v.A("a1"), -1, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"a2");
}

}  // namespace
}  // namespace vj
