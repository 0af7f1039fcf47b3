// What a table kind without files or bounds of its own answers: opening
// and creation are refused; a filtered browse starts at the end of the key.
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

bool CTable::xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  xHLitxxx(pclAccess, pclCle, PARSE_PREMIER, nOptions, peAvant);
  return true;
}

bool CTable::xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  xHLitxxx(pclAccess, pclCle, PARSE_DERNIER, nOptions, peAvant);
  return true;
}

}  // namespace vj
