// Case mapping in place, one character at a time through the locale
// information: each character is mapped alone into a two-character result
// whose first character replaces it, so the text keeps its length.
//
// The 8-bit forms map under LCID 1024, the wide forms under the current LCID.
// One interface call per character: callers that need speed on long texts
// use the mapping functions (StringMap.h). An absent text is left alone.
#pragma once

namespace vj {

// The first n bytes (up to the terminator or not: exactly n).
void STR_ToUpperBuff(char* psz, unsigned int n);
void STR_ToLowerBuff(char* psz, unsigned int n);
// The whole text.
void STR_ToUpper(char* psz);
void STR_ToLower(char* psz);

// The first n characters.
void STR_ToUpperBuff(wchar_t* psz, unsigned int n);
void STR_ToLowerBuff(wchar_t* psz, unsigned int n);
// The whole text.
void STR_ToUpper(wchar_t* psz);
void STR_ToLower(wchar_t* psz);

}  // namespace vj
