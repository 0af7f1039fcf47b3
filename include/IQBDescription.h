// IQBDescription: the face common to the engine's table, item and link
// descriptions (the objects that the language's variables of file, item and
// link description hold): the version block, the database properties (the
// engine's property family 1) and the external reference count. Reserved
// slots keep the family's layout.
//
// Answers: false on failure with the error filled by the engine.
#pragma once

namespace vj {

class CAny;
class CXError;

class IQBDescription {
 public:
  virtual int nGetVersion() const = 0;
  virtual int nGetCompatSince() const = 0;
  // The component number of the library that made the description.
  virtual int nGetDllNum() const = 0;
  virtual void StdVersion_EmptySlot_1() {}
  virtual void StdVersion_EmptySlot_2() {}
  virtual void StdVersion_EmptySlot_3() {}
  // A property of the description: nIndice is the element index of the
  // variable that holds it (the table description does not use it).
  virtual bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const = 0;
  // The count of the pointers handed to other libraries; a release answers
  // the count left (0 when the description ended).
  virtual unsigned int ExternalAddRef() = 0;
  virtual unsigned int nExternalRelease() = 0;
  virtual void m61EmptyMethodQBDescription() {}
  virtual void m62EmptyMethodQBDescription() {}
  virtual void m63EmptyMethodQBDescription() {}
  virtual void m64EmptyMethodQBDescription() {}
  virtual void m65EmptyMethodQBDescription() {}
  virtual void m66EmptyMethodQBDescription() {}

 protected:
  ~IQBDescription() = default;
};

}  // namespace vj
