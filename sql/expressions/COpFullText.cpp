/*
 * Verifies, evaluates, writes out and copies the full-text relevance node of a query. bVerifie
 * comes first: it resolves the column list to one table and one index and leaves their names in
 * m_szTable and m_szIndex. vxMiseAJourCAnyColonne then passes a data access to piGetOpFullTextQB,
 * which opens the search from those names and keeps it in m_piOp. Evalue reads the weight from
 * m_piOp, so evaluating before that step gives 0. Duplicates and context copies carry the names
 * along and share or copy the search under its reference count.
 */
#include "sql/expressions/COpFullText.h"

#include <new>

#include "include/IDataAccess.h"
#include "include/IOpFullTextQB.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CListeColonne.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CTStringArray.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Cuts the name at kTAILLE_NOM - 1 = 256 characters and ends it with a zero, so pszCible must have
// room for kTAILLE_NOM. A null source gives an empty name, which bNomVide then reports as absent.
void CopieNom(wchar_t* pszCible, const wchar_t* pszSource) {
  int i = 0;
  if (pszSource != nullptr) {
    for (; i < COpFullText::kTAILLE_NOM - 1 && pszSource[i] != 0; ++i) pszCible[i] = pszSource[i];
  }
  pszCible[i] = 0;
}

bool bNomVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

}  // namespace

// The base receives null for both of its operands because this node keeps its own in m_pclColonnes
// and m_pclRecherche. Walks, copies and comparisons therefore have to be written here for those
// two fields.
COpFullText::COpFullText(CListeOpColonne* pclColonnes, COpExpression* pclRecherche, signed char bAll,
                         ICommandeForOp* piCommande)
    : COpExpression(op::kFULLTEXT, nullptr, nullptr, piCommande), m_pclColonnes(pclColonnes),
      m_pclRecherche(s_pclPrend(pclRecherche)), m_bAll(bAll != 0 ? 1 : 0) {
  m_eTypeQB = 7;
}

COpFullText::COpFullText() {
  m_eOp = op::kFULLTEXT;
  m_eTypeQB = 7;
}

// The search is released rather than deleted, since duplicates of this node may still hold
// references to it.
COpFullText::~COpFullText() {
  s_Libere(m_pclRecherche);
  delete m_pclColonnes;
  if (m_piOp != nullptr) m_piOp->ExternalRelease();
}

u32 COpFullText::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  m_eTypeQB = 7;
  return 7;
}

// Offers a single slot, that of the search expression, so code that swaps operands through this
// walk does not reach the columns. The first call moves n from 0 to 1 and the next one returns
// null.
COpExpression** COpFullText::vppclGetOperande(unsigned int& n) {
  if (n == 0) {
    ++n;
    if (m_pclRecherche != nullptr) return &m_pclRecherche;
  }
  return nullptr;
}

// Position n runs over the columns and then the search expression, and empty positions are
// skipped. With two columns, n = 0 and 1 give the columns, 2 gives the search, and at 3 the walk
// ends with null.
const COpExpression* COpFullText::vpclGetOperande(unsigned int& n) const {
  const unsigned int nColonnes = m_pclColonnes != nullptr ? static_cast<unsigned int>(m_pclColonnes->nGetNbColonne()) : 0;
  while (n <= nColonnes) {
    const COpExpression* pcl = n < nColonnes ? m_pclColonnes->pclGetColonne(static_cast<int>(n)) : m_pclRecherche;
    ++n;
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

// Columns are compared by position, so MATCH (a, b) and MATCH (b, a) are different nodes. The
// table and index names found by verification take no part.
bool COpFullText::operator==(const COpExpression& other) const {
  const auto* pclAutre = dynamic_cast<const COpFullText*>(&other);
  if (pclAutre == nullptr || pclAutre->m_bAll != m_bAll) return false;
  if ((m_pclRecherche == nullptr) != (pclAutre->m_pclRecherche == nullptr)) return false;
  if (m_pclRecherche != nullptr && !(*m_pclRecherche == *pclAutre->m_pclRecherche)) return false;
  // At least one list is null here, so comparing the pointers is true exactly when both are.
  if (m_pclColonnes == nullptr || pclAutre->m_pclColonnes == nullptr) return m_pclColonnes == pclAutre->m_pclColonnes;
  if (m_pclColonnes->nGetNbColonne() != pclAutre->m_pclColonnes->nGetNbColonne()) return false;
  for (int i = 0; i < m_pclColonnes->nGetNbColonne(); ++i) {
    const COpExpression* a = m_pclColonnes->pclGetColonne(i);
    const COpExpression* b = pclAutre->m_pclColonnes->pclGetColonne(i);
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
      continue;
    }
    if (!(*a == *b)) return false;
  }
  return true;
}

// ---- Verification.

bool COpFullText::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // When the statement runs on the server or externally, no index is looked up here: m_szTable and
  // m_szIndex keep their values and the columns are not checked.
  if (m_piCommande != nullptr && (m_piCommande->vbExecuteOnQuillbaseServer() || m_piCommande->vbExecuteExternal()))
    return true;
  const int nColonnes = m_pclColonnes != nullptr ? m_pclColonnes->nGetNbColonne() : 0;
  if (nColonnes == 0) return false;
  const tagRECT stPosition = m_clTokenExpression.stGetPosition();
  for (int i = 0; i < nColonnes; ++i) {
    COpColonne* pclOp = m_pclColonnes->pclGetColonne(i);
    CColonne* pcl = pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
    if (pcl == nullptr) return false;
    // With several columns, one that does not bind ends the verification. The index-name reading
    // below is tried for a lone name, so the return inside this loop never skips a later column.
    if (pcl->bVerifie(pclCorrecteur, m_piCommande, bFlag, 0)) continue;
    if (nColonnes > 1) return false;
    // A single name that is no column may name a full-text index of one of
    // the statement's tables.
    pclCorrecteur->pclGetErreur()->RAZ();
    // This overload also receives m_szTable, because a bare index name does not tell which table
    // it belongs to.
    return pclCorrecteur->bRetrouveIndexFullText(m_piCommande, pcl->pszGetNomColonne(), stPosition, m_szTable,
                                                 m_szIndex);
  }
  // The loop above has returned for a null column, so the chained calls from here on need no test
  // of their own.
  const wchar_t* pszTable = m_pclColonnes->pclGetColonne(0)->pclGetColonne()->pszGetNomTable();
  CTStringArray tabNoms;
  for (int i = 0; i < nColonnes; ++i) {
    const CColonne* pcl = m_pclColonnes->pclGetColonne(i)->pclGetColonne();
    const wchar_t* psz = pcl->pszGetNomTable();
    // One search covers one table: each column's table name must match the first one's. A missing
    // name is compared as the empty text, so two columns without a table name agree.
    if (STR_nCompareW(pszTable != nullptr ? pszTable : L"", psz != nullptr ? psz : L"", 3) != 0) return false;
    tabNoms.Ajoute(pcl->pszGetNomColonne());
  }
  if (!pclCorrecteur->bRetrouveIndexFullText(m_piCommande, pszTable, &tabNoms, stPosition, m_szIndex)) return false;
  // The table name is stored once the index has been found. InitAnalyse prefers m_szTable when it
  // is filled.
  CopieNom(m_szTable, pszTable);
  return true;
}

// ---- Evaluation.

IOpFullTextQB* COpFullText::piGetOpFullTextQB(IDataAccess* piAcces) {
  // Once obtained, the search is returned whatever piAcces is, and the search expression is not
  // evaluated again. A later change of that expression has no effect on this node's search.
  if (m_piOp != nullptr) return m_piOp;
  if (piAcces == nullptr) return nullptr;
  CXYString<wchar_t> sTexte;
  // A parameter not yet replaced has no value to read, so sTexte stays empty. A NULL search value
  // ends the same way, and the access is then asked with an empty text.
  if (m_pclRecherche != nullptr && m_pclRecherche->eGetOperateur() != op::kPARAMETRE) {
    CAny clValeur;
    m_pclRecherche->Evalue(&clValeur);
    if (!clValeur.bEstNull()) clValeur.__nFillString(&sTexte, nullptr);
  }
  m_piOp = piAcces->piGetOpFullText(m_szTable, m_szIndex, sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"",
                                    m_bAll != 0);
  return m_piOp;
}

void COpFullText::vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) {
  if (m_piOp != nullptr) return;
  IDataAccess* piAcces = nullptr;
  // The evaluable's access is used when there is one, and the condition's otherwise. With neither,
  // piGetOpFullTextQB receives null and opens nothing, so the node can be bound by a later call.
  if (pclEvaluable != nullptr)
    piAcces = static_cast<IDataAccess*>(pclEvaluable->piGetAcces());
  else if (pclCondition != nullptr)
    piAcces = pclCondition->piGetDataAccess();
  piGetOpFullTextQB(piAcces);
}

void COpFullText::Evalue(CAny* pclResultat) {
  const double d = m_piOp != nullptr ? m_piOp->dEvalueCurrentRecord() : 0.0;
  // The type is set before the value is written, so that the storage behind pGetValeur is that of
  // an 8-byte real when the double goes in.
  pclResultat->__SetType(12);
  *static_cast<double*>(pclResultat->pGetValeur()) = d;
  pclResultat->SetFlags(0);
}

bool COpFullText::bEvalue() {
  // The value object is created on the first evaluation and then overwritten each time. A caller
  // holding the pointer from pclGetValeur sees it change with the next evaluation.
  if (m_pclValeur == nullptr) SetValeur(new CAny());
  Evalue(m_pclValeur);
  return true;
}

CAny* COpFullText::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

bool COpFullText::__bEcritTexte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs,
                                bool bNormalise) const {
  // The second argument of nConcat is the length of the literal and must follow any change to it.
  // With columns written as a and b and a search written as 'x', the result is MATCH (a, b)
  // AGAINST ('x' ).
  pclSortie->nConcat(L"MATCH (", 7);
  const int nColonnes = m_pclColonnes != nullptr ? m_pclColonnes->nGetNbColonne() : 0;
  for (int i = 0; i < nColonnes; ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    COpColonne* pcl = m_pclColonnes->pclGetColonne(i);
    // The normalized form writes its columns without an access. On a false return pclSortie keeps
    // what was already appended, so the caller must not use it as a complete text.
    if (pcl != nullptr && !pcl->vbGetSQL(pclSortie, bNormalise ? nullptr : piAcces)) return false;
  }
  if (m_bAll != 0)
    pclSortie->nConcat(L") AGAINST ALL (", 15);
  else
    pclSortie->nConcat(L") AGAINST (", 11);
  if (m_pclRecherche != nullptr) {
    if (bNormalise)
      m_pclRecherche->vxNormalize(pclSortie, pclValeurs);
    else if (!m_pclRecherche->vbGetSQL(pclSortie, piAcces))
      return false;
  }
  pclSortie->nConcat(L" )", 2);
  return true;
}

bool COpFullText::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  return __bEcritTexte(pclSortie, piAcces, nullptr, false);
}

void COpFullText::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  __bEcritTexte(pclSortie, nullptr, pclValeurs, true);
}

COpExpression* COpFullText::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                 signed char bFlag) {
  // Without a search expression there is nothing to replace, and the node stays. Otherwise null is
  // returned both when the replacement fails and when it leaves the slot empty.
  if (m_pclRecherche == nullptr) return this;
  if (!bRemplaceParametreComplet(&m_pclRecherche, clParametres, pclErreur, bFlag)) return nullptr;
  return m_pclRecherche != nullptr ? this : nullptr;
}

// ---- Analysis and merges.

void COpFullText::InitAnalyse(signed char b1, COpExpression* pclRacine) {
  // Records in the node which tables and columns it depends on. The table is sought in order of
  // certainty: the verified name, then the column's own table, then the SELECT item that the
  // column names.
  COpExpression::InitAnalyse(b1, pclRacine);
  if (m_piCommande == nullptr || m_pclColonnes == nullptr) return;
  for (int i = 0; i < m_pclColonnes->nGetNbColonne(); ++i) {
    COpColonne* pclOp = m_pclColonnes->pclGetColonne(i);
    const CColonne* pcl = pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
    if (pcl == nullptr) continue;
    if (!bNomVide(m_szTable)) {
      AjouteTable(m_piCommande->vnNumParAliasPuisNom(m_szTable));
    } else if (!bNomVide(pcl->pszGetNomTable())) {
      const wchar_t* pszAlias = pcl->pszGetNomAliasTable();
      // The alias goes first, because a table used twice in a statement can be told apart by its
      // alias and not by its name.
      AjouteTable(m_piCommande->vnNumTable(!bNomVide(pszAlias) ? pszAlias : pcl->pszGetNomTable()));
    } else {
      CInfoSelect* pclEntree = m_piCommande->vpclGetInfoSelect(m_piCommande->vnGetNumColonneSELECT(pcl));
      if (pclEntree != nullptr && (pclEntree->eGetKind() == 1 || pclEntree->eGetKind() == 2)) {
        // The item's expression must have been analysed before its tables are taken over. The
        // prepared flag keeps it from being analysed once more for another reference to the same
        // item.
        if (!pclEntree->bPrepare()) {
          pclEntree->PrepareExpression(b1, pclRacine);
          pclEntree->SetPrepare(true);
        }
        if (pclEntree->pclGetExpression() != nullptr) AjouteTable(pclEntree->pclGetExpression());
      }
    }
    // A negative access number marks a column without a number to record.
    if (pcl->nGetNumAcces() >= 0) AjouteColonne(pcl->nGetNumAcces());
  }
}

// Both operands are patched in place, the search expression through its own override and each
// column directly, so no slot changes.
void COpFullText::PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne) {
  if (m_pclRecherche != nullptr) m_pclRecherche->PatchAferMergeSubQueryInSubQuery(piExterne);
  if (m_pclColonnes == nullptr) return;
  for (int i = 0; i < m_pclColonnes->nGetNbColonne(); ++i) {
    COpColonne* pcl = m_pclColonnes->pclGetColonne(i);
    if (pcl != nullptr && pcl->pclGetColonne() != nullptr) pcl->pclGetColonne()->PatchAferMergeSubQuery(piExterne);
  }
}

COpExpression* COpFullText::pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  if (m_pclRecherche != nullptr) {
    // A non-null answer is a replacement for the search expression, and null means that it stays
    // as it is. This method follows the same convention: it returns null because the node itself
    // remains in place.
    if (COpExpression* pcl = m_pclRecherche->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete)) {
      s_Libere(m_pclRecherche);
      m_pclRecherche = pcl;  // the answer's reference is the slot's
    }
  }
  if (m_pclColonnes != nullptr) {
    for (int i = 0; i < m_pclColonnes->nGetNbColonne(); ++i) {
      COpColonne* pcl = m_pclColonnes->pclGetColonne(i);
      if (pcl != nullptr && pcl->pclGetColonne() != nullptr) pcl->pclGetColonne()->PatchAferMergeSubQuery(piExterne);
    }
  }
  return nullptr;
}

// ---- Copies.

COpExpression* COpFullText::Duplique(signed char b1, signed char b2) const {
  CListeOpColonne* pclColonnes = m_pclColonnes != nullptr ? m_pclColonnes->Duplique() : nullptr;
  COpExpression* pclRecherche = nullptr;
  try {
    pclRecherche = m_pclRecherche != nullptr ? m_pclRecherche->Duplique(b1, b2) : nullptr;
  } catch (...) {
    // The duplicated list belongs to no node yet, so it is freed here if duplicating the search
    // expression throws.
    delete pclColonnes;
    throw;
  }
  auto* pcl = new COpFullText(pclColonnes, pclRecherche, m_bAll, m_piCommande);
  DuplicationVers(pcl);
  // The names go along, so the duplicate can open its search without being verified again.
  CopieNom(pcl->m_szTable, m_szTable);
  CopieNom(pcl->m_szIndex, m_szIndex);
  // The duplicate reads the same search, but for another access (b2, the
  // columns bound anew): the search evaluates the record its access stands
  // on, so the copy makes its own once bound (vxMiseAJourCAnyColonne).
  if (m_piOp != nullptr && !b2) {
    m_piOp->ExternalAddRef();
    pcl->m_piOp = m_piOp;
  }
  return pcl;
}

void COpFullText::vxCopyContext(CContext* pclContexte, COpFullText* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base part is copied first, then the fields of this class. Each new operand is obtained
  // before the old one is let go, so an error raised while copying leaves the node with what it
  // held.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  CopieNom(m_szTable, pclSource->m_szTable);
  CopieNom(m_szIndex, pclSource->m_szIndex);
  m_bAll = pclSource->m_bAll;
  if (pclSource->m_pclColonnes != nullptr) {
    void* pv = nullptr;
    CListeOpColonne* pcl = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource->m_pclColonnes, &pv, nullptr)) {
      // A list shared with another node: this node owns its own.
      pcl = static_cast<CListeOpColonne*>(pv)->Duplique();
    } else {
      pcl = pclSource->m_pclColonnes->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pcl == nullptr) xThrowErrorSQL(11, 3, ERRSQL_INTERNE, L"MATCH columns not copied");
    }
    delete m_pclColonnes;
    m_pclColonnes = pcl;
  }
  // The copy is made before the old expression is released, and s_pclPrend then takes this node's
  // reference on it.
  COpExpression* pclRecherche = s_pclCopieOperande(pclSource->m_pclRecherche, pclContexte, pclCopies, piInfo, nFlags);
  s_Libere(m_pclRecherche);
  m_pclRecherche = s_pclPrend(pclRecherche);
  if (pclSource->m_piOp != nullptr) {
    // A copy already made is shared (one reference more); a new one comes
    // with its creator's reference, which this node keeps.
    IOpFullTextQB* pi = nullptr;
    if (pclSource->m_piOp->bGetInterfaceHashReference(&pi, pclCopies, nFlags) && pi != nullptr) {
      pi->ExternalAddRef();
    } else {
      pi = pclSource->m_piOp->vxpiCopyContext(pclCopies, piInfo, nFlags);
      if (pi == nullptr) xThrowErrorSQL(11, 3, ERRSQL_INTERNE, L"full-text search not copied");
    }
    if (m_piOp != nullptr) m_piOp->ExternalRelease();
    m_piOp = pi;
  }
}

COpExpression* COpFullText::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpFullText>(this, new COpFullText(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
