// The error assistance of the engine context: the answers of the windows,
// procedures and host delegate and what they do to the operation; the
// language's choice per file and kind; the windows asked of the main thread
// from another thread; the automatic rebuild of a damaged index.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IOnHErrorDelegate.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeProcedure.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned int kCTXASST_BLOCAGE = 71301;  // a lock error of the data layer (70100)
constexpr unsigned int kCTXASST_DOUBLON = 70907;  // a duplicates error (70010)
constexpr unsigned int kCTXASST_INDEX = 71502;    // a damaged index (70052)
constexpr unsigned int kCTXASST_RETRY = CContext::kREPONSE_REESSAI;

// The host's delegate: its answer, and what it was told.
class CCtxAssTDelegue final : public IOnHErrorDelegate {
 public:
  unsigned int vnOnHError(IQBContextExtended* piContexte, bool bDoublonRequete, int eGenre,
                          const wchar_t* pszTable) override {
    ++nAppels;
    piRecu = piContexte;
    bDoublon = bDoublonRequete;
    eGenreRecu = eGenre;
    sTable = pszTable != nullptr ? pszTable : L"";
    return nReponse;
  }
  unsigned int nReponse = 0;
  int nAppels = 0;
  IQBContextExtended* piRecu = nullptr;
  bool bDoublon = false;
  int eGenreRecu = 0;
  std::wstring sTable;
};

// The machine and the procedure it knows: the context of the base fixture
// keeps the procedures its assistance was given (the default parameters'
// too) until it ends, so they live in a base declared first.
struct MachineAssistance {
  CFakeVM m_clVM;
  test::CFakeProcedure m_clProc{L"MaProc"};
};

class AssistanceContexte : protected MachineAssistance, public test::ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    m_nOptionsAvant = CInformationDLL::ms_dwOptions;
    m_nProduitAvant = CInformationDLL::ms_nCodeProduitExecution;
    CInformationDLL::ms_dwOptions = 0;
    CInformationDLL::ms_nCodeProduitExecution = 0;
    m_clVM.m_bThreadPrincipal = true;
    m_clVM.m_hFenetre = reinterpret_cast<HWND__*>(&m_nFenetre);
    m_clVM.m_tabProcedures[L"MaProc"] = &m_clProc;
    ctx().SetVM(&m_clVM);
  }
  void TearDown() override {
    ctx().SetVM(nullptr);
    m_pclManager->SetOnHErrorDelegate(nullptr);
    ctx().pclGetTableManager()->__DeleteAllDataAccessParameters();
    CInformationDLL::ms_dwOptions = m_nOptionsAvant;
    CInformationDLL::ms_nCodeProduitExecution = m_nProduitAvant;
  }
  // An operation on Client whose body fails with nErreur the first
  // nEchecs times; its result, the attempts in *pnEssais. An error left
  // untested by the call before is taken as tested.
  bool bOperationEchouant(unsigned int nErreur, int nEchecs, int* pnEssais, u8 nStatut = CContext::kSTATUT_DEBUT) {
    ctx().__SetAllErrorTested();
    CContext::STAppel st;
    st.pszTable = L"Client";
    st.nStatut = nStatut;
    *pnEssais = 0;
    return ctx().bOperation(st, [&](CContext::STAppel&) {
      if (++*pnEssais <= nEchecs) xThrowError(3, 99, nErreur);
      return true;
    });
  }
  void Reponses(std::vector<CFakeVM::STReponse> tab) {
    m_clVM.m_tabReponses = std::move(tab);
    m_clVM.m_nReponse = 0;
  }
  void SurErreur(const wchar_t* pszProcedure, int nGenres = 0x20) {
    ctx().__SetAllErrorTested();
    ASSERT_TRUE(ctx().bHSurErreur(L"*", nGenres, &m_clVM, pszProcedure)) << nErreur();
  }
  const _stONERRORDEF* pstDefinition(const wchar_t* pszFichier, int eGenre) {
    void* p = nullptr;
    EXPECT_TRUE(ctx().__bGetHSurErreur(pszFichier, eGenre, &p));
    return static_cast<const _stONERRORDEF*>(p);
  }
  CTableAccess* pclClient() {
    return ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client")->vpclCastToTableAccess();
  }
  void AjouteClients(int nNombre) {
    CTableAccess* pcl = pclClient();
    const u32 oId = pcl->pclGetItemData(L"IDClient")->pclGetItem()->nGetOffset(0);
    for (i64 n = 1; n <= nNombre; ++n) {
      CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, pclEnr->nGetDataSize());
      std::memcpy((*pclEnr)[oId], &n, sizeof n);
      pcl->xHAjoute(0);
    }
  }
  void LimiteReindexation(i64 n) {
    void* p = nullptr;
    ASSERT_TRUE(ctx().bGetVariableAdresse(&p, 50));
    *static_cast<i64*>(p) = n;
    ctx().EcritVariable(50);
  }

  int m_nFenetre = 0;
  u32 m_nOptionsAvant = 0;
  int m_nProduitAvant = 0;
};

// The answers of a window of the engine and of a procedure of the
// application: run again, keep the error, hand a level to the machine, or
// the errors of an answer that is no known number, no number or nothing.
TEST_F(AssistanceContexte, TheAnswerOfAWindowOrProcedureDecidesTheOperation) {
  struct STCas {
    CFakeVM::STReponse stReponse;
    bool bResultat;
    int nEssais;
    int eNiveau;            // of the error after the call (1: none)
    unsigned int nLevee;    // the number the error was raised with (0: no error)
  };
  const STCas tabCas[] = {
      {CFakeVM::stNombre(kCTXASST_RETRY), true, 2, CXError::ERRORLEVEL_NONE, 0},
      {CFakeVM::stNombre(CContext::kREPONSE_GARDE), false, 1, CXError::ERRORLEVEL_2, kCTXASST_BLOCAGE},
      {CFakeVM::stNombre(CContext::kREPONSE_3), false, 1, CContext::kNIVEAU_ASSISTANCE_3, kCTXASST_BLOCAGE},
      {CFakeVM::stNombre(0x80000002), false, 1, CXError::ERRORLEVEL_3, 70302},
      {CFakeVM::stAucune(), false, 1, CXError::ERRORLEVEL_3, 70303},
      {CFakeVM::stTexte(), false, 1, CXError::ERRORLEVEL_3, 70301},
  };
  for (const wchar_t* pszProcedure : {static_cast<const wchar_t*>(nullptr), L"MaProc"}) {
    if (pszProcedure != nullptr) SurErreur(pszProcedure, 0x1);
    for (const STCas& k : tabCas) {
      m_clVM.m_tabFenetres.clear();
      m_clVM.m_tabExecutes.clear();
      Reponses({k.stReponse, CFakeVM::stNombre(CContext::kREPONSE_GARDE)});
      unsigned int nVu = 0;
      m_clVM.m_fnPendant = [&] { nVu = ctx().pclGetContextError()->nGetUserErrorCode(); };
      int nEssais = 0;
      const std::wstring sCas = std::wstring(pszProcedure != nullptr ? pszProcedure : L"window") + L" " +
                                std::to_wstring(k.stReponse.n);
      EXPECT_EQ(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais), k.bResultat) << sCas.c_str();
      EXPECT_EQ(nEssais, k.nEssais) << sCas.c_str();
      EXPECT_EQ(nNiveau(), k.eNiveau) << sCas.c_str();
      if (k.nLevee != 0) EXPECT_EQ(nErreurLevee(), k.nLevee) << sCas.c_str();
      if (k.nLevee >= 70301 && k.nLevee <= 70303) {
        const std::wstring sMessage = ctx().pclGetContextError()->pszGetUserMessage();
        EXPECT_NE(sMessage.find(pszProcedure != nullptr ? pszProcedure : L"Blocage"), std::wstring::npos)
            << sCas.c_str() << " " << std::string(sMessage.begin(), sMessage.end());
      }
      EXPECT_EQ(nVu, 70100u) << sCas.c_str();  // the window shows the lock error
      if (pszProcedure == nullptr) {
        ASSERT_EQ(m_clVM.m_tabFenetres.size(), 1u) << sCas.c_str();
        EXPECT_EQ(m_clVM.m_tabFenetres[0].sNom, L"Blocage");
        EXPECT_TRUE(m_clVM.m_tabFenetres[0].bMoteur);
        EXPECT_EQ(m_clVM.m_tabFenetres[0].nRessource, CContext::kRESSOURCE_VJL);
        EXPECT_EQ(m_clVM.m_tabFenetres[0].piContexte, &ctx());
        EXPECT_EQ(m_clVM.m_tabFenetres[0].hParent, m_clVM.m_hFenetre);
      } else {
        EXPECT_TRUE(m_clVM.m_tabFenetres.empty()) << sCas.c_str();
        ASSERT_EQ(m_clVM.m_tabExecutes.size(), 1u) << sCas.c_str();
        EXPECT_EQ(m_clVM.m_tabExecutes[0], &m_clProc);
      }
      EXPECT_EQ(m_clVM.m_piContexteQB, &ctx());
    }
  }
  // The nesting opened for the call is closed after it.
  EXPECT_EQ(ctx().nGetAssistance(), 0u);
  EXPECT_FALSE(ctx().bAssistanceEnCours());
}

// An answer is an integer of any of the types 2 to 15: a boolean is none;
// of the integers wider or narrower than 32 bits the low 32 bits count, a
// real is truncated.
TEST_F(AssistanceContexte, AnAnswerOfAnotherIntegerTypeCountsByItsLow32Bits) {
  struct STCas {
    CFakeVM::STReponse stReponse;
    int nEssais;
    int eNiveau;
    unsigned int nLevee;  // 0: the lock error kept
  };
  const STCas tabCas[] = {
      {CFakeVM::stType(1, 1), 1, CXError::ERRORLEVEL_3, 70301},
      {CFakeVM::stType(9, 0x180000000LL), 2, CXError::ERRORLEVEL_NONE, 0},
      {CFakeVM::stType(5, 0x80000003LL), 1, CContext::kNIVEAU_ASSISTANCE_3, kCTXASST_BLOCAGE},
      {CFakeVM::stType(4, 0x80000001LL), 1, CXError::ERRORLEVEL_2, kCTXASST_BLOCAGE},
      {CFakeVM::stType(7, 5), 1, CXError::ERRORLEVEL_3, 70302},
      {CFakeVM::stType(12, 7), 1, CXError::ERRORLEVEL_3, 70302},
  };
  SurErreur(L"MaProc", 0x1);
  for (const STCas& k : tabCas) {
    Reponses({k.stReponse, CFakeVM::stNombre(CContext::kREPONSE_GARDE)});
    int nEssais = 0;
    const std::string sCas = std::to_string(k.stReponse.nType) + " " + std::to_string(k.stReponse.n);
    EXPECT_EQ(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais), k.nEssais == 2) << sCas;
    EXPECT_EQ(nEssais, k.nEssais) << sCas;
    EXPECT_EQ(nNiveau(), k.eNiveau) << sCas;
    if (k.nLevee != 0) EXPECT_EQ(nErreurLevee(), k.nLevee) << sCas;
  }
}

// The engine's own window of each kind, on a desktop and on the mobile
// devices that have them; the modification conflict needs the engine's
// procedure, which its library among the resources would give.
TEST_F(AssistanceContexte, EachKindGetsTheEngineWindowOfItsVariant) {
  struct STCas {
    unsigned int nErreur;
    const wchar_t* pszBureau;  // null: none
    const wchar_t* pszMobile;  // null: none
  };
  const STCas tabCas[] = {
      {kCTXASST_BLOCAGE, L"Blocage", L"Blocage"},
      {kCTXASST_DOUBLON, L"Doublon", nullptr},
      {70901, L"Integrite", L"Integrite"},
      {70407, L"MotDePasse", L"MotDePasse"},
      {71506, L"Reindexation", L"Reindexation"},
      {72815, L"SaisieObligatoire", nullptr},
      {73201, L"Reconnexion", L"Reconnexion"},
      {72816, nullptr, nullptr},  // a native connection lost without definition
      {72302, nullptr, nullptr},  // no one can act on it
  };
  struct STVariante {
    u32 nOptions;
    const wchar_t* pszPrefixe;  // null: the desktop's windows
  };
  const STVariante tabVariantes[] = {{0, nullptr}, {0x200 | 0x2, L"SP_"}, {0x200 | 0x80, L"PDA_"}, {0x200, L""}};
  for (const STVariante& v : tabVariantes) {
    CInformationDLL::ms_dwOptions = v.nOptions;
    for (const STCas& k : tabCas) {
      m_clVM.m_tabFenetres.clear();
      Reponses({CFakeVM::stNombre(CContext::kREPONSE_GARDE)});
      int nEssais = 0;
      EXPECT_FALSE(bOperationEchouant(k.nErreur, 1, &nEssais)) << k.nErreur;
      const wchar_t* pszNom = v.pszPrefixe == nullptr ? k.pszBureau : k.pszMobile;
      if (pszNom == nullptr || (v.pszPrefixe != nullptr && *v.pszPrefixe == 0)) {
        EXPECT_TRUE(m_clVM.m_tabFenetres.empty()) << k.nErreur << " " << v.nOptions;
        continue;
      }
      ASSERT_EQ(m_clVM.m_tabFenetres.size(), 1u) << k.nErreur << " " << v.nOptions;
      EXPECT_EQ(m_clVM.m_tabFenetres[0].sNom, std::wstring(v.pszPrefixe != nullptr ? v.pszPrefixe : L"") + pszNom);
      EXPECT_TRUE(m_clVM.m_tabFenetres[0].bMoteur);
      EXPECT_EQ(m_clVM.m_tabFenetres[0].nRessource,
                v.nOptions != 0 ? CContext::kRESSOURCE_VJL_MOBILE : CContext::kRESSOURCE_VJL);
      EXPECT_EQ(nErreurLevee(), k.nErreur);
    }
  }
  // A duplicates error of a query or SQL text gets no window.
  CInformationDLL::ms_dwOptions = 0;
  m_clVM.m_tabFenetres.clear();
  int nRequete = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_DOUBLON, 1, &nRequete, CContext::kSTATUT_DEBUT | CContext::kSTATUT_REQUETE));
  EXPECT_TRUE(m_clVM.m_tabFenetres.empty());
  // A modification conflict: the engine's procedure is looked up among the
  // collection of its library; missing, 72320.
  CInformationDLL::ms_dwOptions = 0;
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(70408, 1, &nEssais));
  EXPECT_EQ(nErreurLevee(), 72320u);
  ASSERT_FALSE(m_clVM.m_tabRecherches.empty());
  EXPECT_STREQ(m_clVM.m_tabRecherches.back().pszNomElement, L"@@##@@CollectionProcedureGlobalModif@@##@@");
  // Found, it runs and answers.
  test::CFakeProcedure clModif{L"@@##@@gfCallBackModif@@##@@"};
  m_clVM.m_tabProcedures[L"@@##@@gfCallBackModif@@##@@"] = &clModif;
  Reponses({CFakeVM::stNombre(kCTXASST_RETRY)});
  EXPECT_TRUE(bOperationEchouant(70408, 1, &nEssais));
  EXPECT_EQ(nEssais, 2);
  EXPECT_EQ(clModif.m_nRef, 0);
}

// A window or procedure that runs database functions of its own leaves
// the error it shows, and its lock kind, as they were; an error inside it
// gets no assistance of its own.
TEST_F(AssistanceContexte, AnAssistanceThatRunsDatabaseFunctionsLeavesTheErrorItShows) {
  for (const wchar_t* pszProcedure : {static_cast<const wchar_t*>(nullptr), L"MaProc"}) {
    if (pszProcedure != nullptr) SurErreur(pszProcedure, 0x1);
    Reponses({CFakeVM::stNombre(CContext::kREPONSE_GARDE)});
    int nImbrique = 0;
    bool bImbrique = true;
    std::size_t nFenetres = 0;
    m_clVM.m_fnPendant = [&] {
      bImbrique = bOperationEchouant(kCTXASST_BLOCAGE, 1, &nImbrique);
      nFenetres = m_clVM.m_tabFenetres.size();
      // A function that succeeds (once that error is tested) clears the
      // error and its kinds.
      bool bBlocage = false;
      EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
      EXPECT_TRUE(bBlocage);
      int n = 0;
      EXPECT_TRUE(ctx().bHNbEssais(&n, L"Client", 1));
      EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_BLOCAGE), 0);
    };
    int nEssais = 0;
    EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
    EXPECT_FALSE(bImbrique);
    EXPECT_EQ(nFenetres, pszProcedure != nullptr ? 0u : 1u);  // none for the nested error
    EXPECT_EQ(nErreurLevee(), kCTXASST_BLOCAGE);
    EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_BLOCAGE), 1);
    m_clVM.m_fnPendant = nullptr;
    m_clVM.m_tabFenetres.clear();
  }
}

TEST_F(AssistanceContexte, AWindowThatDoesNotOpenOrAFailedProcedureMakeTheErrorFatal) {
  Reponses({CFakeVM::stEchec()});
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(nErreurLevee(), kCTXASST_BLOCAGE);
  SurErreur(L"MaProc", 0x1);
  Reponses({CFakeVM::stEchec()});
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(nErreurLevee(), kCTXASST_BLOCAGE);
}

// "*" with 0x20 names every kind but the index rebuilt by another program;
// an empty name is no assistance at all, no name the engine's again.
TEST_F(AssistanceContexte, TheLanguageChoosesTheAssistancePerFileAndKind) {
  SurErreur(L"");
  for (int eGenre : {1, 2, 4, 8, 16, 256, 512, 1024}) {
    const _stONERRORDEF* p = pstDefinition(L"Client", eGenre);
    ASSERT_NE(p, nullptr) << eGenre;
    EXPECT_EQ(p->eType, CContext::kSURERREUR_AUCUNE) << eGenre;
  }
  EXPECT_EQ(pstDefinition(L"Client", 128), nullptr);
  // Nothing is shown and the error is returned.
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(nErreurLevee(), kCTXASST_BLOCAGE);
  EXPECT_TRUE(m_clVM.m_tabFenetres.empty());
  // The kind 128 alone, then no name: the engine's windows again.
  SurErreur(L"MaProc", 0x80);
  EXPECT_EQ(pstDefinition(L"Client", 128)->eType, CContext::kSURERREUR_PROCEDURE);
  EXPECT_EQ(pstDefinition(L"Client", 128)->piAppel, &m_clProc);
  SurErreur(nullptr);
  EXPECT_EQ(pstDefinition(L"Client", 1), nullptr);
  EXPECT_EQ(pstDefinition(L"Client", 128)->eType, CContext::kSURERREUR_PROCEDURE);
  // The procedure's lookup: a record of 32 bytes, its name, scope 1.
  ASSERT_FALSE(m_clVM.m_tabRecherches.empty());
  EXPECT_EQ(m_clVM.m_tabRecherches.back().nTaille, 32u);
  EXPECT_STREQ(m_clVM.m_tabRecherches.back().pszNom, L"MaProc");
  EXPECT_EQ(m_clVM.m_tabRecherches.back().nPortee, 1);
  // A window of the application.
  m_clVM.m_tabTypes[L"FEN_Erreur"] = 2;
  SurErreur(L"FEN_Erreur", 0x4);
  EXPECT_EQ(pstDefinition(L"Client", 4)->eType, CContext::kSURERREUR_FENETRE);
  Reponses({CFakeVM::stNombre(kCTXASST_RETRY)});
  EXPECT_TRUE(bOperationEchouant(kCTXASST_DOUBLON, 1, &nEssais));
  ASSERT_EQ(m_clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(m_clVM.m_tabFenetres[0].sNom, L"FEN_Erreur");
  EXPECT_FALSE(m_clVM.m_tabFenetres[0].bMoteur);
  // The errors of the choice.
  EXPECT_FALSE(ctx().bHSurErreur(L"*", 0x800, &m_clVM, L""));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(ctx().bHSurErreur(L"*", 0x1, &m_clVM, L"Inconnue"));
  EXPECT_EQ(nErreurLevee(), 72320u);
  CInformationDLL::ms_dwOptions = 0x40;
  EXPECT_FALSE(ctx().bHSurErreur(L"*", 0x1, &m_clVM, L"FEN_Erreur"));
  EXPECT_EQ(nErreurLevee(), 72355u);
  // Without user interface the engine shows no window.
  SurErreur(nullptr);
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(m_clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(m_clProc.m_nRef, 1);  // held by the definition of kind 128 alone
}

TEST_F(AssistanceContexte, TheTransactionFileNeverGetsAssistance) {
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 3)) << nErreur();
  pclClient()->pclGetTableDesc()->m_bTransaction = true;
  CCtxAssTDelegue clDelegue;
  clDelegue.nReponse = kCTXASST_RETRY;
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_TRUE(m_clVM.m_tabFenetres.empty());
  m_pclManager->SetOnHErrorDelegate(&clDelegue);
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(clDelegue.nAppels, 0);
  pclClient()->pclGetTableDesc()->m_bTransaction = false;
  EXPECT_TRUE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(clDelegue.nAppels, 1);
}

// The host's delegate answers in place of every window; a duplicates error
// of a query is told so; 0 leaves the error, an unknown answer is fatal.
TEST_F(AssistanceContexte, TheHostDelegateAnswersInPlaceOfTheWindows) {
  CCtxAssTDelegue clDelegue;
  m_pclManager->SetOnHErrorDelegate(&clDelegue);
  struct STCas {
    unsigned int nReponse;
    bool bResultat;
    int eNiveau;
  };
  const STCas tabCas[] = {
      {kCTXASST_RETRY, true, CXError::ERRORLEVEL_NONE},
      {0, false, CXError::ERRORLEVEL_2},
      {CContext::kREPONSE_8, false, CContext::kNIVEAU_ASSISTANCE_8},
      {5, false, CXError::ERRORLEVEL_3},
  };
  for (const STCas& k : tabCas) {
    clDelegue.nReponse = k.nReponse;
    int nEssais = 0;
    EXPECT_EQ(bOperationEchouant(kCTXASST_DOUBLON, 1, &nEssais, CContext::kSTATUT_DEBUT | CContext::kSTATUT_REQUETE),
              k.bResultat)
        << k.nReponse;
    EXPECT_EQ(nNiveau(), k.eNiveau) << k.nReponse;
    EXPECT_EQ(clDelegue.piRecu, &ctx());
    EXPECT_TRUE(clDelegue.bDoublon);
    EXPECT_EQ(clDelegue.eGenreRecu, CContext::eASSISTE_DOUBLON);
    EXPECT_EQ(clDelegue.sTable, L"Client");
  }
  int nEssais = 0;
  clDelegue.nReponse = kCTXASST_RETRY;
  EXPECT_TRUE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_FALSE(clDelegue.bDoublon);
  EXPECT_EQ(clDelegue.eGenreRecu, CContext::eASSISTE_BLOCAGE);
  // An error no one can act on is not asked about.
  const int nAppels = clDelegue.nAppels;
  EXPECT_FALSE(bOperationEchouant(72302, 1, &nEssais));
  EXPECT_EQ(clDelegue.nAppels, nAppels);
  EXPECT_TRUE(m_clVM.m_tabFenetres.empty());
}

// Off the main thread the window opens on the main thread, the operation
// lock free meanwhile; its answer reaches the waiting operation.
TEST_F(AssistanceContexte, AWindowAskedFromAnotherThreadOpensOnTheMainThread) {
  m_clVM.m_bThreadPrincipal = false;
  Reponses({CFakeVM::stNombre(kCTXASST_RETRY)});
  bool bLibre = false;
  m_clVM.m_fnPendant = [&] {
    bLibre = ctx().mutexContexte().try_lock();
    if (bLibre) ctx().mutexContexte().unlock();
  };
  std::atomic<bool> bResultat{false};
  int nEssais = 0;
  std::thread th([&] { bResultat = bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais); });
  while (m_pclManager->nGetNbActionsEnAttente() == 0) std::this_thread::yield();
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(m_pclManager->bGetAction(&m_clVM, nullptr, &clErreur, nullptr));
  th.join();
  EXPECT_TRUE(bResultat.load());
  EXPECT_EQ(nEssais, 2);
  EXPECT_TRUE(bLibre);
  ASSERT_EQ(m_clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(m_clVM.m_tabFenetres[0].sNom, L"Blocage");
}

// A window the main thread does not take in time is given up: the error
// is fatal, and the main thread drops the request when it comes to it.
TEST_F(AssistanceContexte, AWindowNotTakenInTimeLeavesTheErrorFatal) {
  m_clVM.m_bThreadPrincipal = false;
  ctx().SetAttenteFenetre(1);
  bool bResultat = true;
  int nEssais = 0;
  std::thread th([&] { bResultat = bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais); });
  th.join();
  EXPECT_FALSE(bResultat);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(nErreurLevee(), kCTXASST_BLOCAGE);
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 1u);
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(m_pclManager->bGetAction(&m_clVM, nullptr, &clErreur, nullptr));
  EXPECT_TRUE(m_clVM.m_tabFenetres.empty());
}

// A procedure run off the main thread lets go of the operation lock.
TEST_F(AssistanceContexte, AProcedureRunOffTheMainThreadLetsGoOfTheLock) {
  SurErreur(L"MaProc", 0x1);
  m_clVM.m_bThreadPrincipal = false;
  Reponses({CFakeVM::stNombre(kCTXASST_RETRY)});
  bool bLibre = false;
  m_clVM.m_fnPendant = [&] {
    std::thread th([&] {
      bLibre = ctx().mutexContexte().try_lock();
      if (bLibre) ctx().mutexContexte().unlock();
    });
    th.join();
  };
  int nEssais = 0;
  EXPECT_TRUE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_TRUE(bLibre);
  // On the main thread it is kept.
  m_clVM.m_bThreadPrincipal = true;
  Reponses({CFakeVM::stNombre(kCTXASST_RETRY)});
  EXPECT_TRUE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_FALSE(bLibre);
}

// An index damaged on disk is rebuilt once and the read succeeds; with the
// automatic rebuild's limit at 0 nothing is rebuilt.
TEST_F(AssistanceContexte, ADamagedIndexIsRebuiltOnceAndTheReadSucceeds) {
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 3)) << nErreur();
  AjouteClients(3);
  const auto Endommage = [&] {
    ASSERT_TRUE(ctx().bHFerme(L"Client")) << nErreur();
    std::FILE* pf = std::fopen(m_clDossier.A("client.ndx").c_str(), "r+b");
    ASSERT_NE(pf, nullptr);
    // A byte of the index's parse header (behind the typed header).
    ASSERT_EQ(std::fseek(pf, 90 + 4 + 30, SEEK_SET), 0);
    const unsigned char b = 0x55;
    ASSERT_EQ(std::fwrite(&b, 1, 1, pf), 1u);
    std::fclose(pf);
  };
  const i64 nCle = 2;
  ASSERT_NO_FATAL_FAILURE(LimiteReindexation(0));
  ASSERT_NO_FATAL_FAILURE(Endommage());
  EXPECT_FALSE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nCle, sizeof nCle, 0));
  EXPECT_EQ(nErreur(), 70052u);
  EXPECT_TRUE(m_clVM.m_tabFenetresSimples.empty());
  ASSERT_NO_FATAL_FAILURE(LimiteReindexation(100000));
  EXPECT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nCle, sizeof nCle, 0)) << nErreur();
  bool bTrouve = false;
  EXPECT_TRUE(ctx().bHTrouve(&bTrouve, L"Client"));
  EXPECT_TRUE(bTrouve);
  EXPECT_EQ(pclClient()->llHNumEnr(), 2);
  // The rebuild's window opened and closed again.
  ASSERT_EQ(m_clVM.m_tabFenetresSimples.size(), 1u);
  EXPECT_EQ(m_clVM.m_tabFenetresSimples[0], L"##ReindexationAuto##");
  ASSERT_FALSE(m_clVM.m_tabAppelsDirects.empty());
  EXPECT_EQ(m_clVM.m_tabAppelsDirects.back(), (std::vector<int>{1, 2, 1, 1}));
  // The index is whole again: every key reads.
  for (i64 n = 1; n <= 3; ++n)
    EXPECT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &n, sizeof n, 0)) << n << " " << nErreur();
}

// Two index errors on one access in one call: the first is rebuilt and the
// operation runs again, the second is returned.
TEST_F(AssistanceContexte, ASecondIndexErrorInOneCallIsReturned) {
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 3)) << nErreur();
  AjouteClients(2);
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_INDEX, 2, &nEssais));
  EXPECT_EQ(nEssais, 2);
  EXPECT_EQ(nErreurLevee(), kCTXASST_INDEX);
  EXPECT_EQ(m_clVM.m_tabFenetresSimples.size(), 1u);
  // The next call may rebuild again.
  EXPECT_TRUE(bOperationEchouant(kCTXASST_INDEX, 1, &nEssais));
  EXPECT_EQ(m_clVM.m_tabFenetresSimples.size(), 2u);
  // A caller that forbids the repair gets the error.
  EXPECT_FALSE(bOperationEchouant(kCTXASST_INDEX, 1, &nEssais,
                                  CContext::kSTATUT_DEBUT | CContext::kSTATUT_SANS_REPARATION));
  EXPECT_EQ(m_clVM.m_tabFenetresSimples.size(), 2u);
}

// The assistance's nesting: the first level keeps its machine and window,
// the last one clears them; the context's machine is the assistance's
// while one is under way.
TEST_F(AssistanceContexte, TheAssistanceNestsAroundItsMachine) {
  ctx().SetVM(nullptr);
  EXPECT_EQ(ctx().piGetVM(), nullptr);
  CFakeVM clAutre;
  ctx().AssistanceInit(&m_clVM, &m_nFenetre);
  ctx().AssistanceInit(&clAutre, nullptr);
  EXPECT_EQ(ctx().nGetAssistance(), 2u);
  EXPECT_EQ(ctx().piGetVMAssistance(), &m_clVM);
  EXPECT_EQ(ctx().piGetVM(), &m_clVM);
  ctx().AssistanceTerm();
  EXPECT_EQ(ctx().nGetAssistance(), 1u);
  EXPECT_EQ(ctx().piGetVMAssistance(), &m_clVM);
  // A failed operation meanwhile opens its window as a child of the
  // assistance's window.
  Reponses({CFakeVM::stNombre(CContext::kREPONSE_GARDE)});
  int nEssais = 0;
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  ASSERT_EQ(m_clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(m_clVM.m_tabFenetres[0].hParent, reinterpret_cast<HWND__*>(&m_nFenetre));
  EXPECT_EQ(ctx().nGetAssistance(), 1u);
  ctx().AssistanceTerm();
  EXPECT_EQ(ctx().nGetAssistance(), 0u);
  EXPECT_EQ(ctx().piGetVMAssistance(), nullptr);
  EXPECT_EQ(ctx().piGetVM(), nullptr);
  ctx().AssistanceTerm();
  EXPECT_EQ(ctx().nGetAssistance(), 0u);
  // Without any machine no assistance runs: the error stands.
  EXPECT_FALSE(bOperationEchouant(kCTXASST_BLOCAGE, 1, &nEssais));
  EXPECT_EQ(m_clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
}

TEST_F(AssistanceContexte, PasswordsAndRetryCountsOfTheLanguage) {
  ASSERT_TRUE(ctx().bHPasse(L"Client", L"secret")) << nErreur();
  CDataAccessParameters* pcl = ctx().pclGetTableManager()->xpclGetDataAccessParameters(L"Client", nullptr, 0, 1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetPassword(), L"secret");
  int n = 7;
  EXPECT_TRUE(ctx().bHNbEssais(&n, L"Client", 3));
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(ctx().bHTableTimeOut(L"Client", 10));
  // A group of the analysis: each of its files.
  ASSERT_NO_FATAL_FAILURE(EcritAnalyse(L"g.vjd",
                                       "analyse G generation=1\n"
                                       "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                       "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                       "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
                                       "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n"
                                       "table Stock id=3 guid=G3 abr=ST physique=stock typebase=100\n"
                                       "rubrique Stock IDStock id=31 type=24 taille=8 cle=1\n"
                                       "groupe Ventes id=1 tables=1,2\n"));
  CContext* pclGroupe = pclNouveauContexte(L"g.vjd", 5);
  ASSERT_TRUE(pclGroupe->bHPasse(L"Ventes", L"ventes")) << pclGroupe->pclGetContextError()->nGetUserErrorCode();
  CTableManager* pclTM = pclGroupe->pclGetTableManager();
  for (const wchar_t* psz : {L"Client", L"Facture"}) {
    CDataAccessParameters* pclP = pclTM->xpclGetDataAccessParameters(psz, nullptr, 0, 1);
    ASSERT_NE(pclP, nullptr);
    EXPECT_STREQ(pclP->pszGetPassword(), L"ventes");
  }
  CDataAccessParameters* pclStock = pclTM->xpclGetDataAccessParameters(L"Stock", nullptr, 0, 1);
  EXPECT_TRUE(pclStock == nullptr || pclStock->pszGetPassword() == nullptr || *pclStock->pszGetPassword() == 0);
}

}  // namespace

}  // namespace vj
