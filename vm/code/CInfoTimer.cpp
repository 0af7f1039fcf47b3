#include "vm/code/CInfoTimer.h"

#include "vm/code/CDelegue.h"

namespace vj {

CInfoTimer::~CInfoTimer() {
  if (m_pclDelegue != nullptr) m_pclDelegue->Release();
}

void CInfoTimer::SetInfo(CDelegue* pclDelegue, int nNumero, void* hTimer, IObjetAPCode* piObjet) {
  if (pclDelegue != nullptr) pclDelegue->AddRef();
  if (m_pclDelegue != nullptr) m_pclDelegue->Release();
  m_pclDelegue = pclDelegue;
  m_nNumero = nNumero;
  m_hTimer = hTimer;
  m_piObjet = piObjet;
}

}  // namespace vj
