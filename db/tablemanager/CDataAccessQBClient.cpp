#include "db/tablemanager/CDataAccessQBClient.h"

#include "db/module/ErreursQB.h"

namespace vj {

void CDataAccessQBClient::xInit(signed char /*bCheck*/, signed char /*bReadFileDescription*/) {
  xThrowError(32, 60, kQB_ERREUR_GPF);
}

}  // namespace vj
