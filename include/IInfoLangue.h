// IInfoLangue: what the machine knows of one language of the running
// project, as its project description declares it.
//
// Obtained from IVM::vpiGetInfoLangueOuNull with one reference held by the
// caller, who gives it back with Release. Only the operations the libraries
// call are declared here, in the machine's slot order.
#pragma once

namespace vj {

class IInfoLangue {
 public:
  // The Windows character set (alphabet) of the language (0 ANSI, 204
  // Cyrillic ...); CodePages.h turns it into a code page.
  virtual int nGetAlphabet() const = 0;
  // Gives back the caller's reference.
  virtual void Release() = 0;

 protected:
  ~IInfoLangue() = default;
};

}  // namespace vj
