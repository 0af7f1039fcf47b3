// The current record as one text (every item in its place between
// separators) and one item's value as the language reads it.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr unsigned kDAT_ERR_NUMERO = 71037;
constexpr u16 kDAT_UNICODE = 16;
constexpr u16 kDAT_ANSI_ZERO = 18;
constexpr u16 kDAT_ANSI = 19;
constexpr u16 kDAT_BUFFER = 28;
constexpr u16 kDAT_REF_BUFFER = 29;
constexpr u16 kDAT_UNICODE_ZERO = 110;
constexpr u32 kDAT_OPT_UNICODE = 0x41;
constexpr u32 kDAT_OPT_ANSI = 1;

// Null and empty both fall back to a tab, so two neighbouring values are never run together for
// want of a separator.
const wchar_t* pszDATSeparateur(const wchar_t* psz) { return psz != nullptr && *psz != 0 ? psz : L"\t"; }

// The wide text in the locale's 8-bit code page.
std::string sDATAnsi(const wchar_t* psz) {
  CAny cl;
  // A failed conversion gives an empty text rather than an error; a separator converted this way
  // then adds nothing between the values.
  if (cl.__nSetString(psz, static_cast<int>(std::wcslen(psz)), nullptr) != 0) return std::string();
  const char* p = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&p) != 0 || p == nullptr) return std::string();
  return p;
}

void DATPoseAnsi(CAny* pcl, const std::string& s, u16 nType) {
  // The type is set first because the value is written through the kind fetched after it. The size
  // passed is in bytes, without the closing zero.
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size()));
  pcl->SetFlags(0);
}

}  // namespace

// Bit 0 of the options picks the wide form; otherwise the text is built in 8 bits, with separators
// converted once before the loop. Only the string of the chosen form is filled.
void CDataAccess::xHRecupereEnregistrement(CAny* pclResultat, const wchar_t* pszSepItem,
                                           const wchar_t* pszSepElement, u32 nOptions) {
  CSection cs(this);
  const bool bUnicode = (nOptions & 1) != 0;
  const std::wstring sItemW = pszDATSeparateur(pszSepItem), sElementW = pszDATSeparateur(pszSepElement);
  const std::string sItemA = bUnicode ? std::string() : sDATAnsi(sItemW.c_str());
  const std::string sElementA = bUnicode ? std::string() : sDATAnsi(sElementW.c_str());
  std::wstring sW;
  std::string sA;
  const CRecord* pclRecord = vpclGetCurrentRecord();
  bool bPremier = true;
  for (CItemData* pclItemData : m_tabItemData) {
    const CItem* pclItem = pclItemData->pclGetItem();
    // This ends the whole text, not just the item: values placed after the first composed key, or
    // after one without an item, are left out.
    if (pclItem == nullptr || pclItem->bComposedKey()) break;
    // The separator goes in before the tests that skip an item, so a skipped item still holds its
    // place: a, a hidden item, then c with tabs gives a, two tabs, c.
    if (!bPremier) {
      if (bUnicode) {
        sW += sItemW;
      } else {
        sA += sItemA;
      }
    }
    bPremier = false;
    if (pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE || pclItem->bHidden()) continue;
    const bool bCalculeNonStocke = pclItem->bIsComputed() && !pclItem->bStocke();
    const bool bDemande = bUnicode || !bCalculeNonStocke;
    // Without a record, or with the value undefined in it, the place stays empty. Only a computed,
    // unstored item in the 8-bit form goes on without asking the record.
    if (bDemande && (pclRecord == nullptr || !pclRecord->vbItemValueDefined(pclItem))) continue;
    bool bPrecedentVide = true;
    const u32 nElements = pclItem->nGetDimension();
    for (u32 e = 0; e < nElements; ++e) {
      // A separator follows only an element that had text: "a", "", "b" joined with ";" gives
      // "a;b", while "a", "" gives "a;". A null element leaves the flag as it was, so "a", null,
      // "b" gives "a;;b".
      if (e > 0 && !bPrecedentVide) {
        if (bUnicode) {
          sW += sElementW;
        } else {
          sA += sElementA;
        }
      }
      CAny clValeur;
      pclItemData->vxGetValue(&clValeur, nullptr, nElements > 1 ? static_cast<int>(e) : -1, 0);
      if (clValeur.bEstNull()) continue;
      if (bUnicode) {
        const wchar_t* psz = nullptr;
        if (clValeur.nGetTypeCode() != kDAT_UNICODE) clValeur.__nCastTo(kDAT_UNICODE, nullptr, kDAT_OPT_UNICODE);
        if (clValeur.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) psz = L"";
        sW += psz;  // up to its first zero
        bPrecedentVide = *psz == 0;
      } else {
        const char* psz = nullptr;
        if (clValeur.nGetTypeCode() != kDAT_ANSI) clValeur.__nCastTo(kDAT_ANSI, nullptr, kDAT_OPT_ANSI);
        if (clValeur.pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) psz = "";
        sA += psz;
        bPrecedentVide = *psz == 0;
      }
    }
  }
  if (bUnicode) {
    pclResultat->__SetType(kDAT_UNICODE);
    pclResultat->pclGetKind()->SetValue(sW.c_str(), static_cast<unsigned long>(sW.size() * sizeof(wchar_t)));
    pclResultat->SetFlags(0);
  } else {
    DATPoseAnsi(pclResultat, sA, kDAT_ANSI);
  }
}

void CDataAccess::xHRecupereRubrique(CAny* pclResultat, int nItem, int nElement, const wchar_t* pszSepElement) {
  CSection cs(this);
  // Item numbers count from 1 here and from 0 in the table. Zero and negatives are refused before
  // the cast to unsigned could turn them into large numbers.
  if (nItem <= 0 || static_cast<u32>(nItem) > nGetNumItemData()) {
    xThrowError(27, 91, kDAT_ERR_NUMERO, nItem, pszGetName());
  }
  CItemData* pclItemData = xpclGetItemData(nItem - 1);
  const CItem* pclItem = pclItemData->pclGetItem();
  const bool bCalculeNonStocke = pclItem->bIsComputed() && !pclItem->bStocke();
  const CRecord* pclRecord = vpclGetCurrentRecord();
  if (bCalculeNonStocke || (pclRecord != nullptr && pclRecord->vbItemValueDefined(pclItem))) {
    // All the elements of an array are joined as text; a plain item gives
    // its value as it is typed.
    if (nElement < 0 && pclItem->nGetDimension() <= 1) {
      pclItemData->vxGetValue(pclResultat, nullptr, -1, 0);
    } else {
      pclItemData->xGetValueWithCheck(pclResultat, nElement, pszSepElement);
    }
    // A computed item that yields null leaves by the end of the method, with the same empty text
    // as an undefined value.
    if (!(bCalculeNonStocke && pclResultat->bEstNull())) {
      const u16 nType = pclResultat->nGetTypeCode();
      if (nType == kDAT_ANSI_ZERO || nType == kDAT_ANSI) {
        const int eEspace = pclItemData->eGetSpace();
        if (pclItem->m_nType == CItem::TYPE_TEXTE && eEspace != 0) {
          const char* psz = nullptr;
          if (pclResultat->pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) psz = "";
          std::string s = psz;
          if (eEspace == 2) {
            while (!s.empty() && s.back() == ' ') s.pop_back();
          } else {
            // Mode 2 strips trailing spaces; other non-zero modes pad to the item size less one:
            // size 11 brings "abc" to 10 characters with 7 spaces. Longer text is not cut.
            const std::size_t nTaille = pclItem->nGetItemSize() > 0 ? pclItem->nGetItemSize() - 1 : 0;
            if (s.size() < nTaille) s.append(nTaille - s.size(), ' ');
          }
          DATPoseAnsi(pclResultat, s, kDAT_ANSI);
        }
        return;
      }
      if (nType == kDAT_UNICODE || nType == kDAT_UNICODE_ZERO) return;
      if (nType == kDAT_REF_BUFFER) {
        pclResultat->__nCastTo(kDAT_BUFFER, nullptr, 0);
        return;
      }
      // Types not handled above, such as numbers, end as 8-bit text in two casts.
      pclResultat->__nCastTo(kDAT_ANSI_ZERO, nullptr, kDAT_OPT_ANSI);
      pclResultat->__nCastTo(kDAT_ANSI, nullptr, kDAT_OPT_ANSI);
      return;
    }
  }
  DATPoseAnsi(pclResultat, std::string(), kDAT_ANSI_ZERO);
}

}  // namespace vj
