// The main machine's start of a database context: replication when the
// execution parameter file asks for it, then the engine manager's
// initialisation of the context.
#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "include/IRplSynchro.h"
#include "util/errors/CXError.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteQB.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr int kOBJET_RPL_SYNCHRO = 182;
constexpr int kCOMPOSANTE_REPLICATION = 18;

}  // namespace

bool CMainVM::bInitContexteQB(CExecContexteQB* pclContexte, CXError* pclErreur) {
  if (m_pclParametreExecution == nullptr) return true;
  IQBContextExtended* piContexte = pclContexte != nullptr ? pclContexte->piGetIQBContextExtended() : nullptr;
  if (m_pclParametreExecution->nLitEntierSection(L"RPL", L"NBRPL", 0) == 1) {
    if (m_piRplSynchro == nullptr && m_pclLibShop != nullptr) {
      m_piRplSynchro = static_cast<IRplSynchro*>(m_pclLibShop->pGetInterface4(
          kOBJET_RPL_SYNCHRO, kCOMPOSANTE_REPLICATION, 1, true, L"RplSynchro", 0, pclErreur));
    }
    if (m_piRplSynchro != nullptr) {
      const int n = m_piRplSynchro->eInitReplication(m_pclParametreExecution.get(), m_piQBManager, piContexte,
                                                          pclErreur);
      switch (n) {
        case 0:
          m_piRplSynchro->Release();
          m_piRplSynchro = nullptr;
          return false;
        case 1:
          m_bFinDemandee = true;
          return true;
        case 3:
        case 4:
        case 5:
        case 6:
          return true;
        case 2:
          break;
        default:
          m_piRplSynchro->Release();
          m_piRplSynchro = nullptr;
          break;
      }
    }
  }
  if (m_piQBManager == nullptr) return false;
  return m_piQBManager->eInitQB(m_pclParametreExecution.get(), pclErreur, piContexte, 0) == 1;
}

}  // namespace vj
