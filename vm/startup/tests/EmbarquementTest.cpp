// The embedding entries driven as a host drives them, on an application
// written by the fixture assembler: initialise, open the library file,
// initialise the project (its initialisation code runs), push values, run,
// end the project (its closing code's value comes back in the host's value
// record) and end the machine. Then the refusals: the project before any
// library, twice, the pushes of the types each form refuses, an error that
// blocks the checking entries until it is acknowledged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "include/STVJExtern.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineDemarree.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/errors/CXError.h"
#include "util/module/ModuleExports.h"
#include "util/platform/WinUtf8.h"
#include "vm/Source/CVM.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/context/CContexteExterne.h"
#include "vm/Source/VMstack.h"

namespace vj::exports {
VJ_EXPORT int nKLEInitEx(vj::_STVJExtern* pst, const vj::_STInitLE* pstInit);
VJ_EXPORT int nKLEInit(vj::_STVJExtern* pst, std::uint32_t nVersion, std::uint8_t bAfficheErreur);
VJ_EXPORT void KLETerm(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEInitProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLETermProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEOuvreVJL(vj::_STVJExtern* pst, const wchar_t* pszChemin);
VJ_EXPORT int nKLEOuvreVJLNumA(vj::_STVJExtern* pst, const char* pszChemin, int* pnIndice);
VJ_EXPORT int nKLEEmpile(vj::_STVJExtern* pst, const void* pValeur, int nType);
VJ_EXPORT int nKLEEmpileEx(vj::_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType);
VJ_EXPORT int nKLEExecuteProcedure(vj::_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecute(vj::_STVJExtern* pst, const wchar_t* pszTexte);
VJ_EXPORT int nKLELitVariableKL(vj::_STVJExtern* pst, int nComposante, int nVariable, int nFlags);
VJ_EXPORT int nKLEOuvreVJLEx(vj::_STVJExtern* pst, vj::STOuvreVJLLE* pstOuvre);
VJ_EXPORT int nKLEEvalue(vj::_STVJExtern* pst, const wchar_t* pszNom);
VJ_EXPORT int nKLEChampExisteA(vj::_STVJExtern* pst, const char* pszNom, int* pbExiste);
VJ_EXPORT int nKLEOperation(vj::_STVJExtern* pst, int nOperation, std::intptr_t a, std::intptr_t b);
VJ_EXPORT int nKLEGetVMData(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLEGetVM(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLEGetLibShop(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLESetCallback(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCallbackModule(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur);
VJ_EXPORT vj::CCallbackExterneElement* pKLESetCallbackElementA(vj::_STVJExtern* pst, vj::CCallbackExterneElement* pclParent,
                                                                const char* pszNom, vj::CCallbackAW::PFNA pfn,
                                                                void* pUtilisateur);
VJ_EXPORT int nKLESetPECallback(vj::_STVJExtern* pst, vj::STCallbackPilotage::PFN pfn, void* pUtilisateur);
VJ_EXPORT vj::CVM* pKLEGetContexteElement(vj::_STVJExtern* pst);
VJ_EXPORT vj::CVM* pKLEModifieContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM);
VJ_EXPORT vj::CVM* pKLERestaureContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM);
VJ_EXPORT int nKLEOPMT(vj::_STVJExtern* pst, int nOperation);
VJ_EXPORT int nKLEInitContexteThread(vj::_STVJExtern* pst);
VJ_EXPORT int nKLETermContexteThread(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEOperationThread(vj::_STVJExtern* pst, int nOperation);
VJ_EXPORT int nKLEAppelle(vj::_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam);
VJ_EXPORT int nKLEExecuteTraitement(vj::_STVJExtern* pst, const wchar_t* pszNom, int nGenre, std::uint32_t nOptions);
VJ_EXPORT void KLEReprise(vj::_STVJExtern* pst);
VJ_EXPORT void KLEFermeVJLNum(vj::_STVJExtern* pst, int nIndice);
}  // namespace vj::exports

namespace vj {
namespace {

namespace ex = exports;

// A main machine that keeps the errors it would show.
class CMainVMHote : public CMainVM {
 public:
  int nAfficheErreur(CVM*, const CXError* pclErreur, signed char, signed char, signed char, int,
                     const wchar_t*) override {
    m_tabErreurs.push_back(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0u);
    return 0;
  }
  std::vector<unsigned int> m_tabErreurs;
};

// A copy of a field of a packed record (the checks bind references, which a
// packed field cannot take).
template <class T>
T V(T x) {
  return x;
}

// One host: its structure, its error record and its two value records.
struct CHote {
  CHote() {
    st.nVersion = 16;
    st.ptabValeur = tabValeur;
    st.pstErreur = &stErreur;
    st.nCapacite = 2;
  }
  alignas(8) _STVJExtern st{};
  alignas(8) _STVJErreur stErreur{};
  alignas(8) STValeurExterne tabValeur[2]{};
};

// Initialisation without the topology collector.
int nInit(CHote& h, std::uint32_t nVersion = 16) {
  _STInitLE st{};
  st.nVersion = nVersion;
  st.nOptions = _STInitLE::kOPTION_SANS_COLLECTEUR;
  return ex::nKLEInitEx(&h.st, &st);
}

class Embarquement : public test::CMachineDemarree<CMainVMHote> {
 protected:
  // An application whose initialisation and closing code are given.
  std::wstring sEcrit(const std::string& sInit, const std::string& sFermeture) {
    const std::string sTexte = ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n" + sInit +
                               "\n.traitement Fermeture objet=0 code=0x30002\n" + sFermeture + "\n";
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) << stErreur.sMessage;
    test::STApplicationEcrite stApp;
    stApp.sBloc.assign(tabBloc.begin(), tabBloc.end());
    const std::string sOctets = test::sBibliothequeApplication(stApp);
    m_sChemin = m_clDossier.sChemin() + "/APP.VJL";
    std::FILE* pf = std::fopen(m_sChemin.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    return plateforme::swUTF8VersWide(m_sChemin.c_str());
  }

  std::string m_sChemin;
};

TEST_F(Embarquement, AHostRunsTheProjectFromItsLibraryToItsClosingValue) {
  const std::wstring sChemin = sEcrit(" PushInt 0\n Return", " PushInt 12\n Return");
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  ASSERT_NE(V(h.st.pContexte), nullptr);
  EXPECT_EQ(m_pclMain->m_nNbDemarrageLE, 1);
  ASSERT_NE(m_pclMain->m_pclLibShop, nullptr);
  EXPECT_EQ(h.stErreur.nErreur, 0);

  int nIndice = -1;
  ASSERT_EQ(ex::nKLEOuvreVJLNumA(&h.st, m_sChemin.c_str(), &nIndice), 0) << h.stErreur.nErreur;
  EXPECT_GE(nIndice, 0);
  EXPECT_EQ(m_pclMain->m_nPremierVJLLE, nIndice);

  ASSERT_EQ(ex::nKLEInitProjet(&h.st), 0) << h.stErreur.nErreur;
  EXPECT_TRUE(m_pclMain->m_bProjetLEDemarre);
  EXPECT_NE(m_pclMain->m_nModeLancement & CMainVM::kMODE_DESCRIPTION_VJL, 0u);
  // A second initialisation is refused and says why.
  EXPECT_EQ(ex::nKLEInitProjet(&h.st), 13);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  EXPECT_EQ(h.stErreur.nErreur, 0);

  // Values of every kind the plain push takes reach the project's machine.
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  ASSERT_NE(pclVM, nullptr);
  const int nAvant = pclVM->nGetNbNiveaux();
  const bool b = true;
  const std::int32_t n4 = -7;
  const std::int64_t n8 = 0x100000002LL;
  const double d = 2.5;
  EXPECT_EQ(ex::nKLEEmpile(&h.st, nullptr, 0), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, &b, 1), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, &n4, 2), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, &n8, 3), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, &d, 4), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, "abc", 5), 0);
  EXPECT_EQ(ex::nKLEEmpile(&h.st, L"abc", 8), 0);
  EXPECT_EQ(ex::nKLEEmpileEx(&h.st, L"abcdef", 2, 8), 0);
  EXPECT_EQ(pclVM->nGetNbNiveaux(), nAvant + 8);
  EXPECT_EQ(h.stErreur.nErreur, 0);
  pclVM->bDepileNiveau(8);

  // The closing code's value is the host's first value record.
  ASSERT_EQ(ex::nKLETermProjet(&h.st), 0) << h.stErreur.nErreur;
  EXPECT_FALSE(m_pclMain->m_bProjetLEDemarre);
  EXPECT_EQ(V(h.st.nNbValeur), 1u);
  EXPECT_EQ(V(h.tabValeur[0].nGenre), STValeurExterne::GENRE_ENTIER);
  EXPECT_EQ(V(h.tabValeur[0].nValeur), 12u);
  EXPECT_EQ(ex::nKLETermProjet(&h.st), 13);
  ex::KLEReprise(&h.st);

  // The host closes its library: the loader holds it no more.
  const int nAvantFerme = CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL();
  ex::KLEFermeVJLNum(&h.st, nIndice);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), nAvantFerme - 1);
  EXPECT_EQ(m_pclMain->m_nPremierVJLLE, -1);

  ex::KLETerm(&h.st);
  EXPECT_EQ(V(h.st.pContexte), nullptr);
  EXPECT_EQ(m_pclMain->m_nNbDemarrageLE, 0);
  EXPECT_EQ(m_pclMain->m_pclLibShop, nullptr);
}

TEST_F(Embarquement, TheProjectBeforeAnyLibraryIs15AndASecondHostOnlyCounts) {
  CHote h, h2;
  ASSERT_EQ(nInit(h), 0);
  EXPECT_EQ(ex::nKLEInitProjet(&h.st), 15);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ASSERT_NE(V(h.stErreur.pszMessage), nullptr);
  // A second host starts nothing again; its end only lowers the count.
  ASSERT_EQ(ex::nKLEInit(&h2.st, 15, 0), 0);
  EXPECT_EQ(m_pclMain->m_nNbDemarrageLE, 2);
  ex::KLETerm(&h2.st);
  EXPECT_EQ(m_pclMain->m_nNbDemarrageLE, 1);
  EXPECT_NE(m_pclMain->m_pclLibShop, nullptr);
  ex::KLETerm(&h.st);
  EXPECT_EQ(m_pclMain->m_nNbDemarrageLE, 0);
}

TEST_F(Embarquement, RefusalsAndTheErrorThatBlocksTheCheckingEntries) {
  CHote h;
  EXPECT_EQ(nInit(h, 14), 1);
  EXPECT_EQ(nInit(h, 17), 1);
  EXPECT_EQ(V(h.st.pContexte), nullptr);
  ASSERT_EQ(nInit(h), 0);
  // A library that cannot be opened.
  EXPECT_EQ(ex::nKLEOuvreVJL(&h.st, L"/nowhere/ABSENT.VJL"), 3);
  EXPECT_GT(h.stErreur.nErreur, 0);
  // While the error waits, the checking entries answer 11.
  const std::int32_t n = 1;
  EXPECT_EQ(ex::nKLEEmpile(&h.st, &n, 2), 11);
  EXPECT_EQ(ex::nKLEExecute(&h.st, L"x"), 11);
  ex::KLEReprise(&h.st);
  EXPECT_EQ(h.stErreur.nErreur, 0);
  EXPECT_EQ(V(h.stErreur.pszMessage), nullptr);

  struct {
    bool bEx;
    int nType;
  } const tabCas[] = {{false, 6}, {true, 7}, {false, 9}, {true, 42}};
  for (const auto& c : tabCas) {
    const int nRetour = c.bEx ? ex::nKLEEmpileEx(&h.st, &n, 4, c.nType) : ex::nKLEEmpile(&h.st, &n, c.nType);
    EXPECT_EQ(nRetour, 8) << c.nType;
    EXPECT_GT(h.stErreur.nErreur, 0) << c.nType;
    ex::KLEReprise(&h.st);
  }
  // Code given as text needs the dynamic compiler: without it, 5 with the
  // reason.
  EXPECT_EQ(ex::nKLEExecute(&h.st, L"Trace(1)"), 5);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  // A name that is no element runs as code: the same answer.
  EXPECT_EQ(ex::nKLEExecute(&h.st, L"Inconnu"), 5);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  // ... while its value is an execution error.
  EXPECT_EQ(ex::nKLEEvalue(&h.st, L"Inconnu"), 10);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  // A component variable that does not exist.
  EXPECT_EQ(ex::nKLELitVariableKL(&h.st, 97, 0, 0), 10);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  // An unknown operation is refused.
  EXPECT_EQ(ex::nKLEOperation(&h.st, 99, 0, 0), 1);
  ex::KLETerm(&h.st);
}

TEST_F(Embarquement, AFailedProcedureRunIs10AndBlocksUntilAcknowledged) {
  sEcrit(" PushInt 0\n Return", " Return");
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  ASSERT_EQ(ex::nKLEOuvreVJLNumA(&h.st, m_sChemin.c_str(), nullptr), 0);
  ASSERT_EQ(ex::nKLEInitProjet(&h.st), 0) << h.stErreur.nErreur;
  // More parameters than the host pushed: the run fails, the record says so.
  EXPECT_EQ(ex::nKLEExecuteProcedure(&h.st, L"Proc", 3, 0), 10);
  EXPECT_GT(h.stErreur.nErreur, 0);
  EXPECT_EQ(ex::nKLEExecuteProcedure(&h.st, L"Proc", 0, 0), 11);
  ex::KLEReprise(&h.st);
  // A name the project does not have is a failed run too.
  EXPECT_EQ(ex::nKLEExecuteProcedure(&h.st, L"Inconnue", 0, 0), 10);
  EXPECT_GT(h.stErreur.nErreur, 0);
  ex::KLEReprise(&h.st);
  ASSERT_EQ(ex::nKLETermProjet(&h.st), 0);
  ex::KLETerm(&h.st);
}

// ---- Callbacks, operations, faces and host threads.

struct STAppelHote {
  std::vector<std::wstring> tabNomW;
  std::vector<std::string> tabNomA;
  std::vector<std::uint32_t> tabNbValeur;
  CHote* pclHote = nullptr;
  bool bErreur = false;
};

void AppelW(const wchar_t* pszNom, void* p) {
  auto* pst = static_cast<STAppelHote*>(p);
  pst->tabNomW.emplace_back(pszNom);
  if (pst->pclHote != nullptr) {
    const std::uint32_t n = pst->pclHote->st.nNbValeur;
    pst->tabNbValeur.push_back(n);
  }
}
void AppelA(const char* pszNom, void* p) { static_cast<STAppelHote*>(p)->tabNomA.emplace_back(pszNom); }

TEST_F(Embarquement, LanguageCodeCallsTheHostBackByItsCallbackElements) {
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  STAppelHote stAppel;
  stAppel.pclHote = &h;
  ASSERT_EQ(ex::nKLESetCallback(&h.st, &AppelW, &stAppel), 0);
  CCallbackExterneElement* pclRacine = m_pclMain->pclGetCallbackRacine();
  ASSERT_NE(pclRacine, nullptr);
  auto* pcl = static_cast<CContexteExterne*>(h.st.pContexte);
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  m_pclMain->KLECallbackExterne(pclVM, nullptr, nullptr, pcl, L"Rappel");
  ASSERT_EQ(stAppel.tabNomW.size(), 1u);
  EXPECT_EQ(stAppel.tabNomW[0], L"Rappel");
  // The machine and code object are the caller's during the call only.
  EXPECT_EQ(pcl->pclGetVM(), nullptr);

  // A named child in the 8-bit form receives Windows-1252 text.
  CCallbackExterneElement* pclFils = ex::pKLESetCallbackElementA(&h.st, nullptr, "Fils", &AppelA, &stAppel);
  ASSERT_NE(pclFils, nullptr);
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"FILS"), pclFils);
  m_pclMain->KLECallbackExterne(pclVM, nullptr, pclFils, pcl, L"\u00C9t\u00E9 \u20AC");
  ASSERT_EQ(stAppel.tabNomA.size(), 1u);
  EXPECT_EQ(stAppel.tabNomA[0], "\xC9t\xE9 \x80");

  // A menu option: its text and number are the host's two values during
  // the call, cleared after it.
  m_pclMain->KLECallbackMenu(pclVM, nullptr, nullptr, pcl, L"Menu", L"Ouvrir", 3);
  ASSERT_EQ(stAppel.tabNomW.size(), 2u);
  EXPECT_EQ(stAppel.tabNomW[1], L"Menu");
  EXPECT_EQ(stAppel.tabNbValeur[1], 2u);
  EXPECT_EQ(V(h.st.nNbValeur), 0u);

  // Replacing the root releases the old one.
  ASSERT_EQ(ex::nKLESetCallback(&h.st, &AppelW, nullptr), 0);
  EXPECT_NE(m_pclMain->pclGetCallbackRacine(), pclRacine);
  ex::KLETerm(&h.st);
  EXPECT_EQ(m_pclMain->pclGetCallbackRacine(), nullptr);
}

TEST_F(Embarquement, TheMachineHandsHostActionsToItsAdaptedCallbackElseToTheRoot) {
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  STAppelHote stAppel;
  stAppel.pclHote = &h;
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  ASSERT_NE(pclVM, nullptr);
  // No callback at all: the action is consumed, nothing is called.
  pclVM->__KLEStockeAction(L"Action");
  pclVM->__KLECallbackExterne();
  pclVM->CallBackLE(L"Touche");
  EXPECT_TRUE(stAppel.tabNomW.empty());

  // The root's callback (of this host's context) receives a key, with the
  // calling object of the pending call information, which is cleared.
  ASSERT_EQ(ex::nKLESetCallbackModule(&h.st, &AppelW, &stAppel), 0);
  pclVM->clGetInfoProchainAppel().SetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT, 0x1234);
  pclVM->CallBackLE(L"Touche");
  ASSERT_EQ(stAppel.tabNomW.size(), 1u);
  EXPECT_EQ(stAppel.tabNomW[0], L"Touche");
  EXPECT_EQ(pclVM->clGetInfoProchainAppel().nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT), 0u);
  // A pending action goes once after a run.
  pclVM->__KLEStockeAction(L"ESC");
  pclVM->__KLECallbackExterne();
  pclVM->__KLECallbackExterne();
  ASSERT_EQ(stAppel.tabNomW.size(), 2u);
  EXPECT_EQ(stAppel.tabNomW[1], L"ESC");

  // A named element adapted to the machine takes over; the registry no
  // longer finds it; an unknown name changes nothing.
  CCallbackExterneElement* pclFils = ex::pKLESetCallbackElementA(&h.st, nullptr, "Fils", &AppelA, &stAppel);
  ASSERT_NE(pclFils, nullptr);
  CVM::AdapteCallbackExterne(pclVM, L"fils");
  EXPECT_EQ(pclVM->pclGetCallbackAdapte(), pclFils);
  EXPECT_EQ(m_pclMain->pclGetCallbackRacine()->__pclGetCallbackElement(L"FILS"), nullptr);
  CVM::AdapteCallbackExterne(pclVM, L"Inconnu");
  EXPECT_EQ(pclVM->pclGetCallbackAdapte(), pclFils);
  pclVM->CallBackLE(L"F2");
  ASSERT_EQ(stAppel.tabNomA.size(), 1u);
  EXPECT_EQ(stAppel.tabNomA[0], "F2");
  // A menu option goes the same way, its text and number as the two values.
  pclVM->CallBackLEMenu(L"Menu", L"Ouvrir", 3);
  ASSERT_EQ(stAppel.tabNomA.size(), 2u);
  EXPECT_EQ(stAppel.tabNomA[1], "Menu");
  EXPECT_EQ(stAppel.tabNomW.size(), 2u);
  ex::KLETerm(&h.st);
}

struct STPilote {
  STCallbackPilotage st{};
  std::wstring sNom;
  int nAppels = 0;
};

void Pilote(STCallbackPilotage* pst) {
  auto* p = static_cast<STPilote*>(pst->pUtilisateur);
  ++p->nAppels;
  p->st = *pst;
  p->sNom = static_cast<const wchar_t*>(pst->pszNom);
  pst->nParametre = 9;
}

TEST_F(Embarquement, ThePilotCallbackGetsItsRecordAndItsParameterIsTheAnswer) {
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  STPilote stPilote;
  ASSERT_EQ(ex::nKLESetPECallback(&h.st, &Pilote, &stPilote), 0);
  EXPECT_EQ(CMainVM::ms_pclContextePilotage, V(h.st.pContexte));
  test::CFakeObjetAPCode clFenetre(L"FEN_Principale", nullptr);
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  EXPECT_EQ(m_pclMain->dwCallbackPilotage(pclVM, &clFenetre, 1, 5), 9u);
  ASSERT_EQ(stPilote.nAppels, 1);
  EXPECT_EQ(stPilote.st.nTaille, STCallbackPilotage::kTAILLE);
  EXPECT_EQ(stPilote.st.nEvenement, 1);
  EXPECT_EQ(stPilote.st.nParametre, 5u);
  EXPECT_EQ(stPilote.st.pclVM, pclVM);
  EXPECT_EQ(stPilote.st.piObjet, &clFenetre);
  EXPECT_EQ(stPilote.sNom, L"FEN_Principale");
  EXPECT_EQ(stPilote.st.anReserve[0] | stPilote.st.anReserve[3], 0u);
  // Without a code object: 0, no call.
  EXPECT_EQ(m_pclMain->dwCallbackPilotage(pclVM, nullptr, 1, 5), 0u);
  EXPECT_EQ(stPilote.nAppels, 1);
  // A null function clears both.
  ASSERT_EQ(ex::nKLESetPECallback(&h.st, nullptr, nullptr), 0);
  EXPECT_FALSE(CMainVM::ms_clCallbackPilotage.bInstalle());
  EXPECT_EQ(CMainVM::ms_pclContextePilotage, nullptr);
  ex::KLETerm(&h.st);
}

TEST_F(Embarquement, OperationsGiveTheOtherFormOfAValueAndOfTheErrorMessage) {
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  auto* pcl = static_cast<CContexteExterne*>(h.st.pContexte);
  // A wide text as the main return value.
  CSLevel clTexte;
  {
    CXYString<wchar_t> cl;
    cl.nAffecteConversion(L"abc", -1);
    clTexte.SetTypeSimple(16, true);
    clTexte.SetPointeur(cl.pszGetBuffer());
    strblock::Partage(cl.pszGetBuffer());
  }
  pcl->InitValeurRetour();
  ASSERT_TRUE(pcl->clGetValeurRetour().bSet(clTexte));
  pcl->CompleteValeurRetour();
  EXPECT_EQ(V(h.tabValeur[0].pszAnsi), nullptr);
  EXPECT_EQ(ex::nKLEOperation(&h.st, 5, 5, 0), 0);
  ASSERT_NE(V(h.tabValeur[0].pszAnsi), nullptr);
  EXPECT_STREQ(V(h.tabValeur[0].pszAnsi), "abc");
  // Value number 1 does not exist; neither does a form 3.
  EXPECT_EQ(ex::nKLEOperation(&h.st, 7, 8, 1), 10);
  ex::KLEReprise(&h.st);
  EXPECT_EQ(ex::nKLEOperation(&h.st, 5, 3, 0), 10);
  ex::KLEReprise(&h.st);
  // The error record's wide message made from its 8-bit one.
  h.stErreur.pszMessageA = "d\xE9j\xE0";
  EXPECT_EQ(ex::nKLEOperation(&h.st, 6, 8, 0), 0);
  ASSERT_NE(V(h.stErreur.pszMessage), nullptr);
  EXPECT_STREQ(V(h.stErreur.pszMessage), L"d\u00E9j\u00E0");
  clTexte.Purge(m_pclMain->pclGetVMProjet());
  ex::KLETerm(&h.st);
}

TEST_F(Embarquement, FacesElementContextsAndHostThreads) {
  CHote h, h2;
  ASSERT_EQ(nInit(h), 0);
  void* p = nullptr;
  EXPECT_EQ(ex::nKLEGetVM(&h.st, &p), 0);
  EXPECT_EQ(p, static_cast<IVM*>(m_pclMain->pclGetVMProjet()));
  EXPECT_EQ(ex::nKLEGetLibShop(&h.st, &p), 0);
  EXPECT_EQ(p, m_pclMain->m_pclLibShop);
  EXPECT_EQ(ex::nKLEGetVMData(&h.st, &p), 0);
  EXPECT_NE(p, nullptr);
  int bExiste = 7;
  EXPECT_EQ(ex::nKLEChampExisteA(&h.st, "SAI_Absente", &bExiste), 0);
  EXPECT_EQ(bExiste, 0);

  // The context's machine: the project's until the host names another.
  CVM* pclProjet = m_pclMain->pclGetVMProjet();
  EXPECT_EQ(ex::pKLEGetContexteElement(&h.st), pclProjet);
  CVM* pclAutre = CVM::s_pclCreeVM_Thread(pclProjet, m_pclMain->pclGetThreadPrincipal());
  ASSERT_NE(pclAutre, nullptr);
  EXPECT_EQ(ex::pKLEModifieContexteElement(&h.st, pclAutre), nullptr);
  EXPECT_EQ(ex::pKLEGetContexteElement(&h.st), pclAutre);
  EXPECT_EQ(ex::pKLERestaureContexteElement(&h.st, nullptr), pclAutre);
  EXPECT_EQ(ex::pKLEGetContexteElement(&h.st), pclProjet);
  pclAutre->Release();

  // A host thread's context has a machine of its own.
  EXPECT_EQ(ex::nKLEOPMT(&h2.st, 2), 19);
  ASSERT_EQ(ex::nKLEOPMT(&h2.st, 1), 0);
  ASSERT_NE(V(h2.st.pContexte), nullptr);
  auto* pcl2 = static_cast<CContexteExterne*>(h2.st.pContexte);
  EXPECT_NE(pcl2->nGetValeur() & CMainVM::kCTX_LE_DIRECT, 0);
  CVM* pclThread = ex::pKLEGetContexteElement(&h2.st);
  ASSERT_NE(pclThread, nullptr);
  EXPECT_NE(pclThread, pclProjet);
  EXPECT_EQ(ex::nKLEOPMT(&h2.st, -1), 0);
  EXPECT_EQ(V(h2.st.pContexte), nullptr);

  // The named forms: set up, an even operation refused, ended.
  ASSERT_EQ(ex::nKLEInitContexteThread(&h2.st), 0);
  ASSERT_NE(V(h2.st.pContexte), nullptr);
  EXPECT_NE(ex::pKLEGetContexteElement(&h2.st), pclProjet);
  EXPECT_EQ(ex::nKLEOperationThread(&h2.st, 4), 19);
  EXPECT_EQ(ex::nKLETermContexteThread(&h2.st), 0);
  EXPECT_EQ(V(h2.st.pContexte), nullptr);
  EXPECT_EQ(ex::nKLETermContexteThread(&h2.st), 19);
  ex::KLETerm(&h.st);
}

TEST_F(Embarquement, TheExtendedOpenRefusesOptionTwoAndLeavesTheFileLoaded) {
  sEcrit(" PushInt 0\n Return", " Return");
  CHote h;
  ASSERT_EQ(nInit(h), 0);
  const std::wstring sChemin = plateforme::swUTF8VersWide(m_sChemin.c_str());
  const int nAvant = CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL();
  STOuvreVJLLE st{};
  st.pszChemin = sChemin.c_str();
  st.nOptions = 2;
  EXPECT_EQ(ex::nKLEOuvreVJLEx(&h.st, &st), 3);
  EXPECT_GT(h.stErreur.nErreur, 0);
  EXPECT_EQ(st.nIndice, -1);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), nAvant + 1);
  ex::KLEReprise(&h.st);
  // The plain initialisation opens it and gives its index.
  st.nOptions = 0;
  ASSERT_EQ(ex::nKLEOuvreVJLEx(&h.st, &st), 0) << h.stErreur.nErreur;
  EXPECT_GE(st.nIndice, 0);
  EXPECT_EQ(m_pclMain->m_nPremierVJLLE, st.nIndice);
  ex::KLETerm(&h.st);
}

TEST(EmbarquementRecords, TheOpenAndPilotRecordsKeepTheirOffsets) {
  EXPECT_EQ(sizeof(STOuvreVJLLE), 40u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, pszChemin), 4u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, pszCheminA), 12u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, hModule), 20u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, nRessource), 28u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, nOptions), 32u);
  EXPECT_EQ(offsetof(STOuvreVJLLE, nIndice), 36u);
  EXPECT_EQ(sizeof(STCallbackPilotage), 60u);
  EXPECT_EQ(offsetof(STCallbackPilotage, nEvenement), 4u);
  EXPECT_EQ(offsetof(STCallbackPilotage, pszNom), 8u);
  EXPECT_EQ(offsetof(STCallbackPilotage, pUtilisateur), 32u);
  EXPECT_EQ(offsetof(STCallbackPilotage, nParametre), 40u);
}

TEST(EmbarquementRecords, TheInitialisationRecordKeepsItsOffsets) {
  EXPECT_EQ(sizeof(_STInitLE), 30u);
  EXPECT_EQ(offsetof(_STInitLE, bAfficheErreur), 8u);
  EXPECT_EQ(offsetof(_STInitLE, nOptions), 10u);
  EXPECT_EQ(offsetof(_STInitLE, pszRepertoireDLL), 14u);
  EXPECT_EQ(offsetof(_STInitLE, pszRepertoireDLLA), 22u);
}

}  // namespace
}  // namespace vj
