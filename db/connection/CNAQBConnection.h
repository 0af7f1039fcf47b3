// CNAQBConnection: one connection of an engine context to a data source:
// its description (one reference held), whether it is open, whether it goes
// at its last release (auto-destruct), whether the program described it,
// whether the SQL functions own it, its transaction depth and the client of
// a database server, when it reaches one (not owned). Reference counted (a
// new one counts 0). Opening goes through the table manager's connections.
#pragma once

#include "db/connection/CNAQBConnectionDescription.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class CContext;
class CQBClient;

class CNAQBConnection : public CVJUnknown {
 public:
  CNAQBConnection(CContext* pclContexte, CNAQBConnectionDescription* pclDescription, bool bDecrite);
  ~CNAQBConnection() override;
  CNAQBConnection(const CNAQBConnection&) = delete;
  CNAQBConnection& operator=(const CNAQBConnection&) = delete;

  CContext* pclGetContext() const { return m_pclContexte; }
  CNAQBConnectionDescription* pclGetDescription() const { return m_pclDescription; }
  bool bEstOuverte() const { return m_bOuverte; }
  void SetOuverte(bool b) { m_bOuverte = b; }
  bool bAutoDestruction() const { return m_bAutoDestruction; }
  void SetAutoDestruction(bool b) { m_bAutoDestruction = b; }
  bool bDecrite() const { return m_bDecrite; }
  bool bSQL() const { return m_bSQL; }
  void SetSQL(bool b) { m_bSQL = b; }
  int nGetTransactions() const { return m_nTransactions; }
  CQBClient* pclGetClient() const { return m_pclClient; }
  void SetClient(CQBClient* pcl) { m_pclClient = pcl; }
  // A server connection is valid while it has its client; another while open.
  bool bValidConnection() const;
  // Transactions on this connection: the depth counted.
  void xTransactionBegin() { ++m_nTransactions; }
  void xTransactionCommit() { if (m_nTransactions > 0) --m_nTransactions; }
  void xTransactionRollBack() { m_nTransactions = 0; }
  void xClose();

 private:
  CContext* m_pclContexte;
  CNAQBConnectionDescription* m_pclDescription;
  bool m_bOuverte = false;
  bool m_bAutoDestruction = false;
  bool m_bDecrite;
  bool m_bSQL = false;
  int m_nTransactions = 0;
  CQBClient* m_pclClient = nullptr;
};

}  // namespace vj
