// A data access taking a new description while it lives: a compatible one
// (same record size, items and keys, each item described alike) keeps the
// item values, which switch to their namesakes; another one rebuilds them
// and converts the records the access holds, item by item found by name or
// identifier; asked to be told, the access refuses it (72131) and keeps
// its description.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr unsigned int kDAD_SOURCE = 27;
constexpr unsigned int kDAD_POINT_INCOMPATIBLE = 51;
constexpr unsigned int kDAD_ERR_INCOMPATIBLE = 72131;
// Options of the item comparison: with and without the null support.
constexpr unsigned kDAD_COMPARAISON = 24;
constexpr unsigned kDAD_COMPARAISON_NULL = 56;
// Clone of the default record: data, null flags and memos.
constexpr u32 kDAD_CLONE = 7;

// The place of a memo item among its description's memo items, -1 for
// another item.
int nDADIndiceMemo(const CTableDesc* pclDesc, const CItem* pclItem) {
  int n = 0;
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl == pclItem) return pclItem->bMemo() ? n : -1;
    if (pcl->bMemo()) ++n;
  }
  return -1;
}

const CItem* pclDADAncien(const CTableDesc* pclAncienne, const CItem* pclNouveau) {
  if (const CItem* pcl = pclAncienne->pclGetItem(pclNouveau->pszGetName())) return pcl;
  if (pclNouveau->m_sGUID.empty()) return nullptr;
  for (const CItem* pcl : pclAncienne->tabGetItems())
    if (pcl->m_sGUID == pclNouveau->m_sGUID) return pcl;
  return nullptr;
}

bool bDADUnicode(const CItem* pcl) {
  return pcl->m_nType == CItem::TYPE_UNICODE || pcl->m_nType == CItem::TYPE_MEMO_UNICODE;
}

}  // namespace

bool CDataAccess::s_bCompatibleDescriptions(const CTableDesc* pclA, const CTableDesc* pclB) {
  if (pclA == pclB) return true;
  if (pclA == nullptr || pclB == nullptr) return false;
  if (pclA->nGetDiskRecordSize() != pclB->nGetDiskRecordSize() ||
      pclA->tabGetItems().size() != pclB->tabGetItems().size() || pclA->nGetNumKeys() != pclB->nGetNumKeys())
    return false;
  const unsigned nOptions =
      pclA->bGetNullSupported() || pclB->bGetNullSupported() ? kDAD_COMPARAISON_NULL : kDAD_COMPARAISON;
  for (std::size_t i = 0; i < pclA->tabGetItems().size(); ++i)
    if (!pclA->tabGetItems()[i]->bHasSameDescriptionAs(pclB->tabGetItems()[i], nOptions, nullptr)) return false;
  return true;
}

void CDataAccess::vxSetTableDesc(CTableDesc* pclNouvelle) { xSetTableDesc(pclNouvelle, false); }

void CDataAccess::xSetTableDesc(CTableDesc* pclNouvelle, bool bRaise) {
  if (m_pclDesc == nullptr) {
    SetTableDesc(pclNouvelle);
    return;
  }
  // The offset words of a description computed per item follow the items
  // by position; a description whose records lie otherwise keeps its own
  // (its layout would no longer match its records).
  if (pclNouvelle != nullptr && pclNouvelle != m_pclDesc &&
      pclNouvelle->tabGetItems().size() == m_pclDesc->tabGetItems().size() &&
      s_bCompatibleDescriptions(m_pclDesc, pclNouvelle)) {
    for (std::size_t i = 0; i < pclNouvelle->tabGetItems().size(); ++i)
      pclNouvelle->tabGetItems()[i]->m_nOffset = m_pclDesc->tabGetItems()[i]->m_nOffset;
  }
  __xReinitDescription(pclNouvelle, bRaise);
  SetTableDesc(pclNouvelle);
}

void CDataAccess::__xReinitDescription(CTableDesc* pclNouvelle, bool bRaise) {
  if (pclNouvelle == m_pclDesc || s_bCompatibleDescriptions(m_pclDesc, pclNouvelle)) {
    if (pclNouvelle == nullptr) return;
    // Each item value goes to its namesake, under that one's name.
    ++m_nSerieItemData;
    CNomsItemData clNouveaux;
    for (const auto& [sNOM, pcl] : m_clNomsItemData) {
      const CItem* pclItem = pcl->pclGetItem();
      CItem* pclNouveau = pclItem != nullptr ? pclNouvelle->pclGetItem(pclItem->pszGetName()) : nullptr;
      if (pclNouveau != nullptr && pclNouveau != pclItem) pcl->ChangeItem(pclNouveau);
      clNouveaux.xbAjoute(pclNouveau != nullptr ? __clCleItem(pcl) : sNOM, pcl);
    }
    m_clNomsItemData.Swap(clNouveaux);
    return;
  }
  if (bRaise) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kDAD_ERR_INCOMPATIBLE, pszGetName());
    QBAddReferenceIE(&cl, kDAD_SOURCE, kDAD_POINT_INCOMPATIBLE);
    cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszGetName());
    cl.AddInfo(CXError::EIT_DATAACCESS, static_cast<CVJUnknown*>(this));
    throw cl;
  }
  const CTableDesc* pclAncienne = m_pclDesc;
  _FreeDataAccessItemData();
  xAddItemDatasToDataAccess(pclNouvelle);
  _vxReinitRecords(pclAncienne, pclNouvelle);
}

void CDataAccess::_vxReinitRecords(const CTableDesc* /*pclAncienne*/, const CTableDesc* /*pclNouvelle*/) {}

void CDataAccess::_xReinitRecordOf(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle, CRecord** ppcl) {
  CRecord* pcl = *ppcl;
  if (pcl == nullptr) return;
  pcl->dwAddRef();
  try {
    xReinitOneRecords(pclAncienne, pclNouvelle, &pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  __Remplace(ppcl, pcl);
  pcl->dwRelease();
}

void CDataAccess::xReinitOneRecords(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle, CRecord** ppcl) {
  CRecord* pclAncien = *ppcl;
  if (pclAncien == nullptr || pclAncienne == nullptr || pclNouvelle == nullptr) return;
  const auto* pclDefaut = dynamic_cast<const CRecordQB*>(pclNouvelle->pclGetDefaultRecord());
  if (pclDefaut == nullptr) return;
  CRecordQB* pclNouveau = pclDefaut->vxpclGetClone(kDAD_CLONE);
  pclNouveau->dwAddRef();  // the one handed back
  try {
    pclNouveau->SetTabMemoSize(0);
    pclNouveau->m_llNumero = pclAncien->vllGetRecnum();
    const std::vector<CItem*>& tabItems = pclNouvelle->tabGetItems();
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
      const CItem* pclN = tabItems[i];
      if (pclN->bComposedKey() || !pclN->bStocke()) continue;
      const CItem* pclA = pclDADAncien(pclAncienne, pclN);
      if (pclA == nullptr) {
        // A new item: its default expression, evaluated by its item value.
        if (CItemData* pclValeur = pclGetNItemData(static_cast<u32>(i))) pclValeur->xRazExpression(pclNouveau);
        continue;
      }
      if (pclA->bComposedKey()) continue;
      const int nMemoA = nDADIndiceMemo(pclAncienne, pclA);
      const int nMemoN = nDADIndiceMemo(pclNouvelle, pclN);
      const u32 nElements = std::min(pclN->nGetDimension(), pclA->nGetDimension());
      for (u32 e = 0; e < nElements; ++e) {
        CAny clValeur;
        bool bValeur = false;
        if (!pclA->bMemo()) {
          pclA->CopyValueTo(&clValeur, pclAncien, static_cast<int>(e), 0);
          bValeur = true;
        } else if (pclN->bMemo() && pclA->bMemoBinary() == pclN->bMemoBinary() &&
                   bDADUnicode(pclA) == bDADUnicode(pclN)) {
          pclNouveau->CopyMemo(pclAncien, static_cast<u32>(nMemoA), static_cast<u32>(nMemoN));
        } else if (const CRecord::stMEMODEFINE* pst = pclAncien->pstGetMemoDefine(static_cast<u32>(nMemoA));
                   pst != nullptr && pst->pclMemo != nullptr) {
          // A loaded memo's bytes.
          if (const auto* pclMemo = dynamic_cast<const CMemo*>(pst->pclMemo)) {
            clValeur.__SetType(28);
            clValeur.pclGetKind()->SetValue(pclMemo->xpbyGetBuf(), pclMemo->xdwGetSize());
            bValeur = true;
          }
        }
        if (bValeur) {
          try {
            if (pclN->bMemo()) {
              // The value's bytes become the data of a memo of the new
              // record (its reference in the record is the memo file's).
              unsigned long n = 0;
              void* p = nullptr;
              if (nMemoN >= 0 && clValeur.pclGetKind()->nGetUtilDataSize(&n) < 100 &&
                  clValeur.pclGetKind()->nGetDataAdr(&p) < 100) {
                CMemo* pclMemo = pclN->bMemoBinary() ? static_cast<CMemo*>(new CMemoQBBinary(pclN)) : new CMemoQBText();
                pclNouveau->SetMemo(static_cast<u32>(nMemoN), pclMemo);
                pclMemo->SetData(static_cast<const u8*>(p), static_cast<u32>(n));
                pclNouveau->SetUserDataDefined(static_cast<u32>(nMemoN));
              }
            } else if (pclA->bMemoText() && pclN->m_nType == CItem::TYPE_TEXTE && clValeur.nGetTypeCode() == 28) {
              // A text memo's bytes are the text.
              unsigned long n = 0;
              void* p = nullptr;
              if (clValeur.pclGetKind()->nGetUtilDataSize(&n) < 100 && clValeur.pclGetKind()->nGetDataAdr(&p) < 100)
                pclNouveau->vxSetItemValue(pclN, 0, p, static_cast<u32>(n), e);
            } else {
              pclNouveau->vxSetItemValue(pclN, &clValeur, e, static_cast<u32>(-1));
            }
          } catch (const CXError&) {
            // A value that does not convert leaves the default value.
          }
        }
      }
      pclNouveau->vItemValueDefined(pclN, pclAncien->vbItemValueDefined(pclA),
                                    pclN->bMemo() ? static_cast<u32>(nMemoN) : static_cast<u32>(-1));
    }
  } catch (...) {
    pclNouveau->dwRelease();
    throw;
  }
  pclAncien->dwRelease();
  *ppcl = pclNouveau;
}

}  // namespace vj
