// The associative array of a declared associative array variable, made by
// the array home for the variable.
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

CObjetAssociatif* CVariable::pclAlloueTableauAssociatif(i64 nOptions) {
  if (m_pbyMemoire == nullptr || (m_clType.wGetType() & ~CTypeCommun::kFLAG_NULL) != 62) return nullptr;
  const auto* pclDescription = dynamic_cast<const CAssociatifCommun*>(m_clType.pclGetTypeStructure());
  if (pclDescription == nullptr) return nullptr;
  CObjetAssociatif* pcl = CObjetAssociatif::s_pclAlloueTableauAssociatif(pclDescription, nOptions);
  auto* pclAncien = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, pcl);
  if (pclAncien != nullptr) pclAncien->LibereReference(nullptr);
  return pcl;
}

}  // namespace vj
