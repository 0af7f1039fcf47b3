// CSylvekRepertoireLangue: the directory name of each language (where the
// texts of one language are kept), indexed by language number 0 to 65, row 0
// empty: 1 "FR", 2 "UK", 3 "DE", 4 "US", 5 "AU", 6 "CAFR", 7 "DK", 8 "ES",
// 9 "FI", 10 "IS", 11 "IT", 12 "NL", 13 "NO", 14 "PT", 15 "BRPT", 16 "RU",
// 17 "SE", 18 "CZ", 19 to 30 "L201" to "L212", 31 to 61 "L19" to "L49",
// 62 "L213", 63 "L214", 64 "L215", 65 "L50".
#pragma once

#include "include/eLANGUE.h"

namespace vj {

class CSylvekRepertoireLangue {
 public:
  static constexpr int kNB_LANGUE = 66;  // rows 0 to 65
  static const wchar_t* const ms_tabRepertoires[kNB_LANGUE];

  // The language of a directory name (compared with rows 1 to 65 in order,
  // ignoring case); 0 when none.
  static eLANGUE s_eGetLangueDepuisRepertoireLangue(const wchar_t* pszRepertoire);
  // The row of the language, or of eDefaut when the language is outside 1
  // to 65 (the empty row when both are).
  static const wchar_t* __s_rstGetLangue(eLANGUE eLangue, eLANGUE eDefaut);
};

}  // namespace vj
