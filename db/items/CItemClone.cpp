// The clone of an item description for another table description, and the
// links the item hands out on its native-access face.
#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"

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
  pcl->SetUnicodeLocale(m_sCollation.c_str());
  return pcl;
}

// The description of a link's other table, found through the engine
// context a native context names: the native contexts do not name one
// yet, so none is found.
namespace {
void ItemCloneAutreTable(INAContext*, INADataSourceDescription** ppiAutre) {
  if (ppiAutre != nullptr) *ppiAutre = nullptr;
}
}  // namespace

IQBLinkDescription* CItem::piGetPrimaryLink(INAContext* piContexte, INADataSourceDescription** ppiAutre) const {
  ItemCloneAutreTable(piContexte, ppiAutre);
  CLink* pcl = pclGetPrimaryLink();
  if (pcl == nullptr) return nullptr;
  pcl->ExternalAddRef();
  return pcl;
}

IQBLinkDescription* CItem::piGetForeignLink(unsigned int i, INAContext* piContexte,
                                            INADataSourceDescription** ppiAutre) const {
  ItemCloneAutreTable(piContexte, ppiAutre);
  if (i >= static_cast<unsigned int>(nGetNumReferentialConstraint())) return nullptr;
  CLink* pcl = pclGetForeignLink(static_cast<int>(i));
  if (pcl == nullptr) return nullptr;
  pcl->ExternalAddRef();
  return pcl;
}

}  // namespace vj
