// The printing component as the machine reaches it: component 9 of the
// library shop, called by function number through the machine's component
// call (the result slot, then the parameters). The machine uses one of its
// functions: the end of printing, without parameters, which the main
// machine asks for at the end of an application run when the component was
// loaded.
#pragma once

namespace vj::impression {

inline constexpr int kCOMPOSANTE = 9;           // the printing component
inline constexpr int kFONCTION_FIN_IMPRESSION = 39;  // ends printing; no parameter

}  // namespace vj::impression
