// Where a context's tables lie: the directory substitutions (a directory as
// the program writes it, replaced by another one wherever the engine turns a
// described directory into a real one), the directory, physical name and
// location the program chose per table or for every table, the full paths
// of local data files, and the server-relative names of tables on a
// database server.
//
// A data file's path is never cut to fit: one longer than a path is refused
// with its whole text, since a cut path names another file.
#include <cstddef>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

constexpr std::size_t kTMR_LARGEUR_CHEMIN = 261;
constexpr int kTMR_NATIF = 13;

// The main directory as it replaces the marker: spaces at both ends
// removed, "." for nothing, a trailing separator removed.
std::wstring TmrBase(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  const std::size_t nDebut = s.find_first_not_of(L' ');
  if (nDebut == std::wstring::npos) return L".";
  s = s.substr(nDebut, s.find_last_not_of(L' ') - nDebut + 1);
  if (s.size() > 1 && (s.back() == L'/' || s.back() == L'\\')) s.pop_back();
  return s;
}

bool TmrVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

bool TmrSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

// ---- Substitutions.

void CTableManager::xHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) {
  if (pszRepertoire == nullptr) return;
  if (pszSubstitut == nullptr || *pszSubstitut == 0)
    m_hashFileName.xCancel(pszRepertoire);
  else
    m_hashFileName.xInsert(pszRepertoire, pszSubstitut);
}

const wchar_t* CTableManager::pszGetSubstDir(const wchar_t* pszRepertoire) const {
  return m_hashFileName.pzSearch(pszRepertoire, pszRepertoire);
}

namespace {

// The directory after substitution and marker replacement, whole.
std::wstring TmrSubstitue(const CTableManager& cl, const wchar_t* pszRepertoire, const wchar_t* pszPrincipal) {
  // Read in place: a copy is made only of the text that goes out.
  const std::wstring_view sRepertoire = pszRepertoire != nullptr ? std::wstring_view(pszRepertoire) : std::wstring_view();
  if (sRepertoire.find(CTableDesc::kMARQUE_REPERTOIRE) != std::wstring_view::npos) {
    const bool bPrincipal = !TmrVide(pszPrincipal);
    return CTableDesc::sWithDirectory(std::wstring(sRepertoire),
                                      TmrBase(bPrincipal ? cl.pszGetSubstDir(pszPrincipal) : cl.pszGetSubstDir(L".")));
  }
  if (!sRepertoire.empty()) return cl.pszGetSubstDir(pszRepertoire);
  return cl.pszGetSubstDir(L".");
}

// The same directory read in place where no marker is replaced (the
// substitution's text, the directory given, or "."), else made in
// *psTampon: valid while the table manager's section is held and its
// substitutions stay as they are.
std::wstring_view TmrSubstitueVue(const CTableManager& cl, const wchar_t* pszRepertoire, const wchar_t* pszPrincipal,
                                  std::wstring* psTampon) {
  const std::wstring_view sRepertoire =
      pszRepertoire != nullptr ? std::wstring_view(pszRepertoire) : std::wstring_view();
  if (sRepertoire.find(CTableDesc::kMARQUE_REPERTOIRE) != std::wstring_view::npos) {
    *psTampon = TmrSubstitue(cl, pszRepertoire, pszPrincipal);
    return *psTampon;
  }
  const wchar_t* psz = cl.pszGetSubstDir(!sRepertoire.empty() ? pszRepertoire : L".");
  return psz != nullptr ? std::wstring_view(psz) : std::wstring_view();
}

}  // namespace

void CTableManager::GetSubstDirectory(const wchar_t* /*pszNom*/, const wchar_t* pszRepertoire,
                                      const wchar_t* pszPrincipal, std::wstring* psSortie) const {
  std::wstring s = TmrSubstitue(*this, pszRepertoire, pszPrincipal);
  if (s.size() > kTMR_LARGEUR_CHEMIN) s.resize(kTMR_LARGEUR_CHEMIN);
  *psSortie = std::move(s);
}

void CTableManager::xGetSubstDirectory(const wchar_t* /*pszNom*/, const wchar_t* pszRepertoire,
                                       const wchar_t* pszPrincipal, std::wstring* psSortie) const {
  std::wstring s = TmrSubstitue(*this, pszRepertoire, pszPrincipal);
  if (s.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, 54, 72113u, s.c_str());
  *psSortie = std::move(s);
}

// ---- The program's choices.

const wchar_t* CTableManager::pszGetChangedDirectory(const wchar_t* pszNom, const wchar_t* pszDefaut) const {
  const CSection cs(this);
  const CDataAccessParameters* pcl = TmrVide(pszNom) ? nullptr : __pclParametresRetenus(pszNom);
  const wchar_t* psz = pcl != nullptr ? pcl->pszGetDirectory() : nullptr;
  if (TmrVide(psz)) psz = m_clDefaultParameters.pszGetDirectory();
  return TmrVide(psz) ? pszDefaut : psz;
}

void CTableManager::GetDirectory(const wchar_t* pszNom, const wchar_t* pszDefaut, const wchar_t* pszPrincipal,
                                 std::wstring* psSortie) const {
  const CSection cs(this);
  GetSubstDirectory(pszNom, pszGetChangedDirectory(pszNom, pszDefaut), pszPrincipal, psSortie);
}

const wchar_t* CTableManager::pszGetChangeName(const wchar_t* pszNom, const wchar_t* pszDefaut) {
  const CSection cs(this);
  const wchar_t* psz = xpclGetDataAccessParameters(pszNom, nullptr, true, true)->pszGetPhysicalName();
  return TmrVide(psz) ? pszDefaut : psz;
}

// ---- Full paths of data files.

void CTableManager::xMakeFullTablePath(std::wstring* psSortie, const wchar_t* pszNom, const wchar_t* pszPrincipal,
                                       const wchar_t* pszRepertoire, const wchar_t* pszPhysique,
                                       const wchar_t* pszExtension) {
  const CSection cs(this);
  std::wstring sTampon;
  std::wstring_view sRepertoire = TmrSubstitueVue(*this, pszGetChangedDirectory(pszNom, pszRepertoire), pszPrincipal,
                                                  &sTampon);
  if (sRepertoire.empty()) sRepertoire = L".";
  // The directory is read in place: the name's parameters, which the
  // changed name may make, are no text it reads.
  const wchar_t* pszFichier = pszGetChangeName(pszNom, pszPhysique);
  // The whole path's room at once: the directory, a separator, the name,
  // a dot and the extension, each mapped into it (a mapping through the
  // locale may make it longer: the string grows then).
  std::wstring s;
  s.reserve(sRepertoire.size() + 2 + (TmrVide(pszFichier) ? 0 : std::wcslen(pszFichier)) +
            (TmrVide(pszExtension) ? 0 : std::wcslen(pszExtension)));
  s.assign(sRepertoire);
  if (!TmrSeparateur(s.back())) s += L'/';
  QBMISC_AjouteDataFileName(&s, pszFichier);
  if (!TmrVide(pszExtension)) {
    if (*pszExtension != L'.') s += L'.';
    QBMISC_AjouteDataFileName(&s, pszExtension);
  }
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  if (s.front() != L'/') {
    // Made absolute whole, in room enough for any result: only then is its
    // length judged.
    std::vector<wchar_t> tab(s.size() + 4 * kTMR_LARGEUR_CHEMIN);
    const unsigned n = CDiskFileChemins::GetFullPathName(s.c_str(), static_cast<unsigned>(tab.size()), tab.data(),
                                                         nullptr);
    if (n == 0 || n >= tab.size()) xThrowError(kTM_SOURCE, 50, 72113u, s.c_str());
    s.assign(tab.data(), n);
  }
  if (s.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, 51, 72113u, s.c_str());
  *psSortie = std::move(s);
}

std::wstring CTableManager::xsMakeFullTablePath(const wchar_t* pszNom, const CTableDesc* pclDesc,
                                                const wchar_t* pszExtension, int eDataType) {
  if (eDataType == -1) eDataType = pclDesc->m_eTypeDonnees;
  const CSection cs(this);
  if (eDataType == 4 || eDataType == 10 || eDataType == 17) {
    wchar_t* psz = CTableMemory::xpzCreateIdentification(m_nIdContexte, pszGetOriginalName(pszNom));
    std::wstring s = psz;
    delete[] psz;
    return s;
  }
  // The parameters of the name, with the description's abbreviation.
  xpclGetDataAccessParameters(pszNom, pclDesc->vpszGetAbbreviation(), true, true);
  if (eDataType == kTMR_NATIF) return pszGetChangeName(pszNom, pclDesc->pszGetDBTableName());
  // A connection of the analysis to local files (the registered one of its
  // name, else the description's) gives its source as the table's
  // directory, unless the program changed the table's connection.
  const wchar_t* pszRepertoire = pclDesc->pszGetDescribedDefaultDirectory();
  const CNAQBConnectionDescription* pclConnexion = pclDesc->pclGetConnection();
  if (pclConnexion != nullptr && pclGetHChangeConnectionDesc(pszNom) == nullptr) {
    pclConnexion = __xpclGetHDecritConnectionDesc(const_cast<CNAQBConnectionDescription*>(pclConnexion));
    if (pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL &&
        !TmrVide(pclConnexion->pszGetConnectionDataBase()))
      pszRepertoire = pclConnexion->pszGetConnectionDataBase();
  }
  const wchar_t* pszPhysique = pclDesc->pszGetPhysicalName();
  if (TmrVide(pszPhysique)) pszPhysique = pclDesc->pszGetLogicalName();
  std::wstring s;
  xMakeFullTablePath(&s, pszNom, pclDesc->pszGetSubstDirectory(), pszRepertoire, pszPhysique, pszExtension);
  return s;
}

void CTableManager::__xGetTableLocation(std::wstring* psSortie, const wchar_t* pszNom) {
  const CSection cs(this);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  if (const CTableDesc* pclDesc = __pclGetTableDesc(pszGetOriginalName(pszNom), &eOrigine)) {
    xMakeFullTablePath(psSortie, pszNom, pclDesc->pszGetSubstDirectory(), pclDesc->pszGetDescribedDefaultDirectory(),
                       pclDesc->pszGetPhysicalName(), pclDesc->pszGetExtensionWithDefault());
    return;
  }
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 53, 70114u, pszNom != nullptr ? pszNom : L"");
  wchar_t szPrincipal[kTMR_LARGEUR_CHEMIN] = {0};
  wchar_t szRepertoire[kTMR_LARGEUR_CHEMIN] = {0};
  wchar_t szPhysique[kTMR_LARGEUR_CHEMIN] = {0};
  wchar_t szExtension[kTMR_LARGEUR_CHEMIN] = {0};
  m_pclAnalysis->xGetTableLocation(pszGetOriginalName(pszNom), szPrincipal, szRepertoire, szPhysique, szExtension);
  xMakeFullTablePath(psSortie, pszNom, szPrincipal, szRepertoire, szPhysique,
                     szExtension[0] != 0 ? szExtension : L".fic");
}

// ---- Tables of a database server.

void CTableManager::GetPhysicalDirectoryCS(const wchar_t* pszNom, const CTableDesc* pclDesc,
                                           std::wstring* psSortie) const {
  const wchar_t* psz = pszGetChangedDirectory(pszNom, pclDesc != nullptr ? pclDesc->pszGetDefaultDirectory() : nullptr);
  std::wstring s = psz != nullptr ? psz : L"";
  if (s.empty() || s == L".") {
    *psSortie = L".";
    return;
  }
  if (!(s.size() >= 2 && s[0] == L'.' && TmrSeparateur(s[1]))) s = L"./" + s;
  while (s.size() > 1 && TmrSeparateur(s.back())) s.pop_back();
  *psSortie = std::move(s);
}

void CTableManager::GetPhysicalNameCS(const wchar_t* pszNom, const CTableDesc* pclDesc, std::wstring* psSortie) {
  if (pclDesc->m_bVue) {
    *psSortie = pszNom != nullptr ? pszNom : L"";
    return;
  }
  std::wstring s;
  GetPhysicalDirectoryCS(pszNom, pclDesc, &s);
  s += L'/';
  s += pszGetChangeName(pszNom, pclDesc->pszGetPhysicalName());
  s += pclDesc->pszGetExtensionWithDefault();
  *psSortie = std::move(s);
}

void CTableManager::xGetPhysicalNameCS(const wchar_t* pszNom, std::wstring* psSortie) {
  const CSection cs(this);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  CTableDesc* pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), &eOrigine);
  pclDesc->dwAddRef();
  try {
    GetPhysicalNameCS(pszNom, pclDesc, psSortie);
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  pclDesc->dwRelease();
}

CDataAccess* CTableManager::pclGetDataAccessCSFromPhysicalName(const CNAQBConnection* pclConnexion,
                                                              const wchar_t* pszBase, const wchar_t* pszPhysique) {
  // Names compared ignoring case and accents.
  constexpr unsigned int kCOMPARAISON = 3;
  const std::wstring sId = CDataAccessQBClient::s_sIdTableCS(pclConnexion, pszBase, pszPhysique);
  const CSection cs(this);
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    if (pcl->eGetAccessType() != CDataAccessQBClient::kTYPE) continue;
    if (STR_nCompareW(static_cast<const CDataAccessQBClient*>(pcl)->pszGetTableIdCS(), sId.c_str(), kCOMPARAISON) == 0)
      return pcl;
  }
  return nullptr;
}

std::wstring CTableManager::csGetLogicalNameFromPhysicalNameCS(const wchar_t* pszPhysique) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr || pszPhysique == nullptr) return std::wstring();
  const auto Sans = [](const wchar_t* psz) {
    return psz[0] == L'.' && TmrSeparateur(psz[1]) ? psz + 2 : psz;
  };
  const wchar_t* pszCherche = Sans(pszPhysique);
  for (u32 i = 0; i < m_pclAnalysis->wGetNbFichier(); ++i) {
    stVJDINFOFICHIER st;
    if (!m_pclAnalysis->xbGetInfoFichier(i, &st)) continue;
    const std::wstring sNom = st.sNom.pszGet();
    std::wstring s;
    xGetPhysicalNameCS(sNom.c_str(), &s);
    if (STR_nCompareW(Sans(s.c_str()), pszCherche, STRCMP_IGNORE_CASSE) == 0) return sNom;
  }
  return std::wstring();
}

// ---- The language's changes.

namespace {

// The name a language function designates: empty, the last used access's.
std::wstring TmrNom(const CTableManager& cl, const wchar_t* pszNom) {
  if (!TmrVide(pszNom)) return pszNom;
  return cl.xpclGetLastUsedDataAccess()->pszGetName();
}

}  // namespace

void CTableManager::_xChangeRepAll(const wchar_t* pszRepertoire) {
  const CSection cs(this);
  m_clDefaultParameters.xSetDirectory(pszRepertoire, true);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xSetDirectory(nullptr, true);
}

void CTableManager::xHChangeRep(const wchar_t* pszNom, const wchar_t* pszRepertoire) {
  const CSection cs(this);
  if (pszNom != nullptr && std::wcscmp(pszNom, L"*") == 0) {
    __CloseAllDataAccess();
    _xChangeRepAll(pszRepertoire);
    return;
  }
  const std::wstring sNom = TmrNom(*this, pszNom);
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(sNom.c_str())) CloseDataAccess(pcl);
  // A native table's directory is its connection's source.
  if (__bNativeTable(sNom.c_str()))
    xHConnecteNA(sNom.c_str(), nullptr, nullptr, pszRepertoire, nullptr, -1, nullptr, 0);
  xpclGetDataAccessParameters(sNom.c_str(), nullptr, true, true)->xSetDirectory(pszRepertoire, true);
}

bool CTableManager::__bNativeTable(const wchar_t* pszNom) {
  const CSection cs(this);
  CNAQBConnectionDescription* pcl = nullptr;
  try {
    CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
    pcl = __xpclGetCorrespondingConnection(pszNom, xpclGetTableDesc(pszGetOriginalName(pszNom), &eOrigine));
  } catch (const CXError&) {
    // A name without description: no table of a driver.
    return false;
  }
  if (pcl == nullptr) return false;
  const int eProvider = pcl->eGetProvider();
  pcl->dwRelease();
  return eProvider != CNAQBConnectionDescription::kPROVIDER_LOCAL &&
         eProvider != CNAQBConnectionDescription::kPROVIDER_SERVEUR;
}

void CTableManager::_xChangeLocationAll(int eLocation, int nNombre, const CAny* pValeurs) {
  const CSection cs(this);
  m_clDefaultParameters.xSetLocation(eLocation, nNombre, pValeurs);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xSetLocation(eLocation, nNombre, pValeurs);
}

void CTableManager::xHChangeLocalisation(const wchar_t* pszNom, int eLocation, int nNombre, const CAny* pValeurs) {
  const CSection cs(this);
  if (pszNom != nullptr && std::wcscmp(pszNom, L"*") == 0) {
    __CloseAllDataAccess();
    _xChangeLocationAll(eLocation, nNombre, pValeurs);
    return;
  }
  const std::wstring sNom = TmrNom(*this, pszNom);
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(sNom.c_str())) CloseDataAccess(pcl);
  xpclGetDataAccessParameters(sNom.c_str(), nullptr, true, true)->xSetLocation(eLocation, nNombre, pValeurs);
}

}  // namespace vj
