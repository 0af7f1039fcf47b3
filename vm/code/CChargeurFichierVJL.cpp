/*
 * Opens library files from a path, a container, a module resource or a stream, and shares those
 * already open through one counted table. Each load searches the table first, except from a
 * stream, and a new file joins it only once its open has succeeded. Unloading takes one use away
 * and destroys the file at zero. The recursive mutex is held from the search to the change of
 * count, so two threads cannot both miss the same file and open it twice.
 */
#include "vm/code/CChargeurFichierVJL.h"

#include "include/ICollecteurTopo.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/IXStream.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

namespace {

// The file's own error into the caller's, turned into user error 1029 with
// the name, and the debug text that says which open failed.
void ErreurChargement(CXError* pclErreur, const CXError* pclCause, const wchar_t* pszNom, const wchar_t* pszDebug) {
  if (pclErreur == nullptr) return;
  // The copy comes first, so that the user error and the debug text are applied on top of the
  // cause. The cause belongs to the file or stream, so callers must call this before destroying or
  // releasing it.
  if (pclCause != nullptr) pclErreur->Copy(pclCause);
  pclErreur->ChangeUserError(&gstMyModuleInfo0, formatvjl::kERR_REOUVERTURE, pszNom != nullptr ? pszNom : L"");
  pclErreur->AddDebugMessagePrintf(pszDebug, pszNom != nullptr ? pszNom : L"");
}

}  // namespace

void CChargeurFichierVJL::s_Init() {
  // A second call keeps the existing loader and its open files, and only sets the hook again.
  if (ms_pclChargeur == nullptr) ms_pclChargeur = new CChargeurFichierVJL();
  CVJLFile::s_SetChargeurSousVJL(&__s_pclChargeSousVJL);
}

void CChargeurFichierVJL::s_Term() {
  // The hook is removed before the loader goes, so the library reader is no longer given a way
  // into it while its files are being closed.
  CVJLFile::s_SetChargeurSousVJL(nullptr);
  delete ms_pclChargeur;
  ms_pclChargeur = nullptr;
}

CVJLFile* CChargeurFichierVJL::__s_pclChargeSousVJL(const STOuvreVJL& st, CXError* pclErreur) {
  if (ms_pclChargeur == nullptr) return nullptr;
  return ms_pclChargeur->pclChargeVJL(st, nullptr, nullptr, pclErreur, 0);
}

CChargeurFichierVJL::CChargeurFichierVJL() { m_tabVJL.reserve(20); }

CChargeurFichierVJL::~CChargeurFichierVJL() { __DechargeTout(); }

void CChargeurFichierVJL::__DechargeTout() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  while (!m_tabVJL.empty()) {
    CFichierVJLPhysique* p = m_tabVJL.back();
    // The file leaves the table before it is closed, so a search made during Close cannot find a
    // file about to be destroyed. The loop reads the table afresh on each turn for the same
    // reason.
    m_tabVJL.pop_back();
    p->Close();
    delete p;
  }
}

// Only addresses are compared, so the pointer is not dereferenced here. The index returned by this
// and the other searches holds only while the caller keeps the mutex, since an unload shifts the
// later entries down.
int CChargeurFichierVJL::__nChercheVJL(const CFichierVJLPhysique* pclFichier) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (int i = nGetNbVJL() - 1; i >= 0; --i) {
    if (m_tabVJL[static_cast<std::size_t>(i)] == pclFichier) return i;
  }
  return -1;
}

int CChargeurFichierVJL::__nChercheVJL(const wchar_t* pszNom, long long nOffset) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (int i = nGetNbVJL() - 1; i >= 0; --i) {
    if (m_tabVJL[static_cast<std::size_t>(i)]->bCorrespond(pszNom, nOffset)) return i;
  }
  return -1;
}

int CChargeurFichierVJL::__nChercheVJL(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                                       unsigned int nNumero) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (int i = nGetNbVJL() - 1; i >= 0; --i) {
    if (m_tabVJL[static_cast<std::size_t>(i)]->bCorrespond(pstModule, hModule, pszNom, nNumero)) return i;
  }
  return -1;
}

int CChargeurFichierVJL::__nChercheVJL(const CFichierVJLPhysique* pclConteneur, long long nOffset) const {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (int i = nGetNbVJL() - 1; i >= 0; --i) {
    if (m_tabVJL[static_cast<std::size_t>(i)]->bCorrespond(pclConteneur, nOffset)) return i;
  }
  return -1;
}

// The use is counted only after the reopen succeeds. On failure the file stays in the table with
// its count unchanged, because earlier users may still hold it.
CFichierVJLPhysique* CChargeurFichierVJL::__pclReutilise(int i, CXError* pclErreur) {
  CFichierVJLPhysique* p = m_tabVJL[static_cast<std::size_t>(i)];
  if (!p->bReouvre(CVJLFile::kOUVRE_FICHIER_SEUL, pclErreur)) return nullptr;
  ++p->m_nUtilisation;
  return p;
}

CFichierVJLPhysique* CChargeurFichierVJL::__pclAjoute(CFichierVJLPhysique* pclFichier) {
  m_tabVJL.push_back(pclFichier);
  ++pclFichier->m_nUtilisation;
  return pclFichier;
}

CFichierVJLPhysique* CChargeurFichierVJL::pclChargeVJL(const STOuvreVJL& st, IInfoCtxCollecteur* pclCollecteur,
                                                       CContexteExecution* /*pclContexte*/, CXError* pclErreur,
                                                       u32 nMot) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  const wchar_t* pszNom = st.pszNom != nullptr ? st.pszNom : L"";
  const long long nOffset = static_cast<long long>(st.nOffset);
  const int i = __nChercheVJL(pszNom, nOffset);
  // A failed reopen is the final answer: null is returned without trying a fresh open of the same
  // file.
  if (i >= 0) return __pclReutilise(i, pclErreur);

  auto* p = new CFichierVJLPhysique(nOffset, nullptr);
  p->SetMotChargeur(nMot);
  bool bOk = p->bOuvreExecution(st);
  // The executable is tried only after the normal open has failed and the request allows it; p
  // keeps the same offset for both tries.
  if (!bOk && (st.nOptions & kOPTION_EXE) != 0) bOk = p->bOuvreEXE(pszNom);
  if (!bOk) {
    ErreurChargement(pclErreur, p->pclGetXError(), pszNom, L"Chargement de la VJL : %s");
    delete p;
    return nullptr;
  }
  __pclAjoute(p);
  // Only a newly opened file is reported to the collector; a shared one returned earlier, at the
  // reuse.
  if (CInformationDLL::ms_piCollecteurTopo != nullptr) {
    CInformationDLL::ms_piCollecteurTopo->vAjouteRessource(pclCollecteur, ICollecteurTopo::kTYPE_VJL, pszNom);
  }
  return p;
}

CFichierVJLPhysique* CChargeurFichierVJL::pclChargeVJLIntegre(const STOuvreVJL& st, CContexteExecution* pclContexte,
                                                              CXError* pclErreur) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // A named request is an ordinary load by path, which locks the mutex a second time on this
  // thread. No collector is passed on and the reader's word is 0.
  if (st.pszNom != nullptr && st.pszNom[0] != 0) return pclChargeVJL(st, nullptr, pclContexte, pclErreur, 0);
  // The cast gives null when the parent is absent or is not a CFichierVJLPhysique.
  auto* pclConteneur = dynamic_cast<CFichierVJLPhysique*>(st.pclParent);
  const long long nOffset = static_cast<long long>(st.nOffset);
  const int i = __nChercheVJL(pclConteneur, nOffset);
  if (i >= 0) return __pclReutilise(i, pclErreur);

  auto* p = new CFichierVJLPhysique(nOffset, pclConteneur);
  if (!p->bOuvreVJL(pclConteneur, st.nOffset)) {
    if (pclErreur != nullptr) {
      // The file's error is copied as it is, without the change to user error 1029 made for paths
      // and streams. The debug text is added even when the file has no error of its own.
      if (p->pclGetXError() != nullptr) pclErreur->Copy(p->pclGetXError());
      pclErreur->AddDebugMessageNoFormat(
          L"Chargement d'un composant integre dans une VJL incluse dans les ressources de l'application");
    }
    delete p;
    return nullptr;
  }
  return __pclAjoute(p);
}

CFichierVJLPhysique* CChargeurFichierVJL::pclChargeVJLRessource(const _stMyModuleInfo* pstModule,
                                                                HINSTANCE__* hModule, const wchar_t* pszNom,
                                                                unsigned int nNumero,
                                                                CContexteExecution* /*pclContexte*/,
                                                                CXError* pclErreur) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  const int i = __nChercheVJL(pstModule, hModule, pszNom, nNumero);
  if (i >= 0) {
    CFichierVJLPhysique* p = m_tabVJL[static_cast<std::size_t>(i)];
    // Nothing is reopened here, so sharing a resource cannot fail once it is found.
    ++p->m_nUtilisation;
    return p;
  }
  auto* p = new CFichierVJLPhysique(pstModule, hModule, pszNom, nNumero);
  if (!p->bOuvreRessource()) {
    // Unlike the embedded case, the caller's error is left untouched when the file reports none.
    if (pclErreur != nullptr && p->pclGetXError() != nullptr) {
      pclErreur->Copy(p->pclGetXError());
      pclErreur->AddDebugMessageNoFormat(L"Chargement de la VJL dans les ressources");
    }
    delete p;
    return nullptr;
  }
  return __pclAjoute(p);
}

CFichierVJLPhysique* CChargeurFichierVJL::pclChargeVJLFlux(IXStream* piStream, CContexteExecution* /*pclContexte*/,
                                                           CXError* pclErreur) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  if (piStream == nullptr) return nullptr;
  auto* p = new CFichierVJLPhysique(0, nullptr);
  // This reference keeps the stream alive for the whole call, including the failure path, where
  // its error is read and p is deleted before the reference is given back.
  piStream->dwAddRef();
  p->SetStream(piStream);
  if (!p->bOpenEx(L"", 0, CVJLFile::kOUVRE_STREAM)) {
    ErreurChargement(pclErreur, piStream->pclGetXError(), L"", L"Chargement de la VJL par stream");
    delete p;
    piStream->dwRelease();
    return nullptr;
  }
  piStream->dwRelease();
  return __pclAjoute(p);
}

void CChargeurFichierVJL::DechargeVJL(CFichierVJLPhysique* pclFichier) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // The search comes before any use of the pointer, so a file already gone from the table is not
  // touched.
  const int i = __nChercheVJL(pclFichier);
  if (i < 0) return;
  if (pclFichier->m_nUtilisation > 0) --pclFichier->m_nUtilisation;
  // A file loaded twice has a count of 2: the first unload leaves 1 and returns here, the second
  // reaches 0 and goes on to destroy it.
  if (pclFichier->m_nUtilisation != 0) return;
  m_tabVJL.erase(m_tabVJL.begin() + i);
  pclFichier->Close();
  delete pclFichier;
}

}  // namespace vj
