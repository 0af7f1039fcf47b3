// The sort templates: an introspective sort over a range [first, last) of
// items and a comparison object.
//
// The comparison answers, for two items a and b, an int: negative when a
// orders before b, 0 when they are equivalent, positive when after; it must
// be a consistent ordering. The sort is not stable. The steps take the
// comparison object by reference (a temporary one too); _introsort copies it
// into each recursive call.
//
// _introsort partitions around a median guess into three parts (before,
// equivalent, after), sorts the smaller outer part recursively and loops on
// the larger; each partition cuts the budget to budget/2 + budget/4, and a
// range that still holds more than 32 items when the budget is spent is
// heap-sorted. So the partition depth stays O(log n) and the whole sort
// O(n log n) whatever the input. Ranges of at most 32 items are
// insertion-sorted. The caller passes the item count as the budget.
#pragma once

#include <utility>

namespace vj {

namespace sort_detail {

constexpr long kSeuilInsertion = 32;
constexpr long kSeuilNeuf = 42;  // from this many items the median guess takes nine

}  // namespace sort_detail

// Orders *a, *b, *c.
template <class T, class Comp>
void _Med3(T* a, T* b, T* c, Comp&& cmp) {
  using std::swap;
  if (cmp(*b, *a) < 0) swap(*a, *b);
  if (cmp(*c, *b) < 0) {
    swap(*b, *c);
    if (cmp(*b, *a) < 0) swap(*a, *b);
  }
}

// Leaves at m a median guess of [a, z] (z included).
template <class T, class Comp>
void _Median(T* a, T* m, T* z, Comp&& cmp) {
  const long n = z - a + 1;
  if (n < sort_detail::kSeuilNeuf) {
    _Med3(a, m, z, cmp);
    return;
  }
  const long step = n / 8;
  _Med3(a, a + step, a + 2 * step, cmp);
  _Med3(m - step, m, m + step, cmp);
  _Med3(z - 2 * step, z - step, z, cmp);
  _Med3(a + step, m, z - step, cmp);
}

// REQUIRES: last - first >= 1. Returns in *lo, *hi the run of items
// equivalent to the pivot; items before it order before the pivot, items
// after it order after.
template <class T, class Comp>
void _Partition(T* first, T* last, Comp&& cmp, T** lo, T** hi) {
  using std::swap;
  T* mid = first + (last - first) / 2;
  _Median(first, mid, last - 1, cmp);
  T* pf = mid;
  T* pl = mid + 1;
  while (first < pf && cmp(pf[-1], *pf) == 0) --pf;
  while (pl < last && cmp(*pl, *pf) == 0) ++pl;

  T* gfirst = pl;  // upper scanner
  T* glast = pf;   // lower scanner (the item looked at is glast[-1])
  for (;;) {
    for (; gfirst < last; ++gfirst) {
      const int c = cmp(*pf, *gfirst);
      if (c < 0) continue;
      if (c > 0) break;
      if (pl != gfirst) swap(*pl, *gfirst);
      ++pl;
    }
    for (; first < glast; --glast) {
      const int c = cmp(glast[-1], *pf);
      if (c < 0) continue;
      if (c > 0) break;
      --pf;
      if (pf != glast - 1) swap(*pf, glast[-1]);
    }
    if (glast == first && gfirst == last) {
      *lo = pf;
      *hi = pl;
      return;
    }
    if (glast == first) {
      // Lower side exhausted: the item at gfirst orders before the pivot;
      // rotate it through the run, which moves up by one.
      if (pl != gfirst) swap(*pf, *pl);
      ++pl;
      swap(*pf, *gfirst);
      ++pf;
      ++gfirst;
    } else if (gfirst == last) {
      // Upper side exhausted: the item at glast - 1 orders after the pivot;
      // the run moves down by one.
      --glast;
      --pf;
      if (glast != pf) swap(*glast, *pf);
      --pl;
      swap(*pf, *pl);
    } else {
      --glast;
      swap(*glast, *gfirst);
      ++gfirst;
    }
  }
}

// Sifts value down from hole in the heap base[0, bottom), then back up: the
// heap keeps the item that orders last at its top.
template <class T, class Comp>
void _adjustHeap(T* base, long hole, long bottom, T& value, Comp&& cmp) {
  const long top = hole;
  long idx = hole;
  const long maxNonLeaf = (bottom - 1) / 2;
  while (idx < maxNonLeaf) {
    idx = 2 * idx + 2;
    if (cmp(base[idx], base[idx - 1]) < 0) --idx;
    base[hole] = std::move(base[idx]);
    hole = idx;
  }
  if (idx == maxNonLeaf && bottom % 2 == 0) {
    base[hole] = std::move(base[bottom - 1]);
    hole = bottom - 1;
  }
  while (top < hole) {
    const long parent = (hole - 1) / 2;
    if (!(cmp(base[parent], value) < 0)) break;
    base[hole] = std::move(base[parent]);
    hole = parent;
  }
  base[hole] = std::move(value);
}

template <class T, class Comp>
void _Insertion_sort(T* first, T* last, Comp&& cmp) {
  if (last - first < 2) return;
  for (T* next = first + 1; next != last; ++next) {
    T val = std::move(*next);
    if (cmp(val, *first) < 0) {
      for (T* p = next; p != first; --p) *p = std::move(p[-1]);
      *first = std::move(val);
    } else {
      // A consistent ordering stops at the first item at the latest; the bound
      // keeps an inconsistent one inside the range.
      T* hole = next;
      while (hole != first && cmp(val, hole[-1]) < 0) {
        *hole = std::move(hole[-1]);
        --hole;
      }
      *hole = std::move(val);
    }
  }
}

template <class T, class Comp>
void _Heap_sort(T* first, T* last, Comp&& cmp) {
  long n = last - first;
  for (long hole = n / 2 - 1; hole >= 0; --hole) {
    T val = std::move(first[hole]);
    _adjustHeap(first, hole, n, val, cmp);
  }
  for (; n >= 2; --n) {
    T val = std::move(first[n - 1]);
    first[n - 1] = std::move(first[0]);
    _adjustHeap(first, 0L, n - 1, val, cmp);
  }
}

template <class T, class Comp>
void _introsort(T* first, T* last, long budget, Comp cmp) {
  for (;;) {
    long n = last - first;
    if (budget <= 0 || n <= sort_detail::kSeuilInsertion) break;
    T* lo;
    T* hi;
    _Partition(first, last, cmp, &lo, &hi);
    budget = budget / 2 + budget / 4;
    if (lo - first < last - hi) {
      _introsort(first, lo, budget, cmp);
      first = hi;
    } else {
      _introsort(hi, last, budget, cmp);
      last = lo;
    }
  }
  const long n = last - first;
  if (n > sort_detail::kSeuilInsertion) {
    _Heap_sort(first, last, cmp);
  } else if (n >= 2) {
    _Insertion_sort(first, last, cmp);
  }
}

}  // namespace vj
