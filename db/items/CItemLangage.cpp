// The language's face of an item description: the dispatch of its numbered
// properties, the checks of element and component numbers, and the setters
// a program uses to describe an item before its table is created.
#include <algorithm>
#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kLANG_ERR_LECTURE_SEULE = 71005;
constexpr unsigned int kLANG_ERR_PROPRIETE = 71003;
constexpr unsigned int kLANG_ERR_INDICE = 71012;
constexpr unsigned int kLANG_ERR_SANS_INDICE = 71009;
constexpr unsigned int kLANG_ERR_DIMENSION = 71011;
constexpr unsigned int kLANG_ERR_TAILLE = 71014;
constexpr unsigned int kLANG_ERR_PARAMETRE = 72302;
constexpr unsigned int kLANG_ERR_VIGNETTE_INDICE = 71029;
constexpr unsigned int kLANG_ERR_VIGNETTE_TYPE = 71030;
constexpr int kLANG_MAX_COMPOSANTE = 65535;

// The text of a value: a string as it stands (ANSI read as Windows-1252),
// anything else cast to a Unicode string; empty when it gives none.
std::wstring LangTexte(const CAny* pcl) {
  if (pcl == nullptr || pcl->bEstNull()) return std::wstring();
  if (std::wstring s; QBMISC_bValeurChaine(pcl, &s)) return s;
  const wchar_t* pszW = nullptr;
  CAny cl = *pcl;
  if (cl.__nCastTo(16, nullptr, 0) > 99) return std::wstring();
  if (cl.pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) return pszW;
  return std::wstring();
}

// An integer of kind 1, 4 or 8; false for any other value.
bool bLangEntier(const CAny* pcl, long long* pll) {
  if (pcl == nullptr || pcl->bEstNull()) return false;
  const u16 n = pcl->nGetTypeCode();
  if (n != 1 && n != 4 && n != 8) return false;
  return pcl->nGetINT_64(pll) == 0;
}

// The integer the value gives, 0 for any other value.
int nLangEntier(const CAny* pcl) {
  long long ll = 0;
  return bLangEntier(pcl, &ll) ? static_cast<int>(ll) : 0;
}

}  // namespace

// ---- Index checks.

bool CItem::__bSetPropAllowed(CXError* pclErreur) const {
  if (!bReadOnly()) return true;
  return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 15, kLANG_ERR_LECTURE_SEULE, pszGetName());
}

bool CItem::__bValidKLIndex_Allowed(int* pnIndice, signed char bSansIndice, CXError* pclErreur) const {
  if (*pnIndice != -1) {
    if (*pnIndice < 1 || *pnIndice > m_nDimension)
      return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 19, kLANG_ERR_INDICE, *pnIndice, pszGetName());
    --*pnIndice;
    return true;
  }
  if (bSansIndice) return true;
  if (m_nDimension >= 2) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 18, kLANG_ERR_SANS_INDICE, pszGetName());
  *pnIndice = 0;
  return true;
}

bool CItem::__bValidKLComponent_Get(int* pnIndice, CXError* pclErreur) const {
  if (*pnIndice == -1) return true;
  if (*pnIndice < 1 || *pnIndice > kLANG_MAX_COMPOSANTE)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 25, kLANG_ERR_INDICE, *pnIndice, pszGetName());
  if (*pnIndice > nGetNumComponents())
    return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 26, kLANG_ERR_INDICE, *pnIndice, pszGetName());
  --*pnIndice;
  return true;
}

bool CItem::__bValidKLComponent_Set(int* pnIndice, CXError* pclErreur) {
  if (*pnIndice == -1) return true;
  if (*pnIndice < 1 || *pnIndice > kLANG_MAX_COMPOSANTE)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 23, kLANG_ERR_INDICE, *pnIndice, pszGetName());
  const auto n = static_cast<std::size_t>(*pnIndice);
  if (m_tabComposantes.size() < n) m_tabComposantes.resize(n);
  if (m_tabNomsComposantes.size() < n) m_tabNomsComposantes.resize(n);
  --*pnIndice;
  return true;
}

// ---- Setters of the description interface.

bool CItem::bSetName(const wchar_t* psz, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  try {
    xSetName(psz);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetType(int eType, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  try {
    xSetType(eType);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetDimension(int n, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (n < 1 || n > 255) return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 16, kLANG_ERR_DIMENSION, n, pszGetName());
  m_tabDefauts.resize(static_cast<std::size_t>(n));
  m_nDimension = static_cast<u8>(n);
  return true;
}

bool CItem::bSetLogicalSize(int n, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (n < 1 || n > 65535)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 17, kLANG_ERR_TAILLE, pszGetName(), n, static_cast<int>(m_nType));
  m_nTaille = static_cast<u16>(n);
  return true;
}

void CItem::xSetLogicalSize(int n) {
  _CXErrorModule7 cl;
  if (!bSetLogicalSize(n, &cl)) throw cl;
}

bool CItem::bSetKeySize(int n, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (n < 1 || n > 65535)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 17, kLANG_ERR_TAILLE, pszGetName(), n, static_cast<int>(m_nType));
  m_nTailleCle = static_cast<u32>(n);
  return true;
}

bool CItem::bSetKeyExpression(const wchar_t* psz, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  m_tabComposantes.clear();
  __DeleteTabDescComponents();
  if (psz == nullptr || *psz == 0) return true;
  const std::wstring s = psz;
  std::size_t nDebut = 0;
  while (true) {
    const std::size_t nFin = s.find(L'+', nDebut);
    m_tabNomsComposantes.push_back(s.substr(nDebut, nFin == std::wstring::npos ? std::wstring::npos : nFin - nDebut));
    if (nFin == std::wstring::npos) break;
    nDebut = nFin + 1;
  }
  m_tabComposantes.resize(m_tabNomsComposantes.size());
  return true;
}

bool CItem::bSetComponent(const wchar_t* psz, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (psz == nullptr || *psz == 0) return true;
  if (nComposante == -1) nComposante = 1;
  if (!__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  m_tabNomsComposantes[static_cast<std::size_t>(nComposante)] = psz;
  return true;
}

namespace {

constexpr u16 kLANG_GENRES_CLE = CItem::kCLE_PRIMAIRE | CItem::kCLE_UNIQUE | CItem::kCLE_DOUBLONS;

}  // namespace

bool CItem::bSetPrimary(bool b, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  __SetKeyBits(b ? kCLE_PRIMAIRE : 0, b ? kLANG_GENRES_CLE : kCLE_PRIMAIRE, -1);
  return true;
}

bool CItem::bSetUnique(bool b, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  __SetKeyBits(b ? kCLE_UNIQUE : 0, b ? kLANG_GENRES_CLE : kCLE_UNIQUE, -1);
  return true;
}

bool CItem::bSetDuplicates(bool b, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  __SetKeyBits(b ? kCLE_DOUBLONS : 0, b ? kLANG_GENRES_CLE : kCLE_DOUBLONS, -1);
  return true;
}

bool CItem::bSetKeyType(int eType, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  switch (eType) {
    case kCLE_TYPE_AUCUNE: __SetKeyBits(0, kLANG_GENRES_CLE, -1); return true;
    case kCLE_TYPE_UNIQUE: __SetKeyBits(kCLE_UNIQUE, kLANG_GENRES_CLE, -1); return true;
    case kCLE_TYPE_DOUBLONS: __SetKeyBits(kCLE_DOUBLONS, kLANG_GENRES_CLE, -1); return true;
    default: return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 1, kLANG_ERR_PARAMETRE);
  }
}

bool CItem::bSetOrderType(int eOrdre, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (!__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  if (eOrdre < kORDRE_ASCENDANT || eOrdre > kORDRE_AUCUN)
    return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 1, kLANG_ERR_PARAMETRE);
  SetOrderType(eOrdre, nComposante);
  return true;
}

bool CItem::bSetAscendant(bool b, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur) || !__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  SetAscendant(b, nComposante);
  return true;
}

bool CItem::bSetIgnoreCase(bool b, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur) || !__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  SetIgnoreCase(b, nComposante);
  return true;
}

bool CItem::bSetIgnorePunctuation(bool b, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur) || !__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  SetIgnorePunctuation(b, nComposante);
  return true;
}

bool CItem::bSetIgnoreAccent(bool b, int nComposante, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur) || !__bValidKLComponent_Set(&nComposante, pclErreur)) return false;
  SetIgnoreAccent(b, nComposante);
  return true;
}

bool CItem::bSetContentType(int e, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (e != kCONTENU_2070 && e != kCONTENU_2071) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 1, kLANG_ERR_PARAMETRE);
  SetContentType(e);
  return true;
}

bool CItem::bSetCaption(const wchar_t* psz, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  xSetCaption(psz);
  return true;
}

bool CItem::bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  try {
    xSetExtendedInfo(psz);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetGUID(const wchar_t* psz, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  try {
    xSetGUID(psz);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  }
}

bool CItem::bSetIntegerPart(int n, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (!bEnumerationOrCombination()) SetIntegerPart(n);
  return true;
}

bool CItem::bSetDecimalPart(int n, CXError* pclErreur) {
  if (!__bSetPropAllowed(pclErreur)) return false;
  if (!bEnumerationOrCombination()) SetDecimalPart(n);
  return true;
}

bool CItem::bSetConstraintNotNull(bool b, CXError*) {
  m_nOptions = b ? (m_nOptions | kOPTION_NULL_REFUSE) : (m_nOptions & ~kOPTION_NULL_REFUSE);
  return true;
}

void CItem::GetThumbnailType(int i, stTHUMBNAILTYPE* pst) const {
  STThumbnail st{};
  GetThumbnailType(i, &st);
  for (std::size_t n = 0; n < st.size(); ++n) pst->w[n] = st[n];
}

std::wstring CItem::sGetKeyExpression() const {
  if (!bIsKey()) return std::wstring();
  if (!m_sXBaseCle.empty()) return m_sXBaseCle;
  std::wstring s;
  const std::size_t n = std::max(m_tabComposantes.size(), m_tabNomsComposantes.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s += L'+';
    const wchar_t* psz = pszGetComponent(static_cast<int>(i));
    if (psz != nullptr) s += psz;
  }
  return s;
}

// ---- The property table of an item of a table description.

bool CItem::bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const {
  if (pclValeur == nullptr) return bSetGPFForKL_And_RetFALSE(13, 13, pclErreur);
  if ((nPropriete >= 115 && nPropriete <= 118) || nPropriete == 120) {
    if (nIndice >= 1) --nIndice;
  }
  auto* pclMoi = const_cast<CItem*>(this);  // the key size is cached on first reading
  switch (nPropriete) {
    case 0: return bGetPropName(pclValeur);
    case 12: return bGetPropType(pclValeur);
    case 22: return bGetPropDimension(pclValeur);
    case 23: return bGetPropSize(pclValeur);
    case 24: return bGetPropDefaultValue(pclValeur, nIndice, pclErreur);
    case 25:
      if (!__bValidKLComponent_Get(&nIndice, pclErreur)) return false;
      QBMISC_SetValeurEntier(pclValeur, eGetKeyType());
      return true;
    case 26: QBMISC_SetValeurTexte110(pclValeur, sGetKeyExpression()); return true;
    case 27:
    case 28:
    case 29: {
      if (!__bValidKLComponent_Get(&nIndice, pclErreur)) return false;
      const u16 w = nIndice < 0 ? m_wCle : wGetKeyType(nIndice);
      const u16 wBit = nPropriete == 27 ? kCLE_IGNORE_ACCENTS : nPropriete == 28 ? kCLE_IGNORE_CASSE : kCLE_IGNORE_PONCTUATION;
      QBMISC_SetValeurBooleen(pclValeur, (w & wBit) == 0);
      return true;
    }
    case 30: return bGetPropPhysicalIndex(pclValeur);
    case 31: return bGetPropNumComponent(pclValeur);
    case 32: return bGetPropMemo(pclValeur);
    case 33: return bGetPropLiteral(pclValeur);
    case 34: return bGetPropComposedKey(pclValeur);
    case 35: {
      if (!__bValidKLComponent_Get(&nIndice, pclErreur)) return false;
      const wchar_t* psz = pszGetComponent(nIndice < 0 ? 0 : nIndice);
      QBMISC_SetValeurTexte110(pclValeur, psz != nullptr ? psz : L"");
      return true;
    }
    case 36: return bGetPropNumerical(pclValeur);
    case 37: return bGetPropBinary(pclValeur);
    case 38: return bGetPropCaption(pclValeur);
    case 39:
      if (!__bValidKLComponent_Get(&nIndice, pclErreur)) return false;
      QBMISC_SetValeurEntier(pclValeur, eGetOrderType(nIndice));
      return true;
    case 91: return bGetPropExtendedInfo(pclValeur);
    case 92: return bGetPropNullDefaultValue(pclValeur, nIndice, pclErreur);
    case 115:
    case 122: return bGetPropNbThumbnail(pclValeur);
    case 116:
    case 117: {
      const int i = nIndice < 0 ? 0 : nIndice;
      if (!bThumbnailsDefined() || i >= nGetNumThumbnailType()) {
        QBMISC_SetValeurEntier(pclValeur, 0);
        return true;
      }
      const STThumbnail& st = m_tabThumbnails[static_cast<std::size_t>(i)];
      if (st[kTHUMB_TYPE] != 1)
        return bSetErrorForKL_And_RetFALSE(pclErreur, 13, nPropriete == 117 ? 53 : 52, kLANG_ERR_VIGNETTE_TYPE, i + 1,
                                           pszGetName());
      QBMISC_SetValeurEntier(pclValeur, st[nPropriete == 117 ? kTHUMB_HAUTEUR : kTHUMB_LARGEUR]);
      return true;
    }
    case 118: return bGetPropThumbnail(pclValeur);
    case 119: return bGetPropVisibleEndUser(pclValeur);
    case 120: return bGetPropInfoThumbnailGeneration(pclValeur);
    case 125: return bGetPropIntegerPart(pclValeur);
    case 126: return bGetPropDecimalPart(pclValeur);
    case 127:
    case 131: return bGetPropLocale(pclValeur);
    case 130: return pclMoi->bGetPropKeySize(pclValeur);
    case 132: return bGetPropNullAllowed(pclValeur);
    case 134:
      // The language's object of an enumeration or combination comes from
      // its description object, which items do not hold yet.
      pclValeur->SetNull(true);
      return true;
    case 135: return bGetPropValueExpression(pclValeur, nIndice, pclErreur);
    case 136: return bGetPropDefaultExpression(pclValeur, nIndice, pclErreur);
    case 137: return bGetPropValueExpressionPersist(pclValeur, nIndice, pclErreur);
    case 138: return bGetPropTimestampType(pclValeur, nIndice, pclErreur);
    case 139: return bGetPropTimestampUTC(pclValeur, nIndice, pclErreur);
    default: return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 13, kLANG_ERR_PROPRIETE, pszGetName());
  }
}

bool CItem::bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  if ((nPropriete >= 115 && nPropriete <= 118) || nPropriete == 120) {
    if (nIndice >= 1) --nIndice;
  }
  CAny clNull;
  clNull.SetNull(true);
  const CAny& cl = pclValeur != nullptr ? *pclValeur : clNull;
  switch (nPropriete) {
    case 0: return bSetName(LangTexte(pclValeur).c_str(), pclErreur);
    case 12: return bSetType(nLangEntier(pclValeur), pclErreur);
    case 22: return bSetDimension(nLangEntier(pclValeur), pclErreur);
    case 23: return bSetLogicalSize(nLangEntier(pclValeur), pclErreur);
    case 24: return bSetPropDefaultValue(cl, nIndice, pclErreur);
    case 25: return bSetKeyType(nLangEntier(pclValeur), pclErreur);
    case 26: return bSetKeyExpression(LangTexte(pclValeur).c_str(), pclErreur);
    case 27:
    case 28:
    case 29:
      if (!__bSetPropAllowed(pclErreur) || !__bValidKLComponent_Set(&nIndice, pclErreur)) return false;
      return nPropriete == 27   ? bSetPropAccentSensitive(cl, nIndice)
             : nPropriete == 28 ? bSetPropCaseSensitive(cl, nIndice)
                                : bSetPropPunctuationSensitive(cl, nIndice);
    case 35: return bSetComponent(LangTexte(pclValeur).c_str(), nIndice, pclErreur);
    case 39: return bSetOrderType(nLangEntier(pclValeur), nIndice, pclErreur);
    case 91:
      if (!__bSetPropAllowed(pclErreur)) return false;
      try {
        xSetExtendedInfo(LangTexte(pclValeur).c_str());
      } catch (CXError&) {
        // The text is kept as far as it goes; the property does not fail.
      }
      return true;
    case 92: return bSetPropNullDefaultValue(cl, nIndice, pclErreur);
    case 116:
    case 117: {
      if (!__bSetPropAllowed(pclErreur)) return false;
      const int i = nIndice < 0 ? 0 : nIndice;
      const int nEntrees = nGetNumThumbnailType();
      long long ll = 0;
      bLangEntier(pclValeur, &ll);
      if (i > nEntrees || ll < 0 || ll > 65535)
        return bSetErrorForKL_And_RetFALSE(pclErreur, 13, nPropriete == 117 ? 50 : 48, kLANG_ERR_VIGNETTE_INDICE,
                                           nEntrees + 1, 65535);
      const u16 n = static_cast<u16>(ll);
      if (i == nEntrees) {
        SetThumbnailsDefined(true);
        AddThumbnailType(STThumbnail{0, 1, n, n, 0, 0});
        return true;
      }
      STThumbnail& st = m_tabThumbnails[static_cast<std::size_t>(i)];
      if (st[kTHUMB_TYPE] != 1)
        return bSetErrorForKL_And_RetFALSE(pclErreur, 13, nPropriete == 117 ? 51 : 49, kLANG_ERR_VIGNETTE_TYPE, i,
                                           pszGetName());
      st[nPropriete == 117 ? kTHUMB_HAUTEUR : kTHUMB_LARGEUR] = n;
      return true;
    }
    case 119:
      if (!__bSetPropAllowed(pclErreur)) return false;
      return bSetPropVisibleEndUser(cl);
    case 125: return bSetIntegerPart(nLangEntier(pclValeur), pclErreur);
    case 126: return bSetDecimalPart(nLangEntier(pclValeur), pclErreur);
    case 127:
    case 131:
      if (!__bSetPropAllowed(pclErreur)) return false;
      return bSetPropLocale(cl);
    case 130: return bSetKeySize(nLangEntier(pclValeur), pclErreur);
    case 132:
      if (!__bSetPropAllowed(pclErreur)) return false;
      return bSetPropNullAllowed(cl);
    case 134:
      // Nothing is attached yet: the former description is released (none).
      return __bSetPropAllowed(pclErreur);
    case 135: return bSetPropValueExpression(cl, nIndice, pclErreur);
    case 136: return bSetPropDefaultExpression(cl, nIndice, pclErreur);
    case 137: return bSetPropValueExpressionPersist(cl, nIndice, pclErreur);
    case 138: return bSetPropTimestampType(cl, nIndice, pclErreur);
    case 139: return bSetPropTimestampUTC(cl, nIndice, pclErreur);
    default: return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 12, kLANG_ERR_LECTURE_SEULE, pszGetName());
  }
}

}  // namespace vj

namespace vj {

bool CItem::bGetPropertyOfAccess(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const {
  if (pclValeur == nullptr) return bSetGPFForKL_And_RetFALSE(13, 13, pclErreur);
  switch (nPropriete) {
    case 71: return bGetPropInitialItem(pclValeur);
    case 72: return bGetPropInitialFile(pclValeur);
    case 131: return bGetPropDescribedLocale(pclValeur);
    case 0: case 12: case 91: case 122: case 125: case 126: case 127: case 130: case 132:
      return bGetProperty(nIndice, nPropriete, pclValeur, pclErreur);
    default:
      if ((nPropriete >= 22 && nPropriete <= 39) || (nPropriete >= 115 && nPropriete <= 120) ||
          (nPropriete >= 134 && nPropriete <= 139))
        return bGetProperty(nIndice, nPropriete, pclValeur, pclErreur);
      return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 13, kLANG_ERR_PROPRIETE, pszGetName());
  }
}

bool CItem::bSetPropertyOfAccess(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  if (nPropriete == 125 || nPropriete == 126 || nPropriete == 127)
    return bSetProperty(nIndice, nPropriete, pclValeur, pclErreur);
  return bSetErrorForKL_And_RetFALSE(pclErreur, 13, 12, kLANG_ERR_LECTURE_SEULE, pszGetName());
}

}  // namespace vj
