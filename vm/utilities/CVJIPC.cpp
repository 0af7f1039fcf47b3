/*
 * Implements semaphores, signals and memory zones shared between processes, over System V calls.
 * The semaphore and signal classes get their set from the same create-or-join helper and give it
 * up through the same leaving helper, so the user count stays in step with the objects holding the
 * set. An id of -1 marks a closed object, and reopening a semaphore or signal first leaves the set
 * it held. A memory zone is opened first and attached second; closing it also removes the segment
 * if this object created it.
 */
#include "vm/utilities/CVJIPC.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <string>

#include "util/strings/Windows1252.h"
#include "vm/utilities/IPC.h"

namespace vj {

namespace {

constexpr int kDROITS = 0600;
constexpr int kDROITS_LECTURE = 0400;
constexpr int kESSAIS_JONCTION = 5;  // a set removed between our two calls is made again

// Linux leaves it to the calling program to define the union that semctl takes as its fourth
// argument.
union semun_vj {
  int val;
  semid_ds* buf;
  unsigned short* array;
};

int nSetVal(int nId, int nSem, int nValeur) {
  semun_vj u{};
  u.val = nValeur;
  return semctl(nId, nSem, SETVAL, u);
}

int nGetVal(int nId, int nSem) { return semctl(nId, nSem, GETVAL); }

// One operation, repeated when a signal interrupts it.
int nSemOp(int nId, unsigned short nSem, short nDelta, short nFlags) {
  sembuf op{nSem, nDelta, nFlags};
  int n;
  do {
    n = semop(nId, &op, 1);
  } while (n == -1 && errno == EINTR);
  return n;
}

// Creates the two-semaphore set (user count 1, value nValeur) or joins it
// (user count + 1). The id, or -1; *pbCree tells which.
int nCreeOuJoint(int nCle, int nValeur, bool* pbCree, bool* pbValeurPosee) {
  *pbCree = false;
  *pbValeurPosee = false;
  for (int i = 0; i < kESSAIS_JONCTION; ++i) {
    // IPC_EXCL lets one process be the creator; the others get EEXIST and go on to join, so they
    // never reset the value.
    int nId = semget(nCle, 2, IPC_CREAT | IPC_EXCL | kDROITS);
    if (nId != -1) {
      *pbCree = true;
      nSetVal(nId, 1, 1);
      *pbValeurPosee = nSetVal(nId, 0, nValeur) != -1;
      return nId;
    }
    if (errno != EEXIST) return -1;
    nId = semget(nCle, 2, kDROITS);
    if (nId == -1) {
      if (errno == ENOENT) continue;
      return -1;
    }
    if (nSemOp(nId, 1, 1, 0) == -1) {
      // The last user removed the set after semget found it, so the next turn may create it
      // afresh.
      if (errno == EIDRM || errno == EINVAL) continue;
      return -1;
    }
    return nId;
  }
  return -1;
}

// Leaves a set: user count - 1, removal by the last user. The count read, or
// the removal's result.
int nQuitte(int nId) {
  // IPC_NOWAIT keeps closing from blocking on a count already at 0. A count of 2 drops to 1, which
  // is returned; a count of 1 drops to 0 and the set is removed.
  nSemOp(nId, 1, -1, IPC_NOWAIT);
  const int n = nGetVal(nId, 1);
  if (n == 0) return semctl(nId, 0, IPC_RMID);
  return n;
}

}  // namespace

int nCleSemaphoreNommee(const wchar_t* pszNom) {
  u32 nSomme = 0;
  if (pszNom != nullptr) {
    for (const wchar_t* p = pszNom; *p != 0; ++p) nSomme += static_cast<u32>(*p);
  }
  // Key 0 is IPC_PRIVATE, which would make a new set on each call instead of a shared one. The
  // name "AB" gives 65 + 66 = 131.
  return nSomme == 0 ? 1 : static_cast<int>(nSomme);
}

bool CVJMutexProccess::bOpen(const wchar_t* /*pszNom*/) { return false; }
bool CVJMutexProccess::bTake(int /*nTimeout*/) { return false; }
bool CVJMutexProccess::bLeave() { return false; }

bool CVJSemProccess::bCreate(const wchar_t* pszNom, ePARTAGE /*ePartage*/, int nInitial, int nMaximum) {
  Close();
  bool bCree = false;
  bool bValeur = false;
  nSemId = nCreeOuJoint(nCleSemaphoreNommee(pszNom), nInitial, &bCree, &bValeur);
  nMax = static_cast<u32>(nMaximum);
  if (nSemId == -1) return false;
  // nInitial has no effect on a joined set, so only a creator can fail here; it still holds the
  // set until Close.
  return !bCree || bValeur;
}

bool CVJSemProccess::bOpen(const wchar_t* pszNom, int nMaximum) {
  Close();
  const int nId = semget(nCleSemaphoreNommee(pszNom), 2, kDROITS);
  nMax = static_cast<u32>(nMaximum);
  // nSemId is assigned only once the user count has been raised, so Close cannot lower a count
  // this object never raised.
  if (nId == -1 || nSemOp(nId, 1, 1, 0) == -1) return false;
  nSemId = nId;
  return true;
}

bool CVJSemProccess::bPost(unsigned int n) {
  if (nSemId == -1) return false;
  const int nValeur = nGetVal(nSemId, 0);
  if (nValeur < 0) return false;
  // The sum is made in 64 bits so that a large n cannot wrap below the maximum, and 0x7FFF is the
  // largest step a short sem_op holds. With value 2 and nMax 3, posting 2 is refused because 4 >
  // 3.
  if (static_cast<u64>(static_cast<u32>(nValeur)) + n > nMax || n > 0x7FFF) return false;
  return nSemOp(nSemId, 0, static_cast<short>(n), 0) != -1;
}

bool CVJSemProccess::bTake() { return nSemId != -1 && nSemOp(nSemId, 0, -1, 0) != -1; }

bool CVJSemProccess::bTake(unsigned int nTimeout, bool bUndo) {
  if (nSemId == -1) return false;
  bool bAbandonne = false;
  return IPC_PMutex(nSemId, nTimeout, bUndo, &bAbandonne, nullptr) == 0 && !bAbandonne;
}

bool CVJSemProccess::bRend(bool bUndo) { return nSemId != -1 && IPC_VMutex(nSemId, bUndo) == 0; }

int CVJSemProccess::nGetValeur() const { return nSemId != -1 ? nGetVal(nSemId, 0) : -1; }

int CVJSemProccess::Close() {
  if (nSemId == -1) return -1;
  const int n = nQuitte(nSemId);
  nSemId = -1;
  return n;
}

bool CVJSignal::bOpen(const wchar_t* pszNom, CVJSemProccess::ePARTAGE /*ePartage*/, signed char bManuel,
                      signed char bInitialState) {
  Close();
  bool bCree = false;
  bool bValeur = false;
  nSemId = nCreeOuJoint(nCleSemaphoreNommee(pszNom), bInitialState != 0 ? 1 : 0, &bCree, &bValeur);
  // The reset mode is kept in this object, not in the set, so it governs only the waits made
  // through this object.
  bManualReset = bManuel != 0 ? 1 : 0;
  return nSemId != -1;
}

bool CVJSignal::bSetEvent() { return nSemId != -1 && nSetVal(nSemId, 0, 1) != -1; }
bool CVJSignal::bResetEvent() { return nSemId != -1 && nSetVal(nSemId, 0, 0) != -1; }

bool CVJSignal::Wait() {
  if (nSemId == -1) return false;
  if (bManualReset == 0) return nSemOp(nSemId, 0, -1, 0) != -1;
  // Wait-for-zero without waiting: EAGAIN means the signal is set.
  if (nSemOp(nSemId, 0, 0, IPC_NOWAIT) == -1) return errno == EAGAIN;
  if (nSemOp(nSemId, 0, -1, 0) == -1) return false;
  // Puts back the 1 just taken, so that the signal stays set for other waiters.
  return nSetVal(nSemId, 0, 1) != -1;
}

void CVJSignal::Close() {
  if (nSemId == -1) return;
  nQuitte(nSemId);
  nSemId = -1;
}

CVJSharedMemory::~CVJSharedMemory() {
  if (pData != nullptr) bDetach();
  CloseMemory();
}

// The name "A/tmp/x" gives project id 65 and path "/tmp/x". An empty name, or a path ftok cannot
// stat, gives -1.
int CVJSharedMemory::__nCle() const {
  std::string s;
  for (const wchar_t* p = szNom; *p != 0; ++p) s += STR_ToCP1252(*p, '?', nullptr);
  if (s.empty()) return -1;
  return ftok(s.c_str() + 1, static_cast<signed char>(s[0]));
}

bool CVJSharedMemory::bOpenMemory(const wchar_t* pszNom, VJSharedMemoryAccess e) {
  std::wcsncpy(szNom, pszNom != nullptr ? pszNom : L"", kTAILLE_NOM - 1);
  // wcsncpy writes no terminator when the name fills the space; longer names are cut to 260
  // characters.
  szNom[kTAILLE_NOM - 1] = 0;
  eAccess = e;
  const int nCle = __nCle();
  // Size 0 accepts an existing segment of any size; without IPC_CREAT none is made.
  nShmId = nCle == -1 ? -1 : shmget(nCle, 0, e == 0 ? kDROITS_LECTURE : kDROITS);
  return nShmId != -1;
}

bool CVJSharedMemory::bOpenCreateMemory(const wchar_t* pszNom, VJSharedMemoryAccess e, long long oTaille,
                                        CVJSemProccess::ePARTAGE eMode) {
  oSize = oTaille;
  ePartage = eMode;
  if (bOpenMemory(pszNom, e)) return true;
  const int nCle = __nCle();
  if (nCle == -1) return false;
  const int nDroits = e == 0 ? kDROITS_LECTURE : kDROITS;
  const int nCree = shmget(nCle, static_cast<u32>(oTaille), IPC_CREAT | nDroits);
  if (nCree == -1) return false;
  // Remembered apart from nShmId because CloseMemory uses this id to decide on removal.
  nShmIdCree = nCree;
  nShmId = shmget(nCle, 0, nDroits);
  return nShmId != -1;
}

bool CVJSharedMemory::bAttach(VJSharedMemoryAccess e) {
  if (nShmId == -1) return false;
  void* p = shmat(nShmId, nullptr, e == 0 ? SHM_RDONLY : 0);
  // shmat reports failure with the address -1, not with null.
  if (p == reinterpret_cast<void*>(-1)) return false;
  pData = p;
  shmid_ds st{};
  if (shmctl(nShmId, IPC_STAT, &st) == 0) oSize = static_cast<long long>(st.shm_segsz);
  return true;
}

bool CVJSharedMemory::bReserveAuProprietaire() const {
  if (nShmId == -1) return false;
  shmid_ds st{};
  if (shmctl(nShmId, IPC_STAT, &st) != 0) return false;
  const uid_t nUid = ::geteuid();
  // The mask 077 covers the group and other permission bits: 0600 passes, while 0640 leaves 040
  // and fails.
  return st.shm_perm.uid == nUid && st.shm_perm.cuid == nUid && (st.shm_perm.mode & 077) == 0;
}

bool CVJSharedMemory::bDetach() {
  if (pData == nullptr) return true;
  // On failure pData is kept, so the zone still counts as attached.
  if (shmdt(pData) != 0) return false;
  pData = nullptr;
  return true;
}

void CVJSharedMemory::CloseMemory() {
  nShmId = -1;
  if (nShmIdCree != -1) {
    // Removal only marks the segment: processes still attached keep their views, and the system
    // frees it after the last detach.
    shmctl(nShmIdCree, IPC_RMID, nullptr);
    nShmIdCree = -1;
  }
}

}  // namespace vj
