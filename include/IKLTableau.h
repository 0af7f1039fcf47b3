// IKLTableau: the interface of an array object of the language, implemented
// by the virtual machine's array object.
//
// Reference-counted: the creator holds one reference; vAddRef takes one
// more; vRelease gives one up (the machine may be none) and the array goes
// with its last reference. Only the operations the libraries call are
// declared here, in the machine's slot order; the machine's interface
// carries more, added here when a library needs them.
#pragma once

namespace vj {

class CXError;
class IObjetComposante;
class ITypeDescription;
class IVM;

class IKLTableau {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease(IVM* vm) = 0;
  // Sizes the array to `count` elements of the language type `type`; false
  // with the error filled on failure.
  virtual bool vbAlloue(int type, int count, IVM* vm, CXError* error) = 0;
  // Replaces the contents with a copy of other's elements.
  virtual bool vbCopie(IKLTableau* other, IVM* vm, CXError* error) = 0;
  // The number of elements when every one holds a component object of the
  // language type `type` (of any type when none is given); a negative
  // number with the error filled otherwise (an array of another element
  // type, an element that is empty or of another type).
  virtual int vnGetNbElementObjetComposante(ITypeDescription* type, IVM* vm, CXError* error) = 0;
  // Element i (0-based, storage order) as a component object, borrowed;
  // null outside the elements or when it holds none.
  virtual IObjetComposante* vpiGetElementObjetComposante(int i) = 0;

 protected:
  ~IKLTableau() = default;
};

}  // namespace vj
