/*
 * Supplies the fallback answers of an iterator: a refusal records a user error if it can and
 * returns false or null, while the key can still be built from the loop counter alone.
 */
#include "vm/objects/CGeneriquePourTout.h"

#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// An iterator that overrides this also changes vbEmpileValeurValide and vbEmpileElementCourant,
// which forward here by default.
bool CGeneriquePourTout::vbEmpileValeurCourant(CSLevel*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_EMPILE);
  return false;
}

CGeneriqueObjet* CGeneriquePourTout::vpiGetElementCourant(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_EMPILE);
  return nullptr;
}

bool CGeneriquePourTout::vbAffecteElementCourant(CSLevel*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
  return false;
}

bool CGeneriquePourTout::vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM*, CXError*) {
  // The level is used without a null test, so the caller must supply one.
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(n);
  return true;
}

}  // namespace vj
