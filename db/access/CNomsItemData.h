// CNomsItemData: a data access's item values by NAME (the compared form of
// their item's name), each name once, in the order the names came in.
//
// A data access holds a handful of item values most often, and every
// opening fills the table and every close empties it: a node and its key
// allocated for each entry, and a bucket array for each access, cost more
// than the comparisons they save. Up to kSANS_INDEX entries a look-up reads
// the list through (the lengths first); past it, an index of the entries'
// places by their names' hash (open addressing, linear probing, at most
// half full) serves, kept up to date by every change, so that a look-up
// only reads. A removal shifts the entries after it and renumbers the
// index: one pass, as the list's own shift is. The values are borrowed:
// the owner counts its uses. Not thread-safe for changes: the owner
// serialises them; look-ups alone may run at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CNomCourt.h"

namespace vj {

class CItemData;

class CNomsItemData {
 public:
  struct STEntree {
    STEntree() = default;
    STEntree(CNomCourt&& s, CItemData* p) noexcept : sNOM(std::move(s)), pcl(p) {}
    STEntree(const CNomCourt& s, CItemData* p) : sNOM(s), pcl(p) {}
    CNomCourt sNOM;
    CItemData* pcl = nullptr;
  };
  static constexpr std::size_t kSANS_INDEX = 16;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  CNomsItemData() = default;
  CNomsItemData(const CNomsItemData&) = delete;
  CNomsItemData& operator=(const CNomsItemData&) = delete;

  // The place of the entry of that name, npos when none.
  std::size_t nTrouve(std::wstring_view s) const;
  // Its value, null when none.
  CItemData* pclTrouve(std::wstring_view s) const {
    const std::size_t n = nTrouve(s);
    return n == npos ? nullptr : m_tab[n].pcl;
  }
  // Its value as pclTrouve answers it, the entry at nPlace compared first:
  // for a caller that expects the name there (each name is in the table
  // once, so an entry of that name is the one).
  CItemData* pclTrouve(std::wstring_view s, std::size_t nPlace) const {
    if (nPlace < m_tab.size() && m_tab[nPlace].sNOM.sv() == s) return m_tab[nPlace].pcl;
    return pclTrouve(s);
  }
  // Adds the entry at the end; false, nothing added, when the name is there
  // already. A refused allocation throws and leaves the table as it was.
  bool xbAjoute(CNomCourt sNOM, CItemData* pcl);
  // Adds the entry at the end, for a caller that has looked the name up
  // and made the room itself. REQUIRES: nTrouve(sNOM) == npos, and
  // xPrepareAjout() called with no change to the table since.
  void AjouteAbsent(CNomCourt sNOM, CItemData* pcl) noexcept;
  // The same, the name copied into the entry in its place (a short name's
  // copy cannot fail; a long one's block refused throws, the table as it
  // was). REQUIRES: as AjouteAbsent.
  void xAjouteAbsent(const CNomCourt& sNOM, CItemData* pcl);
  // The entry at n takes that name, in its place; when another entry has
  // the name, the entry at n is removed instead and false answered (the
  // value is then the caller's). A refused allocation throws and leaves
  // the table as it was. REQUIRES: n < nGetCount().
  bool xbRenomme(std::size_t n, CNomCourt sNOM);
  // Removes the entry at n; its value. REQUIRES: n < nGetCount().
  CItemData* pclRetire(std::size_t n);
  // Removes every entry whose value fRetire accepts, the others keeping
  // their order; the values removed, in their order. A refused allocation
  // throws and leaves the table as it was.
  template <class F>
  std::vector<CItemData*> xtabRetireSi(F fRetire) {
    std::vector<CItemData*> tabRetires;
    std::vector<const CNomCourt*> tabGardes;
    tabGardes.reserve(m_tab.size());
    for (const STEntree& st : m_tab) {
      if (fRetire(st.pcl))
        tabRetires.push_back(st.pcl);
      else
        tabGardes.push_back(&st.sNOM);
    }
    if (tabRetires.empty()) return tabRetires;
    // The new index before any change: it is the one step that allocates.
    std::vector<u32> tabIndex = s_xtabIndex(tabGardes, tabGardes.size());
    std::size_t j = 0;
    for (std::size_t i = 0; i < m_tab.size(); ++i) {
      if (j < tabGardes.size() && tabGardes[j] == &m_tab[i].sNOM) {
        if (j != i) m_tab[j] = std::move(m_tab[i]);
        ++j;
      }
    }
    m_tab.resize(j);
    m_tabIndex.swap(tabIndex);
    return tabRetires;
  }

  // Room for one more entry, in the list and in the index: the next add
  // cannot fail then. A refused allocation throws, the table as it was.
  // The list with room and no index needed yet (a handful of item values
  // at each access made): nothing to make, told in line.
  void xPrepareAjout() {
    if (m_tab.size() < m_tab.capacity() && m_tab.size() < kSANS_INDEX) return;
    __xPrepareAjout();
  }
  // Room for n more entries in the list, for a table that has no index
  // and needs none for them: the next n adds cannot fail then but by a
  // long name's copy. A refused allocation throws, the table as it was.
  // REQUIRES: bVideSansIndex() or no index, nGetCount() + n <= kSANS_INDEX.
  void xPrepareAjoutsSansIndex(std::size_t n) {
    if (m_tab.capacity() < m_tab.size() + n) m_tab.reserve(m_tab.size() + n);
  }
  // xAjouteAbsent in line, for the adds xPrepareAjoutsSansIndex made room
  // for. REQUIRES: as xAjouteAbsent, and no index.
  void xAjouteAbsentSansIndex(const CNomCourt& sNOM, CItemData* pcl) { m_tab.emplace_back(sNOM, pcl); }
  // Empty, and without an index (an index is kept by a table emptied by
  // removals).
  bool bVideSansIndex() const { return m_tab.empty() && m_tabIndex.empty(); }
  // The list itself, for a keeper of its room (CListesRendues) to hand it
  // over or take it. REQUIRES: the table is empty, or its entries' values
  // are let go and the table ends at once (the index is not touched).
  std::vector<STEntree>& tabSalle() noexcept { return m_tab; }
  void Swap(CNomsItemData& cl) noexcept {
    m_tab.swap(cl.m_tab);
    m_tabIndex.swap(cl.m_tabIndex);
  }
  std::size_t nGetCount() const { return m_tab.size(); }
  bool bVide() const { return m_tab.empty(); }
  // The entries, in their order.
  std::vector<STEntree>::const_iterator begin() const { return m_tab.begin(); }
  std::vector<STEntree>::const_iterator end() const { return m_tab.end(); }
  const STEntree& operator[](std::size_t n) const { return m_tab[n]; }

 private:
  static std::size_t s_nHash(std::wstring_view s) { return std::hash<std::wstring_view>{}(s); }
  // xPrepareAjout's making of the list's room and of the index.
  void __xPrepareAjout();
  // The index slot of the entry at n (its 1-based place). REQUIRES: an index.
  std::size_t __nSlotDe(std::size_t n) const;
  // Places entry n in the index. REQUIRES: an index with a free slot.
  void __IndexeEntree(std::size_t n) noexcept;
  // Takes the slot out, the chains after it moved back (no tombstone).
  void __VideSlot(std::size_t nSlot) noexcept;
  // The index of these names in this order, sized for nPour entries: none
  // up to kSANS_INDEX.
  static std::vector<u32> s_xtabIndex(const std::vector<const CNomCourt*>& tabNoms, std::size_t nPour);

  std::vector<STEntree> m_tab;
  std::vector<u32> m_tabIndex;  // entry place + 1, 0: free; empty: no index
};

}  // namespace vj
