/*
 * Keeps a filter or join condition as an expression tree and ties its columns to the items of the
 * data accesses that supply their values. xSetDataAccess puts the tree in disjunctive form and can
 * then bind it; columns of enclosing statements whose access does not exist yet wait in
 * m_tabAttente until xRemplitTabItemDataRestant is called. m_tabItemData and m_tabColonnes run in
 * parallel, item i belonging to column number m_tabColonnes[i], and the binding, merging and
 * copying code all depend on that pairing. Once bound, the condition can build its pre-filter.
 * CCondition adds the join and main-query marks, a terminal access, and checks on text columns.
 */
#include "sql/expressions/CConditionSimple.h"

#include <algorithm>
#include <memory>
#include <new>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/INAItemDescription.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableDesc.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CPreFilter.h"
#include "sql/manager/CSQLManager.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

// Allocation and release name the same class and the same limit, so a change to one operator needs
// the same change in the other.
void* CCondition::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CCondition, kMAX_CONDITIONS_LIBRES>(nTaille);
}

void CCondition::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CCondition, kMAX_CONDITIONS_LIBRES>(p, nTaille);
}

namespace {

// Takes a reference and returns the same pointer, so that it can stand in an initialiser or an
// assignment; null passes through.
COpExpression* Prend(COpExpression* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  return pcl;
}

void Libere(COpExpression* pcl) {
  if (pcl != nullptr) pcl->dwRelease();
}

// The column-access numbers that a node uses.
int NbColonnes(const COpExpression* pcl) { return pcl != nullptr ? pcl->clGetColonnes().nGetNbBit() : 0; }

// The range is tested before the bit is read: a negative number, or one past the set's size,
// counts as a column not used.
bool bUtiliseColonne(const COpExpression* pcl, int nColonne) {
  return pcl != nullptr && nColonne >= 0 && static_cast<unsigned>(nColonne) < pcl->clGetColonnes().nGetSize() &&
         pcl->clGetColonnes()[nColonne] != 0;
}

// The enclosing statement whose FROM names a correlated column's table:
// the main query, else the nearest statement above it that does (a column
// two levels up or more); the main query when none does. An entry written
// with that name wins over one of a statement nearer that only renames
// the table (T two levels up beside the T t1 between), as the binder
// found it.
ICommandeForOp* piNiveauCorrele(ICommandeForOp* piPrincipale, const wchar_t* pszTable) {
  // Two full passes are needed: one pass testing both names at each level would stop at a nearer
  // statement that only renames the table.
  for (ICommandeForOp* pi = piPrincipale; pi != nullptr; pi = pi->vpclGetRequetePrincipale())
    if (pi->vnNumTable(pszTable) >= 0) return pi;
  for (ICommandeForOp* pi = piPrincipale; pi != nullptr; pi = pi->vpclGetRequetePrincipale())
    if (pi->vnNumTableParNom(pszTable) >= 0) return pi;
  return piPrincipale;
}

// The room of the item list of the last condition ended on the thread,
// for the thread's next condition: a statement's filter makes one
// condition and ends it with the filter, its list growing at its first
// item. A list holding the room lent is to every reader what a new list
// is (no item), of the same item size, step and threshold; one room of at
// most 16 items is kept, freed with the thread's object, and nothing is
// kept after that object ended.
class CItemsGarde {
 public:
  CItemsGarde() = default;
  CItemsGarde(const CItemsGarde&) = delete;
  CItemsGarde& operator=(const CItemsGarde&) = delete;
  ~CItemsGarde() {
    // Cleared first, so that a condition destroyed later during the thread's end finds the room
    // closed and frees its own list.
    m_bVivant = false;
    m_tab.SupprimeToutEtLibere();
  }
  void Prete(CTTableau<IItemData*>& tab) noexcept {
    // Room is lent only to a list that has none, so the exchange cannot bring a used buffer back
    // in here.
    if (m_tab.pGetData() == nullptr || tab.pGetData() != nullptr || !bMemeForme(tab)) return;
    CTableauDeBuffer::EchangeTableau(&m_tab, &tab);
  }
  void Reprend(CTTableau<IItemData*>& tab) noexcept {
    if (!m_bVivant || m_tab.pGetData() != nullptr || tab.pGetData() == nullptr || tab.nGetNbAlloue() > 16 ||
        !bMemeForme(tab))
      return;
    // The list is emptied before the exchange, so the next condition receives room without any
    // item pointer left from this one.
    tab.SupprimeDernier(tab.nGetNbElement());
    CTableauDeBuffer::EchangeTableau(&m_tab, &tab);
  }

 private:
  // Lists of different element size, step or threshold must not swap buffers, because the borrower
  // would then differ from a newly made list.
  bool bMemeForme(const CTTableau<IItemData*>& tab) const {
    return tab.nGetTailleElement() == m_tab.nGetTailleElement() && tab.nGetPas() == m_tab.nGetPas() &&
           tab.nGetSeuil() == m_tab.nGetSeuil();
  }

  CTTableau<IItemData*> m_tab{4, 0};
  bool m_bVivant = true;
};
thread_local CItemsGarde tg_clItemsGarde;

}  // namespace

// ---- Construction.

CConditionSimple::CConditionSimple(COpExpression* pclExpression) : m_pclExpression(Prend(pclExpression)) {
  __TientRequete();
  tg_clItemsGarde.Prete(m_tabItemData);
}

// Only stores the access; no column is bound until xSetItemData runs, directly or through
// xSetDataAccess.
CConditionSimple::CConditionSimple(IDataAccess* piAcces, COpExpression* pclExpression)
    : m_pclExpression(Prend(pclExpression)), m_piAcces(piAcces) {
  __TientRequete();
  tg_clItemsGarde.Prete(m_tabItemData);
}

// The trees are released before m_piRequeteTenue, since the statement held there owns the nodes
// and has to outlive them.
CConditionSimple::~CConditionSimple() {
  tg_clItemsGarde.Reprend(m_tabItemData);
  m_tabAttente.clear();
  __LibereAttente();
  Libere(m_pclExpression);
  Libere(m_pclExpressionEcrite);
  delete m_pclPreFilter;
  if (m_piRequeteTenue != nullptr) m_piRequeteTenue->vRelease();
}

// Holds the statement of the expression given at construction. Later changes of m_pclExpression do
// not move this reference, and the destructor releases the same pointer.
void CConditionSimple::__TientRequete() {
  m_piRequeteTenue = m_pclExpression != nullptr ? m_pclExpression->pclGetRequete() : nullptr;
  if (m_piRequeteTenue != nullptr) m_piRequeteTenue->vAddRef();
}

// While columns are pending, both the statement and its main query are held, because the later
// pass goes through them to find the access. The first test keeps repeated calls from adding
// references.
void CConditionSimple::__PrendAttente() {
  if (m_piCommandeAttente != nullptr) return;  // already held
  ICommandeForOp* piCommande = m_pclExpression != nullptr ? m_pclExpression->pclGetRequete() : nullptr;
  if (piCommande == nullptr) return;
  piCommande->vAddRef();
  m_piCommandeAttente = piCommande;
  m_piPrincipaleAttente = piCommande->vpclGetRequetePrincipale();
  if (m_piPrincipaleAttente != nullptr) m_piPrincipaleAttente->vAddRef();
}

// Both pointers are nulled after the release, so a second call does nothing and __PrendAttente can
// take the pair again.
void CConditionSimple::__LibereAttente() {
  if (m_piPrincipaleAttente != nullptr) m_piPrincipaleAttente->vRelease();
  if (m_piCommandeAttente != nullptr) m_piCommandeAttente->vRelease();
  m_piPrincipaleAttente = nullptr;
  m_piCommandeAttente = nullptr;
}

// ---- Binding.

const wchar_t* CConditionSimple::__pszNomRubrique(ICommandeForOp* piCommande, const wchar_t* pszRubrique,
                                                  const wchar_t* pszTable) {
  // A null answer means that the name is not an alias, and the name as written is then used for
  // the lookup.
  const wchar_t* psz = piCommande->vpszGetNomFromAlias(pszRubrique, pszTable);
  return psz != nullptr ? psz : pszRubrique;
}

// Adds an item and its column number at the same index. The count is read before the insertion
// because it is the new item's index. With columns 2, 5 and 7 where 2 has no item, column 5
// becomes item 0 and m_tabColonnes[0] is 5.
void CConditionSimple::__xAjoute(IItemData* pi, int nColonne) {
  const int n = m_tabItemData.nGetNbElement();
  m_tabItemData.xAjoute(pi);
  if (static_cast<std::size_t>(n) >= m_tabColonnes.size()) m_tabColonnes.resize(static_cast<std::size_t>(n) + 1, 0);
  m_tabColonnes[static_cast<std::size_t>(n)] = nColonne;
}

// Rebuilds the bindings from nothing. Each column is looked for in the condition's own access,
// then in m_piAcces, then in the main query's group, and last in the enclosing statement that
// names its table. A column found in none of them gets no item, and is made pending when the
// access or the group value is not there yet.
void CConditionSimple::_xRemplitTabItemData() {
  m_tabItemData.Supprime(0, m_tabItemData.nGetNbElement());
  // The zeros are only fillers: an entry has a meaning once an item exists at the same index.
  m_tabColonnes.assign(static_cast<std::size_t>(NbColonnes(m_pclExpression)), 0);
  if (m_pclExpression == nullptr) return;
  ICommandeForOp* piCommande = m_pclExpression->pclGetRequete();
  if (piCommande == nullptr) return;
  bool bAttente = false;
  try {
    const CDynamicBitSet& clColonnes = m_pclExpression->clGetColonnes();
    for (auto it = clColonnes.IteratorBegin(); !it.bFin(); it.Next()) {
      const int c = it.nGetBit();
      CInfoAccesQB* pclAcces = piCommande->vpclGetAccesQB(c);
      if (pclAcces == nullptr) continue;
      const wchar_t* pszTable = pclAcces->pszGetNomFichier();
      const wchar_t* pszRubrique = __pszNomRubrique(piCommande, pclAcces->pszGetNomRubrique(), pszTable);
      IItemData* pi = nullptr;
      const int nNiveau = piCommande->vbOldQueryOptimizer() ? 0 : 2;
      // A column marked kTABLE_PAR_NOM skips both local lookups and goes straight to the enclosing
      // statements.
      if (pclAcces->nGetNumTable() != CInfoAccesQB::kTABLE_PAR_NOM && m_piPropre != nullptr && m_piPropre != m_piAcces)
        pi = m_piPropre->vpiQuery_GetItemData(pszTable, pszRubrique, nNiveau);
      if (pi == nullptr && pclAcces->nGetNumTable() != CInfoAccesQB::kTABLE_PAR_NOM && m_piAcces != nullptr)
        pi = m_piAcces->vpiQuery_GetItemData(pszTable, pszRubrique, nNiveau);
      ICommandeForOp* piPrincipale = piCommande->vpclGetRequetePrincipale();
      IItemData* piGroupe = nullptr;
      if (pi == nullptr && piPrincipale != nullptr &&
          piPrincipale->vbItemDataDuGroupe(piCommande, pszTable, pclAcces->pszGetNomRubrique(), &piGroupe)) {
        // A sub-query of HAVING: the group's value, once the view is made.
        piCommande->vSetCorrelation();
        pi = piGroupe;
        // A true answer with a null item means that the column belongs to the group but its value
        // is not available yet. It has to wait, and must not be searched for in the enclosing
        // accesses. The find keeps a second binding from listing it twice.
        if (pi == nullptr && std::find(m_tabAttente.begin(), m_tabAttente.end(), c) == m_tabAttente.end()) {
          m_tabAttente.push_back(c);
          bAttente = true;
        }
      } else if (pi == nullptr && piPrincipale != nullptr) {
        // Marks the statement as correlated even when the column can only be put on the waiting
        // list.
        piCommande->vSetCorrelation();
        ICommandeForOp* piNiveau = piNiveauCorrele(piPrincipale, pszTable);
        if (IDataAccess* piAccesPrincipal = piNiveau->vpiGetDataAccessCorrelation())
          pi = piAccesPrincipal->vpiQuery_GetItemData(pszTable, pszRubrique, 0);
        else if (std::find(m_tabAttente.begin(), m_tabAttente.end(), c) == m_tabAttente.end()) {
          m_tabAttente.push_back(c);
          bAttente = true;
        }
      }
      if (pi != nullptr) __xAjoute(pi, c);
    }
  } catch (...) {
    // Without column numbers pclGetItemData matches nothing, so a half-filled table is not used.
    // Columns already made pending still need their statements held, hence the call before the
    // rethrow.
    m_tabColonnes.clear();
    if (bAttente) __PrendAttente();
    throw;
  }
  if (bAttente) __PrendAttente();
}

// The written form is a separate duplicate with column nodes of its own, so it has to be refreshed
// as well.
void CConditionSimple::__MiseAJourColonnes() {
  if (m_pclExpression != nullptr) m_pclExpression->vxMiseAJourCAnyColonne(nullptr, this);
  if (m_pclExpressionEcrite != nullptr) m_pclExpressionEcrite->vxMiseAJourCAnyColonne(nullptr, this);
}

void CConditionSimple::xSetItemData() {
  // The table must be filled before the trees are refreshed, as the refresh is given this
  // condition to take the items from.
  _xRemplitTabItemData();
  __MiseAJourColonnes();
}

// Second chance for the pending columns, to be called once the enclosing accesses may exist. It
// can be called repeatedly: bound columns leave the list and the others stay for the next call.
void CConditionSimple::xRemplitTabItemDataRestant() {
  if (m_tabAttente.empty()) return;
  ICommandeForOp* piCommande = m_pclExpression != nullptr ? m_pclExpression->pclGetRequete() : nullptr;
  ICommandeForOp* piPrincipale = piCommande != nullptr ? piCommande->vpclGetRequetePrincipale() : nullptr;
  IDataAccess* piAccesPrincipal = piPrincipale != nullptr ? piPrincipale->vpiGetDataAccessCorrelation() : nullptr;
  // Until the main query's access exists the columns stay pending; a
  // column of a statement further up, until that statement's does.
  if (piAccesPrincipal == nullptr) return;
  std::vector<int> tabReste;
  for (const int c : m_tabAttente) {
    // A column that the expression no longer uses is dropped from the list.
    if (!bUtiliseColonne(m_pclExpression, c)) continue;
    CInfoAccesQB* pclAcces = piCommande->vpclGetAccesQB(c);
    if (pclAcces == nullptr) continue;
    const wchar_t* pszTable = pclAcces->pszGetNomFichier();
    IItemData* piGroupe = nullptr;
    if (piPrincipale->vbItemDataDuGroupe(piCommande, pszTable, pclAcces->pszGetNomRubrique(), &piGroupe)) {
      if (piGroupe != nullptr) __xAjoute(piGroupe, c);
      continue;
    }
    ICommandeForOp* piNiveau = piNiveauCorrele(piPrincipale, pszTable);
    IDataAccess* piAccesNiveau = piNiveau->vpiGetDataAccessCorrelation();
    if (piAccesNiveau == nullptr) {
      // With columns 3 and 6 pending, where the access of column 3 exists and that of column 6,
      // two levels up, does not, 3 is bound here and tabReste ends as {6}.
      tabReste.push_back(c);
      continue;
    }
    const wchar_t* pszRubrique = __pszNomRubrique(piNiveau, pclAcces->pszGetNomRubrique(), pszTable);
    if (IItemData* pi = piAccesNiveau->vpiQuery_GetItemData(pszTable, pszRubrique, 2)) __xAjoute(pi, c);
  }
  m_tabAttente.swap(tabReste);
  // The statements stay held as long as one column waits, because the next call starts from them
  // again.
  if (m_tabAttente.empty()) __LibereAttente();
  __MiseAJourColonnes();
}

// Searches by column number, not by position. Null means that the column is not bound, whether
// pending or not found.
IItemData* CConditionSimple::pclGetItemData(int nColonne) const {
  for (int i = 0; i < m_tabItemData.nGetNbElement(); ++i) {
    if (static_cast<std::size_t>(i) < m_tabColonnes.size() && m_tabColonnes[static_cast<std::size_t>(i)] == nColonne)
      return m_tabItemData[i];
  }
  return nullptr;
}

// Here i is a position in the item table, not a column number. The result is -1 when the position
// is out of range or when there is no expression, statement or column access.
int CConditionSimple::nGetIndiceItemData(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= m_tabColonnes.size() || m_pclExpression == nullptr) return -1;
  ICommandeForOp* piCommande = m_pclExpression->pclGetRequete();
  CInfoAccesQB* pcl = piCommande != nullptr ? piCommande->vpclGetAccesQB(m_tabColonnes[static_cast<std::size_t>(i)])
                                            : nullptr;
  return pcl != nullptr ? pcl->nGetIndice() : -1;
}

void CConditionSimple::xSetDataAccess(IDataAccess* piAcces, bool bLie, bool bGardeEcrite) {
  // The written form is duplicated before the rewriting below, which changes the tree's shape.
  if (m_pclExpression != nullptr && bGardeEcrite) {
    Libere(m_pclExpressionEcrite);
    // Nulled before the duplication, so that an exception there does not leave a released pointer
    // behind.
    m_pclExpressionEcrite = nullptr;
    m_pclExpressionEcrite = Prend(m_pclExpression->Duplique(0, 0));
  }
  // The root may be replaced, so a pointer read from the condition before this call must not be
  // used after it.
  if (m_pclExpression != nullptr) m_pclExpression = COpExpression::s_xpclFormeDisjonctive(m_pclExpression);
  m_piAcces = piAcces;
  // Binding comes last because it needs both the new access and the final tree.
  if (bLie) xSetItemData();
}

// ---- The column paired in a join.

namespace {

bool bEstComparaison(const COpExpression* pcl) { return pcl->eGetOperateur() >= 9 && pcl->eGetOperateur() <= 23; }

// Compares the item pointers, not the names, so an unbound column does not match a bound item.
bool bEstColonneDe(const COpExpression* pcl, IItemData* piItem) {
  return pcl->eGetOperateur() == op::kCOLONNE && static_cast<const COpColonne*>(pcl)->piGetItemData() == piItem;
}

bool bContientColonne(const COpExpression* pcl, IItemData* piItem) {
  if (pcl == nullptr) return false;
  if (bEstColonneDe(pcl, piItem)) return true;
  // The loop body leaves n alone: it ends because the call moves n to the next operand and returns
  // null after the last one.
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (bContientColonne(pclOp, piItem)) return true;
  }
  return false;
}

const COpColonne* pclChercheJointure(const COpExpression* pcl, IItemData* piItem);

// The column on the other side: the side itself, its own pairing, else its
// first column.
const COpColonne* pclAutreCote(const COpExpression* pclAutre, IItemData* piItem) {
  if (pclAutre->eGetOperateur() == op::kCOLONNE) return static_cast<const COpColonne*>(pclAutre);
  if (const COpColonne* pcl = pclChercheJointure(pclAutre, piItem)) return pcl;
  return pclAutre->vpclGetPremiereColonne();
}

// A side holds the column when it is that column, or a computation around it, as in A.x + 1 = B.y.
// A comparison containing the column is refused, because the pair is then inside that comparison
// and the search has to go down into it.
bool bTient(const COpExpression* pcl, IItemData* piItem) {
  return bEstColonneDe(pcl, piItem) || (!bEstComparaison(pcl) && bContientColonne(pcl, piItem));
}

// Finds the column compared with piItem. For A.x = B.y AND C.z = 1 and the item of A.x, neither
// side of the AND holds it directly, so the left comparison is searched; there the left side is
// A.x and B.y is returned.
const COpColonne* pclChercheJointure(const COpExpression* pcl, IItemData* piItem) {
  while (pcl != nullptr) {
    const COpExpression* g = pcl->pclGetOperande1();
    const COpExpression* d = pcl->pclGetOperande2();
    if (g == nullptr) {
      // A node with only a second operand is passed through, unless that operand is a plain
      // column, which has nothing to be paired with.
      if (d == nullptr || d->eGetOperateur() == op::kCOLONNE) return nullptr;
      pcl = d;
      continue;
    }
    if (d != nullptr) {
      if (bTient(g, piItem)) {
        if (const COpColonne* r = pclAutreCote(d, piItem)) return r;
        // The other side has no column, as in A.x = 5, so the search goes on inside the side that
        // holds the item.
        pcl = g;
        continue;
      }
      if (bTient(d, piItem)) {
        if (const COpColonne* r = pclAutreCote(g, piItem)) return r;
        pcl = d;
        continue;
      }
    }
    if (g->eGetOperateur() != op::kCOLONNE) {
      // The left operand is searched by recursion and the right one by the loop, so a chain of
      // ANDs leaning to the right does not deepen the stack.
      if (const COpColonne* r = pclChercheJointure(g, piItem)) return r;
    }
    if (d == nullptr || d->eGetOperateur() == op::kCOLONNE) return nullptr;
    pcl = d;
  }
  return nullptr;
}

}  // namespace

// Null means either that no paired column was found or that the paired column is not bound yet.
IItemData* CConditionSimple::piGetItemDataJointure(IItemData* piItem) const {
  const COpColonne* pcl = pclChercheJointure(m_pclExpression, piItem);
  return pcl != nullptr ? pcl->piGetItemData() : nullptr;
}

// ---- Merging.

COpExpression* CConditionSimple::Fusionne(COpExpression* pcl, bool bDisjonctive) {
  if (pcl == nullptr) return m_pclExpression;
  // The merged tree is a duplicate, so the caller keeps its own expression untouched.
  COpExpression* pclDuplique = pcl->Duplique(0, 0);
  if (m_pclExpression == nullptr) {
    m_pclExpression = Prend(pclDuplique);
  } else {
    // The AND node needs its own hold on the old tree, as the condition gives up its reference
    // just below.
    auto* pclEt = new COpExpression(op::kET, m_pclExpression, pclDuplique, m_pclExpression->pclGetRequete());
    pclEt->AjouteTableColonne(m_pclExpression);
    pclEt->AjouteTableColonne(pclDuplique);
    Libere(m_pclExpression);
    m_pclExpression = Prend(pclEt);
    // The written form follows the merge only when one is kept, and stays outside the disjunctive
    // rewriting.
    if (m_pclExpressionEcrite != nullptr) {
      auto* pclEcrite = new COpExpression(op::kET, m_pclExpressionEcrite, pcl->Duplique(0, 0),
                                          m_pclExpressionEcrite->pclGetRequete());
      pclEcrite->vReinitProjection();
      Libere(m_pclExpressionEcrite);
      m_pclExpressionEcrite = Prend(pclEcrite);
    }
  }
  // The rewriting may return another root, so callers must go on with the returned pointer.
  if (bDisjonctive) m_pclExpression = COpExpression::s_xpclFormeDisjonctive(m_pclExpression);
  return m_pclExpression;
}

void CConditionSimple::Fusionne(const CConditionSimple* pclAutre) {
  if (pclAutre == nullptr) return;
  const int nAvant = NbColonnes(m_pclExpression);
  Fusionne(pclAutre->m_pclExpression, true);
  const int nApres = NbColonnes(m_pclExpression);
  // If the number of columns did not grow, the other condition brought no new column and the
  // present bindings are enough. With columns {1, 4} here and {4, 6} there, the count goes from 2
  // to 3 and the merge continues.
  if (nApres <= nAvant) return;
  if (m_tabColonnes.size() < static_cast<std::size_t>(nApres)) m_tabColonnes.resize(static_cast<std::size_t>(nApres), 0);
  for (int i = 0; i < pclAutre->m_tabItemData.nGetNbElement(); ++i) {
    const int c = static_cast<std::size_t>(i) < pclAutre->m_tabColonnes.size()
                      ? pclAutre->m_tabColonnes[static_cast<std::size_t>(i)]
                      : 0;
    bool bConnu = false;
    for (int j = 0; j < m_tabItemData.nGetNbElement() && !bConnu; ++j)
      bConnu = m_tabColonnes[static_cast<std::size_t>(j)] == c;
    // Only unknown columns are added. In the example of {1, 4} and {4, 6}, with 4 already bound,
    // only the item of 6 is taken over.
    if (!bConnu) __xAjoute(pclAutre->m_tabItemData[i], c);
  }
  bool bAttente = false;
  // The other condition's waiting columns are taken over too, and this condition then holds the
  // statements for itself.
  for (const int c : pclAutre->m_tabAttente) {
    if (std::find(m_tabAttente.begin(), m_tabAttente.end(), c) != m_tabAttente.end()) continue;
    m_tabAttente.push_back(c);
    bAttente = true;
  }
  if (bAttente) __PrendAttente();
}

// ---- Pre-filter.

void CConditionSimple::xCreationPreFilter(bool bMode1, bool bMode2, CTTableau<STInfoFichier*>*, const wchar_t*) {
  delete m_pclPreFilter;
  m_pclPreFilter = new CPreFilter(m_pclExpression, bMode2, bMode1, vbIsJointure());
  // The search runs on the terminal access when there is one, else on the condition's access.
  IDataAccess* piTerminal = pclGetDataAccessTerminal();
  try {
    m_pclPreFilter->xLanceRecherche(piTerminal != nullptr ? piTerminal : m_piAcces, nullptr);
  } catch (...) {
    // A failed search leaves no pre-filter rather than a partial one; the other methods test the
    // pointer for null.
    delete m_pclPreFilter;
    m_pclPreFilter = nullptr;
    throw;
  }
}

void CConditionSimple::SupprimeFiltreInutile(const wchar_t* pszCle) {
  // A pre-filter that has parameters or an inverted condition is left whole.
  if (m_pclPreFilter == nullptr || !m_pclPreFilter->bSansParametre() || m_pclPreFilter->bHasConditionInverse()) return;
  m_pclPreFilter->SupprimeFiltreInutile(m_piAcces, pszCle);
}

bool CConditionSimple::bConditionJointureInverse(const CConditionSimple* pclAutre) const {
  return m_pclPreFilter != nullptr && pclAutre != nullptr &&
         m_pclPreFilter->bConditionJointureInverse(pclAutre->m_pclPreFilter);
}

// ---- Duplication and copies.

CConditionSimple* CConditionSimple::Duplique() const {
  // The smart pointer frees the new condition if the duplication throws.
  auto pcl = std::make_unique<CConditionSimple>();
  DupliqueVers(pcl.get());
  return pcl.release();
}

// Duplicates the trees but shares the accesses. Items, column numbers, pending columns and the
// pre-filter are not carried over, so the duplicate must be bound before its items can be found.
// The target must be another object, since its trees are released before the source's are read.
void CConditionSimple::DupliqueVers(CConditionSimple* pclCible) const {
  Libere(pclCible->m_pclExpressionEcrite);
  pclCible->m_pclExpressionEcrite = m_pclExpressionEcrite != nullptr ? Prend(m_pclExpressionEcrite->Duplique(0, 0)) : nullptr;
  Libere(pclCible->m_pclExpression);
  pclCible->m_pclExpression = m_pclExpression != nullptr ? Prend(m_pclExpression->Duplique(0, 0)) : nullptr;
  pclCible->m_piAcces = m_piAcces;
  pclCible->m_piPropre = m_piPropre;
}

void CConditionSimple::vxCopyContext(CContext* pclContexte, CConditionSimple* pclSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  // Registered before the parts are copied, so that a part leading back to this condition finds
  // the copy instead of starting another.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  const auto Copie = [&](COpExpression* pcl) -> COpExpression* {
    if (pcl == nullptr) return nullptr;
    COpExpression* pclCopie = COpExpression::s_pclCopie(pcl, pclContexte, pclCopies, piInfo, nFlags);
    // A null copy of a tree that exists is treated as a lack of memory, while a null source simply
    // gives null.
    if (pclCopie == nullptr) throw std::bad_alloc();
    return Prend(pclCopie);
  };
  Libere(m_pclExpression);
  m_pclExpression = nullptr;
  m_pclExpression = Copie(pclSource->m_pclExpression);
  Libere(m_pclExpressionEcrite);
  m_pclExpressionEcrite = nullptr;
  m_pclExpressionEcrite = Copie(pclSource->m_pclExpressionEcrite);
  m_piAcces = pclSource->m_piAcces != nullptr ? pclSource->m_piAcces->vxpiCopyContext(pclCopies, piInfo, nFlags) : nullptr;
  m_piPropre =
      pclSource->m_piPropre != nullptr ? pclSource->m_piPropre->vxpiCopyContext(pclCopies, piInfo, nFlags) : nullptr;
  // The numbers are copied as they are because the items keep their positions; if copying the
  // items fails, the numbers are cleared so that no lookup succeeds.
  m_tabColonnes = pclSource->m_tabColonnes;
  m_tabItemData.Supprime(0, m_tabItemData.nGetNbElement());
  try {
    IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
    if (pclSource->m_tabItemData.nGetNbElement() != 0 && piUtil != nullptr)
      piUtil->xCopyArrayIItemData(&m_tabItemData, &pclSource->m_tabItemData, pclCopies, piInfo, nFlags, 0);
  } catch (...) {
    m_tabColonnes.clear();
    throw;
  }
  m_tabAttente = pclSource->m_tabAttente;
  // This has to follow the copy of the expression, from which __PrendAttente reads the statement:
  // the references then go to the new context's statements.
  if (!m_tabAttente.empty()) __PrendAttente();
  // The pre-filter's ranges, bounds and estimates go with it: its nodes are
  // the copies already made of the expression's.
  delete m_pclPreFilter;
  m_pclPreFilter = nullptr;
  if (pclSource->m_pclPreFilter != nullptr)
    m_pclPreFilter = pclSource->m_pclPreFilter->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
}

CConditionSimple* CConditionSimple::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteOuLance(this, std::make_unique<CConditionSimple>(), pclContexte, pclCopies, piInfo, nFlags);
}

// Copies a list of conditions slot by slot, null slots included, so an index in the source leads
// to the matching copy.
void CConditionSimple::xCopyArrayCConditionSimple(CTTableau<CConditionSimple*>* ptabCible,
                                                  CTTableau<CConditionSimple*>* ptabSource, CContext* pclContexte,
                                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                  unsigned nFlags, bool bAddRef) {
  if (ptabCible == nullptr || ptabSource == nullptr) return;
  for (int i = 0; i < ptabSource->nGetNbElement(); ++i) {
    CConditionSimple* pclSource = (*ptabSource)[i];
    CConditionSimple* pclCopie = nullptr;
    void* pv = nullptr;
    if (pclSource != nullptr) {
      // A condition that was copied earlier is taken from the map, so lists sharing a condition
      // still share it afterwards.
      if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr))
        pclCopie = static_cast<CConditionSimple*>(pv);
      else
        pclCopie = pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    // Asked for by callers whose list holds a reference on each of its conditions.
    if (pclCopie != nullptr && bAddRef) pclCopie->dwAddRef();
    ptabCible->xInsere(pclCopie, i);
  }
}

// ---- CCondition.

CCondition::CCondition(COpExpression* pclExpression, bool bJointure)
    : CConditionSimple(pclExpression),
      m_bJointure(bJointure),
      m_bPrincipale(pclExpression != nullptr && pclExpression->vbFromMainQuery()) {}

CConditionSimple* CCondition::Duplique() const {
  auto pcl = std::make_unique<CCondition>();
  DupliqueVers(pcl.get());
  return pcl.release();
}

void CCondition::DupliqueVers(CConditionSimple* pclCible) const {
  CConditionSimple::DupliqueVers(pclCible);
  // The test must come before the cast: a plain CConditionSimple has none of the members set
  // below.
  if (pclCible->bIsConditionSimple()) return;
  auto* pcl = static_cast<CCondition*>(pclCible);
  pcl->m_piTerminal = m_piTerminal;
  pcl->m_bJointure = m_bJointure;
  pcl->m_bPrincipale = m_bPrincipale;
}

void CCondition::vxCopyContext(CContext* pclContexte, CConditionSimple* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  CConditionSimple::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  if (pclSource->bIsConditionSimple()) return;
  auto* pcl = static_cast<CCondition*>(pclSource);
  m_bJointure = pcl->m_bJointure;
  m_bPrincipale = pcl->m_bPrincipale;
  // Unlike DupliqueVers, which shares the terminal access, a context copy needs that access's
  // counterpart in the new context.
  m_piTerminal = pcl->m_piTerminal != nullptr ? pcl->m_piTerminal->vxpiCopyContext(pclCopies, piInfo, nFlags) : nullptr;
}

CConditionSimple* CCondition::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteOuLance(this, std::make_unique<CCondition>(), pclContexte, pclCopies, piInfo, nFlags);
}

namespace {

bool bTypeAnsi(u32 e) { return e == 2 || e == 10 || e == 11 || e == 14 || e == 23; }

// The kinds that hide the text columns behind them.
bool bArreteEspace(const COpExpression* pcl) {
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if ((e >= 59 && e <= 72) || e == 80 || e == 81 || e == 83 || (e >= 110 && e <= 116) || e == 127 || e == 128 ||
      e == 129 || e == 134 || e == 170)
    return true;
  if (e == 135) {
    // Only the low byte of the type decides. A value of 0x0114 gives 0x14, or 20, which lies
    // between 16 and 25: the node counts as text and its operands are searched. A value of 30 is
    // in no listed range and stops the search.
    const u16 w = static_cast<u16>(const_cast<COpExpression*>(pcl)->vwGetKLType(nullptr) & 0xFF);
    const bool bTexte = (w >= 16 && w <= 25) || w == 81 || w == 110 || w == 128 || w == 129 || w == 134;
    return !bTexte;
  }
  return false;
}

IDataAccess* piAccesDe(IItemData* pi) { return pi != nullptr ? static_cast<IDataAccess*>(pi->piGetDataAccess()) : nullptr; }

void RecupEspace(const COpExpression* pcl, bool* pbCompatible, bool* pbStrict, int* pnTaille) {
  if (pcl == nullptr) return;
  // Once both flags are set nothing more can be learnt, unless a size is wanted: the largest one
  // needs the whole tree.
  if (pnTaille == nullptr && *pbCompatible && *pbStrict) return;
  if (pcl->eGetOperateur() == op::kCOLONNE) {
    IItemData* pi = static_cast<const COpColonne*>(pcl)->piGetItemData();
    IItem* piItem = pi != nullptr ? pi->piGetItem() : nullptr;
    // An unbound column, or one of another type, sets neither flag.
    if (piItem == nullptr || !bTypeAnsi(piItem->eGetAnalysisType())) return;
    IDataAccess* piAcces = piAccesDe(pi);
    ITableDesc* piDesc = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
    // Both faces come with one external reference, given back.
    IQBDataSourceDescription* piSource = piDesc != nullptr ? piDesc->piGetQBDataSourceDescription() : nullptr;
    // A column without a source description is counted as strict.
    if (piSource != nullptr && piSource->bGetSpaceCompatible55()) {
      *pbCompatible = true;
      // The description is fetched only when a size is asked for. The largest size wins: columns
      // of 10 and 25 leave 25.
      INAItemDescription* piDescItem = pnTaille != nullptr ? piItem->piGetNAItemDescription() : nullptr;
      if (piDescItem != nullptr) {
        *pnTaille = std::max(*pnTaille, static_cast<int>(piDescItem->nGetLogicalSize(-1)));
        piDescItem->nExternalRelease();
      }
    } else {
      *pbStrict = true;
    }
    if (piSource != nullptr) piSource->nExternalRelease();
    return;
  }
  if (bArreteEspace(pcl)) return;
  RecupEspace(pcl->pclGetOperande1(), pbCompatible, pbStrict, pnTaille);
  RecupEspace(pcl->pclGetOperande2(), pbCompatible, pbStrict, pnTaille);
}

bool bTypeLangue(u32 e) { return bTypeAnsi(e) || e == 12; }

// Tells whether the text columns under a node share one charset. The first one met sets the
// reference and the later ones are compared with it: charsets 1, 1 and 2 fail at the third column.
bool bMemeLangue(const COpExpression* pcl, bool* pbPremier, u32* pdwCharset) {
  if (pcl == nullptr) return true;
  if (pcl->eGetOperateur() == op::kCOLONNE) {
    IItemData* pi = static_cast<const COpColonne*>(pcl)->piGetItemData();
    IItem* piItem = pi != nullptr ? pi->piGetItem() : nullptr;
    IDataAccess* piAcces = piAccesDe(pi);
    // Unbound columns and those of other types are neutral; they do not become the reference
    // either.
    if (piItem == nullptr || piAcces == nullptr || !bTypeLangue(piItem->eGetAnalysisType())) return true;
    const u32 dw = piAcces->vxdwGetCharset();
    if (*pbPremier) {
      *pbPremier = false;
      *pdwCharset = dw;
      return true;
    }
    return dw == *pdwCharset;
  }
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (!bMemeLangue(pclOp, pbPremier, pdwCharset)) return false;
  }
  return true;
}

}  // namespace

// The flags are only ever raised and the size only grows, so the caller must set them to false and
// to a starting value first. pnTaille may be null.
void CCondition::s_RecupTypeRubriqueEspace(const COpExpression* pcl, bool* pbCompatible, bool* pbStrict,
                                           int* pnTaille) {
  RecupEspace(pcl, pbCompatible, pbStrict, pnTaille);
}

// The access given is not used, as each column's charset comes from the access of its own item.
// Without an expression or a statement, or when the statement does not ask for verification, the
// join is accepted.
bool CCondition::bVerifJointureMultilangue(IDataAccess*) const {
  const COpExpression* pcl = pclGetExpression();
  ICommandeForOp* piCommande = pcl != nullptr ? pcl->pclGetRequete() : nullptr;
  if (piCommande == nullptr || !piCommande->vbAvecVerifQB()) return true;
  bool bPremier = true;
  u32 dw = 0;
  return bMemeLangue(pcl, &bPremier, &dw);
}

}  // namespace vj
