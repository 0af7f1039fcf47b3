// The main machine's start of an application: from the host's run call to
// the first element, through the library shop, the launch mode, the
// project's contexts and machine, the project description read from the
// main library file, user rights and the analysis, and the project's
// initialisation code. A project that names no first window runs headless:
// its initialisation code runs, then its end.
#include <cwchar>
#include <memory>
#include <string>

#include "include/IInfoProjet.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"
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
// components declare. One per process, made with the shop.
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
  if (gpclRegistreExecution == nullptr) gpclRegistreExecution = new CGestComposanteExecution();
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
  if (!pclShop->bAddMyself(kNOM_MACHINE, 0, ghInstanceDll, &exports::pQueryProxy, &InfoComposanteVM, pclErreur)) return false;
  if (pListe != nullptr && nTailleListe != 0 && !pclShop->bAddDllList(pListe, nTailleListe, pclErreur)) return false;
  return pclShop->bLoadMyself(0, pclErreur);
}

bool CMainVM::bInitModeVM(const wchar_t* pszProgramme, const wchar_t* pszSecondChemin, CLigneCommande* pclLigne,
                          const wchar_t* pszParametre, void* hLanceur) {
  (void)hLanceur;  // the test launcher's handle is kept by its own caller
  SetLigneCommande(pclLigne);
  m_strParametrePremiereFenetre = pszParametre;
  CTString strNom;
  switch (m_nModeLancement & kMASQUE_MODE) {
    case 1:
    case 4:
      m_strCheminProgramme = pszProgramme;
      CheminExecutable(m_strCheminExe);
      DecoupeChemin(m_strCheminExe.pszGet(), m_strRepertoireExecution, strNom);
      DecoupeChemin(pszProgramme, strNom, m_strNomProgramme);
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
  __nAjouteNouvelleVJL(pclFichier, m_pclEnsemble, CFichierVJLContexte::VJL_PRINCIPALE);
  CollecteurTopoVJLPrincipale(pclFichier->vbSILOInactif(), pclFichier->pszGetVersion());
  return true;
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
  __nAjouteNouvelleVJL(pclFichier, m_pclEnsemble, CFichierVJLContexte::VJL_PRINCIPALE);
  if (pclFichier->vbSILOInactif()) CollecteurTopoVJLPrincipale(true, nullptr);
  return true;
}

// ---- Main execution ------------------------------------------------------------------------------

bool CMainVM::__bExecutionPrincipale() {
  bool b = __bInitialisationPrincipaleApplication();
  if (b) b = __bExecutionProjet();
  if (!b) nAfficheErreur(nullptr, m_pclErreurPrincipale.get(), 0, 0, 0, eGetLangueCourante(), nullptr);
  return b;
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
  pclContexte->m_pclContexteExecution = this;
  pclContexte->m_pclContexteGlobalClient = this;
  pclGetBlocCode();
  CVM::s_InitVM();
  CVM* pclVM = CVM::s_pclCreeVM_Projet(pclContexte);
  SetVMProjet(pclVM);
  if (gpclGlobalInfo != nullptr) gpclGlobalInfo->m_pclVMProjet = pclVM;
  if (m_pclThreadPrincipal != nullptr) m_pclThreadPrincipal->m_pclVMCourante = pclVM;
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
  if (b && !m_strMessageFin.bEstVide()) {
    MessageBox(nullptr, m_strMessageFin.pszGet(), m_strNomProgramme.pszGet(), kMBIconeStop);
  }
  return b;
}

int CMainVM::__eInitialiseExecutionProjet() {
  if (!__bChargeDescriptionProjet(m_pclErreurPrincipale.get())) return 0;
  // The internal components of the description become sets.
  if (!_bInitialiseProjet(m_pclInfoProjetPossede, m_pclInfoProjetPossede, nullptr,
                          nGetNbVJL() == 1 ? pclGetVJL(0) : nullptr, m_pclErreurPrincipale.get())) {
    return 0;
  }
  const int e = __eInitTKWUtilisateurEtOuvreAnalyse(false);
  if (e != 1) return e;
  if (m_bFinDemandee) return 2;
  CVM* pclVM = pclGetVMProjet();
  CXError* pclErreur = m_pclErreurPrincipale.get();
  // The components loaded at start.
  if (!_bChargeComposantLancement(pclVM, pclErreur)) return 0;
  // Classes and collections of the main library, with the project's code.
  CFichierVJLContexte* pclPrincipale = pclGetVJL(0);
  if (pclPrincipale != nullptr && !_bInitialiseVJL(pclPrincipale, m_pclEnsemble, nullptr, pclVM, pclErreur)) return 0;
  if (!_bExecuteInitProjet(pclErreur) || !bExecuteFinInitContexte(pclErreur)) return 0;
  return 1;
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
  // No description in a library file: the project's element files are not
  // part of a built application.
  pclPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_DESCRIPTION_PROJET_ABSENTE, m_strCheminProgramme.pszGet());
  if (pclErreur != nullptr && pclErreur != pclPrincipale) pclErreur->Copy(pclPrincipale);
  return false;
}

bool CMainVM::__bInitInfoProjet(const wchar_t* pszRepertoire, const wchar_t* pszNom, const CSimpleBuffer& clBuffer) {
  (void)pszRepertoire;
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
  return true;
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
  // The first window opens through the user-interface component.
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (dwActionGenerique(10, reinterpret_cast<unsigned long>(pclErreur)) == 0) return false;
  // Opening it is the user-interface component's work (its first-window
  // entry); without that entry the window cannot open.
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, 1);
  return false;
}

bool CMainVM::__bExecuteElement(int nGenre) {
  if (m_bFinDemandee) return true;
  if (!__bExecutePremierElement(nGenre)) return false;
  CVM* pclVM = pclGetVMProjet();
  return pclVM == nullptr || pclVM->bExecuteTraitementException();
}

// ---- User rights and analysis ------------------------------------------------------------------

int CMainVM::__eInitTKWUtilisateurEtOuvreAnalyse(bool bGestionRepertoire) {
  switch (m_nOrdreTKX) {
    case kORDRE_TKX_AVANT_ANALYSE: {
      m_bDemarrageTKX = true;
      const int e = __eInitTKWUtilisateur();
      m_bDemarrageTKX = false;
      if (e != 1) return e;
      return __bOuvreAnalyse(nullptr, bGestionRepertoire) ? 1 : 0;
    }
    case kORDRE_ANALYSE_AVANT_TKX: {
      if (!__bOuvreAnalyse(nullptr, bGestionRepertoire)) return 0;
      m_bDemarrageTKX = true;
      const int e = __eInitTKWUtilisateur();
      m_bDemarrageTKX = false;
      return e;
    }
    default:
      return 0;
  }
}

int CMainVM::__eInitTKWUtilisateur() {
  CInfoProjet* pclInfo = m_pclInfoProjetPossede;
  if (pclInfo == nullptr || pclInfo->vrstGetTessaroUtilisateurConst().nMode == 0) return 1;
  // The user-rights component (component 2) lies outside this system: a
  // project that asks for it needs the database component, then the
  // component's object, which the shop serves when the component exists.
  if (piChargeComposante(7, false) == nullptr) return 0;
  _CXErrorModule0 clErreur;
  m_piTKX = m_pclLibShop->piGetInterface(31, 2, L"TkwUtilisateur", &clErreur);
  if (m_piTKX == nullptr) {
    m_pclErreurPrincipale->Copy(clErreur);
    return 0;
  }
  // Its start and log-in run through its own slots, which come with the
  // component; without them the start fails and the object goes.
  m_piTKX = nullptr;
  m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, 2);
  return 0;
}

bool CMainVM::__bOuvreAnalyse(const wchar_t* pszRepertoireDonnees, bool bGestionRepertoire) {
  (void)pszRepertoireDonnees;
  (void)bGestionRepertoire;
  if (m_pclInfoProjet == nullptr) return true;
  CTString strAnalyse;
  const wchar_t* pszAnalyse = m_pclInfoProjet->pszAnalyseEnsemble(strAnalyse, m_nCodeProduitReel == 20);
  if (pszAnalyse == nullptr || pszAnalyse[0] == 0) return true;  // no analysis: no database step
  // The analysis opens in the project's database context, which the
  // database component gives.
  return piChargeComposante(7, false) != nullptr;
}

}  // namespace vj
