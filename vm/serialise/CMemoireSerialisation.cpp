/*
 * Turns one element of a binary stream into a value laid out in memory, then assigns it to a
 * destination whose type may differ. nLitDepuis has to run first: it checks lengths before
 * reading, fills one of the object's holders and leaves m_p and m_wType describing the result.
 * bEcritVers starts from those two fields, and for decimals also from the stored bytes, precision
 * and scale. Text, byte block and decimal stay owned by the object, so the pointer from
 * pGetMemoire must not outlive it.
 */
#include "vm/serialise/CMemoireSerialisation.h"

#include <cstring>
#include <string>

#include "util/strings/StrBlock.h"
#include "vm/Source/Conversion.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace fb = formatbin;

namespace {

// Copies instead of casting the pointer, because a stream field can sit at an unaligned address;
// the bytes are taken in the machine's own order.
u32 nLit32(const unsigned char* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

// Stores a shared block (string or bytes) into memory holding one: the
// memory takes one holder, what it held loses one.
void RangeBloc(unsigned char* pby, void* pBloc) {
  // The old block is read first and released last. If memory already holds pBloc itself, releasing
  // before sharing could drop its last holder and free it.
  void* pAncien = CMemoireKL::s_pLitPointeur(pby);
  strblock::Partage(pBloc);
  CMemoireKL::s_EcritPointeur(pby, pBloc);
  strblock::Libere(pAncien);
}

// UTF-16 units (little-endian) to a wide text.
std::wstring sDepuisUTF16(const unsigned char* p, u32 n) {
  std::wstring s;
  s.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    u32 c = static_cast<u32>(p[2 * i]) | (static_cast<u32>(p[2 * i + 1]) << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
      const u32 c2 = static_cast<u32>(p[2 * i + 2]) | (static_cast<u32>(p[2 * i + 3]) << 8);
      if (c2 >= 0xDC00 && c2 < 0xE000) {
        // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // The text can thus be shorter than n units, which is why callers pass s.size() on. An
        // unpaired surrogate is kept as it is.
        c = 0x10000 + ((c - 0xD800) << 10) + (c2 - 0xDC00);
        ++i;
      }
    }
    s += static_cast<wchar_t>(c);
  }
  return s;
}

}  // namespace

i64 CMemoireSerialisation::nLitDepuis(const unsigned char* p, const CTypeCommun& clTypeFlux, u64 nReste) {
  const u16 wS = static_cast<u16>(clTypeFlux.wGetTypeMasque() & 0xFF);
  m_wType = wS;
  m_p = m_aby;
  // The bound is tested before the copy, so a short stream gives -1 with m_aby untouched.
  const auto Copie = [&](u64 n) -> i64 {
    if (n > nReste) return -1;
    std::memcpy(m_aby, p, static_cast<std::size_t>(n));
    return static_cast<i64>(n);
  };
  switch (wS) {
    case 1: {
      if (nReste < 1) return -1;
      m_bBooleen = p[0] != 0 ? 1 : 0;
      // One byte is consumed but four are stored, and any non-zero byte becomes 1.
      const u32 b = m_bBooleen;
      std::memcpy(m_aby, &b, 4);
      return 1;
    }
    case 2: case 6: return Copie(1);
    case 3: case 7: return Copie(2);
    case 4: case 8: case 11: return Copie(4);
    case 5: case 9: case 12: case 14: case 26: case 27: case 150: return Copie(8);
    case 10: case 129: return Copie(10);
    case 128: return Copie(9);
    case 24: case 25: {
      // Written as the low byte of each wide character.
      const u64 n = wS == 24 ? 9 : 10;
      if (n > nReste) return -1;
      for (u64 i = 0; i < n; ++i) {
        // Going through signed char extends the sign: byte 0x30 gives 0x30, while 0xFF gives -1
        // converted to wchar_t.
        const wchar_t c = static_cast<wchar_t>(static_cast<signed char>(p[i]));
        std::memcpy(m_aby + i * sizeof(wchar_t), &c, sizeof c);
      }
      return static_cast<i64>(n);
    }
    case 13: {
      if (nReste < 2) return -1;
      m_nPrecision = p[0];
      m_nEchelle = p[1];
      if (m_nPrecision > fb::kPRECISION_MAX) return -1;  // a damaged decimal
      // The precision indexes mg_PToN, so the bound just above must stay ahead of this line.
      // Precision 0 has its own fixed size.
      const u64 n = m_nPrecision == 0 ? fb::kTAILLE_DECIMAL_PSB : static_cast<u64>(IDecimal::mg_PToN[m_nPrecision]);
      if (n > nReste - 2) return -1;
      std::memcpy(m_abyDecimal, p + 2, static_cast<std::size_t>(n));
      m_clDecimal.FromMemory(m_abyDecimal, m_nPrecision, m_nEchelle);
      m_piDecimal = &m_clDecimal;
      // A decimal's memory form is a pointer to it, so m_p designates the pointer field and not
      // the decimal's bytes.
      m_p = &m_piDecimal;
      return static_cast<i64>(n + 2);
    }
    case 16: case 17: case 19: case 21: case 22: case 23: case 81: {
      if (nReste < 8) return -1;
      const u32 nMarqueur = nLit32(p);
      const u32 n = nLit32(p + 4);
      if ((nMarqueur & fb::kMARQUEUR_UNICODE) != 0) {
        // Widened to 64 bits before doubling: in 32 bits, n = 0x80000000 would double to 0 and
        // pass. The subtraction cannot wrap, since 8 bytes were required above.
        if (static_cast<u64>(n) * 2 > nReste - 8) return -1;
        const std::wstring s = sDepuisUTF16(p + 8, n);
        if (!s.empty() && m_clTexte.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != 0) return -1;
        m_wType = 16;
        // m_aby receives the bare address without a new holder; m_clTexte remains the owner.
        CMemoireKL::s_EcritPointeur(m_aby, m_clTexte.pszGetBuffer());
        return static_cast<i64>(8 + static_cast<u64>(n) * 2);
      }
      if (n > nReste - 8) return -1;
      if (n != 0 && m_clTexteA.nAffecteConversion(reinterpret_cast<const char*>(p + 8), static_cast<int>(n)) != 0) {
        return -1;
      }
      m_wType = 19;
      CMemoireKL::s_EcritPointeur(m_aby, m_clTexteA.pszGetBuffer());
      return static_cast<i64>(8 + static_cast<u64>(n));
    }
    case 28: {
      if (nReste < 4) return -1;
      const u32 n = nLit32(p);
      if (n > nReste - 4) return -1;
      if (n != 0) m_clOctets = CKLBIN(p + 4, static_cast<int>(n));
      CMemoireKL::s_EcritPointeur(m_aby, m_clOctets.pbyGet());
      return static_cast<i64>(4 + static_cast<u64>(n));
    }
    case 30: {
      // u32 L, then u16 0 and the name, or u16 2 and the data.
      if (nReste < 6) return -1;
      const u32 nLongueur = nLit32(p);
      // The length counts what follows its own four bytes, starting with the two-byte kind, hence
      // the minimum of 2.
      if (nLongueur > nReste - 4 || nLongueur < 2) return -1;
      u16 wGenre;
      std::memcpy(&wGenre, p + 4, 2);
      if (wGenre == fb::kMEMO_IMAGE_NOM) {
        if (nLongueur < 10 || (nLit32(p + 6) & fb::kMARQUEUR_UNICODE) == 0) return -1;
        const u32 n = nLit32(p + 10);
        // Kind, marker and count take 2 + 4 + 4 = 10 bytes. A three-unit name thus needs a length
        // of at least 16, and 20 bytes are consumed in total.
        if (static_cast<u64>(n) * 2 > nLongueur - 10) return -1;
        const std::wstring s = sDepuisUTF16(p + 14, n);
        if (!s.empty() && m_clTexte.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != 0) return -1;
        m_wType = 16;
        CMemoireKL::s_EcritPointeur(m_aby, m_clTexte.pszGetBuffer());
      } else if (wGenre == fb::kMEMO_IMAGE_DONNEES) {
        if (nLongueur > 2) m_clOctets = CKLBIN(p + 6, static_cast<int>(nLongueur - 2));
        m_wType = 28;
        CMemoireKL::s_EcritPointeur(m_aby, m_clOctets.pbyGet());
      } else {
        // An unknown kind is answered like a type without a memory form, not as damage.
        return 0;
      }
      return static_cast<i64>(4 + static_cast<u64>(nLongueur));
    }
    default:
      return 0;
  }
}

bool CMemoireSerialisation::bEcritVers(unsigned char* pby, const CTypeCommun& clDestination, unsigned int nCompatible,
                                       CVM* pclVM, CXError* pclErreur) {
  const u16 wD = static_cast<u16>(clDestination.wGetTypeMasque() & 0xFF);
  // For a decimal, the extra word packs precision in bits 8 to 15 and scale in bits 0 to 7: 0x0A02
  // means precision 10, scale 2.
  const u32 dwExtraD = clDestination.dwGetExtra();
  // A decimal of the destination's own precision and scale: as stored.
  if (m_wType == 13 && wD == 13 && ((dwExtraD >> 8) & 0xFF) == m_nPrecision && (dwExtraD & 0xFF) == m_nEchelle) {
    const u64 n = m_nPrecision == 0 ? fb::kTAILLE_DECIMAL_PSB : static_cast<u64>(IDecimal::mg_PToN[m_nPrecision]);
    std::memcpy(pby, m_abyDecimal, static_cast<std::size_t>(n));
    return true;
  }
  // Plain copies of the same type.
  if (m_wType == wD && wD != 13 && wD != 16 && wD != 17 && wD != 19 && wD != 21 && wD != 22 && wD != 23 && wD != 28 &&
      wD != 81) {
    // Kinds held by pointer or bound to a declared size were excluded above, since copying their
    // raw bytes would bypass holder counts or size limits.
    std::memcpy(pby, m_p, static_cast<std::size_t>(clDestination.nGetSize()));
    return true;
  }
  const CTypeCommun clTypeSource(m_wType);
  switch (wD) {
    case 16:
    case 19:
    case 28:
      // With no extra and the same type, the block is shared instead of converted. Otherwise
      // control falls into the assignments below.
      if (dwExtraD == 0 && m_wType == wD) {
        RangeBloc(pby, CMemoireKL::s_pLitPointeur(m_aby));
        return true;
      }
      [[fallthrough]];
    case 17: case 21: case 22: case 23: case 81: case 13: {
      int n = 0;
      switch (wD) {
        case 16: n = CMemoireKL::nAffecteDSTRW(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur); break;
        case 19: n = CMemoireKL::nAffecteDSTRA(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur); break;
        case 28: n = CMemoireKL::nAffecteBIN(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur); break;
        case 21:
          n = CMemoireKL::nAffectePASCAL(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur);
          break;
        case 22: n = CMemoireKL::nAffecteFIXE(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur); break;
        case 23: {
          // Bounded by the declared size minus its terminator.
          const int nCapacite = static_cast<int>(dwExtraD) - 1;
          // A declared size of 11 leaves 10 characters; a size of 0 would give -1 and is raised to
          // 0.
          n = CMemoireKL::nAffecteDSTRA(m_p, clTypeSource, pby, nCapacite > 0 ? nCapacite : 0, 0, nullptr, pclVM,
                                        pclErreur);
          break;
        }
        // These assignments answer a boolean, mapped to 0 or 104 so that the common test below 100
        // fits them too.
        case 17: n = CMemoireKL::bAffecteCARA(m_p, clTypeSource, pby, 0, nullptr, pclVM, pclErreur) ? 0 : 104; break;
        case 81: n = CMemoireKL::bAffecteCARW(m_p, clTypeSource, pby, 0, nullptr, pclVM, pclErreur) ? 0 : 104; break;
        default:
          n = CMemoireKL::bAffecteDECIMAL(m_p, clTypeSource, pby, clDestination, 0, nullptr, pclVM, pclErreur) ? 0 : 104;
          break;
      }
      return n < 100;
    }
    default: {
      // The machine's conversion with overflow check.
      alignas(16) unsigned char abyCible[64] = {};
      // Converts into a local buffer, so a failed conversion leaves the destination's bytes
      // unchanged.
      const int n = nConversionDepassementEx(m_p, m_wType, abyCible, wD, nCompatible);
      if (n >= 100) return false;
      std::memcpy(pby, abyCible, static_cast<std::size_t>(clDestination.nGetSize()));
      FinConversion(abyCible, wD);
      return true;
    }
  }
}

}  // namespace vj
