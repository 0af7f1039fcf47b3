// The valued columns of a query node: the items computed by the SQL
// library's expressions, whose values the node keeps in its valued record.
#include <algorithm>

#include "db/items/CInfoType.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/query/CQuery.h"
#include "include/IDecimal.h"
#include "include/IExpEvaluable.h"
#include "include/IInfoRubrique.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// A decimal column without digit counts of its own.
constexpr int kVALEUR_ENTIERS_DEFAUT = 32;
constexpr int kVALEUR_DECIMALES_DEFAUT = 6;
// The bytes of a decimal of no digits: its full form.
constexpr u32 kVALEUR_TAILLE_DECIMAL_COMPLET = 18;
constexpr u32 kVALEUR_TAILLE_MAX = 0xFFFF;
// The engine's text, and its default size.
constexpr u16 kVALEUR_TEXTE = 2;
constexpr u32 kVALEUR_TAILLE_TEXTE_DEFAUT = 50;

// The bytes of a decimal of that many digits in all.
u32 nValeurTailleDecimal(int nChiffres) {
  if (nChiffres <= 0) return kVALEUR_TAILLE_DECIMAL_COMPLET;
  constexpr int kMAX = static_cast<int>(sizeof IDecimal::mg_PToN) - 1;
  return IDecimal::mg_PToN[std::min(nChiffres, kMAX)];
}

}  // namespace

void CQuery::_vxQuery_InitItemData(CDataAccess* pclSource, IEnumInfoRubrique* piEnum, bool bTous) {
  struct STOublie {
    CDataAccess*& pcl;
    ~STOublie() { pcl = nullptr; }
  } stOublie{m_pclSourceColonnes};
  m_pclSourceColonnes = pclSource;
  CDataAccess::_vxQuery_InitItemData(pclSource, piEnum, bTous);
}

void CQuery::_vxQuery_AddValuedItemData(CDataAccess* pclSource, IInfoRubrique* piColonne) {
  if (piColonne == nullptr) return;
  u16 eType = static_cast<u16>(piColonne->eGetTypeQB(this));
  int nEntiers = kVALEUR_ENTIERS_DEFAUT;
  int nDecimales = kVALEUR_DECIMALES_DEFAUT;
  u32 nTaille = 0;
  if (eType == 0) {
    // A column of no type (a NULL, a COALESCE of NULLs) holds nothing but
    // its null: it is the engine's text of the default size, so that the
    // result describes a type and a table made from it holds the null and
    // the texts written later.
    const CInfoType* pst = nullptr;
    eType = kVALEUR_TEXTE;
    nTaille = TYPERUB_bGetType(static_cast<eQBTYPES>(kVALEUR_TEXTE), &pst) && pst != nullptr
                  ? static_cast<u32>(pst->nTaille)
                  : kVALEUR_TAILLE_TEXTE_DEFAUT;
  } else if (eType == CItem::kANALYSE_DECIMAL) {
    piColonne->GetIntegerAndDecimalPart(this, &nEntiers, &nDecimales);
    nTaille = nValeurTailleDecimal(nEntiers + nDecimales);
  } else {
    nTaille = static_cast<u32>(std::max(piColonne->nGetTaillePhysique(this), 0));
  }
  // An item holds at most 65535 bytes an element.
  nTaille = std::min(nTaille, kVALEUR_TAILLE_MAX);
  const wchar_t* pszNom = piColonne->pszGetNomRubrique();
  const u32 nIndice = nGetNumItemData();
  auto* pclItem = new CItem(pszNom, pclSource != nullptr ? pclSource->pszGetName() : L"", pszNom, -1,
                            static_cast<int>(nIndice), static_cast<int>(nIndice), -1, 1, nTaille,
                            nGetValuedSize(), eType, nullptr);
  pclItem->AddRef();
  CItemData* pclItemData = nullptr;
  try {
    if (piColonne->vbIsInvisible()) pclItem->m_nOptions |= CItem::kOPTION_CACHE;
    if (eType == CItem::kANALYSE_DECIMAL) {
      pclItem->SetIntegerPart(nEntiers);
      pclItem->SetDecimalPart(nDecimales);
    } else if (eType == CItem::QBTYPE_UNICODE || eType == CItem::QBTYPE_MEMO_UNICODE) {
      const wchar_t* pszLocale = piColonne->pszGetUnicodeLocale(this);
      pclItem->SetUnicodeLocale(pszLocale != nullptr ? pszLocale : CItem::kLOCALE_TRI_RAPIDE);
      pclItem->SetUnicodeSortFromLocal(pclItem->pszGetUnicodeLocale());
    } else if (eType == CItem::QBTYPE_COMBINAISON) {
      pclItem->SetCombinaisonVM(piColonne->vpiGetDescriptionCombinaison(this));
    } else if (eType == CItem::QBTYPE_ENUMERATION) {
      pclItem->SetEnumerationVM(piColonne->vpiGetDescriptionEnumeration(this));
    }
    pclItem->xSetEmptyDefaultValue();
    pclItemData = new CItemData(this, pclItem);
    pclItemData->AddRef();
    // The item information keeps its own reference: the item value takes
    // one of its own.
    IExpEvaluable* piCalcul = piColonne->piGetNewColonneCalcule(this);
    if (piCalcul != nullptr) piCalcul->dwAddRef();
    pclItemData->SetCalculateItem(piCalcul);
    pclItemData->SetQueryColumn(true);
    _xAddItemData(piColonne, pclItemData, nullptr);
  } catch (...) {
    if (pclItemData != nullptr) pclItemData->dwRelease();
    pclItem->dwRelease();
    throw;
  }
  pclItemData->dwRelease();  // the lists hold it now
  pclItem->dwRelease();
  // The item's own size: the record must hold every value placed in it,
  // whatever physical size the library states.
  _AddValuedSize(nTaille);
}

void CQuery::_vxQuery_InitCalculateItem() {
  CDataAccess* pclSource = m_pclSourceColonnes;
  const bool bSurUnion =
      eGetAccessType() == kACCES_SELECTION && pclSource != nullptr && pclSource->eGetAccessType() == kACCES_UNION;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pcl = pclGetNItemData(i);
    IExpEvaluable* pi = pcl != nullptr ? pcl->piGetCalculateItem() : nullptr;
    if (pi == nullptr) continue;
    if (bSurUnion)
      pi->xInit(pclSource);
    else
      pi->xInit();
  }
}

void CQuery::_xQuery_EvaluateValuedItems() {
  CRecord* pclValeurs = m_pclValuedRecord;
  if (pclValeurs == nullptr) return;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pcl = pclGetNItemData(i);
    // A valued column reads its value in this node's record; a copied or
    // shared column with an expression of its own is its access's.
    if (pcl == nullptr || pcl->pclGetDataAccess() != this || pcl->piGetCalculateItem() == nullptr) continue;
    CAny clValeur;
    pcl->xEvalueColonneCalcule(&clValeur);
    if (clValeur.bEstNull()) {
      pclValeurs->vItemValueDefined(pcl->pclGetItem(), false, pcl->nGetItemMemoIndice());
      continue;
    }
    pcl->xSetValue(pclValeurs, &clValeur, -1, 0);
    pclValeurs->vItemValueDefined(pcl->pclGetItem(), true, pcl->nGetItemMemoIndice());
  }
}

}  // namespace vj
