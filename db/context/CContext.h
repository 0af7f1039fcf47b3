// CContext: an engine context, the engine's state for one execution context
// of the machine: its number, its table manager (embedded) and its default
// data access parameters. Made and registered by the engine manager
// (CQBManager::xpclGetContext). Its operations come with the engine
// context and its interface.
#pragma once

#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContext.h"

namespace vj {

class CContext : public IQBContext {
 public:
  explicit CContext(unsigned int nNumero) : m_nNumero(nNumero) {}
  virtual ~CContext() = default;
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;

  unsigned int nGetNumero() const { return m_nNumero; }
  CTableManager* pclGetTableManager() { return &m_clTableManager; }
  // The parameters of a table that has none of its own.
  CDataAccessParameters* pclGetDefaultParameters() { return &m_clParametresDefaut; }

 private:
  unsigned int m_nNumero;
  CTableManager m_clTableManager;
  CDataAccessParameters m_clParametresDefaut;
};

}  // namespace vj
