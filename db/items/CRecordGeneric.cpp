/*
 * Makes, copies and stores memory records, adding an original record number and a tag to what
 * CRecordQB does with the image. A clone reuses a free record, copies the image as the record is
 * built, or fills a new record through vxClone; the quick roads need matching types or layouts.
 * Key values are cached in slots of the record, and the image version tells whether a composed
 * key's bytes still hold. xpclGetCloneInto and xpclNewClone return a record with one reference,
 * vxpclGetClone one with none yet.
 */
#include "db/items/CRecordGeneric.h"

#include <typeinfo>

#include "db/items/CItem.h"

namespace vj {

CRecordQB* CRecordGeneric::vxpclGetClone(u32 nFlags) const {
  return __xpclCloneInto(new CRecordGeneric(nGetDataSize(), nGetNullCount()), nFlags);
}

// The reference on pclLibre is used up on every road: it becomes the result's or is released, also
// when the clone throws. The caller must not use pclLibre afterwards except as the returned
// record.
CRecordQB* CRecordGeneric::xpclGetCloneInto(CRecord* pclLibre, u32 nFlags) const {
  CRecordGeneric* pcl = pclCommeRecordGeneric(pclLibre);
  // The new record's layout: this one's sizes, as many key places as null
  // flags (the constructor's).
  if (pcl != nullptr && typeid(*pcl) == typeid(CRecordGeneric) && typeid(*this) == typeid(CRecordGeneric) &&
      pcl->dwGetRefCount() == 1 && pcl->bLibrePourDisposition(*this, nGetNullCount())) {
    pcl->SetFile(pclGetFile(), pclGetBuffer());
    try {
      pcl->vxClone(this, nFlags);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    return pcl;
  }
  if (pclLibre != nullptr) pclLibre->dwRelease();
  CRecordQB* pclNouveau = vxpclGetClone(nFlags);
  pclNouveau->dwAddRef();
  return pclNouveau;
}

CRecordGeneric* CRecordGeneric::xpclNewClone(u32 nTailleDonnees, u32 nNbNull, const CRecord* pclSource,
                                             u32 nFlags) {
  const CRecordGeneric* pclG = (nFlags & kCLONE_DONNEES) != 0 ? pclCommeRecordGeneric(pclSource) : nullptr;
  if (pclG != nullptr && pclG->bImageDeDisposition(nTailleDonnees, nNbNull)) {
    // The image copy brings the header, null flags and data at once, but neither number, tag nor
    // position, so these are set by hand below.
    auto* pcl = new CRecordGeneric(*pclG, true);
    pcl->dwAddRef();
    pcl->m_llNumeroOrigine = pclG->m_llNumeroOrigine;
    pcl->m_dwTag = pclG->m_dwTag;
    if ((nFlags & kCLONE_POSITION) != 0) {
      pcl->m_llNumero = pclG->m_llNumero;
      pcl->m_oOffset = pclG->m_oOffset;
    }
    return pcl;
  }
  auto* pcl = new CRecordGeneric(nTailleDonnees, nNbNull);
  pcl->dwAddRef();
  pcl->SetFlags(0);  // a fresh record has no number yet
  try {
    pcl->vxClone(pclSource, nFlags);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

const u8* CRecordGeneric::vxpGetKeyValueEx(int nCharset, CDataAccess* pclAccess, const CItem* pclItem) {
  if (pclItem == nullptr) return nullptr;
  const int nIndice = pclItem->nGetKeyIndice();
  STValeurCle& st = nIndice >= 0 ? __stValeurCle(static_cast<u32>(nIndice)) : __stValeurCleSansIndice(pclItem);
  // Only a slot found by key index can be reused here, because __MarqueCleARecalculer marks slots
  // by that index; an item without one is computed at each call.
  if (st.pby != nullptr && !st.bARecalculer && nIndice >= 0 && !pclItem->bComposedKey()) return st.pby.get();
  __xDefineKeyValue(pclAccess, pclItem, st, this, nCharset);
  return st.pby.get();
}

namespace {

// A composed key computed from its components' stored bytes alone (no
// memo, no computed item, each component known): its bytes hold while the
// record's data does.
bool bComposeeDesDonnees(const CItem* pclItem) {
  if (!pclItem->bComposedKey() || pclItem->bIsComputed() || pclItem->bComposedWithNotIndexedMemo()) return false;
  for (const CItem::STComposante& st : pclItem->m_tabComposantes) {
    const CItem* pcl = st.pclItem;
    if (pcl == nullptr || pcl->bMemo() || pcl->bIsComputed() || !pcl->bStocke() || pcl->bComposedKey()) return false;
  }
  return true;
}

}  // namespace

const u8* CRecordGeneric::xpGetKeptKeyValue(int nCharset, CDataAccess* pclAccess, const CItem* pclItem) {
  if (pclItem == nullptr || !bComposeeDesDonnees(pclItem)) return vxpGetKeyValueEx(nCharset, pclAccess, pclItem);
  const int nIndice = pclItem->nGetKeyIndice();
  STValeurCle& st = nIndice >= 0 ? __stValeurCle(static_cast<u32>(nIndice)) : __stValeurCleSansIndice(pclItem);
  // A write to a component marks that component's own slot, not the composed key's, so the version
  // is what reveals it. Bytes kept at version 7 are computed again once an item write makes it 8.
  if (st.pby != nullptr && st.bGardee && !st.bARecalculer && st.nVersion == _nGetVersionImage() &&
      st.nCharset == nCharset)
    return st.pby.get();
  __xDefineKeyValue(pclAccess, pclItem, st, this, nCharset);
  // Noted after the computation, so that one that throws is not recorded as current.
  st.bGardee = true;
  st.nVersion = _nGetVersionImage();
  st.nCharset = nCharset;
  return st.pby.get();
}

void CRecordGeneric::vxClone(const CRecord* pclSource, u32 nFlags) {
  const CRecordGeneric* pcl = pclCommeRecordGeneric(pclSource);
  // Kept so that a refused layout or a memo that cannot be copied leaves the number and tag as
  // they were.
  const i64 llAvant = m_llNumeroOrigine;
  const u32 dwAvant = m_dwTag;
  if (pcl != nullptr) {
    m_llNumeroOrigine = pcl->m_llNumeroOrigine;
    m_dwTag = pcl->m_dwTag;
  }
  try {
    CRecordQB::vxClone(pclSource, nFlags);
  } catch (...) {
    m_llNumeroOrigine = llAvant;
    m_dwTag = dwAvant;
    throw;
  }
}

bool CRecordGeneric::bCloneDirectDe(const CRecordGeneric& cl, u32 nFlags) {
  // _bCloneSansMemos does the copy itself, so it must stay last, after both types are known to
  // match.
  if (typeid(*this) != typeid(CRecordGeneric) || typeid(cl) != typeid(CRecordGeneric) || !_bCloneSansMemos(cl, nFlags))
    return false;
  m_llNumeroOrigine = cl.m_llNumeroOrigine;
  m_dwTag = cl.m_dwTag;
  return true;
}

bool CRecordGeneric::bSerialize(CVJBuffer* p, u32 nFlags) const {
  *p << kGENRE_GENERIQUE;
  if (!CRecordQB::bSerialize(p, nFlags)) return false;
  *p << m_llNumeroOrigine << m_dwTag;
  return true;
}

bool CRecordGeneric::bDeserialize(CVJBuffer* p, u32 nFlags) {
  if (p->dwGetReste() < 1) return false;
  u8 byGenre = 0;
  *p >> byGenre;
  // CRecordQB::bDeserialize starts after its own kind byte, so that byte is consumed and checked
  // here.
  if (byGenre != kGENRE_LOCAL) return false;
  // Read into a record of the same layout, taken over only when whole.
  CRecordGeneric cl(nGetDataSize(), nGetNullCount());
  if (__bSansDisposition()) cl.SetLayoutFromForm();
  if (!cl.CRecordQB::bDeserialize(p, nFlags)) return false;
  // The i64 number takes 8 bytes and the u32 tag 4, hence 12.
  if (p->dwGetReste() < 12) return false;
  *p >> cl.m_llNumeroOrigine >> cl.m_dwTag;
  __Reprend(cl);
  m_llNumeroOrigine = cl.m_llNumeroOrigine;
  m_dwTag = cl.m_dwTag;
  return true;
}

}  // namespace vj
