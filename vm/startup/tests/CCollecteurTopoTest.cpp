#include "vm/startup/CCollecteurTopo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/IInfoCtxCollecteur.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using namespace zonecollecte;

// A zone made by the test as the collecting process would: header, slots,
// signal.
class ZoneTest {
 public:
  ZoneTest(u32 nCapacite, u32 nTailleSlot, mode_t nMode = 0600, u32 nTaille = 0) {
    m_sZone = "/VJTEST_ZONE_" + std::to_string(::getpid()) + "_" + std::to_string(ms_n);
    m_sSignal = "/VJTEST_SIGNAL_" + std::to_string(::getpid()) + "_" + std::to_string(ms_n++);
    ::shm_unlink(m_sZone.c_str());
    ::sem_unlink(m_sSignal.c_str());
    const int fd = ::shm_open(m_sZone.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ::fchmod(fd, nMode);
    m_nTaille = nTaille != 0 ? nTaille : 512 + nCapacite * nTailleSlot;
    EXPECT_EQ(0, ::ftruncate(fd, m_nTaille));
    m_p = static_cast<u8*>(::mmap(nullptr, m_nTaille, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    Ecrit(kOFFSET_SLOTS, 512);
    Ecrit(kOFFSET_VERSION, 4);
    Ecrit(kOFFSET_ACTIF, 1);
    Ecrit(kOFFSET_CAPACITE, nCapacite);
    Ecrit(kOFFSET_TAILLE_SLOT, nTailleSlot);
    m_pSignal = ::sem_open(m_sSignal.c_str(), O_CREAT | O_EXCL, 0600, 0);
  }
  ~ZoneTest() {
    ::munmap(m_p, m_nTaille);
    ::shm_unlink(m_sZone.c_str());
    ::sem_close(m_pSignal);
    ::sem_unlink(m_sSignal.c_str());
  }
  std::wstring wZone() const { return L"Global\\" + std::wstring(m_sZone.begin() + 1, m_sZone.end()); }
  std::wstring wSignal() const { return L"Global\\" + std::wstring(m_sSignal.begin() + 1, m_sSignal.end()); }
  void Ecrit(u32 n, u32 v) { std::memcpy(m_p + n, &v, 4); }
  u32 Lit(u32 n) const {
    u32 v;
    std::memcpy(&v, m_p + n, 4);
    return v;
  }
  std::string Slot(u32 i, u32 nTailleSlot) const {
    return std::string(reinterpret_cast<const char*>(m_p + 512 + i * nTailleSlot), nTailleSlot);
  }
  int nSignaux() {
    int n = 0;
    while (::sem_trywait(m_pSignal) == 0) ++n;
    return n;
  }
  u8* m_p = nullptr;

 private:
  static inline int ms_n = 0;
  std::string m_sZone, m_sSignal;
  u32 m_nTaille;
  sem_t* m_pSignal;
};

std::string sLogin() {
  const passwd* p = ::getpwuid(::geteuid());
  return p != nullptr ? p->pw_name : "";
}

// Checks the common start of a record and gives what follows the type line.
std::string sApresType(const std::string& sSlot, const std::string& sApp, int nType) {
  const std::string sDebut = "4\r\n" + sApp + "\r\n" + sLogin() + "\r\n";
  EXPECT_EQ(sDebut, sSlot.substr(0, sDebut.size()));
  const std::string sDate = sSlot.substr(sDebut.size(), 19);
  EXPECT_EQ(std::string::npos, sDate.substr(0, 17).find_first_not_of("0123456789")) << sDate;
  EXPECT_EQ("\r\n", sDate.substr(17));
  const std::string sType = std::to_string(nType) + "\r\n";
  EXPECT_EQ(sType, sSlot.substr(sDebut.size() + 19, sType.size()));
  return sSlot.substr(sDebut.size() + 19 + sType.size());
}

class CContexteTest final : public IInfoCtxCollecteur {
 public:
  void vRemplitContexte(CXYString<wchar_t>& str) override { str.nAffecteConversion(L"ctx", 3); }
};

class Collecteur : public test::CTestAllocateurCompte {};

TEST_F(Collecteur, InitWritesTheStartRecord) {
  ZoneTest z(4, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.InitVersion(L"21.0");
  cl.Init(L"App\u00E9", L"b", L"c");
  ASSERT_TRUE(cl.bInitialise());
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(1, z.nSignaux());
  const std::string s = sApresType(z.Slot(0, 128), "App\xC3\xA9", 30);
  EXPECT_EQ(std::string("\r\n\r\n21.0\0", 9), s.substr(0, 9));
  EXPECT_EQ(std::string::npos, s.substr(9).find_first_not_of('\0'));
}

TEST_F(Collecteur, ResourcesByTypeAndText) {
  ZoneTest z(8, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.Init(L"A", L"", L"");
  z.nSignaux();
  CContexteTest ctx;
  cl.vAjouteRessourceW(&ctx, 12, L"ignored");
  cl.vAjouteRessourceA(nullptr, 32, "ignored");
  cl.vAjouteRessourceW(nullptr, 3, L"");
  cl.vAjouteRessourceW(nullptr, 9, L"lib.vjl");  // the loader's event: not a resource type kept
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  cl.vAjouteRessourceW(&ctx, 3, L"file.fic");
  cl.vAjouteRessourceA(nullptr, 4, "caf\xE9");
  cl.vAjouteUtiliseComposant(nullptr, L"comp", nullptr);
  EXPECT_EQ(4u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(3, z.nSignaux());
  EXPECT_EQ(std::string("file.fic\r\nctx\r\n\0", 16), sApresType(z.Slot(1, 128), "A", 3).substr(0, 16));
  EXPECT_EQ(std::string("caf\xC3\xA9\r\n\r\n\0", 10), sApresType(z.Slot(2, 128), "A", 4).substr(0, 10));
  EXPECT_EQ(std::string("comp\t\r\n\r\n", 9), sApresType(z.Slot(3, 128), "A", 31).substr(0, 9));
}

TEST_F(Collecteur, FullZoneOnlyCountsDropped) {
  ZoneTest z(1, 128);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.Init(L"A", L"", L"");
  const std::string sAvant(reinterpret_cast<const char*>(z.m_p), 512 + 128);
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  cl.vAjouteRessourceW(nullptr, 3, L"y");
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(2u, z.Lit(kOFFSET_PERDUS));
  EXPECT_EQ(sAvant.substr(512), std::string(reinterpret_cast<const char*>(z.m_p) + 512, 128));
}

TEST_F(Collecteur, NewerOrInactiveZoneReceivesNothing) {
  ZoneTest z(4, 128);
  z.Ecrit(kOFFSET_VERSION, 5);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.Init(L"A", L"", L"");
  EXPECT_TRUE(cl.bInitialise());
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  z.Ecrit(kOFFSET_VERSION, 4);
  z.Ecrit(kOFFSET_ACTIF, 0);
  cl.vAjouteRessourceW(nullptr, 3, L"x");
  EXPECT_EQ(0u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(0u, z.Lit(kOFFSET_PERDUS));
  EXPECT_EQ(0, z.nSignaux());
}

// Offsets come from another process: a slot outside the mapped zone is never
// written, whatever the header says.
TEST_F(Collecteur, SlotsOutsideTheZoneAreNeverWritten) {
  struct Cas {
    u32 nOffset, nTailleSlot, nUtilises;
  } tab[] = {{512, 0, 0}, {512, 0x10000, 0}, {0xFFFFFF00u, 128, 0}, {512, 128, 0x7FFFFFFF}, {0, 128, 0},
             {512, 0x80000000u, 2}};
  for (const Cas& c : tab) {
    ZoneTest z(0x7FFFFFFF, 128, 0600, 512 + 4 * 128);
    z.Ecrit(kOFFSET_SLOTS, c.nOffset);
    z.Ecrit(kOFFSET_TAILLE_SLOT, c.nTailleSlot);
    z.Ecrit(kOFFSET_UTILISES, c.nUtilises);
    CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
    cl.Init(L"A", L"", L"");
    cl.vAjouteRessourceW(nullptr, 3, L"x");
    EXPECT_EQ(c.nUtilises, z.Lit(kOFFSET_UTILISES));
    EXPECT_EQ(0, z.nSignaux());
  }
}

TEST_F(Collecteur, ZoneOpenToOthersOrMissingIsRefused) {
  {
    ZoneTest z(4, 128, 0666);
    CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
    cl.Init(L"A", L"", L"");
    EXPECT_FALSE(cl.bInitialise());
    EXPECT_EQ(0u, z.Lit(kOFFSET_UTILISES));
  }
  CCollecteurTopo cl(L"Global\\VJTEST_ABSENTE", L"Global\\VJTEST_ABSENT");
  cl.Init(L"A", L"", L"");
  EXPECT_FALSE(cl.bInitialise());
  cl.vAjouteRessourceW(nullptr, 3, L"x");  // ignored without a zone
}

TEST_F(Collecteur, RecordThatDoesNotFitIsAbandoned) {
  ZoneTest z(4, 40);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.Init(L"A", L"", L"");
  const u32 n = z.Lit(kOFFSET_UTILISES);
  cl.vAjouteRessourceW(nullptr, 3, std::wstring(100, L'x').c_str());
  EXPECT_EQ(n, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ(std::string(40, '\0'), z.Slot(n, 40));
}

TEST_F(Collecteur, ErrorRecord) {
  ZoneTest z(4, 512);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  cl.InitVersion(L"V");
  cl.Init(L"A", L"", L"");
  _CXErrorModule0 e1;
  e1.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  cl.vAjouteErreur(&e1, true);
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  _CXErrorModule0 e(1029, L"f");
  e.SetErrorLevel(CXError::ERRORLEVEL_3);
  e.SetUserErrorMessage(&gstMyModuleInfo0, 1029, L"line1\r\nline2");
  cl.vAjouteErreur(&e, true);
  ASSERT_EQ(2u, z.Lit(kOFFSET_UTILISES));
  const std::string s = sApresType(z.Slot(1, 512), "A", 29);
  u32 nLongueur;
  std::memcpy(&nLongueur, s.data(), 4);
  EXPECT_EQ(3, s[4]);
  EXPECT_EQ(1, s[5]);
  u32 nErreur;
  std::memcpy(&nErreur, s.data() + 6, 4);
  EXPECT_EQ(1029u, nErreur);
  EXPECT_NE(std::string::npos, s.find(std::string("line1\x04line2\0", 12)));
  EXPECT_EQ(std::string("V\0", 2), s.substr(4 + nLongueur, 2));
}

TEST_F(Collecteur, ServerURLIsReadBounded) {
  ZoneTest z(4, 128);
  std::memset(z.m_p + kOFFSET_URL, 'u', 300);
  CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str());
  CXYString<wchar_t> str;
  EXPECT_FALSE(cl.bGetServerURL(&str));
  cl.Init(L"A", L"", L"");
  EXPECT_FALSE(cl.bGetServerURL(nullptr));
  ASSERT_TRUE(cl.bGetServerURL(&str));
  EXPECT_EQ(std::wstring(254, L'u'), std::wstring(str.pszGet()));
  cl.Term();
  EXPECT_FALSE(cl.bInitialise());
}

}  // namespace
}  // namespace vj
