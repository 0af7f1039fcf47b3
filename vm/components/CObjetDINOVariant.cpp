// A component object copied into a dynamic value (the copy of a slot or
// variable holding one into a CAny).
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CObjetAny.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

// ---- Copy into a dynamic value ---------------------------------------------------------------------

bool CObjetDINO::s_bCloneVersVariant(CObjetDINO* pcl, CAny& clValeur, signed char bPartage, CVM* pclVM,
                                     CXError* pclErreur) {
  IObjetComposante* piComposante = pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
  if (piComposante == nullptr) {
    clValeur.__SetType(111);
    clValeur.pclGetKind()->SetValue(static_cast<const void*>(nullptr));
    clValeur.SetFlags(0);
    return true;
  }
  IObjetBase* piBase = piComposante->vpiGetObjetBase();
  CObjetAny* pclVariant = piBase != nullptr ? piBase->vpclGetCObjetAny() : nullptr;
  if (pclVariant != nullptr) {
    CObjetAny* pclValeur = nullptr;
    if (bPartage != 0 && pclVariant->nGetCompteur() == 1) {
      pclVariant->vAddRef();
      pclValeur = pclVariant;
    } else {
      pclValeur = CObjetAny::s_pclCloneObjet(pclVariant, nullptr, pclErreur);
    }
    piBase->vRelease();
    if (pclValeur == nullptr) return false;
    clValeur.__SetType(CObjetAny::kTYPE_VARIANT);
    // The value takes its own reference; the one taken here goes.
    clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclValeur));
    clValeur.SetFlags(0);
    pclValeur->vRelease();
    return true;
  }
  if (piBase != nullptr) piBase->vRelease();
  auto* pclClone = static_cast<CObjetDINO*>(gpclServicesValeur->vpCloneObjetDINO(pcl, pclVM, pclErreur));
  if (pclClone == nullptr) return false;
  clValeur.__SetType(111);
  clValeur.pclGetKind()->SetValue(static_cast<const void*>(pclClone->vpiGetObjetComposante()));
  clValeur.SetFlags(0);
  pclClone->vRelease();
  return true;
}

}  // namespace vj
