// A parallel task's machine kept by its worker for the next task of the
// same instance machine, made as new between the two.
//
// The rule. Once its task ended, a kept machine must be what the machine a
// new task would make is: the next task sees nothing of the one before.
// Every state a run can leave falls in one of three groups:
// - What every run leaves and the reset gives back as a new machine has it:
//   the stack (its slots popped and looked at as a machine's end looks at
//   them, zeroed and kept in the machine with its bounds in force low
//   again, or given up when one holds anything), the thread, the
//   registers of a run (return slot, code version and its table, text
//   compatibility), the empty errors' leftovers, the counts of the call
//   roads taken, the generations of the handlers' proofs and the resolved
//   steps' counts, the caches of look-ups (methods and members by name,
//   procedures by name), the light frames' block.
// - What a new machine takes from its instance machine when made: the copy
//   of the element context, the element words, the global option; taken
//   again by bRepriseParTache, which also refuses a machine of another
//   instance machine, one whose instance machine stopped or whose element
//   instance or global variables are no longer those of its instance
//   machine, and one that another holder took while it was kept.
// - Everything else a task can set, found as a new machine has it or the
//   machine is not kept: another holder of the machine, a mode other than
//   running, a frame, a save or a nested run left, an error (level, number
//   or module) or a handler (error and exception frames, their machines,
//   the exception's dump, a thread's record of a handler entered), a
//   non-fatal error's flags, globals of its own, the users of its
//   globals, child machines, timers, started threads,
//   external threads' machines, deferred treatments, owned objects,
//   callbacks, information slots, attached objects (report, object, window,
//   access, element object, child window), hooks, the engine contexts
//   (current, element's, SetQBContext's, the nation context), the profiler
//   and the other settings a task can change (options of the machine, of
//   declarations, generic and external-call options, processing state, the
//   step budget, the compatibility settings, the density factor, the
//   assertion byte), a loop, an instance register or a borrowed instance
//   left, a pending host action or callback, the mapping manager and the
//   saved contexts' block. Whether the context element lies in the
//   machine's own block describes its storage and stays right whatever a
//   task replaced it with (RemplaceContexteElement clears it).
// A task that failed, was cancelled or stopped never gets here: its worker
// ends its machine (CParallelTask).
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "vm/Source/CVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// The rule above names every member of the machine. A member added to
// CVM or CVMTache changes these sizes: sort it into one of the rule's three
// groups (reset below, taken again, or refused unless as new), then write
// the new size here.
static_assert(sizeof(CVM) == 9896, "a member of the machine not sorted into the kept machine's rule");
static_assert(sizeof(CVMTache) == 9896, "a member of the task machine not sorted into the kept machine's rule");

namespace {

// An error as a new machine's: nothing set, the machine's own module. Its
// texts, if any were left, are freed by the reset.
[[gnu::always_inline]] inline bool bErreurVide(const CXError& cl) {
  return cl.eGetErrorLevel() == CXError::ERRORLEVEL_NONE && cl.nGetUserErrorCode() == 0 &&
         cl.nGetModuleNumber() == gstMyModuleInfo0.nModule && cl.nGetNbSubError() == 0;
}

// A member's bits as a word: zero exactly when the member is (a null
// pointer, a zero number, false).
template <class T>
std::uintptr_t nMot(T v) noexcept {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(v);
  } else {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uintptr_t));
    return static_cast<std::uintptr_t>(v);
  }
}

// Whether every one of the members is zero: their words ORed and tested
// once (a load and an OR a member, where a test and a branch each would
// cost a compare and a jump more). Every member is read: only plain
// members of the machine, which are always there to read, are passed.
template <class... T>
bool bTousNuls(T... v) noexcept {
  return (nMot(v) | ...) == 0;
}

// (The two below read their few words as the groups above are read, inline:
// they are ORed and tested once.)
[[gnu::always_inline]] inline bool bCallbackVide(const STCallbackExterne& st) {
  static_assert(std::size(STCallbackExterne{}.tabMot) == 4 && std::size(STCallbackExterne{}.tabValeur) == 3);
  return bTousNuls(st.tabMot[0], st.tabMot[1], st.tabMot[2], st.tabMot[3], st.nFlags, st.tabValeur[0],
                   st.tabValeur[1], st.tabValeur[2]);
}

[[gnu::always_inline]] inline bool bBoucleVide(const CContexteBoucle& cl) {
  return bTousNuls(cl.m_pclIterateur, cl.m_pszFichier, cl.m_pszRubrique, cl.m_pParcours, cl.m_tabSuivi[0],
                   cl.m_tabSuivi[1], cl.m_pclVariableSauvee);
}

}  // namespace

bool CVMTache::bRemetANeuf() {
  // Kept only by the worker, still running, out of every run.
  if (m_nNbReference.load(std::memory_order_acquire) != 1 || m_nNbReferenceArretAuto != 0) return false;
  if (!bValide() || !m_bExecution.load(std::memory_order_relaxed)) return false;
  if (!bTousNuls(m_pclCodeExec, m_pclCodeExecProcedure, m_pclListeAny, m_pSauveContexteLocal, m_pSauveContexte,
                 m_nNbSauveContexte, m_nNbAppelImbrique, m_pclRetourAny, m_pclVMPrecedenteThread, m_piObjetAPCode,
                 m_piObjetAPCodeTroisieme, m_piObjetAPCodeOrigine, m_pclInfoTimer, m_pclContexteComposant,
                 m_pclCodeExecRecherche, m_pclAppelCourant, m_pclInstancePretee, m_bInstancePreteeEmpruntee,
                 m_bParametresEmpruntes, m_bAppelSansEffet, m_pclFrameSansEffet)) {
    return false;
  }
  // Errors and handlers.
  if (!bErreurVide(m_clErreur) || !bErreurVide(m_clErreurNonFatale) || !bErreurVide(m_clErreurProprieteDINO) ||
      !bErreurVide(m_clErreurMethodeDINO)) {
    return false;
  }
  if (!bTousNuls(m_pclCodeExecErreur, m_pclCodeExecErreurEnAttente, m_pclCodeExecException,
                 m_pclCodeExecExceptionEnAttente, m_pclVMTraitementErreur, m_pclVMTraitementException,
                 m_pclDumpException, m_bErreurNonFatale, m_bErreurPropagee, m_bExecutionInterdite,
                 m_bTraitementErreurEnCours, m_bTraitementExceptionEnCours, m_bRechercheActionEnCours,
                 m_bRemplitPileEnCours, m_bRechercheFenetreAppelante, m_nMarqueAppelInterne)) {
    return false;
  }
  // (Its task's run clears it after the procedure: set only by code run
  // after that.)
  if (m_pclDetenteurReactivation.load(std::memory_order_relaxed) != nullptr) return false;
  // Globals: the instance machine's in use, none of its own.
  if (m_pclVMParent == nullptr || m_pclGestVar != &m_pclVMParent->m_clGestVar || m_clGestVar.nGetNbVariable() != 0 ||
      m_nNbUtilisateurGestVar.load(std::memory_order_acquire) != 1) {
    return false;
  }
  // What the machine holds or started.
  if (!m_listeVMFille.bVide() || m_clListeTimer.nGetNbTimer() != 0 || m_tabThread.nGetNbElement() != 0 ||
      !m_listeTraitementDiffere.bVide() || !m_listeTraitementDiffere1.bVide() || !m_listeTraitementDiffere2.bVide() ||
      !m_listeObjet1.bVide() || !m_listeObjet2.bVide() || !m_tabCallBack.empty() || !m_tabCacheObjet.empty() ||
      !m_tabParametreFrame.empty() || m_pclBlocMemoirePropre != nullptr || m_pclManagerMappingObjet != nullptr) {
    return false;
  }
  std::uintptr_t nTenus = 0;
  for (int i = 0; i < CStockage::kNB_INFORMATION; ++i) {
    nTenus |= nMot(m_clStockage.pclGetInformation(static_cast<eINFOCONTEXTE>(i)));
  }
  for (CVM* pcl : m_tabVMThreadExterne) nTenus |= nMot(pcl);
  if (nTenus != 0) return false;
  // Attached objects, hooks; the engine contexts (the task gave its copy
  // back before).
  if (!bTousNuls(m_pclEtat, m_pclObjetOBJ, m_pclAccesElement, m_piObjetElement, m_pclFenetre, m_piFenetreFille,
                 m_piExtension, m_bExtensionLog, m_pclCallbackAdapte, m_pclContexteCallback, m_pclElementExecution,
                 m_pclContexteQB, m_pclContexteQBElement, m_pclContexteQBAppel, m_pclContexteNation)) {
    return false;
  }
  // The settings a task can change, and the profiler.
  if (!bTousNuls(m_nOptionVM ^ kOPTIONVM_PROFILER, m_nOptionDeclaration, m_nOptionGenerique, m_nOptionAppelExterne,
                 m_nEtatTraitement, ~m_nBudgetPas, m_bAssertion, m_nNbParametreThread ^ -2,
                 m_bRetourUtilisateur ^ u8{1}, m_nValeurPilotage, m_bActionExterne, m_bVMSpeciale) ||
      m_clCompatAnsiUnicodeForce != CCompatAnsiUnicode::Invalide ||
      m_clCompatAnsiUnicodeDefaut != CCompatAnsiUnicode::Invalide ||
      m_clCompatAnsiUnicodeAppelant != CCompatAnsiUnicode::Invalide || m_eFacteurDPI != EFacteurDPIImage{} ||
      !m_pszActionExterne.empty() || !bCallbackVide(m_stCallbackExterne)) {
    return false;
  }
  // A loop or an instance left.
  if (!bBoucleVide(m_clContexteBoucle) || m_clManipuleInstance.bDesigne()) return false;
  // Its own context element: the copy it was made with, nothing written.
  if (m_pclContexteElement != nullptr &&
      (!m_pclContexteElement->m_strNom.bEstVide() || m_pclContexteElement->m_nCompagnonNom != 0 ||
       m_pclContexteElement->m_nInfoElement != 0 || m_pclContexteElement->m_pclElementExecution != nullptr ||
       !m_pclContexteElement->m_strFichierPhysique.bEstVide() || m_pclContexteElement->m_nType != 0)) {
    return false;
  }

  // The reset of what every run leaves. (The stack made as new where it
  // is: the next run finds it laid as a stack it would take.)
  RemetPileANeuf();
  m_pclThread = nullptr;
  m_pclValeurRetour = nullptr;
  m_clCompatAnsiUnicode = CCompatAnsiUnicode::Invalide;
  m_nVersionCode = 0;
  m_pTabInst = gpTabInst_17_N;
  m_clErreur.RAZ();
  m_clErreurNonFatale.RAZ();
  m_clErreurProprieteDINO.RAZ();
  m_clErreurMethodeDINO.RAZ();
  m_clInfoProchainAppel = CInfoProchainAppel();
  m_clContexteBoucle = CContexteBoucle();
  m_nTypeEvenementLog = 0;
  m_nNumEvenementLog = 0;
  m_nRaisonExecutionLog = 0;
  m_nAppelsIntegresDirects = 0;
  m_nAppelsEmpruntes = 0;
  m_nAppelsLegersMethode = 0;
  m_nGenerationGarde = 0;
  m_nGenerationGardeVide = ~u64{1};
  m_nGenerationSansAnalyse = ~u64{1};
  m_nGenerationProuvee = ~u64{1};
  m_nNbGenerationsProuvees = 0;
  m_nNonProuveesGardeVide = ~u64{1};
  m_nPasGestionnaire = 0;
  m_stPasResolus.nNbRun = 0;
  m_stPasResolus.nNbRunPreuve = ~u64{0};
  m_clCacheMethode.Vide();
  m_clCacheMembre.Vide();
  if (m_clCacheTraitement.bCacheAlloue()) m_clCacheTraitement._PurgeCacheTraitement();
  m_pbyCadresLegers.reset();
  m_nInfoElement = 0;
  return true;
}

bool CVMTache::bRepriseParTache(CVM* pclParent) {
  // Held since it was kept (a walker of the machines): no longer only the
  // worker's.
  if (m_nNbReference.load(std::memory_order_acquire) != 1) return false;
  // The parent is the running task's instance machine, held by the task
  // and by this machine: its marker is read as the task's look at it
  // (CParallelTask::bValidePourExecution) reads it, without the barrier.
  if (pclParent == nullptr || pclParent != m_pclVMParent || pclParent != m_pclVMAppelante ||
      pclParent->nGetMarqueValide() != kMARQUE_VALIDE) {
    return false;
  }
  if (m_pclInstanceElement != pclParent->pclGetInstanceElement() || m_pclGestVar != &pclParent->m_clGestVar) {
    return false;
  }
  // The element context copied again, as the machine's making copies it.
  const CContexteElement* pclSource = pclParent->pGetContexteVM();
  if ((pclSource == nullptr) != (m_pclContexteElement == nullptr)) return false;
  if (pclSource != nullptr) {
    CContexteElement& cl = *m_pclContexteElement;
    cl.m_pclContexteExecution = pclSource->m_pclContexteExecution;
    cl.m_piComposant = pclSource->m_piComposant;
    cl.m_nMot = pclSource->m_nMot;
    cl.m_pclContexteGlobalClient = pclSource->m_pclContexteGlobalClient;
    cl.m_pclCompatObjet = pclSource->m_pclCompatObjet;
    cl.m_piContexteClient = pclSource->m_piContexteClient;
    cl.m_pclEnsemble = pclSource->m_pclEnsemble;
    m_nInfoElement = cl.m_nInfoElement;
    m_nInfoElement2 = reinterpret_cast<std::uintptr_t>(cl.m_pclCompatObjet);
    if (pclParent->m_nInfoElement != 0) pclParent->m_nInfoElement = 0;
  }
  m_bOptionGlobale = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_bOptionGlobale : 0;
  return true;
}

}  // namespace vj
