// The language's switches of a table's checks and caches: duplicates and
// memos of an item, the security level, the record cache, the integrity
// checks of links (also on a server); and the migration of the values of a
// composite key that a link uses. Each switch checks its arguments before
// anything changes and gives back the previous value.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Where the switches' errors come from (their internal reference).
constexpr unsigned int kCTXG_SOURCE = 51;
// The out values before the call changes anything.
constexpr int kCTXG_MEMO_DEFAUT = 1002;
constexpr int kCTXG_MEMO_MIN = 1000;
constexpr int kCTXG_MEMO_MAX = 1003;
constexpr int kCTXG_CACHE_MIN = 1;
constexpr int kCTXG_CACHE_MAX = 5000;
// The integrity kinds: the whole set, and the highest mask accepted.
constexpr int kCTXG_INTEGRITE_TOUT = 0x8;
constexpr int kCTXG_INTEGRITE_MAX = 15;

// An empty item name stands for every item of the table.
const wchar_t* CtxG_pszItem(const wchar_t* psz) { return psz != nullptr && *psz != 0 ? psz : nullptr; }

// Status 20 of the record cache for a cache of n records.
int CtxG_nCacheMax(int n) {
  if (n == 1) return 1;
  return n <= 101 ? n / 2 : 50;
}

}  // namespace

bool CContext::bHGereDoublon(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nActive) {
  if (pbPrecedent != nullptr) *pbPrecedent = true;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (nActive < 0 || nActive > 1) xThrowError(kCTXG_SOURCE, 1, 72302u);
    const int n = __xnSetStatus(pszFichier, CtxG_pszItem(pszRubrique), CStatusTable::STATUS_DOUBLONS, nActive);
    if (pbPrecedent != nullptr) *pbPrecedent = n != 0;
    return true;
  });
}

bool CContext::bHGereMemo(int* pnPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) {
  if (pnPrecedent != nullptr) *pnPrecedent = kCTXG_MEMO_DEFAUT;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (nMode < kCTXG_MEMO_MIN || nMode > kCTXG_MEMO_MAX) xThrowError(kCTXG_SOURCE, 2, 72302u);
    const int n = __xnSetStatus(pszFichier, CtxG_pszItem(pszRubrique), CStatusTable::STATUS_MEMO, nMode);
    if (pnPrecedent != nullptr) *pnPrecedent = n;
    return true;
  });
}

bool CContext::bHSecurite(int* pnPrecedent, const wchar_t* pszFichier, int nNiveau) {
  if (pnPrecedent != nullptr) *pnPrecedent = 0;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    xCheckBornes(nNiveau, 0, 2);
    const int n = __xnSetStatus(pszFichier, CStatusTable::STATUS_SECURITE, nNiveau);
    if (pnPrecedent != nullptr) *pnPrecedent = n;
    return true;
  });
}

bool CContext::bHGereCache(int nGenre, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nTaille,
                           int* pnPrecedent) {
  if (pnPrecedent != nullptr) *pnPrecedent = 0;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (nGenre != 1) xThrowError(kCTXG_SOURCE, 3, 72302u);
    if (nTaille < kCTXG_CACHE_MIN || nTaille > kCTXG_CACHE_MAX)
      xThrowError(kCTXG_SOURCE, 4, 73228u, std::to_wstring(nTaille).c_str(),
                  std::to_wstring(kCTXG_CACHE_MIN).c_str(), std::to_wstring(kCTXG_CACHE_MAX).c_str());
    const wchar_t* pszItem = CtxG_pszItem(pszRubrique);
    const int nPages = __xnSetStatus(pszFichier, pszItem, CStatusTable::STATUS_CACHE_PAGE, nTaille);
    if (pnPrecedent != nullptr) *pnPrecedent = nPages;
    // A setting that fails puts the ones before it back (their own failure
    // gives way to the first).
    const auto Remet = [&](int eStatus, int nValeur) {
      try {
        (void)__xnSetStatus(pszFichier, pszItem, eStatus, nValeur);
      } catch (...) {
        // The first failure is the one reported.
      }
    };
    int nMax = 0;
    try {
      nMax = __xnSetStatus(pszFichier, pszItem, CStatusTable::STATUS_CACHE_MAX, CtxG_nCacheMax(nTaille));
    } catch (...) {
      Remet(CStatusTable::STATUS_CACHE_PAGE, nPages);
      if (pnPrecedent != nullptr) *pnPrecedent = 0;
      throw;
    }
    try {
      (void)__xnSetStatus(pszFichier, pszItem, CStatusTable::STATUS_CACHE_MIN, 1);
    } catch (...) {
      Remet(CStatusTable::STATUS_CACHE_MAX, nMax);
      Remet(CStatusTable::STATUS_CACHE_PAGE, nPages);
      if (pnPrecedent != nullptr) *pnPrecedent = 0;
      throw;
    }
    return true;
  });
}

int CContext::__s_xnGenresIntegrite(int nContraintes, int nActive) {
  if (nActive < 0 || nActive > 1) xThrowError(kCTXG_SOURCE, 5, 72302u);
  if (nContraintes < 0 || nContraintes > kCTXG_INTEGRITE_MAX) xThrowError(kCTXG_SOURCE, 6, 72302u);
  return nContraintes == 0 || (nContraintes & kCTXG_INTEGRITE_TOUT) != 0 ? kCTXG_INTEGRITE_TOUT : nContraintes;
}

template <class F>
bool CContext::__s_xbPourGenresIntegrite(int nGenres, F&& fnStatut) {
  if (nGenres == kCTXG_INTEGRITE_TOUT) return fnStatut(CStatusTable::STATUS_INTEGRITE);
  bool b = false;
  // Cardinality, modification, then deletion.
  if ((nGenres & 0x1) != 0) b = fnStatut(CStatusTable::STATUS_INTEGRITE_CARDINALITE) || b;
  if ((nGenres & 0x2) != 0) b = fnStatut(CStatusTable::STATUS_INTEGRITE_MODIFICATION) || b;
  if ((nGenres & 0x4) != 0) b = fnStatut(CStatusTable::STATUS_INTEGRITE_SUPPRESSION) || b;
  return b;
}

bool CContext::bHGereIntegrite(bool* pbPrecedent, const wchar_t* pszLiaison, const wchar_t* pszNom, int nContraintes,
                               int nActive) {
  if (pbPrecedent != nullptr) *pbPrecedent = false;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const int nGenres = __s_xnGenresIntegrite(nContraintes, nActive);
    const bool b = __s_xbPourGenresIntegrite(nGenres, [&](CStatusTable::eSTATUS e) {
      return m_clTableManager.xbSetIntegrityCheck(pszLiaison, pszNom, e, static_cast<signed char>(nActive));
    });
    if (pbPrecedent != nullptr) *pbPrecedent = b;
    return true;
  });
}

bool CContext::bHGereIntegriteCS(bool* pbPrecedent, const wchar_t* pszConnexion, const wchar_t* pszNom2,
                                 IQBLinkDescription* piLiaison, int nContraintes, int nActive) {
  if (pbPrecedent != nullptr) *pbPrecedent = false;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const int nGenres = __s_xnGenresIntegrite(nContraintes, nActive);
    const bool b = __s_xbPourGenresIntegrite(nGenres, [&](CStatusTable::eSTATUS e) {
      return m_clTableManager.xbSetIntegrityCheckCS(pszConnexion, pszNom2, piLiaison, e,
                                                    static_cast<signed char>(nActive));
    });
    if (pbPrecedent != nullptr) *pbPrecedent = b;
    return true;
  });
}

bool CContext::bHMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle,
                                        const wchar_t* pszFichierRelie, const wchar_t* pszNom4,
                                        IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichierRelie;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclRelie = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    const CTableDesc* pclDesc = m_clTableManager.xpclGetTableDesc(pszFichier, nullptr);
    const CItem* pclCle = pclDesc != nullptr && pszCle != nullptr ? pclDesc->pclGetItem(pszCle) : nullptr;
    if (pclCle == nullptr)
      xThrowError(kCTXG_SOURCE, 7, 71036u, pszCle != nullptr ? pszCle : L"", pszFichier != nullptr ? pszFichier : L"");
    if (piJauge != nullptr) {
      piJauge->SetMin(0);
      piJauge->SetMax(100);
      piJauge->Move(0);
    }
    // Other kinds of access hold no linked records of their own.
    if (CTableAccess* pclTable = pclRelie->vpclCastToTableAccess())
      (void)pclTable->xHMigreCleComposeeReliee(pclCle, pszNom4, piJauge);
    return true;
  });
}

}  // namespace vj
