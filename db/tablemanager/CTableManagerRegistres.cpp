// The table manager's own state: its construction, its critical section, the
// registry of opened data accesses with the last used one, the registry of
// data-access parameters, the context's counts on shared tables, and the
// rules of table names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "util/strings/CNomCourt.h"
#include "util/strings/NomsRetenus.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// Keys the registries own: a copy of the text, freed with its entry.
wchar_t* TMR_pszCopieCle(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  auto* p = new wchar_t[n + 1];
  std::wmemcpy(p, psz, n + 1);
  return p;
}

void TMR_LibereCle(void* pCle) { delete[] static_cast<wchar_t*>(pCle); }

bool TMR_bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

CTableManager::CTableManager(CContext* pclContexte)
    : m_pclContext(pclContexte),
      m_clDefaultParameters(pclContexte, L"*", nullptr, nullptr),
      m_nIdContexte(pclContexte != nullptr ? pclContexte->nGetNumero() : 0) {
  m_hashOpenedDataAccess.SetHashVal(&CHashTableBounce::dwStringHashVal);
  m_hashOpenedDataAccess.SetCmp(&CHashTableBounce::nStringCompare);
  m_hashDataAccessParameters.SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  m_hashDataAccessParameters.SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  m_hashQueryParameters.SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  m_hashQueryParameters.SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  m_hashTableRef.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  m_hashTableRef.SetCmp(&CHashTableBounce::nPtrCompare);
  m_hashTableDesc.SetTableManager(this);
}

CTableManager::~CTableManager() {
  __OublieTablesTrouvees();
  __TerminateQueryBrowseThread(true);
  m_pclLastUsedDataAccess = nullptr;
  // Closed as the language closes them, so that their shared tables go
  // back to the engine manager; what is left is let go below.
  try {
    __CloseAllDataAccess();
  } catch (...) {
  }
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_hashOpenedDataAccess.bParseTable(&nCurseur, true, &pValeur, &pCle)) {
    TMR_LibereCle(pCle);
    auto* pclAcces = static_cast<CDataAccess*>(pValeur);
    pclAcces->_RetireCleRegistre();
    pclAcces->dwTMRelease();
  }
  __DeleteAllDataAccessParameters();
  __DeleteAllQueryParametersValue();
  __DestroyConnections();
  __DeleteAllPosition();
  m_clLinkCache.ClearLinkCache();
  if (m_pclAnalysis != nullptr) {
    if (m_pclManagerAnalyse != nullptr) {
      m_pclManagerAnalyse->CloseAnalysis(m_pclAnalysis);
    } else {
      m_pclAnalysis->dwRelease();
    }
    m_pclAnalysis = nullptr;
  }
  s_EffacePwdJnl(m_sPwdJnlOperation);
  s_EffacePwdJnl(m_sPwdJnlIdentification);
}

// ---- Critical section.

void CTableManager::__IncreaseCritical() const { m_clSection.Entre(); }

void CTableManager::__DecreaseCritical() const { m_clSection.Sort(); }

int CTableManager::nLeaveCritical() const { return m_clSection.nQuitte(); }

void CTableManager::EnterCritical(int nProfondeur) const { m_clSection.Reprend(nProfondeur); }

// ---- Registry of opened data accesses.

namespace {

// The standard forms a thread mapped last (the names a program passes at
// every call, a file's or an item's).
struct STNomStandard {
  wchar_t sz[65];
};
thread_local CNomsRetenus<STNomStandard, 64, 4> gtlsTMNomsRetenus;

}  // namespace

void CTableManager::MapStandardName(const wchar_t* pszNom, wchar_t (&szCible)[kTAILLE_NOM + 1]) {
  szCible[0] = 0;
  if (pszNom == nullptr || *pszNom == 0) return;
  // The source is cut first, so that the mapping never needs more room.
  const std::size_t n = std::wcslen(pszNom);
  const long nSource = static_cast<long>(n < kTAILLE_NOM ? n : kTAILLE_NOM);
  const IInfoLocale* piLocale = &STR_InfoLocale();
  const std::size_t nRetenu = decltype(gtlsTMNomsRetenus)::s_nLongueurRetenue(pszNom);
  if (nRetenu != 0) {
    if (const STNomStandard* pst = gtlsTMNomsRetenus.pTrouve(piLocale, 3, pszNom, nRetenu)) {
      std::wmemcpy(szCible, pst->sz, std::wcslen(pst->sz) + 1);
      return;
    }
  }
  if (STR_nMapStringEx(3, szCible, kTAILLE_NOM + 1, pszNom, nSource) <= 0) {
    std::wmemcpy(szCible, pszNom, static_cast<std::size_t>(nSource));
    szCible[nSource] = 0;
  }
  szCible[kTAILLE_NOM] = 0;
  const std::size_t nCible = std::wcslen(szCible);
  if (nRetenu == 0 || nCible >= std::size(STNomStandard{}.sz)) return;
  STNomStandard st;
  std::wmemcpy(st.sz, szCible, nCible + 1);
  gtlsTMNomsRetenus.Retiens(piLocale, 3, pszNom, nRetenu, st);
}

CDataAccess* CTableManager::__xpclRegisterNewView(CDataAccess* pclVue) {
  try {
    __xAddOpenedDataAccess(pclVue);
  } catch (...) {
    CloseDataAccess(pclVue);
    throw;
  }
  pclVue->dwTMRelease();
  return pclVue;
}

void CTableManager::__xAddOpenedDataAccess(CDataAccess* pclAcces) {
  if (pclAcces == nullptr) return;
  const CSection cs(this);
  // The names found before this registration are looked up again, however
  // it ends.
  struct STVersion {
    u64& n;
    ~STVersion() { ++n; }
  } stVersion{m_nVersionOpenedDataAccess};
  ++m_nVersionOpenedDataAccess;
  wchar_t szNom[kTAILLE_NOM + 1];
  MapStandardName(pclAcces->vpszGetName(), szNom);
  wchar_t* pszCle = TMR_pszCopieCle(szNom);
  m_hashOpenedDataAccess.xAddElement(pszCle, pclAcces);
  pclAcces->_AjouteCleRegistre();
  pclAcces->AddTMRef();
  const std::wstring sAbreviation = pclAcces->sGetAbbreviation();
  if (sAbreviation.empty() || sAbreviation == szNom) return;
  if (m_hashOpenedDataAccess.bGetElement(sAbreviation.c_str(), nullptr, nullptr)) {
    // Another access holds that abbreviation: this one goes without.
    pclAcces->SetAbbreviation(nullptr);
    return;
  }
  wchar_t* pszAbreviation = TMR_pszCopieCle(sAbreviation.c_str());
  try {
    m_hashOpenedDataAccess.xAddElement(pszAbreviation, pclAcces);
  } catch (...) {
    TMR_LibereCle(pszAbreviation);
    pclAcces->SetAbbreviation(nullptr);
    throw;
  }
  pclAcces->_AjouteCleRegistre();
  pclAcces->AddTMRef();
}

bool CTableManager::__bRemoveOpenedDataAccess(CDataAccess* pclAcces) {
  if (pclAcces == nullptr) return false;
  const CSection cs(this);
  if (m_pclLastUsedDataAccess == pclAcces) m_pclLastUsedDataAccess = nullptr;
  ++m_nVersionOpenedDataAccess;
  // An access under no key (each statement's own, at its close) answers
  // at once: the registry is not walked for it.
  if (pclAcces->nGetClesRegistre() == 0) return false;
  int nCles = 0;
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_hashOpenedDataAccess.bParseTable(&nCurseur, false, &pValeur, &pCle)) {
    if (pValeur != pclAcces) continue;
    m_hashOpenedDataAccess.bParseTable(&(--nCurseur), true, nullptr, nullptr);
    TMR_LibereCle(pCle);
    ++nCles;
  }
  // Counted off before the holds go: the last may end the access.
  for (int i = 0; i < nCles; ++i) pclAcces->_RetireCleRegistre();
  for (int i = 0; i < nCles; ++i) pclAcces->dwTMRelease();
  return nCles > 0;
}

CDataAccess* CTableManager::pclParseOpenedDataAccess(unsigned int* pnCurseur) {
  void* pValeur = nullptr;
  if (pnCurseur == nullptr || !m_hashOpenedDataAccess.bParseTable(pnCurseur, false, &pValeur, nullptr)) return nullptr;
  return static_cast<CDataAccess*>(pValeur);
}

bool CTableManager::bDataAccessValide(const CDataAccess* pclAcces) const {
  if (pclAcces == nullptr) return true;
  const CSection cs(this);
  if (pclAcces == m_pclLastUsedDataAccess) return true;
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  auto& cl = const_cast<CHashTableBounce&>(m_hashOpenedDataAccess);
  while (cl.bParseTable(&nCurseur, false, &pValeur, nullptr)) {
    if (pValeur == pclAcces) {
      cl.StopParsing();
      return true;
    }
  }
  return false;
}

CDataAccess* CTableManager::pclGetOpenedDataAccessByID(u32 nId) const {
  if (nId == 0) return nullptr;
  const CSection cs(this);
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  auto& cl = const_cast<CHashTableBounce&>(m_hashOpenedDataAccess);
  while (cl.bParseTable(&nCurseur, false, &pValeur, nullptr)) {
    auto* pcl = static_cast<CDataAccess*>(pValeur);
    if (pcl != nullptr && pcl->vdwGetNativeAccessId() == nId) {
      cl.StopParsing();
      return pcl;
    }
  }
  return nullptr;
}

CDataAccess* CTableManager::pclGetUserDataAccessIfOpened(const wchar_t* pszNom) const {
  const CSection cs(this);
  return __pclUserDataAccessIfOpened(pszNom);
}

CDataAccess* CTableManager::__pclUserDataAccessIfOpened(const wchar_t* pszNom) const {
  // The name of the call before, under the same registry and locale: its
  // standard form and the registry's answer stand; the last used access,
  // which may have changed since, is compared again.
  STDernierNomAcces& st = m_stDernierNomAcces;
  const void* piLocale = &STR_InfoLocale();
  CDataAccess* pclDeclencheur = m_pclTriggerDataAccess.load(std::memory_order_relaxed);
  if (pclDeclencheur == nullptr && pszNom != nullptr && st.nVersion == m_nVersionOpenedDataAccess &&
      st.piLocale == piLocale && std::wcscmp(st.szNom, pszNom) == 0) {
    CDataAccess* pclCourant = m_pclLastUsedDataAccess.load(std::memory_order_relaxed);
    if (pclCourant != nullptr && std::wcscmp(pclCourant->vpszGetNAME(), st.szStandard) == 0) return pclCourant;
    return st.pclAcces;
  }
  wchar_t szNom[kTAILLE_NOM + 1];
  MapStandardName(pszNom, szNom);
  if (pclDeclencheur != nullptr && pclDeclencheur->pclGetTableDesc() != nullptr && pszNom != nullptr &&
      STR_nCompareW(pclDeclencheur->pclGetTableDesc()->pszGetLogicalName(), pszNom, STRCMP_STANDARD) == 0)
    return pclDeclencheur;
  void* pValeur = nullptr;
  CDataAccess* pclEnregistre =
      m_hashOpenedDataAccess.bGetElement(szNom, &pValeur, nullptr) ? static_cast<CDataAccess*>(pValeur) : nullptr;
  // Kept for the next call: a short name whose standard form is short.
  const std::size_t nNom = pszNom != nullptr ? std::wcslen(pszNom) : 0;
  const std::size_t nStandard = std::wcslen(szNom);
  if (nNom > 0 && nNom <= STDernierNomAcces::kLONGUEUR && nStandard <= STDernierNomAcces::kLONGUEUR) {
    std::wmemcpy(st.szNom, pszNom, nNom + 1);
    std::wmemcpy(st.szStandard, szNom, nStandard + 1);
    st.piLocale = piLocale;
    st.nVersion = m_nVersionOpenedDataAccess;
    st.pclAcces = pclEnregistre;
  } else {
    st.nVersion = ~u64{0};
  }
  CDataAccess* pclCourant = m_pclLastUsedDataAccess.load(std::memory_order_relaxed);
  if (pclCourant != nullptr && std::wcscmp(pclCourant->vpszGetNAME(), szNom) == 0) return pclCourant;
  return pclEnregistre;
}

CDataAccess* CTableManager::xpclGetLastUsedDataAccess() const {
  const CSection cs(this);
  CDataAccess* pclCourant = m_pclLastUsedDataAccess.load(std::memory_order_relaxed);
  if (pclCourant == nullptr) xThrowError(kTM_SOURCE, 1, 72117u);
  return pclCourant;
}

void CTableManager::SetLastUsedDataAccess(CDataAccess* pclAcces) {
  // Every call of a loop names the same file: it stays the current one. A
  // change made meanwhile by another thread is ordered after this call.
  if (m_pclLastUsedDataAccess.load(std::memory_order_acquire) == pclAcces) return;
  const CSection cs(this);
  // A transaction file of the engine never becomes the current file. The
  // context runs no call of the debugger yet.
  if (pclAcces != nullptr && pclAcces->pclGetTableDesc() != nullptr &&
      pclAcces->pclGetTableDesc()->bGetTransactionFile())
    return;
  m_pclLastUsedDataAccess.store(pclAcces, std::memory_order_release);
}

void CTableManager::SetHTrouveToAllOpenedDataAccess(signed char b) {
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) pcl->SetHTrouve(b != 0);
}

void CTableManager::SetHEnDehorsToAllOpenedDataAccess(signed char b) {
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) pcl->SetHEnDehors(b != 0);
}

void CTableManager::SetTriggerDataAccess(CDataAccess* pcl) {
  // Every write of a file without a trigger sets none again: nothing
  // changes. A change made meanwhile by another thread is ordered after
  // this call, as with the section taken first.
  if (m_pclTriggerDataAccess.load(std::memory_order_acquire) == pcl) return;
  const CSection cs(this);
  m_pclTriggerDataAccess.store(pcl, std::memory_order_release);
}

CDataAccess* CTableManager::pclGetTriggerDataAccess() const {
  const CSection cs(this);
  return m_pclTriggerDataAccess.load(std::memory_order_relaxed);
}

const wchar_t* CTableManager::pszGetTriggerFileName() {
  const CSection cs(this);
  CDataAccess* pcl = m_pclTriggerDataAccess.load(std::memory_order_relaxed);
  return pcl != nullptr ? pcl->pszGetName() : nullptr;
}

// ---- Descriptions.

CTableDesc* CTableManager::__pclGetTableDesc(const wchar_t* pszNom,
                                             CHashTableDesc::eTABLEDESCORIGINE* peOrigine) const {
  if (pszNom == nullptr || *pszNom == 0) return nullptr;
  return m_hashTableDesc.pclGetTableDesc(pszGetOriginalName(pszNom), peOrigine);
}

void CTableManager::__xKeepTableDesc(CTableDesc* pclDesc, const wchar_t* pszNom,
                                     CHashTableDesc::eTABLEDESCORIGINE eOrigine) {
  m_hashTableDesc.xKeepDescription(pclDesc, pszGetOriginalName(pszNom), eOrigine);
}

void CTableManager::xKeepTableDesc(CTableDesc* pclDesc) {
  const CSection cs(this);
  __xKeepTableDesc(pclDesc, pclDesc->pszGetLogicalName(), CHashTableDesc::eORIGINE_EXTERNE);
}

void CTableManager::xVerifyDescriptionDoesNotExist(const wchar_t* pszNom) const {
  const CSection cs(this);
  if (pszNom == nullptr || *pszNom == 0) xThrowError(kTM_SOURCE, 5, 72121u);
  if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszNom, true, false))
    xThrowError(kTM_SOURCE, 6, 70113u, pszNom);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  if (m_hashTableDesc.pclGetTableDesc(pszNom, &eOrigine) != nullptr && eOrigine == CHashTableDesc::eORIGINE_EXTERNE)
    xThrowError(kTM_SOURCE, 7, 70103u, pszNom);
  // An opened query or view holds the name: a description declared under it
  // could not be reached while it is open.
  if (const CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom);
      pcl != nullptr && (pcl->vbQuery() || pcl->vbSnapShot()))
    xThrowError(kTM_SOURCE, 121, 70112u, pszNom);
}

void CTableManager::xVerifyDeclarationNameIsFree(const wchar_t* pszNom) const {
  const CSection cs(this);
  xVerifyDescriptionDoesNotExist(pszNom);
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (pszOriginal == nullptr || pszOriginal == pszNom) return;
  if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, true, false))
    xThrowError(kTM_SOURCE, 6, 70113u, pszNom);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  if (m_hashTableDesc.pclGetTableDesc(pszOriginal, &eOrigine) != nullptr && eOrigine == CHashTableDesc::eORIGINE_EXTERNE)
    xThrowError(kTM_SOURCE, 7, 70103u, pszNom);
}

// ---- Closing.

void CTableManager::CloseDataAccess(CDataAccess* pclAcces) {
  if (pclAcces == nullptr) return;
  const CSection cs(this);
  __ForgetSQLDeclaredDataAccess(pclAcces);
  if (m_pclLastUsedDataAccess == pclAcces) SetLastUsedDataAccess(nullptr);
  DeleteDataAccessPosition(pclAcces);
  // A table access: its shared table outlives the access by a temporary
  // user, given back with the description once the access is gone.
  CTableAccess* pclTA = pclAcces->vpclCastToTableAccess();
  CTable* pclTable = pclTA != nullptr ? pclTA->pclGetTable() : nullptr;
  const bool bCompte = pclTable != nullptr && dwGetRefTableByContext(pclTable) > 0;
  // Held in place for a table's name of a few characters (a wide string
  // took a block past three).
  CNomCourt sNom;
  if (bCompte) {
    sNom = pclAcces->pszGetName();
    // Taken beside the access's own reference (the access is bound to the
    // table), as an access's binding takes its own beside its finder's:
    // one more while one is held is never the registry's last one told
    // under the engine manager's mutex.
    pclTable->_AddRefQBManager(CTable::kCACHE_PARTAGE);
  }
  // A query's or a snapshot's own parameters, registered under its name:
  // once its last access is gone, they go with it.
  CDataAccessParameters* pclParametres = nullptr;
  std::wstring sParametres;
  if (pclAcces->vbQuery() || pclAcces->vbSnapShot()) {
    // Found where the making kept them last, as the table would answer
    // (the set of a query's or a view's name is kept at its making).
    const wchar_t* pszNom = pclAcces->pszGetName();
    CDataAccessParameters* pcl =
        pszNom != nullptr && *pszNom != 0 ? __pclParametresRetenus(pszNom) : nullptr;
    if (pcl != nullptr && pcl == pclAcces->pclGetParameters()) {
      pclParametres = pcl;
      sParametres = pclAcces->pszGetName();
    }
  }
  // Read first: an access without it may be gone once out of the
  // registry. Only a registered access's mark stands for a kept reference.
  const bool bReference = pclAcces->bReferenceRegistre() && pclAcces->nGetClesRegistre() > 0;
  pclAcces->SetReferenceRegistre(false);
  try {
    // The access, ended here, gives its own reference back beside the
    // close's.
    const CTenueACote clTenue(bCompte ? pclTable : nullptr);
    // Out of the registry before its holds go, so that no lookup finds it.
    if (!__bRemoveOpenedDataAccess(pclAcces)) pclAcces->dwTMRelease();
  } catch (...) {
    if (bCompte) ReleaseTable(pclTable, CTable::kCACHE_PARTAGE);
    throw;
  }
  // Held by the registry alone: no access uses them any more.
  if (pclParametres != nullptr && pclParametres->dwGetRefCount() == 1) FreeDataAccessParameters(sParametres.c_str());
  if (bCompte) {
    // The context's count this close leaves, as the description's release
    // would read it again just after (another thread's binding or close
    // may move it in between either way).
    const unsigned int nParContexte = ReleaseTableByContext(pclTable);
    __ReleaseTableAndDescription(pclTable, sNom.c_str(), true, CTable::kCACHE_PARTAGE, &nParContexte);
  }
  // The reference kept for the registry goes last, as another holder's
  // would after the close: the last one closes the access again, off the
  // registry now, which gives back its creation's hold and ends it.
  if (bReference) pclAcces->dwRelease();
}

void CTableManager::RendOuGardeReferenceRequete(CDataAccess* pcl) {
  if (pcl == nullptr) return;
  const CSection cs(this);
  // One already kept: this one is another holder's, not the last.
  if (pcl->bReferenceRegistre() || pclGetUserDataAccessIfOpened(pcl->pszGetName()) != pcl) {
    pcl->dwRelease();
    return;
  }
  // Kept for the registry only when the registry holds the access and its
  // close leaves it alive, held by its creation's hold besides the
  // registry's own: that hold is what the reference's last release gives
  // back. An access of the program's found open under the name (its
  // registry's holds are its life) and one the name finds only as the last
  // used access (not registered) keep the caller's reference, never asked
  // back, as before.
  const int nCles = pcl->nGetClesRegistre();
  if (nCles > 0 && pcl->nGetTMRefCount() > nCles) pcl->SetReferenceRegistre(true);
}

bool CTableManager::bCloseDataSource(const wchar_t* pszNom) {
  if (pszNom == nullptr || *pszNom == 0) return false;
  const CSection cs(this);
  if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszNom, true, false)) return false;
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom)) CloseDataAccess(pcl);
  CHashTableDesc::eTABLEDESCORIGINE eOriginal = CHashTableDesc::eORIGINE_TOUTE;
  CHashTableDesc::eTABLEDESCORIGINE eNom = CHashTableDesc::eORIGINE_TOUTE;
  const bool bDescriptions =
      m_hashTableDesc.pclGetTableDesc(pszGetOriginalName(pszNom), &eOriginal) != nullptr &&
      eOriginal == CHashTableDesc::eORIGINE_EXTERNE && m_hashTableDesc.pclGetTableDesc(pszNom, &eNom) != nullptr &&
      eNom == CHashTableDesc::eORIGINE_EXTERNE;
  wchar_t* pszAlias = nullptr;
  wchar_t* pszAlias2 = nullptr;
  if (bDescriptions && m_clAlias.bCancelValue(pszNom, &pszAlias, &pszAlias2)) {
    try {
      if (pszAlias != nullptr) bCloseDataSource(pszAlias);
    } catch (...) {
      std::free(pszAlias);
      std::free(pszAlias2);
      throw;
    }
    std::free(pszAlias);
    std::free(pszAlias2);
  }
  return true;
}

void CTableManager::ReleaseTableAndDescription(CTable* pclTable, const wchar_t* pszNom, signed char bGardeDernier,
                                               int eCache) {
  __ReleaseTableAndDescription(pclTable, pszNom, bGardeDernier, eCache, nullptr);
}

void CTableManager::__ReleaseTableAndDescription(CTable* pclTable, const wchar_t* pszNom, signed char bGardeDernier,
                                                 int eCache, const unsigned int* pnParContexte) {
  if (pclTable == nullptr) return;
  const CSection cs(this);
  CTableDesc* pclDesc = pclTable->pclGetTableDesc();
  if (pclDesc != nullptr) pclDesc->dwAddRef();
  ReleaseTable(pclTable, eCache);
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  const bool bExterne = m_hashTableDesc.pclGetTableDesc(pszOriginal, &eOrigine) != nullptr &&
                        eOrigine == CHashTableDesc::eORIGINE_EXTERNE;
  if ((pnParContexte != nullptr ? *pnParContexte : dwGetRefTableByContext(pclTable)) > 0) {
    // The context still reads the table: only the program's description
    // gives back a user.
    if (bExterne) m_hashTableDesc.bReleaseTableDesc(pclDesc, pszOriginal, bGardeDernier);
  } else {
    m_hashTableDesc.bReleaseTableDesc(bExterne ? pclDesc : nullptr, pszOriginal, bGardeDernier);
  }
  if (pclDesc != nullptr) pclDesc->dwRelease();
}

void CTableManager::__CloseAllDataAccess() {
  const CSection cs(this);
  // Gathered first: closing changes the registry.
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur))
    if (std::find(tab.begin(), tab.end(), pcl) == tab.end()) tab.push_back(pcl);
  for (CDataAccess* pcl : tab) {
    try {
      CloseDataAccess(pcl);
    } catch (...) {
      // One close failing does not keep the others open.
    }
  }
}

void CTableManager::xCloseDataAccess(const wchar_t* pszNom) {
  const CSection cs(this);
  if (pszNom == nullptr || *pszNom == 0) {
    CloseDataAccess(xpclGetLastUsedDataAccess());
    return;
  }
  if (std::wcscmp(pszNom, L"*") == 0) {
    __CloseAllDataAccess();
    return;
  }
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom)) {
    CloseDataAccess(pcl);
    return;
  }
  if (!bTableNameExists(pszNom, false)) xThrowError(kTM_SOURCE, 4, 72123u, pszNom);
}

// ---- Data-access parameters.

CDataAccessParameters* CTableManager::__pclFindParameters(const wchar_t* pszNom) const {
  void* pValeur = nullptr;
  if (pszNom == nullptr || *pszNom == 0) return nullptr;
  return m_hashDataAccessParameters.bGetElement(pszNom, &pValeur, nullptr)
             ? static_cast<CDataAccessParameters*>(pValeur)
             : nullptr;
}

CDataAccessParameters* CTableManager::__pclParametresRetenus(const wchar_t* pszNom) const {
  const void* pLocale = &STR_InfoLocale();
  const std::size_t n = std::wcslen(pszNom);
  for (const STParametresRetenus& st : m_tabParametresRetenus) {
    if (st.pcl != nullptr && st.n == n && st.pLocale == pLocale && std::wmemcmp(st.szNom, pszNom, n) == 0)
      return st.pcl;
  }
  CDataAccessParameters* pcl = __pclFindParameters(pszNom);
  if (pcl != nullptr) __RetientParametres(pszNom, n, pLocale, pcl);
  return pcl;
}

void CTableManager::__RetientParametres(const wchar_t* pszNom, std::size_t n, const void* pLocale,
                                        CDataAccessParameters* pcl) const {
  if (n > kNOM_RETENU) return;
  // A slot a removal emptied first (a query's set freed at each statement
  // leaves the table's name kept), else each in turn.
  STParametresRetenus* pst = nullptr;
  for (STParametresRetenus& st : m_tabParametresRetenus) {
    if (st.pcl == nullptr) {
      pst = &st;
      break;
    }
  }
  if (pst == nullptr) {
    pst = &m_tabParametresRetenus[m_nProchainRetenu];
    m_nProchainRetenu = (m_nProchainRetenu + 1) % kNB_RETENUS;
  }
  std::wmemcpy(pst->szNom, pszNom, n);
  pst->n = n;
  pst->pLocale = pLocale;
  pst->pcl = pcl;
}

void CTableManager::__OublieParametresRetenus(const void* pLocale, const CDataAccessParameters* pcl) {
  for (STParametresRetenus& st : m_tabParametresRetenus) {
    if (st.pcl != nullptr && (pLocale == nullptr || st.pLocale != pLocale || st.pcl == pcl)) st.pcl = nullptr;
  }
}

void CTableManager::__xKeyParameters(const wchar_t* pszCle, CDataAccessParameters* pcl) {
  wchar_t* p = TMR_pszCopieCle(pszCle);
  try {
    m_hashDataAccessParameters.xAddElement(p, pcl);
  } catch (...) {
    TMR_LibereCle(p);
    throw;
  }
  // Of a name the table did not hold (every caller looked it up first).
  __OublieParametresRetenus(&STR_InfoLocale(), nullptr);
  pcl->dwAddRef();
}

CDataAccessParameters* CTableManager::xpclGetDataAccessParameters(const wchar_t* pszNom, const wchar_t* pszAbreviation,
                                                                  signed char bCreation, signed char bGarde) {
  const CSection cs(this);
  std::wstring sNom;
  if (pszNom == nullptr || *pszNom == 0) {
    sNom = xpclGetLastUsedDataAccess()->vpszGetName();
    pszNom = sNom.c_str();
  }
  if (CDataAccessParameters* pcl = __pclParametresRetenus(pszNom)) {
    if (bCreation && !bGarde) return new CDataAccessParameters(m_pclContext, pszNom, pcl->pszGetAbbreviation(), pcl);
    return pcl;
  }
  if (!bCreation) return nullptr;
  // The description's abbreviation when none is given; the analysis's
  // descriptions come with the description cache.
  std::wstring sAbreviation = pszAbreviation != nullptr ? pszAbreviation : L"";
  if (sAbreviation.size() > 2) sAbreviation.resize(2);
  if (!sAbreviation.empty()) {
    if (CDataAccessParameters* pclAbr = __pclFindParameters(sAbreviation.c_str())) {
      if (STR_nCompareW(pclAbr->pszGetName(), pclAbr->pszGetAbbreviation(), STRCMP_STANDARD) == 0) {
        // Made for the abbreviation alone: they become the name's, and
        // stay under the abbreviation too.
        if (!bGarde) return new CDataAccessParameters(m_pclContext, pszNom, sAbreviation.c_str(), pclAbr);
        if (STR_nCompareW(pszNom, sAbreviation.c_str(), STRCMP_STANDARD) != 0) {
          pclAbr->xSetTableName(pszNom);
          __xKeyParameters(pszNom, pclAbr);
        }
        return pclAbr;
      }
      sAbreviation.clear();  // another name's
    }
  }
  auto* pcl = new CDataAccessParameters(m_pclContext, pszNom, sAbreviation.c_str(), &m_clDefaultParameters);
  if (!bGarde) return pcl;
  pcl->dwAddRef();  // ours while it is keyed
  try {
    __xKeyParameters(pszNom, pcl);
    if (!sAbreviation.empty() && STR_nCompareW(pszNom, sAbreviation.c_str(), STRCMP_STANDARD) != 0)
      __xKeyParameters(sAbreviation.c_str(), pcl);
  } catch (...) {
    FreeDataAccessParameters(pszNom);
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();  // the keys hold it now (at least one)
  // Found under its name from now on (a query's set is asked again by its
  // access).
  __RetientParametres(pszNom, std::wcslen(pszNom), &STR_InfoLocale(), pcl);
  return pcl;
}

CTableManager::CParametresTenus CTableManager::xpclTakeDataAccessParameters(const wchar_t* pszNom,
                                                                          const wchar_t* pszAbreviation,
                                                                          signed char bCreation, signed char bGarde) {
  const CSection cs(this);
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, pszAbreviation, bCreation, bGarde);
  // Taken before the section ends: no close of another thread's access of
  // the name can free them while the caller holds them.
  if (pcl != nullptr) pcl->dwAddRef();
  return CParametresTenus(pcl);
}

void CTableManager::FreeDataAccessParameters(const wchar_t* pszNom) {
  if (pszNom == nullptr) return;
  const CSection cs(this);
  void* pValeur = nullptr;
  void* pCle = nullptr;
  if (!m_hashDataAccessParameters.bDeleteElement(pszNom, &pValeur, &pCle)) return;
  __OublieParametresRetenus(&STR_InfoLocale(), static_cast<const CDataAccessParameters*>(pValeur));
  TMR_LibereCle(pCle);
  static_cast<CDataAccessParameters*>(pValeur)->dwRelease();
}

void CTableManager::__DeleteAllDataAccessParameters() {
  const CSection cs(this);
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  __OublieParametresRetenus(nullptr, nullptr);
  while (m_hashDataAccessParameters.bParseTable(&nCurseur, true, &pValeur, &pCle)) {
    TMR_LibereCle(pCle);
    static_cast<CDataAccessParameters*>(pValeur)->dwRelease();
  }
}

bool CTableManager::bParseDataAccessParameter(unsigned int* pnCurseur, CDataAccessParameters** ppcl) {
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_hashDataAccessParameters.bParseTable(pnCurseur, false, &pValeur, &pCle)) {
    auto* pcl = static_cast<CDataAccessParameters*>(pValeur);
    // The abbreviation's key of a set keyed under its name too is skipped;
    // a set made for the abbreviation alone has no other key.
    const auto* pszCle = static_cast<const wchar_t*>(pCle);
    if (STR_nCompareW(pszCle, pcl->pszGetAbbreviation(), STRCMP_STANDARD) == 0 &&
        STR_nCompareW(pszCle, pcl->pszGetName(), STRCMP_STANDARD) != 0)
      continue;
    if (ppcl != nullptr) *ppcl = pcl;
    return true;
  }
  return false;
}

// ---- The context's counts on shared tables.

void CTableManager::xAddRefTableByContext(const CTable* pclTable) {
  if (pclTable == nullptr) return;
  const std::lock_guard<std::recursive_mutex> cs(m_mutexTableRef);
  void** pp = m_hashTableRef.pGetElement(pclTable);
  if (pp != nullptr) {
    *pp = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(*pp) + 1);
    return;
  }
  m_hashTableRef.xAddElement(const_cast<CTable*>(pclTable), reinterpret_cast<void*>(std::uintptr_t{1}));
}

unsigned int CTableManager::ReleaseTableByContext(const CTable* pclTable) {
  if (pclTable == nullptr) return 0;
  const std::lock_guard<std::recursive_mutex> cs(m_mutexTableRef);
  void** pp = m_hashTableRef.pGetElement(pclTable);
  if (pp == nullptr) return 0;
  const auto n0 = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(*pp));
  if (n0 == 0) return 0;  // an entry kept at zero counts nothing
  const unsigned int n = n0 - 1;
  // A count that falls to zero keeps its entry while the table holds few:
  // a statement's access adds one and takes it back at every statement,
  // the entry made and taken out each time. An entry at zero answers as
  // none (dwGetRefTableByContext, this release) and the next add finds
  // it; past the few, the entries go as before, so that the tables a
  // program opened once do not keep theirs.
  if (n == 0 && m_hashTableRef.dwGetNumElement() > kREF_TABLES_GARDEES) {
    m_hashTableRef.bDeleteElement(pclTable, nullptr, nullptr);
  } else {
    *pp = reinterpret_cast<void*>(std::uintptr_t{n});
  }
  return n;
}

unsigned int CTableManager::dwGetRefTableByContext(const CTable* pclTable) const {
  if (pclTable == nullptr) return 0;
  // Under the counts' mutex as their changes: another thread of the
  // context adds or takes a count (its access bound or closed) outside the
  // table manager's section, and a taken one moves the table's entries.
  const std::lock_guard<std::recursive_mutex> cs(m_mutexTableRef);
  void* pValeur = nullptr;
  if (!m_hashTableRef.bGetElement(pclTable, &pValeur, nullptr)) return 0;
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pValeur));
}

// ---- Names.

bool CTableManager::bValidLogicalTableNameSyntax(const wchar_t* pszNom) {
  if (pszNom == nullptr || *pszNom == 0) return false;
  const std::size_t n = std::wcslen(pszNom);
  return !TMR_bBlanc(pszNom[0]) && !TMR_bBlanc(pszNom[n - 1]);
}

bool CTableManager::bTableNameExists(const wchar_t* pszNom, signed char bVues) const {
  if (pszNom == nullptr || *pszNom == 0) return false;
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  const CSection cs(this);
  if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, true, bVues != 0)) return true;
  if (m_hashTableDesc.pclGetTableDesc(pszOriginal, nullptr) != nullptr) return true;
  return pclGetUserDataAccessIfOpened(pszNom) != nullptr;
}

std::wstring CTableManager::strGetUnusedLogicalName(const wchar_t* pszBase) const {
  const std::wstring sBase = pszBase != nullptr ? pszBase : L"";
  for (unsigned int i = 0;; ++i) {
    std::wstring s = std::to_wstring(i) + sBase;
    if (!bTableNameExists(s.c_str(), false)) return s;
  }
}

void CTableManager::__xGeneratePhysicalNameFromLogicalName(const wchar_t* pszNom,
                                                          wchar_t (&szCible)[kTAILLE_CHEMIN + 1]) {
  szCible[0] = 0;
  const std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  // A non-empty extension after the last dot of the last part of the name.
  const std::size_t nPoint = sNom.find_last_of(L'.');
  const std::size_t nSeparateur = sNom.find_last_of(L"/\\");
  const bool bExtension = nPoint != std::wstring::npos && nPoint + 1 < sNom.size() &&
                          (nSeparateur == std::wstring::npos || nPoint > nSeparateur);
  const std::wstring s = bExtension ? sNom : sNom + L".fic";
  // A name cut to fit would open or create another file.
  if (s.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, 2, 72113u, s.c_str());
  std::wmemcpy(szCible, s.c_str(), s.size() + 1);
}

}  // namespace vj
