// IObservateurDisque: what a test's simulated disk watches of the files: every
// write call, change of size and sync that the disk files (CDiskFile) and the
// transaction files make, by descriptor, each told before it is made (a sync
// both before it is asked and once it succeeded). Writes through a mapping are not calls and are not told:
// the next sync carries them. None is installed outside the tests: each call
// then costs the load of one pointer.
//
// The calls below are the system's, told to the observer first.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "util/platform/VJTypes.h"

namespace vj {

class IObservateurDisque {
 public:
  virtual void AvantEcriture(int fd, i64 o, const void* p, u64 n) = 0;
  virtual void AvantTaille(int fd, i64 n) = 0;
  virtual void ApresSynchronisation(int fd) = 0;
  // A sync about to be asked (a power cut may come in the middle of it).
  virtual void AvantSynchronisation(int /*fd*/) {}

  // The observer of the process (null: none); the one installed stays until
  // another replaces it.
  static void Installe(IObservateurDisque* pi) { ms_pi.store(pi, std::memory_order_release); }
  static IObservateurDisque* pi() { return ms_pi.load(std::memory_order_acquire); }

 protected:
  ~IObservateurDisque() = default;

 private:
  static inline std::atomic<IObservateurDisque*> ms_pi{nullptr};
};

inline ssize_t DisquePwrite(int fd, const void* p, std::size_t n, off_t o) {
  if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->AvantEcriture(fd, o, p, n);
  return ::pwrite(fd, p, n, o);
}

inline int DisqueFtruncate(int fd, off_t n) {
  if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->AvantTaille(fd, n);
  return ::ftruncate(fd, n);
}

inline int DisqueFsync(int fd) {
  if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->AvantSynchronisation(fd);
  const int n = ::fsync(fd);
  if (n == 0)
    if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->ApresSynchronisation(fd);
  return n;
}

inline int DisqueFdatasync(int fd) {
  if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->AvantSynchronisation(fd);
  const int n = ::fdatasync(fd);
  if (n == 0)
    if (IObservateurDisque* pi = IObservateurDisque::pi()) pi->ApresSynchronisation(fd);
  return n;
}

}  // namespace vj
