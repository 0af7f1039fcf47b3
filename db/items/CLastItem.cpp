/*
 * Holds the state of a browse over an item: the record reached, a search value, a range with a
 * start and an end bound, and for the B-tree and memory kinds the place in the index. The parsing
 * calls set the search or the range; the key tests then compare a key with them in the item's
 * order, by bytes or by a collation. Results noted in m_byTests answer in place of a comparison
 * until a new record, search or range clears them. An empty buffer stands for no value, so an
 * empty bound leaves its side open. Places can be recorded and rewound, and the whole state
 * travels in a local form and in a client/server form, whose readers must follow their writers
 * field by field.
 */
#include "db/items/CLastItem.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <typeinfo>

#include "db/clientserver/IFoncSupported.h"
#include "db/files/CFileNdx.h"
#include "db/files/CNode.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItemLight.h"
#include "db/items/LectureBornee.h"
#include "db/manager/QBMiscOctets.h"
#include "include/ILocale.h"
#include "util/errors/CXError.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {

// The sign of a memcmp.
int LastItemSigne(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

using CCleEtat = CLastItemKeyBTree::CCleEtat;

// A key's bytes into a state's key (its own or a light state's) of another
// length, or of one that two loads do not cover.
template <typename TCle>
[[gnu::noinline]] void LastItemCopieCleAutre(TCle* pTab, const u8* p, std::size_t n) {
  if (pTab->size() != n)
    pTab->assign(p, p + n);
  else if (n != 0 && pTab->data() != p)
    std::memmove(pTab->data(), p, n);
}

// The n bytes at p (sizeof(T) <= n <= 2 sizeof(T)) by two words that cover
// them, the first and the last, read before either is written.
template <typename T>
[[gnu::always_inline]] inline void LastItemCopieParDeuxMots(u8* pCible, const u8* p, std::size_t n) {
  // With n = 10 and T = u64, the first word covers bytes 0 to 7 and the last bytes 2 to 9; bytes 2
  // to 7 are written twice with the same content. Since both loads come before the stores, source
  // and target may be the same bytes.
  T nDebut = 0;
  T nFin = 0;
  std::memcpy(&nDebut, p, sizeof(T));
  std::memcpy(&nFin, p + n - sizeof(T), sizeof(T));
  std::memcpy(pCible, &nDebut, sizeof(T));
  std::memcpy(pCible + n - sizeof(T), &nFin, sizeof(T));
}

// A key's bytes into a state's key: written over in place when it holds
// as many already (a browse's every step records and sets keys of one
// length), a key of 4 to 16 bytes by two loads and two stores that cover
// it, in line, rather than the library's call. The source is never a part
// of the target's bytes other than themselves.
template <typename TCle>
[[gnu::always_inline]] inline void LastItemCopieCle(TCle* pTab, const u8* p, std::size_t n) {
  // Lengths 8 to 16 go by two u64, 4 to 7 by two u32; 1 to 3 bytes, more than 16, or a change of
  // length go out of line. The two-word copies never resize, hence the test on the size first.
  if (pTab->size() == n) {
    u8* pCible = pTab->data();
    if (n >= 8 && n <= 16) {
      LastItemCopieParDeuxMots<u64>(pCible, p, n);
      return;
    }
    if (n >= 4 && n < 8) {
      LastItemCopieParDeuxMots<u32>(pCible, p, n);
      return;
    }
    if (n == 0) return;
  }
  LastItemCopieCleAutre(pTab, p, n);
}

// The collator counts in UTF-16 units, so nOctets is halved: 20 bytes give 10 units. Without a
// collator, or when it reports an error, the bytes decide instead. The descending flip is applied
// last and so reverses the byte order of these fallbacks too.
int LastItemCollation(ILocale* pi, bool bDescendant, const u8* pA, const u8* pB, u32 nOctets) {
  const auto* pwA = reinterpret_cast<const unsigned short*>(pA);
  const auto* pwB = reinterpret_cast<const unsigned short*>(pB);
  const int n = static_cast<int>(nOctets / 2);
  int nRes = 0;
  if (pi != nullptr) {
    const ILocale::eResultatComparaison e = pi->eCompareQBUTF16Len(pwA, n, pwB, n);
    nRes = e == ILocale::RC_INFERIEUR ? -1 : e == ILocale::RC_SUPERIEUR ? 1 : 0;
    if (e == ILocale::RC_ERREUR) nRes = LastItemSigne(std::memcmp(pA, pB, nOctets));
  } else {
    nRes = LastItemSigne(std::memcmp(pA, pB, nOctets));
  }
  return bDescendant ? -nRes : nRes;
}

// A negative nComposante asks for the collator of the item as a whole, otherwise for that of a
// component counted from 0.
ILocale* LastItemCollateur(CItem* pcl, int nComposante) {
  try {
    return nComposante < 0 ? pcl->xpiGetCollator() : pcl->xpiGetCollator(nComposante);
  } catch (const CXError&) {
    return nullptr;  // no collator to be had: the bytes decide
  }
}

}  // namespace

// ---- Blocks.

void* CLastItem::operator new(std::size_t nTaille) {
  // The new and the delete of a class must name the same type and the same bound: changing one
  // without the other would give a block back elsewhere than where it was taken.
  return pAlloueRecycleOuTas<CLastItem, kMAX_ETATS_LIBRES>(nTaille);
}

void CLastItem::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CLastItem, kMAX_ETATS_LIBRES>(p, nTaille);
}

// The derived kinds declare their own pair because the inherited one is instantiated for CLastItem
// and would be handed the size of another type.
void* CLastItemKeyBTree::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CLastItemKeyBTree, kMAX_ETATS_LIBRES>(nTaille);
}

void CLastItemKeyBTree::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CLastItemKeyBTree, kMAX_ETATS_LIBRES>(p, nTaille);
}

void* CLastItemKeyMemory::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CLastItemKeyMemory, kMAX_ETATS_LIBRES>(nTaille);
}

void CLastItemKeyMemory::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CLastItemKeyMemory, kMAX_ETATS_LIBRES>(p, nTaille);
}

// ---- Item and value buffers.

void CLastItem::SetItem(CItem* pcl) {
  // The state refers to its item in one of two ways, directly or through a CItemData, and
  // kBORNE_ITEM_DATA tells which pointer counts. Both pointers and the bit must change together,
  // or pclGetItem reads the wrong one.
  m_pclItem = pcl;
  m_pclItemData = nullptr;
  m_byBornes = static_cast<u8>(m_byBornes & ~kBORNE_ITEM_DATA);
}

// The data access is set before the item's values are saved, which happens only when bit 0x01 of
// nOptions is set. A null pcl still sets kBORNE_ITEM_DATA, and pclGetItem then answers null.
void CLastItem::SetItemAndDataAccess(CItemData* pcl, u32 nOptions) {
  m_pclItemData = pcl;
  m_pclItem = nullptr;
  m_byBornes |= kBORNE_ITEM_DATA;
  SetDataAccess(pcl != nullptr ? pcl->pclGetDataAccess() : nullptr);
  if ((nOptions & 0x01) != 0) SaveItemValues();
}

CItem* CLastItem::pclGetItem() const {
  if ((m_byBornes & kBORNE_ITEM_DATA) != 0) return m_pclItemData != nullptr ? m_pclItemData->pclGetItem() : nullptr;
  return m_pclItem;
}

// Speaks of the item as a whole; a composed key with a linguistic component is told by
// bComposedWithUnicodeLinguistic_ instead.
bool CLastItem::_bLinguistic() const {
  const CItem* pcl = pclGetItem();
  return pcl != nullptr && pcl->vbUnicodeLinguistic();
}

// The number of bytes kept of a value of nTaille bytes. A memo keeps them all; otherwise the limit
// is the item's key size, or m_nTailleCle when there is no item, and a limit of 0 means none. With
// a key size of 20, a value of 35 bytes is cut to 20 and one of 12 stays at 12.
u32 CLastItem::__nCapacite(u32 nTaille) const {
  CItem* pcl = pclGetItem();
  if (pcl != nullptr && pcl->bMemo()) return nTaille;
  const u32 nCapacite = pcl != nullptr ? pcl->nGetKeySize() : m_nTailleCle;
  return nCapacite != 0 ? std::min(nTaille, nCapacite) : nTaille;
}

void CLastItem::__xAllocVal(std::vector<u8>* pVal, const void* p, u32 nTaille) const {
  if (p == nullptr) {
    pVal->clear();
    return;
  }
  const u32 n = __nCapacite(nTaille);
  const auto* pby = static_cast<const u8*>(p);
  pVal->assign(pby, pby + n);
}

void CLastItem::__SerializeStValue(CVJBuffer* p, const std::vector<u8>& tab) {
  // An empty value is a single 0 byte; another one is kVALEUR_PRESENTE, its length on four bytes,
  // then its bytes. Absent and empty values are thus the same once read back.
  if (tab.empty()) {
    *p << static_cast<u8>(0);
    return;
  }
  *p << kVALEUR_PRESENTE << static_cast<u32>(tab.size());
  p->Set(tab.data(), static_cast<unsigned long>(tab.size()));
}

bool CLastItem::__bDeserializeStValue(CVJBuffer* p, std::vector<u8>* pVal) const {
  u8 by = 0;
  if (!bLitBorne(p, &by)) return false;
  if (by == 0) {
    pVal->clear();
    return true;
  }
  if (by != kVALEUR_PRESENTE) return false;
  // The announced length is checked against what is left in the buffer before a byte is touched.
  u32 n = 0;
  if (!bLitBorne(p, &n) || n > p->dwGetReste()) return false;
  const u8* pby = p->pGetBuffer() + p->dwGetOffset();
  pVal->assign(pby, pby + __nCapacite(n));
  // Moves on by the length written, not by the length kept: a value of 30 bytes cut to 20 must
  // still step over 30, or the next field would be read from the middle of this one.
  p->Seek(static_cast<long>(n), CVJBuffer::BUFFER_SEEK_COURANT);
  return true;
}

// ---- Record number, search and range.

bool CLastItem::vbOnSameRecord(CRecordedPosition* pclAutre) {
  // Two states are on the same record when the base class agrees and their positions match one by
  // one, in number, record number and item name. Joined positions are compared pairwise, so their
  // order counts.
  if (pclAutre == nullptr || !pclAutre->vbIsCurrentPositionFic()) return false;
  if (!CRecordedPosition::vbOnSameRecord(pclAutre)) return false;
  if (nGetNumPosition() != pclAutre->nGetNumPosition()) return false;
  for (u32 i = 0; i < nGetNumPosition(); ++i) {
    CRecordedPosition* pclA = pclGetPosition(i);
    CRecordedPosition* pclB = pclAutre->pclGetPosition(i);
    if (pclA == nullptr || pclB == nullptr || pclA->llGetRecNum() != pclB->llGetRecNum()) return false;
    // A position may be of a kind that has no item, which the cast turns into null; one side with
    // an item and the other without are taken as different.
    const auto* pclEtatA = dynamic_cast<const CLastItem*>(pclA);
    const auto* pclEtatB = dynamic_cast<const CLastItem*>(pclB);
    const CItem* pclItemA = pclEtatA != nullptr ? pclEtatA->pclGetItem() : nullptr;
    const CItem* pclItemB = pclEtatB != nullptr ? pclEtatB->pclGetItem() : nullptr;
    if ((pclItemA == nullptr) != (pclItemB == nullptr)) return false;
    // Items are matched by name and not by address, so two CItem objects describing the same item
    // agree.
    if (pclItemA != nullptr && std::wcscmp(pclItemA->pszGetName(), pclItemB->pszGetName()) != 0) return false;
  }
  return true;
}

// The search and the range stay, but their results belonged to the former record. Clearing the two
// _CONNU bits is enough: _xbEquals and _xbInRange look at the _OK bits only when these are set.
void CLastItem::SetRecNum(i64 n) {
  SetRecNumPosition(n);
  m_byTests = static_cast<u8>(m_byTests & ~(kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU));
  _SetValid(true);
}

// Drops the search alone; the bounds and kTEST_FILTRE_ACTIF are kept.
void CLastItem::vForgetSearch() {
  m_byTests = static_cast<u8>(m_byTests & ~(kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU));
  m_eMode = kMODE_AUCUN;
  m_valRecherche.clear();
}

// A null value gives an empty search value, which _xbEquals takes as met by whatever key comes, in
// both modes.
void CLastItem::xInitParsing(const void* pValeur, u32 nTaille, bool bExact) {
  __xAllocVal(&m_valRecherche, pValeur, nTaille);
  m_eMode = bExact ? kMODE_EXACT : kMODE_GENERIQUE;
  m_byTests = static_cast<u8>(m_byTests & ~(kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU));
}

// Unlike the other forms, this one sets the two _CONNU bits: from here the tests answer with the
// _OK bits as they stand, without comparing, until SetRecNum or a new search or range clears them.
// The bounds are not touched.
void CLastItem::InitParsing() {
  m_byTests |= kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU;
  if (m_eMode != kMODE_AUCUN) {
    m_eMode = kMODE_AUCUN;
    m_valRecherche.clear();
  }
}

// The vectors are taken over by move and are not cut to the key size, unlike a search value.
void CLastItem::InitParsing(std::vector<u8> tabDebut, bool bDebutInclus, std::vector<u8> tabFin, bool bFinInclus) {
  m_valDebut = std::move(tabDebut);
  m_valFin = std::move(tabFin);
  __BornesPosees(bDebutInclus, bFinInclus);
}

void CLastItem::InitParsing(const u8* pDebut, u32 nDebut, bool bDebutInclus, const u8* pFin, u32 nFin,
                            bool bFinInclus) {
  // The bounds given must not lie in this state's own buffers: memcpy does not allow an overlap,
  // and a reserve may free the bytes they point to.
  if (nDebut == m_valDebut.size() && nFin == m_valFin.size()) {
    // Bounds as long as the former range's (a join's inner side at each
    // outer record): written over in place.
    if (nDebut != 0) std::memcpy(m_valDebut.data(), pDebut, nDebut);
    // The test on the length keeps a null pointer, allowed for an open side, away from memcpy,
    // which does not accept one even for 0 bytes.
    if (nFin != 0) std::memcpy(m_valFin.data(), pFin, nFin);
  } else {
    // Both buffers made large enough first: a lack of memory leaves the
    // former range whole.
    m_valDebut.reserve(nDebut);
    m_valFin.reserve(nFin);
    m_valDebut.assign(pDebut, pDebut + nDebut);
    m_valFin.assign(pFin, pFin + nFin);
  }
  __BornesPosees(bDebutInclus, bFinInclus);
}

// Common end of both range forms, called once the bounds are in place because it may rewrite their
// bytes. It ends a search in progress: a range and a search value set earlier do not stay active
// together.
void CLastItem::__BornesPosees(bool bDebutInclus, bool bFinInclus) {
  m_byTests = static_cast<u8>(m_byTests & ~(kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU));
  m_eMode = kMODE_AUCUN;
  bool bDebut = bDebutInclus;
  bool bFin = bFinInclus;
  // An exclusive bound is turned into an inclusive one by moving its bytes one step: for keys of
  // two bytes, above 00 05 is the same as from 00 06. The helper's answer becomes the inclusive
  // flag, so a bound it could not move stays exclusive. In a linguistic order neighbouring bytes
  // are not neighbouring keys, so such bounds are left as given. An empty bound has nothing to
  // move and counts as inclusive.
  if (!(bDebut && bFin) && !_bLinguistic()) {
    if (!bDebut) bDebut = m_valDebut.empty() || QBMISC_bIncVal(m_valDebut.data(), static_cast<u32>(m_valDebut.size()));
    if (!bFin) bFin = m_valFin.empty() || QBMISC_bDecVal(m_valFin.data(), static_cast<u32>(m_valFin.size()));
  }
  m_byBornes = static_cast<u8>(m_byBornes & ~(kBORNE_DEBUT_INCLUSE | kBORNE_FIN_INCLUSE));
  if (bDebut) m_byBornes |= kBORNE_DEBUT_INCLUSE;
  if (bFin) m_byBornes |= kBORNE_FIN_INCLUSE;
  // The filter is active even when both bounds are empty; the range test then accepts the key.
  m_byTests |= kTEST_FILTRE_ACTIF;
}

// FreeFilter alone leaves the known results in force; this form drops them too, so the next test
// is worked out afresh.
void CLastItem::ForgetFilter() {
  m_byTests = static_cast<u8>(m_byTests & ~(kTEST_RECHERCHE_CONNU | kTEST_INTERVALLE_CONNU));
  FreeFilter();
}

void CLastItem::FreeFilter() {
  m_valDebut.clear();
  m_valFin.clear();
  m_byTests = static_cast<u8>(m_byTests & ~kTEST_FILTRE_ACTIF);
}

int CLastItem::_xnCompareKey(const u8* pA, const u8* pB, u32 nOctets) const {
  return s_xnCompareKeyOf(pclGetItem(), pA, pB, nOctets);
}

// Chooses the order by the item: a collation for a wholly linguistic key, component by component
// for a composed key with a linguistic part, plain bytes for the rest and when there is no item.
// The answer is negative, zero or positive, and both buffers must hold nOctets bytes.
int CLastItem::s_xnCompareKeyOf(CItem* pcl, const u8* pA, const u8* pB, u32 nOctets) {
  if (nOctets == 0) return 0;
  if (pcl == nullptr) return LastItemSigne(std::memcmp(pA, pB, nOctets));
  if (pcl->vbUnicodeLinguistic()) {
    return LastItemCollation(LastItemCollateur(pcl, -1), (pcl->wGetKeyType() & CItem::kCLE_DESCENDANT) != 0, pA, pB,
                             nOctets);
  }
  if (pcl->bComposedKey() && pcl->bComposedWithUnicodeLinguistic_()) {
    // The span may end inside a component, as with a generic search. For components of 4 and 20
    // bytes and nOctets = 10, the first turn compares 4 bytes and the second min(20, 6) = 6.
    u32 nReste = nOctets;
    for (int i = 0; i < pcl->nGetNumComponents() && nReste > 0; ++i) {
      // Sizes and items of components are numbered from 1, their flags
      // and collators from 0.
      const u32 n = std::min(pcl->nGetComponentKeySize(i + 1), nReste);
      CItem* pclComposante = pcl->piComponent(i + 1);
      int nRes = 0;
      if (pclComposante != nullptr && pclComposante->bIsUnicode() &&
          (pcl->wGetKeyType(i) & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) == 0) {
        // Only a Unicode component without the fast or binary sort flag goes through its collator,
        // and only there is the descending flag applied; the other components keep the sign of
        // memcmp.
        nRes = LastItemCollation(LastItemCollateur(pcl, i), (pcl->wGetKeyType(i) & CItem::kCLE_DESCENDANT) != 0, pA,
                                 pB, n);
      } else {
        nRes = LastItemSigne(std::memcmp(pA, pB, n));
      }
      // The first component that differs decides; later ones only separate keys equal so far.
      if (nRes != 0) return nRes;
      pA += n;
      pB += n;
      nReste -= n;
    }
    return 0;
  }
  return LastItemSigne(std::memcmp(pA, pB, nOctets));
}

// Tells whether a key meets the search value. A result already known is given back without looking
// at pCle.
bool CLastItem::_xbEquals(const u8* pCle, u32 nLongueur) const {
  if ((m_byTests & kTEST_RECHERCHE_CONNU) != 0) return (m_byTests & kTEST_RECHERCHE_OK) != 0;
  if (pCle == nullptr) {
    pCle = _vpCurrentKey(&nLongueur);
    // The current key's length is set aside on purpose of the test below: the whole search value
    // is compared, so the current key must offer at least nValeur bytes.
    nLongueur = kLONGUEUR_INCONNUE;
  }
  const u32 nValeur = static_cast<u32>(m_valRecherche.size());
  // No search, or an empty value, is met even when there is no key, hence this test before the one
  // on pCle.
  if (m_eMode == kMODE_AUCUN || nValeur == 0) return true;
  if (pCle == nullptr) return false;
  const CItem* pcl = pclGetItem();
  const bool bCle = pcl != nullptr && pcl->bIsKey();
  if (nLongueur == kLONGUEUR_INCONNUE) return _xnCompareKey(pCle, m_valRecherche.data(), nValeur) == 0;
  // A generic search asks only for a common beginning: a value of 4 bytes against a key of 6
  // compares 4. A key shorter than the value is compared over its own length, while a shorter
  // value of an item that is not a key goes to the end of the method.
  if (m_eMode == kMODE_GENERIQUE && (bCle || nLongueur >= nValeur)) {
    return _xnCompareKey(pCle, m_valRecherche.data(), std::min(nLongueur, nValeur)) == 0;
  }
  if (m_eMode == kMODE_EXACT) {
    if (nLongueur == nValeur) return _xnCompareKey(pCle, m_valRecherche.data(), nValeur) == 0;
    // In exact mode a key of another length never matches, nor does a value longer than the search
    // value.
    if (bCle || nLongueur >= nValeur) return false;
  }
  // A shorter value of an item that is not a key: the search value must end there.
  const int nType = pcl != nullptr ? pcl->m_nType : 0;
  // Both search modes arrive here only with nLongueur below nValeur, so this index stays inside
  // the search value. A text of 2 bytes "AB" meets a search value "AB" followed by a zero byte,
  // but not "ABC", whose byte 2 is not zero.
  if (nType == CItem::TYPE_TEXTE || nType == CItem::TYPE_MEMO_TEXTE) {
    if (m_valRecherche[nLongueur] != 0) return false;
  } else if (nType == CItem::TYPE_UNICODE || nType == CItem::TYPE_MEMO_UNICODE) {
    // The end must be a whole zero unit: a length of 5 is rounded down to 4, and bytes 4 and 5
    // must both exist and be zero.
    const u32 nUnite = (nLongueur / 2) * 2;
    if (nUnite + 1 >= nValeur || m_valRecherche[nUnite] != 0 || m_valRecherche[nUnite + 1] != 0) return false;
  } else {
    return false;
  }
  return _xnCompareKey(pCle, m_valRecherche.data(), nLongueur) == 0;
}

bool CLastItem::__bCompareBorne(const u8* pCle, u32 nLongueur, const std::vector<u8>& tabBorne, bool bInclus,
                                bool bDebut) const {
  // The span n is the bound's length, so a longer key that begins with an inclusive bound counts
  // as equal to it. For an exclusive bound in a linguistic order it grows to the key's length, so
  // that the longer key counts as beyond the bound.
  const u32 nBorne = static_cast<u32>(tabBorne.size());
  u32 n = nBorne;
  if (!bInclus && _bLinguistic() && nLongueur != kLONGUEUR_INCONNUE) n = std::max(nBorne, nLongueur);
  // Never past either side: a key shorter than the span sorts first.
  const u32 nCommun = nLongueur == kLONGUEUR_INCONNUE ? n : std::min(n, nLongueur);
  const u32 nDeux = std::min(nCommun, nBorne);
  int nRes = _xnCompareKey(pCle, tabBorne.data(), nDeux);
  // Equal over nDeux bytes but with span left, the shorter side sorts first. Bound 4, key 3: nDeux
  // = 3 is below nBorne, giving -1. Exclusive linguistic bound 4, key 6: n = 6, nDeux = 4, giving
  // 1, which passes a start and fails an end.
  if (nRes == 0 && nDeux < n) nRes = nDeux < nBorne ? -1 : 1;
  if (bDebut) return bInclus ? nRes >= 0 : nRes > 0;
  return bInclus ? nRes <= 0 : nRes < 0;
}

bool CLastItem::_xbInRange(const u8* pCle, u32 nLongueur) const {
  if ((m_byTests & kTEST_INTERVALLE_CONNU) != 0) return (m_byTests & kTEST_INTERVALLE_OK) != 0;
  // Here the current key's length is kept, unlike in _xbEquals, since a key shorter than a bound
  // has its own place in the order.
  if (pCle == nullptr) pCle = _vpCurrentKey(&nLongueur);
  const bool bBorne = !m_valDebut.empty() || !m_valFin.empty();
  // With no key to compare, only a range without bounds can be met.
  if (pCle == nullptr) return !bBorne;
  // A key that sorts as its bytes (no linguistic Unicode in it, whole or
  // in a component) compares with both bounds without the item's order
  // asked again for each: the general road's answers, read in place.
  const CItem* pcl = pclGetItem();
  if (pcl == nullptr || (!pcl->vbUnicodeLinguistic() && !pcl->bComposedWithUnicodeLinguistic_())) {
    if (!m_valDebut.empty() && !__bBorneOctets(pCle, nLongueur, m_valDebut, bStartInclusive(), true)) return false;
    if (!m_valFin.empty() && !__bBorneOctets(pCle, nLongueur, m_valFin, bEndInclusive(), false)) return false;
    return true;
  }
  return __bDansBornesGeneral(pCle, nLongueur);
}

// Same answers as _xbInRange but with the item's order asked at each bound; a change to the rules
// of one must be made in the other.
bool CLastItem::_xbInRangeGeneral(const u8* pCle, u32 nLongueur) const {
  if ((m_byTests & kTEST_INTERVALLE_CONNU) != 0) return (m_byTests & kTEST_INTERVALLE_OK) != 0;
  if (pCle == nullptr) pCle = _vpCurrentKey(&nLongueur);
  const bool bBorne = !m_valDebut.empty() || !m_valFin.empty();
  if (pCle == nullptr) return !bBorne;
  return __bDansBornesGeneral(pCle, nLongueur);
}

bool CLastItem::__bDansBornesGeneral(const u8* pCle, u32 nLongueur) const {
  if (!m_valDebut.empty() && !__bCompareBorne(pCle, nLongueur, m_valDebut, bStartInclusive(), true)) return false;
  if (!m_valFin.empty() && !__bCompareBorne(pCle, nLongueur, m_valFin, bEndInclusive(), false)) return false;
  return true;
}

// Out of line: inlined into _xbInRange (some 14 instructions fewer a bound)
// it moved the library's code so that GROUP BY, which never calls it, took
// 8 % more time for the same instructions.
[[gnu::noinline]] bool CLastItem::__bBorneOctets(const u8* pCle, u32 nLongueur, const std::vector<u8>& tabBorne,
                                                 bool bInclus, bool bDebut) {
  // __bCompareBorne without a linguistic key: the span is the bound's,
  // cut to a known key length; a key shorter than the bound and equal
  // over its length sorts first.
  const u32 nBorne = static_cast<u32>(tabBorne.size());
  const u32 nCommun = nLongueur == kLONGUEUR_INCONNUE ? nBorne : std::min(nBorne, nLongueur);
  int nRes = CNode::nCompareBytes(nullptr, pCle, tabBorne.data(), nCommun);
  if (nRes == 0 && nCommun < nBorne) nRes = -1;
  // A key longer than the bound and beginning with it leaves nRes at 0: with a bound of 4 bytes
  // and a key of 6, nCommun is 4, so the key passes an inclusive bound and fails an exclusive one.
  if (bDebut) return bInclus ? nRes >= 0 : nRes > 0;
  return bInclus ? nRes <= 0 : nRes < 0;
}

// The range is tested only if the search is met and a filter is active; a mode other than the
// three known ones fails.
bool CLastItem::xbTestParseSuccess(const u8* pCle, u32 nLongueur) const {
  switch (m_eMode) {
    case kMODE_GENERIQUE:
    case kMODE_EXACT:
      return _xbEquals(pCle, nLongueur) && (!bFilterActive() || _xbInRange(pCle, nLongueur));
    case kMODE_AUCUN:
      return !bFilterActive() || _xbInRange(pCle, nLongueur);
    default:
      return false;
  }
}

// Gives the two answers apart, so the range is tested even when the search fails. In a mode other
// than the three known ones *pbRechercheOk keeps what the caller put there.
void CLastItem::xTestParseSuccess(const u8* pCle, u32 nLongueur, bool* pbRechercheOk, bool* pbIntervalleOk) const {
  if (m_eMode == kMODE_AUCUN) *pbRechercheOk = true;
  if (m_eMode == kMODE_GENERIQUE || m_eMode == kMODE_EXACT) *pbRechercheOk = _xbEquals(pCle, nLongueur);
  *pbIntervalleOk = !bFilterActive() || _xbInRange(pCle, nLongueur);
}

// Tells whether a key lies beyond one bound, the start for bAvant and the end otherwise. The
// inclusive flags are not consulted: a key equal to the bound over its whole length is not out,
// even for an exclusive bound.
bool CLastItem::bFirstValueOutFilter(const u8* pCle, u32 nLongueur, bool bAvant) const {
  if (!bFilterActive() || pCle == nullptr) return false;
  const std::vector<u8>& tab = bAvant ? m_valDebut : m_valFin;
  if (tab.empty()) return false;
  const u32 n = std::min(nLongueur, static_cast<u32>(tab.size()));
  const int nRes = _xnCompareKey(pCle, tab.data(), n);
  if (bAvant) return nRes < 0 || (nRes == 0 && nLongueur < tab.size());
  return nRes > 0 || (nRes == 0 && nLongueur < tab.size());
}

// An open side cannot be inverted, so the answer is true. Inclusive flags play no part: two
// identical bounds give true even when exclusive.
bool CLastItem::bMinInferiorToMax() const {
  if (m_valDebut.empty() || m_valFin.empty()) return true;
  const u32 n = static_cast<u32>(std::min(m_valDebut.size(), m_valFin.size()));
  // The same bytes (an equality's bounds, a join's inner side at each
  // outer record) are equal in every key's order, a collation's too.
  const int nRes = std::memcmp(m_valDebut.data(), m_valFin.data(), n) == 0
                       ? 0
                       : _xnCompareKey(m_valDebut.data(), m_valFin.data(), n);
  if (nRes != 0) return nRes < 0;
  // Equal over the common length, the shorter bound sorts first: a start of 2 bytes and an end of
  // 4 that begins with them are in order, the reverse is not.
  return m_valFin.size() >= m_valDebut.size();
}

void CLastItem::xInit(const CLastItem* pcl, bool bBornes, bool bTailleCle) {
  SetRecNumPosition(pcl->llGetRecNum());
  m_llEnrGarde = pcl->m_llEnrGarde;
  m_nIndiceCompte = pcl->m_nIndiceCompte;
  m_eMode = pcl->m_eMode;
  _SetValid(pcl->_bValidFlag());
  if (bTailleCle) m_nTailleCle = pcl->m_nTailleCle;
  // The source may still hold a search value that is no longer in use, since __BornesPosees
  // changes the mode without emptying it; the mode therefore decides whether the value is copied.
  if (pcl->m_eMode != kMODE_AUCUN) {
    m_valRecherche = pcl->m_valRecherche;
  } else {
    m_valRecherche.clear();
  }
  if (bBornes) {
    m_valDebut = pcl->m_valDebut;
    m_valFin = pcl->m_valFin;
  }
  // A state of the same kind also gives its place in the index.
  if (pcl->veGetType() == veGetType()) _vCopiePlace(pcl);
}

void CLastItem::RecordPosition(CLastItemLight* pcl) const {
  // The light state keeps the record number at this level; the derived kinds call this first and
  // then add their place in the index.
  if (pcl != nullptr) pcl->m_llNumEnr = llGetRecNum();
}

// The state becomes valid again even with a null light state, the record number then staying as it
// was.
void CLastItem::RewindPosition(const CLastItemLight* pcl) {
  if (pcl != nullptr) SetRecNumPosition(pcl->m_llNumEnr);
  _SetValid(true);
}

// ---- Forms.

bool CLastItem::bSerialize(CVJBuffer* p) const {
  // The flags travel as 32-bit numbers here and as single bytes in the client/server form.
  // bDeserialize does not read kMARQUE_LOCALE, so the caller must have consumed it.
  auto b = [this](u8 by) { return static_cast<u32>((m_byTests & by) != 0 ? 1 : 0); };
  *p << kMARQUE_LOCALE << b(kTEST_RECHERCHE_CONNU) << b(kTEST_INTERVALLE_CONNU) << b(kTEST_RECHERCHE_OK)
     << b(kTEST_INTERVALLE_OK) << m_llEnrGarde << m_nTailleCle << static_cast<u8>(m_eMode) << b(kTEST_FILTRE_ACTIF)
     << m_nIndiceCompte;
  __SerializeStValue(p, m_valRecherche);
  __SerializeStValue(p, m_valDebut);
  __SerializeStValue(p, m_valFin);
  return true;
}

bool CLastItem::bDeserialize(CVJBuffer* p) {
  // The fields are read into locals and taken over only after the last read succeeds, so a short
  // or malformed buffer leaves the state as it was.
  u32 an[5] = {0, 0, 0, 0, 0};
  i64 llGarde = 0;
  u32 nTaille = 0;
  u8 byMode = 0;
  u32 nIndice = 0;
  if (!bLitBorne(p, &an[0]) || !bLitBorne(p, &an[1]) || !bLitBorne(p, &an[2]) || !bLitBorne(p, &an[3]) ||
      !bLitBorne(p, &llGarde) || !bLitBorne(p, &nTaille) || !bLitBorne(p, &byMode) || !bLitBorne(p, &an[4]) ||
      !bLitBorne(p, &nIndice) || byMode > kMODE_AUCUN) {
    return false;
  }
  // Without an item, __nCapacite cuts the values by m_nTailleCle, so the size read must be in
  // place before the values are; it is put back if one of them fails.
  const u32 nAncienne = m_nTailleCle;
  m_nTailleCle = nTaille;
  std::vector<u8> tabR, tabD, tabF;
  if (!__bDeserializeStValue(p, &tabR) || !__bDeserializeStValue(p, &tabD) || !__bDeserializeStValue(p, &tabF)) {
    m_nTailleCle = nAncienne;
    return false;
  }
  const u8 abyBits[5] = {kTEST_RECHERCHE_CONNU, kTEST_INTERVALLE_CONNU, kTEST_RECHERCHE_OK, kTEST_INTERVALLE_OK,
                         kTEST_FILTRE_ACTIF};
  for (int i = 0; i < 5; ++i) __Bit(abyBits[i], (an[i] & 1) != 0);
  m_llEnrGarde = llGarde;
  m_eMode = byMode;
  m_nIndiceCompte = nIndice;
  m_valRecherche = std::move(tabR);
  m_valDebut = std::move(tabD);
  m_valFin = std::move(tabF);
  return true;
}

bool CLastItem::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const {
  // A derived kind writes its own kind byte ahead of the base one. bDeserializeCS reads only the
  // inner byte for these kinds, and no kind byte for a plain state: the first byte must already
  // have been consumed.
  if (veGetType() == 7) *p << CLastItemKeyBTree::kGENRE_CS;
  if (veGetType() == 5) *p << CLastItemKeyMemory::kGENRE_CS;
  *p << kGENRE_CS;
  if (!CRecordedPosition::bSerializeCS(p, piPair, nFlags)) return false;
  // By default the identifier received from the other side is sent back; with kCS_ID_LOCAL it is
  // that of this side's item data, or 0 when there is none.
  u32 nId = m_nIdItemDistant;
  if ((nFlags & kCS_ID_LOCAL) != 0) nId = pclGetItemData() != nullptr ? pclGetItemData()->dwGetIdFromObject() : 0;
  auto b = [this](u8 by) { return static_cast<u8>((m_byTests & by) != 0 ? 1 : 0); };
  *p << nId << b(kTEST_RECHERCHE_CONNU) << b(kTEST_INTERVALLE_CONNU) << b(kTEST_RECHERCHE_OK) << b(kTEST_INTERVALLE_OK)
     << m_llEnrGarde << m_nTailleCle << static_cast<u8>(m_eMode) << b(kTEST_FILTRE_ACTIF) << m_nIndiceCompte
     << b(kTEST_CLE_PARCOURS) << static_cast<u8>(bStartInclusive() ? 1 : 0) << static_cast<u8>(bEndInclusive() ? 1 : 0);
  __SerializeStValue(p, m_valRecherche);
  __SerializeStValue(p, m_valDebut);
  __SerializeStValue(p, m_valFin);
  // Nothing in the stream tells whether these two bytes are there, so both sides must work with
  // the same nFlags.
  if ((nFlags & kCS_GARDES) != 0) *p << b(kTEST_GARDE_DEBUT) << b(kTEST_GARDE_FIN);
  return _vbSerializeCSKind(p, piPair, nFlags);
}

bool CLastItem::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  if (veGetType() == 7 || veGetType() == 5) {
    u8 byInterne = 0;
    if (!bLitBorne(p, &byInterne) || byInterne != kGENRE_CS) return false;
  }
  if (!CRecordedPosition::bDeserializeCS(p, piPair, nFlags)) return false;
  u32 nId = 0;
  u8 aby[4] = {0, 0, 0, 0};
  i64 llGarde = 0;
  u32 nTaille = 0;
  u8 byMode = 0;
  u8 byActif = 0;
  u32 nIndice = 0;
  u8 byParcours = 0;
  u8 byDebut = 0;
  u8 byFin = 0;
  if (!bLitBorne(p, &nId) || !bLitBorne(p, &aby[0]) || !bLitBorne(p, &aby[1]) || !bLitBorne(p, &aby[2]) ||
      !bLitBorne(p, &aby[3]) || !bLitBorne(p, &llGarde) || !bLitBorne(p, &nTaille) || !bLitBorne(p, &byMode) ||
      !bLitBorne(p, &byActif) || !bLitBorne(p, &nIndice) || !bLitBorne(p, &byParcours) || !bLitBorne(p, &byDebut) ||
      !bLitBorne(p, &byFin) || byMode > kMODE_AUCUN) {
    return false;
  }
  CItemData* pclItemData = nullptr;
  if ((nFlags & kCS_ID_LOCAL) != 0) {
    try {
      // The identifier is resolved before the fields below are assigned; one that raises a CXError
      // makes the read fail.
      pclItemData = CItemData::xpclGetObjectFromIdCItemData(nId);
    } catch (const CXError&) {
      return false;
    }
  }
  // As in bDeserialize, the key size goes in ahead of the values it may cut and is restored on
  // failure.
  const u32 nAncienne = m_nTailleCle;
  m_nTailleCle = nTaille;
  std::vector<u8> tabR, tabD, tabF;
  u8 byGardes[2] = {0, 0};
  if (!__bDeserializeStValue(p, &tabR) || !__bDeserializeStValue(p, &tabD) || !__bDeserializeStValue(p, &tabF) ||
      ((nFlags & kCS_GARDES) != 0 && (!bLitBorne(p, &byGardes[0]) || !bLitBorne(p, &byGardes[1])))) {
    m_nTailleCle = nAncienne;
    return false;
  }
  const u8 abyBits[4] = {kTEST_RECHERCHE_CONNU, kTEST_INTERVALLE_CONNU, kTEST_RECHERCHE_OK, kTEST_INTERVALLE_OK};
  for (int i = 0; i < 4; ++i) __Bit(abyBits[i], aby[i] != 0);
  __Bit(kTEST_FILTRE_ACTIF, byActif != 0);
  __Bit(kTEST_CLE_PARCOURS, byParcours != 0);
  // When the guard bits did not travel, the state keeps those it has.
  if ((nFlags & kCS_GARDES) != 0) {
    __Bit(kTEST_GARDE_DEBUT, byGardes[0] != 0);
    __Bit(kTEST_GARDE_FIN, byGardes[1] != 0);
  }
  m_byBornes = static_cast<u8>(m_byBornes & ~(kBORNE_DEBUT_INCLUSE | kBORNE_FIN_INCLUSE));
  if (byDebut != 0) m_byBornes |= kBORNE_DEBUT_INCLUSE;
  if (byFin != 0) m_byBornes |= kBORNE_FIN_INCLUSE;
  if ((nFlags & kCS_ID_LOCAL) != 0) {
    m_pclItemData = pclItemData;
    m_pclItem = nullptr;
    m_byBornes |= kBORNE_ITEM_DATA;
    m_nIdItemDistant = 0;
  } else {
    // Without kCS_ID_LOCAL the number means something only to the other side: it is kept for the
    // return trip and the item pointers are left alone.
    m_nIdItemDistant = nId;
  }
  m_llEnrGarde = llGarde;
  m_eMode = byMode;
  m_nIndiceCompte = nIndice;
  m_valRecherche = std::move(tabR);
  m_valDebut = std::move(tabD);
  m_valFin = std::move(tabF);
  // The derived kind's part comes last, after the common fields have been taken over; a failure
  // here does not undo them.
  return _vbDeserializeCSKind(p, piPair, nFlags);
}

// ---- The B-tree kind.

void CLastItemKeyBTree::__ClearPosition() {
  // Only the current place is cleared; the recorded one, in the fields ending in Garde, remains
  // available to RewindPosition.
  m_oNoeud = -1;
  m_llEnrCle = -1;
  m_nCompteur = 0;
  m_nEpoque = 0;
  m_nIndexNoeud = -1;
  m_tabCle.clear();
}

void CLastItemKeyBTree::vSetHEndehors() {
  CLastItem::vSetHEndehors();
  // Both the current and the recorded place lose their node and record, so a later rewind does not
  // bring back the old node.
  m_oNoeud = m_oNoeudGarde = -1;
  m_llEnrCle = m_llEnrCleGarde = -1;
}

void CLastItemKeyBTree::RecordPosition() {
  CLastItem::RecordPosition();
  // RewindPosition gives back these same five fields; one added here must be added there and, if
  // light states need it, in the two overloads below.
  m_oNoeudGarde = m_oNoeud;
  m_nCompteurGarde = m_nCompteur;
  m_nEpoqueGarde = m_nEpoque;
  m_llEnrCleGarde = m_llEnrCle;
  LastItemCopieCle(&m_tabCleGarde, m_tabCle.data(), m_tabCle.size());
}

void CLastItemKeyBTree::RewindPosition() {
  CLastItem::RewindPosition();
  m_oNoeud = m_oNoeudGarde;
  m_nCompteur = m_nCompteurGarde;
  m_nEpoque = m_nEpoqueGarde;
  m_llEnrCle = m_llEnrCleGarde;
  LastItemCopieCle(&m_tabCle, m_tabCleGarde.data(), m_tabCleGarde.size());
}

void CLastItemKeyBTree::RecordPosition(CLastItemLight* pcl) const {
  CLastItem::RecordPosition(pcl);
  // A tree key's light state told by its type, which no kind derives from,
  // without the library's cast (a browse records its place at each step).
  if (pcl == nullptr || typeid(*pcl) != typeid(CLastItemKeyBTreeLight)) return;
  auto* pclB = static_cast<CLastItemKeyBTreeLight*>(pcl);
  pclB->m_oNoeud = m_oNoeud;
  pclB->m_nCompteur = m_nCompteur;
  pclB->m_nEpoque = m_nEpoque;
  pclB->m_llEnrCle = m_llEnrCle;
  // The light state's buffer keeps its size and the key is cut to fit. With a buffer of 10, a key
  // of 12 fills it with its first 10 bytes, while a key of 6 is followed by 4 zeros and
  // m_nLongueurCle is 6.
  const std::size_t n = std::min(m_tabCle.size(), pclB->m_tabCle.size());
  if (n == pclB->m_tabCle.size()) {
    // The key fills the buffer (a step's record is made for the state's
    // key length): written over in place, no zero left to write.
    LastItemCopieCle(&pclB->m_tabCle, m_tabCle.data(), n);
  } else {
    std::fill(pclB->m_tabCle.begin(), pclB->m_tabCle.end(), 0);
    std::copy_n(m_tabCle.begin(), n, pclB->m_tabCle.begin());
  }
  pclB->m_nLongueurCle = static_cast<u32>(n);
}

void CLastItemKeyBTree::RewindPosition(const CLastItemLight* pcl) {
  CLastItem::RewindPosition(pcl);
  if (pcl == nullptr || typeid(*pcl) != typeid(CLastItemKeyBTreeLight)) return;
  const auto* pclB = static_cast<const CLastItemKeyBTreeLight*>(pcl);
  m_oNoeud = pclB->m_oNoeud;
  m_nCompteur = pclB->m_nCompteur;
  m_nEpoque = pclB->m_nEpoque;
  m_llEnrCle = pclB->m_llEnrCle;
  // The key as long as it was recorded, not the whole buffer.
  std::size_t n = std::min<std::size_t>(pclB->m_nLongueurCle, pclB->m_tabCle.size());
  // The key is also limited to this state's key size, where 0 means no limit.
  if (nGetKeySize() != 0) n = std::min<std::size_t>(n, nGetKeySize());
  m_tabCle.assign(pclB->m_tabCle.data(), pclB->m_tabCle.data() + n);
}

void CLastItemKeyBTree::xInitParsing(const u8* pKey, u32 nLength, int nOptions) {
  // The old place must go first: it belongs to the former search. Bit 1 of nOptions asks for an
  // exact search, and a null or empty key takes the form without a search.
  __ClearPosition();
  vUnvalidate();
  if (pKey != nullptr && nLength != 0) {
    CLastItem::xInitParsing(pKey, nLength, (nOptions & 1) != 0);
  } else {
    CLastItem::InitParsing();
  }
}

void CLastItemKeyBTree::InitParsing() {
  CLastItem::InitParsing();
  __ClearPosition();
  vUnvalidate();
}

void CLastItemKeyBTree::xSetBTreePosition(const CNode* pclNode, int nIndex) {
  const u8* p = pclNode->pGetEntry(nIndex);
  // The entry's offset of 4 or 8 bytes read where it lies, after the key.
  const u32 nTailleOffset = pclNode->nGetOffsetSize();
  // The offset lies right behind the key in the entry, at p + 10 for a key of 10 bytes. Sizes
  // other than 4 and 8 go through the node's own reader.
  m_llEnrCle = nTailleOffset == 4 || nTailleOffset == 8
                   ? CNode::s_oLitOffset48(p + pclNode->nGetKeyLength(), nTailleOffset == 8)
                   : pclNode->__oGetKeyOffset(nIndex);
  // Going through SetRecNum rather than assigning the number also drops the known test results and
  // makes the state valid.
  SetRecNum(m_llEnrCle);
  // The write counter and the roots epoch are taken together with the node's offset, so the three
  // describe the node as it was at this moment; the epoch is 0 for a node without an index file.
  m_oNoeud = pclNode->oGetOffset();
  m_nCompteur = pclNode->nGetWriteCounter();
  m_nEpoque = pclNode->pclGetIndexFile() != nullptr ? pclNode->pclGetIndexFile()->nGetRootsEpoch() : 0;
  m_nIndexNoeud = nIndex;
  u32 n = pclNode->nGetKeyLength();
  if (nGetKeySize() != 0) n = std::min(n, nGetKeySize());
  LastItemCopieCle(&m_tabCle, p, n);
}

void CLastItemKeyBTree::xSetValue(const u8* p, u32 nTaille) {
  // A null pointer leaves the key in place, whereas a null search value empties its buffer.
  if (p == nullptr) return;
  const u32 n = nGetKeySize() != 0 ? std::min(nTaille, nGetKeySize()) : nTaille;
  m_tabCle.assign(p, p + n);
}

void CLastItemKeyBTree::SetRange(const u8* pLower, u32 nLower, const u8* pUpper, u32 nUpper) {
  // Both bounds are inclusive, and a side of length 0 is open. Going through InitParsing also ends
  // a search in progress.
  CLastItem::InitParsing(std::vector<u8>(pLower, pLower + nLower), true, std::vector<u8>(pUpper, pUpper + nUpper),
                         true);
}

// The order of the tests matters: inverted bounds exclude even a state that has no key yet, while
// with bounds in order such a state counts as inside.
bool CLastItemKeyBTree::bInRange() const {
  if (!bHasRange()) return true;
  if (!bMinInferiorToMax()) return false;
  if (m_tabCle.empty()) return true;
  return _xbInRange(m_tabCle.data(), static_cast<u32>(m_tabCle.size()));
}

bool CLastItemKeyBTree::_vbSerializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 /*nFlags*/) const {
  *p << m_oNoeud << m_oNoeudGarde << m_nCompteur << m_nCompteurGarde;
  // The key's record number is sent only to a peer that supports it; the reader asks the same
  // question of its own piPair, and the two answers must agree.
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_NUMERO_CLE)) *p << m_llEnrCle;
  // A key travels as key size bytes.
  const u32 nTaille = nGetKeySize();
  for (const CCleEtat* pTab : {&m_tabCle, &m_tabCleGarde}) {
    if (pTab->empty() || nTaille == 0) {
      *p << static_cast<u8>(0);
      continue;
    }
    *p << kVALEUR_PRESENTE;
    // The key is brought to exactly nTaille bytes, since no length is sent: with a key size of 10,
    // a key of 6 bytes gains 4 zeros and one of 12 loses 2.
    std::vector<u8> tab(pTab->begin(), pTab->end());
    tab.resize(nTaille, 0);
    p->Set(tab.data(), nTaille);
  }
  return true;
}

bool CLastItemKeyBTree::_vbDeserializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 /*nFlags*/) {
  i64 oNoeud = 0;
  i64 oGarde = 0;
  u32 nCompteur = 0;
  u32 nCompteurGarde = 0;
  // Stays at -1, the value for no record, when the peer does not send it.
  i64 llEnrCle = -1;
  if (!bLitBorne(p, &oNoeud) || !bLitBorne(p, &oGarde) || !bLitBorne(p, &nCompteur) || !bLitBorne(p, &nCompteurGarde)) {
    return false;
  }
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_NUMERO_CLE) && !bLitBorne(p, &llEnrCle)) return false;
  std::vector<u8> tab[2];
  for (auto& t : tab) {
    u8 by = 0;
    if (!bLitBorne(p, &by)) return false;
    if (by == 0) continue;
    // With a key size of 0 the length of an announced key cannot be known, so the read fails.
    if (by != kVALEUR_PRESENTE || nGetKeySize() == 0 || !bLitOctetsBorne(p, nGetKeySize(), &t)) return false;
  }
  m_oNoeud = oNoeud;
  m_oNoeudGarde = oGarde;
  m_nCompteur = nCompteur;
  m_nCompteurGarde = nCompteurGarde;
  m_llEnrCle = llEnrCle;
  // A key announced as absent left its vector empty, so it empties the state's key rather than
  // keeping the former one.
  m_tabCle.assign(tab[0].data(), tab[0].data() + tab[0].size());
  m_tabCleGarde.assign(tab[1].data(), tab[1].data() + tab[1].size());
  return true;
}

}  // namespace vj

namespace vj {

void CLastItemKeyMemory::RecordPosition(CLastItemLight* pcl) const {
  CLastItem::RecordPosition(pcl);
  // The cast gives null for a null pointer as for another kind of light state; in both cases only
  // the base part is recorded.
  if (auto* pclM = dynamic_cast<CLastItemKeyMemoryLight*>(pcl); pclM != nullptr) pclM->m_oPosition = m_oPosition;
}

void CLastItemKeyMemory::RewindPosition(const CLastItemLight* pcl) {
  CLastItem::RewindPosition(pcl);
  if (const auto* pclM = dynamic_cast<const CLastItemKeyMemoryLight*>(pcl); pclM != nullptr) {
    m_oPosition = pclM->m_oPosition;
  }
}

bool CLastItemKeyMemory::_vbSerializeCSKind(CVJBuffer* p, const IFoncSupported*, u32) const {
  *p << m_oPosition << m_oPositionGarde << m_bySurEntree;
  return true;
}

bool CLastItemKeyMemory::_vbDeserializeCSKind(CVJBuffer* p, const IFoncSupported*, u32) {
  i64 o = 0;
  i64 oGarde = 0;
  u8 by = 0;
  // The entry flag may only be 0 or 1, and nothing is assigned until all three reads succeed.
  if (!bLitBorne(p, &o) || !bLitBorne(p, &oGarde) || !bLitBorne(p, &by) || by > 1) return false;
  m_oPosition = o;
  m_oPositionGarde = oGarde;
  m_bySurEntree = by;
  return true;
}

}  // namespace vj
