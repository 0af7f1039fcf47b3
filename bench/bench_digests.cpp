// The digests beside libcrypto's EVP interface: SHA-1, SHA-256, SHA-384 and
// SHA-512 over 64 KiB chunks and over short messages, and the protocol
// digest CSHA160 beside the portable SHA-1 (its rounds are its own, so the
// portable code is its yardstick).
//
// OPENSSL_ia32cap=":~0x20000000" masks the SHA instructions from libcrypto
// (the anchor then runs its vector code).
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchMesure.h"
#include "util/crypto/CSHA.h"
#include "util/crypto/CSHA160.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr unsigned kMorceau = 64 * 1024;
constexpr int kMorceaux = 256;  // 16 MiB per round
constexpr int kMessagesCourts = 200000;
constexpr unsigned kCourt = 55;  // one block with its padding

// The digest fetched once, as a careful caller of libcrypto 3 does (the
// legacy "SHA256" form looks the algorithm up on every init).
struct CAnchor {
  EVP_MD_CTX* pCtx = EVP_MD_CTX_new();
  EVP_MD* pMd;
  explicit CAnchor(const char* pszNom) : pMd(EVP_MD_fetch(nullptr, pszNom, nullptr)) {}
  ~CAnchor() {
    EVP_MD_CTX_free(pCtx);
    EVP_MD_free(pMd);
  }
  void Digere(const unsigned char* p, unsigned n, int nFois, unsigned char* pOut) {
    unsigned nOut = 0;
    EVP_DigestInit_ex(pCtx, pMd, nullptr);
    for (int i = 0; i < nFois; i++) EVP_DigestUpdate(pCtx, p, n);
    EVP_DigestFinal_ex(pCtx, pOut, &nOut);
  }
};

void Digere(IMessageDigest& cl, const unsigned char* p, unsigned n, int nFois, unsigned char* pOut) {
  for (int i = 0; i < nFois; i++) cl.AddData(p, n);
  cl.FinalDigest(pOut);
}

}  // namespace

int main() {
  std::vector<unsigned char> donnees(kMorceau);
  for (unsigned i = 0; i < kMorceau; i++) donnees[i] = static_cast<unsigned char>(i * 131u + (i >> 8));
  const char* pszCap = std::getenv("OPENSSL_ia32cap");
  std::printf("digests: %d chunks of %u bytes per round; OPENSSL_ia32cap=%s\n", kMorceaux, kMorceau,
              pszCap != nullptr ? pszCap : "(unset)");

  struct Cas {
    const char* pszNom;
    const char* pszCourt;
    eSHA_METHOD e;
    const char* pszAlgorithme;
  };
  const Cas cas[] = {
      {"SHA-1   64 KiB chunks", "SHA-1   55-byte messages", SHA_METHOD_SHA1, "SHA1"},
      {"SHA-256 64 KiB chunks", "SHA-256 55-byte messages", SHA_METHOD_SHA256, "SHA256"},
      {"SHA-384 64 KiB chunks", "SHA-384 55-byte messages", SHA_METHOD_SHA384, "SHA384"},
      {"SHA-512 64 KiB chunks", "SHA-512 55-byte messages", SHA_METHOD_SHA512, "SHA512"},
  };
  unsigned char aby[64], abyAncre[64];
  for (const Cas& c : cas) {
    CSHA cl(c.e);
    CAnchor ancre(c.pszAlgorithme);
    const CDuel d = Duel(
        7, [&] { Digere(cl, donnees.data(), kMorceau, kMorceaux, aby); },
        [&] { ancre.Digere(donnees.data(), kMorceau, kMorceaux, abyAncre); });
    Affiche(c.pszNom, d, double(kMorceau) * kMorceaux / 1024.0, "KiB");
    const CDuel dc = Duel(
        7,
        [&] {
          for (int i = 0; i < kMessagesCourts; i++) Digere(cl, donnees.data() + (i & 1023), kCourt, 1, aby);
        },
        [&] {
          for (int i = 0; i < kMessagesCourts; i++) ancre.Digere(donnees.data() + (i & 1023), kCourt, 1, abyAncre);
        });
    Affiche(c.pszCourt, dc, kMessagesCourts, "msg");
  }

  // The protocol digest beside the portable SHA-1.
  CSHA160 cl160;
  CSHA::_ForcePortable(true);
  CSHA clSha1(SHA_METHOD_SHA1);
  CSHA::_ForcePortable(false);
  const CDuel d = Duel(
      7, [&] { Digere(cl160, donnees.data(), kMorceau, kMorceaux, aby); },
      [&] { Digere(clSha1, donnees.data(), kMorceau, kMorceaux, abyAncre); });
  Affiche("CSHA160 beside the portable SHA-1", d, double(kMorceau) * kMorceaux / 1024.0, "KiB");
  return 0;
}
