// The server tables of a context opened and closed by lists over a scripted
// server: the bytes of the requests, the replies read, the file a server
// failed to open, the refusal of a whole list, a close reported failed, the
// tables of a server without lists, the close by physical name and the
// close of the tables of a database that goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "db/clientserver/CListesFichiersCS.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

constexpr const char* kCTXLT_ANALYSE =
    "analyse S generation=6\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Distante id=3 abr=DI typebase=103 connexion=7 physique=distante\n"
    "rubrique Distante Code id=31 type=2 taille=10\n"
    "table Lointaine id=4 abr=LO typebase=103 connexion=7 physique=lointaine\n"
    "rubrique Lointaine Code id=41 type=2 taille=10\n";

void CtxLT_Ajoute32(std::vector<u8>* p, u32 n) {
  for (int i = 0; i < 4; ++i) p->push_back(static_cast<u8>(n >> (8 * i)));
}

// The access's id, flag 0, then its open result: its server access id,
// and no table binding.
std::vector<u8> CtxLT_tabOuvert(u32 nId, u32 nHandle) {
  std::vector<u8> tab;
  CtxLT_Ajoute32(&tab, nId);
  tab.push_back(0);
  CtxLT_Ajoute32(&tab, nHandle);
  tab.push_back(0);
  return tab;
}

// A failure: the id, flag 1, then the error in its serialised form (id 0:
// the error alone).
std::vector<u8> CtxLT_tabEchec(u32 nId, u32 nUtilisateur, u32 nSysteme) {
  std::vector<u8> tab;
  if (nId != 0) {
    CtxLT_Ajoute32(&tab, nId);
    tab.push_back(1);
  }
  _CXErrorModule7 cl;
  if (nUtilisateur != 0) {
    // Every message takes at most the file's name.
    cl.SetUserError(&gstMyModuleInfo7, nUtilisateur, L"Lointaine");
    cl.SetUserErrorCode(nUtilisateur);
  }
  if (nSysteme != 0) cl.SetSystemError(nSysteme, nullptr);
  CVJBufferMark clTampon;
  cl.Serialise(clTampon);
  tab.insert(tab.end(), clTampon.pGetBuffer(), clTampon.pGetBuffer() + clTampon.dwGetSize());
  return tab;
}

class ListesServeur : public test::ContextesQB {
 protected:
  ListesServeur() {
    m_bAutoCreation = false;
    m_bServeurScripte = true;
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXLT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclConnexion = m_pclTM->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(m_pclConnexion, nullptr);
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(m_pclConnexion->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    m_pclA = pclAcces(L"Distante");
    m_pclB = pclAcces(L"Lointaine");
  }
  CDataAccessQBClient* pclAcces(const wchar_t* pszNom) {
    return dynamic_cast<CDataAccessQBClient*>(
        m_pclTM->xpclGetUserDataAccess(pszNom, 0, nullptr, 0, CTableManager::kFLAG_SANS_SERVEUR, 0));
  }
  void HOuvre(const wchar_t* pszNom, int eMode, const wchar_t* pszPassword = nullptr) {
    const wchar_t* psz = pszPassword;
    m_pclContexte->xHOuvreFichiers(pszNom, &psz, eMode);
  }
  // Both tables open on the server with handles 7 and 9.
  void OuvreLesDeux() {
    m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
    STReponseScriptee st;
    st.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 7), CtxLT_tabOuvert(m_pclB->dwGetIdFromObject(), 9)};
    m_pclCanal->AjouteReponse(st);
    HOuvre(L"*", 3);
    m_pclCanal->m_tabRequetes.clear();
  }

  CNAQBConnection* m_pclConnexion = nullptr;  // the table manager's
  CCanalServeurScripte* m_pclCanal = nullptr;
  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  CDataAccessQBClient* m_pclA = nullptr;
  CDataAccessQBClient* m_pclB = nullptr;
};

}  // namespace

TEST(ModesListesServeur, EachStreamModeHasItsWord) {
  EXPECT_EQ(CContext::dwModeListeCS(2), 0xC0000000u);
  EXPECT_EQ(CContext::dwModeListeCS(1), 0x40000000u);
  EXPECT_EQ(CContext::dwModeListeCS(0), 0x80000000u);
  EXPECT_EQ(CContext::dwModeListeCS(-1), 0u);
  EXPECT_EQ(CContext::dwModeListeCS(3), 0u);
}

TEST_F(ListesServeur, EveryTableOpensInOneRequestWhoseBytesAreTheList) {
  OuvreLesDeux();
  EXPECT_EQ(m_pclA->dwGetServerHandle(), 7u);
  EXPECT_EQ(m_pclB->dwGetServerHandle(), 9u);
  EXPECT_FALSE(m_pclA->vbNeedOpen(2, false));
  // The request, sent again: context 5, read-write, options 0, open only,
  // no password, then one part per access.
  STReponseScriptee st;
  st.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 7), CtxLT_tabOuvert(m_pclB->dwGetIdFromObject(), 9)};
  m_pclCanal->AjouteReponse(st);
  HOuvre(L"*", 1);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CListesFichiersCS::kREQUETE_OUVRE_LISTE);
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  std::vector<u8> tabAttendu;
  CtxLT_Ajoute32(&tabAttendu, 5);
  CtxLT_Ajoute32(&tabAttendu, 0x80000000u);
  CtxLT_Ajoute32(&tabAttendu, 0);
  tabAttendu.push_back(1);
  tabAttendu.push_back(0);
  CtxLT_Ajoute32(&tabAttendu, 2);
  // Each access open on the server already: its id, its server access id,
  // its name, its allocation flag, no description.
  for (const auto& [pcl, psz, nServeur] :
       {std::tuple{m_pclA, "Distante", 7u}, std::tuple{m_pclB, "Lointaine", 9u}}) {
    std::vector<u8> tabPartie;
    CtxLT_Ajoute32(&tabPartie, pcl->dwGetIdFromObject());
    CtxLT_Ajoute32(&tabPartie, nServeur);
    for (const char* p = psz; *p != 0; ++p) tabPartie.push_back(static_cast<u8>(*p));
    tabPartie.push_back(0);
    tabPartie.push_back(1);
    CtxLT_Ajoute32(&tabAttendu, static_cast<u32>(tabPartie.size()));
    tabAttendu.insert(tabAttendu.end(), tabPartie.begin(), tabPartie.end());
  }
  EXPECT_EQ(tab, tabAttendu);
}

TEST_F(ListesServeur, TheFirstFileTheServerFailedEndsTheCallBehindMessage3496) {
  m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
  const u32 nIdB = m_pclB->dwGetIdFromObject();
  STReponseScriptee st;
  st.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 7), CtxLT_tabEchec(nIdB, 70021, 2)};
  m_pclCanal->AjouteReponse(st);
  const test::STErreurDe stE = test::stErreurDe([&] { HOuvre(L"*", 3); });
  ASSERT_TRUE(stE.bLevee);
  EXPECT_EQ(stE.nCode, 70021u);
  EXPECT_EQ(stE.nSysteme, 2u);
  EXPECT_TRUE(stE.bAMessage(3496));
  EXPECT_NE(stE.sMessage.find(L"Ventes"), std::wstring::npos) << stE.sMessage;
  // The file it opened stays open; the access it failed is released.
  EXPECT_EQ(m_pclA->dwGetServerHandle(), 7u);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Lointaine"), nullptr);
  // The failing name is given back to the caller who asks.
  m_pclB = pclAcces(L"Lointaine");
  STReponseScriptee st2;
  st2.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 7), CtxLT_tabEchec(m_pclB->dwGetIdFromObject(), 70021, 0)};
  m_pclCanal->AjouteReponse(st2);
  CContext::CListeFichiers clListe;
  m_pclContexte->__xListeFichiers(nullptr, false, &clListe);
  std::wstring sNom;
  EXPECT_TRUE(test::stErreurDe([&] {
                m_pclContexte->__xHCreationSiInexistantHouvreCSList(true, clListe.m_p, clListe.m_n, 0, nullptr, 2,
                                                                    &sNom);
              }).bLevee);
  EXPECT_EQ(sNom, L"Lointaine");
}

TEST_F(ListesServeur, OneTableOpensByAListOfOneAndAFailureReleasesIt) {
  m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
  STReponseScriptee st;
  st.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 11)};
  m_pclCanal->AjouteReponse(st);
  HOuvre(L"Distante", 2);
  EXPECT_EQ(m_pclA->dwGetServerHandle(), 11u);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), m_pclA);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  // Mode -1 has the word 0.
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  ASSERT_GE(tab.size(), 8u);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 4, tab.begin() + 8), (std::vector<u8>{0, 0, 0, 0}));
  STReponseScriptee stE;
  stE.tabParties = {CtxLT_tabEchec(m_pclB->dwGetIdFromObject(), 70021, 0)};
  m_pclCanal->AjouteReponse(stE);
  const test::STErreurDe stErr = test::stErreurDe([&] { HOuvre(L"Lointaine", 3); });
  EXPECT_EQ(stErr.nCode, 70021u);
  EXPECT_TRUE(stErr.bAMessage(3496));
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Lointaine"), nullptr);
}

TEST_F(ListesServeur, AWholeListRefusedRaisesTheServersError) {
  m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70701u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clServeur));
  const test::STErreurDe stE = test::stErreurDe([&] { HOuvre(L"*", 3); });
  EXPECT_EQ(stE.nCode, 70701u);
  EXPECT_FALSE(stE.bAMessage(3496));
  // A damaged reply is no success either.
  m_pclA = pclAcces(L"Distante");
  STReponseScriptee stCourte;
  stCourte.tabParties = {std::vector<u8>{1, 2}};
  m_pclCanal->AjouteReponse(stCourte);
  EXPECT_TRUE(test::stErreurDe([&] { HOuvre(L"Distante", 3); }).bLevee);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Distante"), nullptr);
}

TEST_F(ListesServeur, TheCloseListHoldsThePairsAndAFailedFileIsReportedAfterAllClose) {
  OuvreLesDeux();
  std::vector<u8> tabReponse;
  CtxLT_Ajoute32(&tabReponse, m_pclA->dwGetIdFromObject());
  tabReponse.push_back(0);
  CtxLT_Ajoute32(&tabReponse, m_pclB->dwGetIdFromObject());
  tabReponse.push_back(1);
  const std::vector<u8> tabErreur = CtxLT_tabEchec(0, 0, 28);
  tabReponse.insert(tabReponse.end(), tabErreur.begin(), tabErreur.end());
  CtxLT_Ajoute32(&tabReponse, 0);
  STReponseScriptee st;
  st.tabParties = {tabReponse};
  m_pclCanal->AjouteReponse(st);
  const test::STErreurDe stE = test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"*"); });
  ASSERT_TRUE(stE.bLevee);
  EXPECT_EQ(stE.nSysteme, 28u);
  EXPECT_EQ(stE.eNiveau, CXError::ERRORLEVEL_2);
  EXPECT_FALSE(m_pclA->bOuvertServeur());
  EXPECT_FALSE(m_pclB->bOuvertServeur());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CListesFichiersCS::kREQUETE_FERME_LISTE);
  std::vector<u8> tabAttendu;
  CtxLT_Ajoute32(&tabAttendu, 1);
  CtxLT_Ajoute32(&tabAttendu, 1);
  CtxLT_Ajoute32(&tabAttendu, 20);
  CtxLT_Ajoute32(&tabAttendu, m_pclA->dwGetIdFromObject());
  CtxLT_Ajoute32(&tabAttendu, 7);
  CtxLT_Ajoute32(&tabAttendu, m_pclB->dwGetIdFromObject());
  CtxLT_Ajoute32(&tabAttendu, 9);
  CtxLT_Ajoute32(&tabAttendu, 0);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0], tabAttendu);
  // Nothing open on the server: closed on this side without a request.
  EXPECT_FALSE(test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"*"); }).bLevee);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
}

TEST_F(ListesServeur, WithoutTheListsOfTheServerTablesOpenOneByOne) {
  // No function 59: the access's own open (which reaches no server here).
  const test::STErreurDe stE = test::stErreurDe([&] { HOuvre(L"*", 3); });
  EXPECT_EQ(stE.nCode, 72326u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_FALSE(m_pclContexte->__bOpenCloseCSList(m_pclConnexion, L"Distante"));
  m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
  EXPECT_TRUE(m_pclContexte->__bOpenCloseCSList(m_pclConnexion, L"Distante"));
  EXPECT_TRUE(m_pclContexte->__bOpenCloseCSList(m_pclConnexion, L"Inconnue"));
  EXPECT_FALSE(m_pclContexte->__bOpenCloseCSList(nullptr, L"Distante"));
}

TEST_F(ListesServeur, ThePhysicalNameClosesItsServerAccessWithOrWithoutItsPrefix) {
  OuvreLesDeux();
  // The table manager finds each by its physical name on its connection's
  // database; another database has none of them.
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  const wchar_t* pszBase = m_pclConnexion->pclGetDescription()->pszGetConnectionDataBase();
  EXPECT_EQ(pclTM->pclGetDataAccessCSFromPhysicalName(m_pclConnexion, pszBase, L"DISTANTE"), m_pclA);
  EXPECT_EQ(pclTM->pclGetDataAccessCSFromPhysicalName(m_pclConnexion, pszBase, L"./lointaine"), m_pclB);
  EXPECT_EQ(pclTM->pclGetDataAccessCSFromPhysicalName(m_pclConnexion, L"Autre", L"distante"), nullptr);
  EXPECT_EQ(pclTM->pclGetDataAccessCSFromPhysicalName(m_pclConnexion, pszBase, L"absente"), nullptr);
  // Each is closed on the server by its server access id (request 1023).
  m_pclCanal->AjouteReponse(STReponseScriptee());
  m_pclContexte->CloseDataAccessCSFromPhysicalName(m_pclConnexion, L"distante", 1);
  EXPECT_FALSE(m_pclA->bOuvertServeur());
  EXPECT_TRUE(m_pclB->bOuvertServeur());
  // A close the server refuses still closes the access here.
  m_pclContexte->CloseDataAccessCSFromPhysicalName(m_pclConnexion, L"./LOINTAINE", 0);
  EXPECT_FALSE(m_pclB->bOuvertServeur());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m_pclCanal->m_tabRequetes[i].nCode, CDataAccessQBClient::kREQUETE_FERME);
    const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[i].tabParties[0];
    ASSERT_GE(tab.size(), 4u);
    EXPECT_EQ(tab[0], i == 0 ? 7 : 9);
  }
}

// A database of the server going: the server tables of the context that use
// it are closed, compared without case; another database's stay open.
TEST_F(ListesServeur, TheServerTablesOfADeletedDatabaseAreClosedOthersStayOpen) {
  m_pclConnexion->pclGetDescription()->xSetConnectionDefaultDataBase(L"Compta");
  OuvreLesDeux();
  m_pclContexte->__CloseDataAccessCSFromDataBaseName(m_pclConnexion, L"Stock");
  EXPECT_TRUE(m_pclA->bOuvertServeur());
  EXPECT_TRUE(m_pclB->bOuvertServeur());
  m_pclContexte->__CloseDataAccessCSFromDataBaseName(m_pclConnexion, L"COMPTA");
  EXPECT_FALSE(m_pclA->bOuvertServeur());
  EXPECT_FALSE(m_pclB->bOuvertServeur());
  // Closed on this side: the server drops them with the database.
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclContexte->__CloseDataAccessCSFromDataBaseName(nullptr, L"Compta");
}

TEST_F(ListesServeur, ACreationListSaysWhichFilesToMakeAndAWrongPasswordIsNotGivenAgain) {
  m_pclCanal->Annonce(CListesFichiersCS::kFONCTION_LISTES);
  STReponseScriptee st;
  st.tabParties = {CtxLT_tabOuvert(m_pclA->dwGetIdFromObject(), 3), CtxLT_tabOuvert(m_pclB->dwGetIdFromObject(), 4)};
  m_pclCanal->AjouteReponse(st);
  CContext::CListeFichiers clListe;
  m_pclContexte->__xListeFichiers(nullptr, false, &clListe);
  m_pclContexte->__xHCreationSiInexistantHouvreCSList(false, clListe.m_p, clListe.m_n, 0, L"pw", 2, nullptr);
  EXPECT_EQ(m_pclA->dwGetServerHandle(), 3u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  // Not open only; the password given; each access's part is followed by
  // its link block: the analysis gives these tables no links (u8 1, u16 0).
  ASSERT_GT(tab.size(), 13u);
  EXPECT_EQ(tab[12], 0);
  EXPECT_EQ(tab[13], 1);
  ASSERT_GE(tab.size(), 3u);
  EXPECT_EQ(std::vector<u8>(tab.end() - 3, tab.end()), (std::vector<u8>{1, 0, 0}));
  // The server refuses the password (the engine's 70407, which users see
  // as 70022): the caller's is dropped for a retry.
  STReponseScriptee stE;
  stE.tabParties = {CtxLT_tabEchec(m_pclB->dwGetIdFromObject(), 70407, 0)};
  m_pclCanal->AjouteReponse(STReponseScriptee());  // the close of Lointaine
  m_pclCanal->AjouteReponse(stE);
  m_pclContexte->bHFerme(L"Lointaine");
  const wchar_t* pszPassword = L"faux";
  EXPECT_TRUE(test::stErreurDe([&] { m_pclContexte->xHOuvreFichiers(L"Lointaine", &pszPassword, 3); }).bLevee);
  EXPECT_EQ(pszPassword, nullptr);
}

// A deletion of the connection's own database closes its open tables first,
// but only once the server is known to take the request: a server without
// the options' function refuses, and the tables stay open, nothing sent.
TEST_F(ListesServeur, ADatabaseDeletionTheServerCannotTakeLeavesItsTablesOpen) {
  OuvreLesDeux();
  m_pclCanal->Annonce(46);
  struct Cas {
    const wchar_t* pszBase;
    unsigned int nOptions;
  };
  for (const Cas& c : {Cas{L"Ventes", 1}, Cas{nullptr, 1}, Cas{L"ventes", 0x10}}) {
    EXPECT_FALSE(m_pclContexte->bHSupprimeBaseDeDonneesEx(L"Srv", c.pszBase, c.nOptions)) << c.nOptions;
    EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetDetailId(), 73234u);
    EXPECT_TRUE(m_pclA->bOuvertServeur());
    EXPECT_TRUE(m_pclB->bOuvertServeur());
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Distante"), m_pclA);
    EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  }
  // Taken: another database leaves them open; their own closes them on this
  // side before it goes (the server drops them with it).
  m_pclCanal->Annonce(54);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHSupprimeBaseDeDonneesEx(L"Srv", L"Autre", 1));
  EXPECT_TRUE(m_pclA->bOuvertServeur());
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHSupprimeBaseDeDonneesEx(L"Srv", L"VENTES", 1))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  EXPECT_FALSE(m_pclA->bOuvertServeur());
  EXPECT_FALSE(m_pclB->bOuvertServeur());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1132u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1132u);
}

// A deletion the server itself refuses (its error in a status 11 reply, with
// the options and without) leaves the program's tables of that database open
// on this side, as they still are on the server; the next one it takes
// closes them.
TEST_F(ListesServeur, ADatabaseDeletionTheServerRefusesLeavesItsTablesOpen) {
  OuvreLesDeux();
  m_pclCanal->Annonce(46);
  m_pclCanal->Annonce(54);
  for (const unsigned int nOptions : {1u, 0u}) {
    _CXErrorModule7 clRefus;
    clRefus.SetUserError(&gstMyModuleInfo7, 73203u);
    m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
    EXPECT_FALSE(m_pclContexte->bHSupprimeBaseDeDonneesEx(L"Srv", L"Ventes", nOptions)) << nOptions;
    EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetDetailId(), 73203u) << nOptions;
    EXPECT_TRUE(m_pclA->bOuvertServeur()) << nOptions;
    EXPECT_TRUE(m_pclB->bOuvertServeur()) << nOptions;
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Distante"), m_pclA) << nOptions;
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Lointaine"), m_pclB) << nOptions;
  }
  // Only the two deletions were sent: nothing closed on the server.
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHSupprimeBaseDeDonneesEx(L"Srv", L"Ventes", 0));
  EXPECT_FALSE(m_pclA->bOuvertServeur());
  EXPECT_FALSE(m_pclB->bOuvertServeur());
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
}

}  // namespace vj
