// The machine's calls into native classes for component objects: creation
// through the class's constructors, the global object, copy, clone,
// exchange and reset, accessor interfaces, the native address handed to
// native code, base objects and the sections components take over them.
// The functions of a class record have these forms (the native address is
// what the object's vpGetObjetC answered when its wrapper was made):
//   constructor (parameters, call context, error) -> component object
//   copy        (target address, source address, call context, error)
//   reset       (address, call context, error)
//   clone       (address, call context, error) -> component object
//   accessor    (address, call context, error) -> IObjetBase
// A returned component object comes with one reference for the caller.
// Failures travel in the machine's method error object (level 1: success),
// which is copied to the caller's error and reset after every call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "include/ISectionCritiqueRelease.h"
#include "include/STKLFonction.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CDetermineSyntaxeConstructeur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "util/any/CAny.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// A new object on top of the stack, owned by its slot; false (the object
// let go) when the stack is full.
bool bEmpileObjetPossede(CVM& clVM, CObjetDINO* pclObjet) {
  // Takes over the caller's reference whatever the outcome: the slot owns it on success, and it is
  // released here when no level can be pushed. A caller must not release the object after this
  // call.
  CSLevel* pcl = clVM.pclEmpileNiveau();
  if (pcl == nullptr) {
    pclObjet->vRelease();
    clVM.pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    return false;
  }
  // The slot is emptied before the object goes in, and the owner mark comes last, once the slot
  // really holds the object whose reference it must give back.
  pcl->__Vide();
  pcl->EmpileObjetDINO(pclObjet);
  pcl->SetProprietaire(1);
  return true;
}

}  // namespace

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using PFN_Accesseur = void* (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_RAZ = void (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Copie = void (*)(void* pCible, void* pSource, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Clone = void* (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Constructeur = void* (*)(void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);

// Not an index into the constructor table: __pclAlloueObjetDINO replaces it by the chosen index
// before the table is read.
constexpr int kSYNTAXE_CHOISIE = 255;  // the constructor's syntax chosen from the parameters
// Place number given with the internal errors raised here. The number that follows it, 1 to 7,
// differs at each call, so an error report leads to one exact test; a new call needs a new number.
constexpr int kLIEU_CLASSE_SANS_INSTANCE = 3309;
constexpr int kFAMILLE_COMPOSANTE = 5;
constexpr int kCODE_OBJET_BASE = 25;  // place of the code-too-recent report of bEmpileObjetBase

// An object that may be used: valid, no stored error, a native address.
bool bObjetUtilisable(CObjetDINO* pclObjet, CXError* pclErreur) {
  // Validity is tested first, with the error passed along. An object that is valid but has no
  // native address gives false, and this function adds no error of its own for that case.
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return false;
  return pclObjet->pGetObjetC() != nullptr;
}

// A null class gives a null record, so callers have a single test to make for both.
const STKLOClasse* pstClasse(CClasseDINOExec* pclClasse) {
  return pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
}

// Never returns null, so the result can go straight into an error message as its parameter.
const wchar_t* pszNomClasse(CClasseDINOExec* pclClasse) {
  const wchar_t* psz = pclClasse != nullptr ? pclClasse->vpszGetNom() : nullptr;
  return psz != nullptr ? psz : L"";
}

}  // namespace

// ---- The method error -----------------------------------------------------------------------

bool CVM::__bReponseMethodeDINO(CXError* pclErreur) {
  // True means that the native function reported nothing, not that it gave a result. Callers that
  // got a null object use this to tell a reported failure, already copied for them, from a silent
  // one that needs an error of their own.
  if (m_clErreurMethodeDINO.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return true;
  // The copy is skipped when the caller's error is the method error itself. With a null pclErreur
  // the details are dropped, but the reset below still happens, so the next native call does not
  // inherit this failure.
  if (pclErreur != nullptr && pclErreur != &m_clErreurMethodeDINO) pclErreur->Copy(&m_clErreurMethodeDINO);
  m_clErreurMethodeDINO.RAZ();
  return false;
}

// ---- Creation -------------------------------------------------------------------------------

CObjetDINO* CVM::__pclAlloueObjetDINO(CClasseDINOExec* pclClasse, const CListeAttributCommun* pclAttributs,
                                      int nSyntaxe, int n) {
  // The call block is n parameters above one return slot, and every exit removes n + 1 levels:
  // with n = 2, three levels go. Raising a negative n to 0 keeps that count at one or more.
  if (n < 0) n = 0;
  const STKLOClasse* pst = pstClasse(pclClasse);
  if (pst == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_CLASSE_SANS_INSTANCE, 1);
    bDepileNiveau(n + 1);
    return nullptr;
  }
  // 1. A class that no instance may be made of. The call block goes too:
  // it would otherwise stay under the code that handles the error.
  if ((pst->nFlags2 & STKLOClasse::kFLAG2_SANS_INSTANCE) != 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TYPE_SANS_CLASSE, pszNomClasse(pclClasse));
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_CLASSE_SANS_INSTANCE);
    bDepileNiveau(n + 1);
    return nullptr;
  }
  // The steps run in a lambda so that any failure can return early and still reach the single
  // removal of the call block after it. pclObjet stays null unless a step really made an object.
  CObjetDINO* pclObjet = nullptr;
  [&] {
    // 2. Multi-value parameters expanded: the syntax is chosen again.
    if (n > 0 && __bPreparePile(m_pclSommetPile - 1, n)) nSyntaxe = kSYNTAXE_CHOISIE;
    // 3.
    if (nSyntaxe == kSYNTAXE_CHOISIE) {
      // Taken only when the syntax is still to be chosen, the class has no constructor and no
      // parameter was given. With one parameter the same class goes on to the syntax choice below
      // instead.
      if (pst->nNbConstructeur == 0 && n == 0 && pst->pfnObjetGlobal != nullptr) {
        // A class whose objects only come from its global-object function.
        CCtxAppel clCtx(this);
        // The context only borrows the attribute list and the declaration built on the next line.
        // Both live in this scope, which is long enough for the native call.
        clCtx.m_pclListeAttribut = pclAttributs;
        const CIListeAttribut clDeclaration(pclAttributs);
        clCtx.m_piDeclaration = &clDeclaration;
        auto* piObjet = reinterpret_cast<CClasseDINOExec::PFN_ObjetGlobal>(pst->pfnObjetGlobal)(&clCtx,
                                                                                             &m_clErreurMethodeDINO);
        if (piObjet != nullptr) {
          pclObjet = CObjetDINO::s_pclAlloue(pclClasse, piObjet);
        } else {
          __bReponseMethodeDINO(&m_clErreur);
        }
        return;
      }
      // The choice looks at the n parameters still on the stack, so it must come before anything
      // removes them. When no syntax fits, the lambda ends with no object and the block is removed
      // as usual.
      CDetermineSyntaxeConstructeur clChoix(pclClasse, n);
      if (!__bDetermineSyntaxeFonctionKL(clChoix)) return;
      nSyntaxe = clChoix.m_nChoix;
    }
    // The index may come straight from the executed code, so it is checked against the table of
    // the loaded class. With 3 constructors, 0 to 2 pass; 3, a negative index or an entry without
    // a function is reported as a feature this component does not have.
    const auto* ptabSyntaxe = static_cast<const STKLSyntaxe*>(pst->ptabConstructeur);
    if (ptabSyntaxe == nullptr || nSyntaxe < 0 || nSyntaxe >= static_cast<int>(pst->nNbConstructeur) ||
        ptabSyntaxe[nSyntaxe].pfnFonction == nullptr) {
      CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, 0,
                                       kLIEU_CLASSE_SANS_INSTANCE);
      return;
    }
    const STKLSyntaxe& stSyntaxe = ptabSyntaxe[nSyntaxe];
    // 4.
    const int nDeclare = stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES;
    // Sized by the parameters the syntax declares, not by the n given, since the two can differ.
    // The closing parentheses set every pointer to null: 3 declared parameters give 4 null
    // entries, the last one being spare.
    std::unique_ptr<unsigned char*[]> tab(new unsigned char*[static_cast<std::size_t>(nDeclare) + 1]());
    // m_pclSommetPile points just past the top level, so subtracting n gives the first parameter:
    // with n = 2 the first is at -2 and the second at -1. Preparation fills tab from there.
    if (!__bPrepareParametreFonctionKL(m_pclSommetPile - n, &stSyntaxe, pclClasse->nGetComposante(), tab.get(), 0)) {
      // Called on this exit too, because preparation may have stopped after some of the parameters
      // were already converted.
      __FreeAny();
      return;
    }
    // 5.
    CCtxAppel clCtx(this);
    clCtx.m_pclListeAttribut = pclAttributs;
    const CIListeAttribut clDeclaration(pclAttributs);
    clCtx.m_piDeclaration = &clDeclaration;
    // The number of parameters really given. The pointer table is sized by the syntax, so the
    // constructor cannot learn this count from it.
    clCtx.m_nNbArgument = n;
    void* p = reinterpret_cast<PFN_Constructeur>(stSyntaxe.pfnFonction)(reinterpret_cast<void**>(tab.get()), &clCtx,
                                                                       &m_clErreurMethodeDINO);
    // 6.
    __FreeAny();
    // The result travels as void*, so this cast adjusts nothing: a constructor must return exactly
    // an IObjetComposante pointer, not a pointer to its own derived class.
    auto* piObjet = static_cast<IObjetComposante*>(p);
    // An object returned wins over any error reported with it, which is cleared. A null result
    // with no report gets internal error 2, so that a failed constructor never leaves m_clErreur
    // empty.
    if (piObjet != nullptr) {
      m_clErreurMethodeDINO.RAZ();
      // The constructor's reference is not released here: it goes with the component object into
      // the new wrapper.
      pclObjet = CObjetDINO::s_pclAlloue(pclClasse, piObjet);
    } else if (__bReponseMethodeDINO(&m_clErreur)) {
      RemplitErreurInterne(&m_clErreur, kLIEU_CLASSE_SANS_INSTANCE, 2);
    }
  }();
  // 7.
  bDepileNiveau(n + 1);
  // The caller owns the reference. The stack no longer holds the call block here, on success or on
  // failure, so callers must not remove it again.
  return pclObjet;
}

// __pclAlloueObjetDINO removes n + 1 levels, which is one even without parameters. An empty return
// slot is pushed first to be that level; without it, a level belonging to the running code would
// be lost.
CObjetDINO* CVM::pclAlloueObjetDINO(CClasseDINOExec* pclClasse, const CListeAttributCommun* pclAttributs) {
  CSLevel* pclRetour = pclEmpileNiveau();
  if (pclRetour == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    return nullptr;
  }
  pclRetour->__Vide();
  return __pclAlloueObjetDINO(pclClasse, pclAttributs, kSYNTAXE_CHOISIE, 0);
}

// Takes over the object's reference: the variable's memory holds it on success, and it is released
// when the variable has no memory.
bool CVM::__bRangeObjetDINO(CVariable* pclVariable, CObjetDINO* pclObjet) {
  unsigned char* pbyMemoire = pclVariable->pbyGetMemoire();
  if (pbyMemoire == nullptr) {
    pclObjet->vRelease();
    RemplitErreurInterne(&m_clErreur, kLIEU_CLASSE_SANS_INSTANCE, 3);
    return false;
  }
  // The old pointer is read first and the new one written before the old reference is given back.
  // Whatever runs during that release then finds the new object in the variable, not one being
  // destroyed.
  void* pAncien = CMemoireKL::s_pLitPointeur(pbyMemoire);
  CMemoireKL::s_EcritPointeur(pbyMemoire, pclObjet);
  if (pAncien != nullptr && pAncien != pclObjet) gpclServicesValeur->vLibereReference(111, pAncien, this);
  return true;
}

// Takes charge of the whole operation: the call block is removed and a failure is already reported
// when this returns. Callers must do neither again.
bool CVM::__ObjetDINO(CVariable* pclVariable, int nSyntaxe, int n) {
  if (pclVariable == nullptr) {
    bDepileNiveau(n + 1);
    // A more precise error left by the caller, such as a failed initialisation, is kept. Internal
    // error 4 is used only when nothing explains the null variable.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      RemplitErreurInterne(&m_clErreur, kLIEU_CLASSE_SANS_INSTANCE, 4);
    }
    __bErreurExecution(&m_clErreur);
    return false;
  }
  // The cast gives null when the variable's type is not a native class. __pclAlloueObjetDINO
  // accepts that, removes the call block and raises internal error 1.
  auto* pclClasse = dynamic_cast<CClasseDINOExec*>(pclVariable->clGetType().pclGetTypeStructure());
  CObjetDINO* pclObjet = __pclAlloueObjetDINO(pclClasse, pclVariable->pclGetAttributs(), nSyntaxe, n);
  // When storing fails, __bRangeObjetDINO has already released the object, so nothing is left to
  // release here.
  if (pclObjet == nullptr || !__bRangeObjetDINO(pclVariable, pclObjet)) {
    __bErreurExecution(&m_clErreur);
    return false;
  }
  return true;
}

bool CVM::__bObjetDINOVariable(bool bElement, int nVariable, int nSyntaxe, int n) {
  CVariable* pclVariable = nullptr;
  if (bElement) {
    // bElement selects where nVariable is looked up: through __pclInitialiseVariable here, or
    // among the local variables in the other branch. Both reset the variable before the new object
    // is stored.
    pclVariable = __pclInitialiseVariable(nVariable, CVariable::kINIT_RAZ, nullptr);
  } else if (CGeneriqueObjet* pcl = __pclGetVariableLocale(static_cast<unsigned int>(nVariable))) {
    // The type is tested before the cast, since a local slot may hold another kind of object. A
    // wrong type or a failed reset leaves pclVariable null, which __ObjetDINO turns into an error
    // after removing the call block.
    if (pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE &&
        static_cast<CVariable*>(pcl)->nInitVariable(CVariable::kINIT_RAZ, nullptr, this) != CVariable::INIT_ECHEC) {
      pclVariable = static_cast<CVariable*>(pcl);
    }
  }
  // __ObjetDINO reports its own failure; the instruction has nothing left
  // to report.
  __ObjetDINO(pclVariable, nSyntaxe, n);
  return true;
}

bool CVM::__bObjetDINOReference(int nSyntaxe) {
  // The variable reference on top, the count slot below it.
  CSLevel* pclReference = pclGetNiveau(1);
  // From the top down the stack holds the reference, the count, the n parameters and the return
  // slot. The first two are removed here, one at a time, so that __ObjetDINO finds the usual call
  // block.
  CSLevel* pclCompte = pclGetNiveau(2);
  if (pclReference == nullptr || pclCompte == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_CLASSE_SANS_INSTANCE, 5);
    return false;
  }
  CVariable* pclVariable = nullptr;
  if (pclReference->wGetType() == CSLevel::kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pclReference->pGetPointeur());
    if (pcl != nullptr && pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE) pclVariable = static_cast<CVariable*>(pcl);
  }
  // Removing the reference level may give back the last hold on the variable. This extra reference
  // keeps it alive through the creation and is released at the end.
  if (pclVariable != nullptr) pclVariable->vAddRef();
  bDepileNiveau(1);
  // The count is read only from a slot whose masked type is 8, as a 32-bit integer. Another type,
  // or a negative value, counts as no parameter.
  int n = pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : 0;
  if (n < 0) n = 0;
  bDepileNiveau(1);
  // Done before __ObjetDINO, whose null branch keeps an error already present and so does not
  // replace this one by its general internal error.
  if (pclVariable == nullptr) __RemplitErreurPasReference(pclReference);
  __ObjetDINO(pclVariable, nSyntaxe, n);
  if (pclVariable != nullptr) pclVariable->vRelease();
  return true;
}

// Unlike __ObjetDINO, this leaves its error in m_clErreur for the caller to report. On success the
// new object is on top of the stack, in place of the call block.
bool CVM::__ObjetDINODynamique(const wchar_t* pszIdType, int nSyntaxe, int n) {
  const CTypeCommun* pclType = gpclMainVM != nullptr && pszIdType != nullptr
                                   ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, &m_clErreur)
                                   : nullptr;
  auto* pclClasse = pclType != nullptr ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure()) : nullptr;
  if (pclClasse == nullptr) {
    // An error left by the type lookup says more than "unknown class", so it is kept when there is
    // one.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszIdType != nullptr ? pszIdType : L"");
    }
    bDepileNiveau(n + 1);
    return false;
  }
  // The call block is gone once this returns, even on failure, which is why the null test below
  // returns without removing anything.
  CObjetDINO* pclObjet = __pclAlloueObjetDINO(pclClasse, nullptr, nSyntaxe, n);
  if (pclObjet == nullptr) return false;
  return bEmpileObjetPossede(*this, pclObjet);
}

// Returns the component object rather than its wrapper, with one reference for the caller.
// Failures are left in m_clErreur, so the public callers copy them to their own error.
IObjetComposante* CVM::__piCreeDINO(const CTypeCommun* pclType) {
  auto* pclClasse = pclType != nullptr && pclType->wGetTypeMasque() == 111
                        ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure())
                        : nullptr;
  if (pclClasse == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, L"");
    return nullptr;
  }
  CObjetDINO* pclObjet = pclAlloueObjetDINO(pclClasse, nullptr);
  if (pclObjet == nullptr) return nullptr;
  IObjetComposante* pi = pclObjet->vpiGetObjetComposante();
  // The pointer obtained from the wrapper is only borrowed. The reference must be added before the
  // wrapper is released, since that release may be what destroys the component object.
  if (pi != nullptr) pi->vAddRef();
  pclObjet->vRelease();
  return pi;
}

// The description must be an STTypeDescription of CGestComposante: the static cast checks nothing,
// so another implementation of ITypeDescription must not be passed.
IObjetComposante* CVM::vpiCreeObjetComposante(ITypeDescription* piType, CXError* pclErreur) {
  // The registry's type description of a class carries its type word.
  const CTypeCommun* pclType =
      piType != nullptr ? &static_cast<CGestComposante::STTypeDescription*>(piType)->clType : nullptr;
  // The component is loaded before the class structure is read from the type. The tests run left
  // to right, so a null type or an absent main machine never reaches the loading call.
  if (pclType == nullptr || gpclMainVM == nullptr || !gpclMainVM->bChargeComposanteType(*pclType, pclErreur)) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, L"");
    }
    return nullptr;
  }
  IObjetComposante* pi = __piCreeDINO(pclType);
  // Type lookup and loading write directly into pclErreur, but the creation reports in m_clErreur.
  // The copy is needed for this last step only, and is skipped when both are the same object.
  if (pi == nullptr && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
  return pi;
}

// The type is found from its identifier by the main machine, which writes its failure straight
// into pclErreur. A lookup that fails silently is given the unknown class error with that
// identifier.
IObjetComposante* CVM::vpiCreeObjetComposanteParID(const wchar_t* pszIdType, CXError* pclErreur) {
  const CTypeCommun* pclType =
      gpclMainVM != nullptr && pszIdType != nullptr ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, pclErreur) : nullptr;
  if (pclType == nullptr) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszIdType != nullptr ? pszIdType : L"");
    }
    return nullptr;
  }
  IObjetComposante* pi = __piCreeDINO(pclType);
  if (pi == nullptr && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
  return pi;
}

bool CVM::__bGetObjetGlobalDINO(const wchar_t* pszIdType, const u8* pbyAttributs, int nTaille) {
  // The attribute list the code gives (none for a length of 0).
  CListeAttributCommun clAttributs;
  // A null pointer or a length of 0 is not a failure: the list stays empty and the class is still
  // asked for its global object.
  if (pbyAttributs != nullptr && nTaille > 0) {
    CVJBufferMark clBuffer;
    clBuffer.SetAll(pbyAttributs, static_cast<unsigned long>(nTaille));
    // Reading has to begin at the first byte given, whatever position SetAll left.
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // A list that cannot be read back is reported as code too recent for this machine, and the
    // class is never called with a partly filled list.
    if (!clAttributs.bDeserialise(clBuffer)) {
      CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_CODE_TROP_RECENT, 0, 12);
      return false;
    }
  }
  return __bGetObjetGlobalDINO(pszIdType, clAttributs);
}

// No operand is removed from the stack here: one level is added on success and none on failure.
bool CVM::__bGetObjetGlobalDINO(const wchar_t* pszIdType, CListeAttributCommun& clAttributs) {
  const CTypeCommun* pclType = gpclMainVM != nullptr && pszIdType != nullptr
                                   ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, &m_clErreur)
                                   : nullptr;
  auto* pclClasse = pclType != nullptr ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure()) : nullptr;
  if (pclClasse == nullptr) {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszIdType != nullptr ? pszIdType : L"");
    }
    return false;
  }
  CCtxAppel clCtx(this);
  clCtx.m_pclListeAttribut = &clAttributs;
  IObjetDINO* pi = pclClasse->pclGetObjetGlobal(&clCtx, &m_clErreurMethodeDINO);
  if (pi == nullptr) {
    // True here means the class gave no object and no reason, so an error naming the class is
    // supplied. Otherwise its own error has just been copied to m_clErreur.
    if (__bReponseMethodeDINO(&m_clErreur)) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNomClasse(pclClasse));
    }
    return false;
  }
  // The object obtained is what counts: any report made along with it is cleared before the next
  // native call.
  m_clErreurMethodeDINO.RAZ();
  CSLevel* pcl = pclEmpileNiveau();
  if (pcl == nullptr) {
    // The reference received from the class has no slot to hold it, so it is given back here.
    static_cast<CObjetDINO*>(pi)->vRelease();
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    return false;
  }
  pcl->__Vide();
  pcl->EmpileObjetDINO(static_cast<CObjetDINO*>(pi));
  pcl->SetProprietaire(1);
  return true;
}

bool CVM::__bEmpileDefinitionType(const wchar_t* pszIdType) {
  const CTypeCommun* pclType = gpclMainVM != nullptr && pszIdType != nullptr
                                   ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, &m_clErreur)
                                   : nullptr;
  auto* pclClasse = pclType != nullptr ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure()) : nullptr;
  IObjetBase* piDefinition = pclClasse != nullptr ? pclClasse->vpiGetObjetDefinition() : nullptr;
  CObjetDINO* pclObjet = piDefinition != nullptr ? CObjetDINO::s_pclGetKLObjetDINO(piDefinition) : nullptr;
  if (piDefinition != nullptr) piDefinition->vRelease();  // the language object holds its own
  // One test covers an unknown type, a class without a definition object and a wrapper that could
  // not be made. An error from the type lookup is kept.
  if (pclObjet == nullptr) {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszIdType != nullptr ? pszIdType : L"");
    }
    return false;
  }
  return bEmpileObjetPossede(*this, pclObjet);
}

void CVM::__AlloueObjetAutomation(CVariable*) {
  // Automation objects do not exist on this platform: the operand goes and
  // nothing is made.
  bDepileNiveau(1);
}

// ---- Copy and identity ------------------------------------------------------------------------

bool CVM::bCopieObjetDINO(CObjetDINO* pclCible, CObjetDINO* pclSource, CXError* pclErreur) {
  // Copying an object onto itself succeeds without calling the class, whose copy function
  // therefore never gets the same object on both sides.
  if (pclCible == pclSource) return true;
  if (pclCible == nullptr || pclSource == nullptr) return false;
  CSectionCritiqueDINO clSection;
  // Both sections are taken before the source is checked, so its state cannot change between the
  // check and the copy. bEchangeObjetDINO already holds them when it comes here, so one thread
  // must be able to enter them again.
  clSection.__EntreSection(pclCible, pclCible->vpiGetObjetComposante(), pclSource, pclSource->vpiGetObjetComposante());
  if (!bObjetUtilisable(pclSource, pclErreur)) return false;
  CClasseDINOExec* pclClasse = pclCible->vpclGetClasseDINO();
  const STKLOClasse* pst = pstClasse(pclClasse);
  if (pst == nullptr || pst->pfnCopie == nullptr) {
    if (pclErreur != nullptr) RemplitErreurInterne(pclErreur, kLIEU_CLASSE_SANS_INSTANCE, 6);
    return false;
  }
  // Read before LibereErreur, which clears that state. A target that was in error is passed as a
  // null address, so a class's copy function must be ready for a null target.
  const bool bCibleErreur = pclCible->vbErreur();
  pclCible->LibereErreur();
  CCtxAppel clCtx(this, &clSection);
  reinterpret_cast<PFN_Copie>(pst->pfnCopie)(bCibleErreur ? nullptr : pclCible->pGetObjetC(), pclSource->pGetObjetC(),
                                             &clCtx, &m_clErreurMethodeDINO);
  return __bReponseMethodeDINO(pclErreur);
}

CObjetDINO* CVM::pclCloneObjetDINO(CObjetDINO* pclObjet, CXError* pclErreur) {
  if (pclObjet == nullptr) return nullptr;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  // A class with its own clone function makes the new object itself. Without one, or with a null
  // class, the code goes on to allocate and copy, where a null class ends in the allocation's
  // error.
  if (pclClasse != nullptr && pclClasse->pfnClone() != nullptr) {
    if (!bObjetUtilisable(pclObjet, pclErreur)) return nullptr;
    CCtxAppel clCtx(this, &clSection);
    auto* piObjet = static_cast<IObjetComposante*>(
        reinterpret_cast<PFN_Clone>(pclClasse->pfnClone())(pclObjet->pGetObjetC(), &clCtx, &m_clErreurMethodeDINO));
    // Stricter than creation: a reported error wins here even when an object came back, and that
    // object is released so its reference is not lost.
    if (!__bReponseMethodeDINO(pclErreur)) {
      if (piObjet != nullptr) piObjet->vRelease();
      return nullptr;
    }
    return piObjet != nullptr ? CObjetDINO::s_pclAlloue(pclClasse, piObjet) : nullptr;
  }
  // No clone function: a new object copied from this one.
  CObjetDINO* pclNouveau = pclAlloueObjetDINO(pclClasse, nullptr);
  if (pclNouveau == nullptr) {
    // Allocation reports in m_clErreur, while the copy below is given pclErreur directly. Only the
    // allocation's failure therefore needs copying.
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
    return nullptr;
  }
  if (!bCopieObjetDINO(pclNouveau, pclObjet, pclErreur)) {
    pclNouveau->vRelease();
    return nullptr;
  }
  return pclNouveau;
}

bool CVM::bEchangeObjetDINO(CObjetDINO* pclA, CObjetDINO* pclB, CXError* pclErreur) {
  if (pclA == pclB) return true;
  if (pclA == nullptr || pclB == nullptr) return false;
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclA, pclA->vpiGetObjetComposante(), pclB, pclB->vpiGetObjetComposante());
  // The clone keeps A's value while A is overwritten. With A = 1 and B = 2, the clone holds 1, A
  // becomes 2, then B takes 1 from the clone. The second copy runs only if the first succeeded.
  CObjetDINO* pclClone = pclCloneObjetDINO(pclA, pclErreur);
  if (pclClone == nullptr) return false;
  const bool b = bCopieObjetDINO(pclA, pclB, pclErreur) && bCopieObjetDINO(pclB, pclClone, pclErreur);
  pclClone->vRelease();
  return b;
}

// The addresses must really be those of CObjetDINO objects: a cast from void* neither checks nor
// adjusts them.
bool CVM::bEchangeObjetDINO(void* pObjetA, void* pObjetB, CXError* pclErreur) {
  // Values held in memory are the machine's native objects: the exchange
  // holds both objects' sections (taken in the order of their guards, so
  // that two exchanges of one pair never wait on each other) from the
  // clone to the last copy.
  return bEchangeObjetDINO(static_cast<CObjetDINO*>(pObjetA), static_cast<CObjetDINO*>(pObjetB), pclErreur);
}

bool CVM::bRAZObjetDINO(CObjetDINO* pclObjet, CXError* pclErreur) {
  if (pclObjet == nullptr) return false;
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  // Tested before the object's validity, so a class that cannot be reset gives the reset error
  // with its name even when the object itself is in error.
  if (pclClasse == nullptr || pclClasse->pfnRAZ() == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RAZ_DINO, pszNomClasse(pclClasse));
    }
    return false;
  }
  if (!bObjetUtilisable(pclObjet, pclErreur)) return false;
  CCtxAppel clCtx(this, &clSection);
  reinterpret_cast<PFN_RAZ>(pclClasse->pfnRAZ())(pclObjet->pGetObjetC(), &clCtx, &m_clErreurMethodeDINO);
  return __bReponseMethodeDINO(pclErreur);
}

// Without a machine nothing is reset: the result is false and pclErreur is left as it was.
bool CVM::s_bRAZObjetDINO(CObjetDINO* pclObjet, CVM* pclVM, CXError* pclErreur) {
  return pclVM != nullptr && pclVM->bRAZObjetDINO(pclObjet, pclErreur);
}

// ---- Accessors --------------------------------------------------------------------------------

IObjetBase* CVM::piGetInterfaceAccesseur(CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur) {
  if (pclObjet == nullptr) return nullptr;
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  if (!bObjetUtilisable(pclObjet, pclErreur)) return nullptr;
  const STKLOClasse* pst = pstClasse(pclObjet->vpclGetClasseDINO());
  // The negative test comes before the conversion to unsigned, where -1 would become 4294967295.
  // An index out of range or an empty entry gives null with no error added, so callers must not
  // count on one.
  if (pst == nullptr || nAccesseur < 0 || static_cast<std::uint32_t>(nAccesseur) >= pst->nNbAccesseur ||
      pst->ptabAccesseur[nAccesseur].pfnAccesseur == nullptr) {
    return nullptr;
  }
  CCtxAppel clCtx(this, &clSection);
  void* p = reinterpret_cast<PFN_Accesseur>(pst->ptabAccesseur[nAccesseur].pfnAccesseur)(pclObjet->pGetObjetC(),
                                                                                         &clCtx, &m_clErreurMethodeDINO);
  // An interface returned wins over any report, which is cleared. A null result passes the
  // accessor's error on if there is one, and otherwise stays null with no error.
  if (p == nullptr) {
    __bReponseMethodeDINO(pclErreur);
  } else {
    m_clErreurMethodeDINO.RAZ();
  }
  return static_cast<IObjetBase*>(p);
}

IObjetBase* CVM::s_piGetInterfaceAccesseur(CVM* pclVM, CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur) {
  if (pclVM != nullptr) return pclVM->piGetInterfaceAccesseur(pclObjet, nAccesseur, pclErreur);
  // Without a machine the accessor reports into the caller's error.
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return nullptr;
  // Entered after the validity check, because the object's own methods are called to obtain the
  // section's arguments.
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  const STKLOClasse* pst = pstClasse(pclObjet->vpclGetClasseDINO());
  if (pst == nullptr || nAccesseur < 0 || static_cast<std::uint32_t>(nAccesseur) >= pst->nNbAccesseur ||
      pst->ptabAccesseur[nAccesseur].pfnAccesseur == nullptr) {
    return nullptr;
  }
  // The context has no machine, so an accessor reached this way must not rely on one. Its error
  // goes directly into pclErreur, with no method error to copy or reset.
  CCtxAppel clCtx(nullptr, &clSection);
  return static_cast<IObjetBase*>(reinterpret_cast<PFN_Accesseur>(pst->ptabAccesseur[nAccesseur].pfnAccesseur)(
      pclObjet->pGetObjetC(), &clCtx, pclErreur));
}

// ---- Native addresses -------------------------------------------------------------------------

bool CVM::__bGetAdresseObjetDINO(void*& pAdresse, IObjetComposante* piObjet, ITypeDescription* piType, int nOptions,
                                 bool bNullAccepte, CXError* pclErreur) {
  // Cleared first, so that an early failure never leaves an old address in the caller's variable.
  pAdresse = nullptr;
  if (piObjet == nullptr) {
    // A null object is a success with a null address only if bNullAccepte is true and the lowest
    // option bit is set: options 3 pass, options 2 give the error. The callers below pass true, so
    // the bit decides.
    if (bNullAccepte && (nOptions & 1) != 0) return true;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_DINO_NON_ALLOUE, L"");
    return false;
  }
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(piObjet, static_cast<signed char>(1));
  if (pclObjet == nullptr) {
    if (pclErreur != nullptr) RemplitErreurInterne(pclErreur, kLIEU_CLASSE_SANS_INSTANCE, 7);
    return false;
  }
  const bool b = pclObjet->vbGetObjetC(pAdresse, piType, nOptions, pclErreur);
  // The wrapper was held only for the question. The address comes with no reference, so the caller
  // must keep the component object alive while using it.
  pclObjet->vRelease();
  return b;
}

bool CVM::vbGetAdresseObjetComposante(void*& pAdresse, IObjetComposante* piObjet, ITypeDescription* piType,
                                      int nOptions, CXError* pclErreur) {
  return __bGetAdresseObjetDINO(pAdresse, piObjet, piType, nOptions, true, pclErreur);
}

bool CVM::vbGetAdresseObjetComposante(void*& pAdresse, IObjetBase* piObjet, ITypeDescription* piType, int nOptions,
                                      CXError* pclErreur) {
  // The component interface obtained here carries a reference, released once the address is known.
  // A null piObjet is passed on as null, so the option bit decides in that case too.
  IObjetComposante* pi = piObjet != nullptr ? piObjet->vpiGetIObjetComposante() : nullptr;
  const bool b = __bGetAdresseObjetDINO(pAdresse, pi, piType, nOptions, true, pclErreur);
  if (pi != nullptr) pi->vRelease();
  return b;
}

bool CVM::vbGetAdresseObjetComposante(void*& pAdresse, CAny* pclValeur, ITypeDescription* piType, int nOptions,
                                      CXError* pclErreur) {
  pAdresse = nullptr;
  // The mask clears bit 0x0100 before the comparison, so both 111 and 367 (111 + 256) are
  // accepted. Any other type gives false with no error added.
  if (pclValeur == nullptr || (pclValeur->nGetType() & 0xFEFF) != 111) return false;
  // A value of type 111 holds the component object itself.
  const void* pValeur = pclValeur->pGetValeur();
  // pGetValeur gives the place where the pointer is stored, hence the second read. No reference is
  // taken: the value keeps its own.
  auto* piObjet = pValeur != nullptr ? *static_cast<IObjetComposante* const*>(pValeur) : nullptr;
  return __bGetAdresseObjetDINO(pAdresse, piObjet, piType, nOptions, true, pclErreur);
}

bool CVM::vbGetAdresseObjetComposanteParam(void*& pAdresse, int i, int n, ITypeDescription* piType, int nOptions,
                                           CXError* pclErreur) {
  pAdresse = nullptr;
  // Parameters are numbered from 1. Outside 1 to n the answer is false and an error left in
  // pclErreur is cleared, so a missing parameter is not mistaken for a failed one.
  if (i > n || i < 1) {
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pclErreur->RAZ();
    return false;
  }
  // The first parameter is the deepest: with n = 3, parameter 1 is at level 3 and parameter 3 at
  // level 1, the top.
  CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl == nullptr || pcl->wGetTypeMasque() != 111) return false;
  // A stack level of type 111 holds the wrapper, unlike a CAny of the same type, so the component
  // object has to be taken from it first.
  auto* pclObjet = static_cast<CObjetDINO*>(pcl->pGetPointeur());
  return __bGetAdresseObjetDINO(pAdresse, pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr, piType,
                                nOptions, true, pclErreur);
}

// ---- Base objects -----------------------------------------------------------------------------


CGeneriqueObjet* CVM::__s_piCreateVariableFromObjetAPCodeGRF(IObjetBase*) {
  // Charts belong to the interface component, which this build does not
  // carry: no value object stands for them.
  return nullptr;
}

// Fills a level supplied by the caller and neither pushes nor removes one. On failure the level is
// left untouched and stays the caller's to deal with.
bool CVM::bEmpileObjetBase(CSLevel* pclNiveau, IObjetBase* piObjet, CXError* pclErreur) {
  if (piObjet != nullptr && piObjet->veGetFamille() == kFAMILLE_COMPOSANTE) {
    // The wrapper comes with a reference, which the owner mark below hands to the level. piObjet
    // itself is not released, so the caller keeps its own reference.
    CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(piObjet);
    pclNiveau->EmpileObjetDINO(pclObjet);
    pclNiveau->SetProprietaire(1);
    return true;
  }
  // The error names the procedure being run. Outside any running code, or when that code has no
  // procedure attached, the number is 0.
  const int nTraitement = m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr
                              ? static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetNumeroTraitement())
                              : 0;
  CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, nTraitement, kCODE_OBJET_BASE);
  return false;
}

// ---- Sections ---------------------------------------------------------------------------------

ISectionCritiqueRelease* CVM::vpiEntreSectionCritiqueObjetComposante(IObjetComposante* pi1, IObjetComposante* pi2) {
  // With no object there is nothing to lock, so null is a normal answer here and not a failure;
  // the caller must test it before releasing.
  if (pi1 == nullptr && pi2 == nullptr) return nullptr;
  // Allocated on the heap because the section must stay held after this function returns. The
  // caller ends it through the interface it receives.
  auto* pcl = new CSectionCritiqueDINODyn();
  if (pi1 == nullptr || pi2 == nullptr) {
    // Only component objects are known here, so the wrapper arguments are null. A single object is
    // entered by the one-object form, whichever of the two parameters carried it.
    pcl->__EntreSection(nullptr, pi1 != nullptr ? pi1 : pi2);
  } else {
    pcl->__EntreSection(nullptr, pi1, nullptr, pi2);
  }
  return pcl;
}

}  // namespace vj
