// CVisiteurOperationContexte: a visitor of the execution contexts of the
// application and of the running code below them.
//
// A context's vExecuteOperation applies the operation of its kind (the main
// context, an external component, an internal component, an external
// library context, a service context, a database-server context), then,
// when vbExecuteOperationVM answers true, walks the machines of the context
// (CVM::ExecuteOperation: each machine's element context and the machine,
// and, when vbExecuteOperationTraitement answers true, the frames of every
// nested run of the machine, innermost first, then the child machines), then
// visits its sub-contexts. Every operation does nothing by default; the
// machines are walked by default, the frames are not.
#pragma once

namespace vj {

class CCodeExec;
class CContexteElement;
class CContexteExecution;
class CVM;

class CVisiteurOperationContexte {
 public:
  virtual void vOperationContextePrincipal(CContexteExecution*) {}
  virtual void vOperationComposant(CContexteExecution*) {}
  virtual void vOperationComposantInterne(CContexteExecution*) {}
  virtual void vOperationContexteExterne(CContexteExecution*) {}
  virtual void vOperationContexteService(CContexteExecution*) {}
  virtual void vOperationDatabase(CContexteExecution*) {}
  // Whether the machines of a context are walked.
  virtual bool vbExecuteOperationVM() { return true; }
  virtual void vOperationVM(CVM*) {}
  virtual void vOperationElement(CContexteElement*) {}
  // Whether the frames of the machines are visited too.
  virtual bool vbExecuteOperationTraitement() { return false; }
  virtual void vOperationTraitement(CCodeExec*) {}
  virtual ~CVisiteurOperationContexte() = default;
};

}  // namespace vj
