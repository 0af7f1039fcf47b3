// The main machine's start of an application: from the host's run call to
// the first element, through the library shop, the launch mode, the
// project's contexts and machine, the project description read from the
// main library file, user rights and the analysis, and the project's
// initialisation code. A project that names no first window runs headless:
// its initialisation code runs, then its end.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "include/ComposanteImpression.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/startup/CSourceClasseProjet.h"
#include "include/IInfoProjet.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/ModuleBase0.h"
#include "util/platform/WinEnvironment.h"
#include "util/platform/WinMessageBox.h"
#include "vm/Source/CVM.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/RechercheElement.h"
#include "vm/variables/CInstanceElement.h"
#include "vm/context/CEnsembleBase.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CListeLangue.h"
#include "util/strings/CTStringPL.h"
#include "include/IInterfaceObjetIHM.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CInfoLocale.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The file name under which the machine declares itself as component 0.
constexpr const wchar_t* kNOM_MACHINE = L"vj210vm.dylib";
// The element kind of the project description.
constexpr u32 kTYPE_DESCRIPTION_PROJET = formatvjl::kTYPE_ELEMENT_PROJET;
// The product code of sites: no user-interface object at start.
constexpr int kPRODUIT_SITE = 30;
// Shop flags of a component: load at start.
constexpr unsigned int kFLAG_CHARGE_DEBUT = 0x2;
// The project's first element kinds.
constexpr int kPREMIER_FENETRE = 2;
constexpr int kPREMIER_TEST_AUTO = 17;
// Bytes of native stack left below the main thread's first frame.
constexpr std::uintptr_t kPILE_PRINCIPALE = 0x80000;

}  // namespace

void DecoupeChemin(const wchar_t* pszChemin, CTString& strRepertoire, CTString& strNom) {
  const wchar_t* psz = pszChemin != nullptr ? pszChemin : L"";
  const wchar_t* pszFin = std::wcsrchr(psz, L'/');
  if (pszFin == nullptr) {
    strRepertoire = L"";
    strNom = psz;
    return;
  }
  strRepertoire.Set(psz, static_cast<unsigned long>(pszFin - psz + 1));
  strNom = pszFin + 1;
}

void AjouteSeparateur(CTString& str) {
  const std::wstring s = str.pszGet();
  if (!s.empty() && s.back() != L'/') str = (s + L"/").c_str();
}

// The path of the running process's executable.
void CheminExecutable(CTString& str) {
  wchar_t sz[261] = {};
  if (GetModuleFileNameW(nullptr, sz, 260) == 0) sz[0] = 0;
  str = sz;
}

namespace {

// The system's own machine registry, which the shop feeds with what the
// components declare and every lookup of the process reads. One per
// process, made with the shop.
CGestComposanteExecution* gpclRegistreExecution = nullptr;

}  // namespace

// ---- The run ---------------------------------------------------------------------------------

bool CMainVM::bMainRunExec(const wchar_t* pszProgramme, CLigneCommande* pclLigne, u32 nModeLancement,
                           int* pnCodeSortie) {
  if (!__bPrepareApplication(pszProgramme, pclLigne, nModeLancement, pnCodeSortie)) return false;
  __bExecutionPrincipale();
  clGetLogAudit().Termine();
  TerminaisonInterne();
  TermLibshop(true);
  --m_nNbDemarrage;
  __RelanceApplication();
  return true;
}

bool CMainVM::__bPrepareApplication(const wchar_t* pszProgramme, CLigneCommande* pclLigne, u32 nModeLancement,
                                    int* pnCodeSortie) {
  m_pnCodeSortie = pnCodeSortie;
  bool b = bInitLibshop(nullptr, nullptr, 0, 3);
  if (b) {
    m_nModeLancement = nModeLancement;
    b = bInitModeVM(pszProgramme, nullptr, pclLigne, nullptr, nullptr);
  }
  if (!b) {
    nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
    return false;
  }
  ++m_nNbDemarrage;
  return true;
}

bool CMainVM::bInitLibshop(const wchar_t* pszRepertoire, const void* pListe, std::size_t nTailleListe,
                           int nModeCreation) {
  if (m_pclLibShop != nullptr) return true;
  if (gpclRegistreExecution == nullptr) {
    gpclRegistreExecution = new CGestComposanteExecution();
    CGestComposante::s_pclInstalle(gpclRegistreExecution);
  }
  CLibShop* pclShop = CLibShop::s_pclConstruitLibShopExecution(nModeCreation, m_nCodeProduitExecution,
                                                               gpclRegistreExecution);
  m_pclLibShop = pclShop;
  m_bLibShopPossede = true;
  CInformationDLL::ms_piLibShop = pclShop;
  pclShop->SetNomProduit(CInformationDLL::ms_pszNomProduit);
  // The other libraries read message-file texts through the machine.
  pclShop->SetChargeurChaine(reinterpret_cast<void*>(&CMainVM::__s_nLoadStringVJM));
  if (pszRepertoire != nullptr) pclShop->SetCheminDLL(pszRepertoire);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!pclShop->bAddMyself(kNOM_MACHINE, 0, m_hInstance != nullptr ? m_hInstance : ghInstanceDll, &pQueryProxy0, &InfoComposanteVM, pclErreur)) return false;
  if (pListe != nullptr && nTailleListe != 0 && !pclShop->bAddDllList(pListe, nTailleListe, pclErreur)) return false;
  // The locale information of the process (the constructor made it) starts.
  if (m_pclInfoLocalePropre != nullptr) m_pclInfoLocalePropre->InitInfoLocale();
  if (!pclShop->bLoadMyself(0, pclErreur)) return false;
  if (m_pclInfoLocalePropre != nullptr && bAlphabetChoisi()) {
    m_pclInfoLocalePropre->vSetCurrentLocale(nGetAlphabet(), static_cast<unsigned int>(nGetSousAlphabet()));
  }
  return true;
}

bool CMainVM::bInitDotNet(CXError* pclErreur) {
  if (!bInitLibshop(nullptr, nullptr, 0, 3)) {
    if (pclErreur != nullptr && pclErreur != m_pclErreurPrincipale.get()) pclErreur->Copy(m_pclErreurPrincipale.get());
    return false;
  }
  m_nMasqueCible = 0;
  CheminExecutable(m_strCheminExe);
  DecoupeChemin(m_strCheminExe.pszGet(), m_strRepertoireExecution, m_strNomProgramme);
  return true;
}


bool CMainVM::bInitModeVM(const wchar_t* pszProgramme, const wchar_t* pszSecondChemin, CLigneCommande* pclLigne,
                          const wchar_t* pszParametre, void* hLanceur) {
  SetLigneCommande(pclLigne);
  m_strParametrePremiereFenetre = pszParametre;
  ms_dwTypeFenetrePage = m_nCodeProduitFenetre == kPRODUIT_FENETRE_PAGE ? kTYPE_FENETRE_PAGE_30 : kTYPE_FENETRE_PAGE;
  CTString strNom;
  switch (m_nModeLancement & kMASQUE_MODE) {
    case 1:
    case 4:
      // The directory and the name are the running executable's.
      m_strCheminProgramme = pszProgramme;
      CheminExecutable(m_strCheminExe);
      DecoupeChemin(m_strCheminExe.pszGet(), m_strRepertoireExecution, m_strNomProgramme);
      if ((m_nModeLancement & kMASQUE_MODE) == 4) {
        CInformationDLL::ms_dwOptions |= 0x40;
      } else if (!__bInitParametreExecution(1)) {
        return false;
      }
      InitCollecteurTopo(m_strNomProgramme.pszGet(), m_strCheminProgramme.pszGet());
      break;
    case 2:
      m_strCheminProgramme = pszProgramme;
      DecoupeChemin(pszSecondChemin, m_strRepertoireExecution, m_strNomProgramme);
      if (!__bInitParametreExecution(2)) return false;
      break;
    case 48:
    case 112:
      m_strCheminProgramme = L"";
      m_hLanceur = hLanceur;
      DecoupeChemin(pszSecondChemin, m_strRepertoireExecution, strNom);
      break;
    case 80:
      m_strCheminProgramme = pszProgramme;
      DecoupeChemin(pszProgramme, m_strRepertoireExecution, m_strNomProgramme);
      m_strCheminExe = pszProgramme;
      if (!__bInitParametreExecution(64)) return false;
      break;
    case 544:
      m_strCheminProgramme = pszProgramme;
      DecoupeChemin(pszProgramme, m_strRepertoireExecution, m_strNomProgramme);
      break;
    default:
      break;
  }
  AjouteSeparateur(m_strRepertoireExecution);
  const u32 nMode = m_nModeLancement & kMASQUE_MODE;
  m_pclLibShop->SetCheminEXE(nMode == 1 || nMode == 4 ? m_strRepertoireExecution.pszGet() : nullptr, 0);
  // The data directory the host asked for, prepared.
  if (!m_strRepFichier.bEstVide()) PrepareRepertoire(m_szRepFichier, m_strRepFichier.pszGet());
  return true;
}

namespace {

// The option word of the log read from the parameter file.
int nOptionsLog(const wchar_t* psz) {
  if (*psz == L'\0') return 0x40000000;
  if (std::wcsstr(psz, L"*") != nullptr) return 0x30000;
  return (std::wcsstr(psz, L"+P") != nullptr ? 0x10000 : 0) + (std::wcsstr(psz, L"+F") != nullptr ? 0x20000 : 0);
}

// The option word of the audit read from the parameter file.
int nOptionsAudit(const wchar_t* psz) {
  if (std::wcsstr(psz, L"*") != nullptr) return 0x30000;
  static constexpr struct {
    const wchar_t* psz;
    int n;
  } kOPTIONS[] = {{L"+CA", 0x40000},   {L"+WA", 0x80000},   {L"+WP", 0x100000},  {L"+WU", 0x200000},
                  {L"+UAC", 0x400000}, {L"+EA", 0x800000}, {L"+ER", 0x1000000}, {L"+EX", 0x2000000}};
  int n = 0;
  for (const auto& st : kOPTIONS) {
    if (std::wcsstr(psz, st.psz) != nullptr) n += st.n;
  }
  return n;
}

}  // namespace

bool CMainVM::__bInitParametreExecution(int nGenre) {
  // The execution parameter file beside the executable, keyed with the main
  // library's identifier (none loaded yet: empty).
  m_pclParametreExecution = std::make_unique<CParametreExecution>();
  CParametreExecution& clParametre = *m_pclParametreExecution;
  clParametre.Initialise(m_strCheminExe.pszGet());
  CTString strGUID;
  vGetGUID(strGUID);
  clParametre.SetCleCryptage(strGUID.pszGet());
  if (nGenre != 1) return true;

  // The log and audit it switches on at launch.
  constexpr int kTAILLE = 261;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  wchar_t szFichier[kTAILLE];
  wchar_t szOptions[kTAILLE];
  if (clParametre.nLitEntierSectionML(L"LOG", L"ACTIF", L"LOG", L"ENABLED", 0) == 1) {
    clParametre.nLitChaineSectionML(L"LOG", L"FICHIER", L"LOG", L"FILE", L"", szFichier, kTAILLE);
    clParametre.nLitChaineSection(L"LOG", L"OPTION", L"+F", szOptions, kTAILLE);
    if (!__bInitLogExecution(szFichier, nOptionsLog(szOptions), pclErreur)) return false;
  }
  if (clParametre.nLitEntierSectionML(L"AUDIT", L"ACTIF", L"AUDIT", L"ENABLED", 0) == 1) {
    clParametre.nLitChaineSectionML(L"AUDIT", L"FICHIER", L"AUDIT", L"FILE", L"", szFichier, kTAILLE);
    clParametre.nLitChaineSection(L"AUDIT", L"OPTION", L"+F", szOptions, kTAILLE);
    return __bInitAuditExecution(szFichier, nOptionsAudit(szOptions), pclErreur);
  }
  return true;
}

// ---- Host handovers ----------------------------------------------------------------------------

bool CMainVM::_bDonneVJL(const wchar_t* pszChemin, i64 nOffset, bool bAbsolu) {
  if (__bChargeVJLPrincipale(pszChemin, nOffset, bAbsolu)) return true;
  nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
  return false;
}

bool CMainVM::bInitDLL(const wchar_t* pszRepertoire, const void* pListe, std::size_t nTailleListe) {
  if (bInitLibshop(pszRepertoire, pListe, nTailleListe, 3)) return true;
  nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
  return false;
}

bool CMainVM::bInitVJL(const void* pListe, std::size_t nTailleListe, const wchar_t* pszChemin) {
  // The names join the project context's external library list; the
  // project context loads those library files when the project starts.
  CSimpleBuffer clListe(pListe, pListe != nullptr ? static_cast<unsigned long>(nTailleListe) : 0);
  if (__bInitVJLExterne(pszChemin, &clListe, m_pclErreurPrincipale.get())) return true;
  nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
  return false;
}

bool CMainVM::__bChargeVJLPrincipale(const wchar_t* pszChemin, i64 nOffset, bool bAbsolu) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CChargeurFichierVJL* pclChargeur = CChargeurFichierVJL::ms_pclChargeur;
  if (pclChargeur == nullptr || pszChemin == nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_REOUVERTURE, pszChemin != nullptr ? pszChemin : L"");
    return false;
  }
  CTString strChemin;
  if (nOffset == 0 && !bAbsolu && pszChemin[0] != L'/') {
    // Relative to the running module's directory.
    CTString strModule, strNom;
    CheminExecutable(strModule);
    DecoupeChemin(strModule.pszGet(), strChemin, strNom);
    AjouteSeparateur(strChemin);
    strChemin = (std::wstring(strChemin.pszGet()) + pszChemin).c_str();
  } else {
    strChemin = pszChemin;
  }
  vj::STOuvreVJL st;
  st.pszNom = strChemin.pszGet();
  st.nOffset = static_cast<u64>(nOffset);
  st.nOptions = 0x10000;
  CFichierVJLPhysique* pclFichier = pclChargeur->pclChargeVJL(st, nullptr, this, pclErreur, 0);
  if (pclFichier == nullptr) return false;
  if (!__bTermineChargementVJL(pclFichier, CFichierVJLContexte::VJL_PRINCIPALE)) return false;
  CollecteurTopoVJLPrincipale(pclFichier->vbSILOInactif(), pclFichier->pszGetVersion());
  return true;
}

bool CMainVM::__bTermineChargementVJL(CFichierVJLPhysique* pclFichier, int nGenre) {
  if (pclFichier == nullptr) return false;
  __nAjouteNouvelleVJL(pclFichier, m_pclEnsemble, static_cast<CFichierVJLContexte::ETypeVJL>(nGenre));
  return clGetDescComposant().bInitialise(pclFichier->clGetBufferComposant(), _pclGetTableauComposantModeTest(),
                                          m_pclErreurPrincipale.get());
}

bool CMainVM::bDonneVJLNET(IXStream* piFlux) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CChargeurFichierVJL* pclChargeur = CChargeurFichierVJL::ms_pclChargeur;
  CFichierVJLPhysique* pclFichier =
      pclChargeur != nullptr && piFlux != nullptr ? pclChargeur->pclChargeVJLFlux(piFlux, this, pclErreur) : nullptr;
  if (pclFichier == nullptr) {
    if (pclErreur->nGetUserErrorCode() == 0) pclErreur->SetUserError(&gstMyModuleInfo0, formatvjl::kERR_REOUVERTURE, L"");
    nAfficheErreur(nullptr, pclErreur, 0, 0, 0, eGetLangueCourante(), nullptr);
    return false;
  }
  if (pclFichier->vbSILOInactif()) CollecteurTopoVJLPrincipale(true, nullptr);
  if (__bTermineChargementVJL(pclFichier, CFichierVJLContexte::VJL_PRINCIPALE)) return true;
  nAfficheErreur(nullptr, pclErreur, 0, 0, 0, eGetLangueCourante(), nullptr);
  return false;
}

void CMainVM::LitContenuFichier(STContenuFichier* pst) {
  if (pst == nullptr || pst->pszFichier == nullptr) return;
  CContexteExecution* pclContexte = this;
  CEnsembleBase* pclEnsemble = m_pclEnsemble;
  if (pst->pszEnsemble != nullptr) {
    pclEnsemble = pclChercheEnsemble(pst->pszEnsemble);
    if (pclEnsemble == nullptr) return;
    if (pclEnsemble->pclGetContexte() != nullptr) pclContexte = pclEnsemble->pclGetContexte();
  }
  const wchar_t* pszNom = std::wcsrchr(pst->pszFichier, L'/');
  pszNom = pszNom != nullptr ? pszNom + 1 : pst->pszFichier;
  CSimpleBuffer clContenu;
  STRechercheInterne st(this, eGetLangueCourante());
  st.pclBuffer = &clContenu;
  st.pszNomLogique = pszNom;
  st.nFlags = STRechercheInterne::kBRUT;
  _CXErrorModule0 clErreur;
  if (pclContexte->__eGetExec(&st, pclEnsemble, &clErreur) != 0) return;
  const std::size_t n = std::min<std::size_t>(kTAILLE_CONTENU_FICHIER, clContenu.nGetSize());
  if (n != 0) std::memcpy(pst->abContenu, clContenu.pGetData(), n);
  pst->abContenu[n] = 0;
}

// ---- Main execution ------------------------------------------------------------------------------

bool CMainVM::__bExecutionPrincipale() {
  bool b = __bInitialisationPrincipaleApplication();
  if (b) b = __bExecutionProjet();
  __FinExecutionPrincipaleApplication();
  if (!b) nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
  __TerminaisonPrincipaleApplication();
  return b;
}

void CMainVM::__TerminaisonPrincipaleApplication() {
  // A delegate the application left with a component (a handler still
  // named) outlives the code it describes.
  CVM* pclVM = pclGetVMProjet();
  if (pclVM != nullptr && pclVM->pclGetInstanceElement() != nullptr) {
    pclVM->pclGetInstanceElement()->OublieCodeDesDelegues();
  }
  SupprimeBlocCode();
}

void CMainVM::__FinExecutionPrincipaleApplication() {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM != nullptr && m_pclLibShop != nullptr && m_pclLibShop->bComposanteCharge(impression::kCOMPOSANTE)) {
    pclVM->IFinImprime();
  }
}

bool CMainVM::bInitMainThread() {
  if (m_pclThreadPrincipal != nullptr) return true;
  m_pclThreadPrincipal = new CThreadUtilisateur(L"", nullptr, CThread::TYPE_PRINCIPAL, 1);
  m_pclThreadPrincipal->SetThreadSystemeCourant();
  int nPosition = 0;
  m_pclThreadPrincipal->m_nGardePile = CThread::s_nGardePile(&nPosition);
  CThread::s_SetThreadCourant(m_pclThreadPrincipal);
  if (gpclGlobalInfo != nullptr) gpclGlobalInfo->m_pclThreadPrincipal = m_pclThreadPrincipal;
  (void)kPILE_PRINCIPALE;
  return true;
}

bool CMainVM::__bInitContexte() {
  if (pclGetVMProjet() != nullptr) return true;
  m_pclElementProjet = new CElementExecution();
  m_pclElementProjet->m_pclContexte = this;
  auto* pclContexte = new CContexteElement();
  pclContexte->m_pclEnsemble = m_pclEnsemble;
  pclContexte->m_pclContexteExecution = this;
  pclContexte->m_pclContexteGlobalClient = this;
  pclContexte->m_pclElementExecution = m_pclElementProjet;
  // The project context's object manager.
  if (m_pclGestPOOProjet == nullptr) {
    m_pclSourceClasseProjet = new CSourceClasseProjet(this);
    m_pclGestPOOProjet = new CGestPOOExec(m_pclSourceClasseProjet);
    SetGestPOO(m_pclGestPOOProjet);
  }
  pclGetBlocCode();
  CVM::s_InitVM();
  CVM* pclVM = CVM::s_pclCreeVM_Projet(pclContexte);
  SetVMProjet(pclVM);
  if (gpclGlobalInfo != nullptr) gpclGlobalInfo->m_pclVMProjet = pclVM;
  // The main thread runs the project machine; the pair joins the project
  // context's machines (the record holds its own reference).
  if (m_pclThreadPrincipal != nullptr) {
    m_pclThreadPrincipal->m_pclVMCourante = pclVM;
    CSectionSiMT section(ms_stSectionCritiqueThread);
    pstNouveauThread_SansSC(m_pclThreadPrincipal, pclVM);
  }
  return true;
}

bool CMainVM::__bInitialisationPrincipaleApplication() {
  if (!bInitMainThread() || !__bInitContexte()) return false;
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  if (m_nCodeProduitExecution != kPRODUIT_SITE &&
      (bTest || (m_pclLibShop->nGetFlagDll(1) & kFLAG_CHARGE_DEBUT) != 0)) {
    // The user-interface object starts with its component.
    if (dwActionGenerique(10, reinterpret_cast<unsigned long>(m_pclErreurPrincipale.get())) == 0) return false;
  }
  if (bTest || (m_pclLibShop->nGetFlagDll(7) & kFLAG_CHARGE_DEBUT) != 0) {
    if (piChargeComposante(7, false) == nullptr) return false;
  }
  return true;
}

bool CMainVM::__bExecutionProjet() {
  bool b;
  switch (__eInitialiseExecutionProjet()) {
    case 1:
      b = (m_nModeLancement & kMODE_TEST_AUTO) != 0 ? __bExecutePremierElement(kPREMIER_TEST_AUTO)
                                                     : __bExecuteElement(kPREMIER_FENETRE);
      b = __bFinExecutionProjet(b);
      break;
    case 2:
      b = true;
      break;
    default:
      b = false;
      break;
  }
  __TermineExecutionProjet(b);
  return b;
}

void CMainVM::__TermineExecutionProjet(bool bAffiche) {
  TermineContexteProjet();
  if (bAffiche) __AfficheMessage();
  __PurgeVJLExterne();
}

void CMainVM::__AfficheMessage() {
  if (!m_strMessageFin.bEstVide()) MessageBoxErreur(m_strMessageFin.pszGet());
}

void CMainVM::MessageBoxErreur(const wchar_t* pszTexte) {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM != nullptr &&
      (m_piObjetIHM != nullptr || (m_nCodeProduitExecution != kPRODUIT_SITE && m_pclLibShop != nullptr &&
                                   m_pclLibShop->bComposanteCharge(1) && bInitOBJVolee()))) {
    // The user-interface component shows it for the project machine.
    pclVM->ErreurFinProgramme(pszTexte);
    return;
  }
  // Without the user-interface object: the platform's box, titled with the
  // program's name.
  CTString strRepertoire, strNom;
  DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoire, strNom);
  MessageBox(nullptr, pszTexte, strNom.pszGet(), kMBIconeStop);
}

int CMainVM::__eInitialiseExecutionProjet() {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!__bChargeDescriptionProjet(pclErreur)) return 0;
  if (m_piObjetIHM != nullptr) m_piObjetIHM->vProjetCharge();
  const int e = __eInitTKWUtilisateurEtOuvreAnalyse(false);
  if (e != 1) return e;
  if (m_bFinDemandee) return 2;
  CVM* pclVM = pclGetVMProjet();
  // The components loaded at start, then the external library files.
  if (!_bChargeComposantLancement(pclVM, pclErreur)) return 0;
  if (!__vbChargeVJLExterne(pclVM, pclErreur)) return 0;
  // Classes and collections, with the project's code.
  if (!__bDeclarationCollectionClasse()) return 0;
  if (!_bExecuteInitProjet(pclErreur) || !bExecuteFinInitContexte(pclErreur)) return 0;
  return 1;
}

bool CMainVM::__bDeclarationCollectionClasse() {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CVM* pclVM = pclGetVMProjet();
  const bool bTest = (m_nModeLancement & kMODE_TEST) != 0;
  const bool bBibliotheque = (!bTest || (m_nModeLancement & kMODE_TEST_EXE) != 0) &&
                             (m_nModeLancement & kMODE_DESCRIPTION_VJL) != 0;
  CFichierVJLContexte* pclPrincipale = pclGetVJL(0);
  if (bBibliotheque && pclPrincipale != nullptr) {
    return _bInitialiseVJL(pclPrincipale, m_pclEnsemble, nullptr, pclVM, pclErreur);
  }
  return _bDeclareClasseCollectionProjet({}, m_pclEnsemble, pclVM, pclErreur);
}

bool CMainVM::__bChargeDescriptionProjet(CXError* pclErreur) {
  CFichierVJLContexte* pclVJL = nGetNbVJL() == 1 ? pclGetVJL(0) : nullptr;
  if (pclVJL == nullptr) __AjouteVJLFictive();
  return __bChargeDescriptionProjetVJL(pclVJL, pclErreur);
}

bool CMainVM::__bChargeDescriptionProjetVJL(CFichierVJLContexte* pclVJL, CXError* pclErreur) {
  CXError* pclPrincipale = m_pclErreurPrincipale.get();
  if (pclVJL != nullptr) {
    CFichierVJLPhysique* pclFichier = pclVJL->pclGetFichier();
    CVJLIndex* p = pclFichier->pclGetIndexFileType(nullptr, nullptr, kTYPE_DESCRIPTION_PROJET);
    if (p != nullptr) {
      CSimpleBuffer clBuffer;
      if (!pclFichier->bGetExecutionElement(p, &clBuffer, 0, static_cast<u32>(eGetLangueCourante()), nullptr)) {
        if (pclFichier->pclErreurFichier() != nullptr) pclPrincipale->Copy(pclFichier->pclErreurFichier());
        pclPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE,
                                    pclFichier->pszGetNomFichier());
        if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
        return false;
      }
      CTString strRepertoire, strNom;
      DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoire, strNom);
      if (!__bInitInfoProjet(strRepertoire.pszGet(), strNom.pszGet(), clBuffer)) {
        if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
        return false;
      }
      m_nModeLancement |= kMODE_DESCRIPTION_VJL;
      return true;
    }
  }
  // A program that is itself the library file read above holds no project:
  // it is no application (searching it again as a description file would
  // only report that its type is not a description's).
  if (pclVJL != nullptr && !m_strCheminProgramme.bEstVide() && pclVJL->pclGetFichier()->pszGetNomFichier() != nullptr &&
      std::wcscmp(pclVJL->pclGetFichier()->pszGetNomFichier(), m_strCheminProgramme.pszGet()) == 0) {
    pclPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_DESCRIPTION_PROJET_ABSENTE, m_strCheminProgramme.pszGet());
    if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
    return false;
  }
  // No description in a library file: the description's file next to the
  // program.
  STRechercheInterne st(this, eGetLangueCourante());
  CSimpleBuffer clBuffer;
  st.pclBuffer = &clBuffer;
  CTString strRepertoire, strNom;
  DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoire, strNom);
  st.pszNomLogique = strNom.pszGet();
  st.pszNomPhysique = m_strCheminProgramme.pszGet();
  st.nType = kTYPE_DESCRIPTION_PROJET;
  const int e = m_strCheminProgramme.bEstVide()
                    ? 1
                    : __eGetExecFichier(m_strCheminProgramme.pszGet(), &st, m_pclEnsemble, 0, 0, 0, 0, pclPrincipale);
  if (e == 2) {
    if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
    return false;
  }
  if (e != 0) {
    pclPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_DESCRIPTION_PROJET_ABSENTE, m_strCheminProgramme.pszGet());
    if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
    return false;
  }
  if (!__bInitProjetSansVJL(clBuffer)) {
    if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
    return false;
  }
  return true;
}

bool CMainVM::__bInitProjetSansVJL(const CSimpleBuffer& clBuffer) {
  CTString strRepertoire, strNom;
  DecoupeChemin(m_strCheminProgramme.pszGet(), strRepertoire, strNom);
  if (!__bInitInfoProjet(strRepertoire.pszGet(), strNom.pszGet(), clBuffer)) return false;
  // The project's own element file.
  std::wstring sNom = strNom.pszGet();
  const std::size_t nPoint = sNom.rfind(L'.');
  if (nPoint != std::wstring::npos) sNom.resize(nPoint);
  const std::wstring sFichier = std::wstring(strRepertoire.pszGet()) + sNom + L".vjp.vcp";
  if (!CDiskFile::bExist(sFichier.c_str())) {
    m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, sNom.c_str());
    m_pclErreurPrincipale->AddDebugMessageNoFormat(L"Chargement du projet sans VJL");
    return false;
  }
  return true;
}

bool CMainVM::__bInitInfoProjet(const wchar_t* pszRepertoire, const wchar_t* pszNom, const CSimpleBuffer& clBuffer) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  auto* pclInfo = new CInfoProjet(m_nCodeProduitReel, nullptr);
  pclInfo->dwAddRef();
  if (m_pclInfoProjetPossede != nullptr) m_pclInfoProjetPossede->dwRelease();
  m_pclInfoProjetPossede = pclInfo;
  m_pclInfoProjet = pclInfo;
  bool b;
  try {
    b = pclInfo->bCharge(&clBuffer, pclErreur);
  } catch (const CXError& cl) {
    pclErreur->Copy(cl);
    b = false;
  }
  if (!b) {
    if (pclErreur->nGetUserErrorCode() == 0) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszNom != nullptr ? pszNom : L"");
    }
    return false;
  }
  m_strNomProjet = pszNom;
  __LogLancement();
  // The internal components of the description become sets.
  if (!_bInitialiseProjet(pclInfo, pclInfo, pszRepertoire, nGetNbVJL() == 1 ? pclGetVJL(0) : nullptr, pclErreur)) {
    return false;
  }
  return __bChoisitLangue(pclInfo);
}

bool CMainVM::__bChoisitLangue(CInfoProjet* pclInfo) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  bool bChange = false;
  if (static_cast<int>(m_eLangueDemandee) >= 0) return vbChangeNationGlobale(m_eLangueDemandee, bChange, pclErreur);
  if (pclInfo->vbLangueAutomatique()) {
    // The system's language, when the project describes it.
    const eLANGUE eSysteme = CListeLangue::s_eKLToLangue(CTStringPL::s_nGetSystemNation());
    CInfoLangue* pclLangue = static_cast<int>(eSysteme) >= 0 ? pclInfo->piGetInfoLangue(eSysteme) : nullptr;
    if (pclLangue != nullptr) {
      pclLangue->Release();
      if (vbChangeNationGlobale(eSysteme, bChange, pclErreur)) return true;
    }
  }
  return vbChangeNationGlobale(pclInfo->veGetLangue(), bChange, pclErreur);
}

// ---- First element -------------------------------------------------------------------------------

bool CMainVM::__bExecutePremierElement(int nGenre) {
  CTString strNom = m_strPremierElement;
  if (strNom.bEstVide()) {
    if (m_pclInfoProjet == nullptr) return true;
    const wchar_t* pszFenetre = m_pclInfoProjet->pszPremiereFenetre();
    if (pszFenetre == nullptr || pszFenetre[0] == 0) return true;  // headless: nothing to open
    const wchar_t* pszComposant = m_pclInfoProjet->pszNomComposantPremiereFenetre();
    std::wstring sNom;
    if (pszComposant != nullptr && pszComposant[0] != 0) sNom = std::wstring(pszComposant) + L".";
    sNom += pszFenetre;
    strNom = sNom.c_str();
    m_nTypePremierElement = nGenre;
  }
  if (m_nTypePremierElement != kPREMIER_FENETRE && m_nTypePremierElement != 8 && m_nTypePremierElement != 18 &&
      m_nTypePremierElement != 20) {
    return false;
  }
  return __bOuvrePremiereFenetre(strNom.pszGet(), m_strParametrePremiereFenetre.pszGet());
}

namespace {
// The first element is searched in the child sets too, outside-the-set
// elements accepted.
constexpr int kRECHERCHE_PREMIER_ELEMENT = 3;
}  // namespace

bool CMainVM::__bOuvrePremiereFenetre(const wchar_t* pszNom, const wchar_t* pszParametre) {
  // The first window opens through the user-interface component.
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!bInitOBJVolee() || m_piObjetIHM == nullptr) return false;
  // A name "set.element" whose set is loaded opens in that set's machine.
  CVM* pclVM = pclGetVMProjet();
  std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  const std::size_t nPoint = sNom.find(L'.');
  if (nPoint != std::wstring::npos) {
    CEnsembleBase* pclEnsemble = pclChercheEnsemble(sNom.substr(0, nPoint).c_str());
    if (pclEnsemble != nullptr) {
      CContexteExecution* pclContexte = pclEnsemble->pclGetContexte();
      if (pclContexte != nullptr && pclContexte->pclGetVMProjet() != nullptr) pclVM = pclContexte->pclGetVMProjet();
      sNom.erase(0, nPoint + 1);
    }
  } else if (m_pclInfoProjet != nullptr) {
    // A plain name: the element in the project information; one of another
    // set that is loaded is named with that set.
    CInfoEnsemble* pclTrouve = nullptr;
    if (m_pclInfoProjet->pclRechercheElementEx(sNom.c_str(), kRECHERCHE_PREMIER_ELEMENT, &pclTrouve) != nullptr &&
        pclTrouve != nullptr && pclTrouve != m_pclInfoProjet) {
      if (CEnsembleBase* pclEnsemble = pclChercheEnsembleVisible(pclTrouve)) {
        sNom = std::wstring(pclEnsemble->pszGetNom()) + L"." + sNom;
      }
    }
  }
  return pclVM != nullptr && pclVM->bFirstWindow(sNom.c_str(), pszParametre, pclErreur);
}

bool CMainVM::__bExecuteElement(int nGenre) {
  if (m_bFinDemandee) return true;
  if (!m_bOBJUtilise && !__bExecutePremierElement(nGenre)) return false;
  // Another user-interface library asked for: its first window opens again
  // by the library's name, with no parameter.
  while (m_bOBJUtilise) {
    m_bOBJUtilise = false;
    if (!bInitOBJVolee()) return false;
    if (CVM* pclProjet = pclGetVMProjet()) pclProjet->SetModeExecution(MODEEXEC_EXECUTION, true);
    if (!__bOuvrePremiereFenetre(m_strOBJUtilise.pszGet(), nullptr)) return false;
  }
  CVM* pclVM = pclGetVMProjet();
  return pclVM == nullptr || pclVM->bExecuteTraitementException();
}

}  // namespace vj
