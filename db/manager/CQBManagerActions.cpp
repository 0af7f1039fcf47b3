// Server calls and window requests (CQBManager): the actions that the
// client/server layer receives, and those that secondary threads post for
// the main thread, run on a pool thread or queued for the main thread's
// event loop (bGetAction).
//
// Handlers run with no manager mutex held: the server-call mutex guards the
// queue and the handler table only, and a handler is copied out (its
// procedure with one reference) before it runs.
#include <deque>
#include <memory>
#include <mutex>

#include "db/context/CContext.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CThreadInfo.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "include/IActionVMInfo.h"
#include "include/IAppelMethode.h"
#include "include/IManagerVMServeurQB.h"
#include "include/IQBContextExtended.h"
#include "include/IVM.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned long kACTION_GENERIQUE_ACTIONS = 12;  // the machine asks the manager for its actions
constexpr unsigned short kTYPE_ENTIER_ACTION = 8;        // signed 32-bit

// The engine context that the machine works with now, when it is one of
// this engine's; null otherwise.
CContext* QBMActions_pclContexteDeVM(IVM* piVM) {
  IQBContextExtended* pi = piVM != nullptr ? piVM->piGetContexteQBDirect() : nullptr;
  return pi != nullptr ? dynamic_cast<CContext*>(pi) : nullptr;
}

// The action's client information in the context for the length of a call,
// swapped back at its end (also when the call throws).
class CQBMActionsEchangeClient {
 public:
  CQBMActionsEchangeClient(CContext* pclContexte, CActionClient* pclAction)
      : m_pclContexte(pclContexte), m_pclInfo(&pclAction->clGetClientInfo()) {
    if (m_pclContexte != nullptr) m_pclContexte->SwapClientInfo(m_pclInfo);
  }
  ~CQBMActionsEchangeClient() {
    if (m_pclContexte != nullptr) m_pclContexte->SwapClientInfo(m_pclInfo);
  }
  CQBMActionsEchangeClient(const CQBMActionsEchangeClient&) = delete;
  CQBMActionsEchangeClient& operator=(const CQBMActionsEchangeClient&) = delete;

 private:
  CContext* m_pclContexte;
  CClientInfo* m_pclInfo;
};

}  // namespace

// A handler copied out of the table, its procedure held while it runs.
struct CQBManager::STSurAppelCopie {
  IAppelMethode* piProcedure = nullptr;
  std::wstring sFenetre;
  bool bFenetre = false;
  bool bThread = false;
  STSurAppelCopie() = default;
  STSurAppelCopie(const STSurAppelCopie&) = delete;
  STSurAppelCopie& operator=(const STSurAppelCopie&) = delete;
  ~STSurAppelCopie() {
    if (piProcedure != nullptr) piProcedure->vRelease();
  }
};

namespace {

CAny AnyEntierAction(unsigned int n) {
  CAny cl;
  cl.__SetType(kTYPE_ENTIER_ACTION);
  *static_cast<int*>(cl.pGetValeur()) = static_cast<int>(n);
  return cl;
}

}  // namespace

void CActionClientThread::vExecuteThread(CThreadInfo* pclThread, CBufferCom* /*pclBuffer*/) {
  m_pclManager->OnActionClientThread(reinterpret_cast<CActionClient*>(pclThread->nGetArgument()));
}

bool CQBManager::__bCopieSurAppel(unsigned int nNumero, STSurAppelCopie* pst) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
  const auto it = m_tabSurAppels.find(nNumero);
  if (it == m_tabSurAppels.end()) return false;
  pst->piProcedure = it->second->piGetMethode();
  if (pst->piProcedure != nullptr) pst->piProcedure->vAddRef();
  pst->bFenetre = it->second->pszGetWindow() != nullptr;
  if (pst->bFenetre) pst->sFenetre = it->second->pszGetWindow();
  pst->bThread = it->second->bThread();
  return true;
}

void CQBManager::AddActionClient(CActionClient* pclAction) {
  STSurAppelCopie st;
  if (pclAction->nGetNumero() != CActionClient::kDEMANDE_FENETRE && __bCopieSurAppel(pclAction->nGetNumero(), &st) &&
      st.piProcedure != nullptr && st.bThread) {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
    if (m_pclPool != nullptr) {
      if (CThreadInfo* pclThread = m_pclPool->pclReserveThread(0)) {
        pclThread->SetFunction(&m_clExecuteurActions, reinterpret_cast<std::int64_t>(pclAction));
        return;
      }
    }
    // No pool thread to be had: the main thread runs it.
  }
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
    m_tabActions.push_back(pclAction);
  }
  if (m_piVMData != nullptr) m_piVMData->dwActionGenerique(kACTION_GENERIQUE_ACTIONS, 0);
}

std::size_t CQBManager::nGetNbActionsEnAttente() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
  return m_tabActions.size();
}

void CQBManager::OnActionClientThread(CActionClient* pclAction) {
  std::unique_ptr<CActionClient> pclGarde(pclAction);
  STSurAppelCopie st;
  if (!__bCopieSurAppel(pclAction->nGetNumero(), &st) || st.piProcedure == nullptr) return;
  try {
    IManagerVMServeurQB* piPool = xpiGetVMManager();
    IVM* piVM = piPool->piInitThreadClient(nullptr, 0);
    if (piVM != nullptr) {
      // No one to report to on a pool thread.
      _CXErrorModule7 clErreur;
      __ExecuteProcedure(piVM, st.piProcedure, pclAction, &clErreur);
    }
    piPool->TermThreadCourantClient();
  } catch (const CXError&) {
    // The machine's pool is missing: the call is dropped.
  }
}

void CQBManager::__ExecuteProcedure(IVM* piVM, IAppelMethode* piProcedure, CActionClient* pclAction,
                                    CXError* pclErreur) {
  const CAny clNumero = AnyEntierAction(pclAction->nGetNumero());
  int nParametres = 0;
  if (piVM->bPushParam(&clNumero, pclErreur)) {
    ++nParametres;
    for (const CAny& cl : pclAction->tabGetParametres()) {
      if (!piVM->bPushParam(&cl, pclErreur)) break;
      ++nParametres;
    }
  }
  CQBMActionsEchangeClient clEchange(QBMActions_pclContexteDeVM(piVM), pclAction);
  piVM->bExecuteTraitement(piProcedure, nParametres, pclErreur, 0);
}

void CQBManager::__OuvreFenetre(IVM* piVM, const wchar_t* pszFenetre, CActionClient* pclAction, CXError* pclErreur) {
  const CAny clNumero = AnyEntierAction(pclAction->nGetNumero());
  piVM->bPushParam(&clNumero, pclErreur);
  for (const CAny& cl : pclAction->tabGetParametres()) piVM->bPushParam(&cl, pclErreur);
  CQBMActionsEchangeClient clEchange(QBMActions_pclContexteDeVM(piVM), pclAction);
  piVM->nOuvreFenetre(pszFenetre, nullptr, 1, static_cast<int>(pclAction->tabGetParametres().size()) + 1,
                      pclErreur);
}

bool CQBManager::__bAppelDirect(IVM* piVM, CXError* pclErreur) {
  return piVM->bAppelDirectFonctionComposante(
      0, 17, 0, 0, static_cast<CCompatAnsiUnicode::ECompatAnsiUnicode>(piVM->veGetCompatAnsiUnicode()), pclErreur);
}

bool CQBManager::bGetAction(IVM* piVM, IActionVMInfo* piInfo, CXError* pclErreur, signed char* pbEncore) {
  if (pbEncore != nullptr) *pbEncore = 0;
  // A window opened by a handler may run its own event loop: that nested
  // call gets nothing.
  if (m_bActionEnCours.exchange(true)) return false;
  CActionClient* pclAction = nullptr;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
    if (!m_tabActions.empty()) {
      pclAction = m_tabActions.front();
      m_tabActions.pop_front();
    }
  }
  if (pclAction == nullptr) {
    m_bActionEnCours.store(false);
    return false;
  }
  bool bReponse = false;
  bool bSupprime = true;
  try {
    bReponse = __bTraiteAction(piVM, piInfo, pclErreur, pclAction, &bSupprime);
  } catch (...) {
    if (bSupprime) delete pclAction;
    m_bActionEnCours.store(false);
    throw;
  }
  if (bSupprime) delete pclAction;
  if (pbEncore != nullptr) *pbEncore = nGetNbActionsEnAttente() != 0 ? 1 : 0;
  m_bActionEnCours.store(false);
  return bReponse;
}

bool CQBManager::__bTraiteAction(IVM* piVM, IActionVMInfo* piInfo, CXError* pclErreur, CActionClient* pclAction,
                                 bool* pbSupprime) {
  const unsigned int nNumero = pclAction->nGetNumero();
  if (nNumero == CActionClient::kDEMANDE_FENETRE) {
    // The requester gave up while the request was queued: it is ours.
    if (pclAction->nEchangeEtat(CActionClient::eETAT_EN_COURS) == CActionClient::eETAT_ABANDON) return false;
    // From now on the requester waits for the end and deletes the request.
    *pbSupprime = false;
    try {
      if (pclAction->pclGetContexte() != nullptr)
        pclAction->pclGetContexte()->OpenWindowGUI(pclAction->pszGetFenetre(), pclAction->bGetFlag(), piVM, pclErreur);
    } catch (...) {
      // The requester is told all the same.
    }
    // The state is the last thing touched: the requester deletes the
    // request once it reads "done".
    pclAction->clGetSemaphore().release();
    pclAction->nEchangeEtat(CActionClient::eETAT_FAIT);
    return false;
  }
  STSurAppelCopie st;
  if (__bCopieSurAppel(nNumero, &st)) {
    if (piVM == nullptr) return false;
    if (st.piProcedure != nullptr)
      __ExecuteProcedure(piVM, st.piProcedure, pclAction, pclErreur);
    else if (st.bFenetre)
      __OuvreFenetre(piVM, st.sFenetre.c_str(), pclAction, pclErreur);
    return false;
  }
  if (nNumero != CActionClient::kAPPEL_COMPOSANTE && nNumero != CActionClient::kAPPEL_COMPOSANTE_DIRECT) return false;
  if (CInformationDLL::ms_nCodeProduitExecution == 30) {
    if (nNumero == CActionClient::kAPPEL_COMPOSANTE_DIRECT && piVM != nullptr) __bAppelDirect(piVM, pclErreur);
    return false;
  }
  if (piInfo == nullptr) return false;
  piInfo->SetNumero(nNumero);
  std::vector<CAny>& tab = pclAction->tabGetParametres();
  if (!tab.empty()) {
    CAny clTexte(tab[0]);
    const wchar_t* psz = nullptr;
    clTexte.__nCastToString(&psz, nullptr);
    piInfo->SetTexte(psz != nullptr ? psz : L"");
  }
  if (tab.size() >= 2) {
    CAny clEntier(tab[1]);
    int n = 0;
    if (clEntier.__nCastTo(kTYPE_ENTIER_ACTION, nullptr, 1) >= 100 || clEntier.nGetINT(&n) != 0) n = 0;
    piInfo->SetEntier(n);
    if (n == 0 && nNumero == CActionClient::kAPPEL_COMPOSANTE_DIRECT) {
      if (piVM != nullptr) __bAppelDirect(piVM, pclErreur);
      return false;
    }
  }
  return true;
}

void CQBManager::__VideActions() {
  std::deque<CActionClient*> tab;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
    tab.swap(m_tabActions);
  }
  for (CActionClient* pcl : tab) {
    // A window request still queued belongs to its requester, which waits
    // for it: it is told the request was given up.
    if (pcl->nGetNumero() == CActionClient::kDEMANDE_FENETRE &&
        pcl->nEchangeEtat(CActionClient::eETAT_EN_COURS) != CActionClient::eETAT_ABANDON) {
      pcl->clGetSemaphore().release();
      pcl->nEchangeEtat(CActionClient::eETAT_FAIT);
      continue;
    }
    delete pcl;
  }
}

}  // namespace vj
