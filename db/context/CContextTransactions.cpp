// The transactions of an engine context: the local one over the transaction
// component, each server connection's, the global one over both, the
// interrupted transactions, isolation, the transaction marks of records,
// the station name and the check before a data file's upgrade.
#include <wchar.h>

#include <cwchar>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/access/CStatusTable.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableAccess.h"
#include "include/IQBTransaction.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// Every raise through xThrowError in these functions pairs this source with its own second number,
// 1 to 12, none used twice. A new raise takes a number of its own, so that an error still points
// to one place.
constexpr unsigned int kCTXT_SOURCE = 35;
constexpr unsigned int kCTXT_DEJA = 72501;
constexpr unsigned int kCTXT_ISOLATION_GLOBALE = 72517;
constexpr unsigned int kCTXT_ISOLATION_SERVEUR = 72518;
constexpr unsigned int kCTXT_ISOLATION_LOCALE = 72516;
constexpr unsigned int kCTXT_VALEUR = 72302;
constexpr unsigned int kCTXT_NUMERO = 72304;
// Compared without regard to case. A name equal to it stands for the context's own transaction,
// which the functions below represent by a null connection description.
constexpr const wchar_t* kCTXT_LOCAL = L"VornixQB7";
// Servers that cannot be reached: skipped by the query of interrupted
// transactions.
constexpr unsigned int kCTXT_INJOIGNABLES[] = {73203, 73250, 73252};

// The component's reason of a refusal as an engine error.
_CXErrorModule7 CtxT_clErreur(IQBTransaction* pi) {
  // The result is a full copy, so a caller may free the component and then throw it. A null
  // component, no reason given, or a reason whose user code is 0 all end as kQB_ERREUR_GPF, so the
  // thrown error carries a code in each case.
  _CXErrorModule7 cl;
  const CXError* pclRaison = pi != nullptr ? pi->vpclGetError() : nullptr;
  if (pclRaison != nullptr && pclRaison->nGetUserErrorCode() != 0) {
    cl.Copy(pclRaison);
    // A refusal of the engine's own functions, which the component's
    // replay calls, already carries the number the program sees: the
    // number it was raised with goes back, or this call's frame would
    // translate it a second time (into 70199, where a lock error must stay
    // the lock error the program tests and retries).
    const unsigned int nLevee = cl.nGetDetailId();
    // The number goes back only when translating it, with the same system code, gives exactly the
    // user code now held. A user code that came about in another way fails that comparison and is
    // left as it is, and a detail of 0 has nothing to put back.
    if (nLevee != 0 && nLevee != cl.nGetUserErrorCode() &&
        __nGetUserErrorCodeFromInternalUserErrorCode(nLevee, cl.dwGetSystemErrorCode()) == cl.nGetUserErrorCode())
      cl.SetUserErrorCode(nLevee);
  } else {
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  }
  return cl;
}

bool CtxT_bServeur(const CNAQBConnection* pcl) { return pcl != nullptr && pcl->bServeur(); }

// The component-call flag set for a scope, put back after.
class CDrapeauComposante {
 public:
  // The former value is kept rather than assumed false: with one scope inside another, the inner
  // one puts back true and the flag falls only when the outer one ends, also when an exception
  // leaves it.
  explicit CDrapeauComposante(CContext* pcl) : m_pcl(pcl), m_bAvant(pcl->bValidationOuAnnulationTransaction()) {
    pcl->SetValidationOuAnnulationTransaction(true);
  }
  ~CDrapeauComposante() { m_pcl->SetValidationOuAnnulationTransaction(m_bAvant); }
  CDrapeauComposante(const CDrapeauComposante&) = delete;
  CDrapeauComposante& operator=(const CDrapeauComposante&) = delete;

 private:
  CContext* m_pcl;
  bool m_bAvant;
};

// A fresh object of the component for one step, freed after.
class CTransactionPonctuelle {
 public:
  // Separate from m_piTransaction, so a step on interrupted transactions does not replace the one
  // the context runs. Copies are forbidden because two owners would free the same object twice.
  CTransactionPonctuelle() : m_pi(CQBManager::xpiGetTransaction()) {}
  ~CTransactionPonctuelle() { CQBManager::FreeTransaction(m_pi); }
  CTransactionPonctuelle(const CTransactionPonctuelle&) = delete;
  CTransactionPonctuelle& operator=(const CTransactionPonctuelle&) = delete;
  IQBTransaction* operator->() const { return m_pi; }
  IQBTransaction* pi() const { return m_pi; }

 private:
  IQBTransaction* m_pi;
};

}  // namespace

// ---- Connections of the arguments.

bool CContext::__xbResoutConnexion(const wchar_t* pszNom, bool bDoitExister, CNAQBConnectionDescription** ppclDesc) {
  *ppclDesc = nullptr;
  // True with a null description means the local transaction; false means that no connection was
  // found. Callers have to test the result and not the pointer, since the pointer is null in both
  // cases.
  if (pszNom != nullptr && ::wcscasecmp(pszNom, kCTXT_LOCAL) == 0) return true;
  *ppclDesc = m_clTableManager.xpclGetNewConnexionDescription(pszNom != nullptr ? pszNom : L"",
                                                              bDoitExister ? 1 : 0);
  return *ppclDesc != nullptr;
}

// Gives a connection or throws, never null, which is why the callers use the result without a
// test.
CNAQBConnection* CContext::__xpclConnexion(CNAQBConnectionDescription* pclDesc) {
  CNAQBConnection* pcl = m_clTableManager.xpclGetConnection(pclDesc, 1, 1);
  if (pcl == nullptr) xThrowError(kCTXT_SOURCE, 1, kQB_ERREUR_GPF);
  return pcl;
}

// A null description asks about the local transaction. For a connection, one that the table
// manager does not return counts as having no transaction, and this is not an error.
bool CContext::__bTransactionEnCours(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr) return m_piTransaction != nullptr;
  CNAQBConnection* pcl = m_clTableManager.xpclGetConnection(pclDesc, 0, 1);
  return pcl != nullptr && pcl->nGetTransactions() != 0;
}

// While the global transaction runs the answer is false for each connection, even one that takes
// part in it: its share is not a transaction of its own.
bool CContext::__bTransactionSpecifiqueConnexion(CNAQBConnectionDescription* pclDesc) {
  if (m_bTransactionToutesConnexions) return false;
  return __bTransactionEnCours(pclDesc);
}

// ---- The local transaction.

void CContext::__xStartTransactionISAM(const wchar_t* pszFichier, const wchar_t* pszListe) {
  IQBTransaction* pi = CQBManager::xpiGetTransaction();
  // The member is set before vbStart, which receives this context, so the transaction is already
  // current while the start runs. A refused start therefore has to clear it again.
  m_piTransaction = pi;
  (void)pi->vbSetStation(m_sPosteId.c_str());
  if (!pi->vbStart(this, pszFichier, pszListe, 0)) {
    // The error is copied before the component is freed, because the reason is read from the
    // component itself.
    const _CXErrorModule7 cl = CtxT_clErreur(pi);
    m_piTransaction = nullptr;
    CQBManager::FreeTransaction(pi);
    throw cl;
  }
}

// Commits and frees the running local transaction; without one it does nothing and reports no
// error. m_bFinTransaction is up only around vbCommit.
void CContext::__xCommitTransactionISAM() {
  IQBTransaction* pi = m_piTransaction;
  if (pi == nullptr) return;
  m_bFinTransaction = true;
  if (!pi->vbCommit(0)) {
    // The transaction still runs.
    m_bFinTransaction = false;
    // The component and m_piTransaction are kept here, so after a refused commit the caller can
    // still commit again or roll back.
    throw CtxT_clErreur(pi);
  }
  // Cleared before the memo blocks are freed: LibereMemosTransaction opens tables and writes to
  // them, and must do so with no transaction current.
  m_piTransaction = nullptr;
  CQBManager::FreeTransaction(pi);
  m_bFinTransaction = false;
  // The commit is on disk: the blocks its writes stopped naming go.
  LibereMemosTransaction();
}

void CContext::__xRollbackTransactionISAM() {
  IQBTransaction* pi = m_piTransaction;
  if (pi == nullptr) return;
  // Stays in force to the end of the function, so it also covers the freeing of the memo blocks,
  // and is put back on each way out.
  const CDrapeauComposante clDrapeau(this);
  if (!pi->vbRollback(0)) {
    const _CXErrorModule7 cl = CtxT_clErreur(pi);
    // A failure the component cannot get over ends the transaction: its
    // file stays behind as an interrupted one.
    if (cl.eGetErrorLevel() == CXError::ERRORLEVEL_3) {
      // Only this error level drops the transaction. After any other failure m_piTransaction stays
      // set and the rollback can be tried again.
      m_piTransaction = nullptr;
      CQBManager::FreeTransaction(pi);
      OublieMemosTransaction();
    }
    throw cl;
  }
  m_piTransaction = nullptr;
  CQBManager::FreeTransaction(pi);
  // The rollback is on disk: the blocks the transaction wrote, and those
  // its rollback replaced, go.
  LibereMemosTransaction();
}

void CContext::__xRollBackAllInterruptedTransactionISAM(const wchar_t* pszFichier) {
  // The blocks the replay's writes stop naming are its own, kept apart from
  // those of a transaction the context runs.
  std::map<std::wstring, std::vector<STMemoTransaction>> tabEnCours;
  // Leaves the member empty for the replay. With 3 blocks recorded by a running transaction and 2
  // added by the replay, the 2 are freed on success and the 3 are then back in place.
  tabEnCours.swap(m_tabMemosTransaction);
  try {
    const CDrapeauComposante clDrapeau(this);
    const CTransactionPonctuelle cl;
    (void)cl->vbSetStation(m_sPosteId.c_str());
    if (!cl->vbRollbackInterrupted(this, pszFichier)) throw CtxT_clErreur(cl.pi());
  } catch (...) {
    // The replay did not finish, so the blocks it recorded are not freed: the swap moves them into
    // the local map, which drops the list, and the running transaction gets its own list back.
    m_tabMemosTransaction.swap(tabEnCours);
    throw;
  }
  // Must come before the swap below. After it the member would hold the blocks of the running
  // transaction, which a rollback may still need.
  LibereMemosTransaction();
  m_tabMemosTransaction.swap(tabEnCours);
}

// ---- The memo blocks of a transaction.

void CContext::AjouteMemoTransaction(const wchar_t* pszAcces, i64 n, u32 nIndice, i64 o) {
  // Entries are grouped by access name, and a null name or a negative last argument is ignored.
  // Duplicates are accepted here and filtered out when the blocks are freed.
  if (pszAcces == nullptr || o < 0) return;
  m_tabMemosTransaction[pszAcces].push_back({n, nIndice, o});
}

// Counts recorded entries over all tables, so a block recorded twice counts twice.
std::size_t CContext::nMemosTransaction() const {
  std::size_t n = 0;
  for (const auto& [sNom, tab] : m_tabMemosTransaction) n += tab.size();
  return n;
}

void CContext::LibereMemosTransaction() {
  std::map<std::wstring, std::vector<STMemoTransaction>> tab;
  // The list is taken out of the member before the work starts. Whatever gets recorded while
  // blocks are being freed goes into the emptied member and does not disturb the loop.
  tab.swap(m_tabMemosTransaction);
  for (const auto& [sNom, tabMemos] : tab) {
    try {
      CDataAccess* pclAcces = xpclGetUserDataAccess(sNom.c_str(), eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
      CTableAccess* pclTable = pclAcces->vxpclCheckCastToTableAccess();
      std::set<std::tuple<i64, u32, i64>> setVus;
      for (const STMemoTransaction& st : tabMemos) {
        // One block may have been recorded several times and must be freed once: the entry {5, 0,
        // 4096} met a second time is already in the set and is skipped. The set is made anew for
        // each table, as the same numbers in another table are another block.
        if (!setVus.insert({st.n, st.nIndice, st.o}).second) continue;
        // The inner try loses one block and goes on with the next, the outer one loses one table
        // and goes on with the next. Callers rely on this: the commit or rollback is already done
        // when they get here, and a failure to free must not turn it into an error.
        try {
          pclTable->vxFreeTransactionMemo(st.n, st.nIndice, st.o);
        } catch (...) {
          // A block that cannot be freed stays as unused space.
        }
      }
    } catch (...) {
      // A table that cannot be reached keeps its blocks as unused space.
    }
  }
}

bool CContext::__xbInterruptedTransactionISAM(const wchar_t* pszFichier) {
  wchar_t szTexte[IQBTransaction::kTAILLE_DESCRIPTION] = {};
  int n = -1;
  // A running transaction is asked through its own component; otherwise an object made for this
  // question alone is used and freed.
  if (m_piTransaction != nullptr) {
    n = m_piTransaction->vnQueryInterrupted(this, pszFichier, szTexte, IQBTransaction::kTAILLE_DESCRIPTION);
  } else {
    const CTransactionPonctuelle cl;
    n = cl->vnQueryInterrupted(this, pszFichier, szTexte, IQBTransaction::kTAILLE_DESCRIPTION);
  }
  // The last character is forced to zero, so the text ends inside the buffer however much of it
  // the component filled.
  szTexte[IQBTransaction::kTAILLE_DESCRIPTION - 1] = 0;
  m_stVariablesQB.nTransactionInterrompue = n;
  // -1 means that there is none. Any other number, 0 included, counts as found, and its
  // description goes to s43.
  if (n == -1) {
    m_stVariablesQB.s43.Vide();
    return false;
  }
  m_stVariablesQB.s43 = CXYString<wchar_t>(szTexte);
  return true;
}

// ---- The server connections.

void CContext::__xCheckNoTransactionInProgressAndNotWithIsolationLevelOverReadUncommitted() {
  // The precondition of a global start, tested for the local transaction and then for each server
  // connection before anything begins. The first obstacle raises, so a refusal here leaves nothing
  // to undo.
  if (m_piTransaction != nullptr) xThrowError(kCTXT_SOURCE, 2, kCTXT_DEJA, L"");
  for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions()) {
    if (!CtxT_bServeur(pcl)) continue;
    if (pcl->nGetTransactions() != 0) xThrowError(kCTXT_SOURCE, 3, kCTXT_DEJA, tmserveur::pszNomConnexion(pcl));
    // Level 0 alone is accepted. bHTransactionIsolation keeps the other side of this rule by
    // refusing a change of level while the global transaction runs.
    if (pcl->nGetIsolationLevel() > 0)
      xThrowError(kCTXT_SOURCE, 4, kCTXT_ISOLATION_SERVEUR, tmserveur::pszNomConnexion(pcl));
    // A server that cannot run the transaction would stay outside it
    // unnoticed: refused before anything starts.
    if (pcl->pclGetClient() != nullptr && !pcl->pclGetClient()->vbIsFoncSupported(CNAQBConnection::kFONC_TRANSACTION))
      xThrowError(kCTXT_SOURCE, 5, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(pcl));
  }
}

void CContext::__xStartTransactionForAllCSCnx(const wchar_t* pszListe) {
  std::vector<const CQBClient*> tabClients;
  std::vector<CNAQBConnection*> tabDebutees;
  try {
    for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions()) {
      if (!CtxT_bServeur(pcl) || pcl->pclGetClient() == nullptr) continue;
      bool bVu = false;
      // Clients are compared by address. If A and B share a link and C has another, A and C begin
      // and B is skipped; should C then fail, only A is rolled back.
      for (const CQBClient* p : tabClients) bVu = bVu || p == pcl->pclGetClient();
      if (bVu) continue;  // connections on one link share its transaction
      tabClients.push_back(pcl->pclGetClient());
      pcl->xTransactionBegin(this, CNAQBConnection::kMODE_GLOBAL, pszListe);
      // Noted only after the begin returned and the connection counts a transaction, so the catch
      // below does not roll back one that never started.
      if (pcl->nGetTransactions() != 0) tabDebutees.push_back(pcl);
    }
  } catch (...) {
    // The servers already in the transaction leave it again.
    for (CNAQBConnection* pcl : tabDebutees) {
      try {
        pcl->xTransactionRollBack(this);
      } catch (...) {
        // The start's own failure is the one passed on.
      }
      // Called whether or not the rollback succeeded, so that one server's failure does not keep
      // the others from being released.
      pcl->OublieTransaction();
    }
    throw;
  }
}

void CContext::__xCommitTransactionForAllCSCnx() {
  // Connections that share a link with the one that began are passed over by their transaction
  // count. An exception leaves the loop at once, and the later connections are not committed by
  // this call.
  for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions())
    if (CtxT_bServeur(pcl) && pcl->nGetTransactions() != 0) pcl->xTransactionCommit(this);
}

void CContext::__xRollbackTransactionForAllCSCnx() {
  for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions())
    if (CtxT_bServeur(pcl) && pcl->nGetTransactions() != 0) pcl->xTransactionRollBack(this);
}

void CContext::__xRollBackAllInterruptedTransactionCS() {
  for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions())
    if (CtxT_bServeur(pcl)) pcl->xRollBackAllInterruptedTransactionCS(&m_clTableManager, this);
}

bool CContext::__xbInterruptedTransactionForAllCSCnx() {
  for (CNAQBConnection* pcl : m_clTableManager.tabGetConnexions()) {
    if (!CtxT_bServeur(pcl)) continue;
    std::wstring tab[3];
    int n = -1;
    try {
      n = pcl->xnInterruptedTransactionCS(&m_clTableManager, this, tab);
    } catch (const CXError& e) {
      bool bInjoignable = false;
      // Only these three codes make the search go on with the next server. Any other error is
      // passed on, so a real failure is not mistaken for the absence of interrupted transactions.
      for (unsigned int nCode : kCTXT_INJOIGNABLES) bInjoignable = bInjoignable || e.nGetUserErrorCode() == nCode;
      if (bInjoignable) continue;
      throw;
    }
    if (n == -1) continue;
    // The first server that reports one ends the search. Its number and three texts are stored
    // together, and the servers after it are not asked.
    m_stVariablesQB.nTransactionInterrompue = n;
    m_stVariablesQB.s43 = CXYString<wchar_t>(tab[0].c_str());
    m_stVariablesQB.s70 = CXYString<wchar_t>(tab[1].c_str());
    m_stVariablesQB.s71 = CXYString<wchar_t>(tab[2].c_str());
    return true;
  }
  return false;
}

void CContext::__xRollBackAllInterruptedTransactionCnx(CNAQBConnectionDescription* pclDesc,
                                                       const wchar_t* pszFichier) {
  // A null description and one with the local provider are treated alike. A provider that is
  // neither local nor server has nothing to replay here and returns without error.
  if (pclDesc == nullptr || pclDesc->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL) {
    __xRollBackAllInterruptedTransactionISAM(pszFichier);
    return;
  }
  if (pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR) return;
  __xpclConnexion(pclDesc)->xRollBackAllInterruptedTransactionCS(&m_clTableManager, this);
}

// The file name concerns the local replay only; the servers are asked without it. The local replay
// runs first, and an error in it keeps the servers from being asked.
void CContext::__xRollbackAllInteruptedTransaction(const wchar_t* pszFichier) {
  __xRollBackAllInterruptedTransactionISAM(pszFichier);
  __xRollBackAllInterruptedTransactionCS();
}

// ---- One connection.

void CContext::xHTransactionDebutCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* pszFichier,
                                     const wchar_t* pszListe) {
  // One connection cannot begin its own transaction inside the global one. Separate transactions
  // on different connections may run side by side, but the local branch below accepts a single one
  // at a time.
  if (m_bTransactionToutesConnexions) xThrowError(kCTXT_SOURCE, 6, kCTXT_DEJA, pszListe != nullptr ? pszListe : L"");
  if (pclDesc != nullptr) {
    __xpclConnexion(pclDesc)->xTransactionBegin(this, CNAQBConnection::kMODE_SESSION, pszListe);
    return;
  }
  if (m_piTransaction != nullptr) xThrowError(kCTXT_SOURCE, 7, kCTXT_DEJA, pszListe != nullptr ? pszListe : L"");
  __xStartTransactionISAM(pszFichier, pszListe);
}

void CContext::xHTransactionFinCnx(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc != nullptr) {
    __xpclConnexion(pclDesc)->xTransactionCommit(this);
    return;
  }
  __xCommitTransactionISAM();
}

void CContext::xTransactionAnnuleCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* /*pszFichier*/) {
  if (pclDesc != nullptr) {
    // The client cache keeps no page of a transaction yet: nothing to drop.
    __xpclConnexion(pclDesc)->xTransactionRollBack(this);
    return;
  }
  __xRollbackTransactionISAM();
}

void CContext::__xAnnuleTransactionConnexion(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr)
    __xRollbackTransactionISAM();
  else
    xTransactionAnnuleCnx(pclDesc, nullptr);
}

// ---- Every connection.

void CContext::xHTransactionDebutAll(const wchar_t* pszFichier, const wchar_t* pszListe) {
  // Starts both halves or neither: the check, then the list, the local transaction and the
  // servers. The list is stored before the starts, so each failure path has to forget it.
  if (m_bTransactionToutesConnexions) xThrowError(kCTXT_SOURCE, 8, kCTXT_DEJA, pszListe != nullptr ? pszListe : L"");
  __xCheckNoTransactionInProgressAndNotWithIsolationLevelOverReadUncommitted();
  __OublieListeTransaction();
  if (pszListe != nullptr) {
    m_sListeTransaction = pszListe;
    m_bListeTransaction = true;
  }
  try {
    __xStartTransactionISAM(pszFichier, pszListe);
  } catch (...) {
    __OublieListeTransaction();
    throw;
  }
  try {
    __xStartTransactionForAllCSCnx(pszListe);
  } catch (...) {
    // The local transaction just begun holds no write yet: ended.
    IQBTransaction* pi = m_piTransaction;
    // This commit does not go through __xCommitTransactionISAM, so the flag is handled by hand.
    // Its result is ignored because the server's error is the one to pass on.
    m_bFinTransaction = true;
    (void)pi->vbCommit(0);
    m_bFinTransaction = false;
    m_piTransaction = nullptr;
    CQBManager::FreeTransaction(pi);
    __OublieListeTransaction();
    throw;
  }
  // Set last, once both halves run. After a failed start it is still false, so a new attempt is
  // not refused as already begun.
  m_bTransactionToutesConnexions = true;
}

void CContext::xHTransactionFinAll() {
  if (!m_bTransactionToutesConnexions) return;
  // The servers commit before the local transaction. If one of them throws, the local transaction
  // still runs and m_bTransactionToutesConnexions stays true, so the global cancel can still be
  // reached.
  __xCommitTransactionForAllCSCnx();
  __xCommitTransactionISAM();
  __OublieListeTransaction();
  m_bTransactionToutesConnexions = false;
}

void CContext::__xRollbackAllTransaction(const wchar_t* /*pszFichier*/) {
  // The client cache keeps no page of a transaction yet: nothing to drop.
  __xRollbackTransactionForAllCSCnx();
  __xRollbackTransactionISAM();
  __OublieListeTransaction();
  // Reached only when both rollbacks returned. After an exception the context still counts as
  // being in the global transaction, and another cancel comes back to this function.
  m_bTransactionToutesConnexions = false;
}

// ---- The language's functions.

bool CContext::bHTransactionDebut(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (psz1 == nullptr) {
      xHTransactionDebutAll(nullptr, nullptr);
      return true;
    }
    CNAQBConnectionDescription* pclDesc = nullptr;
    const bool bLocal = ::wcscasecmp(psz1, kCTXT_LOCAL) == 0;
    // The first argument is looked up as a connection unless it is the local name, or is empty
    // with both others given; those two cases keep a null description, hence the local
    // transaction.
    if (!bLocal && (psz2 == nullptr || *psz1 != 0 || psz3 == nullptr)) {
      if (!__xbResoutConnexion(psz1, false, &pclDesc)) {
        // No connection of that name: the name of a transaction file.
        xHTransactionDebutAll(psz1, psz2);
        return true;
      }
    }
    const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
    // The meaning of the second argument depends on the third: with three, they are connection,
    // file and list; with two, connection and list.
    if (psz3 != nullptr)
      xHTransactionDebutCnx(pclDesc, psz2, psz3);
    else
      xHTransactionDebutCnx(pclDesc, nullptr, psz2);
    return true;
  });
}

bool CContext::bHTransactionFin(const wchar_t* pszConnexion) {
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    if (pszConnexion == nullptr) {
      xHTransactionFinAll();
      return true;
    }
    CNAQBConnectionDescription* pclDesc = nullptr;
    (void)__xbResoutConnexion(pszConnexion, true, &pclDesc);
    const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
    // Inside the global transaction a named connection is not ended alone: the call succeeds and
    // changes nothing. Only the call without a name ends the global one.
    if (m_bTransactionToutesConnexions) return true;
    xHTransactionFinCnx(pclDesc);
    return true;
  });
  // Covers a commit left by an exception between the raising and the lowering of the flag in
  // __xCommitTransactionISAM.
  if (!b) m_bFinTransaction = false;
  return b;
}

bool CContext::bHTransactionAnnule(const wchar_t* psz1, const wchar_t* psz2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnectionDescription* pclDesc = nullptr;
    // The arguments are told apart by trying the first as a connection name. If it is one, the
    // second is a database; if not, the first is a file and the second may be the connection.
    if (psz1 != nullptr && __xbResoutConnexion(psz1, false, &pclDesc)) {
      const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
      if (psz2 != nullptr) {
        // The interrupted transactions of one database of a server.
        if (pclDesc != nullptr && pclDesc->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR)
          __xpclConnexion(pclDesc)->xRollBackAllInterruptedTransactionCSOnDatabase(&m_clTableManager, this, psz2);
        return true;
      }
      // A transaction running on that connection is cancelled; otherwise the call means the
      // interrupted ones. During the global transaction a named connection takes the second way,
      // so its share of the global one is not cancelled alone.
      if (!m_bTransactionToutesConnexions && __bTransactionEnCours(pclDesc))
        __xAnnuleTransactionConnexion(pclDesc);
      else
        __xRollBackAllInterruptedTransactionCnx(pclDesc, nullptr);
      return true;
    }
    // No connection named first: first is the transaction file.
    if (m_bTransactionToutesConnexions) {
      __xRollbackAllTransaction(psz1);
      return true;
    }
    CNAQBConnectionDescription* pclDesc2 = nullptr;
    if (psz2 != nullptr && __xbResoutConnexion(psz2, false, &pclDesc2)) {
      const CTenueReference<CNAQBConnectionDescription> ref(pclDesc2);
      if (__bTransactionEnCours(pclDesc2))
        __xAnnuleTransactionConnexion(pclDesc2);
      else
        __xRollBackAllInterruptedTransactionCnx(pclDesc2, psz1);
      return true;
    }
    // Here no connection was named and no global transaction runs. A transaction begun on a single
    // connection is therefore not cancelled by this call: it takes that connection's name.
    __xRollbackAllInteruptedTransaction(psz1);
    return true;
  });
}

bool CContext::bHTransactionInterrompue(const wchar_t* pszFichier) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Servers come first, and the local files are asked only if no server reports one. The
    // variables thus describe a single transaction even when several were interrupted.
    if (__xbInterruptedTransactionForAllCSCnx()) return true;
    return __xbInterruptedTransactionISAM(pszFichier);
  });
}

bool CContext::bHTransactionIsolation(const wchar_t* pszConnexion, int nNiveau) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Levels run from 0 to 3; the value is tested before the connection is looked up, so a wrong
    // level is reported even for an unknown name.
    if (nNiveau < 0 || nNiveau > 3) xThrowError(kCTXT_SOURCE, 9, kCTXT_VALEUR);
    if (m_bTransactionToutesConnexions) xThrowError(kCTXT_SOURCE, 10, kCTXT_ISOLATION_GLOBALE);
    CNAQBConnectionDescription* pclDesc = m_clTableManager.xpclGetNewConnexionDescription(pszConnexion, 1);
    const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
    // Off a server the level means nothing: refused before any opening.
    if (pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
      xThrowError(kCTXT_SOURCE, 12, kCTXT_ISOLATION_LOCALE);
    __xpclConnexion(pclDesc)->SetIsolationLevel(this, nNiveau, false);
    return true;
  });
}

bool CContext::bHTransactionListe(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    CNAQBConnection* pcl = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    CVJBuffer clReponse;
    tmserveur::xRequete32(pcl, CNAQBConnection::kFONC_LISTE_TRANSACTIONS, 210,
                          CNAQBConnection::kREQUETE_LISTE_TRANSACTIONS, m_clTableManager.nGetIdContexte(), &clReponse);
    // The text is an array made with new[] and passes to the caller, who releases it with
    // delete[]. Without a place to put it, it is released here.
    wchar_t* psz = tmserveur::xpszTexte(pcl, clReponse, 211);
    if (ppszListe != nullptr)
      *ppszListe = psz;
    else
      delete[] psz;
    return true;
  });
  if (!b) m_bFinTransaction = false;
  return b;
}

bool CContext::bHTransactionAnnuleID(const wchar_t* pszConnexion, int nTransaction) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pcl = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    tmserveur::xExige(pcl, CNAQBConnection::kFONC_LISTE_TRANSACTIONS, 212);
    CQBClient* pclClient = tmserveur::xpclClient(pcl, 213);
    CQBClient::CChampsRequete clChamps(pclClient);
    // The order of the two fields is part of the request: the context's identifier first, then the
    // transaction to cancel.
    clChamps.n32(m_clTableManager.nGetIdContexte()).n32(static_cast<u32>(nTransaction));
    _CXErrorModule7 clErreur;
    tmserveur::xVerifie(
        pclClient->dwRequeteChamps(CNAQBConnection::kREQUETE_ANNULE_TRANSACTION, clChamps, nullptr, nullptr, &clErreur),
        clErreur, pcl);
    return true;
  });
}

bool CContext::bHTransactionLibere(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
    CTableAccess* pclTable = pclAcces->vxpclCheckCastToTableAccess();
    pclTable->xHTransactionLibere();
    // Becomes the last used access only after the marks were released; a failure leaves the former
    // one.
    m_clTableManager.SetLastUsedDataAccess(pclAcces);
    return true;
  });
}

bool CContext::bFreeTransactionRecord(const wchar_t* pszFichier, long long llNumero) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
    // Tested after the access is obtained, so a file that cannot be opened is reported before a
    // wrong number. 0 is let through.
    if (llNumero < 0) xThrowError(kCTXT_SOURCE, 11, kCTXT_NUMERO, std::to_wstring(llNumero).c_str());
    pclAcces->vxpclCheckCastToTableAccess()->vxFreeTransactionRecord(llNumero, 0);
    return true;
  });
}

bool CContext::bHGereTransaction(const wchar_t* pszFichier, bool bActive) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    (void)m_clTableManager.nSetStatus(pszFichier, CStatusTable::STATUS_TRANSACTION, bActive ? 1 : 0);
    return true;
  });
}

bool CContext::bHPosteTrs(const wchar_t* pszPoste) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_sPosteId = pszPoste != nullptr ? pszPoste : L"";
    m_clTableManager.HPosteCS(m_sPosteId.c_str());
    // A running component is told at once. Those made later receive the name from m_sPosteId
    // before they start or replay.
    if (m_piTransaction != nullptr) (void)m_piTransaction->vbSetStation(m_sPosteId.c_str());
    return true;
  });
}

// Clears the station name of this context only: unlike bHPosteTrs, it tells neither the server
// connections nor a running component.
void CContext::ResetTrsVar() {
  m_stVariablesQB.ResetTrs();
  m_sPosteId.clear();
}

}  // namespace vj
