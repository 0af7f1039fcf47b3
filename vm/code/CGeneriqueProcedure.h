// CGeneriqueProcedure: a procedure value of the language as the machine runs
// it: a value that executes itself with the parameters of a call block
// (a delegate, a set of procedures, a redefinition of an element's
// treatment). The values themselves (their variable, their copies, their
// sets) come with the value model's procedure objects.
#pragma once

namespace vj {

class CCodeExec;
class CSLevel;
class CVM;
class IObjetAPCode;

class CGeneriqueProcedure {
 public:
  // The option bit asking the value not to pop the call block.
  static constexpr unsigned int kOPTION_BLOC_CONSERVE = 0x10;

  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // Runs the procedure with the n parameters from pclParam (the first one),
  // its value into pclRetour, on the machine given, with the frame that the
  // machine lends it (its m_pclCodeExecProcedure, or none). A result of
  // EResultatCode: 0 run, 1 no code, 2 failure (the machine's error says
  // why).
  virtual int veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode* piObjet,
                               IObjetAPCode* piOrigine, unsigned int nOption, CVM* pclVM) = 0;

 protected:
  ~CGeneriqueProcedure() = default;
};

}  // namespace vj
