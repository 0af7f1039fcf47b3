#include "db/manager/CHCrypto.h"

#include <string>

#include "util/crypto/CSHA.h"
#include "util/platform/WinUtf8.h"

namespace vj {

void CHCrypto::ComputeLoginDigest(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie) {
  std::string s;
  if (pszMotDePasse != nullptr && !plateforme::bWideVersUTF8(pszMotDePasse, s)) s.clear();
  CSHA clSHA(SHA_METHOD_SHA256);
  if (!s.empty()) clSHA.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  unsigned char ab[kTAILLE_EMPREINTE] = {};
  clSHA.FinalDigest(ab);
  pclSortie->SetSize(0);
  pclSortie->Set(ab, kTAILLE_EMPREINTE);
}

}  // namespace vj
