// Lookups of the reader (patches first, then the library), the finding of
// the entry that really holds a part (sub-library, translation chain), the
// reading of element parts, the blocks of the version block and the element
// streams.
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CIXVJLElement.h"
#include "vm/context/CTabElementMultiple.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/CXVJLElement.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

using namespace formatvjl;

namespace {

bool bEgal(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", 3) == 0;
}
bool bVide(const wchar_t* psz) { return psz == nullptr || psz[0] == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

CVJLIndex* CVJLFile::__pclGetIndexSmart(const wchar_t* pszLogique, const wchar_t* pszPhysique,
                                        const wchar_t* pszFichier, const wchar_t* pszEnsemble, u32 nType,
                                        int nStockage) {
  if (bTypeProjet(nType) || nSlotType(nType) >= 0) return pclGetSlotType(nType);
  if (!bVide(pszLogique)) {
    CVJLIndex* p = nullptr;
    if (!m_clNoms.bGetElement(pszLogique, &p, nullptr)) return nullptr;
    if (bVide(pszEnsemble) ? !bVide(p->m_pszEnsemble) : !bEgal(p->m_pszEnsemble, pszEnsemble)) return nullptr;
    return p;
  }
  return __pclGetIndexPhysique(pszPhysique, pszFichier, nStockage);
}

CVJLIndex* CVJLFile::__pclGetIndexPhysique(const wchar_t* pszPhysique, const wchar_t* pszFichier, int nStockage) {
  const wchar_t* pszCle = pszPhysique != nullptr ? pszPhysique : L"";
  CVJLIndex* pTrouve = nullptr;
  // The cache is the reader's, which the contexts of several threads ask at
  // once: looked up and filled under its own lock (nothing else is taken
  // under it).
  const std::lock_guard<std::mutex> clVerrou(m_clMutexCache);
  if (m_clCachePhysique.bGetElement(pszCle, &pTrouve, nullptr)) return pTrouve;
  CTString sChemin(pszCle);
  CDiskFile::pszSlash2BackSlash(sChemin);
  for (int nPasse = 0; nPasse < 2 && pTrouve == nullptr; ++nPasse) {
    for (CVJLIndex* p : m_tabIndex) {
      if (nStockage != 0 && p->bCachee()) continue;
      if (p->bIsForFile(nullptr, sChemin.pszGet(), pszFichier, nPasse)) {
        pTrouve = p;
        break;
      }
    }
  }
  const std::size_t n = std::wcslen(pszCle) + 1;
  auto* pszCopie = new wchar_t[n];
  std::wmemcpy(pszCopie, pszCle, n);
  m_tabClesCache.push_back(pszCopie);
  m_clCachePhysique.xAddElement(pszCopie, pTrouve);
  return pTrouve;
}

CVJLIndex* CVJLFile::pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszFichier,
                                 const wchar_t* pszEnsemble, int nStockage) {
  // The index is walked under the reader's lock (a reopening of another
  // thread replaces it under the same lock), each patch's under its own.
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLFile* p : m_tabPatch) {
    const std::lock_guard<std::recursive_mutex> clVerrouPatch(p->m_clMutex);
    if (CVJLIndex* pcl = p->__pclGetIndexSmart(pszLogique, pszPhysique, pszFichier, pszEnsemble, ~0u, nStockage)) {
      return pcl;
    }
  }
  return __pclGetIndexSmart(pszLogique, pszPhysique, pszFichier, pszEnsemble, ~0u, nStockage);
}

CVJLIndex* CVJLFile::pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszFichier,
                                 const wchar_t* pszEnsemble, u32 nType, int nStockage) {
  if (bTypeProjet(nType) || nSlotType(nType) >= 0) {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    return pclGetSlotType(nType);
  }
  return pclGetIndex(pszLogique, pszPhysique, pszFichier, pszEnsemble, nStockage);
}

CVJLIndex* CVJLFile::pclGetIndex(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszEnsemble) {
  const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(pszPhysique != nullptr ? pszPhysique : L"");
  return pclGetIndex(pszLogique, pszPhysique, pszFichier, pszEnsemble, 1);
}

CVJLIndex* CVJLFile::pclGetIndexFileEnsemble(const wchar_t* pszLogique, const wchar_t* pszPhysique,
                                             const wchar_t* pszEnsemble, u32 nType) {
  const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(pszPhysique != nullptr ? pszPhysique : L"");
  return pclGetIndex(pszLogique, pszPhysique, pszFichier, pszEnsemble, nType, 1);
}

CVJLIndex* CVJLFile::pclGetIndexComposantIntegre(const wchar_t* pszNom) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLIndex* p : m_tabIndex) {
    if (!p->bCachee() && p->m_nType == kTYPE_COMPOSANT_INTEGRE && bEgal(p->m_pszNomLogique, pszNom)) return p;
  }
  return nullptr;
}

CVJLIndex* CVJLFile::__pclGetIndexCode(const wchar_t* pszNom, u32 nType) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLIndex* p : m_tabIndex) {
    if (bTypeProjet(nType) ? bTypeProjet(p->m_nType) : p->bChercheCode(pszNom, nType)) return p;
  }
  return nullptr;
}

CVJLIndex* CVJLFile::pclGetIndexRes(u64 nIdentifiant) {
  auto fUn = [&](CVJLFile* pcl) -> CVJLIndex* {
    if (nIdentifiant == 0) return pcl->m_pclProjet;
    for (CVJLIndex* p : pcl->m_tabIndex) {
      if (!p->bCachee() && p->m_nIdRessource == nIdentifiant) return p;
    }
    return nullptr;
  };
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLFile* p : m_tabPatch) {
    const std::lock_guard<std::recursive_mutex> clVerrouPatch(p->m_clMutex);
    if (CVJLIndex* pcl = fUn(p)) return pcl;
  }
  return fUn(this);
}

CVJLIndex* CVJLFile::pclGetIndexRes(const wchar_t* pszNom, const wchar_t* pszFichier) {
  auto fUn = [&](CVJLFile* pcl) -> CVJLIndex* {
    for (CVJLIndex* p : pcl->m_tabIndex) {
      if (!p->bCachee() && bEgal(p->m_pszNomLogique, pszNom)) return p;
    }
    for (CVJLIndex* p : pcl->m_tabIndex) {
      if (!p->bCachee() && p->bIsForFile(nullptr, pszNom, nullptr, 0)) return p;
    }
    for (CVJLIndex* p : pcl->m_tabIndex) {
      if (!p->bCachee() && bEgal(p->m_pszNomFichier, pszFichier)) return p;
    }
    return nullptr;
  };
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLFile* p : m_tabPatch) {
    const std::lock_guard<std::recursive_mutex> clVerrouPatch(p->m_clMutex);
    if (CVJLIndex* pcl = fUn(p)) return pcl;
  }
  return fUn(this);
}

// ---------------------------------------------------------------------------
// Sub-libraries

CVJLIndex* CVJLFile::pclChargeSousVJL(CVJLIndex* p, CVJLFile** ppclVJL) {
  *ppclVJL = nullptr;
  auto fCherche = [](CVJLFile* pcl, CVJLIndex* pEntree, bool bEnsemble) -> CVJLIndex* {
    const wchar_t* pszEnsemble = bEnsemble ? pEntree->m_pszEnsemble : nullptr;
    return pcl->pclGetIndex(pEntree->m_pszNomLogique, pEntree->m_pszNomPhysique, pEntree->m_pszNomFichier,
                            pszEnsemble, 1);
  };
  // The contexts of several threads resolve the entries of one reader: the
  // table of sub-libraries and each entry's resolution are read and changed
  // under their own lock, never held over the loader (which reopens readers
  // under its own lock).
  std::unique_lock<std::mutex> clVerrou(m_clMutexSousVJL);
  CSousVJL* pclSous = p->m_pclSousVJL;
  CVJLIndex* pTrouve = p->m_pclIndexSousVJL;
  if (pTrouve == nullptr && (p->m_nType == kTYPE_PAGE_1 || p->m_nType == kTYPE_PAGE_2)) {
    clVerrou.unlock();
    if (ms_pfnChargeVJL == nullptr) return nullptr;
    // Read through the name's constant face: its writable one forgets the
    // known end, a write that races with the other threads' reads.
    const wchar_t* pszNomFichier = pszGetNomFichier();
    const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(pszNomFichier);
    CTString sChemin(pszNomFichier, static_cast<long>(pszFichier - pszNomFichier));
    CTString sNom(p->m_pszNomLogique);
    if (sNom.bEstVide()) {
      const wchar_t* psz = p->m_pszNomFichier;
      const wchar_t* pszPoint = std::wcsrchr(psz, L'.');
      sNom = CTString(psz, pszPoint != nullptr ? static_cast<long>(pszPoint - psz) : static_cast<long>(std::wcslen(psz)));
    }
    sChemin = CTString(sChemin.pszGet(), sNom.pszGet(), L".akl");
    STOuvreVJL st;
    st.pszNom = sChemin.pszGet();
    CVJLFile* pclAutre = ms_pfnChargeVJL(st, pclGetXError());
    if (pclAutre == nullptr) return nullptr;
    CVJLIndex* pPage = fCherche(pclAutre, p, true);
    if (pPage == nullptr) return nullptr;
    clVerrou.lock();
    if (p->m_pclIndexSousVJL != nullptr) {
      // Resolved by another thread meanwhile: its record serves.
      *ppclVJL = p->m_pclSousVJL->pclVJL;
      return p->m_pclIndexSousVJL;
    }
    auto* pclNouveau = new CSousVJL{pclAutre, pclAutre->m_nIdBuild};
    p->SetIndexSousVJL(pclNouveau, pPage);
    m_tabSousVJL.push_back(pclNouveau);
    *ppclVJL = pclAutre;
    return pPage;
  }
  if (pTrouve == nullptr) {
    for (CSousVJL* pcl : m_tabSousVJL) {
      pTrouve = fCherche(pcl->pclVJL, p, false);
      if (pTrouve != nullptr) {
        pclSous = pcl;
        break;
      }
    }
    if (pTrouve == nullptr) return nullptr;
  }
  if (pclSous == nullptr) return nullptr;
  clVerrou.unlock();
  if (!pclSous->pclVJL->bReouvre(0, pclGetXError())) return nullptr;
  clVerrou.lock();
  if (pclSous->nIdBuild != pclSous->pclVJL->m_nIdBuild) {
    pclSous->nIdBuild = pclSous->pclVJL->m_nIdBuild;
    pTrouve = fCherche(pclSous->pclVJL, p, false);
  }
  p->SetIndexSousVJL(pclSous, pTrouve);
  *ppclVJL = pclSous->pclVJL;
  return pTrouve;
}

// ---------------------------------------------------------------------------
// The entry that really holds a part

// The element finders: the entry finally read (the real entry) and the
// reader that holds it, for a requested entry, a language and the close
// options. The base keeps the entry; the execution finder takes the
// language part the fallback chooses, the resource finder the resource
// part. When the finder ends, the close-after-use decision is applied to
// the reader that holds the entry.
class CGetIndexBase {
 public:
  CGetIndexBase(CVJLFile* pclLecteur, CVJLIndex* p, u32 nLangue, u32 nOptions)
      : m_pclDemande(p),
        m_nLangue(nLangue),
        m_nOptions(nOptions),
        m_pclDetenteur(p != nullptr ? p->m_pclVJL : pclLecteur) {}
  virtual ~CGetIndexBase() {
    if (m_pclDetenteur != nullptr) m_pclDetenteur->__DecisionFermeture(m_nOptions);
  }
  CGetIndexBase(const CGetIndexBase&) = delete;
  CGetIndexBase& operator=(const CGetIndexBase&) = delete;

  CVJLIndex* pclGetIndexReel() {
    if (m_pclDemande == nullptr) return nullptr;
    CVJLIndex* p = m_pclDemande;
    CVJLFile* pclLecteurDemande = m_pclDetenteur;
    if ((p->m_nFlags & kENTREE_SOUS_VJL) != 0) {
      CVJLFile* pclAutre = nullptr;
      p = m_pclDetenteur->pclChargeSousVJL(p, &pclAutre);
      if (p == nullptr) return nullptr;
      m_pclDetenteur = pclAutre;
    }
    __vChercheIndexReel(p);
    if (m_pclReel == nullptr || m_pclReel == p) return m_pclReel;
    // A part of a translation library.
    m_pclDetenteur->__DecisionFermeture(m_nOptions);
    if (!m_pclReel->m_pclVJL->bReouvre(0, pclLecteurDemande->pclGetXError())) {
      m_pclDetenteur = nullptr;
      return nullptr;
    }
    m_pclDetenteur = m_pclReel->m_pclVJL;
    return m_pclReel;
  }

  CVJLFile* pclDetenteur() const { return m_pclDetenteur; }
  int nIndice() const { return m_nIndice; }

 protected:
  // Sets the real entry for the entry p (this library's or a
  // sub-library's).
  virtual void __vChercheIndexReel(CVJLIndex* p) { m_pclReel = p; }

  CVJLIndex* m_pclDemande;
  u32 m_nLangue;
  u32 m_nOptions;
  CVJLIndex* m_pclReel = nullptr;
  CVJLFile* m_pclDetenteur;
  int m_nIndice = 0;
};

class CGetIndexExecution final : public CGetIndexBase {
 public:
  using CGetIndexBase::CGetIndexBase;

 protected:
  void __vChercheIndexReel(CVJLIndex* p) override { m_pclReel = p->pclGetIndexLangue(m_nLangue, &m_nIndice); }
};

class CGetIndexRessource final : public CGetIndexBase {
 public:
  using CGetIndexBase::CGetIndexBase;

 protected:
  void __vChercheIndexReel(CVJLIndex* p) override { m_pclReel = p->pclGetIndexRessource(m_nLangue, &m_nIndice); }
};

bool CVJLFile::__bLitPartie(CVJLFile* pclLecteur, i64 oPartie, u32 nTaille, bool bPacke, bool bCrypte,
                            CSimpleBuffer* pclBuffer) {
  std::unique_ptr<CVJBuffer> pcl(new CVJBuffer(bCrypte ? CVJBuffer::BUFFER_CRYPT_HOMEMADE : CVJBuffer::BUFFER_CRYPT_AUCUN,
                                               bPacke ? CVJBuffer::BUFFER_PACK_1 : CVJBuffer::BUFFER_PACK_AUCUN, 0,
                                               4096, bCrypte ? kMOT_DE_PASSE_BLOCS : nullptr));
  {
    // Reopened and read under one hold of the reader's lock: the
    // close-after-use of another thread cannot come in between.
    std::lock_guard<std::recursive_mutex> verrou(pclLecteur->m_clMutex);
    if (!pclLecteur->bReouvre(0, nullptr)) return false;
    const i64 nTailleFichier = pclLecteur->oGetSize();
    if (oPartie < 0 || nTailleFichier < 0 || oPartie > nTailleFichier ||
        static_cast<u64>(nTaille) > static_cast<u64>(nTailleFichier - oPartie)) {
      CXError* pclErreur = pclLecteur->pclGetXError();
      if (pclErreur != nullptr) {
        pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
        pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_LECTURE, pclLecteur->pszGetNomFichier());
      }
      return false;
    }
    if (!pcl->bSetAllFromFile(pclLecteur, nTaille, oPartie, nullptr)) return false;
  }
  if (pcl->bIsCoded() && !pcl->__UncodeBuffer()) {
    CXError* pclErreur = pclLecteur->pclGetXError();
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_LECTURE, pclLecteur->pszGetNomFichier());
    }
    return false;
  }
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pclBuffer->CopyBuffer(pcl->pGetBuffer(), static_cast<unsigned long>(pcl->dwGetSize()));
  return true;
}

bool CVJLFile::bGetExecutionElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptions, u32 nLangue,
                                    u32* pnLangueLue) {
  CGetIndexExecution clFinder(this, p, nLangue, nOptions);
  CVJLIndex* pReel = clFinder.pclGetIndexReel();
  if (pReel == nullptr) return false;
  CVJLFile* pcl = clFinder.pclDetenteur();
  const int i = clFinder.nIndice();
  bool bPacke = false;
  bool bCrypte = false;
  if (pcl->m_nFormat < kFORMAT_PARTIES_CODEES) {
    bPacke = (pcl->m_nFlags & kFLAG_PACKE_ANCIEN) != 0;
  } else {
    bPacke = (pReel->m_nFlags & kENTREE_PACKE) != 0;
    bCrypte = (pReel->m_nFlags & kENTREE_CRYPTE) != 0;
  }
  if (!__bLitPartie(pcl, pcl->oGetOffsetML(pReel, i), pcl->dwGetTailleML(pReel, i), bPacke, bCrypte, pclBuffer)) {
    return false;
  }
  if (pnLangueLue != nullptr && static_cast<u32>(i) < pReel->m_nNbLangue) *pnLangueLue = pReel->m_pLangues[i].nLangue;
  return true;
}

bool CVJLFile::bGetCodeElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptions) {
  CGetIndexBase clFinder(this, p, 0, nOptions);
  CVJLIndex* pReel = clFinder.pclGetIndexReel();
  if (pReel == nullptr) return false;
  CVJLFile* pcl = clFinder.pclDetenteur();
  return __bLitPartie(pcl, pcl->oGetOffsetCode(pReel), pReel->m_nTailleCode, false, false, pclBuffer);
}

bool CVJLFile::bGetDescriptionElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptions) {
  CGetIndexBase clFinder(this, p, 0, nOptions);
  CVJLIndex* pReel = clFinder.pclGetIndexReel();
  if (pReel == nullptr) return false;
  CVJLFile* pcl = clFinder.pclDetenteur();
  return __bLitPartie(pcl, pcl->oGetOffsetDesc(pReel), pReel->m_nTailleDesc, false, false, pclBuffer);
}

bool CVJLFile::bGetSignatureMAJElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptions) {
  CGetIndexBase clFinder(this, p, 0, nOptions);
  CVJLIndex* pReel = clFinder.pclGetIndexReel();
  if (pReel == nullptr) return false;
  CVJLFile* pcl = clFinder.pclDetenteur();
  return __bLitPartie(pcl, CVJLFile::s_oDepuisBase(pcl->m_oBaseDonnees, pReel->m_oSignature),
                      pReel->m_nTailleSignature, false, false, pclBuffer);
}

bool CVJLFile::bGetRessourceElement(CVJLIndex* p, CSimpleBuffer* pclBuffer, u32 nOptions, u32 nLangue,
                                    CXError* pclErreur) {
  CGetIndexRessource clFinder(this, p, nLangue, nOptions);
  CVJLIndex* pReel = clFinder.pclGetIndexReel();
  if (pReel == nullptr) {
    if (pclErreur != nullptr && pclGetXError() != nullptr) pclErreur->Copy(pclGetXError());
    return false;
  }
  CVJLFile* pcl = clFinder.pclDetenteur();
  const int i = clFinder.nIndice();
  if (!__bLitPartie(pcl, pcl->oGetOffsetRessource(pReel, i), pcl->dwGetTailleRessource(pReel, i), false, false,
                    pclBuffer)) {
    if (pclErreur != nullptr) {
      if (pcl->pclGetXError() != nullptr) pclErreur->Copy(pcl->pclGetXError());
      pclErreur->ChangeUserError(&gstMyModuleInfo0, kERR_RESSOURCE, p != nullptr ? p->m_pszNomLogique : L"");
      pclErreur->AddDebugMessageNoFormat(L"Echec fichier");
    }
    return false;
  }
  return true;
}

bool CVJLFile::bVerifieElement(CVJLIndex* p) {
  CGetIndexBase clFinder(this, p, 0, 0);
  return clFinder.pclGetIndexReel() != nullptr;
}

int CVJLFile::nGetIndexLangue(CVJLIndex* p, u32 nLangue) {
  int n = 0;
  p->pclGetIndexLangue(nLangue, &n);
  return n;
}

int CVJLFile::nGetIndexRessource(CVJLIndex* p, u32 nLangue) {
  int n = 0;
  p->pclGetIndexRessource(nLangue, &n);
  return n;
}

int CVJLFile::__nGetLangue(u32 nLangue) const {
  for (std::size_t i = 0; i < m_tabLangues.size(); ++i) {
    if (m_tabLangues[i] == nLangue) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Blocks of the version block

bool CVJLFile::bGetBufferProjet(CSimpleBuffer* pclBuffer) {
  if (m_nTailleProjet == 0) return true;
  return __bLitPartie(this, s_oDepuisBase(m_oBaseDonnees, m_oProjet), m_nTailleProjet, false, false, pclBuffer);
}

bool CVJLFile::bGetBufferTelemetrie(CVJBufferMark* pclBuffer) {
  if (m_nTailleTelemetrie == 0) return false;
  CSimpleBuffer cl;
  if (!__bLitPartie(this, s_oDepuisBase(m_oBaseDonnees, m_oTelemetrie), m_nTailleTelemetrie, false, false, &cl)) {
    return false;
  }
  pclBuffer->SetAll(cl.pGetData(), static_cast<unsigned long>(cl.nGetSize()));
  return true;
}

bool CVJLFile::vbActiveTelemetrie(const wchar_t* psz1, const wchar_t* psz2, u32 nFlags, CVJBufferMark& clBuffer) {
  m_sTelemetrie1 = psz1 != nullptr ? psz1 : L"";
  m_sTelemetrie2 = psz2 != nullptr ? psz2 : L"";
  m_nFlagsTelemetrie = nFlags;
  CXError* pclErreur = pclGetXError();
  try {
    if (!clBuffer.bIsCoded()) clBuffer.__CodeBuffer();
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (m_clFichierEcriture.piGetStream() == nullptr) {
      if (pclErreur != nullptr) pclErreur->RAZ();
      return false;
    }
    const u32 nTaille = static_cast<u32>(clBuffer.dwGetSize());
    m_clFichierEcriture.xWrite(static_cast<i64>(m_oAjout), clBuffer.pGetBuffer(), nTaille, nullptr);
    m_oTelemetrie = m_oAjout;
    m_nTailleTelemetrie = nTaille;
    m_oAjout += nTaille;
    return true;
  } catch (const CXError& cl) {
    const CXError* pclCause = m_clFichierEcriture.pclGetXError();
    if (pclErreur != nullptr) pclErreur->Copy(pclCause != nullptr ? pclCause : &cl);
    return false;
  }
}

void CVJLFile::GetBufferDLL(CVJBuffer* pclBuffer) {
  if (m_clBufferDLL.bIsCoded()) m_clBufferDLL.__UncodeBuffer();
  pclBuffer->SetAll(m_clBufferDLL.pGetBuffer(), static_cast<unsigned long>(m_clBufferDLL.dwGetSize()));
}

void CVJLFile::RechercheElementMultiple(CContexteExecution* pclContexte, STRechercheMultiple* pst) {
  if (pst == nullptr || pst->pclTab == nullptr || nSlotType(pst->nType) < 0) return;
  CVJLIndex* p = nullptr;
  {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    p = pclGetSlotType(pst->nType);
  }
  if (p != nullptr) pst->pclTab->AjouteElement(pclContexte, this, p);
}

void CVJLFile::GetBufferLink(CVJBuffer* pclBuffer) {
  if (m_clBufferLink.bIsCoded()) m_clBufferLink.__UncodeBuffer();
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  pclBuffer->SetCodedData(m_clBufferLink.pGetBuffer(), static_cast<unsigned long>(m_clBufferLink.dwGetSize()));
}

// ---------------------------------------------------------------------------
// Element streams

CXVJLElement* CVJLFile::pclGetElementVJL(CVJLIndex* p, const wchar_t* pszCheminExterne) {
  CXVJLElement* pcl = nullptr;
  const wchar_t* pszNomVJL = p->m_pclVJL->pszGetNomFichier();
  // A part at no position (an offset past what a position holds, kept by
  // an entry whose parts the opening does not check: one stored outside)
  // gives an empty element, not one whose reads wrap round to the header.
  const i64 oElement = p->m_pclVJL->oGetOffset(p);
  const u64 oDebut = oElement < 0 ? 0 : static_cast<u64>(oElement);
  const u32 nTaille = oElement < 0 ? 0 : p->m_pclVJL->dwGetTaille(p);
  if (!bVide(pszCheminExterne)) {
    const i64 n = CDiskFile::s_oGetSize(pszCheminExterne);
    pcl = new CXVJLElementFichier(pszNomVJL, pszCheminExterne, 0, n > 0 ? static_cast<u64>(n) : 0);
  } else if (m_bSurStream) {
    pcl = new CXVJLElementStream(piGetStream(), oDebut, nTaille);
  } else {
    pcl = new CXVJLElementFichier(pszNomVJL, pszNomVJL, oDebut, nTaille);
  }
  const std::lock_guard<std::recursive_mutex> clVerrou(CXVJLElement::s_MutexListes());
  m_clElements.AjouteFin(pcl);
  return pcl;
}

u32 CVJLFile::nGetNbElementsOuverts() const {
  const std::lock_guard<std::recursive_mutex> clVerrou(CXVJLElement::s_MutexListes());
  u32 n = 0;
  for (const CZList* p = m_clElements.pSuivant(); p != &m_clElements; p = p->pSuivant()) ++n;
  return n;
}

CEltProjetFile* CVJLFile::pclOuvreEltProjetFile(CVJLIndex* p, CXError* pclErreur) {
  if (p->m_pclEltProjet != nullptr) return p->m_pclEltProjet;
  CXVJLElement* pclElement = pclGetElementVJL(p, nullptr);
  auto* pclAdaptateur = new CIXVJLElement(pclElement);
  pclAdaptateur->dwAddRef();
  auto* pclFichier = new CEltProjetFile(pclAdaptateur, p->m_nType);
  const bool bOk = pclFichier->CVJFile::bOpen(p->m_pszNomPhysique, FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                                              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  if (!bOk) {
    if (pclErreur != nullptr && pclAdaptateur->pclGetXError() != nullptr) pclErreur->Copy(pclAdaptateur->pclGetXError());
    delete pclFichier;
    pclAdaptateur->dwRelease();
    return nullptr;
  }
  pclAdaptateur->dwRelease();
  p->m_pclEltProjet = pclFichier;
  return pclFichier;
}

}  // namespace vj
