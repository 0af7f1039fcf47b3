// Trace output (file and window, server mode), the client-server command
// and the set-up of the dynamic compiler.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/ICompilateurDynamique.h"
#include "include/IEvenementProfiler.h"
#include "include/IQBManager.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeCompilateur.h"
#include "vm/classes/CGestPOOExec.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/Octets.h"
#include "tests/support/MachineLocale.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CCommandeClientServeur.h"
#include "vm/startup/CFonctionTrace.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

// Binary mode keeps the CR LF pairs and the byte order mark as written, so the tests compare exact
// bytes. A file that cannot be opened reads as an empty string.
std::string sLitFichier(const std::string& sChemin) {
  std::ifstream f(sChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Puts a fresh CMainVM behind the global gpclMainVM for each test, so the trace state starts unset
// and nothing carries over. The error object and the temporary directory are also new each time;
// the directory is a member, so it still exists when TearDown destroys the machine.
class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAvant = gpclMainVM;
    m_pclMain = std::make_unique<CMainVM>();
    gpclMainVM = m_pclMain.get();
  }
  void TearDown() override {
    // The machine is destroyed while gpclMainVM still points to it; only then does the former
    // pointer come back.
    m_pclMain.reset();
    gpclMainVM = m_pclAvant;
  }
  CFonctionTrace& clTrace() { return m_pclMain->m_clFonctionTrace; }
  CMainVM* m_pclAvant = nullptr;
  std::unique_ptr<CMainVM> m_pclMain;
  test::CDossierTemporaire m_clDossier;
  _CXErrorModule0 m_clErreur;
};

TEST_F(Trace, UnicodeFileGetsTheByteOrderMarkOnceAndCrLf) {
  const std::wstring sFichier = m_clDossier.W(L"t.txt");
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER, sFichier.c_str(), nullptr, &m_clErreur));
  EXPECT_EQ(clTrace().nGetEtat(), CFonctionTrace::kETAT_FICHIER);
  ASSERT_TRUE(clTrace().bTrace(L"un", nullptr, &m_clErreur));
  ASSERT_TRUE(clTrace().bTrace(L"d\u00E9j\u00E0", nullptr, &m_clErreur));
  // Started again on the same file: no second mark.
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER, sFichier.c_str(), nullptr, &m_clErreur));
  // An empty text answers true but adds no line: the expected bytes stop after the second CR LF.
  ASSERT_TRUE(clTrace().bTrace(L"", nullptr, &m_clErreur));
  // The accented letters are expected in UTF-8, two bytes each. A hex escape takes every hex digit
  // that follows it, so a text starting with a to f or a digit right after \xBF would need a split
  // literal; "un" does not.
  EXPECT_EQ(sLitFichier(m_clDossier.A("t.txt")), "\xEF\xBB\xBFun\r\nd\xC3\xA9j\xC3\xA0\r\n");
}

TEST_F(Trace, AnsiFileGetsEachTextWithLineFeed) {
  const std::string sChemin = m_clDossier.A("a.txt");
  // The static writer needs no bTraceDebut. It ends a text with LF alone and writes no mark, and
  // the empty text in the middle leaves no blank line.
  ASSERT_TRUE(CFonctionTrace::s_bEcritFichierAnsi(m_clDossier.W(L"a.txt").c_str(), L"un"));
  ASSERT_TRUE(CFonctionTrace::s_bEcritFichierAnsi(m_clDossier.W(L"a.txt").c_str(), L""));
  ASSERT_TRUE(CFonctionTrace::s_bEcritFichierAnsi(m_clDossier.W(L"a.txt").c_str(), L"deux"));
  EXPECT_EQ(sLitFichier(sChemin), "un\ndeux\n");
  // A file that cannot be opened is skipped.
  EXPECT_TRUE(CFonctionTrace::s_bEcritFichierAnsi(m_clDossier.W(L"absent/x.txt").c_str(), L"x"));
}

TEST_F(Trace, UnicodeFileThatCannotBeWrittenReportsTheFileError) {
  // The directory "absent" is never created, so the open fails. Unlike the ANSI writer, which
  // answers true in this case, this one answers false and fills the error.
  EXPECT_FALSE(CFonctionTrace::s_bEcritFichierUnicode(m_clDossier.W(L"absent/x.txt").c_str(), L"x", &m_clErreur));
  EXPECT_NE(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(Trace, DeleteOptionStartsTheFileAgain) {
  const std::wstring sFichier = m_clDossier.W(L"t.txt");
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER, sFichier.c_str(), nullptr, &m_clErreur));
  ASSERT_TRUE(clTrace().bTrace(L"vieux", nullptr, &m_clErreur));
  // With the delete option the second start drops "vieux". The file is empty again, so the mark is
  // written once more before "neuf".
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER | CFonctionTrace::kMODE_SUPPRIME, sFichier.c_str(),
                                    nullptr, &m_clErreur));
  ASSERT_TRUE(clTrace().bTrace(L"neuf", nullptr, &m_clErreur));
  EXPECT_EQ(sLitFichier(m_clDossier.A("t.txt")), "\xEF\xBB\xBFneuf\r\n");
}

TEST_F(Trace, ServerModeWithoutFileWritesNothingThenAFileStart) {
  m_pclMain->m_nModeLancement = CFonctionTrace::kMODE_LANCEMENT_SERVEUR;
  // A project name is set so that the refusal of a start without a file name comes from server
  // mode: outside it, the same call builds a default name from the project.
  m_pclMain->m_strNomProjet = L"Projet";
  test::CComposanteIHM clIHM;
  // No bTraceDebut came before: the first trace picks the output itself. In server mode that is no
  // output at all, and the call still answers true; in the window test below the same call opens
  // the window.
  EXPECT_TRUE(clTrace().bTrace(L"rien", nullptr, &m_clErreur));
  EXPECT_EQ(clTrace().nGetEtat(), CFonctionTrace::kETAT_SANS_SORTIE);
  EXPECT_TRUE(clIHM.m_tabTraces.empty());
  EXPECT_EQ(clIHM.m_nOuverturesTrace, 0);
  // Without a file name, server mode refuses the file.
  EXPECT_FALSE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER, nullptr, nullptr, &m_clErreur));
  // The window option is dropped in server mode.
  const std::wstring sFichier = m_clDossier.W(L"s.txt");
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER | CFonctionTrace::kMODE_FENETRE, sFichier.c_str(),
                                    nullptr, &m_clErreur));
  ASSERT_TRUE(clTrace().bTrace(L"ok", nullptr, &m_clErreur));
  EXPECT_EQ(sLitFichier(m_clDossier.A("s.txt")), "\xEF\xBB\xBFok\r\n");
  EXPECT_EQ(clIHM.m_nOuverturesTrace, 0);
  // Ending a trace that went to a file must not close a window that was never opened.
  clTrace().TraceFin();
  EXPECT_EQ(clIHM.m_nFermeturesTrace, 0);
}

TEST_F(Trace, DefaultFileIsNamedAfterTheProject) {
  m_pclMain->m_strNomProjet = L"MonProjet";
  const std::filesystem::path clAvant = std::filesystem::current_path();
  // The default name is relative, so the file lands in the current directory. That directory
  // belongs to the whole process: it is moved to the temporary one for the single call and put
  // back before any assertion, since a failed ASSERT returns at once and would leave it changed
  // for later tests.
  std::filesystem::current_path(m_clDossier.sChemin());
  const bool b = clTrace().bTraceDebut(CFonctionTrace::kMODE_FICHIER, nullptr, nullptr, &m_clErreur);
  std::filesystem::current_path(clAvant);
  ASSERT_TRUE(b);
  EXPECT_STREQ(clTrace().pszGetFichier(), L"Trace_MonProjet.txt");
  // The file is there although no text was traced: the start itself creates it.
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("Trace_MonProjet.txt")));
}

TEST_F(Trace, WindowTraceGoesThroughTheUserInterfaceObject) {
  test::CComposanteIHM clIHM;
  ASSERT_TRUE(clTrace().bTrace(L"bonjour", nullptr, &m_clErreur));
  EXPECT_EQ(clTrace().nGetEtat(), CFonctionTrace::kETAT_FENETRE);
  EXPECT_EQ(clIHM.m_nOuverturesTrace, 1);
  // A window opened by a plain trace does not carry the option; the start with
  // kMODE_OPTION_FENETRE further down sets it.
  EXPECT_FALSE(clIHM.m_bOptionTrace);
  EXPECT_EQ(clIHM.m_tabTraces, (std::vector<std::wstring>{L"bonjour"}));
  clTrace().TraceFin();
  EXPECT_EQ(clIHM.m_nFermeturesTrace, 1);
  EXPECT_EQ(clTrace().nGetEtat(), CFonctionTrace::kETAT_NON_DEMARRE);
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_OPTION_FENETRE, nullptr, nullptr, &m_clErreur));
  EXPECT_TRUE(clIHM.m_bOptionTrace);
  // Discarded and switched-off traces answer true and write nothing.
  ASSERT_TRUE(clTrace().bTraceDebut(CFonctionTrace::kMODE_IGNORE, nullptr, nullptr, &m_clErreur));
  EXPECT_TRUE(clTrace().bTrace(L"x", nullptr, &m_clErreur));
  clTrace().SetEtat(CFonctionTrace::kETAT_INACTIF);
  EXPECT_TRUE(clTrace().bTrace(L"y", nullptr, &m_clErreur));
  // Still only "bonjour": neither "x", ignored by mode, nor "y", stopped by state, reached the
  // window.
  EXPECT_EQ(clIHM.m_tabTraces.size(), 1u);
}

TEST_F(Trace, WindowTraceWithoutUserInterfaceFails) {
  // No CComposanteIHM exists in this test, so the window chosen by default has no object to go
  // through and the trace answers false.
  EXPECT_FALSE(clTrace().bTrace(L"x", nullptr, &m_clErreur));
}

// ---- The client-server command.

// An engine manager that keeps the bytes of every command handed to it and
// answers as set (the engine's own, without a server, sends nothing and
// answers false).
class CManagerCommandes final : public IQBManager {
 public:
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }
  // Copies the bytes out, so the later comparison does not depend on what the sender does with its
  // buffer after the call.
  bool bTransfertVMCommand(CSimpleBuffer* pcl, unsigned int nOption) override {
    const auto* p = static_cast<const u8*>(pcl->pGetData());
    m_tabCommandes.emplace_back(p, p + pcl->nGetSize());
    m_tabOptionsCommande.push_back(nOption);
    return m_bReponseCommande;
  }
  bool m_bReponseCommande = false;
  std::vector<std::vector<u8>> m_tabCommandes;
  std::vector<unsigned int> m_tabOptionsCommande;
};

TEST_F(Trace, TraceCommandLayoutAndRun) {
  CCommandeClientServeur clCommande;
  clCommande.EcritTrace(L"ab");
  // u32 1, section {L = 4 + 15, marked string "ab"}.
  const std::vector<u8> tabAttendu = {0x01, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0xFF, 0xCE, 0x88,
                                      0xF1, 0x0F, 0x00, 0x00, 0x00, 'a',  'b',  0x00, 0xFE, 0xED, 0x98, 0xE1};
  // 23 bytes: 4 for the code, then a section whose length of 19 counts its own 4 bytes and the 15
  // of the marked string. The size is asserted first, so that a wrong length stops the test before
  // the bytes are compared.
  ASSERT_EQ(clCommande.dwGetSize(), tabAttendu.size());
  EXPECT_EQ(std::vector<u8>(clCommande.pGetBuffer(), clCommande.pGetBuffer() + clCommande.dwGetSize()), tabAttendu);
  // Sent without an engine manager: false.
  EXPECT_FALSE(clCommande.bEnvoieTraceClient(L"ab", &m_clErreur));
  // Sent through the engine manager: a copy of the bytes, option 0, its answer.
  CManagerCommandes clTransfert;
  gpclMainVM->InitQBManager(&clTransfert);
  EXPECT_FALSE(clCommande.bEnvoieTraceClient(L"ab", &m_clErreur));
  clTransfert.m_bReponseCommande = true;
  EXPECT_TRUE(clCommande.bEnvoieTraceClient(L"ab", &m_clErreur));
  // The manager is a local that goes at the end of the test body, before TearDown destroys the
  // machine, so the machine must let go of it here.
  gpclMainVM->InitQBManager(nullptr);
  ASSERT_EQ(clTransfert.m_tabCommandes.size(), 2u);
  // The same command object has by now written "ab" several times. The bytes still equal a single
  // command, so each send starts the buffer again instead of appending.
  EXPECT_EQ(clTransfert.m_tabCommandes[1], tabAttendu);
  EXPECT_EQ(clTransfert.m_tabOptionsCommande[1], 0u);
  // Received and run: the text is traced.
  test::CComposanteIHM clIHM;
  CSimpleBuffer clRecu(tabAttendu.data(), static_cast<unsigned long>(tabAttendu.size()));
  CCommandeClientServeur clLue(&clRecu);
  // Running the command traces through the machine, which opens the window by default; without
  // clIHM above, the trace would fail.
  ASSERT_TRUE(clLue.bExecuteCommande(m_pclMain.get(), nullptr, &m_clErreur));
  EXPECT_EQ(clIHM.m_tabTraces, (std::vector<std::wstring>{L"ab"}));
}

TEST_F(Trace, CommandOfCodeTwoIsCodeTooRecent) {
  // Only the code is given, with no section after it, so the refusal rests on the code alone.
  const u8 tab[] = {0x02, 0x00, 0x00, 0x00};
  CSimpleBuffer clRecu(tab, sizeof(tab));
  CCommandeClientServeur cl(&clRecu);
  EXPECT_FALSE(cl.bExecuteCommande(m_pclMain.get(), nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_CODE_TROP_RECENT);
  const std::wstring sDebug = m_clErreur.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"Nouveau message C/S QB : 2"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"UEL = 1"), std::wstring::npos) << sDebug;
}

TEST_F(Trace, DamagedCommandsFailCleanly) {
  test::CComposanteIHM clIHM;
  // In order: nothing at all, a code cut after two bytes, a code without its section, a section
  // announcing 255 bytes with none behind it, and a string announcing 127 bytes with one left.
  const std::vector<std::vector<u8>> tabCas = {
      {},
      {0x01, 0x00},
      {0x01, 0x00, 0x00, 0x00},
      {0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
      {0x01, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0xFF, 0xCE, 0x88, 0xF1, 0x7F, 0x00, 0x00, 0x00, 'a'},
  };
  for (const auto& tab : tabCas) {
    CSimpleBuffer clRecu(tab.data(), static_cast<unsigned long>(tab.size()));
    CCommandeClientServeur cl(&clRecu);
    // A new error for each case, otherwise the level left by an earlier case would satisfy the
    // check.
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(cl.bExecuteCommande(m_pclMain.get(), nullptr, &clErreur)) << tab.size();
    EXPECT_NE(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << tab.size() << " " << clErreur.nGetUserErrorCode();
  }
  // The last case holds one readable letter before it runs out; no part of a damaged text may be
  // traced.
  EXPECT_TRUE(clIHM.m_tabTraces.empty());
}

// ---- The dynamic compiler.

class CMainVMCompilateur : public CMainVM {
 public:
  // Counts the requests, which lets the tests tell a new preparation from a remembered result. The
  // component is a member of the machine, so the pointer given stays valid as long as the machine;
  // null plays a machine without a compiler.
  IComposanteCompilateur* vpiGetComposanteCompilateur(CXError*) override {
    ++m_nDemandes;
    return m_bSert ? &m_clComposante : nullptr;
  }
  test::CFakeComposanteCompilateur m_clComposante;
  bool m_bSert = true;
  int m_nDemandes = 0;
};

class DynCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_clMain;
    m_clMain.m_pclLibShop = &m_clShop;
  }
  void TearDown() override {
    // Releases the compiler while the machine is still the global one. The shop is only lent, so
    // it is taken back before the machine is destroyed.
    m_clMain.__TermDynCompile();
    m_clMain.m_pclLibShop = nullptr;
    gpclMainVM = m_pclAvant;
  }
  // One shop for the process: the registry keeps what it read of it.
  static CLibShop& clShop() {
    // Never deleted on purpose of its lifetime: the shop outlasts every test, so what the registry
    // keeps of it stays valid.
    static CLibShop* pcl = new CLibShop(3, 17, &CGestComposante::s_clGet());
    return *pcl;
  }
  CMainVM* m_pclAvant = nullptr;
  CLibShop& m_clShop = clShop();
  CMainVMCompilateur m_clMain;
  _CXErrorModule0 m_clErreur;
};

TEST_F(DynCompile, VersionFifteenIsReadyAndCompilesSixtyByteRequests) {
  m_clMain.SetCodeProduit(6, 0, 6);
  // Three answers are possible: 1 when the compiler is ready, 0 when this call tried and failed, 2
  // when another preparation is under way or has already failed.
  EXPECT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 1);
  EXPECT_EQ(m_clMain.m_clComposante.m_nProduit, 0);
  EXPECT_EQ(m_clMain.m_clComposante.m_sProduit, L"Vornix");
  EXPECT_EQ(m_clMain.m_clComposante.m_nVersionDemandee, 5);
  EXPECT_NE(m_clMain.m_clComposante.m_clCompilateur.m_piComposanteType, nullptr);
  EXPECT_EQ(m_clMain.m_clComposante.m_pclRegistreDonne, &CGestComposante::s_clGet());
  // Ready: asked again, nothing is prepared again.
  EXPECT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 1);
  EXPECT_EQ(m_clMain.m_nDemandes, 1);

  CTString strErreur;
  void* pModule = nullptr;
  EXPECT_EQ(m_clMain.nCompilation(L"Code", L"Trace(1)", nullptr, strErreur, pModule, true, nullptr, &m_clErreur), 0);
  EXPECT_EQ(pModule, &m_clMain.m_clComposante.m_clCompilateur.m_nModule);
  const test::CFakeCompilateur& cl = m_clMain.m_clComposante.m_clCompilateur;
  // cl is a reference and these checks compare whole lists, so they must stand before the second
  // compilation, which would add its own entries.
  EXPECT_EQ(cl.m_tabTailles, (std::vector<unsigned>{sizeof(STCompilationDynamique)})) << "the real size";
  // Without a calling element the header part is zero, which leaves only the 4 of the ANSI option.
  EXPECT_EQ(cl.m_tabFlags, (std::vector<unsigned>{4}));
  EXPECT_EQ(cl.m_tabNoms, (std::vector<std::wstring>{L"Code|Code"}));
  // A refused source answers 1 and brings the compiler's text, unlike the 2 with "ERR" given when
  // no compiler is ready.
  EXPECT_EQ(m_clMain.nCompilation(L"Code", L"faux", nullptr, strErreur, pModule, false, nullptr, &m_clErreur), 1);
  EXPECT_STREQ(strErreur.pszGet(), L"erreur de compilation");
  m_clMain.LibereBlocCompilation(pModule);
  EXPECT_EQ(cl.m_tabLiberes.size(), 1u);
}

// The request's flags are the calling element's link-table header word,
// with 4 added for the ANSI option.
TEST_F(DynCompile, TheRequestCarriesTheCallingElementsLinkHeaderWord) {
  m_clMain.SetCodeProduit(6, 0, 6);
  ASSERT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 1);
  CGestPOOExec clGest(nullptr);
  CDynamicLinker clLinker;
  const std::string sBloc = test::sBlocLink(2, 0x30, {});
  clLinker.clGetBuffer().Set(sBloc.data(), static_cast<unsigned long>(sBloc.size()));
  ASSERT_TRUE(clLinker.Deserialise(&clGest, &m_clErreur));
  ASSERT_EQ(clLinker.nGetEntete(), 0x30u);
  // The element is built on the address of clLinker, which is declared first and so outlives it.
  CElementExecution clElement(&clLinker);
  CTString strErreur;
  void* pModule = nullptr;
  EXPECT_EQ(m_clMain.nCompilation(L"Code", L"Trace(1)", &clElement, strErreur, pModule, true, nullptr, &m_clErreur), 0);
  m_clMain.LibereBlocCompilation(pModule);
  EXPECT_EQ(m_clMain.nCompilation(L"Code", L"Trace(1)", &clElement, strErreur, pModule, false, nullptr, &m_clErreur),
            0);
  m_clMain.LibereBlocCompilation(pModule);
  // 0x30 + 4 = 0x34 for the first call, made with the option, and 0x30 alone for the second, made
  // without it.
  EXPECT_EQ(m_clMain.m_clComposante.m_clCompilateur.m_tabFlags, (std::vector<unsigned>{0x34, 0x30}));
}

TEST_F(DynCompile, VersionFourteenFailsAndIsNotTriedAgain) {
  m_clMain.m_clComposante.m_nVersion = 14;
  EXPECT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 0);
  // The failure is remembered: the second call answers 2 without asking for the component again,
  // so m_nDemandes stays at 1.
  EXPECT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 2);
  EXPECT_EQ(m_clMain.m_nDemandes, 1);
  CTString strErreur;
  void* pModule = nullptr;
  EXPECT_EQ(m_clMain.nCompilation(L"C", L"x", nullptr, strErreur, pModule, false, nullptr, &m_clErreur), 2);
  EXPECT_STREQ(strErreur.pszGet(), L"ERR");
}

TEST_F(DynCompile, PreparationInProgressAnswersTwo) {
  // Set by hand, the mark plays another thread in the middle of its preparation; the call must
  // turn back before it asks for the component.
  m_clMain.m_bDynCompileEnCours.store(true);
  EXPECT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 2);
  EXPECT_EQ(m_clMain.m_nDemandes, 0);
  m_clMain.m_bDynCompileEnCours.store(false);
}

TEST_F(DynCompile, TwoThreadsNeverPrepareTogether) {
  // The failure makes the sum certain. With a component that serves, the late thread could find
  // the compiler ready (1 + 1) or the mark still set (1 + 2), depending on timing; here it finds
  // the mark in both cases, so the answers are 0 and 2.
  m_clMain.m_bSert = false;  // a failed preparation keeps the mark
  int n1 = -1, n2 = -1;
  // The threads pass no error object, since m_clErreur would be shared between them. Each writes
  // its own result, read only after both joins.
  std::thread t1([&] { n1 = m_clMain.nInitDynCompile(nullptr, nullptr); });
  std::thread t2([&] { n2 = m_clMain.nInitDynCompile(nullptr, nullptr); });
  t1.join();
  t2.join();
  EXPECT_EQ(m_clMain.m_nDemandes, 1);
  EXPECT_EQ(n1 + n2, 2);  // one failed (0), the other found the mark (2)
}

// A machine whose profiler records the events it is asked to open.
class CMachineProfilee final : public test::CMachineLocale, public IEvenementProfiler {
 public:
  // The machine is its own profiler, so the events can be read from it directly after the call.
  IEvenementProfiler* vpiCreeEvenementProfiler() override { return this; }
  int vnGetVersion() override { return 1; }
  void vDebut(unsigned int n1, unsigned int nType, unsigned int n2, unsigned int n3) override {
    m_tabDebuts.push_back({n1, nType, n2, n3});
  }
  void vFin() override { ++m_nFins; }
  std::vector<std::vector<unsigned int>> m_tabDebuts;
  int m_nFins = 0;
};

TEST_F(DynCompile, ThePreparationIsAProfilerEventOfTheMachineWhateverItsResult) {
  CMachineProfilee clVM;
  EXPECT_EQ(m_clMain.nInitDynCompile(&clVM, &m_clErreur), 1);
  ASSERT_EQ(clVM.m_tabDebuts.size(), 1u);
  EXPECT_EQ(clVM.m_tabDebuts[0], (std::vector<unsigned int>{0, 0x20001, 0, 0}));
  EXPECT_EQ(clVM.m_nFins, 1);
  // A preparation in progress answers 2 and still closes its event.
  m_clMain.__TermDynCompile();
  // The compiler was released just before, so the machine is no longer ready and the mark decides
  // the answer.
  m_clMain.m_bDynCompileEnCours.store(true);
  EXPECT_EQ(m_clMain.nInitDynCompile(&clVM, &m_clErreur), 2);
  EXPECT_EQ(clVM.m_nFins, 2);
  m_clMain.m_bDynCompileEnCours.store(false);
}

TEST_F(DynCompile, EndReleasesCompilerAndComponent) {
  ASSERT_EQ(m_clMain.nInitDynCompile(nullptr, &m_clErreur), 1);
  // TearDown calls this a second time, so it must accept having nothing left to release; the
  // counts of 1 are read before that.
  m_clMain.__TermDynCompile();
  EXPECT_EQ(m_clMain.m_clComposante.m_nTerms, 1);
  EXPECT_EQ(m_clMain.m_clComposante.m_clCompilateur.m_nReleases, 1);
  EXPECT_EQ(m_clMain.m_clComposante.m_nReleases, 1);
  EXPECT_EQ(m_clMain.m_piCompilateur, nullptr);
}

}  // namespace
}  // namespace vj
