// The other lists of a context: the analysis files of a directory, the
// groups of an analysis, the providers, the column types of a database; the
// existence of an item; and two settings of a table, its structure check
// mode and its physical name.
#include <cwchar>
#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CLinkCache.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CREP.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INAContext.h"
#include "include/INADriver.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/MessageVerifie.h"
#include "util/files/CParseDir.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

// The column types of the engine's own databases, each line ended by CR LF.
constexpr const wchar_t* kTMAL_FORMATS_COLONNES =
    L"BIT\t1\r\nTINYINT\t2\r\nSMALLINT\t13\r\nINTEGER\t12\r\nBIGINT\t3\r\nFLOAT\t14\r\nREAL\t15\r\nDECIMAL\t11\r\n"
    L"CHAR\t9\r\nLONGVARCHAR\t7\r\nWCHAR\t0\r\nWLONGVARCHAR\t-2\r\nBINARY\t6\r\nLONGVARBINARY\t4\r\nDATE\t17\r\n"
    L"TIME\t18\r\nTIMESTAMP\t19\r\n";
// Resource text shown as the readable name of the server provider.
constexpr unsigned int kTMAL_MESSAGE_SERVEUR = 3771;
constexpr const wchar_t* kTMAL_PROVIDER_SERVEUR = L"VornixClientServeurQB";
constexpr const wchar_t* kTMAL_MOTEUR = L"vj210qb.dylib";
// Counted in characters; the buffer and the size given to the directory walk must stay equal.
constexpr unsigned int kTMAL_TAILLE_CHEMIN = 261;
constexpr int kTMAL_STATUS_STRUCTURE = 17;
// One code serves the refusals of xHFiltreAuto; the point number, 1484 to 1487, tells which test
// failed.
constexpr unsigned int kTMAL_FILTRE_AUTO = 72341;
// The last driver version without the automatic filter.
constexpr int kTMAL_VERSION_FILTRE_AUTO = 10;

// Gives a new[] array that the receiver must free with delete[]. The n + 1 takes in the
// terminator, so an empty text still yields an array of one character. psz must not be null.
wchar_t* TMAL_pszCopie(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  auto* p = new wchar_t[n + 1];
  std::wmemcpy(p, psz, n + 1);
  return p;
}

}  // namespace

// The output is null until the list is complete, so a caller that catches an error finds no
// half-built text. On a normal return it is an allocated text, empty when no analysis was found.
void CTableManager::xHListeAnalyse(wchar_t** ppszSortie, const wchar_t* pszRepertoire,
                                   const wchar_t* pszSeparateur) const {
  *ppszSortie = nullptr;
  if (pszSeparateur == nullptr || *pszSeparateur == 0) pszSeparateur = L"\r\n";
  CTString clTexte;
  if (pszRepertoire == nullptr || std::wcscmp(pszRepertoire, L"*") == 0 || std::wcscmp(pszRepertoire, L"*:\\") == 0)
    __xListAnalysisOnAllDrives(&clTexte, pszSeparateur);
  else
    __xbListAnalysis(&clTexte, pszRepertoire, pszSeparateur);
  *ppszSortie = TMAL_pszCopie(clTexte.pszGet());
}

// Appends the path of each .vjd file whose version can be read and is supported, and tells whether
// there was one.
bool CTableManager::__xbListAnalysis(CTString* pclTexte, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) {
  CParseDir clParcours;
  wchar_t szFichier[kTMAL_TAILLE_CHEMIN] = {};
  bool bAjoute = false;
  for (bool b = clParcours.xbGetFirst(pszRepertoire, L"*.vjd", 1, szFichier, kTMAL_TAILLE_CHEMIN, 0); b;
       b = clParcours.xbGetNext(szFichier, kTMAL_TAILLE_CHEMIN)) {
    u16 wVersion = 0;
    bool bLue = false;
    // An error on one file is caught here so that the walk goes on to the next.
    try {
      bLue = CVJDANALYSE::xbGetVersion(szFichier, &wVersion);
    } catch (const CXError&) {
      bLue = false;  // a damaged file is not an analysis
    }
    if (!bLue || !CVJDANALYSE::s_bIsVersionSupportedAndGreaterThan6(wVersion)) continue;
    // The separator depends on what this call has added, not on what the text already held: two
    // files a and b give a, separator, b, with nothing at either end.
    if (bAjoute) pclTexte->Add(pszSeparateur);
    pclTexte->Add(szFichier);
    bAjoute = true;
  }
  return bAjoute;
}

void CTableManager::__xListAnalysisOnAllDrives(CTString*, const wchar_t*) {
  // A POSIX system has no drives to walk.
}

// A null or empty path lists the groups of the context's own analysis, and fails if none is open.
// Otherwise the file is opened into clPrivee, which therefore has to outlive the enumeration. The
// lock covers the first case, where the analysis is shared.
void CTableManager::xHListePersoDossier(CTString* pclSortie, const wchar_t* pszAnalyse,
                                        const wchar_t* pszMotDePasse) {
  const CSection cs(this);
  CAnalysis clPrivee;
  CAnalysis* pclAnalyse = __xpclGetAnalysis7(clPrivee, pszAnalyse, pszMotDePasse);
  void* pCurseur = pclAnalyse->StartEnumGroupe();
  CVJDInfoGroupe clGroupe(pclAnalyse);
  while (pclAnalyse->xbEnumNextGroupe(&pCurseur, &clGroupe)) {
    // Empty names are dropped only while the output is still empty. Groups "", "A", "", "B" give
    // "A", an empty line, then "B". Text already in pclSortie is kept and the first group follows
    // it on a new line.
    const wchar_t* pszNom = clGroupe.stGet().sNom.pszGet();
    if (*pclSortie->pszGet() != 0)
      pclSortie->Add(L"\r\n");
    else if (*pszNom == 0)
      continue;
    pclSortie->Add(pszNom);
  }
}

// Adds one line made of the readable name, a tab and the provider name. Returns false and adds
// nothing when the native library asked for is not present; nLibrairie -1 skips that test.
bool CTableManager::__bAddProviderName(CTString* pclTexte, int nLibrairie, const wchar_t* pszFichier,
                                       unsigned int nMessage, signed char bFormat, const wchar_t* pszProvider,
                                       signed char* pbAjoute) {
  // A native library's line needs that library present.
  if (nLibrairie != -1 &&
      (gpclQBManager == nullptr || !gpclQBManager->clGetDrivers().bDLLNAPresente(nLibrairie, pszFichier)))
    return false;
  CTString clNom;
  // With bFormat the message takes pszFichier as its argument; otherwise it is loaded as it
  // stands.
  const bool bTexte = bFormat != 0 ? bFormateMessageArguments(&gstMyModuleInfo7, nMessage, &clNom, pszFichier)
                                   : DLLRES_bLoadString(&gstMyModuleInfo7, nMessage, &clNom);
  // A text that cannot be loaded does not lose the provider: its line then starts directly with
  // the tab.
  if (!bTexte) clNom.Vide();
  // pbAjoute is shared by successive calls, so line ends come only between lines.
  if (*pbAjoute != 0) pclTexte->Add(L"\r\n");
  pclTexte->Add(clNom.pszGet());
  pclTexte->Add(L'\t');
  pclTexte->Add(pszProvider);
  *pbAjoute = 1;
  return true;
}

void CTableManager::xHListeProvider(wchar_t** ppszSortie) const {
  *ppszSortie = nullptr;
  CTString clTexte;
  signed char bAjoute = 0;
  // With -1 and no formatting, the library name passed here is neither looked up nor shown; it
  // only fills the parameter.
  __bAddProviderName(&clTexte, -1, kTMAL_MOTEUR, kTMAL_MESSAGE_SERVEUR, 0, kTMAL_PROVIDER_SERVEUR, &bAjoute);
  *ppszSortie = TMAL_pszCopie(clTexte.pszGet());
}

// The engine's own providers, local and server, answer from the constant list without a driver;
// any other provider must have a native library. pclDesc must not be null, and the options are not
// used.
void CTableManager::xSQLFormatColonne(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc, unsigned int) {
  *ppszSortie = nullptr;
  const int eProvider = pclDesc->eGetProvider();
  if (eProvider == CNAQBConnectionDescription::kPROVIDER_LOCAL ||
      eProvider == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    *ppszSortie = TMAL_pszCopie(kTMAL_FORMATS_COLONNES);
    return;
  }
  const int nDll = CHashNativeDriver::nGetNumNativeDll(eProvider);
  if (nDll < 0 || gpclQBManager == nullptr)
    xThrowError(kTM_SOURCE, 1481, 72333u, pclDesc->pszGetConnectionProvider());
  // piDriver comes from clPilote and must not be used beyond its scope.
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  STNAValeur stValeur;
  if (!piDriver->bGetColumnFormats(pclDesc, &stValeur))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 1482);
  *ppszSortie = TMAL_pszCopie(s_sNativeText(stValeur).c_str());
}

// Same list, from a connection name. clTenue holds the description while the other overload works
// on it.
void CTableManager::xSQLFormatColonne(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = xpclGetNewConnexionDescription(pszConnexion, 1);
  const CTenueReference<CNAQBConnectionDescription> clTenue(pclDesc);
  xSQLFormatColonne(ppszSortie, pclDesc, nOptions);
}

// Asks for the type of "table.item", for example "CLIENT.NOM", and accepts only an item. Any
// exception means false, so a caller cannot tell an unknown name from a failed lookup.
bool CTableManager::bItemNameExists(const wchar_t* pszTable, const wchar_t* pszRubrique) {
  if (pszTable == nullptr || *pszTable == 0 || pszRubrique == nullptr) return false;
  try {
    const CSection cs(this);
    const std::wstring sNom = std::wstring(pszTable) + L"." + pszRubrique;
    return eGetObjectType(sNom.c_str()) == kOBJET_RUBRIQUE;
  } catch (...) {
    return false;
  }
}

// A null name or "*" sets the default parameters and then those of each table known to the
// context. In that case the value returned comes from the defaults; the tables' own results are
// dropped.
int CTableManager::xeHVerifieStructure(const wchar_t* pszTable, int eMode) {
  const CSection cs(this);
  // A changed mode is told to the table's server.
  const auto nPose = [eMode](CDataAccessParameters* pcl) {
    return pcl->nSetStatus(kTMAL_STATUS_STRUCTURE, eMode, true);
  };
  if (pszTable != nullptr && std::wcscmp(pszTable, L"*") != 0)
    return nPose(xpclGetDataAccessParameters(pszTable, nullptr, 1, 1));
  const int nAvant = nPose(&m_clDefaultParameters);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) nPose(pcl);
  return nAvant;
}

// Goes through the table's parameters, reached with the same arguments as in xeHVerifieStructure,
// rather than through an opened access.
void CTableManager::xHChangeNom(const wchar_t* pszTable, const wchar_t* pszPhysique) {
  const CSection cs(this);
  xpclGetDataAccessParameters(pszTable, nullptr, 1, 1)->xSetPhysicalName(pszPhysique, true);
}

// A null or empty source, or ".", means the current analysis and its REP already loaded in
// m_clREP. Another source is read into a temporary CREP, leaving the context's own untouched.
void CTableManager::xHListeREP(wchar_t** ppszSortie, const wchar_t* pszSource, const wchar_t* pszFiltre1,
                               const wchar_t* pszFiltre2, unsigned int nOptions) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  if (pszSource == nullptr || *pszSource == 0 || std::wcscmp(pszSource, L".") == 0) {
    if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 1483, 70108u);
    m_clREP.xBuildListREP(ppszSortie, pszFiltre1, pszFiltre2, nOptions);
    return;
  }
  CREP clListe;
  clListe.SetConnecteurServeur(m_pclConnecteurServeur);
  const std::size_t n = std::wcslen(pszSource);
  // At least 5 characters means one before the extension, and keeps the tail pointer inside the
  // text. "a.REP" has 5 and is tested; ".REP" has 4 and is taken as an analysis path.
  if (n >= 5 && LinkStandardName(pszSource + n - 4) == L".REP") {
    clListe.xInitFromREPName(pszSource);
  } else {
    // Opened only for its GUID; it must live until InitFromVJDName has read the pointer.
    CVJDANALYSE clAnalyse;
    clAnalyse.xOuvreVJD(pszSource);
    clListe.InitFromVJDName(pszSource, clAnalyse.pszGetGUIDAnalyse());
  }
  // Leaves the output null, where xHListeAnalyse would give an empty text, so callers must accept
  // null here.
  if (clListe.nGetAcces() == -1) return;
  clListe.xBuildListREP(ppszSortie, pszFiltre1, pszFiltre2, nOptions);
}

void CTableManager::xHFiltreAuto(signed char bOn, const wchar_t* pszPremier, const wchar_t* pszSecond) {
  const CSection cs(this);
  // A name counts only if it is not null, not empty and not "*".
  const auto bNom = [](const wchar_t* psz) { return psz != nullptr && *psz != 0 && std::wcscmp(psz, L"*") != 0; };
  if (pszPremier == nullptr) pszPremier = L"";
  if (pszSecond == nullptr) pszSecond = L"";
  // The first name that counts chooses the connection: ("*", "CLIENT") decides on CLIENT, while
  // ("", "*") has none and is refused.
  const wchar_t* pszDecide = bNom(pszPremier) ? pszPremier : pszSecond;
  if (!bNom(pszDecide)) xThrowError(kTM_SOURCE, 1484, kTMAL_FILTRE_AUTO);
  CNAQBConnectionDescription* pclXml = xpclGetNAQBConnectionDescription(pszDecide);
  // Placed before the provider test so that a refusal also gives the reference back.
  const CTenueReference<CNAQBConnectionDescription> clTenueXml(pclXml, true);
  if (pclXml == nullptr || pclXml->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_XML)
    xThrowError(kTM_SOURCE, 1485, kTMAL_FILTRE_AUTO);
  // The descriptions of the names given, each held externally for the call.
  struct STDescription {
    CTableDesc* pcl = nullptr;
    // Drops the external reference on every way out, including the exceptions raised below. A name
    // that was skipped left pcl null and has nothing to drop.
    ~STDescription() {
      if (pcl != nullptr) pcl->nExternalRelease();
    }
  } stPremier, stSecond;
  const auto xPrend = [this, &bNom](const wchar_t* psz, STDescription* pst) {
    if (!bNom(psz)) return;
    // If this lookup throws, pcl is still null, so the destructor releases no reference that was
    // never taken.
    pst->pcl = xpclGetTableDesc(pszGetOriginalName(psz), nullptr);
    if (pst->pcl != nullptr) pst->pcl->ExternalAddRef();
  };
  xPrend(pszPremier, &stPremier);
  xPrend(pszSecond, &stSecond);
  int eType = -1;
  // Goes in as the XML description and may come back as another one; the steps below use pclDesc,
  // not pclXml.
  CNAQBConnectionDescription* pclDesc = pclXml;
  __xModifyTableType(&eType, &pclDesc, pszDecide, stSecond.pcl != nullptr ? stSecond.pcl : stPremier.pcl, nullptr, -1);
  // Another description than the table's comes with a reference of its own.
  const CTenueReference<CNAQBConnectionDescription> clTenueDesc(pclDesc != pclXml ? pclDesc : nullptr, true);
  if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 1486, kTMAL_FILTRE_AUTO);
  // The result is not needed: the call makes sure the connection is registered and open before the
  // driver is asked. The last argument skips the test of an already open link.
  xpclGetConnection(pclDesc, 1, 1);
  const int nDll = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDll < 0 || gpclQBManager == nullptr) xThrowError(kTM_SOURCE, 1487, kTMAL_FILTRE_AUTO);
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  // An older driver makes the call do nothing, without error: version 10 returns here, 11 goes on.
  if (piDriver->nGetVersion() <= kTMAL_VERSION_FILTRE_AUTO) return;
  INAContext stContexte;
  stContexte.nIdContexte = nGetIdContexte();
  // The switch is reduced to 0 or 1. The names go as given, "*" included, and a name that did not
  // count comes with a null description.
  if (!piDriver->bAutoFilter(&stContexte, pclDesc, static_cast<u8>(bOn != 0), pszPremier, stPremier.pcl, pszSecond,
                             stSecond.pcl))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 1488);
}

}  // namespace vj
