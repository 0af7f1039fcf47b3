// IGestionComposantGlobal: the global component manager as the element
// search sees it: asked last, when the component sets are searched, for an
// element of a component loaded for the whole application (the global
// client context gives it).
#pragma once

namespace vj {

class CXError;
struct STRechercheInterne;

class IGestionComposantGlobal {
 public:
  // 0 found, 1 not found, 2 error (the error filled).
  virtual int veGetExecComposantGlobal(STRechercheInterne* pst, signed char b1, signed char b2,
                                       CXError* pclErreur) = 0;

 protected:
  ~IGestionComposantGlobal() = default;
};

}  // namespace vj
