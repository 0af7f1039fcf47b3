// The main machine and the database component: the engine manager, the
// project's database context (its creation, replication and the engine's
// start), the descriptions the engine makes, the procedures loaded on
// demand, and the main machine's answers about the project's sets and
// library files.
#include <cwchar>

#include "include/IKLLibrary.h"
#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "include/IRplSynchro.h"
#include "include/STVJExtern.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CLibShop.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/RechercheElement.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr int kCOMPOSANTE_RPL = 18;
// Objects of the database and replication components.
constexpr int kOBJET_RPL_SYNCHRO = 182;
constexpr int kVERSION_RPL_SYNCHRO = 1;
constexpr int kOBJET_DESC_LIAISON = 77;
constexpr int kVERSION_DESC_LIAISON = 0x20001;
constexpr int kOBJET_DESC_RUBRIQUE = 75;
constexpr int kVERSION_DESC_RUBRIQUE = 0x1B0001;
constexpr int kOBJET_DESC_FICHIER = 74;
constexpr int kVERSION_DESC_FICHIER = 0x130001;
// Answers of the replication start.
constexpr int kRPL_ECHEC = 0;
constexpr int kRPL_FIN_PROGRAMME = 1;
constexpr int kRPL_CONTINUE = 2;
constexpr int kRPL_FAIT_PREMIER = 3;
constexpr int kRPL_FAIT_DERNIER = 6;
// The engine manager's start answers 1 on success.
constexpr int kINIT_QB_REUSSI = 1;
// Library-file kinds of the pages' libraries.
constexpr u32 kVJL_PAGE_1 = 2;
constexpr u32 kVJL_PAGE_2 = 3;
constexpr unsigned int kCOMPARE_SANS_CASSE_NI_ACCENT = 3;
// Creation mode of the shop for a start without a program.
constexpr int kCREATION_EXTERNE = 3;

IQBContextExtended* piMoteur(CExecContexteQB* pcl) { return pcl != nullptr ? pcl->piGetIQBContextExtended() : nullptr; }

}  // namespace

// ---- The engine manager and the project's database context -----------------------------------

bool CMainVM::bInitQBLancement() {
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  if (!bTest && (m_pclLibShop == nullptr || (m_pclLibShop->nGetFlagDll(kCOMPOSANTE_QB) & kDLL_CHARGE_DEBUT) == 0)) {
    return true;
  }
  return piChargeComposante(kCOMPOSANTE_QB, false) != nullptr;
}

bool CMainVM::__bCheckContexteQB() {
  if (pclGetContexteQBPropre() != nullptr && m_piQBManager != nullptr) return true;
  return piChargeComposante(kCOMPOSANTE_QB, false) != nullptr;
}

CUtiliseComposante& CMainVM::clGetUtiliseComposante() {
  if (m_pclUtiliseComposante == nullptr) m_pclUtiliseComposante = std::make_unique<CUtiliseComposante>(this);
  return *m_pclUtiliseComposante;
}

CExecContexteQB* CMainVM::pclCreeContexteQB(CInfoProjet* pclInfoProjet, CContexteExecution* pclContexte,
                                            CThread* pclThread, IKLLibrary* piLibrairie, CXError* pclErreur) {
  if (m_pclContexteQBEnCreation != nullptr) return m_pclContexteQBEnCreation;
  CExecContexteQB* pcl = CExecContexteQB::s_pclCreeContexteQB(m_pclLibShop, pclErreur);
  if (pcl == nullptr) return nullptr;
  if (piLibrairie == nullptr) {
    // Loading the component may ask for the project's context again: it
    // is given this one.
    const bool bGarde = pclContexte == static_cast<CContexteExecution*>(this) && pclThread != nullptr &&
                        pclThread == m_pclThreadPrincipal;
    if (bGarde) m_pclContexteQBEnCreation = pcl;
    piLibrairie = clGetUtiliseComposante().piGetComposante(kCOMPOSANTE_QB, nullptr, pclErreur);
    if (bGarde) m_pclContexteQBEnCreation = nullptr;
    if (piLibrairie == nullptr) {
      pcl->LibereReference_PourMacro(nullptr);
      return nullptr;
    }
  }
  if (IQBContextExtended* pi = piMoteur(pcl); pi != nullptr) {
    pi->ComposanteInit(piLibrairie);
    if (pclInfoProjet != nullptr) pi->FixeInfo(pclInfoProjet);
  }
  return pcl;
}

CContexteQB* CMainVM::_vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) {
  CThread* pclThread = pstThread != nullptr ? pstThread->pclThread : m_pclThreadPrincipal;
  return pclCreeContexteQB(m_pclInfoProjet, this, pclThread, nullptr, pclErreur);
}

bool CMainVM::bInitContexteQB(CExecContexteQB* pclContexte, CXError* pclErreur) {
  CParametreExecution* pclParametre = m_pclParametreExecution.get();
  if (pclParametre == nullptr) return true;
  IQBContextExtended* piContexte = piMoteur(pclContexte);
  if (pclParametre->nLitEntierSection(L"RPL", L"NBRPL", 0) == 1) {
    if (m_piRplSynchro == nullptr && m_pclLibShop != nullptr) {
      m_piRplSynchro = static_cast<IRplSynchro*>(m_pclLibShop->pGetInterface4(
          kOBJET_RPL_SYNCHRO, kCOMPOSANTE_RPL, kVERSION_RPL_SYNCHRO, true, L"RplSynchro", 0, pclErreur));
    }
    if (m_piRplSynchro != nullptr) {
      const int e = m_piRplSynchro->eInitReplication(pclParametre, m_piQBManager, piContexte, pclErreur);
      if (e == kRPL_FIN_PROGRAMME) {
        m_bFinDemandee = true;
        return true;
      }
      if (e >= kRPL_FAIT_PREMIER && e <= kRPL_FAIT_DERNIER) return true;
      if (e != kRPL_CONTINUE) {
        m_piRplSynchro->Release();
        m_piRplSynchro = nullptr;
        if (e == kRPL_ECHEC) return false;
      }
    }
  }
  if (m_piQBManager == nullptr && !bInitQBManager(pclErreur)) return false;
  return m_piQBManager->eInitQB(pclParametre, pclErreur, piContexte, 0) == kINIT_QB_REUSSI;
}

bool CMainVM::vbOperationContexteQB(CContexteQB* pclContexte, CXError* pclErreur) {
  CExecContexteQB* pcl = pclContexte != nullptr ? pclContexte->vpclGetContexteExec() : nullptr;
  if (pcl == nullptr) return false;
  if (IQBContextExtended* pi = piMoteur(pcl); pi != nullptr && m_pclInfoProjet != nullptr) {
    pi->FixeInfo(m_pclInfoProjet);
  }
  if (!bInitContexteQB(pcl, pclErreur)) return false;
  CTString strRepertoire;
  if ((m_nModeLancement & kMODE_TEST) != 0) {
    if (m_pclInfoProjetPossede != nullptr) strRepertoire = m_pclInfoProjetPossede->clRepDonneeTest();
  } else {
    strRepertoire = vpszGetRepertoireDonnees();
  }
  if (strRepertoire.bEstVide()) return true;
  wchar_t szRepertoire[kTAILLE_REPERTOIRE] = {};
  PrepareRepertoire(szRepertoire, strRepertoire.pszGet());
  return pcl->bHSubstRep(szRepertoire, pclErreur);
}

IQBLinkDescription* CMainVM::piGetNewDescLink(CXError* pclErreur) {
  if (m_pclLibShop == nullptr) return nullptr;
  return static_cast<IQBLinkDescription*>(m_pclLibShop->pGetInterface4(
      kOBJET_DESC_LIAISON, kCOMPOSANTE_QB, kVERSION_DESC_LIAISON, true, L"QBLinkDescription", 0, pclErreur));
}

IQBItemDescription* CMainVM::piGetNewDescItem(CXError* pclErreur) {
  if (m_pclLibShop == nullptr) return nullptr;
  return static_cast<IQBItemDescription*>(m_pclLibShop->pGetInterface4(
      kOBJET_DESC_RUBRIQUE, kCOMPOSANTE_QB, kVERSION_DESC_RUBRIQUE, true, L"QBItemDescription", 0, pclErreur));
}

IQBDataSourceDescription* CMainVM::piGetNewDescFile(CXError* pclErreur) {
  if (m_pclLibShop == nullptr) return nullptr;
  return static_cast<IQBDataSourceDescription*>(m_pclLibShop->pGetInterface4(
      kOBJET_DESC_FICHIER, kCOMPOSANTE_QB, kVERSION_DESC_FICHIER, true, L"QBDataSourceDescription", 0, pclErreur));
}

// ---- Procedures loaded on demand ---------------------------------------------------------------

bool CMainVM::bChargeProcedure(const wchar_t* pszNom, CXError* pclErreur) {
  if (pszNom == nullptr) return false;
  STRechercheInterne st(nullptr, eGetLangueCourante());
  st.pszNomLogique = pszNom;
  st.nType = ms_dwTypeFenetrePage;
  int e = eGetExecInterne(&st, nullptr, pclErreur);
  if (e == 1) {
    // Not found by name: the name is a file path.
    STRechercheInterne stChemin(nullptr, eGetLangueCourante());
    stChemin.pszNomPhysique = pszNom;
    stChemin.nType = ms_dwTypeFenetrePage;
    e = eGetExecInterne(&stChemin, nullptr, pclErreur);
    if (e == 0) {
      if (pclErreur != nullptr) pclErreur->RAZ();
      st = stChemin;
    }
  }
  if (e != 0) return false;
  CContexteElement* pclContexte = st.pclContexteElement;
  CElementExecution* pclElement = pclContexte != nullptr ? pclContexte->m_pclElementExecution : st.pclElement;
  const int nBloc = pclElement != nullptr ? pclElement->m_nBlocCode : -1;
  if (CCodeBlocExec* pclBloc = pclGetBlocCode(); pclBloc != nullptr) pclBloc->ChargeProcedure(nBloc);
  m_tabProcedureChargee.push_back({CTString(pszNom), nBloc});
  if (pclContexte != nullptr) AnnuleContexte(pclContexte);
  return true;
}

void CMainVM::VideCacheTraitement() {
  CVM::s_VideCacheTraitement();
  CCodeExec::s_VideCacheTraitement();
}

bool CMainVM::bDechargeProcedure(const wchar_t* pszNom, CXError*) {
  VideCacheTraitement();
  if (pszNom == nullptr) return true;
  for (auto it = m_tabProcedureChargee.begin(); it != m_tabProcedureChargee.end(); ++it) {
    if (STR_nCompareW(it->strNom.pszGet(), pszNom, kCOMPARE_SANS_CASSE_NI_ACCENT) != 0) continue;
    if (CCodeBlocExec* pclBloc = pclGetBlocCode(); pclBloc != nullptr) pclBloc->DechargeProcedure(it->nBloc);
    m_tabProcedureChargee.erase(it);
    break;
  }
  return true;
}

void CMainVM::__PurgeChargeProcedure() { m_tabProcedureChargee.clear(); }

// ---- The project's sets, library files and components ----------------------------------------

IComposant* CMainVM::vpiGetComposantInterne(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  CEnsembleBase* pcl = pclChercheEnsemble(pszNom);
  return pcl != nullptr ? pcl->vpiGetIComposant() : nullptr;
}

void* CMainVM::piCreeIUtiliseComposante() { return CUtiliseComposante::s_pclCreeAutonome(); }

bool CMainVM::vbAjouteModuleExterne(int nNumero, const wchar_t* pszNom, bool bLangage, HINSTANCE__* hModule,
                                    CXError* pclErreur) {
  if (m_pclLibShop == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nNumero);
    return false;
  }
  return m_pclLibShop->bAddExterne(pszNom, nNumero, bLangage, hModule, pclErreur);
}

bool CMainVM::vbInitExterne(const _STInitLE* pstInit, CXError* pclErreur) {
  const wchar_t* pszRepertoire = pstInit != nullptr ? pstInit->pszRepertoireDLL : nullptr;
  if (bInitLibshop(pszRepertoire, nullptr, 0, kCREATION_EXTERNE) && bInitMainThread() && __bInitContexte()) {
    return true;
  }
  if (pclErreur != nullptr) pclErreur->Copy(m_pclErreurPrincipale.get());
  Term();
  return false;
}

IInfoProjet* CMainVM::vpiGetDeserialiseInfoProjet(CVJBuffer& clBuffer, CXError* pclErreur) {
  auto* pclInfo = new CInfoProjet(CInfoProjet::kPRODUIT_SITE, nullptr);
  pclInfo->dwAddRef();
  bool b = false;
  const u64 nReste = clBuffer.dwGetReste();
  if (nReste <= 0xFFFFFFFFu) {
    try {
      b = pclInfo->bCharge(clBuffer.pGetBuffer() + clBuffer.dwGetOffset(), static_cast<u32>(nReste), pclErreur);
    } catch (const CXError& cl) {
      if (pclErreur != nullptr) pclErreur->Copy(cl);
      b = false;
    }
  }
  if (!b) {
    pclInfo->dwRelease();
    return nullptr;
  }
  return pclInfo;
}

IVJLFile* CMainVM::vpiGetVJLPrincipale() {
  CFichierVJLContexte* pcl = nGetNbVJL() > 0 ? pclGetVJL(0) : nullptr;
  return pcl != nullptr ? pcl->pclGetFichier() : nullptr;
}

IVJLFile* CMainVM::vpiGetVJLAKP() {
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* pcl = pclGetVJL(i);
    if (pcl != nullptr && (pcl->eGetType() == kVJL_PAGE_1 || pcl->eGetType() == kVJL_PAGE_2)) {
      return pcl->pclGetFichier();
    }
  }
  return nullptr;
}

int CMainVM::veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int, bool, CXError* pclErreur) {
  return pst != nullptr ? __eGetExec(pst, pclEnsemble, pclErreur) : 2;
}

u32 CMainVM::vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexte) {
  if (pszNom == nullptr) return 0;
  unsigned int nType = 0;
  if (std::wcschr(pszNom, L'.') != nullptr) {
    // A component's element: that component's context answers.
    _CXErrorModule0 clErreur;
    if (bRechercheElement(pszNom, &nType, nullptr, &clErreur) && nType != 0) return nType;
  } else {
    // The project description, then the library slots of this context (not
    // through bRechercheElement, which would ask this operation again).
    if (CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble()) nType = pclInfo->dwRechercheElementEx(pszNom, 1);
    if (nType == 0) nType = CContexteExecution::vdwGetTypeElement(pszNom, pclContexte);
    if (nType != 0) return nType;
  }
  // An element integrated in the calling element's own file.
  if (pclContexte != nullptr && !pclContexte->m_strFichierPhysique.bEstVide()) {
    return __dwRechercheElementIntegre(pszNom, pclContexte->m_strFichierPhysique.pszGet(), pclContexte->m_nType,
                                       kFLAGS_INTEGRE);
  }
  return 0;
}

CXError* CMainVM::pclGetExec(const wchar_t* pszNom, const _stINFORESOURCE*, CSimpleBuffer* pclBuffer,
                             unsigned int nGenre, unsigned int nFlags, CVM*) {
  STRechercheInterne st(nullptr, eGetLangueCourante());
  st.pszNomLogique = pszNom;
  st.pclBuffer = pclBuffer;
  st.nType = nGenre;
  st.nFlags = (nFlags & STGetExecParam::kFLAG_LECTEUR) >> 8 | STRechercheInterne::kRESSOURCE_SEULE;
  _CXErrorModule0 clErreur;
  const int e = __eGetExec(&st, nullptr, &clErreur);
  if (e == 0) return nullptr;
  if (e == 2) {
    m_pclErreurPrincipale->Copy(clErreur);
  } else {
    m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
  }
  return m_pclErreurPrincipale.get();
}

void CMainVM::FermeVJLElement(CElementExecution* pclElement) {
  if (pclElement == nullptr || pclElement->m_pclFichierVJL == nullptr) return;
  if (CFichierVJLPhysique* pcl = pclElement->m_pclFichierVJL->pclGetFichier(); pcl != nullptr) pcl->Referme(0);
}

}  // namespace vj
