// The parameter records of the context's queries: one per query name,
// living from the first value given until the query's description goes or
// the analysis closes.
#include <memory>
#include <string>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tablemanager/CTableManager.h"
#include "include/INAContext.h"
#include "include/INADriver.h"
#include "include/ISqlSauve.h"
#include "util/any/CAny.h"

namespace vj {

namespace {
// The driver interface version from which a driver frees a query's
// prepared statement (its operation 34).
constexpr int kTMP_VERSION_LIBERE_PREPAREE = 14;
// The types the SQL library takes as they are: booleans, integers,
// currency, reals, decimal, pointer-size integer, Unicode text (1 to 16),
// ANSI text (19), binary buffer (28), Unicode C text (110), and for the
// stored values the image memo (30).
bool TmpTypeAdmis(u16 nType, bool bImage) {
  return (nType >= 1 && nType <= 16) || nType == 19 || nType == 28 || nType == 110 || (bImage && nType == 30);
}
// A null value becomes empty; a value of another type becomes ANSI text.
// The type judged is the value's before it was emptied when nTypeDonne is
// given (a value handed with the call: a null integer goes as an empty
// value, which the SQL library takes as no value), else the emptied one's.
void TmpPrepareValeur(CAny* pcl, bool bImage, int nTypeDonne = -1) {
  if (pcl->bEstNull()) *pcl = CAny();
  const u16 nType = nTypeDonne >= 0 ? static_cast<u16>(nTypeDonne) : pcl->nGetTypeCode();
  if (!TmpTypeAdmis(nType, bImage)) {
    if (pcl->nGetTypeCode() == 0)
      pcl->__SetType(19);
    else if (pcl->__nCastTo(19, nullptr, 0) >= 100)
      xThrowError(32, 85, kQB_ERREUR_GPF);
  }
}
}  // namespace

CQueryParametersValue* CTableManager::__pclFindQueryParameters(const wchar_t* pszRequete) const {
  void* p = nullptr;
  if (pszRequete == nullptr || !m_hashQueryParameters.bGetElement(pszRequete, &p, nullptr)) return nullptr;
  return static_cast<CQueryParametersValue*>(p);
}

bool CTableManager::bQueryParametersExists(const wchar_t* pszRequete) const {
  return __pclFindQueryParameters(pszRequete) != nullptr;
}

bool CTableManager::bQueryParametersExists(const wchar_t* pszRequete, const wchar_t* pszParametre) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr && pcl->bParameterExist(pszParametre);
}

bool CTableManager::bQueryExecuted(const wchar_t* pszRequete) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr && pcl->bQueryExecuted();
}

bool CTableManager::bQueryPrepared(const wchar_t* pszRequete) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr && pcl->bQueryPrepared();
}

void CTableManager::SetQueryExecuted(const wchar_t* pszRequete, bool b) {
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) pcl->SetQueryExecuted(b);
}

void CTableManager::SetQueryPrepared(const wchar_t* pszRequete, bool b) {
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) pcl->SetQueryPrepared(b);
}

void CTableManager::SetAllParamToUnknown(const wchar_t* pszRequete) {
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) pcl->UnsetAllKnownFlag();
}

void CTableManager::DeleteOldParam(const wchar_t* pszRequete) {
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) pcl->DeleteOldParam();
}

void CTableManager::ReinitQueryParametersValue(const wchar_t* pszRequete) {
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) pcl->ReinitQueryParametersValue();
}

bool CTableManager::bQueryInParametersHaveChanged(const wchar_t* pszRequete, bool bDefaut) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr ? pcl->bQueryInParametersHaveChanged() : bDefaut;
}

void CTableManager::xErrorIfUnknownParam(const wchar_t* pszRequete, CQueryParametersValue* pclParametres) const {
  const CQueryParametersValue* pcl = pclParametres != nullptr ? pclParametres : __pclFindQueryParameters(pszRequete);
  if (pcl == nullptr) return;
  if (const wchar_t* pszInconnu = pcl->pszUnknownParamExist())
    xThrowError(kTM_SOURCE, 80, 71703u, pszInconnu, pszRequete != nullptr ? pszRequete : L"");
}

void CTableManager::xGetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny* pclSortie,
                                            bool bErreur, bool bMarqueConnu) {
  const CAny* pclValeur = nullptr;
  if (CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete)) {
    if (bMarqueConnu) pcl->SetKnownFlag(pszParametre);
    pclValeur = pcl->xpclGetParameterValue(pszParametre, false);
  }
  if (pclValeur != nullptr) {
    if (pclValeur != pclSortie) *pclSortie = *pclValeur;
    return;
  }
  *pclSortie = CAny();
  pclSortie->SetNull(true);
  if (bErreur)
    xThrowError(kTM_SOURCE, 81, 71703u, pszParametre != nullptr ? pszParametre : L"",
                pszRequete != nullptr ? pszRequete : L"");
}

CQueryParametersValue* CTableManager::xpclGetQueryParameterValue(const wchar_t* pszRequete, bool bCreation) {
  CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  if (pcl != nullptr || !bCreation || pszRequete == nullptr) return pcl;
  pcl = new CQueryParametersValue(pszRequete);
  pcl->AddRef();
  try {
    m_hashQueryParameters.xAddElement(const_cast<wchar_t*>(pcl->pszGetQueryName()), pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CTableManager::xSetQueryParameterValue(const wchar_t* pszRequete, const wchar_t* pszParametre,
                                            const CAny* pclValeur) {
  const wchar_t* pszP = pszParametre != nullptr ? pszParametre : L"";
  const wchar_t* pszR = pszRequete != nullptr ? pszRequete : L"";
  CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  if (pcl == nullptr) {
    const int eKind = eGetObjectType(pszRequete);
    if (eKind == kOBJET_TABLE || eKind == kOBJET_INSTANTANE) xThrowError(kTM_SOURCE, 82, 71712u, pszP, pszR);
    pcl = xpclGetQueryParameterValue(pszRequete, true);
    if (pcl == nullptr) xThrowError(kTM_SOURCE, 83, 71712u, pszP, pszR);
  }
  if (pcl->bQueryPrepared() && !pcl->bParameterExist(pszParametre)) xThrowError(kTM_SOURCE, 84, 71703u, pszP, pszR);
  pcl->xSetParameterValue(pszParametre, pclValeur);
}

u32 CTableManager::dwGetNativeQueryId(const wchar_t* pszRequete) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr ? pcl->dwGetNativeQueryId() : 0;
}

CNAQBConnectionDescription* CTableManager::pclGetNativeQueryConnection(const wchar_t* pszRequete) const {
  const CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  return pcl != nullptr ? pcl->pclGetConnection() : nullptr;
}

void CTableManager::DeleteQueryParametersValue(const wchar_t* pszRequete) {
  void* p = nullptr;
  if (pszRequete == nullptr || !m_hashQueryParameters.bDeleteElement(pszRequete, &p, nullptr)) return;
  __LibereParametresRequete(pszRequete, static_cast<CQueryParametersValue*>(p));
}

void CTableManager::__LibereParametresRequete(const wchar_t* pszRequete, CQueryParametersValue* pclParametres) {
  // The statement a native driver prepared for the query goes with it (a
  // driver of version 14 on); else it would live until its connection
  // closes, one per query. The clean-up's failure changes nothing here.
  CNAQBConnectionDescription* pclConnexion = pclParametres->pclGetConnection();
  if (pclConnexion != nullptr && gpclQBManager != nullptr &&
      pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL &&
      pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    try {
      const CHashNativeDriver::CEmprunt clDriver(gpclQBManager->clGetDrivers(),
                                                 CHashNativeDriver::nGetNumNativeDll(pclConnexion->eGetProvider()));
      INADriver* piDriver = clDriver.piGet();
      if (piDriver != nullptr && piDriver->nGetVersion() >= kTMP_VERSION_LIBERE_PREPAREE) {
        INAContext stContexte;
        stContexte.nIdContexte = m_nIdContexte;
        stContexte.nIdAccesNatif = pclParametres->dwGetNativeQueryId();
        (void)piDriver->bFreePreparedQuery(&stContexte, pszRequete, pclConnexion);
      }
    } catch (...) {  // the driver cannot be had: nothing to free with it
    }
  }
  pclParametres->dwRelease();
}

void CTableManager::__DeleteAllQueryParametersValue() {
  // Each record removed as one removal does: the native connections stay
  // open past the analysis's close, and a statement left to them would
  // outlive its query's record and number.
  unsigned int nCurseur = 0;
  void* p = nullptr;
  while (m_hashQueryParameters.bParseTable(&nCurseur, true, &p, nullptr)) {
    auto* pcl = static_cast<CQueryParametersValue*>(p);
    const std::wstring sNom = pcl->pszGetQueryName() != nullptr ? pcl->pszGetQueryName() : L"";
    __LibereParametresRequete(sNom.c_str(), pcl);
  }
}

void CTableManager::__xGetQueryParam(const wchar_t* pszRequete, CAny** ppValeurs, CSimpleBuffer* pclCompile,
                                     int* pnNombre, const CAny* pValeursDonnees) {
  *ppValeurs = nullptr;
  if (pValeursDonnees != nullptr && *pnNombre != 0) {
    std::unique_ptr<CAny[]> tab(new CAny[static_cast<std::size_t>(*pnNombre)]);
    for (int i = 0; i < *pnNombre; ++i) {
      tab[static_cast<std::size_t>(i)] = pValeursDonnees[i];
      TmpPrepareValeur(&tab[static_cast<std::size_t>(i)], false, pValeursDonnees[i].nGetTypeCode());
    }
    *ppValeurs = tab.release();
    return;
  }
  std::vector<std::wstring> tabNoms;
  __xReadCompiledParameterNames(pszRequete, pclCompile, &tabNoms);
  *pnNombre = static_cast<int>(tabNoms.size());
  CQueryParametersValue* pcl = __pclFindQueryParameters(pszRequete);
  if (pcl != nullptr) pcl->UnsetAllKnownFlag();
  std::unique_ptr<CAny[]> tab;
  if (*pnNombre != 0) {
    tab.reset(new CAny[tabNoms.size()]);
    for (std::size_t i = 0; i < tabNoms.size(); ++i) {
      xGetQueryParameterValue(pszRequete, tabNoms[i].c_str(), &tab[i], false, true);
      TmpPrepareValeur(&tab[i], true);
    }
  }
  if (pcl != nullptr) xErrorIfUnknownParam(pszRequete, pcl);
  *ppValeurs = tab.release();
}

void CTableManager::__xReadCompiledParameterNames(const wchar_t* pszRequete, CSimpleBuffer* pclCompile,
                                                  std::vector<std::wstring>* ptabNoms) {
  if (gpclQBManager == nullptr) xThrowError(kTM_SOURCE, 86, kQB_ERREUR_GPF);
  auto* piSauve = static_cast<ISqlSauve*>(gpclQBManager->xpGetSQLInterface(ISqlSauve::kOBJET));
  try {
    piSauve->xDeserialiseBuffer(pszRequete, pclCompile);
    const int n = piSauve->nGetNbParam();
    for (int i = 0; i < n; ++i) {
      const wchar_t* psz = piSauve->pszGetParamName(i);
      ptabNoms->emplace_back(psz != nullptr ? psz : L"");
    }
  } catch (...) {
    CQBManager::FreeSQLInterface(ISqlSauve::kOBJET, piSauve);
    throw;
  }
  CQBManager::FreeSQLInterface(ISqlSauve::kOBJET, piSauve);
}

}  // namespace vj
