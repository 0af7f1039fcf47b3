// Whether a table's data exists: a table on a database server asks its
// server, a table of a native database its driver (when the driver's
// library is recent enough to answer), any other its data file.
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"
#include "util/files/CDiskFile.h"

namespace vj {

namespace {

// Data types of a description.
constexpr int kTMEX_DONNEES_LOCALES = 1;
constexpr int kTMEX_DONNEES_NATIVES = 13;

// Whether the driver of that provider may be asked: the oldest libraries
// of some providers cannot answer.
bool TMEX_bDriverRepond(int eProvider) {
  switch (eProvider) {
    case 2:
      return gnIDOLEDB >= 3;
    case 3:
      return gnIDORA >= 2;
    case 4:
    case 18:
      return gnIDSQLS >= 2;
    case 5:
      return gnIDAS400 >= 2;
    default:
      return eProvider >= 6 && eProvider <= 19 && eProvider != CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  }
}

}  // namespace

bool CTableManager::xbHFichierExisteNA(const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr || !TMEX_bDriverRepond(pclDesc->eGetProvider())) return false;
  const int nDll = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDll < 0 || gpclQBManager == nullptr) return false;
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  bool bExiste = false;
  if (!piDriver->bTableExists(&bExiste, pszTable, pclDesc))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 202);
  return bExiste;
}

// The SQL library's form: any failure (an unknown table, a server's or a
// driver's refusal) is only "not on disk".
bool CTableManager::bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError*) {
  try {
    return xbTableExistsOnDisk(pszNom);
  } catch (...) {
    return false;
  }
}

bool CTableManager::xbTableExistsOnDisk(const wchar_t* pszNom) {
  const CSection cs(this);
  if (CNAQBConnection* pclCnx = xpclGetQBServer(pszNom, true)) {
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_pclContext != nullptr ? m_pclContext->nGetNumero() : 0).s(pszNom);
    _CXErrorModule7 clErreur;
    const u32 dwStatut =
        pclClient->dwRequeteChamps(CQBClient::kREQUETE_TABLE_EXISTE, clChamps, nullptr, nullptr, &clErreur);
    if (dwStatut == CQBClient::kSTATUT_ERREUR || dwStatut == CQBClient::kSTATUT_AUCUNE_REPONSE)
      tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
    return dwStatut == CQBClient::kSTATUT_SUCCES;
  }
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  CTableDesc* pclDesc = xpclGetTableDesc(pszOriginal, nullptr);
  if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 12, 70114u, pszNom != nullptr ? pszNom : L"");
  const CTenueReference<CTableDesc> refDesc(pclDesc);
  if (pclDesc->eGetDataType() == kTMEX_DONNEES_NATIVES) {
    CNAQBConnectionDescription* pclCnx = __xpclGetCorrespondingConnection(pszOriginal, pclDesc);
    const CTenueReference<CNAQBConnectionDescription> refCnx(pclCnx, true);
    const wchar_t* pszPhysique = pclDesc->pszGetPhysicalName();
    return xbHFichierExisteNA(pszPhysique != nullptr && *pszPhysique != 0 ? pszPhysique : pszOriginal, pclCnx);
  }
  const std::wstring sChemin =
      xsMakeFullTablePath(pszOriginal, pclDesc, pclDesc->pszGetExtensionWithDefault(), pclDesc->eGetDataType());
  const CNAQBConnectionDescription* pclChange = pclGetHChangeConnectionDesc(pszOriginal);
  if (pclDesc->eGetDataType() == kTMEX_DONNEES_LOCALES ||
      (pclChange != nullptr && pclChange->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL)) {
    CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszOriginal, nullptr, true, true);
    return CTableQB::bExist(pclParametres, sChemin.c_str(),
                            m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr);
  }
  return CDiskFile::bExist(sChemin.c_str());
}

}  // namespace vj
