// IAttributXML: an attribute of an element of a document parsed by the XML
// document manager (include/INoeudXML.h). Reference counted like the
// nodes; it keeps its document alive.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class IAttributXML {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIAttributXML() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                    // 1
  virtual void vRelease() = 0;                                   // 2
  virtual void vReserve3() {}
  virtual void vReserve4() {}
  // 5: the value as a wide string.
  virtual CXYString<wchar_t> sGetValeur() = 0;
  // 6: the value, 8-bit UTF-8, valid while the attribute is held.
  virtual const char* vpszGetValeur() = 0;

 protected:
  ~IAttributXML() = default;
};

}  // namespace vj
