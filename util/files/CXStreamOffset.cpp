/*
 * Shifts positions between the window and the underlying stream, then hands the calls on. Absolute
 * offsets and sizes go down through __oSous; sizes and the current position come back with the
 * origin subtracted. No position is kept here, so a sequential read or write starts wherever the
 * underlying stream was last left.
 */
#include "util/files/CXStreamOffset.h"

#include <limits>

namespace vj {

// The test subtracts o from the maximum because adding first could overflow: with origin 100 and o
// 50 below the maximum, 100 > 50 gives -1.
i64 CXStreamOffset::__oSous(i64 o) const {
  // A position past what the underlying stream's positions hold, once moved
  // by the origin, is no position (-1, which every stream refuses).
  if (o > 0 && m_oOrigine > std::numeric_limits<i64>::max() - o) return -1;
  return m_oOrigine + o;
}

CXStreamOffset::CXStreamOffset(IXStream* piStream, i64 oOrigine) : m_piStream(piStream), m_oOrigine(oOrigine) {
  // Paired with the destructor's release. The stream is not moved to the origin here.
  m_piStream->dwAddRef();
}

CXStreamOffset::~CXStreamOffset() { m_piStream->dwRelease(); }

void CXStreamOffset::xWrite(i64 offset, const void* data, u32 n, u32* done) {
  m_piStream->xWrite(__oSous(offset), data, n, done);
}

void CXStreamOffset::xRead(i64 offset, void* buffer, u32 n, u32* got) {
  m_piStream->xRead(__oSous(offset), buffer, n, got);
}

void CXStreamOffset::xWrite(const void* data, u32 n, u32* done) { m_piStream->xWrite(data, n, done); }

void CXStreamOffset::xRead(void* buffer, u32 n, u32* got) { m_piStream->xRead(buffer, n, got); }

void CXStreamOffset::xSeek(i64 offset, eSEEK origin) {
  // With origin 100, 20 from the start becomes 120, while -20 from the end stays -20.
  m_piStream->xSeek(origin == SEEK_DEBUT ? __oSous(offset) : offset, origin);
}

i64 CXStreamOffset::xoGetSize() {
  const i64 n = m_piStream->xoGetSize();
  // With origin 100, an underlying size of 250 gives 150, 100 gives 0 and 80 gives -1.
  return n == -1 || m_oOrigine > n ? -1 : n - m_oOrigine;
}

i64 CXStreamOffset::xoGetSizeFast() {
  const i64 n = m_piStream->xoGetSizeFast();
  return n == -1 || m_oOrigine > n ? -1 : n - m_oOrigine;
}

void CXStreamOffset::xFlush() { m_piStream->xFlush(); }

void CXStreamOffset::xSetSize(i64 size, eGROW grow) {
  m_piStream->xSetSize(grow == GROW_TAILLE ? __oSous(size) : size, grow);
}

void CXStreamOffset::xIncreaseSize(i64 n) { m_piStream->xIncreaseSize(n); }

void CXStreamOffset::xWriteString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    // Variable arguments can only go down as a va_list; the catch makes va_end run when the write
    // throws too.
    m_piStream->xWriteStringList(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CXStreamOffset::xWriteStringList(const wchar_t* format, va_list args) {
  m_piStream->xWriteStringList(format, args);
}

bool CXStreamOffset::xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  return m_piStream->xbReadLine(out, capacity, cut, flags);
}

void CXStreamOffset::xExtract(IXStream* target, i64 count) { m_piStream->xExtract(target, count); }

void CXStreamOffset::xLockFile(u64 offset, u64 length) const {
  m_piStream->xLockFile(static_cast<u64>(m_oOrigine) + offset, length);
}

void CXStreamOffset::xUnlockFile(u64 offset, u64 length) const {
  m_piStream->xUnlockFile(static_cast<u64>(m_oOrigine) + offset, length);
}

bool CXStreamOffset::bLock(u64 offset, u64 length) const {
  return m_piStream->bLock(static_cast<u64>(m_oOrigine) + offset, length);
}

bool CXStreamOffset::bUnlock(u64 offset, u64 length) const {
  return m_piStream->bUnlock(static_cast<u64>(m_oOrigine) + offset, length);
}

const wchar_t* CXStreamOffset::pszGetName() const { return m_piStream->pszGetName(); }

// Negative while the shared position lies before the origin: 0 with origin 100 gives -100.
i64 CXStreamOffset::oGetOffset() { return m_piStream->oGetOffset() - m_oOrigine; }

bool CXStreamOffset::bIsOpen() const { return m_piStream->bIsOpen(); }

void CXStreamOffset::vxSetNameForError(const wchar_t* name) { m_piStream->vxSetNameForError(name); }

IXStream::eACCESS CXStreamOffset::veGetAccess() const { return m_piStream->veGetAccess(); }

}  // namespace vj
