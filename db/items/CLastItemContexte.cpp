// Copies of saved positions, browse states and light browse states for
// another engine context, and after the servers' copy of a context.
#include <algorithm>

#include "db/access/CQueryRecCount.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "include/ISQLFilter.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Fills a new copy through fCopie; should that fail, fOublie takes the copy
// out of the bounce table and the copy is destroyed before passing on.
template <typename T, typename FCopie, typename FOublie>
T* pclCopieSinonDetruit_CLIC(T* pclCopie, FCopie&& fCopie, FOublie&& fOublie) {
  // The copy is not owned by anyone while fCopie runs, so any exception (a refused table entry
  // gives std::bad_alloc) is caught here, undone and passed on. On success the caller receives the
  // object.
  try {
    fCopie(pclCopie);
  } catch (...) {
    // The table entry goes before the object: left behind, it would hand a later lookup of the
    // same source a pointer to freed memory.
    fOublie(pclCopie);
    delete pclCopie;
    throw;
  }
  return pclCopie;
}

}  // namespace

// ---- The bounce table.

void* CRecordedPosition::_spCopieFaite(const CHashTableBounce* pclCopies, const void* pSource) {
  // Null covers three cases alike: no table, a null source, a source not copied yet. Callers may
  // therefore pass a pointer member without testing it first.
  void* p = nullptr;
  if (pclCopies != nullptr && pSource != nullptr && pclCopies->bGetElement(pSource, &p, nullptr)) return p;
  return nullptr;
}

// The first copy recorded for a source stays: a second call for it changes nothing. Without a
// table nothing is recorded, and a table that refuses the entry ends the copy with std::bad_alloc.
void CRecordedPosition::_sEnregistreCopie(CHashTableBounce* pclCopies, const void* pSource, void* pCopie) {
  if (pclCopies == nullptr || pclCopies->bGetElement(pSource, nullptr, nullptr)) return;
  if (!pclCopies->bAddElement(const_cast<void*>(pSource), pCopie)) throw std::bad_alloc();
}

// Removes the entry only when it leads to this very copy, so a source recorded earlier with
// another one keeps it. pCopie must not be null: without a table the lookup gives null, and only
// the comparison with a real copy keeps the table pointer from being used.
void CRecordedPosition::_sOublieCopie(CHashTableBounce* pclCopies, const void* pSource, const void* pCopie) {
  if (_spCopieFaite(pclCopies, pSource) == pCopie) pclCopies->bDeleteElement(pSource, nullptr, nullptr);
}

// ---- The common position.

void CRecordedPosition::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource,
                                      CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  // Recorded before any member is copied, so that a nested copy which comes back to this source
  // finds this object instead of starting a second one.
  _sEnregistreCopie(pclCopies, pclSource, this);
  const CRecordedPosition& cl = *pclSource;
  // The test reads this object's own server id flag, so it has to precede the merge of the flags
  // below, which replaces that flag with the source's.
  if (!bIdsServeur()) __ReleaseObjects();
  m_llNumEnr = cl.m_llNumEnr;
  m_nGarde = cl.m_nGarde;
  m_nIndiceCache = cl.m_nIndiceCache;
  m_nBorne = cl.m_nBorne;
  const u8 byCopie = kFLAG_FILTRE_SQL_ACTIF | kFLAG_VALIDE | kFLAG_IDS_SERVEUR;
  // Three flags come from the source, cleared ones included; the other bits of this object stay as
  // they were.
  m_byFlags = static_cast<u8>((m_byFlags & ~byCopie) | (cl.m_byFlags & byCopie));
  m_tabDonnees = cl.m_tabDonnees;
  m_nPositionFiltre = cl.m_nPositionFiltre;
  // The flag decides how the source designates its access, filter, count and items: by five server
  // ids or by pointers. The copy takes the same form as its source.
  if (cl.bIdsServeur()) {
    // Server ids stay as they are: the servers' copy gives the new ones.
    for (int i = 0; i < 5; ++i) m_anIds[i] = cl.m_anIds[i];
    m_pclAcces = nullptr;
    m_pclItemFiltre = m_pclItemFiltre2 = nullptr;
  } else {
    // The access is looked up, not copied from here: the position is linked to the new access only
    // if that one was recorded in the table before; otherwise it stays null.
    m_pclAcces = static_cast<CDataAccess*>(_spCopieFaite(pclCopies, cl.m_pclAcces));
    // Unlike the access, a filter item missing from the table is copied on the spot, with the same
    // table handed down.
    auto ItemCopie = [&](const CItemData* pcl) -> CItemData* {
      if (pcl == nullptr) return nullptr;
      if (void* p = _spCopieFaite(pclCopies, pcl); p != nullptr) return static_cast<CItemData*>(p);
      return pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    };
    m_pclItemFiltre = ItemCopie(cl.m_pclItemFiltre);
    m_pclItemFiltre2 = ItemCopie(cl.m_pclItemFiltre2);
    // A filter is copied by its own library with the access's; one not
    // copied stays with the source's context.
    m_piFiltre = static_cast<ISQLFilter*>(_spCopieFaite(pclCopies, cl.m_piFiltre));
    // The copy holds its own reference on the filter and, for a position of 0 or more, one on that
    // position. Without a copied filter the position becomes -1, since it has a meaning only
    // inside its filter.
    if (m_piFiltre != nullptr) {
      m_piFiltre->AddRef();
      if (m_nPositionFiltre >= 0) m_piFiltre->AddRefPosition(m_nPositionFiltre);
    } else {
      m_nPositionFiltre = -1;
    }
    // Positions that share a count go on sharing one after the copy. With two positions on one
    // count, the first makes the copy and records it, the second finds it in the table, and each
    // adds its own reference.
    if (cl.m_pclCompte != nullptr) {
      auto* pcl = static_cast<CQueryRecCount*>(_spCopieFaite(pclCopies, cl.m_pclCompte));
      if (pcl == nullptr) {
        pcl = cl.m_pclCompte->xpclGetCopy();
        _sEnregistreCopie(pclCopies, cl.m_pclCompte, pcl);
      }
      pcl->dwAddRef();
      m_pclCompte = pcl;
    }
  }
  // The filter property holds no context: the copy shares it.
  auto* pclPropriete = static_cast<CVJUnknown*>(_spCopieFaite(pclCopies, cl.m_pclPropriete));
  __Remplace(&m_pclPropriete, pclPropriete != nullptr ? pclPropriete : cl.m_pclPropriete);
  // A record already in the table is reused. Only a CRecordQB can be copied here; a record of
  // another kind leaves the copy with null in that place.
  auto RecordCopie = [&](const CRecord* pcl) -> CRecord* {
    if (pcl == nullptr) return nullptr;
    if (void* p = _spCopieFaite(pclCopies, pcl); p != nullptr) return static_cast<CRecord*>(p);
    const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
    return pclQB != nullptr ? pclQB->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions) : nullptr;
  };
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclCourant), RecordCopie(cl.m_pclCourant));
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclOriginal), RecordCopie(cl.m_pclOriginal));
}

// First half of the servers' copy: announces each non-zero id with its kind, so that vxCopyServer
// can later ask the table for the new id. The slots are 0 access, 1 filter, 2 count, 3 and 4
// filter items, and the kinds must agree with those vxCopyServer looks up. A position that holds
// pointers announces nothing here.
void CRecordedPosition::vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const {
  if (piInfo == nullptr || !bIdsServeur()) return;
  if (m_anIds[0] != 0) piInfo->AddRequestAndRef(pclClient, m_anIds[0], CHashInfoCpyCtx::kGENRE_ACCES);
  if (m_anIds[2] != 0) piInfo->AddRequestAndRef(pclClient, m_anIds[2], CHashInfoCpyCtx::kGENRE_COMPTE);
  // The two items are requested without a reference, which is why
  // xAddPositionObjectRefToFreeOnServer gives none back for slots 3 and 4.
  if (m_anIds[3] != 0) piInfo->AddRequestNoRef(pclClient, m_anIds[3], CHashInfoCpyCtx::kGENRE_ITEM_DATA);
  if (m_anIds[4] != 0) piInfo->AddRequestNoRef(pclClient, m_anIds[4], CHashInfoCpyCtx::kGENRE_ITEM_DATA);
  if (m_anIds[1] != 0) {
    piInfo->AddRequestAndRef(pclClient, m_anIds[1], CHashInfoCpyCtx::kGENRE_FILTRE);
    if (m_nPositionFiltre >= 0) piInfo->AddRefFilterPos(pclClient, m_anIds[1], m_nPositionFiltre);
  }
}

// Counterpart of the requests made with a reference: gives one reference back for the access, the
// filter and the count, through the cache manager. Nothing is done for a position with pointers,
// or without a manager or connection.
void CRecordedPosition::xAddPositionObjectRefToFreeOnServer(CNAQBConnection* pclConnexion) {
  if (!bIdsServeur() || gpclCacheManager == nullptr || pclConnexion == nullptr) return;
  if (m_anIds[0] != 0)
    gpclCacheManager->xAddPositionObjectRefToFreeOnServer(pclConnexion, m_anIds[0], CHashInfoCpyCtx::kGENRE_ACCES, 0, 1);
  if (m_anIds[1] != 0) {
    gpclCacheManager->xAddPositionObjectRefToFreeOnServer(pclConnexion, m_anIds[1], CHashInfoCpyCtx::kGENRE_FILTRE,
                                                          m_nPositionFiltre, 1);
    // The filter position travels with the filter's release just above, so it can be forgotten
    // only after that call.
    m_nPositionFiltre = -1;
  }
  if (m_anIds[2] != 0)
    gpclCacheManager->xAddPositionObjectRefToFreeOnServer(pclConnexion, m_anIds[2], CHashInfoCpyCtx::kGENRE_COMPTE, 0, 1);
}

// Second half of the servers' copy: the plain fields are taken over and the ids translated. The
// result is in server id form whatever the source was, and the source's records and filter
// property are not taken.
void CRecordedPosition::vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource,
                                     const CHashInfoCpyCtx* pclTable) {
  const CRecordedPosition& cl = *pclSource;
  if (!bIdsServeur()) __ReleaseObjects();
  m_llNumEnr = cl.m_llNumEnr;
  m_nPositionFiltre = cl.m_nPositionFiltre;
  m_nGarde = cl.m_nGarde;
  m_nIndiceCache = cl.m_nIndiceCache;
  m_nBorne = cl.m_nBorne;
  const u8 byCopie = kFLAG_FILTRE_SQL_ACTIF | kFLAG_VALIDE;
  m_byFlags = static_cast<u8>((m_byFlags & ~byCopie) | (cl.m_byFlags & byCopie) | kFLAG_IDS_SERVEUR);
  m_tabDonnees = cl.m_tabDonnees;
  // Kind of each id slot, in slot order. The table is asked by id and kind together, so this order
  // must follow that of m_anIds.
  static constexpr u32 s_aeGenres[5] = {CHashInfoCpyCtx::kGENRE_ACCES, CHashInfoCpyCtx::kGENRE_FILTRE,
                                        CHashInfoCpyCtx::kGENRE_COMPTE, CHashInfoCpyCtx::kGENRE_ITEM_DATA,
                                        CHashInfoCpyCtx::kGENRE_ITEM_DATA};
  for (int i = 0; i < 5; ++i) {
    // Zero means no object, and is also the result for a source with pointers or a missing table.
    // For ids 12, 0, 7, 0, 0 only 12 (as an access) and 7 (as a count) are looked up; the other
    // three slots become 0.
    const u32 nAncien = cl.bIdsServeur() ? cl.m_anIds[i] : 0;
    m_anIds[i] = nAncien != 0 && pclTable != nullptr ? pclTable->nGetNewId(pclClient, nAncien, s_aeGenres[i]) : 0;
  }
  m_pclAcces = nullptr;
  m_pclItemFiltre = m_pclItemFiltre2 = nullptr;
}

// ---- The list.

void CRecordedPositionList::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource,
                                          CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  // The common part also records the list itself in the table, before its elements are copied.
  CRecordedPosition::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pclListe = dynamic_cast<const CRecordedPositionList*>(pclSource);
  if (pclListe == nullptr) return;
  // The list gives back its reference on each former element before dropping the pointers. The
  // source must be another list, as its elements are read only afterwards.
  for (CRecordedPosition* pcl : m_tab) pcl->dwRelease();
  m_tab.clear();
  m_tab.reserve(pclListe->m_tab.size());
  for (const CRecordedPosition* pcl : pclListe->m_tab) {
    // An element already copied by another road is put in the list as that same copy, so positions
    // shared in the source remain shared.
    auto* pclCopie = static_cast<CRecordedPosition*>(_spCopieFaite(pclCopies, pcl));
    if (pclCopie == nullptr) pclCopie = pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    // Kinds without a copy of their own are left out.
    if (pclCopie != nullptr) xAdd(pclCopie);
  }
}

// The new list is empty; vxCopyContext fills it from this one. A failure halfway removes the
// list's table entry and destroys it.
CRecordedPosition* CRecordedPositionList::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                           ICopyContextInfo* piInfo, u32 nOptions) const {
  return pclCopieSinonDetruit_CLIC(
      new CRecordedPositionList(),
      [&](CRecordedPositionList* pcl) { pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions); },
      [&](CRecordedPositionList* pcl) { _sOublieCopie(pclCopies, this, pcl); });
}

// Here the table serves as a mark of the objects visited: an object recorded as its own copy has
// been patched, and a second visit returns at once. bDeja true means that the caller has already
// made this test and entry.
void CRecordedPositionList::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  if (!bDeja) {
    if (_spCopieFaite(pclCopies, this) != nullptr) return;
    _sEnregistreCopie(pclCopies, this, this);
  }
  // Passing false lets each element make its own test, so one reached from several lists is
  // patched once.
  for (CRecordedPosition* pcl : m_tab) pcl->vxPatchCopyContext(pclCopies, pclInfo, false);
}

// ---- Browse states.

CLastItem::~CLastItem() {
  // Left to themselves, the values would be destroyed after this body, hence after the page;
  // clearing them here keeps the order.
  m_valRecherche.clear();
  m_valDebut.clear();
  m_valFin.clear();
  ReleaseCachePage();
}

// Only the validity flag falls: the record number and the search values remain, and a cache page
// is told as well when there is one.
void CLastItem::vUnvalidate() {
  _SetValid(false);
  if (m_pclPage != nullptr) m_pclPage->Unvalidate();
}

// Made at the first request that allows it, then kept. The state owns the reference obtained with
// the page and ReleaseCachePage returns it; the caller gets a plain pointer, null when there is no
// page and none was asked for.
CCachePage* CLastItem::xpclGetCachePage(bool bCree) {
  if (m_pclPage == nullptr && bCree) m_pclPage = CCacheClient::xpclCreatePageWithRef(pclGetItemData());
  return m_pclPage;
}

void CLastItem::ReleaseCachePage() {
  CCachePage* pcl = m_pclPage;
  if (pcl == nullptr) return;
  // The member is emptied before the calls, so that anything leading back to this state finds no
  // page and a second release does nothing. dwRelease comes last because the page may not outlive
  // it.
  m_pclPage = nullptr;
  CCacheClient::RemovePage(pcl);
  pcl->Terminate();
  pcl->dwRelease();
}

// The page is moved, not copied: its one reference changes hands and the source is left without a
// page. The source must be another state, since releasing this one's page first would otherwise
// take away the page to be moved.
void CLastItem::xTransfert(CLastItem* pclSource, u32 nOptions) {
  xInit(pclSource, true, false);
  // A source without a page leaves this state's own page in place.
  if (pclSource->m_pclPage == nullptr) return;
  ReleaseCachePage();
  m_pclPage = pclSource->m_pclPage;
  pclSource->m_pclPage = nullptr;
  m_pclPage->UpgradeStructure((nOptions & 0x01) != 0);
}

// Takes the bounds' flags whole, with the bit telling which of m_pclItemData and m_pclItem counts.
// Neither pointer is copied, nor the remote item id, so each caller must set them afterwards to
// agree with that bit.
void CLastItem::__CopieEtat(const CLastItem& cl) {
  m_byTests = cl.m_byTests;
  m_byBornes = cl.m_byBornes;
  m_llEnrGarde = cl.m_llEnrGarde;
  m_nTailleCle = cl.m_nTailleCle;
  m_eMode = cl.m_eMode;
  m_nIndiceCompte = cl.m_nIndiceCompte;
  m_valRecherche = cl.m_valRecherche;
  m_valDebut = cl.m_valDebut;
  m_valFin = cl.m_valFin;
}

void CLastItem::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, u32 nOptions) {
  CRecordedPosition::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pcl = dynamic_cast<const CLastItem*>(pclSource);
  // A source that is a position but not a browse state gives only the common part.
  if (pcl == nullptr) return;
  __CopieEtat(*pcl);
  m_nIdItemDistant = pcl->m_nIdItemDistant;
  // Both pointers are emptied first, then the one named by the source's item bit is filled, so
  // that no item of the former state remains beside it.
  m_pclItemData = nullptr;
  m_pclItem = nullptr;
  if ((pcl->m_byBornes & kBORNE_ITEM_DATA) != 0) {
    if (pcl->m_pclItemData != nullptr) {
      // The copy of the item value made earlier is preferred, so that states on one item value
      // stay on one; without it, the item value is copied now.
      m_pclItemData = static_cast<CItemData*>(_spCopieFaite(pclCopies, pcl->m_pclItemData));
      if (m_pclItemData == nullptr) m_pclItemData = pcl->m_pclItemData->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    }
  } else if (pcl->m_pclItem != nullptr) {
    // Descriptions are shared between contexts unless one was copied.
    auto* pclItem = static_cast<CItem*>(_spCopieFaite(pclCopies, pcl->m_pclItem));
    m_pclItem = pclItem != nullptr ? pclItem : pcl->m_pclItem;
  }
  if (pcl->m_pclPage != nullptr) {
    void* p = _spCopieFaite(pclCopies, pcl->m_pclPage);
    auto* pclPage = p != nullptr ? static_cast<CCachePage*>(p)
                                 : pcl->m_pclPage->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    if (pclPage != nullptr) {
      // The state takes a reference of its own on the page, whether found in the table or just
      // copied; ReleaseCachePage will give it back. When no copy results, the state keeps the page
      // it had.
      pclPage->dwAddRef();
      ReleaseCachePage();
      m_pclPage = pclPage;
    }
  }
  // _vCopiePlace casts its source without a check, so the equal type is what permits the call.
  // From one B-tree state to another (7 and 7) the place is copied; between 7 and 5 it is not, and
  // the rest of the state still is.
  if (pcl->veGetType() == veGetType()) _vCopiePlace(pcl);
}

CRecordedPosition* CLastItem::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, u32 nOptions) const {
  // _vpclNouveau makes an object of this state's kind and key size, so the type test in
  // vxCopyContext lets the place in the index through as well.
  return pclCopieSinonDetruit_CLIC(
      _vpclNouveau(), [&](CLastItem* pcl) { pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions); },
      [&](CLastItem* pcl) { _sOublieCopie(pclCopies, this, pcl); });
}

void CLastItem::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  if (!bDeja) {
    if (_spCopieFaite(pclCopies, this) != nullptr) return;
    _sEnregistreCopie(pclCopies, this, this);
  }
  // Of what the state holds, only the cache page is patched; the state's own fields stay as they
  // are.
  if (m_pclPage != nullptr) m_pclPage->vxPatchCopyContext(pclCopies, pclInfo, false);
}

// The remote item id is kept apart from the position's five ids, so it is announced even when the
// position itself holds pointers and the base call adds nothing.
void CLastItem::vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const {
  CRecordedPosition::vGetInfoForServer(pclClient, piInfo);
  if (piInfo != nullptr && m_nIdItemDistant != 0) {
    piInfo->AddRequestNoRef(pclClient, m_nIdItemDistant, CHashInfoCpyCtx::kGENRE_ITEM_DATA);
  }
}

void CLastItem::vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource,
                             const CHashInfoCpyCtx* pclTable) {
  CRecordedPosition::vxCopyServer(pclClient, pclSource, pclTable);
  const auto* pcl = dynamic_cast<const CLastItem*>(pclSource);
  if (pcl == nullptr) return;
  __CopieEtat(*pcl);
  // With the item bit cleared and both pointers null, pclGetItemData answers null: after this copy
  // the item is known only by its translated remote id, 0 when there was none or no table.
  m_byBornes = static_cast<u8>(pcl->m_byBornes & ~kBORNE_ITEM_DATA);
  m_pclItemData = nullptr;
  m_pclItem = nullptr;
  m_nIdItemDistant = pcl->m_nIdItemDistant != 0 && pclTable != nullptr
                         ? pclTable->nGetNewId(pclClient, pcl->m_nIdItemDistant, CHashInfoCpyCtx::kGENRE_ITEM_DATA)
                         : 0;
  if (pcl->veGetType() == veGetType()) _vCopiePlace(pcl);
}

// No bounce table takes part in this copy, so there is no entry to withdraw on failure, only the
// new state to destroy.
CRecordedPosition* CLastItem::vxpclGetCopyServer(CQBClient* pclClient, const CHashInfoCpyCtx* pclTable) const {
  return pclCopieSinonDetruit_CLIC(
      _vpclNouveau(), [&](CLastItem* pcl) { pcl->vxCopyServer(pclClient, this, pclTable); }, [](CLastItem*) {});
}

// The source must be a B-tree state. The node offset goes with its write counter and roots count,
// by which the tree judges whether the place still holds; one copied without the others would
// mislead it. The recorded place and key follow, so RewindPosition works on the copy too. The
// index in the node is not taken: it is a hint, -1 in a new state.
void CLastItemKeyBTree::_vCopiePlace(const CLastItem* pclSource) {
  const auto& cl = static_cast<const CLastItemKeyBTree&>(*pclSource);
  m_oNoeud = cl.m_oNoeud;
  m_oNoeudGarde = cl.m_oNoeudGarde;
  m_llEnrCle = cl.m_llEnrCle;
  m_llEnrCleGarde = cl.m_llEnrCleGarde;
  m_nCompteur = cl.m_nCompteur;
  m_nCompteurGarde = cl.m_nCompteurGarde;
  m_nEpoque = cl.m_nEpoque;
  m_nEpoqueGarde = cl.m_nEpoqueGarde;
  m_tabCle = cl.m_tabCle;
  m_tabCleGarde = cl.m_tabCleGarde;
}

// The position and its mark of being on an entry go together, as the index sets them. The index
// pointer and the memory marks are not taken: a state just made has neither.
void CLastItemKeyMemory::_vCopiePlace(const CLastItem* pclSource) {
  const auto& cl = static_cast<const CLastItemKeyMemory&>(*pclSource);
  m_oPosition = cl.m_oPosition;
  m_oPositionGarde = cl.m_oPositionGarde;
  m_bySurEntree = cl.m_bySurEntree;
}

// ---- Light browse states.

void CLastItemLight::vxCopyContext(CContext*, const CLastItemLight* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo*, unsigned) {
  // Same rules as for full positions: no table, no entry; a source already recorded keeps its
  // first copy; a refused entry throws before any field is changed.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(const_cast<CLastItemLight*>(pclSource), this)) {
    throw std::bad_alloc();
  }
  m_nTaille = pclSource->m_nTaille;
  m_llNumEnr = pclSource->m_llNumEnr;
}

CLastItemLight* CLastItemLight::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nOptions) const {
  return pclCopieSinonDetruit_CLIC(
      _vpclNouveau(), [&](CLastItemLight* pcl) { pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions); },
      [&](CLastItemLight* pcl) {
        void* p = nullptr;
        // Only an entry leading to this failed copy is withdrawn; one that another copy made for
        // the same source stays.
        if (pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr) && p == pcl) {
          pclCopies->bDeleteElement(this, nullptr, nullptr);
        }
      });
}

void CLastItemKeyBTreeLight::vxCopyContext(CContext* pclContexte, const CLastItemLight* pclSource,
                                           CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nOptions) {
  CLastItemLight::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pcl = dynamic_cast<const CLastItemKeyBTreeLight*>(pclSource);
  // A light state of another kind gives only its size and record number.
  if (pcl == nullptr) return;
  m_oNoeud = pcl->m_oNoeud;
  m_nCompteur = pcl->m_nCompteur;
  m_nEpoque = pcl->m_nEpoque;
  m_llEnrCle = pcl->m_llEnrCle;
  // The length may not pass the value size, or it would count bytes outside the buffer made below.
  m_nLongueurCle = std::min<u32>(pcl->m_nLongueurCle, nGetValueSize());
  // A buffer of the value size of its own, the source's bytes in it.
  m_tabCle.assign(nGetValueSize(), 0);
  // The smaller of the two sizes is copied. With 8 source bytes and a value size of 12, 8 are
  // copied and 4 stay zero; with 12 and 8, the last 4 are dropped.
  std::copy_n(pcl->m_tabCle.begin(), std::min(pcl->m_tabCle.size(), m_tabCle.size()), m_tabCle.begin());
}

void CLastItemKeyMemoryLight::vxCopyContext(CContext* pclContexte, const CLastItemLight* pclSource,
                                            CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nOptions) {
  CLastItemLight::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  // The place in the index is taken only from a light state of the same kind; from another one
  // this state keeps its own.
  if (const auto* pcl = dynamic_cast<const CLastItemKeyMemoryLight*>(pclSource); pcl != nullptr) {
    m_oPosition = pcl->m_oPosition;
  }
}

}  // namespace vj
