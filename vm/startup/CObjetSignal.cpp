/*
 * Creates the two signal values with their starting state, refuses each copy with one shared user
 * error, and joins the component-object count to the waitable count. Destruction goes through the
 * waitable side.
 */
#include "vm/startup/CObjetSignal.h"

#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr unsigned int kERR_COPIE_INTERDITE = 1046;

void __RefuseCopie(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_COPIE_INTERDITE);
}
}  // namespace

int CObjetSignal::vRelease() {
  // The component-object count never deletes here: the waitable count does.
  const int n = CObjetComposante::nRetireSansDetruire();
  // Gives back the language side's waitable reference. This may destroy the object, so the result
  // comes from the local n and no member is read afterwards.
  if (n == 0) CWaitableRefEvent::Release();
  return n;
}

void CObjetSignal::vCopie(CCtxInfo*, CXError* pclErreur, IObjetComposante*) { __RefuseCopie(pclErreur); }

CObjetSignalManuel* CObjetSignalManuel::s_pclCreeObjet(CCtxInfo*, CXError*, int nFerme) {
  // The parameter says closed while the constructor wants signalled, hence the inversion: nFerme 0
  // gives 1, anything else gives 0.
  return new CObjetSignalManuel(nFerme == 0 ? 1 : 0);
}

void CObjetSignalManuel::CopieObjet(CCtxInfo*, CXError* pclErreur, const CObjetSignalManuel*) {
  __RefuseCopie(pclErreur);
}

CObjetSignalAutomatique* CObjetSignalAutomatique::s_pclCreeObjet(CCtxInfo*, CXError*, int nFerme) {
  return new CObjetSignalAutomatique(nFerme == 0 ? 1 : 0);
}

void CObjetSignalAutomatique::CopieObjet(CCtxInfo*, CXError* pclErreur, const CObjetSignalAutomatique*) {
  __RefuseCopie(pclErreur);
}

}  // namespace vj
