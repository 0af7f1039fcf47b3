// The context's sessions on its database servers: the end of the context's
// remote objects when its analysis closes (one request per server client,
// whatever the number of connections sharing it), the context's part in the
// reconnection of a broken link, and the creation locale the servers are
// told of. Ending and the locale never raise: the objects end on this side
// anyway.
#include <algorithm>
#include <string>
#include <memory>
#include <mutex>
#include <utility>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

// The parts of a termination per connection.
constexpr u32 kTMS_PARTIES_PAR_CONNEXION = 3;
// The kind of a list of saved positions.
constexpr int kTMS_POSITION_LISTE = 0;

}  // namespace

void CTableManager::__DeleteAllDataAccessParametersAndCloseAllDataAccess(CTerminaisonsCS* pclCarte) {
  const CSection cs(this);
  __TerminateDataAccessQBClient(pclCarte);
  __CloseAllDataAccess();
  __DeleteAllDataAccessParameters();
}

void CTableManager::__TerminateDataAccessQBClient(CTerminaisonsCS* pclCarte) {
  const CSection cs(this);
  unsigned int nCurseur = 0;
  std::vector<CDataAccess*> tab;
  // An access under two keys is ended once; the views servers build too.
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    const int eType = pcl->eGetAccessType();
    if (eType != CDataAccessQBClient::kTYPE && eType != CSnapShotQBClient::kTYPE_ACCES) continue;
    if (std::find(tab.begin(), tab.end(), pcl) == tab.end()) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) {
    DeleteDataAccessPosition(pcl);
    CNAQBConnection* pclConnexion = nullptr;
    u32 nId = 0;
    if (pcl->eGetAccessType() == CDataAccessQBClient::kTYPE) {
      pclConnexion = static_cast<CDataAccessQBClient*>(pcl)->pclGetConnexionServeur();
      nId = static_cast<CDataAccessQBClient*>(pcl)->nTerminate();
      // The map keeps the connection until its termination is sent.
      if (pclConnexion != nullptr && nId != 0) pclConnexion->dwAddRef();
    } else {
      // The view's own reference goes with its id.
      nId = static_cast<CSnapShotQBClient*>(pcl)->nTerminateCS(&pclConnexion);
    }
    if (pclConnexion == nullptr || nId == 0) continue;
    auto it = std::find_if(pclCarte->begin(), pclCarte->end(),
                           [pclConnexion](const STTerminaison& st) { return st.pclConnexion == pclConnexion; });
    if (it == pclCarte->end()) {
      try {
        it = pclCarte->insert(pclCarte->end(), STTerminaison{pclConnexion, {}});
      } catch (...) {
        pclConnexion->dwRelease();
        throw;
      }
    }
    try {
      it->tabIdentifiants.push_back(nId);
    } catch (...) {
      pclConnexion->dwRelease();
      throw;
    }
  }
}

void CTableManager::__TerminateCS(CTerminaisonsCS* pclCarte) noexcept {
  struct STSerialiseur {
    CQBClient* pclClient;
    std::unique_ptr<CCorpsClientServeur> pclCorps;
  };
  std::vector<STSerialiseur> tabSerialiseurs;
  for (STTerminaison& st : *pclCarte) {
    CNAQBConnection* pclConnexion = st.pclConnexion;
    const auto nReferences = static_cast<std::size_t>(st.tabIdentifiants.size());
    CQBClient* pclClient = pclConnexion->pclGetClient();
    std::size_t nRendues = 0;
    try {
      if (pclClient != nullptr) {
        auto it = std::find_if(tabSerialiseurs.begin(), tabSerialiseurs.end(),
                               [pclClient](const STSerialiseur& s) { return s.pclClient == pclClient; });
        if (it == tabSerialiseurs.end()) {
          it = tabSerialiseurs.insert(tabSerialiseurs.end(),
                                      STSerialiseur{pclClient, std::make_unique<CCorpsClientServeur>()});
          it->pclCorps->InitSerialisation();
        }
        // The connection's three parts; it gives back the identifiers'
        // references, ours is held across the call.
        pclConnexion->dwAddRef();
        try {
          pclConnexion->TerminateCS(st.tabIdentifiants.data(), static_cast<unsigned int>(nReferences),
                                    it->pclCorps.get());
          nRendues = nReferences;
        } catch (...) {
          pclConnexion->dwRelease();
          throw;
        }
        pclConnexion->dwRelease();
      }
    } catch (...) {
      // Memory refused: this connection's objects end on this side only.
    }
    for (std::size_t i = nRendues; i < nReferences; ++i) pclConnexion->dwRelease();
  }
  pclCarte->clear();
  for (STSerialiseur& st : tabSerialiseurs) {
    try {
      if (!st.pclCorps->bTermineSerialisation()) continue;
      _CXErrorModule7 clErreur;
      st.pclClient->dwTerminate(st.pclCorps->nGetNbParties() / kTMS_PARTIES_PAR_CONNEXION, nGetIdContexte(),
                                st.pclCorps->clGetCorps(), &clErreur);
    } catch (...) {
      // A server that cannot be told ends its objects with its session.
    }
  }
}

void CTableManager::xPreReconnect(CReconnectInfo* pclInfo) {
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur))
    if (pcl->eGetAccessType() == CDataAccessQBClient::kTYPE) static_cast<CDataAccessQBClient*>(pcl)->xPreReconnect(pclInfo);
}

void CTableManager::xReconnect(CReconnectInfo* pclInfo) {
  const wchar_t* pszPoste = m_pclContext != nullptr ? m_pclContext->pszGetStationId() : L"";
  unsigned int nCurseur = 0;
  while (CNAQBConnection* pclConnexion = pclEnumConnection(&nCurseur)) {
    CVJBuffer* pcl = pclInfo->pclGetPartie(pclConnexion, m_pclContext);
    if (pcl == nullptr) continue;
    *pcl << static_cast<u32>(nGetIdContexte());
    for (int i = 0; i < 3; ++i) *pcl << u32{1};
    const CQBClient* pclClient = pclConnexion->pclGetClient();
    if (pclClient != nullptr) {
      const CQBClient::CPair clPair(pclClient);
      CSerialiseClientServeur::SetSimpleString(&clPair, pcl, pszPoste);
    } else {
      CSerialiseClientServeur::SetSimpleString(nullptr, pcl, pszPoste);
    }
    pclInfo->FinPartie();
  }
  // Each access once, whatever its keys: the accesses on servers' tables
  // and the views servers build.
  std::vector<CDataAccess*> tab;
  nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    const int eType = pcl->eGetAccessType();
    if (eType != CDataAccessQBClient::kTYPE && eType != CSnapShotQBClient::kTYPE_ACCES) continue;
    if (std::find(tab.begin(), tab.end(), pcl) == tab.end()) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) {
    if (pcl->eGetAccessType() == CDataAccessQBClient::kTYPE)
      static_cast<CDataAccessQBClient*>(pcl)->vxReconnect(pclInfo);
    else
      static_cast<CSnapShotQBClient*>(pcl)->vxReconnect(pclInfo);
  }
  // The saved positions: the language's, then the table controls'.
  const std::lock_guard<std::recursive_mutex> clPositions(m_mutexPosition);
  for (CIndexedBagRecordedPosition* pclBag : {&m_bagPosition, &m_bagTableFieldPosition}) {
    for (int i = 0; i < pclBag->nGetHaut(); ++i) {
      CRecordedPosition* pcl = pclBag->pclGetSlot(i);
      if (pcl == nullptr) continue;
      if (pcl->veGetType() == kTMS_POSITION_LISTE) {
        static_cast<CRecordedPositionList*>(pcl)->xReconnect(pclInfo);
      } else {
        pcl->vxReconnect(pclInfo);
      }
    }
  }
}

void CTableManager::UpdateCreateLocale() noexcept {
  try {
    const std::wstring sLocale = m_pclContext != nullptr ? m_pclContext->sGetCreateLocale() : std::wstring();
    const wchar_t* pszLocale = sLocale.c_str();
    const CSection cs(this);
    unsigned int nCurseur = 0;
    while (CNAQBConnection* pclConnexion = pclEnumConnection(&nCurseur)) {
      CNAQBConnectionDescription* pclDesc = pclConnexion->pclGetDescription();
      CQBClient* pclClient = pclConnexion->pclGetClient();
      if (pclDesc == nullptr || pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR ||
          !pclConnexion->bEstOuverte() || pclClient == nullptr ||
          !pclClient->vbIsFoncSupported(CQBClient::kFONC_LOCALE_CREATION))
        continue;
      try {
        _CXErrorModule7 clErreur;
        pclClient->dwSetCreateLocale(pclDesc, nGetIdContexte(), pszLocale, &clErreur);
      } catch (...) {
        // One server failing does not keep the others from being told.
      }
    }
  } catch (...) {
  }
}

}  // namespace vj
