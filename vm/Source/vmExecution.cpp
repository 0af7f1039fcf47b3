// The run loop of a machine: one run of a frame's code, instruction by
// instruction, with the three limits of nested runs; the preparation and the
// end of a run; the loop of the embedding interface; the report of opcodes
// that this machine does not know; the switch to the traced library calls.
#include <new>

#include "util/strings/CTString.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteQB.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kETAT_EXCEPTION_EN_COURS = 2;
constexpr u32 kFLAGS_EXCEPTION_FIN_RUN = CActionErreur::kFLAG_EXCEPTION_10 | CActionErreur::kFLAG_EXCEPTION_100;
constexpr int kNUMERO_NOUVELLE_INSTRUCTION = 32;
}  // namespace

// ---- __MainRun -------------------------------------------------------------------

// What the entry of a run changed and its end gives back. When an exception
// other than the library's error object leaves the loop, the destructor
// gives it back all the same (the nesting count, the treatment's section,
// the external-call bit and the stack level), so that the machine stays
// usable for the runs around this one.
class CVM::CEntreeRun {
 public:
  CEntreeRun(CVM* pclVM, CCodeTraitement* pclTraitement)
      : m_pclVM(pclVM),
        m_pclTraitement(pclTraitement),
        m_nSansValeur(pclVM->m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR),
        m_nNiveauBase(pclVM->nGetNbNiveaux()) {}
  CEntreeRun(const CEntreeRun&) = delete;
  CEntreeRun& operator=(const CEntreeRun&) = delete;
  ~CEntreeRun() {
    if (m_bTermine) return;
    m_pclVM->m_nOptionAppelExterne =
        (m_pclVM->m_nOptionAppelExterne & ~kAPPEL_EXTERNE_SANS_VALEUR) | m_nSansValeur;
    m_pclVM->DepileVersNiveau(m_nNiveauBase);
    Rend();
  }
  // Leaves the treatment's section and gives the nesting count back.
  void Rend() {
    if (m_bSection) m_pclVM->FinSectionCritiqueTraitement(m_pclTraitement);
    if (m_bImbrique) --m_pclVM->m_nNbAppelImbrique;
    m_bSection = m_bImbrique = false;
    m_bTermine = true;
  }

  CVM* m_pclVM;
  CCodeTraitement* m_pclTraitement;
  u32 m_nSansValeur;
  int m_nNiveauBase;
  bool m_bSection = false;
  bool m_bImbrique = false;
  bool m_bTermine = false;
};

void CVM::__MainRun(IObjetAPCode* piObjet, IObjetAPCode* piOrigine, CContexteExecution* pclContexte) {
  CCodeExec* const pclFrame = m_pclCodeExec;
  CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  CEntreeRun clEntree(this, pclTraitement);

  // 1. The treatment's own critical section, when several threads run.
  if (bMTEnCours()) {
    if (!bDebutSectionCritiqueTraitement(pclTraitement)) {
      clEntree.m_bTermine = true;
      __bErreurExecution(&m_clErreur);
      return;
    }
    clEntree.m_bSection = true;
  }
  // 2. The call-analysis record (the profiler's flags only for a machine it
  // may record).
  CInfoAnalyseAppel clAnalyse(m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient
                                                               : nullptr,
                              (m_nOptionVM & kOPTIONVM_PROFILER) != 0);
  __AvantExecutionTraitement(&clAnalyse, pclContexte);
  // 3.
  m_piObjetAPCode = piObjet;
  m_piObjetAPCodeOrigine = piOrigine;
  pclFrame->m_piObjetAPCode = piObjet;
  // 4. (the bit and, 5., the base level are kept by clEntree)
  m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_SANS_VALEUR;
  // 6. The limits: the value stack, the nesting, the native stack.
  bool bLimite = m_pclSommetPile >= m_pclLimitePile;
  if (!bLimite) {
    clEntree.m_bImbrique = true;
    bLimite = m_nNbAppelImbrique++ > kNB_APPEL_IMBRIQUE_MAX;
    if (!bLimite && m_pclThread != nullptr && m_pclThread->m_nGardePile != 0) {
      bLimite = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) <= m_pclThread->m_nGardePile;
    }
  }

  if (bLimite) {
    __EtapesLimite();
  } else {
    // 7. The table of the frame's code version.
    m_nVersionCode = pclTraitement->nGetVersionCode();
    m_pTabInst = gpGetTabInst(m_nVersionCode);
    // The code is untrusted: an opcode outside the treatment's code (code
    // that runs off its end, a jump out of it) is damaged code, and so is an
    // operand past its end (the readers throw XCodeHorsLimite).
    const u8* const pbyDebut = pclTraitement->pbyGetCode();
    const std::size_t nTaille = pclTraitement->nGetTailleCode();
    // The top stays between the base and the limit: one unsigned test tells
    // damaged code below the base and a loop that pushes without end.
    const auto nNiveauxMax = static_cast<std::size_t>(m_pclLimitePile - m_pclDebutPile);
    // The loop: one byte, one entry, one call, while the run flag is set. The
    // entry is read afresh at every step (a switch of the tables applies at
    // once).
    while (m_bExecution.load(std::memory_order_relaxed)) {
      if (static_cast<std::size_t>(pclFrame->m_pbyCode - pbyDebut) >= nTaille) [[unlikely]] {
        __CodeHorsLimite(pclFrame);
        continue;
      }
      const u8 nOpcode = *pclFrame->m_pbyCode++;
      try {
        m_pTabInst[nOpcode].load(std::memory_order_relaxed)(this);
      } catch (CXError& clErreur) {
        __bErreurExecution(&clErreur);
      }
      if (static_cast<std::size_t>(m_pclSommetPile - m_pclDebutPile) > nNiveauxMax) [[unlikely]] {
        __PileHorsBornes(pclFrame);
      }
    }
    // End step 1: the frame points at the instruction that ended it.
    --pclFrame->m_pbyCode;
    __VerifieGardePile(pclFrame);
  }

  // End steps. 2. A return ends only this run.
  if (m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_QUITTE) {
    SetModeExecution(MODEEXEC_EXECUTION, true);
  }
  // 3. The exception that this frame's choice ends with the run.
  if (m_pclThread != nullptr && m_pclThread->m_nEtatException == kETAT_EXCEPTION_EN_COURS &&
      pclFrame->m_pclActionException != nullptr &&
      (pclFrame->m_pclActionException->nGetFlags() & kFLAGS_EXCEPTION_FIN_RUN) == kFLAGS_EXCEPTION_FIN_RUN) {
    m_pclThread->m_nEtatException = 0;
    m_pclThread->m_nEtatExceptionMot = 0;
  }
  // 4.
  m_nOptionAppelExterne = (m_nOptionAppelExterne & ~kAPPEL_EXTERNE_SANS_VALEUR) | clEntree.m_nSansValeur;
  // 5. The loops still open, innermost first.
  for (int n = pclFrame->m_nNbBoucle; n > 0 && pclFrame->m_nNbBoucle > 0; --n) __bTermineUneBoucle(false);
  // 6., 7. The slots first: a reference that damaged code left on the
  // stack holds a local that the release of the locals frees.
  DepileVersNiveau(clEntree.m_nNiveauBase);
  pclFrame->LibereVariableLocale(this);
  // 8.
  __ApresExecutionTraitement(&clAnalyse);
  // 9., 10. (11: the record goes with the scope.)
  clEntree.Rend();
}

void CVM::__EtapesLimite() {
  // 1. Native stack for the error handling, once per thread.
  if (m_pclThread != nullptr && m_pclThread->m_bAllocationPileUnique &&
      m_pclThread->m_nGardePile >= kALLOCATION_PILE_UNIQUE + 1) {
    m_pclThread->m_bAllocationPileUnique = false;
    m_pclThread->m_nGardePile -= kALLOCATION_PILE_UNIQUE;
  }
  // 2., 3.
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_LIMITE_EXECUTION);
  if (m_nNbAppelImbrique > kNB_APPEL_IMBRIQUE_MAX) m_clErreur.AddDebugMessageNoFormat(L"LIMITE_NB_MAX_APPEL_PROCEDURE");
  __bErreurExecution(&m_clErreur);
}

// ---- Preparation and end of a run ------------------------------------------------

bool CVM::__bBeforeRun(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam,
                       unsigned int nOption) {
  // 1. The local context, saved in the thread's block allocator.
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STContexteLocalVM));
  if (pBloc == nullptr) throw std::bad_alloc();
  ::new (pBloc) STContexteLocalVM(static_cast<const STContexteLocalVM&>(*this));
  m_pSauveContexteLocal = pBloc;
  m_pclCodeExecProcedure = nullptr;
  m_pclListeAny = nullptr;
  m_pclCodeExec = pclFrame;
  // 2. The instance whose method runs; a class instance with a database
  // context of its own runs with it (the machine's comes back after).
  if (pclInstance != nullptr && pclInstance->bDesigne()) {
    pclFrame->m_clInstance = *pclInstance;
    CContexteQB* pclQB = pclInstance->bInstanceVivante() ? pclInstance->pclGetInstance()->pclGetContexteQB() : nullptr;
    if (pclQB != nullptr) {
      CThread* pclProprietaire = pclQB->vpclGetThread();
      if (pclProprietaire != nullptr && !pclProprietaire->bThreadAppelant()) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB_INSTANCE);
        return false;
      }
      pclFrame->m_pclContexteQBSauve = m_pclContexteQB;
      m_pclContexteQB = pclQB->vpclGetContexteExec();
    }
  }
  // 3.
  SetModeExecution(MODEEXEC_EXECUTION, true);
  pclFrame->m_pclVM = this;
  m_pclValeurRetour = nullptr;
  // 4.
  if (!pclFrame->bDeclarationVariable(nNbParam, nOption, (m_nOptionDeclaration & 0x2) != 0 ? 1 : 0,
                                      m_pclContexteElement)) {
    return false;
  }
  return pclFrame->bInitCacheDirect();
}

void CVM::__AfterRun() {
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame != nullptr) {
    // 1.
    if (pclFrame->m_pclContexteQBSauve != nullptr) {
      m_pclContexteQB = pclFrame->m_pclContexteQBSauve;
      pclFrame->m_pclContexteQBSauve = nullptr;
    }
    // 2.
    while (CZList* p = pclFrame->m_listeTraitementDiffere.pPremier()) {
      p->Detache();
      m_listeTraitementDiffere.Ajoute(p);
    }
    // 3.
    pclFrame->Release();
  }
  m_pclCodeExec = nullptr;
  // 4.
  if (m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_QUITTE) {
    SetModeExecution(MODEEXEC_EXECUTION, true);
  }
  // 5.
  void* pBloc = m_pSauveContexteLocal;
  if (pBloc != nullptr) {
    static_cast<STContexteLocalVM&>(*this) = *static_cast<const STContexteLocalVM*>(pBloc);
    __clGetBlocMemoire().Libere(pBloc);
  }
}

CBlocMemoire& CVM::__clGetBlocMemoire() {
  if (m_pclThread != nullptr) return m_pclThread->m_clBlocMemoire;
  if (!m_pclBlocMemoirePropre) m_pclBlocMemoirePropre = std::make_unique<CBlocMemoire>();
  return *m_pclBlocMemoirePropre;
}

// ---- Saved contexts ----------------------------------------------------------------

namespace {
// A saved context: the registers, then the kind of the entry and the
// pointer that describes it.
struct STBlocSauveContexte : STContexteVM {
  int nType = 0;
  void* pInfo = nullptr;
};
}  // namespace

void CVM::__AjouteInfoContexte(int nType, void* pInfo) {
  auto nom = [](const wchar_t* psz) { return psz != nullptr ? psz : L""; };
  auto nomFrame = [&](void* p) -> const wchar_t* {
    auto* pclFrame = static_cast<CCodeExec*>(p);
    if (pclFrame == nullptr) return L"";
    pclFrame->vLoadDebugInfo();
    return nom(pclFrame->vpszGetNomInterneCode());
  };
  auto nomInfo = [&](void* p) { return p != nullptr ? nom(static_cast<const CCodeInfo*>(p)->m_clNom.pszGet()) : L""; };
  switch (nType) {
    case kSAUVE_EXECUTION_LE: m_clErreur.AddDebugMessageNoFormat(L"Execution LE"); break;
    case kSAUVE_FIN_INITIALISATION: m_clErreur.AddDebugMessageNoFormat(L"Fin Initialisation"); break;
    case kSAUVE_APPEL_KL: m_clErreur.AddDebugMessageNoFormat(L"Appel KL"); break;
    case kSAUVE_APPEL_KL_REQUETE: m_clErreur.AddDebugMessageNoFormat(L"Appel KL Requete"); break;
    case kSAUVE_EXECUTION_CODE: m_clErreur.AddDebugMessagePrintf(L"Execution code : %s", nomFrame(pInfo)); break;
    case kSAUVE_CALLBACK:
      m_clErreur.AddDebugMessagePrintf(
          L"Execution callback : %s", pInfo != nullptr ? nom(static_cast<const CCodeTraitement*>(pInfo)->pszGetNom()) : L"");
      break;
    case kSAUVE_EXCEPTION:
      m_clErreur.AddDebugMessagePrintf(L"Execution traitement exception : %s", nomFrame(pInfo));
      break;
    case kSAUVE_ERREUR: m_clErreur.AddDebugMessagePrintf(L"Execution traitement erreur : %s", nomFrame(pInfo)); break;
    case kSAUVE_EXTERNE: m_clErreur.AddDebugMessageNoFormat(L"Execution externe"); break;
    case kSAUVE_EXECUTION_TRAITEMENT: m_clErreur.AddDebugMessagePrintf(L"Execution traitement : %s", nomInfo(pInfo)); break;
    case kSAUVE_EXECUTION_PROCEDURE: m_clErreur.AddDebugMessagePrintf(L"Execution procedure : %s", nomInfo(pInfo)); break;
    case kSAUVE_EVALUATION_DEBOGUEUR: m_clErreur.AddDebugMessageNoFormat(L"Evaluation debogueur"); break;
    case kSAUVE_PROCEDURE_STOCKEE: m_clErreur.AddDebugMessageNoFormat(L"Execution procedure stockee"); break;
    default: m_clErreur.AddDebugMessagePrintf(L"Contexte %d", nType); break;
  }
}

bool CVM::__bSauveContexte(int nType, void* pInfo) {
  // 1.
  if (m_nNbSauveContexte >= kNB_SAUVE_CONTEXTE_MAX) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_SAUVE_CONTEXTE);
    m_clErreur.AddDebugMessageNoFormat(L"Probleme d'empilement de messages Windows (prises/pertes de focus, ...)");
    __AjouteInfoContexte(nType, pInfo);
    int n = 0;
    for (auto* pBloc = static_cast<const STBlocSauveContexte*>(m_pSauveContexte);
         pBloc != nullptr && n < kNB_INFO_CONTEXTE_MAX; pBloc = static_cast<const STBlocSauveContexte*>(pBloc->m_pSauveContexte), ++n) {
      __AjouteInfoContexte(pBloc->nType, pBloc->pInfo);
    }
    return false;
  }
  // 2.
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STBlocSauveContexte));
  if (pBloc == nullptr) throw std::bad_alloc();
  auto* pstBloc = ::new (pBloc) STBlocSauveContexte();
  static_cast<STContexteVM&>(*pstBloc) = static_cast<const STContexteVM&>(*this);
  pstBloc->nType = nType;
  pstBloc->pInfo = pInfo;
  m_pSauveContexte = pBloc;
  ++m_nNbSauveContexte;
  if (m_pclThread != nullptr) {
    m_pclVMPrecedenteThread = m_pclThread->m_pclVMCourante;
    m_pclThread->m_pclVMCourante = this;
  }
  return true;
}

void CVM::__RestaureContexte() {
  void* pBloc = m_pSauveContexte;
  if (pBloc == nullptr) return;
  CVM* pclPrecedente = m_pclVMPrecedenteThread;
  static_cast<STContexteVM&>(*this) = *static_cast<const STContexteVM*>(pBloc);
  __clGetBlocMemoire().Libere(pBloc);
  --m_nNbSauveContexte;
  if (m_pclThread != nullptr) m_pclThread->m_pclVMCourante = pclPrecedente;
}

// ---- The embedding interface's loop -------------------------------------------

bool CVM::bKLEExecute(CCodeExec* pclFrame, IObjetAPCode* piObjet, CSLevel* pclResultat, signed char bOption) {
  // 1.
  AddRef();
  if (!__bSauveContexte(0, nullptr)) {
    Release();
    return false;
  }
  // 2.
  const eMODEEXEC eModeAvant = eGetModeExecution();
  const u32 nOptionAvant = m_nOptionAppelExterne;
  m_piObjetAPCode = piObjet;
  if (m_piObjetAPCodeOrigine == nullptr) m_piObjetAPCodeOrigine = piObjet;
  m_pclCodeExec = pclFrame;
  pclFrame->m_pclVM = this;
  SetModeExecution(MODEEXEC_EXECUTION, true);
  m_pclValeurRetour = nullptr;
  m_nOptionAppelExterne |= kAPPEL_EXTERNE_CALLER | kAPPEL_EXTERNE_SANS_VALEUR;
  if (bOption) m_nOptionAppelExterne |= kAPPEL_EXTERNE_AFFICHE;
  else m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_AFFICHE;
  // 3. An integer 0 below the run.
  const int nNiveauAvant = nGetNbNiveaux();
  if (CSLevel* pcl = pclEmpileNiveau()) {
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(0);
  }

  // 7. to 10.: the end, also when an exception leaves the run (it goes on
  // to the caller with the machine put back).
  auto Fin = [&]() {
    for (int n = pclFrame->m_nNbBoucle; n > 0 && pclFrame->m_nNbBoucle > 0; --n) __bTermineUneBoucle(false);
    for (int i = 0; i < pclFrame->nGetNbVariableLocale(); ++i) {
      CGeneriqueObjet* pclVariable = pclFrame->pclGetVariableLocale(i);
      if ((pclVariable->vwGetFullType(this) & 0xFEFF) == kTYPE_INSTANCE_CLASSE) CGestVar::s_TermVar(pclVariable, this);
    }
    DepileVersNiveau(nNiveauAvant);
    pclFrame->Release();
    m_pclCodeExec = nullptr;
    if (eModeAvant == MODEEXEC_ABANDON) SetModeExecution(MODEEXEC_EXECUTION, true);
    else SetModeExecution(eModeAvant, eModeAvant < MODEEXEC_QUITTE);
    m_nOptionAppelExterne = nOptionAvant;
    __RestaureContexte();
    Release();
  };

  bool bResultat = false;
  try {
    // 4.
    if (pclFrame->bDeclarationVariable(0, 0, 0, m_pclContexteElement)) {
      pclFrame->bInitCacheDirect();
      const int nNiveauBase = nGetNbNiveaux();
      m_nVersionCode = pclFrame->m_pclTraitement->nGetVersionCode();
      m_pTabInst = gpGetTabInst(m_nVersionCode);
      // 5. While the mode is below 11; the current frame read at every step;
      // no limit, no catch.
      while (m_eModeExecution.load(std::memory_order_relaxed) < MODEEXEC_QUITTE) {
        CCodeExec* pclCourant = m_pclCodeExec;
        if (pclCourant->m_pbyCode < pclCourant->m_pclTraitement->pbyGetCode() ||
            pclCourant->m_pbyCode >= pclCourant->m_pbyFinCode) {
          __CodeHorsLimite(pclCourant);
          continue;
        }
        const u8 nOpcode = *pclCourant->m_pbyCode++;
        // Only the damaged code's report is taken here; other errors go on
        // to the caller.
        try {
          m_pTabInst[nOpcode].load(std::memory_order_relaxed)(this);
        } catch (XCodeHorsLimite& clErreur) {
          __bErreurExecution(&clErreur);
        }
        if (m_pclSommetPile < m_pclDebutPile || m_pclSommetPile > m_pclLimitePile) [[unlikely]] {
          __PileHorsBornes(pclCourant);
        }
      }
      // 6.
      const eMODEEXEC eMode = eGetModeExecution();
      if (eMode == MODEEXEC_FIN) {
        __KLECallbackExterne();
      } else if (eMode != MODEEXEC_ERREUR) {
        bResultat = true;
        if (nGetNbNiveaux() > nNiveauBase && pclResultat != nullptr) pclResultat->Copie(m_pclSommetPile - 1);
        __KLECallbackExterne();
      }
    }
  } catch (...) {
    Fin();
    throw;
  }
  Fin();
  return bResultat;
}

// ---- Opcodes and tables ----------------------------------------------------------

void CVM::NouvelleInstruction() {
  const u8 nOpcode = m_pclCodeExec->m_pbyCode[-1];
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetVersionCode()),
                                   kNUMERO_NOUVELLE_INSTRUCTION);
  m_clErreur.AddDebugMessagePrintf(L"Instruction : 0x%02X", static_cast<unsigned int>(nOpcode));
  __bErreurExecution(&m_clErreur);
}

XCodeHorsLimite::XCodeHorsLimite(std::ptrdiff_t nOffset, int nLieu) : CXError(&gstMyModuleInfo0) {
  SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  AddDebugMessagePrintf(L"UEL = %d", nLieu);
  AddDebugMessagePrintf(L"Offset : %td", nOffset);
  SetErrorLevel(ERRORLEVEL_3);
}

void instruction::xOperandeHorsCode(const CCodeExec* pclFrame) {
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode());
}

void CVM::__CodeHorsLimite(CCodeExec* pclFrame) {
  const XCodeHorsLimite clErreur(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode());
  m_clErreur.Copy(&clErreur);
  __bErreurExecution(&m_clErreur);
  // Whoever took the error must have moved the run into the code; never
  // read outside it.
  const u8* pby = pclFrame->m_pbyCode;
  if (pby < pclFrame->m_pclTraitement->pbyGetCode() || pby >= pclFrame->m_pbyFinCode) {
    SetModeExecution(eGetModeExecution() >= MODEEXEC_QUITTE ? eGetModeExecution() : MODEEXEC_FIN, false);
  }
}

void CVM::__InstructionIndisponible(const char* pszNom) {
  const u8 nOpcode = m_pclCodeExec != nullptr ? m_pclCodeExec->m_pbyCode[-1] : 0;
  const int nVersion =
      m_pclCodeExec != nullptr ? static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetVersionCode()) : 0;
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, nVersion,
                                   kNUMERO_NOUVELLE_INSTRUCTION);
  m_clErreur.AddDebugMessagePrintf(L"Instruction : 0x%02X", static_cast<unsigned int>(nOpcode));
  const CTString strNom(pszNom);
  m_clErreur.AddDebugMessagePrintf(L"Instruction indisponible : %s", strNom.pszGet());
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  __bErreurExecution(&m_clErreur);
}

bool CVM::s_bActiveByteCodeEtendu() {
  gbByteCodeEtendu.store(true, std::memory_order_relaxed);
  gpTabInst_17_N[0x20].store(&AppelleInstruction<&CVM::InstEx_LibCall>, std::memory_order_relaxed);
  gpTabInst_8_16[0x20].store(&AppelleInstruction<&CVM::InstEx_LibCall>, std::memory_order_relaxed);
  gpTabInst_17_N[0x6D].store(&AppelleInstruction<&CVM::InstEx_LibCall_MultiProduit>, std::memory_order_relaxed);
  gpTabInst_8_16[0x6D].store(&AppelleInstruction<&CVM::InstEx_LibCall_MultiProduit>, std::memory_order_relaxed);
  gpTabInst_7[0x0F].store(&AppelleInstruction<&CVM::InstEx_C07_StdCall>, std::memory_order_relaxed);
  gpTabInst_7[0x10].store(&AppelleInstruction<&CVM::InstEx_C07_VStdCall>, std::memory_order_relaxed);
  return true;
}

}  // namespace vj
