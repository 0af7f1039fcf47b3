// Callbacks to the external language: a machine that runs for a host of the
// embedding interface hands the host's actions (keys of a driven window,
// menu options) back to the host through a callback of the host's registry.
// The callback is the one adapted to the machine (taken from the registry by
// name when the element opens), else the main machine's global one (the
// registry's root, when the host installed it).
#include "include/IObjetAPCode.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CCallbackExterneElement.h"
#include "vm/startup/CMainVM.h"

#include <cwctype>

namespace vj {

namespace {

bool bEgalSansCasse(const std::wstring& s, const wchar_t* psz) {
  std::size_t i = 0;
  for (; i < s.size() && psz[i] != 0; ++i) {
    if (std::towupper(s[i]) != std::towupper(psz[i])) return false;
  }
  return i == s.size() && psz[i] == 0;
}

}  // namespace

void CVM::AdapteCallbackExterne(CVM* pclVM, const wchar_t* pszNom) {
  if (pclVM == nullptr || gpclMainVM == nullptr) return;
  CCallbackExterneElement* pclRacine = gpclMainVM->pclGetCallbackRacine();
  if (pclRacine == nullptr) return;
  CCallbackExterneElement* pcl = pclRacine->pclTakeCallbackElement(pszNom);
  if (pcl == nullptr) return;
  CCallbackExterneElement* pclAncien = pclVM->m_pclCallbackAdapte;
  pclVM->m_pclCallbackAdapte = pcl;
  pclVM->m_pclContexteCallback = pcl->pclGetContexte();
  if (pclAncien != nullptr) pclAncien->Release();
}

CCallbackExterneElement* CVM::__pclPrendCallbackLE(CContexteExterne*& pclContexte) const {
  pclContexte = nullptr;
  CCallbackExterneElement* pcl = m_pclCallbackAdapte;
  if (pcl != nullptr) {
    pclContexte = m_pclContexteCallback;
  } else if (gpclMainVM != nullptr) {
    pcl = gpclMainVM->pclGetCallbackRacine();
    if (pcl != nullptr && !pcl->clGetCallback().bInstalle()) pcl = nullptr;
    if (pcl != nullptr) pclContexte = pcl->pclGetContexte();
  }
  if (pcl != nullptr) pcl->AddRef();
  return pcl;
}

void CVM::__KLECallbackExterne() {
  // Only a pending host action goes to the host, once.
  if (m_bActionExterne == 0) return;
  m_bActionExterne = 0;
  const std::wstring strAction = m_pszActionExterne;
  CContexteExterne* pclContexte = nullptr;
  CCallbackExterneElement* pcl = __pclPrendCallbackLE(pclContexte);
  if (pcl == nullptr) {
    if (gpclMainVM == nullptr || (gpclMainVM->m_nOptionTrace & CMainVM::kOPTION_TRACE_ACTION_EXTERNE) == 0) return;
    if (bEgalSansCasse(strAction, L"ESC")) {
      OBJ_Ferme();
    } else if (strAction != L"##User##") {
      CXYString<wchar_t> strLigne;
      strLigne.nPrintf(L"VJTouche = %s", strAction.c_str());
      _CXErrorModule0 clErreur;
      gpclMainVM->m_clFonctionTrace.bTrace(strLigne.pszGet(), this, &clErreur);
    }
    return;
  }
  AddRef();
  gpclMainVM->KLECallbackExterne(this, m_piObjetAPCode, pcl, pclContexte, strAction.c_str());
  pcl->Release();
  Release();
}

// 71: from the user-interface component, for a key of a driven window.
void CVM::CallBackLE(const wchar_t* pszAction) {
  auto* piObjet = reinterpret_cast<IObjetAPCode*>(m_clInfoProchainAppel.nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT));
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT, 0);
  CContexteExterne* pclContexte = nullptr;
  CCallbackExterneElement* pcl = __pclPrendCallbackLE(pclContexte);
  if (pcl == nullptr) return;
  AddRef();
  gpclMainVM->KLECallbackExterne(this, piObjet, pcl, pclContexte, pszAction);
  pcl->Release();
  Release();
}

// 95: the same for a menu option, with its text and number.
void CVM::CallBackLEMenu(const wchar_t* pszAction, const wchar_t* pszOption, int nNumero) {
  auto* piObjet = reinterpret_cast<IObjetAPCode*>(m_clInfoProchainAppel.nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT));
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT, 0);
  CContexteExterne* pclContexte = nullptr;
  CCallbackExterneElement* pcl = __pclPrendCallbackLE(pclContexte);
  if (pcl == nullptr) return;
  AddRef();
  gpclMainVM->KLECallbackMenu(this, piObjet, pcl, pclContexte, pszAction, pszOption, nNumero);
  pcl->Release();
  Release();
}

}  // namespace vj
