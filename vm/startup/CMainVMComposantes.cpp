// The main machine's loading of components and its tables of loaded
// components.
#include <cstdlib>
#include <cwchar>

#include "include/IInterfaceObjetIHM.h"
#include "include/IKLLibrary.h"
#include "include/IManagerEtat.h"
#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteQB.h"
#include "util/errors/CXError.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/types/CTypeCommun.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/PasserelleObjet.h"

namespace vj {

namespace {

constexpr int kMARGE_TABLE = 50;
// The components prepared around their loading, and the objects asked of
// them.
constexpr int kCOMPOSANTE_ETATS = 21;
constexpr int kPRODUIT_SANS_IHM = 30;
constexpr int kOBJET_MANAGER_ETAT = 90;
constexpr int kVERSION_MANAGER_ETAT = 8;
constexpr int kOBJET_QB_MANAGER = 76;
constexpr int kVERSION_QB_MANAGER = 15;
// InfoComposante codes of the function and variable tables.
constexpr unsigned int kINFO_TABLE_FONCTION = 33;
constexpr unsigned int kINFO_NB_FONCTION = 34;
constexpr unsigned int kINFO_TABLE_VARIABLE = 25;
constexpr unsigned int kINFO_NB_VARIABLE = 26;

}  // namespace

IKLLibrary* CMainVM::piChargeComposante(int nComposante, bool bFlag, CExecContexteQB* pclContexteQB) {
  CSectionSiMT section(ms_stSectionCritiqueThread);
  if (m_pclLibShop == nullptr) {
    m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    return nullptr;
  }
  if (!__bAvantChargementComposante(nComposante)) return nullptr;
  IKLLibrary* pi = m_pclLibShop->piGetComposante(nComposante, bFlag, 0, m_pclErreurPrincipale.get());
  if (pi == nullptr) return nullptr;
  if (!__bApresChargementComposante(nComposante, pi, pclContexteQB)) {
    // Nobody received the new instance: it goes back to the shop (the
    // shop's own component object is left alone by ReleaseLib).
    m_pclLibShop->ReleaseLib(nComposante, pi);
    return nullptr;
  }
  return pi;
}

bool CMainVM::__bApresChargementComposante(int nComposante, IKLLibrary* piLibrairie, CExecContexteQB* pclContexteQB) {
  if (nComposante != kCOMPOSANTE_QB) return true;
  if ((m_nModeLancement & kMODE_PROCEDURE_STOCKEE) != 0) {
    if (pclContexteQB != nullptr && pclContexteQB->piGetIQBContextExtended() != nullptr) {
      pclContexteQB->piGetIQBContextExtended()->ComposanteInit(piLibrairie);
    }
    return true;
  }
  if (pclGetContexteQBPropre() != nullptr) return true;
  // A creation under way (this load was asked by it) gives back the context
  // being made: its creator keeps its own reference.
  const bool bReentrant = m_pclContexteQBEnCreation != nullptr;
  CExecContexteQB* pcl = pclCreeContexteQB(nullptr, nullptr, nullptr, piLibrairie, m_pclErreurPrincipale.get());
  if (pcl == nullptr) return false;
  SetContexteQBPropre(pcl);
  if (!bReentrant) pcl->LibereReference_PourMacro(nullptr);
  if (CContexteThread* pst = __pclChercheContexteThread_SansSC(m_pclThreadPrincipal);
      pst != nullptr && pst->pclContexteQB == nullptr) {
    pcl->vAjouteReference();
    pst->pclContexteQB = pcl;
  }
  if (CVM* pclVM = pclGetVMProjet(); pclVM != nullptr) pclVM->SetContexteQB(pcl);
  if (m_piObjetIHM != nullptr) vSetContexteQBObjetIHM(pcl->piGetIQBContextExtended());
  return true;
}

bool CMainVM::__bAvantChargementComposante(int nComposante) {
  switch (nComposante) {
    case kCOMPOSANTE_IHM:
      if (m_nCodeProduitExecution == kPRODUIT_SANS_IHM && !m_bPilotageActif) {
        m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
        return false;
      }
      return bInitOBJVolee();
    case kCOMPOSANTE_ETATS:
      return __bInitETAVolee();
    case kCOMPOSANTE_QB:
      return m_piQBManager != nullptr || bInitQBManager(m_pclErreurPrincipale.get());
    default:
      return true;
  }
}

bool CMainVM::bInitOBJVolee() {
  if (m_piObjetIHM != nullptr) return true;
  CSectionGeneraleSiMT section(ms_stSectionCritiqueGenerale);
  if (m_piObjetIHM != nullptr) return true;
  // A start that fails is not counted: ending the gateway here would end
  // a start made by someone else.
  if (!OBJ_bInit(m_pclLibShop, m_pclErreurPrincipale.get())) return false;
  m_piPasserelleIHM = gpIOBJGate;
  IInterfaceObjetIHM* pi = m_piPasserelleIHM != nullptr ? m_piPasserelleIHM->vpiGetObjetIHM() : nullptr;
  if (pi == nullptr) {
    wchar_t szNom[261] = {};
    if (m_pclLibShop != nullptr) m_pclLibShop->bGetNomDLL(kCOMPOSANTE_IHM, szNom, nullptr);
    m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_IHM, szNom);
    return false;
  }
  m_piObjetIHM = pi;
  pi->vSetVMProjet(pclGetVMProjet());
  pi->vSetFinInit(&CMainVM::__s_FinInit, this);
  IInterfaceCodeIHM* piCode = pi->vpiGetInterfaceCode();
  if (m_piInterfaceCodeIHM != nullptr && m_piInterfaceCodeIHM != piCode) m_piInterfaceCodeIHM->vRelease();
  m_piInterfaceCodeIHM = piCode;
  m_piInterfaceCodeExterne = piCode;
  if (CContexteQB* pclQB = pclGetContexteQBPropre(); pclQB != nullptr && pclQB->vpclGetContexteExec() != nullptr) {
    pi->vSetContexteQB(pclQB->vpclGetContexteExec()->piGetIQBContextExtended());
  }
  if (m_pclInfoProjet != nullptr) pi->vProjetCharge();
  if (bAlphabetChoisi() && pi->vnChangeAlphabet(nGetAlphabet(), nGetSousAlphabet()) == -1) return false;
  return true;
}

bool CMainVM::bInitOBJLancement() {
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  if (!bTest && (m_pclLibShop == nullptr || (m_pclLibShop->nGetFlagDll(kCOMPOSANTE_IHM) & kDLL_CHARGE_DEBUT) == 0)) {
    return true;
  }
  return bInitOBJVolee();
}

void CMainVM::__s_FinInit(void* pMainVM, unsigned int a, unsigned int b) {
  if (pMainVM != nullptr) static_cast<CMainVM*>(pMainVM)->__FinInit(a, b);
}

bool CMainVM::__bInitETAVolee() {
  if (m_piManagerEtat == nullptr) {
    if (m_pclLibShop == nullptr) {
      m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, kCOMPOSANTE_ETATS);
      return false;
    }
    m_piManagerEtat = static_cast<IManagerEtat*>(m_pclLibShop->pGetInterface4(
        kOBJET_MANAGER_ETAT, kCOMPOSANTE_ETATS, kVERSION_MANAGER_ETAT, true, L"ManagerEtatExe", 0,
        m_pclErreurPrincipale.get()));
    if (m_piManagerEtat == nullptr) return false;
  }
  m_piManagerEtat->vSetChampSansEspace(bGetChampSansEspace());
  m_piManagerEtat->vSetAlphabet(nGetAlphabet(), nGetSousAlphabet());
  return true;
}

bool CMainVM::bInitQBManager(CXError* pclErreur) {
  if (m_piQBManager != nullptr) return true;
  if (m_pclLibShop == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, kCOMPOSANTE_QB);
    return false;
  }
  auto* pi = static_cast<IQBManager*>(m_pclLibShop->pGetInterface4(kOBJET_QB_MANAGER, kCOMPOSANTE_QB,
                                                                   kVERSION_QB_MANAGER, true, L"QBManager", 0,
                                                                   pclErreur));
  if (pi == nullptr) return false;
  InitQBManager(pi);
  return true;
}

void CMainVM::InitQBManager(IQBManager* piManager) {
  m_piQBManager = piManager;
  if (piManager != nullptr) piManager->SetVMData(this);
}

bool CMainVM::bMAJTableauComposante(STInfoComposante*& pstTable, int& nNbEntree, int nComposante, bool bFlag,
                                    CExecContexteQB* pclContexteQB, CXError* pclErreur) {
  if (nComposante < 0) return false;
  if (pstTable == nullptr || nComposante >= nNbEntree) {
    const int nNouveau = nComposante + kMARGE_TABLE;
    auto* pst = static_cast<STInfoComposante*>(
        std::realloc(pstTable, static_cast<std::size_t>(nNouveau) * sizeof(STInfoComposante)));
    if (pst == nullptr) return false;
    const int nDebut = pstTable == nullptr ? 0 : nNbEntree;
    for (int i = nDebut; i < nNouveau; ++i) pst[i] = STInfoComposante();
    pstTable = pst;
    nNbEntree = nNouveau;
  }
  STInfoComposante& st = pstTable[nComposante];
  st.piLibrairie = piChargeComposante(nComposante, bFlag, pclContexteQB);
  if (st.piLibrairie == nullptr) {
    if (pclErreur != nullptr) pclErreur->Copy(m_pclErreurPrincipale.get());
    return false;
  }
  PFN_InfoComposante pfn = nullptr;
  if (m_pclLibShop->bGetInfoComposante(nComposante, 0, pfn, nullptr) && pfn != nullptr) {
    st.pTabFonction = pfn(kINFO_TABLE_FONCTION, 0);
    st.nNbFonction = static_cast<i32>(reinterpret_cast<std::intptr_t>(pfn(kINFO_NB_FONCTION, 0)));
    st.pTabVariable = pfn(kINFO_TABLE_VARIABLE, 0);
    st.nNbVariable = static_cast<i32>(reinterpret_cast<std::intptr_t>(pfn(kINFO_NB_VARIABLE, 0)));
  }
  return true;
}

void CMainVM::LibereComposante(STInfoComposante*& pstTable, int& nNbEntree) {
  if (pstTable != nullptr) {
    for (int i = 0; i < nNbEntree; ++i) {
      if (pstTable[i].piLibrairie != nullptr && m_pclLibShop != nullptr) {
        m_pclLibShop->ReleaseLib(i, pstTable[i].piLibrairie);
      }
    }
    std::free(pstTable);
  }
  pstTable = nullptr;
  nNbEntree = 0;
}

int CMainVM::__nChargeComposanteType(const wchar_t* pszIdentifiant, CXError* pclErreur) {
  // The three characters after the first two, in decimal.
  if (pszIdentifiant == nullptr || std::wcslen(pszIdentifiant) < 5) return -1;
  int nComposante = 0;
  for (int i = 2; i < 5; ++i) {
    const wchar_t c = pszIdentifiant[i];
    if (c < L'0' || c > L'9') return -1;
    nComposante = nComposante * 10 + (c - L'0');
  }
  if (piChargeComposante(nComposante, false) == nullptr) {
    if (pclErreur != nullptr) pclErreur->Copy(m_pclErreurPrincipale.get());
    return -1;
  }
  return nComposante;
}

namespace {

constexpr u16 kTYPE_OBJET_NATIF = 111;
constexpr int kUEL_TYPE_SANS_CLASSE = 169;

bool bTypeObjetNatif(const CTypeCommun& cl) {
  return static_cast<u16>(cl.wGetType() & ~CTypeCommun::kFLAG_NULL) == kTYPE_OBJET_NATIF;
}

CClasseDINO* pclClasseDuType(const CTypeCommun& cl) { return dynamic_cast<CClasseDINO*>(cl.pclGetTypeStructure()); }

}  // namespace

bool CMainVM::bChargeComposanteType(const CTypeCommun& clType, CXError* pclErreur) {
  if (!bTypeObjetNatif(clType)) return true;
  CClasseDINO* pclClasse = pclClasseDuType(clType);
  if (pclClasse != nullptr && __nChargeComposanteType(pclClasse->vpszGetTypeIDComplet(), pclErreur) == -1) return false;
  if (pclClasse != nullptr) return true;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TYPE_SANS_CLASSE, clType.pszGetNom());
    pclErreur->AddDebugMessagePrintf(L"UEL = %d", kUEL_TYPE_SANS_CLASSE);
  }
  return false;
}

const CTypeCommun* CMainVM::pclGetTypeDescriptionParIDComplet(const wchar_t* pszIdentifiant) {
  return pszIdentifiant != nullptr ? CGestComposante::s_clGet().vpclGetTypeParIDComplet(pszIdentifiant) : nullptr;
}

const CTypeCommun* CMainVM::pclGetTypeParIDComplet(const wchar_t* pszIdentifiant, CXError* pclErreur) {
  const CTypeCommun* pcl = pclGetTypeDescriptionParIDComplet(pszIdentifiant);
  if (pcl == nullptr) {
    if (__nChargeComposanteType(pszIdentifiant, pclErreur) == -1) return nullptr;
    pcl = pclGetTypeDescriptionParIDComplet(pszIdentifiant);
    if (pcl == nullptr) return nullptr;
  }
  return bChargeComposanteType(*pcl, pclErreur) ? pcl : nullptr;
}

CClasseDINO* CMainVM::pclGetClasseDINO(const wchar_t* pszNom, CXError*) {
  const CTypeCommun* pcl = pszNom != nullptr ? CGestComposante::s_clGet().vpclGetTypeParNom(pszNom) : nullptr;
  return pcl != nullptr && bTypeObjetNatif(*pcl) ? pclClasseDuType(*pcl) : nullptr;
}

}  // namespace vj
