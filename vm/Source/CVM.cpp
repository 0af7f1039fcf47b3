// The machine object: construction by kind, the creation functions, the
// reference count, the process-wide list, destruction, and the accessors
// that hand out what a machine is tied to.
#include "vm/Source/CVM.h"
#include "vm/startup/CCallbackExterneElement.h"
#include "vm/context/CContexteQB.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "include/IKLLibrary.h"
#include "include/IObjetAPCode.h"
#include "include/STOCAW.h"
#include "util/any/LiaisonVM.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/WinTime.h"
#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CVMFactory.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/objects/CDemandeMiseAJourIHM.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CAlphabet.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElementAutonome.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

constinit CVMFactory gclVMFactory;
IVMFactory* gpiVMFactory = &gclVMFactory;

namespace {

constexpr int kLIEU_OPERATEUR = 155;  // the operators are not there
constexpr int kLIEU_CONVERSION = 0;   // the conversion itself
constexpr int kECHEC_CONVERSION = 104;
// Bytes of a conversion result in typed memory: a pointer for the values
// held by pointer, else the type's own size (at most one slot's value).
int nTailleResultat(const CTypeCommun& cl) {
  switch (cl.wGetTypeMasque()) {
    case 13: case 18: case 110: case 148: case 149:
      return static_cast<int>(sizeof(void*));
    case 16: case 19: case 28:
      if (cl.dwGetExtra() == 0) return static_cast<int>(sizeof(void*));
      break;
    default:
      break;
  }
  const int n = cl.nGetSize();
  return n < 0 ? 0 : (n > kTAILLE_RESULTAT_VM ? kTAILLE_RESULTAT_VM : n);
}

// The kinds that take the embedding host's pending callback.
bool bPrendCallbackExterne(int eType) {
  return eType == 1 || eType == 2 || eType == 4 || eType == 8 || eType == 11;
}

// The lock of the lists of machines (children, element instances), and
// that of the process-wide list; each held only while several threads run.
class CVerrouListeVM : public CSectionSiMT {
 public:
  CVerrouListeVM() : CSectionSiMT(CMainVM::ms_stSectionCritiqueListeVM) {}
};
class CVerrouListeProcessus : public CSectionSiMT {
 public:
  CVerrouListeProcessus() : CSectionSiMT(CVM::ms_stSectionCritique) {}
};

void ReleaseFrame(CCodeExec*& pclFrame) {
  if (pclFrame != nullptr) pclFrame->Release();
  pclFrame = nullptr;
}

}  // namespace

void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserErrorIE(nLieu, nDetail, &gstMyModuleInfo0, ERR_INTERNE_VM);
}

// ---- Construction and destruction -------------------------------------------

CVM::CVM(CVM* pclParent, CVM* pclAppelante, CVM* pclTroisieme, CThread* pclThread, eTYPEVM eType,
         CContexteElement* pclContexte)
    : m_clErreur(&gstMyModuleInfo0),
      m_clErreurNonFatale(&gstMyModuleInfo0),
      m_clErreurProprieteDINO(&gstMyModuleInfo0),
      m_clErreurMethodeDINO(&gstMyModuleInfo0),
      m_pclThread(pclThread),
      m_bOptionGlobale(gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_bOptionGlobale : 0),
      m_eTypeVM(eType) {
  // 1. The parent's list of children (a parallel task's machine stays out).
  // The parent's list is also walked and changed by other threads' machines:
  // it is changed under the list mutex, as the unlinking is.
  if (eType != TYPEVM_TACHE_PARALLELE && pclParent != nullptr) {
    CVerrouListeVM verrou;
    pclParent->m_listeVMFille.Ajoute(static_cast<CListeVMFille*>(this));
  }
  // 3. The head of the process-wide list.
  {
    CVerrouListeProcessus verrou;
    m_pclVMSuivante = ms_pclPremier;
    if (ms_pclPremier != nullptr) ms_pclPremier->m_pclVMPrecedente = this;
    ms_pclPremier = this;
  }
  // 4. The global variables' names; the context element, taken out of the
  // main machine's unclaimed ones. Every kind takes it out when it is there:
  // the machine deletes its element, and one left in the list (a component's
  // machine of kind 14 made on a new element of the project) would be
  // deleted twice. A task's machine gets the copy its constructor has just
  // made, which no list holds.
  m_clGestVar.InitHashTable(m_tabStockageHashGestVar);
  m_pclContexteElement = pclContexte;
  if (pclContexte != nullptr && gpclMainVM != nullptr && eType != TYPEVM_TACHE_PARALLELE) {
    gpclMainVM->UtiliseContexte(pclContexte);
  }
  // 5.
  m_nMarqueValide.store(kMARQUE_VALIDE, std::memory_order_release);
  m_pclGestVar = &m_clGestVar;
  // 6. The three machines, each held by a reference; kind 2 keeps no third.
  m_pclVMParent = pclParent;
  if (pclParent != nullptr) pclParent->AddRef();
  m_pclVMAppelante = pclAppelante;
  if (pclAppelante != nullptr) pclAppelante->AddRef();
  if (eType == 2) {
    if (pclTroisieme != nullptr) m_bVMSpeciale = 1;
  } else {
    m_pclVMTroisieme = pclTroisieme;
    if (pclTroisieme != nullptr) pclTroisieme->AddRef();
  }
  if (eType == 11 && pclParent != nullptr && pclTroisieme == nullptr) m_bVMSpeciale = 1;
  // 7. The embedding host's pending callback, and the main machine's three
  // pending values; when either of the first two is set, the third is the
  // global default.
  if (bPrendCallbackExterne(eType)) {
    if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_bCallbackEnAttente) {
      const STCallbackExterne& st = gpclGlobalInfo->m_stCallbackAttente;
      for (int i = 0; i < 4; ++i) m_stCallbackExterne.tabMot[i] = st.tabMot[i];
      if (m_stCallbackExterne.tabMot[3] == 0) m_stCallbackExterne.tabMot[3] = gpclGlobalInfo->m_nDefautGlobal;
      m_stCallbackExterne.nFlags |= 0x1;
      gpclGlobalInfo->m_bCallbackEnAttente = false;
      gpclGlobalInfo->m_stCallbackAttente = STCallbackExterne();
    } else if (pclParent != nullptr) {
      for (int i = 0; i < 4; ++i) m_stCallbackExterne.tabMot[i] = pclParent->m_stCallbackExterne.tabMot[i];
    }
    if (gpclMainVM != nullptr) {
      for (int i = 0; i < 3; ++i) {
        m_stCallbackExterne.tabValeur[i] = std::exchange(gpclMainVM->m_tabValeurAttente[i], 0);
      }
      if ((m_stCallbackExterne.tabValeur[0] != 0 || m_stCallbackExterne.tabValeur[1] != 0) &&
          gpclGlobalInfo != nullptr) {
        m_stCallbackExterne.tabValeur[2] = gpclGlobalInfo->m_nDefautGlobal;
      }
    }
  }
  // 8. Kinds 4 and 11 inherit the parent element's name.
  if ((eType == 4 || eType == 11) && pclContexte != nullptr && pclContexte->m_strNom.bEstVide() &&
      pclParent != nullptr && pclParent->m_pclContexteElement != nullptr &&
      !pclParent->m_pclContexteElement->m_strNom.bEstVide()) {
    pclContexte->m_strNom = pclParent->m_pclContexteElement->m_strNom;
    pclContexte->m_nCompagnonNom = pclParent->m_pclContexteElement->m_nCompagnonNom;
  }
  // 9. Kind 3 shares its parent's nation context.
  if (eType == 3 && pclParent != nullptr && pclParent->m_pclContexteNation != nullptr) {
    m_pclContexteNation = pclParent->m_pclContexteNation;
    m_pclContexteNation->vAddRef();
  }
  // 10. The element words go to this machine only.
  if (pclContexte != nullptr) {
    m_nInfoElement = pclContexte->m_nInfoElement;
    m_nInfoElement2 = reinterpret_cast<std::uintptr_t>(pclContexte->m_pclCompatObjet);
    // Cleared only when set: a task's machine, made on a worker, would
    // otherwise write its instance machine's word under that machine's own
    // thread (the task's preparation already cleared it there).
    if (pclParent != nullptr && pclParent->m_nInfoElement != 0) pclParent->m_nInfoElement = 0;
    if (pclTroisieme != nullptr) pclTroisieme->m_nInfoElement = 0;
  }
}

CVM::~CVM() {
  // No longer alive for the element instances that find it in their list
  // before step 2 takes it out.
  m_nMarqueValide.store(kMARQUE_TERMINEE, std::memory_order_seq_cst);
  // A thread's record of a handler entered here holds one of this
  // machine's frames, whose release ends its locals here: it goes while
  // the machine is whole.
  CExceptionManager::s_OublieReactivation(this);
  // A thread that stops another may have read this machine as that
  // thread's current one just before the thread left it.
  CThread::s_AttendArrets();
  // 1.
  __CacheVideObjet();
  // The attached objects: the report leaves the array of reports.
  if (m_pclEtat != nullptr) {
    __SupprimeEtat(m_pclEtat);
    m_pclEtat->vRelease();
    m_pclEtat = nullptr;
  }
  if (m_pclObjetOBJ != nullptr) m_pclObjetOBJ->vRelease();
  m_pclObjetOBJ = nullptr;
  if (m_pclAccesElement != nullptr) m_pclAccesElement->vRelease();
  m_pclAccesElement = nullptr;
  // The hooks in front of the machine's calls.
  __LibereExtension();
  // 2. Out of every list that another thread could walk.
  {
    CVerrouListeVM verrou;
    static_cast<CListeVMElement*>(this)->Detache();
    static_cast<CListeVMFille*>(this)->Detache();
  }
  // 3.
  m_clGestVar.Libere();
  if (m_pclContexteQBElement != nullptr) m_pclContexteQBElement->LibereReference_PourMacro(nullptr);
  m_pclContexteQBElement = nullptr;
  if (m_pclContexteQBAppel != nullptr) m_pclContexteQBAppel->LibereReference_PourMacro(nullptr);
  m_pclContexteQBAppel = nullptr;
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = nullptr;
  // 4. An element instance that this machine made goes with it.
  if (m_pclInstanceElement != nullptr && m_pclInstanceElement->pclGetVM() == this) delete m_pclInstanceElement;
  m_pclInstanceElement = nullptr;
  // 5.
  // Its timers cannot run any more.
  if (gpclMainVM != nullptr) gpclMainVM->ArreteListeTimer(&m_clListeTimer, this);
  m_clListeTimer.ArreteTout();
  m_clStockage.SupprimeTout();
  __VideTraitementDiffere();
  if (m_pclCallbackAdapte != nullptr) m_pclCallbackAdapte->Release();
  m_pclCallbackAdapte = nullptr;
  m_listeObjet1.DeleteAll();
  m_listeObjet2.DeleteAll();
  // 6.
  {
    CVerrouListeProcessus verrou;
    if (m_pclVMPrecedente != nullptr) m_pclVMPrecedente->m_pclVMSuivante = m_pclVMSuivante;
    else if (ms_pclPremier == this) ms_pclPremier = m_pclVMSuivante;
    if (m_pclVMSuivante != nullptr) m_pclVMSuivante->m_pclVMPrecedente = m_pclVMPrecedente;
    m_pclVMSuivante = m_pclVMPrecedente = nullptr;
  }
  // 7.
  if (m_bContexteElementDansBloc) {
    m_pclContexteElement->~CContexteElement();
  } else {
    delete m_pclContexteElement;
  }
  m_pclContexteElement = nullptr;
  m_bContexteElementDansBloc = false;
  // 8.
  ReleaseFrame(m_pclCodeExecErreur);
  ReleaseFrame(m_pclCodeExecErreurEnAttente);
  ReleaseFrame(m_pclCodeExecException);
  ReleaseFrame(m_pclCodeExecExceptionEnAttente);
  SetDumpException(nullptr);
  // 9. The slots still on the stack are ended with it.
  TermineVM();
  // 10.
  if (m_pclVMTroisieme != nullptr) m_pclVMTroisieme->Release();
  if (m_pclVMAppelante != nullptr) m_pclVMAppelante->Release();
  if (m_pclVMParent != nullptr) m_pclVMParent->Release();
}

// ---- Creation ----------------------------------------------------------------

CVM* CVM::__s_pclNouvelle(CVM* pclParent, CVM* pclAppelante, CVM* pclTroisieme, CThread* pclThread, eTYPEVM eType,
                          CContexteElement* pclContexte, bool bPile) {
  CVM* pcl = new CVM(pclParent, pclAppelante, pclTroisieme, pclThread, eType, pclContexte);
  if (bPile) {
    try {
      pcl->InitialisePileExecution();
    } catch (...) {
      pcl->Release();
      throw;
    }
  }
  return pcl;
}

namespace {
// Gives the new machine the element instance that f makes; the machine
// goes when that fails.
template <typename F>
CVM* pclAvecInstance(CVM* pclVM, F f) {
  try {
    f(pclVM);
  } catch (...) {
    pclVM->Release();
    throw;
  }
  return pclVM;
}
}  // namespace

CVM* CVM::s_pclCreeVM_Projet(CContexteElement* pclContexte) {
  CThread* pclThread = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr;
  CVM* pcl = __s_pclNouvelle(nullptr, nullptr, nullptr, pclThread, TYPEVM_PROJET, pclContexte, true);
  return pclAvecInstance(pcl, [](CVM* p) { p->m_pclInstanceElement = new CInstanceProjet(p); });
}

CVM* CVM::s_pclCreeVM_ContexteSecondaire(CContexteElement* pclContexte) {
  CThread* pclThread = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr;
  CVM* pcl = __s_pclNouvelle(nullptr, nullptr, nullptr, pclThread, TYPEVM_CONTEXTE_SECONDAIRE, pclContexte, true);
  return pclAvecInstance(pcl, [](CVM* p) { p->m_pclInstanceElement = new CInstanceProjet(p); });
}

CVM* CVM::s_pclCreeVM_Element(CVM* pclAppelante, CVM* pclTroisieme, CContexteElement* pclContexte,
                              CThread* pclThread, eTYPEVM eType) {
  CVM* pclParent = pclAppelante;
  CContexteExecution* pclContexteExecution = pclContexte != nullptr ? pclContexte->m_pclContexteExecution : nullptr;
  if (pclAppelante != nullptr && pclContexteExecution != nullptr &&
      pclContexteExecution != pclAppelante->pclGetContexteExecution()) {
    pclParent = pclContexteExecution->pclGetVMProjet();
  }
  CVM* pcl = __s_pclNouvelle(pclParent, pclAppelante, pclTroisieme, pclThread, eType, pclContexte, true);
  if (eType != TYPEVM_ELEMENT) return pcl;
  return pclAvecInstance(pcl, [](CVM* p) {
    p->m_pclInstanceElement = new CInstanceElementAutonome(p, CInstanceElement::TYPE_CONTEXTE);
  });
}

void CVM::__RejointInstance(CInstanceElement* pclInstance) {
  m_pclInstanceElement = pclInstance;
  if (pclInstance == nullptr) return;
  CVerrouListeVM verrou;
  pclInstance->clGetListeVM().Ajoute(static_cast<CListeVMElement*>(this));
}

CVM* CVM::s_pclCreeVM_Thread(CVM* pclCreatrice, CThread* pclThread) {
  CContexteElement* pclContexte = nullptr;
  if (pclCreatrice != nullptr && pclCreatrice->m_pclContexteElement != nullptr) {
    pclContexte = CContexteElement::s_pclCopieThread(*pclCreatrice->m_pclContexteElement);
  }
  CVM* pcl = __s_pclNouvelle(pclCreatrice, pclCreatrice, nullptr, pclThread, TYPEVM_THREAD, pclContexte, true);
  if (pclCreatrice != nullptr) pcl->__RejointInstance(pclCreatrice->m_pclInstanceElement);
  return pcl;
}

CVM* CVM::pclCreeVMThread(CThread* pclThread) {
  CVM* pcl = s_pclCreeVM_Thread(this, pclThread);
  pcl->m_pclGestVar = m_pclGestVar;
  return pcl;
}

CVM* CVM::s_pclCreeVM_ThreadExterne(CVM* pclCreatrice, CThread* pclThread) {
  if (pclCreatrice != nullptr) {
    CContexteElement* pclContexte = nullptr;
    if (pclCreatrice->m_pclContexteElement != nullptr) {
      pclContexte = CContexteElement::s_pclCopieThread(*pclCreatrice->m_pclContexteElement);
    }
    CVM* pcl = __s_pclNouvelle(pclCreatrice, pclCreatrice, nullptr, pclThread, TYPEVM_THREAD_EXTERNE, pclContexte,
                               true);
    pcl->__RejointInstance(pclCreatrice->m_pclInstanceElement);
    return pcl;
  }
  // Without a creator: under the project's machine, on a context element
  // made from the global information.
  CVM* pclProjet = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr;
  CContexteElement* pclContexte = pclProjet != nullptr && pclProjet->m_pclContexteElement != nullptr
                                      ? CContexteElement::s_pclCopieThread(*pclProjet->m_pclContexteElement)
                                      : new CContexteElement();
  CVM* pcl = __s_pclNouvelle(pclProjet, pclProjet, nullptr, pclThread, TYPEVM_THREAD_EXTERNE, pclContexte, true);
  return pclAvecInstance(pcl, [](CVM* p) {
    p->m_pclInstanceElement = new CInstanceElementAutonome(p, CInstanceElement::TYPE_THREAD_EXTERNE);
  });
}

CVM* CVM::s_pclCreeVM_ThreadQB(CThread* pclThread) {
  CVM* pcl = __s_pclNouvelle(nullptr, nullptr, nullptr, pclThread, TYPEVM_THREAD_QB, nullptr, true);
  return pclAvecInstance(pcl, [](CVM* p) {
    p->m_pclInstanceElement = new CInstanceElementAutonome(p, CInstanceElement::TYPE_THREAD_QB);
  });
}

CVM* CVM::s_pclCreeVM_TacheParallele(CInstanceElement* pclInstance) {
  if (pclInstance == nullptr || pclInstance->pclGetVM() == nullptr) return nullptr;
  return new CVMTache(pclInstance->pclGetVM());
}

namespace {
constexpr std::size_t kNB_BLOC_VM_TACHE = 256;  // blocks of ended task machines kept
// A task machine's block: the machine, then its context element's copy.
constexpr std::size_t kDECALAGE_CONTEXTE_TACHE =
    (sizeof(CVMTache) + alignof(CContexteElement) - 1) / alignof(CContexteElement) * alignof(CContexteElement);
constexpr std::size_t kTAILLE_BLOC_VM_TACHE = kDECALAGE_CONTEXTE_TACHE + sizeof(CContexteElement);
static_assert(alignof(CContexteElement) <= alignof(std::max_align_t));
CRecycleurMemoire& clRecycleurVMTache() {
  return clRecycleurPermanent<CVMTache, kTAILLE_BLOC_VM_TACHE, kNB_BLOC_VM_TACHE>();
}
// The room of the copy in the block of the machine at p (its address only:
// the machine may still be under construction).
void* pPlaceContexteTache(void* p) { return static_cast<unsigned char*>(p) + kDECALAGE_CONTEXTE_TACHE; }
}  // namespace

// The copy is made in the block before the machine's own construction reads
// it (the block is the class's operator new's: the room past the object is
// no other object's).
CVMTache::CVMTache(CVM* pclVMInstance)
    : CVM(pclVMInstance, pclVMInstance, nullptr, nullptr, TYPEVM_TACHE_PARALLELE,
          pclVMInstance->pGetContexteVM() != nullptr
              ? CContexteElement::s_pclCopieThreadDans(pPlaceContexteTache(this), *pclVMInstance->pGetContexteVM())
              : nullptr) {
  __SetContexteElementDansBloc();
  // The task runs with its instance machine's global variables (the task
  // counts itself among their users when it is prepared).
  SetGestVar(&pclVMInstance->clGetGestVarPropre());
  __RejointInstance(pclVMInstance->pclGetInstanceElement());
  ms_nNbFaites.fetch_add(1, std::memory_order_relaxed);
  ms_nNbVivantes.fetch_add(1, std::memory_order_relaxed);
}

CVMTache::~CVMTache() { ms_nNbVivantes.fetch_sub(1, std::memory_order_relaxed); }

void* CVMTache::operator new(std::size_t) { return clRecycleurVMTache().pAlloueOuLance(); }

void CVMTache::operator delete(void* p) noexcept { clRecycleurVMTache().Libere(p); }

// The task's machine has no field of its own: its parent is the machine
// its task belongs to.
CVM* CVMTache::vpclGetVMContexte() { return pclGetVMParent(); }

CVM* CVM::__pclCreeNouvelleVM(CVM* pclTroisieme, eTYPEVM eType, CContexteElement* pclContexte, STKLAppel* pstAppel) {
  if (pclContexte == nullptr) {
    pclContexte = gpclMainVM != nullptr ? gpclMainVM->vpclCreeContexteElementProjet() : nullptr;
    if (pclContexte == nullptr) return nullptr;
  }
  CThread* pclThread = pclTroisieme != nullptr ? pclTroisieme->m_pclThread : m_pclThread;
  CVM* pcl = s_pclCreeVM_Element(this, pclTroisieme, pclContexte, pclThread, eType);
  if (pclContexte->m_pclCompatObjet != nullptr) pcl->m_clCompatAnsiUnicodeAppelant = *pclContexte->m_pclCompatObjet;
  if ((m_nOptionVM & kOPTIONVM_NOUVELLE_VM) == 0x10) {
    pcl->m_nOptionVM = (pcl->m_nOptionVM & ~kOPTIONVM_NOUVELLE_VM) | 0x20;
  }
  m_nOptionVM &= ~kOPTIONVM_NOUVELLE_VM;
  if (pstAppel != nullptr && (pstAppel->nFlags & 0x7) != 0) pcl->m_nOptionVM |= kOPTIONVM_APPEL;
  return pcl;
}

CVM* CVM::piNewVMContexte(IVM* piTroisieme, eTYPEVM eType, void* pContexte) {
  return vpiNewVMContexte(piTroisieme, eType, pContexte, nullptr);
}

CVM* CVM::vpiNewVMContexte(IVM* piTroisieme, eTYPEVM eType, void* pContexte, STKLAppel* pstAppel) {
  return __pclCreeNouvelleVM(static_cast<CVM*>(piTroisieme), eType, static_cast<CContexteElement*>(pContexte),
                             pstAppel);
}

CVM* CVM::piNouvelleVMContexteGlobal(IVM* piTroisieme, eTYPEVM eType) {
  CContexteElement* pclContexte = gpclMainVM != nullptr ? gpclMainVM->vpclCreeContexteElementProjet() : nullptr;
  if (pclContexte == nullptr) return nullptr;
  return __pclCreeNouvelleVM(static_cast<CVM*>(piTroisieme), eType, pclContexte, nullptr);
}

// ---- Life ------------------------------------------------------------------------

void CVM::AddRef() { m_nNbReference.fetch_add(1, std::memory_order_relaxed); }

void CVM::Release() {
  const i32 n = m_nNbReference.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    delete this;
    return;
  }
  if (n == m_nNbReferenceArretAuto) TermineThread();
}

bool CVM::bValide() const {
  return m_nMarqueValide.load(std::memory_order_acquire) == kMARQUE_VALIDE &&
         m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_EXECUTION;
}

CVM* CVM::vpclGetVMContexte() { return this; }

void CVM::CopieContexte(const CVM* pclSource) {
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = pclSource->m_piObjetAPCodeOrigine;
  m_piObjetElement = pclSource->m_piObjetElement;
  m_pclFenetre = pclSource->m_pclFenetre;
  m_pclObjetOBJ = pclSource->m_pclObjetOBJ;
  m_pclEtat = pclSource->m_pclEtat;
}

CContexteElement* CVM::pGetCopieContexteVM() {
  if (m_pclContexteElement == nullptr) return nullptr;
  CContexteElement* pcl = CContexteElement::s_pclCopieThread(*m_pclContexteElement);
  if (gpclMainVM != nullptr) gpclMainVM->EnregistreContexte(pcl);
  return pcl;
}

void CVM::ExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  pclVisiteur->vOperationElement(m_pclContexteElement);
  pclVisiteur->vOperationVM(this);
  if (pclVisiteur->vbExecuteOperationTraitement() && m_pclCodeExec != nullptr) {
    pclVisiteur->vOperationTraitement(m_pclCodeExec);
    for (auto* p = static_cast<const STContexteLocalVM*>(m_pSauveContexteLocal); p != nullptr;
         p = static_cast<const STContexteLocalVM*>(p->m_pSauveContexteLocal)) {
      if (p->m_pclCodeExec != nullptr) pclVisiteur->vOperationTraitement(p->m_pclCodeExec);
    }
  }
  CVerrouListeVM verrou;
  for (CListeVMFille* p = m_listeVMFille.pPremier(); p != nullptr; p = m_listeVMFille.pSuivant(p)) {
    static_cast<CVM*>(p)->ExecuteOperation(pclVisiteur);
  }
}

// ---- Process start and end ------------------------------------------------

void CVM::s_InitVM() {
  ms_nNbNiveauPile = 1066;
  ms_pclThreadEnSectionCritique.store(nullptr, std::memory_order_relaxed);
  ms_nNbReentranceSectionCritique = 0;
  CListeDemandeMiseAJourIHM::s_Init();
}

// Pending interface update requests are discarded without running.
void CVM::s_TermVM() {
  CListeDemandeMiseAJourIHM::s_Term();
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  delete ms_pclTableauEtat;
  ms_pclTableauEtat = nullptr;
}

void CVM::s_Init() {
  // Sorts by the application's procedure call it through this machine.
  CComparaison::ms_pfnAppelleComparaison = [](CVM* pclVM, const void* p1, const void* p2,
                                              CComparaison::STInfoTri* pstInfo) {
    return pclVM->nCallbackComparaison1(p1, p2, pstInfo);
  };
}

void CVM::s_Term() {}

// ---- Accessors ------------------------------------------------------------

CContexteExecution* CVM::pclGetContexteExecution() const {
  return m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteExecution : nullptr;
}

IComposant* CVM::piGetComposant() const {
  return m_pclContexteElement != nullptr ? m_pclContexteElement->m_piComposant : nullptr;
}

IComposant* CVM::piGetComposantInterne() const {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->vpiGetComposantInterne() : nullptr;
}

bool CVM::bMemeComposant(IVM* piVM) const {
  return piVM != nullptr && static_cast<CVM*>(piVM)->pclGetContexteExecution() == pclGetContexteExecution();
}

bool CVM::bAppartientComposant(IComposant* piComposant) const { return piGetComposant() == piComposant; }

CMainVM* CVM::piGetMainVM() const { return gpclMainVM; }

IVMFactory* CVM::piGetVMFactory() const { return gpiVMFactory; }

IInfoProjet* CVM::piGetInfoProjet(unsigned int nInfo) const {
  CContexteExecution* pcl = pclGetContexteExecution();
  return nInfo == 0 && pcl != nullptr ? pcl->vpclGetInfoProjet() : nullptr;
}

STParamProjet* CVM::pstGetParamProjet(unsigned int nOption) const {
  if ((nOption & 0x1) != 0) {
    CContexteExecution* pcl = pclGetContexteExecution();
    return pcl != nullptr ? pcl->vpstGetParamProjet() : nullptr;
  }
  return gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pstParamProjet : nullptr;
}

unsigned long CVM::dwGetInfoContexte(unsigned int nInfo, unsigned long nParam) const {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->vdwGetInfoContexte(nInfo, nParam) : 0;
}

CVJUnknown* CVM::pclGetInfoContexte(eINFOCONTEXTE eInfo, unsigned int nOption) const {
  if ((nOption & 0x1) != 0) {
    CContexteExecution* pcl = pclGetContexteExecution();
    return pcl != nullptr ? pcl->clGetStockage().pclGetInformation(eInfo) : nullptr;
  }
  return m_clStockage.pclGetInformation(eInfo);
}

void CVM::SetInfoContexte(eINFOCONTEXTE eInfo, CVJUnknown* pclInfo, unsigned int nOption) {
  if ((nOption & 0x1) != 0) {
    CContexteExecution* pcl = pclGetContexteExecution();
    if (pcl != nullptr) pcl->clGetStockage().SetInformation(eInfo, pclInfo);
    return;
  }
  m_clStockage.SetInformation(eInfo, pclInfo);
}

unsigned long CVM::dwGetType(const wchar_t* pszNom) {
  CContexteExecution* pcl = pclGetContexteExecution();
  unsigned int nType = 0;
  if (pcl == nullptr || !pcl->bRechercheElement(pszNom, &nType, this, nullptr)) return 0;
  return nType;
}

int CVM::eGetElement(STGetElementVJL* pst, CXError* pclErreur) {
  return gpclMainVM != nullptr ? gpclMainVM->eGetElement(pst, pclErreur) : 1;
}

unsigned long CVM::dwCompile(STCompile* pstCompile, CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->dwCompileTraitement(pstCompile, pclErreur) : 0;
}

CExecContexteQB* CVM::pclCreeContexteQB(CXError* pclErreur) {
  if (m_pclContexteQB == nullptr && m_pclThread != nullptr) {
    m_pclContexteQB = m_pclThread->vpclGetContexteQB(this, pclErreur);
  }
  return m_pclContexteQB;
}

CManagerMappingObjet& CVM::clGetManagerMappingObjet() {
  // The thread's table: every machine of a thread shares its descriptions.
  if (m_pclThread != nullptr) return m_pclThread->clGetManagerMappingObjet();
  if (m_pclManagerMappingObjet == nullptr) m_pclManagerMappingObjet = std::make_unique<CManagerMappingObjet>();
  return *m_pclManagerMappingObjet;
}

bool CVM::__bVerifieContexteQB(signed char bErreur) {
  CXError clErreur(&gstMyModuleInfo0);
  if (pclCreeContexteQB(&clErreur) != nullptr) return true;
  if (bErreur) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB);
  return false;
}

IKLTableau* CVM::piCreeTableau(EModeAgrandissement eMode) {
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pcl->SetModeAgrandissement(static_cast<int>(eMode));
  pcl->vAddRef();
  return pcl;
}

// ---- What the values ask of their machine -------------------------------------

int CVM::s_nConvertirDepassement(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                 const CTypeCommun& clDestination, unsigned int nOptions, const STOCAW* pstOptions,
                                 CVM* pclVM, CXError* pclErreur) {
  // 1. Values that stand for another value: that value is converted.
  if (pSource != nullptr) {
    const u16 wSource = clSource.wGetTypeMasque();
    if (wSource == 111 || wSource == 135 || wSource == 136 || wSource == 138 || wSource == 139 || wSource == 140) {
      if (wSource == 111 && pclVM == nullptr) {
        // Without a machine a native object goes to the matrix as it is.
      } else {
        return s_nConvertirValeurAssociee(pSource, clSource, pDestination, clDestination, nOptions, pstOptions, pclVM,
                                          pclErreur);
      }
    }
  }
  // 2.
  int nCode = kECHEC_CONVERSION;
  if (pSource != nullptr && pDestination != nullptr) {
    if (pclVM != nullptr) nOptions |= static_cast<unsigned int>(pclVM->vnGetOptionCompatible());
    alignas(8) unsigned char abyResultat[kTAILLE_RESULTAT_VM] = {};
    nCode = nConversionDepassementInterne(pSource, clSource.wGetTypeMasque(), abyResultat,
                                          clDestination.wGetTypeMasque(), nOptions, pstOptions);
    // A result is written only for a success: a decimal made for a
    // success belongs to the caller (it is never released here).
    if (nCode < 100) {
      std::memcpy(pDestination, abyResultat, static_cast<std::size_t>(nTailleResultat(clDestination)));
    }
  }
  // 3.
  if (nCode == 0) return 0;
  if (nCode >= 100 && pSource == nullptr) {
    CConversionInvalide(clSource, clDestination).RemplitErreur(pclErreur, kLIEU_CONVERSION);
    return nCode;
  }
  return s_nTraiteErreurConversion(nCode, pSource, clSource, clDestination, pclVM, pclErreur);
}

int CVM::s_nConvertirValeurAssociee(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                    const CTypeCommun& clDestination, unsigned int nOptions,
                                    const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  constexpr int kSANS_VALEUR = 105;
  const u16 wSource = clSource.wGetTypeMasque();
  void* p = nullptr;
  std::memcpy(&p, pSource, sizeof p);
  CSLevel clTemporaire;
  const CSLevel* pclValeur = &clTemporaire;
  bool bValeur = false;
  switch (wSource) {
    case 111:
      bValeur = p != nullptr && pclVM->bEmpileProprieteDefautDINO(static_cast<CObjetDINO*>(p), &clTemporaire, nullptr,
                                                                  pclErreur);
      break;
    case 135:
      bValeur = CEnumerationExecCommun::s_bGetValeurAssociee(static_cast<const unsigned char*>(pSource), &clTemporaire,
                                                             nullptr);
      break;
    case 136:
      static_assert(sizeof(CManipuleCombinaison) == sizeof(void*));
      reinterpret_cast<const CManipuleCombinaison*>(pSource)->GetValeurAssociee(&clTemporaire);
      bValeur = true;
      break;
    case 138: {
      auto* pclAcces = static_cast<CAccesObjetIHM*>(p);
      if (CAccesObjetIHM::s_eVerifieValidite(pclAcces, nullptr, nullptr) != CAccesObjetIHM::VALIDITE_OK) break;
      CSLevel clChamp;
      clChamp.SetTypeSimple(138, false);
      clChamp.SetPointeur(p);
      if (clChamp.ePrepareValeur(0, pclVM, pclErreur) != 0) {
        clTemporaire.Take(&clChamp);
        bValeur = true;
      }
      break;
    }
    case 139: {
      // A slot array and its count: the first slot's value.
      i32 nNb = 0;
      std::memcpy(&nNb, static_cast<const unsigned char*>(pSource) + CSLevel::kOFFSET_MOT1, sizeof nNb);
      if (p != nullptr && nNb > 0) {
        pclValeur = static_cast<const CSLevel*>(p);
        bValeur = true;
      }
      break;
    }
    case 140: {
      CSLevel clMulti;
      std::memcpy(clMulti.pbyGetValeur(), pSource, CSLevel::kTAILLE_VALEUR);
      clMulti.SetTypeSimple(140, false);
      pclValeur = &CSLevel::s_clGetValeurMultiTypeParType(clMulti, clDestination.wGetTypeMasque());
      bValeur = true;
      break;
    }
    default:
      break;
  }
  int nCode = kSANS_VALEUR;
  if (bValeur) {
    nCode = s_nConvertirDepassement(pclValeur->pbyGetValeur(), pclValeur->clGetType(), pDestination, clDestination,
                                    nOptions, pstOptions, pclVM, pclErreur);
  } else if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    CConversionInvalide(clSource, clDestination).RemplitErreur(pclErreur, kLIEU_CONVERSION);
  }
  if (clTemporaire.bProprietaire()) clTemporaire.Purge(pclVM);
  return nCode;
}

int CVM::vnGetModeChaine() { return veGetCompatAnsiUnicode(); }

void CVM::s_RemplitErreurObjetDynamique(CXError* pclErreur, int nErreur, const wchar_t* pszTexte) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, static_cast<unsigned int>(nErreur), pszTexte != nullptr ? pszTexte : L"");
}

CInstanceClasse* CVM::pclAlloueInstanceClasse(CKLClass* pclClasse) {
  if (pclClasse == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_OPERATEUR, 4);
    return nullptr;
  }
  return pclClasse->pclInitInstance(1, L"", this, &m_clErreur);
}

const wchar_t* CVM::vpszGetDateFixe() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->vpszGetDateFixe() : nullptr;
}

const wchar_t* CVM::vpszGetHeureFixe() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->vpszGetHeureFixe() : nullptr;
}

// A new date or time value: the clock, or the defaults that the global
// client context fixes (tests of an application).
void CVM::vInitDateHeure(CDateTimeBase& clDateHeure) { CContexteGlobalClient::s_InitDateHeure(clDateHeure, this); }

void CVM::s_InitDateHeureHorloge(CDateTimeBase& clDateHeure) {
  _SYSTEMTIME st;
  GetLocalTime(&st);
  clDateHeure = CDateTimeBase();
  clDateHeure.bModifieAnnee(st.wYear);
  clDateHeure.bModifieMois(st.wMonth);
  clDateHeure.bModifieJour(st.wDay);
  clDateHeure.bModifieHeure(st.wHour);
  clDateHeure.bModifieMinute(st.wMinute);
  clDateHeure.bModifieSeconde(st.wSecond);
  clDateHeure.bModifieMilli(st.wMilliseconds);
}

}  // namespace vj

namespace vj {

void CVM::RemplaceContexteElement(CContexteElement* pclContexte) {
  if (pclContexte == m_pclContexteElement) return;
  if (m_bContexteElementDansBloc) {
    m_pclContexteElement->~CContexteElement();
  } else {
    delete m_pclContexteElement;
  }
  m_bContexteElementDansBloc = false;
  m_pclContexteElement = pclContexte;
}

}  // namespace vj
