// CFTDesc: the description of one full-text index of a table: its name,
// the value its constructor takes, its items (by physical index) and its
// filters (kind, value, parameters). The index itself comes with the
// full-text indexing of the engine.
//
// It is also the language's full-text index value: its members read and
// write the filters (a sensitivity is the absence of its filter; a minimal
// length, list or stemming language of 0 or empty removes its filter; the
// lists pass as text, words separated by tabs, synonym groups by CR LF),
// and its items as their names joined with "+", until the description is
// given to a table.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CFTDesc final : public CObjetAdministration<CFTDesc> {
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

  CFTDesc() : CFTDesc(L"", 0) {}
  CFTDesc(const wchar_t* pszNom, u32 nValeur) : m_sNom(pszNom != nullptr ? pszNom : L""), m_nValeur(nValeur) {}
  // A new description of the same index (no holder, no language link).
  CFTDesc(const CFTDesc& cl)
      : CObjetAdministration<CFTDesc>(),
        m_sNom(cl.m_sNom),
        m_nVersionTokenizer(cl.m_nVersionTokenizer),
        m_nValeur(cl.m_nValeur),
        m_tabItems(cl.m_tabItems),
        m_tabFiltres(cl.m_tabFiltres),
        m_sRubriques(cl.m_sRubriques) {}
  CFTDesc& operator=(const CFTDesc&) = delete;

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

  // ---- The language value. Each takes the call context and the error; a
  // setter that refuses its value fills the error and changes nothing.
  void CopieObjet(CCtxInfo*, CXError*, const CFTDesc& cl);
  void RAZObjet(CCtxInfo*, CXError*);
  std::wstring GetName(CCtxInfo*, CXError*) const { return m_sNom; }
  void SetName(CCtxInfo*, CXError*, const wchar_t* psz) { m_sNom = psz != nullptr ? psz : L""; }
  std::wstring GetItems(CCtxInfo*, CXError*) const { return m_sRubriques; }
  void SetItems(CCtxInfo*, CXError*, const wchar_t* psz) { m_sRubriques = psz != nullptr ? psz : L""; }
  bool GetCaseSensitive(CCtxInfo*, CXError*) const { return pclGetFilterInfo(kFILTRE_CASSE) == nullptr; }
  void SetCaseSensitive(CCtxInfo*, CXError*, bool b) { __SetFiltre(kFILTRE_CASSE, !b, 0); }
  bool GetAccentuationSensitive(CCtxInfo*, CXError*) const { return pclGetFilterInfo(kFILTRE_ACCENT) == nullptr; }
  void SetAccentuationSensitive(CCtxInfo*, CXError*, bool b) { __SetFiltre(kFILTRE_ACCENT, !b, 0); }
  u32 GetMinimalLength(CCtxInfo*, CXError*) const { return __nValeurFiltre(kFILTRE_LONGUEUR); }
  void SetMinimalLength(CCtxInfo*, CXError*, u32 n) { __SetFiltre(kFILTRE_LONGUEUR, n != 0, n); }
  bool GetManageHTML(CCtxInfo*, CXError*) const { return pclGetFilterInfo(kFILTRE_HTML) != nullptr; }
  void SetManageHTML(CCtxInfo*, CXError*, bool b) { __SetFiltre(kFILTRE_HTML, b, 0); }
  bool GetManageRTF(CCtxInfo*, CXError*) const { return pclGetFilterInfo(kFILTRE_RTF) != nullptr; }
  void SetManageRTF(CCtxInfo*, CXError*, bool b) { __SetFiltre(kFILTRE_RTF, b, 0); }
  // The list as text; an unreadable one is empty, the error filled.
  std::wstring GetStopWord(CCtxInfo*, CXError* pclErreur) const { return __sListe(kFILTRE_ARRETS, pclErreur); }
  void SetStopWord(CCtxInfo*, CXError* pclErreur, const wchar_t* psz) { __SetListe(kFILTRE_ARRETS, psz, pclErreur); }
  std::wstring GetSynonym(CCtxInfo*, CXError* pclErreur) const { return __sListe(kFILTRE_SYNONYMES, pclErreur); }
  void SetSynonym(CCtxInfo*, CXError* pclErreur, const wchar_t* psz) { __SetListe(kFILTRE_SYNONYMES, psz, pclErreur); }
  int GetStemming(CCtxInfo*, CXError*) const { return static_cast<int>(__nValeurFiltre(kFILTRE_RACINES)); }
  // A language without a stemmer is 73509.
  void SetStemming(CCtxInfo*, CXError* pclErreur, int nLangue);
  u32 GetTokenizerVersion(CCtxInfo*, CXError*) const { return m_nVersionTokenizer != 0 ? m_nVersionTokenizer : 1; }
  // 1 or 2; 72302 otherwise.
  void SetTokenizerVersion(CCtxInfo*, CXError* pclErreur, u32 n);

  std::wstring m_sNom;
  u32 m_nVersionTokenizer = 1;
  u32 m_nValeur;
  std::vector<u32> m_tabItems;
  std::vector<STFiltre> m_tabFiltres;
  std::wstring m_sRubriques;  // the language's items, by name, joined with "+"

 private:
  // The filter of that kind set (its value and parameters replaced) or
  // removed.
  void __SetFiltre(u32 nGenre, bool bPresent, u32 nValeur, std::vector<u8> tabParametres = {});
  u32 __nValeurFiltre(u32 nGenre) const {
    const STFiltre* pst = pclGetFilterInfo(nGenre);
    return pst != nullptr ? pst->nValeur : 0;
  }
  std::wstring __sListe(u32 nGenre, CXError* pclErreur) const;
  void __SetListe(u32 nGenre, const wchar_t* psz, CXError* pclErreur);
};

}  // namespace vj
