/*
 * Ties a component object to one language-side wrapper and lets the object drive that wrapper's
 * life. The object stores the wrapper, tells it about errors and finally tells it to go. Errors
 * are copied, so the reporter's error object need not outlive the call.
 */
#include "vm/objects/CKLObjetComposante.h"

#include "include/IObjetComposante.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

std::mutex& mtxAssociation() {
  static std::mutex s_mtx;
  return s_mtx;
}

}  // namespace

IKLObjetComposante* CKLObjetComposante::s_piAssocie(IObjetComposante* piObjet) {
  if (piObjet == nullptr) return nullptr;
  // The lock covers both the lookup and the store; otherwise two threads could each find no
  // wrapper and create one.
  std::lock_guard<std::mutex> verrou(mtxAssociation());
  if (IKLObjetComposante* pi = piObjet->vpiGetKLObjetComposante(); pi != nullptr) return pi;
  auto* pcl = new CKLObjetComposante(piObjet);
  piObjet->vSetKLObjetComposante(pcl);
  if (piObjet->vpiGetKLObjetComposante() != pcl) {
    // An object that keeps no wrapper would never tell this one its end.
    delete pcl;
    return nullptr;
  }
  return pcl;
}

// Nothing may use the wrapper after this call, including pointers obtained from vpclGetErreur.
void CKLObjetComposante::vNotifieLiberationInstance() { delete this; }

void CKLObjetComposante::vNotifieErreurInstance(IVM*, int, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  std::lock_guard<std::mutex> verrou(m_clMutexErreur);
  m_clErreur.Copy(pclErreur);
  m_bErreur = true;
}

CXError* CKLObjetComposante::vpclGetErreur() {
  std::lock_guard<std::mutex> verrou(m_clMutexErreur);
  return m_bErreur ? &m_clErreur : nullptr;
}

bool CKLObjetComposante::vbGetObjetC(void*& pObjet, ITypeDescription* piType, int, CXError*) {
  pObjet = m_piObjet != nullptr ? m_piObjet->vpGetSafeObjetC(piType) : nullptr;
  return pObjet != nullptr;
}

}  // namespace vj
