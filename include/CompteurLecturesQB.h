// The engine library's count of the records its accesses have read from
// local and memory tables since the process loaded it: a key lookup reads
// 1 record, a full scan of N records N. Benchmarks and tests compare plans
// by it; it is not a module-protocol entry and no library calls it.
//
// vj210qb exports it as a C function of this type under this name
// (dlsym), safe to call from any thread at any time, also before
// bInitLibrary.
#pragma once

#include <cstdint>

namespace vj {

using PFN_nGetNbEnregistrementsLus = std::uint64_t (*)();
inline constexpr const char kEXPORT_NB_ENREGISTREMENTS_LUS[] = "Export_nGetNbEnregistrementsLus";

}  // namespace vj
