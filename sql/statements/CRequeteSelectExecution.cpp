// A SELECT run on the local engine: the chain of its engine accesses (the
// WHERE part, the grouping access, the union access), the key that gives
// its ORDER BY order, its sort items, the HAVING evaluable and the trivial
// COUNT.
#include <cwchar>
#include <vector>

#include <algorithm>
#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IQBDataSourceDescription.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CHaving.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr u32 kFLAG_SNAPSHOT = 0x4000;
constexpr u32 kFLAG_SNAPSHOT_2 = 0x8000;
constexpr u32 kFLAG_SANS_REMPLISSAGE = 0x1000000;
constexpr unsigned kOPTION_EXECUTE = 0x02;
constexpr u32 kORDRE_ASCENDANT = 1010;
constexpr u32 kORDRE_DESCENDANT = 1011;
constexpr int kVUE_DIFFEREE = 0x02;
constexpr int kVUE_COMPTE_SEUL = 0x400000;

// A key type with one of the key bits.
bool RSX_bCle(unsigned short w) { return (w & 0xF000) != 0; }
// A key read backwards.
bool RSX_bInverse(unsigned short w) { return (w & 0x400) != 0; }

// The description's reference given back at the end.
struct RSX_STDesc {
  ITableDesc* pi = nullptr;
  ~RSX_STDesc() {
    if (pi != nullptr) pi->dwRelease();
  }
};

// The access's reference given back unless kept.
struct RSX_STAcces {
  IDataAccess* pi = nullptr;
  ~RSX_STAcces() {
    if (pi != nullptr) pi->dwRelease();
  }
  IDataAccess* piGarde() {
    IDataAccess* p = pi;
    pi = nullptr;
    return p;
  }
};

}  // namespace

void CRequeteSelect::__LibereChaine() {
  m_piAccesUnionConstruit = nullptr;
  for (IDataAccess** ppi :
       {&m_piAccesUnionRequete, &m_piAccesUnionBati, &m_piDataAccess, &m_piAccesRequete, &m_piAccesWhere}) {
    IDataAccess* pi = *ppi;
    *ppi = nullptr;
    if (pi != nullptr) pi->dwRelease();
  }
}

IDataAccess* CRequeteSelect::xpclCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                CCorrecteurSqlQBExec* pclCorrecteur, unsigned nOption, int nFlags,
                                                signed char* pbTri) {
  ITableManager* piTM = pclCorrecteur != nullptr ? pclCorrecteur->piGetTableManager() : nullptr;
  if (piTM == nullptr) piTM = vpiGetTableManager();
  if (piTM == nullptr) xThrowErrorSQL(37, 140, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
  vSetTableManager(piTM);
  // A new run builds a new chain.
  __LibereChaine();
  // 1. Whether a sort remains, and the key that may spare it.
  // A key that gives the order backwards is read backwards, else the rows
  // would come in the opposite order with no sort left to mend it.
  CTString sCle;
  signed char bTri = 0;
  bool bArriere = false;
  if (m_tabTri.nGetNb() > 0) {
    if (vnGetNbTable() == 1)
      bTri = __xbGetCleTabTri(pclCorrecteur, &sCle, &bArriere) ? 0 : 1;
    else
      bTri = 1;
  }
  const bool bCle = sCle.pszGet() != nullptr && *sCle.pszGet() != 0;
  // 2. The WHERE part.
  m_piAccesWhere =
      _piCreeDataAccess(piTM, nOption, pclCorrecteur, bCle ? &sCle : nullptr,
                                     static_cast<int>(bArriere ? kORDRE_DESCENDANT : kORDRE_ASCENDANT), &bTri);
  if (pbTri != nullptr) *pbTri = bTri;
  if (m_piAccesWhere == nullptr) return nullptr;
  return __xpclCreeChaine(pszNom, sTexte, nFlags, (nOption & kOPTION_EXECUTE) != 0);
}

IDataAccess* CRequeteSelect::__xpclCreeChaine(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nFlags,
                                              bool bExecute) {
  try {
    // 3. The grouping access becomes the statement's; the sub-queries'
    // nodes read it as their main access.
    m_piDataAccess = __xpclCreeGroupDataAccess(pszNom, sTexte, nFlags, m_piAccesWhere);
    for (COpSousRequete* pcl : m_tabOpSousRequetes) pcl->SetDataAccessPrincipale(m_piDataAccess);
    // 4. The union access.
    IDataAccess* pi = __xpclCreeUnionDataAccess(sTexte, nFlags, bExecute, m_piDataAccess);
    if (pi != nullptr) pi->dwAddRef();  // the caller's
    return pi;
  } catch (...) {
    __LibereChaine();
    throw;
  }
}

IDataAccess* CRequeteSelect::pclCreeDataAccess_OldOptimizer(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                            ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur,
                                                            signed char bExecute, int nFlags) {
  // An access already made for the statement (that of the copy that ran
  // its split branches) serves as it is.
  if (m_piDataAccess != nullptr) {
    for (COpSousRequete* pcl : m_tabOpSousRequetes) pcl->SetDataAccessPrincipale(m_piDataAccess);
    m_piDataAccess->dwAddRef();
    return m_piDataAccess;
  }
  if (piTM == nullptr && pclCorrecteur != nullptr) piTM = pclCorrecteur->piGetTableManager();
  if (piTM == nullptr) piTM = vpiGetTableManager();
  if (piTM == nullptr) xThrowErrorSQL(37, 140, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
  vSetTableManager(piTM);
  __LibereChaine();
  // The WHERE part: the access of the analysis tree the optimiser cut.
  m_piAccesWhere = _piCreeDataAccess(piTM, 0, pclCorrecteur, nullptr, static_cast<int>(kORDRE_ASCENDANT), nullptr);
  if (m_piAccesWhere == nullptr) return nullptr;
  return __xpclCreeChaine(pszNom, sTexte, nFlags, bExecute != 0);
}

bool CRequeteSelect::__bGroupe() const {
  return nGetNbColonnesAgregat() > 0 || m_tabGroupBy.nGetNb() > 0 || m_pclMinMax != nullptr;
}

IDataAccess* CRequeteSelect::vpiGetDataAccessCorrelation() {
  if (m_piAccesRequete != nullptr && m_piDataAccess != nullptr && m_piDataAccess != m_piAccesRequete && !__bGroupe())
    return m_piAccesRequete;
  return pclGetDataAccess();
}

IDataAccess* CRequeteSelect::__xpclCreeGroupDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                       int nFlags, IDataAccess* piSource) {
  ITableManager* piTM = vpiGetTableManager();
  const u32 dwFlags = static_cast<u32>(nFlags);
  // The MIN/MAX rewrite's rows are its aggregate's, folded over the rows
  // its key gives in order.
  const bool bGroupe = __bGroupe();
  IDataAccess* piAcces = nullptr;
  _CXErrorModule28 clErreur;
  if (!piTM->bCreateQueryAccess(&piAcces, this, pszNom, sTexte.pszGet(), dwFlags, piSource, bGroupe ? 1 : 0,
                                &clErreur))
    throw clErreur;
  if (piAcces == nullptr) xThrowErrorSQL(37, 141, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
  piAcces->dwAddRef();
  m_piAccesRequete = piAcces;
  if (!bGroupe && !bDistinct()) {
    piAcces->dwAddRef();  // the statement's data access
    return piAcces;
  }
  int nMode = 0;
  if ((dwFlags & kFLAG_SNAPSHOT) != 0 && m_tabUnion.empty())
    nMode = (dwFlags & kFLAG_SNAPSHOT_2) != 0 ? 2 : ((dwFlags & 0x80000000u) != 0 ? 3 : 1);
  IDataAccess* piVue = bGroupe ? piTM->xpiCreateSnapShotQuery(pszNom, piAcces, this, nMode)
                               : piTM->xpiGetNewSnapShot(pszNom, piAcces, L"*", nMode);
  if (piVue == nullptr) xThrowErrorSQL(37, 142, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
  RSX_STAcces stVue{piVue};
  stVue.pi->dwAddRef();
  stVue.pi->SetQueryMode();
  stVue.pi->SetDistinctRecord(bDistinct());
  stVue.pi->SetPartOption(m_clPartiel.eGetKind());
  stVue.pi->SetPartNumber(m_clPartiel.nGetNbEnregEtOffset());
  stVue.pi->SetPartOffset(m_clPartiel.nGetOffset());
  stVue.pi->SetPartPercent(m_clPartiel.bPourCent());
  // The snapshot adopts the evaluable's reference.
  if (m_pclHaving != nullptr) stVue.pi->SetHaving(xpclGetHaving(stVue.pi));
  // A union's head: its view made now, in the order read, filled before
  // the union reads it (__xpclCreeUnionDataAccess).
  if (!m_tabUnion.empty()) {
    int nModeVue = CRequeteManager::s_xnConvertQueryModeToViewMode(dwFlags) | kVUE_DIFFEREE;
    if (bCountTrivial()) nModeVue |= kVUE_COMPTE_SEUL;
    const std::vector<_stITEMNAMEORDERED> tabTri;
    CITTableauItemsTries clTri(tabTri);
    stVue.pi->xHCreeVue(clTri, nullptr, nModeVue, 0);
  }
  return stVue.piGarde();
}

IDataAccess* CRequeteSelect::__xpclCreeUnionDataAccess(const CXYString<wchar_t>& sTexte, int nFlags, bool bExecute,
                                                       IDataAccess* piAcces) {
  if (m_tabUnion.empty()) return piAcces;
  const u32 dwFlags = static_cast<u32>(nFlags);
  // A correlated union is filled for each row of its main query.
  if (m_piDataAccess != nullptr && m_piDataAccess->vbSnapShot() && !vbIsModeOptim() &&
      (dwFlags & kFLAG_SANS_REMPLISSAGE) == 0 && !bCorrelee())
    m_piDataAccess->xHExecuteVue(nullptr);
  ITableManager* piTM = vpiGetTableManager();
  IDataAccess* piUnion = piTM->xpiCreateQueryUnion(this, pszGetNomUnion());
  if (piUnion == nullptr) xThrowErrorSQL(37, 143, ERRSQL_INTERNE, L"UNION");
  piUnion->dwAddRef();
  m_piAccesUnionBati = piUnion;
  m_piAccesUnionConstruit = piUnion;
  piUnion->SetDistinctRecord(!m_bUnionAll);
  if (bExecute) {
    // The query access over the union takes its place.
    IDataAccess* piSortie = piUnion;
    _CXErrorModule28 clErreur;
    if (!piTM->bCreateQueryAccess(&piSortie, this, vpszGetNomRequete(), sTexte.pszGet(), dwFlags, piUnion, 0,
                                  &clErreur)) {
      m_piAccesUnionConstruit = nullptr;
      throw clErreur;
    }
    if (piSortie != nullptr && piSortie != piUnion) {
      piSortie->dwAddRef();
      m_piAccesUnionRequete = piSortie;
      m_piAccesUnionConstruit = piSortie;
    }
  }
  return m_piAccesUnionConstruit;
}

void CRequeteSelect::xExecuteUnionCorrelee() {
  if (m_tabUnion.empty()) return;
  // A view filled again, a chain the union browses its filter reset.
  const auto Execute = [](IDataAccess* pi) {
    if (pi == nullptr) return;
    pi->vxResetFilter(false);
    if (pi->vbSnapShot()) pi->xHExecuteVue(nullptr);
  };
  Execute(m_piDataAccess);
  for (CRequeteSelect* pcl : m_tabUnion)
    if (pcl != nullptr) Execute(pcl->piGetDataAccessUnion());
}

CHaving* CRequeteSelect::xpclGetHaving(IDataAccess* piAcces) {
  if (m_pclHaving == nullptr) return nullptr;
  auto* pcl = new CHaving(piAcces, m_pclHaving, 1, 0, 1);
  pcl->dwAddRef();
  try {
    pcl->xInit();
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CRequeteSelect::OptimiseMinMax(ITableManager* piTM) {
  if (piTM == nullptr || m_pclMinMax != nullptr) return;
  // 1. One table, no grouping, nothing that the TOP 1 and the ORDER BY
  // would change: no HAVING (the rewrite would drop it), no union (the
  // ORDER BY would sort every member), no partial selection, no ORDER BY.
  if (m_tabGroupBy.nGetNb() > 0 || m_pclHaving != nullptr || !m_tabUnion.empty() || m_clPartiel.eGetKind() != 0 ||
      m_tabTri.nGetNb() > 0 || bDistinct() || vnGetNbTable() != 1 || nGetNbJointures() > 0 ||
      m_tabSelect.nGetNb() != 1)
    return;
  const CInfoFrom* pclFrom = m_tabFrom.pclGetTable(0);
  if (pclFrom == nullptr || pclFrom->pclGetSource() != nullptr) return;
  // 2. The aggregate: MIN, MAX or EVERY of a column.
  CInfoSelect* pclAgregat = m_tabSelect.pclGet(0);
  if (pclAgregat == nullptr || pclAgregat->eGetKind() != CInfoSelect::kAGREGAT) return;
  const COpExpression* pclOp = pclAgregat->pclGetExpression();
  const int eOp = pclOp != nullptr ? pclOp->eGetOperateur() : -1;
  if (eOp != op::kMIN && eOp != op::kMAX && eOp != op::kEVERY) return;
  const auto* pclArgument = dynamic_cast<const COpColonne*>(pclOp->pclGetOperande1());
  if (pclArgument == nullptr || pclArgument->eGetOperateur() != op::kCOLONNE || pclArgument->pclGetColonne() == nullptr)
    return;
  const CColonne* pclColonne = pclArgument->pclGetColonne();
  // 3. A key of the table, read whole.
  _CXErrorModule28 clErreur;
  RSX_STDesc stDesc{piTM->vpiGetTableDesc(pclFrom->pszGetNom(), &clErreur)};
  if (stDesc.pi == nullptr || stDesc.pi->eGetDataType() == 57) return;
  IItem* piItem = pclColonne->pszGetNomColonne() != nullptr ? stDesc.pi->piSQLGetItem(pclColonne->pszGetNomColonne())
                                                             : nullptr;
  if (piItem == nullptr || !RSX_bCle(piItem->wGetKeyType()) || piItem->bComposed()) return;
  // 4. A plain column entry on the same column, with the entry's alias
  // and its facts.
  auto* pclEntree = new CInfoSelect(new CColonne(*pclColonne), pclAgregat->vpszGetNomAlias(), this);
  pclEntree->dwAddRef();
  pclEntree->StockeFaitsColonne(this);
  m_tabSelect.SetAt(pclEntree, 0);
  m_pclMinMax = pclAgregat;  // the list's reference
  m_nMinMax = 0;
  // 5. The order that gives the aggregate's value first.
  bool bDescendant = eOp == op::kMAX;
  if (RSX_bInverse(piItem->wGetKeyType())) bDescendant = !bDescendant;
  m_tabTri.AjouteTri(0, bDescendant ? kTRI_DESCENDANT : kTRI_ASCENDANT, nullptr);
  // 6. TOP 1.
  m_clPartiel.SetSelectPartiel(kPARTIEL_TOP, 1, 0, 0);
}

IInfoRubrique* CRequeteSelect::__piEntreeMinMax(IInfoRubrique* pi) const {
  if (m_pclMinMax != nullptr && pi != nullptr && pi == m_tabSelect.pclGet(m_nMinMax)) return m_pclMinMax;
  return pi;
}

bool CRequeteSelect::bCountTrivial() const {
  if (pclGetWhere() != nullptr || m_pclHaving != nullptr || m_tabGroupBy.nGetNb() > 0 || vnGetNbTable() > 1 ||
      m_tabSelect.nGetNb() != 1)
    return false;
  const CInfoSelect* pcl = m_tabSelect.pclGet(0);
  if (pcl == nullptr || pcl->eGetKind() != CInfoSelect::kAGREGAT || pcl->pclGetExpression() == nullptr) return false;
  const COpExpression* pclOp = pcl->pclGetExpression();
  if (pclOp->eGetOperateur() != op::kCOUNT || pcl->eGetOption() == 0) return false;
  // COUNT(*) counts the table's records; COUNT of a column only where the
  // column never holds a null, which it does not count: a table without
  // nulls, the column read whole.
  const COpExpression* pclArgument = pclOp->pclGetOperande1();
  if (pclArgument == nullptr) return true;
  const auto* pclColonne = dynamic_cast<const COpColonne*>(pclArgument);
  if (pclColonne == nullptr || pclColonne->eGetOperateur() != op::kCOLONNE) return false;
  const CInfoFrom* pclFrom = m_tabFrom.pclGetTable(0);
  ITableManager* piTM = vpiGetTableManager();
  if (pclFrom == nullptr || pclFrom->pclGetSource() != nullptr || piTM == nullptr) return false;
  _CXErrorModule28 clErreur;
  RSX_STDesc stDesc{piTM->vpiGetTableDesc(pclFrom->pszGetNom(), &clErreur)};
  // The face comes with an external reference, given back.
  IQBDataSourceDescription* piSource = stDesc.pi != nullptr ? stDesc.pi->piGetQBDataSourceDescription() : nullptr;
  if (piSource == nullptr) return false;
  const bool bSansNull = !piSource->bGetNullSupported();
  piSource->nExternalRelease();
  return bSansNull;
}

void CRequeteSelect::xFillTabSortItem(std::vector<_stITEMNAMEORDERED>* ptab) const {
  try {
    for (int i = 0; i < m_tabTri.nGetNb(); ++i) {
      const CInfoTri* pclTri = m_tabTri.pclGet(i);
      const CInfoSelect* pcl = m_tabSelect.pclGet(pclTri->nGetNumColonne());
      _stITEMNAMEORDERED st;
      st.sNom = pcl != nullptr && pcl->vpszGetNomAlias() != nullptr ? pcl->vpszGetNomAlias() : L"";
      st.eOrdre = pclTri->eGetSensTri() == kTRI_DESCENDANT ? kORDRE_DESCENDANT
                                                           : kORDRE_ASCENDANT;
      ptab->push_back(std::move(st));
    }
  } catch (...) {
    ptab->clear();
    throw;
  }
}

bool CRequeteSelect::__bCleCompOkPourTri(IItem* piCle, bool* pbArriere) const {
  const int n = std::min(piCle->nGetNumComponents(), m_tabTri.nGetNb());
  bool bAvant = true;
  bool bArriere = true;
  for (int i = 0; i < n; ++i) {
    IItem* piComposante = piCle->piGetComponent(i);
    const wchar_t* pszNom = piComposante != nullptr ? piComposante->pszGetName() : nullptr;
    const wchar_t* pszTri = pszGetNomSelectOrigine(m_tabTri.pclGet(i)->nGetNumColonne());
    if (pszNom == nullptr || pszTri == nullptr || STR_nCompareW(pszNom, pszTri, 3) != 0) return false;
    const bool bDesc = m_tabTri.pclGet(i)->eGetSensTri() == kTRI_DESCENDANT;
    const bool bInverse = RSX_bInverse(piCle->wGetKeyType(i));
    if (bDesc != bInverse) bAvant = false;
    if (bDesc == bInverse) bArriere = false;
  }
  if (pbArriere != nullptr) *pbArriere = !bAvant;
  return n > 0 && (bAvant || bArriere);
}

bool CRequeteSelect::__xbGetCleTabTri(CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, bool* pbArriere) {
  if (pbArriere != nullptr) *pbArriere = false;
  if (pclCorrecteur == nullptr || m_tabTri.nGetNb() == 0) return false;
  RSX_STDesc stDesc{pclCorrecteur->xpiGetTableDesc(m_tabFrom.pclGetTable(0))};
  if (stDesc.pi == nullptr) return false;
  if (m_tabTri.nGetNb() == 1) {
    const wchar_t* pszNom = pszGetNomSelectOrigine(m_tabTri.pclGet(0)->nGetNumColonne());
    if (pszNom == nullptr) return false;
    IItem* piItem = stDesc.pi->piSQLGetItem(pszNom);
    if (piItem == nullptr || !RSX_bCle(piItem->wGetKeyType())) return false;
    *psCle = pszNom;
    if (pbArriere != nullptr)
      *pbArriere = (m_tabTri.pclGet(0)->eGetSensTri() == kTRI_DESCENDANT) != RSX_bInverse(piItem->wGetKeyType());
    return true;
  }
  // Several keys: the first composite key, in item order, whose components
  // are the ORDER BY's, read forwards or backwards. A key must cover every
  // entry, else the rows would come sorted on its components alone.
  for (int i = 0; i < stDesc.pi->nGetNumItems(); ++i) {
    IItem* piItem = stDesc.pi->piSQLGetItem(i);
    if (piItem == nullptr || !piItem->bComposed() || piItem->nGetNumComponents() < m_tabTri.nGetNb()) continue;
    if (__bCleCompOkPourTri(piItem, pbArriere)) {
      *psCle = piItem->pszGetName();
      return true;
    }
  }
  return false;
}

bool CRequeteSelect::xbRecupCleTri(CCorrecteurSqlQBExec* pclCorrecteur, CTString* psCle, eSENSTRI* peSens) {
  if (peSens != nullptr) *peSens = kTRI_ASCENDANT;
  if (m_tabTri.nGetNb() == 0) return false;
  if (vnGetNbTable() >= 2) return true;
  // A key that gives the order backwards is browsed backwards.
  bool bArriere = false;
  if (!__xbGetCleTabTri(pclCorrecteur, psCle, &bArriere)) return true;
  if (bArriere && peSens != nullptr) *peSens = kTRI_DESCENDANT;
  return false;
}

bool CRequeteSelect::bGetClePourTri(IDataAccess* piAcces, CTString* psCle) {
  if (m_tabTri.nGetNb() != 1 || piAcces == nullptr) return false;
  const int n = m_tabTri.pclGet(0)->nGetNumColonne();
  const CInfoSelect* pcl = m_tabSelect.pclGet(n);
  if (pcl == nullptr) return false;
  const wchar_t* pszNom = pszGetNomSelectOrigine(n);
  ITableDesc* piDesc = piAcces->piGetTableDesc();
  if (piDesc == nullptr || pszNom == nullptr) return false;
  IItem* piItem = piDesc->piSQLGetItem(pszNom);
  if (piItem == nullptr || !RSX_bCle(piItem->wGetKeyType())) return false;
  *psCle = piItem->pszGetName();
  return true;
}

bool CRequeteSelect::bEnumClefCompPourTri(unsigned* pnItem, IDataAccess* piAcces, CTString* psCle) {
  ITableDesc* piDesc = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
  if (piDesc == nullptr) return false;
  const unsigned nNb = static_cast<unsigned>(piDesc->nGetNumItems());
  for (; *pnItem < nNb; ++*pnItem) {
    IItem* piItem = piDesc->piSQLGetItem(static_cast<int>(*pnItem));
    if (piItem == nullptr || !piItem->bComposed() || piItem->nGetNumComponents() < m_tabTri.nGetNb() ||
        !__bCleCompOkPourTri(piItem))
      continue;
    *psCle = piItem->pszGetName();
    ++*pnItem;
    return true;
  }
  return false;
}

}  // namespace vj
