// CItemDataQuery: an item of a query result as a registry of a query sees
// it: the item's name, the name of the table it comes from (null when the
// item names none) and its lookup mode word. The mode word without its top
// bit says how a search for this item matches the items of a query
// (CHashItemDataQuery): 0 by item and, when a table is named, by table
// name; 1 by item name alone; any other value matches nothing. The top bit
// is the owner's own mark.
//
// The values, and the item data behind them, come with the query items.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CItemDataQuery {
 public:
  static constexpr u16 kMODE_ITEM_ET_TABLE = 0;
  static constexpr u16 kMODE_ITEM_SEUL = 1;
  static constexpr u16 kMARQUE_MODE = 0x8000;  // not part of the lookup mode

  // REQUIRES: pszItem not null; pszTable null or a text.
  CItemDataQuery(const wchar_t* pszItem, const wchar_t* pszTable, u16 wMode)
      : m_sItem(pszItem), m_bTable(pszTable != nullptr), m_sTable(pszTable != nullptr ? pszTable : L""), m_wMode(wMode) {}

  const wchar_t* pszGetItemName() const { return m_sItem.c_str(); }
  // Null when the item names no table.
  const wchar_t* pszGetTableName() const { return m_bTable ? m_sTable.c_str() : nullptr; }
  u16 wGetMode() const { return m_wMode; }
  // The lookup mode: the mode word without its top bit.
  u16 wGetModeRecherche() const { return static_cast<u16>(m_wMode & ~kMARQUE_MODE); }

 private:
  std::wstring m_sItem;
  bool m_bTable;
  std::wstring m_sTable;
  u16 m_wMode;
};

}  // namespace vj
