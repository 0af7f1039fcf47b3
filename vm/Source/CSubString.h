// CSubString: the language's access to a part of a string or byte block by
// position: AT (one unit at p), FROM (p to the end), TO (the start up to p),
// ON (n units from p) and FROMTO (p1 up to p2). Positions are 1-based and
// count characters (strings) or bytes (byte blocks).
//
// Extraction writes the part into a slot (the sequence's type, owner 1; an
// empty part is an empty sequence) and cannot fail: bad positions give an
// empty part. Assignment rebuilds the target with the value put in place of
// the part: head + value + tail, never padded; it fails only when the value
// does not convert to the target's kind, the target then left as it was.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CSLevel;
class CVM;
class CXError;

class CSubString {
 public:
  enum eGENRE : int { AT = 1, FROM = 2, TO = 3, ON = 4, FROMTO = 5 };

  // S is CXYString<char> (type 19), CXYString<wchar_t> (16) or CKLBIN (28).
  template <typename S>
  static void s_ExtraitSousChaine(CSLevel* pclResultat, const S& clSource, int nGenre, int p1, int p2);
  template <typename S>
  static bool s_bAffecteSousChaine(S& clCible, CSLevel* pclValeur, int nGenre, int p1, int p2, CVM* pclVM,
                                   CXError* pclErreur);
  // The part of the slot's string or byte block replaces the slot.
  static void s_ExtraitSousChaineNiveau(CSLevel* pclNiveau, int nGenre, int p1, int p2);
};

}  // namespace vj
