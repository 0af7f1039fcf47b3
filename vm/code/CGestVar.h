// CGestVar: a variable manager (the global variables of a machine, the
// variables of a collection of procedures), as far as the machine uses it
// so far: its table of variables (one value object standing for each, held
// by one reference), its name table, its end and its release. Declaring
// variables from a treatment's descriptions comes with the compiled code;
// until then variables are given to it (AjouteVariable).
//
// One thread at a time; a manager shared by several machines (a language
// thread uses its creator's) is ended by the last of them.
#pragma once

#include <vector>

namespace vj {

class CGeneriqueObjet;
class CVM;

class CGestVar {
 public:
  CGestVar() = default;
  CGestVar(const CGestVar&) = delete;
  CGestVar& operator=(const CGestVar&) = delete;
  virtual ~CGestVar();

  int nGetNbVariable() const { return static_cast<int>(m_tabVariable.size()); }
  CGeneriqueObjet* pclGetVariable(int i) const { return m_tabVariable[static_cast<std::size_t>(i)]; }
  // Adds a variable, taking a reference on it.
  void AjouteVariable(CGeneriqueObjet* pclVariable);

  // Prepares the name table of a manager of global variables.
  void InitHashTable() { m_bHashTable = true; }
  bool bHashTable() const { return m_bHashTable; }

  // Ends the manager: it is marked ended (its variables stay until Libere).
  void Termine(CVM* pclVM);
  bool bTermine() const { return m_bTermine; }
  // Frees the variables.
  void Libere();

  // Ends the value of a variable (its TermVar: a class instance runs its
  // destructor). Until variables are built, the value object frees what it
  // holds (vbLibereDynamique).
  static void s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM);

 private:
  std::vector<CGeneriqueObjet*> m_tabVariable;
  bool m_bHashTable = false;
  bool m_bTermine = false;
};

}  // namespace vj
