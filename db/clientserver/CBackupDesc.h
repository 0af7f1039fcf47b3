// CBackupDesc: the description of a backup a database server makes, as the
// language's backup variable gives it: five texts, an option byte, a
// progress procedure (a gauge executor, not owned) and two numbers. What
// the texts, numbers and option mean is the server's; they are sent in
// this order.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class IJaugeExec;

class CBackupDesc {
 public:
  std::wstring sTexte1;
  std::wstring sTexte2;
  std::wstring sTexte3;
  bool bOption = true;
  std::wstring sTexte4;
  std::wstring sTexte5;
  IJaugeExec* piProgression = nullptr;
  u32 nNombre1 = 0;
  u32 nNombre2 = 0;
};

}  // namespace vj
