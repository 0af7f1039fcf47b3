// Named objects between processes: keys, semaphores and signals shared by
// name (also with a child process), the last close removing the set, the
// shared memory zone, and the flat layer's key files and mutexes.
#include "vm/utilities/CVJIPC.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/support/DossierTemporaire.h"
#include "vm/utilities/IPC.h"

namespace vj {
namespace {

// A name no other run uses at the same time.
std::wstring NomUnique(const wchar_t* pszBase) {
  static std::mt19937 gen(static_cast<unsigned>(::getpid()) ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::wstring(pszBase) + std::to_wstring(::getpid()) + L"_" + std::to_wstring(gen() % 100000000);
}

bool bSetExiste(int nCle) { return semget(nCle, 0, 0) != -1; }

union semun_test {
  int val;
  semid_ds* buf;
  unsigned short* array;
};

TEST(VJIPC, KeySumsTheWholeName) {
  EXPECT_EQ(nCleSemaphoreNommee(L""), 1);
  EXPECT_EQ(nCleSemaphoreNommee(nullptr), 1);
  EXPECT_EQ(nCleSemaphoreNommee(L"AB"), 0x41 + 0x42);
  // Names agreeing on their first quarter differ.
  EXPECT_NE(nCleSemaphoreNommee(L"ABCDEFGH"), nCleSemaphoreNommee(L"ABCDEFGX"));
  EXPECT_EQ(nCleSemaphoreNommee(L"\U0001F600"), 0x1F600);
}

TEST(VJIPC, SemaphorePostBeyondTheMaximumKeepsTheValue) {
  const std::wstring sNom = NomUnique(L"vjsem");
  CVJSemProccess cl;
  ASSERT_TRUE(cl.bCreate(sNom.c_str(), CVJSemProccess::PARTAGE_GLOBAL, 2, 3));
  EXPECT_EQ(cl.nGetValeur(), 2);
  EXPECT_FALSE(cl.bPost(2));
  EXPECT_EQ(cl.nGetValeur(), 2);
  EXPECT_TRUE(cl.bPost(1));
  EXPECT_EQ(cl.nGetValeur(), 3);
  EXPECT_TRUE(cl.bTake());
  EXPECT_EQ(cl.nGetValeur(), 2);
  {
    CVJSemProccess clAutre;
    ASSERT_TRUE(clAutre.bOpen(sNom.c_str(), 3));
    EXPECT_EQ(clAutre.nGetValeur(), 2);
  }
  const int nCle = nCleSemaphoreNommee(sNom.c_str());
  EXPECT_TRUE(bSetExiste(nCle));  // still held by cl
  semid_ds st{};
  semun_test u{};
  u.buf = &st;
  ASSERT_EQ(semctl(semget(nCle, 0, 0), 0, IPC_STAT, u), 0);
  EXPECT_EQ(st.sem_perm.mode & 0777, 0600u);  // owner only
  EXPECT_EQ(st.sem_nsems, 2u);
  cl.Close();
  EXPECT_FALSE(bSetExiste(nCle));
  CVJSemProccess clAbsent;
  EXPECT_FALSE(clAbsent.bOpen(sNom.c_str(), 3));  // open joins only
}

TEST(VJIPC, SignalResetKinds) {
  const std::wstring sNom = NomUnique(L"vjsig");
  CVJSignal clAuto;
  ASSERT_TRUE(clAuto.bOpen(sNom.c_str(), CVJSemProccess::PARTAGE_SESSION, 0, 1));
  EXPECT_TRUE(clAuto.Wait());  // set at creation: consumed
  EXPECT_TRUE(clAuto.bSetEvent());
  EXPECT_TRUE(clAuto.Wait());
  clAuto.Close();
  EXPECT_FALSE(clAuto.bIsOpened());

  CVJSignal clManuel;
  ASSERT_TRUE(clManuel.bOpen(sNom.c_str(), CVJSemProccess::PARTAGE_SESSION, 1, 1));
  EXPECT_TRUE(clManuel.Wait());
  EXPECT_TRUE(clManuel.Wait());  // stays set
  EXPECT_TRUE(clManuel.bResetEvent());
  CVJMutexProccess clMutex;
  EXPECT_FALSE(clMutex.bOpen(L"Global\\VJCOLLECT_MUTEX_ZM_2"));
}

// Two processes naming one signal share one set: the child sets it, the
// parent's automatic wait takes it; the set goes with the last close.
TEST(VJIPC, TwoProcessesShareOneSignal) {
  const std::wstring sNom = NomUnique(L"vjsig2p");
  CVJSignal cl;
  ASSERT_TRUE(cl.bOpen(sNom.c_str(), CVJSemProccess::PARTAGE_GLOBAL, 0, 0));
  const pid_t nPid = ::fork();
  ASSERT_NE(nPid, -1);
  if (nPid == 0) {
    CVJSignal clEnfant;
    const bool b = clEnfant.bOpen(sNom.c_str(), CVJSemProccess::PARTAGE_GLOBAL, 0, 0) && clEnfant.bSetEvent();
    clEnfant.Close();
    ::_exit(b ? 0 : 1);
  }
  EXPECT_TRUE(cl.Wait());
  int nStatut = 0;
  ASSERT_EQ(::waitpid(nPid, &nStatut, 0), nPid);
  EXPECT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
  const int nCle = nCleSemaphoreNommee(sNom.c_str());
  EXPECT_TRUE(bSetExiste(nCle));
  cl.Close();
  EXPECT_FALSE(bSetExiste(nCle));
}

TEST(VJIPC, SharedMemoryZone) {
  test::CDossierTemporaire dossier;
  ASSERT_TRUE(dossier.bCree());
  std::ofstream(dossier.A("zone")).put('x');
  // First character: the project id; the rest: the file's path.
  const std::wstring sNom = L"Z" + dossier.W(L"zone");
  CVJSharedMemory clAbsent;
  EXPECT_FALSE(clAbsent.bOpenMemory(sNom.c_str(), 1));
  EXPECT_FALSE(clAbsent.bAttach(1));
  {
    CVJSharedMemory clCreateur;
    ASSERT_TRUE(clCreateur.bOpenCreateMemory(sNom.c_str(), 1, 4096, CVJSemProccess::PARTAGE_GLOBAL));
    ASSERT_TRUE(clCreateur.bAttach(1));
    EXPECT_EQ(clCreateur.oGetSize(), 4096);
    static_cast<char*>(clCreateur.pGetData())[10] = 'K';
    CVJSharedMemory clLecteur;
    ASSERT_TRUE(clLecteur.bOpenMemory(sNom.c_str(), 0));
    ASSERT_TRUE(clLecteur.bAttach(0));
    EXPECT_EQ(static_cast<const char*>(clLecteur.pGetData())[10], 'K');
    EXPECT_TRUE(clLecteur.bDetach());
    EXPECT_FALSE(clLecteur.bIsAttached());
    EXPECT_TRUE(clLecteur.bDetach());
    clLecteur.CloseMemory();
    shmid_ds st{};
    const int nId = shmget(ftok(dossier.A("zone").c_str(), 'Z'), 0, 0);
    ASSERT_NE(nId, -1);
    ASSERT_EQ(shmctl(nId, IPC_STAT, &st), 0);
    EXPECT_EQ(st.shm_perm.mode & 0777, 0600u);  // owner only
  }
  // Only the creator removes the segment.
  EXPECT_EQ(shmget(ftok(dossier.A("zone").c_str(), 'Z'), 0, 0), -1);
}

TEST(VJIPC, KeyFiles) {
  wchar_t sz[kTAILLE_CHEMIN_IPC];
  ASSERT_TRUE(bGetIPCTmpFileName(L"12", sz));
  EXPECT_EQ(std::wstring(sz), L"/tmp/VJ21ipc12");
  EXPECT_FALSE(bGetIPCTmpFileName(std::wstring(300, L'a').c_str(), sz));
  const int nNumero = 700000000 + static_cast<int>(::getpid() % 1000000);
  const int nCle = nGetIPCKey(nNumero, 'V');
  ASSERT_NE(nCle, -1);
  const std::string sChemin = "/tmp/VJ21ipc" + std::to_string(nNumero);
  EXPECT_EQ(nCle, ftok(sChemin.c_str(), 'V'));  // the system's key of that file
  int nCleNom = 0;
  EXPECT_TRUE(IPC_bCalculeNom('V', nNumero, &nCleNom));
  EXPECT_EQ(nCleNom, nCle);
  EXPECT_TRUE(DeleteIPCTmpFile(nNumero));
  EXPECT_FALSE(DeleteIPCTmpFile(nNumero));
  // A symbolic link or a folder in place of the key file is refused.
  ASSERT_EQ(::symlink("/etc/passwd", sChemin.c_str()), 0);
  EXPECT_EQ(nGetIPCKey(nNumero, 'V'), -1);
  ::unlink(sChemin.c_str());
  ASSERT_EQ(::mkdir(sChemin.c_str(), 0700), 0);
  EXPECT_EQ(nGetIPCKey(nNumero, 'V'), -1);
  ::rmdir(sChemin.c_str());
}

TEST(VJIPC, FlatMutex) {
  const int nNumero = 710000000 + static_cast<int>(::getpid() % 1000000);
  unsigned int nTimeout = 0;
  EXPECT_EQ(IPC_CreateOpenMutexGlobalRWAll(false, false, &nTimeout, 'M', nNumero), -1);  // tries once
  EXPECT_EQ(nTimeout, 0u);
  nTimeout = 50;
  EXPECT_EQ(IPC_CreateOpenMutexGlobalRWAll(false, false, &nTimeout, 'M', nNumero), -1);
  EXPECT_EQ(nTimeout, 0u);
  const int nId = IPC_CreateOpenMutexGlobalRWAll(true, false, nullptr, 'M', nNumero);
  ASSERT_NE(nId, -1);
  int nErreur = -1;
  EXPECT_EQ(IPC_PMutex(nId, 0, false, nullptr, &nErreur), 0);
  EXPECT_EQ(nErreur, 0);
  EXPECT_EQ(IPC_PMutex(nId, 0, false, nullptr, &nErreur), -1);  // held: no wait
  EXPECT_EQ(nErreur, EAGAIN);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(IPC_PMutex(nId, 300, false, nullptr, &nErreur), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(290));
  EXPECT_EQ(nErreur, EAGAIN);
  EXPECT_EQ(IPC_VMutex(nId, false), 0);
  EXPECT_EQ(IPC_PMutex(nId, 300, true, nullptr, nullptr), 0);
  EXPECT_EQ(IPC_SetLockingStateMutex(nId), 0);
  unsigned int nReste = 1000;
  EXPECT_EQ(IPC_CreateOpenMutexGlobalRWAll(false, false, &nReste, 'M', nNumero), nId);
  EXPECT_TRUE(IPC_bCloseDestroyMutex(nId, false));
  EXPECT_TRUE(IPC_bCloseDestroyMutex(nId, true));
  EXPECT_FALSE(IPC_DestroyMutex(nId));
  DeleteIPCTmpFile(nNumero);
}

// An opener that waited for the set is left the rest of its delay, so that
// its wait for the mutex that follows keeps to the whole of it.
TEST(VJIPC, OpeningGivesBackTheTimeLeft) {
  const int nNumero = 730000000 + static_cast<int>(::getpid() % 1000000);
  int nCree = -1;
  std::thread clCreateur([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    nCree = IPC_CreateOpenMutexGlobalRWAll(true, false, nullptr, 'R', nNumero);
  });
  unsigned int nReste = 3000;
  const int nId = IPC_CreateOpenMutexGlobalRWAll(false, false, &nReste, 'R', nNumero);
  clCreateur.join();
  ASSERT_NE(nId, -1);
  EXPECT_EQ(nId, nCree);
  EXPECT_GT(nReste, 0u);
  EXPECT_LE(nReste, 2750u);  // about 300 ms used of the 3000
  EXPECT_GE(nReste, 1000u);
  // Found at once: nearly all of it left; no limit stays no limit.
  nReste = 3000;
  EXPECT_EQ(IPC_CreateOpenMutexGlobalRWAll(false, false, &nReste, 'R', nNumero), nId);
  EXPECT_GE(nReste, 2900u);
  nReste = 0xFFFFFFFFu;
  EXPECT_EQ(IPC_CreateOpenMutexGlobalRWAll(false, false, &nReste, 'R', nNumero), nId);
  EXPECT_EQ(nReste, 0xFFFFFFFFu);
  EXPECT_TRUE(IPC_bCloseDestroyMutex(nId, true));
  DeleteIPCTmpFile(nNumero);
}

TEST(VJIPC, PseudoEventAndPipe) {
  const int nNumero = 720000000 + static_cast<int>(::getpid() % 1000000);
  const int nCle = nGetIPCKey(nNumero, 'E');
  ASSERT_NE(nCle, -1);
  EXPECT_EQ(IPC_OpenPseudoEvent(0, nCle, false), -1);
  const int nId = IPC_hCreateOpenPseudoEvent(0600, nCle, true, false);
  ASSERT_NE(nId, -1);
  EXPECT_EQ(semctl(nId, 0, GETVAL), 0);
  EXPECT_EQ(IPC_OpenPseudoEvent(0, nCle, true), nId);
  EXPECT_TRUE(IPC_bCloseDestroyEvent(nId, true));
  DeleteIPCTmpFile(nNumero);
  int nLecture = -1, nEcriture = -1;
  ASSERT_TRUE(CreatePipe(&nLecture, &nEcriture, nullptr, 0));
  EXPECT_EQ(::write(nEcriture, "a", 1), 1);
  char c = 0;
  EXPECT_EQ(::read(nLecture, &c, 1), 1);
  EXPECT_EQ(c, 'a');
  ::close(nLecture);
  ::close(nEcriture);
}

}  // namespace
}  // namespace vj
