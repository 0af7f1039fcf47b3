// The rows of the engine's property table that read and write an item
// description for the language.
#include <cstring>
#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/errors/CXError.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// The kind is fetched after the type is set, so the text is stored through the kind the value then
// has. The flags are cleared last.
void ItemPropTexte16(CAny* pcl, std::wstring_view s) {
  const CXYString<wchar_t> clTexte(s.data(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&clTexte);
  pcl->SetFlags(0);
}

// A boolean or 32-bit integer value: true and its truth; false for any other.
bool bItemPropVrai(const CAny& cl, bool* pb) {
  const u16 n = cl.nGetTypeCode();
  // Returning false leaves *pb untouched, so callers start it at false and test both the result
  // and the flag.
  if ((n != 1 && n != 8) || cl.bEstNull()) return false;
  int nValeur = 0;
  if (cl.nGetINT(&nValeur) != 0) return false;
  *pb = nValeur != 0;
  return true;
}

}  // namespace

// The accessors that take no error object return true in every case, even a setter given a value
// it cannot read.
bool CItem::bGetPropName(CAny* pcl) const {
  ItemPropTexte16(pcl, m_sNom.sv());
  return true;
}

bool CItem::bGetPropExtendedInfo(CAny* pcl) const {
  ItemPropTexte16(pcl, m_sInfoEtendue);
  return true;
}

bool CItem::bGetPropCaption(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, m_sLegende);
  return true;
}

bool CItem::bGetPropInitialFile(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, std::wstring(m_sNomSource.sv()));
  return true;
}

bool CItem::bGetPropInitialItem(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, std::wstring(m_sNomDansSource.sv()));
  return true;
}

bool CItem::bGetPropLocale(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, m_sCollation);
  return true;
}

bool CItem::bGetPropDescribedLocale(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, m_sLocaleDecrite);
  return true;
}

// Answers an empty text whatever the item holds.
bool CItem::bGetPropInfoThumbnailGeneration(CAny* pcl) const {
  QBMISC_SetValeurTexte110(pcl, std::wstring());
  return true;
}

// Sets type 28 and clears the flags without storing any content.
bool CItem::bGetPropThumbnail(CAny* pcl) const {
  pcl->__SetType(28);
  pcl->SetFlags(0);
  return true;
}

bool CItem::bGetPropType(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, eGetItemType());
  return true;
}

bool CItem::bGetPropSize(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, static_cast<int>(nGetLogicalSize(0)));
  return true;
}

bool CItem::bGetPropDimension(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, m_nDimension);
  return true;
}

bool CItem::bGetPropNumComponent(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, nGetNumComponents());
  return true;
}

bool CItem::bGetPropNbThumbnail(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, nGetNumThumbnailType());
  return true;
}

bool CItem::bGetPropPhysicalIndex(CAny* pcl) const {
  // The stored index counts from 0 and the property from 1: a stored 0 is answered as 1.
  QBMISC_SetValeurEntier(pcl, m_nIndicePhysique + 1);
  return true;
}

// Adjusts the size for a read-only item alone; otherwise nGetKeySize is answered unchanged.
// Halving comes before the subtraction: a Unicode key of 22 gives 11, then 10, and a plain text
// key of 11 gives 10. The test on n keeps an unsigned 0 from wrapping round.
bool CItem::bGetPropKeySize(CAny* pcl) {
  u32 n = nGetKeySize();
  if (bReadOnly()) {
    if (m_nType == TYPE_UNICODE || m_nType == TYPE_MEMO_UNICODE) n /= 2;
    if ((m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_UNICODE ||
         m_nType == TYPE_MEMO_UNICODE) &&
        n > 0)
      --n;
  }
  QBMISC_SetValeurEntier(pcl, static_cast<int>(n));
  return true;
}

bool CItem::bGetPropIntegerPart(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, nGetIntegerPart());
  return true;
}

bool CItem::bGetPropDecimalPart(CAny* pcl) const {
  QBMISC_SetValeurEntier(pcl, nGetDecimalPart());
  return true;
}

bool CItem::bGetPropMemo(CAny* pcl) const {
  QBMISC_SetValeurBooleen(pcl, bMemo());
  return true;
}

bool CItem::bGetPropComposedKey(CAny* pcl) const {
  QBMISC_SetValeurBooleen(pcl, bComposedKey());
  return true;
}

bool CItem::bGetPropNumerical(CAny* pcl) const {
  QBMISC_SetValeurBooleen(pcl, bNumerical());
  return true;
}

bool CItem::bGetPropBinary(CAny* pcl) const {
  QBMISC_SetValeurBooleen(pcl, m_nType == TYPE_MEMO_BINAIRE || m_nType == TYPE_BINAIRE);
  return true;
}

bool CItem::bGetPropLiteral(CAny* pcl) const {
  // The test on m_nTypeAnalyse can make the answer true for an item whose m_nType is none of the
  // three listed.
  QBMISC_SetValeurBooleen(pcl, m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE ||
                           m_nTypeAnalyse == 12);
  return true;
}

bool CItem::bGetPropNullAllowed(CAny* pcl) const {
  // All four conditions must hold, so an item of dimension 2 or more answers false whatever its
  // null option says. Setting the property to true changes the option alone and does not lift the
  // other conditions.
  QBMISC_SetValeurBooleen(pcl, m_nDimension < 2 && !bIsIdAuto() && !bComposedKey() && !bNullRefuse());
  return true;
}

bool CItem::bGetPropVisibleEndUser(CAny* pcl) const {
  QBMISC_SetValeurBooleen(pcl, bGetVisibleEndUser());
  return true;
}

bool CItem::bSetPropVisibleEndUser(const CAny& cl) {
  bool b = false;
  // Anything but a readable true clears the option: false, null, or a value of another type such
  // as a text.
  if (bItemPropVrai(cl, &b) && b)
    m_nOptions |= kOPTION_VISIBLE;
  else
    m_nOptions &= ~kOPTION_VISIBLE;
  return true;
}

// The option stores the refusal, so the sense is turned round: true clears the bit, while false,
// null or an unreadable value sets it.
bool CItem::bSetPropNullAllowed(const CAny& cl) {
  bool b = false;
  if (bItemPropVrai(cl, &b) && b)
    m_nOptions &= ~kOPTION_NULL_REFUSE;
  else
    m_nOptions |= kOPTION_NULL_REFUSE;
  return true;
}

// Tries the value as wide text, then as narrow text; the getters report success with 0. A value
// that yields neither passes null on to SetUnicodeLocaleTransforme.
bool CItem::bSetPropLocale(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr) {
    SetUnicodeLocaleTransforme(psz);
    return true;
  }
  const char* pszA = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&pszA) == 0 && pszA != nullptr) {
    // Code page 1252 gives one wide character per byte, so the length plus the terminator is
    // enough room. With -1 the count returned includes the terminator, which the resize removes:
    // "fr" takes 3 places, returns 3 and is cut to 2. A failed conversion returns 0 and leaves an
    // empty name.
    std::wstring s(std::strlen(pszA) + 1, L'\0');
    const int n = MultiByteToWideChar(1252, 0, pszA, -1, s.data(), static_cast<int>(s.size()));
    s.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    SetUnicodeLocaleTransforme(s.c_str());
    return true;
  }
  SetUnicodeLocaleTransforme(nullptr);
  return true;
}

// The property says "sensitive" while the item stores "ignore", so the value is inverted. A
// readable true turns ignoring off; false, null or another type turns it on. The punctuation and
// case setters below follow the same rule.
bool CItem::bSetPropAccentSensitive(const CAny& cl, int nComposante) {
  bool b = false;
  SetIgnoreAccent(!bItemPropVrai(cl, &b) || !b, nComposante);
  return true;
}

bool CItem::bSetPropPunctuationSensitive(const CAny& cl, int nComposante) {
  bool b = false;
  SetIgnorePunctuation(!bItemPropVrai(cl, &b) || !b, nComposante);
  return true;
}

bool CItem::bSetPropCaseSensitive(const CAny& cl, int nComposante) {
  bool b = false;
  SetIgnoreCase(!bItemPropVrai(cl, &b) || !b, nComposante);
  return true;
}

namespace {

// An integer of kind 1, 4 or 8 (false for any other value).
bool bItemPropEntier(const CAny& cl, long long* pll) {
  const u16 n = cl.nGetTypeCode();
  // Accepts type code 4 besides the two bItemPropVrai takes. The value is read in 64 bits, so a
  // caller can test its range before narrowing it.
  if ((n != 1 && n != 4 && n != 8) || cl.bEstNull()) return false;
  return cl.nGetINT_64(pll) == 0;
}

}  // namespace

bool CItem::bGetPropTimestampType(CAny* pcl, int nIndice, CXError* pclErreur) const {
  // Here -1 stands for no index and is the one value accepted; the timestamp and value expression
  // properties apply to the item as a whole. The reference number passed differs between the four
  // timestamp accessors, which tells them apart in an error.
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 77, 71058, pszGetName());
  QBMISC_SetValeurEntier(pcl, nGetTimestampType());
  return true;
}

bool CItem::bSetPropTimestampType(const CAny& cl, int nIndice, CXError* pclErreur) {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 75, 71058, pszGetName());
  long long ll = -1;
  // The range is tested on the 64-bit value, before the cast to int: 0, 1 and 2 pass, while 3,
  // null or a text gives 72302 and leaves the item unchanged.
  if (!bItemPropEntier(cl, &ll) || ll < 0 || ll > 2) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 102, 72302);
  SetTimestampType(static_cast<int>(ll));
  return true;
}

bool CItem::bGetPropTimestampUTC(CAny* pcl, int nIndice, CXError* pclErreur) const {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 78, 71058, pszGetName());
  QBMISC_SetValeurBooleen(pcl, vbIsTimestampUTC());
  return true;
}

bool CItem::bSetPropTimestampUTC(const CAny& cl, int nIndice, CXError* pclErreur) {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 76, 71058, pszGetName());
  long long ll = 0;
  // Unlike the timestamp type, an unreadable value is no error here: it clears the option, as 0
  // does. Any other integer sets it.
  if (bItemPropEntier(cl, &ll) && ll != 0)
    m_nOptions |= kOPTION_TIMESTAMP_UTC;
  else
    m_nOptions &= ~kOPTION_TIMESTAMP_UTC;
  return true;
}

bool CItem::bGetPropNullDefaultValue(CAny* pcl, int nIndice, CXError* pclErreur) const {
  // Index 0 is accepted as well as -1, and both give the same answer.
  if (nIndice != -1 && nIndice != 0) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 45, 71040, pszGetName());
  QBMISC_SetValeurBooleen(pcl, vbNullDefaultValue());
  return true;
}

bool CItem::bSetPropNullDefaultValue(const CAny& cl, int nIndice, CXError* pclErreur) {
  if (nIndice != -1 && nIndice != 0) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 44, 71040, pszGetName());
  long long ll = 0;
  // Looks at the lowest bit alone: 1 and 3 set the state, 2 clears it. m_byCalcule also holds
  // kETAT_PERSISTE, so the bit is changed by masking and the rest of the byte is kept.
  if (bItemPropEntier(cl, &ll) && (ll & 1) != 0)
    m_byCalcule |= kETAT_DEFAUT_NULL;
  else
    m_byCalcule = static_cast<u8>(m_byCalcule & ~kETAT_DEFAUT_NULL);
  return true;
}

bool CItem::bGetPropValueExpression(CAny* pcl, int nIndice, CXError* pclErreur) const {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 66, 71052, pszGetName());
  ItemPropTexte16(pcl, m_sExpression);
  return true;
}

bool CItem::bSetPropValueExpression(const CAny& cl, int nIndice, CXError* pclErreur) {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 65, 71052, pszGetName());
  // The value goes on unexamined; bSetValueExpression decides and its result is returned as it is.
  return bSetValueExpression(&cl, pclErreur);
}

bool CItem::bGetPropValueExpressionPersist(CAny* pcl, int nIndice, CXError* pclErreur) const {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 74, 71052, pszGetName());
  QBMISC_SetValeurBooleen(pcl, (m_byCalcule & kETAT_PERSISTE) != 0);
  return true;
}

bool CItem::bSetPropValueExpressionPersist(const CAny& cl, int nIndice, CXError* pclErreur) {
  if (nIndice != -1) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 65, 71052, pszGetName());
  return bSetValueExpressionPersist(&cl, pclErreur);
}

bool CItem::bGetPropDefaultExpression(CAny* pcl, int nIndice, CXError* pclErreur) const {
  try {
    // An index from 0 up is shifted by one and any negative one becomes -1 before
    // __xnElementDeIndice turns it into a place in the table: 0 is passed as 1. The cast to an
    // unsigned type makes a negative place fail the size test below.
    const auto n = static_cast<std::size_t>(__xnElementDeIndice(nIndice < 0 ? -1 : nIndice + 1));
    // A default that is a plain value, not a computed one, answers an empty text here;
    // bGetPropDefaultValue is the way to read it.
    if (n < m_tabDefauts.size() && m_tabDefauts[n].bComputed())
      *pcl = m_tabDefauts[n].m_clValeur;
    else
      ItemPropTexte16(pcl, std::wstring());
    return true;
  } catch (CXError& e) {
    // The exception stops here: the caller gets false, with the error carried over to pclErreur.
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetPropDefaultExpression(const CAny& cl, int nIndice, CXError* pclErreur) {
  // Shifts the index exactly as the getter does, so that reading and writing with one index reach
  // the same element.
  return bSetDefaultExpression(&cl, nIndice < 0 ? -1 : nIndice + 1, pclErreur);
}

bool CItem::bGetPropDefaultValue(CAny* pcl, int nIndice, CXError* pclErreur) const {
  try {
    const int n = __xnElementDeIndice(nIndice < 0 ? -1 : nIndice + 1);
    const CAny* pclDefaut = pclDefaultValue(n);
    // No default, or one of type code 0, is answered as an empty text rather than as an error.
    if (pclDefaut == nullptr || pclDefaut->nGetTypeCode() == 0) {
      ItemPropTexte16(pcl, std::wstring());
    } else {
      *pcl = *pclDefaut;
      // The null mark is taken off the answer after the copy; done earlier, the assignment could
      // bring it back.
      pcl->SetNull(false);
    }
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetPropDefaultValue(const CAny& cl, int nIndice, CXError* pclErreur) {
  // Uses the same index shift as bGetPropDefaultValue; the two must change together.
  return bSetDefaultValue(&cl, nIndice < 0 ? -1 : nIndice + 1, pclErreur);
}

}  // namespace vj
