// The statements the SQL library hands over: a SELECT gets its query
// access; an UPDATE, DELETE or INSERT runs at once on its target, in a
// transaction of its own when the statement's options ask for one (and the
// context runs none), and gives no access back. The count of records it
// wrote becomes the context's count of records processed by the last query.
//
// The SQL library is called back (to fill a record) without the table
// manager's critical section: these operations run while the dispatch has
// left it, and take none around those calls.
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/DataAccessDe.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TableManagerSQLErreurs.h"
#include "include/ICommandeSql.h"
#include "include/IInsert.h"
#include "include/IQBTransaction.h"
#include "util/any/CAny.h"

namespace vj {

namespace {
constexpr unsigned int kTMRS_SOURCE = 32;  // the table manager's
constexpr unsigned int kTMRS_ERREUR_COMMANDE = 72327;

CDataAccess* TMRS_pclAcces(IDataAccess* pi) { return DataAccess_pclDe(pi); }

// Options of a statement that runs in a transaction.
u32 TMRS_nOptionsTransaction(u32 nOptions) {
  if ((nOptions & (CTableManager::kSQL_GARDE_STATUTS | CTableManager::kSQL_GARDE_INTEGRITE)) != 0)
    nOptions |= CTableManager::kSQL_EN_TRANSACTION;
  return nOptions;
}

// The automatic identifier of the access's current record; false when it
// is null or the access has no such item.
bool TMRS_bIdAuto(CDataAccess* pclAcces, i64* pll) {
  CItemData* pclId = pclAcces->pclGetIdAutoItemData();
  const CItem* pclItem = pclId != nullptr ? pclId->pclGetItem() : nullptr;
  if (pclItem == nullptr || pclAcces->vpclGetCurrentRecord() == nullptr) return false;
  CAny clValeur;
  pclAcces->vxGetItemValue(pclItem, &clValeur, -1, nullptr);
  if (clValeur.bEstNull()) return false;
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(&clValeur, &p, &n);
  if (p == nullptr) return false;
  if (n >= 8) {
    std::memcpy(pll, p, 8);
  } else if (n == 4) {
    i32 n4 = 0;
    std::memcpy(&n4, p, 4);
    *pll = n4;
  } else {
    return false;
  }
  return true;
}
}  // namespace

// ---- Dispatch.

bool CTableManager::bCreateQueryAccess(IDataAccess** ppiSortie, ICommandeSql* piCommande, const wchar_t* pszNom,
                                       const wchar_t* pszTexte, unsigned int nMode, IDataAccess* piSource,
                                       signed char bFlag, CXError* pclErreur) {
  if (ppiSortie != nullptr) *ppiSortie = nullptr;
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 70, [&] {
    IDataAccess* pi = xpiCreateQueryAccess(piCommande, pszNom, pszTexte, nMode, piSource, bFlag);
    if (ppiSortie != nullptr) *ppiSortie = pi;
    return true;
  });
}

IDataAccess* CTableManager::xpiCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom,
                                                 const wchar_t* pszTexte, unsigned int nOptions,
                                                 IDataAccess* piSource, signed char bFlag) {
  if (piCommande == nullptr) xThrowError(kTM_SOURCE, 71, kQB_ERREUR_GPF);
  CDataAccess* pclAcces = TMRS_pclAcces(piSource);
  u32 nNombre = 0;
  CDataAccess* pclResultat = nullptr;
  try {
    switch (piCommande->eGetType()) {
      case ICommandeSql::kSELECT:
        m_pclContext->SetNbEnrTraiteRequete(0);
        pclResultat = xpclCreateQueryAccess(piCommande, pszNom, pszTexte, pclAcces, bFlag);
        break;
      case ICommandeSql::kUPDATE:
      case ICommandeSql::kDELETE:
        __xCreateQueryAccessUpdateDelete(piCommande, nOptions, pclAcces, &nNombre);
        break;
      case ICommandeSql::kINSERT:
        __xCreateQueryAccessInsert(piCommande, nOptions, pclAcces, &nNombre);
        break;
      default:
        break;
    }
  } catch (...) {
    // A statement that stops counts the records it wrote that stay written,
    // never those of the statement before.
    m_pclContext->SetNbEnrTraiteRequete(nNombre);
    throw;
  }
  m_pclContext->SetNbEnrTraiteRequete(nNombre);
  return pclResultat;
}

CDataAccess* CTableManager::xpclCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom,
                                                  const wchar_t* pszTexte, CDataAccess* pclSource, signed char bTous) {
  if (pclSource == nullptr) xThrowError(kTM_SOURCE, 72, kQB_ERREUR_GPF);
  IEnumInfoRubrique* piEnum = piCommande->piGetEnumInfoRubrique();
  CQueryAccess* pcl = __xpclAllocateQueryAccess(pszNom, pszTexte, pclSource);
  try {
    pcl->vxQuery_InitItemData(piEnum, bTous != 0);
  } catch (...) {
    (void)pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

CQueryAccess* CTableManager::__xpclAllocateQueryAccess(const wchar_t* pszNom, const wchar_t* pszTexte,
                                                       CDataAccess* pclSource) {
  const CParametresTenus pclParametres = xpclTakeDataAccessParameters(pszNom, nullptr, true, true);
  auto* pcl = new CQueryAccess(pszNom, pszTexte, pclSource, pclParametres.get(), m_pclContext);
  pcl->AddTMRef();
  return pcl;
}

// ---- UPDATE and DELETE.

void CTableManager::__xCreateQueryAccessUpdateDelete(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclCible,
                                                     u32* pnNombre) {
  // A table's access, told by its own answer, is no node of a tree (no
  // class is both): the cast's search of the class tree is for the others.
  CTableAccess* pclTA = pclCible != nullptr ? pclCible->vpclCastToTableAccess() : nullptr;
  if (pclTA == nullptr) {
    auto* pclNoeud = dynamic_cast<CQuery*>(pclCible);
    if (pclNoeud == nullptr) xThrowError(kTM_SOURCE, 73, kTMRS_ERREUR_COMMANDE);
    // Through a tree of nodes: its leaves keep and write the records.
    IQBTransaction* piTransaction = nullptr;
    bool bDebute = false;
    bool bAnnule = false;
    const CQuery::stTRANSACTIONREQUETE stTransaction{
        [&](u32 n) { __xInitQueryTransaction(n, &piTransaction, &bDebute); },
        [&] { __xCommitQueryTransaction(kSQL_EN_TRANSACTION, &piTransaction, &bDebute); },
        [&] {
          bAnnule = bDebute;
          __CancelQueryTransaction(kSQL_EN_TRANSACTION, &piTransaction, &bDebute);
        }};
    CDataAccess::_stSQLOPERATION stOperation{piCommande->eGetType(), piCommande->piGetUpdate()};
    try {
      *pnNombre = static_cast<u32>(CQuery::xllExecuteUpdateDelete(pclNoeud, &stOperation, nOptions, stTransaction));
    } catch (...) {
      // The records written stay unless the statement's own transaction
      // took them back.
      *pnNombre = bAnnule ? 0 : static_cast<u32>(stOperation.llEcrits);
      throw;
    }
    return;
  }
  nOptions = TMRS_nOptionsTransaction(nOptions);
  pclTA->xQueryMode_StartOperation(nOptions);
  IQBTransaction* piTransaction = nullptr;
  bool bDebute = false;
  CDataAccess::_stSQLOPERATION stOperation{piCommande->eGetType(), piCommande->piGetUpdate()};
  try {
    (void)m_pclContext->xpclGetUserDataAccess(pclTA->pszGetName());
    __xInitQueryTransaction(nOptions, &piTransaction, &bDebute);
    pclTA->xQueryMode_ParseTable(CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE, &stOperation, true);
    while (!pclTA->bGetHEnDehors()) {
      pclTA->xQueryMode_KeepCurrentRecNum();
      pclTA->xQueryMode_ParseTable(CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE, &stOperation, true);
    }
    // The count is of the records written, each once its write succeeded.
    pclTA->xQueryMode_ExecuteOperation(&stOperation, nOptions);
    pclTA->xQueryMode_EndOperation();
    __xCommitQueryTransaction(nOptions, &piTransaction, &bDebute);
    *pnNombre = static_cast<u32>(stOperation.llEcrits);
  } catch (...) {
    try {
      pclTA->xQueryMode_EndOperation();
    } catch (...) {
    }
    // The records written stay unless the statement's own transaction
    // takes them back.
    *pnNombre = bDebute ? 0 : static_cast<u32>(stOperation.llEcrits);
    __CancelQueryTransaction(nOptions, &piTransaction, &bDebute);
    throw;
  }
}

// ---- INSERT.

void CTableManager::__xCreateQueryAccessInsert(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclCible,
                                               u32* pnNombre) {
  IInsert* piInsert = piCommande->piGetInsert();
  if (pclCible == nullptr || piInsert == nullptr) xThrowError(kTM_SOURCE, 74, kQB_ERREUR_GPF);
  u64 nAjout = 0;
  CItemData* pclId = pclCible->pclGetIdAutoItemData();
  if (pclCible->eGetAccessType() == 0 && pclId != nullptr &&
      piInsert->bValeurRubriqueDefinie(pclId->pszGetName(), piCommande))
    nAjout |= kAJOUT_GARDE_ID_AUTO;
  pclCible->xPrepareStatutsRequete((nOptions & kSQL_GARDE_STATUTS) != 0, (nOptions & kSQL_GARDE_INTEGRITE) != 0);
  CDataAccess* pclSource = TMRS_pclAcces(piCommande->piGetInsertSource());
  *pnNombre = 0;
  // The statement's rows are acknowledged together, when it answers: the
  // target table may keep their records to write them at once at the end
  // of its group of adds, closed on every road out (a failure's rows added
  // before it stay added, written then).
  CTableAccess* pclGroupe = pclCible->vpclCastToTableAccess();
  if (pclGroupe != nullptr) pclGroupe->xDebutAjoutsGroupes();
  try {
    __xInsereLignes(piCommande, nOptions, pclSource, pclCible, pnNombre, nAjout);
  } catch (...) {
    if (pclGroupe != nullptr) {
      try {
        pclGroupe->xFinAjoutsGroupes();
      } catch (...) {  // the statement's own failure is the one that goes on
      }
    }
    throw;
  }
  if (pclGroupe != nullptr) pclGroupe->xFinAjoutsGroupes();
  i64 llId = 0;
  if (pclId != nullptr && TMRS_bIdAuto(pclCible, &llId)) m_pclContext->SetLastIdAuto(llId);
  if (*pnNombre == 0) return;
  // The context's own access of the name sees the new record.
  CDataAccess* pclPropre = pclGetUserDataAccessIfOpened(pclCible->pszGetName());
  const CRecord* pclCourant = pclCible->vpclGetCurrentRecord();
  if (pclPropre != nullptr && pclPropre != pclCible && pclCourant != nullptr && !pclPropre->vbNeedOpen(0, true))
    pclPropre->xHLit(pclCourant->vllGetRecnum(), 0, 0, false);
}

void CTableManager::__xInsereLignes(ICommandeSql* piCommande, u32 nOptions, CDataAccess* pclSource,
                                    CDataAccess* pclCible, u32* pnNombre, u64 nAjout) {
  IInsert* piInsert = piCommande->piGetInsert();
  if (pclSource == nullptr && piInsert->nNbListeInsert() <= 1) {
    __xCreateQueryAccessInsertFromCommande(piCommande, pclCible, pnNombre, nAjout);
  } else {
    // A snapshot source is read once its fill has ended: a fill still
    // running beside the insertion would read the records it adds (the
    // rows of the source are those before the statement) and, on the
    // target's table, never end. A plain source is read as it stands.
    if (auto* pclVue = dynamic_cast<CSnapShot*>(pclSource)) pclVue->vxWaitUntilFillTerminated();
    nOptions = TMRS_nOptionsTransaction(nOptions);
    IQBTransaction* piTransaction = nullptr;
    bool bDebute = false;
    try {
      __xInitQueryTransaction(nOptions, &piTransaction, &bDebute);
      if (pclSource != nullptr)
        __xCreateQueryAccessInsertFromSource(piCommande, pclSource, pclCible, pnNombre, nAjout);
      else
        __xCreateQueryAccessInsertFromCommande(piCommande, pclCible, pnNombre, nAjout);
      __xCommitQueryTransaction(nOptions, &piTransaction, &bDebute);
    } catch (...) {
      // The records added stay unless the statement's own transaction
      // takes them back.
      if (bDebute) *pnNombre = 0;
      __CancelQueryTransaction(nOptions, &piTransaction, &bDebute);
      throw;
    }
  }
}

namespace {
// The items a statement's lists need reset before each list is written:
// those vxHRAZ(L"*") resets (neither composed keys nor computed) but the
// ones the statement gives a value to that each list then rewrites whole:
// an item of one element, no memo, without a computed default value (a
// list's value, its null or its DEFAULT writes every byte and the null
// flag of such an item). False when the target is no table's access (a
// query resets by its own road): every list then resets the whole record.
bool TMRS_bItemsARemettre(IInsert* piInsert, ICommandeSql* piCommande, CDataAccess* pclCible,
                          std::vector<CItemData*>* ptabItems) {
  if (pclCible->vpclCastToTableAccess() == nullptr) return false;
  ptabItems->clear();
  for (u32 i = 0; i < pclCible->nGetNumItemData(); ++i) {
    CItemData* pcl = pclCible->pclGetNItemData(i);
    const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
    if (pclItem == nullptr || pclItem->bComposedKey() || pclItem->bIsComputed()) continue;
    const bool bEcritEntier = pclItem->nGetDimension() == 1 && !pclItem->bMemo() &&
                              pclItem->nNbComputedDefaultValue() == 0 &&
                              piInsert->bValeurRubriqueDefinie(pcl->pszGetName(), piCommande);
    if (!bEcritEntier) ptabItems->push_back(pcl);
  }
  return true;
}

// Fills the target's record from one value list; a refusal with its error
// raised is raised, one without is the engine's internal error (the record
// is not added as it stands). The error object is the statement's, one for
// all its lists: a list written leaves it as it was (the value list fills
// it only when it refuses), and the first refusal ends the statement.
void TMRS_xRemplit(IInsert* piInsert, ICommandeSql* piCommande, CDataAccess* pclCible, int nListe,
                   _CXErrorModule7* pclErreur) {
  if (piInsert->bInsert(pclCible, piCommande, nListe, pclErreur)) return;
  if (pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) xThrowError(pclErreur, 0);
  xThrowError(kTMRS_SOURCE, 75, kQB_ERREUR_GPF);
}
}  // namespace

void CTableManager::__xCreateQueryAccessInsertFromCommande(ICommandeSql* piCommande, CDataAccess* pclCible,
                                                           u32* pnNombre, u64 nOptionsAjout) {
  IInsert* piInsert = piCommande->piGetInsert();
  const int nListes = piInsert->nNbListeInsert();
  std::vector<CItemData*> tabRAZ;
  const bool bParItems = TMRS_bItemsARemettre(piInsert, piCommande, pclCible, &tabRAZ);
  _CXErrorModule7 clErreur;
  for (int i = 0; i < nListes; ++i) {
    // Each list starts from a new record: the items it does not give take
    // their default values (those it rewrites whole are not reset first).
    if (bParItems)
      pclCible->xHRAZItems(tabRAZ);
    else
      pclCible->vxHRAZ(L"*", 0, nullptr);
    TMRS_xRemplit(piInsert, piCommande, pclCible, i, &clErreur);
    pclCible->xHAjoute(nOptionsAjout, nullptr, nullptr);
    ++*pnNombre;
  }
}

void CTableManager::__xCreateQueryAccessInsertFromSource(ICommandeSql* piCommande, CDataAccess* pclSource,
                                                         CDataAccess* pclCible, u32* pnNombre, u64 nOptionsAjout) {
  IInsert* piInsert = piCommande->piGetInsert();
  constexpr u64 kTMRS_LECTURE = 0x80;
  std::vector<CItemData*> tabRAZ;
  const bool bParItems = TMRS_bItemsARemettre(piInsert, piCommande, pclCible, &tabRAZ);
  _CXErrorModule7 clErreur;
  pclSource->xParseFirst(nullptr, kTMRS_LECTURE);
  while (!pclSource->bGetHEnDehors()) {
    if (bParItems)
      pclCible->xHRAZItems(tabRAZ);
    else
      pclCible->vxHRAZ(L"*", 0, nullptr);
    TMRS_xRemplit(piInsert, piCommande, pclCible, 0, &clErreur);
    pclCible->xHAjoute(nOptionsAjout, nullptr, nullptr);
    ++*pnNombre;
    pclSource->xParseNext(nullptr, 1, kTMRS_LECTURE);
  }
}

// ---- The statement's transaction.

void CTableManager::__xInitQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute) {
  if ((nOptions & kSQL_EN_TRANSACTION) == 0) return;
  *ppiTransaction = m_pclContext->piGetTransaction();
  if (*ppiTransaction != nullptr) return;  // the statement runs in the context's transaction
  m_pclContext->xHTransactionDebutCnx(nullptr, nullptr, nullptr);
  *ppiTransaction = m_pclContext->piGetTransaction();
  *pbDebute = true;
}

void CTableManager::__xCommitQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute) {
  if ((nOptions & kSQL_EN_TRANSACTION) == 0 || !*pbDebute) return;
  *pbDebute = false;
  *ppiTransaction = nullptr;
  m_pclContext->xHTransactionFinCnx(nullptr);
}

void CTableManager::__CancelQueryTransaction(u32 nOptions, IQBTransaction** ppiTransaction, bool* pbDebute) noexcept {
  if ((nOptions & kSQL_EN_TRANSACTION) == 0 || !*pbDebute) return;
  *pbDebute = false;
  *ppiTransaction = nullptr;
  try {
    m_pclContext->xTransactionAnnuleCnx(nullptr, nullptr);
  } catch (...) {
    // The statement's own failure is the one that goes on.
  }
}

}  // namespace vj
