// The opening and creation of a table kind without files of its own: each
// is refused.
#include "db/table/CTable.h"

#include "db/module/ErreursQB.h"

namespace vj {

void CTable::xHOuvre(CDataAccess* /*pclAccess*/, IXStream::eACCESS /*eAccess*/, const wchar_t* /*pszPassword*/,
                     u32 /*nOptions*/) {
  xThrowError(kSOURCE, 1, 72327);
}

void CTable::xHCreation(CDataAccess* /*pclAccess*/, const CCreateParameters& /*stParametres*/,
                        const wchar_t* /*pszReplication*/) {
  xThrowError(kSOURCE, 1, 72327);
}

void CTable::xHCreationSiInexistant(CDataAccess* /*pclAccess*/, const CCreateParameters& /*stParametres*/) {
  xThrowError(kSOURCE, 1, 72327);
}

}  // namespace vj
