// Values of the stack that components keep: a multiple value made of the
// current call's last parameters, and captures of the top slots that a
// component pushes back later (each push gives copies: a capture may be
// pushed again).
#include "util/any/CAny.h"
#include "vm/Source/CCapturePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"

namespace vj {

bool CVM::vbConstruitMultiValeurParametre(int nPremier, int nDernier, CAny& clResultat, CXError* pclErreur) {
  if (nDernier < nPremier) {
    clResultat.__SetType(0);
    return true;
  }
  const int n = nDernier - nPremier + 1;
  if (n > nGetNbNiveaux()) return false;
  if (n == 1) return (m_pclSommetPile - 1)->bGetObjetOuValeurAny(clResultat, 0, this, pclErreur);
  auto* pclMulti = new CObjetMultiValeur();
  const bool b = pclMulti->bRemplitValeur(m_pclSommetPile - n, n, this, pclErreur);
  if (b) {
    clResultat.__SetType(108);
    clResultat.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclMulti));
    clResultat.SetFlags(0);
  }
  pclMulti->vRelease();
  return b;
}

ICapturePile* CVM::vpiGetCapturePile(int n, CXError* pclErreur) {
  if (n < 0 || n > nGetNbNiveaux()) return nullptr;
  auto* pclCapture = new CCapturePile();
  if (!pclCapture->clGetPile().bRecupere(m_pclSommetPile - n, n, this, pclErreur)) {
    pclCapture->vRelease();
    return nullptr;
  }
  return pclCapture;
}

int CVM::vnEmpileCapturePile(ICapturePile* piCapture) {
  auto* pclCapture = dynamic_cast<CCapturePile*>(piCapture);
  if (pclCapture == nullptr) return 0;
  const int n = pclCapture->vnGetNbValeur();
  if (__bAgranditPileNiveau(n)) return 0;
  m_pclSommetPile += pclCapture->clGetPile().nCopie(m_pclSommetPile);
  return n;
}

}  // namespace vj
