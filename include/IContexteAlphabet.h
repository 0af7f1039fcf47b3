// IContexteAlphabet: the nation (alphabet) context of a machine as
// components see it: the language a machine runs in and its alphabet.
// Reference counted; only the operations the libraries call are declared,
// in the machine's slot order.
#pragma once

#include "include/eLANGUE.h"

namespace vj {

class IContexteAlphabet {
 public:
  virtual void AddRef() = 0;
  // Gives back one reference; the context goes with the last.
  virtual void Release() = 0;
  // The language of the context.
  virtual eLANGUE eGetLangue() const = 0;
  // The Windows character set of its alphabet (0 when none was set).
  virtual int nGetAlphabet() const = 0;

 protected:
  ~IContexteAlphabet() = default;
};

}  // namespace vj
