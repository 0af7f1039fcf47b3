// The lists of a context's tables and connections: what each option adds
// and in what order, the fields of detailed lines, sorting, joining, the
// lists of groups and of other analysis files, and the lists a database
// server sends through the scripted channel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/module/CXErrorModule7.h"
#include "include/INADriver.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Runs the table manager's list calls against a small text analysis, a scripted server channel and
// a test driver, and compares the whole text each call gives. The fixture makes one context with
// its table manager; a test adds sources with OuvreAnalyse, Decrit, OuvreRequete or
// ConnecteServeur, then reads a list, often through sListe or sListeServeur, which take the text
// over and free it. The expected texts follow the order of the lines below, so a change to this
// analysis changes several tests. The global engine manager points at the fixture's own one while
// a test runs, so two of these tests cannot run at once in one process.
constexpr const char* kTML_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Compta utilisateur=U base=B fournisseur=P motdepasse=Cache7\n"
    "table Client id=1 abr=CL libelle=Clients physique=client typebase=100\n"
    "table commande id=2 physique=cde typebase=100\n"
    "table Article id=3 libelle=Articles physique=art typebase=100\n"
    "groupe Ventes id=1 tables=1,2 autres=3\n"
    "groupe Stock id=2 autres=3\n";

// A query opened by name (what the lists see of one).
class CRequeteListe : public CDataAccess {
 public:
  CRequeteListe(const wchar_t* pszNom, CContext* pclContexte) : CDataAccess(pszNom, nullptr, pclContexte) {}
  // The answer that makes the lists count this access as a query: its name then appears under
  // kLISTE_REQUETES and not under option 0.
  bool vbQuery() const override { return true; }
};

// Goes through the client/server serialiser itself, so a scripted reply has the real layout for a
// null text as well as for a present one. The bytes are copied out because the buffer ends with
// the function.
std::vector<u8> TMLT_TexteNullable(const wchar_t* psz) {
  CVJBuffer cl;
  CSerialiseClientServeur::SetNullableString(nullptr, &cl, psz);
  return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
}

// A list reply carries its text in the first part; the other parts stay as the structure makes
// them.
test::STReponseScriptee TMLT_stListe(const wchar_t* psz) {
  test::STReponseScriptee st;
  st.tabParties[0] = TMLT_TexteNullable(psz);
  return st;
}

// Reads four bytes from position i, lowest first: 00 04 00 00 gives 0x400. It checks no bound, so
// the tests assert the size of the part before calling it.
u32 TMLT_n32(const std::vector<u8>& tab, std::size_t i) {
  return static_cast<u32>(tab[i]) | static_cast<u32>(tab[i + 1]) << 8 | static_cast<u32>(tab[i + 2]) << 16 |
         static_cast<u32>(tab[i + 3]) << 24;
}

class ListesTableManager : public testing::Test {
 protected:
  // The members, the context among them, are already built when this body runs, so the global
  // manager is set after the context's construction and before its first use by a test.
  ListesTableManager() {
    gpclQBManager = m_pclManager.get();
    m_pclTM->SetIdContexte(4);
    m_pclTM->SetConnecteurServeur(&m_clConnecteur);
  }
  // Closes the analysis, the descriptions and the connections while the members still exist. The
  // connector is declared after the context and so ends before it; connections left open would
  // outlive the connector they were opened through.
  ~ListesTableManager() override {
    m_pclTM->CloseCurrentAnalysis();
    m_pclTM->clGetTableDescCache().FreeTableDesc();
    m_pclTM->__CloseAllConnections();
    gpclQBManager = nullptr;
  }
  // Writes the text as an analysis file in the temporary folder and opens it by its full path. A
  // failed ASSERT here leaves this method only, so a test would go on without an analysis and fail
  // on its lists.
  void OuvreAnalyse(const std::string& sTexte = kTML_ANALYSE, const wchar_t* pszNom = L"a.vjd") {
    ASSERT_TRUE(m_clDossier.bCree());
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(sTexte, m_clDossier.W(pszNom), &err)) << err.nLigne << ": " << err.sMessage;
    m_pclTM->xOpenAnalysis(m_clDossier.W(pszNom).c_str(), nullptr, nullptr, nullptr);
  }
  // A description of the program, kept by the context.
  void Decrit(const wchar_t* pszNom, const wchar_t* pszAbr = nullptr) {
    auto* pcl = new CTableDesc();
    // A reference held for the time the description is filled and handed over. It is given back at
    // the end, which leaves the context's hold to keep the description for the lists.
    pcl->AddRef();
    ASSERT_TRUE(pcl->bSetLogicalName(pszNom, nullptr));
    if (pszAbr != nullptr) pcl->xSetAbbreviation(pszAbr);
    m_pclTM->xKeepTableDesc(pcl);
    pcl->dwRelease();
  }
  // The access is handed over to the table manager, so nothing here deletes it.
  void OuvreRequete(const wchar_t* pszNom) { m_pclTM->__xAddOpenedDataAccess(new CRequeteListe(pszNom, &m_clContexte)); }
  // Turns a null result into the text <null>, so that a test can tell "no list" from a list that
  // is an empty text. The text belongs to the caller and was allocated as an array, hence
  // delete[].
  std::wstring sListe(unsigned int nOptions) {
    wchar_t* psz = nullptr;
    m_pclTM->xHListeFichier(nOptions, &psz);
    if (psz == nullptr) return L"<null>";
    std::wstring s = psz;
    delete[] psz;
    return s;
  }
  // The context's connection to a server answered by a scripted channel.
  void ConnecteServeur() {
    m_pclConnexion = m_pclTM->xOpenConnection(L"Srv", L"U", L"MotSecret", L"10.0.0.5:4900", L"Base", L"VornixQB7",
                                              -1, nullptr, 0);
    m_pclDescServeur = m_pclConnexion->pclGetDescription();
    // The connector gives its channels by address, so this text must be the very one used in the
    // opening above; otherwise no channel is found and the assertion below stops the method.
    m_pclCanal = m_clConnecteur.pclCanal(L"10.0.0.5:4900");
    ASSERT_NE(m_pclCanal, nullptr);
  }
  // Needs ConnecteServeur first, since the server's description is null until then. An error of
  // the call passes through to the test, which catches it with nErreurDe.
  std::wstring sListeServeur(unsigned int nOptions) {
    wchar_t* psz = nullptr;
    m_pclTM->xHListeFichierCS(&psz, m_pclDescServeur, nOptions);
    std::wstring s = psz != nullptr ? psz : L"<null>";
    delete[] psz;
    return s;
  }

  // Declared first so that it is destroyed last, after the context and the connector.
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  test::CDossierTemporaire m_clDossier;
  test::SErreurAnalyse m_stErr;
  CContext m_clContexte{4};
  // Borrowed from the context, and therefore declared after it: the initialiser already reads
  // m_clContexte.
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  test::CConnecteurServeurScripte m_clConnecteur;
  // This pointer and the two after it stay null until ConnecteServeur fills them, and the fixture
  // frees none of them.
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  CNAQBConnectionDescription* m_pclDescServeur = nullptr;
  CNAQBConnection* m_pclConnexion = nullptr;
};

TEST_F(ListesTableManager, WithoutAnalysisAndOptionAListIsNoText) {
  EXPECT_EQ(sListe(0), L"<null>");
  // Detail and sorting shape lines that exist; they add no source, so the result is still null and
  // not an empty text.
  EXPECT_EQ(sListe(CTableManager::kLISTE_DETAIL | CTableManager::kLISTE_TRI), L"<null>");
  Decrit(L"Import");
  EXPECT_EQ(sListe(0), L"<null>");  // the program's tables need 0x20
  EXPECT_EQ(sListe(CTableManager::kLISTE_PROGRAMME), L"Import");
}

// Analysis tables come in the order of the analysis text, then the program's descriptions, then
// the queries. kLISTE_REQUETES alone leaves the tables out, while together with kLISTE_PROGRAMME
// it lists all three sources.
TEST_F(ListesTableManager, EachOptionAddsItsObjectsInItsPlace) {
  OuvreAnalyse();
  Decrit(L"Import", L"IMP");
  OuvreRequete(L"REQ_Ventes");
  EXPECT_EQ(sListe(0), L"Client\r\ncommande\r\nArticle");
  EXPECT_EQ(sListe(CTableManager::kLISTE_PROGRAMME), L"Client\r\ncommande\r\nArticle\r\nImport");
  // The queries alone, then every source in its order.
  EXPECT_EQ(sListe(CTableManager::kLISTE_REQUETES), L"REQ_Ventes");
  EXPECT_EQ(sListe(CTableManager::kLISTE_REQUETES | CTableManager::kLISTE_PROGRAMME),
            L"Client\r\ncommande\r\nArticle\r\nImport\r\nREQ_Ventes");
  // Sorted on the whole line, case ignored.
  EXPECT_EQ(sListe(CTableManager::kLISTE_TRI | CTableManager::kLISTE_PROGRAMME),
            L"Article\r\nClient\r\ncommande\r\nImport");
}

// A line is name, abbreviation, caption and physical name with a TAB between them, so it has three
// TABs whatever is empty: commande has neither abbreviation nor caption and gives "commande, TAB,
// TAB, TAB, cde". Export sorts before Import although it was described after it.
TEST_F(ListesTableManager, DetailedLinesKeepFourFields) {
  OuvreAnalyse();
  Decrit(L"Import");
  Decrit(L"Export", L"EX");
  const std::wstring s = sListe(CTableManager::kLISTE_DETAIL | CTableManager::kLISTE_PROGRAMME | CTableManager::kLISTE_TRI);
  // Empty abbreviation and caption stay fields; a table of the program
  // repeats its name.
  EXPECT_EQ(s,
            L"Article\t\tArticles\tart\r\n"
            L"Client\tCL\tClients\tclient\r\n"
            L"commande\t\t\tcde\r\n"
            L"Export\tEX\tExport\t\r\n"
            L"Import\t\tImport\t");
}

TEST_F(ListesTableManager, ConnectionLinesCarryNoPassword) {
  OuvreAnalyse();
  wchar_t* psz = nullptr;
  // In detail the separator follows the last field too: Compta, U, B and P give four semicolons,
  // unlike the lines of tables, which end with their last field.
  m_pclTM->xHListeConnexion(&psz, CTableManager::kLISTE_DETAIL, L"\r\n", L";");
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Compta;U;B;P;");
  delete[] psz;
  // Null separators are accepted here: there is one connection and one field, so nothing has to be
  // joined.
  m_pclTM->xHListeConnexion(&psz, 0, nullptr, nullptr);
  EXPECT_STREQ(psz, L"Compta");
  delete[] psz;
  // A connection of the context: no user gives two separators side by side.
  CNAQBConnectionDescription cl(L"Locale", CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  // Set so that its absence from the line below shows it was left out, not that there was none to
  // show.
  cl.xSetConnectionPassword(L"Secret9");
  cl.xSetConnectionDataBase(L"srv:4900");
  cl.xSetConnectionProvider(L"VornixQB7");
  psz = CTableManager::__xpszMakeConnectionStringDescription(&cl, CTableManager::kLISTE_DETAIL, L"\t");
  EXPECT_STREQ(psz, L"Locale\t\tsrv:4900\tVornixQB7\t");
  EXPECT_EQ(std::wcsstr(psz, L"Secret9"), nullptr);
  delete[] psz;
}

TEST_F(ListesTableManager, ListsJoinWithoutTrailingSeparatorAndFreeWhole) {
  // The parentheses zero the entries, so fields the test does not fill are null when the array is
  // freed.
  auto* pListe = new CTableManager::_stTABLEDESCRIPTION[3]();
  const wchar_t* apsz[] = {L"b", L"A", L"c"};
  for (int i = 0; i < 3; ++i) {
    // Room for one letter and its terminator, allocated as an array because FreeDescriptionArray
    // releases these texts at the end.
    pListe[i].pszDescription = new wchar_t[2];
    std::wcscpy(pListe[i].pszDescription, apsz[i]);
  }
  wchar_t* psz = CTableManager::__xpszMakeResultStringFromDescriptionList(&pListe, 3, L"\r\n");
  EXPECT_STREQ(psz, L"b\r\nA\r\nc");
  // Three letters and two separators of two characters: 3 + 2 * 2 = 7, so no separator follows the
  // last entry.
  EXPECT_EQ(std::wcslen(psz), 7u);
  delete[] psz;
  // Sorting ignores case: A comes before b although it was given second. The list stays the
  // caller's after the call and is used again below.
  CTableManager::__xToStringObjectDescriptionList(pListe, 3, CTableManager::kLISTE_TRI, &psz, L";");
  EXPECT_STREQ(psz, L"A;b;c");
  delete[] psz;
  // The text has just been freed, so this also shows that a count of zero overwrites the pointer
  // with null and does not leave the old address in it.
  CTableManager::__xToStringObjectDescriptionList(pListe, 0, 0, &psz, L";");
  EXPECT_EQ(psz, nullptr);
  CTableManager::FreeDescriptionArray(&pListe, 3);
  EXPECT_EQ(pListe, nullptr);
}

TEST_F(ListesTableManager, GroupsListTheirTablesSorted) {
  OuvreAnalyse();
  // Built on the analysis that is open, so OuvreAnalyse has to come first. A successful
  // bIsFileGroupName fills it, and the list call then reads the group from it.
  CVJDInfoGroupe clGroupe(m_pclTM->pclGetAnalysis());
  EXPECT_FALSE(m_pclTM->bIsFileGroupName(L"", &clGroupe));
  EXPECT_FALSE(m_pclTM->bIsFileGroupName(L"Compta", &clGroupe));
  // Group names are matched without regard to case, while an empty name and the name of a
  // connection are refused.
  ASSERT_TRUE(m_pclTM->bIsFileGroupName(L"ventes", &clGroupe));
  wchar_t* psz = nullptr;
  m_pclTM->xHListeFichier(&clGroupe, 0, &psz);
  EXPECT_STREQ(psz, L"Client\r\ncommande");
  delete[] psz;
  // The group's autres=3 adds table 3, Article. It comes first because a group's list is sorted
  // even without kLISTE_TRI.
  m_pclTM->xHListeFichier(&clGroupe, CTableManager::kLISTE_AUTRES_TABLES, &psz);
  EXPECT_STREQ(psz, L"Article\r\nClient\r\ncommande");
  delete[] psz;
  // The same object is filled again. Stock has other tables only, so without the option its list
  // is null, and nothing of Ventes may remain in it.
  ASSERT_TRUE(m_pclTM->bIsFileGroupName(L"Stock", &clGroupe));
  m_pclTM->xHListeFichier(&clGroupe, 0, &psz);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(ListesTableManager, AnotherAnalysisFileListsItsOwnTablesOnly) {
  OuvreAnalyse();
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse B\ntable Autre id=1 physique=autre typebase=100\n",
                                         m_clDossier.W(L"b.vjd"), &m_stErr));
  // The description and the query are there to be left out: the options below ask for both, yet
  // the list of another file holds its own table alone.
  Decrit(L"Import");
  OuvreRequete(L"REQ");
  wchar_t* psz = nullptr;
  m_pclTM->xHListeFichier(m_clDossier.W(L"b.vjd").c_str(), nullptr,
                          CTableManager::kLISTE_PROGRAMME | CTableManager::kLISTE_REQUETES, &psz);
  EXPECT_STREQ(psz, L"Autre");
  delete[] psz;
  // Neither a connection nor a readable analysis file.
  for (const wchar_t* pszMotDePasse : {static_cast<const wchar_t*>(nullptr), L"pwd"}) {
    try {
      // The password changes the error: 70105 without one, 70125 with one. The pointer is expected
      // to be null after each refusal, so a caller may delete it in either case.
      m_pclTM->xHListeFichier(L"Inconnue", pszMotDePasse, 0, &psz);
      ADD_FAILURE();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), pszMotDePasse == nullptr ? 70105u : 70125u);
      EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"Inconnue"), std::wstring::npos);
    }
    EXPECT_EQ(psz, nullptr);
  }
  // A connection of the local engine is taken as a file name.
  auto* pclLocale = new CNAQBConnectionDescription(L"Locale", CNAQBConnectionDescription::kPROVIDER_LOCAL);
  // The test's own reference covers the handing over and is given back once the context keeps the
  // connection.
  pclLocale->dwAddRef();
  m_pclTM->xKeepConnection(pclLocale, 0, 1);
  pclLocale->dwRelease();
  // The name is found as a connection, but its provider is the local engine, so it is tried as a
  // file. No such file exists, which gives the same 70105 as an unknown name.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xHListeFichier(L"Locale", nullptr, 0, &psz); }), 70105u);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(ListesTableManager, AnOldServersTabsBecomeLineBreaks) {
  ConnecteServeur();
  m_pclCanal->AjouteReponse(TMLT_stListe(L"CLIENT\tCOMMANDE"));
  // The 0x80 and 0x40 bits do not travel: the request holds 0x400 alone, as the checks below read
  // from its four bytes.
  EXPECT_EQ(sListeServeur(0x80 | 0x400 | 0x40), L"CLIENT\r\nCOMMANDE");
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_LISTE_TABLES);
  ASSERT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0].size(), 4u);
  EXPECT_EQ(TMLT_n32(m_pclCanal->m_tabRequetes[0].tabParties[0], 0), 0x400u);  // only the server's bits
  // A newer server keeps its text; an absent one gives an empty text.
  m_pclCanal->Annonce(51);
  m_pclCanal->AjouteReponse(TMLT_stListe(L"A\tB"));
  // From the announced 51 on, the TAB is no longer taken for a line break and the text comes back
  // as received.
  EXPECT_EQ(sListeServeur(0), L"A\tB");
  m_pclCanal->AjouteReponse(TMLT_stListe(nullptr));
  // An absent text in the reply becomes an empty list text; sListeServeur would have answered
  // <null> for a null pointer.
  EXPECT_EQ(sListeServeur(0), L"");
  m_pclCanal->AjouteReponse(TMLT_stListe(L"CLIENT\t0123"));
  EXPECT_EQ(sListeServeur(CTableManager::kLISTE_IDENTIFIANTS), L"CLIENT\t0123");
  const auto& st = m_pclCanal->m_tabRequetes.back();
  EXPECT_EQ(st.nCode, CQBClient::kREQUETE_LISTE_TABLES_GUID);
  // The request with identifiers has eight bytes: the context's number first, then the option
  // word, here 0x80000000.
  ASSERT_EQ(st.tabParties[0].size(), 8u);
  EXPECT_EQ(TMLT_n32(st.tabParties[0], 0), m_pclTM->nGetIdContexte());
  EXPECT_EQ(TMLT_n32(st.tabParties[0], 4), 0x80000000u);
}

// An old server's long list is turned in one pass: every TAB replaced in
// place moved the rest of the text each time, a time that grew with the
// square of the list (200,000 names took six seconds; the whole call
// takes a third of one now).
TEST_F(ListesTableManager, AnOldServersLongListIsTurnedInOnePass) {
  ConnecteServeur();
  // Numbers from 100000 to 299999 keep each name at seven characters: 1,599,999 characters come in
  // with their TABs and 1,799,998 must come out, as each line break takes two.
  constexpr int kNOMS = 200000;
  std::wstring sRecu, sAttendu;
  for (int i = 0; i < kNOMS; ++i) {
    const std::wstring sNom = L"T" + std::to_wstring(100000 + i);
    if (i != 0) {
      sRecu += L'\t';
      sAttendu += L"\r\n";
    }
    sRecu += sNom;
    sAttendu += sNom;
  }
  m_pclCanal->AjouteReponse(TMLT_stListe(sRecu.c_str()));
  const auto tDebut = std::chrono::steady_clock::now();
  const std::wstring s = sListeServeur(0);
  const auto nMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tDebut).count();
  // Compared inside EXPECT_TRUE so that a failure prints the two lengths and not the texts
  // themselves.
  EXPECT_TRUE(s == sAttendu) << s.size() << " characters, " << sAttendu.size() << " expected";
  // A wide margin above the normal time, yet half of what the slow way took. It covers the whole
  // call, reading of the reply included.
  EXPECT_LT(nMs, 3000) << "milliseconds";
}

TEST_F(ListesTableManager, ServerListsRefuseWhatTheServerLacks) {
  ConnecteServeur();
  // This channel has announced nothing, so options the server does not know are refused on the
  // client's side with 73234.
  EXPECT_EQ(test::nErreurDe([&] { sListeServeur(CTableManager::kLISTE_IDENTIFIANTS); }), 73234u);
  EXPECT_EQ(test::nErreurDe([&] { sListeServeur(0x1000); }), 73234u);
  EXPECT_EQ(test::nErreurDe([&] { sListeServeur(0x20000); }), 73234u);
  // The refusals come before anything is sent; a request recorded here would mean the options were
  // checked too late.
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // The server's error passes on; a damaged reply is an error, no text.
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70107u);
  m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  // Starts on an address that is not null, so the check after the catch proves that the call
  // itself cleared it. It must not be freed before that.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  try {
    m_pclTM->xHListeFichierCS(&psz, m_pclDescServeur, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
    const void* p = nullptr;
    // The error carries the address of the server it came from, so a caller can name the server.
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"10.0.0.5:4900");
  }
  EXPECT_EQ(psz, nullptr);
  test::STReponseScriptee st;
  st.tabParties[0] = {1, 'A'};  // no terminator
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(test::nErreurDe([&] { sListeServeur(0); }), 72326u);
  // With no scripted reply left the channel has nothing to give, which ends in the same code as
  // the damaged reply.
  EXPECT_EQ(test::nErreurDe([&] { sListeServeur(0); }), 72326u);  // no reply left
}

TEST_F(ListesTableManager, AServerConnectionNameListsTheServersTables) {
  ConnecteServeur();
  m_pclCanal->AjouteReponse(TMLT_stListe(L"T1\tT2"));
  wchar_t* psz = nullptr;
  // The name is matched to the connection without regard to case. The list then comes from the
  // server, with the TABs of an older one turned into line breaks.
  m_pclTM->xHListeFichier(L"SRV", nullptr, 0, &psz);
  EXPECT_STREQ(psz, L"T1\r\nT2");
  delete[] psz;
}

TEST_F(ListesTableManager, TheContextsConnectionsFollowTheAnalysisOnes) {
  OuvreAnalyse();
  // Described but not opened: it shows in the program's list and must be missing from the list of
  // open connections. Its empty user tests the empty field.
  m_pclTM->xDescribeConnection(L"Decrite", L"", L"MotSecret", L"autre:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  m_pclTM->xOpenConnection(L"Ouverte", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  const auto sConnexions = [&](unsigned int nOptions) {
    wchar_t* psz = nullptr;
    m_pclTM->xHListeConnexion(&psz, nOptions, L"\r\n", L"\t");
    std::wstring s = psz != nullptr ? psz : L"<null>";
    delete[] psz;
    return s;
  };
  EXPECT_EQ(sConnexions(0), L"Compta");
  EXPECT_EQ(sConnexions(CTableManager::kLISTE_PROGRAMME | CTableManager::kLISTE_TRI), L"Compta\r\nDecrite\r\nOuverte");
  // In detail, no user gives two separators side by side; no password.
  const std::wstring s =
      sConnexions(CTableManager::kLISTE_PROGRAMME | CTableManager::kLISTE_TRI | CTableManager::kLISTE_DETAIL);
  EXPECT_EQ(s, L"Compta\tU\tB\tP\t\r\nDecrite\t\tautre:4900\tVornixQB7\t\r\nOuverte\tMoi\tsrv:4900\tVornixQB7\t");
  EXPECT_EQ(s.find(L"MotSecret"), std::wstring::npos);
  // Every open connection instead, for tables too.
  EXPECT_EQ(sConnexions(CTableManager::kLISTE_CONNEXIONS_OUVERTES), L"Ouverte");
  // With this option the call that lists tables gives the names of open connections instead.
  EXPECT_EQ(sListe(CTableManager::kLISTE_CONNEXIONS_OUVERTES), L"Ouverte");
  // Decrite and Ouverte make two; Compta comes from the analysis and is not counted.
  EXPECT_EQ(m_pclTM->nGetNbExternalElement(CTableManager::OBJECTLIST_CONNEXION), 2u);
  EXPECT_EQ(m_pclTM->nGetNbExternalElement(2), 0u);
}

TEST_F(ListesTableManager, ANativeConnectionListsThroughItsDriver) {
  OuvreAnalyse(std::string(kTML_ANALYSE) + "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n");
  const test::CPiloteNatifDuTest clPilote;
  wchar_t* psz = nullptr;
  // The open connection keeps the driver library loaded, its state read.
  ASSERT_NE(m_pclTM->xOpenConnection(L"Oracle", 0)->piGetDriver(), nullptr);
  test_driver::STEtatDriverTest* pstEtat = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstEtat, nullptr);
  // The text the test driver answers with. The lists below must give it unchanged, since the
  // driver already separates the names with line breaks.
  std::wcscpy(pstEtat->szTexte, L"EMP\r\nDEPT");
  m_pclTM->xHListeFichier(L"oracle", nullptr, 0, &psz);
  EXPECT_STREQ(psz, L"EMP\r\nDEPT");
  delete[] psz;
  EXPECT_EQ(pstEtat->byDernieresOptions, INADriver::kLISTE_TABLES);  // option 0 gives bit 0 alone
  // The text is not compared here; the call is made for the option byte, in which 0x400 becomes
  // the views bit and 0x80 the detail bit.
  m_pclTM->xHListeFichier(L"Oracle", nullptr, 0x400 | 0x80, &psz);
  delete[] psz;
  EXPECT_EQ(pstEtat->byDernieresOptions, INADriver::kLISTE_VUES | INADriver::kLISTE_DETAIL);
  // A connection given by its parameters.
  m_pclTM->xHListeFichierNA(&psz, L"O", L"Pw", L"ORA", L"VornixOracle", -1, 0x800);
  EXPECT_STREQ(psz, L"EMP\r\nDEPT");
  delete[] psz;
  EXPECT_EQ(pstEtat->byDernieresOptions, INADriver::kLISTE_SYSTEME);
  // The driver's refusal, with its code.
  pstEtat->nCodeRefusDriver = 17;
  psz = nullptr;
  try {
    m_pclTM->xHListeFichier(L"Oracle", nullptr, 0, &psz);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
    // The user code is a general one; the driver's own number, 17, is found in the debug message.
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"17"), std::wstring::npos);
  }
  EXPECT_EQ(psz, nullptr);
  // The state belongs to the driver library, not to this test's objects, so the refusal is taken
  // back before leaving.
  pstEtat->nCodeRefusDriver = 0;
}

TEST_F(ListesTableManager, TheArrayOfTablesCarriesEachTablesServer) {
  OuvreAnalyse(std::string(kTML_ANALYSE) +
               "connexion 9 nom=Serveur type=16 base=srv:4900 utilisateur=U motdepasse=Secret1\n"
               "table Distante id=4 physique=distante typebase=103 connexion=9\n"
               "rubrique Distante ID id=41 type=24 taille=8 cle=1\n");
  Decrit(L"Import");
  unsigned int n = 0;
  CTableManager::_stTABLEDESCRIPTION* pListe = nullptr;
  m_pclTM->xMakeTableDescriptionArray(CTableManager::kLISTE_PROGRAMME, &n, &pListe, 0);
  // Client, commande, Article and Distante from the analysis and Import from the program make
  // five.
  ASSERT_EQ(n, 5u);
  for (unsigned int i = 0; i < n; ++i) {
    const bool bDistante = std::wcscmp(pListe[i].pszDescription, L"Distante") == 0;
    // Distante alone is tied to a connection, number 9. It is found by name, so the check does not
    // depend on its place in the array.
    EXPECT_EQ(pListe[i].pclServer != nullptr, bDistante) << i;
  }
  CTableManager::FreeDescriptionArray(&pListe, n);
  // Without the servers, none is looked up.
  m_pclTM->xMakeTableDescriptionArray(0, &n, &pListe, 1);
  // Without kLISTE_PROGRAMME the entry of Import is gone, which leaves four. With the last
  // argument at 1, Distante has no server either.
  ASSERT_EQ(n, 4u);
  for (unsigned int i = 0; i < n; ++i) EXPECT_EQ(pListe[i].pclServer, nullptr);
  // The count must be the one this call gave, since the array itself does not carry its length.
  CTableManager::FreeDescriptionArray(&pListe, n);
}

}  // namespace

}  // namespace vj
