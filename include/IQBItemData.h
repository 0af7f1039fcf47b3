// IQBItemData: one item (field) of a data file as the database engine hands
// it out to the machine: its value in the current record, its properties
// and its descriptions. Element index -1 is the item as a whole (element 0).
// The b operations answer false with the error filled. The external count
// is atomic; the item data goes when it reaches 0. Once the engine has
// dropped the item (a file closed, a description changed), bStillAvailable
// answers false and the holder fetches the item again by its names.
// Slot order is the engine's.
#pragma once

namespace vj {

class CAny;
class CINiveauPileBase;
class CXError;

class IQBItemData {
 public:
  // The analysis types the machine knows.
  static constexpr int kTYPE_HEURE = 11;       // text HHMMSSmmm
  static constexpr int kTYPE_DATE = 14;        // text YYYYMMDD
  static constexpr int kTYPE_DATE_HEURE = 34;  // date-time
  static constexpr int kTYPE_DUREE = 35;       // duration

  virtual bool bGetValue(CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  virtual bool bSetValue(const CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  // The item's type word in the language.
  virtual int nKLType() = 0;
  // The element count (0 once the item data is no longer valid).
  virtual int nGetDimension() = 0;
  virtual bool bStillAvailable() = 0;
  virtual int nExternalRelease() = 0;
  virtual void ExternalAddRef() = 0;
  virtual bool bIsComposedKey() = 0;
  virtual bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) = 0;
  // The element's value into / from the slot behind the stack accessor; a
  // null accessor clears the element's bytes and marks the item defined.
  virtual bool bKL_GetValue(CINiveauPileBase* pclNiveau, int nIndice, CXError* pclErreur) = 0;
  virtual bool bKL_SetValue(CINiveauPileBase* pclNiveau, int nIndice, CXError* pclErreur) = 0;
  virtual int nGetLogicalSize(int nIndice, CXError* pclErreur) = 0;
  // The item's analysis type (0 once the item data is no longer valid).
  virtual int eGetAnalysisType() = 0;

 protected:
  ~IQBItemData() = default;
};

}  // namespace vj
