#include "db/manager/CHAuthentifier.h"

#include <sys/random.h>

#include <string>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/crypto/CHMAC.h"
#include "util/errors/CXError.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr unsigned int kHAUTH_SOURCE = 15;

std::string HAuth_UTF8(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0; ++psz) {
    char ab[5];
    s.append(ab, static_cast<std::size_t>(UTF32ToUTF8(*psz, ab)));
  }
  return s;
}

std::vector<u8> HAuth_Preuve(const std::vector<u8>& tabEmpreinte, const char* pszCote, const std::vector<u8>* ptabDefi,
                             const std::vector<u8>& tabAlea, const wchar_t* pszCompte) {
  CHMAC clHMAC(new CSHA(SHA_METHOD_SHA256), true);
  clHMAC.SetKey(tabEmpreinte.data(), static_cast<unsigned int>(tabEmpreinte.size()));
  clHMAC.AddData(reinterpret_cast<const unsigned char*>(pszCote), 6);
  if (ptabDefi != nullptr && !ptabDefi->empty())
    clHMAC.AddData(ptabDefi->data(), static_cast<unsigned int>(ptabDefi->size()));
  if (!tabAlea.empty()) clHMAC.AddData(tabAlea.data(), static_cast<unsigned int>(tabAlea.size()));
  const std::string s = HAuth_UTF8(pszCompte);
  if (!s.empty()) clHMAC.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
  std::vector<u8> tab(CHAuthentifier::kTAILLE_PREUVE);
  clHMAC.FinalDigest(tab.data());
  return tab;
}

}  // namespace

void CHAuthentifier::GenerateRandom(std::vector<u8>* ptab) {
  ptab->assign(kTAILLE_DEFI, 0);
  std::size_t n = 0;
  while (n < kTAILLE_DEFI) {
    const ssize_t nLu = ::getrandom(ptab->data() + n, kTAILLE_DEFI - n, 0);
    if (nLu <= 0) xThrowError(kHAUTH_SOURCE, 1, kQB_ERREUR_GPF);
    n += static_cast<std::size_t>(nLu);
  }
}

std::vector<u8> CHAuthentifier::s_tabPreuveServeur(const std::vector<u8>& tabEmpreinte,
                                                   const std::vector<u8>& tabDefiClient,
                                                   const std::vector<u8>& tabAleaServeur, const wchar_t* pszCompte) {
  return HAuth_Preuve(tabEmpreinte, "server", &tabDefiClient, tabAleaServeur, pszCompte);
}

void CHAuthentifier::xCheckServeur(const wchar_t* pszCompte, const std::vector<u8>& tabEmpreinte,
                                   const std::vector<u8>& tabDefiClient, const std::vector<u8>& tabAleaServeur,
                                   const std::vector<u8>& tabPreuve, unsigned int nErreur, const wchar_t* pszAdresse) {
  std::vector<u8> tabAttendue = s_tabPreuveServeur(tabEmpreinte, tabDefiClient, tabAleaServeur, pszCompte);
  const bool b = s_bEgales(tabAttendue, tabPreuve);
  s_Efface(&tabAttendue);
  if (!b)
    xThrowError(static_cast<int>(CXError::EIT_INFOSERVEUR),
                static_cast<const void*>(pszAdresse != nullptr ? pszAdresse : L""), kHAUTH_SOURCE, 2, nErreur);
}

void CHAuthentifier::ComputeAnser(const std::vector<u8>& tabEmpreinte, const std::vector<u8>& tabAleaServeur,
                                  const wchar_t* pszCompte, std::vector<u8>* ptabReponse) {
  *ptabReponse = HAuth_Preuve(tabEmpreinte, "client", nullptr, tabAleaServeur, pszCompte);
}

bool CHAuthentifier::s_bEgales(const std::vector<u8>& a, const std::vector<u8>& b) {
  if (a.size() != b.size()) return false;
  u8 by = 0;
  for (std::size_t i = 0; i < a.size(); ++i) by = static_cast<u8>(by | (a[i] ^ b[i]));
  return by == 0;
}

void CHAuthentifier::s_Efface(std::vector<u8>* ptab) {
  volatile u8* pv = ptab->data();
  for (std::size_t i = 0; i < ptab->size(); ++i) pv[i] = 0;
}

}  // namespace vj
