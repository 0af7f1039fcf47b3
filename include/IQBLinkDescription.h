// IQBLinkDescription: a link description as the language's link variables
// hold it (object 77 of the engine, "QBLinkDescription" to the machine):
// the link's name, its primary and foreign tables and items, the
// cardinalities of both sides and the rules applied when a primary record
// is deleted or its key modified (the language's constants 2020 to 2023).
// Slot order is the family's, reserved slots included.
//
// Setters answer false with the error filled (the error object may be
// null); a locked link (one the engine accepted or read from the analysis)
// refuses them all. Text getters answer null for a text never set.
#pragma once

#include "include/IQBDescription.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;
class CXError;

class IQBLinkDescription : public IQBDescription {
 public:
  virtual bool bSetName(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetTablePrimary(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetTableForeign(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetItemPrimary(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetItemForeign(const wchar_t* psz, CXError* pclErreur) = 0;
  virtual bool bSetPrimaryCardinalityMin(int n, CXError* pclErreur) = 0;
  virtual bool bSetForeignCardinalityMin(int n, CXError* pclErreur) = 0;
  virtual bool bSetPrimaryCardinalityMax(int n, CXError* pclErreur) = 0;
  virtual bool bSetForeignCardinalityMax(int n, CXError* pclErreur) = 0;
  virtual bool bSetModificationRule(int e, CXError* pclErreur) = 0;
  virtual bool bSetDeletionRule(int e, CXError* pclErreur) = 0;
  virtual const wchar_t* pzGetName() const = 0;
  virtual const wchar_t* pzGetTablePrimary() const = 0;
  virtual const wchar_t* pzGetTableForeign() const = 0;
  virtual const wchar_t* pzGetItemPrimary() const = 0;
  virtual const wchar_t* pzGetItemForeign() const = 0;
  virtual int nGetPrimaryMin() const = 0;
  virtual int nGetPrimaryMax() const = 0;
  virtual int nGetForeignMin() const = 0;
  virtual int nGetForeignMax() const = 0;
  virtual int eGetModificationRule() const = 0;
  virtual int eGetDeletionRule() const = 0;
  virtual void m81EmptyMethodQBLinkDescription() {}
  virtual void m82EmptyMethodQBLinkDescription() {}
  virtual void m83EmptyMethodQBLinkDescription() {}
  virtual void m84EmptyMethodQBLinkDescription() {}
  virtual void m85EmptyMethodQBLinkDescription() {}
  virtual void m86EmptyMethodQBLinkDescription() {}
  virtual void m87EmptyMethodQBLinkDescription() {}
  virtual void m88EmptyMethodQBLinkDescription() {}
  virtual void m89EmptyMethodQBLinkDescription() {}
  virtual void m90EmptyMethodQBLinkDescription() {}
  virtual void m91EmptyMethodQBLinkDescription() {}
  virtual void m92EmptyMethodQBLinkDescription() {}
  virtual void m93EmptyMethodQBLinkDescription() {}
  virtual void m94EmptyMethodQBLinkDescription() {}
  virtual void m95EmptyMethodQBLinkDescription() {}
  virtual void m96EmptyMethodQBLinkDescription() {}
  virtual ~IQBLinkDescription() = default;
  virtual u32 dwRelease() = 0;
  // The form read after its kind byte; the form written with its kind byte.
  virtual bool bDeserialize(CVJBuffer* pclBuffer, unsigned int nFlags) = 0;
  virtual bool bSerialize(CVJBuffer* pclBuffer, unsigned int nFlags) = 0;
};

}  // namespace vj
