// The main machine's side of the execution log and audit: switching them on
// from a pattern of file name, the launch and thread records, and the
// naming of log, audit and dump files.
#include <algorithm>
#include <cwctype>
#include <string>

#include "util/errors/MessageResources.h"
#include "util/platform/WinTime.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "util/values/CDateTimeBase.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/startup/FormatLog.h"
#include "vm/utilities/PasserelleObjet.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

constexpr const wchar_t* kMOTIF_DEFAUT = L"[%RepDonneesUtilisateur%][%NomExe%]_[%Date%]_[%Heure%]";
constexpr std::size_t kLONGUEUR_NOM = 260;
// The components called to ask the user (the user-interface component's
// number: kCOMPOSANTE_IHM).
constexpr int kFONCTION_QUESTION = 6;
constexpr int kCOMPOSANTE_FONCTIONS_STANDARD = 8;
constexpr int kFONCTION_SELECTEUR = 186;
constexpr int kNB_PARAMETRES_SELECTEUR = 6;
constexpr int kSYNTAXE_A_CHOISIR = 255;
constexpr int kSELECTION_FAITE = 0;
constexpr int kSELECTION_ANNULEE = 1;
constexpr int kSELECTION_ECHEC = 2;

// Replaces every occurrence of the marker, without regard to case.
void Remplace(std::wstring& s, const wchar_t* pszMarque, const std::wstring& sPar) {
  const std::wstring sMarque = pszMarque;
  auto bEgal = [](wchar_t a, wchar_t b) {
    return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
  };
  std::size_t i = 0;
  while (i + sMarque.size() <= s.size()) {
    bool bTrouve = true;
    for (std::size_t j = 0; j < sMarque.size() && bTrouve; ++j) bTrouve = bEgal(s[i + j], sMarque[j]);
    if (!bTrouve) {
      ++i;
      continue;
    }
    s.replace(i, sMarque.size(), sPar);
    i += sPar.size();
  }
}

std::wstring sAvecSeparateur(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  if (!s.empty() && s.back() != L'/') s += L'/';
  return s;
}

}  // namespace

CLogExecution* CMainVM::pclGetLogExecution() const {
  return m_pclLogAudit ? m_pclLogAudit->pclGetLog() : nullptr;
}

bool CMainVM::vbAvecLogExecution(void (*pfn)(CLogExecution*, void*), void* pContexte) {
  CLogAudit* pclHolder = m_pclLogAudit.get();
  return pclHolder != nullptr && pclHolder->bLogPresent() && pclHolder->bEcritAvecLog(pfn, pContexte);
}

void CMainVM::__FormateNomFichier(wchar_t (&szOut)[261], const wchar_t* pszMotif) {
  std::wstring s = pszMotif != nullptr && pszMotif[0] != 0 ? pszMotif : kMOTIF_DEFAUT;
  const std::wstring sExe = m_strCheminExe.pszGet();
  const std::size_t nSep = sExe.rfind(L'/');
  const std::wstring sRepExe = nSep == std::wstring::npos ? L"" : sExe.substr(0, nSep + 1);
  std::wstring sNomExe = nSep == std::wstring::npos ? sExe : sExe.substr(nSep + 1);
  if ((m_nModeLancement & kMODE_TEST) != 0) sNomExe = m_strNomProjet.pszGet();
  _SYSTEMTIME st{};
  GetLocalTime(&st);
  wchar_t szDate[16], szHeure[16];
  std::swprintf(szDate, 16, L"%04u%02u%02u", st.wYear, st.wMonth, st.wDay);
  std::swprintf(szHeure, 16, L"%02u%02u%02u%03u", st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
  const std::wstring sDonnees =
      sAvecSeparateur(m_strRepertoireDonnees.bEstVide() ? sRepExe.c_str() : m_strRepertoireDonnees.pszGet());
  const std::wstring sUtilisateur =
      m_strRepertoireUtilisateur.bEstVide() ? sDonnees : sAvecSeparateur(m_strRepertoireUtilisateur.pszGet());

  Remplace(s, L"[%RepExe%]", sRepExe);
  Remplace(s, L"[%ExeDir%]", sRepExe);
  Remplace(s, L"[%NomExe%]", sNomExe);
  Remplace(s, L"[%ExeName%]", sNomExe);
  Remplace(s, L"[%Date%]", szDate);
  Remplace(s, L"[%Heure%]", szHeure);
  Remplace(s, L"[%Time%]", szHeure);
  // The user and computer names are not given on this platform.
  Remplace(s, L"[%NomUtilisateur%]", L"");
  Remplace(s, L"[%UserName%]", L"");
  Remplace(s, L"[%NomMachine%]", L"");
  Remplace(s, L"[%ComputerName%]", L"");
  Remplace(s, L"[%RepDonneesUtilisateur%]", sUtilisateur);
  Remplace(s, L"[%DataDirUser%]", sUtilisateur);
  Remplace(s, L"[%RepDonnees%]", sDonnees);
  Remplace(s, L"[%DataDir%]", sDonnees);
  if (s.size() > kLONGUEUR_NOM) s.resize(kLONGUEUR_NOM);
  s.copy(szOut, s.size());
  szOut[s.size()] = 0;
}

void CMainVM::FormateNomFichierExtension(wchar_t (&szOut)[261], const wchar_t* pszMotif, const wchar_t* pszExtension) {
  __FormateNomFichier(szOut, pszMotif);
  std::wstring s = szOut;
  const std::size_t nPoint = s.rfind(L'.');
  const std::size_t nSep = s.rfind(L'/');
  if (nPoint != std::wstring::npos && (nSep == std::wstring::npos || nPoint > nSep)) s.resize(nPoint);
  // A long name is cut before its new extension, never through it: the
  // name of a log, an audit or a dump always ends with its own extension,
  // whatever the length of the pattern the application gives, so that no
  // pattern makes the writer open a file of another kind.
  std::wstring sExtension(1, L'.');
  sExtension += pszExtension != nullptr ? pszExtension : L"";
  if (s.size() + sExtension.size() > kLONGUEUR_NOM) {
    s.resize(sExtension.size() < kLONGUEUR_NOM ? kLONGUEUR_NOM - sExtension.size() : 0);
  }
  s += sExtension;
  if (s.size() > kLONGUEUR_NOM) s.resize(kLONGUEUR_NOM);
  s.copy(szOut, s.size());
  szOut[s.size()] = 0;
}

bool CMainVM::__bInitLogExecution(const wchar_t* pszMotif, int nOptions, CXError* pclErreur) {
  wchar_t sz[261];
  FormateNomFichierExtension(sz, pszMotif, L"vlog");
  return clGetLogAudit().eActiveLog(sz, nOptions, pclErreur) != 0;
}

bool CMainVM::__bInitAuditExecution(const wchar_t* pszMotif, int nOptions, CXError* pclErreur) {
  wchar_t sz[261];
  FormateNomFichierExtension(sz, pszMotif, L"vaudit");
  return clGetLogAudit().eActiveAudit(sz, nOptions, pclErreur) != 0;
}

bool CMainVM::vbActiveLogFonction(const wchar_t* pszMotif, int nOptions, CXError* pclErreur) {
  wchar_t sz[261];
  FormateNomFichierExtension(sz, pszMotif, L"vlog");
  switch (clGetLogAudit().eActiveLog(sz, nOptions, pclErreur)) {
    case 0: return false;
    case 1:
      __InitialiseLog(clGetLogAudit().pclGetLog());
      return true;
    default: return true;
  }
}

bool CMainVM::vbActiveAuditFonction(const wchar_t* pszMotif, int nOptions, CVM* pclVM, CXError* pclErreur) {
  if (clGetLogAudit().pclGetAudit() != nullptr) return true;
  wchar_t sz[261];
  if (pszMotif != nullptr && pszMotif[0] == L'?') {
    CXYString<wchar_t> strQuestion;
    DLLRES_bLoadString(&gstMyModuleInfo0, kMSG_AUDIT_QUESTION, &strQuestion);
    bool bOui = false;
    if (!vbQuestionUtilisateur(pclVM, strQuestion.pszGet(), bOui, pclErreur)) return false;
    if (!bOui) return true;
    FormateNomFichierExtension(sz, nullptr, L"vaudit");
    CXYString<wchar_t> strChemin(sz);
    switch (vnSelecteurFichier(kMSG_AUDIT_TITRE, kMSG_AUDIT_FILTRE, strChemin, L"vaudit", pclVM, pclErreur)) {
      case kSELECTION_FAITE: break;
      case kSELECTION_ANNULEE: return true;
      default: return false;
    }
    const std::wstring sChoisi = strChemin.pszGet() != nullptr ? strChemin.pszGet() : L"";
    const std::size_t n = std::min<std::size_t>(sChoisi.size(), kLONGUEUR_NOM);
    sChoisi.copy(sz, n);
    sz[n] = 0;
  } else {
    FormateNomFichierExtension(sz, pszMotif, L"vaudit");
  }
  switch (clGetLogAudit().eActiveAudit(sz, nOptions, pclErreur)) {
    case 0: return false;
    case 1:
      __InitialiseLog(clGetLogAudit().pclGetAudit());
      return true;
    default: return true;
  }
}

bool CMainVM::vbQuestionUtilisateur(CVM* pclVM, const wchar_t* pszQuestion, bool& bOui, CXError* pclErreur) {
  bOui = false;
  if (pclVM == nullptr) return false;
  const int nAvant = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  if (!pclVM->__bPushStr(pszQuestion != nullptr ? pszQuestion : L"") ||
      !pclVM->bAppelleFonctionComposante(kCOMPOSANTE_IHM, kFONCTION_QUESTION, kSYNTAXE_A_CHOISIR, 1, 0, pclErreur)) {
    pclVM->DepileVersNiveau(nAvant);
    return false;
  }
  CXYString<wchar_t> strReponse;
  const bool b = pclVM->bPopStringConversion(strReponse, nullptr, pclErreur);
  pclVM->DepileVersNiveau(nAvant);
  if (!b) return false;
  const std::wstring s = strReponse.pszGet() != nullptr ? strReponse.pszGet() : L"";
  // The boolean as text: "0" or a false word is no.
  bOui = !s.empty() && s != L"0" && STR_nCompareW(s.c_str(), L"Faux", 3) != 0 &&
         STR_nCompareW(s.c_str(), L"False", 3) != 0;
  return true;
}

int CMainVM::__s_nSelecteurFichier(unsigned int nTitre, unsigned int nFiltre, CXYString<wchar_t>& strChemin,
                                   const wchar_t* pszExtension, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) return kSELECTION_ECHEC;
  CXYString<wchar_t> strTitre, strFiltre;
  DLLRES_bLoadString(&gstMyModuleInfo0, nTitre, &strTitre);
  DLLRES_bLoadString(&gstMyModuleInfo0, nFiltre, &strFiltre);
  // The selector's six parameters: the proposed path, the extension, the
  // filter (its text, a tab, the pattern of the extension), the title, then
  // the default options (none) and the save mode.
  const std::wstring sExtension = pszExtension != nullptr ? pszExtension : L"";
  const std::wstring sFiltre =
      std::wstring(strFiltre.pszGet() != nullptr ? strFiltre.pszGet() : L"") + L"\t*." + sExtension;
  const int nAvant = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  const bool bEmpile = pclVM->__bPushStr(strChemin.pszGet() != nullptr ? strChemin.pszGet() : L"") &&
                       pclVM->__bPushStr(sExtension.c_str()) && pclVM->__bPushStr(sFiltre.c_str()) &&
                       pclVM->__bPushStr(strTitre.pszGet() != nullptr ? strTitre.pszGet() : L"") &&
                       pclVM->__bPushStr(L"") && pclVM->__bPushStr(L"1");
  if (!bEmpile || !pclVM->bAppelleFonctionComposante(kCOMPOSANTE_FONCTIONS_STANDARD, kFONCTION_SELECTEUR,
                                                     kSYNTAXE_A_CHOISIR, kNB_PARAMETRES_SELECTEUR, 0, pclErreur)) {
    pclVM->DepileVersNiveau(nAvant);
    return kSELECTION_ECHEC;
  }
  CXYString<wchar_t> strChoisi;
  const bool b = pclVM->bPopStringConversion(strChoisi, nullptr, pclErreur);
  pclVM->DepileVersNiveau(nAvant);
  if (!b) return kSELECTION_ECHEC;
  if (strChoisi.pszGet() == nullptr || strChoisi.pszGet()[0] == 0) return kSELECTION_ANNULEE;
  strChemin = strChoisi;
  return kSELECTION_FAITE;
}

void CMainVM::__InitialiseLog(CLogExecution* pclLog) {
  CSectionGeneraleSiMT section(ms_stSectionCritiqueGenerale);
  __LogLancement(pclLog);
  // The threads already running, as if they started now.
  if (pclLog != nullptr && m_pclLogAudit) {
    for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
      CThread* pclThread = m_tabThread[i];
      if (pclThread != nullptr) __LogDebutThread(pclLog, pclThread, pclThread->m_pclCodeEnCours);
    }
  }
  COpDemarreLog clVisiteur(clGetLogAudit(), pclLog);
  vExecuteOperation(&clVisiteur);
}

void CMainVM::vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  if (pclVisiteur == nullptr) return;
  pclVisiteur->vOperationContextePrincipal(this);
  // The project's machines when the visitor walks them, the project
  // context's sub-elements, then the global context's (its global
  // components).
  CContexteExecution::_ExecuteOperationVM(pclVisiteur);
  CContexteExecution::_nExecuteOperationSousElement(pclVisiteur);
  CContexteGlobalClient::_nExecuteOperationSousElement(pclVisiteur);
}

void CMainVM::__LogLancement() {
  if (!m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0) || vpclGetInfoProjet() == nullptr) return;
  if (m_pclLogAudit->pclGetLog() != nullptr) __LogLancement(m_pclLogAudit->pclGetLog());
  if (m_pclLogAudit->pclGetAudit() != nullptr) __LogLancement(m_pclLogAudit->pclGetAudit());
}

void CMainVM::__LogLancement(CLogExecution* pclLog) {
  if (pclLog == nullptr || (pclLog->m_nEtat & CLogExecution::kETAT_ACTIF) == 0) return;
  char szCle[33];
  CTString strGUID;
  vGetGUID(strGUID);
  CLogExecCommun::s_ConstruitCleContexte(szCle, strGUID.pszGet(), vwGetLogID(), m_strNomProjet.pszGet());
  // The key of the project context's records.
  CTString strMotDePasse;
  CLogExecCommun::s_ConstruitMotDePasse(strMotDePasse, strGUID.pszGet(), vwGetLogID(), m_strNomProjet.pszGet());
  vclGetEncrypteur().bSetPassword(strMotDePasse.pszGet());
  CDateTimeBase clDate;
  clDate.InitDateCourante();
  const u64 qwDate = static_cast<u64>(clDate.dwGetDate()) | static_cast<u64>(clDate.dwGetMilli()) << 32;
  const std::wstring sExe = m_strCheminExe.pszGet();
  const std::size_t nSep = sExe.rfind(L'/');
  const std::wstring sApplication = !m_strNomProjet.bEstVide() ? std::wstring(m_strNomProjet.pszGet())
                                    : nSep == std::wstring::npos ? sExe
                                                                  : sExe.substr(nSep + 1);
  CKLBIN clRecord;
  formatlog::Lancement(clRecord, m_pclLogAudit.get(), m_strCheminExe.pszGet(),
                       pclGetLigneCommande()->vpszGetLigneCommande(), sApplication.c_str(), vwGetLogID(), szCle,
                       formatlog::qwMaintenant(), qwDate);
  pclLog->Ecrit(clRecord);
}

namespace {

// The thread-start record of a thread and its code (none: empty code
// names), its debug information loaded first.
void ConstruitDebutThread(CKLBIN& clRecord, CCryptHomeMade* pclCle, CThread* pclThread, CCodeExec* pclCode) {
  const wchar_t* pszNomInterne = L"";
  const wchar_t* pszLibelle = L"";
  if (pclCode != nullptr) {
    pclCode->vLoadDebugInfo();
    pszNomInterne = pclCode->vpszGetNomInterneCode();
    pszLibelle = pclCode->vpszGetLibelle();
  }
  const CThread* pclParent = pclThread->pclGetParent();
  formatlog::DebutThread(clRecord, pclCle, static_cast<u16>(pclParent != nullptr ? pclParent->nGetLogID() : 0),
                         static_cast<u16>(pclThread->nGetLogID()), pclThread->strGetNom().pszGet(), pszNomInterne,
                         pszLibelle, formatlog::qwMaintenant());
}

}  // namespace

void CMainVM::__LogDebutThread(CThread* pclThread, CCodeExec* pclCode) {
  if (pclThread == nullptr) return;
  if (pclCode != nullptr) pclCode->vLoadDebugInfo();
  if (!m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  CKLBIN clRecord;
  ConstruitDebutThread(clRecord, m_pclLogAudit.get(), pclThread, pclCode);
  m_pclLogAudit->EcritLogAudit(clRecord, 0);
}

void CMainVM::__LogDebutThread(CLogExecution* pclLog, CThread* pclThread, CCodeExec* pclCode) {
  if (pclLog == nullptr || pclThread == nullptr || !m_pclLogAudit) return;
  CKLBIN clRecord;
  ConstruitDebutThread(clRecord, m_pclLogAudit.get(), pclThread, pclCode);
  pclLog->Ecrit(clRecord);
}

void CMainVM::__LogDebutThreadExterne(CThread* pclThread) {
  if (pclThread == nullptr || !m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  CKLBIN clRecord;
  ConstruitDebutThread(clRecord, m_pclLogAudit.get(), pclThread, nullptr);
  m_pclLogAudit->EcritLogAudit(clRecord, 0);
}

void CMainVM::__LogFinThread(CThread* pclThread) {
  if (pclThread == nullptr || !m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  CKLBIN clRecord;
  formatlog::FinThread(clRecord, m_pclLogAudit.get(), static_cast<u16>(pclThread->nGetLogID()),
                       formatlog::qwMaintenant());
  m_pclLogAudit->EcritLogAudit(clRecord, 0);
}

}  // namespace vj
