// CDataAccess: one context's cursor on a table, query or view. So far what
// the files ask of it: the context that owns the locks the access takes, the
// security level that decides the flushes, its part in transactions, its
// name and the information it adds to errors. The cursor itself comes with
// the data access of the engine.
#pragma once

#include "util/errors/CXError.h"

namespace vj {

class CTableDesc;

class CDataAccess {
 public:
  // Security levels: from 2 the files are flushed after each write.
  static constexpr int kSECURITE_FLUSH = 2;

  explicit CDataAccess(unsigned int nContextID = 0) : m_nContextID(nContextID) {}
  virtual ~CDataAccess() = default;
  CDataAccess(const CDataAccess&) = delete;
  CDataAccess& operator=(const CDataAccess&) = delete;

  // The context that owns the access's locks.
  unsigned int nGetContextID() const { return m_nContextID; }
  void SetContextID(unsigned int n) { m_nContextID = n; }
  // The security level of the access.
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
  // The access's own table description; null when none.
  virtual CTableDesc* pclGetTableDesc() const { return nullptr; }
  // The name of the table as the access knows it.
  virtual const wchar_t* vpszGetName() const { return L""; }
  const wchar_t* pszGetName() const { return vpszGetName(); }
  // Adds the access's own information to an error; the cursor adds its
  // own when it comes, nothing here.
  virtual void AddInfoToError(CXError* /*pclError*/) const {}

 private:
  unsigned int m_nContextID;
  int m_nSecurite = 0;
  bool m_bTransactions = false;
  bool m_bTransactionOuverte = false;
};

}  // namespace vj
