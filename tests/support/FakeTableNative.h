// CFakeTableNative: a native table kind for the tests of the native table
// access, standing for the driver-served tables until they come. It holds
// no data: it counts what the access hands to it, answers what the test
// sets, and keeps the positions it was asked to free.
#pragma once

#include <utility>
#include <vector>

#include "db/items/CRecordedPosition.h"
#include "db/table/CTableNative.h"

namespace vj::test {

class CFakeTableNative : public CTableNative {
 public:
  explicit CFakeTableNative(CTableDesc* pclDesc, int eFournisseur = 0)
      : CTableNative(L"NATIVE", kDATATYPE_NON_ENREGISTRE, CTableDisk::kMODE_MULTI, 0), m_eFournisseur(eFournisseur) {
    xInit(pclDesc);
  }

  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return true; }
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int /*nContextID*/) override {}
  void vxFreeNativeCache(CDataAccess* /*pclAccess*/) override { ++m_nCachesLiberes; }
  void vxCloseBeforeOpen(CDataAccess* /*pclAccess*/) override { ++m_nFermetures; }

  void xTableVirtualMove(CTableAccess* /*pclAccess*/, CItemData* pclCle, i64* pn, u32 eGenre,
                         CRecordedPosition* /*pclPosition*/) override {
    m_pclCleBougee = pclCle;
    m_eGenreBouge = eGenre;
    if (pn != nullptr) *pn = m_nBouge;
  }
  bool bTableVirtualMoveSupported() override { return m_bBougeSupporte; }
  // The answers in turn (true once they run out).
  bool xbCompareTablePosition(CTableAccess* /*pclAccess*/, CRecordedPosition* pclA,
                              CRecordedPosition* /*pclB*/) override {
    m_tabComparees.push_back(pclA);
    const std::size_t i = m_tabComparees.size() - 1;
    return i < m_tabReponsesComparaison.size() ? m_tabReponsesComparaison[i] : true;
  }
  bool xbNbEnrNeedParse(CTableAccess* /*pclAccess*/, const wchar_t* /*pszCle*/) override { return m_bNbEnrParcours; }
  void xHLiberePosition(CTableAccess* /*pclAccess*/, CRecordedPosition* pclPosition) override {
    m_tabLiberees.push_back(pclPosition);
  }
  void xHSauvePosition(CTableAccess* /*pclAccess*/, CItemData* pclCle, CRecordedPosition* pclPosition,
                       u32 /*nOptions*/) override {
    m_tabSauvees.emplace_back(pclCle, pclPosition);
  }
  void xHRetourPosition(CDataAccess* /*pclAccess*/, CItemData* pclCle, const CRecordedPosition* pclPosition,
                        u64 /*nOptions*/) override {
    m_tabRetours.emplace_back(pclCle, pclPosition);
  }
  void xHConstruitValCle(CTableAccess* /*pclAccess*/, CAny* /*pclSortie*/, CItemData* pclItem, u32 nNombre,
                         CAny** /*ppclValeurs*/, bool bFlag) override {
    m_pclCleConstruite = pclItem;
    m_nValeursCle = nNombre;
    m_bDrapeauValCle = bFlag;
  }
  const CItem* pclGetDesignatedKey() const override { return m_pclCleDesignee; }
  int eGetProvider() const override { return m_eFournisseur; }

  int m_eFournisseur;
  const CItem* m_pclCleDesignee = nullptr;
  bool m_bBougeSupporte = false;
  bool m_bNbEnrParcours = false;
  i64 m_nBouge = 0;
  std::vector<bool> m_tabReponsesComparaison;
  // What the access handed over.
  int m_nCachesLiberes = 0;
  int m_nFermetures = 0;
  CItemData* m_pclCleBougee = nullptr;
  u32 m_eGenreBouge = 0;
  CItemData* m_pclCleConstruite = nullptr;
  u32 m_nValeursCle = 0;
  bool m_bDrapeauValCle = false;
  std::vector<CRecordedPosition*> m_tabComparees;
  std::vector<CRecordedPosition*> m_tabLiberees;
  std::vector<std::pair<CItemData*, const CRecordedPosition*>> m_tabSauvees;
  std::vector<std::pair<CItemData*, const CRecordedPosition*>> m_tabRetours;
};

}  // namespace vj::test
