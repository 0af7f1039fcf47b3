// CWStringCollection: an array of shared wide strings that can be filled
// through IRemplitCollectionChaine and can refuse duplicates.
//
// Virtual slots: those of the string array (destructors, __AlloueTableau,
// __AgranditTableau(), __AgranditTableau(int), __LibereTableau), then
// vbAjoute, which the interface part reaches as well. Growth throws
// std::bad_alloc, as the string array's does. One thread at a time.
#pragma once

#include "include/IRemplitCollectionChaine.h"
#include "util/strings/CXYStringArray.h"

namespace vj {

class CWStringCollection : public CXYStringArray<wchar_t>, public IRemplitCollectionChaine {
 public:
  CWStringCollection() = default;
  ~CWStringCollection() override = default;

  // Appends a copy of the text (a null text as the empty one). With bit 0
  // of nFlags, first compares it with the texts already there, the last
  // first, ignoring case and accents (STR_nCompareW flags 3), and refuses it
  // (false) when one is equal. False too when the copy cannot be made.
  bool vbAjoute(const wchar_t* text, unsigned int nFlags) override;
};

}  // namespace vj
