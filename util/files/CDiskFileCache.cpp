#include "util/files/CDiskFileCache.h"

#include <cerrno>
#include <cstring>

#include "util/errors/CXError.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/XMalloc.h"

namespace vj {

CDiskFileCache::CDiskFileCache(unsigned capacity)
    : m_nCapacite(capacity), m_pbyBloc(static_cast<u8*>(XXMALLOC_pNew_(capacity != 0 ? capacity : 1))) {}

CDiskFileCache::~CDiskFileCache() { XMALLOC_Del_(m_pbyBloc); }

void CDiskFileCache::Close() {
  CDiskFile::Close();
  __ViderBloc();
}

void CDiskFileCache::Init(CDiskFile* file) {
  if (file == nullptr) return;
  if (bIsOpen()) Close();
  m_nDescripteur = file->nGetDescripteur();
  m_clChemin.Assign(file->pszGetName());
  if (file->pszGetNomAffiche() != file->pszGetName()) vxSetNameForError(file->pszGetNomAffiche());
  __ViderBloc();
  xSeek(file->oGetOffset(), SEEK_DEBUT);
}

void CDiskFileCache::Restore(CDiskFile* file) {
  if (file != nullptr && file->bIsOpen()) file->xSeek(m_nOffset, SEEK_DEBUT);
  __LibereVerrou();  // locks taken through this object go with its use of the file
  m_nDescripteur = -1;  // the descriptor was borrowed: never closed here
  m_nOffset = 0;
  __ViderBloc();
}

void CDiskFileCache::xRead(i64 offset, void* buffer, u32 n, u32* got) {
  if (offset != m_nOffset) xSeek(offset, SEEK_DEBUT);
  xRead(buffer, n, got);
}

void CDiskFileCache::xWrite(i64 offset, const void* data, u32 n, u32* done) {
  if (offset != m_nOffset) xSeek(offset, SEEK_DEBUT);
  xWrite(data, n, done);
}

void CDiskFileCache::xRead(void* buffer, u32 n, u32* got) {
  if (n == 0) {
    if (got != nullptr) *got = 0;
    return;
  }
  const i64 a = m_nOffset;
  const i64 s = m_nDebutBloc;
  const i64 L = m_nLongueurBloc;
  if (m_nLongueurBloc != 0 && a >= s && a + n <= s + L) {
    if (n != 0) std::memcpy(buffer, m_pbyBloc + (a - s), n);
    xSeek(n, SEEK_COURANT);
    if (got != nullptr) *got = n;
    return;
  }
  if (n >= m_nCapacite) {
    CDiskFile::xRead(buffer, n, got);
    return;
  }
  // A miss: the block is read again around the request.
  if (!m_bForward) xSeek(a < static_cast<i64>(m_nCapacite - n) ? 0 : a + n - m_nCapacite, SEEK_DEBUT);
  u32 nLu = 0;
  __ViderBloc();
  CDiskFile::xRead(m_pbyBloc, m_nCapacite, &nLu);
  m_nLongueurBloc = nLu;
  m_nDebutBloc = m_bForward ? a : m_nOffset - nLu;
  const i64 nFinBloc = m_nDebutBloc + m_nLongueurBloc;
  const i64 nDisponible = a >= m_nDebutBloc && a < nFinBloc ? nFinBloc - a : 0;
  const u32 nCopie = static_cast<u32>(nDisponible < n ? nDisponible : n);
  xSeek(a + nCopie, SEEK_DEBUT);
  if (nCopie != 0) std::memcpy(buffer, m_pbyBloc + (a - m_nDebutBloc), nCopie);
  if (got != nullptr) {
    *got = nCopie;
    return;
  }
  if (nCopie == n) return;
  // An exact read that the file cannot satisfy fails as the file's own does.
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  fichiers::RemplitErreur(*m_pclXError, 0, 0);
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-bExact=<%d>##", 1);
  m_pclXError->AddDebugMessagePrintf(L"##(IXStream)-A lire=<%u>, lu=<%u>##", n, nCopie);
  m_pclXError->AddUserMessageFirst(fichiers::pstModule(), fichiers::MSG_LECTURE, pszGetNomAffiche());
  m_pclXError->AddInfo(CXError::EIT_SRCFILE, pszGetNomAffiche());
  errno = 0;
  __xLanceErreur();
}

void CDiskFileCache::xWrite(const void* data, u32 n, u32* done) {
  const i64 a = m_nOffset;
  u32 nFait = 0;
  try {
    CDiskFile::xWrite(data, n, &nFait);
  } catch (...) {
    // A short write (a full disk) still changed its first bytes in the
    // file: the block takes them before the failure goes on.
    if (done != nullptr) *done = nFait;
    __SuitEcriture(a, data, nFait);
    throw;
  }
  if (done != nullptr) *done = nFait;
  __SuitEcriture(a, data, nFait);
}

// The block follows the nFait bytes written at a.
void CDiskFileCache::__SuitEcriture(i64 a, const void* data, u32 nFait) {
  const i64 k = nFait;
  const i64 s = m_nDebutBloc;
  const i64 L = m_nLongueurBloc;
  const u8* p = static_cast<const u8*>(data);
  if (m_nLongueurBloc == 0 || k == 0) return;
  if (s <= a && a <= s + L) {
    const i64 nCopie = k < s + L - a ? k : s + L - a;
    if (nCopie > 0) std::memcpy(m_pbyBloc + (a - s), p, static_cast<std::size_t>(nCopie));
  } else if (s < a + k && a + k <= s + L) {
    std::memcpy(m_pbyBloc, p + (s - a), static_cast<std::size_t>(a + k - s));
  } else if (a < s && a + k > s + L) {
    std::memcpy(m_pbyBloc, p + (s - a), static_cast<std::size_t>(L));
  }
}

void CDiskFileCache::xSetSize(i64 size, eGROW grow) {
  __ViderBloc();  // the block may hold bytes the file no longer has
  CDiskFile::xSetSize(size, grow);
}

void CDiskFileCache::xIncreaseSize(i64 n) {
  __ViderBloc();
  CDiskFile::xIncreaseSize(n);
}

}  // namespace vj
