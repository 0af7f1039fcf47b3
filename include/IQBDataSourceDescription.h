// IQBDataSourceDescription: a table (data file) description as the engine,
// the language's description variables, the native-access layer and the
// Java bridge see it: names and paths, kind and file options with their
// language constants, the items, keys and memo items, the connection of a
// table served through one, and the setters a program uses to describe a
// table before creating it. Slot order is the family's (reserved slots
// included; the two piGetItem are by name and by visible rank).
//
// Faced lookups (piGetItem, piGetKey, piGetMemo, piGetBestParseQBItemDesc,
// vpiGetNADataSourceDescription) answer with one external reference the
// caller gives back; null for an index at or beyond the count. Setters
// answer false with the error filled (the error object may be null); a
// read-only description refuses them.
#pragma once

#include "include/IQBDescription.h"
#include "util/platform/WinGuid.h"

namespace vj {

class CXError;
class INADataSourceDescription;
class IQBFTDescription;
class IQBItemDescription;

class IQBDataSourceDescription : public IQBDescription {
 public:
  virtual const wchar_t* pszGetLogicalName() const = 0;
  virtual const wchar_t* pszGetPhysicalName() const = 0;
  virtual const wchar_t* pszGetDefaultDirectory() const = 0;
  // The language's data type (51 a data file, 55 a memory table, ...).
  virtual int eGetDataType() const = 0;
  virtual const wchar_t* pszGetAnalysisGUID() const = 0;
  virtual const wchar_t* pszGetTableGUID() const = 0;
  // 100 or 101.
  virtual int eGetFileFormat() const = 0;
  virtual bool bGetHugeFile() const = 0;
  // 2050 or 2053.
  virtual int eGetReplicat() const = 0;
  virtual bool bGetFileReplicated() const = 0;
  // 90, 91 or 92.
  virtual int eGetLogMethod() const = 0;
  virtual bool bGetSecure() const = 0;
  // 30 to 34.
  virtual int eGetFicCryptMethod() const = 0;
  virtual int eGetNdxCryptMethod() const = 0;
  virtual int eGetMmoCryptMethod() const = 0;
  // 40 or 41.
  virtual int eGetMmoPackMethod() const = 0;
  virtual unsigned int nGetDiskRecordSize() const = 0;
  virtual void m_EmptyMethodQBDataSourceDescription() {}
  virtual IQBItemDescription* piGetItem(const wchar_t* pszNom) = 0;
  virtual IQBItemDescription* piGetItem(int nRangVisible) = 0;
  virtual IQBItemDescription* piGetKey(int nIndice) = 0;
  virtual IQBItemDescription* piGetMemo(int nIndice) = 0;
  virtual int vnGetNumItemsVisible() const = 0;
  virtual int nGetNumKeys() const = 0;
  virtual int nGetNumMemos() const = 0;
  virtual int nGetNumItemPhysicallyInFic() const = 0;
  virtual bool bSetLogicalName(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetPhysicalName(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetDefaultDirectory(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetDataType(int eType, CXError* pclErreur) = 0;
  virtual bool bSetAnalysisGUID(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetTableGUID(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetFileFormat(int e, CXError* pclErreur) = 0;
  virtual bool bSetHugeFile(bool b, CXError* pclErreur) = 0;
  virtual bool bSetReplicat(int e, CXError* pclErreur) = 0;
  virtual bool bGetNullSupported() const = 0;
  virtual bool bSetLogMethod(int e, CXError* pclErreur) = 0;
  virtual bool bSetPasswordProtected(bool b, CXError* pclErreur) = 0;
  virtual bool bSetSecure(bool b, CXError* pclErreur) = 0;
  virtual bool bSetFicCryptMethod(int e, CXError* pclErreur) = 0;
  virtual bool bSetNdxCryptMethod(int e, CXError* pclErreur) = 0;
  virtual bool bSetMmoCryptMethod(int e, CXError* pclErreur) = 0;
  virtual bool bSetMmoPackMethod(int e, CXError* pclErreur) = 0;
  // The description takes one reference on the item.
  virtual bool bAddItem(IQBItemDescription* piItem, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetVJD5Name() const = 0;
  virtual const wchar_t* pszGetVJD5Password() const = 0;
  virtual const wchar_t* pszGetDBTableName() const = 0;
  virtual bool bSetVJD5Name(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetVJD5Password(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetVJD5TableName(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetSaveTablePath() const = 0;
  virtual bool bSetSaveTablePath(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetSpace(bool b, CXError* pclErreur) = 0;
  virtual bool bGetSpaceCompatible55() const = 0;
  virtual bool bSetCtUserName(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetCtPassword(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetCtDataBase(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetCtCaption(const wchar_t* psz, CXError* pclErreur) = 0;
  // 1, 2 or 3.
  virtual bool bSetCtAccess(int e, CXError* pclErreur) = 0;
  virtual bool bSetCtOLEDBProvider(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetCtUserName() const = 0;
  virtual const wchar_t* pszGetCtDataBase() const = 0;
  virtual const wchar_t* pszGetCtCaption() const = 0;
  virtual int eGetCtAccess() const = 0;
  virtual const wchar_t* pszGetCtOLEDBProvider() const = 0;
  virtual const wchar_t* pszGetInitialVJD5Name() const = 0;
  virtual const wchar_t* pszGetExtendedInfo() const = 0;
  virtual bool bGetTransactionFile() const = 0;
  virtual bool bSetTransactionFile(bool b, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetExtension() const = 0;
  virtual bool bSetExtension(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual const _GUID* vpstGetGUID() const = 0;
  virtual const wchar_t* pszGetOperationTablePath() const = 0;
  virtual bool bSetOperationTablePath(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetReplicationPath() const = 0;
  // 110 to 115.
  virtual bool bSetSubDataType(int e, CXError* pclErreur) = 0;
  virtual int eGetSubDataType() const = 0;
  virtual IQBItemDescription* piGetBestParseQBItemDesc() = 0;
  virtual bool bSetNullSupported(bool b, CXError* pclErreur) = 0;
  virtual int nGetNumFTIndex() const = 0;
  virtual IQBFTDescription* piGetFTDescription(int nIndice) = 0;
  virtual const wchar_t* pszGetCaption() const = 0;
  virtual bool bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur) = 0;
  // Completes the items (keys after the items they are made of) and lays
  // out the record.
  virtual bool vbCompleteDescription(CXError* pclErreur) = 0;
  virtual const wchar_t* vpszGetAbbreviation() const = 0;
  virtual INADataSourceDescription* vpiGetNADataSourceDescription() = 0;
  // An item of that name, aliases aside.
  virtual bool vbItemNameExists(const wchar_t* pszNom) const = 0;

 protected:
  ~IQBDataSourceDescription() = default;
};

}  // namespace vj
