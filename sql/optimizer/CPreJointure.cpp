// Pre-joins, their costs and orientation, the join tree that chains them,
// and the cutting of an n-ary product into binary joins and products.
#include "sql/optimizer/CPreJointure.h"

#include <algorithm>
#include <memory>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ILink.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CPreFilter.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// A null name equals nothing, not even another null, so callers can pass an alias or file name
// without testing it first.
bool bPRJ_MemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return psz1 != nullptr && psz2 != nullptr && STR_nCompareW(psz1, psz2, 3) == 0;
}

// Null when the selection is missing or has no data access yet; bPRJ_MemeNom then answers false.
const wchar_t* pszPRJ_Alias(const CSelection* pcl) {
  return pcl != nullptr && pcl->piGetDataAccess() != nullptr ? pcl->piGetDataAccess()->pszGetALIASNAMEINQUERY()
                                                               : nullptr;
}

// pcl must not be null, unlike in pszPRJ_Alias.
bool bPRJ_AvecPreFiltre(const CSelection* pcl) {
  return pcl->pclGetConditionPropre() != nullptr && pcl->pclGetConditionPropre()->pclGetPreFilter() != nullptr;
}

// The records a selection reads (through the item when given); bExact is
// cleared when only the table's count was known.
i64 llPRJ_Compte(IDataAccess* pi, const CSelection* pclSelection, const wchar_t* pszItem, bool& bExact,
                 bool bModeOptim) {
  bExact = true;
  // In bModeOptim no statistics are read: the count is 0 and is reported as exact.
  if (bModeOptim || pi == nullptr) return 0;
  const CPreFilter* pclFiltre =
      pclSelection->pclGetConditionPropre() != nullptr ? pclSelection->pclGetConditionPropre()->pclGetPreFilter() : nullptr;
  // A pre-filter without parameters can give its count now. With an inverse condition, 0 is
  // returned instead, still marked exact.
  if (pclFiltre != nullptr && pclFiltre->bSansParametre())
    return pclFiltre->bHasConditionInverse() ? 0 : pclFiltre->llGetNbEnrTotal();
  if (pszItem != nullptr) {
    const i64 ll = pi->xllStatNbRecord(pszItem);
    // -1 means no statistic for the item, and the table's whole count is used instead. That figure
    // ignores the selection's filter, which is why bExact is cleared.
    if (ll != -1) return ll;
  }
  bExact = false;
  return pi->xllHNbEnr(1, 1);
}

// The records of the other side that one record of this side meets
// through a link of that upper cardinality.
i64 llPRJ_Coefficient(IDataAccess* pi, const wchar_t* pszItem, int nMaximum, bool bModeOptim) {
  if (bModeOptim || pi == nullptr) return 0;
  // Only a maximum of 1 is refined by statistics: unbounded (-1) or 2 and more gives 1, and 0
  // gives 0.
  if (nMaximum == -1 || nMaximum >= 2) return 1;
  if (nMaximum == 0) return 0;
  i64 llDoublons = pi->xllStatNbDDuplicates(pszItem);
  if (llDoublons == -1) llDoublons = 0;
  i64 llTotal = pi->xllStatNbRecord(pszItem);
  if (llTotal == -1 || llTotal == -2) llTotal = pi->xllHNbEnr(1, 1);
  // This test and the next keep the divisor below from being zero: an empty table gives 1, and a
  // table holding nothing but duplicates gives its total.
  if (llTotal == 0) return 1;
  if (llTotal == llDoublons) return llTotal;
  // Average number of records per distinct value, rounded down. For 100 records with 60
  // duplicates, 100 / 40 = 2.5 gives 2.
  return static_cast<i64>(static_cast<double>(llTotal) / static_cast<double>(llTotal - llDoublons));
}

// The leftmost comparison of a condition (down the ANDs' left operands).
const COpExpression* pclPRJ_Comparaison(const COpExpression* pcl) {
  // An AND without a left operand stops the descent and is returned itself.
  while (pcl != nullptr && pcl->eGetOperateur() == op::kET && pcl->pclGetOperande1() != nullptr)
    pcl = pcl->pclGetOperande1();
  return pcl;
}

const COpColonne* pclPRJ_Colonne(const COpExpression* pcl) {
  return pcl != nullptr ? pcl->vpclGetPremiereColonne() : nullptr;
}

// The join column of a condition on one side (see pclGetColonne).
const COpColonne* pclPRJ_ColonneCote(const CPreJointure* pclPre, const COpExpression* pcl, bool bPremier) {
  if (pcl == nullptr) return nullptr;
  if (pcl->eGetOperateur() == op::kET) {
    // The right operand is searched only when the left one yields no column at all, so the first
    // usable comparison decides.
    if (const COpColonne* pclC = pclPRJ_ColonneCote(pclPre, pcl->pclGetOperande1(), bPremier)) return pclC;
    return pclPRJ_ColonneCote(pclPre, pcl->pclGetOperande2(), bPremier);
  }
  const COpExpression* pclTeste = bPremier ? pcl->pclGetOperande1() : pcl->pclGetOperande2();
  const COpExpression* pclAutre = bPremier ? pcl->pclGetOperande2() : pcl->pclGetOperande1();
  const wchar_t* pszAlias = pszPRJ_Alias(bPremier ? pclPre->pclGetSelection1() : pclPre->pclGetSelection2());
  const COpColonne* pclC = pclPRJ_Colonne(pclTeste);
  // A column without a file name is accepted as it stands. One that names another table means the
  // comparison is written the other way round: with A as first selection and B.x = A.y, the first
  // operand gives B.x, so A.y is returned for the first side. If the other operand has no column,
  // the rejected one is still returned.
  if (pclC != nullptr && (pclC->pszGetFileName() == nullptr || bPRJ_MemeNom(pclC->pszGetFileName(), pszAlias)))
    return pclC;
  const COpColonne* pclA = pclPRJ_Colonne(pclAutre);
  return pclA != nullptr ? pclA : pclC;
}

}  // namespace

// ---- CPreJointure.

CPreJointure::CPreJointure(COpExpression* pclCondition, CSelection* pclSelection1, CSelection* pclSelection2,
                           ICommandeForOp* piCommande)
    : m_pclSelection1(pclSelection1), m_pclSelection2(pclSelection2), m_pclCondition(pclCondition),
      m_piCommande(piCommande) {
  // The table numbers are read here, so neither selection may be null, and SwapSelection must
  // later move them together with the selections.
  m_nTable1 = pclSelection1->nGetNumTable();
  m_nTable2 = pclSelection2->nGetNumTable();
}

// Selections, costs and table numbers move together. The condition keeps its written order, which
// is why pclPRJ_ColonneCote matches columns by alias and not by position.
void CPreJointure::SwapSelection() {
  std::swap(m_pclSelection1, m_pclSelection2);
  std::swap(m_llCout1, m_llCout2);
  std::swap(m_nTable1, m_nTable2);
}

// A pre-join with a pre-filter on either side comes first, then the lower first cost, then the
// lower second cost. Equal pre-joins answer false both ways, as a sort requires.
bool CPreJointure::s_bAvant(const CPreJointure* pcl1, const CPreJointure* pcl2) {
  const bool b1 = bPRJ_AvecPreFiltre(pcl1->m_pclSelection1) || bPRJ_AvecPreFiltre(pcl1->m_pclSelection2);
  const bool b2 = bPRJ_AvecPreFiltre(pcl2->m_pclSelection1) || bPRJ_AvecPreFiltre(pcl2->m_pclSelection2);
  if (b1 != b2) return b1;
  if (pcl1->m_llCout1 != pcl2->m_llCout1) return pcl1->m_llCout1 < pcl2->m_llCout1;
  return pcl1->m_llCout2 < pcl2->m_llCout2;
}

void CPreJointure::xCalculCout(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                               signed char bModeOptim) {
  IDataAccess* pi1 = m_pclSelection1->pclCreeDataAccess(piTableManager, pclCorrecteur, bModeOptim);
  IDataAccess* pi2 = m_pclSelection2->pclCreeDataAccess(piTableManager, pclCorrecteur, bModeOptim);
  // The join columns: the first two columns of the leftmost comparison,
  // the first one on the first selection.
  const COpExpression* pclComp = pclPRJ_Comparaison(m_pclCondition);
  const wchar_t* pszItem1 = nullptr;
  const wchar_t* pszItem2 = nullptr;
  if (pclComp != nullptr) {
    // The condition's column set is walked in bit order, each bit being the number of a column
    // access in the command. Next may be called only while the iterator is not at its end, hence
    // the repeated tests.
    auto it = pclComp->clGetColonnes().IteratorBegin();
    CInfoAccesQB* pcl1 = it.bFin() ? nullptr : m_piCommande->vpclGetAccesQB(it.nGetBit());
    if (!it.bFin()) it.Next();
    CInfoAccesQB* pcl2 = it.bFin() ? nullptr : m_piCommande->vpclGetAccesQB(it.nGetBit());
    if (pcl1 != nullptr && pcl2 != nullptr) {
      // Bit order does not tell which side a column belongs to, so the pair is turned round when
      // the first column is not of the first table. Both items are set together or not at all, so
      // testing pszItem1 later covers pszItem2.
      if (pi1 != nullptr && !bPRJ_MemeNom(pcl1->pszGetNomFichier(), pi1->pszGetALIASNAMEINQUERY())) std::swap(pcl1, pcl2);
      pszItem1 = pcl1->pszGetNomRubrique();
      pszItem2 = pcl2->pszGetNomRubrique();
    }
  }
  ILink* piLien = nullptr;
  int nCote = 2;
  if (!m_piCommande->vbOldQueryOptimizerWithoutLink() && pi1 != nullptr && pi2 != nullptr && pszItem1 != nullptr) {
    piLien = pi1->piGetLink(&nCote, pi1->piGetItemData(pszItem1), pi2, pi2->piGetItemData(pszItem2));
    // A link returned with nCote at 2 gives no side to work with; it is released and the plain
    // counts are used.
    if (piLien != nullptr && nCote == 2) {
      piLien->dwRelease();
      piLien = nullptr;
    }
  }
  bool bExact1 = true;
  bool bExact2 = true;
  if (piLien == nullptr) {
    m_llCout1 = llPRJ_Compte(pi1, m_pclSelection1, nullptr, bExact1, bModeOptim);
    m_llCout2 = llPRJ_Compte(pi2, m_pclSelection2, nullptr, bExact2, bModeOptim);
  } else {
    // Releases the link even if a statistics call throws. It must live to the end of this block,
    // because the item names are read from it.
    struct STLien {
      ILink* pi;
      ~STLien() { pi->dwRelease(); }
    } stLien{piLien};
    // Puts the link's primary side first. SwapSelection changes the members alone, so the local
    // accesses and items have to be exchanged too or the counts would land on the wrong table.
    if (nCote != 1) {
      SwapSelection();
      std::swap(pi1, pi2);
      std::swap(pszItem1, pszItem2);
    }
    m_llCout1 = llPRJ_Compte(pi1, m_pclSelection1, piLien->pzGetItemPrimary(), bExact1, bModeOptim);
    m_llCout2 = llPRJ_Compte(pi2, m_pclSelection2, piLien->pzGetItemForeign(), bExact2, bModeOptim);
    const i64 llCoef1 = llPRJ_Coefficient(pi1, piLien->pzGetItemPrimary(), piLien->nGetPrimaryMax(), bModeOptim);
    const i64 llCoef2 = llPRJ_Coefficient(pi2, piLien->pzGetItemForeign(), piLien->nGetForeignMax(), bModeOptim);
    // Each count is multiplied by the coefficient of the opposite side. Counts of 10 and 200 with
    // coefficients 1 and 3 become 10 * 3 = 30 and 200 * 1 = 200.
    m_llCout1 *= llCoef2;
    m_llCout2 *= llCoef1;
  }
  // Orientation: a keyed join column on the second side, the cheaper and
  // filtered table first.
  IItemData* piItem1 = pi1 != nullptr && pszItem1 != nullptr ? pi1->piGetItemData(pszItem1) : nullptr;
  IItemData* piItem2 = pi2 != nullptr && pszItem2 != nullptr ? pi2->piGetItemData(pszItem2) : nullptr;
  const bool bB = piItem1 != nullptr && piItem2 != nullptr;
  // The lead of a composite key finds its records through that key as a
  // key does.
  const bool bK1 = piItem1 != nullptr && (piItem1->bKey() || pi1->bFirstComponentInComposedKey(pszItem1));
  const bool bK2 = piItem2 != nullptr && (piItem2->bKey() || pi2->bFirstComponentInComposedKey(pszItem2));
  // When only the first side has a key, the sides are exchanged so that the inner reads can use
  // it. A first cost of 0, as in bModeOptim, skips this rule.
  if (!bK2 && bK1 && bB && m_llCout1 > 0) {
    SwapSelection();
    return;
  }
  // Unless the second side alone has a pre-filter, the present order stays when the first count is
  // exact and the second is not, or when the first cost is no higher.
  if (!(!bPRJ_AvecPreFiltre(m_pclSelection1) && bPRJ_AvecPreFiltre(m_pclSelection2))) {
    if ((bExact1 && !bExact2) || m_llCout1 <= m_llCout2) return;
  }
  // A key on the second side alone outweighs the cost. With both sides keyed, exact counts, no
  // pre-filter and costs 500 and 20, no rule keeps the order and the table of cost 20 goes first.
  if (!bK1 && bB && bK2) return;
  SwapSelection();
}

// ---- CTabPreJointure.

int CTabPreJointure::xNouveauTabCorrespondance() {
  // A new state starts from the last saved marks, or from none. resize pads it with zeros so that
  // there is one mark for each pre-join.
  std::vector<signed char> tab = m_bSauve ? m_tabSauve : std::vector<signed char>();
  tab.resize(size(), 0);
  m_tabCorrespondances.push_back(std::move(tab));
  return static_cast<int>(m_tabCorrespondances.size()) - 1;
}

void CTabPreJointure::xSauveTabCorrespondance(int k) {
  // The first call of __xConstructionNoeud passes -1, which saves nothing.
  if (k < 0 || k >= nGetNbCorrespondance()) return;
  m_tabSauve = m_tabCorrespondances[static_cast<std::size_t>(k)];
  m_bSauve = true;
}

// The alias is preferred to the table name, since two uses of one table differ only by alias. The
// result is not null, whatever is missing.
const wchar_t* CTabPreJointure::s_pszTable(const COpColonne* pcl) {
  if (pcl == nullptr || pcl->pclGetColonne() == nullptr) return L"";
  const wchar_t* psz = pcl->pclGetColonne()->pszGetNomAliasTable();
  if (psz != nullptr && *psz != 0) return psz;
  psz = pcl->pclGetColonne()->pszGetNomTable();
  return psz != nullptr ? psz : L"";
}

const COpColonne* CTabPreJointure::pclGetColonne(int i, bool bPremier) const {
  const CPreJointure* pcl = (*this)[static_cast<std::size_t>(i)];
  return pclPRJ_ColonneCote(pcl, pcl->pclGetCondition(), bPremier);
}

// Pre-join i must already be marked in state k, otherwise it would find its own table and answer
// true.
bool CTabPreJointure::bDansJointure(int k, int i, bool bPremier) const {
  const wchar_t* pszTable = s_pszTable(pclGetColonne(i, bPremier));
  for (int j = 0; j < static_cast<int>(size()); ++j) {
    if (bIsMarque(k, j)) continue;
    if (bPRJ_MemeNom(s_pszTable(pclGetColonne(j, true)), pszTable) ||
        bPRJ_MemeNom(s_pszTable(pclGetColonne(j, false)), pszTable))
      return true;
  }
  return false;
}

// The search starts after i, so -1 scans the whole table. When both sides match, the first side is
// reported; when nothing matches, bPremier is left untouched.
int CTabPreJointure::nEnumNextJointure(int k, int i, const wchar_t* pszTable, bool& bPremier) const {
  for (int j = i + 1; j < static_cast<int>(size()); ++j) {
    if (bIsMarque(k, j)) continue;
    if (bPRJ_MemeNom(s_pszTable(pclGetColonne(j, true)), pszTable)) {
      bPremier = true;
      return j;
    }
    if (bPRJ_MemeNom(s_pszTable(pclGetColonne(j, false)), pszTable)) {
      bPremier = false;
      return j;
    }
  }
  return -1;
}

// ---- CNoeudArbre.

CNoeudArbre::~CNoeudArbre() {
  SupprimeGauche();
  SupprimeDroite();
}

void CNoeudArbre::AjouteGauche(CNoeudArbre* pcl) {
  // The new child is referenced before the old one is released, so setting the same child again
  // does not destroy it. A node passed straight from new is held by this reference alone.
  if (pcl != nullptr) pcl->dwAddRef();
  SupprimeGauche();
  m_pclGauche = pcl;
}

void CNoeudArbre::AjouteDroite(CNoeudArbre* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  SupprimeDroite();
  m_pclDroite = pcl;
}

void CNoeudArbre::SupprimeGauche() {
  if (m_pclGauche != nullptr) m_pclGauche->dwRelease();
  m_pclGauche = nullptr;
}

void CNoeudArbre::SupprimeDroite() {
  if (m_pclDroite != nullptr) m_pclDroite->dwRelease();
  m_pclDroite = nullptr;
}

const COpColonne* CNoeudArbre::pclGetOpColonneGauche() const {
  // Goes down the left children to a leaf. An inner node with no left child on the way gives null.
  const CNoeudArbre* pcl = this;
  while (!pcl->bFeuille() && pcl->m_pclGauche != nullptr) pcl = pcl->m_pclGauche;
  return pcl->bFeuille() ? pcl->m_pclColonne : nullptr;
}

// Copies the nodes of the whole subtree but shares their columns and pre-joins. The returned root
// has no reference yet, so the caller must add one or attach it.
CNoeudArbre* CNoeudArbre::xpclDulpique() const {
  auto* pcl = bFeuille() ? new CNoeudArbre(m_pclColonne) : new CNoeudArbre(m_pclPreJointure);
  if (m_pclGauche != nullptr) pcl->AjouteGauche(m_pclGauche->xpclDulpique());
  if (m_pclDroite != nullptr) pcl->AjouteDroite(m_pclDroite->xpclDulpique());
  return pcl;
}

bool CNoeudArbre::bTableDansNoeud(const wchar_t* pszTable) const {
  if (bFeuille()) return bPRJ_MemeNom(CTabPreJointure::s_pszTable(m_pclColonne), pszTable);
  const bool bG = m_pclGauche != nullptr && m_pclGauche->bTableDansNoeud(pszTable);
  const bool bD = m_pclDroite != nullptr && m_pclDroite->bTableDansNoeud(pszTable);
  // True only when exactly one side holds the table. A table found on both sides counts as absent,
  // which makes bIsValide refuse a tree that joins the same table twice.
  return bG != bD;
}

bool CNoeudArbre::bIsValide() const {
  if (bFeuille()) return true;
  if (m_pclGauche == nullptr || m_pclDroite == nullptr) return false;
  // Both tables of the pre-join must be found below its node, each on one side only; the same is
  // then required of the two subtrees.
  for (const CSelection* pcl : {m_pclPreJointure->pclGetSelection1(), m_pclPreJointure->pclGetSelection2()}) {
    const wchar_t* pszAlias = pszPRJ_Alias(pcl);
    if (pszAlias == nullptr || !bTableDansNoeud(pszAlias)) return false;
  }
  return m_pclGauche->bIsValide() && m_pclDroite->bIsValide();
}

// ---- COrgaJointure.

COrgaJointure::~COrgaJointure() {
  // Each entry of m_tabArbres owns one reference.
  for (CNoeudArbre* pcl : m_tabArbres) pcl->dwRelease();
}

// Builds the chains that start from the table on one side of pre-join i and appends them to
// tabSortie, each with a reference the caller takes over. With pre-joins A-B and B-C, starting
// from A gives a node with leaf A on the left and the node (B, C) on the right.
void COrgaJointure::__xConstructionNoeud(int k, int i, bool bPremier, std::vector<CNoeudArbre*>& tabSortie) {
  CTabPreJointure& tab = *m_ptabPreJointures;
  // The marks are saved before this step changes them, so a state created later can start from
  // this point.
  tab.xSauveTabCorrespondance(k);
  const wchar_t* pszTable = CTabPreJointure::s_pszTable(tab.pclGetColonne(i, bPremier));
  if (k == -1) k = tab.nGetNbCorrespondance() == 0 ? tab.xNouveauTabCorrespondance() : 0;
  bool bCote = true;
  // The scan restarts at the beginning, so the first unmarked pre-join on the table is taken,
  // which is the best one once the array is sorted. It need not be i.
  const int j = tab.nEnumNextJointure(k, -1, pszTable, bCote);
  if (j < 0) return;
  auto* pclNoeud = new CNoeudArbre(tab[static_cast<std::size_t>(j)]);
  // This reference covers the construction itself and is dropped by stNoeud; those placed in
  // tabSortie are counted separately.
  pclNoeud->dwAddRef();
  struct STTient {
    CNoeudArbre* pcl;
    ~STTient() { pcl->dwRelease(); }
  } stNoeud{pclNoeud};
  pclNoeud->AjouteGauche(new CNoeudArbre(tab.pclGetColonne(j, bCote)));
  // Must come before bDansJointure and the recursion. Unmarked, this pre-join would be found again
  // from its other side and the recursion would not move on.
  tab.Marque(k, j);
  const COpColonne* pclAutre = tab.pclGetColonne(j, !bCote);
  std::vector<CNoeudArbre*> tabSous;
  if (tab.bDansJointure(k, j, !bCote)) __xConstructionNoeud(k, j, !bCote, tabSous);
  // No chain continues from the other table, so its column closes this one as the right leaf.
  if (tabSous.empty()) {
    pclNoeud->AjouteDroite(new CNoeudArbre(pclAutre));
    pclNoeud->dwAddRef();
    tabSortie.push_back(pclNoeud);
    return;
  }
  for (std::size_t m = 0; m < tabSous.size(); ++m) {
    CNoeudArbre* pcl = pclNoeud;
    // The first sub-chain uses the node itself, each later one a copy. By then the node already
    // carries the first sub-chain on its right, so the copy must drop it.
    if (m > 0) {
      pcl = pclNoeud->xpclDulpique();
      pcl->SupprimeDroite();
    }
    pcl->AjouteDroite(tabSous[m]);
    // AjouteDroite has taken its own reference, so the one that came with tabSous is given back.
    tabSous[m]->dwRelease();
    pcl->dwAddRef();
    tabSortie.push_back(pcl);
  }
}

void COrgaJointure::xLanceConstruction() {
  CTabPreJointure& tab = *m_ptabPreJointures;
  if (tab.empty()) return;
  __xConstructionNoeud(-1, 0, true, m_tabArbres);
  const int nPre = static_cast<int>(tab.size());
  // Tree k goes with the marks of state k. Both sizes are read again on each turn because trees
  // may be added during the loop.
  for (int k = 0; k < static_cast<int>(m_tabArbres.size()) && k < tab.nGetNbCorrespondance(); ++k) {
    bool bChaine = true;
    while (bChaine) {
      bChaine = false;
      // The chains that go on from the table of the leftmost leaf.
      const wchar_t* pszGauche = CTabPreJointure::s_pszTable(m_tabArbres[static_cast<std::size_t>(k)]->pclGetOpColonneGauche());
      bool bCote = true;
      const int j = tab.nEnumNextJointure(k, -1, pszGauche, bCote);
      if (j >= 0) {
        std::vector<CNoeudArbre*> tabSous;
        __xConstructionNoeud(k, j, bCote, tabSous);
        for (std::size_t m = 0; m < tabSous.size(); ++m) {
          CNoeudArbre* pclSous = tabSous[m];
          CNoeudArbre* pclArbre = m == 0 ? m_tabArbres[static_cast<std::size_t>(k)]
                                         : m_tabArbres[static_cast<std::size_t>(k)]->xpclDulpique();
          if (m > 0) pclArbre->dwAddRef();
          // The sub-chain starts with a leaf for the same table as the tree's leftmost one. The
          // existing tree replaces that leaf, so the new pre-join is stacked on top and the table
          // appears once. Releasing pclArbre afterwards leaves the parent as its holder.
          pclSous->AjouteGauche(pclArbre);
          pclArbre->dwRelease();
          if (m == 0) {
            m_tabArbres[static_cast<std::size_t>(k)] = pclSous;
          } else {
            m_tabArbres.push_back(pclSous);
          }
        }
        bChaine = !tabSous.empty();
        // The grown tree still starts from the same table, so the search is repeated until no
        // unmarked pre-join reads it.
        if (bChaine) continue;
      }
      // The pre-joins left: each over a table the tree holds.
      for (int nPasse = 0; nPasse <= nPre; ++nPasse) {
        bool bSaute = false;
        for (int m = 0; m < nPre; ++m) {
          if (tab.bIsMarque(k, m)) continue;
          CPreJointure* pclPre = tab[static_cast<std::size_t>(m)];
          CNoeudArbre* pclArbre = m_tabArbres[static_cast<std::size_t>(k)];
          const wchar_t* psz1 = pszPRJ_Alias(pclPre->pclGetSelection1());
          const wchar_t* psz2 = pszPRJ_Alias(pclPre->pclGetSelection2());
          const bool b1 = psz1 != nullptr && pclArbre->bTableDansNoeud(psz1);
          const bool b2 = psz2 != nullptr && pclArbre->bTableDansNoeud(psz2);
          if (!b1 && !b2) {
            bSaute = true;
            continue;
          }
          auto* pclNoeud = new CNoeudArbre(pclPre);
          pclNoeud->dwAddRef();
          // The new leaf is the side the tree lacks: the second when the first table is present,
          // otherwise the first.
          pclNoeud->AjouteDroite(new CNoeudArbre(tab.pclGetColonne(m, !b1)));
          pclNoeud->AjouteGauche(pclArbre);
          pclArbre->dwRelease();
          tab.Marque(k, m);
          m_tabArbres[static_cast<std::size_t>(k)] = pclNoeud;
        }
        if (!bSaute) break;
      }
    }
  }
}

// Returns the first tree whose state has every pre-join marked and which passes bIsValide. The
// caller receives a reference to release. With no such tree an error is thrown, so null is not
// returned.
CNoeudArbre* COrgaJointure::pclGetArbreResultat(const wchar_t* pszRequete) const {
  const CTabPreJointure& tab = *m_ptabPreJointures;
  for (int k = 0; k < static_cast<int>(m_tabArbres.size()) && k < tab.nGetNbCorrespondance(); ++k) {
    bool bTous = true;
    for (int i = 0; i < static_cast<int>(tab.size()) && bTous; ++i) bTous = tab.bIsMarque(k, i);
    CNoeudArbre* pcl = m_tabArbres[static_cast<std::size_t>(k)];
    if (!bTous || !pcl->bIsValide()) continue;
    pcl->dwAddRef();
    return pcl;
  }
  // The message's one argument is the query's name.
  xThrowErrorSQL(7, 1, ERRSQL_INTERNE, pszRequete != nullptr ? pszRequete : L"");
}

// ---- Join conditions the ordering places.

namespace {

// The lowest table of a set; -1 for an empty one.
int nPRJ_Table(const CFixedBitSet<64u>& st) { return st.nGetNbBit() == 0 ? -1 : st.nGetSingleBitIndice(); }

// The representative of t's group, the groups' links shortened on the way.
int nPRJ_Groupe(std::vector<int>& tabGroupe, int t) {
  while (tabGroupe[static_cast<std::size_t>(t)] != t) {
    int& n = tabGroupe[static_cast<std::size_t>(t)];
    // Each visited entry skips to its link's own link. With 1 -> 2 -> 3 and 3 its own group,
    // looking up 1 sets its link to 3 and ends there.
    n = tabGroupe[static_cast<std::size_t>(n)];
    t = n;
  }
  return t;
}

}  // namespace

// Tells beforehand whether COrgaJointure can chain the join conditions into one tree. Tables are
// merged into groups pair by pair; the pairs must form no cycle and end up in a single group. With
// no join condition the answer is true.
bool CNCartesien::bJointuresPlacables() const {
  std::vector<int> tabGroupe(kNB_TABLES_MAX);
  for (int t = 0; t < kNB_TABLES_MAX; ++t) tabGroupe[static_cast<std::size_t>(t)] = t;
  CFixedBitSet<64u> stJointes;
  for (const COpExpression* pclJ : m_tabJointures) {
    const CFixedBitSet<64u>& stTables = pclJ->stGetTables();
    if (stTables.nGetNbBit() != 2) return false;
    // The pre-join takes its join columns from the first column of each
    // side of the condition's first comparison (pclPRJ_ColonneCote): a
    // side reading both tables against a value (A.x + B.a > 4), or a side
    // of no column, leaves it one column for both tables and no tree.
    const COpExpression* pclComp = pclPRJ_Comparaison(pclJ);
    const COpColonne* pclC1 = pclComp != nullptr ? pclPRJ_Colonne(pclComp->pclGetOperande1()) : nullptr;
    const COpColonne* pclC2 = pclComp != nullptr ? pclPRJ_Colonne(pclComp->pclGetOperande2()) : nullptr;
    if (pclC1 == nullptr || pclC2 == nullptr) return false;
    const CFixedBitSet<64u>& st1 = pclC1->stGetTables();
    const CFixedBitSet<64u>& st2 = pclC2->stGetTables();
    if (st1.nGetNbBit() != 1 || st2.nGetNbBit() != 1 || st1.nGetSingleBitIndice() == st2.nGetSingleBitIndice())
      return false;
    const int t1 = nPRJ_Table(stTables);
    int t2 = -1;
    for (int t = t1 + 1; t < kNB_TABLES_MAX && t2 < 0; ++t) {
      if (stTables[t]) t2 = t;
    }
    // A pair whose tables are already joined closes a cycle.
    const int g1 = nPRJ_Groupe(tabGroupe, t1);
    const int g2 = nPRJ_Groupe(tabGroupe, t2);
    // For example, after A-B and B-C, a condition A-C finds both tables in one group. Its node
    // would hold a table on both sides and bIsValide would refuse the tree.
    if (g1 == g2) return false;
    tabGroupe[static_cast<std::size_t>(g1)] = g2;
    stJointes.SetBit(t1);
    stJointes.SetBit(t2);
  }
  // One group for every joined table.
  int nGroupe = -1;
  for (int t = 0; t < kNB_TABLES_MAX; ++t) {
    if (!stJointes[t]) continue;
    const int g = nPRJ_Groupe(tabGroupe, t);
    // Pairs 0-1 and 2-3 end in groups 1 and 3, so the answer is false: construction starts from
    // one pre-join and could not reach the other pair.
    if (nGroupe >= 0 && g != nGroupe) return false;
    nGroupe = g;
  }
  return true;
}

// Checks the whole analysis tree, each operand in turn; a missing operand is no obstacle.
bool bAnalysePlacable(const COpAnalyse* pclRacine) {
  if (pclRacine == nullptr) return true;
  // A condition of no table is a selection of every table, which no
  // access reads.
  if (const auto* pcl = dynamic_cast<const CSelection*>(pclRacine); pcl != nullptr && pcl->stGetTables().nGetNbBit() > 1)
    return false;
  if (const auto* pcl = dynamic_cast<const CNCartesien*>(pclRacine); pcl != nullptr && !pcl->bJointuresPlacables())
    return false;
  for (int i = 0; i < pclRacine->nGetNbOperande(); ++i) {
    if (!bAnalysePlacable(pclRacine->GetOperande(i))) return false;
  }
  return true;
}

// ---- CNCartesien::DecoupeJointure.

namespace {

// The selections of a product by table, owned until consumed by a join.
struct STPRJ_Selections {
  std::vector<COpAnalyse*> tab;
  ~STPRJ_Selections() {
    // Consumed slots have been set to null, so only what no node has taken is deleted.
    for (COpAnalyse* pcl : tab) delete pcl;
  }
};

// Null for a number out of range, for a slot already consumed, and for a node that is not a plain
// selection.
CSelection* pclPRJ_Selection(STPRJ_Selections& st, int t) {
  if (t < 0 || t >= static_cast<int>(st.tab.size())) return nullptr;
  return dynamic_cast<CSelection*>(st.tab[static_cast<std::size_t>(t)]);
}

// The node of one side of an inner tree node: a leaf gives the selection
// of its table (tried in the order given) not yet consumed.
COpAnalyse* pclPRJ_Cote(const CNoeudArbre* pclSous, int t1, int t2, STPRJ_Selections& st, ICommandeForOp* piCommande,
                        ITableManager* piTableManager);

CJointure* pclPRJ_Jointure(const CNoeudArbre* pcl, STPRJ_Selections& st, ICommandeForOp* piCommande,
                           ITableManager* piTableManager) {
  if (pcl == nullptr || pcl->bFeuille()) return nullptr;
  CPreJointure* pclPre = pcl->pclGetPreJointure();
  const int t1 = pclPre->nGetTable1();
  const int t2 = pclPre->nGetTable2();
  // The join gets a copy of the condition, so the product's own expression is not shared with the
  // new node.
  auto pclJointure = std::make_unique<CJointure>(pclPre->pclGetCondition()->Duplique(0, 0), piCommande);
  pclJointure->AjouteTable(pclPre->pclGetSelection1());
  pclJointure->AjouteTable(pclPre->pclGetSelection2());
  for (int n = 0; n < 2; ++n) {
    // The left side tries the pre-join's first table first, the right side its second, so each
    // operand normally finds its selection at the first attempt.
    COpAnalyse* pclOp = n == 0 ? pclPRJ_Cote(pcl->pclGetGauche(), t1, t2, st, piCommande, piTableManager)
                               : pclPRJ_Cote(pcl->pclGetDroite(), t2, t1, st, piCommande, piTableManager);
    pclJointure->SetOperande(n, pclOp);
    pclJointure->AjouteTable(pclOp);
  }
  // Called once both operands and their tables are in place.
  pclJointure->xAvecVue(piTableManager);
  return pclJointure.release();
}

COpAnalyse* pclPRJ_Cote(const CNoeudArbre* pclSous, int t1, int t2, STPRJ_Selections& st, ICommandeForOp* piCommande,
                        ITableManager* piTableManager) {
  if (pclSous == nullptr) return nullptr;
  if (!pclSous->bFeuille()) return pclPRJ_Jointure(pclSous, st, piCommande, piTableManager);
  const wchar_t* pszTable = CTabPreJointure::s_pszTable(pclSous->pclGetColonne());
  CSelection* pcl1 = pclPRJ_Selection(st, t1);
  // The leaf's table name is matched against the alias of t1's selection. If that differs or is
  // already consumed, t2 is taken: a leaf B in a node with t1 on A and t2 on B gives t2.
  const int t = pcl1 != nullptr && bPRJ_MemeNom(pszTable, pszPRJ_Alias(pcl1)) ? t1 : t2;
  if (t < 0 || t >= static_cast<int>(st.tab.size())) return nullptr;
  COpAnalyse* pcl = st.tab[static_cast<std::size_t>(t)];
  // Emptying the slot passes ownership to the caller. It also keeps the destructor of st and the
  // later cartesian loop away from this node.
  st.tab[static_cast<std::size_t>(t)] = nullptr;
  return pcl;
}

}  // namespace

COpAnalyse* CNCartesien::DecoupeJointure(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                         signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers) {
  const int nTables = m_piCommande != nullptr ? m_piCommande->vnGetNbTable() : 0;
  STPRJ_Selections st;
  st.tab.assign(static_cast<std::size_t>(nTables > 0 ? nTables : 0), nullptr);
  for (int t = 0; t < nTables && t < kNB_TABLES_MAX; ++t) {
    if (!m_stTables[t]) continue;
    // Operands are stored by table number. A filled slot is cut up in its turn; an empty one means
    // the table has no node yet and gets a selection made from its number alone.
    COpAnalyse* pclSlot = GetOperande(t);
    st.tab[static_cast<std::size_t>(t)] =
        pclSlot != nullptr ? pclSlot->DecoupeJointure(piTableManager, pclCorrecteur, bModeOptim, ptabFichiers)
                           : new CSelection(m_piCommande, t);
  }
  for (int t = 0; t < nTables; ++t) {
    if (CSelection* pcl = pclPRJ_Selection(st, t))
      pcl->xCalculCoefEfficacite(piTableManager, pclCorrecteur, bModeOptim, ptabFichiers);
  }
  // The pre-joins: the join conditions between exactly two tables.
  CTabPreJointure tabPre;
  // Declared after tabPre, so it deletes the pre-joins while the array still exists.
  struct STPre {
    CTabPreJointure& tab;
    ~STPre() {
      for (CPreJointure* pcl : tab) delete pcl;
    }
  } stPre{tabPre};
  for (COpExpression* pclJ : m_tabJointures) {
    // The loop below has room for just two table numbers, the lower in t1 and the higher in t2.
    // Other conditions make no pre-join.
    if (pclJ->stGetTables().nGetNbBit() != 2) continue;
    int t1 = -1;
    int t2 = -1;
    for (int t = 0; t < kNB_TABLES_MAX; ++t) {
      if (!pclJ->stGetTables()[t]) continue;
      (t1 < 0 ? t1 : t2) = t;
    }
    CSelection* pcl1 = pclPRJ_Selection(st, t1);
    CSelection* pcl2 = pclPRJ_Selection(st, t2);
    if (pcl1 == nullptr || pcl2 == nullptr) continue;
    // Stored before its cost is computed, so stPre deletes it if xCalculCout throws.
    tabPre.push_back(new CPreJointure(pclJ, pcl1, pcl2, m_piCommande));
    tabPre.back()->xCalculCout(piTableManager, pclCorrecteur, bModeOptim);
  }
  // Construction takes the first unmarked pre-join it meets, so this order decides the shape of
  // the tree. A stable sort keeps equal ones in the order of their conditions.
  std::stable_sort(tabPre.begin(), tabPre.end(), CPreJointure::s_bAvant);
  COpAnalyse* pclRacine = nullptr;
  if (!tabPre.empty()) {
    // Lives in this block so that its trees, whose nodes point to the pre-joins, are gone before
    // stPre deletes them.
    COrgaJointure clOrga(&tabPre);
    clOrga.xLanceConstruction();
    const wchar_t* pszNom = m_piCommande->eGetType() == 1 ? m_piCommande->vpszGetNomRequete() : L"";
    CNoeudArbre* pclArbre = clOrga.pclGetArbreResultat(pszNom);
    // Gives back the reference pclGetArbreResultat added, also when the conversion below throws.
    struct STArbre {
      CNoeudArbre* pcl;
      ~STArbre() { pcl->dwRelease(); }
    } stArbre{pclArbre};
    // Turns the tree into CJointure nodes and takes the selections it uses out of st.
    pclRacine = pclPRJ_Jointure(pclArbre, st, m_piCommande, piTableManager);
  }
  // The selections no join reached, by cartesian products in table order.
  try {
    for (int t = 0; t < nTables; ++t) {
      COpAnalyse* pcl = st.tab[static_cast<std::size_t>(t)];
      if (pcl == nullptr) continue;
      st.tab[static_cast<std::size_t>(t)] = nullptr;
      // The first remaining node becomes the root when there was no join. Otherwise it is
      // multiplied with what exists: after a join of tables 0 and 1, table 2 gives a product of
      // that join and its selection.
      pclRacine = pclRacine == nullptr ? pcl : new CCartesien(pclRacine, pcl, m_piCommande);
    }
  } catch (...) {
    delete pclRacine;
    throw;
  }
  // The caller owns the result, which is null when the product has no table.
  return pclRacine;
}

}  // namespace vj
