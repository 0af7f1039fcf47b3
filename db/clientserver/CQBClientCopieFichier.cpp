// The requests that send a local table's files to the server: the server
// reads the files back by their ids through the connection's reverse
// channel and moves the gauge of the id given.
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"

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

}  // namespace vj
