// Dynamic values for tests, made the way callers make them: the type, then
// the kind's SetValue with the native form, then both flags cleared; the
// readers of a value's storage; and the fixture of the tests that run with
// no machine bound.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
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

// A 4-byte integer (type 8).
inline CAny AnyEntier32(int n) { return AnyEntier(8, static_cast<u64>(static_cast<u32>(n))); }

inline CAny AnyTexte(const CXYString<wchar_t>& s) { return AnyNatif(16, &s); }
inline CAny AnyTexte(const wchar_t* psz) { return AnyTexte(CXYString<wchar_t>(psz)); }
inline CAny AnyTexte(const CXYString<char>& s) { return AnyNatif(19, &s); }
// A Unicode text (type 16) set from its bytes, as the engine sets values
// it reads.
inline CAny AnyTexteOctets(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}
inline CAny AnyBinaire(const CKLBIN& b) { return AnyNatif(28, &b); }

// The first sizeof(T) bytes of the value's storage, read whatever the flags
// say (a null value can be read too).
template <typename T>
T Lit(const CAny& a) {
  T v;
  std::memcpy(&v, a.pGetValeur(), sizeof v);
  return v;
}

// The string or byte buffer that a value of type 16, 19 or 28 holds.
inline const CXYString<wchar_t>& ChaineW(const CAny& a) {
  return *static_cast<const CXYString<wchar_t>*>(a.pGetValeur());
}
inline const CXYString<char>& ChaineA(const CAny& a) { return *static_cast<const CXYString<char>*>(a.pGetValeur()); }
inline const CKLBIN& Bin(const CAny& a) { return *static_cast<const CKLBIN*>(a.pGetValeur()); }

// Every test runs without a machine bound (the binding is restored after)
// and with a string allocator that counts its blocks: none may be left.
class CAnySansMachine : public CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_stAvant = gstLiaisonConversion;
    gstLiaisonConversion = STLiaisonConversion{};
  }
  void TearDown() override {
    gstLiaisonConversion = m_stAvant;
    CTestAllocateurCompte::TearDown();
  }

  STLiaisonConversion m_stAvant;
};

}  // namespace vj::test
