#include "vm/library/CVJLIndex.h"

#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "util/strings/StringCompare.h"
#include "vm/context/CElementExecution.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/LangueFallback.h"

namespace vj {

namespace {

constexpr unsigned int kCP_1252 = 1252;

bool bEgal(const wchar_t* a, const wchar_t* b) { return STR_nCompareW(a, b, 3) == 0; }

// The buffer's own error for a read past its end (the cursor stays).
[[noreturn]] void xTropCourt(CVJBuffer& cl) {
  cl.xpbyLit(cl.dwGetReste() + 1);
  throw std::bad_alloc();  // not reached: the read above throws
}

// A count read from the file must fit in what the buffer still holds.
void xVerifieCompte(CVJBuffer& cl, u64 nCompte, u64 nTailleElement) {
  if (nCompte * nTailleElement > cl.dwGetReste()) xTropCourt(cl);
}

}  // namespace

// ---------------------------------------------------------------------------
// CInfoExterne

void CInfoExterne::Deserialise(CVJBuffer& cl) {
  cl >> m_sNomPhysiqueExecution;
  cl >> m_eTypeNomPhysiqueExecution;
  cl >> m_sNomPhysiqueExtraction;
  cl >> m_eTypeNomPhysiqueExtraction;
  cl >> m_nOptionsExtraction;
}

void CInfoExterne::Serialise(CVJBuffer& cl) const {
  cl << m_sNomPhysiqueExecution;
  cl << m_eTypeNomPhysiqueExecution;
  cl << m_sNomPhysiqueExtraction;
  cl << m_eTypeNomPhysiqueExtraction;
  cl << m_nOptionsExtraction;
}

// ---------------------------------------------------------------------------
// CVJLIndex

static wchar_t gszVide[1] = {0};

CVJLIndex::CVJLIndex(CVJLFile* pclVJL, bool bRelu)
    : m_pszNomLogique(gszVide),
      m_pszNomPhysique(gszVide),
      m_pszNomFichier(gszVide),
      m_pszEnsemble(gszVide),
      m_bRelu(bRelu),
      m_pclVJL(pclVJL) {}

CVJLIndex::CVJLIndex(CVJLFile* pclVJL, const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique,
                     const wchar_t* pszEnsemble, u32 nType, u32 nFlag)
    : CVJLIndex(pclVJL, false) {
  m_pszNomLogique = __pszCopie(pszNomLogique);
  m_pszNomPhysique = __pszCopie(pszNomPhysique);
  m_pszNomFichier = CDiskFile::pszGetPtrToFileName(m_pszNomPhysique);
  m_pszEnsemble = __pszCopie(pszEnsemble);
  m_nType = nType;
  m_nFlags = nFlag;
}

wchar_t* CVJLIndex::__pszCopie(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return gszVide;
  const std::size_t n = std::wcslen(psz) + 1;
  auto* p = static_cast<wchar_t*>(m_pclVJL->pAlloue(static_cast<unsigned long>(n * sizeof(wchar_t))));
  if (p == nullptr) throw std::bad_alloc();
  std::wmemcpy(p, psz, n);
  return p;
}

wchar_t* CVJLIndex::__pszLitChaine(CVJBuffer& cl) {
  CTString s;
  if (!cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCP_1252)) xTropCourt(cl);
  return __pszCopie(s.pszGet());
}

CVJLIndex::STPartie* CVJLIndex::__pLitParties(CVJBuffer& cl, u32* pnNb) {
  u32 n = 0;
  cl >> n;
  xVerifieCompte(cl, n, formatvjl::kTAILLE_PARTIE);
  *pnNb = 0;
  if (n == 0) return nullptr;
  auto* p = static_cast<STPartie*>(m_pclVJL->pAlloue(n * static_cast<unsigned long>(sizeof(STPartie))));
  if (p == nullptr) throw std::bad_alloc();
  for (u32 i = 0; i < n; ++i) {
    cl >> p[i].nLangue >> p[i].nOffset >> p[i].nTaille;
  }
  *pnNb = n;
  return p;
}

void CVJLIndex::Deserialise(CVJBufferMark& cl, u32 nFormat) {
  m_pszNomLogique = __pszLitChaine(cl);
  m_pszNomPhysique = __pszLitChaine(cl);
  m_pszNomFichier = CDiskFile::pszGetPtrToFileName(m_pszNomPhysique);
  cl >> m_nType >> m_nFlags;
  m_pLangues = __pLitParties(cl, &m_nNbLangue);
  if (nFormat < formatvjl::kENTREE_RESSOURCES) return;
  cl >> m_nIdRessource;
  m_pRessources = __pLitParties(cl, &m_nNbRessource);
  if (nFormat < formatvjl::kENTREE_CODE) return;
  cl >> m_oCode >> m_nTailleCode;
  if (nFormat < formatvjl::kENTREE_DESC) return;
  cl >> m_oDesc >> m_nTailleDesc;
  if (nFormat < formatvjl::kENTREE_VERSION) return;
  cl >> m_nVersionElement;
  if (nFormat < formatvjl::kENTREE_SIGNATURE) return;
  cl >> m_nTailleSignature >> m_oSignature;  // the size comes first
  if (nFormat < formatvjl::kENTREE_ENSEMBLE) return;
  m_pszEnsemble = __pszLitChaine(cl);
  if (nFormat < formatvjl::kENTREE_EXTERNE) return;
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  if (nLongueur >= 5) {
    auto* pcl = new CInfoExterne();
    try {
      pcl->Deserialise(cl);
    } catch (...) {
      delete pcl;
      throw;
    }
    delete m_pclInfoExterne;
    m_pclInfoExterne = pcl;
  }
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
}

void CVJLIndex::Libere() {
  if (m_pclEltProjet != nullptr) {
    m_pclEltProjet->Close();
    delete m_pclEltProjet;
    m_pclEltProjet = nullptr;
  }
  delete m_pclInfoExterne;
  m_pclInfoExterne = nullptr;
  __DechargeToutCode();
}

void CVJLIndex::SetFlag(u32 n) {
  if (eGetFlag() == 4) m_nFlags = (m_nFlags & ~formatvjl::kENTREE_MASQUE_FLAG) | (n & formatvjl::kENTREE_MASQUE_FLAG);
}

bool CVJLIndex::bCachee() const { return (m_nFlags & formatvjl::kENTREE_CACHEE) != 0; }

u32 CVJLIndex::dwGetTailleTotal() const {
  u32 n = 0;
  for (u32 i = 0; i < m_nNbLangue; ++i) n += m_pLangues[i].nTaille;
  return n;
}

u32 CVJLIndex::dwGetTailleRessourceTotal() const {
  u32 n = 0;
  for (u32 i = 0; i < m_nNbRessource; ++i) n += m_pRessources[i].nTaille;
  return n;
}

bool CVJLIndex::bLangueExistante(u32 nLangue) const {
  for (u32 i = 0; i < m_nNbLangue; ++i) {
    if (m_pLangues[i].nLangue == nLangue) return true;
  }
  return false;
}

bool CVJLIndex::bRessourceExistante(u32 nLangue) const {
  for (u32 i = 0; i < m_nNbRessource; ++i) {
    if (m_pRessources[i].nLangue == nLangue) return true;
  }
  return false;
}

bool CVJLIndex::bChercheEdit(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType) const {
  const bool bLogique = pszNomLogique != nullptr && pszNomLogique[0] != 0;
  const bool bPhysique = pszNomPhysique != nullptr && pszNomPhysique[0] != 0;
  if (bLogique && bPhysique) {
    return bEgal(m_pszNomLogique, pszNomLogique) && bEgal(m_pszNomPhysique, pszNomPhysique) && m_nType == nType;
  }
  if (bLogique) return bEgal(m_pszNomLogique, pszNomLogique) && m_nType == nType;
  return bEgal(m_pszNomPhysique, bPhysique ? pszNomPhysique : L"") && m_nType == nType;
}

bool CVJLIndex::bChercheCode(const wchar_t* pszNom, u32 nType) const {
  return !bCachee() && m_nType == nType && bEgal(m_pszNomLogique, pszNom != nullptr ? pszNom : L"");
}

bool CVJLIndex::bIsForFile(const wchar_t* pszNomLogique, const wchar_t* pszChemin, const wchar_t* pszNomFichier,
                           int nPasse) const {
  if (nPasse == 0) {
    if (pszNomLogique != nullptr && pszNomLogique[0] != 0) return bEgal(pszNomLogique, m_pszNomLogique);
    if (pszChemin == nullptr || pszChemin[0] == 0) return false;
    const std::size_t n = std::wcslen(pszChemin);
    const std::size_t nPhysique = std::wcslen(m_pszNomPhysique);
    if (nPhysique == n) return bEgal(m_pszNomPhysique, pszChemin);
    if (nPhysique > n && m_pszNomPhysique[nPhysique - n - 1] == L'\\') {
      return STR_nUpCompareW(m_pszNomPhysique + (nPhysique - n), pszChemin, 0) == 0;
    }
    return false;
  }
  if (nPasse == 1) {
    if (pszChemin == nullptr || pszChemin[0] == 0) return false;
    return bEgal(pszNomFichier != nullptr ? pszNomFichier : L"", m_pszNomFichier);
  }
  return false;
}

CVJLIndex* CVJLIndex::__pclCherche(bool bRessource, u32 nLangue, int* pnIndice) {
  for (CVJLIndex* p = this; p != nullptr; p = p->m_pclTraductionSuivante) {
    const u32 nNb = bRessource ? p->m_nNbRessource : p->m_nNbLangue;
    const STPartie* pParties = bRessource ? p->m_pRessources : p->m_pLangues;
    for (u32 i = 0; i < nNb; ++i) {
      if (pParties[i].nLangue == nLangue) {
        if (pnIndice != nullptr) *pnIndice = static_cast<int>(i);
        return p;
      }
    }
  }
  return nullptr;
}

CVJLIndex* CVJLIndex::pclGetIndexLangue(u32 nLangue, int* pnIndice) {
  if (m_nNbLangue == 0) return nullptr;
  CVJLIndex* p = __pclCherche(false, nLangue, pnIndice);
  for (const u32* pRepli = pRepliLangue(nLangue); p == nullptr && pRepli != nullptr && *pRepli != 0; ++pRepli) {
    p = __pclCherche(false, *pRepli, pnIndice);
  }
  if (p != nullptr) return p;
  if (pnIndice != nullptr) *pnIndice = 0;
  return this;
}

CVJLIndex* CVJLIndex::pclGetIndexRessource(u32 nLangue, int* pnIndice) {
  CVJLIndex* p = __pclCherche(true, nLangue, pnIndice);
  for (const u32* pRepli = pRepliLangue(nLangue); p == nullptr && pRepli != nullptr && *pRepli != 0; ++pRepli) {
    p = __pclCherche(true, *pRepli, pnIndice);
  }
  if (p != nullptr) return p;
  if (pnIndice != nullptr) *pnIndice = 0;
  return this;
}

CVJLIndex* CVJLIndex::__pclGetIndexLangue(u32 nLangue, int* pnIndice) { return __pclCherche(false, nLangue, pnIndice); }

CVJLIndex* CVJLIndex::__pclGetIndexRessource(u32 nLangue, int* pnIndice) {
  return __pclCherche(true, nLangue, pnIndice);
}

// The lists of execution elements of the entries: an entry of a library
// shared by the loader is read by the contexts of several threads, each
// attaching and detaching the elements of its own code block. Short lists,
// changed at loads and unloads only: one lock serves them all (nothing is
// called under it).
std::mutex& CVJLIndex::s_MutexElementsExec() {
  static std::mutex s_cl;
  return s_cl;
}

void CVJLIndex::SetElementExecution(CCodeBlocExec* pclBloc, CElementExecution* pclElement) {
  auto* pNouveau = new STElementExec{nullptr, pclBloc, pclElement};
  const std::lock_guard<std::mutex> cl(s_MutexElementsExec());
  pNouveau->pSuivant = m_pElementsExec;
  m_pElementsExec = pNouveau;
}

CElementExecution* CVJLIndex::pclGetElementExecution(CCodeBlocExec* pclBloc) const {
  const std::lock_guard<std::mutex> cl(s_MutexElementsExec());
  for (const STElementExec* p = m_pElementsExec; p != nullptr; p = p->pSuivant) {
    if (p->pclBloc == pclBloc) return p->pclElement;
  }
  return nullptr;
}

int CVJLIndex::nDechargeCode(CCodeBlocExec* pclBloc) {
  const std::lock_guard<std::mutex> cl(s_MutexElementsExec());
  for (STElementExec** pp = &m_pElementsExec; *pp != nullptr; pp = &(*pp)->pSuivant) {
    STElementExec* p = *pp;
    if (p->pclBloc != pclBloc) continue;
    *pp = p->pSuivant;
    const int n = p->pclElement != nullptr ? p->pclElement->m_nBlocCode : -1;
    delete p;
    return n;
  }
  return -1;
}

void CVJLIndex::__DechargeToutCode() {
  const std::lock_guard<std::mutex> cl(s_MutexElementsExec());
  while (m_pElementsExec != nullptr) {
    STElementExec* p = m_pElementsExec;
    m_pElementsExec = p->pSuivant;
    delete p;
  }
}

void CVJLIndex::SetIndexSousVJL(CSousVJL* pclSousVJL, CVJLIndex* pclIndex) {
  m_pclSousVJL = pclSousVJL;
  m_pclIndexSousVJL = pclIndex;
  if (pclIndex != nullptr) m_nTailleCode = pclIndex->m_nTailleCode;
  __DechargeToutCode();
}

}  // namespace vj
