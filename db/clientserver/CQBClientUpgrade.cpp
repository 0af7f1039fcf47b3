// The rebuild of a server's data file to a new description.
#include <initializer_list>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The strings nullable: no password is not an empty one.
void QBCU_Champs(const CQBClient* pclClient, CQBClient::CChampsRequete* pcl, const CQBClient::STUpgradeFIC& st) {
  const CQBClient::CPair clPair(pclClient);
  // The order of these fields is the layout sent for both rebuild requests; changing it here
  // changes both.
  pcl->n32(st.nIdContexte);
  for (const wchar_t* psz : {st.pszMotDePasse, st.pszAncienChemin, st.pszAncienMotDePasse})
    CSerialiseClientServeur::SetNullableString(&clPair, pcl->pclGet(), psz);
  pcl->n32(st.nOptions);
  CSerialiseClientServeur::SetNullableString(&clPair, pcl->pclGet(), st.pszSauvegarde);
  pcl->n64(st.qwIdJauge);
}

}  // namespace

u32 CQBClient::dwUpgradeFIC(const STUpgradeFIC& st, const CVJBuffer& clParties, CXError* pclErreur) {
  CChampsRequete clChamps(this);
  QBCU_Champs(this, &clChamps, st);
  // The reply's content is received and dropped; the caller gets the status, and the error through
  // pclErreur.
  CVJBuffer clReponse;
  return dwRequeteChamps(kREQUETE_UPGRADE_FIC, clChamps, &clParties, &clReponse, pclErreur);
}

u32 CQBClient::dwUpgradeFICEx(const STUpgradeFIC& st, const CVJBuffer& clParties, CXError* pclErreur) {
  const CPair clPair(this);
  CChampsRequete clChamps(this);
  QBCU_Champs(this, &clChamps, st);
  // The table's name follows the common fields, so it must be added after QBCU_Champs; this is the
  // one field the plain request does not send. A null name stays distinct from an empty one.
  CSerialiseClientServeur::SetNullableString(&clPair, clChamps.pclGet(), st.pszTable);
  CVJBuffer clReponse;
  return dwRequeteChamps(kREQUETE_UPGRADE_FIC_EX, clChamps, &clParties, &clReponse, pclErreur);
}

}  // namespace vj
