// Variables as dynamic values: the multiple assignment of the language hands
// a list of values (a dynamic value of type word exactly 83) to an array, a
// structure, an associative array or a container, which take the values in
// order (the elements not covered kept or cleared by the machine's option
// of multiple assignments). Any other value or type goes through the root
// behaviour: converted into a slot and assigned.
//
// The variable's own mutex is held for the whole operation; the array's
// section is taken inside it by the array home.
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

bool CVariableSpecial::vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 w = m_clType.wGetTypeMasque();
  // Only a list as it stands: with the null flag or another flag it is a
  // plain value.
  STTabAny tab;
  if (__bSansPropriete() && (w == 34 || w == CTypeCommun::kTYPE_TABLEAU_DYN || w == 36 || w == 62 || w == 113) &&
      CAny_KLTABANY::s_bGetDirect(tab, clValeur)) {
    void* pObjet = nullptr;
    if (w != 34 && w != 36) {
      pObjet = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
      if (pObjet == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, vpszGetName());
        return false;
      }
    }
    return gpclServicesValeur->vbCopieListeAny(w, pObjet, m_pbyMemoire, m_clType, tab,
                                               CVM::ms_bConserveValeurTableauAffectationMultiple, pszGetNomVariable(),
                                               pclVM, pclErreur);
  }
  return CObjetAvecProprieteStandard::vbAffecteAny(clValeur, pclVM, pclErreur);
}

bool CVariableSpecialConst::vbAffecteAny(const CAny&, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
  return false;
}

bool CVariableSpecialConst::vbAffecteValeurAny(const CAny&, STAccesIndice*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
  return false;
}

}  // namespace vj
