// The end of the road of an error that no code handled: the main machine
// shows it (spy output, exception window, last-resort box), offers the
// incident component, and answers the language's questions about an
// error's fields by information kind.
#include <cwchar>
#include <string>

#include "include/IInterfaceObjetIHM.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/files/CXFile.h"
#include "util/platform/WinMessageBox.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTStringPL.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/library/CVJLFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CPilotageFenetre.h"
#include "util/errors/MessageVerifie.h"
#include "vm/utilities/Espion.h"

namespace vj {

namespace {

// The clipboard: function 34 of the standard-functions component.
constexpr int kCOMPOSANTE_FONCTIONS_STANDARD = 8;
constexpr int kFONCTION_PRESSE_PAPIER = 34;


constexpr unsigned int kMSG_TITRE_EXECUTION = 4202;
constexpr unsigned int kMSG_SYSTEME = 3779;
constexpr unsigned int kMSG_DROITS = 5839;
constexpr int kCODE_PRODUIT_LANCEUR = 30;
constexpr u16 kTYPE_BUFFER = 28;
constexpr u16 kTYPE_TEXTE_ANSI = 19;
constexpr u16 kTYPE_TEXTE = 16;

// The file name of a path without its directory and extension.
std::wstring sNomSansExtension(const wchar_t* pszChemin) {
  std::wstring s = pszChemin != nullptr ? pszChemin : L"";
  const std::size_t nSep = s.find_last_of(L"/\\");
  if (nSep != std::wstring::npos) s.erase(0, nSep + 1);
  const std::size_t nPoint = s.find_last_of(L'.');
  if (nPoint != std::wstring::npos && nPoint != 0) s.erase(nPoint);
  return s;
}

std::wstring sDump(const CXError* pclErreur) {
  CTString str;
  pclErreur->StringDump(str, CXError::XEI_TOUT);
  return str.pszGet();
}

}  // namespace

CMainVM::PFN_EcritEspion CMainVM::ms_pfnEcritEspion = &XASS_bWriteSpy;

// ---- Display ---------------------------------------------------------------------

int CMainVM::nAfficheErreur(CVM* pclVM, const CXError* pclErreur, signed char, signed char bContinue,
                            signed char bTitreExecution, int eLangue, const wchar_t*) {
  if (pclErreur == nullptr) return 1;
  // 1.
  if (pclVM == nullptr && gpclGlobalInfo != nullptr) pclVM = gpclGlobalInfo->m_pclVMProjet;
  // 2.
  if (m_bFinDemandee || pclErreur->nGetUserErrorCode() == kERREUR_SANS_AFFICHAGE) return 1;
  CSectionSiMT clSection(ms_stSectionCritiqueErreur);
  // The error shown is a copy: opening the window may load the
  // user-interface component, whose failure fills the main error, which is
  // often the one shown; the last-resort box must tell the original.
  const CXError clAffiche(*pclErreur);
  pclErreur = &clAffiche;
  // 3. and 4.
  const std::wstring sTexte = sDump(pclErreur);
  if (ms_pfnEcritEspion != nullptr &&
      ms_pfnEcritEspion(sTexte.c_str(), static_cast<int>(sTexte.size()), L"/", L"\r\n\\")) {
    return 1;
  }
  // 6.
  auto* pclPilote = new CPilotageFenetreException();
  m_pclFenetreException = pclPilote;
  // 7.
  if (!m_strCheminExe.bEstVide()) {
    const std::wstring sNom = sNomSansExtension(m_strCheminExe.pszGet());
    CTString strTitre;
    if (!bTitreExecution || !bFormateMessageVerifie(&gstMyModuleInfo0, kMSG_TITRE_EXECUTION, &strTitre, "s", sNom.c_str())) {
      strTitre.Set(sNom.c_str());
    }
    pclPilote->SetTitre(strTitre.pszGet());
  }
  // 8.
  pclPilote->SetErreur(pclErreur);
  // 9.
  const bool bTest = (m_nModeLancement & (kMODE_TEST | kMODE_TEST_BIS)) != 0;
  if (!bTest && !bTitreExecution && m_pclInfoProjet != nullptr) {
    // The project's multilingual error text, in the language asked, else in
    // the project's main language.
    const CTStringPL& strPL = m_pclInfoProjet->m_clTexteMultilingue;
    const wchar_t* psz = strPL.pszRecupLibelleDeLangue(static_cast<eLANGUE>(eLangue));
    if (psz[0] == L'\0') psz = strPL.pszRecupLibelleDeLangue(static_cast<eLANGUE>(m_pclInfoProjet->m_eLangue));
    pclPilote->SetTexteProjet(psz);
  }
  // 10. to 12.
  const bool bContinuer = bContinue && m_nEtatProjet.load() == kPROJET_INITIALISE;
  int nResultat = 1;
  if (!pclPilote->bOuvreModal(pclVM, nullptr, 0, bContinuer ? 1 : 0)) {
    __AfficheErreurDernierRecours(pclErreur);
  } else if (pclPilote->nGetResultat() == 1) {
    m_bRelance = true;
  } else if (pclPilote->nGetResultat() == 2) {
    nResultat = 2;
  }
  // 13.
  delete pclPilote;
  m_pclFenetreException = nullptr;
  return nResultat;
}

void CMainVM::__AfficheErreurDernierRecours(const CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  const std::wstring sTexte = sDump(pclErreur);
  MessageBox(nullptr, sTexte.c_str(), L"", kMBIconeStop);
}

// ---- Incidents ---------------------------------------------------------------------

bool CMainVM::bComposantMesIncidents(CVM* pclVM) {
  if (m_nEtatIncidents == kINCIDENTS_INCONNU) {
    _CXErrorModule0 clErreur;  // the load error is not kept
    m_nEtatIncidents = pclChargeComposant(L"CCFeedback", pclVM, &clErreur) != nullptr ? kINCIDENTS_PRESENT
                                                                                       : kINCIDENTS_ABSENT;
  }
  return m_nEtatIncidents == kINCIDENTS_PRESENT;
}

bool CMainVM::bAjouteIncidentMesIncidents(CVM* pclVM, const wchar_t* pszCourt, const wchar_t* pszComplet,
                                          const CKLBIN& clDump) {
  // 1. and 2.
  if (m_nEtatIncidents != kINCIDENTS_PRESENT || pclVM == nullptr) return false;
  _CXErrorModule0 clErreur;
  CContexteExecution* pclContexte = pclChargeComposant(L"CCFeedback", pclVM, &clErreur);
  if (pclContexte == nullptr) return false;
  // 3.
  const wchar_t* pszAdresse = L"";
  if (CFichierVJLContexte* pclVJL = vpclGetVJLPrincipale()) {
    if (CFichierVJLPhysique* pclFichier = pclVJL->pclGetFichier()) pszAdresse = pclFichier->pszGetAdresseMail();
  }
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
  for (const wchar_t* psz : {pszAdresse, pszCourt, pszComplet}) {
    CSLevel* pcl = pclVM->pclEmpileNiveau();
    pcl->SetTypeSimple(0, false);
    pcl->Push_CodePage(psz, false, 0);
  }
  int nEmpiles = 4;  // the result slot and three texts
  for (const CKLBIN* pcl : {static_cast<const CKLBIN*>(nullptr), &clDump}) {
    CKLBIN clVide;
    CAny cl;
    cl.__SetType(kTYPE_BUFFER);
    cl.pclGetKind()->SetValue(pcl != nullptr ? pcl : &clVide);
    cl.SetFlags(0);
    CSLevel* pclNiveau = pclVM->pclEmpileNiveau();
    ++nEmpiles;
    pclNiveau->SetTypeSimple(0, false);
    if (!pclNiveau->bSetValeurProprieteAny(cl, kTYPE_BUFFER, pclVM, &clErreur)) {
      pclVM->bDepileNiveau(nEmpiles);
      return false;
    }
  }
  // 4.
  if (!pclVM->bAppelleProcedureContexte(pclContexte, L"FeedbackVM", 5, 0)) return false;
  // 5.
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
  return pclVM->bAppelleProcedureContexte(pclContexte, L"NouvelleDemandeVM", 0, 0);
}

void CMainVM::CompleteContexteErreur(CXError* pclErreur) {
  if (pclErreur != nullptr && m_bDemarrageTKX) pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_DROITS);
}

// ---- Error information for the language -------------------------------------------------

namespace {

// A text result, in Unicode or in Windows-1252; an absent or empty one is a
// null string.
void RemplitTexte(CAny* pclResultat, const wchar_t* psz, signed char bAnsi) {
  CAny cl;
  if (bAnsi) {
    CXYString<char> s;
    s.nAffecteUTF32(psz != nullptr ? psz : L"", -1, 1252);
    cl.__SetType(kTYPE_TEXTE_ANSI);
    cl.pclGetKind()->SetValue(&s);
  } else {
    CXYString<wchar_t> s;
    s.nAffecteConversion(psz != nullptr ? psz : L"", -1);
    cl.__SetType(kTYPE_TEXTE);
    cl.pclGetKind()->SetValue(&s);
  }
  cl.SetFlags(0);
  if (psz == nullptr || psz[0] == L'\0') cl.SetNull(true);
  *pclResultat = cl;
}

// A 32-bit (type 8) or 64-bit (type 9) signed integer result.
void RemplitEntier(CAny* pclResultat, i64 n, bool b64) {
  CAny cl;
  if (b64) {
    cl.__SetType(9);
    cl.pclGetKind()->SetValue(&n);
  } else {
    const i32 n32 = static_cast<i32>(n);
    cl.__SetType(8);
    cl.pclGetKind()->SetValue(&n32);
  }
  cl.SetFlags(0);
  *pclResultat = cl;
}

// The user message split at its first CR LF.
std::wstring sAvantCRLF(const CXError* pcl) {
  const std::wstring s = pcl->pszGetUserMessage();
  return s.substr(0, s.find(L"\r\n"));
}

}  // namespace

void CMainVM::__RemplitMessageCompletErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  std::wstring s = pclErreur->pszGetUserMessage();
  const wchar_t* pszSys = pclErreur->pszGetSystemErrorMessage();
  if (pszSys[0] != L'\0') {
    CTString str;
    DLLRES_bLoadString(&gstMyModuleInfo0, kMSG_SYSTEME, &str);
    s += L"\r\n";
    s += str.pszGet();
    s += L" ";
    s += pszSys;
  }
  RemplitTexte(pclResultat, s.c_str(), bAnsi);
}

void CMainVM::__RemplitMessageCourtErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, sAvantCRLF(pclErreur).c_str(), bAnsi);
}

void CMainVM::__RemplitInfoSupplementaireErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  const std::wstring s = pclErreur->pszGetUserMessage();
  const std::size_t n = s.find(L"\r\n");
  RemplitTexte(pclResultat, n == std::wstring::npos ? nullptr : s.substr(n + 2).c_str(), bAnsi);
}

void CMainVM::__RemplitFonctionComposanteErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, pclErreur->pszGetFunctionName(), bAnsi);
}

void CMainVM::__RemplitElementErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, pclErreur->pszGetObjectName(), bAnsi);
}

void CMainVM::__RemplitTraitementErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, pclErreur->pszGetTraitmentCaption(), bAnsi);
}

void CMainVM::__RemplitSubErreurChaine(const CXError* pclErreur, int eInfo, CAny* pclResultat, signed char bAnsi) {
  const void* p = nullptr;
  const bool b = pclErreur->bGetInfo(static_cast<CXError::eERRORINFOTYPE>(eInfo), &p);
  RemplitTexte(pclResultat, b ? static_cast<const wchar_t*>(p) : nullptr, bAnsi);
}

void CMainVM::__RemplitNumEnregErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  i64 n = 0;
  const void* p = &n;
  if (pclErreur->bGetInfo(CXError::EIT_RECNUM, &p)) RemplitEntier(pclResultat, n, true);
  else RemplitTexte(pclResultat, nullptr, bAnsi);
}

void CMainVM::__RemplitMessageSystemeErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, pclErreur->pszGetSystemErrorMessage(), bAnsi);
}

void CMainVM::__RemplitMessageDebug(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  RemplitTexte(pclResultat, pclErreur->pszGetDebugMessage(), bAnsi);
}

// A user error from 1 to 1000 dumps the sections 0x288, any other all of
// them.
void CMainVM::__RemplitErreurComplet(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi) {
  const unsigned int nCode = pclErreur->nGetUserErrorCode();
  const auto eSelection = static_cast<CXError::eXERROR_INFO>(nCode >= 1 && nCode <= 1000 ? 0x288u : 0x80000FFFu);
  CTString str;
  pclErreur->StringDump(str, eSelection);
  RemplitTexte(pclResultat, str.pszGet(), bAnsi);
}

void CMainVM::s_RemplitInformationErreur(const CXError* pclErreur, int nInfo, CAny* pclResultat, int nSousErreur,
                                         signed char bAnsi) {
  if (pclResultat == nullptr) return;
  if (pclErreur == nullptr) {
    RemplitTexte(pclResultat, nullptr, bAnsi);
    return;
  }
  // 1. Selector 0 the error; 1 the error itself when it has no sub-error;
  // 1 to the count a sub-error (from 1); anything else an empty string.
  const int nNbSous = pclErreur->nGetNbSubError();
  if (nInfo == 24) {
    RemplitEntier(pclResultat, nSousErreur == 0 ? nNbSous : 0, false);
    return;
  }
  if (nSousErreur != 0) {
    if (nSousErreur == 1 && nNbSous == 0) {
      // the error itself
    } else if (nSousErreur >= 1 && nSousErreur <= nNbSous) {
      pclErreur = pclErreur->pclGetSubError(nSousErreur - 1);
    } else {
      pclErreur = nullptr;
    }
    if (pclErreur == nullptr) {
      RemplitTexte(pclResultat, nullptr, bAnsi);
      return;
    }
  }
  // 2.
  switch (nInfo) {
    case 0: RemplitEntier(pclResultat, pclErreur->nGetUserErrorCode(), false); break;
    case 1: __RemplitMessageCompletErreur(pclErreur, pclResultat, bAnsi); break;
    case 2: __RemplitMessageCourtErreur(pclErreur, pclResultat, bAnsi); break;
    case 3: __RemplitInfoSupplementaireErreur(pclErreur, pclResultat, bAnsi); break;
    case 4: __RemplitFonctionComposanteErreur(pclErreur, pclResultat, bAnsi); break;
    case 5: __RemplitElementErreur(pclErreur, pclResultat, bAnsi); break;
    case 6: __RemplitTraitementErreur(pclErreur, pclResultat, bAnsi); break;
    case 7: RemplitEntier(pclResultat, pclErreur->wGetTraitmentLine(), false); break;
    case 8: __RemplitSubErreurChaine(pclErreur, CXError::EIT_LOGICALTABLENAME, pclResultat, bAnsi); break;
    case 9: __RemplitNumEnregErreur(pclErreur, pclResultat, bAnsi); break;
    case 10: __RemplitSubErreurChaine(pclErreur, CXError::EIT_ITEMNAME, pclResultat, bAnsi); break;
    case 11: __RemplitSubErreurChaine(pclErreur, CXError::EIT_PATHVJD, pclResultat, bAnsi); break;
    case 12: __RemplitSubErreurChaine(pclErreur, CXError::EIT_PATHFIC, pclResultat, bAnsi); break;
    case 13: __RemplitSubErreurChaine(pclErreur, CXError::EIT_PATHNDX, pclResultat, bAnsi); break;
    case 14: __RemplitSubErreurChaine(pclErreur, CXError::EIT_PATHMMO, pclResultat, bAnsi); break;
    case 15: __RemplitSubErreurChaine(pclErreur, CXError::EIT_LINKNAME, pclResultat, bAnsi); break;
    case 16: RemplitEntier(pclResultat, pclErreur->dwGetSystemErrorCode(), false); break;
    case 17: __RemplitMessageSystemeErreur(pclErreur, pclResultat, bAnsi); break;
    case 18: __RemplitMessageDebug(pclErreur, pclResultat, bAnsi); break;
    case 19: __RemplitErreurComplet(pclErreur, pclResultat, bAnsi); break;
    case 20: __RemplitSubErreurChaine(pclErreur, CXError::EIT_PILEKL, pclResultat, bAnsi); break;
    case 22: __RemplitSubErreurChaine(pclErreur, CXError::EIT_DATEHEURE, pclResultat, bAnsi); break;
    case 25: __RemplitSubErreurChaine(pclErreur, CXError::EIT_COMPOSANT, pclResultat, bAnsi); break;
    default: RemplitTexte(pclResultat, nullptr, bAnsi); break;
  }
}

// ---- Services of the windows ------------------------------------------------------------

void CMainVM::RemplitNomEXE(CTString& strNom) {
  std::wstring s = sNomSansExtension(m_strCheminExe.pszGet());
  if (s.empty() || m_nCodeProduitExecution == kCODE_PRODUIT_LANCEUR) s = sNomSansExtension(m_strCheminProgramme.pszGet());
  strNom.Set(s.c_str());
}

void CMainVM::VersPressePapier(const wchar_t* pszTexte) {
  // Function 34 of the standard-functions component with the text, through
  // the project's machine; nothing without one.
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return;
  const int nNiveau = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  _CXErrorModule0 clErreur;
  if (pclVM->bPushStringW(pszTexte != nullptr ? pszTexte : L"", &clErreur)) {
    int n = 1;
    pclVM->__bAppelleFonctionKL(kCOMPOSANTE_FONCTIONS_STANDARD, kFONCTION_PRESSE_PAPIER, 0, n, 0, nullptr, &clErreur);
  }
  if (pclVM->nGetNbNiveaux() > nNiveau) pclVM->DepileVersNiveau(nNiveau);
}

void CMainVM::AvantPilotage(const STCallbackTouche& st, STCallbackTouche* pstAvant) {
  if (pstAvant != nullptr) *pstAvant = m_stCallbackTouche;
  m_stCallbackTouche = st;
}

void CMainVM::ApresPilotage(const STCallbackTouche& stAvant) { m_stCallbackTouche = stAvant; }

void CMainVM::TraiteToucheFenetre(const wchar_t* pszTouche) {
  const STCallbackTouche st = m_stCallbackTouche;
  if (st.pfnTouche != nullptr) st.pfnTouche(st.pContexte, pszTouche);
}

bool CMainVM::bSauveDumpDebogageBuffer(CKLBIN& clBuffer, CDebogageErreur* pclDebogage) {
  return bSauveDumpDebogageBuffer(clBuffer, nullptr, 0, pclDebogage);
}

}  // namespace vj
