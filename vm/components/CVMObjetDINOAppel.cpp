// The machine's calls of the members of component objects: instance
// methods (the machine's end of the chain of language extensions), methods
// called by name (through the class's procedure-call accessor), static
// methods, the object called as a function, and the getters and setters of
// native properties with the default property. Native forms:
//   method, functor (address, parameters, call context, error)
//   static method   (parameters, call context, error)
//   getter          (address, call context, error): the value through
//                   RetourMethodeComposante into the context's return slot
//   setter          (address, parameters, call context, error)
// Every call runs inside the object's section; its failures travel in the
// machine's method error object, processed as the failures of component
// functions (a method asking to be called again is called again).
#include <cstdint>
#include <memory>
#include <string>

#include "include/CCtxInfo.h"
#include "include/IObjetAppelProcedure.h"
#include "include/IObjetComposante.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/Source/CAppelProcedure.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using PFN_Methode = void (*)(void* pObjet, void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Statique = void (*)(void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Getter = int (*)(void* pObjet, CCtxInfo* pclCtx, CXError* pclErreur);
using PFN_Setter = void (*)(void* pObjet, void** ppParametre, CCtxInfo* pclCtx, CXError* pclErreur);

constexpr u32 kOPTION_GARDE_RESULTAT = 0x2;  // the result slot stays on the stack
constexpr u32 kOPTION_PROPRIETE_RESERVE = 0x8;  // passed to the call context's first reserved word
// Handed to RemplitErreurCPLRecente by __bProprieteDINO when a property's index lies outside the
// class's table: this one for a read, the next for a write.
constexpr int kCODE_LECTURE = 48;
constexpr int kCODE_ECRITURE = 49;
// The place given to the internal errors of the functor call; a failed conversion of a default
// property's value is reported with the same number.
constexpr int kLIEU_FONCTEUR = 3310;

// Native array types of properties: the getter gives the array's address.
bool bTypeTableau(u32 nType) { return nType == 58 || nType == 64 || nType == 82; }
// For these two types a getter may fall back on pfnGetObjet, and a property without a setter is
// written by assigning into the sub-object it returns.
bool bTypeObjet(u32 nType) { return nType == 111 || nType == 133; }

// The name of a property for the messages: its class's element of the
// record's hash (the record's own words may hold a name number, a
// component's with a name block).
std::wstring sNomPropriete(CObjetDINO* pclObjet, const STKLOPropriete* pst) {
  // An object without a class, or a hash the class does not know, gives an empty name, so the
  // caller can still build its message.
  CClasseDINOExec* pclClasse = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
  const STElementDINO* pstElement = pclClasse != nullptr ? pclClasse->pclGetProprieteHash(pst->nHash) : nullptr;
  return pstElement != nullptr ? pstElement->sNom : std::wstring();
}

// The constructor chooser's rule for the functor's syntaxes.
class CDetermineSyntaxeFoncteur final : public CVM::CDetermineSyntaxe {
 public:
  // The base class's fields are filled from the functor's table. The class's record is read
  // without a test, so the caller must have checked it first, as __bAppelleFoncteurDINO does.
  CDetermineSyntaxeFoncteur(CClasseDINOExec* pclClasse, int nParam) : m_pclClasse(pclClasse) {
    const STKLOClasse* pst = pclClasse->pstGetClasse();
    m_nComposante = pclClasse->nGetComposante();
    m_nNbSyntaxe = static_cast<int>(pst->stFoncteur.nNbSyntaxe);
    m_ptabSyntaxe = static_cast<const STKLSyntaxe*>(pst->stFoncteur.ptabSyntaxe);
    m_nNbParam = nParam;
  }
  void vRemplitErreur(CXError& clErreur) override {
    const wchar_t* psz = m_pclClasse->vpszGetNom();
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SYNTAXE_INTROUVABLE, psz != nullptr ? psz : L"");
  }
  CClasseDINOExec* m_pclClasse;
};

}  // namespace

// ---- Methods ----------------------------------------------------------------------------------

unsigned int CVM::__eBoucleMethodeDINO(void* pfn, void* pObjet, unsigned char** tab, CCtxInfo& clCtx, int nComposante,
                                      const STKLFonction* pstFonction, int nSyntaxe, int n, u32 nOptions) {
  // The loop turns again for ERREURFONCTION_REESSAIE alone. Each try gets the same parameter table
  // and the same call context, so callers prepare both once and free the parameters after the
  // return.
  for (;;) {
    // Cleared before each try while a run is in progress, so a flag found afterwards was not left
    // by an earlier call.
    if (eGetModeExecution() != MODEEXEC_AUCUN) m_bErreurNonFatale = 0;
    if (pObjet != nullptr) {
      reinterpret_cast<PFN_Methode>(pfn)(pObjet, reinterpret_cast<void**>(tab), &clCtx, &m_clErreurMethodeDINO);
    } else {
      reinterpret_cast<PFN_Statique>(pfn)(reinterpret_cast<void**>(tab), &clCtx, &m_clErreurMethodeDINO);
    }
    if (m_clErreurMethodeDINO.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return 0;
    // The processing reads the error, so the reset has to come after it. Without the reset, a
    // second try that succeeds would still show the old level and be processed as a failure.
    const int e = __nTraiteErreurFonctionKL(&m_clErreurMethodeDINO, nComposante, pstFonction, nSyntaxe, n, nOptions);
    m_clErreurMethodeDINO.RAZ();
    // Continuing and stopping both give 0, so for the caller the call was made; an outcome outside
    // the three named cases is a failure.
    switch (e) {
      case ERREURFONCTION_CONTINUE:
      case ERREURFONCTION_ARRET:
        return 0;
      case ERREURFONCTION_REESSAIE:
        continue;
      default:
        return kSTATUT_ECHEC;
    }
  }
}

// Called for an instance method once the chain of extensions has been gone through. It reads the
// parameters on the stack and has the result written below them, but pops nothing. A status below
// kSTATUT_ECHEC is a success.
unsigned int CVM::__eAppelleMethodeDINO(CAppelComposante& cl) {
  CObjetDINO* pclObjet = cl.m_pclObjet;
  const STKLFonction* pstFonction = cl.m_pstFonction;
  if (pclObjet == nullptr || pstFonction == nullptr || cl.m_pnParametre == nullptr) return kSTATUT_ECHEC;
  // 1.
  CSectionCritiqueDINO clSection;
  // Entered before the validity test, so that the native address tested below is the one the call
  // uses, with the object held in between.
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  // 2.
  const int nSyntaxe = cl.m_nSyntaxe;
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, &m_clErreur, 0) != CObjetDINO::kOBJET_VALIDE ||
      pclObjet->pGetObjetC() == nullptr || nSyntaxe >= pstFonction->nNbSyntaxe ||
      pstFonction->ptabSyntaxe[nSyntaxe].pfnFonction == nullptr) {
    return kSTATUT_ECHEC;
  }
  const STKLSyntaxe& stSyntaxe = pstFonction->ptabSyntaxe[nSyntaxe];
  // 3. The object is the call's first parameter (the syntax declares it
  // first); when it is not on the stack, the slot below the parameters
  // stands in its place and is not read.
  const int n = *cl.m_pnParametre;
  // Both forms begin at the object's place. With the object on the stack and two arguments, n is
  // 3, the first slot is the top minus 3 and nMethode is 2. Without it n is 2, the first slot is
  // still the top minus 3, and nMethode is 2 again.
  CSLevel* pclPremier = cl.m_bObjetEnParametre != 0 ? m_pclSommetPile - n : m_pclSommetPile - n - 1;
  const int nMethode = cl.m_bObjetEnParametre != 0 ? n - 1 : n;
  // The field holds more than the count, hence the mask. The table below is sized by the number of
  // parameters declared, not by the number given.
  const int nDeclare = stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES;
  // The final parentheses set each entry to null. A syntax declaring 3 parameters gets 5 entries;
  // the first is the object's, and the call is given the table from the second on, because the
  // address travels as a separate argument.
  std::unique_ptr<unsigned char*[]> tab(new unsigned char*[static_cast<std::size_t>(nDeclare) + 2]());
  // From here on each way out goes through __FreeAny, a failed preparation included, since some
  // parameters may have been prepared before the one that failed.
  if (!__bPrepareParametreFonctionKL(pclPremier, &stSyntaxe, cl.m_nComposante, tab.get(), 1)) {
    __FreeAny();
    return kSTATUT_ECHEC;
  }
  // 4.
  CCtxAppel clCtx(this, &clSection);
  clCtx.m_nNbArgument = nMethode;
  // The result goes just below the n levels. When the object is not on the stack this is the very
  // slot that stands in its place in the preparation.
  clCtx.m_pclRetour = pclGetNiveau(n + 1);
  clCtx.m_piInfoAppel = static_cast<IInfoKLAppel*>(cl.m_piInfo);
  // 5.
  const unsigned int e = __eBoucleMethodeDINO(stSyntaxe.pfnFonction, pclObjet->pGetObjetC(), tab.get() + 1, clCtx,
                                              cl.m_nComposante, pstFonction, nSyntaxe, n, cl.m_nOptions);
  // Done after the loop and not inside it, because a repeated call reads the same prepared
  // parameters.
  __FreeAny();
  return e;
}

// ---- A method called by name -------------------------------------------------------------------

bool CVM::__bAppelleMethodeDINO(CManipuleInstance* pclInstance, const wchar_t* pszMethode, int n, bool bValeurRequise,
                                bool, unsigned int nOptions) {
  // The block: the result slot, the n parameters, the count slot on top.
  const auto Abandonne = [&]() {
    // Gives back the whole block while the count slot is still there: with n at 2, four levels. A
    // negative count, or a stack shorter than the block, pops nothing. The result is false so that
    // a caller can return it directly.
    if (n >= 0 && n + 2 <= nGetNbNiveaux()) bDepileNiveau(n + 2);
    return false;
  };
  CObjetDINO* pclObjet = pclInstance != nullptr ? pclInstance->pclGetObjetDINO() : nullptr;
  if (n < 0 || pclObjet == nullptr) {
    if (pclObjet == nullptr) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
    return Abandonne();
  }
  // 1.
  IObjetBase* piBase = pclObjet->piGetObjetAppelProcedure(this, &m_clErreur);
  // Past this test the accessor is held until the vRelease that follows the loop, so the loop must
  // be left through its condition and not by a return.
  if (piBase == nullptr) return Abandonne();
  // The accessor of kind 12 answers the call-by-name interface.
  auto* piAppel = static_cast<IObjetAppelProcedure*>(piBase);
  // The name is used for the call and again for the message about a missing value, so a null one
  // is replaced once here.
  const wchar_t* pszNom = pszMethode != nullptr ? pszMethode : L"";
  // 2.
  bDepileNiveau(1);
  // 3.
  CAppelProcedure clAppel(this, n);
  bool bSucces = false;
  // One turn for each call of the method. The parameters stay on the stack and clAppel is shared
  // by the turns, while the call context is built anew each time.
  for (bool bEncore = true; bEncore;) {
    bEncore = false;
    CCtxAppel clCtx(this);
    clCtx.m_nNbArgument = n;
    clCtx.m_pclRetour = pclGetNiveau(n + 1);
    piAppel->vAppelleMethode(pszNom, &clAppel, &clCtx, &m_clErreurMethodeDINO);
    const int nNiveau = m_clErreurMethodeDINO.eGetErrorLevel();
    if (nNiveau == CXError::ERRORLEVEL_NONE) {
      bSucces = true;
    } else if (nNiveau == CXError::ERRORLEVEL_2) {
      // The non-fatal error is kept, with its details filled in, only while a run is in progress;
      // the call then counts as made.
      if (eGetModeExecution() != MODEEXEC_AUCUN) {
        m_clErreurNonFatale.Copy(&m_clErreurMethodeDINO);
        __RemplitInformationErreur(&m_clErreurNonFatale, 1);
        m_bErreurNonFatale = 1;
      }
      bSucces = true;
      // The option bit 0x4 is tested first: when it is set, __bTraiteErreur is not called at all
      // and the method is not repeated. Otherwise its answer decides whether the method is called
      // again.
      if ((nOptions & 0x4u) == 0 && __bTraiteErreur()) {
        if (CSLevel* pclRetour = pclGetNiveau(n + 1); pclRetour != nullptr) {
          // What the failed try left in the result slot is released before the slot is emptied; in
          // the other order the owned value could no longer be reached. The next try then finds an
          // empty slot.
          if (pclRetour->bProprietaire()) pclRetour->Purge(this);
          pclRetour->__Vide();
        }
        m_clErreurMethodeDINO.RAZ();
        bEncore = true;
      }
    } else if (s_bNiveauWarning(nNiveau)) {
      SignaleWarningExecutionCodeCourant(&m_clErreurMethodeDINO);
      bSucces = true;
    } else if (nNiveau == kNIVEAU_REESSAIE) {
      // The level is read after each turn, so the request must be erased before the new call;
      // otherwise a method that then reports nothing would seem to ask again.
      m_clErreurMethodeDINO.RAZ();
      bEncore = true;
    } else if (nNiveau == kNIVEAU_ABANDON) {
      // The abandon travels by the execution mode and not by an error: the method still returns as
      // a success and m_clErreur is not filled.
      ChangeMode(MODEEXEC_ABANDON);
      bSucces = true;
    } else if (nNiveau == kNIVEAU_FIN || nNiveau == kNIVEAU_FIN_RELANCE) {
      // The mode of the functions' error processing: the second status
      // restarts the program.
      if (gpclMainVM != nullptr) {
        gpclMainVM->FinProgrammeErreur(&m_clErreurMethodeDINO, nNiveau == kNIVEAU_FIN_RELANCE ? 1 : 0);
      }
      bSucces = true;
    } else {
      // 3 and any other status.
      m_clErreur.Copy(&m_clErreurMethodeDINO);
    }
  }
  // This error object is a member shared with the methods, static methods and properties, which
  // test its level after their own calls, so it must be left without an error. A failure has
  // already been copied to m_clErreur.
  m_clErreurMethodeDINO.RAZ();
  piBase->vRelease();
  if (!bSucces) {
    // The count slot has already gone, so one level fewer than in Abandonne: with n at 2, three
    // levels, the parameters and the result slot.
    bDepileNiveau(n + 1);
    return false;
  }
  // 4.
  bDepileNiveau(n);
  if (bValeurRequise) {
    CSLevel* pclRetour = pclGetNiveau(1);
    // Type 0 is a slot the method left without a value. That is an error for a caller needing one,
    // unless the external call option accepts it; the slot is then popped, so a failure leaves
    // nothing of the block.
    if ((m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 && pclRetour != nullptr && pclRetour->wGetType() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pszNom);
      bDepileNiveau(1);
      return false;
    }
  } else {
    bDepileNiveau(1);
  }
  return true;
}

// A null or empty identifier accepts any object. Otherwise the class found must be the object's
// own, compared by address: an object of a related but different class is refused, as is an
// identifier that cannot be resolved.
bool CVM::__bClasseAttendue(CObjetDINO* pclObjet, const wchar_t* pszIdType) {
  if (pszIdType == nullptr || *pszIdType == L'\0') return true;
  CXError clErreur(&gstMyModuleInfo0);
  const CTypeCommun* pclType = gpclMainVM != nullptr ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, &clErreur) : nullptr;
  const auto* pclClasse = pclType != nullptr ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure()) : nullptr;
  return pclClasse != nullptr && pclClasse == pclObjet->vpclGetClasseDINO();
}

bool CVM::__bAppelleMethodeInstanceDINO(CObjetDINO* pclObjet, const wchar_t* pszIdType, int nComposante,
                                        int nFonction, int nSyntaxe, int n, unsigned int nOptions) {
  // The tests go from the object to its class, then the function, the right to call it in a task,
  // and the syntax. The call record is built only once they have all passed, so the chain receives
  // a function and a syntax already verified.
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, &m_clErreur, 0) != CObjetDINO::kOBJET_VALIDE) return false;
  if (!__bClasseAttendue(pclObjet, pszIdType)) return false;
  IKLLibrary* piLib = nullptr;
  const STKLFonction* pstFonction = nullptr;
  if (!__bPrepareAppelFonctionInterne(nComposante, nFonction, piLib, pstFonction, &m_clErreur)) {
    // The preparation has written its failure in m_clErreur, which is adapted here to the
    // component before the caller sees it.
    __AdapteErreurFonctionKL(nComposante);
    return false;
  }
  if (__bRefuseDansTache(nComposante, pstFonction)) return false;
  if (!__bVerifieSyntaxeFonctionKL(nComposante, pstFonction, nSyntaxe)) return false;
  // The numbers are narrowed to the record's small fields, after the syntax has been checked with
  // its full value. The chain's flags are computed only when an extension is installed.
  CAppelComposante clAppel(static_cast<u8>(nComposante), static_cast<u16>(pstFonction->nFonction),
                           static_cast<u8>(nSyntaxe), m_piExtension != nullptr ? __nFlagsAppelChaine() : 0);
  clAppel.m_piLibrairie = piLib;
  clAppel.m_pstFonction = pstFonction;
  // The address of this method's own parameter: the record must not be kept beyond the call.
  clAppel.m_pnParametre = &n;
  clAppel.m_nOptions = nOptions;
  clAppel.m_pclObjet = pclObjet;
  // Here n counts the arguments alone, so __eAppelleMethodeDINO begins one slot lower, at the
  // object's place.
  clAppel.m_bObjetEnParametre = 0;
  return static_cast<unsigned int>(piGetExtension()->veAppelleMethodeDINO(this, clAppel)) < kSTATUT_ECHEC;
}

bool CVM::__bAppelleMethodeComposante(bool bPile, const wchar_t* pszIdType, int nComposante, int nFonction,
                                      int nSyntaxe, int n, u32 nOptions) {
  // The object comes either from the stack or from the machine's pending instance. In both cases n
  // counts the arguments without the object, and they are left on the stack for the caller to pop.
  if (bPile) {
    // The object lies below the parameters, in the slot that receives the
    // result: it is held by a reference of its own for the call.
    CSLevel* pclObjetNiveau = pclGetNiveau(n + 1);
    CObjetDINO* pclObjet = pclObjetNiveau != nullptr ? pclObjetNiveau->pclAsCObjetDINO(this, &m_clErreur).pclObjet : nullptr;
    if (pclObjet == nullptr) {
      // The conversion may have explained its own failure; the general message is set only when it
      // has not.
      if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, pszIdType != nullptr ? pszIdType : L"");
      }
      return false;
    }
    // The reference must be taken before the slot is purged, since the slot may hold the last one
    // and the object would be destroyed before its method runs. It is given back after the call,
    // whatever the outcome.
    pclObjet->vAddRef();
    if (pclObjetNiveau->bProprietaire()) pclObjetNiveau->Purge(this);
    pclObjetNiveau->__Vide();
    const bool b = __bAppelleMethodeInstanceDINO(pclObjet, pszIdType, nComposante, nFonction, nSyntaxe, n, nOptions);
    pclObjet->vRelease();
    return b;
  }
  CManipuleInstance clInstance;
  // The pending instance is taken into a local one, which holds the object for the call and is
  // released below on success as on failure.
  clInstance.Prend(m_clManipuleInstance);
  CObjetDINO* pclObjet = clInstance.pclGetObjetDINO();
  bool b = false;
  if (pclObjet == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, pszIdType != nullptr ? pszIdType : L"");
  } else {
    b = __bAppelleMethodeInstanceDINO(pclObjet, pszIdType, nComposante, nFonction, nSyntaxe, n, nOptions);
  }
  clInstance.bLibereReferenceInstance(this);
  return b;
}

bool CVM::__bAppelleFoncteurDINO(CObjetDINO* pclObjet, const wchar_t* pszIdType, int n, unsigned int nOptions) {
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, &m_clErreur, 0) != CObjetDINO::kOBJET_VALIDE) return false;
  if (!__bClasseAttendue(pclObjet, pszIdType)) return false;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  // A class without a record, or a record without functor syntaxes, cannot be called as a
  // function. Past this test the class and its record are both known to exist, as
  // CDetermineSyntaxeFoncteur requires.
  if (pst == nullptr || pst->stFoncteur.nNbSyntaxe == 0 || pst->stFoncteur.ptabSyntaxe == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_FONCTEUR, 1);
    return false;
  }
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  if (pclObjet->pGetObjetC() == nullptr) return false;
  CDetermineSyntaxeFoncteur clChoix(pclClasse, n);
  // The syntax is not given by the caller, unlike a method's: it is chosen from the number of
  // arguments, and m_nChoix is then an index into the functor's own table.
  if (!__bDetermineSyntaxeFonctionKL(clChoix)) return false;
  const STKLSyntaxe& stSyntaxe = static_cast<const STKLSyntaxe*>(pst->stFoncteur.ptabSyntaxe)[clChoix.m_nChoix];
  if (stSyntaxe.pfnFonction == nullptr) {
    // The second detail number tells this case, a syntax chosen but without an address, from the
    // first, a class without a functor.
    RemplitErreurInterne(&m_clErreur, kLIEU_FONCTEUR, 2);
    return false;
  }
  const int nDeclare = stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES;
  // A functor's syntax does not declare the object, so the table has no entry for it and is passed
  // whole: 2 declared parameters give 3 entries, and the preparation starts at the first argument,
  // the top minus n.
  std::unique_ptr<unsigned char*[]> tab(new unsigned char*[static_cast<std::size_t>(nDeclare) + 1]());
  if (!__bPrepareParametreFonctionKL(m_pclSommetPile - n, &stSyntaxe, pclClasse->nGetComposante(), tab.get(), 0)) {
    __FreeAny();
    return false;
  }
  CCtxAppel clCtx(this, &clSection);
  clCtx.m_nNbArgument = n;
  clCtx.m_pclRetour = pclGetNiveau(n + 1);
  // A functor has no function record, so the error processing receives null in its place, together
  // with the syntax chosen above.
  const unsigned int e = __eBoucleMethodeDINO(stSyntaxe.pfnFonction, pclObjet->pGetObjetC(), tab.get(), clCtx,
                                              pclClasse->nGetComposante(), nullptr, clChoix.m_nChoix, n, nOptions);
  __FreeAny();
  return e < kSTATUT_ECHEC;
}

bool CVM::__bAppelleFoncteurComposante(const wchar_t* pszIdType, int n, u32 nOptions) {
  CManipuleInstance clInstance;
  clInstance.Prend(m_clManipuleInstance);
  CObjetDINO* pclObjet = clInstance.pclGetObjetDINO();
  bool b = false;
  if (pclObjet == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, pszIdType != nullptr ? pszIdType : L"");
  } else {
    b = __bAppelleFoncteurDINO(pclObjet, pszIdType, n, nOptions);
  }
  clInstance.bLibereReferenceInstance(this);
  return b;
}

bool CVM::__bAppelleMethodeStatiqueDINO(int n) {
  // The operands: the class, the options, the method's number and syntax.
  CCodeExec* pclFrame = m_pclCodeExec;
  // The four operands are read in the order they have in the code, and all before the first
  // possible return, so that a failure also leaves the frame after the instruction's operands.
  const auto* pszIdType = static_cast<const wchar_t*>(instruction::pLitCellule(pclFrame));
  const u32 nOptions = instruction::nLitDMot(pclFrame);
  const int nMethode = instruction::nLitMot(pclFrame);
  const int nSyntaxe = instruction::nLitOctet(pclFrame);
  if (n < 0) n = 0;
  // Each way out pops the parameters, then the result slot below them unless the option keeps it.
  // With n at 3, four levels go, or three with bit 0x2 set; a failure follows the same rule.
  auto Termine = [&](bool b) {
    bDepileNiveau(n);
    if ((nOptions & kOPTION_GARDE_RESULTAT) == 0) bDepileNiveau(1);
    return b;
  };
  const CTypeCommun* pclType = gpclMainVM != nullptr && pszIdType != nullptr
                                   ? gpclMainVM->pclGetTypeParIDComplet(pszIdType, &m_clErreur)
                                   : nullptr;
  auto* pclClasse = pclType != nullptr ? dynamic_cast<CClasseDINOExec*>(pclType->pclGetTypeStructure()) : nullptr;
  if (pclClasse == nullptr) {
    // An error left by the search for the type is kept; the unknown class is reported only when
    // there is none, for example when the identifier is null.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszIdType != nullptr ? pszIdType : L"");
    }
    return Termine(false);
  }
  // The static methods are functions of the class's component.
  const int nComposante = pclClasse->nGetComposante();
  IKLLibrary* piLib = nullptr;
  const STKLFonction* pstFonction = nullptr;
  if (!__bPrepareAppelFonctionInterne(nComposante, nMethode, piLib, pstFonction, &m_clErreur)) {
    __AdapteErreurFonctionKL(nComposante);
    return Termine(false);
  }
  if (!__bVerifieSyntaxeFonctionKL(nComposante, pstFonction, nSyntaxe)) return Termine(false);
  const STKLSyntaxe& stSyntaxe = pstFonction->ptabSyntaxe[nSyntaxe];
  const int nDeclare = stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES;
  std::unique_ptr<unsigned char*[]> tab(new unsigned char*[static_cast<std::size_t>(nDeclare) + 1]());
  if (!__bPrepareParametreFonctionKL(m_pclSommetPile - n, &stSyntaxe, nComposante, tab.get(), 0)) {
    __FreeAny();
    return Termine(false);
  }
  // No object means no section: the context is built with the machine alone.
  CCtxAppel clCtx(this);
  clCtx.m_nNbArgument = n;
  clCtx.m_pclRetour = pclGetNiveau(n + 1);
  // Called directly, without the loop used for instance methods; what the method reported is
  // judged by __bReponseMethodeDINO.
  reinterpret_cast<PFN_Statique>(stSyntaxe.pfnFonction)(reinterpret_cast<void**>(tab.get()), &clCtx,
                                                       &m_clErreurMethodeDINO);
  __FreeAny();
  // The argument is evaluated before Termine runs, so the method's error is processed while the
  // parameters and the result are still on the stack.
  return Termine(__bReponseMethodeDINO(&m_clErreur));
}

// ---- Properties -------------------------------------------------------------------------------

unsigned int CVM::__eTraiteErreurProprieteDINO(CXError* pclErreur) {
  const int nNiveau = m_clErreurMethodeDINO.eGetErrorLevel();
  unsigned int e = 0;
  if (nNiveau == CXError::ERRORLEVEL_2 || nNiveau == CXError::ERRORLEVEL_3) {
    // Levels 2 and 3 both end as level 3, so a property has no non-fatal failure. The level is set
    // before the copy so that the caller's error carries it. A warning is signalled and the access
    // still succeeds.
    m_clErreurMethodeDINO.SetErrorLevel(CXError::ERRORLEVEL_3);
    if (pclErreur != nullptr) pclErreur->Copy(&m_clErreurMethodeDINO);
    e = kSTATUT_ECHEC;
  } else if (s_bNiveauWarning(nNiveau)) {
    SignaleWarningExecutionCodeCourant(&m_clErreurMethodeDINO);
  }
  m_clErreurMethodeDINO.RAZ();
  return e;
}

// The value is written straight into the level given by the record, and failures go to the
// record's error, which may be null. The level stays the caller's to pop.
unsigned int CVM::__eGetterProprieteDINO(CProprieteComposante& cl) {
  CObjetDINO* pclObjet = cl.m_pclObjet;
  const STKLOPropriete* pst = cl.m_pstPropriete;
  if (pclObjet == nullptr || pst == nullptr || cl.m_pclNiveau == nullptr) return kSTATUT_ECHEC;
  // 1.
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  // A property marked as default has its object checked in reading mode; the others use mode 0.
  const int nMode = (pst->nOptions & STKLOPropriete::kDEFAUT) != 0 ? CObjetDINO::kMODE_LECTURE : 0;
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, cl.m_pclErreur, nMode) != CObjetDINO::kOBJET_VALIDE ||
      pclObjet->pGetObjetC() == nullptr) {
    return kSTATUT_ECHEC;
  }
  // 2.
  void* pfn = pst->pfnGet;
  // The second getter serves only an indexed read or an object type. Without pfnGet, a property of
  // type 111 read at index -1 goes through pfnGetObjet, while one of type 64 at index -1 is
  // reported as write-only.
  if (pfn == nullptr && (cl.m_nIndice != -1 || bTypeObjet(pst->nType & 0xFFFF))) pfn = pst->pfnGetObjet;
  if (pfn == nullptr) {
    if (cl.m_pclErreur != nullptr) {
      cl.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_ECRITURE_SEULE,
                                   sNomPropriete(pclObjet, pst).c_str());
    }
    return kSTATUT_ECHEC;
  }
  // 3.
  CCtxAppel clCtx(this, &clSection);
  clCtx.m_pclRetour = cl.m_pclNiveau;
  if ((cl.m_nFlagsAppel & kOPTION_PROPRIETE_RESERVE) != 0) clCtx.m_tabReserve[0] = 1;
  reinterpret_cast<PFN_Getter>(pfn)(pclObjet->pGetObjetC(), &clCtx, &m_clErreurMethodeDINO);
  if (__eTraiteErreurProprieteDINO(cl.m_pclErreur) != 0) return kSTATUT_ECHEC;
  // 4. An array property: the element at the index.
  const u32 nType = pst->nType & 0xFFFF;
  if (bTypeTableau(nType)) {
    // At this point the level holds the array's address and not a value. The address is taken out
    // before the level is emptied, because the element read is then put into that same level.
    void* pTableau = cl.m_pclNiveau->pGetPointeur();
    cl.m_pclNiveau->__Vide();
    if (pTableau == nullptr) return kSTATUT_ECHEC;
    bool b = false;
    if (nType == 58) {
      b = CMemoireKL::bEmpileDSTRX_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, cl.m_pclErreur);
    } else if (nType == 64) {
      b = CMemoireKL::bEmpileINT_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, cl.m_pclErreur);
    } else {
      // Reached by type 82, the one left of those bTypeTableau accepts. A type added there without
      // a branch here would be read as this kind of array; the setter has the same choice to keep
      // in step.
      b = CMemoireKL::bEmpileANY_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, cl.m_pclErreur);
    }
    if (!b) return kSTATUT_ECHEC;
  }
  return 0;
}

// The value is taken from the record's level, which stays the caller's to pop. The write takes one
// of three ways: into a sub-object, into an array's element, or through the property's setter.
unsigned int CVM::__eSetterProprieteDINO(CProprieteComposante& cl) {
  CObjetDINO* pclObjet = cl.m_pclObjet;
  const STKLOPropriete* pst = cl.m_pstPropriete;
  if (pclObjet == nullptr || pst == nullptr || cl.m_pclNiveau == nullptr) return kSTATUT_ECHEC;
  // 1.
  CSectionCritiqueDINO clSection;
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, cl.m_pclErreur, 0) != CObjetDINO::kOBJET_VALIDE ||
      pclObjet->pGetObjetC() == nullptr) {
    return kSTATUT_ECHEC;
  }
  const u32 nType = pst->nType & 0xFFFF;
  // The property read into a temporary slot (its getter, or the second one
  // for an object); the slot is given back by the caller.
  auto LitTemporaire = [&](CSLevel* pclTemporaire) {
    // For an object type pfnGetObjet comes first and pfnGet is the fallback, the reverse of the
    // order in __eGetterProprieteDINO; for other types pfnGet comes first.
    void* pfn = pst->pfnGet != nullptr && !bTypeObjet(nType) ? pst->pfnGet : pst->pfnGetObjet;
    if (pfn == nullptr) pfn = pst->pfnGet;
    if (pfn == nullptr) return false;
    // A context of its own, because the value returned must go to the temporary slot and not to
    // the level holding the value to assign.
    CCtxAppel clCtx(this, &clSection);
    clCtx.m_pclRetour = pclTemporaire;
    reinterpret_cast<PFN_Getter>(pfn)(pclObjet->pGetObjetC(), &clCtx, &m_clErreurMethodeDINO);
    return __eTraiteErreurProprieteDINO(cl.m_pclErreur) == 0;
  };
  // 3. No setter.
  if (pst->pfnSet == nullptr) {
    if (!bTypeObjet(nType)) {
      if (cl.m_pclErreur != nullptr) {
        cl.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_LECTURE_SEULE,
                                     sNomPropriete(pclObjet, pst).c_str());
      }
      return kSTATUT_ECHEC;
    }
    // The sub-object is read and the value assigned into it.
    CSLevel* pclTemporaire = pclCreeNiveauPileTemporaire();
    bool b = LitTemporaire(pclTemporaire);
    if (b) {
      // The sub-object is reached through the temporary slot, so the assignment has to be finished
      // before that slot is given back.
      CObjetDINO* pclSous = pclTemporaire->pclAsCObjetDINO(this, cl.m_pclErreur).pclObjet;
      b = pclSous != nullptr && pclSous->vbAffecte(cl.m_pclNiveau, this, cl.m_pclErreur, 0);
    }
    LibereNiveauPileTemporaire(pclTemporaire);
    return b ? 0 : kSTATUT_ECHEC;
  }
  // 4. An array property: the element at the index.
  if (bTypeTableau(nType)) {
    CSLevel* pclTemporaire = pclCreeNiveauPileTemporaire();
    bool b = LitTemporaire(pclTemporaire);
    // The address is copied out before the slot is emptied and given back; a failed read gives
    // null and ends the write just below.
    void* pTableau = b ? pclTemporaire->pGetPointeur() : nullptr;
    pclTemporaire->__Vide();
    LibereNiveauPileTemporaire(pclTemporaire);
    if (pTableau == nullptr) return kSTATUT_ECHEC;
    if (nType == 58) {
      b = CMemoireKL::bAffecteDSTRX_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, nullptr, this, cl.m_pclErreur);
    } else if (nType == 64) {
      b = CMemoireKL::bAffecteINT_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, nullptr, this, cl.m_pclErreur);
    } else {
      b = CMemoireKL::bAffecteANY_ARR(cl.m_pclNiveau, pTableau, cl.m_nIndice, this, cl.m_pclErreur);
    }
    return b ? 0 : kSTATUT_ECHEC;
  }
  // 5. The value as the single parameter of a syntax of the property's type.
  const unsigned int tabType[2] = {0, pst->nType};
  STKLSyntaxe stSyntaxe{};
  stSyntaxe.ptabType = tabType;
  stSyntaxe.nNbParametre = 1;
  const int nComposante = pclObjet->vpclGetClasseDINO() != nullptr ? pclObjet->vpclGetClasseDINO()->nGetComposante() : 0;
  unsigned char* tab[1] = {};
  // The level is given directly as the first and only parameter, so the value need not be on top
  // of the stack.
  if (!__bPrepareParametreFonctionKL(cl.m_pclNiveau, &stSyntaxe, nComposante, tab, 0)) {
    __FreeAny();
    // The preparation reports into the machine's own error, which is copied for the caller.
    // __bProprieteDINO passes that very object as the record's error, hence the test against
    // copying it onto itself.
    if (cl.m_pclErreur != nullptr && cl.m_pclErreur != &m_clErreur) cl.m_pclErreur->Copy(&m_clErreur);
    return kSTATUT_ECHEC;
  }
  CCtxAppel clCtx(this, &clSection);
  if ((cl.m_nFlagsAppel & kOPTION_PROPRIETE_RESERVE) != 0) clCtx.m_tabReserve[0] = 1;
  reinterpret_cast<PFN_Setter>(pst->pfnSet)(pclObjet->pGetObjetC(), reinterpret_cast<void**>(tab), &clCtx,
                                            &m_clErreurMethodeDINO);
  __FreeAny();
  return __eTraiteErreurProprieteDINO(cl.m_pclErreur);
}

unsigned int CVM::s_eAppelleProprieteDINO(CVM* pclVM, CProprieteComposante& cl, bool bEcriture) {
  // With a machine, the array elements, sub-objects and conversions are handled by the two methods
  // above; what follows does none of this.
  if (pclVM != nullptr) return bEcriture ? pclVM->__eSetterProprieteDINO(cl) : pclVM->__eGetterProprieteDINO(cl);
  // Without a machine (values read outside any run): the plain getter or
  // setter, its failure in the record's error.
  CObjetDINO* pclObjet = cl.m_pclObjet;
  const STKLOPropriete* pst = cl.m_pstPropriete;
  void* pfn = pst != nullptr ? (bEcriture ? pst->pfnSet : pst->pfnGet) : nullptr;
  if (pclObjet == nullptr || pfn == nullptr || cl.m_pclNiveau == nullptr) {
    if (cl.m_pclErreur != nullptr) cl.m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    return kSTATUT_ECHEC;
  }
  const int nMode = !bEcriture && (pst->nOptions & STKLOPropriete::kDEFAUT) != 0 ? CObjetDINO::kMODE_LECTURE : 0;
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, cl.m_pclErreur, nMode) != CObjetDINO::kOBJET_VALIDE) {
    return kSTATUT_ECHEC;
  }
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pclObjet);
  CCtxAppel clCtx(nullptr, &clSection);
  if (bEcriture) {
    // The address of the slot's value is passed as it is, without conversion to the property's
    // type, so the slot must already hold the form the setter expects.
    void* tabParametre[] = {cl.m_pclNiveau->pbyGetValeur()};
    reinterpret_cast<PFN_Setter>(pfn)(pclObjet->pGetObjetC(), tabParametre, &clCtx, cl.m_pclErreur);
  } else {
    clCtx.m_pclRetour = cl.m_pclNiveau;
    reinterpret_cast<PFN_Getter>(pfn)(pclObjet->pGetObjetC(), &clCtx, cl.m_pclErreur);
  }
  // Any level counts as a failure here, a warning included, whereas with a machine a warning is
  // signalled and the access succeeds.
  if (cl.m_pclErreur != nullptr && cl.m_pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) return kSTATUT_ECHEC;
  return 0;
}

// The stack's balance is the rule to keep: a successful read adds one level, a failed read adds
// none, and a write removes the value's level whether or not it succeeds.
bool CVM::__bProprieteDINO(int i, bool bEcriture) {
  CManipuleInstance clInstance;
  clInstance.Prend(m_clManipuleInstance);
  CObjetDINO* pclObjet = clInstance.pclGetObjetDINO();
  CClasseDINOExec* pclClasse = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  bool b = false;
  if (pclObjet == nullptr || pst == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
    if (bEcriture) bDepileNiveau(1);
  } else if (i < 0 || static_cast<u32>(i) >= pst->nNbPropriete) {
    // 1.
    CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_PROPRIETE, 0,
                                     bEcriture ? kCODE_ECRITURE : kCODE_LECTURE);
    if (bEcriture) bDepileNiveau(1);
  } else {
    // 2.
    CSLevel* pclNiveau = nullptr;
    if (bEcriture) {
      // A write uses the value already on top; a read pushes a level and empties it to receive the
      // value.
      pclNiveau = pclGetNiveau(1);
    } else if ((pclNiveau = pclEmpileNiveau()) != nullptr) {
      pclNiveau->__Vide();
    }
    if (pclNiveau == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    } else {
      // 3.
      ActiveExtension();
      // The index -1 stands for the property as a whole and not an element of it.
      CProprieteComposante clPropriete(nullptr, pclObjet, &pst->ptabPropriete[i], -1, pclNiveau, 0, &m_clErreur);
      IExtensionLangage* pi = piGetExtension();
      const unsigned int e = static_cast<unsigned int>(bEcriture ? pi->veAppelleSetterProprieteDINO(this, clPropriete)
                                                                 : pi->veAppelleGetterProprieteDINO(this, clPropriete));
      b = e < kSTATUT_ECHEC;
      // 4.
      if (bEcriture || !b) bDepileNiveau(1);
    }
  }
  clInstance.bLibereReferenceInstance(this);
  return b;
}

bool CVM::__GetProprieteDINO(int i) { return __bProprieteDINO(i, false); }
bool CVM::__SetProprieteDINO(int i) { return __bProprieteDINO(i, true); }

// Takes over the caller's reference: it is released when no level can be pushed, and otherwise
// stored in the level without another being added. The object must not be null, which both callers
// test first.
bool CVM::__bEmpileObjetReference(CGeneriqueObjet* pclObjet) {
  CSLevel* pcl = pclEmpileNiveau();
  if (pcl == nullptr) {
    pclObjet->vRelease();
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    return false;
  }
  pcl->__Vide();
  pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
  return true;
}

// Pushes an object standing for the property, not its value. The reference obtained from
// piCreePropriete passes to the level, so it is not released here.
bool CVM::__FindProprieteDINO(int i) {
  CManipuleInstance clInstance;
  clInstance.Prend(m_clManipuleInstance);
  CObjetDINO* pclObjet = clInstance.pclGetObjetDINO();
  CGeneriqueObjet* pclPropriete = pclObjet != nullptr ? pclObjet->piCreePropriete(i, &m_clErreur) : nullptr;
  if (pclObjet == nullptr) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
  const bool b = pclPropriete != nullptr && __bEmpileObjetReference(pclPropriete);
  clInstance.bLibereReferenceInstance(this);
  return b;
}

bool CVM::__FindAccesseurDINO(int i) {
  CManipuleInstance clInstance;
  clInstance.Prend(m_clManipuleInstance);
  CObjetDINO* pclObjet = clInstance.pclGetObjetDINO();
  CObjetAccesseurDINO* pclAccesseur = pclObjet != nullptr ? pclObjet->piGetAccesseurIndice(i, this, &m_clErreur) : nullptr;
  if (pclObjet == nullptr) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, L"");
  // The null test comes first, so an accessor that could not be obtained pushes nothing; one
  // obtained hands its reference over to the level.
  const bool b = pclAccesseur != nullptr && __bEmpileObjetReference(pclAccesseur);
  clInstance.bLibereReferenceInstance(this);
  return b;
}

// ---- The default property ---------------------------------------------------------------------

bool CVM::__bProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType, bool bEcriture,
                                 CXError* pclErreur) {
  if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr, pclErreur, 0) != CObjetDINO::kOBJET_VALIDE) return false;
  CSectionCritiqueDINO clSection;
  // The getter and setter at the end of the chain enter the section of the same object again, so
  // it has to allow a second entry while this one is held.
  clSection.__EntreSection(pclObjet, pclObjet->vpiGetObjetComposante());
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  const STElementDINO* pclDefaut = pclClasse != nullptr ? pclClasse->pclGetProprieteDefaut() : nullptr;
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  // The default property's index is checked against both ends of the class's table before it is
  // used to address the property's record.
  if (pclDefaut == nullptr || pst == nullptr || pclDefaut->nIndice < 0 ||
      static_cast<u32>(pclDefaut->nIndice) >= pst->nNbPropriete) {
    if (pclErreur != nullptr) {
      const wchar_t* psz = pclClasse != nullptr ? pclClasse->vpszGetNom() : nullptr;
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_DEFAUT_DINO, psz != nullptr ? psz : L"");
    }
    return false;
  }
  CProprieteComposante clPropriete(nullptr, pclObjet, &pst->ptabPropriete[pclDefaut->nIndice], -1, pclNiveau, 0,
                                   pclErreur);
  IExtensionLangage* pi = piGetExtension();
  if (bEcriture) {
    // A write ends here: the conversion below concerns only a value read.
    return static_cast<unsigned int>(pi->veAppelleSetterProprieteDINO(this, clPropriete)) < kSTATUT_ECHEC;
  }
  if (static_cast<unsigned int>(pi->veAppelleGetterProprieteDINO(this, clPropriete)) >= kSTATUT_ECHEC) return false;
  // The value read converted to the type expected.
  if (pclType != nullptr && pclType->wGetTypeMasque() != 0 && pclNiveau->wGetTypeMasque() != pclType->wGetTypeMasque()) {
    if (!pclNiveau->bConvertit(pclType->wGetTypeMasque(), this, pclErreur)) {
      CConversionInvalide clConversion(111, *pclType);
      clConversion.RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_FONCTEUR));
      return false;
    }
  }
  return true;
}

bool CVM::bEmpileProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType,
                                     CXError* pclErreur) {
  return __bProprieteDefautDINO(pclObjet, pclNiveau, pclType, false, pclErreur);
}

// No expected type is given, since the value is prepared for the property's own type in
// __eSetterProprieteDINO.
bool CVM::bAffecteProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, CXError* pclErreur) {
  return __bProprieteDefautDINO(pclObjet, pclNiveau, nullptr, true, pclErreur);
}

}  // namespace vj
