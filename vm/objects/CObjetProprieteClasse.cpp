/*
 * Reads and writes language properties by running their accessor code on the machine's stack. The
 * class and instance variants each find the accessor and the name, then hand them to the shared
 * getter or setter routine, which restores the stack depth and passes the machine's error on.
 * Properties of the property's own value are reached through secondary objects that hold this one
 * as owner, so using them comes back to the same accessors.
 */
#include "vm/objects/CObjetProprieteClasse.h"

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/startup/CGlobalInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The option of the getter's call (its result stays on the stack).
constexpr int kAPPEL_GETTER = 2;
// Where an accessor run without a machine is reported.
constexpr int kLIEU_ACCESSEUR = 158;

// The machine's error goes to the caller's error object.
void CopieErreur(CVM* pclVM, CXError* pclErreur) {
  // Skipped when the caller passed the machine's own error object, which already holds the error.
  // The machine is dereferenced unchecked, so callers must have ruled out a null one first.
  if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(*pclVM->pclGetErreur());
}

}  // namespace

// ---- Common part ------------------------------------------------------------------------------------------

CGeneriqueObjet* CObjetProprieteBase::vpclCreeProprieteIndice(int nPropriete, CVM*, CXError*) {
  // The new object takes its own reference on this one, so the caller may release this property
  // while still using the result.
  return new CObjetProprieteStandard(this, nPropriete);
}

// The path is resolved from the declared type alone, so no getter runs here; the value is only
// fetched when the resulting object is read or written.
CGeneriqueObjet* CObjetProprieteBase::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                                  CXError* pclErreur) {
  if (stPropriete.pclNom == nullptr) return nullptr;
  CTypeCommun clType;
  vRemplitType(clType, pclVM);
  CGeneriqueAccesPropriete* pclChaine = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      clType, *stPropriete.pclNom, EOperateurPropriete::PROPRIETE, pclVM, pclErreur);
  if (pclChaine == nullptr) return nullptr;
  auto* pcl = new CObjetProprieteGenerique(this, pclChaine);
  // Construction gave one reference and the property object took a second; dropping the first
  // leaves that object as the holder, and the path ends with it.
  pclChaine->Release();  // the property object keeps it
  return pcl;
}

// Works by comparing stack depths. With 5 levels on entry, a getter that leaves its result makes
// 6: level 1, the top, is taken into the caller's slot, then the stack is cut back to 5. A getter
// that succeeds without leaving anything returns true and does not touch the slot.
bool CObjetProprieteBase::_s_bAppelleGetter(const wchar_t* pszNom, CManipuleInstance* pclInstance,
                                            CCodeInfo* pclGetter, CSLevel* pclNiveau, CVM* pclVM,
                                            CXError* pclErreur) {
  if (pclGetter == nullptr) {
    // A property without reading code.
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_GETTER_SANS_CODE, pszNom != nullptr ? pszNom : L"");
    }
    return false;
  }
  if (pclVM == nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_ACCESSEUR, 1);
    return false;
  }
  const int nAvant = pclVM->nGetNbNiveaux();
  const bool b = pclVM->bAppelGetter(pszNom, pclInstance, nullptr, pclGetter, kAPPEL_GETTER);
  // The result, when the call left one, goes to the slot; the stack is
  // brought back to where it was.
  if (b && pclVM->nGetNbNiveaux() > nAvant) pclNiveau->Take(pclVM->pclGetNiveau(1));
  // Also runs after a failed call, which may have left levels behind. It must follow the Take,
  // since it discards the level the result came from.
  if (pclVM->nGetNbNiveaux() > nAvant) pclVM->DepileVersNiveau(nAvant);
  if (!b) CopieErreur(pclVM, pclErreur);
  return b;
}

// The argument travels through a level pushed for the call. With 5 levels on entry the value sits
// in the sixth, and the stack is back to 5 on return whether or not the setter succeeded.
bool CObjetProprieteBase::_s_bAppelleSetter(const wchar_t* pszNom, CManipuleInstance* pclInstance,
                                            CCodeInfo* pclSetter, CSLevel* pclNiveau, CVM* pclVM,
                                            CXError* pclErreur) {
  if (pclSetter == nullptr) {
    // A property without assignment code (a getter alone).
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SETTER_SANS_CODE, pszNom != nullptr ? pszNom : L"");
    }
    return false;
  }
  if (pclVM == nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_ACCESSEUR, 2);
    return false;
  }
  // Measured before the argument is pushed, so that restoring this depth removes the argument too.
  const int nAvant = pclVM->nGetNbNiveaux();
  CSLevel* pclArgument = pclVM->pclEmpileNiveau();
  if (pclArgument == nullptr) {
    CopieErreur(pclVM, pclErreur);
    return false;
  }
  // The value is taken out of the caller's slot, so callers should not count on finding it there
  // afterwards, even when the setter fails.
  pclArgument->Take(pclNiveau);
  const bool b = pclVM->bAppelSetter(pszNom, pclInstance, nullptr, pclSetter, 0);
  // Conditional because the call may already have removed its argument, leaving nothing above the
  // starting depth.
  if (pclVM->nGetNbNiveaux() > nAvant) pclVM->DepileVersNiveau(nAvant);
  if (!b) CopieErreur(pclVM, pclErreur);
  return b;
}

// ---- Properties of a class --------------------------------------------------------------------------------

CObjetProprieteClasse::CObjetProprieteClasse(CKLClass* pclClasse, const CInfoPropriete* pclDescription)
    : m_pclClasse(pclClasse), m_pclDescription(pclDescription) {
  if (m_pclClasse != nullptr) m_pclClasse->AddRef();
}

CObjetProprieteClasse::~CObjetProprieteClasse() {
  if (m_pclClasse != nullptr) m_pclClasse->Release();
}

unsigned short CObjetProprieteClasse::vwGetFullType(CVM*) { return m_pclDescription->clType.wGetTypeMasque(); }
void CObjetProprieteClasse::vRemplitType(CTypeCommun& clType, CVM*) { clType.Copy(m_pclDescription->clType); }

// The reference to the member makes the search result stay in the object, so a second read skips
// the search. A null result is not remembered as such: each later access searches again. Any kind
// other than the getter's uses the setter's field.
CCodeInfo* CObjetProprieteClasse::__pclGetTraitement(u32 nGenre) {
  CCodeInfo*& pcl = nGenre == kGENRE_TRAITEMENT_GETTER ? m_pclGetter : m_pclSetter;
  if (pcl == nullptr) pcl = CAccesPropriete::s_pclChercheTraitement(m_pclClasse, m_pclDescription, nGenre);
  return pcl;
}

// A null instance is passed because the property belongs to the class itself. A missing getter
// comes back as null from the search and is reported by the shared routine.
bool CObjetProprieteClasse::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  return _s_bAppelleGetter(m_pclDescription->clNom.pszGet(), nullptr, __pclGetTraitement(kGENRE_TRAITEMENT_GETTER),
                           pclNiveau, pclVM, pclErreur);
}

bool CObjetProprieteClasse::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  return _s_bAppelleSetter(m_pclDescription->clNom.pszGet(), nullptr, __pclGetTraitement(kGENRE_TRAITEMENT_SETTER),
                           pclNiveau, pclVM, pclErreur);
}

// ---- Properties of an instance --------------------------------------------------------------------------------

CObjetProprieteInstance::CObjetProprieteInstance(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                                 const CAccesPropriete& clAcces)
    : m_clAcces(clAcces) {
  // The strong mode is what keeps the instance alive for as long as this property object exists.
  m_clInstance._SetInstanceClasse(pclInstance, pclManipulateur, CManipuleInstance::kREFERENCE_FORTE);
}

// Overridden so that the instance is given back with a machine at hand, which a destructor has no
// parameter to receive. The project's machine is used, or null when the global information is
// absent. The release has to come before the delete, as the holder is a member of this object.
void CObjetProprieteInstance::vRelease() {
  if (_nRetireReference() != 0) return;
  CVM* pclVM = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr;
  m_clInstance.bLibereReferenceInstance(pclVM);
  delete this;
}

// An access without a description gives type 0, matching the initialised empty type that
// vRemplitType produces in that case.
unsigned short CObjetProprieteInstance::vwGetFullType(CVM*) {
  const CInfoPropriete* pcl = m_clAcces.pclGetDescription();
  return pcl != nullptr ? pcl->clType.wGetTypeMasque() : 0;
}

void CObjetProprieteInstance::vRemplitType(CTypeCommun& clType, CVM*) {
  const CInfoPropriete* pcl = m_clAcces.pclGetDescription();
  if (pcl != nullptr) {
    clType.Copy(pcl->clType);
  } else {
    clType.Init();
  }
}

// The accessor is looked up in this object's own copy of the access, and the holder is passed by
// address so that the code runs on the held instance. Without a description the name falls back to
// an empty text, which keeps the error report valid.
bool CObjetProprieteInstance::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CCodeInfo* pcl = m_clAcces.pclGetTraitement(kGENRE_TRAITEMENT_GETTER);
  const wchar_t* pszNom = m_clAcces.pclGetDescription() != nullptr ? m_clAcces.pclGetDescription()->clNom.pszGet() : L"";
  return _s_bAppelleGetter(pszNom, &m_clInstance, pcl, pclNiveau, pclVM, pclErreur);
}

bool CObjetProprieteInstance::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CCodeInfo* pcl = m_clAcces.pclGetTraitement(kGENRE_TRAITEMENT_SETTER);
  const wchar_t* pszNom = m_clAcces.pclGetDescription() != nullptr ? m_clAcces.pclGetDescription()->clNom.pszGet() : L"";
  return _s_bAppelleSetter(pszNom, &m_clInstance, pcl, pclNiveau, pclVM, pclErreur);
}

}  // namespace vj
