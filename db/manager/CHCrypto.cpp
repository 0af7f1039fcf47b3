#include "db/manager/CHCrypto.h"

#include <cstring>
#include <string>

#include "util/crypto/CHMAC.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// The bytes the digest covers; wiped by the caller.
std::string HCrypto_Octets(const wchar_t* psz) {
  std::string s;
  if (psz == nullptr || *psz == L'\0') return s;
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
  volatile char* pv = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) pv[i] = 0;
  unsigned char ab[kTAILLE_EMPREINTE] = {};
  clSHA.FinalDigest(ab);
  pclSortie->SetSize(0);
  pclSortie->Set(ab, kTAILLE_EMPREINTE);
}

void CHCrypto::ComputeLoginDigestCluster(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie) {
  std::string s;
  for (const wchar_t* p = pszMotDePasse; p != nullptr && *p != L'\0'; ++p) {
    char ab[5];
    s.append(ab, static_cast<std::size_t>(UTF32ToUTF8(*p, ab)));
  }
  CHMAC clHMAC(new CSHA(SHA_METHOD_SHA256), true);
  clHMAC.SetKey(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  static constexpr char s_szDomaine[] = "cluster-login";
  clHMAC.AddData(reinterpret_cast<const unsigned char*>(s_szDomaine), sizeof(s_szDomaine) - 1);
  volatile char* pv = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) pv[i] = 0;
  unsigned char ab[kTAILLE_EMPREINTE_CLUSTER] = {};
  clHMAC.FinalDigest(ab);
  pclSortie->SetSize(0);
  pclSortie->Set(ab, kTAILLE_EMPREINTE_CLUSTER);
  volatile unsigned char* pvAb = ab;
  for (unsigned int i = 0; i < kTAILLE_EMPREINTE_CLUSTER; ++i) pvAb[i] = 0;
}

}  // namespace vj
