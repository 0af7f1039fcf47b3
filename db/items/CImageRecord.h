// CImageRecord: the bytes of a record's image (header, null flags, data),
// of a size fixed when it is made or assigned, held inside the record's own
// object up to kEN_PLACE bytes and in a block of the heap beyond.
//
// Why: every row a view or a memory table keeps is a record made by a copy
// (its fill's add) and given back at the close; a vector's image made each
// such row two blocks, the record's and its image's, the image's taken and
// given back through the heap at every row (about 200 instructions a row of
// a 100-row view, the heap's road on both sides). A row of a few numbers
// and a short text fits in place and takes no block of its own; a larger
// one takes one block, as before.
//
// The interface is the part of a vector of bytes the records use: size,
// data, the byte at an index, the range, a copy (the other's size and
// bytes), an exchange, and taking the bytes of a vector read elsewhere.
// An exchange of two images that are both in the heap exchanges their
// blocks; otherwise it exchanges the bytes (a pointer into an image held
// across an exchange then sees this image's new bytes). No index is
// checked: the records check their places against their sizes first.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CImageRecord {
 public:
  // The largest image held in place: a header of 8 bytes, the null flags
  // of up to 64 items and 48 bytes of data.
  static constexpr std::size_t kEN_PLACE = 64;

  CImageRecord() = default;
  // n bytes, each by.
  CImageRecord(std::size_t n, u8 by) {
    __Alloue(n);
    std::memset(m_p, by, n);
  }
  CImageRecord(const CImageRecord& cl) {
    __Alloue(cl.m_nTaille);
    std::memcpy(m_p, cl.m_p, cl.m_nTaille);
  }
  CImageRecord& operator=(const CImageRecord& cl) {
    if (this == &cl) return *this;
    if (cl.m_nTaille != m_nTaille) {
      __Libere();
      __Alloue(cl.m_nTaille);
    }
    std::memcpy(m_p, cl.m_p, cl.m_nTaille);
    return *this;
  }
  ~CImageRecord() { __Libere(); }

  std::size_t size() const { return m_nTaille; }
  u8* data() { return m_p; }
  const u8* data() const { return m_p; }
  u8& operator[](std::size_t i) { return m_p[i]; }
  const u8& operator[](std::size_t i) const { return m_p[i]; }
  u8* begin() { return m_p; }
  u8* end() { return m_p + m_nTaille; }
  const u8* begin() const { return m_p; }
  const u8* end() const { return m_p + m_nTaille; }

  void swap(CImageRecord& cl) {
    if (this == &cl) return;
    if (!__bEnPlace() && !cl.__bEnPlace()) {
      std::swap(m_p, cl.m_p);
      std::swap(m_nTaille, cl.m_nTaille);
      return;
    }
    CImageRecord clAutre(cl);
    cl = *this;
    *this = clAutre;
  }
  // Takes the bytes of tab (tab's content is unspecified afterwards).
  void Reprend(std::vector<u8>& tab) {
    if (tab.size() != m_nTaille) {
      __Libere();
      __Alloue(tab.size());
    }
    if (!tab.empty()) std::memcpy(m_p, tab.data(), tab.size());
  }

 private:
  bool __bEnPlace() const { return m_p == m_aby; }
  void __Alloue(std::size_t n) {
    m_p = n <= kEN_PLACE ? m_aby : new u8[n];
    m_nTaille = n;
  }
  void __Libere() {
    if (!__bEnPlace()) delete[] m_p;
    m_p = m_aby;
    m_nTaille = 0;
  }

  u8* m_p = m_aby;
  std::size_t m_nTaille = 0;
  alignas(8) u8 m_aby[kEN_PLACE];
};

}  // namespace vj
