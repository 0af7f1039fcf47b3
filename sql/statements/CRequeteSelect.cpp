/*
 * Builds, checks, writes back and copies a SELECT with its HAVING, GROUP BY, ORDER BY, LIMIT and
 * the union members chained to it. The building calls fill the clause tables, the check binds them
 * in a fixed order, and the enumerations then hand the items to the caller one by one through
 * cursors kept in the statement. Whatever concerns the whole statement, such as parameters, views,
 * table names or text, goes first through the inherited part, then through each union member,
 * which is itself a full statement. HAVING, the union members and the FROM and union accesses are
 * held by one reference each, which vTerm gives back.
 */
#include "sql/statements/CRequeteSelect.h"

#include <cwchar>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "include/IDataAccess.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteDelete.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/containers/Croissance.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {

bool bSansNomSelect(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// A null name compares as an empty one, so null and L"" are equal here. Callers for which two
// nameless items must stay different test bSansNomSelect first.
bool bMemeNomSelect(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

// The aggregate kinds: AVG to COUNT, STRING_AGG, the deviations and
// variances, EVERY.
bool bAgregatSelect(int e) { return (e >= 27 && e <= 31) || (e >= 136 && e <= 142) || e == 156; }

// The binder's option bits that keep a statement as written.
constexpr u8 kOPTIONS_SANS_AJOUT = CCorrecteurSql::kOPTION_HAVING_SELECT | CCorrecteurSql::kOPTION_HAVING_SELECT2;
// Forces the union members to be checked here even by the run-time binder.
constexpr u8 kOPTION_UNION_ICI = 0x40;

// Moves a slot from one counted access to another. The new access is referenced and stored before
// the old one is released, so the slot doesn't point at a released access while that release runs.
// Giving the access already held changes no count, and null empties the slot.
void RemplaceAccesSelect(IDataAccess** ppi, IDataAccess* pi) {
  if (*ppi == pi) return;
  if (pi != nullptr) pi->dwAddRef();
  IDataAccess* piAncien = *ppi;
  *ppi = pi;
  if (piAncien != nullptr) piAncien->dwRelease();
}

}  // namespace

CRequeteSelect::CRequeteSelect(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                               eOptimizerVersion eVersion, signed char bNomsPhysiques, signed char bModeExecution)
    : CCommandeSqlWhere(bTousUnicode, clCompat, eVersion, bNomsPhysiques, bModeExecution) {
  SetType(eRequeteSelect);
  SetDistinct(false);
}

// Leaves the statement kind unset: this form is the empty target of vxpclCopyContext, which the
// context copy then fills.
CRequeteSelect::CRequeteSelect() = default;

CRequeteSelect::~CRequeteSelect() { vTerm(0); }

void* CRequeteSelect::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRequeteSelect, kMAX_BLOCS_LIBRES>(nTaille);
}

// nTaille must be the size operator new received for the same block, because it is what the
// release has to go by to return the block where it came from.
void CRequeteSelect::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRequeteSelect, kMAX_BLOCS_LIBRES>(p, nTaille);
}

// The exact type is compared first because it is the usual case and costs less than dynamic_cast's
// walk of the class tree. The cast remains for derived classes, and gives null for a statement of
// another kind.
CRequeteSelect* CRequeteSelect::s_pclDe(CCommandeSql* pcl) {
  if (pcl == nullptr) return nullptr;
  if (typeid(*pcl) == typeid(CRequeteSelect)) return static_cast<CRequeteSelect*>(pcl);
  return dynamic_cast<CRequeteSelect*>(pcl);
}

// ---- Building.

int CRequeteSelect::Union(CRequeteSelect* pclRequete, signed char bAll) {
  if (pclRequete == nullptr) return 0;
  // One flag serves the whole chain, so UNION ALL can't follow a plain UNION: A UNION B UNION ALL
  // C is refused with the code and the chain is left as it was. The reverse is accepted: A UNION
  // ALL B UNION C ends with the flag false and both links written as UNION, which gives the same
  // rows since the last UNION removes the duplicates of all three.
  if (bAll != 0 && !m_tabUnion.empty() && !m_bUnionAll) return kUNION_ALL_APRES_UNION;
  // Room is made before the reference is taken: if the growth throws, the member's count is
  // untouched, and the push_back below has nothing left to allocate.
  ReserveUnDePlus(m_tabUnion);
  pclRequete->dwAddRef();
  m_tabUnion.push_back(pclRequete);
  m_bUnionAll = bAll != 0;
  // A statement that has no kind yet becomes a union; one already made as a SELECT keeps its kind
  // and is the first member of its own chain.
  if (eGetTypeRequete() == eRequeteAucune) SetType(eRequeteUnion);
  return 0;
}

void CRequeteSelect::Having(COpExpression* pclCondition, const CInfoToken* pclToken) {
  // The new condition is referenced before the old one is released, so giving the condition
  // already in place doesn't destroy it. A null condition removes HAVING and leaves its token as
  // it was.
  if (pclCondition != nullptr) pclCondition->dwAddRef();
  if (m_pclHaving != nullptr) m_pclHaving->dwRelease();
  m_pclHaving = pclCondition;
  if (pclCondition == nullptr) return;
  pclCondition->SetRequete(this);
  m_clTokenHaving.CopieSimple(pclToken);
}

void CRequeteSelect::AjouteSpecificationGroupe(COpExpression* pclExpression, const CInfoToken* pclToken) {
  if (pclExpression == nullptr) return;
  m_tabGroupBy.AjouteGroupe(pclExpression, pclToken, this);
}

void CRequeteSelect::AjouteSpecificationTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken) {
  // The text counts the selected columns from 1 and the sort table from 0: ORDER BY 2 is stored as
  // index 1.
  m_tabTri.AjouteTri(nPosition - 1, eSens, pclToken);
}

void CRequeteSelect::AjouteSpecificationTri(COpExpression* pclExpression, eSENSTRI eSens,
                                            const CInfoToken* pclToken) {
  if (pclExpression == nullptr) return;
  pclExpression->SetRequete(this);
  m_tabTri.AjouteTri(pclExpression, eSens, pclToken);
}

void CRequeteSelect::SetAlias(const wchar_t* pszAlias) {
  m_sAlias = pszAlias != nullptr ? pszAlias : L"";
  // A sub-query without alias gets a name made from its own address, which no other living
  // statement can share. The name therefore differs from one run to the next and must not be
  // stored or compared across runs.
  if (m_sAlias.empty()) {
    wchar_t sz[64];
    std::swprintf(sz, 64, L"SOUSREQUETE_FROM_%p", static_cast<const void*>(this));
    m_sAlias = sz;
  }
  // The alias also names the statement, but only when it has no name yet: a name set earlier wins.
  if (vpszGetNomRequete() == nullptr) SetNomRequete(m_sAlias.c_str());
}

void CRequeteSelect::SetDistinct(bool b) {
  // m_byRub holds other flags as well, so only the DISTINCT bit is set or cleared.
  m_byRub = b ? static_cast<u8>(m_byRub | kDISTINCT) : static_cast<u8>(m_byRub & ~kDISTINCT);
}

void CRequeteSelect::SetDataAccessFrom(IDataAccess* pi) { RemplaceAccesSelect(&m_piAccesFrom, pi); }

void CRequeteSelect::SetDataAccessUnion(IDataAccess* pi) { RemplaceAccesSelect(&m_piAccesUnion, pi); }

// ---- Reading.

IExpOpExpression* CRequeteSelect::piGetTreeHaving() {
  if (m_pclHaving == nullptr) return nullptr;
  return pNouveauOuNul([&] { return m_pclHaving->piGetIExpOpExpression(); });
}

ICommandeSql* CRequeteSelect::piGetReqUnion(int n) {
  // Number 0 is this statement and the members follow from 1: with two members, 0 gives this, 1
  // and 2 give the members at index 0 and 1, and a number with no member gives null.
  if (n == 0) return this;
  CRequeteSelect* pcl = pclGetUnion(n - 1);
  return pcl != nullptr ? static_cast<ICommandeSql*>(pcl) : nullptr;
}

IDataAccess* CRequeteSelect::piGetDataAccess() {
  // The order is a priority: the access built for the whole union comes first, then the one handed
  // over for this member, and the statement's own access only when neither is set.
  if (m_piAccesUnionConstruit != nullptr) return m_piAccesUnionConstruit;
  // A union member gives the rows its run gave, its TOP, BOTTOM or LIMIT
  // applied (the view the query manager made over its chain).
  if (m_piAccesUnion != nullptr) return m_piAccesUnion;
  return m_piDataAccess;
}

int CRequeteSelect::nGetSelectClauseStop() const {
  // The end of the clause is taken from its last entry: the end of the alias when one was written,
  // else the end of the expression. An empty list gives 0.
  const CInfoSelect* pcl = m_tabSelect.pclGet(m_tabSelect.nGetNb() - 1);
  if (pcl == nullptr) return 0;
  if (pcl->clGetTokenAlias().nColonneFin != 0) return pcl->clGetTokenAlias().nColonneFin;
  return pcl->stGetPosition().right;
}

int CRequeteSelect::nGetFromClauseStop() const {
  const CInfoFrom* pcl = m_tabFrom.pclGetTable(m_tabFrom.nGetNbTable() - 1);
  return pcl != nullptr ? pcl->wGetFin() : 0;
}

bool CRequeteSelect::bGetSQL(CXYString<wchar_t>* psSortie, signed char bAjoute) const {
  // With bAjoute at 0 the output is emptied first; otherwise the text is added to what is there,
  // which lets the union members and the merged sub-query write into the caller's string.
  if (bAjoute == 0) psSortie->Vide();
  // Merged down, the sub-query holds this statement's names and order:
  // its text reads as this statement, which now only wraps it.
  if (m_pclFusionBas != nullptr) return m_pclFusionBas->bGetSQL(psSortie, 1);
  if (!bGetSQL_SELECT(psSortie) || !bGetSQL_FROM(psSortie) || !bGetSQL_WHERE(psSortie) ||
      !bGetSQL_GROUPBY(psSortie) || !bGetSQL_HAVING(psSortie))
    return false;
  // Each member writes its own clauses, appended.
  for (CRequeteSelect* pcl : m_tabUnion) {
    if (m_bUnionAll) {
      // The count given to nConcat is the text's length without its final zero and must follow any
      // change of the text: here 2 for the line break, 9 for the words and 2 for the second break,
      // so 13.
      psSortie->nConcat(L"\r\nUNION ALL\r\n", 13);
    } else {
      psSortie->nConcat(L"\r\nUNION\r\n", 9);
    }
    // The 1 asks the member to append. With 0 it would erase the clauses and the members already
    // written.
    if (!pcl->bGetSQL(psSortie, 1)) return false;
  }
  // ORDER BY and LIMIT come after the last member because, in SQL, they then apply to the rows of
  // the whole union and not to its first SELECT.
  return bGetSQL_ORDERBY(psSortie) && bGetSQL_LIMLIT(psSortie);
}

bool CRequeteSelect::bGetSQL_SELECT(CXYString<wchar_t>* psSortie) const {
  if ((m_byRub & kDISTINCT) != 0)
    psSortie->nConcat(L"SELECT DISTINCT ", 16);
  else
    psSortie->nConcat(L"SELECT ", 7);
  // TOP and BOTTOM are written between SELECT and the column list, whereas LIMIT closes the text
  // in bGetSQL_LIMLIT; both come from m_clPartiel.
  if (!m_clPartiel.bGetSQL_TopBottom(psSortie)) return false;
  return m_tabSelect.bGetSQL(psSortie, true);
}

bool CRequeteSelect::bGetSQL_FROM(CXYString<wchar_t>* psSortie) const {
  if (nGetNbJointures() > 0) return __bGetSQL_FROMJointures(psSortie);
  // A SELECT without FROM is written without its pseudo-table.
  const bool bDual = m_tabFrom.nGetNbTable() == 1 && m_tabFrom.pclGetTable(0)->pclGetSource() == nullptr &&
                     bMemeNomSelect(m_tabFrom.pclGetTable(0)->pszGetNom(), kTABLE_DUAL);
  // The pseudo-table recognised here is the one _bVerifie adds to a SELECT without FROM. Leaving
  // it out makes the text the same before and after the check.
  if (m_tabFrom.nGetNbTable() == 0 || bDual) return true;
  return CCommandeSqlRub::bGetSQL_FROM(psSortie);
}

bool CRequeteSelect::bGetSQL_GROUPBY(CXYString<wchar_t>* psSortie) const {
  if (m_tabGroupBy.nGetNb() == 0) return true;
  psSortie->nConcat(L"\r\nGROUP BY ", 11);
  return m_tabGroupBy.bGetSQL(psSortie);
}

bool CRequeteSelect::bGetSQL_HAVING(CXYString<wchar_t>* psSortie) const {
  if (m_pclHaving == nullptr) return true;
  psSortie->nConcat(L"\r\nHAVING ", 9);
  return s_bGetSQLCondition(m_pclHaving, psSortie);
}

bool CRequeteSelect::bGetSQL_ORDERBY(CXYString<wchar_t>* psSortie) const {
  if (m_tabTri.nGetNb() == 0) return true;
  psSortie->nConcat(L"\r\nORDER BY ", 11);
  return m_tabTri.bGetSQL(psSortie);
}

bool CRequeteSelect::bGetSQL_LIMLIT(CXYString<wchar_t>* psSortie) const {
  // Only the two LIMIT kinds are written here. For any other kind nothing is added, not even the
  // line break.
  if (m_clPartiel.eGetKind() != kPARTIEL_LIMIT && m_clPartiel.eGetKind() != kPARTIEL_LIMIT_OFFSET) return true;
  psSortie->nConcat(L"\r\n", 2);
  return m_clPartiel.bGetSQL_Limit(psSortie);
}

bool CRequeteSelect::__bGetSQL_FROMJointures(CXYString<wchar_t>* psSortie) const {
  // The join trees with their conditions, then the entries no tree holds.
  psSortie->nConcat(L"\r\nFROM ", 7);
  // Collects the FROM entries named by the join trees, by their index in m_tabFrom, so that the
  // second loop doesn't write them again.
  CFixedBitSet<64u> stDansJointure;
  bool bPremier = true;
  for (CJointureParser* pcl : tabGetJointures()) {
    if (!bPremier) psSortie->nConcat(L", ", 2);
    bPremier = false;
    if (!pcl->bGetSQL(const_cast<CRequeteSelect*>(this), psSortie)) return false;
    stDansJointure.Union(pcl->stGetTables());
  }
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    if (stDansJointure[i] != 0) continue;
    // The comma needs no first-entry test: this method is called only when there is at least one
    // join tree, so something always precedes it. With entries A, B, C and a tree joining A and B,
    // the text is the tree, then ", C".
    psSortie->nConcat(L", ", 2);
    if (!m_tabFrom.pclGetTable(i)->bGetSQL(psSortie)) return false;
  }
  return true;
}

void CRequeteSelect::xNormalize(CXYString<wchar_t>* psSortie, CTabValParser* pclValeurs) {
  // The clauses of the text, the conditions' literals into the values:
  // statements that differ only by those give the same text.
  (void)bGetSQL_SELECT(psSortie);
  (void)bGetSQL_FROM(psSortie);
  COpExpression* pclWhere = pclGetWhere();
  // With the old optimizer, joins have their outer join conditions written in the FROM trees, so
  // the WHERE used here is the one without them. It may be null, in which case no WHERE is
  // written.
  if (bOldQueryOptimizer() && nGetNbJointures() > 0 && pclWhere != nullptr) pclWhere = pclGetWhereWithoutOuterJoin();
  if (pclWhere != nullptr) {
    psSortie->nConcat(L"\r\nWHERE ", 9);
    pclWhere->vxNormalize(psSortie, pclValeurs);
  }
  (void)bGetSQL_GROUPBY(psSortie);
  if (m_pclHaving != nullptr) {
    psSortie->nConcat(L"\r\nHAVING ", 9);
    // The values are added to pclValeurs in the order of the text: WHERE, then HAVING, then the
    // union members one after the other. Changing the order of these steps would change which
    // value goes with which place.
    m_pclHaving->vxNormalize(psSortie, pclValeurs);
  }
  for (CRequeteSelect* pcl : m_tabUnion) {
    if (m_bUnionAll) {
      psSortie->nConcat(L"\r\nUNION ALL\r\n", 13);
    } else {
      psSortie->nConcat(L"\r\nUNION\r\n", 9);
    }
    pcl->xNormalize(psSortie, pclValeurs);
  }
  (void)bGetSQL_ORDERBY(psSortie);
  (void)bGetSQL_LIMLIT(psSortie);
}

// ---- Enumerations.

void CRequeteSelect::__xAjouteDansTabHaving(IInfoRubrique* pi) {
  // A null item is ignored, which lets __xBuildTabHaving pass the result of a lookup without
  // testing it.
  if (pi == nullptr) return;
  // The aliases compared are the items' own: a table's column has none (its
  // result name is its column's name), so two columns of one name read
  // from two tables stay two items.
  const wchar_t* pszAlias = pi->vpszGetNomAlias();
  const wchar_t* pszNom = pi->pszGetNomRubriqueOriginale();
  const wchar_t* pszTable = pi->pszGetNomFichier();
  for (IInfoRubrique* piAutre : m_tabHaving) {
    // The list is kept without duplicates: the same object, the same alias, or the same original
    // name from the same table is dropped, and the first one added stays.
    if (piAutre == pi) return;
    if (!bSansNomSelect(pszAlias) && !bSansNomSelect(piAutre->vpszGetNomAlias()) &&
        bMemeNomSelect(pszAlias, piAutre->vpszGetNomAlias()))
      return;
    if (!bSansNomSelect(pszNom) && !bSansNomSelect(piAutre->pszGetNomRubriqueOriginale()) &&
        bMemeNomSelect(pszNom, piAutre->pszGetNomRubriqueOriginale())) {
      // Two items of one name are the same only when both have no table or both name the same one.
      // CLIENT.NOM and FOURNISSEUR.NOM both stay, and so do NOM without table and CLIENT.NOM.
      const bool bSansTable = bSansNomSelect(pszTable) && bSansNomSelect(piAutre->pszGetNomFichier());
      const bool bMemeTable =
          !bSansNomSelect(pszTable) && !bSansNomSelect(piAutre->pszGetNomFichier()) && bMemeNomSelect(pszTable, piAutre->pszGetNomFichier());
      if (bSansTable || bMemeTable) return;
    }
  }
  m_tabHaving.push_back(pi);
}

void CRequeteSelect::__xBuildTabHaving(COpExpression* pcl) {
  // Walks the condition from left to right, recursing into the first operand and looping on the
  // second, so a chain nested on the second operand uses no stack. For HAVING SUM(A) > 10 AND B =
  // 2 it goes down to SUM(A), adds its item and stops there, finds nothing to add for 10, then
  // adds the item of B.
  while (pcl != nullptr) {
    const int e = pcl->eGetOperateur();
    if (bAgregatSelect(e)) {
      int nNumero = -1;
      // The aggregate's own column, else the select entry it stands for.
      CColonneAgregat* pclAgregat = vpclRechercheColonneAgregat(e, pcl->pclGetOperande1());
      if (pclAgregat != nullptr) {
        __xAjouteDansTabHaving(pclAgregat);
      } else if ((nNumero = vnGetNumColonneSELECT(pcl)) >= 0) {
        __xAjouteDansTabHaving(m_tabSelect.pclGet(nNumero));
      }
      // The operand of an aggregate is not visited: HAVING reads the aggregate's result, not the
      // column it is computed from.
      return;
    }
    if (e == op::kCOLONNE) {
      // A column in the select list is given as its select entry. Only when it is not selected
      // does the item come from the access table, by the column's access number.
      const int n = vnGetNumColonneSELECT(pcl);
      if (n >= 0) {
        __xAjouteDansTabHaving(m_tabSelect.pclGet(n));
      } else if (auto* pclOp = dynamic_cast<COpColonne*>(pcl)) {
        const CColonne* pclColonne = pclOp->pclGetColonne();
        if (pclColonne != nullptr) __xAjouteDansTabHaving(m_tabAcces.pclGetAcces(pclColonne->nGetNumAcces()));
      }
      return;
    }
    __xBuildTabHaving(pcl->pclGetOperande1());
    pcl = pcl->pclGetOperande2();
  }
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueHaving(signed char bPremier) {
  if (m_pclHaving == nullptr) return nullptr;
  // The first call builds the whole list and the next ones only advance in it. An enumeration must
  // therefore begin with bPremier set, and a new first call drops one in progress.
  if (bPremier != 0) {
    m_tabHaving.clear();
    __xBuildTabHaving(m_pclHaving);
    // A sub-query of HAVING may read any grouped column: those not
    // selected are held by the view as HAVING's own (vbItemDataDuGroupe).
    if (__bSousRequeteHaving(nullptr)) {
      for (int i = 0; i < m_tabGroupBy.nGetNb(); ++i) {
        const CInfoGroupe* pclGroupe = m_tabGroupBy.pclGet(i);
        // Only plain grouped columns are added: a grouped expression has no column to look up.
        // Those already selected are left out because the select list holds them.
        const CColonne* pclColonne = pclGroupe != nullptr && pclGroupe->eGetKind() == CInfoSelect::kCOLONNE
                                         ? pclGroupe->pclGetColonne()
                                         : nullptr;
        if (pclColonne != nullptr && vnGetNumColonneSELECT(pclColonne) < 0)
          __xAjouteDansTabHaving(m_tabAcces.pclGetAcces(pclColonne->nGetNumAcces()));
      }
    }
    m_nCurseurHaving = 0;
  }
  if (m_nCurseurHaving < static_cast<int>(m_tabHaving.size()))
    return m_tabHaving[static_cast<std::size_t>(m_nCurseurHaving++)];
  // At the end the list is emptied and the cursor reset, so further calls without bPremier keep
  // giving null.
  m_tabHaving.clear();
  m_nCurseurHaving = 0;
  return nullptr;
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueGroupe(signed char bPremier) {
  // This cursor is separate from the one of piEnumRubriqueClauseGroupe, so the two enumerations
  // can run at the same time over the same table. piEnumRubriqueAll uses this one, and so moves
  // it.
  if (bPremier != 0) m_nCurseurGroupe = 0;
  CInfoGroupe* pcl = m_tabGroupBy.pclGet(m_nCurseurGroupe);
  if (pcl == nullptr) return nullptr;
  ++m_nCurseurGroupe;
  return static_cast<CInfoSelect*>(pcl);
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueClauseGroupe(signed char bPremier) {
  if (bPremier != 0) m_nCurseurClauseGroupe = 0;
  CInfoGroupe* pcl = m_tabGroupBy.pclGet(m_nCurseurClauseGroupe);
  if (pcl == nullptr) return nullptr;
  ++m_nCurseurClauseGroupe;
  return static_cast<CInfoSelect*>(pcl);
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueOrderBy(signed char bPremier) {
  return piEnumRubriqueOrderBy(static_cast<eSENSTRI*>(nullptr), bPremier);
}

IInfoOrderBy* CRequeteSelect::piEnumRubriqueClauseOrder(signed char bPremier) {
  if (bPremier != 0) m_nCurseurTri = 0;
  CInfoTri* pcl = m_tabTri.pclGet(m_nCurseurTri);
  if (pcl == nullptr) return nullptr;
  ++m_nCurseurTri;
  return pcl;
}

// Yields the select entry each sort key designates, whereas piEnumRubriqueClauseOrder yields the
// key itself. Each has its own cursor, so one doesn't disturb the other.
IInfoRubrique* CRequeteSelect::piEnumRubriqueOrderBy(eSENSTRI* peSens, signed char bPremier) {
  if (bPremier != 0) m_nCurseurTriSelect = 0;
  CInfoTri* pcl = m_tabTri.pclGet(m_nCurseurTriSelect);
  if (pcl == nullptr) return nullptr;
  ++m_nCurseurTriSelect;
  if (peSens != nullptr) *peSens = pcl->eGetSensTri();
  return m_tabSelect.pclGet(pcl->nGetNumColonne());
}

IInfoRubrique* CRequeteSelect::vpiEnumRubriqueOrderBy(int* peSens, bool bPremier) {
  // The local direction is ascending from the start, so the caller reads a defined value even when
  // the enumeration has ended and the call gives null.
  eSENSTRI e = kTRI_ASCENDANT;
  IInfoRubrique* pi = piEnumRubriqueOrderBy(&e, bPremier ? 1 : 0);
  if (peSens != nullptr) *peSens = e;
  return pi;
}

// True when every sort key designates a plain column of the select list; one expression or
// aggregate is enough to make it false. Without ORDER BY the loop doesn't run and the answer is
// true.
bool CRequeteSelect::vbColonneTri() const {
  for (int i = 0; i < m_tabTri.nGetNb(); ++i) {
    const CInfoSelect* pcl = m_tabSelect.pclGet(m_tabTri.pclGet(i)->nGetNumColonne());
    if (pcl == nullptr || pcl->eGetKind() != CInfoSelect::kCOLONNE) return false;
  }
  return true;
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueOUT(signed char bPremier) {
  return __piEntreeMinMax(CCommandeSqlRub::piEnumRubriqueOUT(bPremier));
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueInvisibleEtOUT(signed char bPremier) {
  return __piEntreeMinMax(CCommandeSqlRub::piEnumRubriqueInvisibleEtOUT(bPremier));
}

IInfoRubrique* CRequeteSelect::piEnumRubriqueAll(signed char bPremier) {
  // Chains three enumerations, with m_nEtapeAll as the current one: 0 the select list, 1 the
  // grouped columns, 2 the items of HAVING. When one ends, the same call starts the next, so null
  // means that all three are done. An item that is both selected and grouped can come out twice,
  // since nothing is compared between steps.
  if (bPremier != 0) m_nEtapeAll = 0;
  if (m_nEtapeAll == 0) {
    IInfoRubrique* pi = __piEntreeMinMax(CCommandeSqlRub::piEnumRubriqueAll(bPremier));
    if (pi != nullptr) {
      // An aggregate entry yields the column its aggregate computes.
      auto* pclEntree = static_cast<CInfoSelect*>(pi);
      if (pclEntree->eGetKind() == CInfoSelect::kAGREGAT) {
        auto* pclAgregat = static_cast<CColonneAgregat*>(pclEntree->piGetColonneAgregat());
        if (pclAgregat != nullptr && pclAgregat->pclGetColonneCalc() != nullptr) return pclAgregat->pclGetColonneCalc();
      }
      return pi;
    }
    m_nEtapeAll = 1;
    // The step is set before the next enumeration starts, and that enumeration is started with 1
    // to reset its cursor. With no grouped column the call goes straight on to HAVING.
    if (IInfoRubrique* piGroupe = piEnumRubriqueGroupe(1)) return piGroupe;
    m_nEtapeAll = 2;
    return m_pclHaving != nullptr ? piEnumRubriqueHaving(1) : nullptr;
  }
  if (m_nEtapeAll == 1) {
    if (IInfoRubrique* piGroupe = piEnumRubriqueGroupe(0)) return piGroupe;
    m_nEtapeAll = 2;
    return m_pclHaving != nullptr ? piEnumRubriqueHaving(1) : nullptr;
  }
  return piEnumRubriqueHaving(0);
}

// ---- Check.

bool CRequeteSelect::s_bUnionLaissee(CCorrecteurSql* pclCorrecteur) {
  const u8 by = pclCorrecteur->byGetOptions();
  // The run-time binder's class has no derived class: its own description
  // tells it, without the cast's search of the class tree.
  static_assert(std::is_final_v<CCorrecteurSqlQBExec>, "a derived class would need the cast");
  return typeid(*pclCorrecteur) == typeid(CCorrecteurSqlQBExec) &&
         (by & CCorrecteurSql::kCHECK_UNION_PREMIER) != 0 && (by & kOPTION_UNION_ICI) == 0;
}

bool CRequeteSelect::_bVerifieRequeteUnion(CCorrecteurSql* pclCorrecteur) {
  // The context is cleared even when the members are left to the run-time binder, so what follows
  // doesn't inherit the state of an earlier check.
  pclCorrecteur->RAZContexte();
  if (s_bUnionLaissee(pclCorrecteur)) return true;
  for (CRequeteSelect* pcl : m_tabUnion) {
    if (!pcl->bVerification(pclCorrecteur)) return false;
  }
  return true;
}

bool CRequeteSelect::_bVerifie(CCorrecteurSql* pclCorrecteur) {
  // The members are checked before this statement's own clauses, and the first failure stops the
  // whole check.
  if (!_bVerifieRequeteUnion(pclCorrecteur)) return false;
  if (!CCommandeSqlWhere::_bVerifie(pclCorrecteur)) return false;
  const bool bSansAjout = (pclCorrecteur->byGetOptions() & kOPTIONS_SANS_AJOUT) != 0;
  // A SELECT without any source receives the pseudo-table so that the steps after this one find a
  // FROM entry. It isn't added when the binder's options ask for the statement as written.
  if (m_tabFrom.nGetNbTable() == 0 && m_tabSousRequetes.empty() && nGetNbJointures() == 0 && !bSansAjout)
    m_tabFrom.nAjouteTable(kTABLE_DUAL, nullptr, nullptr, nullptr);
  const bool bServeur = clGetQuiExecute().bExecuteOnQuillbaseServer();
  pclCorrecteur->RAZContexte();
  // When the server executes the statement, GROUP BY, HAVING and ORDER BY are not bound here; only
  // the parameters of HAVING's sub-queries are still filled in.
  if (!bServeur && !m_tabGroupBy.bVerifie(pclCorrecteur, this)) return false;
  if (m_pclHaving != nullptr) {
    // HAVING starts from a cleared context, so that what the check of GROUP BY left in the binder
    // doesn't weigh on it. The same is done before ORDER BY.
    pclCorrecteur->RAZContexte();
    if (!bServeur) {
      if (!m_pclHaving->bVerifie(pclCorrecteur, 0)) return false;
      // The engine reads the select list's aggregates as columns of the
      // grouping's rows.
      if (!bSansAjout) m_pclHaving->xRemplaceExpressionAgregatHaving();
      if (!m_pclHaving->vbVerifieHaving(pclCorrecteur)) return false;
      // The prepared form takes the slot's reference.
      m_pclHaving = m_pclHaving->pclInitAnalyse(1, m_pclHaving);
    }
    // Tested again because the preparation above replaced the condition by its own result.
    if (m_pclHaving != nullptr) m_pclHaving->RemplieParamSousRequetes(this);
  }
  pclCorrecteur->RAZContexte();
  if (bServeur) return true;
  return m_tabTri.bVerifie(pclCorrecteur, this);
}

// ---- Parameters, views, tables.

void CRequeteSelect::__RemplieParamSousRequetes() {
  // The parameters of the members are put after those of the inherited part, in the order of the
  // members. With 2 parameters there and members having 1 and 3, the list has 6: the first
  // member's is at index 2, the second's at 3 to 5.
  CCommandeSqlRub::__RemplieParamSousRequetes();
  for (CRequeteSelect* pclMembre : m_tabUnion) {
    for (int i = 0; i < pclMembre->nGetNbParametres(); ++i) {
      ReserveUnDePlus(m_tabParametres);
      m_tabParametres.push_back(pclMembre->pclGetParam(i));
    }
  }
}

bool CRequeteSelect::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  // The WHERE part's outcome does not decide: a condition whose parameter
  // has no value goes.
  CCommandeSqlWhere::bRemplaceParamArbre(clParametres, pclErreur);
  // From here on, the first failure stops the substitution. The clauses already handled keep their
  // replaced values: nothing is undone.
  if (!_bRemplaceParamArbreUnion(clParametres, pclErreur)) return false;
  if (m_pclHaving != nullptr &&
      !COpExpression::bRemplaceParametreComplet(&m_pclHaving, clParametres, pclErreur, 0))
    return false;
  if (!m_clPartiel.bRemplaceParametre(clParametres, pclErreur)) return false;
  if (!m_tabTri.bRemplaceParametre(clParametres, pclErreur)) return false;
  for (int i = m_tabSelect.nGetNb() - 1; i >= 0; --i) {
    if (!m_tabSelect.pclGet(i)->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  }
  for (int i = m_tabGroupBy.nGetNb() - 1; i >= 0; --i) {
    if (!m_tabGroupBy.pclGet(i)->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  }
  return true;
}

bool CRequeteSelect::_bRemplaceParamArbreUnion(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  for (CRequeteSelect* pcl : m_tabUnion) {
    if (!pcl->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  }
  return true;
}

void CRequeteSelect::SetRequeteExpression() {
  // Makes this statement the owner of its condition trees again. Both forms of WHERE are covered,
  // with and without the outer join conditions, since they can be separate trees.
  if (pclGetWhere() != nullptr) pclGetWhere()->SetRequete(this);
  if (pclGetWhereWithoutOuterJoin() != nullptr) pclGetWhereWithoutOuterJoin()->SetRequete(this);
  if (m_pclHaving != nullptr) m_pclHaving->SetRequete(this);
}

bool CRequeteSelect::vbReplaceView(
    ITableManager* piTM, CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>* pclDependances,
    CXError* pclErreur) {
  // Views are replaced in this statement first, then in each member with the same pclDependances,
  // so the whole chain reports into one table. A failure stops it with the error in pclErreur.
  if (!CCommandeSqlWhere::vbReplaceView(piTM, pclDependances, pclErreur)) return false;
  for (CRequeteSelect* pcl : m_tabUnion) {
    if (!pcl->vbReplaceView(piTM, pclDependances, pclErreur)) return false;
  }
  return true;
}

CRequeteSelect* CRequeteSelect::xpclCommandeDeVue(const std::wstring& sCode) {
  return CRequeteDelete::s_xpclParseVue(this, sCode);
}

void CRequeteSelect::ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) {
  CCommandeSqlWhere::ConvertTableToLogicalName(piAnalyse);
  for (CRequeteSelect* pcl : m_tabUnion) pcl->ConvertTableToLogicalName(piAnalyse);
}

void CRequeteSelect::ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes) {
  CCommandeSqlWhere::ConvertTableToPhysicalName(piTM, bSousRequetes);
  for (CRequeteSelect* pcl : m_tabUnion) pcl->ConvertTableToPhysicalName(piTM, bSousRequetes);
}

void CRequeteSelect::GetTableDependancy(CTStringArray* pclTab) const {
  CCommandeSqlWhere::GetTableDependancy(pclTab);
  for (CRequeteSelect* pcl : m_tabUnion) pcl->GetTableDependancy(pclTab);
}

void CRequeteSelect::Analyse(ITableManager* piTM) {
  CCommandeSqlWhere::Analyse(piTM);
  // The aggregate of the MIN/MAX rewrite is held in m_pclMinMax, apart from the select list, and
  // so needs its own preparation here.
  if (m_pclMinMax != nullptr) m_pclMinMax->Analyse(this);
  // A grouped expression is evaluated over the WHERE part's access, whose
  // rule-based nodes deliver the projection's columns alone: prepared as a
  // select entry is, the columns it reads join the projection even when no
  // select entry reads them.
  for (int i = 0; i < m_tabGroupBy.nGetNb(); ++i) {
    CInfoGroupe* pcl = m_tabGroupBy.pclGet(i);
    if (pcl != nullptr && pcl->pclGetExpression() != nullptr) pcl->Analyse(this);
  }
}

// ---- Life cycle.

void CRequeteSelect::vTerm(signed char bComplet) {
  // The flag stops a second entry while the termination is running, for instance when a release
  // below leads back to this statement. It is cleared at the end, and a later call finds the
  // pointers null and the lists empty.
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  // The destructor passes 0 and so skips the inherited part; a full termination passes 1 and does
  // it first.
  if (bComplet != 0) CCommandeSqlWhere::vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, true);
  // This pointer is simply cleared, without a release: the statement holds no reference on the
  // merged sub-query.
  m_pclFusionBas = nullptr;
  if (m_pclHaving != nullptr) {
    COpExpression* pcl = m_pclHaving;
    // The member is set to null before the release, so code reached through that release sees no
    // condition rather than one being destroyed. The MIN/MAX entry is handled in the same way.
    m_pclHaving = nullptr;
    pcl->dwRelease();
  }
  m_tabHaving.clear();
  if (m_pclMinMax != nullptr) {
    CInfoSelect* pcl = m_pclMinMax;
    m_pclMinMax = nullptr;
    m_nMinMax = -1;
    pcl->dwRelease();
  }
  std::vector<CRequeteSelect*> tab;
  // The members are moved to a local list first, so m_tabUnion is already empty while they are
  // ended and released, and nothing can go through it meanwhile.
  tab.swap(m_tabUnion);
  for (CRequeteSelect* pcl : tab) {
    pcl->vTerm(1);
    pcl->dwRelease();
  }
  RemplaceAccesSelect(&m_piAccesFrom, nullptr);
  RemplaceAccesSelect(&m_piAccesUnion, nullptr);
  __LibereChaine();
  SetFlag(kEN_TERMINAISON, false);
}

CCommandeSqlRub* CRequeteSelect::xpclGetDuplicate(signed char bProfond) const {
  auto* pcl = new CRequeteSelect(vbIsTousLiterauxUnicode() ? 1 : 0, clGetCompatAnsiUnicode(), eGetOptimizerVersion(),
                                 vbUseTablePhysicalName() ? 1 : 0, vbModeExecution() ? 1 : 0);
  try {
    pcl->xDuplique(this, bProfond);
  } catch (...) {
    // Nobody else has received the copy at this point, so it is deleted directly; its destructor
    // gives back the parts already duplicated.
    delete pcl;
    throw;
  }
  return pcl;
}

void CRequeteSelect::xDuplique(const CRequeteSelect* pclSource, signed char bProfond) {
  CCommandeSqlWhere::xDuplique(pclSource, bProfond);
  // The statement is filled from the inherited part upward: the clauses copied below are attached
  // to this statement, with its FROM and select parts already in place.
  xDupliqueSubQuery(pclSource, bProfond);
  SetDistinct((pclSource->m_byRub & kDISTINCT) != 0);
  m_dwQueryFlags = pclSource->m_dwQueryFlags;
  m_clPartiel.CopieSimple(pclSource->m_clPartiel);
  if (pclSource->m_pclHaving != nullptr) {
    COpExpression* pcl = pclSource->m_pclHaving->Duplique(0, 0);
    // Goes through Having so that the copy gets its reference, its owner and its token in one
    // call.
    Having(pcl, &pclSource->m_clTokenHaving);
  }
  m_clTokenGroup = pclSource->m_clTokenGroup;
  m_clTokenInto = pclSource->m_clTokenInto;
  m_tabTri.SetToken(&pclSource->m_tabTri.clGetToken());
  m_tabTri.xDuplique(&pclSource->m_tabTri);
  m_tabGroupBy.xDuplique(&pclSource->m_tabGroupBy, this);
  for (CRequeteSelect* pcl : pclSource->m_tabUnion) {
    CRequeteSelect* pclCopie = pcl->xpclDuplique(bProfond);
    // The reference is taken before the insertion, so a failure to grow the list gives it back and
    // the copied member doesn't stay behind.
    pclCopie->dwAddRef();
    try {
      m_tabUnion.push_back(pclCopie);
    } catch (...) {
      pclCopie->dwRelease();
      throw;
    }
  }
  m_bUnionAll = pclSource->m_bUnionAll;
  m_sNomUnion = pclSource->m_sNomUnion;
  m_sAlias = pclSource->m_sAlias;
  // The access the statement reads as a FROM source, shared.
  SetDataAccessFrom(pclSource->m_piAccesFrom);
}

void CRequeteSelect::vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  // A source that is a SELECT is copied whole by the overload below. Any other statement with a
  // WHERE has only the inherited part to give.
  if (auto* pcl = dynamic_cast<CRequeteSelect*>(pclSource)) {
    vxCopyContext(pclContexte, pcl, pclCopies, piInfo, nFlags);
  } else {
    CCommandeSqlWhere::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
}

void CRequeteSelect::vxCopyContext(CContext* pclContexte, CRequeteSelect* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  // The inherited part goes first because it registers its copies in pclCopies, where the steps
  // below look them up, among them the merged FROM sub-query. The target is expected to be new:
  // the members are appended to its list without emptying it.
  CCommandeSqlWhere::vxCopyContext(pclContexte, static_cast<CCommandeSqlWhere*>(pclSource), pclCopies, piInfo,
                                   nFlags);
  // DISTINCT is this level's: the lower ones keep their own flags only.
  SetDistinct((pclSource->m_byRub & kDISTINCT) != 0);
  m_clTokenInto = pclSource->m_clTokenInto;
  m_dwQueryFlags = pclSource->m_dwQueryFlags;
  m_clPartiel.CopieSimple(pclSource->m_clPartiel);
  m_clTokenHaving = pclSource->m_clTokenHaving;
  m_clTokenGroup = pclSource->m_clTokenGroup;
  m_tabTri.SetToken(&pclSource->m_tabTri.clGetToken());
  m_tabTri.vxCopyContext(pclContexte, &pclSource->m_tabTri, pclCopies, piInfo, nFlags);
  m_tabGroupBy.vxCopyContext(pclContexte, &pclSource->m_tabGroupBy, pclCopies, piInfo, nFlags);
  if (pclSource->m_pclHaving != nullptr) {
    COpExpression* pcl = COpExpression::s_pclCopie(pclSource->m_pclHaving, pclContexte, pclCopies, piInfo, nFlags);
    // A null copy is turned into an exception, so the caller doesn't receive a statement that has
    // silently lost its HAVING and would give more rows.
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    if (m_pclHaving != nullptr) m_pclHaving->dwRelease();
    m_pclHaving = pcl;
    // The owner is changed only when it was the source statement. A condition that belongs to
    // another statement keeps the owner its own copy gave it.
    if (pcl->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource)) pcl->SetRequete(this);
  }
  for (CRequeteSelect* pcl : pclSource->m_tabUnion) {
    void* pv = nullptr;
    CRequeteSelect* pclCopie = nullptr;
    // A member already copied is reused, so that two references to one statement in the source
    // still lead to one statement in the copy. The table works on bare addresses: the key is the
    // CCommandeSql address, and the result must come back through that same type before going down
    // to CRequeteSelect.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CCommandeSql*>(pcl), &pv, nullptr)) {
      pclCopie = static_cast<CRequeteSelect*>(static_cast<CCommandeSql*>(pv));
    } else {
      pclCopie = static_cast<CRequeteSelect*>(pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
    }
    if (pclCopie == nullptr) throw std::bad_alloc();
    ReserveUnDePlus(m_tabUnion);
    pclCopie->dwAddRef();
    m_tabUnion.push_back(pclCopie);
  }
  m_bUnionAll = pclSource->m_bUnionAll;
  m_sNomUnion = pclSource->m_sNomUnion;
  m_sAlias = pclSource->m_sAlias;
  // The FROM sub-query merged down: its copy, made with the FROM list.
  if (pclSource->m_pclFusionBas != nullptr) {
    void* pv = nullptr;
    // Only a copy already in the table is taken, and no reference is added, as in the source.
    // Without a table or an entry the pointer stays null, and bGetSQL writes the statement's own
    // clauses.
    if (pclCopies != nullptr &&
        pclCopies->bGetElement(static_cast<CCommandeSql*>(pclSource->m_pclFusionBas), &pv, nullptr))
      m_pclFusionBas = static_cast<CRequeteSelect*>(static_cast<CCommandeSql*>(pv));
  }
  // The accesses the query manager handed over, copied for the other
  // context (the copies already made, else their own): the union access
  // built is the table manager's, the union member's and the FROM source's
  // are held by one reference.
  m_piAccesUnionConstruit = piCopieAccesContexte(pclSource->m_piAccesUnionConstruit, pclCopies, piInfo, nFlags);
  // The setter takes this statement's reference on the copied access, which vTerm gives back. A
  // null access in the source is expected to leave the slot empty.
  SetDataAccessUnion(piCopieAccesContexte(pclSource->m_piAccesUnion, pclCopies, piInfo, nFlags));
  SetDataAccessFrom(piCopieAccesContexte(pclSource->m_piAccesFrom, pclCopies, piInfo, nFlags));
  // The MIN/MAX rewrite's aggregate, still the rows' source.
  if (pclSource->m_pclMinMax != nullptr) {
    void* pv = nullptr;
    CInfoSelect* pcl = nullptr;
    // The key here is the IInfoRubrique address of the entry, not its CInfoSelect address: the two
    // may differ, and a search by the wrong one would miss the copy.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclSource->m_pclMinMax), &pv, nullptr))
      pcl = static_cast<CInfoSelect*>(static_cast<IInfoRubrique*>(pv));
    else
      pcl = pclSource->m_pclMinMax->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    // The entry and its expression are tested separately, since each has its own owner, and only
    // what pointed to the source statement is moved to this one.
    if (pcl->piGetCommande() == static_cast<ICommandeForOp*>(pclSource)) pcl->SetCommande(this);
    if (pcl->pclGetExpression() != nullptr &&
        pcl->pclGetExpression()->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource))
      pcl->pclGetExpression()->SetRequete(this);
    m_pclMinMax = pcl;
    // The position goes with the entry: vTerm resets the two together, to null and -1.
    m_nMinMax = pclSource->m_nMinMax;
  }
}

CCommandeSql* CRequeteSelect::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // The new statement is made empty and handed over to be filled, so its exact type is decided
  // here: a derived class has to override this method to be copied as itself.
  return pclCopieContexteDans(this, new CRequeteSelect(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
