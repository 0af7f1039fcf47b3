// The XML document manager of another run-time component (object 10 of
// component 4, "GestionnaireXML"), asked for through the library shop on
// the first XML reading and kept for the process until the XML
// serialisation ends (CSerialiseXML::s_Term). Only its reference count is
// declared here; the reader's document operations join this face with it.
#pragma once

namespace vj {

class IGestionnaireXML {
 public:
  static constexpr int kOBJET = 10;
  static constexpr int kCOMPOSANTE = 4;
  static constexpr const wchar_t* kNOM = L"GestionnaireXML";

  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;

 protected:
  ~IGestionnaireXML() = default;
};

}  // namespace vj
