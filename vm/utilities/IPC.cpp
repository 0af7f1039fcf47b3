/*
 * Gives processes shared memory, mutexes and events through System V objects, plus anonymous
 * pipes. A number names a small temporary file, whose device and inode, with a project id, make
 * the key; processes using the same number and project so reach the same object. Mutexes and
 * events are both sets of one semaphore, where 1 is free and 0 makes IPC_PMutex wait. The creating
 * functions set that value, while the opening ones leave it as it is.
 */
#include "vm/utilities/IPC.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>

#include "util/platform/WinTime.h"
#include "util/platform/WinUtf8.h"
#include "vm/utilities/CVJSynchro.h"

namespace vj {

namespace {

// The platform's default temporary directory, with its final separator.
constexpr wchar_t kDOSSIER_TEMPORAIRE[] = L"/tmp/";
constexpr wchar_t kPREFIXE[] = L"VJ";
constexpr int kVERSION = 21;
constexpr unsigned kATTENTE_EVENEMENT_MS = 3000;

// Linux leaves it to the caller to define the union that semctl takes as its fourth argument.
union semun_vj {
  int val;
  semid_ds* buf;
  unsigned short* array;
};

int nSetVal(int nId, int nValeur) {
  semun_vj u{};
  u.val = nValeur;
  return semctl(nId, 0, SETVAL, u);
}

bool bCheminNumero(int nNumero, std::string& sChemin) {
  wchar_t szNom[16];
  std::swprintf(szNom, 16, L"%d", nNumero);
  wchar_t szChemin[kTAILLE_CHEMIN_IPC];
  return bGetIPCTmpFileName(szNom, szChemin) && plateforme::bWideVersUTF8(szChemin, sChemin);
}

// Opens a one-semaphore set, retrying after yielding until it exists or the
// timeout (when there is one) has passed by the tick count. The time left
// is written back, so that a caller that goes on to wait for the set keeps
// to its whole delay: 0 when used up.
int nOuvreAvecAttente(int nCle, int nFlags, unsigned int* pnTimeout) {
  const u32 nDebut = GetTickCount();
  for (;;) {
    const int nId = semget(nCle, 1, nFlags);
    // Without a delay there is a single attempt, and its result is returned even when it is -1.
    if (pnTimeout == nullptr || *pnTimeout == 0) return nId;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const u32 nPasse = GetTickCount() - nDebut;
    if (nId != -1) {
      // A delay without limit stays without limit.
      if (*pnTimeout != CVJMutexNoInit::kINFINI) *pnTimeout = nPasse < *pnTimeout ? *pnTimeout - nPasse : 0;
      return nId;
    }
    if (nPasse >= *pnTimeout) {
      *pnTimeout = 0;
      return -1;
    }
    sched_yield();
  }
}

}  // namespace

bool bGetIPCTmpFileName(const wchar_t* pszNom, wchar_t* pszChemin) {
  if (pszChemin == nullptr) return false;
  // Number 5 gives "/tmp/VJ21ipc5". A path that does not fit makes swprintf return a negative
  // value, hence false.
  const int n = std::swprintf(pszChemin, kTAILLE_CHEMIN_IPC, L"%ls%ls%dipc%ls", kDOSSIER_TEMPORAIRE, kPREFIXE, kVERSION,
                              pszNom != nullptr ? pszNom : L"");
  return n > 0 && n < kTAILLE_CHEMIN_IPC;
}

int nGetIPCKey(int nNumero, int nProjet) {
  std::string sChemin;
  if (!bCheminNumero(nNumero, sChemin)) return -1;
  // Not followed through a symbolic link, never truncated, and a regular
  // file: the key comes from the file opened, not from its path again.
  const int nFichier = ::open(sChemin.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664);
  if (nFichier < 0) return -1;
  struct stat st {};
  const bool bRegulier = ::fstat(nFichier, &st) == 0 && S_ISREG(st.st_mode);
  ::close(nFichier);
  if (!bRegulier) return -1;
  // The system's key function: project id, low byte of the device, low 16
  // bits of the inode.
  const u32 nCle = (static_cast<u32>(nProjet & 0xFF) << 24) | (static_cast<u32>(st.st_dev & 0xFF) << 16) |
                   static_cast<u32>(st.st_ino & 0xFFFF);
  const int n = static_cast<int>(nCle);
  return n;
}

bool IPC_bCalculeNom(int nProjet, int nNumero, int* pnCle) {
  const int n = nGetIPCKey(nNumero == -1 ? 0 : nNumero, nProjet);
  if (pnCle != nullptr) *pnCle = n;
  return n != -1;
}

// Objects already made from the file's key live on, but a file created later for the same number
// may have another inode, and so another key.
bool DeleteIPCTmpFile(int nNumero) {
  std::string sChemin;
  return bCheminNumero(nNumero, sChemin) && ::unlink(sChemin.c_str()) == 0;
}

int IPC_CreateFileMapping(int nFlags, unsigned int nTaille, int nCle) {
  return shmget(nCle, nTaille, nFlags | IPC_CREAT);
}

// Size 0 accepts an existing segment whatever its size.
int IPC_OpenFileMapping(int nFlags, int nCle) { return shmget(nCle, 0, nFlags); }

void* IPC_MapViewOfFile(int nId, int nFlagsAttache) {
  void* p = shmat(nId, nullptr, nFlagsAttache);
  // shmat reports failure by the address -1, turned into null here.
  return p == reinterpret_cast<void*>(-1) ? nullptr : p;
}

bool IPC_UnmapViewOfFile(const void* p) { return p != nullptr && shmdt(p) == 0; }

// The segment is marked for removal: processes still attached keep using it, and it goes with the
// last detach.
bool IPC_DestroyFileMapping(int nId) { return shmctl(nId, IPC_RMID, nullptr) == 0; }

// An identifier is not a per-process handle, so without destruction there is nothing to close and
// the answer is true.
bool IPC_bCloseDestroyFileMapping(int nId, bool bDetruit) { return !bDetruit || IPC_DestroyFileMapping(nId); }

int IPC_CreateMutex(int nFlags, bool bPossede, int nCle) {
  const int nId = semget(nCle, 1, nFlags | IPC_CREAT);
  // A mutex created as owned starts at 0, and its creator must release it with IPC_VMutex before
  // another can take it.
  if (nId != -1) nSetVal(nId, bPossede ? 0 : 1);
  return nId;
}

int IPC_OpenMutex(int nFlags, int nCle, bool /*bIgnore*/) { return semget(nCle, 1, nFlags); }

int IPC_CreateOpenMutexGlobalRWAll(bool bCree, bool bPossede, unsigned int* pnTimeout, int nProjet, int nNumero) {
  const int nCle = nGetIPCKey(nNumero == -1 ? 0 : nNumero, nProjet);
  if (nCle == -1) return -1;
  if (bCree) return IPC_CreateMutex(0666, bPossede, nCle);
  return nOuvreAvecAttente(nCle, 0666, pnTimeout);
}

// Takes one unit, waiting up to the timeout; 0 tries once without waiting. A set removed during
// the wait also returns 0, so the caller must look at pbAbandonne to tell it from a mutex
// obtained. Other failures give -1 with the errno value, EAGAIN when the time ran out.
int IPC_PMutex(int nId, unsigned int nTimeout, bool bUndo, bool* pbAbandonne, int* pnErreur) {
  if (pbAbandonne != nullptr) *pbAbandonne = false;
  // With SEM_UNDO the system gives the unit back if the process ends. Take and release must use
  // the same bUndo, or the recorded adjustments no longer cancel out.
  sembuf op{0, -1, static_cast<short>((bUndo ? SEM_UNDO : 0) | (nTimeout == 0 ? IPC_NOWAIT : 0))};
  const bool bLimite = nTimeout != 0 && nTimeout != CVJMutexNoInit::kINFINI;
  // The deadline is fixed once, so that a wait restarted after a signal does not grow longer.
  const timespec tsFin = tsEcheanceMonotone(bLimite ? nTimeout : 0);
  int n;
  for (;;) {
    if (!bLimite) {
      n = semop(nId, &op, 1);
    } else {
      // semtimedop waits for a relative time: what is left of the deadline.
      timespec tsMaintenant{};
      clock_gettime(CLOCK_MONOTONIC, &tsMaintenant);
      timespec tsReste{tsFin.tv_sec - tsMaintenant.tv_sec, tsFin.tv_nsec - tsMaintenant.tv_nsec};
      // Borrows a second: 5.2 s minus 3.9 s first gives 2 s and -700000000 ns, then 1 s and
      // 300000000 ns.
      if (tsReste.tv_nsec < 0) {
        tsReste.tv_sec -= 1;
        tsReste.tv_nsec += 1000000000L;
      }
      // A negative time would be refused as invalid; zero still makes one attempt.
      if (tsReste.tv_sec < 0) tsReste = {0, 0};
      n = semtimedop(nId, &op, 1, &tsReste);
    }
    if (n == -1 && errno == EINTR) continue;
    break;
  }
  const int nErreur = n == -1 ? errno : 0;
  if (pnErreur != nullptr) *pnErreur = nErreur;
  if (n == -1 && nErreur == EIDRM) {
    if (pbAbandonne != nullptr) *pbAbandonne = true;
    return 0;
  }
  return n == -1 ? -1 : 0;
}

int IPC_VMutex(int nId, bool bUndo) {
  sembuf op{0, 1, static_cast<short>(bUndo ? SEM_UNDO : 0)};
  return semop(nId, &op, 1);
}

// Sets the value to 0 without waiting, whatever it was, so the next IPC_PMutex waits for a
// release.
int IPC_SetLockingStateMutex(int nId) { return nSetVal(nId, 0); }

// Unlike a shared segment, the set disappears at once; waiters wake with EIDRM, which IPC_PMutex
// reports as abandoned.
bool IPC_DestroyMutex(int nId) { return semctl(nId, 0, IPC_RMID) == 0; }
bool IPC_bCloseDestroyMutex(int nId, bool bDetruit) { return !bDetruit || IPC_DestroyMutex(nId); }
bool IPC_bCloseDestroyEvent(int nId, bool bDetruit) { return !bDetruit || IPC_DestroyMutex(nId); }

int IPC_CreatePseudoEvent(int nFlags, int nCle) {
  const int nId = semget(nCle, 1, nFlags | IPC_CREAT);
  // An event starts unsignalled: a wait on it lasts until IPC_VMutex adds a unit.
  if (nId != -1) nSetVal(nId, 0);
  return nId;
}

int IPC_hCreateOpenPseudoEvent(int nFlags, int nCle, bool bCree, bool bAttend) {
  if (bCree) return IPC_CreatePseudoEvent(nFlags, nCle);
  // Without bAttend the delay is 0, which makes nOuvreAvecAttente try once.
  unsigned int nTimeout = bAttend ? kATTENTE_EVENEMENT_MS : 0;
  return nOuvreAvecAttente(nCle, 0666, &nTimeout);
}

int IPC_OpenPseudoEvent(int /*nFlags*/, int nCle, bool bAttend) {
  return IPC_hCreateOpenPseudoEvent(0, nCle, false, bAttend);
}

// Both ends are closed on exec, so a launched program does not inherit them under these
// descriptors. On failure the outputs are left untouched.
bool CreatePipe(int* pnLecture, int* pnEcriture, void* /*pAttributs*/, unsigned int /*nTaille*/) {
  int tab[2];
  if (pnLecture == nullptr || pnEcriture == nullptr || ::pipe2(tab, O_CLOEXEC) != 0) return false;
  *pnLecture = tab[0];
  *pnEcriture = tab[1];
  return true;
}

}  // namespace vj
