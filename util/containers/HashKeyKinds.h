// The key kinds of CTemplateHashTable: policy classes giving the hash of a
// stored key K and of a lookup key S, and the equality of a lookup key with
// a stored key. A policy is called as
//   u32 policy(key)                 the hash (the bucket is hash mod buckets)
//   bool policy(lookupKey, stored)  equality, lookup key first
// and equal keys must hash alike.
//
// | Policy                          | Hash                                  | Equality      |
// |---------------------------------|---------------------------------------|---------------|
// | CHashCompDefault<K, true, false>| 32-bit value; 64-bit: high ^ low      | ==            |
// | CHashCompDefault<K, false, true>| the key's own dwGetHash()             | lookup == key |
// | CHashCompValue<K, false>        | the value as 32 bits                  | ==            |
// | CHashCompValue<K, true>         | high ^ low of the 64-bit value        | ==            |
// | CHashCompValuePtr<K>            | high ^ low of the address             | address ==    |
// | CHashCompString<K>              | djb2 over the 32-bit characters       | wcscmp == 0   |
// | CHashCompStringFlags<K, n>      | djb2 over the text mapped in mode n   | STR_nCompareW |
// |                                 | (STR_nMapStringEx)                    | flags n == 0  |
// | CHashCompStringLogique<K>       | the same with n = 3: logical names,   |               |
// |                                 | case and accents ignored              |               |
// | CHashCompStringI<K>             | 5381, then h * 33 + the upper-case    | equal once    |
// |                                 | character (towupper)                  | upper-cased   |
// | CHashCompByFunc<K>              | its hash function                     | its compare   |
// |                                 |                                       | function == 0 |
//
// A string key is a wide text, a shared string (its pszGet(), the empty text
// without a buffer) or anything that converts to `const wchar_t*`; an absent
// text hashes and compares as the empty one.
#pragma once

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <type_traits>

#include "util/containers/HashFunctions.h"
#include "util/platform/VJTypes.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace hash_detail {

// The bits of a scalar key: pointers by address, enumerations by their
// underlying value.
template <class X>
u64 nBits(const X& x) {
  if constexpr (std::is_pointer_v<X>) {
    return static_cast<u64>(reinterpret_cast<std::uintptr_t>(x));
  } else if constexpr (std::is_enum_v<X>) {
    return static_cast<u64>(static_cast<std::underlying_type_t<X>>(x));
  } else {
    return static_cast<u64>(x);
  }
}

template <class X>
u32 dwScalaire(const X& x) {
  if constexpr (sizeof(X) > 4) {
    return dwHashPlie64(nBits(x));
  } else {
    return static_cast<u32>(nBits(x));
  }
}

inline const wchar_t* pszTexte(const wchar_t* p) { return p != nullptr ? p : L""; }
// A shared string gives its characters (its empty text without a buffer);
// other string types convert to `const wchar_t*`.
template <class X>
const wchar_t* pszTexte(const X& x) {
  if constexpr (requires { x.pszGet(); }) {
    return pszTexte(x.pszGet());
  } else {
    return pszTexte(static_cast<const wchar_t*>(x));
  }
}

}  // namespace hash_detail

template <class K, bool bScalar, bool bRecord>
struct CHashCompDefault;

// Scalar keys compared by value.
template <class K>
struct CHashCompDefault<K, true, false> {
  template <class X>
  u32 operator()(const X& k) const {
    return hash_detail::dwScalaire(k);
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return s == k;
  }
};

// Record keys that carry their own hash and equality.
template <class K>
struct CHashCompDefault<K, false, true> {
  template <class X>
  u32 operator()(const X& k) const {
    return static_cast<u32>(k.dwGetHash());
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return s == k;
  }
};

template <class K, bool b64>
struct CHashCompValue {
  template <class X>
  u32 operator()(const X& k) const {
    if constexpr (b64) {
      return dwHashPlie64(hash_detail::nBits(k));
    } else {
      return static_cast<u32>(hash_detail::nBits(k));
    }
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return s == k;
  }
};

template <class K>
struct CHashCompValuePtr {
  template <class X>
  u32 operator()(const X& k) const {
    return dwHashPlie64(hash_detail::nBits(k));
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return static_cast<const void*>(s) == static_cast<const void*>(k);
  }
};

template <class K>
struct CHashCompString {
  template <class X>
  u32 operator()(const X& k) const {
    return dwHashDjb2(hash_detail::pszTexte(k));
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return std::wcscmp(hash_detail::pszTexte(s), hash_detail::pszTexte(k)) == 0;
  }
};

template <class K, unsigned int n>
struct CHashCompStringFlags {
  template <class X>
  u32 operator()(const X& k) const {
    return dwHashTexteMappe(hash_detail::pszTexte(k), n);
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    return STR_nCompareW(hash_detail::pszTexte(s), hash_detail::pszTexte(k), n) == 0;
  }
};

template <class K>
struct CHashCompStringLogique : CHashCompStringFlags<K, 3> {};

// Case ignored, accents kept: names of tables as the engine gives them.
template <class K>
struct CHashCompStringI {
  template <class X>
  u32 operator()(const X& k) const {
    u32 h = 5381;
    for (const wchar_t* p = hash_detail::pszTexte(k); *p != 0; ++p) {
      h = h * 33 + static_cast<u32>(std::towupper(static_cast<wint_t>(*p)));
    }
    return h;
  }
  template <class X, class Y>
  bool operator()(const X& s, const Y& k) const {
    const wchar_t* a = hash_detail::pszTexte(s);
    const wchar_t* b = hash_detail::pszTexte(k);
    for (; *a != 0 && *b != 0; ++a, ++b) {
      if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    }
    return *a == 0 && *b == 0;
  }
};

// Hash and equality through two functions that the table's owner stores
// (CTemplateHashTable::clComparateur) before the first insertion or lookup.
template <class K>
struct CHashCompByFunc {
  int (*pfCompare)(const K&, const K&) = nullptr;  // 0 when equal
  u32 (*pfHash)(const K&) = nullptr;

  u32 operator()(const K& k) const { return pfHash(k); }
  bool operator()(const K& s, const K& k) const { return pfCompare(s, k) == 0; }
};

}  // namespace vj
