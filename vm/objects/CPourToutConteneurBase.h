// CPourToutConteneurBase and CPourToutTableauBase: the bases of the FOR EACH
// iterators over the language's containers (arrays, fixed arrays,
// associative arrays, queues, stacks and lists). They hold the loop's two
// views of elements and answer the current-element operations from them;
// the concrete iterator moves through the elements and points the views at
// each element's memory (Designe).
//
//   current element variable    a view of the element at the loop position
//   validated element variable  a view of the element that last satisfied
//                               the loop's condition
//   validated marker            the address of that element; null when none
//
// CPourToutTableauBase adds the index of the current element (-1 before the
// first and after the last): every current-element operation answers false
// or null while there is none.
#pragma once

#include "vm/objects/CGeneriquePourTout.h"

namespace vj {

class CVariableSpecial;

class CPourToutConteneurBase : public CGeneriquePourTout {
 public:
  CPourToutConteneurBase(CVM* pclVM, const STInfoInitParcours& stInfo);
  ~CPourToutConteneurBase() override;

  bool vbAutoriseCondition() override { return true; }
  // Records the current element as the validated one.
  void vValideCondition() override;
  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // False until an element was validated.
  bool vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // The slot holds the current element variable (object reference, one
  // reference more).
  bool vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur) override;
  bool vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

  // Both views take the element type (before the first element).
  void SetTypeElement(const CTypeCommun& clType);
  // The current view designates the element at pby (null: none).
  void Designe(void* pby);
  void* pGetValeurCourante() const;
  CVariableSpecial* pclGetVariableCourante() const { return m_pclCourant; }

 protected:
  CVariableSpecial* m_pclCourant;
  CVariableSpecial* m_pclValide;
  void* m_pValide = nullptr;
};

class CPourToutTableauBase : public CPourToutConteneurBase {
 public:
  using CPourToutConteneurBase::CPourToutConteneurBase;

  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur) override;
  bool vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  int vnGetIndiceElementCourant() override { return m_nCourant; }

 protected:
  i32 m_nCourant = -1;
};

}  // namespace vj
