// CGeneriquePourTout: the base of every FOR EACH iterator over a value (made
// by the value's vpclCreePourTout, ended after _vbAvantLiberation): the
// machine and the option word of the walk's set-up record, then what each
// kind of iterator adds. The base answers what an iterator that does not
// offer an operation answers: no condition, no current value (user error
// 1150), no assignment (1149), the loop counter as the key, no associative
// array or container behind it. The errors are recorded only when an error
// object is given.
//
// STInfoInitParcours: the set-up record of a walk, as far as the base
// reads it (the kinds of iterators read the rest).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CGeneriqueObjet;
class CObjetAssociatif;
class CObjetConteneur;
class CSLevel;
class CTypeCommun;
class CVM;
class CXError;

struct STInfoInitParcours {
  u32 nOptions = 0;          // the walk's option word (CContexteBoucle's flags)
  u32 nCapacites = 0;        // capabilities asked of a component object; a container that honours them clears it
  u32 nVariable = 0xFFFF;    // the element variable's local (0xFFFF: none)
  u32 nSecondeVariable = 0xFFFF;  // the key or index variable's local (0xFFFF: none)
  u32 nOperande1 = 0;        // code operands: 1 and 3 kept by the loop, 2 by the iterator
  u32 nOperande2 = 0;
  u32 nOperande3 = 0;
  const CTypeCommun* pclTypeVariable = nullptr;        // type of the element variable (null: none)
  const CTypeCommun* pclTypeSecondeVariable = nullptr;  // type of the second variable (null: none)
  bool bSecondeVariableNumerique = false;  // the second variable is an integer: it receives an index
  CAny* pclCle = nullptr;    // restriction of an associative array to one key (counted; null: none)
};

class CGeneriquePourTout {
 public:
  // Answers of vePremier and veSuivant.
  enum EParcours : int { PARCOURS_ELEMENT = 0, PARCOURS_FIN = 1, PARCOURS_ERREUR = 2 };

  CGeneriquePourTout(CVM* pclVM, const STInfoInitParcours& stInfo) noexcept
      : m_pclVM(pclVM), m_nOptions(stInfo.nOptions) {}
  CGeneriquePourTout(const CGeneriquePourTout&) = delete;
  CGeneriquePourTout& operator=(const CGeneriquePourTout&) = delete;
  virtual ~CGeneriquePourTout() = default;

  // Moves to the first / the next element.
  virtual int vePremier(CVM* pclVM, CXError* pclErreur) = 0;
  virtual int veSuivant(CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool vbAutoriseCondition() { return false; }
  virtual void vValideCondition() {}
  virtual bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual bool vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
    return vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
  }
  virtual bool vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
    return vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
  }
  // The current element as a value object (one reference); null here.
  virtual CGeneriqueObjet* vpiGetElementCourant(CXError* pclErreur);
  virtual bool vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual int vnGetIterateur(int n) { return n; }
  // The next element by the iterator's short road, for a walk that lends
  // its element to pclVariable (null: to no variable): true when the
  // iterator has one for the state it is in, and then it stands on the next
  // element exactly as veSuivant's PARCOURS_ELEMENT leaves it, pclVariable
  // being the object vpiGetElementCourant would give (the same as before);
  // false, nothing changed (veSuivant then takes the general road). Here,
  // never.
  virtual bool vbSuivantDirect(const CGeneriqueObjet* /*pclVariable*/) noexcept { return false; }
  // The loop counter n as the key: type 8 (I4), not owner; true.
  virtual bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual bool vbTableauAssociatifCourant(CObjetAssociatif*) { return false; }
  virtual bool vbConteneurCourant(CObjetConteneur*) { return false; }
  virtual int vnGetIndiceElementCourant() { return -1; }
  virtual bool _vbAvantLiberation(CVM*) { return true; }

  CVM* pclGetVM() const noexcept { return m_pclVM; }
  u32 nGetOptions() const noexcept { return m_nOptions; }

 private:
  CVM* m_pclVM;
  u32 m_nOptions;
};

}  // namespace vj
