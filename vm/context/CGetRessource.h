// CGetRessource: who receives a resource text: the machine (which pushes it
// onto its value stack) or any other taker. It answers whether it accepts.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGetRessource {
 public:
  // The text (null: none) and its locale word (a code page).
  virtual bool vbRecoitRessource(const wchar_t* pszTexte, u32 nLocale) = 0;
  // The answer when there are no resources to ask.
  virtual bool vbSansGestionnaire() { return false; }

 protected:
  ~CGetRessource() = default;
};

}  // namespace vj
