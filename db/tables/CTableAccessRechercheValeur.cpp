// The search of a key on a dynamic value: the value takes the key item's
// form, then the key is searched on its bytes like a raw value.
#include <typeinfo>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscCast.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"

namespace vj {

namespace {
// Internal references of the errors raised here.
constexpr unsigned int kTARV_SOURCE = 30;
}  // namespace

void CTableAccess::xHRecherche(void* /*piMachine*/, const wchar_t* pszCle, const CAny* pclValeur, u64 nOptions) {
  CDataAccess::CSection cs(this);
  CItemData* pclCle = pclGetItemData(pszCle);
  if (pclCle == nullptr) xThrowError(kTARV_SOURCE, 1, 71036, pszCle != nullptr ? pszCle : L"", pszGetName());
  if (pclValeur == nullptr || pclValeur->bEstNull())
    xThrowError(kTARV_SOURCE, 2, 72339, pclCle->pszGetName(), pszGetName());
  // The cast works on a copy: a text shares its string, a number is copied.
  CAny clValeur(*pclValeur);
  // A number no value of an integer key is (past its range, or with a
  // fraction) finds nothing, where the cast's low bits or integer part
  // would find another value's records: the search goes to the key's next
  // value in its direction (the first at or after the number in the key's
  // order), and says not found.
  EAbsence eAbsence = kPRESENT_POSSIBLE;
  const CItem* pclItem = pclCle->pclGetItem();
  if (const int nEcart = pclItem->nEntierLePlusProche(&clValeur); nEcart != 0) {
    eAbsence = kABSENT_ICI;
    // The key's order from the number: forward on an ascending key, or
    // backward on a descending one, goes up.
    const bool bMonte = ((nOptions & kOPT_DEPUIS_PREMIER) != 0) == ((pclItem->wGetKeyType() & 0x0400) == 0);
    if ((nEcart > 0) == bMonte && !pclItem->bEntierVoisin(&clValeur, nEcart)) eAbsence = kABSENT_DEHORS;
  }
  // A key value of a Unicode key (its stored form) is searched as the text
  // it holds, as the language's texts are.
  (void)QBMISC_bTexteDeFormeStockee(pclItem, &clValeur);
  const void* p = nullptr;
  unsigned n = 0;
  pclCle->xGetPtrAndSizeWithCast(&p, &n, &clValeur);
  // The access's own search by name finds the item found above: it is
  // searched on at once. A class that searches otherwise (a view) gets
  // the name, and is told nothing was found.
  if (typeid(*this) == typeid(CTableAccess)) {
    __xRechercheSurCle(pclCle, p, static_cast<int>(n), nOptions, 0, eAbsence);
    return;
  }
  xHRecherche(pclCle->pszGetName(), p, static_cast<int>(n), nOptions, 0);
  if (eAbsence != kPRESENT_POSSIBLE) SetHTrouve(false);
}

}  // namespace vj
