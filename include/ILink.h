// ILink: the read-only face of a link between two tables that the other
// libraries see: its primary table and key item, its foreign key item and
// the cardinalities of both sides (-1: no upper bound).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class ILink {
 public:
  virtual u32 dwRelease() = 0;
  virtual const wchar_t* pzGetTablePrimary() const = 0;
  virtual const wchar_t* pzGetItemPrimary() const = 0;
  virtual const wchar_t* pzGetItemForeign() const = 0;
  virtual int nGetPrimaryMin() const = 0;
  virtual int nGetPrimaryMax() const = 0;
  virtual int nGetForeignMin() const = 0;
  virtual int nGetForeignMax() const = 0;

 protected:
  ~ILink() = default;
};

}  // namespace vj
