// CItemDataQuery: one column of a query: the item value behind it, the
// name under which the query shows it (alias) and the file it comes from.
// Queries keep their columns in a hash table by item name; search keys are
// built on the stack with a mode:
// - 0: the item name and, when the key has one (even an empty one), the table name match,
//   both ignoring case and accents;
// - 1: the item name alone matches;
// - 2: a column that owns its strings (an empty column has mode 2); it is
//   never matched as a key.
// Only a column of mode 2 owns its strings; the others borrow the strings
// given to their constructor. Bit 31 of the mode word: the table name is
// fixed (else it is taken from the holder's access).
#pragma once

#include <cstddef>
#include <string>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CNomCourt.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CItemData;
class ICopyContextInfo;

class CItemDataQuery : public CVJUnknown {
 public:
  enum eSEARCHMODE : u32 { MODE_ITEM_ET_TABLE = 0, MODE_ITEM = 1, MODE_PROPRE = 2 };
  static constexpr u32 kTABLE_FIXE = 0x80000000;

  CItemDataQuery() : m_nMode(MODE_PROPRE) {}
  // A search key borrowing its strings.
  CItemDataQuery(const wchar_t* pszTable, const wchar_t* pszItem, eSEARCHMODE eMode)
      : m_nMode(eMode), m_pszAliasEmprunte(pszItem), m_pszTableEmprunte(pszTable) {}
  ~CItemDataQuery() override;
  CItemDataQuery(const CItemDataQuery&) = delete;
  CItemDataQuery& operator=(const CItemDataQuery&) = delete;

  eSEARCHMODE eGetMode() const { return static_cast<eSEARCHMODE>(m_nMode & ~kTABLE_FIXE); }
  // The alias, else the bound holder's item name.
  const wchar_t* pszGetItemName() const;
  // With a holder and a table name not fixed: the alias of the holder's
  // access in its query; otherwise the stored table name.
  const wchar_t* pszGetTableName() const;
  CItemData* pclGetItemData() const { return m_pclItemData; }
  // Binds and references a holder (a former one is not released).
  void SetItemData(CItemData* pcl);
  void xSetTableName(const wchar_t* psz, bool bFixe);
  void xSetAliasName(const wchar_t* psz);

  // A copy for another context (one reference, the caller's), entered in
  // the map of copies:
  // the same names and mode, holding the copy of the item value (the one
  // the map has, else a new one). REQUIRES: a column (mode 2).
  CItemDataQuery* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   u32 nFlags) const;

  // The hash of a column: the sum of its item name's characters mapped
  // ignoring case and accents.
  static u32 nHash(const CItemDataQuery& cl);
  // Whether a search key (its mode decides) matches a column.
  static bool bMatches(const CItemDataQuery& clCle, const CItemDataQuery& clColonne);

  // A statement makes one a column of its query access's, freed at its end:
  // blocks of the class's own size come from the library's recycler (at most
  // kMAX_COLONNES_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_COLONNES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

 private:
  const wchar_t* __pszAlias() const { return eGetMode() == MODE_PROPRE ? __psz(m_sAlias, m_bAlias) : m_pszAliasEmprunte; }
  const wchar_t* __pszTable() const { return eGetMode() == MODE_PROPRE ? __psz(m_sTable, m_bTable) : m_pszTableEmprunte; }
  static const wchar_t* __psz(const CNomCourt& s, bool b) { return b ? s.c_str() : nullptr; }

  u32 m_nMode;
  CItemData* m_pclItemData = nullptr;  // both counts taken
  const wchar_t* m_pszAliasEmprunte = nullptr;
  const wchar_t* m_pszTableEmprunte = nullptr;
  CNomCourt m_sAlias;
  CNomCourt m_sTable;
  bool m_bAlias = false;
  bool m_bTable = false;
};

}  // namespace vj
