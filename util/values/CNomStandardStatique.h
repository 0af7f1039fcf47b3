// CNomStandardStatique: a name object over two texts given together, the
// name as written and its standard form, neither copied: both must outlive
// the object (typically static tables of names).
#pragma once

#include "include/CNomStandard.h"

namespace vj {

class CNomStandardStatique : public CNomStandard {
 public:
  CNomStandardStatique(const wchar_t* pszNom, const wchar_t* pszNomStandard)
      : CNomStandard(pszNom, pszNomStandard != nullptr ? pszNomStandard : L"") {}

 protected:
  void __vConstruitNomStandard() const override {}  // always given
};

}  // namespace vj
