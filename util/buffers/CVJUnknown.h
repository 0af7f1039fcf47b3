// CVJUnknown: the reference-counted base of streams, serialisation buffers,
// ciphers, digests and the other objects shared between owners.
//
// A new object has the count 0. Every holder takes a reference with
// dwAddRef() and gives it back with dwRelease(), which destroys the object
// when the count returns to 0. The count always changes atomically, so
// holders on several threads may share an object's lifetime; everything
// else about the object is the holders' to serialise.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

class CVJUnknown {
 public:
  CVJUnknown() = default;
  CVJUnknown(const CVJUnknown&) : m_nRef(0) {}        // a copy is a new object
  CVJUnknown& operator=(const CVJUnknown&) { return *this; }  // holders stay
  virtual ~CVJUnknown();

  // Gives back one reference; at 0 deletes the object. Returns the new count.
  // REQUIRES: the caller holds a reference, and the object came from new.
  virtual u32 dwRelease();

  // Takes one reference. Returns the new count.
  u32 dwAddRef() { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }

  u32 dwGetRefCount() const { return m_nRef.load(std::memory_order_acquire); }

 protected:
  // Gives back one reference without destroying the object at 0: for a
  // class whose last holder hands the object to an owner instead (which
  // overrides dwRelease). Returns the new count.
  // REQUIRES: the caller holds a reference.
  u32 _dwDropRef() { return m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<u32> m_nRef{0};
};

}  // namespace vj
