#include "db/table/CTableGeneric.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableDesc.h"
#include "include/IUnicodeManager.h"
#include "util/strings/StringCopy.h"
#include "db/manager/QBMISCIndex.h"
#include "db/module/ErreursQB.h"
#include "db/manager/QBMiscOctets.h"
#include "include/IDecimal.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr u16 kTGEN_DESCENDANT = 0x0400;
constexpr u16 kTGEN_ASCENDANT = 0x0800;
constexpr u16 kTGEN_TRIS = 0x0003;

bool TGenVariable(u16 n) { return n == 1 || n == 12 || n == 13 || n == 17 || n == 20 || n == 21; }
bool TGenUnicode(u16 n) { return n == 20 || n == 21; }

// A component of a key as the walk sees it: its item, its key flags and
// whether its slot is inverted.
struct STTGenComposante {
  CItem* pclItem;
  u16 wCle;
  bool bInverse;
  u32 nTailleCle;
};

// A key's components in walk order: a plain item's one held in place (no
// list allocated for the searches of nearly every key), a composed key's in
// a list.
class CTGenComposantes {
 public:
  CTGenComposantes(const CItem* pclItem, u16 wCle) {
    CItem* pcl = const_cast<CItem*>(pclItem);
    if (!pclItem->bComposedKey()) {
      m_stSeule = {pcl, wCle, (wCle & kTGEN_DESCENDANT) != 0, pcl->nGetKeySize()};
      return;
    }
    m_bListe = true;
    for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
      CItem* pclC = pclItem->piGetComponent(i);
      if (pclC == nullptr) continue;
      const u16 w = pclItem->wGetKeyType(i);
      m_tab.push_back({pclC, w, ((w ^ wCle) & kTGEN_DESCENDANT) != 0, pclItem->nGetComponentKeySize(i + 1)});
    }
  }
  const STTGenComposante* begin() const { return m_bListe ? m_tab.data() : &m_stSeule; }
  const STTGenComposante* end() const { return begin() + size(); }
  std::size_t size() const { return m_bListe ? m_tab.size() : 1; }
  bool empty() const { return size() == 0; }
  const STTGenComposante& operator[](std::size_t i) const { return begin()[i]; }

 private:
  STTGenComposante m_stSeule{};
  std::vector<STTGenComposante> m_tab;
  bool m_bListe = false;
};

CTGenComposantes TGenComposantes(const CItem* pclItem, u16 wCle) { return CTGenComposantes(pclItem, wCle); }

void TGenCleDansRecord(CDataAccess* pclAccess, const CItem* pclItem, u8* pby, u32 nCle, const CRecord* pclRecord,
                       int nCharset);

// One component's slot of the key, nSlot bytes at pby; false when the key
// has no room left for it.
bool TGenComposanteDansRecord(CDataAccess* pclAccess, const CItem* pclItem, const STTGenComposante& st, u8* pby,
                              u32 nSlot, const CRecord* pclRecord, int nCharset) {
  CItem* pclC = st.pclItem;
  if (nSlot == 0) return false;
  if (pclC->bComposedKey() && pclC != pclItem) {
    TGenCleDansRecord(pclAccess, pclC, pby, nSlot, pclRecord, nCharset);
  } else if (pclC->bStocke() && !pclC->bMemo() &&
             static_cast<u64>(pclC->nGetOffset(0)) + pclC->nGetItemSize() <= pclRecord->nGetDataSize()) {
    const u8* p = (*pclRecord)[pclC->nGetOffset(0)];
    int n = static_cast<int>(pclC->nGetItemSize());
    if (pclC->m_nType == CItem::TYPE_BINAIRE) {
      p += 2;
      n = std::max(0, n - 2);
    }
    CTableGeneric::__nConvertAndOrderKey(pclC, pby, static_cast<int>(nSlot), p, n, st.wCle, st.bInverse, nCharset,
                                         CTableGeneric::kFORME_UTF16);
  }
  return true;
}

// The size of a whole number item of 2, 4 or 8 bytes and the sign bit
// its key flips (0 for an unsigned type); 0 for any other item.
u32 TGenTailleEntiere(const CItem* pclItem, u64* pnSigne) {
  *pnSigne = 0;
  switch (pclItem->m_nType) {
    case 3: *pnSigne = 0x8000u; return 2;
    case 9: return 2;
    case 4: *pnSigne = 0x80000000u; return 4;
    case 10:
    case 23: return 4;
    case 5:
    case 16: *pnSigne = 0x8000000000000000ull; return 8;
    case 11: return 8;
    default: return 0;
  }
}

// The n bytes (2, 4 or 8) of a whole number at p written as its key.
void TGenEntierVersCle(const u8* p, u32 n, u64 nSigne, bool bInverse, u8* pby) {
  u64 v = 0;
  if (n == 2) {
    u16 w;
    std::memcpy(&w, p, 2);
    v = w;
  } else if (n == 4) {
    u32 w;
    std::memcpy(&w, p, 4);
    v = w;
  } else {
    std::memcpy(&v, p, 8);
  }
  v ^= nSigne;
  if (bInverse) v = ~v;
  // Big-endian: the low n bytes of v, most significant first.
  if (n == 2) {
    const u16 w = __builtin_bswap16(static_cast<u16>(v));
    std::memcpy(pby, &w, 2);
  } else if (n == 4) {
    const u32 w = __builtin_bswap32(static_cast<u32>(v));
    std::memcpy(pby, &w, 4);
  } else {
    const u64 w = __builtin_bswap64(v);
    std::memcpy(pby, &w, 8);
  }
}

// The key of a plain stored whole number of 2, 4 or 8 bytes whose slot is
// its own size, written straight from the record: its bytes big-endian, a
// signed type's sign bit flipped, every byte inverted for a descending key,
// as the conversion of the general road writes it (an add builds two or
// three such keys, a unique one twice over with its check). False for any
// other item or slot, which takes the general road.
bool TGenbCleEntiere(const CItem* pclItem, bool bInverse, u8* pby, u32 nSlot, const CRecord* pclRecord) {
  u64 nSigne = 0;
  const u32 n = TGenTailleEntiere(pclItem, &nSigne);
  if (n == 0 || nSlot != n || pclItem->nGetItemSize() != n || !pclItem->bStocke() ||
      static_cast<u64>(pclItem->nGetOffset(0)) + n > pclRecord->nGetDataSize())
    return false;
  const u8* p = (*pclRecord)[pclItem->nGetOffset(0)];
  if (p == nullptr) return false;
  TGenEntierVersCle(p, n, nSigne, bInverse, pby);
  return true;
}

void TGenCleDansRecord(CDataAccess* pclAccess, const CItem* pclItem, u8* pby, u32 nCle, const CRecord* pclRecord,
                       int nCharset) {
  const u16 wCle = pclItem->wGetKeyType();
  if (!pclItem->bComposedKey()) {
    // A plain item, its one component (no list built for it).
    CItem* pcl = const_cast<CItem*>(pclItem);
    const STTGenComposante st{pcl, wCle, (wCle & kTGEN_DESCENDANT) != 0, pcl->nGetKeySize()};
    const u32 nSlot = std::min(st.nTailleCle, nCle);
    if (TGenbCleEntiere(pclItem, st.bInverse, pby, nSlot, pclRecord)) return;
    TGenComposanteDansRecord(pclAccess, pclItem, st, pby, nSlot, pclRecord, nCharset);
    return;
  }
  u32 o = 0;
  for (const STTGenComposante& st : TGenComposantes(pclItem, wCle)) {
    if (!TGenComposanteDansRecord(pclAccess, pclItem, st, pby + o, std::min(st.nTailleCle, nCle - std::min(o, nCle)),
                                  pclRecord, nCharset))
      break;
    o += st.nTailleCle;
  }
}

}  // namespace

void CTableGeneric::__InvertKey(u8* pby, u32 n) {
  u32 i = 0;
  for (; i + 4 <= n; i += 4) {
    u32 w;
    std::memcpy(&w, pby + i, 4);
    w = ~w;
    std::memcpy(pby + i, &w, 4);
  }
  for (; i < n; ++i) pby[i] = static_cast<u8>(~pby[i]);
}

int CTableGeneric::__nConvertAndOrderKey(const CItem* pclItem, u8* pbySlot, int nTaille, const void* pValeur,
                                         int nLongueur, u16 wCle, bool bInverse, int nCharset, u32 nForme) {
  const int n = CQBConvertKey::__nConvertKey(pbySlot, nTaille, pValeur, nLongueur, pclItem->m_nType, wCle,
                                             pclItem->nGetIntegerPart(), pclItem->nGetDecimalPart(), nCharset,
                                             nForme);
  if (TGenUnicode(pclItem->m_nType) && (wCle & kTGEN_TRIS) == 0) return n;
  if (bInverse && nTaille > 0) __InvertKey(pbySlot, static_cast<u32>(nTaille));
  return n;
}

bool CTableGeneric::bIntegerKeyOfRecord(const CItem* pclItem, u8* pby, const CRecord* pclRecord) {
  if (pclItem == nullptr || pclRecord == nullptr || pclItem->bComposedKey()) return false;
  // The slot the general road gives a plain item: its whole key size.
  return TGenbCleEntiere(pclItem, (pclItem->wGetKeyType() & kTGEN_DESCENDANT) != 0, pby,
                         const_cast<CItem*>(pclItem)->nGetKeySize(), pclRecord);
}

bool CTableGeneric::bIntegerKeyItem(const CItem* pclItem, u32 nCle) {
  u64 nSigne = 0;
  const u32 n = pclItem != nullptr ? TGenTailleEntiere(pclItem, &nSigne) : 0;
  return n != 0 && n == nCle && !pclItem->bComposedKey() && pclItem->nGetItemSize() == n && pclItem->bStocke() &&
         const_cast<CItem*>(pclItem)->nGetKeySize() == n;
}

void CTableGeneric::xCalculateGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby,
                                              const CRecord* pclRecord, int nCharset) {
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  if (*ppby == nullptr) *ppby = new u8[std::max<u32>(nCle, 1)];
  std::memset(*ppby, 0, nCle);
  TGenCleDansRecord(pclAccess, pclItem, *ppby, nCle, pclRecord, nCharset);
}

bool CTableGeneric::bIntegerKeyValue(const CItem* pclItem, u8* pby, const void* pValeur, u32 nTaille, u16 wCle) {
  u64 nSigne = 0;
  const u32 n = TGenTailleEntiere(pclItem, &nSigne);
  // An enumeration (23) keeps its own cast to its stored form.
  if (n == 0 || pclItem->m_nType == CItem::TYPE_ENUMERATION || pValeur == nullptr || nTaille != n ||
      pclItem->bComposedKey() || pclItem->nGetItemSize() != n || const_cast<CItem*>(pclItem)->nGetKeySize() != n)
    return false;
  TGenEntierVersCle(static_cast<const u8*>(pValeur), n, nSigne, (wCle & kTGEN_DESCENDANT) != 0, pby);
  return true;
}

void CTableGeneric::xCalculateGenericKeyValue(const CItem* pclItem, u8** ppby, const void* pValeur, u32* pnTaille,
                                              u16 wCle, u32 nRemplir, int nCharset, u32 nForme) {
  CItem* pclI = const_cast<CItem*>(pclItem);
  const bool bCompose = pclItem->bComposedKey();
  if (bCompose) nForme = kFORME_UTF16;
  const CTGenComposantes tab = TGenComposantes(pclItem, wCle);
  u32 n = *pnTaille;
  if (n == kTAILLE_A_MESURER) {
    if (!bCompose && TGenUnicode(pclItem->m_nType)) {
      u32 c = 0;
      if (nForme == kFORME_UTF16) {
        const char16_t* psz = static_cast<const char16_t*>(pValeur);
        while (psz != nullptr && psz[c] != 0) ++c;
        n = 2 * c;
      } else {
        n = pValeur != nullptr ? static_cast<u32>(4 * std::wcslen(static_cast<const wchar_t*>(pValeur))) : 0;
      }
    } else if (!bCompose && pclItem->m_nType == CItem::TYPE_TEXTE) {
      n = pValeur != nullptr ? static_cast<u32>(std::strlen(static_cast<const char*>(pValeur))) : 0;
    } else {
      n = bCompose ? pclItem->nGetItemSize() : pclI->nGetKeySize();
      for (const STTGenComposante& st : tab) {
        if (!bCompose) break;
        const u32 nMoins = st.pclItem->m_nType == CItem::TYPE_TEXTE ? 1 : TGenUnicode(st.pclItem->m_nType) ? 4 : 0;
        n = n >= nMoins ? n - nMoins : 0;
      }
    }
  }
  const u32 nCle = pclI->nGetKeySize();
  if (*ppby == nullptr) *ppby = new u8[std::max<u32>(nCle, 1)];
  u8* pby = *ppby;
  std::memset(pby, 0, nCle);
  const u8* pv = static_cast<const u8*>(pValeur);
  u32 p = 0;           // in the value
  u32 o = 0;           // start of the current slot in the key
  u32 nLongueur = 0;   // key bytes produced
  std::size_t iDernier = 0;
  bool bVariable = false;
  for (std::size_t i = 0; i < tab.size() && o < nCle; ++i) {
    const STTGenComposante& st = tab[i];
    CItem* pclC = st.pclItem;
    const bool bDerniere = i + 1 == tab.size();
    const u32 nSlot = std::min(st.nTailleCle, nCle - o);
    const u32 nReste = p < n ? n - p : 0;
    iDernier = i;
    bVariable = TGenVariable(pclC->m_nType);
    u32 nPris = 0;
    u32 nAvance = 0;
    if (bVariable) {
      nPris = bCompose ? std::min(nReste, pclC->nGetUsefulSize(0)) : nReste;
      nAvance = nPris;
      if (bCompose && pclC->m_nType == CItem::TYPE_BINAIRE) {
        u16 w = 0;
        if (nReste >= 2) std::memcpy(&w, pv + p, 2);
        nPris = std::min<u32>(w, nReste >= 2 ? nReste - 2 : 0);
        nPris = std::min(nPris, pclC->nGetUsefulSize(0));
        p += std::min<u32>(2, nReste);
        nAvance = bDerniere ? nPris : std::min(pclC->nGetUsefulSize(0), nReste >= 2 ? nReste - 2 : 0);
      }
    } else {
      // A decimal's value is its memory form of its precision.
      const int nPrecision = pclC->nGetIntegerPart() + pclC->nGetDecimalPart();
      const u32 nFixe = pclC->m_nType == CItem::TYPE_DECIMAL && nPrecision >= 0 && nPrecision <= 38
                            ? (nPrecision == 0 ? 18u : IDecimal::mg_PToN[nPrecision])
                            : pclC->nGetItemSize();
      if (nReste < nFixe) {
        // A partial fixed-size value ends the key, its bytes unconverted.
        const u32 c = std::min(nReste, nSlot);
        if (c != 0) std::memcpy(pby + o, pv + p, c);
        nLongueur = o + c;
        p += nReste;
        break;
      }
      nPris = nFixe;
      nAvance = nPris;
    }
    // The odd last byte of a final Unicode component, 0x00 or 0xFF (a
    // bound's mark), is held back and written twice behind the text.
    int nRetenu = -1;
    if (bCompose && bDerniere && pclC->m_nType == CItem::TYPE_UNICODE && (nPris & 1) != 0 &&
        (pv[p + nPris - 1] == 0x00 || pv[p + nPris - 1] == 0xFF)) {
      nRetenu = pv[p + nPris - 1];
      --nPris;
    }
    int k = nPris == 0 && !bVariable ? 0
                                     : __nConvertAndOrderKey(pclC, pby + o, static_cast<int>(nSlot), pv + p,
                                                             static_cast<int>(nPris), st.wCle, st.bInverse, nCharset,
                                                             nForme);
    if (k < 0) k = 0;
    if (nRetenu >= 0) {
      ++nPris;
      if (static_cast<u32>(k) + 2 <= nSlot) {
        pby[o + static_cast<u32>(k)] = static_cast<u8>(nRetenu);
        pby[o + static_cast<u32>(k) + 1] = static_cast<u8>(nRetenu);
        k += 2;
      }
    }
    u32 nFin = o + static_cast<u32>(k);
    if (bCompose && bDerniere && (pclC->m_nType == CItem::TYPE_TEXTE || TGenUnicode(pclC->m_nType)) &&
        nPris != 0 && nPris >= pclC->nGetUsefulSize(0))
      nFin += pclC->m_nType == CItem::TYPE_TEXTE ? 1 : 4;
    if (bCompose && nPris == 0 && (pclC->m_nType == CItem::TYPE_TEXTE || TGenUnicode(pclC->m_nType)))
      nFin = o + (pclC->m_nType == CItem::TYPE_TEXTE ? 1 : 4);
    nLongueur = std::min(nFin, nCle);
    p += nAvance;
    if (!bCompose) break;
    if (bDerniere) {
      if (p < n && nLongueur < nCle) {
        const u32 c = std::min(n - p, nCle - nLongueur);
        std::memcpy(pby + nLongueur, pv + p, c);
        nLongueur += c;
      }
      break;
    }
    o += st.nTailleCle;
    if (p >= n) break;
  }
  // Fill flags: from the last component reached on.
  u32 oDernier = 0;
  for (std::size_t i = 0; i < iDernier && i < tab.size(); ++i) oDernier += tab[i].nTailleCle;
  if ((nRemplir & kREMPLIR_COMPOSANTE) != 0 && bVariable && !tab.empty()) {
    const u32 nFinSlot = std::min(oDernier + tab[iDernier].nTailleCle, nCle);
    if (nFinSlot > nLongueur) std::memset(pby + nLongueur, 0xFF, nFinSlot - nLongueur);
    nLongueur = std::max(nLongueur, nFinSlot);
    if ((nRemplir & kREMPLIR_CLE) != 0) {
      if (nCle > nLongueur) std::memset(pby + nLongueur, 0xFF, nCle - nLongueur);
      nLongueur = nCle;
    }
  } else if ((nRemplir & kREMPLIR_CLE) != 0 && !tab.empty()) {
    u32 oSlot = std::min(oDernier + tab[iDernier].nTailleCle, nCle);
    if (!pclItem->bComposedWithUnicodeLinguistic_()) {
      if (nCle > oSlot) std::memset(pby + oSlot, 0xFF, nCle - oSlot);
    } else {
      for (std::size_t i = iDernier + 1; i < tab.size() && oSlot < nCle; ++i) {
        const u32 c = std::min(tab[i].nTailleCle, nCle - oSlot);
        const bool bZero = TGenUnicode(tab[i].pclItem->m_nType) && (tab[i].wCle & kTGEN_TRIS) == 0 &&
                           (tab[i].wCle & kTGEN_DESCENDANT) != 0 && (wCle & kTGEN_ASCENDANT) != 0;
        std::memset(pby + oSlot, bZero ? 0x00 : 0xFF, c);
        oSlot += c;
      }
    }
    nLongueur = nCle;
  }
  *pnTaille = nLongueur;
}

namespace {

// Big-endian bytes of n, and back.
u64 TGenLitBE(const u8* p, u32 n) {
  u64 v = 0;
  for (u32 i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

void TGenEcritLE(u8* p, u64 v, u32 n) {
  for (u32 i = 0; i < n; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// The bytes the value of a component takes in the rebuilt value, and the
// bytes of its key part that are read.
u32 TGenTailleValeur(const CItem* pclC) {
  return pclC->nGetUsefulSize(0) + (pclC->m_nType == CItem::TYPE_BINAIRE ? 2u : 0u);
}

// One component's key part of n bytes decoded into pOut (TGenTailleValeur
// bytes, zeroed by the caller).
void TGenDecode(const CItem* pclC, u8* pOut, const u8* pKey, u32 n) {
  const u16 t = pclC->m_nType;
  const u32 nUtile = pclC->nGetUsefulSize(0);
  auto entier = [&](u32 w, bool bSigne) {
    if (n < w || nUtile < w) return;
    u64 v = TGenLitBE(pKey, w);
    if (bSigne) v ^= u64{1} << (8 * w - 1);
    TGenEcritLE(pOut, v, w);
  };
  switch (t) {
    case 1:  // ANSI text: as it is
      std::memcpy(pOut, pKey, std::min(n, nUtile));
      break;
    case 2:
    case 19:
      if (n >= 1 && nUtile >= 1) pOut[0] = static_cast<u8>(pKey[0] ^ 0x80);
      break;
    case 8:
    case 18:
      if (n >= 1 && nUtile >= 1) pOut[0] = pKey[0];
      break;
    case 3: entier(2, true); break;
    case 4: entier(4, true); break;
    case 5:
    case 16: entier(8, true); break;
    case 9: entier(2, false); break;
    case 10: entier(4, false); break;
    case 11: entier(8, false); break;
    case 6:
    case 7: {
      const u32 w = t == 6 ? 4 : 8;
      if (n < w || nUtile < w) break;
      u8 ab[8];
      std::memcpy(ab, pKey, w);
      if ((ab[0] & 0x80) != 0) {
        ab[0] = static_cast<u8>(ab[0] & 0x7F);
      } else {
        for (u32 i = 0; i < w; ++i) ab[i] = static_cast<u8>(~ab[i]);
      }
      TGenEcritLE(pOut, TGenLitBE(ab, w), w);
      break;
    }
    case 14:  // currency: ten bytes, most significant first in the key
      if (n < 10 || nUtile < 10) break;
      for (u32 i = 0; i < 10; ++i) pOut[9 - i] = pKey[i];
      pOut[9] = static_cast<u8>(pOut[9] ^ 0x80);
      break;
    case 15:  // date-time: each 32-bit half big-endian
      if (n < 8 || nUtile < 8) break;
      TGenEcritLE(pOut, TGenLitBE(pKey, 4), 4);
      TGenEcritLE(pOut + 4, TGenLitBE(pKey + 4, 4), 4);
      break;
    case 17: {  // binary: its length, then the key part as it is
      const u32 c = std::min(n, nUtile);
      const u16 w = static_cast<u16>(c);
      std::memcpy(pOut, &w, 2);
      std::memcpy(pOut + 2, pKey, c);
      break;
    }
    default:  // memos, Unicode texts, decimals, enumerations, combinations
      break;
  }
}

}  // namespace

u32 CTableGeneric::nGetUnconvertedSize(const CItem* pclItem) {
  if (!pclItem->bComposedKey()) return TGenTailleValeur(pclItem);
  u32 n = 0;
  for (const STTGenComposante& st : TGenComposantes(pclItem, pclItem->wGetKeyType())) {
    n += TGenTailleValeur(st.pclItem);
  }
  return n;
}

void CTableGeneric::UnconvertGenericKeyValue(const CItem* pclItem, u8** ppby, const u8* pbyCle) {
  const u32 nSortie = nGetUnconvertedSize(pclItem);
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  if (*ppby == nullptr) *ppby = new u8[std::max<u32>(nSortie, 1)];
  u8* pOut = *ppby;
  std::memset(pOut, 0, nSortie);
  std::vector<u8> tabSlot;
  u32 o = 0;  // in the key: each component has its slot of its key size
  u32 s = 0;  // in the value
  for (const STTGenComposante& st : TGenComposantes(pclItem, pclItem->wGetKeyType())) {
    const CItem* pclC = st.pclItem;
    const u32 nSlot = o < nCle ? std::min(st.nTailleCle, nCle - o) : 0;
    const u32 nValeur = TGenTailleValeur(pclC);
    if (nSlot != 0 && !pclC->bComposedKey()) {
      const u8* pKey = pbyCle + o;
      if (st.bInverse && !(TGenUnicode(pclC->m_nType) && (st.wCle & kTGEN_TRIS) == 0)) {
        tabSlot.assign(pKey, pKey + nSlot);
        __InvertKey(tabSlot.data(), nSlot);
        pKey = tabSlot.data();
      }
      TGenDecode(pclC, pOut + s, pKey, std::min(nSlot, std::max(pclC->nGetUsefulSize(0), 1u)));
    }
    o += st.nTailleCle;
    s += nValeur;
    if (s > nSortie) break;
  }
}

void CTableGeneric::xCalculateGenericKeyValue(CAny* pclResultat, const CAny* pclValeur, u16 eQBType, u16 wCle,
                                              int nPrecision, int nScale, bool bIncremente) {
  pclResultat->__SetType(28);
  if (pclValeur == nullptr || pclValeur->bEstNull()) {
    pclResultat->SetNull(true);
    return;
  }
  int nStockage = 0;
  u16 wKL = 0;
  if (!CItem::s_bTypesOfQBType(eQBType, &nStockage, &wKL) || nStockage == 0) {
    pclResultat->pclGetKind()->SetValue(nullptr, 0);
    return;
  }
  CAny clCopie(*pclValeur);
  const void* p = nullptr;
  unsigned n = 0;
  CItem::s_GetPtrAndSizeWithCast(&p, &n, &clCopie, eQBType, nPrecision, nScale);
  const u32 nCle = CItem::nCalculateKeySize(eQBType, n);
  std::vector<u8> tab(std::max<u32>(nCle, 1), 0);
  int k = CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(nCle), p, static_cast<int>(n),
                                       static_cast<u16>(nStockage), wCle, nPrecision, nScale, 0, kFORME_WCHAR);
  k = std::clamp(k, 0, static_cast<int>(nCle));
  if (bIncremente && k > 0) (void)QBMISC_bIncVal(tab.data(), static_cast<unsigned>(k));
  if (pclResultat->pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(k)) != 0) {
    xThrowError(37, 90, kQB_ERREUR_GPF);
  }
  pclResultat->SetNull(false);
}

int CTableGeneric::xnCompareGenericKeyValueWithoutConversion(const CItem* pclItem, const u8* pbyA, const u8* pbyB,
                                                             u32 nLongueur) {
  CItem* pcl = const_cast<CItem*>(pclItem);
  if (pclItem->bComposedKey() && pclItem->bComposedWithUnicodeLinguistic_()) {
    std::vector<STComposanteCleIndex> tab;
    for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
      CItem* pclC = pclItem->piGetComponent(i);
      if (pclC == nullptr) continue;
      const u16 w = pclItem->wGetKeyType(i);
      const bool bLing = TGenUnicode(pclC->m_nType) && (w & kTGEN_TRIS) == 0;
      tab.push_back({pclItem->nGetComponentKeySize(i + 1), pclC->m_nType, w, bLing ? pcl->xpiGetCollator(i) : nullptr});
    }
    return QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(tab, pclItem->wGetKeyType(), pbyA, pbyB, nLongueur);
  }
  if (pclItem->vbUnicodeLinguistic()) {
    return QBMISC_IndexCollatorCmp(pcl->xpiGetCollator(), 0, pbyA, pbyB, nLongueur, nLongueur);
  }
  if (nLongueur == 0) return 0;
  return std::memcmp(pbyA, pbyB, nLongueur);
}

namespace {

// A raw side of a linguistic comparison as zero-terminated UTF-16, mapped
// under the key's options when it asks for one.
std::vector<u16> TGenTexteUTF16(const CItem* pclItem, const void* p, u32 n, u32 nForme, bool bMapper) {
  std::vector<u16> tab;
  if (nForme == CTableGeneric::kFORME_WCHAR) {
    const wchar_t* psz = static_cast<const wchar_t*>(p);
    for (u32 i = 0; i < n / 4 && psz[i] != 0; ++i) {
      const u32 c = static_cast<u32>(psz[i]);
      if (c >= 0x10000) {
        tab.push_back(static_cast<u16>(0xD800 + ((c - 0x10000) >> 10)));
        tab.push_back(static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        tab.push_back(static_cast<u16>(c));
      }
    }
  } else {
    for (u32 i = 0; 2 * i + 1 < n; ++i) {
      u16 w;
      std::memcpy(&w, static_cast<const u8*>(p) + 2 * i, 2);
      if (w == 0) break;
      tab.push_back(w);
    }
  }
  tab.push_back(0);
  const u16 wCle = pclItem->wGetKeyType();
  IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
  if (bMapper && (wCle & 0x0060) != 0 && pi != nullptr) {
    std::vector<u16> tabMap(2 * tab.size() + 8, 0);
    pi->MapString(tabMap.data(), static_cast<unsigned>(tabMap.size()), tab.data(),
                  static_cast<unsigned>(tab.size() - 1), (wCle & 0x0040) != 0, (wCle & 0x0020) != 0);
    tabMap.back() = 0;
    return tabMap;
  }
  return tab;
}

// A key side: the raw value converted with fill flag 2, else the key.
const u8* TGenCoteCle(const CItem* pclItem, const void* p, u32 n, bool bBrut, u32 nForme, std::vector<u8>* ptab,
                      u32* pnCle) {
  if (!bBrut) {
    *pnCle = std::min(n, const_cast<CItem*>(pclItem)->nGetKeySize());
    return static_cast<const u8*>(p);
  }
  const void* pValeur = p;
  u32 nValeur = n;
  std::vector<u8> tabBinaire;
  if (!pclItem->bComposedKey() && pclItem->m_nType == CItem::TYPE_BINAIRE) {
    u16 w = 0;
    if (n >= 2) std::memcpy(&w, p, 2);
    nValeur = std::min<u32>(w, n >= 2 ? n - 2 : 0);
    pValeur = static_cast<const u8*>(p) + std::min<u32>(2, n);
  }
  ptab->assign(std::max<u32>(const_cast<CItem*>(pclItem)->nGetKeySize(), 1), 0);
  u8* pby = ptab->data();
  u32 nCle = nValeur;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, pValeur, &nCle, pclItem->wGetKeyType(),
                                           CTableGeneric::kREMPLIR_COMPOSANTE, 0, nForme);
  *pnCle = nCle;
  return pby;
}

}  // namespace

int CTableGeneric::xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA,
                                            const CAny* pclB) {
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  u8 abyA[1024];
  u8 abyB[1024];
  std::vector<u8> tabA;
  std::vector<u8> tabB;
  u8* pbyA = abyA;
  u8* pbyB = abyB;
  if (nCle >= sizeof abyA) {
    tabA.resize(nCle);
    tabB.resize(nCle);
    pbyA = tabA.data();
    pbyB = tabB.data();
  }
  const CAny* tab[2] = {pclA, pclB};
  u8* tabCle[2] = {pbyA, pbyB};
  // A number past an integer key's range, or with a fraction, takes the
  // key's value nearest it (the cast would keep its low bits: 300 and 44
  // on a byte were equal) and the side it lies on, which orders it from
  // that value.
  int anCote[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    CAny clCopie(*tab[i]);
    anCote[i] = pclItem->nEntierLePlusProche(&clCopie);
    const void* p = nullptr;
    unsigned n = 0;
    pclItem->xGetPtrAndSizeWithCast(&p, &n, &clCopie, pclAccess, pclAccess, 0);
    u32 nTaille = n;
    xCalculateGenericKeyValue(pclItem, &tabCle[i], p, &nTaille, pclItem->wGetKeyType(), 0, 0,
                              pclItem->bComposedKey() ? kFORME_UTF16 : kFORME_WCHAR);
  }
  const int n = xnCompareGenericKeyValueWithoutConversion(pclItem, pbyA, pbyB, nCle);
  if (n != 0 || anCote[0] == anCote[1]) return n;
  // The same nearest value: the side says, in the key's order.
  const int nNombre = anCote[0] > anCote[1] ? 1 : -1;
  return (pclItem->wGetKeyType() & CItem::kCLE_DESCENDANT) != 0 ? -nNombre : nNombre;
}

int CTableGeneric::xnCompareGenericKeyValue(CDataAccess*, const CItem* pclItem, const void* pA, u32 nA, bool bBrutA,
                                            const void* pB, u32 nB, bool bBrutB, u32 nForme) {
  if (pclItem->vbUnicodeLinguistic() && !(pclItem->bComposedKey() && pclItem->bComposedWithUnicodeLinguistic_())) {
    const std::vector<u16> tabA = TGenTexteUTF16(pclItem, pA, nA, bBrutA ? nForme : kFORME_UTF16, bBrutA);
    const std::vector<u16> tabB = TGenTexteUTF16(pclItem, pB, nB, bBrutB ? nForme : kFORME_UTF16, bBrutB);
    ILocale* pi = const_cast<CItem*>(pclItem)->xpiGetCollator();
    const u32 n = static_cast<u32>(2 * std::max(tabA.size(), tabB.size()));
    std::vector<u16> a(tabA);
    std::vector<u16> b(tabB);
    a.resize(n / 2, 0);
    b.resize(n / 2, 0);
    return QBMISC_IndexCollatorCmp(pi, 0, a.data(), b.data(), n, n);
  }
  std::vector<u8> tabA;
  std::vector<u8> tabB;
  u32 nCleA = 0;
  u32 nCleB = 0;
  const u8* pbyA = TGenCoteCle(pclItem, pA, nA, bBrutA, nForme, &tabA, &nCleA);
  const u8* pbyB = TGenCoteCle(pclItem, pB, nB, bBrutB, nForme, &tabB, &nCleB);
  // Over the first side's length; a shorter second side compares as if
  // padded with zeros.
  std::vector<u8> tabPad;
  if (nCleB < nCleA) {
    tabPad.assign(pbyB, pbyB + nCleB);
    tabPad.resize(nCleA, 0);
    pbyB = tabPad.data();
  }
  return xnCompareGenericKeyValueWithoutConversion(pclItem, pbyA, pbyB, nCleA);
}

int CTableGeneric::xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord,
                                            const u8* pbyCle) {
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  std::vector<u8> tab;
  const u8* pby = pclRecord->vxpGetKeyValueEx(0, pclAccess, pclItem);
  if (pby == nullptr) {
    tab.assign(std::max<u32>(nCle, 1), 0);
    u8* p = tab.data();
    xCalculateGenericKeyValue(pclAccess, pclItem, &p, pclRecord, 0);
    pby = p;
  }
  if (pclItem->vbUnicodeLinguistic() || pclItem->bComposedWithUnicodeLinguistic_()) {
    return xnCompareGenericKeyValue(pclAccess, pclItem, pby, nCle, false, pbyCle, nCle, false, kFORME_UTF16);
  }
  return nCle == 0 ? 0 : std::memcmp(pby, pbyCle, nCle);
}

namespace {

// Whether both records hold the same null flag and the same bytes for an
// item stored in them (every element): a key value is made from them alone.
// The item's place and length, the same in both records, are worked out
// once (a modification asks it of every key, three times for a unique
// one); an item that would lie past either record's data takes the
// record's own read, which refuses it.
bool bMemeValeurStockee(const CItem* pcl, const CRecord* pclA, const CRecord* pclB) {
  if (pcl == nullptr || pcl->bIsComputed() || pcl->bMemo() || pcl->bComposedKey()) return false;
  if (pclA->vbItemValueDefined(pcl) != pclB->vbItemValueDefined(pcl)) return false;
  const u32 nTaille = pcl->nGetItemSize();
  const u32 nDimension = pcl->nGetDimension();
  const u64 nDebut = pcl->nGetOffset(0);
  const u64 nFin = nDebut + static_cast<u64>(nDimension) * nTaille;
  if (nFin <= pclA->nGetDataSize() && nFin <= pclB->nGetDataSize()) {
    const u8* pbyA = (*pclA)[static_cast<u32>(nDebut)];
    const u8* pbyB = (*pclB)[static_cast<u32>(nDebut)];
    if (nDimension != 1) {
      const u32 n = nDimension * nTaille;
      return n == 0 || std::memcmp(pbyA, pbyB, n) == 0;
    }
    if (pcl->m_nType == CItem::TYPE_BINAIRE && nTaille >= 2) {
      // The bytes its count holds, the count read within the item.
      u16 nCompteA;
      u16 nCompteB;
      std::memcpy(&nCompteA, pbyA, 2);
      std::memcpy(&nCompteB, pbyB, 2);
      const u32 nA = nCompteA <= nTaille - 2 ? nCompteA : nTaille - 2;
      const u32 nB = nCompteB <= nTaille - 2 ? nCompteB : nTaille - 2;
      return nA == nB && (nA == 0 || std::memcmp(pbyA + 2, pbyB + 2, nA) == 0);
    }
    return nTaille == 0 || std::memcmp(pbyA, pbyB, nTaille) == 0;
  }
  const u8* pbyA = nullptr;
  const u8* pbyB = nullptr;
  u32 nA = 0;
  u32 nB = 0;
  pclA->__GetItemPtrAndSize(pcl, -1, &pbyA, &nA);
  pclB->__GetItemPtrAndSize(pcl, -1, &pbyB, &nB);
  return nA == nB && (nA == 0 || std::memcmp(pbyA, pbyB, nA) == 0);
}

// Whether the key's value is the same in both records for want of any
// difference in what it is made of (the item, or each component of a
// composed key); false says nothing.
bool bCleSansDifference(const CItem* pclItem, const CRecord* pclA, const CRecord* pclB) {
  if (pclItem->bIsComputed()) return false;
  if (!pclItem->bComposedKey()) return bMemeValeurStockee(pclItem, pclA, pclB);
  if (pclItem->nGetNumComponents() == 0) return false;
  for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
    if (!bMemeValeurStockee(pclItem->piGetComponent(i), pclA, pclB)) return false;
  }
  return true;
}

}  // namespace

int CTableGeneric::xnCompareGenericKeyValue(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA,
                                            CRecord* pclB) {
  // A record rewritten without a change to the key (a modification of
  // other items): equal without making both key values.
  if (pclA != nullptr && pclB != nullptr && bCleSansDifference(pclItem, pclA, pclB)) return 0;
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  std::vector<u8> tab;
  const u8* pby = pclB->vxpGetKeyValueEx(0, pclAccess, pclItem);
  if (pby == nullptr) {
    tab.assign(std::max<u32>(nCle, 1), 0);
    u8* p = tab.data();
    xCalculateGenericKeyValue(pclAccess, pclItem, &p, pclB, 0);
    pby = p;
  }
  return xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pby);
}

int CTableGeneric::xnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle) {
  return xnCompareGenericKeyValue(pclAccess, pclItem, pclRecord, pbyCle);
}

int CTableGeneric::xnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB) {
  return xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pclB);
}

bool CTableGeneric::xbKeyHasChanged(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord,
                                    const u8* pbyCle) {
  return xnCompareKey(pclAccess, pclItem, pclRecord, pbyCle) != 0;
}

bool CTableGeneric::xbKeyHasChanged(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB) {
  return xnCompareKey(pclAccess, pclItem, pclA, pclB) != 0;
}

bool CTableGeneric::bKeyStoredBytesAlike(const CItem* pclItem, const CRecord* pclA, const CRecord* pclB) {
  return bCleSansDifference(pclItem, pclA, pclB);
}

bool CTableGeneric::xbMadeKeysDiffer(CDataAccess* pclAccess, const CItem* pclItem, const CRecord* pclA,
                                     const CRecord* pclB, int nCharset, u8* pbyA, u8* pbyB) {
  xCalculateGenericKeyValue(pclAccess, pclItem, &pbyA, pclA, nCharset);
  xCalculateGenericKeyValue(pclAccess, pclItem, &pbyB, pclB, nCharset);
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  if (pclItem->vbUnicodeLinguistic() || pclItem->bComposedWithUnicodeLinguistic_()) {
    return xnCompareGenericKeyValue(pclAccess, pclItem, pbyA, nCle, false, pbyB, nCle, false, kFORME_UTF16) != 0;
  }
  return nCle != 0 && std::memcmp(pbyA, pbyB, nCle) != 0;
}

void CTableGeneric::_SetSpace(const CTableDesc* pclDesc, CRecord* pclRecord) {
  for (CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl == nullptr || pcl->m_nType != CItem::TYPE_TEXTE || !pcl->bStocke()) continue;
    const u32 nTaille = pcl->nGetItemSize();
    if (nTaille == 0) continue;
    for (u32 i = 0; i < std::max<u32>(pcl->nGetDimension(), 1); ++i) {
      const u64 o = pcl->nGetOffset(static_cast<int>(i));
      if (o + nTaille > pclRecord->nGetDataSize()) break;
      char* psz = reinterpret_cast<char*>((*pclRecord)[static_cast<u32>(o)]);
      // An unterminated value ends at the slot's last byte.
      psz[nTaille - 1] = 0;
      STR_Complete(psz, nTaille, ' ');
    }
    pclRecord->vxUndefineKeyValue(pcl);
  }
}

CTableGeneric::CEtatCleNouveau::CEtatCleNouveau(CItemData* pclCle, bool bGarde) {
  if (const CLastItem* pclAvant = pclCle->pclGetLastItem();
      bGarde && pclAvant != nullptr && pclAvant->eGetMode() != CLastItem::kMODE_AUCUN) {
    m_tabValeur = pclAvant->tabGetSearchValue();
    m_bExact = pclAvant->eGetMode() == CLastItem::kMODE_EXACT;
    m_bValeur = true;
  }
  pclCle->xInitLastItem(true);
  m_pclEtat = pclCle->pclGetLastItem();
}

void CTableGeneric::CEtatCleNouveau::Remet() const {
  if (m_bValeur && m_pclEtat != nullptr)
    m_pclEtat->CLastItem::xInitParsing(m_tabValeur.data(), static_cast<u32>(m_tabValeur.size()), m_bExact);
}

std::vector<u8> CTableGeneric::_xtabGetMemoBytes(const CMemo* pclMemo) {
  std::vector<u8> tab;
  if (pclMemo == nullptr) return tab;
  u32 n = pclMemo->xdwGetSize();
  tab.resize(n);
  if (n > 0) pclMemo->GetData(tab.data(), &n);
  tab.resize(n);
  return tab;
}

void CTableGeneric::_SetBinaryValue(CAny* pclValeur, const std::vector<u8>& tab) {
  pclValeur->__SetType(28);
  pclValeur->pclGetKind()->SetValue(tab.data(), static_cast<u32>(tab.size()));
  pclValeur->SetNull(false);
}

}  // namespace vj
