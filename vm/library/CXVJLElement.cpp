#include "vm/library/CXVJLElement.h"

#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/LecteurLigne.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

// ---------------------------------------------------------------------------
// The common part

CXVJLElement::CXVJLElement(IXStream* piStream, u64 oElement, u64 oTaille)
    : m_piStream(piStream), m_oElement(oElement), m_oTaille(oTaille) {}

CXVJLElement::~CXVJLElement() = default;

u32 CXVJLElement::AddRef() { return ++m_nReferences; }

std::recursive_mutex& CXVJLElement::s_MutexListes() {
  static std::recursive_mutex s_clMutex;
  return s_clMutex;
}

u32 CXVJLElement::Release() {
  {
    // The library's list keeps its reference only while someone else holds
    // the stream: the last other holder takes the stream out of the list,
    // so that closed streams do not pile up until the library closes.
    const std::lock_guard<std::recursive_mutex> clVerrou(s_MutexListes());
    if (!bVide() && m_nReferences.load() == 2) {
      Detache();
      --m_nReferences;
    }
  }
  const u32 n = --m_nReferences;
  if (n == 0) delete this;
  return n;
}

bool CXVJLElement::__bVerifieTaille(CXError* pclErreur) {
  if (m_oTaille != 0) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_ELEMENT_ABSENT, pszGetName());
  return false;
}

void CXVJLElement::__CopieErreurStream(CXError* pclErreur) {
  if (pclErreur != nullptr && m_piStream != nullptr && m_piStream->pclGetXError() != nullptr) {
    pclErreur->Copy(m_piStream->pclGetXError());
  }
}

i64 CXVJLElement::oGetSize(CXError* pclErreur) {
  if (!__bVerifieTaille(pclErreur)) return -1;
  return static_cast<i64>(m_oTaille);
}

i64 CXVJLElement::oGetOffset() {
  if (m_piStream == nullptr) return 0;
  return m_piStream->oGetOffset() - static_cast<i64>(m_oElement);
}

bool CXVJLElement::bRead(CXError* pclErreur, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) {
  if (!__bVerifieTaille(pclErreur)) return false;
  if (pnLu != nullptr) *pnLu = 0;
  const u64 oPosition = nOffset < 0 ? 0 : static_cast<u64>(nOffset);
  u32 nALire = n;
  if (oPosition + n > m_oTaille) {
    if (pnLu == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
        pclErreur->AddUserMessage(&gstMyModuleInfo0, formatvjl::kMSG_LECTURE, pszGetName());
        pclErreur->AddDebugMessageNoFormat(L"CXVJLElement::bRead -> lecture dans un element de VJL");
        pclErreur->AddDebugMessagePrintf(L" - taille de l'element : %u", static_cast<u32>(m_oTaille));
        pclErreur->AddDebugMessagePrintf(L" - offset de lecture : %u", static_cast<u32>(oPosition));
        pclErreur->AddDebugMessagePrintf(L" - taille a lire : %u", n);
      }
      return false;
    }
    nALire = oPosition >= m_oTaille ? 0 : static_cast<u32>(m_oTaille - oPosition);
    if (nALire == 0) return true;
  }
  if (!m_piStream->bRead(static_cast<i64>(m_oElement + oPosition), pBuffer, nALire, pnLu)) {
    __CopieErreurStream(pclErreur);
    return false;
  }
  return true;
}

bool CXVJLElement::bRead(CXError* pclErreur, void* pBuffer, u32 n, u32* pnLu) {
  if (!__bVerifieTaille(pclErreur)) return false;
  return bRead(pclErreur, oGetOffset(), pBuffer, n, pnLu);
}

bool CXVJLElement::bSeek(CXError* pclErreur, i64 nOffset, IXStream::eSEEK eOrigine) {
  if (!__bVerifieTaille(pclErreur)) return false;
  i64 nCible = nOffset;
  if (eOrigine == IXStream::SEEK_COURANT) nCible = oGetOffset() + nOffset;
  if (eOrigine == IXStream::SEEK_FIN) nCible = static_cast<i64>(m_oTaille) - nOffset;
  if (nCible < 0 || static_cast<u64>(nCible) >= m_oTaille) {
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->AddUserMessage(&gstMyModuleInfo0, formatvjl::kMSG_POSITION, pszGetName());
      pclErreur->AddDebugMessageNoFormat(L"CXVJLElement::bSeek -> position dans un element de VJL");
      pclErreur->AddDebugMessagePrintf(L" - taille de l'element : %u", static_cast<u32>(m_oTaille));
      pclErreur->AddDebugMessagePrintf(L" - offset de position : %u", static_cast<u32>(nCible));
    }
    return false;
  }
  if (!m_piStream->bSeek(static_cast<i64>(m_oElement) + nCible, IXStream::SEEK_DEBUT)) {
    __CopieErreurStream(pclErreur);
    return false;
  }
  return true;
}

bool CXVJLElement::bReadLine(CXError* pclErreur, wchar_t* pszSortie, std::size_t nCapacite, signed char* pbCoupe,
                             u32 nFlags) {
  if (!__bVerifieTaille(pclErreur)) return false;
  // The stream's line reader would run past the element: the line is read
  // through the element's own reads, which stop at its end.
  struct STFlux {
    CXVJLElement* p;
    CXError* pclErreur;
    bool bEchec = false;
    u32 nLit(void* pBuffer, u32 n) {
      u32 nLu = 0;
      if (!p->bRead(pclErreur, pBuffer, n, &nLu)) {
        bEchec = true;
        return 0;
      }
      return nLu;
    }
    void Recule(u32 n) { p->m_piStream->bSeek(-static_cast<i64>(n), IXStream::SEEK_COURANT); }
  } stFlux{this, pclErreur};
  const bool b = lecteurligne::bLitLigne<wchar_t>(stFlux, pszSortie, nCapacite, pbCoupe, nFlags);
  return b && !stFlux.bEchec;
}

// ---------------------------------------------------------------------------
// Over a file of its own

CXVJLElementFichier::CXVJLElementFichier(const wchar_t* pszNomVJL, const wchar_t* pszChemin, u64 oElement,
                                         u64 oTaille)
    : CXVJLElement(nullptr, oElement, oTaille), m_sNomVJL(pszNomVJL), m_sChemin(pszChemin) {
  m_pclFichier = new CDiskFile();
  m_pclFichier->dwAddRef();
  m_piStream = m_pclFichier;
}

CXVJLElementFichier::~CXVJLElementFichier() {
  Detache();
  m_pclFichier->Close();
  m_pclFichier->dwRelease();
}

bool CXVJLElementFichier::bOpen(CXError* pclErreur, const wchar_t* pszNom, IXStream::eACCESS, IXStream::eSHARE,
                                IXStream::eCREATE, IXStream::eFLAG, signed char* pbCree) {
  if (pbCree != nullptr) *pbCree = 0;
  m_sNom = pszNom;
  if (!__bVerifieTaille(pclErreur)) return false;
  if (!m_pclFichier->bOpen(m_sChemin.pszGet(), IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                           IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr) ||
      !m_pclFichier->bSeek(static_cast<i64>(m_oElement), IXStream::SEEK_DEBUT)) {
    __CopieErreurStream(pclErreur);
    return false;
  }
  return true;
}

bool CXVJLElementFichier::bReopen(CXError* pclErreur, IXStream::eACCESS, IXStream::eSHARE, IXStream::eCREATE,
                                  IXStream::eFLAG, signed char* pbCree) {
  if (pbCree != nullptr) *pbCree = 0;
  if (!__bVerifieTaille(pclErreur)) return false;
  m_pclFichier->Close();
  if (!m_pclFichier->bOpen(m_sChemin.pszGet(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                           IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr) ||
      !m_pclFichier->bSeek(static_cast<i64>(m_oElement), IXStream::SEEK_DEBUT)) {
    __CopieErreurStream(pclErreur);
    return false;
  }
  return true;
}

void CXVJLElementFichier::Close() { m_pclFichier->Close(); }

bool CXVJLElementFichier::bIsOpen() { return m_pclFichier->bIsOpen(); }

void CXVJLElementFichier::vFermeVJL() {
  m_pclFichier->Close();
  m_oTaille = 0;
}

// ---------------------------------------------------------------------------
// Over the reader's stream

CXVJLElementStream::CXVJLElementStream(IXStream* piStream, u64 oElement, u64 oTaille)
    : CXVJLElement(piStream, oElement, oTaille) {
  m_piStream->dwAddRef();
}

CXVJLElementStream::~CXVJLElementStream() {
  Detache();
  m_piStream->dwRelease();
}

bool CXVJLElementStream::bOpen(CXError* pclErreur, const wchar_t*, IXStream::eACCESS, IXStream::eSHARE,
                               IXStream::eCREATE, IXStream::eFLAG, signed char* pbCree) {
  if (pbCree != nullptr) *pbCree = 0;
  if (!__bVerifieTaille(pclErreur)) return false;
  if (!m_piStream->bSeek(static_cast<i64>(m_oElement), IXStream::SEEK_DEBUT)) {
    __CopieErreurStream(pclErreur);
    return false;
  }
  m_bOuvert = true;
  return true;
}

bool CXVJLElementStream::bReopen(CXError* pclErreur, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                                 IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char* pbCree) {
  return bOpen(pclErreur, nullptr, eAccess, eShare, eCreate, eFlag, pbCree);
}

bool CXVJLElementStream::bIsOpen() { return m_bOuvert && m_piStream->bIsOpen(); }

}  // namespace vj
