#include "db/analysis/CVJDInfoRubrique.h"

namespace vj {

// The type tables are built with the analysis files; none is held yet.
void CVJDInfoRubrique::s_Term() {}

}  // namespace vj
