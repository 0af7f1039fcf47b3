// Code compiled while the application runs: a procedure compiled under a
// name and entered into the context's code block (replacing a dynamic one
// of that name, never compiled code), code run at once, an expression
// evaluated at once, and the compile record of a host treatment. The
// compiler lies outside the machine: the main machine drives it
// (CMainVM::nCompilation) and gets every module back
// (CMainVM::LibereBlocCompilation) whatever the path.
#include <memory>
#include <string>

#include "include/ICompilateurDynamique.h"
#include "include/IKLLibrary.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/code/FormatCode.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr u32 kTRAITEMENT_DYNAMIQUE = 0x2;     // option bit 1 of a treatment run at once
constexpr unsigned int kMSG_NOM_CODE = 7013;   // the name of code run at once
constexpr unsigned int kMSG_NOM_EXPRESSION = 7014;
constexpr u16 kBIT_NUL = 0x100;

// The compiler's ANSI option for a compatibility setting (modes 1 and 2).
bool bOptionAnsi(const CCompatAnsiUnicode& cl) {
  return cl.nGetType() == CCompatAnsiUnicode::COMPAT_VERSION16 || cl.nGetType() == CCompatAnsiUnicode::COMPAT_COMPAT16;
}

// The text of a message of the machine's library.
std::wstring sMessage(unsigned int n) {
  CXError cl{&gstMyModuleInfo0};
  cl.AddUserMessage(&gstMyModuleInfo0, n);
  const wchar_t* psz = cl.pszGetUserMessage();
  return psz != nullptr ? psz : L"";
}
}  // namespace

int CContexteExecution::nCompilationDynamique(const wchar_t* pszNom, const wchar_t* pszCode, CTString& strMessage,
                                              const CCompatAnsiUnicode& clCompat, CElementExecution* pclElement,
                                              CObjetProcedure** ppclProcedure, CVM* pclVM, CXError* pclErreur) {
  if (ppclProcedure != nullptr) *ppclProcedure = nullptr;
  if (gpclMainVM == nullptr) {
    strMessage = L"ERR";
    return 2;
  }
  // 1.
  void* pModule = nullptr;
  const int n = gpclMainVM->nCompilation(pszNom, pszCode, pclElement, strMessage, pModule, bOptionAnsi(clCompat),
                                         pclVM, pclErreur);
  if (n != 0) return n;
  // 2. A mode of 1 is stored as 2.
  CCompatAnsiUnicode clCopie = clCompat;
  if (clCopie.nGetType() == CCompatAnsiUnicode::COMPAT_VERSION16) {
    clCopie = CCompatAnsiUnicode(CCompatAnsiUnicode::COMPAT_COMPAT16, clCompat.nGetVersion());
  }
  // 3.
  CCodeInfo* pclInfo = pclDeclareModuleDynCompile(pszNom, pModule, clCopie, pclErreur);
  gpclMainVM->LibereBlocCompilation(pModule);
  if (pclInfo == nullptr) return 2;
  // 4.
  if (ppclProcedure != nullptr) {
    if (pclErreur != nullptr) pclErreur->RAZ();
    CChercheTraitementInterne clRecherche(pclVM, pszNom);
    clRecherche.m_pclResultat = pclInfo;
    clRecherche.m_pclVMResultat = pclVM;
    CDelegue* pclDelegue = pclVM != nullptr ? pclVM->pclConstruitDelegue(clRecherche, 1) : nullptr;
    auto* pclProcedure = new CObjetProcedure(0);
    if (pclDelegue != nullptr) {
      pclProcedure->SetTraitement(pclDelegue, pclVM);
      pclDelegue->Release();
    }
    *ppclProcedure = pclProcedure;
  }
  return 0;
}

CCodeInfo* CContexteExecution::pclDeclareModuleDynCompile(const wchar_t* pszNom, void* pModule,
                                                          const CCompatAnsiUnicode& clCompat, CXError* pclErreur) {
  // 1. container.procedure
  const std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  const std::size_t nPoint = sNom.rfind(L'.');
  const std::wstring sProcedure = nPoint == std::wstring::npos ? sNom : sNom.substr(nPoint + 1);
  const std::wstring sConteneur = nPoint == std::wstring::npos ? std::wstring() : sNom.substr(0, nPoint);
  CCodeBlocExec* pclBloc = pclGetBlocCode();
  if (pclBloc == nullptr) return nullptr;
  // 2.
  CCodeInfo* pclAncien = pclBloc->pclGetInfoTraitementMulti(sProcedure.c_str(), sConteneur.c_str());
  if (pclAncien != nullptr) {
    // 3. The name belongs to compiled code: kept.
    if ((pclAncien->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE) == 0) return nullptr;
    // 4.
    pclBloc->LibereModuleDynCompile(pclAncien);
    if (pModule == nullptr) {
      pclBloc->SupprimeTraitement(pclAncien);
      return reinterpret_cast<CCodeInfo*>(pclBloc);  // success, nothing to hand back
    }
  }
  if (pModule == nullptr) return nullptr;
  // 5.
  const auto& stModule = *static_cast<const CCodeBlocExec::STModule*>(pModule);
  CElementExecution* pclElement = m_tabElementExecution.empty() ? nullptr : m_tabElementExecution.front().get();
  CCodeInfo* pclInfo = pclBloc->pclCreeModuleDynCompile(sProcedure.c_str(), sConteneur.c_str(), pclAncien, stModule,
                                                        clCompat, pclElement, pclErreur);
  // A module the code block refused leaves no code behind it.
  if (pclInfo != nullptr && pclInfo->pclGetTraitement() == nullptr) return nullptr;
  return pclInfo;
}

bool CContexteExecution::bExecuteCodeDynamique(const wchar_t* pszCode, const wchar_t* pszNom, STKLAppel* pstAppel,
                                               CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr || gpclMainVM == nullptr) return false;
  // 1.
  const std::wstring sNom = pszNom != nullptr ? std::wstring(pszNom) : sMessage(kMSG_NOM_CODE);
  // 2.
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  CElementExecution* pclElement =
      pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr ? pclFrame->m_pclTraitement->clGetElementExecution()
                                                                  : nullptr;
  CCompatAnsiUnicode clCompat;
  pclVM->vGetCompatAnsiUnicode(clCompat);
  // 3.
  CTString strMessage;
  void* pModule = nullptr;
  const int n = gpclMainVM->nCompilation(sNom.c_str(), pszCode, pclElement, strMessage, pModule, bOptionAnsi(clCompat),
                                         pclVM, pclErreur);
  if (n == 1) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ERREUR_COMPILATION);
      pclErreur->AddUserMessage(strMessage.pszGet() != nullptr ? strMessage.pszGet() : L"");
    }
    return false;
  }
  if (n != 0) return false;
  // 4.
  CCodeTraitement* pclTraitement = nullptr;
  if (pModule != nullptr) {
    const auto& stModule = *static_cast<const CCodeBlocExec::STModule*>(pModule);
    pclTraitement = CCodeTraitement::s_pclConstruitEtInit(~u64{0}, ~u32{0}, stModule.pbyCode, stModule.nTaille,
                                                          clCompat, pclErreur);
  }
  gpclMainVM->LibereBlocCompilation(pModule);
  if (pclTraitement == nullptr) return false;
  pclTraitement->SetFlags(pclTraitement->nGetFlags() | kTRAITEMENT_DYNAMIQUE);
  // 5. Code information of the main element carrying the treatment.
  CElementExecution* pclPrincipal = m_tabElementExecution.empty() ? nullptr : m_tabElementExecution.front().get();
  auto pclInfo = std::make_unique<CCodeInfo>(pclPrincipal);
  pclInfo->m_qwIdObjet = ~u64{0};
  pclInfo->m_dwIdCode = ~u32{0};
  pclInfo->Lie(pclTraitement);
  pclTraitement->SetDescription(pclInfo.get());
  // 6. The built-in function's call gives up the language's section.
  if (pstAppel != nullptr && pstAppel->bSectionTenue != 0) {
    pclVM->vLibereSectionCritique(pstAppel);
    pstAppel->bSectionTenue = 0;
  }
  // 7. The slot below the top receives the result.
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo.get();
  CSLevel* pclSommet = pclVM->nGetNbNiveaux() >= 1 ? pclVM->pclGetNiveau(1) : nullptr;
  CParametrePile clParametres(pclSommet, 0);
  CSLevel* pclRetour = pclVM->nGetNbNiveaux() >= 2 ? pclVM->pclGetNiveau(2) : pclSommet;
  const int e = pclVM->eExecuteProcedure(clCode, clParametres, pclRetour, nullptr, pclVM->piGetObjetAPCode(),
                                         pclVM->piGetObjetAPCodeOrigine(), pclVM->pclGetContexteQB(), 0, nullptr,
                                         pclErreur);
  pclInfo->Lie(nullptr);
  delete pclTraitement;
  return e < 2;
}

bool CContexteExecution::bEvalueExpressionDynamique(const wchar_t* pszExpression, STKLAppel* pstAppel, CVM* pclVM,
                                                    CXError* pclErreur) {
  if (pclVM == nullptr) return false;
  const std::wstring sCode = std::wstring(L"RENVOYER ") + (pszExpression != nullptr ? pszExpression : L"");
  const std::wstring sNom = sMessage(kMSG_NOM_EXPRESSION);
  if (!bExecuteCodeDynamique(sCode.c_str(), sNom.c_str(), pstAppel, pclVM, pclErreur)) return false;
  const CSLevel* pclRetour = pclVM->nGetNbNiveaux() >= 2 ? pclVM->pclGetNiveau(2) : pclVM->pclGetNiveau(1);
  if (pclRetour != nullptr && (pclRetour->wGetType() & ~kBIT_NUL) != 0) return true;
  // An interrupted machine gives no value and no error.
  const CThread* pclThread = pclVM->pclGetThread();
  const int nEtat = pclThread != nullptr ? pclThread->m_nEtat : 0;
  if (nEtat == 2 || nEtat == 3 || nEtat == 5) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_EXPRESSION_SANS_VALEUR);
  return false;
}

unsigned long CContexteExecution::dwCompileTraitement(STCompile* pstCompile, CXError* pclErreur) {
  constexpr unsigned long kCOMPILE = 0;
  constexpr unsigned long kECHEC = 2;
  if (pstCompile == nullptr || gpclMainVM == nullptr) return kECHEC;
  // 1. The request: the host's fields, the context's main element.
  CElementExecution* pclPrincipal = m_tabElementExecution.empty() ? nullptr : m_tabElementExecution.front().get();
  STCompilationDynamique stRequete;
  __PrepareCompilationDeynamique(pstCompile, &stRequete);
  stRequete.pclElement = pclPrincipal;
  const int n = gpclMainVM->nCompilation(pstCompile, &stRequete, m_pclVMProjet, pclErreur);
  if (n != 0) return static_cast<unsigned long>(n);
  CCodeBlocExec* pclBloc = pclGetBlocCode();
  void* pModule = stRequete.pModule;
  if (pclBloc == nullptr) {
    gpclMainVM->LibereBlocCompilation(pModule);
    return kECHEC;
  }
  // 2. A treatment of that identifier and kind: compiled code is kept; a
  // dynamic one lets its code go (and leaves the index without a module).
  CCodeInfo* pclAncien = pclBloc->__pclGetTraitementRapide(stRequete.qwIdentifiant, stRequete.nGenre);
  if (pclAncien != nullptr && (pclAncien->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE) == 0) {
    gpclMainVM->LibereBlocCompilation(pModule);
    return kCOMPILE;
  }
  if (pclAncien != nullptr) {
    pclBloc->LibereModuleDynCompile(pclAncien);
    if (pModule == nullptr) {
      pclBloc->SupprimeTraitement(pclAncien);
      pclAncien = nullptr;
    }
  }
  // 3. The new treatment, in Unicode.
  CCodeInfo* pclInfo = nullptr;
  if (pModule != nullptr) {
    const auto& stModule = *static_cast<const CCodeBlocExec::STModule*>(pModule);
    pclInfo = pclBloc->pclCreeModuleMCU(&stRequete, pclAncien, stModule, CCompatAnsiUnicode::Unicode, pclPrincipal,
                                        pclErreur);
  }
  // 4. The module goes back in every case.
  gpclMainVM->LibereBlocCompilation(pModule);
  return pclInfo != nullptr && pclInfo->pclGetTraitement() != nullptr ? kCOMPILE : kECHEC;
}

void CContexteExecution::__PrepareCompilationDeynamique(const STCompile* pstCompile,
                                                        STCompilationDynamique* pstRequete) {
  if (pstCompile == nullptr || pstRequete == nullptr || pstCompile->pstRequete == nullptr) return;
  const STCompilationDynamique& st = *pstCompile->pstRequete;
  pstRequete->pszNomCode = st.pszNomCode;
  pstRequete->pszNomCode2 = st.pszNomCode2;
  pstRequete->pszCode = st.pszCode;
  pstRequete->nMotHote = st.nMotHote;
  pstRequete->qwIdentifiant = st.qwIdentifiant;
  pstRequete->nGenre = st.nGenre;
  pstRequete->nFlags = 0;
}

}  // namespace vj
