// CManipObjetEnumerateurSimple: presents the elements of an object as one
// simple walk (first, next, current), whatever interface the object offers
// for them. The object is asked, in this order, for a simple enumerator, a
// double enumerator, a double enumerator with identifier, a collection and
// a keyed collection; the first one found is walked. The interfaces of
// enumerators are not declared by the object model yet: collections and
// keyed collections are walked, other objects have no enumerator.
//
// The interface walked is held with a reference, released with the
// adapter. One thread at a time.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CCtxInfo;
class CXError;
class IObjetBase;
class IObjetCollection;
class IObjetCollectionCle;

class CManipObjetEnumerateurSimple {
 public:
  // Answers of the walk: an element came / no more / failed.
  static constexpr int kELEMENT = 0;
  static constexpr int kFIN = 1;
  static constexpr int kECHEC = 2;

  explicit CManipObjetEnumerateurSimple(IObjetBase* piObjet);
  CManipObjetEnumerateurSimple(const CManipObjetEnumerateurSimple&) = delete;
  CManipObjetEnumerateurSimple& operator=(const CManipObjetEnumerateurSimple&) = delete;
  ~CManipObjetEnumerateurSimple();

  bool bEnumerateur() const { return m_piCollection != nullptr || m_piCollectionCle != nullptr; }
  // The first / next element; kELEMENT when one came.
  int veGetPremier(CCtxInfo* pclCtx, CXError* pclErreur);
  int veGetSuivant(CCtxInfo* pclCtx, CXError* pclErreur);
  // The current element with one reference, or null.
  IObjetBase* vpiGetCourant(CCtxInfo* pclCtx, CXError* pclErreur);

 private:
  int __eVa(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur);

  IObjetCollection* m_piCollection = nullptr;
  IObjetCollectionCle* m_piCollectionCle = nullptr;
  IObjetBase* m_piObjet = nullptr;  // holds the reference of the interfaces
  int m_nPosition = -1;
};

}  // namespace vj
