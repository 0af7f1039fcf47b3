// Entries of external languages and of threads the run-time did not
// start: the brackets around their runs (saved registers and a reference
// on the machine), and the run of a delegate for an external caller on a
// known or an unknown thread.

#include <new>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TraitementExterne.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "include/CXPtrObjet.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/FormatCode.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CCopieContexteQB.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kLIEU_VME_EXTERNE = 158;       // the internal error of a delegate without machine
constexpr u16 kTYPE_REFERENCE_NIVEAU = 74;   // a slot that refers to a slot held elsewhere
constexpr int kDELEGUE_SIMPLE = 1;           // the plain delegate of a found procedure

// The code of a delegate's treatment.
CCodeAExecuter clCodeDe(CDelegue* pclDelegue) {
  CCodeAExecuter clCode;
  clCode.nIdElement = pclDelegue->m_nIdElement;
  clCode.nTraitement = pclDelegue->m_nTraitement;
  clCode.pclInfo = pclDelegue->m_pclInfo;
  clCode.pclParent = pclDelegue->vpclGetTraitementParent();
  return clCode;
}

}  // namespace

// ---- Local registers ------------------------------------------------------------------------

void CVM::SauveContexteLocal() {
  __CompleteSauvesPartielles();
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STContexteLocalVM));
  if (pBloc == nullptr) throw std::bad_alloc();
  ::new (pBloc) STContexteLocalVM(static_cast<const STContexteLocalVM&>(*this));
  m_pSauveContexteLocal = pBloc;
  m_pclCodeExecProcedure = nullptr;
  m_pclListeAny = nullptr;
}

void CVM::RestaureContexteLocal() {
  void* pBloc = m_pSauveContexteLocal;
  if (pBloc == nullptr) return;
  __CompleteSauvesPartielles();
  static_cast<STContexteLocalVM&>(*this) = *static_cast<const STContexteLocalVM*>(pBloc);
  __clGetBlocMemoire().Libere(pBloc);
}

// ---- External-language brackets ---------------------------------------------------------------

bool CVM::bPrepareExecutionExterne() {
  if (!__bSauveContexte(kSAUVE_EXTERNE, nullptr)) return false;
  AddRef();
  return true;
}

void CVM::TermineExecutionExterne() {
  RestaureContexte();
  Release();
}

void CVM::DebutLangageExterneHorsVJTouche() {
  AddRef();
  SauveContexteLocal();
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = m_piObjetElement;
}

void CVM::FinLangageExterneHorsVJTouche() {
  RestaureContexteLocal();
  Release();
}

// ---- Delegates run for external callers ----------------------------------------------------

int CVM::__s_eConstruitThreadTraitementExterne(CThread*& pclThread, CDelegue* pclDelegue,
                                               IEmpileParametreAppel* piEmpile, unsigned int nOption,
                                               CXError* pclErreur) {
  pclThread = nullptr;
  if (gpclMainVM == nullptr || pclDelegue == nullptr) return RESULTATCODE_ECHEC;
  CVM* pclVMElement = pclDelegue->pclGetElement() != nullptr ? pclDelegue->pclGetElement()->pclGetVM() : nullptr;
  if (pclVMElement == nullptr) return RESULTATCODE_SANS_CODE;
  CMainVM::s_InitThread();
  ActiveMTEnCours();
  const CTString strNom = gpclMainVM->cszGetNomThreadAutomatique(nullptr);
  CThread* pclPrincipal = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr;
  CThread* pcl = gpclMainVM->pclAlloueThread(strNom.pszGet(), pclDelegue->m_pclInfo, static_cast<int>(nOption),
                                              pclPrincipal, pclErreur);
  if (pcl == nullptr) return RESULTATCODE_ECHEC;
  pcl->SetThreadSystemeCourant();
  int e = RESULTATCODE_ECHEC;
  {
    CSectionSiMT clCreation(CMainVM::ms_stSectionCritiqueCreationThread);
    CManipuleInstance clInstance;
    clInstance.SetInstanceClasse(pclDelegue->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
    CCopieContexteQB clCopie;
    e = gpclMainVM->eConstruitThread_SCCT(pcl, pclVMElement, clInstance.bDesigne() ? &clInstance : nullptr,
                                          clCodeDe(pclDelegue), piEmpile, 0, static_cast<int>(nOption), clCopie,
                                          pclErreur);
    // The database context copied from the element machine's: a failed
    // copy is a failure.
    if (e == RESULTATCODE_EXECUTE && !clCopie.bEffectueCopie(pclVMElement, pclErreur)) {
      gpclMainVM->AnnuleThread_SCCT(pcl);
      return RESULTATCODE_ECHEC;
    }
  }
  if (e != RESULTATCODE_EXECUTE) {
    delete pcl;
    if (e == RESULTATCODE_SANS_CODE) return RESULTATCODE_SANS_CODE;
    if (e == RESULTATCODE_INDISPONIBLE && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    }
    return RESULTATCODE_ECHEC;
  }
  pclThread = pcl;
  return RESULTATCODE_EXECUTE;
}

CVM* CVM::s_pclPrepareTraitementExterne(CDelegue* pclDelegue, signed char& bNouveauThread) {
  bNouveauThread = 0;
  if (pclDelegue == nullptr) return nullptr;
  CThread* pclCourant = CThread::s_pclGetThreadCourant();
  if (pclCourant != nullptr) {
    CVM* pclVM = nullptr;
    if (pclDelegue->eGetVMExecution(pclVM, pclCourant->m_pclVMCourante, pclCourant) != CDelegue::VME_TROUVEE ||
        pclVM == nullptr) {
      return nullptr;
    }
    if (!pclVM->bPrepareExecutionExterne()) return nullptr;
    return pclVM;
  }
  bNouveauThread = 1;
  CThread* pclThread = nullptr;
  _CXErrorModule0 clErreur;
  if (__s_eConstruitThreadTraitementExterne(pclThread, pclDelegue, nullptr, 0, &clErreur) != RESULTATCODE_EXECUTE) {
    return nullptr;
  }
  CThread::s_SetThreadCourant(pclThread);
  return pclThread->m_pclVMPropre;
}

bool CVM::s_bExecuteTraitementExterne(CVM* pclVM, CDelegue* pclDelegue, CSLevel* pclParam, int nNbParam,
                                      CSLevel* pclRetour, unsigned int nOption, CXError* pclErreur) {
  if (pclVM == nullptr || pclDelegue == nullptr) return false;
  // Room for the block: return slot, the references, the count.
  if (pclVM->__bSansPlace(static_cast<std::ptrdiff_t>(nNbParam) + 2)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
      pclErreur->AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_LIMITE_EXECUTION);
    }
    return false;
  }
  // The procedure works on the caller's slots.
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
  for (int i = 0; i < nNbParam; ++i) {
    CSLevel* pcl = pclVM->pclEmpileNiveau();
    pcl->SetTypeSimple(kTYPE_REFERENCE_NIVEAU, false);
    pcl->SetPointeur(pclParam + i);
  }
  CSLevel* pclCompte = pclVM->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(nNbParam);
  CManipuleInstance clInstance;
  clInstance.SetInstanceClasse(pclDelegue->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
  const CCodeAExecuter clCode = clCodeDe(pclDelegue);
  const bool b = pclVM->__bExecuteTraitementInterne(clCode.pclInfo, nullptr, nNbParam, pclRetour,
                                                    clInstance.bDesigne() ? &clInstance : nullptr, nullptr,
                                                    pclDelegue->m_piObjet, pclVM->m_pclContexteQBElement, nOption,
                                                    nullptr, clCode.pclParent);
  if (!b && pclErreur != nullptr && pclErreur != &pclVM->m_clErreur) pclErreur->Copy(&pclVM->m_clErreur);
  return b;
}

bool CVM::s_bExecuteTraitementExterne(CDelegue* pclDelegue, CSLevel* pclParam, int nNbParam, CSLevel* pclRetour,
                                      unsigned int nOption, CXError* pclErreur) {
  if (pclDelegue == nullptr) return false;
  CThread* pclCourant = CThread::s_pclGetThreadCourant();
  // 1. A thread the run-time knows.
  if (pclCourant != nullptr) {
    CVM* pclVM = nullptr;
    const int e = pclDelegue->eGetVMExecution(pclVM, pclCourant->m_pclVMCourante, pclCourant);
    if (e == CDelegue::VME_AUCUNE) return true;
    if (e != CDelegue::VME_TROUVEE || pclVM == nullptr) {
      RemplitErreurInterne(pclErreur, kLIEU_VME_EXTERNE, e);
      if (pclErreur != nullptr) pclErreur->AddDebugMessagePrintf(L"RVME = %d", e);
      return false;
    }
    if (!pclVM->__bSauveContexte(kSAUVE_EXTERNE, nullptr)) {
      if (pclErreur != nullptr && pclErreur != &pclVM->m_clErreur) pclErreur->Copy(&pclVM->m_clErreur);
      return false;
    }
    pclVM->AddRef();
    const bool b = s_bExecuteTraitementExterne(pclVM, pclDelegue, pclParam, nNbParam, pclRetour, nOption, pclErreur);
    pclVM->RestaureContexte();
    pclVM->Release();
    return b;
  }
  // 2. A thread of its own for the run.
  CThread* pclThread = nullptr;
  CParametrePile clEmpile(pclParam, nNbParam);
  const int e = __s_eConstruitThreadTraitementExterne(pclThread, pclDelegue, &clEmpile, nOption, pclErreur);
  bool b = e == RESULTATCODE_SANS_CODE;
  if (e == RESULTATCODE_EXECUTE) {
    CThread::s_SetThreadCourant(pclThread);
    CVM* pclVM = pclThread->m_pclVMPropre;
    pclVM->AddRef();
    pclVM->StartThread(pclRetour);
    pclVM->Release();
    CThread::s_SetThreadCourant(nullptr);
    b = true;
  }
  CMainVM::s_TermThread();
  return b;
}

void CVM::TermineThreadExecutionExterne() {
  TermineThread();
  CThread::s_SetThreadCourant(nullptr);
  CMainVM::s_TermThread();
}

// ---- Treatments compiled outside -----------------------------------------------------------

bool bLitTraitementExterne(const u8* pby, u64 nTaille, STTraitementExterne& st, CXError* pclErreur) {
  auto bEchec = [pclErreur]() {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return false;
  };
  if (pby == nullptr || nTaille < 2 || nTaille > 0xFFFFFFFFu) return bEchec();
  auto nMot = [pby](u64 n) { return static_cast<u16>(pby[n] | (pby[n + 1] << 8)); };
  auto nDMot = [pby](u64 n) {
    return static_cast<u32>(pby[n]) | (static_cast<u32>(pby[n + 1]) << 8) | (static_cast<u32>(pby[n + 2]) << 16) |
           (static_cast<u32>(pby[n + 3]) << 24);
  };
  if (nMot(0) == formatcode::kMAGIC_TRAITEMENT) {
    st.clCompat = CCompatAnsiUnicode::Version16;
    st.pbyCode = pby;
    st.nTaille = static_cast<u32>(nTaille);
    return true;
  }
  // The compatibility section: u32 L, then L bytes (format, kind, version).
  if (nTaille < 4) return bEchec();
  const u64 nLongueur = nDMot(0);
  if (nLongueur < 12 || nLongueur > nTaille - 4) return bEchec();
  const u32 nType = nDMot(8);
  const u32 nVersion = nDMot(12);
  if (nDMot(4) != CCompatAnsiUnicode::kVERSION_FORMAT || nType < CCompatAnsiUnicode::COMPAT_VERSION16 ||
      nType > CCompatAnsiUnicode::COMPAT_UNICODE) {
    return bEchec();
  }
  const u64 nDebut = 4 + nLongueur;
  if (nTaille - nDebut < 2 || nMot(nDebut) != formatcode::kMAGIC_TRAITEMENT) return bEchec();
  st.clCompat = CCompatAnsiUnicode(nType, nVersion);
  st.pbyCode = pby + nDebut;
  st.nTaille = static_cast<u32>(nTaille - nDebut);
  return true;
}

bool CVM::vbDeclareTraitementExterne(const wchar_t* pszNom, CSimpleBuffer* pclBuffer,
                                     CXPtrObjet<IAppelMethode>* ppMethode, CXError* pclErreur) {
  // 1.
  STTraitementExterne st;
  if (pclBuffer == nullptr ||
      !bLitTraitementExterne(static_cast<const u8*>(pclBuffer->pGetData()), pclBuffer->nGetSize(), st, pclErreur)) {
    return false;
  }
  // 2.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  if (pclBloc == nullptr) return false;
  CCodeInfo* pclInfo = pclBloc->pclCreeModuleDynCompile(pszNom != nullptr ? pszNom : L"", L"", nullptr,
                                                        CCodeBlocExec::STModule{st.pbyCode, st.nTaille}, st.clCompat,
                                                        nullptr, pclErreur);
  if (pclInfo == nullptr || pclInfo->pclGetTraitement() == nullptr) return false;
  // 3.
  if (ppMethode != nullptr) {
    if (pclErreur != nullptr) pclErreur->RAZ();
    CChercheTraitementInterne clRecherche(this, pszNom != nullptr ? pszNom : L"");
    clRecherche.m_pclResultat = pclInfo;
    CDelegue* pclDelegue = pclConstruitDelegue(clRecherche, kDELEGUE_SIMPLE);
    if (pclDelegue != nullptr) ppMethode->Set(static_cast<IAppelMethode*>(pclDelegue));
  }
  return true;
}

bool CVM::bDeclareTraitementExterne_OBSOLETE(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, void** ppMethode,
                                             CXError* pclErreur) {
  CXPtrObjet<IAppelMethode> clMethode;
  const bool b = vbDeclareTraitementExterne(pszNom, pclBuffer, ppMethode != nullptr ? &clMethode : nullptr, pclErreur);
  if (ppMethode != nullptr) *ppMethode = clMethode.Detache();
  return b;
}

}  // namespace vj

