// IManagerEtat: the report manager of the reports component ("ManagerEtatExe"),
// as the main machine tells it what concerns every report of the
// application: the alphabet in force, the handling of trailing spaces of
// fields, and the end of the application.
#pragma once

namespace vj {

class IManagerEtat {
 public:
  virtual void vSetAlphabet(int nAlphabet, int nSous) = 0;
  virtual void vSetChampSansEspace(bool bSansEspace) = 0;
  // Ends every report still open.
  virtual void vTermine() = 0;

 protected:
  ~IManagerEtat() = default;
};

}  // namespace vj
