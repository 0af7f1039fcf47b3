/*
 * Computes MD5 over data that arrives in pieces of any size. AddData counts the bits, gathers
 * bytes in m_abyBloc and passes each full 64-byte block to __Compresse, which folds it into
 * m_anEtat. FinalDigest sends the padding and the length through AddData too, writes out the state
 * and resets the object. The position inside the block is not stored but derived from the bit
 * count.
 */
#include "util/crypto/CMD5.h"

#include <bit>
#include <cstring>

namespace vj {
namespace {

constexpr u32 kEtatInitial[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr u32 kT[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

// The shifts of each round, four per round.
constexpr int kDecalages[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

CMD5::CMD5() { Reset(); }

void CMD5::Reset() {
  std::memcpy(m_anEtat, kEtatInitial, sizeof(m_anEtat));
  std::memset(m_abyBloc, 0, sizeof(m_abyBloc));
  m_nBitsBas = 0;
  m_nBitsHaut = 0;
  m_bDonneesAjoutees = false;
}

void CMD5::AddData(const unsigned char* pData, unsigned int nLength) {
  m_bDonneesAjoutees = true;
  // Must be read before the count moves on, as it gives the number of bytes already waiting in the
  // block.
  u32 nDansBloc = (m_nBitsBas >> 3) & 63;
  const u32 nAvant = m_nBitsBas;
  m_nBitsBas += nLength << 3;
  // The shift by 3 drops the top three bits of nLength, so they are added to the high word, with a
  // carry if the low word wrapped. For 2^29 bytes the low word gains 0 and the high word 1.
  m_nBitsHaut += (nLength >> 29) + (m_nBitsBas < nAvant ? 1u : 0u);
  while (nLength > 0) {
    u32 nPris = 64 - nDansBloc;
    if (nPris > nLength) nPris = nLength;
    std::memcpy(m_abyBloc + nDansBloc, pData, nPris);
    nDansBloc += nPris;
    pData += nPris;
    nLength -= nPris;
    if (nDansBloc == 64) {
      __Compresse(m_abyBloc);
      nDansBloc = 0;
    }
  }
}

void CMD5::FinalDigest(unsigned char* pDigest) {
  // The length is saved before padding, because AddData counts the padding bytes as well.
  u8 abyLongueur[8];
  for (int i = 0; i < 4; ++i) {
    abyLongueur[i] = static_cast<u8>(m_nBitsBas >> (8 * i));
    abyLongueur[4 + i] = static_cast<u8>(m_nBitsHaut >> (8 * i));
  }
  // 0x80, zeros to 56 bytes modulo 64, then the length.
  static constexpr u8 kBourrage[64] = {0x80};
  const u32 nDansBloc = (m_nBitsBas >> 3) & 63;
  // A 3-byte message gets 53 bytes of padding, and one of 56 bytes gets 64, the whole of
  // kBourrage. Eight bytes of length then end the block exactly.
  AddData(kBourrage, nDansBloc < 56 ? 56 - nDansBloc : 120 - nDansBloc);
  AddData(abyLongueur, 8);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) pDigest[4 * i + k] = static_cast<u8>(m_anEtat[i] >> (8 * k));
  }
  Reset();
}

void CMD5::FinalDigest(wchar_t* pszTexte, int nLongueur) {
  u8 abyDigest[16];
  FinalDigest(abyDigest);
  // -1 needs its own test, since -1 / 2 is 0 and would give an empty text. A length of 7 gives 3
  // bytes: six characters and the terminator.
  int nOctets = nLongueur == -1 ? 16 : nLongueur / 2;
  if (nOctets > 16) nOctets = 16;
  if (nOctets < 0) nOctets = 0;
  static constexpr wchar_t kChiffres[] = L"0123456789ABCDEF";
  for (int i = 0; i < nOctets; ++i) {
    pszTexte[2 * i] = kChiffres[abyDigest[i] >> 4];
    pszTexte[2 * i + 1] = kChiffres[abyDigest[i] & 15];
  }
  pszTexte[2 * nOctets] = L'\0';
}

void CMD5::__Compresse(const u8* pbyBloc) {
  u32 x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = u32{pbyBloc[4 * i]} | (u32{pbyBloc[4 * i + 1]} << 8) | (u32{pbyBloc[4 * i + 2]} << 16) |
           (u32{pbyBloc[4 * i + 3]} << 24);
  }
  u32 a = m_anEtat[0], b = m_anEtat[1], c = m_anEtat[2], d = m_anEtat[3];
  for (int i = 0; i < 64; ++i) {
    // Each group of 16 steps reads all 16 words once, in its own order. Step 16 takes word (5 * 16
    // + 1) & 15 = 1, and step 17 takes word 6.
    const int nTour = i / 16;
    u32 f;
    int k;
    switch (nTour) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        k = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) & 15;
        break;
    }
    // The four variables shift roles at each step. The old d is saved because it becomes a, and a
    // itself is still needed for the new b.
    const u32 nTemp = d;
    d = c;
    c = b;
    b = b + std::rotl(a + f + kT[i] + x[k], kDecalages[nTour][i & 3]);
    a = nTemp;
  }
  m_anEtat[0] += a;
  m_anEtat[1] += b;
  m_anEtat[2] += c;
  m_anEtat[3] += d;
}

}  // namespace vj
