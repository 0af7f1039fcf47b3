// Searches of a local table by value: on the key's tree for a key item, in
// record order for another item.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <exception>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CLinkedRecord.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr u64 kRECHERCHE_CHARGER = 0x1;
constexpr u64 kRECHERCHE_AVANT = 0x2;
constexpr u32 kRECHERCHE_FORME_UTF16 = 0x20;
// The largest key a search builds on the stack.
constexpr u32 kCLE_RECHERCHE_PILE = 256;
// The searches made again while other processes' changes run beside them.
constexpr int kESSAIS_RECHERCHE_ARBRE = 100;

}  // namespace

void CTableQB::xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                           u64 nOptions, int eFormat) {
  xHRecherche(pclAccess, nullptr, pclCle, pValeur, nTaille, nOptions, eFormat);
}

void CTableQB::xHRecherche(CDataAccess* pclAccess, CLinkedRecord* pclLie, CItemData* pclCle, const void* pValeur,
                           u32 nTaille, u64 nOptions, int eFormat) {
  CSectionTable cs(this);
  // A record the cascade processed already is no answer.
  const auto bDejaTraite = [pclAccess, pclLie](i64 n) {
    return pclLie != nullptr && n != -1 && pclLie->bAlreadyProccessed(pclAccess->vpiGetLinkedRecordAccess(), n);
  };
  // The access's language-search flag is set while a bound is searched,
  // cleared between bounds, and put back as it was on every exit.
  struct STRechercheKL {
    CDataAccess* pcl;
    bool bAvant;
    ~STRechercheKL() { pcl->vSetActiveKLSearch(bAvant); }
  } clKL{pclAccess, pclAccess->bActiveKLSearch()};
  (void)pclAccess->vbSetActiveKLSearch(PARSE_PREMIER, false);
  const CItem* pclItemConst = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItemConst == nullptr) xThrowError(kSOURCE, 2, 71027, L"", pclAccess->pszGetName());
  auto* pclItem = const_cast<CItem*>(pclItemConst);
  const bool bExact = (nOptions & kRECHERCHE_GENERIQUE) == 0;
  const bool bAvant = (nOptions & kRECHERCHE_AVANT) != 0;
  const bool bLire = (nOptions & kRECHERCHE_CHARGER) != 0;
  const int eLock = s_eLockTypeOfOptions(nOptions);
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclArbre == nullptr) {
    // In record order: the first (or last) active record whose value
    // begins with (or equals) the value.
    if (!bLire) xThrowError(kSOURCE, 2, 71027, pclCle->pszGetName(), pclAccess->pszGetName());
    i64 n = -1;
    (void)pclAccess->vbSetActiveKLSearch(PARSE_PREMIER, true);
    if (!_xbSequentialSearch(&n, pclAccess, pclCle, pValeur, nTaille, bExact, bAvant, static_cast<u32>(eFormat)))
      throw CXException_EOF(&gstMyModuleInfo7);
    // A record the cascade processed is reached but not taken: no lock.
    __xGoToRecord(pclAccess, n, true, bDejaTraite(n) ? CLocks::LT_AUCUN : eLock, nullptr, nOptions);
    return;
  }
  auto* pclEtat = pclCommeEtatArbre(pclCle->pclGetLastItem());
  if (pclEtat == nullptr) xThrowError(kSOURCE, 2, 71025, pclCle->pszGetName(), pclAccess->pszGetName());
  const bool bBrute = (nOptions & kRECHERCHE_CLE_BRUTE) != 0;
  const u32 nForme = (static_cast<u32>(eFormat) & kRECHERCHE_FORME_UTF16) != 0 ? CTableGeneric::kFORME_UTF16
                                                                              : CTableGeneric::kFORME_WCHAR;
  i64 n = -1;
  bool bTrouve = false;
  bool bIntervalle = true;
  {
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    try {
      (void)pclAccess->vbSetActiveKLSearch(PARSE_PREMIER, true);
      bTrouve = _xbIndexedSearch(&n, pclAccess, pclItem, pclEtat, static_cast<const u8*>(pValeur), nTaille, bExact,
                                 !bBrute, bAvant, 0, nForme, nullptr);
      if (n != -1) {
        // Judged on the entry found: the access's current record is still
        // the one before the search.
        bool bEntree = true;
        if (bTrouve) __xEvalTreeEntry(pclAccess, pclCle, pclArbre, &bEntree, &bIntervalle, 0);
        bTrouve = bTrouve && bEntree && !bDejaTraite(n);
      }
      // Nothing on this bound of the access's filter: the next bounds.
      while (!bTrouve) {
        i64 nSuivant = -1;
        if (!_xbSearchOnNextBound(pclAccess, pclCle, bAvant, nOptions, &nSuivant)) break;
        n = nSuivant;
        bTrouve = !bDejaTraite(n);
        bIntervalle = true;
      }
    } catch (...) {
      try {
        m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      } catch (...) {  // the first failure is the one passed on
      }
      throw;
    }
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
  }
  if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  const int eVerrou = bTrouve ? eLock : CLocks::LT_AUCUN;
  int eAvant = CLocks::LT_NONE;
  __xGoToRecord(pclAccess, n, bLire, eVerrou, &eAvant, nOptions);
  // Read while another process may write, after the search (without a
  // lock, or locked once the search gave its number), the record may be
  // another entry's now: renamed, or deleted and its number given to
  // another add. It is no answer under the key searched: its lock, if
  // taken for it, is given back, and the search goes on at the next entry
  // as a walk's step does (the record met at its entry of now if that
  // lies ahead).
  if (bLire && pclLie == nullptr && !m_pclFic->bLectureAvanceExclue() &&
      __xbHorsDeSonEntree(pclAccess, pclCle, pclArbre)) {
    if (eVerrou != CLocks::LT_AUCUN && eVerrou != eAvant) __xChangeLockRecNum(pclAccess, n, eVerrou, eAvant);
    constexpr u64 kPAS = kRECHERCHE_CHARGER | 0x8 | 0x10 | 0x20 | 0x10000000u;
    if (!CFileNdx::s_xEnParcoursLecture(m_pclNdx.get(), [&] {
          return __xbParseTableIndexed(pclAccess, pclCle, bAvant ? PARSE_SUIVANT : PARSE_PRECEDENT, nOptions & kPAS,
                                       nullptr);
        }))
      throw CXException_EOF(&gstMyModuleInfo7);
  }
  // Without reading, the access's current record is still the one before
  // the search: the answers judged on the entry are the key's, kept in its
  // browse state for the access to read.
  if (!bLire) {
    pclEtat->SetSearch(bTrouve);
    pclEtat->SetFilter(bIntervalle);
  }
}

bool CTableQB::_xbIndexedSearch(i64* pn, CDataAccess* pclAccess, const CItem* pclItemConst,
                                CLastItemKeyBTree* pclEtat, const u8* pbyCle, u32 nCle, bool bEntiere,
                                bool bConvertir, bool bAvant, u32 nRecherche, u32 nForme, i64* /*pnSortie*/) {
  *pn = -1;
  auto* pclItem = const_cast<CItem*>(pclItemConst);
  CBTree* pclArbre = pclItem != nullptr ? __pclGetIndex(pclItem) : nullptr;
  if (pclArbre == nullptr || pclEtat == nullptr) {
    xThrowError(kSOURCE, 12, 71025, pclItem != nullptr ? pclItem->pszGetName() : L"",
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  const u32 nTailleCle = pclItem->nGetKeySize();
  const u32 nLongueurArbre = pclArbre->nGetKeyLength();
  // The key searched, then the tree's zeros after it, in one buffer: on the
  // stack for the keys of nearly every table, on the heap past it.
  const u32 nTampon = std::max({nTailleCle, bConvertir ? 0u : nCle, nLongueurArbre, 1u});
  u8 abyPile[kCLE_RECHERCHE_PILE];
  std::vector<u8> tabTas;
  u8* pbyTampon = abyPile;
  if (nTampon > kCLE_RECHERCHE_PILE) {
    tabTas.resize(nTampon);
    pbyTampon = tabTas.data();
  }
  u32 nOctets = 0;  // the key's bytes in the buffer
  u32 nLongueur = 0;
  if (bConvertir) {
    u32 n = nCle;
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &pbyTampon, pbyCle, &n, pclItem->wGetKeyType(), 0,
                                             static_cast<int>(vxdwGetCharset(pclAccess)), nForme);
    nOctets = nTailleCle;
    nLongueur = bEntiere ? nTailleCle : std::min(n, nTailleCle);
  } else {
    if (pbyCle != nullptr && nCle != 0) {
      std::memcpy(pbyTampon, pbyCle, nCle);
      nOctets = nCle;
    }
    nLongueur = nCle;
  }
  // The browse state keeps the value searched, so that the next steps
  // stay on it.
  const u32 nValeur = std::min(nLongueur, nOctets);
  const u8* pbyDepart = pbyTampon;
  u32 nDepart = nLongueur;
  std::vector<u8> tabBorne;  // a bound of the filter the search starts from
  const bool bTexteOuBinaire = pclItem->m_nType == CItem::TYPE_TEXTE || pclItem->m_nType == CItem::TYPE_BINAIRE;
  if (!bEntiere && bTexteOuBinaire &&
      pclEtat->bFirstValueOutFilter(nValeur != 0 ? pbyTampon : nullptr, nLongueur, bAvant)) {
    tabBorne = bAvant ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
    nDepart = static_cast<u32>(tabBorne.size());
    if (tabBorne.size() < nLongueurArbre) tabBorne.resize(nLongueurArbre, 0);
    pbyDepart = tabBorne.data();
  } else if (nOctets < nTampon) {
    std::memset(pbyTampon + nOctets, 0, nTampon - nOctets);
  }
  // The value first, then the position the search finds: the next steps
  // move on from it.
  pclEtat->xInitParsing(pbyTampon, nValeur, bEntiere ? 1 : 0);
  // Made again while another process's change ran beside the tree's reads
  // (a node half written may have been read), on the nodes as it left them.
  for (int nEssai = 0;; ++nEssai) {
    const bool b = pclArbre->xbSearch(pclAccess, pn, pclEtat, pbyDepart, false, CBTree::NEIGHBOUR_NONE, nDepart,
                                      bAvant, false, nRecherche);
    if (m_pclNdx == nullptr || nEssai >= kESSAIS_RECHERCHE_ARBRE || !m_pclNdx->xbChangeBesideReads(pclAccess))
      return b;
    pclArbre = __pclGetIndex(pclItem);
    if (pclArbre == nullptr) xThrowError(kSOURCE, 12, 71025, pclItem->pszGetName(), pszGetName());
  }
}

bool CTableQB::vxbCheckCount(CDataAccess* pclAccess, const CItem* pclItemConst, const void* pValeur, u32 nTaille,
                             int nMin, int nMax, bool* pbExiste, int eFormat) {
  CSectionTable cs(this);
  auto* pclItem = const_cast<CItem*>(pclItemConst);
  CBTree* pclArbre = pclItem != nullptr ? __pclGetIndex(pclItem) : nullptr;
  if (pclArbre == nullptr) {
    xThrowError(kSOURCE, 11, 71025, pclItem != nullptr ? pclItem->pszGetName() : L"",
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  // The whole key of the value, the upper bound of a range with no lower
  // one: the entries past it are not counted.
  const u32 nTailleCle = pclItem->nGetKeySize();
  u8* pby = nullptr;
  u32 n = nTaille;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, pValeur, &n, pclItem->wGetKeyType(), 0,
                                           static_cast<int>(vxdwGetCharset(pclAccess)),
                                           (static_cast<u32>(eFormat) & kRECHERCHE_FORME_UTF16) != 0
                                               ? CTableGeneric::kFORME_UTF16
                                               : CTableGeneric::kFORME_WCHAR);
  std::vector<u8> tabCle(pby, pby + nTailleCle);
  delete[] pby;
  if (tabCle.size() < pclArbre->nGetKeyLength()) tabCle.resize(pclArbre->nGetKeyLength(), 0);
  // The state holds whole entries (the key and its record offset), so that
  // the neighbours are read from it.
  CLastItemKeyBTree clEtat(pclArbre->nGetFullKeyLength());
  clEtat.CLastItem::InitParsing({}, true, std::vector<u8>(tabCle.begin(), tabCle.begin() + nTailleCle), true);
  clEtat.SetFilterFlag(true);
  u32 nLimite = pbExiste != nullptr ? 1 : 0;
  if (nMin != -1) nLimite = std::max(nLimite, static_cast<u32>(nMin));
  if (nMax != -1) nLimite = std::max(nLimite, static_cast<u32>(nMax) + 1);
  u32 nCompte = 0;
  {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    i64 nEnr = -1;
    if (pclArbre->xbSearch(pclAccess, &nEnr, &clEtat, tabCle.data(), true, CBTree::NEIGHBOUR_NONE, nTailleCle, true,
                           false, 0) &&
        nEnr != -1) {
      u32 nVoisins = 0;
      if (nLimite > 0) {
        i64 nVoisin = -1;
        (void)pclArbre->__xbReadNeighbour(pclAccess, &nVoisin, &clEtat, CBTree::NEIGHBOUR_NEXT, nLimite, false,
                                          &nVoisins);
      }
      nCompte = nVoisins + 1;
    }
  }
  if (pbExiste != nullptr) *pbExiste = nCompte > 0;
  if (nMin != -1 && nCompte < static_cast<u32>(nMin)) return false;
  if (nMax != -1 && nCompte > static_cast<u32>(nMax)) return false;
  return true;
}

bool CTableQB::__xbIndexedSearchExact(CDataAccess* pclAccess, i64* pn, CItemData* pclCle, const void* pValeur,
                                      i64 nEnr) {
  CSectionTable cs(this);
  *pn = -1;
  auto* pclItem = pclCle != nullptr ? const_cast<CItem*>(pclCle->pclGetItem()) : nullptr;
  CBTree* pclArbre = pclItem != nullptr ? __pclGetIndex(pclItem) : nullptr;
  if (pclArbre == nullptr) {
    xThrowError(kSOURCE, 13, 71025, pclItem != nullptr ? pclItem->pszGetName() : L"",
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  const u8* p = static_cast<const u8*>(pValeur);
  u32 nTaille = pclItem->m_nTaille;
  if (pclItem->m_nType == CItem::TYPE_BINAIRE && !pclItem->bComposedKey() && p != nullptr) {
    u16 w = 0;
    std::memcpy(&w, p, sizeof(w));
    nTaille = std::min<u32>(w, pclItem->m_nTaille);
    p += sizeof(w);
  }
  u8* pby = nullptr;
  u32 n = nTaille;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, p, &n, pclItem->wGetKeyType(), 0,
                                           static_cast<int>(vxdwGetCharset(pclAccess)), CTableGeneric::kFORME_UTF16);
  std::vector<u8> tabCle(pby, pby + pclItem->nGetKeySize());
  delete[] pby;
  if (tabCle.size() < pclArbre->nGetKeyLength()) tabCle.resize(pclArbre->nGetKeyLength(), 0);
  CLastItemKeyBTree clEtat(pclArbre->nGetFullKeyLength());
  CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
  return pclArbre->xbSearchExact(pclAccess, pn, &clEtat, tabCle.data(), nEnr) && *pn == nEnr;
}

namespace {

constexpr u32 kRECHERCHE_FORME_WCHAR = 0x10;

// 4-byte characters as UTF-16 units (pairs beyond the basic plane).
std::vector<u16> RechercheUtf16(const wchar_t* psz, std::size_t nCar) {
  std::vector<u16> tab;
  tab.reserve(nCar);
  for (std::size_t i = 0; i < nCar; ++i) {
    const u32 c = static_cast<u32>(psz[i]);
    if (c > 0xFFFF && c <= 0x10FFFF) {
      tab.push_back(static_cast<u16>(0xD800 + ((c - 0x10000) >> 10)));
      tab.push_back(static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      tab.push_back(static_cast<u16>(c));
    }
  }
  return tab;
}

}  // namespace

bool CTableQB::_xbSequentialSearch(i64* pn, CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur,
                                   u32 nTaille, bool bExact, bool bAvant, u32 eFormat) {
  CSectionTable cs(this);
  *pn = -1;
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItem == nullptr) xThrowError(kSOURCE, 14, kQB_ERREUR_GPF);
  std::vector<u16> tabUtf16;
  if ((eFormat & kRECHERCHE_FORME_WCHAR) != 0 && pclItem->bIsUnicode() && pValeur != nullptr) {
    const auto* psz = static_cast<const wchar_t*>(pValeur);
    tabUtf16 = RechercheUtf16(psz, nTaille == 0xFFFFFFFF ? std::wcslen(psz) : nTaille / sizeof(wchar_t));
    pValeur = tabUtf16.data();
    nTaille = static_cast<u32>(2 * tabUtf16.size());
  }
  const u32 nTailleItem = pclItem->m_nTaille;
  if (nTaille == 0xFFFFFFFF && pValeur != nullptr && tabUtf16.empty()) {
    // A text up to its terminator: its own bytes, never past them (UTF-16
    // units for a Unicode item), at most the item's.
    u32 n = 0;
    if (pclItem->bIsUnicode()) {
      const auto* pw = static_cast<const u16*>(pValeur);
      while (2 * (n + 1) <= nTailleItem && pw[n] != 0) ++n;
      n *= 2;
    } else {
      n = static_cast<u32>(strnlen(static_cast<const char*>(pValeur), nTailleItem));
    }
    nTaille = n;
  }
  const u32 nCompare = bExact || nTaille > nTailleItem ? nTailleItem : nTaille;
  std::vector<u8> tabValeur(nTailleItem, 0);
  if (pValeur != nullptr) std::memcpy(tabValeur.data(), pValeur, std::min(nTaille, nTailleItem));
  CLastItem* pclEtat = pclCle->pclGetLastItem();
  if (pclEtat != nullptr) pclEtat->xInitParsing(tabValeur.data(), nCompare, bExact);
  const i64 nDernier = _xllGetLastRecNum();
  if (nDernier <= 0) return false;  // nothing to read, backward or forward
  CRecordQB clEnr(m_pclFic->_nRecordSizeOnDisk(), static_cast<u32>(pclGetTableDesc()->nGetNumItemPhysicallyInFic()));
  i64 n = -1;
  for (i64 i = 0; i < nDernier; ++i) {
    n = bAvant ? i + 1 : nDernier - i;
    if (!m_pclFic->xbIsActiveRecord(n, nullptr)) continue;
    __xEntreLecture(pclAccess, n, [&] { m_pclFic->xGetRecord(pclAccess, &clEnr, n, 0); });
    if (std::memcmp(clEnr[0] + pclItem->m_nOffset, tabValeur.data(), nCompare) != 0) continue;
    if (pclEtat != nullptr) pclEtat->SetRecNum(n);
    *pn = n;
    return true;
  }
  if (pclEtat != nullptr) pclEtat->SetRecNum(n);
  return false;
}

void CTableQB::vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                                   u32* pnTaille, u16 wCle, u32 nFlags, u32 nForme) {
  CSectionTable cs(this);
  int nCharset = 0;
  if ((nFlags & kCLE_SANS_CHARSET) == 0) {
    try {
      nCharset = static_cast<int>(vxdwGetCharset(pclAccess));
    } catch (const CXError&) {
      if ((nFlags & kCLE_CHARSET_FACULTATIF) == 0) throw;
      nCharset = 0;
    }
  }
  const u32 nRemplir = nFlags & ~(kCLE_SANS_CHARSET | kCLE_CHARSET_FACULTATIF);
  CTableGeneric::xCalculateGenericKeyValue(pclItem, ppby, pValeur, pnTaille, wCle, nRemplir, nCharset, nForme);
}

int CTableQB::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const CAny* pclA, const CAny* pclB) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pclB);
}

int CTableQB::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, const void* pA, u32 nA, const void* pB,
                            u32 nB, u32 nForme) {
  CSectionTable cs(this);
  // Both sides are key values already.
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pA, nA, false, pB, nB, false, nForme);
}

int CTableQB::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclRecord, const u8* pbyCle) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclRecord, pbyCle);
}

int CTableQB::vxnCompareKey(CDataAccess* pclAccess, const CItem* pclItem, CRecord* pclA, CRecord* pclB) {
  CSectionTable cs(this);
  return CTableGeneric::xnCompareGenericKeyValue(pclAccess, pclItem, pclA, pclB);
}

}  // namespace vj
