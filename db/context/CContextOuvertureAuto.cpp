// The automatic open of a data access at its first use by a database
// function, in its least form until the files' own road replaces it: the
// access opens through its table manager's binding, for reading or for
// reading and writing, creating missing files under automatic creation.
#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "util/files/IXStream.h"

namespace vj {

void CContext::__xAutoOpen(CDataAccess* pclAcces, bool bEcriture) {
  pclAcces->xHOuvre(bEcriture ? IXStream::ACCESS_LECTURE_ECRITURE : IXStream::ACCESS_LECTURE, 0, nullptr);
}

}  // namespace vj
