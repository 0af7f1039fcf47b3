// The repairs and the error assistance that follow a caught error, in their
// least form until they are built: no index is rebuilt, no position is
// repaired, no window, procedure or delegate answers. Every caught error
// therefore stands as the catch routine left it.
#include "db/context/CContext.h"

namespace vj {

bool CContext::__bRetryIndexError(u8* /*pnStatut*/) { return false; }

bool CContext::__bHasAssistanceDelegate() const { return false; }

void CContext::__CallAssistanceDelegate(u8* /*pnStatut*/) {}

void CContext::__CallAssistance(u8* /*pnStatut*/) {}

bool CContext::__bReinitPositionAferReindexByOther(u8* /*pnStatut*/) { return false; }

}  // namespace vj
