#include "db/access/CDataAccess.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cwchar>
#include <new>

#include "db/access/CQueryRecCount.h"
#include "db/items/CItem.h"
#include "db/access/CNomAcces.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/any/CAny.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "include/ISQLFilter.h"

namespace vj {

int CDataAccess::dwTMRelease() {
  if (m_nRefTM <= 1) {
    delete this;
    return 0;
  }
  return --m_nRefTM;
}

namespace {

// The upper-case form without accents of a name (none: empty).
std::wstring DataAccess_sStandard(const wchar_t* psz) {
  if (psz == nullptr || *psz == L'\0') return std::wstring();
  return STR_sStandard(psz);
}

}  // namespace

void CDataAccess::__xSetName(const wchar_t* pszNom) {
  // Both names or neither: the standard form made first, then the name
  // assigned in place (a string's assignment that throws leaves it as it
  // was, and one from its own characters is whole), then the form moved.
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  const void* pLocale = &STR_InfoLocale();
  std::wstring sNOM = DataAccess_sStandard(psz);
  // An alias that is the name read from it stays the name it was.
  if (m_bAliasDuNom) __xAliasPropre();
  m_sNom.assign(psz);
  m_sNOM = std::move(sNOM);
  // No alias yet: the name is the alias, its standard form the one just
  // made (the same as xSetAliasNameInQuery would make again), read from
  // the name's own strings.
  if (m_sAliasRequete.empty()) {
    m_sALIAS.clear();
    m_bAliasDuNom = true;
    m_pLocaleALIAS = pLocale;
  }
}

void CDataAccess::__xAliasPropre() {
  std::wstring sAlias = m_sNom;
  m_sALIAS = m_sNOM;
  m_sAliasRequete.swap(sAlias);
  m_bAliasDuNom = false;
}

void CDataAccess::xSetAliasNameInQuery(const wchar_t* pszAlias) {
  if (pszAlias == nullptr) pszAlias = L"";
  const void* pLocale = &STR_InfoLocale();
  // The alias the access has already, its form made under the locale
  // information that answers now (a planner's new access is given its
  // table's name as the alias its opening set): the form would be made
  // again the same, the form resting on the text and that information
  // alone.
  if (pLocale == m_pLocaleALIAS && (m_bAliasDuNom ? m_sNom : m_sAliasRequete) == pszAlias) return;
  std::wstring sAlias = pszAlias;
  std::wstring sALIAS = DataAccess_sStandard(sAlias.c_str());
  m_sAliasRequete.swap(sAlias);
  m_sALIAS.swap(sALIAS);
  m_bAliasDuNom = false;
  m_pLocaleALIAS = pLocale;
}

namespace {

// The last abbreviation the thread's accesses took and the first three
// characters of its standard form, under the locale information that made
// it: a table's access takes its description's abbreviation at each
// statement, its form made again the same (the form rests on the text and
// that information alone, as an alias's does).
struct STAbreviationFil {
  static constexpr std::size_t kTEXTE = 8;
  const void* pLocale = nullptr;
  wchar_t szTexte[kTEXTE] = {};  // terminated; empty: none yet
  wchar_t szForme[4] = {};
};
thread_local STAbreviationFil tl_stAbreviation;

}  // namespace

void CDataAccess::SetAbbreviation(const wchar_t* psz) {
  std::wmemset(m_szAbreviation, L'\0', 4);
  const void* pLocale = &STR_InfoLocale();
  STAbreviationFil& st = tl_stAbreviation;
  // The text's length if it is the one kept (compared in line: a few
  // characters), else past the kept room.
  std::size_t n = 0;
  if (psz != nullptr) {
    while (n < STAbreviationFil::kTEXTE && psz[n] != L'\0' && psz[n] == st.szTexte[n]) ++n;
    if (n != 0 && n < STAbreviationFil::kTEXTE && psz[n] == L'\0' && st.szTexte[n] == L'\0' &&
        st.pLocale == pLocale) {
      std::wmemcpy(m_szAbreviation, st.szForme, 3);
      return;
    }
    while (n < STAbreviationFil::kTEXTE && psz[n] != L'\0') ++n;
  }
  const std::wstring s = DataAccess_sStandard(psz);
  std::wmemcpy(m_szAbreviation, s.c_str(), s.size() < 3 ? s.size() : 3);
  if (n != 0 && n < STAbreviationFil::kTEXTE) {
    std::wmemcpy(st.szTexte, psz, n + 1);
    std::wmemcpy(st.szForme, m_szAbreviation, 4);
    st.pLocale = pLocale;
  }
}

void CDataAccess::_vTerminate() {
  if (bTerminated()) return;
  m_byEtat2 |= kETAT2_TERMINE;
  try {
    ReleaseFilterForJoin_OldQueryOptimizer();
    vxSetFilter(nullptr);
    SetFilterProperty(nullptr);
    SetQueryRecCount(nullptr);
  } catch (...) {
  }
  try {
    _FreeDataAccessItemData();
    m_pclRoutingSauve.reset();
  } catch (...) {
  }
}

u32 CDataAccess::dwRelease() {
  if (dwGetRefCount() == 0) return 0;  // no holder
  const u32 n = _dwDropRef();  // the table manager, not the last holder, ends the access
  if (n == 0 && m_pclContexte != nullptr) m_pclContexte->pclGetTableManager()->CloseDataAccess(this);
  return n;
}

void CDataAccess::xHConstruitValCleEx(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs,
                                      bool bFlag) {
  CItemData* pcl = xpclGetItemData(pszItem);
  m_pclDerniereItemData = pcl;
  CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr || !pclItem->bIsKey()) {
    xThrowError(27, 5, 71027, pcl->pszGetName(), pszGetName());
  }
  vxHConstruitValCleEx(pclSortie, pcl, nNombre, ppclValeurs, bFlag, false);
}

void CDataAccess::xHConstruitValCle(std::vector<u8>* pBuffer, const wchar_t* pszItem,
                                    std::initializer_list<CAny> lstValeurs) {
  std::vector<CAny> tabValeurs(lstValeurs);
  std::vector<CAny*> tab;
  tab.reserve(tabValeurs.size());
  for (CAny& cl : tabValeurs) tab.push_back(&cl);
  CAny clCle;
  xHConstruitValCleEx(&clCle, pszItem, static_cast<u32>(tab.size()), tab.data(), false);
  // The bytes the key value uses.
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(&clCle, &p, &n);
  const u8* pby = static_cast<const u8*>(p);
  if (pby != nullptr && n != 0)
    pBuffer->assign(pby, pby + n);
  else
    pBuffer->clear();
}

void CDataAccess::xHConstruitValCle(void** ppOut, const wchar_t* pszItem, ...) {
  CItemData* pcl = xpclGetItemData(pszItem);
  CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr || !pclItem->bIsKey()) xThrowError(27, 5, 71027, pcl->pszGetName(), pszGetName());
  m_pclDerniereItemData = pcl;
  va_list args;
  va_start(args, pszItem);
  try {
    pclItem->xBuildKey(this, ppOut, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CDataAccess::vxHConstruitValCleEx(CAny* pclSortie, CItemData* pclItemData, u32 nNombre, CAny** ppclValeurs,
                                       bool bFlag, bool bFormeStockee) {
  for (u32 i = 0; i < nNombre; ++i) {
    if (ppclValeurs[i] != nullptr && ppclValeurs[i]->bEstNull()) {
      xThrowError(27, 43, 72339, pclItemData->pszGetName(), pszGetName());
    }
  }
  CItem* pclItem = pclItemData->pclGetItem();
  if (pclItem == nullptr) xThrowError(27, 43, kQB_ERREUR_GPF);
  pclItem->xBuildKey(this, pclSortie, nNombre, ppclValeurs, bFlag ? 1 : 0, bFormeStockee ? 1 : 0);
}

void CDataAccess::vxHBuildKeyValueByIndice(CAny* pclSortie, u32 i, u32 nNombre, CAny** ppclValeurs) {
  CItemData* pcl = pclGetNItemData(i);
  if (pcl == nullptr) xThrowError(27, 19, 71037, static_cast<int>(i), pszGetName());
  vxHConstruitValCleEx(pclSortie, pcl, nNombre, ppclValeurs, false, true);
}

bool CDataAccess::__bEchecEntree(CXError* pclErreur, unsigned int nPlace, bool bTransforme) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->SetUserError(&gstMyModuleInfo7, 72319);
      pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
      QBAddReferenceIE(pclErreur, 27, nPlace);
    }
  } catch (const CXError& e) {
    // The access whose fill failed.
    if (CDataAccess* pclRemplie = CNomAcces::s_pclAcces(e)) pclRemplie->vSetFillingErrorHandled(false);
    if (pclErreur != nullptr) {
      if (&e != pclErreur) pclErreur->Copy(e);
      if (bTransforme) __nTransformUserErrorCodeForUser(pclErreur);
    }
  } catch (...) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      QBAddReferenceIE(pclErreur, 27, nPlace);
    }
  }
  return false;
}

bool CDataAccess::bHLit(i64 nNumero, u64 nOptions, CXError* pclErreur) {
  try {
    const int eLock = (nOptions & 0x8) != 0 ? 1 : (nOptions & 0x10) != 0 ? 2 : (nOptions & 0x20) != 0 ? 3 : 0;
    xHLit(nNumero, nOptions | 0x2000000, eLock, false);
    return true;
  } catch (...) {
    return __bEchecEntree(pclErreur, 54, true);
  }
}

bool CDataAccess::__bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                            CXError* pclErreur, unsigned int nPlace, bool bTransforme) {
  try {
    if (!bSiNecessaire || vbNeedOpen(eAcces, false)) xHOuvre(eAcces, nOptions, pszPassword);
    return true;
  } catch (...) {
    return __bEchecEntree(pclErreur, nPlace, bTransforme);
  }
}

bool CDataAccess::bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                          CXError* pclErreur) {
  return __bHOuvre(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur, 59, true);
}

bool CDataAccess::bHOuvreInterne(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                                 CXError* pclErreur) {
  return __bHOuvre(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur, 62, false);
}

void CDataAccess::xAddTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition, const wchar_t* pszProcedure) {
  if (m_pclParametres == nullptr) xThrowError(27, 74, kQB_ERREUR_GPF);
  m_pclParametres->xAddTrigger(nFonction, ePosition, pszProcedure, m_pclContexte);
}

void CDataAccess::xDeleteTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (m_pclParametres != nullptr) m_pclParametres->xDeleteTrigger(nFonction, ePosition);
}

void CDataAccess::xActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (m_pclParametres != nullptr) m_pclParametres->xActivateTrigger(nFonction, ePosition);
}

void CDataAccess::xDeActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (m_pclParametres != nullptr) m_pclParametres->xDeActivateTrigger(nFonction, ePosition);
}

bool CDataAccess::xbExecuteTrigger(CContext* pclContexte, unsigned int nFonction, CTrigger::ePOSITION ePosition) {
  if (m_pclParametres == nullptr) return false;
  CContext* pclProprietaire = m_pclContexte != nullptr ? m_pclContexte : pclContexte;
  CTableManager* pclTM = pclProprietaire != nullptr ? pclProprietaire->pclGetTableManager() : nullptr;
  // No trigger to run: the trigger's access is left as a run leaves it.
  if (!m_pclParametres->clGetTriggers().bTriggerActif(nFonction, ePosition)) {
    if (pclTM != nullptr) pclTM->SetTriggerDataAccess(nullptr);
    return false;
  }
  if (pclTM != nullptr) pclTM->SetTriggerDataAccess(this);
  bool b = false;
  try {
    b = m_pclParametres->xbExecuteTrigger(pclContexte, nFonction, ePosition);
  } catch (...) {
    if (pclTM != nullptr) pclTM->SetTriggerDataAccess(nullptr);
    throw;
  }
  if (pclTM != nullptr) pclTM->SetTriggerDataAccess(nullptr);
  return b;
}

void CDataAccess::xSetItemManagment(CItemData* pclItemData, int eSource, bool bValeursInitiales) {
  if (eSource == 0) {
    CTableManager::xConnectToUserStatus(pclItemData);
  } else {
    CTableManager::xConnectToNewStatus(pclItemData, bValeursInitiales);
  }
}

void CDataAccess::vxExecuteSQLCommand(const wchar_t* /*pszCommande*/) { xThrowError(26, 1, 72327); }

CTableAccess* CDataAccess::vxpclCheckCastToTableAccess() { xThrowError(27, 61, kQB_ERREUR_GPF); }

void CDataAccess::xHLit(i64 /*nNumero*/, u64 /*nOptions*/, int /*eLock*/, bool /*bGarderSupprime*/) {
  xThrowError(27, 54, kQB_ERREUR_GPF);
}

void CDataAccess::vxCopyValue(CItem* pclItem, CRecord* pclRecord, int nElement, CDataAccess* pclSource,
                              CItem* pclItemSource, CRecord* pclRecordSource, int nElementSource, u32 nOptions) {
  CItemData* pclCible = xpclGetItemData(pclItem->pszGetName());
  CItemData* pclOrigine = pclSource->xpclGetItemData(pclItemSource->pszGetName());
  const int nDimCible = static_cast<int>(pclItem->nGetDimension());
  const int nDimSource = static_cast<int>(pclItemSource->nGetDimension());
  if (nElement == -1 && nElementSource == -1 && nDimCible > 1) {
    // The whole array, element by element over the smaller dimension.
    for (int i = 0; i < nDimCible && i < nDimSource; ++i) {
      pclCible->xCopyValueFrom(pclRecord, pclOrigine, pclRecordSource, static_cast<int>(nOptions), i, i);
    }
    return;
  }
  pclCible->xCopyValueFrom(pclRecord, pclOrigine, pclRecordSource, static_cast<int>(nOptions),
                           nElementSource < 0 ? 0 : nElementSource, nElement < 0 ? 0 : nElement);
}

void CDataAccess::SetQueryRecCount(CQueryRecCount* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclCompte != nullptr) m_pclCompte->dwRelease();
  m_pclCompte = pcl;
}

void CDataAccess::SetFilterProperty(CVJUnknown* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclPropriete != nullptr) m_pclPropriete->dwRelease();
  m_pclPropriete = pcl;
}

void CDataAccess::InitCriticalSection() {
  if (m_pclVerrou.load(std::memory_order_acquire) != nullptr) return;
  m_pclVerrou.store(new CSectionReentrante(), std::memory_order_release);
}

void CDataAccess::TermCriticalSection() {
  delete m_pclVerrou.exchange(nullptr, std::memory_order_acq_rel);
}

// Without a section (no thread fills the access) every operation does
// nothing; a range row's reader enters nine sections, six of them nested
// (_IncreaseCritical and _DecreaseCritical, in line in the header).

int CDataAccess::nLeaveCritical() const {
  CSectionReentrante* pcl = m_pclVerrou.load(std::memory_order_acquire);
  return pcl != nullptr ? pcl->nQuitte() : 0;
}

void CDataAccess::EnterCriticalTurn(int nProfondeur) const {
  if (CSectionReentrante* pcl = m_pclVerrou.load(std::memory_order_acquire)) pcl->Reprend(nProfondeur);
}

const wchar_t* CDataAccess::vpszGetReindexTempDirectory() const {
  return m_pclContexte != nullptr ? m_pclContexte->pszGetReindexTempDirectory() : nullptr;
}

}  // namespace vj
