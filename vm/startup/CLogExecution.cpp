#include "vm/startup/CLogExecution.h"

#include <atomic>
#include <chrono>
#include <system_error>

#include "util/errors/CXError.h"
#include "util/strings/CTStringAnsi.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CLogAudit.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/FichierPrive.h"
#include "vm/startup/FormatLog.h"

namespace vj {

namespace {

constexpr int kFLUSH_LOT = 1001;        // flush when this many were already written
constexpr int kFLUSH_CALME = 501;       // flush after a quiet second from this many
constexpr auto kATTENTE = std::chrono::milliseconds(1000);

}  // namespace

CLogExecution::CLogExecution(CLogAudit* pclProprietaire, int nGenre, u32 nTypeFichier)
    : m_pclProprietaire(pclProprietaire), m_nGenre(nGenre), m_clFichier(nTypeFichier),
      m_tabAttente(formatlog::kTAILLE_ANNEAU) {}

CLogExecution::~CLogExecution() {
  Termine();
  if (m_clFichier.bIsOpen()) m_clFichier.Close();
}

bool CLogExecution::bInit(const wchar_t* pszChemin, CXError* pclErreur) {
  m_strNom.Vide();
  // The path is converted for the system with the facade's own rules; a
  // path the pre-creation cannot reach is left to the facade's error.
  bPrepareFichierPrive(pszChemin, formatlog::kMODE_FICHIER);
  if (!m_clFichier.bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN,
                         IXStream::CREATE_CREE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && m_clFichier.pclGetXError() != nullptr) pclErreur->Copy(m_clFichier.pclGetXError());
    return false;
  }
  m_strNom = pszChemin;
  {
    std::lock_guard<std::mutex> verrou(m_clMutex);
    m_bArret = false;
    m_bThreadActif = true;
  }
  try {
    m_clThread = std::thread([this] { __ThreadLog(); });
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> verrou(m_clMutex);
      m_bThreadActif = false;
    }
    m_clFichier.Close();
    m_strNom.Vide();
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_THREAD_LOG);
    return false;
  }
  return true;
}

bool CLogExecution::__bPlein() const {
  return (m_nEcriture + 1) % formatlog::kTAILLE_ANNEAU == m_nLecture;
}

bool CLogExecution::Ecrit(const CKLBIN& clRecord, const CKLBIN* pclExtra) {
  if (static_cast<u32>(clRecord.nGetTaille()) > formatlog::kLONGUEUR_MAX) return false;
  std::unique_lock<std::mutex> verrou(m_clMutex);
  while (m_bThreadActif && !m_bArret && (m_bVidage || __bPlein())) {
    m_bVidage = true;
    m_cvTravail.notify_one();
    m_cvPlace.wait(verrou);
  }
  if (!m_bThreadActif || m_bArret) return false;
  CAttente& st = m_tabAttente[static_cast<std::size_t>(m_nEcriture)];
  st.clRecord = clRecord;
  if (pclExtra != nullptr) {
    st.clExtra = *pclExtra;
  } else {
    st.clExtra.Vide();
  }
  ++m_nEnAttente;
  m_nEcriture = (m_nEcriture + 1) % formatlog::kTAILLE_ANNEAU;
  verrou.unlock();
  m_cvTravail.notify_one();
  return true;
}

void CLogExecution::_vEcritTrame(const CKLBIN& clRecord, const CKLBIN& clExtra) {
  const u32 nRecord = static_cast<u32>(clRecord.nGetTaille());
  const u32 nExtra = static_cast<u32>(clExtra.nGetTaille());
  std::vector<u8> tab(formatlog::kTAILLE_LONGUEUR_TRAME + nRecord + nExtra);
  tab[0] = static_cast<u8>(nRecord & 0xFF);
  tab[1] = static_cast<u8>(nRecord >> 8);
  if (nRecord != 0) std::memcpy(tab.data() + 2, clRecord.pbyGet(), nRecord);
  if (nExtra != 0) std::memcpy(tab.data() + 2 + nRecord, clExtra.pbyGet(), nExtra);
  // Write errors are not reported: the thread goes on with the next record.
  u32 nFait = 0;
  m_clFichier.bWrite(tab.data(), static_cast<u32>(tab.size()), &nFait);
}

void CLogExecution::__Flush() {
  m_clFichier.bFlush();
  m_nDepuisFlush = 0;
}

void CLogExecution::__ThreadLog() {
  std::unique_lock<std::mutex> verrou(m_clMutex);
  for (;;) {
    const bool bReveil =
        m_cvTravail.wait_for(verrou, kATTENTE, [this] { return m_bArret || m_bVidage || m_nEnAttente > 0; });
    if (!bReveil) {
      if (m_nDepuisFlush >= kFLUSH_CALME) __Flush();
      continue;
    }
    if (m_bVidage || m_bArret) {
      // Drain everything pending, the mutex held, then wake the callers.
      while (m_nLecture != m_nEcriture) {
        CAttente& st = m_tabAttente[static_cast<std::size_t>(m_nLecture)];
        _vEcritTrame(st.clRecord, st.clExtra);
        st.clRecord.Vide();
        st.clExtra.Vide();
        m_nLecture = (m_nLecture + 1) % formatlog::kTAILLE_ANNEAU;
      }
      m_nEnAttente = 0;
      m_bVidage = false;
      __Flush();
      m_cvPlace.notify_all();
      if (m_bArret) break;
      continue;
    }
    CAttente st;
    std::swap(st, m_tabAttente[static_cast<std::size_t>(m_nLecture)]);
    --m_nEnAttente;
    m_nLecture = (m_nLecture + 1) % formatlog::kTAILLE_ANNEAU;
    verrou.unlock();
    _vEcritTrame(st.clRecord, st.clExtra);
    const bool bFlush = m_nDepuisFlush >= kFLUSH_LOT;
    ++m_nDepuisFlush;
    if (bFlush) __Flush();
    st = CAttente();
    verrou.lock();
  }
  m_bThreadActif = false;
  m_cvPlace.notify_all();
}

void CLogExecution::Termine() {
  {
    std::lock_guard<std::mutex> verrou(m_clMutex);
    if (!m_clThread.joinable()) {
      m_strNom.Vide();
      return;
    }
    m_bArret = true;
  }
  m_cvTravail.notify_one();
  m_clThread.join();
  m_strNom.Vide();
}

int CLogExecution::nGetEnAttente() const {
  std::lock_guard<std::mutex> verrou(m_clMutex);
  return m_nEnAttente;
}

bool CLogExecution::bVidageDemande() const {
  std::lock_guard<std::mutex> verrou(m_clMutex);
  return m_bVidage;
}

void CLogExecution::AjouteTraitement(const CLocalisation* pclLocalisation) {
  if (pclLocalisation == nullptr) return;
  auto* pcl = const_cast<CLocalisation*>(pclLocalisation)->vpclGetCLocalisationTraitement();
  if (pcl == nullptr || pcl->pclGetTraitement() == nullptr) return;
  AjouteTraitement(pcl->pclGetTraitement(), pcl->pclGetContexte());
}

void CLogExecution::AjouteTraitement(const CCodeTraitement* pclTraitement, const CContexteExecution* pclContexte) {
  if (pclTraitement == nullptr) return;
  auto* pcl = const_cast<CCodeTraitement*>(pclTraitement);
  const u32 dwMarque = s_dwMarqueTraitement(m_nGenre);
  if ((std::atomic_ref<u32>(pcl->m_dwFlagsLog).fetch_or(dwMarque) & dwMarque) != 0) return;
  pcl->LoadDebugInfo();
  const CCodeInfo* pclDescription = pcl->pclGetDescription();
  const CElementExecution* pclElement = pclDescription != nullptr ? pclDescription->m_pclElement : nullptr;
  CKLBIN clRecord;
  formatlog::Traitement(clRecord, m_pclProprietaire, pclContexte != nullptr ? pclContexte->vwGetLogID() : 0,
                        pcl->qwGetIdObjet(), pcl->dwGetIdCode(), pcl->pszGetNomParent(), pcl->pszGetNomInterne(),
                        pcl->dwGetTypeFichier(), pcl->dwGetTypeCode(),
                        pclElement != nullptr ? pclElement->m_nNumeroLocalisation : 0);
  Ecrit(clRecord);
}

}  // namespace vj
