// Values cast to what an item stores: the cast of writes and key searches,
// the cast of a bare engine type, the filter cast of bounds, the cast errors,
// the comparison of a record's bytes, and the key bytes of a value.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/items/PlageEntierItem.h"
#include "db/items/QBMiscCast.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "include/IDecimal.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/UnicodeForms.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

namespace {

const u8 g_abyCastVide[4] = {};
const char g_szCastBlanc[2] = " ";

// The decimal of a value of kind 13 (null otherwise).
IDecimal* piCastDecimal(const CAny* pcl) {
  if (pcl->nGetTypeCode() != 13) return nullptr;
  IDecimal* pi = nullptr;
  if (pcl->pclGetKind()->nFillBuffer(&pi) >= 100) return nullptr;
  return pi;
}

// The item's cast error: user error nCode with the file and item names as
// message arguments, the file and the item as information 6 and 7.
[[noreturn]] void CastLeve(unsigned int b, unsigned int nCode, const wchar_t* pszFichier, const wchar_t* pszItem,
                           const CXError* pclCause) {
  _CXErrorModule7 cl;
  if (pclCause != nullptr) cl.Copy(*pclCause);
  if (pclCause != nullptr)
    cl.ChangeUserError(&gstMyModuleInfo7, nCode, pszFichier, pszItem);
  else
    cl.SetUserError(&gstMyModuleInfo7, nCode, pszFichier, pszItem);
  if (b != 0) QBAddReferenceIE(&cl, 13, b);
  cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszFichier);
  cl.AddInfo(CXError::EIT_ITEMNAME, pszItem);
  throw cl;
}

}  // namespace

bool CItem::bSetTypeExterne(IEnumerationCombinaisonManager* pi, int nIndice) {
  if (pi == nullptr) return false;
  if (m_nType == TYPE_ENUMERATION) {
    IEnumerationVM* piE = pi->vpiGetEnumeration(nIndice);
    if (piE == nullptr) return false;
    SetEnumerationVM(piE);
    piE->vRelease();
    return true;
  }
  if (m_nType == TYPE_COMBINAISON) {
    ICombinaisonVM* piC = pi->vpiGetCombinaison(nIndice);
    if (piC == nullptr) return false;
    SetCombinaisonVM(piC);
    piC->vRelease();
    return true;
  }
  return false;
}

void CItem::xGetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur,
                                   const CDataAccess* pclAccess, const CDataAccess* pclMessages,
                                   signed char bFormeStockee) const {
  const wchar_t* pszFichier = pclMessages != nullptr ? pclMessages->vpszGetName() : L"";
  const u16 nKind = pclValeur->nGetTypeCode();
  if (m_wTypeKL == 28 || bComposedKey()) {
    if (nKind != 18 && nKind != 19 && nKind != 28)
      CastLeve(bComposedKey() ? 71 : 72, bComposedKey() ? 71049 : 71001, pszFichier, pszGetName(), nullptr);
  } else if (m_nType == TYPE_TEXTE && nKind == 19) {
  } else if (m_nType == TYPE_UNICODE && nKind == 16) {
  } else if (m_nType == TYPE_ENUMERATION) {
    if (bFormeStockee == 0) {
      IEnumerationVM* pi = vpiGetEnumerationVM();
      CXError clErreur(&gstMyModuleInfo7);
      unsigned int n = 0;
      if (pi == nullptr || !pi->vbAnyVersValeurQB(*pclValeur, &n, &clErreur))
        CastLeve(0, 71002, pszFichier, pszGetName(), pi != nullptr ? &clErreur : nullptr);
      pclValeur->__SetType(4);
      pclValeur->pclGetKind()->SetValue(&n, 4);
      pclValeur->SetNull(false);
    }
  } else if (m_nType == TYPE_COMBINAISON) {
    if (bFormeStockee == 0) {
      ICombinaisonVM* pi = vpiGetCombinaisonVM();
      CXError clErreur(&gstMyModuleInfo7);
      std::vector<u8> tab(std::max<std::size_t>(m_nTaille, 8), 0);
      if (pi == nullptr || !pi->vbAnyVersValeurQB(*pclValeur, tab.data(), m_nTaille, &clErreur))
        CastLeve(0, 71002, pszFichier, pszGetName(), pi != nullptr ? &clErreur : nullptr);
      if (m_nTaille <= 8) {
        pclValeur->__SetType(5);
        pclValeur->pclGetKind()->SetValue(tab.data(), 8);
      } else {
        pclValeur->__SetType(28);
        pclValeur->pclGetKind()->SetValue(tab.data(), m_nTaille);
      }
      pclValeur->SetNull(false);
    }
    void* p = nullptr;
    if (pclValeur->pclGetKind()->nGetDataAdr(&p) >= 100) CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
    *ppData = p;
    *pnTaille = m_nTaille;
    return;
  } else if (m_wTypeKL == 26 && nKind == 28 && pclValeur->nCastFrom_BIN_DATEHEURE_To_DATEHEURE() == 0) {
  } else if (m_wTypeKL == 27 && nKind == 28 && pclValeur->nCastFrom_BIN_DUREE_To_DUREE() == 0) {
  } else if (nKind != m_wTypeKL && pclValeur->__nCastTo(m_wTypeKL, nullptr, 0) > 1) {
    CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
  }
  if (m_nType == TYPE_DECIMAL) {
    IDecimal* pi = piCastDecimal(pclValeur);
    if (pi == nullptr) CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
    if (nGetIntegerPart() + nGetDecimalPart() == 0) {
      // Without digits the item holds the whole decimal: its precision,
      // its scale and its mantissa (18 bytes), as the record reads it back.
      u8 abForme[18];
      pi->GetPSB(abForme);
      pclValeur->__SetType(28);
      pclValeur->pclGetKind()->SetValue(abForme, sizeof abForme);
      pclValeur->SetNull(false);
      void* p = nullptr;
      if (pclValeur->pclGetKind()->nGetDataAdr(&p) >= 100) CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
      *ppData = p;
      *pnTaille = sizeof abForme;
      return;
    }
    if ((pi->nCastTo(nGetIntegerPart() + nGetDecimalPart(), nGetDecimalPart()) & 2) != 0)
      CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
    *ppData = pi->pGetUtileData();
    *pnTaille = static_cast<unsigned>(pi->nGetUtileDataSize());
    return;
  }
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(pclValeur, &p, &n);
  // A composed key described as a text holds its components side by side,
  // each text component already completed within its own part: its zero
  // bytes are its numbers' (the lead 2 is 02 00 00 00), no padding.
  if (m_nType == TYPE_TEXTE && !bComposedKey()) {
    const bool bEspace = pclAccess != nullptr && pclAccess->vbGetSpaceCompatible55();
    if (n == 0) {
      p = bEspace ? static_cast<const void*>(g_szCastBlanc) : static_cast<const void*>(g_abyCastVide);
      n = 1;
    } else if (bEspace && std::memchr(p, 0, n) != nullptr) {
      // A shared text is made this value's own before it is patched.
      if (nKind == 19 && pclValeur->nUnshare() != 0) CastLeve(73, 71002, pszFichier, pszGetName(), nullptr);
      QBMISC_DonneesValeur(pclValeur, &p, &n);
      u8* pby = static_cast<u8*>(const_cast<void*>(p));
      for (unsigned long i = n; i > 0 && pby[i - 1] == 0; --i) pby[i - 1] = ' ';
    }
  } else if (m_nType == TYPE_UNICODE && n == 0) {
    p = g_abyCastVide;
    n = 4;
  }
  *ppData = p;
  *pnTaille = static_cast<unsigned>(n);
}

int CItem::nEntierLePlusProche(CAny* pclValeur) const {
  if (m_wTypeKL < 2 || m_wTypeKL > 9 || pclValeur == nullptr) return 0;
  // A value of the item's kind, or an integer of a kind its range covers
  // (narrower, and signed only into a signed item), is one of its values.
  const u16 nKind = pclValeur->nGetTypeCode();
  if (nKind == m_wTypeKL ||
      (nKind >= 2 && nKind <= 9 && ((nKind - 2u) & 3u) < ((m_wTypeKL - 2u) & 3u) && (nKind < 6 || m_wTypeKL >= 6)))
    return 0;
  if (bComposedKey() || bEnumerationOrCombination() || pclValeur->bEstNull()) return 0;
  u64 n = 0;
  int nEcart = 0;
  if (ePlageEntierItem(*pclValeur, m_wTypeKL, &n, &nEcart) == EPlageEntier::kINCONNUE || nEcart == 0) return 0;
  CAny cl;
  cl.bAffecteFixe(m_wTypeKL, n);
  *pclValeur = cl;
  return nEcart;
}

bool CItem::bEntierVoisin(CAny* pclValeur, int nCote) const {
  if (m_wTypeKL < 2 || m_wTypeKL > 9 || pclValeur->nGetTypeCode() != m_wTypeKL) return false;
  const unsigned nBits = 8u << ((m_wTypeKL - 2u) & 3u);
  const bool bSigne = m_wTypeKL >= 6;
  u64 n = 0;
  std::memcpy(&n, pclValeur->pGetValeur(), nBits / 8);
  const u64 nMasque = nBits == 64 ? ~u64{0} : (u64{1} << nBits) - 1;
  // The ends in two's complement within the width.
  const u64 nMax = bSigne ? nMasque >> 1 : nMasque;
  const u64 nMin = bSigne ? (nMasque >> 1) + 1 : 0;
  if (n == (nCote > 0 ? nMax : nMin)) return false;
  n = (nCote > 0 ? n + 1 : n - 1) & nMasque;
  CAny cl;
  cl.bAffecteFixe(m_wTypeKL, n);
  *pclValeur = cl;
  return true;
}

void CItem::BorneEntiere(CAny* pclValeur, bool bMin, bool* pbInclus) const {
  const int nEcart = nEntierLePlusProche(pclValeur);
  if (nEcart != 0) *pbInclus = bMin ? nEcart < 0 : nEcart > 0;
}

void CItem::s_GetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur, u16 eQBType,
                                    int nPrecision, int nScale) {
  int nStockage = 0;
  u16 wKL = 0;
  if (!s_bTypesOfQBType(eQBType, &nStockage, &wKL)) wKL = 0;
  const u16 nKind = pclValeur->nGetTypeCode();
  if (eQBType == kANALYSE_DATEHEURE && nKind == 28 && pclValeur->nCastFrom_BIN_DATEHEURE_To_DATEHEURE() == 0) {
  } else if (eQBType == kANALYSE_DUREE && nKind == 28 && pclValeur->nCastFrom_BIN_DUREE_To_DUREE() == 0) {
  } else if (nKind != wKL) {
    (void)pclValeur->__nCastTo(wKL, nullptr, 0);
  }
  if (eQBType == kANALYSE_DECIMAL) {
    IDecimal* pi = piCastDecimal(pclValeur);
    if (pi != nullptr) {
      (void)pi->nCastTo(nPrecision, nScale);
      *ppData = pi->pGetUtileData();
      *pnTaille = static_cast<unsigned>(pi->nGetUtileDataSize());
      return;
    }
  }
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(pclValeur, &p, &n);
  *ppData = p;
  *pnTaille = static_cast<unsigned>(n);
}

void CItem::xThrowErrorCast(CXError& cl) const {
  cl.ChangeUserError(&gstMyModuleInfo7, 71051, pszGetName());
  xThrowError(&cl, 0);
}

void CItem::__xThrowErrorCast(const CDataAccess* pclAccess, CXError& cl) const {
  cl.ChangeUserError(&gstMyModuleInfo7, 71002, pclAccess != nullptr ? pclAccess->vpszGetName() : L"", pszGetName());
  xThrowError(&cl, 0);
}

bool CItem::bEquals(const CRecord* pclRecord, const void* pData, unsigned nLongueur) const {
  if (pclRecord == nullptr || static_cast<u64>(m_nOffset) + nLongueur > pclRecord->nGetDataSize()) return false;
  if (nLongueur == 0) return true;
  return pData != nullptr && std::memcmp((*pclRecord)[m_nOffset], pData, nLongueur) == 0;
}

void CItem::xCalculateKeyValueNoCast(CKLBIN& clOut, CDataAccess*, const CAny* pclValeur) const {
  const void* p = nullptr;
  unsigned long n = 0;
  if (IDecimal* pi = piCastDecimal(pclValeur)) {
    p = pi->pGetUtileData();
    n = static_cast<unsigned long>(pi->nGetUtileDataSize());
  } else {
    QBMISC_DonneesValeur(pclValeur, &p, &n);
  }
  const u32 nCle = const_cast<CItem*>(this)->nGetKeySize();
  // Short keys on the stack, others allocated by the computation.
  u8 abyPile[80];
  u8* pby = nCle < sizeof abyPile ? abyPile : nullptr;
  u32 nTaille = static_cast<u32>(n);
  try {
    CTableGeneric::xCalculateGenericKeyValue(this, &pby, p, &nTaille, m_wCle, 0, 0,
                                             bComposedKey() ? CTableGeneric::kFORME_UTF16 : CTableGeneric::kFORME_WCHAR);
  } catch (...) {
    if (pby != abyPile) delete[] pby;
    throw;
  }
  const int nErreur = clOut.nAssign(pby, static_cast<int>(nTaille), 0);
  if (pby != abyPile) delete[] pby;
  if (nErreur != 0) xThrowError(13, 74, kQB_ERREUR_GPF);
}

void CItem::xCalculateComposedKeyValue(CKLBIN& clOut, CDataAccess* pclAccess, u32 nNombre, CAny** ppclValeurs) const {
  CAny cl;
  xBuildKey(pclAccess, &cl, nNombre, ppclValeurs, 0, 0);
  xCalculateKeyValueNoCast(clOut, pclAccess, &cl);
}

namespace {
// The value kinds of 8-bit texts: fixed length, dynamic.
constexpr u16 kCAST_TEXTE_FIXE = 18;
constexpr u16 kCAST_TEXTE_DYNAMIQUE = 19;
}  // namespace

bool QBMISC_bTexteDeFormeStockee(const CItem* pclItem, CAny* pclValeur) {
  if (pclItem == nullptr || pclItem->m_nType != CItem::TYPE_UNICODE || pclItem->bComposedKey() ||
      pclValeur == nullptr || pclValeur->nGetTypeCode() != 28)
    return false;
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(pclValeur, &p, &n);
  const u8* pby = static_cast<const u8*>(p);
  if (pby == nullptr) n = 0;
  // The units (the bytes need not be aligned), up to their terminator.
  std::vector<unsigned short> tabUnites(n / 2);
  if (!tabUnites.empty()) std::memcpy(tabUnites.data(), pby, tabUnites.size() * 2);
  const std::size_t nUnites =
      static_cast<std::size_t>(std::find(tabUnites.begin(), tabUnites.end(), 0) - tabUnites.begin());
  std::wstring s(static_cast<std::size_t>(UTF16ToWideChar(tabUnites.data(), static_cast<int>(nUnites), nullptr, 0)),
                 L'\0');
  if (!s.empty())
    UTF16ToWideChar(tabUnites.data(), static_cast<int>(nUnites), s.data(), static_cast<int>(s.size()));
  // The bytes past the terminator (or past the last unit).
  const unsigned long i = static_cast<unsigned long>(std::min(nUnites + 1, tabUnites.size()) * 2);
  // What follows the text: bytes 0xFF alone close a bound that takes every
  // text starting with it (a key value followed by the greatest byte).
  const bool bSuite = i < n && std::all_of(pby + i, pby + n, [](u8 by) { return by == 0xFF; });
  if (bSuite && (s.empty() || s.back() != static_cast<wchar_t>(0xFFFF))) s += static_cast<wchar_t>(0xFFFF);
  // The zero-terminated wide text the language's texts give a bound.
  const bool bNull = pclValeur->bEstNull();
  pclValeur->__SetType(110);
  pclValeur->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  pclValeur->SetFlags(0);
  pclValeur->SetNull(bNull);
  return true;
}

void QBMISC_CastForFilter(const CItem* pclItem, CAny* pclValeur, signed char bFormeStockee) {
  (void)QBMISC_bTexteDeFormeStockee(pclItem, pclValeur);
  const u16 nKind = pclValeur->nGetTypeCode();
  const int nType = pclItem->m_nType;
  if (nType == CItem::TYPE_ENUMERATION || nType == CItem::TYPE_COMBINAISON) {
    if (bFormeStockee != 0) return;
    CXError clErreur(&gstMyModuleInfo7);
    bool bOk = false;
    if (nType == CItem::TYPE_ENUMERATION) {
      unsigned int n = 0;
      IEnumerationVM* pi = pclItem->vpiGetEnumerationVM();
      bOk = pi != nullptr && pi->vbAnyVersValeurQB(*pclValeur, &n, &clErreur);
      if (bOk) {
        pclValeur->__SetType(4);
        pclValeur->pclGetKind()->SetValue(&n, 4);
      }
    } else {
      const u32 nTaille = pclItem->nGetItemSize();
      std::vector<u8> tab(std::max<u32>(nTaille, 8), 0);
      ICombinaisonVM* pi = pclItem->vpiGetCombinaisonVM();
      bOk = pi != nullptr && pi->vbAnyVersValeurQB(*pclValeur, tab.data(), nTaille, &clErreur);
      if (bOk) {
        pclValeur->__SetType(nTaille <= 8 ? 5 : 28);
        pclValeur->pclGetKind()->SetValue(tab.data(), nTaille <= 8 ? 8 : nTaille);
      }
    }
    if (!bOk) pclItem->xThrowErrorCast(clErreur);
    pclValeur->SetNull(false);
    return;
  }
  // The one-character extremes of bounds.
  int nExtreme = 0;  // 1 the maximum, -1 the minimum
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(pclValeur, &p, &n);
  if ((nKind == 18 || nKind == 19) && n == 1 && p != nullptr) {
    const u8 c = *static_cast<const u8*>(p);
    nExtreme = c == 0xFF ? 1 : c == 0 ? -1 : 0;
  } else if ((nKind == 16 || nKind == 110) && n == sizeof(wchar_t) && p != nullptr) {
    const wchar_t c = *static_cast<const wchar_t*>(p);
    nExtreme = c == static_cast<wchar_t>(-1) ? 1 : c == 0 ? -1 : 0;
  }
  // The extreme's bytes make the value only for a kind made of bytes.
  if (nExtreme != 0 && CItem::s_bNumerical(nType) && pclItem->m_nType != CItem::TYPE_DECIMAL &&
      CRecord::s_bKindFromBytes(pclItem->wGetKLType())) {
    u8 aby[8] = {};
    const u32 nTaille = std::min<u32>(pclItem->nGetItemSize(), 8);
    const bool bSigne = nType == 2 || nType == 3 || nType == 4 || nType == 5 || nType == 16;
    if (nType == 6 || nType == 7) {
      if (nTaille == 4) {
        const float f = nExtreme > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
        std::memcpy(aby, &f, 4);
      } else {
        const double d = nExtreme > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
        std::memcpy(aby, &d, 8);
      }
    } else if (nExtreme > 0) {
      std::memset(aby, 0xFF, nTaille);
      if (bSigne) aby[nTaille - 1] = 0x7F;
    } else if (bSigne) {
      aby[nTaille - 1] = 0x80;
    }
    pclValeur->__SetType(pclItem->wGetKLType());
    pclValeur->pclGetKind()->SetValue(aby, nTaille);
    pclValeur->SetNull(false);
    return;
  }
  if (nExtreme > 0 && pclItem->wGetKLType() == 26) {
    CDateTimeBase cl;
    cl.FromString(L"99991231235959999");
    pclValeur->__SetType(26);
    pclValeur->pclGetKind()->SetValue(&cl, sizeof cl);
    pclValeur->SetNull(false);
    return;
  }
  // A text item's value kind is a fixed-length 8-bit text: a bound takes
  // the dynamic text of that width (the key's form pads it), and an 8-bit
  // text stays as it is, without the machine's conversion.
  const u16 wCible = pclItem->wGetKLType() == kCAST_TEXTE_FIXE ? kCAST_TEXTE_DYNAMIQUE : pclItem->wGetKLType();
  const bool bDejaTexte = wCible == kCAST_TEXTE_DYNAMIQUE && nKind == kCAST_TEXTE_FIXE;
  if (!bDejaTexte && pclValeur->__nCastTo(wCible, nullptr, 0) > 1) {
    CXError clErreur(&gstMyModuleInfo7);
    pclItem->xThrowErrorCast(clErreur);
  }
  if (pclItem->m_nType == CItem::TYPE_DECIMAL)
    if (IDecimal* pi = piCastDecimal(pclValeur))
      (void)pi->nCastTo(pclItem->nGetIntegerPart() + pclItem->nGetDecimalPart(), pclItem->nGetDecimalPart());
}

}  // namespace vj
