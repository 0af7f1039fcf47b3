#include "db/clientserver/CSnapShotFactoryQBClient.h"

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSFQ_SOURCE = 33;
constexpr u32 kSFQ_PARTIE_ROUTAGE = 0;
constexpr u32 kSFQ_PARTIE_INFOS = 1;
constexpr u32 kSFQ_PARTIE_ETAT = 3;

// Part n of the reply; 72326 when it has none.
void SFQ_xPartie(const CVJBuffer& clReponse, u32 n, CVJBuffer* pclPartie, unsigned int nPoint) {
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), n, pclPartie))
    xThrowError(kSFQ_SOURCE, nPoint, kQB_ERREUR_GPF);
}

}  // namespace

CTableMemoryQBClient::~CTableMemoryQBClient() {
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
}

void CTableMemoryQBClient::xInit(CTableManager* pclTableManager, CTableDesc* pclDesc,
                                 CNAQBConnectionDescription* pclConnexion, CDataAccessParameters* pclParametres,
                                 IVM* piVM) {
  CSectionTable cs(this);
  CTableMemory::xInit(pclTableManager, pclDesc, pclConnexion, pclParametres, piVM);
  if (pclConnexion != nullptr) pclConnexion->dwAddRef();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pclConnexion;
}

void CSnapShotFactoryQBClient::xInitQBClient(CNAQBConnection* pclCnx, const wchar_t* pszVue, CDataAccess* pclSource,
                                             const wchar_t* pszItems, const CVJBuffer& clReponse) {
  if (m_pclTableManager == nullptr || pclCnx == nullptr || pclSource == nullptr)
    xThrowError(kSFQ_SOURCE, 10, kQB_ERREUR_GPF);
  m_pclCnx = pclCnx;
  m_pclReponse = &clReponse;
  CVJBuffer clPartie;
  SFQ_xPartie(clReponse, kSFQ_PARTIE_ROUTAGE, &clPartie, 11);
  vueserveur::STRoutage st;
  if (!vueserveur::bLitRoutage(&clPartie, &st)) xThrowError(kSFQ_SOURCE, 12, kQB_ERREUR_GPF);
  m_llOffsetRoutage = st.llOffset;
  m_nTailleRoutage = st.nTaille;
  xpclInitSSTableDesc(pszVue, pclSource, pszItems != nullptr && *pszItems != 0 ? pszItems : L"*", kMODE_ROUTAGE);
  _vxInitSSTable();
  _xInitSSAccess(kMODE_ROUTAGE);
  SFQ_xPartie(clReponse, kSFQ_PARTIE_ETAT, &clPartie, 13);
  static_cast<CSnapShotQBClient*>(m_pclSnapShot)->xDeserializeSnapShotAfterInit(&clPartie);
}

void CSnapShotFactoryQBClient::_vxInitSSTable() {
  CDataAccessParameters* pclParametres = m_pclTableManager->pclAjouteDataAccessParameters(m_sNom.c_str());
  auto* pclTable = new CTableMemoryQBClient(m_pclDesc->pszGetLogicalName(), m_pclTableManager->nGetIdContexte());
  // The road's own user, given back once the view holds the table.
  pclTable->_AddRefQBManager(0);
  try {
    const CContext* pclContexte = m_pclTableManager->pclGetContext();
    pclTable->xInit(m_pclTableManager, m_pclDesc, m_pclCnx->pclGetDescription(), pclParametres,
                    pclContexte != nullptr ? pclContexte->piGetVM() : nullptr);
    CVJBuffer clInfos;
    SFQ_xPartie(*m_pclReponse, kSFQ_PARTIE_INFOS, &clInfos, 14);
    if (!pclTable->bDeserializeInfos(&clInfos, nullptr)) xThrowError(kSFQ_SOURCE, 15, kQB_ERREUR_GPF);
    if (gpclQBManager != nullptr) gpclQBManager->xAddTable(pclTable);
  } catch (...) {
    pclTable->dwReleaseQBManager(0);
    throw;
  }
  m_pclTable = pclTable;
}

CSnapShot* CSnapShotFactoryQBClient::_vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) {
  CSnapShotQBClient* pcl = CSnapShotQBClient::pclCreateSnapShotQBClient(
      m_pclCnx, m_sNom.c_str(), m_pclTable, pclParametres, m_pclTableManager->pclGetContext(), eMode);
  try {
    pcl->xSetTableSrc(m_pclSource->pszGetName());
    pcl->SetRouting(m_llOffsetRoutage, m_nTailleRoutage);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

}  // namespace vj
