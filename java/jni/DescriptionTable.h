// The serialised table description that Java receives as a byte array: no
// header, no packing, every integer big-endian.
//
//   field                        width   source
//   logical name                 string  table pszGetLogicalName
//   physical name                string  table pszGetPhysicalName
//   abbreviation                 string  table vpszGetAbbreviation
//   null supported               u8      table bGetNullSupported (0 or 1)
//   item count N                 u32     table vnGetNumItemsVisible
//   N item records, item i = piGetItem(i), each:
//     name                       string  pszGetName
//     analysis type              u32     veGetAnalysisType
//     key type                   u16     wGetKeyType()
//     logical size               u32     nGetLogicalSize(0)
//     dimension                  u32     nGetDimension
//     default value              string  pclGetDefaultValue(-1) as text
//     default value is null      u8      vbNullDefaultValue (0 or 1)
//     component count C          u32     nGetNumComponents for a composed key, else 0
//     C component records, j from 0:
//       component name           string  piComponent(j + 1) pszGetName
//       component key type       u16     wGetKeyType(j)
//
// A string is a u32 L and L bytes: the UTF-8 text and a terminating zero
// (L = UTF-8 length + 1); a null string is the u32 0 alone. The default
// value is the value's kind (without the null mark) and content cast to a
// wide string; a missing value or a failed cast writes the u32 0. Each item
// is released after its record.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class IQBDataSourceDescription;

class DescriptionTable {
 public:
  static std::vector<u8> s_Ecrit(IQBDataSourceDescription* piDescription);
};

}  // namespace vj
