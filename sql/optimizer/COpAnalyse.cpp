// The nodes of the analysis tree: their operands, copies, depth, table
// completion, projection and the column enumeration the engine reads.
#include "sql/optimizer/COpAnalyse.h"

#include "include/IInfoRubrique.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

// ---- COpAnalyse.

COpAnalyse::COpAnalyse(eOPANALYSE eGenre, ICommandeForOp* piCommande) : CNoeud(piCommande), m_eGenre(eGenre) {
  // Without a command the projection keeps its default size; DefinitProjection grows it when a
  // column number reaches past the end.
  if (piCommande != nullptr) m_clProjection.Resize(piCommande->vnGetNbColonne());
}

// The enumeration positions are left out, so a fresh copy starts its walks at column 0 even when
// the source is halfway through one.
void COpAnalyse::_CopieVers(COpAnalyse* pclCible) const {
  DuplicationVers(pclCible);
  pclCible->m_clProjection = m_clProjection;
}

int COpAnalyse::CalcProfondeur() const {
  int nMax = 0;
  // A selection reports one operand slot, but a null one adds nothing: its depth is 1, and a
  // CCartesien over two such selections has depth 2.
  for (int i = 0; i < nGetNbOperande(); ++i) {
    const COpAnalyse* pcl = GetOperande(i);
    if (pcl != nullptr && pcl->CalcProfondeur() > nMax) nMax = pcl->CalcProfondeur();
  }
  return 1 + nMax;
}

COpAnalyse* COpAnalyse::CompleteTable() { return CompleteTable(nullptr); }

// With tables 0, 1 and 2 in the statement and only table 1 here, the result is ((this x table 0) x
// table 2). This node is then an operand of the returned root, which owns it, so the caller must
// keep and destroy the root instead of this node.
COpAnalyse* COpAnalyse::CompleteTable(const COpAnalyse* pclModele) {
  COpAnalyse* pclRacine = this;
  const int nTables = m_piCommande != nullptr ? m_piCommande->vnGetNbTable() : 0;
  for (int t = 0; t < nTables && t < kNB_TABLES_MAX; ++t) {
    // The test reads this node's own tables, not those of the growing root; that is enough because
    // each table number is visited once.
    if (m_stTables[t]) continue;
    if (pclModele != nullptr && !pclModele->stGetTables()[t]) continue;
    pclRacine = new CCartesien(pclRacine, new CSelection(m_piCommande, t), m_piCommande);
  }
  return pclRacine;
}

void COpAnalyse::DefinitProjection(const CDynamicBitSet& clNecessaire, const CDynamicBitSet* pclEnPlus) {
  const auto Ajoute = [&](int c) {
    // Column numbers may exceed the size set at construction, so the set is enlarged before the
    // bit is written.
    if (static_cast<unsigned>(c) >= m_clProjection.nGetSize()) m_clProjection.Resize(c + 1);
    m_clProjection.SetBit(c);
  };
  bool bSansTable = false;
  for (auto it = clNecessaire.IteratorBegin(); !it.bFin(); it.Next()) {
    // A null command gives -2 as well, so the walk then stops at the first column and adds
    // nothing.
    const int nTable = m_piCommande != nullptr ? m_piCommande->vnNumTableAccesQB(it.nGetBit()) : -2;
    // Columns added before this one stay in the projection. With columns 1, 4 and 6 where 4 has no
    // table, 1 is kept if its table is here, while 6 and pclEnPlus are not looked at.
    if (nTable == -2) {
      bSansTable = true;
      break;
    }
    if (nTable >= 0 && nTable < kNB_TABLES_MAX && m_stTables[nTable]) Ajoute(it.nGetBit());
  }
  if (!bSansTable && pclEnPlus != nullptr) {
    for (auto it = pclEnPlus->IteratorBegin(); !it.bFin(); it.Next()) {
      const int nTable = m_piCommande != nullptr ? m_piCommande->vnNumTableAccesQB(it.nGetBit()) : -2;
      if (nTable >= 0 && nTable < kNB_TABLES_MAX && m_stTables[nTable]) Ajoute(it.nGetBit());
    }
  }
  // The operands are handled last because they receive the finished projection: each must deliver
  // what this node's conditions read and also what this node passes upwards.
  for (int i = 0; i < nGetNbOperande(); ++i) {
    if (COpAnalyse* pcl = GetOperande(i)) pcl->DefinitProjection(m_clColonnes, &m_clProjection);
  }
}

// Returning a copy, not this, gives the caller a tree it owns apart from the source, as the other
// forms do.
COpAnalyse* COpAnalyse::DecoupeJointure(ITableManager*, CCorrecteurSqlQBExec*, signed char,
                                        CTTableau<STInfoFichier*>*) {
  return Duplique();
}

IInfoRubrique* COpAnalyse::__piEnumere(const CDynamicBitSet& cl, int& nPosition, bool bInvisibles) {
  if (m_piCommande == nullptr) return nullptr;
  const int nTaille = static_cast<int>(cl.nGetSize());
  while (nPosition < nTaille) {
    // The position moves on before the tests, so the next call resumes after the column returned.
    // With bits 2 and 5 set, the calls give 2 (position 3), then 5 (position 6), then null.
    const int c = nPosition++;
    if (!cl[c]) continue;
    IInfoRubrique* pi = m_piCommande->vpclGetAccesQB(c);
    if (pi == nullptr) continue;
    if (!bInvisibles && pi->vbIsInvisible()) continue;
    return pi;
  }
  return nullptr;
}

IInfoRubrique* COpAnalyse::piEnumRubriqueInvisibleEtOUT(signed char bPremier) {
  // This position is shared with piEnumRubriqueOUT: mixing the two walks on one node makes each
  // skip what the other consumed.
  if (bPremier) m_nPositionOUT = 0;
  return __piEnumere(m_clProjection, m_nPositionOUT, true);
}

IInfoRubrique* COpAnalyse::piEnumRubriqueOUT(signed char bPremier) {
  if (bPremier) m_nPositionOUT = 0;
  return __piEnumere(m_clProjection, m_nPositionOUT, false);
}

IInfoRubrique* COpAnalyse::piEnumRubriqueIN(signed char bPremier) {
  if (bPremier) m_nPositionIN = 0;
  return __piEnumere(m_clColonnes, m_nPositionIN, true);
}

// ---- COpNaire.

COpNaire::~COpNaire() {
  for (COpAnalyse* pcl : m_tabOperandes) delete pcl;
}

void COpNaire::AjouteOperande(COpAnalyse* pcl) {
  m_tabOperandes.push_back(pcl);
  AjouteTable(pcl);
}

// ---- CSelection.

CSelection::CSelection(COpExpression* pclCondition, ICommandeForOp* piCommande)
    : COpUnaire(eOPANALYSE_SELECTION, piCommande) {
  // Such a selection has no table, so nGetNumTable throws on it until one is added.
  if (pclCondition == nullptr) return;
  m_pclCondition = new CCondition(pclCondition, false);
  // This is the selection's own reference, given back in the destructor.
  m_pclCondition->dwAddRef();
  AjouteTable(pclCondition);
  AjouteColonne(pclCondition);
}

CSelection::CSelection(ICommandeForOp* piCommande, int nTable) : COpUnaire(eOPANALYSE_SELECTION, piCommande) {
  AjouteTable(nTable);
}

CSelection::~CSelection() {
  const auto Vide = [](CTTableau<CConditionSimple*>* ptab) {
    if (ptab == nullptr) return;
    // Each entry of a table holds one counted reference. A table handed over by a ptabLache method
    // is null here, so its references are left to the new holder.
    for (int i = 0; i < ptab->nGetNbElement(); ++i) (*ptab)[i]->dwRelease();
    delete ptab;
  };
  Vide(m_ptabJointure);
  Vide(m_ptabPrincipal);
  Vide(m_ptabGauche);
  // When the flag is set, the condition's reference is counted among those of the tables released
  // above; a second release would be one too many.
  if (m_pclCondition != nullptr && !m_bConditionDansTableau) m_pclCondition->dwRelease();
  SetDataAccess(nullptr);
}

COpExpression* CSelection::pclGetCondition() const {
  return m_pclCondition != nullptr ? m_pclCondition->pclGetExpression() : nullptr;
}

int CSelection::nGetNumTable() const {
  if (m_stTables.nGetNbBit() != 1) xThrowErrorSQL(5, 3, ERRSQL_SELECTION);
  for (int t = 0; t < kNB_TABLES_MAX; ++t) {
    if (m_stTables[t]) return t;
  }
  return -1;
}

COpAnalyse* CSelection::Duplique() const {
  COpExpression* pclCopie = m_pclCondition != nullptr && m_pclCondition->pclGetExpression() != nullptr
                                ? m_pclCondition->pclGetExpression()->Duplique(0, 0)
                                : nullptr;
  auto* pcl = new CSelection(pclCopie, m_piCommande);
  _CopieVers(pcl);
  // The data access is shared by reference count, whereas the own condition was duplicated above.
  pcl->SetDataAccess(m_piAcces);
  pcl->m_llEstimation = m_llEstimation;
  // The copy's own condition is a new object that is in none of the shared tables, so its
  // destructor has to release it itself.
  pcl->m_bConditionDansTableau = false;
  const auto Partage = [](const CTTableau<CConditionSimple*>* ptab) -> CTTableau<CConditionSimple*>* {
    if (ptab == nullptr) return nullptr;
    auto* ptabCopie = new CTTableau<CConditionSimple*>(4, 0);
    for (int i = 0; i < ptab->nGetNbElement(); ++i) {
      (*ptab)[i]->dwAddRef();
      ptabCopie->xAjoute((*ptab)[i]);
    }
    return ptabCopie;
  };
  pcl->m_ptabJointure = Partage(m_ptabJointure);
  pcl->m_ptabPrincipal = Partage(m_ptabPrincipal);
  return pcl;
}

// ---- CNCartesien.

CNCartesien::CNCartesien(ICommandeForOp* piCommande) : COpNaire(eOPANALYSE_CARTESIEN, piCommande) {
  const int n = piCommande != nullptr ? piCommande->vnGetNbTable() : 0;
  m_tabOperandes.assign(static_cast<std::size_t>(n > 0 ? n : 0), nullptr);
}

CNCartesien::~CNCartesien() {
  for (COpExpression* pcl : m_tabJointures) pcl->dwRelease();
}

void CNCartesien::BrancheSelection(CSelection* pclSelection) {
  // Read first because it throws unless the selection has exactly one table; the product is then
  // still unchanged.
  const int t = pclSelection->nGetNumTable();
  AjouteTable(pclSelection);
  // The slot index is the table number, so a product built without a command, which starts with no
  // slots, grows here.
  if (t >= nGetNbOperande()) m_tabOperandes.resize(static_cast<std::size_t>(t) + 1, nullptr);
  COpAnalyse*& pclSlot = m_tabOperandes[static_cast<std::size_t>(t)];
  // Two selections on one table: the rules never make it, but the slot
  // keeps both conditions rather than losing one.
  pclSlot = pclSlot != nullptr ? RegleET(pclSlot, pclSelection, m_piCommande) : pclSelection;
}

void CNCartesien::AjouteJointure(COpExpression* pclCondition) {
  AjouteColonne(pclCondition);
  for (COpExpression*& pclAncien : m_tabJointures) {
    // Conditions on the same tables are merged, which keeps one entry per set of tables and lets
    // the loop stop at the first match. Two conditions on tables 0 and 1 become one AND; one on
    // tables 1 and 2 gets its own entry.
    if (!pclAncien->bMemeTable(pclCondition)) continue;
    auto* pclEt = new COpExpression(24, pclAncien, pclCondition, pclAncien->pclGetRequete());
    pclEt->dwAddRef();
    COpExpression* pclPret = pclEt->pclInitAnalyse(0, nullptr);
    pclAncien->dwRelease();
    // The slot receives what pclInitAnalyse returned, which need not be the AND node built above.
    pclAncien = pclPret;
    return;
  }
  pclCondition->dwAddRef();
  m_tabJointures.push_back(pclCondition);
}

void CNCartesien::AjouteJointure(CNCartesien* pclAutre) {
  std::vector<COpExpression*> tab;
  // Emptying the other product first means its destructor will not release these references again.
  tab.swap(pclAutre->m_tabJointures);
  for (COpExpression* pcl : tab) {
    AjouteJointure(pcl);
    // Drops the reference that came from the other product, after this product has taken the
    // condition in.
    pcl->dwRelease();
  }
}

COpAnalyse* CNCartesien::Duplique() const {
  auto* pcl = new CNCartesien(m_piCommande);
  _CopieVers(pcl);
  // Sized from the source, not from the statement, so that slot i still stands for table i; empty
  // slots stay null.
  pcl->m_tabOperandes.assign(m_tabOperandes.size(), nullptr);
  for (std::size_t i = 0; i < m_tabOperandes.size(); ++i) {
    if (m_tabOperandes[i] != nullptr) pcl->m_tabOperandes[i] = m_tabOperandes[i]->Duplique();
  }
  for (const COpExpression* pclJ : m_tabJointures) {
    COpExpression* pclCopie = pclJ->Duplique(0, 0);
    // The reference matches the release in the destructor, which covers the duplicated conditions
    // too.
    pclCopie->dwAddRef();
    pcl->m_tabJointures.push_back(pclCopie);
  }
  return pcl;
}

// ---- CCartesien.

CCartesien::CCartesien(COpAnalyse* pclGauche, COpAnalyse* pclDroite, ICommandeForOp* piCommande)
    : COpBinaire(eOPANALYSE_CARTESIEN, piCommande) {
  m_tabOperandes[0] = pclGauche;
  m_tabOperandes[1] = pclDroite;
  AjouteTable(pclGauche);
  AjouteTable(pclDroite);
}

COpAnalyse* CCartesien::Duplique() const {
  // This constructor leaves both operands null and takes no tables; _CopieVers supplies the
  // tables. The copy starts without a data access.
  auto* pcl = new CCartesien(m_piCommande, false);
  _CopieVers(pcl);
  for (int i = 0; i < 2; ++i) {
    if (m_tabOperandes[i] != nullptr) pcl->m_tabOperandes[i] = m_tabOperandes[i]->Duplique();
  }
  return pcl;
}

// ---- CNUnion.

COpAnalyse* CNUnion::Duplique() const {
  auto* pcl = new CNUnion(m_piCommande);
  _CopieVers(pcl);
  // Pushed directly, not through AjouteOperande, since the tables are already copied and null
  // operands must keep their place.
  for (const COpAnalyse* pclOp : m_tabOperandes) pcl->m_tabOperandes.push_back(pclOp != nullptr ? pclOp->Duplique() : nullptr);
  return pcl;
}

COpAnalyse* CNUnion::DecoupeJointure(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                     signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers) {
  auto* pclUnion = new CNUnion(m_piCommande);
  try {
    for (COpAnalyse* pclOp : m_tabOperandes) {
      if (pclOp == nullptr) continue;
      COpAnalyse* pcl = pclOp->DecoupeJointure(piTableManager, pclCorrecteur, bModeOptim, ptabFichiers);
      // Each alternative is completed to the union's tables: in a union over tables 0 and 1, an
      // alternative reading only table 0 is crossed with an empty selection on table 1.
      if (pcl != nullptr) pclUnion->AjouteOperande(pcl->CompleteTable(this));
    }
  } catch (...) {
    // Also destroys the alternatives already attached, since the new union owns them.
    delete pclUnion;
    throw;
  }
  return pclUnion;
}

}  // namespace vj
