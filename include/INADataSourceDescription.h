// INADataSourceDescription: a table description as the native-access layer
// and the Java bridge see it. The engine's table descriptions give this
// face; slot order is the family's. Item, key and memo lookups answer the
// item through its INAItemDescription face with one external reference
// (null for an index at or beyond the count); names are compared ignoring
// case and accents, aliases mapped first.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class INAItemDescription;

class INADataSourceDescription {
 public:
  virtual int nGetVersion() const = 0;
  virtual int nGetCompatSince() const = 0;
  virtual int nGetNAVersion() const = 0;
  virtual int nGetNACompatSince() const = 0;
  virtual void _vNADSVide1() {}
  virtual u32 ExternalAddRef() = 0;
  virtual u32 nExternalRelease() = 0;
  virtual const wchar_t* pszGetLogicalName() const = 0;
  virtual const wchar_t* pszGetPhysicalName() const = 0;
  virtual const wchar_t* pszGetDefaultDirectory() const = 0;
  virtual u32 nGetDiskRecordSize() const = 0;
  virtual void _vNADSVide2() {}
  virtual int nGetNumItems() const = 0;
  virtual int nGetNumKeys() const = 0;
  virtual int nGetNumMemos() const = 0;
  virtual int nGetNumItemPhysicallyInFic() const = 0;
  virtual INAItemDescription* piNAGetItem(const wchar_t* pszNom) = 0;
  virtual INAItemDescription* piNAGetItem(int nIndice) = 0;
  virtual INAItemDescription* piNAGetKey(int nIndice) = 0;
  virtual INAItemDescription* piNAGetMemo(int nIndice) = 0;
  // -1 none, else 1 to 5.
  virtual int eGetNASubDataType() const = 0;
  // The table's name in its connection's database (the logical name when
  // it has none).
  virtual const wchar_t* pszGetDBTableName() const = 0;
  virtual INAItemDescription* piGetBestParseItemDesc() = 0;
  virtual const wchar_t* pszGetExtendedInfo() const = 0;
  virtual const wchar_t* pszGetType() const = 0;
  virtual const wchar_t* pszGetOwner() const = 0;
  virtual const wchar_t* pszGetDefaultDatabase() const = 0;
  // With its leading "."; ".fic" when none is set.
  virtual const wchar_t* pszGetExtension() const = 0;
  // Empty when there is none.
  virtual const wchar_t* pszGetCaption() const = 0;
  virtual bool bGetNullSupported() const = 0;
  virtual void _vNADSVide3() {}
  virtual void _vNADSVide4() {}
  virtual void _vNADSVide5() {}
  virtual void _vNADSVide6() {}
  virtual void _vNADSVide7() {}
  virtual void _vNADSVide8() {}
  virtual void _vNADSVide9() {}
  virtual void _vNADSVide10() {}
  virtual void _vNADSVide11() {}
  virtual void _vNADSVide12() {}

 protected:
  ~INADataSourceDescription() = default;
};

}  // namespace vj
