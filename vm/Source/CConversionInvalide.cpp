#include "vm/Source/CConversionInvalide.h"

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

void CConversionInvalide::RemplitErreur(CXError* pclErreur, int nLieu, unsigned int nErreur) const {
  if (pclErreur == nullptr) return;
  CTString clSource, clCible;
  RemplitNomTypeKL(&clSource, m_clSource, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
  RemplitNomTypeKL(&clCible, m_clCible, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
  pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, clSource.pszGet(), clCible.pszGet(), nLieu);
}

}  // namespace vj
