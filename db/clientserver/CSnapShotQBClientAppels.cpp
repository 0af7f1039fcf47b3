// What the server's calls to the client reach in a server view: its place
// in the cache manager's table, and the errors the server meets while it
// builds the view's pages.
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

CQBClient* CSnapShotQBClient::pclGetClientServeur() const {
  return m_pclCnx != nullptr ? m_pclCnx->pclGetClient() : nullptr;
}

void CSnapShotQBClient::xRegisterServeur() {
  if (m_bInscrite || gpclQBManager == nullptr) return;
  // The table lives while a view is in it.
  gpclQBManager->InitCacheManagerWithRef();
  try {
    gpclCacheManager->AddSnapShotQBClient(this);
  } catch (...) {
    gpclQBManager->ReleaseCacheManager();
    throw;
  }
  m_bInscrite = true;
}

void CSnapShotQBClient::__UnregisterServeur() {
  if (!m_bInscrite) return;
  m_bInscrite = false;
  // Once out of the table no call reaches the view: a call at work on it
  // holds the snapshots mutex, which the removal waits for.
  if (gpclCacheManager != nullptr) gpclCacheManager->RemoveSnapShotQBClient(m_nIdServeur, this);
  if (gpclQBManager != nullptr) gpclQBManager->ReleaseCacheManager();
}

void CSnapShotQBClient::SetErrorDuringThreadFilling(const CXError& clErreur) {
  {
    // Its own lock, not the view's section: the calls come holding the
    // snapshots mutex, which the view's end takes inside its section.
    const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
    if (m_pclErreurServeur == nullptr) m_pclErreurServeur = std::make_unique<_CXErrorModule7>();
    m_pclErreurServeur->Copy(clErreur);
    m_bErreurDuLien = false;
  }
  m_clSorter.Post();
}

void CSnapShotQBClient::__GardeErreurLien(const CXError& clErreur) {
  {
    const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
    if (m_bRemplissageFini) return;
    if (m_pclErreurServeur == nullptr) m_pclErreurServeur = std::make_unique<_CXErrorModule7>();
    m_pclErreurServeur->Copy(clErreur);
    m_bErreurDuLien = true;
  }
  m_clSorter.Post();
}

void CSnapShotQBClient::__DebutRemplissageErreurs() {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
  m_bRemplissageFini = false;
}

void CSnapShotQBClient::__FinRemplissageErreurs() {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
  m_bRemplissageFini = true;
  if (m_bErreurDuLien) m_pclErreurServeur.reset();
  m_bErreurDuLien = false;
}

bool CSnapShotQBClient::bErrorDuringThreadFillingKept() const {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
  return m_pclErreurServeur != nullptr;
}

std::unique_ptr<CXError> CSnapShotQBClient::__pclPrendErreurServeur() {
  const std::lock_guard<std::mutex> verrou(m_mutexErreurServeur);
  m_bErreurDuLien = false;
  return std::move(m_pclErreurServeur);
}

CXError* CSnapShotQBClient::vpclGetLastFillingError() const {
  if (CXError* pcl = CSnapShot::vpclGetLastFillingError()) return pcl;
  // Only a fill still running has met the link's failure.
  if (bFillTerminated()) return nullptr;
  const CQBClient* pclClient = pclGetClientServeur();
  _CXErrorModule7 clLien;
  if (pclClient == nullptr || !pclClient->bGetErreurLien(&clLien)) return nullptr;
  // The fill hands it to the program as a server's error. It is not asked
  // for it again here: the copy it would give names the view, and the
  // fill has most often not taken the error yet.
  const_cast<CSnapShotQBClient*>(this)->__GardeErreurLien(clLien);
  return nullptr;
}

void CSnapShotQBClient::vSetFillingErrorHandled(bool bHandled) {
  const u32 eAvant = m_eEtatErreur.load();
  CSnapShot::vSetFillingErrorHandled(bHandled);
  if (eAvant != kERREUR_EN_ATTENTE && eAvant != kERREUR_PRISE) return;
  // The fill thread holds the view's section now and then while it waits
  // for the decision: the wait is outside it, on the fill thread's signal
  // that it took the decision; the fill's end, which gives no signal, is
  // seen at the next look, a tenth of a second on at most.
  // (The thread's structure may free itself at its end: its state is not
  // read here, the fill's end is.)
  {
    std::unique_lock<std::mutex> verrou(m_mutexDecision);
    while (!bFillTerminated() && m_eEtatErreur.load() != kERREUR_AUCUNE)
      m_cvDecision.wait_for(verrou, std::chrono::milliseconds(100));
  }
  // The server learns the decision too.
  if (m_pclCnx == nullptr || m_nIdServeur == 0) return;
  CQBClient* pclClient = tmserveur::xpclClient(m_pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur).n8(bHandled ? 1 : 0);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_DECISION_ERREUR, clChamps, nullptr, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclCnx, nStatus);
}

void CSnapShotQBClient::__SignaleDecision() {
  { const std::lock_guard<std::mutex> verrou(m_mutexDecision); }
  m_cvDecision.notify_all();
}

}  // namespace vj
