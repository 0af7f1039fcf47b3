/*
 * Represents one column reference in an SQL expression tree, from name binding to reading its
 * value. The node owns its CColonne, which holds the name, and borrows the item that supplies the
 * value. Binding resolves the name and type, may swap an enclosing statement's alias for a copy of
 * its expression, and the analysis then records the tables used. An item must be attached before
 * evaluation, since reading without one yields nothing. Several methods can replace the node in
 * its parent's slot, so callers must use the returned pointer and respect its reference count.
 */
#include "sql/expressions/COpColonne.h"

#include "sql/expressions/CConditionSimple.h"
#include "sql/statements/CInfoSelect.h"
#include "util/containers/CTemplateHashTable.h"

#include <new>
#include <string>

#include "db/items/CInfoType.h"
#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

// Copies the column description, so the caller keeps its own object.
COpColonne::COpColonne(const CColonne& clColonne, ICommandeForOp* piCommande)
    : COpExpression(op::kCOLONNE, nullptr, nullptr, piCommande), m_pclColonne(new CColonne(clColonne)) {
  __InitToken();
}

// Takes ownership of the pointer instead of copying: the destructor deletes it, so the caller must
// not. Null is accepted, and the token is then not set here.
COpColonne::COpColonne(CColonne* pclColonne, ICommandeForOp* piCommande)
    : COpExpression(op::kCOLONNE, nullptr, nullptr, piCommande), m_pclColonne(pclColonne) {
  __InitToken();
}

// Empty node, filled afterwards by vxCopyContext, or given by Duplique when the source has no
// column.
COpColonne::COpColonne() { m_eOp = op::kCOLONNE; }

// Deletes the column description only. The item is borrowed and may be shared with duplicates of
// this node, so it is left alone.
COpColonne::~COpColonne() { delete m_pclColonne; }

// Must stay paired with operator delete: both use the same class and the same
// kMAX_COLONNES_LIBRES, and both pass the size on.
void* COpColonne::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<COpColonne, kMAX_COLONNES_LIBRES>(nTaille);
}

void COpColonne::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<COpColonne, kMAX_COLONNES_LIBRES>(p, nTaille);
}

void COpColonne::__InitToken() {
  if (m_pclColonne == nullptr) return;
  CInfoToken st;
  m_pclColonne->GetTokenComplet(&st);
  // The full token serves a column qualified by a table; with an empty table name the column's own
  // token is used instead.
  if (*m_pclColonne->pszGetNomTable() == 0) st = m_pclColonne->clGetTokenColonne();
  m_clTokenOp = st;
}

// ---- Values.

void COpColonne::__LitValeur(CAny* pclValeur, unsigned nOptions) {
  // The column's index counts from 1 and the item's from 0: index 3 reads element 2. The value -1
  // means no index and is passed on unchanged, not shifted to -2.
  const int n = m_pclColonne->nGetIndice();
  m_piItem->xGetValue(pclValeur, n == -1 ? -1 : n - 1, nOptions);
}

// Without an item the result is left untouched, so the caller sees whatever it held before the
// call.
void COpColonne::Evalue(CAny* pclResultat) {
  if (m_piItem == nullptr) return;
  __LitValeur(pclResultat, (m_byFlagsA & kA_VALEUR_ENUMEREE) != 0 ? 32u : 0u);
}

// Returns a value held by the node, not a fresh one: the next call overwrites it, so a caller that
// needs two readings must copy the first. Null means no item is attached, which differs from a
// CAny set to NULL.
CAny* COpColonne::pclGetValeur() {
  if (m_piItem == nullptr) return nullptr;
  // The node's own buffer is used unless a value object is already in place.
  if (m_pclValeur == nullptr) {
    m_pclValeur = &m_clValeurLue;
    m_bValeurInterne = true;
  }
  auto* piAcces = static_cast<IDataAccess*>(m_piItem->piGetDataAccess());
  // When the access reports this state the item is not read at all and the column counts as NULL.
  if (piAcces != nullptr && piAcces->bGetHEnDehors()) {
    m_pclValeur->SetNull(true);
  } else {
    __LitValeur(m_pclValeur, 0);
  }
  return m_pclValeur;
}

CAny* COpColonne::pclGetValeurFormat() {
  CAny* pcl = pclGetValeur();
  // Converts in place, the same CAny being input and output. The item needs no test here, since
  // pclGetValeur gives a value only when there is one.
  if (pcl != nullptr) m_piItem->vxCalculateKeyValue(pcl, pcl, 0);
  return pcl;
}

void COpColonne::GetConvertFormat(CAny* pclSortie, CAny* pclEntree) {
  // Without an item the output is not written.
  if (m_piItem != nullptr) m_piItem->vxCalculateKeyValue(pclSortie, pclEntree, 0);
}

CAny COpColonne::clGetValeurDefaut(CCorrecteurSql*) {
  return m_pclColonne != nullptr ? m_pclColonne->clGetValeurDefaut(m_piCommande) : CAny();
}

// ---- Typing.

u32 COpColonne::s_eTypeNoeud(u32 e) {
  // Folds several item types into the one the node works with; a type not listed passes unchanged.
  // For example 24 gives 25, 38 gives 5 and 41 stays 41.
  switch (e) {
    case 8: return 9;
    case 10: case 15: case 16: case 23: case 29: return 2;
    case 13: return 7;
    case 18: return 30;
    case 24: return 25;  // automatic identifier on 8 bytes
    case 33: case 38: return 5;  // automatic identifier on 4 bytes
    case 40: return 39;
    default: return e;
  }
}

// The type is computed once and kept; 0 means not known yet, so a failed search is tried again on
// the next call. An attached item has priority over the column description, but an item attached
// after the type was found does not change it.
u32 COpColonne::eGetTypeQB(CCorrecteurSql*, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  if (m_eTypeQB != 0) return m_eTypeQB;
  if (m_piItem != nullptr) {
    IItem* pi = m_piItem->piGetItem();
    m_eTypeQB = pi != nullptr ? s_eTypeNoeud(pi->eGetAnalysisType()) : 0;
  } else if (m_pclColonne != nullptr) {
    m_eTypeQB = m_pclColonne->eGetTypeQB(piCommande, piAcces);
  }
  return m_eTypeQB;
}

u16 COpColonne::wGetTypeCle() const {
  IItem* pi = m_piItem != nullptr ? m_piItem->piGetItem() : nullptr;
  return pi != nullptr ? pi->wGetKeyType() : 0;
}

// Works from the name through the corrector, so it needs no item, unlike the overload above, which
// reads the key type of the attached item and gives 0 without one.
u16 COpColonne::wGetTypeCle(CCorrecteurSql* pclCorrecteur) const {
  return m_pclColonne != nullptr && pclCorrecteur != nullptr ? m_pclColonne->wGetTypeCle(pclCorrecteur) : 0;
}

// Tries the attached item, then the type table for the node's type, and ends on 50 when neither
// answers.
u16 COpColonne::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  if (m_piItem != nullptr) {
    IItem* pi = m_piItem->piGetItem();
    if (pi != nullptr) return pi->wGetKLType();
  }
  // Fills m_eTypeQB as a side effect, which the next test reads; the returned type is not needed.
  if (m_eTypeQB == 0) eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  const CInfoType* pst = nullptr;
  if (m_eTypeQB != 0 && TYPERUB_bGetType(m_eTypeQB, &pst) && pst != nullptr) return pst->wTypeKL;
  return 50;
}

IEnumerationVM* COpColonne::piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  return m_pclColonne != nullptr ? m_pclColonne->piGetEnumerationVM(piCommande, piAcces) : nullptr;
}

ICombinaisonVM* COpColonne::piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  return m_pclColonne != nullptr ? m_pclColonne->piGetCombinaisonVM(piCommande, piAcces) : nullptr;
}

long COpColonne::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                                    signed char) const {
  if (m_pclColonne == nullptr) return 0;
  // An access given by the caller decides the physical size; without one, the size comes from the
  // statement.
  if (piAcces != nullptr) return static_cast<long>(m_pclColonne->nGetTaillePhysique(piAcces));
  return static_cast<long>(m_pclColonne->nGetSize(piCommande));
}

void COpColonne::InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                 IDataAccessSqlOp* piAcces) {
  // Only type 41 takes its digit counts from the column itself. The call also resolves the type if
  // it was still unknown.
  if (eGetTypeQB(pclCorrecteur, piCommande, piAcces) != 41 || m_pclColonne == nullptr) {
    COpExpression::InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
    return;
  }
  // The caller's statement has priority; the node's own serves when none is given.
  m_pclColonne->GetIntegerAndDecimalPart(piCommande != nullptr ? piCommande : m_piCommande, piAcces, &m_nPartieEntiere,
                                         &m_nPartieDecimale);
}

const wchar_t* COpColonne::pszGetUnicodeLocale(IDataAccess* piAcces) {
  const u32 e = eGetTypeQB(nullptr, m_piCommande, piAcces);
  if ((e != 39 && e != 40) || m_pclColonne == nullptr) return nullptr;
  return m_pclColonne->pszGetUnicodeLocale(m_piCommande, piAcces);
}

ILocale* COpColonne::xpiGetCollator() {
  // Reads the stored type without computing it, so the type must have been resolved before: while
  // it is 0 the result is null, even for a text column. pszGetUnicodeLocale, in contrast, resolves
  // it.
  if (m_piItem == nullptr || (m_eTypeQB != 39 && m_eTypeQB != 40)) return nullptr;
  return m_piItem->xpiGetCollator();
}

// Finds the select-list entry this column names in its own statement. The result can be null, and
// the callers here test for it.
CInfoSelect* COpColonne::__pclEntreeSelect() const {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return nullptr;
  return m_piCommande->vpclGetInfoSelect(m_piCommande->vnGetNumColonneSELECT(m_pclColonne));
}

bool COpColonne::vbTypeDynamique() const {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return false;
  // A qualified column or one with an item already has a type of its own, so only a bare unbound
  // name can be such an alias.
  if (*m_pclColonne->pszGetNomTable() != 0 || m_piItem != nullptr) return false;
  // A select-list alias standing for an expression of dynamic type.
  const CInfoSelect* pcl = __pclEntreeSelect();
  // The entry may hold this very node as its expression; without the comparison with this, the
  // call below would recurse without end.
  if (pcl == nullptr || pcl->pclGetExpression() == nullptr || pcl->pclGetExpression() == this) return false;
  return pcl->pclGetExpression()->vbTypeDynamique();
}

// ---- Binding.

bool COpColonne::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  if (m_pclColonne == nullptr || m_piCommande == nullptr) return false;
  if (!m_pclColonne->bVerifie(pclCorrecteur, m_piCommande, bFlag, 0)) return false;
  // For a statement run by the server, the name check above is enough unless the corrector's flag
  // asks for more; the type may then still be 0 on success.
  if (m_piCommande->vbExecuteOnQuillbaseServer() &&
      (pclCorrecteur->dwGetFlags() & CCorrecteurSql::kFLAG_VERIFIE_SERVEUR) == 0) {
    return true;
  }
  if (m_eTypeQB != 0) return true;
  const wchar_t* pszTable = m_pclColonne->pszGetNomTable();
  // Only a qualified name looks for its type through its column first. A bare name goes straight
  // to the select-list aliases.
  if (*pszTable != 0 && eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) != 0) return true;
  // Else a select-list alias of that name (of that table, for a qualified
  // name) gives the type.
  const CInfoSelect* pclEntree = nullptr;
  const int nEntrees = m_piCommande->vnGetNbColonneSELECT();
  for (int i = 0; i < nEntrees && pclEntree == nullptr; ++i) {
    const wchar_t* pszAlias = m_piCommande->vpszGetNomAlias(i);
    const CInfoSelect* pcl = m_piCommande->vpclGetInfoSelect(i);
    if (pszAlias == nullptr || pcl == nullptr || !bMemeNomLogique(pszAlias, m_pclColonne->pszGetNomColonne())) continue;
    // With an entry T.a AS x, both x and T.x take the entry's type, while U.x does not unless one
    // of the entry's file names is U. The first matching entry ends the loop.
    if (*pszTable == 0 || bMemeNomLogique(pcl->pszGetNomFichier(), pszTable) ||
        bMemeNomLogique(pcl->pszGetNomFichierOriginal(), pszTable)) {
      pclEntree = pcl;
    }
  }
  // Finding no alias is not an error here: the name was accepted above and the type simply stays
  // unknown.
  if (pclEntree == nullptr) return true;
  m_eTypeQB = static_cast<u32>(pclEntree->eGetTypeQB());
  pclCorrecteur->SetResultat(m_eTypeQB, nullptr, nullptr);
  return true;
}

namespace {

// Whether the expression can be read again in a sub-query as it is: no
// sub-query, no aggregate inside.
bool bRelisibleAilleurs(const COpExpression* pcl) {
  if (pcl == nullptr) return true;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if ((e >= 27 && e <= 31) || (e >= 136 && e <= 142) || e == 156) return false;
  // Catches sub-query nodes by class, whatever their operator code.
  if (dynamic_cast<const COpSousRequete*>(pcl) != nullptr) return false;
  unsigned int n = 0;
  // The cursor n is advanced by vpclGetOperande itself, and null ends the walk. One unsuitable
  // operand at any depth rejects the whole expression.
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (!bRelisibleAilleurs(pclOp)) return false;
  }
  return true;
}

}  // namespace

bool COpColonne::vbApresLiaison(CCorrecteurSql* pclCorrecteur, signed char bFlag, COpExpression** ppclRemplacant) {
  *ppclRemplacant = nullptr;
  // True with a null replacement leaves the node as it is; true with a replacement hands one
  // reference to the caller; false means the copy could not be bound. In SELECT T.a+T.b AS s FROM
  // T WHERE EXISTS (SELECT 1 FROM U WHERE U.x = s), the inner s can become a copy of T.a+T.b bound
  // from the sub-query.
  if (m_pclColonne == nullptr || m_piCommande == nullptr) return true;
  const u8 byFlags = m_pclColonne->byGetFlags();
  // Both flags are required: the name is a select-list alias and it belongs to an enclosing
  // statement. A name written with its table is left alone.
  if ((byFlags & (CColonne::kALIAS_SELECT | CColonne::kPRINCIPALE)) !=
          (CColonne::kALIAS_SELECT | CColonne::kPRINCIPALE) ||
      (byFlags & CColonne::kAVEC_TABLE) != 0)
    return true;
  // The nearest enclosing statement with an entry of that alias, as the
  // binder found it; its entry's columns are bound there already (the
  // select list is checked before the condition).
  ICommandeForOp* piContexte = m_piCommande->vpclGetRequetePrincipale();
  // Starts from the parent statement, not the node's own, and stops at the first level that knows
  // the alias.
  int nEntree = -1;
  for (; piContexte != nullptr; piContexte = piContexte->vpclGetRequetePrincipale()) {
    nEntree = piContexte->vnGetNumColonneSELECT(m_pclColonne);
    if (nEntree >= 0) break;
  }
  const CInfoSelect* pclEntree = piContexte != nullptr ? piContexte->vpclGetInfoSelect(nEntree) : nullptr;
  // Aggregates and plain column entries are not copied; the alias node stays.
  if (pclEntree == nullptr || pclEntree->eGetKind() != CInfoSelect::kCALCULE) return true;
  const COpExpression* pclExpression = pclEntree->pclGetExpression();
  if (pclExpression == nullptr || pclExpression == this || !bRelisibleAilleurs(pclExpression)) return true;
  // Each column of the copy names its table as the enclosing statement
  // knows it, and is bound from the sub-query by that name: the search
  // must end at the enclosing statement's one entry of that name (the
  // statement's own entries by the alias or name, those of the statements
  // around it by name). Otherwise the alias stays as it was.
  std::vector<const COpColonne*> tabColonnes;
  pclExpression->GetColonneList(&tabColonnes);
  for (const COpColonne* pclOp : tabColonnes) {
    const CColonne* pcl = pclOp->pclGetColonne();
    // An alias in the entry would be followed again: left as it is.
    if (pcl == nullptr || (pcl->byGetFlags() & CColonne::kALIAS_SELECT) != 0) return true;
    const wchar_t* pszTable = pcl->pszGetNomTable();
    const wchar_t* pszAlias = pcl->pszGetNomAliasTable();
    if (pszTable == nullptr || *pszTable == 0) return true;
    // If the sub-query has a table answering to the same name, the copied column would bind to
    // that inner table and read other rows. With T.a+T.b and a sub-query that also reads T, the
    // alias is therefore kept.
    if (m_piCommande->vnNumTable(pszAlias != nullptr && *pszAlias != 0 ? pszAlias : pszTable) >= 0) return true;
    for (ICommandeForOp* pi = m_piCommande->vpclGetRequetePrincipale(); pi != nullptr;
         pi = pi->vpclGetRequetePrincipale()) {
      int n = pi->vnNumTable(pszTable);
      if (n < 0) n = pi->vnNumTableParNom(pszTable);
      // At the statement that owns the alias the table must be found, and the climb ends there. At
      // a level in between, finding it is a reason to give up, since the name would be caught too
      // early.
      if (pi == piContexte) {
        if (n < 0) return true;
        break;
      }
      if (n >= 0) return true;
    }
  }
  // The copy is referenced before binding because s_bVerifieSlot receives the address of the
  // pointer and can put another node there. From then on pclCopie, not the first duplicate, is
  // what must be released or returned.
  COpExpression* pclCopie = pclExpression->Duplique(0, 0);
  pclCopie->dwAddRef();
  // Attaches the copy to the sub-query's statement, where its names are now searched, instead of
  // the statement the expression came from.
  pclCopie->SetRequete(m_piCommande);
  pclCopie->SetTokenExpression(&m_clTokenExpression);
  if (!s_bVerifieSlot(&pclCopie, pclCorrecteur, bFlag)) {
    pclCopie->dwRelease();
    return false;
  }
  *ppclRemplacant = pclCopie;
  return true;
}

// Works on slots, not nodes, so that a replacement lands directly in the parent. Operands are
// walked depth first down to the columns. A failure stops the walk at once, and replacements
// already made stay in the tree.
bool COpColonne::s_bRemplaceAliasEnglobants(COpExpression** ppcl, CCorrecteurSql* pclCorrecteur) {
  COpExpression* pcl = *ppcl;
  if (pcl == nullptr) return true;
  if (pcl->eGetOperateur() != op::kCOLONNE) {
    unsigned int n = 0;
    while (COpExpression** ppclOp = pcl->vppclGetOperande(n)) {
      if (!s_bRemplaceAliasEnglobants(ppclOp, pclCorrecteur)) return false;
    }
    return true;
  }
  COpExpression* pclRemplacant = nullptr;
  if (!pcl->vbApresLiaison(pclCorrecteur, 0, &pclRemplacant)) return false;
  if (pclRemplacant == nullptr) return true;
  // The root flag describes the place in the tree, not the expression, so the replacement takes it
  // from the node it succeeds. This must happen before the release below, which can destroy pcl.
  pclRemplacant->SetFlagsA(
      static_cast<u8>((pclRemplacant->byGetFlagsA() & ~kA_RACINE) | (pcl->byGetFlagsA() & kA_RACINE)));
  *ppcl = pclRemplacant;
  pcl->dwRelease();
  return true;
}

IItemData* COpColonne::piChercheItem(IDataAccessSqlOp* piAcces, bool bRechercheRequete, bool bColonneDeLaVue) const {
  if (piAcces == nullptr || m_pclColonne == nullptr) return nullptr;
  const wchar_t* pszColonne = m_pclColonne->pszGetNomColonne();
  // A search in the query uses alias and name together and has no fallback by name alone.
  if (bRechercheRequete) return piAcces->vpiQuery_GetItemData(m_pclColonne->pszGetNomAliasTable(), pszColonne, 2);
  if (*m_pclColonne->pszGetNomTable() == 0) return piAcces->piGetItemData(pszColonne);
  // HAVING over a grouping view reads the view's item of this table's
  // column: by its name alone, k2.m would read k1.m's group value, or the
  // source's row for a column not selected.
  if (bColonneDeLaVue) {
    if (IItemData* pi = piAcces->vpiQuery_GetItemData(m_pclColonne->pszGetNomAliasTable(), pszColonne,
                                                      IDataAccessSqlOp::kNIVEAU_COLONNE_DE_LA_VUE))
      return pi;
  }
  IItemData* pi = piAcces->vpiQuery_GetItemData(m_pclColonne->pszGetNomAliasTable(), pszColonne, 0);
  // The alias is tried first so that two tables with a column of the same name are not confused;
  // the bare name is a last resort.
  return pi != nullptr ? pi : piAcces->vpiQuery_GetItemData(nullptr, pszColonne, 0);
}

// Attaches the item found by name. On success the access keeps this column's alias, which
// pclGetBestColonne later compares with. Any earlier item is replaced, by null if the column is
// not found, and the access is returned as given.
IDataAccess* COpColonne::xpiInitItemData(IDataAccess* piAcces) {
  if (piAcces != nullptr && m_pclColonne != nullptr) {
    const wchar_t* pszAvant = piAcces->pszGetAliasNameInQuery();
    // Copied into a string because the access's alias is changed before the old one may have to be
    // put back.
    const std::wstring sAvant = pszAvant != nullptr ? pszAvant : L"";
    piAcces->xSetAliasNameInQuery(m_pclColonne->pszGetNomAliasTable());
    m_piItem = piAcces->piGetItemData(m_pclColonne->pszGetNomColonne());
    // A column the access does not hold (the other side of a join) leaves
    // the access under its own alias.
    if (m_piItem == nullptr) piAcces->xSetAliasNameInQuery(sAvant.c_str());
  }
  return piAcces;
}

void COpColonne::vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) {
  // The conditions bind their columns by column-access number; the
  // evaluables by name in their data access.
  if (pclEvaluable == nullptr) {
    if (pclCondition != nullptr && m_piItem == nullptr) {
      // Prefers the column number recorded during the analysis when the set gives a single one,
      // then the number held by the column, and -1 when there is no column.
      const int c = clGetColonnes().nGetSingleBitIndice();
      m_piItem = pclCondition->pclGetItemData(c >= 0 ? c : (m_pclColonne != nullptr ? m_pclColonne->nGetNumAcces() : -1));
    }
    return;
  }
  IItemData* pi =
      piChercheItem(pclEvaluable->piGetAcces(), pclEvaluable->bRechercheRequete(), pclEvaluable->bColonneDeLaVue());
  if (m_piItem == nullptr) m_piItem = pi;  // the first binding stays
}

// ---- Identity.

bool COpColonne::operator==(const COpExpression& other) const {
  // This test also makes the cast below valid. Equality rests on the full name and the index, not
  // on the attached item, so elements 1 and 2 of one array column differ. Two nodes without a
  // column are equal.
  if (other.eGetOperateur() != op::kCOLONNE) return false;
  const auto& o = static_cast<const COpColonne&>(other);
  if (m_pclColonne == nullptr || o.m_pclColonne == nullptr) return m_pclColonne == o.m_pclColonne;
  return m_pclColonne->bMemeNomComplet(o.m_pclColonne) && m_pclColonne->nGetIndice() == o.m_pclColonne->nGetIndice();
}

const wchar_t* COpColonne::pszGetFileName() const {
  if (m_pclColonne == nullptr) return nullptr;
  const wchar_t* psz = m_pclColonne->pszGetNomAliasTable();
  // An empty alias is given as null, so callers need a single test for a column with no table.
  return *psz != 0 ? psz : nullptr;
}

bool COpColonne::vbFromMainQuery() const {
  return m_pclColonne != nullptr && (m_pclColonne->byGetFlags() & CColonne::kPRINCIPALE) != 0;
}

bool COpColonne::bHasOuterJoinMark() const { return m_pclColonne != nullptr && m_pclColonne->bJointureExterne(); }

const wchar_t* COpColonne::vpszGetNomComplet() const {
  if (m_pclColonne == nullptr) return L"";
  // The returned text lives in the node and is rewritten by the next call.
  m_sNomComplet = m_pclColonne->csGetNomComplet();
  return m_sNomComplet.pszGet();
}

// ---- Tables used.

CInfoSelect* COpColonne::__pclInitAnalyse(signed char b1, COpExpression* pclRacine) {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return nullptr;
  // Must come before AjouteColonne below, which records into the column set prepared here.
  SetColonne(m_piCommande->vnGetNbColonne());
  CInfoSelect* pclEntree = nullptr;
  if (*m_pclColonne->pszGetNomTable() != 0) {
    AjouteTable(m_piCommande->vnNumTable(m_pclColonne->pszGetNomAliasTable()));
  } else if ((pclEntree = __pclEntreeSelect()) != nullptr) {
    // The alias of a computed or aggregate entry: its expression is
    // prepared once, and its tables are this node's.
    if ((pclEntree->eGetKind() == CInfoSelect::kCALCULE || pclEntree->eGetKind() == CInfoSelect::kAGREGAT) &&
        !pclEntree->bPrepare() && pclEntree->pclGetExpression() != this) {
      // Marked before the preparation starts: if the expression leads back to this alias, the
      // entry already counts as prepared and the recursion stops.
      pclEntree->SetPrepare(true);
      pclEntree->PrepareExpression(b1, pclRacine);
    }
    if (pclEntree->pclGetExpression() != nullptr) AjouteTable(pclEntree->pclGetExpression());
  }
  if (m_pclColonne->nGetNumAcces() >= 0) AjouteColonne(m_pclColonne->nGetNumAcces());
  return pclEntree;
}

void COpColonne::InitAnalyse(signed char b1, COpExpression* pclRacine) { __pclInitAnalyse(b1, pclRacine); }

// Unlike InitAnalyse, this form may replace the node, so the caller must store the returned
// pointer in its slot.
COpExpression* COpColonne::pclInitAnalyse(signed char b1, COpExpression* pclRacine) {
  const CInfoSelect* pclEntree = __pclInitAnalyse(b1, pclRacine);
  COpExpression* pclLitteral = pclEntree != nullptr ? pclEntree->pclGetExpression() : nullptr;
  if (pclLitteral == nullptr || pclLitteral->eGetOperateur() != op::kLITTERAL) return this;
  // An alias standing for a constant becomes the constant: the slot takes
  // a reference to it and gives back its reference to this node.
  pclLitteral->dwAddRef();
  // This can destroy the node, so no member may be touched afterwards.
  dwRelease();
  return pclLitteral;
}

bool COpColonne::__bTableDansEnsemble(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne) {
  const int n = m_piCommande->vnNumTable(m_pclColonne->pszGetNomAliasTable());
  // A table the statement does not know does not count as a violation. With tables 0 and 2 in the
  // set, a column of table 1 returns false and reports itself as the offending column.
  if (n < 0 || stTables[n] != 0) return true;
  if (ppclColonne != nullptr) *ppclColonne = this;
  return false;
}

bool COpColonne::vbUseOnlyTable(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne) {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return true;
  if (*m_pclColonne->pszGetNomTable() != 0) return __bTableDansEnsemble(stTables, ppclColonne);
  CInfoSelect* pclEntree = __pclEntreeSelect();
  if (pclEntree == nullptr) return true;
  // An alias is judged by the tables of the expression behind it. The comparison with this avoids
  // an endless call when the entry holds this node.
  if (pclEntree->pclGetExpression() != nullptr && pclEntree->pclGetExpression() != this)
    return pclEntree->pclGetExpression()->vbUseOnlyTable(stTables, ppclColonne);
  if (pclEntree->pclGetColonne() == nullptr) return true;
  return __bTableDansEnsemble(stTables, ppclColonne);
}

// Three outcomes: this, renamed in place, for a plain column entry; a new duplicate for an
// expression; null when there is no entry or its kind is not wanted. For COUNT(*) AS n, a zero
// bAgregat gives null. No reference is added here to the duplicate.
COpExpression* COpColonne::xpclDupliqueSelect(signed char bSimple, signed char bAgregat) {
  CInfoSelect* pclEntree = __pclEntreeSelect();
  if (pclEntree == nullptr) return nullptr;
  if (pclEntree->eGetKind() == CInfoSelect::kCOLONNE && pclEntree->pclGetColonne() != nullptr) {
    m_pclColonne->CopyNomColonne(*pclEntree->pclGetColonne());
    // The index is set apart from the name, so both must be taken over or the wrong array element
    // would be read.
    m_pclColonne->SetIndice(pclEntree->pclGetColonne()->nGetIndice());
    return this;
  }
  const bool bEstAgregat = pclEntree->eGetKind() == CInfoSelect::kAGREGAT;
  if ((bEstAgregat && !bAgregat) || (!bEstAgregat && !bSimple) || pclEntree->pclGetExpression() == nullptr)
    return nullptr;
  COpExpression* pcl = pclEntree->pclGetExpression()->Duplique(0, 0);
  // The duplicate takes this node's place, so it also takes its root flag.
  pcl->SetFlagsA(static_cast<u8>((pcl->byGetFlagsA() & ~kA_RACINE) | (m_byFlagsA & kA_RACINE)));
  return pcl;
}

void COpColonne::SetJoinPlus(CCommandeSqlRub*, int nCote) {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return;
  if (m_piCommande->vnNumParAliasPuisNom(m_pclColonne->pszGetNomAliasTable()) == nCote) m_pclColonne->SetJointureExterne();
}

void COpColonne::SetJoinPlus(CCommandeSqlRub*, const CFixedBitSet<64u>& stTables) {
  if (m_piCommande == nullptr || m_pclColonne == nullptr) return;
  const int n = m_piCommande->vnNumParAliasPuisNom(m_pclColonne->pszGetNomAliasTable());
  // The bounds are tested before the index is used: the set holds 64 tables and an unknown table
  // has a negative number.
  if (n >= 0 && n < 64 && stTables[n] != 0) m_pclColonne->SetJointureExterne();
}

void COpColonne::__RemplaceColonne(const CColonne& clColonne) {
  // The copy is made before the delete, so the argument may be the node's current column, and a
  // failed allocation leaves the node unchanged.
  auto* pcl = new CColonne(clColonne);
  delete m_pclColonne;
  m_pclColonne = pcl;
}

// Null means the node stays, patched in place if needed; otherwise the result takes its place.
// This first part handles an alias of the merged sub-query's select list, a name that must be
// expressed again in terms of the outer statement.
COpExpression* COpColonne::pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  if (m_pclColonne == nullptr) return nullptr;
  if (piSousRequete != nullptr && m_piCommande == piSousRequete &&
      (m_pclColonne->byGetFlags() & CColonne::kALIAS_SELECT) != 0) {
    const int k = piSousRequete->vnGetNumColonneSELECT(m_pclColonne);
    const CInfoSelect* pclEntree = k >= 0 ? piSousRequete->vpclGetInfoSelect(k) : nullptr;
    if (pclEntree != nullptr) {
      const CColonne* pclColonne = pclEntree->pclGetColonne();
      COpExpression* pclExpression = pclEntree->pclGetExpression();
      int kExterne = -1;
      if (pclColonne != nullptr) {
        // If the outer select list already has the same column or expression, the node refers to
        // that entry, under its outer alias when it has one.
        kExterne = piExterne->vnGetNumColonneSELECT(pclColonne);
      } else if (pclExpression != nullptr) {
        kExterne = piExterne->vnGetNumColonneSELECT(pclExpression);
      }
      if (kExterne >= 0) {
        const wchar_t* pszAlias = piExterne->vpszGetNomAlias(kExterne);
        if (pszAlias != nullptr && *pszAlias != 0) m_pclColonne->SetNomColonne(pszAlias);
        m_pclColonne->PatchAferMergeSubQuery(piExterne);
        return nullptr;
      }
      if (pclColonne != nullptr) {
        // The outer list does not have it: the real column takes the place of the alias.
        __RemplaceColonne(*pclColonne);
        return nullptr;
      }
      if (pclExpression != nullptr) {
        COpExpression* pclDuplique = pclExpression->Duplique(0, 0);
        pclDuplique->dwAddRef();  // the caller's
        // The duplicate may itself name columns of the sub-query, so it is patched in turn. Null
        // means it was patched in place and is the result; otherwise the new node is returned and
        // the duplicate's reference is given back.
        COpExpression* pcl = pclDuplique->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
        if (pcl == nullptr) return pclDuplique;
        pclDuplique->dwRelease();
        return pcl;
      }
    }
  }
  CInfoSelect* pclEntree = m_pclColonne->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
  if (pclEntree == nullptr) return nullptr;
  if (pclEntree->pclGetExpression() != nullptr) return pclEntree->pclGetOpExpressionRef();
  if (pclEntree->pclGetColonne() != nullptr) __RemplaceColonne(*pclEntree->pclGetColonne());
  return nullptr;
}

// Tells whether an earlier column of the walk used the same table, and records it if not, so the
// calls must share one pclVues. The key includes the main-query mark: alias T in the main query
// and T in the sub-query are two tables.
bool COpColonne::vbMemeFichierDansArbre(CTablesVues* pclVues) {
  const wchar_t* pszAlias = pszGetFileName();
  if (pszAlias == nullptr) return false;
  const stSOURCETABLE st{vbFromMainQuery(), pszAlias};
  if (pclVues->bGetElement(st, nullptr, nullptr)) return true;
  pclVues->xAddElement(st, 0);
  return false;
}

bool COpColonne::vbJointureMultiFichier(const wchar_t** ppszFichier) {
  const wchar_t* pszAlias = pszGetFileName();
  if (pszAlias == nullptr) return false;
  // The pointer must be null before the first column, which only records its table. Later columns
  // are compared with it: after T.a, T.b gives false and U.c gives true.
  if (*ppszFichier != nullptr) return !bMemeNomLogique(pszAlias, *ppszFichier);
  *ppszFichier = pszAlias;
  return false;
}

COpColonne* COpColonne::pclGetBestColonne(IDataAccess* piAcces) {
  if (piAcces == nullptr || m_pclColonne == nullptr) return nullptr;
  const wchar_t* pszAlias = m_pclColonne->pszGetNomAliasTable();
  // An access read under an alias answers to it alone: in a self-join
  // (C, C Y) the table's name is the other side's.
  const wchar_t* pszAliasAcces = piAcces->pszGetAliasNameInQuery();
  if (pszAliasAcces != nullptr && *pszAliasAcces != 0) return bMemeNomLogique(pszAlias, pszAliasAcces) ? this : nullptr;
  return bMemeNomLogique(pszAlias, piAcces->pszGetName()) ? this : nullptr;
}

// Picks the better of two columns: an automatic identifier first, then a key that is not a memo,
// then any column that is not a memo. Ties go to a. The access must not be null when both columns
// are given.
COpColonne* COpColonne::sBestColonne(COpColonne* a, COpColonne* b, IDataAccess* piAcces) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  IItemData* pa = piAcces->piGetItemData(a->m_pclColonne->pszGetNomColonne());
  IItemData* pb = piAcces->piGetItemData(b->m_pclColonne->pszGetNomColonne());
  auto bAuto = [](IItemData* p) {
    IItem* pi = p != nullptr ? p->piGetItem() : nullptr;
    return pi != nullptr && (pi->eGetAnalysisType() == 24 || pi->eGetAnalysisType() == 38);
  };
  if (bAuto(pa)) return a;
  if (bAuto(pb)) return b;
  if (pa != nullptr && pa->bKey() && !pa->bMemo()) return a;
  if (pb != nullptr && pb->bKey() && !pb->bMemo()) return b;
  if (pa != nullptr && !pa->bMemo()) return a;
  if (pb == nullptr || pb->bMemo()) return a;
  // Reached only when a has no item or is a memo, while b has an item that is not one.
  return b;
}

// ---- Text and copies.

bool COpColonne::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  if (m_pclColonne == nullptr) return false;
  // A column held by another access cannot be named in this one's SQL, so its current value is
  // written as a literal. For U.x = T.a sent to U while T.a is 5, the right side becomes 5; the
  // text therefore holds only for the current row of T.
  if (piAcces != nullptr && m_piItem != nullptr && static_cast<IDataAccess*>(m_piItem->piGetDataAccess()) != piAcces) {
    CAny clValeur;
    Evalue(&clValeur);
    COpLitteral::LiteralVersTexteSQL(m_piCommande, &clValeur, pclSortie, 0);
    return true;
  }
  return m_pclColonne->bGetSQL(pclSortie);
}

void COpColonne::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  pclSortie->nConcat(L" ", 1);
  if (m_pclColonne == nullptr) return;
  // Taken after the leading blank, so it marks the first character of the name: with 7 characters
  // already written, the blank is at 7 and nDebut is 8.
  const int nDebut = pclSortie->nGetLongueur();
  CXYString<wchar_t> sNom;
  m_pclColonne->GetNomCompletAvecCrochet(&sNom);
  pclSortie->nConcat(sNom);
  // The outer-join mark goes to the text only; the length recorded below covers the name alone.
  if (m_pclColonne->bJointureExterne()) pclSortie->nConcat(L"(+) ", 4);
  if (pclValeurs == nullptr) return;
  CValParser* pcl = pclValeurs->pclAjoute();
  pcl->clValeur.__SetType(110);
  // The size is in bytes, not characters: a name of 6 characters with a 2-byte wchar_t gives 12.
  pcl->clValeur.pclGetKind()->SetValue(sNom.pszGet(), static_cast<unsigned long>(sNom.nGetLongueur()) * sizeof(wchar_t));
  pcl->clValeur.SetFlags(0);
  pcl->nDebut = nDebut;
  pcl->nLongueur = sNom.nGetLongueur();
  pcl->nMot = 0;
  pcl->sColonne = m_pclColonne->pszGetNomColonne();
  const wchar_t* pszAlias = m_pclColonne->pszGetNomAliasTable();
  pcl->sTable = *pszAlias != 0 ? pszAlias : m_pclColonne->pszGetNomTable();
}

void COpColonne::vxCopyContext(CContext* pclContexte, COpColonne* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_bParamInterne = pclSource->m_bParamInterne;
  if (pclSource->m_pclColonne != nullptr) {
    void* pv = nullptr;
    CColonne* pcl = nullptr;
    // If the column was already copied in this context, the node clones that copy instead of
    // sharing it, because each node deletes its own.
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource->m_pclColonne, &pv, nullptr)) {
      pcl = new CColonne(*static_cast<CColonne*>(pv));  // each node owns its reference
    } else {
      pcl = pclSource->m_pclColonne->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    // Thrown before the delete below, so the node still holds its previous column.
    if (pcl == nullptr) throw std::bad_alloc();
    delete m_pclColonne;
    m_pclColonne = pcl;
  }
  if (IItemData* pi = pclSource->m_piItem) {
    IItemData* piCopie = nullptr;
    // An item already copied is reused, so nodes that shared an item still share one after the
    // copy; otherwise it is copied now.
    if (!pi->bGetInterfaceHashReference(&piCopie, pclCopies, nFlags) || piCopie == nullptr) {
      piCopie = pi->vxpiCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    m_piItem = piCopie;
  }
}

COpExpression* COpColonne::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpColonne>(this, new COpColonne(), pclContexte, pclCopies, piInfo, nFlags);
}

// ---- Duplication.

COpExpression* COpColonne::Duplique(signed char, signed char bSansItem) const {
  // The column is cloned because each node deletes its own, while the item below is only borrowed
  // and can be shared.
  auto* pcl = m_pclColonne != nullptr ? new COpColonne(*m_pclColonne, m_piCommande) : new COpColonne();
  DuplicationVers(pcl);
  // A nonzero bSansItem leaves the item out, so that the duplicate can be bound to another access:
  // vxMiseAJourCAnyColonne keeps an item that is already there.
  if (!bSansItem) pcl->m_piItem = m_piItem;
  pcl->m_bParamInterne = m_bParamInterne;
  return pcl;
}

}  // namespace vj
