// The connections of a context: the registry, opening by name and with
// parameters, closing, counts, a dead server link, and the connection
// descriptions of tables and their changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CHashTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/containers/CHashTableBounce.h"
#include "util/files/CDiskFile.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

using test::nErreurDe;

// Checks how a context's table manager registers, opens, closes and counts its connections, and
// how a table's connection is chosen, changed, cloned and handed back. The fixture writes this
// analysis text to a temporary folder and takes a manager from a new context. Server connections
// then go through a scripted connector whose counters and channels the cases read back, while
// native ones go through a test driver that a case installs first. Expected refusals are compared
// as error numbers. Reference counts are part of the results, so a case gives back each reference
// it takes, and pointers from the registry are borrowed.
constexpr const char* kTMC_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Serveur type=16 base=Compta utilisateur=U motdepasse=Secret1\n"
    "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Fournisseur id=2 guid=G2 physique=fournisseur typebase=100\n"
    "rubrique Fournisseur IDFournisseur id=21 type=24 taille=8 cle=1\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "table Produit id=4 guid=G4 physique=produit typebase=103 connexion=7\n"
    "rubrique Produit IDProduit id=41 type=24 taille=8 cle=1\n"
    "table Article id=5 guid=G5 physique=article typebase=103 connexion=8\n"
    "rubrique Article IDArticle id=51 type=24 taille=8 cle=1\n"
    "vue VueServeur id=60 flags=0 sql=SELECT membres=Commande connexion=7\n"
    "vue VueLocale id=61 flags=0 sql=SELECT membres=Client\n";

// Fixture on the analysis above. Client and Fournisseur have no connection there, Commande and
// Produit use connection 7, a server, and Article uses connection 8, a native one, so a case picks
// its table for the kind of connection it needs.
class Connexions : public test::ContextesQB {
 protected:
  // Set in the constructor because SetUp, which runs after it, already creates the first context.
  Connexions() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside the helper would return from the helper alone. The macro makes SetUp
    // stop too, before a context is made on an analysis that was not written.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMC_ANALYSE));
    // The 3 shows up in expected values: a connection's identification is the context's id
    // followed by its name, as in "3Serveur".
    m_pclTM = pclNouveauContexte(3);
  }
  // A new context of that id on the analysis, its servers reached through
  // the test's connector.
  CTableManager* pclNouveauContexte(unsigned int nId) {
    // The base's function has the same name and is hidden by this overload, so the call must be
    // qualified to reach the one that takes the analysis file.
    return ContextesQB::pclNouveauContexte(L"a.vjd", nId)->pclGetTableManager();
  }
  // A server connection with parameters under that name.
  CNAQBConnection* pclOuvreServeur(const wchar_t* pszNom, const wchar_t* pszSource = L"srv:4900") {
    // In order: user, password, source, database, provider, access, then no extended information.
    // The access of -1 is read as 2 by the description. Cases vary the source when they need a
    // second server.
    return m_pclTM->xOpenConnection(pszNom, L"Moi", L"MotSecret", pszSource, L"Base", L"VornixQB7", -1, nullptr, 0);
  }
  // Same parameters as pclOuvreServeur, but the connection is registered without being opened. A
  // later opening by name connects with them.
  void DecritServeur(const wchar_t* pszNom, const wchar_t* pszSource = L"srv:4900") {
    m_pclTM->xDescribeConnection(pszNom, L"Moi", L"MotSecret", pszSource, L"Base", L"VornixQB7", -1, nullptr, 0);
  }
  // Lists the registry by walking it: the cursor starts at 0, each call moves it on, and a null
  // ends the walk. The pointers carry no reference for the caller, so they are good until the
  // connection is forgotten. The manager is a parameter so that another context can be listed.
  static std::vector<CNAQBConnection*> tabInscrites(CTableManager* pclTM) {
    std::vector<CNAQBConnection*> tab;
    unsigned int nCurseur = 0;
    while (CNAQBConnection* pcl = pclTM->pclEnumConnection(&nCurseur)) tab.push_back(pcl);
    return tab;
  }
  // Getting the access and opening it are two steps here. The access stays with the context, which
  // finds it again by name and closes it when the table's connection changes, so a case must not
  // use the pointer after such a change.
  CDataAccess* pclOuvreTable(const wchar_t* pszNom) {
    CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    return pcl;
  }

  // Borrowed from the context that the base fixture holds, so nothing here deletes it.
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST(DescriptionConnexion, ParametersIdentityAndExternalReferences) {
  // A new description starts with no reference at all. The caller takes the first one, which the
  // dwRelease at the end gives back.
  CNAQBConnectionDescription* pcl = CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
      L"U", L"P", L"srv:4900", L"Compta", L"VornixQB7", -1, L"Cache=1", 5);
  EXPECT_EQ(pcl->dwGetRefCount(), 0u);
  pcl->dwAddRef();
  EXPECT_EQ(pcl->eGetProvider(), CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  EXPECT_EQ(pcl->nGetConnectionAccess(), 2);  // -1 stands for 2
  EXPECT_STREQ(pcl->pszGetConnectionDataBase(), L"srv:4900");
  EXPECT_STREQ(pcl->pszGetConnectionDefaultDataBase(), L"Compta");
  EXPECT_STREQ(pcl->pszGetConnectionExtendedInfo(), L"Cache=1");
  EXPECT_EQ(pcl->lGetCursorOptions(), 5);
  // The identification is rebuilt from both parts at each change: 12 and "Cnx" give "12Cnx", the
  // id alone changed to 7 gives "7Cnx", and a null name becomes an empty one, leaving "7".
  pcl->xSetConnectionName(12, L"Cnx");
  EXPECT_STREQ(pcl->pszGetIdentification(), L"12Cnx");
  pcl->xSetContextID(7);
  EXPECT_STREQ(pcl->pszGetIdentification(), L"7Cnx");
  pcl->xSetName(nullptr);
  EXPECT_STREQ(pcl->pszGetName(), L"");
  EXPECT_STREQ(pcl->pszGetIdentification(), L"7");
  // An external reference counts in the ordinary total as well: one own and one external make 2.
  // Releasing it returns the external references left, 0, and brings the total back to 1.
  pcl->ExternalAddRef();
  EXPECT_EQ(pcl->nGetExternalRefCount(), 1);
  EXPECT_EQ(pcl->dwGetRefCount(), 2u);
  EXPECT_EQ(pcl->nExternalRelease(), 0);
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  pcl->dwRelease();
}

TEST(DescriptionConnexion, TwoDescriptionsReachingOneServer) {
  // The reference is taken for the caller, so each description made here needs its own dwRelease.
  const auto pclServeur = [](const wchar_t* pszSource, const wchar_t* pszProvider = L"VornixQB7") {
    CNAQBConnectionDescription* pcl = CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
        nullptr, nullptr, pszSource, L"B", pszProvider, -1, nullptr, 0);
    pcl->dwAddRef();
    return pcl;
  };
  struct SCas {
    const wchar_t* pszA;
    const wchar_t* pszB;
    bool bMeme;
  };
  // The host is compared without regard to case and the port counts. The loopback names stand for
  // the machine passed as first argument, "Poste1", so "localhost:4900" matches "POSTE1:4900"
  // while "localhost" does not match "autre".
  for (const SCas& c : {SCas{L"Srv:4900", L"srv:4900", true}, SCas{L"srv:4900", L"srv:4901", false},
                        SCas{L"localhost:4900", L"POSTE1:4900", true}, SCas{L"127.0.0.1", L"poste1", true},
                        SCas{L"localhost", L"autre", false}}) {
    CNAQBConnectionDescription* pclA = pclServeur(c.pszA);
    CNAQBConnectionDescription* pclB = pclServeur(c.pszB);
    EXPECT_EQ(pclA->bUseSameServerQBCS(L"Poste1", pclB), c.bMeme) << c.pszA << L" " << c.pszB;
    pclA->dwRelease();
    pclB->dwRelease();
  }
  CNAQBConnectionDescription* pclA = pclServeur(L"srv");
  CNAQBConnectionDescription* pclNatif = pclServeur(L"srv", L"VornixOracle");
  // The same source is not enough: under another provider it is a different server. A null
  // description is no match either, and the machine's name may be null.
  EXPECT_FALSE(pclA->bUseSameServerQBCS(nullptr, pclNatif));
  EXPECT_FALSE(pclA->bUseSameServerQBCS(nullptr, nullptr));
  pclA->dwRelease();
  pclNatif->dwRelease();
}

TEST(ConnexionsContexte, ConnectionsAreNamedWithTheContextsNumber) {
  // No analysis is loaded: describing a connection needs the context and its number alone.
  CContext clContexte{7};
  CTableManager* pclTM = clContexte.pclGetTableManager();
  EXPECT_EQ(pclTM->nGetIdContexte(), 7u);
  pclTM->xDescribeConnection(L"D", nullptr, nullptr, L"srv", L"B", L"VornixQB7", -1, nullptr, 0);
  CNAQBConnectionDescription* pcl = pclTM->xpclGetNewConnexionDescription(L"D", 1);
  EXPECT_STREQ(pcl->pszGetIdentification(), L"7D");
}

TEST_F(Connexions, ANameRegisteredInTheContextIsRefusedOneOnlyInTheAnalysisIsNot) {
  // The case opens the native connection further down, so the test driver is installed first and
  // stays for the whole case.
  const test::CPiloteNatifDuTest clPilote;
  // "Serveur" is only described in the analysis: a new connection may take it.
  CNAQBConnection* pcl = pclOuvreServeur(L"Serveur");
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(pcl->bEstOuverte());
  EXPECT_TRUE(pcl->bAutoDestruction());
  // The name is the one asked for, prefixed with context id 3, not with the connection's id 7 from
  // the analysis.
  EXPECT_STREQ(pcl->pclGetDescription()->pszGetIdentification(), L"3Serveur");
  EXPECT_EQ(m_clConnecteur.m_nConnexions, 1);
  // Now it is registered, in any case.
  EXPECT_EQ(nErreurDe([&] { pclOuvreServeur(L"SERVEUR"); }), 72902u);
  // A connection of the analysis opened by name is registered as well.
  EXPECT_NE(m_pclTM->xOpenConnection(L"Oracle", 0), nullptr);
  // Names are compared without regard to case here too, although this entry came from the analysis
  // and was opened by name.
  EXPECT_EQ(nErreurDe([&] { pclOuvreServeur(L"oracle"); }), 72902u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xOpenConnection(L"Inconnue", 0); }), 72901u);
  // The two entries are "Serveur" and "Oracle". The refused openings and the unknown name have
  // added none.
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 2u);
}

TEST_F(Connexions, AFailedOpeningLeavesNoEntryAndTheNameFree) {
  m_clConnecteur.m_bRefuse = true;
  EXPECT_EQ(nErreurDe([&] { pclOuvreServeur(L"Loin"); }), 72333u);
  EXPECT_TRUE(tabInscrites(m_pclTM).empty());
  // The count is asked as well as the list, since a half-made connection could be missing from one
  // and still show in the other.
  EXPECT_EQ(m_pclTM->nGetNbOpenedConnection(CTableManager::kCNX_TOUTES), 0);
  m_clConnecteur.m_bRefuse = false;
  // Had the failed attempt left an entry, this same name would now be refused with 72902 instead
  // of opening.
  ASSERT_NE(pclOuvreServeur(L"Loin"), nullptr);
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 1u);
}

TEST_F(Connexions, ADescribedConnectionClosedByNameStaysAndOneOpenedWithParametersIsForgotten) {
  DecritServeur(L"Decrite", L"autre:4900");
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_FALSE(tabInscrites(m_pclTM)[0]->bEstOuverte());
  EXPECT_EQ(m_clConnecteur.m_nConnexions, 0);
  // Opening by name, in another case, finds the described entry and connects it rather than adding
  // a second one.
  CNAQBConnection* pcl = m_pclTM->xOpenConnection(L"decrite", 0);
  EXPECT_TRUE(pcl->bEstOuverte());
  EXPECT_TRUE(pcl->bDecrite());
  m_pclTM->xCloseConnection(L"Decrite");
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_FALSE(pcl->bEstOuverte());
  // Closing breaks the link but keeps the object and its entry, which is why pcl may still be read
  // here and comes back from the next opening.
  EXPECT_EQ(m_clConnecteur.m_nDeconnexions, 1);
  // Reopened by name with the same parameters.
  EXPECT_EQ(m_pclTM->xOpenConnection(L"Decrite", 0), pcl);
  EXPECT_TRUE(pcl->bEstOuverte());
  EXPECT_EQ(m_clConnecteur.m_nConnexions, 2);
  // The second opening gave no parameters, so this user can come only from the description kept
  // through the close.
  EXPECT_EQ(m_clConnecteur.m_sDernierUtilisateur, L"Moi");

  // Opened with parameters, a connection destroys itself on closing: the registry goes from two
  // entries back to one and the name becomes unknown, error 72901. No pointer to it may be kept
  // past the close.
  pclOuvreServeur(L"Parametres");
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 2u);
  m_pclTM->xCloseConnection(L"Parametres");
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xOpenConnection(L"Parametres", 0); }), 72901u);
  // Closing an unknown name does nothing.
  m_pclTM->xCloseConnection(L"Rien");
}

TEST_F(Connexions, TheCountOfOpenConnectionsLeavesOutTheProgramsUnlessAsked) {
  m_pclTM->xOpenConnection(L"Serveur", 0);  // of the analysis
  DecritServeur(L"Decrite");
  m_pclTM->xOpenConnection(L"Decrite", 0);
  pclOuvreServeur(L"Parametres");
  DecritServeur(L"Fermee");  // registered, not open
  // Four are registered. With 0 the count is 1, the analysis's "Serveur". With kCNX_TOUTES,
  // "Decrite" and "Parametres" are added for 3. "Fermee" is in neither count because it was not
  // opened.
  EXPECT_EQ(m_pclTM->nGetNbOpenedConnection(0), 1);
  EXPECT_EQ(m_pclTM->nGetNbOpenedConnection(CTableManager::kCNX_TOUTES), 3);
}

TEST_F(Connexions, ADeadAutoDestructConnectionIsReopenedAndStaysRegistered) {
  CNAQBConnection* pcl = pclOuvreServeur(L"Fragile");
  // The connector finds the channel by its source text, so this must be the default source of
  // pclOuvreServeur.
  test::CCanalServeurScripte* pclCanal = m_clConnecteur.pclCanal(L"srv:4900");
  ASSERT_NE(pclCanal, nullptr);
  pclCanal->m_bOuvert = false;  // the link is gone
  EXPECT_FALSE(pcl->bValidConnection());
  // The same object is reconnected and returned, not a new one, so pointers held elsewhere stay
  // good. The connector's count of 2 proves that a second link was made.
  CNAQBConnection* pclRendue = m_pclTM->xpclGetConnection(pcl->pclGetDescription(), 1, 0);
  ASSERT_EQ(pclRendue, pcl);
  EXPECT_TRUE(pcl->bEstOuverte());
  EXPECT_TRUE(pcl->bValidConnection());
  EXPECT_EQ(m_clConnecteur.m_nConnexions, 2);
  // The registry holds it again, with its one reference.
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_EQ(tabInscrites(m_pclTM)[0], pcl);
  // Leaving the registry and entering it again must balance. One reference too many would keep the
  // object alive after the close below, and one too few would free it while it is still listed.
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  m_pclTM->xCloseConnection(L"Fragile");
  EXPECT_TRUE(tabInscrites(m_pclTM).empty());
}

TEST_F(Connexions, ServerConnectionsByNameAndByTable) {
  EXPECT_EQ(m_pclTM->xpclGetConnectionDescriptionCSIfExist(L"Rien"), nullptr);
  // A name that exists but is not a server's is an error, 73225, while an unknown name just gives
  // null. Callers must be ready for both.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xpclGetConnectionDescriptionCSIfExist(L"Oracle"); }), 73225u);
  CNAQBConnectionDescription* pclDesc = m_pclTM->xpclGetConnectionDescriptionCSIfExist(L"Serveur");
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_EQ(pclDesc->dwGetRefCount(), 0u);  // no reference given
  // The description came with a count of zero, so the pair gives it an owner and then lets it go.
  // pclDesc must not be used after this.
  pclDesc->dwAddRef();
  pclDesc->dwRelease();
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xpclGetConnectionCS(L"Oracle"); }), 73225u);
  // The same unknown name that gave null above is error 72901 here, since this call has to return
  // an open connection.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xpclGetConnectionCS(L"Rien"); }), 72901u);
  CNAQBConnection* pcl = m_pclTM->xpclGetConnectionCS(L"Serveur");
  EXPECT_TRUE(pcl->bEstOuverte());
  // The table leads to the connection already opened by name, not to a second link to the same
  // server. A local table or an unknown one has no server and gives null, but an empty name is
  // refused with 72117.
  EXPECT_EQ(m_pclTM->xpclGetQBServer(L"Commande", false), pcl);
  EXPECT_EQ(m_pclTM->xpclGetQBServer(L"Client", true), nullptr);
  EXPECT_EQ(m_pclTM->xpclGetQBServer(L"Rien", true), nullptr);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xpclGetQBServer(L"", true); }), 72117u);
  EXPECT_TRUE(m_pclTM->bIsClientServeur(L"Produit"));
  EXPECT_FALSE(m_pclTM->bIsClientServeur(L"Client"));
  EXPECT_FALSE(m_pclTM->bIsClientServeur(L"Rien"));
  std::wstring s;
  // Filled beforehand so that the empty result below proves the call wrote the text instead of
  // leaving it alone.
  s = L"x";
  m_pclTM->xConnexionDiagnostic(&s, L"Serveur", nullptr, 0);
  EXPECT_EQ(s, L"");  // a server has no driver to ask: empty, never the password
  m_pclTM->xCloseConnection(L"Serveur");
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xConnexionDiagnostic(&s, L"Serveur", nullptr, 0); }), 72814u);
}

TEST_F(Connexions, ConnectionsSharingAServerClient) {
  CNAQBConnection* pclA = pclOuvreServeur(L"A");
  CNAQBConnection* pclB = pclOuvreServeur(L"B");
  CNAQBConnection* pclC = pclOuvreServeur(L"C", L"ailleurs:4900");
  // Two connections to one source share a single client object. The expectations that follow rest
  // on this, so the case stops here if it fails.
  ASSERT_EQ(pclA->pclGetClient(), pclB->pclGetClient());
  // A is not the last on its client because B still uses it. C, on the other source, is alone on
  // its own.
  EXPECT_FALSE(m_pclTM->bIsLastConnectionCSOnContext(pclA));
  EXPECT_TRUE(m_pclTM->bIsLastConnectionCSOnContext(pclC));
  EXPECT_FALSE(m_pclTM->bIsServerInTransaction(pclA));
  // A server that runs transactions confirms the start.
  m_clConnecteur.pclCanal(L"srv:4900")->Annonce(50);
  m_clConnecteur.pclCanal(L"srv:4900")->AjouteReponse(test::STReponseScriptee{});
  pclB->xTransactionBegin(m_tabContextes.back().get(), CNAQBConnection::kMODE_GLOBAL, nullptr);
  // The transaction was begun by B, yet it is A that answers true and B false: the question is
  // whether another connection of the same client holds one.
  EXPECT_TRUE(m_pclTM->bIsServerInTransaction(pclA));
  EXPECT_FALSE(m_pclTM->bIsServerInTransaction(pclB));
  // Each client hears a new nation or locale once in a walk, over every
  // context the walk passes (one set of clients told for each walk).
  for (const bool bNation : {true, false}) {
    // A new set for each round. If the nation's set were used again for the locale, every client
    // would already be marked as told and no locale would be sent.
    CHashTableBounce clClients(7);
    // Clients are hashed and compared by address, so A and B, which share one, count once. The
    // second pass of the inner loop finds both clients in the set and sends nothing more, hence a
    // single value on each channel.
    clClients.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clClients.SetCmp(&CHashTableBounce::nPtrCompare);
    for (int i = 0; i < 2; ++i) {
      if (bNation) {
        m_pclTM->xChangeNationCS(5, &clClients);
      } else {
        m_pclTM->xChangeLocaleCS(0x40C, &clClients);
      }
    }
  }
  for (const wchar_t* pszSource : {L"srv:4900", L"ailleurs:4900"}) {
    EXPECT_EQ(m_clConnecteur.pclCanal(pszSource)->m_tabNations, std::vector<int>{5});
    EXPECT_EQ(m_clConnecteur.pclCanal(pszSource)->m_tabLocales, std::vector<unsigned int>{0x40C});
  }
  // The scripted channel has no real peer, so its address is set by hand. Closing by that address
  // then reaches C alone and leaves two entries.
  m_clConnecteur.pclCanal(L"ailleurs:4900")->m_sPair = L"10.0.0.2:4900";
  m_pclTM->xCloseConnectionCSFromIP(L"10.0.0.2:4900");
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 2u);
}

TEST_F(Connexions, ClosingTheAnalysisKeepsTheSQLConnections) {
  CNAQBConnection* pclSQL = m_pclTM->xOpenConnection(L"Serveur", 0);
  // This flag is what spares the connection. Of the three registered, the one opened with
  // parameters and the one described go with the analysis, while this one stays listed and open.
  pclSQL->SetSQL(true);
  pclOuvreServeur(L"Autre");
  DecritServeur(L"Decrite");
  m_pclTM->CloseCurrentAnalysis();
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_EQ(tabInscrites(m_pclTM)[0], pclSQL);
  EXPECT_TRUE(pclSQL->bEstOuverte());
}

TEST_F(Connexions, ChangingTheConnectionOfAllTablesClosesEveryAccessFirst) {
  CDataAccess* pclClient = pclOuvreTable(L"Client");
  pclOuvreTable(L"Fournisseur");
  ASSERT_NE(pclClient, nullptr);
  // An empty connection name means the analysis's own connection. Naming one table closes the
  // access of that table and leaves Fournisseur's open until "*" is given.
  m_pclTM->xHChangeConnexion(L"Client", L"");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_NE(m_pclTM->pclGetUserDataAccessIfOpened(L"Fournisseur"), nullptr);
  m_pclTM->xHChangeConnexion(L"*", L"");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fournisseur"), nullptr);
  // A named connection reaches every table's parameters and the defaults.
  m_pclTM->xHChangeConnexion(L"*", L"Serveur");
  CNAQBConnectionDescription* pcl = m_pclTM->pclGetHChangeConnectionDesc(L"Client");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetName(), L"Serveur");
  // This name has no table and no parameters of its own, so it is answered from the defaults, with
  // the very same description and not a copy.
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Jamais"), pcl);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHChangeConnexion(L"Client", L"Rien"); }), 72901u);
  // A server description without database is refused.
  CNAQBConnectionDescription* pclSansBase =
      CNAQBConnectionDescription::xgpclNewNAConnectionDesc(L"U", L"P", L"srv", nullptr, L"VornixQB7", 0, nullptr, 0);
  pclSansBase->xSetConnectionName(3, L"SansBase");
  // The case takes its own reference before passing the description on, because the refusal below
  // must not leave it without an owner.
  pclSansBase->dwAddRef();
  EXPECT_EQ(nErreurDe([&] { m_pclTM->_xHChangeConnexion(L"Client", pclSansBase); }), 73209u);
  pclSansBase->dwRelease();
  // Empty: the analysis's connection again.
  m_pclTM->xHChangeConnexion(L"*", nullptr);
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Client"), nullptr);
}

// No table named: the last used one, its access closed before its name is
// used again (the name was the access's own).
TEST_F(Connexions, ChangingTheConnectionOfTheLastUsedTableClosesItsAccessFirst) {
  // Two ways of naming no table: an empty name when changing the connection, a null one when
  // modifying its parameters.
  for (const bool bModifie : {false, true}) {
    // Clears what the first round left, so the second does not start with Client already on a
    // server connection.
    m_pclTM->xHChangeConnexion(L"*", nullptr);
    CDataAccess* pclClient = pclOuvreTable(L"Client");
    ASSERT_NE(pclClient, nullptr);
    m_pclTM->SetLastUsedDataAccess(pclClient);
    if (bModifie) {
      m_pclTM->_xHModifieConnexion(nullptr, L"U", L"Pw", L"ORA", L"VornixOracle", -1, nullptr, 0);
    } else {
      m_pclTM->xHChangeConnexion(L"", L"Serveur");
    }
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr) << bModifie;
    CNAQBConnectionDescription* pcl = m_pclTM->pclGetHChangeConnectionDesc(L"Client");
    ASSERT_NE(pcl, nullptr) << bModifie;
    // The password tells which way was taken: "Pw" is a parameter given here, "Secret1" comes from
    // the analysis's connection 7.
    EXPECT_STREQ(pcl->pszGetConnectionPassword(), bModifie ? L"Pw" : L"Secret1");
  }
}

TEST_F(Connexions, OnlyThePasswordChangedGivesThatTableAPrivateClone) {
  // Opened, the connection's one description is shared by its tables.
  m_pclTM->xOpenConnection(L"Serveur", 0);
  m_pclTM->xHChangeConnexion(L"Commande", L"Serveur");
  m_pclTM->xHChangeConnexion(L"Produit", L"Serveur");
  CNAQBConnectionDescription* pclPartagee = m_pclTM->pclGetHChangeConnectionDesc(L"Commande");
  ASSERT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Produit"), pclPartagee);
  // The same values: nothing changes, the table keeps the named connection.
  m_pclTM->_xHModifieConnexion(L"Commande", L"U", L"Secret1", nullptr, nullptr, -1, nullptr, 0);
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Commande"), pclPartagee);
  // The new password must not reach Produit, which shares the description. Commande therefore gets
  // its own copy with the user and database carried over but without the name, since it no longer
  // matches the connection of that name.
  m_pclTM->_xHModifieConnexion(L"Commande", nullptr, L"Nouveau", nullptr, nullptr, -1, nullptr, 0);
  CNAQBConnectionDescription* pclPrivee = m_pclTM->pclGetHChangeConnectionDesc(L"Commande");
  ASSERT_NE(pclPrivee, pclPartagee);
  EXPECT_STREQ(pclPrivee->pszGetConnectionPassword(), L"Nouveau");
  EXPECT_STREQ(pclPrivee->pszGetName(), L"");  // no longer a named connection
  EXPECT_STREQ(pclPrivee->pszGetConnectionUserName(), L"U");
  EXPECT_STREQ(pclPrivee->pszGetConnectionDefaultDataBase(), L"Compta");
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Produit"), pclPartagee);
  EXPECT_STREQ(pclPartagee->pszGetConnectionPassword(), L"Secret1");
}

TEST_F(Connexions, ADescriptionOfAnotherContextIsClonedWithThisContextsId) {
  CTableManager* pclAutre = pclNouveauContexte(4);
  // Both contexts use the same analysis. Writing a context's id into the analysis's own
  // description would disturb the other one, so each gets a clone, "3Serveur" and "4Serveur".
  for (const auto& [pclTM, pszAttendue] : {std::pair{m_pclTM, L"3Serveur"}, std::pair{pclAutre, L"4Serveur"}}) {
    CTableDesc* pclDesc = pclTM->xpclGetTableDesc(L"Commande", nullptr);
    CNAQBConnectionDescription* pcl = pclTM->__xpclGetCorrespondingConnection(L"Commande", pclDesc);
    ASSERT_NE(pcl, nullptr);
    EXPECT_NE(pcl, pclDesc->pclGetConnection());
    EXPECT_STREQ(pcl->pszGetIdentification(), pszAttendue);
    EXPECT_STREQ(pcl->pszGetConnectionPassword(), L"Secret1");
    pcl->dwRelease();
  }
  // A connection registered in this context is its own: no clone.
  CNAQBConnection* pclCnx = m_pclTM->xOpenConnection(L"Serveur", 0);
  CNAQBConnectionDescription* pcl =
      m_pclTM->__xpclGetCorrespondingConnection(L"Commande", m_pclTM->xpclGetTableDesc(L"Commande", nullptr));
  // The same object comes back, yet it still carries a reference for the caller. The release is
  // due on both paths, clone or not.
  EXPECT_EQ(pcl, pclCnx->pclGetDescription());
  pcl->dwRelease();
}

TEST_F(Connexions, TheSQLLibraryGetsOneExternalReference) {
  INAConnectionDescription* pi = m_pclTM->xpiGetConnectionDescription(L"Commande");
  ASSERT_NE(pi, nullptr);
  auto* pcl = static_cast<CNAQBConnectionDescription*>(pi);
  EXPECT_EQ(pcl->nGetExternalRefCount(), 1);
  // The external reference is the single one on this clone, so the nExternalRelease below ends its
  // life. Neither pi nor pcl may be used after it.
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  // What the SQL library reads of it through the interface.
  EXPECT_STREQ(pi->pszGetName(), pcl->pszGetName());
  EXPECT_NE(std::wcslen(pi->pszGetName()), 0u);
  EXPECT_EQ(pi->eGetProvider(), pcl->eGetProvider());
  EXPECT_STREQ(pi->pszGetConnectionDataBase(), pcl->pszGetConnectionDataBase());
  EXPECT_STREQ(pi->pszGetConnectionDefaultDataBase(), pcl->pszGetConnectionDefaultDataBase());
  EXPECT_EQ(pi->nExternalRelease(), 0);
  EXPECT_EQ(m_pclTM->xpiGetConnectionDescription(L"Client"), nullptr);
  // A view of the analysis: its own connection, named for the context.
  pi = m_pclTM->xpiGetConnectionDescription(L"VueServeur");
  ASSERT_NE(pi, nullptr);
  pcl = static_cast<CNAQBConnectionDescription*>(pi);
  EXPECT_STREQ(pcl->pszGetIdentification(), L"3Serveur");
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  EXPECT_EQ(pcl->nExternalRelease(), 0);
  // With no connection there is no reference either, so nothing has to be released.
  EXPECT_EQ(m_pclTM->xpiGetConnectionDescription(L"VueLocale"), nullptr);
}

TEST_F(Connexions, APlacementsOneCallAnswersAsItsThreeQuestions) {
  // Each name's three answers asked one by one, then by the one call, under
  // the connections the program chose for none, then for some names: the
  // same query flag, kind and connection (a clone of another context's is
  // a new one each time: compared by what it holds), one external reference
  // each.
  struct STReponse {
    bool bRequete = false;
    bool bNative = false;
    bool bConnexion = false;
    std::wstring sIdentification, sNom;
    int eProvider = -1;
    int nExternes = 0;
    unsigned int nRefs = 0;
  };
  // Copies all values before the release, because a clone may go away with its last reference. For
  // a null connection the defaults of STReponse stay, including provider -1, so two such answers
  // compare equal.
  const auto Lit = [](STReponse& st, bool bRequete, bool bNative, INAConnectionDescription* pi) {
    st.bRequete = bRequete;
    st.bNative = bNative;
    st.bConnexion = pi != nullptr;
    if (pi == nullptr) return;
    auto* pcl = static_cast<CNAQBConnectionDescription*>(pi);
    st.sIdentification = pcl->pszGetIdentification();
    st.sNom = pcl->pszGetName();
    st.eProvider = pcl->eGetProvider();
    st.nExternes = pcl->nGetExternalRefCount();
    st.nRefs = pcl->dwGetRefCount();
    pi->nExternalRelease();
  };
  const wchar_t* const tabNoms[] = {L"Client", L"CL",        L"client",    L"Commande", L"Produit", L"Article",
                                    L"Fournisseur", L"VueServeur", L"VueLocale", L"Rien",     L""};
  // The calls go through the interface, the way the SQL library makes them.
  ITableManager* pi = m_pclTM;
  CDataAccess* pclOuverte = pclOuvreTable(L"Fournisseur");
  ASSERT_NE(pclOuverte, nullptr);
  // A table is native by the native connection the program chose for its
  // name (the abbreviation's parameters are its own); a server's choice
  // makes none native.
  const wchar_t* const tabNatives[] = {L"", L"Client client ", L"Client client Produit "};
  const wchar_t* const tabConnexions[] = {
      L"Commande:3Serveur Produit:3Serveur Article:3Oracle VueServeur:3Serveur ",
      L"Client:3Oracle client:3Oracle Commande:3Serveur Produit:3Serveur Article:3Oracle Fournisseur:3Serveur "
      L"VueServeur:3Serveur ",
      L"Client:3Oracle client:3Oracle Commande:3Serveur Produit:3Oracle Article:3Serveur Fournisseur:3Serveur "
      L"VueServeur:3Serveur "};
  // The states add up: state 2 keeps the choices of state 1 and adds two, so their order matters
  // to the expected strings.
  for (int nEtat = 0; nEtat < 3; ++nEtat) {
    if (nEtat == 1) {
      m_pclTM->xHChangeConnexion(L"Client", L"Oracle");
      m_pclTM->xHChangeConnexion(L"Fournisseur", L"Serveur");
    } else if (nEtat == 2) {
      m_pclTM->xHChangeConnexion(L"Article", L"Serveur");
      m_pclTM->xHChangeConnexion(L"Produit", L"Oracle");
    }
    std::wstring sNatives, sConnexions;
    for (const wchar_t* pszNom : tabNoms) {
      SCOPED_TRACE(testing::Message() << "state " << nEtat << ", name "
                                      << std::string(pszNom, pszNom + std::wcslen(pszNom)));
      STReponse stSeule, stUne;
      const bool bRequete = pi->vSQL_bExistingQueryOrSnapShot(pszNom);
      const bool bNative = pi->vbSQL_IsTypeNative(pszNom);
      Lit(stSeule, bRequete, bNative, pi->xpiGetConnectionDescription(pszNom));
      // Starting values that no right answer can have. An output left unwritten shows up as 7, and
      // the pointer must really be set to null for a table without connection, or Lit would follow
      // it.
      signed char bR = 7, bN = 7;
      INAConnectionDescription* piCnx = reinterpret_cast<INAConnectionDescription*>(1);
      pi->vxSQL_GetPlacementTable(pszNom, &bR, &bN, &piCnx);
      EXPECT_TRUE(bR == 0 || bR == 1);
      EXPECT_TRUE(bN == 0 || bN == 1);
      Lit(stUne, bR != 0, bN != 0, piCnx);
      EXPECT_EQ(stUne.bRequete, stSeule.bRequete);
      EXPECT_EQ(stUne.bNative, stSeule.bNative);
      EXPECT_EQ(stUne.bConnexion, stSeule.bConnexion);
      EXPECT_EQ(stUne.sIdentification, stSeule.sIdentification);
      EXPECT_EQ(stUne.sNom, stSeule.sNom);
      EXPECT_EQ(stUne.eProvider, stSeule.eProvider);
      EXPECT_EQ(stUne.nExternes, stSeule.nExternes);
      EXPECT_EQ(stUne.nRefs, stSeule.nRefs);
      // Equal counts could both be wrong in the same way, so the count itself is checked too.
      if (stSeule.bConnexion) EXPECT_EQ(stUne.nExternes, 1);
      if (stSeule.bNative) sNatives += std::wstring(pszNom) + L" ";
      if (stSeule.bConnexion) sConnexions += std::wstring(pszNom) + L":" + stSeule.sIdentification + L" ";
    }
    // The cases are those meant: the kinds and connections each state
    // gives, the choices of the program first.
    EXPECT_EQ(sNatives, tabNatives[nEtat]) << nEtat;
    EXPECT_EQ(sConnexions, tabConnexions[nEtat]) << nEtat;
  }
}

TEST_F(Connexions, TheNativeDriverVersionOfATableWithoutDescriptionStaysUnknown) {
  int nDriver = 0;
  unsigned int nVersion = 0;
  // The outputs start at 0 so that -1 proves they were written. A known local table and an unknown
  // name give the same answer, with no error raised.
  m_pclTM->vxSQL_GetNativeDriverVersion(&nDriver, &nVersion, L"Client");
  EXPECT_EQ(nDriver, -1);
  EXPECT_EQ(nVersion, static_cast<unsigned int>(-1));
  nDriver = 0;
  nVersion = 0;
  m_pclTM->vxSQL_GetNativeDriverVersion(&nDriver, &nVersion, L"Rien");
  EXPECT_EQ(nDriver, -1);
  EXPECT_EQ(nVersion, static_cast<unsigned int>(-1));
}

TEST_F(Connexions, TheNativeDriverVersionOfANativeTable) {
  const test::CPiloteNatifDuTest clPilote;
  int nDriver = 0;
  unsigned int nVersion = 0;
  m_pclTM->vxSQL_GetNativeDriverVersion(&nDriver, &nVersion, L"Article");
  // The driver number is the dll=15 of connection 8 in the analysis. No connection has been opened
  // yet, so the answer does not need one.
  EXPECT_EQ(nDriver, 15);
  EXPECT_EQ(nVersion, static_cast<unsigned int>(CHashNativeDriver::nGetVersionDriver(15)));
  // Without this check, a driver that could not be asked would pass: both sides of the comparison
  // above could be the unknown version.
  EXPECT_NE(nVersion, static_cast<unsigned int>(-1));
  // Opening the native connection holds its driver until it closes.
  CNAQBConnection* pcl = m_pclTM->xOpenConnection(L"Oracle", 0);
  EXPECT_NE(pcl->piGetDriver(), nullptr);
  m_pclTM->xCloseConnection(L"Oracle");
  // pcl may still be read after the close because a connection of the analysis stays registered.
  // Its driver has been let go.
  EXPECT_EQ(pcl->piGetDriver(), nullptr);
}

}  // namespace vj

namespace vj {

TEST(ListeNative, TheDriversOptionByteFollowsTheListOptions) {
  struct SCas {
    unsigned int nOptions;
    u8 byAttendu;
  };
  // Each option sets one bit, and 0 alone falls back to the first: 0x600 is 0x200 with 0x400 and
  // gives 0x01 with 0x02, so 0x03. The last case gives 0x40, 0x20 and 0x01, so 0x61. An option
  // with no counterpart, 0x10000, gives 0x00 and not the default.
  for (const SCas& c : {SCas{0, 0x01}, SCas{0x200, 0x01}, SCas{0x400, 0x02}, SCas{0x800, 0x04}, SCas{0x1000, 0x08},
                        SCas{0x40, 0x10}, SCas{0x80, 0x20}, SCas{0x2000, 0x40}, SCas{0x600, 0x03},
                        SCas{0x10000, 0x00}, SCas{0x2000 | 0x80 | 0x200, 0x61}})
    EXPECT_EQ(CTableManager::s_byNativeListOptions(c.nOptions), c.byAttendu) << std::hex << c.nOptions;
}

TEST(ListeNative, TheTextOfADriversValue) {
  const wchar_t szTexte[] = L"T1\r\nT2";
  STNAValeur st;
  EXPECT_EQ(CTableManager::s_sNativeText(st), L"");  // null
  st.bNul = false;
  st.eType = INADriver::kTYPE_TEXTE;
  st.pby = reinterpret_cast<const u8*>(szTexte);
  // The size is in bytes and includes the terminator. A result that kept it would be one character
  // too long and fail the comparison.
  st.nTaille = sizeof szTexte;  // with its terminator
  EXPECT_EQ(CTableManager::s_sNativeText(st), L"T1\r\nT2");
  // The size covers two whole characters and one byte of the third. Rounding down gives "T1",
  // where rounding up would read part of a character the driver did not give.
  st.nTaille = 2 * sizeof(wchar_t) + 1;  // a cut character is left out
  EXPECT_EQ(CTableManager::s_sNativeText(st), L"T1");
  // The bytes are still there, but a value that is not of the text type gives an empty text
  // instead of being read as characters.
  st.eType = 28;
  EXPECT_EQ(CTableManager::s_sNativeText(st), L"");
}

TEST_F(Connexions, ANativeConnectionListsItsTablesThroughItsDriver) {
  const test::CPiloteNatifDuTest clPilote;
  CNAQBConnection* pcl = m_pclTM->xOpenConnection(L"Oracle", 0);
  INADriver* piDriver = pcl->piGetDriver();
  ASSERT_NE(piDriver, nullptr);
  test_driver::STEtatDriverTest* pstEtat = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstEtat, nullptr);
  // This state is shared with the driver: the text put here is what its table list returns, and
  // the options and connection it last received are read back from it.
  std::wcscpy(pstEtat->szTexte, L"EMP\r\nDEPT");
  STNAValeur st;
  ASSERT_TRUE(piDriver->bListTables(&st, pcl->pclGetDescription(), CTableManager::s_byNativeListOptions(0)));
  EXPECT_EQ(pstEtat->byDernieresOptions, INADriver::kLISTE_TABLES);
  EXPECT_EQ(pstEtat->piDerniereConnexion, static_cast<INAConnectionDescription*>(pcl->pclGetDescription()));
  EXPECT_EQ(CTableManager::s_sNativeText(st), L"EMP\r\nDEPT");
  // Makes the driver refuse the next call, which must return false and leave its own code in the
  // last error. It goes back to 0 before the alias service is tried.
  pstEtat->nCodeRefusDriver = 17;
  EXPECT_FALSE(piDriver->bListTables(&st, pcl->pclGetDescription(), 0));
  ASSERT_NE(piDriver->piGetLastError(), nullptr);
  EXPECT_EQ(piDriver->piGetLastError()->nGetCode(), 17);
  pstEtat->nCodeRefusDriver = 0;
  auto* piAlias = static_cast<INADriverAlias*>(piDriver->pGetService(INADriver::kSERVICE_ALIAS));
  ASSERT_NE(piAlias, nullptr);
  const wchar_t* tabNoms[] = {L"EMP"};
  const wchar_t* tabAlias[] = {L"E"};
  // The names and the aliases are parallel arrays with one count. Creating raises the driver's
  // counter to 1 and cancelling the same alias brings it back to 0.
  EXPECT_TRUE(piAlias->bCreateAlias(nullptr, pcl->pclGetDescription(), tabNoms, nullptr, tabAlias, 1));
  EXPECT_EQ(pstEtat->nAliasCrees, 1);
  EXPECT_TRUE(piAlias->bCancelAlias(nullptr, pcl->pclGetDescription(), tabAlias, nullptr, 1));
  EXPECT_EQ(pstEtat->nAliasCrees, 0);
  EXPECT_EQ(piDriver->pGetService(3), nullptr);
}

TEST_F(Connexions, ReplacingADescribedConnectionDetachesItFromTheTablesAccesses) {
  DecritServeur(L"Decrite");
  m_pclTM->xHChangeConnexion(L"Client", L"Decrite");
  CNAQBConnectionDescription* pclAvant = m_pclTM->pclGetHChangeConnectionDesc(L"Client");
  ASSERT_NE(pclAvant, nullptr);
  EXPECT_STREQ(pclAvant->pszGetName(), L"Decrite");
  // Another description of that name, kept without replacing: the first stays.
  CNAQBConnectionDescription* pclAutre =
      CNAQBConnectionDescription::xgpclNewNAConnectionDesc(L"X", nullptr, L"x:1", L"B", L"VornixQB7", -1, nullptr, 0);
  pclAutre->xSetConnectionName(3, L"Decrite");
  pclAutre->dwAddRef();
  // The second argument decides when the name is already registered: 0 keeps the description in
  // place, 1 puts the new one there.
  m_pclTM->xKeepConnection(pclAutre, 0, 1);
  EXPECT_EQ(tabInscrites(m_pclTM)[0]->pclGetDescription(), pclAvant);
  // Replaced: the new description reaches the table's parameters.
  m_pclTM->xKeepConnection(pclAutre, 1, 1);
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_EQ(tabInscrites(m_pclTM)[0]->pclGetDescription(), pclAutre);
  // Client's parameters pointed to the description just replaced. They must follow, or the table
  // would go on with a description the registry has dropped.
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Client"), pclAutre);
  // A description that only its connection holds, replaced by itself.
  CNAQBConnectionDescription* pclSeule =
      CNAQBConnectionDescription::xgpclNewNAConnectionDesc(L"S", nullptr, L"s:1", L"B", L"VornixQB7", -1, nullptr, 0);
  pclSeule->xSetConnectionName(3, L"Seule");
  pclSeule->dwAddRef();
  m_pclTM->xKeepConnection(pclSeule, 0, 1);
  pclSeule->dwRelease();
  // After the release above, the registered connection is the sole holder. Replacing the
  // description by itself must not drop the old reference before taking the new one, or it would
  // be freed during the call. Reading its user "S" below shows it survived.
  m_pclTM->xKeepConnection(pclSeule, 1, 1);
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 2u);
  EXPECT_STREQ(m_pclTM->xpclGetNewConnexionDescription(L"Seule", 1)->pszGetConnectionUserName(), L"S");
  m_pclTM->xCloseConnection(L"Seule");
  // Closing a described connection leaves its entry, so the entry is removed here. "Decrite" is
  // then the last one left for the next step.
  m_pclTM->_xReleaseConnection(m_pclTM->xpclGetNewConnexionDescription(L"Seule", 1));
  // Forgotten without being closed, then closed and forgotten.
  m_pclTM->_xReleaseConnection(pclAutre);
  EXPECT_TRUE(tabInscrites(m_pclTM).empty());
  // Opening from a description registers it again, and closing by that description forgets it. The
  // case's own reference, taken when pclAutre was made, keeps it alive in between.
  m_pclTM->xOpenConnection(pclAutre, 1);
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  m_pclTM->xCloseConnection(pclAutre);
  EXPECT_TRUE(tabInscrites(m_pclTM).empty());
  EXPECT_EQ(m_clConnecteur.m_nConnexions, m_clConnecteur.m_nDeconnexions);
  pclAutre->dwRelease();
}

TEST_F(Connexions, ConnectingATableWithParametersAndItsDataType) {
  // Given parameters, a table without connection gets a new description.
  const wchar_t* tabInfos[] = {L"Cache=1", L"Trace=0"};
  // A server's needs a database, which these parameters cannot give.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHConnecteNA(L"Client", L"Moi", L"Pw", L"srv:4900", L"VornixQB7", -1, nullptr, 0); }),
            73209u);
  // A native provider is accepted without a database, unlike the server above. The information
  // strings are joined with a semicolon into one text.
  m_pclTM->xHConnecteNA(L"Client", L"Moi", L"Pw", L"ORA", L"VornixOracle", -1, tabInfos, 2);
  CNAQBConnectionDescription* pcl = m_pclTM->pclGetHChangeConnectionDesc(L"Client");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetConnectionExtendedInfo(), L"Cache=1;Trace=0");
  EXPECT_EQ(pcl->eGetProvider(), 3);
  // Nothing given: the analysis's connection again.
  m_pclTM->xHConnecteNA(L"Client", nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0);
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Client"), nullptr);
  // The data type follows the provider of the table's connection.
  struct SCas {
    const wchar_t* pszTable;
    int eTypeAttendu;
  };
  for (const SCas& c : {SCas{L"Commande", 18}, SCas{L"Article", 13}}) {
    CTableDesc* pclDesc = m_pclTM->xpclGetTableDesc(c.pszTable, nullptr);
    int eType = pclDesc->m_eTypeDonnees;
    CNAQBConnectionDescription* pclSortie = nullptr;
    // The type goes in as the description's own and comes back as the connection's: 18 for the
    // server's table, 13 for the native one. The description returned carries a reference that the
    // caller must release.
    m_pclTM->__xModifyTableType(&eType, &pclSortie, c.pszTable, pclDesc, nullptr, 0);
    EXPECT_EQ(eType, c.eTypeAttendu) << c.pszTable;
    ASSERT_NE(pclSortie, nullptr);
    pclSortie->dwRelease();
  }
  // A password asked for gives the table a private clone carrying it.
  CTableDesc* pclDesc = m_pclTM->xpclGetTableDesc(L"Commande", nullptr);
  int eType = pclDesc->m_eTypeDonnees;
  CNAQBConnectionDescription* pclSortie = nullptr;
  m_pclTM->__xModifyTableType(&eType, &pclSortie, L"Commande", pclDesc, L"Autre", 0);
  ASSERT_NE(pclSortie, nullptr);
  EXPECT_STREQ(pclSortie->pszGetConnectionPassword(), L"Autre");
  // The analysis's description keeps its own password, since other tables and contexts read it.
  EXPECT_STREQ(pclDesc->pclGetConnection()->pszGetConnectionPassword(), L"Secret1");
  pclSortie->dwRelease();
  // A local table has no connection: nothing changes.
  CTableDesc* pclLocale = m_pclTM->xpclGetTableDesc(L"Client", nullptr);
  // Any value would do: the call must leave the type as it was and hand back no description, so
  // there is nothing to release.
  eType = 1;
  pclSortie = nullptr;
  m_pclTM->__xModifyTableType(&eType, &pclSortie, L"Client", pclLocale, nullptr, 0);
  EXPECT_EQ(eType, 1);
  EXPECT_EQ(pclSortie, nullptr);
}

TEST_F(Connexions, AnXMLSourceBecomesTheTablesFile) {
  CNAQBConnectionDescription* pcl =
      CNAQBConnectionDescription::xgpclNewNAConnectionDesc(nullptr, nullptr, L"/d", nullptr, L"VornixXML", 0, nullptr, 0);
  pcl->dwAddRef();
  CTableDesc* pclDesc = m_pclTM->xpclGetTableDesc(L"Client", nullptr);
  m_pclTM->_xHModifieConnexion(L"Client", pclDesc, pcl, nullptr, nullptr, L"/xml", nullptr, 2, nullptr);
  // The new source "/xml" replaces "/d", then the table's physical name and its extension are
  // added: "/xml" and "client" give "/xml/client.fic".
  EXPECT_STREQ(pcl->pszGetConnectionDataBase(), L"/xml/client.fic");
  EXPECT_EQ(pcl->nGetConnectionAccess(), 2);  // 0 asked as 2
  pcl->dwRelease();
}

}  // namespace vj

namespace vj {

TEST_F(Connexions, ALocalTableGivenAServerConnectionOpensOnTheServer) {
  m_pclTM->xHChangeConnexion(L"Client", L"Serveur");
  CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, CTableManager::kFLAG_SANS_SERVEUR, 0);
  ASSERT_NE(pcl, nullptr);
  // The access type tells where the table was opened: 19 on the server, 0 for a local access. Each
  // change of connection closes the access, so pcl is not used past the next one.
  EXPECT_EQ(pcl->eGetAccessType(), 19);
  // Its analysis connection again: a local access.
  m_pclTM->xHChangeConnexion(L"Client", nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclOuvreTable(L"Client")->eGetAccessType(), 0);
}

TEST_F(Connexions, ALocalTableMovedToANativeConnectionOpensOnItsDriver) {
  const test::CPiloteNatifDuTest clPilote;
  m_pclTM->xHChangeConnexion(L"Client", L"Oracle");
  CDataAccess* pcl = nullptr;
  // Caught here so that a refusal is reported with its error number. The same is done wherever a
  // native table is opened.
  try {
    pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetAccessType(), 2);
  CTableAccess* pclTA = pcl->vpclCastToTableAccess();
  ASSERT_NE(pclTA, nullptr);
  ASSERT_NE(pclTA->pclGetTable(), nullptr);
  EXPECT_EQ(pclTA->pclGetTable()->eGetDataType(), 13);
  // The driver's table of its database name: nothing on disk.
  EXPECT_EQ(std::wstring(pclTA->pclGetTable()->pszGetName()), L"Client");
  EXPECT_FALSE(CDiskFile::bExist(m_clDossier.W(L"client.fic").c_str()));
  // A second access of the context shares the table.
  CDataAccess* pclAutre = m_pclTM->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
  // Both accesses point to one table object, so closing the second must not take the table from
  // the first.
  EXPECT_EQ(pclAutre->vpclCastToTableAccess()->pclGetTable(), pclTA->pclGetTable());
  m_pclTM->CloseDataAccess(pclAutre);
  // A table the analysis puts on that connection opens there too.
  CDataAccess* pclArticle = nullptr;
  try {
    pclArticle = m_pclTM->xpclGetUserDataAccess(L"Article", 0, nullptr, 0, 0, 0);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_EQ(pclArticle->eGetAccessType(), 2);
  // Back on its analysis connection: a local table again.
  m_pclTM->xHChangeConnexion(L"Client", nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclOuvreTable(L"Client")->eGetAccessType(), 0);
}

// An opening by name finds the name's connection once and hands it to
// the table's kind: a kind that takes it (a local table moved to a native
// connection) opens on the driver, one that does not (a memory table)
// leaves it; either way a second opening and close leave the connection
// with the references the first left, and a table of the analysis on a
// connection of another context opens on its driver likewise.
TEST_F(Connexions, AnOpeningHandsTheConnectionItFoundToTheTablesKind) {
  const test::CPiloteNatifDuTest clPilote;
  // Builds a memory table from Client's description: a new name, no abbreviation so that it does
  // not carry Client's, and type 4. It is kept as an external one, and the case then drops its own
  // reference.
  CTableDesc* pclDesc = m_pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclDesc->xSetLogicalName(L"Memo");
  pclDesc->xSetAbbreviation(L"");
  pclDesc->m_eTypeDonnees = 4;
  m_pclTM->__xKeepTableDesc(pclDesc, L"Memo", CHashTableDesc::eORIGINE_EXTERNE);
  pclDesc->dwRelease();
  struct STCas {
    const wchar_t* pszTable;
    const wchar_t* pszConnexion;  // given to the name, else none
    int eTypeTable;
  };
  for (const STCas& c : {STCas{L"Client", L"Oracle", 13}, STCas{L"Memo", L"Oracle", 4},
                         STCas{L"Article", nullptr, 13}, STCas{L"Fournisseur", nullptr, 1}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.pszTable)));
    if (c.pszConnexion != nullptr) m_pclTM->xHChangeConnexion(c.pszTable, c.pszConnexion);
    // The description whose references are watched: the one chosen for the name, or else the one
    // the analysis gives the table. It is null for a local table, which then skips the counting.
    CNAQBConnectionDescription* pclCnx = c.pszConnexion != nullptr
                                             ? m_pclTM->pclGetHChangeConnectionDesc(c.pszTable)
                                             : m_pclTM->xpclGetTableDesc(c.pszTable, nullptr)->pclGetConnection();
    ASSERT_EQ(pclCnx != nullptr, c.eTypeTable != 1);
    u32 nApresPremiere = 0;
    // The first opening may leave references behind for things that are kept, so its count is the
    // base and not an error. From the second on nothing may be added: a leak of one per opening
    // would show as one more.
    for (int nFois = 0; nFois < 2; ++nFois) {
      CDataAccess* pcl = nullptr;
      try {
        pcl = m_pclTM->xpclGetNewDataAccess(c.pszTable, 0, nullptr, nullptr, 0, 0, 0);
      } catch (const CXError& e) {
        FAIL() << e.nGetUserErrorCode();
      }
      ASSERT_NE(pcl, nullptr);
      ASSERT_NE(pcl->vpclCastToTableAccess(), nullptr);
      EXPECT_EQ(pcl->vpclCastToTableAccess()->pclGetTable()->eGetDataType(), c.eTypeTable);
      m_pclTM->CloseDataAccess(pcl);
      if (pclCnx == nullptr) continue;
      if (nFois == 0) {
        nApresPremiere = pclCnx->dwGetRefCount();
      } else {
        EXPECT_EQ(pclCnx->dwGetRefCount(), nApresPremiere);
      }
    }
  }
}

TEST_F(Connexions, ClosingAServerConnectionClosesTheAccessesOnIt) {
  m_pclTM->xOpenConnection(L"Serveur", 0);
  // One access on the server and one local, so that the close can be seen to take the first and
  // leave the second.
  ASSERT_NE(m_pclTM->xpclGetUserDataAccess(L"Commande", 0, nullptr, 0, CTableManager::kFLAG_SANS_SERVEUR, 0), nullptr);
  ASSERT_NE(pclOuvreTable(L"Client"), nullptr);
  m_pclTM->xCloseConnection(L"Serveur");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Commande"), nullptr);
  EXPECT_NE(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  // Of the analysis: it stays, closed.
  ASSERT_EQ(tabInscrites(m_pclTM).size(), 1u);
  EXPECT_FALSE(tabInscrites(m_pclTM)[0]->bEstOuverte());
}

TEST_F(Connexions, TheEndOfAServerSessionInATerminationRequest) {
  struct SCas {
    int nAutresDetenteurs;
    u32 nDrapeau;
  };
  for (const SCas& c : {SCas{0, CNAQBConnection::kTERMINE_SESSION}, SCas{1, 0}}) {
    CNAQBConnection* pcl = pclOuvreServeur(L"S");
    pcl->dwAddRef();  // the caller's
    // The registry, the caller and two remote objects make 4 references, or 5 with another holder.
    // TerminateCS gives back one for each of the two identifiers, leaving 2 or 3. The session ends
    // in the first case because nobody else holds it.
    for (int i = 0; i < 2 + c.nAutresDetenteurs; ++i) pcl->dwAddRef();  // two remote objects, other holders
    CCorpsClientServeur clRequete;
    clRequete.InitSerialisation();
    const u32 tabIds[] = {7, 9};
    pcl->TerminateCS(tabIds, 2, &clRequete);
    ASSERT_TRUE(clRequete.bTermineSerialisation());
    EXPECT_EQ(clRequete.nGetNbParties(), 3u);
    const CVJBuffer& clCorps = clRequete.clGetCorps();
    CVJBuffer clPartie;
    // The flag is a four-byte number, low byte first, and is zero when another holder remains.
    ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.pGetBuffer(), clCorps.dwGetSize(), 0, &clPartie));
    EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()),
              (std::vector<u8>{static_cast<u8>(c.nDrapeau), 0, 0, 0}));
    // The two identifiers follow as four-byte numbers, low byte first, and a zero closes the list:
    // 12 bytes for two identifiers.
    ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.pGetBuffer(), clCorps.dwGetSize(), 2, &clPartie));
    EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()),
              (std::vector<u8>{7, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}));
    // One reference given back per identifier.
    EXPECT_EQ(pcl->dwGetRefCount(), 2u + static_cast<u32>(c.nAutresDetenteurs));
    // Gives back the caller's reference and those of the other holders, leaving the registry's for
    // the close. The close also frees the name "S", which the next round opens again.
    for (int i = 0; i < 1 + c.nAutresDetenteurs; ++i) pcl->dwRelease();
    m_pclTM->xCloseConnection(L"S");
  }
}

}  // namespace vj

namespace vj {

TEST_F(Connexions, AnotherThreadEnumeratesWhileTheContextOpensAndCloses) {
  std::atomic<bool> bFin{false};
  std::atomic<int> nVues{0};
  std::thread clLecteur([&] {
    while (!bFin.load()) {
      // The walk holds the section, as a copy or a reconnection does: what
      // it is given stays alive to its end.
      m_pclTM->__IncreaseCritical();
      unsigned int nCurseur = 0;
      while (CNAQBConnection* pcl = m_pclTM->pclEnumConnection(&nCurseur)) {
        // Reading the description touches each connection while the other thread opens and closes.
        // The number seen depends on timing, so it is not checked.
        if (pcl->pclGetDescription() != nullptr) nVues.fetch_add(1);
      }
      m_pclTM->__DecreaseCritical();
    }
  });
  // Seven names, "C0" to "C6", come round again and again, so some are described anew while still
  // open. Every third round also opens a "P" connection with parameters and closes it in the same
  // round. In the other rounds that close finds an unknown name and does nothing.
  for (int i = 0; i < 200; ++i) {
    const std::wstring sNom = L"C" + std::to_wstring(i % 7);
    DecritServeur(sNom.c_str());
    m_pclTM->xOpenConnection(sNom.c_str(), 0);
    if (i % 3 == 0) pclOuvreServeur((sNom + L"P").c_str());
    m_pclTM->xCloseConnection((sNom + L"P").c_str());
    if (i % 2 == 0) m_pclTM->xCloseConnection(sNom.c_str());
  }
  // The reader must end and be joined before the registry is checked, so that nothing else walks
  // it. A std::thread destroyed without being joined would also end the program.
  bFin.store(true);
  clLecteur.join();
  // The seven described names stay, open or closed, and the "P" ones are gone. Closing the
  // analysis then empties the registry and breaks every link still open, which makes the two
  // counters equal.
  EXPECT_EQ(tabInscrites(m_pclTM).size(), 7u);
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_TRUE(tabInscrites(m_pclTM).empty());
  EXPECT_EQ(m_clConnecteur.m_nConnexions, m_clConnecteur.m_nDeconnexions);
}

}  // namespace vj

namespace vj {

TEST_F(Connexions, ALocalConnectionWithASourcePutsTheTablesFilesThere) {
  // The folder is made beforehand, since the opening is expected to create the table's file in it.
  ASSERT_EQ(::mkdir(m_clDossier.A("base").c_str(), 0700), 0);
  CNAQBConnectionDescription* pcl = CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
      nullptr, nullptr, m_clDossier.W(L"base").c_str(), nullptr, nullptr, 0, nullptr, 0);
  // No provider name was given, so the kind is set directly. A local connection is accepted
  // without a default database, where a server's would be refused.
  pcl->SetProvider(CNAQBConnectionDescription::kPROVIDER_LOCAL);
  pcl->xSetConnectionName(3, L"Locale");
  pcl->dwAddRef();
  m_pclTM->_xHChangeConnexion(L"Client", pcl);
  // The case gives up its reference before the table is opened, so the table's parameters must
  // hold one of their own.
  pcl->dwRelease();
  ASSERT_NE(pclOuvreTable(L"Client"), nullptr);
  struct stat st {};
  EXPECT_EQ(::stat(m_clDossier.A("base/client.fic").c_str(), &st), 0);
  // The second check matters as much: the file must not also appear in the analysis's folder,
  // where it would be without this connection.
  EXPECT_NE(::stat(m_clDossier.A("client.fic").c_str(), &st), 0);
}

}  // namespace vj

namespace vj {

TEST(ConnexionsContexte, ModifyingTheConnectionOfATableNeedsItsDescription) {
  CContext clContexte{2};
  CTableManager* pclTM = clContexte.pclGetTableManager();
  // The context has no analysis and knows no table "T", so there is no description to start from
  // and the call is refused with 70114.
  EXPECT_EQ(nErreurDe([&] { pclTM->_xHModifieConnexion(L"T", nullptr, L"Pw", nullptr, nullptr, -1, nullptr, 0); }),
            70114u);
  // A description the context keeps is enough.
  auto* pclDesc = new CTableDesc();
  pclDesc->xSetLogicalName(L"T");
  pclTM->xKeepTableDesc(pclDesc);
  // The same call now succeeds by name alone. The table has no connection yet, so a new
  // description is made from these parameters, its access of -1 read as 2.
  pclTM->_xHModifieConnexion(L"T", L"U", L"Pw", L"ORA", L"VornixOracle", -1, nullptr, 0);
  CNAQBConnectionDescription* pcl = pclTM->pclGetHChangeConnectionDesc(L"T");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetConnectionPassword(), L"Pw");
  EXPECT_EQ(pcl->nGetConnectionAccess(), 2);
  // Its copy carries one reference for the caller.
  CTableDesc* pclCopie = CTableManager::xpclGetDataSourceDescriptionCopy(pclDesc, 0);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, pclDesc);
  EXPECT_STREQ(pclCopie->pszGetLogicalName(), L"T");
  EXPECT_EQ(pclCopie->dwGetRefCount(), 1u);
  pclCopie->dwRelease();
}

}  // namespace vj
