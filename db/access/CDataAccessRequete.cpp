// The item values of a query's access, from the item descriptions the SQL
// library gives; the kinds of query add each one.
#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"

namespace vj {

namespace {
// The kind of access of a union's branch.
constexpr int kREQUETE_ACCES_UNION = 12;
}  // namespace

void CDataAccess::_vxQuery_InitItemData(CDataAccess* pclSource, IEnumInfoRubrique* piEnum, bool bTous) {
  const auto Suivant = [&](bool bPremier) {
    return bTous ? piEnum->piEnumRubriqueAll(bPremier) : piEnum->piEnumRubriqueInvisibleEtOUT(bPremier);
  };
  if (piEnum != nullptr) {
    for (IInfoRubrique* pi = Suivant(true); pi != nullptr; pi = Suivant(false)) {
      const wchar_t* pszFichier = pi->pszGetNomFichier();
      const wchar_t* pszAlias = pi->vpszGetNomAlias();
      const bool bParNom = (pszAlias != nullptr && pszAlias[0] != L'\0') || pszFichier == nullptr || pszFichier[0] == 0;
      const CItemData* pclExistant = bParNom ? pclGetItemData(pi->pszGetNomRubrique())
                                             : vpclQuery_GetItemData(pszFichier, pi->pszGetNomRubrique(), 1);
      if (pclExistant != nullptr) continue;
      if (pclSource != nullptr && pclSource->eGetAccessType() == kREQUETE_ACCES_UNION) {
        _vxQuery_AddNormalItemData(pclSource, pi, piEnum->pszGetNomUnion());
      } else if (pi->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_NORMALE) {
        _vxQuery_AddNormalItemData(pclSource, pi, nullptr);
      } else if (pi->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_VALUEE) {
        _vxQuery_AddValuedItemData(pclSource, pi);
      }
    }
  }
  if (nGetNumItemData() == 0 && pclSource != nullptr) {
    if (CItemData* pcl = pclSource->vpclQuery_GetOneItemData()) _vxAddItemData(pcl);
  }
  _vxQuery_InitCalculateItem();
  _vxQuery_InitValuedRecord();
}

CItemData* CDataAccess::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int /*nNiveau*/) const {
  if (pszTable != nullptr && *pszTable != L'\0' && CNomCompare(pszTable).sv() != m_sALIAS) return nullptr;
  return pclGetItemData(pszItem);
}

CItemData* CDataAccess::vpclQuery_GetOneItemData() const {
  if (m_tabItemData.empty()) return nullptr;
  const auto Premier = [this](auto&& bConvient) -> CItemData* {
    for (CItemData* pcl : m_tabItemData) {
      const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
      if (pclItem != nullptr && bConvient(*pclItem)) return pcl;
    }
    return nullptr;
  };
  if (CItemData* pcl = Premier([](const CItem& cl) { return cl.bIsIdAuto(); })) return pcl;
  const auto bComposee = [](const CItem& cl) { return (cl.m_wCle & CItem::kCLE_COMPOSEE) != 0; };
  if (CItemData* pcl = Premier([&](const CItem& cl) { return cl.bIsKey() && !bComposee(cl); })) return pcl;
  if (CItemData* pcl = Premier([&](const CItem& cl) { return !cl.bMemo() || !bComposee(cl); })) return pcl;
  return m_tabItemData.front();
}

void CDataAccess::_xQuery_DeleteTabQueryModifedItem(std::vector<_stQUERYMODIFIEDITEM*>* ptab) {
  for (_stQUERYMODIFIEDITEM* pst : *ptab) {
    if (pst == nullptr) continue;
    delete[] pst->pbyAvant;
    delete[] pst->pbyApres;
    delete pst;
  }
  ptab->clear();
}

}  // namespace vj
