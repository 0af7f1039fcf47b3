// Tables a context declares beside its analysis: an external data file whose
// description the file stores, and a table imported from another analysis
// file. Each declared description is kept in the description cache under its
// logical name as a description of the program (origin 3); the name's
// parameters then lead the ordinary opening to the right file. A declaration
// that fails once its description is kept forgets it again, so that the
// program may try the same name once more.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/VJDFormat.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/items/CItem.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/manager/QBMiscFichiers.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/INADataSourceDescription.h"
#include "include/INADriver.h"
#include "include/INATable.h"
#include "include/IVM.h"
#include "include/IVMData.h"
#include "include/STGetExecParam.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/crypto/EffaceSecret.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CVJFile.h"
#include "util/strings/StringCase.h"

namespace vj {

namespace {

// Places of the errors raised here.
constexpr unsigned int kTMD_PT_NOM = 400;
// The import of a table from an analysis that the running project holds.
constexpr int kTMD_IMPORT_PROJET = 1;
constexpr unsigned int kTMD_PT_MOT_DE_PASSE = 401;
constexpr unsigned int kTMD_PT_NOUVEAU_NOM = 402;
constexpr unsigned int kTMD_PT_SANS_VERSION = 403;
constexpr unsigned int kTMD_PT_ANCIENNE = 404;
constexpr unsigned int kTMD_PT_SANS_ANALYSE = 405;
constexpr unsigned int kTMD_PT_CONNEXION = 406;
constexpr unsigned int kTMD_PT_LECTURE = 407;
constexpr unsigned int kTMD_PT_NON_IMPORTABLE = 408;
constexpr unsigned int kTMD_PT_SERVEUR = 409;
constexpr unsigned int kTMD_PT_PILOTE = 410;

// The codes the program sees, each raised with one of the places above. kTMD_ERR_SANS_VERSION
// serves two cases: an analysis whose version cannot be read, and one whose version is read but
// not imported.
constexpr unsigned int kTMD_ERR_NOM = 72113;
constexpr unsigned int kTMD_ERR_MOT_DE_PASSE = 70407;
constexpr unsigned int kTMD_ERR_SANS_VERSION = 70119;
constexpr unsigned int kTMD_ERR_ANCIENNE = 70132;
constexpr unsigned int kTMD_ERR_SANS_ANALYSE = 70114;
constexpr unsigned int kTMD_ERR_CONNEXION_INCONNUE = 72901;
constexpr unsigned int kTMD_ERR_PROVIDER_SERVEUR = 73208;
constexpr unsigned int kTMD_ERR_SANS_DESCRIPTION_EXTERNE = 73234;
// The server function that describes an external table.
constexpr u32 kTMD_FONCTION_DESCRIPTION_EXTERNE = CQBClient::kFONC_DESCRIPTION_EXTERNE;
// A description a server sends is read in its real kind.
constexpr u32 kTMD_OPTIONS_DESCRIPTION_SERVEUR = 32;
// What an opening refused as no data file of this generation gets.
constexpr unsigned int kTMD_MSG_ANCIENNE_GENERATION = 1023;
constexpr unsigned int kTMD_DETAIL_ANCIENNE_GENERATION = 70411;
// The element kind of a data file in the project's library.
constexpr u32 kTMD_ELEMENT_FIC = 0x70001;
// The provider text of the local engine's connections.
constexpr const wchar_t* kTMD_PROVIDER_LOCAL = L"VornixQB7";

// Holds one reference of a description for a scope (none: nothing).
class CTMDRefDesc {
 public:
  // Takes over a reference that the caller already counted: nothing is added here, so a borrowed
  // pointer must get its own dwAddRef before it is handed in.
  explicit CTMDRefDesc(CTableDesc* pcl) : m_pcl(pcl) {}
  ~CTMDRefDesc() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CTMDRefDesc(const CTMDRefDesc&) = delete;
  CTMDRefDesc& operator=(const CTMDRefDesc&) = delete;
  CTableDesc* p() const { return m_pcl; }
  // The reference goes to the caller.
  CTableDesc* pRelache() {
    // The member is cleared so that the destructor, which still runs, does not release what the
    // caller now owns.
    CTableDesc* pcl = m_pcl;
    m_pcl = nullptr;
    return pcl;
  }

 private:
  CTableDesc* m_pcl;
};

// The driver's last error, raised as the engine's refusal naming the table.
[[noreturn]] void TMD_xErreurPilote(INADriver* piDriver, const wchar_t* pszTable) {
  // The driver's error is read while the caller still holds the driver: its catch block releases
  // it after this throw. A driver that reports no error gives code 0 and an empty text.
  const INAError* pi = piDriver->piGetLastError();
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, 32, kTMD_PT_PILOTE);
  cl.AddDebugMessagePrintf(L"driver error %d: %ls", pi != nullptr ? pi->nGetCode() : 0,
                           pi != nullptr && pi->pszGetMessage() != nullptr ? pi->pszGetMessage() : L"");
  cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszTable != nullptr ? pszTable : L"");
  throw cl;
}

// Refuses a name that is not a valid logical name. nPoint tells which name was wrong: kTMD_PT_NOM
// for a declared table, kTMD_PT_NOUVEAU_NOM for the new name of an import.
void TMD_xVerifieNom(const wchar_t* pszNom, unsigned int nPoint) {
  if (!CTableManager::bValidLogicalTableNameSyntax(pszNom))
    xThrowError(32, nPoint, kTMD_ERR_NOM, pszNom != nullptr ? pszNom : L"");
}

// Directory ("." for none), base name and extension of a path.
void TMD_SplitPath(const wchar_t* pszChemin, std::wstring* psRepertoire, std::wstring* psNom,
                   std::wstring* psExtension) {
  // The buffers start out zeroed, so a part the split leaves untouched reads as an empty text, and
  // an empty directory becomes ".".
  wchar_t szRepertoire[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::__SplitPath(pszChemin, szRepertoire, szNom, szExtension);
  *psRepertoire = *szRepertoire != 0 ? szRepertoire : L".";
  *psNom = szNom;
  *psExtension = szExtension;
}

// Whether the key opens the data file, the password taken in its 8-bit or
// wide form: the current key first, then the older one of the lower-case
// text.
bool TMD_bCleAcceptee(const CFileFic& clFichier, CContext* pclContexte, const wchar_t* pszTable,
                      const wchar_t* pszPassword) {
  // The key is computed on the stack and wiped on every way out. The same buffer serves both
  // attempts, the second key overwriting the first.
  u8 abyCle[CTableQB::kTAILLE_CLE] = {};
  const CEffaceSecretAuDepart clEffaceCle(abyCle, sizeof(abyCle));
  // A null password and an empty one are treated alike: one key is tried, and there is no second
  // form to fall back on.
  if (pszPassword == nullptr || *pszPassword == 0) {
    std::string sVide;
    CTableQB::CalculateCryptKeyModif(pclContexte, pszTable, &abyCle, sVide.data());
    return clFichier.bGoodCryptKey(abyCle);
  }
  std::string sAnsi;
  const CTableQB::STManipAUB st = CTableQB::s_stPasswordForm(pszPassword, &sAnsi);
  // This guard takes the address and size of the text, so it comes after s_stPasswordForm has
  // filled the string, and the string must not be resized afterwards. The lower-casing below works
  // in place and keeps both.
  const CEffaceSecretAuDepart clEffaceTexte(sAnsi.data(), sAnsi.size());
  CTableQB::CalculateCryptKeyManip(pclContexte, pszTable, &abyCle, st);
  if (clFichier.bGoodCryptKey(abyCle)) return true;
  // Reached when the key of the text as typed was refused: "AbC" is tried as it stands, then as
  // "abc". The form found above decides which text is lowered, so that both attempts use the same
  // character width.
  if (st.nKind == CTableQB::kMANIP_WIDE) {
    // A copy, because the lowering works in place and the caller's password is const. The guard
    // above covers the 8-bit text alone, hence the wipe by hand.
    std::wstring s = pszPassword;
    STR_ToLower(s.data());
    CTableQB::CalculateCryptKeyModif(pclContexte, pszTable, &abyCle, s.data());
    EffaceSecret(s.data(), s.size() * sizeof(wchar_t));
  } else {
    STR_ToLower(sAnsi.data());
    CTableQB::CalculateCryptKeyModif(pclContexte, pszTable, &abyCle, sAnsi.data());
  }
  return clFichier.bGoodCryptKey(abyCle);
}

}  // namespace

// ---- External data files.

CDataAccess* CTableManager::xpclHDeclareExterne(const wchar_t* pszChemin, const wchar_t* pszNom,
                                                const wchar_t* pszTroisieme) {
  const CSection cs(this);
  // The third argument is either a connection or a password. It goes in as a connection name and
  // comes back in the same variable as what the data file road must use: the text unchanged when
  // no connection bears that name, or null when the connection is the local engine's.
  const wchar_t* pszPassword = pszTroisieme;
  if (pszTroisieme != nullptr && *pszTroisieme != 0 && _xbHDeclareExterneNA(pszChemin, pszNom, &pszPassword)) {
    try {
      return xpclGetUserDataAccess(pszNom, 0, nullptr, 0, 0, 0);
    } catch (...) {
      // As for a data file: a declaration that fails keeps nothing.
      (void)m_hashTableDesc.bCancelDescription(pszGetOriginalName(pszNom), true);
      throw;
    }
  }
  // Reached with no third argument, with a password, or with a local connection. A null password
  // here does not mean none: the callee then looks for one in the parameters of the name. The 1
  // asks for the password to be checked against the file.
  return xpclGetDataAccessFromExternalTableDesc(pszChemin, pszNom, pszPassword, 1, 0, nullptr, 0, 0);
}

// Tries the text as a connection. True means that the table is declared through it and only
// remains to be opened; false means that nothing is declared yet and that the caller must go on
// with a data file, using *ppszConnexion as the password.
bool CTableManager::_xbHDeclareExterneNA(const wchar_t* pszChemin, const wchar_t* pszNom,
                                         const wchar_t** ppszConnexion) {
  CNAQBConnectionDescription* pclConnexion = nullptr;
  try {
    pclConnexion = xpclGetNewConnexionDescription(*ppszConnexion, 1);
  } catch (const CXError& e) {
    // Not a connection: the text is the password.
    if (e.nGetUserErrorCode() == kTMD_ERR_CONNEXION_INCONNUE) return false;
    // Only the unknown connection code turns the text into a password. Any other failure goes up,
    // so that a connection that exists but cannot be described is not mistaken for one.
    throw;
  }
  const CTenueReference<CNAQBConnectionDescription> clTenue(pclConnexion);
  if (pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL) {
    _xHDeclareExterneNA(pszChemin, pszNom, pclConnexion);
    return true;
  }
  // The local engine's connection: the file is declared without password.
  *ppszConnexion = nullptr;
  return false;
}

// ---- Tables reached through a connection.

void CTableManager::xHDeclareExterneNA(const wchar_t* pszSource, const wchar_t* pszNom, const wchar_t* pszUtilisateur,
                                       const wchar_t* pszPassword, const wchar_t* pszSourceCnx,
                                       const wchar_t* pszProvider, int eAcces) {
  // A server provider is refused here before any connection description is made. The server branch
  // of _xHDeclareExterneNA serves the road through _xbHDeclareExterneNA, where the connection is
  // given by name.
  if (CNAQBConnectionDescription::eGetMatchingProvider(pszProvider) == CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    xThrowError(kTM_SOURCE, kTMD_PT_CONNEXION, kTMD_ERR_PROVIDER_SERVEUR);
  CNAQBConnectionDescription* pclConnexion =
      __xpclNewNAConnectionDesc(pszUtilisateur, pszPassword, pszSourceCnx, nullptr, pszProvider, eAcces, nullptr, 0);
  const CTenueReference<CNAQBConnectionDescription> clTenue(pclConnexion);
  _xHDeclareExterneNA(pszSource, pszNom, pclConnexion);
}

// Declares a table whose description comes from a driver or a server, under a name that must be
// valid and free. Both tests come before the driver or server is reached, so a refused name
// changes nothing. The table is not opened here by the driver road, whereas the server road opens
// it too.
void CTableManager::_xHDeclareExterneNA(const wchar_t* pszSource, const wchar_t* pszNom,
                                        CNAQBConnectionDescription* pclConnexion) {
  const CSection cs(this);
  TMD_xVerifieNom(pszNom, kTMD_PT_NOM);
  xVerifyDeclarationNameIsFree(pszNom);
  if (pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    __xHDeclareExterneServeur(pszSource, pszNom, pclConnexion);
    return;
  }
  // The description arrives with one reference, which clDesc gives back at the end of the scope,
  // whether the declaration succeeds or throws.
  CTMDRefDesc clDesc(xpclGetNewTableDescFromNativeAccess(pszSource, pclConnexion));
  clDesc.p()->xSetLogicalName(pszNom);
  // With a kPROVIDER_NATIF connection the physical name read with the description stays; with the
  // other providers that come this far the declared name replaces it.
  if (pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_NATIF) clDesc.p()->m_sNomPhysique = pszNom;
  // The items name their table as their source, so they must follow the new logical name.
  for (CItem* pclItem : clDesc.p()->tabGetItems()) pclItem->xSetSource(pszNom, nullptr);
  // The table is the driver's: no directory of its own.
  xHChangeRep(pszNom, nullptr);
  _xHChangeConnexion(pszNom, pclConnexion);
  // Kept last: if setting the directory or the connection throws, no description has entered the
  // cache and there is nothing to cancel.
  __xKeepTableDesc(clDesc.p(), pszNom, CHashTableDesc::eORIGINE_EXTERNE);
}

// Builds a description from its source without declaring it, and returns it with a reference for
// the caller. A server connection asks the server; any other provider goes through its driver,
// held just for the time of the reading.
CTableDesc* CTableManager::xpclGetNewTableDescFromNativeAccess(const wchar_t* pszTable,
                                                               CNAQBConnectionDescription* pclConnexion) {
  if (pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    std::wstring sFichier = pszTable != nullptr ? pszTable : L"";
    // A name cut short would name another file of the server: refused.
    if (sFichier.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, kTMD_PT_SERVEUR, 72113u, sFichier.c_str());
    wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::__SplitPath(sFichier.c_str(), static_cast<wchar_t*>(nullptr), static_cast<wchar_t*>(nullptr),
                                  szExtension);
    // A file named without extension is taken for a data file: "clients" is asked for as
    // "clients.fic", while "clients.dat" goes as it is.
    if (*szExtension == 0) sFichier += L".fic";
    return __xpclGetTableDescFromQBServer(pclConnexion, sFichier.c_str());
  }
  const int nDriver = CHashNativeDriver::nGetNumNativeDll(pclConnexion->eGetProvider());
  // A negative number means that the provider has no driver. It is refused before the list of
  // drivers is touched, as is a missing engine manager.
  if (nDriver < 0 || gpclQBManager == nullptr) xThrowError(kTM_SOURCE, kTMD_PT_PILOTE, kQB_ERREUR_GPF);
  CHashNativeDriver& clDrivers = gpclQBManager->clGetDrivers();
  INADriver* piDriver = clDrivers.xpiGetDriver(nDriver);
  INADataSourceDescription* piSource = nullptr;
  try {
    // Two forms of failure are caught: the driver says no, or it says yes and gives no source.
    // Both raise its last error, and the catch below then gives back the driver.
    if (!piDriver->bGetTableDescription(pszTable, pclConnexion, &piSource) || piSource == nullptr)
      TMD_xErreurPilote(piDriver, pszTable);
    // The description is built while the source and its driver are both held. The source is
    // released first and the driver after it, on the normal way out as in the catch.
    CTableDesc* pcl = CTableDesc::xpclGetTableDesc(piSource, pclConnexion, nullptr);
    piSource->nExternalRelease();
    clDrivers.ReleaseDriver(piDriver);
    return pcl;
  } catch (...) {
    if (piSource != nullptr) piSource->nExternalRelease();
    clDrivers.ReleaseDriver(piDriver);
    throw;
  }
}

CTableDesc* CTableManager::__xpclGetTableDescFromQBServer(CNAQBConnectionDescription* pclConnexion,
                                                          const wchar_t* pszFichier) {
  const CNAQBConnection* pclCnx = xpclGetConnection(pclConnexion, 1, 1);
  const CQBClient* pclClient = pclCnx != nullptr ? pclCnx->pclGetClient() : nullptr;
  // No connection, no client and a server that does not know the function all end in the same
  // refusal, so the request below is sent only to a server that can answer it.
  if (pclClient == nullptr || !pclClient->vbIsFoncSupported(kTMD_FONCTION_DESCRIPTION_EXTERNE))
    xThrowError(kTM_SOURCE, kTMD_PT_SERVEUR, kTMD_ERR_SANS_DESCRIPTION_EXTERNE,
                pclConnexion->pszGetConnectionDataBase());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  if (const_cast<CQBClient*>(pclClient)->dwGetExternalTableDescEx(pclConnexion, pszFichier, nullptr, 0, &clReponse,
                                                                  &clErreur) != CQBClient::kSTATUT_SUCCES) {
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pclConnexion->pszGetConnectionDataBase());
    throw clErreur;
  }
  const CQBClient::CPair clPair(pclClient);
  CTableDesc* pcl = CQBClient::s_pclLitDescriptionReponse(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(),
                                                          kTMD_OPTIONS_DESCRIPTION_SERVEUR, &clErreur);
  // The reading reports its failure by a null result and leaves the reason in clErreur, which is
  // why the same error object is passed to both steps.
  if (pcl == nullptr) throw clErreur;
  return pcl;
}

// Unlike the driver road, the server makes the declaration itself, for this context's number, and
// answers with the description. This side then keeps that description, points the name's
// parameters at the server's file and opens the table.
void CTableManager::__xHDeclareExterneServeur(const wchar_t* pszSource, const wchar_t* pszNom,
                                              CNAQBConnectionDescription* pclConnexion) {
  CNAQBConnection* pclCnx = xpclGetConnection(pclConnexion, 1, 1);
  CQBClient* pclClient = pclCnx != nullptr ? pclCnx->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, kTMD_PT_SERVEUR, kQB_ERREUR_GPF);
  const CDataAccessParameters* pclExistants = __pclFindParameters(pszNom);
  const std::wstring sPassword =
      pclExistants != nullptr && pclExistants->pszGetPassword() != nullptr ? pclExistants->pszGetPassword() : L"";
  // An absent password and an empty one are kept apart: the server gets null when the parameters
  // hold none, and an empty text when they hold an empty one.
  const wchar_t* pszPassword =
      pclExistants != nullptr && pclExistants->pszGetPassword() != nullptr ? sPassword.c_str() : nullptr;
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  if (pclClient->dwHDeclareExterne(pclConnexion, nGetIdContexte(), pszSource, pszNom, pszPassword,
                                   pclConnexion->pszGetName(), &clReponse, &clErreur) != CQBClient::kSTATUT_SUCCES) {
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pclConnexion->pszGetConnectionDataBase());
    throw clErreur;
  }
  const CQBClient::CPair clPair(pclClient);
  CTMDRefDesc clDesc(CQBClient::s_pclLitDescriptionReponse(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(),
                                                           kTMD_OPTIONS_DESCRIPTION_SERVEUR, &clErreur));
  if (clDesc.p() == nullptr) throw clErreur;
  // The connection is set before the table is opened at the end, since the opening takes it from
  // the parameters of the name.
  _xHChangeConnexion(pszNom, pclConnexion);
  // From here on the name is taken in the cache, so each later step stands inside the try, whose
  // catch closes the access if it got as far as opening and cancels the description.
  __xKeepTableDesc(clDesc.p(), pszNom, CHashTableDesc::eORIGINE_EXTERNE);
  try {
    // The table's file on the server: its directory and its name.
    wchar_t szRepertoire[CDiskFileChemins::kTailleChemin] = {};
    wchar_t szFichier[CDiskFileChemins::kTailleChemin] = {};
    wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
    std::wstring sSource = pszSource != nullptr ? pszSource : L"";
    // The length is tested before the split, which writes into buffers of fixed size. Being inside
    // the try, this refusal also forgets the declaration.
    if (sSource.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, kTMD_PT_SERVEUR, kQB_ERREUR_GPF);
    CDiskFileChemins::__SplitPath(sSource.c_str(), szRepertoire, szFichier, szExtension);
    CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszNom, nullptr, true, true);
    // The source is spread over the parameters: "clients.fic" gives the directory "." and the
    // physical name "clients".
    pclParametres->xSetDirectory(*szRepertoire != 0 ? szRepertoire : L".", false);
    pclParametres->xSetPhysicalName(szFichier, true);
    (void)xpclGetUserDataAccess(pszNom, 0, nullptr, 0, 0, 0);
  } catch (...) {
    // Nothing keeps the name declared: a second try must not meet 70103.
    if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom)) CloseDataAccess(pcl);
    (void)m_hashTableDesc.bCancelDescription(pszNom, true);
    throw;
  }
}

CDataAccess* CTableManager::xpclGetDataAccessFromExternalTableDesc(const wchar_t* pszChemin, const wchar_t* pszNom,
                                                                   const wchar_t* pszPassword,
                                                                   signed char bCheckPassword,
                                                                   signed char /*bInutilise*/,
                                                                   signed char* pbProtected, u32 nOptions,
                                                                   int eCache) {
  const CSection cs(this);
  // Both tests come before the parameters are asked for, so that a refused name does not touch
  // them.
  TMD_xVerifieNom(pszNom, kTMD_PT_NOM);
  xVerifyDeclarationNameIsFree(pszNom);
  CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszNom, nullptr, true, true);
  // The password may be the parameters' own, which the access changes.
  const std::wstring sPassword = pszPassword != nullptr ? pszPassword : pclParametres->pszGetPassword() != nullptr
                                                                            ? pclParametres->pszGetPassword()
                                                                            : L"";
  // The argument wins over the parameters whenever it is not null, even if it is empty. When
  // neither has a password, psz stays null instead of pointing at the empty copy.
  const bool bPassword = pszPassword != nullptr || pclParametres->pszGetPassword() != nullptr;
  const wchar_t* psz = bPassword ? sPassword.c_str() : nullptr;
  CTMDRefDesc clDesc(xpclGetExternalTableDesc(pclParametres, pszChemin, psz, bCheckPassword, pbProtected));
  // The description is renamed only now that the file is read: the password test inside
  // xpclGetExternalTableDesc computes its key from the logical name stored in the file.
  clDesc.p()->xSetAliasedLogicalName(pszNom);
  __xKeepTableDesc(clDesc.p(), pszNom, CHashTableDesc::eORIGINE_EXTERNE);
  try {
    // Directory, physical name and extension must be in place before the opening that follows,
    // which finds the file through them.
    __xChangeRepNomForExternalTableDesc(pszChemin, pszNom, clDesc.p());
    CDataAccess* pcl = xpclGetUserDataAccess(pszNom, 0, nullptr, 0, static_cast<int>(nOptions), eCache);
    // The password goes to the access when it was to be checked or when the description is marked
    // secure. So a caller that passes 0 for bCheckPassword still has its password used on a secure
    // table.
    if (bCheckPassword || clDesc.p()->bGetSecure()) {
      if (CTableAccess* pclTA = pcl->vpclCastToTableAccess()) pclTA->xHPasse(psz);
    } else {
      // The table opens on the key its file holds.
      pcl->vSetOpenWithUserPassword(false);
    }
    return pcl;
  } catch (...) {
    // Nothing keeps the name declared: a second try must not meet 70103.
    if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom)) CloseDataAccess(pcl);
    (void)m_hashTableDesc.bCancelDescription(pszGetOriginalName(pszNom), true);
    // The error goes up unchanged once the name is free again. The access is closed before its
    // description is cancelled.
    throw;
  }
}

// Opens the data file for reading just long enough to take the description it stores, and returns
// it with a reference for the caller. pclParametres may be null, in which case no library is
// searched and the file is read from disk. *pbProtected is written only once the file is open and
// the password accepted or not checked.
CTableDesc* CTableManager::xpclGetExternalTableDesc(CDataAccessParameters* pclParametres, const wchar_t* pszChemin,
                                                    const wchar_t* pszPassword, signed char bCheckPassword,
                                                    signed char* pbProtected) {
  if (pszChemin == nullptr || *pszChemin == 0) xThrowError(kTM_SOURCE, kTMD_PT_LECTURE, 72121u);
  const CSection cs(this);
  // The set of an upgrade's exchange that died is put back before its
  // description is read (the open refuses it when it cannot be).
  CNoteEchange::ReprendSiMarque(pszChemin);
  CFileFic clFichier(nullptr);
  // The lock mode and method come from the context's default parameters and are set before the
  // opening, so that they hold for it.
  clFichier.SetMode(m_clDefaultParameters.eGetLockMode());
  clFichier.pclGetLocks()->SetLockMethod(m_clDefaultParameters.eGetLockMethode());
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  if (pclParametres != nullptr) {
    u64 nBibliotheque = 0;
    if (IXStream* pi = CQBFile::xpiGetVJLElement(pclParametres, pszChemin, kTMD_ELEMENT_FIC, piVM, &nBibliotheque,
                                                 false)) {
      // When a library holds the file, its stream is attached before xOpen.
      clFichier.SetStream(pi);
      pi->dwRelease();  // the file holds it
    }
  }
  try {
    clFichier.xOpen(pszChemin, L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                    IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (CXError& e) {
    // Only a signature refusal on a file recognised as of the older generation gets the extra
    // message. The error is caught by reference and rethrown as is, so the additions travel with
    // it; all other errors pass untouched.
    if (e.nNumErrorId() > 0 && e.nGetErrorId(0) == CVJFile::kMSG_SIGNATURE && QBMISC_bVornix5File(pszChemin)) {
      e.AddUserMessage(&gstMyModuleInfo7, kTMD_MSG_ANCIENNE_GENERATION, pszChemin);
      e.SetDetailId(kTMD_DETAIL_ANCIENNE_GENERATION);
    }
    throw;
  }
  CTableDesc* pcl = clFichier.pclGetTableDesc();
  if (pcl == nullptr) xThrowError(kTM_SOURCE, kTMD_PT_LECTURE, kQB_ERREUR_GPF);
  // The key is tested against the logical name found in the file, not the one being declared,
  // since the name enters the computation of the key. A protected file is not tested at all when
  // bCheckPassword is 0.
  if (bCheckPassword && clFichier.bPasswordProtected() &&
      !TMD_bCleAcceptee(clFichier, m_pclContext, pcl->pszGetLogicalName(), pszPassword)) {
    clFichier.Close();
    xThrowError(kTM_SOURCE, kTMD_PT_MOT_DE_PASSE, kTMD_ERR_MOT_DE_PASSE, pszChemin);
  }
  if (pbProtected != nullptr) *pbProtected = clFichier.bPasswordProtected() ? 1 : 0;
  // Our reference is taken before the file is closed: the description belongs to the file until
  // then, and the caller uses it afterwards.
  pcl->dwAddRef();
  // A table is built on it: its writes walk the key and memo lists, which
  // the file's items are read without.
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  clFichier.Close();
  return pcl;
}

// Splits the path over the places the opening reads: the directory and the physical name go to the
// parameters of the name, the extension to the description. For "clients.fic" these are ".",
// "clients" and the extension; a path with no extension sets null.
void CTableManager::__xChangeRepNomForExternalTableDesc(const wchar_t* pszChemin, const wchar_t* pszNom,
                                                        CTableDesc* pclDesc) {
  std::wstring sRepertoire, sFichier, sExtension;
  TMD_SplitPath(pszChemin, &sRepertoire, &sFichier, &sExtension);
  // The table keeps the analysis's connection.
  xHChangeConnexion(pszNom, L"");
  xHChangeRep(pszNom, sRepertoire.c_str());
  xpclGetDataAccessParameters(pszNom, nullptr, true, true)->xSetPhysicalName(sFichier.c_str(), true);
  pclDesc->xSetExtension(sExtension.empty() ? nullptr : sExtension.c_str());
}

// ---- Descriptions of other analyses.

void CTableManager::xImportTableDesc(const wchar_t* pszNom, const wchar_t* pszChemin, const wchar_t* pszPassword,
                                     const wchar_t* pszNouveauNom, int eMode) {
  const CSection cs(this);
  // Only the name the table will bear here must be free. With a new name, pszNom merely says which
  // table to look for in the other analysis, and may already be in use in this one.
  const bool bNouveau = pszNouveauNom != nullptr && *pszNouveauNom != 0;
  if (bNouveau) {
    TMD_xVerifieNom(pszNouveauNom, kTMD_PT_NOUVEAU_NOM);
    xVerifyDeclarationNameIsFree(pszNouveauNom);
  } else {
    xVerifyDeclarationNameIsFree(pszNom);
  }
  CTMDRefDesc clDesc(__xpclImportTableDescFromVJD(pszNom, pszChemin, pszPassword, pszNouveauNom, 1, eMode));
  // A file of a version this engine reads but does not import from.
  if (clDesc.p() == nullptr)
    xThrowError(kTM_SOURCE, kTMD_PT_NON_IMPORTABLE, kTMD_ERR_SANS_VERSION, pszNom, pszChemin, L"7");
  if (bNouveau) {
    // A renamed import must not keep traces of its old name: the items get the new one as their
    // source, and the abbreviation chosen for the old name is cleared.
    clDesc.p()->xSetLogicalName(pszNouveauNom);
    clDesc.p()->xSetAbbreviation(L"");
    for (CItem* pclItem : clDesc.p()->tabGetItems()) pclItem->xSetSource(pszNouveauNom, nullptr);
  }
  // The key is read back from the description, so it is the new name when one was given, and
  // otherwise the name as the other analysis has it.
  __xKeepTableDesc(clDesc.p(), clDesc.p()->pszGetLogicalName(), CHashTableDesc::eORIGINE_EXTERNE);
}

// Finds the description in the project or in the analysis file, then gives the name a local
// connection if its present one leads elsewhere. Returns a reference for the caller, or null for a
// version that is read but not imported; both callers here turn that null into an error.
CTableDesc* CTableManager::__xpclImportTableDescFromVJD(const wchar_t* pszNom, const wchar_t* pszChemin,
                                                        const wchar_t* pszPassword, const wchar_t* pszNouveauNom,
                                                        signed char bChangeConnection, int eMode) {
  // Null from the project means that it does not hold this analysis, and the file itself is then
  // read. Any other mode goes straight to the file.
  CTableDesc* pclImporte =
      eMode == kTMD_IMPORT_PROJET ? __xpclImportTableDescFromProject(pszNom, pszChemin, pszPassword) : nullptr;
  if (pclImporte == nullptr) {
    u16 wVersion = 0;
    if (!CVJDANALYSE::xbGetVersion(pszChemin, &wVersion))
      xThrowError(kTM_SOURCE, kTMD_PT_SANS_VERSION, kTMD_ERR_SANS_VERSION, pszNom, pszChemin, L"7");
    // The order matters: generations 4 and 5 get an error of their own before the general test,
    // which would give a mere null.
    if (CVJDANALYSE::s_bIsVersionVJ5(wVersion) || CVJDANALYSE::s_bIsVersionVJ4(wVersion))
      xThrowError(kTM_SOURCE, kTMD_PT_ANCIENNE, kTMD_ERR_ANCIENNE, pszChemin, pszNom);
    if (!CVJDANALYSE::s_bIsVersionSupportedAndGreaterThan6(wVersion)) return nullptr;
    pclImporte = __xpclImportTableDescFromVJD6(pszNom, pszChemin, pszPassword);
  }
  // Held during the connection step, so that a throw there releases the description.
  CTMDRefDesc clDesc(pclImporte);
  if (bChangeConnection) {
    const wchar_t* pszCible = pszNouveauNom != nullptr && *pszNouveauNom != 0 ? pszNouveauNom : pszNom;
    // Asked with false, false, the parameters may be missing and are tested, unlike the true, true
    // calls elsewhere whose result is used at once.
    CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszCible, nullptr, false, false);
    CNAQBConnectionDescription* pclConnexion =
        pclParametres != nullptr ? pclParametres->xpclGetConnectionDescription(false) : nullptr;
    // The connection of the name counts first, then the context's default. If there is neither, or
    // if the one found is already local, nothing is changed.
    if (pclConnexion == nullptr) pclConnexion = m_clDefaultParameters.xpclGetConnectionDescription(false);
    if (pclConnexion != nullptr && pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL) {
      // The imported table is a data file of the local engine.
      auto* pclLocale = new CNAQBConnectionDescription();
      // This count is ours and is dropped on both ways out, after _xHChangeConnexion has had the
      // connection.
      pclLocale->dwAddRef();
      try {
        pclLocale->xSetConnectionProvider(kTMD_PROVIDER_LOCAL);
        pclLocale->SetProvider(CNAQBConnectionDescription::kPROVIDER_LOCAL);
        pclLocale->SetConnectionAccess(-1);
        _xHChangeConnexion(pszCible, pclLocale);
      } catch (...) {
        pclLocale->dwRelease();
        throw;
      }
      pclLocale->dwRelease();
    }
  }
  return clDesc.pRelache();
}

// Asks the running project for the analysis. Null means that there is no project data or that the
// project does not hold this element; a failure to open what was found is an error and goes up.
CTableDesc* CTableManager::__xpclImportTableDescFromProject(const wchar_t* pszNom, const wchar_t* pszChemin,
                                                            const wchar_t* pszPassword) {
  IVMData* piVMData = gpclQBManager != nullptr ? gpclQBManager->piGetVMData() : nullptr;
  if (piVMData == nullptr) return nullptr;
  CSimpleBuffer clContenu;
  wchar_t szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE] = {};
  STGetExecParam stDemande;
  stDemande.pszNomPhysique = pszChemin;
  stDemande.nGenre = vjd::kTYPE_ELEMENT;
  stDemande.pclBuffer = &clContenu;
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  stDemande.pclContexteAppelant = piVM != nullptr ? piVM->pGetContexteVM() : nullptr;
  stDemande.pszCheminTrouve = szTrouve;
  // Not an element of the project: the file is read as it stands.
  if (piVMData->pclGetExecEx(&stDemande) != nullptr) return nullptr;
  szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE - 1] = 0;
  CAnalysis clAnalyse;
  clAnalyse.dwAddRef();  // ours, for the life of this scope
  // The project answers either with the content itself or with a place to find it. Content is
  // opened from the buffer, while an empty buffer means a file, opened at the path found or,
  // failing that, at the path given.
  if (clContenu.nGetSize() > 0)
    clAnalyse.xOpen(pszChemin, pszPassword, &clContenu, szTrouve[0] != 0 ? szTrouve : nullptr);
  else
    clAnalyse.xOpen(szTrouve[0] != 0 ? szTrouve : pszChemin, pszPassword, nullptr, nullptr);
  return clAnalyse.xpclGetTableDesc(this, nullptr, pszNom, false, true);
}

CTableDesc* CTableManager::__xpclImportTableDescFromVJD6(const wchar_t* pszNom, const wchar_t* pszChemin,
                                                         const wchar_t* pszPassword) {
  CAnalysis clAnalyse;
  clAnalyse.dwAddRef();  // ours, for the life of this scope
  clAnalyse.xOpen(pszChemin, pszPassword, nullptr, nullptr);
  // A clone of its own: the temporary analysis goes with this scope.
  return clAnalyse.xpclGetTableDesc(this, nullptr, pszNom, false, true);
}

// Returns a description with a reference for the caller. With a path it comes from that analysis;
// without one, from the cache of this context and then from its own analysis, under the original
// name behind an alias.
CTableDesc* CTableManager::__xpclGetTableDescFromNameWithRef(const wchar_t* pszNom, const wchar_t* pszChemin,
                                                             const wchar_t* pszPassword) {
  const CSection cs(this);
  if (pszChemin != nullptr && *pszChemin != 0) {
    // The 0 leaves the connection of the name alone, since nothing is declared here, and mode 2
    // skips the project and reads the file.
    CTableDesc* pcl = __xpclImportTableDescFromVJD(pszNom, pszChemin, pszPassword, nullptr, 0, 2);
    if (pcl == nullptr)
      xThrowError(kTM_SOURCE, kTMD_PT_NON_IMPORTABLE, kTMD_ERR_SANS_VERSION, pszNom, pszChemin, L"7");
    return pcl;
  }
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  CTableDesc* pcl = __pclGetTableDesc(pszOriginal, nullptr);
  if (pcl == nullptr) {
    if (m_pclAnalysis == nullptr)
      xThrowError(kTM_SOURCE, kTMD_PT_SANS_ANALYSE, kTMD_ERR_SANS_ANALYSE, pszOriginal != nullptr ? pszOriginal : L"");
    pcl = xpclGetAnalysisTableDesc(pszOriginal, false);
  }
  // The cache and the analysis lend their description, so a reference is added here; the import
  // above already returns one.
  pcl->dwAddRef();
  return pcl;
}

}  // namespace vj
