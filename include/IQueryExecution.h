// IQueryExecution: what a table control of the user interface tells the
// engine about the query it shows, handed to the engine context when the
// control initialises its query and passed down to the SQL library. The
// context reads the name and whether an open query runs again; the SQL
// library the flags and the browse item. Implemented by the user
// interface; the engine borrows it for the call.
#pragma once

namespace vj {

class IQueryExecution {
 public:
  virtual int nGetVersion() const = 0;                  // 0
  virtual int nGetCompatSince() const = 0;              // 1
  virtual void EmptySlot2() const {}                    // 2
  virtual void EmptySlot3() const {}                    // 3
  virtual void EmptySlot4() const {}                    // 4
  virtual void EmptySlot5() const {}                    // 5
  // The query or table the control shows.
  virtual const wchar_t* pszGetTableName() const = 0;  // 6
  // True when a query already open is to be run again.
  virtual bool bReinitExistingTable() const = 0;       // 7
  virtual unsigned int dwGetFlags() const = 0;          // 8
  virtual const wchar_t* pszGetParseItem() const = 0;  // 9

 protected:
  ~IQueryExecution() = default;
};

}  // namespace vj
