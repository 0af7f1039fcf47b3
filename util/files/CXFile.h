// CXFile: the file object that the rest of the system holds, a thin facade
// over one stream. It wraps a stream it is given (a disk file, a memory
// stream, an element of a library file) or, when it has none, creates a disk
// file on the first open, so that code written against it reads and writes
// any kind of stream.
//
// The facade holds exactly one reference on its stream. A stream the caller
// gave stays usable by the caller after the facade lets it go; one the facade
// made goes with the facade's last reference. Close leaves the stream
// attached, so a later open reopens the same object. Failures are the
// stream's, thrown as it throws them; each x operation has its twin without
// the x that answers false instead. An x operation that needs a stream
// fails as on a closed file (system error EBADF) when there is none (open
// it or give one first). One thread at a time.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "util/files/IXStream.h"

namespace vj {

class CXFile {
 public:
  static constexpr u32 kTailleBlocCopie = 65536;

  CXFile() = default;
  explicit CXFile(IXStream* stream);  // takes a reference; not its own
  CXFile(const CXFile&) = delete;
  CXFile& operator=(const CXFile&) = delete;
  virtual ~CXFile();

  virtual void xOpen(const wchar_t* name, IXStream::eACCESS access, IXStream::eSHARE share,
                     IXStream::eCREATE create, IXStream::eFLAG flag, signed char* created);
  virtual void Close();
  virtual void xReopen(IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
                       IXStream::eFLAG flag);
  virtual void xWrite(i64 offset, const void* data, u32 n, u32* done);
  virtual void xRead(i64 offset, void* buffer, u32 n, u32* got);
  virtual void xWrite(const void* data, u32 n, u32* done);
  virtual void xRead(void* buffer, u32 n, u32* got);
  virtual void xSeek(i64 offset, IXStream::eSEEK origin);
  virtual i64 xoGetSize();
  virtual i64 xoGetSizeFast();
  virtual void xFlush();
  virtual void xSetSize(i64 size, IXStream::eGROW grow);
  virtual void xIncreaseSize(i64 n);
  virtual void xWriteString(const char* format, ...);
  virtual void xWriteStringList(const char* format, va_list args);
  virtual void xWriteString(const wchar_t* format, ...);
  virtual void xWriteStringList(const wchar_t* format, va_list args);
  virtual bool xbReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags);
  virtual bool xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags);
  // Copies count bytes (negative: to the end) from this file's offset into
  // target, in blocks of 64 KiB.
  virtual void xExtract(CXFile* target, i64 count);
  virtual void xLockFile(u64 offset, u64 length);
  virtual void xUnlockFile(u64 offset, u64 length);
  virtual bool bLock(u64 offset, u64 length);
  virtual bool bUnlock(u64 offset, u64 length);
  virtual const wchar_t* pszGetName() const;  // null without a stream
  virtual i64 oGetOffset();
  virtual bool bIsOpen() const;               // false without a stream
  virtual CXError* pclGetXError() const;      // null without a stream
  virtual void _FreeStream();
  virtual IXStream* __xpclAllocDiskFile();
  virtual CXError* _pclGetXError() const;
  virtual bool xbReadLineUNICODE(wchar_t* out, std::size_t capacity, signed char* cut);
  virtual IXStream::eACCESS veGetAccess() const;  // -1 without a stream
  virtual void m246EmptyMethodXStream() {}
  virtual void m247EmptyMethodXStream() {}
  virtual void m248EmptyMethodXStream() {}
  virtual void m249EmptyMethodXStream() {}
  virtual void m250EmptyMethodXStream() {}
  virtual void m251EmptyMethodXStream() {}
  virtual void m252EmptyMethodXStream() {}
  virtual void m253EmptyMethodXStream() {}
  virtual void m254EmptyMethodXStream() {}
  virtual void m255EmptyMethodXStream() {}
  virtual void m256EmptyMethodXStream() {}
  virtual void m257EmptyMethodXStream() {}

  // The stream when the caller gave it; null when it is the facade's own.
  IXStream* piGetStream() const { return m_bPropre ? nullptr : m_piStream; }
  // Lets the current stream go and keeps the given one (null allowed).
  void SetStream(IXStream* stream);
  // Always a new disk file, kept as the facade's own.
  void xCreateStream();
  void xSetNameForError(const wchar_t* name);
  // The characters, then CR LF: four bytes each for wide text, one for 8-bit.
  void xWriteLine(const wchar_t* text);
  void xWriteLine(const char* text);

  // ---- The forms without exceptions (util/errors/SansException.h): each
  // runs its x twin and answers false when it failed, the reason in the
  // stream's error object; the sizes answer -1. Without a stream every one
  // of them but bOpen, bCreateStream and bSetNameForError (which make the
  // disk file) answers false.
  bool bOpen(const wchar_t* name, IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
             IXStream::eFLAG flag, signed char* created);
  bool bReopen(IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create, IXStream::eFLAG flag);
  bool bWrite(i64 offset, const void* data, u32 n, u32* done);
  bool bRead(i64 offset, void* buffer, u32 n, u32* got);
  bool bWrite(const void* data, u32 n, u32* done);
  bool bRead(void* buffer, u32 n, u32* got);
  bool bSeek(i64 offset, IXStream::eSEEK origin);
  i64 oGetSize();
  i64 oGetSizeFast();
  bool bFlush();
  bool bSetSize(i64 size, IXStream::eGROW grow);  // modes other than 0 and 1: false
  bool bIncreaseSize(i64 n);
  bool bWriteString(const char* format, ...);
  bool bWriteStringList(const char* format, va_list args);
  bool bWriteString(const wchar_t* format, ...);
  bool bWriteStringList(const wchar_t* format, va_list args);
  bool bReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags);
  bool bReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags);
  bool bReadLineUNICODE(wchar_t* out, std::size_t capacity, signed char* cut);
  bool bExtract(CXFile* target, i64 count);
  bool bLockFile(u64 offset, u64 length);
  bool bUnlockFile(u64 offset, u64 length);
  bool bCreateStream();
  bool bSetNameForError(const wchar_t* name);
  bool bWriteLine(const wchar_t* text);
  bool bWriteLine(const char* text);

 protected:
  // The stream, the facade's own included; null without one.
  IXStream* _piGetStream() const { return m_piStream; }
  // Puts p (its reference handed over) in the place of the stream for a
  // while and gives the former back with its reference; the facade's mark
  // of its own stream is kept, so that swapping back restores the facade.
  IXStream* _piSwapStream(IXStream* p) {
    IXStream* pAvant = m_piStream;
    m_piStream = p;
    return pAvant;
  }

 private:
  void __xAssureStream();
  // The stream; without one, throws a closed file's error (EBADF).
  IXStream* __xpiStream() const;
  // f through bSansException into the stream's error; false without a stream.
  template <typename F>
  bool __bAvecStream(F&& f);

  IXStream* m_piStream = nullptr;  // one reference held
  bool m_bPropre = false;          // the facade made it
};

}  // namespace vj
