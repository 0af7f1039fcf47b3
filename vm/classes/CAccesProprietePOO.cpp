/*
 * Turns a name looked up in a class into a chain of steps, and runs a step against a target
 * object. CKLClass::pclConstruitPropriete finds the element and pclChaine links one step per
 * element crossed; the caller receives the head of the chain. On a target, __vpiGetObjet makes an
 * instance holder and leaves the choice of the element to the subclass's _vpclGetElement. Pushing
 * and assigning both start from that call and release the reference it gave.
 */
#include "vm/classes/CAccesProprietePOO.h"

#include "util/errors/CXError.h"
#include "util/values/CNomStandardStatique.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CElementClasse.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

CNomStandardStatique NomElement(const CClassElem& cl) {
  return CNomStandardStatique(cl.clNom.pszGet(), cl.clNomStandard.pszGet());
}

}  // namespace

// ---- Evaluation on a target ------------------------------------------------------------------

CGeneriqueObjet* CAccesProprieteElementPOO::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) {
  // A null target gives null with pclErreur left as it was, so callers cannot count on an error
  // being set.
  if (pclObjet == nullptr) return nullptr;
  CManipuleInstance clInstance;
  if (!pclObjet->vbCreeInstance(clInstance, pclVM, pclErreur)) return nullptr;
  CGeneriqueObjet* pcl = _vpclGetElement(clInstance, pclVM, pclErreur);
  // The holder's reference is given back whether or not the element was found, so pcl must stand
  // on its own reference from here on.
  clInstance.bLibereReferenceInstance(pclVM);
  return pcl;
}

bool CAccesProprieteElementPOO::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                           CXError* pclErreur) {
  CGeneriqueObjet* pcl = __vpiGetObjet(pclObjet, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  // Released whether or not the push succeeded; b keeps the outcome because pcl may be gone after
  // this line.
  pcl->vRelease();
  return b;
}

bool CAccesProprieteElementPOO::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                            CXError* pclErreur) {
  CGeneriqueObjet* pcl = __vpiGetObjet(pclObjet, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

// Reads the element's type through __vRemplitType, so a subclass only has to supply its type for
// the standard properties to be found. The new step is linked behind this one and also returned;
// when none is found the chain is left unchanged.
CGeneriqueAccesPropriete* CAccesProprieteElementPOO::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                          EOperateurPropriete eOperateur,
                                                                          CVM* pclVM, CXError* pclErreur) {
  CTypeCommun clType;
  __vRemplitType(clType, 0);
  CGeneriqueAccesPropriete* pcl = s_pclConstruitPropriete(clType, clNom, eOperateur, pclVM, pclErreur);
  if (pcl != nullptr) _SetSuivant(pcl);
  return pcl;
}

void CAccesProprieteMembrePOO::__vRemplitType(CTypeCommun& clType, signed char) { clType.Copy(m_pclMembre->clType); }

CGeneriqueObjet* CAccesProprieteMembrePOO::_vpclGetElement(CManipuleInstance& clInstance, CVM* pclVM,
                                                           CXError* pclErreur) {
  return clInstance.pclGetMembre(NomElement(*m_pclMembre), pclErreur, 1, pclVM);
}

// With flags 1 the property cannot be read but can be written, since 1 & 2 is 0; with flags 3 both
// tests answer false.
bool CAccesProprieteProprietePOO::__vbLecture() {
  return (m_pclPropriete->nFlagsProcedure & CInfoPropriete::kFLAG_SANS_LECTURE) == 0;
}
bool CAccesProprieteProprietePOO::__vbEcriture() {
  return (m_pclPropriete->nFlagsProcedure & CInfoPropriete::kFLAG_SANS_ECRITURE) == 0;
}
void CAccesProprieteProprietePOO::__vRemplitType(CTypeCommun& clType, signed char) {
  clType.Copy(m_pclPropriete->clType);
}

CGeneriqueObjet* CAccesProprieteProprietePOO::_vpclGetElement(CManipuleInstance& clInstance, CVM* pclVM,
                                                              CXError* pclErreur) {
  CCodeExec* pclCode = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
  // Without a VM or running code, the identity passed is the value with all 64 bits set.
  const u64 nId = pclCode != nullptr ? pclCode->vqwGetIdObjet() : ~u64{0};
  return clInstance.pclConstruitPropriete(NomElement(*m_pclPropriete), nId, pclErreur);
}

// ---- Building a path for a class -------------------------------------------------------------------

namespace {

// Appends a step at the end of the chain (head and tail updated).
void Ajoute(CGeneriqueAccesPropriete*& pclTete, CGeneriqueAccesPropriete*& pclQueue, CGeneriqueAccesPropriete* pcl) {
  // Head and tail are both null or both set, so a non-null head is enough to make pclQueue usable
  // below.
  if (pclTete == nullptr) {
    pclTete = pcl;
  } else {
    pclQueue->_SetSuivant(pcl);
  }
  pclQueue = pcl;
}

// The steps of a lookup's answer: one per association member followed,
// then the element found at the end. Null when the end is neither a member
// nor a property.
CGeneriqueAccesPropriete* pclChaine(CElementClasse* pclElement) {
  CGeneriqueAccesPropriete* pclTete = nullptr;
  CGeneriqueAccesPropriete* pclQueue = nullptr;
  // An association leading to an instance member gives two steps, the association's member and
  // then the final one. A null element, at the start or behind an association, ends the loop
  // without an answer.
  while (pclElement != nullptr) {
    switch (pclElement->veGetType()) {
      case CElementClasse::ASSOCIATION:
        Ajoute(pclTete, pclQueue, new CAccesProprieteMembrePOO(pclElement->vpclGetInfoMembre()));
        pclElement = pclElement->vpclGetElementAssocie();
        // Goes round the loop again with the associated element, passing over the break that
        // follows the switch.
        continue;
      case CElementClasse::MEMBRE_STATIQUE:
      case CElementClasse::MEMBRE_INSTANCE:
        Ajoute(pclTete, pclQueue, new CAccesProprieteMembrePOO(pclElement->vpclGetInfoMembre()));
        return pclTete;
      case CElementClasse::PROPRIETE_STATIQUE:
      case CElementClasse::PROPRIETE_INSTANCE: {
        auto* pclPropriete =
            dynamic_cast<const CInfoPropriete*>(static_cast<CProprieteClasseStatique*>(pclElement)->pclGetInfoPropriete());
        // The description is not of the expected kind: this leaves the switch, then the loop, and
        // the steps already made are released below.
        if (pclPropriete == nullptr) break;
        Ajoute(pclTete, pclQueue, new CAccesProprieteProprietePOO(pclPropriete));
        return pclTete;
      }
      default:
        break;
    }
    // Reached only by elements that cannot end a path; the member and property cases have already
    // returned.
    break;
  }
  if (pclTete != nullptr) pclTete->Release();  // the whole chain goes
  return nullptr;
}

}  // namespace

// The order of the three attempts sets the priority: a property hides a member of the same name,
// and both hide a standard property of the VM family. An attempt also fails when an element is
// found but pclChaine cannot make a path of it, and the next is then tried. eOperateur matters
// only to the third.
CGeneriqueAccesPropriete* CKLClass::pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                          CVM*, CXError* pclErreur) {
  if (CGeneriqueAccesPropriete* pcl = pclChaine(pclCherchePropriete(clNom)); pcl != nullptr) return pcl;
  if (CGeneriqueAccesPropriete* pcl = pclChaine(pclChercheMembre(clNom)); pcl != nullptr) return pcl;
  if (CGeneriqueAccesPropriete* pcl =
          CGeneriqueAccesPropriete::s_pclConstruitPropriete(clNom, eOperateur, FAMILLEPROP_VM, nullptr);
      pcl != nullptr) {
    return pcl;
  }
  // The error is set only once all the attempts have failed, and names both the element sought and
  // the class; with a null pclErreur the null result is the only sign.
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, clNom.pszGetNom(), clGetNom().pszGet());
  }
  return nullptr;
}

}  // namespace vj
