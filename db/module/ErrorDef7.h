// The engine's error table, reached through its module information.
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

inline constexpr std::size_t kNB_ERRORDEF7 = 448;
extern const STErrorDef gstErrorDef7[kNB_ERRORDEF7];

}  // namespace vj
