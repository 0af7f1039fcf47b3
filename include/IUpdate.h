// IUpdate: the assignments of an SQL modification, as the engine applies
// them to each record the statement changes.
#pragma once

namespace vj {

class CXError;
class IDataAccess;

class IUpdate {
 public:
  // Writes every assignment, in the statement's order, into the items of
  // the record the access stands on; false at the first that fails, the
  // error left in the error object.
  virtual bool bUpdate(IDataAccess* piAcces, CXError* pclErreur) = 0;
  // Whether one assignment sets the item of that name (case and accents
  // ignored).
  virtual bool bValeurRubriqueDefinie(const wchar_t* pszItem) = 0;

 protected:
  ~IUpdate() = default;
};

}  // namespace vj
