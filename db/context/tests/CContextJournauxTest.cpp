// The journal functions and the location list through the context, over
// real files: the journal save table's name and deletion, the move of a
// data file, the journal switch and re-creation options, the file of the
// running trigger, the data files of a folder checked against the analysis
// (and against another analysis), and the location list's entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "include/IAppelMethode.h"
#include "include/IQBContextExtended.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/platform/WinProfile.h"

namespace vj {

namespace {

// Runs the context against real files in a folder prepared for each test, checking both the
// returned status and what is left on disk. The fixture opens analysis J without creating Client's
// data file; tests that need it call CreeClient, which closes it again so that it can be renamed,
// moved or deleted. Calls go mostly through the extended interface, and the texts it allocates go
// back through FreeMemory, often by way of s(). Refusals are read from the context's error, or
// caught as CXError where the method throws. A fake machine lets a trigger's procedure question
// the context while it runs.
constexpr const char* kCTXJNLT_ANALYSE =
    "analyse J guid=GUIDJ generation=1\n"
    "table Client id=1 guid=G1 guidanalyse=GUIDJ abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n";

// Another analysis with a table of the same name.
constexpr const char* kCTXJNLT_AUTRE =
    "analyse K guid=GUIDK generation=1\n"
    "table Client id=1 guid=G9 guidanalyse=GUIDK abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";

// A machine whose one procedure asks the context for the file of the
// running trigger.
class CCtxJnlTMachine final : public CVMSansEffet {
 public:
  // Answers only to the procedure's own name and adds a reference for the caller. The procedure is
  // a member of the machine, so whoever holds it must let go before the machine is destroyed.
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    if (m_clProc.m_sNom != pszNom) return nullptr;
    m_clProc.vAddRef();
    return &m_clProc;
  }
  // The question has to be asked here, while the trigger is running, because outside it the answer
  // is null. A null is stored as the text <null>, since a wstring cannot be built from a null
  // pointer.
  bool bExecuteTraitement(IAppelMethode*, int, CXError*, int) override {
    const wchar_t* psz = m_pclContexte->pszGetTriggerFileName();
    m_tabFichiers.emplace_back(psz != nullptr ? psz : L"<null>");
    return true;
  }
  // Not owned. It must be set before a trigger can fire, as bExecuteTraitement uses it without a
  // test.
  CContext* m_pclContexte = nullptr;
  test::CFakeProcedure m_clProc{L"proc"};
  // One entry per run of the procedure, so its size also tells how often the trigger fired.
  std::vector<std::wstring> m_tabFichiers;
};

// True for a folder as well as a file; any failure of stat counts as absent.
bool CtxJnlT_bExiste(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0;
}

// Replaces a file that already exists. The stream closes on return, so the content is on disk
// before the next call of the test.
void CtxJnlT_Ecrit(const std::string& s, const std::string& sContenu = "texte") {
  std::ofstream f(s, std::ios::binary);
  f << sContenu;
}

class JournauxContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    // A fatal failure inside a helper only leaves the helper; the macro makes SetUp stop too.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"j.vjd", kCTXJNLT_ANALYSE));
    // The per-user redirections of location lists stay in the test's folder.
    SetProfileHomeDirectory(m_clDossier.sChemin().c_str());
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"j.vjd");
  }
  // The context is inherited, so without this reset it would outlive m_clVM: members of the
  // derived fixture are destroyed before those of its base.
  void TearDown() override {
    m_pclContexte.reset();  // its triggers give the machine's procedure back
    // Comes after the reset, so that the context still sees the test's folder while it is being
    // destroyed.
    SetProfileHomeDirectory(nullptr);
  }
  IQBContextExtended* pi() { return m_pclContexte.get(); }
  std::wstring sMessage() {
    CXError* pcl = ctx().pclGetContextError();
    return std::wstring(pcl->pszGetUserMessage()) + L" / " + pcl->pszGetDebugMessage();
  }
  // Narrowed character by character for the test's output stream; only ASCII text comes through
  // intact.
  std::string sMessageA() {
    const std::wstring w = sMessage();
    return std::string(w.begin(), w.end());
  }
  // Takes over a text allocated by the interface: copies it, then frees it. The pointer passed in
  // must not be used afterwards.
  std::wstring s(const wchar_t* psz) {
    std::wstring r = psz != nullptr ? psz : L"<null>";
    pi()->FreeMemory(const_cast<wchar_t*>(psz));
    return r;
  }
  // Client's data file made, then closed.
  void CreeClient() {
    ASSERT_TRUE(pi()->bHCreation(L"Client", nullptr)) << nErreur() << " " << sMessageA();
    ASSERT_TRUE(pi()->bHFerme(L"Client")) << nErreur();
  }

  // Declared before m_installe, which takes its address, and therefore destroyed after it.
  test::CFakeStrMemAlloc m_alloc;  // the old-syntax texts a trigger sets
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CCtxJnlTMachine m_clVM;
};

TEST_F(JournauxContexte, TheSaveTableOfADataFileWithoutSavePathLiesBesideIt) {
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  // The capitals show that the case of the file's name is not kept: CLIENT.fic gives
  // clientjnl.fic, in the same folder.
  ASSERT_EQ(std::rename(m_clDossier.A("client.fic").c_str(), m_clDossier.A("CLIENT.fic").c_str()), 0);
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bGetPathJnlSave(&p, m_clDossier.W(L"CLIENT.fic").c_str())) << nErreur();
  EXPECT_EQ(s(p), m_clDossier.W(L"clientjnl.fic"));
  // A file that is no data file: its own error, no text.
  CtxJnlT_Ecrit(m_clDossier.A("texte.fic"));
  // s() has freed the first text; starting again from null also lets the check below show that a
  // failure leaves no pointer behind.
  p = nullptr;
  EXPECT_FALSE(pi()->bGetPathJnlSave(&p, m_clDossier.W(L"texte.fic").c_str()));
  EXPECT_EQ(p, nullptr);
}

TEST_F(JournauxContexte, TheSaveTableIsDeletedWithItsCompanionsAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  // The data file is what gets passed, never the save table: client.fic leads to the clientjnl
  // files.
  const std::wstring sFichier = m_clDossier.W(L"client.fic");
  // No save table: nothing touched.
  EXPECT_TRUE(pi()->bDeleteJnlSave(sFichier.c_str())) << nErreur();
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("client.fic")));
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("client.ndx")));
  // Plain text is enough, as these files are removed without having to be valid tables.
  for (const char* psz : {"clientjnl.fic", "clientjnl.ndx", "clientjnl.mmo"}) CtxJnlT_Ecrit(m_clDossier.A(psz));
  EXPECT_TRUE(pi()->bDeleteJnlSave(sFichier.c_str())) << nErreur();
  for (const char* psz : {"clientjnl.fic", "clientjnl.ndx", "clientjnl.mmo"})
    EXPECT_FALSE(CtxJnlT_bExiste(m_clDossier.A(psz))) << psz;
  // These names also begin with "client", so a deletion by too wide a pattern would show here.
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("client.fic")));
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("client.ndx")));
}

TEST_F(JournauxContexte, AMoveTakesADataFileWithItsCompanionsAndRefusesOthers) {
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  ASSERT_EQ(::mkdir(m_clDossier.A("ailleurs").c_str(), 0700), 0);
  // Turns a throwing call into a code, 0 when nothing is thrown. The message is copied inside the
  // handler because the exception ends with it, and is left as it was on success. Both returns
  // must have the same type, hence 0u.
  const auto nErreurDe = [](const std::function<void()>& fn, std::wstring* psMessage) {
    try {
      fn();
    } catch (const CXError& e) {
      *psMessage = e.pszGetUserMessage();
      return e.nGetUserErrorCode();
    }
    return 0u;
  };
  std::wstring sMessage;
  CtxJnlT_Ecrit(m_clDossier.A("notes.txt"));
  // An existing file that is no data file gives 70410 and stays in place; a missing one, below,
  // gives 70406 with its full path in the message.
  EXPECT_EQ(nErreurDe([&] { ctx()._xMoveFile(m_clDossier.W(L"notes.txt").c_str(), m_clDossier.W(L"ailleurs").c_str()); },
                      &sMessage),
            70410u);
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("notes.txt")));
  const std::wstring sAbsent = m_clDossier.W(L"absent.fic");
  EXPECT_EQ(nErreurDe([&] { ctx()._xMoveFile(sAbsent.c_str(), m_clDossier.W(L"ailleurs").c_str()); }, &sMessage),
            70406u);
  EXPECT_NE(sMessage.find(sAbsent), std::wstring::npos) << std::string(sMessage.begin(), sMessage.end());
  // The destination is a folder: the file keeps its name there, and its index follows it.
  EXPECT_EQ(nErreurDe([&] { ctx()._xMoveFile(m_clDossier.W(L"client.fic").c_str(), m_clDossier.W(L"ailleurs").c_str()); },
                      &sMessage),
            0u);
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("ailleurs/client.fic")));
  EXPECT_TRUE(CtxJnlT_bExiste(m_clDossier.A("ailleurs/client.ndx")));
  EXPECT_FALSE(CtxJnlT_bExiste(m_clDossier.A("client.fic")));
  EXPECT_FALSE(CtxJnlT_bExiste(m_clDossier.A("client.ndx")));
}

TEST_F(JournauxContexte, TheJournalSwitchAndReCreationCheckTheirModes) {
  bool b = false;
  // Mode 2 is refused, yet b goes from false to true: the output is written before the mode is
  // checked. The switch itself does not change.
  EXPECT_FALSE(pi()->bHGereJournal(&b, 2, L"*"));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_TRUE(b);  // set to 1 first
  EXPECT_TRUE(ctx().bGereJournal());
  // The output is the former state, not the new one: switching off returns true, and switching on
  // again returns false.
  ASSERT_TRUE(pi()->bHGereJournal(&b, 0, L"*")) << nErreur();
  EXPECT_TRUE(b);  // it was on
  EXPECT_FALSE(ctx().bGereJournal());
  ASSERT_TRUE(pi()->bHGereJournal(&b, 1, L"*")) << nErreur();
  EXPECT_FALSE(b);
  EXPECT_TRUE(ctx().bGereJournal());
  // This test never creates Client, so a client.fic found afterwards would have come from the
  // calls made here.
  EXPECT_FALSE(pi()->bHJournalRecree(L"Client", 16));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // Options are checked before any file opens.
  EXPECT_FALSE(CtxJnlT_bExiste(m_clDossier.A("client.fic")));
}

TEST_F(JournauxContexte, TheTriggerFileIsTheTriggersTableInsideAndNoneOutside) {
  m_clVM.m_pclContexte = &ctx();
  ctx().SetVM(&m_clVM);
  EXPECT_EQ(pi()->pszGetTriggerFileName(), nullptr);
  // Declares a trigger that runs "proc" before each HAjoute on Client.
  ctx().FOR_EVERY_FILE_AND_FUNCTION(1, CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute", L"proc",
                                    CTrigger::ePOSITION_AVANT);
  ASSERT_TRUE(pi()->bHAjoute(L"Client", 0)) << nErreur();
  // One entry means one run, and the name is the table's, Client, not that of its physical file,
  // client.
  EXPECT_EQ(m_clVM.m_tabFichiers, (std::vector<std::wstring>{L"Client"}));
  EXPECT_EQ(pi()->pszGetTriggerFileName(), nullptr);
}

TEST_F(JournauxContexte, AFolderWithoutDataFilesEnumeratesNothing) {
  ASSERT_EQ(::mkdir(m_clDossier.A("vide").c_str(), 0700), 0);
  CtxJnlT_Ecrit(m_clDossier.A("vide/lisez.txt"));
  // The cursor and the name start with junk, so the checks prove that a search without result
  // resets them.
  void* pCurseur = reinterpret_cast<void*>(1);
  wchar_t szNom[64] = L"x";
  wchar_t szChemin[300] = {};
  int nEtat = -1;
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(pi()->bGetFICFirst(&pCurseur, m_clDossier.W(L"vide").c_str(), L"*.fic", true, szNom, 64, nullptr, 0,
                                  szChemin, 300, &nEtat, &clErreur));
  EXPECT_EQ(pCurseur, nullptr);
  EXPECT_STREQ(szNom, L"");
  // Finding nothing is a result, not an error. With the cursor null, next answers false and close
  // still succeeds.
  EXPECT_FALSE(ctx().bError());
  EXPECT_FALSE(pi()->bGetFICNext(&pCurseur, szNom, 64, nullptr, 0, szChemin, 300, &nEtat, &clErreur));
  EXPECT_TRUE(pi()->bGetFICClose(&pCurseur));
}

TEST_F(JournauxContexte, AFileOfAnotherAnalysisDoesNotBelong) {
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  // Another context on another analysis makes its own Client elsewhere.
  ASSERT_EQ(::mkdir(m_clDossier.A("autre").c_str(), 0700), 0);
  EcritAnalyse(L"autre/k.vjd", kCTXJNLT_AUTRE);
  CContext* pclAutre = pclNouveauContexte(nullptr, 2);
  // The directory is set before the creation, so that this Client lands in "autre" and not on top
  // of ours.
  pclAutre->pclGetTableManager()->pclGetDefaultParameters()->xSetDirectory(m_clDossier.W(L"autre").c_str(), false);
  pclAutre->pclGetTableManager()->xOpenAnalysis(m_clDossier.W(L"autre/k.vjd").c_str(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(pclAutre->bHCreation(L"Client", nullptr)) << pclAutre->pclGetContextError()->nGetUserErrorCode();
  ASSERT_TRUE(pclAutre->bHFerme(L"Client"));

  _CXErrorModule7 clErreur;
  EXPECT_TRUE(pi()->bFICBelongToVJD(m_clDossier.W(L"client.fic").c_str(), &clErreur));
  // Both files share their table name and physical name, so the name alone does not decide; the
  // two analyses differ by their GUIDs.
  EXPECT_FALSE(pi()->bFICBelongToVJD(m_clDossier.W(L"autre/client.fic").c_str(), &clErreur));

  // The walk of the whole folder: ours with 0x02, the other's without.
  void* pCurseur = nullptr;
  wchar_t szNom[64] = {};
  wchar_t szGUID[40] = {};
  wchar_t szChemin[300] = {};
  int nEtat = 0;
  std::vector<std::pair<std::wstring, int>> tab;
  // The walk also enters subfolders, since it must reach autre/client.fic. Each step overwrites
  // the same buffers, so the path and state are copied at once.
  for (bool b = pi()->bGetFICFirst(&pCurseur, m_clDossier.wChemin().c_str(), L"*.fic", true, szNom, 64, szGUID, 40,
                                   szChemin, 300, &nEtat, &clErreur);
       b; b = pi()->bGetFICNext(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, &nEtat, &clErreur)) {
    tab.emplace_back(szChemin, nEtat);
    EXPECT_STREQ(szNom, L"Client");
  }
  EXPECT_EQ(pCurseur, nullptr);
  ASSERT_EQ(tab.size(), 2u);
  // The order of the walk is not assumed: each file is recognised by its path.
  for (const auto& st : tab) {
    const bool bNotre = st.first == m_clDossier.W(L"client.fic");
    EXPECT_EQ((st.second & CTableManager::kUPG_MEME_ANALYSE) != 0, bNotre) << std::string(st.first.begin(), st.first.end());
    EXPECT_NE(st.second & CTableManager::kUPG_FICHIER_MOTEUR, 0);
  }
}

TEST_F(JournauxContexte, TheLocationListKeepsWhereTheFilesOfTheAnalysisLie) {
  bool bAvant = false;
  // Management is turned on before Client is created and its entry added.
  ASSERT_TRUE(pi()->bHGereREP(&bAvant, true, m_clDossier.wChemin().c_str(), nullptr)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  ASSERT_TRUE(pi()->bAddREP(L"Client", m_clDossier.W(L"client.fic").c_str())) << nErreur();
  void* pCurseur = nullptr;
  wchar_t szNom[64] = {};
  wchar_t szGUID[40] = {};
  wchar_t szChemin[300] = {};
  std::vector<std::wstring> tab;
  for (bool b = pi()->bGetREPFirst(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, nullptr, nullptr); b;
       b = pi()->bGetREPNext(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, nullptr, nullptr))
    tab.push_back(std::wstring(szNom) + L"|" + szChemin);
  EXPECT_TRUE(pi()->bGetREPClose(&pCurseur));
  // Must stay fatal, as the failure message of the next check reads tab[0].
  ASSERT_FALSE(tab.empty()) << nErreur();
  EXPECT_NE(std::find(tab.begin(), tab.end(), L"Client|" + m_clDossier.W(L"client.fic")), tab.end())
      << std::string(tab[0].begin(), tab[0].end());
  wchar_t* p = nullptr;
  ASSERT_TRUE(pi()->bHListeREP(&p, L"", L"*", L"*", 0)) << nErreur();
  const std::wstring sListe = s(p);
  // rfind from position 0 tests a prefix: the line opens with the table's name, then the physical
  // name without extension, each followed by a tab.
  EXPECT_EQ(sListe.rfind(L"Client\tclient\t", 0), 0u) << std::string(sListe.begin(), sListe.end());
  EXPECT_NE(sListe.substr(sListe.size() - 2), L"\r\n");
}

TEST_F(JournauxContexte, AnEntryReadIsDeletedAndTheListFilesOfTheAnalysisAreNamed) {
  bool bAvant = false;
  ASSERT_TRUE(pi()->bHGereREP(&bAvant, true, m_clDossier.wChemin().c_str(), nullptr)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(CreeClient());
  ASSERT_TRUE(pi()->bAddREP(L"Client", m_clDossier.W(L"client.fic").c_str())) << nErreur();
  void* pCurseur = nullptr;
  wchar_t szNom[64] = {};
  wchar_t szGUID[40] = {};
  wchar_t szChemin[300] = {};
  wchar_t szServeur[64] = L"x";
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pi()->bGetREPFirstEx(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, szServeur, 64, nullptr,
                                   &clErreur))
      << nErreur();
  EXPECT_STREQ(szNom, L"Client");
  EXPECT_STREQ(szServeur, L"");  // a local entry
  // Deletes the entry the cursor stands on; the cursor still has to be closed.
  ASSERT_TRUE(pi()->bDelREP(&pCurseur)) << nErreur();
  EXPECT_TRUE(pi()->bGetREPClose(&pCurseur));
  pCurseur = nullptr;
  // The list is now empty, so creating Client and adding its path had left a single entry.
  EXPECT_FALSE(pi()->bGetREPFirst(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, nullptr, nullptr));
  EXPECT_EQ(pCurseur, nullptr);
  const wchar_t* pszListes =
      pi()->pszGetRepList(m_clDossier.W(L"client.fic").c_str(), m_clDossier.W(L"j.vjd").c_str(), L"GUIDJ");
  ASSERT_NE(pszListes, nullptr) << nErreur();
  // The list file is named after the analysis: j.vjd gives j.rep.
  EXPECT_NE(std::wstring(pszListes).find(L"j.rep"), std::wstring::npos);
  pi()->FreeMemory(const_cast<wchar_t*>(pszListes));
  EXPECT_TRUE(pi()->bCleanREP()) << nErreur();
  // Management off: the former mode comes back, the list closed.
  ASSERT_TRUE(pi()->bHGereREP(&bAvant, false, nullptr, nullptr));
  EXPECT_TRUE(bAvant);
}

}  // namespace
}  // namespace vj
