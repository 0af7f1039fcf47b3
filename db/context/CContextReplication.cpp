// The replication of a database server's databases, as the language
// manages it through a client/server connection: the initialisation, the
// information text, the trigger, and the configurations added, modified,
// deleted and listed. Each is one request to the connection's server,
// which must offer the replication functions.
//
// Request bodies (little-endian):
//   initialisation (kREQUETE_RS_INIT): u32 mode, u32 number, u32 length of
//     the password's digest (32, or 0 without password) and its bytes,
//     u32 second number, u32 third number;
//   trigger: u32 number; information: nothing;
//   deletion: u32 identifier, u32 options; extended deletion: u32
//     identifier, u64 identifier, u32 options;
//   add: u32 context id, u8 flag, u64 gauge id, then one part, the
//     configuration's form (CKLRSConfig.h); the reply's part 0 begins with
//     the u32 identifier the server gives it;
//   modification: one part, the configuration's form;
//   list: nothing, or u32 options for options above 1; the reply's part 0
//     begins with the u32 count n, parts 1 to n hold one configuration
//     each (the form with its marker).
// The password goes as the SHA-256 digest of its UTF-16 text (without
// terminator), never in clear.
#include <cwchar>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/TableauxObjetsKL.h"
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
constexpr u32 kCTXRS_FONCTION_LISTE_OPTIONS = 115;
constexpr u32 kCTXRS_FONCTION_HEURE_LOCALE = 116;
constexpr unsigned int kCTXRS_OPTIONS_LISTE_SIMPLE = 1;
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

// The configuration's form for the peer as the one part of a request's body.
void CtxRs_EcritConfig(CKLRSConfig* pclConfig, const CQBClient::CPair& clPair, CCorpsClientServeur* pclParties) {
  pclParties->InitSerialisation();
  pclConfig->SerializeCS(&clPair, pclParties->pclGetBufferPourAjoutPartie());
  pclParties->bFinBufferPourAjoutPartie();
  pclParties->bTermineSerialisation();
}

}  // namespace

std::vector<u8> CContext::s_tabEmpreinteMotDePasseRS(const wchar_t* pszMotDePasse) {
  return CKLRSConfig::s_tabEmpreinteMotDePasse(pszMotDePasse);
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

bool CContext::bHRSSupprimeConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, unsigned int nOptions) {
  if (pclConfig == nullptr) {
    STAppel st;
    return bOperation(st, [&](STAppel&) -> bool { xThrowError(kCTXRS_SOURCE, 2010, kCTXRS_ERREUR_OPTION); });
  }
  return bHRSSupprimeConfig(pszConnexion, static_cast<int>(pclConfig->nIdentifiant), pclConfig->nValeurServeur,
                            nOptions);
}

bool CContext::bHRSAjouteConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, bool bFlag,
                                IGaugeControl* piJauge) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclConfig == nullptr) xThrowError(kCTXRS_SOURCE, 2011, kCTXRS_ERREUR_OPTION);
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2012);
    if (pclConfig->bUseLocalTime()) tmserveur::xExige(pclCnx, kCTXRS_FONCTION_HEURE_LOCALE, 2013);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CCorpsClientServeur clParties;
    CtxRs_EcritConfig(pclConfig, clPair, &clParties);
    // The server's progress reaches the gauge while the request runs.
    const CAutoRemoteGaugeId clJauge(piJauge);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_clTableManager.nGetIdContexte()).n8(bFlag ? 1 : 0).n64(clJauge.qwGetId());
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_RS_AJOUTE, clChamps, &clParties.clGetCorps(),
                                                   &clReponse, &clErreur),
                        clErreur, pclCnx);
    u32 nId = 0;
    if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nId))
      xThrowError(kCTXRS_SOURCE, 2014, kQB_ERREUR_GPF);
    pclConfig->nIdentifiant = nId;
    return true;
  });
}

bool CContext::bHRSModifieConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (pclConfig == nullptr || pclConfig->nIdentifiant < 1) xThrowError(kCTXRS_SOURCE, 2015, kCTXRS_ERREUR_OPTION);
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2016);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CCorpsClientServeur clParties;
    CtxRs_EcritConfig(pclConfig, clPair, &clParties);
    const CQBClient::CChampsRequete clChamps(pclClient);
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_RS_MODIFIE, clChamps, &clParties.clGetCorps(),
                                                   nullptr, &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

bool CContext::bHRSListeConfig(IKLTableau** ppiTableau, const wchar_t* pszConnexion, unsigned int nOptions) {
  if (ppiTableau != nullptr) *ppiTableau = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pclCnx = CtxRs_xpclConnexion(m_clTableManager, pszConnexion, 2017);
    const bool bOptions = nOptions > kCTXRS_OPTIONS_LISTE_SIMPLE;
    if (bOptions) tmserveur::xExige(pclCnx, kCTXRS_FONCTION_LISTE_OPTIONS, 2018);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CQBClient::CChampsRequete clChamps(pclClient);
    if (bOptions) clChamps.n32(nOptions);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(
        pclClient->dwRequeteChamps(bOptions ? CQBClient::kREQUETE_RS_LISTE_OPTIONS : CQBClient::kREQUETE_RS_LISTE,
                                   clChamps, nullptr, &clReponse, &clErreur),
        clErreur, pclCnx);
    u32 nNombre = 0;
    if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nNombre))
      xThrowError(kCTXRS_SOURCE, 2019, kQB_ERREUR_GPF);
    IKLTableau* pi = tabobjets::xpiTableauDeReponse<CKLRSConfig>(
        piGetVM(), clReponse, 1, nNombre,
        [&](CKLRSConfig* pcl, CVJBuffer* pclPartie) { return pcl->bDeserializeCS(&clPair, pclPartie, piGetVM()); });
    if (ppiTableau != nullptr)
      *ppiTableau = pi;
    else
      pi->vRelease(piGetVM());
    return true;
  });
}

}  // namespace vj
