// IItemData: an item value of a data access as the SQL engine sees it:
// its description and access, key values, dynamic values of its elements
// (0-based indexes, -1 for none), resets and copies. Each operation
// forwards to the engine's item value. Slot order is the engine's.
#pragma once

namespace vj {

class CAny;
class CContext;
class CHashTableBounce;
class CXError;
class ICopyContextInfo;
class IItem;
class ILocale;
class IQBItemData;
class IRecord;

class IItemData {
 public:
  virtual IItem* piGetItem() = 0;
  virtual void* piGetDataAccess() = 0;
  // The key value of a search value (options of the key computation).
  virtual void vxCalculateKeyValue(CAny* pclSortie, const CAny* pclValeur, unsigned nOptions) = 0;
  virtual bool bKey() = 0;
  virtual void xGetValue(CAny* pclValeur, int nIndice, unsigned nFlag) = 0;
  virtual void xSetValue(CAny* pclValeur, int nIndice, unsigned nMode) = 0;
  virtual void xRAZ() = 0;
  virtual void xFillCAny(int nIndice) = 0;
  virtual bool bMemo() = 0;
  virtual const wchar_t* pszGetName() = 0;
  virtual CAny* xpclGetCAny(int nIndice) = 0;
  virtual void xFillCAnyIndexedFormat(int nIndice) = 0;
  virtual IQBItemData* piGetQBItemData() = 0;
  // The view of the holder's copy for another context (made when the
  // bounce table has none), and the copy the table already holds (false,
  // null, when it holds none).
  virtual IItemData* vxpiCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nOptions) = 0;
  virtual bool bGetInterfaceHashReference(IItemData** ppiCopie, CHashTableBounce* pclCopies, unsigned nOptions) = 0;
  virtual void xGetValueFormat(CAny* pclValeur, int nIndice) = 0;
  virtual ILocale* xpiGetCollator() = 0;
  // The other holder's value in its access's current record into this
  // one's (every element, then the defined state).
  virtual bool bSetValue(const IItemData* piSource, CXError* pclErreur) = 0;
  // The value of an element in a given record of the holder's access.
  virtual bool bGetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  virtual bool bSetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, unsigned nMode,
                               CXError* pclErreur) = 0;
  // A write without the holder's checks, but for composed keys, computed
  // columns and time-stamp items.
  virtual bool vbSetValueFast(const CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  // The kind (a CAny type code of fixed size) whose values, not null,
  // vbSetValueFast writes by their bytes as they lie, without conversion
  // nor check: 0 when the holder takes no value so. It depends on the
  // item's description alone: a writer of many rows asks it once.
  virtual unsigned short vnGenreParOctets() = 0;
  // A value of that kind, its bytes pData (the kind's fixed size), into
  // element nIndice (-1 as 0) of the access's current record: what
  // vbSetValueFast writes of it.
  virtual bool vbEcritParOctets(const void* pData, int nIndice, CXError* pclErreur) = 0;

 protected:
  ~IItemData() = default;
};

}  // namespace vj
