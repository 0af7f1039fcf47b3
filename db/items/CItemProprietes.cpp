// The rows of the engine's property table that read and write an item
// description for the language.
#include <cstring>
#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

void ItemPropTexte16(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> clTexte(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&clTexte);
  pcl->SetFlags(0);
}

void ItemPropTexte110(CAny* pcl, const std::wstring& s) {
  pcl->__SetType(110);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  pcl->SetFlags(0);
}

void ItemPropEntier(CAny* pcl, int n) {
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

void ItemPropBooleen(CAny* pcl, bool b) {
  const int n = b ? 1 : 0;
  pcl->__SetType(1);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

// A boolean or 32-bit integer value: true and its truth; false for any other.
bool bItemPropVrai(const CAny& cl, bool* pb) {
  const u16 n = cl.nGetTypeCode();
  if ((n != 1 && n != 8) || cl.bEstNull()) return false;
  int nValeur = 0;
  if (cl.nGetINT(&nValeur) != 0) return false;
  *pb = nValeur != 0;
  return true;
}

}  // namespace

bool CItem::bGetPropName(CAny* pcl) const {
  ItemPropTexte16(pcl, m_sNom);
  return true;
}

bool CItem::bGetPropExtendedInfo(CAny* pcl) const {
  ItemPropTexte16(pcl, m_sInfoEtendue);
  return true;
}

bool CItem::bGetPropCaption(CAny* pcl) const {
  ItemPropTexte110(pcl, m_sLegende);
  return true;
}

bool CItem::bGetPropInitialFile(CAny* pcl) const {
  ItemPropTexte110(pcl, m_sNomSource);
  return true;
}

bool CItem::bGetPropInitialItem(CAny* pcl) const {
  ItemPropTexte110(pcl, m_sNomDansSource);
  return true;
}

bool CItem::bGetPropLocale(CAny* pcl) const {
  ItemPropTexte110(pcl, m_sCollation);
  return true;
}

bool CItem::bGetPropDescribedLocale(CAny* pcl) const {
  ItemPropTexte110(pcl, m_sLocaleDecrite);
  return true;
}

bool CItem::bGetPropInfoThumbnailGeneration(CAny* pcl) const {
  ItemPropTexte110(pcl, std::wstring());
  return true;
}

bool CItem::bGetPropThumbnail(CAny* pcl) const {
  pcl->__SetType(28);
  pcl->SetFlags(0);
  return true;
}

bool CItem::bGetPropType(CAny* pcl) const {
  ItemPropEntier(pcl, eGetItemType());
  return true;
}

bool CItem::bGetPropSize(CAny* pcl) const {
  ItemPropEntier(pcl, static_cast<int>(nGetLogicalSize(0)));
  return true;
}

bool CItem::bGetPropDimension(CAny* pcl) const {
  ItemPropEntier(pcl, m_nDimension);
  return true;
}

bool CItem::bGetPropNumComponent(CAny* pcl) const {
  ItemPropEntier(pcl, nGetNumComponents());
  return true;
}

bool CItem::bGetPropNbThumbnail(CAny* pcl) const {
  ItemPropEntier(pcl, nGetNumThumbnailType());
  return true;
}

bool CItem::bGetPropPhysicalIndex(CAny* pcl) const {
  ItemPropEntier(pcl, m_nIndicePhysique + 1);
  return true;
}

bool CItem::bGetPropKeySize(CAny* pcl) {
  u32 n = nGetKeySize();
  if (bReadOnly()) {
    if (m_nType == TYPE_UNICODE || m_nType == TYPE_MEMO_UNICODE) n /= 2;
    if ((m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_UNICODE ||
         m_nType == TYPE_MEMO_UNICODE) &&
        n > 0)
      --n;
  }
  ItemPropEntier(pcl, static_cast<int>(n));
  return true;
}

bool CItem::bGetPropIntegerPart(CAny* pcl) const {
  ItemPropEntier(pcl, nGetIntegerPart());
  return true;
}

bool CItem::bGetPropDecimalPart(CAny* pcl) const {
  ItemPropEntier(pcl, nGetDecimalPart());
  return true;
}

bool CItem::bGetPropMemo(CAny* pcl) const {
  ItemPropBooleen(pcl, bMemo());
  return true;
}

bool CItem::bGetPropComposedKey(CAny* pcl) const {
  ItemPropBooleen(pcl, bComposedKey());
  return true;
}

bool CItem::bGetPropNumerical(CAny* pcl) const {
  ItemPropBooleen(pcl, bNumerical());
  return true;
}

bool CItem::bGetPropBinary(CAny* pcl) const {
  ItemPropBooleen(pcl, m_nType == TYPE_MEMO_BINAIRE || m_nType == TYPE_BINAIRE);
  return true;
}

bool CItem::bGetPropLiteral(CAny* pcl) const {
  ItemPropBooleen(pcl, m_nType == TYPE_TEXTE || m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE ||
                           m_nTypeAnalyse == 12);
  return true;
}

bool CItem::bGetPropNullAllowed(CAny* pcl) const {
  ItemPropBooleen(pcl, m_nDimension < 2 && !bIsIdAuto() && !bComposedKey() && !bNullRefuse());
  return true;
}

bool CItem::bGetPropVisibleEndUser(CAny* pcl) const {
  ItemPropBooleen(pcl, bGetVisibleEndUser());
  return true;
}

bool CItem::bSetPropVisibleEndUser(const CAny& cl) {
  bool b = false;
  if (bItemPropVrai(cl, &b) && b)
    m_nOptions |= kOPTION_VISIBLE;
  else
    m_nOptions &= ~kOPTION_VISIBLE;
  return true;
}

bool CItem::bSetPropNullAllowed(const CAny& cl) {
  bool b = false;
  if (bItemPropVrai(cl, &b) && b)
    m_nOptions &= ~kOPTION_NULL_REFUSE;
  else
    m_nOptions |= kOPTION_NULL_REFUSE;
  return true;
}

bool CItem::bSetPropLocale(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr) {
    SetUnicodeLocaleTransforme(psz);
    return true;
  }
  const char* pszA = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&pszA) == 0 && pszA != nullptr) {
    std::wstring s(std::strlen(pszA) + 1, L'\0');
    const int n = MultiByteToWideChar(1252, 0, pszA, -1, s.data(), static_cast<int>(s.size()));
    s.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    SetUnicodeLocaleTransforme(s.c_str());
    return true;
  }
  SetUnicodeLocaleTransforme(nullptr);
  return true;
}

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

}  // namespace vj
