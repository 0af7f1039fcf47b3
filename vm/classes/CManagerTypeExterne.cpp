#include "vm/classes/CManagerTypeExterne.h"

#include <atomic>
#include <cwchar>
#include <memory>
#include <mutex>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CEnumerationCombinaisonExec.h"
#include "vm/types/CTypeExterne.h"
#include "vm/types/LectureSection.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

void ErreurInterne(CXError* pclErreur, int nUEL) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", nUEL);
}

const wchar_t* pszNomCourt(const wchar_t* psz) {
  if (psz == nullptr) return L"";
  const wchar_t* p = std::wcsrchr(psz, L'.');
  return p != nullptr ? p + 1 : psz;
}

// The process-wide tables: every external type alive (no reference held:
// a type leaves when it ends), and the relations between two types.
class CServicesPropres : public CManagerTypeExterne::IServices {
 public:
  struct STType {
    CTypeExterne* pcl;
    const void* pProgramme;  // the compiled type it was made from, or null
  };

  int veGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b, CTypeOperation& op,
                     unsigned int nOptions, CXError* pclErreur) override {
    op = CTypeOperation{};
    if ((nOptions & CManagerTypeExterne::kOPT_SANS_NOM) == 0 &&
        STR_nCompareW(pszNomCourt(a.vpszGetNom()), pszNomCourt(b.vpszGetNom()), STRCMP_STANDARD) != 0) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONVERSION_1021, a.vpszGetNom(), b.vpszGetNom(),
                                CManagerTypeExterne::kUEL_NOMS);
        pclErreur->AddDebugMessagePrintf(L"UEL = %d", CManagerTypeExterne::kUEL_NOMS);
      }
      return CManagerTypeExterne::kOPERATION_AUCUNE;
    }
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    CMappingEnumerationCombinaison* pst = nullptr;
    for (const auto& p : ms_pclTabMapping) {
      if ((p->pclSource == &a && p->pclCible == &b) || (p->pclSource == &b && p->pclCible == &a)) {
        pst = p.get();
        break;
      }
    }
    if (pst == nullptr) {
      ms_pclTabMapping.emplace_back(a.pclConstruitMapping(b));
      pst = ms_pclTabMapping.back().get();
    }
    const bool bDroit = pst->pclSource == &a;
    const auto& tabA = bDroit ? pst->tabSourceVersCible : pst->tabCibleVersSource;
    const auto& tabB = bDroit ? pst->tabCibleVersSource : pst->tabSourceVersCible;
    op = CTypeOperation{&a, &b, tabA.data(), tabB.data(), static_cast<int>(tabA.size()), static_cast<int>(tabB.size())};
    return pst->bConflit ? CManagerTypeExterne::kOPERATION_CONFLIT : CManagerTypeExterne::kOPERATION_EXACTE;
  }

  template <class TExterne, class TProgramme>
  TExterne* pclFormeExterne(TProgramme* pcl) {
    if (pcl == nullptr) return nullptr;
    // Keyed by the common part, as the type's end names it.
    const void* pCle = static_cast<const CEnumerationCombinaisonExec*>(pcl);
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    for (const STType& st : ms_pclTabTypeGlobal) {
      // A type whose last reference went is leaving: never taken again. The
      // test and the reference are one step, as its last release may come
      // from another thread at any moment (it leaves the table after).
      if (st.pProgramme == pCle && st.pcl->vbAjouteReferenceSiVivant()) return static_cast<TExterne*>(st.pcl);
    }
    auto* p = new TExterne(pszNomCourt(pcl->vpszGetNom()));
    pcl->DupliqueDescriptionExterne(*p);
    ms_pclTabTypeGlobal.push_back({p, pCle});
    p->vAddRef();
    return p;
  }
  CCombinaisonExterne* vpclGetCombinaisonExterne(CCombinaisonExecCommun* pcl) override {
    return pclFormeExterne<CCombinaisonExterne>(pcl);
  }
  CEnumerationExterne* vpclGetEnumerationExterne(CEnumerationExecCommun* pcl) override {
    return pclFormeExterne<CEnumerationExterne>(pcl);
  }

  void OublieRelations(const CEnumerationCombinaisonExec* pclType) {
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    // An external form outlives the compiled type it was made from: it is
    // never handed out again for another type made at the same address.
    for (STType& st : ms_pclTabTypeGlobal) {
      if (st.pProgramme == static_cast<const void*>(pclType)) st.pProgramme = nullptr;
    }
    for (size_t i = ms_pclTabMapping.size(); i-- > 0;) {
      if (ms_pclTabMapping[i]->pclSource == pclType || ms_pclTabMapping[i]->pclCible == pclType) {
        ms_pclTabMapping.erase(ms_pclTabMapping.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }

  void vSupprimeType(CTypeExterne* pcl) override {
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    OublieRelations(dynamic_cast<CEnumerationCombinaisonExec*>(pcl));
    for (auto it = ms_pclTabTypeGlobal.begin(); it != ms_pclTabTypeGlobal.end(); ++it) {
      if (it->pcl == pcl) {
        ms_pclTabTypeGlobal.erase(it);
        break;
      }
    }
  }

  // The first live type that the entry's hash, name and kind designate,
  // with one reference for the caller; null when none. REQUIRES: the
  // mutex held.
  CTypeExterne* pclCherche(const CHash256& st, const wchar_t* pszNom, CBaseTypeUtilisateur::EType e) {
    // A type whose last reference went is leaving: never taken again. The
    // reference is taken before the type is read, in one step with the
    // test, so that its last release cannot end it meanwhile; the types
    // read and not taken are given back after the walk (a last release
    // takes its type out of the table).
    std::vector<CTypeExterne*> tabRendus;
    CTypeExterne* pclTrouve = nullptr;
    for (const STType& t : ms_pclTabTypeGlobal) {
      if (!t.pcl->vbAjouteReferenceSiVivant()) continue;
      if (t.pcl->vbCorrespond(st, pszNom, e)) {
        pclTrouve = t.pcl;
        break;
      }
      tabRendus.push_back(t.pcl);
    }
    for (CTypeExterne* pcl : tabRendus) pcl->vRelease();
    return pclTrouve;
  }
  void Ajoute(CTypeExterne* pcl) { ms_pclTabTypeGlobal.push_back({pcl, nullptr}); }
  // The end of the library: every cached relation freed and the storage of
  // both tables given back (the types themselves belong to their holders).
  void LibereTout() {
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    std::vector<std::unique_ptr<CMappingEnumerationCombinaison>>().swap(ms_pclTabMapping);
    std::vector<STType>().swap(ms_pclTabTypeGlobal);
  }
  int nNbRelations() {
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    return static_cast<int>(ms_pclTabMapping.size());
  }
  int nGetNbType() {
    std::lock_guard<std::recursive_mutex> verrou(ms_clSectionGlobale);
    return static_cast<int>(ms_pclTabTypeGlobal.size());
  }

  std::recursive_mutex ms_clSectionGlobale;

 private:
  std::vector<STType> ms_pclTabTypeGlobal;
  std::vector<std::unique_ptr<CMappingEnumerationCombinaison>> ms_pclTabMapping;
};

// Set once the tables are gone (the library unloads): an external type that
// other libraries still hold ends without them.
std::atomic<bool> gbServicesFinis{false};

struct CServicesStatiques : CServicesPropres {
  ~CServicesStatiques() { gbServicesFinis.store(true); }
};

CServicesPropres& clServices() {
  static CServicesStatiques cl;
  return cl;
}

}  // namespace

CManagerTypeExterne::IServices* CManagerTypeExterne::ms_piServices = &clServices();

int CManagerTypeExterne::s_eGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b,
                                         CTypeOperation& op, unsigned int nOptions, CXError* pclErreur) {
  return (ms_piServices != nullptr ? ms_piServices : &clServices())->veGetOperation(a, b, op, nOptions, pclErreur);
}

CCombinaisonExterne* CManagerTypeExterne::s_pclGetCombinaisonExterne(CCombinaisonExecCommun* pcl) {
  return (ms_piServices != nullptr ? ms_piServices : &clServices())->vpclGetCombinaisonExterne(pcl);
}

CEnumerationExterne* CManagerTypeExterne::s_pclGetEnumerationExterne(CEnumerationExecCommun* pcl) {
  return (ms_piServices != nullptr ? ms_piServices : &clServices())->vpclGetEnumerationExterne(pcl);
}

void CManagerTypeExterne::s_SupprimeType(CTypeExterne* pcl) {
  // A type made by the manager's own services leaves their table whatever
  // services a test installed since.
  if (gbServicesFinis.load()) return;
  clServices().vSupprimeType(pcl);
  if (ms_piServices != nullptr && ms_piServices != &clServices()) ms_piServices->vSupprimeType(pcl);
}

void CManagerTypeExterne::s_OublieRelations(const CEnumerationCombinaisonExec* pcl) {
  if (gbServicesFinis.load()) return;
  clServices().OublieRelations(pcl);
}

int CManagerTypeExterne::s_nGetNbTypeGlobal() { return clServices().nGetNbType(); }

void CManagerTypeExterne::s_LibereTout() { clServices().LibereTout(); }

int CManagerTypeExterne::s_nGetNbRelation() { return clServices().nNbRelations(); }

// ---- The type list --------------------------------------------------------------------

CManagerTypeExterne::~CManagerTypeExterne() {
  for (CTypeExterne* p : m_tabType) p->vRelease();
}

int CManagerTypeExterne::vAddRef() { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }

int CManagerTypeExterne::vRelease() {
  const int n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

int CManagerTypeExterne::__nAjoute(CTypeExterne* pcl) {
  if (pcl == nullptr) return -1;
  for (size_t i = 0; i < m_tabType.size(); ++i) {
    if (m_tabType[i] == pcl) return static_cast<int>(i);
  }
  pcl->vAddRef();
  m_tabType.push_back(pcl);
  return static_cast<int>(m_tabType.size()) - 1;
}

int CManagerTypeExterne::vnAjouteEnumeration(IEnumerationVM* pi) {
  return __nAjoute(dynamic_cast<CEnumerationExterne*>(pi));
}

int CManagerTypeExterne::vnAjouteCombinaison(ICombinaisonVM* pi) {
  return __nAjoute(dynamic_cast<CCombinaisonExterne*>(pi));
}

IEnumerationVM* CManagerTypeExterne::vpiGetEnumeration(int nIndice) {
  if (nIndice < 0 || nIndice >= vnGetNbType()) return nullptr;
  auto* p = dynamic_cast<CEnumerationExterne*>(m_tabType[static_cast<size_t>(nIndice)]);
  if (p == nullptr) return nullptr;
  p->vAddRef();
  return p;
}

ICombinaisonVM* CManagerTypeExterne::vpiGetCombinaison(int nIndice) {
  if (nIndice < 0 || nIndice >= vnGetNbType()) return nullptr;
  auto* p = dynamic_cast<CCombinaisonExterne*>(m_tabType[static_cast<size_t>(nIndice)]);
  if (p == nullptr) return nullptr;
  p->vAddRef();
  return p;
}

CHash256 CManagerTypeExterne::vGetHash(int nIndice) {
  if (nIndice < 0 || nIndice >= vnGetNbType()) return CHash256{};
  CTypeExterne* p = m_tabType[static_cast<size_t>(nIndice)];
  if (p->stGetHash().bValide == 0) {
    CVJBufferMark b;  // writing the entry sets the hash
    p->vSerialiseTypeExterne(b);
  }
  return p->stGetHash();
}

void CManagerTypeExterne::vSauve(CVJBufferMark* pclBuffer) {
  if (pclBuffer == nullptr) return;
  const unsigned int nBloc = CVJBufferMark::s_dwWriteBeginMark(pclBuffer);
  CVJBufferMark::s_WriteEntete(pclBuffer, kVERSION_BLOC, kVERSION_BLOC);
  const unsigned int nCompte = CVJBufferMark::s_dwWriteBeginMark(pclBuffer);
  *pclBuffer << static_cast<u32>(m_tabType.size());
  CVJBufferMark::s_WriteEndMark(pclBuffer, nCompte);
  for (CTypeExterne* p : m_tabType) p->vSerialiseTypeExterne(*pclBuffer);
  CVJBufferMark::s_WriteEndMark(pclBuffer, nBloc);
}

CTypeExterne* CManagerTypeExterne::__s_pclChargeType(CVJBufferMark& buffer, CXError* pclErreur) {
  const u32 nDebut = static_cast<u32>(buffer.dwGetOffset());
  CHash256 stHash;
  u32 nFin = 0;
  if (!CTypeExterne::s_bCalculeHash(buffer, nDebut, stHash) || !bOuvreSection(buffer, nFin)) {
    ErreurInterne(pclErreur, kUEL_DESCRIPTION);
    return nullptr;
  }
  CServicesPropres& cl = clServices();
  std::lock_guard<std::recursive_mutex> verrou(cl.ms_clSectionGlobale);
  u32 nGenre = 0;
  CTString clNom;
  if (!buffer.Get(&nGenre, sizeof nGenre) || !buffer.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252)) {
    ErreurInterne(pclErreur, kUEL_DESCRIPTION);
    return nullptr;
  }
  if (nGenre != CBaseTypeUtilisateur::TYPE_ENUMERATION && nGenre != CBaseTypeUtilisateur::TYPE_COMBINAISON) {
    ErreurInterne(pclErreur, kUEL_GENRE);
    return nullptr;
  }
  const auto e = static_cast<CBaseTypeUtilisateur::EType>(nGenre);
  CTypeExterne* pcl = cl.pclCherche(stHash, clNom.pszGet(), e);
  if (pcl == nullptr) {
    CTypeExterne* pclNouveau = nullptr;
    if (e == CBaseTypeUtilisateur::TYPE_ENUMERATION) {
      pclNouveau = new CEnumerationExterne(clNom.pszGet());
    } else {
      pclNouveau = new CCombinaisonExterne(clNom.pszGet());
    }
    pclNouveau->vAddRef();
    // A description that does not read is never registered: the type goes
    // and the load fails.
    bool bLu = false;
    try {
      bLu = pclNouveau->vDeserialiseTypeExterne(buffer) && bFermeSection(buffer, nFin);
    } catch (const CXError&) {
      bLu = false;
    }
    if (!bLu) {
      pclNouveau->vRelease();
      ErreurInterne(pclErreur, kUEL_DESCRIPTION);
      return nullptr;
    }
    pclNouveau->SetHash(stHash);
    cl.Ajoute(pclNouveau);
    pcl = pclNouveau;
  }
  CVJBufferMark::s_ReadEndMark(&buffer, nFin);
  return pcl;
}

bool CManagerTypeExterne::vbCharge(CVJBufferMark* pclBuffer, CXError* pclErreur) {
  if (pclBuffer == nullptr) {
    ErreurInterne(pclErreur, kUEL_ENTETE);
    return false;
  }
  CVJBufferMark& b = *pclBuffer;
  u32 nFinBloc = 0;
  if (!bOuvreSection(b, nFinBloc)) {
    ErreurInterne(pclErreur, kUEL_ENTETE);
    return false;
  }
  bool bOk = false;
  try {
    unsigned int nVersion = 0, nCompat = 0;
    u32 nFinCompte = 0, nNb = 0;
    if (CVJBufferMark::s_nReadEntete(&b, kVERSION_BLOC, kVERSION_BLOC, &nVersion, &nCompat) != 0) {
      ErreurInterne(pclErreur, kUEL_ENTETE);
    } else if (!bOuvreSection(b, nFinCompte) || !b.Get(&nNb, sizeof nNb) || !bFermeSection(b, nFinCompte)) {
      ErreurInterne(pclErreur, kUEL_ENTETE);
    } else {
      bOk = true;
      for (u32 i = 0; i < nNb && bOk; ++i) {
        CTypeExterne* pcl = __s_pclChargeType(b, pclErreur);
        if (pcl == nullptr) {
          bOk = false;
          break;
        }
        m_tabType.push_back(pcl);  // with the reference the loader took
      }
    }
  } catch (const CXError&) {
    ErreurInterne(pclErreur, kUEL_DESCRIPTION);
    bOk = false;
  }
  CVJBufferMark::s_ReadEndMark(&b, nFinBloc);
  return bOk;
}

}  // namespace vj
