// CImageRecord: the bytes of a record's image, up to kEN_PLACE of them in
// the holder itself, more in one heap array.
//
// Nearly every row of a table of a few numbers and short texts fits in
// place: a record made for each row read, stored or written and freed with
// its statement or its view then costs no heap block beside its own. The
// bytes are reached through one pointer (to the room in place or to the
// heap array), as a vector's are: the reads and writes of a record's fields
// pay no test of where the bytes lie.
//
// The interface is the part of a vector's that a record uses: size, empty,
// data, [], begin and end (pointers), a copy (of the bytes, into the room
// already held when they fit), swap (the heap arrays exchanged, bytes in
// place copied), and Affecte, a copy of given bytes. A new holder of n bytes
// holds zeros. The copies throw std::bad_alloc past the room in place when
// the heap has none, the holder then as it was.
//
// The holder points into itself: it is never copied or moved as bytes (a
// record never is). Not thread-safe.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "util/platform/VJTypes.h"

namespace vj {

class CImageRecord {
 public:
  static constexpr std::size_t kEN_PLACE = 64;

  CImageRecord() noexcept {}
  explicit CImageRecord(std::size_t n) {
    __Reserve(n);
    std::memset(m_pby, 0, n);
    m_n = n;
  }
  CImageRecord(const CImageRecord& o) { Affecte(o.m_pby, o.m_n); }
  CImageRecord& operator=(const CImageRecord& o) {
    if (this != &o) Affecte(o.m_pby, o.m_n);
    return *this;
  }
  ~CImageRecord() { __LibereTas(); }

  std::size_t size() const noexcept { return m_n; }
  bool empty() const noexcept { return m_n == 0; }
  u8* data() noexcept { return m_pby; }
  const u8* data() const noexcept { return m_pby; }
  u8& operator[](std::size_t i) noexcept { return m_pby[i]; }
  const u8& operator[](std::size_t i) const noexcept { return m_pby[i]; }
  u8* begin() noexcept { return m_pby; }
  u8* end() noexcept { return m_pby + m_n; }
  const u8* begin() const noexcept { return m_pby; }
  const u8* end() const noexcept { return m_pby + m_n; }

  // The holder becomes a copy of the n bytes at p (which may not be its
  // own): in the room it holds when they fit, else in a new heap array.
  void Affecte(const u8* p, std::size_t n) {
    if (n > m_nPlace) {
      u8* pNouveau = static_cast<u8*>(::operator new(n));
      __LibereTas();
      m_pby = pNouveau;
      m_nPlace = n;
    }
    if (n != 0) std::memcpy(m_pby, p, n);
    m_n = n;
  }

  void swap(CImageRecord& o) noexcept {
    if (this == &o) return;
    const bool bTas = __bTas();
    const bool bTasAutre = o.__bTas();
    if (bTas && bTasAutre) {
      std::swap(m_pby, o.m_pby);
    } else if (!bTas && !bTasAutre) {
      u8 aby[kEN_PLACE];
      std::memcpy(aby, m_abyEnPlace, m_n);
      std::memcpy(m_abyEnPlace, o.m_abyEnPlace, o.m_n);
      std::memcpy(o.m_abyEnPlace, aby, m_n);
    } else {
      // One in place, the other on the heap: the heap array changes hands,
      // the bytes in place move to the other's room.
      CImageRecord& clPlace = bTas ? o : *this;
      CImageRecord& clTas = bTas ? *this : o;
      std::memcpy(clTas.m_abyEnPlace, clPlace.m_abyEnPlace, clPlace.m_n);
      clPlace.m_pby = clTas.m_pby;
      clTas.m_pby = clTas.m_abyEnPlace;
    }
    std::swap(m_n, o.m_n);
    std::swap(m_nPlace, o.m_nPlace);
  }

 private:
  bool __bTas() const noexcept { return m_pby != m_abyEnPlace; }
  void __LibereTas() noexcept {
    if (__bTas()) ::operator delete(m_pby);
    m_pby = m_abyEnPlace;
    m_nPlace = kEN_PLACE;
  }
  void __Reserve(std::size_t n) {
    if (n <= m_nPlace) return;
    m_pby = static_cast<u8*>(::operator new(n));
    m_nPlace = n;
  }

  u8* m_pby = m_abyEnPlace;
  std::size_t m_n = 0;
  std::size_t m_nPlace = kEN_PLACE;
  u8 m_abyEnPlace[kEN_PLACE];  // read and written by bytes: no alignment asked
};

}  // namespace vj
