// The local road of a SELECT: the statement's chain of engine accesses,
// then the snapshot that materialises it when the statement asks for one
// (DISTINCT, a partial selection, a sort) or the query mode does.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "include/IDataAccess.h"
#include "include/ITableManager.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/SousRequetesEnEchec.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/optimizer/COpAnalyse.h"
#include "include/ICommandeSql.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/containers/CVecteurCourt.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringArray.h"

namespace vj {

namespace {

constexpr u32 kMODE_NON_INTERRUPTIBLE = 0x01;
constexpr u32 kMODE_INTERRUPTIBLE = 0x02;
constexpr u32 kMODE_DIRECT = 0x08;
constexpr u32 kMODE_SNAPSHOT = 0x4000;
constexpr u32 kMODE_SNAPSHOT_2 = 0x8000;
constexpr u32 kMODE_UNION = 0x80000;
constexpr u32 kMODE_SANS_REMPLISSAGE = 0x1000000;
constexpr u32 kMODE_PLAN_SEUL = 0x20000000;
constexpr unsigned kOPTION_EXECUTE = 0x02;
constexpr unsigned kOPTION_SANS_REMPLISSAGE = 0x08;
constexpr unsigned kOPTION_SERVEUR_PERMIS = 0x04;
constexpr unsigned kOPTION_SERVEUR = 0x10;
constexpr unsigned kOPTION_VERIFIE = 0x20;
constexpr unsigned kOPTION_MODE_2 = 0x40;
// A union's member: checked, not run at once; a FROM sub-query: run at
// once, its view made but filled by the caller.
constexpr unsigned kOPTION_MEMBRE = 0x24;
constexpr unsigned kOPTION_SOUS_REQUETE = 0x0A;
constexpr u32 kMODE_TELEMETRIE = 0x800000;
constexpr unsigned kOPTION_TELEMETRIE = 0x01;
constexpr int kACCES_A_RECONSTRUIRE = 12;
// View modes of the view that reads the result.
constexpr int kVUE_DIFFEREE = 0x02;
constexpr int kVUE_SANS_THREAD = 0x1000;
constexpr int kVUE_COMPTE_SEUL = 0x400000;

// The reference given back unless kept.
struct RML_STAcces {
  IDataAccess* pi = nullptr;
  ~RML_STAcces() {
    if (pi != nullptr) pi->dwRelease();
  }
};

// Whether an expression of the statement holds a correlated sub-query: run
// again for each row, its node and its access are the filling thread's,
// which must then be the caller's (the caller goes on with the statement).
bool RML_bSousRequeteCorrelee(const CRequeteSelect* pclRequete) {
  for (const COpSousRequete* pcl : pclRequete->clGetOperateursSousRequete()) {
    const CRequeteSelect* pclSous = pcl != nullptr ? pcl->pclGetRequete() : nullptr;
    if (pclSous != nullptr && pclSous->bCorrelee()) return true;
  }
  return false;
}

}  // namespace

int CRequeteManager::s_xnConvertQueryModeToViewMode(u32 nMode) {
  return static_cast<int>((nMode & 0x2000) | ((nMode & 2) != 0 ? 0x40 : 0) | (nMode & 0x80000) | (nMode & 0x10000) |
                          ((nMode & 0x100) != 0 ? 0x800000 : 0));
}

// The half-levels of the trees of one statement and of its sub-queries'
// statements, walked by steps (the trees can be thousands of levels deep).
int CRequeteManager::s_nProfondeurEvaluation(const CRequeteSelect* pclRacine) {
  struct STNoeud {
    const COpExpression* pcl;
    int nAuDessus;  // the half-levels above the node
    int nEtOu;      // the AND and OR nodes directly above it, one below another
  };
  // Both stacks hold a few entries for a statement as users write it (a
  // node's operands, a sub-query or two): they stay in place, the heap
  // taken only past that.
  CVecteurCourt<STNoeud, 32> tab;
  CVecteurCourt<std::pair<const CRequeteSelect*, int>, 4> tabRequetes{{pclRacine, 0}};
  int nMax = 0;
  while (!tabRequetes.empty()) {
    const auto [pclRequete, nBase] = tabRequetes.back();
    tabRequetes.pop_back();
    if (pclRequete == nullptr) continue;
    tab.push_back({pclRequete->pclGetWhere(), nBase, 0});
    tab.push_back({pclRequete->pclGetHaving(), nBase, 0});
    const CTableauSelect& clSelect = pclRequete->clGetSelect();
    for (int i = 0; i < clSelect.nGetNb(); ++i) {
      if (const CInfoSelect* pcl = clSelect.pclGet(i)) tab.push_back({pcl->pclGetExpression(), nBase, 0});
    }
    for (int i = 0; i < pclRequete->nGetNbUnion(); ++i) tabRequetes.emplace_back(pclRequete->pclGetUnion(i), nBase);
    while (!tab.empty()) {
      const STNoeud st = tab.back();
      tab.pop_back();
      if (st.pcl == nullptr) continue;
      const bool bEtOu = st.pcl->bEtOuEnChaine();
      const int nEtOu = bEtOu ? st.nEtOu + 1 : 0;
      const int n = st.nAuDessus + (!bEtOu ? 2 : (nEtOu <= COpExpression::kNIVEAUX_ET_OU_APPELES ? 1 : 0));
      nMax = std::max(nMax, n);
      if (const COpSousRequete* pclSous = st.pcl->vpclCommeSousRequete())
        tabRequetes.emplace_back(pclSous->pclGetRequete(), n);
      unsigned int nOperande = 0;
      while (const COpExpression* pcl = st.pcl->vpclGetOperande(nOperande)) tab.push_back({pcl, n, nEtOu});
    }
  }
  return nMax;
}

void CRequeteManager::s_RegleSnapShot(IDataAccess* piVue, CRequeteSelect* pclRequete, u32 nMode, bool bSansDoublons) {
  piVue->SetBreakable((nMode & kMODE_INTERRUPTIBLE) != 0);
  piVue->SetQueryMode();
  piVue->SetDistinctRecord(pclRequete->bDistinct() || bSansDoublons);
  piVue->SetPartOption(pclRequete->ePartiel());
  piVue->SetPartNumber(pclRequete->vnNbPartiel_OBSOLETE());
  piVue->SetPartOffset(pclRequete->vnPartielOffset_OBSOLETE());
  piVue->SetPartPercent(pclRequete->bPourCent());
}

IDataAccess* CRequeteManager::__xpclGetTableAccessQueryQBSelect(const wchar_t* pszNom,
                                                                const CXYString<wchar_t>& sTexte, u32 nMode,
                                                                CCorrecteurSqlQBExec* pclCorrecteur,
                                                                CRequeteSelect* pclRequete, unsigned nOption) {
  ITableManager* piTM = pclCorrecteur->piGetTableManager();
  // 1. MIN or MAX of a key read through the key, then the analysis (a
  // union was folded before its members ran, a FROM sub-query merged
  // before it ran).
  pclRequete->OptimiseMinMax(piTM);
  pclRequete->Analyse(piTM);
  if (m_bModeOptimisation) pclRequete->SetModeOptim(true);
  const bool bUnion = pclRequete->nGetNbUnion() > 0;
  const u32 nModeChaine = bUnion ? nMode & ~kMODE_UNION : nMode;
  signed char bTriNecessaire = 0;
  RML_STAcces stPlan;
  if (pclRequete->bOldQueryOptimizer()) {
    // 4.1 to 4.3. A condition the rules made a union of branches: the
    // statement is split into UNION members, one per branch, and runs so.
    if (__xbDecoupeUnionImplicite(pclRequete)) {
      __xbExecuteUnion(sTexte, nMode, pclCorrecteur, pclRequete);
      wchar_t sz[64];
      std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(pclRequete));
      pclRequete->SetNomRequete(sz);
      return __xpclGetTableAccessQueryQBSelect(sz, sTexte, nMode, pclCorrecteur, pclRequete,
                                               (nOption & kOPTION_EXECUTE) | 0x24);
    }
    // 4.5 and 4.6. The rule-based optimiser, through the key of the ORDER BY when
    // its table has one; a sort remains when the rows do not come through
    // it.
    CTString sCle;
    eSENSTRI eSens = kTRI_ASCENDANT;
    bTriNecessaire = pclRequete->xbRecupCleTri(pclCorrecteur, &sCle, &eSens) ? 1 : 0;
    if (!pclRequete->bOptimise_OldOptimizer(piTM, pclCorrecteur, &sCle, eSens != kTRI_ASCENDANT ? 1011 : 1010) &&
        !sCle.bEstVide())
      bTriNecessaire = 1;
    pclRequete->SetQueryFlags(nModeChaine);
    stPlan.pi = pclRequete->pclCreeDataAccess_OldOptimizer(pszNom, sTexte, piTM, pclCorrecteur,
                                                           (nOption & kOPTION_EXECUTE) != 0 ? 1 : 0,
                                                           static_cast<int>(nModeChaine));
  } else {
    // 3. The cost-based planner's chain.
    pclRequete->SetQueryFlags(nModeChaine);
    stPlan.pi = pclRequete->xpclCreeDataAccess(pszNom, sTexte, pclCorrecteur, nOption, static_cast<int>(nModeChaine),
                                               &bTriNecessaire);
  }
  if (stPlan.pi == nullptr) return nullptr;
  // 5. A sort counts only for an interruptible filling run at once.
  const bool bTri = bTriNecessaire != 0 && (nMode & kMODE_NON_INTERRUPTIBLE) == 0 && (nOption & kOPTION_EXECUTE) != 0;
  // 6. The plan alone.
  if ((nMode & kMODE_PLAN_SEUL) != 0 || m_bModeOptimisation) {
    IDataAccess* pi = stPlan.pi;
    stPlan.pi = nullptr;
    return pi;
  }
  // 7. A direct result.
  bool bDirect = false;
  if ((nMode & kMODE_DIRECT) != 0) {
    bool bToutAll = bUnion && pclRequete->vbIsUnionAll();
    if (bUnion && (nOption & kOPTION_EXECUTE) != 0)
      bDirect = bToutAll;
    else
      bDirect = !bTri && !pclRequete->bDistinct() && pclRequete->ePartiel() == 0;
  }
  // 8. The snapshot.
  RML_STAcces stVue;
  if (stPlan.pi->vbSnapShot()) {
    stVue.pi = stPlan.pi;
    stPlan.pi = nullptr;
  } else if (bDirect) {
    IDataAccess* pi = stPlan.pi;
    stPlan.pi = nullptr;
    return pi;
  } else {
    std::wstring sNom;
    if (pclRequete->vpszGetNomRequete() != nullptr) {
      sNom = pclRequete->vpszGetNomRequete();
    } else {
      wchar_t sz[40];
      std::swprintf(sz, 40, L"SnapShot_%p", static_cast<void*>(pclRequete));
      sNom = sz;
    }
    IDataAccess* piSource = stPlan.pi;
    RML_STAcces stReconstruit;
    if (piSource->eGetAccessType() == kACCES_A_RECONSTRUIRE) {
      IDataAccess* pi = piSource;
      _CXErrorModule28 clErreur;
      if (!piTM->bCreateQueryAccess(&pi, pclRequete, sNom.c_str(), sTexte.pszGet(), nMode, piSource, 1, &clErreur))
        throw clErreur;
      if (pi != nullptr && pi != piSource) {
        pi->dwAddRef();
        stReconstruit.pi = pi;
        piSource = pi;
      }
    }
    int nGenre = 0;
    if ((nMode & kMODE_SNAPSHOT) != 0)
      nGenre = (nMode & kMODE_SNAPSHOT_2) != 0 ? 2 : ((nMode & 0x80000000u) != 0 ? 3 : 1);
    IDataAccess* piVue = piTM->xpiGetNewSnapShot(sNom.c_str(), piSource, L"", nGenre);
    if (piVue == nullptr) xThrowErrorSQL(38, 113, ERRSQL_INTERNE, sNom.c_str());
    piVue->dwAddRef();
    stVue.pi = piVue;
    s_RegleSnapShot(piVue, pclRequete, nMode,
                    bUnion && (nOption & kOPTION_EXECUTE) != 0 && !pclRequete->vbIsUnionAll() &&
                        !pclRequete->bUnionImplicite());
  }
  // 9. The sort items; emptied on every way out.
  std::vector<_stITEMNAMEORDERED> tabTri;
  if ((nMode & kMODE_DIRECT) == 0 || bTri) pclRequete->xFillTabSortItem(&tabTri);
  // 11. The view, sorted by them, filled below.
  int nModeVue = s_xnConvertQueryModeToViewMode(nMode);
  if (pclRequete->bCorrelee() || RML_bSousRequeteCorrelee(pclRequete) || (nMode & kMODE_SNAPSHOT) != 0 ||
      s_bRemplitSurAppelant(pclRequete))
    nModeVue |= kVUE_SANS_THREAD;
  if (!bUnion && pclRequete->bCountTrivial()) nModeVue |= kVUE_COMPTE_SEUL;
  {
    CITTableauItemsTries clTri(tabTri);
    stVue.pi->xHCreeVue(clTri, nullptr, nModeVue | kVUE_DIFFEREE, 0);
  }
  // 12. The fill.
  if ((nOption & kOPTION_SANS_REMPLISSAGE) == 0 && !pclRequete->vbExecuteExternal() &&
      !pclRequete->vbExecuteOnQuillbaseServer() && !pclRequete->bCorrelee() && (nOption & kOPTION_EXECUTE) != 0 &&
      !m_bModeOptimisation && (nMode & kMODE_SANS_REMPLISSAGE) == 0) {
    if ((nMode & kMODE_TELEMETRIE) != 0 && (nOption & kOPTION_TELEMETRIE) != 0) stVue.pi->vInitTelemetry();
    stVue.pi->xHExecuteVue(nullptr);
  }
  IDataAccess* pi = stVue.pi;
  stVue.pi = nullptr;
  return pi;
}

bool CRequeteManager::__xbDecoupeUnionImplicite(CRequeteSelect* pclRequete) {
  COpAnalyse* pclSource = pclRequete->pclGetAnalyse();
  if (pclSource == nullptr || pclSource->eGetGenre() != eOPANALYSE_UNION) return false;
  // Branches added after UNION members written in the text would run
  // under their UNION's duplicate removal: refused rather than run so.
  if (pclRequete->nGetNbUnion() > 0) xThrowErrorSQL(38, 115, ERRSQL_INTERNE, L"OR across tables in a UNION");
  // The branches' filters first, copies of their conditions, so that a
  // failure leaves the statement as it was.
  std::vector<COpExpression*> tabFiltres;
  struct STFiltres {
    std::vector<COpExpression*>& tab;
    ~STFiltres() {
      for (COpExpression* pcl : tab)
        if (pcl != nullptr) pcl->dwRelease();
    }
  } stFiltres{tabFiltres};
  for (int i = 0; i < pclSource->nGetNbOperande(); ++i) {
    COpAnalyse* pclBranche = pclSource->GetOperande(i);
    if (pclBranche == nullptr) continue;
    std::vector<COpExpression*> tabConditions;
    if (auto* pclSelection = dynamic_cast<CSelection*>(pclBranche)) {
      tabConditions.push_back(pclSelection->pclGetCondition());
    } else if (auto* pclProduit = dynamic_cast<CNCartesien*>(pclBranche)) {
      for (int t = 0; t < pclProduit->nGetNbOperande(); ++t) {
        if (auto* pcl = dynamic_cast<CSelection*>(pclProduit->GetOperande(t)))
          tabConditions.push_back(pcl->pclGetCondition());
      }
      for (COpExpression* pcl : pclProduit->tabGetJointures()) tabConditions.push_back(pcl);
    } else {
      continue;
    }
    // Held from its first condition on, so that a failure frees it.
    tabFiltres.push_back(nullptr);
    COpExpression*& pclFiltre = tabFiltres.back();
    for (COpExpression* pcl : tabConditions) {
      if (pcl == nullptr) continue;
      COpExpression* pclCopie = pcl->Duplique(0, 0);
      if (pclFiltre == nullptr) {
        pclFiltre = pclCopie;
        pclFiltre->dwAddRef();
        continue;
      }
      pclCopie->dwAddRef();
      auto* pclEt = new COpExpression(op::kET, pclFiltre, pclCopie, pclRequete);
      pclEt->dwAddRef();
      // The AND holds both operands now.
      pclFiltre->dwRelease();
      pclCopie->dwRelease();
      pclFiltre = pclEt;
    }
  }
  if (tabFiltres.empty()) return false;
  // The first branch is the statement's own; each other one a duplicate
  // of it, a UNION ALL member (the union removes the rows two branches
  // share by their records, not by their values).
  std::vector<CRequeteSelect*> tabCibles{pclRequete};
  struct STCibles {
    std::vector<CRequeteSelect*>& tab;
    ~STCibles() {
      for (std::size_t i = 1; i < tab.size(); ++i) tab[i]->dwRelease();
    }
  } stCibles{tabCibles};
  for (std::size_t i = 1; i < tabFiltres.size(); ++i) {
    CRequeteSelect* pcl = pclRequete->xpclDuplique(0);
    pcl->dwAddRef();
    tabCibles.push_back(pcl);
  }
  pclRequete->SetExpressionFiltre(nullptr);
  for (std::size_t i = 0; i < tabCibles.size(); ++i) {
    if (tabFiltres[i] != nullptr) tabFiltres[i]->SetRequete(tabCibles[i]);
    tabCibles[i]->SetExpressionFiltre(tabFiltres[i]);
    if (i > 0) pclRequete->Union(tabCibles[i], 1);
  }
  // The union holds the duplicates now.
  for (std::size_t i = 1; i < tabCibles.size(); ++i) tabCibles[i]->dwRelease();
  tabCibles.resize(1);
  pclRequete->LibereSource();
  pclRequete->SetFlag(CCommandeSql::kUNION_IMPLICITE, true);
  return true;
}

IDataAccess* CRequeteManager::__xpclExecuteSelectLocal(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                      u32 nMode, CCorrecteurSqlQBExec* pclCorrecteur,
                                                      CRequeteSelect* pclRequete, unsigned nOption) {
  ITableManager* piTM = pclCorrecteur->piGetTableManager();
  pclRequete->vSetTableManager(piTM);
  // Option 0x20: checked as a statement of its own, its columns bound to
  // its own tables (the head's check leaves a union's members to it).
  if ((nOption & kOPTION_VERIFIE) != 0) {
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, piTM);
    // The binder's message tells what the member or sub-query lacks.
    if (!pclRequete->bVerification(&clCorrecteur)) {
      xThrowErrorSQLDetail(clErreur.pszGetMessage(),
                           [&] { xThrowErrorSQL(&clErreur, 1, 12, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L""); });
    }
  }
  const u32 nModeSuite = nMode & ~(kMODE_UNION | kMODE_SNAPSHOT);
  std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  // A union of one table becomes one SELECT before any member runs, and a
  // FROM sub-query of plain rows is merged before it would run on its own.
  pclRequete->vOptimiseUnion(piTM);
  pclRequete->MergeSubQueryUp();  // merges into the statement itself, which stays the one run
  if (__xbExecuteUnion(sTexte, nModeSuite, pclCorrecteur, pclRequete)) {
    wchar_t sz[64];
    std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(pclRequete));
    sNom = sz;  // the working name; the statement keeps its own
  }
  __xbExecuteRequeteFrom(sTexte, nModeSuite, pclCorrecteur, pclRequete, nOption);
  // The sub-queries of its conditions have their accesses before it runs,
  // each materialised whatever the direct browse says: a condition reads
  // its sub-query by its first column, again for each row it weighs, which
  // a direct walk of the sub-query's plan does not give (it found no row).
  STSousRequetesEnEchec stEchec;
  stEchec.pcl = pclRequete;
  pclRequete->xCreeDataAccessSousRequete(this, static_cast<int>(nModeSuite & ~kMODE_DIRECT), piTM);
  // Not run at once: direct when it may be, no snapshot of its own kind.
  if ((nOption & kOPTION_EXECUTE) == 0) nMode = (nMode | kMODE_DIRECT) & ~kMODE_SNAPSHOT;
  IDataAccess* pi = __xpclGetTableAccessQueryQBSelect(sNom.c_str(), sTexte, nMode, pclCorrecteur, pclRequete, nOption);
  if (pi == nullptr) xThrowErrorSQL(1, 15, ERRSQL_INTERNE, sNom.c_str());
  return pi;
}

bool CRequeteManager::__xbExecuteUnion(const CXYString<wchar_t>& sTexte, u32 nMode,
                                       CCorrecteurSqlQBExec* pclCorrecteur, CRequeteSelect* pclRequete) {
  if (pclRequete->nGetNbUnion() == 0) return false;
  wchar_t sz[64];
  std::swprintf(sz, 64, L"UNION_%p", static_cast<void*>(pclRequete));
  pclRequete->SetNomUnion(sz);
  for (int i = 0; i < pclRequete->nGetNbUnion(); ++i) {
    CRequeteSelect* pclMembre = pclRequete->pclGetUnion(i);
    std::swprintf(sz, 64, L"UNION_SRC%d_%p", i + 1, static_cast<void*>(pclMembre));
    pclMembre->SetNomRequete(sz);
    // A member of a sub-query's union reads the columns of the sub-query's
    // main query as the head does.
    if (pclMembre->vpclGetRequetePrincipale() == nullptr)
      pclMembre->SetRequetePrincipale(pclRequete->vpclGetRequetePrincipale());
    RML_STAcces stAcces{__xpclExecuteSelectLocal(sz, sTexte, nMode, pclCorrecteur, pclMembre, kOPTION_MEMBRE)};
    // A correlated member makes the union correlated: filled for each row
    // of the main query, not now.
    if (pclMembre->bCorrelee()) pclRequete->vSetCorrelation();
    pclMembre->SetDataAccessUnion(stAcces.pi);
    // The tables the member reads are the statement's too, each once.
    CTStringArray& tabTables = pclRequete->clGetTabFichiers();
    const CTStringArray& tabMembre = pclMembre->clGetTabFichierRequete();
    for (int j = 0; j < tabMembre.nGetNbElement(); ++j) {
      const CTString* pcl = tabMembre[j];
      if (pcl != nullptr && tabTables.nRecherche(pcl->pszGet(), 0, 0) < 0) tabTables.Ajoute(pcl);
    }
    if (stAcces.pi->vbSnapShot() && !m_bModeOptimisation && (nMode & kMODE_SANS_REMPLISSAGE) == 0 &&
        !pclMembre->bCorrelee())
      stAcces.pi->xHExecuteVue(nullptr);
  }
  return true;
}

bool CRequeteManager::__xbExecuteRequeteFrom(const CXYString<wchar_t>& /*sTexte*/, u32 nMode,
                                             CCorrecteurSqlQBExec* pclCorrecteur, CCommandeSqlRub* pclRequete,
                                             unsigned nOption) {
  const std::vector<CRequeteSelect*>& tabSous = pclRequete->vpclGetTabSub();
  if (tabSous.empty()) return false;
  ITableManager* piTM = pclCorrecteur->piGetTableManager();
  piTM->SQL_EndQueryInit();
  unsigned nOptionSous = kOPTION_SOUS_REQUETE | (nOption & kOPTION_SERVEUR);
  if ((nOption & kOPTION_SERVEUR_PERMIS) != 0 && !pclRequete->vbExecuteOnQuillbaseServer())
    nOptionSous |= kOPTION_SERVEUR_PERMIS;
  const int eType = pclRequete->eGetType();
  if (eType == ICommandeSql::kUPDATE || eType == ICommandeSql::kINSERT || eType == ICommandeSql::kDELETE)
    nOptionSous |= kOPTION_MODE_2;
  for (CRequeteSelect* pclSous : tabSous) {
    // Its own text, the alias as its name.
    const wchar_t* pszTexte = pclSous->pszGetCodeSQLSousRequete();
    const CXYString<wchar_t> sSous(pszTexte != nullptr ? pszTexte : L"");
    // The source of an INSERT ... SELECT is materialised and filled now
    // even under a direct browse or a deferred fill: its rows are those
    // before the statement, which the insertion reads at once, where a
    // direct walk would read the records the insertion adds to the table
    // it reads (and, on the target's table, never end).
    const bool bSourceInsert =
        eType == ICommandeSql::kINSERT && pclRequete->vpiGetReqSource() == static_cast<ICommandeSql*>(pclSous);
    const u32 nModeSous = bSourceInsert ? nMode & ~(kMODE_DIRECT | kMODE_SANS_REMPLISSAGE) : nMode;
    RML_STAcces stAcces{
        __xpclExecuteSelectLocal(pclSous->pszGetAlias(), sSous, nModeSous, pclCorrecteur, pclSous, nOptionSous)};
    if (stAcces.pi->vbSnapShot() && !m_bModeOptimisation && (nModeSous & kMODE_SANS_REMPLISSAGE) == 0)
      stAcces.pi->xHExecuteVue(nullptr);
    pclSous->SetDataAccessFrom(stAcces.pi);
    // The outer statement finds it under its alias.
    piTM->xbSQL_DeclareDataAccess(stAcces.pi);
  }
  return true;
}

}  // namespace vj
