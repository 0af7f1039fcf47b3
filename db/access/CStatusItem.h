// CStatusItem: the statuses of one item of a table in one engine context,
// kept by the table's data access parameters under the item's name:
// duplicates (0, 8-bit), memo (5), significant spaces (15) and the cache
// (19, 20, 21). Setting another number does nothing and answers 0.
//
// The statuses live in a management object (CItemManagment) that the item
// values of every access of the context to that name share: an item value
// connected to the user status reads and changes them here.
#pragma once

#include <cstddef>
#include <string>

#include "db/access/CItemManagment.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CStatusTable;

class CStatusItem : public CVJUnknown {
 public:
  // Nameless, with the defaults: duplicates checked, memo 1002, spaces as
  // stored, cache pages 1, 50 and 1000.
  CStatusItem();
  // The table's statuses 0, 5 and 15, the cache at the table's too.
  explicit CStatusItem(const CStatusTable& clTable, const wchar_t* pszNom = nullptr);
  // A copy has a management object of its own.
  CStatusItem(const CStatusItem& cl);
  CStatusItem& operator=(const CStatusItem&) = delete;
  ~CStatusItem() override;
  // A statement's access whose statuses are connected anew copies its
  // table's status items, freed with it: blocks of the class's own size
  // come from the library's recycler (at most kMAX_STATUTS_LIBRES kept), a
  // derived object's of another size from the heap.
  static constexpr std::size_t kMAX_STATUTS_LIBRES = 1024;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // The item's name; null for a nameless status.
  const wchar_t* pszGetItemName() const { return m_bNom ? m_sNom.c_str() : nullptr; }
  // The shared management object (the status item keeps its reference).
  CItemManagment* pclGetItemManagment() const { return m_pclGestion; }

  int nGetStatus(int nStatus) const;
  // The previous value; 0 and nothing changed for a status not kept here.
  int nSetStatus(int nStatus, int nValeur);
  // The duplicates check, the memo status, the space mode and the cache
  // values of the other.
  void CopyStatus(const CStatusItem& cl);
  // Made again as a copy of the other, in place: its name and every value
  // of its management, as the copy constructor makes them (a status item
  // and a management nobody else holds, kept by a set that ended, serve
  // the next set's copy without their blocks made again).
  // REQUIRES: the caller holds the only reference to this status item and
  // to its management (no item value shares it).
  void xReprendCopie(const CStatusItem& cl);
  // The names, the duplicates check, the memo status and the space mode
  // (not the cache values).
  bool bEquals(const CStatusItem& cl) const;

  // A management object filled with the defaults of a new status item (one
  // reference, the caller's).
  static CItemManagment* s_pclNewDefaultManagment();

 private:
  std::wstring m_sNom;
  bool m_bNom = false;
  CItemManagment* m_pclGestion = nullptr;  // one reference
};

}  // namespace vj
