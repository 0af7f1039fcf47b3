// The language's setters of an item's computed column and default values.
#include <cstring>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Raised or reported by the setters below when bReadOnly() holds; bSetDefaultExpression relies on
// the check in vbSetDefaultExpression.
constexpr unsigned int kCALC_ERR_LECTURE_SEULE = 71005;

// The answer only drives the Unicode mark kept with an expression. The text itself travels as wide
// characters in both cases.
bool CalcTypeUnicode(u16 n) { return n == 16 || n == 20 || n == 81 || n == 110; }

// The text of a string value (empty when it holds none).
std::wstring CalcTexte(const CAny& cl) {
  const wchar_t* pszW = nullptr;
  // The wide reading is tried first, the 8-bit one only when it fails or gives no pointer. A
  // caller cannot tell an empty text from a value without text: both come back empty.
  if (cl.pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) return pszW;
  const char* pszA = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&pszA) == 0 && pszA != nullptr) {
    // One more than strlen, because the length -1 makes the conversion write and count the
    // terminator. "abc" needs 4 characters, n comes back as 4 and the text is cut to 3; a failed
    // conversion returns 0 and gives an empty text.
    std::wstring s(std::strlen(pszA) + 1, L'\0');
    const int n = MultiByteToWideChar(1252, 0, pszA, -1, s.data(), static_cast<int>(s.size()));
    s.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return s;
  }
  return std::wstring();
}

// A non-zero integer of kind 1, 4 or 8.
bool CalcEntierVrai(const CAny* pcl) {
  // A missing value, a null or another kind is simply false, not an error, so a text "1" turns
  // persistence off in bSetValueExpressionPersist.
  if (pcl == nullptr || pcl->bEstNull()) return false;
  const u16 n = pcl->nGetTypeCode();
  if (n != 1 && n != 4 && n != 8) return false;
  long long ll = 0;
  return pcl->nGetINT_64(&ll) == 0 && ll != 0;
}

}  // namespace

int CItem::__xnElementDeIndice(int nIndice) const {
  // -1 stands for no index given, which is accepted only while the item has fewer than two
  // elements. Otherwise indices count from 1: with a dimension of 3, 1 to 3 give elements 0 to 2,
  // while 0 and 4 throw.
  if (nIndice == -1) {
    if (m_nDimension >= 2) xThrowError(13, 18, 71009, pszGetName());
    return 0;
  }
  if (nIndice < 1 || nIndice > m_nDimension) xThrowError(13, 19, 71012, nIndice, pszGetName());
  return nIndice - 1;
}

bool CItem::bSetDefaultValue(const CAny* pclValeur, int nIndice, CXError* pclErreur) {
  try {
    // Thrown rather than returned, so that this refusal, a bad index and a failed cast all reach
    // the single catch that fills pclErreur and returns false.
    if (bReadOnly()) xThrowError(13, 15, kCALC_ERR_LECTURE_SEULE, pszGetName());
    const int nElement = __xnElementDeIndice(nIndice);
    // The cast below changes the value in place, so it works on this local one; a missing pointer
    // is treated as a null value.
    CAny cl;
    if (pclValeur != nullptr) cl = *pclValeur;
    else cl.SetNull(true);
    if (m_nTypeAnalyse == QBTYPE_ENUMERATION || m_nTypeAnalyse == QBTYPE_COMBINAISON) {
      // The machine's type object validates the value (no output: nothing
      // is converted); the value is kept as given. A null default is the
      // null-default option, not a value of the type.
      IEnumerationVM* piEnumeration = vpiGetEnumerationVM();
      ICombinaisonVM* piCombinaison = vpiGetCombinaisonVM();
      if (piEnumeration == nullptr && piCombinaison == nullptr)
        xThrowError(13, m_nType == TYPE_COMBINAISON ? 62 : 61, 71050, pszGetName());
      if (!cl.bEstNull()) {
        _CXErrorModule7 clRefus;
        const bool bPris = piEnumeration != nullptr ? piEnumeration->vbAnyVersValeurQB(cl, nullptr, &clRefus)
                                                    : piCombinaison->vbAnyVersValeurQB(cl, nullptr, 0, &clRefus);
        if (!bPris) xThrowErrorCast(clRefus);
      }
    } else if (!cl.bEstNull() && m_wTypeKL != 0 && cl.nGetTypeCode() != m_wTypeKL) {
      // Reached only for a non-null value whose kind differs from the item's. Codes up to 99 are
      // accepted here, and the converted value is what gets stored.
      const int nCode = cl.__nCastTo(m_wTypeKL, nullptr, 0);
      if (nCode > 99) xThrowError(13, 20, 71051, pszGetName());
    }
    xSetDefaultValue(cl, nElement);
    // The mark belongs to the whole item, not to one element. It comes after the store, so a throw
    // above skips it.
    if (cl.bEstNull()) m_byCalcule |= kETAT_DEFAUT_NULL;
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::vbSetDefaultExpression(const wchar_t* pszTexte, bool bUnicode, int nIndice, CXError* pclErreur) {
  try {
    if (bReadOnly()) xThrowError(13, 15, kCALC_ERR_LECTURE_SEULE, pszGetName());
    const int nElement = __xnElementDeIndice(nIndice);
    xSetDefaultExpression(nElement, pszTexte, bUnicode);
    // An expression takes the place of a null default, so the null mark must go. It is dropped
    // only once the expression has been accepted.
    m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_DEFAUT_NULL);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetDefaultExpression(const CAny* pclTexte, int nIndice, CXError* pclErreur) {
  if (pclTexte == nullptr) return vbSetDefaultExpression(L"", false, nIndice, pclErreur);
  // The temporary text lives until the end of the full call, which keeps the c_str() pointer valid
  // throughout.
  return vbSetDefaultExpression(CalcTexte(*pclTexte).c_str(), CalcTypeUnicode(pclTexte->nGetTypeCode()), nIndice,
                                pclErreur);
}

bool CItem::vbSetValueExpression(const wchar_t* pszTexte, bool bUnicode, bool bPersiste, CXError* pclErreur) {
  if (bReadOnly()) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 15, kCALC_ERR_LECTURE_SEULE, pszGetName());
  // Addresses are compared, not contents. When the caller hands in the item's own expression, a
  // copy is passed instead, so the argument stays valid even if m_sExpression is reassigned during
  // the call.
  if (pszTexte == m_sExpression.c_str()) {
    const std::wstring s = m_sExpression;
    xSetValueExpression(s.c_str(), bUnicode, bPersiste);
  } else {
    xSetValueExpression(pszTexte, bUnicode, bPersiste);
  }
  return true;
}

bool CItem::bSetValueExpression(const CAny* pclValeur, CXError* pclErreur) {
  if (bReadOnly()) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 15, kCALC_ERR_LECTURE_SEULE, pszGetName());
  const std::wstring s = pclValeur != nullptr ? CalcTexte(*pclValeur) : std::wstring();
  // An empty text removes the expression and its Unicode mark but leaves the persistence mark. A
  // null pclValeur also ends here, which is why it can be dereferenced further down.
  if (s.empty()) {
    m_sExpression.clear();
    m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_EXPRESSION_UNICODE);
    return true;
  }
  m_sExpression = s;
  if (CalcTypeUnicode(pclValeur->nGetTypeCode())) m_byCalcule |= kETAT_EXPRESSION_UNICODE;
  else m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_EXPRESSION_UNICODE);
  return true;
}

bool CItem::bSetValueExpressionPersist(const CAny* pclValeur, CXError* pclErreur) {
  if (bReadOnly()) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 15, kCALC_ERR_LECTURE_SEULE, pszGetName());
  if (CalcEntierVrai(pclValeur)) m_byCalcule |= kETAT_PERSISTE;
  else m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_PERSISTE);
  return true;
}

bool CItem::__bValeurEnForme() const {
  return m_nType != TYPE_DECIMAL && m_nType != TYPE_ENUMERATION && m_nType != TYPE_COMBINAISON;
}

void CItem::xSetDefaultValue(const CRecord* pclRecord, CTableDesc*) {
  if (!__bValeurEnForme()) return;
  // Asked once for the item: an undefined value makes each default written below null, whatever
  // the element.
  const bool bDefini = pclRecord->vbItemValueDefined(this);
  for (int i = 0; i < m_nDimension; ++i) {
    // An element whose default is computed keeps its expression. The size is tested first because
    // the table of defaults may hold fewer entries than the dimension.
    if (static_cast<std::size_t>(i) < m_tabDefauts.size() && m_tabDefauts[static_cast<std::size_t>(i)].bComputed())
      continue;
    CAny cl;
    if (bMemo()) {
      // A memo's content is not read from the record; its default is just a value of the matching
      // text or binary kind.
      cl.__SetType(m_nType == TYPE_MEMO_UNICODE ? 16 : 19);
      cl.SetFlags(0);
    } else {
      CopyValueTo(&cl, pclRecord, i, 0);
    }
    if (!bDefini) cl.SetNull(true);
    xSetDefaultValue(cl, i);
  }
}

}  // namespace vj
