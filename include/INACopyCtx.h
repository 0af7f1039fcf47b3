// INACopyCtx: what a native driver is handed while an engine context is
// copied for another thread: it translates the id of a data access of the
// source context into the id of that access's copy. Version 1, compatible
// since 1; the native-side versions answer -1.
#pragma once

namespace vj {

class INACopyCtx {
 public:
  virtual int nGetVersion() = 0;        // 1
  virtual int nGetCompatSince() = 0;    // 1
  virtual int nGetNAVersion() { return -1; }
  virtual int nGetNACompatSince() { return -1; }
  // The id of the copy of the source's data access nOriginal; false, with
  // *pnCopie 0, when the source has no such access or it was not copied.
  virtual bool bGetCopyIDOfDataAccess(unsigned long nOriginal, unsigned long* pnCopie) = 0;

 protected:
  ~INACopyCtx() = default;
};

}  // namespace vj
