// The engine manager's registry of analyses: one CAnalysis per identifier
// (file name and generation), shared by every context that opens it.
#include <memory>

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

CAnalysis* CQBManager::xpclOpenAnalysis(const wchar_t* pszChemin, const wchar_t* pszMotDePasse,
                                        const CSimpleBuffer* pclContenu, const wchar_t* pszNom) {
  CTString sId;
  try {
    CAnalysis::MakeId(&sId, pszChemin, pclContenu);
  } catch (CXError& e) {
    if (pclContenu == nullptr) QBMA_CompleteAncienFormat(&e, pszChemin);
    throw;
  }
  std::lock_guard<std::mutex> verrou(m_mutexAnalyses);
  const std::wstring sCle(sId.pszGet());
  auto it = m_tabAnalyses.find(sCle);
  if (it != m_tabAnalyses.end()) {
    it->second->dwAddRef();
    return it->second;
  }
  auto p = std::make_unique<CAnalysis>();
  try {
    p->xOpen(pszChemin, pszMotDePasse, pclContenu, pszNom);
  } catch (CXError& e) {
    if (pclContenu == nullptr) QBMA_CompleteAncienFormat(&e, pszChemin);
    throw;
  }
  CAnalysis* pcl = p.release();
  pcl->dwAddRef();
  m_tabAnalyses.emplace(sCle, pcl);
  pcl->dwAddRef();
  return pcl;
}

void CQBManager::CloseAnalysis(CAnalysis* pcl) {
  if (pcl != nullptr) pcl->dwRelease();
}

int CQBManager::nGetNbAnalyses() const {
  std::lock_guard<std::mutex> verrou(m_mutexAnalyses);
  return static_cast<int>(m_tabAnalyses.size());
}

void CQBManager::__LibereAnalyses() {
  std::map<std::wstring, CAnalysis*> tab;
  {
    std::lock_guard<std::mutex> verrou(m_mutexAnalyses);
    tab.swap(m_tabAnalyses);
  }
  for (auto& st : tab) st.second->dwRelease();
}

}  // namespace vj
