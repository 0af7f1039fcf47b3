/*
 * Answers for a component object through its language-side wrapper when one is set, and otherwise
 * from the derived object's own type and native pointer. Native-object and dump requests use only
 * a wrapper that is already there. The two instance notifications go through __piAssocieKL, which
 * may obtain one from the global factory and keeps it in m_piKL for later calls.
 */
#include "util/module/CObjetComposanteBase.h"

#include "include/IGlobalFactory.h"
#include "include/IKLObjetComposante.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

CObjetComposanteBase::~CObjetComposanteBase() {
  if (m_piKL != nullptr) m_piKL->vNotifieLiberationInstance();
}

bool CObjetComposanteBase::vbEgaliteObjet(IObjetBase* piAutre) {
  IObjetComposante* pi = piAutre != nullptr ? piAutre->vpiGetIObjetComposante() : nullptr;
  if (pi == nullptr) return false;
  // Identity decides, not content. The pointers are compared before vRelease gives back the
  // reference that vpiGetIObjetComposante took.
  const bool b = pi == static_cast<IObjetComposante*>(this);
  pi->vRelease();
  return b;
}

bool CObjetComposanteBase::vbEgaliteObjet(IObjetComposante* piAutre) {
  return piAutre == static_cast<IObjetComposante*>(this);
}

bool CObjetComposanteBase::vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) {
  pObjet = nullptr;
  if (m_piKL != nullptr) return m_piKL->vbGetObjetC(pObjet, piType, n, pclErreur);
  if (piType != vpiGetTypeReel()) return false;
  pObjet = vpGetObjetC();
  return true;
}

void* CObjetComposanteBase::vpGetSafeObjetC(ITypeDescription* piType) {
  return piType == vpiGetTypeReel() ? vpGetObjetC() : nullptr;
}

int CObjetComposanteBase::veDumpMemoire(const wchar_t* pszNom, IDumpMemoire* piDump, void*& pResultat) {
  pResultat = nullptr;
  if (m_piKL != nullptr) {
    pResultat = m_piKL->vpDumpMemoireDINO(static_cast<IObjetComposante*>(this), vpiGetTypeReel(),
                                          __vnGetTailleDonnee(), pszNom, piDump);
  }
  return 0;
}

IKLObjetComposante* CObjetComposanteBase::__piAssocieKL() {
  // The factory is asked again at each notification as long as m_piKL stays null, so an object
  // created before the factory is set can still get its wrapper later.
  if (m_piKL == nullptr && CInformationDLL::ms_piGlobalFactory != nullptr) {
    m_piKL = CInformationDLL::ms_piGlobalFactory->vpiAssocieObjetComposante(static_cast<IObjetComposante*>(this));
  }
  return m_piKL;
}

void CObjetComposanteBase::vNotifieErreurInstance(IVM* piVM, CXError* pclErreur, int n) {
  if (IKLObjetComposante* pi = __piAssocieKL()) pi->vNotifieErreurInstance(piVM, n, pclErreur);
}

void CObjetComposanteBase::vNotifieInstanceOrpheline() {
  if (IKLObjetComposante* pi = __piAssocieKL()) pi->vNotifieInstanceOrpheline();
}

}  // namespace vj
