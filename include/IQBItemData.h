// IQBItemData: one item (field) of a data access as the database engine
// hands it out to the machine: its value in the current record, its
// properties and its descriptions. Indexes are the language's: 1-based, -1
// for none (allowed only on an item of dimension 1). The b operations
// answer false with the error filled. The external count is atomic; the
// holder goes when it reaches 0. Once the engine has dropped the item (a
// file closed, a description changed), bStillAvailable answers false,
// every access fails (71024) and the holder fetches the item again by its
// names. Slot order is the engine's: the version block, then the slots
// below, then seven reserved slots.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class CAny;
class CXError;
class IItem;
class INiveauPile;

class IQBItemData : public IStdVersion {
 public:
  static constexpr int kVERSION = 12;
  static constexpr int kCOMPAT = 10;
  // The analysis types the machine knows.
  static constexpr int kTYPE_HEURE = 11;       // text HHMMSSmmm
  static constexpr int kTYPE_DATE = 14;        // text YYYYMMDD
  static constexpr int kTYPE_DATE_HEURE = 34;  // date-time
  static constexpr int kTYPE_DUREE = 35;       // duration
  // Write modes: bit 0 forces the write of an automatic time-stamp item.
  enum ESETVALUEMODE : int { SETVALUE_NORMAL = 0, SETVALUE_FORCE = 1 };

  // 6: the value as it is stored (index -1 on an array: the whole item).
  virtual bool bGetValue(void* pBuffer, unsigned* pnTaille, int nIndice, CXError* pclErreur) = 0;
  virtual bool bGetValue(CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  // 8: raw bytes (a negative size: the item decides).
  virtual bool bSetValue(const void* pValeur, int nTaille, int nIndice, CXError* pclErreur) = 0;
  virtual bool bSetValue(const CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  // 10: the item's type word in the language, element size and element
  // count (each 0 once the holder is no longer valid).
  virtual int nKLType() = 0;
  virtual int nGetSizeOfElement() = 0;
  virtual int nGetDimension() = 0;
  virtual bool bStillAvailable() = 0;
  virtual int nExternalRelease() = 0;
  virtual void ExternalAddRef() = 0;
  virtual bool bIsKey() = 0;
  virtual bool bIsComposedKey() = 0;
  virtual bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) = 0;
  // 20: the element's value into / from the stack level; a null level
  // clears the element's bytes and marks the item defined.
  virtual bool bKL_GetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) = 0;
  virtual bool bKL_SetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) = 0;
  // 22: the description, with one external reference for the caller.
  virtual IItem* piGetItemDescription() = 0;
  virtual int nGetLogicalSize(int nIndice, CXError* pclErreur) = 0;
  // The item's analysis type (0 once the holder is no longer valid).
  virtual int eGetAnalysisType() = 0;
  virtual const wchar_t* pszGetName() = 0;
  virtual bool vbCompareKey(CAny* pclA, CAny* pclB, int* pnResultat, CXError* pclErreur) = 0;
  // 27: the value with its null mark (type-word flag 0x400).
  virtual bool bGetValueOBJ(CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  virtual bool bSetValueEx(const CAny* pclValeur, int nIndice, ESETVALUEMODE eMode, CXError* pclErreur) = 0;
  virtual unsigned int dwGetCharset() = 0;
  // 30: the space management mode (0 as stored, 1 completed, 2 stripped).
  virtual int veGetSpace() = 0;
  virtual void m226EmptyMethodQBItemData() {}
  virtual void m227EmptyMethodQBItemData() {}
  virtual void m228EmptyMethodQBItemData() {}
  virtual void m229EmptyMethodQBItemData() {}
  virtual void m230EmptyMethodQBItemData() {}
  virtual void m231EmptyMethodQBItemData() {}
  virtual void m232EmptyMethodQBItemData() {}

 protected:
  ~IQBItemData() = default;
};

}  // namespace vj
