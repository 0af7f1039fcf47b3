#include "db/access/CNomsItemData.h"

#include <utility>

namespace vj {

namespace {

// The slot count of an index for n entries: a power of two, at least twice n.
std::size_t nSlotsPour(std::size_t n) {
  std::size_t nSlots = 64;
  while (nSlots < 2 * n) nSlots *= 2;
  return nSlots;
}

}  // namespace

std::vector<u32> CNomsItemData::s_xtabIndex(const std::vector<const CNomCourt*>& tabNoms, std::size_t nPour) {
  std::vector<u32> tab;
  if (nPour <= kSANS_INDEX) return tab;
  tab.assign(nSlotsPour(nPour), 0);
  const std::size_t nMasque = tab.size() - 1;
  for (std::size_t i = 0; i < tabNoms.size(); ++i) {
    std::size_t k = s_nHash(tabNoms[i]->sv()) & nMasque;
    while (tab[k] != 0) k = (k + 1) & nMasque;
    tab[k] = static_cast<u32>(i + 1);
  }
  return tab;
}

std::size_t CNomsItemData::nTrouve(std::wstring_view s) const {
  if (m_tabIndex.empty()) {
    for (std::size_t i = 0; i < m_tab.size(); ++i)
      if (m_tab[i].sNOM.sv() == s) return i;
    return npos;
  }
  const std::size_t nMasque = m_tabIndex.size() - 1;
  for (std::size_t k = s_nHash(s) & nMasque; m_tabIndex[k] != 0; k = (k + 1) & nMasque) {
    const std::size_t n = m_tabIndex[k] - 1;
    if (m_tab[n].sNOM.sv() == s) return n;
  }
  return npos;
}

std::size_t CNomsItemData::__nSlotDe(std::size_t n) const {
  const std::size_t nMasque = m_tabIndex.size() - 1;
  std::size_t k = s_nHash(m_tab[n].sNOM.sv()) & nMasque;
  while (m_tabIndex[k] != n + 1) k = (k + 1) & nMasque;
  return k;
}

void CNomsItemData::__IndexeEntree(std::size_t n) noexcept {
  const std::size_t nMasque = m_tabIndex.size() - 1;
  std::size_t k = s_nHash(m_tab[n].sNOM.sv()) & nMasque;
  while (m_tabIndex[k] != 0) k = (k + 1) & nMasque;
  m_tabIndex[k] = static_cast<u32>(n + 1);
}

void CNomsItemData::__VideSlot(std::size_t nSlot) noexcept {
  // Each entry of the run after the freed slot moves back into it when its
  // own home is not between the freed slot and its slot (cyclically).
  const std::size_t nMasque = m_tabIndex.size() - 1;
  std::size_t i = nSlot;
  std::size_t j = nSlot;
  for (;;) {
    j = (j + 1) & nMasque;
    if (m_tabIndex[j] == 0) break;
    const std::size_t h = s_nHash(m_tab[m_tabIndex[j] - 1].sNOM.sv()) & nMasque;
    const bool bReste = i <= j ? (i < h && h <= j) : (i < h || h <= j);
    if (bReste) continue;
    m_tabIndex[i] = m_tabIndex[j];
    i = j;
  }
  m_tabIndex[i] = 0;
}

void CNomsItemData::__xPrepareAjout() {
  // The list by half again when full; the index made or doubled when one
  // more would pass half full.
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(m_tab.empty() ? 8 : m_tab.size() + m_tab.size() / 2 + 1);
  const std::size_t n = m_tab.size() + 1;
  if (n <= kSANS_INDEX || (!m_tabIndex.empty() && 2 * n <= m_tabIndex.size())) return;
  std::vector<const CNomCourt*> tabNoms;
  tabNoms.reserve(m_tab.size());
  for (const STEntree& st : m_tab) tabNoms.push_back(&st.sNOM);
  std::vector<u32> tab = s_xtabIndex(tabNoms, n);
  m_tabIndex.swap(tab);
}

void CNomsItemData::xAjouteAbsent(const CNomCourt& sNOM, CItemData* pcl) {
  // The entry made in the list's room (no move of the list): a long name's
  // block is the one step that may fail, before the list or the index
  // changes.
  m_tab.emplace_back(sNOM, pcl);
  if (!m_tabIndex.empty()) __IndexeEntree(m_tab.size() - 1);
}

bool CNomsItemData::xbAjoute(CNomCourt sNOM, CItemData* pcl) {
  if (nTrouve(sNOM.sv()) != npos) return false;
  xPrepareAjout();
  AjouteAbsent(std::move(sNOM), pcl);
  return true;
}

void CNomsItemData::AjouteAbsent(CNomCourt sNOM, CItemData* pcl) noexcept {
  // The room is there: the list's push and the index's slot cannot fail.
  m_tab.push_back(STEntree{std::move(sNOM), pcl});
  if (!m_tabIndex.empty()) __IndexeEntree(m_tab.size() - 1);
}

bool CNomsItemData::xbRenomme(std::size_t n, CNomCourt sNOM) {
  if (m_tab[n].sNOM.sv() == sNOM.sv()) return true;
  if (nTrouve(sNOM.sv()) != npos) {
    pclRetire(n);
    return false;
  }
  if (!m_tabIndex.empty()) __VideSlot(__nSlotDe(n));
  m_tab[n].sNOM.swap(sNOM);
  if (!m_tabIndex.empty()) __IndexeEntree(n);
  return true;
}

CItemData* CNomsItemData::pclRetire(std::size_t n) {
  CItemData* pcl = m_tab[n].pcl;
  if (!m_tabIndex.empty()) {
    __VideSlot(__nSlotDe(n));
    // The entries after it move one place down.
    for (u32& k : m_tabIndex)
      if (k > n + 1) --k;
  }
  m_tab.erase(m_tab.begin() + static_cast<std::ptrdiff_t>(n));
  return pcl;
}

}  // namespace vj
