// The components of an execution context: the table of component
// descriptions and how a description becomes a running component (its
// library file located, opened and version-checked, its set and context
// made, shared, private or global), with the answers of the language's
// component functions.
#include <string>

#include "util/any/CAny.h"
#include "include/ICollecteurTopo.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinProfile.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCompareNumeric.h"
#include "vm/Source/CVM.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CComposantExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CIdentifiantEnsemble.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr unsigned int kSYSTEME_FICHIER_ABSENT = 2;

bool bFichierAbsent(const CXError* pcl) {
  return pcl != nullptr && pcl->nGetUserErrorCode() == formatvjl::kERR_REOUVERTURE &&
         pcl->dwGetSystemErrorCode() == kSYSTEME_FICHIER_ABSENT;
}

const wchar_t* pszOuVide(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The file name of a path (after its last "/").
std::wstring sNomFichier(const wchar_t* psz) {
  std::wstring s = pszOuVide(psz);
  const std::size_t n = s.find_last_of(L'/');
  return n == std::wstring::npos ? s : s.substr(n + 1);
}

bool bTest() { return gpclMainVM != nullptr && (gpclMainVM->m_nModeLancement & CMainVM::kMODE_TEST) != 0; }

CXError* pclErreurOuLocale(CXError* pclErreur, _CXErrorModule0& clLocale) {
  return pclErreur != nullptr ? pclErreur : &clLocale;
}

}  // namespace

CContexteGlobalClient* CContexteExecution::s_pclGetContexteGlobalClient(CVM* pclVM) {
  CContexteGlobalClient* pcl = pclVM != nullptr ? pclVM->pclGetEcrivainJournal() : nullptr;
  if (pcl != nullptr) return pcl;
  return gpclMainVM;
}

// ---------------------------------------------------------------------------
// Descriptions

bool CContexteExecution::bAjouteComposant(const STAjouteComposant* pst) {
  if (pst == nullptr || pst->pszNom == nullptr) return false;
  CDescComposant st;
  st.m_sNom = pst->pszNom;
  st.m_sChemin = pszOuVide(pst->pszFichier);
  st.m_sVersion = pszOuVide(pst->pszVersion);
  st.m_nValeur = pst->nModeChargement;
  st.m_nFlags = pst->nOptions;
  m_tabDescComposant.Ajoute(st);
  return true;
}

void CContexteExecution::_AjouteComposantConnu(const CInfoComposant* pclComposant) {
  if (pclComposant == nullptr) return;
  CDescComposant st;
  st.m_sNom = pclComposant->m_sNomLogique.pszGet();
  // The known component's identity is kept as text beside its version.
  st.m_clGUID.ChaineVersGUID(pclComposant->m_sTexteF.pszGet());
  st.m_sChemin = pclComposant->m_sNomVJI.pszGet();
  st.m_nValeur = pclComposant->m_nModeLancement;
  st.m_sVersion = pclComposant->m_sTexteE.pszGet();
  m_tabDescComposant.Ajoute(st);
}

void CContexteExecution::_InitialiseListeComposant(CInfoProjet* pclInfo) {
  if (pclInfo == nullptr) return;
  for (const CInfoComposant* p : pclInfo->tabComposants()) _AjouteComposantConnu(p);
}

CTableauDescComposant* CContexteExecution::_pclGetTableauComposantModeTest() {
  return bTest() ? &m_tabDescComposant : nullptr;
}

// ---------------------------------------------------------------------------
// Sets of components

CEnsembleBase* CContexteExecution::_pclGetEnsemble(const wchar_t* pszNom) const {
  for (const auto& p : m_tabEnsemblePropre) {
    if (STR_nCompareW(p->pszGetNom(), pszOuVide(pszNom), 3) == 0) return p.get();
  }
  return nullptr;
}

CEnsembleBase* CContexteExecution::pclChercheEnsemble(const wchar_t* pszNom) {
  if (CEnsembleBase* p = pclChercheEnsembleVisible(pszNom)) return p;
  return _vbComposantEnCoursNom(pszNom) ? m_pclEnsemble : nullptr;
}

IComposant* CContexteExecution::piChercheComposant(const wchar_t* pszNom) {
  CEnsembleBase* p = pclChercheEnsembleVisible(pszNom);
  return p != nullptr ? p->vpiGetIComposant() : nullptr;
}

void CContexteExecution::__SupprimeComposant(CContexteGlobalClient* pclGlobal, const CIdentifiantEnsemble& clId) {
  for (std::size_t i = m_tabEnsembleVisible.size(); i-- > 0;) {
    if (STR_nCompareW(m_tabEnsembleVisible[i]->pszGetNom(), clId.pszGetNom(), 3) == 0) {
      m_tabEnsembleVisible.erase(m_tabEnsembleVisible.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  for (std::size_t i = m_tabEnsemblePropre.size(); i-- > 0;) {
    if (STR_nCompareW(m_tabEnsemblePropre[i]->pszGetNom(), clId.pszGetNom(), 3) == 0) {
      m_tabEnsemblePropre.erase(m_tabEnsemblePropre.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  if (pclGlobal != nullptr) pclGlobal->SupprimeComposantGlobal(clId);
}

void CContexteExecution::__PurgeComposant() {
  m_tabEnsembleVisible.clear();
  // Each set's context is released before the set goes; a context released
  // may come back to this table (its parent), so the table is taken first.
  std::vector<std::unique_ptr<CEnsembleBase>> tab;
  tab.swap(m_tabEnsemblePropre);
  for (auto& p : tab) p->vLibereContexte();
  tab.clear();
  m_tabDescComposant.Vide();
}

// ---------------------------------------------------------------------------
// Version check and location of a component's file

bool CContexteExecution::__s_bVerifieVersionComposant(const CVJLFile* pclFichier, const CDescComposant* pstDesc,
                                                       CXError* pclErreur) {
  if (pclFichier == nullptr || pstDesc == nullptr) return true;
  const std::wstring sFichier = pszOuVide(pclFichier->pszGetVersion());
  const std::wstring sRequise = pszOuVide(pstDesc->m_sVersion.pszGet());
  const auto nCompare = [](const std::wstring& a, const std::wstring& b) {
    return STR_nCompareRespecteNumeriqueW(a.c_str(), a.size(), b.c_str(), b.size(), 0);
  };
  if (nCompare(sFichier, sRequise) < 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_ANCIEN, pstDesc->m_sNom.pszGet(),
                              pszOuVide(pclFichier->pszGetNomFichier()), sFichier.c_str(), sRequise.c_str());
    }
    return false;
  }
  const std::wstring sCompatible = pszOuVide(pclFichier->pszGetVersionCompatible());
  if (!sCompatible.empty() && !sRequise.empty() && nCompare(sRequise, sCompatible) < 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_RECENT, pstDesc->m_sNom.pszGet(),
                              pszOuVide(pclFichier->pszGetNomFichier()), sRequise.c_str(), sCompatible.c_str());
    }
    return false;
  }
  return true;
}

void CContexteExecution::__ChercheParametreExterne(CDescComposant* pstDesc, const wchar_t* pszRepertoire,
                                                   const wchar_t* pszSection) {
  if (pstDesc == nullptr) return;
  std::wstring sRepertoire = pszOuVide(pszRepertoire);
  if (sRepertoire.empty()) sRepertoire = pszOuVide(pstDesc->m_sRepertoire.pszGet());
  if (sRepertoire.empty()) {
    // The settings file beside the application: "<file name>.ini".
    std::wstring sNom = sNomFichier(pstDesc->m_sChemin.pszGet());
    const std::size_t nPoint = sNom.find_last_of(L'.');
    if (nPoint != std::wstring::npos) sNom.resize(nPoint);
    const std::wstring sIni = std::wstring(pszOuVide(vpszGetRepertoireExecution())) + L"/" + sNom + L".ini";
    wchar_t sz[1024] = {};
    GetPrivateProfileStringW(pszOuVide(pszSection), L"Localisation", L"", sz, 1024, sIni.c_str());
    sRepertoire = sz;
  }
  if (sRepertoire.empty()) return;
  if (sRepertoire.back() == L'/') sRepertoire.pop_back();
  pstDesc->m_sChemin = (sRepertoire + L"/" + sNomFichier(pstDesc->m_sChemin.pszGet())).c_str();
  pstDesc->m_bLocalise = 1;
}

CFichierVJLPhysique* CContexteExecution::pclChargeComposantPhysique(CDescComposant* pstDesc,
                                                                   const wchar_t* pszRepertoire,
                                                                   IInfoCtxCollecteur* pclCollecteur,
                                                                   CXError* pclErreur) {
  if (pstDesc == nullptr) return nullptr;
  CFichierVJLPhysique* pclFichier = nullptr;
  if ((pstDesc->m_nFlags & CDescComposant::kFLAG_INTEGRE) != 0) {
    // A component integrated in a library file of the context, else in one
    // of an ancestor that describes it as integrated.
    vj::STOuvreVJL st;
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr && vbChercheComposantIntegre(pstDesc->m_sNom.pszGet(), st)) {
      pclFichier = CChargeurFichierVJL::ms_pclChargeur->pclChargeVJLIntegre(st, this, pclErreur);
      if (pclFichier == nullptr) return nullptr;
      // The settings file may name a library file to use in its place
      // (section "Debug"): the same component (same GUID) is taken from
      // there, another one leaves the integrated one.
      const u8 bLocaliseAvant = pstDesc->m_bLocalise;
      const CTString sChemin = pstDesc->m_sChemin;
      pstDesc->m_bLocalise = 0;
      __ChercheParametreExterne(pstDesc, nullptr, L"Debug");
      if (pstDesc->m_bLocalise != 0) {
        CFichierVJLPhysique* pclExterne = pclChargeVJL(pstDesc->m_sChemin.pszGet(), pclCollecteur, pclErreur, 0);
        if (pclExterne == nullptr) {
          CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclFichier);
          return nullptr;
        }
        if (CIdentifiantEnsemble::s_bMemeGUID(pclExterne->vclGetGUID(), pclFichier->vclGetGUID())) {
          CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclFichier);
          pclFichier = pclExterne;
        } else {
          CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclExterne);
        }
      } else {
        pstDesc->m_bLocalise = bLocaliseAvant;
        pstDesc->m_sChemin = sChemin;
      }
      // The integrated file in use: no hot change where the context allows
      // none.
      if (!_vbChargementVolee() && pclFichier != nullptr) pclFichier->EffaceChangementVolee();
    } else {
      pclFichier = __pclChargeComposantIntegreParent(pstDesc->m_sNom.pszGet(), pclCollecteur, pclErreur);
    }
  } else {
    __ChercheParametreExterne(pstDesc, pszRepertoire, L"General");
    pclFichier = pclChargeVJL(pstDesc->m_sChemin.pszGet(), pclCollecteur, pclErreur, 0);
    if (pclFichier == nullptr) {
      _CXErrorModule0 clAutre;
      CFichierVJLPhysique* p = __pclChargeComposantIntegreParent(pstDesc->m_sNom.pszGet(), pclCollecteur, &clAutre);
      if (p == nullptr) return nullptr;  // the error of the file itself stays
      pclFichier = p;
    }
  }
  if (pclFichier == nullptr) return nullptr;
  pstDesc->m_sChemin = pszOuVide(pclFichier->pszGetNomFichier());
  if (!__s_bVerifieVersionComposant(pclFichier, pstDesc, pclErreur)) {
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr) CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclFichier);
    return nullptr;
  }
  return pclFichier;
}

CFichierVJLPhysique* CContexteExecution::__pclChargeComposantIntegreParent(const wchar_t* pszNom,
                                                                          IInfoCtxCollecteur* pclCollecteur,
                                                                          CXError* pclErreur) {
  for (CContexteExecution* p = m_pclParent; p != nullptr; p = p->m_pclParent) {
    CDescComposant* pst = p->__pstGetDescComposant(pszNom);
    if (pst != nullptr && (pst->m_nFlags & CDescComposant::kFLAG_INTEGRE) != 0) {
      return p->pclChargeComposantPhysique(pst, nullptr, pclCollecteur, pclErreur);
    }
  }
  if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszOuVide(pszNom));
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Sets made for a component

CEnsembleBase* CContexteExecution::__pclInitialiseComposantAutonome(CContexteGlobalClient* pclGlobal,
                                                                   CDescComposant* pstDesc,
                                                                   CFichierVJLPhysique* pclFichier, u32 nOptions,
                                                                   CVM* pclVM, CXError* pclErreur) {
  auto* pclEnsemble = new CEnsembleComposantExterneAutonome(pstDesc->m_sNom.pszGet(), pclFichier->vclGetGUID(), nullptr);
  const bool bPrive = (nOptions & 2) == 0 && ((nOptions & 1) != 0 || !pclFichier->vbComposantGlobal());
  auto* pclContexte = new CComposantExterneExec(pclEnsemble, pstDesc, bPrive ? this : nullptr, pclFichier);
  if (bPrive) {
    AjouteEnsemblePropre(pclEnsemble);
  } else {
    if (pclGlobal != nullptr) pclGlobal->AjouteComposantGlobal(pclEnsemble);
    AjouteEnsembleVisible(pclEnsemble);
  }
  const CIdentifiantEnsemble clId(pstDesc->m_sNom.pszGet(), pclFichier->vclGetGUID());
  if (gpclMainVM != nullptr) gpclMainVM->OnChargementComposant(pclEnsemble, pclFichier);
  // The component's own descriptions, merged with this context's in test
  // mode.
  CTableauDescComposant* pclTest = _pclGetTableauComposantModeTest();
  if (pclTest != nullptr) pclContexte->clGetDescComposant() = *pclTest;
  bool b = pclContexte->clGetDescComposant().bInitialise(pclFichier->clGetBufferComposant(),
                                                          &pclContexte->clGetDescComposant(), pclErreur);
  b = b && pclContexte->bPrepareDepuisVJLPrincipale(pclGlobal);
  b = b && pclContexte->bInitialise(this, pclVM, pclErreur);
  if (!b) {
    pclEnsemble->vLibereContexte();
    pclEnsemble->SetContexte(nullptr);
    const bool bEnregistre = pclGlobal != nullptr && pclGlobal->pclChercheComposantGlobal(clId) == pclEnsemble;
    if (bPrive || bEnregistre) {
      __SupprimeComposant(pclGlobal, clId);
    } else {
      // Global without an identity: it was only made visible.
      for (std::size_t i = m_tabEnsembleVisible.size(); i-- > 0;) {
        if (m_tabEnsembleVisible[i] == pclEnsemble) {
          m_tabEnsembleVisible.erase(m_tabEnsembleVisible.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      delete pclEnsemble;
    }
    return nullptr;
  }
  return pclEnsemble;
}

CEnsembleBase* CContexteExecution::__pclInitialiseComposantPartage(CContexteGlobalClient* pclGlobal,
                                                                  CDescComposant* pstDesc,
                                                                  CFichierVJLPhysique* pclFichier, CVM* pclVM,
                                                                  CXError* pclErreur) {
  const std::wstring sNom = pstDesc->m_sNom.pszGet();
  if (!m_tabDescComposant.bInitialise(pclFichier->clGetBufferComposant(), &m_tabDescComposant, pclErreur)) {
    return nullptr;
  }
  auto* pclVJL = new CFichierVJLContexte(pclFichier, CFichierVJLContexte::VJL_COMPOSANT_PARTAGE, nullptr);
  auto* pclEnsemble = new CEnsembleComposantExternePartage(sNom.c_str(), pclVJL, this);
  AjouteEnsemblePropre(pclEnsemble);
  // The record takes the set as its set, then a slot of the library list.
  auto* pclRecord = new CFichierVJLContexte(pclVJL, pclEnsemble);
  delete pclVJL;
  pclEnsemble->SetVJL(pclRecord);
  pclRecord->InitDynamicLinker(pclGetGestPOO(), nullptr);
  __nAjouteVJL(pclRecord);
  if (gpclMainVM != nullptr) gpclMainVM->OnChargementComposant(pclEnsemble, pclFichier);
  vChargeComposantTKX(pclVM, sNom.c_str());
  if (!_bInitialiseVJL(pclRecord, pclEnsemble, nullptr, pclVM, pclErreur)) {
    bDechargeVJL(pclRecord, nullptr, nullptr);
    __SupprimeComposant(pclGlobal, CIdentifiantEnsemble(sNom.c_str(), pclFichier->vclGetGUID()));
    return nullptr;
  }
  return pclEnsemble;
}

// ---------------------------------------------------------------------------
// Finding and loading

int CContexteExecution::eGetComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, u32 nOptions,
                                      CEnsembleBase*& pclSortie, signed char bForce, CVM* pclVM, CXError* pclErreur) {
  pclSortie = nullptr;
  CContexteGlobalClient* pclGlobal = s_pclGetContexteGlobalClient(pclVM);
  const std::wstring sNom = pszOuVide(pszNom);
  const std::size_t nPoint = sNom.find(L'.');
  if (nPoint != std::wstring::npos) {
    CEnsembleBase* pclA = nullptr;
    const int e = eGetComposant(sNom.substr(0, nPoint).c_str(), pszRepertoire, 0, pclA, bForce, pclVM, pclErreur);
    if (e != 0) return e;
    CContexteExecution* pclContexteA = pclA->pclGetContexte();
    if (pclContexteA == nullptr || pclContexteA == this) return 1;
    return pclContexteA->eGetComposant(sNom.substr(nPoint + 1).c_str(), pszRepertoire, nOptions, pclSortie, bForce,
                                       pclVM, pclErreur);
  }
  if (CEnsembleBase* p = pclChercheEnsemble(sNom.c_str())) {
    pclSortie = p;
    return 0;
  }
  CDescComposant* pstDesc = __pstGetDescComposant(sNom.c_str());
  if (pstDesc == nullptr) return 1;
  // Loaded once for the whole application.
  if (pclGlobal != nullptr) {
    CEnsembleComposantExterneAutonome* p =
        pclGlobal->pclChercheComposantGlobal(CIdentifiantEnsemble(sNom.c_str(), pstDesc->m_clGUID));
    if (p != nullptr) {
      CContexteExecution* pclContexte = p->pclGetContexte();
      CFichierVJLContexte* pclVJL = pclContexte != nullptr ? pclContexte->vpclGetVJLPrincipale() : nullptr;
      if (pclVJL != nullptr && !__s_bVerifieVersionComposant(pclVJL->pclGetFichier(), pstDesc, pclErreur)) return 2;
      AjouteEnsembleVisible(p);
      pclSortie = p;
      return 0;
    }
  }
  IInfoCtxCollecteur* pclCollecteur = pclVM != nullptr ? pclVM->piGetIInfoCtxCollecteur() : nullptr;
  CFichierVJLPhysique* pclFichier = pclChargeComposantPhysique(pstDesc, pszRepertoire, pclCollecteur, pclErreur);
  if (pclFichier == nullptr) {
    if (vpclGetCComposantExterneExec() != nullptr && pclErreur != nullptr) {
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_COMPOSANT_DE_COMPOSANT, sNom.c_str(), vpszGetNomLogique());
    }
    return 2;
  }
  CEnsembleBase* pclEnsemble =
      pclFichier->bContexteProjet()
          ? __pclInitialiseComposantPartage(pclGlobal, pstDesc, pclFichier, pclVM, pclErreur)
          : __pclInitialiseComposantAutonome(pclGlobal, pstDesc, pclFichier, nOptions, pclVM, pclErreur);
  if (pclEnsemble == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::eERRORLEVEL(3));
    return 2;
  }
  if (bForce == 0 && gpclMainVM != nullptr && gpclMainVM->m_bFinDemandee) {
    const CIdentifiantEnsemble clId(sNom.c_str(), pclFichier->vclGetGUID());
    pclEnsemble->vLibereContexte();
    pclEnsemble->SetContexte(nullptr);
    __SupprimeComposant(pclGlobal, clId);
    return 2;
  }
  // The project's own context tells the topology collector.
  if (m_pclParent == nullptr && CInformationDLL::ms_piCollecteurTopo != nullptr) {
    CInformationDLL::ms_piCollecteurTopo->vAjouteUtiliseComposant(pclCollecteur, sNom.c_str(),
                                                                  pszOuVide(pclFichier->pszGetVersion()));
  }
  pclSortie = pclEnsemble;
  return 0;
}

CContexteExecution* CContexteExecution::pclChargeComposant(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  CEnsembleBase* pcl = nullptr;
  const int e = eGetComposant(pszNom, nullptr, 0, pcl, 0, pclVM, pclErreur);
  if (e == 1 && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszOuVide(pszNom));
  }
  if (e != 0 || pcl == nullptr) return nullptr;
  return pcl->pclGetContexte();
}

int CContexteExecution::nChargeComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, u32 nOptions, CVM* pclVM,
                                         CXError* pclErreur) {
  _CXErrorModule0 clLocale;
  CXError* pcl = pclErreurOuLocale(pclErreur, clLocale);
  CEnsembleBase* pclEnsemble = nullptr;
  switch (eGetComposant(pszNom, pszRepertoire, nOptions, pclEnsemble, 0, pclVM, pcl)) {
    case 0:
      return 5;
    case 1:
      pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszOuVide(pszNom));
      return 0;
    default:
      break;
  }
  int n = 0;
  if (bFichierAbsent(pcl)) {
    n = 1;
  } else if (pcl->nGetUserErrorCode() == ERR_VM_COMPOSANT_ANCIEN) {
    n = 2;
  } else if (pcl->nGetUserErrorCode() == ERR_VM_COMPOSANT_RECENT) {
    n = 3;
  }
  if (n != 0) pcl->SetErrorLevel(CXError::eERRORLEVEL(2));
  return n;
}

bool CContexteExecution::bChargeToutComposant(u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  _CXErrorModule0 clLocale;
  CXError* pcl = pclErreurOuLocale(pclErreur, clLocale);
  for (int i = 0; i < m_tabDescComposant.nGetNb(); ++i) {
    const std::wstring sNom = m_tabDescComposant[i].m_sNom.pszGet();
    CEnsembleBase* pclEnsemble = nullptr;
    const int e = eGetComposant(sNom.c_str(), nullptr, 0, pclEnsemble, 0, pclVM, pcl);
    if (e == 0 && (nOptions & 1) != 0 && pclEnsemble->pclGetContexte() != nullptr &&
        pclEnsemble->pclGetContexte() != this) {
      if (!pclEnsemble->pclGetContexte()->bChargeToutComposant(nOptions, pclVM, pcl)) return false;
      continue;
    }
    if (e == 0) continue;
    if (e == 1) pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, sNom.c_str());
    pcl->SetErrorLevel(CXError::eERRORLEVEL(2));
    return false;
  }
  return true;
}

int CContexteExecution::nLocaliseComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire, CXError* pclErreur) {
  _CXErrorModule0 clLocale;
  CXError* pcl = pclErreurOuLocale(pclErreur, clLocale);
  if (pclChercheEnsemble(pszNom) != nullptr) return 5;
  CDescComposant* pstDesc = __pstGetDescComposant(pszNom);
  if (pstDesc == nullptr) {
    pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszOuVide(pszNom));
    return 0;
  }
  __ChercheParametreExterne(pstDesc, pszRepertoire, L"General");
  CFichierVJLPhysique* pclFichier = pclChargeVJL(pstDesc->m_sChemin.pszGet(), nullptr, pcl, 0);
  if (pclFichier == nullptr) {
    if (bFichierAbsent(pcl)) {
      pcl->SetErrorLevel(CXError::eERRORLEVEL(2));
      return 1;
    }
    return 0;
  }
  int n = 4;
  if (!__s_bVerifieVersionComposant(pclFichier, pstDesc, pcl)) {
    n = pcl->nGetUserErrorCode() == ERR_VM_COMPOSANT_ANCIEN ? 2 : 3;
    pcl->SetErrorLevel(CXError::eERRORLEVEL(2));
  }
  pstDesc->m_sRepertoire = pszOuVide(pszRepertoire);
  if (CChargeurFichierVJL::ms_pclChargeur != nullptr) CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclFichier);
  return n;
}

namespace {

void Entier(CAny* pcl, u32 n) {
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n, sizeof(n));
  pcl->SetFlags(0);
}

}  // namespace

bool CContexteExecution::bComposantInfo(const wchar_t* pszNom, const wchar_t* pszRepertoire, int nInfo,
                                        CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  const bool bNom = pszNom != nullptr && pszNom[0] != 0;
  const bool bRepertoire = pszRepertoire != nullptr && pszRepertoire[0] != 0;
  CCompatAnsiUnicode clCompat;
  vGetCompatAnsiUnicode(clCompat);
  const bool bAnsi = clCompat.nGetType() == 1 || clCompat.nGetType() == 2;
  if (!bNom && !bRepertoire) {
    if (nInfo == 10) {
      Entier(pclResultat, 5);
    } else {
      vRemplitInformation(nInfo, pclResultat, bAnsi);
    }
    return true;
  }
  std::wstring sChemin;
  CDescComposant* pstDesc = nullptr;
  if (bNom) {
    if (CEnsembleBase* p = pclChercheEnsemble(pszNom)) {
      if (nInfo == 10) {
        Entier(pclResultat, 5);
      } else if (p->pclGetContexte() != nullptr) {
        p->pclGetContexte()->vRemplitInformation(nInfo, pclResultat, bAnsi);
      }
      return true;
    }
    pstDesc = __pstGetDescComposant(pszNom);
    if (pstDesc == nullptr) {
      if (nInfo == 10) {
        Entier(pclResultat, 6);
        return true;
      }
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszNom);
      return false;
    }
    __ChercheParametreExterne(pstDesc, pszRepertoire, L"General");
    pstDesc->m_sRepertoire = pszOuVide(pszRepertoire);
    sChemin = pstDesc->m_sChemin.pszGet();
  } else {
    sChemin = pszRepertoire;
  }
  _CXErrorModule0 clLocale;
  IInfoCtxCollecteur* pclCollecteur = pclVM != nullptr ? pclVM->piGetIInfoCtxCollecteur() : nullptr;
  CFichierVJLPhysique* pclFichier = pclChargeVJL(sChemin.c_str(), pclCollecteur, &clLocale, 4);
  if (pclFichier == nullptr) {
    if (bFichierAbsent(&clLocale)) {
      if (nInfo == 10) Entier(pclResultat, 1);
      return true;
    }
    if (pclErreur != nullptr) pclErreur->Copy(&clLocale);
    return false;
  }
  if (pclFichier->bContexteProjet()) {
    pclFichier->RemplitInformation(nInfo, pclResultat, bAnsi);
  } else if (nInfo == 10) {
    if (pstDesc == nullptr || __s_bVerifieVersionComposant(pclFichier, pstDesc, &clLocale)) {
      Entier(pclResultat, 4);
    } else {
      Entier(pclResultat, clLocale.nGetUserErrorCode() == ERR_VM_COMPOSANT_ANCIEN ? 2 : 3);
    }
  } else {
    // The answer of the file's own component context, made for it alone.
    CDescComposant stDesc;
    if (pstDesc != nullptr) stDesc = *pstDesc;
    auto* pclEnsemble = new CEnsembleComposantExterneAutonome(stDesc.m_sNom.pszGet(), pclFichier->vclGetGUID(), nullptr);
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr) ++pclFichier->m_nUtilisation;
    auto* pclTemp = new CComposantExterneExec(pclEnsemble, &stDesc, this, pclFichier);
    pclTemp->vRemplitInformation(nInfo, pclResultat, bAnsi);
    pclEnsemble->vLibereContexte();
    delete pclEnsemble;
  }
  if (CChargeurFichierVJL::ms_pclChargeur != nullptr) CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(pclFichier);
  return true;
}

void CContexteExecution::ListeComposant(CTString& sSortie) {
  std::wstring s;
  for (int i = 0; i < m_tabDescComposant.nGetNb(); ++i) {
    CDescComposant& st = m_tabDescComposant[i];
    __ChercheParametreExterne(&st, nullptr, L"General");
    if (!s.empty()) s += L"\r\n";
    s += pszOuVide(st.m_sNom.pszGet());
    s += L'\t';
    s += pszOuVide(st.m_sChemin.pszGet());
    s += L'\t';
  }
  sSortie = s.c_str();
}

}  // namespace vj
