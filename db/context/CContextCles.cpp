// Functions of the engine context on the key items of a data access: the
// value of a composed key from its components, the change of a browse's
// key, the comparison of two values as a key compares them, and the small
// questions the machine, the SQL library and table controls ask about
// items. The work is the data access's.
#include <cstdarg>
#include <memory>
#include <mutex>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tables/CTableAccess.h"
#include "include/IQBItemData.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXC_SOURCE = 42;
// The components of a composed key the call keeps on its stack.
constexpr u32 kCTXC_COMPOSANTES = 16;
// The file property that gives the table's type.
constexpr int kCTXC_PROPRIETE_TYPE = 12;

// An empty Unicode string: the output of a failed key construction.
void CtxC_ChaineVide(CAny* pcl) {
  // A null output is accepted, since the caller may not have asked for the key.
  if (pcl == nullptr) return;
  pcl->__SetType(16);
  pcl->SetFlags(0);
}

// The item value of a name, which must be a key (71027 else).
CItemData* CtxC_xpclCle(CDataAccess* pclAcces, const wchar_t* pszRubrique) {
  CItemData* pcl = pclAcces->xpclGetItemData(pszRubrique);
  const CItem* pclItem = pcl->pclGetItem();
  // An item value without an item is refused like an item that is no key, so the caller can use
  // pclGetItem() on the result without testing it.
  if (pclItem == nullptr || !pclItem->bIsKey()) xThrowError(kCTXC_SOURCE, 1, 71027u, pcl->pszGetName(), pclAcces->pszGetName());
  return pcl;
}

// Table types whose browses need no key.
bool CtxC_bSansCle(int n) {
  switch (n) {
    case 50:
    case 55:
    case 57:
    case 76:
    case 78:
    case 80:
    case 82:
    case 85:
    case 86:
    case 87:
    case 90:
    case 91:
    case 92:
    case 94: return true;
    // Besides the listed types, the whole range 62 to 71 qualifies: 65 gives true, 72 gives false.
    default: return n >= 62 && n <= 71;
  }
}

}  // namespace

// The components follow as C variable arguments, which carry neither count nor type: xBuildKey
// reads them on the word of the key item alone, so the caller must pass exactly what that key
// expects.
bool CContext::bHConstruitValCle(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, ...) {
  va_list args;
  va_start(args, pszRubrique);
  STAppel st;
  st.pszTable = pszFichier;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    CItemData* pclCleData = CtxC_xpclCle(pclAcces, pszRubrique);
    // Recorded before the build, so the key is the access's last used item even when xBuildKey
    // then fails.
    pclAcces->SetLastItemData(pclCleData);
    const CItem* pclItem = pclCleData->pclGetItem();
    void* p = nullptr;
    va_list copie;
    // Each run of the operation reads its own copy. Reading args directly would use it up, and a
    // retry would start past the last component instead of at the first.
    va_copy(copie, args);
    try {
      pclItem->xBuildKey(pclAcces, &p, copie);
    } catch (...) {
      va_end(copie);
      throw;
    }
    va_end(copie);
    // The buffer xBuildKey allocated is owned from here on and is freed with delete[], also when
    // the caller gave no output.
    const std::unique_ptr<u8[]> pby(static_cast<u8*>(p));
    if (pclCle != nullptr) {
      pclCle->__SetType(28);
      // The length is the key's size on disk, not the distance to a first zero byte: a composed
      // key is binary and may contain zeros.
      pclCle->pclGetKind()->SetValue(pby.get(), static_cast<unsigned long>(pclItem->nGetTailleDisque()));
      pclCle->SetFlags(0);
    }
    return true;
  });
  va_end(args);
  // A failure leaves type 0 here, whereas __bHConstruitValCle leaves an empty string.
  if (!bResultat && pclCle != nullptr) pclCle->__SetType(0);
  return bResultat;
}

// Common path of the two forms that receive their components as an array. pclValeurs must point to
// nNombre consecutive values that stay valid during the call, as only their addresses are passed
// on.
bool CContext::__bHConstruitValCle(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, u32 nNombre,
                                   const CAny* pclValeurs, bool bFlag) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    // The key construction takes its values by address.
    CAny* apcl[kCTXC_COMPOSANTES];
    std::unique_ptr<CAny*[]> tab;
    CAny** ppcl = apcl;
    // Up to 16 components use the stack array; a 17th moves the whole list to the heap. tab is
    // declared outside this block so that the heap array outlives it and is still there for the
    // call below.
    if (nNombre > kCTXC_COMPOSANTES) {
      tab.reset(new CAny*[nNombre]);
      ppcl = tab.get();
    }
    for (u32 i = 0; i < nNombre; ++i) ppcl[i] = const_cast<CAny*>(pclValeurs + i);
    pclAcces->xHConstruitValCleEx(pclCle, pszRubrique, nNombre, ppcl, bFlag);
    return true;
  });
  if (!bResultat) CtxC_ChaineVide(pclCle);
  return bResultat;
}

// The values come first and the key last here, the reverse of the other forms.
bool CContext::bHConstruitValCle(const CAny* pclValeur, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                 unsigned int nNombre, CAny* pclCle) {
  return __bHConstruitValCle(pclCle, pszFichier, pszRubrique, nNombre, pclValeur, false);
}

bool CContext::bHConstruitValCleEx(CAny* pclCle, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nNb,
                                   const CAny* pclValeurs, int nOptions) {
  // A negative count becomes 0. Converted as it stands, -1 would turn into 4294967295 components.
  return __bHConstruitValCle(pclCle, pszFichier, pszRubrique, nNb > 0 ? static_cast<u32>(nNb) : 0u, pclValeurs,
                             nOptions != 0);
}

bool CContext::__bHChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, u32 nOptionsAppel) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const u32 nOptions = xnCheckOptions(nOptionsAppel, kOPTIONS_CHANGE_CLE);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // Added after the check, so that kOPTIONS_CHANGE_CLE is applied to the caller's bits alone.
    const u32 nOptionsCle = static_cast<u32>(nOptions | kOPTION_APPEL_LANGAGE);
    // A server table's access changes its key on the server.
    if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr) {
      pclServeur->xHChangeCle(pszRubrique, false, nOptionsCle);
      return true;
    }
    CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXC_SOURCE, 2, kQB_ERREUR_GPF);
    pclTable->xHChangeCle(pszRubrique, false, nOptionsCle);
    return true;
  });
}

bool CContext::bHChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bHChangeCle(pszFichier, pszRubrique, nOptions);
}

bool CContext::bHTableChangeCle(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  // These fixed options go through the same check as those a caller passes to bHChangeCle.
  return __bHChangeCle(pszFichier, pszRubrique, 0x80004000u);
}

bool CContext::bCompareItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur1,
                                 const CAny* pclValeur2, int* pnResultat) {
  STAppel st;
  st.pszTable = pszFichier;
  int n = 0;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    CItemData* pcl = pclAcces->xpclGetItemData(pszRubrique);
    const int nComparaison = pclAcces->xnCompareKey(pcl->pclGetItem(), pclValeur1, pclValeur2);
    // Only the sign of the comparison is kept: -7 becomes -1, 12 becomes 1.
    n = nComparaison < 0 ? -1 : nComparaison > 0 ? 1 : 0;
    return true;
  });
  // Written on failure too, where it is normally 0, the same as for equal values: the return value
  // must be tested first.
  if (pnResultat != nullptr) *pnResultat = n;
  return bResultat;
}

const wchar_t* CContext::pszGetNameOfLastParsedItem(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  const wchar_t* psz = nullptr;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    psz = __pszRubriqueParcourue(xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE));
    return true;
  });
  return bResultat ? psz : nullptr;
}

// Tells whether a browse of the file needs a key. Type 65 answers false and type 72 true; a type
// that cannot be read also answers true, but an exception answers false.
bool CContext::vbNeedParseKey(const wchar_t* pszFichier) {
  try {
    // The property read leaves the context error as it was.
    const CXError clAvant = m_clErreur;
    CAny clType;
    const bool bLu = bGetProperty(pszFichier, -1, kCTXC_PROPRIETE_TYPE, &clType, nullptr);
    // Restored before the result is examined, so both a failed and a successful read leave the
    // error unchanged.
    m_clErreur.Copy(&clAvant);
    int n = 0;
    if (!bLu || clType.nGetINT(&n) != 0) return true;
    return !CtxC_bSansCle(n);
  } catch (...) {
    return false;
  }
}

// The return value says whether the question could be answered, and pb receives the answer. This
// works outside bOperation, so it takes the context lock itself and turns any exception into
// false.
bool CContext::bSortableItem(const wchar_t* pszFichier, const wchar_t* pszRubrique, bool* pb) {
  if (pb != nullptr) *pb = false;
  try {
    std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    bool b = pclAcces->vbQuery();
    // A query is sortable on whatever item is named; the name is not even looked up. For other
    // accesses the item must be a key.
    if (!b) {
      const CItem* pclItem = pclAcces->xpclGetItemData(pszRubrique)->pclGetItem();
      b = pclItem != nullptr && pclItem->bIsKey();
    }
    if (pb != nullptr) *pb = b;
    return true;
  } catch (...) {
    return false;
  }
}

// Makes an item the last used one of an access that is already open, or clears it when piRubrique
// is null. A refused item has its external reference released here, so the caller must not release
// it again after a refusal.
bool CContext::bSetLastUsedItemData(const wchar_t* pszFichier, IQBItemData* piRubrique) {
  try {
    CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    if (pclAcces == nullptr) {
      if (piRubrique != nullptr) piRubrique->nExternalRelease();
      // With no open access, clearing has nothing to do and succeeds, while setting an item fails.
      return piRubrique == nullptr;
    }
    if (piRubrique == nullptr) {
      pclAcces->SetLastItemData(nullptr);
      return true;
    }
    auto* pcl = static_cast<CItemData*>(piRubrique);
    // Availability is tested first, so the owner is asked only of an item that is still available.
    // An item of another access is refused, even if it has the same name.
    if (piRubrique->bStillAvailable() && pcl->pclGetDataAccess() == pclAcces) {
      pclAcces->SetLastItemData(pcl);
      return true;
    }
    piRubrique->nExternalRelease();
    return false;
  } catch (...) {
    return false;
  }
}

IQBItemData* CContext::piGetLastUsedItemData(const wchar_t* pszFichier) {
  try {
    CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    CItemData* pcl = pclAcces != nullptr ? pclAcces->pclGetLastItemData() : nullptr;
    if (pcl == nullptr) return nullptr;
    // This reference belongs to the caller, who gives it up with nExternalRelease.
    pcl->ExternalAddRef();
    return pcl;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vj
