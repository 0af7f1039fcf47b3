/*
 * Gives compiled code access to the properties, indexed elements, attributes and sub-elements of
 * native objects, one step object per part of a path. CClasseDINOExec::pclConstruitPropriete picks
 * the first step from the operator and the class's declared elements; __vpclAjoutePropriete then
 * extends the chain, using the type declared for the current step. At run time a step takes the
 * value, asks it for its CObjetDINO and works on that. Property steps read and write through the
 * object directly, while accessor steps first fetch an element with __vpiGetObjet and then read or
 * write that element. Fetched references are held in STTenu, so early returns release them too.
 */
#include "vm/components/CAccesProprieteDINO.h"

#include "include/IObjetBase.h"
#include "include/IObjetSousElement.h"
#include "util/errors/CXError.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Tells index text from a member name by its first character. An empty string gives false, as that
// character is then the terminator, but the pointer itself must not be null.
bool bNomIndice(const CNomStandard& clNom) { return clNom.pszGetNom()[0] == L'['; }

// A reference held for a scope.
template <typename T>
struct STTenu {
  // Takes over a reference the caller already owns and adds none; null is accepted. A holder must
  // not be copied, since both copies would release the same reference.
  T* p;
  ~STTenu() {
    if (p != nullptr) p->vRelease();
  }
};

// The native object behind a value (one reference), null when none.
CObjetDINO* pclObjetDINO(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) {
  return pclObjet != nullptr ? pclObjet->vpclGetObjetDINO(pclVM, pclErreur) : nullptr;
}

// A temporary slot, purged on every path.
struct STNiveauTemporaire {
  // The slot has to be purged with the machine it was filled under, which is why pclVM is kept
  // beside it.
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveauTemporaire(CVM* pcl) : pclVM(pcl) {}
  ~STNiveauTemporaire() { cl.Purge(pclVM); }
};

}  // namespace

// ---- Property ----------------------------------------------------------------------------------------

bool CAccesProprieteProprieteDINO::__vbLecture() {
  return (m_pclPropriete->nDisponible & STElementDINO::kDISPONIBLE_LECTURE) != 0;
}
bool CAccesProprieteProprieteDINO::__vbEcriture() {
  return (m_pclPropriete->nDisponible & STElementDINO::kDISPONIBLE_ECRITURE) != 0;
}

void CAccesProprieteProprieteDINO::__vRemplitType(CTypeCommun& clType, signed char) {
  // The declared type word: its code is the one that compiled code uses
  // for results as long as the operators give no other.
  clType.Copy(m_pclPropriete->clType);
}

// Common path of reading and writing: bAffecte chooses the direction and, on failure, the error
// code. The slot is the destination of a read and the source of a write.
bool CAccesProprieteProprieteDINO::__bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                              CXError* pclErreur) {
  // The native object behind the value, released on every path.
  STTenu<CObjetDINO> clTenu{pclObjetDINO(pclObjet, pclVM, pclErreur)};
  CObjetDINO* pclDINO = clTenu.p;
  if (pclDINO == nullptr) {
    // A more precise error already set while looking for the native object is kept; the general
    // one is set only when the level is still NONE, for example when pclObjet is null and no
    // lookup took place.
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, bAffecte ? ERR_VM_AFFECTATION : ERR_VM_EMPILE);
    }
    return false;
  }
  // clTenu still holds the object during this call and releases it once the result is known.
  return bAffecte ? pclDINO->vbAffectePropriete(*m_pclPropriete, pclNiveau, pclVM, pclErreur)
                  : pclDINO->vbEmpilePropriete(*m_pclPropriete, pclNiveau, pclVM, pclErreur);
}

bool CAccesProprieteProprieteDINO::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                              CXError* pclErreur) {
  return __bExecute(false, pclObjet, pclNiveau, pclVM, pclErreur);
}
bool CAccesProprieteProprieteDINO::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                               CXError* pclErreur) {
  return __bExecute(true, pclObjet, pclNiveau, pclVM, pclErreur);
}

// Reads the property into a temporary slot and turns the value into an object, so that a following
// step has something to work on. The caller receives the object's reference, and the slot is
// purged on the way out.
CGeneriqueObjet* CAccesProprieteProprieteDINO::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM,
                                                             CXError* pclErreur) {
  STNiveauTemporaire clTemp(pclVM);
  if (!__vbEmpile(pclObjet, &clTemp.cl, pclVM, pclErreur)) return nullptr;
  // Bit 0x100 is masked off before the choice, so types 0x6F (111) and 0x16F (367) both reach the
  // first case.
  switch (clTemp.cl.wGetType() & ~u16{0x100}) {
    case 111: {
      CObjetDINO* pcl = clTemp.cl.pclGetObjetDINO(pclVM, pclErreur);  // one reference
      if (pcl == nullptr) return nullptr;
      // An object that fails the validity check is not handed on, so the reference just obtained
      // must be given back here.
      if (CObjetDINO::s_eVerifieValidite(pcl, pclErreur) != CObjetDINO::kOBJET_VALIDE) {
        pcl->vRelease();
        return nullptr;
      }
      return pcl;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case CTypeCommun::kTYPE_OBJET:
      // The object is created before clTemp is destroyed, while the slot still holds its value.
      return clTemp.cl.pclCreeObjet();
    default:
      // Other types, such as plain scalars, have no object form here: the result is null and no
      // error is set at this point.
      return nullptr;
  }
}

CGeneriqueAccesPropriete* CAccesProprieteProprieteDINO::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                              EOperateurPropriete eOperateur,
                                                                              CVM* pclVM, CXError* pclErreur) {
  // The property's declared type, not a run-time value, decides which step can follow. The new
  // step is linked only if it could be built; on null the chain stays as it was.
  CGeneriqueAccesPropriete* pcl = s_pclConstruitPropriete(m_pclPropriete->clType, clNom, eOperateur, pclVM, pclErreur);
  if (pcl != nullptr) _SetSuivant(pcl);
  return pcl;
}

// ---- Accessors ---------------------------------------------------------------------------------------

void CAccesProprieteAccesseurBase::__vRemplitType(CTypeCommun& clType, signed char) {
  if (m_pclAccesseur != nullptr) {
    clType.Copy(m_pclAccesseur->clType);
  } else {
    // A step may exist without an accessor, as when pclConstruitPropriete creates one before
    // counting its indices; its type is then reset.
    clType.Init();
  }
}

bool CAccesProprieteAccesseurBase::__vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                              CXError* pclErreur) {
  // __vpiGetObjet is supplied by the derived step, so this one body serves the different kinds of
  // accessor. A null element makes the read fail, with the error left to whoever failed to produce
  // it.
  STTenu<CGeneriqueObjet> clObjet{__vpiGetObjet(pclObjet, pclVM, pclErreur)};
  return clObjet.p != nullptr && clObjet.p->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CAccesProprieteAccesseurBase::__vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM,
                                               CXError* pclErreur) {
  // Writing also fetches the element first and then assigns into it; the native object is not
  // asked to replace the element.
  STTenu<CGeneriqueObjet> clObjet{__vpiGetObjet(pclObjet, pclVM, pclErreur)};
  return clObjet.p != nullptr && clObjet.p->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
}

CGeneriqueAccesPropriete* CAccesProprieteAccesseurBase::_pclSuivantTypeElement(const CNomStandard& clNom,
                                                                               EOperateurPropriete eOperateur,
                                                                               CVM* pclVM, CXError* pclErreur) {
  // Without an accessor there is no declared element type to continue from, so the chain ends with
  // null and no error set here.
  if (m_pclAccesseur == nullptr) return nullptr;
  CGeneriqueAccesPropriete* pcl = s_pclConstruitPropriete(m_pclAccesseur->clType, clNom, eOperateur, pclVM, pclErreur);
  if (pcl != nullptr) _SetSuivant(pcl);
  return pcl;
}

CGeneriqueObjet* CAccesProprieteAccesseurIndice::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM,
                                                               CXError* pclErreur) {
  STTenu<CObjetDINO> clDINO{pclObjetDINO(pclObjet, pclVM, pclErreur)};
  if (clDINO.p == nullptr || pclGetAccesseur() == nullptr) return nullptr;
  return clDINO.p->vpclGetSousElementAccesseur(*pclGetAccesseur(), m_clIndices, pclVM, pclErreur);
}

CGeneriqueAccesPropriete* CAccesProprieteAccesseurIndice::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                                EOperateurPropriete eOperateur,
                                                                                CVM* pclVM, CXError* pclErreur) {
  // Index text is added to this same step instead of making a new one. For Acc[2].X, a step for
  // Acc starts with no index, "[2]" is stored in it and this is returned, and X then goes on to
  // _pclSuivantTypeElement.
  if (bNomIndice(clNom)) {
    if (!m_clIndices.bAjouteTexte(clNom.pszGetNom())) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
      return nullptr;
    }
    return this;
  }
  // A named accessor is indexed before a member can follow.
  if (m_clIndices.bVide()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    return nullptr;
  }
  return _pclSuivantTypeElement(clNom, eOperateur, pclVM, pclErreur);
}

// The step outlives the call that names it, so it keeps its own copy of the text and builds
// m_clNom from that copy. m_sNom must therefore be declared before m_clNom, because members are
// initialised in declaration order.
CAccesProprieteAccesseurNom::CAccesProprieteAccesseurNom(const STElementDINO* pclAccesseur, const CNomStandard& clNom)
    : CAccesProprieteAccesseurBase(pclAccesseur), m_sNom(clNom.pszGetNom()), m_clNom(m_sNom.c_str()) {}

CGeneriqueAccesPropriete* CAccesProprieteAccesseurNom::__vpclAjoutePropriete(const CNomStandard& clNom,
                                                                             EOperateurPropriete eOperateur,
                                                                             CVM* pclVM, CXError* pclErreur) {
  return _pclSuivantTypeElement(clNom, eOperateur, pclVM, pclErreur);
}

CGeneriqueObjet* CAccesProprieteAccesseurAttribut::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM,
                                                                 CXError* pclErreur) {
  STTenu<CObjetDINO> clDINO{pclObjetDINO(pclObjet, pclVM, pclErreur)};
  // The lookup goes by name alone; the accessor is not passed and serves to give the type of the
  // result and of the next step.
  return clDINO.p != nullptr ? clDINO.p->vpclGetAttribut(_clNomGarde(), pclVM, pclErreur) : nullptr;
}

// Reaches the element in stages: native object, interface of the accessor by its index,
// sub-element interface, then the named element. A null at one stage ends the walk, and the
// holders release what was obtained in reverse order.
CGeneriqueObjet* CAccesProprieteAccesseurSousElement::__vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM,
                                                                    CXError* pclErreur) {
  STTenu<CObjetDINO> clDINO{pclObjetDINO(pclObjet, pclVM, pclErreur)};
  if (clDINO.p == nullptr || pclGetAccesseur() == nullptr) return nullptr;
  STTenu<IObjetBase> clInterface{clDINO.p->vpiGetAccesseurIndice(pclGetAccesseur()->nIndice, pclVM, pclErreur)};
  if (clInterface.p == nullptr) return nullptr;
  STTenu<IObjetSousElement> clSousElement{clInterface.p->vpiGetIObjetSousElement()};
  if (clSousElement.p == nullptr) return nullptr;
  CCtxInfo clCtx(pclVM);
  // The inherited read and write both come through here, so MODE_CREE is passed even when the
  // element is only being read.
  STTenu<IObjetBase> clElement{
      clSousElement.p->vpiGetSousElement(_clNomGarde(), IObjetSousElement::MODE_CREE, &clCtx, pclErreur)};
  if (clElement.p == nullptr) return nullptr;
  // The conversion runs while clElement still holds its reference, which is dropped only
  // afterwards.
  return CVM::s_pclGetCGeneriqueObjetPourIObjetBase(clElement.p);
}

// ---- The choice of the first step --------------------------------------------------------------------

CGeneriqueAccesPropriete* CClasseDINOExec::pclConstruitPropriete(const CNomStandard& clNom,
                                                                EOperateurPropriete eOperateur, CVM* pclVM,
                                                                CXError* pclErreur) {
  if (clNom.bEstVide()) {
    return CGeneriqueAccesPropriete::s_pclConstruitPropriete(clNom, eOperateur, FAMILLEPROP_VM, pclErreur);
  }
  switch (eOperateur) {
    case EOperateurPropriete::INDICES: {
      // The step is created without an accessor because the number of indices is known only once
      // its text has been parsed.
      auto* pcl = new CAccesProprieteAccesseurIndice(nullptr);
      const bool bLu = pcl->clGetIndices().bAjouteTexte(clNom.pszGetNom());
      const int nIndices = pcl->clGetIndices().nGetNb();
      const STElementDINO* pclAccesseur = nullptr;
      // One index selects the one-dimension accessor and two the two-dimension one. Unreadable
      // text, or another count such as three, leaves pclAccesseur null and ends in the dimension
      // error.
      if (bLu && nIndices == 2) pclAccesseur = pclGetAccesseurDeuxDimensionsImplicite();
      if (bLu && nIndices == 1) pclAccesseur = pclGetAccesseurUneDimensionImplicite(true);
      if (pclAccesseur != nullptr) {
        pcl->SetAccesseur(pclAccesseur);
        return pcl;
      }
      DimensionInterdite(pclVM, pclErreur);
      pcl->Release();
      return nullptr;
    }
    case EOperateurPropriete::ATTRIBUT: {
      const STElementDINO* pclAccesseur = pclGetAccesseurTypeImplicite(11);
      // Unlike the PROPRIETE case, a missing accessor is final here: there is no fallback to a
      // declared property of that name.
      if (pclAccesseur == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGetNom());
        return nullptr;
      }
      return new CAccesProprieteAccesseurAttribut(pclAccesseur, clNom);
    }
    case EOperateurPropriete::PROPRIETE: {
      const STElementDINO* pclAccesseur = pclGetAccesseurTypeImplicite(6);
      // This test comes before the lookup by name, so on a class with such an implicit accessor
      // the name is taken as a sub-element even if a property is declared under it.
      if (pclAccesseur != nullptr) return new CAccesProprieteAccesseurSousElement(pclAccesseur, clNom);
      break;
    }
    default:
      break;
  }
  // Properties are searched before named accessors, so a property wins when both bear the same
  // name.
  if (const STElementDINO* pclPropriete = pclGetPropriete(clNom.pszGetNom()); pclPropriete != nullptr) {
    return new CAccesProprieteProprieteDINO(pclPropriete);
  }
  if (const STElementDINO* pclAccesseur = pclGetAccesseur(clNom.pszGetNom()); pclAccesseur != nullptr) {
    // The step starts with no index, and __vpclAjoutePropriete refuses a member until one has been
    // added.
    return new CAccesProprieteAccesseurIndice(pclAccesseur);
  }
  return CGeneriqueAccesPropriete::s_pclConstruitPropriete(clNom, eOperateur, FAMILLEPROP_VM, pclErreur);
}

void CClasseDINOExec::DimensionInterdite(CVM* pclVM, CXError* pclErreur) {
  // With a machine, the error is raised through it with a type describing this class; without one,
  // a general error is set, and if pclErreur is null too nothing is reported.
  if (pclVM != nullptr) {
    CTypeCommun clType;
    clType.SetType(111);
    clType.SetTypeStructure(this);  // released with clType
    pclVM->DimensionInterditeVariable(pclErreur, L"", &clType);
  } else if (pclErreur != nullptr) {
    // The machine's answer for an access without a name.
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  }
}

}  // namespace vj
