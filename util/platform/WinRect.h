// Rectangle arithmetic under the Windows names. A rectangle is empty when its
// width (right - left) or height (bottom - top) is below 1. Every operation
// works in place; a source may also be the destination.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct tagRECT {
  i32 left;
  i32 top;
  i32 right;
  i32 bottom;
};

struct tagPOINT {
  i32 x;
  i32 y;
};

bool SetRect(tagRECT* r, int left, int top, int right, int bottom);  // false for a null rectangle
void SetRectEmpty(tagRECT* r);
bool CopyRect(tagRECT* d, const tagRECT* s);
bool IsRectEmpty(const tagRECT* r);
bool bEmule_IsRectEmpty(const tagRECT* r);
bool EqualRect(const tagRECT* a, const tagRECT* b);
// left <= x < right and top <= y < bottom.
bool PtInRect(const tagRECT* r, tagPOINT pt);
bool OffsetRect(tagRECT* r, int dx, int dy);
bool bEmule_OffsetRect(tagRECT* r, int dx, int dy);
bool InflateRect(tagRECT* r, int dx, int dy);
// Both non-empty and overlapping: the overlap, true; otherwise d is emptied.
bool IntersectRect(tagRECT* d, const tagRECT* a, const tagRECT* b);
bool bEmule_IntersectRect(tagRECT* d, const tagRECT* a, const tagRECT* b);
// Both empty: d emptied, false; one empty: the other; else the bounding box.
bool UnionRect(tagRECT* d, const tagRECT* a, const tagRECT* b);
// a less b where the rest is still a rectangle (b covers a side of a);
// otherwise a. a empty or wholly covered: d emptied, false.
bool SubtractRect(tagRECT* d, const tagRECT* a, const tagRECT* b);

}  // namespace vj
