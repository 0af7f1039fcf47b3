// INAContext: the native context handed between the engine and its native
// drivers with their calls: the number of the engine context the call
// belongs to, then the id of the native access it concerns (0 when none).
// A plain record: the engine finds the context again by its number
// (CQBManager::pclGetContextFromID).
#pragma once

namespace vj {

class INAContext {
 public:
  unsigned int nIdContexte = 0;
  unsigned int nIdAccesNatif = 0;
};

}  // namespace vj
