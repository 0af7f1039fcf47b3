// CObjetCollectionNom: a collection of named objects of the language that
// the language indexes by position or by name (the reflection of a type
// definition holds four of them: members, properties, methods, bases). An
// array of CObjetNom pointers (growth step 20, shrink threshold 30) that
// releases each element with its vRelease when it goes, with a reference
// count (1 at creation, changed atomically; the release that reaches 0
// deletes it) and, not public, the keyed collection face. Its object face
// (IObjetBase) is what the accessors of a type definition hand the machine:
// it gives the keyed collection, one reference each time.
//
// By key: an integer is a 1-based position (outside 1 .. count: the calling
// machine's invalid-index error with (key, count), null); another key is
// converted to text and looked up by name in standard form (not convertible
// or no text: the element-not-found error; no such name: the
// unknown-element error).
#pragma once

#include "include/IObjetCollectionCle.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"
#include "vm/objects/CObjetNom.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CObjetCollectionNom : public CTTableauPtr_vRelease<CObjetNom>,
                            public CAddRefRelease,
                            IObjetCollectionCle,
                            public IObjetBase {
 public:
  static constexpr int kPAS = 20;
  static constexpr int kSEUIL = 30;

  CObjetCollectionNom() : CTTableauPtr_vRelease<CObjetNom>(kPAS, kSEUIL) {}

  i32 nAddRef() noexcept { return AddRef(); }
  // The release that reaches 0 deletes the collection.
  i32 nRelease() noexcept { return Release(); }

  // The elements (released with the collection).
  CTTableauPtr_vRelease<CObjetNom>& clGetElements() noexcept { return *this; }
  const CTTableauPtr_vRelease<CObjetNom>& clGetElements() const noexcept { return *this; }
  IObjetCollectionCle* piGetCollectionCle() noexcept { return this; }

  // The first element whose name equals the text in standard form; null.
  CObjetNom* pclGetElement(const wchar_t* pszNom);

  // The keyed collection and object faces; their references are the
  // collection's.
  int vAddRef() override { return AddRef(); }
  int vRelease() override { return Release(); }
  IObjetBase* vpiGetObjetBase() override {
    AddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetCollectionCle* vpiGetIObjetCollectionCle() override {
    AddRef();
    return this;
  }
  int vnGetNbElementCollectionCle(CCtxInfo* pclCtx, CXError* pclErreur) override;
  IObjetBase* vpiGetElementCollectionCle(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) override;
  bool vbRemplitCleElementCollectionCle(int nPosition, CAny* pclCle, CCtxInfo* pclCtx, CXError* pclErreur) override;
  IObjetBase* vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) override;

 protected:
  ~CObjetCollectionNom() override = default;

  // The calling machine's error fillers.
  virtual void _vRemplitErreurIndiceInvalide(int nIndice, int nNombre, CCtxInfo* pclCtx, CXError* pclErreur);
  virtual void _vRemplitErreurElementInconnu(const wchar_t* pszNom, CCtxInfo* pclCtx, CXError* pclErreur);
  virtual void _vRemplitErreurElementIntrouvable(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur);
};

}  // namespace vj
