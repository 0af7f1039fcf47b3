// LOGFONTW: the Windows description of a font, the record the user-interface
// component works with. Only its layout is given here (32-bit integers,
// bytes, a face name of 32 wide characters); no font is ever created from it
// by this system.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  i32 lfHeight;        // negative: character height in device units
  i32 lfWidth;
  i32 lfEscapement;    // tenths of a degree
  i32 lfOrientation;   // tenths of a degree
  i32 lfWeight;        // 400 normal, 700 bold
  u8 lfItalic;
  u8 lfUnderline;
  u8 lfStrikeOut;
  u8 lfCharSet;
  u8 lfOutPrecision;
  u8 lfClipPrecision;
  u8 lfQuality;
  u8 lfPitchAndFamily;
  wchar_t lfFaceName[LF_FACESIZE];
};

}  // namespace vj
