// eLANGUE: the 32-bit language number used by every library (1 to 65; 0 no
// language). Its tables (LCID, character set, language-side number) belong
// to the multi-language strings of the utility library.
#pragma once

namespace vj {

enum eLANGUE : int { LANGUE_AUCUNE = 0 };

}  // namespace vj
