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
// given to a table. The lists stay the program's texts until the table's
// description completes the index (xCompleteDescription), which turns them
// into the filters' binaries with the final case, accent and length flags.
//
// Other libraries read it through IQBFTDescription, whose pointer holds an
// external reference on the table description that owns the index.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "include/IQBFTDescription.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class CTableDesc;
class CVJBuffer;
class IFoncSupported;

class CFTDesc final : public CObjetAdministration<CFTDesc>, public IQBFTDescription {
 public:
  // Languages a stemmer serves: bit n for the language n.
  static constexpr u32 kLANGUES_RACINES = 0xA3595EC0;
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
        m_sRubriques(cl.m_sRubriques),
        m_sArrets(cl.m_sArrets),
        m_sSynonymes(cl.m_sSynonymes) {}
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
  // The record of kind 8 when there is one (a description loaded from the
  // analysis has only the record), else the version kept apart.
  u32 nGetVersionTokenizer() const {
    if (const STFiltre* pst = pclGetFilterInfo(kFILTRE_VERSION)) return pst->nValeur;
    return m_nVersionTokenizer;
  }
  u32 nGetStemmingLangage() const { return __nValeurFiltre(kFILTRE_RACINES); }
  u32 nGetMinimalLength() const { return __nValeurFiltre(kFILTRE_LONGUEUR); }
  bool bGetCaseInsensitive() const { return pclGetFilterInfo(kFILTRE_CASSE) != nullptr; }
  bool bGetAccentuationInsensitive() const { return pclGetFilterInfo(kFILTRE_ACCENT) != nullptr; }
  bool bGetRTFSupport() const { return pclGetFilterInfo(kFILTRE_RTF) != nullptr; }
  bool bGetHTMLSupport() const { return pclGetFilterInfo(kFILTRE_HTML) != nullptr; }
  bool bGetStopWordSupport() const { return pclGetFilterInfo(kFILTRE_ARRETS) != nullptr; }
  bool bGetSynonymeSupport() const { return pclGetFilterInfo(kFILTRE_SYNONYMES) != nullptr; }
  // The record at the cursor (0 for the first), the cursor moved past it;
  // false after the last.
  bool bParseFilterInfo(u32* pnCurseur, const STFiltre** ppst) const;

  // ---- Completion by the table description that takes the index.
  // The item list text resolved into the table's items, then cleared; a
  // name the table lacks is 73503 (the name, the index, the table).
  void xBuildTabItems(const CTableDesc* pclTable);
  // The items resolved, then each list text turned into its filter's
  // binary (its record added when absent) with the minimal length and the
  // case and accent flags the description ends with.
  void xCompleteDescription(const CTableDesc* pclTable);
  // The words of the stop-word (synonym) binary as text (words separated
  // by tabs, synonym groups by CR LF); empty without the filter; 73511
  // when the binary cannot be read.
  void xGetStopWord(std::wstring* ps) const { __xListe(kFILTRE_ARRETS, ps); }
  void xGetSynonyme(std::wstring* ps) const { __xListe(kFILTRE_SYNONYMES, ps); }

  // ---- Comparisons (the holder's items by name).
  // As many items as names, each named by one of them (case and accents
  // ignored).
  bool bHasItem(const std::vector<std::wstring>& tabNoms) const;
  // As many items, each named (exactly) in the other; else message 5763.
  bool bHasCompatibleDescription(const CFTDesc& cl, CXError* pclErreur) const;
  // The items as above, then with flag 0x8 the same filter records (5764
  // for each that differs). With an error every difference is told.
  bool bHasSameDescriptionAs(const CFTDesc& cl, int nFlags, CXError* pclErreur) const;
  static constexpr int kSAME_FILTRES = 0x8;
  // The item at that physical index leaves the index, those after it move
  // down one; true when it was there.
  bool bRemoveItem(u32 nPhysique);
  // The same index for another table description: its items found there
  // by name (an item it lacks is left out); no holder.
  CFTDesc* xpclGetClone(const CTableDesc* pclAutre) const;
  // ---- Copies for another engine context. The pair (source, copy) goes
  // into the copies unless the source is there; the items keep their
  // places, which the copied table's items keep too. No holder.
  void vxCopyContext(CContext* pclContexte, const CFTDesc* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  CFTDesc* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                            u32 nOptions) const;
  // Each description copied, or its copy taken from the copies when made
  // already; with bAddRef one reference added to each.
  static void xCopyArrayCFTDesc(CContext* pclContexte, std::vector<CFTDesc*>* pDestination,
                                const std::vector<CFTDesc*>& tabSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, u32 nOptions, bool bAddRef);
  // The table description that holds the index (set by AddFTIndex).
  void SetHolder(CTableDesc* pcl) { m_pclTable = pcl; }
  CTableDesc* pclGetHolder() const { return m_pclTable; }

  // ---- The client/server form (after its kind byte, 39).
  // A new description; its items found by name among the table's (73503
  // for a name it lacks).
  static CFTDesc* xpclDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, const CTableDesc& clTable);
  // Skips one description, reading exactly what the reader reads.
  static void SeekSerializedFTDesc(CVJBuffer* p, const IFoncSupported* piPeer);

  // ---- IQBFTDescription.
  int nGetVersion() const override { return 2; }
  int nGetCompatSince() const override { return 2; }
  int nGetDllNum() const override { return 7; }
  unsigned int vExternalRelease() override;
  const wchar_t* vpszGetName() const override { return m_sNom.c_str(); }
  int vnGetNbItem() const override { return static_cast<int>(m_tabItems.size()); }
  IQBItemDescription* vpiGetItem(int nIndice) override;
  int vnGetNbFilter() const override { return nGetFilterCount(); }
  bool vbParseFilter(unsigned int* pnCurseur, eFTFILTER* peGenre, unsigned int* pnOption, const wchar_t** ppszTexte,
                     CKLBIN& clBinaire) override;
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
  // The list as typed; without text, the filter's binary as text (empty
  // when it cannot be read, the error filled).
  std::wstring GetStopWord(CCtxInfo*, CXError* pclErreur) const { return __sListe(kFILTRE_ARRETS, pclErreur); }
  // Kept as text until the completion; an empty text removes the filter.
  void SetStopWord(CCtxInfo*, CXError*, const wchar_t* psz) { __SetListe(kFILTRE_ARRETS, psz); }
  std::wstring GetSynonym(CCtxInfo*, CXError* pclErreur) const { return __sListe(kFILTRE_SYNONYMES, pclErreur); }
  void SetSynonym(CCtxInfo*, CXError*, const wchar_t* psz) { __SetListe(kFILTRE_SYNONYMES, psz); }
  int GetStemming(CCtxInfo*, CXError*) const { return static_cast<int>(__nValeurFiltre(kFILTRE_RACINES)); }
  // 0 removes the filter; a language without a stemmer adds message 7795
  // (the number) to the error and changes nothing.
  void SetStemming(CCtxInfo*, CXError* pclErreur, int nLangue);
  u32 GetTokenizerVersion(CCtxInfo*, CXError*) const {
    if (const STFiltre* pst = pclGetFilterInfo(kFILTRE_VERSION)) return pst->nValeur;
    return m_nVersionTokenizer != 0 ? m_nVersionTokenizer : 1;
  }
  // 1 or 2, kept as the record of kind 8; 72302 otherwise.
  void SetTokenizerVersion(CCtxInfo*, CXError* pclErreur, u32 n);

  std::wstring m_sNom;
  u32 m_nVersionTokenizer = 1;
  u32 m_nValeur;
  std::vector<u32> m_tabItems;
  std::vector<STFiltre> m_tabFiltres;
  std::wstring m_sRubriques;  // the language's items, by name, joined with "+"
  std::wstring m_sArrets;     // the stop words as typed
  std::wstring m_sSynonymes;  // the synonyms as typed

 private:
  // The filter of that kind set (its value and parameters replaced) or
  // removed.
  void __SetFiltre(u32 nGenre, bool bPresent, u32 nValeur, std::vector<u8> tabParametres = {});
  u32 __nValeurFiltre(u32 nGenre) const {
    const STFiltre* pst = pclGetFilterInfo(nGenre);
    return pst != nullptr ? pst->nValeur : 0;
  }
  std::wstring __sListe(u32 nGenre, CXError* pclErreur) const;
  void __SetListe(u32 nGenre, const wchar_t* psz);
  void __xListe(u32 nGenre, std::wstring* ps) const;
  // Both records of one kind the same (the option of kinds 2, 7 and 8, the
  // binary of 5 and 6); else message 5764.
  bool __bSameFilter(const STFiltre* a, const STFiltre* b, CXError* pclErreur) const;
  // The name of item i of the index (null without a holder).
  const wchar_t* __pszNomItem(std::size_t i) const;

  CTableDesc* m_pclTable = nullptr;
};

}  // namespace vj
