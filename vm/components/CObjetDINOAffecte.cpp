// Assignment to a component object's wrapper and copies of wrappers into
// typed memory. The readings of the assigned value are tried in a fixed
// order: the variant member class's own variant, another component object
// (shared when it is an orphan of the same class, else copied by the
// machine), a data-file name for the engine's record class, the object's
// default property for plain values, and last the generic reading: an
// array (the one collection that reading takes) copied element by element
// into the object's own modifiable collection, anything else mapped member
// by member (structures, class instances and other objects); a value of no
// kind the reading maps (a list, an associative array, a queue) is refused
// with 3303. Increments and
// decrements go to the default property, inside the object's section.
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CMappingObjetDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAny.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_CHAINE_UNICODE = 16;
constexpr u16 kTYPE_CHAINE_ANSI = 19;
constexpr u16 kTYPE_REFERENCE_OBJET = 0xFE00;
// The machine's variant member class, whose objects are variant objects.
constexpr int kCOMPOSANTE_MACHINE = 0;
constexpr int kCLASSE_VARIANT = 9;
// The database engine's record class.
constexpr int kCOMPOSANTE_BASE = 7;
constexpr int kCLASSE_ENREGISTREMENT = 7;

bool bClasse(CClasseDINOExec* pcl, int nComposante, int nClasse) {
  return pcl != nullptr && pcl->nGetComposante() == nComposante && pcl->nGetClasse() == nClasse;
}

// The types that go straight to the member-by-member mapping: arrays,
// structures, class instances, associative arrays, containers and their
// dynamic forms.
bool bTypeComposite(u16 w) {
  switch (w) {
    case 34:
    case 36:
    case 37:
    case 62:
    case 113:
    case 0x1022:
    case 0x1024: return true;
    default: return false;
  }
}

// A reported failure of the assignment: 3303 with the class name, unless
// an error is already there.
bool bEchecRapporte(CObjetDINO* pclDestination, CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_DINO, pclDestination->vpszGetNomClasse());
  }
  return false;
}

// The engine's record object filled from the current record of the named
// data file.
bool bFichierVersEnregistrement(CObjetDINO* pclDestination, const wchar_t* pszFichier, CVM* pclVM,
                                CXError* pclErreur) {
  if (pclVM == nullptr) return bEchecRapporte(pclDestination, pclErreur);
  CExecContexteQB* pclContexte = pclVM->pclCreeContexteQB(pclErreur);
  if (pclContexte == nullptr) return false;
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pclDestination);
  IObjetBase* pi = pclDestination->vpiGetIObjetBase(pclVM, pclErreur);
  if (pi == nullptr) return bEchecRapporte(pclDestination, pclErreur);
  const bool b = pclContexte->vbFichierVersObjet(pszFichier != nullptr ? pszFichier : L"", pi, pclErreur);
  pi->vRelease();
  return b;
}

// A collection assigned to the object: the object's modifiable collection
// is emptied and takes the source's elements one by one.
bool bTransfertCollection(CObjetDINO* pclDestination, CGeneriqueCollection& clSource, CVM* pclVM,
                          CXError* pclErreur, bool bRapporte) {
  auto echec = [&]() { return bRapporte ? bEchecRapporte(pclDestination, pclErreur) : false; };
  CConstructeurGeneriqueCollectionModifiable clDestination(pclVM, pclErreur);
  // No collection to take the elements: the component's own error stands,
  // else the class's refusal (3303) says why.
  const int e = pclDestination->veConstruitGenerique(&clDestination, pclVM, pclErreur);
  if (e != CConstructeurGenerique::VUE_FAITE || clDestination.pclGetVueCollection() == nullptr) return echec();
  COperationMappingObjet clOperation(pclVM, pclErreur, nullptr, pclDestination);
  switch (clOperation.eTransfertCollection(*clDestination.pclGetVueCollection(), clSource)) {
    case CMembreMappingObjet::kFAIT: return true;
    case CMembreMappingObjet::kECHEC: return false;
    default: return echec();
  }
}

// The generic reading: a collection goes to the object's own collection;
// any other value's mapping element is copied member by member onto the
// destination's class.
bool bAffecteGenerique(CObjetDINO* pclDestination, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                       unsigned int nFlags, bool bRapporte) {
  auto echec = [&]() { return bRapporte ? bEchecRapporte(pclDestination, pclErreur) : false; };
  if (pclVM == nullptr || pclDestination->vpclGetClasseDINO() == nullptr) return echec();
  CConstruitElementMappingObjetSource clSource(pclVM, pclErreur, nFlags & 0x2u);
  const int e = pclNiveau->eConstruitGenerique(&clSource, pclVM, pclErreur);
  if (e == CConstructeurGenerique::VUE_REFUSEE) return false;
  if (e == CConstructeurGenerique::VUE_FAITE && clSource.pclGetCollection() != nullptr) {
    return bTransfertCollection(pclDestination, *clSource.pclGetCollection(), pclVM, pclErreur, bRapporte);
  }
  if (e != CConstructeurGenerique::VUE_FAITE || clSource.pclGetElement() == nullptr) return echec();
  CElementConstructionMappingObjetDINO clDestination(pclDestination->vpclGetClasseDINO());
  COperationMappingObjet clOperation(pclVM, pclErreur, clSource.pclGetObjet(), pclDestination);
  clOperation.m_pbySource = clSource.pbyGetMemoire();
  switch (pclVM->clGetManagerMappingObjet().eConstruitOperation(clOperation, *clSource.pclGetElement(),
                                                                  clDestination)) {
    case CElementConstructionMappingObjet::kDESCRIPTION_FAITE: return clOperation.bExecute() || echec();
    case CElementConstructionMappingObjet::kDESCRIPTION_ECHEC: return false;
    default: return echec();
  }
}

}  // namespace

bool CObjetDINO::s_bAffecte(CObjetDINO* pclDestination, unsigned char* pbyVariable,
                            const CListeAttributCommun* pclAttributs, CSLevel* pclNiveau, CVM* pclVM,
                            CXError* pclErreur, unsigned int nFlags) {
  if (pclDestination == nullptr || pclNiveau == nullptr) return false;
  CClasseDINOExec* pclClasse = pclDestination->vpclGetClasseDINO();
  // 1. The variant member class: its variant object first.
  if (bClasse(pclClasse, kCOMPOSANTE_MACHINE, kCLASSE_VARIANT) && pclDestination->pGetObjetC() != nullptr) {
    const unsigned int e = static_cast<CObjetAny*>(pclDestination->pGetObjetC())->eAffecte(pclNiveau, pclVM, pclErreur);
    if (e == 0x80000001u) return false;
    if (e == 0) return true;
  }
  // 2.
  const u16 t = static_cast<u16>(pclNiveau->clGetType().wGetType() & ~0x100u);
  bool bRapporte = false;
  // 3. Another component object.
  if (t == kTYPE_DINO) {
    auto* pclSource = static_cast<CObjetDINO*>(static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur()));
    if (pclSource == nullptr) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_STRUCTURE_ABSENTE);
      return false;
    }
    if (pclSource == pclDestination) return true;
    CClasseDINOExec* pclClasseSource = pclSource->vpclGetClasseDINO();
    if (pclClasseSource == pclClasse) {
      if (pbyVariable != nullptr && pclSource->bOrphelin()) {
        // The orphan is adopted: the variable holds the very same wrapper.
        pclSource->AvantAdoptionOrpheline(pclVM, pclAttributs);
        s_bCopieReferenceInstance(pbyVariable, pclSource, pclVM);
        return true;
      }
      if (pclVM == nullptr) return bEchecRapporte(pclDestination, pclErreur);
      return pclVM->bCopieObjetDINO(pclDestination, pclSource, pclErreur);
    }
    const STElementDINO* pclDefaut = pclClasseSource != nullptr ? pclClasseSource->pclGetProprieteDefaut() : nullptr;
    if (pclDefaut != nullptr && pclVM != nullptr && pclDefaut->clType.wGetTypeMasque() == kTYPE_DINO &&
        pclDefaut->clType.pclGetTypeStructure() == pclClasse) {
      // The source's default property is an object of the destination's
      // class: that object is assigned.
      CSLevel clTemporaire;
      const CTypeCommun clVide;
      if (!pclVM->bEmpileProprieteDefautDINO(pclSource, &clTemporaire, &clVide, pclErreur)) {
        clTemporaire.Purge(pclVM);
        return false;
      }
      const bool b = s_bAffecte(pclDestination, pbyVariable, pclAttributs, &clTemporaire, pclVM, pclErreur, nFlags);
      clTemporaire.Purge(pclVM);
      return b;
    }
    return bAffecteGenerique(pclDestination, pclNiveau, pclVM, pclErreur, nFlags, true);
  }
  // 4. A data-file name for the engine's record class.
  CElementQB* pclElementQB = nullptr;
  if (t == kTYPE_REFERENCE_OBJET) {
    pclElementQB = dynamic_cast<CElementQB*>(static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur()));
  }
  if (bClasse(pclClasse, kCOMPOSANTE_BASE, kCLASSE_ENREGISTREMENT)) {
    if (t == kTYPE_CHAINE_UNICODE || t == kTYPE_CHAINE_ANSI) {
      CXYString<wchar_t> sFichier;
      if (pclNiveau->eGetStringAU(sFichier, pclErreur) != 0) return false;
      return bFichierVersEnregistrement(pclDestination, sFichier.pszGet(), pclVM, pclErreur);
    }
    if (pclElementQB != nullptr) return bFichierVersEnregistrement(pclDestination, pclElementQB->pszGetNom(), pclVM, pclErreur);
  } else if (pclElementQB != nullptr) {
    return bAffecteGenerique(pclDestination, pclNiveau, pclVM, pclErreur, nFlags, true);
  }
  // 5. Composite values go to the mapping; any other value is meant for
  // the default property first.
  if (bTypeComposite(t)) {
    bRapporte = true;
  } else {
    if (pclVM != nullptr && pclVM->bAffecteProprieteDefautDINO(pclDestination, pclNiveau, pclErreur)) return true;
    bRapporte = false;
  }
  // 6.
  return bAffecteGenerique(pclDestination, pclNiveau, pclVM, pclErreur, nFlags, bRapporte);
}

bool CObjetDINO::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  return s_bAffecte(this, nullptr, nullptr, pclNiveau, pclVM, pclErreur, static_cast<unsigned int>(nFlags));
}

bool CObjetDINO::vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return s_bAffecte(this, nullptr, nullptr, pclNiveau, pclVM, pclErreur, 1);
}

bool CObjetDINO::s_bCopieReferenceInstance(unsigned char* pbyMemoire, CObjetDINO* pcl, CVM* pclVM) {
  auto* pclAncien = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
  if (pcl != nullptr) pcl->vAddRef();
  CMemoireKL::s_EcritPointeur(pbyMemoire, pcl);
  if (pclAncien != nullptr) pclAncien->LibereReference(pclVM);
  return true;
}

bool CObjetDINO::s_bCopieInstance(unsigned char* pbyMemoire, CObjetDINO* pcl, CVM* pclVM, CXError* pclErreur) {
  auto* pclCible = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
  if (s_eVerifieValidite(pcl, nullptr, nullptr, kMODE_ABSENCE_AUTORISEE) != kOBJET_VALIDE) {
    // Nothing usable to copy: the memory is emptied.
    CMemoireKL::s_EcritPointeur(pbyMemoire, nullptr);
    if (pclCible != nullptr) pclCible->LibereReference(pclVM);
    return true;
  }
  if (pclCible == nullptr || pclCible->vpiGetObjetComposante() == nullptr || pclVM == nullptr) return false;
  return pclVM->bCopieObjetDINO(pclCible, pcl, pclErreur);
}

// ---- Increments ----------------------------------------------------------------------

bool CObjetDINO::__bIncrementeDefaut(bool bIncremente, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_DEFAUT_DINO, vpszGetNomClasse());
    return false;
  }
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(this);
  CSLevel clTemporaire;
  const CTypeCommun clVide;
  if (!pclVM->bEmpileProprieteDefautDINO(this, &clTemporaire, &clVide, pclErreur)) {
    clTemporaire.Purge(pclVM);
    return false;
  }
  CAny clValeur;
  bool b = clTemporaire.bGetValeurAny(clValeur, 0, pclVM, pclErreur);
  clTemporaire.Purge(pclVM);
  if (!b) return false;
  if (bIncremente) clValeur.pclGetKind()->nIncremente();
  else clValeur.pclGetKind()->nDecremente();
  b = vbAffecteAny(clValeur, pclVM, pclErreur);
  return b;
}

bool CObjetDINO::vbIncremente(CVM* pclVM, CXError* pclErreur) { return __bIncrementeDefaut(true, pclVM, pclErreur); }
bool CObjetDINO::vbDecremente(CVM* pclVM, CXError* pclErreur) { return __bIncrementeDefaut(false, pclVM, pclErreur); }

}  // namespace vj
