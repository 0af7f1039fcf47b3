/*
 * Carries each operation on a query node's saved position through the tree of positions nested in
 * it, recursing until positions that nest nothing. The derived kinds supply the slot count and
 * their own fields through virtual hooks, while the walks, the reference counts and the byte
 * layout stay here. Writing and reading must visit the same parts in the same order.
 */
#include "db/query/CRecordedPositionQuery.h"

#include "db/items/LectureBornee.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CRecordedPositionNested::~CRecordedPositionNested() {
  // Both slots are walked, without _nNested(): the derived part is already gone here, and that
  // method is pure virtual in this class.
  for (CRecordedPosition*& pcl : m_apclNiveau) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
}

void CRecordedPositionNested::SetNested(int i, CRecordedPosition* pcl) {
  if (i < 0 || i >= _nNested()) return;
  // Referenced before the old one is released, so that setting the position already held cannot
  // destroy it.
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_apclNiveau[i] != nullptr) m_apclNiveau[i]->dwRelease();
  m_apclNiveau[i] = pcl;
}

void CRecordedPositionNested::Deactivate() {
  for (int i = 0; i < _nNested(); ++i) {
    if (m_apclNiveau[i] != nullptr) m_apclNiveau[i]->Deactivate();
  }
  CRecordedPosition::Deactivate();
}

void CRecordedPositionNested::vUnvalidate() {
  for (int i = 0; i < _nNested(); ++i) {
    if (m_apclNiveau[i] != nullptr) m_apclNiveau[i]->vUnvalidate();
  }
}

void CRecordedPositionNested::vSetHEndehors() {
  for (int i = 0; i < _nNested(); ++i) {
    if (m_apclNiveau[i] != nullptr) m_apclNiveau[i]->vSetHEndehors();
  }
  CRecordedPosition::vSetHEndehors();
}

bool CRecordedPositionNested::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const {
  *p << byGetKindCS();
  if (!CRecordedPosition::bSerializeCS(p, piPair, nFlags)) return false;
  _vSerializeOwn(p);
  for (int i = 0; i < _nNested(); ++i) {
    if (m_apclNiveau[i] == nullptr) {
      *p << static_cast<u8>(0);  // no object
    } else if (!m_apclNiveau[i]->bSerializeCS(p, piPair, nFlags)) {
      return false;
    }
  }
  return true;
}

bool CRecordedPositionNested::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  if (!CRecordedPosition::bDeserializeCS(p, piPair, nFlags) || !_vbDeserializeOwn(p)) return false;
  for (int i = 0; i < _nNested(); ++i) {
    SetNested(i, nullptr);
    if (p->dwGetReste() == 0) return false;
    // The byte is only looked at: a non-zero one is the kind byte and stays for the reader below.
    // A cartesian with no left side has 0 here, skipped before the right side is read.
    if (p->pGetBuffer()[p->dwGetOffset()] == 0) {
      p->Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
      continue;
    }
    CRecordedPosition* pcl = xpclReadRecordedPositionCS(p, piPair, nFlags);
    if (pcl == nullptr) return false;
    SetNested(i, pcl);
  }
  return true;
}

void CRecordedPositionNested::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource,
                                            CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  CRecordedPosition::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pcl = dynamic_cast<const CRecordedPositionNested*>(pclSource);
  // _vCopyOwn casts the source to its own kind unchecked, so a source of another kind gives only
  // its base part.
  if (pcl == nullptr || pcl->veGetType() != veGetType()) return;
  _vCopyOwn(pcl);
  for (int i = 0; i < _nNested(); ++i) {
    const CRecordedPosition* pclNiveau = pcl->m_apclNiveau[i];
    CRecordedPosition* pclCopie = nullptr;
    if (pclNiveau != nullptr) {
      // A position already copied through this table is shared again, not duplicated.
      pclCopie = static_cast<CRecordedPosition*>(_spCopieFaite(pclCopies, pclNiveau));
      if (pclCopie == nullptr) pclCopie = pclNiveau->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    }
    SetNested(i, pclCopie);
  }
}

CRecordedPosition* CRecordedPositionNested::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                             ICopyContextInfo* piInfo, u32 nOptions) const {
  CRecordedPositionNested* pcl = _vpclNouveau();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    // Forgotten before the delete, so that the table keeps no pointer to a freed copy.
    _sOublieCopie(pclCopies, this, pcl);
    delete pcl;
    throw;
  }
  return pcl;
}

// Member 2 with no position gives, after the base part, 02 00 00 00 then 00.
void CRecordedPositionUnion::_vSerializeOwn(CVJBuffer* p) const { *p << m_nMembre; }

bool CRecordedPositionUnion::_vbDeserializeOwn(CVJBuffer* p) { return bLitBorne(p, &m_nMembre); }

}  // namespace vj
