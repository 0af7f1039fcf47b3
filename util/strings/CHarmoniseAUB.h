// CHarmoniseAUB: brings string and buffer parameters of different kinds to
// one kind before a language function works on them.
//
// The parameters are views (STManipAUB): kind 16 Unicode string, 19 ANSI
// string, 28 binary buffer; an array parameter is a run of views ended by
// one of kind 0. The common kind starts as none (0): a Unicode parameter
// makes it 16, an ANSI one 19 unless it is already 16, a buffer counts as
// ANSI; other kinds leave it. Unicode wins over ANSI.
//
// When every parameter already has the common kind, the result pointers are
// the parameters' own characters. Otherwise each parameter of another kind
// is converted, through the current code page of the locale information:
// ANSI to Unicode by the code page, a buffer to Unicode by taking its bytes
// as wide characters (a length that is not a multiple of 4 reports 5), a
// buffer to ANSI by copying its bytes; any other conversion reports 104. The
// converted copies are owned by the harmoniser and released with it: the
// result pointers and the converted array elements are valid while it
// lives. A parameter whose conversion fails gets the empty text of the
// common kind. The harmonisation goes on after a report; nGetCompteRendu
// gives the last one (0 when none).
//
// A new harmonisation replaces the results (and the three temporaries) of
// the previous one; converted array elements stay valid until the end.
//
// Result pointers: slot 0 the first parameter, 1 the second, 2 the third
// (nHarmoniseParametreTableau: the first and the third). A result pointer
// is null for an empty value; pszGetA and pszGetW read it as text.
#pragma once

#include <vector>

#include "include/STManipAUB.h"
#include "util/strings/CXYString.h"

namespace vj {

class CHarmoniseAUB {
 public:
  CHarmoniseAUB() = default;
  CHarmoniseAUB(const CHarmoniseAUB&) = delete;
  CHarmoniseAUB& operator=(const CHarmoniseAUB&) = delete;

  // With b null: a's characters and a's kind. When a is not a buffer and
  // both have the same kind: both as they are. Otherwise harmonised. Returns
  // the common kind.
  int nHarmoniseParametre(const STManipAUB* a, const STManipAUB* b);
  // When a is not a buffer and the three kinds are equal: as they are;
  // otherwise harmonised.
  int nHarmoniseParametre(const STManipAUB* a, const STManipAUB* b, const STManipAUB* c);
  // a (and c when given) with every element of the array, whose elements of
  // another kind are converted in place: each then views a copy owned here.
  int nHarmoniseParametreTableau(const STManipAUB* a, STManipAUB* tableau, const STManipAUB* c);

  // REQUIRES: 0 <= i < 3.
  const void* pGetParametre(int i) const noexcept { return m_tabParametres[i]; }
  const char* pszGetA(int i) const noexcept;
  const wchar_t* pszGetW(int i) const noexcept;
  int nGetCompteRendu() const noexcept { return m_nCompteRendu; }

 private:
  // A converted copy, in the form of the common kind.
  struct STTemporaire {
    CXYString<char> sAnsi;
    CXYString<wchar_t> sLarge;
    const void* pGet() const noexcept;
  };

  int __nHarmonise(const STManipAUB* const* parametres, const int* slots, int nb, STManipAUB* tableau);
  // Converts src to kind `cible` into tmp. 0, or the report.
  static int __nConvertit(const STManipAUB& src, int cible, unsigned int cp, STTemporaire& tmp);
  // The characters to use for src once converted (or the empty text).
  const void* __pConvertit(const STManipAUB& src, int cible, unsigned int cp, STTemporaire& tmp);

  const void* m_tabParametres[3] = {nullptr, nullptr, nullptr};
  STTemporaire m_tabTemporaires[3];
  i32 m_nNbTemporaires = 0;
  STManipAUB* m_pTableau = nullptr;
  std::vector<STTemporaire> m_tabElements;   // converted array elements
  int m_nCompteRendu = 0;
};

}  // namespace vj
