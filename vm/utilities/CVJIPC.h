// Named objects shared between processes, over System V semaphores and
// shared memory: the process-shared mutex (a stub on this platform), the
// process-shared semaphore, the named signal and the shared memory zone.
// All report failure by their result; none throws; the system error stays
// in errno.
//
// A named semaphore or signal is a set of two semaphores: number 0 is the
// value, number 1 counts the objects of all processes that hold the set
// open; the last close removes the set. Its key is the sum, as 32-bit
// unsigned words wrapping, of the whole wide-character name (4 bytes per
// character, little-endian): a sum of 0 (the empty name) gives key 1. Every
// process that names the object computes the same key: the rule is a
// contract between processes. Sets and zones made here are owner-only
// (0600; a read-only zone 0400). A set id of -1 is failure; 0 is valid.
//
// Shared memory key: the name in Windows-1252; its first byte (signed) is
// the project id, the rest from the second byte the path given to the
// system's key function, which must name an existing file.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Key of a named set (see above).
int nCleSemaphoreNommee(const wchar_t* pszNom);

class CVJMutexProccess {
 public:
  // On this platform every operation does nothing and returns false: a
  // caller that needs the process-shared mutex fails at bOpen.
  bool bOpen(const wchar_t* pszNom);
  bool bTake(int nTimeout);
  bool bLeave();
  void Close() {}
};

class CVJSemProccess {
 public:
  // The sharing mode: accepted, stored by the shared memory zone, no effect.
  enum ePARTAGE : int { PARTAGE_AUCUN = 0, PARTAGE_SESSION = 1, PARTAGE_GLOBAL = 2 };

  CVJSemProccess() = default;
  CVJSemProccess(const CVJSemProccess&) = delete;
  CVJSemProccess& operator=(const CVJSemProccess&) = delete;
  ~CVJSemProccess() { Close(); }

  // Creates the named set with the value nInitial, or joins it; true when a
  // set is held (and, for the creator, its value could be set).
  bool bCreate(const wchar_t* pszNom, ePARTAGE ePartage, int nInitial, int nMax);
  // Joins an existing set only.
  bool bOpen(const wchar_t* pszNom, int nMax);
  // Adds n; false without change when value + n would exceed the maximum.
  bool bPost(unsigned int n);
  // Takes 1, blocking until possible.
  bool bTake();
  // Takes 1 within nTimeout ms (0 does not wait, 0xFFFFFFFF waits without
  // limit); with bUndo the system gives it back if this process ends before
  // bRend. A set with value 1 and maximum 1 taken this way is a lock between
  // processes that dies with its holder.
  bool bTake(unsigned int nTimeout, bool bUndo);
  // Gives back 1 taken by bTake(timeout, bUndo) with the same bUndo.
  bool bRend(bool bUndo);
  // Leaves the set (removed by the last user); the value of the user count
  // read, or the removal's result; -1 when nothing was open.
  int Close();
  bool bIsOpened() const noexcept { return nSemId != -1; }
  int nGetValeur() const;

 private:
  i32 nSemId = -1;
  u32 nMax = 0;
};

class CVJSignal {
 public:
  CVJSignal() = default;
  CVJSignal(const CVJSignal&) = delete;
  CVJSignal& operator=(const CVJSignal&) = delete;
  ~CVJSignal() { Close(); }

  // Creates the named signal (set when bInitialState) or joins it.
  bool bOpen(const wchar_t* pszNom, CVJSemProccess::ePARTAGE ePartage, signed char bManualReset,
             signed char bInitialState);
  bool bIsOpened() const noexcept { return nSemId != -1; }
  bool bSetEvent();
  bool bResetEvent();
  // Automatic reset: waits for the signal and consumes it. Manual reset:
  // returns at once when it is set, else waits for it and leaves it set.
  // False when the wait fails.
  bool Wait();
  void Close();

 private:
  i32 nSemId = -1;
  signed char bManualReset = 0;
};

class CVJSharedMemory {
 public:
  // 0 read-only; any other value read-write.
  using VJSharedMemoryAccess = int;
  static constexpr int kTAILLE_NOM = 261;

  CVJSharedMemory() = default;
  CVJSharedMemory(const CVJSharedMemory&) = delete;
  CVJSharedMemory& operator=(const CVJSharedMemory&) = delete;
  virtual ~CVJSharedMemory();

  // Opens the existing named segment.
  bool bOpenMemory(const wchar_t* pszNom, VJSharedMemoryAccess eAccess);
  // Opens it, or creates it with the low 32 bits of the size (this object
  // then removes it when closed).
  bool bOpenCreateMemory(const wchar_t* pszNom, VJSharedMemoryAccess eAccess, long long oSize,
                         CVJSemProccess::ePARTAGE ePartage);
  // Attaches a view (read-only for access 0); the size is read when the
  // segment's status can be.
  bool bAttach(VJSharedMemoryAccess eAccess);
  bool bDetach();
  bool bIsAttached() const noexcept { return pData != nullptr; }
  void* pGetData() const noexcept { return pData; }
  long long oGetSize() const noexcept { return oSize; }
  // True when the opened segment belongs to the user of the process (owner
  // and creator) and no one else may read or write it.
  bool bReserveAuProprietaire() const;
  // Forgets the segment; the creator removes it.
  void CloseMemory();

  static bool s_bInitVJSharedMemory() { return true; }
  static void s_TermVJSharedMemory() {}

 private:
  int __nCle() const;

  i32 nShmId = -1;
  void* pData = nullptr;
  long long oSize = 0;
  VJSharedMemoryAccess eAccess = 0;
  wchar_t szNom[kTAILLE_NOM] = {};
  CVJSemProccess::ePARTAGE ePartage = CVJSemProccess::PARTAGE_GLOBAL;
  i32 nShmIdCree = -1;
};

}  // namespace vj
