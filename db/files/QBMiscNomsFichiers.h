// The name the engine gives on disk to a data file it makes or opens: the
// file name (and the extension) of a table's physical name, mapped to lower
// case without accents. Every path of a data, index, memo or journal file
// that the engine builds from a physical name goes through this one
// mapping, so that a file written under one road is found under another
// (the table manager's paths, the journal's tables, their backups, a
// rebuilt file).
#pragma once

#include <string>

namespace vj {

// The mapped text; the text unchanged when it cannot be mapped, empty for
// null or empty.
std::wstring QBMISC_sDataFileName(const wchar_t* psz);
// The same text appended to *ps, without a string of its own for a name of
// ASCII alone (the name and the extension of a path being built).
void QBMISC_AjouteDataFileName(std::wstring* ps, const wchar_t* psz);
// Whether a name of ASCII alone is mapped directly (true, the default) or
// through the locale as every other name (for the tests that compare both).
extern bool gbMappageNomsAsciiDirect;
inline std::wstring QBMISC_sDataFileName(const std::wstring& s) { return QBMISC_sDataFileName(s.c_str()); }

}  // namespace vj
