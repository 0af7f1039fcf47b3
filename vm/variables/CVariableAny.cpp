// Variables as dynamic values: the multiple assignment of the language hands
// a list of values (a dynamic value of type word exactly 83) to an array, a
// structure, an associative array or a container, which take the values in
// order (the elements not covered kept or cleared by the machine's option
// of multiple assignments). Any other value or type goes through the root
// behaviour: converted into a slot and assigned.
//
// The variable's own mutex is held for the whole operation; the array's
// section is taken inside it by the array home.
#include "include/STAccesIndice.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInfoVariable.h"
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

// ---- One element through an access record --------------------------------------------------------

namespace {

enum class EAccesElement { NON_TRAITE, ECHEC, FAIT };

// The array part of an element operation, done by the array home: 34 on the
// variable's memory, 4130 on its array (1081 when it holds none).
// NON_TRAITE for other types.
EAccesElement eTableau(CVariable& cl, CServicesValeur::EOperationValeurAny eOperation, STAccesIndice* pst,
                       CAny* pclValeur, CXYString<wchar_t>* pclChaine, double* pd, CXError* pclErreur) {
  const u16 w = cl.clGetType().wGetTypeMasque();
  if (w != 34 && w != CTypeCommun::kTYPE_TABLEAU_DYN) return EAccesElement::NON_TRAITE;
  void* pObjet = nullptr;
  if (w != 34) {
    pObjet = cl.__pclGetTableau(1, pclErreur);
    if (pObjet == nullptr) return EAccesElement::ECHEC;
  }
  return gpclServicesValeur->veOperationValeurAny(eOperation, w, pObjet, cl.pbyGetMemoire(), cl.clGetType(), pst,
                                                  pclValeur, pclChaine, pd, pclErreur) == 0
             ? EAccesElement::FAIT
             : EAccesElement::ECHEC;
}

bool bMembreInstance(u16 w) {
  return w == 36 || w == 37 || w == CTypeCommun::kTYPE_STRUCTURE_DYN || w == 0x1025 || w == 0x4025;
}

// The member the record names of a structure or class-instance variable,
// handed to f (false: not reached, the error filled).
template <typename F>
bool bMembre(CVariable& cl, const STAccesIndice& st, CXError* pclErreur, F f) {
  if (st.pszMembre == nullptr) return false;
  CManipuleInstance clInstance;
  const CInfoVariable clInfo(cl.vpszGetName(), 0, nullptr);
  if (!CVariable::s_bCreeInstance(clInstance, cl.pbyGetMemoire(), cl.clGetType(), clInfo, pclErreur)) return false;
  // A property of the class first, then a member; every category allowed.
  const CNomStandardPile clNom(st.pszMembre);
  CGeneriqueObjet* pclMembre = clInstance.pclGetProprieteOuMembre(clNom, ~u64{0}, pclErreur, 1);
  bool b = false;
  if (pclMembre != nullptr) {
    b = f(pclMembre);
    pclMembre->vRelease();
  }
  clInstance.bLibereReferenceInstance(nullptr);
  return b;
}

}  // namespace

bool CVariableSpecial::vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                          CXError* pclErreur) {
  if (pstIndice == nullptr) return false;
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbAffecteValeurAny(clValeur, pstIndice, pclVM, pclErreur);
  CAny clCopie;
  clCopie = clValeur;
  const EAccesElement e =
      eTableau(*this, CServicesValeur::VALEUR_AFFECTE, pstIndice, &clCopie, nullptr, nullptr, pclErreur);
  if (e != EAccesElement::NON_TRAITE) return e == EAccesElement::FAIT;
  if (bMembreInstance(m_clType.wGetTypeMasque())) {
    return bMembre(*this, *pstIndice, pclErreur,
                   [&](CGeneriqueObjet* pcl) { return pcl->vbAffecteAny(clValeur, nullptr, pclErreur); });
  }
  return CObjetAvecProprieteStandard::vbAffecteValeurAny(clValeur, pstIndice, pclVM, pclErreur);
}

bool CVariableSpecial::vbRecupereValeurAny(CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) {
  if (pstIndice == nullptr) return false;
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbRecupereValeurAny(clValeur, pstIndice, pclVM, pclErreur);
  const EAccesElement e =
      eTableau(*this, CServicesValeur::VALEUR_RECUPERE, pstIndice, &clValeur, nullptr, nullptr, pclErreur);
  if (e != EAccesElement::NON_TRAITE) return e == EAccesElement::FAIT;
  if (bMembreInstance(m_clType.wGetTypeMasque())) {
    return bMembre(*this, *pstIndice, pclErreur,
                   [&](CGeneriqueObjet* pcl) { return pcl->vbEmpileAny(clValeur, 0, nullptr, pclErreur); });
  }
  return CObjetAvecProprieteStandard::vbRecupereValeurAny(clValeur, pstIndice, pclVM, pclErreur);
}

bool CVariableSpecial::vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                           CXError* pclErreur) {
  if (pstIndice == nullptr) return false;
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (__bSansPropriete()) {
    const EAccesElement e =
        eTableau(*this, CServicesValeur::VALEUR_CHAINE, pstIndice, nullptr, pclValeur, nullptr, pclErreur);
    if (e != EAccesElement::NON_TRAITE) return e == EAccesElement::FAIT;
  }
  return CObjetAvecProprieteStandard::vbRecupereChaineGRF(pclValeur, pstIndice, pclVM, pclErreur);
}

bool CVariableSpecial::vbRecupereDoubleGRF(double* pdValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                           CXError* pclErreur) {
  if (pstIndice == nullptr) return false;
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (__bSansPropriete()) {
    const EAccesElement e =
        eTableau(*this, CServicesValeur::VALEUR_DOUBLE, pstIndice, nullptr, nullptr, pdValeur, pclErreur);
    if (e != EAccesElement::NON_TRAITE) return e == EAccesElement::FAIT;
  }
  return CObjetAvecProprieteStandard::vbRecupereDoubleGRF(pdValeur, pstIndice, pclVM, pclErreur);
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
