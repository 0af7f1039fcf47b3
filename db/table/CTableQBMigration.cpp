// The migration of an item that held the key form of a linked file's
// composed key back to plain item values, record by record through the
// checked modification (and a new cross-out for a record that was crossed
// out), the access's current record put back at the end.
//
// A migration that stops leaves the records before the failing one
// migrated: the error names the record where it stopped (its record-number
// information), so that a rerun can start past the records already done.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"

namespace vj {

namespace {

constexpr unsigned int kTQBG_ERR_CLE_COMPOSEE = 71007;
constexpr u64 kTQBG_OPT_MODIFIE = 0x18400;  // identifier kept, no duplicate check
constexpr u64 kTQBG_OPT_RAYE = 0x18000;
constexpr u32 kTQBG_CLONE_COMPLET = 7;

}  // namespace

i64 CTableQB::xHMigreCleComposeeReliee(CDataAccess* pclAccess, const CItem* pclCle, const wchar_t* pszItem,
                                       IGaugeControl* piJauge) {
  CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
  const CItem* pclItem = pclDonnee != nullptr ? pclDonnee->pclGetItem() : nullptr;
  if (pclItem == nullptr) xThrowError(kSOURCE, 56, kQB_ERREUR_GPF);
  if (pclItem->bComposedKey())
    xThrowError(kSOURCE, 57, kTQBG_ERR_CLE_COMPOSEE, pclAccess->pszGetName(), pclItem->m_sNom.c_str());
  i64 nTotal = 0;
  {
    CSectionTable cs(this);
    nTotal = m_pclFic->xllGetRecordCountInFile();
  }
  if (nTotal == 0) return 0;
  CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  auto* pclCourantQB = dynamic_cast<CRecordQB*>(pclCourant);
  if (pclCourantQB == nullptr) xThrowError(kSOURCE, 58, kQB_ERREUR_GPF);
  CRecordQB* pclCopie = pclCourantQB->vxpclGetClone(kTQBG_CLONE_COMPLET);
  pclCopie->dwAddRef();
  // The gauge moves fifty times, or once a record for fewer than fifty.
  const i64 nPas = nTotal > 49 ? nTotal / 50 : 1;
  if (piJauge != nullptr) {
    const double dPas = static_cast<double>(nTotal > 49 ? 50 : nTotal);
    piJauge->SetStep((piJauge->nGetMax() - piJauge->dGetCurrentValue()) / dPas);
  }
  const u32 nUtile = CTableGeneric::nGetUnconvertedSize(pclCle);
  const u32 nTaille = pclItem->nGetTailleDisque();
  std::unique_ptr<u8[]> pValeur(new u8[nUtile > 0 ? nUtile : 1]);
  // The key is read from a copy of the item's bytes as long as the key: an
  // item shorter than the key holds its first bytes, the rest absent
  // (zeros), never the bytes of the record that follow it.
  const u32 nTailleCle = const_cast<CItem*>(pclCle)->nGetKeySize();
  std::vector<u8> tabCle(std::max(nTailleCle, nTaille) + 1, 0);
  i64 n = 1;
  try {
    for (; n <= nTotal; ++n) {
      CRecordQB* pcl = nullptr;
      {
        CSectionTable cs(this);
        pcl = m_pclFic->__xReadRecord(pclAccess, n, nullptr, kOPT_LECTURE_TRANSACTION);
      }
      if (!pcl->bIsDeleted()) {
        try {
          u8* pby = pValeur.get();
          std::memset(pby, 0, nUtile);
          std::fill(tabCle.begin(), tabCle.end(), u8{0});
          std::memcpy(tabCle.data(), (*pcl)[pclItem->m_nOffset], nTaille);
          UnconvertGenericKeyValue(pclCle, &pby, tabCle.data());
          std::memset((*pcl)[pclItem->m_nOffset], 0, nTaille);
          std::memcpy((*pcl)[pclItem->m_nOffset], pby, nUtile < nTaille ? nUtile : nTaille);
          const bool bBarre = pcl->bIsCrossed();
          pcl->m_llNumero = n;
          pclCourantQB->vxClone(pcl, kTQBG_CLONE_COMPLET);
          xHModifie(pclAccess, n, kTQBG_OPT_MODIFIE);
          if (bBarre) xHRaye(pclAccess, n, kTQBG_OPT_RAYE);
        } catch (...) {
          pcl->dwRelease();
          throw;
        }
      }
      pcl->dwRelease();
      if (piJauge != nullptr && n % nPas == 0) piJauge->Increase();
    }
  } catch (CXError& cl) {
    if (!cl.bHasInfo(CXError::EIT_RECNUM)) cl.AddInfo(CXError::EIT_RECNUM, &n);
    pclCourantQB->vxClone(pclCopie, kTQBG_CLONE_COMPLET);
    pclCopie->dwRelease();
    throw;
  } catch (...) {
    pclCourantQB->vxClone(pclCopie, kTQBG_CLONE_COMPLET);
    pclCopie->dwRelease();
    throw;
  }
  pclCourantQB->vxClone(pclCopie, kTQBG_CLONE_COMPLET);
  pclCopie->dwRelease();
  return nTotal;
}

}  // namespace vj
