// IItem: the small face of an item description used inside the engine and
// by its neighbours (key building, the SQL engine): identity, types, sizes,
// components, locale and computed-column state. Slot order is the
// description's.
#pragma once

#include "util/platform/WinGuid.h"

namespace vj {

class CAny;
class ICombinaisonVM;
class IEnumerationVM;
class INAItemDescription;

class IItem {
 public:
  // The internal count; a release answers the count left (0 when destroyed).
  virtual unsigned int AddRef() = 0;
  virtual unsigned int dwRelease() = 0;
  // The engine item type.
  virtual unsigned int eGetAnalysisType() const = 0;
  virtual unsigned int nGetItemSize() const = 0;
  // The plain default value of an element; null when there is none.
  virtual const CAny* pclDefaultValue(int nElement) const = 0;
  virtual int nGetNumComponents() const = 0;
  // Component i from 0 (the first out of range); null while the component
  // is known by name only.
  virtual IItem* piGetComponent(int i) const = 0;
  virtual const wchar_t* pszGetName() const = 0;
  // The name in upper case without accents.
  virtual const wchar_t* pszGetNAME() const = 0;
  virtual bool bComposed() const = 0;
  // The key flags of the item, of component i (the first out of range).
  virtual unsigned short wGetKeyType() const = 0;
  virtual unsigned short wGetKeyType(int i) const = 0;
  virtual unsigned int nGetDimension() const = 0;
  // The native-access face with one external reference the caller gives
  // back.
  virtual INAItemDescription* piGetNAItemDescription() = 0;
  // The machine value type of its values.
  virtual unsigned short wGetKLType() const = 0;
  virtual int nGetIntegerPart() const = 0;
  virtual int nGetDecimalPart() const = 0;
  virtual _GUID vstGetGUID() const = 0;
  virtual const wchar_t* pszGetUnicodeLocale() const = 0;
  // A Unicode item sorted by its locale.
  virtual bool vbUnicodeLinguistic() const = 0;
  virtual const wchar_t* pszGetNameInSource() const = 0;
  virtual const wchar_t* pszGetSourceName() const = 0;
  // The machine's description of an enumeration (combination) item; null
  // when none is attached.
  virtual IEnumerationVM* vpiGetEnumerationVM() const = 0;
  virtual ICombinaisonVM* vpiGetCombinaisonVM() const = 0;
  // A computed column (a value expression), whatever its kind.
  virtual bool vbIsComputedColumnAll() const = 0;
  virtual bool vbIsTimestamp() const = 0;

 protected:
  ~IItem() = default;
};

}  // namespace vj
