// CManipObjetEnumerateurSimple: presents the elements of an object as one
// simple walk (first, next, current), whatever interface the object offers
// for them. The object is asked, in this order, for a simple enumerator, a
// double enumerator, a double enumerator with positions, a collection and
// a keyed collection; the first one found becomes the active enumerator:
// a simple enumerator directly, the others through the matching embedded
// adapter, which is itself a simple enumerator:
//
//   CManipObjetEnumerateurSimplePourEnumerateurDouble    first, next, current
//   CManipObjetEnumerateurSimplePourEnumerateurDoubleID  of the double walk
//   CManipObjetEnumerateurSimplePourCollection           a 0-based position
//   CManipObjetEnumerateurSimplePourCollectionCle        (-1 none) read against
//                                                        the count at each step
//
// Every step answers 0 an element is current (given with one reference
// for the caller), 1 end, 2 failure. A walk over a collection reads the
// count at every step and stays at the end once it passed it.
//
// The interface found is held with the reference its getter gave until the
// adapter ends; the embedded adapters' own counts do nothing. One thread at
// a time.
#pragma once

#include "include/IObjetEnumerateurSimple.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCtxInfo;
class CXError;
class IObjetBase;
class IObjetCollection;
class IObjetCollectionCle;
class IObjetEnumerateurDouble;
class IObjetEnumerateurDoubleID;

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

  bool bEnumerateur() const { return m_piEnumerateur != nullptr; }
  IObjetEnumerateurSimple* piGetEnumerateur() const { return m_piEnumerateur; }
  // The first / next element; kELEMENT when one came (the element stays
  // current: vpiGetCourant).
  int veGetPremier(CCtxInfo* pclCtx, CXError* pclErreur);
  int veGetSuivant(CCtxInfo* pclCtx, CXError* pclErreur);
  // The current element with one reference, or null.
  IObjetBase* vpiGetCourant(CCtxInfo* pclCtx, CXError* pclErreur);

  // The embedded adapters: their counts do nothing (the owner's lifetime).
  class CEnumerateurEmbarque : public IObjetEnumerateurSimple {
   public:
    int vAddRef() override { return 1; }
    int vRelease() override { return 1; }

   protected:
    ~CEnumerateurEmbarque() = default;
  };
  class CManipObjetEnumerateurSimplePourEnumerateurDouble final : public CEnumerateurEmbarque {
   public:
    int veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetEnumerateurDouble* m_pi = nullptr;  // one reference, given back by the owner
  };
  class CManipObjetEnumerateurSimplePourEnumerateurDoubleID final : public CEnumerateurEmbarque {
   public:
    int veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetEnumerateurDoubleID* m_pi = nullptr;  // one reference, given back by the owner
  };
  // The position walk of both collection adapters.
  class CEnumerateurPosition : public CEnumerateurEmbarque {
   public:
    int veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int m_nPosition = -1;

   protected:
    ~CEnumerateurPosition() = default;
    virtual int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
    // The element at the position with one reference, or null.
    virtual IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  };
  class CManipObjetEnumerateurSimplePourCollection final : public CEnumerateurPosition {
   public:
    IObjetCollection* m_pi = nullptr;  // one reference, given back by the owner

   private:
    int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) override;
  };
  class CManipObjetEnumerateurSimplePourCollectionCle final : public CEnumerateurPosition {
   public:
    IObjetCollectionCle* m_pi = nullptr;  // one reference, given back by the owner

   private:
    int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) override;
  };

 private:
  // A move of the active enumerator; the element it gives is not kept.
  int __eVa(bool bPremier, CCtxInfo* pclCtx, CXError* pclErreur);

  IObjetEnumerateurSimple* m_piEnumerateur = nullptr;  // the active one, or null
  IObjetEnumerateurSimple* m_piDirect = nullptr;       // the object's own simple enumerator (one reference)
  CManipObjetEnumerateurSimplePourEnumerateurDouble m_clPourEnumerateurDouble;
  CManipObjetEnumerateurSimplePourEnumerateurDoubleID m_clPourEnumerateurDoubleID;
  CManipObjetEnumerateurSimplePourCollection m_clPourCollection;
  CManipObjetEnumerateurSimplePourCollectionCle m_clPourCollectionCle;
};

}  // namespace vj
