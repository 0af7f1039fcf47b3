// Writing an element from raw data:
//   ANSI (1): the element zeroed; the size given, or the zero-terminated
//     length when it is 0; at most element size - 1 bytes and a zero.
//   Unicode (20): the element zeroed; format 1 gives UTF-16 units (size / 2,
//     or zero-terminated): at most element size / 2 - 1 and a zero unit;
//     any other format 4-byte characters (size / 4, or zero-terminated),
//     converted into at most element size / 2 units, the last one zero.
//   Binary (17): the count cut to element size - 2, stored as u16, the
//     bytes, the rest zeroed.
//   Every other type: element size bytes copied.
#include "db/items/CRecord.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/SommeEntierEnPlace.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IDecimal.h"
#include "util/any/CAny.h"
#include "util/any/CAnyEnLigne.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CVecteurCourt.h"

namespace vj {

CRecord::~CRecord() { DestroyAllMemo(false); }

void CRecord::SetState(int e) {
  if (e == ETAT_ACTIF) SetAsActive();
  else if (e == ETAT_BARRE) SetAsCrossed();
  else if (e == ETAT_SUPPRIME) SetAsDeleted();
}

u8* CRecord::pGetValue(const CItem* pclItem, u32 nElement) {
  return (*this)[pclItem->nGetOffset(static_cast<int>(nElement))];
}

void CRecord::__xVerifiePlace(const CItem* pclItem, int nElement) const {
  // The element (or, for a negative one, the whole item) lies in the data.
  const u64 nDebut = pclItem->nGetOffset(nElement < 0 ? 0 : nElement);
  const u64 n = nElement < 0 ? static_cast<u64>(pclItem->nGetDimension()) * pclItem->nGetItemSize()
                             : pclItem->nGetItemSize();
  if (nElement >= static_cast<int>(pclItem->nGetDimension()) || nDebut + n > m_nTailleDonnees)
    xThrowError(22, 6, kQB_ERREUR_GPF);
}

void CRecord::__GetItemPtrAndSize(const CItem* pclItem, int nElement, const u8** ppby, u32* pn) const {
  __xVerifiePlace(pclItem, nElement);
  const u32 nTailleElement = pclItem->nGetItemSize();
  if (nElement < 0 && pclItem->nGetDimension() != 1) {
    *ppby = (*this)[pclItem->nGetOffset(0)];
    *pn = pclItem->nGetDimension() * nTailleElement;
    return;
  }
  const u8* pby = (*this)[pclItem->nGetOffset(nElement < 0 ? 0 : nElement)];
  if (pclItem->m_nType == CItem::TYPE_BINAIRE && nTailleElement >= 2) {
    u16 nCompte;
    std::memcpy(&nCompte, pby, 2);
    *ppby = pby + 2;
    *pn = nCompte <= nTailleElement - 2 ? nCompte : nTailleElement - 2;
    return;
  }
  *ppby = pby;
  *pn = nTailleElement;
}

void CRecord::GetItemValue(void* pDest, const CItem* pclItem, int nElement) const {
  const u8* pby = nullptr;
  u32 n = 0;
  __GetItemPtrAndSize(pclItem, nElement, &pby, &n);
  auto* pbyDest = static_cast<u8*>(pDest);
  if ((nElement >= 0 || pclItem->nGetDimension() == 1) && pclItem->m_nType == CItem::TYPE_BINAIRE &&
      pclItem->nGetItemSize() >= 2) {
    const u16 nCompte = static_cast<u16>(n);
    std::memcpy(pbyDest, &nCompte, 2);
    pbyDest += 2;
  }
  std::memcpy(pbyDest, pby, n);
}

i64 CRecord::xnLitEntier(const CItem* pclItem) const {
  __xVerifiePlace(pclItem, 0);
  const u8* pby = (*this)[pclItem->nGetOffset(0)];
  if (pclItem->nGetItemSize() == 4) {
    i32 n;
    std::memcpy(&n, pby, 4);
    return n;
  }
  i64 n;
  std::memcpy(&n, pby, 8);
  return n;
}

bool CRecord::xbLitEntierDefini(const CItem* pclItem, i64* pn) const {
  if (!vbItemValueDefined(pclItem)) return false;
  *pn = xnLitEntier(pclItem);
  return true;
}

void CRecord::xEcritEntier(const CItem* pclItem, i64 n) {
  __xVerifiePlace(pclItem, 0);
  u8* pby = (*this)[pclItem->nGetOffset(0)];
  if (pclItem->nGetItemSize() == 4) {
    const i32 n32 = static_cast<i32>(n);
    std::memcpy(pby, &n32, 4);
  } else {
    std::memcpy(pby, &n, 8);
  }
  vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  vxUndefineKeyValue(pclItem);
}

bool CRecord::xbAjouteEntier(const CItem* pclItem, i64 n, bool bSansValeurZero) {
  __xVerifiePlace(pclItem, 0);
  u8* pby = (*this)[pclItem->nGetOffset(0)];
  const bool b4 = pclItem->nGetItemSize() == 4;
  if (!bSommeEntierEnPlace(pby, b4, !bSansValeurZero || vbItemValueDefined(pclItem), n)) return false;
  vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  vxUndefineKeyValue(pclItem);
  return true;
}

template <class TRecord>
void CRecord::s_xCopieNombre(TRecord& clCible, const CItem* pclItem, const TRecord& clSource,
                             const CItem* pclItemSource) {
  clSource.__xVerifiePlace(pclItemSource, 0);
  clCible.__xVerifiePlace(pclItem, 0);
  const u8* pbyS = clSource[pclItemSource->nGetOffset(0)];
  u8* pby = clCible[pclItem->nGetOffset(0)];
  s_EcritNombre(pby, pbyS, pclItem->nGetItemSize());
  clCible.vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  clCible.vxUndefineKeyValue(pclItem);
}

template <class TRecord>
bool CRecord::s_xbCopieTexte(TRecord& clCible, const CItem* pclItem, const TRecord& clSource,
                             const CItem* pclItemSource) {
  clSource.__xVerifiePlace(pclItemSource, 0);
  const u8* pbyS = clSource[pclItemSource->nGetOffset(0)];
  const u32 nLongueur =
      static_cast<u32>(strnlen(reinterpret_cast<const char*>(pbyS), pclItemSource->nGetItemSize()));
  if (nLongueur == 0 || &clSource == &clCible) return false;
  clCible.__xVerifiePlace(pclItem, 0);
  s_EcritTexte(clCible[pclItem->nGetOffset(0)], pbyS, nLongueur, pclItem->nGetItemSize());
  clCible.vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  clCible.vxUndefineKeyValue(pclItem);
  return true;
}

template void CRecord::s_xCopieNombre<CRecordQB>(CRecordQB&, const CItem*, const CRecordQB&, const CItem*);
template bool CRecord::s_xbCopieTexte<CRecordQB>(CRecordQB&, const CItem*, const CRecordQB&, const CItem*);

void CRecord::xCopieNombreDe(const CItem* pclItem, const CRecord& clSource, const CItem* pclItemSource) {
  s_xCopieNombre<CRecord>(*this, pclItem, clSource, pclItemSource);
}

bool CRecord::xbCopieTexteDe(const CItem* pclItem, const CRecord& clSource, const CItem* pclItemSource) {
  return s_xbCopieTexte<CRecord>(*this, pclItem, clSource, pclItemSource);
}

void CRecord::vxSetItemValue(const CItem* pclItem, int eFormat, const void* pData, u32 nTaille, u32 nElement) {
  if (pData == nullptr && nTaille != 0) xThrowError(22, 2, kQB_ERREUR_GPF);
  __xVerifiePlace(pclItem, static_cast<int>(nElement));
  const u32 nTailleElement = pclItem->nGetItemSize();
  u8* pby = pGetValue(pclItem, nElement);
  switch (pclItem->m_nType) {
    case CItem::TYPE_TEXTE: {
      std::memset(pby, 0, nTailleElement);
      if (pData == nullptr || nTailleElement == 0) break;
      const auto* psz = static_cast<const char*>(pData);
      u32 n = nTaille != 0 ? nTaille : static_cast<u32>(std::strlen(psz));
      if (n > nTailleElement - 1) n = nTailleElement - 1;
      std::memcpy(pby, psz, n);
      break;
    }
    case CItem::TYPE_UNICODE: {
      std::memset(pby, 0, nTailleElement);
      const u32 nUnites = nTailleElement / 2;
      if (pData == nullptr || nUnites == 0) break;
      if (eFormat == kFORMAT_UTF16) {
        const auto* pw = static_cast<const char16_t*>(pData);
        u32 n = nTaille / 2;
        if (nTaille == 0)
          while (pw[n] != 0) ++n;
        if (n > nUnites - 1) n = nUnites - 1;
        std::memcpy(pby, pw, n * 2);
      } else {
        const auto* pc = static_cast<const char32_t*>(pData);
        u32 n = nTaille / 4;
        if (nTaille == 0)
          while (pc[n] != 0) ++n;
        u32 nEcrites = 0;
        for (u32 i = 0; i < n; ++i) {
          const char32_t c = pc[i];
          char16_t aw[2];
          u32 nw = 1;
          if (c >= 0x10000 && c <= 0x10FFFF) {
            aw[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            aw[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            nw = 2;
          } else {
            aw[0] = c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c);
          }
          if (nEcrites + nw > nUnites) break;
          std::memcpy(pby + nEcrites * 2, aw, nw * 2);
          nEcrites += nw;
        }
        // The last unit of the element is the terminator.
        pby[(nUnites - 1) * 2] = 0;
        pby[(nUnites - 1) * 2 + 1] = 0;
      }
      break;
    }
    case CItem::TYPE_BINAIRE: {
      if (nTailleElement < 2) break;
      const u32 n = nTaille <= nTailleElement - 2 ? nTaille : nTailleElement - 2;
      const u16 nCompte = static_cast<u16>(n);
      std::memcpy(pby, &nCompte, 2);
      if (n != 0) std::memcpy(pby + 2, pData, n);
      std::memset(pby + 2 + n, 0, nTailleElement - 2 - n);
      break;
    }
    default:
      if (pData == nullptr) std::memset(pby, 0, nTailleElement);
      else std::memcpy(pby, pData, nTailleElement);
      break;
  }
  vItemValueDefined(pclItem, true, static_cast<u32>(-1));
  vxUndefineKeyValue(pclItem);
}

void CRecord::GetItemValue(CAny* pclValeur, const CItem* pclItem, int nElement, u32 nFlags) const {
  if (pclItem->nGetItemSize() == 0) {
    pclValeur->__SetType(16);
    pclValeur->SetFlags(0);
    return;
  }
  const u8* pby = nullptr;
  u32 n = 0;
  __GetItemPtrAndSize(pclItem, nElement, &pby, &n);
  s_GetValueFromBytes(pclValeur, pclItem, pby, n, nFlags);
}

bool CRecord::s_bKindFromBytes(u16 wTypeKL) {
  // A value takes its kind from the low byte of the type word.
  switch (wTypeKL & 0xFF) {
    case 30: case 50: case 65: case 83: case 108: case 111:
    case 135: case 136: case 141: case 142: case 143:
      return false;
    default:
      return true;
  }
}

namespace {

// The kinds of whole numbers and reals of at most 8 bytes (unsigned and
// signed integers, the reals, the unsigned 64-bit kind), a type word
// without flags, whose value is n bytes in the host's order.
bool RecordNombreFixe(u16 wTypeKL, u32 n) {
  if constexpr (std::endian::native != std::endian::little) return false;
  switch (wTypeKL) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 14:
      return n == nTailleKindFixe(wTypeKL);
    default:
      return false;
  }
}

// In line in the item value's read, its one caller, where the build
// compiles both in one unit: out of line, a whole number's read paid a call
// and its frame, 49 instructions a range row more for its two numbers. Of
// the record's class R: a data file's record (CRecordQB, whose place and
// null flag are final) reads its bytes without the record's dispatch.
template <class R>
[[gnu::always_inline]] bool RecordLitNombreFixe(const R& clRecord, CAny* pclValeur, const CItem* pclItem,
                                                       int nElement) {
  // The kinds GetItemValue reads before a fixed number, and an array's
  // element, take its road.
  switch (pclItem->m_nType) {
    case CItem::TYPE_COMBINAISON: case CItem::TYPE_ENUMERATION: case CItem::TYPE_DECIMAL: case CItem::TYPE_UNICODE:
    case CItem::TYPE_MEMO_UNICODE: case CItem::TYPE_BINAIRE: case CItem::TYPE_TEXTE:
      return false;
    default:
      break;
  }
  const u32 nTaille = pclItem->nGetItemSize();
  if (nElement > 0 || pclItem->nGetDimension() != 1 || pclItem->bComposedKey() ||
      !RecordNombreFixe(pclItem->wGetKLType(), nTaille))
    return false;
  // __xVerifiePlace's test for an item of one element (element 0 or the
  // whole item, the same bytes), in line; its error the same.
  const u32 nDebut = pclItem->nGetOffset(0);
  if (static_cast<u64>(nDebut) + nTaille > clRecord.nGetDataSize()) xThrowError(22, 6, kQB_ERREUR_GPF);
  // The fixed kinds' sizes, each copied by a move of its own size rather
  // than the library's copy of a counted length.
  const u8* pby = clRecord[nDebut];
  u64 nOctets = 0;
  switch (nTaille) {
    case 1: nOctets = *pby; break;
    case 2: { u16 n; std::memcpy(&n, pby, 2); nOctets = n; break; }
    case 4: { u32 n; std::memcpy(&n, pby, 4); nOctets = n; break; }
    case 8: std::memcpy(&nOctets, pby, 8); break;
    default: std::memcpy(&nOctets, pby, nTaille); break;
  }
  // The integer kinds built in line (the value's general assignment, out of
  // line, was a call and a switch over every code: some 40 instructions a
  // read of a range's two numbers).
  if (!bAffecteEntierEnLigne(*pclValeur, pclItem->wGetKLType(), nOctets)) return false;
  pclValeur->SetNull(false);
  return true;
}

// In line in the item value's read beside the numbers' road, for the same
// reason: a plain 8-bit text's read otherwise crossed the item's copy, the
// record's read, its place and size and the bytes' read over every other
// kind, some 120 instructions a text of a range's row.
template <class R>
[[gnu::always_inline]] bool RecordLitTexteAnsi(const R& clRecord, CAny* pclValeur, const CItem* pclItem,
                                                      int nElement) {
  constexpr u16 kTEXTE_ANSI = 18;
  if (pclItem->m_nType != CItem::TYPE_TEXTE || pclItem->wGetKLType() != kTEXTE_ANSI) return false;
  const u32 nTaille = pclItem->nGetItemSize();
  if (nTaille == 0 || nElement > 0 || pclItem->nGetDimension() != 1 || pclItem->bComposedKey()) return false;
  // A value of no kind, or of this kind without flags, ends nothing but its
  // text, which the text's own setting gives back.
  const u16 nAvant = pclValeur->nGetType();
  if (nAvant != 0 && nAvant != kTEXTE_ANSI) return false;
  // __xVerifiePlace's test for an item of one element, its error the same.
  const u32 nDebut = pclItem->nGetOffset(0);
  if (static_cast<u64>(nDebut) + nTaille > clRecord.nGetDataSize()) xThrowError(22, 6, kQB_ERREUR_GPF);
  // At most the item's bytes, up to their first zero, as they lie; an empty
  // value (every fresh one a program reads into) takes its kind in line,
  // without the general typing's call and switches.
  if (nAvant == 0)
    nAffecteTexteAnsiSurVide(*pclValeur, reinterpret_cast<const char*>(clRecord[nDebut]), nTaille);
  else
    pclValeur->pclGetKind()->SetValue(clRecord[nDebut], nTaille);
  pclValeur->SetNull(false);
  return true;
}

}  // namespace

[[gnu::always_inline]] bool CRecord::xbLitNombreFixe(CAny* pclValeur, const CItem* pclItem, int nElement) const {
  return RecordLitNombreFixe(*this, pclValeur, pclItem, nElement);
}

[[gnu::always_inline]] bool CRecord::xbLitTexteAnsi(CAny* pclValeur, const CItem* pclItem, int nElement) const {
  return RecordLitTexteAnsi(*this, pclValeur, pclItem, nElement);
}

[[gnu::always_inline]] bool CRecordQB::xbLitNombreFixeQB(CAny* pclValeur, const CItem* pclItem, int nElement) const {
  return RecordLitNombreFixe(*this, pclValeur, pclItem, nElement);
}

[[gnu::always_inline]] bool CRecordQB::xbLitTexteAnsiQB(CAny* pclValeur, const CItem* pclItem, int nElement) const {
  return RecordLitTexteAnsi(*this, pclValeur, pclItem, nElement);
}

void CRecord::s_GetValueFromBytes(CAny* pclValeur, const CItem* pclItem, const u8* pby, u32 n, u32 nFlags) {
  const u16 nType = pclItem->m_nType;
  const bool bCode = (nFlags & kVALEUR_CODE) != 0;
  if (nType == CItem::TYPE_COMBINAISON && bCode) {
    if (n > 8) {
      pclValeur->__SetType(28);
      pclValeur->pclGetKind()->SetValue(pby, n);
    } else {
      u64 nBits = 0;
      std::memcpy(&nBits, pby, n);
      pclValeur->__SetType(5);
      pclValeur->pclGetKind()->SetValue(&nBits, 8);
    }
  } else if (nType == CItem::TYPE_ENUMERATION && bCode) {
    u32 nCode = 0;
    std::memcpy(&nCode, pby, n < 4 ? n : 4);
    pclValeur->__SetType(4);
    pclValeur->pclGetKind()->SetValue(&nCode, 4);
  } else if (nType == CItem::TYPE_COMBINAISON && pclItem->vpiGetCombinaisonVM() != nullptr) {
    CXError clErreur(&gstMyModuleInfo7);
    if (!pclItem->vpiGetCombinaisonVM()->vbValeurQBVersAny(pby, n, *pclValeur, &clErreur)) xThrowError(&clErreur, 0);
    return;
  } else if (nType == CItem::TYPE_ENUMERATION && pclItem->vpiGetEnumerationVM() != nullptr) {
    u32 nCode = 0;
    std::memcpy(&nCode, pby, n < 4 ? n : 4);
    CXError clErreur(&gstMyModuleInfo7);
    if (!pclItem->vpiGetEnumerationVM()->vbValeurQBVersAny(&nCode, *pclValeur, &clErreur)) xThrowError(&clErreur, 0);
    return;
  } else if (nType == CItem::TYPE_DECIMAL && pclValeur->__SetType(13) == 0) {
    // The packed form of the item's precision and scale.
    IDecimal* pi = nullptr;
    if (pclValeur->pclGetKind()->nFillBuffer(&pi) >= 100 || pi == nullptr) xThrowError(22, 4, 71050, pclItem->pszGetName());
    const int nPrecision = pclItem->nGetIntegerPart() + pclItem->nGetDecimalPart();
    const u32 nForme = nPrecision == 0 ? 18u : nPrecision > 0 && nPrecision <= 38 ? IDecimal::mg_PToN[nPrecision] : 0u;
    if (nForme == 0 || nForme > n) xThrowError(22, 4, 71050, pclItem->pszGetName());
    pi->FromMemory(pby, nPrecision, pclItem->nGetDecimalPart());
  } else if (pclItem->bEnumerationOrCombination() || nType == CItem::TYPE_DECIMAL) {
    xThrowError(22, 4, 71050, pclItem->pszGetName());
  } else if (nType == CItem::TYPE_UNICODE || nType == CItem::TYPE_MEMO_UNICODE) {
    // UTF-16 up to the first zero unit, pairs combined.
    const u32 nUnites = n / 2;
    std::wstring s;
    s.reserve(nUnites);
    for (u32 i = 0; i < nUnites; ++i) {
      char16_t w;
      std::memcpy(&w, pby + 2 * i, 2);
      if (w == 0) break;
      if (w >= 0xD800 && w < 0xDC00 && i + 1 < nUnites) {
        char16_t w2;
        std::memcpy(&w2, pby + 2 * (i + 1), 2);
        if (w2 >= 0xDC00 && w2 < 0xE000) {
          s.push_back(static_cast<wchar_t>(0x10000 + ((w - 0xD800) << 10) + (w2 - 0xDC00)));
          ++i;
          continue;
        }
      }
      s.push_back(static_cast<wchar_t>(w));
    }
    pclValeur->__SetType(pclItem->wGetKLType());
    pclValeur->pclGetKind()->SetValue(s.data(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  } else {
    // A kind that holds a reference (an object, an array of values) cannot be
    // made of a record's bytes: a described kind of that sort is damage.
    if (!s_bKindFromBytes(pclItem->wGetKLType())) xThrowError(22, 4, 71050, pclItem->pszGetName());
    // A whole number or a real the record holds whole, read into a value
    // that releases nothing: its bytes go straight in, as the road below
    // leaves them (the kind made again without flags, its bytes, the rest
    // of its storage zero).
    if (RecordNombreFixe(pclItem->wGetKLType(), n)) {
      u64 nOctets = 0;
      std::memcpy(&nOctets, pby, n);
      if (pclValeur->bAffecteFixe(pclItem->wGetKLType(), nOctets)) {
        pclValeur->SetNull(false);
        return;
      }
    }
    pclValeur->__SetType(pclItem->wGetKLType());
    // An owned 8-bit text (18, no flags) takes at most n bytes and stops at
    // its first zero, reading nothing past them: the record's bytes serve as
    // they lie, without the aligned copy below (the same text, the same
    // empty text of none).
    if (constexpr u16 kTEXTE_ANSI = 18; pclValeur->nGetType() == kTEXTE_ANSI) {
      pclValeur->pclGetKind()->SetValue(pby, n);
      pclValeur->SetNull(false);
      return;
    }
    // The item lies at any offset of the record: the value reads its bytes
    // aligned for its own kind. A kind of a fixed form reads the whole of it
    // whatever the count (a time text its 9 characters): where the record
    // holds fewer bytes than that, the rest reads as zeros, never as what the
    // stack held before.
    alignas(16) u8 abyAligne[256];
    std::vector<u64> tabAligne;
    u8* pbyAligne = abyAligne;
    if (n > sizeof(abyAligne)) {
      tabAligne.resize((static_cast<std::size_t>(n) + 7) / 8);
      pbyAligne = reinterpret_cast<u8*>(tabAligne.data());
    } else {
      std::memset(abyAligne + n, 0, sizeof(abyAligne) - n);
    }
    if (n > 0) std::memcpy(pbyAligne, pby, n);
    pclValeur->pclGetKind()->SetValue(pbyAligne, n);
  }
  pclValeur->SetNull(false);
}

void CRecord::vxSetItemValue(const CItem* pclItem, const CAny* pclValeur, u32 nElement, u32 nIndiceMemo) {
  if (pclValeur == nullptr || pclValeur->bEstNull() || pclItem->nGetItemSize() == 0) {
    vItemValueDefined(pclItem, false, nIndiceMemo);
    return;
  }
  if (pclItem->bEnumerationOrCombination() || pclItem->m_nType == CItem::TYPE_DECIMAL) {
    // Through the item's description, or its decimal's packed form.
    const u32 nTailleElement = pclItem->nGetItemSize();
    std::vector<u8> tab(std::max<u32>(nTailleElement, 18), 0);
    CXError clErreur(&gstMyModuleInfo7);
    bool bOk = false;
    if (pclItem->m_nType == CItem::TYPE_ENUMERATION) {
      unsigned int nCode = 0;
      IEnumerationVM* pi = pclItem->vpiGetEnumerationVM();
      bOk = pi != nullptr && pi->vbAnyVersValeurQB(*pclValeur, &nCode, &clErreur);
      std::memcpy(tab.data(), &nCode, 4);
    } else if (pclItem->m_nType == CItem::TYPE_COMBINAISON) {
      ICombinaisonVM* pi = pclItem->vpiGetCombinaisonVM();
      bOk = pi != nullptr && pi->vbAnyVersValeurQB(*pclValeur, tab.data(), nTailleElement, &clErreur);
    } else {
      CAny clDecimal = *pclValeur;
      IDecimal* pi = nullptr;
      const int nPrecision = pclItem->nGetIntegerPart() + pclItem->nGetDecimalPart();
      const u32 nForme = nPrecision == 0 ? 18u : nPrecision > 0 && nPrecision <= 38 ? IDecimal::mg_PToN[nPrecision] : 0u;
      bOk = nForme != 0 && nForme <= std::max<u32>(nTailleElement, 18) &&
            (clDecimal.nGetTypeCode() == 13 || clDecimal.__nCastTo(13, nullptr, 0) <= 1) &&
            clDecimal.pclGetKind()->nFillBuffer(&pi) < 100 && pi != nullptr &&
            (pi->nToMemory(tab.data(), nPrecision, pclItem->nGetDecimalPart()) & 2) == 0;
    }
    if (!bOk) xThrowError(22, 5, 71051, pclItem->pszGetName());
    vxSetItemValue(pclItem, 0, tab.data(), nTailleElement, nElement);
    return;
  }
  const u16 nCible = pclItem->wGetKLType();
  const u16 nSource = pclValeur->nGetTypeCode();
  CAny clCast;
  const CAny* pcl = pclValeur;
  if (!s_bEcritSansConversion(nSource, nCible)) {
    clCast = *pclValeur;
    if (clCast.__nCastTo(nCible, nullptr, 0) >= 100) xThrowError(22, 5, 71051, pclItem->pszGetName());
    pcl = &clCast;
  }
  unsigned long nTaille = 0;
  if (pcl->pclGetKind()->nGetUtilDataSize(&nTaille) >= 100) xThrowError(22, 5, 71051, pclItem->pszGetName());
  // The value's bytes: a number's or a short text's stay in place, the
  // heap taken only for a longer one.
  CVecteurCourt<u8, 64> tab;
  tab.resize(nTaille + 4, 0);
  if (nTaille != 0 && pcl->pclGetKind()->nFillUtilDataBuffer(tab.data()) >= 100)
    xThrowError(22, 5, 71051, pclItem->pszGetName());
  // Texts are written with their length; fixed types take the element size.
  const bool bTexte = pclItem->m_nType == CItem::TYPE_TEXTE || pclItem->m_nType == CItem::TYPE_UNICODE ||
                      pclItem->m_nType == CItem::TYPE_BINAIRE;
  if (!bTexte && tab.size() < pclItem->nGetItemSize()) tab.resize(pclItem->nGetItemSize(), 0);
  if (bTexte && nTaille == 0) {
    // An empty text: the element zeroed (a binary value of count 0).
    const u8 aby[4] = {};
    vxSetItemValue(pclItem, 0, aby, pclItem->m_nType == CItem::TYPE_BINAIRE ? 0 : 1, nElement);
    return;
  }
  vxSetItemValue(pclItem, 0, tab.data(), static_cast<u32>(nTaille), nElement);
}

void CRecord::vxSetAllSubItemsValues(const CItem* pclItem, const void* pData) {
  __xVerifiePlace(pclItem, -1);
  std::memcpy(pGetValue(pclItem, 0), pData, pclItem->nGetDimension() * pclItem->nGetItemSize());
}

void CRecord::vxCopyValueTo(const CItem* pclItem, void* pDest, u32* pnTaille, int nElement) const {
  __xVerifiePlace(pclItem, nElement);
  const u32 n = nElement < 0 ? pclItem->nGetDimension() * pclItem->nGetItemSize() : pclItem->nGetItemSize();
  std::memcpy(pDest, (*this)[pclItem->nGetOffset(nElement < 0 ? 0 : nElement)], n);
  if (pnTaille != nullptr) *pnTaille = n;
}

void CRecord::vxSetNullMemo(const CItem* pclItem) {
  const i64 llAucun = -1;
  vxSetItemValue(pclItem, 0, &llAucun, 0, 0);
}

CRecord::stMEMODEFINE& CRecord::__stEntree(u32 n) {
  if (n >= m_tabMemo.size()) m_tabMemo.resize(static_cast<std::size_t>(n) + 1);
  return m_tabMemo[n];
}

void CRecord::SetMemo(u32 n, CVJUnknown* pclMemo) {
  stMEMODEFINE& st = __stEntree(n);
  if (pclMemo != nullptr) pclMemo->dwAddRef();
  if (st.pclMemo != nullptr) st.pclMemo->dwRelease();
  st.pclMemo = pclMemo;
}

void CRecord::DestroyMemo(u32 n, bool bEffaceLu) {
  if (n >= m_tabMemo.size()) return;
  stMEMODEFINE& st = m_tabMemo[n];
  if (bEffaceLu) st.byFlags &= static_cast<u8>(~kMEMO_LU_FICHIER);
  CVJUnknown* pcl = st.pclMemo;
  st.pclMemo = nullptr;
  if (pcl != nullptr) pcl->dwRelease();
}

void CRecord::DestroyAllMemo(bool bEffaceLu) {
  for (std::size_t i = m_tabMemo.size(); i-- > 0;) DestroyMemo(static_cast<u32>(i), bEffaceLu);
}

void CRecord::CopyMemo(CRecord* pclSource, u32 nSource, u32 n) {
  if (nSource < pclSource->m_tabMemo.size()) {
    stMEMODEFINE& stSource = pclSource->m_tabMemo[nSource];
    stMEMODEFINE& st = __stEntree(n);
    if (st.pclMemo != nullptr && st.pclMemo != stSource.pclMemo) st.pclMemo->dwRelease();
    st = stSource;
    stSource = stMEMODEFINE{};
    return;
  }
  if (n < m_tabMemo.size()) {
    DestroyMemo(n, false);
    m_tabMemo[n] = stMEMODEFINE{};
  }
}

void CRecord::SetTabMemoSize(u32 n) {
  for (std::size_t i = m_tabMemo.size(); i-- > n;) DestroyMemo(static_cast<u32>(i), true);
  if (n < m_tabMemo.size()) m_tabMemo.resize(n);
}

bool CRecord::bSerialize(CVJBuffer* p, u32) const {
  for (const stMEMODEFINE& st : m_tabMemo)
    if (!__bPeutEcrireMemo(st.pclMemo)) return false;
  *p << m_nTailleDonnees << m_llNumero << static_cast<u32>(m_tabMemo.size());
  for (const stMEMODEFINE& st : m_tabMemo) {
    __bEcritMemoObjet(p, st.pclMemo);
    *p << st.byFlags;
  }
  return true;
}

bool CRecord::__bLitBase(CVJBuffer* p, stBASE* pst) {
  u32 nMemos = 0;
  if (p->dwGetReste() < 16) return false;
  *p >> pst->nTailleDonnees >> pst->llNumero >> nMemos;
  // Each entry takes at least its kind and its flags.
  if (nMemos > p->dwGetReste() / 2) return false;
  pst->tabFlagsMemo.resize(nMemos);
  pst->tabMemos.assign(nMemos, nullptr);
  for (u32 i = 0; i < nMemos; ++i) {
    if (!__bLitMemoObjet(p, &pst->tabMemos[i]) || p->dwGetReste() < 1) return false;
    *p >> pst->tabFlagsMemo[i];
  }
  return true;
}

void CRecord::__AppliqueBase(stBASE& st) {
  DestroyAllMemo(false);
  m_tabMemo.assign(st.tabFlagsMemo.size(), stMEMODEFINE{});
  for (std::size_t i = 0; i < st.tabFlagsMemo.size(); ++i) {
    m_tabMemo[i].byFlags = st.tabFlagsMemo[i];
    m_tabMemo[i].pclMemo = st.tabMemos[i];
    st.tabMemos[i] = nullptr;
  }
  m_nTailleDonnees = st.nTailleDonnees;
  m_llNumero = st.llNumero;
}

bool CRecord::bDeserialize(CVJBuffer* p, u32) {
  stBASE st;
  if (!__bLitBase(p, &st)) return false;
  __AppliqueBase(st);
  return true;
}

}  // namespace vj
