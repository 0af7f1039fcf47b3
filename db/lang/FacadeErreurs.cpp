#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"

// The error functions of the language that answer a text of the engine.

namespace vj {

namespace {
// The information that HErreurInfo gives when none is asked: the whole message.
constexpr int kINFO_ERREUR_COMPLETE = 1081;
}  // namespace

CXYString<wchar_t> CComposanteQuillbase::HErreurInfo(int nInfo) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHErreurInfo(ppsz, nInfo); });
}
CXYString<wchar_t> CComposanteQuillbase::HErreurInfo() { return HErreurInfo(kINFO_ERREUR_COMPLETE); }

}  // namespace vj
