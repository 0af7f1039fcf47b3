// CELLogExec: the language extension hook of the execution log (type 2,
// position 2, timing on). Put once in front of a machine's chain while the
// execution log exists, it writes the start and end records of each
// component function call and native method call whose call flags ask for
// it (bits 0 and 17; with bit 16 the machine's parameter values and the
// returned value are written as blocks). The records name the calling
// machine's context and thread and its current line; the machine's current
// call kind and number are put back after the call.
//
// Used by the thread of its machine.
#pragma once

#include "vm/components/CExtensionLangage.h"

namespace vj {

class CLogAudit;

class CELLogExec final : public CExtensionLangage {
 public:
  explicit CELLogExec(CLogAudit* pclLogAudit)
      : CExtensionLangage(TYPE_LOG, POSITION_LOG, kOPTION_CHRONO), m_pclLogAudit(pclLogAudit) {}

  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override;
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override;

 private:
  template <typename TOperation>
  eRES __eLogue(CVM* pclVM, CAppelComposante& cl, TOperation op);

  CLogAudit* m_pclLogAudit;
};

}  // namespace vj
