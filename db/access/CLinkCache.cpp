// The links of a context by name and the switches of its integrity checks.
#include "db/access/CLinkCache.h"

#include <cstdlib>
#include <memory>

#include "db/analysis/CVJDInfoLiaison.h"
#include "db/module/ErreursQB.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringMap.h"

namespace vj {

// Gives the key used by both the link map and the status map, so a name finds its entry whatever
// its case or accents. Null gives an empty key.
std::wstring LinkStandardName(const wchar_t* psz) {
  if (psz == nullptr) return std::wstring();
  std::unique_ptr<wchar_t, decltype(&std::free)> p(STR_xpszCreateStandard(psz), &std::free);
  return std::wstring(p.get());
}

// ---- CLinkCache.

void CLinkCache::ClearLinkCache() {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  // The map is emptied before the first release, so the cache no longer holds a link that is being
  // released. Each release gives back the reference taken in xAddLinkInCache.
  std::map<std::wstring, CLink*> tab;
  tab.swap(m_tabLiens);
  for (auto& [s, pcl] : tab) pcl->dwRelease();
}

bool CLinkCache::bLinkExist(const wchar_t* pszNom) const {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  return m_tabLiens.count(LinkStandardName(pszNom)) != 0;
}

void CLinkCache::xAddLinkInCache(CLink* pcl) {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  std::wstring s = LinkStandardName(pcl->pzGetName());
  // The new reference is taken before the old one is dropped. If the same link is added again, its
  // count goes up and back down; the other order could destroy it in between.
  pcl->dwAddRef();
  auto [it, bNouveau] = m_tabLiens.try_emplace(std::move(s), pcl);
  if (!bNouveau) {
    CLink* pclAvant = it->second;
    it->second = pcl;
    pclAvant->dwRelease();
  }
}

// The caller receives its own reference and must release it. It is taken under the lock, so
// ClearLinkCache cannot drop the link between the search and the return.
CLink* CLinkCache::pclGetLink(const wchar_t* pszNom) const {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  const auto it = m_tabLiens.find(LinkStandardName(pszNom));
  if (it == m_tabLiens.end()) return nullptr;
  it->second->dwAddRef();
  return it->second;
}

CLink* CLinkCache::xpclGetLink(const CVJDInfoLiaison* pInfo) {
  // Held over both search and insertion, so two threads cannot each build the same link. The calls
  // below lock again, which the recursive mutex allows.
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  if (CLink* pcl = pclGetLink(pInfo->pszGetNom())) return pcl;
  auto* pcl = new CLink(pInfo);
  // This reference is the caller's; xAddLinkInCache takes another for the cache.
  pcl->dwAddRef();
  xAddLinkInCache(pcl);
  return pcl;
}

// Throws when a cached link already has the same foreign table and item. The new link's own name
// is not exempted, so the check must come before xAddLinkInCache or the link would collide with
// itself.
void CLinkCache::xCheckForeignKeyLink(const CLink* pclNouveau) const {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  const std::wstring sTable = LinkStandardName(pclNouveau->pzGetTableForeign());
  const std::wstring sItem = LinkStandardName(pclNouveau->pzGetItemForeign());
  for (const auto& [s, pcl] : m_tabLiens) {
    if (LinkStandardName(pcl->pzGetTableForeign()) != sTable || LinkStandardName(pcl->pzGetItemForeign()) != sItem)
      continue;
    const auto Texte = [](const wchar_t* psz) { return psz != nullptr ? psz : L""; };
    xThrowError(27, 197, 71205u, Texte(pclNouveau->pzGetTableForeign()), Texte(pclNouveau->pzGetItemForeign()),
                Texte(pclNouveau->pzGetName()), Texte(pcl->pzGetName()));
  }
}

void CLinkCache::LinkCacheCopy(const CLinkCache& clSource) {
  // The links are shared, not duplicated: each gains a reference and replaces a link of the same
  // name already here.
  for (const auto& [s, pcl] : clSource.m_tabLiens) xAddLinkInCache(pcl);
}

std::size_t CLinkCache::nGetCount() const {
  const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
  return m_tabLiens.size();
}

// ---- CLinkStatus.

// The bit of a kind on the primary side (plus 3 on the foreign side); 0
// for a kind other than 1 to 3.
u8 CLinkStatus::nBitKind(int eKind) {
  switch (eKind) {
    case 1: return 0x04;
    case 2: return 0x01;
    case 3: return 0x02;
    default: return 0;
  }
}

bool CLinkStatus::bLinkActif(const CLink* pcl, int eKind, int nSide) const {
  const u8 nBit = nBitKind(eKind);
  // A kind without a bit counts as active here, while bGetLinkStatus answers false for it.
  if (nBit == 0) return true;
  if (pcl != nullptr && !m_tabStatuts.empty()) {
    const auto it = m_tabStatuts.find(LinkStandardName(pcl->pzGetName()));
    // Side 0 reads the bits shifted by 3, so kind 2 is 0x08 there and 0x01 on the other side. A
    // link with its own entry ignores m_nGlobal.
    if (it != m_tabStatuts.end()) return (it->second.nBits & (nSide == 0 ? nBit << 3 : nBit)) != 0;
  }
  return (m_nGlobal & nBit) != 0;
}

bool CLinkStatus::bAllLinkDisable(int eKind) const {
  const u8 nBit = nBitKind(eKind);
  if (nBit == 0 || (m_nGlobal & nBit) != 0) return false;
  for (const auto& [s, cl] : m_tabStatuts)
    if ((cl.nBits & (nBit | (nBit << 3))) != 0) return false;
  return true;
}

bool CLinkStatus::bGetLinkStatus(int eKind) const {
  // Kind 4 stands for the three kinds together and is on as soon as one of them is.
  if (eKind == 4) return (m_nGlobal & 0x07) != 0;
  const u8 nBit = nBitKind(eKind);
  return nBit != 0 && (m_nGlobal & nBit) != 0;
}

bool CLinkStatus::_bSetStatus(int eKind, bool bActif) {
  const u8 nBit = eKind == 4 ? 0x07 : nBitKind(eKind);
  if (nBit == 0) return true;
  const bool bAvant = (m_nGlobal & nBit) != 0;
  const u8 nDeux = static_cast<u8>(nBit | (nBit << 3));
  m_nGlobal = bActif ? static_cast<u8>(m_nGlobal | nBit) : static_cast<u8>(m_nGlobal & ~nBit);
  // Existing entries are overwritten on both sides, since bLinkActif would otherwise keep reading
  // their old bits. For kind 3 the mask is 0x02 | 0x10 = 0x12.
  for (auto& [s, cl] : m_tabStatuts)
    cl.nBits = bActif ? static_cast<u8>(cl.nBits | nDeux) : static_cast<u8>(cl.nBits & ~nDeux);
  return bAvant;
}

CLinkStatus::__CStatus* CLinkStatus::__pclStatus(const wchar_t* pszLien) {
  auto [it, bNouveau] = m_tabStatuts.try_emplace(LinkStandardName(pszLien));
  if (bNouveau) {
    it->second.sNom = pszLien != nullptr ? pszLien : L"";
    // A new entry starts from the global switches on both sides, for instance 0x05 gives 0x2D.
    // Starting from 0 would turn off the link's other kinds as soon as one was set.
    it->second.nBits = static_cast<u8>((m_nGlobal & 0x07) | ((m_nGlobal & 0x07) << 3));
  }
  return &it->second;
}

bool CLinkStatus::_bSetStatus(const wchar_t* pszLien, int eKind, bool bActif) {
  const u8 nBit = eKind == 4 ? 0x07 : nBitKind(eKind);
  if (nBit == 0) return true;
  __CStatus* p = __pclStatus(pszLien);
  const u8 nDeux = static_cast<u8>(nBit | (nBit << 3));
  // True if either side was on, or for kind 4 if one of the six bits was.
  const bool bAvant = (p->nBits & nDeux) != 0;
  p->nBits = bActif ? static_cast<u8>(p->nBits | nDeux) : static_cast<u8>(p->nBits & ~nDeux);
  return bAvant;
}

bool CLinkStatus::_bSetStatus(const wchar_t* pszLien, int nSide, int eKind, bool bActif) {
  u8 nBit = eKind == 4 ? 0x07 : nBitKind(eKind);
  if (nBit == 0) return true;
  if (nSide == 0) nBit = static_cast<u8>(nBit << 3);
  __CStatus* p = __pclStatus(pszLien);
  const bool bAvant = (p->nBits & nBit) != 0;
  p->nBits = bActif ? static_cast<u8>(p->nBits | nBit) : static_cast<u8>(p->nBits & ~nBit);
  return bAvant;
}

void CLinkStatus::vxCopyContext(void*, const CLinkStatus* pclSource, CHashTableBounce* pclCopie, void*, u32) {
  // Records which object stands for the source in this copy, once only if it is already known.
  if (pclCopie != nullptr && pclCopie->pGetElement(pclSource) == nullptr)
    pclCopie->xAddElement(const_cast<CLinkStatus*>(pclSource), this);
  m_nGlobal = pclSource->m_nGlobal;
  // Entries are merged: the source's replace those of the same name, and others already here
  // remain.
  for (const auto& [s, cl] : pclSource->m_tabStatuts) m_tabStatuts[s] = cl;
}

}  // namespace vj
