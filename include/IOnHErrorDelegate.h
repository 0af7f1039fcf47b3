// IOnHErrorDelegate: the host's (or the Java bridge's) answer to the errors
// of the database functions that a user can act on, in place of the
// engine's own assistance. The engine manager holds one
// (IQBManager::SetOnHErrorDelegate); an engine context asks it once per
// failed attempt of an operation, under the context's operation lock.
// One slot, bound by position.
#pragma once

namespace vj {

class IQBContextExtended;

class IOnHErrorDelegate {
 public:
  // The answer to an error of that assistance kind (1 lock, 2 modification
  // conflict, 4 duplicates, 8 integrity, 16 password, 128 index rebuilt by
  // another program, 256 mandatory value, 512 database locked, 1024 lost
  // connection) on that table (empty: none) of the context; bDoublonRequete
  // for a duplicates error raised while a query or SQL text ran. 0 leaves
  // the error as it is; 0x80000000 runs the operation again, 0x80000001
  // keeps the error, 0x80000003, 0x80000004 and 0x80000008 are handed on to
  // the machine; any other number makes the error fatal.
  virtual unsigned int vnOnHError(IQBContextExtended* piContexte, bool bDoublonRequete, int eGenre,
                                  const wchar_t* pszTable) = 0;

 protected:
  ~IOnHErrorDelegate() = default;
};

}  // namespace vj
