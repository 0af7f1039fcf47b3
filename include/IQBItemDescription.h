// IQBItemDescription: an item (column) description as the engine and the
// SQL engine see it, and as the language's item description variables hold
// it: identity, types, sizes, key options and components, default values
// and computed columns, with the setters a program uses to describe a table
// before creating it. Slot order is the family's (reserved slots included).
//
// Indexes: element and component indexes of the readers are 0-based with -1
// for the item itself; the setters of the language (bSet...) take the
// language's 1-based component numbers (-1 the item). Setters answer false
// with the error filled (the error object may be null); a read-only
// description refuses them.
#pragma once

#include <string>

#include "include/IQBDescription.h"
#include "util/platform/WinGuid.h"

namespace vj {

class CAny;
class CXError;
class ICombinaisonVM;
class IEnumerationVM;

// A thumbnail type of a binary memo item: identifier, type (1: bounded by
// a maximum width and height), maximum width, maximum height, two more.
struct stTHUMBNAILTYPE {
  unsigned short w[6];
};

class IQBItemDescription : public IQBDescription {
 public:
  virtual const wchar_t* pszGetName() const = 0;
  virtual _GUID vstGetGUID() const = 0;
  virtual unsigned int nGetDimension() const = 0;
  virtual unsigned int nGetItemSize() const = 0;
  virtual unsigned int nGetTotalSize() const = 0;
  // The language item type (0 to 33).
  virtual int eGetItemType() const = 0;
  virtual int nGetLogicalIndice() const = 0;
  virtual int nGetPhysicalIndice() const = 0;
  virtual bool bIsKey() const = 0;
  virtual bool bMemo() const = 0;
  virtual bool bLiteral() const = 0;
  virtual int nGetKeyIndice() const = 0;
  virtual int nGetNumComponents() const = 0;
  virtual bool bPrimary() const = 0;
  virtual bool bUnique() const = 0;
  virtual bool bDuplicates() const = 0;
  virtual bool bIsComposedKey() const = 0;
  virtual bool bGetAscendant(int nComposante) const = 0;
  virtual bool bGetIgnoreCase(int nComposante) const = 0;
  virtual bool bGetIgnorePunctuation(int nComposante) const = 0;
  virtual bool bGetIgnoreAccent(int nComposante) const = 0;
  // The number of foreign links the item takes part in.
  virtual int nGetNumReferentialConstraint() const = 0;
  // The plain default value of an element; null when there is none.
  virtual const CAny* pclGetDefaultValue(int nElement) const = 0;
  virtual void m84EmptyMethodQBItemDescription() {}
  virtual bool bMemoText() const = 0;
  virtual bool bMemoBinary() const = 0;
  virtual bool bSetName(const wchar_t* pszNom, CXError* pclErreur) = 0;
  // The language item type (0 to 33).
  virtual bool bSetType(int eType, CXError* pclErreur) = 0;
  // 1 to 255.
  virtual bool bSetDimension(int nDimension, CXError* pclErreur) = 0;
  // 1 to 65535 characters or bytes.
  virtual bool bSetLogicalSize(int nTaille, CXError* pclErreur) = 0;
  // The language's element index (1 to the dimension, -1 none).
  virtual bool bSetDefaultValue(const CAny* pclValeur, int nIndice, CXError* pclErreur) = 0;
  virtual void m104EmptyMethodQBItemDescription() {}
  // Component names joined by "+" (an empty text: no components).
  virtual bool bSetKeyExpression(const wchar_t* pszExpression, CXError* pclErreur) = 0;
  virtual bool bSetPrimary(bool b, CXError* pclErreur) = 0;
  virtual bool bSetUnique(bool b, CXError* pclErreur) = 0;
  virtual bool bSetDuplicates(bool b, CXError* pclErreur) = 0;
  virtual bool bSetAscendant(bool b, int nComposante, CXError* pclErreur) = 0;
  virtual void m116EmptyMethodQBItemDescription() {}
  virtual bool bSetIgnoreCase(bool b, int nComposante, CXError* pclErreur) = 0;
  virtual bool bSetIgnorePunctuation(bool b, int nComposante, CXError* pclErreur) = 0;
  virtual bool bSetIgnoreAccent(bool b, int nComposante, CXError* pclErreur) = 0;
  virtual bool bNumerical() const = 0;
  // Characters or bytes of one element's value (-1: of every element).
  virtual unsigned int nGetLogicalSize(int nElement) const = 0;
  virtual bool bGetDescendant(int nComposante) const = 0;
  // 2070 or 2071.
  virtual int eGetContentType() const = 0;
  virtual bool bSetContentType(int eContenu, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetCaption() const = 0;
  // Component i from 1; null out of range.
  virtual IQBItemDescription* piComponent(int i) const = 0;
  virtual const wchar_t* pszGetExtendedInfo() const = 0;
  virtual void SetIntegerPart(int n) = 0;
  virtual void SetDecimalPart(int n) = 0;
  // -1 for enumerations and combinations.
  virtual int nGetIntegerPart() const = 0;
  virtual int nGetDecimalPart() const = 0;
  virtual bool bGetLog() const = 0;
  virtual const wchar_t* pszGetXBaseIndexPath() const = 0;
  virtual const wchar_t* pszGetXBaseKeyExpression() const = 0;
  virtual bool bGetLogKey() const = 0;
  virtual int nGetNumThumbnailType() const = 0;
  // Entry i (0-based); an entry out of range is all zeros.
  virtual void GetThumbnailType(int i, stTHUMBNAILTYPE* pst) const = 0;
  virtual bool bGetVisibleEndUser() const = 0;
  // The engine item type.
  virtual unsigned int veGetAnalysisType() const = 0;
  virtual const wchar_t* pszGetNameInSource() const = 0;
  virtual const wchar_t* pszGetSourceName() const = 0;
  virtual const wchar_t* pszGetUnicodeLocale() const = 0;
  virtual bool bSetCaption(const wchar_t* psz, CXError* pclErreur) = 0;
  // A locale text made the Unicode locale (blanks, "," and "_" become tabs).
  virtual void SetUnicodeLocaleTransforme(const wchar_t* psz) = 0;
  virtual unsigned int nGetKeySize() = 0;
  // The GUID's 32 hexadecimal digits.
  virtual bool bSetGUID(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetConstraintNotNull(bool b, CXError* pclErreur) = 0;
  virtual bool vbConstraintNullAllowed() const = 0;
  // The key flags of the item, of component i (the first out of range).
  virtual unsigned short wGetKeyType() const = 0;
  virtual unsigned short wGetKeyType(int i) const = 0;
  virtual bool vbNullDefaultValue() const = 0;
  virtual IEnumerationVM* vpiGetEnumerationVM() const = 0;
  virtual ICombinaisonVM* vpiGetCombinaisonVM() const = 0;
  virtual bool vbIsComputedColumnAll() const = 0;
  virtual bool vbSetDefaultExpression(const wchar_t* pszTexte, bool bUnicode, int nIndice, CXError* pclErreur) = 0;
  virtual bool vbSetValueExpression(const wchar_t* pszTexte, bool bUnicode, bool bPersiste, CXError* pclErreur) = 0;
  // Element i (0-based) has a default expression.
  virtual bool vbComputedDefaultValue(int i) const = 0;
  // False when element i (element 0 out of range) has no default
  // expression; else its text and whether it is Unicode.
  virtual bool vbGetDefaultExpression(int i, std::wstring* psTexte, bool* pbUnicode) const = 0;
  // Null without a value expression.
  virtual const wchar_t* vpszGetComputedColumnExpression() const = 0;
  virtual bool vbIsComputedColumnExpressionUnicode() const = 0;
  virtual bool vbComputedColumnPersist() const = 0;
  virtual bool vbIsTimestampInsert() const = 0;
  virtual bool vbIsTimestampInsertUpdate() const = 0;
  virtual bool vbIsTimestampUTC() const = 0;

 protected:
  ~IQBItemDescription() = default;
};

}  // namespace vj
