// INAItemDescription: an item (column) description as the native-access
// layer sees it. The engine's items give this face; native drivers supply
// their own descriptions in it. Slot order is the family's.
//
// Indexes: elements and components of the getters below are 0-based with -1
// for the item itself, except piGetItemComponent, nGetComponentKeySize and
// SetComponentKeySize, which count components from 1.
#pragma once

#include <string>

namespace vj {

class CAny;
class ICombinaisonVM;
class IEnumerationVM;
class INAContext;
class INADataSourceDescription;
class IQBLinkDescription;

class INAItemDescription {
 public:
  static constexpr int kVERSION = 1;
  static constexpr int kCOMPAT = 1;

  virtual int nGetVersion() const = 0;
  virtual int nGetCompatSince() const = 0;
  virtual int nGetNAVersion() const = 0;
  virtual int nGetNACompatSince() const = 0;
  virtual void _vNAVide1() {}
  // The external count; a release answers the count left (0 when destroyed).
  virtual unsigned int ExternalAddRef() = 0;
  virtual unsigned int nExternalRelease() = 0;
  virtual const wchar_t* pszGetName() const = 0;
  virtual unsigned int nGetDimension() const = 0;
  virtual unsigned int nGetItemSize() const = 0;
  // Characters or bytes of one element's value (-1: of every element).
  virtual unsigned int nGetLogicalSize(int nElement) const = 0;
  virtual unsigned int nGetTotalSize() const = 0;
  // The language item type (0 to 33).
  virtual int eNAGetItemType() const = 0;
  virtual int nGetPhysicalIndice() const = 0;
  virtual bool bIsKey() const = 0;
  virtual bool bMemo() const = 0;
  virtual bool bMemoText() const = 0;
  virtual bool bMemoBinary() const = 0;
  virtual bool bNumerical() const = 0;
  virtual bool bLiteral() const = 0;
  virtual int nGetKeyIndice() const = 0;
  virtual int nGetNumComponents() const = 0;
  virtual bool bPrimary() const = 0;
  virtual bool bUnique() const = 0;
  virtual bool bDuplicates() const = 0;
  virtual bool bIsComposedKey() const = 0;
  virtual bool bGetAscendant(int nComposante) const = 0;
  virtual bool bGetDescendant(int nComposante) const = 0;
  virtual bool bGetIgnoreCase(int nComposante) const = 0;
  virtual bool bGetIgnorePunctuation(int nComposante) const = 0;
  virtual bool bGetIgnoreAccent(int nComposante) const = 0;
  // Component i (from 1) with one external reference the caller gives
  // back; null out of range or while the component is known by name only.
  virtual INAItemDescription* piGetItemComponent(int i) = 0;
  // The offset of an element in the record's data.
  virtual unsigned int nGetOffset(int nElement) const = 0;
  virtual void _vNAVide2() {}
  // The plain default value of an element; null when there is none.
  virtual const CAny* pclGetDefaultValue(int nElement) const = 0;
  virtual const wchar_t* pszGetExtendedInfo() const = 0;
  virtual const wchar_t* pszGetCaption() const = 0;
  virtual const wchar_t* pszGetDBType() const = 0;
  virtual const wchar_t* pszGetXBaseIndexPath() const = 0;
  virtual const wchar_t* pszGetXBaseKeyExpression() const = 0;
  virtual int nGetIntegerPart() const = 0;
  virtual int nGetDecimalPart() const = 0;
  virtual const wchar_t* pszGetNameInSource() const = 0;
  virtual const wchar_t* pszGetSourceName() const = 0;
  virtual unsigned int nGetKeySize() = 0;
  virtual void SetKeySize(unsigned int n) = 0;
  virtual unsigned int nGetComponentKeySize(int i) const = 0;
  virtual void SetComponentKeySize(unsigned int n, int i) = 0;
  virtual bool bUpdatable() const = 0;
  virtual void SetUpdatable(bool b) = 0;
  // The links the item takes part in, with one external reference the
  // caller gives back (null: none); with a native context the description
  // of the link's other table comes through the output, else null there.
  virtual IQBLinkDescription* piGetPrimaryLink(INAContext* piContexte, INADataSourceDescription** ppiAutre) const = 0;
  virtual IQBLinkDescription* piGetForeignLink(unsigned int i, INAContext* piContexte,
                                               INADataSourceDescription** ppiAutre) const = 0;
  virtual int nGetNumForeignLink() const = 0;
  virtual const wchar_t* pszGetUnicodeLocale() const = 0;
  // Interface version above 8.
  virtual bool vbConstraintNullAllowed() const = 0;
  // Above 9: the descriptions of an enumeration or combination item.
  virtual IEnumerationVM* vpiGetEnumerationVM() const = 0;
  virtual ICombinaisonVM* vpiGetCombinaisonVM() const = 0;
  // Above 10: the default expression of an element (false: none).
  virtual bool vbGetDefaultExpression(int i, std::wstring* psTexte, bool* pbUnicode) const = 0;
  // Above 11: the computed column.
  virtual bool vbIsComputedColumnAll() const = 0;
  virtual const wchar_t* vpszGetComputedColumnExpression() const = 0;
  virtual bool vbComputedColumnPersist() const = 0;
  virtual bool vbIsComputedColumnExpressionUnicode() const = 0;

 protected:
  ~INAItemDescription() = default;
};

}  // namespace vj
