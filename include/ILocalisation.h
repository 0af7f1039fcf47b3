// ILocalisation: a place in the application (a running treatment with its
// line, or an element), as the execution log, the audit and the components
// see it. Reference counted; it appends its binary form to a byte block and
// has no text form. Slot order is the machine's.
#pragma once

namespace vj {

class CKLBIN;
class CLocalisationTraitement;

class ILocalisation {
 public:
  virtual int vnGetVersionILocalisation() = 0;  // 1
  virtual void vRelease() = 0;
  virtual void vAddRef() = 0;
  // The treatment location behind the interface, or null.
  virtual CLocalisationTraitement* vpclGetCLocalisationTraitement() = 0;
  // Appends the binary form.
  virtual void vSerialise(CKLBIN& clBuffer) = 0;
  virtual ~ILocalisation() = default;
};

}  // namespace vj
