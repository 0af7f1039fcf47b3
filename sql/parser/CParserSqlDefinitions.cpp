// The grammar's builders of the definition statements (CREATE TABLE,
// ALTER TABLE and CREATE INDEX, views and REFRESH, DROP), of the
// transaction statements, of GRANT and REVOKE and of EXPLAIN. Each works on the statement on top of the parser's
// stack and does nothing when that is not a statement of its kind (a
// builder before it refused, and the parse is ending). Descriptions,
// literals and lists handed over leave the parser's clean-up lists for the
// statement, or go.
#include <string>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CLitteral.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CColonneDesc.h"
#include "sql/statements/CListeColonne.h"
#include "sql/statements/CRequeteAlterTable.h"
#include "sql/statements/CRequeteCreateTable.h"
#include "sql/statements/CRequeteCreateView.h"
#include "sql/statements/CRequeteDrop.h"
#include "sql/statements/CRequeteExplain.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteGrant.h"
#include "sql/statements/CRequeteTransaction.h"

namespace vj {

namespace {

// The statement on top when it is of that kind, else null.
template <class T>
T* DEF_pclCourante(CCommandeSql* pcl, eTYPEREQUETE eType) {
  // The type tag alone justifies the static_cast, so the enum value and the class T in a call must
  // name the same statement kind. A null pointer, which also stands for an empty stack, gives null
  // and not a crash, and callers need only one test.
  return pcl != nullptr && pcl->eGetTypeRequete() == eType ? static_cast<T*>(pcl) : nullptr;
}

}  // namespace

// ---- CREATE TABLE.

void CParserSql::CreateTable(const wchar_t* pszNom, const yyltype& stPosition) {
  auto* pcl = DEF_pclCourante<CRequeteCreateTable>(__RequeteCourante(), eRequeteCreateTable);
  if (pcl == nullptr) return;
  pcl->SetName(pszNom);
  // The accessor returns a reference, so this assignment writes straight into the statement. The
  // grammar's own location type is converted to a token first.
  pcl->clGetPositionNom() = YYLTypeToToken(stPosition);
}

void CParserSql::AjouteColonneDesc(CColonneDesc* pclColonne) {
  auto* pcl = DEF_pclCourante<CRequeteCreateTable>(__RequeteCourante(), eRequeteCreateTable);
  // With either pointer null nothing is called, and the description is neither freed nor changed
  // here.
  if (pcl != nullptr && pclColonne != nullptr) pcl->AjouteColonne(pclColonne);
}

void CParserSql::AjouteIndexDesc(CIndexDesc* pclIndex, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteCreateTable>(__RequeteCourante(), eRequeteCreateTable);
  if (pcl == nullptr || pclIndex == nullptr) return;
  // The position is written before AjouteIndex, while the description still belongs to this
  // builder. After the hand-over the statement decides what becomes of it.
  pclIndex->clGetPosition().CopieSimple(pclToken);
  pcl->AjouteIndex(pclIndex);
}

// CREATE TABLE and CREATE VIEW share this rule for their column names, and the kind of the
// statement on top decides who gets the alias. A statement has a single type, so at most one
// branch can run. The token is not used.
void CParserSql::CreateTableViewAddColumnAlias(const wchar_t* pszAlias, const CInfoToken*) {
  if (auto* pcl = DEF_pclCourante<CRequeteCreateTable>(__RequeteCourante(), eRequeteCreateTable))
    pcl->AjouteAlias(pszAlias);
  else if (auto* pclVue = DEF_pclCourante<CRequeteCreateView>(__RequeteCourante(), eRequeteCreateView))
    pclVue->AjouteAlias(pszAlias);
}

// Expects the stack to end with the CREATE TABLE and then its finished query. Every test comes
// before the pop, so a call that does not fit leaves the stack exactly as it was.
void CParserSql::SetCreateTableAsOption(int bAvecDonnees) {
  // The query lies just above its CREATE TABLE.
  CCommandeSql* pclHaut = __RequeteCourante();
  if (pclHaut == nullptr || (pclHaut->eGetTypeRequete() != eRequeteSelect && pclHaut->eGetTypeRequete() != eRequeteUnion))
    return;
  // The size test must stay first: size() is unsigned, so with one entry 1 - 2 would wrap to a
  // huge index. With two entries the index is 0, the CREATE TABLE below the query.
  if (m_tabPile.size() < 2 ||
      DEF_pclCourante<CRequeteCreateTable>(m_tabPile[m_tabPile.size() - 2], eRequeteCreateTable) == nullptr)
    return;
  CCommandeSql* pclRequete = __PopRequete();
  // Once the query is popped, the statement on top is the CREATE TABLE checked above, which is why
  // the cast needs no further test. The query goes to it without a release here, and any nonzero
  // option becomes 1.
  static_cast<CRequeteCreateTable*>(__RequeteCourante())->SetRequete(pclRequete, bAvecDonnees != 0 ? 1 : 0);
}

// ---- ALTER TABLE and CREATE INDEX.

void CParserSql::AlterTable(const wchar_t* pszNom, const yyltype& stPosition) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl == nullptr) return;
  pcl->SetName(pszNom);
  pcl->clGetPositionNom() = YYLTypeToToken(stPosition);
}

void CParserSql::AlterTableAddIndex(CIndexDesc* pclIndex, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl == nullptr || pclIndex == nullptr) return;
  // As for CREATE TABLE, the description gets its position before the statement receives it.
  pclIndex->clGetPosition().CopieSimple(pclToken);
  pcl->AddIndex(pclIndex);
}

void CParserSql::AlterTableAddColumn(CColonneDesc* pclColonne, const CInfoToken*) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr && pclColonne != nullptr) pcl->AddColumn(pclColonne);
}

void CParserSql::AlterTableDropColumn(const wchar_t* pszNom, int bSiExiste, const yyltype& stPosition,
                                      const CInfoToken*) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr) pcl->DropColumn(pszNom, bSiExiste != 0 ? 1 : 0, YYLTypeToToken(stPosition));
}

// The list form of DROP COLUMN: (a, b) becomes two DropColumn calls, a then b, both with the same
// IF EXISTS flag. An empty list makes no call.
void CParserSql::AlterTableDropColumn(CListeColonne* pclListe, int bSiExiste, const CInfoToken*) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr && pclListe != nullptr) {
    for (int i = 0; i < pclListe->nGetNbColonne(); ++i) {
      const CColonne* pclColonne = pclListe->pclGetColonne(i);
      // Each column passes its own token, so a position recorded for b is that of b and not of the
      // whole list.
      pcl->DropColumn(pclColonne->pszGetNomColonne(), bSiExiste != 0 ? 1 : 0, pclColonne->clGetTokenColonne());
    }
  }
  // The list is consumed on every path, even when the statement is missing; deleting null does
  // nothing. It must outlive the loop, because the names and tokens are read from its columns.
  delete pclListe;
}

void CParserSql::AlterTableDropIndex(const wchar_t* pszNom, int bSiExiste, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  // The statement takes a token and not a pointer, so a missing one is replaced by a default-built
  // CInfoToken. The other ALTER TABLE builders with an optional token do the same.
  if (pcl != nullptr) pcl->DropIndex(pszNom, bSiExiste != 0 ? 1 : 0, pclToken != nullptr ? *pclToken : CInfoToken());
}

// Index names arrive in a column list, of which only the names are used. Unlike the DROP COLUMN
// list, all entries share the one token of the call.
void CParserSql::AlterTableDropIndex(CListeColonne* pclListe, int bSiExiste, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr && pclListe != nullptr) {
    for (int i = 0; i < pclListe->nGetNbColonne(); ++i)
      pcl->DropIndex(pclListe->pclGetColonne(i)->pszGetNomColonne(), bSiExiste != 0 ? 1 : 0,
                     pclToken != nullptr ? *pclToken : CInfoToken());
  }
  delete pclListe;
}

void CParserSql::AlterTableSetTypeColumn(const wchar_t* pszNom, CAlterTypeDesc* pclType, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl == nullptr || pclType == nullptr) return;
  // The type description is built without knowing its column, so the name has to be set before
  // SetTypeColumn hands it over.
  pclType->SetNomColonne(pszNom);
  pcl->SetTypeColumn(pclType, pclToken != nullptr ? *pclToken : CInfoToken());
}

void CParserSql::AlterTableSetDefaultColumn(const wchar_t* pszNom, CLitteral* pclLitteral, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr) pcl->SetDefaultColumn(pszNom, pclLitteral, pclToken != nullptr ? *pclToken : CInfoToken());
  // The literal is deleted whether or not a statement took its value, so SetDefaultColumn may use
  // the pointer only during the call and must not keep it.
  delete pclLitteral;
}

void CParserSql::AlterTableSetDefaultColumn(const wchar_t* pszNom, COpExpression* pclExpression,
                                            const CInfoTokenTexteTmp& clTexte, const CInfoToken* pclToken) {
  // Only the expression's text is kept.
  if (pclExpression != nullptr) OpExpression_IN(pclExpression);
  // The expression has already left the parser's expression list at this point, so it is dropped
  // even when no ALTER TABLE is found. Swapping the two steps would leave it in the list on the
  // early return.
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl == nullptr) return;
  // This named copy owns the text that pszGetTexte points to and has to live until the call below
  // ends.
  const CInfoTokenTexte clCopie(clTexte);
  // The default is stored as SQL text, and the flag tells the statement whether literals in that
  // text are to be taken as Unicode.
  pcl->SetDefaultColumn(pszNom, CXYString<wchar_t>(clCopie.pszGetTexte()), bUnicodeLitteraux() ? 1 : 0,
                        pclToken != nullptr ? *pclToken : CInfoToken());
}

void CParserSql::AlterTableDropDefaultColumn(const wchar_t* pszNom, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr) pcl->DropDefaultColumn(pszNom, pclToken != nullptr ? *pclToken : CInfoToken());
}

void CParserSql::AlterTableRenameColumn(const wchar_t* pszAncien, const wchar_t* pszNouveau, const CInfoToken* pclToken) {
  auto* pcl = DEF_pclCourante<CRequeteAlterTable>(__RequeteCourante(), eRequeteAlterTable);
  if (pcl != nullptr) pcl->RenameColumn(pszAncien, pszNouveau, pclToken != nullptr ? *pclToken : CInfoToken());
}

// ---- DROP.

void CParserSql::Drop(int eType, int bSiExiste) {
  // Here the IF EXISTS flag is passed on as received, while the ALTER TABLE builders first reduce
  // it to 0 or 1.
  if (auto* pcl = DEF_pclCourante<CRequeteDrop>(__RequeteCourante(), eRequeteDrop)) pcl->Drop(eType, bSiExiste);
}

// One call adds one name, so DROP TABLE a, b needs two calls on the same statement, each with its
// own token.
void CParserSql::AddDrop(const wchar_t* pszNom, const CInfoToken* pclToken) {
  if (auto* pcl = DEF_pclCourante<CRequeteDrop>(__RequeteCourante(), eRequeteDrop))
    pcl->AjouteTable(pszNom, pclToken != nullptr ? *pclToken : CInfoToken());
}

void CParserSql::SetDropOption(int eOption) {
  if (auto* pcl = DEF_pclCourante<CRequeteDrop>(__RequeteCourante(), eRequeteDrop)) pcl->SetDropOption(eOption);
}

// ---- Transactions.

void CParserSql::Begin(int eNiveau) {
  // The level is forwarded unchecked; its meaning and its range are the statement's affair. The
  // same holds for SetIsolationLevel.
  if (auto* pcl = DEF_pclCourante<CRequeteTransaction>(__RequeteCourante(), eRequeteTransaction)) pcl->Begin(eNiveau);
}

void CParserSql::SetIsolationLevel(int eNiveau) {
  if (auto* pcl = DEF_pclCourante<CRequeteTransaction>(__RequeteCourante(), eRequeteTransaction))
    pcl->SetIsolationLevel(eNiveau);
}

void CParserSql::Commit(int bChaine) {
  if (auto* pcl = DEF_pclCourante<CRequeteTransaction>(__RequeteCourante(), eRequeteTransaction)) pcl->Commit(bChaine);
}

void CParserSql::Rollback(int bChaine) {
  if (auto* pcl = DEF_pclCourante<CRequeteTransaction>(__RequeteCourante(), eRequeteTransaction)) pcl->Rollback(bChaine);
}

// ---- GRANT and REVOKE.

void CParserSql::Grant(int eType) {
  if (auto* pcl = DEF_pclCourante<CRequeteGrant>(__RequeteCourante(), eRequeteGrant)) pcl->SetTypeGrant(eType);
}

void CParserSql::GrantWithGrantOption(int b) {
  // Without the option there is nothing to refuse, and after an earlier error the first one must
  // stand. This builder does not look at the stack, so the refusal does not depend on the
  // statement on top.
  if (b == 0 || bErreur()) return;
  // The option is never granted: refused at its word.
  bLeveErreur(68);
}

void CParserSql::GrantSetTypeObjet(int eType, int bTable) {
  if (auto* pcl = DEF_pclCourante<CRequeteGrant>(__RequeteCourante(), eRequeteGrant)) pcl->SetTypeObjet(eType, bTable);
}

void CParserSql::xGrantAjouteObjet(const wchar_t* pszNom, const CInfoToken* pclToken) {
  if (auto* pcl = DEF_pclCourante<CRequeteGrant>(__RequeteCourante(), eRequeteGrant))
    pcl->xAjouteObjet(pszNom, pclToken != nullptr ? *pclToken : CInfoToken());
}

// The rights come as a 64-bit mask, so one call can carry several of them. The token goes along
// with the mask to the statement.
void CParserSql::GrantAjouteDroit(u64 nMasque, const CInfoToken* pclToken) {
  if (auto* pcl = DEF_pclCourante<CRequeteGrant>(__RequeteCourante(), eRequeteGrant))
    pcl->AjouteDroit(nMasque, pclToken != nullptr ? *pclToken : CInfoToken());
}

void CParserSql::xGrantAjouteBeneficiaire(const wchar_t* pszNom) {
  if (auto* pcl = DEF_pclCourante<CRequeteGrant>(__RequeteCourante(), eRequeteGrant)) pcl->xAjouteBeneficiaire(pszNom);
}

// ---- Views.

void CParserSql::CreateView(int bMaterialisee, int bAlter, const wchar_t* pszNom, const yyltype& stPosition) {
  // One statement class serves CREATE and ALTER, plain and materialized views; the two flags tell
  // them apart. The grammar's ints become bools here, any nonzero value counting as true.
  if (auto* pcl = DEF_pclCourante<CRequeteCreateView>(__RequeteCourante(), eRequeteCreateView))
    pcl->CreateView(bMaterialisee != 0, bAlter != 0, pszNom, YYLTypeToToken(stPosition));
}

void CParserSql::SetViewUUID(const wchar_t* pszUUID) {
  if (auto* pcl = DEF_pclCourante<CRequeteCreateView>(__RequeteCourante(), eRequeteCreateView))
    pcl->SetAnaGuidAndVersion(pszUUID);
}

void CParserSql::SetViewQueryAndOption(const yyltype& stColonnes, int bCheckOption, int bAvecDonnees) {
  // The query lies just above its view.
  auto* pclSelect = dynamic_cast<CRequeteSelect*>(__RequeteCourante());
  // The view must lie directly below the query. The size is tested before the subtraction, which
  // would wrap around with fewer than two entries.
  if (pclSelect == nullptr || m_tabPile.size() < 2 ||
      DEF_pclCourante<CRequeteCreateView>(m_tabPile[m_tabPile.size() - 2], eRequeteCreateView) == nullptr)
    return;
  // The result of the pop is ignored because pclSelect already holds the same pointer. After it
  // the view is on top, as the next line needs.
  __PopRequete();
  static_cast<CRequeteCreateView*>(__RequeteCourante())
      ->SetRequete(pclSelect, YYLTypeToToken(stColonnes), bCheckOption != 0, bAvecDonnees != 0);
}

void CParserSql::RefreshMaterializedView(const wchar_t* pszNom, const yyltype& stPosition, int bAvecDonnees) {
  // REFRESH has no class of its own: it is recorded in the statement that CREATE VIEW uses, so
  // that kind must have been pushed before.
  if (auto* pcl = DEF_pclCourante<CRequeteCreateView>(__RequeteCourante(), eRequeteCreateView))
    pcl->RefreshMaterializedView(pszNom, YYLTypeToToken(stPosition), bAvecDonnees != 0);
}

// ---- EXPLAIN.

void CParserSql::SetRequeteExplain(const CInfoToken* pclToken) {
  // The SELECT just read lies on top of the stack.
  auto* pclSelect = dynamic_cast<CRequeteSelect*>(__RequeteCourante());
  // Without a SELECT on top no EXPLAIN is made, and the stack stays as it is.
  if (pclSelect == nullptr) return;
  auto* pcl = new CRequeteExplain(m_bUnicodeLitteraux ? 1 : 0, m_clCompat, m_eVersion);
  // The reference is taken before the try block, so the handler always has exactly one to give
  // back.
  pcl->dwAddRef();  // the stack's
  try {
    const wchar_t* pszTexte = pszGetCodeSQL();
    const int nLongueur = nGetLongueurTexte();
    // Both ends of the token are inclusive, so the last column must be smaller than the text
    // length. A missing token, a reversed span or an end past the text skips the copy, and the
    // EXPLAIN is still built.
    if (pclToken != nullptr && pclToken->nColonneDebut <= pclToken->nColonneFin && pclToken->nColonneFin < nLongueur) {
      // For EXPLAIN SELECT 1 the text has 16 characters and the SELECT spans columns 8 to 15: 15 -
      // 8 + 1 copies the 8 characters of SELECT 1.
      const std::wstring sTexte(pszTexte + pclToken->nColonneDebut,
                                static_cast<std::size_t>(pclToken->nColonneFin - pclToken->nColonneDebut + 1));
      pcl->SetCodeSQLSousRequete(CXYString<wchar_t>(sTexte.c_str()));
    }
    // The place the EXPLAIN takes is the SELECT's: nothing can fail after.
    __PopRequete();
    __PushRequete(pcl);
  } catch (...) {
    // Copying the text can throw. The reference taken above is given back before the exception
    // goes on, while the SELECT is still on the stack.
    pcl->dwRelease();
    throw;
  }
  // The stack's reference of the SELECT becomes the statement's.
  pcl->SetRequete(pclSelect);
}

}  // namespace vj
