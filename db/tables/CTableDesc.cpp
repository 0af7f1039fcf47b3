#include "db/tables/CTableDesc.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/GenreExact.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

constexpr unsigned int kTDESC_ERR_SANS_TYPE = 71050;
constexpr unsigned int kTDESC_ERR_DESCRIPTION_ABIMEE = 70404;

[[noreturn]] void TDescSectionAbimee() {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kTDESC_ERR_DESCRIPTION_ABIMEE);
  QBAddReferenceIE(&cl, 5, 3);
  throw cl;
}

constexpr unsigned int kTDESC_ERR_RUBRIQUE_INCONNUE = 71036;

// A computed column that is neither persisted nor native.
bool TDescVolatile(const CItem* pcl) { return pcl->bIsComputed() && !pcl->bStocke(); }

// Moves the items of a kind behind the others within the first n: cursor A
// looks for an item to move back, cursor B (never moving back) for one to
// bring forward. Answers the count of items left in front.
template <typename FnArriere>
std::size_t TDescPartition(std::vector<CItem*>& tab, std::size_t n, FnArriere bArriere) {
  std::size_t a = 0;
  std::size_t b = 0;
  for (;;) {
    while (a < n && !bArriere(tab[a])) ++a;
    if (a >= n) return n;
    if (b <= a) b = a + 1;
    while (b < n && bArriere(tab[b])) ++b;
    if (b >= n) return a;
    std::swap(tab[a], tab[b]);
    ++a;
  }
}

// The rooms of the lists of items, keys and memos of the descriptions the
// thread ended, for its next ones: a statement makes two descriptions of
// its own and ends them, each list a block of the heap made and freed.
thread_local CListesRendues<4, 64, CItem*, CItem*, CItem*> tg_clSallesDescription;

// Whether the n bytes are all zero (eight at a time).
bool TDescZeros(const u8* p, std::size_t n) {
  u64 nOu = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 n8 = 0;
    std::memcpy(&n8, p + i, 8);
    nOu |= n8;
  }
  for (; i < n; ++i) nOu |= p[i];
  return nOu == 0;
}

// The value's half of TDescDefautSansEffet's rule (below), for a record of
// nTailleDonnees data bytes holding zeros at the element and no key value
// computed yet (a new one).
bool TDescDefautZeros(const CItem* pclItem, const CAny* pclDefaut, u32 nTailleDonnees, u32 nElement) {
  const u16 nType = pclItem->m_nType;
  const u32 nTaille = pclItem->nGetItemSize();
  const u16 nCible = pclItem->wGetKLType();
  const u16 nSource = pclDefaut->nGetTypeCode();
  if (!CRecord::s_bEcritSansConversion(nSource, nCible)) return false;
  if (nTaille == 0 || nType == CItem::TYPE_DECIMAL || pclItem->bEnumerationOrCombination() ||
      nElement >= pclItem->nGetDimension() ||
      static_cast<u64>(pclItem->nGetOffset(static_cast<int>(nElement))) + nTaille > nTailleDonnees)
    return false;
  const bool bTexte = nType == CItem::TYPE_TEXTE || nType == CItem::TYPE_UNICODE || nType == CItem::TYPE_BINAIRE;
  // A kind of fixed size (a number, a date): its data is its n bytes at the
  // start of its storage, as its kind's own answers give them.
  if (const std::size_t nFixe = nTailleKindFixe(nSource); nFixe != 0)
    return !bTexte && TDescZeros(static_cast<const u8*>(pclDefaut->pGetValeur()), nFixe);
  unsigned long nValeur = 0;
  const CAny_Intern* pclKind = pclDefaut->pclGetKind();
  if (pclKind->nGetUtilDataSize(&nValeur) >= 100) return false;
  if (bTexte) {
    if (nValeur != 0) return false;
  } else {
    constexpr unsigned long kVALEUR_MAX = 16;
    if (nValeur > kVALEUR_MAX) return false;
    u64 an[(kVALEUR_MAX + 4) / 8 + 1] = {};
    if (nValeur != 0 && (pclKind->nFillUtilDataBuffer(an) >= 100 || !TDescZeros(reinterpret_cast<const u8*>(an), nValeur)))
      return false;
  }
  return true;
}

// Whether writing an element's default (a value neither null nor empty of
// kind) into the record would leave it as it stands: a record of the local
// layout with no key value computed yet, an element inside its data whose
// bytes are zero there, of an item neither decimal, enumeration nor
// combination, and a value its kind needs no cast to (the write's own
// rule) whose bytes are zero: an empty text for a text or binary item (its
// element written zero), a number of zero bytes for another. The write's
// general road would write those zeros over zeros, set the item's defined
// bit (which the walk's vItemValueDefined then sets or clears whatever it
// held) and mark the item's key to compute, none being kept. Any question
// that does not answer so leaves the write to that road, which raises its
// own errors.
bool TDescDefautSansEffet(const CItem* pclItem, const CAny* pclDefaut, const CRecordQB& clRecord, u32 nElement) {
  return clRecord.nGetKeyTableSize() == 0 && TDescDefautZeros(pclItem, pclDefaut, clRecord.nGetDataSize(), nElement) &&
         TDescZeros(clRecord[pclItem->nGetOffset(static_cast<int>(nElement))], pclItem->nGetItemSize());
}

// Whether xInitDefaultRecord would leave a new record of nTailleDonnees
// data bytes as it is made: every stored item a plain one (no memo),
// present (its defined bit, set by the making, set again), each element's
// default absent, null, of no kind or writing zeros over the zeros.
bool TDescDefautsSansEffet(const std::vector<CItem*>& tabItems, u32 nTailleDonnees) {
  for (const CItem* pclItem : tabItems) {
    if (!pclItem->bStocke()) continue;
    if (pclItem->bMemo() || pclItem->vbNullDefaultValue()) return false;
    const CAny* pclDefaut0 = pclItem->pclDefaultValue(0);
    if (pclDefaut0 != nullptr && pclDefaut0->bEstNull()) return false;
    if (!pclItem->__bValeurEnForme()) continue;
    for (int i = 0; i < pclItem->m_nDimension; ++i) {
      const CAny* pclDefaut = i == 0 ? pclDefaut0 : pclItem->pclDefaultValue(i);
      if (pclDefaut != nullptr && !pclDefaut->bEstNull() && pclDefaut->nGetTypeCode() != 0 &&
          !TDescDefautZeros(pclItem, pclDefaut, nTailleDonnees, static_cast<u32>(i)))
        return false;
    }
  }
  return true;
}

bool TDescEnumCombiType(const CItem* pcl) {
  return pcl->m_nTypeAnalyse == CItem::QBTYPE_ENUMERATION || pcl->m_nTypeAnalyse == CItem::QBTYPE_COMBINAISON;
}

}  // namespace

void* CTableDesc::operator new(std::size_t nTaille) {
  // The class is final: every request is of its own size.
  (void)nTaille;
  return clRecycleurDe<CTableDesc, kMAX_DESCRIPTIONS_LIBRES>().pAlloueOuLance();
}

void CTableDesc::operator delete(void* p) noexcept { clRecycleurDe<CTableDesc, kMAX_DESCRIPTIONS_LIBRES>().Libere(p); }

CTableDesc::~CTableDesc() {
  if (m_pclRecordDefaut != nullptr) m_pclRecordDefaut->dwRelease();
  for (CItem* pcl : m_tabItems) pcl->dwRelease();
  // Emptied, the lists' rooms go to the thread's next description (one
  // that never held an item has none to give).
  if (m_tabItems.capacity() != 0) tg_clSallesDescription.Rend(m_tabItems, m_tabCles, m_tabMemos);
  for (CFTDesc* pcl : m_tabFT) delete pcl;
  delete m_pclLog;
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
}

void CTableDesc::__PrendSalles() noexcept {
  if (m_tabItems.capacity() == 0 && m_tabCles.capacity() == 0 && m_tabMemos.capacity() == 0)
    tg_clSallesDescription.Prend(m_tabItems, m_tabCles, m_tabMemos);
}

CItem* CTableDesc::pclAddItem(CItem* pcl) {
  __PrendSalles();
  pcl->m_nIndicePhysique = static_cast<u16>(m_tabItems.size());
  // Room for eight at once: a description built item by item (a query's, a
  // view's) made its list again at its second, third and fifth item.
  if (m_tabItems.size() == m_tabItems.capacity()) m_tabItems.reserve(std::max<std::size_t>(8, 2 * m_tabItems.size()));
  m_tabItems.push_back(pcl);
  pcl->AddRef();
  return pcl;
}

u32 CTableDesc::nExternalRelease() {
  u32 n = m_nRefExterne.load();
  do {
    if (n == 0) return 0;
  } while (!m_nRefExterne.compare_exchange_weak(n, n - 1));
  dwRelease();  // may end the description: n - 1 is kept aside
  return n - 1;
}

void CTableDesc::SetLogTable(CTableDesc* pcl) {
  delete m_pclLog;
  m_pclLog = pcl;
}

int CTableDesc::nGetNumKeys() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->m_bCle ? 1 : 0;
  return n;
}

int CTableDesc::nGetNumMemos() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->bMemo() ? 1 : 0;
  return n;
}

bool CTableDesc::bHasMemoInFile() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bMemo() && pcl->bStocke()) return true;
  return false;
}

bool CTableDesc::bIndexMemo() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bMemo() && pcl->bIsKey()) return true;
  return false;
}

bool CTableDesc::bFullTextMemo() const {
  for (const CFTDesc* pclFT : m_tabFT) {
    for (const u32 nPhysique : pclFT->m_tabItems) {
      for (const CItem* pcl : m_tabItems) {
        if (pcl->bMemo() && pcl->nGetPhysicalIndice() == static_cast<int>(nPhysique)) return true;
      }
    }
  }
  return false;
}

bool CTableDesc::bHasComputedColumnVolatile() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bIsComputed() && !pcl->vbComputedColumnPersist() && !pcl->vbComputedColumnBySource()) return true;
  return false;
}

int CTableDesc::nGetNumAllComputedColumns() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->bIsComputed() ? 1 : 0;
  return n;
}

int CTableDesc::nGetNumItemWithComputedDefault() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->nNbComputedDefaultValue() > 0 ? 1 : 0;
  return n;
}

bool CTableDesc::bHasUnicodeItem() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->m_nTypeAnalyse == CItem::QBTYPE_UNICODE || pcl->m_nTypeAnalyse == CItem::QBTYPE_MEMO_UNICODE) return true;
  return false;
}

int CTableDesc::nGetNumItemPhysicallyInFic() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->bStocke() ? 1 : 0;
  return n + static_cast<int>(m_nNullReserves);
}

void CTableDesc::ReComputeRecordSize() {
  u32 nOffset = 0;
  u32 nTous = 0;
  int nNull = 0;
  int nCle = 0;
  for (CItem* pcl : m_tabItems) {
    pcl->m_nIndiceCle = pcl->bIsKey() ? nCle++ : -1;
    if (pcl->bComposedKey())
      for (CItem::STComposante& st : pcl->m_tabComposantes)
        st.pclItem = st.nIndicePhysique < m_tabItems.size() ? m_tabItems[st.nIndicePhysique] : nullptr;
    const u32 nAvant = nTous;
    nTous += pcl->nGetTailleDisque();
    if (!pcl->bStocke()) {
      pcl->m_nIndiceNull = -1;
      pcl->m_nOffset = nAvant;
      continue;
    }
    pcl->m_nOffset = nOffset;
    pcl->m_nIndiceNull = nNull++;
    nOffset += pcl->nGetTailleDisque();
  }
  m_nTailleDisque = nOffset;
}

u32 CTableDesc::nGetRecordSizeOnDisk() const {
  const u32 n = static_cast<u32>(nGetNumItemPhysicallyInFic());
  return 8 + (n + 7) / 8 + (m_nTailleDisque < 8 ? 8 : m_nTailleDisque);
}

u32 CTableDesc::nGetPhysicalRecordSize() const {
  const u32 n = static_cast<u32>(m_tabItems.size());
  switch (m_eTypeDonnees) {
    case 1:
    case 2:
    case 6:
    case 18:
      return m_nTailleDisque + 8 + (n + 7) / 8;
    case 3:
    case 14:
      return n > 0 ? m_nTailleDisque + 1 : 0;
    default:
      return n > 0 ? m_nTailleDisque : 0;
  }
}

void CTableDesc::__OrderItem() {
  const std::size_t nNonComposees =
      TDescPartition(m_tabItems, m_tabItems.size(), [](const CItem* pcl) { return pcl->bComposedKey(); });
  TDescPartition(m_tabItems, nNonComposees, [](const CItem* pcl) { return TDescVolatile(pcl); });
  // Components name their items by physical index: follow the moves. A
  // component that holds its item (a key the program described, whose
  // items have no physical index of their own yet) follows that item.
  std::vector<u16> tabNouveau(m_tabItems.size());
  std::unordered_map<const CItem*, u16> hashPlaces;
  hashPlaces.reserve(m_tabItems.size());
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    const u16 nAncien = m_tabItems[i]->m_nIndicePhysique;
    if (nAncien < tabNouveau.size()) tabNouveau[nAncien] = static_cast<u16>(i);
    hashPlaces.emplace(m_tabItems[i], static_cast<u16>(i));
  }
  for (CItem* pcl : m_tabItems)
    if (pcl->bComposedKey())
      for (CItem::STComposante& st : pcl->m_tabComposantes) {
        const auto it = st.pclItem != nullptr && st.pclItem != pcl ? hashPlaces.find(st.pclItem) : hashPlaces.end();
        if (it != hashPlaces.end())
          st.nIndicePhysique = it->second;
        else if (st.nIndicePhysique < tabNouveau.size())
          st.nIndicePhysique = tabNouveau[st.nIndicePhysique];
      }
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    m_tabItems[i]->m_nIndiceLogique = static_cast<u16>(i);
    m_tabItems[i]->m_nIndicePhysique = static_cast<u16>(i);
  }
  ReComputeRecordSize();
  __UpdateTabKey();
  __UpdateTabMemo();
}

void CTableDesc::xAddItem(CItem* pcl, bool bLectureSeule, bool bSansTaille) {
  __PrendSalles();
  pcl->bSetReadOnly(bLectureSeule);
  m_tabItems.push_back(pcl);
  pcl->AddRef();
  try {
    // A key gets its key index here: records only read it.
    if (pcl->bIsKey()) {
      m_tabCles.push_back(pcl);
      pcl->m_nIndiceCle = static_cast<int>(m_tabCles.size()) - 1;
    }
    if (pcl->bMemo()) m_tabMemos.push_back(pcl);
  } catch (...) {
    if (!m_tabCles.empty() && m_tabCles.back() == pcl) {
      m_tabCles.pop_back();
      pcl->m_nIndiceCle = -1;
    }
    m_tabItems.pop_back();
    pcl->dwRelease();
    throw;
  }
  if (!pcl->bComposedKey() && pcl->bStocke() && !bSansTaille) {
    const u32 nFin = pcl->m_nOffset + pcl->nGetTailleDisque();
    if (nFin > m_nTailleDisque) m_nTailleDisque = nFin;
  }
}

bool CTableDesc::bAddItem(CItem* pcl, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, 72107, m_sNomLogique.c_str());
  try {
    xAddItem(pcl, false, false);
  } catch (...) {
    return false;
  }
  return true;
}

void CTableDesc::xAddItemWithoutGap(CItem* pcl) {
  xAddItem(pcl, true, true);
  if (!pcl->bComposedKey() && pcl->bStocke()) m_nTailleDisque += pcl->nGetTailleDisque();
}

void CTableDesc::__UpdateTabKey() {
  m_tabCles.clear();
  // The list's whole length at once (a view's every item is a key: four
  // made it three times).
  m_tabCles.reserve(static_cast<std::size_t>(
      std::count_if(m_tabItems.begin(), m_tabItems.end(), [](const CItem* pcl) { return pcl->bIsKey(); })));
  for (CItem* pcl : m_tabItems) {
    if (!pcl->bIsKey()) continue;
    pcl->m_nIndiceCle = static_cast<int>(m_tabCles.size());
    m_tabCles.push_back(pcl);
  }
}

void CTableDesc::__UpdateTabMemo() {
  m_tabMemos.clear();
  for (CItem* pcl : m_tabItems)
    if (pcl->bMemo()) m_tabMemos.push_back(pcl);
}

int CTableDesc::nGetIndiceMemo(int nItem) const {
  if (nItem < 0 || static_cast<std::size_t>(nItem) >= m_tabItems.size()) return 0;
  const CItem* pcl = m_tabItems[static_cast<std::size_t>(nItem)];
  for (std::size_t i = 0; i < m_tabMemos.size(); ++i)
    if (m_tabMemos[i] == pcl) return static_cast<int>(i);
  return 0;
}

int CTableDesc::nGetItemIndiceFromMemo(int nMemo) const {
  if (nMemo < 0 || static_cast<std::size_t>(nMemo) >= m_tabMemos.size()) return 0;
  const CItem* pcl = m_tabMemos[static_cast<std::size_t>(nMemo)];
  for (std::size_t i = 0; i < m_tabItems.size(); ++i)
    if (m_tabItems[i] == pcl) return static_cast<int>(i);
  return 0;
}

const wchar_t* CTableDesc::pszGetItemOriginalName(const wchar_t* pszNom) const {
  if (pszNom == nullptr || m_tabAlias.empty()) return pszNom;
  const auto it = m_tabAlias.find(QBMISC_sNomCompare(pszNom));
  return it != m_tabAlias.end() ? it->second.c_str() : pszNom;
}

void CTableDesc::xSetAlias(const wchar_t* pszItem, const wchar_t* pszAlias) {
  if (pszItem == nullptr || pszAlias == nullptr) return;
  m_tabAlias[QBMISC_sNomCompare(pszAlias)] = pszItem;
}

bool CTableDesc::__bPremiersNoms(std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i)
    if (m_stNoms.tabItems[i] != m_tabItems[i] || m_stNoms.tabNoms[i] != m_tabItems[i]->m_sNom) return false;
  return true;
}

bool CTableDesc::__bNomsValides(std::size_t n) const {
  return m_stNoms.tabItems.size() == m_tabItems.size() && __bPremiersNoms(n);
}

bool CTableDesc::__bNomsPrefixe() const {
  const std::size_t n = m_stNoms.tabItems.size();
  return n <= m_tabItems.size() && __bPremiersNoms(n);
}

void CTableDesc::__AjouteNoms() const {
  // The table grows in place: a refused allocation halfway would leave its
  // lists of unequal lengths. It is dropped then, and the next lookup makes
  // it whole, as a table never made.
  const auto Ajoute = [this] {
    STNomsItems& st = m_stNoms;
    const std::size_t nAvant = st.tabItems.size();
    const std::size_t nApres = m_tabItems.size();
    const bool bCourteAvant = st.tabCompares.size() == nAvant;
    const bool bCourte = nApres <= kNOMS_SANS_TABLE;
    if (bCourteAvant && !bCourte) {
      // Past the short list's length: its forms go into the table in item
      // order, the first of a form keeping it, as a table made whole would.
      st.mapPremier.reserve(nApres);
      for (std::size_t i = 0; i < nAvant; ++i)
        st.mapPremier.emplace(std::move(st.tabCompares[i]), static_cast<u32>(i));
      st.tabCompares.clear();
      st.tabCompares.shrink_to_fit();
      st.tabPremiers.clear();
      st.tabPremiers.shrink_to_fit();
    }
    // Room for the short list's length at once: the adds come one by one.
    if (st.tabItems.capacity() < nApres) {
      const std::size_t nPlace = std::max({nApres, kNOMS_SANS_TABLE, 2 * st.tabItems.capacity()});
      st.tabItems.reserve(nPlace);
      st.tabNoms.reserve(nPlace);
      if (bCourte) {
        st.tabCompares.reserve(nPlace);
        st.tabPremiers.reserve(nPlace);
      }
    }
    for (std::size_t i = nAvant; i < nApres; ++i) {
      st.tabItems.push_back(m_tabItems[i]);
      st.tabNoms.push_back(std::wstring(m_tabItems[i]->m_sNom.sv()));
      if (bCourte) {
        st.tabCompares.push_back(QBMISC_sNomCompare(m_tabItems[i]->pszGetName()));
        u32 nPremier = 0;
        while (st.tabCompares[nPremier] != st.tabCompares[i]) ++nPremier;
        st.tabPremiers.push_back(nPremier);
      } else
        st.mapPremier.emplace(QBMISC_sNomCompare(m_tabItems[i]->pszGetName()), static_cast<u32>(i));
    }
  };
  try {
    Ajoute();
  } catch (...) {
    m_stNoms = STNomsItems{};
    throw;
  }
}

void CTableDesc::__RefaitNoms(const void* pLocale) const {
  // Items only appended since the table was made under this locale (a
  // description built item by item and looked up between its adds, as a
  // view's is): the new items' forms are added, the others' kept. Otherwise
  // the table starts again empty and takes in every item.
  if (m_stNoms.pLocale != pLocale || !__bNomsPrefixe()) {
    m_stNoms = STNomsItems{};
    m_stNoms.pLocale = pLocale;
  }
  __AjouteNoms();
}

i64 CTableDesc::s_nPremierNom(const STNomsItems& st, std::wstring_view s) {
  if (st.tabCompares.size() == st.tabItems.size()) {
    for (std::size_t i = 0; i < st.tabCompares.size(); ++i)
      if (st.tabCompares[i] == s) return static_cast<i64>(i);
    return -1;
  }
  const auto it = st.mapPremier.find(std::wstring(s));
  return it != st.mapPremier.end() ? static_cast<i64>(it->second) : -1;
}

CItem* CTableDesc::__pclItemParNomCompare(std::wstring_view s) const {
  const void* pLocale = &STR_InfoLocale();
  const std::lock_guard<std::mutex> verrou(m_mutexNoms);
  for (int nEssai = 0;; ++nEssai) {
    if (m_stNoms.pLocale == pLocale) {
      const i64 nPremier = s_nPremierNom(m_stNoms, s);
      const std::size_t n = nPremier >= 0 ? static_cast<std::size_t>(nPremier) + 1 : m_tabItems.size();
      if (__bNomsValides(n)) return nPremier >= 0 ? m_tabItems[static_cast<std::size_t>(nPremier)] : nullptr;
    }
    // Made again under the list and names of now, it answers at once.
    if (nEssai > 0) break;
    __RefaitNoms(pLocale);
  }
  return nullptr;
}

CItem* CTableDesc::__pclItemParNomTel(const wchar_t* pszNom) const {
  const void* pLocale = &STR_InfoLocale();
  const std::size_t nLongueur = std::wcslen(pszNom);
  const std::lock_guard<std::mutex> verrou(m_mutexNoms);
  const STNomsItems& st = m_stNoms;
  // A table of another count of items than the list's stands for no name
  // (the compared road answers).
  if (st.pLocale != pLocale || st.tabPremiers.size() != st.tabItems.size() ||
      st.tabItems.size() != m_tabItems.size())
    return nullptr;
  for (std::size_t i = 0; i < st.tabNoms.size(); ++i) {
    const std::wstring& s = st.tabNoms[i];
    if (s.size() != nLongueur || std::wmemcmp(s.data(), pszNom, nLongueur) != 0) continue;
    if (!__bPremiersNoms(i + 1)) return nullptr;
    // The name's compared form is this item's: the first item of it, at i
    // at the latest, was noted with the table.
    return m_tabItems[st.tabPremiers[i]];
  }
  return nullptr;
}

bool CTableDesc::vbItemNameExists(const wchar_t* pszNom) const {
  if (pszNom != nullptr && __pclItemParNomTel(pszNom) != nullptr) return true;
  return __pclItemParNomCompare(CNomCompare(pszNom).sv()) != nullptr;
}

CItem* CTableDesc::pclGetItem(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  if (m_tabAlias.empty())
    if (CItem* pcl = __pclItemParNomTel(pszNom)) return pcl;
  const CNomCompare clNom(m_tabAlias.empty() ? pszNom : pszGetItemOriginalName(pszNom));
  return __pclItemParNomCompare(clNom.sv());
}

CItem* CTableDesc::xpclGetItem(const wchar_t* pszNom) const {
  CItem* pcl = pclGetItem(pszNom);
  if (pcl == nullptr)
    xThrowError(40, 31, kTDESC_ERR_RUBRIQUE_INCONNUE, pszNom != nullptr ? pszNom : L"", m_sNomLogique.c_str());
  return pcl;
}

CItem* CTableDesc::pclGetItembyNAME(const wchar_t* pszNOM) const {
  if (pszNOM == nullptr) return nullptr;
  for (CItem* pcl : m_tabItems)
    if (std::wcscmp(pcl->pszGetNAME(), pszNOM) == 0) return pcl;
  return nullptr;
}

CItem* CTableDesc::pclGetIdAutoItem() const {
  for (CItem* pcl : m_tabItems)
    if (pcl->bIsIdAuto()) return pcl;
  return nullptr;
}

CItem* CTableDesc::pclGetBestParseItem() const {
  CItem* pclGarde = m_pclMeilleurParcours.load(std::memory_order_acquire);
  if (pclGarde != nullptr || m_tabItems.empty()) return pclGarde;
  CItem* pclTrouve = nullptr;
  const auto Premier = [&](auto bConvient) {
    for (CItem* pcl : m_tabItems)
      if (bConvient(pcl)) return pcl;
    return static_cast<CItem*>(nullptr);
  };
  pclTrouve = Premier([](const CItem* pcl) { return pcl->bIsKey() && pcl->bIsIdAuto(); });
  if (pclTrouve == nullptr)
    pclTrouve = Premier([](const CItem* pcl) { return pcl->bIsKey() && pcl->bUnique() && !pcl->bMemo(); });
  if (pclTrouve == nullptr) pclTrouve = Premier([](const CItem* pcl) { return pcl->bIsKey() && !pcl->bMemo(); });
  if (pclTrouve == nullptr) pclTrouve = Premier([](const CItem* pcl) { return !pcl->bMemo(); });
  if (pclTrouve == nullptr) pclTrouve = m_tabItems.front();
  // Every thread finds the same item: the first one stored is kept.
  CItem* pclAttendu = nullptr;
  if (!m_pclMeilleurParcours.compare_exchange_strong(pclAttendu, pclTrouve, std::memory_order_acq_rel))
    return pclAttendu;
  return pclTrouve;
}

void CTableDesc::PrimaryKeyToNotNull() {
  for (CItem* pcl : m_tabItems) {
    if (!pcl->bPrimary()) continue;
    pcl->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
    if (pcl->bComposedKey())
      for (CItem::STComposante& st : pcl->m_tabComposantes)
        if (st.pclItem != nullptr && st.pclItem != pcl) st.pclItem->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
  }
}

void CTableDesc::xCreateDefaultRecord() {
  auto* pcl = new CRecordQB(m_nTailleDisque, static_cast<u32>(nGetNumItemPhysicallyInFic()),
                            static_cast<u32>(nGetNumKeys()));
  pcl->dwAddRef();
  try {
    xInitDefaultRecord(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  if (m_pclRecordDefaut != nullptr) m_pclRecordDefaut->dwRelease();
  m_pclRecordDefaut = pcl;
  __ForgetDeferredDefaultRecord();
}

void CTableDesc::xCreateDefaultRecordAtFirstAsk() {
  const u32 nDonnees = std::max(m_nTailleDisque, CRecordQB::kDONNEES_MIN);
  if (!TDescDefautsSansEffet(m_tabItems, nDonnees)) {
    xCreateDefaultRecord();
    return;
  }
  m_anRecordDiffere[0] = m_nTailleDisque;
  m_anRecordDiffere[1] = static_cast<u32>(nGetNumItemPhysicallyInFic());
  m_anRecordDiffere[2] = static_cast<u32>(nGetNumKeys());
  if (m_pclRecordDefaut != nullptr) m_pclRecordDefaut->dwRelease();
  m_pclRecordDefaut = nullptr;
  m_bRecordDefautDiffere.store(true, std::memory_order_release);
}

void CTableDesc::__MakeDeferredDefaultRecord() const {
  // Taken at most once a description, by its first ask.
  static std::mutex s_mutex;
  const std::lock_guard<std::mutex> verrou(s_mutex);
  if (!m_bRecordDefautDiffere.load(std::memory_order_relaxed)) return;
  auto* pcl = new CRecordQB(m_anRecordDiffere[0], m_anRecordDiffere[1], m_anRecordDiffere[2]);
  pcl->dwAddRef();
  m_pclRecordDefaut = pcl;
  m_bRecordDefautDiffere.store(false, std::memory_order_release);
}

void CTableDesc::xInitDefaultRecord(CRecord* pcl) const {
  u16 nRang = 0;
  u32 nMemo = 0;
  // A record of the local layout: its elements whose default writes zero
  // bytes over zero bytes are left as they are (a new record's, the usual
  // empty defaults of numbers).
  const CRecordQB* pclQB = bKindExact<CRecordQB>(*pcl) ? static_cast<const CRecordQB*>(pcl) : nullptr;
  for (CItem* pclItem : m_tabItems) {
    if (!pclItem->bStocke()) continue;
    const u16 nPhysique = pclItem->m_nIndicePhysique;
    pclItem->m_nIndicePhysique = nRang;
    try {
      const CAny* pclDefaut0 = pclItem->pclDefaultValue(0);
      const bool bPresent = !pclItem->vbNullDefaultValue() && (pclDefaut0 == nullptr || !pclDefaut0->bEstNull());
      if (pclItem->bMemo()) {
        pcl->vxSetNullMemo(pclItem);
        pcl->vItemValueDefined(pclItem, bPresent, nMemo++);
      } else {
        if (pclItem->__bValeurEnForme())
          for (int i = 0; i < pclItem->m_nDimension; ++i) {
            // An element without a default (an empty value, as a longer
            // dimension leaves the new ones) keeps its zeros.
            const CAny* pclDefaut = i == 0 ? pclDefaut0 : pclItem->pclDefaultValue(i);
            if (pclDefaut != nullptr && !pclDefaut->bEstNull() && pclDefaut->nGetTypeCode() != 0 &&
                (pclQB == nullptr || !TDescDefautSansEffet(pclItem, pclDefaut, *pclQB, static_cast<u32>(i))))
              pcl->vxSetItemValue(pclItem, pclDefaut, static_cast<u32>(i), static_cast<u32>(-1));
          }
        pcl->vItemValueDefined(pclItem, bPresent, static_cast<u32>(-1));
      }
    } catch (...) {
      pclItem->m_nIndicePhysique = nPhysique;
      throw;
    }
    pclItem->m_nIndicePhysique = nPhysique;
    ++nRang;
  }
}

void CTableDesc::SetDefaultRecord(CRecord* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclRecordDefaut != nullptr) m_pclRecordDefaut->dwRelease();
  m_pclRecordDefaut = pcl;
  __ForgetDeferredDefaultRecord();
  if (pcl == nullptr) return;
  for (CItem* pclItem : m_tabItems)
    if (pclItem->bStocke()) pclItem->xSetDefaultValue(pcl, this);
}

namespace {

INAItemDescription* TDescFaceNA(CItem* pcl) { return pcl != nullptr ? pcl->piGetNAItemDescription() : nullptr; }

}  // namespace

INAItemDescription* CTableDesc::piNAGetItem(const wchar_t* pszNom) { return TDescFaceNA(pclGetItem(pszNom)); }

INAItemDescription* CTableDesc::piNAGetItem(int nIndice) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabItems.size()) return nullptr;
  return TDescFaceNA(m_tabItems[static_cast<std::size_t>(nIndice)]);
}

INAItemDescription* CTableDesc::piNAGetKey(int nIndice) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabCles.size()) return nullptr;
  return TDescFaceNA(m_tabCles[static_cast<std::size_t>(nIndice)]);
}

INAItemDescription* CTableDesc::piNAGetMemo(int nIndice) {
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabMemos.size()) return nullptr;
  return TDescFaceNA(m_tabMemos[static_cast<std::size_t>(nIndice)]);
}

INAItemDescription* CTableDesc::piGetBestParseItemDesc() { return TDescFaceNA(pclGetBestParseItem()); }

u32 CTableDesc::dwRelease() {
  if (dwGetRefCount() == 0) return 0;
  return CVJUnknown::dwRelease();
}

bool CTableDesc::bHasComputedColumnVolatileNatif() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bIsComputed() && pcl->m_bVolatileNatif) return true;
  return false;
}

bool CTableDesc::bHasEnumerationOrCombinationItem() const {
  for (const CItem* pcl : m_tabItems)
    if (TDescEnumCombiType(pcl)) return true;
  return false;
}

void CTableDesc::SerialiseEnumerationCombinationTypeFIC(CVJBuffer* p) const {
  if (bHasEnumerationOrCombinationItem()) {
    // Every enumeration and combination item needs its type.
    std::size_t nIndice = 0;
    for (const CItem* pcl : m_tabItems) {
      const bool bStocke = pcl->bEnumerationOrCombination();
      if (!bStocke && !TDescEnumCombiType(pcl)) continue;
      if (m_tabTypesEnumCombi.empty() || (bStocke && nIndice >= m_tabIndicesEnumCombi.size())) {
        const bool bEnumeration =
            pcl->m_nType == CItem::TYPE_ENUMERATION || pcl->m_nTypeAnalyse == CItem::QBTYPE_ENUMERATION;
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, kTDESC_ERR_SANS_TYPE, pcl->m_sNom.c_str());
        QBAddReferenceIE(&cl, 13, bEnumeration ? 61 : 62);
        throw cl;
      }
      nIndice += bStocke ? 1 : 0;
    }
  }
  const unsigned int nMarque = CVJBufferMark::s_dwWriteBeginMark(p);
  if (bHasEnumerationOrCombinationItem()) {
    p->Set(m_tabTypesEnumCombi.data(), static_cast<unsigned long>(m_tabTypesEnumCombi.size()));
    std::size_t nIndice = 0;
    for (const CItem* pcl : m_tabItems)
      if (pcl->bEnumerationOrCombination()) *p << m_tabIndicesEnumCombi[nIndice++];
  }
  CVJBufferMark::s_WriteEndMark(p, nMarque);
}

void CTableDesc::DeserialiseEnumerationCombinationTypeFIC(CVJBuffer* p) {
  u32 nLongueur = 0;
  *p >> nLongueur;
  if (nLongueur < 4 || nLongueur - 4 > p->dwGetReste()) TDescSectionAbimee();
  const u32 nContenu = nLongueur - 4;
  const u8* pby = p->xpbyLit(nContenu);
  m_tabTypesEnumCombi.clear();
  m_tabIndicesEnumCombi.clear();
  if (!bHasEnumerationOrCombinationItem()) return;
  std::size_t nItems = 0;
  for (const CItem* pcl : m_tabItems) nItems += pcl->bEnumerationOrCombination() ? 1 : 0;
  u32 nBloc = 0;
  if (nContenu < 4) TDescSectionAbimee();
  std::memcpy(&nBloc, pby, 4);
  if (nBloc < 4 || nBloc > nContenu || (nContenu - nBloc) / 4 < nItems) TDescSectionAbimee();
  m_tabTypesEnumCombi.assign(pby, pby + nBloc);
  m_tabIndicesEnumCombi.resize(nItems);
  for (std::size_t i = 0; i < nItems; ++i) std::memcpy(&m_tabIndicesEnumCombi[i], pby + nBloc + 4 * i, 4);
}

}  // namespace vj
