/*
 * Edits, checks, completes, compares and copies the description of a full-text index. Filters live
 * as records, which both writers here keep to one per kind, and items as positions in the item
 * list of a table. Item names and word lists typed by the program wait as text until
 * xCompleteDescription resolves them against a table, items first. Reading item names back needs
 * the holder, so comparisons and clones by name depend on it. Failures are thrown by the x
 * methods, while the language setters and the comparisons report into an error object that may be
 * null.
 */
#include "db/tables/CFTDesc.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <utility>

#include "db/fulltext/CFTFilterConvertParam.h"
#include "db/items/CItem.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

constexpr unsigned int kFTDESC_SOURCE = 125;
constexpr u32 kFTDESC_VERSION_MAX = 2;
// These three are added as messages to the caller's error and not thrown.
constexpr unsigned int kFTDESC_MSG_ITEMS = 5763;
constexpr unsigned int kFTDESC_MSG_FILTRES = 5764;
constexpr unsigned int kFTDESC_MSG_LANGUE = 7795;

}  // namespace

// Every throw comes before the push_back, so a refused filter leaves the list as it was.
void CFTDesc::xAddFilter(const STFiltre& st, const wchar_t* pszTable) {
  if (st.nGenre > kFILTRE_VERSION) xThrowError(kFTDESC_SOURCE, 1, 72130, pszTable != nullptr ? pszTable : L"");
  // The new kind and those already present are looked at together, so the conflict is found in
  // either order: synonyms added after stemming, or stemming after synonyms, both give 73518.
  const bool bRacines = st.nGenre == kFILTRE_RACINES || pclGetFilterInfo(kFILTRE_RACINES) != nullptr;
  if (bRacines) {
    if (st.nGenre == kFILTRE_SYNONYMES || pclGetFilterInfo(kFILTRE_SYNONYMES) != nullptr)
      xThrowError(kFTDESC_SOURCE, 2, 73518, m_sNom.c_str());
    if (st.nGenre == kFILTRE_ACCENT || pclGetFilterInfo(kFILTRE_ACCENT) != nullptr)
      xThrowError(kFTDESC_SOURCE, 3, 73519, m_sNom.c_str());
  }
  if (pclGetFilterInfo(st.nGenre) != nullptr) return;
  m_tabFiltres.push_back(st);
}

void CFTDesc::xCheckDescription() const {
  if (m_sNom.empty()) xThrowError(kFTDESC_SOURCE, 4, 73501);
  // Items resolved, or named by the program.
  if (m_tabItems.empty() && m_sRubriques.empty()) xThrowError(kFTDESC_SOURCE, 5, 73502, m_sNom.c_str());
  if (pclGetFilterInfo(kFILTRE_RACINES) == nullptr) return;
  // A typed synonym list has no record before the completion, so its text has to be tested as
  // well.
  if (pclGetFilterInfo(kFILTRE_SYNONYMES) != nullptr || !m_sSynonymes.empty())
    xThrowError(kFTDESC_SOURCE, 6, 73518, m_sNom.c_str());
  if (pclGetFilterInfo(kFILTRE_ACCENT) != nullptr) xThrowError(kFTDESC_SOURCE, 7, 73519, m_sNom.c_str());
}

// The holder is not copied: this object stays with its own table, and the copied item positions
// are then read against that table's list.
void CFTDesc::CopieObjet(CCtxInfo*, CXError*, const CFTDesc& cl) {
  m_sNom = cl.m_sNom;
  m_nVersionTokenizer = cl.m_nVersionTokenizer;
  m_nValeur = cl.m_nValeur;
  m_tabItems = cl.m_tabItems;
  m_tabFiltres = cl.m_tabFiltres;
  m_sRubriques = cl.m_sRubriques;
  m_sArrets = cl.m_sArrets;
  m_sSynonymes = cl.m_sSynonymes;
}

// Copies a default description over this one: empty name, value 0, tokenizer version 1, no items
// or filters. The holder stays, as in any CopieObjet.
void CFTDesc::RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CFTDesc()); }

void CFTDesc::SetStemming(CCtxInfo*, CXError* pclErreur, int nLangue) {
  // The range is tested before the shift, which is undefined for a negative count or one above 31.
  // In the mask the low byte is 0xC0, so language 6 passes and language 5 is refused.
  if (nLangue != 0 && (nLangue < 0 || nLangue > 31 || ((kLANGUES_RACINES >> nLangue) & 1) == 0)) {
    if (pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, kFTDESC_MSG_LANGUE, nLangue);
    return;
  }
  __SetFiltre(kFILTRE_RACINES, nLangue != 0, static_cast<u32>(nLangue));
}

void CFTDesc::SetTokenizerVersion(CCtxInfo*, CXError* pclErreur, u32 n) {
  if (n < 1 || n > kFTDESC_VERSION_MAX) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72302u);
    return;
  }
  // The record of kind 8 is what the file and the wire keep.
  m_nVersionTokenizer = n;
  // The getters prefer the record to the member, so both are written with the same number.
  __SetFiltre(kFILTRE_VERSION, true, n);
}

// An existing record is changed in place and keeps its rank; a new one goes to the end. Callers
// that leave out tabParametres also empty the parameters of the record.
void CFTDesc::__SetFiltre(u32 nGenre, bool bPresent, u32 nValeur, std::vector<u8> tabParametres) {
  auto it = std::find_if(m_tabFiltres.begin(), m_tabFiltres.end(), [nGenre](const STFiltre& st) { return st.nGenre == nGenre; });
  if (!bPresent) {
    if (it != m_tabFiltres.end()) m_tabFiltres.erase(it);
    return;
  }
  // The iterator is taken again from insert, because growing the vector can invalidate the old
  // one.
  if (it == m_tabFiltres.end()) it = m_tabFiltres.insert(m_tabFiltres.end(), STFiltre{nGenre, 0, {}});
  it->nValeur = nValeur;
  it->tabParametres = std::move(tabParametres);
}

// The typed text wins over the filter's binary, which may date from before that text. A conversion
// that throws becomes an empty result, with the exception copied into the error if there is one.
std::wstring CFTDesc::__sListe(u32 nGenre, CXError* pclErreur) const {
  const std::wstring& sTexte = nGenre == kFILTRE_ARRETS ? m_sArrets : m_sSynonymes;
  if (!sTexte.empty()) return sTexte;
  std::wstring s;
  try {
    __xListe(nGenre, &s);
  } catch (const CXError& cl) {
    s.clear();
    if (pclErreur != nullptr) pclErreur->Copy(&cl);
  }
  return s;
}

void CFTDesc::__xListe(u32 nGenre, std::wstring* ps) const {
  ps->clear();
  const STFiltre* pst = pclGetFilterInfo(nGenre);
  if (pst == nullptr) return;
  // The converter is given the current minimal length, 0 when that filter is absent.
  const std::unique_ptr<CFTFilterConvertParamBase> pcl =
      spclCreeFTFilterConvertParam(nGenre, static_cast<int>(__nValeurFiltre(kFILTRE_LONGUEUR)));
  if (pcl == nullptr) return;
  pcl->SetSeparators(L"\t", L"\r\n");
  pcl->xBinaryToStringParam(pst->tabParametres, ps);
}

// A non-empty text leaves the record alone: until the completion the filter may be missing or
// still carry its former binary. Null counts as empty, and removes the record at once.
void CFTDesc::__SetListe(u32 nGenre, const wchar_t* psz) {
  std::wstring& sTexte = nGenre == kFILTRE_ARRETS ? m_sArrets : m_sSynonymes;
  sTexte = psz != nullptr ? psz : L"";
  if (sTexte.empty()) __SetFiltre(nGenre, false, 0);
}

// The pointer handed out goes into the vector, so adding or removing a filter during the walk can
// invalidate it. At the end both outputs stay unchanged.
bool CFTDesc::bParseFilterInfo(u32* pnCurseur, const STFiltre** ppst) const {
  if (*pnCurseur >= m_tabFiltres.size()) return false;
  *ppst = &m_tabFiltres[*pnCurseur];
  ++*pnCurseur;
  return true;
}

void CFTDesc::xBuildTabItems(const CTableDesc* pclTable) {
  // A description that already has its positions and no text passes through untouched.
  if (m_sRubriques.empty()) return;
  // Positions are gathered aside first: an unknown name throws with the item list and the text
  // both unchanged.
  std::vector<u32> tab;
  const std::vector<CItem*>& tabItems = pclTable->tabGetItems();
  // With "A+B" the starts are 0 and 2, then 4 exceeds the size 3 and ends the loop. The test is <=
  // so that a trailing "+" yields a last empty name, looked up like the others.
  for (std::size_t nDebut = 0; nDebut <= m_sRubriques.size();) {
    std::size_t nFin = m_sRubriques.find(L'+', nDebut);
    if (nFin == std::wstring::npos) nFin = m_sRubriques.size();
    const std::wstring sItem = m_sRubriques.substr(nDebut, nFin - nDebut);
    const CItem* pclItem = pclTable->pclGetItem(sItem.c_str());
    const auto it = std::find(tabItems.begin(), tabItems.end(), pclItem);
    if (pclItem == nullptr || it == tabItems.end())
      xThrowError(kFTDESC_SOURCE, 4, 73503, sItem.c_str(), m_sNom.c_str(), pclTable->m_sNomLogique.c_str());
    tab.push_back(static_cast<u32>(it - tabItems.begin()));
    nDebut = nFin + 1;
  }
  // Added after the positions already there, which are kept.
  for (const u32 n : tab) m_tabItems.push_back(n);
  m_sRubriques.clear();
}

void CFTDesc::xCompleteDescription(const CTableDesc* pclTable) {
  xBuildTabItems(pclTable);
  // The typed texts are not cleared, so the getters still return them and a later completion
  // converts them again.
  for (const u32 nGenre : {kFILTRE_ARRETS, kFILTRE_SYNONYMES}) {
    std::wstring& sTexte = nGenre == kFILTRE_ARRETS ? m_sArrets : m_sSynonymes;
    if (sTexte.empty()) continue;
    const std::unique_ptr<CFTFilterConvertParamBase> pcl =
        spclCreeFTFilterConvertParam(nGenre, static_cast<int>(__nValeurFiltre(kFILTRE_LONGUEUR)));
    std::vector<u8> tab;
    // The case and accent flags are read now, so changing those filters afterwards does not alter
    // a binary already built.
    pcl->xStringToBinaryParam(sTexte.c_str(), &tab, bGetCaseInsensitive(), bGetAccentuationInsensitive());
    // Keeps the value of an existing record; a new one gets 0.
    __SetFiltre(nGenre, true, __nValeurFiltre(nGenre), std::move(tab));
  }
}

const wchar_t* CFTDesc::__pszNomItem(std::size_t i) const {
  if (m_pclTable == nullptr || i >= m_tabItems.size()) return nullptr;
  const std::vector<CItem*>& tab = m_pclTable->tabGetItems();
  // The position is checked against the table's list too, since the two lists can change
  // separately.
  return m_tabItems[i] < tab.size() ? tab[m_tabItems[i]]->pszGetName() : nullptr;
}

// Order does not matter. Without a holder no item has a name, so the answer is false unless both
// lists are empty.
bool CFTDesc::bHasItem(const std::vector<std::wstring>& tabNoms) const {
  if (tabNoms.size() != m_tabItems.size()) return false;
  std::vector<std::wstring> tabCompares;
  for (const std::wstring& s : tabNoms) tabCompares.push_back(QBMISC_sNomCompare(s.c_str()));
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    const wchar_t* psz = __pszNomItem(i);
    if (psz == nullptr) return false;
    if (std::find(tabCompares.begin(), tabCompares.end(), QBMISC_sNomCompare(psz)) == tabCompares.end()) return false;
  }
  return true;
}

bool CFTDesc::bHasCompatibleDescription(const CFTDesc& cl, CXError* pclErreur) const {
  bool b = m_tabItems.size() == cl.m_tabItems.size();
  for (std::size_t i = 0; b && i < m_tabItems.size(); ++i) {
    // A null name, for want of a holder, finds no match and makes the descriptions incompatible.
    const wchar_t* psz = __pszNomItem(i);
    bool bTrouve = false;
    for (std::size_t j = 0; psz != nullptr && !bTrouve && j < cl.m_tabItems.size(); ++j) {
      const wchar_t* pszAutre = cl.__pszNomItem(j);
      bTrouve = pszAutre != nullptr && std::wcscmp(psz, pszAutre) == 0;
    }
    b = bTrouve;
  }
  if (!b && pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, kFTDESC_MSG_ITEMS, m_sNom.c_str());
  return b;
}

bool CFTDesc::__bSameFilter(const STFiltre* a, const STFiltre* b, CXError* pclErreur) const {
  bool bMeme = a != nullptr && b != nullptr && a->nGenre == b->nGenre;
  if (bMeme) {
    switch (a->nGenre) {
      case kFILTRE_LONGUEUR:
      case kFILTRE_RACINES:
      case kFILTRE_VERSION: bMeme = a->nValeur == b->nValeur; break;
      case kFILTRE_ARRETS:
      case kFILTRE_SYNONYMES: bMeme = a->tabParametres == b->tabParametres; break;
      // For the other kinds the presence of the record is what counts; differing values or
      // parameters are ignored.
      default: break;
    }
  }
  if (!bMeme && pclErreur != nullptr) pclErreur->AddUserMessage(&gstMyModuleInfo7, kFTDESC_MSG_FILTRES, m_sNom.c_str());
  return bMeme;
}

bool CFTDesc::bHasSameDescriptionAs(const CFTDesc& cl, int nFlags, CXError* pclErreur) const {
  bool bMeme = bHasCompatibleDescription(cl, pclErreur);
  // Without an error object the first difference settles the answer. With one, the work goes on so
  // that the caller gets the filter messages as well.
  if (!bMeme && pclErreur == nullptr) return false;
  if ((nFlags & kSAME_FILTRES) == 0) return bMeme;
  // The loop below walks this object's records, so it would miss an extra one in the other: {0}
  // against {0, 2} matches on kind 0 and differs by its count alone.
  if (m_tabFiltres.size() != cl.m_tabFiltres.size()) {
    if (pclErreur == nullptr) return false;
    pclErreur->AddUserMessage(&gstMyModuleInfo7, kFTDESC_MSG_FILTRES, m_sNom.c_str());
    bMeme = false;
  }
  for (const STFiltre& st : m_tabFiltres) {
    if (__bSameFilter(&st, cl.pclGetFilterInfo(st.nGenre), pclErreur)) continue;
    if (pclErreur == nullptr) return false;
    bMeme = false;
  }
  return bMeme;
}

// The renumbering happens even when the index does not use the item, because the positions must
// follow the table's list. Removing 3 from {1, 3, 4} erases the 3 and lowers the 4, giving {1, 3}
// and true.
bool CFTDesc::bRemoveItem(u32 nPhysique) {
  bool bTrouve = false;
  for (std::size_t j = 0; j < m_tabItems.size();) {
    if (m_tabItems[j] == nPhysique) {
      m_tabItems.erase(m_tabItems.begin() + static_cast<std::ptrdiff_t>(j));
      bTrouve = true;
      // j stays put, since the erase moved the next item into this place.
      continue;
    }
    if (m_tabItems[j] > nPhysique) --m_tabItems[j];
    ++j;
  }
  return bTrouve;
}

// Names are read through this object's holder; without one, the clone has no items. The caller
// owns the result.
CFTDesc* CFTDesc::xpclGetClone(const CTableDesc* pclAutre) const {
  auto pcl = std::make_unique<CFTDesc>(*this);
  pcl->m_tabItems.clear();
  const std::vector<CItem*>& tab = pclAutre->tabGetItems();
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    const wchar_t* psz = __pszNomItem(i);
    const CItem* pclItem = psz != nullptr ? pclAutre->pclGetItem(psz) : nullptr;
    const auto it = std::find(tab.begin(), tab.end(), pclItem);
    if (pclItem != nullptr && it != tab.end()) pcl->m_tabItems.push_back(static_cast<u32>(it - tab.begin()));
  }
  return pcl.release();
}

// ---- Copies for another engine context.

void CFTDesc::vxCopyContext(CContext*, const CFTDesc* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*,
                            u32) {
  // An entry already present for the source is neither replaced nor, on failure, removed, as it
  // belongs to an earlier copy.
  const bool bInscrit = pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr);
  if (bInscrit) pclCopies->xAddElement(const_cast<CFTDesc*>(pclSource), this);
  try {
    CopieObjet(nullptr, nullptr, *pclSource);
  } catch (...) {
    // A caller such as vxpclCopyContext destroys the failed copy, so the table must not keep a
    // pointer to it.
    if (bInscrit) pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
    throw;
  }
}

CFTDesc* CFTDesc::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   u32 nOptions) const {
  auto pcl = std::make_unique<CFTDesc>();
  pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  return pcl.release();
}

void CFTDesc::xCopyArrayCFTDesc(CContext* pclContexte, std::vector<CFTDesc*>* pDestination,
                                const std::vector<CFTDesc*>& tabSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, u32 nOptions, bool bAddRef) {
  std::vector<CFTDesc*> tab;
  // The copies made here with their sources, given away at the end; on a
  // failure they go, and leave the copies table.
  std::vector<std::pair<const CFTDesc*, std::unique_ptr<CFTDesc>>> tabFaites;
  try {
    for (const CFTDesc* pclSource : tabSource) {
      void* p = nullptr;
      // A copy found here belongs to someone else, so it stays out of tabFaites and a failure does
      // not delete it.
      if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr)) {
        tab.push_back(static_cast<CFTDesc*>(p));
        continue;
      }
      std::unique_ptr<CFTDesc> pcl(new CFTDesc());
      pcl->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
      tab.push_back(pcl.get());
      tabFaites.emplace_back(pclSource, std::move(pcl));
    }
  } catch (...) {
    // The entries go before the unwinding destroys tabFaites and the copies they point to.
    // pDestination has not been touched yet.
    if (pclCopies != nullptr)
      for (const auto& [pclSource, pcl] : tabFaites) pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
    throw;
  }
  // From here the caller has the copies. With bAddRef, a source listed twice with a copies table
  // yields the same pointer twice and gets two references.
  for (auto& [pclSource, pcl] : tabFaites) (void)pcl.release();
  if (bAddRef)
    for (CFTDesc* pcl : tab) pcl->dwAddRef();
  *pDestination = std::move(tab);
}

// ---- IQBFTDescription.

unsigned int CFTDesc::vExternalRelease() {
  // The external reference is held on the table, so it is given back there; a description without
  // a holder drops one of its own.
  if (m_pclTable != nullptr) return m_pclTable->nExternalRelease();
  return static_cast<unsigned int>(dwRelease());
}

IQBItemDescription* CFTDesc::vpiGetItem(int nIndice) {
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (m_pclTable == nullptr || nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabItems.size()) return nullptr;
  const std::vector<CItem*>& tab = m_pclTable->tabGetItems();
  const u32 n = m_tabItems[static_cast<std::size_t>(nIndice)];
  if (n >= tab.size()) return nullptr;
  // The returned item carries an external reference that the caller must release.
  tab[n]->ExternalAddRef();
  return tab[n];
}

bool CFTDesc::vbParseFilter(unsigned int* pnCurseur, eFTFILTER* peGenre, unsigned int* pnOption,
                            const wchar_t** ppszTexte, CKLBIN& clBinaire) {
  // Reads the records alone, so a list still waiting as text is not seen. The text output is null
  // for every kind, and lists come out through the binary.
  const STFiltre* pst = nullptr;
  if (!bParseFilterInfo(pnCurseur, &pst)) return false;
  *peGenre = static_cast<eFTFILTER>(pst->nGenre);
  *pnOption = pst->nValeur;
  *ppszTexte = nullptr;
  clBinaire = CKLBIN(pst->tabParametres.data(), static_cast<int>(pst->tabParametres.size()));
  return true;
}

}  // namespace vj
