// The main machine's own services: product codes, generic actions,
// warnings once per place, the command line it keeps, the naming and
// switching on of logs and audits, the collector it publishes, and its
// tables of loaded components (against the fake language component).
#include "vm/startup/CMainVM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ComposanteTest.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinTime.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"
#include "vm/types/CInfoLocale.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/objects/CObjetStructureDynamique.h"

namespace vj {
namespace {

// The first set of codes wins: 20, 30 and 5 survive the second call with 1, 2 and 3, both in the
// machine's getters and in the static members of CInformationDLL. Those statics outlive the
// machine, which is why the test ends with ResetAll.
TEST(MainVM, ProductCodesAreFixedOnce) {
  CMainVM cl;
  cl.SetCodeProduit(20, 30, 5);
  cl.SetCodeProduit(1, 2, 3);
  EXPECT_EQ(20, cl.nGetCodeProduitReel());
  EXPECT_EQ(30, cl.nGetCodeProduitFenetre());
  EXPECT_EQ(5, cl.nGetCodeProduitExecution());
  EXPECT_EQ(20, CInformationDLL::ms_nCodeProduitReel);
  EXPECT_EQ(5, CInformationDLL::ms_nCodeProduitExecution);
  EXPECT_EQ(0x10002u, CMainVM::ms_dwTypeFenetrePage);  // window product 30
  // This static belongs to CMainVM and outlives cl, so the value changed by window product 30 is
  // put back by hand; otherwise a later test in the same process would start with 0x10002.
  CMainVM::ms_dwTypeFenetrePage = 2;
  EXPECT_STREQ(L"Vornix MacOS 32 bits", cl.m_clInformationProduit.m_strNomComplet.pszGet());
  // SetNom replaces just the leading name; the full name is built again with the same platform
  // ending, so "X" gives "X MacOS 32 bits".
  cl.m_clInformationProduit.SetNom(L"X");
  EXPECT_STREQ(L"X MacOS 32 bits", cl.m_clInformationProduit.m_strNomComplet.pszGet());
  EXPECT_EQ(1ul, cl.dwActionGenerique(2, 0));
  // Action 3 answers the real product code, 20, not the window code 30 or the execution code 5.
  EXPECT_EQ(20ul, cl.dwActionGenerique(3, 0));
  CInformationDLL::ResetAll();
}

TEST(MainVM, GenericActions) {
  CMainVM cl;
  // These action numbers answer 0 on a machine that has had no setup; the streamed n tells which
  // one failed.
  for (unsigned int n : {0u, 5u, 7u, 11u, 14u, 16u}) EXPECT_EQ(0ul, cl.dwActionGenerique(n, 0)) << n;
  // Alphabet 127 is a special case: action 4 reports it as 0, while an ordinary value such as 3
  // comes back unchanged.
  cl.SetAlphabet(127);
  EXPECT_EQ(0ul, cl.dwActionGenerique(4, 0));
  cl.SetAlphabet(3);
  EXPECT_EQ(3ul, cl.dwActionGenerique(4, 0));
  EXPECT_EQ(1ul, cl.dwActionGenerique(6, 0));
  EXPECT_TRUE(cl.m_bSansGestionRepertoire);
  EXPECT_EQ(0ul, cl.dwActionGenerique(8, 0));
  // Action 9 takes the address of the structure through its integer parameter and fills it in. The
  // structure starts zeroed, so a year of at least 2024 shows that it was really written.
  _SYSTEMTIME st{};
  EXPECT_EQ(1ul, cl.dwActionGenerique(9, reinterpret_cast<unsigned long>(&st)));
  EXPECT_GE(st.wYear, 2024);
  EXPECT_EQ(0ul, cl.dwActionGenerique(1, 0));   // no project description
  EXPECT_EQ(1ul, cl.dwActionGenerique(15, 1));  // assistance on without a project description
  EXPECT_EQ(0ul, cl.dwActionGenerique(15, 0));
  EXPECT_EQ(0ul, cl.dwActionGenerique(2, 0));
}

TEST(MainVM, GUIDBeforeAnyLibraryIsEmpty) {
  CMainVM cl;
  // The string starts with text so that the empty result shows vGetGUID clears its output, rather
  // than leaving it untouched.
  CTString str(L"old");
  cl.vGetGUID(str);
  EXPECT_STREQ(L"", str.pszGet());
}

TEST(MainVM, VersionStampAndInternalLanguage) {
  // The result is an integer, but for request 50 it carries the address of a C string. The null
  // check must be an ASSERT, since strlen would otherwise read through a null pointer.
  const char* psz = reinterpret_cast<const char*>(CMainVM::s_dwGetInformation(50));
  ASSERT_NE(nullptr, psz);
  EXPECT_EQ(14u, std::strlen(psz));
  EXPECT_EQ(0u, CMainVM::s_dwGetInformation(49));
  // The final letter alone changes the answer, and not in alphabetical order: A gives 9, B gives
  // 12 and C gives 4.
  EXPECT_EQ(4, CMainVM::s_nLangueInterneTampon("21C"));
  EXPECT_EQ(9, CMainVM::s_nLangueInterneTampon("21A"));
  EXPECT_EQ(12, CMainVM::s_nLangueInterneTampon("21B"));
}

TEST(MainVM, CommandLineIsKeptAndAnEmptyOneMadeOnDemand) {
  CMainVM cl;
  // The machine has been given no command line yet, so this call makes an empty one. It is kept:
  // the second call returns the same object, not another empty line.
  CLigneCommande* pcl = cl.pclGetLigneCommande();
  ASSERT_NE(nullptr, pcl);
  EXPECT_STREQ(L"", pcl->vpszGetLigneCommande());
  EXPECT_EQ(pcl, cl.pclGetLigneCommande());
  CLigneCommande* pclLigne = CLigneCommande::s_pclCreeLigneCommande(L"prog /A");
  cl.SetLigneCommande(pclLigne);
  // The test drops its own reference at once, so the option lookup that follows relies on the
  // machine holding one of its own. The lookup ignores case: "/A" is found as "a".
  pclLigne->Release();
  EXPECT_TRUE(cl.pclGetLigneCommande()->vbOption(L"a"));
  // The path is stored twice. The string member keeps all 300 characters, while the fixed buffer
  // is cut to 260 and still ends with its terminator.
  const std::wstring sLong(300, L'r');
  cl.SetRepFichier(sLong.c_str());
  EXPECT_EQ(300, cl.m_strRepFichier.nTaille());
  EXPECT_EQ(260u, std::wcslen(cl.m_szRepFichier));
}

// A code frame of a given identity and line.
class CCodeLigne final : public CCodeExec {
 public:
  // The frame has no real code behind it; the two overrides answer from public fields, so a test
  // can move the frame to another line without building a new one.
  CCodeLigne(u32 nId, int nLigne) : CCodeExec(nullptr), m_nId(nId), m_nLigne(nLigne) {}
  u32 vdwGetIdCode() override { return m_nId; }
  int vnGetLigneCourante(bool) override { return m_nLigne; }
  u32 m_nId;
  int m_nLigne;
};

TEST(MainVM, WarningsOncePerPlaceWhenRemembered) {
  CMainVM cl;
  // Without a frame there is no place to remember, so the same warning passes twice even though
  // remembering is asked for.
  EXPECT_TRUE(cl.bAutoriseWarninExecution(nullptr, 5, true));
  EXPECT_TRUE(cl.bAutoriseWarninExecution(nullptr, 5, true));
  // An identity of 0 is handled like a missing frame: nothing is remembered for it.
  CCodeLigne clSansIdentite(0, 3);
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clSansIdentite, 5, true));
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clSansIdentite, 5, true));
  CCodeLigne clCode(77, 3);
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clCode, 5, false));
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clCode, 5, false));  // not remembered: allowed every time
  // The first remembered call still passes, which shows that the two calls with false left no
  // trace. It records the place, and the next identical call is refused.
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clCode, 5, true));
  EXPECT_FALSE(cl.bAutoriseWarninExecution(&clCode, 5, true));
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clCode, 6, true));   // another warning
  clCode.m_nLigne = 4;
  EXPECT_TRUE(cl.bAutoriseWarninExecution(&clCode, 5, true));   // another line
}

TEST(MainVM, CollectorIsPublishedWhileTheMachineLives) {
  {
    // The inner scope destroys the machine before the last check, which expects the published
    // pointer to be null again.
    CMainVM cl;
    EXPECT_EQ(static_cast<ICollecteurTopo*>(&cl.m_clCollecteurTopo), CInformationDLL::ms_piCollecteurTopo);
    EXPECT_EQ(2u, CInformationDLL::ms_piCollecteurTopo->vdwVersion());
  }
  EXPECT_EQ(nullptr, CInformationDLL::ms_piCollecteurTopo);
}

// The constructor makes and publishes the locale information (the Latin
// rules answer without the Unicode library, as they did before it was
// published), the component information and the project-machine marker;
// the destructor ends them and the references to dynamic structures.
TEST(MainVM, ConstructionPublishesTheLocaleInformationAndTheComponentInformation) {
  // The destructor leaves this static pointer null instead of restoring what was there, so the
  // test saves the earlier value and puts it back at the end for the tests that follow.
  IInfoLocale* piAvant = CInformationDLL::ms_piInfoLocale;
  {
    // The handle is a made-up value; the test merely checks that the constructor keeps it and
    // hGetInstance returns it.
    CMainVM cl(reinterpret_cast<HINSTANCE__*>(0x1234));
    EXPECT_EQ(reinterpret_cast<HINSTANCE__*>(0x1234), cl.hGetInstance());
    IInfoLocale* pi = CInformationDLL::ms_piInfoLocale;
    ASSERT_NE(nullptr, pi);
    EXPECT_NE(piAvant, pi);
    EXPECT_NE(nullptr, dynamic_cast<CInfoLocale*>(pi));
    EXPECT_EQ(2, pi->vnGetVersionInfoLocale());
    EXPECT_EQ(1036u, pi->vnGetCurrentLCID());
    // Case and accents are still ignored when asked.
    EXPECT_EQ(0, STR_nCompareW(L"\xE9l\xE8ve", L"ELEVE", STRCMP_STANDARD));
    // With flags 0 the same two strings differ, so the equality just above comes from
    // STRCMP_STANDARD and not from the strings themselves.
    EXPECT_NE(0, STR_nCompareW(L"\xE9l\xE8ve", L"ELEVE", 0));
    EXPECT_NE(nullptr, CInformationDLL::ms_piInformationComposante);
    EXPECT_NE(nullptr, cl.pclGetVMProjetMarqueur());
  }
  EXPECT_EQ(nullptr, CInformationDLL::ms_piInfoLocale);
  EXPECT_EQ(nullptr, CInformationDLL::ms_piInformationComposante);
  CInformationDLL::ms_piInfoLocale = piAvant;
}

TEST(MainVM, ReleaseEndsTheReferencesToDynamicStructures) {
  // Holding the machine in a unique_ptr lets the test choose the moment of destruction, while the
  // reference made below is still held.
  auto pcl = std::make_unique<CMainVM>();
  static unsigned char s_tabBloc[16];
  // A reference of a static block, registered in the table.
  CObjetStructureDynamique* pclReference = CObjetStructureDynamique::s_pclReferenceStructureStatique(s_tabBloc, nullptr);
  ASSERT_NE(nullptr, pclReference);
  // The table is shared by the whole process, so other references may already be in it: hence at
  // least 1 here, but exactly 0 once the machine is gone.
  EXPECT_GE(CObjetStructureDynamique::s_nGetNbReference(), 1);
  // Destroying the machine empties the table but does not take over the holder's share: the
  // reference object must stay valid for the release on the last line.
  pcl.reset();
  EXPECT_EQ(0, CObjetStructureDynamique::s_nGetNbReference());
  pclReference->LibereReferenceStructure(nullptr);  // its holder's release
}

// Fixture for logs and audits. The executable path and the data directory both lie in a temporary
// folder, so default names and [%RepExe%] resolve inside it.
class MainVMLog : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    m_cl.m_strCheminExe = (m_dossier.wChemin() + L"/bin/App.exe").c_str();
    m_cl.m_strRepertoireDonnees = m_dossier.wChemin().c_str();
  }
  // Declared before the machine, so it is destroyed after it: the folder object still exists while
  // the machine's destructor runs.
  test::CDossierTemporaire m_dossier;
  CMainVM m_cl;
};

TEST_F(MainVMLog, FileNaming) {
  // Room for 260 characters and the terminator, the same limit that the 400-character pattern is
  // cut to at the end of this test.
  wchar_t sz[261];
  // Just the pattern's own last extension gives way: ".txt" becomes ".vlog", while the ".exe"
  // brought in by [%ExeName%] stays. The date takes eight digits.
  m_cl.FormateNomFichierExtension(sz, L"/tmp/x_[%date%]_[%ExeName%].txt", L"vlog");
  EXPECT_TRUE(std::regex_match(std::wstring(sz), std::wregex(L"/tmp/x_[0-9]{8}_App\\.exe\\.vlog"))) << sz;
  // A null pattern selects the default name: the executable's name, eight digits and nine digits,
  // placed in the data directory.
  m_cl.__FormateNomFichier(sz, nullptr);
  const std::wstring sDossier = m_dossier.wChemin();
  EXPECT_TRUE(std::regex_match(std::wstring(sz), std::wregex(L".*/App\\.exe_[0-9]{8}_[0-9]{9}"))) << sz;
  EXPECT_EQ(0, std::wstring(sz).compare(0, sDossier.size() + 1, sDossier + L"/"));
  // The pattern has no slash before the final "a", yet the result ends in "/bin/a": [%RepExe%]
  // brings its own separator. The user and computer names expand to nothing here.
  m_cl.__FormateNomFichier(sz, L"[%RepExe%][%NomUtilisateur%][%ComputerName%]a");
  EXPECT_EQ(sDossier + L"/bin/a", std::wstring(sz));
  // In launch mode 16 the executable's name is replaced by the project's, so [%NOMEXE%] gives
  // "Projet" and not "App.exe".
  m_cl.m_nModeLancement = 16;
  m_cl.m_strNomProjet = L"Projet";
  m_cl.__FormateNomFichier(sz, L"[%NOMEXE%]");
  EXPECT_STREQ(L"Projet", sz);
  const std::wstring sLong(400, L'z');
  m_cl.__FormateNomFichier(sz, sLong.c_str());
  EXPECT_EQ(260u, std::wcslen(sz));
}

TEST_F(MainVMLog, ALongPatternKeepsTheExtensionItIsGiven) {
  // The name is cut before the extension: a pattern of any length names a
  // file of the writer's own kind.
  struct STCas {
    std::wstring sMotif;
    std::wstring sAttendu;
  };
  // A name holds 260 characters and ".vlog" takes 5, leaving 255 for the rest: the 5 of "/tmp/"
  // and 250 letters. In the third case, dropping ".db" leaves 256, so one more letter is cut.
  const std::wstring s250(250, L'a');
  const STCas tab[] = {
      {L"/tmp/x.txt", L"/tmp/x.vlog"},
      {L"/tmp/" + std::wstring(255, L'a'), L"/tmp/" + s250 + L".vlog"},           // 260 without an extension
      {L"/tmp/" + std::wstring(251, L'a') + L".db", L"/tmp/" + s250 + L".vlog"},  // its extension gives way
      {L"/tmp/" + std::wstring(250, L'a'), L"/tmp/" + s250 + L".vlog"},           // just fits
      {std::wstring(400, L'z'), std::wstring(255, L'z') + L".vlog"},
  };
  for (const STCas& c : tab) {
    wchar_t sz[261];
    m_cl.FormateNomFichierExtension(sz, c.sMotif.c_str(), L"vlog");
    EXPECT_EQ(std::wstring(sz), c.sAttendu) << c.sMotif.size();
  }
}

// A thread's start record carries the names of its code from the code's
// debug information (loaded first); a thread started outside the language
// has empty code names.
class CFrameNommee : public test::CFrameTest {
 public:
  using test::CFrameTest::CFrameTest;
  // The names below are returned whether or not this was called, so the counter is the test's
  // evidence that the log asked for the debug information.
  void vLoadDebugInfo() override { ++m_nChargements; }
  const wchar_t* vpszGetNomInterneCode() override { return L"Projet.Calcul"; }
  const wchar_t* vpszGetLibelle() override { return L"Procedure Calcul"; }
  int m_nChargements = 0;
};

TEST_F(MainVMLog, ThreadRecordsNameTheThreadsCode) {
  const std::wstring sMotif = m_dossier.wChemin() + L"/threads";
  ASSERT_TRUE(m_cl.vbActiveLogFonction(sMotif.c_str(), 0, nullptr));
  test::CTraitementTest clCode(600, {0x0B});
  auto* pclFrame = new CFrameNommee(clCode.pcl());
  CThreadUtilisateur clThread(L"Fil", nullptr, CThread::TYPE_UTILISATEUR, 1);
  m_cl.__LogDebutThread(&clThread, pclFrame);
  EXPECT_GE(pclFrame->m_nChargements, 1);
  CThreadUtilisateur clExterne(L"Hote", nullptr, CThread::TYPE_EXTERNE, 1);
  m_cl.__LogDebutThreadExterne(&clExterne);
  m_cl.__LogFinThread(&clThread);
  // Termine must run before the file is read: it adds the closing kFIN record that the expected
  // list ends with.
  m_cl.clGetLogAudit().Termine();
  pclFrame->Release();
  std::ifstream f(m_dossier.A("threads.vlog"), std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Reading starts at offset 20, past the file's header. Each successful bLitTrame puts one record
  // in r and moves n to the next; it returns false when no record is left.
  std::size_t n = 20;
  std::vector<u8> r;
  std::vector<std::string> tabDebuts;
  std::vector<u8> tabGenres;
  CLogAudit clCle;  // the holder's fixed key deciphers the global records
  while (formatlog::bLitTrame(tab, n, r)) {
    tabGenres.push_back(r[0]);
    if (r[0] != formatlog::kDEBUT_THREAD) continue;
    // The first 4 bytes of a thread-start record are not enciphered, which is why the kind in r[0]
    // could be tested before this step.
    clCle.Uncrypt(r.data() + 4, static_cast<unsigned long>(r.size() - 4));
    tabDebuts.emplace_back(r.begin(), r.end());
  }
  // A thread from outside the language gets the same kind of start record as a user thread. There
  // is one end record because the test ends clThread alone.
  EXPECT_EQ(std::vector<u8>({formatlog::kLANCEMENT, formatlog::kDEBUT_THREAD, formatlog::kDEBUT_THREAD,
                             formatlog::kFIN_THREAD, formatlog::kFIN}),
            tabGenres);
  ASSERT_EQ(2u, tabDebuts.size());
  EXPECT_NE(std::string::npos, tabDebuts[0].find("Fil"));
  EXPECT_NE(std::string::npos, tabDebuts[0].find("Projet.Calcul"));
  EXPECT_NE(std::string::npos, tabDebuts[0].find("Procedure Calcul"));
  EXPECT_NE(std::string::npos, tabDebuts[1].find("Hote"));
  // "Calcul" occurs in both the internal name and the label of the frame, so its absence rules out
  // both in the external thread's record.
  EXPECT_EQ(std::string::npos, tabDebuts[1].find("Calcul"));
}

// A file switched on while threads run: the launch record, then one
// thread-start record per running thread, before anything else.
TEST_F(MainVMLog, LogSwitchedOnWhileThreadsRunDescribesThem) {
  auto* pcl = new CThreadUtilisateur(L"Calcul", nullptr, CThread::TYPE_UTILISATEUR, 1);
  // The thread is registered before any log exists, so no start record could be written at that
  // moment; switching the log on has to supply it.
  m_cl.AjouteThread(pcl, nullptr);
  const std::wstring sMotif = m_dossier.wChemin() + L"/fils";
  ASSERT_TRUE(m_cl.vbActiveLogFonction(sMotif.c_str(), 0, nullptr));
  m_cl.clGetLogAudit().Termine();
  // The machine outlives this test body, so the thread is taken out of its list before being
  // deleted. The log is already closed by then, hence no thread-end record in the expected list.
  m_cl.SupprimeThreadArretService(pcl);
  delete pcl;
  std::ifstream f(m_dossier.A("fils.vlog"), std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::size_t n = 20;
  std::vector<u8> r;
  std::vector<u8> tabGenres;
  while (formatlog::bLitTrame(tab, n, r)) tabGenres.push_back(r[0]);
  EXPECT_EQ(std::vector<u8>({formatlog::kLANCEMENT, formatlog::kDEBUT_THREAD, formatlog::kFIN}), tabGenres);
}

TEST_F(MainVMLog, LogSwitchedOnWhileRunningGetsTheLaunchRecord) {
  CLigneCommande* pclLigne = CLigneCommande::s_pclCreeLigneCommande(L"App.exe /SECRET=1");
  m_cl.SetLigneCommande(pclLigne);
  pclLigne->Release();
  const std::wstring sMotif = m_dossier.wChemin() + L"/run";
  ASSERT_TRUE(m_cl.vbActiveLogFonction(sMotif.c_str(), 0, nullptr));
  // Asking again for a log that is on succeeds without starting over: the expected list below has
  // a single launch record.
  EXPECT_TRUE(m_cl.vbActiveLogFonction(sMotif.c_str(), 0, nullptr));  // already on
  CThreadUtilisateur clThread(L"T", nullptr, CThread::TYPE_UTILISATEUR, 1);
  // A null frame is accepted; the start record is still written.
  m_cl.__LogDebutThread(&clThread, nullptr);
  m_cl.__LogFinThread(&clThread);
  // "?" asks the user through a machine: without one the question fails.
  EXPECT_FALSE(m_cl.vbActiveAuditFonction(L"?", 0, nullptr, nullptr));
  // The failed request leaves no audit object behind, and the log already running is not
  // disturbed: it still gets its closing record.
  EXPECT_EQ(nullptr, m_cl.clGetLogAudit().pclGetAudit());
  m_cl.clGetLogAudit().Termine();
  std::ifstream f(m_dossier.A("run.vlog"), std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::size_t n = 20;
  std::vector<u8> r;
  std::vector<u8> tabGenres;
  std::vector<u8> tabLancement;
  while (formatlog::bLitTrame(tab, n, r)) {
    tabGenres.push_back(r[0]);
    if (r[0] == formatlog::kLANCEMENT) tabLancement = r;
  }
  // The kinds are given as raw values and not as the formatlog constants, so renumbering the
  // constants makes this test fail.
  EXPECT_EQ(std::vector<u8>({1, 4, 5, 9}), tabGenres);
  ASSERT_FALSE(tabLancement.empty());
  CLogAudit clCle;  // the holder's fixed key deciphers the global records
  // A launch record keeps 6 bytes in clear before the enciphered part, against 4 for a
  // thread-start record; the two offsets must not be swapped.
  clCle.Uncrypt(tabLancement.data() + 6, static_cast<unsigned long>(tabLancement.size() - 6));
  const std::string s(tabLancement.begin(), tabLancement.end());
  // The launch record carries the command line whole, options and their values included.
  EXPECT_NE(std::string::npos, s.find("App.exe /SECRET=1"));
  EXPECT_NE(std::string::npos, s.find("App.exe"));
}

TEST_F(MainVMLog, StartUpActivationOfAnAudit) {
  _CXErrorModule0 clErreur;
  // The folder "none" does not exist under the temporary one, so the file cannot be created and
  // the activation returns false.
  EXPECT_FALSE(m_cl.__bInitAuditExecution((m_dossier.wChemin() + L"/none/a").c_str(), 0, &clErreur));
  // A second machine keeps this case apart from the failure on m_cl. It also shows that the error
  // object may be null when the activation succeeds.
  CMainVM cl2;
  EXPECT_TRUE(cl2.__bInitAuditExecution((m_dossier.wChemin() + L"/b").c_str(), 0, nullptr));
  EXPECT_STREQ((m_dossier.wChemin() + L"/b.vaudit").c_str(), cl2.clGetLogAudit().pclGetAudit()->pszGetNom());
  cl2.clGetLogAudit().Termine();
  // The file is an audit file: its typed header names the audit type.
  std::ifstream f(m_dossier.A("b.vaudit"), std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // This must be an ASSERT: the comparisons below build vectors from iterators up to byte 12,
  // which would run past the end of a shorter file.
  ASSERT_GE(tab.size(), 20u);
  EXPECT_EQ(std::vector<u8>({'T', 'L', 'M', 0}), std::vector<u8>(tab.begin(), tab.begin() + 4));
  EXPECT_EQ(std::vector<u8>({0x02, 0x00, 0x11, 0x00}), std::vector<u8>(tab.begin() + 8, tab.begin() + 12));
}

using test::CComposanteTest;

// Fixture with a shop of two components: file A under number 3 and file B under number 120. Any
// other number, such as 140 or 141, has no library and ends in error 3005.
class MainVMComposantes : public ::testing::Test {
 protected:
  void SetUp() override {
    CChargeurDLL::s_Init(reinterpret_cast<HINSTANCE__*>(0x1000));
    m_pclShop = std::make_unique<CLibShop>(3, 17, nullptr);
    m_pclShop->SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    _CXErrorModule0 e;
    ASSERT_TRUE(m_pclShop->bAdd(CComposanteTest::kFICHIER_A, 3, kDLL_LANGAGE, false, false, &e));
    ASSERT_TRUE(m_pclShop->bAdd(CComposanteTest::kFICHIER_B, 120, kDLL_LANGAGE, false, false, &e));
    // The machine receives a plain pointer; the shop stays owned by the fixture, which destroys it
    // in TearDown.
    m_cl.m_pclLibShop = m_pclShop.get();
  }
  // The order is the reverse of the setup: the component table is released while the shop and
  // loader still exist, then the shop goes, then the loader ends. A test that never filled the
  // table passes null and 0 here.
  void TearDown() override {
    m_cl.LibereComposante(m_pstTable, m_nNb);
    m_pclShop.reset();
    CChargeurDLL::s_Term();
  }
  CComposanteTest m_clFake;
  std::unique_ptr<CLibShop> m_pclShop;
  CMainVM m_cl;
  STInfoComposante* m_pstTable = nullptr;
  int m_nNb = 0;
};

TEST_F(MainVMComposantes, TablesGrowByFiftyPastTheNumber) {
  _CXErrorModule0 e;
  ASSERT_TRUE(m_cl.bMAJTableauComposante(m_pstTable, m_nNb, 3, false, &e));
  // The new size is the requested number plus 50: number 3 gives 53 entries, and later 120, beyond
  // those 53, gives 170.
  EXPECT_EQ(53, m_nNb);
  EXPECT_NE(nullptr, m_pstTable[3].piLibrairie);
  EXPECT_NE(nullptr, m_pstTable[3].pTabFonction);
  EXPECT_GT(m_pstTable[3].nNbFonction, 0);
  // Growing the table does not load the neighbours; entries not asked for stay empty.
  EXPECT_EQ(nullptr, m_pstTable[2].piLibrairie);
  ASSERT_TRUE(m_cl.bMAJTableauComposante(m_pstTable, m_nNb, 120, false, &e));
  EXPECT_EQ(170, m_nNb);
  EXPECT_NE(nullptr, m_pstTable[3].piLibrairie);  // kept through the growth
  // Number 140 fits in the 170 entries, so no growth is involved: the failure comes from the
  // missing library, and the entry is left empty.
  EXPECT_FALSE(m_cl.bMAJTableauComposante(m_pstTable, m_nNb, 140, false, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 3005u);
  EXPECT_EQ(nullptr, m_pstTable[140].piLibrairie);
  // The call resets the caller's pointer and count as well as releasing the entries, so the second
  // call made by TearDown finds nothing left to release.
  m_cl.LibereComposante(m_pstTable, m_nNb);
  EXPECT_EQ(nullptr, m_pstTable);
  EXPECT_EQ(0, m_nNb);
}

TEST_F(MainVMComposantes, ComponentOfATypeIdentifier) {
  _CXErrorModule0 e;
  // The component number is read from the three digits after the first two characters: "XY003ABC"
  // gives 3, and "XY141ABC" gives 141, which the shop does not have.
  EXPECT_EQ(3, m_cl.__nChargeComposanteType(L"XY003ABC", &e));
  EXPECT_EQ(-1, m_cl.__nChargeComposanteType(L"XY141ABC", &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 3005u);
  // "XY1" is too short to hold three digits, so it gives -1 as well.
  EXPECT_EQ(-1, m_cl.__nChargeComposanteType(L"XY1", &e));
}

// A native object type needs its component, loaded from its class's
// identifier; a type without class is 3309 with "UEL = 169"; other types
// need nothing.
TEST_F(MainVMComposantes, NativeTypesLoadTheirComponent) {
  _CXErrorModule0 e;
  EXPECT_TRUE(m_cl.bChargeComposanteType(CTypeCommun(8), &e));
  // Type 111 is a native object type, but no structure has been set on it, so there is no class
  // identifier to take a component number from.
  CTypeCommun clSansClasse(111);
  EXPECT_FALSE(m_cl.bChargeComposanteType(clSansClasse, &e));
  EXPECT_EQ(static_cast<unsigned int>(ERR_VM_TYPE_SANS_CLASSE), e.nGetUserErrorCode());
  EXPECT_NE(std::wstring::npos, std::wstring(e.pszGetDebugMessage()).find(L"UEL = 169"));

  // In a class identifier the component number is the field between the first two colons: "003"
  // leads to file A, which the shop has.
  auto* pclClasse = new CClasseDINOExec(L"+:003:1:X:Objet");
  CTypeCommun clType(111);
  clType.SetTypeStructure(pclClasse);  // the type holds the class's one reference
  // A new error object is used because e still holds the error of the type without class, and the
  // check for code 0 needs a clean start.
  _CXErrorModule0 e2;
  EXPECT_TRUE(m_cl.bChargeComposanteType(clType, &e2));
  EXPECT_EQ(0u, e2.nGetUserErrorCode());

  auto* pclAbsente = new CClasseDINOExec(L"+:141:1:X:Objet");  // no library 141
  CTypeCommun clAbsent(111);
  clAbsent.SetTypeStructure(pclAbsente);
  // e2 held code 0 until this call, so the 3005 read next can only come from the missing library.
  EXPECT_FALSE(m_cl.bChargeComposanteType(clAbsent, &e2));
  EXPECT_EQ(e2.nGetUserErrorCode(), 3005u);
}

}  // namespace
}  // namespace vj
