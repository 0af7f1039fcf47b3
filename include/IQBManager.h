// IQBManager: what the machine asks of the database engine manager that it
// holds (CMainVM::m_piQBManager) beyond the manager's own life: so far the
// transfer of a machine command to the other side of a client-server link
// (a server-side machine asking its client to trace a text). The bytes are
// the command buffer's (CCommandeClientServeur); false when nothing was
// sent. The engine manager of this system sends nothing and answers false.
#pragma once

namespace vj {

class CSimpleBuffer;

class IQBManager {
 public:
  virtual bool bTransfertVMCommand(CSimpleBuffer* pclCommande, unsigned int nOption) = 0;

 protected:
  ~IQBManager() = default;
};

}  // namespace vj
