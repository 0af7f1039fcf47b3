// The data access's share of a context copy for another thread, and the
// small form of its search state that the kinds write into their own
// client/server form.
#include <cstring>
#include <memory>

#include "db/access/CDataAccess.h"
#include "db/access/CFilterProperty.h"
#include "db/access/CQueryRecCount.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "db/items/CItemData.h"
#include "db/items/LectureBornee.h"
#include "include/ISQLFilter.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The copy the map holds for the source, null when none.
void* pDataAccessCopieFaite(const CHashTableBounce* pclCopies, const void* pSource) {
  void* p = nullptr;
  if (pSource == nullptr || pclCopies == nullptr || !pclCopies->bGetElement(pSource, &p, nullptr)) return nullptr;
  return p;
}

// The item value's copy from the map, else a new one (none for none).
CItemData* pclDataAccessCopieItem(CContext* pclContexte, const CItemData* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, u32 nFlags) {
  if (pclSource == nullptr) return nullptr;
  if (void* p = pDataAccessCopieFaite(pclCopies, pclSource)) return static_cast<CItemData*>(p);
  return pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace

void CDataAccess::__CopySimpleArrayCItem(CContext* pclContexte, std::vector<CItemData*>* ptabCible,
                                         const std::vector<CItemData*>& tabSource, CHashTableBounce* pclCopies,
                                         ICopyContextInfo* piInfo, u32 nFlags) {
  for (CItemData*& pcl : *ptabCible) __Relache(&pcl);
  ptabCible->assign(tabSource.size(), nullptr);
  for (std::size_t i = 0; i < tabSource.size(); ++i) {
    CItemData* pcl = pclDataAccessCopieItem(pclContexte, tabSource[i], pclCopies, piInfo, nFlags);
    if (pcl != nullptr) pcl->AddRef();
    (*ptabCible)[i] = pcl;
  }
}

void CDataAccess::vxCopyContext(CContext* pclContexte, const CDataAccess* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, u32 nFlags) {
  if (pDataAccessCopieFaite(pclCopies, pclSource) == nullptr)
    pclCopies->xAddElement(const_cast<CDataAccess*>(pclSource), this);
  const CDataAccess& cl = *pclSource;
  // The state words and the flags that follow a cursor; the integrity stays
  // connected, the journal, the lock and the counts stay this access's.
  m_nBorne = cl.m_nBorne;
  m_eOrdre = cl.m_eOrdre;
  m_eSource = cl.m_eSource;
  m_byEtat1 = cl.m_byEtat1;
  // The join-filter bit goes with the saved filter copied below: without
  // it the copy would keep the join's filter for good and never give the
  // saved one back.
  constexpr u8 kCOPIES2 = kETAT2_RECHERCHE_KL | kETAT2_NOUVEL_ENREGISTREMENT | kETAT2_FILTRE_JOINTURE;
  m_byEtat2 = static_cast<u8>((m_byEtat2 & ~kCOPIES2) | (cl.m_byEtat2 & kCOPIES2));
  m_byEtat3 =
      static_cast<u8>((m_byEtat3 & ~kETAT3_NULL_JOINTURE_DROITE) | (cl.m_byEtat3 & kETAT3_NULL_JOINTURE_DROITE));
  m_nContextID = cl.m_nContextID;
  m_sCodeSQL = cl.m_sCodeSQL;
  m_sNom = cl.m_sNom;
  try {
    m_sNOM = cl.m_sNOM;
    m_sALIAS = cl.m_sALIAS;
    m_sAliasRequete = cl.m_sAliasRequete;
    m_bAliasDuNom = cl.m_bAliasDuNom;
    m_pLocaleALIAS = cl.m_pLocaleALIAS;
    m_sCleParcours = cl.m_sCleParcours;
    m_bCleParcours = cl.m_bCleParcours;
    m_bCleParcoursItem = false;  // known again among the copy's own item values
    ++m_nEcrituresCleParcours;
    std::wmemcpy(m_szAbreviation, cl.m_szAbreviation, 4);
    // The parameters once for every access that shares them.
    if (cl.m_pclParametres != nullptr) {
      auto* pcl = static_cast<CDataAccessParameters*>(pDataAccessCopieFaite(pclCopies, cl.m_pclParametres));
      if (pcl != nullptr) {
        pcl->dwAddRef();
      } else {
        pcl = cl.m_pclParametres->vxpclCopyContext(pclContexte, pclCopies);
        if (pcl == nullptr) __xPasEncore(84);
      }
      if (m_pclParametres != nullptr) m_pclParametres->dwRelease();
      m_pclParametres = pcl;
    }
    // The filter as given, once for every access that holds it.
    if (const auto* pclPropriete = dynamic_cast<const CFilterProperty*>(cl.m_pclPropriete)) {
      auto* pcl = static_cast<CFilterProperty*>(pDataAccessCopieFaite(pclCopies, pclPropriete));
      if (pcl == nullptr) {
        pcl = pclPropriete->vxpclCopyContext();
        pclCopies->xAddElement(const_cast<CFilterProperty*>(pclPropriete), pcl);
        SetFilterProperty(pcl);
        pcl->dwRelease();
      } else {
        SetFilterProperty(pcl);
      }
    }
    // The filters, each copied once by its own library while the node
    // requests are being copied.
    if (piInfo != nullptr) piInfo->CopyReqInNoeud(true);
    try {
      __CopieFiltre(&m_piFiltre, cl.m_piFiltre, pclCopies, piInfo, nFlags);
      __CopieFiltre(&m_piFiltreGauche, cl.m_piFiltreGauche, pclCopies, piInfo, nFlags);
      __CopieFiltre(&m_piFiltreSelection, cl.m_piFiltreSelection, pclCopies, piInfo, nFlags);
      __CopieFiltre(&m_piFiltreJointure, cl.m_piFiltreJointure, pclCopies, piInfo, nFlags);
      __CopieFiltre(&m_piFiltreSauve, cl.m_piFiltreSauve, pclCopies, piInfo, nFlags);
    } catch (...) {
      if (piInfo != nullptr) piInfo->CopyReqInNoeud(false);
      throw;
    }
    if (piInfo != nullptr) piInfo->CopyReqInNoeud(false);
    m_bFiltreActif = cl.m_bFiltreActif;
    // The record numbers met, once for every access that shares them.
    if (cl.m_pclCompte != nullptr) {
      auto* pcl = static_cast<CQueryRecCount*>(pDataAccessCopieFaite(pclCopies, cl.m_pclCompte));
      if (pcl == nullptr) {
        pcl = cl.m_pclCompte->xpclGetCopy();
        pclCopies->xAddElement(cl.m_pclCompte, pcl);
      }
      SetQueryRecCount(pcl);
    }
    auto* pclDesc = static_cast<CTableDesc*>(pDataAccessCopieFaite(pclCopies, cl.m_pclDesc));
    SetTableDesc(pclDesc != nullptr ? pclDesc : cl.m_pclDesc);
    auto* pclCtx = static_cast<CContext*>(pDataAccessCopieFaite(pclCopies, cl.m_pclContexte));
    m_pclContexte = pclCtx != nullptr ? pclCtx : pclContexte;
    // The routings are the access's own.
    const auto CopieRoute = [&](const std::unique_ptr<CRecordRouting>& pSource, std::unique_ptr<CRecordRouting>* pp) {
      if (pSource == nullptr) {
        pp->reset();
        return;
      }
      CRecordRouting* pcl = pSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pcl == nullptr) __xPasEncore(85);
      pp->reset(pcl);
    };
    CopieRoute(cl.m_pclRouting, &m_pclRouting);
    CopieRoute(cl.m_pclRoutingSauve, &m_pclRoutingSauve);
    m_byEtatSauve = cl.m_byEtatSauve;
    // The item values, each once.
    ++m_nSerieItemData;
    __CopySimpleArrayCItem(pclContexte, &m_tabItemData, cl.m_tabItemData, pclCopies, piInfo, nFlags);
    __CopySimpleArrayCItem(pclContexte, &m_tabItemDataMemo, cl.m_tabItemDataMemo, pclCopies, piInfo, nFlags);
    __CopySimpleArrayCItem(pclContexte, &m_tabItemDataCle, cl.m_tabItemDataCle, pclCopies, piInfo, nFlags);
    CItemData* pclId = pclDataAccessCopieItem(pclContexte, cl.m_pclItemDataIdAuto, pclCopies, piInfo, nFlags);
    if (pclId != nullptr) pclId->AddRef();
    __Relache(&m_pclItemDataIdAuto);
    m_pclItemDataIdAuto = pclId;
    // Not counted: these point into the lists above, whose copies the map
    // holds now.
    m_pclDerniereItemData = static_cast<CItemData*>(pDataAccessCopieFaite(pclCopies, cl.m_pclDerniereItemData));
    m_pclItemFiltre = static_cast<CItemData*>(pDataAccessCopieFaite(pclCopies, cl.m_pclItemFiltre));
    m_pclItemFiltre2 = static_cast<CItemData*>(pDataAccessCopieFaite(pclCopies, cl.m_pclItemFiltre2));
    for (const auto& [sNom, pclItem] : cl.m_clNomsItemData) {
      if (m_clNomsItemData.nTrouve(sNom.sv()) != CNomsItemData::npos) continue;
      CItemData* pcl = pclDataAccessCopieItem(pclContexte, pclItem, pclCopies, piInfo, nFlags);
      if (pcl == nullptr) continue;
      m_clNomsItemData.xbAjoute(sNom, pcl);
      pcl->AddRef();
    }
  } catch (...) {
    m_sNOM.clear();
    m_sALIAS.clear();
    m_sAliasRequete.clear();
    m_bAliasDuNom = false;
    m_pLocaleALIAS = nullptr;
    m_sCleParcours.clear();
    m_bCleParcours = false;
    m_bCleParcoursItem = false;
    ++m_nEcrituresCleParcours;
    throw;
  }
}

void CDataAccess::__CopieFiltre(ISQLFilter** ppiCible, ISQLFilter* piSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, u32 nFlags) {
  ISQLFilter* pi = nullptr;
  if (piSource != nullptr && (!piSource->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)) {
    // A new copy comes with the reference this access keeps.
    pi = piSource->vxpiCopyContext(pclCopies, piInfo, nFlags);
    if (pi == nullptr) __xPasEncore(86);
    if (*ppiCible != nullptr) (*ppiCible)->Release();
    *ppiCible = pi;
    return;
  }
  __RemplaceFiltre(ppiCible, pi);
}

bool CDataAccess::bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce* pclCopies, u32 /*nOptions*/) {
  auto* pcl = static_cast<CDataAccess*>(pDataAccessCopieFaite(pclCopies, this));
  if (ppiCopie != nullptr) *ppiCopie = pcl;
  return pcl != nullptr;
}

void CDataAccess::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  if (!bDeja) {
    if (pDataAccessCopieFaite(pclCopies, this) != nullptr) return;
    pclCopies->xAddElement(this, this);
  }
  for (const auto& [sNom, pcl] : m_clNomsItemData) {
    if (pcl != nullptr) pcl->vxPatchCopyContext(pclCopies, pclInfo, false);
  }
}

// ---- Search state: the flags, then by them the out-of-file, found and
// search words, then the last item value (a 0 byte for none).

bool CDataAccess::bSerialize(CVJBuffer* p, u32 nFlags) const {
  *p << nFlags;
  if ((nFlags & kSER_ETAT) != 0) {
    *p << static_cast<u32>(bGetHEnDehors() ? 1 : 0) << static_cast<u32>(bGetHTrouve() ? 1 : 0)
       << static_cast<u32>((m_byEtat2 & kETAT2_RECHERCHE_KL) != 0 ? 1 : 0);
  }
  if ((nFlags & kSER_DERNIERE_ITEM) != 0) {
    if (m_pclDerniereItemData == nullptr) {
      *p << static_cast<u8>(0);
    } else {
      return m_pclDerniereItemData->bSerialize(p, 0);
    }
  }
  return true;
}

bool CDataAccess::bDeserialize(CVJBuffer* p, u32 /*nFlags*/) {
  u32 nStockes = 0;
  if (!bLitBorne(p, &nStockes)) return false;
  if ((nStockes & kSER_ETAT) != 0) {
    if (p->dwGetReste() < 12) return false;
    u32 an[3] = {0, 0, 0};
    for (u32& n : an) *p >> n;
    SetHEnDehors((an[0] & 1) != 0);
    SetHTrouve((an[1] & 1) != 0);
    __Flag(m_byEtat2, kETAT2_RECHERCHE_KL, (an[2] & 1) != 0);
  }
  if ((nStockes & kSER_DERNIERE_ITEM) != 0) {
    u8 by = 0;
    if (!bLitBorne(p, &by)) return false;
    if (by != 0) {
      // The sender had a last item value: this access must have one too.
      if (m_pclDerniereItemData == nullptr) return false;
      return m_pclDerniereItemData->bDeserialize(p, 0);
    }
  }
  return true;
}

}  // namespace vj
