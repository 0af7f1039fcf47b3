/*
 * Keeps the parts of an SQL statement (FROM entries, select list, column accesses, parameters,
 * aggregates, sub-queries), replaces views, checks the whole, decides between server and client
 * execution, and copies it. The Ajoute methods fill the lists first. vbReplaceView then turns
 * views into sub-queries, and bVerification enters the sub-queries in the FROM list, borrows their
 * parameters and settles the placement in a CQuiExecute handed from statement to statement. The
 * lists hold counted references, except for the parameters borrowed from sub-queries, which is why
 * vTerm works in a fixed order. The two kinds of copy differ: xDuplique shares the aggregates,
 * while vxCopyContext copies them through a map of copies already made.
 */
#include "sql/statements/CCommandeSqlRub.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "include/IDataAccess.h"
#include "include/IFichierGenerique.h"
#include "include/IGlobalAnalyse.h"
#include "include/INAConnectionDescription.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/containers/Croissance.h"

namespace vj {

namespace {

// Values of eGetProvider that _bVerifiePlacement singles out. An entry on the first sends the
// statement to the client; two entries on the second must also agree on the server; entries on
// other providers only need the same provider value.
constexpr int kPROVIDER_LOCAL = 1;
constexpr int kPROVIDER_SERVEUR = 12;

// A null name counts as an empty one, so two missing names compare equal. Callers for which a
// missing name must not match have to test bNomVide themselves, as bColonneExacte does for the
// alias.
bool bMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

bool bNomVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

bool bErreurRemplie(const CXError& e) { return e.eGetErrorLevel() != CXError::ERRORLEVEL_NONE; }

// The name a column entry without alias is known by: each character that
// cannot stand in a name replaced by "_".
std::wstring sNomValide(const wchar_t* pszNom) {
  // A null name becomes an empty text, which the loop below leaves as it is.
  std::wstring s = pszNom != nullptr ? pszNom : L"";
  if (CColonne::bNomValide(s.c_str())) return s;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The first character is tested alone, the others behind an "a", because a character may be
    // refused at the start of a name and yet accepted later in it. In "prix net" the space is
    // tested as "a "; if that is refused, the result is "prix_net".
    const wchar_t sz[3] = {i == 0 ? s[i] : L'a', i == 0 ? L'\0' : s[i], L'\0'};
    if (!CColonne::bNomValide(sz)) s[i] = L'_';
  }
  return s;
}

}  // namespace

// The execution mode is kept as one bit of m_byRub, among the bits that both xDuplique and
// vxCopyContext carry over to a copy. The default constructor sets that bit unconditionally.
CCommandeSqlRub::CCommandeSqlRub(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                                 eOptimizerVersion eVersion, signed char bNomsPhysiques, signed char bModeExecution)
    : CCommandeSql(bTousUnicode, clCompat, eVersion, bNomsPhysiques),
      m_byRub(bModeExecution != 0 ? kMODE_EXECUTION : 0) {
  m_nNiveauClasse = 1;
}

CCommandeSqlRub::CCommandeSqlRub() : m_byRub(kMODE_EXECUTION) { m_nNiveauClasse = 1; }

CCommandeSqlRub::~CCommandeSqlRub() {
  // During destruction the call reaches this class's vTerm and no override below it, since the
  // derived part is already gone. The 0 leaves out ICommandeForOp::vTerm.
  vTerm(0);
  // Borrowed parameters and sub-queries are gone with vTerm; what is left
  // is the statement's own.
  DetachSubQuery();
}

// ---- Termination.

void CCommandeSqlRub::vTerm(signed char bComplet) {
  // The releases below can lead back to this statement, so a call made while termination is under
  // way returns at once. The flag is cleared at the end, and a later call finds empty lists.
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  SetFlag(kEN_TERMINAISON, true);
  std::vector<CColonneAgregat*> tabAgregats;
  // Each list is swapped into a local before its elements are released, so that code called back
  // during a release sees an empty member and not pointers already given up.
  tabAgregats.swap(m_tabAgregats);
  for (CColonneAgregat* pcl : tabAgregats) pcl->dwRelease();
  std::vector<COpParametre*> tabParametres;
  tabParametres.swap(m_tabParametres);
  // Only the first m_nParametresPropres parameters carry a reference of this statement; those
  // after them belong to sub-queries. With 2 own and 3 borrowed, 2 are released and 3 just
  // dropped. This comes before the sub-queries end, while the borrowed pointers still mean
  // something.
  const int nPropres = m_nParametresPropres;
  m_nParametresPropres = 0;
  m_nCurseurParametre = 0;
  for (int i = 0; i < nPropres && i < static_cast<int>(tabParametres.size()); ++i)
    tabParametres[static_cast<std::size_t>(i)]->dwRelease();
  std::vector<CRequeteSelect*> tabSous;
  tabSous.swap(m_tabSousRequetes);
  for (CRequeteSelect* pcl : tabSous) {
    // A FROM sub-query is ended as well as released, so it gives up its contents even if someone
    // else still holds a reference to it.
    pcl->vTerm(1);
    pcl->dwRelease();
  }
  std::vector<COpSousRequete*> tabOps;
  tabOps.swap(m_tabOpSousRequetes);
  for (COpSousRequete* pcl : tabOps) {
    pcl->vTerm();
    pcl->dwRelease();
  }
  // Without kPRINCIPALE_COMPTEE the main statement is a plain pointer and must not be released.
  // Pointer and bit are cleared before the calls on it, so a return into this object finds nothing
  // left to release.
  if ((m_byRub & kPRINCIPALE_COMPTEE) != 0 && m_piPrincipale != nullptr) {
    ICommandeForOp* pi = m_piPrincipale;
    m_piPrincipale = nullptr;
    m_byRub = static_cast<u8>(m_byRub & ~kPRINCIPALE_COMPTEE);
    // Ended by its last holder only: a union member's copy inside a copy of
    // a condition goes while the main statement still runs (the rules' tree
    // it replaced), and ending the statement there freed that very tree a
    // second time.
    const auto* pclCompte = dynamic_cast<const CVJUnknown*>(pi);
    // With a count of 2 the main statement is only released; with a count of 1 it is ended first.
    // An object that is not a CVJUnknown shows no count and is treated as held for the last time.
    if (pclCompte == nullptr || pclCompte->dwGetRefCount() <= 1) pi->vTerm(1);
    pi->vRelease();
  }
  // The base termination runs last, after this class has emptied its lists, and only for a
  // complete termination.
  if (bComplet != 0) ICommandeForOp::vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, false);
}

// Gives up the references to the FROM sub-queries without calling their vTerm, so a sub-query that
// someone else holds goes on working.
void CCommandeSqlRub::DetachSubQuery() {
  std::vector<CRequeteSelect*> tab;
  tab.swap(m_tabSousRequetes);
  for (CRequeteSelect* pcl : tab) pcl->dwRelease();
}

// ---- Enumerators.

IInfoRubrique* CCommandeSqlRub::piEnumRubriqueSelect(signed char bPremier, bool bTout) {
  // A non-zero bPremier restarts the walk; otherwise it goes on from the last entry returned. The
  // cursor is shared by piEnumRubriqueOUT and piEnumRubriqueInvisibleEtOUT, so those walks cannot
  // be interleaved on one statement.
  if (bPremier != 0) m_nCurseurSelect = 0;
  while (m_nCurseurSelect < m_tabSelect.nGetNb()) {
    CInfoSelect* pcl = m_tabSelect.pclGet(m_nCurseurSelect++);
    if (bTout || !pcl->vbIsInvisible()) return pcl;
  }
  return nullptr;
}

IInfoRubrique* CCommandeSqlRub::piEnumRubriqueOUT(signed char bPremier) { return piEnumRubriqueSelect(bPremier, false); }

IInfoRubrique* CCommandeSqlRub::piEnumRubriqueInvisibleEtOUT(signed char bPremier) {
  return piEnumRubriqueSelect(bPremier, true);
}

IInfoRubrique* CCommandeSqlRub::piEnumRubriqueAll(signed char bPremier) {
  // This walk has a cursor of its own and can run alongside the select-list ones. It differs from
  // them in leaving out aggregates that have no calculation column.
  if (bPremier != 0) m_nCurseurAll = 0;
  while (m_nCurseurAll < m_tabSelect.nGetNb()) {
    CInfoSelect* pcl = m_tabSelect.pclGet(m_nCurseurAll++);
    if (pcl->eGetKind() == CInfoSelect::kAGREGAT) {
      // An aggregate without argument (COUNT(*)) reads no column.
      auto* pclAgregat = static_cast<CColonneAgregat*>(pcl->piGetColonneAgregat());
      if (pclAgregat != nullptr && pclAgregat->pclGetColonneCalc() == nullptr) continue;
    }
    return pcl;
  }
  return nullptr;
}

IInfoFrom* CCommandeSqlRub::piEnumFichierFrom(signed char bPremier) {
  if (bPremier != 0) m_nCurseurFrom = 0;
  // At the end the cursor stays where it is, so further calls keep returning null until one
  // restarts the walk.
  if (m_nCurseurFrom >= m_tabFrom.nGetNbTable()) return nullptr;
  return m_tabFrom.pclGetTable(m_nCurseurFrom++);
}

const wchar_t* CCommandeSqlRub::pszEnumNomParametre(signed char bPremier) {
  if (bPremier != 0) m_nCurseurParametre = 0;
  // After __RemplieParamSousRequetes the list also holds the sub-queries' parameters, so their
  // names follow the statement's own in this walk.
  if (m_nCurseurParametre >= static_cast<int>(m_tabParametres.size())) return nullptr;
  return m_tabParametres[static_cast<std::size_t>(m_nCurseurParametre++)]->pszGetNom();
}

// ---- Lookups.

COpParametre* CCommandeSqlRub::pclGetParam(int n) const {
  return n >= 0 && n < static_cast<int>(m_tabParametres.size()) ? m_tabParametres[static_cast<std::size_t>(n)]
                                                                 : nullptr;
}

// Gives -1 both for a number outside the list and for an entry that is calculated and has no
// column.
int CCommandeSqlRub::nGetIndiceSelect(int n) const {
  CInfoSelect* pcl = m_tabSelect.pclGet(n);
  return pcl != nullptr && pcl->pclGetColonne() != nullptr ? pcl->pclGetColonne()->nGetIndice() : -1;
}

const wchar_t* CCommandeSqlRub::pszGetNomSelect(int n) const {
  CInfoSelect* pcl = m_tabSelect.pclGet(n);
  if (pcl == nullptr) return nullptr;
  // A column entry answers with its item name; an expression or an aggregate has no column to ask,
  // so its alias is used, which may be missing.
  return pcl->pclGetColonne() != nullptr ? pcl->pszGetNomRubrique() : pcl->vpszGetNomAlias();
}

const wchar_t* CCommandeSqlRub::pszGetNomSelectOrigine(int n) const {
  CInfoSelect* pcl = m_tabSelect.pclGet(n);
  if (pcl == nullptr) return nullptr;
  // Here a column entry gives the name of the source column and not the name the entry has in this
  // statement, which pszGetNomSelect returns.
  return pcl->pclGetColonne() != nullptr ? pcl->pclGetColonne()->pszGetNomColonne() : pcl->vpszGetNomAlias();
}

const wchar_t* CCommandeSqlRub::vpszGetNomAlias(int n) const {
  CInfoSelect* pcl = m_tabSelect.pclGet(n);
  return pcl != nullptr ? pcl->vpszGetNomAlias() : nullptr;
}

// True when the entry's alias and its column's name compare equal. An entry without a column gives
// false, whatever its alias.
bool CCommandeSqlRub::vbIsAliasColonne(int n) const {
  CInfoSelect* pcl = m_tabSelect.pclGet(n);
  return pcl != nullptr && pcl->pclGetColonne() != nullptr &&
         bMemeNom(pcl->vpszGetNomAlias(), pcl->pclGetColonne()->pszGetNomColonne());
}

CInfoSelect* CCommandeSqlRub::vpclGetColonneSELECT(const wchar_t* pszNom, int* pnNumero) const {
  // The first entry with the alias wins. *pnNumero is written only on a match, so the caller must
  // not read it after a null result.
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    CInfoSelect* pcl = m_tabSelect.pclGet(i);
    if (!bMemeNom(pcl->vpszGetNomAlias(), pszNom)) continue;
    if (pnNumero != nullptr) *pnNumero = i;
    return pcl;
  }
  return nullptr;
}

const wchar_t* CCommandeSqlRub::vpszGetNomFrom(int n) {
  CInfoFrom* pcl = m_tabFrom.pclGetTable(n);
  return pcl != nullptr ? pcl->pszGetNom() : nullptr;
}

const wchar_t* CCommandeSqlRub::vpszGetAliasFrom(int n) {
  CInfoFrom* pcl = m_tabFrom.pclGetTable(n);
  return pcl != nullptr ? pcl->pszGetAlias() : nullptr;
}

int CCommandeSqlRub::vnNumTableAccesQB(int n) const {
  CInfoAccesQB* pcl = m_tabAcces.pclGetAcces(n);
  // A number outside the list gives the same value as an access recorded without a table, so the
  // result alone does not tell the two apart.
  return pcl != nullptr ? pcl->nGetNumTable() : CInfoAccesQB::kTABLE_PAR_NOM;
}

ICommandeForOp* CCommandeSqlRub::vpclGetSousRequete(int n) {
  return n >= 0 && n < vnGetNbSousRequete() ? m_tabSousRequetes[static_cast<std::size_t>(n)] : nullptr;
}

void CCommandeSqlRub::vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const {
  sNom = CXYString<wchar_t>(L"");
}

namespace {

// The name by which a column reference's table is known in the statement:
// its alias once bound (the binder puts the FROM entry's table name in the
// table name of "t1.a"), else the name written.
const wchar_t* pszTableDansRequete(const CColonne* pcl) {
  const wchar_t* psz = pcl->pszGetNomAliasTable();
  return !bNomVide(psz) ? psz : pcl->pszGetNomTable();
}

// Step 1 of the select-list number of a column reference over one entry:
// an exact match of the same table, else a same-table alias match. The
// entry's table is the name its column's table is known by (its alias),
// compared with the reference's alike.
bool bColonneExacte(const CInfoSelect* pcl, const CColonne* pclRef, int* pnAliasTable, int i) {
  // A false result may still have written *pnAliasTable: the caller goes on looking for an exact
  // match and falls back on this number if there is none. As later entries overwrite it, the last
  // same-table alias is the one kept.
  if (pcl->eGetKind() != CInfoSelect::kCOLONNE || !bMemeNom(pcl->pszGetNomFichier(), pszTableDansRequete(pclRef)))
    return false;
  const CColonne* pclSource = pcl->pclGetColonne();
  // The index must agree as well as the name, and either name of the entry will do: its original
  // item name or its source column's name.
  if (pcl->nGetIndice() == pclRef->nGetIndice() &&
      (bMemeNom(pclRef->pszGetNomColonne(), pcl->pszGetNomRubriqueOriginale()) ||
       (pclSource != nullptr && bMemeNom(pclRef->pszGetNomColonne(), pclSource->pszGetNomColonne()))))
    return true;
  // An alias match counts only for a reference without index (-1), and an empty alias is excluded
  // because bMemeNom would match it with an empty column name.
  if (!bNomVide(pcl->vpszGetNomAlias()) && bMemeNom(pcl->vpszGetNomAlias(), pclRef->pszGetNomColonne()) &&
      pclRef->nGetIndice() == -1)
    *pnAliasTable = i;
  return false;
}

// True for a reference written without its table. Only such a reference may designate an entry by
// its alias alone, whatever table the entry comes from.
bool bSansQualifiant(const CColonne* pcl) { return (pcl->byGetFlags() & CColonne::kAVEC_TABLE) == 0; }

}  // namespace

int CCommandeSqlRub::vnGetNumColonneSELECT(const CColonne* pclColonne) const {
  if (pclColonne == nullptr) return -1;
  // Three ranks of match, best first: exact column, alias for an unqualified reference, alias
  // within the same table. The first pass covers the whole list before any alias is considered, so
  // an exact match at 4 beats an alias at 1.
  int nAliasTable = -1;
  int nAlias = -1;
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    if (bColonneExacte(m_tabSelect.pclGet(i), pclColonne, &nAliasTable, i)) return i;
  }
  // The loop does not stop at a match, so the last alias wins: with "total" at 1 and at 3 and no
  // exact match, an unqualified "total" gives 3.
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    if (bMemeNom(m_tabSelect.pclGet(i)->vpszGetNomAlias(), pclColonne->pszGetNomColonne()) &&
        bSansQualifiant(pclColonne))
      nAlias = i;
  }
  return nAlias >= 0 ? nAlias : nAliasTable;
}

int CCommandeSqlRub::vnGetNumColonneSELECT(const COpExpression* pclExpression) const {
  if (pclExpression == nullptr) return -1;
  const CColonne* pclRef = nullptr;
  // Only a bare column reference has the column rules applied to it. For any other expression
  // pclRef stays null and equality of the whole expression is the only test.
  if (pclExpression->eGetOperateur() == op::kCOLONNE) {
    if (auto* pclOp = dynamic_cast<const COpColonne*>(pclExpression)) pclRef = pclOp->pclGetColonne();
  }
  int nAliasTable = -1;
  int nAlias = -1;
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    CInfoSelect* pcl = m_tabSelect.pclGet(i);
    // Expressions are compared by value, so one written twice in the text, for example in the
    // select list and again in a later clause, is found although the two trees are different
    // objects.
    if (pcl->pclGetExpression() != nullptr && *pcl->pclGetExpression() == *pclExpression) return i;
    if (pclRef == nullptr) continue;
    if (pcl->eGetKind() == CInfoSelect::kCOLONNE && pcl->pclGetColonne() != nullptr &&
        bColonneExacte(pcl, pclRef, &nAliasTable, i))
      return i;
    // Notes the alias but goes on, since an entry further down may still match exactly; the note
    // is used only after the loop.
    if (bMemeNom(pcl->vpszGetNomAlias(), pclRef->pszGetNomColonne()) && bSansQualifiant(pclRef)) nAlias = i;
  }
  return nAlias >= 0 ? nAlias : nAliasTable;
}

// ---- Aggregates and sub-query operators.

CColonneAgregat* CCommandeSqlRub::vpclRechercheColonneAgregat(int eKind, const COpExpression* pclArgument) const {
  // Looks for an aggregate of the same kind over the same argument, so that a caller can reuse it.
  // The pointer test comes first and also covers two missing arguments: a null pclArgument finds
  // an aggregate without argument, such as COUNT(*).
  for (CColonneAgregat* pcl : m_tabAgregats) {
    if (pcl->eGetOpExpression() != eKind) continue;
    const CColonneCalcAgregat* pclCalc = pcl->pclGetColonneCalc();
    const COpExpression* pclSienne = pclCalc != nullptr && pclCalc->pclGetEvaluateur() != nullptr
                                         ? pclCalc->pclGetEvaluateur()->pclGetExpression()
                                         : nullptr;
    if (pclSienne == pclArgument || (pclSienne != nullptr && pclArgument != nullptr && *pclSienne == *pclArgument))
      return pcl;
  }
  return nullptr;
}

void CCommandeSqlRub::vxAjouteColonneAgregat(CColonneAgregat* pcl) {
  if (pcl == nullptr) return;
  // Room is made before the reference is taken, so a failed allocation leaves the count unchanged.
  ReserveUnDePlus(m_tabAgregats);
  pcl->dwAddRef();
  m_tabAgregats.push_back(pcl);
}

void CCommandeSqlRub::vAjouteSousRequete(COpSousRequete* pcl) {
  if (pcl == nullptr) return;
  ReserveUnDePlus(m_tabOpSousRequetes);
  // The operator is held for the life of the list; vTerm ends it and gives this reference back.
  pcl->dwAddRef();
  m_tabOpSousRequetes.push_back(pcl);
}

// ---- Building operations.

int CCommandeSqlRub::nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias, const CInfoToken* pclTokenNom,
                                  const CInfoToken* pclTokenAlias) {
  // An entry is known by its alias if it has one, else by its name, and is entered once under it.
  // "client c" added twice gives the same number, while "client c" and "client d" are looked up
  // under different names.
  const int n = m_tabFrom.nNumTable(bNomVide(pszAlias) ? pszNom : pszAlias);
  if (n >= 0) return n;
  return m_tabFrom.nAjouteTable(pszNom, pszAlias, pclTokenNom, pclTokenAlias);
}

int CCommandeSqlRub::__nAjouteAccesQB(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                      bool bSansTable, bool bDuCache) {
  // A column written without its table cannot be tied to a FROM entry yet, so it is marked
  // kTABLE_PAR_NOM; otherwise the number of the entry is stored.
  const int nTable = bSansTable ? CInfoAccesQB::kTABLE_PAR_NOM : m_tabFrom.nNumTable(pszTable);
  return m_tabAcces.nAjouteAccesQB(nTable, pszTable, pszColonne, nIndice, bDuCache);
}

int CCommandeSqlRub::vnAjouteAccesQB(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                     bool bSansTable) {
  return __nAjouteAccesQB(pszTable, pszColonne, nIndice, bSansTable, false);
}

int CCommandeSqlRub::vnAjouteAccesQBDuCache(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                            bool bSansTable) {
  // Same path as vnAjouteAccesQB; the last argument marks the access as coming from the cache.
  return __nAjouteAccesQB(pszTable, pszColonne, nIndice, bSansTable, true);
}

// The reference taken first stays with the list when xAdd succeeds. If xAdd throws, it is given
// back here, so the caller has nothing to undo.
void CCommandeSqlRub::__AjouteEntree(CInfoSelect* pclEntree, const CInfoToken* pclToken,
                                     const CInfoToken* pclTokenAlias) {
  pclEntree->dwAddRef();
  if (pclToken != nullptr) pclEntree->SetPosition(*pclToken);
  if (pclTokenAlias != nullptr) pclEntree->SetTokenAlias(*pclTokenAlias);
  try {
    m_tabSelect.xAdd(pclEntree);
  } catch (...) {
    pclEntree->dwRelease();
    throw;
  }
}

// Takes over pclColonne: it goes to the new entry, or is deleted here if the entry cannot be
// created. The caller must not delete it after either outcome.
void CCommandeSqlRub::AjouteColonneSelect(CColonne* pclColonne, const wchar_t* pszAlias, const CInfoToken* pclToken,
                                          const CInfoToken* pclTokenAlias, signed char) {
  if (pclColonne == nullptr) return;
  // The entry's name: the alias, else the column's name, as it stands when
  // it is a valid name (nearly always: no copy of it made to be thrown
  // away), else made valid.
  const wchar_t* pszColonne = pclColonne->pszGetNomColonne();
  // Declared outside the block because pszNom may point into its buffer until the entry has been
  // built.
  std::wstring sValide;
  const wchar_t* pszNom = pszAlias;
  if (bNomVide(pszAlias)) {
    if (pszColonne == nullptr) pszColonne = L"";
    if (CColonne::bNomValide(pszColonne)) {
      pszNom = pszColonne;
    } else {
      sValide = sNomValide(pszColonne);
      pszNom = sValide.c_str();
    }
  }
  CInfoSelect* pcl = nullptr;
  try {
    pcl = new CInfoSelect(pclColonne, pszNom, this);
  } catch (...) {
    delete pclColonne;
    throw;
  }
  __AjouteEntree(pcl, pclToken, pclTokenAlias);
}

void CCommandeSqlRub::AjouteExpressionSelect(COpExpression* pclExpression, const wchar_t* pszAlias,
                                             const CInfoToken* pclToken, const CInfoToken* pclTokenAlias,
                                             signed char) {
  if (pclExpression == nullptr) return;
  // Ties the expression to this statement. vxCopyContext relies on that owner to recognise the
  // expressions it has to attach to the copy.
  pclExpression->SetRequete(this);
  // Unlike a column, an expression without alias gets no name made up for it: a null alias is
  // passed on.
  __AjouteEntree(new CInfoSelect(CInfoSelect::kCALCULE, pclExpression, bNomVide(pszAlias) ? nullptr : pszAlias, this),
                 pclToken, pclTokenAlias);
}

void CCommandeSqlRub::AjouteFonctionChaineSelect(COpExpression* pclExpression, const wchar_t* pszAlias,
                                                 const CInfoToken* pclTokenAlias) {
  // Goes in as an ordinary calculated entry, with no position of its own, only that of its alias.
  AjouteExpressionSelect(pclExpression, pszAlias, nullptr, pclTokenAlias, 0);
}

void CCommandeSqlRub::AjouteFonctionSelect(COpExpression* pclExpression, const wchar_t* pszAlias,
                                           const CInfoToken* pclTokenAlias) {
  if (pclExpression == nullptr) return;
  pclExpression->SetRequete(this);
  // The kind kAGREGAT is what piEnumRubriqueAll tests to leave out an aggregate without argument,
  // so an aggregate must be added here and not through AjouteExpressionSelect.
  __AjouteEntree(new CInfoSelect(CInfoSelect::kAGREGAT, pclExpression, bNomVide(pszAlias) ? nullptr : pszAlias, this),
                 nullptr, pclTokenAlias);
}

COpParametre* CCommandeSqlRub::AjouteParametre(unsigned nNumero, const wchar_t* pszNom, ePARAMTYPE eType,
                                               const CInfoToken* pclToken) {
  ReserveUnDePlus(m_tabParametres);
  auto* pcl = new COpParametre(nNumero, pszNom, eType, pclToken);
  pcl->dwAddRef();
  pcl->SetRequete(this);
  m_tabParametres.push_back(pcl);
  // Everything in the list at this moment counts as the statement's own and will be released by
  // vTerm. Parameters must therefore be added before __RemplieParamSousRequetes appends borrowed
  // ones.
  m_nParametresPropres = static_cast<int>(m_tabParametres.size());
  return pcl;
}

// The list takes a reference of its own and the caller keeps the one it had, as vbReplaceView
// shows by releasing it afterwards. The result is the sub-query's place in the list, or -1 for
// null. The FROM entry is not made here but by _vAjouteSousRequeteFrom.
int CCommandeSqlRub::SousRequeteFrom(CRequeteSelect* pclSousRequete, const wchar_t* pszAlias) {
  if (pclSousRequete == nullptr) return -1;
  ReserveUnDePlus(m_tabSousRequetes);
  // The first alias stays its name; an empty one is made from its address.
  pclSousRequete->SetAlias(pszAlias);
  pclSousRequete->dwAddRef();
  m_tabSousRequetes.push_back(pclSousRequete);
  return static_cast<int>(m_tabSousRequetes.size()) - 1;
}

void CCommandeSqlRub::SetProjection() {
  // Sized on the accesses recorded so far and then cleared, so it has to be called again once
  // accesses have been added.
  m_clProjection.Resize(m_tabAcces.nGetNbAcces());
  m_clProjection.ClearAlBits();
}

void CCommandeSqlRub::Analyse(ITableManager*) {
  // The projection is set up before the select list is analysed, from the accesses known at that
  // time.
  SetProjection();
  m_tabSelect.Analyse(this);
}

bool CCommandeSqlRub::bGetSQL_FROM(CXYString<wchar_t>* psSortie) const {
  // The 7 is the length of the text: carriage return, line feed, the four letters of FROM and the
  // space.
  psSortie->nConcat(L"\r\nFROM ", 7);
  return m_tabFrom.bGetSQL(psSortie);
}

// ---- Check.

bool CCommandeSqlRub::bVerification(CCorrecteurSql* pclCorrecteur) {
  // A statement already placed on the server is not checked here: only its table names are
  // collected, sub-queries included.
  if (clGetQuiExecute().bExecuteOnQuillbaseServer()) {
    _InitTabFichierRequete(&clGetTabFichiers(), 1, 1);
    return true;
  }
  if (!_bVerifie(pclCorrecteur)) return false;
  // Asked a second time because _bVerifie runs the placement, which can change the answer between
  // the two tests.
  if (clGetQuiExecute().bExecuteOnQuillbaseServer()) _InitTabFichierRequete(&clGetTabFichiers(), 1, 1);
  return true;
}

bool CCommandeSqlRub::_bVerifie(CCorrecteurSql* pclCorrecteur) {
  // The order matters: the first half completes the FROM list and the placement, which the second
  // half uses to decide whether the select list needs checking. A failure in the first half skips
  // the second.
  return _bVerifieStart(pclCorrecteur) && _bVerifieEnd(pclCorrecteur);
}

bool CCommandeSqlRub::_bVerifieStart(CCorrecteurSql* pclCorrecteur) {
  // Comes first because both the check of the FROM list and the placement walk m_tabFrom and must
  // find the sub-queries' entries there.
  _vAjouteSousRequeteFrom();
  // What must run here is checked here, sub-queries included.
  if (clGetQuiExecute().bMustExecuteOnClient())
    pclCorrecteur->SetOptions(static_cast<u8>(pclCorrecteur->byGetOptions() | CCorrecteurSql::kOPTION_VERIFIE_CLIENT));
  for (std::size_t i = 0; i < m_tabSousRequetes.size(); ++i) {
    // Sub-queries are checked before this statement borrows their parameters and before its
    // placement, which reads the execution flags their own check has set.
    if (!m_tabSousRequetes[i]->bVerification(pclCorrecteur)) return false;
  }
  __RemplieParamSousRequetes();
  if (!m_tabFrom.bVerifie(pclCorrecteur, this)) return false;
  return bVerifiePlacement(pclCorrecteur, &clGetQuiExecute());
}

bool CCommandeSqlRub::_bVerifieEnd(CCorrecteurSql* pclCorrecteur) {
  // A DELETE or a DROP has no select list to check.
  if (m_eType == eRequeteDelete || m_eType == eRequeteDrop) return true;
  const bool bClient = (pclCorrecteur->byGetOptions() & CCorrecteurSql::kOPTION_VERIFIE_CLIENT) != 0;
  // A server statement skips the check of its select list, unless the list needs expanding or the
  // corrector carries the client option.
  if (clGetQuiExecute().bExecuteOnQuillbaseServer() && !m_tabSelect.bNeedExpension() && !bClient) return true;
  return m_tabSelect.bVerifie(pclCorrecteur, this, m_eType);
}

// For server execution the tables inside the sub-query are listed directly; otherwise the
// sub-query itself becomes a FROM entry. The nNumRequete test adds it once, so a second check of
// the statement does not double it.
void CCommandeSqlRub::_vAjouteSousRequeteFrom() {
  for (CRequeteSelect* pcl : m_tabSousRequetes) {
    if (clGetQuiExecute().bExecuteOnQuillbaseServer()) {
      __AjouteFichierSousRequeteFrom(pcl);
    } else if (m_tabFrom.nNumRequete(pcl) == CTableauFrom::kAUCUNE) {
      // The entry stands where the sub-query (or the view it replaces) was
      // written.
      const int n = m_tabFrom.AjouteTable(pcl, pcl->vpszGetNomRequete());
      if (CInfoFrom* pclEntree = m_tabFrom.pclGetTable(n)) pclEntree->SetTokenNom(pcl->clGetToken());
    }
  }
}

void CCommandeSqlRub::AddSubQueryInEachFromArray() {
  for (CRequeteSelect* pcl : m_tabSousRequetes) {
    // The same entry as _vAjouteSousRequeteFrom makes for client execution, but whatever the
    // placement, without a position token, and repeated down through the nested sub-queries.
    if (m_tabFrom.nNumRequete(pcl) == CTableauFrom::kAUCUNE) m_tabFrom.AjouteTable(pcl, pcl->vpszGetNomRequete());
    pcl->AddSubQueryInEachFromArray();
  }
}

void CCommandeSqlRub::__AjouteFichierSousRequeteFrom(CRequeteSelect* pclSous) {
  // Nested sub-queries first, so the tables come in from the deepest level outwards.
  for (CRequeteSelect* pcl : pclSous->m_tabSousRequetes) __AjouteFichierSousRequeteFrom(pcl);
  for (int i = 0; i < pclSous->m_tabFrom.nGetNbTable(); ++i) {
    const CInfoFrom* pcl = pclSous->m_tabFrom.pclGetTable(i);
    // An entry with a source stands for a sub-query and names no table; the recursion above brings
    // in the tables of the listed sub-queries.
    if (pcl->pclGetSource() != nullptr) continue;
    // Looked up under the name the entry is known by, so a table already present in this statement
    // under that name is not added again.
    if (m_tabFrom.nNumTable(pcl->vpszGetNomFrom()) >= 0) continue;
    m_tabFrom.nAjouteTable(pcl->pszGetNom(), pcl->pszGetAlias(), &pcl->clGetTokenNom(), &pcl->clGetTokenAlias());
  }
}

void CCommandeSqlRub::__RemplieParamSousRequetes() {
  if (m_nParametresPropres == 0 && !m_tabParametres.empty())
    m_nParametresPropres = static_cast<int>(m_tabParametres.size());
  // Borrowed parameters are those past the own ones: the list is rebuilt
  // each time so that a second check does not list them twice.
  m_tabParametres.resize(static_cast<std::size_t>(m_nParametresPropres));
  for (CRequeteSelect* pclSous : m_tabSousRequetes) {
    // Borrowed parameters are appended without a reference: they live as long as the sub-query
    // that owns them. With 2 own and a sub-query holding 3, the list has 5 and the own count stays
    // at 2.
    for (COpParametre* pcl : pclSous->m_tabParametres) m_tabParametres.push_back(pcl);
  }
}

// ---- Tables.

void CCommandeSqlRub::InitTabFichierRequete(signed char bVide, signed char bSousRequetes) {
  _InitTabFichierRequete(&clGetTabFichiers(), bVide, bSousRequetes);
}

void CCommandeSqlRub::_InitTabFichierRequete(CTStringArray* pclTab, signed char, signed char bSousRequetes) {
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    // A sub-query's entry names no table: its tables come below.
    if (m_tabFrom.pclGetTable(i)->pclGetSource() != nullptr) continue;
    const wchar_t* psz = m_tabFrom.pclGetTable(i)->pszGetNom();
    // A name is added only if the search does not find it, which lets the sub-queries below write
    // into the same list without repeating a table they share.
    if (pclTab->nRecherche(psz, 0, 0) < 0) pclTab->Ajoute(psz);
  }
  if (bSousRequetes != 0) {
    for (CRequeteSelect* pcl : m_tabSousRequetes) pcl->_InitTabFichierRequete(pclTab, 0, 1);
  }
  // Tables read by conditions are added last, after those of the FROM list and its sub-queries.
  _vInitTabFichierWhere(pclTab);
}

void CCommandeSqlRub::GetTableDependancy(CTStringArray* pclTab) const {
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    const CInfoFrom* pcl = m_tabFrom.pclGetTable(i);
    // Follows the sources of the FROM entries and not m_tabSousRequetes, so a sub-query that has
    // not been entered in the FROM list yet contributes nothing.
    if (auto* pclSous = dynamic_cast<const CCommandeSqlRub*>(pcl->pclGetSource())) {
      pclSous->GetTableDependancy(pclTab);
    } else if (pclTab->nRecherche(pcl->pszGetNom(), 0, 0) < 0) {
      pclTab->Ajoute(pcl->pszGetNom());
    }
  }
}

void CCommandeSqlRub::AddViewNameInFrom(const wchar_t* pszVue) {
  // Marks the tables as coming from the view's code. ConvertTableToPhysicalName leaves entries
  // with such a mark alone.
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) m_tabFrom.pclGetTable(i)->pclGetTableauView()->AddView(pszVue);
  for (CRequeteSelect* pcl : m_tabSousRequetes) pcl->AddViewNameInFrom(pszVue);
}

void CCommandeSqlRub::ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes) {
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    CInfoFrom* pcl = m_tabFrom.pclGetTable(i);
    if (auto* pclSous = dynamic_cast<CCommandeSqlRub*>(pcl->pclGetSource())) {
      pclSous->ConvertTableToPhysicalName(piTM, bSousRequetes);
      continue;
    }
    if (pcl->clGetVues().GetNbView() != 0) continue;
    _CXErrorModule28 clErreur;
    // A view has no physical table. As false can also mean that the question failed, clErreur is
    // looked at before going on.
    if (piTM->vbIsSQLView(pcl->pszGetNom(), nullptr, &clErreur)) continue;
    if (bErreurRemplie(clErreur)) throw clErreur;
    std::wstring sPhysique;
    const bool bTrouve = piTM->vbGetTablePhysicalName(pcl->pszGetNom(), sPhysique, &clErreur);
    if (bErreurRemplie(clErreur)) throw clErreur;
    // The logical name stays as the alias.
    if (bNomVide(pcl->pszGetAlias())) pcl->SetAlias(pcl->pszGetNom());
    pcl->SetNom(bTrouve ? sPhysique.c_str() : L"");
  }
  if (bSousRequetes != 0) {
    for (CRequeteSelect* pcl : m_tabSousRequetes) pcl->ConvertTableToPhysicalName(piTM, bSousRequetes);
  }
}

void CCommandeSqlRub::ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) {
  if (piAnalyse == nullptr) return;
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    CInfoFrom* pcl = m_tabFrom.pclGetTable(i);
    if (pcl->pclGetSource() != nullptr) {
      auto* pclSous = dynamic_cast<CCommandeSqlRub*>(pcl->pclGetSource());
      // A sub-query that is also in m_tabSousRequetes is left to the loop at the end, so it is
      // converted once and not twice.
      const bool bDansListe = std::find(m_tabSousRequetes.begin(), m_tabSousRequetes.end(), pclSous) !=
                              m_tabSousRequetes.end();
      if (pclSous != nullptr && !bDansListe) pclSous->ConvertTableToLogicalName(piAnalyse);
      continue;
    }
    IFichierGenerique* piFichier = piAnalyse->piGetFichier(pcl->pszGetNom());
    if (piFichier == nullptr) continue;
    // The name is copied before Release, because the pointer belongs to the file object and may
    // not outlive it.
    const std::wstring sLogique = piFichier->pszGetNom() != nullptr ? piFichier->pszGetNom() : L"";
    piFichier->Release();
    // Without a logical name the entry keeps the one it has.
    if (!sLogique.empty()) pcl->SetNom(sLogique.c_str());
  }
  for (CRequeteSelect* pcl : m_tabSousRequetes) pcl->ConvertTableToLogicalName(piAnalyse);
}

void CCommandeSqlRub::vNormalizeFrom(CXYString<wchar_t>* psTexte, ITableManager* piTM) const {
  if (psTexte == nullptr || piTM == nullptr) return;
  // Goes from the last entry to the first: a replacement of another length shifts the text after
  // it, while the positions of the entries written before it stay valid.
  for (int i = m_tabFrom.nGetNbTable() - 1; i >= 0; --i) {
    const CInfoFrom* pcl = m_tabFrom.pclGetTable(i);
    if (pcl->pclGetSource() != nullptr) continue;
    const wchar_t* pszOrigine = piTM->pszSQL_GetOriginalName(pcl->pszGetNom());
    // Nothing to replace when the manager knows no original name or gives the name already
    // written.
    if (pszOrigine == nullptr || bMemeNom(pszOrigine, pcl->pszGetNom())) continue;
    const CInfoToken& t = pcl->clGetTokenNom();
    const int nDebut = t.nColonneDebut;
    // Both columns are part of the name, hence the 1: columns 14 to 19 make 6 characters.
    const int nLongueur = static_cast<int>(t.nColonneFin) - nDebut + 1;
    // Positions that are empty or run past the end do not belong to this text, and the entry is
    // left as written.
    if (nLongueur <= 0 || nDebut + nLongueur > psTexte->nGetLongueur()) continue;
    std::wstring sNouveau = pszOrigine;
    const bool bAliasPropre = !bNomVide(pcl->pszGetAlias()) && !bMemeNom(pcl->pszGetAlias(), pcl->pszGetNom());
    // Without an alias of its own the table keeps its old name as alias, since columns may be
    // qualified with it. If CLIENT is originally cli01, "CLIENT" becomes "cli01 CLIENT", while
    // "CLIENT c" becomes "cli01 c".
    if (!bAliasPropre) {
      sNouveau += L' ';
      sNouveau += pcl->pszGetNom();
    }
    psTexte->Remplace(nDebut, nLongueur, sNouveau.c_str(), static_cast<int>(sNouveau.size()));
  }
}

// ---- Views.

CRequeteSelect* CCommandeSqlRub::xpclCommandeDeVue(const std::wstring&) { return nullptr; }

// False means the view was not merged and vbReplaceView makes a sub-query of it. An override that
// returns true must have made the entry name the view's own table, because vbReplaceView then
// examines the same entry again.
bool CCommandeSqlRub::_vbPrendVueCible(CInfoFrom*, CRequeteSelect*) { return false; }

bool CCommandeSqlRub::vbReplaceView(
    ITableManager* piTM, CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>* pclDependances,
    CXError* pclErreur) {
  if (m_eType != eRequeteSelect && m_eType != eRequeteUnion && m_eType != eRequeteUpdate &&
      m_eType != eRequeteInsert && m_eType != eRequeteDelete)
    return true;
  if (piTM == nullptr) return true;
  // Bounds the merges of the written view. Once 64 have been made, the entry is treated like any
  // other view and becomes a sub-query.
  constexpr int kFUSIONS_MAX = 64;
  int nFusions = 0;
  // No increment in the header: an entry is passed only when it turns out not to be a view. After
  // a merge or a removal, the same position holds something still to be examined.
  for (int i = 0; i < m_tabFrom.nGetNbTable();) {
    CInfoFrom* pcl = m_tabFrom.pclGetTable(i);
    std::wstring sCode;
    if (pcl->pclGetSource() != nullptr || !piTM->vbIsSQLView(pcl->pszGetNom(), &sCode, pclErreur)) {
      // False from vbIsSQLView covers both "not a view" and a failure; only the error level tells
      // them apart.
      if (pclErreur != nullptr && bErreurRemplie(*pclErreur)) return false;
      ++i;
      continue;
    }
    CRequeteSelect* pclVue = xpclCommandeDeVue(sCode);
    if (pclVue == nullptr) {
      // Never a silent failure: the caller throws the error it is given.
      if (pclErreur != nullptr) pclErreur->Copy(_CXErrorModule28(nullptr, ERRSQL_INTERNE, pcl->pszGetNom()));
      return false;
    }
    // The view an UPDATE or a DELETE writes, merged into the statement:
    // the entry then names its table, a view in its turn perhaps (a view
    // that names itself through others stops the merges).
    if (i == 0 && (m_eType == eRequeteUpdate || m_eType == eRequeteDelete) && nFusions < kFUSIONS_MAX) {
      bool bPrise = false;
      try {
        bPrise = _vbPrendVueCible(pcl, pclVue);
      } catch (...) {
        pclVue->dwRelease();
        throw;
      }
      if (bPrise) {
        pclVue->dwRelease();
        ++nFusions;
        // The merge has copied what it needs, so the view's statement is released, and the loop
        // returns to entry 0 without advancing.
        continue;
      }
    }
    // The names are taken now because Supprime(i) below removes the entry they are read from.
    const std::wstring sVue = pcl->pszGetNom();
    CXCachedString sVueCachee;
    sVueCachee.SetCached(pcl->pszGetNom());
    const std::wstring sAlias = bNomVide(pcl->pszGetAlias()) ? sVue : std::wstring(pcl->pszGetAlias());
    try {
      pclVue->SetCodeSQLSousRequete(CXYString<wchar_t>(sCode.c_str()));
      // The sub-query takes the position at which the view was written; _vAjouteSousRequeteFrom
      // later gives it to the new FROM entry.
      pclVue->clGetToken() = pcl->clGetTokenNom();
      const int nSous = SousRequeteFrom(pclVue, sAlias.c_str());
      if (pclDependances != nullptr) {
        // The key is the name used in the statement and the value the view: "FROM VClient c"
        // records c for VClient, and without an alias both are VClient.
        CXYString<wchar_t> sCle(sAlias.c_str());
        CXYString<wchar_t> sValeur(sVue.c_str());
        pclDependances->xAddElement(sCle, sValeur);
      }
      // The following entry moves into position i, so i is not advanced: from A, V, B with V a
      // view at 1, B is examined next at 1. The sub-query does not enter the FROM list here; until
      // _vAjouteSousRequeteFrom runs, the joins reach it through nSous.
      m_tabFrom.Supprime(i);
      _vRemplaceTableByQueryInJoin(i, nSous);
      pclVue->AddViewNameInFrom(sVueCachee.pszGetOuVide());
      pclVue->m_byRub |= kDEPUIS_VUE;
    } catch (...) {
      // Gives back only the creation's reference. If SousRequeteFrom had already stored the
      // sub-query, the list still holds its own until vTerm.
      pclVue->dwRelease();
      throw;
    }
    pclVue->dwRelease();  // the creation's reference: the list holds it
  }
  // The sub-queries just made from views are in this list too, so a view defined over other views
  // is expanded level by level.
  for (std::size_t i = 0; i < m_tabSousRequetes.size(); ++i) {
    if (!m_tabSousRequetes[i]->vbReplaceView(piTM, pclDependances, pclErreur)) return false;
  }
  // A sub-query of a condition or of a SET list reads a view as a FROM
  // entry does: by its code.
  for (std::size_t i = 0; i < m_tabOpSousRequetes.size(); ++i) {
    CRequeteSelect* pcl = m_tabOpSousRequetes[i] != nullptr ? m_tabOpSousRequetes[i]->pclGetRequete() : nullptr;
    // An operator may refer back to this very statement; following it would recurse without end.
    if (pcl != nullptr && static_cast<CCommandeSqlRub*>(pcl) != this &&
        !pcl->vbReplaceView(piTM, pclDependances, pclErreur))
      return false;
  }
  return true;
}

// ---- Parameters and sub-queries.

bool CCommandeSqlRub::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  // Goes down into the FROM sub-queries and stops at the first failure, leaving those already
  // handled changed.
  for (CRequeteSelect* pcl : m_tabSousRequetes) {
    if (!pcl->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  }
  return true;
}

void CCommandeSqlRub::xCreeDataAccessSousRequete(CRequeteManager* pclManager, int nMode, ITableManager* piTM) const {
  // Concerns the sub-queries held by operators, in conditions for instance; the FROM sub-queries
  // in m_tabSousRequetes are not touched here.
  for (COpSousRequete* pcl : m_tabOpSousRequetes) pcl->xCreeDataAccessSousRequete(pclManager, nMode, piTM);
}

// ---- Placement.

bool CCommandeSqlRub::bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclQui) {
  // A decision already made is final: the rest of the tree can ask again without looking at the
  // tables a second time.
  if (pclQui->m_bDecide || CCommandeSql::vbIsModeOptim()) return true;
  if (m_tabFrom.nGetNbTable() > 0) {
    if (!_bVerifiePlacement(pclCorrecteur, pclQui)) return false;
    // One table that needs the client settles the matter for the whole statement, so the
    // sub-queries are not looked at.
    if (pclQui->bMustExecuteOnClient()) {
      pclQui->m_bDecide = 1;
      return true;
    }
  }
  // The statement's own tables come first, then the FROM sub-queries, those of operators and the
  // union members. All report into the same pclQui, so a table in a condition is weighed against
  // the connection found for the FROM list.
  std::vector<CCommandeSql*> tabAutres(m_tabSousRequetes.begin(), m_tabSousRequetes.end());
  for (COpSousRequete* pcl : m_tabOpSousRequetes) tabAutres.push_back(pcl->pclGetRequete());
  for (int i = 1; i < nGetNbReqUnion(); ++i) tabAutres.push_back(dynamic_cast<CCommandeSql*>(piGetReqUnion(i)));
  for (CCommandeSql* pcl : tabAutres) {
    // A union member may be missing or not a CCommandeSql, which leaves a null, and an operator
    // may name this statement, which would recurse.
    if (pcl == nullptr || pcl == this) continue;
    if (!pcl->bVerifiePlacement(pclCorrecteur, pclQui)) return false;
    if (pclQui->bMustExecuteOnClient()) {
      pclQui->m_bDecide = 1;
      return true;
    }
    // The call just made has set m_bDecide on the shared pclQui. Left set, it would make the next
    // statement return at the first line without being examined.
    pclQui->m_bDecide = 0;
  }
  pclQui->m_bDecide = 1;
  return true;
}

namespace {

// A connection held for one FROM entry: the binder's reference (given back
// with nExternalRelease) or one taken on a sub-query's (Release).
class CConnexionEntree {
 public:
  CConnexionEntree() = default;
  // Two copies would each give back the one reference held, so copying is ruled out.
  CConnexionEntree(const CConnexionEntree&) = delete;
  CConnexionEntree& operator=(const CConnexionEntree&) = delete;
  ~CConnexionEntree() { Libere(); }
  // Takes over the reference that came with pi and adds none; the binder has already counted it.
  void SetExterne(INAConnectionDescription* pi) {
    Libere();
    m_pi = pi;
    m_bExterne = true;
  }
  void SetPartagee(INAConnectionDescription* pi) {
    Libere();
    // This connection still belongs to the sub-query it comes from, so a reference is added here
    // and Libere gives it back.
    if (pi != nullptr) pi->AddRef();
    m_pi = pi;
    m_bExterne = false;
  }
  void Libere() {
    if (m_pi == nullptr) return;
    if (m_bExterne) {
      m_pi->nExternalRelease();
    } else {
      m_pi->Release();
    }
    // Cleared so that a second call, such as the destructor's after an early release, does
    // nothing.
    m_pi = nullptr;
  }
  INAConnectionDescription* pi() const { return m_pi; }

 private:
  INAConnectionDescription* m_pi = nullptr;
  bool m_bExterne = false;
};

}  // namespace

bool CCommandeSqlRub::_bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclQui) {
  // A true result does not mean server execution: it also covers the decision for the client,
  // which the caller reads from pclQui. False means that the binder failed. The rule applied entry
  // by entry is that all tables must be reachable through one place, else the client joins them.
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
    const CInfoFrom* pclFrom = m_tabFrom.pclGetTable(i);
    const wchar_t* pszNom = pclFrom->pszGetNom();
    auto* pclSous = dynamic_cast<CCommandeSqlRub*>(pclFrom->pclGetSource());
    bool bRequete = false;
    bool bExterne = false;
    CConnexionEntree clCnx;
    // An error already present before the call must not be taken for one raised by this entry.
    const bool bErreurAvant = pclErreur != nullptr && pclErreur->bErreurLevee();
    try {
      INAConnectionDescription* piConnexion = nullptr;
      pclCorrecteur->vxPlacementTable(pszNom, &bRequete, &bExterne, &piConnexion);
      // Handed over at once, so that the many returns below give the connection back through the
      // destructor.
      clCnx.SetExterne(piConnexion);
    } catch (...) {
      return false;
    }
    // An error the binder raised ends the decision.
    if (!bErreurAvant && pclErreur != nullptr && pclErreur->bErreurLevee()) return false;
    // The way out for client execution: it releases the connection, marks pclQui and returns true
    // because nothing failed.
    const auto local = [&] {
      clCnx.Libere();
      pclQui->SetQBClient();
      return true;
    };
    if (!bExterne) {
      // DUAL without connection or sub-query holds no stored data, so it leaves the placement
      // open.
      if (clCnx.pi() == nullptr && pclSous == nullptr && bMemeNom(pszNom, L"DUAL")) continue;
    } else if (bRequete || pclQui->m_bLocal || pclQui->m_bTableServeur || pclQui->m_bRequeteServeur ||
               pclQui->m_bRequeteExterne) {
      // An external entry cannot join a statement that already has a local, server or
      // external-query entry. With a server table first and an external one second,
      // m_bTableServeur is set and the client takes over.
      return local();
    }
    // The binder knows no connection for a sub-query, but one that runs on the server has settled
    // on its own, which stands in for the entry's.
    if (pclSous != nullptr && clCnx.pi() == nullptr && pclSous->clGetQuiExecute().bExecuteOnQuillbaseServer())
      clCnx.SetPartagee(pclSous->clGetQuiExecute().piGetConnexion());
    bool bServeur = false;
    bool bEntreeExterne = bExterne;
    bool bLocal = false;
    INAConnectionDescription* piTenue = pclQui->piGetConnexion();
    // Without a connection the entry is classified by its sub-query's flags, and a plain table
    // counts as local. If earlier entries settled on a provider other than the local one, the
    // client is chosen straight away.
    if (clCnx.pi() == nullptr) {
      if (piTenue != nullptr && piTenue->eGetProvider() != kPROVIDER_LOCAL) return local();
      if (pclSous != nullptr) {
        const CQuiExecute& q = pclSous->clGetQuiExecute();
        if (q.m_bTableServeur || q.m_bRequeteServeur) {
          bServeur = true;
        } else if (q.m_bTableExterne || q.m_bRequeteExterne) {
          bEntreeExterne = true;
        } else {
          bLocal = true;
        }
      } else {
        bLocal = true;
      }
    } else {
      const int eProvider = clCnx.pi()->eGetProvider();
      // Two different connections are compatible when their providers agree and, for
      // kPROVIDER_SERVEUR, when they also reach the same server. The same connection object needs
      // no comparison.
      if (piTenue != nullptr && piTenue != clCnx.pi()) {
        if (piTenue->eGetProvider() != eProvider ||
            (eProvider == kPROVIDER_SERVEUR && !piTenue->vbUseSameServerQBCS(nullptr, clCnx.pi())))
          return local();
      } else if (piTenue == nullptr && i != 0 && eProvider != kPROVIDER_LOCAL) {
        return local();
      }
      if (eProvider == kPROVIDER_SERVEUR) {
        bServeur = true;
      } else if (eProvider == kPROVIDER_LOCAL) {
        bLocal = true;
      }
      // From here on this is the connection the following entries are compared with. The entry's
      // own reference is given back only after pclQui has received it.
      pclQui->SetConnexion(clCnx.pi());
      clCnx.Libere();
    }
    // One local entry is enough to choose the client, as is a server entry following an external
    // one. The opposite order is caught by the test on bExterne above.
    if (bLocal || (bServeur && (pclQui->m_bTableExterne || pclQui->m_bRequeteExterne))) return local();
    // Remembers what kind of entry was met, so that the following entries, and the statements
    // examined next with the same pclQui, can be held against it.
    if (bRequete) {
      if (bEntreeExterne) {
        pclQui->m_bRequeteExterne = 1;
      } else if (bServeur) {
        pclQui->m_bRequeteServeur = 1;
      }
    } else if (bEntreeExterne) {
      pclQui->m_bTableExterne = 1;
    } else if (bServeur) {
      pclQui->m_bTableServeur = 1;
    }
    if (bEntreeExterne) {
      CTString sBase;
      try {
        sBase = pclCorrecteur->clGetNomBaseExt(pszNom);
      } catch (...) {
        return false;
      }
      // The first external entry fixes the database and each later one must name the same;
      // otherwise no single database could run the statement.
      if (pclQui->m_sNomBase.bEstVide()) {
        pclQui->m_sNomBase = sBase;
      } else if (!bMemeNom(pclQui->m_sNomBase.pszGet(), sBase.pszGet())) {
        return local();
      }
    }
  }
  return true;
}

// ---- Copies.

void CCommandeSqlRub::xDuplique(const CCommandeSqlRub* pclSource, signed char bProfond) {
  // Sub-queries are not duplicated here but by xDupliqueSubQuery, which has to run afterwards
  // because it redirects the FROM entries copied below.
  CCommandeSql::xDuplique(pclSource, bProfond);
  m_nCurseurSelect = pclSource->m_nCurseurSelect;
  m_nCurseurAll = pclSource->m_nCurseurAll;
  m_nCurseurFrom = pclSource->m_nCurseurFrom;
  m_nCurseurParametre = pclSource->m_nCurseurParametre;
  // kPRINCIPALE_COMPTEE is left out on purpose: it says that this very object holds a reference to
  // the main statement, and it is set only after vAddRef. Copied blindly, it would make vTerm
  // release a reference never taken.
  constexpr u8 kCOPIES = kCORRELEE | kMEMBRE_UNION | kMODE_EXECUTION;
  m_byRub = static_cast<u8>((m_byRub & ~kCOPIES) | (pclSource->m_byRub & kCOPIES));
  m_piPrincipale = pclSource->m_piPrincipale;
  // A SELECT duplicated for a query mode with bit 3 holds its main
  // statement: the duplicate may outlive the original's tree.
  const auto* pclSelect = dynamic_cast<const CRequeteSelect*>(pclSource);
  if (m_piPrincipale != nullptr && pclSelect != nullptr &&
      (pclSource->m_eType == eRequeteSelect || pclSource->m_eType == eRequeteUnion) &&
      (pclSelect->dwGetQueryFlags() & 0x08) != 0) {
    m_piPrincipale->vAddRef();
    m_byRub |= kPRINCIPALE_COMPTEE;
  }
  m_piTableManager = pclSource->m_piTableManager;
  m_tabAgregats.reserve(pclSource->m_tabAgregats.size());
  // The aggregates are shared with the source, each with one more reference, and not copied as
  // vxCopyContext does.
  for (CColonneAgregat* pcl : pclSource->m_tabAgregats) vxAjouteColonneAgregat(pcl);
  m_tabFrom.xDuplique(&pclSource->m_tabFrom);
  m_tabSelect.xDuplique(&pclSource->m_tabSelect, this);
  m_tabAcces.xDuplique(&pclSource->m_tabAcces);
}

void CCommandeSqlRub::xDupliqueSubQuery(const CCommandeSqlRub* pclSource, signed char bProfond) {
  for (CRequeteSelect* pcl : pclSource->m_tabSousRequetes) {
    CRequeteSelect* pclCopie = pcl->xpclDuplique(bProfond);
    if (pclCopie == nullptr) continue;
    pclCopie->SetNomRequete(pcl->vpszGetNomRequete());
    // The list's reference is taken before the insertion and given back if the insertion throws.
    pclCopie->dwAddRef();
    try {
      m_tabSousRequetes.push_back(pclCopie);
    } catch (...) {
      pclCopie->dwRelease();
      throw;
    }
    // The FROM entries of the duplicate read the duplicate sub-query, not
    // the source's, which may end first.
    for (int i = 0; i < m_tabFrom.nGetNbTable(); ++i) {
      CInfoFrom* pclEntree = m_tabFrom.pclGetTable(i);
      // The comparison goes through CCommandeSql, the type in which a source is held, so both
      // sides are addresses of the same base.
      if (pclEntree->pclGetSource() == static_cast<const CCommandeSql*>(pcl)) pclEntree->SetSource(pclCopie);
    }
  }
}

ICommandeForOp* CCommandeSqlRub::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                 unsigned nFlags) {
  CCommandeSql* pcl = vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
  return pcl != nullptr ? pcl->vpiGetCommandeForOp() : nullptr;
}

bool CCommandeSqlRub::bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies,
                                                 unsigned nFlags) {
  return ICommandeForOp::bGetInterfaceHashReference(ppi, pclCopies, nFlags);
}

void CCommandeSqlRub::vxCopyContext(CContext* pclContexte, CCommandeSql* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  // The overload is chosen by the source's real type: a source that is not a CCommandeSqlRub, or
  // is null, has only its base part copied.
  if (auto* pcl = dynamic_cast<CCommandeSqlRub*>(pclSource)) {
    vxCopyContext(pclContexte, pcl, pclCopies, piInfo, nFlags);
  } else {
    CCommandeSql::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
}

void CCommandeSqlRub::vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  CCommandeSql::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  ICommandeForOp::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_nCurseurSelect = pclSource->m_nCurseurSelect;
  m_nCurseurAll = pclSource->m_nCurseurAll;
  constexpr u8 kCOPIES = kCORRELEE | kMEMBRE_UNION | kPRINCIPALE_COMPTEE | kMODE_EXECUTION;
  // The bit for a counted main statement is cleared in the copy whatever the source has, and is
  // set again at the end once the copy has taken its own reference.
  m_byRub = static_cast<u8>((m_byRub & ~kCOPIES) | (pclSource->m_byRub & (kCOPIES & ~kPRINCIPALE_COMPTEE)));
  m_clProjection = pclSource->m_clProjection;
  m_sNomRequete = pclSource->m_sNomRequete;
  // The same pclCopies goes through each of these copies, so an object reached by two roads can be
  // found again instead of being copied twice.
  m_tabAcces.vxCopyContext(pclContexte, &pclSource->m_tabAcces, pclCopies, piInfo, nFlags);
  m_tabFrom.vxCopyContext(pclContexte, &pclSource->m_tabFrom, pclCopies, piInfo, nFlags);
  m_tabSelect.vxCopyContext(pclContexte, &pclSource->m_tabSelect, pclCopies, piInfo, nFlags);
  // Column entries belong to the copy, and so do their expressions (an
  // expression's copy keeps its owner for the statement to map): one left
  // on the source would reach it after the source has gone.
  for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
    CInfoSelect* pcl = m_tabSelect.pclGet(i);
    // Only what pointed at the source is redirected; an entry that belongs to another statement
    // keeps its owner.
    if (pcl->piGetCommande() == static_cast<ICommandeForOp*>(pclSource)) pcl->SetCommande(this);
    COpExpression* pclExpression = pcl->pclGetExpression();
    if (pclExpression != nullptr && pclExpression->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource))
      pclExpression->SetRequete(this);
  }
  for (CColonneAgregat* pcl : pclSource->m_tabAgregats) {
    void* pv = nullptr;
    CColonneAgregat* pclCopie = nullptr;
    // The map is keyed by the address of the IInfoRubrique base, and that address may differ from
    // the object's when there are several bases. The stored pointer must be cast back through that
    // same base.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pcl), &pv, nullptr)) {
      pclCopie = static_cast<CColonneAgregat*>(static_cast<IInfoRubrique*>(pv));
    } else {
      pclCopie = pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    // A missing copy is an error and not an entry to skip, since the copied statement would lack
    // an aggregate its source has.
    if (pclCopie == nullptr) throw std::bad_alloc();
    vxAjouteColonneAgregat(pclCopie);
    // The argument the aggregate evaluates belongs to the copy too.
    CColonneCalcAgregat* pclCalc = pclCopie->pclGetColonneCalc();
    COpExpression* pclArgument = pclCalc != nullptr && pclCalc->pclGetEvaluateur() != nullptr
                                     ? pclCalc->pclGetEvaluateur()->pclGetExpression()
                                     : nullptr;
    if (pclArgument != nullptr && pclArgument->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource))
      pclArgument->SetRequete(this);
  }
  for (CRequeteSelect* pcl : pclSource->m_tabSousRequetes) {
    void* pv = nullptr;
    CRequeteSelect* pclCopie = nullptr;
    // The key is the CCommandeSql base here, so the result goes back through CCommandeSql before
    // it becomes a CRequeteSelect.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CCommandeSql*>(pcl), &pv, nullptr)) {
      pclCopie = static_cast<CRequeteSelect*>(static_cast<CCommandeSql*>(pv));
    } else {
      pclCopie = static_cast<CRequeteSelect*>(pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
    }
    if (pclCopie == nullptr) throw std::bad_alloc();
    ReserveUnDePlus(m_tabSousRequetes);
    // The list takes its own reference, whether the copy comes from the map or has just been made.
    pclCopie->dwAddRef();
    m_tabSousRequetes.push_back(pclCopie);
  }
  // The sub-queries of the conditions and the select list, which the road
  // runs before the statement: the nodes the copied trees hold (the map's),
  // else copied now for the trees to find.
  for (COpSousRequete* pcl : pclSource->m_tabOpSousRequetes) {
    COpExpression* pclCopie = COpExpression::s_pclCopie(pcl, pclContexte, pclCopies, piInfo, nFlags);
    auto* pclOp = dynamic_cast<COpSousRequete*>(pclCopie);
    if (pclOp == nullptr) throw std::bad_alloc();
    // The operator is owned by this copy only if the source owned the original; one that belongs
    // to a nested statement is left as it is.
    if (pclCopie->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource)) pclCopie->SetRequete(this);
    vAjouteSousRequete(pclOp);
  }
  // The data access (not owned): the copy already made, else its own copy.
  m_piDataAccess = nullptr;
  if (pclSource->m_piDataAccess != nullptr) {
    IDataAccess* pi = nullptr;
    if (!pclSource->m_piDataAccess->bGetInterfaceHashReference(&pi, pclCopies, nFlags))
      pi = pclSource->m_piDataAccess->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piDataAccess = pi;
  }
  if (pclSource->m_piPrincipale != nullptr) {
    ICommandeForOp* pi = nullptr;
    // A main statement already copied in this pass is found in the map, so both statements of the
    // copy stay linked to each other; it is copied from here only if the map has none.
    if (!pclSource->m_piPrincipale->bGetInterfaceHashReference(&pi, pclCopies, nFlags))
      pi = pclSource->m_piPrincipale->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piPrincipale = pi;
    // The copy counts its main statement exactly when the source did. vTerm relies on this bit to
    // know whether there is a reference to give back.
    if (pi != nullptr && (pclSource->m_byRub & kPRINCIPALE_COMPTEE) != 0) {
      pi->vAddRef();
      m_byRub |= kPRINCIPALE_COMPTEE;
    }
  }
  // The table manager follows the same rule of looking in the map before copying, but no reference
  // is taken on it here.
  if (pclSource->m_piTableManager != nullptr) {
    ITableManager* pi = nullptr;
    if (!pclSource->m_piTableManager->bGetInterfaceHashReference(&pi, pclCopies, nFlags))
      pi = pclSource->m_piTableManager->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piTableManager = pi;
  }
}

}  // namespace vj
