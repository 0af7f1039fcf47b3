// Language values the engine hands back for properties and settings: a
// 4-byte integer (type 8), a boolean (type 1) and a Unicode text (type 110),
// each defined and not null; and what the engine reads of the values it is
// given.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "util/any/CAny.h"
#include "util/strings/CodePages.h"

namespace vj {

inline void QBMISC_SetValeurEntier(CAny* pcl, int n) {
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

inline void QBMISC_SetValeurBooleen(CAny* pcl, bool b) {
  const int n = b ? 1 : 0;
  pcl->__SetType(1);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

inline void QBMISC_SetValeurTexte110(CAny* pcl, const std::wstring& s) {
  pcl->__SetType(110);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  pcl->SetFlags(0);
}

// The text of a string value (ANSI read as Windows-1252): false for a null
// value or one of another kind.
inline bool QBMISC_bValeurChaine(const CAny* pcl, std::wstring* ps) {
  if (pcl == nullptr || pcl->bEstNull()) return false;
  const wchar_t* pszW = nullptr;
  if (pcl->pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) {
    *ps = pszW;
    return true;
  }
  const char* pszA = nullptr;
  if (pcl->pclGetKind()->nGetPCASTR(&pszA) == 0 && pszA != nullptr) {
    std::wstring s(std::strlen(pszA) + 1, L'\0');
    const int n = MultiByteToWideChar(1252, 0, pszA, -1, s.data(), static_cast<int>(s.size()));
    s.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    *ps = std::move(s);
    return true;
  }
  return false;
}

// The data address and used size of a value (an empty value: none, 0).
inline void QBMISC_DonneesValeur(const CAny* pcl, const void** pp, unsigned long* pn) {
  void* p = nullptr;
  unsigned long n = 0;
  if (pcl->pclGetKind()->nGetUtilDataSize(&n) >= 100) n = 0;
  if (n != 0 && pcl->pclGetKind()->nGetDataAdr(&p) >= 100) {
    p = nullptr;
    n = 0;
  }
  *pp = p;
  *pn = n;
}

}  // namespace vj
