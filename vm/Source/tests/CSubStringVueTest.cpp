// Views on parts of values: the sub-string forms on "ABCDE" (extraction
// and splice), the view of a part of an object's value (a number is read
// as a string but never written in part: 1048; no members: 1072; copies;
// a form outside the five designates no part),
// and the bit views of integers, whose ranges outside bits 0 to 63
// designate nothing.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "vm/utilities/CNomStandardPile.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CSubString.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CVariable.h"

namespace vj {

// The fixture's CXError is built on this module description, so the tests need its real definition
// at link time.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Reads the slot's bytes in place as a wide string without looking at the type, so the slot must
// hold a type 16 value. An empty string is answered without asking for its characters, and
// otherwise the copy is bounded by the stored length, not by a terminator.
std::wstring sChaine(const CSLevel& cl) {
  const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur());
  return s.bEstVide() ? L"" : std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

// Each test makes its target objects and views with new and gives them back with vRelease; the
// fixture turns a forgotten release into a failure.
class CSubStringVueTest : public test::CTestAllocateurCompte {
 protected:
  // The count of live test objects is read before the base class tears down its own part, once the
  // locals of the test body are gone.
  void TearDown() override {
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // The old value is purged first, because the tests refill the same slot several times and bFill
  // is given only the new string. The local string dies on return, so the slot has to keep a value
  // of its own.
  static void Chaine(CSLevel& cl, const wchar_t* psz) {
    cl.PurgeEtVide(nullptr);
    CXYString<wchar_t> s(psz);
    cl.bFill(&s, 16, nullptr, nullptr);
  }
  // The whole eight bytes are cleared before the four-byte integer is written. For n = -1 the
  // upper half therefore stays 0, and a 64-bit read of the slot finds no leftovers of an earlier
  // value.
  static void Entier(CSLevel& cl, i32 n) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(8, false);
    cl.Ecrit<u64>(0);
    cl.Ecrit<i32>(n);
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

// Positions count from 1, and -1 fills the second parameter of the forms that take one. An end
// past the string is cut to it: ON 4, 10 gives "DE" and TO 9 gives all five characters. A start of
// 0 is not moved up to 1 but gives an empty part, as ON 0, 3 shows.
TEST_F(CSubStringVueTest, PartsOfABCDE) {
  struct {
    int nGenre, p1, p2;
    const wchar_t* pszAttendu;
  } const tab[] = {
      {CSubString::AT, 2, -1, L"B"},   {CSubString::AT, 0, -1, L""},    {CSubString::AT, 9, -1, L""},
      {CSubString::FROM, 0, -1, L""},  {CSubString::FROM, 6, -1, L""},  {CSubString::TO, 3, -1, L"ABC"},
      {CSubString::TO, 9, -1, L"ABCDE"}, {CSubString::ON, 2, 3, L"BCD"}, {CSubString::ON, 4, 10, L"DE"},
      {CSubString::ON, 0, 3, L""},     {CSubString::ON, 2, 0, L""},     {CSubString::FROMTO, 2, 4, L"BCD"},
      {CSubString::FROMTO, 4, 2, L""},
  };
  const CXYString<wchar_t> s(L"ABCDE");
  for (const auto& c : tab) {
    CSLevel cl;
    CSubString::s_ExtraitSousChaine(&cl, s, c.nGenre, c.p1, c.p2);
    EXPECT_EQ(sChaine(cl), c.pszAttendu) << c.nGenre << " " << c.p1 << " " << c.p2;
    cl.PurgeEtVide(nullptr);
  }
}

// A splice may also insert. ON 2, 0 covers no character and puts "xy" before B, AT 8 lies past the
// end and appends, and AT 0 puts the text in front. FROMTO 2, 4 takes out "BCD" and leaves "AxyE".
TEST_F(CSubStringVueTest, SplicesIntoABCDE) {
  struct {
    int nGenre, p1, p2;
    const wchar_t* pszAttendu;
  } const tab[] = {
      {CSubString::AT, 2, -1, L"AxyCDE"},   {CSubString::AT, 8, -1, L"ABCDExy"}, {CSubString::AT, 0, -1, L"xyABCDE"},
      {CSubString::ON, 2, 0, L"AxyBCDE"},   {CSubString::FROM, 3, -1, L"ABxy"},  {CSubString::TO, 2, -1, L"xyCDE"},
      {CSubString::FROMTO, 2, 4, L"AxyE"},
  };
  // The splice changes the string in place, so each row starts from a new "ABCDE".
  for (const auto& c : tab) {
    CXYString<wchar_t> s(L"ABCDE");
    CSLevel clValeur;
    Chaine(clValeur, L"xy");
    ASSERT_TRUE(CSubString::s_bAffecteSousChaine(s, &clValeur, c.nGenre, c.p1, c.p2, nullptr, &m_clErreur));
    EXPECT_EQ(std::wstring(s.pszGet()), c.pszAttendu) << c.nGenre << " " << c.p1;
    clValeur.PurgeEtVide(nullptr);
  }
}

// Positions at the ends of 32 bits on the three kinds of sequence: every
// start, count and end is taken in full, never wrapped.
TEST_F(CSubStringVueTest, PositionsAtTheEndsOfThirtyTwoBits) {
  constexpr int M = 0x7FFFFFFF;
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // direct literal.
  constexpr int m = -0x7FFFFFFF - 1;
  // One row serves three kinds of sequence, and the two expected texts can differ in what they
  // cover. ON -1, 3 reads nothing since its start is below 1, yet its splice covers positions -1
  // to 1 and so replaces A: "xyBCDE". ON 5, M ends far beyond 32 bits and must still stop after E.
  struct {
    int nGenre, p1, p2;
    const char* pszPart;
    const char* pszSplice;  // "xy" put in place of the part
  } const tab[] = {
      {CSubString::AT, M, -1, "", "ABCDExy"},        {CSubString::AT, m, -1, "", "xy"},
      {CSubString::FROM, M, -1, "", "ABCDExy"},      {CSubString::FROM, m, -1, "", "xy"},
      {CSubString::TO, M, -1, "ABCDE", "xy"},        {CSubString::TO, m, -1, "", "xy"},
      {CSubString::ON, M, M, "", "ABCDExy"},         {CSubString::ON, 1, M, "ABCDE", "xy"},
      {CSubString::ON, m, M, "", "xy"},              {CSubString::ON, 5, M, "E", "ABCDxy"},
      {CSubString::ON, 3, m, "", "ABxy"},            {CSubString::ON, -1, 3, "", "xyBCDE"},
      {CSubString::FROMTO, m, M, "", "xy"},          {CSubString::FROMTO, 1, M, "ABCDE", "xy"},
      {CSubString::FROMTO, M, m, "", "ABCDExy"},     {CSubString::FROMTO, 3, M, "CDE", "ABxy"},
  };
  // A binary value carries no terminator, so its size bounds the copy; an empty one is answered
  // without reading its bytes.
  const auto Octets = [](const CKLBIN& b) {
    return b.bEstVide() ? std::string() : std::string(reinterpret_cast<const char*>(b.pbyGet()), b.nGetTaille());
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(::testing::Message() << c.nGenre << " " << c.p1 << " " << c.p2);
    // The expected texts are plain ASCII, so widening them character by character is enough for
    // the wide comparisons.
    std::wstring sPart, sSplice;
    for (const char* p = c.pszPart; *p != 0; ++p) sPart += static_cast<wchar_t>(*p);
    for (const char* p = c.pszSplice; *p != 0; ++p) sSplice += static_cast<wchar_t>(*p);
    CSLevel cl;
    CSubString::s_ExtraitSousChaine(&cl, CXYString<wchar_t>(L"ABCDE"), c.nGenre, c.p1, c.p2);
    EXPECT_EQ(sChaine(cl), sPart);
    cl.PurgeEtVide(nullptr);
    CSubString::s_ExtraitSousChaine(&cl, CXYString<char>("ABCDE"), c.nGenre, c.p1, c.p2);
    // This reference points into the slot, so the comparison has to come before the purge that
    // follows it.
    const auto& sa = *reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur());
    EXPECT_EQ(sa.bEstVide() ? std::string() : std::string(sa.pszGet()), c.pszPart);
    cl.PurgeEtVide(nullptr);
    CKLBIN b;
    ASSERT_EQ(b.nAssign(reinterpret_cast<const unsigned char*>("ABCDE"), 5, 0), 0);
    CSubString::s_ExtraitSousChaine(&cl, b, c.nGenre, c.p1, c.p2);
    EXPECT_EQ(Octets(*reinterpret_cast<const CKLBIN*>(cl.pbyGetValeur())), c.pszPart);
    cl.PurgeEtVide(nullptr);

    // The same wide "xy" goes into the wide and the 8-bit string, so the second splice also has to
    // convert the text. The binary target gets a type 28 value instead, after the slot is purged.
    CSLevel clV;
    Chaine(clV, L"xy");
    CXYString<wchar_t> sw(L"ABCDE");
    ASSERT_TRUE(CSubString::s_bAffecteSousChaine(sw, &clV, c.nGenre, c.p1, c.p2, nullptr, &m_clErreur));
    EXPECT_EQ(std::wstring(sw.pszGet()), sSplice);
    CXYString<char> s8("ABCDE");
    ASSERT_TRUE(CSubString::s_bAffecteSousChaine(s8, &clV, c.nGenre, c.p1, c.p2, nullptr, &m_clErreur));
    EXPECT_STREQ(s8.pszGet(), c.pszSplice);
    clV.PurgeEtVide(nullptr);
    CKLBIN bv;
    ASSERT_EQ(bv.nAssign(reinterpret_cast<const unsigned char*>("xy"), 2, 0), 0);
    clV.bFill(&bv, 28, nullptr, nullptr);
    CKLBIN bs;
    ASSERT_EQ(bs.nAssign(reinterpret_cast<const unsigned char*>("ABCDE"), 5, 0), 0);
    ASSERT_TRUE(CSubString::s_bAffecteSousChaine(bs, &clV, c.nGenre, c.p1, c.p2, nullptr, &m_clErreur));
    EXPECT_EQ(Octets(bs), c.pszSplice);
    clV.PurgeEtVide(nullptr);
  }
}

// A form outside the five (damaged code) designates no part: the slot's
// value stays whole, a splice fails with the error of code newer than the
// machine, and a view writes nothing back (a null string stays null).
TEST_F(CSubStringVueTest, AFormOutsideTheFiveDesignatesNoPart) {
  // The values tried lie just below, just above and further outside the range of the five forms,
  // including a negative one.
  for (int nGenre : {0, 6, 7, -1}) {
    SCOPED_TRACE(nGenre);
    CSLevel cl;
    Chaine(cl, L"ABCDE");
    // This extraction works on the slot itself: it succeeds and must leave both the type and the
    // text as they were.
    ASSERT_TRUE(CSubString::s_bExtraitSousChaine(&cl, nGenre, 2, 3, nullptr, &m_clErreur));
    EXPECT_EQ(cl.wGetType(), 16);
    EXPECT_EQ(sChaine(cl), L"ABCDE");

    CSLevel clV;
    Chaine(clV, L"xy");
    // The code is reset so that the one read below can only come from this splice; the view
    // further down gets the same treatment.
    m_clErreur.SetUserErrorCode(0);
    CXYString<wchar_t> s(L"ABCDE");
    EXPECT_FALSE(CSubString::s_bAffecteSousChaine(s, &clV, nGenre, 2, 3, nullptr, &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CODE_TROP_RECENT));
    EXPECT_EQ(std::wstring(s.pszGet()), L"ABCDE");

    // Type 16 with bit 0x100 and a null pointer is the null string. The refused write must not
    // turn it into an empty string, so type and pointer are both checked afterwards.
    auto* pclCible = new test::CObjetTest();
    pclCible->m_clValeur.SetTypeSimple(16 | 0x100, true);
    pclCible->m_clValeur.SetPointeur(nullptr);
    auto* pclVue = new CSubString(pclCible, nGenre, 2, 3);
    m_clErreur.SetUserErrorCode(0);
    EXPECT_FALSE(pclVue->vbAffecte(&clV, nullptr, &m_clErreur, 0));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CODE_TROP_RECENT));
    EXPECT_EQ(pclCible->m_clValeur.wGetType(), 16 | 0x100);
    EXPECT_EQ(pclCible->m_clValeur.pGetPointeur(), nullptr);
    // The view does not take over the creator's reference on the target, so both objects are
    // released here.
    pclVue->vRelease();
    pclCible->vRelease();
    clV.PurgeEtVide(nullptr);
    cl.PurgeEtVide(nullptr);
  }
}

// The view holds positions, not characters. After "BCD" is replaced by the shorter "xy" the target
// is "AxyE", and positions 2 to 4 now read "xyE", which is what the copy finds.
TEST_F(CSubStringVueTest, AViewReadsAndWritesItsTarget) {
  auto* pclCible = new test::CObjetTest();
  Chaine(pclCible->m_clValeur, L"ABCDE");
  auto* pclVue = new CSubString(pclCible, CSubString::FROMTO, 2, 4);
  CSLevel cl;
  ASSERT_TRUE(pclVue->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(sChaine(cl), L"BCD");
  Chaine(cl, L"xy");
  ASSERT_TRUE(pclVue->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(sChaine(pclCible->m_clValeur), L"AxyE");
  EXPECT_EQ(pclVue->vwGetFullType(nullptr), 16);
  // A copy designates the same part of the same target.
  CGeneriqueObjet* pclCopie = pclVue->vpiCopie();
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(pclCopie->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(sChaine(cl), L"xyE");
  cl.PurgeEtVide(nullptr);
  pclCopie->vRelease();
  // No members.
  EXPECT_EQ(pclVue->vpclGetSousElementNom(CNomStandardPile(L"Taille"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MEMBRE_SOUS_CHAINE));
  pclVue->vRelease();
  pclCible->vRelease();
}

TEST_F(CSubStringVueTest, AViewOnAn8BitStringVariableWritesTheWholeBack) {
  // The variable works directly on these bytes, which belong to the test; the string is built in
  // them by placement new and must outlive the variable.
  alignas(8) unsigned char aby[sizeof(CXYString<char>)];
  auto* ps = ::new (static_cast<void*>(aby)) CXYString<char>("ABCDE");
  auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(19), aby, nullptr, nullptr);
  struct STCas {
    int nGenre, p1, p2;
    const char* pszAttendu;
  } tab[] = {{CSubString::AT, 8, -1, "ABCDExy"}, {CSubString::ON, 2, 0, "AxyBCDE"}, {CSubString::FROMTO, 2, 4, "AxyE"}};
  for (const STCas& c : tab) {
    *ps = CXYString<char>("ABCDE");
    auto* pclVue = new CSubString(pclVariable, c.nGenre, c.p1, c.p2);
    CSLevel cl;
    Chaine(cl, L"xy");
    ASSERT_TRUE(pclVue->vbAffecte(&cl, nullptr, &m_clErreur, 0)) << m_clErreur.nGetUserErrorCode();
    EXPECT_STREQ(ps->pszGet(), c.pszAttendu) << c.nGenre;
    cl.PurgeEtVide(nullptr);
    pclVue->vRelease();
  }
  // The variable goes first because it refers to the string's bytes. The string then needs an
  // explicit destructor call, since nothing else ends an object built by placement new.
  pclVariable->vRelease();
  ps->~CXYString<char>();
}

// Reading goes through the text of the number: 12345 becomes "12345", and three characters from
// position 2 are "234". Writing is refused and the integer keeps its value.
TEST_F(CSubStringVueTest, ANumberIsReadAsAStringButNeverWrittenInPart) {
  auto* pclCible = new test::CObjetTest();
  Entier(pclCible->m_clValeur, 12345);
  auto* pclVue = new CSubString(pclCible, CSubString::ON, 2, 3);
  CSLevel cl;
  ASSERT_TRUE(pclVue->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(sChaine(cl), L"234");
  Chaine(cl, L"x");
  EXPECT_FALSE(pclVue->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_SOUS_CHAINE));
  EXPECT_EQ(pclCible->m_clValeur.Lit<i32>(), 12345);
  cl.PurgeEtVide(nullptr);
  pclVue->vRelease();
  pclCible->vRelease();
}

TEST_F(CSubStringVueTest, BitViews) {
  CSLevel clEntier, cl;
  // Bits 1 to 8 (FROMTO) of 4660: 52.
  Entier(clEntier, 4660);
  // The constructor takes the first and last bit counted from 0, both included, so 0 and 7 mean
  // the low byte: 4660 is 0x1234, and 0x34 is 52. No target is attached here because bCalcule
  // receives the integer directly.
  auto* pclBits = new CSubInt(0, 7);
  ASSERT_TRUE(pclBits->bCalcule(&clEntier, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 52);
  pclBits->vRelease();
  // Bit 32 (AT) of an I4 holding -1: -1, the top bit carried.
  Entier(clEntier, -1);
  pclBits = new CSubInt(31, 31);
  ASSERT_TRUE(pclBits->bCalcule(&clEntier, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), -1);
  pclBits->vRelease();
  // FROM 1: all 64 bits. Bits outside 0-63 designate nothing; a range
  // reaching below 0 keeps its bits from 0.
  struct {
    int nDebut, nFin;
    // Expected mask: 60 to 70 keeps only bits 60 to 63, -1 to 1 keeps bits 0 and 1, and a range
    // whose end precedes its start gives 0.
    u64 qwMasque;
  } const tab[] = {{0, 63, ~u64{0}}, {-1, -1, 0}, {64, 70, 0}, {-1, 1, 0x3}, {60, 70, 0xF000000000000000ull},
                   {5, 4, 0}};
  for (const auto& c : tab) {
    auto* pcl = new CSubInt(c.nDebut, c.nFin);
    EXPECT_EQ(pcl->qwGetMasque(), c.qwMasque) << c.nDebut << " " << c.nFin;
    pcl->vRelease();
  }
  // 255 into bits 9 to 16 of 0: 65280; a copy reads the same bits.
  auto* pclCible = new test::CObjetTest();
  Entier(pclCible->m_clValeur, 0);
  pclBits = new CSubInt(8, 15);
  // Reading and writing through the view need a target. With 255 stored from bit 8, the target
  // becomes 255 * 256 = 65280.
  pclBits->Attache(pclCible);
  Entier(cl, 255);
  ASSERT_TRUE(pclBits->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(pclCible->m_clValeur.Lit<i32>(), 65280);
  CGeneriqueObjet* pclCopie = pclBits->vpiCopie();
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(pclCopie->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 255);
  pclCopie->vRelease();
  // Bits 33 to 40 of an I4 exist in no 32-bit value: 0, and a write leaves it.
  pclBits->vRelease();
  pclBits = new CSubInt(32, 39);
  pclBits->Attache(pclCible);
  Entier(cl, 255);
  ASSERT_TRUE(pclBits->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(pclCible->m_clValeur.Lit<i32>(), 65280);
  pclBits->vRelease();
  pclCible->vRelease();
}

}  // namespace
}  // namespace vj
