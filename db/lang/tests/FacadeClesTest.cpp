// The key, conversion, record information, statistics and error functions
// of the language through their stubs: what reaches the engine for the
// omitted arguments, the results' shapes, and over a real engine context
// the bytes of conversions and key values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/access/CDataAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableAccess.h"
#include "util/files/IXStream.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "util/values/CMoney.h"

namespace vj {
namespace {

using PFN_StubClesQB7 = int (*)(STKLAppel*, void*, void**);

// An engine context that keeps what the functions of these tests pass and
// answers m_bReponse (a false answer with error m_nErreur at level 3).
class CContexteClesQB7 final : public test::CQBContextNeutre {
 public:
  // The context owns this error and nothing here resets it, so an error set by one refused call is
  // still there at the next.
  CXError* pclGetError() override { return &m_clErreur; }
  // A refusal with m_nErreur at 0 is a plain false without an error, which is what the HErreurInfo
  // test needs; with a code, the error is set before the answer goes back.
  bool __bReponse() {
    if (!m_bReponse && m_nErreur != 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo7, m_nErreur);
      m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    }
    return m_bReponse;
  }
  bool bHErreur(int* pn, int nSelection) override {
    m_tabEntiers = {nSelection};
    *pn = 70450;
    return __bReponse();
  }
  bool bHErreurInfo(wchar_t** ppsz, int nInfo) override {
    m_tabEntiers = {nInfo};
    *ppsz = nullptr;
    return __bReponse();
  }
  // The four integers are the record number, whether the version was asked, whether the stamp was
  // asked, and nInfo. A null pointer means the caller does not want that value, so it is noted as
  // 0 and not written through.
  bool bHRecordInfo(const wchar_t* pszFichier, long long llNumero, unsigned short* pnVersion, int* pnStamp,
                    int nInfo) override {
    // A std::wstring cannot be built from a null pointer, so a null name gets a text of its own
    // that the tests can compare.
    m_sFichier = pszFichier != nullptr ? pszFichier : L"(null)";
    m_tabEntiers = {static_cast<int>(llNumero), pnVersion != nullptr, pnStamp != nullptr, nInfo};
    if (pnVersion != nullptr) *pnVersion = m_nVersion;
    if (pnStamp != nullptr) *pnStamp = m_nStamp;
    return __bReponse();
  }
  // The value built is simply the number of components, so two components give the integer 2 and a
  // test can recognise it in the result. The names and the components themselves are not kept.
  bool bHConstruitValCleEx(CAny* pclCle, const wchar_t*, const wchar_t*, int nNb, const CAny*, int nAnsi) override {
    ++m_nConstructions;
    m_tabEntiers = {nNb, nAnsi};
    *pclCle = test::AnyEntier32(nNb);
    // The count starts at 1, so an m_nEchecConstruction of 0 fails no construction. A planned
    // failure stops the evaluation before __bReponse and therefore sets no error.
    return m_nConstructions != m_nEchecConstruction && __bReponse();
  }
  bool bHStatNbEnrIntervalle(long long* pll, const wchar_t*, const wchar_t*, const CAny*, const CAny*) override {
    ++m_nComptes;
    *pll = 7;
    return __bReponse();
  }
  bool bHStatCalcule(const wchar_t* pszFichier, const wchar_t* pszCle, int nMode) override {
    m_sFichier = pszFichier != nullptr ? pszFichier : L"(null)";
    m_sCle = pszCle != nullptr ? pszCle : L"(null)";
    m_tabEntiers = {nMode};
    return __bReponse();
  }
  // The trailing 1 marks this form: a call without options leaves one integer in m_tabEntiers, a
  // call through here leaves three.
  bool bHStatCalculeEx(const wchar_t* pszFichier, const wchar_t* pszCle, int nMode, unsigned int nOptions) override {
    m_sFichier = pszFichier != nullptr ? pszFichier : L"(null)";
    m_sCle = pszCle != nullptr ? pszCle : L"(null)";
    m_tabEntiers = {nMode, static_cast<int>(nOptions), 1};
    return __bReponse();
  }
  // The name is taken without a null check, so the stub has to supply a text here; the tests
  // expect * when the syntax has no file.
  bool bHSecurite(int* pn, const wchar_t* pszFichier, int nNiveau) override {
    m_sFichier = pszFichier;
    m_tabEntiers = {nNiveau};
    *pn = 1;
    return __bReponse();
  }
  bool bHVerifieStructure(int* pn, const wchar_t* pszFichier, int nMode) override {
    m_sFichier = pszFichier;
    m_tabEntiers = {nMode};
    *pn = 3;
    return __bReponse();
  }
  bool bHGereJournal(bool* pb, int nMode, const wchar_t* pszFichier) override {
    m_sFichier = pszFichier;
    m_tabEntiers = {nMode};
    *pb = false;
    return __bReponse();
  }
  // File and key differ on purpose in what they accept: the file may be null, while the key must
  // be a text, * when omitted.
  bool bHVerifieIndex(int* pn, const wchar_t* pszFichier, const wchar_t* pszCle, IGaugeControl* piJauge) override {
    m_sFichier = pszFichier != nullptr ? pszFichier : L"(null)";
    m_sCle = pszCle;
    m_tabEntiers = {piJauge != nullptr};
    *pn = 0;
    return __bReponse();
  }
  bool bHReindexe(const wchar_t*, const wchar_t*, const wchar_t*, int nMode, IGaugeControl* piJauge) override {
    m_tabEntiers = {nMode, piJauge != nullptr};
    return __bReponse();
  }
  bool bHGereDoublon(bool* pb, const wchar_t* pszFichier, const wchar_t* pszCle, int nActive) override {
    m_sFichier = pszFichier;
    m_sCle = pszCle;
    m_tabEntiers = {nActive};
    *pb = false;
    return __bReponse();
  }
  // m_sCle holds the end text here, not a key, and the last integer is 0 to tell this form from
  // the connection's form below, which puts 1.
  bool bHRegenereFichier(const wchar_t* pszFichier, const wchar_t*, const wchar_t*, int nOptions, const wchar_t*,
                         const wchar_t* pszFin, IGaugeControl* pi1, IGaugeControl* pi2) override {
    m_sFichier = pszFichier;
    m_sCle = pszFin != nullptr ? pszFin : L"(null)";
    m_tabEntiers = {nOptions, pi1 != nullptr, pi2 != nullptr, 0};
    return __bReponse();
  }
  // The connection goes into m_sCle, so that both names of the call can be checked.
  bool bHRegenereFichierCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t*, const wchar_t*,
                           unsigned int nOptions, const wchar_t*, const wchar_t*, IGaugeControl* pi1,
                           IGaugeControl* pi2) override {
    m_sFichier = pszFichier;
    m_sCle = pszConnexion;
    m_tabEntiers = {static_cast<int>(nOptions), pi1 != nullptr, pi2 != nullptr, 1};
    return __bReponse();
  }
  _CXErrorModule7 m_clErreur;
  bool m_bReponse = true;
  unsigned int m_nErreur = 0;
  unsigned short m_nVersion = 0;
  int m_nStamp = -1;
  int m_nConstructions = 0;
  // It is compared with m_nConstructions, which runs on over the whole test and does not restart
  // with a call.
  int m_nEchecConstruction = 0;  // the construction (1-based) that fails
  int m_nComptes = 0;
  std::wstring m_sFichier, m_sCle;
  // Its layout depends on the override that wrote last, and the next recorded call replaces it, so
  // a test has to check it before calling again.
  std::vector<int> m_tabEntiers;
};

// The allocator base is named first, so it is constructed before the component and the machine and
// destroyed after them.
class ComposanteQB7Cles : public test::STStrMemAllocInstalle, public testing::Test {
 protected:
  ComposanteQB7Cles() {
    m_clVM.m_piContexte = &m_clContexte;
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_stAppel.nNbParametre = -1;  // the count of the block unless a test sets it
  }
  // Syntax s of a function called as the machine calls it.
  void Appelle(const char* pszFonction, int s, std::vector<void*> tabArguments) {
    const STKLFonction& st = gstTabFonction7[nPositionFonctionQB7(pszFonction)];
    // A failed assertion returns from this helper only, and the test goes on. The check comes
    // before the table is indexed, so a wrong syntax is reported and not read past the end.
    ASSERT_LT(s, st.nNbSyntaxe) << pszFonction;
    auto pfn = reinterpret_cast<PFN_StubClesQB7>(st.ptabSyntaxe[s].pfnFonction);
    ASSERT_NE(pfn, nullptr);
    // A negative count means that the test set none, and the size of the block is used. Functions
    // with further arguments need more than that: HConstruitValCle gets two in the block and a
    // count of 4.
    if (m_stAppel.nNbParametre < 0) m_stAppel.nNbParametre = static_cast<int>(tabArguments.size());
    // The component must know the call while the stub runs. The previous call is kept and put back
    // afterwards, so the component is not left pointing at this one.
    STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
    // Converted to the interface first, because the stub takes a void* and the address of the base
    // part can differ from that of the component.
    IKLLibrary* piLib = &m_clComposante;
    pfn(&m_stAppel, piLib, tabArguments.empty() ? nullptr : tabArguments.data());
    m_clComposante.ChangeContexteAppel(pstAvant);
    // The count holds for one call, so a test that needs its own must set it again before the
    // next.
    m_stAppel.nNbParametre = -1;
  }
  std::wstring sTexte() const { return m_clVM.m_sTexte; }
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  CContexteClesQB7 m_clContexte;
  STKLAppel m_stAppel{};
};

TEST_F(ComposanteQB7Cles, OmittedSelectionsAreTheCurrentErrorAndTheCompleteMessage) {
  Appelle("HErreur", 1, {});
  // With no argument the engine receives 2000; the 2003 given below must replace it and not be
  // added.
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{2000});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 70450);
  int nSelection = 2003;
  Appelle("HErreur", 0, {&nSelection});
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{2003});
  Appelle("HErreurInfo", 1, {});
  // The value supplied for the missing selection of HErreurInfo is 1081.
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{1081});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  // Nothing to tell: false without an error, the empty text, no error
  // handed over.
  m_clContexte.m_bReponse = false;
  Appelle("HErreurInfo", 1, {});
  // The machine writes (null) for a result without text, so this is how an empty result reads in
  // these tests.
  EXPECT_EQ(sTexte(), L"(null)");
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Without an engine context HErreur answers 0.
  m_clVM.m_piContexte = nullptr;
  Appelle("HErreur", 1, {});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

// The time zone of the process for the time of a scope.
class CFuseauTest {
 public:
  explicit CFuseauTest(const char* pszFuseau) {
    // The old value is copied into a string at once, since the pointer from getenv may no longer
    // hold after setenv.
    if (const char* psz = std::getenv("TZ")) m_sAvant = psz, m_bAvant = true;
    setenv("TZ", pszFuseau, 1);
    // The C library keeps the zone it has read, and tzset makes it read TZ again.
    tzset();
  }
  // An unset TZ and an empty one are different settings, so m_bAvant decides between restoring a
  // value and removing the variable.
  ~CFuseauTest() {
    if (m_bAvant) {
      setenv("TZ", m_sAvant.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // A copy would restore the zone a second time, at the end of its own scope.
  CFuseauTest(const CFuseauTest&) = delete;
  CFuseauTest& operator=(const CFuseauTest&) = delete;

 private:
  std::string m_sAvant;
  bool m_bAvant = false;
};

TEST_F(ComposanteQB7Cles, ARecordsDateIsItsStampInUtcAndEmptyWithoutOne) {
  // Zero is a real date, the epoch, and only -1 stands for no stamp: -86400, one day earlier,
  // still gives a date. 1700000000 is 19675 days and 80000 seconds, hence 22:13:20 on 14 November
  // 2023.
  const struct {
    int nStamp;
    const wchar_t* pszAttendu;
  } kCAS[] = {{0, L"19700101000000"}, {-1, L""}, {1700000000, L"20231114221320"}, {-86400, L"19691231000000"}};
  // In TZ the sign is reversed: XXX-14 is 14 hours ahead of UTC and YYY+11 is 11 hours behind. A
  // conversion to local time would turn stamp 0 into 14:00 on 1 January 1970 in the first and
  // 13:00 on 31 December 1969 in the second.
  for (const char* pszFuseau : {"UTC0", "XXX-14", "YYY+11"}) {
    // Made inside the loop, so the process gets its own zone back before the next one is set.
    CFuseauTest clFuseau(pszFuseau);
    for (const auto& c : kCAS) {
      m_clContexte.m_nStamp = c.nStamp;
      Appelle("HDateEnreg", 2, {});
      EXPECT_EQ(m_clVM.m_nCode, 121u);
      EXPECT_EQ(sTexte(), c.pszAttendu[0] != 0 ? c.pszAttendu : L"(null)") << pszFuseau << " " << c.nStamp;
    }
  }
  // The current record of the access used last; only the stamp is asked.
  EXPECT_EQ(m_clContexte.m_sFichier, L"(null)");
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{0, 0, 1, 0}));
  const wchar_t* pszFichier = L"CLIENT";
  // It has to be a long long: the stub gets its address as void* and reads the full width.
  long long llNumero = 12;
  m_clContexte.m_nStamp = 0;
  Appelle("HDateEnreg", 0, {&pszFichier, &llNumero});
  EXPECT_EQ(m_clContexte.m_sFichier, L"CLIENT");
  EXPECT_EQ(m_clContexte.m_tabEntiers[0], 12);
  // A failure: the empty text and the engine's error.
  m_clContexte.m_bReponse = false;
  m_clContexte.m_nErreur = 70404;
  Appelle("HDateEnreg", 1, {&pszFichier});
  EXPECT_EQ(sTexte(), L"(null)");
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 70404u);
}

TEST_F(ComposanteQB7Cles, ARecordsVersionIsUnsignedAndMinusOneOnlyOnFailure) {
  // The largest version is the telling case: held in a signed 16-bit number, 65535 would read as
  // -1, the answer for a failure.
  m_clContexte.m_nVersion = 65535;
  Appelle("HVersionEnreg", 1, {});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 65535);
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{0, 1, 0, 0}));  // only the version asked
  // Version 0 must come back as 0 and not be taken for a missing one.
  m_clContexte.m_nVersion = 0;
  Appelle("HVersionEnreg", 1, {});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  m_clContexte.m_bReponse = false;
  Appelle("HVersionEnreg", 1, {});
  EXPECT_EQ(m_clVM.m_llValeur, -1);
  m_clContexte.m_bReponse = true;
  m_clVM.m_piContexte = nullptr;
  Appelle("HVersionEnreg", 1, {});
  EXPECT_EQ(m_clVM.m_llValeur, -1);
}

TEST_F(ComposanteQB7Cles, AKeyValueOfNoComponentsIsEmptyWithoutError) {
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszCle = L"NOMVILLE";
  // The count covers the file and the key, so 2 leaves no component: the engine is not asked to
  // build and the machine is not asked for arguments.
  m_stAppel.nNbParametre = 2;
  Appelle("HConstruitValCle", 0, {&pszFichier, &pszCle});
  EXPECT_EQ(m_clVM.m_nCode, 28u);
  EXPECT_TRUE(m_clVM.m_tabOctets.empty());
  EXPECT_EQ(m_clContexte.m_nConstructions, 0);
  EXPECT_TRUE(m_clVM.m_tabArgumentsLus.empty());
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Two components, read as arguments 3 and 4; the ANSI form differs only
  // by its flag.
  m_clVM.m_tabArguments = {test::AnyEntier32(1), test::AnyEntier32(2)};
  m_stAppel.nNbParametre = 4;
  Appelle("HConstruitValCle", 0, {&pszFichier, &pszCle});
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{3, 4}));
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 0}));
  // These are the four bytes of the integer 2 that the context built, low byte first.
  EXPECT_EQ(m_clVM.m_tabOctets, (std::vector<unsigned char>{2, 0, 0, 0}));
  // Set again because the previous call put the count back to -1.
  m_stAppel.nNbParametre = 4;
  Appelle("HConstruitValCleANSI", 0, {&pszFichier, &pszCle});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 1}));
  // A component the machine cannot give: empty, the machine's error, no
  // value built.
  m_stAppel.nNbParametre = 5;
  Appelle("HConstruitValCle", 0, {&pszFichier, &pszCle});
  EXPECT_TRUE(m_clVM.m_tabOctets.empty());
  EXPECT_EQ(m_clContexte.m_nConstructions, 2);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 70002u);
}

TEST_F(ComposanteQB7Cles, ACompositeIntervalCountsNothingWhenABoundCannotBeBuilt) {
  CAny aclMin[1] = {test::AnyEntier32(1)};
  CAny aclMax[1] = {test::AnyEntier32(9)};
  // The structure holds a pointer to the elements and their number, so the arrays must live as
  // long as it does.
  STTabAny stMin{aclMin, 1}, stMax{aclMax, 1};
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszCle = L"NOMVILLE";
  Appelle("HStatNbEnrIntervalle", 3, {&pszFichier, &pszCle, &stMin, &stMax});
  EXPECT_EQ(m_clVM.m_nCode, 9u);
  EXPECT_EQ(m_clVM.m_llValeur, 7);
  EXPECT_EQ(m_clContexte.m_nComptes, 1);
  // The call above made constructions 1 and 2. In the first turn construction 3 is the lower bound
  // and fails, and the upper one is not tried. In the second turn 4 is the lower bound and 5 the
  // upper one. If a failed lower bound did not stop the call, 5 would fall on the wrong bound.
  for (int nEchec : {3, 5}) {  // the lower bound, then the upper one
    m_clContexte.m_nEchecConstruction = nEchec;
    Appelle("HStatNbEnrIntervalle", 5, {&stMin, &stMax});
    EXPECT_EQ(m_clVM.m_llValeur, -1);
    // The count stays at 1: the interval is not counted with a bound missing.
    EXPECT_EQ(m_clContexte.m_nComptes, 1);
  }
}

TEST_F(ComposanteQB7Cles, OmittedNamesOptionsAndGaugesReachTheEngineAsTheirFixedValues) {
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszCle = L"NOM";
  int nOptions = 3;
  Appelle("HStatCalcule", 1, {&pszFichier});
  EXPECT_EQ(m_clContexte.m_sCle, L"*");
  // The mode is -1 in the forms without options and with them; no syntax tested here lets the
  // caller choose it.
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{-1});
  Appelle("HStatCalcule", 3, {});
  EXPECT_EQ(m_clContexte.m_sFichier, L"(null)");
  EXPECT_EQ(m_clContexte.m_sCle, L"*");
  Appelle("HStatCalcule", 0, {&pszFichier, &pszCle, &nOptions});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{-1, 3, 1}));
  Appelle("HStatCalcule", 2, {&pszFichier, &pszCle});
  // Naming both file and key leads to the form with options even when none are given, with 0 in
  // their place.
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{-1, 0, 1}));
  int nNiveau = 2;
  Appelle("HSecurite", 1, {&nNiveau});
  EXPECT_EQ(m_clContexte.m_sFichier, L"*");
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // The value does not fit in 16 bits, so it also shows that the mode arrives uncut.
  int nMode = 0x80001;
  Appelle("HVerifieStructure", 1, {&nMode});
  EXPECT_EQ(m_clContexte.m_sFichier, L"*");
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{0x80001});
  Appelle("HVerifieStructure", 0, {&pszFichier, &nMode});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 3);
  int nActive = 1;
  Appelle("HGereJournal", 1, {&nActive});
  EXPECT_EQ(m_clContexte.m_sFichier, L"*");
  EXPECT_EQ(m_clVM.m_llValeur, 0);  // the previous state
  // HJournalStop goes through the same engine call as HGereJournal, with the mode fixed at 0.
  Appelle("HJournalStop", 0, {&pszFichier});
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{0});
  Appelle("HVerifieIndex", 4, {});
  EXPECT_EQ(m_clContexte.m_sFichier, L"(null)");
  EXPECT_EQ(m_clContexte.m_sCle, L"*");
  EXPECT_EQ(m_clContexte.m_tabEntiers, std::vector<int>{0});
  Appelle("HGereDoublon", 2, {&nActive});
  EXPECT_EQ(m_clContexte.m_sFichier, L"*");
  EXPECT_EQ(m_clContexte.m_sCle, L"*");
  // A gauge overload drives the machine's gauge; the others pass none.
  Appelle("HReindexe", 8, {});
  // Without a mode the engine receives 4, and the 0 after it says that no gauge was passed.
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{4, 0}));
  // Null on purpose: the engine must still receive a gauge, because the choice of the overload
  // decides it and not the pointer's value.
  IJaugeExec* piJauge = nullptr;
  Appelle("HReindexe", 5, {&pszFichier, &nOptions, &piJauge});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{3, 1}));
}

TEST_F(ComposanteQB7Cles, ARegenerationDrivesTheGaugesItIsGiven) {
  const wchar_t* pszFichier = L"CLIENT";
  const wchar_t* pszFin = L"20260101";
  const wchar_t* pszConnexion = L"CNX";
  int nOptions = 2;
  IJaugeExec* piJauge = nullptr;
  Appelle("HRegenereFichier", 0, {&pszFichier});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{0, 0, 0, 0}));
  // (file, options, end): one overload without gauge, one with one, one with two.
  Appelle("HRegenereFichier", 12, {&pszFichier, &nOptions, &pszFin});
  EXPECT_EQ(m_clContexte.m_sCle, L"20260101");
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 0, 0, 0}));
  Appelle("HRegenereFichier", 13, {&pszFichier, &nOptions, &pszFin, &piJauge});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 1, 0, 0}));
  // Both gauge arguments are the same null variable, yet each gives the engine a gauge.
  Appelle("HRegenereFichier", 14, {&pszFichier, &nOptions, &pszFin, &piJauge, &piJauge});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 1, 1, 0}));
  // The server's form takes the connection first.
  const wchar_t* pszNom = nullptr;
  Appelle("HRegenereFichier", 24, {&pszConnexion, &pszFichier, &pszNom, &pszNom});
  EXPECT_EQ(m_clContexte.m_sCle, L"CNX");
  EXPECT_EQ(m_clContexte.m_sFichier, L"CLIENT");
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{0, 0, 0, 1}));
  Appelle("HRegenereFichier", 26, {&pszConnexion, &pszFichier, &pszNom, &pszNom, &nOptions, &piJauge});
  EXPECT_EQ(m_clContexte.m_tabEntiers, (std::vector<int>{2, 1, 0, 1}));
  // The tests choose overloads by index, so a change in their number is made to fail here.
  EXPECT_EQ(gstTabFonction7[nPositionFonctionQB7("HRegenereFichier")].nNbSyntaxe, 34);
}

// ---- over a real engine context

constexpr const char* kCLES_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "rubrique Client NomVille id=14 type=2 taille=50 cle=2 composantes=256,512\n";

class ComposanteQB7ClesMoteur : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCLES_ANALYSE));
    // The context number 1 is repeated in PrepareContexte on the next line.
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    m_clVM.m_piContexte = m_pclContexte.get();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
  }
  // The context goes before the members of this fixture, so the allocator below is still installed
  // while it is destroyed.
  void TearDown() override { m_pclContexte.reset(); }
  // The second argument is the parameter count here, not the syntax as in the fixture above: this
  // helper calls syntax 0 and hands the count on as given.
  void Appelle(const char* pszFonction, int nNbParametre, std::vector<void*> tabArguments) {
    const STKLFonction& st = gstTabFonction7[nPositionFonctionQB7(pszFonction)];
    auto pfn = reinterpret_cast<PFN_StubClesQB7>(st.ptabSyntaxe[0].pfnFonction);
    m_stAppel.nNbParametre = nNbParametre;
    STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&m_stAppel);
    IKLLibrary* piLib = &m_clComposante;
    pfn(&m_stAppel, piLib, tabArguments.data());
    m_clComposante.ChangeContexteAppel(pstAvant);
  }
  // The order of these members counts: the allocator exists before the object that installs it,
  // and both outlive the component, since members are destroyed in reverse order.
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel{};
};

// The length comes from the string and not from a terminating zero, so zero bytes inside or at the
// end are kept. Unsigned bytes make 0xFF compare as 255.
std::vector<unsigned char> tabOctetsCles(const CXYString<char>& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.pszGet());
  return std::vector<unsigned char>(p, p + s.dwGetTailleOctets());
}

TEST_F(ComposanteQB7ClesMoteur, ConversionsGiveTheNumbersMemoryImage) {
  // The old text is longer than most of the results, so any part of it left behind would show in
  // the byte comparison.
  CXYString<char> sCible("ancien");
  int n = 1;
  Appelle("HConvertL", 2, {&sCible, &n});
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  EXPECT_EQ(tabOctetsCles(sCible), (std::vector<unsigned char>{1, 0, 0, 0}));
  n = -1;
  Appelle("HConvertV", 2, {&sCible, &n});
  EXPECT_EQ(tabOctetsCles(sCible), std::vector<unsigned char>{0xFF});
  n = 0x1234;
  Appelle("HConvertU", 2, {&sCible, &n});
  EXPECT_EQ(tabOctetsCles(sCible), (std::vector<unsigned char>{0x34, 0x12}));
  // Only the low byte fits: 0x1FE gives 0xFE and the upper 1 is lost.
  n = 0x1FE;
  Appelle("HConvertC", 2, {&sCible, &n});
  EXPECT_EQ(tabOctetsCles(sCible), std::vector<unsigned char>{0xFE});
  double d = 1.0;
  Appelle("HConvertD", 2, {&sCible, &d});
  // The double 1.0 is 0x3FF0000000000000, stored with its low byte first.
  EXPECT_EQ(tabOctetsCles(sCible), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // A currency value: its ten bytes whatever they hold, zeros included.
  CMoney stZero{};
  Appelle("HConvertM", 2, {&sCible, &stZero});
  EXPECT_EQ(tabOctetsCles(sCible), std::vector<unsigned char>(10, 0));
  // The words are 16 bits each with the lowest first: 0x4240 and 0x000F make 0x000F4240, which is
  // 1000000.
  CMoney stUn{{0x4240, 0x000F, 0, 0, 0}};
  Appelle("HConvertM", 2, {&sCible, &stUn});
  EXPECT_EQ(tabOctetsCles(sCible), (std::vector<unsigned char>{0x40, 0x42, 0x0F, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ComposanteQB7ClesMoteur, AKeyValueIsTheOneTheEngineBuildsForItsComponents) {
  m_clVM.m_tabArguments = {test::AnyTexte(CXYString<char>("Beta")), test::AnyTexte(CXYString<char>("Nice"))};
  const wchar_t* pszFichier = L"Client";
  const wchar_t* pszCle = L"NomVille";
  // Two names and two components make 4; the block holds the names and the machine gives the
  // components.
  Appelle("HConstruitValCle", 4, {&pszFichier, &pszCle});
  ASSERT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE)
      << m_clComposante.pclGetError()->nGetDetailId();
  EXPECT_EQ(m_clVM.m_nCode, 28u);
  CAny clAttendu;
  // The reference is built by the engine from the same components, with the ANSI flag at 0 as the
  // function passes it, so the test does not fix the key's format itself.
  ASSERT_TRUE(ctx().bHConstruitValCleEx(&clAttendu, pszFichier, pszCle, 2, m_clVM.m_tabArguments.data(), 0));
  void* p = nullptr;
  unsigned long nTaille = 0;
  // These two calls return 0 for success, and the size is checked before the bytes are compared so
  // that two empty values cannot pass.
  ASSERT_EQ(clAttendu.pclGetKind()->nGetDataAdr(&p), 0);
  ASSERT_EQ(clAttendu.pclGetKind()->nGetDataSize(&nTaille), 0);
  ASSERT_GT(nTaille, 0u);
  EXPECT_EQ(m_clVM.m_tabOctets,
            std::vector<unsigned char>(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + nTaille));
  // The buffer, as the language hands it back, finds the record.
  {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apszNom[] = {"Beta", "Beta"};
    // Both records have the same Nom, so the second component is what tells them apart; the key
    // value was built for the second one, Nice.
    const char* apszVille[] = {"Lyon", "Nice"};
    for (int i = 0; i < 2; ++i) {
      CAny clNom = test::AnyTexte(CXYString<char>(apszNom[i]));
      CAny clVille = test::AnyTexte(CXYString<char>(apszVille[i]));
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  // The buffer is wrapped as binary with its explicit size, since a key may contain zero bytes.
  const CAny clBuffer = test::AnyBinaire(CKLBIN(m_clVM.m_tabOctets.data(), static_cast<int>(m_clVM.m_tabOctets.size())));
  EXPECT_TRUE(ctx().bHLitRecherchePremier(pszFichier, pszCle, &clBuffer, 0x80)) << clAttendu.nGetTypeCode();
  // The engine's own value is searched as well, so a failure of the first search alone points at
  // the buffer form and not at the records.
  EXPECT_TRUE(ctx().bHLitRecherchePremier(pszFichier, pszCle, &clAttendu, 0x80)) << clAttendu.nGetTypeCode();
  // An item that is no key: empty, the engine's error.
  const wchar_t* pszVille = L"Ville";
  // Ville is declared in the analysis without a key, so the build fails in the engine, and its
  // detail code has to reach the component's error.
  Appelle("HConstruitValCle", 4, {&pszFichier, &pszVille});
  EXPECT_TRUE(m_clVM.m_tabOctets.empty());
  EXPECT_EQ(m_clComposante.pclGetError()->nGetDetailId(), 71027u);
}

}  // namespace
}  // namespace vj
