// The analysis of a context opened and closed by the language. Under a
// machine, the machine's data interface finds and loads the analysis first
// (an analysis built into the project comes back as bytes, with the path
// where it was found); the table manager then opens it. The password never
// goes to the machine.
#include <cwchar>
#include <string>

#include "db/analysis/VJDFormat.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "include/ICollecteurTopo.h"
#include "include/IVM.h"
#include "include/IVMData.h"
#include "include/STGetExecParam.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {
constexpr unsigned int kCTXA_SOURCE = 3;
constexpr unsigned int kCTXA_PT = 64;
constexpr unsigned int kCTXA_ERREUR_CHEMIN_VIDE = 70133;
constexpr int kCTXA_EVENEMENT_ANALYSE = 10;

// The collector's context of a machine (none without one).
IInfoCtxCollecteur* CtxA_piCollecteur(IVM* piVM) { return piVM != nullptr ? piVM->piGetIInfoCtxCollecteur() : nullptr; }
}  // namespace

bool CContext::bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    xHOuvreAnalyse(pszAnalyse, pszMotDePasse, 0);
    return true;
  });
}

bool CContext::bHOuvreAnalyseEx(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    xHOuvreAnalyse(pszAnalyse, pszMotDePasse, nOptions);
    return true;
  });
}

bool CContext::bHOuvreAnalyseFromBuffer(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, const void* pTampon,
                                        unsigned int nTaille, const wchar_t* pszChemin) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CSimpleBuffer clContenu;
    if (pTampon != nullptr && nTaille > 0) clContenu.CopyBuffer(pTampon, nTaille);
    m_clTableManager.xOpenAnalysis(pszAnalyse, pszMotDePasse, pTampon != nullptr ? &clContenu : nullptr, pszChemin);
    return true;
  });
}

bool CContext::bHFermeAnalyse() {
  m_clTableManager.CloseCurrentAnalysis();
  return true;
}

void CContext::xHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, unsigned int nOptions) {
  const CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  IVMData* piVMData = pclManager != nullptr ? pclManager->piGetVMData() : nullptr;
  IVM* piVM = piGetVM();
  ICollecteurTopo* piCollecteur = CInformationDLL::ms_piCollecteurTopo;
  // 1. Without the machine the table manager reads the file itself.
  if (piVMData == nullptr) {
    m_clTableManager.xOpenAnalysis(pszAnalyse, pszMotDePasse, nullptr, nullptr);
    if (piCollecteur != nullptr)
      piCollecteur->vAjouteRessource(CtxA_piCollecteur(piVM), kCTXA_EVENEMENT_ANALYSE, pszAnalyse);
    return;
  }
  // 2.
  if (pszAnalyse == nullptr || *pszAnalyse == 0)
    xThrowError(kCTXA_SOURCE, kCTXA_PT, kCTXA_ERREUR_CHEMIN_VIDE, std::to_wstring(nOptions).c_str());
  // 3. The load request: the found path comes back in its own area.
  CSimpleBuffer clContenu;
  wchar_t szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE] = {};
  STGetExecParam stDemande;
  stDemande.pszNomPhysique = pszAnalyse;
  stDemande.nGenre = vjd::kTYPE_ELEMENT;
  stDemande.pclBuffer = &clContenu;
  stDemande.nFlags = nOptions;
  stDemande.pclContexteAppelant = piVM != nullptr ? piVM->pGetContexteVM() : nullptr;
  stDemande.pszCheminTrouve = szTrouve;
  // 4, 5. The machine's failure, at level 2; a file of an old generation
  // says it must be converted.
  if (CXError* pclEchec = piVMData->pclGetExecEx(&stDemande)) {
    _CXErrorModule7 clErreur;
    clErreur.Copy(*pclEchec);
    CQBManager::s_CompleteAncienneGeneration(&clErreur, pszAnalyse);
    QBAddReferenceIE(&clErreur, kCTXA_SOURCE, kCTXA_PT);
    clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
    throw clErreur;
  }
  szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE - 1] = 0;
  // 6. The bytes the machine read, or the file where it found it.
  if (clContenu.nGetSize() > 0) {
    m_clTableManager.xOpenAnalysis(pszAnalyse, pszMotDePasse, &clContenu, szTrouve[0] != 0 ? szTrouve : nullptr);
  } else {
    m_clTableManager.xOpenAnalysis(szTrouve[0] != 0 ? szTrouve : pszAnalyse, pszMotDePasse, nullptr, nullptr);
  }
  // 7.
  if (piCollecteur != nullptr)
    piCollecteur->vAjouteRessourceExecParam(CtxA_piCollecteur(piVM), kCTXA_EVENEMENT_ANALYSE, stDemande);
}

}  // namespace vj
