#include "db/access/CStatusItem.h"

#include "db/access/CStatusTable.h"

namespace vj {

namespace {

// A management object with the statuses of a new item status.
CItemManagment* StatusItem_pclNouvelle() {
  auto* pcl = new CItemManagment();
  pcl->dwAddRef();
  pcl->m_bDoublons = true;
  pcl->m_eMemo = CItemManagment::kMEMO_AUTRE;
  pcl->m_eEspace = 0;
  pcl->m_nPageMin = 1;
  pcl->m_nPageMax = 50;
  pcl->m_nPageTaille = 1000;
  return pcl;
}

}  // namespace

CStatusItem::CStatusItem() : m_pclGestion(StatusItem_pclNouvelle()) {}

CStatusItem::CStatusItem(const CStatusTable& clTable) : m_pclGestion(StatusItem_pclNouvelle()) {
  for (int n : {0, 5, 15, 19, 20, 21}) nSetStatus(n, clTable.nGetStatus(n));
}

CStatusItem::CStatusItem(const CStatusItem& cl) : CVJUnknown(cl), m_pclGestion(StatusItem_pclNouvelle()) {
  for (int n : {0, 5, 15, 19, 20, 21}) nSetStatus(n, cl.nGetStatus(n));
}

CStatusItem::~CStatusItem() { m_pclGestion->dwRelease(); }

int CStatusItem::nGetStatus(int nStatus) const {
  switch (nStatus) {
    case 0: return m_pclGestion->m_bDoublons ? 1 : 0;
    case 5: return m_pclGestion->m_eMemo;
    case 15: return m_pclGestion->m_eEspace;
    case 19: return static_cast<int>(m_pclGestion->m_nPageMin);
    case 20: return static_cast<int>(m_pclGestion->m_nPageMax);
    case 21: return static_cast<int>(m_pclGestion->m_nPageTaille);
    default: return 0;
  }
}

int CStatusItem::nSetStatus(int nStatus, int nValeur) {
  const int nAvant = nGetStatus(nStatus);
  switch (nStatus) {
    case 0: m_pclGestion->m_bDoublons = static_cast<u8>(nValeur) != 0; break;
    case 5: m_pclGestion->m_eMemo = nValeur; break;
    case 15: m_pclGestion->m_eEspace = nValeur; break;
    case 19: m_pclGestion->m_nPageMin = static_cast<u32>(nValeur); break;
    case 20: m_pclGestion->m_nPageMax = static_cast<u32>(nValeur); break;
    case 21: m_pclGestion->m_nPageTaille = static_cast<u32>(nValeur); break;
    default: return 0;
  }
  return nAvant;
}

bool CStatusItem::bEquals(const CStatusItem& cl) const {
  for (int n : {0, 5, 15, 19, 20, 21}) {
    if (nGetStatus(n) != cl.nGetStatus(n)) return false;
  }
  return true;
}

}  // namespace vj
