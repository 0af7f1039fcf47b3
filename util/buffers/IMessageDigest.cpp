#include "util/buffers/IMessageDigest.h"

namespace vj {

int IMessageDigest::ms_nDllNum = 0;

}  // namespace vj
