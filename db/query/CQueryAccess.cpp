// The selection node: its source, columns and description, and the
// browsing, positions and routing it forwards to its source.
#include "db/query/CQueryAccess.h"

#include <span>
#include <typeinfo>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IInfoRubrique.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/GenreExact.h"

namespace vj {

namespace {

// Internal reference of the selection's copy: a source that cannot be
// copied.
constexpr unsigned kSELECTION_FICHIER = 28;
constexpr unsigned kSELECTION_SANS_COPIE = 72326;

// The source as a selection or as a table access (null when it is not).
CQueryAccess* QA_pclSelection(CDataAccess* pcl) { return dynamic_cast<CQueryAccess*>(pcl); }
const CQueryAccess* QA_pclSelection(const CDataAccess* pcl) { return dynamic_cast<const CQueryAccess*>(pcl); }

// The last descriptions a thread's selections made, each with private
// copies of the columns' items it was made of and the source's flags: a
// statement of the same shape as one before (its columns' items the same
// description, field by field, and the same flags) makes the very same
// description, and takes that one instead, a new reference on it. A
// selection's description is written only at its making and read after
// (a view clones its items, a write through the query reads its layout),
// as a table's is by all the accesses that hold it, so several selections
// may hold one. The copies kept are the keeper's alone: a column's item
// changed after the making (an access's property written by the program)
// changes no key. Only columns of the simple kind (no link, linked key or
// external type, defaults of numbers or owned texts) are kept, which ties
// nothing of another library to the thread's end.
class CDescsSelection {
 public:
  static constexpr std::size_t kGARDEES = 4;

  CDescsSelection() = default;
  CDescsSelection(const CDescsSelection&) = delete;
  CDescsSelection& operator=(const CDescsSelection&) = delete;
  ~CDescsSelection() {
    for (STGardee& st : m_ast) __Vide(&st);
  }

  // The description kept for those columns' items and flags; null when
  // none is.
  CTableDesc* pclTrouve(std::span<const CItem* const> tabItems, u32 nDrapeaux) const noexcept {
    for (const STGardee& st : m_ast) {
      if (st.pclDesc == nullptr || st.nDrapeaux != nDrapeaux || st.tabCles.size() != tabItems.size()) continue;
      bool bMeme = true;
      // A column's copy shared by the statements (CQueryColonnes.cpp) is
      // the one kept here when it is the very object, held by the keeper.
      for (std::size_t i = 0; i < tabItems.size() && bMeme; ++i)
        bMeme = tabItems[i] == st.tabColonnes[i] || tabItems[i]->bMemeCopieSimple(*st.tabCles[i]);
      if (bMeme) return st.pclDesc;
    }
    return nullptr;
  }

  // Keeps the description made of those items, in the place of the oldest
  // kept; nothing when an item is not of the simple kind or when the
  // copies cannot be made (the description stays the statement's alone).
  void Garde(std::span<const CItem* const> tabItems, u32 nDrapeaux, CTableDesc* pclDesc) noexcept {
    for (const CItem* pcl : tabItems)
      if (!pcl->bCopieSimple()) return;
    STGardee& st = m_ast[m_nProchaine];
    m_nProchaine = (m_nProchaine + 1) % kGARDEES;
    __Vide(&st);
    try {
      st.tabCles.reserve(tabItems.size());
      st.tabColonnes.reserve(tabItems.size());
      for (const CItem* pcl : tabItems) {
        auto* pclCle = new CItem(*pcl);
        pclCle->AddRef();
        st.tabCles.push_back(pclCle);
        auto* pclColonne = const_cast<CItem*>(pcl);
        pclColonne->AddRef();
        st.tabColonnes.push_back(pclColonne);
      }
    } catch (...) {
      __Vide(&st);
      return;
    }
    st.nDrapeaux = nDrapeaux;
    st.pclDesc = pclDesc;
    pclDesc->dwAddRef();
  }

 private:
  struct STGardee {
    std::vector<CItem*> tabCles;      // one reference each
    std::vector<CItem*> tabColonnes;  // the columns' items themselves, one reference each
    u32 nDrapeaux = 0;
    CTableDesc* pclDesc = nullptr;  // one reference
  };

  static void __Vide(STGardee* pst) noexcept {
    for (CItem* pcl : pst->tabCles) pcl->dwRelease();
    for (CItem* pcl : pst->tabColonnes) pcl->dwRelease();
    pst->tabCles.clear();
    pst->tabColonnes.clear();
    if (pst->pclDesc != nullptr) pst->pclDesc->dwRelease();
    pst->pclDesc = nullptr;
  }

  STGardee m_ast[kGARDEES];
  std::size_t m_nProchaine = 0;
};

thread_local CDescsSelection tg_clDescsSelection;

}  // namespace

CQueryAccess::CQueryAccess(const wchar_t* pszNom, const wchar_t* pszSQL, CDataAccess* pclSource,
                           CDataAccessParameters* pclParametres, CContext* pclContexte)
    : CQuery(pszNom, pclParametres, pclContexte), m_pclSource(pclSource) {
  if (m_pclSource != nullptr) m_pclSource->vAddRef();
  vxSetSQLCode(pszSQL);
}

CQueryAccess::CQueryAccess() = default;

CQueryAccess::~CQueryAccess() { CQueryAccess::_vTerminate(); }

void CQueryAccess::_vTerminate() {
  if (bTerminated()) return;
  CQuery::_vTerminate();
  CDataAccess* pcl = m_pclSource;
  m_pclSource = nullptr;
  m_pclDernierFiltre = nullptr;
  if (pcl != nullptr) {
    try {
      pcl->vRelease();
    } catch (...) {  // the node goes whatever its source does
    }
  }
}

// ---- What the node says of its source.

bool CQueryAccess::s_bMonoTable(const CDataAccess* pcl) {
  if (pcl == nullptr) return false;
  // A table's access, the usual source, is no node: known by its exact type
  // before the cast (which for a failing answer walks the whole hierarchy).
  if (typeid(*pcl) == typeid(CTableAccess)) return true;
  if (const auto* pclNoeud = dynamic_cast<const CQuery*>(pcl)) return pclNoeud->bMonoTable();
  return true;
}

bool CQueryAccess::s_bCheckWriteAllowed(const CDataAccess* pcl) {
  if (pcl == nullptr) return false;
  if (const CQueryAccess* pclSel = QA_pclSelection(pcl)) return pclSel->bSourceAllowsWriting();
  // A product or join when both its sides allow it.
  if (const auto* pclProduit = dynamic_cast<const CQueryCartesianNewQueryOptimizer*>(pcl))
    return pclProduit->bQuery_CheckWriteAllowed();
  // The other nodes are not written through.
  return dynamic_cast<const CQuery*>(pcl) == nullptr;
}

bool CQueryAccess::bMonoTable() const { return s_bMonoTable(m_pclSource); }

bool CQueryAccess::bSourceAllowsWriting() const { return s_bCheckWriteAllowed(m_pclSource); }

u32 CQueryAccess::vxdwGetCharset() const {
  CSection cs(this);
  return m_pclSource != nullptr ? m_pclSource->vxdwGetCharset() : 0;
}

// ---- Columns and description.

void CQueryAccess::vxQuery_InitItemData(IEnumInfoRubrique* piEnum, bool bTous) {
  _vxQuery_InitItemData(m_pclSource, piEnum, bTous);
  xQuery_InitTableDesc();
}

void CQueryAccess::xQuery_InitTableDesc() {
  u32 nDrapeaux = 0;
  if (m_pclSource != nullptr && m_pclSource->vbGetSpaceCompatible55()) nDrapeaux |= kDESC_ESPACES_55;
  if (m_pclSource != nullptr && m_pclSource->bNullSupported()) nDrapeaux |= kDESC_NULL;
  // The columns' items read in their sources' records: the description
  // holds copies laid out one after the other, as the query's own records
  // (a snapshot's) hold them. A statement's few columns are listed on the
  // stack, more in a list of the heap.
  constexpr u32 kEN_PLACE = 16;
  const CItem* apclEnPlace[kEN_PLACE];
  std::vector<const CItem*> tabLongue;
  const u32 nColonnes = nGetNumItemData();
  if (nColonnes > kEN_PLACE) tabLongue.resize(nColonnes);
  const CItem** ppclItems = nColonnes > kEN_PLACE ? tabLongue.data() : apclEnPlace;
  std::size_t nItems = 0;
  for (u32 i = 0; i < nColonnes; ++i) {
    const CItem* pclItem = pclGetNItemData(i)->pclGetItem();
    if (pclItem != nullptr) ppclItems[nItems++] = pclItem;
  }
  const std::span<const CItem* const> tabItems(ppclItems, nItems);
  if (CTableDesc* pcl = tg_clDescsSelection.pclTrouve(tabItems, nDrapeaux)) {
    SetTableDesc(pcl);
    return;
  }
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  try {
    pclDesc->m_eTypeDonnees = kSOURCE_NOEUD;
    // Its sub data type stays -1 (none).
    for (const CItem* pclItem : tabItems) pclDesc->pclAddItem(new CItem(*pclItem));
    pclDesc->ReComputeRecordSize();
    // A statement's query is seldom asked its default record (a write
    // through the query, a copy of its description): a record that would
    // be left as made waits for its first ask.
    pclDesc->xCreateDefaultRecordAtFirstAsk();
    pclDesc->SetOptionWord(pclDesc->nGetOptionWord() | nDrapeaux);
    SetTableDesc(pclDesc);
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  tg_clDescsSelection.Garde(tabItems, nDrapeaux, pclDesc);
  pclDesc->dwRelease();
}

CItemData* CQueryAccess::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const {
  CItemData* pcl = pszTable == nullptr || *pszTable == 0 ? pclGetItemData(pszItem)
                                                         : CDataAccess::vpclQuery_GetItemData(pszTable, pszItem, nNiveau);
  if (pcl != nullptr || m_pclSource == nullptr || nNiveau == 1) return pcl;
  return m_pclSource->vpclQuery_GetItemData(pszTable, pszItem, nNiveau == 0 ? 1 : nNiveau);
}

// ---- Browsing.

bool CQueryAccess::bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const {
  if (pclItem == nullptr || m_pclSource == nullptr) return false;
  const CItem* pcl = pclItem->pclGetItem();
  // A column reads in the order of the source's item it names: an alias
  // names it through the name list, the column's copy bearing the alias.
  const CItemData* pclNommee = pcl != nullptr ? pclGetItemDataOfListQuery(pcl->pszGetName()) : nullptr;
  if (pclNommee != nullptr && pclNommee->pclGetDataAccess() != this)
    return m_pclSource->bQueryParseItemSameOrder(pclNommee, peOrdre);
  const CItemData* pclColonne = pcl != nullptr ? pclGetItemData(pcl->pszGetName()) : nullptr;
  return m_pclSource->bQueryParseItemSameOrder(pclColonne != nullptr ? pclColonne : pclItem, peOrdre);
}

void CQueryAccess::__PrendEtatsSource() {
  const bool bTrouve = m_pclSource != nullptr && m_pclSource->bGetHTrouve();
  SetHTrouve(bTrouve);
  SetHEnDehors(!bTrouve);
  // The row the source stands on gives the valued columns their values.
  if (bTrouve) _xQuery_EvaluateValuedItems();
}

void CQueryAccess::__RestaureSource() noexcept {
  if (m_pclSource == nullptr) return;
  try {
    m_pclSource->vxRestoreRecordAndPosition();
  } catch (...) {  // the first error is the one that goes on
  }
}

void CQueryAccess::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                                         bool b) {
  s_xParseTable(m_pclSource, eDirection, nNombre, nOptions, pstOperation, b);
  __PrendEtatsSource();
}

bool CQueryAccess::xbParseTableAccessDirect(int eDirection, u64 nOptions) {
  // s_xParseTable's steps for this node and, in xQueryMode_ParseTable, for
  // its source: a table access of that very kind is no node, and its
  // xQueryMode_ParseTable's calls are its own class's.
  if (m_pclSource == nullptr || !bKindExact<CTableAccess>(*m_pclSource)) return false;
  if (eDirection == CTable::PARSE_PREMIER || eDirection == CTable::PARSE_DERNIER) _vNouveauParcours();
  auto* pclTable = static_cast<CTableAccess*>(m_pclSource);
  pclTable->CTableAccess::xHLitxxx(pclTable->CDataAccess::pszGetQueryParseKey(), eDirection, 1,
                                   nOptions | CTableAccess::kOPT_PARCOURS_REQUETE);
  __PrendEtatsSource();
  return true;
}

void CQueryAccess::xHLitxxx(const wchar_t* /*pszItem*/, int eDirection, i64 nNombre, u64 nOptions) {
  if (m_pclSource == nullptr) return;
  m_pclSource->vxSaveCurrentRecordAndPosition();
  try {
    if (nNombre < 2) {
      xQueryMode_ParseTable(eDirection, nNombre, nOptions, nullptr, true);
    } else {
      // One step at a time, stopping at the first that finds nothing.
      xQueryMode_ParseTable(eDirection, 1, nOptions, nullptr, false);
      for (i64 i = 1; i < nNombre && bGetHTrouve(); ++i)
        xQueryMode_ParseTable(eDirection, 1, nOptions, nullptr, false);
    }
  } catch (...) {
    __RestaureSource();
    throw;
  }
  if (!bGetHTrouve()) m_pclSource->vxRestoreRecordAndPosition();
}

void CQueryAccess::xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions) {
  if (m_pclSource == nullptr) return;
  m_pclSource->xHRecherche(piMachine, pszItem, pclValeur, nOptions);
  __PrendEtatsSource();
}

void CQueryAccess::vxSaveCurrentRecordAndPosition() {
  if (m_pclSource != nullptr) m_pclSource->vxSaveCurrentRecordAndPosition();
  CDataAccess::vxSaveCurrentRecordAndPosition();
}

void CQueryAccess::vxRestoreRecordAndPosition() {
  if (m_pclSource != nullptr) m_pclSource->vxRestoreRecordAndPosition();
  CDataAccess::vxRestoreRecordAndPosition();
}

// ---- Saved positions.

CRecordedPosition* CQueryAccess::xpclHSauvePosition(const wchar_t* /*pszItem*/, u32 nOptions) {
  if (m_pclSource == nullptr) return nullptr;
  m_pclSource->vxSaveCurrentRecordAndPosition();
  CRecordedPosition* pclInterne = nullptr;
  try {
    CQueryAccess* pclSel = QA_pclSelection(m_pclSource);
    pclInterne = pclSel != nullptr ? pclSel->xpclHSauvePosition(nullptr, nOptions)
                                   : s_xpclSauvePosition(m_pclSource, nOptions);
    auto* pcl = new CRecordedPositionQuery();
    pcl->dwAddRef();
    pcl->SetDataAccess(this);
    const CRecord* pclCourant = m_pclSource->vpclGetCurrentRecord();
    pcl->SetRecNumPosition(pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1);
    pcl->SetInner(pclInterne);
    if (pclInterne != nullptr) pclInterne->dwRelease();
    return pcl;
  } catch (...) {
    if (pclInterne != nullptr) {
      try {
        if (CQueryAccess* pclSel = QA_pclSelection(m_pclSource))
          pclSel->xHLiberePosition(pclInterne);
        else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
          pclTable->xHLiberePosition(pclInterne);
      } catch (...) {  // the first error is the one that goes on
      }
      pclInterne->dwRelease();
    }
    __RestaureSource();
    throw;
  }
}

void CQueryAccess::xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  auto* pclQ = dynamic_cast<CRecordedPositionQuery*>(pclPosition);
  CRecordedPosition* pclInterne = pclQ != nullptr ? pclQ->pclGetInner() : nullptr;
  if (pclInterne == nullptr || m_pclSource == nullptr) return;
  if (CQueryAccess* pclSel = QA_pclSelection(m_pclSource))
    pclSel->xHRetourPosition(pclInterne, nOptions | kRETOUR_REQUETE);
  else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
    pclTable->xHRetourPosition(pclInterne, nOptions | kRETOUR_REQUETE);
  else
    s_xRetourPosition(m_pclSource, pclInterne, nOptions | kRETOUR_REQUETE);
  __PrendEtatsSource();
}

void CQueryAccess::xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  if (m_pclSource == nullptr || pclPosition == nullptr) return;
  m_pclSource->vxSaveCurrentRecordAndPosition();
  try {
    xQueryMode_HRetourPosition(pclPosition, nOptions);
  } catch (...) {
    __RestaureSource();
    throw;
  }
}

void CQueryAccess::xHLiberePosition(CRecordedPosition* pclPosition) {
  auto* pclQ = dynamic_cast<CRecordedPositionQuery*>(pclPosition);
  CRecordedPosition* pclInterne = pclQ != nullptr ? pclQ->pclGetInner() : nullptr;
  if (m_pclSource == nullptr || pclInterne == nullptr) return;
  m_pclSource->vxSaveCurrentRecordAndPosition();
  try {
    if (CQueryAccess* pclSel = QA_pclSelection(m_pclSource))
      pclSel->xHLiberePosition(pclInterne);
    else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
      pclTable->xHLiberePosition(pclInterne);
  } catch (...) {
    __RestaureSource();
    throw;
  }
}

// ---- Filters.

CDataAccess* CQueryAccess::__pclProprietaireFiltre(const wchar_t* pszCle, CItemData** ppclColonne,
                                                   std::wstring* psNom) const {
  CItemData* pcl = pszCle != nullptr && *pszCle != 0 ? pclGetItemData(pszCle) : nullptr;
  if (ppclColonne != nullptr) *ppclColonne = pcl;
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  if (pclItem == nullptr || pcl->pclGetDataAccess() == nullptr) return nullptr;
  CDataAccess* pclProprietaire = pcl->pclGetDataAccess();
  // A column copied under an alias: the name its item has there, else the
  // name of the source's item value the name list gives for it.
  *psNom = pclItem->m_sNomDansSource.empty() ? pclItem->m_sNom.sv() : pclItem->m_sNomDansSource.sv();
  if (pclProprietaire->pclGetItemData(psNom->c_str()) == nullptr) {
    const CItemData* pclListe = pclGetItemDataOfListQuery(pszCle);
    if (pclListe != nullptr && pclListe->pclGetItem() != nullptr) *psNom = pclListe->pclGetItem()->m_sNom.sv();
  }
  return pclProprietaire;
}

std::wstring CQueryAccess::xpzHFiltre(const wchar_t* pszCondition, int /*nOptions*/) {
  return xpzQueryMode_HFiltre(pszCondition != nullptr ? pszCondition : L"");
}

std::wstring CQueryAccess::xpzHFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                      const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition,
                                      bool bValeurCle, int eFormat) {
  return xpzQueryMode_HFiltre(pszCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, pszCondition, bValeurCle,
                              eFormat);
}

std::wstring CQueryAccess::xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                      const CAny* pclMax, bool bMaxInclus, const CXYString<wchar_t>& sCondition,
                                      int nOptions, bool bValeurCle) {
  return xpzQueryMode_HFiltre(pszCle, pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions, bValeurCle);
}

std::wstring CQueryAccess::xpzQueryMode_HFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                                const void* pMax, u32 nMax, bool bMaxInclus,
                                                const wchar_t* pszCondition, bool bValeurCle, int eFormat) {
  std::wstring sNom;
  CDataAccess* pcl = __pclProprietaireFiltre(pszCle, nullptr, &sNom);
  if (pcl == nullptr) return std::wstring();
  return s_xpzHFiltre(pcl, sNom.c_str(), pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, pszCondition, bValeurCle,
                      eFormat);
}

std::wstring CQueryAccess::xpzQueryMode_HFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                                const CAny* pclMax, bool bMaxInclus,
                                                const CXYString<wchar_t>& sCondition, int nOptions,
                                                bool bValeurCle) {
  std::wstring sNom;
  CDataAccess* pcl = __pclProprietaireFiltre(pszCle, nullptr, &sNom);
  if (pcl == nullptr) return std::wstring();
  return s_xpzHFiltre(pcl, sNom.c_str(), pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, nOptions, bValeurCle);
}

void CQueryAccess::__xQueryMode_DeactiveLastFilter() {
  CItemData* pclDernier = m_pclDernierFiltre;
  m_pclDernierFiltre = nullptr;
  if (pclDernier == nullptr || pclDernier->pclGetItem() == nullptr) return;
  std::wstring sNom;
  CDataAccess* pcl = __pclProprietaireFiltre(pclDernier->pclGetItem()->m_sNom.c_str(), nullptr, &sNom);
  if (pcl != nullptr) s_xDesactiveFiltre(pcl, sNom.c_str());
}

void CQueryAccess::xQueryMode_HActiveFiltre(const wchar_t* pszCle) {
  __xQueryMode_DeactiveLastFilter();
  CItemData* pclColonne = nullptr;
  std::wstring sNom;
  CDataAccess* pcl = __pclProprietaireFiltre(pszCle, &pclColonne, &sNom);
  if (pcl == nullptr) return;
  s_xActiveFiltre(pcl, sNom.c_str());
  m_pclDernierFiltre = pclColonne;
}

void CQueryAccess::xQueryMode_HDesactiveFiltre(const wchar_t* pszCle) {
  std::wstring sNom;
  CDataAccess* pcl = __pclProprietaireFiltre(pszCle, nullptr, &sNom);
  if (pcl != nullptr) s_xDesactiveFiltre(pcl, sNom.c_str());
}

// ---- Copies for another thread.

IDataAccess* CQueryAccess::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  return s_xpiNouvelleCopie(this, pclCopies, piInfo, nOptions);
}

void CQueryAccess::vxCopyContext(CContext* pclContexte, const CQueryAccess* pclModele, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, u32 nFlags) {
  void* p = nullptr;
  if (!pclCopies->bGetElement(pclModele, &p, nullptr))
    pclCopies->xAddElement(const_cast<CQueryAccess*>(pclModele), this);
  if (CDataAccess* pclSource = pclModele->m_pclSource) {
    p = nullptr;
    CDataAccess* pclCopie = nullptr;
    if (pclCopies->bGetElement(pclSource, &p, nullptr) && p != nullptr) {
      pclCopie = static_cast<CDataAccess*>(p);
    } else {
      pclCopie = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nFlags));
      // A source that cannot be copied fails the whole copy.
      if (pclCopie == nullptr) xThrowError(kSELECTION_FICHIER, 1, kSELECTION_SANS_COPIE);
    }
    pclCopie->vAddRef();
    m_pclSource = pclCopie;
  }
  CQuery::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  if (CItemData* pclDernier = pclModele->m_pclDernierFiltre) {
    // One of the model's columns, copied with the data access part; the
    // copy's column of that name otherwise (a copy made here would have
    // no holder).
    p = nullptr;
    if (pclCopies->bGetElement(pclDernier, &p, nullptr) && p != nullptr)
      m_pclDernierFiltre = static_cast<CItemData*>(p);
    else if (pclDernier->pclGetItem() != nullptr)
      m_pclDernierFiltre = pclGetItemData(pclDernier->pclGetItem()->m_sNom.c_str());
  }
}

// ---- Routing.

void CQueryAccess::xInitRouting() {
  if (m_pclSource == nullptr) return;
  m_pclSource->xInitRouting();
  s_SetRoutingOffset(m_pclSource, 0);
}

void CQueryAccess::SerializeRouting(CRecord* pcl) {
  if (m_pclSource != nullptr) m_pclSource->SerializeRouting(pcl);
}

void CQueryAccess::SerializeRoutingNewRecord(CRecord* pcl) {
  if (m_pclSource != nullptr) m_pclSource->SerializeRoutingNewRecord(pcl);
}

void CQueryAccess::DeserializeRouting(const CRecord* pcl) {
  if (m_pclSource != nullptr) m_pclSource->DeserializeRouting(pcl);
}

}  // namespace vj
