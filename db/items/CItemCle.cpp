// Used sizes of raw values and composed keys built from raw component
// values, on the item description alone.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/items/QBMiscCast.h"
#include "include/IDecimal.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IVMFactory.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CodePages.h"
#include "util/values/CDateTimeBase.h"
#include "util/strings/StringConvert.h"

namespace vj {

u32 CItem::nGetDataSize(const void* pData, int nLongueur, int nFlags) const {
  if (pData == nullptr) return 0;
  // A length of zero or more is the caller's and is only capped at the useful size, except for a
  // memo, which has no cap here. A negative length means the data must be measured from its own
  // content.
  if (nLongueur >= 0) {
    if (bMemo()) return static_cast<u32>(nLongueur);
    return std::min(static_cast<u32>(nLongueur), nGetUsefulSize((nFlags & kTAILLE_CARACTERES_4) != 0 ? kUTILE_CARACTERES_4 : 0));
  }
  const u32 nUtile = nGetUsefulSize(0);
  switch (m_nType) {
    case TYPE_TEXTE: {
      const char* psz = static_cast<const char*>(pData);
      // The search stops at the useful size, so a text that fills its area without a terminator is
      // still measured within bounds.
      return static_cast<u32>(::strnlen(psz, nUtile));
    }
    case TYPE_UNICODE: {
      // A record places its items one after the other: the text may start
      // at any address, so its units are read byte by byte.
      std::size_t n = 0;
      const u8* pby = static_cast<const u8*>(pData);
      if ((nFlags & kTAILLE_UTF16) != 0) {
        // n counts units, and n * 2 is compared with the useful size in bytes: with 20 useful
        // bytes, at most 10 units are read.
        for (char16_t c = 0; n * 2 < nUtile; ++n) {
          std::memcpy(&c, pby + n * sizeof c, sizeof c);
          if (c == 0) break;
        }
      } else {
        // Each step advances by one wchar_t in the data but counts for two bytes, so the result is
        // expressed in UTF-16 size: three characters before the zero give 6.
        for (wchar_t c = 0; n * 2 < nUtile; ++n) {
          std::memcpy(&c, pby + n * sizeof c, sizeof c);
          if (c == 0) break;
        }
      }
      return std::min(static_cast<u32>(n * 2), nUtile);
    }
    case TYPE_BINAIRE: {
      // A composed key has no length word in front; its full size is its data size.
      if (bComposedKey()) return m_nTaille;
      // Too short for its length word: no byte of it is read.
      if (m_nTaille < sizeof(u16)) return 0;
      u16 n = 0;
      std::memcpy(&n, pData, sizeof n);
      // The stored length is not taken at its word: 500 in an item with 100 useful bytes gives
      // 100. The two bytes of the length word are not counted in the result.
      return std::min(static_cast<u32>(n), nUtile);
    }
    default: return m_nTaille;
  }
}

void CItem::xBuildKey(CDataAccess* pclAccess, void** ppOut, va_list args) const {
  const std::size_t nTotal = static_cast<std::size_t>(m_nDimension) * m_nTaille;
  // The zero fill serves as padding for components shorter than their slot. The array passes to
  // the caller through ppOut and must be released with delete[].
  u8* pby = new u8[nTotal]();
  const bool bEspace = pclAccess != nullptr && pclAccess->vbGetSpaceCompatible55();
  std::size_t nPos = 0;
  for (const STComposante& st : m_tabComposantes) {
    const void* pData = va_arg(args, const void*);
    // The arguments come in pairs, a pointer then an int length, and a null pointer closes the
    // list. It has no length after it, so the loop must leave before reading one.
    if (pData == nullptr) break;
    const int nLongueur = va_arg(args, int);
    const CItem* pcl = st.pclItem;
    // Skipping is done only after both arguments of the pair have been read; otherwise the
    // following components would take the wrong ones.
    if (pcl == nullptr || nPos >= nTotal) continue;
    const std::size_t nReste = nTotal - nPos;
    const u32 n = pcl->nGetDataSize(pData, nLongueur, kTAILLE_CARACTERES_4);
    if (pcl->m_nType == TYPE_BINAIRE) {
      // A binary component carries its length in two bytes before its data. Both copies are cut to
      // the room left, so a key area that is too short truncates the component instead of
      // overrunning.
      const u16 w = static_cast<u16>(n);
      std::memcpy(pby + nPos, &w, std::min<std::size_t>(2, nReste));
      if (nReste > 2) std::memcpy(pby + nPos + 2, pData, std::min<std::size_t>(n, nReste - 2));
    } else {
      std::memcpy(pby + nPos, pData, std::min<std::size_t>(n, nReste));
      if (pcl->m_nType == TYPE_TEXTE && bEspace) {
        const std::size_t nStocke = std::min<std::size_t>(pcl->nGetUsefulSize(0), nReste);
        // In space-compatible mode the rest of a text slot is blank instead of zero, so that a
        // short text has the same bytes as one padded with spaces.
        if (n < nStocke) std::memset(pby + nPos + n, ' ', nStocke - n);
      }
    }
    // A text slot leaves out the last byte of its size. With a text of size 11 followed by a
    // 4-byte integer, the integer starts at 10 and ends at 14. Other types take their whole size.
    nPos += pcl->m_nType == TYPE_TEXTE && pcl->m_nTaille > 0 ? pcl->m_nTaille - 1 : pcl->m_nTaille;
  }
  *ppOut = pby;
}

void CItem::xBuildKeyV(CDataAccess* pclAccess, void** ppOut, ...) const {
  va_list args;
  va_start(args, ppOut);
  // va_end has to run on the throwing path too, since the allocation in xBuildKey can fail.
  try {
    xBuildKey(pclAccess, ppOut, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

}  // namespace vj

namespace vj {

namespace {

// These two tests recognize texts already in the character width of the component, which the CAny
// form of xBuildKey then leaves without a cast.
bool CleAnsi(u16 n) { return n == 18 || n == 19; }
bool CleUnicode(u16 n) { return n == 16 || n == 110; }

// The decimal of a value of kind 13 (null otherwise).
IDecimal* CleDecimal(const CAny* pcl) {
  IDecimal* pi = nullptr;
  if (pcl->nGetTypeCode() != 13 || pcl->pclGetKind()->nFillBuffer(&pi) >= 100) return nullptr;
  return pi;
}

}  // namespace

void CItem::xBuildKey(CDataAccess* pclAccess, CAny* pclSortie, u32 nNombre, CAny** ppclValeurs, signed char,
                      signed char bFormeStockee) const {
  // Fewer values than components are allowed and give a key on the leading components only; more
  // are refused.
  if (nNombre > m_tabComposantes.size())
    xThrowError(13, 1, 71033, pszGetName(), pclAccess != nullptr ? pclAccess->vpszGetName() : L"",
                static_cast<int>(m_tabComposantes.size()));
  const bool bEspace = pclAccess != nullptr && pclAccess->vbGetSpaceCompatible55();
  // The two extra bytes leave room for the terminator of a last Unicode component that fills the
  // area. The zero fill provides that terminator and the padding.
  std::vector<u8> tab(static_cast<std::size_t>(m_nDimension) * m_nTaille + 2, 0);
  std::size_t nPos = 0;
  std::size_t nFin = 0;
  for (u32 i = 0; i < nNombre; ++i) {
    const CAny* pclSource = ppclValeurs[i];
    const CItem* pcl = m_tabComposantes[i].pclItem;
    // A null pointer ends the key early, even when nNombre announces more values. A value that is
    // itself null does not end it.
    if (pclSource == nullptr || pcl == nullptr) break;
    // The last component given is written at its real length and the ones before it at full width.
    // The key thus stops where the given data stops, while each following component still starts
    // at its fixed place.
    const bool bDernier = i + 1 == nNombre || ppclValeurs[i + 1] == nullptr;
    // The casts below work in place, so they are applied to a local value rather than to the
    // caller's.
    CAny cl = *pclSource;
    const u16 nKind = cl.nGetTypeCode();
    const bool bAnsi = pcl->m_nType == TYPE_TEXTE;
    const bool bUni = pcl->m_nType == TYPE_UNICODE;
    CXError clErreur(&gstMyModuleInfo7);
    if (bAnsi && nKind == 16) {
      if (cl.__nCastTo(19, nullptr, 0) > 1) pcl->__xThrowErrorCast(pclAccess, clErreur);
    } else if (bUni && nKind == 19) {
      if (cl.__nCastTo(16, nullptr, 0) > 1) pcl->__xThrowErrorCast(pclAccess, clErreur);
    } else if (!(bAnsi && CleAnsi(nKind)) && !(bUni && CleUnicode(nKind))) {
      // A number that no value of an integer component is (past its range,
      // or with a fraction) is refused as a value the component cannot
      // take: the cast would keep its low bits or its integer part, and
      // the key, searched or bound, would stand for another value's
      // records. The built key carries no mark that could say "nothing".
      // Values given in their stored form (the SQL engine's ranges on a
      // composed key, whose conditions compare such numbers as they are)
      // keep the cast.
      if (CAny clEssai = cl; bFormeStockee == 0 && pcl->nEntierLePlusProche(&clEssai) != 0)
        pcl->__xThrowErrorCast(pclAccess, clErreur);
      // Converts cl to the component's stored kind, including the extreme characters used as
      // bounds; a value that cannot be converted throws from there.
      QBMISC_CastForFilter(pcl, &cl, bFormeStockee);
    }
    const void* p = nullptr;
    unsigned long n = 0;
    if (IDecimal* pi = pcl->m_nType == TYPE_DECIMAL ? CleDecimal(&cl) : nullptr) {
      // A decimal's key bytes are those of the IDecimal object, at the precision and scale the
      // cast has just given it.
      p = pi->pGetUtileData();
      n = static_cast<unsigned long>(pi->nGetUtileDataSize());
    } else {
      QBMISC_DonneesValeur(&cl, &p, &n);
    }
    const bool bVide = n == 0;
    // An empty text still counts for one byte, so as a last component it adds one byte to the key
    // instead of none. bVide remembers that p has nothing to copy.
    if (bVide && bAnsi) n = 1;
    if (bVide && bUni) n = 4;
    const std::size_t nStocke = pcl->nGetUsefulSize(0);
    const std::size_t nReste = tab.size() - nPos;
    std::size_t nEcrit = 0;
    if (pcl->m_nType == TYPE_BINAIRE) {
      // The data must fit the given length, the useful size and the room left after the two length
      // bytes. With less than two bytes left the size is 0 and nothing is written.
      const std::size_t nOctets = std::min<std::size_t>({n, nStocke, nReste >= 2 ? nReste - 2 : 0});
      const u16 w = static_cast<u16>(nOctets);
      if (nReste >= 2) {
        std::memcpy(&tab[nPos], &w, 2);
        if (nOctets != 0 && p != nullptr) std::memcpy(&tab[nPos + 2], p, nOctets);
      }
      // As the last component, 3 bytes of data take 5 in the key, length word included; before
      // another component they take the whole item size.
      nEcrit = bDernier ? nOctets + 2 : pcl->m_nTaille;
    } else if (bUni) {
      // Wide characters to UTF-16 units (pairs for those beyond the BMP).
      const std::size_t nCar = bVide || p == nullptr ? 0 : n / sizeof(wchar_t);
      const wchar_t* psz = static_cast<const wchar_t*>(p);
      std::size_t nOctets = 0;
      // Stops at the first zero character even if the value's size goes further, because fixed or
      // terminated texts may include it.
      for (std::size_t c = 0; c < nCar && psz[c] != 0; ++c) {
        const u32 u = static_cast<u32>(psz[c]);
        char16_t a[2];
        std::size_t nUnites = 1;
        if (u >= 0x10000 && u <= 0x10FFFF) {
          // A character beyond the BMP is split in two: U+1F600 less 0x10000 is 0xF600, whose high
          // ten bits give D83D and low ten bits DE00.
          a[0] = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
          a[1] = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
          nUnites = 2;
        } else {
          a[0] = static_cast<char16_t>(u);
        }
        // The test covers both units of a pair before any is written, so truncation falls between
        // characters and does not leave half a pair.
        if (nOctets + 2 * nUnites > nStocke || nPos + nOctets + 2 * nUnites > tab.size()) break;
        std::memcpy(&tab[nPos + nOctets], a, 2 * nUnites);
        nOctets += 2 * nUnites;
      }
      // "AB" as the last component gives 6 bytes: two units and the zero unit already present in
      // the buffer.
      nEcrit = std::min<std::size_t>(nOctets + 2, nReste);  // with its terminator
      if (!bDernier) nEcrit = std::min(nStocke, nReste);
    } else {
      const std::size_t nOctets = std::min<std::size_t>({n, nStocke, nReste});
      if (!bVide && p != nullptr) std::memcpy(&tab[nPos], p, nOctets);
      nEcrit = nOctets;
      if (bAnsi && bEspace) {
        // An empty text was counted as one byte above, but nothing was copied: the blanks must
        // start at 0, or a zero byte would open the slot.
        const std::size_t nDebut = bVide ? 0 : nOctets;
        // The blanks fill the whole slot even for a last component, yet only nEcrit bytes enter
        // the key: "abc" in a slot of 10 advances by 3 when last, by 10 otherwise.
        const std::size_t nBlancs = std::min(nStocke, nReste);
        if (nDebut < nBlancs) std::memset(&tab[nPos + nDebut], ' ', nBlancs - nDebut);
      }
      if (!bDernier) nEcrit = std::min(nStocke, nReste);
    }
    // nFin is both the start of the next component and the final size, so bytes written beyond it
    // stay out of the key unless another component follows.
    nFin = nPos + std::min(nEcrit, nReste);
    nPos = nFin;
  }
  pclSortie->__SetType(28);
  // A refused buffer is no empty key.
  if (pclSortie->pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(nFin)) != 0) throw std::bad_alloc();
  pclSortie->SetNull(false);
}

}  // namespace vj

namespace vj {

u32 CItem::nGetValueSize(const CRecord* pclRecord, int nElement) const {
  if (bComposedKey()) {
    // A composed key has no single stored area to measure, so its value is built in a scratch
    // buffer of full key size and the size produced is returned.
    std::vector<u8> tab(static_cast<std::size_t>(m_nDimension) * m_nTaille, 0);
    unsigned n = 0;
    CopyValueTo(tab.data(), &n, pclRecord, nElement);
    return n;
  }
  const u32 nIndice = nElement < 0 ? 0 : static_cast<u32>(nElement);
  // An element out of range, or one that ends past the record's data, has size 0 and is not read.
  // The sum is made in 64 bits so that it cannot wrap around.
  if (nIndice >= m_nDimension ||
      static_cast<u64>(nGetOffset(static_cast<int>(nIndice))) + m_nTaille > pclRecord->nGetDataSize())
    return 0;
  // -1 asks for a measure of the content itself, and the flag says that the record holds its
  // Unicode texts in two-byte units.
  return nGetDataSize((*pclRecord)[nGetOffset(static_cast<int>(nIndice))], -1, kTAILLE_UTF16);
}

}  // namespace vj

namespace vj {

namespace {

u16 CleTriDeLocale(u16 w, const std::wstring& sLocale) {
  // Both sort bits are cleared before one is set, so they exclude each other; any other locale
  // leaves neither.
  w = static_cast<u16>(w & ~(CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE));
  if (sLocale == CItem::kLOCALE_TRI_BINAIRE) return static_cast<u16>(w | CItem::kCLE_TRI_BINAIRE);
  if (sLocale == CItem::kLOCALE_TRI_RAPIDE) return static_cast<u16>(w | CItem::kCLE_TRI_RAPIDE);
  return w;
}

int CleChiffre(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  // A character that is not a hexadecimal digit counts as zero; __AsciiToBinary reports no error
  // for it.
  return 0;
}

}  // namespace

void CItem::SetUnicodeSortFromLocal(long nComposante) {
  if (nComposante < 0 || static_cast<std::size_t>(nComposante) >= m_tabComposantes.size()) return;
  STComposante& st = m_tabComposantes[static_cast<std::size_t>(nComposante)];
  if (st.pclItem == nullptr) return;
  st.wFlags = CleTriDeLocale(st.wFlags, st.pclItem->m_sCollation);
}

void CItem::SetUnicodeSortFromLocal() {
  if (bComposedKey()) {
    // Each Unicode component follows its own collation, and the composed key's m_wCle is left
    // alone.
    for (std::size_t i = 0; i < m_tabComposantes.size(); ++i)
      if (m_tabComposantes[i].pclItem != nullptr && m_tabComposantes[i].pclItem->bIsUnicode())
        SetUnicodeSortFromLocal(static_cast<long>(i));
    return;
  }
  if (!bIsUnicode()) return;
  m_wCle = CleTriDeLocale(m_wCle, m_sCollation);
  // A simple key keeps its flags twice, and both places must agree: the first component takes all
  // of m_wCle, not just the sort bits.
  if (!m_tabComposantes.empty()) m_tabComposantes[0].wFlags = m_wCle;
}

wchar_t CItem::__AsciiToBinary(u8* pbyOut, const wchar_t* pszHexa, u32 nNombre) const {
  wchar_t c = 0;
  for (u32 i = 0; i < nNombre; ++i) {
    c = pszHexa[2 * i];
    if (c == 0) return 0;
    const wchar_t c2 = pszHexa[2 * i + 1];
    // An odd last digit becomes the high half of its byte. "4A7" read for 2 bytes writes 4A then
    // 70 and returns 0, the sign that the text ended early; bytes not reached keep their content.
    pbyOut[i] = static_cast<u8>(CleChiffre(c) * 16 + CleChiffre(c2));
    c = c2;
    if (c2 == 0) return 0;
  }
  return c;
}

}  // namespace vj

namespace vj {

void CItem::xSetValueFromString(unsigned nCodePage, CRecord* pclRecord, wchar_t* pszTexte, int nElement) const {
  if (pszTexte == nullptr || bMemo()) return;
  const u32 nIndice = nElement < 0 ? 0 : static_cast<u32>(nElement);
  // At least 8 bytes, so that the numeric cases can write a full 64-bit value even for a narrower
  // item.
  std::vector<u8> tab(std::max<std::size_t>(m_nTaille, 8), 0);
  u32 nLongueur = 0;
  // Copies only as many bytes as the item holds, with no range check: on a little-endian machine,
  // 300 in a one-byte item becomes 44.
  const auto Entier = [&](long long n) { std::memcpy(tab.data(), &n, std::min<std::size_t>(m_nTaille, 8)); };
  switch (m_nType) {
    case TYPE_TEXTE: {
      // Up to 1023 bytes on the stack, else on the heap.
      char szPile[1024];
      std::string sTas;
      // This first call only measures, terminator included, to choose between the stack and the
      // heap; the second one converts.
      const int nBesoin = WideCharToMultiByte(nCodePage, 0, pszTexte, -1, nullptr, 0, nullptr, nullptr);
      char* psz = szPile;
      if (nBesoin > static_cast<int>(sizeof szPile)) {
        sTas.assign(static_cast<std::size_t>(nBesoin), '\0');
        psz = sTas.data();
      }
      const int nEcrit = nBesoin > 0 ? WideCharToMultiByte(nCodePage, 0, pszTexte, -1, psz, nBesoin, nullptr, nullptr) : 0;
      // A failed conversion leaves an empty text, which is then stored as such instead of whatever
      // the buffer held.
      if (nEcrit <= 0) psz[0] = 0;
      const u32 n = static_cast<u32>(std::strlen(psz));
      // An empty text: its terminator alone.
      pclRecord->vxSetItemValue(this, 0, n != 0 ? psz : "", n != 0 ? n : 1, nIndice);
      return;
    }
    case 2: case 3: case 4: case 8: Entier(std::wcstol(pszTexte, nullptr, 10)); break;
    case 5: case 11: Entier(std::wcstoll(pszTexte, nullptr, 10)); break;
    // Unsigned types go through wcstoul, because wcstol would cap values in the upper half of an
    // unsigned 32-bit range where long has 32 bits.
    case 9: case 10: Entier(static_cast<long long>(std::wcstoul(pszTexte, nullptr, 10))); break;
    case 6: case 7: {
      wchar_t* pc = std::wcschr(pszTexte, L',');
      // The comma is replaced in the caller's own buffer, which is why pszTexte is not const and
      // must be writable.
      if (pc != nullptr) *pc = L'.';
      const double d = std::wcstod(pszTexte, nullptr);
      if (m_nType == 6 && m_nTaille == 4) {
        const float f = static_cast<float>(d);
        std::memcpy(tab.data(), &f, 4);
      } else {
        std::memcpy(tab.data(), &d, std::min<std::size_t>(m_nTaille, 8));
      }
      break;
    }
    case TYPE_BINAIRE: {
      // Two digits make one byte, so an odd last digit is dropped here: "4A7" gives one byte.
      const u32 n = static_cast<u32>(std::wcslen(pszTexte) / 2);
      // The buffer is sized again from the text, since the digits may describe more bytes than the
      // item holds.
      tab.assign(std::max<std::size_t>(n, 8), 0);
      __AsciiToBinary(tab.data(), pszTexte, n);
      nLongueur = n;
      break;
    }
    case 18: tab[0] = static_cast<u8>(STR_WCharToAChar(pszTexte[0], static_cast<int>(nCodePage), 0)); break;
    // Any non-zero number is stored as 1, so "5" gives 1; a text that does not start with a number
    // gives 0.
    case 19: tab[0] = std::wcstol(pszTexte, nullptr, 10) != 0 ? 1 : 0; break;
    case TYPE_UNICODE:
      pclRecord->vxSetItemValue(this, 0, pszTexte, 0, nIndice);
      return;
    case 14: case 16: {
      // An empty text is no default given: the element stays zero (no
      // duration, no amount), which the language reads from no text.
      if (pszTexte[0] == 0) break;
      if (m_nType == 14)
        if (wchar_t* pc = std::wcschr(pszTexte, L','); pc != nullptr) *pc = L'.';
      CAny cl;
      cl.__SetType(16);
      cl.pclGetKind()->SetValue(pszTexte, static_cast<unsigned long>(std::wcslen(pszTexte) * sizeof(wchar_t)));
      cl.SetNull(false);
      unsigned long n = 0;
      // The order of the tests matters: the converted size is known and compared with the buffer
      // before the bytes are copied into it.
      if (cl.__nCastTo(m_wTypeKL, nullptr, 0) > 1 || cl.pclGetKind()->nGetUtilDataSize(&n) >= 100 ||
          n > tab.size() || cl.pclGetKind()->nFillUtilDataBuffer(tab.data()) >= 100)
        xThrowError(22, 5, 71051, pszGetName());
      break;
    }
    case 15: {
      CDateTimeBase cl;
      cl.FromString(pszTexte);
      std::memcpy(tab.data(), &cl, std::min<std::size_t>(sizeof cl, tab.size()));
      break;
    }
    case TYPE_DECIMAL: {
      IVMFactory* piFactory = gstLiaisonConversion.piFactory;
      IDecimal* pi = piFactory != nullptr ? piFactory->piCreeDecimal(nullptr) : nullptr;
      if (pi == nullptr) xThrowError(22, 5, 71051, pszGetName());
      // Only bit 4 is kept from the reading of the text, while the cast to the item's digits adds
      // all of its bits. Bits 2 and 4 are then refused below; bit 1 alone is accepted.
      const int nCode = (pi->nSetAndCastChaineDec(pszTexte) & 4) | pi->nCastTo(nGetIntegerPart() + nGetDecimalPart(), nGetDecimalPart());
      const u32 n = static_cast<u32>(pi->nGetUtileDataSize());
      tab.assign(std::max<std::size_t>(tab.size(), n), 0);
      std::memcpy(tab.data(), pi->pGetUtileData(), n);
      // Released before the code is tested, because the throw that follows would otherwise leave
      // the decimal allocated. Its bytes are already in tab.
      piFactory->LibereDecimal(pi);
      if ((nCode & 6) != 0) xThrowError(22, 5, 71051, pszGetName());
      nLongueur = n;
      break;
    }
    case TYPE_ENUMERATION: {
      IEnumerationVM* pi = vpiGetEnumerationVM();
      CXError clErreur(&gstMyModuleInfo7);
      unsigned int n = 0;
      if (pi == nullptr) xThrowError(22, 5, 71051, pszGetName());
      if (!pi->vbChaineVersValeurQB(pszTexte, &n, &clErreur)) xThrowError(&clErreur, 0);
      std::memcpy(tab.data(), &n, 4);
      nLongueur = 4;
      break;
    }
    case TYPE_COMBINAISON: {
      ICombinaisonVM* pi = vpiGetCombinaisonVM();
      CXError clErreur(&gstMyModuleInfo7);
      if (pi == nullptr) xThrowError(22, 5, 71051, pszGetName());
      // Straight into the record's element, at the item size.
      if (nIndice >= m_nDimension || static_cast<u64>(nGetOffset(static_cast<int>(nIndice))) + m_nTaille >
                                         pclRecord->nGetDataSize())
        return;
      if (!pi->vbChaineVersValeurQB(pszTexte, (*pclRecord)[nGetOffset(static_cast<int>(nIndice))], m_nTaille,
                                    &clErreur))
        xThrowError(&clErreur, 0);
      // The value was written straight into the record, without vxSetItemValue, so the item must
      // be marked as defined and its key value undefined here.
      pclRecord->vItemValueDefined(this, true, static_cast<u32>(-1));
      pclRecord->vxUndefineKeyValue(this);
      return;
    }
    default: return;
  }
  // Common end of the cases that filled tab. nLongueur is still 0 for the fixed-size types and
  // holds the byte count for binaries, decimals and enumerations.
  pclRecord->vxSetItemValue(this, 0, tab.data(), nLongueur, nIndice);
}

}  // namespace vj
