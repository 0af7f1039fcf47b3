/*
 * Collects wide characters in a heap block that is enlarged as it fills. The text operator hands
 * its characters one by one to the character operator, which alone writes and asks for growth. A
 * refused allocation or growth sets a failure flag that nothing here clears.
 */
#include "vm/utilities/CBufferStream.h"

#include <climits>

#include "util/platform/XMalloc.h"

namespace vj {

CBufferStream::CBufferStream(bool bProprietaire, int nCapacite) : m_bProprietaire(bProprietaire) {
  if (nCapacite < 1) nCapacite = 1;
  m_pDebut = static_cast<wchar_t*>(XMALLOC_pNew_(static_cast<unsigned long>(nCapacite) * sizeof(wchar_t)));
  if (m_pDebut == nullptr) {
    m_bEchec = true;
    return;
  }
  m_pCurseur = m_pDebut;
  m_nCapacite = nCapacite;
  m_pLimite = m_pDebut + nCapacite - 1;
}

CBufferStream::~CBufferStream() {
  if (m_bProprietaire) XMALLOC_Del_(m_pDebut);
}

bool CBufferStream::__bAgrandit() {
  if (m_nCapacite > INT_MAX - kCroissance) {
    m_bEchec = true;
    return false;
  }
  const int nCapacite = m_nCapacite + kCroissance;
  void* p = XMALLOC_pResize_(m_pDebut, static_cast<unsigned long>(nCapacite) * sizeof(wchar_t));
  if (p == nullptr) {
    m_bEchec = true;
    return false;
  }
  // The cursor is carried over as a distance, because the resized block may lie at another
  // address.
  const long nEcrits = m_pCurseur - m_pDebut;
  m_pDebut = static_cast<wchar_t*>(p);
  m_pCurseur = m_pDebut + nEcrits;
  m_nCapacite = nCapacite;
  m_pLimite = m_pDebut + nCapacite - 1;
  return true;
}

CBufferStream& CBufferStream::operator<<(wchar_t c) {
  // With capacity 4 the limit is start + 3: three characters fit, and the fourth first grows the
  // block to 1,028.
  if (m_pDebut == nullptr || (m_pCurseur >= m_pLimite && !__bAgrandit())) return *this;
  *m_pCurseur++ = c;
  return *this;
}

CBufferStream& CBufferStream::operator<<(const wchar_t* psz) {
  if (psz == nullptr) return *this;
  for (; *psz != 0; ++psz) {
    const wchar_t* pAvant = m_pCurseur;
    *this << *psz;
    if (m_pCurseur == pAvant) break;  // refused: the rest is not appended
  }
  return *this;
}

}  // namespace vj
