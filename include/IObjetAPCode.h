// IObjetAPCode: an object of the user-interface component (a window, a
// page, a report, a control), as the machine names it. The component is
// outside the system; these are the operations the machine relies on so far.
#pragma once

namespace vj {

class IObjetAPCode {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // The object's own (short) name.
  virtual const wchar_t* vpszGetNom() = 0;
  // The object it belongs to (a control's window), without a reference;
  // null for a top object.
  virtual IObjetAPCode* vpiGetParent() = 0;

 protected:
  ~IObjetAPCode() = default;
};

}  // namespace vj
