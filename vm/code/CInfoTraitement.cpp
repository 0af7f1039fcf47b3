/*
 * Answers questions about the parameters of a treatment from the CCodeTraitement it holds a
 * reference on, and gives 0 or false when it holds none.
 */
#include "vm/code/CInfoTraitement.h"

#include "vm/code/CCodeTraitement.h"

namespace vj {

CInfoTraitement::CInfoTraitement(CCodeTraitement* pclTraitement) : m_pclTraitement(pclTraitement) {
  if (m_pclTraitement != nullptr) m_pclTraitement->AddRef();
}

CInfoTraitement::~CInfoTraitement() {
  if (m_pclTraitement != nullptr) m_pclTraitement->Release();
}

// The destructor is private, so an object ends here and has to be created with new.
void CInfoTraitement::vRelease() { delete this; }

int CInfoTraitement::vnGetNbParamObligatoire() const {
  return m_pclTraitement != nullptr ? m_pclTraitement->nGetNbParamMin() : 0;
}

int CInfoTraitement::vnGetNbParamDecrit() const {
  return m_pclTraitement != nullptr ? m_pclTraitement->nGetNbParamMax() : 0;
}

bool CInfoTraitement::vbNombreParametreVariable() const {
  return m_pclTraitement != nullptr && (m_pclTraitement->byGetFlagsTraitement() & kFLAG_VARIADIQUE) != 0;
}

}  // namespace vj
