/*
 * Holds the GROUP BY list of a statement: its entries, their check against the select list, their
 * SQL text and their copies. An entry is either a column or an expression, and its check looks it
 * up in the select list, keeps the index found and takes over that select entry's kind and alias.
 * The list's check runs those entry checks first, because the indexes they leave mark which select
 * entries are grouped; it then looks for a select entry that is neither grouped nor otherwise
 * allowed. The list holds one counted reference on each entry, taken when it is added and given
 * back by the destructor.
 */
#include "sql/statements/CTableauGroupBy.h"

#include <new>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

constexpr int kERREUR_NON_GROUPEE = 36;

// The column of a column operand; null for any other node.
const CColonne* pclColonneDe(const COpExpression* pcl) {
  // The operator code is tested first, so the dynamic cast runs only for nodes that claim to be a
  // column; a node of another class with that code still gives null.
  if (pcl == nullptr || pcl->eGetOperateur() != op::kCOLONNE) return nullptr;
  const auto* pclOp = dynamic_cast<const COpColonne*>(pcl);
  return pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
}

// The binder's GROUP BY flag set while it lives, the flags it found given
// back on every way out.
class CDrapeauGroupBy {
 public:
  // The whole flag word is saved, not just the one bit, so a nested use leaves the outer flag set
  // when it ends. A null binder is accepted and makes the object do nothing.
  explicit CDrapeauGroupBy(CCorrecteurSql* pcl) : m_pcl(pcl), m_dwAvant(pcl != nullptr ? pcl->dwGetFlags() : 0) {
    if (m_pcl != nullptr) m_pcl->SetFlags(m_dwAvant | CCorrecteurSql::kFLAG_GROUP_BY);
  }
  ~CDrapeauGroupBy() {
    if (m_pcl != nullptr) m_pcl->SetFlags(m_dwAvant);
  }
  // A copy would put the saved flags back a second time, at the end of its own life.
  CDrapeauGroupBy(const CDrapeauGroupBy&) = delete;
  CDrapeauGroupBy& operator=(const CDrapeauGroupBy&) = delete;

 private:
  CCorrecteurSql* m_pcl;
  u32 m_dwAvant;
};

}  // namespace

// ---- CInfoGroupe.

CInfoGroupe::CInfoGroupe(COpExpression* pclExpression, const CInfoToken* pclToken, ICommandeForOp* piCommande)
    : CInfoSelect(kCALCULE, pclColonneDe(pclExpression) == nullptr ? pclExpression : nullptr, nullptr, piCommande) {
  // A column written alone groups by that column: the entry is a column
  // entry, as the select list's are.
  if (const CColonne* pcl = pclColonneDe(pclExpression)) {
    // The base was built as a computed entry with a null expression, so kind and column are put
    // right here. The column is a copy, so the entry does not depend on the operand staying alive.
    _SetKind(kCOLONNE);
    _SetColonne(new CColonne(*pcl));
  }
  if (pclToken != nullptr) SetPosition(*pclToken);
}

CInfoGroupe::CInfoGroupe(CColonne* pclColonne, const CInfoToken* pclToken, ICommandeForOp* piCommande)
    : CInfoSelect(pclColonne, nullptr, piCommande) {
  if (pclToken != nullptr) SetPosition(*pclToken);
}

CInfoGroupe::CInfoGroupe(const CInfoGroupe* pclAutre, ICommandeForOp* piCommande) {
  _xDupliqueDe(pclAutre, piCommande);
}

// An entry with no column, such as a computed one, answers true: only a column written without its
// table gives false.
bool CInfoGroupe::bIsAvecTable() const {
  const CColonne* pcl = pclGetColonne();
  return pcl == nullptr || (pcl->byGetFlags() & CColonne::kAVEC_TABLE) != 0;
}

const wchar_t* CInfoGroupe::pszGetNomTable() const {
  return pclGetColonne() != nullptr ? pclGetColonne()->pszGetNomTable() : nullptr;
}

const wchar_t* CInfoGroupe::_pszGetNomColonneGroupe() const {
  return pclGetColonne() != nullptr ? pclGetColonne()->pszGetNomColonne() : nullptr;
}

// The alias wins over the column's name, and an empty alias counts as none. The result is never
// null: an entry with neither gives an empty string.
const wchar_t* CInfoGroupe::pszGetNomRubriqueAlias() const {
  const wchar_t* pszAlias = vpszGetNomAlias();
  if (pszAlias != nullptr && *pszAlias != 0) return pszAlias;
  if (pclGetColonne() != nullptr && pclGetColonne()->pszGetNomColonne() != nullptr)
    return pclGetColonne()->pszGetNomColonne();
  return L"";
}

bool CInfoGroupe::vbGetSQL(CXYString<wchar_t>* pclSortie) const {
  // The text is built apart so that trimming touches only this entry's blanks, and a failing
  // expression adds nothing to the output. Two columns a and b come out of the list as "a , b ",
  // since each entry ends with one blank before the comma.
  CXYString<wchar_t> s;
  if (pclGetExpression() != nullptr) {
    if (!pclGetExpression()->vbGetSQL(&s, nullptr)) return false;
  } else if (pclGetColonne() != nullptr) {
    pclGetColonne()->bGetSQL(&s);
  } else {
    const wchar_t* pszAlias = vpszGetNomAlias();
    if (pszAlias != nullptr && *pszAlias != 0) CColonne::AvecSeparateurEspace(pszAlias, &s);
  }
  // The parts write their own trailing blank: the entry ends with one.
  int n = s.nGetLongueur();
  while (n > 0 && s.pszGet()[n - 1] == L' ') --n;
  if (n > 0) pclSortie->nConcat(s.pszGet(), n);
  pclSortie->nConcat(L" ", 1);
  return true;
}

bool CInfoGroupe::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) {
  // Set before the base check so that everything bound below sees the GROUP BY flag; each return
  // restores the flags.
  const CDrapeauGroupBy clDrapeau(pclCorrecteur);
  ICommandeForOp* piRequete = pclRequete;
  const int eType = pclRequete != nullptr ? static_cast<int>(pclRequete->eGetTypeRequete()) : 0;
  if (!CInfoSelect::bVerifie(pclCorrecteur, piRequete, eType, 0)) return false;
  // Without a statement there is no select list to search, so the stored index stays as it was.
  if (piRequete == nullptr) return true;
  const COpExpression* pclExpression = pclGetExpression();
  if (pclExpression == nullptr) {
    // The index is -1 when the entry has neither expression nor column. It is what the list's
    // check reads afterwards through nGetPositionSelect.
    m_nPositionSelect = pclGetColonne() != nullptr ? piRequete->vnGetNumColonneSELECT(pclGetColonne()) : -1;
  } else if (const CColonne* pcl = pclColonneDe(pclExpression)) {
    m_nPositionSelect = piRequete->vnGetNumColonneSELECT(pcl);
  } else {
    m_nPositionSelect = piRequete->vnGetNumColonneSELECT(pclExpression);
  }
  const CInfoSelect* pclSelect = piRequete->vpclGetInfoSelect(m_nPositionSelect);
  // Grouping by something the select list does not show is accepted. When an entry is found, it
  // has the last word through its own GROUP BY check.
  if (pclSelect == nullptr) return true;
  _SetKind(pclSelect->eGetKind());
  SetAlias(pclSelect->vpszGetNomAlias());
  return pclSelect->bVerifieGroupBy(pclCorrecteur);
}

void CInfoGroupe::vxCopyContext(CContext* pclContexte, CInfoGroupe* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoSelect::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The index is copied as it is, so it names the same select entry only if the copied statement
  // keeps its select list in the same order.
  m_nPositionSelect = pclSource->m_nPositionSelect;
}

CInfoGroupe* CInfoGroupe::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoGroupe(), pclContexte, pclCopies, piInfo, nFlags);
}

CInfoRubrique* CInfoGroupe::vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

// ---- CTableauGroupBy.

CTableauGroupBy::~CTableauGroupBy() {
  // The references go back before the array is emptied, as the pointers are lost after that.
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (GetAt(i) != nullptr) GetAt(i)->dwRelease();
  }
  SupprimeToutEtLibere();
}

void CTableauGroupBy::__xAjoute(CInfoGroupe* pclEntree) {
  // The reference is taken before the insertion, which may throw; the handler then gives it back,
  // so a failed insertion leaves no count behind.
  pclEntree->dwAddRef();
  try {
    xAjoute(pclEntree);
  } catch (...) {
    pclEntree->dwRelease();
    throw;
  }
}

void CTableauGroupBy::AjouteGroupe(COpExpression* pclExpression, const CInfoToken* pclToken,
                                   ICommandeForOp* piCommande) {
  if (pclExpression == nullptr) return;
  // Held while the entry is made: a column operand the entry only copies
  // goes with this reference when nobody else holds it.
  pclExpression->dwAddRef();
  try {
    pclExpression->SetRequete(piCommande);
    __xAjoute(new CInfoGroupe(pclExpression, pclToken, piCommande));
  } catch (...) {
    pclExpression->dwRelease();
    throw;
  }
  pclExpression->dwRelease();
}

void CTableauGroupBy::xDuplique(const CTableauGroupBy* pclAutre, ICommandeForOp* piCommande) {
  // Entries are appended after those already here, each a new object tied to piCommande rather
  // than shared with the source list.
  for (int i = 0; i < pclAutre->nGetNb(); ++i) __xAjoute(new CInfoGroupe(pclAutre->pclGet(i), piCommande));
}

bool CTableauGroupBy::bGetSQL(CXYString<wchar_t>* pclSortie) const {
  for (int i = 0; i < nGetNb(); ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    if (!GetAt(i)->vbGetSQL(pclSortie)) return false;
  }
  return true;
}

bool CTableauGroupBy::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) const {
  const int nSelect = pclRequete->vnGetNbColonneSELECT();
  // Without GROUP BY entries no select entry is grouped: no marks to hold
  // (most statements, which the tests below pass at once).
  const bool bGroupes = nGetNb() > 0;
  // Stays empty when there is no GROUP BY, which is why the loop below tests bGroupes before it
  // indexes. For SELECT a, SUM(b) GROUP BY a, the size is 2 and slot 0 becomes true; entry 1 then
  // passes as an aggregate.
  std::vector<bool> tabGroupee(static_cast<size_t>(bGroupes && nSelect > 0 ? nSelect : 0), false);
  for (int i = 0; i < nGetNb(); ++i) {
    CInfoGroupe* pcl = GetAt(i);
    if (!pcl->bVerifie(pclCorrecteur, pclRequete)) return false;
    const int n = pcl->nGetPositionSelect();
    // The range test skips an entry that was not found in the select list.
    if (n >= 0 && n < nSelect) tabGroupee[static_cast<size_t>(n)] = true;
  }
  // The GROUP BY entries have been checked and bound by now; external execution skips only the
  // test of the select list.
  if (pclRequete->vbExecuteExternal()) return true;
  // With neither aggregate nor grouping, plain columns are fine. With SELECT a, COUNT(*) and no
  // GROUP BY, the aggregate count is 1, so the loop runs and column a fails with error 36.
  if (pclRequete->nGetNbColonnesAgregat() == 0 && nGetNb() == 0) return true;
  for (int i = 0; i < nSelect; ++i) {
    const CInfoSelect* pcl = pclRequete->vpclGetInfoSelect(i);
    if (pcl == nullptr || (bGroupes && tabGroupee[static_cast<size_t>(i)]) ||
        pcl->eGetKind() == CInfoSelect::kAGREGAT || pcl->bConstant())
      continue;
    // A parameter standing alone does not depend on the row, so it needs no grouping.
    if (pcl->pclGetExpression() != nullptr && pcl->pclGetExpression()->eGetOperateur() == op::kPARAMETRE) continue;
    // The error carries an empty rectangle, so it gives no place in the text. The check fails even
    // when there is no binder to report through.
    if (pclCorrecteur != nullptr) pclCorrecteur->pclGetErreur()->bLeveErreur(kERREUR_NON_GROUPEE, tagRECT{});
    return false;
  }
  return true;
}

void CTableauGroupBy::vxCopyContext(CContext* pclContexte, const CTableauGroupBy* pclSource,
                                    CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  // The list records its own copy before its entries are copied, so a later lookup of the source
  // finds this object. A source already in the table is left as recorded.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(const_cast<CTableauGroupBy*>(pclSource), this)) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < pclSource->nGetNb(); ++i) {
    CInfoGroupe* pclEntree = pclSource->pclGet(i);
    void* pv = nullptr;
    CInfoGroupe* pclCopie = nullptr;
    // An entry already copied elsewhere is reused, so both places share one copy. The table stores
    // untyped pointers, so the key and the cast back must both go through IInfoRubrique: another
    // base could have a different address.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclEntree), &pv, nullptr)) {
      pclCopie = dynamic_cast<CInfoGroupe*>(static_cast<IInfoRubrique*>(pv));
    }
    if (pclCopie == nullptr) pclCopie = pclEntree->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (pclCopie == nullptr) throw std::bad_alloc();
    // Reused or new, the copy gets this list's own reference.
    __xAjoute(pclCopie);
  }
}

CTableauGroupBy* CTableauGroupBy::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                   ICopyContextInfo* piInfo, unsigned nFlags) const {
  // The new list travels in a unique_ptr, so it is freed if the copy throws.
  return pclCopieContexteOuNul(this, std::make_unique<CTableauGroupBy>(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
