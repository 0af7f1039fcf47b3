/*
 * Runs a SELECT nested in an expression: an access is made for the statement, bound to the
 * enclosing statement's access, then executed when an evaluation asks for the value.
 * xCreeDataAccessSousRequete must come before any evaluation, and a correlated statement also
 * needs the main access, from SetDataAccessPrincipale, from a duplicate's shared holder or from
 * the command. The flags kEXECUTEE and kREMPLIE in m_byEtat decide whether _ExecuteVueRequete runs
 * the statement again or leaves the earlier fill in place. COpExpSousRequete builds on this by
 * reading one column of one row and caching it. Duplicates share the access and its counted
 * reference, while context copies get an access and statements of their own through the map of
 * copies.
 */
#include "sql/expressions/COpSousRequete.h"

#include <cwchar>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// "SOUSREQUETE_" and the node's address: a name unique to the node.
void NommeRequete(CRequeteSelect* pclRequete, const void* pNoeud) {
  wchar_t sz[64];
  std::swprintf(sz, sizeof sz / sizeof sz[0], L"SOUSREQUETE_%p", pNoeud);
  pclRequete->SetNomRequete(sz);
}

}  // namespace

// Registers the node with the enclosing statement as soon as it is built, so that statement can
// reach it later. The access taken from the command may still be null here; _ExecuteVueRequete
// asks the command again when it is.
COpSousRequete::COpSousRequete(COpExpression* pclExpression, CRequeteSelect* pclRequete, ICommandeForOp* piCommande)
    : COpExpression(op::kSOUS_REQUETE, pclExpression, nullptr, piCommande), m_pclRequete(pclRequete) {
  if (m_pclRequete != nullptr) m_pclRequete->vAddRef();
  if (piCommande != nullptr) {
    m_piPrincipal = piCommande->pclGetDataAccess();
    piCommande->vAjouteSousRequete(this);
  }
}

COpSousRequete::~COpSousRequete() {
  if (m_pclRequete != nullptr) m_pclRequete->vRelease();
  if (m_pclRequeteAcces != nullptr) m_pclRequeteAcces->vRelease();
  if (m_piAcces != nullptr) m_piAcces->dwRelease();
}

// Prepares the node for a run and can be called again: the former access is replaced and released.
// The statement gets its name and its main query before the manager is asked, since the manager
// receives that name and the statement itself.
void COpSousRequete::xCreeDataAccessSousRequete(CRequeteManager* pclManager, int nMode, ITableManager* piTableManager) {
  if (m_pclRequete == nullptr || pclManager == nullptr) return;
  if (m_piCommande != nullptr && m_piCommande->vbExecuteExternal()) return;
  NommeRequete(m_pclRequete, this);
  m_pclRequete->SetRequetePrincipale(m_piCommande);
  // Clearing kREMPLIE alone is enough to force a new fill: an uncorrelated statement is skipped
  // only when both run flags are set.
  m_byEtat = static_cast<u8>(m_byEtat & ~kREMPLIE);
  // The new access is made from m_pclRequete, so a statement kept for an older access no longer
  // applies and pclRequeteAcces() falls back to m_pclRequete.
  if (m_pclRequeteAcces != nullptr) m_pclRequeteAcces->vRelease();
  m_pclRequeteAcces = nullptr;
  const int nModeAcces = m_nUsage == kUSAGE_EXISTS ? (nMode | kMODE_EXISTS) : nMode;
  IDataAccess* pi = pclManager->xpclGetTableAccesQuery(m_pclRequete->vpszGetNomRequete(), nModeAcces, piTableManager,
                                                       m_pclRequete, kOPTION_EXECUTION);
  // The manager's reference is the node's.
  if (m_piAcces != nullptr) m_piAcces->dwRelease();
  m_piAcces = pi;
  if (m_piAcces == nullptr) return;
  try {
    // The derived classes' hook runs with m_piAcces already set. If it throws, the access is
    // released and the pointer cleared, so the node reads as having no access and the destructor
    // does not release it twice.
    _xInit();
  } catch (...) {
    m_piAcces->dwRelease();
    m_piAcces = nullptr;
    throw;
  }
}

namespace {

// The parts of a statement whose columns of a statement further up wait
// for its access too: its union's own rows and members (the union does not
// hand the call on) and the sub-queries nested in them, at every depth.
void RemplitRestantsImbriques(CRequeteSelect* pclRequete, int nProfondeur) {
  // The depth bound stops the recursion after 64 levels of unions and nested sub-queries, counted
  // together.
  if (pclRequete == nullptr || nProfondeur > 64) return;
  if (pclRequete->nGetNbUnion() > 0) {
    if (IDataAccess* pi = pclRequete->pclGetDataAccess()) pi->vRemplitTabItemDataRestant();
    for (int i = 0; i < pclRequete->nGetNbUnion(); ++i) {
      CRequeteSelect* pclMembre = pclRequete->pclGetUnion(i);
      if (pclMembre == nullptr) continue;
      if (IDataAccess* pi = pclMembre->piGetDataAccessUnion()) pi->vRemplitTabItemDataRestant();
      RemplitRestantsImbriques(pclMembre, nProfondeur + 1);
    }
  }
  for (COpSousRequete* pcl : pclRequete->clGetOperateursSousRequete()) {
    if (pcl == nullptr) continue;
    if (IDataAccess* pi = pcl->piGetDataAccess()) pi->vRemplitTabItemDataRestant();
    RemplitRestantsImbriques(pcl->pclGetRequete(), nProfondeur + 1);
  }
}

}  // namespace

void COpSousRequete::SetDataAccessPrincipale(IDataAccess* piAcces) {
  m_piPrincipal = piAcces;
  // Writing through the shared holder reaches the duplicates made earlier, which this call does
  // not visit; they pick the value up in _ExecuteVueRequete.
  if (m_pPrincipalPartage) *m_pPrincipalPartage = piAcces;
  if (m_piAcces == nullptr) return;
  m_piAcces->vRemplitTabItemDataRestant();
  // The nested statements are visited only for a real access; a null one still replaces the stored
  // pointer and reaches the node's own access.
  if (piAcces != nullptr) RemplitRestantsImbriques(pclRequeteAcces(), 0);
}

void COpSousRequete::LibereAcces() {
  if (m_pclRequeteAcces != nullptr) m_pclRequeteAcces->vRelease();
  m_pclRequeteAcces = nullptr;
  if (m_piAcces != nullptr) m_piAcces->dwRelease();
  m_piAcces = nullptr;
  // With both flags cleared, an access made later starts as if the statement had never run, and a
  // correlated one waits again for its main access.
  m_byEtat = static_cast<u8>(m_byEtat & ~(kEXECUTEE | kREMPLIE));
}

void COpSousRequete::vTerm() {
  if (m_pclRequete != nullptr) m_pclRequete->vTerm(1);
}

// For an uncorrelated snapshot the first call fills it and sets both flags (0x03), and the second
// returns at once. A correlated statement passes through to the fill at each call, because its
// conditions depend on the current main record.
void COpSousRequete::_ExecuteVueRequete(bool bRazFiltre) {
  if (m_piAcces == nullptr || m_pclRequete == nullptr) return;
  const bool bCorrelee = m_pclRequete->bCorrelee();
  // A duplicate made before the enclosing statement had its access (a
  // filter's copy of the condition) takes the one its original was handed,
  // else the statement's once it is there. The statement may have let its
  // chain go by the first record (a direct browse read after the run).
  if (m_piPrincipal == nullptr && m_pPrincipalPartage) m_piPrincipal = *m_pPrincipalPartage;
  if (m_piPrincipal == nullptr && m_piCommande != nullptr) m_piPrincipal = m_piCommande->pclGetDataAccess();
  // Returning without setting a flag keeps the node in its initial state, so the next evaluation
  // tries again once the main access is there.
  if (bCorrelee && (m_byEtat & kEXECUTEE) == 0 && m_piPrincipal == nullptr) return;
  if (!bCorrelee && (m_byEtat & kEXECUTEE) != 0 && (m_byEtat & kREMPLIE) != 0) return;
  // Outside a snapshot, or in the optimisation and explain modes, nothing is filled here:
  // kEXECUTEE is set but kREMPLIE stays as it was, so callers testing kREMPLIE do not take the
  // data as loaded.
  if (m_piAcces->vbSnapShot() && !m_pclRequete->vbIsModeOptim() && !m_pclRequete->vbExplain()) {
    // The order matters: the correlated union parts are executed and the old filter reset before
    // the view is executed over them. The union parts belong to the statement that made the
    // access, which in a duplicate is not m_pclRequete.
    if (bCorrelee) pclRequeteAcces()->xExecuteUnionCorrelee();
    if (bCorrelee && bRazFiltre) m_piAcces->vxResetFilter(false);
    m_piAcces->xHExecuteVue(nullptr);
    m_byEtat |= kREMPLIE;
  }
  m_byEtat |= kEXECUTEE;
}

// True means only that the statement has a select name and an access; callers still test the item
// for null before reading it.
bool COpSousRequete::_bPremiereColonne(IItemData** ppiItem, int* pnElement) const {
  const wchar_t* pszNom = m_pclRequete != nullptr ? m_pclRequete->pszGetNomSelect(0) : nullptr;
  if (pszNom == nullptr || *pszNom == 0 || m_piAcces == nullptr) return false;
  *ppiItem = m_piAcces->piGetItemData(pszNom);
  // The select index counts from 1 and the element from 0, so 3 becomes 2, while -1 (no element)
  // is passed on unchanged.
  const int n = m_pclRequete->nGetIndiceSelect(0);
  *pnElement = n == -1 ? -1 : n - 1;
  return true;
}

// The message text comes from the module's resources; if none is loaded an empty text is used, so
// the error is thrown in either case.
void COpSousRequete::_xPlusieursLignes() {
  CXYString<wchar_t> s;
  DLLRES_bLoadString(&gstMyModuleInfo28, 3027, &s);
  xThrowErrorSQL(4, 0, ERRSQL_SOUS_REQUETE, s.pszGet() != nullptr ? s.pszGet() : L"");
}

// On failure the opening parenthesis is already in pclSortie, so a caller must drop the text when
// this returns false. A node without a statement gives just the parentheses.
bool COpSousRequete::_bGetSQLRequete(CXYString<wchar_t>* pclSortie) {
  Concat(pclSortie, L"( ");
  if (m_pclRequete != nullptr && !m_pclRequete->bGetSQL(pclSortie, true)) return false;
  Concat(pclSortie, L" ) ");
  return true;
}

bool COpSousRequete::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) { return _bGetSQLRequete(pclSortie); }

// For the base node, negation is pushed into the nested statement's WHERE; the derived comparisons
// and EXISTS override it.
void COpSousRequete::vNegation() {
  if (m_pclRequete == nullptr) return;
  COpExpression* pclWhere = m_pclRequete->pclGetWhere();
  if (pclWhere != nullptr) pclWhere->vNegation();
  COpExpression* pclAncien = m_pclRequete->pclGetWhereWithoutOuterJoin();
  // The old optimizer keeps a second condition that must be negated too. When both pointers name
  // the same tree it is skipped, as a second negation would cancel the first.
  if (m_pclRequete->vbOldQueryOptimizer() && pclAncien != nullptr && pclAncien != pclWhere) pclAncien->vNegation();
}

// The cheap tests come first: exact class, usage, negation and the base's comparison. Only then
// are both statements written out as SQL and compared, case included; a text that cannot be
// produced counts as different.
bool COpSousRequete::operator==(const COpExpression& other) const {
  if (this == &other) return true;
  const auto* pcl = dynamic_cast<const COpSousRequete*>(&other);
  if (pcl == nullptr || typeid(*this) != typeid(*pcl) || m_nUsage != pcl->m_nUsage ||
      bNegation() != pcl->bNegation() || !COpExpression::operator==(other))
    return false;
  if (m_pclRequete == pcl->m_pclRequete) return true;
  if (m_pclRequete == nullptr || pcl->m_pclRequete == nullptr) return false;
  CXYString<wchar_t> sCeci;
  CXYString<wchar_t> sAutre;
  if (!m_pclRequete->bGetSQL(&sCeci, 1) || !pcl->m_pclRequete->bGetSQL(&sAutre, 1)) return false;
  const wchar_t* pszCeci = sCeci.pszGet() != nullptr ? sCeci.pszGet() : L"";
  const wchar_t* pszAutre = sAutre.pszGet() != nullptr ? sAutre.pszGet() : L"";
  return std::wcscmp(pszCeci, pszAutre) == 0;
}

// A statement without a main query is named and attached first, so its correlated columns have an
// enclosing statement to be looked up in. With an access already made the statement is not checked
// again, yet its correlated tables are still added.
bool COpSousRequete::bVerifie(CCorrecteurSql* pclCorrecteur, signed char) {
  if (m_pclRequete == nullptr) return false;
  if (m_pclRequete->vpclGetRequetePrincipale() == nullptr) {
    NommeRequete(m_pclRequete, this);
    m_pclRequete->SetRequetePrincipale(m_piCommande);
  }
  if (m_pclOp1 != nullptr && !m_pclOp1->bVerifie(pclCorrecteur, 0)) return false;
  if (m_piAcces == nullptr && !m_pclRequete->bVerification(pclCorrecteur)) return false;
  _AjouteTablesCorrelees();
  return true;
}

namespace {

// The columns by name of pclRequete itself that none of the statements
// of tabEntre names.
void AjouteColonnesPropres(CRequeteSelect* pclRequete, const std::vector<CRequeteSelect*>& tabEntre,
                           std::vector<CInfoAccesQB*>& tab) {
  // Take an outer query on A, a sub-query on B and one nested in it on C that reads A.x and B.y.
  // For the nested one tabEntre holds the sub-query: B.y is dropped because B is named there, and
  // A.x is kept as coming from further out.
  for (int c = 0; c < pclRequete->vnGetNbColonne(); ++c) {
    CInfoAccesQB* pcl = pclRequete->vpclGetAccesQB(c);
    if (pcl == nullptr || pcl->nGetNumTable() != CInfoAccesQB::kTABLE_PAR_NOM) continue;
    bool bEntre = false;
    for (const CRequeteSelect* pclEntre : tabEntre)
      bEntre = bEntre || pclEntre->vnNumParAliasPuisNom(pcl->pszGetNomFichier()) >= 0;
    if (!bEntre) tab.push_back(pcl);
  }
}

// The columns by name of pclRequete and of its nested sub-queries that
// none of the statements from the first of tabEntre down names.
void AjouteColonnesParNom(CRequeteSelect* pclRequete, std::vector<CRequeteSelect*>& tabEntre,
                          std::vector<CInfoAccesQB*>& tab) {
  if (pclRequete == nullptr || tabEntre.size() > 64) return;
  AjouteColonnesPropres(pclRequete, tabEntre, tab);
  // tabEntre works as a stack of the statements crossed so far; each push is matched by the pop
  // below, so sibling sub-queries do not see each other's tables.
  tabEntre.push_back(pclRequete);
  for (const COpSousRequete* pclSous : pclRequete->clGetOperateursSousRequete())
    if (pclSous != nullptr) AjouteColonnesParNom(pclSous->pclGetRequete(), tabEntre, tab);
  tabEntre.pop_back();
}

// The enclosing statement whose FROM names a correlated column's table,
// the nearest first, an entry written with that name before one that
// renames the table (as the binder found it); null when none does.
ICommandeForOp* piNiveauDeLaTable(ICommandeForOp* piPrincipale, const wchar_t* pszTable) {
  for (ICommandeForOp* pi = piPrincipale; pi != nullptr; pi = pi->vpclGetRequetePrincipale())
    if (pi->vnNumTable(pszTable) >= 0) return pi;
  // This pass starts only when no level answered the first, so a distant level matched by
  // vnNumTable wins over a near one matched only by vnNumTableParNom.
  for (ICommandeForOp* pi = piPrincipale; pi != nullptr; pi = pi->vpclGetRequetePrincipale())
    if (pi->vnNumTableParNom(pszTable) >= 0) return pi;
  return nullptr;
}

void AjouteColonnesParNomDeLaCopie(CRequeteSelect* pclRequete, std::vector<CRequeteSelect*>& tabEntre,
                                   std::vector<CInfoAccesQB*>& tab);

// The same over the sub-query nodes of a condition's tree: a statement's
// copy does not list its nested statements' nodes until it is checked.
void AjouteColonnesParNomDeLArbre(const COpExpression* pcl, std::vector<CRequeteSelect*>& tabEntre,
                                  std::vector<CInfoAccesQB*>& tab, int nProfondeur) {
  // The tree depth has its own bound of 256, separate from the 64 on nested statements, and
  // restarts at 0 for each nested WHERE.
  if (pcl == nullptr || nProfondeur > 256) return;
  if (const auto* pclSous = dynamic_cast<const COpSousRequete*>(pcl))
    AjouteColonnesParNomDeLaCopie(pclSous->pclGetRequete(), tabEntre, tab);
  // A sub-query node's operands are walked as well, since the expression it compares may itself
  // hold a sub-query. The first null operand ends the list.
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n))
    AjouteColonnesParNomDeLArbre(pclOp, tabEntre, tab, nProfondeur + 1);
}

void AjouteColonnesParNomDeLaCopie(CRequeteSelect* pclRequete, std::vector<CRequeteSelect*>& tabEntre,
                                   std::vector<CInfoAccesQB*>& tab) {
  if (pclRequete == nullptr || tabEntre.size() > 64) return;
  AjouteColonnesPropres(pclRequete, tabEntre, tab);
  tabEntre.push_back(pclRequete);
  AjouteColonnesParNomDeLArbre(pclRequete->pclGetWhere(), tabEntre, tab, 0);
  tabEntre.pop_back();
}

}  // namespace

// Uses the walk over the condition trees, so it also works on a copy not yet checked. A column
// whose table is found at no level does not hold the answer back, and a node without a statement
// is ready.
bool COpSousRequete::_bNiveauxCorrelesPrets() const {
  if (m_pclRequete == nullptr) return true;
  std::vector<CInfoAccesQB*> tab;
  std::vector<CRequeteSelect*> tabEntre;
  AjouteColonnesParNomDeLaCopie(m_pclRequete, tabEntre, tab);
  ICommandeForOp* piPrincipale = m_pclRequete->vpclGetRequetePrincipale();
  for (const CInfoAccesQB* pcl : tab) {
    ICommandeForOp* piNiveau = piNiveauDeLaTable(piPrincipale, pcl->pszGetNomFichier());
    if (piNiveau != nullptr && piNiveau->vpiGetDataAccessCorrelation() == nullptr) return false;
  }
  return true;
}

void COpSousRequete::_AjouteTablesCorrelees() {
  if (m_piCommande == nullptr || m_pclRequete == nullptr) return;
  // A nested statement's columns of the enclosing statement are not yet
  // among the statement's own when its condition is placed.
  std::vector<CInfoAccesQB*> tab;
  std::vector<CRequeteSelect*> tabEntre;
  AjouteColonnesParNom(m_pclRequete, tabEntre, tab);
  for (const CInfoAccesQB* pcl : tab) AjouteTable(m_piCommande->vnNumParAliasPuisNom(pcl->pszGetNomFichier()));
}

// The base call goes first because it rebuilds the tables from the operands; the correlated tables
// added before would otherwise be missing.
void COpSousRequete::vReinitProjection() {
  COpExpression::vReinitProjection();
  _AjouteTablesCorrelees();
}

// Parameters are replaced inside the nested statement in place, so the parent keeps the same node.
COpExpression* COpSousRequete::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                    signed char) {
  if (m_pclRequete != nullptr) m_pclRequete->bRemplaceParamArbre(clParametres, pclErreur);
  return this;
}

void COpSousRequete::_DupliqueVers(COpSousRequete* pcl, signed char b1, signed char) const {
  pcl->m_eOp = op::kSOUS_REQUETE;
  pcl->m_piCommande = m_piCommande;
  if (m_pclRequete != nullptr) {
    // The statement is duplicated but the access below is shared, so both nodes run on the same
    // data and position.
    pcl->m_pclRequete = m_pclRequete->xpclDuplique(b1);
    pcl->m_pclRequete->vAddRef();
  }
  if (m_piAcces != nullptr) {
    m_piAcces->dwAddRef();
    pcl->m_piAcces = m_piAcces;
    // Passing on pclRequeteAcces() keeps the origin through several generations: if S made the
    // access, a duplicate holds S' and S, and a duplicate of that one holds S'' and still S.
    pcl->m_pclRequeteAcces = pclRequeteAcces();
    if (pcl->m_pclRequeteAcces != nullptr) pcl->m_pclRequeteAcces->vAddRef();
  }
  pcl->m_piPrincipal = m_piPrincipal;
  if (!m_pPrincipalPartage) m_pPrincipalPartage = std::make_shared<IDataAccess*>(m_piPrincipal);
  pcl->m_pPrincipalPartage = m_pPrincipalPartage;
  pcl->m_nUsage = m_nUsage;
  // Only the run flags go along, as they describe the shared access. Other bits, such as kVIDE and
  // kFORME_IN, are left to the derived classes.
  pcl->m_byEtat = static_cast<u8>(m_byEtat & (kEXECUTEE | kREMPLIE));
}

COpExpression* COpSousRequete::Duplique(signed char b1, signed char b2) const {
  COpExpression* pclGauche = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  auto* pcl = new COpSousRequete();
  pcl->SetOperande1(pclGauche);
  // The copy no slot holds yet (its left operand's copy with it) goes with
  // an error of its statement's copy.
  try {
    _DupliqueVers(pcl, b1, b2);
  } catch (...) {
    delete pcl;
    throw;
  }
  DuplicationVers(pcl);
  return pcl;
}

void COpSousRequete::vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_nUsage = pclSource->m_nUsage;
  m_byEtat = static_cast<u8>(pclSource->m_byEtat & (kEXECUTEE | kREMPLIE));
  // The enclosing statement's access in this context: the copy the map
  // holds, else none until the run hands the copy's over.
  m_piPrincipal = nullptr;
  if (pclSource->m_piPrincipal != nullptr &&
      !pclSource->m_piPrincipal->bGetInterfaceHashReference(&m_piPrincipal, pclCopies, nFlags))
    m_piPrincipal = nullptr;
  // An access already copied in this context is reused, so nodes that shared one still share its
  // copy. In both cases the node adds its own reference, which its destructor releases.
  if (pclSource->m_piAcces != nullptr) {
    IDataAccess* pi = nullptr;
    if (!pclSource->m_piAcces->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = pclSource->m_piAcces->vxpiCopyContext(pclCopies, piInfo, nFlags);
    if (pi == nullptr) throw std::bad_alloc();
    pi->dwAddRef();
    m_piAcces = pi;
  }
  // Each statement's copy already made, else its own copy.
  const auto Copie = [&](CRequeteSelect* pclSourceRequete) -> CRequeteSelect* {
    if (pclSourceRequete == nullptr) return nullptr;
    // The map is keyed by the CCommandeSql address, which may differ from the CRequeteSelect one;
    // the void pointer found is cast back through that same base before the downcast.
    CCommandeSql* pclSourceCommande = pclSourceRequete;
    void* pv = nullptr;
    CCommandeSql* pclCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSourceCommande, &pv, nullptr)) {
      pclCopie = static_cast<CCommandeSql*>(pv);
    } else {
      pclCopie = pclSourceCommande->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    if (pclCopie == nullptr) throw std::bad_alloc();
    auto* pcl = static_cast<CRequeteSelect*>(pclCopie);
    pcl->vAddRef();
    return pcl;
  };
  if (CRequeteSelect* pcl = Copie(pclSource->m_pclRequete); pcl != nullptr) m_pclRequete = pcl;
  if (CRequeteSelect* pcl = Copie(pclSource->m_pclRequeteAcces); pcl != nullptr) m_pclRequeteAcces = pcl;
}

COpExpression* COpSousRequete::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpSousRequete>(this, new COpSousRequete(), pclContexte, pclCopies, piInfo, nFlags);
}

// ---- COpExpSousRequete.

COpExpSousRequete::COpExpSousRequete(CRequeteSelect* pclRequete, ICommandeForOp* piCommande,
                                     const CInfoToken* pclPosition)
    : COpSousRequete(nullptr, pclRequete, piCommande) {
  m_nUsage = kUSAGE_VALEUR;
  if (pclPosition != nullptr) m_clPosition.CopieSimple(pclPosition);
}

long COpExpSousRequete::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const {
  CInfoSelect* pcl = m_pclRequete != nullptr ? m_pclRequete->vpclGetInfoSelect(0) : nullptr;
  return pcl != nullptr ? pcl->nGetTaillePhysique() : 4;
}

// Stores the type in m_eTypeQB for later calls; 0 stands for unknown and makes the const version
// look at the select entry again.
u32 COpExpSousRequete::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  CInfoSelect* pcl = m_pclRequete != nullptr ? m_pclRequete->vpclGetInfoSelect(0) : nullptr;
  m_eTypeQB = pcl != nullptr ? static_cast<u32>(pcl->eGetTypeQB()) : 0;
  return m_eTypeQB;
}

u32 COpExpSousRequete::eGetTypeQB() const {
  if (m_eTypeQB != 0) return m_eTypeQB;
  const CInfoSelect* pcl = m_pclRequete != nullptr ? m_pclRequete->vpclGetInfoSelect(0) : nullptr;
  return pcl != nullptr ? static_cast<u32>(pcl->eGetTypeQB()) : 0;
}

void COpExpSousRequete::InitializeIntegerAndDecimalPart(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  CInfoSelect* pcl = m_pclRequete != nullptr ? m_pclRequete->vpclGetInfoSelect(0) : nullptr;
  if (pcl == nullptr) return;
  // Without an access the select entry is asked with a null query access; without a select entry
  // the parts stay as they were.
  IDataAccess* piRequete = m_piAcces != nullptr ? m_piAcces->viGetQueryAccess() : nullptr;
  int nEntiere = 0, nDecimale = 0;
  pcl->GetIntegerAndDecimalPart(piRequete, &nEntiere, &nDecimale);
  SetParties(nEntiere, nDecimale);
}

// The base check must succeed first, which also guarantees a statement for the column count. Any
// count other than 1 is refused, with error 69 at the stored position when a corrector is there to
// receive it.
bool COpExpSousRequete::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  if (!COpSousRequete::bVerifie(pclCorrecteur, bFlag)) return false;
  if (m_pclRequete->vnGetNbColonneSELECT() == 1) return true;
  if (pclCorrecteur != nullptr) pclCorrecteur->pclGetErreur()->bLeveErreur(69, m_clPosition.stGetPosition());
  return false;
}

// Runs the statement and reads at most two records. With no row the value is a typed NULL; with
// one row, say 7, it is 7 and the second read falls outside; with rows 7 and 8 the second read
// succeeds and the error is thrown.
void COpExpSousRequete::__xInitData() {
  IItemData* piItem = nullptr;
  int nElement = -1;
  if (!_bPremiereColonne(&piItem, &nElement)) return;
  _ExecuteVueRequete(true);
  m_piAcces->xParseFirst(piItem, 128);
  if (m_piAcces->bGetHEnDehors()) {
    // No row: the NULL of the column's type.
    const u16 wType = piItem != nullptr && piItem->piGetItem() != nullptr ? piItem->piGetItem()->wGetKLType() : 0;
    m_clValeur.__SetType(wType);
    m_clValeur.SetNull(true);
    return;
  }
  // The value is taken before moving on, since xParseNext leaves the record it comes from.
  if (piItem != nullptr) piItem->xGetValue(&m_clValeur, nElement, 0);
  m_piAcces->xParseNext(piItem, 1, 128);
  if (!m_piAcces->bGetHEnDehors()) _xPlusieursLignes();
}

void COpExpSousRequete::_ExecuteVue() {
  // An uncorrelated statement already filled keeps its cached value. A correlated one, or one
  // whose access never sets kREMPLIE, is read again at each evaluation.
  if (m_pclRequete != nullptr && (m_pclRequete->bCorrelee() || (m_byEtat & kREMPLIE) == 0)) __xInitData();
}

void COpExpSousRequete::Evalue(CAny* pclResultat) {
  // Without an access the caller's result is left untouched; bEvalue sets it to NULL beforehand,
  // so that case yields NULL there.
  if (m_piAcces == nullptr) return;
  _ExecuteVue();
  *pclResultat = m_clValeur;
}

bool COpExpSousRequete::bEvalue() {
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  m_pclValeur->SetNull(true);
  Evalue(m_pclValeur);
  return true;
}

// Adds a second pair of parentheses around the base's, giving "( ( SELECT ... )  ) ".
bool COpExpSousRequete::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  Concat(pclSortie, L"( ");
  if (!_bGetSQLRequete(pclSortie)) return false;
  Concat(pclSortie, L" ) ");
  return true;
}

void COpExpSousRequete::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  Concat(pclSortie, L" ( ");
  if (m_pclRequete != nullptr) m_pclRequete->xNormalize(pclSortie, pclValeurs);
  Concat(pclSortie, L" ) ");
}

COpExpression* COpExpSousRequete::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new COpExpSousRequete();
  // The copy no slot holds yet goes with an error of its statement's copy.
  try {
    _DupliqueVers(pcl, b1, b2);
  } catch (...) {
    delete pcl;
    throw;
  }
  DuplicationVers(pcl);
  pcl->m_clPosition = m_clPosition;
  pcl->m_nUsage = kUSAGE_VALEUR;
  // The cached value must travel with kREMPLIE: a duplicate of a filled, uncorrelated node does
  // not read the access again and would otherwise return an empty value.
  pcl->m_clValeur = m_clValeur;
  return pcl;
}

// pclSource must be a COpExpSousRequete, as the cast is unchecked.
void COpExpSousRequete::vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                                      ICopyContextInfo* piInfo, unsigned nFlags) {
  COpSousRequete::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<COpExpSousRequete*>(pclSource);
  m_clValeur = pcl->m_clValeur;
  m_clPosition = pcl->m_clPosition;
  // The base has just assigned m_byEtat with the run flags only, so kVIDE is added after it.
  m_byEtat = static_cast<u8>(m_byEtat | (pcl->m_byEtat & kVIDE));
}

COpExpression* COpExpSousRequete::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new COpExpSousRequete();
  try {
    // The cast selects the overload taking a COpSousRequete, not the one brought in from
    // COpExpression.
    pclNouveau->vxCopyContext(pclContexte, static_cast<COpSousRequete*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    // The failed copy is withdrawn from the map before it is deleted, so no later lookup finds a
    // dead node. The caller learns of the failure by the null result, not by an exception.
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

}  // namespace vj
