// INADriver: the driver object of a native access library, through which the
// engine reaches the databases of other makers. The library is loaded by the
// engine's driver registry, which obtains this object from the library's
// "piQueryInterface". The slot order is fixed; slots whose use belongs to
// other parts of the engine are kept as reserved places so that every slot
// keeps its number.
#pragma once

#include "include/INAContext.h"
#include "util/platform/VJTypes.h"

namespace vj {

class ILibShop;
class IVMData;
class IQBForNA;
class INACopyCtx;
class INATable;

// What a driver is told when an engine context ends or is copied: the
// native context of that engine context.
using STNAContexte = INAContext;

class INADriver {
 public:
  virtual int nGetVersion() = 0;                  // 0: the driver's interface version
  virtual void vReserve1() {}
  virtual void vReserve2() {}
  virtual void vReserve3() {}
  virtual void vReserve4() {}
  virtual void AddRef() = 0;                      // 5
  virtual void Release() = 0;                     // 6
  virtual void vReserve7() {}
  virtual void vReserve8() {}
  virtual void vReserve9() {}
  // 10: the state of context pstSource copied for context pstCopie.
  virtual bool bCopyContext(INACopyCtx* piCopie, const STNAContexte* pstSource, const STNAContexte* pstCopie) = 0;
  virtual void vReserve11() {}
  virtual void SetMode(int nMode) = 0;            // 12: the engine's access mode
  virtual void vReserve13() {}
  virtual void vReserve14() {}
  virtual void vReserve15() {}
  virtual void vReserve16() {}
  virtual void ContextClosed(const STNAContexte* pstContexte) = 0;  // 17
  virtual void vReserve18() {}
  virtual void vReserve19() {}
  virtual void vReserve20() {}
  virtual void vReserve21() {}
  virtual void vReserve22() {}
  virtual void vReserve23() {}
  virtual void vReserve24() {}
  virtual void vReserve25() {}
  virtual void vReserve26() {}
  virtual void vReserve27() {}
  virtual void vReserve28() {}
  virtual void vReserve29() {}
  virtual void SetLibShop(ILibShop* piLibShop, IVMData* piVMData) = 0;  // 30 (from version 10)
  virtual void vReserve31() {}
  virtual void vReserve32() {}
  virtual void vReserve33() {}
  virtual void vReserve34() {}
  virtual void vReserve35() {}
  virtual void SetQBForNA(IQBForNA* piQB) = 0;    // 36 (from version 16)
  // 37: the driver's object for one table of the database (record of
  // nTaille value bytes and nNuls null-flag bytes), one reference for the
  // caller; null when the driver has none.
  virtual INATable* piNewTable(const wchar_t* /*pszTable*/, const wchar_t* /*pszBase*/, u32 /*nTaille*/,
                               u32 /*nNuls*/) {
    return nullptr;
  }

 protected:
  ~INADriver() = default;
};

}  // namespace vj
