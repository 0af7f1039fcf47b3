#include "db/files/CFileNdx.h"

#include "db/module/ErreursQB.h"

namespace vj {

void CFileNdx::xThrowIndexError(unsigned int nSource, unsigned int nPoint, unsigned int nCode) const {
  const wchar_t* psz = pszGetNomFichier() != nullptr ? pszGetNomFichier() : L"";
  xThrowError(CXError::EIT_PATHNDX, static_cast<const void*>(psz), nSource, nPoint, nCode, psz);
}

}  // namespace vj
