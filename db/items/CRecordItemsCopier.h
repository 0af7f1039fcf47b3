// CRecordItemsCopier: copies the item values of a record of one access
// into the current record of another (or the same) access: all items by
// name, the items of a list, or two lists paired position by position.
// Each pair goes through the destination's value copy, which converts
// between item types.
//
// Options: 0x20 resets the destination first (and copies a record onto
// itself through a clone); 0x800 copies automatic identifiers too; the
// other bits pass to the value copy.
//
// The checks run before anything changes (internal references 142.n):
// 71036 a listed item missing (1), 72311 an automatic identifier in the
// destination list without 0x800 (2), 71007 a composed key in it (3),
// 72306 lists of different lengths (4), 72317 no item in common (5).
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CItem;
class CRecord;

class CRecordItemsCopier {
 public:
  static constexpr u32 kOPTION_RAZ = 0x20;
  static constexpr u32 kOPTION_IDAUTO = 0x800;

  CRecordItemsCopier() = delete;

  // A null source record: the source's current record. A null list: none.
  static void xCopyRecordItems(CDataAccess* pclCible, CDataAccess* pclSource, CRecord* pclRecordSource,
                               const wchar_t* pszItemsCible, const wchar_t* pszItemsSource, u32 nOptions);

 private:
  static void __xCheckItems(CDataAccess* pclCible, const std::vector<std::wstring>* pCible, CDataAccess* pclSource,
                            const std::vector<std::wstring>* pSource, u32 nOptions);
  static void __xCopyItem(CDataAccess* pclCible, CDataAccess* pclSource, CRecord* pclRecordSource,
                          CItem* pclItemSource, CItem* pclItemCible, u32 nOptions);
};

}  // namespace vj
