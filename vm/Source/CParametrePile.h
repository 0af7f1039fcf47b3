// The parameter block of a call of the language on the value stack, from
// the bottom up: the return slot (pushed empty), the parameters (the first
// deepest), the count slot (type 8, the number of parameter slots). A call
// of a component function has no count slot (its count travels beside it).
//
// IEmpileParametreAppel pushes a whole block; CParametrePile does it from
// slots that already exist (a procedure started by name with given slots, a
// call handed to another thread); CParametreCallback from the native
// arguments of a callback.
//
// STParametresFrame is the view of a frame's parameters that the forms on
// the running procedure's parameters (Sup, Tout, To, From, FromTo, On) read:
// the count the caller passed, the count the treatment declares, and the
// parameter objects (one value object each, none beyond the last).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGeneriqueObjet;
class CSLevel;

class IEmpileParametreAppel {
 public:
  // Pushes the block at pclSommet, moves pclSommet past it and returns the
  // number of parameters. REQUIRES: room for the block.
  virtual int vnEmpileParametreAppel(CSLevel*& pclSommet) = 0;

 protected:
  ~IEmpileParametreAppel() = default;
};

class CParametrePile final : public IEmpileParametreAppel {
 public:
  // The slots are copied, not taken; a multi-value slot gives its elements.
  CParametrePile(const CSLevel* tabNiveau, int nNiveau) : m_tabNiveau(tabNiveau), m_nNiveau(nNiveau) {}
  int vnEmpileParametreAppel(CSLevel*& pclSommet) override;
  // The slots the block takes: return slot, parameters expanded, count.
  int nGetNbNiveauBloc() const;

 private:
  const CSLevel* m_tabNiveau;
  int m_nNiveau;
};

// The call block of a procedure of the language that native code calls back
// with C arguments: one cell per parameter the treatment declares, read by
// its declared type (a cell is 4 bytes, 8 for the 64-bit kinds 5, 9 and 12;
// strings are addresses of zero-terminated texts, copied into new shared
// strings). The treatment must outlive the push.
class CCodeTraitement;
class CParametreCallback final : public IEmpileParametreAppel {
 public:
  CParametreCallback(CCodeTraitement* pclTraitement, const unsigned char* pbyParametre)
      : m_pclTraitement(pclTraitement), m_pbyParametre(pbyParametre) {}
  int vnEmpileParametreAppel(CSLevel*& pclSommet) override;

 private:
  CCodeTraitement* m_pclTraitement;
  const unsigned char* m_pbyParametre;
};

struct STParametresFrame {
  int nPasse = 0;                              // parameters the caller passed
  int nDeclare = 0;                            // parameters the treatment declares
  CGeneriqueObjet* const* tabParametre = nullptr;  // parameter objects, nParametre of them
  int nParametre = 0;
  // The effective count: the larger of the passed and declared counts.
  int nEffectif() const { return nPasse > nDeclare ? nPasse : nDeclare; }
  // Parameter i (from 0), or none beyond the frame's parameters.
  CGeneriqueObjet* pclGet(int i) const { return i >= 0 && i < nParametre ? tabParametre[i] : nullptr; }
};

}  // namespace vj
