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
// A call of compiled code may also be kept for its site: the identity of
// the calling treatment and the address of the name's cell in its code. The
// entry found by site answers for the name that cell holds (a treatment's
// identity changes with its cells), without the name being read.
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
  // Every entry empty, as a new cache's (a machine made as new for its
  // next task). A cache that kept nothing since it was made or last
  // emptied has every entry empty already (m_bGarde): nothing is written.
  void Vide() noexcept {
    if (!m_bGarde) return;
    for (STEntree& st : m_tabEntree) st.nGeneration = 0;
    m_bGarde = false;
  }

  struct STCle {
    const void* pReelle = nullptr;
    const void* pDepart = nullptr;
    const void* pTenue = nullptr;
    const void* pContexte = nullptr;
    // (Compared pointer by pointer, not as one block: a key just built on
    // the stack is then read from the registers that built it, where a
    // wide load of its four stores would wait for them to reach memory.)
    bool operator==(const STCle& st) const noexcept {
      const auto n = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
      return ((n(pReelle) ^ n(st.pReelle)) | (n(pDepart) ^ n(st.pDepart)) | (n(pTenue) ^ n(st.pTenue)) |
              (n(pContexte) ^ n(st.pContexte))) == 0;
    }
  };
  static_assert(sizeof(STCle) == 4 * sizeof(const void*));

  // A call site: the calling treatment's identity
  // (CCodeTraitement::nGetIdentite) and its name's cell (never null).
  struct STSite {
    u64 nIdentite = 0;
    const u8* pbyCellule = nullptr;
  };

  // The method and treatment kept for the name and key, if the entry is
  // still good. Found, it is kept for the site as well when one is given
  // (pszNom being the name its cell holds).
  bool bCherche(const wchar_t* pszNom, const STCle& stCle, const CKLCommunClass::STInfoMethode*& pst,
                const CCodeInfo*& pclInfo, const STSite* pstSite = nullptr) noexcept {
    const STEntree& st = m_tabEntree[s_nPlace(pszNom, stCle)];
    if (st.nGeneration != nGenerationResolution() || !(st.stCle == stCle)) return false;
    // (The kept name's characters are not zero before its end: a spelling
    // that matched so far is not ended, and its next character can be read.)
    for (std::size_t i = 0; i <= st.nLongueur; ++i) {
      if (st.szNom[i] != pszNom[i]) return false;
    }
    pst = st.pst;
    pclInfo = st.pclInfo;
    if (pstSite != nullptr) {
      __Ecrit(m_tabEntree[s_nPlace(*pstSite, stCle)], st.szNom, st.nLongueur, stCle, st.nGeneration, pst, pclInfo,
              pstSite);
    }
    return true;
  }

  // The method and treatment kept for the call site and key, if the entry
  // is still good.
  bool bChercheSite(const STSite& stSite, const STCle& stCle, const CKLCommunClass::STInfoMethode*& pst,
                    const CCodeInfo*& pclInfo) const noexcept {
    const STEntree& st = m_tabEntree[s_nPlace(stSite, stCle)];
    if (st.nGeneration != nGenerationResolution() || st.pbySite != stSite.pbyCellule ||
        st.nIdentiteSite != stSite.nIdentite || !(st.stCle == stCle)) {
      return false;
    }
    pst = st.pst;
    pclInfo = st.pclInfo;
    return true;
  }

  // Keeps what a search found; nGeneration is the count read before it.
  // With a site, kept for it too (pszNom being the name its cell holds).
  void Garde(const wchar_t* pszNom, const STCle& stCle, u64 nGeneration, const CKLCommunClass::STInfoMethode* pst,
             const CCodeInfo* pclInfo, const STSite* pstSite = nullptr) noexcept {
    std::size_t n = 0;
    while (n <= kLONGUEUR_NOM && pszNom[n] != 0) ++n;
    if (n > kLONGUEUR_NOM) return;
    m_bGarde = true;
    __Ecrit(m_tabEntree[s_nPlace(pszNom, stCle)], pszNom, n, stCle, nGeneration, pst, pclInfo, nullptr);
    if (pstSite != nullptr) {
      __Ecrit(m_tabEntree[s_nPlace(*pstSite, stCle)], pszNom, n, stCle, nGeneration, pst, pclInfo, pstSite);
    }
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
    const u8* pbySite;  // null: kept for its name only
    u64 nIdentiteSite;
    std::size_t nLongueur;  // of szNom, its zero apart
    wchar_t szNom[kLONGUEUR_NOM + 1];
  };

  // (The source st.szNom may be the entry's own.)
  static void __Ecrit(STEntree& st, const wchar_t* pszNom, std::size_t nLongueur, const STCle& stCle, u64 nGeneration,
                      const CKLCommunClass::STInfoMethode* pst, const CCodeInfo* pclInfo,
                      const STSite* pstSite) noexcept {
    if (pszNom != st.szNom) {
      for (std::size_t i = 0; i <= nLongueur; ++i) st.szNom[i] = pszNom[i];
    }
    st.nLongueur = nLongueur;
    st.stCle = stCle;
    st.pst = pst;
    st.pclInfo = pclInfo;
    st.pbySite = pstSite != nullptr ? pstSite->pbyCellule : nullptr;
    st.nIdentiteSite = pstSite != nullptr ? pstSite->nIdentite : 0;
    st.nGeneration = nGeneration;
  }

  // The call site's name (or cell) and the real class choose the entry.
  static std::size_t s_nPlace(const void* pNom, const STCle& stCle) noexcept {
    const auto u = reinterpret_cast<std::uintptr_t>(pNom) ^ (reinterpret_cast<std::uintptr_t>(stCle.pReelle) >> 4);
    return static_cast<std::size_t>((u >> 3) ^ (u >> 9)) % kNB_ENTREE;
  }
  static std::size_t s_nPlace(const STSite& stSite, const STCle& stCle) noexcept {
    return s_nPlace(stSite.pbyCellule, stCle);
  }

  STEntree m_tabEntree[kNB_ENTREE];
  // Set by Garde, cleared by Vide: while clear, every entry is empty. (The
  // other writer of entries, bCherche's copy for a site, copies an entry it
  // found good, which only a Garde since the last Vide can have written.)
  bool m_bGarde = false;
};

}  // namespace vj
