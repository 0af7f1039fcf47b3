// Objects seen by the machine that belong to the user-interface component:
// the separate program's functions, the process-wide array of attached
// reports, and the pending host action of the embedding interface.

#include <algorithm>
#include <iterator>
#include <mutex>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

namespace {

constexpr int kCOMPOSANTE_IHM = 1;  // the user-interface component
// Its language functions for separate programs.
constexpr int kFONCTION_OBJ_INFO = 0;
constexpr int kFONCTION_OBJ_FERME = 2;
constexpr int kFONCTION_OBJ_MULTITACHE = 29;

}  // namespace

void CVM::__KLEStockeAction(const wchar_t* pszAction) {
  m_bActionExterne = 1;
  m_pszActionExterne = pszAction != nullptr ? pszAction : L"";
}

// The three calls push one empty result slot, then their parameter, and
// leave the stack at the height it had.
void CVM::OBJ_Ferme() {
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);
  int n = 0;
  _CXErrorModule0 clErreur;
  __bAppelleFonctionKL(kCOMPOSANTE_IHM, kFONCTION_OBJ_FERME, 0, n, 0, nullptr, &clErreur);
  if (nGetNbNiveaux() > nNiveau) DepileVersNiveau(nNiveau);
}

void CVM::OBJ_Info(const wchar_t* pszTexte) {
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);
  _CXErrorModule0 clErreurPush;
  bPushStringW(pszTexte != nullptr ? pszTexte : L"", &clErreurPush);
  int n = 1;
  _CXErrorModule0 clErreur;
  __bAppelleFonctionKL(kCOMPOSANTE_IHM, kFONCTION_OBJ_INFO, 0, n, 0, nullptr, &clErreur);
  if (nGetNbNiveaux() > nNiveau) DepileVersNiveau(nNiveau);
}

void CVM::OBJ_Multitache(int nValeur) {
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(nValeur);
  int n = 1;
  _CXErrorModule0 clErreur;
  __bAppelleFonctionKL(kCOMPOSANTE_IHM, kFONCTION_OBJ_MULTITACHE, 0, n, 0, nullptr, &clErreur);
  if (nGetNbNiveaux() > nNiveau) DepileVersNiveau(nNiveau);
}

// Other threads attach and detach their reports meanwhile: the array is
// changed under the machine list's lock (the lookup of a report by name
// reads it under the same lock).
void CVM::__AjouteEtat(IObjetAPCode* pclEtat) {
  if (pclEtat == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  if (ms_pclTableauEtat == nullptr) ms_pclTableauEtat = new std::vector<IObjetAPCode*>();
  ms_pclTableauEtat->push_back(pclEtat);
}

void CVM::__SupprimeEtat(IObjetAPCode* pclEtat) {
  if (pclEtat == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  if (ms_pclTableauEtat == nullptr) return;
  // The last attachment goes first (a report opened twice).
  auto it = std::find(ms_pclTableauEtat->rbegin(), ms_pclTableauEtat->rend(), pclEtat);
  if (it != ms_pclTableauEtat->rend()) ms_pclTableauEtat->erase(std::next(it).base());
}

}  // namespace vj
