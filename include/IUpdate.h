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
  // Whether a value may read more than the record it is written into (a
  // sub-query, a view through one, a function of the language or of the
  // database): the engine then computes every record's new values before
  // its first write, so that what it reads is the table as before the
  // statement; otherwise each record is written as soon as computed. When
  // unsure, true.
  virtual bool bValeursLisentDesTables() { return true; }

 protected:
  ~IUpdate() = default;
};

}  // namespace vj
