// Lookup of code by name, the run of an element's treatment by identifier,
// and the procedure calls of compiled code.
//
// The call block of a procedure call, from the bottom of the stack up: the
// return slot (pushed empty), the n parameters, the count slot (n). After
// the call the parameters and the count slot are gone; the return slot
// stays when the call is an expression and holds the call's value.
#include <cwchar>

#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kPORTEE_PROPRE = 1;
constexpr int kPORTEE_PARENT = 2;
constexpr int kPORTEE_PROJET = 3;
// The description's flags of a treatment that may not be called this way.
constexpr u32 kFLAGS_APPEL_INTERDIT = 0x6;
constexpr int kUEL_APPEL_INTERDIT = 132;

}  // namespace

// ---- Lookup by name ------------------------------------------------------------------------

CContexteExecution* CVM::__pclGetContexteRecherche(int nPortee) const {
  if (m_pclContexteComposant != nullptr) return m_pclContexteComposant;
  if (nPortee == kPORTEE_PROJET || nPortee == kPORTEE_PARENT) {
    // The parent context of an element's context comes with the contexts of
    // components: the project's answers for it.
    if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclVMProjet != nullptr) {
      return gpclGlobalInfo->m_pclVMProjet->pclGetContexteExecution();
    }
  }
  return pclGetContexteExecution();
}

bool CVM::__bChercheTraitementInterne(CChercheTraitementInterne* pclRecherche, CXError* pclErreur) {
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame != nullptr) {
    if (pclFrame->bCacheInitialise() && pclFrame->bChercheTraitementCache(*pclRecherche)) return true;
    if (ms_bCacheTraitementActif && m_clCacheTraitement.bCacheInitialise() &&
        m_clCacheTraitement.bChercheTraitementCache(*pclRecherche)) {
      return true;
    }
  }
  CContexteExecution* pclContexte = __pclGetContexteRecherche(pclRecherche->m_nTypeRecherche);
  if (pclContexte != nullptr && pclContexte->bGetInfoTraitementNom(pclRecherche)) {
    if (pclFrame != nullptr) {
      if (!pclFrame->bCacheInitialise()) pclFrame->_InitCacheTraitement();
      pclFrame->AjouteTraitementCache(*pclRecherche);
      if (ms_bCacheTraitementActif) {
        if (!m_clCacheTraitement.bCacheInitialise()) m_clCacheTraitement._InitCacheTraitement();
        m_clCacheTraitement.AjouteTraitementCache(*pclRecherche);
      }
    }
    return true;
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE,
                            pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"");
  }
  return false;
}

bool CVM::__bChercheTraitement(CChercheTraitementInterne* pclRecherche, CXError* pclErreur) {
  const wchar_t* pszComplet = pclRecherche->m_pszNomComplet != nullptr ? pclRecherche->m_pszNomComplet : L"";
  auto bIntrouvable = [&]() {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pszComplet);
    return false;
  };
  // 1.
  if (pszComplet[0] == L'\0') return bIntrouvable();
  // 3. Methods.
  if (const wchar_t* pszDeuxPoints = std::wcschr(pszComplet, L':')) {
    const bool bDouble = pszDeuxPoints[1] == L':';
    const wchar_t* pszMethode = pszDeuxPoints + (bDouble ? 2 : 1);
    if (pszDeuxPoints == pszComplet) {
      // The current object's method: the running code must belong to a class
      // instance. Frames run for class instances with the classes' calls;
      // the code running here is a global procedure's.
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_INSTANCE, pszMethode);
      return false;
    }
    const CTString strClasse(pszComplet, static_cast<long>(pszDeuxPoints - pszComplet));
    if (!bDouble) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_FORME, pszMethode, strClasse.pszGet());
      }
      return false;
    }
    // "Classe::Methode": the classes of the context answer with the calls of
    // methods; until then the method is looked up as a treatment of the
    // element that the class is.
    CChercheTraitementInterne clMethode(this, pszMethode);
    clMethode.m_pszNomElement = strClasse.pszGet();
    clMethode.m_nTypeRecherche = pclRecherche->m_nTypeRecherche;
    if (!__bChercheTraitementInterne(&clMethode, nullptr)) return bIntrouvable();
    pclRecherche->m_pclResultat = clMethode.m_pclResultat;
    pclRecherche->m_pclContexteResultat = clMethode.m_pclContexteResultat;
    return true;
  }
  // 4. A plain name: the machine's own element object as prefix first (its
  // full parent name), then the project level.
  const wchar_t* pszElementDonne = pclRecherche->m_pszNomElement;
  if (pszElementDonne == nullptr && m_piObjetElement != nullptr) {
    CTString strElement;
    s_CreeNomParent(&strElement, m_piObjetElement, 0);
    if (!strElement.bEstVide()) {
      pclRecherche->m_pszNomElement = strElement.pszGet();
      const bool b = __bChercheTraitementInterne(pclRecherche, nullptr);
      pclRecherche->m_pszNomElement = pszElementDonne;
      if (b) return true;
    }
  }
  // 5.
  if (__bChercheTraitementInterne(pclRecherche, nullptr)) return true;
  // 6.
  return bIntrouvable();
}

// ---- Running a treatment by identifier --------------------------------------------------------

int CVM::__eGetExecTraitement(const CCodeAExecuter& clCode, CCodeExec*& pclFrame, CXError* pclErreur) {
  pclFrame = nullptr;
  CContexteExecution* pclContexte = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  CCodeInfo* pclInfo = clCode.pclInfo;
  if (pclInfo == nullptr && pclBloc != nullptr) pclInfo = pclBloc->pclGetInfoTraitementMulti(clCode.nIdElement, clCode.nTraitement);
  if (pclInfo == nullptr) return RESULTATCODE_SANS_CODE;
  int e = RESULTATCODE_SANS_CODE;
  if (CCodeTraitement* pclTraitement = pclInfo->pclGetTraitement(); pclTraitement != nullptr && pclBloc == nullptr) {
    // A treatment bound to its description without a code block store.
    if (pclTraitement->nGetTailleCode() == 0) return RESULTATCODE_SANS_CODE;
    pclFrame = new CCodeExec(pclTraitement);
    e = RESULTATCODE_EXECUTE;
  } else if (pclBloc != nullptr) {
    e = pclBloc->eGetExecTraitement(pclInfo, pclFrame, pclErreur);
    if (e == CCodeBlocExec::CODE_SANS_CODE) e = RESULTATCODE_INDISPONIBLE;
    else if (e == CCodeBlocExec::CODE_ALLOCATION) e = RESULTATCODE_ECHEC;
  }
  if (pclFrame != nullptr && clCode.pclParent != nullptr) pclFrame->SetParent(clCode.pclParent);
  return e;
}

int CVM::__eExecuteCode(const CCodeAExecuter& clCode, int nNbParam) {
  // 1. Nothing runs on a machine that refuses execution or has stopped.
  if (m_bExecutionInterdite || eGetModeExecution() > MODEEXEC_EXECUTION) {
    bDepileNiveau(nNbParam);
    return RESULTATCODE_SANS_CODE;
  }
  // 2.
  CCodeExec* pclFrame = nullptr;
  int e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
  if (e != RESULTATCODE_EXECUTE) {
    if (e == RESULTATCODE_INDISPONIBLE) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    bDepileNiveau(nNbParam);
    return e;
  }
  // 4. The registers.
  if (!__bSauveContexte(4, pclFrame)) {
    pclFrame->Release();
    bDepileNiveau(nNbParam);
    return RESULTATCODE_ECHEC;
  }
  // 7.
  const u32 nEtatAvant = m_nEtatTraitement;
  const u32 nGenre = clCode.nTraitement >> 16;
  if (clCode.nTraitement != CCodeAExecuter::kTRAITEMENT_DIRECT && nGenre >= 0x17 && nGenre <= 0x1A) {
    m_nEtatTraitement |= 0x1;
  }
  const u32 nOptionAvant = m_nOptionVM & 0x4;
  m_nOptionVM |= 0x4;
  // 9. One run: the count slot, the frame prepared, run and closed.
  CSLevel* pclCompte = pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(nNbParam);
  const bool bPrepare = __bBeforeRun(nullptr, pclFrame, nNbParam, 0);
  if (bPrepare) __MainRun(m_piObjetAPCode, m_piObjetAPCodeOrigine, nullptr);
  __AfterRun();
  bDepileNiveau(1);
  e = bPrepare ? RESULTATCODE_EXECUTE : RESULTATCODE_ECHEC;
  // 10.
  if (e <= RESULTATCODE_SANS_CODE && !bExecuteTraitementDiffere(1)) e = RESULTATCODE_ECHEC;
  // 11., 12.
  m_nEtatTraitement = nEtatAvant;
  if (eGetModeExecution() == MODEEXEC_ABANDON) SetModeExecution(MODEEXEC_EXECUTION, true);
  // 13., 14.
  __RestaureContexte();
  bDepileNiveau(nNbParam);
  // 16.
  m_nOptionVM = (m_nOptionVM & ~0x4u) | nOptionAvant;
  return e;
}

bool CVM::vbExecuteCode(u64 nId, u32 nTraitement, CXError* pclErreur, int nNbParam, signed char* pbExecute) {
  CCodeAExecuter clCode;
  clCode.nIdElement = nId;
  clCode.nTraitement = nTraitement;
  AddRef();
  const int e = __eExecuteCode(clCode, nNbParam);
  if (pbExecute != nullptr) *pbExecute = e == RESULTATCODE_EXECUTE ? 1 : 0;
  if (e > RESULTATCODE_SANS_CODE && pclErreur != nullptr) pclErreur->Copy(m_clErreur);
  Release();
  return e <= RESULTATCODE_SANS_CODE;
}

// ---- Procedure calls -------------------------------------------------------------------------

int CVM::__eAppelProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode, int nNbParam,
                                      signed char bExpression, unsigned int nOption) {
  // 1. (Automatic procedures are deferred with the timers and deferred
  // calls.)
  // 2. The callee's propagated error, read around the call.
  const u8 bPropageAvant = m_bErreurPropagee;
  m_bErreurPropagee = 0;
  int e = __eAppelEffectifProcedureUtilisateur(pclInstance, clCode, nNbParam, bExpression, nOption);
  const bool bPropage = m_bErreurPropagee != 0;
  m_bErreurPropagee = bPropageAvant;
  // 3.
  if (e > RESULTATCODE_SANS_CODE) e = RESULTATCODE_ECHEC;
  // 4.
  if ((nOption & kAPPEL_ERREUR_NON_TRAITEE) == 0 && bPropage) __bTraiteErreur();
  // 5.
  if (!bExecuteTraitementDiffere(0)) return RESULTATCODE_ECHEC;
  return e;
}

int CVM::__eAppelEffectifProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode,
                                              int nNbParam, signed char bExpression, unsigned int nOption) {
  const CCodeInfo* pclInfo = clCode.pclInfo;
  // 1.
  if (pclInfo == nullptr) {
    bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  if ((pclInfo->m_dwFlagsInfo & kFLAGS_APPEL_INTERDIT) != 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pclInfo->m_clNom.pszGet());
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kUEL_APPEL_INTERDIT);
    bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  // 2., 3. (Procedures of another component or of an instance run by
  // another machine go to that machine with the calls between machines.)
  // 5. The frame.
  CCodeExec* pclFrame = nullptr;
  const int e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
  // 6.
  return __eAppelEffectifProcedureCommun(e, pclInstance, pclFrame, pclInfo, nNbParam, bExpression, nOption);
}

int CVM::__eAppelEffectifProcedureCommun(int eResultat, const CManipuleInstance* pclInstance, CCodeExec* pclFrame,
                                         const CCodeInfo* pclInfo, int nNbParam, signed char bExpression,
                                         unsigned int nOption) {
  const wchar_t* pszNom = pclInfo != nullptr ? pclInfo->m_clNom.pszGet() : L"";
  // 1.
  if (eResultat == RESULTATCODE_INDISPONIBLE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    return RESULTATCODE_ECHEC;
  }
  // 2. No code: a value was needed, or nothing happens.
  if (eResultat == RESULTATCODE_SANS_CODE) {
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    if (bExpression && (m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 &&
        (nOption & kAPPEL_SANS_CODE_TOLERE) == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pszNom);
      return RESULTATCODE_ECHEC;
    }
    return RESULTATCODE_SANS_CODE;
  }
  // 3.
  if (eResultat != RESULTATCODE_EXECUTE) {
    if (nNbParam >= -1) bDepileNiveau(nNbParam + 2);
    return eResultat;
  }
  // 4. The run.
  int e = RESULTATCODE_EXECUTE;
  if (__bBeforeRun(pclInstance, pclFrame, nNbParam, 0)) {
    m_pclValeurRetour = pclGetNiveau(nNbParam + 2);
    __MainRun(m_piObjetAPCode, m_piObjetAPCodeOrigine, nullptr);
  } else {
    e = RESULTATCODE_ECHEC;
  }
  // 5.
  if (nNbParam >= 0) bDepileNiveau(nNbParam + 1);
  // 6. The return slot, now on top.
  if (!bExpression || e > RESULTATCODE_SANS_CODE || eGetModeExecution() != MODEEXEC_EXECUTION) {
    CSLevel* pclRetour = pclGetNiveau(1);
    if ((nOption & kAPPEL_RETOUR_ANY) != 0 && m_pclRetourAny != nullptr && pclRetour != nullptr &&
        (pclRetour->wGetType() & CTypeCommun::kMASQUE_NULL) != 0) {
      pclRetour->bGetObjetOuValeurAny(*m_pclRetourAny, 0, this, &m_clErreur);
    }
    bDepileNiveau(1);
  } else if (!__bTraiteValeurRetourProcedure(pclFrame, (nOption & kAPPEL_RETOUR_ANY) == 0, pszNom)) {
    e = RESULTATCODE_ECHEC;
  }
  // 7.
  __AfterRun();
  return e;
}

bool CVM::__bTraiteValeurRetourProcedure(CCodeExec*, bool bRequis, const wchar_t* pszNom) {
  // A frame ended by its error or exception section with a value hands it
  // over with the frames' error state; a normal end is checked here.
  CSLevel* pclRetour = pclGetNiveau(1);
  if (bRequis && (m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 && pclRetour != nullptr &&
      pclRetour->wGetType() == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pszNom != nullptr ? pszNom : L"");
    return false;
  }
  return true;
}

bool CVM::__bAppelProcedureUtilisateurNom(const wchar_t* pszNom, int nNbParam, signed char bExpression,
                                          unsigned int nOption) {
  CChercheTraitementInterne clRecherche(this, pszNom);
  if (!__bChercheTraitement(&clRecherche, &m_clErreur)) return false;
  CCodeAExecuter clCode;
  clCode.pclInfo = clRecherche.m_pclResultat;
  return __eAppelProcedureUtilisateur(nullptr, clCode, nNbParam, bExpression, nOption) < RESULTATCODE_ECHEC;
}

}  // namespace vj
