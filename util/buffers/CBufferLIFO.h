// CBufferLIFO and CBufferFIFO: a stack and a queue of fixed-size elements
// copied byte for byte.
//
// Each element lives in its own node: a link to the next node, then the
// element's bytes. The stack links from the top down; the queue from the
// head (next to pop) to the tail (last pushed). A node that cannot be
// allocated throws std::bad_alloc and leaves the container unchanged.
// Pops on an empty container answer false. Not thread-safe.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct _stBUFFERNODE {
  _stBUFFERNODE* pSuivant;  // next node toward the bottom / the tail
  // the element's bytes follow
  unsigned char* pData() { return reinterpret_cast<unsigned char*>(this + 1); }
};

class CBufferLIFO {
 public:
  explicit CBufferLIFO(u64 nElementSize) : m_nTaille(nElementSize) {}
  CBufferLIFO(const CBufferLIFO&) = delete;
  CBufferLIFO& operator=(const CBufferLIFO&) = delete;
  ~CBufferLIFO();

  // Pushes an element with undefined content and returns its bytes.
  void* Push();
  // Pushes a copy of the element at p.
  void* Push(const void* p);
  // Drops the top element; false when empty.
  bool Pop();
  // Copies the top element to p, then drops it; false when empty.
  bool Pop(void* p);
  // The bytes of the top element, or null.
  void* Next() const;
  // The element nDepth below the top (0 or less: the top); null when nDepth
  // is not below the count.
  void* GetAt(int nDepth) const;

  u32 nGetNbElement() const { return m_nNb; }
  u64 nGetTailleElement() const { return m_nTaille; }

 private:
  _stBUFFERNODE* m_pSommet = nullptr;
  u64 m_nTaille;
  u32 m_nNb = 0;
};

class CBufferFIFO {
 public:
  explicit CBufferFIFO(u64 nElementSize) : m_nTaille(nElementSize) {}
  CBufferFIFO(const CBufferFIFO&) = delete;
  CBufferFIFO& operator=(const CBufferFIFO&) = delete;
  ~CBufferFIFO();

  // Adds an element with undefined content at the tail and returns its bytes.
  void* Push();
  // Adds a copy of the element at p at the tail.
  void* Push(const void* p);
  // Drops the head element; false when empty.
  bool Pop();
  // Copies the head element to p, then drops it; false when empty.
  bool Pop(void* p);
  // The same as Pop(void*): the head element is the one taken.
  bool PopLast(void* p) { return Pop(p); }
  // The bytes of the head element, or null.
  void* Next() const;

  u32 nGetNbElement() const { return m_nNb; }
  u64 nGetTailleElement() const { return m_nTaille; }

 private:
  _stBUFFERNODE* m_pTete = nullptr;
  _stBUFFERNODE* m_pQueue = nullptr;
  u64 m_nTaille;
  u32 m_nNb = 0;
};

}  // namespace vj
