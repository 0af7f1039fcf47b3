/*
 * Builds property paths step by step, then runs them against value objects to fill a stack slot or
 * to store one. A builder gives the head; each step is then asked in turn to make its follower,
 * and the step reached last decides what the path can do. Reading and writing share one route: the
 * object is carried through the steps before the last, and the last step makes the transfer, or an
 * element of what it reaches does. References gained on the way are given back before the call
 * returns. CProprieteLiaison sits on top, holding a path by count.
 */
#include "vm/objects/CGeneriqueAccesPropriete.h"

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CLiaisonCommun.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Fills the error when the caller passed one and gives null, so that a builder can fail in a
// single return statement.
CGeneriqueAccesPropriete* pclProprieteInconnue(const CNomStandard& clNom, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGetNom());
  return nullptr;
}

bool bNomIndice(const CNomStandard& clNom) { return clNom.pszGetNom()[0] == L'['; }

// The reference an object holds for a scope.
struct STObjetTenu {
  // This reference must already be owned by whoever fills the holder: nothing is added here, only
  // released at the end of the scope, whichever return is taken. Null is accepted. A copy of the
  // holder would release the same object twice.
  CGeneriqueObjet* pcl;
  ~STObjetTenu() {
    if (pcl != nullptr) pcl->vRelease();
  }
};

}  // namespace

// ---- The step --------------------------------------------------------------------------------------

CGeneriqueAccesPropriete::~CGeneriqueAccesPropriete() {
  // The rest of the path goes with its head, one step at a time (no
  // recursion on long paths).
  CGeneriqueAccesPropriete* pcl = m_pclSuivant;
  m_pclSuivant = nullptr;
  while (pcl != nullptr) {
    // The follower is read before the step is deleted, and the step is unhooked from it, so that
    // the step's own destructor finds an empty rest and its loop does nothing. Steps are deleted,
    // not released: a count taken on a step behind the head does not keep it alive once the head
    // goes.
    CGeneriqueAccesPropriete* pclSuivant = pcl->m_pclSuivant;
    pcl->m_pclSuivant = nullptr;
    delete pcl;
    pcl = pclSuivant;
  }
}

void CGeneriqueAccesPropriete::_SetSuivant(CGeneriqueAccesPropriete* pcl) {
  // Setting the step already in place must do nothing: the delete below would destroy it and the
  // field would keep a dangling pointer. For another step, the delete takes the whole former rest
  // of the path, so extending twice from one step replaces the first extension.
  if (pcl == m_pclSuivant) return;
  delete m_pclSuivant;
  m_pclSuivant = pcl;
}

// The kind of access plays no part here; the family and the name alone choose the property.
CGeneriqueAccesPropriete* CGeneriqueAccesPropriete::s_pclConstruitPropriete(const CNomStandard& clNom,
                                                                            EOperateurPropriete, eFAMILLEPROP eFamille,
                                                                            CXError* pclErreur) {
  CGestComposante& clRegistre = CGestComposante::s_clGet();
  CGeneriqueAccesPropriete* pcl = nullptr;
  if (!clNom.bEstVide()) {
    CCommonProperty* pclPropriete = clRegistre.pclGetCommonPropertyFamille(eFamille, clNom);
    if (pclPropriete == nullptr) return pclProprieteInconnue(clNom, pclErreur);
    pcl = new CAccesProprieteStandard(pclPropriete);
  } else {
    // A family without a default property answers -1; the step then holds a null property, and its
    // reads and writes go straight to the object.
    const int n = CAccesObjetIHM::s_nGetProprieteDefaut(eFamille);
    pcl = new CAccesProprieteStandard(n == -1 ? nullptr : clRegistre.pclGetPropriete(eFamille, n));
  }
  pcl->SetNom(clNom.pszGetNom());
  return pcl;
}

CGeneriqueAccesPropriete* CGeneriqueAccesPropriete::s_pclConstruitPropriete(const CTypeCommun& clType,
                                                                            const CNomStandard& clNom,
                                                                            EOperateurPropriete eOperateur,
                                                                            CVM* pclVM, CXError* pclErreur) {
  // The masked type only chooses the branch; the class or array itself comes from the structure
  // type attached to clType. When that is not of the expected class, the cast gives null and the
  // builder fails instead of using it.
  const u16 w = clType.wGetTypeMasque();
  if (!bNomIndice(clNom)) {
    switch (w) {
      case 35: case 36: case 37: case CTypeCommun::kTYPE_STRUCTURE_DYN: case CTypeCommun::kTYPE_INSTANCE_DYN: {
        auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
        if (pclClasse == nullptr) return pclProprieteInconnue(clNom, pclErreur);
        return pclClasse->pclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur);
      }
      case 111: case 0x106F: {
        auto* pclClasse = dynamic_cast<CClasseDINOExec*>(clType.pclGetTypeStructure());
        if (pclClasse == nullptr) return pclProprieteInconnue(clNom, pclErreur);
        return pclClasse->pclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur);
      }
      default:
        // Types with no class to ask resolve the name among the VM family's properties, through
        // the other overload.
        return s_pclConstruitPropriete(clNom, eOperateur, FAMILLEPROP_VM, pclErreur);
    }
  }
  switch (w) {
    case 111: case 0x106F: {
      auto* pclClasse = dynamic_cast<CClasseDINOExec*>(clType.pclGetTypeStructure());
      if (pclClasse == nullptr) return pclProprieteInconnue(clNom, pclErreur);
      // INDICES replaces the kind given by the caller: a name beginning with a bracket is passed
      // to the native class as an indexed access in all cases.
      return pclClasse->pclConstruitPropriete(clNom, EOperateurPropriete::INDICES, pclVM, pclErreur);
    }
    case 112: case CTypeCommun::kTYPE_TABLEAU_DYN: {
      const auto* pclTableau = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
      if (pclTableau == nullptr) return nullptr;
      auto* pcl = new CAccesProprieteIndice(pclTableau->clGetTypeElement());
      // The new step is not linked to a path yet, so nothing else would destroy it if its index
      // text is refused.
      if (!pcl->bAjouteTexte(clNom.pszGetNom())) {
        delete pcl;
        return nullptr;
      }
      pcl->SetNom(clNom.pszGetNom());
      return pcl;
    }
    default:
      return nullptr;
  }
}

bool CGeneriqueAccesPropriete::bEtablitLiaisonChaine(const wchar_t* const* ppszNoms,
                                                     const EOperateurPropriete* peOperateurs, CVM* pclVM,
                                                     CXError* pclErreur) {
  // Without names the loop does not run, and the capability bits are then those of the head
  // itself. A builder does not set them, so a path of one step also needs this call to have them.
  CGeneriqueAccesPropriete* pclCourant = this;
  for (int i = 0; ppszNoms != nullptr && ppszNoms[i] != nullptr; ++i) {
    const CNomStandardPile clNom(ppszNoms[i]);
    const EOperateurPropriete e = peOperateurs != nullptr ? peOperateurs[i] : EOperateurPropriete::AUTRE;
    // The step given back may be pclCourant itself, when an index step absorbs a further index;
    // the next name then continues from the same step.
    CGeneriqueAccesPropriete* pcl = pclCourant->__vpclAjoutePropriete(clNom, e, pclVM, pclErreur);
    if (pcl == nullptr) return false;
    // The prefix is the head's name, not that of the preceding step: a head "A" extended by "B"
    // then "C" gives steps named "A.B" and "A.C".
    const CTString clNomComplet(m_clNom.pszGet(), L".", ppszNoms[i]);
    pcl->SetNom(clNomComplet.pszGet());
    pclCourant = pcl;
  }
  // A standard step on its family's default property gives 1 + 2 + 4 = 7, and one on another
  // property 2 + 4 = 6. A name that fails returns earlier and leaves the former bits in place.
  m_nCapacite = (pclCourant->__vbValeur() ? kCAPACITE_VALEUR : 0) | (pclCourant->__vbLecture() ? kCAPACITE_LECTURE : 0) |
                (pclCourant->__vbEcriture() ? kCAPACITE_ECRITURE : 0);
  return true;
}

void CGeneriqueAccesPropriete::RemplitType(CTypeCommun& clType, signed char bAnsi) {
  // Only the last step knows the type of the value reached; the steps before it are not consulted.
  CGeneriqueAccesPropriete* pcl = this;
  while (pcl->m_pclSuivant != nullptr) pcl = pcl->m_pclSuivant;
  pcl->__vRemplitType(clType, bAnsi);
}

CGeneriqueAccesPropriete* CGeneriqueAccesPropriete::__pclPrepareProprieteObjet(CGeneriqueObjet*& pclObjet, CVM* pclVM,
                                                                              CXError* pclErreur) {
  if (pclObjet == nullptr) return nullptr;
  // This extra reference puts the starting object on the same footing as those reached later: the
  // loop can release each one it leaves, and the caller's own reference stays untouched.
  pclObjet->vAddRef();
  CGeneriqueAccesPropriete* pcl = this;
  while (pcl->m_pclSuivant != nullptr) {
    // The next object is obtained while the current one is still held, and only then is the
    // current one released. If the step reaches nothing, pclObjet is already null and no reference
    // remains for the caller to release. With three steps, this runs for the first two and the
    // third is returned.
    CGeneriqueObjet* pclSuivant = pcl->__vpiGetObjet(pclObjet, pclVM, pclErreur);
    pclObjet->vRelease();
    pclObjet = pclSuivant;
    if (pclObjet == nullptr) return nullptr;
    pcl = pcl->m_pclSuivant;
  }
  return pcl;
}

bool CGeneriqueAccesPropriete::__bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau,
                                          CVM* pclVM, CXError* pclErreur) {
  // pclObjet is a parameter by value, so the walk moves this local pointer on and the caller's
  // pointer does not change.
  CGeneriqueAccesPropriete* pclDernier = __pclPrepareProprieteObjet(pclObjet, pclVM, pclErreur);
  if (pclDernier == nullptr) return false;
  // Takes charge of the reference left by the walk, which covers all the returns below.
  const STObjetTenu clObjet{pclObjet};
  if (nIndice == -1) {
    return bAffecte ? pclDernier->__vbAffecte(pclObjet, pclNiveau, pclVM, pclErreur)
                    : pclDernier->__vbEmpile(pclObjet, pclNiveau, pclVM, pclErreur);
  }
  // With an index, the last step gives an object instead of making the transfer, and its
  // sub-element does the work: nIndice 0 asks for element 1, nIndice 4 for element 5. The holders
  // are destroyed in reverse order, so the element goes before the object it came from.
  const STObjetTenu clIntermediaire{pclDernier->__vpiGetObjet(pclObjet, pclVM, pclErreur)};
  if (clIntermediaire.pcl == nullptr) return false;
  // Elements count from 1 for the objects.
  CIndiceSubElem clIndices(nIndice + 1);
  const STObjetTenu clElement{clIntermediaire.pcl->vpclGetSousElementIndice(clIndices, pclVM, pclErreur)};
  if (clElement.pcl == nullptr) return false;
  return bAffecte ? clElement.pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0)
                  : clElement.pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CGeneriqueAccesPropriete::bEmpile(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                                       CXError* pclErreur) {
  return __bExecute(false, pclObjet, nIndice, pclNiveau, pclVM, pclErreur);
}

bool CGeneriqueAccesPropriete::bAffecte(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                                        CXError* pclErreur) {
  return __bExecute(true, pclObjet, nIndice, pclNiveau, pclVM, pclErreur);
}

// ---- Standard steps -----------------------------------------------------------------------------------

int CAccesProprieteStandard::nGetNumero() const noexcept {
  return m_pclPropriete != nullptr ? m_pclPropriete->nGetPropriete() : -1;
}

bool CAccesProprieteStandard::__vbValeur() {
  // A step on the object itself has no property to compare and answers false, even though it
  // stands for the whole value.
  return m_pclPropriete != nullptr &&
         m_pclPropriete->nGetPropriete() == CAccesObjetIHM::s_nGetProprieteDefaut(m_pclPropriete->veGetFamille());
}

void CAccesProprieteStandard::__vRemplitType(CTypeCommun& clType, signed char) {
  // The type is reset first, so nothing of its earlier content survives; a step without a property
  // leaves it at type 0.
  clType.Init();
  clType.SetType(m_pclPropriete != nullptr ? m_pclPropriete->vwGetFullType() : 0);
}

CGeneriqueObjet* CAccesProprieteStandard::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) {
  // The caller will release what it receives, so the object itself cannot simply be handed back: a
  // copy comes with a reference of its own.
  if (m_pclPropriete == nullptr) return pclObjet->vpiCopie();
  return pclObjet->vpclCreeProprieteIndice(m_pclPropriete->nGetPropriete(), pclVM, pclErreur);
}

bool CAccesProprieteStandard::__bSelectionneEtExecute(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau,
                                                      CVM* pclVM, CXError* pclErreur) {
  if (m_pclPropriete == nullptr) {
    return bAffecte ? pclObjet->vbAffecte(pclNiveau, pclVM, pclErreur, 0)
                    : pclObjet->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  }
  // The selection is a state set on the object, which redirects the generic push or assignment
  // below to this property. When it is refused, the function leaves without cancelling anything.
  if (!pclObjet->vbSetProperty(m_pclPropriete->nGetPropriete(), pclErreur)) return false;
  const bool b = bAffecte ? pclObjet->vbAffecte(pclNiveau, pclVM, pclErreur, 0)
                          : pclObjet->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  // Cancelled whether or not the transfer succeeded, which is why the result is kept in b: a
  // selection left behind would affect the next use of the object.
  pclObjet->vAnnulePropriete();
  return b;
}

bool CAccesProprieteStandard::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                         CXError* pclErreur) {
  return __bSelectionneEtExecute(false, pclObjet, pclNiveau, pclVM, pclErreur);
}

bool CAccesProprieteStandard::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                          CXError* pclErreur) {
  return __bSelectionneEtExecute(true, pclObjet, pclNiveau, pclVM, pclErreur);
}

CGeneriqueAccesPropriete* CAccesProprieteStandard::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                        EOperateurPropriete, CVM*,
                                                                        CXError* pclErreur) {
  // The lookup is in the VM family whatever family this step's own property belongs to, since the
  // name now applies to the property's value.
  CCommonProperty* pcl = CGestComposante::s_clGet().pclGetCommonPropertyFamille(FAMILLEPROP_VM, clNom);
  if (pcl == nullptr) return pclProprieteInconnue(clNom, pclErreur);
  // CAccesProprieteValeur inherits this method, so further names add steps of the same kind, each
  // replacing what followed the step it is added to.
  auto* pclEtape = new CAccesProprieteValeur(pcl);
  _SetSuivant(pclEtape);
  return pclEtape;
}

bool CAccesProprieteValeur::__bExecuteTemporaire(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau,
                                                 CVM* pclVM, CXError* pclErreur) {
  // The temporary property object holds its own reference on the object.
  auto* pcl = new CObjetProprieteStandard(pclObjet, nGetNumero());
  // The property number lives in the temporary object, so pclObjet is not put into a selected
  // state as it is by the base class. The result is saved because the temporary must be released
  // on success and on failure alike.
  const bool b = bAffecte ? pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0) : pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

bool CAccesProprieteValeur::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return __bExecuteTemporaire(false, pclObjet, pclNiveau, pclVM, pclErreur);
}

bool CAccesProprieteValeur::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                        CXError* pclErreur) {
  return __bExecuteTemporaire(true, pclObjet, pclNiveau, pclVM, pclErreur);
}

// ---- Index steps ----------------------------------------------------------------------------------------

void CAccesProprieteIndice::__vRemplitType(CTypeCommun& clType, signed char) { clType.Copy(m_clTypeElement); }

CGeneriqueObjet* CAccesProprieteIndice::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) {
  // The object may change the list (consumed dimensions): it works on a copy.
  CIndiceSubElem clIndices(*this);
  return pclObjet->vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
}

bool CAccesProprieteIndice::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The element is held only for the transfer; when the indices reach nothing, the answer is false
  // and the slot is not touched here.
  const STObjetTenu cl{__vpiGetObjet(pclObjet, pclVM, pclErreur)};
  return cl.pcl != nullptr && cl.pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CAccesProprieteIndice::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                        CXError* pclErreur) {
  const STObjetTenu cl{__vpiGetObjet(pclObjet, pclVM, pclErreur)};
  return cl.pcl != nullptr && cl.pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
}

CGeneriqueAccesPropriete* CAccesProprieteIndice::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                      EOperateurPropriete eOperateur, CVM* pclVM,
                                                                      CXError* pclErreur) {
  // A further index extends this step's own list instead of adding a step, and the step returns
  // itself: "[1]", "[2]" then a property name make one index step followed by one property step.
  // The element type stays the one given at construction.
  if (bNomIndice(clNom)) return bAjouteTexte(clNom.pszGetNom()) ? this : nullptr;
  // A property name applies to an element, so it is refused while no index has been given.
  if (bVide()) return nullptr;
  // The name is resolved against the element type, not the array's. The current rest of the path
  // is replaced only once the new step exists, so a failure leaves it intact.
  CGeneriqueAccesPropriete* pcl = s_pclConstruitPropriete(m_clTypeElement, clNom, eOperateur, pclVM, pclErreur);
  if (pcl != nullptr) _SetSuivant(pcl);
  return pcl;
}

// ---- Property bindings ------------------------------------------------------------------------------------

CProprieteLiaison::CProprieteLiaison(CGeneriqueAccesPropriete* pclChaine) : m_pclChaine(pclChaine) {
  // The count on the head keeps the whole path alive, as each step owns the next.
  if (m_pclChaine != nullptr) m_pclChaine->AddRef();
}

CProprieteLiaison::~CProprieteLiaison() {
  // The counterpart property is not released: only its plain pointer is stored, without a
  // reference.
  if (m_pclChaine != nullptr) m_pclChaine->Release();
  if (m_pclElement != nullptr) m_pclElement->Release();
}

void CProprieteLiaison::SetElement(CLiaisonCommun* pclElement) {
  // The new element is counted before the old one is released. If both are the same element with a
  // count of 1, it goes to 2 and back to 1 instead of being destroyed. The field also holds the
  // new element before the release can destroy the old one.
  if (pclElement != nullptr) pclElement->AddRef();
  CLiaisonCommun* pclAncien = m_pclElement;
  m_pclElement = pclElement;
  if (pclAncien != nullptr) pclAncien->Release();
}

bool CProprieteLiaison::__bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau,
                                   CVM* pclVM, CXError* pclErreur) {
  if (m_pclChaine == nullptr) return false;
  // An object given by the caller takes precedence over the bound element's. If neither gives one,
  // the null goes on to the path, whose walk answers false.
  if (pclObjet == nullptr && m_pclElement != nullptr) pclObjet = m_pclElement->pclGetObjetLiaison();
  return bAffecte ? m_pclChaine->bAffecte(pclObjet, nIndice, pclNiveau, pclVM, pclErreur)
                  : m_pclChaine->bEmpile(pclObjet, nIndice, pclNiveau, pclVM, pclErreur);
}

bool CProprieteLiaison::bEmpile(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                                CXError* pclErreur) {
  return __bExecute(false, pclObjet, nIndice, pclNiveau, pclVM, pclErreur);
}

bool CProprieteLiaison::bAffecte(CGeneriqueObjet* pclObjet, int nIndice, CSLevel* pclNiveau, CVM* pclVM,
                                 CXError* pclErreur) {
  return __bExecute(true, pclObjet, nIndice, pclNiveau, pclVM, pclErreur);
}

}  // namespace vj
