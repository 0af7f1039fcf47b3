// Language values the engine hands back for properties and settings: a
// 4-byte integer (type 8), a boolean (type 1) and a Unicode text (type 110),
// each defined and not null.
#pragma once

#include <string>

#include "util/any/CAny.h"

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

}  // namespace vj
