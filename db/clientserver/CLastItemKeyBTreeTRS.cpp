/*
 * Pairs two B-tree key states, the inherited one and m_pclSecond, and a selector byte decides
 * which of them supplies the fused value. Serialising, server information and copying handle the
 * inherited state first and the second after it. A copy from a source of another class reaches
 * only the inherited state.
 */
#include "db/clientserver/CLastItemKeyBTreeTRS.h"

#include "db/items/LectureBornee.h"

namespace vj {

// Both states use the same key size. The reference taken here is the one the destructor gives
// back.
CLastItemKeyBTreeTRS::CLastItemKeyBTreeTRS(u32 nTailleCle)
    : CLastItemKeyBTree(nTailleCle), m_pclSecond(new CLastItemKeyBTree(nTailleCle)) {
  m_pclSecond->dwAddRef();
}

CLastItemKeyBTreeTRS::~CLastItemKeyBTreeTRS() { m_pclSecond->dwRelease(); }

const u8* CLastItemKeyBTreeTRS::vpGetFusionnedValue() const {
  // Any selector other than 0 picks the second state.
  return m_bySelecteur != 0 ? m_pclSecond->vpGetFusionnedValue() : CLastItemKeyBTree::vpGetFusionnedValue();
}

bool CLastItemKeyBTreeTRS::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const {
  *p << kGENRE_CS_TRS;
  if (!CLastItemKeyBTree::bSerializeCS(p, piPair, nFlags)) return false;
  *p << m_byMode << m_bySelecteur;
  return m_pclSecond->bSerializeCS(p, piPair, nFlags);
}

// Starts after the kGENRE_CS_TRS byte, which the caller has consumed. Each nested state still has
// its own kind byte, checked here before its reader runs. Mode and selector wait in locals, so a
// failure leaves them unchanged, though the inherited state may already be overwritten.
bool CLastItemKeyBTreeTRS::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  u8 byGenre = 0;
  if (!bLitBorne(p, &byGenre) || byGenre != CLastItemKeyBTree::kGENRE_CS) return false;
  if (!CLastItemKeyBTree::bDeserializeCS(p, piPair, nFlags)) return false;
  u8 byMode = 0;
  u8 bySelecteur = 0;
  if (!bLitBorne(p, &byMode) || !bLitBorne(p, &bySelecteur)) return false;
  if (!bLitBorne(p, &byGenre) || byGenre != CLastItemKeyBTree::kGENRE_CS) return false;
  if (!m_pclSecond->bDeserializeCS(p, piPair, nFlags)) return false;
  // Only the two low bits of the mode are kept: 6 becomes 2. The selector is kept whole.
  m_byMode = static_cast<u8>(byMode & 0x03);
  m_bySelecteur = bySelecteur;
  return true;
}

void CLastItemKeyBTreeTRS::vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const {
  CLastItemKeyBTree::vGetInfoForServer(pclClient, piInfo);
  m_pclSecond->vGetInfoForServer(pclClient, piInfo);
}

void CLastItemKeyBTreeTRS::vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource,
                                        const CHashInfoCpyCtx* pclTable) {
  CLastItemKeyBTree::vxCopyServer(pclClient, pclSource, pclTable);
  const auto* pcl = dynamic_cast<const CLastItemKeyBTreeTRS*>(pclSource);
  // A source without a second state is no error: mode, selector and second state stay as they
  // were.
  if (pcl == nullptr) return;
  m_byMode = pcl->m_byMode;
  m_bySelecteur = pcl->m_bySelecteur;
  m_pclSecond->vxCopyServer(pclClient, pcl->m_pclSecond, pclTable);
}

void CLastItemKeyBTreeTRS::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource,
                                         CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  CLastItemKeyBTree::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pcl = dynamic_cast<const CLastItemKeyBTreeTRS*>(pclSource);
  if (pcl == nullptr) return;
  // The place alone would leave the second state's keep count, ids, cache
  // index, item id and tests behind: it is copied as a state of its own.
  try {
    m_pclSecond->vxCopyContext(pclContexte, pcl->m_pclSecond, pclCopies, piInfo, nOptions);
  } catch (...) {
    // The table of copies belongs to the caller and outlives this failure, so the pair is handed
    // to _sOublieCopie before the exception goes on.
    _sOublieCopie(pclCopies, pcl->m_pclSecond, m_pclSecond);
    throw;
  }
}

void CLastItemKeyBTreeTRS::_vCopiePlace(const CLastItem* pclSource) {
  CLastItemKeyBTree::_vCopiePlace(pclSource);
  const auto* pcl = dynamic_cast<const CLastItemKeyBTreeTRS*>(pclSource);
  if (pcl == nullptr) return;
  m_byMode = pcl->m_byMode;
  m_bySelecteur = pcl->m_bySelecteur;
  // The second state takes xInit and then the place, both from the source's second state; the
  // inherited part takes only its place here.
  m_pclSecond->xInit(pcl->m_pclSecond, true, true);
  m_pclSecond->_vCopiePlace(pcl->m_pclSecond);
}

}  // namespace vj
