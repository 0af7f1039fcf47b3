// The automatic open of a data access at its first use by a database
// function: read-write first, and for a reading use read-only when
// read-write fails; a missing file is created under automatic creation (by
// the access's own open).
#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// A local data file, among the kinds of tables.
constexpr int kCTXOA_TABLE_LOCALE = 1;
// The extra information of a refusal for lack of access rights.
constexpr int kCTXOA_XINFO_REFUS = 1;

}  // namespace

void CContext::__xAutoOpen(CDataAccess* pclAcces, bool bEcriture) {
  CTableAccess* pclTA = pclAcces->vpclCastToTableAccess();
  const auto Ouvre = [&](int eAcces) {
    const CTable* pclTable = pclTA != nullptr ? pclTA->pclGetTable() : nullptr;
    if (pclTable != nullptr && pclTable->eGetDataType() == kCTXOA_TABLE_LOCALE && pclTA->vbIsOpen()) {
      pclTA->vxReOpen(eAcces, true);
    } else {
      pclAcces->xHOuvre(eAcces, kOUVERTURE_AUTOMATIQUE, nullptr);
    }
  };
  try {
    Ouvre(IXStream::ACCESS_LECTURE_ECRITURE);
    return;
  } catch (const CXError& e) {
    if (e.__bGetXInfo(kCTXOA_XINFO_REFUS)) pclAcces->SetOpenedAutomatically(true);
    if (bEcriture) throw;
  } catch (...) {
    if (bEcriture) throw;
  }
  Ouvre(IXStream::ACCESS_LECTURE);
}

}  // namespace vj
