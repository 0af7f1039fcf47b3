// The machine seen from inside: the call stack text and the frames at a
// debug level, dbgInfo, the debugger records of an event, the machine's
// part of a debug dump, and the execution log records of treatments and
// elements read back from a log file and deciphered with the context's
// scrambler.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CLogExecution.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CELLogExec.h"
#include "vm/startup/FormatLog.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using test::CVMTenue;

class vmDebogage : public ::testing::Test {
 protected:
  void Empile(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, m_clCode.pclFrame(), 0, 0));
    m_nFrames += n;
  }
  void TearDown() override {
    for (int i = 0; i < m_nFrames; ++i) m_vm->__AfterRun();
  }
  static int nLignes(const std::wstring& s) {
    if (s.empty()) return 0;
    int n = 1;
    for (std::size_t i = s.find(L"\r\n"); i != std::wstring::npos; i = s.find(L"\r\n", i + 2)) ++n;
    return n;
  }
  std::wstring sPile() {
    CTString s;
    m_vm->__RemplitPileAppel(&s, L"");
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  static CAny Entier(i32 n) {
    CAny a;
    a.__SetType(8);
    a.pclGetKind()->SetValue(&n);
    a.SetFlags(0);
    return a;
  }
  static std::wstring sTexte(const CAny& a) {
    if (a.nGetType() != 16) return L"<type " + std::to_wstring(a.nGetType()) + L">";
    const auto& s = *static_cast<const CXYString<wchar_t>*>(a.pGetValeur());
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CTraitementTest m_clCode{600, {0x0B}};
  int m_nFrames = 0;
};

// ---- Call stack and frames -----------------------------------------------------------------

TEST_F(vmDebogage, FortyFramesAreAllListedAndFortyOneLoseTheMiddleOne) {
  Empile(40);
  const std::wstring s40 = sPile();
  EXPECT_EQ(nLignes(s40), 40);
  EXPECT_EQ(s40.find(L"..."), std::wstring::npos);
  Empile(1);
  const std::wstring s41 = sPile();
  EXPECT_EQ(nLignes(s41), 41);  // 20 lines, "...", 20 lines
  const std::size_t nPoints = s41.find(L"\r\n...\r\n");
  ASSERT_NE(nPoints, std::wstring::npos);
  EXPECT_EQ(nLignes(s41.substr(0, nPoints)), 20);
  EXPECT_EQ(nLignes(s41.substr(nPoints + 7)), 20);
}

TEST_F(vmDebogage, TheFrameAtALevelAndThePositionsOfTheStack) {
  EXPECT_EQ(m_vm->__pclGetTraitementDebug(0), nullptr);
  Empile(3);
  EXPECT_EQ(m_vm->__pclGetTraitementDebug(0), m_vm->pclGetCodeExec());
  EXPECT_NE(m_vm->__pclGetTraitementDebug(2), nullptr);
  EXPECT_EQ(m_vm->__pclGetTraitementDebug(3), nullptr);  // past the list
  EXPECT_EQ(m_vm->__pclGetTraitementDebug(-1), nullptr);  // no procedure object
  CPileDebogueur clPile;
  CVM::__s_CompletePileDebogueur(&clPile, m_vm.pcl());
  ASSERT_EQ(clPile.nGetNb(), 3u);
  EXPECT_EQ(clPile[0].m_qwIdObjet, m_vm->pclGetCodeExec()->vqwGetIdObjet());
  // A null frame leaves a position as it was made.
  CPositionDebogueur clPosition;
  CVM::s_RemplitPositionDebogueur(clPosition, nullptr, 5);
  EXPECT_EQ(clPosition.m_wLigne, 0xFFFF);
  EXPECT_EQ(clPosition.m_qwIdObjet, ~u64{0});
  CVM::s_RemplitPositionDebogueur(clPosition, m_vm->pclGetCodeExec(), 12);
  EXPECT_EQ(clPosition.m_wLigne, 12);
}

TEST_F(vmDebogage, TheRecordsOfTheFourEventsCarryTheirKindTheStackAndThePosition) {
  Empile(2);
  _CXErrorModule0 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo0, 1058);
  struct {
    u32 nGenre;
    void (*pfn)(CDebogageErreur*, const CXError*, CVM*);
  } const tabCas[] = {{CDebogageErreur::kEXCEPTION, &CVM::s_RemplitException},
                      {CDebogageErreur::kERREUR, &CVM::s_RemplitErreur},
                      {CDebogageErreur::kWARNING, &CVM::s_RemplitWarning}};
  for (const auto& cas : tabCas) {
    auto* pcl = new CDebogageErreur();
    pcl->m_nMot2 = 7;
    cas.pfn(pcl, &clErreur, m_vm.pcl());
    EXPECT_EQ(pcl->m_nGenre, cas.nGenre);
    EXPECT_EQ(pcl->m_nMot2, 0u);
    EXPECT_EQ(pcl->clGetErreur().nGetUserErrorCode(), 1058u);
    EXPECT_EQ(pcl->m_clPile.nGetNb(), 2u);
    EXPECT_EQ(pcl->m_clPosition.m_qwIdObjet, m_vm->pclGetCodeExec()->vqwGetIdObjet());
    pcl->Release();
  }
  auto* pcl = new CDebogageErreur();
  CVM::s_RemplitAssertion(pcl, L"la condition", m_vm.pcl());
  EXPECT_EQ(pcl->m_nGenre, CDebogageErreur::kASSERTION);
  EXPECT_NE(std::wstring(pcl->clGetErreur().pszGetUserMessage()).find(L"la condition"), std::wstring::npos);
  const void* p = nullptr;
  EXPECT_TRUE(pcl->clGetErreur().bGetInfo(CXError::EIT_PILEKL, &p));  // completed with the call stack
  EXPECT_EQ(pcl->m_clPile.nGetNb(), 2u);
  pcl->Release();
}

// ---- dbgInfo -------------------------------------------------------------------------------

TEST_F(vmDebogage, DebugInformationByCode) {
  Empile(1);
  _CXErrorModule0 clErreur;
  CAny clResultat;
  const CAny clNiveauAuDela = Entier(1);
  ASSERT_TRUE(m_vm->bInfoDebug(1, &clResultat, &clNiveauAuDela, &clErreur));
  EXPECT_EQ(sTexte(clResultat), L"");  // level 1 is beyond a list of one frame
  const CAny cl152 = Entier(152);
  ASSERT_TRUE(m_vm->bInfoDebug(5, &clResultat, &cl152, &clErreur));
  EXPECT_EQ(sTexte(clResultat), L"");
  const CAny cl8 = Entier(8);
  ASSERT_TRUE(m_vm->bInfoDebug(5, &clResultat, &cl8, &clErreur));
  EXPECT_NE(sTexte(clResultat), L"");  // the name of type 8
  EXPECT_FALSE(m_vm->bInfoDebug(4097, &clResultat, nullptr, &clErreur));
  for (int nCode : {14, 15, 16, 4096}) {
    ASSERT_TRUE(m_vm->bInfoDebug(nCode, &clResultat, nullptr, &clErreur)) << nCode;
    EXPECT_EQ(clResultat.nGetType(), 1) << nCode;
  }
  for (int nCode : {12, 13, 4000}) {
    ASSERT_TRUE(m_vm->bInfoDebug(nCode, &clResultat, nullptr, &clErreur)) << nCode;
    EXPECT_EQ(sTexte(clResultat), L"") << nCode;
  }
  // The two counters of an object: no object given, both 0.
  for (int nCode : {7, 8}) {
    ASSERT_TRUE(m_vm->bInfoDebug(nCode, &clResultat, &cl8, &clErreur)) << nCode;
    EXPECT_EQ(clResultat.nGetType(), 8) << nCode;
    EXPECT_EQ(test::Lit<i32>(clResultat), 0) << nCode;
  }
  // Internal codes 7 and 10 give the empty string; 111 to 114 only
  // describe a frame of kind 21; 203 a host object the machine does not
  // keep.
  for (int nParametre : {7, 10, 111, 112, 113, 114}) {
    const CAny cl = Entier(nParametre);
    ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_INTERNE, &clResultat, &cl, &clErreur)) << nParametre;
    EXPECT_EQ(sTexte(clResultat), L"") << nParametre;
  }
  const CAny cl203 = Entier(203);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_INTERNE, &clResultat, &cl203, &clErreur));
  EXPECT_EQ(sTexte(clResultat), L"00000000\t");
  ASSERT_TRUE(m_vm->bInfoDebug(3, &clResultat, nullptr, &clErreur));
  EXPECT_EQ(clResultat.nGetType(), 8);  // the current line, an integer
  ASSERT_TRUE(m_vm->bInfoDebug(4, &clResultat, nullptr, &clErreur));
  EXPECT_EQ(sTexte(clResultat), sPile());
  ASSERT_TRUE(m_vm->bInfoDebug(6, &clResultat, nullptr, &clErreur));
  EXPECT_EQ(sTexte(clResultat), std::wstring(m_env.m_clContexte.vpszGetNomLogiqueComplet()));
  // An internal code: the machine's address.
  const CAny cl101 = Entier(101);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_INTERNE, &clResultat, &cl101, &clErreur));
  wchar_t sz[32];
  std::swprintf(sz, 32, L"%08llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(m_vm.pcl())));
  EXPECT_EQ(sTexte(clResultat), sz);
  // The thread: its object, name and identifiers, tab-separated.
  const CAny cl103 = Entier(103);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_INTERNE, &clResultat, &cl103, &clErreur));
  const std::wstring sThread = sTexte(clResultat);
  EXPECT_EQ(std::count(sThread.begin(), sThread.end(), L'\t'), 3) << sThread;
  // The stack's top and base.
  const CAny cl104 = Entier(104);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_INTERNE, &clResultat, &cl104, &clErreur));
  const std::wstring sPileVM = sTexte(clResultat);
  EXPECT_EQ(std::count(sPileVM.begin(), sPileVM.end(), L'\t'), 1);
  // The version of the library: at most itself.
  const CAny clZero = Entier(0);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_VERSION, &clResultat, &clZero, &clErreur));
  EXPECT_EQ(clResultat.nGetType(), 8);
  const i32 nVersion = test::Lit<i32>(clResultat);
  EXPECT_GT(nVersion, 0);
  const CAny clVersion = Entier(nVersion);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_VERSION, &clResultat, &clVersion, &clErreur));
  EXPECT_EQ(clResultat.nGetType(), 1);
  EXPECT_EQ(test::Lit<i32>(clResultat), 1);
  const CAny clAvant = Entier(nVersion - 1);
  ASSERT_TRUE(m_vm->bInfoDebug(CVM::kINFO_DEBUG_VERSION, &clResultat, &clAvant, &clErreur));
  EXPECT_EQ(test::Lit<i32>(clResultat), 0);
}

// ---- The machine's part of a debug dump ----------------------------------------------------

TEST_F(vmDebogage, AMachineWithoutFrameEndsItsDumpWithACountZero) {
  CDumpBuffer clDump(m_vm.pcl());
  ASSERT_EQ(m_vm->eSauveDumpDebogage(clDump), 0);
  const u64 nTaille = clDump.dwGetOffset();
  u32 nCompte = 1;
  std::memcpy(&nCompte, clDump.pGetBuffer() + nTaille - 4, 4);
  EXPECT_EQ(nCompte, 0u);
}

TEST_F(vmDebogage, TheDumpWrittenByTheMachineItselfLeavesItsCurrentFrameOutUnlessAsked) {
  Empile(3);  // the current frame and two in saved contexts
  auto Compte = [&](bool bCourante) {
    CDumpBuffer clDump(m_vm.pcl());
    clDump.m_bFrameCourante = bCourante;
    EXPECT_EQ(m_vm->eSauveDumpDebogage(clDump), 0);
    // The count follows the three sections of references, object and globals.
    clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
    for (int i = 0; i < 3; ++i) CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));
    u32 n = 0;
    clDump >> n;
    return n;
  };
  EXPECT_EQ(Compte(false), 2u);
  EXPECT_EQ(Compte(true), 3u);
}

// ---- Execution log records -----------------------------------------------------------------

// A log writer whose execution log is a file the test reads back.
class CEcrivainLogTest : public CContexteGlobalClient {
 public:
  CLogExecution* vpclGetLogExecution() override { return m_pclLog; }
  CLogExecution* m_pclLog = nullptr;
};

struct STRecord {
  u8 nType;
  u8 nFormat;
  u16 nLID;
  u16 nThread;
  std::vector<u8> tabCorps;  // deciphered
  template <typename T>
  T Lit(std::size_t n) const {
    T v{};
    std::memcpy(&v, tabCorps.data() + n, sizeof v);
    return v;
  }
};

class vmLogTraitement : public vmDebogage {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    m_clLog = std::make_unique<CLogExecution>(nullptr, formatlog::kGENRE_LOG, formatlog::kTYPE_FICHIER_LOG);
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(m_clLog->bInit(m_dossier.W(L"t.vlog").c_str(), &clErreur));
    m_clEcrivain.m_pclLog = m_clLog.get();
    m_clEcrivain.SetAnalyse(CInfoAnalyseAppel::kFLAGS_PARAMETRES, 0);
    m_vm->pGetContexteVM()->m_pclContexteGlobalClient = &m_clEcrivain;
    m_env.m_clContexte.vclGetEncrypteur().bSetPassword(L"cle du projet");
    m_clAutre.vclGetEncrypteur().bSetPassword(L"cle de l'autre");
  }
  void TearDown() override {
    vmDebogage::TearDown();
    m_vm->pGetContexteVM()->m_pclContexteGlobalClient = &m_env.m_clGlobal;
  }
  // The records of kind 3 (treatment events) and 0, 8, 10, 12 (elements),
  // deciphered with the scrambler of the context that wrote them.
  // Only the records of kind nType when it is given.
  std::vector<STRecord> Records(int nType = -1) {
    m_clLog->Termine();
    std::ifstream f(m_dossier.A("t.vlog"), std::ios::binary);
    const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<STRecord> tabRecords;
    std::size_t n = 20;
    std::vector<u8> r;
    while (formatlog::bLitTrame(tab, n, r)) {
      if (r.size() < 6 || r[0] == formatlog::kTRAITEMENT || (nType >= 0 && r[0] != nType)) continue;
      STRecord st{r[0], r[1], static_cast<u16>(r[2] | r[3] << 8), static_cast<u16>(r[4] | r[5] << 8),
                  std::vector<u8>(r.begin() + 6, r.end())};
      CContexteExecution& cl =
          st.nLID == m_clAutre.vwGetLogID() ? static_cast<CContexteExecution&>(m_clAutre) : m_env.m_clContexte;
      cl.vclGetEncrypteur().Uncrypt(st.tabCorps.data(), static_cast<unsigned long>(st.tabCorps.size()));
      tabRecords.push_back(std::move(st));
    }
    return tabRecords;
  }
  // One run of the current frame's treatment through the hooks.
  void Run(CContexteExecution* pclContexte, u32 nFlags) {
    m_clEcrivain.SetAnalyse(nFlags, 0);
    CInfoAnalyseAppel clInfo(&m_clEcrivain, 1);
    m_vm->__AvantExecutionTraitement(&clInfo, pclContexte);
    EXPECT_TRUE(m_clEcrivain.clGetListeAnalyse().bVide());
    m_vm->__ApresExecutionTraitement(&clInfo);
  }

  test::CDossierTemporaire m_dossier;
  std::unique_ptr<CLogExecution> m_clLog;
  CEcrivainLogTest m_clEcrivain;
  test::CFakeContexteExecution m_clAutre{L"AUTRE"};
};

// Offsets in a deciphered body of kind 3 (after the sub-kind byte).
constexpr std::size_t kLIGNE_3 = 1 + 4 + 8 + 4 + 8;

TEST_F(vmLogTraitement, ARunInItsOwnContextWritesAStartAndAnEnd) {
  Empile(1);
  Run(nullptr, CInfoAnalyseAppel::kFLAG_LOG);
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 2u);
  for (const STRecord& st : tab) {
    EXPECT_EQ(st.nType, 3);
    EXPECT_EQ(st.nFormat, 4);
    EXPECT_EQ(st.nLID, m_env.m_clContexte.vwGetLogID());
    EXPECT_EQ(st.nThread, static_cast<u16>(m_env.m_clThread.nGetLogID()));
  }
  EXPECT_EQ(tab[0].tabCorps[0], 3);
  EXPECT_EQ(tab[0].Lit<u64>(5), m_vm->pclGetCodeExec()->vqwGetIdObjet());
  EXPECT_EQ(tab[0].Lit<u16>(kLIGNE_3), 65535);  // no calling frame
  EXPECT_EQ(tab[0].Lit<u16>(kLIGNE_3 + 2), 0);   // no parameters recorded
  EXPECT_EQ(tab[1].tabCorps[0], 6);
  EXPECT_EQ(tab[1].Lit<u32>(1), tab[0].Lit<u32>(1));  // the same event
}

TEST_F(vmLogTraitement, TheMachinesElementIsDescribedOnceBeforeItsFirstRun) {
  Empile(1);
  Run(nullptr, CInfoAnalyseAppel::kFLAG_LOG);
  Run(nullptr, CInfoAnalyseAppel::kFLAG_LOG);
  CInstanceElement* pclInstance = m_vm->pclGetInstanceElement();
  ASSERT_NE(pclInstance, nullptr);
  const std::vector<STRecord> tab = Records();
  ASSERT_EQ(tab.size(), 5u);
  EXPECT_EQ(tab[0].nType, pclInstance->vnGetLogDesc());
  EXPECT_EQ(tab[0].Lit<u32>(0), pclInstance->nGetLogID());
  for (int i = 1; i < 5; ++i) EXPECT_EQ(tab[i].nType, formatlog::kAPPEL) << i;
  // The run's start names the instance.
  EXPECT_EQ(tab[1].Lit<u32>(kLIGNE_3 + 4), pclInstance->nGetLogID());
}

TEST_F(vmLogTraitement, ANestedRunWritesTheLineOfItsCallingFrame) {
  Empile(2);
  Run(nullptr, CInfoAnalyseAppel::kFLAG_LOG);
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_NE(tab[0].Lit<u16>(kLIGNE_3), 65535);
}

TEST_F(vmLogTraitement, ARunEnteredFromAnotherContextWritesFourRecordsWithTwoEvents) {
  Empile(1);
  Run(&m_clAutre, CInfoAnalyseAppel::kFLAG_LOG);
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 4u);
  const u16 nMoi = m_env.m_clContexte.vwGetLogID();
  const u16 nAutre = m_clAutre.vwGetLogID();
  // 4 in the caller's context, 5 in this one, then 8 here and 7 there.
  const u8 tabSousType[] = {4, 5, 8, 7};
  const u16 tabLID[] = {nAutre, nMoi, nMoi, nAutre};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tab[i].tabCorps[0], tabSousType[i]) << i;
    EXPECT_EQ(tab[i].nLID, tabLID[i]) << i;
  }
  const u32 nDebut = tab[0].Lit<u32>(1);
  const u32 nSecond = tab[0].Lit<u32>(5);
  EXPECT_EQ(nSecond, nDebut + 1);
  EXPECT_EQ(tab[0].Lit<u16>(9), nMoi);  // the machine's context in the kind-4 record
  EXPECT_EQ(tab[1].Lit<u32>(1), nSecond);
  EXPECT_EQ(tab[1].Lit<u32>(5), nDebut);
  EXPECT_EQ(tab[2].Lit<u32>(1), nSecond);
  EXPECT_EQ(tab[2].Lit<u32>(5), nDebut);
  EXPECT_EQ(tab[3].Lit<u32>(1), nDebut);
  EXPECT_EQ(tab[3].Lit<u32>(5), nSecond);
}

TEST_F(vmLogTraitement, TheEventKindAndNumberAreRestoredEvenWithTheLogBitClear) {
  Empile(1);
  m_vm->m_nTypeEvenementLog = 7;
  m_vm->m_nNumEvenementLog = 99;
  for (u32 nFlags : {0u, CInfoAnalyseAppel::kFLAG_LOG}) {
    m_clEcrivain.SetAnalyse(nFlags, 0);
    CInfoAnalyseAppel clInfo(&m_clEcrivain, 1);
    m_vm->__AvantExecutionTraitement(&clInfo, nullptr);
    if (nFlags != 0) {
      EXPECT_EQ(m_vm->m_nTypeEvenementLog, 3);
      EXPECT_EQ(m_vm->m_nNumEvenementLog, clInfo.m_nEvenement);
    } else {
      m_vm->m_nTypeEvenementLog = 1;  // whatever the run does
      m_vm->m_nNumEvenementLog = 2;
    }
    m_vm->__ApresExecutionTraitement(&clInfo);
    EXPECT_EQ(m_vm->m_nTypeEvenementLog, 7) << nFlags;
    EXPECT_EQ(m_vm->m_nNumEvenementLog, 99u) << nFlags;
  }
  EXPECT_EQ(Records(formatlog::kAPPEL).size(), 2u);  // only the logged run wrote
}

TEST_F(vmLogTraitement, ParametersAndResultAreRecordedWhenAsked) {
  test::CProgrammeAsm p(".parametre a I4\n.parametre b I4\n PushInt 5\n Return");
  m_clEcrivain.SetAnalyse(CInfoAnalyseAppel::kFLAGS_PARAMETRES, 0);
  ASSERT_TRUE(p.bExecute(m_vm.pcl(), {41, -2})) << p.sErreur();
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 2u);
  // The count byte, then each parameter: u16 type and its 4 bytes.
  const u16 nLongueur = tab[0].Lit<u16>(kLIGNE_3 + 2);
  const std::vector<u8> tabParametres(tab[0].tabCorps.begin() + kLIGNE_3 + 4,
                                      tab[0].tabCorps.begin() + kLIGNE_3 + 4 + nLongueur);
  const std::vector<u8> tabAttendu = {2, 8, 0, 41, 0, 0, 0, 8, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(tabParametres, tabAttendu);
  // The result: u16 length, then the value.
  const std::size_t nResultat = 1 + 4 + 8;
  EXPECT_EQ(tab[1].Lit<u16>(nResultat), 6);
  EXPECT_EQ(tab[1].Lit<u16>(nResultat + 2), 8);
  EXPECT_EQ(tab[1].Lit<i32>(nResultat + 4), 5);
}

TEST_F(vmLogTraitement, TheParametersOfACallAreItsCountThenEachSlotLowestFirst) {
  // Two slots of the machine's stack, the lowest first; a count beyond
  // what the stack holds is cut to it.
  const int nAvant = m_vm->nGetNbNiveaux();
  CSLevel* pclA = m_vm->pclEmpileNiveau();
  pclA->SetTypeSimple(8, false);
  pclA->Ecrit<i32>(7);
  CSLevel* pclB = m_vm->pclEmpileNiveau();
  pclB->SetTypeSimple(2, false);
  pclB->Ecrit<u8>(1);
  CKLBIN clBin;
  m_vm->RemplitParametreLog(clBin, m_vm->pclGetSommetPile(), 2);
  const std::vector<u8> tabAttendu = {2, 8, 0, 7, 0, 0, 0, 2, 0, 1};
  EXPECT_EQ(std::vector<u8>(clBin.pbyGet(), clBin.pbyGet() + clBin.nGetTaille()), tabAttendu);
  m_vm->DepileVersNiveau(nAvant);
  // The profiler is switched off and on for the machine.
  EXPECT_NE(m_vm->nGetOptionVM() & CVM::kOPTIONVM_PROFILER, 0u);
  m_vm->SetProfilerTemporairementInactif(1);
  EXPECT_EQ(m_vm->nGetOptionVM() & CVM::kOPTIONVM_PROFILER, 0u);
  m_vm->SetProfilerTemporairementInactif(0);
  EXPECT_NE(m_vm->nGetOptionVM() & CVM::kOPTIONVM_PROFILER, 0u);
}

TEST_F(vmLogTraitement, LongStringsAreCutAt1024UnitsWithThreeDots) {
  CXYString<char> sA;
  sA.nAffecteConversion(std::string(2000, 'a').c_str(), 2000);
  CSLevel clA;
  clA.SetTypeSimple(19, false);
  clA.SetPointeur(sA.pszGet());
  CKLBIN clBin;
  m_vm->RempliNiveauPileLog(clBin, &clA);
  ASSERT_EQ(clBin.nGetTaille(), 2 + 2 + 1024 + 3);
  const u8* p = clBin.pbyGet();
  EXPECT_EQ(p[0] | p[1] << 8, 19);
  EXPECT_EQ(p[2] | p[3] << 8, 1027);
  EXPECT_EQ(p[4], 'a');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 4 + 1024, 3), "...");
  // Wide: 4-byte units.
  CXYString<wchar_t> sW;
  sW.nAffecteConversion(std::wstring(1100, L'b').c_str(), 1100);
  CSLevel clW;
  clW.SetTypeSimple(16, false);
  clW.SetPointeur(sW.pszGet());
  CKLBIN clBinW;
  m_vm->RempliNiveauPileLog(clBinW, &clW);
  ASSERT_EQ(clBinW.nGetTaille(), 2 + 2 + (1024 + 3) * 4);
  const u8* q = clBinW.pbyGet();
  EXPECT_EQ(q[2] | q[3] << 8, 1027);
  u32 nDernier = 0;
  std::memcpy(&nDernier, q + 4 + 1026 * 4, 4);
  EXPECT_EQ(nDernier, static_cast<u32>('.'));
  // A short one as it stands.
  CXYString<char> sCourt;
  sCourt.nAffecteConversion("abc", 3);
  clA.SetPointeur(sCourt.pszGet());
  CKLBIN clCourt;
  m_vm->RempliNiveauPileLog(clCourt, &clA);
  EXPECT_EQ(clCourt.nGetTaille(), 2 + 2 + 3);
  Records();
}

TEST_F(vmLogTraitement, AnElementIsDescribedOnceAndItsEndRecordedOnlyThen) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  CContexteCollectionProcedure clNonDecrite(&stDescription, m_vm.pcl());
  m_vm->LogElementTerm(&clNonDecrite);  // never described: nothing
  CContexteCollectionProcedure cl(&stDescription, m_vm.pcl());
  m_vm->LogElement(&cl, cl.vnGetLogDesc());
  EXPECT_TRUE(cl.vbDecritLog());
  m_vm->LogElement(&cl, cl.vnGetLogDesc());
  m_vm->LogElementTerm(&cl);
  const std::vector<STRecord> tab = Records();
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].nType, 10);
  EXPECT_EQ(tab[0].Lit<u32>(0), cl.nGetLogID());
  EXPECT_EQ(tab[0].Lit<u16>(4), 10);  // the name's length
  EXPECT_EQ(std::string(tab[0].tabCorps.begin() + 6, tab[0].tabCorps.begin() + 16), "COL_Outils");
  EXPECT_EQ(tab[1].nType, 8);
  EXPECT_EQ(tab[1].Lit<u32>(0), cl.nGetLogID());
}

TEST_F(vmLogTraitement, TheRunLoopWritesTheRecordsOfARun) {
  test::CProgrammeAsm p(" PushInt 5\n Return");
  m_clEcrivain.SetAnalyse(CInfoAnalyseAppel::kFLAG_LOG, 0);
  ASSERT_TRUE(p.bExecute(m_vm.pcl())) << p.sErreur();
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].tabCorps[0], 3);
  EXPECT_EQ(tab[1].tabCorps[0], 6);
}

TEST_F(vmLogTraitement, EveryInternalCallOfARunWritesItsRecordsWhateverTheRunBeforeFound) {
  // fib(3): the run and its four internal calls, made by the loop itself.
  // The flags are read afresh by every run the loop's calls do not belong
  // to: a run without records before and after changes nothing.
  test::CProgrammeAsm p(test::kPROGRAMME_FIBONACCI);
  ASSERT_EQ(p.sErreur(), "");
  for (const u32 nFlags : {0u, CInfoAnalyseAppel::kFLAG_LOG, 0u}) {
    m_clEcrivain.SetAnalyse(nFlags, 0);
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {3})) << p.sErreur();
    EXPECT_EQ(p.clResultat().Lit<i32>(), 2);
  }
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 10u);
  EXPECT_EQ(std::count_if(tab.begin(), tab.end(), [](const STRecord& st) { return st.tabCorps[0] == 3; }), 5);
  EXPECT_EQ(std::count_if(tab.begin(), tab.end(), [](const STRecord& st) { return st.tabCorps[0] == 6; }), 5);
}

// Bascule { Un() = 1; Six(): Un() called by name on this six times, the
// probe (opcode 0xFE) run before the fourth call only }.
constexpr const char* kTEXTE_BASCULE = R"(
.bloc version=8
.classe Bascule code=0x900
.methode Un code=0x10
.methode Six code=0x11
.traitement Un objet=0x900 code=0x10
    PushInt 1
    Return
.traitement Six objet=0x900 code=0x11
.locale i I4
.locale s I4
    PushInt 0
    StoVarLoc s
    PushInt 0
    StoVarLoc i
boucle:
    PushVarLocI4 i
    PushInt 5
    AboveI4_If corps
    PushVarLoc s
    Return
corps:
    PushVarLocI4 i
    PushInt 3
    NequI4_If sonde
appel:
    PushVarLocI4 s
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Un" d:0 d:2
    AddI4
    StoVarLoc s
    IncVarLocI4 i
    Jump boucle
sonde:
    .octets FE
    Jump appel
)";

TEST_F(vmLogTraitement, AMethodCallOnThisMadeAfterTheProfilerIsSwitchedOnWritesItsRecords) {
  // The run starts without the profiler, its first calls on this follow
  // runs that found no record possible; the probe switches the profiler on
  // before the fourth call: that call and the two after it write theirs.
  test::CClassesAssemblees clClasses(m_env.m_clContexte);
  ASSERT_TRUE(clClasses.bCharge(kTEXTE_BASCULE, m_vm.pcl())) << clClasses.sErreur();
  CKLClass* pclClasse = clClasses.pclClasse(L"Bascule");
  ASSERT_NE(pclClasse, nullptr);
  CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"b", m_vm.pcl(), nullptr);
  ASSERT_NE(pclInstance, nullptr);
  const test::CEntreeRemplacee clSonde(gpTabInst_17_N, 0xFE,
                                       [](CVM* pclVM) { pclVM->SetProfilerTemporairementInactif(0); });
  m_clEcrivain.SetAnalyse(CInfoAnalyseAppel::kFLAG_LOG, 0);
  for (int nFois = 0; nFois < 2; ++nFois) {
    m_vm->SetProfilerTemporairementInactif(1);
    CManipuleInstance cl;
    cl._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* pclCompte = m_vm->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(0);
    ASSERT_TRUE(m_vm->__bGenericCallMeth(&cl, L"Six", 0, CVM::kAPPEL_EXPRESSION));
    EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 6);
    m_vm->DepileVersNiveau(0);
  }
  EXPECT_TRUE(CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl()));
  const std::vector<STRecord> tab = Records(formatlog::kAPPEL);
  ASSERT_EQ(tab.size(), 12u);
  EXPECT_EQ(std::count_if(tab.begin(), tab.end(), [](const STRecord& st) { return st.tabCorps[0] == 3; }), 6);
  EXPECT_EQ(std::count_if(tab.begin(), tab.end(), [](const STRecord& st) { return st.tabCorps[0] == 6; }), 6);
}

// ---- The log hook of component function calls ------------------------------------------

// The machine's own end of a chain, in a test: it writes 77 into the result
// slot below the parameters and notes the machine's call kind and number
// during the call.
class CFinAppelResultat final : public IExtensionLangage {
 public:
  int m_nGenre = -1;
  u32 m_nNumero = 0;
  EPosition veGetPosition() override { return POSITION_MACHINE; }
  u32 vnAdapteOption(u32 n) override { return n; }
  CExtensionLangage* vpclGetCExtensionLangage() override { return nullptr; }
  void vLibere() override {}
  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    m_nGenre = pclVM->m_nTypeEvenementLog;
    m_nNumero = pclVM->m_nNumEvenementLog;
    CSLevel* pclRetour = pclVM->pclGetSommetPile() - *cl.m_pnParametre - 1;
    pclRetour->SetTypeSimple(8, false);
    pclRetour->Ecrit<i32>(77);
    return 0;
  }
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override { return veAppelleFonction(pclVM, cl); }
  eRES veAppelleGetterProprieteDINO(CVM*, CProprieteComposante&) override { return 0; }
  eRES veAppelleSetterProprieteDINO(CVM*, CProprieteComposante&) override { return 0; }
  eRES veAppelleGetterProprieteChamp(CVM*, CProprieteChamp&) override { return 0; }
  eRES veAppelleGetterProprieteChampDirect(CVM*, CProprieteChampDirect&) override { return 0; }
  eRES veAppelleSetterProprieteChamp(CVM*, CProprieteChamp&) override { return 0; }
  eRES veHSauvePosition_POUR_TOUT(CVM*, CHSauvePosition&) override { return 0; }
  eRES veHFiltre_POUR_TOUT(CVM*, CHFiltre&) override { return 0; }
  eRES veHLitPremier_POUR_TOUT(CVM*, CHLit&) override { return 0; }
  eRES veHLitRecherche_POUR_TOUT(CVM*, CHLitRecherche&) override { return 0; }
  eRES veHLitSuivant_POUR_TOUT(CVM*, CHLit&) override { return 0; }
  eRES veHRetourPosition_POUR_TOUT(CVM*, CInfoAnalyseAppel&) override { return 0; }
};

// A logged component call (+F +P) through the hook: the start record names
// the machine's context and thread and the current line of its frame, and
// carries the parameter values from the stack; the end record carries the
// returned value; during the call the machine's call kind is 3 and its call
// number the record's; both are put back afterwards.
TEST_F(vmDebogage, TheLogHookWritesAComponentCallWithTheMachinesValues) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  CLogAudit clHolder;
  ASSERT_EQ(1, clHolder.eActiveLog(clDossier.W(L"f.vlog").c_str(), 0x30000, nullptr));
  m_env.m_clContexte.vclGetEncrypteur().bSetPassword(L"cle du projet");
  Empile(1);
  CFinAppelResultat clFin;
  auto* pclHook = new CELLogExec(&clHolder);
  IExtensionLangage* piTete = pclHook->piAjouteExtensionLangage(&clFin);
  const int nAvant = m_vm->nGetNbNiveaux();
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  ASSERT_TRUE(m_vm->__bPushStr(L"ab"));
  ASSERT_TRUE(m_vm->__bPushStr(L"c"));
  int n = 2;
  CAppelComposante clAppel(7, 300, 1, 0x30001);
  clAppel.m_pnParametre = &n;
  m_vm->m_nTypeEvenementLog = 0;
  m_vm->m_nNumEvenementLog = 9;
  EXPECT_EQ(0, piTete->veAppelleFonction(m_vm.pcl(), clAppel));
  EXPECT_EQ(3, clFin.m_nGenre);
  EXPECT_EQ(clAppel.m_nNumeroAppel, clFin.m_nNumero);
  EXPECT_EQ(0, m_vm->m_nTypeEvenementLog);
  EXPECT_EQ(9u, m_vm->m_nNumEvenementLog);
  m_vm->DepileVersNiveau(nAvant);
  piTete->vLibere();
  const int nLigne = m_vm->pclGetCodeExec()->vnGetLigneCourante(true);
  clHolder.Termine();

  std::ifstream f(clDossier.A("f.vlog"), std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::size_t nPos = 20;
  std::vector<u8> r;
  std::vector<std::vector<u8>> tabAppels;
  while (formatlog::bLitTrame(tab, nPos, r)) {
    if (r[0] != formatlog::kAPPEL) continue;
    EXPECT_EQ(m_env.m_clContexte.vwGetLogID(), static_cast<u16>(r[2] | r[3] << 8));
    EXPECT_EQ(static_cast<u16>(m_env.m_clThread.nGetLogID()), static_cast<u16>(r[4] | r[5] << 8));
    std::vector<u8> tabCorps(r.begin() + 6, r.end());
    m_env.m_clContexte.vclGetEncrypteur().Uncrypt(tabCorps.data(), static_cast<unsigned long>(tabCorps.size()));
    tabAppels.push_back(tabCorps);
  }
  ASSERT_EQ(2u, tabAppels.size());
  const std::vector<u8>& d = tabAppels[0];
  ASSERT_GE(d.size(), 21u);
  EXPECT_EQ(formatlog::kAPPEL_FONCTION, d[0]);
  u32 nNumero = 0;
  std::memcpy(&nNumero, &d[1], 4);
  EXPECT_EQ(clAppel.m_nNumeroAppel, nNumero);
  EXPECT_EQ(7, d[13]);
  EXPECT_EQ(300, d[14] | d[15] << 8);
  EXPECT_EQ(1, d[16]);
  EXPECT_EQ(static_cast<u16>(nLigne), static_cast<u16>(d[17] | d[18] << 8));
  // The block: two values, "ab" then "c", wide strings of 4-byte units.
  const std::vector<u8> tabBloc = {2, 16, 0, 2, 0, 'a', 0, 0, 0, 'b', 0, 0, 0, 16, 0, 1, 0, 'c', 0, 0, 0};
  EXPECT_EQ(tabBloc.size(), static_cast<std::size_t>(d[19] | d[20] << 8));
  EXPECT_EQ(tabBloc, std::vector<u8>(d.begin() + 21, d.end()));
  const std::vector<u8>& e = tabAppels[1];
  ASSERT_GE(e.size(), 15u);
  EXPECT_EQ(formatlog::kRETOUR_FONCTION, e[0]);
  EXPECT_EQ(0, std::memcmp(&e[1], &nNumero, 4));
  // The returned value: u16 length 6, u16 type 8, 77.
  EXPECT_EQ(std::vector<u8>({6, 0, 8, 0, 77, 0, 0, 0}), std::vector<u8>(e.begin() + 13, e.end()));
}

// ---- Records written while another thread stops the log ----------------------------------

// The machine writes its records to the main machine's log while another
// thread makes and stops that log (each stop destroys the writer): every
// record reaches a running writer or none, never a destroyed one.
class vmLogArrete : public vmDebogage {
 protected:
  void SetUp() override {
    ASSERT_NE(gpclMainVM, nullptr);
    ASSERT_TRUE(m_dossier.bCree());
    m_pclAncien = m_vm->pGetContexteVM()->m_pclContexteGlobalClient;
    m_vm->pGetContexteVM()->m_pclContexteGlobalClient = gpclMainVM;
  }
  void TearDown() override {
    vmDebogage::TearDown();
    m_vm->pGetContexteVM()->m_pclContexteGlobalClient = m_pclAncien;
    gpclMainVM->clGetLogAudit().nSetEtatLog(0);
  }
  // Runs f until a thread has made and stopped the log nFois times.
  template <typename F>
  void PendantMarcheArret(int nFois, F&& f) {
    CLogAudit& cl = gpclMainVM->clGetLogAudit();
    const std::wstring sFichier = m_dossier.W(L"arret.vlog");
    std::atomic<bool> bFin{false};
    std::thread th([&] {
      for (int i = 0; i < nFois; ++i) {
        cl.eActiveLog(sFichier.c_str(), 0, nullptr);
        cl.nSetEtatLog(0);
      }
      bFin.store(true);
    });
    int nTours = 0;
    while (!bFin.load() || nTours == 0) {
      f();
      ++nTours;
    }
    th.join();
    EXPECT_EQ(cl.nGetEtatLog(), 0);
  }

  test::CDossierTemporaire m_dossier;
  CContexteGlobalClient* m_pclAncien = nullptr;
};

TEST_F(vmLogArrete, RecordsOfElementsAndTreatmentsReachNoDestroyedWriter) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  Empile(1);
  struct STCas {
    const char* pszCas;
    std::function<void()> fn;
  };
  CContexteCollectionProcedure clDecrite(&stDescription, m_vm.pcl());
  clDecrite.vDecritLog();
  const STCas tab[] = {
      {"the end of a described element", [&] { m_vm->LogElementTerm(&clDecrite); }},
      {"the description of an element",
       [&] {
         CContexteCollectionProcedure cl(&stDescription, m_vm.pcl());
         m_vm->LogElement(&cl, cl.vnGetLogDesc());
       }},
      {"the start and end of a logged treatment",
       [&] {
         CInfoAnalyseAppel clInfo(CInfoAnalyseAppel::kFLAG_LOG);
         m_vm->__AvantExecutionTraitement(&clInfo, nullptr);
         m_vm->__ApresExecutionTraitement(&clInfo);
       }},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszCas);
    PendantMarcheArret(300, c.fn);
  }
}

TEST_F(vmLogArrete, WithoutALogTheRecordsAreNotWrittenAndTheElementStaysUndescribed) {
  CElementExecution clElement;
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  CContexteCollectionProcedure cl(&stDescription, m_vm.pcl());
  ASSERT_EQ(gpclMainVM->clGetLogAudit().nGetEtatLog(), 0);
  m_vm->LogElement(&cl, cl.vnGetLogDesc());
  EXPECT_FALSE(cl.vbDecritLog());
  // With a log, once.
  ASSERT_EQ(gpclMainVM->clGetLogAudit().eActiveLog(m_dossier.W(L"un.vlog").c_str(), 0, nullptr), 1);
  m_vm->LogElement(&cl, cl.vnGetLogDesc());
  EXPECT_TRUE(cl.vbDecritLog());
}

}  // namespace
}  // namespace vj
