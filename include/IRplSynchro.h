// IRplSynchro: the replication synchroniser (object 182 of the replication
// component, 18), which the main machine asks for when the execution
// parameter file turns replication on. Only slot 29 is called by the
// machine: the synchronisation at the start of a database context, whose
// answer says how the start goes on (0 failure, 1 the program ends, 2 the
// engine manager initialises the context, 3 to 6 done). Slot order is the
// component's.
#pragma once

namespace vj {

class CXError;
class IParametreExecution;
class IQBContextExtended;
class IQBManager;

class IRplSynchro {
 public:
  virtual int nGetVersion() { return 1; }  // 0
  virtual int nGetCompatSince() { return 1; }  // 1
  virtual int nGetDllNum() { return 18; }  // 2
  virtual void StdVersion_EmptySlot_1() {}  // 3
  virtual void StdVersion_EmptySlot_2() {}  // 4
  virtual void StdVersion_EmptySlot_3() {}  // 5
  virtual int Release() { return 0; }  // 6
  virtual void Slot7() {}
  virtual void Slot8() {}
  virtual void Slot9() {}
  virtual void Slot10() {}
  virtual void Slot11() {}
  virtual void Slot12() {}
  virtual void Slot13() {}
  virtual void Slot14() {}
  virtual void Slot15() {}
  virtual void Slot16() {}
  virtual void Slot17() {}
  virtual void Slot18() {}
  virtual void Slot19() {}
  virtual void Slot20() {}
  virtual void Slot21() {}
  virtual void Slot22() {}
  virtual void Slot23() {}
  virtual void Slot24() {}
  virtual void Slot25() {}
  virtual void Slot26() {}
  virtual void Slot27() {}
  virtual void Slot28() {}
  virtual int eSynchroniseDemarrage(IParametreExecution* piParametre, IQBManager* piManager,
                                    IQBContextExtended* piContexte, CXError* pclErreur) = 0;  // 29

 protected:
  ~IRplSynchro() = default;
};

}  // namespace vj
