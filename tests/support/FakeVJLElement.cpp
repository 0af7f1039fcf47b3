/*
 * Serves opens, reads, seeks and line reads from one byte string, through a single position they
 * all share. Opening puts the position back to 0, reading advances it, and a line read goes
 * through bRead and can step back over bytes taken too far. An element without content refuses to
 * open and has no size.
 */
#include "tests/support/FakeVJLElement.h"

#include <cstring>

#include "util/errors/CXError.h"
#include "util/files/LecteurLigne.h"

namespace vj::test {

bool CFakeVJLElement::__bSansContenu(CXError* pclErreur) {
  if (m_bAvecContenu) return false;
  if (pclErreur != nullptr) {
    pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    pclErreur->SetUserErrorCode(1109);
    pclErreur->AddUserMessage((L"The element <" + m_sNom + L"> has no content.").c_str());
  }
  return true;
}

bool CFakeVJLElement::bOpen(CXError* pclErreur, const wchar_t*, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                            IXStream::eCREATE eCreate, IXStream::eFLAG, signed char*) {
  m_eDernierAccess = eAccess;
  m_eDernierShare = eShare;
  m_eDernierCreate = eCreate;
  ++m_nOuvertures;
  // The modes and the count are recorded before this test, so a refused open is counted too.
  if (__bSansContenu(pclErreur)) return false;
  m_bOuvert = true;
  m_nPosition = 0;
  return true;
}

bool CFakeVJLElement::bReopen(CXError* pclErreur, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                              IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char* pbCree) {
  return bOpen(pclErreur, m_sNom.c_str(), eAccess, eShare, eCreate, eFlag, pbCree);
}

bool CFakeVJLElement::bRead(CXError* pclErreur, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) {
  // A negative offset stops here, with nothing read and the position unchanged.
  return bSeek(pclErreur, nOffset, IXStream::SEEK_DEBUT) && bRead(pclErreur, pBuffer, n, pnLu);
}

bool CFakeVJLElement::bRead(CXError* pclErreur, void* pBuffer, u32 n, u32* pnLu) {
  const i64 nReste = static_cast<i64>(m_sContenu.size()) - m_nPosition;
  u32 nLu = n;
  // Without pnLu a short read is an error that leaves the position alone; with it, 8 bytes asked
  // at position 6 of 10 give 4 and success. After a seek past the end nReste is negative, hence
  // the signed comparison.
  if (static_cast<i64>(n) > nReste) {
    if (pnLu == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
        pclErreur->AddUserMessage((L"Unable to read the file <" + m_sNom + L">.").c_str());
        pclErreur->AddErrorId(28003);
      }
      return false;
    }
    nLu = nReste > 0 ? static_cast<u32>(nReste) : 0;
  }
  if (nLu != 0) std::memcpy(pBuffer, m_sContenu.data() + m_nPosition, nLu);
  m_nPosition += nLu;
  if (pnLu != nullptr) *pnLu = nLu;
  return true;
}

bool CFakeVJLElement::bSeek(CXError* pclErreur, i64 nOffset, IXStream::eSEEK eOrigine) {
  i64 n = nOffset;
  if (eOrigine == IXStream::SEEK_COURANT) n += m_nPosition;
  if (eOrigine == IXStream::SEEK_FIN) n += static_cast<i64>(m_sContenu.size());
  if (n < 0) {
    if (pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    return false;
  }
  // A position past the end is accepted; the next read finds nothing left.
  m_nPosition = n;
  return true;
}

i64 CFakeVJLElement::oGetSize(CXError* pclErreur) {
  if (__bSansContenu(pclErreur)) return -1;
  return static_cast<i64>(m_sContenu.size());
}

bool CFakeVJLElement::bReadLine(CXError* pclErreur, wchar_t* pszSortie, std::size_t nCapacite, signed char* pbCoupe,
                                u32 nFlags) {
  struct STFlux {
    CFakeVJLElement* p;
    CXError* pclErreur;
    u32 nLit(void* pBuffer, u32 n) {
      u32 nLu = 0;
      // Passing &nLu makes the end of the content a count of 0 instead of an error.
      p->bRead(pclErreur, pBuffer, n, &nLu);
      return nLu;
    }
    void Recule(u32 n) { p->m_nPosition -= n; }
  } stFlux{this, pclErreur};
  return lecteurligne::bLitLigne<wchar_t>(stFlux, pszSortie, nCapacite, pbCoupe, nFlags);
}

}  // namespace vj::test
