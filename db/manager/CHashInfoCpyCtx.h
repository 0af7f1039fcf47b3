// CHashInfoCpyCtx: the answer of the servers to a context copy: for each
// (server client, former object id, kind) the id of the object's duplicate
// on that server. Kinds: 0 data access, 1 filter, 2 record count, 3 item
// value, 4 any. The copied objects look their ids up in it; an object
// whose id has no entry has no duplicate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "util/platform/VJTypes.h"

namespace vj {

class CQBClient;

// An original object of a server: its client, its id there, its kind.
struct CCpyCtxInfoOriginal {
  CQBClient* pclClient;
  u32 nIdOriginal;
  u32 nKind;
};

class CHashInfoCpyCtx {
 public:
  static constexpr u32 kGENRE_ACCES = 0;
  static constexpr u32 kGENRE_FILTRE = 1;
  static constexpr u32 kGENRE_COMPTE = 2;
  static constexpr u32 kGENRE_ITEM_DATA = 3;
  static constexpr u32 kGENRE_TOUT = 4;

  void Add(const CQBClient* pclClient, u32 nAncien, u32 eGenre, u32 nNouveau) {
    m_tab[STCle{pclClient, nAncien, eGenre}] = nNouveau;
  }
  bool bGet(const CQBClient* pclClient, u32 nAncien, u32 eGenre, u32* pnNouveau) const {
    const auto it = m_tab.find(STCle{pclClient, nAncien, eGenre});
    if (it == m_tab.end()) return false;
    *pnNouveau = it->second;
    return true;
  }
  // The new id of the kind, else of kind 4; 0 without entry.
  u32 nGetNewId(const CQBClient* pclClient, u32 nAncien, u32 eGenre) const {
    u32 n = 0;
    if (bGet(pclClient, nAncien, eGenre, &n) || bGet(pclClient, nAncien, kGENRE_TOUT, &n)) return n;
    return 0;
  }
  // The same by original (xAdd throws std::bad_alloc).
  void xAdd(const CCpyCtxInfoOriginal& st, u32 nNouveau) { Add(st.pclClient, st.nIdOriginal, st.nKind, nNouveau); }
  bool bGet(const CCpyCtxInfoOriginal& st, u32* pnNouveau) const {
    return bGet(st.pclClient, st.nIdOriginal, st.nKind, pnNouveau);
  }
  std::size_t nGetCount() const { return m_tab.size(); }

  // The value of the entry that matches: same client and id, and the same
  // kind or kind 4 on either side (the exact kind first); null when none.
  u32* pnGetMatching(const CQBClient* pclClient, u32 nAncien, u32 eGenre) {
    const STCle stCle{pclClient, nAncien, eGenre};
    if (const auto it = m_tab.find(stCle); it != m_tab.end()) return &it->second;
    if (m_tab.empty()) return nullptr;
    // Every kind of one object shares its bucket.
    const std::size_t nSeau = m_tab.bucket(stCle);
    for (auto it = m_tab.begin(nSeau); it != m_tab.end(nSeau); ++it) {
      const STCle& st = it->first;
      if (st.pclClient == pclClient && st.nAncien == nAncien && (st.eGenre == kGENRE_TOUT || eGenre == kGENRE_TOUT))
        return &it->second;
    }
    return nullptr;
  }
  // Calls fn(client, id, kind, value) for every entry.
  template <typename F>
  void ForEach(F&& fn) const {
    for (const auto& [st, n] : m_tab) fn(st.pclClient, st.nAncien, st.eGenre, n);
  }

 private:
  struct STCle {
    const CQBClient* pclClient;
    u32 nAncien;
    u32 eGenre;
    bool operator==(const STCle& st) const {
      return pclClient == st.pclClient && nAncien == st.nAncien && eGenre == st.eGenre;
    }
  };
  // The bucket of the servers' answer: the former id XOR the low 32 bits of
  // the client's address (not the kind, so that kind 4 finds the others).
  struct STHache {
    std::size_t operator()(const STCle& st) const {
      return static_cast<std::size_t>(st.nAncien ^ static_cast<u32>(reinterpret_cast<std::uintptr_t>(st.pclClient)));
    }
  };
  std::unordered_map<STCle, u32, STHache> m_tab;
};

}  // namespace vj
