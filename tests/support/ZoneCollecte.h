// A topology collector's zone made by a test as the collecting process
// would: a System V segment keyed by a file of the test's own folder (the
// zone name: project id "Z", then the file's path), its header and slots,
// the named signal and the named zone mutex.
//
//   test::CZoneCollecte z(4, 128);   // 4 slots of 128 bytes after a 512-byte header
//   CCollecteurTopo cl(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
#pragma once

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "vm/startup/CCollecteurTopo.h"
#include "vm/utilities/CVJIPC.h"

namespace vj::test {

// A name no concurrent test uses: a named set's key is the sum of its
// characters, so a random character far above ASCII spreads the sums.
inline std::wstring wNomUnique(const wchar_t* pszBase) {
  static std::mt19937 gen(static_cast<unsigned>(::getpid()) ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::wstring(pszBase) + static_cast<wchar_t>(0x10000 + gen() % 0xF0000) + std::to_wstring(::getpid());
}

// A zone made by the test as the collecting process would: a System V
// segment keyed by a file of the test's folder (the name: project id "Z",
// then the file's path), its header and slots, the signal and the mutex.
class CZoneCollecte {
 public:
  CZoneCollecte(u32 nCapacite, u32 nTailleSlot, int nMode = 0600, u32 nTaille = 0)
      : m_sSignal(wNomUnique(L"VJTEST_SIGNAL_")), m_sMutex(wNomUnique(L"VJTEST_MUTEX_")) {
    EXPECT_TRUE(m_clDossier.bCree());
    std::ofstream(m_clDossier.A("zone")).put('z');
    m_nTaille = nTaille != 0 ? nTaille : 512 + nCapacite * nTailleSlot;
    m_nId = ::shmget(::ftok(m_clDossier.A("zone").c_str(), 'Z'), m_nTaille, IPC_CREAT | IPC_EXCL | nMode);
    EXPECT_NE(-1, m_nId);
    m_p = static_cast<u8*>(::shmat(m_nId, nullptr, 0));
    Ecrit(zonecollecte::kOFFSET_SLOTS, 512);
    Ecrit(zonecollecte::kOFFSET_VERSION, 4);
    Ecrit(zonecollecte::kOFFSET_ACTIF, 1);
    Ecrit(zonecollecte::kOFFSET_CAPACITE, nCapacite);
    Ecrit(zonecollecte::kOFFSET_TAILLE_SLOT, nTailleSlot);
    EXPECT_TRUE(m_clSignal.bOpen(m_sSignal.c_str(), CVJSemProccess::PARTAGE_SESSION, 0, 0));
    EXPECT_TRUE(m_clMutex.bCreate(m_sMutex.c_str(), CVJSemProccess::PARTAGE_SESSION, 1, 1));
  }
  ~CZoneCollecte() {
    ::shmdt(m_p);
    ::shmctl(m_nId, IPC_RMID, nullptr);
  }
  std::wstring wZone() const { return L"Z" + m_clDossier.W(L"zone"); }
  const std::wstring& wSignal() const { return m_sSignal; }
  const std::wstring& wMutex() const { return m_sMutex; }
  void Ecrit(u32 n, u32 v) { std::memcpy(m_p + n, &v, 4); }
  u32 Lit(u32 n) const {
    u32 v;
    std::memcpy(&v, m_p + n, 4);
    return v;
  }
  std::string Slot(u32 i, u32 nTailleSlot) const {
    return std::string(reinterpret_cast<const char*>(m_p + 512 + i * nTailleSlot), nTailleSlot);
  }
  // Whether the signal was set since the last look (it is reset).
  bool bSignale() {
    const int nCle = nCleSemaphoreNommee(m_sSignal.c_str());
    const int nId = ::semget(nCle, 0, 0);
    const bool b = nId != -1 && ::semctl(nId, 0, GETVAL) == 1;
    m_clSignal.bResetEvent();
    return b;
  }
  u8* m_p = nullptr;
  CVJSemProccess m_clMutex;

 private:
  test::CDossierTemporaire m_clDossier;
  std::wstring m_sSignal, m_sMutex;
  CVJSignal m_clSignal;
  u32 m_nTaille;
  int m_nId = -1;
};

}  // namespace vj::test
