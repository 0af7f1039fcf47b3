// The common part of query nodes: the query-mode operations and routing
// reached on any source, and an SQL UPDATE or DELETE run through a tree.
#include "db/query/CQuery.h"

#include <typeinfo>

#include "db/query/CQueryAccess.h"
#include "db/tables/CTableAccess.h"

namespace vj {

CQuery::CQuery(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte)
    : CDataAccess(pszNom, pclParametres, pclContexte) {
  SetSourceType(kSOURCE_NOEUD);
  _MarqueNoeud(true);
}

CQuery::CQuery() {
  SetSourceType(kSOURCE_NOEUD);
  _MarqueNoeud(true);
}

CQuery::~CQuery() {
  __ReleaseListQuery();
  __RendSallesColonnes();
  // Past here the access is a CDataAccess, which is no node.
  _MarqueNoeud(false);
}

void CQuery::_vTerminate() {
  if (bTerminated()) return;
  __ReleaseListQuery();
  CDataAccess::_vTerminate();
}

void CQuery::xQueryMode_ParseTable(int /*eDirection*/, i64 /*nNombre*/, u64 /*nOptions*/,
                                   _stSQLOPERATION* /*pstOperation*/, bool /*b*/) {}
void CQuery::xQueryMode_StartOperation(u32 /*nFlags*/) {}
void CQuery::xQueryMode_KeepCurrentRecNum() {}
void CQuery::xQueryMode_ExecuteOperation(_stSQLOPERATION* /*pstOperation*/, u32 /*nFlags*/) {}
void CQuery::xQueryMode_EndOperation() {}
void CQuery::xQueryMode_HRetourPosition(CRecordedPosition* /*pclPosition*/, u32 /*nOptions*/) {}
CRecordedPosition* CQuery::xQueryMode_pclHSauvePosition(u32 /*nOptions*/) { return nullptr; }

// ---- Any source.

// A source tells itself a node or a table access: no search of the class
// tree at each step of a browse.
// A table access (no kind is both a node and one) told by its mark, as a
// node is by its own (CQuery.h), without the casts' calls: a node's loops
// ask them of their sides at every step.
CTableAccess* CQuery::s_pclTableAccess(CDataAccess* pcl) {
  if (pcl == nullptr) return nullptr;
  return pcl->bEstTableAccess() ? static_cast<CTableAccess*>(pcl) : pcl->vpclCastToTableAccess();
}

void CQuery::s_xParseTable(CDataAccess* pcl, int eDirection, i64 nNombre, u64 nOptions,
                           _stSQLOPERATION* pstOperation, bool b) {
  if (auto* pclNoeud = s_pclNoeud(pcl)) {
    if (eDirection == 0 || eDirection == 1) pclNoeud->_vNouveauParcours();
    pclNoeud->xQueryMode_ParseTable(eDirection, nNombre, nOptions, pstOperation, b);
  } else if (auto* pclTable = s_pclTableAccess(pcl)) {
    pclTable->xQueryMode_ParseTable(eDirection, nNombre, nOptions, pstOperation, b);
  }
}

void CQuery::s_xStartOperation(CDataAccess* pcl, u32 nFlags) {
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->xQueryMode_StartOperation(nFlags);
  else if (auto* pclTable = s_pclTableAccess(pcl))
    pclTable->xQueryMode_StartOperation(nFlags);
}

void CQuery::s_xKeepCurrentRecNum(CDataAccess* pcl) {
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->xQueryMode_KeepCurrentRecNum();
  else if (auto* pclTable = s_pclTableAccess(pcl))
    pclTable->xQueryMode_KeepCurrentRecNum();
}

void CQuery::s_xExecuteOperation(CDataAccess* pcl, _stSQLOPERATION* pstOperation, u32 nFlags) {
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->xQueryMode_ExecuteOperation(pstOperation, nFlags);
  else if (auto* pclTable = s_pclTableAccess(pcl))
    pclTable->xQueryMode_ExecuteOperation(pstOperation, nFlags);
}

void CQuery::s_xEndOperation(CDataAccess* pcl) {
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->xQueryMode_EndOperation();
  else if (auto* pclTable = s_pclTableAccess(pcl))
    pclTable->xQueryMode_EndOperation();
}

void CQuery::s_xRetourPosition(CDataAccess* pcl, CRecordedPosition* pclPosition, u32 nOptions) {
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->xQueryMode_HRetourPosition(pclPosition, nOptions);
  else if (auto* pclTable = s_pclTableAccess(pcl))
    pclTable->xQueryMode_HRetourPosition(pclPosition, nOptions);
}

CRecordedPosition* CQuery::s_xpclSauvePosition(CDataAccess* pcl, u32 nOptions) {
  if (auto* pclNoeud = s_pclNoeud(pcl)) return pclNoeud->xQueryMode_pclHSauvePosition(nOptions);
  if (auto* pclTable = s_pclTableAccess(pcl)) return pclTable->xQueryMode_pclHSauvePosition(nOptions);
  return nullptr;
}

u32 CQuery::s_nRoutingSize(const CDataAccess* pcl) {
  if (pcl == nullptr) return 0;
  if (auto* pclNoeud = s_pclNoeud(pcl)) return pclNoeud->vnGetRecordRoutingSize();
  return pcl->nGetRecordRoutingSize();
}

u32 CQuery::s_nRoutingOffset(const CDataAccess* pcl) {
  if (pcl == nullptr) return 0;
  if (auto* pclNoeud = s_pclNoeud(pcl)) return pclNoeud->vnGetRecordRoutingOffset();
  return pcl->nGetRecordRoutingOffset();
}

void CQuery::s_SetRoutingOffset(CDataAccess* pcl, u32 nOffset) {
  if (pcl == nullptr) return;
  if (auto* pclNoeud = s_pclNoeud(pcl))
    pclNoeud->vSetRecordRoutingOffset(nOffset);
  else if (pcl->pclGetRecordRouting() != nullptr)
    pcl->SetRecordRoutingOffset(nOffset);
}

// ---- SQL UPDATE and DELETE.

i64 CQuery::xllExecuteUpdateDelete(CQuery* pclRacine, _stSQLOPERATION* pstOperation, u32 nFlags,
                                   const stTRANSACTIONREQUETE& stTransaction) {
  if ((nFlags & (kREQ_GARDE_STATUTS | kREQ_GARDE_INTEGRITE)) != 0) nFlags |= kREQ_TRANSACTION;
  const bool bTransaction = (nFlags & kREQ_TRANSACTION) != 0;
  bool bDemarre = false;
  bool bTransactionOuverte = false;
  try {
    pclRacine->xQueryMode_StartOperation(nFlags);
    bDemarre = true;
    if (bTransaction && stTransaction.fnDebut) {
      stTransaction.fnDebut(nFlags);
      bTransactionOuverte = true;
    }
    pclRacine->xQueryMode_ParseTable(0, 1, 1, pstOperation, false);
    while (!pclRacine->bGetHEnDehors()) {
      pclRacine->xQueryMode_KeepCurrentRecNum();
      pclRacine->xQueryMode_ParseTable(2, 1, 1, pstOperation, false);
    }
    pclRacine->xQueryMode_ExecuteOperation(pstOperation, nFlags);
    bDemarre = false;
    pclRacine->xQueryMode_EndOperation();
    if (bTransactionOuverte && stTransaction.fnValide) stTransaction.fnValide();
  } catch (...) {
    if (bDemarre) {
      try {
        pclRacine->xQueryMode_EndOperation();
      } catch (...) {  // the first error is the one that goes on
      }
    }
    if (bTransactionOuverte && stTransaction.fnAnnule) {
      try {
        stTransaction.fnAnnule();
      } catch (...) {  // likewise
      }
    }
    throw;
  }
  return pstOperation != nullptr ? pstOperation->llEcrits : 0;
}

}  // namespace vj
