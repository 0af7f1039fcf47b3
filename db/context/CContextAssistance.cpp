// The repairs and the error assistance that follow a caught error.
//
// Repairs first: an index that needs rebuilding is rebuilt once per call
// (then the operation runs again), and after an index error that is not
// rebuilt the access's positions are set right. Then the assistance: the
// host's delegate when the engine manager has one, else the definition the
// language chose for the file and kind (a window, page or procedure of the
// application, or none), else the engine's own window or procedure. Their
// answer decides whether the operation runs again, the error stands, or
// the machine is told to stop.
//
// Windows open on the main thread: from another thread the context hands
// the window to the engine manager's queue and waits for it, the operation
// lock let go meanwhile; a procedure run off the main thread lets go of the
// lock as well. Both take it again before they touch the context.
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CNomAcces.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/context/CXCallMethodVM.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IAppelMethode.h"
#include "include/IOnHErrorDelegate.h"
#include "include/IVM.h"
#include "include/STChercheTraitement.h"
#include "include/STGetExecParam.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned int kCTXASS_SOURCE = 3;
// The type codes of the integers an assistance procedure may answer, and
// what an integer that cannot be read stands for (no known answer).
constexpr u16 kTYPE_ENTIER_PREMIER = 2;
constexpr u16 kTYPE_ENTIER_DERNIER = 15;
constexpr unsigned int kREPONSE_INCONNUE = 0;
// Options of the machine: no user interface; the mobile-device variant and
// the two device variants that have the engine's windows.
constexpr u32 kCTXASS_SANS_IHM = 0x40;
constexpr unsigned int kCTXASS_ERR_CHARGEMENT = 72701;  // a library the run-time could not load
constexpr u32 kCTXASS_MOBILE = 0x200;
constexpr u32 kCTXASS_MOBILE_FENETRES = 0x2 | 0x80;
constexpr u32 kCTXASS_SMARTPHONE = 0x2;
// The product code that shows pages in place of windows.
constexpr int kCTXASS_PRODUIT_PAGES = 30;
// Element kinds the machine answers for a window.
constexpr unsigned long kCTXASS_TYPE_FENETRE = 2;
constexpr unsigned long kCTXASS_TYPE_FENETRE_INTERNE = 258;
constexpr unsigned long kCTXASS_TYPE_PAGE = 65538;
// The size of a lookup record on a 64-bit machine.
constexpr u32 kCTXASS_TAILLE_RECHERCHE = 32;
// The call kind the machine is told of around an assistance.
constexpr unsigned int kCTXASS_GENRE_APPEL = 2;
// The engine's procedure for modification conflicts, and the rebuild window.
constexpr const wchar_t* kCTXASS_PROC_MODIF = L"@@##@@gfCallBackModif@@##@@";
constexpr const wchar_t* kCTXASS_COLLECTION_MODIF = L"@@##@@CollectionProcedureGlobalModif@@##@@";
constexpr const wchar_t* kCTXASS_FENETRE_REINDEXATION = L"##ReindexationAuto##";
constexpr const wchar_t* kCTXASS_PROC_SURERREUR = L"##ReindexationAuto##.SurErreur";
// Rebuild modes: the keys (24), a full-text index (512); fill of the nodes.
constexpr u32 kCTXASS_REINDEX_CLES = 24;
constexpr u32 kCTXASS_REINDEX_TEXTE_INTEGRAL = 512;
constexpr u32 kCTXASS_REMPLISSAGE = 80;
// The user error that never gets repaired positions.
constexpr unsigned int kCTXASS_SANS_REPARATION = 170011;
// The access kinds whose positions are repaired: a table access, a server one.
constexpr int kCTXASS_ACCES_TABLE = 0;
constexpr int kCTXASS_ACCES_SERVEUR = 19;

bool CtxAss_bSansIHM() { return (CInformationDLL::ms_dwOptions & kCTXASS_SANS_IHM) != 0; }
bool CtxAss_bPages() { return CInformationDLL::ms_nCodeProduitExecution == kCTXASS_PRODUIT_PAGES; }

// A definition that says something (a slot never set says nothing).
bool CtxAss_bDefinition(const _stONERRORDEF* p) {
  return p != nullptr && (p->eType != 0 || !p->sProcedure.empty() || p->piAppel != nullptr);
}

// The text of an information of the error, empty without it.
const wchar_t* CtxAss_pszInfo(const CXError* pcl, CXError::eERRORINFOTYPE e) {
  const void* p = nullptr;
  if (pcl == nullptr || !pcl->bGetInfo(e, &p) || p == nullptr) return L"";
  return static_cast<const wchar_t*>(p);
}

bool CtxAss_bTexteIntegral(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  constexpr std::size_t kExt = 4;
  if (n < kExt) return false;
  const wchar_t* pszExt = psz + n - kExt;
  return (pszExt[0] == L'.') && (pszExt[1] == L'f' || pszExt[1] == L'F') && (pszExt[2] == L't' || pszExt[2] == L'T') &&
         (pszExt[3] == L'x' || pszExt[3] == L'X');
}

}  // namespace

// ---- Kinds and nesting.

int CContext::__eGetErrorAssisted(unsigned int n) {
  if (__bLockError(n)) return eASSISTE_BLOCAGE;
  if (__bDuplicatesError(n)) return eASSISTE_DOUBLON;
  if (__bIntegrityError(n)) return eASSISTE_INTEGRITE;
  if (__bModificationError(n)) return eASSISTE_MODIFICATION;
  if (__bPasswordError(n)) return eASSISTE_MOTDEPASSE;
  if (__bReindexeError(n)) return eASSISTE_REINDEXATION;
  if (__bNeedItemValueError(n)) return eASSISTE_SAISIE_OBLIGATOIRE;
  if (__bDatabaseLockError(n)) return eASSISTE_BASE_BLOQUEE;
  if (__bDeconnectQBSQLError(n) || __bDeconnectNAError(n)) return eASSISTE_CONNEXION;
  return eASSISTE_AUCUNE;
}

void CContext::AssistanceInit(IVM* piVM, void* pFenetre) {
  if (m_nAssistance++ != 0) return;
  m_piVMAssistance = piVM;
  m_pFenetreAssistance = pFenetre;
  SetAssistanceEnCours(false, nullptr);
  m_pszFenetreOuverte = nullptr;
}

void CContext::AssistanceTerm() {
  if (m_nAssistance <= 1) {
    __ClearAssistance();
    return;
  }
  --m_nAssistance;
}

void CContext::__ClearAssistance() {
  m_piVMAssistance = nullptr;
  m_pFenetreAssistance = nullptr;
  m_nAssistance = 0;
  SetAssistanceEnCours(false, nullptr);
  m_pszFenetreOuverte = nullptr;
}

IVM* CContext::__piVMLangage() const {
  if (m_piVMLiberation == nullptr) {
    if (IVM* pi = piGetVM()) return pi;
  }
  return m_piVM;
}

unsigned int CContext::__nLibereVerrouOperation() {
  const unsigned int n = m_nVerrousOperation;
  m_nVerrousOperation = 0;
  for (unsigned int i = 0; i < n; ++i) m_mutexContexte.unlock();
  return n;
}

void CContext::__ReprendVerrouOperation(unsigned int n) {
  for (unsigned int i = 0; i < n; ++i) m_mutexContexte.lock();
  m_nVerrousOperation = n;
}

// ---- The language's choice of assistance.

bool CContext::bHSurErreur(const wchar_t* pszFichier, int nCas, IVM* piVM, const wchar_t* pszProcedure) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    u32 nGenres = xnCheckGenresSurErreur(static_cast<u32>(nCas));
    if ((nGenres & 0x20) != 0) nGenres = 0x71F;
    int eMode = kSURERREUR_FENETRE;
    IAppelMethode* piMethode = nullptr;
    if (pszProcedure != nullptr && *pszProcedure == 0) {
      eMode = kSURERREUR_AUCUNE;
    } else if (pszProcedure != nullptr) {
      IVM* piMachine = piVM != nullptr ? piVM : __piVMLangage();
      const unsigned long nType = piMachine != nullptr ? piMachine->dwGetType(pszProcedure) : 0;
      const bool bPages = CtxAss_bPages();
      if (!bPages && (nType == kCTXASS_TYPE_FENETRE || nType == kCTXASS_TYPE_FENETRE_INTERNE)) {
        if (CtxAss_bSansIHM())
          xThrowError(kCTXASS_SOURCE, 80, 72355u, std::to_wstring(CInformationDLL::ms_nCodeProduitExecution).c_str());
        eMode = kSURERREUR_FENETRE;
      } else if (bPages && nType == kCTXASS_TYPE_PAGE) {
        eMode = kSURERREUR_PAGE;
      } else {
        STChercheTraitement stRecherche;
        stRecherche.nTaille = kCTXASS_TAILLE_RECHERCHE;
        stRecherche.pszNom = pszProcedure;
        stRecherche.pszNomElement = nullptr;
        stRecherche.nPortee = 1;
        stRecherche.nMot = 0;
        _CXErrorModule7 clErreur;
        if (piMachine != nullptr) piMethode = piMachine->piChercheTraitement(&stRecherche, &clErreur, 0);
        if (piMethode == nullptr) xThrowError(kCTXASS_SOURCE, 81, bPages ? 72348u : 72320u, pszProcedure);
        eMode = kSURERREUR_PROCEDURE;
      }
    }
    // The lookup's reference goes at the end; the definitions keep their own.
    struct STLibere {
      IAppelMethode* pi;
      ~STLibere() {
        if (pi != nullptr) pi->vRelease();
      }
    } clLibere{piMethode};
    m_clTableManager.xHSurErreur(pszFichier, eMode, nGenres, pszProcedure, piMethode);
    return true;
  });
}

bool CContext::__bGetHSurErreur(const wchar_t* pszFichier, int nCas, void** ppDefinition) {
  if (ppDefinition == nullptr) return false;
  *ppDefinition = nullptr;
  try {
    const _stONERRORDEF* p = nullptr;
    if (CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier)) {
      p = pclAcces->GetOnErrorCall(nCas);
    } else {
      CDataAccessParameters* pclParametres =
          pszFichier != nullptr && *pszFichier != 0
              ? m_clTableManager.xpclGetDataAccessParameters(pszFichier, nullptr, false, true)
              : nullptr;
      if (pclParametres == nullptr) pclParametres = m_clTableManager.pclGetDefaultParameters();
      p = pclParametres->GetOnErrorCall(nCas);
    }
    if (CtxAss_bDefinition(p)) *ppDefinition = const_cast<_stONERRORDEF*>(p);
    return true;
  } catch (...) {
    return false;
  }
}

// ---- The assistance after a caught error.

bool CContext::__bHasAssistanceDelegate() const {
  const CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  return pclManager != nullptr && pclManager->piGetOnHErrorDelegate() != nullptr;
}

void CContext::__SignaleRemplissage() {
  // The view named by its error, unless it has gone since.
  CDataAccess* pclAcces = CNomAcces::s_pclAcces(m_clErreur);
  if (pclAcces == nullptr) return;
  pclAcces->vSetFillingErrorHandled(m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI);
}

void CContext::__CallAssistance(u8* pnStatut) {
  bool bNiveauOuvert = false;
  if (m_nAssistance == 0) {
    if (IVM* piVM = __piVMLangage()) {
      AssistanceInit(piVM, piVM->hGetFenetreCourant());
      bNiveauOuvert = true;
    }
  }
  if (m_nAssistance > 0 && !m_bDansAssistance) {
    const int eGenre = __eGetErrorAssisted(m_clErreur.nGetUserErrorCode());
    if (eGenre != eASSISTE_AUCUNE) {
      const std::wstring sTable = CtxAss_pszInfo(&m_clErreur, CXError::EIT_LOGICALTABLENAME);
      SetAssistanceEnCours(true, sTable.c_str());
      try {
        __AssistanceDeLErreur(pnStatut, eGenre);
      } catch (...) {
        // The error stays as the assistance left it.
      }
      SetAssistanceEnCours(false, nullptr);
    }
  }
  __SignaleRemplissage();
  if (bNiveauOuvert) AssistanceTerm();
}

void CContext::__AssistanceDeLErreur(u8* pnStatut, int eGenre) {
  const unsigned int nUtilisateur = m_clErreur.nGetUserErrorCode();
  const std::wstring sTable = CtxAss_pszInfo(&m_clErreur, CXError::EIT_LOGICALTABLENAME);
  if (!sTable.empty()) {
    const CDataAccess* pclOuvert = m_clTableManager.pclGetUserDataAccessIfOpened(sTable.c_str());
    // The transaction file is the engine's own: never assisted.
    if (pclOuvert != nullptr && pclOuvert->pclGetTableDesc() != nullptr &&
        pclOuvert->pclGetTableDesc()->bGetTransactionFile())
      return;
    void* pDefinition = nullptr;
    if (!__bGetHSurErreur(sTable.c_str(), eGenre, &pDefinition)) return;
    if (pDefinition != nullptr) {
      __CallUserAssistance(static_cast<const _stONERRORDEF*>(pDefinition));
      return;
    }
    if (eGenre == eASSISTE_CONNEXION) {
      if (__bDeconnectNAError(nUtilisateur)) return;
    } else {
      if (!m_clTableManager.bTableNameExists(sTable.c_str(), static_cast<signed char>(1))) return;
      if (eGenre == eASSISTE_MOTDEPASSE && pclOuvert != nullptr && pclOuvert->eGetAccessType() == 2) return;
    }
    __CallDefaultAssistance(eGenre, *pnStatut);
    return;
  }
  // Without a table: a locked database and lost connections alone.
  if (!__bDatabaseLockError(nUtilisateur) && !__bDeconnectQBSQLError(nUtilisateur) &&
      !__bDeconnectNAError(nUtilisateur))
    return;
  const _stONERRORDEF* pstDefinition = m_clTableManager.pclGetDefaultParameters()->GetOnErrorCall(eGenre);
  if (!CtxAss_bDefinition(pstDefinition)) pstDefinition = nullptr;
  if (__bDeconnectQBSQLError(nUtilisateur)) {
    if (*CtxAss_pszInfo(m_pclErreurCourante, CXError::EIT_SERVEURCS) == 0 ||
        m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2)
      return;
  } else if (__bDeconnectNAError(nUtilisateur) && pstDefinition == nullptr) {
    return;
  }
  if (pstDefinition != nullptr)
    __CallUserAssistance(pstDefinition);
  else
    __CallDefaultAssistance(eGenre, *pnStatut);
}

void CContext::__CallAssistanceDelegate(u8* pnStatut) {
  if (m_bDansAssistance) return;
  const int eGenre = __eGetErrorAssisted(m_clErreur.nGetUserErrorCode());
  if (eGenre == eASSISTE_AUCUNE) return;
  const unsigned int nUtilisateur = m_clErreur.nGetUserErrorCode();
  const std::wstring sTable = CtxAss_pszInfo(&m_clErreur, CXError::EIT_LOGICALTABLENAME);
  if (!sTable.empty()) {
    const CDataAccess* pclOuvert = m_clTableManager.pclGetUserDataAccessIfOpened(sTable.c_str());
    if (pclOuvert != nullptr && pclOuvert->pclGetTableDesc() != nullptr &&
        pclOuvert->pclGetTableDesc()->bGetTransactionFile())
      return;
  } else if (__bDeconnectQBSQLError(nUtilisateur)) {
    if (*CtxAss_pszInfo(m_pclErreurCourante, CXError::EIT_SERVEURCS) == 0 ||
        m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2)
      return;
  } else if (!__bDatabaseLockError(nUtilisateur) && !__bDeconnectNAError(nUtilisateur)) {
    return;
  }
  CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  IOnHErrorDelegate* piDelegue = pclManager != nullptr ? pclManager->piGetOnHErrorDelegate() : nullptr;
  if (piDelegue == nullptr) return;
  SetAssistanceEnCours(true, sTable.c_str());
  try {
    const bool bDoublonRequete = eGenre == eASSISTE_DOUBLON && (*pnStatut & kSTATUT_REQUETE) != 0;
    const unsigned int nReponse = piDelegue->vnOnHError(this, bDoublonRequete, eGenre, sTable.c_str());
    if (nReponse != 0) {
      __SetAllErrorTested();
      __SetErrorLevel(nReponse);
      __SignaleRemplissage();
    }
  } catch (...) {
    // The delegate's failure leaves the error as it was.
  }
  SetAssistanceEnCours(false, nullptr);
}

void CContext::__CallUserAssistance(const _stONERRORDEF* pstDefinition) {
  if (pstDefinition == nullptr || pstDefinition->sProcedure.empty()) return;
  __SetAllErrorTested();
  // The definition may go while its procedure runs (the program may choose
  // another): its name is kept, its method held.
  const std::wstring sNom = pstDefinition->sProcedure;
  switch (pstDefinition->eType) {
    case kSURERREUR_PAGE:
      __OpenPage(sNom.c_str(), false);
      break;
    case kSURERREUR_PROCEDURE: {
      IAppelMethode* piMethode = pstDefinition->piAppel;
      if (piMethode != nullptr) piMethode->vAddRef();
      try {
        __CallProcedure(sNom.c_str(), piMethode);
      } catch (...) {
        if (piMethode != nullptr) piMethode->vRelease();
        throw;
      }
      if (piMethode != nullptr) piMethode->vRelease();
      break;
    }
    case kSURERREUR_FENETRE:
      __OpenWindow(sNom.c_str(), false);
      break;
    default:
      break;
  }
}

void CContext::__CallDefaultAssistance(int eGenre, u8 nStatut) {
  if (CtxAss_bSansIHM()) return;
  if ((CInformationDLL::ms_dwOptions & kCTXASS_MOBILE) != 0) {
    if ((CInformationDLL::ms_dwOptions & kCTXASS_MOBILE_FENETRES) != 0) __CallDefaultAssistanceWinCE(eGenre, nStatut);
    return;
  }
  __CallDefaultAssistanceWindows(eGenre, nStatut);
}

void CContext::__CallDefaultAssistanceWindows(int eGenre, u8 nStatut) {
  const bool bPages = CtxAss_bPages();
  if (bPages && eGenre == eASSISTE_SAISIE_OBLIGATOIRE) return;
  if (eGenre == eASSISTE_DOUBLON && (nStatut & kSTATUT_REQUETE) != 0) return;
  if (m_bSansInterface) return;
  u8 tabTestees[sizeof(m_tabErreurTestee)];
  std::memcpy(tabTestees, m_tabErreurTestee, sizeof(tabTestees));
  __SetAllErrorTested();
  if (eGenre == eASSISTE_MODIFICATION) {
    // The engine's procedure: with pages the machine data's object finds
    // it, and without that object nothing happens; else the engine's
    // library among its resources holds it.
    if (bPages) return;
    IVM* piVM = m_piVMAssistance;
    IAppelMethode* piMethode = nullptr;
    if (piVM != nullptr) {
      _stINFORESOURCE stRessource;
      stRessource.pszGroupe = L"VJL";
      stRessource.nIdentifiant = kRESSOURCE_VJL;
      (void)piVM->pclGetExec(nullptr, &stRessource, nullptr, 0, 0, nullptr);
      STChercheTraitement stRecherche;
      stRecherche.nTaille = kCTXASS_TAILLE_RECHERCHE;
      stRecherche.pszNom = kCTXASS_PROC_MODIF;
      stRecherche.pszNomElement = kCTXASS_COLLECTION_MODIF;
      stRecherche.nPortee = 0;
      stRecherche.nMot = 3;
      _CXErrorModule7 clErreur;
      piMethode = piVM->piChercheTraitement(&stRecherche, &clErreur, 0);
    }
    if (piMethode == nullptr) {
      m_clErreur.RAZ();
      (void)bSetErrorForKL_And_RetFALSE(&m_clErreur, kCTXASS_SOURCE, 82, 72320u, kCTXASS_PROC_MODIF);
      return;
    }
    try {
      __CallProcedure(kCTXASS_PROC_MODIF, piMethode);
    } catch (...) {
      piMethode->vRelease();
      throw;
    }
    piMethode->vRelease();
    return;
  }
  const wchar_t* pszFenetre = nullptr;
  switch (eGenre) {
    case eASSISTE_BLOCAGE:
    case eASSISTE_BASE_BLOQUEE: pszFenetre = bPages ? L"Blocage_JX" : L"Blocage"; break;
    case eASSISTE_DOUBLON: pszFenetre = bPages ? L"Doublon_JX" : L"Doublon"; break;
    case eASSISTE_INTEGRITE: pszFenetre = bPages ? L"Integrite_JX" : L"Integrite"; break;
    case eASSISTE_MOTDEPASSE: pszFenetre = bPages ? L"MotDePasse_JX" : L"MotDePasse"; break;
    case eASSISTE_REINDEXATION: pszFenetre = bPages ? L"Reindexation_JX" : L"Reindexation"; break;
    case eASSISTE_SAISIE_OBLIGATOIRE: pszFenetre = L"SaisieObligatoire"; break;
    case eASSISTE_CONNEXION: pszFenetre = bPages ? L"Reconnexion_JX" : L"Reconnexion"; break;
    default: return;
  }
  if (bPages)
    __OpenPage(pszFenetre, true);
  else
    __OpenWindow(pszFenetre, true);
  // No window in this run-time: the error is the program's to test.
  if (m_bSansInterface) std::memcpy(m_tabErreurTestee, tabTestees, sizeof(tabTestees));
}

void CContext::__CallDefaultAssistanceWinCE(int eGenre, u8 /*nStatut*/) {
  const wchar_t* pszNom = nullptr;
  switch (eGenre) {
    case eASSISTE_BLOCAGE:
    case eASSISTE_BASE_BLOQUEE: pszNom = L"Blocage"; break;
    case eASSISTE_INTEGRITE: pszNom = L"Integrite"; break;
    case eASSISTE_MOTDEPASSE: pszNom = L"MotDePasse"; break;
    case eASSISTE_REINDEXATION: pszNom = L"Reindexation"; break;
    case eASSISTE_CONNEXION: pszNom = L"Reconnexion"; break;
    default: return;
  }
  __SetAllErrorTested();
  const std::wstring sNom =
      std::wstring((CInformationDLL::ms_dwOptions & kCTXASS_SMARTPHONE) != 0 ? L"SP_" : L"PDA_") + pszNom;
  __OpenWindow(sNom.c_str(), true);
}

// ---- Windows, pages and procedures.

void CContext::__OpenWindow(const wchar_t* pszNom, bool bMoteur) {
  IVM* piVM = m_piVMAssistance;
  if (piVM == nullptr) return;
  if (piVM->bThreadPrincipal()) {
    (void)OpenWindowGUI(pszNom, bMoteur ? 1 : 0, piVM, nullptr);
    return;
  }
  // The main thread opens it; the lock is free while it does.
  const unsigned int nVerrous = __nLibereVerrouOperation();
  _CXErrorModule7 clDemande;
  bool bOuverte = false;
  try {
    bOuverte = bOpenWindow(pszNom, bMoteur ? 1 : 0, nullptr, false, &clDemande, m_nAttenteFenetre);
  } catch (...) {
    bOuverte = false;
  }
  __ReprendVerrouOperation(nVerrous);
  // Not taken in time (or nobody to take it): the error becomes fatal.
  if (!bOuverte) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
}

bool CContext::OpenWindowGUI(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, CXError* /*pclErreur*/) {
  if (piVM == nullptr) return false;
  // The window may run database functions of its own: the error it must
  // show is kept aside, and so is the lock error kind it reads.
  _CXErrorModule7 clCopie;
  clCopie.Copy(m_clErreur);
  _CXErrorModule7 clOriginale;
  clOriginale.Copy(m_clErreur);
  const u32 nBlocage = m_stVariablesQB.nBlocage;
  CAny clReponse;
  piVM->SetCAnyForReturnValue(&clReponse);
  piVM->dwActionGenerique(CXCallMethodVM::kACTION_AVANT_APPEL, kCTXASS_GENRE_APPEL);
  piVM->SetQBContext(this);
  _stINFORESOURCE stRessource;
  stRessource.hModule = nullptr;
  stRessource.pszGroupe = L"VJL";
  stRessource.nIdentifiant = (CInformationDLL::ms_dwOptions & kCTXASS_MOBILE) != 0 ? kRESSOURCE_VJL_MOBILE
                                                                                   : kRESSOURCE_VJL;
  m_pszFenetreOuverte = pszFenetre;
  const int e = piVM->nOuvreFenetreFilleEx(pszFenetre, bFlag != 0 ? &stRessource : nullptr, 1,
                                           static_cast<HWND__*>(m_pFenetreAssistance), 0, this, &clCopie);
  m_pszFenetreOuverte = nullptr;
  piVM->dwActionGenerique(CXCallMethodVM::kACTION_APRES_APPEL, kCTXASS_GENRE_APPEL);
  if (e != 0 && clCopie.nGetUserErrorCode() == kCTXASS_ERR_CHARGEMENT && bFlag != 0) {
    // The engine's window needs the user-interface library, which this
    // run-time cannot load: the error goes back to the program as it came,
    // and the function answers false.
    m_bSansInterface = true;
    m_clErreur.Copy(clOriginale);
    m_pclErreurCourante = &m_clErreur;
    m_nSousErreur = -1;
    std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
    m_stVariablesQB.nBlocage = nBlocage;
    return false;
  }
  m_clErreur.Copy(clCopie);
  m_pclErreurCourante = &m_clErreur;
  m_nSousErreur = -1;
  if (e != 0) {
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return false;
  }
  {
    std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
    m_stVariablesQB.nBlocage = nBlocage;
  }
  __AppliqueReponse(&clReponse, pszFenetre);
  return true;
}

void CContext::__OpenPage(const wchar_t* /*pszNom*/, bool /*bMoteur*/) {
  // Pages are opened by the machine data's page object, which this build's
  // machine does not offer: nothing happens.
}

void CContext::__CallProcedure(const wchar_t* pszNom, IAppelMethode* piMethode) {
  _CXErrorModule7 clCopie;
  clCopie.Copy(m_clErreur);
  const u32 nBlocage = m_stVariablesQB.nBlocage;
  IVM* piVM = m_piVMAssistance != nullptr ? m_piVMAssistance : __piVMLangage();
  CAny clReponse;
  bool bReussi = false;
  {
    CXCallMethodVM clAppel(piMethode, piVM, true, false, kCTXASS_GENRE_APPEL);
    if (piVM != nullptr) piVM->SetQBContext(this);
    const bool bAutreThread = piVM != nullptr && !piVM->bThreadPrincipal();
    const unsigned int nVerrous = bAutreThread ? __nLibereVerrouOperation() : 0;
    try {
      bReussi = clAppel.bCall(&clReponse);
    } catch (...) {
      bReussi = false;
    }
    if (bAutreThread) __ReprendVerrouOperation(nVerrous);
  }
  m_clErreur.Copy(clCopie);
  m_pclErreurCourante = &m_clErreur;
  m_nSousErreur = -1;
  {
    std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
    m_stVariablesQB.nBlocage = nBlocage;
  }
  if (!bReussi) {
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return;
  }
  __AppliqueReponse(&clReponse, pszNom);
}

void CContext::__AppliqueReponse(const CAny* pclReponse, const wchar_t* pszNom) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  const u16 nType = pclReponse != nullptr ? pclReponse->nGetTypeCode() : 0;
  if (nType == 0) {
    m_clErreur.RAZ();
    (void)bSetErrorForKL_And_RetFALSE(&m_clErreur, kCTXASS_SOURCE, 83, 70303u, psz);
    return;
  }
  // The integer types are 2 to 15; of the 32-bit ones (4, 8) the value is
  // read as it is, of the others its low 32 bits, a real truncated, and a
  // value read no way (currency, decimal) is an unknown answer.
  if (nType < kTYPE_ENTIER_PREMIER || nType > kTYPE_ENTIER_DERNIER || pclReponse->bEstNull()) {
    m_clErreur.RAZ();
    (void)bSetErrorForKL_And_RetFALSE(&m_clErreur, kCTXASS_SOURCE, 84, 70301u, psz);
    return;
  }
  unsigned long long nBits = 0;
  double d = 0;
  unsigned int nReponse = 0;
  if (pclReponse->nGetBitField_64(nBits) == 0)
    nReponse = static_cast<unsigned int>(nBits);
  else if (pclReponse->nGetREAL(&d) == 0 && d >= -2147483648.0 && d < 4294967296.0)
    nReponse = d < 0 ? static_cast<unsigned int>(static_cast<int>(d)) : static_cast<unsigned int>(d);
  else
    nReponse = kREPONSE_INCONNUE;
  switch (nReponse) {
    case kREPONSE_REESSAI:
    case kREPONSE_GARDE:
    case kREPONSE_3:
    case kREPONSE_4:
    case kREPONSE_8:
      __SetErrorLevel(nReponse);
      return;
    default:
      m_clErreur.RAZ();
      (void)bSetErrorForKL_And_RetFALSE(&m_clErreur, kCTXASS_SOURCE, 85, 70302u, psz);
      return;
  }
}

void CContext::__SetErrorLevel(unsigned int nReponse) {
  switch (nReponse) {
    case kREPONSE_REESSAI: m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_REESSAI)); return;
    case kREPONSE_GARDE: return;
    case kREPONSE_3: m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_ASSISTANCE_3)); return;
    case kREPONSE_4: m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_ASSISTANCE_4)); return;
    case kREPONSE_8: m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_ASSISTANCE_8)); return;
    default: m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3); return;
  }
}

// ---- Automatic repairs.

bool CContext::__bRetryIndexError(u8* pnStatut) {
  if ((*pnStatut & kSTATUT_SANS_REPARATION) != 0 || (*pnStatut & kSTATUT_POSITIONS) == 0) return false;
  try {
    const unsigned int n = m_clErreur.nGetUserErrorCode();
    const bool bIndex = __bErrorNeedIndexing(n);
    if ((*pnStatut & kSTATUT_REINDEXATION_AUTRE) == 0 && m_stVariablesQB.llLimiteReindexation > 0 && bIndex &&
        __bAutoIndexingCurrentError())
      return true;
    if (__bIntegrityError(n) || __bDuplicatesError(n) || __bLockError(n) || __bPasswordError(n) ||
        __bAnalysisPasswordError(n) || __bModificationError(n) || __bReindexeError(n) || __bNeedItemValueError(n) ||
        __bErrorNotTested(n) || __bDeconnectQBSQLError(n) || __bDeconnectNAError(n) ||
        __bDescriptionChangedError(n) || n == kCTXASS_SANS_REPARATION)
      return false;
    // Positions are set right after an index error that was not rebuilt
    // only: reopening the file after any other error would let go of the
    // access's locks on it.
    if (!bIndex) return false;
    return __bReinitPositionAferReindexByOther(pnStatut);
  } catch (...) {
    return false;
  }
}

bool CContext::__bAutoIndexingCurrentError() {
  // The access to repair: the one the error carries, else the one of its
  // table in this context.
  CDataAccess* pclAcces = CNomAcces::s_pclAcces(m_clErreur);
  if (pclAcces == nullptr) {
    const wchar_t* pszTable = CtxAss_pszInfo(&m_clErreur, CXError::EIT_LOGICALTABLENAME);
    if (*pszTable != 0) pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszTable);
  }
  if (pclAcces == nullptr || pclAcces == m_pclAccesRepare) return false;
  CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
  auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces);
  const bool bIndexe = pclServeur != nullptr ? pclServeur->vbAutoIndexing(m_stVariablesQB.llLimiteReindexation)
                                             : pclTable != nullptr && pclTable->vbAutoIndexing(m_stVariablesQB.llLimiteReindexation);
  if (!bIndexe) return false;
  // The progress window, when a machine shows it.
  IVM* piVM = __piVMLangage();
  bool bFenetre = false;
  if (!CtxAss_bPages() && m_stVariablesQB.nFenetreReindexation != 0 && piVM != nullptr) {
    _stINFORESOURCE stRessource;
    stRessource.pszGroupe = L"VJL";
    stRessource.nIdentifiant = kRESSOURCE_VJL;
    _CXErrorModule7 clErreur;
    bFenetre = piVM->nOuvreFenetre(kCTXASS_FENETRE_REINDEXATION, &stRessource, 0, 0, &clErreur) == 0;
  }
  const auto FermeFenetre = [&] {
    if (!bFenetre) return;
    bFenetre = false;
    _CXErrorModule7 clErreur;
    if (piVM->bPushStringW(kCTXASS_FENETRE_REINDEXATION, &clErreur))
      (void)piVM->bAppelDirectFonctionComposanteUnicode(1, 2, 1, 1, &clErreur);
  };
  const wchar_t* pszFichier = CtxAss_pszInfo(&m_clErreur, CXError::EIT_SRCFILE);
  if (*pszFichier == 0) pszFichier = CtxAss_pszInfo(&m_clErreur, CXError::EIT_PATHNDX);
  const u32 eMode = CtxAss_bTexteIntegral(pszFichier) ? kCTXASS_REINDEX_TEXTE_INTEGRAL : kCTXASS_REINDEX_CLES;
  try {
    pclTable->xHReindexe(eMode, kCTXASS_REMPLISSAGE);
  } catch (const CXError& clErreur) {
    if (bFenetre) {
      const std::wstring sTexte =
          std::wstring(clErreur.pszGetUserMessage()) + L"\r\n" + clErreur.pszGetSystemErrorMessage();
      _CXErrorModule7 clAppel;
      if (piVM->bPushStringW(kCTXASS_PROC_SURERREUR, &clAppel) && piVM->bPushStringW(sTexte.c_str(), &clAppel))
        (void)piVM->bAppelDirectFonctionComposanteUnicode(0, 45, 0, 2, &clAppel);
    }
    FermeFenetre();
    return false;
  } catch (...) {
    FermeFenetre();
    return false;
  }
  m_pclAccesRepare = pclAcces;
  FermeFenetre();
  m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_REESSAI));
  return true;
}

bool CContext::__bReinitPositionAferReindexByOther(u8* pnStatut) {
  const wchar_t* pszTable = CtxAss_pszInfo(&m_clErreur, CXError::EIT_LOGICALTABLENAME);
  if (*pszTable == 0) return false;
  CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszTable);
  if (pclAcces == nullptr) return false;
  const int eType = pclAcces->eGetAccessType();
  CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
  if (eType != kCTXASS_ACCES_SERVEUR && (eType != kCTXASS_ACCES_TABLE || pclTable == nullptr)) return false;
  pclAcces->vUnvalidateAllSavedPositions();
  if (pclTable != nullptr) {
    try {
      pclTable->xReOpenSameMode();
    } catch (...) {
      // The positions are repaired all the same.
    }
  }
  *pnStatut = static_cast<u8>(*pnStatut & ~kSTATUT_POSITIONS);
  return true;
}

// ---- Passwords and retry counts.

bool CContext::bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    if (pszFichier != nullptr && __bEstGroupe(pszFichier, &clGroupe)) {
      CListeFichiers clListe;
      __xListeFichiers(&clGroupe, false, &clListe);
      for (u32 i = 0; i < clListe.m_n; ++i) m_clTableManager.xHPasse(clListe.m_p[i].pszDescription, pszMotDePasse);
      return true;
    }
    m_clTableManager.xHPasse(pszFichier, pszMotDePasse);
    return true;
  });
}

bool CContext::bHNbEssais(int* pnNombre, const wchar_t* /*pszFichier*/, int /*nNombre*/) {
  STAppel st;
  const bool b = bOperation(st, [](STAppel&) { return true; });
  if (!b && pnNombre != nullptr) *pnNombre = 0;
  return b;
}

}  // namespace vj
