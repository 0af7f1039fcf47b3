// INAQueryExecution: what a native driver is told, with a query it runs
// (operation 33 of INADriver, drivers of version 13 and later), of the
// table control that shows the result: the engine's wrap of the control's
// IQueryExecution. The table name, the reinitialisation, the flags and the
// browse item are the control's own answers; the parse flags are its
// flags turned into the driver's. The driver borrows it for the call.
#pragma once

namespace vj {

class INAQueryExecution {
 public:
  virtual int nGetVersion() const = 0;                       // 0: 1
  virtual int nGetCompatSince() const = 0;                   // 1: 1
  virtual int nGetNAVersion() const { return -1; }           // 2
  virtual int nGetNACompatSince() const { return -1; }       // 3
  virtual void NAVersion_EmptySlot_3() const {}              // 4
  virtual const wchar_t* pszGetTableName() const = 0;        // 5
  virtual bool bReinitExistingTable() const = 0;             // 6
  virtual unsigned int dwGetFlags() const = 0;               // 7
  virtual const wchar_t* pszGetParseItem() const = 0;        // 8
  virtual unsigned int nGetParseFlags() const = 0;           // 9

 protected:
  ~INAQueryExecution() = default;
};

}  // namespace vj
