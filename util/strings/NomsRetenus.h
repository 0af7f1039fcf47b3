// The answers a thread computed last for short names in ASCII alone.
//
// Mapping a name through the locale information (its standard form, its
// compared form, the hash of its mapped form) asks the Unicode library,
// some thousands of instructions, for an answer that does not change while
// the same locale information answers under the same mode. The names a
// program passes at every call are few and short: a small ring of the last
// answers, one per thread, keeps them. Names with other characters are
// mapped each time: their form may change when the Unicode library comes.
//
// Not thread-safe by design: each user holds one `thread_local`.
#pragma once

#include <cstddef>
#include <cwchar>
#include <utility>

namespace vj {

class IInfoLocale;

template <class TValeur, std::size_t kLONGUEUR, std::size_t kNOMBRE>
class CNomsRetenus {
 public:
  // The length of a name that can be kept: in ASCII alone, not empty and at
  // most kLONGUEUR characters; 0 otherwise.
  static std::size_t s_nLongueurRetenue(const wchar_t* psz) {
    if (psz == nullptr) return 0;
    std::size_t n = 0;
    for (; psz[n] != 0; ++n)
      if (n == kLONGUEUR || psz[n] < 0 || psz[n] >= 0x80) return 0;
    return n;
  }

  // The answer kept for the name of n characters (s_nLongueurRetenue), or null.
  // REQUIRES: n > 0.
  const TValeur* pTrouve(const IInfoLocale* piLocale, unsigned int nMode, const wchar_t* psz,
                         std::size_t n) const {
    // The names of one length differ most often by their first character:
    // it is compared before the call that compares them whole.
    const wchar_t cPremier = psz[0];
    for (const STEntree& st : m_tab)
      if (st.n == n && st.szSource[0] == cPremier && st.nMode == nMode && st.piLocale == piLocale &&
          std::wmemcmp(st.szSource, psz, n) == 0)
        return &st.v;
    return nullptr;
  }

  // Keeps an answer in place of the oldest one.
  void Retiens(const IInfoLocale* piLocale, unsigned int nMode, const wchar_t* psz, std::size_t n, TValeur v) {
    STEntree& st = m_tab[m_nProchain];
    m_nProchain = (m_nProchain + 1) % kNOMBRE;
    st.n = 0;
    st.v = std::move(v);
    st.piLocale = piLocale;
    st.nMode = nMode;
    std::wmemcpy(st.szSource, psz, n);
    st.n = n;
  }

 private:
  struct STEntree {
    const IInfoLocale* piLocale = nullptr;
    unsigned int nMode = 0;
    std::size_t n = 0;  // 0: empty
    wchar_t szSource[kLONGUEUR];
    TValeur v{};
  };
  STEntree m_tab[kNOMBRE];
  std::size_t m_nProchain = 0;
};

}  // namespace vj
