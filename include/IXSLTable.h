// IXSLTable: the stylesheet builder of the XML and JSON component (object 2
// of component 4, "XSLTable"): given a table's name, the document's root
// name and the paths of its columns, it writes a stylesheet that shows the
// records of an exported document as a table. A new object each time,
// released by its user.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query.
#pragma once

namespace vj {

class IXSLTable {
 public:
  static constexpr int kOBJET = 2;
  static constexpr int kCOMPOSANTE = 4;
  static constexpr const wchar_t* kNOM = L"XSLTable";

  virtual int vnGetVersionIXSLTable() { return 1; }  // 0
  virtual void vAddRef() = 0;                         // 1
  virtual void vRelease() = 0;                        // 2
  // 3: the record element's name and the root element's (UTF-8).
  virtual void vSetTable(const char* pszTable, const char* pszRacine) = 0;
  // 4: a column: a path below the record element (UTF-8).
  virtual void vAjouteColonne(const char* pszChemin) = 0;
  // 5: writes the stylesheet to that UTF-8 path; false when it cannot.
  virtual bool vbSauve(const char* pszChemin) = 0;

 protected:
  ~IXSLTable() = default;
};

}  // namespace vj
