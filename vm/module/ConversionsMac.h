// Conversions between the library's strings and byte blocks and the
// platform's CoreFoundation objects (util/platform/MacCoreFoundation.h),
// all in UTF-32 little-endian, the width of the library's wide characters.
// The library carries them for its hosts; nothing in it calls them.
#pragma once

#include "util/platform/MacCoreFoundation.h"
#include "util/strings/CXYString.h"

namespace vj {

class CKLBIN;

// A new string of the text's characters (its length × 4 bytes, no
// byte-order mark); a null text gives the empty string. Release it with
// ReleaseMacString.
cf::CFStringRef clCreateMacString(const wchar_t* pszTexte);
// Copies the string into a buffer of nCapacite characters, terminated at
// the string's length or at nCapacite − 1, whichever is smaller; false when
// the conversion fails (no string, no buffer, no room).
bool CFStringToPWSTR(cf::CFStringRef s, wchar_t* pszBuffer, int nCapacite);
// Sizes the shared string to the string's byte length through the module's
// string allocator, converts into it and sets its length and terminator;
// false for an empty string or a failed conversion.
bool CFStringToCWString(cf::CFStringRef s, CXYString<wchar_t>& str);
// A new data object of the block's bytes; the block from a data object.
cf::CFDataRef clCreateMacBuffer(const CKLBIN& clBinaire);
bool CFDataToCBinaire(cf::CFDataRef d, CKLBIN& clBinaire);
void ReleaseMacString(cf::CFStringRef s);
void ReleaseMacBuffer(cf::CFDataRef d);

}  // namespace vj
