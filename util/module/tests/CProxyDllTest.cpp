// The library loader: where it looks, what it records when it fails, and
// the start and end of the library it loads.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/BibliothequesTest.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/module/CProxyDll.h"
#include "util/platform/WinUtf8.h"

namespace vj {
namespace {

namespace fs = std::filesystem;
using test::CBibliothequeTest;
using test::CJournalBibliotheque;
using test::STEvenement;

// A module whose code loads libraries: its table holds the loader's error.
const STErrorDef gstErreurs[] = {{72701, 300, 72701, 3}};
// The fixture declares this module as the current one and the tests build their CXError objects on
// it. std::size keeps the count in step with gstErreurs.
const _stMyModuleInfo gstModuleChargeur = {
    gstErreurs, std::size(gstErreurs), 99, L"vjtest.dylib", L"1.2.3", &bGetResAnsi99, nullptr, nullptr, 0,
    nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr},
};

// The file system paths here are narrow strings while the loader takes and returns wide ones.
std::wstring W(const std::string& s) { return plateforme::swUTF8VersWide(s.c_str()); }

// Must not end in "/": the tests append it themselves and compare whole paths.
const std::string kREPERTOIRE = VJ_TEST_BIBLIOTHEQUES;

// Follows the process's own link under /proc, which gives the real place of the executable
// whatever the current directory is.
fs::path RepertoireExecutable() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A copy of a test library under a name of its own, removed at the end.
class CCopie {
 public:
  CCopie(const fs::path& repertoire, const char* pszForme = "vm") {
    static int n = 0;
    // The process number and a counter keep the name unique between test processes and between
    // copies: process 1234 first makes vjtestcopie_1234_1.dylib. No library already loaded can
    // answer to that name.
    m_sNom = "vjtestcopie_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".dylib";
    m_chemin = repertoire / m_sNom;
    fs::copy_file(test::sCheminBibliotheque(pszForme), m_chemin, fs::copy_options::overwrite_existing);
  }
  ~CCopie() {
    // The form with an error code does not throw, as a destructor must not.
    std::error_code e;
    fs::remove(m_chemin, e);
  }
  std::wstring wNom() const { return W(m_sNom); }
  const fs::path& chemin() const { return m_chemin; }

 private:
  std::string m_sNom;
  fs::path m_chemin;
};

bool bEstCharge(const fs::path& chemin) {
  // RTLD_NOLOAD opens nothing new: it gives a handle only if the library is already in the
  // process.
  void* h = dlopen(chemin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  // The successful probe took a reference of its own; without this the library would stay loaded
  // and later checks would be wrong.
  dlclose(h);
  return true;
}

// Each test gets a fresh loader in m_cl, with the module declared and the journal empty. The
// module, the journal and ghInstanceVMConversion are shared by the whole process, so what one test
// leaves there would reach the next.
class ProxyDll : public testing::Test {
 protected:
  void SetUp() override {
    CModuleCourant::Declare(&gstModuleChargeur, L"VJTE");
    CJournalBibliotheque::Vide();
  }
  void TearDown() override {
    // Unloads while the module is still declared. A test that has already unloaded loses nothing,
    // since a second Unload does nothing.
    m_cl.Unload();
    CModuleCourant::Declare(nullptr, nullptr);
    ghInstanceVMConversion = nullptr;
  }
  // The failure of one path as the loader records it.
  static void VerifieEchec(const CXError& e, const std::wstring& sChemin) {
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
    EXPECT_EQ(e.nGetUserErrorCode(), 72701u);
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()), L"The library " + sChemin + L" cannot be loaded.");
    // The system's text depends on the cause and the platform, so it only has to be present.
    EXPECT_NE(std::wstring(e.pszGetSystemErrorMessage()), L"");
    EXPECT_EQ(std::wstring(e.pszGetDebugMessage()), L"DLL qui provoque le chargement : VJTE");
  }
  CProxyDll m_cl;
};

TEST_F(ProxyDll, LoadsFromTheDirectoryGivenWithOrWithoutSlash) {
  for (const std::string& sRepertoire : {kREPERTOIRE, kREPERTOIRE + "/"}) {
    CXError e(&gstModuleChargeur);
    wchar_t sz[kTAILLE_CHEMIN_DLL] = {};
    ASSERT_TRUE(m_cl.bLoad(L"vjtestvm.dylib", &e, W(sRepertoire).c_str(), sz)) << sRepertoire;
    // One "/" in both cases: it is added when the directory lacks it and not doubled when it is
    // there.
    EXPECT_EQ(std::wstring(sz), W(kREPERTOIRE + "/vjtestvm.dylib"));
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    EXPECT_NE(m_cl.hGetHandle(), nullptr);
    EXPECT_NE(m_cl.pfnGetQueryProxy(), nullptr);
    EXPECT_NE(m_cl.pfnGetCommandeComposante(), nullptr);
    EXPECT_EQ(m_cl.pfnGetQueryProxyEx(), nullptr);  // the library lacks them: not a failure
    EXPECT_EQ(m_cl.pfnGetDeclareProxy(), nullptr);
    m_cl.Unload();
  }
}

// bInitLibrary runs inside bLoad, so the journal has to be in place before. Opening the same file
// first does that, and the loader then gets the same library instance with its journal already
// connected.
TEST_F(ProxyDll, StartsTheLibraryWithItsHandle) {
  CBibliothequeTest clJournal("vm");  // the same library, opened first to hear it
  ASSERT_TRUE(m_cl.bLoad(L"vjtestvm.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  EXPECT_EQ(m_cl.hGetHandle(), clJournal.hInstance());
  EXPECT_EQ(CJournalBibliotheque::tab(),
            (std::vector<STEvenement>{{"bInitLibrary", reinterpret_cast<std::intptr_t>(clJournal.h()), 0}}));
}

TEST_F(ProxyDll, UnloadEndsTheLibraryThenClosesIt) {
  ASSERT_TRUE(m_cl.bLoad(L"vjtestvm.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  // Installed only after the load, so the start is not heard and the journal holds nothing but the
  // end.
  CJournalBibliotheque::Installe(m_cl.hGetHandle());
  m_cl.Unload();
  EXPECT_EQ(CJournalBibliotheque::tabQuoi(), (std::vector<std::string>{"TermLibrary", "fini"}));
  // The handle was the only one on the library, so closing it must take the library out of the
  // process.
  EXPECT_FALSE(bEstCharge(test::sCheminBibliotheque("vm")));
  EXPECT_EQ(m_cl.hGetHandle(), nullptr);
  EXPECT_EQ(m_cl.pfnGetQueryProxy(), nullptr);
  EXPECT_EQ(m_cl.pfnGetQueryProxyEx(), nullptr);
  EXPECT_EQ(m_cl.pfnGetDeclareProxy(), nullptr);
  EXPECT_EQ(m_cl.pfnGetCommandeComposante(), nullptr);
  m_cl.Unload();  // a second time: nothing
  EXPECT_EQ(CJournalBibliotheque::tab().size(), 2u);
}

// The copy sits where a load without a directory would find it. Giving an empty directory instead
// must fail, with that directory's path in the error, which shows there is no fallback.
TEST_F(ProxyDll, DirectoryGivenIsTheOnlyPlace) {
  const CCopie clCopie(RepertoireExecutable());  // present in the executable's directory
  const fs::path vide = fs::temp_directory_path() / ("vjtestvide_" + std::to_string(getpid()));
  fs::create_directories(vide);
  CXError e(&gstModuleChargeur);
  EXPECT_FALSE(m_cl.bLoad(clCopie.wNom().c_str(), &e, W(vide.string()).c_str(), nullptr));
  EXPECT_EQ(m_cl.hGetHandle(), nullptr);
  VerifieEchec(e, W(vide.string()) + L"/" + clCopie.wNom());
  EXPECT_EQ(e.nGetNbSubError(), 0);
  EXPECT_FALSE(bEstCharge(clCopie.chemin()));
  // Removes only an empty directory, which this one still is.
  fs::remove(vide);
}

TEST_F(ProxyDll, WithoutDirectoryTheExecutablesDirectory) {
  const CCopie clCopie(RepertoireExecutable());
  // Null and the empty string must act alike. The cast gives both elements one type, without which
  // the list could not be deduced.
  for (const wchar_t* pszRepertoire : {static_cast<const wchar_t*>(nullptr), L""}) {
    wchar_t sz[kTAILLE_CHEMIN_DLL] = {};
    CXError e(&gstModuleChargeur);
    ASSERT_TRUE(m_cl.bLoad(clCopie.wNom().c_str(), &e, pszRepertoire, sz));
    EXPECT_EQ(std::wstring(sz), W(clCopie.chemin().string()));
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    m_cl.Unload();
  }
}

TEST_F(ProxyDll, FileNowhereIsOneFailureForTheExecutablesDirectory) {
  CXError e(&gstModuleChargeur);
  EXPECT_FALSE(m_cl.bLoad(L"vjtestabsent.dylib", &e, nullptr, nullptr));
  VerifieEchec(e, W(RepertoireExecutable().string()) + L"/vjtestabsent.dylib");
  EXPECT_EQ(e.nGetNbSubError(), 0);
  // Without an error object the failure is only the result.
  EXPECT_FALSE(m_cl.bLoad(L"vjtestabsent.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
}

TEST_F(ProxyDll, CurrentDirectoryIsNotSearched) {
  const fs::path avant = fs::current_path();
  const fs::path piege = fs::temp_directory_path() / ("vjtestpiege_" + std::to_string(getpid()));
  // The inner block below deletes the copy before this directory is removed; removing it while it
  // still held a file would throw.
  fs::create_directories(piege);
  {
    const CCopie clCopie(piege);
    fs::current_path(piege);
    CXError e(&gstModuleChargeur);
    const bool b = m_cl.bLoad(clCopie.wNom().c_str(), &e, L"", nullptr);
    // The current directory belongs to the whole process, so it is put back before anything is
    // checked.
    fs::current_path(avant);
    EXPECT_FALSE(b);
    EXPECT_FALSE(bEstCharge(clCopie.chemin()));
    VerifieEchec(e, W(RepertoireExecutable().string()) + L"/" + clCopie.wNom());
    EXPECT_EQ(e.nGetNbSubError(), 0);
  }
  fs::remove(piege);
}

// There are two kinds of false from bLoad. When the file cannot be opened there is an error and no
// handle; when the library opens but does not start, the handle stays, no function is bound and
// the error stays empty. The caller must still call Unload in the second case.
TEST_F(ProxyDll, LibraryThatDoesNotStartStaysOpenWithoutError) {
  for (const char* pszForme : {"refus", "nu"}) {
    CXError e(&gstModuleChargeur);
    const std::wstring sNom = W(std::string("vjtest") + pszForme + ".dylib");
    EXPECT_FALSE(m_cl.bLoad(sNom.c_str(), &e, W(kREPERTOIRE).c_str(), nullptr)) << pszForme;
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << pszForme;
    EXPECT_NE(m_cl.hGetHandle(), nullptr) << pszForme;
    EXPECT_EQ(m_cl.pfnGetQueryProxy(), nullptr) << pszForme;  // not bound
    m_cl.Unload();
    EXPECT_FALSE(bEstCharge(test::sCheminBibliotheque(pszForme))) << pszForme;
  }
}

TEST_F(ProxyDll, SecondLoadUnloadsTheFirst) {
  ASSERT_TRUE(m_cl.bLoad(L"vjtestvm.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  CJournalBibliotheque::Installe(m_cl.hGetHandle());
  // The first library is ended and closed even though the second one does not start, so a failed
  // load does not bring the previous library back.
  EXPECT_FALSE(m_cl.bLoad(L"vjtestrefus.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  EXPECT_EQ(CJournalBibliotheque::tabQuoi(), (std::vector<std::string>{"TermLibrary", "fini"}));
}

TEST_F(ProxyDll, PathTooLongIsAFailure) {
  // 300 characters for the directory alone, more than the loader's path limit, so the failure
  // comes from the length and not from a missing file.
  const std::wstring sRepertoire(300, L'r');
  CXError e(&gstModuleChargeur);
  EXPECT_FALSE(m_cl.bLoad(L"vjtestvm.dylib", &e, sRepertoire.c_str(), nullptr));
  EXPECT_EQ(e.nGetUserErrorCode(), 72701u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"File name too long");
}

// A failure fills the error itself when the error is empty or when it is the first of this load,
// replacing what was there. It becomes a sub-error only when the error already holds something and
// an earlier failure of the same load was recorded, as in the last row.
TEST_F(ProxyDll, FailuresOfOneLoadNestAsSubErrors) {
  struct {
    bool bErreurAvant;   // the error holds something before
    bool bPremier;       // no failure recorded yet in this load
    bool bDirect;        // the failure fills the error itself
  } const tab[] = {
      {false, true, true},
      {true, true, true},
      {false, false, true},
      {true, false, false},
  };
  for (const auto& c : tab) {
    CXError e(&gstModuleChargeur);
    if (c.bErreurAvant) CProxyDll::_InitErreurChargement(&e, L"avant", L"/a/x.dylib");
    // The flag is passed by reference: the call reads it to choose the case, then clears it for
    // the next failure.
    signed char bPremier = c.bPremier;
    CProxyDll::_AddErreurChargement(bPremier, &e, L"texte", L"/b/x.dylib");
    EXPECT_FALSE(bPremier);
    if (c.bDirect) {
      VerifieEchec(e, L"/b/x.dylib");
      EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"texte");
      EXPECT_EQ(e.nGetNbSubError(), 0);
    } else {
      EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"avant");
      ASSERT_EQ(e.nGetNbSubError(), 1);
      VerifieEchec(*e.pclGetSubError(0), L"/b/x.dylib");
      // The parent's user message joins its own line and its sub-error's with a line break.
      EXPECT_EQ(std::wstring(e.pszGetUserMessage()),
                L"The library /a/x.dylib cannot be loaded.\r\nThe library /b/x.dylib cannot be loaded.");
    }
  }
  signed char b = true;
  CProxyDll::_AddErreurChargement(b, nullptr, L"texte", L"/x");
  CProxyDll::_InitErreurChargement(nullptr, L"texte", L"/x");
  // With no error object nothing is recorded, so the flag is not used up and the next failure
  // still counts as the first.
  EXPECT_TRUE(b);
}

// Blanks, tabs and newlines around the setting are dropped, then "/" is added unless the text
// already ends in "/" or a backslash. Nothing is added to an empty result: "   " gives "" and not
// "/", which would name the root.
TEST_F(ProxyDll, LibraryDirectorySetting) {
  struct {
    const wchar_t* pszEntree;
    std::wstring sAttendu;
  } const tab[] = {
      {L"  /usr/lib\n", L"/usr/lib/"},
      {L"/usr/lib/", L"/usr/lib/"},
      {L"\t/opt/vj", L"/opt/vj/"},
      {L"/opt\\", L"/opt\\"},
      {L"", L""},
      {L"   ", L""},
      {L"\n", L""},
      {nullptr, L""},
  };
  for (const auto& c : tab) {
    CProxyDll::SetCheminLib(c.pszEntree);
    EXPECT_EQ(std::wstring(CProxyDll::ms_szCheminLib), c.sAttendu) << (c.pszEntree ? c.pszEntree : L"(null)");
  }
  // A directory that fills the buffer keeps room for its "/".
  const std::wstring sLong(300, L'a');
  CProxyDll::SetCheminLib(sLong.c_str());
  // The 300 characters are cut to 258 so that "/" still fits: 259 characters and the terminator.
  EXPECT_EQ(std::wstring(CProxyDll::ms_szCheminLib), std::wstring(258, L'a') + L"/");
  // Also 259 characters, but already ending in "/", so it is kept whole.
  const std::wstring sPlein = std::wstring(258, L'b') + L"/";
  CProxyDll::SetCheminLib(sPlein.c_str());
  EXPECT_EQ(std::wstring(CProxyDll::ms_szCheminLib), sPlein);
  // The setting is static and would otherwise stay for the tests that follow.
  CProxyDll::SetCheminLib(nullptr);
}

// Builds the path without looking at the disk: /a/b need not exist for the answer to be true. In
// the last row, 300 + 1 + 14 characters make 315, which is refused, yet the string still receives
// the full path so that an error can name it.
TEST_F(ProxyDll, ThePathALoadOpens) {
  const std::wstring F = L"vjtestvm.dylib";
  const std::wstring X = W((RepertoireExecutable() / "vjtestvm.dylib").string());
  const std::wstring L300(300, L'r');
  struct {
    const wchar_t* pszRepertoire;
    bool bAttendu;
    std::wstring sAttendu;
  } const tab[] = {
      {L"/a/b", true, L"/a/b/" + F},  {L"/a/b/", true, L"/a/b/" + F}, {nullptr, true, X},
      {L"", true, X},                  {L300.c_str(), false, L300 + L"/" + F},
  };
  for (const auto& c : tab) {
    // Old content, to show that the path replaces it and is not appended.
    std::wstring s = L"avant";
    EXPECT_EQ(CProxyDll::s_bCheminLibrairie(F.c_str(), c.pszRepertoire, s), c.bAttendu) << c.sAttendu;
    EXPECT_EQ(s, c.sAttendu);
  }
}

// Here the disk is consulted: the directory that holds the file wins whichever position it is
// given in. When neither does, the answer is false and the buffer holds the path made from
// pszRepertoire2, or the bare file name if that one is null or empty: T in both gives
// T/vjtestvm.dylib, T only in pszRepertoire1 gives vjtestvm.dylib.
TEST_F(ProxyDll, BuildsTheFullPath) {
  const std::wstring D = W(kREPERTOIRE);
  const std::wstring T = L"/vjtest/nulle/part";
  const std::wstring F = L"vjtestvm.dylib";
  const std::wstring DSlash = D + L"/";
  struct {
    const wchar_t* pszRepertoire2;
    const wchar_t* pszRepertoire1;
    bool bAttendu;
    std::wstring sAttendu;
  } const tab[] = {
      {nullptr, D.c_str(), true, D + L"/" + F},
      {T.c_str(), D.c_str(), true, D + L"/" + F},
      {D.c_str(), T.c_str(), true, D + L"/" + F},
      {T.c_str(), T.c_str(), false, T + L"/" + F},
      {nullptr, T.c_str(), false, F},
      {nullptr, nullptr, false, F},
      {L"", L"", false, F},
      {DSlash.c_str(), nullptr, true, D + L"/" + F},
  };
  for (const auto& c : tab) {
    wchar_t sz[kTAILLE_CHEMIN_DLL] = {};
    EXPECT_EQ(CProxyDll::s_bConstruitCheminDLL(sz, F.c_str(), c.pszRepertoire2, c.pszRepertoire1), c.bAttendu)
        << c.sAttendu;
    EXPECT_EQ(std::wstring(sz), c.sAttendu);
  }
  // Answers true even for a name with no directory and no such library, so it proves nothing about
  // the file.
  EXPECT_TRUE(CProxyDll::bDLLDisponible(L"x", nullptr, nullptr));
}

TEST_F(ProxyDll, StartUpNotificationAsALoadingLibrary) {
  EXPECT_FALSE(m_cl.bInitDLLExecution());  // nothing loaded
  EXPECT_EQ(m_cl.TermDLLExecution(), 0);
  ASSERT_TRUE(m_cl.bLoad(L"vjtestvm.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  // Connected after the load, which leaves bInitLibrary out of the list compared below.
  CJournalBibliotheque::Installe(m_cl.hGetHandle());
  EXPECT_TRUE(m_cl.bInitDLLExecution());
  EXPECT_EQ(m_cl.TermDLLExecution(), 48);
  EXPECT_EQ(CJournalBibliotheque::tab(), (std::vector<STEvenement>{{"3985", 32, 0},
                                                                    {"3985+", 4, 0},
                                                                    {"3985++", 0, 0},
                                                                    {"Execution", 4875, 0}}));
  // A library without Execution needs no start-up.
  EXPECT_FALSE(m_cl.bLoad(L"vjtestnu.dylib", nullptr, W(kREPERTOIRE).c_str(), nullptr));
  // bLoad returned false but the library is still open, and that is enough: unlike the first call
  // of this test, where nothing was loaded, having no Execution counts as success.
  EXPECT_TRUE(m_cl.bInitDLLExecution());
  EXPECT_EQ(m_cl.TermDLLExecution(), 0);
}

TEST_F(ProxyDll, DescribesALibraryAlreadyLoaded) {
  CBibliothequeTest clVM("vm");
  auto pfnQP = reinterpret_cast<PFN_pQueryProxy>(dlsym(clVM.h(), "pQueryProxy"));
  // Takes a handle opened elsewhere and the function pointers as given, with no load and no start
  // of the library.
  const CProxyDll cl(clVM.hInstance(), pfnQP, nullptr);
  EXPECT_EQ(cl.hGetHandle(), clVM.hInstance());
  EXPECT_EQ(cl.pfnGetQueryProxy(), pfnQP);
  EXPECT_EQ(cl.pfnGetQueryProxyEx(), nullptr);
  // Not looked up in the library: it is the DeclareProxy linked into this program.
  EXPECT_EQ(cl.pfnGetDeclareProxy(), &DeclareProxy);
  EXPECT_EQ(cl.pfnGetCommandeComposante(), nullptr);
}

TEST_F(ProxyDll, RegistrationWithTheMachine) {
  // A made-up handle that is only passed on and logged, never used as a library.
  auto* h = reinterpret_cast<HINSTANCE__*>(0x4444);
  EXPECT_FALSE(bInitDLLFromVM(h));
  EXPECT_FALSE(bInitDLLFromVM(h, 3));
  TermDLLFromVM(h);
  CBibliothequeTest clNu("nu");
  // A machine library without the registration functions is treated like no machine at all: both
  // calls answer false.
  ghInstanceVMConversion = clNu.hInstance();
  EXPECT_FALSE(bInitDLLFromVM(h));
  EXPECT_FALSE(bInitDLLFromVM(h, 3));
  CBibliothequeTest clVM("vm");
  ghInstanceVMConversion = clVM.hInstance();
  EXPECT_TRUE(bInitDLLFromVM(h));
  EXPECT_TRUE(bInitDLLFromVM(h, 3));
  TermDLLFromVM(h);
  // Just the three calls made with the "vm" library appear; the earlier attempts left no trace.
  EXPECT_EQ(CJournalBibliotheque::tab(), (std::vector<STEvenement>{{"InitDLL", 0x4444, 0},
                                                                    {"InitDLLEx", 0x4444, 30},
                                                                    {"TermDLL", 0x4444, 0}}));
}

}  // namespace
}  // namespace vj
