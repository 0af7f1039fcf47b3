// CLitteral: a literal value read from SQL text (a string, a number, an
// ODBC date or time), as the parser's actions build it before an operand
// or a value list takes its value. A node of a ring list (CZList), so that
// the parser's object list holds it until then; destruction unlinks it.
//
// Copies of the value are the value kind's own copies (same type code).
#pragma once

#include <cstddef>

#include "util/any/CAny.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CLitteral : public CZList {
 public:
  CLitteral() = default;
  explicit CLitteral(const CAny& clValeur) : m_clValeur(clValeur) {}
  ~CLitteral() override = default;
  // A statement makes one a literal it reads, freed at its end: blocks of the
  // class's own size come from the library's recycler (at most
  // kMAX_LITTERAUX_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_LITTERAUX_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // The value, owned by the literal.
  CAny& clGetValeur() { return m_clValeur; }
  const CAny& clGetValeur() const { return m_clValeur; }
  // Replaces the value by a copy of the given one; given its own value,
  // nothing changes.
  void SetValeur(const CAny& clValeur) {
    if (&clValeur == &m_clValeur) return;
    m_clValeur = clValeur;
  }
  // A new literal (in no list) holding a copy of the value.
  CLitteral* Duplique() const { return new CLitteral(m_clValeur); }

  // Makes this literal the copy of the source for another context: the
  // pair (source, this) joins the map of copies unless the source is in it,
  // then the value is copied (nothing when the source is this literal).
  virtual void vxCopyContext(CContext* pclContexte, CLitteral* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new literal filled by vxCopyContext from this one; null when that
  // failed (the new literal is freed).
  virtual CLitteral* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nFlags);

 private:
  CAny m_clValeur;
};

}  // namespace vj
