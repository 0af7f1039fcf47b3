// The parser's actions on queries: the SELECT statement's clauses, its
// FROM tables, joins and derived tables, UNION, and the sub-queries that
// stand in conditions and expressions. Each hands its pieces to the
// statement being built (the top of the statement stack) and takes what
// the statement adopted out of the clean-up lists.
#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/COpSRComp.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CJointureParser.h"
#include "sql/statements/CListeColonne.h"
#include "sql/statements/CRequeteSelect.h"

namespace vj {

namespace {

// The statement's own text from the span, unless it has one already.
void DonneTexte(CCommandeSql* pcl, const wchar_t* pszTexte, int nLongueur, const CInfoToken& clSpan) {
  // A text already set wins, so a statement reached twice, such as the left side of a chain of
  // unions, keeps the text of its first call.
  if (pcl == nullptr || pcl->pszGetCodeSQLSousRequete() != nullptr) return;
  const int nDebut = clSpan.nColonneDebut;
  const int nFin = clSpan.nColonneFin;
  // Both columns are inclusive: a span 3 to 7 yields 5 characters. An inverted span, or one whose
  // last column reaches the text's length, gives no text at all rather than a truncated one.
  if (nDebut > nFin || nFin >= nLongueur) return;
  const std::wstring s(pszTexte + nDebut, static_cast<std::size_t>(nFin - nDebut + 1));
  pcl->SetCodeSQLSousRequete(CXYString<wchar_t>(s.c_str()));
}

// The statement as a SELECT, as one with a WHERE clause: null for none
// and for the others (the statement's own answer, not a cast's search).
CRequeteSelect* pclCommeSelect(CCommandeSql* pcl) { return pcl != nullptr ? pcl->vpclGetSelect() : nullptr; }
// Looser than pclCommeSelect: joins and conditions need only a statement with a WHERE clause, so
// the callers that add them test with this one.
CCommandeSqlWhere* pclCommeWhere(CCommandeSql* pcl) { return pcl != nullptr ? pcl->vpclGetWhere() : nullptr; }

// The operand of a sub-query predicate releases the popped statement on
// every path.
struct CSousRequetePopee {
  // Holds the reference that came with __PopRequete, and null when nothing was popped. Whatever
  // keeps the statement beyond the action's end must hold a reference of its own, because this one
  // goes when the scope closes.
  CCommandeSql* pcl;
  ~CSousRequetePopee() {
    if (pcl != nullptr) pcl->dwRelease();
  }
  // Null also when the popped statement is no SELECT; the destructor still releases it, so callers
  // can simply return.
  CRequeteSelect* pclSelect() const { return pclCommeSelect(pcl); }
};

}  // namespace

// Null when the stack is empty or its top is no SELECT. The actions below then do nothing, and the
// operands they were given stay in the parser's clean-up lists.
CRequeteSelect* CParserSql::__pclSelectCourant() const { return pclCommeSelect(__RequeteCourante()); }

// While bPremiereRequete() holds, the limit goes to the first statement, otherwise to the top of
// the stack. Unlike __pclSelectTri, it does not look past an INSERT to the statement after it.
CRequeteSelect* CParserSql::__pclSelectLimite() const {
  return pclCommeSelect(bPremiereRequete() ? __PremiereRequete() : __RequeteCourante());
}

// Gives the statement a sub-query node stands in. It has to be called after the sub-query is
// popped: before that, the top of the stack is the sub-query, which would become its own context.
ICommandeForOp* CParserSql::__piContexteCourant() const {
  CCommandeSql* pcl = __RequeteCourante();
  return pcl != nullptr ? pcl->vpiGetCommandeForOp() : nullptr;
}

// ---- Select list and partial selection.

void CParserSql::Select(int eOption, int ePartiel, int nNombre, int bPourCent) {
  CRequeteSelect* pcl = __pclSelectCourant();
  if (pcl == nullptr) return;
  // Option 0 alone means DISTINCT; any other value clears the flag.
  pcl->SetDistinct(eOption == 0);
  // The 0 after the count is the offset, which this form of partial selection does not have;
  // __Limit passes its own there.
  pcl->clGetPartiel().SetSelectPartiel(static_cast<eOPTIONSELECTPARTIEL>(ePartiel), nNombre, 0,
                                       static_cast<signed char>(bPourCent));
}

void CParserSql::Select(int eOption, int ePartiel, COpParametre* pclNombre, int bPourCent) {
  CRequeteSelect* pcl = __pclSelectCourant();
  if (pcl == nullptr || pclNombre == nullptr) return;
  pcl->SetDistinct(eOption == 0);
  pcl->clGetPartiel().SetSelectPartiel(static_cast<eOPTIONSELECTPARTIEL>(ePartiel),
                                       static_cast<COpExpression*>(pclNombre), 0,
                                       static_cast<signed char>(bPourCent));
  // The partial selection refers to the parameter from here on, so the clean-up list lets it go.
  // On the early return above it stays listed.
  OpExpression_IN(pclNombre);
}

// One body for the four Limit overloads: N and O are each an int or a COpExpression*, and the
// matching SetSelectPartiel is picked when the template is instantiated.
template <class N, class O>
void CParserSql::__Limit(int ePartiel, N nombre, O decalage) {
  CRequeteSelect* pcl = __pclSelectLimite();
  if (pcl == nullptr) return;
  // A SELECT takes one partial selection. If Select, or an earlier Limit, already set one, error
  // 41 is raised and the first setting is left untouched.
  if (pcl->clGetPartiel().eGetKind() != kPARTIEL_AUCUN) {
    bLeveErreur(41);
    return;
  }
  // The closing 0 is the percent flag: a limit counts rows, whereas Select can ask for a
  // percentage.
  pcl->clGetPartiel().SetSelectPartiel(static_cast<eOPTIONSELECTPARTIEL>(ePartiel), nombre, decalage, 0);
}

void CParserSql::Limit(int ePartiel, int nNombre, int nDecalage) { __Limit(ePartiel, nNombre, nDecalage); }

void CParserSql::Limit(int ePartiel, COpParametre* pclNombre, int nDecalage) {
  if (pclNombre == nullptr) return;
  // The cast makes N a COpExpression*, so a parameter goes through the same instantiation as any
  // expression. The parameter then leaves the clean-up list whether __Limit stored it or refused
  // it.
  __Limit(ePartiel, static_cast<COpExpression*>(pclNombre), nDecalage);
  OpExpression_IN(pclNombre);
}

void CParserSql::Limit(int ePartiel, int nNombre, COpParametre* pclDecalage) {
  if (pclDecalage == nullptr) return;
  __Limit(ePartiel, nNombre, static_cast<COpExpression*>(pclDecalage));
  OpExpression_IN(pclDecalage);
}

void CParserSql::Limit(int ePartiel, COpParametre* pclNombre, COpParametre* pclDecalage) {
  // Both operands are tested before either is used, so a refused half leaves the other in the
  // clean-up list and no limit is set.
  if (pclNombre == nullptr || pclDecalage == nullptr) return;
  __Limit(ePartiel, static_cast<COpExpression*>(pclNombre), static_cast<COpExpression*>(pclDecalage));
  OpExpression_IN(pclNombre);
  OpExpression_IN(pclDecalage);
}

void CParserSql::AjouteExpressionSelect(COpExpression* pcl, const wchar_t* pszAlias,
                                        const CInfoToken* pclTokenExpression, const CInfoToken* pclTokenAlias) {
  // Chosen before the operand is touched: without a statement the expression remains in the
  // parser's list.
  auto* pclRequete = __pclRubCourante();
  if (pcl == nullptr || pclRequete == nullptr) return;
  if (pcl->eGetOperateur() == op::kCOLONNE) {
    // A column written alone is a column entry: the entry takes the
    // operand's column (a copy of it when another holds the operand), the
    // operand goes.
    // A column node gives itself as its first column (no cast needed).
    const COpColonne* pclPremiere = pcl->vpclGetPremiereColonne();
    // The const is cast away only when the first column node is the operand itself. In any other
    // case the pointer is null and the operand is added below as a general expression.
    auto* pclOp = static_cast<const COpExpression*>(pclPremiere) == pcl ? const_cast<COpColonne*>(pclPremiere) : nullptr;
    if (pclOp != nullptr && pclOp->pclGetColonne() != nullptr) {
      // A count of 1 means the parser's list is the sole holder, so the column can be taken out of
      // the node. With 2 or more, another holder still reads the node's column, hence the copy.
      CColonne* pclColonne =
          pclOp->dwGetRefCount() == 1 ? pclOp->pclPrendColonne() : new CColonne(*pclOp->pclGetColonne());
      pclRequete->AjouteColonneSelect(pclColonne, pszAlias, pclTokenExpression, pclTokenAlias, 0);
      OpExpression_IN(pcl);
      return;
    }
  }
  // The operand leaves the list only after the statement has accepted it; if this call throws, the
  // parser still has it to free.
  pclRequete->AjouteExpressionSelect(pcl, pszAlias, pclTokenExpression, pclTokenAlias, 0);
  OpExpression_IN(pcl);
}

void CParserSql::AjouteColonneSelect(CColonne* pclColonne, const wchar_t* pszAlias,
                                     const CInfoToken* pclTokenExpression, const CInfoToken* pclTokenAlias) {
  auto* pclRequete = __pclRubCourante();
  // Without a statement the column stays the parser's, freed at its end.
  if (pclColonne == nullptr || pclRequete == nullptr) return;
  // Out of the parser's list: the entry holds it (and frees it when the
  // entry cannot be made), as when it came out of its operand.
  ZObject_IN(pclColonne);
  pclRequete->AjouteColonneSelect(pclColonne, pszAlias, pclTokenExpression, pclTokenAlias, 0);
}

void CParserSql::AjouteSelectEtoile(const CInfoToken* pclToken) {
  auto* pclRequete = __pclRubCourante();
  if (pclRequete == nullptr) return;
  // This column is never put in the parser's list: as in AjouteColonneSelect, the statement's
  // entry takes it over, so no ZObject_IN is needed.
  auto* pclColonne = new CColonne(L"", L"*", -1, nullptr, nullptr);
  // The flag is added to those the constructor set, so that the others survive.
  pclColonne->SetFlags(static_cast<u8>(pclColonne->byGetFlags() | CColonne::kTOUTES));
  pclRequete->AjouteColonneSelect(pclColonne, L"", pclToken, nullptr, 0);
}

void CParserSql::AjouteFonctionSelect(COpExpression* pcl, const wchar_t* pszAlias, const CInfoToken* pclTokenAlias) {
  auto* pclRequete = __pclRubCourante();
  if (pcl == nullptr || pclRequete == nullptr) return;
  pclRequete->AjouteFonctionSelect(pcl, pszAlias, pclTokenAlias);
  OpExpression_IN(pcl);
}

void CParserSql::Into(const CInfoToken* pclToken) {
  CRequeteSelect* pcl = __pclSelectCourant();
  if (pcl == nullptr || pclToken == nullptr) return;
  // SELECT ... INTO makes no table: refused where it is written rather
  // than reported done.
  pcl->SetTokenInto(pclToken);
  NonGere(CInfoTokenTexteTmp(pszGetCodeSQL(), pclToken->nColonneDebut, pclToken->nColonneFin));
}

// ---- FROM and joins.

void CParserSql::From() {
  if (CRequeteSelect* pcl = __pclSelectCourant()) pcl->From(this);
}

int CParserSql::nAjouteTable(const wchar_t* pszTable, const wchar_t* pszAlias, const CInfoToken* pclTokenTable,
                             const CInfoToken* pclTokenAlias) {
  auto* pcl = __pclRubCourante();
  // -1 stands for no table added, as in nSousRequeteFrom.
  if (pcl == nullptr) return -1;
  return pcl->nAjouteTable(pszTable, pszAlias, pclTokenTable, pclTokenAlias);
}

int CParserSql::nSousRequeteFrom(const wchar_t* pszAlias, const CInfoToken& clToken) {
  // The derived table is popped first, so that __pclRubCourante below finds the enclosing
  // statement and not the derived table itself.
  CSousRequetePopee clSous{__PopRequete()};
  CRequeteSelect* pclSous = clSous.pclSelect();
  auto* pclCible = __pclRubCourante();
  if (pclSous == nullptr || pclCible == nullptr) return -1;
  DonneTexte(pclSous, pszGetCodeSQL(), nGetLongueurTexte(), clToken);
  return pclCible->SousRequeteFrom(pclSous, pszAlias);
}

// Takes charge of the join on every path: the statement adopts it, or it is deleted here. Callers
// pass a fresh object and must not delete it; null tells them that it is gone.
CJointureParser* CParserSql::__pclAdopteJointure(CJointureParser* pcl) {
  auto* pclRequete = pclCommeWhere(__RequeteCourante());
  if (pclRequete == nullptr) {
    delete pcl;
    return nullptr;
  }
  try {
    pclRequete->AjouteJointureParser(pcl);
  } catch (...) {
    // Not adopted: the set took no reference.
    delete pcl;
    throw;
  }
  return pcl;
}

// The four overloads differ in whether each side is a number or a join already made. For operands
// 0, 1 and 2, a left-to-right chain is AjouteJointure(0, 1, e) giving J, then AjouteJointure(J, 2,
// e).
CJointureParser* CParserSql::AjouteJointure(int nGauche, int nDroite, int eOption) {
  // Tested before the join is built, so that a missing statement costs no allocation.
  if (pclCommeWhere(__RequeteCourante()) == nullptr) return nullptr;
  return __pclAdopteJointure(new CJointureParser(nGauche, nDroite, static_cast<eOPTIONJOINTURE>(eOption)));
}

CJointureParser* CParserSql::AjouteJointure(CJointureParser* pclGauche, int nDroite, int eOption) {
  if (pclGauche == nullptr || pclCommeWhere(__RequeteCourante()) == nullptr) return nullptr;
  return __pclAdopteJointure(new CJointureParser(pclGauche, nDroite, static_cast<eOPTIONJOINTURE>(eOption)));
}

CJointureParser* CParserSql::AjouteJointure(int nGauche, CJointureParser* pclDroite, int eOption) {
  if (pclDroite == nullptr || pclCommeWhere(__RequeteCourante()) == nullptr) return nullptr;
  return __pclAdopteJointure(new CJointureParser(nGauche, pclDroite, static_cast<eOPTIONJOINTURE>(eOption)));
}

CJointureParser* CParserSql::AjouteJointure(CJointureParser* pclGauche, CJointureParser* pclDroite, int eOption) {
  if (pclGauche == nullptr || pclDroite == nullptr || pclCommeWhere(__RequeteCourante()) == nullptr)
    return nullptr;
  return __pclAdopteJointure(new CJointureParser(pclGauche, pclDroite, static_cast<eOPTIONJOINTURE>(eOption)));
}

CJointureParser* CParserSql::AjouteConditionSurJointure(CJointureParser* pcl, COpExpression* pclCondition) {
  auto* pclRequete = __pclRubCourante();
  // The join comes back unchanged, null included, so the caller can carry on with the same value;
  // a condition that was not attached stays in the clean-up list.
  if (pcl == nullptr || pclCondition == nullptr || pclRequete == nullptr) return pcl;
  pcl->AjouteCondition(pclRequete, pclCondition);
  OpExpression_IN(pclCondition);
  return pcl;
}

CJointureParser* CParserSql::AjouteUsingSurJointure(CJointureParser* pcl, CListeOpColonne* pclColonnes) {
  if (pcl == nullptr || pclColonnes == nullptr) return pcl;
  // The column list leaves the parser's clean-up before the join receives it, so that the two
  // never both hold it for deletion.
  ZObject_IN(pclColonnes);
  pcl->AjouteUsing(pclColonnes);
  return pcl;
}

CJointureParser* CParserSql::MarqueNaturelle(CJointureParser* pcl) {
  if (pcl != nullptr) pcl->SetNatural(true);
  return pcl;
}

// ---- Conditions and ordering.

void CParserSql::Where(COpExpression* pcl, const CInfoToken* pclToken) {
  // The top of the stack is the innermost open statement, so a sub-query's condition goes to the
  // sub-query and not to the statement around it.
  auto* pclRequete = pclCommeWhere(__RequeteCourante());
  if (pcl == nullptr || pclRequete == nullptr) return;
  pclRequete->Where(pcl, pclToken);
  OpExpression_IN(pcl);
}

// HAVING and the GROUP BY position are independent, and either may be null. The grouping
// expressions themselves arrive one by one through AjouteSpecificationGroupe.
void CParserSql::Group(COpExpression* pclHaving, const CInfoToken* pclTokenHaving, const CInfoToken* pclTokenGroup) {
  CRequeteSelect* pcl = __pclSelectCourant();
  if (pcl == nullptr) return;
  if (pclHaving != nullptr) {
    pcl->Having(pclHaving, pclTokenHaving);
    OpExpression_IN(pclHaving);
  }
  if (pclTokenGroup != nullptr) pcl->SetTokenGroup(pclTokenGroup);
}

void CParserSql::Order(const CInfoToken* pclToken) {
  if (pclToken == nullptr) return;
  if (CRequeteSelect* pcl = __pclSelectTri()) pcl->SetTokenOrder(pclToken);
}

// Finds the SELECT that ORDER BY applies to. In INSERT ... SELECT ... ORDER BY the first statement
// is the INSERT, so the second is taken; the result is null if that one is missing or no SELECT.
CRequeteSelect* CParserSql::__pclSelectTri() const {
  CCommandeSql* pcl = bPremiereRequete() ? __PremiereRequete() : __RequeteCourante();
  // INSERT ... SELECT: the SELECT sorts.
  if (pcl != nullptr && pcl->eGetTypeRequete() == eRequeteInsert) pcl = __DeuxiemeRequete();
  return pclCommeSelect(pcl);
}

void CParserSql::AjouteSpecificationGroupe(COpExpression* pcl, const CInfoToken* pclToken) {
  CRequeteSelect* pclRequete = __pclSelectCourant();
  if (pcl == nullptr || pclRequete == nullptr) return;
  // The expression is tied to its statement before it is handed over, as the sort expressions are.
  pcl->SetRequete(pclRequete);
  pclRequete->AjouteSpecificationGroupe(pcl, pclToken);
  OpExpression_IN(pcl);
}

// Sorting by position, as in ORDER BY 2: there is no expression to tie to the statement or to take
// out of a list.
void CParserSql::AjouteSpecificationTri(int nPosition, int eSens, const CInfoToken* pclToken) {
  if (CRequeteSelect* pcl = __pclSelectTri()) pcl->AjouteSpecificationTri(nPosition, static_cast<eSENSTRI>(eSens), pclToken);
}

void CParserSql::AjouteSpecificationTri(COpExpression* pcl, int eSens, const CInfoToken* pclToken) {
  CRequeteSelect* pclRequete = __pclSelectTri();
  if (pcl == nullptr || pclRequete == nullptr) return;
  // Tied to the SELECT that sorts, which for an INSERT ... SELECT may differ from the current
  // statement.
  pcl->SetRequete(pclRequete);
  pclRequete->AjouteSpecificationTri(pcl, static_cast<eSENSTRI>(eSens), pclToken);
  OpExpression_IN(pcl);
}

// ---- Statements inside statements.

void CParserSql::UnionRequete(int bAll, const CInfoToken& clGauche, const CInfoToken& clDroite,
                              const CInfoToken* pclTokenAll) {
  // The right side was opened last, so it is popped first; only then is the left side the top of
  // the stack. Swapping these two steps would take the right SELECT for both.
  CSousRequetePopee clDroit{__PopRequete()};
  CRequeteSelect* pclDroit = clDroit.pclSelect();
  CRequeteSelect* pclGauche = __pclSelectCourant();
  if (pclDroit == nullptr || pclGauche == nullptr) return;
  // Each side receives its own part of the text before Union joins them, while the two are still
  // separate statements.
  DonneTexte(pclDroit, pszGetCodeSQL(), nGetLongueurTexte(), clDroite);
  DonneTexte(pclGauche, pszGetCodeSQL(), nGetLongueurTexte(), clGauche);
  // For A UNION B UNION ALL C, the second call gets this result and the statement is reported as
  // not supported, pointing at the ALL token when there is one. Other results of Union are
  // accepted without a message.
  if (pclGauche->Union(pclDroit, static_cast<signed char>(bAll)) == CRequeteSelect::kUNION_ALL_APRES_UNION) {
    // One flag rules the whole union: ALL after a plain UNION cannot be
    // kept.
    if (pclTokenAll != nullptr) {
      NonGere(CInfoTokenTexteTmp(pszGetCodeSQL(), pclTokenAll->nColonneDebut, pclTokenAll->nColonneFin));
    } else {
      NonGere(nullptr);
    }
  }
}

// ---- Sub-queries in conditions and expressions.

COpExpression* CParserSql::__pclSousRequeteQuantifiee(eOPEXPRESSION e, COpExpression* pclValeur, bool bAll,
                                                      signed char bFormeIn, const CInfoToken* pclToken) {
  // Popped before __piContexteCourant is called below, which makes the enclosing statement the
  // node's context. If the popped statement is no SELECT, the value stays in the clean-up list and
  // no node is made.
  CSousRequetePopee clSous{__PopRequete()};
  CRequeteSelect* pclSous = clSous.pclSelect();
  if (pclSous == nullptr || pclValeur == nullptr) return nullptr;
  auto* pcl = new COpSRCompAnyAll(pclValeur, e, bAll, bFormeIn != 0, pclSous, __piContexteCourant());
  // The node enters the expression list and the tested value, now its operand, leaves it. The
  // popped statement's reference is released just after, when clSous goes out of scope.
  return __pclNouveau(pcl, pclToken, pclValeur);
}

COpExpression* CParserSql::TraiteOperateurAnySR(eOPEXPRESSION e, COpExpression* pclValeur, signed char bFormeIn,
                                                const CInfoToken* pclToken) {
  return __pclSousRequeteQuantifiee(e, pclValeur, false, bFormeIn, pclToken);
}

COpExpression* CParserSql::TraiteOperateurAllSR(eOPEXPRESSION e, COpExpression* pclValeur, signed char bFormeIn,
                                                const CInfoToken* pclToken) {
  return __pclSousRequeteQuantifiee(e, pclValeur, true, bFormeIn, pclToken);
}

COpExpression* CParserSql::TraiteOperateurExists() {
  CSousRequetePopee clSous{__PopRequete()};
  CRequeteSelect* pclSous = clSous.pclSelect();
  if (pclSous == nullptr) return nullptr;
  // EXISTS tests no value, so no operand has to leave the list, and no position is given to the
  // node here.
  return __pclNouveau(new COpSRExists(pclSous, __piContexteCourant()), nullptr, nullptr);
}

COpExpression* CParserSql::TraiteExpressionSR(const CInfoToken& clSpan) {
  CSousRequetePopee clSous{__PopRequete()};
  CRequeteSelect* pclSous = clSous.pclSelect();
  if (pclSous == nullptr) return nullptr;
  // The text is cut from the statement's source with the same span that the node receives below,
  // so the two describe the same columns.
  DonneTexte(pclSous, pszGetCodeSQL(), nGetLongueurTexte(), clSpan);
  return __pclNouveau(new COpExpSousRequete(pclSous, __piContexteCourant(), &clSpan), &clSpan, nullptr);
}

}  // namespace vj
