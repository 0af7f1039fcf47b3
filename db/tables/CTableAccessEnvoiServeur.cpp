// Sending the files of the access's table to a server.
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/files/IXStream.h"

namespace vj {

void CTableAccess::vxHCopieFichierClientVersServeur(CNAQBConnection* pclConnexion, const wchar_t* pszRepertoire,
                                                    int nMode, IGaugeControl* piJauge, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_LECTURE_ECRITURE)
      ->vxHCopieFichierClientVersServeur(this, pclConnexion, pszRepertoire, nMode, piJauge, pszPassword);
}

}  // namespace vj
