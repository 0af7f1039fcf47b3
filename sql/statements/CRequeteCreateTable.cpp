/*
 * Creates a table either from column and index descriptions or from the result of a query, the
 * presence of m_pclRequete choosing the path. For a definition, bVerification fills an engine
 * description that xExecute later declares and turns into a file. For a query, the check is passed
 * on to the query, and the run produces its result under the table's name. Both runs refuse a name
 * that already exists. A definition must have passed a check with a table manager before it is
 * run.
 */
#include "sql/statements/CRequeteCreateTable.h"

#include <cwchar>
#include <new>
#include <string>

#include "include/IDataAccess.h"
#include "include/IQBContextExtended.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CColonneDesc.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/StringCompare.h"
#include "util/containers/Croissance.h"

namespace vj {

namespace {

// The internal references of this statement's errors (family 16).
constexpr unsigned kCT_FAMILLE = 16;
constexpr unsigned kCT_COLONNE_INCONNUE = 1;
// Shared by both forms, which refuse an existing table with the same error.
constexpr unsigned kCT_TABLE_EXISTE = 2;
constexpr unsigned kCT_NON_VERIFIEE = 3;
constexpr unsigned kCT_REQUETE = 4;
constexpr unsigned kCT_TROP_DE_NOMS = 5;
// The query form's result: a snapshot written to the table's data file,
// filled or (0x8000) left empty.
constexpr int kCT_MODE_AVEC_DONNEES = 0x4000;
// This is 0x4000 with 0x8000 added, so the result is still written to the file but without rows.
constexpr int kCT_MODE_SANS_DONNEES = 0xC000;
// Execution options of the query form: 0x01, 0x02 (run now), 0x04, 0x20
// (verify).
constexpr int kCT_OPTIONS_REQUETE = 0x27;
// Names compared ignoring case and accents.
constexpr unsigned kCT_SANS_CASSE_ACCENTS = 3;

// A null name is compared as an empty one.
bool CT_bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", kCT_SANS_CASSE_ACCENTS) == 0;
}

}  // namespace

CRequeteCreateTable::CRequeteCreateTable(signed char bUnicode, const CCompatAnsiUnicode& clCompat,
                                         eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteCreateTable;
}

CRequeteCreateTable::~CRequeteCreateTable() {
  for (CColonneDesc* pcl : m_tabColonnes) delete pcl;
  for (CIndexDesc* pcl : m_tabIndex) delete pcl;
  // The description and the query are counted objects, released through their own calls, while the
  // columns and indexes above are owned outright and deleted.
  if (m_piDescription != nullptr) m_piDescription->nExternalRelease();
  if (m_pclRequete != nullptr) m_pclRequete->dwRelease();
}

void CRequeteCreateTable::SetName(const wchar_t* pszNom) { m_sNom = CXYString<wchar_t>(pszNom != nullptr ? pszNom : L""); }

void CRequeteCreateTable::AjouteColonne(CColonneDesc* pcl) {
  if (pcl == nullptr) return;
  // Growing the array before Detache means that a failure of this growth leaves the column in the
  // list that held it.
  ReserveUnDePlus(m_tabColonnes);
  pcl->Detache();
  m_tabColonnes.push_back(pcl);
}

void CRequeteCreateTable::AjouteIndex(CIndexDesc* pcl) {
  if (pcl == nullptr) return;
  // Same order as for columns: room first, then the change of owner.
  ReserveUnDePlus(m_tabIndex);
  pcl->Detache();
  m_tabIndex.push_back(pcl);
}

void CRequeteCreateTable::AjouteAlias(const wchar_t* pszAlias) {
  // A null alias is kept as an empty name so that the following ones keep their place: alias i is
  // given to query column i.
  m_tabAlias.emplace_back(pszAlias != nullptr ? pszAlias : L"");
}

void CRequeteCreateTable::SetRequete(CCommandeSql* pclRequete, signed char bAvecDonnees) {
  // The statement takes over the caller's reference and adds none. Giving the same query again
  // releases nothing and only updates the data option.
  if (m_pclRequete != nullptr && m_pclRequete != pclRequete) m_pclRequete->dwRelease();
  m_pclRequete = pclRequete;
  m_bAvecDonnees = bAvecDonnees != 0 ? 1 : 0;
}

void CRequeteCreateTable::vTerm(signed char bComplet) {
  // The flag stops a second entry: if ending the query leads back to this statement, the inner
  // call returns at once instead of looping.
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  SetFlag(kEN_TERMINAISON, true);
  if (m_pclRequete != nullptr) m_pclRequete->vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, false);
}

void CRequeteCreateTable::vSetTableManager(ITableManager* pi) {
  // A null manager is ignored, so one given earlier stays in place.
  if (pi != nullptr) m_piTableManager = pi;
}

const wchar_t* CRequeteCreateTable::vpszGetCreateAlterTableName(tagRECT& stPosition) {
  stPosition = m_clPositionNom.stGetPosition();
  return m_sNom.pszGet();
}

bool CRequeteCreateTable::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  const wchar_t* psz = m_clTexte.pszGetTexte();
  // The text given by vSetTokenText is copied as it is; the columns and the query are not written
  // out again.
  if (*psz != 0 && psTexte->nConcat(psz, static_cast<int>(std::wcslen(psz))) != 0) throw std::bad_alloc();
  return true;
}

bool CRequeteCreateTable::bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) {
  // The query is consulted only while the placement is undecided and outside the optimiser mode.
  // Marking it decided afterwards keeps a later call with the same object from asking again.
  if (m_pclRequete != nullptr && pclPlacement != nullptr && !pclPlacement->m_bDecide && !vbIsModeOptim()) {
    // Its answer does not decide this statement's.
    (void)m_pclRequete->bVerifiePlacement(pclCorrecteur, pclPlacement);
    pclPlacement->m_bDecide = 1;
  }
  return true;
}

bool CRequeteCreateTable::bVerification(CCorrecteurSql* pclCorrecteur) {
  // A statement with a query never goes through the definition check, so m_bDecrite has no part in
  // that form.
  return m_pclRequete != nullptr ? __bVerifieRequete(pclCorrecteur) : __bVerifieDefinition(pclCorrecteur);
}

bool CRequeteCreateTable::__bVerifieRequete(CCorrecteurSql* pclCorrecteur) {
  if (!m_pclRequete->bVerification(pclCorrecteur)) return false;
  if (vbExecuteOnQuillbaseServer()) {
    // The server opens the query's tables with this statement's.
    const CTStringArray& tabRequete = m_pclRequete->clGetTabFichierRequete();
    CTStringArray& tabPropres = clGetTabFichiers();
    for (int i = 0; i < tabRequete.nGetNbElement(); ++i) {
      const wchar_t* psz = tabRequete[i]->pszGet();
      // A negative result from nRecherche means the name is absent, so a table that both lists
      // name is not added twice.
      if (tabPropres.nRecherche(psz, 0, 0) < 0 && !tabPropres.Ajoute(psz)) throw std::bad_alloc();
    }
  }
  return true;
}

// Columns and indexes share one set of names here, so a generated index name can match neither.
bool CRequeteCreateTable::__bNomPris(const wchar_t* psz) const {
  for (const CColonneDesc* pcl : m_tabColonnes)
    if (CT_bMemeNom(pcl->pszGetNom(), psz)) return true;
  for (const CIndexDesc* pcl : m_tabIndex)
    if (CT_bMemeNom(pcl->pszGetNom(), psz)) return true;
  return false;
}

// Gives a name to each composite index that has none. Two such indexes that are not primary keys
// become index_0 and index_1; if a column is already called INDEX_0, they become index_1 and
// index_2. Primary keys count separately, from pk_0.
void CRequeteCreateTable::__NommeClesComposees() {
  unsigned nPrimaire = 0;
  unsigned nAutre = 0;
  for (CIndexDesc* pcl : m_tabIndex) {
    // One-column indexes are left alone because they become key options of their column and need
    // no name.
    if (pcl->nGetNbComposante() < 2 || *pcl->pszGetNom() != 0) continue;
    const bool bPrimaire = pcl->eGetTypeIndex() == CIndexDesc::kCLE_PRIMAIRE;
    unsigned& n = bPrimaire ? nPrimaire : nAutre;
    std::wstring s;
    do {
      // The counter moves on even when the name is taken, so the loop ends once it has passed the
      // names in use.
      s = (bPrimaire ? L"pk_" : L"index_") + std::to_wstring(n++);
    } while (__bNomPris(s.c_str()));
    // Set at once, so the search for the next index sees this name as taken.
    pcl->SetNom(s.c_str());
  }
}

bool CRequeteCreateTable::__bVerifieDefinition(CCorrecteurSql* pclCorrecteur) {
  // A new check cancels the earlier one; only the end of this method sets the flag again.
  m_bDecrite = false;
  // The description is made once and kept for later checks. It takes the table's name at that
  // moment, so SetName must come before the first check.
  if (m_piDescription == nullptr) {
    IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
    m_piDescription =
        piUtil != nullptr ? static_cast<IQBDataSourceDescription*>(piUtil->piGetQBDataSourceDescription()) : nullptr;
    if (m_piDescription != nullptr) {
      // The engine's answers are not read here: a refused description shows
      // when it is declared.
      m_piDescription->bSetNullSupported(true, nullptr);
      m_piDescription->bSetLogicalName(m_sNom.pszGet(), nullptr);
      m_piDescription->bSetPhysicalName(m_sNom.pszGet(), nullptr);
    }
  }
  // Without a manager, and below without a context or a description, the check succeeds but
  // m_bDecrite stays false. The statement can then be analysed, but not run.
  if (m_piTableManager == nullptr) return true;
  IQBContextExtended* piContexte = m_piTableManager->piGetContext();
  if (m_piDescription == nullptr || piContexte == nullptr) return true;
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;

  // A one-column index is a key option of its column; its own name is not
  // used.
  for (const CIndexDesc* pclIndex : m_tabIndex) {
    if (pclIndex->nGetNbComposante() != 1) continue;
    CColonneDesc* pclColonne = nullptr;
    for (CColonneDesc* pcl : m_tabColonnes) {
      // For a one-column index the expression is the column's name, and the first column that
      // matches is taken.
      if (CT_bMemeNom(pcl->pszGetNom(), pclIndex->pszGetExpression())) {
        pclColonne = pcl;
        break;
      }
    }
    // An unknown column is thrown as an error, unlike the engine refusals below, which are
    // reported and make the method return false.
    if (pclColonne == nullptr)
      xThrowErrorSQL(kCT_FAMILLE, kCT_COLONNE_INCONNUE, ERRSQL_CREATE_INDEX_COLONNE, pclIndex->pszGetExpression());
    // Must come before the columns are described below, since the key option is to reach the
    // engine with the column's item.
    pclColonne->SetKeyOption(pclIndex->nGetOptions(0), pclIndex->eGetTypeIndex());
  }
  // Names are completed before any composite index is turned into an item.
  __NommeClesComposees();

  for (CColonneDesc* pcl : m_tabColonnes) {
    // The engine's refusal is reported at the column that caused it, and the remaining columns are
    // not described.
    if (!piContexte->bHDecritRubrique(m_piDescription, pcl->piGetItem())) {
      if (pclErreur != nullptr) pclErreur->bLeveErreur(piContexte->pclGetError(), pcl->clGetPosition().stGetPosition());
      return false;
    }
  }
  // The item for indexes is obtained only if at least one index has several columns.
  bool bComposee = false;
  for (const CIndexDesc* pcl : m_tabIndex) bComposee = bComposee || pcl->nGetNbComposante() > 1;
  if (bComposee) {
    IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
    auto* piItem = piUtil != nullptr ? static_cast<IQBItemDescription*>(piUtil->piGetQBItemDescription()) : nullptr;
    if (piItem == nullptr) throw std::bad_alloc();
    for (const CIndexDesc* pcl : m_tabIndex) {
      if (pcl->nGetNbComposante() < 2) continue;
      // One item serves all the composite indexes in turn: it is filled from the index, described,
      // then filled again from the next.
      pcl->SetItem(piItem);
      if (!piContexte->bHDecritRubrique(m_piDescription, piItem)) {
        if (pclErreur != nullptr) pclErreur->bLeveErreur(piContexte->pclGetError(), pcl->clGetPosition().stGetPosition());
        // The refusal leaves the method early, so the item is released here as well as after the
        // loop.
        piItem->nExternalRelease();
        return false;
      }
    }
    piItem->nExternalRelease();
  }
  // Reached only when the engine accepted each column and composite index; __xExecuteDefinition
  // requires it.
  m_bDecrite = true;
  return true;
}

void CRequeteCreateTable::xExecute(CRequeteManager* pclManager) {
  if (m_pclRequete != nullptr) {
    __xExecuteRequete(pclManager);
    return;
  }
  __xExecuteDefinition();
}

// Runs the query and lets its result become the table. The refusals come before the select is
// changed, so a rejected statement leaves its aliases and name untouched.
void CRequeteCreateTable::__xExecuteRequete(CRequeteManager* pclManager) {
  // The cast is made only once the type is known to be a select; another kind of query gives null
  // and is refused below.
  auto* pclSelect = m_pclRequete->eGetTypeRequete() == eRequeteSelect ? static_cast<CRequeteSelect*>(m_pclRequete)
                                                                       : nullptr;
  IQBContextExtended* piContexte = m_piTableManager != nullptr ? m_piTableManager->piGetContext() : nullptr;
  if (pclSelect == nullptr || pclManager == nullptr || piContexte == nullptr)
    xThrowErrorSQL(kCT_FAMILLE, kCT_REQUETE, ERRSQL_REQUETE, L"CREATE TABLE ... AS SELECT has no query to run");
  const CXYString<wchar_t> sNom(m_sNom);
  // The new table's files are written over whatever holds the name: a
  // table that exists, known to the context or only a data file where the
  // context makes the table's, is refused as the definition form refuses
  // it.
  signed char bExiste = 0;
  // The tests run from left to right and stop at the first that finds the table. The one that
  // declares a temporary description comes last, so it runs only when the name is still unknown.
  if (m_piTableManager->bSQL_TableNameExists(sNom.pszGet()) ||
      (piContexte->bHFichierExiste(sNom.pszGet(), &bExiste) && bExiste) || __bFichierInconnuExiste(piContexte))
    xThrowErrorSQL(kCT_FAMILLE, kCT_TABLE_EXISTE, ERRSQL_CREATE_TABLE, sNom.pszGet());
  // A name with no column to take it would be lost without a word.
  CTableauSelect& tabSelect = pclSelect->clGetSelect();
  // Fewer names than columns are accepted. With a query of 3 columns, 2 names rename the first two
  // and leave the third alone, while 4 names are refused.
  if (m_tabAlias.size() > static_cast<std::size_t>(tabSelect.nGetNb()))
    xThrowErrorSQL(kCT_FAMILLE, kCT_TROP_DE_NOMS, ERRSQL_REQUETE,
                   L"CREATE TABLE names more columns than its query gives");
  for (std::size_t i = 0; i < m_tabAlias.size(); ++i)
    tabSelect.pclGet(static_cast<int>(i))->SetAlias(m_tabAlias[i].pszGet());
  // The query's result is made under the table's name.
  pclSelect->SetNomRequete(sNom.pszGet());
  // The mode decides whether the file is filled, from the option stored by SetRequete.
  IDataAccess* pi = pclManager->xpclGetTableAccesQuery(sNom.pszGet(), m_bAvecDonnees ? kCT_MODE_AVEC_DONNEES
                                                                                      : kCT_MODE_SANS_DONNEES,
                                                       m_piTableManager, pclSelect, kCT_OPTIONS_REQUETE);
  // The access to the result is not used further: its making was the purpose, so the reference is
  // given back at once.
  if (pi != nullptr) pi->dwRelease();
}

// Tells whether a data file exists for a name the context has not described, and leaves no
// declaration behind.
bool CRequeteCreateTable::__bFichierInconnuExiste(IQBContextExtended* piContexte) const {
  // The context answers for the tables it describes: a description of the
  // name alone is declared for the question and withdrawn at once, as the
  // definition form asks once its own is declared. A description refused
  // leaves the question to the creation.
  if (m_piTableManager->bSQL_TableNameExists(m_sNom.pszGet())) return false;
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  auto* piDescription =
      piUtil != nullptr ? static_cast<IQBDataSourceDescription*>(piUtil->piGetQBDataSourceDescription()) : nullptr;
  if (piDescription == nullptr) return false;
  piDescription->bSetLogicalName(m_sNom.pszGet(), nullptr);
  piDescription->bSetPhysicalName(m_sNom.pszGet(), nullptr);
  signed char bExiste = 0;
  // The withdrawal is inside this test because there is nothing to withdraw when the declaration
  // was refused.
  if (piContexte->bHDecritFichier(piDescription)) {
    // A question that fails counts as no file, whatever was written in bExiste.
    if (!piContexte->bHFichierExiste(m_sNom.pszGet(), &bExiste)) bExiste = 0;
    piContexte->bHAnnuleDeclaration(m_sNom.pszGet());
  }
  // The description is released on both paths, whether it was declared or refused.
  piDescription->nExternalRelease();
  return bExiste != 0;
}

// Declares the checked description, then creates the file. From the declaration on, each failure
// withdraws it before throwing, so the name does not stay known to the context without its table.
void CRequeteCreateTable::__xExecuteDefinition() {
  IQBContextExtended* piContexte = m_piTableManager != nullptr ? m_piTableManager->piGetContext() : nullptr;
  // Only a description checked against the engine is declared.
  if (!m_bDecrite || piContexte == nullptr || m_piDescription == nullptr)
    xThrowErrorSQL(kCT_FAMILLE, kCT_NON_VERIFIEE, ERRSQL_REQUETE, L"CREATE TABLE was not checked against the database");
  const CXYString<wchar_t> sNom(m_sNom);
  // A table this context already knows is never described again.
  if (m_piTableManager->bSQL_TableNameExists(sNom.pszGet()))
    xThrowErrorSQL(kCT_FAMILLE, kCT_TABLE_EXISTE, ERRSQL_CREATE_TABLE, sNom.pszGet());
  // The declaration takes the description's contents.
  m_bDecrite = false;
  // A refused declaration is thrown directly, with nothing to withdraw. The flag was cleared just
  // before, so another run needs another check either way.
  if (!piContexte->bHDecritFichier(m_piDescription)) xThrowErrorSQL(piContexte->pclGetError(), 0);
  signed char bExiste = 0;
  // Asked only now because the context answers for tables it describes, and this one has just
  // become such a table.
  if (piContexte->bHFichierExiste(sNom.pszGet(), &bExiste) && bExiste) {
    piContexte->bHAnnuleDeclaration(sNom.pszGet());
    xThrowErrorSQL(kCT_FAMILLE, kCT_TABLE_EXISTE, ERRSQL_CREATE_TABLE, sNom.pszGet());
  }
  // On success the declaration is kept, and the context goes on knowing the new table.
  if (piContexte->bHCreationSiInexistant(sNom.pszGet(), nullptr)) return;
  // The error is taken before the withdrawal, which is itself a call on the context and could
  // replace its current error.
  _CXErrorModule28 clErreur(piContexte->pclGetError(), 0);
  piContexte->bHAnnuleDeclaration(sNom.pszGet());
  throw clErreur;
}

}  // namespace vj
