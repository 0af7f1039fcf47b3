// The standard properties a variable serves: fonts, the type of a dynamic
// value, points and rectangles, the default flag, the refusal of a property
// a type does not have (1102) and of one a variable does not serve (code
// newer than the machine, place 6 reading and 5 writing); then the date,
// time and duration parts, with the refused values that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CDescPolice.h"
#include "vm/variables/CVariable.h"
#include "util/values/CVMFactory.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

std::wstring sDebug(const CXError& cl) { return cl.pszGetDebugMessage() != nullptr ? cl.pszGetDebugMessage() : L""; }

class CVariableProprieteTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(m_factory.nNbDecimauxUtilises(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // A variable over memory with property n selected (one reference).
  CVariable* pclPropriete(const CTypeCommun& clType, void* pMemoire, int n) {
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, pMemoire, nullptr, nullptr, 0);
    pcl->SetNom(L"V");
    EXPECT_TRUE(pcl->vbSetProperty(n, &m_clErreur));
    return pcl;
  }
  // Reads property n into the slot.
  bool bLit(const CTypeCommun& clType, void* pMemoire, int n, CSLevel& cl) {
    CVariable* pcl = pclPropriete(clType, pMemoire, n);
    const bool b = pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0);
    pcl->vRelease();
    return b;
  }
  // Writes the slot into property n (the slot is ended afterwards).
  bool bEcrit(const CTypeCommun& clType, void* pMemoire, int n, CSLevel& cl) {
    CVariable* pcl = pclPropriete(clType, pMemoire, n);
    const bool b = pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0);
    pcl->vRelease();
    cl.PurgeEtVide(nullptr);
    return b;
  }
  static void Entier(CSLevel& cl, i32 n) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(8, false);
    cl.Ecrit<u64>(0);
    cl.Ecrit<i32>(n);
  }
  static void Reel(CSLevel& cl, double d) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(12, false);
    cl.Ecrit<double>(d);
  }
  static void Chaine(CSLevel& cl, const wchar_t* psz) {
    cl.PurgeEtVide(nullptr);
    CXYString<wchar_t> s(psz);
    cl.bFill(&s, 16, nullptr, nullptr);
  }
  static i32 nEntier(const CSLevel& cl) {
    EXPECT_EQ(cl.wGetType(), 8);
    return cl.Lit<i32>();
  }

  CVMFactory m_factory;
  test::CInstalleVMFactory m_installeFactory{&m_factory};
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

// ---- Fonts -----------------------------------------------------------------------------------------------

TEST_F(CVariableProprieteTest, FontFieldsReadAndWrittenUnchecked) {
  CDescPolice clPolice;
  CDescPolice* p = &clPolice;
  alignas(8) unsigned char aby[8];
  std::memcpy(aby, &p, sizeof p);
  const CTypeCommun clType(65);
  CSLevel cl;
  // The default colour -3 reads as 0.
  ASSERT_EQ(clPolice.nGetCouleur(), CDescPolice::kCOULEUR_DEFAUT);
  ASSERT_TRUE(bLit(clType, aby, 11, cl));
  EXPECT_EQ(nEntier(cl), 0);
  // 2 written to the boldness sets the bold bit alone; 0 clears it.
  const u32 nAvant = clPolice.nGetAttributs();
  Entier(cl, 2);
  ASSERT_TRUE(bEcrit(clType, aby, 12, cl));
  EXPECT_EQ(clPolice.nGetAttributs(), nAvant | 0x8u);
  ASSERT_TRUE(bLit(clType, aby, 12, cl));
  EXPECT_EQ(cl.wGetType(), 1);
  EXPECT_EQ(cl.Lit<u8>(), 1);
  Entier(cl, 0);
  ASSERT_TRUE(bEcrit(clType, aby, 12, cl));
  EXPECT_EQ(clPolice.nGetAttributs(), nAvant);
  // Condensed, expanded and large are 0x100, 0x200 and 0x400.
  for (const auto& [n, bit] : {std::pair{17, 0x100u}, {19, 0x200u}, {18, 0x400u}}) {
    Entier(cl, 1);
    ASSERT_TRUE(bEcrit(clType, aby, n, cl));
    EXPECT_EQ(clPolice.nGetAttributs() & bit, bit) << n;
  }
  // A face name of 40 characters keeps 31.
  Chaine(cl, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  ASSERT_TRUE(bEcrit(clType, aby, 9, cl));
  EXPECT_EQ(std::wstring(clPolice.pszGetNom()), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  ASSERT_TRUE(bLit(clType, aby, 9, cl));
  EXPECT_EQ(cl.wGetType(), 16);
  cl.PurgeEtVide(nullptr);
  // The character set keeps its low byte; size and angle as given.
  Entier(cl, 0x1FF);
  ASSERT_TRUE(bEcrit(clType, aby, 22, cl));
  EXPECT_EQ(clPolice.nGetCharSet(), 0xFFu);
  Entier(cl, -7);
  ASSERT_TRUE(bEcrit(clType, aby, 10, cl));
  EXPECT_EQ(clPolice.nGetTaille(), -7);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
}

// ---- The property table ------------------------------------------------------------------------------

// Every row of the machine's 44 properties reaches its named reader and
// writer; the numbers a variable does not serve have none (26, 27, 33, 34),
// and the procedures run before and after (36, 37) are written only.
TEST_F(CVariableProprieteTest, EachRowOfThePropertyTableHasItsReaderAndWriter) {
  const auto& tab = CVariable::ms_tabAccesseurPropriete;
  for (int n = 0; n < 44; ++n) {
    const bool bAucune = n == 26 || n == 27 || n == 33 || n == 34;
    EXPECT_EQ(tab[n].pfnGet == nullptr, bAucune || n == 36 || n == 37) << n;
    EXPECT_EQ(tab[n].pfnSet == nullptr, bAucune) << n;
  }
  // The named accessors are those the rows call: a date text read and
  // written directly and through the table give the same.
  wchar_t szDate[9] = L"20240131";
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(24), szDate, nullptr, nullptr, 0);
  CSLevel cl;
  ASSERT_TRUE(pcl->__bGetAnnee(&cl, &m_clErreur));
  EXPECT_EQ(nEntier(cl), 2024);
  ASSERT_TRUE(tab[1].pfnGet(*pcl, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(nEntier(cl), 1);
  Entier(cl, 2);
  ASSERT_TRUE(pcl->__bSetMois(&cl, &m_clErreur));
  EXPECT_EQ(std::wstring(szDate), L"20240229");
  Entier(cl, 2023);
  ASSERT_TRUE(tab[0].pfnSet(*pcl, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(std::wstring(szDate), L"20230228");
  // A reader on a type outside its row refuses with its own number.
  EXPECT_FALSE(pcl->__bGetHeure(&cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  EXPECT_FALSE(pcl->__bSetMembre(&m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pcl->vRelease();
}

// The date and time parts of a date-time fill the slot through the date
// and time entries of the fill table (24 / 25 in Unicode mode).
TEST_F(CVariableProprieteTest, TheDateAndTimePartsOfADateTimeAreTexts) {
  CDateTimeBase clDate;
  clDate.Set(2024, 2, 29, 13, 45, 7, 89);
  CSLevel cl;
  ASSERT_TRUE(bLit(CTypeCommun(26), &clDate, 7, cl));
  EXPECT_EQ(cl.wGetTypeMasque(), 24);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"20240229");
  ASSERT_TRUE(bLit(CTypeCommun(26), &clDate, 8, cl));
  EXPECT_EQ(cl.wGetTypeMasque(), 25);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"134507089");
  // The fill entries themselves: a date keeps 8 characters, a time is
  // padded with zero digits to 9.
  CSLevel clA;
  ASSERT_TRUE(clA.ConvertTypeKLT_DATEA("2024022999", nullptr, nullptr));
  EXPECT_EQ(clA.wGetTypeMasque(), 128);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(clA.pbyGetValeur())), "20240229");
  ASSERT_TRUE(clA.ConvertTypeKLT_TIMEA("1345", nullptr, nullptr));
  EXPECT_EQ(clA.wGetTypeMasque(), 129);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(clA.pbyGetValeur())), "134500000");
}

// ---- Refusals --------------------------------------------------------------------------------------------

TEST_F(CVariableProprieteTest, APropertyNotServedIsCodeNewerThanTheMachine) {
  alignas(8) unsigned char aby[8] = {};
  CSLevel cl;
  // Property 36 of a procedure is written only: reading it is new code.
  EXPECT_FALSE(bLit(CTypeCommun(61), aby, 36, cl));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CODE_TROP_RECENT));
  EXPECT_NE(sDebug(m_clErreur).find(L"UEL = 6"), std::wstring::npos) << sDebug(m_clErreur);
  // 26, 33 and 34 are never served; writing is place 5.
  for (int n : {26, 27, 33, 34}) {
    CXError clErreur{&gstMyModuleInfo0};
    CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(8), aby, nullptr, nullptr, 0);
    ASSERT_TRUE(pcl->vbSetProperty(n, &clErreur));
    Entier(cl, 1);
    EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &clErreur, 0));
    pcl->vRelease();
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CODE_TROP_RECENT)) << n;
    EXPECT_NE(sDebug(clErreur).find(L"UEL = 5"), std::wstring::npos) << n;
  }
}

TEST_F(CVariableProprieteTest, AnIntegerIntoTheTypeOfADynamicValueIsRefused) {
  alignas(8) unsigned char aby[sizeof(CAny)] = {};
  auto* pclAny = new (aby) CAny();
  CSLevel cl;
  Entier(cl, 8);
  EXPECT_FALSE(bEcrit(CTypeCommun(31), aby, 20, cl));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROPRIETE_INTERDITE));
  // Reading it gives the kind held (an empty value: 0).
  ASSERT_TRUE(bLit(CTypeCommun(31), aby, 20, cl));
  EXPECT_EQ(nEntier(cl), 0);
  pclAny->~CAny();
}

TEST_F(CVariableProprieteTest, PropertiesOutsideTheirTypesAreRefusedByNumber) {
  alignas(8) unsigned char aby[16] = {};
  struct {
    u16 wType;
    int n;
    bool bLecture;
  } const tab[] = {
      {8, 0, true},  {8, 9, true},    {24, 3, true},   {25, 0, true},   {26, 28, true}, {8, 41, true},
      {150, 41, true}, {8, 38, true}, {8, 43, false}, {8, 21, false},   {27, 7, true},  {8, 12, false},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << c.wType << " " << c.n);
    CXError clErreur{&gstMyModuleInfo0};
    CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(c.wType), aby, nullptr, nullptr, 0);
    ASSERT_TRUE(pcl->vbSetProperty(c.n, &clErreur));
    CSLevel cl;
    Entier(cl, 1);
    if (c.bLecture) {
      cl.PurgeEtVide(nullptr);
      EXPECT_FALSE(pcl->vbEmpile(&cl, nullptr, &clErreur, 0));
    } else {
      EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &clErreur, 0));
    }
    pcl->vRelease();
    cl.PurgeEtVide(nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROPRIETE_INTERDITE));
  }
}

TEST_F(CVariableProprieteTest, PointsRectanglesAndTheDefaultFlag) {
  i32 tab[4] = {1, 2, 3, 4};
  CSLevel cl;
  ASSERT_TRUE(bLit(CTypeCommun(151), tab, 42, cl));
  EXPECT_EQ(nEntier(cl), 4);
  Entier(cl, -9);
  ASSERT_TRUE(bEcrit(CTypeCommun(150), tab, 40, cl));
  EXPECT_EQ(tab[1], -9);
  // Property 25 for every type: the variable holds its declared default.
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(8), tab, nullptr, nullptr, 0);
  pcl->vSetValeurDefaut();
  ASSERT_TRUE(pcl->vbSetProperty(25, &m_clErreur));
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 1);
  EXPECT_EQ(cl.Lit<u8>(), 1);
  pcl->vRelease();
}

// ---- Date, time and duration parts ----------------------------------------------------------------------

TEST_F(CVariableProprieteTest, DateTextPartsKeepTheDayInItsMonth) {
  wchar_t sz[9];
  std::wcscpy(sz, L"20240131");
  CSLevel cl;
  Entier(cl, 2);
  ASSERT_TRUE(bEcrit(CTypeCommun(24), sz, 1, cl));
  EXPECT_EQ(std::wstring(sz), L"20240229");
  Entier(cl, 30);
  ASSERT_TRUE(bEcrit(CTypeCommun(24), sz, 2, cl));
  EXPECT_EQ(std::wstring(sz), L"20240229");
  Entier(cl, 2023);
  ASSERT_TRUE(bEcrit(CTypeCommun(24), sz, 0, cl));
  EXPECT_EQ(std::wstring(sz), L"20230228");
  ASSERT_TRUE(bLit(CTypeCommun(24), sz, 1, cl));
  EXPECT_EQ(nEntier(cl), 2);
  // An 8-bit date text the same way.
  char sza[9];
  std::strcpy(sza, "20240131");
  Entier(cl, 2);
  ASSERT_TRUE(bEcrit(CTypeCommun(128), sza, 1, cl));
  EXPECT_STREQ(sza, "20240229");
}

TEST_F(CVariableProprieteTest, ARefusedDatePartChangesNothing) {
  wchar_t sz[9];
  std::wcscpy(sz, L"20240131");
  struct {
    int n, nValeur, nMin, nMax;
  } const tab[] = {{2, 32, 1, 31}, {2, 0, 1, 31}, {1, 13, 1, 12}, {0, 10000, 1, 9999}, {0, 0, 1, 9999}};
  for (const auto& c : tab) {
    CXError clErreur{&gstMyModuleInfo0};
    CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(24), sz, nullptr, nullptr, 0);
    ASSERT_TRUE(pcl->vbSetProperty(c.n, &clErreur));
    CSLevel cl;
    Entier(cl, c.nValeur);
    EXPECT_FALSE(pcl->vbAffecte(&cl, nullptr, &clErreur, 0));
    pcl->vRelease();
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VALEUR_PROPRIETE));
    EXPECT_EQ(std::wstring(sz), L"20240131") << c.n << " " << c.nValeur;
  }
  // A date-time in April: day 31 is 30, day 32 is refused and changes nothing.
  CDateTimeBase dt;
  dt.Set(2024, 4, 10, 8, 0, 0, 0);
  CSLevel cl;
  Entier(cl, 31);
  ASSERT_TRUE(bEcrit(CTypeCommun(26), &dt, 2, cl));
  EXPECT_EQ(dt.nGetJour(), 30);
  Entier(cl, 32);
  EXPECT_FALSE(bEcrit(CTypeCommun(26), &dt, 2, cl));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VALEUR_PROPRIETE));
  EXPECT_EQ(dt.nGetJour(), 30);
  EXPECT_EQ(dt.nGetMois(), 4);
}

TEST_F(CVariableProprieteTest, TimePartsOfTextsAndDateTimes) {
  wchar_t sz[10];
  std::wcscpy(sz, L"1234");
  CSLevel cl;
  // A seven-character time ending in 1 reads 100 milliseconds.
  std::wcscpy(sz, L"1020301");
  ASSERT_TRUE(bLit(CTypeCommun(25), sz, 6, cl));
  EXPECT_EQ(nEntier(cl), 100);
  std::wcscpy(sz, L"102030400");
  Entier(cl, 7);
  ASSERT_TRUE(bEcrit(CTypeCommun(25), sz, 4, cl));
  EXPECT_EQ(std::wstring(sz), L"100730400");
  Entier(cl, 60);
  EXPECT_FALSE(bEcrit(CTypeCommun(25), sz, 4, cl));
  Entier(cl, -1);
  EXPECT_FALSE(bEcrit(CTypeCommun(25), sz, 3, cl));
  EXPECT_EQ(std::wstring(sz), L"100730400");
  CDateTimeBase dt;
  dt.Set(2024, 4, 10, 8, 30, 15, 250);
  ASSERT_TRUE(bLit(CTypeCommun(26), &dt, 4, cl));
  EXPECT_EQ(nEntier(cl), 30);
  Entier(cl, 23);
  ASSERT_TRUE(bEcrit(CTypeCommun(26), &dt, 3, cl));
  EXPECT_EQ(dt.nGetHeure(), 23);
  EXPECT_EQ(dt.nGetMinute(), 30);
  // The date and time parts read as texts.
  ASSERT_TRUE(bLit(CTypeCommun(26), &dt, 7, cl));
  EXPECT_EQ(cl.wGetType(), 24);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"20240410");
  cl.PurgeEtVide(nullptr);
}

TEST_F(CVariableProprieteTest, DurationPartsTruncateTowardZero) {
  i64 D = -90 * 60000LL;
  CSLevel cl;
  ASSERT_TRUE(bLit(CTypeCommun(27), &D, 3, cl));
  EXPECT_EQ(nEntier(cl), -1);
  ASSERT_TRUE(bLit(CTypeCommun(27), &D, 4, cl));
  EXPECT_EQ(nEntier(cl), -30);
  D = 25 * 3600000LL;
  ASSERT_TRUE(bLit(CTypeCommun(27), &D, 3, cl));
  EXPECT_EQ(nEntier(cl), 1);
  ASSERT_TRUE(bLit(CTypeCommun(27), &D, 2, cl));
  EXPECT_EQ(nEntier(cl), 1);
  // In hours: the decimal 25.
  ASSERT_TRUE(bLit(CTypeCommun(27), &D, 29, cl));
  ASSERT_EQ(cl.wGetType(), 13);
  long long n = 0;
  static_cast<CDecimal*>(cl.pGetPointeur())->nGetI8(&n);
  EXPECT_EQ(n, 25);
  cl.PurgeEtVide(nullptr);
}

TEST_F(CVariableProprieteTest, DurationPartsWrittenWithAndWithoutTheCompatibilityMode) {
  const i64 D0 = 86400000LL + 2 * 3600000LL + 30 * 60000LL + 15000LL;
  const i64 D1 = 86400000LL + 2 * 3600000LL + 5 * 60000LL + 15000LL;
  i64 D = D0;
  CSLevel cl;
  Entier(cl, 5);
  ASSERT_TRUE(bEcrit(CTypeCommun(27), &D, 4, cl));
  EXPECT_EQ(D, D1);
  CVariable::ms_bAncienTypeDuree = true;
  D = D0;
  Entier(cl, 5);
  const bool b = bEcrit(CTypeCommun(27), &D, 4, cl);
  CVariable::ms_bAncienTypeDuree = false;
  ASSERT_TRUE(b);
  EXPECT_EQ(D, 5 * 60000LL + 15000LL);
  // 1.5 into the hours; 0.0001 into the seconds.
  Reel(cl, 1.5);
  ASSERT_TRUE(bEcrit(CTypeCommun(27), &D, 29, cl));
  EXPECT_EQ(D, 5400000);
  Reel(cl, 0.0001);
  ASSERT_TRUE(bEcrit(CTypeCommun(27), &D, 31, cl));
  EXPECT_EQ(D, 0);
}

TEST_F(CVariableProprieteTest, ADurationProductPastSixtyFourBitsIsRefused) {
  i64 D = 1234;
  CSLevel cl;
  Reel(cl, 1e15);
  EXPECT_FALSE(bEcrit(CTypeCommun(27), &D, 28, cl));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_DUREE_INVALIDE));
  EXPECT_EQ(D, 1234);
}

}  // namespace
}  // namespace vj
