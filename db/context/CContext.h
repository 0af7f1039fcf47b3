// CContext: an engine context, the engine's state for one execution context
// of the machine: its number, its table manager (embedded) and its default
// data access parameters. Made and registered by the engine manager
// (CQBManager::xpclGetContext). Its operations come with the engine
// context and its interface.
//
// The manager's count of the context's users changes only under the
// manager's contexts mutex.
#pragma once

#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContext.h"

namespace vj {

class IVM;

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

  // The manager's count of users (1 for its creator). REQUIRES: the
  // manager's contexts mutex held.
  int nGetRefManager() const { return m_nRefManager; }
  int nAddRefManager() { return ++m_nRefManager; }
  int nReleaseManager() { return --m_nRefManager; }
  // The machine that gave the last reference back.
  void SetVMLiberation(IVM* piVM) { m_piVMLiberation = piVM; }
  IVM* piGetVMLiberation() const { return m_piVMLiberation; }

 private:
  unsigned int m_nNumero;
  int m_nRefManager = 1;
  IVM* m_piVMLiberation = nullptr;
  CTableManager m_clTableManager;
  CDataAccessParameters m_clParametresDefaut;
};

}  // namespace vj
