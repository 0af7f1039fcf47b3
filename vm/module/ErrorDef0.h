// The machine's error table, reached through its module information.
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

inline constexpr std::size_t kNB_ERRORDEF0 = 2;
extern const STErrorDef gstErrorDef0[kNB_ERRORDEF0];

}  // namespace vj
