#include "util/files/IXStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/ErreurFichier.h"
#include "util/files/LecteurLigne.h"
#include "util/platform/WinPrintf.h"

namespace vj {

namespace {

constexpr std::size_t kTailleFormat = 1024;  // characters formatted on the stack

struct STLibere {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

IXStream::IXStream() : m_pclXError(new CXError(fichiers::pstModule())) {}

IXStream::~IXStream() { delete m_pclXError; }

void IXStream::xOpen(const wchar_t*, eACCESS, eSHARE, eCREATE, eFLAG, signed char*) {}
void IXStream::xReopen(eACCESS, eSHARE, eCREATE, eFLAG) {}

void IXStream::xWrite(i64 offset, const void* data, u32 n, u32* done) {
  if (offset != oGetOffset()) xSeek(offset, SEEK_DEBUT);
  xWrite(data, n, done);
}

void IXStream::xRead(i64 offset, void* buffer, u32 n, u32* got) {
  if (offset != oGetOffset()) xSeek(offset, SEEK_DEBUT);
  xRead(buffer, n, got);
}

void IXStream::xWrite(const void*, u32, u32*) {}
void IXStream::xRead(void*, u32, u32*) {}
void IXStream::xSeek(i64, eSEEK) {}
i64 IXStream::xoGetSize() { return 0; }
i64 IXStream::xoGetSizeFast() { return 0; }
void IXStream::xFlush() {}
void IXStream::xSetSize(i64, eGROW) {}
void IXStream::xIncreaseSize(i64) {}

void IXStream::__xEcritTexte(const void* data, std::size_t nOctets) {
  const u8* p = static_cast<const u8*>(data);
  do {
    const u32 n = nOctets > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<u32>(nOctets);
    xWrite(p, n, nullptr);
    p += n;
    nOctets -= n;
  } while (nOctets > 0);
}

void IXStream::xWriteString(const char* format, ...) {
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

void IXStream::xWriteStringList(const char* format, va_list args) {
  char sz[kTailleFormat];
  va_list copie;
  va_copy(copie, args);
  const int n = std::vsnprintf(sz, sizeof(sz), format != nullptr ? format : "", args);
  if (n < 0) {
    va_end(copie);
    const int nErrno = errno;
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    fichiers::RemplitErreur(*m_pclXError, static_cast<u32>(nErrno), 0);
    __xLanceErreur();
  }
  if (static_cast<std::size_t>(n) < sizeof(sz)) {
    va_end(copie);
    __xEcritTexte(sz, static_cast<std::size_t>(n));
    return;
  }
  // A longer text is formatted again, whole, into a block of its size.
  std::unique_ptr<char[]> p(new char[static_cast<std::size_t>(n) + 1]);
  std::vsnprintf(p.get(), static_cast<std::size_t>(n) + 1, format, copie);
  va_end(copie);
  __xEcritTexte(p.get(), static_cast<std::size_t>(n));
}

void IXStream::xWriteString(const wchar_t* format, ...) {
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

void IXStream::xWriteStringList(const wchar_t* format, va_list args) {
  wchar_t sz[kTailleFormat];
  va_list copie;
  va_copy(copie, args);
  errno = 0;
  const int n = vsnwprintfWin(sz, kTailleFormat, format != nullptr ? format : L"", args);
  if (n >= 0) {
    va_end(copie);
    __xEcritTexte(sz, static_cast<std::size_t>(n) * sizeof(wchar_t));
    return;
  }
  if (errno != 0) {
    va_end(copie);
    const int nErrno = errno;
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    fichiers::RemplitErreur(*m_pclXError, static_cast<u32>(nErrno), 0);
    __xLanceErreur();
  }
  // The text is longer than the stack buffer: formatted again, whole.
  wchar_t* pBloc = nullptr;
  const int nLong = vaswprintf(&pBloc, format, copie);
  va_end(copie);
  std::unique_ptr<wchar_t, STLibere> p(pBloc);
  if (nLong < 0) {
    const int nErrno = errno;
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    fichiers::RemplitErreur(*m_pclXError, static_cast<u32>(nErrno), 0);
    __xLanceErreur();
  }
  __xEcritTexte(p.get(), static_cast<std::size_t>(nLong) * sizeof(wchar_t));
}

template <typename T>
bool IXStream::__xbLitLigne(T* out, std::size_t capacity, signed char* cut, u32 flags) {
  struct STFlux {
    IXStream* pcl;
    u32 nLit(void* p, u32 n) {
      u32 nLu = 0;
      pcl->xRead(p, n, &nLu);
      return nLu;
    }
    void Recule(u32 n) { pcl->xSeek(-static_cast<i64>(n), SEEK_COURANT); }
  } stFlux{this};
  return lecteurligne::bLitLigne<T>(stFlux, out, capacity, cut, flags);
}

bool IXStream::xbReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags) {
  return __xbLitLigne(out, capacity, cut, flags);
}

bool IXStream::xbReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  return __xbLitLigne(out, capacity, cut, flags);
}

void IXStream::xExtract(IXStream*, i64) {}
void IXStream::xLockFile(u64, u64) const {}
void IXStream::xUnlockFile(u64, u64) const {}
bool IXStream::bLock(u64, u64) const { return true; }
bool IXStream::bUnlock(u64, u64) const { return true; }
const wchar_t* IXStream::pszGetName() const { return nullptr; }
i64 IXStream::oGetOffset() { return -1; }
bool IXStream::bIsOpen() const { return true; }
CXError* IXStream::pclGetXError() const { return m_pclXError; }
CXError* IXStream::_pclGetXError() const { return m_pclXError; }
void IXStream::vxSetNameForError(const wchar_t*) {}
bool IXStream::bGetVFSFileName(wchar_t*) { return false; }
void IXStream::xLockFileEx(signed char, signed char) const {}
const wchar_t* IXStream::pszReadLine(wchar_t*, std::size_t, CTString*, const wchar_t*) { return nullptr; }
void IXStream::xExtendFile(i64) {}

void IXStream::__xLanceErreur() const { fichiers::xLance(*m_pclXError); }

// ---- the forms without exceptions -------------------------------------------------

bool IXStream::bOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
                     signed char* created) {
  return bSansException(m_pclXError, [&] { xOpen(name, access, share, create, flag, created); });
}
bool IXStream::bReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag) {
  return bSansException(m_pclXError, [&] { xReopen(access, share, create, flag); });
}
bool IXStream::bWrite(i64 offset, const void* data, u32 n, u32* done) {
  return bSansException(m_pclXError, [&] { xWrite(offset, data, n, done); });
}
bool IXStream::bRead(i64 offset, void* buffer, u32 n, u32* got) {
  return bSansException(m_pclXError, [&] { xRead(offset, buffer, n, got); });
}
bool IXStream::bWrite(const void* data, u32 n, u32* done) {
  return bSansException(m_pclXError, [&] { xWrite(data, n, done); });
}
bool IXStream::bRead(void* buffer, u32 n, u32* got) {
  return bSansException(m_pclXError, [&] { xRead(buffer, n, got); });
}
bool IXStream::bSeek(i64 offset, eSEEK origin) {
  return bSansException(m_pclXError, [&] { xSeek(offset, origin); });
}
i64 IXStream::oGetSize() {
  return ValeurSansException<i64>(m_pclXError, -1, [&] { return xoGetSize(); });
}
i64 IXStream::oGetSizeFast() {
  return ValeurSansException<i64>(m_pclXError, -1, [&] { return xoGetSizeFast(); });
}
bool IXStream::bFlush() {
  return bSansException(m_pclXError, [&] { xFlush(); });
}
bool IXStream::bSetSize(i64 size, eGROW grow) {
  if (grow != GROW_TAILLE && grow != GROW_AJOUT) return false;
  return bSansException(m_pclXError, [&] { xSetSize(size, grow); });
}
bool IXStream::bIncreaseSize(i64 n) {
  return bSansException(m_pclXError, [&] { xIncreaseSize(n); });
}
bool IXStream::bExtendFile(i64 size) {
  return bSansException(m_pclXError, [&] { xExtendFile(size); });
}

bool IXStream::bWriteString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool b = bWriteStringList(format, args);
  va_end(args);
  return b;
}
bool IXStream::bWriteStringList(const char* format, va_list args) {
  return bSansException(m_pclXError, [&] { xWriteStringList(format, args); });
}
bool IXStream::bWriteString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const bool b = bWriteStringList(format, args);
  va_end(args);
  return b;
}
bool IXStream::bWriteStringList(const wchar_t* format, va_list args) {
  return bSansException(m_pclXError, [&] { xWriteStringList(format, args); });
}

bool IXStream::bReadLine(char* out, std::size_t capacity, signed char* cut, u32 flags) {
  return ValeurSansException<bool>(m_pclXError, false, [&] { return xbReadLine(out, capacity, cut, flags); });
}
bool IXStream::bReadLine(wchar_t* out, std::size_t capacity, signed char* cut, u32 flags) {
  return ValeurSansException<bool>(m_pclXError, false, [&] { return xbReadLine(out, capacity, cut, flags); });
}

bool IXStream::bExtract(IXStream* target, i64 count) {
  return bSansException(m_pclXError, [&] { xExtract(target, count); });
}
bool IXStream::bLockFile(u64 offset, u64 length) const {
  return bSansException(m_pclXError, [&] { xLockFile(offset, length); });
}
bool IXStream::bUnlockFile(u64 offset, u64 length) const {
  return bSansException(m_pclXError, [&] { xUnlockFile(offset, length); });
}
bool IXStream::bLockFileEx(signed char lock, signed char exclusive) const {
  return bSansException(m_pclXError, [&] { xLockFileEx(lock, exclusive); });
}
bool IXStream::vbSetNameForError(const wchar_t* name) {
  return bSansException(m_pclXError, [&] { vxSetNameForError(name); });
}

}  // namespace vj
