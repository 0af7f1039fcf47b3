// Server triggers, views and stored elements, server backups and scheduled
// tasks through the table manager, against scripted servers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeJaugeExec.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/PiloteNatifTest.h"
#include "include/INADriver.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringArray.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::nErreurDe;
using test::STReponseScriptee;

// The analysis SetUp installs for these tests. Client has no connection and is local, Commande and
// Produit sit on connection 7 (Srv) and Stock on 9 (Autre). The tests count on exactly one trigger
// (T1, hung on Commande by triggers=50), one library and one view: a second trigger would change
// the request count of the "*" creation and the part count of the trigger check.
constexpr const char* kTMEST_ANALYSE =
    "analyse A generation=1 guid=00112233445566778899AABBCCDDEEFF\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "connexion 9 nom=Autre type=16 base=Ailleurs\n"
    "table Client id=1 guid=G1 physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7 triggers=50\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "table Produit id=4 guid=G4 physique=produit typebase=103 connexion=7\n"
    "rubrique Produit IDProduit id=41 type=24 taille=8 cle=1\n"
    "table Stock id=5 guid=G5 physique=stock typebase=103 connexion=9\n"
    "rubrique Stock IDStock id=51 type=24 taille=8 cle=1\n"
    "library Requetes id=40 elements=5 connexion=7\n"
    "trigger T1 id=50 procedure=Avant type=1 fonctions=3,16\n"
    "vue VueM id=60 flags=5 guid=GV sql=SQLVUE membres=A connexion=7\n";

// Gives each test a context on that analysis and the scripted channels of its two servers. Bases
// are built in the order written and destroyed in reverse, so the string allocator is in place
// before the contexts base exists and outlives it.
class ElementsServeur : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor because gtest runs it before SetUp, where the context and its
  // connections are made.
  ElementsServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside the helper leaves only the helper; the macro makes SetUp stop as
    // well, instead of opening a context on a folder that was not prepared.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMEST_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclSrv = pclCanal(L"Srv");
    m_pclAutre = pclCanal(L"Autre");
    ASSERT_NE(m_pclSrv, nullptr);
    ASSERT_NE(m_pclAutre, nullptr);
  }
  // Reaches the channel through the table manager's own connection. The cast gives null when the
  // client is not a scripted channel, which SetUp checks for both servers before a test uses them.
  CCanalServeurScripte* pclCanal(const wchar_t* pszNom) {
    return dynamic_cast<CCanalServeurScripte*>(m_pclTM->xpclGetConnectionCS(pszNom)->pclGetClient());
  }
  // A reply of status 1 whose part 0 is those bytes.
  static STReponseScriptee stReponse(std::vector<u8> tab) {
    // The bytes come in by value, so a test may pass its vector, shorten it and pass it again, as
    // the damaged reply cases do.
    STReponseScriptee st;
    st.tabParties[0] = std::move(tab);
    return st;
  }
  // Part 0 of the i-th request Srv received, counted from 0. at() throws when that request was
  // never sent, so a wrong index cannot read beyond the list.
  const std::vector<u8>& tabCorps(std::size_t i = 0) const { return m_pclSrv->m_tabRequetes.at(i).tabParties[0]; }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  CCanalServeurScripte* m_pclSrv = nullptr;
  CCanalServeurScripte* m_pclAutre = nullptr;
};

}  // namespace

// The star stands for the whole list: HAjoute named beside it adds no sixth entry. Type 2 and no
// analysis trigger of that name, so the request carries a zero GUID and version.
TEST_F(ElementsServeur, AFunctionListWithAStarSendsTheFiveFunctionsAndNothingElse) {
  m_pclSrv->Annonce(76);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // The error is caught rather than left to escape, so that a failure prints its code and message.
  const test::STErreurDe stE =
      test::stErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"Srv", L"Trig", L"Proc", 2, L"./Inconnue", L"HAjoute,*"); });
  ASSERT_FALSE(stE.bLevee) << stE.nCode << " " << std::string(stE.sMessage.begin(), stE.sMessage.end());
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1161u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.s(), "Trig");
  EXPECT_EQ(cl.s(), "Proc");
  // The type does not travel as given: 2 goes as 0, while 1 goes as 1 in the tests below.
  EXPECT_EQ(cl.n(1), 0u);                             // type 2
  EXPECT_EQ(cl.tab(16), std::vector<u8>(16, 0));      // the null GUID
  EXPECT_EQ(cl.n32(), 0u);                            // version 0
  EXPECT_EQ(cl.n32(), 1u);                            // one part
  // The length counts the bytes after itself. With a single part it must equal what the reader has
  // left, so read it before asking for the rest.
  const u32 nPartie = cl.n32();
  EXPECT_EQ(nPartie, cl.nReste());
  EXPECT_EQ(cl.n32(), 1u);
  // A name that is no table, with a connection given, goes without its "./".
  EXPECT_EQ(cl.s(), "Inconnue");
  // The count of functions, then two bytes for each, in this fixed order. The same codes come back
  // singly elsewhere: HSupprime alone gives 21.
  EXPECT_EQ(cl.n32(), 5u);
  for (u64 n : {16u, 0u, 21u, 3u, 18u}) EXPECT_EQ(cl.n(2), n);
  EXPECT_EQ(cl.nReste(), 0u);
}

TEST_F(ElementsServeur, BadTypesFunctionsAndTableListsAreRefusedBeforeAnythingIsSent) {
  // Both servers announce the function, so none of the refusals below can be the 73234 of a server
  // that lacks it.
  m_pclSrv->Annonce(76);
  m_pclAutre->Annonce(76);
  // The types accepted elsewhere are 1 and 2; 3 is refused with a code of its own, distinct from
  // the one for a function name that cannot carry a trigger.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"Srv", L"T", L"P", 3, L"Commande", L"HAjoute"); }),
            72605u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"Srv", L"T", L"P", 1, L"Commande", L"HLit"); }),
            72603u);
  // Tables on two servers, and names that are no table without a connection.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"", L"T", L"P", 1, L"Commande,Stock", L"*"); }), 73260u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"", L"T", L"P", 1, L"Commande,Rien", L"*"); }), 72123u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"", L"T", L"P", 1, L"", L"*"); }), 72123u);
  // The checks run over the whole list before sending: even Commande,Rien, whose first name is
  // good, leaves no request behind.
  EXPECT_TRUE(m_pclSrv->m_tabRequetes.empty());
  EXPECT_TRUE(m_pclAutre->m_tabRequetes.empty());
}

// The list as an array of names follows the text's rules: the tables choose
// their server and go by their physical names; two servers, a name that is
// no table, a local table or an empty array are refused, naming what failed.
TEST_F(ElementsServeur, ATableListGivenAsAnArrayFollowsTheTextsRules) {
  const auto Tableau = [](const std::vector<const wchar_t*>& l) {
    auto p = std::make_unique<CTStringArray>();
    for (const wchar_t* psz : l) {
      const CTString cl(psz);
      p->Ajoute(&cl);
    }
    return p;
  };
  CVJBuffer clPartie;
  // The connection is both input and output. Null on entry means the tables choose it; on return
  // it holds the connection they share.
  CNAQBConnection* pclCnx = nullptr;
  const auto tabBons = Tableau({L"Commande", L"Produit"});
  m_pclTM->_xSerializeTableListe(&clPartie, &pclCnx, tabBons.get());
  ASSERT_NE(pclCnx, nullptr);
  // Comparing channels shows it is the analysis's own connection to Srv, and not another one
  // opened for the occasion.
  EXPECT_EQ(pclCnx->pclGetClient(), m_pclSrv);
  const u8* p = static_cast<const u8*>(clPartie.pGetBuffer());
  const std::vector<u8> tabOctets(p, p + clPartie.dwGetSize());
  CLecteurCorps cl(tabOctets);
  // The count comes first, then the names. They are searched and not compared whole, since the
  // physical name may travel with something around it.
  EXPECT_EQ(cl.n32(), 2u);
  EXPECT_NE(cl.s().find("commande"), std::string::npos);
  EXPECT_NE(cl.s().find("produit"), std::string::npos);
  EXPECT_EQ(cl.nReste(), 0u);
  // One refused list for each row: two servers, an unknown name, a local table, nothing at all. A
  // null pszNomme means the message is not checked.
  struct Cas {
    std::vector<const wchar_t*> l;
    unsigned int nCode;
    const wchar_t* pszNomme;
  } const kCas[] = {
      {{L"Commande", L"Stock"}, 73260u, nullptr},
      {{L"Commande", L"Rien"}, 72123u, L"Rien"},
      {{L"Client"}, 73225u, nullptr},
      {{}, 72123u, nullptr},
  };
  for (const Cas& c : kCas) {
    CNAQBConnection* pclAucune = nullptr;
    CVJBuffer clAutre;
    const auto tab = Tableau(c.l);
    const test::STErreurDe stE = test::stErreurDe([&] { m_pclTM->_xSerializeTableListe(&clAutre, &pclAucune, tab.get()); });
    EXPECT_EQ(stE.nCode, c.nCode);
    if (c.pszNomme != nullptr) EXPECT_NE(stE.sMessage.find(c.pszNomme), std::wstring::npos) << stE.sMessage;
    // A failure must not hand back a connection, even for Commande,Stock, where the first table
    // had a server before the second one disagreed.
    EXPECT_EQ(pclAucune, nullptr);
  }
  // With the connection given, a name that is no table goes as it stands.
  CVJBuffer clDonnee;
  // Here the connection is filled in on entry, so the names no longer have to be tables of the
  // analysis and the choice is kept as given.
  CNAQBConnection* pclDonnee = m_pclTM->xpclGetConnectionCS(L"Autre");
  const auto tabRien = Tableau({L"Rien"});
  m_pclTM->_xSerializeTableListe(&clDonnee, &pclDonnee, tabRien.get());
  EXPECT_EQ(pclDonnee->pclGetClient(), m_pclAutre);
  const u8* pDonnee = static_cast<const u8*>(clDonnee.pGetBuffer());
  const std::vector<u8> tabDonnee(pDonnee, pDonnee + clDonnee.dwGetSize());
  CLecteurCorps clLu(tabDonnee);
  EXPECT_EQ(clLu.n32(), 1u);
  EXPECT_EQ(clLu.s(), "Rien");
  // Serializing only fills the buffer; the sending is left to the caller.
  EXPECT_TRUE(m_pclSrv->m_tabRequetes.empty());
}

TEST_F(ElementsServeur, TheTablesOfAListChooseTheirServerAndGoByTheirPhysicalNames) {
  m_pclSrv->Annonce(76);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // A null connection name counts as none, like the empty one. The carriage return and line feed
  // together make one separator: the count read below is 2, with no empty name between the tables.
  m_pclTM->xHDecritTriggerServeur(nullptr, L"T", L"P", 1, L"Commande\r\nProduit", L"HSupprime");
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_TRUE(m_pclAutre->m_tabRequetes.empty());
  CLecteurCorps cl(tabCorps());
  // Skips the two names; after the type come the GUID, the version, the number of parts and the
  // length, all checked in the first test, up to the count of tables.
  cl.s();
  cl.s();
  EXPECT_EQ(cl.n(1), 1u);
  cl.tab(16);
  cl.n32();
  cl.n32();
  cl.n32();
  EXPECT_EQ(cl.n32(), 2u);
  EXPECT_NE(cl.s().find("commande"), std::string::npos);
  EXPECT_NE(cl.s().find("produit"), std::string::npos);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n(2), 21u);
  EXPECT_EQ(cl.nReste(), 0u);
  // The server that lacks the function is told nothing.
  EXPECT_EQ(test::stErreurDe([&] { m_pclTM->xHDecritTriggerServeur(L"Autre", L"T", L"P", 1, L"Stock", L"*"); }).nCode,
            73234u);
  EXPECT_TRUE(m_pclAutre->m_tabRequetes.empty());
}

TEST_F(ElementsServeur, ATriggerOfTheAnalysisGoesToTheServerOfItsTablesWithTheAnalysisGUID) {
  m_pclSrv->Annonce(76);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // The star takes the triggers of the analysis, here T1 alone, hence one request. Its server is
  // not named: it follows from Commande, the table that refers to trigger 50.
  m_pclTM->xHCreateTriggerServeur(L"*");
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.s(), "T1");
  EXPECT_EQ(cl.s(), "Avant");
  EXPECT_EQ(cl.n(1), 1u);
  // A trigger taken from the analysis carries a GUID that is not zero, where one described by hand
  // sends sixteen zero bytes.
  const std::vector<u8> tabGuid = cl.tab(16);
  EXPECT_NE(tabGuid, std::vector<u8>(16, 0));
  cl.n32();
  cl.n32();
  cl.n32();
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_NE(cl.s().find("commande"), std::string::npos);
  // The functions keep the order of the analysis, 3 then 16, and not the order the star gives them
  // in a described trigger.
  EXPECT_EQ(cl.n32(), 2u);
  EXPECT_EQ(cl.n(2), 3u);
  EXPECT_EQ(cl.n(2), 16u);
  EXPECT_EQ(cl.nReste(), 0u);
}

TEST_F(ElementsServeur, DroppingWithTwoNamesTakesTheFirstAsTheTriggerWhenNoConnectionHasThatName) {
  m_pclSrv->Annonce(76);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // The first argument would normally be the connection. No connection is called T1, so the
  // arguments shift by one: T1 is the trigger and Commande its table, which leads to Srv.
  m_pclTM->xHDetruitTriggerServeur(L"T1", L"Commande", L"");
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1159u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.s(), "T1");
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // With the connection given as usual nothing shifts. The request holds the trigger's name and
  // then one byte, 1 to switch it on.
  m_pclTM->xHActiveTriggerServeur(L"Srv", L"T1", L"Commande", true);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[1].nCode, 1160u);
  CLecteurCorps cl2(tabCorps(1));
  EXPECT_EQ(cl2.s(), "T1");
  EXPECT_EQ(cl2.n(1), 1u);
}

TEST_F(ElementsServeur, CheckingTriggersAndViewsFillsTheArraysAndAViewUnknownKeepsTheServersFlag) {
  m_pclSrv->Annonce(76);
  m_pclSrv->Annonce(122);
  std::vector<u8> tab;
  // The reply a trigger check expects: a count, then for each entry its name and a 32-bit value.
  test::Ajoute32(&tab, 1);
  test::AjouteTexte(&tab, "T1");
  test::Ajoute32(&tab, 7);
  m_pclSrv->AjouteReponse(stReponse(tab));
  // Starts at a count the reply cannot give, so that the 1 checked below must have been written by
  // the call.
  u32 n = 99;
  CTableManager::stTRIGGER_CHECK* pTab = nullptr;
  m_pclTM->xHCheckTrigger(L"Srv", &n, &pTab);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(pTab[0].sNom, L"T1");
  EXPECT_EQ(pTab[0].nValeur, 7u);
  // The array belongs to the caller, who frees it with delete[]; the same holds for the views
  // below.
  delete[] pTab;
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), 2u);  // the GUID's part and the trigger's
  EXPECT_EQ(cl.n32(), 16u);
  cl.tab(16);
  cl.n32();
  EXPECT_EQ(cl.s(), "T1");
  EXPECT_EQ(cl.n32(), 0u);

  tab.clear();
  test::Ajoute32(&tab, 2);
  // A view's entry has one byte more, its flag. The same 0x42 is sent for both names, so a
  // difference in the results can only come from the analysis: it knows VueM and not Ailleurs.
  for (const char* psz : {"VueM", "Ailleurs"}) {
    test::AjouteTexte(&tab, psz);
    test::Ajoute32(&tab, 3);
    tab.push_back(0x42);
  }
  m_pclSrv->AjouteReponse(stReponse(tab));
  CTableManager::stVIEW_CHECK* pVues = nullptr;
  m_pclTM->xHCheckView(L"Srv", &n, &pVues);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(pVues[0].byFlag, 1u);     // the analysis's materialised view
  EXPECT_EQ(pVues[1].byFlag, 0x42u);  // the server's
  delete[] pVues;
  // A damaged reply is refused and leaves nothing.
  tab.pop_back();
  // The byte removed is the flag of the second view: the count still announces 2 entries, but the
  // last one is incomplete.
  m_pclSrv->AjouteReponse(stReponse(tab));
  // The pointer still held the array just freed. It is cleared so that the null check after the
  // call means something; n stays at 2 and must be brought down to 0 by the call.
  pVues = nullptr;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHCheckView(L"Srv", &n, &pVues); }), 72326u);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(pVues, nullptr);
}

TEST_F(ElementsServeur, DeletingAnElementTheAnalysisLacksSendsTheUnknownIdentifier) {
  m_pclSrv->Annonce(71);
  struct STCas {
    const wchar_t* pszNom;
    u32 nKind;
    u64 qwId;
  };
  // The name and the kind must both match. Requetes is a collection of kind 5 with id 40; asked
  // for as kind 7 it counts as unknown, just like Absente. The request goes out all the same, with
  // 56 bits set as its identifier.
  const STCas tabCas[] = {{L"Absente", 5, 0x00FFFFFFFFFFFFFFull}, {L"Requetes", 5, 40}, {L"Requetes", 7, 0x00FFFFFFFFFFFFFFull}};
  std::size_t i = 0;
  for (const STCas& st : tabCas) {
    m_pclSrv->AjouteReponse(STReponseScriptee{});
    m_pclTM->xDeleteElement(L"Srv", st.pszNom, st.nKind);
    ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), i + 1);
    EXPECT_EQ(m_pclSrv->m_tabRequetes[i].nCode, 1155u);
    CLecteurCorps cl(tabCorps(i));
    EXPECT_EQ(cl.n32(), st.nKind);
    EXPECT_EQ(cl.n(8), st.qwId);
    ++i;
  }
  CCanalServeurScripte* pcl = m_pclAutre;
  // Requetes exists in the analysis, but Autre did not announce the function, and the refusal
  // comes before any sending.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xDeleteElement(L"Autre", L"Requetes", 5); }), 73234u);
  EXPECT_TRUE(pcl->m_tabRequetes.empty());
}

TEST_F(ElementsServeur, ABackupChoosesItsFormFromItsTextsNumbersAndProgressProcedure) {
  // Backups use the global cache manager to register gauges. If there is none, the test installs
  // its own and holds a reference to it until the end.
  CCacheManager* pclAvant = gpclCacheManager;
  CCacheManager* pclGestion = nullptr;
  if (gpclCacheManager == nullptr) {
    pclGestion = new CCacheManager();
    pclGestion->dwAddRef();
    gpclCacheManager = pclGestion;
  }
  test::CFakeJaugeExec clProgression;
  // The procedures run before and after (any that is not empty, of one
  // character as of many) travel only in the forms of function 88.
  struct STCas {
    const char* pszTexte4;
    u32 nNombre1, nNombre2;
    bool bProgression;
    std::vector<int> tabFonctions;
    u32 nRequete;  // 0: 73234 and nothing sent
    const char* pszTexte5 = "";
  };
  // Each row gives the settings, the server's functions and the request expected. A procedure
  // without 88 or a gauge without 80 is refused, while a number the server cannot take is dropped
  // in silence: 4 and 5 with 92 alone go as 1199, which carries the 4, and need 114 as well for
  // 1226, which carries both. Announcing 88 is not enough to leave the plain form: with empty
  // procedures it stays 1168.
  const STCas tabCas[] = {
      {"", 0, 0, false, {78}, 1168},         {"abc", 0, 0, false, {78}, 0},     {"abcd", 0, 0, false, {78}, 0},
      {"abcd", 0, 0, false, {78, 88}, 1189}, {"", 0, 0, true, {78}, 0},        {"", 0, 0, true, {78, 80}, 1175},
      {"", 4, 5, false, {78, 92}, 1199},     {"", 4, 5, false, {78, 92, 114}, 1226}, {"", 4, 0, false, {78}, 1168},
      {"", 0, 0, false, {}, 0},              {"abc", 0, 0, false, {78, 88}, 1189}, {"a", 0, 0, false, {78, 88}, 1189},
      {"a", 0, 0, false, {78}, 0},           {"", 0, 0, false, {78}, 0, "b"},   {"", 0, 0, false, {78, 88}, 1189, "b"},
      {"", 0, 0, false, {78, 88}, 1168},     {"a", 4, 0, false, {78, 88, 92}, 1199, "bc"},
  };
  // Widens one character at a time, which is right only for the plain ASCII of the table.
  const auto Large = [](const char* psz) { return std::wstring(psz, psz + std::strlen(psz)); };
  int nCanal = 0;
  for (const STCas& st : tabCas) {
    // A new connection for each row, B1, B2 and so on. Announced functions add up on a channel, so
    // a shared one would carry those of the earlier rows into the next.
    const std::wstring sCnx = L"B" + std::to_wstring(++nCanal);
    CNAQBConnection* pclCnx = m_pclTM->xOpenConnection(sCnx.c_str(), L"Moi", L"Pw", (L"srv" + sCnx + L":4900").c_str(),
                                                        L"Base", L"VornixQB7", -1, nullptr, 0);
    auto* pcl = dynamic_cast<CCanalServeurScripte*>(pclCnx->pclGetClient());
    ASSERT_NE(pcl, nullptr);
    for (int n : st.tabFonctions) pcl->Annonce(n);
    CBackupDesc clDesc;
    clDesc.sSource = L"un";
    clDesc.sDestination = L"deux";
    clDesc.sDescription = L"trois";
    clDesc.sProcedureAvant = Large(st.pszTexte4);
    clDesc.sProcedureApres = Large(st.pszTexte5);
    clDesc.nLimiteNombreSauvegarde = st.nNombre1;
    clDesc.nCompression = st.nNombre2;
    clDesc.piJauge = st.bProgression ? &clProgression : nullptr;
    if (st.nRequete == 0) {
      EXPECT_EQ(nErreurDe([&] { m_pclTM->xHSauvegarde(sCnx.c_str(), clDesc); }), 73234u) << nCanal;
      EXPECT_TRUE(pcl->m_tabRequetes.empty());
      continue;
    }
    // The server answers with the backup's number, which the call must return unchanged.
    std::vector<u8> tab;
    test::Ajoute32(&tab, 12);
    pcl->AjouteReponse(stReponse(tab));
    EXPECT_EQ(m_pclTM->xHSauvegarde(sCnx.c_str(), clDesc), 12u);
    ASSERT_EQ(pcl->m_tabRequetes.size(), 1u);
    EXPECT_EQ(pcl->m_tabRequetes[0].nCode, st.nRequete) << nCanal;
    // A gauge is registered only while the call lasts; one left behind would show here, whichever
    // form was sent.
    EXPECT_EQ(gpclCacheManager->nGetNbGauges(), 0u);
    CLecteurCorps cl(pcl->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(cl.s(), "un");
    EXPECT_EQ(cl.s(), "deux");
    EXPECT_EQ(cl.s(), "trois");
    EXPECT_EQ(cl.n(1), 1u);
    // From here on the forms differ. This one ends after a zero word; the others go on with their
    // texts, numbers and gauge id, in that order.
    if (st.nRequete == 1168) {
      // Texts only: no gauge id.
      EXPECT_EQ(cl.n32(), 0u);
      EXPECT_EQ(cl.nReste(), 0u);
      continue;
    }
    // The gauge's own form, 1175, has no procedure texts. The remaining forms send both, empty or
    // not, so an empty one still takes its place in the body.
    if (st.nRequete != 1175) {
      EXPECT_EQ(cl.s(), st.pszTexte4) << nCanal;
      EXPECT_EQ(cl.s(), st.pszTexte5) << nCanal;
    }
    EXPECT_EQ(cl.n32(), 0u);
    if (st.nRequete == 1199 || st.nRequete == 1226) EXPECT_EQ(cl.n32(), 4u);
    if (st.nRequete == 1226) EXPECT_EQ(cl.n32(), 5u);
    // The id by which the server reports progress: it is not zero exactly when the description has
    // a gauge.
    const u64 qwId = cl.n(8);
    EXPECT_EQ(qwId != 0, st.bProgression) << nCanal;
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // The global is put back before the release, so it never points to a manager that may just have
  // been destroyed.
  gpclCacheManager = pclAvant;
  if (pclGestion != nullptr) pclGestion->dwRelease();
}

TEST_F(ElementsServeur, ARestoreGaugeEndsAtItsMaximumAndWithoutGaugeTheIdIsZero) {
  m_pclSrv->Annonce(81);
  test::CJaugeComptee clJauge(250);
  // Placed away from both ends, so that reaching 250 shows the call moved it.
  clJauge.m_dValeur = 40;
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclSrv->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  // The server's refusal comes back with its own code, and the gauge is still brought to its
  // maximum and removed: the clean-up does not depend on success.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHRestaureSauvegarde(L"Srv", L"sauv", 3, &clJauge); }), 73225u);
  EXPECT_EQ(clJauge.m_dValeur, 250.0);
  if (gpclCacheManager != nullptr) EXPECT_EQ(gpclCacheManager->nGetNbGauges(), 0u);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  m_pclTM->xHRestaureSauvegarde(L"Srv", L"sauv", 3, nullptr);
  // Index 1, since the refused restore was request 0.
  CLecteurCorps cl(tabCorps(1));
  EXPECT_EQ(cl.s(), "sauv");
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.n(8), 0u);
  EXPECT_EQ(cl.nReste(), 0u);
  // The differential restore needs a function that Srv has not announced. It is refused on the
  // spot, so the count stays at the two requests above.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHRestaureSauvegardeDiff(L"Srv", L"s", 1, L"t", 2, nullptr); }), 73234u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes.size(), 2u);
}

TEST_F(ElementsServeur, ATaskWhoseSecondOptionIsClearedNeedsTheServersFunction116) {
  m_pclSrv->Annonce(79);
  CKLTask clTache;
  clTache.sDescription = L"d";
  clTache.sProcedure = L"P";
  clTache.sHeure = L"3";
  clTache.nNombreExecution = 2;
  // The cleared option asks for local hours. A server without 116 could not honour that, so the
  // task is refused rather than run at another hour.
  clTache.bHeureUTC = false;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xnHAjouteTache(L"Srv", &clTache); }), 73234u);
  EXPECT_TRUE(m_pclSrv->m_tabRequetes.empty());
  m_pclSrv->Annonce(116);
  std::vector<u8> tab;
  test::Ajoute32(&tab, 31);
  m_pclSrv->AjouteReponse(stReponse(tab));
  EXPECT_EQ(m_pclTM->xnHAjouteTache(L"Srv", &clTache), 31u);
  // The number given by the server is returned and also written into the caller's task.
  EXPECT_EQ(clTache.nGetNumero(), 31u);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1171u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 27u);
  // Description, month, days of the month and of the week, hour, minute.
  for (const char* psz : {"d", "", "", "", "3", ""}) EXPECT_EQ(cl.s(), psz);
  EXPECT_EQ(cl.n32(), 1u);  // either day counts
  EXPECT_EQ(cl.n32(), 2u);  // runs
  EXPECT_EQ(cl.n32(), 0u);  // local hours, for a server with 116
  EXPECT_EQ(cl.s(), "P");
  EXPECT_EQ(cl.n8(), 15u);
  EXPECT_EQ(cl.n32(), 0u);  // no parameter
  EXPECT_EQ(cl.nReste(), 0u);
  // Reading a task back from the server, with its number, state and user.
  m_pclSrv->Annonce(122);
  tab.clear();
  // The order differs from the one used to send a task: day of the month, day of the week, month,
  // hour, minute. The description comes much later, after the user, and the two options take one
  // byte each where the sending used four.
  for (const char* psz : {"1", "2", "*", "4", "5"}) test::AjouteTexte(&tab, psz);
  test::Ajoute32(&tab, 6);
  tab.push_back(0);  // either day counts: no
  tab.push_back(1);  // universal time
  test::Ajoute32(&tab, 31);
  tab.push_back(0);  // off
  test::AjouteTexte(&tab, "admin");
  test::AjouteTexte(&tab, "x");
  test::AjouteTexte(&tab, "Q");
  test::Ajoute32(&tab, 0);
  m_pclSrv->Annonce(89);
  m_pclSrv->AjouteReponse(stReponse(tab));
  CKLTask clLue;
  m_pclTM->xHInfoTache(L"Srv", 31, &clLue);
  EXPECT_EQ(clLue.nGetNumero(), 31u);
  EXPECT_EQ(clLue.sJourDuMois, L"1");
  EXPECT_EQ(clLue.sJourDeLaSemaine, L"2");
  EXPECT_EQ(clLue.sMois, L"*");
  EXPECT_EQ(clLue.sHeure, L"4");
  EXPECT_EQ(clLue.sMinute, L"5");
  EXPECT_EQ(clLue.nNombreExecution, 6);
  EXPECT_FALSE(clLue.bJourDuMoisOuDeLaSemaine);
  EXPECT_TRUE(clLue.bHeureUTC);
  EXPECT_FALSE(clLue.bActif);
  EXPECT_EQ(clLue.sUtilisateur, L"admin");
  EXPECT_EQ(clLue.sDescription, L"x");
  EXPECT_EQ(clLue.sProcedure, L"Q");
  // The final count of 0 means no parameters, which is a success with an empty list and not a
  // failure.
  std::vector<CAny> tabParametres;
  EXPECT_TRUE(clLue.bGetParametres(&tabParametres, nullptr));
  EXPECT_TRUE(tabParametres.empty());
  // A reply cut short is damage.
  tab.resize(tab.size() - 2);
  // The reply ends with a 32-bit count of parameters; two bytes fewer cut it in half, while
  // everything before it can still be read.
  m_pclSrv->AjouteReponse(stReponse(tab));
  CKLTask clCoupee;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHInfoTache(L"Srv", 31, &clCoupee); }), 72326u);
}

}  // namespace vj

namespace vj {

TEST_F(ElementsServeur, UpdatingElementsSendsEachOfTheKindWithItsContentsIdForgottenAfter) {
  m_pclSrv->Annonce(71);
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // The star takes the elements of kind 5, here Requetes alone. One reply is scripted for the two
  // calls, and the second has to send nothing.
  m_pclTM->xUpdateElement(L"Srv", L"*", 5, 2);
  // No collection of that kind: nothing more.
  m_pclTM->xUpdateElement(L"Srv", L"*", 7, 2);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1154u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), 5u);
  // The id, the name and the GUID all come from the analysis: id=40 of the library and the guid of
  // its first line.
  EXPECT_EQ(cl.n(8), 40u);
  EXPECT_EQ(cl.s(), "Requetes");
  cl.s();  // the version as text
  EXPECT_EQ(cl.s(), "00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(cl.n32(), 2u);
  // The contents do not travel in the request, only an id for them. It is valid during the call,
  // and looking it up afterwards must raise an error.
  const u32 nId = cl.n32();
  EXPECT_EQ(cl.nReste(), 0u);
  // The id the server fetched the contents by is gone.
  if (gpclQBManager != nullptr && nId != 0)
    EXPECT_NE(test::stErreurDe([&] { gpclQBManager->xpGetObjectFromId(nId, 7); }).nCode, 0u);
  // A file sent as it stands, with option 4.
  const std::wstring sFichier = m_clDossier.W(L"lib.vjl");
  {
    FILE* pf = std::fopen(std::string(sFichier.begin(), sFichier.end()).c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("contenu", pf);
    // Closed before the update, so the contents are written out when the call opens the file.
    std::fclose(pf);
  }
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  // Nothing is taken from the analysis here: kind, identifier, GUID and version are the caller's.
  // The name sent is Lib and not the path, and version 3 travels as text. The identifier is wider
  // than 32 bits, so a truncation would show.
  m_pclTM->xUpdateElement(L"Srv", sFichier.c_str(), L"Lib", 7, 0x123456789ull, L"G", 3);
  CLecteurCorps cl2(tabCorps(1));
  EXPECT_EQ(cl2.n32(), 7u);
  EXPECT_EQ(cl2.n(8), 0x123456789ull);
  EXPECT_EQ(cl2.s(), "Lib");
  EXPECT_EQ(cl2.s(), "3");
  EXPECT_EQ(cl2.s(), "G");
  EXPECT_EQ(cl2.n32(), 4u);
  // A missing file: nothing sent.
  EXPECT_TRUE(
      test::stErreurDe([&] { m_pclTM->xUpdateElement(L"Srv", m_clDossier.W(L"non.vjl").c_str(), L"L", 7, 1, L"", 1); })
          .bLevee);
  // The missing file raised an error before the request was built, so the count has not moved.
  EXPECT_EQ(m_pclSrv->m_tabRequetes.size(), 2u);
}

TEST_F(ElementsServeur, CreatingAViewSendsItsFlagsGenerationAndOptionsThenReadsItsInformationBack) {
  // VueM is in the analysis, so only the function missing from the server can cause this refusal.
  // Once it is announced, a view the analysis lacks gets a different code.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHCreateViewServer(L"Srv", L"VueM", true, true); }), 73234u);
  m_pclSrv->Annonce(122);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHCreateViewServer(L"Srv", L"Absente", true, true); }), 74302u);
  EXPECT_TRUE(m_pclSrv->m_tabRequetes.empty());
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  m_pclTM->xHCreateViewServer(L"Srv", L"VueM", false, true);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1246u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), m_pclContexte->nGetNumero());
  EXPECT_EQ(cl.s(), "VueM");
  EXPECT_EQ(cl.s(), "SQLVUE");
  EXPECT_EQ(cl.n32(), 2u);   // the view's part and the text settings
  EXPECT_EQ(cl.n32(), 25u);  // 1 + 2 + 16 + 4 + 1 + 1
  // The view's flags are 5, binary 101. Bit 0 gives this byte and bit 2 the one after the
  // generation, so both are 1.
  EXPECT_EQ(cl.n(1), 1u);    // bit 0 of the flags
  EXPECT_EQ(cl.n(2), 0u);
  cl.tab(16);
  EXPECT_EQ(cl.n32(), 1u);  // the generation
  EXPECT_EQ(cl.n(1), 1u);   // bit 2 of the flags
  // The two booleans of the call share one byte, the second being worth 2: false and true give 2.
  EXPECT_EQ(cl.n(1), 2u);   // the second option alone

  std::vector<u8> tab;
  test::AjouteTexte(&tab, "SELECT 2");
  tab.push_back(1);
  m_pclSrv->AjouteReponse(stReponse(tab));
  wchar_t* psz = nullptr;
  u8 by = 0;
  m_pclTM->xHInfoViewServer(L"Srv", L"VueM", &psz, &by);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"SELECT 2");
  EXPECT_EQ(by, 1u);
  // The text was allocated for the caller, who must free it with delete[].
  delete[] psz;
}

}  // namespace vj

namespace vj {

TEST_F(ElementsServeur, ATableExistsOnDiskByItsServerOrItsDataFile) {
  // A table of a server: the server's status says.
  for (const u8 by : {STReponseScriptee::kSUCCES, STReponseScriptee::kAUCUNE_LIGNE}) {
    STReponseScriptee st;
    st.byStatus = by;
    m_pclSrv->AjouteReponse(st);
    EXPECT_EQ(m_pclTM->xbTableExistsOnDisk(L"Commande"), by == STReponseScriptee::kSUCCES);
  }
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 1017u);
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), m_pclContexte->nGetNumero());
  // The table goes by its name in the analysis, with the capital, and not by the physical name
  // used in trigger lists.
  EXPECT_EQ(cl.s(), "Commande");
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70114u);
  m_pclSrv->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  // Only the no-row status means absent. An error from the server is raised with its own code, so
  // a failure is never taken for a missing table.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbTableExistsOnDisk(L"Commande"); }), 70114u);
  // A local table: its data file.
  EXPECT_FALSE(m_pclTM->xbTableExistsOnDisk(L"Client"));
  const std::wstring sChemin = m_clDossier.W(L"client.fic");
  FILE* pf = std::fopen(std::string(sChemin.begin(), sChemin.end()).c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  // Nothing was written into the file: its presence is enough, its contents are not looked at. The
  // name client.fic comes from the table's physical name.
  EXPECT_TRUE(m_pclTM->xbTableExistsOnDisk(L"Client"));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbTableExistsOnDisk(L"Rien"); }), 70117u);
  // The SQL library's form answers false where the others raise.
  _CXErrorModule7 clErreur;
  EXPECT_TRUE(m_pclTM->bSQL_bTableExistsOnDisk(L"Client", &clErreur));
  EXPECT_FALSE(m_pclTM->bSQL_bTableExistsOnDisk(L"Rien", &clErreur));
}

TEST_F(ElementsServeur, AnOracleLibraryOfVersionOneAnswersNotOnDiskWithoutAskingTheDriver) {
  const test::CPiloteNatifDuTest clPilote;
  auto* pclDesc = new CNAQBConnectionDescription(L"Native", 3);
  pclDesc->dwAddRef();
  const CTenueReference<CNAQBConnectionDescription> refDesc(pclDesc, true);
  const CHashNativeDriver::CEmprunt clGarde(gpclQBManager->clGetDrivers(), CHashNativeDriver::nGetNumNativeDll(3));
  test_driver::STEtatDriverTest* pstDriver = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstDriver, nullptr);
  // This version is global to the process, so it is saved here and put back at the end for the
  // tests that follow.
  const int nAvant = gnIDORA;
  pstDriver->bExiste = true;
  pstDriver->piDerniereConnexion = nullptr;
  // The driver is set to say that the table exists. The false below can therefore only come from
  // the version, and the connection still null shows that the driver was not called.
  gnIDORA = 1;
  EXPECT_FALSE(CTableManager::xbHFichierExisteNA(L"CLIENTS", pclDesc));
  EXPECT_EQ(pstDriver->piDerniereConnexion, nullptr);
  // From version 2 the driver is asked: its answer comes through and it has recorded the
  // connection.
  gnIDORA = 2;
  EXPECT_TRUE(CTableManager::xbHFichierExisteNA(L"CLIENTS", pclDesc));
  EXPECT_NE(pstDriver->piDerniereConnexion, nullptr);
  pstDriver->nCodeRefusDriver = 9;
  EXPECT_EQ(nErreurDe([&] { CTableManager::xbHFichierExisteNA(L"CLIENTS", pclDesc); }), 72326u);
  // The driver's state outlives the call, so the refusal is cleared before going on.
  pstDriver->nCodeRefusDriver = 0;
  gnIDORA = nAvant;
  // A server's description is never asked of a driver.
  auto* pclServeur = new CNAQBConnectionDescription(L"S", 12);
  pclServeur->dwAddRef();
  const CTenueReference<CNAQBConnectionDescription> refServeur(pclServeur, true);
  // The driver would still answer true at this point, so the false comes from the kind of
  // description alone.
  EXPECT_FALSE(CTableManager::xbHFichierExisteNA(L"CLIENTS", pclServeur));
}

}  // namespace vj

namespace vj {

TEST_F(ElementsServeur, TheJournalInformationGoesToOneTableOrWithAStarToEverySet) {
  // Produit's set is made to exist first, so the test can show that a change to Client leaves it
  // alone and that the star then reaches it.
  CDataAccessParameters* pclProduit = m_pclTM->xpclGetDataAccessParameters(L"Produit", nullptr, true, true);
  m_pclTM->xHJournalInfo(L"Client", L"un");
  // Asked for after the call: xHJournalInfo gave Client a set of its own, though nothing had
  // opened the table before.
  CDataAccessParameters* pclClient = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false);
  ASSERT_NE(pclClient, nullptr);
  EXPECT_STREQ(pclClient->pszGetJournalInfo(), L"un");
  EXPECT_EQ(pclProduit->pszGetJournalInfo(), nullptr);
  EXPECT_EQ(m_pclTM->pclGetDefaultParameters()->pszGetJournalInfo(), nullptr);
  m_pclTM->xHJournalInfo(L"*", L"tous");
  // The star also writes the default parameters, besides the sets already in existence.
  for (CDataAccessParameters* pcl : {pclClient, pclProduit, m_pclTM->pclGetDefaultParameters()})
    EXPECT_STREQ(pcl->pszGetJournalInfo(), L"tous");
  // No table named and none used yet.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHJournalRecree(L"", 0); }), 72117u);
}

}  // namespace vj

namespace vj {

TEST_F(ElementsServeur, ListsGiveTheServersTextAndAnActivationTheServersValue) {
  m_pclSrv->Annonce(76);
  m_pclSrv->Annonce(79);
  const auto ReponseTexte = [this](const char* psz) {
    // The braces make a vector of one byte equal to 1, which comes before the text in a list's
    // reply.
    std::vector<u8> tab{1};
    test::AjouteTexte(&tab, psz);
    m_pclSrv->AjouteReponse(stReponse(tab));
  };
  ReponseTexte("T1\tAvant");
  wchar_t* psz = nullptr;
  // The call allocates the text and the caller frees it, here and for the list of tasks.
  m_pclTM->xHListeTriggerServeur(&psz, L"Srv", L"Commande");
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"T1\tAvant");
  delete[] psz;
  CLecteurCorps cl(tabCorps());
  EXPECT_EQ(cl.n32(), 0u);
  ReponseTexte("1\tTache");
  m_pclTM->xHListeTache(&psz, L"Srv");
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"1\tTache");
  delete[] psz;
  // The value goes in as 3 and comes out as the server's. The result follows the server too: 0
  // gives false and 6 gives true.
  for (const u32 nServeur : {0u, 6u}) {
    std::vector<u8> tab;
    test::Ajoute32(&tab, nServeur);
    m_pclSrv->AjouteReponse(stReponse(tab));
    u32 nValeur = 3;
    EXPECT_EQ(m_pclTM->xbHActiveTache(L"Srv", 8, &nValeur, 1), nServeur != 0);
    EXPECT_EQ(nValeur, nServeur);
  }
  // Requests 0 and 1 were the two lists, so 2 is the first activation. It holds the task's number,
  // the value as it was before the reply, and the last argument.
  CLecteurCorps clActive(tabCorps(2));
  EXPECT_EQ(clActive.n32(), 8u);
  EXPECT_EQ(clActive.n32(), 3u);
  EXPECT_EQ(clActive.n32(), 1u);
  EXPECT_EQ(clActive.nReste(), 0u);
  // A reply without its number is refused.
  m_pclSrv->AjouteReponse(STReponseScriptee{});
  u32 nValeur = 3;
  // The status is a success but the body is empty. It is treated as damage and not as a value of
  // 0, which would read as a task switched off.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbHActiveTache(L"Srv", 8, &nValeur, 1); }), 72326u);
}

}  // namespace vj
