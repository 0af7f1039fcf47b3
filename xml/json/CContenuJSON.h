// CContenuJSON: the JSON content object (include/IContenuJSON.h), one per
// request of object 563; it holds nothing but its reference count.
#pragma once

#include <atomic>

#include "include/IContenuJSON.h"

namespace vj {

class CContenuJSON final : public IContenuJSON {
 public:
  void vRelease() override;
  IElementJSON* vpiAnalyse(const char* pszTexte, CXError* pclErreur) override;
  IGenerateurJSON* vpiCreeGenerateur(CXError* pclErreur) override;
  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<int> m_nRef{1};
};

}  // namespace vj
