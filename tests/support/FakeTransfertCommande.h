// The engine manager's command transfer: keeps the bytes of every command
// handed to it and answers as set (false: nothing sent, as the engine
// manager of this system does).
#pragma once

#include <vector>

#include "include/IQBManager.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj::test {

class CFakeTransfertCommande final : public IQBManager {
 public:
  bool bTransfertVMCommand(CSimpleBuffer* pcl, unsigned int nOption) override {
    const auto* p = static_cast<const u8*>(pcl->pGetData());
    m_tabCommandes.emplace_back(p, p + pcl->nGetSize());
    m_tabOptions.push_back(nOption);
    return m_bReponse;
  }
  bool m_bReponse = false;
  std::vector<std::vector<u8>> m_tabCommandes;
  std::vector<unsigned int> m_tabOptions;
};

}  // namespace vj::test
