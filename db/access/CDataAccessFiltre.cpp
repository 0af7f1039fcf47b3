// A data access browsing under the SQL library's filter: setting and
// releasing the filter, its bounds (the intervals of its ranges, one after
// the other), the key range each bound sets on the browse key, the test of
// the current record, and the records met in several ranges.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/access/CFilterProperty.h"
#include "db/access/CQueryRecCount.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/ISQLFilter.h"
#include "include/ISQLInterval.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned kDAFILTRE_SOURCE = 27;
constexpr int kDAFILTRE_PREMIER = 0;
constexpr int kDAFILTRE_DERNIER = 1;
constexpr int kDAFILTRE_SUIVANT = 2;
constexpr int kDAFILTRE_PRECEDENT = 3;
constexpr int kDAFILTRE_COURANT = 4;
constexpr u16 kDAFILTRE_CLE_ASCENDANTE = 0x0800;
constexpr u16 kDAFILTRE_CLE_DESCENDANTE = 0x0400;
constexpr u16 kDAFILTRE_CLE = 0x1000;
constexpr u64 kDAFILTRE_GENERIQUE = 0x1000;
constexpr int kDAFILTRE_TABLE_NATIVE = 13;
// A value's kind of a buffer of bytes.
constexpr u16 kDAFILTRE_BINAIRE = 28;

// A failure foreign to the engine becomes 72329 at that place.
template <class F>
auto DataAccessFiltreInterne(unsigned nPlace, F f) -> decltype(f()) {
  return xQBSansErreurEtrangere(kDAFILTRE_SOURCE, nPlace, f);
}

// The bytes a bound value holds (none for an open bound): a buffer's (a
// key's own form, as the filter's intervals hold them) where they lie in
// the value, which outlives the object; others copied, in the object when
// short (a number's, a short text's), else in a vector of its own.
class COctetsBorne {
 public:
  explicit COctetsBorne(const CAny* pcl) {
    if (pcl == nullptr) return;
    if (pcl->nGetTypeCode() == kDAFILTRE_BINAIRE) {
      // The buffer's own size and bytes, as its kind's answers read them.
      const auto* pclBin = static_cast<const CKLBIN*>(pcl->pGetValeur());
      const std::size_t n = static_cast<std::size_t>(pclBin->nGetTaille());
      if (n != 0 && pclBin->pbyGet() != nullptr) {
        m_pby = pclBin->pbyGet();
        m_n = n;
      }
      return;
    }
    // A text's useful bytes (no terminator); a buffer's whole data.
    unsigned long n = 0;
    if (pcl->pclGetKind()->nGetUtilDataSize(&n) < 100 && n != 0) {
      if (pcl->pclGetKind()->nFillUtilDataBuffer(pbyPlace(n)) >= 100) m_n = 0;
      return;
    }
    if (pcl->pclGetKind()->nGetDataSize(&n) >= 100 || n == 0) return;
    if (pcl->pclGetKind()->nFillDataBuffer(pbyPlace(n)) >= 100) m_n = 0;
  }
  COctetsBorne(const COctetsBorne&) = delete;
  COctetsBorne& operator=(const COctetsBorne&) = delete;
  const u8* data() const { return m_n == 0 ? nullptr : m_pby; }
  std::size_t size() const { return m_n; }
  bool empty() const { return m_n == 0; }

 private:
  static constexpr std::size_t kCOURT = 64;
  // Room for n bytes, zeroed.
  u8* pbyPlace(unsigned long n) {
    u8* pby = m_aby;
    if (n <= kCOURT) {
      std::memset(m_aby, 0, n);
    } else {
      m_tab.assign(n, 0);
      pby = m_tab.data();
    }
    m_pby = pby;
    m_n = n;
    return pby;
  }
  u8 m_aby[kCOURT];
  std::vector<u8> m_tab;
  const u8* m_pby = m_aby;
  std::size_t m_n = 0;
};

// A name copied where the calls that follow cannot change it: on the
// stack when short (a key's name), else in a string of its own.
class CDataAccessFiltreNom {
 public:
  explicit CDataAccessFiltreNom(const wchar_t* psz) {
    const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
    if (n < kCOURT) {
      if (n != 0) std::wmemcpy(m_asz, psz, n);
      m_asz[n] = L'\0';
      m_psz = m_asz;
    } else {
      m_sLong.assign(psz, n);
      m_psz = m_sLong.c_str();
    }
  }
  CDataAccessFiltreNom(const CDataAccessFiltreNom&) = delete;
  CDataAccessFiltreNom& operator=(const CDataAccessFiltreNom&) = delete;
  const wchar_t* c_str() const { return m_psz; }
  bool empty() const { return *m_psz == L'\0'; }

 private:
  static constexpr std::size_t kCOURT = 40;
  wchar_t m_asz[kCOURT];
  std::wstring m_sLong;
  const wchar_t* m_psz = m_asz;
};

void DataAccessFiltreUnOctet(CAny* pcl, u8 by) {
  pcl->__SetType(28);
  pcl->pclGetKind()->SetValue(&by, 1);
}

}  // namespace

void CDataAccess::vxSetFilter(ISQLFilter* pi, bool bGardePosition, bool bCompteEnregistrements) {
  if (pi == m_piFiltre) return;
  if (pi != nullptr && bGardePosition && m_piFiltre != nullptr) {
    DataAccessFiltreInterne(30, [&] {
      const wchar_t* pszCle = m_piFiltre->pszGetParseKey();
      CItemData* pclCle = pszCle != nullptr && pszCle[0] != 0 ? pclGetItemData(pszCle) : nullptr;
      CAny clValeur;
      if (pclCle != nullptr && vpclGetCurrentRecord() != nullptr) {
        pclCle->xFillCAnyIndexedFormat(0);
        if (const CAny* pclRempli = pclCle->xpclGetCAny(0)) clValeur = *pclRempli;
      }
      u32 nBorne = m_nBorne;
      if (!pi->bRepositionneDansPlage(m_piFiltre, &clValeur, &nBorne)) nBorne = 0;
      m_nBorne = nBorne;
    });
  }
  CDataAccess::ReleaseFilter(false);
  if (pi == nullptr) return;
  pi->AddRef();
  m_piFiltre = pi;
  m_bFiltreActif = true;
  m_byEtat1 |= kETAT1_FILTRE_SQL;
  if (bCompteEnregistrements) _xInitQueryRecCount(pi->bDuplicateRecord());
}

void CDataAccess::ReleaseFilter(bool bCompteur) {
  SetFilterProperty(nullptr);
  if (m_piFiltre == nullptr) return;
  // The key ranges its walk set go with it: a later browse of those keys,
  // or another filter's, starts unbounded.
  for (CItemData* pcl : {m_pclItemFiltre, m_pclItemFiltre2}) {
    if (pcl != nullptr && pcl->pclGetLastItem() != nullptr) pcl->pclGetLastItem()->FreeFilter();
  }
  SetFilterItems(nullptr, nullptr);
  ISQLFilter* pi = m_piFiltre;
  m_piFiltre = nullptr;
  pi->Release();
  m_bFiltreActif = false;
  __Flag(m_byEtat1, kETAT1_FILTRE_SQL, false);
  if (bCompteur) __FreeQueryRecCount();
  xSetQueryParseKey(nullptr, kHORDRE_ASCENDANT);
}

bool CDataAccess::bNoRecordMatchFilter() const { return bActiveISQLFilter() && m_piFiltre->bAucunEnreg(); }

bool CDataAccess::bActiveFilter(const CItemData* pclItem) const {
  if (bActiveISQLFilter()) return true;
  return pclItem != nullptr && pclItem->pclGetLastItem() != nullptr && pclItem->pclGetLastItem()->bFilterActive();
}

void CDataAccess::vxResetFilter(bool bFlag) {
  if (m_piFiltre == nullptr) return;
  m_piFiltre->xReset(bFlag);
  __xSetQueryParseKeyDuFiltre();
  m_pclItemFiltre = nullptr;
  // Values taken from another record (a join's outer one) may give the
  // filter ranges it had not when it was set: a record met in two of them
  // is given once.
  if (m_piFiltre->nGetNbPlage() > 1) _xInitQueryRecCount(true);
}

void CDataAccess::vRemplitTabItemDataRestant() {
  // The filter in place and those the rules' join switches to or set
  // aside: a condition of any of them may wait for the main query's
  // columns, and holds its statements until they are bound.
  ISQLFilter* const tab[] = {m_piFiltre, m_piFiltreSauve, m_piFiltreGauche, m_piFiltreSelection, m_piFiltreJointure};
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    if (tab[i] == nullptr || std::find(tab, tab + i, tab[i]) != tab + i) continue;
    tab[i]->vRemplitTabItemDataRestant();
  }
}

// ---- Bounds.

ISQLInterval* CDataAccess::__piFilter_GetCurrentBound() {
  const stTabInterval* pst = m_piFiltre->pclGetTabInterval();
  if (pst == nullptr || m_nBorne >= pst->nNombre) return nullptr;
  return pst->ppiIntervalles[m_nBorne];
}

ISQLInterval* CDataAccess::__piFilter_GetFirstBound() {
  m_piFiltre->xPremierePlage();
  m_nBorne = 0;
  if (bNoRecordMatchFilter()) return __piFilter_GetNextBound();
  return __piFilter_GetCurrentBound();
}

ISQLInterval* CDataAccess::__piFilter_GetLastBound() {
  m_piFiltre->xDernierePlage();
  if (bNoRecordMatchFilter()) return __piFilter_GetPreviousBound();
  const stTabInterval* pst = m_piFiltre->pclGetTabInterval();
  if (pst == nullptr || pst->nNombre == 0) return nullptr;
  m_nBorne = pst->nNombre - 1;
  return pst->ppiIntervalles[m_nBorne];
}

ISQLInterval* CDataAccess::__piFilter_GetNextBound() {
  // The intervals handed out only when one follows the current one (a
  // join's inner side steps past its one interval at each outer record):
  // their count says so.
  const stTabInterval* pst = nullptr;
  const int nIntervalles = m_piFiltre->nGetNbInterval();
  if (nIntervalles > 0 && m_nBorne + 1 < static_cast<u32>(nIntervalles)) pst = m_piFiltre->pclGetTabInterval();
  if (pst != nullptr && m_nBorne + 1 < pst->nNombre) {
    ++m_nBorne;
    return pst->ppiIntervalles[m_nBorne];
  }
  for (;;) {
    if (m_piFiltre->nGetNbPlage() < 2 || !m_piFiltre->xbPlageSuivante()) return nullptr;
    pst = m_piFiltre->pclGetTabInterval();
    if (bNoRecordMatchFilter()) continue;
    if (pst == nullptr || pst->nNombre == 0) return nullptr;
    m_nBorne = 0;
    return pst->ppiIntervalles[0];
  }
}

ISQLInterval* CDataAccess::__piFilter_GetPreviousBound() {
  const stTabInterval* pst = m_piFiltre->pclGetTabInterval();
  // An index the former browse left beyond this range's intervals is
  // brought back to its last one.
  if (pst != nullptr && m_nBorne > 0 && pst->nNombre > 0) {
    m_nBorne = (m_nBorne > pst->nNombre ? pst->nNombre : m_nBorne) - 1;
    return pst->ppiIntervalles[m_nBorne];
  }
  for (;;) {
    if (m_piFiltre->nGetNbPlage() < 2 || !m_piFiltre->xbPlagePrecedente()) return nullptr;
    pst = m_piFiltre->pclGetTabInterval();
    if (bNoRecordMatchFilter()) continue;
    if (pst == nullptr || pst->nNombre == 0) return nullptr;
    m_nBorne = pst->nNombre - 1;
    return pst->ppiIntervalles[m_nBorne];
  }
}

ISQLInterval* CDataAccess::__piFilter_InitNextBound(int eDirection) {
  if (m_piFiltre == nullptr) return nullptr;
  return DataAccessFiltreInterne(31, [&]() -> ISQLInterval* {
    switch (eDirection) {
      case kDAFILTRE_PREMIER: return __piFilter_GetFirstBound();
      case kDAFILTRE_DERNIER: return __piFilter_GetLastBound();
      case kDAFILTRE_SUIVANT: return __piFilter_GetNextBound();
      case kDAFILTRE_PRECEDENT: return __piFilter_GetPreviousBound();
      case kDAFILTRE_COURANT: return __piFilter_GetCurrentBound();
      default: return nullptr;
    }
  });
}

void CDataAccess::__SetFilteredItem(CItemData* pclItem) {
  CItemData* pclAncien = m_pclItemFiltre2;
  if (pclAncien != nullptr && pclAncien != pclItem && pclAncien->pclGetLastItem() != nullptr)
    pclAncien->pclGetLastItem()->FreeFilter();
  m_pclItemFiltre2 = pclItem;
}

void CDataAccess::__MarkFilteredBrowseKey(CItemData* pclItem, u64 nOptions, bool bCleFiltre) {
  if (pclItem == nullptr) return;
  const bool bDonne = (nOptions & kBORNES_ITEM_DONNE) != 0;
  const bool bRemplace = (nOptions & kBORNES_REMPLACE_CLE) != 0;
  const bool bSeconde = (nOptions & kBORNES_SECONDE_MARQUE) != 0;
  pclItem->SetKeyInUse(true);
  pclItem->SetBoundFilterMarks(bDonne && bSeconde && !bRemplace, bDonne && !bSeconde && !bRemplace);
  __SetFilteredItem(pclItem);
  if (m_pclItemFiltre == nullptr || bCleFiltre) m_pclItemFiltre = pclItem;
}

bool CDataAccess::xbFilter_SetNextBounds(int eDirection, CItemData** ppclItem, CVJUnknown** ppclOpFullText,
                                         u64 nOptions) {
  if (m_eOrdre == kHORDRE_DESCENDANT) {
    if (eDirection == kDAFILTRE_SUIVANT) {
      eDirection = kDAFILTRE_PRECEDENT;
    } else if (eDirection == kDAFILTRE_PRECEDENT) {
      eDirection = kDAFILTRE_SUIVANT;
    }
  }
  const bool bBord = eDirection == kDAFILTRE_PREMIER || eDirection == kDAFILTRE_DERNIER;
  if (!bActiveISQLFilter()) return bBord;
  const bool bDonne = (nOptions & kBORNES_ITEM_DONNE) != 0;
  const bool bRemplace = (nOptions & kBORNES_REMPLACE_CLE) != 0;
  CItemData* pclAppelant = ppclItem != nullptr ? *ppclItem : nullptr;
  if (bDonne && !bRemplace && pclAppelant != nullptr) {
    m_piFiltre->xSetParseKey(pclAppelant->pszGetName());
    __SetFilteredItem(pclAppelant);
    if (m_pclItemFiltre == nullptr) m_pclItemFiltre = pclAppelant;
  } else if (m_pclItemFiltre != nullptr && m_pclItemFiltre != m_pclItemFiltre2 && !bRemplace && bBord) {
    m_piFiltre->xSetParseKey(m_pclItemFiltre->pszGetName());
    __SetFilteredItem(m_pclItemFiltre);
  }
  if (m_pclCompte != nullptr && bBord) {
    __FreeQueryRecCount();
    _xInitQueryRecCount(true);
    m_pclCompte->SetFirstParseDirection(eDirection);
  }
  ISQLInterval* piBorne = __piFilter_InitNextBound(eDirection);
  if (bNoRecordMatchFilter()) return false;
  // A step past the last bound (a join's inner side at the end of each
  // outer record's partners) of an access whose parse key names no
  // full-text search nor index: what the roads below answer for it (no
  // operator given, nothing else written), without the key's name copied
  // and looked for. A name of either kind takes them.
  if (piBorne == nullptr && (eDirection == kDAFILTRE_SUIVANT || eDirection == kDAFILTRE_PRECEDENT) &&
      (m_pclDesc == nullptr || m_pclDesc->nGetNumFTIndex() == 0)) {
    const wchar_t* pszCle = m_piFiltre->pszGetParseKey();
    if (pszCle == nullptr || *pszCle == L'\0' || pclGetOpFullTextByName(pszCle) == nullptr) {
      if (ppclOpFullText != nullptr) *ppclOpFullText = nullptr;
      return false;
    }
  }
  // A first or last bound of the parse key the last one set, known and
  // kept (a join's inner side at each outer record): the key's item value
  // taken as kept, the known key's order set as its setting would; the
  // full-text searches asked as below, any of them takes the road below.
  if (bBord && piBorne != nullptr) {
    if (CItemData* pclGarde = __pclCleDesBornesDuFiltre()) {
      // The filter's key has the kept key's characters.
      const wchar_t* pszCle = m_sCleParcours.c_str();
      const int eOrdre = m_piFiltre->eGetOrder();
      if (pclGetOpFullTextByName(pszCle) == nullptr && (m_pclDesc == nullptr || m_pclDesc->nGetNumFTIndex() == 0)) {
        if (ppclOpFullText != nullptr) *ppclOpFullText = nullptr;
        const bool bKL = bActiveKLSearch();
        m_eOrdre = eOrdre;
        return __xbBornesDeLaCle(pclGarde, pszCle, piBorne, eDirection, nOptions, bKL ? pclAppelant : pclGarde,
                                 ppclItem);
      }
    }
  }
  const CDataAccessFiltreNom sCle(m_piFiltre->pszGetParseKey());
  const int eOrdre = m_piFiltre->eGetOrder();
  // A full-text search of the access browses through its results.
  if (COpFullTextQB* pclOp = sCle.empty() ? nullptr : pclGetOpFullTextByName(sCle.c_str())) {
    xSetQueryParseKey(sCle.c_str(), eOrdre);
    if (ppclOpFullText != nullptr) *ppclOpFullText = pclOp;
    if (ppclItem != nullptr) *ppclItem = nullptr;
    return piBorne != nullptr;
  }
  // An index named without its search gives no operator.
  for (int i = 0; !sCle.empty() && m_pclDesc != nullptr && i < m_pclDesc->nGetNumFTIndex(); ++i) {
    if (STR_nCompareW(m_pclDesc->pclGetFTIndex(i)->pszGetName(), sCle.c_str(), 3) != 0) continue;
    xSetQueryParseKey(sCle.c_str(), eOrdre);
    if (ppclOpFullText != nullptr) *ppclOpFullText = nullptr;
    if (ppclItem != nullptr) *ppclItem = nullptr;
    return piBorne != nullptr;
  }
  if (ppclOpFullText != nullptr) *ppclOpFullText = nullptr;
  // A step past the last bound (a join's inner side at the end of each
  // outer record's partners): no bound to set on any key, nothing given.
  if (piBorne == nullptr && (eDirection == kDAFILTRE_SUIVANT || eDirection == kDAFILTRE_PRECEDENT)) return false;
  CItemData* pclCle = sCle.empty() ? nullptr : pclGetItemData(sCle.c_str());
  const bool bKL = bActiveKLSearch();
  if (piBorne != nullptr || bBord) {
    xSetQueryParseKey(sCle.c_str(), eOrdre);
    if (pclCle != nullptr) {
      // Kept for the bounds after while the key stands as set now, found
      // among the item values (the same characters as the name), on a
      // table access, whose setting of a key range reads no name of it.
      if (m_bCleParcoursItem && vpclCastToTableAccess() != nullptr)
        m_stCleDesBornes = STCleDesBornes{pclCle, m_nEcrituresCleParcours};
      return __xbBornesDeLaCle(pclCle, sCle.c_str(), piBorne, eDirection, nOptions, bKL ? pclAppelant : pclCle,
                               ppclItem);
    }
    if (ppclItem != nullptr) *ppclItem = bKL ? pclAppelant : pclCle;
  }
  if (pclCle == nullptr || pclCle->pclGetItem() == nullptr || pclCle->pclGetItem()->wGetKeyType() < kDAFILTRE_CLE)
    return eDirection != kDAFILTRE_SUIVANT && eDirection != kDAFILTRE_PRECEDENT;
  // No bound and no edge (a current step): nothing set.
  return false;
}

bool CDataAccess::__bCleParcoursConnue() const {
  return m_bCleParcours && m_bCleParcoursItem && m_nSerieCleParcours == m_nSerieItemData &&
         m_nChangementsCleParcours == CItemData::s_nGetChangementsItem() && m_pLocaleCleParcours == &STR_InfoLocale();
}

bool CDataAccess::__bCleDesBornesValable() const {
  const STCleDesBornes& st = m_stCleDesBornes;
  // xSetQueryParseKey's test of a known key, on a key unwritten since the
  // item value was kept: the same item values, names and locale.
  return st.pclCle != nullptr && st.nEcritures == m_nEcrituresCleParcours && __bCleParcoursConnue();
}

bool CDataAccess::__bCleDuFiltreEnPlace() const {
  // A mark is drawn once for one write of one filter's key: the same
  // filter and mark, the same characters, which the parse key, unwritten
  // since, still has.
  return m_nMarqueCleDuFiltre != 0 && m_piFiltreDeLaMarque == m_piFiltre &&
         m_nEcrituresCleDuFiltre == m_nEcrituresCleParcours && m_piFiltre->nGetMarqueCle() == m_nMarqueCleDuFiltre;
}

void CDataAccess::__xSetQueryParseKeyDuFiltre() {
  const int eOrdre = m_piFiltre->eGetOrder();
  // What xSetQueryParseKey's known road does for the same name, the name
  // told the same by the mark.
  if (__bCleDuFiltreEnPlace() && __bCleParcoursConnue()) {
    m_eOrdre = eOrdre;
    return;
  }
  xSetQueryParseKey(m_piFiltre->pszGetParseKey(), eOrdre);
  // Known among the item values, the parse key has the name's very
  // characters: the known road found them equal one by one, the others
  // copied them.
  m_nMarqueCleDuFiltre = m_bCleParcoursItem ? m_piFiltre->nGetMarqueCle() : 0;
  m_piFiltreDeLaMarque = m_piFiltre;
  m_nEcrituresCleDuFiltre = m_nEcrituresCleParcours;
}

CItemData* CDataAccess::__pclCleParcoursGardee(const wchar_t* pszNom) const {
  // The parse key's very string: its characters are the kept key's while
  // its count of writes stands.
  if (pszNom == nullptr || pszNom != m_sCleParcours.c_str() || !__bCleDesBornesValable()) return nullptr;
  return m_stCleDesBornes.pclCle;
}

CItemData* CDataAccess::__pclCleDesBornesDuFiltre() const {
  const STCleDesBornes& st = m_stCleDesBornes;
  if (!__bCleDesBornesValable()) return nullptr;
  if (__bCleDuFiltreEnPlace()) return st.pclCle;
  const wchar_t* pszCle = m_piFiltre->pszGetParseKey();
  if (pszCle == nullptr) return nullptr;
  const wchar_t* psz = m_sCleParcours.c_str();
  while (*psz != L'\0' && *psz == *pszCle) {
    ++psz;
    ++pszCle;
  }
  return *psz == *pszCle ? st.pclCle : nullptr;
}

bool CDataAccess::__xbBornesDeLaCle(CItemData* pclCle, const wchar_t* pszCle, ISQLInterval* piBorne, int eDirection,
                                    u64 nOptions, CItemData* pclDonne, CItemData** ppclItem) {
  const bool bBord = eDirection == kDAFILTRE_PREMIER || eDirection == kDAFILTRE_DERNIER;
  const bool bRemplace = (nOptions & kBORNES_REMPLACE_CLE) != 0;
  __MarkFilteredBrowseKey(pclCle, nOptions, false);
  const CItem* pclItem = pclCle->pclGetItem();
  if (piBorne != nullptr && pclItem != nullptr && pclItem->m_nType == CItem::TYPE_TEXTE) {
    // An open bound of a text key: the smallest key byte ascending,
    // the greatest otherwise.
    const u8 by = (pclItem->wGetKeyType() & kDAFILTRE_CLE_ASCENDANTE) != 0 ? 0x00 : 0xFF;
    for (CAny* pcl : {piBorne->pclGetValMin(), piBorne->pclGetValMax()}) {
      if (pcl != nullptr && COctetsBorne(pcl).empty()) DataAccessFiltreUnOctet(pcl, by);
    }
  }
  if (ppclItem != nullptr) *ppclItem = pclDonne;
  if (pclCle->pclGetItem() == nullptr || pclCle->pclGetItem()->wGetKeyType() < kDAFILTRE_CLE)
    return eDirection != kDAFILTRE_SUIVANT && eDirection != kDAFILTRE_PRECEDENT;
  if (piBorne == nullptr) return bBord;
  const bool bDescendante = (pclCle->pclGetItem()->wGetKeyType() & kDAFILTRE_CLE_DESCENDANTE) != 0;
  CAny* pclBas = bDescendante ? piBorne->pclGetValMax() : piBorne->pclGetValMin();
  CAny* pclHaut = bDescendante ? piBorne->pclGetValMin() : piBorne->pclGetValMax();
  const COctetsBorne tabMin(pclBas);
  const COctetsBorne tabMax(pclHaut);
  const bool bMinInclus = bDescendante ? piBorne->bIsMaxIn() : piBorne->bIsMinIn();
  const bool bMaxInclus = bDescendante ? piBorne->bIsMinIn() : piBorne->bIsMaxIn();
  // The filter's intervals hold the key's own values: the key range takes
  // their bytes without converting them again.
  // The key found above by the same name: not looked for again.
  _xSetMinMaxFilterOfItem(pclCle, pszCle, tabMin.empty() ? nullptr : tabMin.data(),
                          static_cast<u32>(tabMin.size()), bMinInclus, tabMax.empty() ? nullptr : tabMax.data(),
                          static_cast<u32>(tabMax.size()), bMaxInclus, false,
                          static_cast<int>(CTableGeneric::kFORME_WCHAR | CTableGeneric::kFORME_BORNES_CLES));
  m_piFiltreDesBornes = m_piFiltre;
  // The parse key was set to this name above (a bound was given): setting
  // the key range changes neither it nor the items it was found among.
  __MarkFilteredBrowseKey(pclCle, nOptions, bRemplace);
  if (ppclItem != nullptr) *ppclItem = pclDonne;
  return true;
}

void CDataAccess::DonneTestEnregistrement(const CItemData* pclCle, bool bTrouve, bool bIntervalle) {
  const CRecord* pclRecord = pclRecordCourantDe(this);
  if (pclCle == nullptr || pclRecord == nullptr) {
    OublieTestEnregistrement();
    return;
  }
  m_stTestDonne.pclCle = pclCle;
  m_stTestDonne.pclRecord = pclRecord;
  m_stTestDonne.nEnr = pclRecord->vllGetRecnum();
  m_stTestDonne.bTrouve = bTrouve;
  m_stTestDonne.bIntervalle = bIntervalle;
}

bool CDataAccess::bPrendTestEnregistrement(const CItemData* pclCle, bool* pbTrouve, bool* pbIntervalle) {
  const STTestDonne st = m_stTestDonne;
  OublieTestEnregistrement();
  if (st.pclCle == nullptr || st.pclCle != pclCle) return false;
  const CRecord* pclRecord = pclRecordCourantDe(this);
  if (pclRecord == nullptr || pclRecord != st.pclRecord || pclRecord->vllGetRecnum() != st.nEnr) return false;
  *pbTrouve = st.bTrouve;
  *pbIntervalle = st.bIntervalle;
  return true;
}

bool CDataAccess::__xbCurrentRecordMatchFilter(CItemData* pclItem, bool bDansIntervalle) {
  if (bActiveISQLFilter()) {
    if (m_piFiltre->bAucunEnreg()) return false;
    // Its intervals express its condition whole (the caller asked): a
    // record inside them satisfies it, nothing is evaluated.
    if (bDansIntervalle) return true;
    const bool bDehors = bGetHEnDehors();
    SetHEnDehors(false);
    bool b = false;
    try {
      b = m_piFiltre->xbEvalue(true);
    } catch (...) {
      SetHEnDehors(bDehors);
      throw;
    }
    SetHEnDehors(bDehors);
    return b;
  }
  CLastItem* pclEtat = m_pclItemFiltre != nullptr ? m_pclItemFiltre->pclGetLastItem() : nullptr;
  if (pclEtat == nullptr || !pclEtat->bNeedTestParseSuccess() || pclItem == nullptr ||
      (pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
    return true;
  if (eGetSourceType() == kDAFILTRE_TABLE_NATIVE) return true;
  if ((pclEtat->byGetTestFlags() & CLastItem::kTEST_INTERVALLE_CONNU) != 0)
    return (pclEtat->byGetTestFlags() & CLastItem::kTEST_INTERVALLE_OK) != 0;
  const CItem* pclCle = m_pclItemFiltre->pclGetItem();
  CRecord* pclRecord = vpclGetCurrentRecord();
  if (pclCle == nullptr || pclRecord == nullptr) return true;
  u8* pby = nullptr;
  CTableGeneric::xCalculateGenericKeyValue(this, pclCle, &pby, pclRecord, 0);
  const std::unique_ptr<u8[]> clCle(pby);
  return pclEtat->xbTestParseSuccess(pby, const_cast<CItem*>(pclCle)->nGetKeySize());
}

// ---- Records met in several ranges.

void CDataAccess::_xInitQueryRecCount(bool bCree) {
  if (!bCree) {
    __FreeQueryRecCount();
    return;
  }
  if (m_pclCompte != nullptr) return;
  auto* pcl = new CQueryRecCount();
  SetQueryRecCount(pcl);
}

void CDataAccess::_xKeepRecordNumber(i64 nEnr, int eDirection) {
  if (m_pclCompte == nullptr || eDirection < 0 || m_pclCompte->__bGetElement(nEnr, nullptr)) return;
  m_pclCompte->xAddEntry(nEnr, m_piFiltre != nullptr ? m_piFiltre->nGetPlageEnCours() : 0, eDirection);
}

bool CDataAccess::bSearchRecordNumber(i64 nEnr, void* pstEntree) const {
  return m_pclCompte != nullptr && m_pclCompte->bSearch(nEnr, static_cast<CQueryRecCount::stEntree*>(pstEntree));
}

bool CDataAccess::bRecordNumberHiddenByRestorePosition(const void* pstEntree, int eDirection) const {
  if (eDirection == kDAFILTRE_COURANT) return true;
  if (pstEntree == nullptr || m_pclCompte == nullptr) return false;
  const auto& st = *static_cast<const CQueryRecCount::stEntree*>(pstEntree);
  const bool bSuivant = eDirection == kDAFILTRE_PREMIER || eDirection == kDAFILTRE_SUIVANT;
  const int nCourante = m_piFiltre != nullptr ? m_piFiltre->nGetPlageEnCours() : 0;
  bool b = false;
  if (st.nPlage == nCourante) {
    const u32 nRestaure = m_pclCompte->nGetRestorePositionIndice();
    b = nRestaure == 0 || st.nIndice >= nRestaure;
  } else {
    b = bSuivant ? st.nPlage > nCourante : st.nPlage < nCourante;
  }
  const int eInverse = bSuivant ? kDAFILTRE_DERNIER : kDAFILTRE_PREMIER;
  if (m_pclCompte->eGetFirstParseDirection() == eInverse) b = !b;
  return b;
}

// ---- Sizes and warnings.

u32 CDataAccess::_nGetDataSize(const CItemData* pclItem, const CAny* pclValeur) {
  const CItem* pcl = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
  if (pcl == nullptr) return 0;
  if (pcl->m_nType == CItem::TYPE_UNICODE || pcl->m_nType == CItem::TYPE_TEXTE) {
    const COctetsBorne tab(pclValeur);
    if (pcl->m_nType == CItem::TYPE_TEXTE) return static_cast<u32>(tab.size());
    // Its UTF-16 units, two bytes each, from the value's own characters.
    CAny cl;
    if (pclValeur != nullptr) cl = *pclValeur;
    if (cl.__nCastTo(16, nullptr, 0) >= 100) return static_cast<u32>(tab.size());
    const COctetsBorne tabW(&cl);
    u32 n = 0;
    for (std::size_t i = 0; i + sizeof(wchar_t) <= tabW.size(); i += sizeof(wchar_t)) {
      wchar_t w = 0;
      std::memcpy(&w, tabW.data() + i, sizeof(wchar_t));
      n += static_cast<u32>(w) > 0xFFFF ? 2 : 1;
    }
    return 2 * n;
  }
  return pcl->m_nTaille;
}

void CDataAccess::_WarningGenericSearchOnLinguisticKey(const CItemData* pclItem, u64 nOptions) const {
  if ((nOptions & kDAFILTRE_GENERIQUE) == 0 || pclItem == nullptr) return;
  const CItem* pcl = pclItem->pclGetItem();
  if (pcl == nullptr || !pcl->bIsKey() || !pcl->bIsUnicode()) return;
  if ((pcl->wGetKeyType() & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE | CItem::kCLE_IGNORE_CASSE)) != 0) return;
  IVM* piVM = m_pclContexte != nullptr ? m_pclContexte->piGetVM() : nullptr;
  if (piVM == nullptr || !piVM->AppelMacro_bWarningAnomalie()) return;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 73717, pszGetName(), pcl->pszGetName());
  piVM->SignaleWarningExecutionCodeCourant(&cl);
}

// ---- The filter property.

const void* CDataAccess::__pclActiveFilterProperty() const {
  const auto* pcl = dynamic_cast<const CFilterProperty*>(m_pclPropriete);
  if (pcl == nullptr || m_pclItemFiltre == nullptr) return nullptr;
  const CLastItem* pclEtat = m_pclItemFiltre->pclGetLastItem();
  if (!bActiveISQLFilter() && (pclEtat == nullptr || !pclEtat->bFilterActive())) return nullptr;
  return pcl;
}

namespace {

bool DataAccessFiltreAvecBornes(const CFilterProperty* pcl) {
  return pcl != nullptr && (pcl->stGetMin().bPresente || pcl->stGetMax().bPresente);
}

void DataAccessFiltreBorne(const CFilterProperty* pcl, bool bMin, CAny* pclValeur) {
  if (pclValeur == nullptr) return;
  CAny cl;
  if (DataAccessFiltreAvecBornes(pcl)) {
    const CFilterProperty::stBorne& st = bMin ? pcl->stGetMin() : pcl->stGetMax();
    if (st.bPresente) {
      cl.__SetType(28);
      cl.pclGetKind()->SetValue(st.tabOctets.empty() ? nullptr : st.tabOctets.data(),
                                static_cast<unsigned long>(st.tabOctets.size()));
    } else {
      const wchar_t w = bMin ? 0 : 255;
      cl.__SetType(81);
      cl.pclGetKind()->SetValue(&w);
    }
  }
  *pclValeur = cl;
}

}  // namespace

bool CDataAccess::bFilterWithBounds() const {
  CSection cs(this);
  return DataAccessFiltreAvecBornes(static_cast<const CFilterProperty*>(__pclActiveFilterProperty()));
}

void CDataAccess::GetLowerFilterBound(CAny* pclValeur) const {
  CSection cs(this);
  DataAccessFiltreBorne(static_cast<const CFilterProperty*>(__pclActiveFilterProperty()), true, pclValeur);
}

void CDataAccess::GetUpperFilterBound(CAny* pclValeur) const {
  CSection cs(this);
  DataAccessFiltreBorne(static_cast<const CFilterProperty*>(__pclActiveFilterProperty()), false, pclValeur);
}

void CDataAccess::GetFilterCondition(CAny* pclValeur) const {
  CSection cs(this);
  if (pclValeur == nullptr) return;
  const auto* pcl = static_cast<const CFilterProperty*>(__pclActiveFilterProperty());
  const CXYString<wchar_t> s(pcl != nullptr ? pcl->sGetCondition().c_str() : L"");
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(&s);
  *pclValeur = cl;
}

wchar_t* CDataAccess::vxpszFilteredItem() const {
  CSection cs(this);
  if (m_pclItemFiltre == nullptr || (!bActiveISQLFilter() && (m_pclItemFiltre->pclGetLastItem() == nullptr ||
                                                              !m_pclItemFiltre->pclGetLastItem()->bFilterActive())))
    return nullptr;
  const std::wstring s = m_pclItemFiltre->pszGetName();
  auto* psz = new wchar_t[s.size() + 1];
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

// ---- Join filters of the old query optimiser.

void CDataAccess::ChangeJoinFilter_OldQueryOptimizer(int eKind, IDataAccess* piAutre) {
  ISQLFilter* piCible = eKind == 0 ? m_piFiltreJointure : (eKind == 2 ? m_piFiltreSelection : m_piFiltreGauche);
  if (m_piFiltre == piCible) return;
  RestaureJoinFilter_OldQueryOptimizer(false);
  m_piFiltreSauve = m_piFiltre;
  if (m_piFiltreSauve != nullptr) m_piFiltreSauve->AddRef();
  if (eKind == 0 || eKind == 2) {
    vxSetFilter(piCible, false, true);
  } else if (m_piFiltreGauche == nullptr || m_piFiltreGauche->vnIgnoreCondition(piAutre) == 0) {
    vxSetFilter(nullptr, true, true);
  } else {
    vxSetFilter(m_piFiltreGauche, false, true);
  }
  m_byEtat2 |= kETAT2_FILTRE_JOINTURE;
}

void CDataAccess::RestaureJoinFilter_OldQueryOptimizer(bool bCompteEnregistrements) {
  if ((m_byEtat2 & kETAT2_FILTRE_JOINTURE) == 0) return;
  ISQLFilter* pi = m_piFiltreSauve;
  m_piFiltreSauve = nullptr;
  __Flag(m_byEtat2, kETAT2_FILTRE_JOINTURE, false);
  vxSetFilter(pi, false, bCompteEnregistrements);
  if (pi != nullptr) pi->Release();
}

}  // namespace vj
