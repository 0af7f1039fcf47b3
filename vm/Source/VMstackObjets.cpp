// Slot services for the instructions that work on whatever a slot holds: a
// property asked by name, a change of a combination, the FOR EACH
// iterator, a generic constructor's view, reflection, the type's name, the
// comparison with a list of values and the value's critical section. The
// slot answers by its type: an object reference (0xFE00) asks the value
// object's own virtual operation; values held in place or by pointer go to
// the home of their kind (arrays, associative arrays, containers, native
// objects, controls, structures, class instances) through the value
// services or their classes.
#include "include/CNomStandard.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CFiltreOption.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/objects/CParametreAny.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Serves requests on a stack slot's value by choosing a handler from the slot's type. The slot
// methods single out an object reference and pass the request to that object's virtual method;
// other types go to gpclServicesValeur, to the main machine object or to static helpers. A null
// object reference is settled separately in each method, as a reported error, a bare failure code
// or a silent return. The two CVM methods at the end work on the stack itself: one pushes two
// slots before a constructor call, the other pops the top slot into a CAny.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTABLEAU_DYN = CTypeCommun::kTYPE_TABLEAU_DYN;
// The low byte 0x6F is 111, the plain code tested beside this one; 0x1000 is added above it.
constexpr u16 kDINO_DYNAMIQUE = 0x106F;
// Code locations of the invalid conversion of a combination change.
constexpr int kLIEU_COMBINAISON = 126;
// The family of the machine's own standard properties.
constexpr int kFAMILLE_MACHINE = 2;

// Returns false so that a caller can report and fail in one statement. With a null pclErreur the
// message is dropped, but the failure still comes back.
template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// The standard property number a request names for the machine's family
// (-1 when it names none).
int nProprieteStandard(const STProprieteGenerique& st) {
  // When a table is supplied it decides alone and the name is not consulted. Index 2 is read, so
  // the table must hold at least 3 entries; a shorter one gives -1.
  if (st.pnTabPropriete != nullptr) {
    return st.nNbPropriete > kFAMILLE_MACHINE ? st.pnTabPropriete[kFAMILLE_MACHINE] : -1;
  }
  if (st.pclNom == nullptr) return -1;
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetCommonPropertyFamille(
      static_cast<eFAMILLEPROP>(kFAMILLE_MACHINE), *st.pclNom);
  return pcl != nullptr ? pcl->nGetPropriete() : -1;
}

// Returns null in both cases, so callers can end with it directly. The message with a name is
// chosen only when there is a name to show.
CGeneriqueObjet* pclProprieteRefusee(const STProprieteGenerique& st, CXError* pclErreur) {
  if (st.pszGetNom()[0] == 0) {
    bErreur(pclErreur, ERR_VM_PROPRIETE);
  } else {
    bErreur(pclErreur, ERR_VM_PROPRIETE_NOMMEE, st.pszGetNom());
  }
  return nullptr;
}

}  // namespace

// ---- Properties by name ---------------------------------------------------------------------------------

CGeneriqueObjet* CSLevel::pclCreeProprieteGenerique(STProprieteGenerique& stPropriete,
                                                    CGeneriqueObjet* pclProprietaire, CVM* pclVM,
                                                    CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  if (wGetType() != kTYPE_OBJET && (w == 109 || w == 111 || w == kDINO_DYNAMIQUE || w == 138)) {
    void* pObjet = pGetPointeur();
    // Type 138 may go on with a null pointer and leaves the answer to the value services. The
    // other native kinds stop here with an error that carries the property name.
    if (pObjet == nullptr && w != 138) {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_PROPRIETE_SANS_OBJET, stPropriete.pszGetNom());
      return nullptr;
    }
    return gpclServicesValeur->vpclCreeProprieteGeneriqueObjet(w, pObjet, stPropriete.pszGetNom(), stPropriete,
                                                               pclVM, pclErreur);
  }
  const int n = nProprieteStandard(stPropriete);
  if (wGetType() == kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pGetPointeur());
    if (pclObjet == nullptr) return pclProprieteRefusee(stPropriete, pclErreur);
    // Numbers 25 and 27 are asked of the machine first; if it gives nothing, or there is no
    // machine, control falls to the standard path below. For any other number, -1 included, the
    // object's own answer is final, even when it is null.
    if (n == 25 || n == 27) {
      if (pclVM != nullptr) {
        CGeneriqueObjet* pcl = n == 27 ? pclVM->piGetProprieteSpecialeParAdresse(pclObjet)
                                       : pclVM->piGetProprieteSpecialeDefaut(pclObjet);
        if (pcl != nullptr) return pcl;
      }
    } else {
      return pclObjet->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
    }
  }
  // The standard path: a property object over the owner, or the property
  // read once through a temporary variable over the slot.
  if (n != -1) {
    // With an owner, the number is bound to it in a new object and the slot is not read here.
    // Without one, the value has to be read now, since nothing remains to ask later.
    if (pclProprietaire != nullptr) return new CObjetProprieteStandard(pclProprietaire, n);
    CVariableSpecial clVariable(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(), nullptr, nullptr, nullptr);
    auto* pclValeur = new CValeurAny();
    // The order matters: the temporary variable must lie over the slot before a property can be
    // selected on it, and the value is pushed last. The selection is cancelled afterwards whether
    // the chain succeeded or not.
    const bool b = clVariable.bManipulePile(this, pclVM, pclErreur) && clVariable.vbSetProperty(n, pclErreur) &&
                   clVariable.vbEmpileAny(pclValeur->clGetValeur(), 0, pclVM, pclErreur);
    clVariable.vAnnulePropriete();
    if (b) return pclValeur;
    pclValeur->vRelease();
    // An error already recorded by the failed read is kept, so the general refusal below does not
    // replace a more precise message. If nothing was recorded, the refusal is reported.
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) return nullptr;
  }
  return pclProprieteRefusee(stPropriete, pclErreur);
}

// ---- Combinations -----------------------------------------------------------------------------------------

bool CSLevel::bModifieCombinaison(CModifieCombinaison& clModification, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // A null object reference gives false without filling pclErreur; only the unsupported types
    // below report an invalid conversion.
    return pcl != nullptr && pcl->vbModifieCombinaison(clModification, pclVM, pclErreur);
  }
  if (wGetTypeMasque() == 136) {
    // The slot's value area is itself viewed as the combination, so the change is applied to the
    // slot's own bytes and not through a pointer stored in them.
    auto* pclValeur = reinterpret_cast<CManipuleCombinaison*>(pbyGetValeur());
    return clModification.bApplique(*pclValeur);
  }
  CConversionInvalide(m_clType, CTypeCommun::TypeCOMBINAISON).RemplitErreur(pclErreur, kLIEU_COMBINAISON);
  return false;
}

// ---- FOR EACH -------------------------------------------------------------------------------------------

CGeneriquePourTout* CSLevel::pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // The object's answer is returned as it stands, null included; the general error is added only
    // when the reference holds no object.
    if (pcl != nullptr) return pcl->vpclCreePourTout(stInfo, pclVM, pclErreur);
    bErreur(pclErreur, ERR_VM_POUR_TOUT);
    return nullptr;
  }
  const u16 w = wGetTypeMasque();
  switch (w) {
    // The type descriptor goes along with the address of a fixed array, while the kinds below are
    // passed with their type code and pointer only. A null address leaves the switch for the
    // common error.
    case 34:
      if (pGetPointeur() != nullptr) {
        return gpclServicesValeur->vpclCreePourToutTableauFixe(static_cast<unsigned char*>(pGetPointeur()), m_clType,
                                                               stInfo, pclVM, pclErreur);
      }
      break;
    case kTABLEAU_DYN:
    case 62:
    case 113:
    case 111:
      if (pGetPointeur() != nullptr) {
        return gpclServicesValeur->vpclCreePourTout(w, pGetPointeur(), stInfo, pclVM, pclErreur);
      }
      // A missing native object has its own message; the other kinds of this group share the
      // general one after the switch.
      if (w == 111) {
        CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_DYNAMIQUE_ABSENT, L"");
        return nullptr;
      }
      break;
    default:
      break;
  }
  bErreur(pclErreur, ERR_VM_POUR_TOUT);
  return nullptr;
}

// ---- Generic construction ------------------------------------------------------------------------------

int CSLevel::eConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->veConstruitGenerique(pclConstructeur, pclVM, pclErreur)
                          : 2;  // not taken
  }
  // The same pointer is passed twice because the service takes both an object pointer and a byte
  // address.
  void* p = pGetPointeur();
  return gpclServicesValeur->veConstruitGeneriqueValeur(wGetTypeMasque(), p, static_cast<unsigned char*>(p), m_clType,
                                                        nullptr, pclConstructeur, pclVM, pclErreur);
}

// ---- Reflection and names ---------------------------------------------------------------------------------

void CSLevel::OperationReflexion(COperationReflexion& clOperation) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // A null reference leaves clOperation untouched and reports nothing.
    if (pcl != nullptr) pcl->vOperationReflexion(clOperation);
    return;
  }
  CMemoireKL::OperationReflexion(clOperation, pbyGetValeur(), m_clType);
}

// For a null object reference clNom keeps whatever the caller had put in it, so a caller that
// reuses a string should empty it first.
void CSLevel::RemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    if (pcl != nullptr) pcl->vRemplitNomType(clNom, pclVM, pclErreur);
    return;
  }
  RemplitNomTypeKL(&clNom, m_clType, pbyGetValeur(), LANGUE_AUCUNE, NCAU_AUCUN);
}

// ---- Comparison with a list of values ----------------------------------------------------------------

int CSLevel::eCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM, CXError* pclErreur) {
  // Zero means that no comparison was possible, and it is what triggers the error at the end. Slot
  // types other than a dynamic array or a non-null object keep this zero.
  int e = 0;
  CTypeCommun clType;
  clType.Copy(m_clType);
  if (wGetTypeMasque() == kTABLEAU_DYN) {
    e = gpclServicesValeur->veCompareTableauValeur(pGetPointeur(), tabValeurs, pclTexte, pclVM, pclErreur);
  } else if (wGetType() == kTYPE_OBJET && pGetPointeur() != nullptr) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    e = pcl->veCompareTableauValeur(tabValeurs, pclTexte, pclVM, pclErreur);
    // The object's full type replaces the slot's own, which would only say that the slot holds a
    // reference. The message then names the type that refused the operation.
    if (e == 0) clType = CTypeCommun(pcl->vwGetFullType(pclVM));
  }
  if (e == 0 && pclErreur != nullptr) {
    if (pclVM != nullptr) {
      pclVM->OperationInterdite(pclErreur, L"=", clType, pbyGetValeur());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_INTERDITE, L"=", L"", L"");
    }
  }
  return e;
}

// ---- Critical sections ----------------------------------------------------------------------------------

bool CSLevel::bOperationSectionCritique(int nOperation, CVM* pclVM, CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  // A string value names the section: 16 is read as wide characters and 19 as 8-bit ones. Any
  // other value must be an object that handles the operation itself.
  if (wGetType() != kTYPE_OBJET && (w == 16 || w == 19)) {
    if (gpclMainVM == nullptr) return bErreur(pclErreur, ERR_VM_SECTION_CRITIQUE);
    CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
    if (w == 19) {
      return gpclMainVM->bOperationSectionCritiqueUtilisateur(nOperation, static_cast<const char*>(pGetPointeur()),
                                                            pclThread, pclErreur);
    }
    const auto* psz = static_cast<const wchar_t*>(pGetPointeur());
    // A null pointer is how an empty wide string is stored, so it becomes a real empty string
    // before the call.
    if (psz == nullptr) psz = L"";
    // Any operation other than the starting one is treated as the end of the section.
    return nOperation == CMainVM::kOPERATION_SECTION_DEBUT
               ? gpclMainVM->__bDebutSectionCritiqueUtilisateur(pclThread, psz, pclErreur)
               : gpclMainVM->__bFinSectionCritiqueUtilisateur(pclThread, psz, pclErreur);
  }
  if (wGetType() == kTYPE_OBJET && pGetPointeur() != nullptr) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    const int e = pcl->veOperationSectionCritique(
        nOperation == 0 ? EOperationSectionCritique::ENTRE : EOperationSectionCritique::SORT, pclVM, pclErreur);
    // 0 means done and 2 means failed, returned without adding an error here. Any other code falls
    // through to the general error.
    if (e == 0) return true;
    if (e == 2) return false;
  }
  return bErreur(pclErreur, ERR_VM_SECTION_CRITIQUE);
}

// ---- The machine's uses ---------------------------------------------------------------------------------

bool CVM::bConstructeur(CInstanceClasse* pclInstance) {
  // Two slots are pushed in a fixed order, an empty one and then an integer 0 on top of it, before
  // the constructor is called.
  CSLevel* pclVide = pclEmpileNiveau();
  if (pclVide == nullptr) return false;
  pclVide->SetTypeSimple(0, false);
  CSLevel* pclSyntaxe = pclEmpileNiveau();
  if (pclSyntaxe == nullptr) {
    // If the second push fails, the first slot is removed so that the stack returns to its height
    // on entry.
    bDepileNiveau(1);
    return false;
  }
  pclSyntaxe->SetTypeSimple(8, false);
  pclSyntaxe->Ecrit<i32>(0);
  CManipuleInstance clInstance;
  clInstance.SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_AUCUNE);
  return __bAppelConstructeur(&clInstance, -1, static_cast<unsigned int>(-1));
}

// An empty stack gives false and pops nothing. Otherwise the top slot is popped whether or not the
// value could be taken, so a caller must not pop again after a failure.
bool CVM::bPopObjetOuValeurAny(CAny& clValeur, const CTypeCommun* pclVoulu, int nOptions) {
  if (nGetNbNiveaux() < 1) return false;
  CSLevel* pclSommet = pclGetNiveau(1);
  bool b = false;
  if (pclVoulu != nullptr && !CTypeCommun::s_bIdentique(*pclVoulu, pclSommet->clGetType())) {
    // The conversion runs on a copy, so the top slot keeps its type and value until it is popped.
    // For instance, an integer slot of type 8 wanted as 16 is turned into a string only in the
    // copy.
    CSLevel clTemporaire;
    clTemporaire.Copie(pclSommet);
    b = clTemporaire.bConvertit(pclVoulu->wGetType(), this, &m_clErreur) &&
        clTemporaire.bGetObjetOuValeurAny(clValeur, nOptions, this, &m_clErreur);
    // The copy is not on the stack, so bDepileNiveau does not reach it; what it owns is given up
    // here, also after a failed conversion.
    if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
  } else {
    b = pclSommet->bGetObjetOuValeurAny(clValeur, nOptions, this, &m_clErreur);
  }
  bDepileNiveau(1);  // the top slot ends with its owner flag
  return b;
}

}  // namespace vj
