// What the SQL library asks of the table manager: its transaction
// statements and the views of the analysis, the writing statements it
// hands over (UPDATE, DELETE, INSERT on a real table, with their own
// transaction), the accesses it declares and the names, paths and items it
// asks about. The SQL library is the scripted statement of the tests; the
// context's transactions run on the scripted source.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/DataAccessDe.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CQueryAccess.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IUpdate.h"
#include "tests/support/AccesRelais.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ShopComposanteTransaction.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

constexpr const char* kTMSQL_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "table Archive id=2 guid=G2 physique=archive typebase=100\n"
    "rubrique Archive IDArchive id=21 type=24 taille=8 cle=1\n"
    "rubrique Archive Nom id=22 type=2 taille=30\n"
    "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n"
    "vue VueLocale id=60 flags=0 sql=SELECT_NOM membres=Client\n"
    "vue VueNative id=61 flags=0 sql=SELECT_VILLE membres=Client connexion=8\n"
    "vue VueMat id=62 flags=1 sql=SELECT_TOUT membres=Client\n";

// Sets Ville on each record the statement modifies.
class CTMSQLUpdateVille final : public IUpdate {
 public:
  explicit CTMSQLUpdateVille(const CTableManager* pclTM) : m_pclTM(pclTM) {}
  bool bUpdate(IDataAccess* piAcces, CXError*) override {
    m_tabProfondeurs.push_back(m_pclTM->nGetCriticalDepth());
    CAny cl = test::AnyTexte(CXYString<char>("Lyon"));
    dynamic_cast<CDataAccess*>(piAcces)->xpclGetItemData(L"Ville")->xSetValue(nullptr, &cl, -1, 0);
    ++m_nAppels;
    return true;
  }
  bool bValeurRubriqueDefinie(const wchar_t*) override { return false; }
  int m_nAppels = 0;
  std::vector<int> m_tabProfondeurs;  // the table manager's lock, at each call

 private:
  const CTableManager* m_pclTM;
};

class TableManagerSQL : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMSQL_ANALYSE));
    m_pclContexte = pclNouveauContexte();
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pi = m_pclTM;
  }
  CDataAccess* pclClient(const wchar_t* pszNom = L"Client") {
    CDataAccess* pcl = m_pclContexte->xpclGetUserDataAccess(pszNom);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    return pcl;
  }
  void Ajoute(const char* pszNom, const char* pszVille) {
    CDataAccess* pcl = pclClient();
    CAny clNom = test::AnyTexte(CXYString<char>(pszNom));
    CAny clVille = test::AnyTexte(CXYString<char>(pszVille));
    pcl->vxHRAZ(L"*", 0, nullptr);
    pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
    pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
    pcl->vpclCastToTableAccess()->xHAjoute(0);
  }
  i64 nEnregistrements(const wchar_t* pszNom = L"Client") {
    CTableAccess* pcl = pclClient(pszNom)->vpclCastToTableAccess();
    i64 n = 0;
    pcl->xParseFirst(nullptr, 1);
    while (!pcl->bGetHEnDehors()) {
      ++n;
      pcl->xParseNext(nullptr, 1, 1);
    }
    return n;
  }
  // Item pszRubrique of every record, in file order ("~" for a null).
  std::vector<std::wstring> tabTextes(const wchar_t* pszRubrique) {
    CTableAccess* pcl = pclClient()->vpclCastToTableAccess();
    std::vector<std::wstring> tab;
    pcl->xParseFirst(nullptr, 1);
    while (!pcl->bGetHEnDehors()) {
      CAny cl;
      pcl->xpclGetItemData(pszRubrique)->xGetValue(&cl, -1, 0);
      std::wstring s;
      tab.push_back(QBMISC_bValeurChaine(&cl, &s) ? s : std::wstring(L"~"));
      pcl->xParseNext(nullptr, 1, 1);
    }
    return tab;
  }
  static i64 nId(CDataAccess* pcl) {
    i64 n = 0;
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  // An INSERT whose value list i writes "N<i>" into Nom, checking that the
  // table manager's lock is not held while the SQL library fills a record.
  void PrepareInsertion(test::CFakeCommandeSql& cl, int nListes) {
    cl.m_clInsert.m_nListes = nListes;
    cl.m_clInsert.m_fnInsert = [this](IDataAccess* pi, int i, CXError*) {
      m_tabProfondeurs.push_back(m_pclTM->nGetCriticalDepth());
      const std::string s = "N" + std::to_string(i);
      CAny clNom = test::AnyTexte(CXYString<char>(s.c_str()));
      dynamic_cast<CDataAccess*>(pi)->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      return true;
    };
  }
  bool bLance(test::CFakeCommandeSql& cl, u32 nOptions, CDataAccess* pclCible, CXError* pclErreur) {
    IDataAccess* pi = reinterpret_cast<IDataAccess*>(1);
    const bool b = m_pi->bCreateQueryAccess(&pi, &cl, L"REQ", L"SQL", nOptions, pclCible, 0, pclErreur);
    EXPECT_EQ(pi, nullptr);
    return b;
  }

  // The texts of the values: without an allocator a text made here is
  // empty, and so is one read back.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  ITableManager* m_pi = nullptr;
  std::vector<int> m_tabProfondeurs;
};

}  // namespace

// ---- Transactions.

TEST_F(TableManagerSQL, BeginAtLevelFourOrNoneStartsATransactionAnyOtherLevelIsRefused) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  for (int n : {1, 2, 3, 5, 8}) {
    _CXErrorModule7 e;
    EXPECT_FALSE(m_pi->vbSQLBeginTransaction(n, &e)) << n;
    EXPECT_EQ(e.nGetUserErrorCode(), 72516u) << n;
  }
  EXPECT_TRUE(clSource.m_tabAppels.empty());
  EXPECT_EQ(m_pclContexte->piGetTransaction(), nullptr);
  _CXErrorModule7 e;
  ASSERT_TRUE(m_pi->vbSQLBeginTransaction(4, &e));
  EXPECT_NE(m_pclContexte->piGetTransaction(), nullptr);
  ASSERT_TRUE(m_pi->vbSQLCommitTransaction(0, &e));
  EXPECT_EQ(m_pclContexte->piGetTransaction(), nullptr);
  ASSERT_TRUE(m_pi->vbSQLBeginTransaction(0, &e));
  // ROLLBACK with the chain flag: cancelled, then a new one.
  ASSERT_TRUE(m_pi->vbSQLRollbackTransaction(1, &e));
  EXPECT_NE(m_pclContexte->piGetTransaction(), nullptr);
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "fin", "debut", "annule", "debut"}));
  for (int n : {0, 4}) EXPECT_TRUE(m_pi->vbSQLSetTransactionIsolation(n, &e)) << n;
  EXPECT_FALSE(m_pi->vbSQLSetTransactionIsolation(2, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 72516u);
}

TEST_F(TableManagerSQL, CommitLeavesATransactionOnAllConnectionsRunningAndFailuresGoIntoTheError) {
  _CXErrorModule7 e;
  // No transaction component: the beginning says so.
  EXPECT_FALSE(m_pi->vbSQLBeginTransaction(4, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  ASSERT_TRUE(m_pi->vbSQLBeginTransaction(4, &e));
  m_pclContexte->SetTransactionToutesConnexions(true);
  ASSERT_TRUE(m_pi->vbSQLCommitTransaction(0, &e));
  EXPECT_NE(m_pclContexte->piGetTransaction(), nullptr);
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut"}));
  m_pclContexte->SetTransactionToutesConnexions(false);
  clSource.m_nRefus = 70701;
  _CXErrorModule7 e2;
  EXPECT_FALSE(m_pi->vbSQLCommitTransaction(1, &e2));  // ended, the new one refused
  EXPECT_EQ(e2.nGetUserErrorCode(), 70701u);
  EXPECT_EQ(m_pclContexte->piGetTransaction(), nullptr);
}

// ---- Views.

TEST_F(TableManagerSQL, AnSQLViewOfTheAnalysisRunsHereUnlessItsConnectionIsNative) {
  _CXErrorModule7 e;
  std::wstring s;
  EXPECT_TRUE(m_pi->vbIsSQLView(L"vuelocale", &s, &e));
  EXPECT_EQ(s, L"SELECT_NOM");
  EXPECT_TRUE(m_pi->vbIsSQLViewOrMaterializedView(L"VueLocale", &e));
  s.clear();
  EXPECT_FALSE(m_pi->vbIsSQLView(L"VueNative", &s, &e));
  EXPECT_TRUE(s.empty());
  EXPECT_FALSE(m_pi->vbIsSQLView(L"VueMat", nullptr, &e));
  EXPECT_FALSE(m_pi->vbIsSQLView(L"Client", nullptr, &e));
  EXPECT_FALSE(m_pi->vbIsSQLView(L"Rien", nullptr, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
  EXPECT_TRUE(m_pclTM->__bIsViewSQLSimple(L"VueNative"));
  EXPECT_FALSE(m_pclTM->__bIsViewSQLSimple(L"Client"));
}

TEST_F(TableManagerSQL, CreatingRefreshingOrDroppingAViewIsRefusedWith72327) {
  _CXErrorModule7 e1, e2, e3;
  EXPECT_FALSE(m_pi->vbCreateView(L"V", L"U", 0, 0, 0, 0, L"SELECT * FROM Client", nullptr, &e1));
  EXPECT_FALSE(m_pi->vbRefreshView(L"V", 1, &e2));
  EXPECT_FALSE(m_pi->vbDropView(L"V", 1, 0, 0, &e3));
  for (const CXError* pe : {&e1, &e2, &e3}) EXPECT_EQ(pe->nGetUserErrorCode(), 72327u);
}

// ---- Writing statements.

TEST_F(TableManagerSQL, AnUpdateMatchingNothingCountsZeroAndCommitsItsOwnTransaction) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  CDataAccess* pclCible = pclClient();
  CTMSQLUpdateVille clUpdate(m_pclTM);
  test::CFakeCommandeSql cl(ICommandeSql::kUPDATE);
  cl.m_piUpdate = &clUpdate;
  m_pclContexte->SetNbEnrTraiteRequete(99);
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS, pclCible, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 0u);
  EXPECT_EQ(clUpdate.m_nAppels, 0);
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "fin"}));
  EXPECT_EQ(pclCible->vpclCastToTableAccess()->pclGetQueryRecNums(), nullptr);  // the operation ended
}

// A target of an UPDATE or a DELETE that is neither a table's access nor a
// node of a tree (an access of another kind).
class CTMSQLAccesNi final : public CDataAccess {
 public:
  explicit CTMSQLAccesNi(CContext* pclContexte) : CDataAccess(L"Ni", nullptr, pclContexte) {}
};

TEST_F(TableManagerSQL, AnUpdateOrADeleteOnAnAccessNeitherATablesNorANodesIsRefused) {
  for (const auto eCommande : {ICommandeSql::kUPDATE, ICommandeSql::kDELETE}) {
    SCOPED_TRACE(static_cast<int>(eCommande));
    CTMSQLAccesNi clCible(m_pclContexte);
    CTMSQLUpdateVille clUpdate(m_pclTM);
    test::CFakeCommandeSql cl(eCommande);
    cl.m_piUpdate = &clUpdate;
    m_pclContexte->SetNbEnrTraiteRequete(99);
    _CXErrorModule7 e;
    EXPECT_FALSE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS, &clCible, &e));
    EXPECT_EQ(e.nGetUserErrorCode(), 72327u);
    EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 0u);
    EXPECT_EQ(clUpdate.m_nAppels, 0);
  }
}

TEST_F(TableManagerSQL, AnUpdateChangesEveryRecordItMeetsAndADeleteRemovesThem) {
  Ajoute("A", "Paris");
  Ajoute("B", "Nice");
  CDataAccess* pclCible = pclClient();
  CTMSQLUpdateVille clUpdate(m_pclTM);
  test::CFakeCommandeSql cl(ICommandeSql::kUPDATE);
  cl.m_piUpdate = &clUpdate;
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, 0, pclCible, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 2u);
  EXPECT_EQ(clUpdate.m_nAppels, 2);
  EXPECT_EQ(clUpdate.m_tabProfondeurs, (std::vector<int>{0, 0}));
  EXPECT_EQ(nEnregistrements(), 2);
  EXPECT_EQ(tabTextes(L"Nom"), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(tabTextes(L"Ville"), (std::vector<std::wstring>{L"Lyon", L"Lyon"}));
  test::CFakeCommandeSql clSuppression(ICommandeSql::kDELETE);
  ASSERT_TRUE(bLance(clSuppression, 0, pclCible, &e));
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 2u);
  EXPECT_EQ(nEnregistrements(), 0);
}

TEST_F(TableManagerSQL, AnInsertOfThreeListsRunsInATransactionTheEngineBeginsAndCommits) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  PrepareInsertion(cl, 3);
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS, pclClient(), &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "fin"}));
  EXPECT_EQ(cl.m_clInsert.m_tabListes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 3u);
  EXPECT_EQ(nEnregistrements(), 3);
  EXPECT_EQ(tabTextes(L"Nom"), (std::vector<std::wstring>{L"N0", L"N1", L"N2"}));
  // The SQL library filled each record with the lock left.
  EXPECT_EQ(m_tabProfondeurs, (std::vector<int>{0, 0, 0}));
  // The last automatic identifier is the last record's.
  EXPECT_EQ(m_pi->vllGetLastInsertIdAuto(), 3);
}

TEST_F(TableManagerSQL, OneValueListWithoutOptionsRunsWithoutATransaction) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  PrepareInsertion(cl, 1);
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS, pclClient(), &e));
  EXPECT_TRUE(clSource.m_tabAppels.empty());
  EXPECT_EQ(nEnregistrements(), 1);
}

TEST_F(TableManagerSQL, AnExplicitAutomaticIdentifierIsKeptAndBecomesTheLastOne) {
  Ajoute("A", "Paris");  // identifier 1
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_clInsert.m_tabDefinies = {L"idclient"};
  cl.m_clInsert.m_fnInsert = [](IDataAccess* pi, int, CXError*) {
    CAny clId = test::AnyEntier(9, 0x100);
    dynamic_cast<CDataAccess*>(pi)->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
    return true;
  };
  CDataAccess* pclCible = pclClient();
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, 0, pclCible, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(nId(pclCible), 0x100);
  EXPECT_EQ(m_pclContexte->llGetLastIdAuto(), 0x100);
  EXPECT_EQ(m_pi->vllGetLastInsertIdAuto(), 0x100);
  // Without the item in the statement the engine gives the next one.
  test::CFakeCommandeSql clSans(ICommandeSql::kINSERT);
  PrepareInsertion(clSans, 1);
  ASSERT_TRUE(bLance(clSans, 0, pclCible, &e));
  EXPECT_EQ(m_pclContexte->llGetLastIdAuto(), 0x101);
}

// Each list starts from the defaults but for the items the statement gives
// a value to, which the list writes: an item it does not give is reset at
// every list, whatever a list before wrote there.
TEST_F(TableManagerSQL, EachListStartsFromTheDefaultsButForTheItemsTheStatementGives) {
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_clInsert.m_nListes = 3;
  cl.m_clInsert.m_tabDefinies = {L"nom"};
  cl.m_clInsert.m_fnInsert = [](IDataAccess* pi, int i, CXError*) {
    auto* pcl = dynamic_cast<CDataAccess*>(pi);
    CAny clNom = test::AnyTexte(CXYString<char>(("N" + std::to_string(i)).c_str()));
    pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
    if (i == 0) {
      CAny clVille = test::AnyTexte(CXYString<char>("Paris"));
      pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
    }
    return true;
  };
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, 0, pclClient(), &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(tabTextes(L"Nom"), (std::vector<std::wstring>{L"N0", L"N1", L"N2"}));
  EXPECT_EQ(tabTextes(L"Ville"), (std::vector<std::wstring>{L"Paris", L"", L""}));
}

// A duplicate of the unique key is refused whether the statement keeps the
// program's statuses and the integrity or not: statuses taken anew check
// the unique keys.
TEST_F(TableManagerSQL, AnInsertRefusesADuplicateOfTheUniqueKeyWhateverItKeeps) {
  Ajoute("A", "Paris");  // identifier 1
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_clInsert.m_tabDefinies = {L"idclient"};
  cl.m_clInsert.m_fnInsert = [](IDataAccess* pi, int, CXError*) {
    CAny clId = test::AnyEntier(9, 1);
    dynamic_cast<CDataAccess*>(pi)->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
    return true;
  };
  const u32 kGardeTout = CTableManager::kSQL_GARDE_STATUTS | CTableManager::kSQL_GARDE_INTEGRITE;
  for (const u32 n : {0u, static_cast<u32>(CTableManager::kSQL_GARDE_INTEGRITE), kGardeTout}) {
    SCOPED_TRACE(n);
    _CXErrorModule7 e;
    EXPECT_FALSE(bLance(cl, n, pclClient(), &e));
    EXPECT_NE(e.nGetUserErrorCode(), 0u);
    EXPECT_EQ(nEnregistrements(), 1);
  }
}

// A value list that refuses stops the statement with the error it raised,
// the lists before it written: its own error whichever list refuses (the
// statement's one error object serves every list), the engine's internal
// error when it raised none.
TEST_F(TableManagerSQL, AValueListsRefusalIsRaisedWithItsOwnError) {
  const struct {
    int nRefusee;
    unsigned nErreur;  // 0: refused without an error
    unsigned nAttendue;
  } tabCas[] = {{0, 70701, 70701}, {2, 70702, 70702}, {2, 0, kQB_ERREUR_GPF}, {1, 0, kQB_ERREUR_GPF}};
  int nAvant = 0;
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.nRefusee);
    test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
    PrepareInsertion(cl, 3);
    auto fnEcrit = cl.m_clInsert.m_fnInsert;
    cl.m_clInsert.m_fnInsert = [&](IDataAccess* pi, int i, CXError* pclErreur) {
      if (i != cas.nRefusee) return fnEcrit(pi, i, pclErreur);
      if (cas.nErreur != 0) pclErreur->SetUserError(&gstMyModuleInfo7, cas.nErreur, L"x", L"y");
      return false;
    };
    _CXErrorModule7 e;
    EXPECT_FALSE(bLance(cl, 0, pclClient(), &e));
    EXPECT_EQ(e.nGetUserErrorCode(), cas.nAttendue);
    EXPECT_EQ(cl.m_clInsert.m_tabListes.size(), static_cast<size_t>(cas.nRefusee + 1));
    nAvant += cas.nRefusee;
    EXPECT_EQ(nEnregistrements(), nAvant);
  }
}

// An INSERT stopped at its second list counts the record its first added,
// none when its own transaction takes it back; never the count before.
TEST_F(TableManagerSQL, AnInsertStoppedAtItsSecondListCountsOnlyTheRecordThatStays) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  Ajoute("A", "Paris");  // identifier 1
  int nPremier = 5;
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_clInsert.m_nListes = 2;
  cl.m_clInsert.m_tabDefinies = {L"idclient"};
  // The second list repeats identifier 1.
  cl.m_clInsert.m_fnInsert = [&](IDataAccess* pi, int i, CXError*) {
    CAny clId = test::AnyEntier(9, i == 0 ? nPremier : 1);
    dynamic_cast<CDataAccess*>(pi)->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
    return true;
  };
  for (const u32 n : {0u, static_cast<u32>(CTableManager::kSQL_GARDE_STATUTS)}) {
    SCOPED_TRACE(n);
    clSource.m_tabAppels.clear();
    m_pclContexte->SetNbEnrTraiteRequete(99);
    _CXErrorModule7 e;
    EXPECT_FALSE(bLance(cl, n, pclClient(), &e));
    EXPECT_NE(e.nGetUserErrorCode(), 0u);
    EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), n == 0 ? 1u : 0u);
    if (n != 0) EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "annule"}));
    ++nPremier;
  }
}

TEST_F(TableManagerSQL, AnInsertInsideTheContextsTransactionLeavesItToTheContext) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  _CXErrorModule7 e;
  ASSERT_TRUE(m_pi->vbSQLBeginTransaction(4, &e));
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  PrepareInsertion(cl, 3);
  ASSERT_TRUE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS | CTableManager::kSQL_GARDE_INTEGRITE, pclClient(), &e));
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut"}));
  EXPECT_NE(m_pclContexte->piGetTransaction(), nullptr);
}

TEST_F(TableManagerSQL, AnInsertFromAQueryAddsARecordPerSourceRecordAndTheContextsAccessSeesTheLast) {
  Ajoute("A", "Paris");
  Ajoute("B", "Nice");
  CDataAccess* pclSource = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  pclSource->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  CDataAccess* pclPropre = pclClient(L"Archive");
  CDataAccess* pclCible = m_pclTM->xpclGetNewDataAccess(L"Archive", 1, nullptr, nullptr, 1, 0, 0);
  pclCible->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_piSource = pclSource;
  cl.m_clInsert.m_nListes = 1;
  _CXErrorModule7 e;
  ASSERT_TRUE(bLance(cl, 0, pclCible, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(cl.m_clInsert.m_tabListes, (std::vector<int>{0, 0}));
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 2u);
  EXPECT_EQ(nEnregistrements(L"Archive"), 2);
  EXPECT_EQ(m_pclContexte->llGetLastIdAuto(), 2);
  ASSERT_NE(pclPropre->vpclGetCurrentRecord(), nullptr);
  EXPECT_EQ(nId(pclPropre), 2);
  m_pi->CloseDataAccess(pclCible);
  m_pi->CloseDataAccess(pclSource);
}

TEST_F(TableManagerSQL, ATransactionOnAConnectionRunsOnTheConnectionTheTableManagerKeeps) {
  m_pclTM->xSQLTransaction(CTableManager::kSQL_TRANSACTION_DEBUT, L"Oracle");
  unsigned int nCurseur = 0;
  CNAQBConnection* pclCnx = m_pclTM->pclEnumConnection(&nCurseur);
  ASSERT_NE(pclCnx, nullptr);
  while (m_pclTM->pclEnumConnection(&nCurseur) != nullptr) {
  }
  EXPECT_EQ(pclCnx->nGetTransactions(), 1);
  m_pclTM->xSQLTransaction(CTableManager::kSQL_TRANSACTION_ANNULE, L"Oracle");
  EXPECT_EQ(pclCnx->nGetTransactions(), 0);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xSQLTransaction(1, L"Inconnue"); }), 72901u);
}

// A connection of the analysis not open yet: the description taken for the
// operation goes with it, refused or not (the leak checker sees the rest).
TEST_F(TableManagerSQL, AnOperationOnAConnectionNotOpenLeavesNoDescriptionBehind) {
  wchar_t* psz = nullptr;
  EXPECT_NE(test::nErreurDe([&] { m_pclTM->xHListeBaseDeDonnees(&psz, L"Oracle", 256); }), 0u);
  EXPECT_EQ(psz, nullptr);
  m_pclTM->xSQLTransaction(CTableManager::kSQL_TRANSACTION_VALIDE, L"Oracle");
}

TEST_F(TableManagerSQL, AFillThatFailsWithoutAnErrorFailsTheStatementAndAddsNothing) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  test::CFakeCommandeSql cl(ICommandeSql::kINSERT);
  cl.m_clInsert.m_nListes = 2;
  cl.m_clInsert.m_fnInsert = [](IDataAccess*, int, CXError*) { return false; };
  _CXErrorModule7 e;
  EXPECT_FALSE(bLance(cl, CTableManager::kSQL_GARDE_INTEGRITE, pclClient(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  EXPECT_EQ(nEnregistrements(), 0);
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "annule"}));
  // A fill that raises its error: that error.
  cl.m_clInsert.m_fnInsert = [](IDataAccess*, int, CXError* pe) {
    pe->SetUserError(&gstMyModuleInfo7, 70001u);
    return false;
  };
  _CXErrorModule7 e2;
  EXPECT_FALSE(bLance(cl, 0, pclClient(), &e2));
  EXPECT_EQ(e2.nGetUserErrorCode(), 70001u);
  EXPECT_EQ(nEnregistrements(), 0);
}

TEST_F(TableManagerSQL, ASelectGivesASelectionNodeOnItsSourceAndCountsNoRecord) {
  Ajoute("A", "Paris");
  test::CFakeCommandeSql cl(ICommandeSql::kSELECT);
  cl.m_clColonnes.m_tabTous.push_back({L"Client", L"Nom", nullptr, 0});
  cl.m_clColonnes.m_tabTous.back().m_sOriginale = L"Nom";
  m_pclContexte->SetNbEnrTraiteRequete(5);
  _CXErrorModule7 e;
  IDataAccess* pi = nullptr;
  ASSERT_TRUE(m_pi->bCreateQueryAccess(&pi, &cl, L"REQ", L"SELECT Nom FROM Client", 0, pclClient(), 1, &e))
      << e.nGetUserErrorCode();
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 0u);
  auto* pcl = dynamic_cast<CQueryAccess*>(pi);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetAccessType(), 9);
  EXPECT_STREQ(pcl->pszGetSQLCode(), L"SELECT Nom FROM Client");
  ASSERT_EQ(pcl->nGetNumItemData(), 1u);
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  pcl->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_TRUE(pcl->bGetHTrouve());
  CAny clNom;
  pcl->xpclGetItemData(L"Nom")->xGetValue(&clNom, -1, 0);
  std::wstring s;
  EXPECT_TRUE(QBMISC_bValeurChaine(&clNom, &s));
  EXPECT_EQ(s, L"A");
  (void)pcl->dwTMRelease();
}

// The engine's access behind an interface: a table's access, a selection
// node, a view on it, and through the dynamic cast any other kind, as the
// cast finds them; none for an interface no engine access implements.
// The selection node tells a table's source from a node's as the cast did.
TEST_F(TableManagerSQL, AnAccessBehindItsInterfaceIsTheOneTheDynamicCastFinds) {
  Ajoute("A", "Paris");
  test::CFakeCommandeSql cl(ICommandeSql::kSELECT);
  cl.m_clColonnes.m_tabTous.push_back({L"Client", L"Nom", nullptr, 0});
  cl.m_clColonnes.m_tabTous.back().m_sOriginale = L"Nom";
  _CXErrorModule7 e;
  IDataAccess* pi = nullptr;
  ASSERT_TRUE(m_pi->bCreateQueryAccess(&pi, &cl, L"REQ", L"SELECT Nom FROM Client", 0, pclClient(), 1, &e))
      << e.nGetUserErrorCode();
  IDataAccess* piVue = m_pi->xpiGetNewSnapShot(L"VUE", pi, L"", 0);
  ASSERT_NE(piVue, nullptr);
  piVue->dwAddRef();
  IDataAccess* piTable = pclClient();
  test::CAccesRelais clAutre(piTable);  // an interface the test implements
  for (IDataAccess* piAcces : {piTable, pi, piVue, static_cast<IDataAccess*>(&clAutre),
                               static_cast<IDataAccess*>(nullptr)}) {
    CDataAccess* pclAttendu = piAcces != nullptr ? dynamic_cast<CDataAccess*>(piAcces) : nullptr;
    EXPECT_EQ(DataAccess_pclDe(piAcces), pclAttendu);
  }
  EXPECT_NE(DataAccess_pclDe(piTable), nullptr);
  EXPECT_NE(DataAccess_pclDe(piVue), nullptr);
  EXPECT_EQ(DataAccess_pclDe(&clAutre), nullptr);
  // Through its base: the table's source, the node's source (a node on a
  // node) and none.
  auto* pclNoeud = dynamic_cast<CQueryAccess*>(pi);
  ASSERT_NE(pclNoeud, nullptr);
  EXPECT_TRUE(pclNoeud->bMonoTable());
  EXPECT_TRUE(CQueryAccess::s_bMonoTable(DataAccess_pclDe(piTable)));
  EXPECT_EQ(CQueryAccess::s_bMonoTable(pclNoeud), static_cast<const CQuery*>(pclNoeud)->bMonoTable());
  EXPECT_FALSE(CQueryAccess::s_bMonoTable(nullptr));
  piVue->dwRelease();
  (void)pclNoeud->dwTMRelease();
}

// Each view of a selection node is made on the parameters registered under
// its own name, the ones a later look-up of the name finds, and is read
// through them.
TEST_F(TableManagerSQL, EachViewOfASelectionNodeHoldsTheParametersOfItsOwnName) {
  Ajoute("A", "Paris");
  test::CFakeCommandeSql cl(ICommandeSql::kSELECT);
  cl.m_clColonnes.m_tabTous.push_back({L"Client", L"Nom", nullptr, 0});
  cl.m_clColonnes.m_tabTous.back().m_sOriginale = L"Nom";
  _CXErrorModule7 e;
  IDataAccess* pi = nullptr;
  ASSERT_TRUE(m_pi->bCreateQueryAccess(&pi, &cl, L"REQ", L"SELECT Nom FROM Client", 0, pclClient(), 1, &e))
      << e.nGetUserErrorCode();
  std::vector<CDataAccess*> tabVues;
  for (const wchar_t* pszNom : {L"VUE1", L"VUE2"}) {
    IDataAccess* piVue = m_pi->xpiGetNewSnapShot(pszNom, pi, L"", 0);
    ASSERT_NE(piVue, nullptr);
    piVue->dwAddRef();
    auto* pclVue = DataAccess_pclDe(piVue);
    ASSERT_NE(pclVue, nullptr);
    tabVues.push_back(pclVue);
    CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(pszNom, nullptr, false, false);
    ASSERT_NE(pclParametres, nullptr) << pszNom;
    EXPECT_EQ(pclVue->pclGetParameters(), pclParametres) << pszNom;
    EXPECT_STREQ(pclVue->pszGetName(), pszNom);
    pclVue->xHExecuteVue(nullptr);
    pclVue->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
    EXPECT_TRUE(pclVue->bGetHTrouve()) << pszNom;
    CAny clNom;
    pclVue->xpclGetItemData(L"Nom")->xGetValue(&clNom, -1, 0);
    std::wstring sNom;
    EXPECT_TRUE(QBMISC_bValeurChaine(&clNom, &sNom));
    EXPECT_EQ(sNom, L"A") << pszNom;
  }
  EXPECT_NE(tabVues[0]->pclGetParameters(), tabVues[1]->pclGetParameters());
  for (CDataAccess* pcl : tabVues) pcl->dwRelease();
  (void)DataAccess_pclDe(pi)->dwTMRelease();
}

TEST_F(TableManagerSQL, AnUpdateThroughASelectionNodeChangesTheRecordsOfItsTable) {
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  Ajoute("A", "Paris");
  Ajoute("B", "Nice");
  test::CFakeCommandeSql clSelect(ICommandeSql::kSELECT);
  clSelect.m_clColonnes.m_tabTous.push_back({L"Client", L"Ville", nullptr, 0});
  clSelect.m_clColonnes.m_tabTous.back().m_sOriginale = L"Ville";
  _CXErrorModule7 e;
  IDataAccess* pi = nullptr;
  ASSERT_TRUE(m_pi->bCreateQueryAccess(&pi, &clSelect, L"REQ", L"SQL", 0, pclClient(), 1, &e));
  auto* pclNoeud = dynamic_cast<CDataAccess*>(pi);
  ASSERT_NE(pclNoeud, nullptr);
  CTMSQLUpdateVille clUpdate(m_pclTM);
  test::CFakeCommandeSql cl(ICommandeSql::kUPDATE);
  cl.m_piUpdate = &clUpdate;
  ASSERT_TRUE(bLance(cl, CTableManager::kSQL_GARDE_STATUTS, pclNoeud, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 2u);
  EXPECT_EQ(clUpdate.m_nAppels, 2);
  EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "fin"}));
  EXPECT_EQ(tabTextes(L"Ville"), (std::vector<std::wstring>{L"Lyon", L"Lyon"}));
  (void)pclNoeud->dwTMRelease();
}

// A record another process holds stops an UPDATE or a DELETE there, through
// the table's access or a selection node on it: the count is of the records
// the statement wrote before it stopped (none when its own transaction takes
// them back), never of the records it kept nor the count of the statement
// before.
TEST_F(TableManagerSQL, AStatementThatMeetsAnotherProcesssLockCountsOnlyTheRecordsItWrote) {
  ASSERT_TRUE(m_pclContexte->bHMode(nullptr, L"*", CContext::kMODE_MULTI, CContext::kMETHODE_DIRECTE));
  Ajoute("A", "Paris");
  Ajoute("B", "Nice");
  Ajoute("C", "Rome");
  m_pclManager->SetHNbEssais(2);
  test::CProcessusEnfant clTient([this] {
    CQBManager clManager;
    gpclQBManager = &clManager;
    clManager.SetHNbEssais(2);
    CContext clContexte(2);
    PrepareContexte(clContexte, 2, L"a.vjd");
    if (!clContexte.bHMode(nullptr, L"*", CContext::kMODE_MULTI, CContext::kMETHODE_DIRECTE)) return 5;
    if (!clContexte.bHBloqueNumEnr(L"Client", 2, 0x10)) return 6;
    test::CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clTient.bLance());
  ASSERT_TRUE(clTient.bAttendRapports(1, 120000));
  test::CShopComposanteTransaction clSource(m_clDossier.wChemin());
  struct STCas {
    int eCommande;
    bool bNoeud;  // through a selection node
    u32 nOptions;
  };
  for (const STCas& c : {STCas{ICommandeSql::kUPDATE, false, 0}, STCas{ICommandeSql::kUPDATE, true, 0},
                         STCas{ICommandeSql::kUPDATE, false, CTableManager::kSQL_GARDE_STATUTS},
                         STCas{ICommandeSql::kUPDATE, true, CTableManager::kSQL_GARDE_STATUTS},
                         STCas{ICommandeSql::kDELETE, false, 0}, STCas{ICommandeSql::kDELETE, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.eCommande) + (c.bNoeud ? " node" : " table") + " options " +
                 std::to_string(c.nOptions));
    // The records the other process does not hold as they were.
    CTableAccess* pclTA = pclClient()->vpclCastToTableAccess();
    pclTA->xParseFirst(nullptr, 1);
    std::vector<i64> tabAutres;
    while (!pclTA->bGetHEnDehors()) {
      const i64 n = pclTA->vpclGetCurrentRecord()->vllGetRecnum();
      if (n != 2) tabAutres.push_back(n);
      pclTA->xParseNext(nullptr, 1, 1);
    }
    for (const i64 n : tabAutres) {
      pclTA->xHLit(n, 0, 0, false);
      CAny cl = test::AnyTexte(CXYString<char>("Rome"));
      pclTA->xpclGetItemData(L"Ville")->xSetValue(nullptr, &cl, -1, 0);
      pclTA->xHModifie(n, 0);
    }
    while (nEnregistrements() < 3) Ajoute("C", "Rome");
    clSource.m_tabAppels.clear();
    CDataAccess* pclCible = pclClient();
    IDataAccess* piNoeud = nullptr;
    test::CFakeCommandeSql clSelect(ICommandeSql::kSELECT);
    clSelect.m_clColonnes.m_tabTous.push_back({L"Client", L"Ville", nullptr, 0});
    clSelect.m_clColonnes.m_tabTous.back().m_sOriginale = L"Ville";
    _CXErrorModule7 e;
    if (c.bNoeud) {
      ASSERT_TRUE(m_pi->bCreateQueryAccess(&piNoeud, &clSelect, L"REQ", L"SQL", 0, pclCible, 1, &e));
      pclCible = dynamic_cast<CDataAccess*>(piNoeud);
      ASSERT_NE(pclCible, nullptr);
    }
    CTMSQLUpdateVille clUpdate(m_pclTM);
    test::CFakeCommandeSql cl(c.eCommande);
    if (c.eCommande == ICommandeSql::kUPDATE) cl.m_piUpdate = &clUpdate;
    m_pclContexte->SetNbEnrTraiteRequete(99);
    EXPECT_FALSE(bLance(cl, c.nOptions, pclCible, &e));
    EXPECT_TRUE(bLockErrorCode(e.nGetUserErrorCode())) << e.nGetUserErrorCode();
    if (piNoeud != nullptr) (void)dynamic_cast<CDataAccess*>(piNoeud)->dwTMRelease();
    const u32 nCompte = m_pclContexte->nGetNbEnrTraiteRequete();
    if (c.nOptions != 0) {
      // The statement's own transaction took its writes back.
      EXPECT_EQ(nCompte, 0u);
      EXPECT_EQ(clSource.m_tabAppels, (std::vector<std::string>{"debut", "annule"}));
      continue;
    }
    const std::vector<std::wstring> tabVilles = tabTextes(L"Ville");
    if (c.eCommande == ICommandeSql::kUPDATE) {
      ASSERT_EQ(tabVilles.size(), 3u);
      EXPECT_EQ(tabVilles[1], L"Nice");  // the record the other process holds
      EXPECT_EQ(nCompte, static_cast<u32>(std::count(tabVilles.begin(), tabVilles.end(), L"Lyon")));
    } else {
      EXPECT_EQ(std::count(tabVilles.begin(), tabVilles.end(), L"Nice"), 1);
      EXPECT_EQ(nCompte, 3u - static_cast<u32>(tabVilles.size()));
    }
    EXPECT_LT(nCompte, 3u);
  }
  clTient.Tue();
}

// The scripted query manager calls the table manager back from inside a
// call, as the SQL library does while it binds: what it declares there is
// what the table manager answers afterwards, and the lock is free then.
TEST_F(TableManagerSQL, TheScriptedQueryManagerCallsTheTableManagerBackFromInsideACall) {
  test::CFakeStrMemAlloc clAllocateur;  // the texts handed to the SQL library
  test::CInstalleStrMemAlloc clInstalle(&clAllocateur);
  test::CFakeRequeteManager clRequetes(false);
  CDataAccess* pcl = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  clRequetes.m_piAcces = pcl;
  clRequetes.m_fnProfondeur = [](ITableManager* pi) { return static_cast<CTableManager*>(pi)->nGetCriticalDepth(); };
  clRequetes.m_fnRappel = [pcl](ITableManager* pi) { EXPECT_TRUE(pi->xbSQL_DeclareDataAccess(pcl)); };
  _CXErrorModule7 e;
  EXPECT_EQ(clRequetes.piGetDataAccess(&e, L"REQ", 0, CCompatAnsiUnicode(), m_pi,
                                       CXYString<wchar_t>(L"SELECT * FROM Client"), nullptr, nullptr),
            pcl);
  EXPECT_EQ(clRequetes.m_tabProfondeurs, (std::vector<int>{0}));
  ASSERT_EQ(clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].sTexte, L"SELECT * FROM Client");
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].sNom, L"REQ");
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].sOperation, "piGetDataAccess");
  EXPECT_TRUE(m_pi->bSQL_TableNameExists(L"CLIENT"));
  m_pi->SQL_EndQueryInit();
  // A failure asked for: null, the error filled.
  clRequetes.m_nErreur = 70001;
  _CXErrorModule7 e2;
  EXPECT_EQ(clRequetes.piStartAnalyse(&e2, m_pi, CXYString<wchar_t>(L"X"), 0), nullptr);
  EXPECT_EQ(e2.nGetUserErrorCode(), 70001u);
  m_pi->CloseDataAccess(pcl);
}

// ---- Declared accesses, names, paths and items.

// An access closed while the preparation still declares it (its only hold
// given back: destroyed) is forgotten at once: the questions asked before
// the end of the preparation no longer reach it.
TEST_F(TableManagerSQL, AnAccessClosedWhileDeclaredIsForgottenAtOnce) {
  CDataAccess* pclFerme = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  CDataAccess* pclGarde = m_pclTM->xpclGetNewDataAccess(L"Archive", 1, nullptr, nullptr, 1, 0, 0);
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pclFerme));
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pclGarde));
  m_pi->CloseDataAccess(pclFerme);
  _CXErrorModule7 e;
  EXPECT_EQ(m_pi->xpiSQL_GetExistingDataAccess(L"Client", 0, 0, 0), nullptr);
  EXPECT_FALSE(m_pi->vbSQL_IsTypeNative(L"Client"));
  EXPECT_TRUE(m_pi->vbSQL_ItemInTable(L"Client", L"Ville", nullptr, &e));
  ITableDesc* pi = m_pi->vpiSQLGetTableDesc(L"Client", nullptr, &e);
  ASSERT_NE(pi, nullptr);
  dynamic_cast<CTableDesc*>(pi)->dwRelease();
  // The other declared access stays declared.
  IDataAccess* piGarde = m_pi->xpiSQL_GetExistingDataAccess(L"Archive", 0, 0, 0);
  EXPECT_EQ(piGarde, static_cast<IDataAccess*>(pclGarde));
  m_pi->SQL_EndQueryInit();
  ASSERT_EQ(pclGarde->dwGetUseCount(), 1u);
  pclGarde->dwRelease();  // the last hold: closed
}

// The declared accesses as every road asks them: none before a
// declaration, each one declared from then on in this thread and in a
// thread started after it, a closed one forgotten, none after the end of
// the preparation and again one declared after it.
TEST_F(TableManagerSQL, ADeclaredAccessIsAnsweredFromItsDeclarationToTheEndOfThePreparation) {
  CDataAccess* pclClient = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  CDataAccess* pclArchive = m_pclTM->xpclGetNewDataAccess(L"Archive", 1, nullptr, nullptr, 1, 0, 0);
  // The test's holds: the finds' references given back never close them.
  pclClient->dwAddRef();
  pclArchive->dwAddRef();
  // As the binder asks: the access itself, no new one.
  const auto fTrouve = [this](const wchar_t* psz) {
    IDataAccess* pi = m_pi->xpiSQL_GetExistingDataAccess(psz, 0, 0, 0);
    if (pi != nullptr) static_cast<CDataAccess*>(pi)->dwRelease();
    return pi;
  };
  const auto fTrouveAilleurs = [&fTrouve](const wchar_t* psz) {
    IDataAccess* pi = nullptr;
    std::thread clFil([&] { pi = fTrouve(psz); });
    clFil.join();
    return pi;
  };
  EXPECT_EQ(fTrouve(L"Client"), nullptr);
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pclClient));
  EXPECT_EQ(fTrouve(L"Client"), static_cast<IDataAccess*>(pclClient));
  EXPECT_EQ(fTrouve(L"CLIENT"), static_cast<IDataAccess*>(pclClient));
  EXPECT_EQ(fTrouveAilleurs(L"Client"), static_cast<IDataAccess*>(pclClient));
  EXPECT_EQ(fTrouve(L"Archive"), nullptr);
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pclArchive));
  EXPECT_FALSE(m_pi->xbSQL_DeclareDataAccess(pclArchive));  // declared once
  EXPECT_EQ(fTrouve(L"Archive"), static_cast<IDataAccess*>(pclArchive));
  pclClient->dwRelease();  // the last hold: closed
  EXPECT_EQ(fTrouve(L"Client"), nullptr);
  EXPECT_EQ(fTrouveAilleurs(L"Archive"), static_cast<IDataAccess*>(pclArchive));
  m_pi->SQL_EndQueryInit();
  EXPECT_EQ(fTrouve(L"Archive"), nullptr);
  EXPECT_EQ(fTrouveAilleurs(L"Archive"), nullptr);
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pclArchive));
  EXPECT_EQ(fTrouveAilleurs(L"Archive"), static_cast<IDataAccess*>(pclArchive));
  m_pi->SQL_EndQueryInit();
  pclArchive->dwRelease();
}

// A failure that is no engine error while the text of a server query is
// parsed stays inside: 72326 in the library's error, the section as it was.
TEST_F(TableManagerSQL, AServerQueryWhoseParseFailsOtherwiseThanTheEngineFillsTheError) {
  test::CFakeRequeteManager clSQL;
  clSQL.m_fnRappel = [](ITableManager*) { throw std::runtime_error("parse"); };
  IDataAccess* pi = reinterpret_cast<IDataAccess*>(1);
  _CXErrorModule7 e;
  EXPECT_FALSE(m_pclTM->vbCreateQueryAccessCS(&pi, L"Q", 0, L"SELECT * FROM Client", nullptr, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  EXPECT_EQ(pi, nullptr);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
}

TEST_F(TableManagerSQL, ThePhysicalPathLeavesTheCurrentDirectoryOutAndAnOverLongOneIsRefused) {
  CDataAccessParameters* pcl = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, 1, 1);
  pcl->xSetDirectory(L".", false);
  std::wstring s;
  _CXErrorModule7 e;
  ASSERT_TRUE(m_pi->vbGetTablePhysicalName(L"Client", s, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(s, L"client.fic");
  const std::wstring sLong = L"/" + std::wstring(255, L'r');
  pcl->xSetDirectory(sLong.c_str(), false);
  _CXErrorModule7 e2;
  EXPECT_FALSE(m_pi->vbGetTablePhysicalName(L"Client", s, &e2));
  EXPECT_EQ(e2.nGetUserErrorCode(), 72113u);
  EXPECT_NE(std::wstring(e2.pszGetUserMessage()).find(sLong + L"/client.fic"), std::wstring::npos);
  EXPECT_EQ(s, L"client.fic");  // unchanged
  _CXErrorModule7 e3;
  EXPECT_FALSE(m_pi->vbGetTablePhysicalName(L"Rien", s, &e3));
  EXPECT_EQ(e3.nGetUserErrorCode(), 70117u);
}

TEST_F(TableManagerSQL, TheDescriptionOfATableOpenedInTheProcessIsTheOneItRunsOn) {
  _CXErrorModule7 e;
  CTableDesc* pclAvant = dynamic_cast<CTableDesc*>(m_pi->vpiSQLGetTableDesc(L"Client", nullptr, &e));
  ASSERT_NE(pclAvant, nullptr);
  CTable* pclTable = pclClient()->vpclCastToTableAccess()->pclGetTable();
  CTableDesc* pclApres = dynamic_cast<CTableDesc*>(m_pi->vpiSQLGetTableDesc(L"CL", nullptr, &e));
  EXPECT_EQ(pclApres, pclTable->pclGetTableDesc());
  for (CTableDesc* pcl : {pclAvant, pclApres})
    if (pcl != nullptr) pcl->dwRelease();
  // A declared access answers with its own.
  CDataAccess* pcl = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  ASSERT_TRUE(m_pi->xbSQL_DeclareDataAccess(pcl));
  ITableDesc* pi = m_pi->vpiSQLGetTableDesc(L"client", nullptr, &e);
  EXPECT_EQ(dynamic_cast<CTableDesc*>(pi), pcl->pclGetTableDesc());
  dynamic_cast<CTableDesc*>(pi)->dwRelease();
  m_pi->SQL_EndQueryInit();
  m_pi->CloseDataAccess(pcl);
}

TEST_F(TableManagerSQL, ThePhysicalDescriptionIsTheOneTheDataFileStores) {
  _CXErrorModule7 e;
  EXPECT_EQ(m_pi->vpiGetPhysicalTableDesc(L"Client", &e), nullptr);  // no file yet
  EXPECT_NE(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  {
    // Another context writes the file and goes: the file is read alone.
    CContext* pclAutre = pclNouveauContexte();
    CDataAccess* pclAcces = pclAutre->xpclGetUserDataAccess(L"Client");
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    m_tabContextes.pop_back();
  }
  _CXErrorModule7 e2;
  CTableDesc* pcl = dynamic_cast<CTableDesc*>(m_pi->vpiGetPhysicalTableDesc(L"CL", &e2));
  ASSERT_NE(pcl, nullptr) << e2.nGetUserErrorCode() << " " << std::string(e2.pszGetUserMessage(), e2.pszGetUserMessage() + std::wcslen(e2.pszGetUserMessage()));
  EXPECT_STREQ(pcl->pszGetPhysicalName(), L"client");
  EXPECT_NE(pcl->pclGetItem(L"Ville"), nullptr);
  pcl->dwRelease();
  _CXErrorModule7 e3;
  EXPECT_EQ(m_pi->vpiGetPhysicalTableDesc(L"Rien", &e3), nullptr);
  EXPECT_EQ(e3.nGetUserErrorCode(), 70117u);
}

TEST_F(TableManagerSQL, ATableIsNativeForTheSQLLibraryByTheConnectionItIsGiven) {
  EXPECT_FALSE(m_pi->vbSQL_IsTypeNative(L"Client"));
  m_pclTM->xHChangeConnexion(L"Client", L"Oracle");
  EXPECT_TRUE(m_pi->vbSQL_IsTypeNative(L"Client"));
  EXPECT_FALSE(m_pi->vbSQL_IsTypeNative(L"Archive"));
  // The physical name the program gave the name is the one the library gets.
  EXPECT_EQ(m_pi->pszSQL_GetPhysicalName(L"Archive"), nullptr);
  m_pclTM->xpclGetDataAccessParameters(L"Archive", nullptr, 1, 1)->xSetPhysicalName(L"arch2", false);
  EXPECT_STREQ(m_pi->pszSQL_GetPhysicalName(L"Archive"), L"arch2");
  std::wstring s;
  m_pi->SQL_GetCurrentPhysicalName(L"Archive", s);
  EXPECT_EQ(s, L"arch2");
}

TEST_F(TableManagerSQL, NewDataAccessesForTheSQLLibraryAreNotRegisteredAndAnUnknownNameFillsTheError) {
  _CXErrorModule7 e;
  IDataAccess* pi1 = m_pi->vpiGetNewDataAccess(L"Client", &e);
  IDataAccess* pi2 = m_pi->vpiGetNewDataAccessSQL(L"CL", nullptr, 0, nullptr, nullptr, 1, &e);
  ASSERT_NE(pi1, nullptr);
  ASSERT_NE(pi2, nullptr);
  EXPECT_NE(pi1, pi2);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  CDataAccess* pcl1 = dynamic_cast<CDataAccess*>(pi1);
  IDataAccess* pi3 = m_pi->vxpiGetNewDataAccess(pcl1->pclGetTableDesc(), L"Client");
  ASSERT_NE(pi3, nullptr);
  for (IDataAccess* pi : {pi1, pi2, pi3}) m_pi->CloseDataAccess(pi);
  _CXErrorModule7 e2;
  EXPECT_EQ(m_pi->vpiGetNewDataAccess(L"Inconnue", &e2), nullptr);
  EXPECT_EQ(e2.nGetUserErrorCode(), 70117u);
}

// A statement's span: the first SQL opening of a name follows the table the
// checks' description found open under it. Told apart by the table's
// directory changed between the two: the kept road opens the table the
// checks found, every other road the table of the directory of now.
TEST_F(TableManagerSQL, AStatementsFirstOpeningOfANameTakesTheTableItsChecksFoundOpen) {
  CTable* pclOuverte = pclClient()->vpclCastToTableAccess()->pclGetTable();
  const std::wstring sIci = pclOuverte->pszGetDirectory();
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, 1, 1);
  const std::wstring sAutre = m_clDossier.wChemin() + L"/autre";
  const std::string sAutreOctets(sAutre.begin(), sAutre.end());
  ASSERT_EQ(::mkdir(sAutreOctets.c_str(), 0700), 0);
  auto Decrit = [&](const wchar_t* pszNom) {
    _CXErrorModule7 e;
    ITableDesc* pi = m_pi->vpiSQLGetTableDesc(pszNom, nullptr, &e);
    ASSERT_NE(pi, nullptr) << e.nGetUserErrorCode();
    dynamic_cast<CTableDesc*>(pi)->dwRelease();
  };
  // The directory of the table the SQL opening of the name gives, its
  // access closed.
  auto sRepertoire = [&](const wchar_t* pszNom) -> std::wstring {
    _CXErrorModule7 e;
    IDataAccess* pi = m_pi->vpiGetNewDataAccessSQL(pszNom, nullptr, 0, nullptr, nullptr, 1, &e);
    EXPECT_NE(pi, nullptr) << e.nGetUserErrorCode();
    if (pi == nullptr) return L"?";
    std::wstring s = dynamic_cast<CDataAccess*>(pi)->vpclCastToTableAccess()->pclGetTable()->pszGetDirectory();
    m_pi->CloseDataAccess(pi);
    return s;
  };
  auto Deplace = [&](bool bAutre) {
    pclParametres->xSetDirectory(bAutre ? sAutre.c_str() : m_clDossier.wChemin().c_str(), false);
  };
  Deplace(false);
  ASSERT_EQ(sRepertoire(L"Client"), sIci);
  // Outside a span: the directory of now.
  Decrit(L"Client");
  Deplace(true);
  const std::wstring sLa = sRepertoire(L"Client");
  ASSERT_NE(sLa, sIci);
  Deplace(false);

  // Inside: the first opening takes the table found, once.
  m_pi->vSQL_RetientTablesTrouvees(1);
  Decrit(L"Client");
  Deplace(true);
  EXPECT_EQ(sRepertoire(L"Client"), sIci);
  EXPECT_EQ(sRepertoire(L"Client"), sLa);
  Deplace(false);
  // Another name than the one the path was made from (the abbreviation,
  // another case): the road of now.
  for (const wchar_t* psz : {L"CL", L"client"}) {
    Decrit(L"Client");
    Deplace(true);
    EXPECT_EQ(sRepertoire(psz), sLa) << std::wstring(psz).size();
    Deplace(false);
    EXPECT_EQ(sRepertoire(L"Client"), sIci);  // what was kept, taken
  }
  // Another opening than the SQL one leaves the kept table to it.
  Decrit(L"Client");
  Deplace(true);
  {
    CDataAccess* pcl = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
    EXPECT_EQ(std::wstring(pcl->vpclCastToTableAccess()->pclGetTable()->pszGetDirectory()), sLa);
    m_pi->CloseDataAccess(pcl);
  }
  EXPECT_EQ(sRepertoire(L"Client"), sIci);
  // Four kept at most: the fifth description keeps none.
  Deplace(false);
  for (int i = 0; i < 5; ++i) Decrit(L"Client");
  Deplace(true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sRepertoire(L"Client"), sIci) << i;
  EXPECT_EQ(sRepertoire(L"Client"), sLa);
  Deplace(false);
  // A nested span keeps them for the outer one; closing the outer one
  // forgets them.
  m_pi->vSQL_RetientTablesTrouvees(1);
  Decrit(L"Client");
  m_pi->vSQL_RetientTablesTrouvees(0);
  Decrit(L"Client");
  m_pi->vSQL_RetientTablesTrouvees(0);
  Deplace(true);
  EXPECT_EQ(sRepertoire(L"Client"), sLa);
  Deplace(false);

  // Another thread's span: this thread keeps nothing, and its closing
  // leaves the other's open.
  std::thread(&ITableManager::vSQL_RetientTablesTrouvees, m_pi, 1).join();
  m_pi->vSQL_RetientTablesTrouvees(1);
  Decrit(L"Client");
  m_pi->vSQL_RetientTablesTrouvees(0);
  Deplace(true);
  EXPECT_EQ(sRepertoire(L"Client"), sLa);
  Deplace(false);
  std::thread(&ITableManager::vSQL_RetientTablesTrouvees, m_pi, 0).join();

  // A table found, then closed before the opening: made again by the road
  // of now.
  m_pi->vSQL_RetientTablesTrouvees(1);
  Decrit(L"Client");
  ASSERT_TRUE(m_pclContexte->bHFerme(L"Client"));
  ASSERT_EQ(m_pclManager->nGetNbTables(), 0u);
  Deplace(true);
  EXPECT_EQ(sRepertoire(L"Client"), sLa);
  Deplace(false);
  Decrit(L"Client");
  // A table found, closed and opened again elsewhere before the opening
  // (perhaps in the room of the one found): the table of the road of now,
  // neither the one found nor the one in its room.
  pclClient();
  Decrit(L"Client");
  ASSERT_TRUE(m_pclContexte->bHFerme(L"Client"));
  Deplace(true);
  ASSERT_EQ(pclClient()->vpclCastToTableAccess()->pclGetTable()->pszGetDirectory(), sLa);
  Deplace(false);
  EXPECT_EQ(sRepertoire(L"Client"), sIci);
  ASSERT_TRUE(m_pclContexte->bHFerme(L"Client"));
  Decrit(L"Client");
  const CTable* pclRouverte = pclClient()->vpclCastToTableAccess()->pclGetTable();
  ASSERT_EQ(pclRouverte->pszGetDirectory(), sIci);
  Decrit(L"Client");
  // The table moved to a native connection since the description: the
  // opening's error, as outside a span. Then a span left open when its
  // table manager goes gives the description it kept back (the leak
  // check).
  m_pclTM->xHChangeConnexion(L"Client", L"Oracle");
  auto nOuvre = [&] {
    _CXErrorModule7 e;
    IDataAccess* pi = m_pi->vpiGetNewDataAccessSQL(L"Client", nullptr, 0, nullptr, nullptr, 1, &e);
    const bool bLocale = pi != nullptr && dynamic_cast<CDataAccess*>(pi)->vpclCastToTableAccess() != nullptr &&
                         dynamic_cast<CDataAccess*>(pi)->vpclCastToTableAccess()->pclGetTable() == pclRouverte;
    if (pi != nullptr) m_pi->CloseDataAccess(pi);
    return std::make_pair(bLocale, e.nGetUserErrorCode());
  };
  const auto stDans = nOuvre();
  m_pi->vSQL_RetientTablesTrouvees(0);
  const auto stHors = nOuvre();
  EXPECT_FALSE(stDans.first);
  EXPECT_EQ(stDans.second, 72333u);  // its driver is not there
  EXPECT_EQ(stDans, stHors);
  m_pi->vSQL_RetientTablesTrouvees(1);
  pclClient(L"Archive");
  Decrit(L"Archive");
}

TEST_F(TableManagerSQL, ItemsAndFormsTheEngineDoesNotServe) {
  _CXErrorModule7 e;
  EXPECT_TRUE(m_pi->vbSQL_ItemInTable(L"Client", L"ville", nullptr, &e));
  EXPECT_FALSE(m_pi->vbSQL_ItemInTable(L"Client", L"Pays", nullptr, &e));
  EXPECT_FALSE(m_pi->vbSQL_IsTypeNative(L"Client"));
  std::wstring s;
  m_pi->SQL_GetCurrentPhysicalName(L"Client", s);
  EXPECT_EQ(s, L"client");
  ITableDesc* pi = m_pi->vpiGetTableDesc(L"CL", &e);
  ASSERT_NE(pi, nullptr);
  dynamic_cast<CTableDesc*>(pi)->dwRelease();
  EXPECT_FALSE(m_pi->vbSQL_ItemInTableFromView(L"V", L"C", &e));
  EXPECT_EQ(m_pi->vpiGetTableDescFromView(L"V", nullptr, nullptr, &e), nullptr);
  EXPECT_FALSE(m_pi->vbPhysicalTableExist(L"Client", &e));
  // Without an analysis an item is not known: 70107.
  CContext* pclSans = pclNouveauContexte(nullptr);
  _CXErrorModule7 e2;
  EXPECT_FALSE(
      static_cast<ITableManager*>(pclSans->pclGetTableManager())->vbSQL_ItemInTable(L"T", L"I", nullptr, &e2));
  EXPECT_EQ(e2.nGetUserErrorCode(), 70107u);
}

}  // namespace vj
