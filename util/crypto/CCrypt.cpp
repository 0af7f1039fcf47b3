#include "util/crypto/CCrypt.h"

#include <cstring>
#include <cwchar>

#include "util/crypto/EffaceSecret.h"
#include "util/platform/XMalloc.h"

namespace vj {
namespace {

// Windows-1252 positions 0x80 to 0x9F; 0 marks the five that hold nothing.
constexpr char32_t gnWindows1252_80_9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a character, false when the code page lacks it
// (its conversion would give the default character, so the round trip
// back to wide characters would not give the password unchanged).
bool bVersWindows1252(wchar_t c, u8* pbyOctet) {
  const u32 n = static_cast<u32>(c);
  if (n < 0x80 || (n >= 0xA0 && n <= 0xFF)) {
    *pbyOctet = u8(n);
    return true;
  }
  for (u32 i = 0; i < 32; ++i) {
    if (gnWindows1252_80_9F[i] != 0 && gnWindows1252_80_9F[i] == n) {
      *pbyOctet = u8(0x80 + i);
      return true;
    }
  }
  return false;
}

// Owns a block from the throwing allocator for the length of one call; the
// block holds a password's bytes, cleared before it is freed.
class CBlocTemporaire {
 public:
  explicit CBlocTemporaire(unsigned long nTaille)
      : m_nTaille(nTaille == 0 ? 1 : nTaille), m_pby(static_cast<u8*>(XXMALLOC_pNew_(m_nTaille))) {}
  ~CBlocTemporaire() {
    EffaceSecret(m_pby, m_nTaille);
    XMALLOC_Del_(m_pby);
  }
  CBlocTemporaire(const CBlocTemporaire&) = delete;
  CBlocTemporaire& operator=(const CBlocTemporaire&) = delete;
  u8* pby() const { return m_pby; }

 private:
  unsigned long m_nTaille;
  u8* m_pby;
};

}  // namespace

CCrypt::CCrypt() { std::memset(m_abyCle, 0, sizeof(m_abyCle)); }

CCrypt::~CCrypt() { EffaceSecret(m_abyCle, sizeof(m_abyCle)); }

bool CCrypt::bSetCryptKey(const void* pCle, unsigned long nTaille) {
  const unsigned long nPris = nTaille < 16 ? nTaille : 16;
  std::memset(m_abyCle, 0, sizeof(m_abyCle));
  if (pCle != nullptr && nPris > 0) std::memcpy(m_abyCle, pCle, nPris);
  return true;
}

bool CCrypt::bSetCryptKey(const unsigned char (*pCle)[16]) {
  if (pCle == nullptr) return bSetCryptKey(nullptr, 0);
  std::memcpy(m_abyCle, *pCle, sizeof(m_abyCle));
  return true;
}

void CCrypt::BuildCryptKey(unsigned char (*pCle)[16], const wchar_t* pszMotDePasse) {
  if (pszMotDePasse == nullptr) {
    BuildCryptKeyBinary(pCle, nullptr, 0);
    return;
  }
  const unsigned long nLongueur = std::wcslen(pszMotDePasse);
  bool bWindows1252 = true;
  for (unsigned long i = 0; i < nLongueur && bWindows1252; ++i) {
    u8 byIgnore;
    bWindows1252 = bVersWindows1252(pszMotDePasse[i], &byIgnore);
  }
  if (bWindows1252) {
    CBlocTemporaire clOctets(nLongueur);
    for (unsigned long i = 0; i < nLongueur; ++i) bVersWindows1252(pszMotDePasse[i], clOctets.pby() + i);
    BuildCryptKeyBinary(pCle, clOctets.pby(), nLongueur);
    return;
  }
  // 2L - 2 bytes, not 2L: keys stored with this derivation leave the last
  // character out, so two such passwords that differ only there agree.
  const unsigned long nCaracteres = nLongueur - 1;
  CBlocTemporaire clOctets(2 * nCaracteres);
  for (unsigned long i = 0; i < nCaracteres; ++i) {
    const u32 n = static_cast<u32>(pszMotDePasse[i]);
    clOctets.pby()[2 * i] = u8(n);
    clOctets.pby()[2 * i + 1] = u8(n >> 8);
  }
  BuildCryptKeyBinary(pCle, clOctets.pby(), 2 * nCaracteres);
}

void CCrypt::BuildCryptKeyAnsi(unsigned char (*pCle)[16], const char* pszMotDePasse) {
  if (pszMotDePasse == nullptr) {
    BuildCryptKeyBinary(pCle, nullptr, 0);
    return;
  }
  BuildCryptKeyBinary(pCle, pszMotDePasse, std::strlen(pszMotDePasse));
}

}  // namespace vj
