// The main machine's start of the user rights and of the project's analysis,
// in the order that the project asks, and the user-rights checks made while
// the application runs.
//
// The user-rights object is another component's (component 2): the machine
// asks it of the library shop, starts it with the directories and settings
// of the project, logs the user in, and keeps it until the application ends.
// A failed start never keeps it. While it runs, the element enumerations
// ask it which elements may be used.
#include <string>
#include <vector>

#include "include/ILibShop.h"
#include "include/IQBManager.h"
#include "include/ITkwUtilisateur.h"
#include "include/STTessaroUtilisateur.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CVM.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

void DecoupeChemin(const wchar_t* pszChemin, CTString& strRepertoire, CTString& strNom);
void AjouteSeparateur(CTString& str);

namespace {

// The product code of sites, whose user rights take the data directory.
constexpr int kPRODUIT_SITE = 30;
// User-rights modes that need the feature's component set, and what they
// become when the set is missing.
constexpr u32 kMODE_TKX_SANS_DROITS = 0;
constexpr u32 kMODE_TKX_ENSEMBLE_A = 3;
constexpr u32 kMODE_TKX_ENSEMBLE_B = 5;
constexpr u32 kMODE_TKX_REPLI_A = 1;
constexpr u32 kMODE_TKX_REPLI_B = 4;
// No user rights to ask (the element's name).
constexpr unsigned int kERR_SANS_DROITS = 1025;
constexpr int kUEL_SANS_DROITS = 118;
// The product code whose component set has its own name.
constexpr const wchar_t* kENSEMBLE_TKX = L"VJTKX";
constexpr const wchar_t* kENSEMBLE_TKX_SITE = L"VJTKX_JQ";
constexpr const wchar_t* kCOLLECTION_TKX = L"TKWUtil";
constexpr const wchar_t* kCOLLECTION_TKX_PROCEDURES = L"TKWUserProc";

// The element filter of the running user rights: an element the object
// refuses is left out of the enumerations.
class CDroitsTKX final : public IDroitsElement {
 public:
  int veAutoriseElement(const wchar_t* pszNom, int, unsigned int) override {
    CMainVM* pcl = gpclMainVM;
    if (pcl == nullptr || pcl->m_piTKX == nullptr) return 0;
    return pcl->m_piTKX->vbAutoriseElement(pszNom, nullptr) ? 0 : 1;
  }
};
CDroitsTKX gclDroitsTKX;

void RetireSeparateur(CTString& str) {
  std::wstring s = str.pszGet();
  while (!s.empty() && s.back() == L'/') s.pop_back();
  str = s.c_str();
}

}  // namespace

// ---- The order of the two ---------------------------------------------------------------------

int CMainVM::__eInitTKWUtilisateurEtOuvreAnalyse(bool bGestionRepertoire) {
  auto DemarreTKX = [this]() {
    m_bDemarrageTKX = true;
    const int e = __eInitTKWUtilisateur();
    m_bDemarrageTKX = false;
    return e;
  };
  auto ContexteQBProjet = [this]() {
    CVM* pclVM = pclGetVMProjet();
    if (pclVM != nullptr) pclVM->SetContexteQB(pclGetContexteQBProjet());
  };
  switch (m_nOrdreTKX) {
    case kORDRE_TKX_AVANT_ANALYSE: {
      const int e = DemarreTKX();
      if (e != 1) return e;
      if (!__bOuvreAnalyse(nullptr, bGestionRepertoire)) return 0;
      ContexteQBProjet();
      return 1;
    }
    case kORDRE_ANALYSE_AVANT_TKX:
      if (!__bPrepareComposanteQB()) return 0;
      if (!__bOuvreAnalyse(nullptr, bGestionRepertoire)) return 0;
      ContexteQBProjet();
      return DemarreTKX();
    default:
      return 0;
  }
}

CExecContexteQB* CMainVM::pclGetContexteQBProjet() const {
  CContexteQB* pcl = pclGetContexteQBPropre();
  return pcl != nullptr ? pcl->vpclGetContexteExec() : nullptr;
}

bool CMainVM::__bPrepareComposanteQB() {
  if (pclGetContexteQBProjet() != nullptr && m_piQBManager != nullptr) return true;
  return piChargeComposante(kCOMPOSANTE_QB, false) != nullptr;
}

// ---- User rights ------------------------------------------------------------------------------------

ITkwUtilisateur* CMainVM::vpiDemandeTKWUtilisateur(CXError* pclErreur) {
  if (m_pclLibShop == nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, ITkwUtilisateur::kCOMPOSANTE);
    return nullptr;
  }
  return static_cast<ITkwUtilisateur*>(m_pclLibShop->pGetInterface4(ITkwUtilisateur::kOBJET,
                                                                   ITkwUtilisateur::kCOMPOSANTE,
                                                                   ITkwUtilisateur::kVERSION, true,
                                                                   ITkwUtilisateur::kNOM, 0, pclErreur));
}

void CMainVM::__LibereTKWUtilisateur() {
  if (m_piTKX == nullptr) return;
  CEnumerationElementContexte::s_SetDroits(nullptr);
  ITkwUtilisateur* pi = m_piTKX;
  m_piTKX = nullptr;
  pi->Release();
}

int CMainVM::__eInitTKWUtilisateur() {
  CInfoProjet* pclInfo = m_pclInfoProjet;
  if (pclInfo == nullptr || pclInfo->vrstGetTessaroUtilisateurConst().nMode == kMODE_TKX_SANS_DROITS) return 1;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!__bPrepareComposanteQB()) return 0;
  m_piTKX = vpiDemandeTKWUtilisateur(pclErreur);
  if (m_piTKX == nullptr) return 0;
  auto Echec = [this]() {
    __LibereTKWUtilisateur();
    return 0;
  };
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  u32 nMode = pclInfo->vrstGetTessaroUtilisateurConst().nMode;

  // The components of the user rights.
  if (pclInfo->vbModeTKXCompatible()) {
    int e = __nChargeCollection(kCOLLECTION_TKX);
    if (e == 2) e = __nChargeCollection(kCOLLECTION_TKX_PROCEDURES);
    if (e == 0) return Echec();
  } else {
    if (nMode == kMODE_TKX_ENSEMBLE_A || nMode == kMODE_TKX_ENSEMBLE_B) {
      const int e = __nChargeComposantInterne(m_nCodeProduitReel == kPRODUIT_SITE ? kENSEMBLE_TKX_SITE : kENSEMBLE_TKX, 1);
      if (e == 0) return Echec();
      if (e == 2) nMode = nMode == kMODE_TKX_ENSEMBLE_A ? kMODE_TKX_REPLI_A : kMODE_TKX_REPLI_B;
    }
    if (pclInfo->bEnsembleSupplementaireTKX() &&
        __nChargeComposantInterne(m_piTKX->vpszGetNomEnsembleSupplementaire(), 1) != 1) {
      return Echec();
    }
  }

  // The directory of the application and the connection history.
  CTString strRepertoire;
  u8 nHistorique = m_bHistoriqueConnexion ? 1 : 0;
  if (bTest) {
    CTString strNom;
    DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoire, strNom);
    AjouteSeparateur(strRepertoire);
    if ((m_nModeLancement & kMODE_TEST_EXE) == 0) strRepertoire = (std::wstring(strRepertoire.pszGet()) + L"EXE").c_str();
    nHistorique = pclInfo->nGetHistoriqueConnexion();
  } else if (m_nCodeProduitExecution == kPRODUIT_SITE) {
    strRepertoire = m_strRepFichier.pszGet();
  } else {
    strRepertoire = m_strRepertoireExecution.pszGet();
  }
  RetireSeparateur(strRepertoire);

  // The user-rights and rights directories.
  wchar_t szRepertoireTKX[kTAILLE_REPERTOIRE] = {};
  wchar_t szRepertoireDroits[kTAILLE_REPERTOIRE] = {};
  const wchar_t* pszTKX = bTest ? pclInfo->pszRepTessaroTest() : m_strRepertoireTKX.pszGet();
  const wchar_t* pszDroits = bTest ? pclInfo->pszRepDroitTessaroTest() : m_strRepertoireDroits.pszGet();
  if (pszTKX != nullptr && pszTKX[0] != 0) PrepareRepertoire(szRepertoireTKX, pszTKX);
  if (pszDroits != nullptr && pszDroits[0] != 0) PrepareRepertoire(szRepertoireDroits, pszDroits);

  // The settings, with the mode to run.
  STTessaroUtilisateur stParametres = pclInfo->vrstGetTessaroUtilisateurConst();
  stParametres.nMode = nMode;

  CExecContexteQB* pclContexte = pclGetContexteQBProjet();
  if (!m_piTKX->vbDemarre(pclGetVMProjet(), m_pclLibShop,
                          pclContexte != nullptr ? pclContexte->piGetIQBContextExtended() : nullptr, pclErreur,
                          strRepertoire.pszGet(), &stParametres, szRepertoireTKX, szRepertoireDroits,
                          m_strInfoLDAP.pszGet(), nHistorique)) {
    return Echec();
  }
  signed char bContinue = 1;
  if (!m_piTKX->vbConnecte(pszGetNomProjet(), &bContinue, pclErreur)) return Echec();
  CEnumerationElementContexte::s_SetDroits(&gclDroitsTKX);
  return bContinue != 0 ? 1 : 2;
}

int CMainVM::__nChargeCollection(const wchar_t* pszNom) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CVM* pclVM = pclGetVMProjet();
  STChargeCollection st;
  st.sNom = pszNom;
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  int e;
  if ((!bTest || (m_nModeLancement & kMODE_TEST_EXE) != 0) && (m_nModeLancement & kMODE_DESCRIPTION_VJL) != 0) {
    CFichierVJLContexte* pclFichier = pclGetVJL(0);
    if (pclFichier == nullptr) return 0;
    e = _eChargeCollectionVJL(pclFichier, &st, m_pclEnsemble, pclVM, pclErreur);
  } else {
    e = _eChargeCollectionProjet(&st, m_pclEnsemble, pclErreur);
  }
  switch (e) {
    case 0:
      return 0;
    case 2:
      return 2;
    case 1:
      return st.pclDescription != nullptr && bDeclarationCollection(st.pclDescription, pclVM, pclErreur) ? 1 : 0;
    default:
      return 1;
  }
}

int CMainVM::__nChargeComposantInterne(const wchar_t* pszNom, int nFlag) {
  CEnsembleBase* pclEnsemble = pszNom != nullptr ? _pclGetEnsemble(pszNom) : nullptr;
  if (pclEnsemble == nullptr) return 2;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!pclEnsemble->vbOuvreAnalyse(nFlag != 0, pclErreur)) return 0;
  const std::vector<CEnsembleBase*> tabEnsemble{pclEnsemble};
  CVM* pclVM = pclGetVMProjet();
  if ((m_nModeLancement & kMODE_TEST) != 0) {
    return _bDeclareClasseCollectionProjet(tabEnsemble, nullptr, pclVM, pclErreur) ? 1 : 0;
  }
  CFichierVJLContexte* pclFichier = pclGetVJL(0);
  if (pclFichier == nullptr) return 0;
  return _bDeclareClasseCollectionVJL(tabEnsemble, nullptr, pclFichier, m_pclEnsemble, pclVM, pclErreur) ? 1 : 0;
}

// ---- The analysis -------------------------------------------------------------------------------------

bool CMainVM::__bOuvreAnalyse(const wchar_t* pszRepertoireDonnees, bool bGestionRepertoire) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CInfoProjet* pclInfo = m_pclInfoProjet;
  CTString strAnalyse;
  const wchar_t* pszAnalyse =
      pclInfo != nullptr ? pclInfo->pszAnalyseEnsemble(strAnalyse, m_nCodeProduitReel == 20) : nullptr;
  const bool bAnalyse = pszAnalyse != nullptr && pszAnalyse[0] != 0;
  if (bAnalyse) {
    if (!__bPrepareComposanteQB()) return false;
    CExecContexteQB* pclContexte = pclGetContexteQBProjet();
    if (pclContexte == nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, kCOMPOSANTE_QB);
      return false;
    }
    const wchar_t* pszMotDePasse = pclInfo->pszGetMotDePasseAnalyse();
    if (!pclContexte->bHOuvreAnalyse(pszAnalyse, pszMotDePasse != nullptr && pszMotDePasse[0] != 0 ? pszMotDePasse : nullptr,
                                     pclErreur)) {
      return false;
    }
    // The data directory.
    CTString strDonnees;
    if (pszRepertoireDonnees != nullptr && pszRepertoireDonnees[0] != 0) {
      strDonnees = pszRepertoireDonnees;
    } else if ((m_nModeLancement & kMODE_TEST) != 0 && (m_nModeLancement & kMODE_TEST_EXE) == 0) {
      strDonnees = pclInfo->clRepDonneeTest();
      if (strDonnees.bEstVide()) strDonnees = m_strRepFichier.pszGet();
    } else {
      strDonnees = m_strRepFichier.pszGet();
      if (strDonnees.bEstVide() && (m_nModeLancement & kMODE_SERVICE) != 0) strDonnees = m_strRepertoireExecution.pszGet();
    }
    if (!_bOperationContexteQB(pclInfo, pclContexte, strDonnees.pszGet(), pclErreur)) return false;
    if (!pclContexte->bHMode(pclInfo->bModeMultiUtilisateur(), pclErreur)) return false;
    if (m_bSansGestionRepertoire) {
      if (!pclContexte->bHGereRep(false, nullptr, pclErreur)) return false;
    } else if (bGestionRepertoire) {
      if (!pclContexte->bHGereRep(true, strDonnees.pszGet(), pclErreur)) return false;
    }
    if (!pclContexte->bInitialise(pclInfo->nGetValeurInitQB(), pclInfo->bGetDrapeauInitQB(),
                                  pclInfo->vbGetAssistanceAutoQBActive(), pclGetVMProjet(), pclErreur)) {
      return false;
    }
  }
  return _bOuvreAnalyseComposantInterne(bAnalyse, pclErreur);
}

// ---- Checks while running ------------------------------------------------------------------------------

bool CMainVM::vbAutoriseElementContexteTKX(const wchar_t* pszNom, void* pContexte, CXError* pclErreur) {
  if (m_piTKX != nullptr) {
    if (m_piTKX->vbAutoriseElement(pszNom, pContexte)) return true;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_REFUSE_TKX, pszNom != nullptr ? pszNom : L"");
    return false;
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SANS_DROITS, pszNom != nullptr ? pszNom : L"");
    pclErreur->AddDebugMessagePrintf(L"UEL = %d", kUEL_SANS_DROITS);
  }
  return false;
}

bool CMainVM::vbAutoriseElementTKX(const wchar_t* pszNom, u32) {
  // Without user rights every element may be used.
  return m_piTKX == nullptr || vbAutoriseElementContexteTKX(pszNom, nullptr, nullptr);
}

bool CMainVM::vbAutoriseElementContexteTKX(const wchar_t* pszNom, u32) {
  return m_piTKX == nullptr || vbAutoriseElementContexteTKX(pszNom, nullptr, nullptr);
}

void* CMainVM::pChargeComposantTKX(CVM* pclVM, const wchar_t* pszNom) {
  return m_piTKX != nullptr ? m_piTKX->vpChargeComposant(pclVM, pszNom) : nullptr;
}

}  // namespace vj
