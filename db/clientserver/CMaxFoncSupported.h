// CMaxFoncSupported: a peer of a fixed level, for the readers of stored
// blocks that carry no peer of their own: every function below the first
// unsupported one is supported, none from it on. Level 105 reads the forms
// of before Unicode texts (function 106), level 133 every function this
// client knows.
#pragma once

#include "db/clientserver/IFoncSupported.h"

namespace vj {

class CMaxFoncSupported final : public IFoncSupported {
 public:
  static constexpr int kNIVEAU_AVANT_UNICODE = 105;
  static constexpr int kNIVEAU_COMPLET = 133;
  explicit CMaxFoncSupported(int nPremiereNonSupportee) : m_nPremiereNonSupportee(nPremiereNonSupportee) {}
  bool bIsFoncSupported(int n) const override { return n < m_nPremiereNonSupportee; }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }

 private:
  int m_nPremiereNonSupportee;
};

}  // namespace vj
