// Dynamic values for tests, made the way callers make them: the type, then
// the kind's SetValue with the native form, then both flags cleared.
#pragma once

#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj::test {

// An integer (or any fixed-size kind up to 8 bytes) of type word nType
// holding the low bytes of the bit pattern `valeur`.
inline CAny AnyEntier(u16 nType, u64 valeur) {
  CAny a;
  a.__SetType(nType);
  a.pclGetKind()->SetValue(&valeur);
  a.SetFlags(0);
  return a;
}

// A value of type nType set from the native form at p.
inline CAny AnyNatif(u16 nType, const void* p) {
  CAny a;
  a.__SetType(nType);
  a.pclGetKind()->SetValue(p);
  a.SetFlags(0);
  return a;
}

inline CAny AnyTexte(const CXYString<wchar_t>& s) { return AnyNatif(16, &s); }
inline CAny AnyTexte(const CXYString<char>& s) { return AnyNatif(19, &s); }
inline CAny AnyBinaire(const CKLBIN& b) { return AnyNatif(28, &b); }

}  // namespace vj::test
