// The clone of an item description for another table description, and the
// links the item hands out on its native-access face.
#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INAContext.h"
#include "util/errors/CXError.h"

namespace vj {

CItem* CItem::xpclGetClone(const CTableDesc* pclCible, unsigned nOptions, signed char bGardeLectureSeule) const {
  // The copy takes the values, the strings, the default values, the
  // thumbnails, the links and the linked composed key; its counts start at
  // 0 and it caches no collator.
  auto* pcl = new CItem(*this);
  const bool bLectureSeule = (nOptions & kCLONE_LECTURE_SEULE) != 0 || (bGardeLectureSeule && bReadOnly());
  pcl->bSetReadOnly(bLectureSeule);
  if ((nOptions & kCLONE_SANS_CLE) != 0) {
    pcl->m_wCle = static_cast<u16>(m_wCle & 0x03FF);
    pcl->m_nIndiceCle = -1;
    pcl->m_bCle = false;
  } else if ((nOptions & kCLONE_DOUBLONS) != 0 && bIsKey()) {
    pcl->m_wCle = static_cast<u16>((m_wCle & ~(kCLE_PRIMAIRE | kCLE_UNIQUE | kCLE_DOUBLONS)) | kCLE_DOUBLONS);
  }
  if ((nOptions & kCLONE_SANS_LIENS) != 0) pcl->m_clLiens.Vide();
  if ((nOptions & kCLONE_SOURCE) == 0) pcl->xResetSource();
  if (bComposedKey()) {
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) {
      const STComposante& st = m_tabComposantes[i];
      STComposante& stClone = pcl->m_tabComposantes[i];
      // By the upper-case name; by the name itself where the locale services
      // gave none.
      CItem* pclItem = nullptr;
      if (pclCible != nullptr && st.pclItem != nullptr)
        pclItem = *st.pclItem->pszGetNAME() != 0 ? pclCible->pclGetItembyNAME(st.pclItem->pszGetNAME())
                                                 : pclCible->pclGetItem(st.pclItem->pszGetName());
      stClone.pclItem = pclItem;
      stClone.nIndicePhysique = pclItem != nullptr ? pclItem->m_nIndicePhysique : 0;
      stClone.nTailleCle = st.nTailleCle;
      stClone.wFlags = st.wFlags;
    }
  } else {
    const STComposante stSource = m_tabComposantes.empty() ? STComposante(m_nIndicePhysique, m_wCle) : m_tabComposantes[0];
    pcl->m_tabComposantes.resize(1);
    STComposante& st = pcl->m_tabComposantes[0];
    st.pclItem = pcl;
    st.nIndicePhysique = pcl->m_nIndicePhysique;
    st.nTailleCle = stSource.nTailleCle;
    st.wFlags = stSource.wFlags;
  }
  // The collation came with the copy.
  return pcl;
}

namespace {

// The table manager's critical section for a scope.
class CItemCloneSectionGestionnaire {
 public:
  explicit CItemCloneSectionGestionnaire(const CTableManager* pcl) : m_pcl(pcl) { m_pcl->__IncreaseCritical(); }
  ~CItemCloneSectionGestionnaire() { m_pcl->__DecreaseCritical(); }
  CItemCloneSectionGestionnaire(const CItemCloneSectionGestionnaire&) = delete;
  CItemCloneSectionGestionnaire& operator=(const CItemCloneSectionGestionnaire&) = delete;

 private:
  const CTableManager* m_pcl;
};

// The engine context of a number, marked as worked with for a scope: its
// end on another thread (the program closing it) waits until the scope is
// left, instead of deleting it under the look-up.
class CItemCloneContexteTenu {
 public:
  CItemCloneContexteTenu(CQBManager* pclManager, unsigned int nNumero)
      : m_pclManager(pclManager), m_pcl(pclManager->pclGetContextForCall(nNumero)) {}
  ~CItemCloneContexteTenu() {
    if (m_pcl != nullptr) m_pclManager->EndContextCall(m_pcl);
  }
  CItemCloneContexteTenu(const CItemCloneContexteTenu&) = delete;
  CItemCloneContexteTenu& operator=(const CItemCloneContexteTenu&) = delete;
  CContext* pcl() const { return m_pcl; }

 private:
  CQBManager* m_pclManager;
  CContext* m_pcl;
};

}  // namespace

void CItem::__xGetNALinkComplement(const wchar_t* pszTable, INAContext* piContexte,
                                   INADataSourceDescription** ppiAutre) {
  if (ppiAutre == nullptr) return;
  *ppiAutre = nullptr;
  if (piContexte == nullptr || pszTable == nullptr || gpclQBManager == nullptr) return;
  try {
    // Held until the description is given out (its section left first).
    const CItemCloneContexteTenu clTenu(gpclQBManager, piContexte->nIdContexte);
    CContext* pclContexte = clTenu.pcl();
    if (pclContexte == nullptr) return;
    const CTableManager* pclGestionnaire = pclContexte->pclGetTableManager();
    const CItemCloneSectionGestionnaire cs(pclGestionnaire);
    CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
    CTableDesc* pclDesc = pclGestionnaire->__pclGetTableDesc(pszTable, &eOrigine);
    if (pclDesc != nullptr) *ppiAutre = pclDesc->piGetNADataSourceDescription();
  } catch (const CXError&) {
    *ppiAutre = nullptr;  // the link is given all the same
  }
}

IQBLinkDescription* CItem::piGetPrimaryLink(INAContext* piContexte, INADataSourceDescription** ppiAutre) const {
  if (ppiAutre != nullptr) *ppiAutre = nullptr;
  CLink* pcl = pclGetPrimaryLink();
  if (pcl == nullptr) return nullptr;
  __xGetNALinkComplement(pcl->pzGetTableForeign(), piContexte, ppiAutre);
  pcl->ExternalAddRef();
  return pcl;
}

IQBLinkDescription* CItem::piGetForeignLink(unsigned int i, INAContext* piContexte,
                                            INADataSourceDescription** ppiAutre) const {
  if (ppiAutre != nullptr) *ppiAutre = nullptr;
  if (i >= static_cast<unsigned int>(nGetNumReferentialConstraint())) return nullptr;
  CLink* pcl = pclGetForeignLink(static_cast<int>(i));
  if (pcl == nullptr) return nullptr;
  __xGetNALinkComplement(pcl->pzGetTablePrimary(), piContexte, ppiAutre);
  pcl->ExternalAddRef();
  return pcl;
}

}  // namespace vj
