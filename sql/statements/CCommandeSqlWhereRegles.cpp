// The rule-based optimiser's run on a WHERE statement: the analysis tree
// cut into joins and completed, the private accesses of the outer joins'
// right sides, the projection, the join conditions handed to the
// selections on both sides of each join with the reset entries of the
// join's access, and the filters of every selection's access.
//
// The tree owns its nodes; the selections, the filters and the engine's
// accesses hold the conditions by counted references.
#include <memory>
#include <utility>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CFilter.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "sql/statements/CInfoFrom.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr int kREG_ORDRE_ASCENDANT = 1010;

bool bREG_Vide(const CTTableau<CConditionSimple*>* ptab) { return ptab == nullptr || ptab->nGetNbElement() == 0; }

// The conditions of a selection's table as a filter takes them, with their
// references; the table is freed.
std::vector<CConditionSimple*>* ptabREG_PourFiltre(CTTableau<CConditionSimple*>* ptab) {
  std::unique_ptr<CTTableau<CConditionSimple*>> clTab(ptab);
  auto* ptabFiltre = new std::vector<CConditionSimple*>();
  ptabFiltre->reserve(static_cast<std::size_t>(ptab->nGetNbElement()));
  for (int i = 0; i < ptab->nGetNbElement(); ++i) ptabFiltre->push_back((*ptab)[i]);
  return ptabFiltre;
}

void REG_Libere(std::vector<CConditionSimple*>* ptab) {
  if (ptab == nullptr) return;
  for (CConditionSimple* pcl : *ptab) pcl->dwRelease();
  delete ptab;
}

// A new key-range filter over the conditions (which it adopts, freed here
// when it fails), initialised for the access; the caller installs it and
// gives back the reference returned.
CFilter* pclREG_Filtre(ITableManager* piTM, std::vector<CConditionSimple*>* ptab, IDataAccess* piAcces,
                       bool bJointure, const CTString* psCle, int eOrdre, bool bModeOptim,
                       CTTableau<STInfoFichier*>* ptabFichiers) {
  auto* pcl = new CFilter(piTM);
  pcl->AddRef();
  try {
    pcl->xInit(ptab, piAcces, bJointure, psCle != nullptr && !psCle->bEstVide() ? psCle->pszGet() : nullptr, eOrdre,
               bModeOptim, ptabFichiers);
  } catch (...) {
    pcl->Release();
    throw;
  }
  return pcl;
}

// The filter installed by the setter, the creator's reference given back.
template <class F>
void REG_Installe(CFilter* pcl, F&& fnInstalle) {
  try {
    fnInstalle(pcl);
  } catch (...) {
    pcl->Release();
    throw;
  }
  pcl->Release();
}

}  // namespace

bool CCommandeSqlWhere::bOptimise_OldOptimizer(ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                               CTString* psCle, int eOrdre) {
  if (m_pclAnalyse == nullptr) return false;
  const bool bModeOptim = vbIsModeOptim();
  CTTableau<STInfoFichier*>* ptabFichiers = stGetOptionsFiltre(this).ptabFichiers;
  // 1. The joins cut.
  m_bOptimise = true;
  COpAnalyse* pclDecoupe = nullptr;
  try {
    pclDecoupe = m_pclAnalyse->DecoupeJointure(piTM, pclCorrecteur, bModeOptim ? 1 : 0, ptabFichiers);
  } catch (...) {
    m_bOptimise = false;
    throw;
  }
  m_bOptimise = false;
  if (pclDecoupe == nullptr) return false;
  // 2. The new tree replaces the old one, completed with every table.
  LibereSource();
  m_pclAnalyse = pclDecoupe->CompleteTable();
  m_bAnalyseDecoupee = true;
  // 3. to 6.
  __xTraiteJointureExterne(m_pclAnalyse, piTM, pclCorrecteur, psCle, eOrdre);
  m_pclAnalyse->DefinitProjection(clGetProjection(), nullptr);
  __pclDescenteJointure(m_pclAnalyse, piTM, pclCorrecteur, nullptr);
  CTString sCle = psCle != nullptr ? *psCle : CTString();
  CTString sAtteinte;
  _xCreateFilter(m_pclAnalyse, piTM, pclCorrecteur, &sCle, eOrdre, &sAtteinte);
  if (psCle != nullptr) *psCle = sCle;
  // 7. The machine goes back to whoever needs it next.
  ResetVM();
  // 8. The rows come in the wanted order when the key is the one reached.
  return !sCle.bEstVide() && !sAtteinte.bEstVide() && STR_nCompareW(sCle.pszGet(), sAtteinte.pszGet(), 1) == 0;
}

void CCommandeSqlWhere::__xTraiteJointureExterne(COpAnalyse* pcl, ITableManager* piTM,
                                                 CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, int eOrdre) {
  auto* pclJointure = dynamic_cast<CJointure*>(pcl);
  if (pclJointure == nullptr) return;
  __xTraiteJointureExterne(pclJointure->GetOperande(1), piTM, pclCorrecteur, psCle, eOrdre);
  __xTraiteJointureExterne(pclJointure->GetOperande(0), piTM, pclCorrecteur, psCle, eOrdre);
  const int eOption = pclJointure->eGetOptionJointure();
  if ((eOption != 1 && eOption != 2) || pclJointure->GetOperande(1) == nullptr) return;
  // A full or right join reads its right side again on its own accesses,
  // for the rows without partner.
  std::unique_ptr<COpAnalyse> pclCopie(pclJointure->GetOperande(1)->Duplique());
  __xTraiteJointureExterne(pclCopie.get(), piTM, pclCorrecteur, psCle, eOrdre);
  pclCopie->DefinitProjection(clGetProjection(), nullptr);
  __xInitItemDataJointureExterne(pclCopie.get(), piTM, pclCorrecteur);
  IDataAccess* piAcces = nullptr;
  __pclDescenteJointure(pclCopie.get(), piTM, pclCorrecteur, &piAcces);
  pclJointure->SetDataAccessExterne(piAcces);
  CTString sCle = psCle != nullptr ? *psCle : CTString();
  CTString sAtteinte;
  _xCreateFilter(pclCopie.get(), piTM, pclCorrecteur, &sCle, eOrdre, &sAtteinte);
  if (psCle != nullptr) *psCle = sCle;
}

void CCommandeSqlWhere::__xInitItemDataJointureExterne(COpAnalyse* pcl, ITableManager* piTM,
                                                       CCorrecteurSqlQBExec* pclCorrecteur) {
  while (pcl != nullptr) {
    if (auto* pclCartesien = dynamic_cast<CCartesien*>(pcl)) {
      if (!pclCartesien->bIsJointure()) return;
      __xInitItemDataJointureExterne(pcl->GetOperande(0), piTM, pclCorrecteur);
      pcl = pcl->GetOperande(1);
      continue;
    }
    auto* pclSelection = dynamic_cast<CSelection*>(pcl);
    if (pclSelection == nullptr) return;
    COpExpression* pclCondition = pclSelection->pclGetCondition();
    const bool bSansCondition = pclSelection->pclGetConditionPropre() == nullptr;
    if (bSansCondition && pclSelection->piGetDataAccess() == nullptr) return;
    if (!bSansCondition && (pclCondition == nullptr || pclCondition->vpclGetPremiereColonne() == nullptr)) return;
    // A new access on the selection's table under its FROM entry's alias,
    // opened as the selection's own would be.
    CInfoFrom* pclFrom = vpclGetTable(pclSelection->nGetNumTable());
    if (pclFrom == nullptr) return;
    IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(piTM, this, pclFrom->pszGetNom(),
                                                           pclFrom->pclGetTableauView(), pclCorrecteur,
                                                           bSansCondition ? 1 : 0, 1, 0);
    if (pi == nullptr) return;
    pclSelection->SetDataAccess(pi);
    pi->dwRelease();
    const wchar_t* pszAlias = pclFrom->pszGetAlias();
    pi->xSetAliasNameInQuery(pszAlias != nullptr && *pszAlias != 0 ? pszAlias : pclFrom->pszGetNom());
    if (!vbIsModeOptim() && !pi->vbSnapShot() && !pi->vbQuery()) {
      const int eType = eGetType();
      pi->xHOuvre(eType == 1 || eType == 2 ? 0 : 2, 0x40000000, nullptr);
    }
    if (!bSansCondition) pclCondition->xpiInitItemData(pi);
    return;
  }
}

CSelection* CCommandeSqlWhere::__pclDescenteJointure(COpAnalyse* pcl, ITableManager* piTM,
                                                     CCorrecteurSqlQBExec* pclCorrecteur, IDataAccess** ppiAcces) {
  if (ppiAcces != nullptr) *ppiAcces = nullptr;
  if (pcl == nullptr) return nullptr;
  if (auto* pclSelection = dynamic_cast<CSelection*>(pcl)) {
    if (ppiAcces != nullptr) *ppiAcces = pclSelection->piGetDataAccess();
    return nullptr;
  }
  auto* pclJointure = dynamic_cast<CJointure*>(pcl);
  if (pclJointure == nullptr) {
    // A plain product gives no selection and no access of its own, but the
    // joins below it deliver their conditions all the same: without them
    // the engine would pair every row of their two sides.
    if (dynamic_cast<CCartesien*>(pcl) != nullptr) {
      __pclDescenteJointure(pcl->GetOperande(0), piTM, pclCorrecteur, nullptr);
      __pclDescenteJointure(pcl->GetOperande(1), piTM, pclCorrecteur, nullptr);
    }
    return nullptr;
  }
  IDataAccess* piJointure = pclJointure->pclCreeDataAccess(piTM, pclCorrecteur, vbIsModeOptim() ? 1 : 0);
  CCondition* pclCondition = pclJointure->pclGetCondition();
  CSelection* pclSelectionJointure = nullptr;
  if (pclCondition != nullptr) {
    pclCondition->xSetItemData();
    // The copy for the left side is taken before the right side's
    // selection merges its own condition into the join condition.
    CConditionSimple* pclCopie = pclCondition->Duplique();
    pclCopie->dwAddRef();
    struct STCopie {
      CConditionSimple* pcl;
      ~STCopie() { pcl->dwRelease(); }
    } stCopie{pclCopie};
    int nIndice = -1;
    pclSelectionJointure = __pclDescentConditionJointure(pclCondition, pclJointure->GetOperande(1), &nIndice, false);
    int nIndiceGauche = -1;
    CSelection* pclGauche = __pclDescentConditionJointure(pclCopie, pclJointure->GetOperande(0), &nIndiceGauche, true);
    if (pclGauche != nullptr) {
      if (auto* pcl = dynamic_cast<CCondition*>(pclCopie)) pcl->SetDataAccessTerminal(pclGauche->piGetDataAccess());
    }
    if (pclSelectionJointure != nullptr) pclJointure->SetSelectionJointure(pclSelectionJointure, nIndice);
  }
  __pclDescenteJointure(pclJointure->GetOperande(0), piTM, pclCorrecteur, nullptr);
  CSelection* pclDroite = __pclDescenteJointure(pclJointure->GetOperande(1), piTM, pclCorrecteur, nullptr);
  if (pclSelectionJointure != nullptr && piJointure != nullptr) {
    // Each item of the other side the join reads resets the join
    // selection's filter when its value changes.
    IDataAccess* piSelection = pclSelectionJointure->piGetDataAccess();
    const CTTableau<CConditionSimple*>* ptabPrincipal = pclSelectionJointure->ptabGetPrincipal();
    const CConditionSimple* pclCorrespondance = nullptr;
    int nPosition = 0;
    int nIndiceItem = -1;
    while (IItemData* piEtranger = pclJointure->pclGetItemDataEtranger(&nIndiceItem, nPosition)) {
      if (pclCorrespondance == nullptr && ptabPrincipal != nullptr) {
        for (int i = 0; i < ptabPrincipal->nGetNbElement(); ++i) {
          if ((*ptabPrincipal)[i]->piGetItemDataJointure(piEtranger) == nullptr) continue;
          pclCorrespondance = (*ptabPrincipal)[i];
          break;
        }
      }
      IItemData* piCorrespondant =
          pclCorrespondance != nullptr ? pclCorrespondance->piGetItemDataJointure(piEtranger) : nullptr;
      piJointure->xAddResetFilterEntry_OldQueryOptimizer(static_cast<IDataAccess*>(piEtranger->piGetDataAccess()),
                                                         piEtranger, piSelection,
                                                         piCorrespondant, pclDroite != pclSelectionJointure,
                                                         pclJointure->piGetDataAccessExterne());
    }
  }
  if (ppiAcces != nullptr) *ppiAcces = piJointure;
  return pclSelectionJointure;
}

CSelection* CCommandeSqlWhere::__pclDescentConditionJointure(CConditionSimple* pclCondition, COpAnalyse* pcl,
                                                             int* pnIndice, bool bGauche) {
  *pnIndice = -1;
  auto* pclJointure = dynamic_cast<CCondition*>(pclCondition);
  COpExpression* pclExpression = pclCondition->pclGetExpression();
  while (pcl != nullptr && pclJointure != nullptr && pclExpression != nullptr) {
    if (!pcl->bTableEnCommun(pclExpression)) return nullptr;
    if (auto* pclSelection = dynamic_cast<CSelection*>(pcl)) {
      *pnIndice = bGauche ? pclSelection->xnAjouteConditionJointureLeft(pclJointure)
                          : pclSelection->xnAjouteConditionJointure(pclJointure, 1);
      return pclSelection;
    }
    if (dynamic_cast<CCartesien*>(pcl) == nullptr) return nullptr;
    if (CSelection* pclDroite = __pclDescentConditionJointure(pclCondition, pcl->GetOperande(1), pnIndice, bGauche))
      return pclDroite;
    pcl = pcl->GetOperande(0);
  }
  return nullptr;
}

void CCommandeSqlWhere::_xCreateFilter(COpAnalyse* pcl, ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                       CTString* psCle, int eOrdre, CTString* psAtteinte) {
  if (pcl == nullptr) return;
  if (auto* pclSelection = dynamic_cast<CSelection*>(pcl)) {
    _xCreateFilterSelection(pclSelection, piTM, pclCorrecteur, psCle, eOrdre, psAtteinte);
    return;
  }
  for (int i = 0; i < pcl->nGetNbOperande(); ++i)
    _xCreateFilter(pcl->GetOperande(i), piTM, pclCorrecteur, psCle, eOrdre, psAtteinte);
}

void CCommandeSqlWhere::_xCreateFilterSelection(CSelection* pclSelection, ITableManager* piTM,
                                                CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, int eOrdre,
                                                CTString* psAtteinte) {
  const bool bModeOptim = vbIsModeOptim();
  CTTableau<STInfoFichier*>* ptabFichiers = stGetOptionsFiltre(this).ptabFichiers;
  // 1. and 2.
  const bool bJointureSeule = !bREG_Vide(pclSelection->ptabGetJointure());
  pclSelection->xAjouteConditionDansTableau();
  std::vector<CConditionSimple*>* ptabSeule = nullptr;
  struct STSeule {
    std::vector<CConditionSimple*>*& ptab;
    ~STSeule() { REG_Libere(ptab); }
  } stSeule{ptabSeule};
  if (CCondition* pcl = pclSelection->pclGetConditionPropre()) {
    // The engine tests an outer join's null row against the selection
    // alone: the conjuncts an outer join's ON brought on this inner table
    // only chose the partners (they went with the join condition) and stay
    // out of it, or no outer row without partner would be kept.
    struct STParts {
      COpExpression* pclMarques = nullptr;
      COpExpression* pclAutres = nullptr;
      ~STParts() {
        if (pclMarques != nullptr) pclMarques->dwRelease();
        if (pclAutres != nullptr) pclAutres->dwRelease();
      }
    } st;
    pclSelection->xSepareConditionsMarquees(&st.pclMarques, &st.pclAutres);
    CConditionSimple* pclSeule = pcl;
    if (st.pclMarques != nullptr) pclSeule = st.pclAutres != nullptr ? new CCondition(st.pclAutres, false) : nullptr;
    if (pclSeule != nullptr) {
      pclSeule->dwAddRef();
      try {
        ptabSeule = new std::vector<CConditionSimple*>{pclSeule};
      } catch (...) {
        pclSeule->dwRelease();
        throw;
      }
    }
  }
  // 3.
  IDataAccess* piAcces = pclSelection->piGetDataAccess();
  if (piAcces == nullptr) piAcces = pclSelection->pclCreeDataAccess(piTM, pclCorrecteur, bModeOptim ? 1 : 0);
  if (piAcces == nullptr) return;
  const bool bCle = psCle != nullptr && !psCle->bEstVide();
  // 4. and 5.
  if (bREG_Vide(pclSelection->ptabGetPrincipal())) {
    if (!bCle) {
      piAcces->xSetQueryParseKey(nullptr, kREG_ORDRE_ASCENDANT);
    } else {
      *psAtteinte = *psCle;
      piAcces->xSetQueryParseKey(psCle->pszGet(), eOrdre);
    }
  } else {
    CFilter* pcl = pclREG_Filtre(piTM, ptabREG_PourFiltre(pclSelection->ptabLachePrincipal()), piAcces,
                                 bJointureSeule, psCle, eOrdre, bModeOptim, ptabFichiers);
    *psAtteinte = pcl->pszGetParseKey();
    REG_Installe(pcl, [&](CFilter* p) { piAcces->vxSetFilter(p, true, true); });
  }
  if (bModeOptim) return;
  // 6. The filters the engine's join switches to.
  if (!bREG_Vide(pclSelection->ptabGetJointure())) {
    CFilter* pcl = pclREG_Filtre(piTM, ptabREG_PourFiltre(pclSelection->ptabLacheJointure()), piAcces, true, psCle,
                                 eOrdre, bModeOptim, ptabFichiers);
    REG_Installe(pcl, [&](CFilter* p) { piAcces->xSetFilterJointureUniquement_OldQueryOptimizer(p); });
  }
  if (ptabSeule != nullptr) {
    CFilter* pcl =
        pclREG_Filtre(piTM, std::exchange(ptabSeule, nullptr), piAcces, false, psCle, eOrdre, bModeOptim, ptabFichiers);
    REG_Installe(pcl, [&](CFilter* p) { piAcces->xSetFilterJointureSelectionSeule_OldQueryOptimizer(p); });
  }
  if (!bREG_Vide(pclSelection->ptabGetGauche())) {
    CFilter* pcl = pclREG_Filtre(piTM, ptabREG_PourFiltre(pclSelection->ptabLacheGauche()), piAcces, true, psCle,
                                 eOrdre, bModeOptim, ptabFichiers);
    REG_Installe(pcl, [&](CFilter* p) { piAcces->xSetFilterLeft_OldQueryOptimizer(p); });
  }
}

}  // namespace vj
