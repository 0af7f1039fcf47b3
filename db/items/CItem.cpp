#include "db/items/CItem.h"

#include <cwchar>
#include <string>

#include "db/files/CQBConvertKey.h"
#include "db/module/ErreursQB.h"
#include "include/ILocale.h"
#include "include/IUnicodeManager.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr u16 kITEM_IGNORE = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_PONCTUATION | CItem::kCLE_IGNORE_ACCENTS;

// A new locale of the text through the engine's Unicode manager, asked again
// with an error object when the first request gives none.
ILocale* ItemCreeCollateur(const std::wstring& sLocale, bool bIgnoreCasse) {
  IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
  std::string sNom(UTF8ByteLen(sLocale.c_str()) + 1, '\0');
  WideToUTF8(sNom.data(), sLocale.c_str());
  const signed char bCasse = bIgnoreCasse ? 1 : 0;
  ILocale* piLocale = pi != nullptr ? pi->piGetLocale(sNom.c_str(), nullptr, 1, bCasse) : nullptr;
  if (piLocale != nullptr) return piLocale;
  _CXErrorModule7 clErreur;
  if (pi != nullptr) piLocale = pi->piGetLocale(sNom.c_str(), &clErreur, 1, bCasse);
  if (piLocale != nullptr) return piLocale;
  xThrowError(13, 55, &clErreur, kQB_ERREUR_GPF);
}

// Only a Unicode item collates, and in the fast or binary sort only when it
// ignores case, punctuation or accents.
bool bItemACollateur(const CItem* pcl, u16 wCle) {
  if (!pcl->bIsUnicode()) return false;
  return (wCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) == 0 || (wCle & kITEM_IGNORE) != 0;
}

}  // namespace

ILocale* CItem::CCollateur::piGarde(ILocale* pi) {
  ILocale* piAttendu = nullptr;
  if (m_pi.compare_exchange_strong(piAttendu, pi, std::memory_order_acq_rel)) return pi;
  if (pi != nullptr) pi->Release();
  return piAttendu;
}

void CItem::CCollateur::Libere() {
  ILocale* pi = m_pi.exchange(nullptr, std::memory_order_acq_rel);
  if (pi != nullptr) pi->Release();
}

ILocale* CItem::xpiGetCollator() {
  if (!bItemACollateur(this, m_wCle)) return nullptr;
  if (ILocale* pi = m_clCollateur.pi(); pi != nullptr) return pi;
  return m_clCollateur.piGarde(ItemCreeCollateur(m_sCollation, (m_wCle & kCLE_IGNORE_CASSE) != 0));
}

ILocale* CItem::xpiGetCollator(int i) {
  if (!bComposedKey() || m_tabComposantes.empty()) return nullptr;
  STComposante& st =
      m_tabComposantes[i >= 0 && static_cast<std::size_t>(i) < m_tabComposantes.size() ? static_cast<std::size_t>(i) : 0];
  CItem* pclC = st.pclItem;
  if (pclC == nullptr || !bItemACollateur(pclC, pclC->m_wCle)) return nullptr;
  if (ILocale* pi = st.clCollateur.pi(); pi != nullptr) return pi;
  const bool bCasse = (st.wFlags & kCLE_IGNORE_CASSE) != 0;
  if (bCasse == ((pclC->m_wCle & kCLE_IGNORE_CASSE) != 0)) return pclC->xpiGetCollator();
  return st.clCollateur.piGarde(ItemCreeCollateur(pclC->m_sCollation, bCasse));
}

void CItem::xLoadCollator() {
  if (!bComposedKey()) {
    xpiGetCollator();
    return;
  }
  for (std::size_t i = 0; i < m_tabComposantes.size(); ++i) xpiGetCollator(static_cast<int>(i));
}

void CItem::FreeCollator() {
  m_clCollateur.Libere();
  for (STComposante& st : m_tabComposantes) st.clCollateur.Libere();
}

CItem::CItem(const CItem& cl) {
  *this = cl;
  for (STComposante& st : m_tabComposantes) st.pclItem = nullptr;
}

bool CItem::s_bTypesOfQBType(u16 eQBType, int* pnStockage, u16* pwTypeKL) {
  int nStockage = -1;
  u16 wKL = 0;
  switch (eQBType) {
    case 2: case 10: case 11: case 14: case 23: nStockage = 1; wKL = 18; break;
    case 3: nStockage = 3; wKL = 7; break;
    case 4: nStockage = 2; wKL = 6; break;
    case 5: case 33: case 38: nStockage = 4; wKL = 8; break;
    case 6: nStockage = 6; wKL = 11; break;
    case 7: case 13: nStockage = 7; wKL = 12; break;
    case 8: case 9: nStockage = 9; wKL = 3; break;
    case 12: nStockage = 18; wKL = 17; break;
    case 15: case 16: case 29: nStockage = 12; wKL = 19; break;
    case 17: nStockage = 14; wKL = 10; break;
    case 18: case 30: nStockage = 13; wKL = 29; break;
    case 24: case 25: nStockage = 5; wKL = 9; break;
    case 26: nStockage = 10; wKL = 4; break;
    case 27: nStockage = 11; wKL = 5; break;
    case 28: nStockage = 17; wKL = 28; break;
    case 34: nStockage = 15; wKL = 26; break;
    case 35: nStockage = 16; wKL = 27; break;
    case 36: nStockage = 8; wKL = 2; break;
    case 37: nStockage = 19; wKL = 1; break;
    case 39: nStockage = 20; wKL = 110; break;
    case 40: nStockage = 21; wKL = 16; break;
    case 41: nStockage = 22; wKL = 13; break;
    case QBTYPE_ENUMERATION: nStockage = TYPE_ENUMERATION; wKL = 135; break;
    case QBTYPE_COMBINAISON: nStockage = TYPE_COMBINAISON; wKL = 136; break;
    default: break;
  }
  if (pnStockage != nullptr) *pnStockage = nStockage;
  if (pwTypeKL != nullptr) *pwTypeKL = wKL;
  return nStockage >= 0;
}

void CItem::SetAnalysisType(u16 eQBType) {
  m_nTypeAnalyse = eQBType;
  int nStockage = -1;
  if (s_bTypesOfQBType(eQBType, &nStockage, &m_wTypeKL)) m_nType = static_cast<u16>(nStockage);
}

CItem::STComposante& CItem::__stComposante(int nComposante) {
  const auto n = static_cast<std::size_t>(nComposante);
  if (m_tabComposantes.size() <= n) m_tabComposantes.resize(n + 1);
  return m_tabComposantes[n];
}

void CItem::__SetKeyBits(u16 wPose, u16 wOte, int nComposante) {
  if (nComposante < 0) {
    m_wCle = static_cast<u16>((m_wCle & ~wOte) | wPose);
  } else {
    STComposante& st = __stComposante(nComposante);
    st.wFlags = static_cast<u16>((st.wFlags & ~wOte) | wPose);
  }
  // A simple item's one entry mirrors its flags.
  if (!bComposedKey() && m_tabComposantes.size() <= 1) {
    STComposante& st = __stComposante(0);
    st.wFlags = m_wCle;
    if (st.pclItem == nullptr) {
      st.pclItem = this;
      st.nIndicePhysique = m_nIndicePhysique;
    }
  }
}

void CItem::SetAscendant(bool bAscendant, int nComposante) {
  if (bAscendant)
    __SetKeyBits(kCLE_ASCENDANT, kCLE_DESCENDANT, nComposante);
  else
    __SetKeyBits(kCLE_DESCENDANT, kCLE_ASCENDANT, nComposante);
}

void CItem::SetIgnoreCase(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_CASSE : 0, b ? 0 : kCLE_IGNORE_CASSE, nComposante);
}

void CItem::SetIgnorePunctuation(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_PONCTUATION : 0, b ? 0 : kCLE_IGNORE_PONCTUATION, nComposante);
}

void CItem::SetIgnoreAccent(bool b, int nComposante) {
  __SetKeyBits(b ? kCLE_IGNORE_ACCENTS : 0, b ? 0 : kCLE_IGNORE_ACCENTS, nComposante);
}

void CItem::SetComponent(int nIndice, CItem* pclItem, u16 wFlags) {
  if (nIndice < 0) return;
  STComposante& st = __stComposante(nIndice);
  st.pclItem = pclItem;
  st.nIndicePhysique = pclItem != nullptr ? pclItem->m_nIndicePhysique : 0;
  st.nTailleCle = 0;
  if (wFlags != 0)
    st.wFlags = wFlags;
  else if (pclItem != nullptr && (pclItem->m_bCle || pclItem->m_wCle >= kCLE_COMPOSEE))
    st.wFlags = pclItem->m_wCle != 0 ? pclItem->m_wCle : kCLE_ASCENDANT;
  else
    st.wFlags = kCLE_ASCENDANT;
}

u32 CItem::nGetKeySize() {
  if (m_nTailleCle != 0) return m_nTailleCle;
  if (!bComposedKey()) return m_nType == TYPE_BINAIRE ? 2u * m_nTaille - 4u : m_nTaille;
  u32 n = 0;
  for (STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem != this) n += st.nTailleCle != 0 ? st.nTailleCle : st.pclItem->nGetKeySize();
  m_nTailleCle = n;
  return n;
}

bool CItem::bComposedWithUnicode_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode()) return true;
  return false;
}

bool CItem::bComposedWithUnicodeFastBinary_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode() && (st.wFlags & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) != 0)
      return true;
  return false;
}

bool CItem::bComposedWithUnicodeLinguistic_() const {
  if (!bComposedKey()) return false;
  for (const STComposante& st : m_tabComposantes)
    if (st.pclItem != nullptr && st.pclItem->bIsUnicode() && (st.wFlags & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) == 0)
      return true;
  return false;
}

void CItem::SetUnicodeSortFromLocal(const wchar_t* pszLocale) {
  m_wCle = static_cast<u16>(m_wCle & ~(kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE));
  if (pszLocale == nullptr) return;
  if (std::wcscmp(pszLocale, kLOCALE_TRI_BINAIRE) == 0)
    m_wCle |= kCLE_TRI_BINAIRE;
  else if (std::wcscmp(pszLocale, kLOCALE_TRI_RAPIDE) == 0)
    m_wCle |= kCLE_TRI_RAPIDE;
}

void CItem::xSetDefaultExpression(int i, const wchar_t* pszExpression, bool bUnicode) {
  if (i < 0) return;
  const auto n = static_cast<std::size_t>(i);
  if (m_tabDefauts.size() <= n) m_tabDefauts.resize(n + 1);
  m_tabDefauts[n].bPresente = true;
  m_tabDefauts[n].bGenre = bUnicode;
  m_tabDefauts[n].sExpression = pszExpression != nullptr ? pszExpression : L"";
}

}  // namespace vj
