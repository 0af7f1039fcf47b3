#include "vm/startup/CLogAudit.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "util/crypto/CMD5.h"
#include "util/errors/CXError.h"
#include "util/strings/CTStringAnsi.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"
#include "vm/utilities/CGenBuffer.h"

namespace vj {

// ---- Record writers.

int CLogExecCommun::__s_nConcatTimeCount(CGenBuffer& clRecord) {
  clRecord.AddQWORD(formatlog::qwMaintenant());
  return 0;
}

int CLogExecCommun::__s_nConcatPXSTR(CGenBuffer& clRecord, const wchar_t* pszTexte) {
  formatlog::AjoutePX(clRecord, pszTexte);
  return 0;
}

void CLogExecCommun::__s_ConcatXError(CGenBuffer& clRecord, const CXError& clErreur) {
  formatlog::AjouteErreur(clRecord, clErreur, formatlog::kLONGUEUR_MAX);
}

// ---- Context keys and passwords.

void CLogExecCommun::s_ConstruitMotDePasse(CTString& strOut, const wchar_t* pszGUID, u32 nLID, const wchar_t* pszNom) {
  strOut.Vide();
  strOut.printf(L"VJ<%ls>%02X-%ls#L", pszGUID != nullptr ? pszGUID : L"", nLID, pszNom != nullptr ? pszNom : L"");
}

int CLogExecCommun::HashStringToString(const wchar_t* pszTexte, char* pszOut, int nTaille) {
  if (pszOut == nullptr || nTaille < 0) return 0;
  const CTStringAnsi str(pszTexte != nullptr ? pszTexte : L"");
  CMD5 clMD5;
  clMD5.AddData(reinterpret_cast<const unsigned char*>(str.pszGet()), static_cast<unsigned int>(std::strlen(str.pszGet())));
  unsigned char tab[16];
  clMD5.FinalDigest(tab);
  int nOctets = nTaille / 2;
  if (nOctets > 16) nOctets = 16;
  static constexpr char kHEX[] = "0123456789ABCDEF";
  for (int i = 0; i < nOctets; ++i) {
    pszOut[2 * i] = kHEX[tab[i] >> 4];
    pszOut[2 * i + 1] = kHEX[tab[i] & 0xF];
  }
  pszOut[2 * nOctets] = 0;
  return 2 * nOctets;
}

void CLogExecCommun::s_ConstruitCleContexte(char (&szOut)[33], const wchar_t* pszGUID, u32 nLID,
                                            const wchar_t* pszNom) {
  CTString str;
  str.printf(L"%02X:%ls:%ls", nLID, pszGUID != nullptr ? pszGUID : L"", pszNom != nullptr ? pszNom : L"");
  HashStringToString(str.pszGet(), szOut, 32);
}

// ---- Holder.

CLogAudit::CLogAudit() { bSetPassword(kMOT_DE_PASSE); }

CLogAudit::~CLogAudit() {
  m_pclLog.reset();
  m_pclAudit.reset();
}

CLogExecution* CLogAudit::_vpclCreeWriter(int nGenre, u32 nTypeFichier) {
  return new CLogExecution(this, nGenre, nTypeFichier);
}

int CLogAudit::__eActive(std::unique_ptr<CLogExecution>& pcl, int nGenre, u32 nType, u32 nDefaut,
                         const wchar_t* pszChemin, int nOptions, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (pcl) return 2;
  pcl.reset(_vpclCreeWriter(nGenre, nType));
  m_bLogPresent.store(m_pclLog != nullptr, std::memory_order_release);
  if (!pcl->bInit(pszChemin, pclErreur)) {
    pcl->m_nEtat = 0;  // stays attached, stopped: later activations answer 2
    return 0;
  }
  const u32 n = static_cast<u32>(nOptions);
  pcl->m_nEtat = (n & kOPTION_SUSPENDU) != 0 ? CLogExecution::kETAT_SUSPENDU : CLogExecution::kETAT_ACTIF;
  u32 nStocke;
  if ((n & kMASQUE_OPTIONS) == 0) {
    nStocke = nDefaut;
  } else {
    nStocke = n;
    if ((n & kOPTION_APPELS) != 0) nStocke |= kOPTION_PARAMETRES | kOPTION_FONCTIONS;
    if ((n & kOPTION_EVENEMENTS) != 0) nStocke |= 0x03FC0000u;
    nStocke &= kMASQUE_OPTIONS;
  }
  pcl->m_nOptions = static_cast<int>(nStocke);
  __RecalculeOptions();
  CVM::s_bActiveByteCodeEtendu();
  return 1;
}

int CLogAudit::eActiveLog(const wchar_t* pszChemin, int nOptions, CXError* pclErreur) {
  return __eActive(m_pclLog, formatlog::kGENRE_LOG, formatlog::kTYPE_FICHIER_LOG, kDEFAUT_LOG, pszChemin, nOptions,
                   pclErreur);
}

int CLogAudit::eActiveAudit(const wchar_t* pszChemin, int nOptions, CXError* pclErreur) {
  return __eActive(m_pclAudit, formatlog::kGENRE_AUDIT, formatlog::kTYPE_FICHIER_AUDIT, kDEFAUT_AUDIT, pszChemin,
                   nOptions, pclErreur);
}

void CLogAudit::__RecalculeOptions() {
  u32 n = 0;
  if (m_pclLog) n |= static_cast<u32>(m_pclLog->m_nOptions);
  if (m_pclAudit) n |= static_cast<u32>(m_pclAudit->m_nOptions);
  m_nOptions = n;
  m_bLogPresent.store(m_pclLog != nullptr, std::memory_order_release);
  CMainVM::ms_bAssertActifInterne = (n & kOPTION_ASSERTION) != 0;
}

int CLogAudit::nSetOptionLog(int nOptions) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!m_pclLog) return 0;
  const int nAncien = m_pclLog->m_nOptions;
  m_pclLog->m_nOptions = static_cast<int>(static_cast<u32>(nOptions) & kMASQUE_OPTIONS);
  __RecalculeOptions();
  return nAncien;
}

int CLogAudit::nSetOptionAudit(int nOptions) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!m_pclAudit) return 0;
  const int nAncien = m_pclAudit->m_nOptions;
  m_pclAudit->m_nOptions = static_cast<int>(static_cast<u32>(nOptions) & kMASQUE_OPTIONS);
  __RecalculeOptions();
  return nAncien;
}

int CLogAudit::__nSetEtat(std::unique_ptr<CLogExecution>& pcl, int nEtat, CContexteGlobalClient* pclContexte) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!pcl) return 0;
  const int nAncien = pcl->m_nEtat;
  if ((nEtat & 3) == 0) {
    // The treatments lose this kind's marks: a later file writes every
    // treatment again.
    if (pclContexte != nullptr) {
      COpRazLog clVisiteur(pcl->nGetGenre());
      pclContexte->vExecuteOperation(&clVisiteur);
    }
    pcl->Termine();
    pcl.reset();
    __RecalculeOptions();
  } else {
    pcl->m_nEtat = nEtat;
  }
  return nAncien;
}

int CLogAudit::nSetEtatLog(int nEtat, CContexteGlobalClient* pclContexte) {
  return __nSetEtat(m_pclLog, nEtat, pclContexte);
}
int CLogAudit::nSetEtatAudit(int nEtat, CContexteGlobalClient* pclContexte) {
  return __nSetEtat(m_pclAudit, nEtat, pclContexte);
}

bool CLogAudit::__bSelectionne(const CLogExecution* pcl, int nGenres) {
  if (pcl == nullptr || (pcl->m_nEtat & CLogExecution::kETAT_ACTIF) == 0) return false;
  return nGenres == 0 || nGenres == -1 || (pcl->m_nOptions & nGenres) != 0;
}

u32 CLogAudit::nGetOptionsAnalyse() const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  u32 n = 0;
  if (m_pclLog) n |= static_cast<u32>(m_pclLog->m_nOptions) | static_cast<u32>(m_pclLog->m_nEtat & CLogExecution::kETAT_ACTIF);
  if (m_pclAudit) n |= static_cast<u32>(m_pclAudit->m_nOptions);
  return n;
}

int CLogAudit::nGetEtatLog() const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_pclLog ? m_pclLog->m_nEtat : 0;
}

int CLogAudit::nGetOptionLog() const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_pclLog ? m_pclLog->m_nOptions : 0;
}

int CLogAudit::nGetEtatAudit() const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_pclAudit ? m_pclAudit->m_nEtat : 0;
}

int CLogAudit::nGetOptionAudit() const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_pclAudit ? m_pclAudit->m_nOptions : 0;
}

bool CLogAudit::bEcritAvecLog(void (*pfn)(CLogExecution*, void*), void* pContexte) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!m_pclLog) return false;
  pfn(m_pclLog.get(), pContexte);
  return true;
}

bool CLogAudit::bActifLogAudit(int nGenres) const {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return __bSelectionne(m_pclLog.get(), nGenres) || __bSelectionne(m_pclAudit.get(), nGenres);
}

void CLogAudit::EcritLogAudit(const CKLBIN& clRecord, int nGenres, const CLocalisation* pclLocalisation,
                              const CKLBIN* pclExtra) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (__bSelectionne(m_pclLog.get(), nGenres)) {
    if (pclLocalisation != nullptr) m_pclLog->AjouteTraitement(pclLocalisation);
    m_pclLog->Ecrit(clRecord, pclExtra);
  }
  if (m_pclAudit && m_pclAudit.get() != m_pclLog.get() && __bSelectionne(m_pclAudit.get(), nGenres)) {
    m_pclAudit->Ecrit(clRecord, pclExtra);
  }
}

void CLogAudit::EcritDebutFonction(CVM* pclVM, CContexteExecution* pclContexte, CThread* pclThread,
                                   CAppelComposante& clAppel, CKLBIN& clParametres, unsigned& nNumeroAppel) {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
    m_setAppels.insert(&clAppel);
  }
  int nLigne = formatlog::kLIGNE_INCONNUE;
  if (pclVM != nullptr) {
    if (CCodeExec* pclFrame = pclVM->pclGetCodeExec()) {
      pclFrame->vLoadDebugInfo();
      nLigne = pclFrame->vnGetLigneCourante(true);
    }
  }
  nNumeroAppel = nNouvelAppel();
  clAppel.m_nNumeroAppel = nNumeroAppel;
  if (pclVM != nullptr) {
    pclVM->m_nNumEvenementLog = nNumeroAppel;
    if (pclVM->m_nTypeEvenementLog == 0) pclVM->m_nTypeEvenementLog = kGENRE_APPEL_FONCTION;
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  clAppel.m_nDebutSecondes = tv.tv_sec;
  clAppel.m_nDebutMicrosecondes = tv.tv_usec;
  clAppel.m_qwDuree = 0;
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (m_pclLog) {
    CKLBIN clRecord;
    formatlog::AppelFonction(clRecord, pclContexte != nullptr ? &pclContexte->vclGetEncrypteur() : nullptr,
                             pclContexte != nullptr ? pclContexte->vwGetLogID() : 0,
                             pclThread != nullptr ? static_cast<u16>(pclThread->nGetLogID()) : 0, nNumeroAppel,
                             clAppel.qwDebutMillisecondes(), clAppel.m_nComposante, clAppel.m_nFonction,
                             clAppel.m_nSyntaxe, static_cast<u16>(nLigne), clParametres);
    m_pclLog->Ecrit(clRecord);
  }
  m_setAppels.erase(&clAppel);
}

void CLogAudit::EcritFinFonction(CVM*, CContexteExecution* pclContexte, CThread* pclThread, CAppelComposante& clAppel,
                                 CKLBIN& clRetour, unsigned nNumeroAppel) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!m_pclLog || (clAppel.m_nFlagsAppel & 1u) == 0) return;
  if (clAppel.m_qwDuree == 0) {
    const u64 qwMaintenant = formatlog::qwMaintenant();
    const u64 qwDebut = clAppel.qwDebutMillisecondes();
    clAppel.m_qwDuree = qwMaintenant > qwDebut ? qwMaintenant - qwDebut : 0;
  }
  CKLBIN clRecord;
  formatlog::RetourFonction(clRecord, pclContexte != nullptr ? &pclContexte->vclGetEncrypteur() : nullptr,
                            pclContexte != nullptr ? pclContexte->vwGetLogID() : 0,
                            pclThread != nullptr ? static_cast<u16>(pclThread->nGetLogID()) : 0, nNumeroAppel,
                            clAppel.m_qwDuree, clRetour);
  m_pclLog->Ecrit(clRecord);
}

void CLogAudit::Termine() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  if (!m_pclLog && !m_pclAudit) return;
  for (CAppelComposante* p : m_setAppels) p->m_nFlagsAppel &= ~1u;
  CKLBIN clFin;
  formatlog::Fin(clFin, this, formatlog::qwMaintenant());
  EcritLogAudit(clFin, -1);
  if (m_pclLog) m_pclLog->Termine();
  m_pclLog.reset();
  if (m_pclAudit) m_pclAudit->Termine();
  m_pclAudit.reset();
  __RecalculeOptions();
}

void COpDemarreLog::vOperationComposant(CContexteExecution* pclContexte) {
  if (pclContexte == nullptr) return;
  // The record the component wrote when it loaded: its logical name, its
  // context's log identifier and key (the context's GUID and the project
  // name of its main library file).
  CTString sGUID;
  pclContexte->vGetGUID(sGUID);
  CFichierVJLContexte* pclPrincipale = pclContexte->vpclGetVJLPrincipale();
  const wchar_t* pszProjet = pclPrincipale != nullptr && pclPrincipale->pclGetFichier() != nullptr
                                 ? pclPrincipale->pclGetFichier()->pszGetNomProjet()
                                 : L"";
  char szCle[33];
  CLogExecCommun::s_ConstruitCleContexte(szCle, sGUID.pszGet(), pclContexte->vwGetLogID(), pszProjet);
  // A component managed by another global client context writes into that
  // context's files (when they run), not into the application's.
  CContexteGlobalClient* pclGestionnaire = pclContexte->vpclGetGestionnaireComposant();
  CLogAudit* pclLogGestionnaire = pclGestionnaire != nullptr ? pclGestionnaire->pclGetLogAudit() : nullptr;
  if (pclGestionnaire != nullptr && pclLogGestionnaire != &m_clLogAudit) {
    if (pclLogGestionnaire == nullptr || !pclLogGestionnaire->bActifLogAudit(0)) return;
    CKLBIN clRecord;
    formatlog::Composant(clRecord, pclLogGestionnaire, pclContexte->vpszGetNomLogique(), pclContexte->vwGetLogID(),
                         szCle, formatlog::qwMaintenant());
    pclLogGestionnaire->EcritLogAudit(clRecord, 0);
    ++m_nComposants;
    return;
  }
  CKLBIN clRecord;
  formatlog::Composant(clRecord, &m_clLogAudit, pclContexte->vpszGetNomLogique(), pclContexte->vwGetLogID(), szCle,
                       formatlog::qwMaintenant());
  if (m_pclCible != nullptr) {
    m_pclCible->Ecrit(clRecord);
  } else {
    m_clLogAudit.EcritLogAudit(clRecord, 0);
  }
  ++m_nComposants;
}

void COpRazLog::__Raz(CContexteExecution* pclContexte) {
  if (pclContexte == nullptr) return;
  ++m_nContextes;
  if (CCodeBlocExec* pclBloc = pclContexte->pclGetBlocCodeExistant()) {
    pclBloc->RAZLogExec(CLogExecution::s_dwMarqueTraitement(m_nGenre));
  }
}

}  // namespace vj
