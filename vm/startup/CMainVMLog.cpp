// The main machine's side of the execution log and audit: switching them on
// from a pattern of file name, the launch and thread records, and the
// naming of log, audit and dump files.
#include <cwctype>
#include <string>

#include "util/platform/WinTime.h"
#include "util/values/CDateTimeBase.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/FormatLog.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

constexpr const wchar_t* kMOTIF_DEFAUT = L"[%RepDonneesUtilisateur%][%NomExe%]_[%Date%]_[%Heure%]";
constexpr u32 kMODE_TEST = 16;
constexpr std::size_t kLONGUEUR_NOM = 260;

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

CLogAudit& CMainVM::clGetLogAudit() {
  if (!m_pclLogAudit) m_pclLogAudit = std::make_unique<CLogAudit>();
  return *m_pclLogAudit;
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
  s += L'.';
  s += pszExtension != nullptr ? pszExtension : L"";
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
    case 1: {
      CSectionSiMT section(ms_stSectionCritiqueGenerale);
      __LogLancement(clGetLogAudit().pclGetLog());
      return true;
    }
    default: return true;
  }
}

bool CMainVM::vbActiveAuditFonction(const wchar_t* pszMotif, int nOptions, CVM*, CXError* pclErreur) {
  if (clGetLogAudit().pclGetAudit() != nullptr) return true;
  // A pattern beginning with "?" asks the user through the user-interface
  // and standard-functions components, which are not reachable here: the
  // question is answered "no", which leaves the audit off.
  if (pszMotif != nullptr && pszMotif[0] == L'?') return true;
  wchar_t sz[261];
  FormateNomFichierExtension(sz, pszMotif, L"vaudit");
  switch (clGetLogAudit().eActiveAudit(sz, nOptions, pclErreur)) {
    case 0: return false;
    case 1: {
      CSectionSiMT section(ms_stSectionCritiqueGenerale);
      __LogLancement(clGetLogAudit().pclGetAudit());
      return true;
    }
    default: return true;
  }
}

void CMainVM::__LogLancement() {
  if (!m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  if (m_pclLogAudit->pclGetLog() != nullptr) __LogLancement(m_pclLogAudit->pclGetLog());
  if (m_pclLogAudit->pclGetAudit() != nullptr) __LogLancement(m_pclLogAudit->pclGetAudit());
}

void CMainVM::__LogLancement(CLogExecution* pclLog) {
  if (pclLog == nullptr || (pclLog->m_nEtat & CLogExecution::kETAT_ACTIF) == 0) return;
  char szCle[33];
  CTString strGUID;
  vGetGUID(strGUID);
  CLogExecCommun::s_ConstruitCleContexte(szCle, strGUID.pszGet(), m_nIdLog, m_strNomProjet.pszGet());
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
                       pclGetLigneCommande()->vpszGetLigneCommande(), sApplication.c_str(), m_nIdLog, szCle,
                       formatlog::qwMaintenant(), qwDate);
  pclLog->Ecrit(clRecord);
}

void CMainVM::__LogDebutThread(u16 nParent, u16 nThread, const wchar_t* pszNom, const wchar_t* pszNomInterne,
                               const wchar_t* pszLibelle) {
  if (!m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  CKLBIN clRecord;
  formatlog::DebutThread(clRecord, m_pclLogAudit.get(), nParent, nThread, pszNom, pszNomInterne, pszLibelle,
                         formatlog::qwMaintenant());
  m_pclLogAudit->EcritLogAudit(clRecord, 0);
}

void CMainVM::__LogFinThread(u16 nThread) {
  if (!m_pclLogAudit || !m_pclLogAudit->bActifLogAudit(0)) return;
  CKLBIN clRecord;
  formatlog::FinThread(clRecord, m_pclLogAudit.get(), nThread, formatlog::qwMaintenant());
  m_pclLogAudit->EcritLogAudit(clRecord, 0);
}

}  // namespace vj
