// CELLogExec: the language extension hook of the execution log (type 2,
// position 2, timing on). Put once in front of a machine's chain while the
// execution log exists, it writes the start and end records of each
// component function call and native method call whose call flags ask for
// it (bits 0 and 17; bit 16: with parameters and result).
//
// Used by the thread of its machine.
#pragma once

#include "util/strings/CKLBIN.h"
#include "vm/components/CExtensionLangage.h"

namespace vj {

class CCryptHomeMade;
class CLogAudit;

class CELLogExec final : public CExtensionLangage {
 public:
  // The holder, the machine's context log identifier, thread number and
  // key (null: the records are left plain).
  CELLogExec(CLogAudit* pclLogAudit, u16 nLID, u16 nThread, CCryptHomeMade* pclCleContexte)
      : CExtensionLangage(TYPE_LOG, POSITION_LOG, kOPTION_CHRONO),
        m_pclLogAudit(pclLogAudit),
        m_nLID(nLID),
        m_nThread(nThread),
        m_pclCle(pclCleContexte) {}

  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override;
  eRES veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl) override;

  // The caller's line (65535 unknown) and the blocks the interpreter
  // collects under option +P, for the next call.
  u16 m_nLigneAppelant = 0xFFFF;
  CKLBIN m_clParametres;
  CKLBIN m_clRetour;

 private:
  template <typename TOperation>
  eRES __eLogue(CAppelComposante& cl, TOperation op);

  CLogAudit* m_pclLogAudit;
  u16 m_nLID;
  u16 m_nThread;
  CCryptHomeMade* m_pclCle;
};

}  // namespace vj
