// The engine manager's registry of analyses: one CAnalysis per identifier
// (file name and generation, compared as a logical name), shared by every
// context that opens it. The registry holds one reference of each analysis
// and every opener one more; the analysis ends when its last opener closes
// it (or with the manager).
#include <memory>
#include <utility>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"

namespace vj {

namespace {

constexpr unsigned kQBMA_MSG_ANCIEN_FORMAT = 1910;
constexpr unsigned kQBMA_DETAIL_ANCIEN_FORMAT = 70126;
constexpr unsigned kQBMA_ERREUR_SIGNATURE = 28555;

// An opening refused by the element file's signature, on a file of one of
// the two oldest formats, tells the user to convert it.
void QBMA_CompleteAncienFormat(CXError* pclErreur, const wchar_t* pszChemin) {
  if (pszChemin == nullptr || pclErreur->nNumErrorId() == 0 ||
      pclErreur->nGetErrorId(0) != kQBMA_ERREUR_SIGNATURE)
    return;
  u16 wVersion = 0;
  try {
    if (!CVJDANALYSE::xbGetVersion(pszChemin, &wVersion)) return;
  } catch (const CXError&) {
    return;
  }
  if (!CVJDANALYSE::s_bIsVersionVJ5(wVersion) && !CVJDANALYSE::s_bIsVersionVJ4(wVersion)) return;
  pclErreur->AddUserMessage(&gstMyModuleInfo7, kQBMA_MSG_ANCIEN_FORMAT, pszChemin);
  pclErreur->SetDetailId(kQBMA_DETAIL_ANCIEN_FORMAT);
}

}  // namespace

void CQBManager::s_CompleteAncienneGeneration(CXError* pclErreur, const wchar_t* pszChemin) {
  QBMA_CompleteAncienFormat(pclErreur, pszChemin);
}

CAnalysis* CQBManager::xpclOpenAnalysis(const wchar_t* pszChemin, const wchar_t* pszMotDePasse,
                                        const CSimpleBuffer* pclContenu, const wchar_t* pszNom,
                                        const CAnalysis* pclTenue) {
  CTString sId;
  try {
    CAnalysis::MakeId(&sId, pszChemin, pclContenu);
  } catch (CXError& e) {
    if (pclContenu == nullptr) QBMA_CompleteAncienFormat(&e, pszChemin);
    throw;
  }
  std::lock_guard<std::recursive_mutex> verrou(m_mutexAnalyses);
  void* pValeur = nullptr;
  if (m_tabAnalyses.bGetElement(sId.pszGet(), &pValeur, nullptr)) {
    auto* pcl = static_cast<CAnalysis*>(pValeur);
    // Under the mutex: no other context can take it meanwhile.
    if (pcl->dwAddRef() == (pcl == pclTenue ? 3u : 2u)) pcl->FreeTableDescCache(true, true);
    return pcl;
  }
  auto p = std::make_unique<CAnalysis>();
  try {
    p->xOpen(pszChemin, pszMotDePasse, pclContenu, pszNom);
  } catch (CXError& e) {
    if (pclContenu == nullptr) QBMA_CompleteAncienFormat(&e, pszChemin);
    throw;
  }
  // The file may have changed between the two readings: the analysis is
  // registered under what it opened, and one already registered there wins.
  if (m_tabAnalyses.bGetElement(p->pszGetId(), &pValeur, nullptr)) {
    auto* pcl = static_cast<CAnalysis*>(pValeur);
    if (pcl->dwAddRef() == (pcl == pclTenue ? 3u : 2u)) pcl->FreeTableDescCache(true, true);
    return pcl;
  }
  p->dwAddRef();  // the registry's
  if (!m_tabAnalyses.bAddElement(const_cast<wchar_t*>(p->pszGetId()), p.get())) {
    p->dwRelease();
    throw std::bad_alloc();
  }
  CAnalysis* pcl = p.release();
  pcl->dwAddRef();  // the caller's
  return pcl;
}

void CQBManager::CloseAnalysis(CAnalysis* pcl) {
  if (pcl == nullptr) return;
  CAnalysis* pclFin = nullptr;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexAnalyses);
    void* pValeur = nullptr;
    const bool bInscrite = m_tabAnalyses.bGetElement(pcl->pszGetId(), &pValeur, nullptr) && pValeur == pcl;
    if (pcl->dwRelease() == 1 && bInscrite) {
      m_tabAnalyses.bDeleteElement(pcl->pszGetId(), nullptr, nullptr);
      pclFin = pcl;
    }
  }
  // Destroyed outside the mutex: its end may close files.
  if (pclFin != nullptr) pclFin->dwRelease();
}

CAnalysis* CQBManager::pclGetAnalysisFromId(const wchar_t* pszId) const {
  if (pszId == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexAnalyses);
  void* pValeur = nullptr;
  return m_tabAnalyses.bGetElement(pszId, &pValeur, nullptr) ? static_cast<CAnalysis*>(pValeur) : nullptr;
}

int CQBManager::nGetNbAnalyses() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexAnalyses);
  return static_cast<int>(m_tabAnalyses.dwGetNumElement());
}

void CQBManager::__LibereAnalyses() {
  std::vector<CAnalysis*> tab;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexAnalyses);
    unsigned int nPos = 0;
    void* pValeur = nullptr;
    while (m_tabAnalyses.bParseTable(&nPos, 0, &pValeur, nullptr)) tab.push_back(static_cast<CAnalysis*>(pValeur));
    m_tabAnalyses.DeleteAll(7);
  }
  for (CAnalysis* pcl : tab) pcl->dwRelease();
}

}  // namespace vj
