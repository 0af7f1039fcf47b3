// CObjetNom: an object of the language that has a name; its own first
// operation gives the name.
#pragma once

#include "include/IObjetBase.h"

namespace vj {

class CObjetNom : public IObjetBase {
 public:
  virtual const wchar_t* vpszGetNomObjet() = 0;

 protected:
  ~CObjetNom() = default;
};

}  // namespace vj
