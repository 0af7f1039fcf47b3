/*
 * Turns a planned tree of selections, joins and unions into engine data accesses and gives each
 * access the conditions it applies. The build pass goes children first because a join or union
 * access is created from the accesses of its two children. The filter pass runs second, since
 * conditions are bound through those accesses. A selection merges its conditions into one
 * condition behind a CFilter, while a join chains its own with AND into an evaluable. Once the
 * right side of a join has its filters, the join registers the outer columns they read, so that
 * they are set again as the outer record changes.
 */
#include "sql/optimizer/COptimizerTree.h"

#include <cstdio>
#include <cwchar>

#include "include/IDataAccess.h"
#include "include/IInfoRubrique.h"
#include "include/ITableManager.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/filters/CFilter.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/optimizer/CRestriction.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"

namespace vj {

// A null statement and a statement that gives no options both yield a default STOptionsFiltre, so
// callers read its fields without a test.
STOptionsFiltre stGetOptionsFiltre(ICommandeForOp* piCommande) {
  const IOptionsFiltre* pi = piCommande != nullptr ? piCommande->vpiGetOptionsFiltre() : nullptr;
  return pi != nullptr ? pi->vstGetOptionsFiltre() : STOptionsFiltre();
}

namespace {

// A null statement gives false, meaning "not known to be without sub-query".
bool bSansSousRequete(const ICommandeForOp* pi) { return pi != nullptr && pi->vbSansSousRequete(); }

}  // namespace

// False only when piCommande is known to hold no sub-query and the expression belongs to that same
// statement or to another one known to hold none. An expression without a statement counts as
// unknown, so its copy is kept.
bool bGardeCopieEcrite(ICommandeForOp* piCommande, const COpExpression* pclExpression) {
  const ICommandeForOp* piExpression = pclExpression != nullptr ? pclExpression->pclGetRequete() : nullptr;
  return !bSansSousRequete(piCommande) || (piExpression != piCommande && !bSansSousRequete(piExpression));
}

namespace {

bool bCleDonnee(const CTString* ps) { return ps != nullptr && !ps->bEstVide(); }

// The expression of a condition, copied for a node over a second access.
COpExpression* pclExpression(const CInfoRestriction& st, signed char bDuplicate, CXUnknown<COpExpression>& clTenue) {
  // Without bDuplicate the restriction's own expression is shared. In both cases clTenue holds a
  // reference, and the caller must keep it alive while it uses the returned pointer: for a fresh
  // copy it is the first reference taken.
  COpExpression* pcl = st.pclRestriction->pclGetExpression();
  if (bDuplicate) pcl = pcl->Duplique(0, 1);
  clTenue.Set(pcl);
  return pcl;
}

bool bComparaison(eOPEXPRESSION e) {
  // The range test relies on the order of the enumerators: whatever lies between kEGAL and
  // kSUP_EGAL is treated as a comparison.
  return (e >= op::kEGAL && e <= op::kSUP_EGAL) || e == op::kPRESQUE_EGAL || e == op::kSOUPLE_EGAL;
}

}  // namespace

// ---- Every node.

COptimizerTree::~COptimizerTree() { _SetDataAccess(nullptr); }

// The new access is referenced before the old one is released, so setting the same access again
// cannot drop its last reference. Null just gives the current one back.
void COptimizerTree::_SetDataAccess(IDataAccess* pi) {
  if (pi != nullptr) pi->dwAddRef();
  IDataAccess* piAvant = m_piAcces;
  m_piAcces = pi;
  if (piAvant != nullptr) piAvant->dwRelease();
}

void COptimizerTree::AddCondition(CRestriction* pcl) {
  // Asking for the element at the index equal to the count is how this array grows by one; [0] is
  // the new slot.
  m_tabConditions.GetAt(m_tabConditions.nGetCount())[0] = CInfoRestriction{pcl, this};
}

// Call it after the conditions are attached, as a condition added later does not bring in its
// columns. For a node over tables 0 and 2, a needed column of table 0 is kept and one of table 1
// is dropped, unless a condition here reads it: the second loop adds condition columns without
// looking at their table.
void COptimizerTree::SetProjection(ICommandeForOp* piCommande, const CFixedBitSet<64u>& stTables,
                                   const CDynamicBitSet& clNeeded) {
  m_stTables = stTables;
  for (auto it = clNeeded.IteratorBegin(); !it.bFin(); it.Next()) {
    // Without a statement, -2 stands for "no table" and no needed column is kept.
    const int t = piCommande != nullptr ? piCommande->vnNumTableAccesQB(it.nGetBit()) : -2;
    if (t >= 0 && m_stTables[t] != 0) m_clColonnes.SetBit(it.nGetBit());
  }
  for (i64 i = 0; i < m_tabConditions.nGetCount(); ++i) {
    const COpExpression* pcl = m_tabConditions[i].pclRestriction->pclGetExpression();
    if (pcl != nullptr) m_clColonnes.Union(pcl->clGetColonnes());
  }
}

// ---- Selection.

COptimizerSelection::COptimizerSelection(CAllocateur& clAllocateur, IDataAccess* piAcces, signed char bDuplicate)
    : COptimizerTree(clAllocateur, bDuplicate) {
  // The access is known from the start, which is why the build pass has nothing to do on a
  // selection.
  _SetDataAccess(piAcces);
}

COptimizerSelection::~COptimizerSelection() {
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  if (m_pclConditionCout != nullptr) m_pclConditionCout->dwRelease();
}

void COptimizerSelection::SetConditionCout(CCondition* pcl, const CRestriction* pclRestriction) {
  // The reference of pcl is taken over without an AddRef, and any former condition is released
  // first. The restriction is held uncounted; _SetFilter reads through it only after it matched
  // the pointer of the node's own condition.
  if (m_pclConditionCout != nullptr) m_pclConditionCout->dwRelease();
  m_pclConditionCout = pcl;
  m_pclRestrictionCout = pcl != nullptr ? pclRestriction : nullptr;
}

void COptimizerSelection::AddCondition(const CTabRestriction& tab) {
  for (i64 i = 0; i < tab.nGetCount(); ++i) COptimizerTree::AddCondition(tab[i]);
}

void COptimizerSelection::AddCondition(const CTabInfoRestriction& tab) {
  // Keeping the owner matters: _SetFilter binds a condition that reads other tables through the
  // access of its owner.
  for (i64 i = 0; i < tab.nGetCount(); ++i) m_tabConditions.GetAt(m_tabConditions.nGetCount())[0] = tab[i];
}

void COptimizerSelection::BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                                      _eHORDER eOrdre, signed char* pbTri) {
  _SetFilter(piCommande, piTableManager, m_piAcces, psCle, eOrdre, pbTri);
}

void COptimizerSelection::_SetFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, IDataAccess* piAcces,
                                     const CTString* psCle, _eHORDER eOrdre, signed char* pbTri) {
  // With no condition there is no CFilter: the access is browsed on the key itself, or on a null
  // key in ascending order whatever eOrdre says. The sort flag is left as it was.
  if (m_tabConditions.nGetCount() == 0) {
    if (bCleDonnee(psCle)) {
      piAcces->xSetQueryParseKey(psCle->pszGet(), eOrdre);
    } else {
      piAcces->xSetQueryParseKey(nullptr, ordre::kASCENDANT);
    }
    return;
  }
  const STOptionsFiltre stOptions = stGetOptionsFiltre(piCommande);
  CXUnknown<CCondition> clLocale, clParametree;
  // The base cost's condition, when it is the one the loop below would
  // make: the same restriction alone, read on this access, local, under
  // the same statistics option. Taken once.
  CXUnknown<CCondition> clCout;
  // Set takes its own reference, so the member's can be given back at once. The node no longer
  // holds this condition afterwards, even when the tests below turn it down.
  clCout.Set(m_pclConditionCout);
  if (m_pclConditionCout != nullptr) m_pclConditionCout->dwRelease();
  m_pclConditionCout = nullptr;
  // The pre-filter has to exist already, because reuse skips both the loop and xCreationPreFilter
  // below.
  const bool bCout = clCout && !m_bDuplicate && !stOptions.bSansStat && m_tabConditions.nGetCount() == 1 &&
                     m_tabConditions[0].pclRestriction == m_pclRestrictionCout &&
                     clCout->piGetDataAccess() == piAcces && clCout->pclGetPreFilter() != nullptr &&
                     m_pclRestrictionCout->pclGetExpression()->stGetTables().IsSubSet(m_stTables);
  if (bCout) clLocale.Set(clCout.pcl());
  for (i64 i = 0; !bCout && i < m_tabConditions.nGetCount(); ++i) {
    CXUnknown<COpExpression> clTenue;
    COpExpression* pclExpr = pclExpression(m_tabConditions[i], m_bDuplicate, clTenue);
    // On a node over table 1, "t1.a = 3" reads {1} and is local, while "t1.b = t0.c" reads {0, 1}
    // and is parameterised. The two kinds are gathered apart because only the local one gets a
    // pre-filter here.
    const bool bLocale = pclExpr->stGetTables().IsSubSet(m_stTables);
    CXUnknown<CCondition> cl;
    cl.Set(new CCondition(pclExpr, !bLocale));
    COptimizerTree* pclOwner = m_tabConditions[i].pclOwner;
    // Bound through the join that owns it for the other tables' columns;
    // this table's own columns read this access, not another access of
    // the same table that the join finds first (a union's first member).
    if (!bLocale && pclOwner != nullptr) cl->SetOwnAccess(piAcces);
    // A join has no access until its BuildQuillbaseTree has run, so the build pass must be over
    // for the owner before this binding.
    cl->xSetDataAccess(bLocale || pclOwner == nullptr ? piAcces : pclOwner->piGetDataAccess(), true,
                       bGardeCopieEcrite(piCommande, pclExpr));
    // The first condition of each kind becomes the accumulator and the following ones are merged
    // into it.
    CXUnknown<CCondition>& clCible = bLocale ? clLocale : clParametree;
    if (!clCible) {
      clCible.Set(cl.pcl());
    } else {
      clCible->Fusionne(cl.pcl());
    }
  }
  // Done before the merge below, while clLocale still holds nothing but conditions on this node's
  // tables. A reused condition already has its pre-filter.
  if (clLocale && !bCout) clLocale->xCreationPreFilter(false, stOptions.bSansStat, stOptions.ptabFichiers, nullptr);
  if (clParametree) {
    // One condition must carry everything, so the parameterised one absorbs the local one. It is
    // then given this node's own access, as its parts may have been bound through a join's.
    if (clLocale) clParametree->Fusionne(clLocale.pcl());
    clParametree->SetDataAccessTerminal(piAcces);
  }
  // Never null: the list is not empty here, so at least one of the two was set.
  CCondition* pclChoisie = clParametree ? clParametree.pcl() : clLocale.pcl();
  pclChoisie->dwAddRef();
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  m_pclCondition = pclChoisie;

  CFilter* pclFiltre = new CFilter(piTableManager);
  pclFiltre->AddRef();
  try {
    auto* ptab = CFilter::s_ptabNouvellesConditions();
    try {
      // Until the push succeeds the array belongs to this function, hence the delete. The array's
      // reference on the condition is added only afterwards, so a failed push leaves no extra
      // count.
      ptab->push_back(pclChoisie);
    } catch (...) {
      delete ptab;
      throw;
    }
    pclChoisie->dwAddRef();
    pclFiltre->xInit(ptab, piAcces, static_cast<bool>(clParametree), bCleDonnee(psCle) ? psCle->pszGet() : nullptr,
                     eOrdre, stOptions.bSansStat, stOptions.ptabFichiers);
    // The flag is only raised, never cleared. It goes to 1 when the filter browses on another key
    // than the one asked for, or on none, since the records then do not come in the requested
    // order.
    if (pbTri != nullptr && bCleDonnee(psCle)) {
      const wchar_t* pszCle = pclFiltre->pszGetParseKey();
      if (pszCle == nullptr || STR_nCompareW(pszCle, psCle->pszGet(), 1) != 0) *pbTri = 1;
    }
    piAcces->vxSetFilter(pclFiltre, true, true);
  } catch (...) {
    pclFiltre->Release();
    throw;
  }
  pclFiltre->Release();
}

// Reads the condition kept by _SetFilter, so BuildFilter must have run on this node first. Without
// conditions there is nothing to set again.
void COptimizerSelection::_vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) {
  if (m_pclCondition != nullptr) _AddResetFilter(m_pclCondition->pclGetExpression(), piJoin, pclExterne);
}

IDataAccess* COptimizerSelection::vpiGetAccesTable(int nTable) const {
  return nTable >= 0 && nTable < 64 && m_stTables[nTable] ? m_piAcces : nullptr;
}

// Goes down through AND, OR and NOT to the single tests and registers the outer columns each one
// reads. On a node over table 1, "t1.a = t0.x AND t1.b > 5" registers t0.x for the first test and
// nothing for the second, neither side of which reads another table.
void COptimizerSelection::_AddResetFilter(COpExpression* e, IDataAccess* piJoin, const COptimizerTree* pclExterne) {
  if (e == nullptr) return;
  const eOPEXPRESSION eOp = e->eGetOperateur();
  if (eOp == op::kET || eOp == op::kOU) {
    _AddResetFilter(e->pclGetOperande1(), piJoin, pclExterne);
    _AddResetFilter(e->pclGetOperande2(), piJoin, pclExterne);
    return;
  }
  if (eOp == op::kNON) {
    _AddResetFilter(e->pclGetOperande1(), piJoin, pclExterne);
    return;
  }
  // True as soon as one foreign table is read, even beside this node's own. A constant reads no
  // table, and the empty set is a subset, so it gives false.
  const auto bDehors = [this](const COpExpression* pcl) { return !pcl->stGetTables().IsSubSet(m_stTables); };
  if (!bComparaison(eOp)) {
    // Another test (IS NULL, IN, BETWEEN, LIKE...) that reads outer values:
    // its truth, or its ranges, change with the outer row too.
    if (bDehors(e)) __AddResetOuterColumns(e, piJoin, pclExterne);
    return;
  }
  COpExpression* L = e->pclGetOperande1();
  COpExpression* R = e->pclGetOperande2();
  if (L == nullptr || R == nullptr) return;
  const bool bL = bDehors(L);
  const bool bR = bDehors(R);
  if (!bL && !bR) return;
  // When both sides read foreign tables the right one is taken as the outer side. With "t0.x +
  // t1.y > t1.z - t0.w" on table 1, both t0.x and t0.w are still registered, because each side is
  // walked below.
  COpExpression* pclCoteExterne = bR ? R : L;
  COpExpression* pclInterne = bR ? L : R;
  if (!pclInterne->stGetTables().IsOverlap(m_stTables)) {
    // Outer values alone (outer.x = 3): the comparison's truth, and with it
    // the ranges of an OR above it, change with the outer row. A side that
    // reads this node's tables beside the outer ones (outer.x + inner.y >
    // 4) is evaluated on the outer record too: the filter set on the first
    // outer record would go on choosing partners with its values.
    __AddResetOuterColumns(L, piJoin, pclExterne);
    __AddResetOuterColumns(R, piJoin, pclExterne);
    return;
  }
  // The inner side a column or a value computed on one (outer.x =
  // inner.y + 0, which the pre-filter bounds on inner.y): its ranges and
  // its record checks follow the outer values, and so do those of outer
  // columns on its own side (outer.x + inner.y > inner.z - outer.w).
  __AddResetOuterColumns(pclCoteExterne, piJoin, pclExterne);
  __AddResetOuterColumns(pclInterne, piJoin, pclExterne);
}

void COptimizerSelection::__AddResetOuterColumns(const COpExpression* e, IDataAccess* piJoin,
                                                 const COptimizerTree* pclExterne) {
  if (e == nullptr) return;
  if (e->eGetOperateur() == op::kCOLONNE) {
    // Columns of this node's own tables are passed over: they change with the inner record, which
    // the filter selects, and not with the outer one.
    if (!e->stGetTables().IsOverlap(m_stTables)) __AddResetColumns(e, piJoin);
    return;
  }
  // Tried on every node that is not a column, since a sub-query can sit at any depth, for instance
  // inside a sum.
  __AddResetSubQueryColumns(e, piJoin, pclExterne);
  // vpclGetOperande moves n forward itself and ends the walk with null.
  unsigned int n = 0;
  while (const COpExpression* pcl = e->vpclGetOperande(n)) __AddResetOuterColumns(pcl, piJoin, pclExterne);
}

void COptimizerSelection::__AddResetSubQueryColumns(const COpExpression* e, IDataAccess* piJoin,
                                                    const COptimizerTree* pclExterne) {
  // A correlated sub-query reads the enclosing statement's columns by
  // name, bound to no item here: the outer side's accesses give them, and
  // the filter, whose record check runs the sub-query on the outer
  // values, is set again when one of them changes.
  const auto* pclSR = dynamic_cast<const COpSousRequete*>(e);
  if (pclSR == nullptr || pclExterne == nullptr || pclSR->pclGetRequete() == nullptr) return;
  // The cast selects the base class's pclGetRequete, which gives the statement the node stands in.
  // Called on pclSR directly, as two lines below, the same name gives the sub-query's own
  // statement.
  ICommandeForOp* piEnglobante = static_cast<const CNoeud*>(pclSR)->pclGetRequete();
  if (piEnglobante == nullptr) return;
  CRequeteSelect* pclRequete = pclSR->pclGetRequete();
  for (int c = 0; c < pclRequete->vnGetNbColonne(); ++c) {
    const CInfoAccesQB* pcl = pclRequete->vpclGetAccesQB(c);
    if (pcl == nullptr || pcl->nGetNumTable() != CInfoAccesQB::kTABLE_PAR_NOM) continue;
    // The name used inside the sub-query is turned into a table number of the enclosing statement.
    // If it is table 0 and this node reads table 1, the column is looked up in the outer side's
    // access to table 0 and linked to this node's access. A table or column not found there
    // registers nothing.
    const int nTable = piEnglobante->vnNumParAliasPuisNom(pcl->pszGetNomFichier());
    if (nTable < 0 || nTable >= 64 || m_stTables[nTable]) continue;
    IDataAccess* piAcces = pclExterne->vpiGetAccesTable(nTable);
    IItemData* piItem = piAcces != nullptr ? piAcces->piGetItemData(pcl->pszGetNomRubrique()) : nullptr;
    if (piItem != nullptr) piJoin->xAddResetFilterEntry(piItem, m_piAcces);
  }
}

void COptimizerSelection::__AddResetColumns(const COpExpression* e, IDataAccess* piJoin) {
  if (e == nullptr) return;
  if (e->eGetOperateur() == op::kCOLONNE) {
    const auto* pclColonne = dynamic_cast<const COpColonne*>(e);
    // The entry ties a column's item to this node's access, the one whose filter is to be set
    // again. A column bound to no item has nothing to watch and is skipped.
    if (pclColonne != nullptr && pclColonne->piGetItemData() != nullptr)
      piJoin->xAddResetFilterEntry(pclColonne->piGetItemData(), m_piAcces);
    return;
  }
  unsigned int n = 0;
  while (const COpExpression* pcl = e->vpclGetOperande(n)) __AddResetColumns(pcl, piJoin);
}

// ---- Join.

COptimizerJoin::~COptimizerJoin() {
  // Nodes come from the region allocator, so children go back through its Destroy and not through
  // delete. They go before the base destructor releases this join's own access.
  if (m_pclLeft != nullptr) m_clAllocateur.Destroy(m_pclLeft);
  if (m_pclRight != nullptr) m_clAllocateur.Destroy(m_pclRight);
}

void COptimizerJoin::BuildQuillbaseTree(ICommandeForOp* piCommande, ITableManager* piTableManager) {
  m_pclLeft->BuildQuillbaseTree(piCommande, piTableManager);
  m_pclRight->BuildQuillbaseTree(piCommande, piTableManager);
  // The enumerator is a local, so the pointer handed over is valid only during the creation call.
  CEnumInfoRubriqueLight clColonnes(m_clColonnes, piCommande, m_eKind);
  IDataAccess* pi = piTableManager->vxpiCreateQueryJoin_NewQueryOptimizer(&clColonnes, m_pclLeft->piGetDataAccess(),
                                                                          m_pclRight->piGetDataAccess());
  _SetDataAccess(pi);
}

void COptimizerJoin::BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                                 _eHORDER eOrdre, signed char* pbTri) {
  // A nested loop delivers records in the order of its outer side, so the left child alone gets
  // the key, the order and the sort flag. The right child is asked for no order.
  m_pclLeft->BuildFilter(piCommande, piTableManager, psCle, eOrdre, pbTri);
  m_pclRight->BuildFilter(piCommande, piTableManager, nullptr, ordre::kAUCUN, nullptr);
  // Must follow the right side's BuildFilter, which makes the conditions walked here. It also
  // needs this join's access, made in the build pass.
  m_pclRight->_vAddResetFilter(m_piAcces, m_pclLeft);
  _SetFilter(piCommande, m_piAcces);
}

// Called when this join is itself the inner side of another. In A join (B join C), the top join
// receives the outer columns of B's filter; those of C were registered on the B-C join during its
// own BuildFilter.
void COptimizerJoin::_vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) {
  // The right side's filters are this join's to set again (BuildFilter).
  m_pclLeft->_vAddResetFilter(piJoin, pclExterne);
}

IDataAccess* COptimizerJoin::vpiGetAccesTable(int nTable) const {
  // The left side is searched first and the right one only if it has no access for the table.
  IDataAccess* pi = m_pclLeft != nullptr ? m_pclLeft->vpiGetAccesTable(nTable) : nullptr;
  return pi != nullptr || m_pclRight == nullptr ? pi : m_pclRight->vpiGetAccesTable(nTable);
}

void COptimizerJoin::_SetFilter(ICommandeForOp* piCommande, IDataAccess* piAcces) {
  if (m_tabConditions.nGetCount() == 0) return;
  CXUnknown<COpExpression> clChaine;
  for (i64 i = 0; i < m_tabConditions.nGetCount(); ++i) {
    CXUnknown<COpExpression> clTenue;
    COpExpression* pcl = pclExpression(m_tabConditions[i], m_bDuplicate, clTenue);
    if (!clChaine) {
      clChaine.Set(pcl);
      continue;
    }
    // Conditions c1, c2 and c3 become ((c1 AND c2) AND c3); a single condition is used as it is,
    // with no AND node.
    auto* pclEt = new COpExpression(op::kET, clChaine.pcl(), pcl, piCommande);
    pclEt->AjouteTableColonne(clChaine.pcl());
    pclEt->AjouteTableColonne(pcl);
    clChaine.Set(pclEt);
  }
  auto* pclEvaluable = new CExpEvaluable(piAcces, clChaine.pcl(), 0, 1, 0);
  pclEvaluable->dwAddRef();
  try {
    for (i64 i = 0; i < m_tabConditions.nGetCount(); ++i) {
      COptimizerTree* pclOwner = m_tabConditions[i].pclOwner;
      // Called once per condition because owners can differ, and each owner's access supplies the
      // values its condition reads. A failure gives back the reference taken above before the
      // exception goes on.
      pclEvaluable->xInit(pclOwner != nullptr ? pclOwner->piGetDataAccess() : piAcces);
    }
  } catch (...) {
    pclEvaluable->dwRelease();
    throw;
  }
  piAcces->SetFiltreJoin(pclEvaluable);  // the evaluable's reference becomes the engine's
}

// ---- Union.

COptimizerUnion::~COptimizerUnion() {
  if (m_pclLeft != nullptr) m_clAllocateur.Destroy(m_pclLeft);
  if (m_pclRight != nullptr) m_clAllocateur.Destroy(m_pclRight);
}

void COptimizerUnion::BuildQuillbaseTree(ICommandeForOp* piCommande, ITableManager* piTableManager) {
  m_pclLeft->BuildQuillbaseTree(piCommande, piTableManager);
  m_pclRight->BuildQuillbaseTree(piCommande, piTableManager);
  wchar_t szNom[64];
  // The node's address keeps the names of unions alive at the same time apart.
  std::swprintf(szNom, 64, L"UNION_%p", static_cast<void*>(this));
  CEnumInfoRubriqueLight clColonnes(m_clColonnes, piCommande, jointure::kINTERNE);
  _CXErrorModule28 clErreur;
  IDataAccess* pi = piTableManager->vpiCreateQueryUnionForJoin(m_pclLeft->piGetDataAccess(),
                                                               m_pclRight->piGetDataAccess(), &clColonnes, szNom,
                                                               &clErreur);
  // A null result becomes an exception built from clErreur, and the node keeps the access it had.
  if (pi == nullptr) throw _CXErrorModule28(&clErreur, 1);
  _SetDataAccess(pi);
}

// The two members are read one after the other, so a common order cannot be promised: 1, 5
// followed by 2, 3 gives 1, 5, 2, 3. The children are therefore asked for no order, and a
// requested key raises the sort flag.
void COptimizerUnion::BuildFilter(ICommandeForOp* piCommande, ITableManager* piTableManager, const CTString* psCle,
                                  _eHORDER, signed char* pbTri) {
  m_pclLeft->BuildFilter(piCommande, piTableManager, nullptr, ordre::kAUCUN, nullptr);
  m_pclRight->BuildFilter(piCommande, piTableManager, nullptr, ordre::kAUCUN, nullptr);
  if (pbTri != nullptr && bCleDonnee(psCle)) *pbTri = 1;
}

// Each member filters through its own access, so both register with the same join and each gets
// its filter set again.
void COptimizerUnion::_vAddResetFilter(IDataAccess* piJoin, const COptimizerTree* pclExterne) {
  m_pclLeft->_vAddResetFilter(piJoin, pclExterne);
  m_pclRight->_vAddResetFilter(piJoin, pclExterne);
}

// A union's members read their tables through accesses of their own.
IDataAccess* COptimizerUnion::vpiGetAccesTable(int) const { return nullptr; }

// ---- Light column enumerator.

IInfoRubrique* CEnumInfoRubriqueLight::piEnumRubriqueInvisibleEtOUT(signed char bPremier) {
  if (bPremier) m_nPosition = m_clColonnes.nGetSingleBitIndice();
  if (m_nPosition < 0) return nullptr;
  const int n = m_nPosition;
  // The next number is found before the current one is returned. With bits 2, 5 and 9 and the
  // position at 2, this call moves it to 5 and gives column 2; after 9 it stays at -1 and later
  // calls return null.
  m_nPosition = -1;
  for (int k = n + 1; k < static_cast<int>(m_clColonnes.nGetSize()); ++k) {
    if (m_clColonnes[k] != 0) {
      m_nPosition = k;
      break;
    }
  }
  // A number past the statement's columns ends the walk with null. Numbers only go up, so none of
  // the following ones would fit either.
  if (m_piCommande == nullptr || n >= m_piCommande->vnGetNbColonne()) return nullptr;
  return m_piCommande->vpclGetAccesQB(n);
}

}  // namespace vj
