// Visitors of the running code of a process.
//
// CVisiteurOperationContexte walks one machine and its descendants
// (CVM::ExecuteOperation): the machine's context element, the machine, and,
// when the visitor asks for them, the frames of every nested run of the
// machine, innermost first.
//
// CVisiteurOperationContexteExecution visits execution contexts: the main
// context, an external or an internal component all come to one operation,
// vOperationContexte, that subclasses supply (the reset of the logs is
// one); an external context, a service context and a database-server
// context are passed by.
#pragma once

namespace vj {

class CCodeExec;
class CContexteElement;
class CContexteExecution;
class CVM;

class CVisiteurOperationContexte {
 public:
  virtual ~CVisiteurOperationContexte() = default;
  virtual void vOperationElement(CContexteElement* pclContexte) = 0;
  virtual void vOperationVM(CVM* pclVM) = 0;
  // Whether the frames of the machines are visited too.
  virtual bool vbExecuteOperationTraitement() { return false; }
  virtual void vOperationTraitement(CCodeExec* pclFrame) { (void)pclFrame; }
};

class CVisiteurOperationContexteExecution {
 public:
  virtual ~CVisiteurOperationContexteExecution() = default;
  virtual void vOperationContexte(CContexteExecution* pclContexte) = 0;

  // The main context, given as its execution-context part.
  virtual void vOperationContextePrincipal(CContexteExecution* pclContexte) { vOperationContexte(pclContexte); }
  virtual void vOperationComposantExterne(CContexteExecution* pclContexte) { vOperationContexte(pclContexte); }
  virtual void vOperationComposantInterne(CContexteExecution* pclContexte) { vOperationContexte(pclContexte); }
  virtual void vOperationContexteExterne(CContexteExecution*) {}
  virtual void vOperationContexteService(CContexteExecution*) {}
  virtual void vOperationContexteServeurQB(CContexteExecution*) {}
};

}  // namespace vj
