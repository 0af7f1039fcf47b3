// CIXVJLElement: a read-only stream over one element of a compiled library
// file, through the machine library's IXVJLElement.
//
// It holds one reference on the element from construction to destruction.
// Reads, seeks, sizes and lines are the element's; opening asks the element
// for read access with no share restriction whatever the caller's modes.
// Every write and size change fails with message 28881, an open for writing
// with 28996. A copy into another stream (xExtract) is refused with nothing
// reported: the element gives its bytes only to reads. The element fills the
// stream's error object, which a failure then throws; the machine's forms
// without exceptions (bRead, bOpen ..., from IXStream) answer false instead.
#pragma once

#include "include/IXVJLElement.h"
#include "util/files/IXStream.h"

namespace vj {

class CIXVJLElement : public IXStream {
 public:
  // REQUIRES: piElement is not null.
  explicit CIXVJLElement(IXVJLElement* piElement);
  ~CIXVJLElement() override;

  void xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
             signed char* created) override;
  void Close() override;
  void xReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag) override;
  void xWrite(i64 offset, const void* data, u32 n, u32* done) override;
  void xRead(i64 offset, void* buffer, u32 n, u32* got) override;
  void xWrite(const void* data, u32 n, u32* done) override;
  void xRead(void* buffer, u32 n, u32* got) override;
  void xSeek(i64 offset, eSEEK origin) override;
  i64 xoGetSize() override;
  i64 xoGetSizeFast() override;
  void xFlush() override {}
  void xSetSize(i64 size, eGROW grow) override;
  void xIncreaseSize(i64 n) override;
  using IXStream::xWriteString;
  using IXStream::xWriteStringList;
  void xWriteString(const wchar_t* format, ...) override;
  void xWriteStringList(const wchar_t* format, va_list args) override;
  using IXStream::xbReadLine;
  bool xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) override;
  // Refused: throws the stream's error, reset and holding nothing.
  void xExtract(IXStream*, i64) override;
  void xLockFile(u64, u64) const override {}
  void xUnlockFile(u64, u64) const override {}
  bool bLock(u64, u64) const override { return true; }
  bool bUnlock(u64, u64) const override { return true; }
  const wchar_t* pszGetName() const override;
  i64 oGetOffset() override;
  bool bIsOpen() const override;
  eACCESS veGetAccess() const override { return ACCESS_LECTURE; }

 private:
  [[noreturn]] void __xLectureSeule();
  void __xVerifie(bool bOk);
  void __RAZ();  // each operation starts with a clear error

  IXVJLElement* m_piElement;  // one reference held
};

}  // namespace vj
