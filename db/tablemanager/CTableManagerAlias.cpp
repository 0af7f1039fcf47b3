// The aliases of a context: second logical names of its tables. An alias
// reads the description of the table it stands for (followed through
// aliases of aliases) and, unless the program chooses otherwise, a data file
// of its own named after it in that table's directory.
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/items/CItemNameExtractor.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IVMData.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// The project element type of the project's queries.
constexpr unsigned long kTMA_REQUETE_PROJET = 5;
// An alias has fewer characters than this.
constexpr std::size_t kTMA_LONGUEUR_ALIAS = 256;

bool TmaRequeteProjet(const std::wstring& s) {
  IVMData* pi = gpclQBManager != nullptr ? gpclQBManager->piGetVMData() : nullptr;
  return pi != nullptr && pi->dwGetType(s.c_str()) == kTMA_REQUETE_PROJET;
}

// The table descriptions a call holds (one external reference each, null
// entries allowed), given back when it ends, also on an error.
class TmaDescsTenues {
 public:
  explicit TmaDescsTenues(std::vector<CTableDesc*>* ptab) : m_ptab(ptab) {}
  ~TmaDescsTenues() {
    for (CTableDesc* pcl : *m_ptab)
      if (pcl != nullptr) pcl->nExternalRelease();
  }
  TmaDescsTenues(const TmaDescsTenues&) = delete;
  TmaDescsTenues& operator=(const TmaDescsTenues&) = delete;

 private:
  std::vector<CTableDesc*>* m_ptab;
};

std::vector<std::wstring> TmaListe(const wchar_t* psz) {
  std::vector<std::wstring> tab;
  if (psz == nullptr || *psz == 0) return tab;
  // One table may get several aliases in one call.
  CItemNameExtractor cl;
  cl.SetDuplicatesCheck(false);
  cl.xExtraction(psz, &tab, false);
  return tab;
}

bool TmaMemeNom(const wchar_t* a, const wchar_t* b) { return STR_nCompareW(a, b, STRCMP_STANDARD) == 0; }

}  // namespace

void CTableManager::xHAlias(const wchar_t* pszSources, const wchar_t* pszAlias, const wchar_t* pszSeconds) {
  const CSection cs(this);
  if (pszAlias == nullptr || *pszAlias == 0) {
    if (pszSources != nullptr && std::wcscmp(pszSources, L"*") == 0) {
      // Every key: alias names and second names.
      std::vector<std::wstring> tabCles;
      unsigned int nPos = 0;
      void* pValeur = nullptr;
      void* pCle = nullptr;
      while (m_clAlias.bParseTable(&nPos, false, &pValeur, &pCle)) tabCles.emplace_back(static_cast<wchar_t*>(pCle));
      for (const std::wstring& s : tabCles) {
        bCloseDataSource(s.c_str());
        if (!__bXMLTable(s.c_str())) continue;
        CNAQBConnectionDescription* pclDesc = xpclGetNAQBConnectionDescription(s.c_str());
        const CTenueReference<CNAQBConnectionDescription> ref(pclDesc, true);
        CTableDesc* pclOriginal = m_hashTableDesc.pclGetTableDesc(pszGetOriginalName(s.c_str()), nullptr);
        if (pclOriginal != nullptr) pclOriginal->ExternalAddRef();
        try {
          __xAliasXML(pclDesc, {s}, {pclOriginal}, nullptr, true);
        } catch (const CXError&) {
          // The local aliases go whatever the driver says.
        }
        if (pclOriginal != nullptr) pclOriginal->nExternalRelease();
      }
      // The servers are told while the aliases still say which they reach;
      // the context's aliases go even when a server refuses.
      try {
        CancelAllAliasCS();
      } catch (...) {
        m_clAlias.CancelAll();
        throw;
      }
      m_clAlias.CancelAll();
      return;
    }
    std::vector<std::wstring> tab = TmaListe(pszSources);
    if (tab.empty()) tab.emplace_back(xpclGetLastUsedDataAccess()->pszGetName());
    for (const std::wstring& sTable : tab) {
      // The opened accesses of that table's aliases close first.
      std::vector<CDataAccess*> tabAcces;
      unsigned int nCurseur = 0;
      while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
        const wchar_t* pszOriginal = m_clAlias.pzSearchOriginal(pcl->pszGetName(), nullptr);
        bool bVu = false;
        for (const CDataAccess* p : tabAcces) bVu = bVu || p == pcl;
        if (!bVu && pszOriginal != nullptr && TmaMemeNom(pszOriginal, sTable.c_str())) tabAcces.push_back(pcl);
      }
      for (CDataAccess* pcl : tabAcces) CloseDataAccess(pcl);
      m_clAlias.CancelValue(sTable.c_str());
    }
    return;
  }
  const std::vector<std::wstring> tabSources = TmaListe(pszSources);
  const std::vector<std::wstring> tabAlias = TmaListe(pszAlias);
  const std::vector<std::wstring> tabSeconds = TmaListe(pszSeconds);
  // The XML driver makes the aliases of its tables itself.
  if (!tabSources.empty() && __bXMLTable(tabSources.front().c_str())) {
    CNAQBConnectionDescription* pclDesc = xpclGetNAQBConnectionDescription(tabSources.front().c_str());
    const CTenueReference<CNAQBConnectionDescription> ref(pclDesc, true);
    std::vector<CTableDesc*> tabDescs;
    const TmaDescsTenues stLibere(&tabDescs);
    for (const std::wstring& s : tabSources) {
      CTableDesc* pcl = xpclGetTableDesc(pszGetOriginalName(s.c_str()), nullptr);
      if (pcl != nullptr) pcl->ExternalAddRef();
      tabDescs.push_back(pcl);
    }
    (void)xpclGetConnection(pclDesc, 1, 1);
    __xAliasXML(pclDesc, tabSources, tabDescs, &tabAlias);
  }
  for (std::size_t i = 0; i < tabSources.size() && i < tabAlias.size(); ++i) {
    const std::wstring& sSource = tabSources[i];
    const std::wstring& sAlias = tabAlias[i];
    const std::wstring* psSecond = i < tabSeconds.size() ? &tabSeconds[i] : nullptr;
    const bool bRequeteProjet = TmaRequeteProjet(sSource);
    if (const CDataAccess* pcl = pclGetUserDataAccessIfOpened(sSource.c_str());
        pcl != nullptr && pcl->vbQuery() && !bRequeteProjet)
      xThrowError(kTM_SOURCE, 60, 70106u, sSource.c_str());
    if (sAlias.size() >= kTMA_LONGUEUR_ALIAS) xThrowError(kTM_SOURCE, 61, 72120u, sAlias.c_str());
    if (!bTableNameExists(sSource.c_str(), false) && !bRequeteProjet) {
      if (m_pclAnalysis != nullptr)
        xThrowError(kTM_SOURCE, 62, 70117u, sSource.c_str(), m_pclAnalysis->pszGetOpenFileName());
      xThrowError(kTM_SOURCE, 63, 70116u, sSource.c_str());
    }
    if (bTableNameExists(sAlias.c_str(), false) || TmaRequeteProjet(sAlias))
      xThrowError(kTM_SOURCE, 64, 72101u, sAlias.c_str());
    if (psSecond != nullptr && (bTableNameExists(psSecond->c_str(), false) || TmaRequeteProjet(*psSecond)))
      xThrowError(kTM_SOURCE, 65, 72125u, psSecond->c_str());
    m_clAlias.xInsert(sAlias.c_str(), psSecond != nullptr ? psSecond->c_str() : nullptr, sSource.c_str());
    // Its own data file, named after it; the XML driver names its own.
    if (!__bXMLTable(sSource.c_str()))
      xpclGetDataAccessParameters(sAlias.c_str(), nullptr, true, true)->xSetPhysicalName(sAlias.c_str(), true);
  }
}

bool CTableManager::__bXMLTable(const wchar_t* pszNom) {
  CNAQBConnectionDescription* pcl = nullptr;
  try {
    pcl = xpclGetNAQBConnectionDescription(pszNom);
  } catch (const CXError&) {
    return false;
  }
  if (pcl == nullptr) return false;
  const bool b = pcl->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_XML;
  pcl->dwRelease();
  return b;
}

void CTableManager::xHAnnuleAlias(const wchar_t* pszNoms) {
  const CSection cs(this);
  std::vector<std::wstring> tab = TmaListe(pszNoms);
  if (pszNoms == nullptr || *pszNoms == 0) tab.assign(1, xpclGetLastUsedDataAccess()->pszGetName());
  if (tab.empty()) tab.emplace_back();
  // The XML driver cancels the aliases of its tables itself: it gets the
  // descriptions of their originals.
  CNAQBConnectionDescription* pclXML = nullptr;
  if (bTableNameExists(tab.front().c_str(), false)) {
    try {
      pclXML = xpclGetNAQBConnectionDescription(tab.front().c_str());
    } catch (const CXError&) {
      pclXML = nullptr;
    }
    if (pclXML != nullptr && pclXML->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_XML) {
      pclXML->dwRelease();
      pclXML = nullptr;
    }
  }
  const CTenueReference<CNAQBConnectionDescription> refXML(pclXML, true);
  std::vector<CTableDesc*> tabDescs;
  const TmaDescsTenues stLibere(&tabDescs);
  for (const std::wstring& sNom : tab) {
    if (m_clAlias.pzSearch(sNom.c_str(), nullptr) == nullptr) xThrowError(kTM_SOURCE, 66, 70115u, sNom.c_str());
    if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(sNom.c_str())) CloseDataAccess(pcl);
    __xAnnuleAliasServeur(sNom.c_str());
    if (pclXML != nullptr) {
      CTableDesc* pclDesc = m_hashTableDesc.pclGetTableDesc(pszGetOriginalName(sNom.c_str()), nullptr);
      if (pclDesc != nullptr) pclDesc->ExternalAddRef();
      tabDescs.push_back(pclDesc);
    }
    m_clAlias.xCancel(sNom.c_str());
    // Parameters the program never changed go with the alias.
    CDataAccessParameters* pcl = __pclFindParameters(sNom.c_str());
    if (pcl == nullptr || pcl->dwGetRefCount() != 1 || !pcl->bEqualButName(m_clDefaultParameters)) continue;
    const wchar_t* pszPhysique = pcl->pszGetPhysicalName();
    if (pszPhysique == nullptr || TmaMemeNom(pszPhysique, sNom.c_str())) FreeDataAccessParameters(sNom.c_str());
  }
  if (pclXML != nullptr) __xAnnuleAliasXML(pclXML, tab, tabDescs);
}

void CTableManager::xSetOriginalPasswordInAlias(CDataAccessParameters* pclParametres) {
  if (pclParametres == nullptr || pclParametres->bGetExplicitPassword()) return;
  const CSection cs(this);
  const wchar_t* pszNom = pclParametres->pszGetName();
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (TmaMemeNom(pszOriginal, pszNom)) return;
  const CDataAccessParameters* pclOriginal = __pclFindParameters(pszOriginal);
  if (pclOriginal != nullptr) pclParametres->xSetPassword(pclOriginal->pszGetPassword(), false, true);
}

void CTableManager::xMakeAliasDescriptionArray(CAnalysis::_stTABLEDESCRIPTION** ppListe, u32 nDebut, u32* pnNombre,
                                               bool bSansServeur) {
  const CSection cs(this);
  *pnNombre = 0;
  std::vector<const wchar_t*> tabCles;
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_clAlias.bParseTable(&nPos, false, &pValeur, &pCle)) tabCles.push_back(static_cast<const wchar_t*>(pCle));
  const auto n = static_cast<u32>(tabCles.size());
  if (n == 0) return;
  auto* pListe = new CAnalysis::_stTABLEDESCRIPTION[nDebut + n]();
  u32 k = 0;
  try {
    for (; k < n; ++k) {
      const std::size_t nLongueur = std::wcslen(tabCles[k]);
      auto* psz = new wchar_t[nLongueur + 1];
      std::wmemcpy(psz, tabCles[k], nLongueur + 1);
      pListe[nDebut + k].pszDescription = psz;
      pListe[nDebut + k].pclServer = bSansServeur ? nullptr : xpclGetQBServer(psz, true);
    }
  } catch (...) {
    for (u32 i = 0; i <= k && i < n; ++i) delete[] pListe[nDebut + i].pszDescription;
    delete[] pListe;
    throw;
  }
  if (*ppListe != nullptr) {
    for (u32 i = 0; i < nDebut; ++i) pListe[i] = (*ppListe)[i];
    delete[] *ppListe;
  }
  *ppListe = pListe;
  *pnNombre = n;
}

}  // namespace vj
