// Recognising RTF text by its opening.
#pragma once

namespace vj {

// True when the text begins, ignoring case, with "{\rtf1" or "{\rtf{"
// (brace, backslash, r, t, f, then 1 or a brace); false for an absent text.
bool bEstDuTexteRTF(const char* psz);
bool bEstDuTexteRTF(const wchar_t* psz);
bool bEstDuTexteRTFW(const wchar_t* psz);

}  // namespace vj
