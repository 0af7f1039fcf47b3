#include "digest/crypto/CDigestCrypto.h"

#include <openssl/evp.h>

#include <new>

namespace vj {

CDigestCrypto* CDigestCrypto::s_pclCree(int nObjet) {
  const EVP_MD* pAlgorithme = nObjet == kOBJET_MD5 ? EVP_md5() : nObjet == kOBJET_SHA1 ? EVP_sha1() : nullptr;
  if (pAlgorithme == nullptr) return nullptr;
  EVP_MD_CTX* pContexte = EVP_MD_CTX_new();
  if (pContexte == nullptr) return nullptr;
  if (EVP_DigestInit_ex(pContexte, pAlgorithme, nullptr) != 1) {
    EVP_MD_CTX_free(pContexte);
    return nullptr;
  }
  auto* pcl = new (std::nothrow) CDigestCrypto(pContexte, pAlgorithme, static_cast<u32>(EVP_MD_get_size(pAlgorithme)));
  if (pcl == nullptr) {
    EVP_MD_CTX_free(pContexte);
    return nullptr;
  }
  pcl->dwAddRef();
  return pcl;
}

CDigestCrypto::CDigestCrypto(evp_md_ctx_st* pContexte, const evp_md_st* pAlgorithme, u32 nTaille)
    : m_pContexte(pContexte), m_pAlgorithme(pAlgorithme), m_nTaille(nTaille) {}

CDigestCrypto::~CDigestCrypto() { EVP_MD_CTX_free(m_pContexte); }

void CDigestCrypto::AddData(const unsigned char* pData, unsigned int nLength) {
  if (nLength == 0) return;
  EVP_DigestUpdate(m_pContexte, pData, nLength);
  m_bDonneesAjoutees = true;
}

void CDigestCrypto::FinalDigest(unsigned char* pDigest) {
  unsigned int n = 0;
  EVP_DigestFinal_ex(m_pContexte, pDigest, &n);
  Reset();
}

void CDigestCrypto::Reset() {
  EVP_DigestInit_ex(m_pContexte, m_pAlgorithme, nullptr);
  m_bDonneesAjoutees = false;
}

}  // namespace vj
