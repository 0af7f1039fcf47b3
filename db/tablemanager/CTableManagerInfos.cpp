// The texts that describe the inside of a table: its items, keys and
// full-text indexes one line each (fields by TAB, lines by CR LF, nothing
// after the last), the line of one item, the full-text index made of given
// items, the size of a table's files and the identity of an analysis.
// Texts are new[] and the caller's; an empty list is no text (null).
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/fulltext/CFTFilterConvertParam.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CTStringArray.h"

namespace vj {

namespace {

// The kTMI_ERR_ values are the error numbers given to xThrowError, and the kTMI_PT_ values say
// where the error was thrown. Each point is used by a single throw, so it identifies the place; a
// new throw needs a number of its own.
constexpr unsigned int kTMI_ERR_SANS_TABLE = 70114;
constexpr unsigned int kTMI_ERR_RUBRIQUE = 71036;
constexpr unsigned int kTMI_ERR_FT_AUCUN = 73504;
constexpr unsigned int kTMI_ERR_FT_PLUSIEURS = 73515;
constexpr unsigned int kTMI_ERR_PAS_LOCAL = 72342;
constexpr unsigned int kTMI_ERR_CONNEXION = 72901;
// The detailed line of one item: every selection.
constexpr unsigned int kTMI_OPTIONS_INFO = 0x9E;
constexpr int kTMI_TYPE_JOURNAL = 2;
// Bits of the nQuoi word of xHInfoFichier, which can be combined: 5 asks for the data and the memo
// files together. For a table on a server the word is sent on unchanged.
constexpr unsigned int kTMI_FICHIER_DONNEES = 1;
constexpr unsigned int kTMI_FICHIER_INDEX = 2;
constexpr unsigned int kTMI_FICHIER_MEMO = 4;
constexpr unsigned int kTMI_FICHIER_FULLTEXT = 8;
// Where the errors of this file come from.
constexpr unsigned int kTMI_PT_NUMERO = 200;
constexpr unsigned int kTMI_PT_NOM = 201;
constexpr unsigned int kTMI_PT_PAS_LOCAL = 202;
constexpr unsigned int kTMI_PT_SERVEUR = 203;
constexpr unsigned int kTMI_PT_CONNEXION = 204;
constexpr unsigned int kTMI_PT_FT_PLUSIEURS = 205;
constexpr unsigned int kTMI_PT_FT_AUCUN = 206;
constexpr unsigned int kTMI_PT_SANS_BASE = 207;
constexpr unsigned int kTMI_PT_FONCTION = 208;
constexpr unsigned int kTMI_ERR_SANS_BASE = 73209;
constexpr unsigned int kTMI_ERR_FONCTION = 73229;
constexpr unsigned int kTMI_PT_INDEX = 209;
constexpr unsigned int kTMI_ERR_INDEX = 73520;

// The copy takes the final zero with it, hence the + 1 in both lines. The caller owns the result
// and frees it with delete[].
wchar_t* TMI_pszCopie(const std::wstring& s) {
  auto* p = new wchar_t[s.size() + 1];
  std::wmemcpy(p, s.c_str(), s.size() + 1);
  return p;
}

bool TMI_bMemo(const CItem* pcl) {
  return pcl->m_nType == CItem::TYPE_MEMO_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_BINAIRE ||
         pcl->m_nType == CItem::TYPE_MEMO_UNICODE;
}

// The lines of a list with their owner: freed unless given away.
class CTMILignes {
 public:
  CTMILignes() = default;
  CTMILignes(const CTMILignes&) = delete;
  CTMILignes& operator=(const CTMILignes&) = delete;
  // Frees through the pointer and the count together, so whoever fills them through ppp() and pn()
  // must keep the two in step.
  ~CTMILignes() { CTableManager::FreeDescriptionArray(&m_pp, m_n); }
  wchar_t*** ppp() { return &m_pp; }
  unsigned int* pn() { return &m_n; }
  unsigned int n() const { return m_n; }
  wchar_t** pp() const { return m_pp; }

 private:
  wchar_t** m_pp = nullptr;
  unsigned int m_n = 0;
};

// A 64-bit integer value (type 5).
void TMI_SetEntier64(CAny* pcl, i64 ll) {
  pcl->__SetType(5);
  pcl->pclGetKind()->SetValue(&ll);
  pcl->SetFlags(0);
}

// The size of a file, -1 when it cannot be examined.
i64 TMI_llTaille(const std::wstring& sChemin) { return CDiskFile::s_oGetSize(sChemin.c_str()); }

// The description of a table, one reference held for the scope.
class CTMIDescTenue {
 public:
  // Takes over a reference that the caller already holds and adds none; the destructor gives it
  // back. Passing a description that was not counted for this scope would release someone else's
  // reference.
  explicit CTMIDescTenue(CTableDesc* pcl) : m_pcl(pcl) {}
  CTMIDescTenue(const CTMIDescTenue&) = delete;
  CTMIDescTenue& operator=(const CTMIDescTenue&) = delete;
  ~CTMIDescTenue() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CTableDesc* pcl() const { return m_pcl; }

 private:
  CTableDesc* m_pcl;
};

}  // namespace

// ---- Lines.

int CTableManager::s_nItemListTypeCode(unsigned int e) {
  // Turns an analysis type into the code shown in item lists. Most low types keep their number, 37
  // to 43 move down by ten (37 gives 27, 43 gives 33), and the switch handles the others. The
  // result cannot be turned back into a type: 8 and 33 both give 8, 15 and 29 both give 15. A type
  // that is not listed gives 0.
  if ((e >= 2 && e <= 11) || (e >= 13 && e <= 18)) return static_cast<int>(e);
  if (e >= 37 && e <= 43) return static_cast<int>(e) - 10;
  switch (e) {
    case 12: return 26;
    case 23: return 21;
    case 24: return 1;
    case 25: return 19;
    case 26: return 22;
    case 27: return 20;
    case 28: return 23;
    case 29: return 15;
    case 30: return 18;
    case 33: return 8;
    case 34: return 24;
    case 35: return 25;
    case 36: return 12;
    default: return 0;
  }
}

// Appends the key's own name for a simple key, or the names of its components joined by a plus
// sign, as in A+B. A component without a name still takes its place between the signs, so a
// missing second one gives "A+".
void CTableManager::__xAddKeyExpression(std::wstring* ps, const CItem* pclItem) {
  if (!pclItem->bComposedKey()) {
    *ps += pclItem->pszGetName();
    return;
  }
  for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
    if (i != 0) *ps += L'+';
    const wchar_t* psz = pclItem->pszGetComponent(i);
    *ps += psz != nullptr ? psz : L"";
  }
}

// Makes one line for an item or a key, or returns null when the item is not to be listed;
// __xMakeItemArray drops the nulls. Cache items are left out whatever the options say.
wchar_t* CTableManager::__xpszMakeItemDescription(const CItem* pclItem, unsigned int nOptions, eITEMLIST eKind) {
  if (pclItem == nullptr || (pclItem->m_nOptions & CItem::kOPTION_CACHE) != 0) return nullptr;
  const bool bCle = pclItem->bIsKey();
  const bool bComposee = pclItem->bComposedKey();
  const bool bMemo = TMI_bMemo(pclItem);
  // The selections add up, and one match is enough. With none of the four bits set nothing is
  // listed, so options that ask only for detail give an empty list. A memo item is not reached by
  // kINFO_NON_CLE, even when it is no key.
  const bool bPris = ((nOptions & kINFO_NON_CLE) != 0 && !bCle && !bMemo) ||
                     ((nOptions & kINFO_CLE_SIMPLE) != 0 && bCle && !bComposee) ||
                     ((nOptions & kINFO_CLE_COMPOSEE) != 0 && bComposee) || ((nOptions & kINFO_MEMO) != 0 && bMemo);
  if (!bPris) return nullptr;
  std::wstring s = pclItem->pszGetName();
  const bool bParties = (nOptions & kINFO_PARTIES) != 0;
  // The short form is the name alone; kINFO_IDENTIFIANT has no effect unless the detail or the
  // parts are asked for too.
  if ((nOptions & kINFO_DETAIL) == 0 && !bParties) return TMI_pszCopie(s);
  const unsigned int eType = pclItem->eGetAnalysisType();
  // A composed key counts as text whatever the types of its components.
  const bool bTexte = bComposee || pclItem->m_nType == CItem::TYPE_TEXTE || pclItem->m_nType == CItem::TYPE_UNICODE ||
                      eType == 12 || eType == 17 || eType == 29 || eType == 34 || eType == 40;
  s += bTexte ? L"\tT" : L"\tN";
  // From here the two kinds of line differ. An item reads name, T or N, type code, size,
  // dimension, caption; a key has no type code and reads name, T or N, size, expression, 1 or 0
  // for unique, caption. Programs split these lines by position, so a new field belongs at the
  // end.
  if (eKind == ITEMLIST_ITEM) s += L'\t' + std::to_wstring(s_nItemListTypeCode(eType));
  s += L'\t' + std::to_wstring(pclItem->nGetLogicalSize(0));
  s += L'\t';
  if (eKind == ITEMLIST_ITEM) {
    s += std::to_wstring(pclItem->nGetDimension());
  } else {
    __xAddKeyExpression(&s, pclItem);
    s += pclItem->bUnique() ? L"\t1" : L"\t0";
  }
  s += L'\t';
  s += pclItem->pszGetCaption();
  if (bParties) {
    const int nEntiers = pclItem->nGetIntegerPart();
    const int nDecimales = pclItem->nGetDecimalPart();
    const auto wType = static_cast<u16>(eType);
    // A part of -1 is one the description does not give; the value is then worked out from the
    // type.
    s += L'\t' + std::to_wstring(nEntiers == -1 ? CItem::nCalculateIntegerPart(wType) : nEntiers);
    s += L'\t' + std::to_wstring(nDecimales == -1 ? CItem::nCalculateDecimalPart(wType) : nDecimales);
  }
  if ((nOptions & kINFO_IDENTIFIANT) != 0) {
    s += L'\t';
    // The passage through unsigned char keeps a character above 127 from reaching towupper as a
    // negative value.
    for (const char c : pclItem->sGetGUIDText()) s += static_cast<wchar_t>(std::towupper(static_cast<unsigned char>(c)));
  }
  return TMI_pszCopie(s);
}

// Both outputs are emptied first and filled only once everything is built, so after an exception
// the caller finds no lines to free. For ITEMLIST_KEY the key list is walked, otherwise the items.
void CTableManager::__xMakeItemArray(const CTableDesc* pclTable, unsigned int nOptions, unsigned int* pnNombre,
                                     wchar_t*** ppLignes, eITEMLIST eKind) {
  *pnNombre = 0;
  *ppLignes = nullptr;
  const int nItems = pclTable->nGetNumItems();
  if (nItems <= 0) return;
  const int nVus = eKind == ITEMLIST_KEY ? pclTable->nGetKeyListSize() : nItems;
  // Each line with the place it takes: its rank, or its item's logical
  // index with 0x4000 (equal places keep their rank).
  std::vector<std::pair<int, wchar_t*>> tab;
  // Room for every possible line is taken before the loop, so emplace_back never has to allocate.
  // Otherwise a line just made, still held by a bare pointer, would be lost if that allocation
  // failed.
  tab.reserve(static_cast<std::size_t>(nVus));
  try {
    for (int i = 0; i < nVus; ++i) {
      const CItem* pcl = eKind == ITEMLIST_KEY ? pclTable->pclGetKey(i) : pclTable->pclGetItem(i);
      wchar_t* psz = __xpszMakeItemDescription(pcl, nOptions, eKind);
      // A null item gives a null line, so past this test pcl can be used without another check.
      if (psz == nullptr) continue;
      tab.emplace_back((nOptions & kINFO_INDICE_LOGIQUE) != 0 ? pcl->nGetLogicalIndice() : i, psz);
    }
    if (tab.empty()) return;
    // Stable, so that equal places keep their rank: logical indexes 3, 1, 3 at ranks 0, 1, 2 come
    // out as ranks 1, 0, 2.
    std::stable_sort(tab.begin(), tab.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto** pp = new wchar_t*[tab.size()];
    for (std::size_t i = 0; i < tab.size(); ++i) pp[i] = tab[i].second;
    *ppLignes = pp;
    *pnNombre = static_cast<unsigned int>(tab.size());
  } catch (...) {
    // The lines still belong to this method here, since the only allocation after the loop comes
    // before the outputs are set.
    for (auto& st : tab) delete[] st.second;
    throw;
  }
}

// Makes the line of one index: its name, then with kINFO_DETAIL its items, case, accents, length,
// HTML, RTF, stop words, synonyms and stems. An index on A and B with a case filter, a length of 3
// and stop words reads, after the name: A+B, 0, 1, 3, 0, 0, 1, 0, 0.
wchar_t* CTableManager::__xpszMakeFTDescription(const CTableDesc* pclTable, const CFTDesc* pclIndex,
                                                unsigned int nOptions) {
  std::wstring s = pclIndex->pszGetName();
  if ((nOptions & kINFO_DETAIL) != 0) {
    s += L'\t';
    for (std::size_t i = 0; i < pclIndex->m_tabItems.size(); ++i) {
      if (i != 0) s += L'+';
      const u32 n = pclIndex->m_tabItems[i];
      // An item number beyond the table's items adds no name but keeps its plus sign: items 0 and
      // 99 in a table of five give "A+". The unsigned comparison makes the cast to int safe from
      // negative numbers.
      if (n < static_cast<u32>(pclTable->nGetNumItems())) s += pclTable->pclGetItem(static_cast<int>(n))->pszGetName();
    }
    const auto nFiltre = [pclIndex](u32 nGenre) { return pclIndex->pclGetFilterInfo(nGenre) != nullptr; };
    const CFTDesc::STFiltre* pstLongueur = pclIndex->pclGetFilterInfo(CFTDesc::kFILTRE_LONGUEUR);
    const CFTDesc::STFiltre* pstRacines = pclIndex->pclGetFilterInfo(CFTDesc::kFILTRE_RACINES);
    // Case and accents read the other way round from the flags below: here the presence of the
    // filter gives 0, while for HTML, RTF, stop words and synonyms it gives 1.
    s += nFiltre(CFTDesc::kFILTRE_CASSE) ? L"\t0" : L"\t1";
    s += nFiltre(CFTDesc::kFILTRE_ACCENT) ? L"\t0" : L"\t1";
    s += L'\t' + std::to_wstring(pstLongueur != nullptr ? pstLongueur->nValeur : 0u);
    s += nFiltre(CFTDesc::kFILTRE_HTML) ? L"\t1" : L"\t0";
    s += nFiltre(CFTDesc::kFILTRE_RTF) ? L"\t1" : L"\t0";
    s += nFiltre(CFTDesc::kFILTRE_ARRETS) ? L"\t1" : L"\t0";
    s += nFiltre(CFTDesc::kFILTRE_SYNONYMES) ? L"\t1" : L"\t0";
    s += L'\t' + std::to_wstring(pstRacines != nullptr ? pstRacines->nValeur : 0u);
  }
  return TMI_pszCopie(s);
}

void CTableManager::__xMakeFTArray(const CTableDesc* pclTable, unsigned int nOptions, unsigned int* pnNombre,
                                   wchar_t*** ppLignes) {
  *pnNombre = 0;
  *ppLignes = nullptr;
  const int n = pclTable->nGetNumFTIndex();
  if (n <= 0) return;
  // The empty parentheses set every entry to null. If a description fails part way, the entries
  // not yet made are then null and not random pointers when the array is freed.
  auto** pp = new wchar_t*[static_cast<std::size_t>(n)]();
  try {
    for (int i = 0; i < n; ++i) pp[i] = __xpszMakeFTDescription(pclTable, pclTable->pclGetFTIndex(i), nOptions);
  } catch (...) {
    FreeDescriptionArray(&pp, static_cast<unsigned int>(n));
    throw;
  }
  *ppLignes = pp;
  *pnNombre = static_cast<unsigned int>(n);
}

void CTableManager::__xMakeItemDescriptionList(const CTableDesc* pclTable, unsigned int nOptions,
                                               wchar_t** ppszSortie, eITEMLIST eKind) {
  *ppszSortie = nullptr;
  // This holder owns the lines as soon as the array is made, so they are freed even if joining
  // them throws.
  CTMILignes cl;
  if (eKind == ITEMLIST_FULLTEXT)
    __xMakeFTArray(pclTable, nOptions, cl.pn(), cl.ppp());
  else
    __xMakeItemArray(pclTable, nOptions, cl.pn(), cl.ppp(), eKind);
  // An empty list leaves the output null, not an empty text; callers must test for it.
  if (cl.n() == 0) return;
  // This sort replaces the order made by __xMakeItemArray. It compares whole lines without regard
  // to case, and each line starts with the name; lines equal in that sense stay in their earlier
  // order.
  if ((nOptions & kINFO_TRI) != 0)
    std::stable_sort(cl.pp(), cl.pp() + cl.n(), [](const wchar_t* a, const wchar_t* b) { return ::wcscasecmp(a, b) < 0; });
  *ppszSortie = __xpszMakeResultStringFromDescriptionList(cl.ppp(), cl.n());
}

// ---- Lists.

void CTableManager::xHListeRubrique(CTableDesc* pclTable, unsigned int nOptions, wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  // No description is no error here: the caller gets no text.
  if (pclTable == nullptr) return;
  const CTableDesc* pcl = pclTable;
  if ((nOptions & kINFO_JOURNALISEE) != 0) {
    // The journalled items asked of a table that is not a journal give no text. A journal whose
    // description carries no other table lists its own items.
    if (pclTable->m_eTypeDonnees != kTMI_TYPE_JOURNAL) return;
    // A journal table's description carries the one of the table it journals.
    if (pclTable->pclGetLogTable() != nullptr) pcl = pclTable->pclGetLogTable();
  }
  __xMakeItemDescriptionList(pcl, nOptions, ppszSortie, ITEMLIST_ITEM);
}

void CTableManager::xHListeRubrique(const wchar_t* pszTable, unsigned int nOptions, wchar_t** ppszSortie) {
  xHListeRubrique(pszTable, nullptr, nullptr, nOptions, ppszSortie);
}

void CTableManager::xHListeCle(const wchar_t* pszTable, unsigned int nOptions, wchar_t** ppszSortie) {
  xHListeCle(pszTable, nullptr, nullptr, nOptions, ppszSortie);
}

void CTableManager::xHListeRubrique(const wchar_t* pszTable, const wchar_t* pszAnalyse, const wchar_t* pszPassword,
                                    unsigned int nOptions, wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, pszAnalyse, pszPassword));
  xHListeRubrique(cl.pcl(), nOptions, ppszSortie);
}

void CTableManager::xHListeCle(const wchar_t* pszTable, const wchar_t* pszAnalyse, const wchar_t* pszPassword,
                               unsigned int nOptions, wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  // The holder must last to the end: when the options lead to the journalled table, pcl points
  // into what the journal's description carries and holds no reference of its own.
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, pszAnalyse, pszPassword));
  const CTableDesc* pcl = cl.pcl();
  if ((nOptions & kINFO_JOURNALISEE) != 0) {
    if (pcl->m_eTypeDonnees != kTMI_TYPE_JOURNAL) return;
    if (pcl->pclGetLogTable() != nullptr) pcl = pcl->pclGetLogTable();
  }
  __xMakeItemDescriptionList(pcl, nOptions, ppszSortie, ITEMLIST_KEY);
}

void CTableManager::xHListeIndexFullText(const wchar_t* pszTable, const wchar_t* pszAnalyse,
                                         const wchar_t* pszPassword, unsigned int nOptions, wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, pszAnalyse, pszPassword));
  // For full-text indexes only kINFO_DETAIL and kINFO_TRI change the result; the item selections
  // and kINFO_JOURNALISEE are not looked at.
  __xMakeItemDescriptionList(cl.pcl(), nOptions, ppszSortie, ITEMLIST_FULLTEXT);
}

void CTableManager::xHInfoRubrique(wchar_t** ppszSortie, const wchar_t* pszTable, int nNumero) {
  *ppszSortie = nullptr;
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
  // Numbers start at 1 for the caller and at 0 in the description: with five items, 1 to 5 are
  // accepted and 5 reads rank 4. An accepted number can still give no text, when the item is one
  // that __xpszMakeItemDescription leaves out.
  if (nNumero < 1 || nNumero > cl.pcl()->nGetNumItems())
    xThrowError(kTM_SOURCE, kTMI_PT_NUMERO, kTMI_ERR_RUBRIQUE, std::to_wstring(nNumero).c_str(),
                cl.pcl()->pszGetLogicalName());
  *ppszSortie = __xpszMakeItemDescription(cl.pcl()->pclGetItem(nNumero - 1), kTMI_OPTIONS_INFO, ITEMLIST_ITEM);
}

void CTableManager::xHInfoRubrique(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszItem) {
  *ppszSortie = nullptr;
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
  // A null name is handled like an unknown one: it ends in the same error, with an empty name in
  // its text.
  const CItem* pclItem = pszItem != nullptr ? cl.pcl()->pclGetItem(pszItem) : nullptr;
  if (pclItem == nullptr)
    xThrowError(kTM_SOURCE, kTMI_PT_NOM, kTMI_ERR_RUBRIQUE, pszItem != nullptr ? pszItem : L"",
                cl.pcl()->pszGetLogicalName());
  *ppszSortie = __xpszMakeItemDescription(pclItem, kTMI_OPTIONS_INFO, ITEMLIST_ITEM);
}

// ---- Full-text indexes for the SQL library.

bool CTableManager::bGetFullTextName(const wchar_t* pszTable, CTStringArray* pclRubriques, wchar_t* pszNom,
                                     CXError* pclErreur) {
  // This list, joined by commas, serves only the error texts. pclErreur decides how strict the
  // search is: when given, no match and several matches are both errors; when null, one match or
  // more returns true and pszNom ends up with the name of the last. No exception leaves the
  // method.
  std::wstring sRubriques;
  try {
    if (pclRubriques != nullptr) {
      for (int i = 0; i < pclRubriques->nGetNbElement(); ++i) {
        if (i != 0) sRubriques += L',';
        const CTString* pcl = (*pclRubriques)[i];
        if (pcl != nullptr) sRubriques += pcl->pszGet();
      }
    }
    const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
    const CTableDesc* pclDesc = cl.pcl();
    // The asked items in standard form, sorted: an index matches when its
    // items are exactly those.
    std::vector<std::wstring> tabVoulus;
    if (pclRubriques != nullptr)
      for (int i = 0; i < pclRubriques->nGetNbElement(); ++i) {
        const CTString* pcl = (*pclRubriques)[i];
        tabVoulus.push_back(QBMISC_sNomCompare(pcl != nullptr ? pcl->pszGet() : L""));
      }
    // Both sides are sorted so that order does not count: B, A finds an index on A and B. The
    // number of items does count: A alone does not find that index, and A, A does not find an
    // index on A.
    std::sort(tabVoulus.begin(), tabVoulus.end());
    int nTrouves = 0;
    for (int i = 0; i < pclDesc->nGetNumFTIndex(); ++i) {
      const CFTDesc* pclIndex = pclDesc->pclGetFTIndex(i);
      std::vector<std::wstring> tabIndex;
      for (const u32 n : pclIndex->m_tabItems)
        if (n < static_cast<u32>(pclDesc->nGetNumItems()))
          tabIndex.push_back(QBMISC_sNomCompare(pclDesc->pclGetItem(static_cast<int>(n))->pszGetName()));
      std::sort(tabIndex.begin(), tabIndex.end());
      if (tabIndex != tabVoulus) continue;
      // The first match has already been copied into pszNom when a second one is found, so the
      // buffer may hold a name although the method returns false.
      if (++nTrouves > 1 && pclErreur != nullptr)
        xThrowError(kTM_SOURCE, kTMI_PT_FT_PLUSIEURS, kTMI_ERR_FT_PLUSIEURS, pclDesc->pszGetLogicalName(),
                    sRubriques.c_str());
      if (pszNom != nullptr) {
        // The caller's buffer holds kTAILLE_NOM_FULLTEXT characters.
        const std::size_t n = std::min<std::size_t>(std::wcslen(pclIndex->pszGetName()), kTAILLE_NOM_FULLTEXT - 1);
        std::wmemcpy(pszNom, pclIndex->pszGetName(), n);
        // A name too long for the buffer is cut, and the zero is written in either case.
        pszNom[n] = 0;
      }
    }
    if (nTrouves > 0) return true;
    if (pclErreur == nullptr) return false;
    // Thrown only to be caught just below, where it is copied into the caller's error.
    xThrowError(kTM_SOURCE, kTMI_PT_FT_AUCUN, kTMI_ERR_FT_AUCUN, pclDesc->pszGetLogicalName(), sRubriques.c_str());
  } catch (const CXError& e) {
    // The comparison of addresses keeps an error from being copied onto itself.
    if (pclErreur != nullptr && &e != pclErreur) pclErreur->Copy(e);
    return false;
  } catch (...) {
    // An exception of another type gives false and leaves the caller's error as it was.
    return false;
  }
}

bool CTableManager::bFullTextIndexInTable(const wchar_t* pszTable, const wchar_t* pszIndex) {
  // Any failure, such as a table that cannot be found, is answered as "no such index".
  try {
    const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
    const std::wstring sVoulu = QBMISC_sNomCompare(pszIndex);
    for (int i = 0; i < cl.pcl()->nGetNumFTIndex(); ++i)
      if (QBMISC_sNomCompare(cl.pcl()->pclGetFTIndex(i)->pszGetName()) == sVoulu) return true;
    return false;
  } catch (...) {
    return false;
  }
}

// ---- Sizes of files.

void CTableManager::__xHInfoFichierSizeISAM(CAny* pclSortie, const wchar_t* pszChemin, signed char bDonnees,
                                            signed char bIndex, signed char bFullText, signed char bMemo) {
  const std::wstring sChemin = pszChemin != nullptr ? pszChemin : L"";
  i64 ll = 0;
  // A file that cannot be examined gives -1, which must count as 0 and not lower the sum.
  if (bDonnees != 0) ll = std::max<i64>(TMI_llTaille(sChemin), 0);
  // The companions lie beside the data file, its extension replaced.
  const std::size_t nNom = static_cast<std::size_t>(CDiskFileChemins::pszGetPtrToFileName(sChemin.c_str()) - sChemin.c_str());
  const std::size_t nPoint = sChemin.find_last_of(L'.');
  // A point counts as the start of an extension only inside the file name. With data.v2\client the
  // last point belongs to the directory, so the whole path is the base and the index is
  // client.ndx; client.dat gives the same base name.
  const std::wstring sBase = nPoint != std::wstring::npos && nPoint >= nNom ? sChemin.substr(0, nPoint) : sChemin;
  // Each flag is paired with the extension of its file; a further companion needs only another
  // pair here and its flag.
  const std::pair<signed char, const wchar_t*> tab[] = {{bIndex, L".ndx"}, {bFullText, L".ftx"}, {bMemo, L".mmo"}};
  for (const auto& st : tab) {
    if (st.first == 0) continue;
    const i64 n = TMI_llTaille(sBase + st.second);
    if (n > 0) ll += n;
  }
  TMI_SetEntier64(pclSortie, ll);
}

void CTableManager::__xHInfoFichierSizeCS(CAny* pclSortie, CNAQBConnection* pclConnexion, const wchar_t* pszChemin,
                                          unsigned int nQuoi) {
  CNAQBConnectionDescription* pclDesc = pclConnexion != nullptr ? pclConnexion->pclGetDescription() : nullptr;
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  // The three checks come before the request, from the most general to the most precise: a
  // connection with its client, a default database, then a server that knows this function. Each
  // has its own error.
  if (pclDesc == nullptr || pclClient == nullptr) xThrowError(kTM_SOURCE, kTMI_PT_SERVEUR, kQB_ERREUR_GPF);
  const wchar_t* pszBase = pclDesc->pszGetConnectionDefaultDataBase();
  if (pszBase == nullptr || *pszBase == 0)
    xThrowError(kTM_SOURCE, kTMI_PT_SANS_BASE, kTMI_ERR_SANS_BASE, pclDesc->pszGetName());
  if (!pclClient->vbIsFoncSupported(CQBClient::kFONC_INFO_FICHIER))
    xThrowError(kTM_SOURCE, kTMI_PT_FONCTION, kTMI_ERR_FONCTION);
  _CXErrorModule7 clErreur;
  i64 ll = 0;
  // The output is set only after a success. Any other status becomes the server's error, completed
  // with the name of the database.
  if (pclClient->dwHInfoFichier(pclDesc, pszChemin, nQuoi, &ll, &clErreur) != CQBClient::kSTATUT_SUCCES) {
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pclDesc->pszGetConnectionDataBase());
    throw clErreur;
  }
  TMI_SetEntier64(pclSortie, ll);
}

// The provider chooses the way: a table without a connection, or on a local one, is measured on
// disk; a table on a database server is asked of that server; any other provider is an error.
void CTableManager::xHInfoFichier(CAny* pclSortie, const wchar_t* pszTable, unsigned int nQuoi) {
  CNAQBConnectionDescription* pclCnx = xpclGetNAQBConnectionDescription(pszTable);
  const CTenueReference<CNAQBConnectionDescription> refCnx(pclCnx, true);
  if (pclCnx != nullptr && pclCnx->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL) {
    if (pclCnx->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
      xThrowError(kTM_SOURCE, kTMI_PT_PAS_LOCAL, kTMI_ERR_PAS_LOCAL, pszTable != nullptr ? pszTable : L"");
    CNAQBConnection* pclConnexion = xpclGetConnection(pclCnx, 1, 0);
    std::wstring sPhysique;
    {
      // The description is needed only to work out the physical name, so this block gives it back
      // before the request is sent to the server.
      const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
      GetPhysicalNameCS(pszTable, cl.pcl(), &sPhysique);
    }
    __xHInfoFichierSizeCS(pclSortie, pclConnexion, sPhysique.c_str(), nQuoi);
    return;
  }
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, nullptr, nullptr));
  const CTableDesc* pclDesc = cl.pcl();
  const std::wstring sChemin = xsMakeFullTablePath(pszTable, pclDesc, pclDesc->pszGetExtension(), pclDesc->m_eTypeDonnees);
  // A companion is measured only if it was asked for and the description has something to put in
  // it. With nQuoi at 3, a table without keys counts its data file alone, even if an index file
  // lies beside it.
  __xHInfoFichierSizeISAM(pclSortie, sChemin.c_str(), (nQuoi & kTMI_FICHIER_DONNEES) != 0,
                          (nQuoi & kTMI_FICHIER_INDEX) != 0 && pclDesc->nGetKeyListSize() > 0,
                          (nQuoi & kTMI_FICHIER_FULLTEXT) != 0 && pclDesc->nGetNumFTIndex() > 0,
                          (nQuoi & kTMI_FICHIER_MEMO) != 0 && pclDesc->nGetMemoListSize() > 0);
}

void CTableManager::xHInfoFichier(CAny* pclSortie, const wchar_t* pszConnexion, const wchar_t* pszChemin,
                                  unsigned int nQuoi) {
  std::wstring sChemin = pszChemin != nullptr ? pszChemin : L"";
  // Without a connection name the path is taken as it stands, as a file on disk.
  if (pszConnexion != nullptr && *pszConnexion != 0) {
    CNAQBConnectionDescription* pclCnx = xpclGetNewConnexionDescription(pszConnexion, 1);
    if (pclCnx == nullptr) xThrowError(kTM_SOURCE, kTMI_PT_CONNEXION, kTMI_ERR_CONNEXION, pszConnexion);
    pclCnx->dwAddRef();
    const CTenueReference<CNAQBConnectionDescription> refCnx(pclCnx, true);
    CNAQBConnection* pclConnexion = xpclGetConnection(pclCnx, 1, 0);
    if (pclCnx->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
      __xHInfoFichierSizeCS(pclSortie, pclConnexion, sChemin.c_str(), nQuoi);
      return;
    }
    // With any other provider the method ends without writing to pclSortie.
    if (pclCnx->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL) return;
    const wchar_t* pszSource = pclCnx->pszGetConnectionDataBase();
    wchar_t szComplet[CDiskFileChemins::kTailleChemin] = {};
    // A relative path is completed from the connection's source. If there is no source or the
    // completion fails, sChemin keeps the path that was given.
    if (pszSource != nullptr && *pszSource != 0 &&
        CDiskFileChemins::bRelativeToFullPath(szComplet, sChemin.c_str(), pszSource, 0))
      sChemin = szComplet;
  }
  // No data file means a size of 0, whatever companions may exist. Leaving here also avoids asking
  // for the description of a file that is not there.
  if (TMI_llTaille(sChemin) < 0) {
    TMI_SetEntier64(pclSortie, 0);
    return;
  }
  bool bCles = false;
  bool bMemos = false;
  // The description is fetched only for the index and memo files, since it alone tells whether the
  // table has keys or memos. Without a description neither is counted.
  if ((nQuoi & (kTMI_FICHIER_INDEX | kTMI_FICHIER_MEMO)) != 0) {
    CTableDesc* pclDesc = xpclGetExternalTableDesc(sChemin.c_str(), nullptr);
    const CTMIDescTenue cl(pclDesc);
    bCles = pclDesc != nullptr && pclDesc->nGetKeyListSize() > 0;
    bMemos = pclDesc != nullptr && pclDesc->nGetMemoListSize() > 0;
  }
  // The full-text file is not checked against a description here: if it does not exist it adds
  // nothing to the sum.
  __xHInfoFichierSizeISAM(pclSortie, sChemin.c_str(), (nQuoi & kTMI_FICHIER_DONNEES) != 0,
                          (nQuoi & kTMI_FICHIER_INDEX) != 0 && bCles, (nQuoi & kTMI_FICHIER_FULLTEXT) != 0,
                          (nQuoi & kTMI_FICHIER_MEMO) != 0 && bMemos);
}

// ---- The identity of an analysis.

void CTableManager::xHInfoAnalyse(std::wstring* psSortie, const wchar_t* pszAnalyse, const wchar_t* pszPassword) {
  // Declared in this scope so that it outlives pcl, which may point to it, until both texts have
  // been read. The result is the identifier, CR LF, then the generation number.
  CAnalysis clPrivee;
  const CAnalysis* pcl = __xpclGetAnalysis7(clPrivee, pszAnalyse, pszPassword);
  *psSortie = pcl->pszGetGUIDAnalyse();
  *psSortie += L"\r\n" + std::to_wstring(pcl->dwGetNumGenerationAnalyse());
}

// ---- Descriptions made by the program.

void CTableManager::xHDecritFichier(CTableDesc* pclDescription) {
  // The checks run on the program's object before anything is copied, so a refused description is
  // left untouched.
  pclDescription->xCheckDescription();
  // The section covers both the check of the name and xKeepTableDesc, so that the name found free
  // is still free when the copy is kept.
  const CSection cs(this);
  xVerifyDeclarationNameIsFree(pclDescription->pszGetLogicalName());
  auto* pclCopie = new CTableDesc();
  const CTMIDescTenue cl(pclCopie);
  // The holder above adds no reference, so this is the one it gives back at the end of the method.
  // After that the copy lives only by the references others have taken.
  pclCopie->dwAddRef();
  pclCopie->xTransferDescription(pclDescription, true);
  try {
    pclCopie->xCompleteDescription(true);
    pclCopie->m_bDecritParProgramme = true;
    xKeepTableDesc(pclCopie);
  } catch (...) {
    // The content went into the copy, so on a failure it is handed back and the program finds its
    // description again. The inner try lets the bare throw below pass on the first error.
    try {
      pclDescription->xTransferDescription(pclCopie, true);
    } catch (...) {
      // The program's object keeps what it has: the first failure is the one told.
    }
    throw;
  }
}

void CTableManager::xHDecritRubrique(CTableDesc* pclTable, CItem* pclItem) {
  pclItem->xCheckDescription(m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr);
  pclTable->xCheckNewItemDescription(pclItem);
  // The new item belongs to this method until xAddItem returns; from then on it is the table's and
  // is not deleted here. xAddItem must therefore not keep an item when it throws.
  auto* pclNouveau = new CItem();
  // Separate from the block below because the two failures are cleaned up differently: here the
  // copy is simply deleted, while later its content must first go back to pclItem.
  try {
    pclNouveau->xTransferDescription(pclItem);
  } catch (...) {
    delete pclNouveau;
    throw;
  }
  try {
    pclNouveau->xCompleteDescription(pclTable, 0);
    // The key flags the program set on an item make it a key of the file,
    // a composed key as a key on one item: without the mark the file is
    // written without the key, and then refused against the description.
    pclNouveau->m_bCle = pclNouveau->bIsKey();
    pclTable->xAddItem(pclNouveau, true, false);
  } catch (...) {
    try {
      pclItem->xTransferDescription(pclNouveau);
    } catch (...) {
      // The first failure is the one told.
    }
    // Only after the transfer back, which still reads from this item.
    delete pclNouveau;
    throw;
  }
}

// ---- Synonyms and stop words of a full-text index.

void CTableManager::xHListeSynonyme(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                                    const wchar_t* pszAnalyse, const wchar_t* pszPassword) {
  __xHListeFiltreFT(psSortie, pszTable, pszIndex, pszAnalyse, pszPassword, CFTDesc::kFILTRE_SYNONYMES);
}

void CTableManager::xHListeMotVide(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                                   const wchar_t* pszAnalyse, const wchar_t* pszPassword) {
  __xHListeFiltreFT(psSortie, pszTable, pszIndex, pszAnalyse, pszPassword, CFTDesc::kFILTRE_ARRETS);
}

// Finds the index by its name in standard form, takes its filter of the asked kind and turns the
// filter's binary parameters into text. An unknown index is an error; an index without that filter
// gives an empty text.
void CTableManager::__xHListeFiltreFT(std::wstring* psSortie, const wchar_t* pszTable, const wchar_t* pszIndex,
                                      const wchar_t* pszAnalyse, const wchar_t* pszPassword, u32 nGenre) {
  // Emptied first because the early returns below leave the text as it is.
  psSortie->clear();
  const CTMIDescTenue cl(__xpclGetTableDescFromNameWithRef(pszTable, pszAnalyse, pszPassword));
  const std::wstring sVoulu = QBMISC_sNomCompare(pszIndex);
  const CFTDesc* pclIndex = nullptr;
  // The second condition ends the loop at the first match, so pclIndex keeps the first index of
  // that name.
  for (int i = 0; i < cl.pcl()->nGetNumFTIndex() && pclIndex == nullptr; ++i)
    if (QBMISC_sNomCompare(cl.pcl()->pclGetFTIndex(i)->pszGetName()) == sVoulu) pclIndex = cl.pcl()->pclGetFTIndex(i);
  if (pclIndex == nullptr)
    xThrowError(kTM_SOURCE, kTMI_PT_INDEX, kTMI_ERR_INDEX, pszIndex != nullptr ? pszIndex : L"",
                cl.pcl()->pszGetLogicalName());
  const CFTDesc::STFiltre* pstFiltre = pclIndex->pclGetFilterInfo(nGenre);
  if (pstFiltre == nullptr || pstFiltre->tabParametres.empty()) return;
  // The index's length filter is needed to build the converter, whatever kind of list is asked
  // for; without one the length is 0.
  const CFTDesc::STFiltre* pstLongueur = pclIndex->pclGetFilterInfo(CFTDesc::kFILTRE_LONGUEUR);
  const std::unique_ptr<CFTFilterConvertParamBase> pclConvertisseur =
      spclCreeFTFilterConvertParam(nGenre, pstLongueur != nullptr ? static_cast<int>(pstLongueur->nValeur) : 0);
  // A kind without a converter gives an empty text, not an error.
  if (pclConvertisseur == nullptr) return;
  // Set before the conversion so that the text follows the same layout as the other lists: TAB
  // between fields, CR LF between lines.
  pclConvertisseur->SetSeparators(L"\t", L"\r\n");
  pclConvertisseur->xBinaryToStringParam(pstFiltre->tabParametres, psSortie);
}

}  // namespace vj
