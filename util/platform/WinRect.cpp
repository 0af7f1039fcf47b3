/*
 * Integer rectangle arithmetic in which the right and bottom edges lie outside the area.
 * IsRectEmpty is the common test: IntersectRect, UnionRect and SubtractRect consult it before they
 * compare edges, and SubtractRect works from the overlap that IntersectRect gives it. The boolean
 * of these three tells whether the result still holds an area.
 */
#include "util/platform/WinRect.h"

#include <algorithm>

namespace vj {

bool SetRect(tagRECT* r, int left, int top, int right, int bottom) {
  if (r == nullptr) return false;
  *r = tagRECT{left, top, right, bottom};
  return true;
}

void SetRectEmpty(tagRECT* r) {
  if (r != nullptr) *r = tagRECT{0, 0, 0, 0};
}

bool CopyRect(tagRECT* d, const tagRECT* s) {
  *d = *s;
  return true;
}

bool IsRectEmpty(const tagRECT* r) {
  // Widened to 64 bits because right - left can exceed 32 bits when the edges lie far apart on
  // both sides of zero.
  return static_cast<i64>(r->right) - r->left < 1 || static_cast<i64>(r->bottom) - r->top < 1;
}

bool bEmule_IsRectEmpty(const tagRECT* r) { return IsRectEmpty(r); }

bool EqualRect(const tagRECT* a, const tagRECT* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

bool PtInRect(const tagRECT* r, tagPOINT pt) {
  return r->left <= pt.x && pt.x < r->right && r->top <= pt.y && pt.y < r->bottom;
}

bool OffsetRect(tagRECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return true;
}

bool bEmule_OffsetRect(tagRECT* r, int dx, int dy) { return OffsetRect(r, dx, dy); }

// Both sides move, so the width grows by 2 * dx: 0..10 with dx = 2 becomes -2..12. Negative
// amounts shrink it and can leave an empty rectangle.
bool InflateRect(tagRECT* r, int dx, int dy) {
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return true;
}

bool IntersectRect(tagRECT* d, const tagRECT* a, const tagRECT* b) {
  // The edge comparisons alone would accept a flat rectangle: left = right = 5 lies strictly
  // within 0..10. The empty tests must therefore come first.
  if (IsRectEmpty(a) || IsRectEmpty(b) || !(a->left < b->right && b->left < a->right && a->top < b->bottom &&
                                             b->top < a->bottom)) {
    SetRectEmpty(d);
    return false;
  }
  // Built aside and copied last, since d may be a or b.
  const tagRECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom)};
  *d = r;
  return true;
}

bool bEmule_IntersectRect(tagRECT* d, const tagRECT* a, const tagRECT* b) { return IntersectRect(d, a, b); }

bool UnionRect(tagRECT* d, const tagRECT* a, const tagRECT* b) {
  const bool bVideA = IsRectEmpty(a);
  const bool bVideB = IsRectEmpty(b);
  if (bVideA && bVideB) {
    SetRectEmpty(d);
    return false;
  }
  // An empty operand is left out, or its position would stretch the box: 50,50,50,50 with
  // 0,0,10,10 gives 0,0,10,10.
  if (bVideA) {
    *d = *b;
  } else if (bVideB) {
    *d = *a;
  } else {
    const tagRECT r{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    *d = r;
  }
  return true;
}

bool SubtractRect(tagRECT* d, const tagRECT* a, const tagRECT* b) {
  if (IsRectEmpty(a)) {
    SetRectEmpty(d);
    return false;
  }
  const tagRECT stA = *a;
  tagRECT stInter;
  *d = stA;
  if (!IntersectRect(&stInter, &stA, b)) return true;
  if (EqualRect(&stInter, &stA)) {
    SetRectEmpty(d);
    return false;
  }
  // The overlap spans the full height, so one side can be cut off: 0,0,10,10 less 6,-5,20,20
  // overlaps in 6,0,10,10 and leaves 0,0,6,10. A strip that touches neither side would leave two
  // pieces, so d stays a.
  if (stInter.top == stA.top && stInter.bottom == stA.bottom) {
    if (stInter.left == stA.left) {
      d->left = stInter.right;
    } else if (stInter.right == stA.right) {
      d->right = stInter.left;
    }
  } else if (stInter.left == stA.left && stInter.right == stA.right) {
    if (stInter.top == stA.top) {
      d->top = stInter.bottom;
    } else if (stInter.bottom == stA.bottom) {
      d->bottom = stInter.top;
    }
  }
  return true;
}

}  // namespace vj
