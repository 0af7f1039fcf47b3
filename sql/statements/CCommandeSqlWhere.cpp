#include "sql/statements/CCommandeSqlWhere.h"

#include <new>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CTableauInterfaces.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CCommandeSqlWhere::CCommandeSqlWhere(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                                     eOptimizerVersion eVersion, signed char bNomsPhysiques,
                                     signed char bModeExecution)
    : CCommandeSqlRub(bTousUnicode, clCompat, eVersion, bNomsPhysiques, bModeExecution) {
  m_nNiveauClasse = 2;
}

CCommandeSqlWhere::CCommandeSqlWhere() { m_nNiveauClasse = 2; }

CCommandeSqlWhere::~CCommandeSqlWhere() { vTerm(0); }

void CCommandeSqlWhere::s_Remplace(COpExpression** ppcl, COpExpression* pclNouveau) {
  if (*ppcl == pclNouveau) return;
  if (pclNouveau != nullptr) pclNouveau->dwAddRef();
  COpExpression* pclAncien = *ppcl;
  *ppcl = pclNouveau;
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

// ---- Building.

void CCommandeSqlWhere::Where(COpExpression* pclCondition, const CInfoToken* pclToken) {
  if (pclCondition == nullptr) {
    SetClauseWhere(nullptr);
    return;
  }
  SetClauseWhere(pclCondition);
  pclCondition->SetRequete(this);
  if (pclToken != nullptr) m_clTokenWhere = *pclToken;
}

void CCommandeSqlWhere::SetClauseWhere(COpExpression* pcl) {
  s_Remplace(&m_pclWhere, pcl);
  if (bOldQueryOptimizer()) s_Remplace(&m_pclWhereUtilisateur, pcl);
}

void CCommandeSqlWhere::__SetClauseWhere(COpExpression* pcl) { s_Remplace(&m_pclWhere, pcl); }

void CCommandeSqlWhere::__SetClauseWhereWithoutOuterJoin(COpExpression* pcl) {
  s_Remplace(&m_pclWhereUtilisateur, pcl);
}

void CCommandeSqlWhere::AjouteJointureParser(CJointureParser* pcl) {
  if (pcl == nullptr) return;
  pcl->RetireFils(&m_tabJointures);
  if (m_tabJointures.bGetElement(pcl, nullptr, nullptr)) return;
  m_tabJointures.xAddElement(pcl, 0);
  pcl->dwAddRef();
}

// ---- Reading.

std::vector<CJointureParser*> CCommandeSqlWhere::tabGetJointures() const {
  std::vector<CJointureParser*> tab;
  // No join (a statement of one table, each of its columns' checks asks):
  // nothing to parse.
  if (m_tabJointures.nGetCount() == 0) return tab;
  tab.reserve(m_tabJointures.nGetCount());
  // A parse changes only the table's parse count.
  auto& clEnsemble = const_cast<CEnsembleJointures&>(m_tabJointures);
  unsigned int nPos = 0;
  CJointureParser** ppcl = nullptr;
  while (clEnsemble.bParseKey(&nPos, &ppcl)) tab.push_back(*ppcl);
  return tab;
}

IExpOpExpression* CCommandeSqlWhere::piGetTreeWhere() {
  if (m_pclWhere == nullptr) return nullptr;
  // A view that cannot be made is none: no exception leaves the library.
  return pNouveauOuNul([&] { return m_pclWhere->piGetIExpOpExpression(); });
}

ITTableau<IInfoJointure*>* CCommandeSqlWhere::piGetListeInfoJointure() {
  if (m_tabJointures.nGetCount() == 0) return nullptr;
  auto* pcl = new CTableauInterfaces<IInfoJointure>();
  try {
    for (CJointureParser* pclJointure : tabGetJointures()) {
      pclJointure->dwAddRef();
      pcl->xAjoute(pclJointure);
    }
  } catch (...) {
    pcl->vRelease();
    throw;
  }
  return pcl;
}

ITTableau<IExpOpExpression*>* CCommandeSqlWhere::vpiEnumJointureON(signed char) {
  auto* pcl = new CTableauInterfaces<IExpOpExpression>();
  try {
    for (CJointureParser* pclJointure : tabGetJointures()) pclJointure->AjouteDansListeParcours(&pcl->tabGet());
  } catch (...) {
    pcl->vRelease();
    throw;
  }
  return pcl;
}

bool CCommandeSqlWhere::vbIsColonneUtiliseParUsingouNatural(CCorrecteurSql* pclCorrecteur, const wchar_t* pszTable,
                                                           const wchar_t* pszColonne, void* pbExterne) {
  if (m_tabJointures.nGetCount() == 0) return false;
  signed char bExterne = 0;
  for (CJointureParser* pcl : tabGetJointures()) {
    if (pcl->bIsColonneUtiliseParUsingouNatural(this, pclCorrecteur, pszTable, pszColonne, &bExterne)) {
      if (pbExterne != nullptr) *static_cast<signed char*>(pbExterne) = bExterne;
      return true;
    }
  }
  return false;
}

bool CCommandeSqlWhere::bGetSQL_WHERE(CXYString<wchar_t>* psSortie) const {
  if (m_pclWhere == nullptr) return true;
  COpExpression* pclCondition = m_pclWhere;
  if (bOldQueryOptimizer() && m_tabJointures.nGetCount() != 0) {
    // The join elements are still there: the ON conditions are written
    // with them, the WHERE is the user's.
    if (m_pclWhereUtilisateur == nullptr) return true;
    pclCondition = m_pclWhereUtilisateur;
  }
  psSortie->nConcat(L"\r\nWHERE ", 8);
  return s_bGetSQLCondition(pclCondition, psSortie);
}

bool CCommandeSqlWhere::s_bGetSQLCondition(COpExpression* pclCondition, CXYString<wchar_t>* psSortie) {
  if (pclCondition->eGetOperateur() != op::kLITTERAL || dynamic_cast<COpLitteral*>(pclCondition) == nullptr)
    return pclCondition->vbGetSQL(psSortie, nullptr);
  // A bare literal is no condition of the grammar: its truth is written
  // as one, a NULL selecting nothing as a false one.
  const CAny* pclValeur = pclCondition->pclGetValeur();
  bool bVrai = false;
  if (pclValeur != nullptr && !pclValeur->bEstNull() && pclValeur->nGetTypeCode() != 0) {
    CAny cl(*pclValeur);
    bVrai = cl.__nCastTo(1, nullptr, 0) < 100 && !cl.bEstNull() && *static_cast<const i32*>(cl.pGetValeur()) != 0;
  }
  psSortie->nConcat(bVrai ? L"( 1 = 1 ) " : L"( 1 = 0 ) ", 10);
  return true;
}

// ---- Filters.

bool CCommandeSqlWhere::bVerificationFiltre(CCorrecteurSql* pclCorrecteur) {
  if (m_pclWhere == nullptr) return false;
  const bool bMeme = m_pclWhereUtilisateur == m_pclWhere;
  // The tree's slot: a root its binding rewrites (a LIKE a key serves)
  // gives way to its rewriting.
  const bool b = COpExpression::s_bVerifieSlot(&m_pclWhere, pclCorrecteur, 0);
  if (bMeme) s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
  return b;
}

namespace {

// A select-list alias read by the condition (SELECT a + 1 AS x ... WHERE
// x > 3, SELECT id AS r ... WHERE r > 6) stands for the entry: the records
// the condition reads have no item of that name. The reference gives way
// to a copy of the entry's expression, itself walked for the aliases it
// reads (to a depth that a loop of aliases cannot pass), or of its column,
// bound as the entry's is.
void RemplaceAliasCalcules(const ICommandeForOp* piCommande, COpExpression** ppcl, int nProfondeur) {
  COpExpression* pcl = *ppcl;
  if (pcl == nullptr || nProfondeur > 16) return;
  if (pcl->eGetOperateur() != op::kCOLONNE) {
    unsigned int n = 0;
    while (COpExpression** ppclOp = pcl->vppclGetOperande(n)) RemplaceAliasCalcules(piCommande, ppclOp, nProfondeur);
    return;
  }
  const auto* pclOp = COpColonne::s_pclDe(pcl);
  const CColonne* pclColonne = pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
  if (pclColonne == nullptr || (pclColonne->byGetFlags() & CColonne::kALIAS_SELECT) == 0 ||
      (pclColonne->byGetFlags() & (CColonne::kAVEC_TABLE | CColonne::kPRINCIPALE)) != 0)
    return;
  const int nEntree = piCommande->vnGetNumColonneSELECT(pclColonne);
  const CInfoSelect* pclEntree = nEntree >= 0 ? piCommande->vpclGetInfoSelect(nEntree) : nullptr;
  if (pclEntree == nullptr) return;
  COpExpression* pclCopie = nullptr;
  if (pclEntree->eGetKind() == CInfoSelect::kCALCULE) {
    COpExpression* pclExpression = pclEntree->pclGetExpression();
    if (pclExpression == nullptr || pclExpression == pcl) return;
    pclCopie = pclExpression->Duplique(0, 0);
  } else if (pclEntree->eGetKind() == CInfoSelect::kCOLONNE && pclEntree->pclGetExpression() == nullptr) {
    const CColonne* pclSienne = pclEntree->pclGetColonne();
    if (pclSienne == nullptr || pclSienne == pclColonne || (pclSienne->byGetFlags() & CColonne::kALIAS_SELECT) != 0 ||
        pclSienne->nGetNumAcces() < 0)
      return;
    pclCopie = new COpColonne(*pclSienne, pcl->pclGetRequete());
  }
  if (pclCopie == nullptr) return;
  pclCopie->dwAddRef();
  pcl->dwRelease();
  *ppcl = pclCopie;
  RemplaceAliasCalcules(piCommande, ppcl, nProfondeur + 1);
}

}  // namespace

COpExpression* CCommandeSqlWhere::InitAnalyseFiltre() {
  // The analysis form takes the slot's reference.
  RemplaceAliasCalcules(this, &m_pclWhere, 0);
  if (m_pclWhere != nullptr) m_pclWhere = m_pclWhere->pclInitAnalyse(0, m_pclWhere);
  return m_pclWhere;
}

void CCommandeSqlWhere::LibereSource() {
  delete m_pclAnalyse;
  m_pclAnalyse = nullptr;
  m_bAnalyseDecoupee = false;
}

// ---- Pass-through operations.

void CCommandeSqlWhere::ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) {
  CCommandeSqlRub::ConvertTableToLogicalName(piAnalyse);
  if (m_pclWhere != nullptr) m_pclWhere->ConvertTableToLogicalName(piAnalyse);
}

void CCommandeSqlWhere::ConvertTableToPhysicalName(ITableManager* piTM, signed char bSousRequetes) {
  CCommandeSqlRub::ConvertTableToPhysicalName(piTM, bSousRequetes);
  if (m_pclWhere != nullptr) m_pclWhere->ConvertTableToPhysicalName(piTM, bSousRequetes);
}

void CCommandeSqlWhere::GetTableDependancy(CTStringArray* pclTab) const {
  CCommandeSqlRub::GetTableDependancy(pclTab);
  if (m_pclWhere != nullptr) m_pclWhere->InitTabFichier(*pclTab, 0, 1);
}

void CCommandeSqlWhere::_vInitTabFichierWhere(CTStringArray* pclTab) {
  if (m_pclWhere != nullptr && pclTab != nullptr) m_pclWhere->InitTabFichier(*pclTab, 0, 1);
}

void CCommandeSqlWhere::_vRemplaceTableByQueryInJoin(int nTable, int nRequete) {
  for (CJointureParser* pcl : tabGetJointures()) pcl->RemplaceTableByQuery(nTable, nRequete);
}

// ---- Check.

bool CCommandeSqlWhere::_bVerifie(CCorrecteurSql* pclCorrecteur) {
  pclCorrecteur->RAZContexte();
  if (m_stRefusVue.nEntree >= 0) {
    // Refused, whether the entry counts as an error or as a warning.
    if (CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur())
      (void)pclErreur->bLeveErreur(m_stRefusVue.nEntree, m_stRefusVue.stPosition, m_stRefusVue.s1.c_str(),
                                   m_stRefusVue.s2.c_str());
    return false;
  }
  if (!_bVerifieStart(pclCorrecteur)) return false;
  const bool bServeur = clGetQuiExecute().bExecuteOnQuillbaseServer();
  for (CJointureParser* pcl : tabGetJointures()) {
    if (!pcl->bVerifie(this, pclCorrecteur)) return false;
    pcl->TraitementSousRequete(this);
    if (!pcl->bVerifieTableCondition(this, pclCorrecteur)) return false;
    if (!bServeur && !pcl->bVerifieNaturalUsing(this, pclCorrecteur)) return false;
  }
  if (!_bVerifieEnd(pclCorrecteur)) return false;
  if (bOldQueryOptimizer()) __PasseAuxNoeudsDeJointureSiHorsRegles();
  const bool bAncien = bOldQueryOptimizer();
  bool bVide = false;
  if (bAncien && !clGetQuiExecute().bExecuteExternal()) {
    __CompleteWhere();
    bVide = (pclCorrecteur->byGetOptions() & CCorrecteurSql::kOPTION_HAVING_SELECT) == 0;
  }
  const auto finJointures = [&] {
    if (!bAncien) return;
    for (CJointureParser* pcl : tabGetJointures()) pcl->ModifOptionJointure(this);
    if (bVide) __VideTabConditionFrom();
  };
  if (m_pclWhere == nullptr) {
    finJointures();
    return true;
  }
  m_pclWhere->SetRequete(this);
  pclCorrecteur->RAZContexte();
  const u8 byOptions = pclCorrecteur->byGetOptions();
  pclCorrecteur->SetOptions(static_cast<u8>(byOptions | CCorrecteurSql::kCHECK_WHERE));
  // The tree's slot: a condition its binding rewrites (a lone LIKE a key
  // serves) takes its place, in the user condition too when it is the
  // same tree.
  const bool bMeme = m_pclWhereUtilisateur == m_pclWhere;
  bool bOk = COpExpression::s_bVerifieSlot(&m_pclWhere, pclCorrecteur, 0);
  // A sub-query's reads of an enclosing alias that no slot's check
  // replaced (a function's argument).
  if (bOk && vpclGetRequetePrincipale() != nullptr)
    bOk = COpColonne::s_bRemplaceAliasEnglobants(&m_pclWhere, pclCorrecteur);
  if (bMeme) s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
  pclCorrecteur->SetOptions(static_cast<u8>(pclCorrecteur->byGetOptions() & ~CCorrecteurSql::kCHECK_WHERE));
  if (!bOk) return false;
  finJointures();
  if (m_pclWhere != nullptr) m_pclWhere->RemplieParamSousRequetes(this);
  return true;
}

void CCommandeSqlWhere::__PasseAuxNoeudsDeJointureSiHorsRegles() {
  if (clGetQuiExecute().bExecuteExternal()) return;
  bool bHorsRegles = false;
  for (CJointureParser* pcl : tabGetJointures()) bHorsRegles = bHorsRegles || pcl->bConditionHorsRegles();
  if (!bHorsRegles && m_pclWhere != nullptr) {
    // The WHERE's columns find their tables through the statement.
    m_pclWhere->SetRequete(this);
    for (CJointureParser* pcl : tabGetJointures())
      bHorsRegles = bHorsRegles || pcl->bConditionLieEtendueAuDehors(m_pclWhere) ||
                    pcl->bConditionSurJoinsHorsRegles(m_pclWhere);
  }
  if (!bHorsRegles && vpclGetRequetePrincipale() != nullptr) {
    // A sub-query holding an outer join: run again for each row of the
    // main query, the rules' join gives its rows without partner at the
    // first run only.
    for (CJointureParser* pcl : tabGetJointures())
      bHorsRegles = bHorsRegles || pcl->bEtendUneTable();
  }
  if (!bHorsRegles) return;
  // The rules would fold such an ON into the WHERE and give wrong rows:
  // the statement is run by the cost-based road, whose join nodes test the
  // ON as the join's condition and keep the rows without partner.
  SetFlag(static_cast<u8>(3u << kDECALAGE_VERSION), false);
  SetFlag(static_cast<u8>(static_cast<unsigned>(eOptimiseurNouveau) << kDECALAGE_VERSION), true);
}

void CCommandeSqlWhere::__CompleteWhere() {
  s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
  COpExpression* pclChaine = nullptr;
  for (CJointureParser* pcl : tabGetJointures()) {
    COpExpression* pclCondition = pcl->pclGetConditionWhere(this);
    if (pclCondition == nullptr) continue;
    pclChaine = pclChaine == nullptr ? pclCondition : new COpExpression(op::kET, pclChaine, pclCondition, nullptr);
  }
  if (pclChaine == nullptr) return;
  // The chain may be a bare ON condition the join keeps: the WHERE takes
  // its own reference.
  if (m_pclWhere == nullptr) {
    __SetClauseWhere(pclChaine);
  } else {
    __SetClauseWhere(new COpExpression(op::kET, pclChaine, m_pclWhere, nullptr));
  }
}

void CCommandeSqlWhere::__VideTabConditionFrom() {
  if (m_tabJointures.nGetCount() == 0) return;
  const std::vector<CJointureParser*> tab = tabGetJointures();
  m_tabJointures.__Init(7, true);
  for (CJointureParser* pcl : tab) pcl->dwRelease();
}

// ---- Analysis.

void CCommandeSqlWhere::Analyse(ITableManager* piTM) {
  CCommandeSqlRub::Analyse(piTM);
  if (bOldQueryOptimizer()) {
    LibereSource();
    if (m_pclWhere == nullptr) {
      auto* pcl = new CNCartesien(this);
      for (int i = 0; i < vnGetNbTable(); ++i) pcl->AjouteTable(i);
      m_pclAnalyse = pcl;
      return;
    }
    bool bPlacable = true;
    try {
      if (InitAnalyseFiltre() != nullptr) m_pclAnalyse = m_pclWhere->Analyse();
    } catch (const CXError& e) {
      // A condition of no table beside a product: the rules find no one
      // table for its selection.
      if (e.nGetUserErrorCode() != ERRSQL_SELECTION) throw;
      bPlacable = false;
    }
    // An OR across tables makes the analysis a union, which the query
    // manager runs as UNION members: an aggregate, a grouping or a TOP
    // would apply to each member's rows apart.
    const bool bUnionEnUnEnsemble = m_pclAnalyse != nullptr && m_pclAnalyse->eGetGenre() == eOPANALYSE_UNION &&
                                    _vbLignesEnUnEnsemble();
    if (bPlacable && bAnalysePlacable(m_pclAnalyse) && !bUnionEnUnEnsemble) return;
    // A join condition that join ordering cannot place would be lost (over
    // three tables) or leave no join tree, a condition of no table leaves
    // a selection no access reads, a union counted as one set would be
    // counted member by member: the statement is run by the cost-based
    // road, which applies every condition where its tables meet.
    LibereSource();
    SetFlag(static_cast<u8>(3u << kDECALAGE_VERSION), false);
    SetFlag(static_cast<u8>(static_cast<unsigned>(eOptimiseurNouveau) << kDECALAGE_VERSION), true);
  } else {
    InitAnalyseFiltre();
  }
  for (CJointureParser* pcl : tabGetJointures()) pcl->Analyse(piTM);
}

// ---- Parameters.

bool CCommandeSqlWhere::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  if (!CCommandeSqlRub::bRemplaceParamArbre(clParametres, pclErreur)) return false;
  if (bOldQueryOptimizer()) {
    if (m_pclWhere == nullptr) return true;
    if (m_pclWhereUtilisateur != nullptr && m_pclWhereUtilisateur != m_pclWhere) {
      COpExpression* pclAncien = m_pclWhereUtilisateur;
      pclAncien->dwAddRef();
      const bool bUtilisateur =
          COpExpression::bRemplaceParametreComplet(&m_pclWhereUtilisateur, clParametres, pclErreur, 0);
      if (m_pclWhereUtilisateur != pclAncien && m_pclWhereUtilisateur != nullptr)
        m_pclWhere->bRechercheRemplaceOp(pclAncien, m_pclWhereUtilisateur);
      pclAncien->dwRelease();
      const bool bWhere = COpExpression::bRemplaceParametreComplet(&m_pclWhere, clParametres, pclErreur, 0);
      return bUtilisateur && bWhere;
    }
    const bool b = COpExpression::bRemplaceParametreComplet(&m_pclWhere, clParametres, pclErreur, 0);
    s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
    return b;
  }
  for (CJointureParser* pcl : tabGetJointures()) {
    if (!pcl->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  }
  if (m_pclWhere == nullptr) return true;
  return COpExpression::bRemplaceParametreComplet(&m_pclWhere, clParametres, pclErreur, 0);
}

// ---- FROM sub-queries.

void CCommandeSqlWhere::AddFromSubQueryInTabFromAndProcessSubQueryInJoin() {
  for (CCommandeSqlRub* pcl : m_tabSousRequetes) {
    if (m_tabFrom.nNumRequete(pcl) == CTableauFrom::kAUCUNE) m_tabFrom.AjouteTable(pcl, pcl->vpszGetNomRequete());
    if (auto* pclWhere = dynamic_cast<CCommandeSqlWhere*>(pcl)) {
      pclWhere->AddFromSubQueryInTabFromAndProcessSubQueryInJoin();
    } else {
      pcl->AddSubQueryInEachFromArray();
    }
  }
  for (CJointureParser* pcl : tabGetJointures()) pcl->TraitementSousRequete(this);
}

void CCommandeSqlWhere::__MoveWhereClauseInFirstSubQuery() {
  if (m_pclWhere == nullptr || m_tabSousRequetes.empty()) return;
  auto* pclSous = dynamic_cast<CCommandeSqlWhere*>(m_tabSousRequetes.front());
  if (pclSous == nullptr) return;
  COpExpression* pclSienne = pclSous->m_pclWhere;
  pclSous->SetClauseWhere(pclSienne == nullptr ? m_pclWhere : new COpExpression(op::kET, pclSienne, m_pclWhere, nullptr));
  SetClauseWhere(nullptr);
}

// ---- Life cycle.

void CCommandeSqlWhere::vTerm(signed char bComplet) {
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  if (bComplet != 0) CCommandeSqlRub::vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, true);
  s_Remplace(&m_pclWhere, nullptr);
  s_Remplace(&m_pclWhereUtilisateur, nullptr);
  LibereSource();
  __VideTabConditionFrom();
  SetFlag(kEN_TERMINAISON, false);
}

CCommandeSqlRub* CCommandeSqlWhere::xpclGetDuplicate(signed char) const {
  auto* pcl = new CCommandeSqlWhere(vbIsTousLiterauxUnicode() ? 1 : 0, clGetCompatAnsiUnicode(),
                                    eGetOptimizerVersion(), vbUseTablePhysicalName() ? 1 : 0,
                                    vbModeExecution() ? 1 : 0);
  try {
    pcl->xDuplique(this, 0);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

void CCommandeSqlWhere::__xAjouteJointure(CJointureParser* pcl) {
  pcl->dwAddRef();
  try {
    m_tabJointures.xAddElement(pcl, 0);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
}

void CCommandeSqlWhere::xDuplique(const CCommandeSqlWhere* pclSource, signed char bProfond) {
  CCommandeSqlRub::xDuplique(pclSource, bProfond);
  for (CJointureParser* pcl : pclSource->tabGetJointures()) __xAjouteJointure(bProfond != 0 ? pcl->pclDuplicate() : pcl);
  m_clTokenWhere = pclSource->m_clTokenWhere;
  m_stRefusVue = pclSource->m_stRefusVue;
  if (pclSource->m_pclWhere != nullptr) s_Remplace(&m_pclWhere, pclSource->m_pclWhere->Duplique(0, 0));
  if (pclSource->m_pclWhereUtilisateur == pclSource->m_pclWhere) {
    s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
  } else if (pclSource->m_pclWhereUtilisateur != nullptr) {
    s_Remplace(&m_pclWhereUtilisateur, pclSource->m_pclWhereUtilisateur->Duplique(0, 0));
  }
  if (m_pclWhere != nullptr) m_pclWhere->SetRequete(this);
  if (m_pclWhereUtilisateur != nullptr) m_pclWhereUtilisateur->SetRequete(this);
}

void CCommandeSqlWhere::vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                                      ICopyContextInfo* piInfo, unsigned nFlags) {
  if (auto* pcl = dynamic_cast<CCommandeSqlWhere*>(pclSource)) {
    vxCopyContext(pclContexte, pcl, pclCopies, piInfo, nFlags);
  } else {
    CCommandeSqlRub::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
}

void CCommandeSqlWhere::vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource,
                                      CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  CCommandeSqlRub::vxCopyContext(pclContexte, static_cast<CCommandeSqlRub*>(pclSource), pclCopies, piInfo, nFlags);
  m_clTokenWhere = pclSource->m_clTokenWhere;
  // A condition's copy in its place, the copy statement its owner where the
  // source was.
  auto fnCopie = [&](COpExpression* pclCondition, COpExpression** ppclPlace) {
    COpExpression* pcl = COpExpression::s_pclCopie(pclCondition, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    s_Remplace(ppclPlace, pcl);
    if (pcl->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource)) pcl->SetRequete(this);
  };
  if (pclSource->m_pclWhere != nullptr) fnCopie(pclSource->m_pclWhere, &m_pclWhere);
  // The condition without its outer-join parts, the same node as the
  // WHERE when it is the WHERE.
  if (pclSource->m_pclWhereUtilisateur == pclSource->m_pclWhere) {
    s_Remplace(&m_pclWhereUtilisateur, m_pclWhere);
  } else if (pclSource->m_pclWhereUtilisateur != nullptr) {
    fnCopie(pclSource->m_pclWhereUtilisateur, &m_pclWhereUtilisateur);
  }
  // The join trees: a copy run before its analysis, or under the
  // cost-based road, reads them as the source does.
  for (CJointureParser* pcl : pclSource->tabGetJointures()) {
    CJointureParser* pclCopie = pcl->xpclCopieContexte(pclSource, this, pclContexte, pclCopies, piInfo, nFlags);
    if (!m_tabJointures.bGetElement(pclCopie, nullptr, nullptr)) __xAjouteJointure(pclCopie);
  }
  if (pclSource->m_pclAnalyse != nullptr) {
    void* pv = nullptr;
    COpAnalyse* pcl = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource->m_pclAnalyse, &pv, nullptr)) {
      pcl = static_cast<COpAnalyse*>(pv);
    } else {
      pcl = pclSource->m_pclAnalyse->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    if (pcl == nullptr) throw std::bad_alloc();
    LibereSource();
    m_pclAnalyse = pcl;
    m_bAnalyseDecoupee = pclSource->m_bAnalyseDecoupee;
  }
}

CCommandeSql* CCommandeSqlWhere::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CCommandeSqlWhere(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
