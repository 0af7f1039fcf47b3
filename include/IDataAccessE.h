// IDataAccessE: the root of a data access as the SQL library sees it: the
// shared object (its destructor and dwRelease are the first slots) and the
// values the slots of IDataAccessSqlOp and IDataAccess take. A holder's
// last dwRelease hands the access back to its engine context, which closes
// it; it is never deleted through this face.
#pragma once

#include "util/buffers/CVJUnknown.h"

namespace vj {

class IDataAccessE : public CVJUnknown {
 public:
  // Browse orders of a key.
  enum eORDRE : int {
    ORDRE_ASCENDANT = 1010,
    ORDRE_DESCENDANT = 1011,
  };
  // Browse directions.
  enum eDIRECTION : int {
    DIRECTION_PREMIER = 0,
    DIRECTION_DERNIER = 1,
    DIRECTION_SUIVANT = 2,
    DIRECTION_PRECEDENT = 3,
    DIRECTION_COURANT = 4,
  };
};

}  // namespace vj
