// ISQLFilter: a filter of the SQL library on one data access of the
// engine: the key it browses, its order, and the saved places of its
// course, each counted by its users. Reference counted.
// The operations that build and copy filters come with the SQL library.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class ISQLFilter : public IStdVersion {
 public:
  static constexpr int kVERSION = 1;

  virtual int AddRef() = 0;   // 6
  virtual int Release() = 0;  // 7
  // The key the filter browses, and its order (1010, 1011).
  virtual const wchar_t* pszGetParseKey() = 0;
  virtual int eGetOrder() = 0;
  // Re-aims the filter at a key, switched on or off.
  virtual void SwitchFilter(const wchar_t* pszCle, bool bActif) = 0;
  // Saves the filter's place (one user) and gives its number.
  virtual int xnSauvePosition() = 0;
  // Returns to a saved place, giving up its use when asked.
  virtual void xRestaurePosition(int nPosition, bool bLibere) = 0;
  virtual void AddRefPosition(int nPosition) = 0;
  virtual void ReleasePosition(int nPosition) = 0;

 protected:
  ~ISQLFilter() = default;
};

}  // namespace vj
