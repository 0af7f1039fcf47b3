// IInsert: the value lists of an SQL insertion, as the engine writes them
// into each record it adds.
#pragma once

namespace vj {

class CXError;
class ICommandeSql;
class IDataAccess;

class IInsert {
 public:
  // Whether the statement gives a value to the item of that name (case and
  // accents ignored).
  virtual bool bValeurRubriqueDefinie(const wchar_t* pszItem, const ICommandeSql* piCommande) = 0;  // 0
  // The number of value lists (rows) of the statement.
  virtual int nNbListeInsert() = 0;  // 1
  // Writes the values of list nListe into the record the access stands on
  // (list 0, read from the current row of the source, for an insertion from
  // a query); false with the error filled when a value cannot be written.
  virtual bool bInsert(IDataAccess* piAcces, const ICommandeSql* piCommande, int nListe,
                       CXError* pclErreur) = 0;  // 2

 protected:
  ~IInsert() = default;
};

}  // namespace vj
