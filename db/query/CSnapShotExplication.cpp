// A view's part in the explanation of a query's plan, and the performance
// warnings of its end.
//
// Explanation, from the top down: a row limit the fill cannot read
// directly ("limit"), the removal of duplicates ("distinct"), a sort the
// source does not give ("sort", with one "item" per component of the sort
// item), the grouping view's HAVING, "materialize", under it a direct row
// limit, the grouping view's aggregates, then the source's own plan. A step
// whose node cannot be added hands on the node it was given.
//
// Warnings, when the machine's performance warnings are on and the view
// knows where the application made it: the items it retrieved that the
// application never read (73702/73703 for a query result, 73714/73715
// otherwise: one item, several), more than 10000 rows (73708), a fill of
// more than a second that is empty (73710) or took 11 ms or more a row
// (73709).
#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "include/ILocalisation.h"
#include "include/INoeudXML.h"
#include "include/IVM.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

// The limit option that keeps the last rows.
constexpr int kLIMITE_BAS = 2;
// The memo status of an item (status kind 5), and its "not loaded" value.
constexpr int kSTATUT_MEMO = 5;
constexpr int kMEMO_NON_CHARGE = 1000;
// The warnings' thresholds.
constexpr i64 kLIGNES_MAX = 10000;
constexpr u32 kDUREE_MAX_MS = 1000;
constexpr u32 kMS_PAR_LIGNE_MAX = 11;

constexpr unsigned kWARNING_REQUETE_UN = 73702;
constexpr unsigned kWARNING_REQUETE_PLUSIEURS = 73703;
constexpr unsigned kWARNING_LIGNES = 73708;
constexpr unsigned kWARNING_DUREE_LIGNE = 73709;
constexpr unsigned kWARNING_DUREE_VIDE = 73710;
constexpr unsigned kWARNING_VUE_UN = 73714;
constexpr unsigned kWARNING_VUE_PLUSIEURS = 73715;

// A child node, its reference given back at once.
void AjouteFeuille(INoeudXML* piParent, const char* pszNom, const char* pszTexte) {
  if (INoeudXML* pi = piParent->vpiAjouteFils(pszNom, pszTexte)) pi->vRelease();
}

// A plan node of a type under the node, with a reference; null when it
// cannot be added.
INoeudXML* piPlan(INoeudXML* piParent, const char* pszType) {
  INoeudXML* pi = piParent->vpiAjouteFils("plan", nullptr);
  if (pi != nullptr) pi->vbSetAttribut("type", pszType);
  return pi;
}

// The node given, with a new reference: what a step with nothing to add
// hands on.
INoeudXML* piMeme(INoeudXML* pi) {
  pi->vAddRef();
  return pi;
}

// Holds one reference of a node and gives it back.
class CNoeudTenu {
 public:
  explicit CNoeudTenu(INoeudXML* pi) : m_pi(pi) {}
  CNoeudTenu(const CNoeudTenu&) = delete;
  CNoeudTenu& operator=(const CNoeudTenu&) = delete;
  ~CNoeudTenu() {
    if (m_pi != nullptr) m_pi->vRelease();
  }
  INoeudXML* pi() const { return m_pi; }
  // The next step's node replaces this one, which is given back.
  void Remplace(INoeudXML* pi) {
    if (m_pi != nullptr) m_pi->vRelease();
    m_pi = pi;
  }

 private:
  INoeudXML* m_pi;
};

// Whether the item is the sort item or one of its components.
bool bComposanteDuTri(const CItem* pclItem, const CItemData* pclTri) {
  const CItem* pclTriItem = pclTri != nullptr ? pclTri->pclGetItem() : nullptr;
  if (pclItem == nullptr || pclTriItem == nullptr) return false;
  if (pclItem == pclTriItem) return true;
  for (int i = 0; i < pclTriItem->nGetNumComponents(); ++i)
    if (pclTriItem->piGetComponent(i) == pclItem) return true;
  return false;
}

}  // namespace

void CSnapShot::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  const bool bLimite = m_ePartOption != 0;
  const bool bLimiteDirecte = bLimite && __bTopBottomDirect();
  CNoeudTenu clNoeud(piMeme(piNoeud));
  if (bLimite && !bLimiteDirecte) clNoeud.Remplace(__ExplainTop(clNoeud.pi()));
  if (bFlag(kF_SANS_DOUBLONS)) clNoeud.Remplace(__ExplainDistinct(clNoeud.pi()));
  clNoeud.Remplace(__ExplainSort(clNoeud.pi()));
  clNoeud.Remplace(_vExplainHaving(clNoeud.pi()));
  if (INoeudXML* pi = piPlan(clNoeud.pi(), "materialize")) clNoeud.Remplace(pi);
  if (bLimiteDirecte) clNoeud.Remplace(__ExplainTop(clNoeud.pi()));
  clNoeud.Remplace(__vExplainAgg(clNoeud.pi()));
  if (m_pclSource != nullptr) m_pclSource->vExplain(clNoeud.pi());
}

INoeudXML* CSnapShot::__ExplainTop(INoeudXML* piNoeud) {
  if (m_ePartOption == 0) return piMeme(piNoeud);
  INoeudXML* pi = piPlan(piNoeud, "limit");
  if (pi == nullptr) return piMeme(piNoeud);
  AjouteFeuille(pi, "type", m_ePartOption == kLIMITE_BAS ? "bottom" : "top");
  const u32 nLignes = m_nPartOffset < m_nPartNumber ? m_nPartNumber - m_nPartOffset : 0;
  AjouteFeuille(pi, "rows", std::to_string(nLignes).c_str());
  if (m_nPartOffset != 0) AjouteFeuille(pi, "offset", std::to_string(m_nPartOffset).c_str());
  if (bFlag(kF_POURCENT)) AjouteFeuille(pi, "rows-percent", "true");
  return pi;
}

INoeudXML* CSnapShot::__ExplainDistinct(INoeudXML* piNoeud) {
  INoeudXML* pi = piPlan(piNoeud, "distinct");
  return pi != nullptr ? pi : piMeme(piNoeud);
}

INoeudXML* CSnapShot::__ExplainSort(INoeudXML* piNoeud) {
  const CItem* pclTri = m_pclTri != nullptr ? m_pclTri->pclGetItem() : nullptr;
  if (pclTri == nullptr || m_bSourceDansOrdreTri) return piMeme(piNoeud);
  INoeudXML* pi = piPlan(piNoeud, "sort");
  if (pi == nullptr) return piMeme(piNoeud);
  if (INoeudXML* piCle = pi->vpiAjouteFils("sort-key", nullptr)) {
    // An item that is no composed key is its own one component.
    const int nComposantes = pclTri->nGetNumComponents();
    for (int i = 0; i < (nComposantes > 0 ? nComposantes : 1); ++i) {
      const wchar_t* psz = nComposantes > 0 ? pclTri->pszGetComponent(i) : pclTri->pszGetName();
      AjouteFeuille(piCle, "item", CWString_To_UTF8(CXYString<wchar_t>(psz != nullptr ? psz : L"")).pszGet());
    }
    piCle->vRelease();
  }
  return pi;
}

INoeudXML* CSnapShot::_vExplainHaving(INoeudXML* piNoeud) { return piMeme(piNoeud); }

INoeudXML* CSnapShot::__vExplainAgg(INoeudXML* piNoeud) { return piMeme(piNoeud); }

// ---- Warnings.

void CSnapShot::SetLocation(ILocalisation* pi) {
  if (pi != nullptr) pi->vAddRef();
  if (m_piLocation != nullptr) m_piLocation->vRelease();
  m_piLocation = pi;
}

IVM* CSnapShot::__piVMAvertissements() const {
  CContext* pclContexte = vpclGetContext();
  IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
  return piVM != nullptr && piVM->AppelMacro_bWarningPerformance() ? piVM : nullptr;
}

namespace {

// The rows of a view, every state counted.
i64 llLignesVue(CTable* pclTable) {
  const auto* pcl = dynamic_cast<const CTableMemory*>(pclTable);
  return pcl != nullptr ? pcl->llGetRecordCount() : 0;
}

}  // namespace

void CSnapShot::__WarningItem() {
  IVM* piVM = m_piLocation != nullptr ? __piVMAvertissements() : nullptr;
  if (piVM == nullptr) return;
  CTableManager* pclTM = vpclGetContext()->pclGetTableManager();
  std::wstring sListe;
  int nItems = 0;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    const CItemData* pcl = xpclGetItemData(static_cast<int>(i));
    const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
    if (pclItem == nullptr || (pcl->byGetFlags() & CItemData::kFLAG_LU) != 0) continue;
    // A memo the source does not load was never retrieved.
    if (pclItem->bMemo() && *pclItem->pszGetSourceName() != 0 && *pclItem->pszGetNameInSource() != 0) {
      CDataAccessParameters* pclParam = pclTM->xpclGetDataAccessParameters(pclItem->pszGetSourceName(), nullptr, false, false);
      if (pclParam == nullptr) pclParam = pclTM->pclGetDefaultParameters();
      if (pclParam->nGetStatus(pclItem->pszGetNameInSource(), kSTATUT_MEMO) == kMEMO_NON_CHARGE) continue;
    }
    if (bComposanteDuTri(pclItem, m_pclTri)) continue;
    if (!sListe.empty()) sListe += L',';
    sListe += pclItem->pszGetName();
    ++nItems;
  }
  if (nItems == 0 || llLignesVue(pclGetTable()) == 0) return;
  const unsigned nCode = vbQuery() ? (nItems == 1 ? kWARNING_REQUETE_UN : kWARNING_REQUETE_PLUSIEURS)
                                   : (nItems == 1 ? kWARNING_VUE_UN : kWARNING_VUE_PLUSIEURS);
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, nCode, pszGetName(), sListe.c_str());
  piVM->SignaleWarningExecutionLocalisation(&cl, m_piLocation);
}

void CSnapShot::__WarningTimeAndSize() {
  IVM* piVM = m_piLocation != nullptr ? __piVMAvertissements() : nullptr;
  if (piVM == nullptr) return;
  const i64 n = llLignesVue(pclGetTable());
  if (n > kLIGNES_MAX) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kWARNING_LIGNES, pszGetName(), static_cast<int>(kLIGNES_MAX));
    piVM->SignaleWarningExecutionLocalisation(&cl, m_piLocation);
  }
  if (m_nDuration <= kDUREE_MAX_MS) return;
  if (n == 0) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kWARNING_DUREE_VIDE, pszGetName(), static_cast<int>(m_nDuration));
    piVM->SignaleWarningExecutionLocalisation(&cl, m_piLocation);
  } else if (static_cast<i64>(m_nDuration) / n >= kMS_PAR_LIGNE_MAX) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kWARNING_DUREE_LIGNE, pszGetName(), static_cast<int>(m_nDuration / n));
    piVM->SignaleWarningExecutionLocalisation(&cl, m_piLocation);
  }
}

}  // namespace vj
