// The start of a language thread: the procedure resolved, the thread
// record allocated, its machine made from the caller's with the parameters
// on its stack and the run prepared, the thread registered, then the
// system thread started. A start that fails after the registration undoes
// it and frees the record, so no later name check meets a thread that never
// ran.
#include "include/IObjetAPCode.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CCopieContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_PROCEDURE_THREAD = 1027;
constexpr unsigned int kERR_CODE_INDISPONIBLE = 1185;
constexpr unsigned int kERR_THREAD_EXISTE = 2902;
constexpr int kOPTION_COPIE_QB_1 = 0x1;
constexpr int kOPTION_CONTEXTE_GLOBAL = 0x2;
constexpr int kOPTION_ATTEND_DEMARRAGE = 0x4;
constexpr int kOPTION_COPIE_QB_2 = 0x8;

}  // namespace

bool CVM::bThreadExecute(const wchar_t* pszNom, int nOptions, const wchar_t* pszProcedure, int nNbParam,
                         STKLAppel* pstAppel) {
  ActiveMTEnCours();
  // 1.
  CTString strRecherche;
  if (pszNom != nullptr && pszNom[0] != 0) strRecherche.SetStandard(pszNom);
  if (gpclMainVM != nullptr && strRecherche.pszGet()[0] != 0 && gpclMainVM->bThreadExiste(strRecherche.pszGet())) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, kERR_THREAD_EXISTE, pszNom);
    return false;
  }
  // 2. A procedure value, or a procedure searched by name.
  CCodeAExecuter clCode;
  CManipuleInstance clInstance;
  CManipuleInstance* pclInstance = &clInstance;
  CVM* pclVMConstruction = this;
  CChercheTraitementInterne clRecherche(this, pszProcedure != nullptr ? pszProcedure : L"");
  CDelegue* pclDelegue = nullptr;
  const int eValeur = __eGetAppelMethodeUniqueParametre(pszProcedure, pclDelegue, &m_clErreur);
  if (eValeur == 2) return false;
  if (eValeur == 1 && pclDelegue != nullptr) {
    clCode.nIdElement = pclDelegue->m_nIdElement;
    clCode.nTraitement = pclDelegue->m_nTraitement;
    clCode.pclInfo = pclDelegue->m_pclInfo;
    clCode.pclParent = pclDelegue->vpclGetTraitementParent();
    if (CInstanceClasse* pclClasse = pclDelegue->pclGetInstance()) {
      clInstance._SetInstanceClasse(pclClasse,
                                    pclClasse->pclGetClasse() != nullptr ? pclClasse->pclGetClasse()->pclGetManipulateur()
                                                                         : nullptr,
                                    CManipuleInstance::kREFERENCE_FORTE);
    }
    pclDelegue->Release();
  } else {
    if (pclDelegue != nullptr) pclDelegue->Release();
    const int e = __eChercheProcedure(clRecherche, &m_clErreur);
    if (e >= 2 || clRecherche.m_pclResultat == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, kERR_PROCEDURE_THREAD, pszProcedure != nullptr ? pszProcedure : L"");
      return false;
    }
    clCode.pclInfo = clRecherche.m_pclResultat;
    pclInstance = &clRecherche.m_clInstance;
    if (clRecherche.m_pclVMResultat != nullptr) pclVMConstruction = clRecherche.m_pclVMResultat;
  }
  // 3.
  if (gpclMainVM != nullptr && (gpclMainVM->nGetModeThread() & CMainVM::kMODE_THREAD_LIBRE) == 0 &&
      !gpclMainVM->bVerifieProcedureThread(pszNom, clCode.pclInfo, &m_clErreur)) {
    return false;
  }
  // 4.
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  return pclVMConstruction->__bThreadExecute(pclInstance, clCode, pszNom, pclParam, nNbParam, nOptions, this,
                                             pstAppel);
}

bool CVM::__bThreadExecuteAnonyme(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam,
                                  int nOptions) {
  ActiveMTEnCours();
  const CTString strNom = gpclMainVM != nullptr ? gpclMainVM->cszGetNomThreadAutomatique(nullptr) : CTString();
  CCodeAExecuter clCode;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  return __bThreadExecute(pclInstance, clCode, strNom.pszGet(), m_pclSommetPile - nNbParam, nNbParam, nOptions,
                          nullptr, nullptr);
}

bool CVM::__bThreadExecute(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode, const wchar_t* pszNom,
                           CSLevel* pclParam, int nNbParam, int nOptions, CVM* pclAppelant, STKLAppel* pstAppel) {
  if (gpclMainVM == nullptr) return false;
  CThread* pclThread = nullptr;
  {
    // 1.
    CSectionSiMT clCreation(CMainVM::ms_stSectionCritiqueCreationThread);
    // The name again, under the lock that adds threads to the registry:
    // two starts under one name at once make one thread, not two.
    if (pszNom != nullptr && pszNom[0] != 0) {
      CTString strRecherche;
      strRecherche.SetStandard(pszNom);
      if (gpclMainVM->bThreadExiste(strRecherche.pszGet())) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, kERR_THREAD_EXISTE, pszNom);
        return false;
      }
    }
    // 2.
    pclThread = gpclMainVM->pclAlloueThread(pszNom, clCode.pclInfo, nOptions, m_pclThread, &m_clErreur);
    if (pclThread == nullptr) return false;
    // 3.
    CParametrePile clEmpile(pclParam, nNbParam);
    CCopieContexteQB clCopie;
    const int e = gpclMainVM->eConstruitThread_SCCT(pclThread, this, pclInstance, clCode, &clEmpile, 0, nOptions,
                                                    clCopie, &m_clErreur);
    // 4.
    if (e != 0) {
      delete pclThread;
      if (e == RESULTATCODE_SANS_CODE) return true;
      if (e == RESULTATCODE_INDISPONIBLE) m_clErreur.SetUserError(&gstMyModuleInfo0, kERR_CODE_INDISPONIBLE);
      return false;
    }
    // 5. The thread starts with its copy of the caller's database context,
    // or not at all.
    if (!clCopie.bEffectueCopie(this, &m_clErreur)) {
      gpclMainVM->AnnuleThread_SCCT(pclThread);
      return false;
    }
  }
  // 6. The new thread may need the language's section while the caller
  // waits for its start.
  if (pclAppelant != nullptr) pclAppelant->vLibereSectionCritique(pstAppel);
  // 7.
  CXPtr_Release<CWaitableRefEvent> clDemarrage;
  if ((nOptions & kOPTION_ATTEND_DEMARRAGE) != 0) clDemarrage.Prend(pclThread->pclGetSignalDemarrage());
  // 8.
  if (!pclThread->bStartThread(&m_clErreur)) {
    gpclMainVM->AnnuleThread_SCCT(pclThread);
    return false;
  }
  if (clDemarrage && m_pclThread != nullptr) {
    m_pclThread->vThreadAttend(clDemarrage.Get(), -1, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
  } else if (clDemarrage) {
    clDemarrage->vWait();
  }
  return true;
}

int CVM::ePrepareParametreThread_SCCT(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode,
                                      IEmpileParametreAppel* piEmpile, unsigned int, CVM* pclSource,
                                      CXError* pclErreur) {
  // 1.
  if (pclSource != nullptr) CopieContexte(pclSource);
  // 2.
  if (piEmpile == nullptr) return 0;
  // 3.
  CSLevel* pclSommet = m_pclSommetPile;
  const int n = piEmpile->vnEmpileParametreAppel(pclSommet);
  m_pclSommetPile = pclSommet;
  m_nNbParametreThread = n;
  // 4.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  const CCodeInfo* pclSyntaxe =
      clCode.pclInfo != nullptr ? __pclDetermineSyntaxe(clCode.pclInfo, n, pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr)
                                : nullptr;
  CCodeAExecuter clSyntaxe = clCode;
  if (pclSyntaxe != nullptr) clSyntaxe.pclInfo = const_cast<CCodeInfo*>(pclSyntaxe);
  if (m_pclThread != nullptr) m_pclThread->m_pclInfoEnCours = clSyntaxe.pclInfo;
  // 5.
  CCodeExec* pclFrame = nullptr;
  const int e = __eGetExecTraitement(clSyntaxe, pclFrame, pclErreur);
  if (e != RESULTATCODE_EXECUTE) {
    // 7.
    bDepileNiveau(n + 2);
    m_nNbParametreThread = -2;
    return e;
  }
  // 6.
  if (!__bBeforeRun(pclInstance, pclFrame, n, 1)) {
    __AfterRun();
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
    bDepileNiveau(n + 2);
    m_nNbParametreThread = -2;
    return RESULTATCODE_ECHEC;
  }
  m_pclValeurRetour = pclGetNiveau(n + 2);
  // A method of a class instance: the instance's end stops the thread, and
  // the thread keeps the instance's block until it ends.
  if (pclInstance != nullptr && pclInstance->eGetGenre() == CManipuleInstance::GENRE_INSTANCE &&
      pclInstance->pclGetInstance() != nullptr && m_pclThread != nullptr) {
    CInstanceClasse* pclClasse = pclInstance->pclGetInstance();
    pclClasse->pclGetEnsembleThread()->xAjoute(m_pclThread);
    pclClasse->AjouteReferenceFaible();
    m_pclThread->m_pclInstanceEnsemble = pclClasse;
  }
  return 0;
}

void CVM::__AttacheThread_SCCT(CThread* pclThread) {
  pclThread->m_pclVMParent = this;
  m_tabThread.xAjoute(pclThread);
}

// ---- The main machine's side ------------------------------------------------------------

int CMainVM::eConstruitThread_SCCT(CThread* pclThread, CVM* pclAppelant, CManipuleInstance* pclInstance,
                                   const CCodeAExecuter& clCode, IEmpileParametreAppel* piEmpile, unsigned int nFlags,
                                   int nOptions, CCopieContexteQB& clCopie, CXError* pclErreur) {
  // 1. The caller's element object (the window or control whose code runs)
  // may go with the thread.
  bool bGardeElement = pclAppelant != nullptr && pclAppelant->piGetObjetElement() != nullptr;
  // 2. A procedure that runs in the project's global context (option bit 1
  // lets a procedure of a context choose it) is owned by the project's
  // machine, without the element; any other by the caller's.
  CVM* pclProprietaire = pclAppelant;
  if (clCode.pclInfo != nullptr && clCode.pclInfo->bContexteGlobal((nOptions & kOPTION_CONTEXTE_GLOBAL) != 0)) {
    CContexteExecution* pclContexte = pclAppelant != nullptr ? pclAppelant->pclGetContexteExecution() : nullptr;
    if (pclContexte != nullptr && pclContexte->pclGetVMProjet() != nullptr) pclProprietaire = pclContexte->pclGetVMProjet();
    bGardeElement = false;
  }
  // 3. (The new machine takes a copy of the owner's element context.)
  CVM* pclVM = CVM::s_pclCreeVM_Thread(pclProprietaire, pclThread);
  pclThread->m_pclVMPropre = pclVM;
  pclThread->m_pclVMCourante = pclVM;
  // 4. Only an element of the caller's own execution context goes along.
  if (bGardeElement) {
    IVM* piVMElement = pclAppelant->piGetObjetElement()->vpiGetVM();
    bGardeElement = piVMElement != nullptr &&
                    static_cast<CVM*>(piVMElement)->pclGetContexteExecution() == pclAppelant->pclGetContexteExecution();
  }
  // 5.
  const int e = pclVM->ePrepareParametreThread_SCCT(pclInstance, clCode, piEmpile, nFlags,
                                                    bGardeElement ? pclAppelant : nullptr, pclErreur);
  if (e != 0) {
    pclThread->m_pclVMPropre = nullptr;
    pclThread->m_pclVMCourante = nullptr;
    pclVM->Release();
    return e;
  }
  // 6.
  AjouteThread(pclThread, pclVM->pclGetCodeExec());
  {
    CSectionSiMT clSection(ms_stSectionCritiqueCreationThread);
    pclProprietaire->__AttacheThread_SCCT(pclThread);
  }
  // The execution context knows the thread until its end is told.
  CContexteExecution::CContexteThread* pstContexteThread = nullptr;
  if (CContexteExecution* pclContexte = pclVM->pclGetContexteExecution()) {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    pstContexteThread = pclContexte->pstNouveauThread_SansSC(pclThread, pclVM);
  }
  // 7. Without a copy asked for, the machine makes its context on first
  // use; otherwise the owner's is copied (at the start), or, when the
  // owner has none, the new machine makes its own now.
  const bool bCopie1 = (nOptions & kOPTION_COPIE_QB_1) != 0;
  const bool bCopie2 = (nOptions & kOPTION_COPIE_QB_2) != 0;
  pclThread->m_nModeCopieQB = bCopie1 ? 1 : bCopie2 ? 2 : 1;
  if (!bCopie1 && !bCopie2) return 0;
  if (CExecContexteQB* pclSource = pclProprietaire->pclGetContexteQB()) {
    clCopie.PrepareCopie(pclThread, pstContexteThread, pclSource,
                         static_cast<CopieContexteQB::EMode>(pclThread->m_nModeCopieQB));
  } else if (pclVM->pclCreeContexteQB(pclErreur) == nullptr) {
    __AnnuleInscriptionThread_SCCT(pclThread);
    return RESULTATCODE_ECHEC;
  }
  return 0;
}

void CMainVM::AnnuleThread_SCCT(CThread* pclThread) {
  __AnnuleInscriptionThread_SCCT(pclThread);
  delete pclThread;
}

void CMainVM::__AnnuleInscriptionThread_SCCT(CThread* pclThread) {
  CSectionSiMT clCreation(ms_stSectionCritiqueCreationThread);
  if (pclThread->m_pclVMParent != nullptr) pclThread->m_pclVMParent->tabGetThread().SupprimeThread_SCCT(pclThread);
  // (Also when a failed system start released the machine and its frame.)
  pclThread->DetacheInstance_SCCT(pclThread->m_pclVMParent);
  {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
      if (m_tabThread[i] == pclThread) {
        m_tabThread.SupprimeCompacte(i);
        --m_nNbThread;
        break;
      }
    }
  }
  if (pclThread->m_pclVMParent != nullptr) {
    if (CContexteExecution* pclContexte = pclThread->m_pclVMParent->pclGetContexteExecution()) {
      pclContexte->__LibereContexteThread(pclThread);
    }
  }
  __TransmetInformation(kINFORMATION_FIN_THREAD, pclThread);
  // (A failed system start released it already.)
  if (pclThread->m_pclVMPropre != nullptr) {
    CVM* pclVM = pclThread->m_pclVMPropre;
    pclThread->m_pclVMPropre = nullptr;
    pclVM->Release();
  }
  pclThread->m_pclVMCourante = nullptr;
  pclThread->m_pclVMParent = nullptr;
}

}  // namespace vj
