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
VJ_EXPORT int nKLELitVariableKL(vj::_STVJExtern* pst, std::intptr_t, std::intptr_t, std::intptr_t);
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
  // What this machine cannot do yet answers the failure code with 2010.
  EXPECT_EQ(ex::nKLEExecute(&h.st, L"Trace(1)"), 5);
  EXPECT_EQ(h.stErreur.nErreur, static_cast<std::int32_t>(ERR_VM_KLE_INDISPONIBLE));
  ex::KLEReprise(&h.st);
  EXPECT_EQ(ex::nKLELitVariableKL(&h.st, 0, 0, 0), 10);
  EXPECT_EQ(h.stErreur.nErreur, static_cast<std::int32_t>(ERR_VM_KLE_INDISPONIBLE));
  ex::KLEReprise(&h.st);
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

TEST(EmbarquementRecords, TheInitialisationRecordKeepsItsOffsets) {
  EXPECT_EQ(sizeof(_STInitLE), 30u);
  EXPECT_EQ(offsetof(_STInitLE, bAfficheErreur), 8u);
  EXPECT_EQ(offsetof(_STInitLE, nOptions), 10u);
  EXPECT_EQ(offsetof(_STInitLE, pszRepertoireDLL), 14u);
  EXPECT_EQ(offsetof(_STInitLE, pszRepertoireDLLA), 22u);
}

}  // namespace
}  // namespace vj
