#include "db/manager/CHCrypto.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "util/crypto/CHMAC.h"
#include "util/crypto/CSHA.h"
#include "util/crypto/EffaceSecret.h"
#include "util/strings/UnicodeForms.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// The bytes the digest covers; wiped by the caller. The room for them is
// made once, for the longest form: a text that grew would leave copies of
// the password in the blocks it moved out of.
std::string HCrypto_Octets(const wchar_t* psz) {
  std::string s;
  if (psz == nullptr || *psz == L'\0') return s;
  s.reserve(4 * std::wcslen(psz));
  if (STR_bIsCp1252(psz)) {
    for (const wchar_t* p = psz; *p != L'\0'; ++p) {
      unsigned char b = 0;
      STR_bIsCp1252(*p, b);
      s.push_back(static_cast<char>(b));
    }
    return s;
  }
  for (const wchar_t* p = psz; *p != L'\0'; ++p) {
    const auto c = static_cast<unsigned long>(*p);
    auto Unite = [&s](unsigned long u) {
      s.push_back(static_cast<char>(u & 0xFF));
      s.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    if (c >= 0x10000 && c <= 0x10FFFF) {
      Unite(0xD800 + ((c - 0x10000) >> 10));
      Unite(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      Unite(c);
    }
  }
  return s;
}

}  // namespace

void CHCrypto::ComputeLoginDigest(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie) {
  std::string s = HCrypto_Octets(pszMotDePasse);
  CSHA clSHA(SHA_METHOD_SHA1);
  if (!s.empty()) clSHA.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  EffaceSecret(s.data(), s.size());
  unsigned char ab[kTAILLE_EMPREINTE] = {};
  clSHA.FinalDigest(ab);
  pclSortie->SetSize(0);
  pclSortie->Set(ab, kTAILLE_EMPREINTE);
  EffaceSecret(ab, sizeof ab);
}

void CHCrypto::ComputeLoginDigestCluster(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie) {
  std::string s;
  // Made once: growing would leave copies of the password behind.
  if (pszMotDePasse != nullptr) s.reserve(4 * std::wcslen(pszMotDePasse));
  for (const wchar_t* p = pszMotDePasse; p != nullptr && *p != L'\0'; ++p) {
    char ab[5];
    s.append(ab, static_cast<std::size_t>(UTF32ToUTF8(*p, ab)));
  }
  CHMAC clHMAC(new CSHA(SHA_METHOD_SHA256), true);
  clHMAC.SetKey(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  static constexpr char s_szDomaine[] = "cluster-login";
  clHMAC.AddData(reinterpret_cast<const unsigned char*>(s_szDomaine), sizeof(s_szDomaine) - 1);
  EffaceSecret(s.data(), s.size());
  unsigned char ab[kTAILLE_EMPREINTE_CLUSTER] = {};
  clHMAC.FinalDigest(ab);
  pclSortie->SetSize(0);
  pclSortie->Set(ab, kTAILLE_EMPREINTE_CLUSTER);
  EffaceSecret(ab, sizeof ab);
}

}  // namespace vj
