/*
 * Drives CCollecteurTopo against a shared zone that the tests build themselves, with its signal
 * and its mutex. Init opens the three by name and writes a start record, then the vAjoute methods
 * append one record per slot. The tests read back the header counters and the raw bytes of the
 * slots. InitVersion comes before Init where the version must appear in the records.
 */
#include "vm/startup/CCollecteurTopo.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "include/IInfoCtxCollecteur.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ZoneCollecte.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using namespace zonecollecte;

using ZoneTest = test::CZoneCollecte;

// Gives the login of the effective user, or an empty text when the system has no entry for it.
std::string sLogin() {
  const passwd* p = ::getpwuid(::geteuid());
  return p != nullptr ? p->pw_name : "";
}

// Checks the common start of a record and gives what follows the type line.
std::string sApresType(const std::string& sSlot, const std::string& sApp, int nType) {
  const std::string sDebut = "4\r\n" + sApp + "\r\n" + sLogin() + "\r\n";
  EXPECT_EQ(sDebut, sSlot.substr(0, sDebut.size()));
  // The date takes 19 bytes: 17 digits, then the line end. With application "A" and login "bob"
  // the start is 11 bytes, so the type line begins at byte 30.
  const std::string sDate = sSlot.substr(sDebut.size(), 19);
  EXPECT_EQ(std::string::npos, sDate.substr(0, 17).find_first_not_of("0123456789")) << sDate;
  EXPECT_EQ("\r\n", sDate.substr(17));
  const std::string sType = std::to_string(nType) + "\r\n";
  EXPECT_EQ(sType, sSlot.substr(sDebut.size() + 19, sType.size()));
  return sSlot.substr(sDebut.size() + 19 + sType.size());
}

// Supplies the fixed text "ctx", which a resource record carries on the line after its name.
class CContexteTest final : public IInfoCtxCollecteur {
 public:
  void vRemplitContexte(CXYString<wchar_t>& str) override { str.nAffecteConversion(L"ctx", 3); }
};

class Collecteur : public test::CTestAllocateurCompte {};

TEST_F(Collecteur, InitWritesTheStartRecord) {
  ZoneTest z(4, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.InitVersion(L"21.0");
  cl.Init(L"App\u00E9", L"b", L"c");
  ASSERT_TRUE(cl.bInitialise());
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  EXPECT_TRUE(z.bSignale());
  const std::string s = sApresType(z.Slot(0, 128), "App\xC3\xA9", 30);
  // The explicit length 9 keeps the final zero in the comparison: two line ends (4), "21.0" (4)
  // and the terminator (1).
  EXPECT_EQ(std::string("\r\n\r\n21.0\0", 9), s.substr(0, 9));
  EXPECT_EQ(std::string::npos, s.substr(9).find_first_not_of('\0'));
}

TEST_F(Collecteur, ResourcesByTypeAndText) {
  ZoneTest z(8, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.Init(L"A", L"", L"");
  // Takes the signal raised by Init, so that the check further down concerns the later records
  // only.
  z.bSignale();
  CContexteTest ctx;
  // Types 12, 32 and 9 and an empty text add nothing: the count stays at 1, the start record.
  cl.vAjouteRessourceW(&ctx, 12, L"ignored");
  cl.vAjouteRessourceA(nullptr, 32, "ignored");
  cl.vAjouteRessourceW(nullptr, 3, L"");
  cl.vAjouteRessourceW(nullptr, 9, L"lib.vjl");  // the loader's event: not a resource type kept
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  cl.vAjouteRessourceW(&ctx, 3, L"file.fic");
  cl.vAjouteRessourceA(nullptr, 4, "caf\xE9");
  cl.vAjouteUtiliseComposant(nullptr, L"comp", nullptr);
  EXPECT_EQ(4u, z.Lit(kOFFSET_UTILISES));
  EXPECT_TRUE(z.bSignale());
  EXPECT_EQ(std::string("file.fic\r\nctx\r\n\0", 16), sApresType(z.Slot(1, 128), "A", 3).substr(0, 16));
  // The 8-bit E9 is written as the two UTF-8 bytes C3 A9. Without a context its line stays empty.
  EXPECT_EQ(std::string("caf\xC3\xA9\r\n\r\n\0", 10), sApresType(z.Slot(2, 128), "A", 4).substr(0, 10));
  // The component call takes no type and writes 31 itself; the tab stays after the name even when
  // the last argument is null.
  EXPECT_EQ(std::string("comp\t\r\n\r\n", 9), sApresType(z.Slot(3, 128), "A", 31).substr(0, 9));
}

TEST_F(Collecteur, FullZoneOnlyCountsDropped) {
  ZoneTest z(1, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.Init(L"A", L"", L"");
  const std::string sAvant(reinterpret_cast<const char*>(z.m_p), 512 + 128);
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  cl.vAjouteRessourceW(nullptr, 3, L"y");
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(2u, z.Lit(kOFFSET_PERDUS));
  // Only the slot is compared, because the header before byte 512 changes with the dropped
  // counter.
  EXPECT_EQ(sAvant.substr(512), std::string(reinterpret_cast<const char*>(z.m_p) + 512, 128));
}

TEST_F(Collecteur, NewerOrInactiveZoneReceivesNothing) {
  ZoneTest z(4, 128);
  z.Ecrit(kOFFSET_VERSION, 5);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.Init(L"A", L"", L"");
  EXPECT_TRUE(cl.bInitialise());
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  // Restores the accepted version before clearing the active mark, so each condition is tested
  // alone. Unlike a full zone, neither case counts a dropped record.
  z.Ecrit(kOFFSET_VERSION, 4);
  z.Ecrit(kOFFSET_ACTIF, 0);
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  EXPECT_EQ(0u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(0u, z.Lit(kOFFSET_PERDUS));
  EXPECT_FALSE(z.bSignale());
}

// Offsets come from another process: a slot outside the mapped zone is never
// written, whatever the header says.
TEST_F(Collecteur, SlotsOutsideTheZoneAreNeverWritten) {
  // The sums must not wrap at 32 bits. In the last row 2 slots of 0x80000000 bytes would wrap to
  // 0, and offset 512 would then look valid. Offset 0 would put the record over the header itself.
  struct Cas {
    u32 nOffset, nTailleSlot, nUtilises;
  } tab[] = {{512, 0, 0}, {512, 0x10000, 0}, {0xFFFFFF00u, 128, 0}, {512, 128, 0x7FFFFFFF}, {0, 128, 0},
             {512, 0x80000000u, 2}};
  for (const Cas& c : tab) {
    // The capacity is huge while only 1024 bytes are mapped, so rows with a lower count cannot be
    // refused merely as full.
    ZoneTest z(0x7FFFFFFF, 128, 0600, 512 + 4 * 128);
    z.Ecrit(kOFFSET_SLOTS, c.nOffset);
    z.Ecrit(kOFFSET_TAILLE_SLOT, c.nTailleSlot);
    z.Ecrit(kOFFSET_UTILISES, c.nUtilises);
    CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
    cl.Init(L"A", L"", L"");
    cl.vAjouteRessourceW(nullptr, 3, L"x");
    EXPECT_EQ(c.nUtilises, z.Lit(kOFFSET_UTILISES));
    EXPECT_FALSE(z.bSignale());
  }
}

TEST_F(Collecteur, ZoneOpenToOthersOrMissingIsRefused) {
  {
    // Mode 0666 lets other users write to the zone, and Init refuses it.
    ZoneTest z(4, 128, 0666);
    CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
    cl.Init(L"A", L"", L"");
    EXPECT_FALSE(cl.bInitialise());
    EXPECT_EQ(0u, z.Lit(kOFFSET_UTILISES));
  }
  CCollecteurTopo cl(L"Z/nonexistent/vjtest_zone", L"VJTEST_ABSENT", L"VJTEST_ABSENT_MUTEX");
  cl.Init(L"A", L"", L"");
  EXPECT_FALSE(cl.bInitialise());
  cl.vAjouteRessourceW(nullptr, 3, L"x");  // ignored without a zone
}

TEST_F(Collecteur, RecordThatDoesNotFitIsAbandoned) {
  ZoneTest z(4, 40);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.Init(L"A", L"", L"");
  // Read rather than assumed: whether the start record fits in 40 bytes depends on the length of
  // the login.
  const u32 n = z.Lit(kOFFSET_UTILISES);
  cl.vAjouteRessourceW(nullptr, 3, std::wstring(100, L'x').c_str());
  EXPECT_EQ(n, z.Lit(kOFFSET_UTILISES));
  // The next slot must still be all zero, so an abandoned record leaves no partial text.
  EXPECT_EQ(std::string(40, '\0'), z.Slot(n, 40));
}

TEST_F(Collecteur, ErrorRecord) {
  ZoneTest z(4, 512);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.InitVersion(L"V");
  cl.Init(L"A", L"", L"");
  _CXErrorModule0 e1;
  // An error of level NONE writes no record, so the count stays at 1.
  e1.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  cl.vAjouteErreur(&e1, true);
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  _CXErrorModule0 e(1029, L"f");
  e.SetErrorLevel(CXError::ERRORLEVEL_3);
  e.SetUserErrorMessage(&gstMyModuleInfo0, 1029, L"line1\r\nline2");
  cl.vAjouteErreur(&e, true);
  ASSERT_EQ(2u, z.Lit(kOFFSET_UTILISES));
  const std::string s = sApresType(z.Slot(1, 512), "A", 29);
  // An error record goes on in binary after its type line: a 4-byte length, two single bytes, then
  // the error number at byte 6. The copies avoid reading an integer at an unaligned address.
  u32 nLongueur;
  std::memcpy(&nLongueur, s.data(), 4);
  EXPECT_EQ(3, s[4]);
  EXPECT_EQ(1, s[5]);
  u32 nErreur;
  std::memcpy(&nErreur, s.data() + 6, 4);
  EXPECT_EQ(1029u, nErreur);
  // The line end inside the message becomes the single byte 04, which keeps it distinct from the
  // line ends between fields.
  EXPECT_NE(std::string::npos, s.find(std::string("line1\x04line2\0", 12)));
  // The length counts the bytes after itself, so the version starts at 4 + nLongueur.
  EXPECT_EQ(std::string("V\0", 2), s.substr(4 + nLongueur, 2));
}

TEST_F(Collecteur, ServerURLIsReadBounded) {
  ZoneTest z(4, 128);
  // Puts 300 characters without a terminator in the URL field; the reader must stop by itself, at
  // 254.
  std::memset(z.m_p + kOFFSET_URL, 'u', 300);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  CXYString<wchar_t> str;
  EXPECT_FALSE(cl.bGetServerURL(&str));
  cl.Init(L"A", L"", L"");
  EXPECT_FALSE(cl.bGetServerURL(nullptr));
  ASSERT_TRUE(cl.bGetServerURL(&str));
  EXPECT_EQ(std::wstring(254, L'u'), std::wstring(str.pszGet()));
  cl.Term();
  EXPECT_FALSE(cl.bInitialise());
}

TEST(CollecteurURI, URIConversionsAreNotServed) {
  CTString str(L"avant");
  EXPECT_FALSE(CCollecteurTopo::__bURIVersFichier(L"file:///tmp/a.txt", str));
  EXPECT_FALSE(CCollecteurTopo::__bURIVersRepertoire(L"file:///tmp/", str));
  EXPECT_STREQ(L"avant", str.pszGet());
}

// The zone mutex is a lock between processes: a record waits while the
// collecting process holds it, and a holder that dies releases it.
TEST_F(Collecteur, RecordsWaitForTheZoneMutex) {
  ZoneTest z(4, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  cl.Init(L"A", L"", L"");
  ASSERT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  ASSERT_TRUE(z.m_clMutex.bTake(0, true));
  std::thread th([&cl] { cl.vAjouteRessourceW(nullptr, 3, L"x"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  // The release must come before the join: the thread cannot finish its record while this process
  // holds the mutex.
  ASSERT_TRUE(z.m_clMutex.bRend(true));
  th.join();
  EXPECT_EQ(2u, z.Lit(kOFFSET_UTILISES));

  const pid_t nPid = ::fork();
  ASSERT_NE(-1, nPid);
  if (nPid == 0) {
    // The child opens the mutex by name for itself and never calls bRend, so only its end can free
    // the lock.
    CVJSemProccess clEnfant;
    const bool b = clEnfant.bOpen(z.wMutex().c_str(), 1) && clEnfant.bTake(0, true);
    clEnfant.Close();
    ::_exit(b ? 0 : 1);  // dies holding the lock
  }
  int nStatut = 0;
  ASSERT_EQ(nPid, ::waitpid(nPid, &nStatut, 0));
  // Status 0 proves that the child did take the lock; otherwise the next record would show nothing
  // about its release.
  ASSERT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
  cl.vAjouteRessourceW(nullptr, 3, L"y");
  EXPECT_EQ(3u, z.Lit(kOFFSET_UTILISES));
}

}  // namespace
}  // namespace vj
