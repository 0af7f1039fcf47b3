/*
 * Reads and modifies a property inside another object's value by working on a temporary. The owner
 * pushes its value into a slot, a variable is laid over that slot, and the property is selected or
 * followed on the variable. A write then pushes the whole variable and assigns it to the owner, so
 * an owner backed by accessors runs its getter and then its setter. The temporary lives on the C++
 * stack of each access, so every early return cleans it up.
 */
#include "vm/objects/CObjetProprieteStandard.h"

#include <memory>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// ---- The temporary variable ----------------------------------------------------------------------------

CVariableTemporairePropriete::CVariableTemporairePropriete(CGeneriqueObjet* pclObjet, CVM* pclVM,
                                                           CXError* pclErreur)
    : m_pclNiveau(new CSLevel()), m_pclVM(pclVM) {
  // On this return the variable pointer is still null, which is how bValide reports failure; the
  // destructor still purges and frees the slot.
  if (!pclObjet->vbEmpile(m_pclNiveau, pclVM, pclErreur, 0)) return;
  auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE);
  if (!pcl->bManipulePile(m_pclNiveau, pclVM, pclErreur)) {
    pcl->vRelease();
    return;
  }
  pcl->AjouteFlags(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE);
  // Stored last, once the variable is attached to the slot and flagged, so a non-null pointer
  // means that every step succeeded.
  m_pclVariable = pcl;
}

// The order matters: the variable refers to the slot, so it is released before the slot is purged
// and deleted.
CVariableTemporairePropriete::~CVariableTemporairePropriete() {
  // The variable never owns the slot's value: the slot ends it.
  if (m_pclVariable != nullptr) m_pclVariable->vRelease();
  m_pclNiveau->PurgeEtVide(m_pclVM);
  delete m_pclNiveau;
}

// Requires bValide() to be true, since the variable is used unchecked.
bool CVariableTemporairePropriete::bReaffecte(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur,
                                              int nFlags) {
  // Clears the selection left by the modification. Otherwise the push below would yield just the
  // property, and the owner would be overwritten with that part instead of its whole value.
  m_pclVariable->vAnnulePropriete();
  CSLevel clValeur;
  bool b = m_pclVariable->vbEmpile(&clValeur, pclVM, pclErreur, 0);
  if (b) b = pclObjet->vbAffecte(&clValeur, pclVM, pclErreur, nFlags);
  // Reached on success and failure alike, so whatever the push or the assignment left in the local
  // slot is ended with the machine.
  clValeur.PurgeEtVide(pclVM);
  return b;
}

// ---- CObjetProprieteStandard -----------------------------------------------------------------------------

CObjetProprieteStandard::CObjetProprieteStandard(CGeneriqueObjet* pclProprietaire, int nPropriete)
    : CObjetAvecProprieteStandard(nPropriete), m_pclProprietaire(pclProprietaire) {
  m_pclProprietaire->vAddRef();
}

CObjetProprieteStandard::CObjetProprieteStandard(const CObjetProprieteStandard& cl)
    : CObjetAvecProprieteStandard(cl), m_pclProprietaire(cl.m_pclProprietaire) {
  m_pclProprietaire->vAddRef();
}

CObjetProprieteStandard::~CObjetProprieteStandard() { m_pclProprietaire->vRelease(); }

// The copy designates the same owner, not a duplicate of it: a write through either object changes
// the same value.
CGeneriqueObjet* CObjetProprieteStandard::vpiCopie() { return new CObjetProprieteStandard(*this); }

unsigned short CObjetProprieteStandard::vwGetFullType(CVM* pclVM) {
  return _s_wGetTypeProprieteStandard(FAMILLEPROP_VM, m_nPropriete, pclVM);
}

// Only the temporary variable gets the property selected; the owner is pushed once and is not
// assigned.
bool CObjetProprieteStandard::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CVariableTemporairePropriete clTemp(m_pclProprietaire, pclVM, pclErreur);
  if (!clTemp.bValide()) return false;
  CVariable* pclVariable = clTemp.pclGetVariable();
  if (!pclVariable->vbSetProperty(m_nPropriete, pclErreur)) return false;
  return pclVariable->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

// Shared by assignment and the increments, which differ only in the function passed. For an
// increment on a class property, the owner's getter runs once to fill the temporary, pfn changes
// the selected property there, and the owner's setter runs once with the whole value.
bool CObjetProprieteStandard::__bExecuteOperationModification(PFN_Modification pfn, CSLevel* pclNiveau, CVM* pclVM,
                                                              CXError* pclErreur, int nFlags) {
  CVariableTemporairePropriete clTemp(m_pclProprietaire, pclVM, pclErreur);
  if (!clTemp.bValide()) return false;
  CVariable* pclVariable = clTemp.pclGetVariable();
  if (!pclVariable->vbSetProperty(m_nPropriete, pclErreur)) return false;
  // A failure here returns before the owner is assigned, so the partial change disappears with the
  // temporary.
  if (!pfn(pclVariable, pclNiveau, pclVM, pclErreur, nFlags)) return false;
  return clTemp.bReaffecte(m_pclProprietaire, pclVM, pclErreur, nFlags);
}

bool CObjetProprieteStandard::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  return __bExecuteOperationModification(&_s_bAffecte, pclNiveau, pclVM, pclErreur, nFlags);
}
// There is no operand, hence the null slot; the variants below that add or subtract a value pass
// the caller's slot instead.
bool CObjetProprieteStandard::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  return __bExecuteOperationModification(&_s_bIncremente, nullptr, pclVM, pclErreur, 0);
}
bool CObjetProprieteStandard::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  return __bExecuteOperationModification(&_s_bDecremente, nullptr, pclVM, pclErreur, 0);
}
bool CObjetProprieteStandard::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return __bExecuteOperationModification(&_s_bIncrementeValeur, pclNiveau, pclVM, pclErreur, 0);
}
bool CObjetProprieteStandard::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return __bExecuteOperationModification(&_s_bDecrementeValeur, pclNiveau, pclVM, pclErreur, 0);
}

// ---- CObjetProprieteGenerique ------------------------------------------------------------------------------

CObjetProprieteGenerique::CObjetProprieteGenerique(CGeneriqueObjet* pclProprietaire,
                                                   CGeneriqueAccesPropriete* pclChaine)
    : m_pclProprietaire(pclProprietaire), m_pclChaine(pclChaine) {
  m_pclProprietaire->vAddRef();
  m_pclChaine->AddRef();
}

CObjetProprieteGenerique::CObjetProprieteGenerique(const CObjetProprieteGenerique& cl)
    : CObjetBase(), m_pclProprietaire(cl.m_pclProprietaire), m_pclChaine(cl.m_pclChaine) {
  m_pclProprietaire->vAddRef();
  m_pclChaine->AddRef();
}

// Gives back the two references taken by either constructor; the path or the owner may go on
// living if others hold them.
CObjetProprieteGenerique::~CObjetProprieteGenerique() {
  m_pclChaine->Release();
  m_pclProprietaire->vRelease();
}

CGeneriqueObjet* CObjetProprieteGenerique::vpiCopie() { return new CObjetProprieteGenerique(*this); }

// The type comes from the path alone, without reading the owner; the machine only decides which
// string mode is used.
unsigned short CObjetProprieteGenerique::vwGetFullType(CVM* pclVM) {
  CTypeCommun clType;
  m_pclChaine->RemplitType(clType, CVM::s_bModeAnsi(pclVM) ? 1 : 0);
  return clType.wGetTypeMasque();
}

// The short circuit matters: with an invalid temporary the path must not be run, as its variable
// would be null.
bool CObjetProprieteGenerique::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CVariableTemporairePropriete clTemp(m_pclProprietaire, pclVM, pclErreur);
  return clTemp.bValide() && m_pclChaine->bEmpile(clTemp.pclGetVariable(), -1, pclNiveau, pclVM, pclErreur);
}

bool CObjetProprieteGenerique::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CVariableTemporairePropriete clTemp(m_pclProprietaire, pclVM, pclErreur);
  // The three tests run left to right: a path that fails to assign stops the chain, and the owner
  // keeps its value. The flags concern only the final assignment to the owner, since the path's
  // own write does not receive them.
  return clTemp.bValide() && m_pclChaine->bAffecte(clTemp.pclGetVariable(), -1, pclNiveau, pclVM, pclErreur) &&
         clTemp.bReaffecte(m_pclProprietaire, pclVM, pclErreur, nFlags);
}

}  // namespace vj
