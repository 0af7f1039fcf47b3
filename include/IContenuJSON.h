// IContenuJSON: the JSON content object of the XML and JSON component
// (object 563 of component 4, "ContenuJSON"). Each request through the
// library shop gives a new object with one reference, released with
// vRelease. It parses JSON text into a tree of elements (IElementJSON) and
// makes generators (IGenerateurJSON).
//
// Text is UTF-8 both ways. Parsed objects keep their members in document
// order, a name met twice included; nesting deeper than kPROFONDEUR_MAX
// levels is refused as a parse error.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query, the reserved slots do nothing.
#pragma once

namespace vj {

class CXError;
class IElementJSON;
class IGenerateurJSON;

class IContenuJSON {
 public:
  static constexpr int kOBJET = 563;
  static constexpr int kCOMPOSANTE = 4;
  static constexpr const wchar_t* kNOM = L"ContenuJSON";
  static constexpr int kVERSION = 1;
  static constexpr int kPROFONDEUR_MAX = 512;

  virtual int vnGetVersionIContenuJSON() { return kVERSION; }  // 0
  virtual void vRelease() = 0;                                   // 1
  // 2: parses NUL-terminated text (null: the empty text); the root element
  // with one reference, or null with the error filled (a user error of the
  // component naming the offset and the reason).
  virtual IElementJSON* vpiAnalyse(const char* pszTexte, CXError* pclErreur) = 0;
  virtual void vReserve3() {}
  // 4: a new, empty generator with one reference; null when memory ran out.
  virtual IGenerateurJSON* vpiCreeGenerateur(CXError* pclErreur) = 0;

 protected:
  ~IContenuJSON() = default;
};

}  // namespace vj
