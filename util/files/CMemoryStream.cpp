/*
 * Moves a cursor over one block of memory and keeps its offset between 0 and the block's size.
 * FLAG_PROPRIETAIRE decides nearly everything about the block: whether it is freed, whether a
 * write may enlarge it and whether automatic growth may be set. Size changes go through __xTaille,
 * which also places the cursor again because the block may move. Refusals end in __xEchec, which
 * throws; the b forms run the same code under bSansException.
 */
#include "util/files/CMemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr u32 kTailleCopie = 512;

}  // namespace

CMemoryStream::CMemoryStream() = default;

CMemoryStream::~CMemoryStream() {
  __DeleteMemory();
  std::free(m_pszNom);
}

void CMemoryStream::__xEchec() {
  // The operation was refused: the error says so, with the stream's state.
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  fichiers::RemplitErreur(*m_pclXError, 0, 0);
  // The position is given as an offset from the block, so the message stays meaningful whatever
  // the block's address.
  m_pclXError->AddDebugMessagePrintf(L"##(CMemoryStream)-Etat=<%d>, Flags=<%x>, Taille=<%u>, Position=<%lld>##",
                                     static_cast<int>(m_eEtat), static_cast<unsigned>(m_nFlags), m_nTaille,
                                     static_cast<long long>(m_pbyCurseur - m_pbyBloc));
  __xLanceErreur();
}

void CMemoryStream::__SetName(const wchar_t* name) {
  std::free(m_pszNom);
  m_pszNom = nullptr;
  if (name == nullptr) return;
  const std::size_t n = std::wcslen(name) + 1;
  m_pszNom = static_cast<wchar_t*>(XXMALLOC_pNew_(n * sizeof(wchar_t)));
  std::wmemcpy(m_pszNom, name, n);
}

void CMemoryStream::__DeleteMemory() {
  // With a lent block nothing changes here; xOpen and xAssociate overwrite the pointers themselves
  // afterwards.
  if ((m_nFlags & FLAG_PROPRIETAIRE) == 0) return;
  XMALLOC_Del_(m_pbyBloc);
  m_pbyBloc = nullptr;
  m_pbyCurseur = nullptr;
  m_nTaille = 0;
  m_nFlags &= static_cast<u8>(~FLAG_PROPRIETAIRE);
}

void CMemoryStream::xOpen(const wchar_t* name, eACCESS access, eSHARE, eCREATE create, eFLAG, signed char* created) {
  m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  __SetName(name);
  u8 nDroits;
  switch (access) {
    case ACCESS_LECTURE: nDroits = FLAG_LECTURE; break;
    case ACCESS_ECRITURE: nDroits = FLAG_ECRITURE; break;
    case ACCESS_LECTURE_ECRITURE: nDroits = FLAG_LECTURE | FLAG_ECRITURE; break;
    // An unknown access is refused before the block or the state is touched, though the name has
    // already been replaced.
    default: __xEchec();
  }
  if (create == CREATE_CREE) {
    // This must come before the flags are rewritten, since the old ownership bit decides whether
    // the old block is freed.
    __DeleteMemory();
    m_pbyBloc = nullptr;  // a lent block is let go, never freed
    m_pbyCurseur = nullptr;
    m_nTaille = 0;
    m_nFlags = static_cast<u8>(nDroits | FLAG_PROPRIETAIRE);
    m_eEtat = ETAT_PROPRE;
    if (created != nullptr) *created = 1;
    return;
  }
  // A lent block can be opened once per xAssociate: Close leaves ETAT_FERME, and a new open then
  // needs a new association.
  if (create != CREATE_OUVRE || m_eEtat != ETAT_ASSOCIE) __xEchec();
  // The ownership bit stays out, which confines later writes to the lent size.
  m_nFlags = static_cast<u8>(nDroits | FLAG_ASSOCIE);
  m_eEtat = ETAT_PRETE;
  m_pbyCurseur = m_pbyBloc;
  if (created != nullptr) *created = 0;
}

void CMemoryStream::Close() {
  m_eEtat = ETAT_FERME;
  // Rights and automatic growth are dropped, but losing the ownership bit would leak the block at
  // the next __DeleteMemory.
  m_nFlags &= FLAG_PROPRIETAIRE;  // the block stays, and so does its owner
}

void CMemoryStream::xAssociate(u8* block, u32 size) {
  // A block that is associated but not opened also counts as not closed, so lending another one
  // needs Close first.
  if (m_eEtat != ETAT_FERME) __xEchec();
  __DeleteMemory();
  m_pbyBloc = block;
  m_pbyCurseur = block;
  m_nTaille = block != nullptr ? size : 0;
  m_nFlags = 0;
  m_eEtat = ETAT_ASSOCIE;
}

void CMemoryStream::xRead(void* buffer, u32 n, u32* got) {
  if (!bIsOpen() || (m_nFlags & FLAG_LECTURE) == 0) __xEchec();
  const u32 nPosition = static_cast<u32>(m_pbyCurseur - m_pbyBloc);
  u32 nLu = n;
  // The sum is made in 64 bits: at position 10, a request for 0xFFFFFFFF bytes would wrap to 9 in
  // 32 bits and pass the test. With size 100 and position 90, a request for 20 gives 10 bytes when
  // `got` is supplied, and fails without moving the cursor when it is null.
  if (static_cast<u64>(nPosition) + n > m_nTaille) {
    if (got == nullptr) __xEchec();
    nLu = m_nTaille - nPosition;
  }
  // An empty stream may have a null block, which must not reach memcpy.
  if (nLu != 0) {
    std::memcpy(buffer, m_pbyCurseur, nLu);
    m_pbyCurseur += nLu;
  }
  if (got != nullptr) *got = nLu;
}

void CMemoryStream::xWrite(const void* data, u32 n, u32* done) {
  if (!bIsOpen() || (m_nFlags & FLAG_ECRITURE) == 0) __xEchec();
  const u32 nPosition = static_cast<u32>(m_pbyCurseur - m_pbyBloc);
  u32 nEcrit = n;
  const u64 nFin = static_cast<u64>(nPosition) + n;
  if (nFin > m_nTaille) {
    if ((m_nFlags & FLAG_PROPRIETAIRE) != 0) {
      if (nFin > 0xFFFFFFFFu) __xEchec();
      // The cursor never stands past the size, so the copy covers all the added bytes. For size
      // 10, position 8 and 5 bytes, the block grows to 13 and bytes 8 to 12 are written. __xTaille
      // has rebased the cursor by then, in case the block moved.
      __xTaille(nFin, true);  // the copy below fills what the block gains
    } else {
      if (done == nullptr) __xEchec();
      // A lent block takes what fits, and `done` tells the caller how much that was.
      nEcrit = m_nTaille - nPosition;
    }
  }
  if (nEcrit != 0) {
    std::memcpy(m_pbyCurseur, data, nEcrit);
    m_pbyCurseur += nEcrit;
  }
  if (done != nullptr) *done = nEcrit;
}

void CMemoryStream::xSeek(i64 offset, eSEEK origin) {
  const i64 nPosition = m_pbyCurseur - m_pbyBloc;
  i64 nCible;
  switch (origin) {
    case SEEK_DEBUT: nCible = offset; break;
    case SEEK_COURANT: nCible = nPosition + offset; break;
    // The sign of the offset is ignored: with size 100, both 10 and -10 lead to 90.
    case SEEK_FIN: nCible = static_cast<i64>(m_nTaille) - (offset < 0 ? -offset : offset); break;
    default: nCible = 0; break;
  }
  // The size is 32-bit: a target before the start or beyond 4 GB is refused.
  if (nCible < 0 || nCible > 0xFFFFFFFFll) __xEchec();
  if (nCible > static_cast<i64>(m_nTaille)) {
    if ((m_nFlags & FLAG_EXTENSION) == 0) __xEchec();
    __xResizeMemory(static_cast<u32>(nCible), GROW_TAILLE);
  }
  // Offset 0 is handled apart so that nothing is added to a null block.
  m_pbyCurseur = nCible == 0 ? m_pbyBloc : m_pbyBloc + nCible;
}

void CMemoryStream::xExtract(IXStream* target, i64 count) {
  if (count < 0) count = xoGetSize() - oGetOffset();
  if (count <= 0 || target == nullptr) return;
  std::vector<u8> tampon(kTailleCopie);  // freed on every path
  for (;;) {
    u32 nLu = 0;
    xRead(tampon.data(), kTailleCopie, &nLu);
    u32 nGarde = nLu;
    if (static_cast<i64>(nLu) > count) {
      // Whole buffers are read, so the last one may run past the count and the cursor is moved
      // back. For 700 bytes out of a larger stream, the second read takes up to 512, 188 are kept,
      // and the cursor ends 700 bytes after its start.
      xSeek(-(static_cast<i64>(nLu) - count), SEEK_COURANT);
      nGarde = static_cast<u32>(count);
    }
    if (nGarde != 0) target->xWrite(tampon.data(), nGarde, nullptr);
    count -= nGarde;
    // A short read means the source is exhausted, which ends the copy even if the count was not
    // reached.
    if (count <= 0 || nLu < kTailleCopie) break;
  }
}

IXStream::eACCESS CMemoryStream::veGetAccess() const {
  const u8 n = m_nFlags & (FLAG_LECTURE | FLAG_ECRITURE);
  if (n == (FLAG_LECTURE | FLAG_ECRITURE)) return ACCESS_LECTURE_ECRITURE;
  if (n == FLAG_LECTURE) return ACCESS_LECTURE;
  if (n == FLAG_ECRITURE) return ACCESS_ECRITURE;
  return ACCESS_AUCUN;
}

void CMemoryStream::xSetAutoExpandMode(signed char on) {
  // Growth needs an owned block, since __xTaille refuses to reallocate a lent one.
  if (m_eEtat == ETAT_FERME || (m_nFlags & FLAG_PROPRIETAIRE) == 0) __xEchec();
  if (on) {
    m_nFlags |= FLAG_EXTENSION;
  } else {
    m_nFlags &= static_cast<u8>(~FLAG_EXTENSION);
  }
}

void CMemoryStream::__xResizeMemory(u32 n, eGROW grow) {
  u64 nNouvelle;
  switch (grow) {
    case GROW_TAILLE: nNouvelle = n; break;
    case GROW_AJOUT: nNouvelle = static_cast<u64>(m_nTaille) + n; break;
    default: return;
  }
  __xTaille(nNouvelle, false);
}

void CMemoryStream::__xTaille(u64 nNouvelle, bool bEcrits) {
  // A lent block is the caller's: it is never reallocated.
  if (nNouvelle > 0xFFFFFFFFu || (m_pbyBloc != nullptr && (m_nFlags & FLAG_PROPRIETAIRE) == 0)) __xEchec();
  // The offset is taken before the block can move, because the old cursor may point to released
  // memory afterwards.
  const u64 nPosition = static_cast<u64>(m_pbyCurseur - m_pbyBloc);
  const u64 nAvant = m_pbyBloc != nullptr ? m_nTaille : 0;
  if (nNouvelle == 0) {
    XMALLOC_Del_(m_pbyBloc);
    m_pbyBloc = nullptr;
  } else {
    m_pbyBloc = static_cast<u8*>(XXMALLOC_pResize_(m_pbyBloc, static_cast<unsigned long>(nNouvelle)));
    // The bytes a growth adds read as zeros, never as what the memory held
    // before (a seek past the end leaves them unwritten).
    if (!bEcrits && nNouvelle > nAvant) std::memset(m_pbyBloc + nAvant, 0, static_cast<std::size_t>(nNouvelle - nAvant));
  }
  // Flags, size and cursor change only once the block has been obtained, so a throw from the
  // allocation leaves them as they were. A stream that had no block becomes the owner of the new
  // one.
  m_nFlags |= FLAG_PROPRIETAIRE;
  m_nTaille = static_cast<u32>(nNouvelle);
  // Shrinking from 100 to 50 with the cursor at 80 puts it at 50, the new end.
  const u64 nCurseur = nPosition < nNouvelle ? nPosition : nNouvelle;
  m_pbyCurseur = nCurseur == 0 ? m_pbyBloc : m_pbyBloc + nCurseur;
}

bool CMemoryStream::bAssociate(u8* block, u32 size) {
  return bSansException(m_pclXError, [&] { xAssociate(block, size); });
}

bool CMemoryStream::bSetAutoExpandMode(signed char on) {
  return bSansException(m_pclXError, [&] { xSetAutoExpandMode(on); });
}

bool CMemoryStream::__bResizeMemory(u32 n, eGROW grow) {
  // __xResizeMemory ignores an unknown mode without throwing, which would otherwise come back as
  // success.
  if (grow != GROW_TAILLE && grow != GROW_AJOUT) return false;
  return bSansException(m_pclXError, [&] { __xResizeMemory(n, grow); });
}

}  // namespace vj
