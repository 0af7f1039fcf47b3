// CQBManager: the engine manager, the single object that holds the engine's
// process-wide state (block cache, registries of shared tables and
// contexts, drivers, retry settings). Created once by bInitLibrary, started
// with bInit, ended with Term by TermLibrary.
//
// So far it carries what the module base and the thread layer ask of it:
// start and end, the second-stage start of the machine's start-up
// notification, the language and dump notifications, the machine's data
// interface, and the registry of engine contexts (each one made by
// xpclGetContext with the manager's next number, owned by the manager until
// Term). The registries and caches come with the engine manager itself.
//
// Threads: the registry of contexts is guarded by the manager's mutex.
#pragma once

#include <mutex>
#include <vector>

namespace vj {

class CContext;
class IDumpMemoire;
class IVMData;

class CQBManager {
 public:
  CQBManager() = default;
  virtual ~CQBManager();
  CQBManager(const CQBManager&) = delete;
  CQBManager& operator=(const CQBManager&) = delete;

  // The machine's data interface handed to the engine; null when none.
  IVMData* piGetVMData() const { return m_piVMData; }
  void SetVMData(IVMData* piVMData) { m_piVMData = piVMData; }

  // Starts the manager; true at once when already started.
  bool bInit();
  bool bEstDemarre() const { return m_bDemarre; }
  // Second-stage start, when the machine's start-up notification arrives.
  void Init2();
  // The language or character set changed.
  void CharsetChanged();
  // Writes the engine's state into a memory dump.
  void DumpMemoire(IDumpMemoire* piDump);
  // Ends the manager: releases the contexts; nothing when not started.
  virtual void Term();

  // A new engine context with the manager's next number, registered.
  // Throws the engine's error 72330 when the manager is not started.
  CContext* xpclGetContext();
  // Contexts registered now.
  std::size_t nGetNbContextes() const;

  // Times Init2, CharsetChanged and DumpMemoire ran (what the notifications reached).
  int nGetNbInit2() const { return m_nNbInit2; }
  int nGetNbCharsetChanged() const { return m_nNbCharsetChanged; }
  int nGetNbDumpMemoire() const { return m_nNbDumpMemoire; }

 private:
  void __LibereContextes();

  IVMData* m_piVMData = nullptr;
  bool m_bDemarre = false;
  mutable std::mutex m_mutexContextes;
  std::vector<CContext*> m_tabContextes;  // owned
  unsigned int m_nProchainContexte = 1;
  int m_nNbInit2 = 0;
  int m_nNbCharsetChanged = 0;
  int m_nNbDumpMemoire = 0;
};

}  // namespace vj
