// A real machine of a project's kind held in the test's scope (its own stack
// and context element): tests and spies that derive from it build one
// without the creation functions. It is not counted down to its end, so no
// other machine may hold it. A journal given at construction is the
// machine's writer of warnings (test::CJournalEnregistreur reads them back).
#pragma once

#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"

namespace vj::test {

class CMachineLocale : public CVM {
 public:
  explicit CMachineLocale(CContexteGlobalClient* pclJournal = nullptr)
      : CVM(nullptr, nullptr, nullptr, nullptr, TYPEVM_PROJET, new CContexteElement()) {
    pGetContexteVM()->m_pclContexteGlobalClient = pclJournal;
    InitialisePileExecution();
  }
  ~CMachineLocale() override = default;

  // The execution context the machine runs in (through its context element).
  void SetContexteExecution(CContexteExecution* pcl) { pGetContexteVM()->m_pclContexteExecution = pcl; }
  // The object whose code runs and the run's origin object.
  void SetObjets(IObjetAPCode* piObjet, IObjetAPCode* piOrigine) {
    __CompleteSauvesPartielles();
    m_piObjetAPCode = piObjet;
    m_piObjetAPCodeOrigine = piOrigine;
  }
};

}  // namespace vj::test
