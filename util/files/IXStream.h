// IXStream: the abstract byte stream of the whole system. Every file, memory
// block or element of a compiled library file that is read or written goes
// through it.
//
// The set of virtual operations and their slot order are fixed (libraries
// share streams): open with access, share, create and flag modes; reads and
// writes at the current or an absolute offset; seek, size, flush; byte-range
// locks; formatted text writes; line reading; copy into another stream; then
// fourteen reserved operations that keep later versions compatible. The base
// gives each a default and implements four for every stream: the positioned
// read and write (seek when the offset differs from oGetOffset, then the
// plain transfer), the formatted writes and the line reader.
//
// Each stream owns an error object. An operation named with x records its
// failure there and throws a copy as the library's error; its twin without
// the x (the machine library's form) answers false instead. pclGetXError
// gives the stream's own, for callers that copy it. Offsets and sizes are signed
// 64-bit, transfer counts unsigned 32-bit, lock ranges unsigned 64-bit.
//
// Streams are reference counted (CVJUnknown: a new stream has the count 0,
// every holder takes one reference). A stream belongs to one thread at a
// time; only the count changes atomically.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class CTString;

class IXStream : public CVJUnknown {
 public:
  enum eACCESS : int {
    ACCESS_AUCUN = -1,  // no access right (veGetAccess only; the disk file opens it read only)
    ACCESS_LECTURE = 0,
    ACCESS_ECRITURE = 1,
    ACCESS_LECTURE_ECRITURE = 2,
  };
  enum eSHARE : int {
    SHARE_LECTURE = 1,    // shared: others may read
    SHARE_AUCUN = 2,      // no restriction
    SHARE_EXCLUSIF = 3,   // exclusive
  };
  enum eCREATE : int {
    CREATE_OUVRE = 0,             // open an existing stream
    CREATE_OUVRE_OU_CREE = 512,   // create it when missing
    CREATE_TRONQUE = 1024,
    CREATE_EXCLUSIF = 2048,       // fail when it exists
    CREATE_CREE = 1536,           // create, emptying an existing one
  };
  enum eFLAG : int {
    FLAG_AUCUN = 0,
    FLAG_REPERTOIRE = 0x100000,  // the disk file opens a directory as such
    FLAG_SANS_LIEN = 0x200000,   // a link at the last component is refused, never followed
  };
  enum eSEEK : int {
    SEEK_DEBUT = 0,
    SEEK_COURANT = 1,
    SEEK_FIN = 2,
  };
  enum eGROW : int {
    GROW_TAILLE = 0,  // the size given is the new size
    GROW_AJOUT = 1,   // the size given is added to the current size
  };

  IXStream();
  IXStream(const IXStream&) = delete;
  IXStream& operator=(const IXStream&) = delete;
  ~IXStream() override;

  virtual void xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
                     signed char* created);
  virtual void Close() = 0;
  virtual void xReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag);
  virtual void xWrite(i64 offset, const void* data, u32 n, u32* done);
  virtual void xRead(i64 offset, void* buffer, u32 n, u32* got);
  virtual void xWrite(const void* data, u32 n, u32* done);
  virtual void xRead(void* buffer, u32 n, u32* got);
  virtual void xSeek(i64 offset, eSEEK origin);
  virtual i64 xoGetSize();
  virtual i64 xoGetSizeFast();
  virtual void xFlush();
  virtual void xSetSize(i64 size, eGROW grow);
  virtual void xIncreaseSize(i64 n);
  // printf-style formatting, then one write of the whole text (without its
  // terminator) at the current offset; the wide form writes its characters
  // as they lie in memory, four bytes each, and takes %s as a wide string.
  virtual void xWriteString(const char* format, ...);
  virtual void xWriteStringList(const char* format, va_list args);
  virtual void xWriteString(const wchar_t* format, ...);
  virtual void xWriteStringList(const wchar_t* format, va_list args);
  // The next text line, zero-terminated, in at most `capacity` characters
  // (terminator included); *cut is set when the line did not fit (the next
  // call returns the rest). Flags bit 0: only CR LF ends a line. False only
  // at the end of the data.
  virtual bool xbReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags);
  virtual bool xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags);
  virtual void xExtract(IXStream* target, i64 count);
  virtual void xLockFile(u64 offset, u64 length) const;
  virtual void xUnlockFile(u64 offset, u64 length) const;
  virtual bool bLock(u64 offset, u64 length) const;
  virtual bool bUnlock(u64 offset, u64 length) const;
  virtual const wchar_t* pszGetName() const;
  virtual i64 oGetOffset();
  virtual bool bIsOpen() const;
  virtual CXError* pclGetXError() const;
  virtual CXError* _pclGetXError() const;
  virtual void vxSetNameForError(const wchar_t* name);
  virtual eACCESS veGetAccess() const = 0;
  virtual bool bGetVFSFileName(wchar_t* out);
  virtual void xLockFileEx(signed char lock, signed char exclusive) const;
  virtual const wchar_t* pszReadLine(wchar_t* out, std::size_t capacity, CTString* overflow, const wchar_t* separator);
  virtual void xExtendFile(i64 size);
  virtual void m567EmptyMethodXStream() {}
  virtual void m568EmptyMethodXStream() {}
  virtual void m569EmptyMethodXStream() {}
  virtual void m570EmptyMethodXStream() {}
  virtual void m571EmptyMethodXStream() {}
  virtual void m572EmptyMethodXStream() {}
  virtual void m573EmptyMethodXStream() {}
  virtual void m574EmptyMethodXStream() {}
  virtual void m575EmptyMethodXStream() {}
  virtual void m576EmptyMethodXStream() {}
  virtual void m577EmptyMethodXStream() {}
  virtual void m578EmptyMethodXStream() {}
  virtual void m579EmptyMethodXStream() {}
  virtual void m580EmptyMethodXStream() {}

  // ---- The forms without exceptions (util/errors/SansException.h): each
  // runs its x twin above and answers false when the twin failed, the reason
  // in the stream's error object; the sizes answer -1. Derived streams
  // replace the x twins, never these. A size mode other than 0 and 1 is
  // refused (false, error untouched).
  bool bOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag, signed char* created);
  bool bReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag);
  bool bWrite(i64 offset, const void* data, u32 n, u32* done);
  bool bRead(i64 offset, void* buffer, u32 n, u32* got);
  bool bWrite(const void* data, u32 n, u32* done);
  bool bRead(void* buffer, u32 n, u32* got);
  bool bSeek(i64 offset, eSEEK origin);
  i64 oGetSize();
  i64 oGetSizeFast();
  bool bFlush();
  bool bSetSize(i64 size, eGROW grow);
  bool bIncreaseSize(i64 n);
  bool bExtendFile(i64 size);
  // The whole text is written, however long (never cut at a buffer's size).
  bool bWriteString(const char* format, ...);
  bool bWriteStringList(const char* format, va_list args);
  bool bWriteString(const wchar_t* format, ...);
  bool bWriteStringList(const wchar_t* format, va_list args);
  // False at the end of the data and when a read or a move back failed.
  bool bReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags);
  bool bReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags);
  bool bExtract(IXStream* target, i64 count);
  bool bLockFile(u64 offset, u64 length) const;
  bool bUnlockFile(u64 offset, u64 length) const;
  bool bLockFileEx(signed char lock, signed char exclusive) const;
  bool vbSetNameForError(const wchar_t* name);

 protected:
  // Throws a copy of the stream's error as the library's error.
  [[noreturn]] void __xLanceErreur() const;

  CXError* m_pclXError;  // owned; created with the stream

 private:
  template <typename T>
  bool __xbLitLigne(T* out, std::size_t capacity, signed char* cut, u32 flags);
  void __xEcritTexte(const void* data, std::size_t nOctets);
};

}  // namespace vj
