// The readers of objects by their kind byte, local and client/server: the
// kind consumed, a default object of that kind reads the rest of its form.
// They build objects of every layer of the engine (records, memos, links,
// descriptions, browse states, positions of queries), hence their place
// here. A table access
// (kind 2) is not made here: it lives under its context's table manager,
// which opens it, not under a count a reader could hand out.
#include <new>

#include "db/access/CLink.h"
#include "db/clientserver/CLastItemKeyBTreeTRS.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// A reader that may raise (allocation, a memo whose content cannot be
// made): a damaged form then.
template <typename F>
bool bSerObjSansErreur(F f) {
  try {
    return f();
  } catch (const CXError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A record without table: it takes the layout its form gives.
template <typename T>
T* SerObjRecord(T* pcl) {
  pcl->SetLayoutFromForm();
  return pcl;
}

// A counted object of the kind reads its form; empty on a damaged one.
template <typename T, typename F>
CObjetLu SerObjCompte(u8 byGenre, T* pcl, F fLit) {
  pcl->dwAddRef();
  if (!bSerObjSansErreur([&] { return fLit(pcl); })) {
    pcl->dwRelease();
    return CObjetLu(byGenre, static_cast<CVJUnknown*>(nullptr));
  }
  return CObjetLu(byGenre, static_cast<CVJUnknown*>(pcl));
}

CObjetLu SerObjItem(u8 byGenre, CVJBuffer* p, u32 nOptions) {
  auto* pcl = new CItem();
  pcl->AddRef();
  if (!bSerObjSansErreur([&] { return pcl->bDeserialize(p, nOptions); })) {
    pcl->dwRelease();
    return CObjetLu(byGenre, static_cast<CItem*>(nullptr));
  }
  return CObjetLu(byGenre, pcl);
}

// The local forms shared by both readers; empty for any other kind.
CObjetLu SerObjLocal(u8 byGenre, CVJBuffer* p, u32 nOptions) {
  switch (byGenre) {
    case CRecordQB::kGENRE_LOCAL:
      return SerObjCompte(byGenre, SerObjRecord(new CRecordQB(0, 0, 0)), [&](CRecordQB* pcl) { return pcl->bDeserialize(p, nOptions); });
    case CRecordGeneric::kGENRE_GENERIQUE:
      return SerObjCompte(byGenre, SerObjRecord(new CRecordGeneric(0, 0)),
                          [&](CRecordGeneric* pcl) { return pcl->bDeserialize(p, nOptions); });
    case CMemoQBBinary::kTAG_LOCAL:
      return SerObjCompte(byGenre, new CMemoQBBinary(), [&](CMemoQBBinary* pcl) { return pcl->bDeserialize(p, nOptions); });
    case CMemoQBText::kTAG_LOCAL:
      return SerObjCompte(byGenre, new CMemoQBText(), [&](CMemoQBText* pcl) { return pcl->bDeserialize(p, nOptions); });
    case CLink::kOBJET_LIEN:
      return SerObjCompte(byGenre, new CLink(), [&](CLink* pcl) { return pcl->bDeserialize(p, nOptions); });
    case CItem::kGENRE_OBJET:
      return SerObjItem(byGenre, p, nOptions);
    default:
      return CObjetLu(byGenre, static_cast<CVJUnknown*>(nullptr));
  }
}

}  // namespace

CObjetLu& CObjetLu::operator=(CObjetLu&& cl) noexcept {
  if (this == &cl) return *this;
  Libere();
  m_byGenre = cl.m_byGenre;
  m_pclObjet = std::exchange(cl.m_pclObjet, nullptr);
  m_pclItem = std::exchange(cl.m_pclItem, nullptr);
  m_pclDesc = std::exchange(cl.m_pclDesc, nullptr);
  return *this;
}

void CObjetLu::Libere() {
  if (CVJUnknown* pcl = std::exchange(m_pclObjet, nullptr); pcl != nullptr) pcl->dwRelease();
  if (CItem* pcl = std::exchange(m_pclItem, nullptr); pcl != nullptr) pcl->dwRelease();
  if (CTableDesc* pcl = std::exchange(m_pclDesc, nullptr); pcl != nullptr) pcl->dwRelease();
}

CObjetLu CSerializeRPC::pclDeserializeObject(CVJBuffer* pclBuffer, u32 nOptions) {
  u8 byGenre = 0;
  if (pclBuffer == nullptr || !pclBuffer->Get(&byGenre, 1)) return CObjetLu();
  return SerObjLocal(byGenre, pclBuffer, nOptions);
}

CObjetLu CSerialiseClientServeur::pclDeserializeObjectCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer,
                                                         u32 nOptions, void* pContexte,
                                                         IEnumerationCombinaisonManager* piManager) {
  u8 byGenre = 0;
  if (pclBuffer == nullptr || !pclBuffer->Get(&byGenre, 1)) return CObjetLu();
  CVJBuffer* p = pclBuffer;
  switch (byGenre) {
    case CLastItem::kGENRE_CS:
      return SerObjCompte(byGenre, new CLastItem(0), [&](CLastItem* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CLastItemKeyBTree::kGENRE_CS:
      return SerObjCompte(byGenre, new CLastItemKeyBTree(0),
                          [&](CLastItemKeyBTree* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CLastItemKeyMemory::kGENRE_CS:
      return SerObjCompte(byGenre, new CLastItemKeyMemory(0),
                          [&](CLastItemKeyMemory* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CLastItemKeyBTreeTRS::kGENRE_CS_TRS:
      return SerObjCompte(byGenre, new CLastItemKeyBTreeTRS(0),
                          [&](CLastItemKeyBTreeTRS* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CRecordedPositionQuery::kGENRE_CS:
      return SerObjCompte(byGenre, new CRecordedPositionQuery(),
                          [&](CRecordedPositionQuery* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CRecordedPositionCartesian::kGENRE_CS:
      return SerObjCompte(byGenre, new CRecordedPositionCartesian(),
                          [&](CRecordedPositionCartesian* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CRecordedPositionUnion::kGENRE_CS:
      return SerObjCompte(byGenre, new CRecordedPositionUnion(),
                          [&](CRecordedPositionUnion* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CTableDesc::kTAG_CS: {
      auto* pcl = new CTableDesc();
      pcl->dwAddRef();
      if (!bSerObjSansErreur([&] { return pcl->bDeserializeCS(p, piPeer, nOptions, pContexte); })) {
        pcl->dwRelease();
        return CObjetLu(byGenre, static_cast<CTableDesc*>(nullptr));
      }
      return CObjetLu(byGenre, pcl);
    }
    case CMemoQBText::kTAG_CS:
      return SerObjCompte(byGenre, new CMemoQBText(), [&](CMemoQBText* pcl) {
        return pcl->bDeserializeCS(p, const_cast<IFoncSupported*>(piPeer), nOptions);
      });
    case CMemoQBBinary::kTAG_CS:
      return SerObjCompte(byGenre, new CMemoQBBinary(),
                          [&](CMemoQBBinary* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions); });
    case CRecordQB::kGENRE_CS:
      return SerObjCompte(byGenre, SerObjRecord(new CRecordQB(0, 0, 0)),
                          [&](CRecordQB* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions, pContexte); });
    case CRecordGeneric::kGENRE_GENERIQUE_CS:
      return SerObjCompte(byGenre, SerObjRecord(new CRecordGeneric(0, 0)),
                          [&](CRecordGeneric* pcl) { return pcl->bDeserializeCS(p, piPeer, nOptions, pContexte); });
    case CItem::kGENRE_OBJET:
      (void)piManager;
      return SerObjItem(byGenre, p, nOptions);
    default:
      return SerObjLocal(byGenre, p, nOptions);
  }
}

}  // namespace vj
