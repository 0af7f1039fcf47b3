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
  // Filter kinds.
  static constexpr u32 kFILTRE_CASSE = 0;
  static constexpr u32 kFILTRE_ACCENT = 1;
  static constexpr u32 kFILTRE_LONGUEUR = 2;
  static constexpr u32 kFILTRE_RTF = 3;
  static constexpr u32 kFILTRE_HTML = 4;
  static constexpr u32 kFILTRE_ARRETS = 5;
  static constexpr u32 kFILTRE_SYNONYMES = 6;
  static constexpr u32 kFILTRE_RACINES = 7;
  static constexpr u32 kFILTRE_VERSION = 8;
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
  // Adds a filter record: a kind above 8 is 72130 (with the table's name);
  // stemming with synonyms is 73518, with accent-insensitivity 73519; a
  // kind present already changes nothing (the first record stays).
  void xAddFilter(const STFiltre& st, const wchar_t* pszTable);
  // A name (73501), items (73502), and stemming neither with synonyms
  // (73518) nor with accent-insensitivity (73519).
  void xCheckDescription() const;

  std::wstring m_sNom;
  u32 m_nVersionTokenizer = 1;
  u32 m_nValeur;
  std::vector<u32> m_tabItems;
  std::vector<STFiltre> m_tabFiltres;
};

}  // namespace vj
