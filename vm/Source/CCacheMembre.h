// A machine's reads of members by name keep, for their site in the code,
// where the member they pushed lies: a read made again on an instance held
// the same way pushes the member from the instance's memory without
// searching its name.
//
// Only a read that the search answered with a number filled in place from
// the instance's memory is kept (CManipuleInstance::STMembreEnPlace: a 4- or
// 8-byte integer or an 8-byte real member, no property of that name, no
// section of its own, no association on the way), which depends on nothing
// but the name, the classes' contents and two of the holder's fields, the
// class held and the node the search starts at. An entry answers only a
// read of the same site (the reading treatment's identity and the address
// of the name's cell in its code: a treatment's identity changes with its
// cells) whose holder has the entry's class and node, while the count of
// changes (GenerationResolution.h) is the one read before the entry's
// search: a class reloaded or destroyed, and the read is searched again.
//
// One thread at a time: the cache belongs to its machine, whose thread
// alone runs code on it; the count is shared and atomic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/platform/VJTypes.h"
#include "vm/code/GenerationResolution.h"

namespace vj {

class CCacheMembre {
 public:
  static constexpr std::size_t kNB_ENTREE = 16;
  // Every entry empty, as a new cache's (a machine made as new for its
  // next task). A cache that kept nothing since it was made or last
  // emptied has every entry empty already (m_bGarde): nothing is written.
  void Vide() noexcept {
    if (!m_bGarde) return;
    for (STEntree& st : m_tabEntree) st.nGeneration = 0;
    m_bGarde = false;
  }

  // The holder's two fields that the search reads (the class held, the
  // node it starts at).
  struct STCle {
    const void* pTenue = nullptr;
    const void* pDepart = nullptr;
  };
  // A read's site: the reading treatment's identity and its name's cell.
  struct STSite {
    u64 nIdentite = 0;
    const u8* pbyCellule = nullptr;
  };
  // The member's place from the instance's user area, and its type word.
  // (No initialisers: an entry's is written by Garde.)
  struct STPlace {
    u32 nOffset;
    u16 wType;
  };

  // The place kept for the site and key, if the entry is still good.
  bool bCherche(const STSite& stSite, const STCle& stCle, STPlace& stPlace) const noexcept {
    const STEntree& st = m_tabEntree[s_nPlace(stSite, stCle)];
    if (st.nGeneration != nGenerationResolution() || st.pbySite != stSite.pbyCellule ||
        st.nIdentiteSite != stSite.nIdentite || st.stCle.pTenue != stCle.pTenue ||
        st.stCle.pDepart != stCle.pDepart) {
      return false;
    }
    stPlace = st.stPlace;
    return true;
  }

  // Keeps what a search found; nGeneration is the count read before it.
  void Garde(const STSite& stSite, const STCle& stCle, u64 nGeneration, const STPlace& stPlace) noexcept {
    m_bGarde = true;
    STEntree& st = m_tabEntree[s_nPlace(stSite, stCle)];
    st.stCle = stCle;
    st.pbySite = stSite.pbyCellule;
    st.nIdentiteSite = stSite.nIdentite;
    st.stPlace = stPlace;
    st.nGeneration = nGeneration;
  }

 private:
  // Only the generation is set when the cache is made: an entry is read
  // past it only once Garde has written it whole (a task's machine is made
  // for each task).
  struct STEntree {
    STEntree() noexcept {}
    u64 nGeneration = 0;  // 0: empty (the count starts at 1)
    union {
      STCle stCle;  // the rest: set by Garde
    };
    const u8* pbySite;
    u64 nIdentiteSite;
    STPlace stPlace;
  };

  // The site's cell and the class held choose the entry.
  static std::size_t s_nPlace(const STSite& stSite, const STCle& stCle) noexcept {
    const auto u = reinterpret_cast<std::uintptr_t>(stSite.pbyCellule) ^
                   (reinterpret_cast<std::uintptr_t>(stCle.pTenue) >> 4);
    return static_cast<std::size_t>((u >> 3) ^ (u >> 9)) % kNB_ENTREE;
  }

  STEntree m_tabEntree[kNB_ENTREE];
  // Set by Garde (the only writer of entries), cleared by Vide: while
  // clear, every entry is empty.
  bool m_bGarde = false;
};

}  // namespace vj
