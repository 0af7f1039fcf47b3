// File probes of the engine's utility interface.
#pragma once

namespace vj {

// True when the file at that path begins with the signature of a data file
// of the old generation ('*' or 'R', then '0' or '1', and '!' as the fifth
// byte); false for any other file and for a file that cannot be read.
bool QBMISC_bVornix5File(const wchar_t* pszChemin);

}  // namespace vj
