// The write of a member of a run-time instance straight into its variable,
// as the member search by name gives it (no property before it): how the
// machine's tests set the values the code under test then reads.
// Header-only: only the machine's tests use it.
//
//   ASSERT_TRUE(test::bEcritMembre(pclInstance, L"Solde", 12, vm.pcl()));
#pragma once

#include <cstring>

#include "util/errors/CXError.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {

// Writes nValeur into the member's variable: its 8 bytes for an I8 or a
// real (types 9 and 12), its 4 low bytes otherwise. False when the search
// gives no variable (an unknown member, a property).
inline bool bEcritMembre(CInstanceClasse* pcl, const wchar_t* pszNom, i64 nValeur, CVM* pclVM) {
  CManipuleInstance clMembre;
  clMembre._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  CXError clErreur(&gstMyModuleInfo0);
  CGeneriqueObjet* pclObjet = clMembre.pclGetMembre(CNomStandardPile(pszNom), &clErreur, 1, pclVM);
  auto* pclVariable = dynamic_cast<CVariable*>(pclObjet);
  if (pclVariable == nullptr) {
    if (pclObjet != nullptr) pclObjet->vRelease();
    return false;
  }
  const u16 w = pclVariable->clGetType().wGetTypeMasque();
  std::memcpy(pclVariable->pbyGetMemoire(), &nValeur, w == 9 || w == 12 ? 8 : 4);
  pclObjet->vRelease();
  return true;
}

}  // namespace vj::test
