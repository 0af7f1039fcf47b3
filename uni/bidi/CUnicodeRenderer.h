// CUnicodeRenderer: the bidirectional renderer, object 77 of the library
// (IUnicodeRenderer.h has the contract). No state; one instance per process
// (CTSingleton), usable from any thread.
#pragma once

#include "include/IUnicodeRenderer.h"

namespace vj {

class CUnicodeRenderer : public IUnicodeRenderer {
 public:
  // ICU's letter shaping option of its Arabic shaping.
  static constexpr unsigned int kFORMES_LETTRES = 8;

  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 59; }
  int Release() override { return 0; }
  bool bReorderText(const wchar_t* pszTexte, CXYString<wchar_t>* pclSortie, ETextDirection eDirection,
                    unsigned int nOptions, CXError* pclErreur) override;
};

}  // namespace vj
