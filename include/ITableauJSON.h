// ITableauJSON: the array view of a parsed JSON element
// (include/IElementJSON.h). Reference counted.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

namespace vj {

class IElementJSON;
class IVisiteurJSON;

class ITableauJSON {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionITableauJSON() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                    // 1
  virtual void vRelease() = 0;                                   // 2
  virtual int vnGetNbElement() = 0;                              // 3
  // 4: element i (0-based, document order) with one reference; null out
  // of range.
  virtual IElementJSON* vpiGetElement(int i) = 0;
  virtual void vReserve5() {}
  // 6: veVisiteElement for each element in order; stops at the first
  // answer 3 and gives it, else 1.
  virtual int veParcourtElement(IVisiteurJSON& clVisiteur) = 0;

 protected:
  ~ITableauJSON() = default;
};

}  // namespace vj
