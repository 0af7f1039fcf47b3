// The lock manager of a file: the bytes its locks hold, read with the lock
// test from another process; whole-file and zone locks between processes
// and between the contexts of one process; probes that free nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/ProcessusTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "util/files/CDiskFile.h"

namespace vj::test {

namespace {

// From another process: whether some process holds a byte of the range.
bool bTenu(const std::string& sChemin, i64 nOffset, i64 nTaille) {
  const int fd = ::open(sChemin.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = nOffset;
  fl.l_len = nTaille;
  const bool b = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return b;
}

// The bytes expected held (true) or free (false), checked from a child:
// the index of the first wrong one + 1, 0 when all are right.
struct STOctets {
  i64 nOffset;
  i64 nTaille;
  bool bTenu;
};

// A lock of another kind the process takes and gives back around the
// operation tested, and the bytes held while it is.
struct STAutreVerrou {
  const char* pszNom;
  std::function<void()> Prend;
  std::function<void()> Rend;
  std::vector<STOctets> tabTenus;
};

int nVerifieOctets(const std::string& sChemin, std::vector<STOctets> tab) {
  CProcessusEnfant cl([&] {
    for (std::size_t i = 0; i < tab.size(); ++i)
      if (bTenu(sChemin, tab[i].nOffset, tab[i].nTaille) != tab[i].bTenu) return static_cast<int>(i + 1);
    return 0;
  });
  return cl.nAttend();
}

// The locks of the system that this process holds on the file (through any
// of its descriptors of it) and that lie wholly within [nDebut, nFin]. The
// kernel gives a descriptor's locks in its fdinfo in one piece, under the
// file's lock list; its whole list (/proc/locks) is walked again by position
// for each page and, while other tests lock and unlock, skips or repeats
// lines. Descriptors that share one open file show its locks alike: a lock
// is counted once.
std::set<std::string> tabVerrousSysteme(const std::string& sChemin, i64 nDebut = 0, i64 nFin = INT64_MAX) {
  struct stat st {};
  if (::stat(sChemin.c_str(), &st) != 0) return {"no file"};
  const std::string sInode = ":" + std::to_string(st.st_ino);
  std::set<std::string> tabVerrous;
  for (const auto& clEntree : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat stFd {};
    if (::stat(clEntree.path().c_str(), &stFd) != 0 || stFd.st_ino != st.st_ino || stFd.st_dev != st.st_dev) continue;
    std::ifstream f("/proc/self/fdinfo/" + clEntree.path().filename().string());
    for (std::string sLigne; std::getline(f, sLigne);) {
      if (sLigne.rfind("lock:", 0) != 0) continue;
      // "lock:\t1: OFDLCK ADVISORY  WRITE -1 fe:00:ino start end"
      const std::string sVerrou = sLigne.substr(sLigne.find(':', 5) + 1);
      std::istringstream is(sVerrou);
      std::string sChamp;
      for (int i = 0; i < 5 && is >> sChamp; ++i) {
      }
      std::string sDebut;
      std::string sFin;
      is >> sDebut >> sFin;
      if (sChamp.size() <= sInode.size() || sChamp.compare(sChamp.size() - sInode.size(), sInode.size(), sInode) != 0)
        continue;
      if (sDebut.empty() || sFin == "EOF" || sFin.empty()) continue;
      if (std::stoll(sDebut) >= nDebut && std::stoll(sFin) <= nFin) tabVerrous.insert(sVerrou);
    }
  }
  return tabVerrous;
}

int nVerrousSysteme(const std::string& sChemin, i64 nDebut = 0, i64 nFin = INT64_MAX) {
  const std::set<std::string> tab = tabVerrousSysteme(sChemin, nDebut, nFin);
  return tab.count("no file") != 0 ? -1 : static_cast<int>(tab.size());
}

class Verrous : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclFic = new CFileFic(pclDescriptionTest());
    CreeFic(*m_pclFic, L"verrous.fic");
    CDataAccess clAcces(1);
    for (u32 i = 0; i < 3; ++i) nFicAjoute(*m_pclFic, &clAcces, &i, 4);
    L = m_pclFic->pclGetLocks();
    B = L->nGetBase();
    Z = L->nGetZ();
    S = static_cast<i64>(L->nGetS());
    X = m_pclFic->_oRecordNumber2RecordOffset(2);
    N = m_pclFic->_nRecordSizeOnDisk();
  }
  void TearDown() override { delete m_pclFic; }

  std::string Chemin() const { return A("verrous.fic"); }

  CFileFic* m_pclFic = nullptr;
  CLocks* L = nullptr;
  i64 B = 0;
  i64 Z = 0;
  i64 S = 0;
  i64 X = 0;
  u64 N = 0;
  CDataAccess m_clA{1};
  CDataAccess m_clB{2};
};

TEST_F(Verrous, ExclusiveZoneLockHoldsItsIntentWriteAndShareBytes) {
  EXPECT_EQ(B, 0x7FFFFFFF);
  EXPECT_EQ(S, 44);
  L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
  const i64 n = static_cast<i64>(N);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + 1, 1, true},
                                      {X, 1, false},
                                      {X + 2, 1, false},
                                      {X + B + 1, 1, false},
                                      {X + B + 2, 1, true},
                                      {X + B + n, 1, true},
                                      {X + B + n + 1, 1, false}}),
            0);
  L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + 1, 1, false}, {X + B + 2, n - 1, false}}), 0);
  // A share lock holds one share byte alone.
  L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 3, 1, true}, {X + B + 2, 1, false}, {X + B + 4, n - 3, false}}), 0);
  L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 3, 1, false}}), 0);
}

// Another process finds, among a row of 4096 zones, those this process
// holds (exclusive: intent, write and share bytes; a read: one share byte;
// a user W lock), and no other, with lock tests that grow with the zones
// held (halving the row: a few per level for each), not with the row.
TEST_F(Verrous, TheZonesAnotherProcessHoldsAmongARowAreFoundByHalving) {
  const i64 X1 = m_pclFic->_oRecordNumber2RecordOffset(1);
  const i64 n = static_cast<i64>(N);
  constexpr i64 kZones = 4096;
  L->xLockZone(1, X1, N, CLocksE::LT_EXCLUSIF, 0);
  L->xLockZone(1, X1 + 5 * n, N, CLocksE::LT_EXCLUSIF, 0);
  L->xLockZone(1, X1 + 6 * n, N, CLocksE::LT_PARTAGE, 0);
  L->xeUserLockZone(&m_clA, 1, X1 + 2000 * n, N, CLocksE::LT_W, 0);
  L->xLockZone(1, X1 + (kZones - 1) * n, N, CLocksE::LT_EXCLUSIF, 0);
  const std::wstring sChemin = W(L"verrous.fic");
  const std::vector<i64> tabAttendus{0, 5, 6, 2000, kZones - 1};
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    std::vector<i64> tab;
    const i64 nTests = clAutre.pclGetLocks()->nZonesHeldByAnotherProcess(X1, N, kZones, &tab);
    if (tab != tabAttendus) return 1;
    // Five zones, twelve levels, at most two tests of each half met.
    if (nTests > 5 * 12 * 4 + 2) return 2;
    // None held: one block, two tests.
    tab.clear();
    if (clAutre.pclGetLocks()->nZonesHeldByAnotherProcess(X1 + kZones * n, N, kZones, &tab) != 2 || !tab.empty())
      return 3;
    return 0;
  });
  EXPECT_EQ(cl.nAttend(), 0);
  // This process's own locks are none of another's.
  std::vector<i64> tab;
  L->nZonesHeldByAnotherProcess(X1, N, kZones, &tab);
  EXPECT_TRUE(tab.empty());
  L->xUnlockZone(1, X1, N, CLocksE::LT_EXCLUSIF);
  L->xUnlockZone(1, X1 + 5 * n, N, CLocksE::LT_EXCLUSIF);
  L->xUnlockZone(1, X1 + 6 * n, N, CLocksE::LT_PARTAGE);
  L->xUnlockZone(1, X1 + (kZones - 1) * n, N, CLocksE::LT_EXCLUSIF);
}

// A read under way keeps its share byte through a write of the same zone by
// this process (an exclusive or direct lock over it, given back before the
// read ends): another process's whole-file lock still waits for the reader,
// and the read's end frees the byte, as the next read takes one again. The
// index's rebuild holds its header read lock through its header writes; the
// data file's header read goes on through an addition.
TEST_F(Verrous, AReadKeepsItsShareByteThroughAWriteOfTheSameZone) {
  struct STCas {
    const char* pszNom;
    std::function<void()> Lit;
    std::function<void()> Ecrit;
    std::function<void()> FinEcrit;
    std::function<void()> FinLit;
    i64 o;  // the zone
    i64 n;
  };
  const i64 nN = static_cast<i64>(N);
  const std::vector<STCas> tabCas = {
      {"the header zone (index road)", [&] { L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT); },
       [&] { L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT); },
       [&] { L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); }, Z, S},
      {"the header zone (data file road)", [&] { m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_DIRECT); },
       [&] { m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_DIRECT); },
       [&] { m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_PARTAGE); }, Z, S},
      {"a record under its exclusive lock", [&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE); }, X, nN},
      {"a record under its direct lock", [&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xLockZone(1, X, N, CLocksE::LT_DIRECT, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_DIRECT); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE); }, X, nN},
      {"a record under a user RW lock", [&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_RW, 0); },
       [&] { L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE); }, X, nN},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    const i64 o = st.o;
    const i64 n = st.n;
    for (int nTour = 0; nTour < 2; ++nTour) {
      SCOPED_TRACE(nTour);
      st.Lit();
      EXPECT_EQ(nVerifieOctets(Chemin(), {{o + B + 3, 1, true}, {o + B + 2, 1, false}, {o + 1, 1, false}}), 0);
      st.Ecrit();
      EXPECT_EQ(nVerifieOctets(Chemin(), {{o + 1, 1, true}, {o + B + 2, n - 1, true}}), 0);
      st.FinEcrit();
      // The write's bytes free, the read's share byte held.
      EXPECT_EQ(nVerifieOctets(Chemin(), {{o + B + 3, 1, true},
                                          {o + 1, 1, false},
                                          {o + B + 2, 1, false},
                                          {o + B + 4, n - 3, false}}),
                0);
      st.FinLit();
      EXPECT_EQ(nVerifieOctets(Chemin(), {{o + 1, 1, false}, {o + B + 1, n + 1, false}}), 0);
    }
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
  }
}

// The header's reads and writes of the data file in every order: while the
// write is held its bytes are; while a read alone is, its share byte alone;
// after both, nothing, and no record of a lock stays.
TEST_F(Verrous, HeaderReadsAndWritesInEveryOrderLeaveWhatIsHeld) {
  // L read, E write, l end of the read, e end of the write.
  for (const char* pszOrdre : {"LEel", "LEle", "ELle", "ELel"}) {
    SCOPED_TRACE(pszOrdre);
    int nLectures = 0;
    int nEcritures = 0;
    for (const char* p = pszOrdre; *p != 0; ++p) {
      SCOPED_TRACE(*p);
      switch (*p) {
        case 'L': m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_PARTAGE), ++nLectures; break;
        case 'E': m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_DIRECT), ++nEcritures; break;
        case 'l': m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_PARTAGE), --nLectures; break;
        default: m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_DIRECT), --nEcritures; break;
      }
      if (nEcritures > 0)
        EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + 1, 1, true}, {Z + B + 2, S - 1, true}}), 0);
      else if (nLectures > 0)
        EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + 1, 1, false}, {Z + B + 2, 1, false}, {Z + B + 3, 1, true},
                                            {Z + B + 4, S - 3, false}}),
                  0);
      else
        EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + 1, 1, false}, {Z + B + 1, S + 1, false}}), 0);
    }
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
    // A read after them takes its byte and gives it back.
    m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_PARTAGE);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 3, 1, true}}), 0);
    m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_PARTAGE);
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
  }
}

// The header zone's direct exclusive lock holds its intent byte and its
// write and share bytes, and gives both back; what the process holds between
// the two (every other zone's intent byte, an exclusive lock kept after a
// user W lock, a user RW lock, a share byte, a range of its own) stays held
// through it, whatever was taken and given back before.
TEST_F(Verrous, TheHeaderZoneGoesAndLeavesEveryOtherByteBetweenItsParts) {
  const i64 n = static_cast<i64>(N);
  const i64 X1 = m_pclFic->_oRecordNumber2RecordOffset(1);
  const auto Entete = [&](bool bTenuAttendu) {
    return STOctets{Z + 1, 1, bTenuAttendu};
  };
  const auto EnteteHaut = [&](bool bTenuAttendu) {
    return STOctets{Z + B + 2, S - 1, bTenuAttendu};
  };
  const std::vector<STAutreVerrou> tabCas = {
      {"nothing else", [] {}, [] {}, {}},
      {"a record's exclusive lock", [&] { L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF); }, {{X + 1, 1, true}, {X + B + 2, n - 1, true}}},
      {"a record's direct lock", [&] { L->xLockZone(1, X, N, CLocksE::LT_DIRECT, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_DIRECT); }, {{X + 1, 1, true}, {X + B + 2, n - 1, true}}},
      {"a user RW lock", [&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_RW, 0); },
       [&] { L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER); }, {{X + 1, 1, true}, {X + B + 2, n - 1, true}}},
      {"an exclusive lock over a user W lock",
       [&] {
         L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0);
         L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
       },
       [&] {
         L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF);
         L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER);
       },
       {{X + 1, 1, true}, {X + B + 2, n - 1, true}}},
      {"two records' exclusive locks, one given back",
       [&] {
         L->xLockZone(1, X1, N, CLocksE::LT_EXCLUSIF, 0);
         L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
         L->xUnlockZone(1, X1, N, CLocksE::LT_EXCLUSIF);
       },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF); },
       {{X + 1, 1, true}, {X1 + 1, 1, false}, {X1 + B + 2, n - 1, false}}},
      {"a record's share byte", [&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE); }, {{X + B + 3, 1, true}}},
  };
  for (const STAutreVerrou& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    for (int nTour = 0; nTour < 2; ++nTour) {
      st.Prend();
      L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
      std::vector<STOctets> tab = st.tabTenus;
      tab.push_back(Entete(true));
      tab.push_back(EnteteHaut(true));
      EXPECT_EQ(nVerifieOctets(Chemin(), tab), 0);
      EXPECT_EQ(L->bHeaderZoneAloneInItsSpan(), st.tabTenus.empty() || st.tabTenus[0].nOffset > Z + B + 1);
      L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
      tab = st.tabTenus;
      tab.push_back(Entete(false));
      tab.push_back(EnteteHaut(false));
      EXPECT_EQ(nVerifieOctets(Chemin(), tab), 0);
      st.Rend();
      EXPECT_TRUE(L->bHeaderZoneAloneInItsSpan());
      EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + 1, X + n - Z, false}, {Z + B + 1, X + n - Z + 1, false}}), 0);
    }
  }
}

// Another open file of the same inode in the process locks through the same
// descriptor: while one is open beside the file, what the file knows of its
// own locks is not all the descriptor holds, and the header zone goes in its
// two calls, leaving the other's byte held.
TEST_F(Verrous, AnotherOpenFileOfTheSameInodeKeepsItsBytesThroughTheHeaderZone) {
  const i64 X1 = m_pclFic->_oRecordNumber2RecordOffset(1);
  EXPECT_TRUE(L->bHeaderZoneAloneInItsSpan());
  {
    CDiskFile clAutre;
    const std::string s = Chemin();
    clAutre.xOpen(std::wstring(s.begin(), s.end()).c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    ASSERT_TRUE(clAutre.bLock(static_cast<u64>(X1 + 1), 1));
    EXPECT_FALSE(L->bHeaderZoneAloneInItsSpan());
    L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
    L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{X1 + 1, 1, true}, {Z + 1, 1, false}, {Z + B + 2, S - 1, false}}), 0);
    // A record written beside it: the same.
    L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
    L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
    L->xUnlockZoneThenFileZoneW(&m_clA, 1, X, N);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{X1 + 1, 1, true}, {Z + 1, 1, false}, {X + 1, 1, false}}), 0);
    clAutre.bUnlock(static_cast<u64>(X1 + 1), 1);
    clAutre.Close();
  }
  EXPECT_TRUE(L->bHeaderZoneAloneInItsSpan());
}

// A record written under the header zone's lock gives both back together;
// what else the process holds from the header's intent byte to the record's
// last share byte (a user W lock of a record before it, its write byte in the
// mirror between them; a read's share byte; another record's exclusive lock)
// stays held.
TEST_F(Verrous, ARecordAndTheHeaderZoneGoTogetherAndLeaveEveryOtherByte) {
  const i64 n = static_cast<i64>(N);
  const i64 X1 = m_pclFic->_oRecordNumber2RecordOffset(1);
  const i64 X3 = m_pclFic->_oRecordNumber2RecordOffset(3);
  const std::vector<STAutreVerrou> tabCas = {
      {"nothing else", [] {}, [] {}, {}},
      {"a user W lock of a record before it", [&] { L->xeUserLockZone(&m_clB, 2, X1, N, CLocksE::LT_W, 0); },
       [&] { L->xUserUnlockZone(2, X1, N, CLocksE::DELETE_USER); }, {{X1 + B + 2, 1, true}}},
      {"a read of a record before it", [&] { L->xLockZone(2, X1, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xUnlockZone(2, X1, N, CLocksE::LT_PARTAGE); }, {{X1 + B + 3, 1, true}}},
      {"another record's exclusive lock", [&] { L->xLockZone(2, X3, N, CLocksE::LT_EXCLUSIF, 0); },
       [&] { L->xUnlockZone(2, X3, N, CLocksE::LT_EXCLUSIF); }, {{X3 + 1, 1, true}, {X3 + B + 2, n - 1, true}}},
  };
  for (const STAutreVerrou& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    for (int nTour = 0; nTour < 2; ++nTour) {
      st.Prend();
      L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
      L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
      std::vector<STOctets> tab = st.tabTenus;
      for (const STOctets& stO : {STOctets{Z + 1, 1, true}, STOctets{Z + B + 2, S - 1, true},
                                  STOctets{X + 1, 1, true}, STOctets{X + B + 2, n - 1, true}})
        tab.push_back(stO);
      EXPECT_EQ(nVerifieOctets(Chemin(), tab), 0);
      L->xUnlockZoneThenFileZoneW(&m_clA, 1, X, N);
      tab = st.tabTenus;
      for (const STOctets& stO : {STOctets{Z + 1, 1, false}, STOctets{Z + B + 2, S - 1, false},
                                  STOctets{X + 1, 1, false}, STOctets{X + B + 2, n - 1, false}})
        tab.push_back(stO);
      EXPECT_EQ(nVerifieOctets(Chemin(), tab), 0);
      // The header zone is free for this process's next lock of it.
      L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
      L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_DIRECT);
      st.Rend();
      EXPECT_TRUE(L->bHeaderZoneAloneInItsSpan());
      EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + 1, X3 + n - Z, false}, {Z + B + 1, X3 + n - Z + 1, false}}), 0);
    }
  }
}

TEST_F(Verrous, WriteFileLockHoldsTheHeaderWriteByteAlone) {
  EXPECT_EQ(L->xeLockFile(&m_clA, 1, CLocksE::LT_W), 0);
  EXPECT_EQ(L->xeLockFile(&m_clA, 1, CLocksE::LT_NONE), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 2, 1, true},
                                      {Z + B + 1, 1, false},
                                      {Z + B + 3, S - 2, false},
                                      {Z + B + S + 1, B - Z - S, false},
                                      {0, Z + B + 1, false}}),
            0);
  // Read-write: regions 1, 2 and 3, the header's share bytes free.
  EXPECT_EQ(L->xeLockFile(&m_clA, 1, CLocksE::LT_RW), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 1, true},
                                      {Z + B, 1, true},
                                      {Z + B + 2, 1, true},
                                      {Z + B + S + 1, 1, true},
                                      {2 * B, 1, true},
                                      {Z + B + 1, 1, false},
                                      {Z + B + 3, S - 2, false}}),
            0);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
}

TEST_F(Verrous, AnotherProcessAgainstAWriteFileLock) {
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CLocks* pcl = clAutre.pclGetLocks();
    CDataAccess clAcces(7);
    if (!pcl->bAnotherProcessLockFile(CLocksE::LT_W)) return 1;
    // Reading stays possible.
    if (nErreurDe([&] { pcl->xLockZone(7, X, N, CLocksE::LT_PARTAGE, 0); }) != 0) return 2;
    pcl->xUnlockZone(7, X, N, CLocksE::LT_PARTAGE);
    CRecordQB* pclEnr = pclFicLit(clAutre, &clAcces, 2);
    pclEnr->dwRelease();
    if (nErreurDe([&] { pcl->xeUserLockZone(&clAcces, 7, X, N, CLocksE::LT_W, 0); }) != 71311) return 3;
    if (nErreurDe([&] { pcl->xeLockFile(&clAcces, 7, CLocksE::LT_W); }) != 71305) return 4;
    return 0;
  });
  EXPECT_EQ(cl.nAttend(), 0);
}

// This process holds a W lock while another process asks for one, three
// times over, each failing after its attempts on region 2: meanwhile a
// third process's share locks of a record all succeed, and it never sees
// region 3 held through a wait. Region 3 held while a W lock waited for
// region 2 kept every record from every other process: a reader beside a
// rebuild whose W lock met a change that took the header zone as it began
// failed with 71311, and the change, unable to lock its record, and the
// rebuild waited each other out.
TEST_F(Verrous, AWriteFileLockWaitingForRegion2LeavesTheRecordsToOthers) {
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  const std::wstring sChemin = W(L"verrous.fic");
  const std::string sFic = Chemin();
  const i64 o3 = Z + B + S + 1;
  const i64 n3 = B - Z - S;
  const auto Ouvre = [&](CFileFic* pcl) {
    pcl->SetCryptKey(kCLE_TEST);
    OuvreFic(*pcl, sChemin.c_str(), false);
  };
  // The reader: share locks of record 2 and tests of region 3 until told
  // to stop; then the locks refused, the locks asked and the longest time
  // region 3 was seen held, in milliseconds.
  CProcessusEnfant clLecteur([&] {
    CFileFic clAutre(pclDescriptionTest());
    Ouvre(&clAutre);
    CLocks* pcl = clAutre.pclGetLocks();
    CProcessusEnfant::Rapporte(0);
    std::int64_t nRefus = 0;
    std::int64_t nEssais = 0;
    std::chrono::steady_clock::duration dTenuMax{};
    std::chrono::steady_clock::time_point tDebut{};
    bool bAvant = false;
    while (!CProcessusEnfant::bAttendSignal(0)) {
      const bool b = bTenu(sFic, o3, n3);
      const auto t = std::chrono::steady_clock::now();
      if (b && !bAvant) tDebut = t;
      if (b) dTenuMax = std::max(dTenuMax, t - tDebut);
      bAvant = b;
      ++nEssais;
      if (nErreurDe([&] { pcl->xLockZone(7, X, N, CLocksE::LT_PARTAGE, 0); }) != 0)
        ++nRefus;
      else
        pcl->xUnlockZone(7, X, N, CLocksE::LT_PARTAGE);
    }
    CProcessusEnfant::Rapporte(nRefus);
    CProcessusEnfant::Rapporte(nEssais);
    CProcessusEnfant::Rapporte(std::chrono::duration_cast<std::chrono::milliseconds>(dTenuMax).count());
    return 0;
  });
  ASSERT_TRUE(clLecteur.bAttendRapports(1, 60000));
  CProcessusEnfant clDemandeur([&] {
    CFileFic clAutre(pclDescriptionTest());
    Ouvre(&clAutre);
    CDataAccess clAcces(8);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    // Refused each time: the W lock held here (71305), or, now and then,
    // region 3 met the reader's share lock at every attempt (71310).
    for (int i = 0; i < 3; ++i) {
      const unsigned int n = nErreurDe([&] { clAutre.pclGetLocks()->xeLockFile(&clAcces, 8, CLocksE::LT_W); });
      if (n != 71305 && n != 71310) return 2;
    }
    return 0;
  });
  clDemandeur.Signale();
  EXPECT_EQ(clDemandeur.nAttend(), 0);
  clLecteur.Signale();
  EXPECT_EQ(clLecteur.nAttend(), 0);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  const std::vector<std::int64_t>& tab = clLecteur.tabRapports();
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_GT(tab[2], 0);
  EXPECT_EQ(tab[1], 0) << "share locks refused, of " << tab[2];
  EXPECT_LT(tab[3], 50) << "milliseconds region 3 was seen held";
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
}

TEST_F(Verrous, ContextsOfOneProcess) {
  L->xeLockFile(&m_clA, 1, CLocksE::LT_RW);
  EXPECT_EQ(nErreurDe([&] { L->xeLockFile(&m_clB, 2, CLocksE::LT_W); }), 71301u);
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clB, 2, X, N, CLocksE::LT_W, 0); }), 71301u);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  EXPECT_EQ(nErreurDe([&] { L->xeLockFile(&m_clB, 2, CLocksE::LT_RW); }), 71302u);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  EXPECT_FALSE(L->bLockSetByProcess());
  // A zone held W by the first context: the second may read it, not write it.
  EXPECT_EQ(L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0), CLocksE::LT_NONE);
  EXPECT_EQ(L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_NONE, 0), CLocksE::LT_W);
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_EFFECTIF), CLocksE::LT_W);
  EXPECT_EQ(nErreurDe([&] { L->xLockZone(2, X, N, CLocksE::LT_EXCLUSIF, 0); }), 71313u);
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clB, 2, X, N, CLocksE::LT_W, 0); }), 71313u);
  EXPECT_EQ(nErreurDe([&] { L->xLockZone(2, X, N, CLocksE::LT_PARTAGE, 0); }), 0u);
  L->xUnlockZone(2, X, N, CLocksE::LT_PARTAGE);
  // The share probe and its release left the first context's write byte.
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}}), 0);
  // Turned into read-write for a write, and back.
  EXPECT_EQ(L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_RW, 0), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + 1, 1, true}, {X + B + 2, static_cast<i64>(N) - 1, true}}), 0);
  EXPECT_EQ(L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0), CLocksE::LT_RW);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + 1, 1, false}, {X + B + 2, 1, true}, {X + B + 3, 1, false}}), 0);
  L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}}), 0);
  EXPECT_EQ(L->nGetNbZoneLocks(), 0u);
}

TEST_F(Verrous, ProbesAndFileLocksKeepTheOtherContextsBytes) {
  // Context 1 holds record 2 (W) and reads the header (share byte).
  L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0);
  L->xLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
  // Context 2 probes, then takes and gives back the W file lock.
  EXPECT_FALSE(L->bAnotherProcessLockFile(CLocksE::LT_W));
  EXPECT_FALSE(L->bAnotherProcessLockFile(CLocksE::LT_RW));
  EXPECT_FALSE(L->bAnotherProcessLockFile(CLocksE::LT_PARTAGE));
  EXPECT_FALSE(L->bZoneLocked(2, X, N, 1));
  EXPECT_TRUE(L->bZoneLocked(1, X, N, 1));
  EXPECT_EQ(nErreurDe([&] { L->xeLockFile(&m_clB, 2, CLocksE::LT_W); }), 0u);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}, {Z + B + 3, 1, true}, {Z + B + 2, 1, true}}), 0);
  L->xUnlockFile(2, CLocksE::LT_NONE, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}, {Z + B + 3, 1, true}, {Z + B + 2, 1, false}}), 0);
  // And from another process, the zone is seen locked.
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CLocks* pcl = clAutre.pclGetLocks();
    if (!pcl->bZoneLocked(9, X, N, 1)) return 1;
    if (pcl->bZoneLocked(9, X + static_cast<i64>(N), N, 1)) return 2;
    if (!pcl->bAnotherProcessLockFile(CLocksE::LT_PARTAGE)) return 3;
    return 0;
  });
  EXPECT_EQ(cl.nAttend(), 0);
  L->xUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
  L->xDeleteAllLocksSetByContext(1);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
}

// Another process that takes a byte whenever it can, and keeps it a while
// (longer than the engine's retries at one attempt): the number of times
// it had it, reported when the parent signals.
std::unique_ptr<CProcessusEnfant> pclPreneurOctet(const std::string& sChemin, i64 nOctet) {
  auto pcl = std::make_unique<CProcessusEnfant>([sChemin, nOctet] {
    const int fd = ::open(sChemin.c_str(), O_RDWR);
    if (fd < 0) return 1;
    std::int64_t n = 0;
    CProcessusEnfant::Rapporte(0);
    while (!CProcessusEnfant::bAttendSignal(0)) {
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = nOctet;
      fl.l_len = 1;
      if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) continue;
      ++n;
      ::usleep(250 * 1000);
      fl.l_type = F_UNLCK;
      ::fcntl(fd, F_OFD_SETLK, &fl);
      ::usleep(50 * 1000);
    }
    CProcessusEnfant::Rapporte(n);
    return 0;
  });
  return pcl;
}

// Taking a whole-file lock frees its regions again but for the bytes of
// the zones the process holds: another process never gets a byte of a
// record this process keeps locked, however often the file lock comes and
// goes.
TEST_F(Verrous, AZoneLockIsNeverFreeWhileFileLocksComeAndGo) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  struct STRendManager {
    ~STRendManager() { gpclQBManager = nullptr; }
  } stRend;
  clManager.SetHNbEssais(1);
  L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0);
  auto pclEnfant = pclPreneurOctet(Chemin(), X + B + 2);
  ASSERT_TRUE(pclEnfant->bAttendRapports(1, 120000));
  for (int i = 0; i < 400; ++i) {
    const int eType = i % 2 == 0 ? CLocksE::LT_W : CLocksE::LT_RW;
    ASSERT_EQ(nErreurDe([&] { L->xeLockFile(&m_clA, 1, eType); }), 0u) << i;
    L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  }
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_USER), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}}), 0);
  pclEnfant->Signale();
  ASSERT_TRUE(pclEnfant->bAttendRapports(2, 120000));
  EXPECT_EQ(pclEnfant->tabRapports()[1], 0);
  EXPECT_EQ(pclEnfant->nAttend(), 0);
  L->xDeleteAllLocksSetByContext(1);
  gpclQBManager = nullptr;
}

// The transaction locks an RW file lock covered are the process's before
// the file lock goes: a record the transaction wrote is never unguarded.
TEST_F(Verrous, TransactionLocksAreHeldBeforeTheFileLockGoes) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  struct STRendManager {
    ~STRendManager() { gpclQBManager = nullptr; }
  } stRend;
  clManager.SetHNbEssais(1);
  auto pclEnfant = pclPreneurOctet(Chemin(), X + B + 2);
  ASSERT_TRUE(pclEnfant->bAttendRapports(1, 120000));
  for (int i = 0; i < 12; ++i) {
    // The other process may hold the record's byte between two rounds.
    unsigned int nErreur = 0;
    for (int k = 0; k < 200; ++k) {
      nErreur = nErreurDe([&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_RW); });
      if (nErreur == 0) break;
      ::usleep(20 * 1000);
    }
    ASSERT_EQ(nErreur, 0u) << i;
    L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_NONE, CLocksE::LT_W);
    EXPECT_EQ(L->nGetNbTrsLocks(), 1u);
    EXPECT_EQ(nErreurDe([&] { L->xUnlockFile(1, CLocksE::LT_NONE, 0); }), 0u) << i;
    EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_TRS), CLocksE::LT_W) << i;
    EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}}), 0) << i;
    L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
    ::usleep(5 * 1000);
  }
  pclEnfant->Signale();
  EXPECT_EQ(pclEnfant->nAttend(), 0);
  gpclQBManager = nullptr;
}

// A W lock takes the zone's intent byte while it takes the write byte, but
// for a zone nobody else can know yet (a record added past the end), which
// takes its write byte alone: another process in the middle of an exclusive
// lock (its intent byte held) stops the one and not the other.
TEST_F(Verrous, AWriteLockOfAnUnknownZoneTakesNoIntentByte) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  struct STRendManager {
    ~STRendManager() { gpclQBManager = nullptr; }
  } stRend;
  clManager.SetHNbEssais(1);
  const std::string sChemin = Chemin();
  const i64 nIntention = X + 1;
  CProcessusEnfant clEnfant([sChemin, nIntention] {
    const int fd = ::open(sChemin.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = nIntention;
    fl.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 1;
    CProcessusEnfant::Rapporte(1);
    (void)CProcessusEnfant::bAttendSignal();
    return 0;
  });
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  EXPECT_NE(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0); }), 0u);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}}), 0);
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0, true); }), 0u);
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_USER), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}, {X + B + 3, static_cast<i64>(N) - 2, false}}), 0);
  clEnfant.Signale();
  EXPECT_EQ(clEnfant.nAttend(), 0);
  // Its intent byte free again, the unlock frees the write byte.
  L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + 1, 1, false}, {X + B + 2, 1, false}}), 0);
  gpclQBManager = nullptr;
}

TEST_F(Verrous, HeaderReaderWaitFailsWhileAnotherProcessReads) {
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CDataAccess clAcces(7);
    clAutre.pclGetLocks()->xLockFileZoneW(&clAcces, 7, CLocksE::LT_PARTAGE);
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();  // until the parent kills it
    return 0;
  });
  ASSERT_TRUE(cl.bAttendRapports(1, 120000));
  CQBManager clManager;
  gpclQBManager = &clManager;
  clManager.SetHNbEssais(0);  // the probe once
  EXPECT_EQ(nErreurDe([&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_W); }), 71311u);
  gpclQBManager = nullptr;
  cl.Tue();
  EXPECT_EQ(nErreurDe([&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_W); }), 0u);
}

TEST_F(Verrous, TurnByteOfLockMethod1021WithOneRetry) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  clManager.SetHNbEssais(1);
  L->SetLockMethod(CLocksE::LOCKMETHOD_TOUR);
  // An exclusive lock holds the turn byte besides its bytes.
  L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 1, 1, true}, {X + 1, 1, true}}), 0);
  L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 1, 1, false}}), 0);
  // Another process holding the turn byte stops a share lock after its
  // one probe.
  const std::string sChemin = Chemin();
  const i64 nTour = X + B + 1;
  CProcessusEnfant cl([&] {
    const int fd = ::open(sChemin.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = nTour;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 1;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();  // until the parent kills it
    return 0;
  });
  ASSERT_TRUE(cl.bAttendRapports(1, 120000));
  EXPECT_EQ(nErreurDe([&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); }), 71311u);
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0); }), 71311u);
  // Under lock method 1020 the turn byte does not matter.
  L->SetLockMethod(CLocksE::LOCKMETHOD_DIRECT);
  EXPECT_EQ(nErreurDe([&] { L->xLockZone(1, X, N, CLocksE::LT_PARTAGE, 0); }), 0u);
  L->xUnlockZone(1, X, N, CLocksE::LT_PARTAGE);
  cl.Tue();
  gpclQBManager = nullptr;
}

// Another process holds a lock of each kind on the file, through its own
// opening, and is killed while it holds it: until then this process meets
// the lock (its error), after it takes the same lock and gives it back,
// leaving no byte held.
TEST_F(Verrous, AKilledProcessLeavesNoneOfItsLocks) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  struct STRendManager {
    ~STRendManager() { gpclQBManager = nullptr; }
  } stRend;
  clManager.SetHNbEssais(1);
  struct STCas {
    const char* pszNom;
    std::function<void(CFileFic&, CLocks*, CDataAccess*)> Prend;  // in the other process
    std::function<void()> Prend2;                                  // here
    std::function<void()> Rend2;
    unsigned int nErreur;  // met while the other process lives
  };
  const auto PrendW = [&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0); };
  const auto RendZone = [&] { L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS); };
  const auto PrendFichierW = [&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_W); };
  const auto RendFichier = [&] { L->xUnlockFile(1, CLocksE::LT_NONE, 0); };
  const i64 XX = X;
  const u64 NN = N;
  const std::vector<STCas> tabCas = {
      {"a record's W lock",
       [XX, NN](CFileFic&, CLocks* p, CDataAccess* a) { p->xeUserLockZone(a, 7, XX, NN, CLocksE::LT_W, 0); }, PrendW,
       RendZone, 71311},
      {"a record's RW lock",
       [XX, NN](CFileFic&, CLocks* p, CDataAccess* a) { p->xeUserLockZone(a, 7, XX, NN, CLocksE::LT_RW, 0); },
       PrendW, RendZone, 71311},
      {"a transaction's lock of a record",
       [XX, NN](CFileFic&, CLocks* p, CDataAccess* a) {
         p->xeUserLockZone(a, 7, XX, NN, CLocksE::LT_NONE, CLocksE::LT_W);
       },
       PrendW, RendZone, 71311},
      {"a record's write under way",
       [XX, NN](CFileFic&, CLocks* p, CDataAccess*) { p->xLockZone(7, XX, NN, CLocksE::LT_EXCLUSIF, 0); },
       [&] { L->xLockZone(1, X, N, CLocksE::LT_EXCLUSIF, 0); },
       [&] { L->xUnlockZone(1, X, N, CLocksE::LT_EXCLUSIF); }, 71311},
      {"the header's write under way",
       [](CFileFic& f, CLocks*, CDataAccess* a) { f.__xLockHeader(a, 7, CLocksE::LT_DIRECT); },
       [&] { m_pclFic->__xLockHeader(&m_clA, 1, CLocksE::LT_DIRECT); },
       [&] { m_pclFic->__xUnlockHeader(&m_clA, 1, CLocksE::LT_DIRECT); }, 71311},
      {"the header's read under way",
       [](CFileFic& f, CLocks*, CDataAccess* a) { f.__xLockHeader(a, 7, CLocksE::LT_PARTAGE); }, PrendFichierW,
       RendFichier, 71311},
      {"forbidden modifications",
       [](CFileFic&, CLocks* p, CDataAccess* a) { p->xUserLockFileZoneW(a, 7, CLocksE::LT_PARTAGE); },
       PrendFichierW, RendFichier, 71311},
      {"a W file lock", [](CFileFic&, CLocks* p, CDataAccess* a) { p->xeLockFile(a, 7, CLocksE::LT_W); },
       PrendFichierW, RendFichier, 71305},
      {"an RW file lock", [](CFileFic&, CLocks* p, CDataAccess* a) { p->xeLockFile(a, 7, CLocksE::LT_RW); },
       PrendFichierW, RendFichier, 71304},
      {"the one-user lock", [](CFileFic&, CLocks* p, CDataAccess* a) { p->xeLockFile(a, 7, CLocksE::LT_DIRECT); },
       [&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_RW); }, RendFichier, 71304},
  };
  const std::wstring sChemin = W(L"verrous.fic");
  const i64 n = static_cast<i64>(N);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CProcessusEnfant cl([&] {
      CFileFic clAutre(pclDescriptionTest());
      clAutre.SetCryptKey(kCLE_TEST);
      OuvreFic(clAutre, sChemin.c_str(), false);
      CDataAccess clAcces(7);
      st.Prend(clAutre, clAutre.pclGetLocks(), &clAcces);
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();  // until the parent kills it
      return 0;
    });
    ASSERT_TRUE(cl.bAttendRapports(1, 120000));
    EXPECT_EQ(nErreurDe(st.Prend2), st.nErreur);
    EXPECT_FALSE(L->bLockSetByProcess());
    cl.Tue();
    EXPECT_EQ(nErreurDe(st.Prend2), 0u);
    st.Rend2();
    EXPECT_FALSE(L->bLockSetByProcess());
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
    EXPECT_EQ(nVerifieOctets(Chemin(), {{0, X + n + 1, false}, {B + 1, X + n + 1, false}}), 0);
  }
}

// Record, file and transaction locks of two processes against each other:
// another process holds one kind (its own opening of the file) while this
// one asks for each kind in turn, meets the holder's lock with the error of
// the table or takes its own and gives it back.
TEST_F(Verrous, LocksOfTwoProcessesAgainstEachOther) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  struct STRendManager {
    ~STRendManager() { gpclQBManager = nullptr; }
  } stRend;
  clManager.SetHNbEssais(1);
  const i64 XX = X;
  const u64 NN = N;
  using FPrend = std::function<void(CLocks*, CDataAccess*, unsigned int)>;
  struct STDemande {
    const char* pszNom;
    FPrend Prend;
    FPrend Rend;
  };
  const std::vector<STDemande> tabDemandes = {
      {"record W", [=](CLocks* p, CDataAccess* a, unsigned int c) { p->xeUserLockZone(a, c, XX, NN, CLocksE::LT_W, 0); },
       [=](CLocks* p, CDataAccess*, unsigned int c) {
         p->xUserUnlockZone(c, XX, NN, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
       }},
      {"record RW",
       [=](CLocks* p, CDataAccess* a, unsigned int c) { p->xeUserLockZone(a, c, XX, NN, CLocksE::LT_RW, 0); },
       [=](CLocks* p, CDataAccess*, unsigned int c) {
         p->xUserUnlockZone(c, XX, NN, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
       }},
      {"record read", [=](CLocks* p, CDataAccess*, unsigned int c) { p->xLockZone(c, XX, NN, CLocksE::LT_PARTAGE, 0); },
       [=](CLocks* p, CDataAccess*, unsigned int c) { p->xUnlockZone(c, XX, NN, CLocksE::LT_PARTAGE); }},
      {"transaction W",
       [=](CLocks* p, CDataAccess* a, unsigned int c) {
         p->xeUserLockZone(a, c, XX, NN, CLocksE::LT_NONE, CLocksE::LT_W);
       },
       [=](CLocks* p, CDataAccess*, unsigned int c) {
         p->xUserUnlockZone(c, XX, NN, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
       }},
      {"file W", [](CLocks* p, CDataAccess* a, unsigned int c) { p->xeLockFile(a, c, CLocksE::LT_W); },
       [](CLocks* p, CDataAccess*, unsigned int c) { p->xUnlockFile(c, CLocksE::LT_NONE, 0); }},
      {"file RW", [](CLocks* p, CDataAccess* a, unsigned int c) { p->xeLockFile(a, c, CLocksE::LT_RW); },
       [](CLocks* p, CDataAccess*, unsigned int c) { p->xUnlockFile(c, CLocksE::LT_NONE, 0); }},
      {"forbidden modifications",
       [](CLocks* p, CDataAccess* a, unsigned int c) { p->xUserLockFileZoneW(a, c, CLocksE::LT_PARTAGE); },
       [](CLocks* p, CDataAccess* a, unsigned int c) { p->xUserUnlockFileZoneW(a, c, CLocksE::LT_PARTAGE); }},
  };
  // By the holder's kind (the rows) and the kind asked (the columns, in the
  // order above): 0 taken, else the error met.
  const std::vector<std::vector<unsigned int>> tabAttendus = {
      {71311, 71311, 0, 71311, 71310, 71310, 0},          // record W
      {71311, 71311, 71311, 71311, 71310, 71310, 0},      // record RW
      {0, 71311, 0, 0, 71310, 71310, 0},                  // record read
      {71311, 71311, 0, 71311, 71310, 71310, 0},          // transaction W
      {71311, 71311, 0, 71311, 71305, 71305, 71310},      // file W
      {71311, 71311, 71311, 71311, 71304, 71304, 71310},  // file RW
      {0, 0, 0, 0, 71311, 71311, 0},                      // forbidden modifications
  };
  const std::wstring sChemin = W(L"verrous.fic");
  const i64 n = static_cast<i64>(N);
  for (std::size_t i = 0; i < tabDemandes.size(); ++i) {
    SCOPED_TRACE(std::string("held elsewhere: ") + tabDemandes[i].pszNom);
    CProcessusEnfant cl([&] {
      CFileFic clAutre(pclDescriptionTest());
      clAutre.SetCryptKey(kCLE_TEST);
      OuvreFic(clAutre, sChemin.c_str(), false);
      CDataAccess clAcces(7);
      tabDemandes[i].Prend(clAutre.pclGetLocks(), &clAcces, 7);
      CProcessusEnfant::Rapporte(1);
      // Held until told, then given back: nothing of it stays.
      if (!CProcessusEnfant::bAttendSignal()) return 1;
      tabDemandes[i].Rend(clAutre.pclGetLocks(), &clAcces, 7);
      return clAutre.pclGetLocks()->bAucunVerrouDuProcessus() ? 0 : 2;
    });
    ASSERT_TRUE(cl.bAttendRapports(1, 120000));
    for (std::size_t j = 0; j < tabDemandes.size(); ++j) {
      SCOPED_TRACE(std::string("asked here: ") + tabDemandes[j].pszNom);
      const unsigned int nErreur = nErreurDe([&] { tabDemandes[j].Prend(L, &m_clA, 1); });
      EXPECT_EQ(nErreur, tabAttendus[i][j]);
      if (nErreur == 0) tabDemandes[j].Rend(L, &m_clA, 1);
      EXPECT_TRUE(L->bAucunVerrouDuProcessus());
    }
    cl.Signale();
    EXPECT_EQ(cl.nAttend(), 0);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{0, X + n + 1, false}, {B + 1, X + n + 1, false}}), 0);
  }
}

TEST_F(Verrous, TransactionLocksWaitForTheFileLockToGo) {
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  // Covered by the W file lock: the transaction lock waits, no byte taken.
  EXPECT_EQ(L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, CLocksE::LT_W), CLocksE::LT_NONE);
  EXPECT_EQ(L->nGetNbTrsLocks(), 1u);
  EXPECT_EQ(L->nGetNbZoneLocks(), 0u);
  EXPECT_TRUE(L->bZoneLockedTRS(1, X, N));
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}}), 0);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  // Taken when the file lock goes.
  EXPECT_EQ(L->nGetNbTrsLocks(), 0u);
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_TRS), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}}), 0);
  // Dropping the user part keeps the transaction lock.
  L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_RW, 0);
  L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER);
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, X, N, CLocksE::GETLOCK_EFFECTIF), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}, {X + 1, 1, false}, {X + B + 3, 1, false}}), 0);
  L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  EXPECT_EQ(L->nGetNbZoneLocks(), 0u);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}}), 0);
}

TEST_F(Verrous, LocksAreTakenAgainAfterAReopening) {
  L->xeLockFile(nullptr, 1, CLocksE::LT_DIRECT);
  EXPECT_TRUE(L->bMonoUser());
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 1, true}, {2 * B, 1, true}, {Z + B + 3, 1, false}}), 0);
  CFileFic* pclFic = m_pclFic;
  pclFic->xReopen(1, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 1, true}, {2 * B, 1, true}}), 0);
  L->xUnlockFile(1, CLocksE::LT_DIRECT, 0);
  EXPECT_FALSE(L->bMonoUser());
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
  // A zone lock recorded comes back too.
  L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0);
  pclFic->xReopen(1, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, true}}), 0);
  L->xDeleteAllLocks();
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}}), 0);
}

// Two contexts forbid modifications (the header zone's user share lock, one
// share byte for both) and the file is reopened: the byte, taken again,
// stays held until the last of them gives its lock back, in either order.
TEST_F(Verrous, SharedHeaderLocksOfTwoContextsComeBackWholeAfterAReopening) {
  CDataAccess clC{3};
  for (const bool bPremierDabord : {true, false}) {
    SCOPED_TRACE(bPremierDabord);
    L->xUserLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
    L->xUserLockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE);
    m_pclFic->xReopen(1, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                      IXStream::FLAG_AUCUN);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 3, 1, true}}), 0);
    if (bPremierDabord)
      L->xUserUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
    else
      L->xUserUnlockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE);
    EXPECT_TRUE(m_pclFic->bHInterditModifActive(bPremierDabord ? &clC : &m_clA));
    EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 3, 1, true}}), 0);
    if (bPremierDabord)
      L->xUserUnlockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE);
    else
      L->xUserUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
    EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 1, S, false}}), 0);
  }
}

TEST_F(Verrous, HugeFileUsesTheHugeBase) {
  auto* pclDesc = pclDescriptionTest();
  pclDesc->m_bHuge = true;
  CFileFic cl(pclDesc);
  cl.SetCryptKey(kCLE_TEST);
  OuvreFic(cl, W(L"huge.fic").c_str(), true);
  CLocks* pcl = cl.pclGetLocks();
  const i64 nB = pcl->nGetBase();
  EXPECT_EQ(nB, 0x3FFFFFFFFFFFFFFFLL);
  const i64 nX = cl._oRecordNumber2RecordOffset(1);
  pcl->xLockZone(1, nX, N, CLocksE::LT_EXCLUSIF, 0);
  EXPECT_EQ(nVerifieOctets(A("huge.fic"), {{nX + 1, 1, true}, {nX + nB + 2, static_cast<i64>(N) - 1, true},
                                           {nX + nB + 1, 1, false}}),
            0);
  pcl->xUnlockZone(1, nX, N, CLocksE::LT_EXCLUSIF);
  // The whole-file lock reaches byte 2B.
  pcl->xeLockFile(nullptr, 1, CLocksE::LT_RW);
  EXPECT_EQ(nVerifieOctets(A("huge.fic"), {{2 * nB, 1, true}, {0, 1, true}}), 0);
  pcl->xUnlockFile(1, CLocksE::LT_NONE, 0);
  EXPECT_EQ(nVerifieOctets(A("huge.fic"), {{0, 2 * nB + 1, false}}), 0);
}

TEST_F(Verrous, ReadWriteFileLockLetsOthersReadTheHeaderOnly) {
  L->xeLockFile(&m_clA, 1, CLocksE::LT_RW);
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CLocks* pcl = clAutre.pclGetLocks();
    CDataAccess clAcces(7);
    if (!pcl->bAnotherProcessLockFile(CLocksE::LT_RW)) return 1;
    if (clAutre.xllGetNumActiveRecord(&clAcces, 7, true) != 3) return 2;
    if (nErreurDe([&] { pcl->xeUserLockZone(&clAcces, 7, X, N, CLocksE::LT_W, 0); }) != 71311) return 3;
    if (nErreurDe([&] { pcl->xeLockFile(&clAcces, 7, CLocksE::LT_W); }) != 71304) return 4;
    return 0;
  });
  EXPECT_EQ(cl.nAttend(), 0);
  // The context asks for W while it holds RW: regions 1 and 3 go.
  EXPECT_EQ(L->xeLockFile(&m_clA, 1, CLocksE::LT_W), CLocksE::LT_RW);
  EXPECT_EQ(L->eGetLockTypeOnFile(1), CLocksE::LT_W);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 2, 1, true}, {0, 1, false}, {Z + B + S + 1, 1, false}}), 0);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
}

TEST_F(Verrous, EveryLockOfAnAccessGoesWithIt) {
  L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0);
  L->xeUserLockZone(&m_clB, 2, X + static_cast<i64>(N), N, CLocksE::LT_RW, 0);
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  L->xDeleteAllLocksSetByDataAccess(&m_clA, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  EXPECT_EQ(L->eGetLockTypeOnFile(1), 0);
  EXPECT_EQ(L->nGetNbZoneLocks(), 1u);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{X + B + 2, 1, false}, {Z + B + 2, 1, false},
                                      {X + static_cast<i64>(N) + B + 2, 1, true}}),
            0);
  L->xDeleteAllLocksSetByDataAccess(&m_clB, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  EXPECT_FALSE(L->bLockSetByProcess());
  EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
}

// An access that holds no zone lock ends with the table of descriptions
// empty: its own file lock goes all the same, another access's stays, and
// in one-user mode the file stays held; a zone lock of another access
// (the table not empty) stays through the release of one that has none.
TEST_F(Verrous, AnAccessWithoutAZoneLockGivesBackItsFileLockAlone) {
  struct STCas {
    const char* pszNom;
    std::function<void()> Prend;
    int eFichierA;  // the lock on the file context 1 holds after A's release
    int eFichierB;  // context 2's
    std::size_t nZones;
    bool bMonoUser;
  };
  const std::vector<STCas> tabCas = {
      {"A's write file lock", [&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_W); }, 0, 0, 0, false},
      {"A's read-write file lock", [&] { L->xeLockFile(&m_clA, 1, CLocksE::LT_RW); }, 0, 0, 0, false},
      {"B's write file lock", [&] { L->xeLockFile(&m_clB, 2, CLocksE::LT_W); }, 0, CLocksE::LT_W, 0, false},
      {"B's read-write file lock", [&] { L->xeLockFile(&m_clB, 2, CLocksE::LT_RW); }, 0, CLocksE::LT_RW, 0, false},
      {"B's zone", [&] { L->xeUserLockZone(&m_clB, 2, X, N, CLocksE::LT_W, 0); }, 0, 0, 1, false},
      {"nothing", [] {}, 0, 0, 0, false},
      // The mode, not a context's lock on the file.
      {"the file held by one user", [&] { L->xeLockFile(nullptr, 1, CLocksE::LT_DIRECT); }, 0, 0, 0, true},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    st.Prend();
    ASSERT_EQ(L->nGetNbZoneLocks(), st.nZones);
    L->xDeleteAllLocksSetByDataAccess(&m_clA, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
    EXPECT_EQ(L->eGetLockTypeOnFile(1), st.eFichierA);
    EXPECT_EQ(L->eGetLockTypeOnFile(2), st.eFichierB);
    EXPECT_EQ(L->nGetNbZoneLocks(), st.nZones);
    EXPECT_EQ(L->bMonoUser(), st.bMonoUser);
    // What is left goes with its holder, and nothing stays held.
    L->xDeleteAllLocksSetByDataAccess(&m_clB, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
    if (st.bMonoUser) L->xUnlockFile(1, CLocksE::LT_DIRECT, 0);
    EXPECT_FALSE(L->bLockSetByProcess());
    EXPECT_EQ(nVerifieOctets(Chemin(), {{0, 2 * B + 1, false}}), 0);
  }
}

// Contexts of the process that each forbid modifications (the header
// zone's user share lock) or read the header or a record beside another
// context's lock: each share lock taken goes with its release, in either
// order, and nothing stays held once all are given back.
TEST_F(Verrous, ShareLocksOfSeveralContextsGoWithTheirReleases) {
  struct STCas {
    const char* pszNom;
    std::function<void()> Prend1;
    std::function<void()> Prend2;
    std::function<void()> Rend1;
    std::function<void()> Rend2;
    i64 o;
  };
  CDataAccess clC{3};
  const std::vector<STCas> tabCas = {
      {"two contexts forbid modifications", [&] { L->xUserLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { L->xUserLockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE); },
       [&] { L->xUserUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { L->xUserUnlockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE); }, Z},
      {"a header read beside forbidden modifications",
       [&] { L->xUserLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { L->xLockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE); },
       [&] { L->xUserUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE); },
       [&] { L->xUnlockFileZoneW(&clC, 3, CLocksE::LT_PARTAGE); }, Z},
      {"a record read beside another context's W lock",
       [&] { L->xeUserLockZone(&m_clA, 1, X, N, CLocksE::LT_W, 0); },
       [&] { L->xLockZone(3, X, N, CLocksE::LT_PARTAGE, 0); },
       [&] { L->xUserUnlockZone(1, X, N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS); },
       [&] { L->xUnlockZone(3, X, N, CLocksE::LT_PARTAGE); }, X},
  };
  const i64 n = std::max(S, static_cast<i64>(N));
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    for (const bool bPremierDabord : {true, false}) {
      SCOPED_TRACE(bPremierDabord);
      st.Prend1();
      st.Prend2();
      (bPremierDabord ? st.Rend1 : st.Rend2)();
      (bPremierDabord ? st.Rend2 : st.Rend1)();
      EXPECT_FALSE(L->bLockSetByProcess());
      EXPECT_TRUE(L->bAucunVerrouDuProcessus());
      EXPECT_EQ(nVerifieOctets(Chemin(), {{st.o + 1, 1, false}, {st.o + B + 1, n + 1, false}}), 0);
    }
  }
  // Another process's W file lock is not kept waiting after them.
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CDataAccess clAcces(7);
    return nErreurDe([&] { clAutre.pclGetLocks()->xeLockFile(&clAcces, 7, CLocksE::LT_W); }) == 0 ? 0 : 1;
  });
  EXPECT_EQ(cl.nAttend(), 0);
}

TEST_F(Verrous, ForbiddenModificationsHoldTheHeaderZone) {
  CFileFic* pclFic = m_pclFic;
  L->xUserLockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
  EXPECT_TRUE(pclFic->bHInterditModifActive(&m_clA));
  EXPECT_FALSE(pclFic->bHInterditModifActive(&m_clB));
  // Another context of the process cannot add; reading stays possible.
  const u32 v = 5;
  EXPECT_EQ(nErreurDe([&] { nFicAjoute(*m_pclFic, &m_clB, &v, 4); }), 71313u);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(&m_clB, 2, true), 3);
  // Nor can another process, which sees a reader of the header.
  const std::wstring sChemin = W(L"verrous.fic");
  CProcessusEnfant cl([&] {
    CFileFic clAutre(pclDescriptionTest());
    clAutre.SetCryptKey(kCLE_TEST);
    OuvreFic(clAutre, sChemin.c_str(), false);
    CDataAccess clAcces(7);
    if (!clAutre.bZoneLockedByReindexation(7)) return 1;
    if (nErreurDe([&] { nFicAjoute(clAutre, &clAcces, &v, 4); }) != 71311) return 2;
    return 0;
  });
  EXPECT_EQ(cl.nAttend(), 0);
  L->xUserUnlockFileZoneW(&m_clA, 1, CLocksE::LT_PARTAGE);
  EXPECT_FALSE(pclFic->bHInterditModifActive(&m_clA));
  EXPECT_EQ(nFicAjoute(*m_pclFic, &m_clB, &v, 4), 4);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{Z + B + 1, S, false}}), 0);
}

}  // namespace

// The W locks a transaction keeps on the records it adds: a run of records
// that follow each other holds two locks of the system, and each of its
// records stays locked for another process as a W lock keeps it: no W,
// exclusive or direct lock of it, no whole-file lock, reading allowed.
class VerrousAjoutes : public Verrous {
 protected:
  void SetUp() override {
    Verrous::SetUp();
    n = static_cast<i64>(N);
    for (i64 i = 0; i < 5; ++i) o[i] = m_pclFic->_oRecordNumber2RecordOffset(4 + i);
    ASSERT_EQ(o[1], o[0] + n);
    nBase = 0;
  }
  void Ajoute(int i) {
    EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[i], N, CLocksE::LT_W, CLocksE::LT_W, true); }), 0u);
  }
  void Libere(int i) { L->xUserUnlockZone(1, o[i], N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS); }
  // From another process: what each record i of the mask allows.
  int nAutreProcessus(std::vector<int> tabTenus, std::vector<int> tabLibres) {
    const std::wstring sChemin = W(L"verrous.fic");
    CProcessusEnfant cl([&] {
      CQBManager clManager;
      gpclQBManager = &clManager;
      clManager.SetHNbEssais(1);
      CFileFic clAutre(pclDescriptionTest());
      clAutre.SetCryptKey(kCLE_TEST);
      OuvreFic(clAutre, sChemin.c_str(), false);
      CLocks* pcl = clAutre.pclGetLocks();
      CDataAccess clAcces(7);
      int nCas = 0;
      for (int i : tabTenus) {
        const i64 oi = o[i];
        ++nCas;
        if (!pcl->bZoneLocked(7, oi, N, 1)) return nCas;
        ++nCas;
        if (nErreurDe([&] { pcl->xeUserLockZone(&clAcces, 7, oi, N, CLocksE::LT_W, 0); }) != 71311) return nCas;
        ++nCas;
        if (nErreurDe([&] { pcl->xLockZone(7, oi, N, CLocksE::LT_EXCLUSIF, 0); }) != 71311) return nCas;
        ++nCas;
        if (nErreurDe([&] { pcl->xLockZone(7, oi, N, CLocksE::LT_DIRECT, 0); }) != 71311) return nCas;
        ++nCas;
        if (nErreurDe([&] { pcl->xLockZone(7, oi, N, CLocksE::LT_PARTAGE, 0); }) != 0) return nCas;
        pcl->xUnlockZone(7, oi, N, CLocksE::LT_PARTAGE);
      }
      for (int i : tabLibres) {
        const i64 oi = o[i];
        ++nCas;
        if (pcl->bZoneLocked(7, oi, N, 1)) return nCas;
        ++nCas;
        if (nErreurDe([&] { pcl->xeUserLockZone(&clAcces, 7, oi, N, CLocksE::LT_W, 0); }) != 0) return nCas;
        pcl->xUserUnlockZone(7, oi, N, CLocksE::DELETE_USER);
      }
      ++nCas;
      if (!tabTenus.empty() && nErreurDe([&] { pcl->xeLockFile(&clAcces, 7, CLocksE::LT_W); }) == 0) return nCas;
      pcl->xDeleteAllLocks();
      gpclQBManager = nullptr;
      return 0;
    });
    return cl.nAttend();
  }
  // The locks of the system the file holds before (its opening's).
  int nVerrous() const { return nVerrousSysteme(Chemin(), o[0], o[4] + n + B + 2) - nBase; }
  i64 n = 0;
  i64 o[5] = {};
  int nBase = 0;
};

TEST_F(VerrousAjoutes, ARunIsTwoLocksAndEachOfItsRecordsStaysLocked) {
  for (int i = 0; i < 5; ++i) Ajoute(i);
  EXPECT_EQ(L->nGetNbZoneLocks(), 5u);
  EXPECT_EQ(nVerrous(), 2);
  // The intent bytes from the first to the last, the first one's write
  // byte; no other write byte, no share byte.
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, o[4] - o[0] + 1, true},
                                      {o[0], 1, false},
                                      {o[4] + 2, 1, false},
                                      {o[0] + B + 2, 1, true},
                                      {o[0] + B + 3, n - 2, false},
                                      {o[1] + B + 1, o[4] - o[1] + n, false}}),
            0);
  EXPECT_EQ(nAutreProcessus({0, 1, 2, 3, 4}, {}), 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, o[i], N, CLocksE::GETLOCK_TRS), CLocksE::LT_W);
}

TEST_F(VerrousAjoutes, ARecordLeavingItsRunLeavesTheOthersLocked) {
  for (int i = 0; i < 5; ++i) Ajoute(i);
  // The middle one: two runs, the second one's first takes its write byte.
  Libere(2);
  EXPECT_EQ(nVerrous(), 4);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, o[1] - o[0] + 1, true},
                                      {o[1] + 2, o[3] - o[1] - 1, false},
                                      {o[3] + 1, o[4] - o[3] + 1, true},
                                      {o[2] + B + 2, n - 1, false},
                                      {o[3] + B + 2, 1, true},
                                      {o[4] + B + 2, 1, false}}),
            0);
  EXPECT_EQ(nAutreProcessus({0, 1, 3, 4}, {2}), 0);
  // The first one: the next becomes its run's first.
  Libere(0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0], n + 1, false},
                                      {o[1] + 1, 1, true},
                                      {o[0] + B + 2, n - 1, false},
                                      {o[1] + B + 2, 1, true}}),
            0);
  // The last one: the run's first keeps its byte.
  Libere(4);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[3] + 1, 1, true}, {o[3] + 2, n, false}, {o[3] + B + 2, 1, true},
                                      {o[4] + B + 2, 1, false}}),
            0);
  EXPECT_EQ(nAutreProcessus({1, 3}, {0, 2, 4}), 0);
  L->xDeleteAllLocks();
  EXPECT_EQ(L->nGetNbZoneLocks(), 0u);
  EXPECT_EQ(nVerrous(), 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0], o[4] - o[0] + n, false}, {o[0] + B, o[4] - o[0] + n + 2, false}}), 0);
}

TEST_F(VerrousAjoutes, AChangeOfARecordOfARunTakesItsWriteByteFirst) {
  for (int i = 0; i < 3; ++i) Ajoute(i);
  // A short write of the middle one, as an update of the record does.
  L->xLockZone(1, o[1], N, CLocksE::LT_EXCLUSIF, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[1] + 1, 1, true}, {o[1] + B + 2, n - 1, true}, {o[0] + 2, n - 1, false}}),
            0);
  L->xUnlockZone(1, o[1], N, CLocksE::LT_EXCLUSIF);
  EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, o[1], N, CLocksE::GETLOCK_TRS), CLocksE::LT_W);
  // Back to a W lock in the usual form: its write byte alone.
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, 1, true},
                                      {o[0] + 2, o[2] - o[0] - 1, false},
                                      {o[2] + 1, 1, true},
                                      {o[1] + B + 2, 1, true},
                                      {o[1] + B + 3, n - 2, false},
                                      {o[0] + B + 2, 1, true},
                                      {o[2] + B + 2, 1, true}}),
            0);
  EXPECT_EQ(nAutreProcessus({0, 1, 2}, {3}), 0);
  // A user lock RW over the transaction's, dropped again.
  L->xeUserLockZone(&m_clA, 1, o[2], N, CLocksE::LT_RW, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[2] + 1, 1, true}, {o[2] + B + 2, n - 1, true}}), 0);
  L->xUserUnlockZone(1, o[2], N, CLocksE::DELETE_USER);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[2] + 1, 1, false}, {o[2] + B + 2, 1, true}}), 0);
  L->xDeleteAllLocks();
  EXPECT_EQ(nVerrous(), 0);
}

TEST_F(VerrousAjoutes, ARunKeepsItsBytesThroughFileLocksAndAReopening) {
  for (int i = 0; i < 3; ++i) Ajoute(i);
  L->xeLockFile(&m_clA, 1, CLocksE::LT_W);
  L->xUnlockFile(1, CLocksE::LT_NONE, 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, o[2] - o[0] + 1, true},
                                      {o[0] + B + 2, 1, true},
                                      {o[1] + B + 2, 1, false},
                                      {o[2] + 2, 1, false},
                                      {Z + B + 2, 1, false}}),
            0);
  EXPECT_EQ(nVerrous(), 2);
  m_pclFic->xReopen(1, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN);
  // Taken again in the usual form.
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, 1, false}, {o[0] + B + 2, 1, true}, {o[1] + B + 2, 1, true},
                                      {o[2] + B + 2, 1, true}}),
            0);
  EXPECT_EQ(nAutreProcessus({0, 1, 2}, {3}), 0);
  L->xDeleteAllLocks();
  EXPECT_EQ(nVerrous(), 0);
}

TEST_F(VerrousAjoutes, WithoutATransactionOrPastAnotherProcessItIsTheWriteByte) {
  // Not a transaction's lock: the usual form.
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[0], N, CLocksE::LT_W, 0, true); }), 0u);
  EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[1], N, CLocksE::LT_W, 0, true); }), 0u);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, 1, false}, {o[1] + 1, 1, false}, {o[0] + B + 2, 1, true},
                                      {o[1] + B + 2, 1, true}}),
            0);
  L->xDeleteAllLocks();
  // Another process holding the next record's intent byte: that record
  // takes its write byte alone and begins no run.
  Ajoute(0);
  const std::string sChemin = Chemin();
  const i64 nIntention = o[1] + 1;
  CProcessusEnfant clEnfant([sChemin, nIntention] {
    const int fd = ::open(sChemin.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = nIntention;
    fl.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 1;
    CProcessusEnfant::Rapporte(1);
    (void)CProcessusEnfant::bAttendSignal();
    return 0;
  });
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  Ajoute(1);
  Ajoute(2);
  clEnfant.Signale();
  EXPECT_EQ(clEnfant.nAttend(), 0);
  EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, 1, true},
                                      {o[0] + 2, o[2] - o[0] - 1, false},
                                      {o[2] + 1, 1, true},
                                      {o[1] + B + 2, 1, true},
                                      {o[2] + B + 2, 1, true}}),
            0);
  L->xDeleteAllLocks();
  EXPECT_EQ(nVerrous(), 0);
}

// A transaction's commit gives its run back from the last record to the
// first (each record then the run's last, one call); what the process holds
// after, record after record and at the end, is what the release from the
// first record left, with locks of other kinds on the same records and
// around them: another context's share lock on a record of the run, its W
// lock on the record before the run, this context's W lock on the record
// after it, the header zone's reader.
TEST_F(VerrousAjoutes, ARunGivenBackFromItsLastRecordLeavesWhatTheFirstRecordsRoadLeaves) {
  const i64 oAvant = o[0] - n;
  const std::vector<int> tabAvant = {0, 1, 2, 3};
  const std::vector<int> tabArriere = {3, 2, 1, 0};
  const auto Etats = [&](const std::vector<int>& tabOrdre) {
    for (int i = 0; i < 4; ++i) Ajoute(i);
    EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clB, 2, oAvant, N, CLocksE::LT_W, 0); }), 0u);
    EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[4], N, CLocksE::LT_W, 0); }), 0u);
    EXPECT_EQ(nErreurDe([&] { L->xLockZone(2, o[2], N, CLocksE::LT_PARTAGE, 0); }), 0u);
    EXPECT_EQ(nErreurDe([&] { L->xUserLockFileZoneW(&m_clB, 2, CLocksE::LT_PARTAGE); }), 0u);
    // As the commit does, record after record: the records left stay
    // locked for another process, the ones given back are free (but the
    // one another context reads, which a W lock would wait for).
    std::vector<int> tabTenus = {0, 1, 2, 3, 4};
    std::vector<int> tabLibres;
    for (int i : tabOrdre) {
      L->xUserUnlockZone(1, o[i], N, CLocksE::DELETE_TRS);
      L->xUserUnlockZone(1, o[i], N, CLocksE::DELETE_USER);
      EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, o[i], N, CLocksE::GETLOCK_EFFECTIF), CLocksE::LT_NONE);
      tabTenus.erase(std::find(tabTenus.begin(), tabTenus.end(), i));
      if (i != 2) tabLibres.push_back(i);
      EXPECT_EQ(nAutreProcessus(tabTenus, tabLibres), 0) << "after record " << i;
    }
    // The other locks are all there (the header zone's reader is one of
    // the table's), and nothing of the run.
    EXPECT_EQ(L->nGetNbZoneLocks(), 3u);
    EXPECT_EQ(L->eGetLockTypeOnZone(2, nullptr, oAvant, N, CLocksE::GETLOCK_USER), CLocksE::LT_W);
    EXPECT_EQ(L->eGetLockTypeOnZone(1, nullptr, o[4], N, CLocksE::GETLOCK_USER), CLocksE::LT_W);
    EXPECT_EQ(nVerifieOctets(Chemin(), {{o[0] + 1, o[3] - o[0] + n, false},
                                        {o[0] + B + 2, 1, false},
                                        {o[1] + B + 2, 1, false},
                                        {o[2] + B + 2, 1, false},
                                        {o[3] + B + 2, 1, false},
                                        {o[2] + B + 3, n - 2, true},
                                        {oAvant + B + 2, 1, true},
                                        {o[4] + B + 2, 1, true},
                                        {Z + B + 3, S - 1, true}}),
              0);
    std::set<std::string> tabFin = tabVerrousSysteme(Chemin());
    L->xUnlockZone(2, o[2], N, CLocksE::LT_PARTAGE);
    L->xUserUnlockFileZoneW(&m_clB, 2, CLocksE::LT_PARTAGE);
    L->xDeleteAllLocks();
    EXPECT_EQ(nVerrous(), 0);
    return tabFin;
  };
  const std::set<std::string> tabParAvant = Etats(tabAvant);
  const std::set<std::string> tabParArriere = Etats(tabArriere);
  EXPECT_EQ(tabParArriere, tabParAvant);
  EXPECT_FALSE(tabParAvant.empty());
}

// A commit's records given back together (xUserUnlockZonesTRS) leave what
// their releases one by one from the last to the first leave: the system's
// lock list, the lock table and every zone's lock types, over a table of
// runs and of locks of other kinds among and around them.
TEST_F(VerrousAjoutes, RecordsGivenBackTogetherLeaveWhatTheirReleasesOneByOneLeave) {
  const i64 oAvant = o[0] - n;
  struct STCas {
    const char* pszCas;
    std::vector<int> tabAjouts;  // the records of the transaction
    int iDebut;                  // the records given back: iDebut to iFin
    int iFin;
    bool bUtilisateur;  // a W lock of the context's own over record 2
    bool bAutres;       // another context's locks before and on the run, the header zone's reader
    int eUser = CLocksE::LT_NONE;  // the user lock each add takes with the transaction's (the engine's add: none)
  };
  const std::vector<STCas> tabCas = {
      {"a whole run", {0, 1, 2, 3, 4}, 0, 4, false, false},
      {"its middle", {0, 1, 2, 3, 4}, 1, 3, false, false},
      {"its head", {0, 1, 2, 3, 4}, 0, 2, false, false},
      {"its tail", {0, 1, 2, 3, 4}, 2, 4, false, false},
      {"one record", {0, 1, 2, 3, 4}, 2, 2, false, false},
      {"a lock of the context's own over one", {0, 1, 2, 3, 4}, 0, 4, true, false},
      {"a record not the transaction's", {0, 1, 3, 4}, 0, 4, false, false},
      {"locks of another context", {0, 1, 2, 3}, 0, 3, false, true},
      {"past the run", {1, 2}, 0, 4, false, true},
      {"adds with a user lock each", {0, 1, 2, 3, 4}, 1, 4, false, false, CLocksE::LT_W},
  };
  struct STEtat {
    std::set<std::string> tabSysteme;
    std::size_t nZones = 0;
    std::vector<int> tabTypes;
  };
  const auto Etat = [&](const STCas& c, bool bEnsemble) {
    for (int i : c.tabAjouts)
      EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[i], N, c.eUser, CLocksE::LT_W, true); }), 0u);
    if (c.bUtilisateur) EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, o[2], N, CLocksE::LT_W, 0); }), 0u);
    if (c.bAutres) {
      EXPECT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clB, 2, oAvant, N, CLocksE::LT_W, 0); }), 0u);
      EXPECT_EQ(nErreurDe([&] { L->xLockZone(2, o[2], N, CLocksE::LT_PARTAGE, 0); }), 0u);
      EXPECT_EQ(nErreurDe([&] { L->xUserLockFileZoneW(&m_clB, 2, CLocksE::LT_PARTAGE); }), 0u);
    }
    if (bEnsemble) {
      EXPECT_EQ(nErreurDe([&] { L->xUserUnlockZonesTRS(1, o[c.iDebut], N, c.iFin - c.iDebut + 1); }), 0u);
    } else {
      for (int i = c.iFin; i >= c.iDebut; --i) {
        L->xUserUnlockZone(1, o[i], N, CLocksE::DELETE_TRS);
        L->xUserUnlockZone(1, o[i], N, CLocksE::DELETE_USER);
      }
    }
    STEtat st;
    st.tabSysteme = tabVerrousSysteme(Chemin());
    st.nZones = L->nGetNbZoneLocks();
    for (unsigned int nCtx : {1u, 2u})
      for (const i64 oi : {oAvant, o[0], o[1], o[2], o[3], o[4]})
        for (int eMode : {CLocksE::GETLOCK_USER, CLocksE::GETLOCK_TRS})
          st.tabTypes.push_back(L->eGetLockTypeOnZone(nCtx, nullptr, oi, N, eMode));
    // The records given back are free for another process, the others of
    // the transaction held (but the one another context reads, which a W
    // lock would wait for).
    std::vector<int> tabTenus;
    std::vector<int> tabLibres;
    for (int i = 0; i < 5; ++i) {
      const bool bAjoute = std::find(c.tabAjouts.begin(), c.tabAjouts.end(), i) != c.tabAjouts.end();
      const bool bRendu = i >= c.iDebut && i <= c.iFin;
      if (bAjoute && !bRendu)
        tabTenus.push_back(i);
      else if (!(c.bAutres && i == 2))
        tabLibres.push_back(i);
    }
    EXPECT_EQ(nAutreProcessus(tabTenus, tabLibres), 0) << (bEnsemble ? "together" : "one by one");
    if (c.bAutres) {
      L->xUnlockZone(2, o[2], N, CLocksE::LT_PARTAGE);
      L->xUserUnlockFileZoneW(&m_clB, 2, CLocksE::LT_PARTAGE);
    }
    L->xDeleteAllLocks();
    EXPECT_EQ(nVerrous(), 0);
    return st;
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    const STEtat stUnParUn = Etat(c, false);
    const STEtat stEnsemble = Etat(c, true);
    EXPECT_EQ(stEnsemble.tabSysteme, stUnParUn.tabSysteme);
    EXPECT_EQ(stEnsemble.nZones, stUnParUn.nZones);
    EXPECT_EQ(stEnsemble.tabTypes, stUnParUn.tabTypes);
  }
}

// Many adds taken in a scattered order (runs that grow at either end and
// join), then given back in another: at every step each run of held
// records is two locks of the system, each record answers the
// transaction's W lock or none, and a second round (whose bookkeeping
// reuses the first round's freed nodes) leaves the same.
TEST_F(VerrousAjoutes, ScatteredAddsAndReleasesKeepTwoLocksARun) {
  constexpr int kNOMBRE = 600;
  std::vector<i64> tabO(kNOMBRE);
  for (int i = 0; i < kNOMBRE; ++i) tabO[i] = m_pclFic->_oRecordNumber2RecordOffset(4 + i);
  ASSERT_EQ(tabO[kNOMBRE - 1], tabO[0] + (kNOMBRE - 1) * n);
  const i64 oFin = tabO[kNOMBRE - 1] + n + B + 2;
  const int nAvant = nVerrousSysteme(Chemin(), tabO[0], oFin);
  std::vector<bool> tabTenu(kNOMBRE, false);
  const auto nSuites = [&] {
    int nRuns = 0;
    for (int i = 0; i < kNOMBRE; ++i)
      if (tabTenu[i] && (i == 0 || !tabTenu[i - 1])) ++nRuns;
    return nRuns;
  };
  const auto Verifie = [&](const char* pszEtape, int nPas) {
    ASSERT_EQ(nVerrousSysteme(Chemin(), tabO[0], oFin) - nAvant, 2 * nSuites()) << pszEtape << " " << nPas;
    std::size_t nTenus = 0;
    for (int i = 0; i < kNOMBRE; ++i) {
      nTenus += tabTenu[i] ? 1 : 0;
      ASSERT_EQ(L->eGetLockTypeOnZone(1, nullptr, tabO[i], N, CLocksE::GETLOCK_TRS),
                tabTenu[i] ? CLocksE::LT_W : CLocksE::LT_NONE)
          << pszEtape << " " << nPas << " record " << i;
    }
    ASSERT_EQ(L->nGetNbZoneLocks(), nTenus) << pszEtape << " " << nPas;
  };
  // A fixed scatter: i * 7 modulo a prime above the count, kept below it.
  std::vector<int> tabOrdre;
  for (int i = 0; i < 601; ++i)
    if (const int k = (i * 7) % 601; k < kNOMBRE) tabOrdre.push_back(k);
  ASSERT_EQ(tabOrdre.size(), static_cast<std::size_t>(kNOMBRE));
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (int nPas = 0; nPas < kNOMBRE; ++nPas) {
      const int i = tabOrdre[nPas];
      ASSERT_EQ(nErreurDe([&] { L->xeUserLockZone(&m_clA, 1, tabO[i], N, CLocksE::LT_NONE, CLocksE::LT_W, true); }),
                0u);
      tabTenu[i] = true;
      if (nPas % 37 == 0) Verifie("add", nPas);
    }
    Verifie("all added", nTour);
    EXPECT_EQ(nVerrousSysteme(Chemin(), tabO[0], oFin) - nAvant, 2);
    for (int nPas = 0; nPas < kNOMBRE; ++nPas) {
      const int i = tabOrdre[(nPas * 13 + nTour) % kNOMBRE];
      L->xUserUnlockZone(1, tabO[i], N, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
      tabTenu[i] = false;
      if (nPas % 41 == 0) Verifie("release", nPas);
    }
    Verifie("all released", nTour);
    EXPECT_TRUE(L->bAucunVerrouDuProcessus());
  }
}

}  // namespace vj::test
