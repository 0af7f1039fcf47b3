// The links of a context: hierarchic links kept out, the lines of the
// lists (sides, cardinalities, rules), other analysis files and servers,
// links described by the program with their checks, and the switches of
// the integrity checks, on servers too.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CLink.h"
#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CREP.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

using test::nErreurDe;

// L, H and HR link A to B and differ in contrainte: 0x09, 0x40 and 0x44. The four card values are
// the minimum and maximum of the primary side, then of the foreign side, -1 being written N:
// 1,1,0,-1 gives "1,1" for A and "0,N" for B. Among the items, cle=1 is a unique key, cle=2 a key
// with duplicates, and no cle means no key at all. C has no link, so the tests can describe new
// ones towards it.
constexpr const char* kTMLT_ANALYSE =
    "analyse A generation=1\n"
    "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n"
    "connexion 9 nom=Xml dll=47 base=/xml\n"
    "table A id=1 physique=a typebase=100 liaisons=77,78,79\n"
    "rubrique A a id=11 type=24 taille=8 cle=1\n"
    "rubrique A x id=12 type=24 taille=8 cle=2\n"
    "table B id=2 physique=b typebase=100 liaisons=77,78,79\n"
    "rubrique B b id=21 type=24 taille=8 cle=2\n"
    "rubrique B y id=22 type=24 taille=8 cle=2\n"
    "rubrique B t id=23 type=2 taille=30 cle=2\n"
    "table C id=3 physique=c typebase=100\n"
    "rubrique C c id=31 type=24 taille=8 cle=2\n"
    "rubrique C n id=32 type=24 taille=8\n"
    "liaison L id=77 source=A jsource=1 rubsource=a jrubsource=11 relie=B jrelie=2 rubrelie=b jrubrelie=21 "
    "card=1,1,0,-1 contrainte=0x09\n"
    "liaison H id=78 source=A jsource=1 rubsource=a jrubsource=11 relie=B jrelie=2 rubrelie=y jrubrelie=22 "
    "card=1,1,0,-1 contrainte=0x40\n"
    "liaison HR id=79 source=A jsource=1 rubsource=a jrubsource=11 relie=B jrelie=2 rubrelie=y jrubrelie=22 "
    "card=0,1,1,-1 contrainte=0x44\n"
    "table Doc id=4 physique=doc typebase=103 connexion=9\n"
    "rubrique Doc IDDoc id=41 type=24 taille=8 cle=1\n"
    "table Page id=5 physique=page typebase=103 connexion=9\n"
    "rubrique Page IDPage id=51 type=24 taille=8 cle=1\n"
    "groupe Ventes id=1 tables=1,2\n"
    "groupe Stock id=2 tables=3\n";

// Shares no table or link name with the first analysis, so a list taken from the wrong file cannot
// pass by chance. The foreign maximum is 1 here, not -1, and comes out as a plain number.
constexpr const char* kTMLT_AUTRE =
    "analyse Autre generation=1\n"
    "table P id=1 liaisons=90\n"
    "rubrique P p id=11 type=24 taille=8 cle=1\n"
    "table Q id=2 liaisons=90\n"
    "rubrique Q q id=21 type=24 taille=8 cle=2\n"
    "liaison PQ id=90 source=P jsource=1 rubsource=p jrubsource=11 relie=Q jrelie=2 rubrelie=q jrubrelie=21 "
    "card=1,1,0,1\n";

// Reads four bytes, lowest first: {2, 0, 0, 0} gives 2. Each byte is widened to u32 before its
// shift, since a byte promoted to int could reach the sign bit at 24. There is no bounds check: i
// + 3 must lie inside tab.
u32 TMLT_n32(const std::vector<u8>& tab, std::size_t i) {
  return static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
         static_cast<u32>(tab[i + 3]) << 24;
}

// Builds expected strings with the serialiser itself, so the tests compare the order of the fields
// in a request without repeating the string format by hand.
std::vector<u8> TMLT_Texte(const wchar_t* psz) {
  CVJBuffer cl;
  CSerialiseClientServeur::SetNullableString(nullptr, &cl, psz);
  return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
}

// Each test gets a fresh context opened on a.vjd. The scripted server flag is set in the
// constructor because it must already hold when SetUp prepares the folder and the context.
class LiensTableManager : public test::ContextesQB {
 protected:
  LiensTableManager() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure in the helper only leaves the helper; this macro makes SetUp stop too,
    // before a context is opened on a folder that is not ready.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMLT_ANALYSE));
    // 4 is the context's identifier. It comes back as the first four bytes of the requests sent to
    // servers and as the context the native driver sees, so changing it breaks those expectations.
    m_pclTM = pclNouveauContexte(L"a.vjd", 4)->pclGetTableManager();
  }
  // The options come before the source here, but after it in xHListeLiaison. A null result becomes
  // "<null>", which keeps "no list" distinct from an empty list. Errors are not caught: tests
  // expecting one wrap the call in nErreurDe or stErreurDe.
  std::wstring sListe(const wchar_t* pszTable, unsigned int nOptions = 0, const wchar_t* pszSource = L"") {
    wchar_t* psz = nullptr;
    m_pclTM->xHListeLiaison(&psz, pszTable, pszSource, nullptr, nOptions);
    std::wstring s = psz != nullptr ? psz : L"<null>";
    // The list is an array handed over to the caller, who must free it with delete[].
    delete[] psz;
    return s;
  }
  // A server connection under that name, answered by a scripted channel.
  test::CCanalServeurScripte* pclServeur(const wchar_t* pszNom, const wchar_t* pszSource) {
    m_pclTM->xOpenConnection(pszNom, L"U", L"MotSecret", pszSource, L"Base", L"VornixQB7", -1, nullptr, 0);
    // The channel is found by the server address, not by the connection name, so connections meant
    // to have separate scripts need different addresses.
    return m_clConnecteur.pclCanal(pszSource);
  }
  // A link the program describes.
  static CLink* pclDecrit(const wchar_t* pszNom, const wchar_t* pszTableP, const wchar_t* pszRubP,
                          const wchar_t* pszTableE, const wchar_t* pszRubE, int eModification = 2020) {
    // The link is returned with one reference taken here; the caller has to release it, directly
    // or through nDecrit.
    auto* pcl = new CLink();
    pcl->dwAddRef();
    _CXErrorModule7 cl;
    EXPECT_TRUE(pcl->bSetName(pszNom, &cl));
    EXPECT_TRUE(pcl->bSetTablePrimary(pszTableP, &cl));
    EXPECT_TRUE(pcl->bSetItemPrimary(pszRubP, &cl));
    EXPECT_TRUE(pcl->bSetTableForeign(pszTableE, &cl));
    EXPECT_TRUE(pcl->bSetItemForeign(pszRubE, &cl));
    // 2020 is the default rule; tests that look at the rule sent to a server pass another one.
    EXPECT_TRUE(pcl->bSetModificationRule(eModification, &cl));
    return pcl;
  }
  // Consumes the caller's reference: it is released whether or not the description was refused,
  // because nErreurDe turns the error into a code, 0 for none. The pointer must not be used
  // afterwards.
  unsigned int nDecrit(CLink* pcl) {
    const unsigned int n = nErreurDe([&] { m_pclTM->xHDecritLiaison(pcl); });
    pcl->dwRelease();
    return n;
  }
  CLinkStatus& clStatus() { return *m_pclTM->pclGetLinkStatus(); }

  CTableManager* m_pclTM = nullptr;
};

TEST_F(LiensTableManager, AHierarchicLinkIsHiddenButWithARuleBitItIsListed) {
  // H carries 0x40 alone and is left out; HR carries 0x44, the same bit plus the rule bit 0x04,
  // and stays. Lines are separated by CR LF with none after the last.
  EXPECT_EQ(sListe(L""), L"L\tA\ta\t1,1\tB\tb\t0,N\r\nHR\tA\ta\t0,1\tB\ty\t1,N");
  EXPECT_FALSE(m_pclTM->bLinkNameExists(L"H"));
  // Link names are compared without regard to case.
  EXPECT_TRUE(m_pclTM->bLinkNameExists(L"hr"));
  CXUnknown<CLink> clLien;
  // Asking for a hidden link by name gives the same error as a name that does not exist, and the
  // holder stays empty.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->__xGetLink(L"H", clLien); }), 71219u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->__xGetLink(L"Rien", clLien); }), 71219u);
  EXPECT_FALSE(clLien);
  m_pclTM->__xGetLink(L"l", clLien);
  ASSERT_TRUE(clLien);
  EXPECT_STREQ(clLien->pzGetItemForeign(), L"b");
  // The hierarchic ones of a table, in its order, then nothing.
  int nPosition = 0;
  // The call moves nPosition forward itself and empties clLien once nothing is left, which ends
  // the loop. HR is found here as well as in the ordinary list, since it has the 0x40 bit; L has
  // not.
  std::vector<std::wstring> tab;
  for (m_pclTM->xEnumHierarchicLink(&nPosition, L"A", clLien); clLien;
       m_pclTM->xEnumHierarchicLink(&nPosition, L"A", clLien))
    tab.emplace_back(clLien->pzGetName());
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"H", L"HR"}));
}

TEST_F(LiensTableManager, FilteringOnTheLinkedTableWritesItsSideFirst) {
  // B is the foreign table of both links, so its item and cardinality move to the front: L reads
  // "B b 0,N" and then "A a 1,1". Filtering on A keeps the declared order.
  EXPECT_EQ(sListe(L"b"), L"L\tB\tb\t0,N\tA\ta\t1,1\r\nHR\tB\ty\t1,N\tA\ta\t0,1");
  EXPECT_EQ(sListe(L"A"), L"L\tA\ta\t1,1\tB\tb\t0,N\r\nHR\tA\ta\t0,1\tB\ty\t1,N");
  EXPECT_EQ(sListe(L"*"), sListe(L""));
  // A known table without links gives an empty list and no error; an unknown table raises 70117.
  EXPECT_EQ(sListe(L"C"), L"");
  const test::STErreurDe st = test::stErreurDe([&] { sListe(L"Zut"); });
  EXPECT_EQ(st.nCode, 70117u);
}

TEST_F(LiensTableManager, TheRulesOptionEndsLinesWithModificationThenDeletion) {
  // L: 0x01 deletes in cascade (2022), 0x08 modifies by 2023; HR: 0x04.
  EXPECT_EQ(sListe(L"", CTableManager::kLIAISON_REGLES),
            L"L\tA\ta\t1,1\tB\tb\t0,N\t2023\t2022\r\nHR\tA\ta\t0,1\tB\ty\t1,N\t2020\t2023");
  wchar_t sz[16];
  CTableManager::__BuildCardinalityString(sz, 16, 1, 1);
  EXPECT_STREQ(sz, L"1,1");
  // A size of 4 leaves room for three characters and the terminator, so a text starting with
  // -32768 is cut to "-32". The size counts characters, not bytes.
  CTableManager::__BuildCardinalityString(sz, 4, -32768, -1);
  EXPECT_STREQ(sz, L"-32");  // cut to the buffer, terminated
}

TEST_F(LiensTableManager, LinksOfAnotherFileAndWithoutAnalysis) {
  EcritAnalyse(L"b.vjd", kTMLT_AUTRE);
  // The source can be the path of another analysis file as well as the name of a connection. The
  // context stays opened on a.vjd while b.vjd is listed.
  EXPECT_EQ(sListe(L"", 0, m_clDossier.W(L"b.vjd").c_str()), L"PQ\tP\tp\t1,1\tQ\tq\t0,1");
  // A missing file is an error, 70105, not an empty list.
  EXPECT_EQ(nErreurDe([&] { sListe(L"", 0, m_clDossier.W(L"absent.vjd").c_str()); }), 70105u);
  CTableManager* pclSans = pclNouveauContexte(nullptr, 9)->pclGetTableManager();
  wchar_t* psz = nullptr;
  // With neither an analysis in the context nor a source to read, the call raises 70108 and leaves
  // the output pointer null, so there is nothing to free.
  EXPECT_EQ(nErreurDe([&] { pclSans->xHListeLiaison(&psz, L"", L"", nullptr, 0); }), 70108u);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(LiensTableManager, AnItemPairFindsItsLinkEitherWay) {
  CXUnknown<CLink> clLien;
  // L is declared from A.a to B.b; asking from B.b to A.a must find it too.
  m_pclTM->xGetLink(L"B", L"b", L"A", L"a", clLien);
  ASSERT_TRUE(clLien);
  EXPECT_STREQ(clLien->pzGetName(), L"L");
  m_pclTM->xGetLink(L"A", L"a", L"B", L"b", clLien);
  EXPECT_TRUE(clLien);
  // The holder still has L from the call before. A pair without link empties it and raises
  // nothing, unlike a search by name, which raises 71219.
  m_pclTM->xGetLink(L"A", L"a", L"C", L"c", clLien);
  EXPECT_FALSE(clLien);
  // The SQL library's form hands over a reference of its own.
  ILink* piLien = m_pclTM->xpiSQL_GetLink(L"A", L"a", L"B", L"b");
  ASSERT_NE(piLien, nullptr);
  m_pclTM->xGetLink(L"B", L"b", L"A", L"a", clLien);
  // Both searches give the very same object, not two copies of the link.
  EXPECT_EQ(piLien, static_cast<ILink*>(clLien.pcl()));
  // Gives back the reference that came with the raw pointer; clLien keeps its own.
  piLien->dwRelease();
  EXPECT_EQ(m_pclTM->xpiSQL_GetLink(L"A", L"a", L"C", L"c"), nullptr);
}

TEST_F(LiensTableManager, AServerSendsItsListOfTheTablesPhysicalName) {
  test::CCanalServeurScripte* pclCanal = pclServeur(L"Srv", L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  test::STReponseScriptee stReponse;
  // The first part of the reply is the serialised list; it must come back to the caller unchanged.
  stReponse.tabParties[0] = TMLT_Texte(L"LS\tT\tt\t1,1\tU\tu\t0,N");
  pclCanal->AjouteReponse(stReponse);
  // When the source names a server connection, the table name goes out as given. Ailleurs is not
  // in the analysis, yet no 70117 is raised, because the server does the lookup.
  EXPECT_EQ(sListe(L"Ailleurs", 0x80, L"Srv"), L"LS\tT\tt\t1,1\tU\tu\t0,N");
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, 1061u);
  // Expected body: the context identifier 4, the serialised table name, then the options 0x80,
  // both numbers on four bytes with the lowest first.
  std::vector<u8> tabAttendu = {4, 0, 0, 0};
  const std::vector<u8> tabTable = TMLT_Texte(L"Ailleurs");
  tabAttendu.insert(tabAttendu.end(), tabTable.begin(), tabTable.end());
  tabAttendu.insert(tabAttendu.end(), {0x80, 0, 0, 0});
  EXPECT_EQ(pclCanal->m_tabRequetes[0].tabParties[0], tabAttendu);
  // Lists with identifiers need the server's function 51.
  EXPECT_EQ(nErreurDe([&] { sListe(L"", 0x80000000u, L"Srv"); }), 73234u);
  EXPECT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  // The server's refusal is raised.
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70203u);
  pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_EQ(nErreurDe([&] { sListe(L"", 0, L"Srv"); }), 70203u);
}

TEST_F(LiensTableManager, ADescribedLinkIsCheckedThenKept) {
  struct STCas {
    const wchar_t *pszNom, *pszTableP, *pszRubP, *pszTableE, *pszRubE;
    int eModification;
    unsigned int nErreur;
    const wchar_t* pszTexte;  // the message, the table before the item
  };
  // Each row breaks one rule, and together they cover the name, the primary side, the foreign
  // side, the types and the existing links. An unknown table gives the same code as an unknown
  // item: 71217 on the primary side. A missing foreign item has its own code, 71213. A.x is a key
  // with duplicates, so it fails as a primary key although it would do as a foreign one.
  const STCas aCas[] = {
      {L"l", L"A", L"a", L"C", L"c", 2020, 71201, nullptr},  // the analysis's name
      {L"N", L"Zut", L"a", L"C", L"c", 2020, 71217, L"The table Zut has no item a: the link N cannot be described."},
      {L"N", L"A", L"zz", L"C", L"c", 2020, 71217, L"The table A has no item zz: the link N cannot be described."},
      {L"N", L"A", L"a", L"C", L"zz", 2020, 71213, L"The table C has no item zz: the link N cannot be described."},
      {L"N", L"A", L"x", L"C", L"c", 2020, 71211, L"A.x is not a unique key: it cannot be the primary key of the link N."},
      {L"N", L"A", L"a", L"C", L"n", 2020, 71204, L"C.n is not a key: it cannot be the foreign key of the link N."},
      {L"N", L"A", L"a", L"B", L"t", 2020, 71210, nullptr},  // another type
      {L"N", L"A", L"a", L"B", L"b", 2020, 71205, nullptr},  // the foreign key of L
  };
  for (const STCas& st : aCas) {
    // The foreign key check needs L in the link cache.
    CXUnknown<CLink> clL;
    m_pclTM->__xGetLink(L"L", clL);
    CLink* pclLien = pclDecrit(st.pszNom, st.pszTableP, st.pszRubP, st.pszTableE, st.pszRubE, st.eModification);
    const test::STErreurDe stErreur = test::stErreurDe([&] { m_pclTM->xHDecritLiaison(pclLien); });
    // The test keeps its reference through a refused description and has to release it on each
    // turn.
    pclLien->dwRelease();
    EXPECT_EQ(stErreur.nCode, st.nErreur) << static_cast<const void*>(&st);
    if (st.pszTexte != nullptr)
      EXPECT_NE(stErreur.sMessage.find(st.pszTexte), std::wstring::npos) << stErreur.sMessage;
  }
  EXPECT_FALSE(m_pclTM->bLinkNameExists(L"N"));
  // The name N was refused six times above and is still free, so a refusal leaves no trace of the
  // name.
  EXPECT_EQ(nDecrit(pclDecrit(L"N", L"A", L"a", L"C", L"c")), 0u);
  EXPECT_TRUE(m_pclTM->bLinkNameExists(L"n"));
  CXUnknown<CLink> clLien;
  m_pclTM->__xGetLink(L"N", clLien);
  ASSERT_TRUE(clLien);
  // nDecrit has already released the test's reference: the context holds the link by itself, and
  // the link is now locked.
  EXPECT_TRUE(clLien->bLocked());
  EXPECT_STREQ(clLien->pzGetTableForeign(), L"C");
}

TEST_F(LiensTableManager, TablesOnTwoServersRefuseTheLinkBeforeAnythingIsAdded) {
  ASSERT_NE(pclServeur(L"S1", L"10.0.0.5:4900"), nullptr);
  ASSERT_NE(pclServeur(L"S2", L"10.0.0.6:4900"), nullptr);
  m_pclTM->xHChangeConnexion(L"A", L"S1");
  m_pclTM->xHChangeConnexion(L"C", L"S2");
  // The descriptions' own links come into the cache while checking.
  EXPECT_EQ(nDecrit(pclDecrit(L"N0", L"A", L"a", L"C", L"c")), 70911u);
  const std::size_t nAvant = m_pclTM->clGetLinkCache().nGetCount();
  EXPECT_EQ(nDecrit(pclDecrit(L"N", L"A", L"a", L"C", L"c")), 70911u);
  EXPECT_FALSE(m_pclTM->bLinkNameExists(L"N"));
  EXPECT_EQ(m_pclTM->clGetLinkCache().nGetCount(), nAvant);
  // One side only on a server.
  m_pclTM->xHChangeConnexion(L"C", L"");
  EXPECT_EQ(nDecrit(pclDecrit(L"N", L"A", L"a", L"C", L"c")), 70912u);
  EXPECT_FALSE(m_pclTM->bLinkNameExists(L"N"));
}

TEST_F(LiensTableManager, SwitchingEveryLinkKeepsWhatWasSwitchedBefore) {
  using E = CStatusTable::eSTATUS;
  // The function returns the former state, not success: true on the first call because the checks
  // were on, false on the next because they had just been switched off.
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(nullptr, nullptr, E::STATUS_INTEGRITE, 0));
  EXPECT_FALSE(m_pclTM->xbSetIntegrityCheck(L"*", L"*", E::STATUS_INTEGRITE, 0));
  // STATUS_INTEGRITE covers the three checks together, this one only the cardinalities. After it,
  // status 1 is on again while 2 and 3 remain off.
  EXPECT_FALSE(m_pclTM->xbSetIntegrityCheck(L"*", nullptr, E::STATUS_INTEGRITE_CARDINALITE, 1));
  EXPECT_TRUE(clStatus().bGetLinkStatus(1));
  EXPECT_FALSE(clStatus().bGetLinkStatus(2));
  EXPECT_FALSE(clStatus().bGetLinkStatus(3));
  // All links with one named table: true, and nothing changes.
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(L"*", L"A", E::STATUS_INTEGRITE, 1));
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(nullptr, L"A", E::STATUS_INTEGRITE, 1));
  EXPECT_FALSE(clStatus().bGetLinkStatus(2));
  EXPECT_FALSE(clStatus().bGetLinkStatus(3));
}

TEST_F(LiensTableManager, OneLinkOrOneSideSwitchesOnlyItsChecks) {
  using E = CStatusTable::eSTATUS;
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(L"L", nullptr, E::STATUS_INTEGRITE_SUPPRESSION, 0));
  // Returns false because the line above has just switched this check off; the star in place of
  // the table still concerns both sides of L.
  EXPECT_FALSE(m_pclTM->xbSetIntegrityCheck(L"L", L"*", E::STATUS_INTEGRITE_SUPPRESSION, 0));
  CXUnknown<CLink> clL;
  m_pclTM->__xGetLink(L"L", clL);
  // The arguments are the link, the check (2 for deletion, 3 for modification) and the side, 1 for
  // primary and 0 for foreign.
  EXPECT_FALSE(clStatus().bLinkActif(clL.pcl(), 2, 1));
  EXPECT_TRUE(clStatus().bLinkActif(clL.pcl(), 3, 1));
  // A switch on one link is kept apart from the one for every link, which is still on.
  EXPECT_TRUE(clStatus().bGetLinkStatus(2));
  // Naming the foreign table switches the foreign side only.
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(L"HR", L"b", E::STATUS_INTEGRITE_MODIFICATION, 0));
  CXUnknown<CLink> clHR;
  m_pclTM->__xGetLink(L"HR", clHR);
  // B is the foreign table of HR, so only side 0 goes off.
  EXPECT_FALSE(clStatus().bLinkActif(clHR.pcl(), 3, 0));
  EXPECT_TRUE(clStatus().bLinkActif(clHR.pcl(), 3, 1));
  // The named table must be one of the link's two, otherwise 72123 is raised. H is hidden, so
  // naming it fails like an unknown link.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbSetIntegrityCheck(L"L", L"Zut", E::STATUS_INTEGRITE, 0); }), 72123u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbSetIntegrityCheck(L"H", nullptr, E::STATUS_INTEGRITE, 0); }), 71219u);
}

TEST_F(LiensTableManager, ServersHearOfTheSwitchesOfTheirLinks) {
  using E = CStatusTable::eSTATUS;
  test::CCanalServeurScripte* pclCanal = pclServeur(L"S1", L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  // Every link: each server is told, context id, status and flag.
  pclCanal->AjouteReponse(test::STReponseScriptee());
  m_pclTM->xbSetIntegrityCheck(nullptr, nullptr, E::STATUS_INTEGRITE_MODIFICATION, 0);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, 2u);
  // Nine bytes: context 4 and status 3 on four bytes each, then the flag 0 on a single byte. The
  // server is told although no table has been moved to its connection yet.
  EXPECT_EQ(pclCanal->m_tabRequetes[0].tabParties[0], (std::vector<u8>{4, 0, 0, 0, 3, 0, 0, 0, 0}));
  // A link whose tables are on that server: the server first; its refusal
  // leaves the context's statuses as they were.
  m_pclTM->xHChangeConnexion(L"A", L"S1");
  m_pclTM->xHChangeConnexion(L"B", L"S1");
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70203u);
  pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbSetIntegrityCheck(L"L", nullptr, E::STATUS_INTEGRITE_SUPPRESSION, 0); }),
            70203u);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pclCanal->m_tabRequetes[1].nCode, 3u);
  const std::vector<u8>& tab = pclCanal->m_tabRequetes[1].tabParties[0];
  EXPECT_EQ(TMLT_n32(tab, 0), 4u);
  // Status and flag close the body.
  ASSERT_GE(tab.size(), 9u);
  // The last five bytes are the status on four bytes and the flag on one, hence size - 5. The
  // status is 2, deletion.
  EXPECT_EQ(TMLT_n32(tab, tab.size() - 5), 2u);
  EXPECT_EQ(tab.back(), 0);
  CXUnknown<CLink> clL;
  m_pclTM->__xGetLink(L"L", clL);
  EXPECT_TRUE(clStatus().bLinkActif(clL.pcl(), 2, 1));
  // With function 57 the second form names the foreign side's client.
  pclCanal->Annonce(57);
  pclCanal->AjouteReponse(test::STReponseScriptee());
  // True is the former state: the refused call above did not switch the check off, and this
  // accepted one does.
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheck(L"L", nullptr, E::STATUS_INTEGRITE_SUPPRESSION, 0));
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 3u);
  // The same switch went out as request 3 before function 57 was announced; 1138 takes its place
  // from then on.
  EXPECT_EQ(pclCanal->m_tabRequetes[2].nCode, 1138u);
  EXPECT_FALSE(clStatus().bLinkActif(clL.pcl(), 2, 1));
}


TEST_F(LiensTableManager, ALinkOnOneServerIsDescribedThereFirst) {
  test::CCanalServeurScripte* pclCanal = pclServeur(L"S1", L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  m_pclTM->xHChangeConnexion(L"A", L"S1");
  m_pclTM->xHChangeConnexion(L"C", L"S1");
  // The server refuses: nothing is added here.
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70203u);
  // The link passes the local checks, and the server's answer is awaited before the context keeps
  // it.
  pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_EQ(nDecrit(pclDecrit(L"N", L"A", L"a", L"C", L"c")), 70203u);
  EXPECT_FALSE(m_pclTM->bLinkNameExists(L"N"));
  pclCanal->AjouteReponse(test::STReponseScriptee());
  // 2021 is sent as 1 in the last byte of the body.
  EXPECT_EQ(nDecrit(pclDecrit(L"N", L"A", L"a", L"C", L"c", 2021)), 0u);
  EXPECT_TRUE(m_pclTM->bLinkNameExists(L"N"));
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pclCanal->m_tabRequetes[1].nCode, 4u);
  // The body ends with the four cardinalities, 1, the deletion rule (1 by
  // default) and the modification rule.
  const std::vector<u8>& tab = pclCanal->m_tabRequetes[1].tabParties[0];
  // Four cardinalities of four bytes and three single bytes make 19, the least the body can hold.
  // The foreign maximum is the last cardinality, just before those three bytes, hence size - 7.
  ASSERT_GE(tab.size(), 19u);
  EXPECT_EQ(std::vector<u8>(tab.end() - 3, tab.end()), (std::vector<u8>{1, 1, 1}));
  EXPECT_EQ(TMLT_n32(tab, tab.size() - 7), 1u);  // the foreign maximum
}

TEST_F(LiensTableManager, ServerLinksAreAddedRemovedAndSwitchedByDescription) {
  using E = CStatusTable::eSTATUS;
  test::CCanalServeurScripte* pclCanal = pclServeur(L"S1", L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  ASSERT_NE(pclServeur(L"S2", L"10.0.0.6:4900"), nullptr);
  m_pclTM->xOpenConnection(L"SansBase", L"U", L"MotSecret", L"10.0.0.5:4900", L"", L"VornixQB7", -1, nullptr, 0);
  CLink* pcl = pclDecrit(L"LS", L"T", L"t", L"U", L"u", 2023);
  _CXErrorModule7 cl;
  ASSERT_TRUE(pcl->bSetDeletionRule(2022, &cl));
  // The three refusals are decided here: an unknown connection gives 73225, SansBase 73209, and
  // two different connections for the two sides 70911. The empty request list below proves that
  // the server was not contacted.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteLiaison(L"Zut", nullptr, pcl); }), 73225u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteLiaison(L"SansBase", nullptr, pcl); }), 73209u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteLiaison(L"S1", L"S2", pcl); }), 70911u);
  EXPECT_TRUE(pclCanal->m_tabRequetes.empty());
  pclCanal->AjouteReponse(test::STReponseScriptee());
  m_pclTM->xHAjouteLiaison(L"S1", nullptr, pcl);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, 1103u);
  const std::vector<u8>& tab = pclCanal->m_tabRequetes[0].tabParties[0];
  // The eight bytes are zero because the second connection is null.
  std::vector<u8> tabAttendu(8, 0);  // client and session of the second connection
  for (const wchar_t* psz : {L"LS", L"T", L"t"}) {
    const std::vector<u8> t = TMLT_Texte(psz);
    tabAttendu.insert(tabAttendu.end(), t.begin(), t.end());
  }
  // The primary side's minimum 0 and maximum 1, which are the defaults, since pclDecrit sets no
  // cardinality.
  tabAttendu.insert(tabAttendu.end(), {0, 0, 0, 0, 1, 0, 0, 0});
  for (const wchar_t* psz : {L"U", L"u"}) {
    const std::vector<u8> t = TMLT_Texte(psz);
    tabAttendu.insert(tabAttendu.end(), t.begin(), t.end());
  }
  // The foreign side's 0 and 1, then the rules packed in one number with the same bits as the
  // analysis: 0x01 for deletion 2022 and 0x08 for modification 2023 make 0x09.
  tabAttendu.insert(tabAttendu.end(), {0, 0, 0, 0, 1, 0, 0, 0, 0x09, 0, 0, 0});
  EXPECT_EQ(tab, tabAttendu);
  // Removing sends the two sides only.
  pclCanal->AjouteReponse(test::STReponseScriptee());
  // Naming the same connection for both sides is accepted, where S1 with S2 was refused when
  // adding.
  m_pclTM->xHSupprimeLiaison(L"S1", L"S1", pcl);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pclCanal->m_tabRequetes[1].nCode, 1104u);
  // Switching by description needs the server's function 57.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbSetIntegrityCheckCS(L"S1", nullptr, pcl, E::STATUS_INTEGRITE, 0); }),
            73234u);
  pclCanal->Annonce(57);
  pclCanal->AjouteReponse(test::STReponseScriptee());
  EXPECT_TRUE(m_pclTM->xbSetIntegrityCheckCS(L"S1", nullptr, pcl, E::STATUS_INTEGRITE, 0));
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(pclCanal->m_tabRequetes[2].nCode, 1138u);
  const std::vector<u8>& tab2 = pclCanal->m_tabRequetes[2].tabParties[0];
  EXPECT_EQ(TMLT_n32(tab2, tab2.size() - 4), 1u);  // by description
  // A description without its foreign table.
  CLink* pclIncomplet = new CLink();
  pclIncomplet->dwAddRef();
  ASSERT_TRUE(pclIncomplet->bSetName(L"X", &cl));
  ASSERT_TRUE(pclIncomplet->bSetTablePrimary(L"T", &cl));
  ASSERT_TRUE(pclIncomplet->bSetItemPrimary(L"t", &cl));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteLiaison(L"S1", nullptr, pclIncomplet); }), 71214u);
  pclIncomplet->dwRelease();
  pcl->dwRelease();
  EXPECT_EQ(pclCanal->m_tabRequetes.size(), 3u);
}

TEST_F(LiensTableManager, ANativeDatabaseListsItsLinksThroughItsDriver) {
  // Keeps the test driver available for native connections until the end of the test.
  const test::CPiloteNatifDuTest clPilote;
  ASSERT_NE(m_pclTM->xOpenConnection(L"Oracle", 0)->piGetDriver(), nullptr);
  test_driver::STEtatDriverTest* pstEtat = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstEtat, nullptr);
  // The driver's state is shared with the test: what is written in szTexte is what the driver
  // returns as its list.
  std::wcscpy(pstEtat->szTexte, L"FK\tEMP\tD\t0,N\tDEPT\tD\t1,1");
  // The connection name is matched without regard to case, and the driver's text reaches the
  // caller unchanged.
  EXPECT_EQ(sListe(L"EMP", 0, L"oracle"), L"FK\tEMP\tD\t0,N\tDEPT\tD\t1,1");
  EXPECT_EQ(pstEtat->nDerniereOperation, 27);
  pstEtat->nCodeRefusDriver = 17;
  // Whatever refuses inside the driver comes out as 72326; the driver's own code 17 is not the
  // error number seen by the caller.
  EXPECT_EQ(nErreurDe([&] { sListe(L"EMP", 0, L"Oracle"); }), 72326u);
  pstEtat->nCodeRefusDriver = 0;
}

// ---- The other lists and the table-level settings.

TEST_F(LiensTableManager, TheEngineOwnDatabasesGiveTheSeventeenColumnTypes) {
  // Every line ends with CR LF, the last one included, unlike the list of links.
  const std::wstring sAttendu =
      L"BIT\t1\r\nTINYINT\t2\r\nSMALLINT\t13\r\nINTEGER\t12\r\nBIGINT\t3\r\nFLOAT\t14\r\nREAL\t15\r\n"
      L"DECIMAL\t11\r\nCHAR\t9\r\nLONGVARCHAR\t7\r\nWCHAR\t0\r\nWLONGVARCHAR\t-2\r\nBINARY\t6\r\n"
      L"LONGVARBINARY\t4\r\nDATE\t17\r\nTIME\t18\r\nTIMESTAMP\t19\r\n";
  // A description is enough for these two providers: no connection is opened, and both give the
  // same text.
  for (int eProvider : {CNAQBConnectionDescription::kPROVIDER_LOCAL, CNAQBConnectionDescription::kPROVIDER_SERVEUR}) {
    CNAQBConnectionDescription cl(L"Cnx", eProvider);
    wchar_t* psz = nullptr;
    m_pclTM->xSQLFormatColonne(&psz, &cl, 0);
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(std::wstring(psz), sAttendu) << eProvider;
    delete[] psz;
  }
  // Another provider asks its driver.
  const test::CPiloteNatifDuTest clPilote;
  ASSERT_NE(m_pclTM->xOpenConnection(L"Oracle", 0)->piGetDriver(), nullptr);
  test_driver::STEtatDriverTest* pstEtat = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstEtat, nullptr);
  std::wcscpy(pstEtat->szTexte, L"NUMBER\t3");
  wchar_t* psz = nullptr;
  // This form takes the name of a connection instead of a description; an unknown name raises
  // 72901.
  m_pclTM->xSQLFormatColonne(&psz, L"Oracle", 0);
  EXPECT_STREQ(psz, L"NUMBER\t3");
  delete[] psz;
  EXPECT_EQ(pstEtat->nDerniereOperation, 23);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xSQLFormatColonne(&psz, L"Aucune", 0); }), 72901u);
}

TEST_F(LiensTableManager, TheProviderLineNamesTheServerProvider) {
  wchar_t* psz = nullptr;
  m_pclTM->xHListeProvider(&psz);
  // A line is a description, a tab and the provider's name. No test driver is set up here, so only
  // the server's line appears.
  EXPECT_STREQ(psz, L"Database server (client/server engine)\tVornixClientServeurQB");
  delete[] psz;
}

// A native provider's line is written only when its library is there; the
// lines after the first begin with CR LF.
TEST_F(LiensTableManager, ANativeProvidersLineNeedsItsLibrary) {
  CTString cl;
  // The flag passes from one call to the next and tells whether a line has already been written.
  // It is set with the first line, and the next one then puts CR LF in front of itself.
  signed char bAjoute = 0;
  // Nothing serves driver 17 (provider 2's) here.
  EXPECT_FALSE(CTableManager::__bAddProviderName(&cl, 17, L"ole.dylib", 3771, 0, L"OLEDB", &bAjoute));
  EXPECT_STREQ(cl.pszGet(), L"");
  EXPECT_EQ(bAjoute, 0);
  const test::CPiloteNatifDuTest clPilote;
  EXPECT_TRUE(CTableManager::__bAddProviderName(&cl, 15, L"oracle.dylib", 3771, 0, L"Oracle", &bAjoute));
  EXPECT_EQ(bAjoute, 1);
  EXPECT_TRUE(CTableManager::__bAddProviderName(&cl, -1, L"vj210qb.dylib", 3771, 0, L"VornixClientServeurQB",
                                                &bAjoute));
  EXPECT_STREQ(cl.pszGet(),
               L"Database server (client/server engine)\tOracle\r\n"
               L"Database server (client/server engine)\tVornixClientServeurQB");
  // The library was only looked at.
  EXPECT_EQ(gpclQBManager->clGetDrivers().nGetNbUtilisateurs(L"vjtestdriver33.dylib"), 0);
}

TEST_F(LiensTableManager, TheAnalysisFilesOfATreeLeaveOutOldVersions) {
  std::filesystem::create_directory(m_clDossier.W(L"sous"));
  // Placed in a subfolder to show that the search goes down the tree.
  EcritAnalyse(L"sous/c.vjd", "analyse C generation=1\ntable T id=1\n");
  EcritAnalyse(L"vieille.vjd", "version 1546\nanalyse V\ntable T id=1\n");
  wchar_t* psz = nullptr;
  m_pclTM->xHListeAnalyse(&psz, m_clDossier.wChemin().c_str(), L";");
  ASSERT_NE(psz, nullptr);
  // The folder's own file comes before that of the subfolder, with the separator only between
  // names. vieille.vjd, marked version 1546, is left out.
  EXPECT_EQ(std::wstring(psz), m_clDossier.W(L"a.vjd") + L";" + m_clDossier.W(L"sous/c.vjd"));
  delete[] psz;
  for (const wchar_t* pszTous : {L"*", L"*:\\"}) {
    m_pclTM->xHListeAnalyse(&psz, pszTous, nullptr);
    // The result is an empty string, not null, and still has to be freed.
    EXPECT_STREQ(psz, L"");
    delete[] psz;
  }
}

TEST_F(LiensTableManager, GroupsItemsAndTheSettingsOfATable) {
  CTString clGroupes;
  m_pclTM->xHListePersoDossier(&clGroupes, nullptr, nullptr);
  // The groups come in the order of the analysis, separated by CR LF.
  EXPECT_STREQ(clGroupes.pszGet(), L"Ventes\r\nStock");
  EXPECT_TRUE(m_pclTM->bItemNameExists(L"a", L"X"));
  EXPECT_FALSE(m_pclTM->bItemNameExists(L"A", L"zz"));
  // An unknown table answers false here instead of raising an error.
  EXPECT_FALSE(m_pclTM->bItemNameExists(L"Zut", L"a"));
  EXPECT_EQ(m_pclTM->eGetObjectType(L"A.zz"), -1);
  // The structure check mode: the former value each time.
  const int nDefaut = m_pclTM->xeHVerifieStructure(L"A", 2);
  EXPECT_EQ(m_pclTM->xeHVerifieStructure(L"A", 3), 2);
  // With a star the returned value is the general one, still the default, and not the 3 just given
  // to A alone.
  EXPECT_EQ(m_pclTM->xeHVerifieStructure(L"*", 1), nDefaut);
  EXPECT_EQ(m_pclTM->xeHVerifieStructure(L"A", 2), 1);  // every table took it
  m_pclTM->xHChangeNom(L"B", L"autre_b");
  // Only the physical name changes: the table is still asked for under its logical name B.
  EXPECT_STREQ(m_pclTM->xpclGetDataAccessParameters(L"B", nullptr, 0, 0)->pszGetPhysicalName(), L"autre_b");
}

TEST_F(LiensTableManager, LocationListsOfTheContextOfAFileAndOfAnAnalysis) {
  wchar_t* psz = nullptr;
  // A missing list file, or an analysis file without list: nothing.
  for (const wchar_t* pszNom : {L"x.REP", L"x.vjd", L"a.vjd"}) {
    // No error in the three cases, whereas a list of links from a missing file raises 70105.
    EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeREP(&psz, m_clDossier.W(pszNom).c_str(), nullptr, nullptr, 0); }), 0u);
    EXPECT_EQ(psz, nullptr) << static_cast<const void*>(pszNom);
  }
  // A source ending with ".rep" in any case is a list file.
  const test::STErreurDe stListe = test::stErreurDe([&] {
    CREP clListe;
    clListe.SetManagement(3);
    clListe.xOpenSpecific(m_clDossier.wChemin().c_str(), L"liste");
    clListe.xAdd(L"G1", L"A", L"/ailleurs/a.fic");
    // The list is closed before it is read back by name. It was created as "liste" and is found as
    // liste.REP.
    clListe.Close();
  });
  ASSERT_FALSE(stListe.bLevee) << stListe.nCode << " " << std::string(stListe.sMessage.begin(), stListe.sMessage.end());
  const test::STErreurDe st = test::stErreurDe([&] {
    m_pclTM->xHListeREP(&psz, m_clDossier.W(L"liste.REP").c_str(), nullptr, nullptr, 0);
  });
  ASSERT_FALSE(st.bLevee) << st.nCode << " " << std::string(st.sMessage.begin(), st.sMessage.end());
  ASSERT_NE(psz, nullptr);
  // Only the directory is looked for, so the test does not fix the rest of the line's layout.
  EXPECT_NE(std::wstring(psz).find(L"/ailleurs"), std::wstring::npos) << psz;
  delete[] psz;
  CTableManager* pclSans = pclNouveauContexte(nullptr, 9)->pclGetTableManager();
  EXPECT_EQ(nErreurDe([&] { pclSans->xHListeREP(&psz, L"", nullptr, nullptr, 0); }), 70108u);
}

TEST_F(LiensTableManager, TheAutomaticFilterIsTheXMLDriversOnly) {
  const test::CPiloteNatifDuTest clPilote;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHFiltreAuto(1, L"*", L"*"); }), 72341u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHFiltreAuto(1, nullptr, L""); }), 72341u);
  // The first table named chooses the driver. A has no connection and is local, so Doc is not
  // considered, though it would be accepted.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHFiltreAuto(1, L"A", L"Doc"); }), 72341u);  // A decides: local
  // With a star in first place the choice passes to Doc, whose connection 9 uses driver 47.
  const test::STErreurDe stFiltre = test::stErreurDe([&] { m_pclTM->xHFiltreAuto(1, L"*", L"Doc"); });
  ASSERT_FALSE(stFiltre.bLevee) << stFiltre.nCode << " " << std::string(stFiltre.sMessage.begin(), stFiltre.sMessage.end());
  test_driver::STEtatDriverTest* pstEtat = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstEtat, nullptr);
  EXPECT_EQ(pstEtat->nDerniereOperation, 31);
  // The on/off value reaches the driver as its options byte; the last call of the test checks the
  // value 0.
  EXPECT_EQ(pstEtat->byDernieresOptions, 1);
  EXPECT_EQ(pstEtat->nDernierContexte, 4u);
  pstEtat->nCodeRefusDriver = 17;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHFiltreAuto(0, L"Doc", L"Page"); }), 72326u);
  // The refusal lives in the driver's state and would also make the next call fail.
  pstEtat->nCodeRefusDriver = 0;
  m_pclTM->xHFiltreAuto(0, L"Doc", L"Page");
  EXPECT_EQ(pstEtat->byDernieresOptions, 0);
}

}  // namespace

}  // namespace vj
