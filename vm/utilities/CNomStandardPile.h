// CNomStandardPile: a name object made on the stack over a wide text that
// outlives it. The written form is the text itself (not copied); the
// standard form is mapped on first use into an inline buffer. A text too
// long for that buffer has its standard form on the heap instead, so that
// long names compare whole rather than by a truncated prefix.
#pragma once

#include "include/CNomStandard.h"

namespace vj {

class CNomStandardPile : public CNomStandard {
 public:
  static constexpr int kCAPACITE = 128;  // characters, terminator excluded

  explicit CNomStandardPile(const wchar_t* pszTexte) : CNomStandard(pszTexte, nullptr) {}
  CNomStandardPile(const CNomStandardPile&) = delete;
  CNomStandardPile& operator=(const CNomStandardPile&) = delete;
  ~CNomStandardPile();

 protected:
  void __vConstruitNomStandard() const override;

 private:
  mutable wchar_t m_szStandard[kCAPACITE + 1];
  mutable wchar_t* m_pszTas = nullptr;  // standard form of a long text
};

}  // namespace vj
