// What a fill does to its source around the reading: the fill's filter set
// on it (combined with the filter the program's own access to the same
// table holds), the item the source is read on, the read flags that spare
// the removal of duplicates at the end, and the lock of the source for the
// time of the fill (its former lock given back after).
#include <cwctype>
#include <vector>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShot.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IHFilter.h"
#include "include/ISQLFilter.h"
#include "include/ISQLInterval.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Options of the filters a fill sets: the condition given as wide text.
constexpr int kSOURCE_FILTRE_TEXTE = 64;
// Lock kinds: write lock of the fill; below 2 the source was not locked.
constexpr int kSOURCE_VERROU_ECRITURE = 2;
// Source kind whose unlock does nothing (a memory table).
constexpr int kSOURCE_MEMOIRE = 4;
constexpr u16 kSOURCE_CLE_MIN = 0x1000;

bool bSourceBlanc(const std::wstring& s) {
  for (const wchar_t c : s)
    if (!std::iswspace(static_cast<wint_t>(c))) return false;
  return true;
}

bool bSourceFiltreActif(const CItemData* pcl) {
  return pcl != nullptr && pcl->pclGetLastItem() != nullptr && pcl->pclGetLastItem()->bFilterActive();
}

bool bSourceMemeNom(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

}  // namespace

CItemData* CSnapShot::vxpclInitSourceFilter(const std::wstring& sCondition) {
  if (m_pclSource == nullptr) return nullptr;
  CDataAccess* pclUtilisateur = nullptr;
  if (!m_pclSource->vbQuery() && vpclGetContext() != nullptr)
    pclUtilisateur = vpclGetContext()->pclGetTableManager()->pclGetUserDataAccessIfOpened(m_pclSource->pszGetName());
  CItemData* pclFiltre = pclUtilisateur != nullptr ? pclUtilisateur->pclGetFilterItem() : nullptr;
  // The program's filter expression, as the SQL library keeps it.
  IHFilter* piExpression = nullptr;
  if (pclUtilisateur != nullptr && pclUtilisateur->bActiveISQLFilter() && pclUtilisateur->piGetFilter() != nullptr)
    piExpression = pclUtilisateur->piGetFilter()->piGetHFilter();
  std::wstring sItem;
  m_bFiltreSource = false;
  if (piExpression != nullptr) {
    sItem = __xpszInitFilter(piExpression, sCondition);
    m_bFiltreSource = true;
  } else if (bSourceFiltreActif(pclFiltre)) {
    sItem = __xpszInitFilter(pclUtilisateur, pclFiltre, sCondition);
    m_bFiltreSource = true;
  } else if (bSourceBlanc(sCondition)) {
    sItem = _vpzGetParsingItem();
  } else {
    sItem = m_pclSource->xpzHFiltre(sCondition.c_str(), kSOURCE_FILTRE_TEXTE);
    m_bFiltreSource = true;
  }
  return sItem.empty() ? nullptr : m_pclSource->pclGetItemData(sItem.c_str());
}

std::wstring CSnapShot::__xpszInitFilter(CDataAccess* pclUtilisateur, CItemData* pclFiltre,
                                         const std::wstring& sCondition) {
  CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess();
  if (pclTable == nullptr) return m_pclSource->xpzHFiltre(sCondition.c_str(), kSOURCE_FILTRE_TEXTE);
  if (pclUtilisateur->bFilterWithBounds()) {
    CAny clMin;
    CAny clMax;
    pclUtilisateur->GetLowerFilterBound(&clMin);
    pclUtilisateur->GetUpperFilterBound(&clMax);
    const CXYString<wchar_t> s(sCondition.c_str());
    return pclTable->xpzHFiltre(pclFiltre->pszGetName(), &clMin, true, &clMax, true, s, kSOURCE_FILTRE_TEXTE);
  }
  // The bounds as the item's browse holds them, key values of the table
  // both accesses share (an empty one is open): the source's filter on the
  // item is set open, then takes them.
  const CLastItem* pclEtat = pclFiltre->pclGetLastItem();
  const std::wstring sCle = pclTable->xpzHFiltre(pclFiltre->pszGetName(), nullptr, 0, true, nullptr, 0, true,
                                                 sCondition.c_str(), kSOURCE_FILTRE_TEXTE);
  CItemData* pclSource = pclTable->pclGetItemData(sCle.c_str());
  if (pclSource == nullptr) return sCle;
  if (pclSource->pclGetLastItem() == nullptr) pclSource->xInitLastItem(true);
  pclSource->pclGetLastItem()->InitParsing(pclEtat->tabGetStart(), pclEtat->bStartInclusive(), pclEtat->tabGetEnd(),
                                           pclEtat->bEndInclusive());
  pclTable->__xActivateFilter(pclSource);
  return sCle;
}

std::wstring CSnapShot::__xpszInitFilter(IHFilter* piFiltre, const std::wstring& sCondition) {
  const CXYString<wchar_t> sFiltre = piFiltre->clGetConditionPlus();
  std::wstring sTexte = sFiltre.pszGet() != nullptr ? sFiltre.pszGet() : L"";
  // Both conditions hold; an empty one leaves the other alone.
  if (!bSourceBlanc(sCondition)) sTexte = sTexte.empty() ? sCondition : L"(" + sTexte + L") ET (" + sCondition + L")";
  CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess();
  ISQLInterval* piBornes = piFiltre->piGetThisInterval();
  const wchar_t* pszCle = piFiltre->pszGetNomCle();
  if (pclTable != nullptr && piBornes != nullptr && pszCle != nullptr && *pszCle != 0) {
    // An empty bound is open.
    const auto Borne = [](CAny* pcl) -> const CAny* {
      if (pcl == nullptr || pcl->bEstNull() || pcl->nGetTypeCode() == 0) return nullptr;
      unsigned long n = 0;
      if (pcl->pclGetKind()->nGetUtilDataSize(&n) < 100 && n == 0) return nullptr;
      return pcl;
    };
    const CXYString<wchar_t> s(sTexte.c_str());
    return pclTable->xpzHFiltre(pszCle, Borne(piBornes->pclGetValMin()), piBornes->bIsMinIn(),
                                Borne(piBornes->pclGetValMax()), piBornes->bIsMaxIn(), s, kSOURCE_FILTRE_TEXTE);
  }
  return m_pclSource->xpzHFiltre(sTexte.c_str(), kSOURCE_FILTRE_TEXTE);
}

std::wstring CSnapShot::_vpzGetParsingItem() const {
  if (m_pclSource == nullptr) return std::wstring();
  if (m_pclTri != nullptr && !bFlag(kF_CLE_TRI_COMPOSEE) &&
      m_pclSource->pclGetItemData(m_pclTri->pszGetName()) != nullptr)
    return m_pclTri->pszGetName();
  const wchar_t* psz = m_pclSource->pszGetDefaultParsingItemName();
  return psz != nullptr ? psz : L"";
}

void CSnapShot::__vxSetSourceParseType(u32& nFlags, CItemData* pclParse) {
  if (m_pclSource == nullptr) return;
  const int eType = m_pclSource->eGetAccessType();
  if (eType != 0 && eType != 9) return;
  if (eType == 9 && m_pclSource->bNullSupported()) return;
  // A query access only over one table: the reads without duplicates go
  // down to its browse. Over a join or a union they would reach every
  // side's browse, each on its own key, whatever the view's item: the
  // inner side of a join would give one record per key of its own.
  if (eType == 9 && !m_pclSource->bMonoTable()) return;
  if (m_pclSource->eGetSourceType() == 3 || pclParse == nullptr || pclParse->pclGetItem() == nullptr) return;
  if (pclParse->pclGetItem()->m_wCle < kSOURCE_CLE_MIN) return;
  if (bFlag(kF_SANS_DOUBLONS) && m_pclTri != nullptr && bSourceMemeNom(m_pclTri->pszGetName(), pclParse->pszGetName())) {
    nFlags |= kLECTURE_SANS_DOUBLONS;
    return;
  }
  if (bFlag(kF_DISTINCT) && nGetNumItemData() == 1) {
    nFlags |= kLECTURE_SANS_DOUBLONS;
    if (eType == 9) m_pclSource->SetUniqueItemNameQuery(pclParse);
  }
}

void CSnapShot::_vxTermFill(const std::wstring& sCondition, const wchar_t* pszItem, CSnapshotThread* /*pclThread*/) {
  // The filter the fill set goes, whether it came from the condition or
  // from the program's own access.
  if (m_pclSource == nullptr || pszItem == nullptr || (!m_bFiltreSource && bSourceBlanc(sCondition))) return;
  m_bFiltreSource = false;
  if (CTableAccess* pcl = m_pclSource->vpclCastToTableAccess())
    pcl->xHDesactiveFiltre(pszItem);
  else
    CQuery::s_xDesactiveFiltre(m_pclSource, pszItem);  // through a query, on the leaf that holds it
}

void CSnapShot::_vxLockSource() {
  CTableAccess* pcl = m_pclSource != nullptr ? m_pclSource->vpclCastToTableAccess() : nullptr;
  if (pcl == nullptr) return;
  m_eSourceLockType = pcl->xeHBloqueFichier(kSOURCE_VERROU_ECRITURE, 0);
  m_bVerrouSource.store(true);
}

void CSnapShot::_vxUnLockSource() {
  if (m_pclSource == nullptr) return;
  m_bVerrouSource.store(false);
  _xUnLockSource(m_pclSource, m_eSourceLockType);
}

void CSnapShot::_xUnLockSource(CDataAccess* pclAcces, int eType) {
  if (pclAcces == nullptr || pclAcces->eGetSourceType() == kSOURCE_MEMOIRE) return;
  CTableAccess* pcl = pclAcces->vpclCastToTableAccess();
  if (pcl == nullptr) return;
  if (eType < kSOURCE_VERROU_ECRITURE)
    pcl->xHDebloqueFichier(0);
  else
    (void)pcl->xeHBloqueFichier(eType, 0);
}

}  // namespace vj
