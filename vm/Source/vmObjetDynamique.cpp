// The objects the machine makes for components by name (a user class, a
// structure or an array), the empty element added to a collection a
// component holds, and the member-to-member copy of two object values.
#include <memory>

#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLStructure.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Makes language objects for components and works on the objects they hold. A request by name is
// tried as an array, then as a user class, then as a structure, and the first that fits fills the
// caller's CAny. The other two methods ask an object for a generic view (a collection that grows,
// or a mapping element) through a constructor object, then work on that view. References taken
// along the way are given back before the return, on failure as well as on success.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A request may give one of these codes to narrow the search by name, or 0 to leave it open. With
// 36 the class search is skipped, so a class of the same name cannot hide the structure. With 0
// the class wins.
constexpr int kCODE_CLASSE = 37;
constexpr int kCODE_STRUCTURE = 36;
constexpr u8 kFLAG_TABLEAU = 0x1;
constexpr u16 kTYPE_REFERENCE_OBJET = 108;
// Nothing added, or no element obtained.
constexpr u32 kECHEC_AJOUT = 0x80000001u;

}  // namespace

// ---- Objects made by name ------------------------------------------------------------------------

bool CVM::bAlloueObjetDynamique(STAlloueObjetDynamique& st, CXError* pclErreur) {
  // Without a place for the result nothing is made, and the error is left untouched.
  if (st.pclResultat == nullptr) return false;
  const wchar_t* pszNom = st.pszNom != nullptr ? st.pszNom : L"";
  if ((st.nFlags & kFLAG_TABLEAU) != 0) {
    // A new empty array of that element type.
    CTypeCommun clType;
    // The name goes in as the caller gave it, null included, because an array is allowed to have
    // no name. No array exists yet, so this return has nothing to release.
    if (!__bRemplitType(clType, static_cast<unsigned int>(st.nType), st.pszNom, pclErreur)) return false;
    auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
    // This reference is the method's own. It is given back below whether or not the allocation and
    // the copy succeed.
    pclTableau->vAddRef();
    pclTableau->SetTypeElement(clType);
    int nNb = 0;
    bool b = pclTableau->bAllocDynamique(1, &nNb, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, this, pclErreur);
    // The value shares the new array.
    if (b) b = CObjetTableau::s_bCloneVersVariant(pclTableau, *st.pclResultat, 1, this, pclErreur);
    pclTableau->vRelease();
    return b;
  }
  // Classes and structures are found by name alone, so a null or empty name stops here, with no
  // error filled.
  if (pszNom[0] == L'\0') return false;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  // With no execution context, or a manager of another kind, this is null. Both searches are then
  // skipped and the request ends with the unknown class error.
  auto* pclPOO = pclContexte != nullptr ? dynamic_cast<CGestPOOExec*>(pclContexte->pclGetGestPOO()) : nullptr;
  // A user class: an instance constructed without parameters, held by a
  // class object, as an object reference.
  CKLClass* pclClasse = nullptr;
  if (pclPOO != nullptr && (st.nType == 0 || st.nType == kCODE_CLASSE)) {
    pclClasse = pclPOO->pclGetClasseUtilisateur(pszNom, nullptr);
  }
  if (pclClasse != nullptr) {
    // The height is noted before the two slots are pushed, so that the stack comes back to it
    // whether the construction succeeds or fails.
    const int nNiveaux = nGetNbNiveaux();
    // The constructor's block: an empty result slot and a count of 0.
    CSLevel* pclResultat = m_pclSommetPile++;
    pclResultat->__Vide();
    CSLevel* pclCompte = m_pclSommetPile++;
    pclCompte->__Vide();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(0, 0);
    CInstanceClasse* pclInstance = pclAlloueInstanceClasse(pclClasse, 0xFFFFFFFFu);
    DepileVersNiveau(nNiveaux);
    if (pclInstance == nullptr) {
      // The allocation takes no error parameter, so its failure is read from the machine's own
      // error. The copy is skipped when the caller passed that very object.
      if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
      return false;
    }
    auto* pclObjet = new CObjetClasse();
    pclObjet->clGetInstance()._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(),
                                                 CManipuleInstance::kREFERENCE_FORTE);
    // The class object already has its strong reference, so this only gives back the one from the
    // allocation. Done in the other order, the instance could be destroyed before it had a holder.
    CKLClass::s_bLibereInstance(pclInstance, 0, this);
    *st.pclResultat = CAny();
    st.pclResultat->__SetType(kTYPE_REFERENCE_OBJET);
    // The value receives the object before the local reference is released below.
    st.pclResultat->pclGetKind()->SetValue(static_cast<IObjetBase*>(pclObjet));
    st.pclResultat->SetFlags(0);
    pclObjet->vRelease();
    return true;
  }
  // A structure of that name.
  CKLStructure* pclStructure = nullptr;
  if (pclPOO != nullptr && (st.nType == 0 || st.nType == kCODE_STRUCTURE)) pclStructure = pclPOO->pclChargeStructure(pszNom);
  if (pclStructure == nullptr) {
    // This also covers a type code other than 0, 36 and 37, for which neither search ran.
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
    return false;
  }
  CObjetStructureDynamique* pclObjet = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclStructure, this, pclErreur);
  if (pclObjet == nullptr) return false;
  const bool b = CObjetStructureDynamique::s_bCloneVersVariant(pclObjet, *st.pclResultat, true, this, pclErreur);
  pclObjet->vRelease();
  return b;
}

// ---- An empty element of a component's collection ------------------------------------------------

int CVM::veAjouteElementVide(IObjetBase* piCollection, IObjetBase** ppiElement, CXError* pclErreur) {
  // Cleared first, so that a failure further down leaves the caller with null and not an old
  // pointer.
  if (ppiElement != nullptr) *ppiElement = nullptr;
  CGeneriqueObjet* pclObjet = piCollection != nullptr ? piCollection->vpclGetCGeneriqueObjet() : nullptr;
  // An object without a generic side answers with the same code as one that refuses the view,
  // which keeps "cannot grow" apart from an addition that failed.
  if (pclObjet == nullptr) return static_cast<int>(CGeneriqueConteneur::kNON_OFFERT);
  // The object's own collection that grows.
  CConstructeurGeneriqueCollectionModifiable clConstructeur(this, pclErreur);
  const int e = pclObjet->veConstruitGenerique(&clConstructeur, this, pclErreur);
  CGeneriqueCollectionModifiable* pclVue = clConstructeur.pclGetVueCollection();
  int nResultat = 0;
  if (e == CConstructeurGenerique::VUE_REFUSEE) {
    nResultat = static_cast<int>(CGeneriqueConteneur::kNON_OFFERT);
  } else if (e != CConstructeurGenerique::VUE_FAITE || pclVue == nullptr) {
    nResultat = static_cast<int>(kECHEC_AJOUT);
  } else {
    CAny clPosition;
    const u32 eAjout = pclVue->veAjouteElementVide_USC(&clPosition, this, pclErreur);
    if (eAjout != 0) {
      nResultat = static_cast<int>(kECHEC_AJOUT);
    } else if (ppiElement != nullptr) {
      // The new element, last of the collection.
      auto* pclCollection = dynamic_cast<CGeneriqueCollection*>(pclVue);
      // The position given by the addition is not used: the element is read back by count, so 3
      // elements after the addition give index 2. A view that cannot be read back gives -1 and
      // ends as a failure, although the addition itself is not undone.
      const int n = pclCollection != nullptr ? pclCollection->vnGetNbElement_USC() : -1;
      CGeneriqueObjet* pclElement = n > 0 ? pclCollection->vpclGetElement_USC(n - 1, this, pclErreur) : nullptr;
      IObjetBase* piElement = pclElement != nullptr ? pclElement->vpiGetIObjetBase(this, pclErreur) : nullptr;
      // The interface is asked for while the element is still held. From here on only the
      // interface is used.
      if (pclElement != nullptr) pclElement->vRelease();
      if (piElement == nullptr) {
        nResultat = static_cast<int>(kECHEC_AJOUT);
      } else {
        *ppiElement = piElement;
      }
    }
  }
  pclObjet->vRelease();
  return nResultat;
}

// ---- Member-to-member copy ---------------------------------------------------------------------

bool CVM::bCopieMembreAMembre(CAny& clCible, const CAny& clSource, CXError* pclErreur) {
  CSLevel clNiveauCible;
  CSLevel clNiveauSource;
  // The two slots are local and not on the machine's stack, so no change of stack height would
  // free them. This guard purges them at each return. The mapping views are declared after it and
  // so are destroyed first, while the values they look at still exist.
  struct STPurge {
    CVM* pclVM;
    CSLevel& a;
    CSLevel& b;
    ~STPurge() {
      a.Purge(pclVM);
      b.Purge(pclVM);
    }
  } stPurge{this, clNiveauCible, clNiveauSource};
  if (!clNiveauCible.bConvertTypeANY(&clCible, pclErreur) || !clNiveauSource.bConvertTypeANY(&clSource, pclErreur)) {
    return false;
  }
  // Each side as a mapping element, or as a collection when it is an array.
  CConstruitElementMappingObjetDestination clCibleElement(this, pclErreur, 0);
  CConstruitElementMappingObjetSource clSourceElement(this, pclErreur, 0);
  const int eCible = clNiveauCible.eConstruitGenerique(&clCibleElement, this, pclErreur);
  // The source is not asked once the target has failed. It counts as refused, which leads to the
  // common error below.
  const int eSource = eCible == CConstructeurGenerique::VUE_FAITE
                          ? clNiveauSource.eConstruitGenerique(&clSourceElement, this, pclErreur)
                          : CConstructeurGenerique::VUE_REFUSEE;
  if (eCible == CConstructeurGenerique::VUE_FAITE && eSource == CConstructeurGenerique::VUE_FAITE &&
      clCibleElement.pclGetCollection() != nullptr && clSourceElement.pclGetCollection() != nullptr) {
    // An array into an array: element by element, the target remade.
    COperationMappingObjet clOperation(nullptr, this, pclErreur);
    if (clOperation.eTransfertCollection(*clCibleElement.pclGetCollection(), *clSourceElement.pclGetCollection()) ==
        CMembreMappingObjet::kFAIT) {
      return true;
    }
    // The general error is set only when no error is there yet, so a more precise one from the
    // transfer is kept.
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION_IMPOSSIBLE);
    }
    return false;
  }
  // An array facing a single object also arrives here, since the branch above needs a collection
  // on both sides.
  if (eCible != CConstructeurGenerique::VUE_FAITE || eSource != CConstructeurGenerique::VUE_FAITE ||
      clCibleElement.pclGetElement() == nullptr || clSourceElement.pclGetElement() == nullptr) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION_IMPOSSIBLE);
    }
    return false;
  }
  COperationMappingObjet clOperation(nullptr, this, pclErreur);
  clOperation.m_pclDestination = clCibleElement.pclGetObjet();
  clOperation.m_pbyDestination = clCibleElement.pbyGetMemoire();
  clOperation.m_pclSource = clSourceElement.pclGetObjet();
  clOperation.m_pbySource = clSourceElement.pbyGetMemoire();
  // The source element comes first here, while the collection transfer above takes the target
  // first. This step only describes the copy; the values move in bExecute, so a failed description
  // copies nothing.
  if (clGetManagerMappingObjet().eConstruitOperation(clOperation, *clSourceElement.pclGetElement(),
                                                     *clCibleElement.pclGetElement()) !=
      CElementConstructionMappingObjet::kDESCRIPTION_FAITE) {
    return false;
  }
  return clOperation.bExecute();
}

}  // namespace vj
