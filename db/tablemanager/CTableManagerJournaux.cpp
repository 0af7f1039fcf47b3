// The journal settings of one table or of every table (information text,
// the three journal paths, journal files made afresh), and whether a
// table's data exists: a local data file, or a table of a native database.
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"

namespace vj {

namespace {

constexpr unsigned int kTMJ_ERR_SANS_ACCES = 72117;
// The source type of an access of a table.
constexpr int kTMJ_SOURCE_TABLE = 1;
// The description kind of a local data file.
constexpr int kTMJ_TYPE_LOCAL = 1;

// Only the exact text "*" means every table; "*A" is taken as a name.
bool TmjTous(const wchar_t* psz) { return psz != nullptr && psz[0] == L'*' && psz[1] == 0; }
bool TmjVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }
// An empty path counts as none.
const wchar_t* TmjChemin(const wchar_t* psz) { return TmjVide(psz) ? nullptr : psz; }

// Whether the driver of that provider is asked if a table exists, given the
// version its access library reported.
bool TmjPiloteInterroge(int eFournisseur) {
  // Providers with a case of their own are decided by it, even inside the range of the default.
  // Provider 3 with gnIDORA at 1 gives false, 12 gives false although it lies between 6 and 19, 18
  // follows gnIDSQLS like 4, and 7 gives true. Providers 1 and 20 fall outside and give false.
  switch (eFournisseur) {
    case 2: return gnIDOLEDB >= 3;
    case 3: return gnIDORA >= 2;
    case 4:
    case 18: return gnIDSQLS >= 2;
    case 5: return gnIDAS400 >= 2;
    case 12: return false;
    default: return eFournisseur >= 6 && eFournisseur <= 19;
  }
}

}  // namespace

// ---- Journal settings.

void CTableManager::xHJournalInfo(const wchar_t* pszNom, const wchar_t* pszTexte) {
  // The lock covers the whole walk of the parameters, so that the table is not changed by another
  // holder of the lock between two steps.
  const CSection cs(this);
  if (!TmjTous(pszNom)) {
    xpclGetDataAccessParameters(pszNom, nullptr, true, true)->xSetJournalInfo(pszTexte);
    return;
  }
  // The defaults are set as well as the existing parameters: the walk below reaches only tables
  // that already have parameters, and those opened later copy the defaults.
  m_clDefaultParameters.xSetJournalInfo(pszTexte);
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_hashDataAccessParameters.bParseTable(&nCurseur, false, &pValeur, &pCle)) {
    try {
      static_cast<CDataAccessParameters*>(pValeur)->xSetJournalInfo(pszTexte);
    } catch (...) {
      // An error leaves the walk before its end, so the walk is closed by hand before the error
      // goes on.
      m_hashDataAccessParameters.StopParsing();
      throw;
    }
  }
}

// Makes the journal afresh for one access, or for every opened access that has a journal. An empty
// name means the access used last, while "*" means all of them.
void CTableManager::xHJournalRecree(const wchar_t* pszNom, u32 nOptions) {
  const CSection cs(this);
  if (!TmjTous(pszNom)) {
    CDataAccess* pclAcces = !TmjVide(pszNom) ? xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)
                                             : xpclGetLastUsedDataAccess();
    pclAcces->vxJournalRecree(nOptions);
    return;
  }
  // An access under two keys is made afresh once.
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  // The accesses are gathered first and treated after the walk, so that vxJournalRecree never runs
  // while the cursor is still moving over the opened accesses.
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    const CTableDesc* pclDesc = pcl->pclGetTableDesc();
    // An access is kept when at least one of the two low bits is set: a value of 4 is passed over,
    // 6 is kept. One without a description is passed over too.
    if (pclDesc == nullptr || (pclDesc->m_nMethodeLog & 0x3) == 0) continue;
    bool bVu = false;
    for (const CDataAccess* p : tab) bVu = bVu || p == pcl;
    if (!bVu) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) pcl->vxJournalRecree(nOptions);
}

// Moves the journal of one access. A null access or one whose source is not a table is left alone
// without an error, which lets the callers pass on what they found.
void CTableManager::xHPathJNL(CDataAccess* pclAcces, const wchar_t* pszJournal, const wchar_t* pszOperations,
                              const wchar_t* pszSauvegarde) {
  if (pclAcces == nullptr || pclAcces->eGetSourceType() != kTMJ_SOURCE_TABLE) return;
  // The journal of the table itself is moved only if the data exists; the parameters below take
  // the paths in both cases, so a table whose data is created later finds them.
  if (xbTableExistsOnDisk(pclAcces->pszGetName())) {
    if (CTableAccess* pclTable = pclAcces->vpclCastToTableAccess())
      pclTable->vxChangeLogOperationPath(pszJournal, pszOperations, pszSauvegarde);
  }
  if (CDataAccessParameters* pcl = pclAcces->pclGetParameters()) pcl->xSetPathJNL(pszJournal, pszOperations, pszSauvegarde);
  // The next use opens it on the new paths.
  pclAcces->vxHFerme(true, false);
}

// Finds the access and hands it to the overload above. An empty name takes the access used last,
// and it is an error if there is none.
void CTableManager::xHPathJNL(const wchar_t* pszNom, const wchar_t* pszJournal, const wchar_t* pszOperations,
                              const wchar_t* pszSauvegarde) {
  const CSection cs(this);
  CDataAccess* pclAcces = nullptr;
  if (TmjVide(pszNom)) {
    pclAcces = xpclGetLastUsedDataAccess();
    if (pclAcces == nullptr) xThrowError(kTM_SOURCE, 7, kTMJ_ERR_SANS_ACCES);
  } else {
    pclAcces = xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
  }
  xHPathJNL(pclAcces, pszJournal, pszOperations, pszSauvegarde);
}

void CTableManager::xHChangeRepJournal(const wchar_t* pszNom, const wchar_t* pszJournal, const wchar_t* pszOperations,
                                       const wchar_t* pszSauvegarde, u32 /*nOptions*/) {
  const CSection cs(this);
  // Empty paths become null here, once, so that the defaults, the parameters and the tables all
  // receive the same form.
  pszJournal = TmjChemin(pszJournal);
  pszOperations = TmjChemin(pszOperations);
  pszSauvegarde = TmjChemin(pszSauvegarde);
  if (!TmjTous(pszNom)) {
    xHPathJNL(pszNom, pszJournal, pszOperations, pszSauvegarde);
    CDataAccess* pclAcces = nullptr;
    if (TmjVide(pszNom)) {
      pclAcces = xpclGetLastUsedDataAccess();
      if (pclAcces == nullptr) xThrowError(kTM_SOURCE, 7, kTMJ_ERR_SANS_ACCES);
    } else {
      // xHPathJNL has just closed the access, so it is looked up again by name before it becomes
      // the last used one.
      pclAcces = xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
    }
    SetLastUsedDataAccess(pclAcces);
    return;
  }
  // For every table the paths go to three places: the defaults for tables opened later, the
  // parameters that exist, and then each listed table through xHPathJNL, which also moves its
  // journal and closes it.
  m_clDefaultParameters.xSetPathJNL(pszJournal, pszOperations, pszSauvegarde);
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_hashDataAccessParameters.bParseTable(&nCurseur, false, &pValeur, &pCle)) {
    try {
      static_cast<CDataAccessParameters*>(pValeur)->xSetPathJNL(pszJournal, pszOperations, pszSauvegarde);
    } catch (...) {
      m_hashDataAccessParameters.StopParsing();
      throw;
    }
  }
  // Every table of the analysis and of the program, in the order of their
  // listing (the list freed however it ends).
  unsigned int nNombre = 0;
  _stTABLEDESCRIPTION* pListe = nullptr;
  __xMakeObjectDescriptionArray(OBJECTLIST_TABLE, m_pclAnalysis, kLISTE_PROGRAMME, &nNombre, &pListe, 1, L"\t");
  struct STRendListe {
    _stTABLEDESCRIPTION** pp;
    unsigned int n;
    ~STRendListe() { FreeDescriptionArray(pp, n); }
  } clRendListe{&pListe, nNombre};
  for (unsigned int i = 0; i < nNombre; ++i) {
    std::wstring sNom = pListe[i].pszDescription != nullptr ? pListe[i].pszDescription : L"";
    // The name is what comes before the first tab: "CLIENT", a tab and more text give "CLIENT".
    // Without a tab, find returns npos and substr keeps the whole text.
    sNom = sNom.substr(0, sNom.find(L'\t'));
    if (!sNom.empty()) xHPathJNL(sNom.c_str(), pszJournal, pszOperations, pszSauvegarde);
  }
}

// ---- Existence on disk.

bool CTableManager::xbTableExistsOnDisk(const wchar_t* pszNom) {
  // Asks, in this order, the database server, the native database, the local data file, and last
  // the plain file on disk. The first kind that fits the table gives the answer.
  const CSection cs(this);
  if (CNAQBConnection* pclCnx = xpclGetQBServer(pszNom, true)) {
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_pclContext != nullptr ? m_pclContext->nGetNumero() : 0).s(pszNom);
    _CXErrorModule7 clErreur;
    const u32 dwStatut =
        pclClient->dwRequeteChamps(CQBClient::kREQUETE_TABLE_EXISTE, clChamps, nullptr, nullptr, &clErreur);
    // An error or a missing reply goes to xVerifie with the connection. Any other status than
    // success is an answer, and it means that the table does not exist.
    if (dwStatut == CQBClient::kSTATUT_ERREUR || dwStatut == CQBClient::kSTATUT_AUCUNE_REPONSE)
      tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
    return dwStatut == CQBClient::kSTATUT_SUCCES;
  }
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  CTableDesc* pclDesc = xpclGetTableDesc(pszOriginal, nullptr);
  if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 12, 70114u, pszNom != nullptr ? pszNom : L"");
  // The description is held by a reference of this method during the calls below, and the guard
  // gives it back on each return and on an exception.
  pclDesc->dwAddRef();
  struct STRend {
    CTableDesc* pcl;
    ~STRend() { pcl->dwRelease(); }
  } clRend{pclDesc};
  if (_bIsTypeNative(pszNom, pclDesc, true, false)) {
    CNAQBConnectionDescription* pclCnx = __xpclGetCorrespondingConnection(pszNom, pclDesc);
    // A native table without a connection cannot be looked for, which counts as not existing
    // rather than as an error.
    if (pclCnx == nullptr) return false;
    struct STRendCnx {
      CNAQBConnectionDescription* pcl;
      ~STRendCnx() { pcl->dwRelease(); }
    } clRendCnx{pclCnx};
    const wchar_t* pszPhysique = pclDesc->pszGetPhysicalName();
    // The database knows the table by its physical name; the original name stands in when none is
    // set.
    return xbHFichierExisteNA(TmjVide(pszPhysique) ? pszOriginal : pszPhysique, pclCnx);
  }
  std::wstring sChemin;
  __xGetTableLocation(&sChemin, pszNom);
  const CNAQBConnectionDescription* pclChange = pclGetHChangeConnectionDesc(pszNom);
  // A table counts as local by its own description, or because its connection was changed to a
  // local one. Both are needed, since the change leaves the description as it is.
  if (pclDesc->m_eTypeDonnees == kTMJ_TYPE_LOCAL ||
      (pclChange != nullptr && pclChange->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL)) {
    CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszNom, nullptr, true, true);
    return CTableQB::bExist(pclParametres, sChemin.c_str(), m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr);
  }
  return CDiskFile::bExist(sChemin.c_str());
}

// Gives xbTableExistsOnDisk a form for callers that expect no exception: whatever the check raises
// comes back as false.
bool CTableManager::bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->RAZ();
  try {
    return xbTableExistsOnDisk(pszNom);
  } catch (...) {
    return false;
  }
}

bool CTableManager::xbHFichierExisteNA(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr || gpclQBManager == nullptr) return false;
  const int eFournisseur = pclDesc->eGetProvider();
  const int nDll = CHashNativeDriver::nGetNumNativeDll(eFournisseur);
  // A negative number means that no native library serves this provider. That case, and a driver
  // that is not to be asked, give false without loading a driver.
  if (nDll < 0 || !TmjPiloteInterroge(eFournisseur)) return false;
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  bool bExiste = false;
  // The return value tells whether the question could be put, and bExiste holds the answer. Only a
  // failed question raises the driver's error.
  if (!clPilote.piGet()->bTableExists(&bExiste, pszNom, pclDesc))
    CHashNativeDriver::s_xThrowDriverError(clPilote.piGet(), 32, 240);
  return bExiste;
}

}  // namespace vj
