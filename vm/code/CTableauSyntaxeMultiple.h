// CTableauSyntaxeMultiple: the syntax list of a treatment description that
// has one (a method whose syntaxes are spread over its classes): a count and
// one entry per syntax, in declaration order. Each entry names its syntax by
// object and code identifiers and caches the description once it has been
// found; the entries are filled by whoever builds the description and only
// the cache changes afterwards.
#pragma once

#include <atomic>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeInfo;

struct CTableauSyntaxeMultiple {
  struct STEntree {
    u64 qwIdObjet = 0;
    u32 dwIdCode = 0;
    // The syntax's description once found (null before). Machines that run
    // the same code share the list: stored with release, read with acquire.
    std::atomic<CCodeInfo*> pclInfo{nullptr};

    STEntree() = default;
    STEntree(u64 qwObjet, u32 dwCode) : qwIdObjet(qwObjet), dwIdCode(dwCode) {}
    STEntree(const STEntree& autre)
        : qwIdObjet(autre.qwIdObjet), dwIdCode(autre.dwIdCode), pclInfo(autre.pclInfo.load()) {}
  };
  std::vector<STEntree> tabEntree;

  int nGetNbSyntaxe() const { return static_cast<int>(tabEntree.size()); }
};

}  // namespace vj
