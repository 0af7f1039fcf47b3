// CSTRStandard: a name object that owns both forms of its name in one block
// from the C allocator: the standard form and its terminator first, the
// written form and its terminator right behind. The standard form is thus
// always present (empty for an object that was never given a name).
#pragma once

#include "include/CNomStandard.h"

namespace vj {

class CSTRStandard : public CNomStandard {
 public:
  CSTRStandard() = default;
  CSTRStandard(const CSTRStandard& other) : CNomStandard() { bCopie(other); }
  ~CSTRStandard();

  // Takes both forms of nom (building its standard form when missing). When
  // memory runs out the object keeps its previous name.
  CSTRStandard& operator=(const CNomStandard& nom) {
    bCopie(nom);
    return *this;
  }
  CSTRStandard& operator=(const CSTRStandard& nom) { return operator=(static_cast<const CNomStandard&>(nom)); }

  // The same, telling whether the name was taken.
  bool bCopie(const CNomStandard& nom);

  // Copies pszTexte over the written form in place; the standard form stays.
  // REQUIRES: pszTexte differs from the written form only by case. A text of
  // another length is refused (false), so the block is never overrun.
  bool bChangeCasse(const wchar_t* pszTexte);

 protected:
  void __vConstruitNomStandard() const override;
};

}  // namespace vj
