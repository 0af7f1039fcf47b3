// A machine's calls of methods by name keep what they found: the method
// chosen for a class seen from a holder, and its treatment in the context of
// the call. A repeated call on the same class skips both searches.
//
// An entry answers only a call of the same spelling whose real class, start
// node, held class and context are the entry's, while the count of changes
// (GenerationResolution.h) is the one read before the entry's search: a
// class reloaded or destroyed, treatments added or removed, and the entry is
// searched again. Names too long for an entry are never kept.
//
// One thread at a time: the cache belongs to its machine, whose thread alone
// runs calls on it; the count is shared and atomic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/platform/VJTypes.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/code/GenerationResolution.h"

namespace vj {

class CCodeInfo;

class CCacheMethode {
 public:
  static constexpr std::size_t kNB_ENTREE = 16;
  static constexpr std::size_t kLONGUEUR_NOM = 31;

  struct STCle {
    const void* pReelle = nullptr;
    const void* pDepart = nullptr;
    const void* pTenue = nullptr;
    const void* pContexte = nullptr;
    bool operator==(const STCle&) const = default;
  };

  // The method and treatment kept for the name and key, if the entry is
  // still good.
  bool bCherche(const wchar_t* pszNom, const STCle& stCle, const CKLCommunClass::STInfoMethode*& pst,
                const CCodeInfo*& pclInfo) const noexcept {
    const STEntree& st = m_tabEntree[s_nPlace(pszNom, stCle)];
    if (st.nGeneration != nGenerationResolution() || !(st.stCle == stCle)) return false;
    // (The kept name's characters are not zero before its end: a spelling
    // that matched so far is not ended, and its next character can be read.)
    for (std::size_t i = 0; i <= st.nLongueur; ++i) {
      if (st.szNom[i] != pszNom[i]) return false;
    }
    pst = st.pst;
    pclInfo = st.pclInfo;
    return true;
  }

  // Keeps what a search found; nGeneration is the count read before it.
  void Garde(const wchar_t* pszNom, const STCle& stCle, u64 nGeneration, const CKLCommunClass::STInfoMethode* pst,
             const CCodeInfo* pclInfo) noexcept {
    std::size_t n = 0;
    while (n <= kLONGUEUR_NOM && pszNom[n] != 0) ++n;
    if (n > kLONGUEUR_NOM) return;
    STEntree& st = m_tabEntree[s_nPlace(pszNom, stCle)];
    for (std::size_t i = 0; i <= n; ++i) st.szNom[i] = pszNom[i];
    st.nLongueur = n;
    st.stCle = stCle;
    st.pst = pst;
    st.pclInfo = pclInfo;
    st.nGeneration = nGeneration;
  }

 private:
  // Only the generation is set when the cache is made: an entry is read
  // past it only once Garde has written it whole. A task's machine is made
  // for each task, and its 2.9 KB of entries would otherwise be zeroed each
  // time.
  struct STEntree {
    STEntree() noexcept {}
    u64 nGeneration = 0;  // 0: empty (the count starts at 1)
    union {
      STCle stCle;  // the rest: set by Garde
    };
    const CKLCommunClass::STInfoMethode* pst;
    const CCodeInfo* pclInfo;
    std::size_t nLongueur;  // of szNom, its zero apart
    wchar_t szNom[kLONGUEUR_NOM + 1];
  };

  // The call site's name and the real class choose the entry.
  static std::size_t s_nPlace(const wchar_t* pszNom, const STCle& stCle) noexcept {
    const auto u = reinterpret_cast<std::uintptr_t>(pszNom) ^ (reinterpret_cast<std::uintptr_t>(stCle.pReelle) >> 4);
    return static_cast<std::size_t>((u >> 3) ^ (u >> 9)) % kNB_ENTREE;
  }

  STEntree m_tabEntree[kNB_ENTREE];
};

}  // namespace vj
