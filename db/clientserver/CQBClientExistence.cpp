// The server's answer to whether a table's data exists on its disk.
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

u32 CQBClient::dwTableExistsOnDisk(u32 nIdContexte, const wchar_t* pszTable, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszTable);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_TABLE_EXISTE, clCorps, &clReponse, pclErreur);
}

}  // namespace vj
