// CXStreamOffset: another stream seen from a fixed origin on. Position 0
// here is the origin of the underlying stream, and the window reaches to the
// underlying stream's end (it has no end of its own). The project element
// file hands one out for each sub-element it gives as a stream.
//
// Positions given are moved by the origin before they go down (absolute
// offsets, seeks from the start, absolute sizes, lock ranges), positions and
// sizes given back are moved by it the other way. Everything else passes to
// the underlying stream as it is: reads and writes at the current position,
// relative seeks, flush, formatted text, lines, copies, the name and the
// access. Opening, reopening and closing do nothing: the underlying stream
// is never opened or closed through the window.
//
// Failures are the underlying stream's, reported in its own error object;
// the window adds nothing. It holds one reference on the underlying stream
// for its whole life. Windows over one stream share its current position.
// One thread at a time.
#pragma once

#include "util/files/IXStream.h"

namespace vj {

class CXStreamOffset : public IXStream {
 public:
  // REQUIRES: piStream is not null.
  CXStreamOffset(IXStream* piStream, i64 oOrigine);
  ~CXStreamOffset() override;

  void xOpen(const wchar_t*, eACCESS, eSHARE, eCREATE, eFLAG, signed char*) override {}
  void Close() override {}
  void xReopen(eACCESS, eSHARE, eCREATE, eFLAG) override {}
  void xWrite(i64 offset, const void* data, u32 n, u32* done) override;
  void xRead(i64 offset, void* buffer, u32 n, u32* got) override;
  void xWrite(const void* data, u32 n, u32* done) override;
  void xRead(void* buffer, u32 n, u32* got) override;
  // From the start the origin is added; from the current position or the end
  // the offset goes down as it is.
  void xSeek(i64 offset, eSEEK origin) override;
  // The underlying size minus the origin; -1 when the origin lies beyond it.
  i64 xoGetSize() override;
  i64 xoGetSizeFast() override;
  void xFlush() override;
  // An absolute size (grow 0) is moved by the origin; a size counted from the
  // end (grow 1) goes down as it is.
  void xSetSize(i64 size, eGROW grow) override;
  void xIncreaseSize(i64 n) override;
  void xWriteString(const wchar_t* format, ...) override;
  void xWriteStringList(const wchar_t* format, va_list args) override;
  bool xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) override;
  void xExtract(IXStream* target, i64 count) override;
  void xLockFile(u64 offset, u64 length) const override;
  void xUnlockFile(u64 offset, u64 length) const override;
  bool bLock(u64 offset, u64 length) const override;
  bool bUnlock(u64 offset, u64 length) const override;
  const wchar_t* pszGetName() const override;
  i64 oGetOffset() override;
  bool bIsOpen() const override;
  void vxSetNameForError(const wchar_t* name) override;
  eACCESS veGetAccess() const override;

  // The 8-bit writer and line reader are the base's, over the forwarded
  // transfers.
  using IXStream::xbReadLine;
  using IXStream::xWriteString;

  IXStream* piGetStream() const { return m_piStream; }
  i64 oGetOrigine() const { return m_oOrigine; }

 private:
  // The underlying position of position o; -1 past the largest position.
  i64 __oSous(i64 o) const;

  IXStream* m_piStream;  // one reference held
  i64 m_oOrigine;
};

}  // namespace vj
