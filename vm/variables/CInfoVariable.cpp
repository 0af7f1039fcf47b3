#include "vm/variables/CInfoVariable.h"

#include "util/strings/CTString.h"

namespace vj {

void CInfoVariable::ConstruitNomComplet(CTString* pclNom) const {
  if (pclNom != nullptr) pclNom->Set(pszGetNom());
}

void CInfoVariable::s_ConstruitNomComplet(const CInfoVariable* pcl, CTString* pclNom) {
  if (pclNom == nullptr) return;
  if (pcl != nullptr) {
    pcl->ConstruitNomComplet(pclNom);
  } else {
    pclNom->Vide();
  }
}

}  // namespace vj
