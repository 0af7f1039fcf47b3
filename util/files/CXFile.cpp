#include "util/files/CXFile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/ErreurFichier.h"

namespace vj {

CXFile::CXFile(IXStream* stream) : m_piStream(stream) {
  if (m_piStream != nullptr) m_piStream->dwAddRef();
}

CXFile::~CXFile() { _FreeStream(); }

void CXFile::_FreeStream() {
  if (m_piStream != nullptr) m_piStream->dwRelease();
  m_piStream = nullptr;
  m_bPropre = false;
}

IXStream* CXFile::__xpclAllocDiskFile() { return new CDiskFile(); }

void CXFile::xCreateStream() {
  IXStream* p = __xpclAllocDiskFile();
  _FreeStream();
  p->dwAddRef();
  m_piStream = p;
  m_bPropre = true;
}

void CXFile::__xAssureStream() {
  if (m_piStream == nullptr) xCreateStream();
}

IXStream* CXFile::__xpiStream() const {
  if (m_piStream == nullptr) {
    // Nothing was opened or given: refused as a call on a closed file.
    CXError cl(fichiers::pstModule());
    errno = EBADF;
    fichiers::RemplitErreur(cl, EBADF, 0);
    fichiers::xLance(cl);
  }
  return m_piStream;
}

void CXFile::SetStream(IXStream* stream) {
  if (stream != nullptr) stream->dwAddRef();  // before letting go: it may be the same stream
  _FreeStream();
  m_piStream = stream;
}

void CXFile::xOpen(const wchar_t* name, IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
                   IXStream::eFLAG flag, signed char* created) {
  __xAssureStream();
  __xpiStream()->xOpen(name, access, share, create, flag, created);
}

void CXFile::xSetNameForError(const wchar_t* name) {
  __xAssureStream();
  m_piStream->vxSetNameForError(name);
}

void CXFile::Close() {
  if (m_piStream != nullptr) m_piStream->Close();
}

void CXFile::xReopen(IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
                     IXStream::eFLAG flag) {
  __xpiStream()->xReopen(access, share, create, flag);
}
void CXFile::xWrite(i64 offset, const void* data, u32 n, u32* done) { __xpiStream()->xWrite(offset, data, n, done); }
void CXFile::xRead(i64 offset, void* buffer, u32 n, u32* got) { __xpiStream()->xRead(offset, buffer, n, got); }
void CXFile::xWrite(const void* data, u32 n, u32* done) { __xpiStream()->xWrite(data, n, done); }
void CXFile::xRead(void* buffer, u32 n, u32* got) { __xpiStream()->xRead(buffer, n, got); }
void CXFile::xSeek(i64 offset, IXStream::eSEEK origin) { __xpiStream()->xSeek(offset, origin); }
i64 CXFile::xoGetSize() { return __xpiStream()->xoGetSize(); }
i64 CXFile::xoGetSizeFast() { return __xpiStream()->xoGetSizeFast(); }
void CXFile::xFlush() { __xpiStream()->xFlush(); }
void CXFile::xSetSize(i64 size, IXStream::eGROW grow) { __xpiStream()->xSetSize(size, grow); }
void CXFile::xIncreaseSize(i64 n) { __xpiStream()->xIncreaseSize(n); }

void CXFile::xWriteString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    xWriteStringList(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CXFile::xWriteStringList(const char* format, va_list args) { __xpiStream()->xWriteStringList(format, args); }

void CXFile::xWriteString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    xWriteStringList(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CXFile::xWriteStringList(const wchar_t* format, va_list args) { __xpiStream()->xWriteStringList(format, args); }

bool CXFile::xbReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags) {
  return __xpiStream()->xbReadLine(out, capacity, cut, flags);
}
bool CXFile::xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  return __xpiStream()->xbReadLine(out, capacity, cut, flags);
}
bool CXFile::xbReadLineUNICODE(wchar_t* out, std::size_t capacity, signed char* cut) {
  return __xpiStream()->xbReadLine(out, capacity, cut, 0);
}

void CXFile::xExtract(CXFile* target, i64 count) {
  if (count < 0) count = xoGetSize() - oGetOffset();
  if (count <= 0 || target == nullptr) return;
  std::vector<u8> bloc(kTailleBlocCopie);  // freed on every path
  for (;;) {
    u32 nLu = 0;
    xRead(bloc.data(), kTailleBlocCopie, &nLu);
    u32 nGarde = nLu;
    if (static_cast<i64>(nLu) > count) {
      xSeek(-(static_cast<i64>(nLu) - count), IXStream::SEEK_COURANT);
      nGarde = static_cast<u32>(count);
    }
    if (nGarde != 0) target->xWrite(bloc.data(), nGarde, nullptr);
    count -= nGarde;
    if (count <= 0 || nLu < kTailleBlocCopie) break;
  }
}

void CXFile::xLockFile(u64 offset, u64 length) { __xpiStream()->xLockFile(offset, length); }
void CXFile::xUnlockFile(u64 offset, u64 length) { __xpiStream()->xUnlockFile(offset, length); }
bool CXFile::bLock(u64 offset, u64 length) { return m_piStream != nullptr && m_piStream->bLock(offset, length); }
bool CXFile::bUnlock(u64 offset, u64 length) { return m_piStream != nullptr && m_piStream->bUnlock(offset, length); }
const wchar_t* CXFile::pszGetName() const { return m_piStream != nullptr ? m_piStream->pszGetName() : nullptr; }
i64 CXFile::oGetOffset() { return m_piStream != nullptr ? m_piStream->oGetOffset() : -1; }
bool CXFile::bIsOpen() const { return m_piStream != nullptr && m_piStream->bIsOpen(); }
CXError* CXFile::pclGetXError() const { return m_piStream != nullptr ? m_piStream->pclGetXError() : nullptr; }
CXError* CXFile::_pclGetXError() const { return m_piStream != nullptr ? m_piStream->_pclGetXError() : nullptr; }
IXStream::eACCESS CXFile::veGetAccess() const {
  return m_piStream != nullptr ? m_piStream->veGetAccess() : IXStream::ACCESS_AUCUN;
}

void CXFile::xWriteLine(const wchar_t* text) {
  if (text != nullptr) {
    __xpiStream()->xWrite(text, static_cast<u32>(std::wcslen(text) * sizeof(wchar_t)), nullptr);
  }
  static const wchar_t kCRLF[2] = {L'\r', L'\n'};
  __xpiStream()->xWrite(kCRLF, sizeof(kCRLF), nullptr);
}

void CXFile::xWriteLine(const char* text) {
  if (text != nullptr) __xpiStream()->xWrite(text, static_cast<u32>(std::strlen(text)), nullptr);
  __xpiStream()->xWrite("\r\n", 2, nullptr);
}

// ---- the forms without exceptions ----------------------------------------------

template <typename F>
bool CXFile::__bAvecStream(F&& f) {
  if (m_piStream == nullptr) return false;
  return bSansException(m_piStream->pclGetXError(), f);
}

bool CXFile::bOpen(const wchar_t* name, IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
                   IXStream::eFLAG flag, signed char* created) {
  if (m_piStream == nullptr && !bCreateStream()) return false;
  return __bAvecStream([&] { xOpen(name, access, share, create, flag, created); });
}
bool CXFile::bCreateStream() {
  return bSansException(nullptr, [&] { xCreateStream(); });
}
bool CXFile::bSetNameForError(const wchar_t* name) {
  if (m_piStream == nullptr && !bCreateStream()) return false;
  return __bAvecStream([&] { xSetNameForError(name); });
}
bool CXFile::bReopen(IXStream::eACCESS access, IXStream::eSHARE share, IXStream::eCREATE create,
                     IXStream::eFLAG flag) {
  return __bAvecStream([&] { xReopen(access, share, create, flag); });
}
bool CXFile::bWrite(i64 offset, const void* data, u32 n, u32* done) {
  return __bAvecStream([&] { xWrite(offset, data, n, done); });
}
bool CXFile::bRead(i64 offset, void* buffer, u32 n, u32* got) {
  return __bAvecStream([&] { xRead(offset, buffer, n, got); });
}
bool CXFile::bWrite(const void* data, u32 n, u32* done) {
  return __bAvecStream([&] { xWrite(data, n, done); });
}
bool CXFile::bRead(void* buffer, u32 n, u32* got) {
  return __bAvecStream([&] { xRead(buffer, n, got); });
}
bool CXFile::bSeek(i64 offset, IXStream::eSEEK origin) {
  return __bAvecStream([&] { xSeek(offset, origin); });
}
i64 CXFile::oGetSize() {
  i64 n = -1;
  return __bAvecStream([&] { n = xoGetSize(); }) ? n : -1;
}
i64 CXFile::oGetSizeFast() {
  i64 n = -1;
  return __bAvecStream([&] { n = xoGetSizeFast(); }) ? n : -1;
}
bool CXFile::bFlush() {
  return __bAvecStream([&] { xFlush(); });
}
bool CXFile::bSetSize(i64 size, IXStream::eGROW grow) {
  if (grow != IXStream::GROW_TAILLE && grow != IXStream::GROW_AJOUT) return false;
  return __bAvecStream([&] { xSetSize(size, grow); });
}
bool CXFile::bIncreaseSize(i64 n) {
  return __bAvecStream([&] { xIncreaseSize(n); });
}
bool CXFile::bWriteString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool b = bWriteStringList(format, args);
  va_end(args);
  return b;
}
bool CXFile::bWriteStringList(const char* format, va_list args) {
  return __bAvecStream([&] { xWriteStringList(format, args); });
}
bool CXFile::bWriteString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const bool b = bWriteStringList(format, args);
  va_end(args);
  return b;
}
bool CXFile::bWriteStringList(const wchar_t* format, va_list args) {
  return __bAvecStream([&] { xWriteStringList(format, args); });
}
bool CXFile::bReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags) {
  bool b = false;
  return __bAvecStream([&] { b = xbReadLine(out, capacity, cut, flags); }) && b;
}
bool CXFile::bReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  bool b = false;
  return __bAvecStream([&] { b = xbReadLine(out, capacity, cut, flags); }) && b;
}
bool CXFile::bReadLineUNICODE(wchar_t* out, std::size_t capacity, signed char* cut) {
  bool b = false;
  return __bAvecStream([&] { b = xbReadLineUNICODE(out, capacity, cut); }) && b;
}
bool CXFile::bExtract(CXFile* target, i64 count) {
  return __bAvecStream([&] { xExtract(target, count); });
}
bool CXFile::bLockFile(u64 offset, u64 length) {
  return __bAvecStream([&] { xLockFile(offset, length); });
}
bool CXFile::bUnlockFile(u64 offset, u64 length) {
  return __bAvecStream([&] { xUnlockFile(offset, length); });
}
bool CXFile::bWriteLine(const wchar_t* text) {
  return __bAvecStream([&] { xWriteLine(text); });
}
bool CXFile::bWriteLine(const char* text) {
  return __bAvecStream([&] { xWriteLine(text); });
}

}  // namespace vj
