// CManipObjetEnumerateurDoubleID: gives a component's collection or keyed
// collection the position-aware double enumerator interface, so that a
// FOR EACH walks either the same way, forward or backward. The embedded
// enumerators keep a 0-based position (-1 when none) and read the count at
// every step: elements appended during a walk are visited, and a walk that
// has passed an end stays there.
//
// REQUIRES: one thread at a time (the iterator that owns it).
#pragma once

#include "include/IObjetEnumerateurDouble.h"

namespace vj {

class IObjetBase;
class IObjetCollection;
class IObjetCollectionCle;

class CManipObjetEnumerateurDoubleID {
 public:
  CManipObjetEnumerateurDoubleID() = default;
  CManipObjetEnumerateurDoubleID(const CManipObjetEnumerateurDoubleID&) = delete;
  CManipObjetEnumerateurDoubleID& operator=(const CManipObjetEnumerateurDoubleID&) = delete;
  virtual ~CManipObjetEnumerateurDoubleID();

  // One reference taken on the interface, which becomes the active
  // enumerator's; null (no active enumerator) for none.
  IObjetEnumerateurDoubleID* piInitialise(IObjetCollection* piCollection);
  IObjetEnumerateurDoubleID* piInitialise(IObjetCollectionCle* piCollectionCle);
  IObjetEnumerateurDoubleID* piGetEnumerateur() const { return m_piEnumerateur; }

  // The positional walk shared by both embedded enumerators.
  class CEnumerateurPosition : public IObjetEnumerateurDoubleID {
   public:
    int vAddRef() override { return 1; }  // the owner's lifetime
    int vRelease() override { return 1; }
    int veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetDernier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetPrecedent(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int veGetCourant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;
    int vnSauvePosition() override { return m_nPosition; }
    int veRetourPosition(int nPosition, IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override;

   protected:
    ~CEnumerateurPosition() = default;
    virtual int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
    // The element at the position with one reference, or null.
    virtual IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
    int m_nPosition = -1;
  };
  class CManipObjetEnumerateurDoubleIDPourCollection final : public CEnumerateurPosition {
   public:
    ~CManipObjetEnumerateurDoubleIDPourCollection();
    void Initialise(IObjetCollection* pi);
    IObjetCollection* m_piCollection = nullptr;  // one reference

   private:
    int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) override;
  };
  class CManipObjetEnumerateurDoubleIDPourCollectionCle final : public CEnumerateurPosition {
   public:
    ~CManipObjetEnumerateurDoubleIDPourCollectionCle();
    void Initialise(IObjetCollectionCle* pi);
    IObjetCollectionCle* m_piCollectionCle = nullptr;  // one reference

   private:
    int _vnGetNb(CCtxInfo* pclCtx, CXError* pclErreur) override;
    IObjetBase* _vpiGetElement(int nPosition, CCtxInfo* pclCtx, CXError* pclErreur) override;
  };

 protected:
  IObjetEnumerateurDoubleID* m_piEnumerateur = nullptr;  // the active one (embedded), or null
  CManipObjetEnumerateurDoubleIDPourCollection m_clPourCollection;
  CManipObjetEnumerateurDoubleIDPourCollectionCle m_clPourCollectionCle;
};

}  // namespace vj
