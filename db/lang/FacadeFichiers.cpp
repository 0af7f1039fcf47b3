#include "db/component/CComposanteQuillbase.h"

// The file functions of the language.

namespace vj {

bool CComposanteQuillbase::HPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPasse(pszFichier, pszMotDePasse); });
}
bool CComposanteQuillbase::HPasse(const wchar_t* pszFichier) { return HPasse(pszFichier, nullptr); }

}  // namespace vj
