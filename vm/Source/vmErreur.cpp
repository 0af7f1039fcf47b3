// Execution errors: the three doors through which failures of running code
// reach the machine (an instruction fails, a function returns an error, code
// started outside the instruction loop fails), the error information that
// completes them, the language's small error operations, and the
// error-handling choices of the running code (search and application).
//
// Levels of the error object as read here: 1 none, 2 non-fatal (execution
// goes on, the error kept as m_clErreurNonFatale), 3 fatal, 0x10001 to
// 0x10006 and 0x20001 warnings, and the special levels of CVM.h (retry,
// abandon, end of program with or without restart, drop the result).
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/STKLFonction.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinTime.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/code/CCodeInfo.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CPilotageFenetre.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The product whose error choices may not show the error or end the program.
constexpr int kPRODUIT_SANS_AFFICHAGE = 30;
// The kind of saved context of a pending CASE ERROR block's run.
constexpr int kSAUVE_TRAITEMENT_ERREUR = 7;
// The line a frame gives when it does not know it.
constexpr int kLIGNE_INCONNUE = 65535;
// The thread's exception states read here.
constexpr int kEXCEPTION_EN_COURS = 2;        // an exception is being unwound
constexpr int kEXCEPTION_FIN_THREAD = 3;      // the thread ended on an error
constexpr int kEXCEPTION_ERREUR_FATALE = 5;   // ended by an unhandled error
constexpr int kEXCEPTION_AFFICHAGE = 6;       // an error is being shown

// The treatments whose errors stop only the current run (timers, deferred
// procedures and the like).
bool bTraitementDiffere(u32 nTraitement) { return nTraitement >= 23 && nTraitement <= 26; }

// The global option that suppresses error displays.
constexpr u8 kOPTION_GLOBALE_SANS_AFFICHAGE = 0x4;

// The debug texts of this file.
constexpr const wchar_t* kpszFONCTION = L"Fonction (%d,%d)";
constexpr const wchar_t* kpszHORS_EXECUTION = L"Erreur hors execution";

// The kinds of the exception records of the execution log.
constexpr int kEXCEPTION_TRAITEE = 0;
constexpr int kEXCEPTION_NON_TRAITEE = 1;

// The topology collector is told of every error that reaches the end of the
// error handling, handled or not.
void SignaleCollecteur(const CXError* pclErreur, bool bTraite) {
  if (gpclMainVM != nullptr) gpclMainVM->m_clCollecteurTopo.vAjouteErreur(pclErreur, bTraite);
}

// The native call stack given to an error outside execution, at most this
// many characters.
constexpr int kTAILLE_PILE_NATIVE = 4096;

// The name of a function from the component registry (empty when unknown),
// in the current language.
std::wstring sNomFonction(int nComposante, int nFonction) {
  const wchar_t* psz = CGestComposante::s_clGet().vpszGetNomFonction(nComposante, nFonction, -1);
  return psz != nullptr ? std::wstring(psz) : std::wstring();
}

// The function and component whose functions turn error 3005 into their own.
constexpr int kCOMPOSANTE_IHM = 1;
constexpr int kCOMPOSANTE_31 = 31;
constexpr unsigned int kERREUR_FONCTION_INDISPONIBLE = 3005;
// The function of the user-interface component that shows the end-of-program
// message.
constexpr int kFONCTION_FIN_PROGRAMME = 91;

// Bit 3 of a treatment's options: its error choices register it as the
// machine's error frame.
constexpr u8 kOPTION_TRAITEMENT_ERREUR = 0x8;

// The answers of the error window.
constexpr int kFENETRE_REESSAIE = 0;
constexpr int kFENETRE_ANNULE = 2;
constexpr int kFENETRE_ARRETE = 3;
constexpr int kFENETRE_ARRETE_RELANCE = 4;

bool bErreurQB(unsigned int n) { return n >= 70000 && n <= 79999; }

// The error procedure's extended information that the handling must leave.
constexpr int kXINFO_SANS_TRAITEMENT = 2;

// The place of the internal error of a change of choice without a frame.
constexpr int kLIEU_CHANGE_PARAMETRE = 153;

// How the search ends a frame: leave, leave with the choice's value, or a
// frame inside the one that took the error.
constexpr u32 kFIN_TRAITEMENT = 0;
constexpr u32 kFIN_TRAITEMENT_INTERIEUR = 1;
constexpr u32 kFIN_TRAITEMENT_VALEUR_ERREUR = 3;

}  // namespace

// ---- Raising from an instruction ------------------------------------------------------

bool CVM::__bErreurExecution(CXError* pclErreur) {
  const int nNiveau = pclErreur->eGetErrorLevel();
  // 1. The end of program that the error asks for.
  if (nNiveau == kNIVEAU_FIN_RELANCE || nNiveau == kNIVEAU_FIN) {
    if (gpclMainVM != nullptr) gpclMainVM->FinProgrammeErreur(pclErreur, nNiveau == kNIVEAU_FIN_RELANCE ? 1 : 0);
    return true;
  }
  const eMODEEXEC eMode = eGetModeExecution();
  // 2. A non-fatal error: kept with its position, and the language's error
  // flag set (as a function's non-fatal error sets it: the failure must
  // not read as a success).
  if (nNiveau == CXError::ERRORLEVEL_2) {
    if (eMode != MODEEXEC_AUCUN) {
      if (pclErreur != &m_clErreurNonFatale) m_clErreurNonFatale.Copy(pclErreur);
      __RemplitInformationErreur(&m_clErreurNonFatale, 1);
      m_bErreurNonFatale = 1;
    }
    return true;
  }
  // 3.
  if (eMode == MODEEXEC_AUCUN) {
    SetModeExecution(MODEEXEC_ERREUR, true);
    return false;
  }
  // 4. An exception is unwound or the thread is ending on an error.
  if (m_pclThread != nullptr) {
    const int nEtat = m_pclThread->m_nEtatException;
    if (nEtat == kEXCEPTION_EN_COURS || nEtat == kEXCEPTION_FIN_THREAD || nEtat == kEXCEPTION_ERREUR_FATALE ||
        nEtat == kEXCEPTION_AFFICHAGE) {
      if ((nEtat == kEXCEPTION_EN_COURS || nEtat == kEXCEPTION_AFFICHAGE) && eMode == MODEEXEC_EXECUTION &&
          m_pclThread->m_pclVMException != this) {
        SetModeExecution(MODEEXEC_ARRET_THREAD, false);
      }
      return false;
    }
  }
  // 5.
  if (eMode != MODEEXEC_EXECUTION) return false;
  // 6. The position; then the exception handling (not for the deferred
  // treatments, nor for an external caller unless asked).
  __RemplitInformationErreur(pclErreur, 1);
  const u32 nTraitement = (m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr)
                              ? m_pclCodeExec->m_pclTraitement->nGetNumeroTraitement()
                              : 0;
  const bool bDiffere = bTraitementDiffere(nTraitement);
  if (!bDiffere && ((m_nOptionAppelExterne & kAPPEL_EXTERNE_CALLER) == 0 || ms_bTraiteExceptionLE) &&
      __bTraiteException(pclErreur, 0, nullptr)) {
    __LogEcritException(pclErreur, kEXCEPTION_TRAITEE, true);
    SignaleCollecteur(pclErreur, true);
    return false;
  }
  // 7.
  if (eGetModeExecution() == MODEEXEC_FIN) return false;
  // 8. The execution context's hook (every context of this system answers
  // that it does not take the error).
  if (CContexteExecution* pclContexte = pclGetContexteExecution();
      pclContexte != nullptr && pclContexte->vbTraiteErreur(this, pclErreur)) {
    __LogEcritException(pclErreur, kEXCEPTION_TRAITEE, true);
    SignaleCollecteur(pclErreur, true);
    return false;
  }
  // 9. Nobody takes the error.
  __LogEcritException(pclErreur, kEXCEPTION_NON_TRAITEE, true);
  SignaleCollecteur(pclErreur, false);
  if (bDiffere) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMESSAGE_ERREUR_TRAITEMENT_DIFFERE);
  std::unique_lock<std::recursive_mutex> clVerrou(CMainVM::ms_stSectionCritiqueErreur, std::defer_lock);
  if (bMTEnCours()) clVerrou.lock();
  const bool bAppelant = (m_nOptionAppelExterne & kAPPEL_EXTERNE_CALLER) != 0;
  const bool bSansAffichage = (m_bOptionGlobale & kOPTION_GLOBALE_SANS_AFFICHAGE) != 0 ||
                              (bAppelant && (m_nOptionAppelExterne & kAPPEL_EXTERNE_AFFICHE) == 0);
  if (!bSansAffichage) __nAfficheErreur(pclErreur, bDiffere ? 0 : 1, bDiffere ? 0 : 1, bDiffere ? 1 : 0);
  if (bDiffere) {
    SetModeExecution(MODEEXEC_ABANDON, false);
    pclErreur->RAZ();
  } else if (bAppelant) {
    if (gpclMainVM != nullptr) gpclMainVM->KLERemplitErreur(*pclErreur);
    pclErreur->RAZ();
    SetModeExecution(MODEEXEC_FIN, false);
  } else {
    if (m_pclThread != nullptr) {
      m_pclThread->m_clErreur.Copy(pclErreur);
      m_pclThread->m_nEtatException = kEXCEPTION_ERREUR_FATALE;
      m_pclThread->m_pclVMException = nullptr;
    }
    pclErreur->RAZ();
    SetModeExecution(MODEEXEC_FIN, false);
    if (gpclMainVM != nullptr) gpclMainVM->FinProgramme(nullptr, 0, 0, 0);
  }
  return false;
}

// ---- Errors of functions ------------------------------------------------------------------

int CVM::__nTraiteErreurFonctionKL(CXError* pclErreur, int nComposante, const STKLFonction* pstFonction,
                                   int nSyntaxe, int nNbParametre, unsigned int nOption) {
  if (m_pclThread != nullptr) {
    const int nEtat = m_pclThread->m_nEtatException;
    if (nEtat == kEXCEPTION_EN_COURS || nEtat == kEXCEPTION_FIN_THREAD || nEtat == kEXCEPTION_ERREUR_FATALE) {
      pclErreur->RAZ();
      return ERREURFONCTION_CONTINUE;
    }
  }
  // The result slot of the call: just below its parameters.
  auto VideResultat = [&]() {
    if (CSLevel* pcl = pclGetNiveau(nNbParametre + 1)) {
      if (pcl->bProprietaire()) pcl->Purge(this);
      pcl->SetTypeSimple(0, false);
    }
  };
  const int nNiveau = pclErreur->eGetErrorLevel();
  int nResultat = ERREURFONCTION_CONTINUE;
  if (nNiveau == CXError::ERRORLEVEL_NONE) return ERREURFONCTION_CONTINUE;
  if (nNiveau == CXError::ERRORLEVEL_2 || nNiveau == CXError::ERRORLEVEL_3) {
    if (pstFonction != nullptr) {
      pclErreur->AddDebugMessagePrintf(kpszFONCTION, nComposante, static_cast<int>(pstFonction->nFonction));
      // The function's name from the component registry, with the syntax
      // (not for function 12 of the machine's own component).
      if (!(nComposante == 0 && pstFonction->nFonction == 12)) {
        std::wstring sNom = sNomFonction(nComposante, static_cast<int>(pstFonction->nFonction));
        if (sNom.empty() && pclErreur->pszGetFunctionName() != nullptr) sNom = pclErreur->pszGetFunctionName();
        pclErreur->SetFunctionName(sNom.c_str(), static_cast<unsigned char>(nSyntaxe));
      }
    }
    if (nNiveau == CXError::ERRORLEVEL_2) {
      if ((nOption & 0x80000000u) != 0) {
        m_clErreur.Copy(pclErreur);
        nResultat = ERREURFONCTION_DECLENCHE;
      } else if (m_pclCodeExec == nullptr) {
        nResultat = ERREURFONCTION_CONTINUE;
      } else {
        if (eGetModeExecution() != MODEEXEC_AUCUN) {
          m_clErreurNonFatale.Copy(pclErreur);
          __RemplitInformationErreur(&m_clErreurNonFatale, 1);
          m_bErreurNonFatale = 1;
        }
        if ((nOption & 0x4u) != 0) {
          nResultat = ERREURFONCTION_CONTINUE;
        } else if (__bTraiteErreur()) {
          VideResultat();
          nResultat = ERREURFONCTION_REESSAIE;
        } else {
          nResultat = ERREURFONCTION_CONTINUE;
        }
      }
    } else {
      const unsigned int nUser = pclErreur->nGetUserErrorCode();
      if (nUser == 5000 || nUser == 5001 || nUser == 5003 || nUser == 5004) {
        const CTString strNom(pclErreur->pszGetFunctionName());
        const wchar_t* pszApplication =
            (gpclGlobalInfo != nullptr) ? gpclGlobalInfo->m_strNomApplication.pszGet() : L"";
        pclErreur->ChangeUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_INDISPONIBLE, strNom.pszGet(), pszApplication);
      } else if (nUser == kERREUR_FONCTION_INDISPONIBLE && nComposante == kCOMPOSANTE_IHM) {
        pclErreur->ChangeUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_IHM);
      } else if (nUser == kERREUR_FONCTION_INDISPONIBLE && nComposante == kCOMPOSANTE_31) {
        pclErreur->ChangeUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_COMPOSANTE);
      }
      m_clErreur.Copy(pclErreur);
      nResultat = ERREURFONCTION_DECLENCHE;
    }
  } else if (s_bNiveauWarning(nNiveau)) {
    SignaleWarningExecutionCodeCourant(pclErreur);
  } else if (nNiveau == kNIVEAU_REESSAIE) {
    VideResultat();
    nResultat = ERREURFONCTION_REESSAIE;
  } else if (nNiveau == kNIVEAU_ABANDON) {
    ChangeMode(MODEEXEC_ABANDON);
    nResultat = ERREURFONCTION_ARRET;
  } else if (nNiveau == kNIVEAU_FIN || nNiveau == kNIVEAU_FIN_RELANCE) {
    if (gpclMainVM != nullptr) gpclMainVM->FinProgrammeErreur(pclErreur, nNiveau == kNIVEAU_FIN_RELANCE ? 1 : 0);
    nResultat = ERREURFONCTION_ARRET;
  } else if (nNiveau == kNIVEAU_SANS_RESULTAT) {
    VideResultat();
    nResultat = ERREURFONCTION_SANS_RESULTAT;
  }
  pclErreur->RAZ();
  return nResultat;
}

// ---- Errors outside execution -------------------------------------------------------------

void CVM::__ErreurHorsExecution(CXError* pclErreur) {
  // 1. The native call stack, when it can be had.
  if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    std::vector<wchar_t> tabPile(kTAILLE_PILE_NATIVE, L'\0');
    if (CChargeurDLL::s_bRemplitPileC(0, tabPile.data(), kTAILLE_PILE_NATIVE, false) && tabPile[0] != L'\0') {
      pclErreur->AddDebugMessageNoFormat(tabPile.data());
    }
  }
  // 2.
  if (eGetModeExecution() != MODEEXEC_EXECUTION) return;
  if (m_pclThread != nullptr) {
    const int nEtat = m_pclThread->m_nEtatException;
    if (nEtat == kEXCEPTION_EN_COURS || nEtat == kEXCEPTION_FIN_THREAD || nEtat == kEXCEPTION_ERREUR_FATALE) return;
  }
  // 3.
  pclErreur->AddDebugMessageNoFormat(kpszHORS_EXECUTION);
  if (((m_nOptionAppelExterne & kAPPEL_EXTERNE_CALLER) == 0 || ms_bTraiteExceptionLE) &&
      __bTraiteException(pclErreur, 0, nullptr)) {
    __LogEcritException(pclErreur, kEXCEPTION_TRAITEE, false);
    SignaleCollecteur(pclErreur, true);
    return;
  }
  // 4. Nobody takes it.
  __LogEcritException(pclErreur, kEXCEPTION_NON_TRAITEE, false);
  SignaleCollecteur(pclErreur, false);
  const bool bAppelant = (m_nOptionAppelExterne & kAPPEL_EXTERNE_CALLER) != 0;
  const bool bSansAffichage = (m_bOptionGlobale & kOPTION_GLOBALE_SANS_AFFICHAGE) != 0 ||
                              (bAppelant && (m_nOptionAppelExterne & kAPPEL_EXTERNE_AFFICHE) == 0);
  {
    std::unique_lock<std::recursive_mutex> clVerrou(CMainVM::ms_stSectionCritiqueErreur, std::defer_lock);
    if (bMTEnCours()) clVerrou.lock();
    if (!bSansAffichage) __nAfficheErreur(pclErreur, 0, 1, 0);
  }
  if (bAppelant) {
    if (gpclMainVM != nullptr) gpclMainVM->KLERemplitErreur(*pclErreur);
    pclErreur->RAZ();
    SetModeExecution(MODEEXEC_FIN, false);
  } else {
    if (m_pclThread != nullptr) {
      m_pclThread->m_clErreur.Copy(pclErreur);
      m_pclThread->m_nEtatException = kEXCEPTION_ERREUR_FATALE;
      m_pclThread->m_pclVMException = nullptr;
    }
    pclErreur->RAZ();
    if (gpclMainVM != nullptr) gpclMainVM->FinProgramme(nullptr, 0, 0, 0);
  }
}

void CVM::ValideErreurCouranteQB() {
  if (bErreurQB(m_clErreurNonFatale.nGetUserErrorCode()) && m_pclContexteQB != nullptr) m_pclContexteQB->nHErreur();
}

// ---- Error information ---------------------------------------------------------------------

void CVM::RemplitPileAppel(CTTableauPtr<CCodeExec>& tabFrame) {
  if (m_bRemplitPileEnCours) return;
  m_bRemplitPileEnCours = 1;
  if (m_pclCodeExec != nullptr) tabFrame.Ajoute(m_pclCodeExec);
  __RemplitAppelLocaux(m_pSauveContexteLocal, tabFrame);
  if (m_pclVMAppelante != nullptr && m_pclVMAppelante != this) m_pclVMAppelante->RemplitPileAppel(tabFrame);
  m_bRemplitPileEnCours = 0;
}

void CVM::__RemplitAppelLocaux(void* pSauve, CTTableauPtr<CCodeExec>& tabFrame) {
  // Each saved local context holds the frame that was current when a nested
  // run began, and the context saved before it.
  for (auto* pst = static_cast<const STContexteLocalVM*>(pSauve); pst != nullptr;
       pst = static_cast<const STContexteLocalVM*>(pst->m_pSauveContexteLocal)) {
    if (pst->m_pclCodeExec != nullptr) tabFrame.Ajoute(pst->m_pclCodeExec);
  }
}

void CVM::__RemplitPileAppel(CTString* pclPile, const wchar_t* pszPrefixe) {
  pclPile->Vide();
  // 1. The word before line numbers.
  CXError clMot(&gstMyModuleInfo0);
  clMot.AddUserMessage(&gstMyModuleInfo0, kMESSAGE_MOT_LIGNE);
  const wchar_t* pszLigne = clMot.pszGetUserMessage();
  const wchar_t* pszAvant = pszPrefixe != nullptr ? pszPrefixe : L"";
  // 2.
  CTTableauPtr<CCodeExec> tabFrame(16, 16);
  RemplitPileAppel(tabFrame);
  const int n = tabFrame.nGetNbElement();
  if (n == 0) return;
  // 3.
  CTString strTexte;
  auto Ligne = [&](int i) {
    CCodeExec* pclFrame = tabFrame[i];
    pclFrame->vLoadDebugInfo();
    const int nLigne = pclFrame->vnGetLigneCourante(true);
    CTString strUne;
    if (nLigne == kLIGNE_INCONNUE) {
      strUne.printf(L"\r\n%ls%ls (%ls)", pszAvant, pclFrame->vpszGetLibelle(), pclFrame->vpszGetNomParent());
    } else {
      strUne.printf(L"\r\n%ls%ls (%ls), %ls %d", pszAvant, pclFrame->vpszGetLibelle(), pclFrame->vpszGetNomParent(),
                    pszLigne, nLigne);
    }
    strTexte.Add(strUne.pszGet());
  };
  // 4.
  if (n <= kNB_LIGNE_PILE_ENTIERE) {
    for (int i = 0; i < n; ++i) Ligne(i);
  } else {
    for (int i = 0; i < kNB_LIGNE_PILE_BOUT; ++i) Ligne(i);
    strTexte.Add(L"\r\n");
    strTexte.Add(pszAvant);
    strTexte.Add(L"...");
    for (int i = n - kNB_LIGNE_PILE_BOUT; i < n; ++i) Ligne(i);
  }
  // 5. Without the leading line break.
  pclPile->Set(strTexte.pszGet() + 2);
}

void CVM::CompleteInfoErreur(CXError* pclErreur) {
  // The call stack.
  CTString strPile;
  __RemplitPileAppel(&strPile, L"");
  pclErreur->AddInfo(CXError::EIT_PILEKL, strPile.pszGet());
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte != nullptr) {
    const wchar_t* pszNom = pclContexte->vpszGetNomLogiqueComplet();
    if (pszNom != nullptr) pclErreur->AddInfo(CXError::EIT_COMPOSANT, pszNom);
  }
  _SYSTEMTIME st{};
  GetLocalTime(&st);
  wchar_t szDate[64];
  std::swprintf(szDate, sizeof szDate / sizeof szDate[0], L"%02d/%02d/%02d %02d:%02d:%02d", st.wDay, st.wMonth,
                st.wYear, st.wHour, st.wMinute, st.wSecond);
  pclErreur->AddInfo(CXError::EIT_DATEHEURE, szDate);
}

void CVM::__RemplitInformationErreur(CXError* pclErreur, signed char bLigneCourante) {
  // 1. The frame's debug information, and its code as byte code, so that
  // its line is known.
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame != nullptr) {
    pclFrame->vLoadDebugInfo();
    pclFrame->vForceByteCodeFromNatif();
  }
  // 2.
  CompleteInfoErreur(pclErreur);
  // 3. The position: the frame's caption, the object that owns the
  // treatment, file type, code identifier and line. An error that already
  // carries a caption keeps its position.
  const wchar_t* pszCaption = pclErreur->pszGetTraitmentCaption();
  if (pclFrame != nullptr && (pszCaption == nullptr || pszCaption[0] == L'\0')) {
    const int nLigne = pclFrame->vnGetLigneCourante(bLigneCourante != 0);
    pclErreur->SetVMContext(pclFrame->vpszGetLibelle(), pclFrame->vpszGetNomParent(), pclFrame->vdwGetTypeFichier(),
                            pclFrame->vdwGetIdCode(), static_cast<unsigned short>(nLigne), 0);
  }
}

bool CVM::bErreurDeclenche(int nErreur, const wchar_t* pszMessage, CXError* pclErreur) {
  if (nErreur < 1 || nErreur > 1000) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ERREUR_DECLENCHE);
    return false;
  }
  m_clErreurNonFatale.RAZ();
  m_clErreurNonFatale.SetErrorLevel(CXError::ERRORLEVEL_2);
  m_clErreurNonFatale.SetUserErrorCode(static_cast<unsigned int>(nErreur));
  if (pszMessage != nullptr) m_clErreurNonFatale.AddUserMessage(pszMessage);
  m_bErreurNonFatale = 1;
  m_bErreurPropagee = 1;
  CompleteInfoErreur(&m_clErreurNonFatale);
  return true;
}

void CVM::ErreurPropage(const wchar_t* pszMessage) {
  if (pszMessage != nullptr) m_clErreurNonFatale.AddUserMessageFirst(pszMessage);
  m_bErreurNonFatale = 1;
  m_bErreurPropagee = 1;
}

void CVM::RemplitErreurInfo(int nInfo, CAny* pclResultat, signed char bValideQB, int nOption, signed char bOption) {
  if (bValideQB) ValideErreurCouranteQB();
  CMainVM::s_RemplitInformationErreur(&m_clErreurNonFatale, nInfo, pclResultat, nOption, bOption);
}

void CVM::ErreurFinProgramme(const wchar_t* pszMessage) {
  SetModeExecution(MODEEXEC_EXECUTION, true);
  // The result slot, then the message; the user-interface component shows
  // it (its function 91, one parameter).
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);
  if (__bPushStr(pszMessage != nullptr ? pszMessage : L"")) {
    int n = 1;
    _CXErrorModule0 clErreur;
    __bAppelleFonctionKL(kCOMPOSANTE_IHM, kFONCTION_FIN_PROGRAMME, 0, n, 0, nullptr, &clErreur);
  }
  // What remains of the call (its parameters and the result slot) goes.
  if (nGetNbNiveaux() > nNiveau) DepileVersNiveau(nNiveau);
  SetModeExecution(MODEEXEC_FIN, false);
}

void CVM::vSetErreurNonFatale(const CXError& clErreur) {
  m_clErreurNonFatale.Copy(clErreur);
  m_bErreurNonFatale = 1;
}

void CVM::vPrepareErreurNonFatale(CXError& clErreur) { __RemplitInformationErreur(&clErreur, 1); }

void CVM::__TraiteErreurNonFatale(const CXError* pclErreur, signed char bErreurNonFatale) {
  if (eGetModeExecution() == MODEEXEC_AUCUN) return;
  m_clErreurNonFatale.Copy(pclErreur);
  __RemplitInformationErreur(&m_clErreurNonFatale, 1);
  m_bErreurNonFatale = bErreurNonFatale ? 1 : 0;
}

int CVM::__nAfficheErreur(CXError* pclErreur, signed char bOption1, signed char bOption2, signed char bOption3) {
  int n = 0;
  if (gpclMainVM != nullptr) {
    // In the language of the context's log writer (the machine has no host
    // object that would give a title).
    const CContexteGlobalClient* pclEcrivain = pclGetEcrivainJournal();
    const eLANGUE eLangue = pclEcrivain != nullptr ? pclEcrivain->eGetLangueCourante() : eGetLangueCourante();
    n = gpclMainVM->nAfficheErreur(this, pclErreur, bOption1, bOption2, bOption3, static_cast<int>(eLangue), nullptr);
  }
  m_bExecutionInterdite = 0;
  return n;
}

void CVM::vRemplitErreurElementIntrouvable(CXError* pclErreur, const CAny&) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
}

void CVM::vRemplitErreurElementInconnu(CXError* pclErreur, const wchar_t* pszNom) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszNom != nullptr ? pszNom : L"");
}

void CVM::vRemplitErreurIndiceInvalide(CXError* pclErreur, int nIndice, int nMax) {
  if (pclErreur == nullptr) return;
  if (nIndice > 0) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_INVALIDE, nIndice, nMax);
  else pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_TABLEAU);
}

void CVM::__RemplitErreurFonctionInterdite(int nComposante, int nFonction) {
  const std::wstring sNom = sNomFonction(nComposante, nFonction);
  const wchar_t* pszNom = sNom.empty() ? nullptr : sNom.c_str();
  if (pszNom == nullptr) {
    if (nComposante == kCOMPOSANTE_31) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_COMPOSANTE);
      return;
    }
    if (nComposante == kCOMPOSANTE_IHM) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_IHM);
      return;
    }
    pszNom = L"";
  }
  const wchar_t* pszApplication = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_strNomApplication.pszGet() : L"";
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_INDISPONIBLE, pszNom, pszApplication);
}

void CVM::__AdapteErreurFonctionKL(int nComposante) {
  if (m_clErreur.nGetUserErrorCode() != kERREUR_FONCTION_INDISPONIBLE) return;
  if (nComposante == kCOMPOSANTE_IHM) m_clErreur.ChangeUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_IHM);
  else if (nComposante == kCOMPOSANTE_31) m_clErreur.ChangeUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_COMPOSANTE);
}

bool CVM::__bTraiteErreurProprieteDINO(CXError* pclErreur) {
  const int nNiveau = m_clErreurProprieteDINO.eGetErrorLevel();
  if (nNiveau == CXError::ERRORLEVEL_NONE) return true;
  if (nNiveau == CXError::ERRORLEVEL_2 || nNiveau == CXError::ERRORLEVEL_3) {
    m_clErreurProprieteDINO.SetErrorLevel(CXError::ERRORLEVEL_3);
    if (pclErreur != nullptr) pclErreur->Copy(m_clErreurProprieteDINO);
    m_clErreurProprieteDINO.RAZ();
    return false;
  }
  if (s_bNiveauWarning(nNiveau)) SignaleWarningExecutionCodeCourant(&m_clErreurProprieteDINO);
  m_clErreurProprieteDINO.RAZ();
  return true;
}

// ---- Error-handling choices -----------------------------------------------------------------

u32 CActionErreur::s_nConstantePourAction(u32 nAction) {
  switch (nAction & kMASQUE_CODE) {
    case kACTION_DEFAUT: return 0x80000001u;
    case kACTION_ABANDON: return 0x80000003u;
    case kACTION_FIN_RELANCE: return 0x80000008u;
    case kACTION_REESSAIE: return 0x80000000u;
    default: return 0x80000004u;
  }
}

u32 CActionErreur::s_nActionPourConstante(u32 nConstante, u32 nAction) {
  switch (nConstante) {
    case 0x80000000u: return kACTION_REESSAIE;
    case 0x80000001u: return kACTION_DEFAUT;
    case 0x80000003u: return kACTION_ABANDON;
    case 0x80000004u: return kACTION_FIN_PROGRAMME;
    case 0x80000008u: return kACTION_FIN_RELANCE;
    default: return nAction;
  }
}

CActionErreur::~CActionErreur() {
  if (m_pclProcedure != nullptr) m_pclProcedure->Release();
}

void CActionErreur::SetProcedure(CDelegue* pclProcedure) {
  if (m_pclProcedure != nullptr) m_pclProcedure->Release();
  m_pclProcedure = pclProcedure;
}

CActionErreur* CVM::__pclGetActionErreurFrame(CCodeExec* pclFrame) { return pclFrame->pclGetActionErreur(); }

void CVM::__TermineBouclesFrame(CCodeExec* pclFrame) {
  if (pclFrame == m_pclCodeExec) {
    while (pclFrame->m_nNbBoucle > 0) {
      const int n = pclFrame->m_nNbBoucle;
      __bTermineUneBoucle(false);
      if (pclFrame->m_nNbBoucle >= n) break;
    }
    return;
  }
  CContexteBoucle clBoucle;
  while (pclFrame->bDepileBoucle(clBoucle)) {
  }
}

void CVM::__GetActionErreurPile(STGetActionErreur* pstAction) {
  // The frames of the machine, the current one first, then the frame of
  // each saved local context, newest first: the top choice of each (2
  // without one) decides.
  std::vector<CCodeExec*> tabInterieur;  // the frames passed, innermost first
  CCodeExec* pclFrame = m_pclCodeExec;
  const void* pBloc = m_pSauveContexteLocal;
  for (;;) {
    if (pclFrame != nullptr) {
      CActionErreur* pclAction = __pclGetActionErreurFrame(pclFrame);
      pstAction->pclAction = pclAction;
      pstAction->nAction = pclAction != nullptr ? pclAction->nGetAction() : CActionErreur::kACTION_DEFAUT;
      bool bTrouve = false;
      switch (pstAction->nAction & CActionErreur::kMASQUE_CODE) {
        case CActionErreur::kACTION_APPELANT:
          break;
        case CActionErreur::kACTION_CAS_ERREUR:
          if (pclFrame->bGotoErreur()) {
            bTrouve = true;
          } else {
            pstAction->nAction = CActionErreur::kACTION_DEFAUT;
          }
          break;
        case CActionErreur::kACTION_QUITTE:
        case CActionErreur::kACTION_QUITTE_PROPAGE:
          pclFrame->TermineTraitementErreur(kFIN_TRAITEMENT);
          bTrouve = true;
          break;
        case CActionErreur::kACTION_QUITTE_VALEUR:
        case CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE:
          pclFrame->TermineTraitementErreur(kFIN_TRAITEMENT_VALEUR_ERREUR);
          bTrouve = true;
          break;
        default:
          // The search stops here; no frame is ended.
          pstAction->pclVMTraitement = this;
          return;
      }
      if (bTrouve) {
        __TermineBouclesFrame(pclFrame);
        for (auto it = tabInterieur.rbegin(); it != tabInterieur.rend(); ++it) {
          (*it)->TermineTraitementErreur(kFIN_TRAITEMENT_INTERIEUR);
        }
        pstAction->pclVMTraitement = this;
        return;
      }
      tabInterieur.push_back(pclFrame);
    }
    if (pBloc == nullptr) break;
    const auto* pstBloc = static_cast<const STContexteLocalVM*>(pBloc);
    pclFrame = pstBloc->m_pclCodeExec;
    pBloc = pstBloc->m_pSauveContexteLocal;
  }
  // The frames ran out: the machine that called this one goes on.
  CVM* pclAppelante = m_pclVMAppelante;
  if (pclAppelante != nullptr && pclAppelante != this && !m_bRechercheActionEnCours) {
    m_bRechercheActionEnCours = 1;
    pclAppelante->__GetActionErreurPile(pstAction);
    m_bRechercheActionEnCours = 0;
    // A choice that ends the treatment that took it closes the window of
    // this machine.
    if ((pstAction->nAction & CActionErreur::kBIT_FIN_TRAITEMENT) != 0) __FermeFenetreAssocie();
  }
}

void CVM::__GetActionErreurContexte(STGetActionErreur* pstAction) {
  for (CVM* pcl = this; pcl != nullptr; pcl = pcl->m_pclVMParent) {
    if (pcl->m_pclCodeExecErreur == nullptr) continue;
    CActionErreur* pclAction = __pclGetActionErreurFrame(pcl->m_pclCodeExecErreur);
    const u32 nAction = pclAction != nullptr ? pclAction->nGetAction() : CActionErreur::kACTION_DEFAUT;
    if ((nAction & CActionErreur::kMASQUE_CODE) == CActionErreur::kACTION_APPELANT) continue;
    pstAction->nAction = nAction;
    pstAction->pclAction = pclAction;
    if ((nAction & CActionErreur::kMASQUE_CODE) > 512) break;
  }
}

void CVM::__GetActionErreur(STGetActionErreur* pstAction) {
  __GetActionErreurPile(pstAction);
  if ((pstAction->nAction & CActionErreur::kMASQUE_CODE) == CActionErreur::kACTION_APPELANT) {
    __GetActionErreurContexte(pstAction);
  }
  if ((pstAction->nAction & CActionErreur::kMASQUE_CODE) != CActionErreur::kACTION_APPELANT &&
      pstAction->pclVMTraitement != nullptr && pstAction->pclVMTraitement != this) {
    SetModeExecution(MODEEXEC_ERREUR_APPELANT, false);
    m_pclVMTraitementErreur = pstAction->pclVMTraitement;
  }
}

bool CVM::__bTraiteErreur() {
  // 1. No new error while the frame runs its error procedure, nor for an
  // error marked as not to be handled.
  if (m_pclCodeExec != nullptr && m_pclCodeExec->m_bProcedureErreur) return false;
  if (m_clErreurNonFatale.__bGetXInfo(kXINFO_SANS_TRAITEMENT)) return false;
  // 2.
  STGetActionErreur stAction;
  stAction.pclErreur = &m_clErreurNonFatale;
  stAction.pclVMOrigine = this;
  stAction.pclVMTraitement = this;
  __GetActionErreur(&stAction);
  if ((stAction.nAction & CActionErreur::kMASQUE_CODE) != CActionErreur::kACTION_DEFAUT &&
      bErreurQB(m_clErreurNonFatale.nGetUserErrorCode())) {
    ValideErreurCouranteQB();
  }
  // 3.
  return __bAppliqueActionErreur(stAction);
}

bool CVM::__bAppliqueActionErreur(STGetActionErreur& stAction) {
  u32 nAction = stAction.nAction;
  bool bPremier = true;
  for (;;) {
    const u32 nCode = nAction & CActionErreur::kMASQUE_CODE;
    const bool bFenetre = (nAction & CActionErreur::kBIT_FENETRE) != 0;
    if (nCode > 0x8000) return nCode == CActionErreur::kACTION_REESSAIE;
    switch (nCode) {
      case CActionErreur::kACTION_PROCEDURE: {
        if (bFenetre) __nAfficheErreurNonFatale(1, &m_clErreurNonFatale);
        u32 nNouvelle = CActionErreur::kACTION_DEFAUT;
        CCodeExec* pclFrame = m_pclCodeExec;
        if (pclFrame != nullptr) pclFrame->m_bProcedureErreur = 1;
        const bool bExecute = __bExecuteProcedureErreur(stAction.pclAction, &nNouvelle);
        if (pclFrame != nullptr) pclFrame->m_bProcedureErreur = 0;
        if (!bExecute) return false;
        nAction = nNouvelle;
        bPremier = false;
        continue;
      }
      case CActionErreur::kACTION_ABANDON:
        if (bPremier) {
          nAction = static_cast<u32>(__nAfficheErreurNonFatale(3, &m_clErreurNonFatale));
          bPremier = false;
          continue;
        }
        ChangeMode(MODEEXEC_ABANDON);
        return false;
      case CActionErreur::kACTION_FIN_PROGRAMME:
      case CActionErreur::kACTION_FIN_RELANCE:
        if (bPremier) {
          nAction = static_cast<u32>(
              __nAfficheErreurNonFatale(nCode == CActionErreur::kACTION_FIN_PROGRAMME ? 4 : 5, &m_clErreurNonFatale));
          bPremier = false;
          continue;
        }
        if (gpclMainVM != nullptr) {
          gpclMainVM->FinProgramme(nullptr, 0, 0, nCode == CActionErreur::kACTION_FIN_RELANCE ? 1 : 0);
        }
        return false;
      case CActionErreur::kACTION_FENETRE:
        nAction = static_cast<u32>(__nAfficheErreurNonFatale(2, &m_clErreurNonFatale));
        continue;
      case CActionErreur::kACTION_DEFAUT:
        // The error goes to the log with the current treatment's location;
        // then as 83.
        if (CContexteGlobalClient* pclEcrivain = pclGetEcrivainJournal()) {
          PtrLocalisation piLocalisation(piGetLocalisationCodeCourant());
          pclEcrivain->LogEcritErreur(&m_clErreurNonFatale, piLocalisation.get(), pclGetContexteExecution(), m_pclThread);
        }
        [[fallthrough]];
      case CActionErreur::kACTION_APPELANT:
      case CActionErreur::kACTION_CAS_ERREUR:
      case CActionErreur::kACTION_QUITTE:
      case CActionErreur::kACTION_QUITTE_VALEUR:
        if (bFenetre) __nAfficheErreurNonFatale(1, &m_clErreurNonFatale);
        return false;
      case CActionErreur::kACTION_QUITTE_PROPAGE:
      case CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE:
        if (stAction.pclAction != nullptr && !stAction.pclAction->clGetTexte().bEstVide()) {
          m_clErreurNonFatale.AddUserMessageFirst(stAction.pclAction->clGetTexte().pszGet());
        }
        if (bFenetre) {
          __nAfficheErreurNonFatale(1, &m_clErreurNonFatale);
          m_bErreurNonFatale = 1;
        }
        m_bErreurPropagee = 1;
        return false;
      default:
        return false;
    }
  }
}

bool CVM::__bExecuteProcedureErreur(CActionErreur* pclAction, u32* pnAction) {
  CDelegue* pclProcedure = pclAction != nullptr ? pclAction->pclGetProcedure() : nullptr;
  if (pclProcedure == nullptr) return false;
  // The procedure's value comes back in a slot below its one parameter, the
  // constant of the current action.
  CSLevel* pclRetour = pclEmpileNiveau();
  pclRetour->SetTypeSimple(0, false);
  CSLevel* pclParam = pclEmpileNiveau();
  pclParam->SetTypeSimple(8, false);
  pclParam->Ecrit<i32>(static_cast<i32>(CActionErreur::s_nConstantePourAction(*pnAction)));
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR, reinterpret_cast<std::uintptr_t>(pclRetour));
  _CXErrorModule0 clErreur;
  if (!bExecuteTraitement(pclProcedure, 1, &clErreur, 0)) {
    m_clErreur.Copy(clErreur);
    bDepileNiveau(1);
    return false;
  }
  // The value as a 4-byte integer; another value, or one that does not
  // convert, leaves the action as it was.
  i32 n = 0;
  bool bConverti = pclRetour->wGetType() == 8;
  if (bConverti) {
    n = pclRetour->Lit<i32>();
  } else if (pclRetour->wGetType() != 0) {
    // With the options word of the compatibility in force (the machine's
    // own, the running treatment's, the machine's default, the context's).
    CCompatAnsiUnicode clCompat;
    vGetCompatAnsiUnicode(clCompat);
    bConverti = s_nConvertirDepassement(pclRetour->pbyGetValeur(), pclRetour->clGetType(), &n, CTypeCommun::TypeI4,
                                        clCompat.nGetVersion(), nullptr, this, nullptr) < 100;
  }
  if (bConverti) *pnAction = CActionErreur::s_nActionPourConstante(static_cast<u32>(n), *pnAction);
  bDepileNiveau(1);
  return true;
}

std::unique_ptr<CActionErreur> CVM::__pclCreeActionErreur(int nAction, const CAny* pclValeur, const wchar_t* pszMessage,
                                                          CXError* pclErreur) {
  if (m_pclCodeExec == nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_CHANGE_PARAMETRE, nAction);
    return nullptr;
  }
  auto pclRecord = std::make_unique<CActionErreur>(CActionErreur::kACTION_DEFAUT);
  if (!__bRemplitActionErreur(pclRecord.get(), nAction, pclValeur, pszMessage, pclErreur)) return nullptr;
  return pclRecord;
}

bool CVM::__bRemplitActionErreur(CActionErreur* pclRecord, int nAction, const CAny* pclValeur,
                                 const wchar_t* pszMessage, CXError* pclErreur) {
  pclRecord->SetAction(static_cast<u32>(nAction));
  const u32 nCode = static_cast<u32>(nAction) & CActionErreur::kMASQUE_CODE;
  // The display and end-of-program choices are refused to that product.
  if (nCode >= CActionErreur::kACTION_ABANDON && nCode <= CActionErreur::kACTION_FENETRE &&
      CInformationDLL::ms_nCodeProduitExecution == kPRODUIT_SANS_AFFICHAGE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ACTION_PRODUIT);
    return false;
  }
  CTString strTexte(pszMessage != nullptr ? pszMessage : L"");
  CXYString<wchar_t> strValeur;
  const bool bTexteValeur =
      pclValeur != nullptr && pclValeur->nGetType() != 0 && pclValeur->__nFillString(&strValeur, nullptr) < 100;
  if (nCode == CActionErreur::kACTION_PROCEDURE) {
    if (!bTexteValeur) {
      pclRecord->SetAction(CActionErreur::kACTION_DEFAUT);
    } else {
      // The procedure named by the value.
      CChercheTraitementInterne clRecherche(this, strValeur.bEstVide() ? L"" : strValeur.pszGet());
      CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
      const int e = __eChercheProcedure(clRecherche, pclErreur);
      m_pclContexteComposant = pclComposantAvant;
      if (e != 0) return false;
      pclRecord->SetProcedure(pclConstruitDelegue(clRecherche, 1));
    }
  } else if (nCode == CActionErreur::kACTION_QUITTE_VALEUR || nCode == CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE) {
    if (pclValeur != nullptr) pclRecord->clGetValeur() = *pclValeur;
  } else if (bTexteValeur) {
    strTexte.Set(strValeur.bEstVide() ? L"" : strValeur.pszGet());
  }
  pclRecord->clGetTexte() = strTexte.pszGet();
  return true;
}

bool CVM::__bRemplitActionErreur(CActionErreur* pclRecord, signed char bNomLong) {
  CCodeExec* pclFrame = m_pclCodeExec;
  pclRecord->SetAction(CActionErreur::kACTION_DEFAUT);
  const u32 nAction = instruction::nLitDMot(pclFrame);
  const u32 nCode = nAction & CActionErreur::kMASQUE_CODE;
  if (nCode == CActionErreur::kACTION_PROCEDURE) {
    // The procedure by identifier, in the context of the component named
    // by the cell (none or empty: the machine's own).
    const u64 nId = instruction::Lit<u64>(pclFrame);
    const u32 nTraitement = instruction::nLitDMot(pclFrame);
    const u32 nLargeur = bNomLong ? 8 : 4;
    const u8* pbyCellule = instruction::pbyLitOctets(pclFrame, nLargeur);
    const wchar_t* pszComposant =
        nLargeur == pclFrame->m_pclTraitement->nTailleCellule()
            ? static_cast<const wchar_t*>(pclFrame->m_pclTraitement->pvGetCellule(pbyCellule))
            : nullptr;
    CContexteExecution* pclContexte = pclGetContexteExecution();
    if (pszComposant != nullptr && pszComposant[0] != L'\0') {
      pclContexte = pclContexte != nullptr ? pclContexte->pclChargeComposant(pszComposant, this, &m_clErreur) : nullptr;
      if (pclContexte == nullptr) return false;
    }
    CInfoProchainAppel clInfo;
    CCodeInfo* pclInfo =
        pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(nId, nTraitement, clInfo, this, nullptr) : nullptr;
    if (pclInfo != nullptr) {
      CChercheTraitementInterne clRecherche(this, L"");
      clRecherche.m_pclResultat = pclInfo;
      clRecherche.m_pclContexteResultat = pclContexte;
      clRecherche.m_pclVMResultat = this;
      pclRecord->SetProcedure(pclConstruitDelegue(clRecherche, 1));
      pclRecord->SetAction(nAction);
    }
    return true;
  }
  if (nCode == CActionErreur::kACTION_QUITTE_VALEUR || nCode == CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE) {
    // The value on top becomes the record's; the slot goes in every case.
    CSLevel* pclS0 = pclGetNiveau(1);
    if (pclS0 == nullptr) return true;
    if (pclS0->wGetTypeMasque() != 0) {
      if (pclS0->bGetObjetOuValeurAny(pclRecord->clGetValeur(), 0, this, &m_clErreur)) {
        pclRecord->SetAction(nAction);
      } else {
        __RemplitErreurPasReference(pclS0);
      }
    } else {
      pclRecord->SetAction(nAction);
    }
    bDepileNiveau(1);
    return true;
  }
  // The display and end-of-program choices are ignored for that product.
  if (nCode >= CActionErreur::kACTION_ABANDON && nCode <= CActionErreur::kACTION_FENETRE &&
      CInformationDLL::ms_nCodeProduitExecution == kPRODUIT_SANS_AFFICHAGE) {
    return true;
  }
  pclRecord->SetAction(nAction);
  return true;
}

void CVM::__DeclareActionErreur(bool bException, signed char bNomLong, bool bEnregistre) {
  CCodeExec* pclFrame = m_pclCodeExec;
  auto pclRecord = std::make_unique<CActionErreur>(CActionErreur::kACTION_DEFAUT);
  if (!__bRemplitActionErreur(pclRecord.get(), bNomLong) && !__bSignaleErreurNiveau3()) return;
  const u32 nAction = pclRecord->nGetAction();
  const bool bEnregistrement = bEnregistre && (nAction & CActionErreur::kBIT_FIN_TRAITEMENT) != 0 &&
                               pclFrame->m_pclTraitement != nullptr &&
                               (pclFrame->m_pclTraitement->byGetFlagsTraitement() & kOPTION_TRAITEMENT_ERREUR) != 0;
  if (bException) {
    pclFrame->SetActionException(pclRecord.release());
    if (bEnregistrement) EnregistreTraitementException(pclFrame);
    return;
  }
  pclFrame->SetActionErreur(pclRecord.release());
  if (bEnregistrement) __EnregistreTraitementErreur();
}

bool CVM::bErreurChangeParametre(int nAction, const CAny* pclValeur, const wchar_t* pszMessage, CXError* pclErreur) {
  std::unique_ptr<CActionErreur> pclRecord = __pclCreeActionErreur(nAction, pclValeur, pszMessage, pclErreur);
  if (pclRecord == nullptr) return false;
  m_pclCodeExec->SetActionErreur(pclRecord.release());
  // A treatment whose options ask for it becomes the machine's error frame.
  if (m_pclCodeExec->m_pclTraitement != nullptr &&
      (m_pclCodeExec->m_pclTraitement->byGetFlagsTraitement() & kOPTION_TRAITEMENT_ERREUR) != 0) {
    __EnregistreTraitementErreur();
  }
  return true;
}

void CVM::ErreurRestaureParametre() {
  if (m_pclCodeExec != nullptr) m_pclCodeExec->RestaureActionErreur();
}

int CVM::__nAfficheErreurNonFatale(int nMode, const CXError* pclErreur) {
  // The modal error window of the user-interface component, published as
  // the current one while it is open.
  CPilotageFenetreErreur clFenetre;
  clFenetre.SetErreur(pclErreur, nMode);
  CPilotageFenetreErreur* const pclAvant = CPilotageFenetreErreur::ms_pclFenetreErreur;
  CPilotageFenetreErreur::ms_pclFenetreErreur = &clFenetre;
  const bool bOuverte = clFenetre.bOuvreModal(this, 0);
  CPilotageFenetreErreur::ms_pclFenetreErreur = pclAvant;
  if (!bOuverte) return static_cast<int>(CActionErreur::kACTION_DEFAUT);
  switch (clFenetre.nGetResultat()) {
    case kFENETRE_REESSAIE:
      return static_cast<int>(CActionErreur::kACTION_REESSAIE);
    case kFENETRE_ANNULE:
      return static_cast<int>(nMode == 1 ? CActionErreur::kACTION_ARRET : CActionErreur::kACTION_ABANDON);
    case kFENETRE_ARRETE:
      return static_cast<int>(CActionErreur::kACTION_FIN_PROGRAMME);
    case kFENETRE_ARRETE_RELANCE:
      return static_cast<int>(CActionErreur::kACTION_FIN_RELANCE);
    default:
      return static_cast<int>(CActionErreur::kACTION_DEFAUT);
  }
}

void CVM::__EnregistreTraitementErreur() {
  if (m_pclCodeExecErreur != nullptr) m_pclCodeExecErreur->Release();
  m_pclCodeExecErreur = m_pclCodeExec;
  if (m_pclCodeExecErreur != nullptr) m_pclCodeExecErreur->AddRef();
  m_pclVMTraitementErreur = nullptr;
}

// ---- The run of a pending CASE ERROR block -------------------------------------------------

void CVM::SetTraitementErreurEnAttente(CCodeExec* pclFrame) {
  if (pclFrame != nullptr) pclFrame->AddRef();
  if (m_pclCodeExecErreurEnAttente != nullptr) m_pclCodeExecErreurEnAttente->Release();
  m_pclCodeExecErreurEnAttente = pclFrame;
}

bool CVM::bExecuteTraitementErreur() {
  CCodeExec* pclFrame = m_pclCodeExecErreurEnAttente;
  if (pclFrame == nullptr) return true;
  CActionErreur* pclAction = pclFrame->pclGetActionErreur();
  if (pclAction == nullptr || pclAction->nGetCode() != CActionErreur::kACTION_CAS_ERREUR) return true;
  AddRef();
  struct STReference {
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{this};
  if (!__bSauveContexte(kSAUVE_TRAITEMENT_ERREUR, nullptr)) return false;
  // The pending reference becomes the run's.
  m_pclCodeExecErreurEnAttente = nullptr;
  __bExecuteTraitementErreur(pclFrame);
  pclFrame->Release();
  RendModeApresAbandon();
  __RestaureContexte();
  return true;
}

bool CVM::__bExecuteTraitementErreur(CCodeExec* pclFrame) {
  m_bTraitementErreurEnCours = 1;
  __PrepareRunTraitement(pclFrame);
  if (pclFrame->bGotoErreur()) __MainRun(m_piObjetAPCode, m_piObjetAPCode, nullptr);
  m_bTraitementErreurEnCours = 0;
  __AfterRun();
  return true;
}

}  // namespace vj
