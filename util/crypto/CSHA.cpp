/*
 * Computes SHA-1, SHA-256, SHA-384 and SHA-512 by one of two routes that share an interface. While
 * m_pCtx is not null, libcrypto holds the state and the calls are passed on to it; otherwise the
 * portable code keeps its own state, byte count and partial block. The constructor picks the
 * route, and Reset may drop from libcrypto to the portable code but not back. FinalDigest ends
 * with Reset, so the object is ready for another message. An unknown method takes in no data and
 * writes no digest.
 */
#include "util/crypto/CSHA.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vj {
namespace {

// Read in the constructor alone, so changing it leaves existing objects on their route. Relaxed
// order is enough because the flag publishes no other data.
std::atomic<bool> gbPortableForce{false};

// libcrypto's digest for a known method, fetched once for the process (a
// fetch per object or per message costs more than hashing a short one);
// null when libcrypto cannot give it.
const EVP_MD* pDigestLibcrypto(eSHA_METHOD eMethode) {
  // The entries must stand in the order of the eSHA_METHOD values, since the method is the index.
  // Callers make sure the method is known before they get here. The first call fetches all four,
  // and C++ runs that initialisation once even with several threads.
  static const EVP_MD* const kDigests[4] = {
      EVP_MD_fetch(nullptr, "SHA1", nullptr),
      EVP_MD_fetch(nullptr, "SHA256", nullptr),
      EVP_MD_fetch(nullptr, "SHA384", nullptr),
      EVP_MD_fetch(nullptr, "SHA512", nullptr),
  };
  return kDigests[eMethode];
}

// libcrypto's SHA update and final cannot fail on a context it initialised:
// a failure means a broken library, and a wrong digest must never be
// returned as if it were right.
[[noreturn]] void EchecLibcrypto(const char* pszOperation) {
  std::fprintf(stderr, "libcrypto: %s of a SHA digest failed\n", pszOperation);
  std::abort();
}

// Each entry is the upper half of the gnK512 entry with the same index: 0x428a2f98 here,
// 0x428a2f98d728ae22 there. That gives a quick check if either table is ever touched.
constexpr u32 gnK256[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u,
    0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u,
    0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu,
    0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u,
    0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u,
    0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u,
    0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u,
    0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

// Serves both SHA-384 and SHA-512, which differ in their starting state and output length, not in
// their rounds.
constexpr u64 gnK512[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL,
    0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL,
    0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL,
    0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL,
    0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL,
    0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL,
    0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL,
    0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL,
    0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL,
    0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL,
    0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL,
    0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL,
    0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL,
    0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL,
    0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL,
    0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL,
    0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL,
    0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL,
    0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL,
    0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL,
    0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL,
};

constexpr u32 gnInit1[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
constexpr u32 gnInit256[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
    0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
};
constexpr u64 gnInit384[8] = {
    0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL, 0x152fecd8f70e5939ULL,
    0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL, 0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL,
};
constexpr u64 gnInit512[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

// n must be between 1 and the word width less 1, because a shift by the full width is undefined.
// The callers below pass fixed counts within that range.
inline u32 Rotl32(u32 x, unsigned n) { return (x << n) | (x >> (32 - n)); }
inline u32 Rotr32(u32 x, unsigned n) { return (x >> n) | (x << (32 - n)); }
inline u64 Rotr64(u64 x, unsigned n) { return (x >> n) | (x << (64 - n)); }

// Building the word byte by byte gives the same value on any host byte order and needs no
// alignment of p.
inline u32 Lit32BE(const u8* p) {
  return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
inline u64 Lit64BE(const u8* p) { return (u64(Lit32BE(p)) << 32) | Lit32BE(p + 4); }
inline void Ecrit32BE(u8* p, u32 v) {
  p[0] = u8(v >> 24); p[1] = u8(v >> 16); p[2] = u8(v >> 8); p[3] = u8(v);
}
inline void Ecrit64BE(u8* p, u64 v) { Ecrit32BE(p, u32(v >> 32)); Ecrit32BE(p + 4, u32(v)); }

}  // namespace

CSHA::CSHA(eSHA_METHOD eMethode) : m_eMethode(eMethode) {
  // The order of the tests matters: the method must be known before pDigestLibcrypto uses it as an
  // index. An unknown method therefore never gets a context.
  if (__bMethodeConnue() && !gbPortableForce.load(std::memory_order_relaxed) &&
      pDigestLibcrypto(m_eMethode) != nullptr) {
    m_pCtx = EVP_MD_CTX_new();  // null (no memory): the portable code
  }
  // Needed on both routes: it initialises the libcrypto context or loads the portable starting
  // state.
  Reset();
}

CSHA::~CSHA() { EVP_MD_CTX_free(m_pCtx); }

void CSHA::_ForcePortable(bool bPortable) { gbPortableForce.store(bPortable, std::memory_order_relaxed); }

u32 CSHA::dwGetDigestSize() {
  switch (m_eMethode) {
    case SHA_METHOD_SHA1: return 20;
    case SHA_METHOD_SHA256: return 32;
    case SHA_METHOD_SHA384: return 48;
    // An unknown method also reports 64, although FinalDigest writes nothing for it.
    default: return 64;
  }
}

u32 CSHA::dwGetBlockSize() { return __bBloc128() ? 128 : 64; }

void CSHA::Reset() {
  m_bDonneesAjoutees = false;
  if (m_pCtx != nullptr) {
    // On success the portable fields are left as they are, since nothing reads them while m_pCtx
    // is set.
    if (EVP_DigestInit_ex2(m_pCtx, pDigestLibcrypto(m_eMethode), nullptr) == 1) return;
    // Refused before any data: this object goes on with the portable code.
    EVP_MD_CTX_free(m_pCtx);
    // Setting the pointer to null is what moves the other methods to the portable route, and it
    // keeps the destructor from freeing the context twice.
    m_pCtx = nullptr;
  }
  // Both states are cleared first because a method loads just one of them, and SHA-1 fills only
  // five of its words.
  std::memset(m_anEtat32, 0, sizeof(m_anEtat32));
  std::memset(m_anEtat64, 0, sizeof(m_anEtat64));
  std::memset(m_abyBloc, 0, sizeof(m_abyBloc));
  switch (m_eMethode) {
    case SHA_METHOD_SHA1: std::memcpy(m_anEtat32, gnInit1, sizeof(gnInit1)); break;
    case SHA_METHOD_SHA256: std::memcpy(m_anEtat32, gnInit256, sizeof(gnInit256)); break;
    case SHA_METHOD_SHA384: std::memcpy(m_anEtat64, gnInit384, sizeof(gnInit384)); break;
    case SHA_METHOD_SHA512: std::memcpy(m_anEtat64, gnInit512, sizeof(gnInit512)); break;
    default: break;
  }
  m_nOctetsBas = 0;
  m_nOctetsHaut = 0;
  m_nDansBloc = 0;
}

void CSHA::AddData(const unsigned char* pData, unsigned int nLength) {
  m_bDonneesAjoutees = true;
  // An empty piece returns before pData is used, so a null pointer with length 0 is accepted. The
  // flag above is set all the same.
  if (!__bMethodeConnue() || nLength == 0) return;
  if (m_pCtx != nullptr) {
    if (EVP_DigestUpdate(m_pCtx, pData, nLength) != 1) EchecLibcrypto("update");
    return;
  }
  const u64 nAvant = m_nOctetsBas;
  m_nOctetsBas += nLength;
  // The byte count spans two 64-bit words. One call adds less than 2^32, so it can carry at most
  // once.
  if (m_nOctetsBas < nAvant) ++m_nOctetsHaut;
  const u32 nTailleBloc = dwGetBlockSize();
  while (nLength > 0) {
    u32 nPris = nTailleBloc - m_nDansBloc;
    if (nPris > nLength) nPris = nLength;
    std::memcpy(m_abyBloc + m_nDansBloc, pData, nPris);
    m_nDansBloc += nPris;
    pData += nPris;
    nLength -= nPris;
    // A full block is compressed at once, so m_nDansBloc is below the block size whenever this
    // method returns. FinalDigest relies on that to have room for its 0x80 byte.
    if (m_nDansBloc == nTailleBloc) {
      __CompresseBloc();
      m_nDansBloc = 0;
    }
  }
}

void CSHA::FinalDigest(unsigned char* pDigest) {
  if (!__bMethodeConnue()) {
    // pDigest is left untouched here, so the caller's buffer keeps its former content.
    Reset();
    return;
  }
  if (m_pCtx != nullptr) {
    unsigned int n = 0;
    // The size check ties libcrypto's result to what dwGetDigestSize promises the caller.
    if (EVP_DigestFinal_ex(m_pCtx, pDigest, &n) != 1 || n != dwGetDigestSize()) EchecLibcrypto("final");
    Reset();
    return;
  }
  const u32 nTailleBloc = dwGetBlockSize();
  const u32 nChampLongueur = __bBloc128() ? 16 : 8;
  // The bit count, taken before padding changes nothing in it.
  const u64 nBitsBas = m_nOctetsBas << 3;
  // Multiplying by 8 pushes the top three bits of the low word into the high one. A count of 2^61
  // bytes gives a low word of 0 and a high word of 1.
  const u64 nBitsHaut = (m_nOctetsHaut << 3) | (m_nOctetsBas >> 61);

  m_abyBloc[m_nDansBloc++] = 0x80;
  // If the length field no longer fits, the block is filled with zeros and a further one carries
  // the length. In SHA-256 a tail of 55 bytes reaches 56 with the 0x80 and fits; a tail of 56
  // reaches 57 and needs the extra block. With 128-byte blocks the last tail that fits is 111
  // bytes.
  if (m_nDansBloc > nTailleBloc - nChampLongueur) {
    std::memset(m_abyBloc + m_nDansBloc, 0, nTailleBloc - m_nDansBloc);
    __CompresseBloc();
    m_nDansBloc = 0;
  }
  std::memset(m_abyBloc + m_nDansBloc, 0, nTailleBloc - m_nDansBloc);
  // Only the 16-byte length field has a place for the high word; the 64-byte blocks carry the low
  // word alone.
  if (__bBloc128()) Ecrit64BE(m_abyBloc + nTailleBloc - 16, nBitsHaut);
  Ecrit64BE(m_abyBloc + nTailleBloc - 8, nBitsBas);
  __CompresseBloc();

  switch (m_eMethode) {
    case SHA_METHOD_SHA1:
      for (int i = 0; i < 5; ++i) Ecrit32BE(pDigest + 4 * i, m_anEtat32[i]);
      break;
    case SHA_METHOD_SHA256:
      for (int i = 0; i < 8; ++i) Ecrit32BE(pDigest + 4 * i, m_anEtat32[i]);
      break;
    case SHA_METHOD_SHA384:
      // SHA-384 gives out six of its eight state words, 48 bytes.
      for (int i = 0; i < 6; ++i) Ecrit64BE(pDigest + 8 * i, m_anEtat64[i]);
      break;
    default:
      for (int i = 0; i < 8; ++i) Ecrit64BE(pDigest + 8 * i, m_anEtat64[i]);
      break;
  }
  Reset();
}

void CSHA::__CompresseBloc() {
  switch (m_eMethode) {
    case SHA_METHOD_SHA1: __Compresse1(); break;
    case SHA_METHOD_SHA256: __Compresse256(); break;
    // SHA-384 and SHA-512 both land here. Unknown methods do not, as AddData and FinalDigest
    // return before compressing.
    default: __Compresse512(); break;
  }
}

void CSHA::__Compresse1() {
  u32 w[80];
  for (int t = 0; t < 16; ++t) w[t] = Lit32BE(m_abyBloc + 4 * t);
  // The rotation by one bit is what sets SHA-1 apart from the 1993 SHA. Without it the digests
  // would differ.
  for (int t = 16; t < 80; ++t) w[t] = Rotl32(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  u32 a = m_anEtat32[0], b = m_anEtat32[1], c = m_anEtat32[2], d = m_anEtat32[3], e = m_anEtat32[4];
  for (int t = 0; t < 80; ++t) {
    u32 f, k;
    // Four stretches of 20 steps, each with its own constant. The first picks c or d bit by bit
    // according to b, the third takes the majority of b, c and d, and the other two use a plain
    // XOR.
    if (t < 20) { f = (b & c) | (~b & d); k = 0x5a827999u; }
    else if (t < 40) { f = b ^ c ^ d; k = 0x6ed9eba1u; }
    else if (t < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8f1bbcdcu; }
    else { f = b ^ c ^ d; k = 0xca62c1d6u; }
    const u32 tmp = Rotl32(a, 5) + f + e + k + w[t];
    // The assignments run from e back to a, so each variable receives its neighbour's old value.
    // tmp is computed beforehand because it needs all five old values.
    e = d; d = c; c = Rotl32(b, 30); b = a; a = tmp;
  }
  m_anEtat32[0] += a; m_anEtat32[1] += b; m_anEtat32[2] += c; m_anEtat32[3] += d; m_anEtat32[4] += e;
}

void CSHA::__Compresse256() {
  u32 w[64];
  for (int t = 0; t < 16; ++t) w[t] = Lit32BE(m_abyBloc + 4 * t);
  // Extends the 16 message words to 64. The furthest word looked back to is t - 16, so the first
  // step starts at w[0].
  for (int t = 16; t < 64; ++t) {
    const u32 s0 = Rotr32(w[t - 15], 7) ^ Rotr32(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const u32 s1 = Rotr32(w[t - 2], 17) ^ Rotr32(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  // v[0] to v[7] play the parts of a to h in the standard. The rounds work on this copy, as the
  // old state is needed again at the end.
  u32 v[8];
  std::memcpy(v, m_anEtat32, sizeof(v));
  for (int t = 0; t < 64; ++t) {
    const u32 S1 = Rotr32(v[4], 6) ^ Rotr32(v[4], 11) ^ Rotr32(v[4], 25);
    const u32 ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const u32 t1 = v[7] + S1 + ch + gnK256[t] + w[t];
    const u32 S0 = Rotr32(v[0], 2) ^ Rotr32(v[0], 13) ^ Rotr32(v[0], 22);
    const u32 maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    const u32 t2 = S0 + maj;
    // Moving from v[7] down keeps each old value until it has been copied. v[4] must take v[3] +
    // t1 before v[3] is replaced on the next line.
    v[7] = v[6]; v[6] = v[5]; v[5] = v[4]; v[4] = v[3] + t1;
    v[3] = v[2]; v[2] = v[1]; v[1] = v[0]; v[0] = t1 + t2;
  }
  // Adding the earlier state chains the blocks: each result depends on all the blocks before it.
  for (int i = 0; i < 8; ++i) m_anEtat32[i] += v[i];
}

// Same structure as __Compresse256, with 64-bit words, 80 rounds and different rotation and shift
// counts. The counts cannot be shared between the two.
void CSHA::__Compresse512() {
  u64 w[80];
  for (int t = 0; t < 16; ++t) w[t] = Lit64BE(m_abyBloc + 8 * t);
  for (int t = 16; t < 80; ++t) {
    const u64 s0 = Rotr64(w[t - 15], 1) ^ Rotr64(w[t - 15], 8) ^ (w[t - 15] >> 7);
    const u64 s1 = Rotr64(w[t - 2], 19) ^ Rotr64(w[t - 2], 61) ^ (w[t - 2] >> 6);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  u64 v[8];
  std::memcpy(v, m_anEtat64, sizeof(v));
  for (int t = 0; t < 80; ++t) {
    const u64 S1 = Rotr64(v[4], 14) ^ Rotr64(v[4], 18) ^ Rotr64(v[4], 41);
    const u64 ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const u64 t1 = v[7] + S1 + ch + gnK512[t] + w[t];
    const u64 S0 = Rotr64(v[0], 28) ^ Rotr64(v[0], 34) ^ Rotr64(v[0], 39);
    const u64 maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    const u64 t2 = S0 + maj;
    // The same order as in __Compresse256 holds here: from v[7] down, with t1 and t2 already
    // computed from the old values.
    v[7] = v[6]; v[6] = v[5]; v[5] = v[4]; v[4] = v[3] + t1;
    v[3] = v[2]; v[2] = v[1]; v[1] = v[0]; v[0] = t1 + t2;
  }
  // All eight words are carried on for SHA-384 too; the cut to six is made in FinalDigest, once
  // the last block is done.
  for (int i = 0; i < 8; ++i) m_anEtat64[i] += v[i];
}

}  // namespace vj
