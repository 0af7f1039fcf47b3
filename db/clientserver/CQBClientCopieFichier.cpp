// The requests that send a local table's files to the server (the server
// reads the files back by their ids through the connection's reverse
// channel and moves the gauge of the id given), that bring a server's file
// to this client, and that copy a file within a server or between two.
#include "db/clientserver/CQBClient.h"

#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

// The body of the three forms (see CQBClient.h); nForme 1, 2 or 3.
void QBCCF_Corps(const CQBClient* pclClient, int nForme, const CQBClient::STCopieVersServeur& st,
                 const CVJBuffer& clSuite, CVJBuffer* pclCorps) {
  const CQBClient::CPair clPair(pclClient);
  CQBClient::s_Ajoute32(pclCorps, st.nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, pclCorps, st.pszRepertoire);
  if (nForme >= 2) CSerialiseClientServeur::SetNullableString(&clPair, pclCorps, st.pszPassword);
  CQBClient::s_Ajoute32(pclCorps, st.nIdFic);
  CQBClient::s_Ajoute32(pclCorps, st.nIdNdx);
  if (nForme == 3) CQBClient::s_Ajoute32(pclCorps, st.nIdFtx);
  CQBClient::s_Ajoute32(pclCorps, st.nIdMmo);
  CQBClient::s_Ajoute32(pclCorps, st.nMode);
  CQBClient::s_Ajoute32(pclCorps, static_cast<u32>(st.qwIdJauge));
  CQBClient::s_Ajoute32(pclCorps, static_cast<u32>(st.qwIdJauge >> 32));
  CQBClient::s_Ajoute32(pclCorps, st.nPas);
  CQBClient::s_Ajoute32(pclCorps, st.nFlags);
  if (clSuite.dwGetSize() != 0)
    pclCorps->Set(clSuite.pGetBuffer(), static_cast<unsigned long>(clSuite.dwGetSize()));
}

}  // namespace

u32 CQBClient::dwHCopieFichierVersServeur(const CNAQBConnectionDescription*, const STCopieVersServeur& st,
                                          const CVJBuffer& clCorps, CXError* pclErreur) {
  CVJBuffer cl;
  QBCCF_Corps(this, 1, st, clCorps, &cl);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_COPIE_VERS_SERVEUR, cl, &clReponse, pclErreur);
}

u32 CQBClient::dwHCopieFichierVersServeur2(const CNAQBConnectionDescription*, const STCopieVersServeur& st,
                                           const CVJBuffer& clCorps, CXError* pclErreur) {
  CVJBuffer cl;
  QBCCF_Corps(this, 2, st, clCorps, &cl);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_COPIE_VERS_SERVEUR_2, cl, &clReponse, pclErreur);
}

u32 CQBClient::dwHCopieFichierVersServeur3(const CNAQBConnectionDescription*, const STCopieVersServeur& st,
                                           const CVJBuffer& clCorps, CXError* pclErreur) {
  CVJBuffer cl;
  QBCCF_Corps(this, 3, st, clCorps, &cl);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_COPIE_VERS_SERVEUR_3, cl, &clReponse, pclErreur);
}

namespace {

void QBCCF_64(CVJBuffer* pcl, u64 n) {
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(n));
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(n >> 32));
}

}  // namespace

u32 CQBClient::dwHCopieFichierVersClient(bool bForme2, const STCopieVersClient& st, CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer cl;
  s_Ajoute32(&cl, st.nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, &cl, st.pszSource);
  for (const wchar_t* psz : st.apszChemins) CSerialiseClientServeur::SetNullableString(&clPair, &cl, psz);
  for (const u32 n : st.anIds) s_Ajoute32(&cl, n);
  s_Ajoute32(&cl, st.nOptions);
  QBCCF_64(&cl, st.qwIdJauge);
  CVJBuffer clReponse;
  return vdwRequete(bForme2 ? kREQUETE_COPIE_VERS_CLIENT_2 : kREQUETE_COPIE_VERS_CLIENT, cl, &clReponse, pclErreur);
}

u32 CQBClient::dwHCopieFichierServeurVersServeur(u32 nSessionSource, u32 nIdContexte, const wchar_t* pszDestination,
                                                 const wchar_t* pszSource, const wchar_t* pszPassword, u32 nOptions,
                                                 u64 qwIdJauge, CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer cl;
  s_Ajoute32(&cl, nSessionSource);
  s_Ajoute32(&cl, nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, &cl, pszDestination);
  CSerialiseClientServeur::SetNullableString(&clPair, &cl, pszSource);
  if (pszPassword != nullptr) CSerialiseClientServeur::SetNullableString(&clPair, &cl, pszPassword);
  s_Ajoute32(&cl, nOptions);
  QBCCF_64(&cl, qwIdJauge);
  CVJBuffer clReponse;
  const u32 nRequete =
      pszPassword != nullptr ? kREQUETE_COPIE_SERVEUR_VERS_SERVEUR_2 : kREQUETE_COPIE_SERVEUR_VERS_SERVEUR;
  return vdwRequete(nRequete, cl, &clReponse, pclErreur);
}

bool CQBClient::s_bLitInitSource(const u8* p, u64 n, u32* pnHandle, std::vector<u8>* pTransfert) {
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie) || clPartie.dwGetSize() < 4)
    return false;
  const u8* q = clPartie.pGetBuffer();
  *pnHandle = static_cast<u32>(q[0]) | static_cast<u32>(q[1]) << 8 | static_cast<u32>(q[2]) << 16 |
              static_cast<u32>(q[3]) << 24;
  pTransfert->assign(q + 4, q + clPartie.dwGetSize());
  return true;
}

u32 CQBClient::dwHCopieFichierInitServeurSrc(bool bForme2, u32 nIdContexte, const wchar_t* pszSource, u32 nOptions,
                                             bool bJauge, u32* pnHandle, std::vector<u8>* pTransfert,
                                             CXError* pclErreur) {
  const CPair clPair(this);
  CVJBuffer cl;
  s_Ajoute32(&cl, nIdContexte);
  CSerialiseClientServeur::SetNullableString(&clPair, &cl, pszSource);
  s_Ajoute32(&cl, nOptions);
  const u8 by = bJauge ? 1 : 0;
  cl.Set(&by, 1);
  CVJBuffer clReponse;
  const u32 dwStatut =
      vdwRequete(bForme2 ? kREQUETE_COPIE_INIT_SOURCE_2 : kREQUETE_COPIE_INIT_SOURCE, cl, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  if (!s_bLitInitSource(clReponse.pGetBuffer(), clReponse.dwGetSize(), pnHandle, pTransfert)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    return kSTATUT_AUCUNE_REPONSE;
  }
  return dwStatut;
}

u32 CQBClient::dwHCopieFichierTermServeurSrc(u32 nHandle, CXError* pclErreur) {
  CVJBuffer cl;
  s_Ajoute32(&cl, nHandle);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_COPIE_TERM_SOURCE, cl, &clReponse, pclErreur);
}

}  // namespace vj
