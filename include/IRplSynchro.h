// IRplSynchro: the replication synchroniser of the replication component
// (object 182 "RplSynchro" of component 18, version 1), as the main machine
// uses it when it prepares the project's database context. The component is
// outside the system: only these slots bind. Slot 6 releases it; slot 29
// runs the replication set up by the execution parameter file and answers:
//   0 failure, 1 the program must end, 2 go on with the engine's start,
//   3 to 6 done (the engine's start is not made), other values: the
//   synchroniser is of no use, go on with the engine's start.
#pragma once

namespace vj {

class CXError;
class IParametreExecution;
class IQBContextExtended;
class IQBManager;

class IRplSynchro {
 public:
  virtual int nGetVersion() { return 1; }      // 0
  virtual int nGetCompatSince() { return 1; }  // 1
  virtual int nGetDllNum() { return 18; }      // 2
  virtual void vReserve3() {}
  virtual void vReserve4() {}
  virtual void vReserve5() {}
  virtual int Release() = 0;                   // 6
  virtual void vReserve7() {}
  virtual void vReserve8() {}
  virtual void vReserve9() {}
  virtual void vReserve10() {}
  virtual void vReserve11() {}
  virtual void vReserve12() {}
  virtual void vReserve13() {}
  virtual void vReserve14() {}
  virtual void vReserve15() {}
  virtual void vReserve16() {}
  virtual void vReserve17() {}
  virtual void vReserve18() {}
  virtual void vReserve19() {}
  virtual void vReserve20() {}
  virtual void vReserve21() {}
  virtual void vReserve22() {}
  virtual void vReserve23() {}
  virtual void vReserve24() {}
  virtual void vReserve25() {}
  virtual void vReserve26() {}
  virtual void vReserve27() {}
  virtual void vReserve28() {}
  virtual int eInitReplication(IParametreExecution* piParametre, IQBManager* piManager,
                               IQBContextExtended* piContexte, CXError* pclErreur) = 0;  // 29

 protected:
  ~IRplSynchro() = default;
};

}  // namespace vj
