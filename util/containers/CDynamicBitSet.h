// CDynamicBitSet: a set of small non-negative integers kept as a bit array of
// any size. Up to 96 bits live inside the object (three 32-bit words), so the
// usual sets of tables and filters of a join need no heap memory; larger sets
// live in a heap array of 32-bit words. Bit n is in word n / 32 at position
// n mod 32, least significant bit first.
//
// Invariants: the size is at most 2^31 - 1 bits; every bit at or beyond the
// size is zero, and so is every inline word beyond the word count. Sets that
// differ only in size therefore compare and hash alike.
//
// Failures: a heap allocation that fails throws std::bad_alloc and leaves
// the set as it was. A negative index or size, or one that would take the
// size past 2^31 - 1, throws std::out_of_range; operator[] answers 0 for any
// index outside the set instead.
//
// Not thread-safe: a set belongs to one thread at a time.
#pragma once

#include <array>

#include "util/containers/Moveable.h"

namespace vj {

template <typename T> class CXYString;

namespace bitset_detail {

constexpr std::array<unsigned char, 256> IndicesBit() {
  std::array<unsigned char, 256> tab{};
  for (unsigned int b = 1; b < 256; ++b) {
    unsigned char n = 0;
    while (((b >> n) & 1) == 0) ++n;
    tab[b] = n;
  }
  return tab;
}

constexpr std::array<unsigned char, 256> NombresDeUn() {
  std::array<unsigned char, 256> tab{};
  for (unsigned int b = 1; b < 256; ++b) tab[b] = static_cast<unsigned char>((b & 1) + tab[b >> 1]);
  return tab;
}

}  // namespace bitset_detail

// Position of the lowest set bit of a byte (0 for the byte 0), and the number
// of set bits of a byte.
inline constexpr std::array<unsigned char, 256> tabIndiceBit = bitset_detail::IndicesBit();
inline constexpr std::array<unsigned char, 256> tabNumberOfOne = bitset_detail::NombresDeUn();

// The position of the lowest set bit of a non-zero word (the processor's
// count of trailing zeros).
template <class TWord>
inline int __nBitBasDuMot(TWord w) {
  static_assert(sizeof(TWord) <= sizeof(unsigned long long));
  return __builtin_ctzll(static_cast<unsigned long long>(w));
}

// The position of an iteration over the set bits of an array of words of
// NB_BITS bits: a bit index, -1 once the iteration has ended.
template <class TWord, unsigned int NB_BITS>
class __CBaseBitSetIterator {
 public:
  explicit __CBaseBitSetIterator(int nPos = -1) : m_nPos(nPos) {}

  // Moves to the next set bit after the position among nBits bits held in
  // nWords words, or to -1 when there is none.
  void __IteratorNext(const TWord* pWords, int nBits, unsigned int nWords) {
    if (nBits == 0 || m_nPos >= nBits - 1) {
      m_nPos = -1;
      return;
    }
    const unsigned int nBit = static_cast<unsigned int>(m_nPos + 1);
    unsigned int nMot = nBit / NB_BITS;
    const TWord w = pWords[nMot] & static_cast<TWord>(~TWord(0) << (nBit % NB_BITS));
    if (w != 0) {
      m_nPos = static_cast<int>(nMot * NB_BITS) + __nBitBasDuMot(w);
      return;
    }
    for (++nMot; nMot < nWords; ++nMot) {
      if (pWords[nMot] != 0) {
        m_nPos = static_cast<int>(nMot * NB_BITS) + __nBitBasDuMot(pWords[nMot]);
        return;
      }
    }
    m_nPos = -1;
  }

 protected:
  int m_nPos;  // current bit, -1 at the end
};

class CDynamicBitSet {
 public:
  enum eNOONEMULTI { eAucunBit = 0, eUnBit = 1, ePlusieursBits = 2 };

  // An iteration over the set bits in increasing order:
  //   for (auto it = set.IteratorBegin(); !it.bFin(); it.Next()) use(it.nGetBit());
  // REQUIRES: the set is not changed while it is walked.
  class CIterator : public __CBaseBitSetIterator<unsigned int, 32u> {
   public:
    int nGetBit() const { return m_nPos; }
    bool bFin() const { return m_nPos == -1; }
    void Next() {
      __IteratorNext(m_pclSet->__pdwMots(), static_cast<int>(m_pclSet->m_nBits),
                     __nNbMots(m_pclSet->m_nBits));
    }

   private:
    friend class CDynamicBitSet;
    explicit CIterator(const CDynamicBitSet* pclSet) : m_pclSet(pclSet) {}
    const CDynamicBitSet* m_pclSet;  // the set walked
  };

  CDynamicBitSet() : m_tabdwMots{0, 0, 0}, m_nBits(0) {}
  CDynamicBitSet(const CDynamicBitSet& other) : m_tabdwMots{0, 0, 0}, m_nBits(0) { *this = other; }
  // Two sets within their inline words (the planners' sets of tables and
  // columns) copy their words and size in line; any other pair takes the
  // general road, which would leave the same words and size.
  CDynamicBitSet& operator=(const CDynamicBitSet& other) {
    static_assert(kNbMotsInline == 3);
    if (!__bSurTas() && !other.__bSurTas()) {
      m_nBits = other.m_nBits;
      m_tabdwMots[0] = other.m_tabdwMots[0];
      m_tabdwMots[1] = other.m_tabdwMots[1];
      m_tabdwMots[2] = other.m_tabdwMots[2];
      return *this;
    }
    return __AffecteGeneral(other);
  }
  // Takes the source's storage; the source is left empty (size 0) and owns
  // nothing.
  CDynamicBitSet(const moveable_t<CDynamicBitSet>& source);
  CDynamicBitSet& operator=(const moveable_t<CDynamicBitSet>& source);
  CDynamicBitSet(CDynamicBitSet&& source) noexcept;
  CDynamicBitSet& operator=(CDynamicBitSet&& source) noexcept;
  ~CDynamicBitSet();

  // Sets the size to nBits, keeping the bits below it; new bits are 0, bits
  // at or beyond a smaller size are cleared. A growth within the inline
  // words moves the size alone, in line (their words past the old count
  // are zero already); any other through the general road.
  void Resize(int nBits) {
    if (nBits >= 0 && static_cast<unsigned int>(nBits) <= kNbMotsInline * 32u &&
        static_cast<unsigned int>(nBits) >= m_nBits) {
      m_nBits = static_cast<unsigned int>(nBits);
      return;
    }
    __ResizeGeneral(nBits);
  }
  unsigned int nGetSize() const { return m_nBits; }

  // Bit nBit as 0 or 1; 0 for any nBit outside 0 to size - 1.
  int operator[](int nBit) const;
  // These grow the set as needed to hold the bits they touch.
  // A bit of the inline words of a set held in them set in line (the
  // planners set their tables and columns a bit at a time); any other
  // through the general road, which checks the index and grows the set.
  void SetBit(int nBit) {
    if (nBit >= 0 && static_cast<unsigned int>(nBit) < kNbMotsInline * 32u && !__bSurTas()) {
      if (m_nBits < static_cast<unsigned int>(nBit) + 1) m_nBits = static_cast<unsigned int>(nBit) + 1;
      m_tabdwMots[nBit >> 5] |= 1u << (nBit & 31);
      return;
    }
    __SetBitGeneral(nBit);
  }
  void ClearBit(int nBit);
  void SetBitsInterval(int nStart, int nCount);
  // Clears every bit; the size does not change.
  void ClearAlBits();

  // Set algebra; the other set may differ in size. The two-source forms may
  // name this set as one of their sources.
  void Union(const CDynamicBitSet& other);                            // grows to other's size
  void Union(const CDynamicBitSet& a, const CDynamicBitSet& b);       // this = a | b
  void Intersection(const CDynamicBitSet& other);                     // size unchanged
  void Intersection(const CDynamicBitSet& a, const CDynamicBitSet& b);  // this = a & b
  void Subtract(const CDynamicBitSet& other);                         // size unchanged

  bool IsEmpty() const;
  // True when every bit of this set is in other.
  bool IsSubSet(const CDynamicBitSet& other) const;
  bool IsOverlap(const CDynamicBitSet& other) const;
  bool operator==(const CDynamicBitSet& other) const;
  bool operator!=(const CDynamicBitSet& other) const { return !(*this == other); }

  eNOONEMULTI eGetNoOneMulti() const;
  // The lowest set bit, -1 for an empty set.
  int nGetSingleBitIndice() const;
  int nGetNbBit() const;
  // Hash over the words up to the last non-zero one: equal sets hash alike.
  unsigned int dwGetHash() const;
  CIterator IteratorBegin() const;
  // Replaces str with the set bits in increasing decimal order, separated by
  // "," without spaces (an empty set gives an empty string). Returns the
  // string layer's code; on a failure str is left empty.
  int ToString(CXYString<wchar_t>& str) const;

 private:
  friend struct CDynamicBitSetTestAccess;
  static constexpr unsigned int kNbMotsInline = 3;  // operator= copies three words in line

  static unsigned int __nNbMots(unsigned int nBits) { return (nBits >> 5) + ((nBits & 31) != 0); }
  bool __bSurTas() const { return __nNbMots(m_nBits) > kNbMotsInline; }
  unsigned int* __pdwMots() { return __bSurTas() ? m_pdwMots : m_tabdwMots; }
  const unsigned int* __pdwMots() const { return __bSurTas() ? m_pdwMots : m_tabdwMots; }

  void __SetBitGeneral(int nBit);
  void __ResizeGeneral(int nBits);
  // The copy of other's words and size, whatever their storage.
  CDynamicBitSet& __AffecteGeneral(const CDynamicBitSet& other);
  // Resize without the checks of the public form.
  void __Redimensionne(unsigned int nBits);
  // Resize(nBits) when the set is smaller than nBits. A set that stays in
  // its inline words grows by its size alone: the bits past the old size
  // and the inline words past the old word count are zero already, as the
  // new size needs them (the planners grow their sets a bit at a time, and
  // the general resize cost several times the bit's own setting).
  void __CheckSize(unsigned int nBits) {
    if (m_nBits >= nBits) return;
    if (nBits <= kNbMotsInline * 32u) {
      m_nBits = nBits;
      return;
    }
    __Redimensionne(nBits);
  }
  // Sets the size, replacing the storage when the word count changes,
  // without keeping the contents: the caller writes every word next.
  void __SetSize(unsigned int nBits);
  // Frees the heap array, if any; the set becomes empty.
  void __Libere();
  void __Prend(CDynamicBitSet& source);

  union {
    unsigned int m_tabdwMots[kNbMotsInline];  // inline words, up to 96 bits
    unsigned int* m_pdwMots;                  // heap words, above 96 bits
  };
  unsigned int m_nBits;  // size in bits
};

}  // namespace vj
