// COpIn: what the IN predicate needs of its own when its list is one
// parameter whose value is a text of several values: the splitting of that
// text into values.
//
// Items are separated by ";", a tab, or a carriage return followed by a
// line feed (a lone line feed does not separate). An item whose first
// character past its leading blanks is an apostrophe is quoted: its text
// runs to its closing apostrophe (separators inside it belong to it, a
// doubled apostrophe stands for one), what follows the closing apostrophe
// up to the separator is dropped, and a quoted item still open at the end
// is dropped. An unquoted item keeps its blanks. An empty text gives one
// empty item.
//
// CCmpOp: the order in which the IN node sorts its values: the collation of
// an expression (its collator, else its statement's) for Unicode text, else
// the language's less-than; a NULL value never sorts before another.
#pragma once

#include "util/any/CAny.h"
#include "util/buffers/CSimpleArray.h"

namespace vj {

class COpExpression;

class CCmpOp {
 public:
  CCmpOp(COpExpression* pclCollation, bool bCollation) : m_pclCollation(pclCollation), m_bCollation(bCollation) {}
  // Whether the first expression's value sorts before the second's; with
  // the collation, a missing collator throws the library's error.
  bool operator()(COpExpression* const& a, COpExpression* const& b) const;

 private:
  COpExpression* m_pclCollation;
  bool m_bCollation;
};

class COpIn {
 public:
  // Appends one new value per item: Unicode C strings (type 110) from the
  // wide form, ANSI C strings (type 18) from the 8-bit form. The caller
  // owns the array and the values.
  template <typename T>
  static void _ExtraitListe(const T* psz, CTSimpleArray<CAny*>* ptabValeurs);
};

}  // namespace vj
