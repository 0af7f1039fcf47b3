// Where a context's tables lie and what their passwords are: directories
// chosen per table and for every table, substitutions and the main-directory
// marker, physical names, full paths (never cut), server-relative names,
// the language's directory change, and table and journal passwords.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/CompteurTas.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// Client carries a directory with the main-directory marker and an upper-case extension, so its
// place is worked out from repdefaut: /base/ and <MAIN_QB_DIR>/data give /base/data/client.fic.
// Commande has neither directory nor extension and shows the defaults. Article and Doc each hang
// on a connection, which is what the native table and XML driver tests need.
constexpr const char* kTMCH_ANALYSE =
    "analyse A generation=1 repdefaut=/base/ mdpjournal=Secret repjournal=/jnl\n"
    "table Client id=1 guid=G1 abr=CL physique=Client extension=.FIC repertoire=<MAIN_QB_DIR>/data typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Commande id=2 guid=G2 physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 type=24 taille=8 cle=1\n"
    "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n"
    "table Article id=5 guid=G5 physique=article typebase=103 connexion=8\n"
    "rubrique Article IDArticle id=51 type=24 taille=8 cle=1\n"
    "connexion 9 nom=Xml dll=47 base=/xml\n"
    "table Doc id=6 guid=G6 physique=doc typebase=103 connexion=9\n"
    "rubrique Doc IDDoc id=61 type=24 taille=8 cle=1\n";

// Gives the user message of the CXError that f raises, or an empty text when f raises nothing, so
// a search in the result also fails when the expected error did not come. An exception of another
// type passes through.
std::wstring TMCH_sMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.pszGetUserMessage();
  }
  return std::wstring();
}

// Each test gets its own manager, context and temporary folder. No analysis is opened here,
// because some tests check what the table manager answers without one; the others call
// OuvreAnalyse themselves.
class CheminsTables : public testing::Test {
 protected:
  // The body runs after the member initialisers, so the context is built before the global pointer
  // is set. Code reached from a test finds the manager through this global.
  CheminsTables() { gpclQBManager = m_pclManager.get(); }
  ~CheminsTables() override {
    // The context goes first, while the global and the manager behind it still stand. The manager
    // itself is destroyed after this body, with the other members.
    m_pclContexte.reset();
    gpclQBManager = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test works with a folder that
  // was not created.
  void SetUp() override { ASSERT_TRUE(m_clDossier.bCree()); }
  // Writes the text above as an analysis file in the temporary folder, then opens it in the
  // context's table manager. If the writing fails, the assertion returns before the opening and
  // shows the writer's message.
  void OuvreAnalyse() {
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kTMCH_ANALYSE, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  }
  // A description of the program with that directory and physical name.
  static CTableDesc* pclDesc(const wchar_t* pszNom, const wchar_t* pszRepertoire, const wchar_t* pszPhysique) {
    // The reference taken here belongs to the caller, who gives it back with dwRelease.
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    pcl->xSetLogicalName(pszNom);
    pcl->xSetDefaultDirectory(pszRepertoire);
    pcl->bSetPhysicalName(pszPhysique, nullptr);
    return pcl;
  }

  // Declared first and so destroyed last, after the context that may hold files in it.
  test::CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> m_pclContexte = std::make_unique<CContext>(1u);
  // Borrowed from the context, so it must be declared after it and is dead as soon as the context
  // is reset.
  CTableManager* m_pclTM = m_pclContexte->pclGetTableManager();
};

}  // namespace

TEST_F(CheminsTables, TheMarkerTakesTheSubstitutedMainDirectory) {
  std::wstring s;
  // The third argument replaces the marker and loses its trailing separator, since the text after
  // the marker brings its own: D:/base/ and \data give D:/base\data. Separators are left as
  // written at this stage.
  m_pclTM->GetSubstDirectory(nullptr, L"<MAIN_QB_DIR>\\data", L"D:/base/", &s);
  EXPECT_EQ(s, L"D:/base\\data");
  // A substitute for "." stands for the main directory when the caller gives none, as the null
  // third argument below does.
  m_pclTM->xHSubstRep(L".", L"/srv");
  m_pclTM->GetSubstDirectory(nullptr, L"<MAIN_QB_DIR>\\data", nullptr, &s);
  EXPECT_EQ(s, L"/srv\\data");
  // One key for /data/ and /data; an empty substitute removes it.
  m_pclTM->xHSubstRep(L"/data/", L"/un");
  m_pclTM->xHSubstRep(L"/data", L"/deux");
  // The second call replaced the first one's value, because the trailing slash is not part of the
  // key.
  EXPECT_STREQ(m_pclTM->pszGetSubstDir(L"/data/"), L"/deux");
  m_pclTM->xHSubstRep(L"/data", nullptr);
  // A directory without a substitute comes back as it was given.
  EXPECT_STREQ(m_pclTM->pszGetSubstDir(L"/data"), L"/data");
}

// The table's own parameters win, then the default parameters, then the directory of the
// description passed as second argument. Each step below adds a stronger source and reads again.
TEST_F(CheminsTables, TheDirectoryOfTheTableThenOfEveryTableThenOfTheDescription) {
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Client", L"/desc"), L"/desc");
  m_pclTM->pclGetDefaultParameters()->xSetDirectory(L"/tous", false);
  // A directory set through parameters comes back with a leading backslash, whereas the
  // description's /desc above came back untouched.
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Client", L"/desc"), L"\\tous");
  m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true)->xSetDirectory(L"/la", false);
  // The table is found whatever the case of its name: the parameters were made for Client and are
  // read for client.
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"client", L"/desc"), L"\\la");
  // The key is written in the form pszGetChangedDirectory gives back, with the backslash.
  // GetDirectory first chooses the directory and then substitutes it, so \la becomes /ailleurs.
  m_pclTM->xHSubstRep(L"\\la", L"/ailleurs");
  std::wstring s;
  m_pclTM->GetDirectory(L"Client", L"/desc", nullptr, &s);
  EXPECT_EQ(s, L"/ailleurs");
  // Reading the directory makes no parameters; reading the physical name does.
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Autre", nullptr), L"\\tous");
  // With both flags false the call only looks up, and null means that the name has no parameters.
  // The tests use this form to observe without creating.
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Autre", nullptr, false, false), nullptr);
  EXPECT_STREQ(m_pclTM->pszGetChangeName(L"Autre", L"defaut"), L"defaut");
  EXPECT_NE(m_pclTM->xpclGetDataAccessParameters(L"Autre", nullptr, false, false), nullptr);
}

TEST_F(CheminsTables, ADirectoryAndAConnectionAskedAgainAfterEveryChangeAreTheTablesOfNow) {
  // The directory and the connection a name's parameters give are read
  // through the parameters found last too: each answer is the one of the
  // parameters the name has at that moment, else the defaults'.
  CNAQBConnectionDescription* pclCnx =
      CNAQBConnectionDescription::xgpclNewNAConnectionDesc(nullptr, nullptr, L"/base", nullptr, nullptr, 0, nullptr, 0);
  // The test keeps a reference of its own, so the description outlives the parameters that are
  // freed and emptied below and can still be compared by address.
  pclCnx->dwAddRef();
  // The answer is copied at once into a string, so that it is compared by content and does not
  // depend on a pointer into parameters that the next step may free.
  const auto Repertoire = [&](const wchar_t* psz) { return std::wstring(m_pclTM->pszGetChangedDirectory(psz, L"/d")); };
  const auto Connexion = [&](const wchar_t* psz) { return m_pclTM->pclGetHChangeConnectionDesc(psz); };
  EXPECT_EQ(Repertoire(L"Client"), L"/d");
  EXPECT_EQ(Connexion(L"Client"), nullptr);
  // This pointer is good only until FreeDataAccessParameters is called for Client; after that the
  // test works with pclNouveau.
  CDataAccessParameters* pclClient = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
  pclClient->xSetConnection(pclCnx);  // before the directory, which it may clear
  pclClient->xSetDirectory(L"/la", false);
  struct STPas {
    const wchar_t* pszNom;
    const wchar_t* pszRepertoire;
    bool bConnexion;
  };
  // Asks for the directory and the connection of each name in the order given. The order matters:
  // going from one name to another and back shows that an answer kept for the last name is not
  // given to the next. The trace names the stage and the table of a failing case.
  const auto Verifie = [&](std::initializer_list<STPas> tab, const char* pszQuand) {
    for (const STPas& c : tab) {
      SCOPED_TRACE(testing::PrintToString(std::string(pszQuand) + " " + testing::PrintToString(std::wstring(c.pszNom))));
      EXPECT_EQ(Repertoire(c.pszNom), c.pszRepertoire);
      EXPECT_EQ(Connexion(c.pszNom), c.bConnexion ? pclCnx : nullptr);
    }
  };
  // Asked twice, in another case, beside a name without parameters and the
  // empty name.
  Verifie({{L"Client", L"\\la", true}, {L"Client", L"\\la", true}, {L"CLIENT", L"\\la", true},
           {L"Commande", L"/d", false}, {L"", L"/d", false}, {L"Client", L"\\la", true}},
          "kept");
  // Another name's parameters made between two asks.
  m_pclTM->xpclGetDataAccessParameters(L"Commande", nullptr, true, true)->xSetDirectory(L"/co", false);
  Verifie({{L"Client", L"\\la", true}, {L"Commande", L"\\co", false}, {L"Client", L"\\la", true}}, "added");
  // Freed: the defaults'; made again: the new ones', until they change.
  m_pclTM->FreeDataAccessParameters(L"Client");
  Verifie({{L"Client", L"/d", false}, {L"Commande", L"\\co", false}}, "freed");
  CDataAccessParameters* pclNouveau = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
  // New parameters hold neither a directory nor a connection, so the answer is the same as with no
  // parameters at all: /d and null. Only the two calls that follow change it.
  Verifie({{L"Client", L"/d", false}}, "made again");
  pclNouveau->xSetConnection(pclCnx);
  pclNouveau->xSetDirectory(L"/neuf", false);
  Verifie({{L"Client", L"\\neuf", true}}, "changed");
  // Emptied whole.
  m_pclTM->__DeleteAllDataAccessParameters();
  // Both names fall back to the description's directory, including Commande, whose \co was still
  // in force one step before.
  Verifie({{L"Client", L"/d", false}, {L"Commande", L"/d", false}}, "emptied");
  pclCnx->dwRelease();
}

TEST_F(CheminsTables, AFullPathIsSubstitutedLowerCaseAndAbsolute) {
  std::wstring s;
  m_pclTM->xMakeFullTablePath(&s, L"Client", L"/b", L"/Rep", L"Client", L".FIC");
  // The name and the extension are put in lower case, but the directory keeps its own: /Rep stays
  // /Rep.
  EXPECT_EQ(s, L"/Rep/client.fic");
  m_pclTM->xHSubstRep(L"/Rep", L"/autre\\Rep");
  m_pclTM->xMakeFullTablePath(&s, L"Client", L"/b", L"/Rep", L"Éte", L"FIC");
  // Three changes show at once: the substitute's backslash becomes a slash, the accented capital É
  // becomes a plain e, and the extension given without a dot gets one.
  EXPECT_EQ(s, L"/autre/Rep/ete.fic");
  m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true)->xSetPhysicalName(L"Autre", false);
  m_pclTM->xMakeFullTablePath(&s, L"Client", L"/b", L"<MAIN_QB_DIR>/x", L"Client", nullptr);
  // The marker takes the base directory /b, the physical name of the parameters replaces the one
  // passed as argument, and a null extension adds nothing, not even a dot.
  EXPECT_EQ(s, L"/b/x/autre");
  // A relative directory from the current one.
  m_pclTM->xMakeFullTablePath(&s, L"T", nullptr, L"", L"t", L".fic");
  char szCourant[4096];
  ASSERT_NE(::getcwd(szCourant, sizeof szCourant), nullptr);
  EXPECT_EQ(s, std::wstring(szCourant, szCourant + std::strlen(szCourant)) + L"/t.fic");
}

// A path longer than a path is refused whole: cut, it would name another
// file.
TEST_F(CheminsTables, AnOverLongPathIsRefusedAndNamedWhole) {
  std::wstring s;
  // One slash and 250 letters make 251 characters. With a separator, abcd and .fic, the path is
  // 251 + 1 + 4 + 4 = 260, the longest accepted; abcde makes it 261 and is refused.
  const std::wstring sRepertoire = L"/" + std::wstring(250, L'r');
  m_pclTM->xMakeFullTablePath(&s, L"T", nullptr, sRepertoire.c_str(), L"abcd", L".fic");
  EXPECT_EQ(s.size(), 260u);
  const std::wstring sTrop = sRepertoire + L"/abcde.fic";
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xMakeFullTablePath(&s, L"T", nullptr, sRepertoire.c_str(), L"abcde", L".fic"); }),
            72113u);
  // The call is made a second time because nErreurDe gives only the code. The message must hold
  // all 261 characters, so that the user can see which path was meant.
  EXPECT_NE(TMCH_sMessage([&] { m_pclTM->xMakeFullTablePath(&s, L"T", nullptr, sRepertoire.c_str(), L"abcde", L".fic"); })
                .find(sTrop),
            std::wstring::npos);
  // A directory alone is refused whole too, where it is not cut.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xGetSubstDirectory(nullptr, (sRepertoire + sRepertoire).c_str(), nullptr, &s); }),
            72113u);
  m_pclTM->xGetSubstDirectory(nullptr, sRepertoire.c_str(), nullptr, &s);
  EXPECT_EQ(s, sRepertoire);
  // Long through a substitution too.
  m_pclTM->xHSubstRep(L"/court", sRepertoire.c_str());
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xMakeFullTablePath(&s, L"T", nullptr, L"/court", L"abcde", L".fic"); }),
            72113u);
}

TEST_F(CheminsTables, TheAnalysisGivesTheLocationOfItsTables) {
  OuvreAnalyse();
  std::wstring s;
  // The location comes from the analysis alone: repdefaut takes the place of the marker, then the
  // physical name Client and the extension .FIC are put in lower case.
  m_pclTM->__xGetTableLocation(&s, L"Client");
  EXPECT_EQ(s, L"/base/data/client.fic");
  // The substitution also reaches the main directory that came from the analysis, although the
  // analysis writes it /base/ with a trailing slash.
  m_pclTM->xHSubstRep(L"/base", L"/ici");
  const CTableDesc* pclClient = m_pclTM->xpclGetAnalysisTableDesc(L"Client", false);
  EXPECT_EQ(m_pclTM->xsMakeFullTablePath(L"Client", pclClient, pclClient->pszGetExtensionWithDefault(), -1),
            L"/ici/data/client.fic");
  // A name that the analysis does not know raises an error rather than giving a path made from the
  // name.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->__xGetTableLocation(&s, L"Inconnue"); }), 70117u);
}

TEST_F(CheminsTables, ServerRelativeDirectoriesAndNames) {
  struct STCas {
    const wchar_t* pszRepertoire;
    const wchar_t* pszAttendu;
  };
  // A directory relative to the server starts with ./ exactly once and does not end with a slash.
  // Empty and "." both give "."; .data begins with a dot but not with ./, so it still gets the
  // prefix.
  for (const STCas& st : {STCas{L"data", L"./data"}, STCas{L".data", L"./.data"}, STCas{L"./data/", L"./data"},
                          STCas{L"", L"."}, STCas{L".", L"."}, STCas{L"./a/b", L"./a/b"}}) {
    CTableDesc* pcl = pclDesc(L"T", st.pszRepertoire, L"T");
    std::wstring s;
    m_pclTM->GetPhysicalDirectoryCS(L"T", pcl, &s);
    EXPECT_EQ(s, st.pszAttendu) << st.pszRepertoire;
    pcl->dwRelease();
  }
  CTableDesc* pcl = pclDesc(L"T", L"data", L"Phys");
  std::wstring s;
  m_pclTM->GetPhysicalNameCS(L"T", pcl, &s);
  // The description has no extension, so .fic is added. Unlike the full local path, the name sent
  // to a server keeps its case: Phys, not phys.
  EXPECT_EQ(s, L"./data/Phys.fic");
  pcl->dwRelease();

  OuvreAnalyse();
  // The way back, from file name to table, accepts the name with or without ./ and in any case.
  // Commande has no directory of its own, so its file lies directly under the server's root.
  EXPECT_EQ(m_pclTM->csGetLogicalNameFromPhysicalNameCS(L"./commande.fic"), L"Commande");
  EXPECT_EQ(m_pclTM->csGetLogicalNameFromPhysicalNameCS(L"COMMANDE.FIC"), L"Commande");
  // No match gives an empty name, not an error.
  EXPECT_EQ(m_pclTM->csGetLogicalNameFromPhysicalNameCS(L"rien.fic"), L"");
}

TEST_F(CheminsTables, ADirectoryForEveryTableOverridesTheTablesOwn) {
  m_pclTM->xHChangeRep(L"Client", L"/propre");
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Client", nullptr), L"\\propre");
  // The star writes over the directory Client already had. This differs from setting the default
  // parameters directly, where a table's own directory still wins.
  m_pclTM->xHChangeRep(L"*", L"/commun");
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Client", nullptr), L"\\commun");
  // Autre never had parameters, so it gets this directory through the defaults.
  EXPECT_STREQ(m_pclTM->pszGetChangedDirectory(L"Autre", nullptr), L"\\commun");
  // An empty name means the current file, and no table has been used here, so there is nothing to
  // apply it to.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHChangeRep(L"", L"/x"); }), 72117u);

  const CAny tab[1];
  m_pclTM->xHChangeLocalisation(L"Client", 2, 1, tab);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false)->eGetLocation(), 2);
  // As with directories, the star replaces the value 2 that Client had and also sets the defaults
  // for names that have no parameters yet.
  m_pclTM->xHChangeLocalisation(L"*", 3, 0, nullptr);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false)->eGetLocation(), 3);
  EXPECT_EQ(m_pclTM->pclGetDefaultParameters()->eGetLocation(), 3);
}

// A native table's directory is the source of its connection.
TEST_F(CheminsTables, TheDirectoryOfANativeTableIsItsConnectionsSource) {
  OuvreAnalyse();
  // Article hangs on a connection in the analysis, so the change yields a connection description
  // whose database is /natif instead of ORA. Client has no connection, so the same call below
  // gives it none.
  m_pclTM->xHChangeRep(L"Article", L"/natif");
  const CNAQBConnectionDescription* pcl = m_pclTM->pclGetHChangeConnectionDesc(L"Article");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetConnectionDataBase(), L"/natif");
  m_pclTM->xHChangeRep(L"Client", L"/local");
  EXPECT_EQ(m_pclTM->pclGetHChangeConnectionDesc(L"Client"), nullptr);
}

TEST_F(CheminsTables, JournalPasswordsAreTheirOwnElseTheAnalysiss) {
  // Without an analysis and without a password given, the answer is null rather than an empty
  // text.
  EXPECT_EQ(m_pclTM->pszGetPwdJnlOperation(), nullptr);
  OuvreAnalyse();
  EXPECT_STREQ(m_pclTM->pszGetPwdJnlOperation(), L"Secret");
  EXPECT_STREQ(m_pclTM->pszGetPwdJnlIdentification(), L"Secret");
  // The two journal names are reserved and recognised in any case. The password goes to that
  // journal alone: the identification journal keeps the analysis's Secret, and no table parameters
  // are made under the reserved name.
  m_pclTM->xHPasse(L"JOURNALOPERATION", L"op");
  EXPECT_STREQ(m_pclTM->pszGetPwdJnlOperation(), L"op");
  EXPECT_STREQ(m_pclTM->pszGetPwdJnlIdentification(), L"Secret");
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"JOURNALOPERATION", nullptr, false, false), nullptr);
  m_pclTM->xHPasse(L"journalidentification", L"id");
  EXPECT_STREQ(m_pclTM->pszGetPwdJnlIdentification(), L"id");
  EXPECT_EQ(m_pclTM->sGetPathJnlOperation(), L"/jnl");
  // The journal directory of the analysis goes through the same substitutions as the table
  // directories.
  m_pclTM->xHSubstRep(L"/jnl", L"/ailleurs");
  EXPECT_EQ(m_pclTM->sGetPathJnlOperation(), L"/ailleurs");
}

TEST_F(CheminsTables, TablePasswords) {
  // Giving a password creates the table's parameters when it has none, even without an open
  // analysis.
  m_pclTM->xHPasse(L"Client", L"pc");
  CDataAccessParameters* pcl = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetPassword(), L"pc");
  EXPECT_TRUE(pcl->bGetExplicitPassword());
  // An empty password: none, given explicitly.
  m_pclTM->xHPasse(L"Client", L"");
  EXPECT_EQ(pcl->pszGetPassword(), nullptr);
  // The flag stays set after the empty password, which tells "no password, by choice" from "never
  // given".
  EXPECT_TRUE(pcl->bGetExplicitPassword());
  // The star also overrides a table whose password was explicitly taken away, and it fills the
  // defaults.
  m_pclTM->xHPasse(L"*", L"tous");
  EXPECT_STREQ(pcl->pszGetPassword(), L"tous");
  EXPECT_STREQ(m_pclTM->pclGetDefaultParameters()->pszGetPassword(), L"tous");
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHPasse(L"", L"x"); }), 72117u);
}

// A password given again, or the context ended, leaves no freed block of
// the heap holding the password it held before (the watcher scans every
// block this thread frees).
TEST_F(CheminsTables, APasswordReplacedOrLetGoLeavesNoFreedBlockHoldingIt) {
  // Where the heap is not counted, the watcher would see nothing and the test would pass without
  // having checked anything, so it is skipped.
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  // Long enough to live in the heap, and the replacement longer still so
  // that it takes another block.
  const std::wstring sAncien = L"un ancien mot de passe assez long 0123456789";
  // The old text has 44 characters, the replacement 132 and the longest 264, so neither can be
  // written into the block that held the old one.
  const std::wstring sNouveau(3 * sAncien.size(), L'n');
  const std::wstring sPlusLong(6 * sAncien.size(), L'p');
  // From its second character: a text made empty in place keeps the rest.
  const wchar_t* pMotif = sAncien.data() + 1;
  // The length is in bytes: 20 characters starting at the second. sAncien itself holds this
  // pattern, so it must stay alive as long as a watcher does; it is declared before them and so is
  // freed after them.
  const std::size_t nMotif = 20 * sizeof(wchar_t);
  struct STCas {
    const char* pszNom;
    const wchar_t* pszCible;
  };
  // The four targets cover the separate places a password is kept: each journal, one table's
  // parameters and the defaults.
  const STCas tabCas[] = {
      {"journal of operations", L"JournalOperation"},
      {"journal of identifications", L"JournalIdentification"},
      {"one table", L"Client"},
      {"every table", L"*"},
  };
  for (const STCas& st : tabCas) {
    m_pclTM->xHPasse(st.pszCible, sAncien.c_str());
    {
      // The watcher starts after the old password has been given, so it counts only the blocks
      // freed by its replacement.
      test::CGuetteurTas g(pMotif, nMotif);
      m_pclTM->xHPasse(st.pszCible, sNouveau.c_str());
      EXPECT_EQ(g.nBlocs(), 0) << st.pszNom << ", given again";
    }
    // Taken away, its text may stay where it was: the longer one given
    // after lets that room go.
    m_pclTM->xHPasse(st.pszCible, sAncien.c_str());
    {
      test::CGuetteurTas g(pMotif, nMotif);
      m_pclTM->xHPasse(st.pszCible, L"");
      m_pclTM->xHPasse(st.pszCible, sPlusLong.c_str());
      EXPECT_EQ(g.nBlocs(), 0) << st.pszNom << ", taken away";
    }
  }
  // The context ended with every kind of password still given.
  for (const STCas& st : tabCas) m_pclTM->xHPasse(st.pszCible, sAncien.c_str());
  m_pclTM->xHPasse(L"Commande", sAncien.c_str());
  test::CGuetteurTas g(pMotif, nMotif);
  // The context is ended here, under the watcher, instead of in the fixture's destructor, whose
  // own reset then finds nothing to do. The borrowed table manager pointer dies with it and is
  // cleared next.
  m_pclContexte.reset();
  m_pclTM = nullptr;
  EXPECT_EQ(g.nBlocs(), 0) << "the context ended";
}

// A server that asks gets the default password and those of its own
// tables, never those of other servers' or local tables.
TEST_F(CheminsTables, AServerGetsOnlyThePasswordsOfItsTables) {
  // The connector is local and is gone before the fixture ends the context, so the test closes the
  // connections and detaches it at the end.
  test::CConnecteurServeurScripte clConnecteur;
  m_pclTM->SetConnecteurServeur(&clConnecteur);
  OuvreAnalyse();
  for (const wchar_t* psz : {L"SrvA", L"SrvB"})
    m_pclTM->xDescribeConnection(psz, L"Moi", L"MotSecret", psz, L"Base", L"VornixQB7", -1, nullptr, 0);
  m_pclTM->xHChangeConnexion(L"Client", L"SrvA");
  m_pclTM->xHChangeConnexion(L"Commande", L"SrvB");
  const CQBClient* pclA = m_pclTM->xOpenConnection(L"SrvA", 0)->pclGetClient();
  const CQBClient* pclB = m_pclTM->xOpenConnection(L"SrvB", 0)->pclGetClient();
  ASSERT_NE(pclA, nullptr);
  ASSERT_NE(pclA, pclB);
  // The star must come first: given after the others, it would overwrite the passwords of Client
  // and Commande.
  m_pclTM->xHPasse(L"*", L"defaut");
  m_pclTM->xHPasse(L"Client", L"pa");
  m_pclTM->xHPasse(L"Commande", L"pb");
  // Locale is tied to no connection, so its password must appear in none of the lists.
  m_pclTM->xHPasse(L"Locale", L"pl");
  const auto Liste = [&](const CQBClient* pcl) {
    // The table is keyed by text and needs its hash and compare functions before it is filled. The
    // passwords are its keys; they are copied into a set because the table ends with the lambda
    // and its order does not count.
    CHashTableBounce cl(7);
    cl.SetHashVal(&CHashTableBounce::dwStringHashVal);
    cl.SetCmp(&CHashTableBounce::nStringCompare);
    m_pclTM->GetPasswordList(&cl, pcl);
    std::set<std::wstring> tab;
    unsigned int nPos = 0;
    void* pValeur = nullptr;
    void* pCle = nullptr;
    while (cl.bParseTable(&nPos, false, &pValeur, &pCle)) tab.insert(static_cast<const wchar_t*>(pCle));
    return tab;
  };
  EXPECT_EQ(Liste(pclA), (std::set<std::wstring>{L"defaut", L"pa"}));
  EXPECT_EQ(Liste(pclB), (std::set<std::wstring>{L"defaut", L"pb"}));
  // Without a client no table can belong to the asker, so only the default password is given.
  EXPECT_EQ(Liste(nullptr), (std::set<std::wstring>{L"defaut"}));
  m_pclTM->__CloseAllConnections();
  m_pclTM->SetConnecteurServeur(nullptr);
}

TEST_F(CheminsTables, ARelativeBackupDirectoryLiesBesideTheDataFile) {
  std::wstring s;
  // A relative directory is placed under the directory of the data file, whose own name is
  // dropped, and a final slash is added: save with D/client.fic gives D/save/. An absolute one
  // ignores the data file but still gets the slash.
  ASSERT_TRUE(CTableManager::sGetLogBackupFullPath(&s, L"save", L"D/client.fic"));
  EXPECT_EQ(s, L"D/save/");
  ASSERT_TRUE(CTableManager::sGetLogBackupFullPath(&s, L"save", L"/data/base/client.fic"));
  EXPECT_EQ(s, L"/data/base/save/");
  ASSERT_TRUE(CTableManager::sGetLogBackupFullPath(&s, L"/abs", L"/data/base/client.fic"));
  EXPECT_EQ(s, L"/abs/");
}

}  // namespace vj

namespace vj {

TEST_F(CheminsTables, AnAliasOf255CharactersIsAcceptedOneOf256Refused) {
  OuvreAnalyse();
  const std::wstring s255(255, L'a');
  m_pclTM->xHAlias(L"Client", s255.c_str(), nullptr);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(s255.c_str()), L"Client");
  const std::wstring s256(256, L'b');
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client", s256.c_str(), nullptr); }), 72120u);
  EXPECT_NE(TMCH_sMessage([&] { m_pclTM->xHAlias(L"Client", s256.c_str(), nullptr); }).find(s256), std::wstring::npos);
  // After the refusal nothing is recorded: a name that is no alias is its own original.
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(s256.c_str()), s256.c_str());
}

TEST_F(CheminsTables, TheShorterListBoundsTheAliasesAndAliasesOfAliasesReachTheFirstTable) {
  OuvreAnalyse();
  // The lists are paired by position: Client gets Acheteur, and Commande, left without a partner,
  // gets no alias. The count of 1 confirms it.
  m_pclTM->xHAlias(L"Client, Commande", L"Acheteur", nullptr);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"acheteur"), L"Client");
  EXPECT_EQ(m_pclTM->clGetAlias().dwGetNumElement(), 1u);
  // The source is itself an alias, and the third argument is a second list of aliases for the same
  // sources. Both new names lead straight to Client, not to Acheteur, and they are found without
  // regard to case or accents.
  m_pclTM->xHAlias(L"Acheteur", L"Payeur", L"Débiteur");
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"Payeur"), L"Client");
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"DEBITEUR"), L"Client");
  // The alias reads the first table's description and a file of its own.
  CHashTableDesc::eTABLEDESCORIGINE e = CHashTableDesc::eORIGINE_TOUTE;
  const CTableDesc* pcl = m_pclTM->xpclGetTableDesc(m_pclTM->pszGetOriginalName(L"Payeur"), &e);
  EXPECT_STREQ(pcl->pszGetLogicalName(), L"Client");
  // The directory and extension come from Client's description, but the file name comes from the
  // alias: payeur.fic, not client.fic.
  EXPECT_EQ(m_pclTM->xsMakeFullTablePath(L"Payeur", pcl, pcl->pszGetExtensionWithDefault(), -1),
            L"/base/data/payeur.fic");
}

// The XML driver names the files of its aliases itself.
TEST_F(CheminsTables, AnAliasOfAnXMLTableGetsNoPhysicalName) {
  // The test driver must be in place before the analysis is opened and must stay until the end of
  // the test.
  const test::CPiloteNatifDuTest clPilote;
  OuvreAnalyse();
  CNAQBConnectionDescription* pclXml = m_pclTM->xpclGetNAQBConnectionDescription(L"Doc");
  ASSERT_NE(pclXml, nullptr);
  EXPECT_EQ(pclXml->eGetProvider(), CNAQBConnectionDescription::kPROVIDER_XML);
  // The lookup hands over a reference, which is given back here.
  pclXml->dwRelease();
  m_pclTM->xHAlias(L"Doc, Client", L"DocA, ClientA", nullptr);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"DocA"), L"Doc");
  const CDataAccessParameters* pcl = m_pclTM->xpclGetDataAccessParameters(L"DocA", nullptr, false, false);
  EXPECT_TRUE(pcl == nullptr || pcl->pszGetPhysicalName() == nullptr);
  // An alias of an ordinary table does get a physical name, the alias's own, and this is what
  // gives it a separate file.
  EXPECT_STREQ(m_pclTM->xpclGetDataAccessParameters(L"ClientA", nullptr, false, false)->pszGetPhysicalName(),
               L"ClientA");
  // The XML driver made both aliases and is told when they are cancelled.
  test_driver::STEtatDriverTest* pstDriver = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstDriver, nullptr);
  EXPECT_EQ(pstDriver->nAliasCrees, 2);
  m_pclTM->xHAnnuleAlias(L"DocA");
  EXPECT_EQ(pstDriver->nAliasCrees, 1);
  // While the driver refuses, the alias is not recorded: the error comes out and DocB remains its
  // own original.
  pstDriver->nCodeRefusDriver = 9;
  EXPECT_NE(test::nErreurDe([&] { m_pclTM->xHAlias(L"Doc", L"DocB", nullptr); }), 0u);
  EXPECT_EQ(m_pclTM->pszGetOriginalName(L"DocB"), std::wstring(L"DocB"));
  // Cancelling every alias ignores the driver's refusal.
  m_pclTM->xHAlias(L"*", nullptr, nullptr);
  EXPECT_EQ(m_pclTM->pszGetOriginalName(L"ClientA"), std::wstring(L"ClientA"));
  // The driver's state is reached through a static function and does not belong to the fixture, so
  // it is put back to zero by hand.
  pstDriver->nCodeRefusDriver = 0;
  pstDriver->nAliasCrees = 0;
}

TEST_F(CheminsTables, AliasErrors) {
  // Without an open analysis the sources cannot be looked up, and this has its own error, distinct
  // from the one for an unknown table.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client", L"X", nullptr); }), 70116u);
  OuvreAnalyse();
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Inconnue", L"X", nullptr); }), 70117u);
  // An alias may not take the name of an existing table. The second and third arguments raise
  // different codes for this, and the comparison ignores case, as commande shows.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client", L"Commande", nullptr); }), 72101u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client", L"X", L"commande"); }), 72125u);
  // Aliases made before an error stay.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client, Inconnue", L"Y, Z", nullptr); }), 70117u);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"Y"), L"Client");
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAnnuleAlias(L""); }), 72117u);
}

TEST_F(CheminsTables, CancellingAnAliasKeepsOnlyTheParametersTheProgramChanged) {
  OuvreAnalyse();
  // The same source may appear several times in the list. Making an alias creates parameters for
  // it, which its cancellation must then keep or remove.
  m_pclTM->xHAlias(L"Client, Client", L"Un, Deux", nullptr);
  ASSERT_NE(m_pclTM->xpclGetDataAccessParameters(L"Un", nullptr, false, false), nullptr);
  // The password marks the parameters of Deux as changed by the program, so they survive the
  // cancellation; those of Un, untouched since the alias was made, are removed.
  m_pclTM->xHPasse(L"Deux", L"pd");
  m_pclTM->xHAnnuleAlias(L"Un, Deux");
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Un", nullptr, false, false), nullptr);
  ASSERT_NE(m_pclTM->xpclGetDataAccessParameters(L"Deux", nullptr, false, false), nullptr);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"Un"), L"Un");
  // A table that is no alias stops the list there.
  m_pclTM->xHAlias(L"Client", L"Trois", nullptr);
  // Client is a table and not an alias, so the error comes before Trois is reached, and Trois is
  // still an alias.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAnnuleAlias(L"Client, Trois"); }), 70115u);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"Trois"), L"Client");
}

TEST_F(CheminsTables, AliasesOfSourcesOrEveryAliasAreCancelled) {
  OuvreAnalyse();
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"Client, Commande, Client", L"A, B, C", nullptr); }), 0u);
  // With no alias names, the call cancels every alias of the source: A and C go, while B, which
  // belongs to Commande, stays. With a star as source, all aliases go.
  m_pclTM->xHAlias(L"Client", nullptr, nullptr);
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"A"), L"A");
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"C"), L"C");
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"B"), L"Commande");
  m_pclTM->xHAlias(L"Client", L"D", L"E");
  m_pclTM->xHAlias(L"*", L"", nullptr);
  EXPECT_EQ(m_pclTM->clGetAlias().dwGetNumElement(), 0u);
}

TEST_F(CheminsTables, AnAliasTakesThePasswordOfItsOriginalUnlessGivenItsOwn) {
  OuvreAnalyse();
  m_pclTM->xHPasse(L"Client", L"pc");
  m_pclTM->xHAlias(L"Client, Client", L"Un, Deux", nullptr);
  m_pclTM->xHPasse(L"Deux", L"pd");
  // Un has no password and takes pc from Client. Deux was given its own and keeps pd, although the
  // same call is made for both.
  for (const wchar_t* psz : {L"Un", L"Deux"})
    m_pclTM->xSetOriginalPasswordInAlias(m_pclTM->xpclGetDataAccessParameters(psz, nullptr, false, false));
  EXPECT_STREQ(m_pclTM->xpclGetDataAccessParameters(L"Un", nullptr, false, false)->pszGetPassword(), L"pc");
  EXPECT_STREQ(m_pclTM->xpclGetDataAccessParameters(L"Deux", nullptr, false, false)->pszGetPassword(), L"pd");
}

}  // namespace vj

namespace vj {

// Opened, an alias reads and writes a data file of its own, beside the
// original's, under the original's password unless it has one.
TEST_F(CheminsTables, AnAliasOpensOnItsOwnFileWithItsOriginalsPassword) {
  // In this mode opening a table whose files are missing creates them, which lets the test see
  // which file the alias uses.
  m_pclContexte->FixeAutoCreateMode(true);
  OuvreAnalyse();
  // Replaces the analysis's /base/data, so that the files are made in the temporary folder.
  m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
  m_pclTM->xHPasse(L"Client", L"pc");
  m_pclTM->xHAlias(L"Client", L"Acheteur", nullptr);
  CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Acheteur", 1, nullptr, 1, 0, 0);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  struct stat st {};
  EXPECT_EQ(::stat(m_clDossier.A("acheteur.fic").c_str(), &st), 0);
  EXPECT_NE(::stat(m_clDossier.A("client.fic").c_str(), &st), 0);
  EXPECT_STREQ(pcl->pclGetTableDesc()->pszGetLogicalName(), L"Client");
  EXPECT_STREQ(m_pclTM->xpclGetDataAccessParameters(L"Acheteur", nullptr, false, false)->pszGetPassword(), L"pc");
  // Cancelling the alias also lets go of the access opened on it, so pcl is not used past this
  // point.
  m_pclTM->xHAnnuleAlias(L"Acheteur");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Acheteur"), nullptr);
}

}  // namespace vj

namespace vj {

TEST_F(CheminsTables, TheListOfAliasesHasOneEntryPerNameAfterTheEntriesBefore) {
  OuvreAnalyse();
  CAnalysis::_stTABLEDESCRIPTION* pListe = nullptr;
  // Starts at 7 so that the 0 expected below proves the count was written, not merely left alone.
  u32 n = 7;
  m_pclTM->xMakeAliasDescriptionArray(&pListe, 0, &n, true);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(pListe, nullptr);
  m_pclTM->xHAlias(L"Client, Commande", L"Un, Deux", L"Second");
  // One entry already fills the list, so the aliases need a larger one and the pointer is passed
  // by address. The entry and its text come from new[], as the whole list is handed to s_FreeListe
  // at the end.
  pListe = new CAnalysis::_stTABLEDESCRIPTION[1]();
  pListe[0].pszDescription = new wchar_t[2]{L'T', 0};
  m_pclTM->xMakeAliasDescriptionArray(&pListe, 1, &n, false);
  // The count covers only the added entries: Un, Deux and Second make 3. The list holds one more,
  // hence the loop from 1 to n inclusive and the release of n + 1 entries.
  ASSERT_EQ(n, 3u);
  std::set<std::wstring> tab;
  for (u32 i = 1; i <= n; ++i) {
    tab.insert(pListe[i].pszDescription);
    EXPECT_EQ(pListe[i].pclServer, nullptr);
  }
  EXPECT_STREQ(pListe[0].pszDescription, L"T");
  EXPECT_EQ(tab, (std::set<std::wstring>{L"Un", L"Deux", L"Second"}));
  CAnalysis::s_FreeListe(pListe, n + 1);
}

}  // namespace vj

namespace vj {

// A journal directory too long for a path stops the creation before any
// file is made, rather than record a cut directory.
TEST_F(CheminsTables, ATooLongJournalDirectoryCreatesNoFile) {
  m_pclContexte->FixeAutoCreateMode(true);
  OuvreAnalyse();
  m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
  // 301 characters, already too long for a path before any file name is added.
  const std::wstring sLong = L"/" + std::wstring(300, L'j');
  m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true)->xSetPathJNL(sLong.c_str(), nullptr, nullptr);
  CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  EXPECT_EQ(test::nErreurDe([&] { pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr); }), 72113u);
  struct stat st {};
  // Neither the data file nor its index may exist: the directory is checked before the first file
  // is created, so nothing is left to clean up.
  EXPECT_NE(::stat(m_clDossier.A("client.fic").c_str(), &st), 0);
  EXPECT_NE(::stat(m_clDossier.A("client.ndx").c_str(), &st), 0);
}

}  // namespace vj

namespace vj {

// An opened table takes its password itself and becomes the current file;
// an empty name then means it.
TEST_F(CheminsTables, AnOpenedTableTakesItsPasswordAndBecomesTheCurrentFile) {
  m_pclContexte->FixeAutoCreateMode(true);
  OuvreAnalyse();
  m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
  CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  // Obtaining the access does not make the table current; giving it a password by name does.
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), nullptr);
  m_pclTM->xHPasse(L"client", L"p1");
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pcl);
  EXPECT_STREQ(pcl->pclGetParameters()->pszGetPassword(), L"p1");
  // The empty name raised an error in the tests without a current file; here it reaches the table
  // used last.
  m_pclTM->xHPasse(L"", L"p2");
  EXPECT_STREQ(pcl->pclGetParameters()->pszGetPassword(), L"p2");
  // The star reaches tables already opened as well as the defaults, from which Commande takes its
  // password below.
  m_pclTM->xHPasse(L"*", L"p3");
  EXPECT_STREQ(pcl->pclGetParameters()->pszGetPassword(), L"p3");
  // Tables opened later take the password for every table.
  EXPECT_STREQ(m_pclTM->xpclGetUserDataAccess(L"Commande", 1, nullptr, 1, 0, 0)->pclGetParameters()->pszGetPassword(),
               L"p3");
}

}  // namespace vj

namespace vj {

namespace {

// A machine that answers only the question about text compatibility, with a value other than the
// one the test starts from.
class CTmchVMCompat : public CVMSansEffet {
 public:
  void vGetCompatAnsiUnicode(CCompatAnsiUnicode& cl) override { cl = CCompatAnsiUnicode::Compat16; }
};

}  // namespace

TEST_F(CheminsTables, TheCompatibilityOfTextsIsTheMachines) {
  // Without a machine the call leaves the argument as it was, so the caller's starting value
  // serves as the default.
  CCompatAnsiUnicode cl = CCompatAnsiUnicode::Version16;
  m_pclTM->__GetCompatAnsiUnicode(&cl);
  EXPECT_TRUE(cl == CCompatAnsiUnicode::Version16);
  CTmchVMCompat clVM;
  m_pclContexte->SetVM(&clVM);
  m_pclTM->__GetCompatAnsiUnicode(&cl);
  EXPECT_TRUE(cl == CCompatAnsiUnicode::Compat16);
  // The machine is local and ends before the context does, so it is detached first.
  m_pclContexte->SetVM(nullptr);
}

}  // namespace vj

namespace vj {
namespace {

// The u32 at offset i of a request's body.
u32 TMCH_n32(const std::vector<u8>& tab, std::size_t i) {
  // Least significant byte first: 9, 0, 0, 0 gives 9. Each byte is widened to u32 before its
  // shift, so a high last byte does not shift into the sign of an int. The caller makes sure that
  // four bytes follow i.
  return static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
         static_cast<u32>(tab[i + 3]) << 24;
}

// Aliases of tables of two servers: each server keeps its copy, which the
// context cancels alias by alias, or all at once (each server told once).
TEST_F(CheminsTables, TheServersCopiesOfTheAliasesAreCancelled) {
  test::CConnecteurServeurScripte clConnecteur;
  m_pclTM->SetConnecteurServeur(&clConnecteur);
  // An id that can be recognised in the body of the requests checked below.
  m_pclTM->SetIdContexte(9);
  OuvreAnalyse();
  for (const wchar_t* psz : {L"SrvA", L"SrvB"})
    m_pclTM->xDescribeConnection(psz, L"Moi", L"MotSecret", psz, L"Base", L"VornixQB7", -1, nullptr, 0);
  m_pclTM->xHAlias(L"Client, Client, Commande", L"C1, C2, K1", nullptr);
  for (const wchar_t* psz : {L"C1", L"C2"}) m_pclTM->xHChangeConnexion(psz, L"SrvA");
  m_pclTM->xHChangeConnexion(L"K1", L"SrvB");
  test::CCanalServeurScripte* pclA = clConnecteur.pclCanal(L"SrvA");
  test::CCanalServeurScripte* pclB = clConnecteur.pclCanal(L"SrvB");
  // A channel may not exist before its connection is opened, so null is accepted. Clearing drops
  // the requests of the setup, so that later counts cover only the cancellations.
  const auto Vide = [](test::CCanalServeurScripte* pcl) {
    if (pcl != nullptr) pcl->m_tabRequetes.clear();
  };
  Vide(pclA);
  Vide(pclB);
  // One alias: its server is told, with the context's id and the name.
  m_pclTM->xOpenConnection(L"SrvA", 0);
  pclA = clConnecteur.pclCanal(L"SrvA");
  ASSERT_NE(pclA, nullptr);
  Vide(pclA);
  // The reply is queued before the call, because the cancellation waits for the server's answer.
  pclA->AjouteReponse(test::STReponseScriptee{});
  m_pclTM->xHAnnuleAlias(L"C1");
  ASSERT_EQ(pclA->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclA->m_tabRequetes[0].nCode, CQBClient::kREQUETE_ANNULE_ALIAS);
  const std::vector<u8>& tab = pclA->m_tabRequetes[0].tabParties[0];
  // Four bytes of context id and one flag byte must be there before they are read.
  ASSERT_GE(tab.size(), 5u);
  EXPECT_EQ(TMCH_n32(tab, 0), 9u);
  EXPECT_EQ(tab[4], 1);  // a name follows
  EXPECT_EQ(m_pclTM->pszGetOriginalName(L"C1"), std::wstring(L"C1"));
  // The server's refusal is raised, naming its source; the alias stays.
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70107u);
  pclA->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  try {
    // The server is asked before the local alias is removed, so its refusal leaves C2 in place.
    // ADD_FAILURE catches the case where nothing is raised.
    m_pclTM->xHAnnuleAlias(L"C2");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
    const void* p = nullptr;
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"SrvA");
  }
  EXPECT_STREQ(m_pclTM->pszGetOriginalName(L"C2"), L"Client");
  // Every alias: each server once, before the aliases go.
  Vide(pclA);
  m_pclTM->xOpenConnection(L"SrvB", 0);
  pclB = clConnecteur.pclCanal(L"SrvB");
  ASSERT_NE(pclB, nullptr);
  Vide(pclB);
  pclA->AjouteReponse(test::STReponseScriptee{});
  pclB->AjouteReponse(test::STReponseScriptee{});
  m_pclTM->xHAlias(L"*", nullptr, nullptr);
  for (test::CCanalServeurScripte* pcl : {pclA, pclB}) {
    ASSERT_EQ(pcl->m_tabRequetes.size(), 1u);
    EXPECT_EQ(pcl->m_tabRequetes[0].nCode, CQBClient::kREQUETE_ANNULE_TOUS_ALIAS);
    // The body is the context id alone, 9 on four bytes; unlike the request for one alias, it
    // carries no flag and no name.
    EXPECT_EQ(pcl->m_tabRequetes[0].tabParties[0], (std::vector<u8>{9, 0, 0, 0}));
  }
  EXPECT_EQ(m_pclTM->pszGetOriginalName(L"K1"), std::wstring(L"K1"));
  // No alias reaches a server any more: nothing is sent.
  m_pclTM->CancelAllAliasCS();
  EXPECT_EQ(pclA->m_tabRequetes.size(), 1u);
  // A server that refuses is raised with its name; the aliases still go.
  m_pclTM->xHAlias(L"Client", L"C3", nullptr);
  m_pclTM->xHChangeConnexion(L"C3", L"SrvA");
  pclA->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHAlias(L"*", nullptr, nullptr); }), 70107u);
  EXPECT_EQ(m_pclTM->pszGetOriginalName(L"C3"), std::wstring(L"C3"));
  // Connections are closed while the scripted connector still exists, and only then is it
  // detached.
  m_pclTM->__CloseAllConnections();
  m_pclTM->SetConnecteurServeur(nullptr);
}

}  // namespace
}  // namespace vj
