// CFixedBitSet<NB_BITS>: a set of the integers 0 to NB_BITS - 1 held in
// NB_BITS / 32 words of 32 bits inside the object (CFixedBitSet<64u>, two
// words: the sets of tables of a statement, bit n for FROM entry n). Bit n
// is in word n / 32 at position n mod 32, least significant bit first.
//
// Operations on a bit outside the set are ignored (SetBit, ClearBit,
// SetBitsInterval clip) or answer 0, so a wrong table number never writes
// outside the object. The same vocabulary as CDynamicBitSet.
//
// Not thread-safe: a set belongs to one thread at a time.
#pragma once

#include "util/containers/CDynamicBitSet.h"

namespace vj {

template <unsigned int NB_BITS>
class CFixedBitSet {
  static_assert(NB_BITS > 0 && NB_BITS % 32 == 0, "whole 32-bit words");

 public:
  static constexpr unsigned int kNB_MOTS = NB_BITS / 32;
  enum eNOONEMULTI { eAucunBit = 0, eUnBit = 1, ePlusieursBits = 2 };

  // The set bits in increasing order:
  //   for (auto it = set.IteratorBegin(); !it.bFin(); it.Next()) use(it.nGetBit());
  class CIterator : public __CBaseBitSetIterator<unsigned int, 32u> {
   public:
    int nGetBit() const { return m_nPos; }
    bool bFin() const { return m_nPos == -1; }
    void Next() { __IteratorNext(m_pclSet->m_tabdwMots, static_cast<int>(NB_BITS), kNB_MOTS); }

   private:
    friend class CFixedBitSet;
    explicit CIterator(const CFixedBitSet* pclSet) : m_pclSet(pclSet) {}
    const CFixedBitSet* m_pclSet;
  };

  CFixedBitSet() = default;

  static constexpr unsigned int nGetSize() { return NB_BITS; }
  int operator[](int nBit) const {
    if (!__bDedans(nBit)) return 0;
    return static_cast<int>((m_tabdwMots[nBit >> 5] >> (nBit & 31)) & 1u);
  }
  void SetBit(int nBit) {
    if (__bDedans(nBit)) m_tabdwMots[nBit >> 5] |= 1u << (nBit & 31);
  }
  void ClearBit(int nBit) {
    if (__bDedans(nBit)) m_tabdwMots[nBit >> 5] &= ~(1u << (nBit & 31));
  }
  // Sets the nCount bits from nStart, those inside the set.
  void SetBitsInterval(int nStart, int nCount) {
    for (long n = nStart < 0 ? 0 : nStart; n < static_cast<long>(nStart) + nCount && n < static_cast<long>(NB_BITS);
         ++n)
      SetBit(static_cast<int>(n));
  }
  void ClearAlBits() {
    for (unsigned int& w : m_tabdwMots) w = 0;
  }
  void Union(const CFixedBitSet& other) {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) m_tabdwMots[i] |= other.m_tabdwMots[i];
  }
  void Union(const CFixedBitSet& a, const CFixedBitSet& b) {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) m_tabdwMots[i] = a.m_tabdwMots[i] | b.m_tabdwMots[i];
  }
  void Intersection(const CFixedBitSet& other) {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) m_tabdwMots[i] &= other.m_tabdwMots[i];
  }
  void Intersection(const CFixedBitSet& a, const CFixedBitSet& b) {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) m_tabdwMots[i] = a.m_tabdwMots[i] & b.m_tabdwMots[i];
  }
  void Subtract(const CFixedBitSet& other) {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) m_tabdwMots[i] &= ~other.m_tabdwMots[i];
  }
  bool IsEmpty() const {
    for (unsigned int w : m_tabdwMots) {
      if (w != 0) return false;
    }
    return true;
  }
  // True when every bit of this set is in other.
  bool IsSubSet(const CFixedBitSet& other) const {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) {
      if ((m_tabdwMots[i] & ~other.m_tabdwMots[i]) != 0) return false;
    }
    return true;
  }
  bool IsOverlap(const CFixedBitSet& other) const {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) {
      if ((m_tabdwMots[i] & other.m_tabdwMots[i]) != 0) return true;
    }
    return false;
  }
  bool operator==(const CFixedBitSet& other) const {
    for (unsigned int i = 0; i < kNB_MOTS; ++i) {
      if (m_tabdwMots[i] != other.m_tabdwMots[i]) return false;
    }
    return true;
  }
  bool operator!=(const CFixedBitSet& other) const { return !(*this == other); }
  int nGetNbBit() const {
    int n = 0;
    for (unsigned int w : m_tabdwMots) n += __builtin_popcount(w);
    return n;
  }
  eNOONEMULTI eGetNoOneMulti() const {
    const int n = nGetNbBit();
    return n == 0 ? eAucunBit : (n == 1 ? eUnBit : ePlusieursBits);
  }
  // The lowest set bit, -1 for an empty set.
  int nGetSingleBitIndice() const { return IteratorBegin().nGetBit(); }
  unsigned int dwGetHash() const {
    unsigned int h = 0;
    for (unsigned int w : m_tabdwMots) h = h * 31u + w;
    return h;
  }
  CIterator IteratorBegin() const {
    CIterator it(this);
    it.Next();
    return it;
  }
  // Word i (0 to kNB_MOTS - 1).
  unsigned int dwGetMot(unsigned int i) const { return m_tabdwMots[i]; }

 private:
  static bool __bDedans(int nBit) { return nBit >= 0 && static_cast<unsigned int>(nBit) < NB_BITS; }

  unsigned int m_tabdwMots[kNB_MOTS] = {};
};

static_assert(sizeof(CFixedBitSet<64u>) == 8);

}  // namespace vj
