// The arithmetic of SQL expressions on integers: the language's addition,
// subtraction, multiplication and negation, save that an integer result
// never wraps.
//
// The language computes two integers in an integer of its choice (8 bytes
// for two 8-byte integers) and keeps the low bytes of a result past its
// range: 9223372036854775807 + 1 would be -9223372036854775808. An SQL
// expression gives instead, for a result that its integer cannot hold, the
// real of the operation: the two integers converted to reals and computed
// as reals (9223372036854775807 + 1 is 9.223372036854775808e18). Operands
// of any other type, a null operand, and results the integer holds are the
// language's, unchanged; so is a status of failure (100 and above). The
// opposite of an integer of 1 to 4 bytes is an 8-byte integer.
#pragma once

#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"

namespace vj {

enum class eCALCULENTIER { kAJOUTE, kSOUSTRAIT, kMULTIPLIE, kNEGATIF };

// The integer road of nCalculSQL (any operands).
int __nCalculSQLEntiers(eCALCULENTIER e, const CAny& a, const CAny& b, CAny* pclResultat, bool* pbDeborde);

// The operation of a and b (b unread for the negation) into pclResultat,
// the language's status. *pbDeborde (when given) tells whether the integer
// result wrapped and the real was given in its place. A first operand that
// is no integer (a real, a decimal, a text) goes straight to the
// language's operation: the rows of reals pay one test.
inline int nCalculSQL(eCALCULENTIER e, const CAny& a, const CAny& b, CAny* pclResultat,
                      bool* pbDeborde = nullptr) {
  const u16 w = a.nGetTypeCode();
  if (w >= 2 && w <= 9) return __nCalculSQLEntiers(e, a, b, pclResultat, pbDeborde);
  if (pbDeborde != nullptr) *pbDeborde = false;
  switch (e) {
    case eCALCULENTIER::kAJOUTE: return nAjoute(a, b, pclResultat, 0);
    case eCALCULENTIER::kSOUSTRAIT: return nSoustrait(a, b, pclResultat, 0);
    case eCALCULENTIER::kMULTIPLIE: return nMultiplie(a, b, pclResultat, 0);
    case eCALCULENTIER::kNEGATIF: return nNegatif(a, pclResultat, 0);
  }
  return nAjoute(a, b, pclResultat, 0);
}

// True for a real that the integer of the language's type w (2 to 5
// unsigned, 6 to 9 signed, of 1 to 8 bytes; flags ignored) cannot hold:
// such an operation's result met where values of that integer type are
// compared. Cast, it would be another number: it is compared as the real
// it is (it equals none of them, it follows or precedes them all). False
// for any other value or type.
bool bReelHorsEntier(const CAny& cl, u16 w);

}  // namespace vj
