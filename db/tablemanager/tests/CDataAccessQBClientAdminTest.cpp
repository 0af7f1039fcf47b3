// The administration of a server table through its access, against the
// scripted server: reindexing and its gauge, statuses, the journal
// history, the full-text word list, the table properties and the plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CCacheManager.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/tests/AccesTableServeur.h"
#include "include/INoeudXML.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/any/CAny.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// Puts a cache manager of its own in the global gpclCacheManager, so the gauge counts read through
// m_pclGestion owe nothing to earlier tests. A test queues its replies on the scripted channel
// before the calls that consume them, then reads back the requests sent.
class AdministrationTableServeur : public test::AccesTableServeur {
 protected:
  AdministrationTableServeur() {
    m_pclAvant = gpclCacheManager;
    m_pclGestion = new CCacheManager();
    // This reference is the fixture's own, given back in the destructor; it keeps the manager
    // alive for the final gauge checks whatever the calls under test take and release.
    m_pclGestion->dwAddRef();
    gpclCacheManager = m_pclGestion;
  }
  ~AdministrationTableServeur() override {
    // Restored before the release, so the global does not go on pointing at a manager that may
    // just have been destroyed. The base fixture is destroyed after this body and so runs with the
    // earlier manager.
    gpclCacheManager = m_pclAvant;
    m_pclGestion->dwRelease();
  }
  // A reply of status 1 whose part 0 holds those bytes.
  static test::STReponseScriptee stSucces(std::vector<u8> tab = {}) {
    // The status stays the one the structure is built with. Without an argument there is still one
    // part, of zero bytes, not an empty list of parts.
    test::STReponseScriptee st;
    st.tabParties = {std::move(tab)};
    return st;
  }
  static test::STReponseScriptee stErreur(unsigned int n) {
    _CXErrorModule7 cl;
    cl.SetUserErrorCode(n);
    return test::CCanalServeurScripte::stReponseErreur(cl);
  }
  std::wstring sTexte(const CAny& cl) {
    CXYString<wchar_t> s;
    cl.__nFillString(&s, nullptr);
    // A null pointer becomes an empty text here, because building a std::wstring from null is
    // undefined.
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  CCacheManager* m_pclAvant = nullptr;
  CCacheManager* m_pclGestion = nullptr;
};

}  // namespace

// The refusal leaves xHReindexe as an exception, so the gauge has to be unregistered on that way
// out too. The server's 71311 stays the error's code, and 3496 is among its messages.
TEST_F(AdministrationTableServeur, ReindexingUnregistersItsGaugeEvenWhenTheServerFails) {
  test::CJaugeComptee clJauge(100);
  m_pclCanal->AjouteReponse(stErreur(71311));
  const test::STErreurDe st = test::stErreurDe([&] { m_pclAcces->xHReindexe(0, &clJauge, 0, nullptr); });
  EXPECT_EQ(st.nCode, 71311u);
  EXPECT_TRUE(st.bAMessage(3496));
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_REINDEXE);
  // The reader moves forward with each call, so a field that is not checked still has to be read:
  // without the second n32 the text CLIENT would be sought four bytes too early.
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  (void)cl.n32();  // the context
  EXPECT_EQ(cl.s(), "CLIENT");
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_NE(cl.n(8), 0u);  // the gauge's id
}

TEST_F(AdministrationTableServeur, ReindexingWithMode0x80TakesTheCurrentCharacterSet) {
  ASSERT_EQ(m_pclAcces->vxdwGetCharset(), 1252u);
  // Without this difference the second half would prove nothing: were the current character set
  // 1252 too, an access that ignored the mode would pass.
  ASSERT_NE(STR_nGetCurrentChangeCharset(), 1252);
  m_pclCanal->AjouteReponse(stSucces());
  m_pclAcces->xHReindexe(0, nullptr, 0, nullptr);
  EXPECT_EQ(m_pclAcces->vxdwGetCharset(), 1252u);
  m_pclCanal->AjouteReponse(stSucces());
  m_pclAcces->xHReindexe(CDataAccessQBClient::kMODE_CHANGE_CHARSET, nullptr, 0, nullptr);
  EXPECT_EQ(m_pclAcces->vxdwGetCharset(), static_cast<u32>(STR_nGetCurrentChangeCharset()));
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
}

TEST_F(AdministrationTableServeur, APageStatusOnAllItemsChangesEveryKeyAndSendsNothing) {
  // An access with parameters of its own, which keep the default.
  auto* pclParametres = new CDataAccessParameters();
  // The test holds its own reference to the parameters and gives it back on its last line, after
  // the inner block has destroyed the access that uses them.
  pclParametres->dwAddRef();
  {
    CDataAccessQBClient clAcces(L"CLIENT", pclParametres, &m_clContexte, true);
    clAcces.SetServeur(m_pclCnx, 0);
    clAcces.SetTableDesc(m_pclDesc);
    clAcces.xAddItemDatasToDataAccess(m_pclDesc);
    // Read first because vxnSetStatus answers the value it replaces; the default is thus compared
    // with itself and not written here as a number.
    const int nAvant = static_cast<int>(clAcces.dwGetCachePage(L"*", CDataAccessQBClient::kSTATUS_PAGE_MAX));
    EXPECT_EQ(clAcces.vxnSetStatus(L"*", CDataAccessQBClient::kSTATUS_PAGE_MAX, 33, true), nAvant);
    EXPECT_EQ(clAcces.dwGetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_MAX), 33u);
    EXPECT_EQ(clAcces.dwGetCachePage(L"NOM", CDataAccessQBClient::kSTATUS_PAGE_MAX), 33u);
    EXPECT_EQ(clAcces.dwGetCachePage(L"*", CDataAccessQBClient::kSTATUS_PAGE_MAX), 33u);
    // A named key alone changes.
    EXPECT_EQ(clAcces.vxnSetStatus(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_MAX, 12, true), 33);
    EXPECT_EQ(clAcces.dwGetCachePage(L"NOM", CDataAccessQBClient::kSTATUS_PAGE_MAX), 33u);
  }
  EXPECT_EQ(nRequetes(), 0u);
  pclParametres->dwRelease();
}

TEST_F(AdministrationTableServeur, AStatusTheAccessCannotTakeIsPutBackOnTheServer) {
  // Status 0 (duplicates) on an item the access does not have fails here
  // after the server took it.
  std::vector<u8> tabAvant;
  test::Ajoute32(&tabAvant, 5);
  // The replies are consumed in order: the first accepts the status and carries 5 as the value it
  // replaces, the second answers the request that puts it back. With one reply alone, the
  // restoring request would find nothing queued.
  m_pclCanal->AjouteReponse(stSucces(tabAvant));
  m_pclCanal->AjouteReponse(stSucces(std::vector<u8>{7, 0, 0, 0}));
  const unsigned int n = test::nErreurDe([&] { m_pclAcces->vxnSetStatus(L"INCONNU", 0, 9, true); });
  EXPECT_NE(n, 0u);
  ASSERT_EQ(nRequetes(), 2u);
  test::CLecteurCorps cl1(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl1.n32(), 77u);
  EXPECT_EQ(cl1.s(), "INCONNU");
  EXPECT_EQ(cl1.n8(), 0u);
  EXPECT_EQ(cl1.n32(), 9u);
  test::CLecteurCorps cl2(stRequete(1).tabParties[0]);
  (void)cl2.n32();
  EXPECT_EQ(cl2.s(), "INCONNU");
  (void)cl2.n8();
  EXPECT_EQ(cl2.n32(), 5u);  // the server's value back
}

TEST_F(AdministrationTableServeur, AHistorySearchWithoutItemNamesTheCurrentRecordOrFails) {
  CAny clVide;
  const test::STErreurDe st = test::stErreurDe([&] {
    std::wstring s;
    // With an empty value and no item name, the record to search for has to be the current one,
    // and there is none yet, so 70403 is raised before a request leaves.
    m_pclAcces->vxSearchHistory(&s, nullptr, &clVide, nullptr, nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(st.nCode, 70403u);
  EXPECT_EQ(nRequetes(), 0u);
  // Extended texts need function 55, though an older request exists.
  CAny clNumero;
  const u64 n = 3;
  clNumero.__SetType(9);
  clNumero.pclGetKind()->SetValue(&n);
  clNumero.SetFlags(0);
  const test::STErreurDe stTextes = test::stErreurDe([&] {
    std::wstring s;
    m_pclAcces->vxSearchHistory(&s, nullptr, &clNumero, nullptr, nullptr, L"a", L"b");
  });
  EXPECT_EQ(stTextes.nCode, 73234u);
  EXPECT_EQ(nRequetes(), 0u);
  // The pass without the function must come first, since Annonce stays in force on the channel
  // afterwards. It gives one text only and goes by the older request; the second gives both texts
  // and goes by the extended one.
  for (const bool b55 : {false, true}) {
    if (b55) m_pclCanal->Annonce(CDataAccessQBClient::kFONC_HISTORIQUE_EX);
    m_pclCanal->AjouteReponse(stSucces(std::vector<u8>{'h', 0}));
    std::wstring s;
    m_pclAcces->vxSearchHistory(&s, nullptr, &clNumero, nullptr, nullptr, L"a", b55 ? L"b" : nullptr);
    EXPECT_EQ(s, L"h");
    EXPECT_EQ(stRequete(nRequetes() - 1).nCode,
              b55 ? CDataAccessQBClient::kREQUETE_HISTORIQUE_EX : CDataAccessQBClient::kREQUETE_HISTORIQUE);
  }
}

TEST_F(AdministrationTableServeur, TheWordListNeedsFunction123) {
  std::vector<std::wstring> tab;
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->vGetFullTextWordList(L"FT", &tab); }), 73234u);
  EXPECT_EQ(nRequetes(), 0u);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_LISTE_MOTS);
  std::vector<u8> tabMots;
  test::Ajoute32(&tabMots, 2);
  tabMots.insert(tabMots.end(), {'a', 0, 'b', 'c', 0});
  m_pclCanal->AjouteReponse(stSucces(tabMots));
  // A word put in beforehand shows that the answer is appended to the caller's list and does not
  // replace it.
  tab = {L"avant"};
  m_pclAcces->vGetFullTextWordList(L"FT", &tab);
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"avant", L"a", L"bc"}));
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_LISTE_MOTS);
  // A count beyond the words: refused, the list as it was.
  std::vector<u8> tabAbime;
  test::Ajoute32(&tabAbime, 9);
  tabAbime.insert(tabAbime.end(), {'a', 0});
  m_pclCanal->AjouteReponse(stSucces(tabAbime));
  // The word a can be read before the bytes run out, yet the list keeps its three entries: a
  // failed answer leaves none of its words behind, not even those that were readable.
  EXPECT_NE(test::nErreurDe([&] { m_pclAcces->vGetFullTextWordList(L"FT", &tab); }), 0u);
  EXPECT_EQ(tab.size(), 3u);
}

TEST_F(AdministrationTableServeur, AJournalRebuildNeedsFunction52) {
  // No reply is queued for this call; the total of one request at the end shows that it was
  // refused before sending.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->vxJournalRecree(1); }), 73234u);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_JOURNAL_RECREE);
  m_pclCanal->AjouteReponse(stSucces());
  m_pclAcces->vxJournalRecree(1);
  EXPECT_EQ(nRequetes(), 1u);
}

TEST_F(AdministrationTableServeur, ScalarRequestsCarryTheServerIdAndTheirFields) {
  std::vector<u8> tabBornes;
  // Each bound takes eight bytes, low byte first: 10 gives 0A and seven zeros, then 20 gives 14 in
  // hexadecimal and seven zeros, sixteen bytes in all.
  for (const u64 n : {u64{10}, u64{20}})
    for (int i = 0; i < 8; ++i) tabBornes.push_back(static_cast<u8>(n >> (8 * i)));
  std::vector<u8> tabVersion;
  test::Ajoute32(&tabVersion, 6);
  // Five replies in the order of the five calls below. The channel hands them out in turn, so
  // moving a call without its reply would make it decode another request's answer.
  m_pclCanal->AjouteReponse(stSucces(tabBornes));
  m_pclCanal->AjouteReponse(stSucces());
  m_pclCanal->AjouteReponse(stSucces(tabBornes));
  m_pclCanal->AjouteReponse(stSucces(tabVersion));
  m_pclCanal->AjouteReponse(stSucces());
  i64 llBas = 0;
  i64 llHaut = 0;
  m_pclAcces->vxGetIdAutoBounds(&llBas, &llHaut);
  EXPECT_EQ(llBas, 10);
  EXPECT_EQ(llHaut, 20);
  m_pclAcces->vxSetIdAutoBounds(3, 4);
  m_pclAcces->vxGetNextIdAutoBounds(5, &llBas, &llHaut);
  EXPECT_EQ(llHaut, 20);
  EXPECT_EQ(m_pclAcces->xnHVersion(), 6);
  m_pclAcces->xHPasse(L"pw");
  // The exact bytes expected, request by request. Each body opens with the server id 77 on four
  // bytes; the bounds and the value 5 take eight bytes each, and the password is zero-terminated.
  const struct {
    u32 nCode;
    std::vector<u8> tabChamps;
  } tabAttendu[] = {
      {CDataAccessQBClient::kREQUETE_LIT_BORNES_AUTO, {77, 0, 0, 0}},
      {CDataAccessQBClient::kREQUETE_BORNES_AUTO, {77, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
      {CDataAccessQBClient::kREQUETE_BORNES_AUTO_SUIVANTES, {77, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
      {CDataAccessQBClient::kREQUETE_VERSION, {77, 0, 0, 0}},
      {CDataAccessQBClient::kREQUETE_PASSE, {77, 0, 0, 0, 'p', 'w', 0}},
  };
  ASSERT_EQ(nRequetes(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(stRequete(i).nCode, tabAttendu[i].nCode) << i;
    EXPECT_EQ(stRequete(i).tabParties[0], tabAttendu[i].tabChamps) << i;
  }
  // Without function 56 the progress is 0 and automatic indexing false,
  // nothing sent.
  EXPECT_EQ(m_pclAcces->vxnGetReindexationInProgress(nullptr), 0u);
  EXPECT_FALSE(m_pclAcces->vbAutoIndexing(1));
  EXPECT_EQ(nRequetes(), 5u);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_REINDEXATION);
  std::vector<u8> tabProgres;
  test::Ajoute32(&tabProgres, 40);
  m_pclCanal->AjouteReponse(stSucces(tabProgres));
  EXPECT_EQ(m_pclAcces->vxnGetReindexationInProgress(nullptr), 40u);
  m_pclCanal->AjouteReponse(stSucces());
  EXPECT_TRUE(m_pclAcces->vbAutoIndexing(1));
  // The same client and database: the database is used on the server.
  const std::wstring sBase = m_pclCnx->pclGetDescription()->pszGetConnectionDataBase();
  // The name is taken from the connection's own description, so only the name differs between the
  // two calls: Autre on the same connection answers false.
  EXPECT_TRUE(m_pclAcces->vbUseDBOnServer(m_pclCnx, sBase.c_str()));
  EXPECT_FALSE(m_pclAcces->vbUseDBOnServer(m_pclCnx, L"Autre"));
}

TEST_F(AdministrationTableServeur, PropertiesAnswerFalseWithTheServersErrorBehindItsMessage) {
  struct {
    u32 nRequete;
    bool (CDataAccessQBClient::*pf)(CAny*, CXError*);
  } tabCas[] = {{CDataAccessQBClient::kREQUETE_GENERATION, &CDataAccessQBClient::vbGetPropGenerationNumber},
                {CDataAccessQBClient::kREQUETE_PROTEGE, &CDataAccessQBClient::vbGetPropPasswordProtected}};
  for (const auto& c : tabCas) {
    m_pclCanal->AjouteReponse(stErreur(71311));
    CAny cl;
    _CXErrorModule7 clErreur;
    EXPECT_FALSE((m_pclAcces->*c.pf)(&cl, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71311u);
    EXPECT_EQ(stRequete(nRequetes() - 1).nCode, c.nRequete);
    // Thrown again only to have stErreurDe list its messages; 3496 must be the first of them, with
    // the server's error behind it.
    const test::STErreurDe st = test::stErreurDe([&] { throw clErreur; });
    ASSERT_FALSE(st.tabMessages.empty());
    EXPECT_EQ(st.tabMessages.front(), 3496u);
    // Without an error object: false all the same.
    m_pclCanal->AjouteReponse(stErreur(71311));
    EXPECT_FALSE((m_pclAcces->*c.pf)(&cl, nullptr));
  }
  std::vector<u8> tab;
  test::Ajoute32(&tab, 42);
  m_pclCanal->AjouteReponse(stSucces(tab));
  CAny cl;
  ASSERT_TRUE(m_pclAcces->vbGetPropGenerationNumber(&cl, nullptr));
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  int n = 0;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 42);
  m_pclCanal->AjouteReponse(stSucces(std::vector<u8>{0x5A, 1}));
  ASSERT_TRUE(m_pclAcces->vbGetPropPasswordProtected(&cl, nullptr));
  EXPECT_EQ(cl.nGetTypeCode(), 1);
}

TEST_F(AdministrationTableServeur, DirectoriesOfTheJournalAndTheDescription) {
  CAny cl;
  ASSERT_TRUE(m_pclAcces->vbGetPropOPLogDirectory(&cl, nullptr));
  EXPECT_EQ(sTexte(cl), L".");
  // The context's description of the table: none is kept, the access's own
  // stands for it when the context has no analysis.
  CAny clDecrit;
  _CXErrorModule7 clErreur;
  // Both outcomes are allowed, but not a silent one: true must come with the directory ".", and
  // false with a non-zero error code.
  if (m_pclAcces->vbGetPropDescribedDirectory(&clDecrit, &clErreur)) EXPECT_EQ(sTexte(clDecrit), L".");
  else EXPECT_NE(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(nRequetes(), 0u);
}

TEST_F(AdministrationTableServeur, ThePlanIsATableOfTheAccessesName) {
  test::CShopComposanteXML clShop;
  INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
  ASSERT_NE(piRacine, nullptr);
  m_pclAcces->vExplain(piRacine);
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr);
  EXPECT_STREQ(piPlan->vpszGetNom(), "plan");
  EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "table");
  EXPECT_STREQ(piPlan->vpszGetAttribut("name"), "CLIENT");
  EXPECT_FALSE(piPlan->vbSuivant(INoeudXML::kELEMENT, 0));
  piPlan->vRelease();
  piRacine->vRelease();
  EXPECT_EQ(nRequetes(), 0u);
}

}  // namespace vj

namespace vj {

// The analysis GUID is the description's, the access opened on the server
// first when it needs it; a refused open answers false with its error.
TEST_F(AdministrationTableServeur, TheAnalysisGuidOpensTheAccessFirstWhenItNeedsIt) {
  m_pclDesc->m_sGUIDAnalyse = L"{0A1B2C3D}";
  // Puts the access back in the state where it needs opening, as the next assertion confirms, and
  // sends no request of its own; without it no open request would be sent at all.
  m_pclAcces->FermeLocalement(false);
  ASSERT_TRUE(m_pclAcces->vbNeedOpen(0, true));
  m_pclCanal->AjouteReponse(stErreur(70003));
  CAny cl;
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(m_pclAcces->vbGetPropAnalysisGUID(&cl, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70003u);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{0x5A, 0}};
  // The refused open left the access closed, so the second call opens again and succeeds; that is
  // why both requests counted below are opens.
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(m_pclAcces->vbGetPropAnalysisGUID(&cl, nullptr));
  EXPECT_EQ(sTexte(cl), L"{0A1B2C3D}");
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_OUVRE);
  EXPECT_EQ(stRequete(1).nCode, CDataAccessQBClient::kREQUETE_OUVRE);
  // Open now: no request more.
  ASSERT_TRUE(m_pclAcces->vbGetPropAnalysisGUID(&cl, nullptr));
  EXPECT_EQ(nRequetes(), 2u);
}

}  // namespace vj

#include "db/access/Proprietes.h"

namespace vj {

// The language's table properties of a server table's access come from it:
// its generation number by request 1060, its analysis GUID from its
// description, its protection by request 1058 (kind 0, the access).
TEST_F(AdministrationTableServeur, TheLanguagesTablePropertiesReachTheServerTablesAccess) {
  m_pclDesc->m_sGUIDAnalyse = L"{G}";
  CAny cl;
  _CXErrorModule7 clErreur;
  // Property 99 is answered from the description, so no reply is queued beforehand and the request
  // count stays at zero.
  ASSERT_TRUE(PROP_bGetProperty(m_pclAcces, -1, 0, 99, &cl, &clErreur)) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(sTexte(cl), L"{G}");
  EXPECT_EQ(nRequetes(), 0u);
  m_pclCanal->AjouteReponse(stSucces({7, 0, 0, 0}));
  ASSERT_TRUE(PROP_bGetProperty(m_pclAcces, -1, 0, 65, &cl, &clErreur)) << clErreur.nGetUserErrorCode();
  int n = 0;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 7);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_GENERATION);
  // A refusal is false with the server's error.
  m_pclCanal->AjouteReponse(stErreur(70003));
  // Property 7 is the password protection. The refusal comes back as false, not as an exception,
  // and its request is the second one, at index 1.
  EXPECT_FALSE(PROP_bGetProperty(m_pclAcces, -1, 0, 7, &cl, &clErreur));
  EXPECT_EQ(stRequete(1).nCode, CDataAccessQBClient::kREQUETE_PROTEGE);
}

}  // namespace vj

namespace vj {

// The table manager's password of a server table's access (by its name, or
// "*" for every access) goes to its server (request 1034).
TEST_F(AdministrationTableServeur, TheTableManagersPasswordReachesTheServerTablesAccess) {
  m_pclAcces->AddTMRef();
  m_pclTM->__xAddOpenedDataAccess(m_pclAcces);
  // The guard takes the access off the manager's list on any exit, including the early return of a
  // failed ASSERT, before the fixture destroys its objects; otherwise the manager could keep a
  // pointer to it.
  struct CRetire {
    CTableManager* pclTM;
    CDataAccess* pcl;
    ~CRetire() { pclTM->__bRemoveOpenedDataAccess(pcl); }
  } clRetire{m_pclTM, m_pclAcces};
  m_pclCanal->AjouteReponse(stSucces());
  m_pclCanal->AjouteReponse(stSucces());
  m_pclTM->xHPasse(L"CLIENT", L"secret");
  m_pclTM->xHPasse(L"*", L"autre");
  ASSERT_EQ(nRequetes(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(stRequete(i).nCode, CDataAccessQBClient::kREQUETE_PASSE);
    test::CLecteurCorps cl(stRequete(i).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), i == 0 ? "secret" : "autre");
  }
}

}  // namespace vj

namespace vj {

// The table manager's status of a server table's access: a page status
// changes the key's page and sends nothing; another is the server's (1057)
// and its previous value the answer.
TEST_F(AdministrationTableServeur, TheTableManagersStatusReachesTheServerTablesAccess) {
  m_pclAcces->AddTMRef();
  m_pclTM->__xAddOpenedDataAccess(m_pclAcces);
  struct CRetire {
    CTableManager* pclTM;
    CDataAccess* pcl;
    ~CRetire() { pclTM->__bRemoveOpenedDataAccess(pcl); }
  } clRetire{m_pclTM, m_pclAcces};
  EXPECT_EQ(m_pclTM->xnSetStatus(L"CLIENT", L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 25), 10);
  EXPECT_EQ(m_pclAcces->dwGetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE), 25u);
  EXPECT_EQ(nRequetes(), 0u);
  std::vector<u8> tabAvant;
  test::Ajoute32(&tabAvant, 1);
  m_pclCanal->AjouteReponse(stSucces(tabAvant));
  // Status 0 goes to the server; the 1 answered is the previous value carried by its reply, not
  // the 0 just set.
  EXPECT_EQ(m_pclTM->xnSetStatus(L"CLIENT", L"CODE", 0, 0), 1);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_STATUT);
}

}  // namespace vj
