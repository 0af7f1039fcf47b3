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
// A name as the engine compares names: upper case, without accents (the
// name as it is when it cannot be mapped; empty for null or empty).
std::wstring QBMISC_sNomCompare(const wchar_t* psz);

}  // namespace vj
