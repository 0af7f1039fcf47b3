// IQBForNA: the engine manager as native access drivers see it (given to a
// driver of interface version 16 or more with INADriver::SetQBForNA). Slots
// in the manager's order: the version block (15, 2, 7), Release (does
// nothing: the manager is not counted), the Unicode manager and the
// evaluation of a default-value expression.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

template <typename T>
class CXYString;
class CAny;
class CXError;
class IUnicodeManager;

class IQBForNA : public IStdVersion {
 public:
  virtual int Release() = 0;                                                          // 6
  virtual IUnicodeManager* vpiGetUnicodeManager() = 0;                                // 7
  virtual bool vbParseDefaultExpression(const CXYString<wchar_t>& sTexte, unsigned short nType, CAny& clValeur,
                                        CXError& clErreur) = 0;                       // 8

 protected:
  ~IQBForNA() = default;
};

}  // namespace vj
