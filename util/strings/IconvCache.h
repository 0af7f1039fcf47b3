// CIconvCache: iconv descriptors kept open and lent out per (source, target)
// pair of iconv names.
//
// Opening a descriptor loads and links conversion tables; doing it on every
// conversion would dominate the cost of converting short texts, which is
// what the run-time mostly converts. Each pair therefore has a small pool of
// open descriptors. A converter borrows one for the length of one
// conversion (nobody else uses it meanwhile, so its shift state is its own)
// and gives it back reset to the initial state. A pair that iconv refuses is
// remembered, so a list of candidate names is walked cheaply.
//
// Thread-safe. Pools live until the library holding the cache is unloaded
// or the process ends (s_Termine); a pool keeps at most kMaxLibres idle
// descriptors (more are closed when given back).
#pragma once

#include <iconv.h>

namespace vj {

class CIconvCache {
 public:
  static constexpr int kMaxLibres = 8;

  struct STPool;

  // A descriptor on loan; gives it back when destroyed. Move-only.
  class CDescripteur {
   public:
    CDescripteur() = default;
    CDescripteur(CDescripteur&& autre) noexcept;
    CDescripteur& operator=(CDescripteur&& autre) noexcept;
    CDescripteur(const CDescripteur&) = delete;
    CDescripteur& operator=(const CDescripteur&) = delete;
    ~CDescripteur();

    bool bValide() const { return m_pPool != nullptr; }
    iconv_t cd() const { return m_cd; }
    // Gives the descriptor back now (no effect when not valid).
    void Rend();

   private:
    friend class CIconvCache;
    CDescripteur(STPool* pPool, iconv_t cd) : m_pPool(pPool), m_cd(cd) {}
    STPool* m_pPool = nullptr;
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
  };

  // Lends a descriptor converting from pszFrom to pszTo (iconv names, with
  // suffixes such as "//IGNORE"); an invalid one when iconv refuses the pair
  // or cannot open another descriptor.
  static CDescripteur s_Emprunte(const char* pszFrom, const char* pszTo);

  // Idle descriptors held for the pair; -1 when the pair was never asked for
  // (for tests and memory dumps).
  static int s_nNbLibres(const char* pszFrom, const char* pszTo);

  // The end of the cache, run by itself when the library holding it is
  // unloaded or the process ends: idle descriptors are closed and the pools
  // that lend none given back. Descriptors lent after it belong to no pool
  // and are closed when given back; those on loan across it likewise.
  static void s_Termine();
};

}  // namespace vj
