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
// Whether the name's compared form (QBMISC_sNomCompare) is sCompare: the
// form the thread keeps is read in place, no copy made of it.
bool QBMISC_bNomCompareEgal(const wchar_t* psz, const std::wstring& sCompare);

}  // namespace vj
