// IQBDescription: the face common to the engine's table, item and link
// descriptions (the objects that the language's variables of file, item and
// link description hold), as far as the machine reads and writes their
// database properties (the engine's property family 1).
//
// Answers: false on failure with the error filled by the engine.
#pragma once

namespace vj {

class CAny;
class CXError;

class IQBDescription {
 public:
  // A property of the description: nIndice is the element index of the
  // variable that holds it (the table description does not use it).
  virtual bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const = 0;
  virtual bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) = 0;

 protected:
  ~IQBDescription() = default;
};

}  // namespace vj
