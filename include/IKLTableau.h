// IKLTableau: the interface of an array object of the language, implemented
// by the virtual machine's array object, through which components read and
// write single elements, size the array and take it as a collection.
//
// Reference-counted: the creator holds one reference; vAddRef takes one
// more; vRelease gives one up (the machine may be none) and the array goes
// with its last reference.
//
// Indexes count from 0 here (the language counts from 1). Every element
// operation checks the array first (read: request 1, write: request 3) and
// holds its lock for its duration. The typed operations require the element
// type they name (16 Unicode string, 12 8-byte real, 8 signed 32-bit
// integer, 1 boolean); another element type fails with the invalid
// conversion from the element type to the required one. Every other failure
// is that of the element address (2303 the number of indices, 2329 a
// negative index, 2304 an index past its dimension). Each element operation
// comes in two forms: indices (count and array) and, for arrays of one
// dimension, one index. False with the error filled on failure.
//
// The slots are in the machine's order; do not reorder them.
#pragma once

namespace vj {

class CAny;
class CCtxInfo;
class IObjetBase;
class CXError;
class IObjetComposante;
class ITypeDescription;
class IVM;
template <typename T>
class CXYString;

class IKLTableau {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease(IVM* vm) = 0;

  // ---- Elements by type.
  // The element's shared string (one more reference for `value`).
  virtual bool vbLitChaine(int nbIndex, const int* index, CXYString<wchar_t>& value, CXError* error) = 0;
  virtual bool vbLitChaine(int index, CXYString<wchar_t>& value, CXError* error) = 0;
  virtual bool vbEcritChaine(int nbIndex, const int* index, const CXYString<wchar_t>& value, CXError* error) = 0;
  virtual bool vbEcritChaine(int index, const CXYString<wchar_t>& value, CXError* error) = 0;
  // A zero-terminated wide string; null stores the empty string.
  virtual bool vbEcritChaine(int nbIndex, const int* index, const wchar_t* value, CXError* error) = 0;
  virtual bool vbEcritChaine(int index, const wchar_t* value, CXError* error) = 0;
  virtual bool vbLitReel(int nbIndex, const int* index, double& value, CXError* error) = 0;
  virtual bool vbLitReel(int index, double& value, CXError* error) = 0;
  virtual bool vbEcritReel(int nbIndex, const int* index, double value, CXError* error) = 0;
  virtual bool vbEcritReel(int index, double value, CXError* error) = 0;
  virtual bool vbLitEntier(int nbIndex, const int* index, int& value, CXError* error) = 0;
  virtual bool vbLitEntier(int index, int& value, CXError* error) = 0;
  virtual bool vbEcritEntier(int nbIndex, const int* index, int value, CXError* error) = 0;
  virtual bool vbEcritEntier(int index, int value, CXError* error) = 0;
  virtual bool vbLitBooleen(int nbIndex, const int* index, bool& value, CXError* error) = 0;
  virtual bool vbLitBooleen(int index, bool& value, CXError* error) = 0;
  virtual bool vbEcritBooleen(int nbIndex, const int* index, bool value, CXError* error) = 0;
  virtual bool vbEcritBooleen(int index, bool value, CXError* error) = 0;
  // Any element type: its value as a Variant, and a Variant's value into
  // it (decimals with the element's precision and scale, Variant elements
  // copied, other types converted).
  virtual bool vbLitAny(int nbIndex, const int* index, CAny& value, CXError* error) = 0;
  virtual bool vbLitAny(int index, CAny& value, CXError* error) = 0;
  virtual bool vbEcritAny(int nbIndex, const int* index, const CAny& value, CXError* error) = 0;
  virtual bool vbEcritAny(int index, const CAny& value, CXError* error) = 0;
  // Component-object elements (111, 4207, or a Variant holding one): the
  // object's interface, borrowed (null when the element holds none).
  virtual bool vbLitObjetComposante(int nbIndex, const int* index, IObjetComposante*& value, CXError* error) = 0;
  virtual bool vbLitObjetComposante(int index, IObjetComposante*& value, CXError* error) = 0;
  // The element takes the object (null empties it); the object it held
  // before is released.
  virtual bool vbEcritObjetComposante(int nbIndex, const int* index, IObjetComposante* value, CXError* error) = 0;
  virtual bool vbEcritObjetComposante(int index, IObjetComposante* value, CXError* error) = 0;

  // ---- The array as a whole.
  // Element type (a type word, 0 keeps the current one), dimensions and
  // sizes; the elements initialised. The short form allocates one
  // dimension of `count` elements.
  virtual bool vbAlloue(int type, int nbDim, int* dims, IVM* vm, CXError* error) = 0;
  virtual bool vbAlloue(int type, int count, IVM* vm, CXError* error) = 0;
  // An array of component objects of the described class (one dimension of
  // 0 elements without sizes), its elements empty.
  virtual bool vbAlloueObjetComposante(ITypeDescription* type, signed char option, int nbDim, int* dims, IVM* vm,
                                       CXError* error) = 0;
  // The element type word without bit 0x100; 0 for an invalid array.
  virtual int vnGetType() = 0;
  // -1 for an invalid array.
  virtual int vnGetNbDimension() = 0;
  // The size of a one-dimension array; -1 for any other or an invalid one.
  virtual int vnGetNbElement() = 0;
  // The size of dimension `dim` (0-based, existing); -1 for an invalid array.
  virtual int vnGetNbElement(int dim) = 0;
  // New sizes, one per existing dimension (or the one of a one-dimension
  // array), contents kept.
  virtual bool vbAgrandit(int* dims, IVM* vm, CXError* error) = 0;
  virtual bool vbAgrandit(int count, IVM* vm, CXError* error) = 0;
  // Deletes row `row` (0-based).
  virtual bool vbSupprime(int row, IVM* vm, CXError* error) = 0;
  virtual bool vbSupprimeTout(IVM* vm, CXError* error) = 0;
  // Replaces the contents with a copy of other's elements.
  virtual bool vbCopie(IKLTableau* other, IVM* vm, CXError* error) = 0;
  // The raw address of an element, without the array's check or lock: the
  // caller keeps the array unchanged while it uses it. Shared arrays are
  // refused (internal error 173). Null with the error.
  virtual void* vpGetAdresse_OSBOLETE(int nbIndex, int* index, CXError* error) = 0;
  virtual void* vpGetAdresse_OSBOLETE(int index, CXError* error) = 0;

  // ---- The array as a collection (one dimension, else user error 2309).
  virtual bool vbCollection(CXError* error) = 0;
  // The element count when every element is of the language type `type`
  // (Variant elements holding it, or empty from the first that does not);
  // -1 with the invalid conversion otherwise.
  virtual int vnPrepareCollection(int type, CXError* error) = 0;
  // The element count when every element holds a component object of the
  // described class; -1 with the invalid conversion otherwise.
  virtual int vnPrepareCollectionObjetComposante(ITypeDescription* type, CXError* error) = 0;
  // The first size; -1 when the array has no dimension.
  virtual int vnGetNbElementCollection(CCtxInfo* ctx, CXError* error) = 0;
  // A view on element n (0-based) of a one-dimension array, one reference
  // for the caller; null with the error.
  virtual IObjetBase* vpiGetElementCollection(int n, CCtxInfo* ctx, CXError* error) = 0;
  // Element n (0-based) as a component object, borrowed; null outside the
  // elements or when it holds none.
  virtual IObjetComposante* vpiGetObjetComposante(int n) = 0;
  // The address of element n's value (a Variant's value for Variant
  // elements), without check or lock; null for a shared array.
  virtual void* vpGetElementCollection_OBSOLETE(int n) = 0;

  // The version of this interface (8).
  virtual int vnGetVersionIKLTableau() = 0;

 protected:
  ~IKLTableau() = default;
};

}  // namespace vj
