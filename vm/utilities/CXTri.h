// CXTri, CXTriIndirect and CXRecherche: the sort and the searches on which
// the language's array, associative array and collection sorts and searches
// are built. They hold no elements: a collection derives from them and
// answers three operations (its element count, the comparison of two
// elements, their exchange), so one sort serves every kind of collection.
//
// CXTri::bQuickSort sorts positions 0 to n - 1 in place: ranges of more
// than 8 elements are partitioned around their middle element, the smaller
// part sorted first and the larger kept on a stack of pending ranges (at
// most 30, enough since each pending range is at most half of the one before
// and a range of 8 or fewer is finished at once by the short sort, a
// selection sort). Elements equal to the pivot stay between the two parts,
// so a collection of equal elements is one pass. The sort is not stable.
// A range made by more partitions than four times the bits of n (an input
// built against the middle pivot: each partition peels off a few elements;
// a random input's deepest range lies about three times the bits down) is
// heap-sorted instead, so the sort is O(n log n) comparisons whatever the
// input; every other input is sorted exactly as by the partitions alone.
//
// CXTriIndirect sorts an array of indices into the real collection instead
// of the collection itself: exchanges move indices only, and two equal
// elements are ordered by their positions in the index array.
//
// CXRecherche::eRechercheDichotomique is a binary search of a sorted
// collection for a value the collection holds aside (compared with
// __vbCompareElement(i, r)); bRechercheLineaire walks it from a position.
//
// Every operation reports a failed compare or exchange of the collection by
// its result and leaves the elements as far as it had got. Not thread-safe:
// a sort belongs to the code that runs it.
#pragma once

namespace vj {

class CXTri {
 public:
  virtual ~CXTri() = default;

  // False when the count is -1 or an operation failed; fewer than 2
  // elements are sorted without a comparison.
  bool bQuickSort();
  // The whole collection by the short sort alone (quadratic: for short ones).
  bool bShortSort();

 protected:
  // The element count; -1 when it cannot be had.
  virtual int __vnGetNbElement() = 0;
  // nResultat: the sign of element i compared with element j.
  virtual bool __vbCompareElement(int i, int j, int& nResultat) = 0;
  virtual bool __vbEchangeElement(int i, int j) = 0;

  // Selection sort of positions lo to hi: the greatest of lo..end (the first
  // of equal greatest ones) goes to end, for each end from hi down.
  bool __bShortSort(int lo, int hi);
  // Heap sort of positions lo to hi (the greatest to the end, each time).
  bool __bHeapSort(int lo, int hi);

 private:
  // Moves position i of the heap lo .. lo + nFin - 1 (counted from lo) down
  // to its place.
  bool __bTamise(int lo, int i, int nFin);
  static int s_nBudgetPartitions(int n);

  static constexpr int kTAILLE_TRI_COURT = 8;  // ranges up to this size take the short sort
  static constexpr int kPILE_MAX = 30;         // pending ranges
};

class CXTriIndirect : public CXTri {
 public:
  CXTriIndirect() = default;
  CXTriIndirect(const CXTriIndirect&) = delete;
  CXTriIndirect& operator=(const CXTriIndirect&) = delete;
  ~CXTriIndirect() override;

  // A new index array of n entries (contents undefined), kept and owned in
  // place of any previous one; null when it cannot be allocated.
  int* pnConstruitTabIndice(int n);
  // Without an index array, makes one holding 0 to n - 1; then sorts it.
  // False as CXTri's, and when the index array does not have one entry per
  // element.
  bool bQuickSort();
  int* pnGetTabIndice() const { return m_pnIndice; }
  int nGetNbIndice() const { return m_nIndice; }

 protected:
  // The real elements at indices i and j of the index array; equal ones
  // compare by i - j.
  bool __vbCompareElement(int i, int j, int& nResultat) override;
  // Exchanges two indices; true.
  bool __vbEchangeElement(int i, int j) override;
  // nResultat: the sign of real element nReel1 compared with nReel2.
  virtual bool __vbCompareElementReel(int nReel1, int nReel2, int& nResultat, signed char bIndirect) = 0;

 private:
  int* m_pnIndice = nullptr;  // owned
  int m_nIndice = 0;
};

class CXRecherche {
 public:
  enum eRESULTAT_RECHERCHE : int {
    RECHERCHE_FAITE = 0,     // done: the position found, or -1
    RECHERCHE_DESORDRE = 1,  // the elements are not in order
    RECHERCHE_ECHEC = 2,     // a comparison failed
  };

  virtual ~CXRecherche() = default;

  // nPosition: an element equal to the value, or -1. With bVerifieOrdre the
  // first and last elements of each range searched are compared first.
  eRESULTAT_RECHERCHE eRechercheDichotomique(int& nPosition, signed char bVerifieOrdre);
  // From nDebut forwards to the last element (bAvant) or backwards to the
  // first; a start before the walk's first element begins there, one past
  // its last finds nothing.
  // nPosition: the first element equal to the value, or -1. False when a
  // comparison failed.
  bool bRechercheLineaire(int& nPosition, int nDebut, signed char bAvant);

 protected:
  virtual int __vnGetNbElement() = 0;
  // nResultat: the sign of the value searched compared with element i.
  virtual bool __vbCompareElement(int i, int& nResultat) = 0;
  virtual bool __vbCompareElement(int i, int j, int& nResultat) = 0;
};

}  // namespace vj
