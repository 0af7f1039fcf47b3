// The machine's language table: the 65 languages the system knows, with the
// message of each name, its image index, its number in compiled code, its
// abbreviation and its system locale name. The machine declares it as the
// language catalogue of its copy of the utility library while it loads, so
// that the language lists of the machine (CListeLangue) fill and answer from
// it; the other libraries keep their empty answers.
//
// Rows in order: languages 1 to 18, 31 to 61 and 65 (each with its locale
// name; those of 54 to 61 are written with an underscore), then the fifteen
// user languages 19 to 30 and 62 to 64 (no locale name, abbreviations "1" to
// "15", image index 19). The image index equals the number in compiled code
// for the first 18 rows and is one more than it for languages 31 to 65.
#pragma once

#include "util/strings/CListeLangue.h"

namespace vj {

inline constexpr int kNB_LANGUES_CONNUES = 65;

extern const CListeLangue::stIDLANGUE m_gtabIDLangue[kNB_LANGUES_CONNUES];

// Declares the table as the catalogue (names from the machine's messages).
// Done once while the library loads; calling it again does no harm.
void DeclareTableLangues();

}  // namespace vj
