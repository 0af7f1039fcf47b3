// The nodes of the analysis tree as the engine's data accesses: a table
// access per selection, a query access per binary product or join; the
// estimate of a selection, the join conditions collected on it, and the
// outer-join option of a join.
#include <cstring>
#include <cwchar>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CPreFilter.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// A null name matches nothing, so callers can pass a missing alias or table name without testing
// it first.
bool bACC_MemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return psz1 != nullptr && psz2 != nullptr && STR_nCompareW(psz1, psz2, 3) == 0;
}

// The table alias of a column node (its table name when it has no alias).
const wchar_t* pszACC_Table(const COpColonne* pcl) {
  // The result is never null: a missing column or name gives an empty string, so callers copy or
  // compare it directly.
  const CColonne* pclColonne = pcl->pclGetColonne();
  if (pclColonne == nullptr) return L"";
  const wchar_t* psz = pclColonne->pszGetNomAliasTable();
  if (psz != nullptr && *psz != 0) return psz;
  psz = pclColonne->pszGetNomTable();
  return psz != nullptr ? psz : L"";
}

// Without a buffer or with a size of 0 nothing is written, which lets callers leave out a name
// they do not want. Longer names are cut: "CLIENT" into 4 cells gives "CLI" and the end mark.
void ACC_Copie(wchar_t* pszCible, unsigned long nTaille, const wchar_t* pszSource) {
  if (pszCible == nullptr || nTaille == 0) return;
  std::wcsncpy(pszCible, pszSource, nTaille - 1);
  // wcsncpy writes no end mark when the source fills the count, so the last cell is always closed
  // here.
  pszCible[nTaille - 1] = 0;
}

// The pointer is taken by reference so that the table made on first use is stored in the caller's
// member. Until then the member stays null, which xAjouteConditionDansTableau and
// UpdateDataAccessTerminal read as "nothing added yet".
CTTableau<CConditionSimple*>* ptabACC_Cree(CTTableau<CConditionSimple*>*& ptab) {
  if (ptab == nullptr) ptab = new CTTableau<CConditionSimple*>(4, 0);
  return ptab;
}

}  // namespace

// ---- CSelection.

void CSelection::SetDataAccess(IDataAccess* piAcces) {
  // The node holds one reference on its access. The new access gains its reference before the old
  // one is given back, and setting the same access again changes no count.
  if (piAcces == m_piAcces) return;
  if (piAcces != nullptr) piAcces->dwAddRef();
  if (m_piAcces != nullptr) m_piAcces->dwRelease();
  m_piAcces = piAcces;
}

// Creates the access on the first call and returns the same one afterwards, so the opening below
// happens at most once, and bPasOuvrir has no effect once the access exists. The caller gets no
// reference of its own.
IDataAccess* CSelection::pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                           signed char bPasOuvrir) {
  if (m_piAcces != nullptr) return m_piAcces;
  CInfoFrom* pclFrom = m_piCommande->vpclGetTable(nGetNumTable());
  if (pclFrom == nullptr) xThrowErrorSQL(5, 3, ERRSQL_SELECTION);
  IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(piTableManager, m_piCommande, pclFrom->pszGetNom(),
                                                         pclFrom->pclGetTableauView(), pclCorrecteur, 0, 1, 0);
  if (pi == nullptr) return nullptr;
  SetDataAccess(pi);
  // SetDataAccess has taken the node's reference, so the one that came with the creation is given
  // back.
  pi->dwRelease();
  const wchar_t* pszAlias = pclFrom->pszGetAlias();
  // The alias falls back to the table name, the same fallback pszACC_Table applies to a column.
  // _bRechercheSelectionSur compares the two, so both sides must keep the same rule.
  m_piAcces->xSetAliasNameInQuery(pszAlias != nullptr && *pszAlias != 0 ? pszAlias : pclFrom->pszGetNom());
  if (!bPasOuvrir && !m_piAcces->vbSnapShot() && !m_piAcces->vbQuery()) {
    const int eType = m_piCommande->eGetType();
    m_piAcces->xHOuvre(eType == 1 || eType == 2 ? 0 : 2, 0x40000000, nullptr);
  }
  return m_piAcces;
}

// Sets m_llEstimation. Without a condition it is the table's record count, or 0 in optimisation
// mode or without an access. With one it is the pre-filter's record count, 0 if the pre-filter has
// an inverse condition, and -1 if there is no pre-filter at all.
void CSelection::xCalculCoefEfficacite(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                       signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers) {
  // The mode doubles as bPasOuvrir: in optimisation mode the table is not opened here, which is
  // also why no record count is asked for below.
  IDataAccess* pi = pclCreeDataAccess(piTableManager, pclCorrecteur, bModeOptim);
  if (m_pclCondition == nullptr) {
    m_llEstimation = bModeOptim || pi == nullptr ? 0 : pi->xllHNbEnr(1, 1);
    return;
  }
  // The condition is bound to the access first; the evaluation and the pre-filter that follow work
  // on the bound condition.
  m_pclCondition->xSetDataAccess(pi, true, true);
  COpExpression* pclExpression = m_pclCondition->pclGetExpression();
  if (pclExpression != nullptr) {
    if (!bModeOptim) pclExpression->bEvalue();
    if (pi != nullptr) pclExpression->FixeParamInterne(pi->pszGetALIASNAMEINQUERY());
  }
  m_pclCondition->xCreationPreFilter(false, bModeOptim, ptabFichiers, nullptr);
  const CPreFilter* pclFiltre = m_pclCondition->pclGetPreFilter();
  if (pclFiltre == nullptr) {
    // -1 means that no estimate could be made and must stay distinct from 0, which is a real value
    // of this field.
    m_llEstimation = -1;
  } else {
    m_llEstimation = pclFiltre->bHasConditionInverse() ? 0 : pclFiltre->llGetNbEnr();
  }
}

// Does nothing once the main table exists, so it has to come before any join condition is added to
// have an effect.
void CSelection::xAjouteConditionDansTableau() {
  if (m_pclCondition == nullptr || m_ptabPrincipal != nullptr) return;
  // No reference is added: the one the node held on its condition passes to the table, and
  // m_bConditionDansTableau records this. The context copy repeats the same transfer.
  ptabACC_Cree(m_ptabPrincipal)->xAjoute(m_pclCondition);
  m_bConditionDansTableau = true;
}

namespace {

// Appends a duplicate of pcl to the AND held in *ppcl (one reference).
void ACC_AjouteConjoint(COpExpression** ppcl, const COpExpression* pcl) {
  // The conjuncts build up to the left: adding a, b, then c gives (a AND b) AND c. Working on
  // duplicates leaves the source expression untouched.
  COpExpression* pclCopie = pcl->Duplique(0, 0);
  if (*ppcl == nullptr) {
    pclCopie->dwAddRef();
    *ppcl = pclCopie;
    return;
  }
  // This temporary reference keeps the copy under control while the AND node is built; if the
  // construction throws, releasing it frees the copy and *ppcl still holds the previous AND.
  pclCopie->dwAddRef();
  COpExpression* pclEt = nullptr;
  try {
    pclEt = new COpExpression(op::kET, *ppcl, pclCopie, (*ppcl)->pclGetRequete());
  } catch (...) {
    pclCopie->dwRelease();
    throw;
  }
  pclCopie->dwRelease();
  // The new node does not rely on its operands for its tables and columns: both sides are added to
  // it explicitly.
  pclEt->AjouteTableColonne(*ppcl);
  pclEt->AjouteTableColonne(pclCopie);
  // The new AND gets its reference before the old one loses the caller's; the old expression lives
  // on as its first operand.
  pclEt->dwAddRef();
  (*ppcl)->dwRelease();
  *ppcl = pclEt;
}

// Only AND nodes with both operands are opened; anything else, an OR included, goes whole to one
// side. For "m AND (x OR y)" with a mark on m alone, m goes to the marked side and the OR,
// undivided, to the others.
void ACC_SepareConjoints(const COpExpression* pcl, COpExpression** ppclMarques, COpExpression** ppclAutres) {
  if (pcl == nullptr) return;
  if (pcl->eGetOperateur() == op::kET && pcl->pclGetOperande1() != nullptr && pcl->pclGetOperande2() != nullptr) {
    ACC_SepareConjoints(pcl->pclGetOperande1(), ppclMarques, ppclAutres);
    ACC_SepareConjoints(pcl->pclGetOperande2(), ppclMarques, ppclAutres);
    return;
  }
  ACC_AjouteConjoint(pcl->bHasOuterJoinMark() ? ppclMarques : ppclAutres, pcl);
}

}  // namespace

// Each non-null result carries one reference that the caller must release.
void CSelection::xSepareConditionsMarquees(COpExpression** ppclMarques, COpExpression** ppclAutres) const {
  *ppclMarques = nullptr;
  *ppclAutres = nullptr;
  if (m_pclCondition == nullptr) return;
  // The condition as written keeps the conjuncts the disjunctive form
  // would have distributed over an OR.
  const COpExpression* pcl = m_pclCondition->pclGetExpressionEcrite() != nullptr
                                 ? m_pclCondition->pclGetExpressionEcrite()
                                 : m_pclCondition->pclGetExpression();
  // Without any mark both results stay null, even though the condition then consists of unmarked
  // conjuncts. A null ppclAutres therefore does not mean that the selection has no other
  // condition.
  if (pcl == nullptr || !pcl->bHasOuterJoinMark()) return;
  try {
    ACC_SepareConjoints(pcl, ppclMarques, ppclAutres);
  } catch (...) {
    // One side may already be built when the other fails, so both are released and set to null
    // before the error goes on.
    for (COpExpression** ppcl : {ppclMarques, ppclAutres}) {
      if (*ppcl != nullptr) (*ppcl)->dwRelease();
      *ppcl = nullptr;
    }
    throw;
  }
}

// Adds the marked conjuncts of this selection's condition to pclCible. It does so only when the
// join condition carries a mark itself; for an ordinary join the target is left as it is.
void CSelection::__xAjouteConditionsMarquees(const CCondition* pclJointure, CConditionSimple* pclCible) const {
  const COpExpression* pclExpression = pclJointure->pclGetExpression();
  if (m_pclCondition == nullptr || pclExpression == nullptr || !pclExpression->bHasOuterJoinMark()) return;
  COpExpression* pclMarques = nullptr;
  COpExpression* pclAutres = nullptr;
  xSepareConditionsMarquees(&pclMarques, &pclAutres);
  // Only the marked half is wanted here, but the split hands over a reference on both.
  if (pclAutres != nullptr) pclAutres->dwRelease();
  if (pclMarques == nullptr) return;
  try {
    pclCible->Fusionne(pclMarques, true);
  } catch (...) {
    pclMarques->dwRelease();
    throw;
  }
  pclMarques->dwRelease();
}

// Adds one entry to each of two tables: the join condition alone to m_ptabJointure, and the same
// condition merged with the selection's own to m_ptabPrincipal. With the join A.x = B.y and the
// own condition B.z > 5 on B, the first gets A.x = B.y and the second both tests. The returned
// index is the position in m_ptabPrincipal.
int CSelection::xnAjouteConditionJointure(CCondition* pclCondition, signed char bFusion) {
  // The language check needs the access in m_piAcces, and is left out in optimisation mode.
  if (!m_piCommande->vbIsModeOptim() && !pclCondition->bVerifJointureMultilangue(m_piAcces))
    xThrowErrorSQL(5, 1, ERRSQL_SELECTION_REGLES);
  ptabACC_Cree(m_ptabJointure);
  ptabACC_Cree(m_ptabPrincipal);
  // Without a merge the same object goes into both tables, each entry with its own reference.
  CConditionSimple* pclSeule = pclCondition;
  if (bFusion && m_pclCondition != nullptr) {
    // The duplicate must be taken before Fusionne below, which changes pclCondition in place;
    // taken later, the "alone" entry would contain the selection's own condition too.
    pclSeule = pclCondition->Duplique();
    // An outer join's ON condition on this, its inner table, beside the
    // join's own chooses the partners with it: a record that fails it is
    // no partner, and the outer row then comes with nulls.
    try {
      __xAjouteConditionsMarquees(pclCondition, pclSeule);
    } catch (...) {
      // The duplicate has no reference yet, so it is deleted directly rather than released.
      delete pclSeule;
      throw;
    }
    pclCondition->Fusionne(m_pclCondition);
  }
  pclSeule->dwAddRef();
  m_ptabJointure->xAjoute(pclSeule);
  pclCondition->dwAddRef();
  m_ptabPrincipal->xAjoute(pclCondition);
  return m_ptabPrincipal->nGetNbElement() - 1;
}

int CSelection::xnAjouteConditionJointureLeft(CCondition* pclCondition) {
  // The same on the left side: this table's records are tested against
  // the join condition alone for the outer rows without partner, which
  // the ON's conditions on this inner table choose too.
  __xAjouteConditionsMarquees(pclCondition, pclCondition);
  // Unlike xnAjouteConditionJointure, no duplicate is made: the marked conjuncts have gone into
  // the caller's own condition object, and m_ptabGauche holds that object with a reference of its
  // own.
  pclCondition->dwAddRef();
  ptabACC_Cree(m_ptabGauche)->xAjoute(pclCondition);
  return m_ptabGauche->nGetNbElement() - 1;
}

// Finds pclCondition by address in the main table and passes its terminal access on to the entry
// at the same position in m_ptabJointure. Where that entry is a separate duplicate, it would
// otherwise not learn of the change.
void CSelection::UpdateDataAccessTerminal(CCondition* pclCondition) {
  if (m_ptabPrincipal == nullptr || m_ptabJointure == nullptr) return;
  for (int i = 0; i < m_ptabPrincipal->nGetNbElement(); ++i) {
    if ((*m_ptabPrincipal)[i] != pclCondition) continue;
    if (i >= m_ptabJointure->nGetNbElement()) return;
    if (auto* pcl = dynamic_cast<CCondition*>((*m_ptabJointure)[i])) pcl->SetDataAccessTerminal(pclCondition->pclGetDataAccessTerminal());
    return;
  }
}

// ---- CCartesien and CJointure.

IDataAccess* CCartesien::_xpiCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                            signed char bPasOuvrir) {
  // The accesses are built bottom up, operand 0 before operand 1, and kept, so a second call
  // returns the first result without visiting the operands again.
  if (m_piAcces != nullptr) return m_piAcces;
  IDataAccess* piGauche =
      m_tabOperandes[0] != nullptr ? m_tabOperandes[0]->pclCreeDataAccess(piTableManager, pclCorrecteur, bPasOuvrir) : nullptr;
  // A plain product stops without its left input, before the right one is created; a join goes on
  // and passes a null left input to the engine.
  if (piGauche == nullptr && !m_bJointure) return nullptr;
  IDataAccess* piDroite =
      m_tabOperandes[1] != nullptr ? m_tabOperandes[1]->pclCreeDataAccess(piTableManager, pclCorrecteur, bPasOuvrir) : nullptr;
  // The engine's node takes its own references on the inputs; those taken
  // for the call are given back, also on failure.
  if (piGauche != nullptr) piGauche->dwAddRef();
  if (piDroite != nullptr) piDroite->dwAddRef();
  const auto Rend = [&] {
    if (piGauche != nullptr) piGauche->dwRelease();
    if (piDroite != nullptr) piDroite->dwRelease();
  };
  try {
    // If the creation throws, m_piAcces stays null and a later call tries again. No reference is
    // added to the stored result here.
    m_piAcces = m_bJointure ? piTableManager->xpiCreateQueryJoin_OldQueryOptimizer(this, piGauche, piDroite)
                            : piTableManager->xpiCreateQueryCartesian_OldQueryOptimizer(this, piGauche, piDroite);
  } catch (...) {
    Rend();
    throw;
  }
  Rend();
  return m_piAcces;
}

IDataAccess* CCartesien::pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                           signed char bPasOuvrir) {
  return _xpiCreeDataAccess(piTableManager, pclCorrecteur, bPasOuvrir);
}

CJointure::CJointure(COpExpression* pclExpression, ICommandeForOp* piCommande) : CCartesien(piCommande, true) {
  // A new condition starts without a reference; the one taken next is what the destructor gives
  // back.
  m_pclCondition = new CCondition(pclExpression, true);
  m_pclCondition->dwAddRef();
  AjouteColonne(pclExpression);
}

CJointure::~CJointure() {
  // m_pclSelectionJointure is not released here: it only points at a selection and carries no
  // reference.
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  if (m_piAccesExterne != nullptr) m_piAccesExterne->dwRelease();
}

// The condition and the operands are duplicated in depth, while the join selection must be a
// pointer into the new tree, so it can only be set once the operands have been copied.
COpAnalyse* CJointure::Duplique() const {
  COpExpression* pclExpression = m_pclCondition->pclGetExpression();
  auto* pcl = new CJointure(pclExpression != nullptr ? pclExpression->Duplique(0, 0) : nullptr, m_piCommande);
  _CopieVers(pcl);
  for (int i = 0; i < 2; ++i) {
    if (m_tabOperandes[i] != nullptr) pcl->m_tabOperandes[i] = m_tabOperandes[i]->Duplique();
  }
  pcl->m_nIndice = m_nIndice;
  // The copy's join selection is the copy of this one's, found at the same
  // place under the copied operands.
  if (m_pclSelectionJointure != nullptr) {
    // Source and copy are walked in pairs, which relies on both trees having the same shape. When
    // the source node of a pair is the join selection, its partner is the node wanted.
    std::vector<std::pair<const COpAnalyse*, COpAnalyse*>> tabPile{{this, pcl}};
    while (!tabPile.empty() && pcl->m_pclSelectionJointure == nullptr) {
      auto [pclSource, pclCopie] = tabPile.back();
      tabPile.pop_back();
      if (pclSource == m_pclSelectionJointure) {
        pcl->m_pclSelectionJointure = static_cast<CSelection*>(pclCopie);
        break;
      }
      for (int i = 0; i < pclSource->nGetNbOperande(); ++i) {
        if (pclSource->GetOperande(i) != nullptr) tabPile.push_back({pclSource->GetOperande(i), pclCopie->GetOperande(i)});
      }
    }
  }
  return pcl;
}

IDataAccess* CJointure::pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                          signed char bPasOuvrir) {
  // The condition is bound to the join's access only on the call that creates it; later calls
  // return the access without binding again.
  const bool bNouveau = m_piAcces == nullptr;
  IDataAccess* pi = _xpiCreeDataAccess(piTableManager, pclCorrecteur, bPasOuvrir);
  if (bNouveau && pi != nullptr) m_pclCondition->xSetDataAccess(pi, false, true);
  return pi;
}

void CJointure::SetDataAccessExterne(IDataAccess* piAcces) {
  if (piAcces == m_piAccesExterne) return;
  if (piAcces != nullptr) piAcces->dwAddRef();
  if (m_piAccesExterne != nullptr) m_piAccesExterne->dwRelease();
  m_piAccesExterne = piAcces;
}

void CJointure::SetSelectionJointure(CSelection* pclSelection, int nIndice) {
  // The order matters: UpdateDataAccessTerminal reads the terminal access from m_pclCondition, so
  // it must be set there first. The selection's access must already exist, and the update reaches
  // only a condition that is already in the selection's main table.
  m_pclCondition->SetDataAccessTerminal(pclSelection->piGetDataAccess());
  pclSelection->UpdateDataAccessTerminal(m_pclCondition);
  m_pclSelectionJointure = pclSelection;
  m_nIndice = nIndice;
}

// Steps through the condition's items that do not belong to the join selection's own access. The
// caller starts nPosition at 0 and passes it back unchanged: with items own, foreign, own,
// foreign, the calls return items 1 and 3 and leave 2 and 4 in nPosition, and the next returns
// null with index -1.
IItemData* CJointure::pclGetItemDataEtranger(int* pnIndiceItem, int& nPosition) const {
  const void* piPropre = m_pclSelectionJointure != nullptr ? m_pclSelectionJointure->piGetDataAccess() : nullptr;
  while (nPosition < m_pclCondition->nGetNbItemData()) {
    const int i = nPosition++;
    IItemData* pi = m_pclCondition->piGetItemData(i);
    if (pi == nullptr || pi->piGetDataAccess() == piPropre) continue;
    if (pnIndiceItem != nullptr) *pnIndiceItem = m_pclCondition->nGetIndiceItemData(i);
    return pi;
  }
  if (pnIndiceItem != nullptr) *pnIndiceItem = -1;
  return nullptr;
}

// Returns 0 for no outer join, 1 when both sides are marked, 2 when only the first column is, and
// 3 when only the last is. The two names tell which tables "first" and "last" refer to.
int CJointure::__xeGetOptionJointure_OuterJoinMark(const COpExpression* pclExpression, wchar_t* pszTable1,
                                                   unsigned long nTaille1, wchar_t* pszTable2, unsigned long nTaille2) {
  ACC_Copie(pszTable1, nTaille1, L"");
  ACC_Copie(pszTable2, nTaille2, L"");
  if (pclExpression == nullptr) return 0;
  const int eOp = pclExpression->eGetOperateur();
  if ((eOp == op::kET || eOp == op::kOU) && pclExpression->pclGetOperande1() != nullptr &&
      pclExpression->pclGetOperande2() != nullptr) {
    const int e1 = __xeGetOptionJointure_OuterJoinMark(pclExpression->pclGetOperande1(), pszTable1, nTaille1,
                                                        pszTable2, nTaille2);
    // The second operand writes into local buffers, so the names handed back are those of the
    // first operand, and its option can be turned to match them.
    wchar_t sz1[257];
    wchar_t sz2[257];
    int e2 = __xeGetOptionJointure_OuterJoinMark(pclExpression->pclGetOperande2(), sz1, 257, sz2, 257);
    // The same two tables named the other way round: the marks change side.
    if (pszTable1 != nullptr && pszTable2 != nullptr && bACC_MemeNom(sz1, pszTable2) && bACC_MemeNom(sz2, pszTable1)) {
      // If the first operand compares A marked with B, it gives 2. "B = A marked" gives 3 with the
      // names exchanged; turned to 2, the two agree.
      if (e2 == 2) {
        e2 = 3;
      } else if (e2 == 3) {
        e2 = 2;
      }
    }
    if (e1 == e2) return e1;
    // 0 outweighs every other option, and 1 gives way to the other side: 2 with 1 gives 2, 2 with
    // 0 gives 0. Only 2 against 3, marks on opposite sides, reaches the error.
    if (e1 == 0 || e2 == 0) return 0;
    if (e1 == 1) return e2;
    if (e2 == 1) return e1;
    xThrowErrorSQL(15, 1, ERRSQL_JOINTURE_EXTERNE);
  }
  std::vector<const COpColonne*> tabColonnes;
  pclExpression->GetColonneList(&tabColonnes);
  // A comparison with fewer than two columns joins nothing; it gives 0 and leaves both names
  // empty.
  if (tabColonnes.size() < 2) return 0;
  ACC_Copie(pszTable1, nTaille1, pszACC_Table(tabColonnes.front()));
  ACC_Copie(pszTable2, nTaille2, pszACC_Table(tabColonnes.back()));
  const bool b1 = tabColonnes.front()->bHasOuterJoinMark();
  const bool b2 = tabColonnes.back()->bHasOuterJoinMark();
  if (b1 && b2) return 1;
  if (b1) return 2;
  if (b2) return 3;
  return 0;
}

// The names are not returned, but the buffers are still needed: without them, marks on exchanged
// tables could not be brought to the same side.
int CJointure::eGetOptionJointure() {
  wchar_t sz1[257];
  wchar_t sz2[257];
  return __xeGetOptionJointure_OuterJoinMark(m_pclCondition != nullptr ? m_pclCondition->pclGetExpression() : nullptr,
                                             sz1, 257, sz2, 257);
}

int CJointure::eGetOptionJointure_OBSOLETE(wchar_t* pszTable1, unsigned long nTaille1, wchar_t* pszTable2,
                                           unsigned long nTaille2) {
  // The tables are compared whole, then cut to the caller's buffers: a
  // short buffer (or none) changes no option.
  wchar_t sz1[257];
  wchar_t sz2[257];
  const int e = __xeGetOptionJointure_OuterJoinMark(
      m_pclCondition != nullptr ? m_pclCondition->pclGetExpression() : nullptr, sz1, 257, sz2, 257);
  ACC_Copie(pszTable1, nTaille1, sz1);
  ACC_Copie(pszTable2, nTaille2, sz2);
  return e;
}

// Tells under which operand, 0 or 1, the table lies; *pnCote is written only when the result is
// true. The whole tree is searched by alias before any table name is tried, so for "CLIENT" a
// selection with that alias wins over one whose table is merely named CLIENT.
bool CJointure::_bRechercheSelectionSur(const wchar_t* pszTable, signed char* pnCote) const {
  for (const bool bAlias : {true, false}) {
    const auto Porte = [&](const COpAnalyse* pcl) {
      const auto* pclSelection = dynamic_cast<const CSelection*>(pcl);
      // A selection without an access cannot be found, so the accesses have to be created before
      // this search.
      if (pclSelection == nullptr || pclSelection->piGetDataAccess() == nullptr) return false;
      IDataAccess* pi = pclSelection->piGetDataAccess();
      return bACC_MemeNom(pszTable, bAlias ? pi->pszGetAliasNameInQuery() : pi->pszGetName());
    };
    // The selections directly below first, then those deeper, operand 0
    // before operand 1.
    const auto Dessous = [&](const COpAnalyse* pclRacine) {
      std::vector<const COpAnalyse*> tabPile{pclRacine};
      while (!tabPile.empty()) {
        const COpAnalyse* pcl = tabPile.back();
        tabPile.pop_back();
        if (pcl == nullptr) continue;
        if (Porte(pcl)) return true;
        if (dynamic_cast<const CCartesien*>(pcl) == nullptr) continue;
        // The stack gives back the last entry first, so operand 1 is pushed before operand 0.
        tabPile.push_back(pcl->GetOperande(1));
        tabPile.push_back(pcl->GetOperande(0));
      }
      return false;
    };
    for (signed char n = 0; n < 2; ++n) {
      if (Porte(m_tabOperandes[n])) {
        *pnCote = n;
        return true;
      }
    }
    for (signed char n = 0; n < 2; ++n) {
      if (m_tabOperandes[n] != nullptr && dynamic_cast<const CCartesien*>(m_tabOperandes[n]) != nullptr &&
          Dessous(m_tabOperandes[n])) {
        *pnCote = n;
        return true;
      }
    }
  }
  return false;
}

// Turns each comparison so that its first column belongs to operand 0 of the join, going through
// AND and OR down to the single comparisons.
void CJointure::__xOrdonne(COpExpression* pcl) {
  if (pcl == nullptr) return;
  const int eOp = pcl->eGetOperateur();
  if (eOp == op::kET || eOp == op::kOU) {
    __xOrdonne(pcl->pclGetOperande1());
    __xOrdonne(pcl->pclGetOperande2());
    return;
  }
  std::vector<const COpColonne*> tabColonnes;
  pcl->GetColonneList(&tabColonnes);
  if (tabColonnes.empty()) return;
  bool bEchange = false;
  signed char nCote = 0;
  // The first column decides if its table is found; the last one is asked only otherwise, with the
  // opposite test, since it should lie under operand 1.
  if (_bRechercheSelectionSur(pszACC_Table(tabColonnes.front()), &nCote)) {
    bEchange = nCote == 1;
  } else if (tabColonnes.size() >= 2 && _bRechercheSelectionSur(pszACC_Table(tabColonnes.back()), &nCote)) {
    bEchange = nCote == 0;
  }
  if (!bEchange || pcl->pclGetOperande2() == nullptr) return;
  // The operands change places: a < b reads b > a.
  const int eCommute = COpExpression::eGetCommute(eOp);
  // An operator without a commuted form leaves the comparison as written; exchanging the operands
  // alone would change its meaning.
  if (eCommute < 0) return;
  pcl->SwapOperande12();
  pcl->SetOperateur(eCommute);
}

void CJointure::xAvecVue(ITableManager*) {
  const int e = eGetOptionJointure();
  // Only joins marked on one side are put in order; without marks, or with both sides marked, the
  // condition stays as it is.
  if (e != 2 && e != 3) return;
  __xOrdonne(m_pclCondition->pclGetExpression());
}

}  // namespace vj
