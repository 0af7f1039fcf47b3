// Name helpers of the engine's utility interface.
#pragma once

#include <string>

namespace vj {

// Copies the name into pszCible (nTaille characters with its terminating
// zero, the name cut to fit), removes trailing spaces, then one trailing
// path separator unless the name is exactly "/".
void QBMISC_StandardizeFileAndDirectoryName(wchar_t* pszCible, unsigned long nTaille, const wchar_t* pszSource);
// The same into a string of any length.
std::wstring QBMISC_sStandardizeFileAndDirectoryName(const wchar_t* pszSource);

}  // namespace vj
