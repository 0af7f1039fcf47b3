// Searching and listing a tree of sets: name lookups, identifier lookups,
// walks, counts, copies and renaming. Each set's own elements are read under
// that set's lock alone (CInfoEnsemble.h says why).
#include <cwchar>

#include "util/files/CDiskFile.h"
#include "vm/project/CInfoEnsemble.h"

namespace vj {

namespace {

bool bAnalyse(CInfoEnsemble* pcl) {
  const wchar_t* psz = pcl->pszAnalyse();
  return psz != nullptr && psz[0] != 0;
}

// Bits 4, 32 and 128 of the search flags.
bool bElementOk(const CInfoElementEnsemble* pcl, int nFlags) {
  if ((nFlags & 4) != 0 && pcl->m_bPublic == 0) return false;
  if ((nFlags & 32) != 0 && pcl->m_nType == 5) return false;
  if ((nFlags & 128) != 0 && pcl->m_bRaye == 0) return false;
  return true;
}

void Libere(std::vector<CInfoElementEnsemble*>& tab) {
  for (CInfoElementEnsemble* pcl : tab) pcl->dwRelease();
}

}  // namespace

// ---- Name lookups

CInfoElementEnsemble* CInfoEnsemble::__pclRechercheElement(bool bLogique, const wchar_t* pszNom, int nFlags,
                                                           CInfoEnsemble** ppTrouve) {
  if (pszNom == nullptr || pszNom[0] == 0) return nullptr;
  CInfoElementEnsemble* pcl = bLogique ? m_clTable.pclRechercheElementParNomLogique(pszNom, nFlags)
                                       : m_clTable.pclRechercheElementParNomPhysique(pszNom, nFlags);
  if (pcl != nullptr) {
    if (ppTrouve != nullptr) *ppTrouve = this;
    return pcl;
  }
  if ((nFlags & 1) == 0) return nullptr;
  for (CInfoEnsemble* pclFils : m_tabFils) {
    if ((nFlags & 16) != 0 && bAnalyse(pclFils)) continue;
    if (CInfoElementEnsemble* p = pclFils->__pclRechercheElement(bLogique, pszNom, nFlags, ppTrouve)) return p;
  }
  return nullptr;
}

CInfoElementEnsemble* CInfoEnsemble::pclRechercheElementEx(const wchar_t* pszNom, int nFlags,
                                                           CInfoEnsemble** ppTrouve) {
  return __pclRechercheElement(true, pszNom, nFlags, ppTrouve);
}

CInfoElementEnsemble* CInfoEnsemble::pclRechercheElementParNomPhysique(const wchar_t* pszNom, int nFlags,
                                                                       CInfoEnsemble** ppTrouve) {
  return __pclRechercheElement(false, pszNom, nFlags, ppTrouve);
}

bool CInfoEnsemble::bRechercheElementParNomPhysique(const wchar_t* pszNom, int nFlags) {
  return pclRechercheElementParNomPhysique(pszNom, nFlags) != nullptr;
}

bool CInfoEnsemble::bRechercheElementEx(const wchar_t* pszNom, int nFlags) {
  return pclRechercheElementEx(pszNom, nFlags) != nullptr;
}

bool CInfoEnsemble::bRechercheElementEx(const wchar_t* pszNom, unsigned* pnType, const wchar_t** ppszPhysique,
                                        int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  if (pcl == nullptr) return false;
  if (pnType != nullptr) *pnType = pcl->vdwGetType();
  if (ppszPhysique != nullptr) *ppszPhysique = pcl->vpszGetNomPhysique();
  return true;
}

bool CInfoEnsemble::bRechercheElementEx(const wchar_t* pszNom, const wchar_t* pszPhysique, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  if (pcl == nullptr) return false;
  const wchar_t* pszElement = pcl->vpszGetNomPhysique();
  if (pszPhysique == nullptr || pszPhysique[0] == 0) return pszElement == nullptr || pszElement[0] == 0;
  if (CDiskFile::bSameFileName(pszPhysique, pszElement)) return true;
  std::wstring sDollar = L"$";
  sDollar += pszPhysique;
  sDollar += L"$";
  return CDiskFile::bSameFileName(sDollar.c_str(), pszElement);
}

u32 CInfoEnsemble::dwRechercheElementEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl != nullptr ? pcl->vdwGetType() : 0;
}

const wchar_t* CInfoEnsemble::pszRechercheElementEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  if (pcl == nullptr || pcl->m_bHorsEnsemble) return nullptr;
  return pcl->vpszGetNomPhysique();
}

bool CInfoEnsemble::bElementPublic(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl == nullptr || pcl->m_bPublic != 0;
}

bool CInfoEnsemble::bElementRayeEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl != nullptr && pcl->m_bRaye != 0;
}

void CInfoEnsemble::RayeElement(const wchar_t* pszNom, bool b) {
  if (CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, 3)) pcl->m_bRaye = b ? 1 : 0;
}

bool CInfoEnsemble::bDejaSauveEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl != nullptr && pcl->m_bDejaSauve;
}

u64 CInfoEnsemble::qwGetIdElementEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl != nullptr ? pcl->m_qwIdElement : 0;
}

void CInfoEnsemble::SetIdElement(const wchar_t* pszNom, u64 qw) {
  if (CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, 3)) pcl->m_qwIdElement = qw;
}

bool CInfoEnsemble::bRechercheIdentEx(const wchar_t* pszNom, u64* pqw, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  if (pcl == nullptr) return false;
  if (pqw != nullptr) *pqw = pcl->m_qwIdentElement;
  return true;
}

u32 CInfoEnsemble::dwGetCptEnregEx(const wchar_t* pszNom, int nFlags) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, nFlags);
  return pcl != nullptr ? pcl->m_dwCptEnreg : 0;
}

u32 CInfoEnsemble::nGetTypePage(const wchar_t* pszNom) {
  auto* pcl = dynamic_cast<CInfoElementPrj*>(m_clTable.pclRechercheElementParNomLogique(pszNom, 3));
  return pcl != nullptr ? pcl->m_nTypePage : 0;
}

const wchar_t* CInfoEnsemble::pszRechercheNomLogiqueEx(const wchar_t* pszPhysique, unsigned* pnType, int nFlags) {
  if (CInfoElementEnsemble* pcl = m_clTable.pclRechercheElementParNomPhysique(pszPhysique, nFlags)) {
    const wchar_t* psz = pcl->vpszGetNomLogique();
    if (psz != nullptr && psz[0] != 0) {
      if (pnType != nullptr) *pnType = pcl->vdwGetType();
      return psz;
    }
  }
  if ((nFlags & 1) == 0) return nullptr;
  for (CInfoEnsemble* pclFils : m_tabFils) {
    if ((nFlags & 16) != 0 && bAnalyse(pclFils)) continue;
    const wchar_t* psz = pclFils->pszRechercheNomLogiqueEx(pszPhysique, pnType, nFlags);
    if (psz != nullptr && psz[0] != 0) return psz;
  }
  return nullptr;
}

// ---- The walk of identifier lookups and walks

template <typename F>
int CInfoEnsemble::__nParcours(int nFlags, CInfoEnsemble* pclExclu, bool bPremierSeul, F&& fn,
                               CInfoEnsemble** ppTrouve) {
  (void)bPremierSeul;
  if (pclExclu == this) return 0;
  if (pclExclu == nullptr || m_pclParent != nullptr) {
    // This set's own elements, under this set's lock only; the visitor runs
    // with no lock held.
    std::vector<CInfoElementEnsemble*> tab = m_clTable.tabCopieOrdre();
    for (CInfoElementEnsemble* pcl : tab) {
      const int n = fn(pcl, nFlags);
      if (n == 1) {
        if (ppTrouve != nullptr) *ppTrouve = this;
        Libere(tab);
        return 1;
      }
      if (n == 2) {
        Libere(tab);
        return 0;
      }
      if (n == 3) {
        Libere(tab);
        return 3;
      }
    }
    Libere(tab);
  }
  if ((nFlags & 1) != 0) {
    int nF2 = (nFlags & 8) != 0 ? (nFlags | 4) : nFlags;
    for (CInfoEnsemble* pclFils : m_tabFils) {
      if (bAnalyse(pclFils)) {
        if ((nF2 & 16) != 0) continue;
        if ((nF2 & 8) != 0) nF2 |= 32;
      }
      CInfoEnsemble* pclExcluFils = (pclExclu != nullptr || m_pclParent != nullptr) ? pclExclu : this;
      const int n = pclFils->__nParcours(nF2, pclExcluFils, bPremierSeul, fn, ppTrouve);
      if (n == 1) {
        if (ppTrouve != nullptr) *ppTrouve = pclFils;
        return 1;
      }
      if (n == 3) return 3;
    }
    nFlags = nF2;
  }
  if ((nFlags & 8) != 0 && m_pclParent != nullptr && pclExclu == nullptr) {
    return m_pclParent->__nParcours(nFlags & ~32, this, bPremierSeul, fn, nullptr);
  }
  return 0;
}

CInfoElementEnsemble* CInfoEnsemble::pclRechercheElementEx(u64 qwId, int nFlags, CInfoEnsemble* pclExclu,
                                                           CInfoEnsemble** ppTrouve) {
  CInfoElementEnsemble* pclResultat = nullptr;
  __nParcours(
      nFlags, pclExclu, true,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (pcl->m_qwIdentElement != qwId) return 0;
        if (!bElementOk(pcl, nF)) return 2;
        pclResultat = pcl;
        return 1;
      },
      ppTrouve);
  return pclResultat;
}

const wchar_t* CInfoEnsemble::pszRechercheNomLogiqueEx(u64 qwId, unsigned* pnType, int nFlags,
                                                      CInfoEnsemble* pclExclu) {
  CInfoElementEnsemble* pcl = pclRechercheElementEx(qwId, nFlags, pclExclu, nullptr);
  if (pcl == nullptr) return nullptr;
  if (pnType != nullptr) *pnType = pcl->vdwGetType();
  return pcl->vpszGetNomLogique();
}

const wchar_t* CInfoEnsemble::pszRechercheNomLogiqueExParIdCompilation(u64 qwId, int nFlags) {
  CInfoElementEnsemble* pclResultat = nullptr;
  __nParcours(
      nFlags, nullptr, true,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (pcl->m_qwIdElement != qwId) return 0;
        if (!bElementOk(pcl, nF)) return 2;
        pclResultat = pcl;
        return 1;
      },
      nullptr);
  return pclResultat != nullptr ? pclResultat->vpszGetNomLogique() : nullptr;
}

bool CInfoEnsemble::bParcourtElementEnsemble(IVisiteurElementEnsemble* pi, int nFlags, CInfoEnsemble* pclExclu) {
  if (pi == nullptr) return true;
  const int n = __nParcours(
      nFlags, pclExclu, false,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (!bElementOk(pcl, nF)) return 0;
        return pi->vbVisite(pcl) ? 0 : 3;
      },
      nullptr);
  return n != 3;
}

void CInfoEnsemble::GetListeNomLogiqueEx(ListeNoms* pListe, int nFlags, CInfoEnsemble* pclExclu) {
  __nParcours(
      nFlags, pclExclu, false,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (bElementOk(pcl, nF)) pListe->push_back(pcl->vpszGetNomLogique());
        return 0;
      },
      nullptr);
}

void CInfoEnsemble::GetListeNomPhysique(ListeNoms* pListe, int nFlags, CInfoEnsemble* pclExclu) {
  __nParcours(
      nFlags, pclExclu, false,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (bElementOk(pcl, nF)) pListe->push_back(pcl->vpszGetNomPhysique());
        return 0;
      },
      nullptr);
}

void CInfoEnsemble::GetListeNomLogiqueType(ListeNoms* pListe, u32 nType, int nFlags, CInfoEnsemble* pclExclu) {
  __nParcours(
      nFlags, pclExclu, false,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (bElementOk(pcl, nF) && pcl->vdwGetType() == nType) pListe->push_back(pcl->vpszGetNomLogique());
        return 0;
      },
      nullptr);
}

void CInfoEnsemble::GetListeNomLogiqueNonRayeEx(ListeNoms* pListe, u32 nType, int nFlags, CInfoEnsemble* pclExclu) {
  __nParcours(
      nFlags, pclExclu, false,
      [&](CInfoElementEnsemble* pcl, int nF) {
        if (bElementOk(pcl, nF) && pcl->vdwGetType() == nType && pcl->m_bRaye == 0) {
          pListe->push_back(pcl->vpszGetNomLogique());
        }
        return 0;
      },
      nullptr);
}

int CInfoEnsemble::nNbElementEx(int nFlags, CInfoEnsemble* pclExclu) {
  if (pclExclu == this) return 0;
  int nTotal = 0;
  if (pclExclu == nullptr || m_pclParent != nullptr) {
    if ((nFlags & 4) == 0) {
      nTotal += m_clTable.nNbElement();
    } else {
      std::vector<CInfoElementEnsemble*> tab = m_clTable.tabCopieOrdre();
      for (CInfoElementEnsemble* pcl : tab) {
        if (!pcl->m_bHorsEnsemble && bElementOk(pcl, nFlags)) ++nTotal;
      }
      Libere(tab);
    }
  }
  if ((nFlags & 1) != 0) {
    int nF2 = (nFlags & 8) != 0 ? (nFlags | 4) : nFlags;
    for (CInfoEnsemble* pclFils : m_tabFils) {
      if ((nF2 & 64) != 0 && !pclFils->vbIsComposantInternePartage()) continue;
      if (bAnalyse(pclFils)) {
        if ((nF2 & 16) != 0) continue;
        if ((nF2 & 8) != 0) nF2 |= 32;
      }
      CInfoEnsemble* pclExcluFils = (pclExclu != nullptr || m_pclParent != nullptr) ? pclExclu : this;
      nTotal += pclFils->nNbElementEx(nF2, pclExcluFils);
    }
    nFlags = nF2;
  }
  if ((nFlags & 8) != 0 && m_pclParent != nullptr && pclExclu == nullptr) {
    nTotal += m_pclParent->nNbElementEx(nFlags & ~32, this);
  }
  return nTotal;
}

void CInfoEnsemble::GetTabInfoElementEnsemble(std::vector<CInfoElementEnsemble*>* pTab, int nFlags) {
  if (pTab == nullptr) return;
  m_clTable.GetTabInfoElementEnsemble(pTab, nFlags);
  if ((nFlags & 1) == 0) return;
  for (CInfoEnsemble* pclFils : m_tabFils) {
    if ((nFlags & 16) != 0 && bAnalyse(pclFils)) continue;
    pclFils->GetTabInfoElementEnsemble(pTab, nFlags);
  }
}

// ---- Renaming

void CInfoEnsemble::RenommeElementEx(const wchar_t* pszAncien, const wchar_t* pszNouveauLogique,
                                     const wchar_t* pszNouveauPhysique) {
  CInfoEnsemble* pclEnsemble = nullptr;
  if (pclRechercheElementEx(pszAncien, 3, &pclEnsemble) == nullptr || pclEnsemble == nullptr) return;
  pclEnsemble->__RenommeElement(pszAncien, pszNouveauLogique, pszNouveauPhysique);
}

void CInfoEnsemble::__RenommeElement(const wchar_t* pszAncien, const wchar_t* pszNouveauLogique,
                                     const wchar_t* pszNouveauPhysique) {
  const bool bNouveauLogique = pszNouveauLogique != nullptr && pszNouveauLogique[0] != 0;
  if (bNouveauLogique) _vRenommeElementLogique(pszAncien, pszNouveauLogique);
  CInfoElementEnsemble* pcl = m_clTable.pclRechercheElementParNomLogique(pszAncien, 3);
  bool bChange = false;
  CTString sStandard = pszAncien;
  if (pcl != nullptr) {
    sStandard = pcl->pszGetNomStandard();
    bChange = bNouveauLogique ||
              (!pcl->m_sNomPhysique.bEstVide() && pszNouveauPhysique != nullptr && pszNouveauPhysique[0] != 0 &&
               !CDiskFile::bSameFileName(pszNouveauPhysique, pcl->m_sNomPhysique.pszGet()));
  }
  m_clTable.Renomme(sStandard.pszGet(), pszNouveauLogique, pszNouveauPhysique);
  if (bChange) _vTermineRenommeElement();
}

}  // namespace vj
