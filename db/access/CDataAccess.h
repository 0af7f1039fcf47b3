// CDataAccess: one context's cursor on a table, query or view. So far what
// the files ask of it, in the order of its fields: its name, its table
// description, the context that owns the locks the access takes, its
// parameters; and the security level that decides the flushes, its part in
// transactions and the information it adds to errors. The cursor itself (item
// values, browse keys, filters, positions) comes with the data access of the
// engine.
#pragma once

#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

class CDataAccess {
 public:
  // Security levels: from 2 the files are flushed after each write.
  static constexpr int kSECURITE_FLUSH = 2;

  // An access of a context, with the parameters of its logical file (one
  // reference on neither: the context and the parameters outlive it).
  CDataAccess(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte)
      : m_sNom(pszNom != nullptr ? pszNom : L""), m_pclContexte(pclContexte), m_pclParametres(pclParametres) {}
  // An access known only by the id of its context (the files' tests and
  // tools, which have no context).
  explicit CDataAccess(unsigned int nContextID = 0) : m_nContextID(nContextID) {}
  virtual ~CDataAccess() {
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }
  CDataAccess(const CDataAccess&) = delete;
  CDataAccess& operator=(const CDataAccess&) = delete;

  // ---- Name and description.
  const wchar_t* pszGetName() const { return vpszGetName(); }
  virtual const wchar_t* vpszGetName() const { return m_sNom.c_str(); }
  // The access's own table description; null when none.
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  void SetTableDesc(CTableDesc* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
    m_pclDesc = pcl;
  }

  // ---- Context and parameters.
  CContext* vpclGetContext() const { return m_pclContexte; }
  // The context that owns the access's locks.
  unsigned int nGetContextID() const { return m_pclContexte != nullptr ? m_pclContexte->nGetNumero() : m_nContextID; }
  CDataAccessParameters* pclGetParameters() const { return m_pclParametres; }

  // ---- What the files ask.
  virtual int vnGetSecurityStatus() const { return m_nSecurite; }
  int nGetSecurityStatus() const { return vnGetSecurityStatus(); }
  void SetSecurityStatus(int n) { m_nSecurite = n; }
  // Whether the access takes part in transactions, and whether its context
  // has one open.
  virtual bool vbTransactionParticipation() const { return m_bTransactions; }
  virtual bool vbContextTransactionOpen() const { return m_bTransactionOuverte; }
  void SetTransactions(bool bParticipe, bool bOuverte) {
    m_bTransactions = bParticipe;
    m_bTransactionOuverte = bOuverte;
  }
  // Adds the access's own information to an error; the cursor adds its
  // own when it comes, nothing here.
  virtual void AddInfoToError(CXError* /*pclError*/) const {}

 private:
  std::wstring m_sNom;
  CTableDesc* m_pclDesc = nullptr;  // one reference
  CContext* m_pclContexte = nullptr;
  CDataAccessParameters* m_pclParametres = nullptr;
  unsigned int m_nContextID = 0;
  int m_nSecurite = 0;
  bool m_bTransactions = false;
  bool m_bTransactionOuverte = false;
};

}  // namespace vj
