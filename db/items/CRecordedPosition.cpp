/*
 * Remembers where a data access stood (record number, filter and its saved position, bound, record
 * count, filter property, clones of the records) and puts it back later. A position is in one of
 * two forms, told apart by kFLAG_IDS_SERVEUR: counted object pointers, or five raw ids that hold
 * no reference. SaveItemValues and SaveFilter fill it from the data access; RestoreRecords and
 * xRestoreFilter write it back. A list is itself a position that holds others. Reading from a
 * buffer goes through xpclReadRecordedPositionCS, which picks the class by a kind byte, and lists
 * call it again for their entries.
 */
#include "db/items/CRecordedPosition.h"

#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/access/CQueryRecCount.h"
#include "db/clientserver/CLastItemKeyBTreeTRS.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/LectureBornee.h"
#include "db/manager/CObjectWithId.h"
#include "db/query/CRecordedPositionQuery.h"
#include "include/ISQLFilter.h"
#include "util/errors/CXError.h"

namespace vj {

// The saved filter position goes back before __ReleaseObjects drops the filter it belongs to.
// While m_nGarde is above 0 it is not given back here. The property and the two records are
// counted in both forms, so they are released in both.
CRecordedPosition::~CRecordedPosition() {
  if (!bIdsServeur()) {
    if (m_piFiltre != nullptr && m_nGarde == 0 && m_nPositionFiltre >= 0) m_piFiltre->ReleasePosition(m_nPositionFiltre);
    __ReleaseObjects();
  }
  __Remplace(&m_pclPropriete, nullptr);
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclCourant), nullptr);
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclOriginal), nullptr);
}

// The new object is referenced before the old one is released: when both are the same object with
// a single reference, the reverse order would destroy it. Null on either side is accepted, so it
// also serves to clear a field.
void CRecordedPosition::__Remplace(CVJUnknown** pp, CVJUnknown* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (*pp != nullptr) (*pp)->dwRelease();
  *pp = pcl;
}

// Clears each pointer after releasing it, so a second call does nothing. It does not give back the
// saved filter position, which needs the filter still alive.
void CRecordedPosition::__ReleaseObjects() {
  if (m_piFiltre != nullptr) m_piFiltre->Release();
  m_piFiltre = nullptr;
  if (m_pclCompte != nullptr) m_pclCompte->dwRelease();
  m_pclCompte = nullptr;
}

// Record number -1 marks the position as being nowhere. In the id form only the ids of the data
// access and of the filter are cleared. In the object form the count, the property and the saved
// records stay until the destructor or a later replacement.
void CRecordedPosition::Deactivate() {
  m_llNumEnr = -1;
  if (bIdsServeur()) {
    m_anIds[0] = m_anIds[1] = 0;
    return;
  }
  m_pclAcces = nullptr;
  if (m_piFiltre != nullptr) {
    if (m_nGarde == 0 && m_nPositionFiltre >= 0) m_piFiltre->ReleasePosition(m_nPositionFiltre);
    m_piFiltre->Release();
    m_piFiltre = nullptr;
  }
  m_nPositionFiltre = -1;
}

bool CRecordedPosition::vbOnSameRecord(CRecordedPosition* pclAutre) {
  // Done before any comparison, so this position is marked valid even when the answer is false.
  // The other position's flag is not touched.
  _SetValid(true);
  const CDataAccess* pclA = pclGetDataAccess();
  const CDataAccess* pclB = pclAutre != nullptr ? pclAutre->pclGetDataAccess() : nullptr;
  if (pclA == nullptr || pclB == nullptr) return false;
  // Two different data access objects match when source type, name and record number agree. A null
  // pclAutre has already returned false through pclB.
  return pclA->eGetSourceType() == pclB->eGetSourceType() &&
         std::wcscmp(pclA->pszGetName(), pclB->pszGetName()) == 0 && m_llNumEnr == pclAutre->m_llNumEnr;
}

void CRecordedPosition::_vxCopy(const CRecordedPosition* pcl) {
  m_llNumEnr = pcl->m_llNumEnr;
  m_nPositionFiltre = pcl->m_nPositionFiltre;
  m_nGarde = pcl->m_nGarde;
  m_nIndiceCache = pcl->m_nIndiceCache;
  m_nBorne = pcl->m_nBorne;
  // Only these two flags come from the source here; the other bits keep their value. The form flag
  // is left out on purpose of the mask, since the old value is still needed below to know what to
  // release.
  const u8 byCopie = kFLAG_FILTRE_SQL_ACTIF | kFLAG_VALIDE;
  m_byFlags = static_cast<u8>((m_byFlags & ~byCopie) | (pcl->m_byFlags & byCopie));
  m_tabDonnees = pcl->m_tabDonnees;
  m_bNouvelEnregistrement = pcl->m_bNouvelEnregistrement;
  __Remplace(&m_pclPropriete, pcl->m_pclPropriete);
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclCourant), pcl->m_pclCourant);
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclOriginal), pcl->m_pclOriginal);
  // Must run before the form flag changes: it tells whether this object's own pointers are
  // counted.
  if (!bIdsServeur()) __ReleaseObjects();
  if ((pcl->m_byFlags & kFLAG_IDS_SERVEUR) != 0) {
    m_byFlags |= kFLAG_IDS_SERVEUR;
    for (int i = 0; i < 5; ++i) m_anIds[i] = pcl->m_anIds[i];
  } else {
    m_byFlags = static_cast<u8>(m_byFlags & ~kFLAG_IDS_SERVEUR);
    if (pcl->m_pclCompte != nullptr) pcl->m_pclCompte->dwAddRef();
    m_pclCompte = pcl->m_pclCompte;
    m_piFiltre = pcl->m_piFiltre;
    if (m_piFiltre != nullptr) {
      m_piFiltre->AddRef();
      // Both positions now name the same saved filter position, and each may give it back. The
      // extra reference keeps the first release from taking it away from the other.
      if (m_nPositionFiltre >= 0) m_piFiltre->AddRefPosition(m_nPositionFiltre);
    }
  }
  m_pclAcces = pcl->m_pclAcces;
  m_pclItemFiltre = pcl->m_pclItemFiltre;
  m_pclItemFiltre2 = pcl->m_pclItemFiltre2;
}

// The earlier copies are dropped first, so without a data access the position ends up with no
// records instead of outdated ones.
void CRecordedPosition::SaveItemValues() {
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclCourant), nullptr);
  __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclOriginal), nullptr);
  CDataAccess* pclAcces = pclGetDataAccess();
  if (pclAcces == nullptr) return;
  auto clone = [](const CRecord* pcl) -> CRecord* {
    const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
    // Only CRecordQB records can be cloned here. For any other kind, or for no record at all, the
    // field stays null and RestoreRecords skips it.
    if (pclQB == nullptr) return nullptr;
    try {
      return pclQB->vxpclGetClone(7);
    } catch (const CXError&) {
      return nullptr;  // the position keeps fewer records
    }
  };
  if (CRecord* pcl = clone(pclAcces->vpclGetCurrentRecord()); pcl != nullptr) {
    __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclCourant), pcl);
  }
  if (CRecord* pcl = clone(pclAcces->vpclGetOriginalRecord()); pcl != nullptr) {
    __Remplace(reinterpret_cast<CVJUnknown**>(&m_pclOriginal), pcl);
  }
}

// Copies the saved content into the records the data access already has, rather than replacing
// them, so pointers held to those records stay good. Each record is restored on its own, and only
// if both sides exist.
void CRecordedPosition::RestoreRecords() {
  CDataAccess* pclAcces = pclGetDataAccess();
  if (pclAcces == nullptr) return;
  auto* pclCourant = dynamic_cast<CRecordQB*>(pclAcces->vpclGetCurrentRecord());
  if (pclCourant != nullptr && m_pclCourant != nullptr) pclCourant->vxClone(m_pclCourant, 5);
  auto* pclOriginal = dynamic_cast<CRecordQB*>(pclAcces->vpclGetOriginalRecord());
  if (pclOriginal != nullptr && m_pclOriginal != nullptr) pclOriginal->vxClone(m_pclOriginal, 7);
}

// A null filter leaves the filter, position, bound and count saved earlier as they are. The active
// flag, the property and the filter items are refreshed in any case.
void CRecordedPosition::SaveFilter(ISQLFilter* piFiltre, u32 nBorne, CQueryRecCount* pclCompte) {
  CDataAccess* pclAcces = pclGetDataAccess();
  if (piFiltre != nullptr && !bIdsServeur()) {
    // Referenced before the old filter is released, because saving the same filter again is
    // possible.
    piFiltre->AddRef();
    if (m_piFiltre != nullptr) m_piFiltre->Release();
    m_piFiltre = piFiltre;
    m_nPositionFiltre = piFiltre->xnSauvePosition();
    m_nBorne = nBorne;
    if (pclCompte != nullptr) {
      pclCompte->dwAddRef();
      if (m_pclCompte != nullptr) m_pclCompte->dwRelease();
      m_pclCompte = pclCompte;
    }
  }
  const bool bActif = pclAcces != nullptr && pclAcces->bActiveISQLFilter();
  m_byFlags = static_cast<u8>(bActif ? (m_byFlags | kFLAG_FILTRE_SQL_ACTIF) : (m_byFlags & ~kFLAG_FILTRE_SQL_ACTIF));
  SetFilterProperty();
  if (pclAcces != nullptr) {
    // The two filter items are kept as plain pointers, with no reference taken.
    m_pclItemFiltre = pclAcces->pclGetFilterItem();
    m_pclItemFiltre2 = pclAcces->pclGetFilterItem2();
  }
}

void CRecordedPosition::SetFilterProperty() {
  CDataAccess* pclAcces = pclGetDataAccess();
  // Without a data access the saved property is cleared, not kept.
  __Remplace(&m_pclPropriete, pclAcces != nullptr ? pclAcces->pclGetFilterProperty() : nullptr);
}

void CRecordedPosition::RestaureFilterProperty() {
  if (CDataAccess* pclAcces = pclGetDataAccess(); pclAcces != nullptr) pclAcces->SetFilterProperty(m_pclPropriete);
}

// Does nothing in the id form, which has no filter object to set. With no saved filter, a filter
// present on the data access is replaced by null, and the bound and the count are still put back.
void CRecordedPosition::xRestoreFilter(u32 nOptions) {
  CDataAccess* pclAcces = pclGetDataAccess();
  if (pclAcces == nullptr || bIdsServeur()) return;
  if (pclAcces->piGetFilter() != m_piFiltre) pclAcces->vxSetFilter(m_piFiltre);
  if (m_piFiltre != nullptr) {
    // A guarded position must survive the restore. With m_nGarde 2 and position 4, bGarde is true
    // and 4 is kept for the next restore; with m_nGarde 0 and no option, the position becomes -1
    // and a second restore skips it.
    if (m_nGarde > 0) nOptions |= kRESTAURE_GARDE_PLACE;
    const bool bGarde = (nOptions & kRESTAURE_GARDE_PLACE) != 0;
    if (m_nPositionFiltre != -1) m_piFiltre->xRestaurePosition(m_nPositionFiltre, !bGarde);
    // Once forgotten here, the position is not released again by the destructor or by
    // ReleaseFilterPosition.
    if (!bGarde) m_nPositionFiltre = -1;
    if ((nOptions & 0x40000000) != 0 && (nOptions & 0x08) == 0) {
      m_piFiltre->SwitchFilter(m_piFiltre->pszGetParseKey(), false);
    }
  }
  pclAcces->SetCurrentBound(m_nBorne);
  pclAcces->SetQueryRecCount(m_pclCompte);
  if ((m_byFlags & kFLAG_FILTRE_SQL_ACTIF) != 0) pclAcces->ActivateISQLFilter();
  RestaureFilterProperty();
}

void CRecordedPosition::ReleaseFilterPosition() {
  // The same conditions as in the destructor. Setting -1 afterwards makes a repeated call
  // harmless.
  if (m_piFiltre == nullptr || bIdsServeur() || m_nGarde > 0 || m_nPositionFiltre < 0) return;
  m_piFiltre->ReleasePosition(m_nPositionFiltre);
  m_nPositionFiltre = -1;
}

// The field order is fixed by bDeserializeCS and must change in both together. Ids 3 and 4 come
// after m_nGarde, not beside the first three. In the object form all five ids are written as 0.
bool CRecordedPosition::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 /*nFlags*/) const {
  const bool bIds = bIdsServeur();
  *p << (bIds ? m_anIds[0] : 0u) << (bIds ? m_anIds[1] : 0u) << (bIds ? m_anIds[2] : 0u);
  *p << m_llNumEnr << static_cast<u32>((m_byFlags & kFLAG_FILTRE_SQL_ACTIF) != 0 ? 1 : 0) << m_nPositionFiltre;
  *p << static_cast<u32>(m_tabDonnees.size());
  if (!m_tabDonnees.empty()) p->Set(m_tabDonnees.data(), static_cast<unsigned long>(m_tabDonnees.size()));
  *p << m_nGarde << (bIds ? m_anIds[3] : 0u) << (bIds ? m_anIds[4] : 0u) << m_nIndiceCache << m_nBorne;
  // The byte is sent only to a peer that announces it. The reader makes the same test; if the two
  // disagreed, everything after this position would be read one byte off.
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_POSITION_VALIDE)) *p << static_cast<u8>(_bValidFlag() ? 1 : 0);
  return true;
}

// Everything is read into locals first, so a truncated form leaves the members unchanged. The
// buffer is not moved back on failure.
bool CRecordedPosition::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  u32 anIds[5] = {0, 0, 0, 0, 0};
  i64 llNumEnr = 0;
  u32 nActif = 0;
  int nPosition = 0;
  u32 nTaille = 0;
  u32 nGarde = 0;
  int nCache = 0;
  u32 nBorne = 0;
  std::vector<u8> tabDonnees;
  if (!bLitBorne(p, &anIds[0]) || !bLitBorne(p, &anIds[1]) || !bLitBorne(p, &anIds[2]) || !bLitBorne(p, &llNumEnr) ||
      !bLitBorne(p, &nActif) || !bLitBorne(p, &nPosition) || !bLitBorne(p, &nTaille) ||
      !bLitOctetsBorne(p, nTaille, &tabDonnees) || !bLitBorne(p, &nGarde) || !bLitBorne(p, &anIds[3]) ||
      !bLitBorne(p, &anIds[4]) || !bLitBorne(p, &nCache) || !bLitBorne(p, &nBorne)) {
    return false;
  }
  // The present flag is the default, so a peer that does not send the byte leaves validity as it
  // was.
  u8 byValide = _bValidFlag() ? 1 : 0;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_POSITION_VALIDE) && !bLitBorne(p, &byValide)) return false;
  // Uses the form in force before the read, so it has to precede the flag changes below. From here
  // on the old filter and count are gone, even if looking up an id then fails.
  if (!bIdsServeur()) __ReleaseObjects();
  if ((nFlags & kLIT_IDS_BRUTS) != 0) {
    m_byFlags |= kFLAG_IDS_SERVEUR;
    for (int i = 0; i < 5; ++i) m_anIds[i] = anIds[i];
  } else {
    m_byFlags = static_cast<u8>(m_byFlags & ~kFLAG_IDS_SERVEUR);
    try {
      m_pclAcces = static_cast<CDataAccess*>(xpGetObjectFromIdOfKind(anIds[0], CObjectWithId::eDATA_ACCESS));
      ISQLFilter* piFiltre = xpclGetObjectFromIdISQLFilter(anIds[1]);
      auto* pclCompte =
          static_cast<CQueryRecCount*>(xpGetObjectFromIdOfKind(anIds[2], CObjectWithId::eQUERY_REC_COUNT));
      m_pclItemFiltre = CItemData::xpclGetObjectFromIdCItemData(anIds[3]);
      m_pclItemFiltre2 = CItemData::xpclGetObjectFromIdCItemData(anIds[4]);
      // References are taken only after all five lookups have succeeded. A throw on the last id
      // therefore leaves no reference to undo.
      if (piFiltre != nullptr) {
        piFiltre->AddRef();
        if (nPosition >= 0) piFiltre->AddRefPosition(nPosition);
      }
      if (pclCompte != nullptr) pclCompte->dwAddRef();
      m_piFiltre = piFiltre;
      m_pclCompte = pclCompte;
    } catch (const CXError&) {
      return false;
    }
  }
  m_llNumEnr = llNumEnr;
  m_byFlags = static_cast<u8>(nActif != 0 ? (m_byFlags | kFLAG_FILTRE_SQL_ACTIF) : (m_byFlags & ~kFLAG_FILTRE_SQL_ACTIF));
  m_nPositionFiltre = nPosition;
  m_tabDonnees = std::move(tabDonnees);
  m_nGarde = nGarde;
  m_nIndiceCache = nCache;
  m_nBorne = nBorne;
  _SetValid(byValide != 0);
  return true;
}

// ---- The list.

CRecordedPositionList::~CRecordedPositionList() {
  for (CRecordedPosition* pcl : m_tab) pcl->dwRelease();
}

void CRecordedPositionList::Deactivate() {
  for (CRecordedPosition* pcl : m_tab) pcl->Deactivate();
  CRecordedPosition::Deactivate();
}

void CRecordedPositionList::vUnvalidate() {
  for (CRecordedPosition* pcl : m_tab) pcl->vUnvalidate();
}

void CRecordedPositionList::vSetHEndehors() {
  for (CRecordedPosition* pcl : m_tab) pcl->vSetHEndehors();
  CRecordedPosition::vSetHEndehors();
}

// The list holds one reference per entry, released in its destructor. Null is ignored, and a
// position added twice is held and released twice.
void CRecordedPositionList::xAdd(CRecordedPosition* pcl) {
  if (pcl == nullptr) return;
  pcl->dwAddRef();
  m_tab.push_back(pcl);
}

// The list's own position comes first, then the count, then the entries. Each entry must start
// with its kind byte, from which the reader picks the class.
bool CRecordedPositionList::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const {
  *p << kGENRE_LISTE;
  if (!CRecordedPosition::bSerializeCS(p, piPair, nFlags)) return false;
  *p << static_cast<u32>(m_tab.size());
  for (const CRecordedPosition* pcl : m_tab) {
    if (!pcl->bSerializeCS(p, piPair, nFlags)) return false;
  }
  return true;
}

bool CRecordedPositionList::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  // The kind byte was consumed by xpclReadRecordedPositionCS. The base part is applied at once, so
  // a failure further on leaves a partly filled list, which that function deletes along with the
  // entries already added.
  if (!CRecordedPosition::bDeserializeCS(p, piPair, nFlags)) return false;
  u32 n = 0;
  // Each entry takes at least its kind byte.
  if (!bLitBorne(p, &n) || n > p->dwGetReste()) return false;
  for (u32 i = 0; i < n; ++i) {
    // The entries are the positions of keys or queries, never lists.
    if (p->dwGetReste() == 0 || p->pGetBuffer()[p->dwGetOffset()] == kGENRE_LISTE) return false;
    CRecordedPosition* pcl = xpclReadRecordedPositionCS(p, piPair, nFlags);
    if (pcl == nullptr) return false;
    // The entry arrives without a reference; this takes the first one.
    xAdd(pcl);
  }
  return true;
}

namespace {

// How deep positions of queries and lists are nested in the form being
// read on this thread: a form nested deeper is refused as damaged, before
// the reader's recursion could exhaust the stack.
thread_local int tl_nProfondeurPositionsCS = 0;

// Counts one level for the lifetime of the object, so every return and every exception restores
// the depth. Copying is forbidden because a copy would count down without having counted up.
struct CProfondeurPositionsCS {
  CProfondeurPositionsCS() { ++tl_nProfondeurPositionsCS; }
  ~CProfondeurPositionsCS() { --tl_nProfondeurPositionsCS; }
  CProfondeurPositionsCS(const CProfondeurPositionsCS&) = delete;
  CProfondeurPositionsCS& operator=(const CProfondeurPositionsCS&) = delete;
};

}  // namespace

// Returns a new position with no reference yet: the caller must take one, as xAdd does. Null means
// a damaged form, an unknown kind or too much nesting.
CRecordedPosition* xpclReadRecordedPositionCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) {
  CProfondeurPositionsCS clProfondeur;
  // The count already includes this call: the outermost one sees 1, an entry of its list sees 2.
  // Depth equal to the limit is still accepted.
  if (tl_nProfondeurPositionsCS > kPROFONDEUR_MAX_POSITIONS_CS) return nullptr;
  u8 byGenre = 0;
  if (!bLitBorne(p, &byGenre)) return nullptr;
  CRecordedPosition* pcl = nullptr;
  switch (byGenre) {
    case CRecordedPositionQuery::kGENRE_CS:
      pcl = new CRecordedPositionQuery();
      break;
    case CRecordedPositionCartesian::kGENRE_CS:
      pcl = new CRecordedPositionCartesian();
      break;
    case CRecordedPositionUnion::kGENRE_CS:
      pcl = new CRecordedPositionUnion();
      break;
    case CLastItemKeyBTreeTRS::kGENRE_CS_TRS:
      pcl = new CLastItemKeyBTreeTRS(0);
      break;
    case CRecordedPosition::kGENRE_LISTE:
      pcl = new CRecordedPositionList();
      break;
    case CLastItem::kGENRE_CS:
      pcl = new CLastItem(0);
      break;
    case CLastItemKeyBTree::kGENRE_CS:
      pcl = new CLastItemKeyBTree(0);
      break;
    case CLastItemKeyMemory::kGENRE_CS:
      pcl = new CLastItemKeyMemory(0);
      break;
    default:
      return nullptr;
  }
  // A virtual call: the class just created reads the rest of its own form, starting after the kind
  // byte.
  if (!pcl->bDeserializeCS(p, piPair, nFlags)) {
    delete pcl;  // never referenced
    return nullptr;
  }
  return pcl;
}

}  // namespace vj
