/*
 * Ties a running timer to the window of its owner. SetInfo takes both references and records the
 * owner's handle through __s_hGetHandle. bValide asks for the handle again and compares it with
 * the record, and DesactiveTimer drops the owner and sets the record to 0.
 */
#include "vm/code/CInfoTimer.h"

#include "include/IObjetAPCode.h"
#include "vm/code/CDelegue.h"

namespace vj {

CInfoTimer::~CInfoTimer() {
  if (m_piObjet != nullptr) m_piObjet->vRelease();
  if (m_pclDelegue != nullptr) m_pclDelegue->Release();
}

u32 CInfoTimer::__s_hGetHandle(IObjetAPCode* piObjet) {
  if (piObjet == nullptr || !piObjet->vbVivant()) return 0;
  return piObjet->vnGetHandleFenetre();
}

void CInfoTimer::SetInfo(CDelegue* pclDelegue, int nNumero, void* hTimer, IObjetAPCode* piObjet) {
  // The new reference is taken before the old one goes, so passing the delegate already held
  // cannot destroy it in between.
  if (pclDelegue != nullptr) pclDelegue->AddRef();
  if (m_pclDelegue != nullptr) m_pclDelegue->Release();
  m_pclDelegue = pclDelegue;
  m_nNumero = nNumero;
  m_hTimer = hTimer;
  if (piObjet != nullptr) piObjet->vAddRef();
  if (m_piObjet != nullptr) m_piObjet->vRelease();
  m_piObjet = piObjet;
  m_nFenetre = __s_hGetHandle(piObjet);
}

bool CInfoTimer::bValide() const {
  if (m_piObjet == nullptr) return m_nFenetre == 0;
  const u32 h = __s_hGetHandle(m_piObjet);
  if (h == 0) return m_nFenetre == 0;
  // A record of 0x50 no longer matches once the owner answers 0x60.
  return h == m_nFenetre;
}

void CInfoTimer::DesactiveTimer(bool bLibereDelegue, CVM*) {
  m_hTimer = nullptr;
  if (m_piObjet != nullptr) m_piObjet->vRelease();
  m_piObjet = nullptr;
  m_nFenetre = 0;
  if (bLibereDelegue && m_pclDelegue != nullptr) {
    m_pclDelegue->Release();
    m_pclDelegue = nullptr;
  }
}

}  // namespace vj
