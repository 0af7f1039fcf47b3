// The defaults of the root value object.
#include "vm/objects/CGeneriqueObjet.h"

#include <utility>

#include "include/CNomStandard.h"
#include "include/IObjetAPCode.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/NomType.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Place numbers handed to CConversionInvalide::RemplitErreur to tell which default reported the
// failure: assigning a dynamic value, converting to binary, reaching a member by name.
constexpr int kLIEU_AFFECTE_ANY = 99;
constexpr int kLIEU_BINAIRE = 100;
constexpr int kLIEU_MEMBRE = 58;
// Passed by the double and string reads only; the binary conversion casts with option 0 instead.
constexpr unsigned int kOPTION_PERMISSIVE = 1;

// The answer is false even without an error object, so a default can refuse and report in a single
// return statement.
bool bErreur(CXError* pclErreur, unsigned int nErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  return false;
}

// A temporary slot that is ended on every path.
struct STNiveauTemporaire {
  explicit STNiveauTemporaire(CVM* pclVM) : m_pclVM(pclVM) {}
  // Purging here rather than before each return covers the early exits too. A slot that holds an
  // object counts as one reference on it, so a path that skipped the purge would keep that object
  // alive.
  ~STNiveauTemporaire() { cl.PurgeEtVide(m_pclVM); }
  CSLevel cl;
  CVM* m_pclVM;
};

// The push-and-delegate rule: the value pushed into a temporary slot; an
// object reference answers by the object's own operation (fObjet), any
// other value by the slot's answer (fValeur). A failed push answers rEchec.
template <typename R, typename FObjet, typename FValeur>
R EmpileEtDelegue(CGeneriqueObjet* pcl, CVM* pclVM, CXError* pclErreur, R rEchec, FObjet fObjet, FValeur fValeur) {
  // The return expressions below are evaluated before this local is destroyed, so the delegated
  // operation runs while the slot still holds the value. The slot is gone once the caller gets the
  // answer: a returned pointer must not depend on the slot to stay valid.
  STNiveauTemporaire t(pclVM);
  // This is a virtual call, so a class that overrides only vbEmpile already gets working versions
  // of the operations built on this template. With the default vbEmpile, each of them ends here
  // with the push error recorded.
  if (!pcl->vbEmpile(&t.cl, pclVM, pclErreur, 0)) return rEchec;
  // Both tests are needed: a slot of object type with a null pointer is treated as an ordinary
  // value, which avoids a virtual call through null.
  if (t.cl.wGetType() == CTypeCommun::kTYPE_OBJET && t.cl.pGetPointeur() != nullptr) {
    // The pushed object receives the same operation again. A class whose vbEmpile pushes a
    // reference to itself therefore has to override the delegating operations, because the default
    // would push the same object and call itself without end.
    return fObjet(static_cast<CGeneriqueObjet*>(t.cl.pGetPointeur()));
  }
  return fValeur(t.cl);
}

}  // namespace

// A request without a name gives an empty string, so callers can use the result without testing
// for null.
const wchar_t* STProprieteGenerique::pszGetNom() const { return pclNom != nullptr ? pclNom->pszGetNom() : L""; }

CGeneriqueObjet::~CGeneriqueObjet() = default;

// ---- The face of components ----------------------------------------------------------------

unsigned short CGeneriqueObjet::wGetFullType() { return vwGetFullType(nullptr); }
const CTypeCommun* CGeneriqueObjet::vpclGetTypeVariable() { return nullptr; }
// Chooses the two-argument overload, so a class that overrides that form also answers components.
// Such an override must accept a null machine and a null error object.
unsigned char* CGeneriqueObjet::vpbyGetAdresseReelle() { return vpbyGetAdresseReelle(nullptr, nullptr); }
bool CGeneriqueObjet::vbChampActiveX() { return false; }
// A component may call without a machine; the null is then passed on, and s_pclGetVM is called
// only on a real interface. Overrides of vbAffecte can therefore receive a null pclVM. The flags
// are always 0 on this path.
bool CGeneriqueObjet::bAffecte(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) {
  return vbAffecte(pclNiveau, piVM != nullptr ? CVM::s_pclGetVM(piVM) : nullptr, pclErreur, 0);
}
bool CGeneriqueObjet::bEmpile(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) {
  return vbEmpile(pclNiveau, piVM != nullptr ? CVM::s_pclGetVM(piVM) : nullptr, pclErreur, 0);
}
bool CGeneriqueObjet::vbRemplitNomComplet(CXYString<wchar_t>*) { return false; }
int CGeneriqueObjet::veVerifieDisponibilite(CVM*, CXError*) { return 0; }
// The descriptor is reset before the type word is set, so nothing of a descriptor reused by the
// caller survives.
void CGeneriqueObjet::vRemplitType(CTypeCommun& clType, CVM* pclVM) {
  clType.Init();
  clType.SetType(vwGetFullType(pclVM));
}

// ---- Identity ------------------------------------------------------------------------------------

void* CGeneriqueObjet::vpclGetInfoEx() { return nullptr; }

// The template needs a result type, so both branches return a dummy 0 that is ignored. On a failed
// push clNom is left as the caller passed it. For a plain value, the name is built from the type
// and bytes found in the slot.
void CGeneriqueObjet::vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) {
  EmpileEtDelegue<int>(
      this, pclVM, pclErreur, 0,
      [&](CGeneriqueObjet* pcl) {
        pcl->vRemplitNomType(clNom, pclVM, pclErreur);
        return 0;
      },
      [&](CSLevel& cl) {
        RemplitNomTypeKL(&clNom, cl.clGetType(), cl.pbyGetValeur(), LANGUE_AUCUNE, NCAU_AUCUN);
        return 0;
      });
}

// The size comes from the type descriptor, not from the current value: nothing is pushed. A class
// whose vRemplitType adds more than the type word changes this answer too.
int CGeneriqueObjet::vnGetSize(CVM* pclVM, CXError*) {
  CTypeCommun cl;
  vRemplitType(cl, pclVM);
  return cl.nGetSize();
}
int CGeneriqueObjet::vnGetID() { return 0; }
int CGeneriqueObjet::veGetPropType() { return 0; }

// ---- Assignment, push and reading ------------------------------------------------------------------

bool CGeneriqueObjet::vbAffecte(CSLevel*, CVM*, CXError* pclErreur, int) {
  return bErreur(pclErreur, ERR_VM_AFFECTATION);
}

// Finds the element, assigns to it, then gives its reference back. An override of
// vpclGetSousElementIndice must therefore return an object on which the caller owns one reference,
// since this method releases it whether or not the assignment worked.
bool CGeneriqueObjet::vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                           CXError* pclErreur) {
  CGeneriqueObjet* pcl = vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  // The result is kept in a local because the release has to come after the last use of the
  // element and before the return.
  const bool b = pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

bool CGeneriqueObjet::vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  bool b = false;
  {
    // The inner block ends the slot before the error is examined below, so b is the only thing
    // that leaves it.
    STNiveauTemporaire t(pclVM);
    if (t.cl.bConvertTypeANY(&clValeur, pclErreur)) b = vbAffecte(&t.cl, pclVM, pclErreur, 0);
  }
  // An error recorded by the conversion or by vbAffecte is more precise and is kept. The general
  // conversion error is added only when the failure was silent, for example when an override of
  // vbAffecte answers false without filling pclErreur.
  if (!b && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    CConversionInvalide(static_cast<u16>(clValeur.nGetTypeCode()), wGetFullType())
        .RemplitErreur(pclErreur, kLIEU_AFFECTE_ANY);
  }
  return b;
}

// The index is ignored: this default assigns the whole value. A class whose values are addressed
// by index must override it to take the index into account.
bool CGeneriqueObjet::vbAffecteValeurAny(const CAny& clValeur, STAccesIndice*, CVM* pclVM, CXError* pclErreur) {
  return vbAffecteAny(clValeur, pclVM, pclErreur);
}

bool CGeneriqueObjet::vbModifieCombinaison(CModifieCombinaison& clModification, CVM* pclVM, CXError* pclErreur) {
  // The value goes through a slot: the slot's combination rule changes it
  // (a shared combination is copied first, so the object's own value is
  // untouched until the slot is assigned back); any other value is not a
  // combination.
  STNiveauTemporaire t(pclVM);
  // Push, change and assign back must stay in this order. A failure in either of the first two
  // steps returns before vbAffecte is called, so no half-made change is written to the object.
  if (!vbEmpile(&t.cl, pclVM, pclErreur, 0)) return false;
  if (!t.cl.bModifieCombinaison(clModification, pclVM, pclErreur)) return false;
  return vbAffecte(&t.cl, pclVM, pclErreur, 0);
}

// nMode reaches an object reference unchanged, but a plain value is read from the slot with 0 in
// its place. A class that gives the mode a meaning for its own values has to override this method.
bool CGeneriqueObjet::vbEmpileAny(CAny& clValeur, int nMode, CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<bool>(
      this, pclVM, pclErreur, false,
      [&](CGeneriqueObjet* pcl) { return pcl->vbEmpileAny(clValeur, nMode, pclVM, pclErreur); },
      [&](CSLevel& cl) { return cl.bGetValeurAny(clValeur, 0, pclVM, pclErreur); });
}

// The counterpart of vbAffecteValeurAny: the index is ignored and the mode is 0.
bool CGeneriqueObjet::vbRecupereValeurAny(CAny& clValeur, STAccesIndice*, CVM* pclVM, CXError* pclErreur) {
  return vbEmpileAny(clValeur, 0, pclVM, pclErreur);
}

bool CGeneriqueObjet::vbForceCopie(CSLevel*, CVM*, CXError* pclErreur) { return bErreur(pclErreur, ERR_VM_AFFECTATION); }
bool CGeneriqueObjet::vbReferenceElement(CSLevel*, CVM*, CXError* pclErreur) {
  return bErreur(pclErreur, ERR_VM_AFFECTATION);
}
bool CGeneriqueObjet::vbEmpile(CSLevel*, CVM*, CXError* pclErreur, int) { return bErreur(pclErreur, ERR_VM_EMPILE); }

// The same ownership as in vbAffecteSousElement: the element is released after the push, even a
// failed one. What was pushed must therefore not rely on this reference.
bool CGeneriqueObjet::vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                          CXError* pclErreur) {
  CGeneriqueObjet* pcl = vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

u32 CGeneriqueObjet::veExtraitValeur() { return kVE_NON_OFFERT; }

// Reads the value as a dynamic one, converts it to type 12 and copies out the double. A null value
// answers true and leaves *pdValeur untouched, so the caller has to set it beforehand if it wants
// a known result for null.
bool CGeneriqueObjet::vbRecupereDoubleGRF(double* pdValeur, STAccesIndice*, CVM* pclVM, CXError* pclErreur) {
  CAny clValeur;
  if (!vbEmpileAny(clValeur, 0, pclVM, pclErreur)) return false;
  // A cast result of 100 or more counts as a failure here; anything lower is accepted, and the
  // type is tested again below before the bytes are read.
  if (clValeur.__nCastTo(12, nullptr, kOPTION_PERMISSIVE) >= 100) return false;
  // memcpy reads the double out of the value's storage without assuming that the storage is
  // aligned for a double.
  if (!clValeur.bEstNull() && clValeur.nGetType() == 12) std::memcpy(pdValeur, clValeur.pGetValeur(), sizeof(double));
  return true;
}

// Works like vbRecupereDoubleGRF, with type 16 and a string. Here too, null succeeds and leaves
// *pclValeur as it was.
bool CGeneriqueObjet::vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice*, CVM* pclVM,
                                          CXError* pclErreur) {
  CAny clValeur;
  if (!vbEmpileAny(clValeur, 0, pclVM, pclErreur)) return false;
  if (clValeur.__nCastTo(16, nullptr, kOPTION_PERMISSIVE) >= 100) return false;
  // The storage may be viewed as a string object only once the type is known to be 16 and the
  // value is not null; both tests must stay ahead of the cast.
  if (!clValeur.bEstNull() && clValeur.nGetType() == 16) {
    *pclValeur = *std::launder(reinterpret_cast<const CXYString<wchar_t>*>(clValeur.pGetValeur()));
  }
  return true;
}

// ---- Increments ------------------------------------------------------------------------------------

bool CGeneriqueObjet::__bIncrementeDecremente(bool bIncremente, CVM* pclVM, CXError* pclErreur) {
  CAny clValeur;
  // The value is read into a local copy of work, changed there and written back, so a failed read
  // never reaches the write.
  bool b = vbEmpileAny(clValeur, 0, pclVM, pclErreur);
  if (b) {
    // The kind's answer is not examined: the write says whether it held.
    if (bIncremente) clValeur.pclGetKind()->nIncremente();
    else clValeur.pclGetKind()->nDecremente();
    // Goes through the virtual vbAffecteAny, so the object's own assignment rules apply to the new
    // value, including any conversion to its type.
    b = vbAffecteAny(clValeur, pclVM, pclErreur);
  }
  if (!b && pclErreur != nullptr) {
    const unsigned int n = pclErreur->nGetUserErrorCode();
    // Only the two general refusals are reworded. For example, a read-only object whose vbAffecte
    // is the default fails with ERR_VM_AFFECTATION, which becomes ERR_VM_INCREMENTE for an
    // increment. Any other error, such as an invalid conversion, says more and stays as it is.
    if (n == ERR_VM_AFFECTATION || n == ERR_VM_EMPILE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, bIncremente ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE);
    }
  }
  return b;
}

bool CGeneriqueObjet::vbIncremente(CVM* pclVM, CXError* pclErreur) { return __bIncrementeDecremente(true, pclVM, pclErreur); }
bool CGeneriqueObjet::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  return __bIncrementeDecremente(false, pclVM, pclErreur);
}

// Computes "object's value, operator, operand" in temporary slots and assigns the result. With a
// value of 10 and an operand of 3, the subtraction gives 7, not -7: the pushed value is the left
// operand and pclNiveau the right one.
bool CGeneriqueObjet::__bOperationValeur(bool bAddition, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Unlike the other defaults, this one calls the machine itself for the arithmetic, so a missing
  // machine is refused first. The last argument, 1 or 2, tells the addition from the subtraction
  // in the internal error.
  if (pclVM == nullptr) {
    RemplitErreurInterne(pclErreur, CMemoireKL::kLIEU_INTERNE, bAddition ? 1 : 2);
    return false;
  }
  STNiveauTemporaire tValeur(pclVM);
  if (!vbEmpile(&tValeur.cl, pclVM, pclErreur, 0)) return false;
  // A separate slot for the result leaves the left operand in its own slot during the calculation.
  // Locals are destroyed in reverse order, so the result is purged before the value.
  STNiveauTemporaire tResultat(pclVM);
  const bool bCalcul = bAddition ? pclVM->__bAddition(&tValeur.cl, pclNiveau, &tResultat.cl, pclErreur)
                                 : pclVM->__bSoustraction(&tValeur.cl, pclNiveau, &tResultat.cl, pclErreur);
  // The short circuit matters: after a failed calculation the result slot is not assigned and the
  // object keeps its value.
  return bCalcul && vbAffecte(&tResultat.cl, pclVM, pclErreur, 0);
}

bool CGeneriqueObjet::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return __bOperationValeur(true, pclNiveau, pclVM, pclErreur);
}
bool CGeneriqueObjet::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return __bOperationValeur(false, pclNiveau, pclVM, pclErreur);
}

// ---- Properties and sub-elements --------------------------------------------------------------------

CGeneriqueObjet* CGeneriqueObjet::vpclCreeProprieteIndice(int nPropriete, CVM*, CXError* pclErreur) {
  // Takes a reference that either goes to the caller on success or is released below. With the
  // default vpiCopie this is the same object, so the property is set on the original; a class that
  // needs an independent property access has to return a distinct object from vpiCopie.
  CGeneriqueObjet* pcl = vpiCopie();
  if (pcl == nullptr) return nullptr;
  if (pcl->vbSetProperty(nPropriete, pclErreur)) return pcl;
  // Balances the reference taken by vpiCopie. With the default vbSetProperty this path is always
  // taken, and the property error stays in pclErreur.
  pcl->vRelease();
  return nullptr;
}

// The request is passed on by reference, so an object reached through the slot sees the caller's
// own structure and any change to it is visible to the caller.
CGeneriqueObjet* CGeneriqueObjet::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                             CXError* pclErreur) {
  return EmpileEtDelegue<CGeneriqueObjet*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur); },
      [&](CSLevel& cl) { return cl.pclCreeProprieteGenerique(stPropriete, nullptr, pclVM, pclErreur); });
}

bool CGeneriqueObjet::vbSetProperty(int, CXError* pclErreur) { return bErreur(pclErreur, ERR_VM_PROPRIETE); }
void CGeneriqueObjet::vAnnulePropriete() {}

CGeneriqueObjet* CGeneriqueObjet::vpclGetSousElementGenerique(const CNomStandard& clNom,
                                                              EOperateurPropriete eOperateur, CVM* pclVM,
                                                              CXError* pclErreur) {
  switch (eOperateur) {
    case EOperateurPropriete::INDICES:
      // The index list is read out of the name by the interpreter's index
      // lists; a name whose indices cannot be read designates nothing.
      return nullptr;
    // The request carries the name alone, without a table of property numbers. It lives on this
    // stack frame, so an override of vpclCreeProprieteGenerique must not keep its address after
    // returning.
    case EOperateurPropriete::PROPRIETE_GENERIQUE: {
      STProprieteGenerique st;
      st.pclNom = &clNom;
      return vpclCreeProprieteGenerique(st, pclVM, pclErreur);
    }
    // AUTRE, PROPRIETE and ATTRIBUT all end here and are looked up as plain member names.
    default:
      return vpclGetSousElementNom(clNom, pclVM, pclErreur);
  }
}

// An object in the slot looks up the element and reports its own errors; the sub-element error is
// recorded only when the pushed value is not an object. Several methods here release the result,
// so it must come with a reference for the caller.
CGeneriqueObjet* CGeneriqueObjet::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                           CXError* pclErreur) {
  return EmpileEtDelegue<CGeneriqueObjet*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclGetSousElementIndice(clIndices, pclVM, pclErreur); },
      [&](CSLevel&) -> CGeneriqueObjet* {
        bErreur(pclErreur, ERR_VM_SOUS_ELEMENT);
        return nullptr;
      });
}

CGeneriqueObjet* CGeneriqueObjet::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<CGeneriqueObjet*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclGetSousElementNom(clNom, pclVM, pclErreur); },
      [&](CSLevel& cl) -> CGeneriqueObjet* {
        // The error pairs the type actually found in the slot with the dynamic structure type, so
        // the message can show why a member cannot be reached by name.
        CConversionInvalide(cl.clGetType(), CTypeCommun::TypeSTRUCT_DYN)
            .RemplitErreur(pclErreur, kLIEU_MEMBRE, ERR_VM_MEMBRE);
        return nullptr;
      });
}

// ---- Interface objects and containers ----------------------------------------------------------------

bool CGeneriqueObjet::vbGetObjetIHM(CAccesObjetIHM*&) { return false; }
int CGeneriqueObjet::veGetTypeObjetIHM() { return 0; }
// Value initialisation gives status 0 with a null pointer. Status 0 therefore means "no failure",
// not "there is an array": the caller has to test pclObjet as well. The associative form below
// behaves the same way.
STObjetDerriere<CObjetTableau> CGeneriqueObjet::vpclGetTableau(CVM*, CXError*) { return {}; }
STObjetDerriere<CObjetAssociatif> CGeneriqueObjet::vpclGetTableauAssoc(CVM*, CXError*) { return {}; }
CObjetConteneur* CGeneriqueObjet::vpclGetConteneurBase(CVM*, CXError*) { return nullptr; }

// The slot answers true or false while this method answers 0 or 2, hence the translation. Any
// operation other than ENTRE is passed to the slot as 1, so a new enumerator would be taken for
// SORT unless this test is changed.
int CGeneriqueObjet::veOperationSectionCritique(EOperationSectionCritique eOperation, CVM* pclVM,
                                                CXError* pclErreur) {
  return EmpileEtDelegue<int>(
      this, pclVM, pclErreur, 2,
      [&](CGeneriqueObjet* pcl) { return pcl->veOperationSectionCritique(eOperation, pclVM, pclErreur); },
      [&](CSLevel& cl) {
        return cl.bOperationSectionCritique(eOperation == EOperationSectionCritique::ENTRE ? 0 : 1, pclVM, pclErreur)
                   ? 0
                   : 2;
      });
}

// ---- Addresses, names and related objects --------------------------------------------------------------

bool CGeneriqueObjet::vbGetAdresse(unsigned char*&, CVM*, CXError*) { return false; }
unsigned char* CGeneriqueObjet::vpbyGetAdresseReelle(CVM*, CXError*) { return nullptr; }
const wchar_t* CGeneriqueObjet::vpszGetName() { return L""; }
IObjetAPCode* CGeneriqueObjet::vpiGetObjetAPCode(CVM*, CXError*) { return nullptr; }
// Lets a caller ask only whether the object exists by passing a null ppi. On answer 0, *ppi is not
// written, so the caller must go by the return value.
int CGeneriqueObjet::veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) {
  IObjetAPCode* pi = vpiGetObjetAPCode(pclVM, pclErreur);
  if (pi == nullptr) return 0;
  if (ppi != nullptr) {
    *ppi = pi;
  } else {
    // The reference obtained from vpiGetObjetAPCode has no taker here and would otherwise never be
    // given back.
    pi->vRelease();
  }
  return 1;
}
bool CGeneriqueObjet::vbPropriete() { return false; }

// The "copy" shares the value: a later write through either pointer is seen through the other. The
// caller owes one vRelease for the result, as it would for a real copy.
CGeneriqueObjet* CGeneriqueObjet::vpiCopie() {
  vAddRef();
  return this;
}

IDriverAutomation* CGeneriqueObjet::vpiGetDriverAutomation(CVM*, CXError*) { return nullptr; }

// The return value and bNull answer different questions: whether the test could be made, and what
// it found. bNull means something only when true is returned.
bool CGeneriqueObjet::vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) {
  // A value that cannot be pushed is not null, and the test has failed.
  bNull = 0;
  STNiveauTemporaire t(pclVM);
  if (!vbEmpile(&t.cl, pclVM, pclErreur, 0)) return false;
  return CMemoireKL::bOperateurIsNull(t.cl.pbyGetValeur(), t.cl.clGetType(), bNull, 0, pclVM, pclErreur);
}

bool CGeneriqueObjet::vbGlobaleAppel() { return false; }
CVM* CGeneriqueObjet::vpclGetVM() { return nullptr; }
bool CGeneriqueObjet::bAccessible() { return true; }

// Pushes the value, reads it as a dynamic value, casts it to type 28 and assigns the bytes. A null
// value answers true and leaves *pclBinaire unchanged.
bool CGeneriqueObjet::vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur) {
  CAny clValeur;
  {
    STNiveauTemporaire t(pclVM);
    if (!vbEmpile(&t.cl, pclVM, pclErreur, 0) || !t.cl.bGetValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  }
  // The type is noted before the cast, because the cast works on clValeur itself and the error has
  // to name the type the value started with.
  const u16 wBase = clValeur.nGetTypeCode();
  if (clValeur.__nCastTo(28, nullptr, 0) >= 100) {
    CConversionInvalide(wBase, CTypeCommun::TypeBIN.wGetType()).RemplitErreur(pclErreur, kLIEU_BINAIRE);
    return false;
  }
  // As with the string read, the storage is viewed as a CKLBIN only after both the null test and
  // the type test.
  if (!clValeur.bEstNull() && clValeur.nGetType() == 28) {
    *pclBinaire = *std::launder(reinterpret_cast<const CKLBIN*>(clValeur.pGetValeur()));
  }
  return true;
}

// Having nothing to free counts as success, so callers can apply this to any object without
// treating ordinary values as failures.
bool CGeneriqueObjet::vbLibereDynamique(CVM*, CXError*) { return true; }
void CGeneriqueObjet::vSetValeurDefaut() {}
bool CGeneriqueObjet::vbValeurDefaut() { return false; }
void CGeneriqueObjet::vGetNomComplet(CTString*) {}
const wchar_t* CGeneriqueObjet::vpszGetNomContexteEtParent() { return nullptr; }
u32 CGeneriqueObjet::vdwGetTypeParent() { return 0; }

// ---- Serialisation, formats and binary access --------------------------------------------------------------

int CGeneriqueObjet::vnSerialiseValeur(CSimpleBuffer*, unsigned int, CVM*, CXError*, int*) { return 0; }
int CGeneriqueObjet::vnDeserialiseValeur(const CSimpleBuffer*, unsigned int, CVM*, CXError*, int*) { return 0; }

namespace {

// Two numbers are recorded: nErreur selects the message and nCode is then set as the code. For a
// named format these are 2607 and 2603, for raw bytes 2608 and 2604. A null name is replaced by an
// empty string before it is passed as the message's argument.
bool bRefuseFormat(CXError* pclErreur, unsigned int nErreur, const wchar_t* pszNom, unsigned int nCode) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszNom != nullptr ? pszNom : L"");
    pclErreur->SetUserErrorCode(nCode);
  }
  return false;
}

}  // namespace

bool CGeneriqueObjet::vbAffecteFormat(const unsigned char*, unsigned long, const wchar_t* pszFormat, CVM*,
                                      CXError* pclErreur) {
  return bRefuseFormat(pclErreur, ERR_VM_FORMAT, pszFormat, kCODE_FORMAT);
}
bool CGeneriqueObjet::vbRecupereFormat(const unsigned char**, unsigned long*, const wchar_t* pszFormat, CVM*,
                                       CXError* pclErreur) {
  return bRefuseFormat(pclErreur, ERR_VM_FORMAT, pszFormat, kCODE_FORMAT);
}
bool CGeneriqueObjet::vbAffecteBIN(const unsigned char*, unsigned long, CVM*, CXError* pclErreur) {
  return bRefuseFormat(pclErreur, ERR_VM_BINAIRE, L"", kCODE_BINAIRE);
}
bool CGeneriqueObjet::vbRecupereBIN(const unsigned char**, unsigned long*, CVM*, CXError* pclErreur) {
  return bRefuseFormat(pclErreur, ERR_VM_BINAIRE, L"", kCODE_BINAIRE);
}

// ---- Instances and native objects --------------------------------------------------------------------------

int CGeneriqueObjet::veGetInstance(CInstanceClasse*& pclInstance, CVM*, CXError*) {
  // The output is cleared so that the caller does not go on with a pointer left from an earlier
  // call.
  pclInstance = nullptr;
  return 0;
}
CObjetDINO* CGeneriqueObjet::vpclAsCObjetDINO(CVM*, CXError*) { return nullptr; }

// Differs from the overload taking a CClasseDINO, which answers null without pushing anything. A
// class that overrides one of the two must redeclare or import the other for it to stay visible by
// name in that class.
CObjetDINO* CGeneriqueObjet::vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<CObjetDINO*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclGetObjetDINO(pclVM, pclErreur); },
      [&](CSLevel& cl) -> CObjetDINO* { return cl.pclGetObjetDINO(pclVM, pclErreur); });
}

CObjetDINO* CGeneriqueObjet::vpclGetObjetDINO(CClasseDINO*) { return nullptr; }
const wchar_t* CGeneriqueObjet::vpszGetNomClasse() { return L""; }
bool CGeneriqueObjet::vbEmpileDirect(CSLevel*) { return false; }

// ---- Memory, comparison and generic interfaces ---------------------------------------------------------------

bool CGeneriqueObjet::vbRAZMemoire(int, CVM* pclVM, CXError* pclErreur) {
  // The type name is only needed for the message, so nothing is pushed or built when there is no
  // error object.
  if (pclErreur != nullptr) {
    CTString clNom;
    // The error object is withheld on purpose: a failed push while looking for the name must not
    // record its own error. In that case clNom stays empty and the reset error is still reported.
    vRemplitNomType(clNom, pclVM, nullptr);
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RAZ_MEMOIRE, clNom.pszGet());
  }
  return false;
}

int CGeneriqueObjet::veCompareTableauValeur(const STTabAny&, CTString*, CVM*, CXError*) { return 0; }
bool CGeneriqueObjet::vbImplementeInterfaceGenerique(unsigned int) { return false; }
// Answers true with a null interface, so success alone does not prove that the interface exists;
// the caller has to test pi.
bool CGeneriqueObjet::vbGetInterfaceGenerique(unsigned int, IInterfaceObjetBase*& pi, CVM*, CXError*) {
  pi = nullptr;
  return true;
}

// ---- Iteration, construction and reflection ------------------------------------------------------------------

CGeneriquePourTout* CGeneriqueObjet::vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<CGeneriquePourTout*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclCreePourTout(stInfo, pclVM, pclErreur); },
      [&](CSLevel& cl) { return cl.pclCreePourTout(stInfo, pclVM, pclErreur); });
}

// A pushed value that is not an object gives null with no error recorded here, so a null answer
// does not always come with a filled pclErreur.
CObjetProcedure* CGeneriqueObjet::vpclCreeProcedure(CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<CObjetProcedure*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpclCreeProcedure(pclVM, pclErreur); },
      [&](CSLevel&) -> CObjetProcedure* { return nullptr; });
}

int CGeneriqueObjet::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<int>(
      this, pclVM, pclErreur, 0,
      [&](CGeneriqueObjet* pcl) { return pcl->veConstruitGenerique(pclConstructeur, pclVM, pclErreur); },
      [&](CSLevel& cl) { return cl.eConstruitGenerique(pclConstructeur, pclVM, pclErreur); });
}

// When the pushed value is a plain one, the name given to the slot's operation is that of this
// object, the one the program refers to, since the slot itself is only temporary.
bool CGeneriqueObjet::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<bool>(
      this, pclVM, pclErreur, false,
      [&](CGeneriqueObjet* pcl) { return pcl->vbCreeInstance(clInstance, pclVM, pclErreur); },
      // The value's own instance (structures, class instances, native
      // objects); any other value is error 2403.
      [&](CSLevel& cl) { return cl.bCreeInstance(clInstance, pclVM, pclErreur, vpszGetName()); });
}

// The element's reference is held for the whole creation and given back afterwards, whatever the
// result.
bool CGeneriqueObjet::vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices,
                                                CVM* pclVM, CXError* pclErreur) {
  CGeneriqueObjet* pcl = vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbCreeInstance(clInstance, pclVM, pclErreur);
  pcl->vRelease();
  return b;
}

// As in vpclCreeProcedure, only an object reference can answer; a plain value gives null without
// an error.
IObjetBase* CGeneriqueObjet::vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) {
  return EmpileEtDelegue<IObjetBase*>(
      this, pclVM, pclErreur, nullptr,
      [&](CGeneriqueObjet* pcl) { return pcl->vpiGetIObjetBase(pclVM, pclErreur); },
      [&](CSLevel&) -> IObjetBase* { return nullptr; });
}

CLiaisonSource* CGeneriqueObjet::vpclGetLiaisonSource(CVM*, CXError*) { return nullptr; }
CLiaisonCible* CGeneriqueObjet::vpclGetLiaisonCible(CVM*, CXError*) { return nullptr; }
CGeneriqueAccesPropriete* CGeneriqueObjet::vpclConstruitPropriete(const CNomStandard&, EOperateurPropriete, CVM*,
                                                                  CXError*) {
  return nullptr;
}
// -1 rather than 0, so that the default differs from a type numbered 0.
int CGeneriqueObjet::vnGetTypeChamp() { return -1; }
CKLVariable* CGeneriqueObjet::vpclGetKLVariable(CVM*) { return nullptr; }
CKLVariable* CGeneriqueObjet::vpclGetKLVariableAutonome(CVM*) { return nullptr; }
void CGeneriqueObjet::vOperationReflexion(COperationReflexion&) {}
int CGeneriqueObjet::veSauveDumpDebogage(CDumpBuffer&) { return 0; }

// ---- Non-virtual forms ------------------------------------------------------------------------------------------

bool CGeneriqueObjet::bReferenceSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM,
                                            CXError* pclErreur) {
  CGeneriqueObjet* pcl = vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  // A local guard does the release here: its destructor runs after the return expression has been
  // evaluated, so the element is alive throughout vbReferenceElement, and also if that call leaves
  // by an exception.
  struct STLibere {
    CGeneriqueObjet* p;
    ~STLibere() { p->vRelease(); }
  } libere{pcl};
  return pcl->vbReferenceElement(pclNiveau, pclVM, pclErreur);
}

// The adapters fit PFN_Modification and forward to the virtual methods, so the object's own class
// still decides what happens. None of them tests pcl, which must not be null.
bool CGeneriqueObjet::_s_bAffecte(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                  int nFlags) {
  return pcl->vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
}
// The slot and the flags are present only to match the common signature; an increment by one has
// no operand, so callers may pass a null slot.
bool CGeneriqueObjet::_s_bIncremente(CGeneriqueObjet* pcl, CSLevel*, CVM* pclVM, CXError* pclErreur, int) {
  return pcl->vbIncremente(pclVM, pclErreur);
}
bool CGeneriqueObjet::_s_bDecremente(CGeneriqueObjet* pcl, CSLevel*, CVM* pclVM, CXError* pclErreur, int) {
  return pcl->vbDecremente(pclVM, pclErreur);
}
// Here the slot is the operand and is passed on; only the flags are dropped.
bool CGeneriqueObjet::_s_bIncrementeValeur(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                           int) {
  return pcl->vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
}
bool CGeneriqueObjet::_s_bDecrementeValeur(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                           int) {
  return pcl->vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
}

}  // namespace vj
