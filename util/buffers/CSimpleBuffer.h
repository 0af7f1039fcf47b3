// CSimpleBuffer: an owned block of bytes with its length, and the plain
// views of bytes that carry such a block without owning it.
//
// CSimpleConstBufferBase and CSimpleBufferBase are {pointer, u64 length}
// pairs over read-only and writable bytes. CSimpleBuffer owns its block: it
// is taken with the throwing allocator and freed with free; an empty buffer
// has no block and length 0. The two conveyors are the same pair used as a
// view into another object's memory: they own nothing and free nothing.
//
// Stored form in a serialisation buffer: u32 length n (little-endian), then
// the n bytes, no padding.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CSimpleConstBufferBase {
 public:
  CSimpleConstBufferBase() = default;
  CSimpleConstBufferBase(const void* p, u64 n) : m_pData(p), m_nSize(n) {}

  const void* pGetData() const { return m_pData; }
  u64 nGetSize() const { return m_nSize; }

 protected:
  const void* m_pData = nullptr;
  u64 m_nSize = 0;
};

class CSimpleBufferBase {
 public:
  CSimpleBufferBase() = default;
  CSimpleBufferBase(void* p, u64 n) : m_pData(p), m_nSize(n) {}

  void* pGetData() const { return m_pData; }
  u64 nGetSize() const { return m_nSize; }

 protected:
  void* m_pData = nullptr;
  u64 m_nSize = 0;
};

class CSimpleBuffer : public CSimpleBufferBase {
 public:
  CSimpleBuffer() = default;
  // A block of n bytes whose content is undefined (n = 0: empty).
  explicit CSimpleBuffer(unsigned long n);
  // A copy of n bytes at p.
  CSimpleBuffer(const void* p, unsigned long n);
  // A copy of another buffer's bytes (null: empty).
  explicit CSimpleBuffer(const CSimpleBuffer* other);
  // The block has one owner: copies go through the pointer form above.
  CSimpleBuffer(const CSimpleBuffer&) = delete;
  CSimpleBuffer& operator=(const CSimpleBuffer&) = delete;
  virtual ~CSimpleBuffer();

  // When n differs from the length, the old block is freed and a block of n
  // bytes taken; the content is NOT kept. n = 0 leaves no block.
  virtual void SetSize(unsigned long n);
  // SetSize(n), then copies the n bytes at p (p may lie in the old block).
  void CopyBuffer(const void* p, unsigned long n);
};

class CSimpleConstBufferConveyor : public CSimpleConstBufferBase {
 public:
  using CSimpleConstBufferBase::CSimpleConstBufferBase;
  void Set(const void* p, u64 n) { m_pData = p; m_nSize = n; }
};

class CSimpleBufferConveyor : public CSimpleBufferBase {
 public:
  using CSimpleBufferBase::CSimpleBufferBase;
  void Set(void* p, u64 n) { m_pData = p; m_nSize = n; }
};

}  // namespace vj
