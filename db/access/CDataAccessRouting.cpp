// The routing of a data access kept aside with its current position, and
// put back with it; the routing of an access on a table.
#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

void* CRecordRoutingTAS::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRecordRoutingTAS, kMAX_ROUTAGES_LIBRES>(nTaille);
}

void CRecordRoutingTAS::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRecordRoutingTAS, kMAX_ROUTAGES_LIBRES>(p, nTaille);
}

void CDataAccess::vxSaveCurrentRecordAndPosition() {
  if (m_pclRouting == nullptr) {
    m_pclRoutingSauve.reset();
  } else {
    if (m_pclRoutingSauve == nullptr)
      m_pclRoutingSauve.reset(m_pclRouting->vxpclCopyContext(nullptr, nullptr, nullptr, 0));
    if (m_pclRoutingSauve != nullptr) m_pclRoutingSauve->CopySlot(*m_pclRouting);
  }
  m_byEtatSauve = m_byEtat1 & (kETAT1_EN_DEHORS | kETAT1_TROUVE);
}

void CDataAccess::vxRestoreRecordAndPosition() {
  if (m_pclRoutingSauve == nullptr) {
    m_pclRouting.reset();
  } else if (m_pclRouting == nullptr) {
    m_pclRouting = std::move(m_pclRoutingSauve);
  } else {
    m_pclRouting->CopySlot(*m_pclRoutingSauve);
    m_pclRoutingSauve.reset();
  }
  SetHEnDehors((m_byEtatSauve & kETAT1_EN_DEHORS) != 0);
  SetHTrouve((m_byEtatSauve & kETAT1_TROUVE) != 0);
}

void CDataAccess::xInitRouting() { __xPasEncore(80); }
void CDataAccess::SerializeRouting(CRecord* /*pclResultat*/) { __xPasEncore(81); }
void CDataAccess::SerializeRoutingNewRecord(CRecord* /*pclResultat*/) { __xPasEncore(82); }
void CDataAccess::DeserializeRouting(const CRecord* /*pclResultat*/) { __xPasEncore(83); }

// ---- An access on a table.

namespace {
// The slot of the routing inside the result record: 72326 without a
// routing or when the slot does not lie inside the record's data.
u32 nRoutingTableSlot(const CDataAccess& cl, const CRecord* pclResultat) {
  const CRecordRouting* pcl = cl.pclGetRecordRouting();
  if (pcl == nullptr || pclResultat == nullptr ||
      static_cast<u64>(pcl->nGetRoutingOffset()) + sizeof(i64) > pclResultat->nGetDataSize())
    xThrowError(27, 86, kQB_ERREUR_GPF);
  return pcl->nGetRoutingOffset();
}
}  // namespace

void CDataAccessRoutingTable::xInitRouting() {
  CSection cs(this);
  if (pclGetRecordRouting() == nullptr) _SetRecordRouting(new CRecordRoutingTAS());
}

void CDataAccessRoutingTable::SerializeRouting(CRecord* pclResultat) {
  CSection cs(this);
  const u32 nOffset = nRoutingTableSlot(*this, pclResultat);
  // At every row a view keeps: a table access's record, and a data file
  // record's place, read without their calls.
  const CRecord* pcl = pclRecordCourantDe(this);
  const i64 ll = pcl != nullptr ? pcl->vllGetRecnum() : -1;
  CRecordQB* pclQB = pclCommeRecordQB(pclResultat);
  std::memcpy(pclQB != nullptr ? (*pclQB)[nOffset] : (*pclResultat)[nOffset], &ll, sizeof(ll));
}

void CDataAccessRoutingTable::SerializeRoutingNewRecord(CRecord* pclResultat) {
  CSection cs(this);
  const u32 nOffset = nRoutingTableSlot(*this, pclResultat);
  const i64 ll = -1;
  std::memcpy((*pclResultat)[nOffset], &ll, sizeof(ll));
}

void CDataAccessRoutingTable::DeserializeRouting(const CRecord* pclResultat) {
  CSection cs(this);
  const u32 nOffset = nRoutingTableSlot(*this, pclResultat);
  i64 ll = -1;
  std::memcpy(&ll, (*pclResultat)[nOffset], sizeof(ll));
  if (CRecord* pcl = vpclGetCurrentRecord()) pcl->m_llNumero = ll;
  if (CRecord* pcl = vpclGetOriginalRecord()) pcl->m_llNumero = ll;
  SetHEnDehors(false);
}

}  // namespace vj
