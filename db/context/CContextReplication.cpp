// The replication of a database server's databases, as the language
// manages it through a client/server connection: the initialisation, the
// information text, the trigger and the deletion of a configuration by
// its identifiers. Each is one request to the connection's server, which
// must offer the replication functions.
//
// Request bodies (little-endian):
//   initialisation (kREQUETE_RS_INIT): u32 mode, u32 number, u32 length of
//     the password's digest (32, or 0 without password) and its bytes,
//     u32 second number, u32 third number;
//   trigger: u32 number; information: nothing;
//   deletion: u32 identifier, u32 options; extended deletion: u32
//     identifier, u64 identifier, u32 options.
// The password goes as the SHA-256 digest of its UTF-16 text (without
// terminator), never in clear.
#include <cwchar>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr unsigned int kCTXRS_SOURCE = 3;
constexpr unsigned int kCTXRS_ERREUR_OPTION = 72302;
// The server functions: replication configurations, deletion by the
// 64-bit identifier.
constexpr u32 kCTXRS_FONCTION = 114;
constexpr u32 kCTXRS_FONCTION_ID64 = 119;
constexpr int kCTXRS_MODE_MAX = 3;
constexpr unsigned int kCTXRS_OPTION_ID64 = 2;
constexpr std::size_t kCTXRS_TAILLE_EMPREINTE = 32;

CNAQBConnection* CtxRs_xpclConnexion(CTableManager& clTM, const wchar_t* pszConnexion, unsigned int nPoint) {
  CNAQBConnection* pcl = clTM.xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pcl, kCTXRS_FONCTION, nPoint);
  return pcl;
}

u32 CtxRs_dwEnvoie(CNAQBConnection* pclCnx, u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse,
                   CXError* pclErreur) {
  return tmserveur::xpclClient(pclCnx)->vdwRequete(nRequete, clCorps, pclReponse, pclErreur);
}

void CtxRs_xRequete(CNAQBConnection* pclCnx, u32 nRequete, const CVJBuffer& clCorps, CVJBuffer* pclReponse) {
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(CtxRs_dwEnvoie(pclCnx, nRequete, clCorps, pclReponse != nullptr ? pclReponse : &clReponse,
                                     &clErreur),
                      clErreur, pclCnx);
}

}  // namespace

std::vector<u8> CContext::s_tabEmpreinteMotDePasseRS(const wchar_t* pszMotDePasse) {
  if (pszMotDePasse == nullptr) return {};
  const int n = static_cast<int>(std::wcslen(pszMotDePasse));
  std::vector<unsigned short> tabUnites(static_cast<std::size_t>(n) * 2 + 1);
  const int nUnites = n == 0 ? 0 : WideCharToUTF16(pszMotDePasse, n, tabUnites.data(), static_cast<int>(tabUnites.size()));
  std::vector<unsigned char> tabOctets;
  tabOctets.reserve(static_cast<std::size_t>(nUnites) * 2);
  for (int i = 0; i < nUnites; ++i) {
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] & 0xFF));
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] >> 8));
  }
  CSHA clSHA(SHA_METHOD_SHA256);
  if (!tabOctets.empty()) clSHA.AddData(tabOctets.data(), static_cast<unsigned int>(tabOctets.size()));
  std::vector<u8> tab(kCTXRS_TAILLE_EMPREINTE);
  clSHA.FinalDigest(tab.data());
  return tab;
}

bool CContext::bHRSInit(const wchar_t* pszConnexion, int nMode, int nNumero, const wchar_t* pszMotDePasse,
                        int nNumero2, int nNumero3) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nMode < 0 || nMode > kCTXRS_MODE_MAX) xThrowError(kCTXRS_SOURCE, 2001, kCTXRS_ERREUR_OPTION);
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2002);
    const std::vector<u8> tabEmpreinte = s_tabEmpreinteMotDePasseRS(pszMotDePasse);
    CVJBuffer clCorps;
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nMode));
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nNumero));
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(tabEmpreinte.size()));
    if (!tabEmpreinte.empty()) clCorps.Set(tabEmpreinte.data(), static_cast<unsigned long>(tabEmpreinte.size()));
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nNumero2));
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nNumero3));
    CtxRs_xRequete(pclCnx, CQBClient::kREQUETE_RS_INIT, clCorps, nullptr);
    return true;
  });
}

bool CContext::bHRSInfo(wchar_t** ppszTexte, const wchar_t* pszConnexion) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2003);
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    const u32 dw = CtxRs_dwEnvoie(pclCnx, CQBClient::kREQUETE_RS_INFO, CVJBuffer(), &clReponse, &clErreur);
    if (dw != CQBClient::kSTATUT_SUCCES) {
      // The text goes out, empty, also when the server refuses.
      if (ppszTexte != nullptr) *ppszTexte = __s_pszNouveauTexte(L"");
      tmserveur::xErreurServeur(clErreur, pclCnx);
    }
    wchar_t* psz = __s_pszTexteDonne(tmserveur::xpszTexte(pclCnx, clReponse, 2004));
    if (psz == nullptr) psz = __s_pszNouveauTexte(L"");
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      FreeMemory(psz);
    return true;
  });
}

bool CContext::bHRSDeclenche(const wchar_t* pszConnexion, int nNumero) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2005);
    CVJBuffer clCorps;
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nNumero));
    CtxRs_xRequete(pclCnx, CQBClient::kREQUETE_RS_DECLENCHE, clCorps, nullptr);
    return true;
  });
}

bool CContext::bHRSSupprimeConfig(const wchar_t* pszConnexion, int nId, unsigned long long nId64,
                                  unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (nOptions > kCTXRS_OPTION_ID64) xThrowError(kCTXRS_SOURCE, 2006, kCTXRS_ERREUR_OPTION);
    if (nOptions == kCTXRS_OPTION_ID64 ? nId64 == 0 : nId < 1) xThrowError(kCTXRS_SOURCE, 2007, kCTXRS_ERREUR_OPTION);
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2008);
    CVJBuffer clCorps;
    CQBClient::s_Ajoute32(&clCorps, static_cast<u32>(nId));
    if (nOptions == kCTXRS_OPTION_ID64) {
      tmserveur::xExige(pclCnx, kCTXRS_FONCTION_ID64, 2009);
      clCorps << static_cast<u64>(nId64);
    }
    CQBClient::s_Ajoute32(&clCorps, nOptions);
    CtxRs_xRequete(pclCnx,
                   nOptions == kCTXRS_OPTION_ID64 ? CQBClient::kREQUETE_RS_SUPPRIME_EX : CQBClient::kREQUETE_RS_SUPPRIME,
                   clCorps, nullptr);
    return true;
  });
}

}  // namespace vj
