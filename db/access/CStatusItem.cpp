/*
 * Keeps six settings of one table item in a reference-counted management object that other holders
 * may share. Each constructor makes a new object filled with defaults, then overwrites its values
 * from the table or the copied item where there is one. The object is not replaced afterwards:
 * changes write its fields in place, so holders see them, and the destructor gives back the item's
 * one reference.
 */
#include "db/access/CStatusItem.h"

#include "db/access/CStatusTable.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

// The class and limit must match those in operator delete, so that a block returns where it came
// from.
void* CStatusItem::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CStatusItem, kMAX_STATUTS_LIBRES>(nTaille);
}

void CStatusItem::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CStatusItem, kMAX_STATUTS_LIBRES>(p, nTaille);
}

namespace {

// Copies the values, not the pointer or the reference count: the target stays the same object for
// its holders.
void StatusItem_Copie(CItemManagment* pclCible, const CItemManagment& clSource) {
  pclCible->m_bDoublons = clSource.m_bDoublons;
  pclCible->m_eMemo = clSource.m_eMemo;
  pclCible->m_eEspace = clSource.m_eEspace;
  pclCible->m_nPageMin = clSource.m_nPageMin;
  pclCible->m_nPageMax = clSource.m_nPageMax;
  pclCible->m_nPageTaille = clSource.m_nPageTaille;
}

}  // namespace

CItemManagment* CStatusItem::s_pclNewDefaultManagment() {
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

CStatusItem::CStatusItem() : m_pclGestion(s_pclNewDefaultManagment()) {}

// A null name is kept as an empty string with m_bNom false. The table's values then replace all
// six defaults.
CStatusItem::CStatusItem(const CStatusTable& clTable, const wchar_t* pszNom)
    : m_sNom(pszNom != nullptr ? pszNom : L""), m_bNom(pszNom != nullptr), m_pclGestion(s_pclNewDefaultManagment()) {
  m_pclGestion->m_bDoublons = clTable.nGetStatus(CStatusTable::STATUS_DOUBLONS) != 0;
  m_pclGestion->m_eMemo = clTable.nGetStatus(CStatusTable::STATUS_MEMO);
  m_pclGestion->m_eEspace = clTable.nGetStatus(CStatusTable::STATUS_ESPACES);
  m_pclGestion->m_nPageMin = static_cast<u32>(clTable.nGetStatus(CStatusTable::STATUS_CACHE_MIN));
  m_pclGestion->m_nPageMax = static_cast<u32>(clTable.nGetStatus(CStatusTable::STATUS_CACHE_MAX));
  m_pclGestion->m_nPageTaille = static_cast<u32>(clTable.nGetStatus(CStatusTable::STATUS_CACHE_PAGE));
}

CStatusItem::CStatusItem(const CStatusItem& cl)
    : CVJUnknown(cl), m_sNom(cl.m_sNom), m_bNom(cl.m_bNom), m_pclGestion(s_pclNewDefaultManagment()) {
  StatusItem_Copie(m_pclGestion, *cl.m_pclGestion);
}

CStatusItem::~CStatusItem() { m_pclGestion->dwRelease(); }

int CStatusItem::nGetStatus(int nStatus) const {
  switch (nStatus) {
    case CStatusTable::STATUS_DOUBLONS: return m_pclGestion->m_bDoublons ? 1 : 0;
    case CStatusTable::STATUS_MEMO: return m_pclGestion->m_eMemo;
    case CStatusTable::STATUS_ESPACES: return m_pclGestion->m_eEspace;
    case CStatusTable::STATUS_CACHE_MIN: return static_cast<int>(m_pclGestion->m_nPageMin);
    case CStatusTable::STATUS_CACHE_MAX: return static_cast<int>(m_pclGestion->m_nPageMax);
    case CStatusTable::STATUS_CACHE_PAGE: return static_cast<int>(m_pclGestion->m_nPageTaille);
    default: return 0;
  }
}

int CStatusItem::nSetStatus(int nStatus, int nValeur) {
  const int nAvant = nGetStatus(nStatus);
  switch (nStatus) {
    // Narrowed to 8 bits before the test: 2 is stored as true and reads back as 1, while 256
    // becomes 0 and is stored as false.
    case CStatusTable::STATUS_DOUBLONS: m_pclGestion->m_bDoublons = static_cast<u8>(nValeur) != 0; break;
    case CStatusTable::STATUS_MEMO: m_pclGestion->m_eMemo = nValeur; break;
    case CStatusTable::STATUS_ESPACES: m_pclGestion->m_eEspace = nValeur; break;
    case CStatusTable::STATUS_CACHE_MIN: m_pclGestion->m_nPageMin = static_cast<u32>(nValeur); break;
    case CStatusTable::STATUS_CACHE_MAX: m_pclGestion->m_nPageMax = static_cast<u32>(nValeur); break;
    case CStatusTable::STATUS_CACHE_PAGE: m_pclGestion->m_nPageTaille = static_cast<u32>(nValeur); break;
    default: return 0;
  }
  return nAvant;
}

void CStatusItem::CopyStatus(const CStatusItem& cl) { StatusItem_Copie(m_pclGestion, *cl.m_pclGestion); }

void CStatusItem::xReprendCopie(const CStatusItem& cl) {
  // The name first: its assignment is the one step that may throw, and
  // leaves the item as it was if it does.
  if (m_sNom != cl.m_sNom) m_sNom = cl.m_sNom;
  // Needed even when the strings match: a nameless item and one named by an empty string differ
  // only in this flag.
  m_bNom = cl.m_bNom;
  StatusItem_Copie(m_pclGestion, *cl.m_pclGestion);
}

bool CStatusItem::bEquals(const CStatusItem& cl) const {
  // Two nameless items match on the name; a nameless one and a named one differ, whatever the
  // string holds.
  return m_bNom == cl.m_bNom && (!m_bNom || m_sNom == cl.m_sNom) &&
         m_pclGestion->m_bDoublons == cl.m_pclGestion->m_bDoublons &&
         m_pclGestion->m_eMemo == cl.m_pclGestion->m_eMemo && m_pclGestion->m_eEspace == cl.m_pclGestion->m_eEspace;
}

}  // namespace vj
