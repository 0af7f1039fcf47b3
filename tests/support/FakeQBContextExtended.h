// An engine context for the machine's tests: its current error is one the
// test fills.
#pragma once

#include "include/IQBContextExtended.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CFakeQBContextExtended final : public IQBContextExtended {
 public:
  explicit CFakeQBContextExtended(const _stMyModuleInfo* pstModule) : m_clErreur(pstModule) {}
  CXError* pclGetError() override { return &m_clErreur; }
  CXError m_clErreur;
};

}  // namespace vj::test
