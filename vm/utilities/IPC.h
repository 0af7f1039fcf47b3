// The flat inter-process layer with Windows-like names: System V keys
// derived from numbers through key files in the temporary directory, and
// shared memory segments, mutexes and pseudo-events over them. Keys and ids
// are 32-bit signed; -1 is failure (an id of 0 is valid). Nothing throws;
// the system error stays in errno (IPC_PMutex hands it out).
//
// Key file of number n: <temporary directory>/VJ21ipc<n>, where the
// temporary directory is the platform's default ("/tmp/"), whatever the
// environment says, so that every process finds the same file. The file is
// created when missing (0664, never truncated) and must be a regular file
// reached without a symbolic link; the key is made from its identity (as
// the system's key function would from its path) and the project id.
#pragma once

namespace vj {

inline constexpr int kTAILLE_CHEMIN_IPC = 261;

bool bGetIPCTmpFileName(const wchar_t* pszNom, wchar_t* pszChemin);
int nGetIPCKey(int nNumero, int nProjet);
bool IPC_bCalculeNom(int nProjet, int nNumero, int* pnCle);
bool DeleteIPCTmpFile(int nNumero);

int IPC_CreateFileMapping(int nFlags, unsigned int nTaille, int nCle);
int IPC_OpenFileMapping(int nFlags, int nCle);
void* IPC_MapViewOfFile(int nId, int nFlagsAttache);
bool IPC_UnmapViewOfFile(const void* p);
bool IPC_DestroyFileMapping(int nId);
bool IPC_bCloseDestroyFileMapping(int nId, bool bDetruit);

int IPC_CreateMutex(int nFlags, bool bPossede, int nCle);
int IPC_OpenMutex(int nFlags, int nCle, bool bIgnore);
// Creates, or opens (waiting for the set to exist at most *pnTimeout ms
// when pnTimeout is given), the mutex of a number. On opening, *pnTimeout
// receives the time left of the delay (0 when used up; 0xFFFFFFFF, no
// limit, stays so).
int IPC_CreateOpenMutexGlobalRWAll(bool bCree, bool bPossede, unsigned int* pnTimeout, int nProjet, int nNumero);
// Takes the mutex: a timeout of 0 does not wait, 0xFFFFFFFF waits without
// limit, others wait at most that long (monotonic; a signal does not cut the
// wait short). A set removed while waiting sets *pbAbandonne and counts as
// success. 0 success, -1 failure.
int IPC_PMutex(int nId, unsigned int nTimeout, bool bUndo, bool* pbAbandonne, int* pnErreur);
int IPC_VMutex(int nId, bool bUndo);
int IPC_SetLockingStateMutex(int nId);
bool IPC_DestroyMutex(int nId);
bool IPC_bCloseDestroyMutex(int nId, bool bDetruit);
bool IPC_bCloseDestroyEvent(int nId, bool bDetruit);

int IPC_CreatePseudoEvent(int nFlags, int nCle);
int IPC_hCreateOpenPseudoEvent(int nFlags, int nCle, bool bCree, bool bAttend);
int IPC_OpenPseudoEvent(int nFlags, int nCle, bool bAttend);

// An anonymous pipe (close-on-exec); the attributes and size are not used.
bool CreatePipe(int* pnLecture, int* pnEcriture, void* pAttributs, unsigned int nTaille);

}  // namespace vj
