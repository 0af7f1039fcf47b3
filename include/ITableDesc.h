// ITableDesc: a table description as the SQL library sees it: its items by
// name and index (the items' IItem face, no reference added), its data
// type, its other faces, a copy to alter and the changes of ALTER TABLE.
// Slot order is the family's. Answers of the b and vb functions: false
// with the error filled.
#pragma once

#include "util/platform/WinGuid.h"

namespace vj {

class CAny;
class CXError;
class IItem;
class INADataSourceDescription;
class IQBDataSourceDescription;
class IQBItemDescription;

class ITableDesc {
 public:
  virtual unsigned int AddRef() = 0;
  virtual unsigned int dwRelease() = 0;
  virtual IItem* piSQLGetItem(const wchar_t* pszNom) = 0;
  virtual IItem* piSQLGetItem(int nIndice) = 0;
  // The database of the table's connection (empty without one).
  virtual const wchar_t* pszGetOLEDBDataBase() const = 0;
  virtual int nGetNumItems() const = 0;
  // Always false.
  virtual bool bIsTypeADO_obsolete() const = 0;
  virtual int eGetDataType() const = 0;
  // The other faces, with one external reference.
  virtual INADataSourceDescription* piGetNADataSourceDescription() = 0;
  virtual IQBDataSourceDescription* piGetQBDataSourceDescription() = 0;
  virtual _GUID vstGetTableGUID() const = 0;
  // A new description equal to this one (its internal count taken), or
  // null with the error filled.
  virtual ITableDesc* vpiGetClone(unsigned int nOptions, CXError* pclErreur) = 0;
  // ALTER TABLE on this description: items found by name ignoring case
  // and accents. An index is described as an item with its key flags.
  virtual bool vbAlterAddItem(IQBItemDescription* piItem, CXError* pclErreur) = 0;
  virtual bool vbAlterAddIndex(IQBItemDescription* piIndex, CXError* pclErreur) = 0;
  virtual bool vbAlterDropItem(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) = 0;
  virtual bool vbAlterDropIndex(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) = 0;
  virtual bool vbAlterSetDefault(const wchar_t* pszItem, const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual bool vbAlterRenameItem(const wchar_t* pszItem, const wchar_t* pszNouveau, CXError* pclErreur) = 0;
  // The language's item type, size and scale, and the Unicode locale.
  virtual bool vbAlterItemType(const wchar_t* pszItem, int eType, int nTaille, int nEchelle,
                               const wchar_t* pszLocale, CXError* pclErreur) = 0;
  virtual bool vbAlterSetDefaultExpression(const wchar_t* pszItem, const wchar_t* pszExpression, bool bFlag,
                                           CXError* pclErreur) = 0;

 protected:
  ~ITableDesc() = default;
};

}  // namespace vj
