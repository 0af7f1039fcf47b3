// The embedding interface, continued: the host's callbacks (the root
// element and its named children, the pilot callback, the compatibility
// callback) and the code a host gives as text (compiled through the
// dynamic compiler, or an element's value when the text names one).
#include <cstring>
#include <mutex>
#include <string>

#include "include/STVJExtern.h"
#include "util/errors/CXError.h"
#include "util/strings/CTStringAnsi.h"
#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteExterne.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CCallbackExterneElement.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CPorteeLE.h"

namespace vj {

namespace {

enum : int {
  KLE_OK = 0,
  KLE_REFUS = 1,
  KLE_COMPILATION = 5,
  KLE_OBJET_CODE = 6,
  KLE_VALEUR = 8,
  KLE_EXECUTION = 10,
  KLE_ERREUR_EN_COURS = 11,
};

constexpr int kMODE_RECHERCHE_EXECUTE = 128;  // the element lookup of nKLEExecute
constexpr unsigned short kTYPE_CHAINE_W = 16;
constexpr unsigned short kTYPE_I4 = 8;

bool bErreurEnCours(const _STVJExtern* pst) { return pst != nullptr && pst->pstErreur != nullptr && pst->pstErreur->nErreur > 0; }

// Windows-1252 for the 8-bit forms.
std::string strVers1252(const wchar_t* psz) { return CTStringAnsi(psz != nullptr ? psz : L"").pszGet(); }

void EffaceErreurRecord(CContexteExterne* pcl) {
  _STVJExtern* pst = pcl != nullptr ? pcl->pstGetExtern() : nullptr;
  if (pst == nullptr || pst->pstErreur == nullptr) return;
  pst->pstErreur->nErreur = 0;
  pst->pstErreur->pszMessage = nullptr;
  pst->pstErreur->pszMessageA = nullptr;
}

bool bErreurHote(CContexteExterne* pcl) {
  _STVJExtern* pst = pcl != nullptr ? pcl->pstGetExtern() : nullptr;
  return pst != nullptr && pst->pstErreur != nullptr && pst->pstErreur->nErreur > 0;
}

// Whether a text is a name for nKLEExecute: a letter or '_' first, then
// letters, digits, '_' and '.' only (a dotted path names a member).
bool bEstNom(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return false;
  auto bLettre = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c >= 0xC0; };
  if (!bLettre(psz[0]) && psz[0] != L'_') return false;
  for (const wchar_t* p = psz + 1; *p != 0; ++p) {
    if (!bLettre(*p) && !(*p >= L'0' && *p <= L'9') && *p != L'_' && *p != L'.') return false;
  }
  return psz[std::wcslen(psz) - 1] != L'.';
}

}  // namespace

// ---- Callback elements ----------------------------------------------------------------------------

CCallbackExterneElement::~CCallbackExterneElement() {
  for (CCallbackExterneElement* pcl : m_tabFils) pcl->Release();
}

CCallbackExterneElement* CCallbackExterneElement::pclAjouteCallbackElement(const wchar_t* pszNom,
                                                                          const CCallbackAW& clCallback,
                                                                          CContexteExterne* pclContexte) {
  auto* pclFils = new CCallbackExterneElement(clCallback, pclContexte, pszNom);
  for (CCallbackExterneElement*& pcl : m_tabFils) {
    if (pcl->m_strNom == pclFils->m_strNom) {
      pcl->Release();
      pcl = pclFils;
      return pclFils;
    }
  }
  if (m_tabFils.capacity() == m_tabFils.size()) {
    // Granularity 4, then 20, then 30 entries at a time.
    const std::size_t n = m_tabFils.size();
    m_tabFils.reserve(n < 4 ? 4 : n < 24 ? n + 20 : n + 30);
  }
  m_tabFils.push_back(pclFils);
  return pclFils;
}

CCallbackExterneElement* CCallbackExterneElement::pclChercheElement(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  for (CCallbackExterneElement* pcl : m_tabFils) {
    if (pcl->m_strNom == pszNom) return pcl;
  }
  return nullptr;
}

// ---- Installing callbacks ---------------------------------------------------------------------------

int CMainVM::nKLESetCallback(_STVJExtern* pst, const CCallbackAW& clCallback, bool bModule) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  std::lock_guard<std::recursive_mutex> verrou(m_mtxLE);
  auto* pclNouveau = new CCallbackExterneElement(clCallback, bModule ? pcl : nullptr, L"");
  CCallbackExterneElement* pclAncien = m_pclCallbackRacine;
  m_pclCallbackRacine = pclNouveau;
  if (pclAncien != nullptr) pclAncien->Release();
  return KLE_OK;
}

CCallbackExterneElement* CMainVM::pKLESetCallbackElement(_STVJExtern* pst, CCallbackExterneElement* pclParent,
                                                         const wchar_t* pszNom, const CCallbackAW& clCallback) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> verrou(m_mtxLE);
  if (pszNom == nullptr || pszNom[0] == 0) {
    nKLESetCallback(pst, clCallback, false);
    return m_pclCallbackRacine;
  }
  if (m_pclCallbackRacine == nullptr) m_pclCallbackRacine = new CCallbackExterneElement(CCallbackAW{}, nullptr, L"");
  CCallbackExterneElement* pclSous = pclParent != nullptr ? pclParent : m_pclCallbackRacine;
  return pclSous->pclAjouteCallbackElement(pszNom, clCallback, pcl);
}

int CMainVM::nKLESetPECallback(_STVJExtern* pst, const CCallbackAW& clCallback) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  std::lock_guard<std::recursive_mutex> verrou(m_mtxLE);
  if (!clCallback.bInstalle()) {
    ms_clCallbackPilotage = CCallbackAW{};
    ms_pclContextePilotage = nullptr;
    return KLE_OK;
  }
  ms_clCallbackPilotage = clCallback;
  ms_pclContextePilotage = pcl;
  return KLE_OK;
}

int CMainVM::nKLESetCompatible(_STVJExtern* pst, const CCallbackAW& clCallback) {
  if (__s_pclContexte(pst) == nullptr) return KLE_REFUS;
  std::lock_guard<std::recursive_mutex> verrou(m_mtxLE);
  m_clCallbackCompatible = clCallback;
  return KLE_OK;
}

// ---- Language code calls the host ---------------------------------------------------------------

void CMainVM::KLECallbackExterne(CVM* pclVM, IObjetAPCode* piObjet, CCallbackExterneElement* pclCallback,
                                 CContexteExterne* pclContexte, const wchar_t* pszNom) {
  CCallbackExterneElement* pclElement = pclCallback != nullptr ? pclCallback : m_pclCallbackRacine;
  CContexteExterne* pcl = pclContexte != nullptr ? pclContexte : m_pclContexteExterneCourant;
  if (pclElement == nullptr || pcl == nullptr) return;
  pclElement->AddRef();
  pcl->InitValeurRetour();
  EffaceErreurRecord(pcl);
  CVM* pclVMAvant = pcl->pclGetVM();
  IObjetAPCode* piObjetAvant = pcl->piGetObjetAPCode();
  pcl->SetVM(pclVM);
  pcl->SetObjetAPCode(piObjet);
  const CCallbackAW& cl = pclElement->clGetCallback();
  if (cl.pfnA != nullptr) {
    const std::string s = strVers1252(pszNom);
    reinterpret_cast<CCallbackAW::PFNA>(cl.pfnA)(s.c_str(), cl.pUtilisateur);
  } else if (cl.pfnW != nullptr) {
    reinterpret_cast<CCallbackAW::PFNW>(cl.pfnW)(pszNom != nullptr ? pszNom : L"", cl.pUtilisateur);
  }
  if (bErreurHote(pcl)) FinProgramme(nullptr, 0, 0, 0);
  pcl->InitValeurRetour();
  EffaceErreurRecord(pcl);
  pcl->SetVM(pclVMAvant);
  pcl->SetObjetAPCode(piObjetAvant);
  pclElement->Release();
}

void CMainVM::KLECallbackMenu(CVM* pclVM, IObjetAPCode* piObjet, CCallbackExterneElement* pclCallback,
                              CContexteExterne* pclContexte, const wchar_t* pszNom, const wchar_t* pszTexte,
                              int nNumero) {
  CCallbackExterneElement* pclElement = pclCallback != nullptr ? pclCallback : m_pclCallbackRacine;
  CContexteExterne* pcl = pclContexte != nullptr ? pclContexte : m_pclContexteExterneCourant;
  if (pclElement == nullptr || pcl == nullptr) return;
  pclElement->AddRef();
  EffaceErreurRecord(pcl);
  CVM* pclVMAvant = pcl->pclGetVM();
  IObjetAPCode* piObjetAvant = pcl->piGetObjetAPCode();
  pcl->SetVM(pclVM);
  pcl->SetObjetAPCode(piObjet);
  // The option's text and number are the return values the host reads.
  pcl->InitValeurRetour();
  CSLevel clTexte;
  {
    CXYString<wchar_t> cl;
    if (pszTexte != nullptr && pszTexte[0] != 0) cl.nAffecteConversion(pszTexte, -1);
    clTexte.SetTypeSimple(kTYPE_CHAINE_W, true);
    clTexte.SetPointeur(cl.pszGetBuffer());
    strblock::Partage(cl.pszGetBuffer());
  }
  CSLevel clNumero;
  clNumero.SetTypeSimple(kTYPE_I4, false);
  clNumero.Ecrit<i32>(nNumero);
  pcl->clGetValeurRetour().bSet(clTexte);
  CValeurExterne& clSuivant = pcl->clGetValeurRetour().clAjouteSuivant();
  clSuivant.bSet(clNumero);
  pcl->CompleteValeurRetour();
  const CCallbackAW& cl = pclElement->clGetCallback();
  if (cl.pfnA != nullptr) {
    const std::string s = strVers1252(pszNom);
    reinterpret_cast<CCallbackAW::PFNA>(cl.pfnA)(s.c_str(), cl.pUtilisateur);
  } else if (cl.pfnW != nullptr) {
    reinterpret_cast<CCallbackAW::PFNW>(cl.pfnW)(pszNom != nullptr ? pszNom : L"", cl.pUtilisateur);
  }
  if (bErreurHote(pcl)) FinProgramme(nullptr, 0, 0, 0);
  pcl->InitValeurRetour();
  EffaceErreurRecord(pcl);
  if (clTexte.bProprietaire()) clTexte.Purge(pclVM);
  pcl->SetVM(pclVMAvant);
  pcl->SetObjetAPCode(piObjetAvant);
  pclElement->Release();
}

unsigned long CMainVM::dwCallbackPilotage(CVM* pclVM, IObjetAPCode* piObjet, int nCode, unsigned long nValeur) {
  if (piObjet == nullptr || !ms_clCallbackPilotage.bInstalle()) return 0;
  CContexteExterne* pcl = ms_pclContextePilotage;
  CVM* pclVMAvant = nullptr;
  IObjetAPCode* piObjetAvant = nullptr;
  if (pcl != nullptr) {
    pcl->InitValeurRetour();
    EffaceErreurRecord(pcl);
    pclVMAvant = pcl->pclGetVM();
    piObjetAvant = pcl->piGetObjetAPCode();
    pcl->SetVM(pclVM);
    pcl->SetObjetAPCode(piObjet);
  }
  const wchar_t* pszNom = piObjet->vpszGetNom();
  STCallbackPilotage st{};
  st.nTaille = STCallbackPilotage::kTAILLE;
  st.nEvenement = nCode;
  st.pclVM = pclVM;
  st.piObjet = piObjet;
  st.pUtilisateur = ms_clCallbackPilotage.pUtilisateur;
  st.nParametre = static_cast<std::uint32_t>(nValeur);
  const CCallbackAW cl = ms_clCallbackPilotage;
  if (cl.pfnA != nullptr) {
    const std::string s = strVers1252(pszNom);
    st.pszNom = s.c_str();
    reinterpret_cast<STCallbackPilotage::PFN>(cl.pfnA)(&st);
  } else {
    st.pszNom = pszNom != nullptr ? pszNom : L"";
    reinterpret_cast<STCallbackPilotage::PFN>(cl.pfnW)(&st);
  }
  if (pcl != nullptr) {
    if (bErreurHote(pcl)) FinProgramme(nullptr, 0, 0, 0);
    pcl->InitValeurRetour();
    EffaceErreurRecord(pcl);
    pcl->SetVM(pclVMAvant);
    pcl->SetObjetAPCode(piObjetAvant);
  }
  return st.nParametre;
}

void CMainVM::AvantPilotage(CContexteExterne* pclContexte, const CCallbackAW& clCallback) {
  m_mtxLE.lock();
  __bEmpileContexteExterne(pclContexte);
  auto* pclNouveau = new CCallbackExterneElement(clCallback, pclContexte, L"");
  CCallbackExterneElement* pclAncien = m_pclCallbackRacine;
  m_pclCallbackRacine = pclNouveau;
  if (pclAncien != nullptr) pclAncien->Release();
  m_bPilotageActif = true;
}

void CMainVM::ApresPilotage() {
  m_bPilotageActif = false;
  __DepileContexteExterne();
  m_mtxLE.unlock();
}

// ---- Code given as text -------------------------------------------------------------------------

int CMainVM::nKLECompile(_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCode) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CTString strErreur;
  void* pModule = nullptr;
  const int n = nCompilation(pszNom, pszCode, nullptr, strErreur, pModule, false, __pclGetVMLE(pcl), pclErreur);
  if (n == 1) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPILATION_DYNAMIQUE,
                            strErreur.pszGet() != nullptr ? strErreur.pszGet() : L"");
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_COMPILATION;
  }
  if (n != 0) {
    if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLECompile");
    }
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_EXECUTION;
  }
  return KLE_OK;
}

int CMainVM::nCompilationDynamique(CContexteExterne* pcl, const wchar_t* pszTexte, CCodeExec*& pclFrame) {
  pclFrame = nullptr;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CVM* pclVM = __pclGetVMLE(pcl);
  // The compiler first: without it nothing compiles.
  if (nInitDynCompile(pclVM, pclErreur) != 1) {
    if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPILATION_DYNAMIQUE, L"");
    }
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_COMPILATION;
  }
  if (pszTexte == nullptr || pszTexte[0] == 0) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPILATION_DYNAMIQUE, L"");
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_COMPILATION;
  }
  CTString strErreur;
  void* pModule = nullptr;
  if (nCompilation(L"", pszTexte, nullptr, strErreur, pModule, false, pclVM, pclErreur) != 0) {
    const wchar_t* pszMessage = strErreur.pszGet() != nullptr ? strErreur.pszGet() : L"";
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPILATION_DYNAMIQUE, pszMessage);
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_COMPILATION;
  }
  // The code object of a compiled module is made by the code loader of
  // dynamic code, which this machine does not carry: the module goes back.
  LibereBlocCompilation(pModule);
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLEExecute (code object)");
  __KLERemplitErreurRecord(pcl, pclErreur);
  return KLE_OBJET_CODE;
}

int CMainVM::nKLEExecute(_STVJExtern* pst, const wchar_t* pszTexte) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEExecute (no machine)", KLE_EXECUTION);
  if (bEstNom(pszTexte)) {
    CGeneriqueObjet* pclElement = nullptr;
    pclVM->pclGetErreur()->RAZ();
    if (pclVM->bGetElement(nullptr, pszTexte, pclElement, kMODE_RECHERCHE_EXECUTE) && pclElement != nullptr) {
      CSLevel clValeur;
      clValeur.__Vide();
      const bool b = pclElement->vbEmpile(&clValeur, pclVM, pclVM->pclGetErreur(), 0);
      pclElement->vRelease();
      if (!b) {
        __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
        clValeur.PurgeEtVide(pclVM);
        return KLE_VALEUR;
      }
      return __nKLEFinAppel(pcl, pclVM, true, &clValeur);
    }
    pclVM->pclGetErreur()->RAZ();
  }
  // Run as code.
  CCodeExec* pclFrame = nullptr;
  const int n = nCompilationDynamique(pcl, pszTexte, pclFrame);
  if (n != KLE_OK) return n;
  CSLevel clResultat;
  clResultat.SetTypeSimple(0, false);
  const bool b = pclVM->bKLEExecute(pclFrame, pcl->piGetObjetAPCode(), &clResultat, 0);
  return __nKLEFinAppel(pcl, pclVM, b, &clResultat);
}

}  // namespace vj
