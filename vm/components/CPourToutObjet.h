// The FOR EACH iterators over component objects: one per accessor kind
// (the component object chooses, CObjetDINO::pclCreePourTout).
//
//   CPourToutObjetCollection          kinds 4, 16: a collection, key = 1-based index
//   CPourToutObjetCollectionCle       kinds 8, 17: a keyed collection, key = the component's
//   CPourToutObjetCollectionCleEntier kinds 8, 17 with integer keys asked: key = 1-based index
//   CPourToutObjetTableau             kinds 5, 18: an array, row by row
//   CPourToutObjetTableauCle          kinds 9, 19: a keyed array, row by row
//   CPourToutObjetEnumerateurSimple   kind 1
//   CPourToutObjetEnumerateurDouble   kinds 2, 15
//   CPourToutObjetEnumerateur         kinds 13, 14, 20, 21: the dictionary's
//                                     enumerator, which pushes and assigns
//                                     the current value and key itself
//
// Bit 0 of the loop's option word walks forward; clear, backward from the
// last element (simple enumerators always walk forward). Steps answer 0 an
// element is current, 1 end, 2 failure with the error left by the
// component or the machine. The current element is the language object of
// the component's element: assigning the loop variable assigns that
// element inside the component's container. Each iterator holds one
// reference on the interface it walks; the caller keeps its own.
#pragma once

#include "vm/components/CManipObjetEnumerateurDoubleID.h"
#include "include/IObjetEnumerateurDouble.h"
#include "vm/objects/CGeneriquePourTout.h"

namespace vj {

class CGeneriqueObjet;
class IObjetBase;
class IObjetCollection;
class IObjetCollectionCle;
class IObjetEnumerateur;
class IObjetEnumerateurSimple;
class IObjetTableau;
class IObjetTableauCle;

class CPourToutObjetBase : public CGeneriquePourTout {
 public:
  CPourToutObjetBase(CVM* pclVM, const STInfoInitParcours& stInfo) : CGeneriquePourTout(pclVM, stInfo) {}
  ~CPourToutObjetBase() override;

  // The current element with one reference for the caller, or null.
  CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur) override;
  // An object reference to the current element (0xFE00, owner).
  bool vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbAutoriseCondition() override { return true; }
  void vValideCondition() override;
  // False without a validated element (no error).
  bool vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  bool bForward() const { return (nGetOptions() & 0x1u) != 0; }
  // The element given by the component becomes current (its reference is
  // released); false when it has no language object.
  bool _bPrendElement(IObjetBase* piElement);
  // An enumerator's answer (kELEMENT, kFIN or a failure) with the element
  // it gave: the element becomes current and is counted; anything it gave
  // with another answer is released. An element announced but not given
  // fails the loop.
  int _ePrendEnumere(int e, IObjetBase* piElement);

  CGeneriqueObjet* m_pclCourant = nullptr;  // one reference
  CGeneriqueObjet* m_pclValide = nullptr;   // one reference
  int m_nCompteur = -1;
};

class CPourToutObjetCollectionBase : public CPourToutObjetBase, public CManipObjetEnumerateurDoubleID {
 public:
  CPourToutObjetCollectionBase(CVM* pclVM, const STInfoInitParcours& stInfo) : CPourToutObjetBase(pclVM, stInfo) {}
  ~CPourToutObjetCollectionBase() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  int vnGetIndiceElementCourant() override { return m_nPosition + 1; }

 protected:
  int __eValide(int e, IObjetBase* piElement);
  int m_nPosition = -1;  // saved position of the current element
};

class CPourToutObjetCollection final : public CPourToutObjetCollectionBase {
 public:
  CPourToutObjetCollection(CVM* pclVM, STInfoInitParcours& stInfo, IObjetCollection* piCollection);
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
};

class CPourToutObjetCollectionCle : public CPourToutObjetCollectionBase {
 public:
  CPourToutObjetCollectionCle(CVM* pclVM, STInfoInitParcours& stInfo, IObjetCollectionCle* piCollectionCle);
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  IObjetCollectionCle* m_piCollectionCle;  // held by the embedded enumerator
};

class CPourToutObjetCollectionCleEntier final : public CPourToutObjetCollectionCle {
 public:
  using CPourToutObjetCollectionCle::CPourToutObjetCollectionCle;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
};

class CPourToutObjetTableauBase : public CPourToutObjetBase {
 public:
  using CPourToutObjetBase::CPourToutObjetBase;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  // The 1-based number of the cell in visiting order.
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  virtual int __vnGetNbLigne() = 0;
  virtual int __vnGetNbColonne() = 0;
  // The element at the current row and column, one reference, or null.
  virtual IObjetBase* __vpiGetElementCourant() = 0;
  int __ePrend();
  int m_nLigne = -1;
  int m_nNbLigne = -1;
  int m_nColonne = -1;
  int m_nNbColonne = -1;
};

class CPourToutObjetTableau final : public CPourToutObjetTableauBase {
 public:
  CPourToutObjetTableau(CVM* pclVM, STInfoInitParcours& stInfo, IObjetTableau* piTableau);
  ~CPourToutObjetTableau() override;

 private:
  int __vnGetNbLigne() override;
  int __vnGetNbColonne() override;
  IObjetBase* __vpiGetElementCourant() override;
  IObjetTableau* m_piTableau;  // one reference
};

class CPourToutObjetTableauCle final : public CPourToutObjetTableauBase {
 public:
  CPourToutObjetTableauCle(CVM* pclVM, STInfoInitParcours& stInfo, IObjetTableauCle* piTableau);
  ~CPourToutObjetTableauCle() override;

 private:
  int __vnGetNbLigne() override;
  int __vnGetNbColonne() override;
  IObjetBase* __vpiGetElementCourant() override;
  IObjetTableauCle* m_piTableau;  // one reference
};

class CPourToutObjetEnumerateurSimple final : public CPourToutObjetBase {
 public:
  CPourToutObjetEnumerateurSimple(CVM* pclVM, STInfoInitParcours& stInfo, IObjetEnumerateurSimple* pi);
  ~CPourToutObjetEnumerateurSimple() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;

 private:
  IObjetEnumerateurSimple* m_piEnumerateur;  // one reference
};

class CPourToutObjetEnumerateurDouble final : public CPourToutObjetBase {
 public:
  CPourToutObjetEnumerateurDouble(CVM* pclVM, STInfoInitParcours& stInfo, IObjetEnumerateurDouble* pi);
  ~CPourToutObjetEnumerateurDouble() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;

 private:
  IObjetEnumerateurDouble* m_piEnumerateur;  // one reference
};

// Over the enumerator of a dictionary: keeps no current element (1150
// when one is asked), accepts no condition.
class CPourToutObjetEnumerateur final : public CGeneriquePourTout {
 public:
  // One reference taken on the enumerator; the caller keeps its own.
  CPourToutObjetEnumerateur(CVM* pclVM, STInfoInitParcours& stInfo, IObjetEnumerateur* pi);
  ~CPourToutObjetEnumerateur() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    return vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
  }
  bool vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 private:
  IObjetEnumerateur* m_piEnumerateur;  // one reference
};

}  // namespace vj
