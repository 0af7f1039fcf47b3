// CFTDesc: the description of one full-text index of a table: its name,
// the value its constructor takes, its items (by physical index) and its
// filters (kind, value, parameters). The index itself comes with the
// full-text indexing of the engine.
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CFTDesc {
 public:
  struct STFiltre {
    u32 nGenre = 0;
    u32 nValeur = 0;
    std::vector<u8> tabParametres;
  };

  CFTDesc(const wchar_t* pszNom, u32 nValeur) : m_sNom(pszNom != nullptr ? pszNom : L""), m_nValeur(nValeur) {}

  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  u32 nGetValeur() const { return m_nValeur; }
  int nGetFilterCount() const { return static_cast<int>(m_tabFiltres.size()); }
  // The filter of a kind; null when none.
  const STFiltre* pclGetFilterInfo(u32 nGenre) const {
    for (const STFiltre& st : m_tabFiltres)
      if (st.nGenre == nGenre) return &st;
    return nullptr;
  }
  u32 nGetVersionTokenizer() const { return m_nVersionTokenizer; }

  std::wstring m_sNom;
  u32 m_nVersionTokenizer = 1;
  u32 m_nValeur;
  std::vector<u32> m_tabItems;
  std::vector<STFiltre> m_tabFiltres;
};

}  // namespace vj
