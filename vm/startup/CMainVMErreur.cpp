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
#include "vm/utilities/Espion.h"

namespace vj {

namespace {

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
    if (!bTitreExecution || !DLLRES_bFormatMessage(&gstMyModuleInfo0, kMSG_TITRE_EXECUTION, &strTitre, sNom.c_str())) {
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

void CMainVM::s_RemplitInformationErreur(const CXError* pclErreur, int nInfo, CAny* pclResultat, int nSousErreur,
                                         signed char bAnsi) {
  if (pclResultat == nullptr) return;
  // A text result, in Unicode or in Windows-1252; an absent one is a null string.
  auto Texte = [&](const wchar_t* psz) {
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
  };
  auto Entier = [&](i64 n, bool b64) {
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
  };
  if (pclErreur == nullptr) {
    Texte(nullptr);
    return;
  }
  if (nSousErreur != 0) {
    if (nInfo == 24) {
      Entier(0, false);
      return;
    }
    pclErreur = pclErreur->pclGetSubError(nSousErreur - 1);
    if (pclErreur == nullptr) {
      Texte(nullptr);
      return;
    }
  }
  auto Info = [&](CXError::eERRORINFOTYPE e) {
    const void* p = nullptr;
    Texte(pclErreur->bGetInfo(e, &p) ? static_cast<const wchar_t*>(p) : nullptr);
  };
  const std::wstring sUser = pclErreur->pszGetUserMessage();
  const std::size_t nCRLF = sUser.find(L"\r\n");
  switch (nInfo) {
    case 0: Entier(pclErreur->nGetUserErrorCode(), false); break;
    case 1: {
      std::wstring s = sUser;
      const wchar_t* pszSys = pclErreur->pszGetSystemErrorMessage();
      if (pszSys[0] != L'\0') {
        CTString str;
        DLLRES_bLoadString(&gstMyModuleInfo0, kMSG_SYSTEME, &str);
        s += L"\r\n";
        s += str.pszGet();
        s += L" ";
        s += pszSys;
      }
      Texte(s.c_str());
      break;
    }
    case 2: Texte(sUser.substr(0, nCRLF).c_str()); break;
    case 3: Texte(nCRLF == std::wstring::npos ? nullptr : sUser.substr(nCRLF + 2).c_str()); break;
    case 4: Texte(pclErreur->pszGetFunctionName()); break;
    case 5: Texte(pclErreur->pszGetObjectName()); break;
    case 6: Texte(pclErreur->pszGetTraitmentCaption()); break;
    case 7: Entier(pclErreur->wGetTraitmentLine(), false); break;
    case 8: Info(CXError::EIT_LOGICALTABLENAME); break;
    case 9: {
      i64 n = 0;
      const void* p = &n;
      if (pclErreur->bGetInfo(CXError::EIT_RECNUM, &p)) Entier(n, true);
      else Texte(nullptr);
      break;
    }
    case 10: Info(CXError::EIT_ITEMNAME); break;
    case 11: Info(CXError::EIT_PATHVJD); break;
    case 12: Info(CXError::EIT_PATHFIC); break;
    case 13: Info(CXError::EIT_PATHNDX); break;
    case 14: Info(CXError::EIT_PATHMMO); break;
    case 15: Info(CXError::EIT_LINKNAME); break;
    case 16: Entier(pclErreur->dwGetSystemErrorCode(), false); break;
    case 17: Texte(pclErreur->pszGetSystemErrorMessage()); break;
    case 18: Texte(pclErreur->pszGetDebugMessage()); break;
    case 19: {
      const unsigned int nCode = pclErreur->nGetUserErrorCode();
      const auto eSelection = static_cast<CXError::eXERROR_INFO>(nCode >= 1 && nCode <= 1000 ? 0x288u : 0x80000FFFu);
      CTString str;
      pclErreur->StringDump(str, eSelection);
      Texte(str.pszGet());
      break;
    }
    case 20: Info(CXError::EIT_PILEKL); break;
    case 22: Info(CXError::EIT_DATEHEURE); break;
    case 24: Entier(pclErreur->nGetNbSubError(), false); break;
    case 25: Info(CXError::EIT_COMPOSANT); break;
    default: Texte(nullptr); break;
  }
}

// ---- Services of the windows ------------------------------------------------------------

void CMainVM::RemplitNomEXE(CTString& strNom) {
  std::wstring s = sNomSansExtension(m_strCheminExe.pszGet());
  if (s.empty() || m_nCodeProduitExecution == kCODE_PRODUIT_LANCEUR) s = sNomSansExtension(m_strCheminProgramme.pszGet());
  strNom.Set(s.c_str());
}

void CMainVM::VersPressePapier(const wchar_t*) {}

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
