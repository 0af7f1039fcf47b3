// The item values of a query's access, from the item descriptions the SQL
// library gives; the kinds of query add each one.
#include "db/access/CDataAccess.h"

#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {
// The kind of access of a union's branch.
constexpr int kREQUETE_ACCES_UNION = 12;

// The last table names a thread compared with an access's alias, the
// alias's form and the answer: a statement's columns name their table
// one after the other (a join's, two or more in turn), and the statements
// after it the same, each time the name's compared form made (the
// thread's kept forms searched) for the same answer. The form rests on
// the name and the thread's locale alone (the kept forms are found by
// those), so an answer stands while the locale, the name and the alias's
// form are those kept. Kept for the names the kept forms keep (short,
// plain ASCII) and forms of the same room; trivially destroyed, so that a
// late call at the thread's end finds them whole.
struct STTableComparee {
  static constexpr std::size_t kPLACE = 32;
  const void* pLocale = nullptr;  // null: nothing kept
  std::size_t nTable = 0;
  std::size_t nAlias = 0;
  wchar_t szTable[kPLACE];
  wchar_t szAlias[kPLACE];
  bool bEgal = false;
};
constexpr unsigned kTABLES_COMPAREES = 4;
struct STTablesComparees {
  STTableComparee ast[kTABLES_COMPAREES];
  unsigned nProchain = 0;
};
thread_local STTablesComparees tl_stTablesComparees;

// Whether the table's name is, under the locale's comparison, the alias
// whose compared form is sALIAS (CNomCompare's answer).
bool bTableEstAlias(const wchar_t* pszTable, const std::wstring& sALIAS) {
  STTablesComparees& stT = tl_stTablesComparees;
  const void* pLocale = &STR_InfoLocale();
  std::size_t n = 0;
  bool bRetenu = sALIAS.size() < STTableComparee::kPLACE;
  for (; bRetenu && pszTable[n] != L'\0'; ++n)
    bRetenu = n + 1 < STTableComparee::kPLACE && pszTable[n] >= 0 && pszTable[n] < 0x80;
  if (bRetenu) {
    // Short texts: compared in line rather than by the library's calls.
    const auto bMemes = [](const wchar_t* psz1, const wchar_t* psz2, std::size_t nLongueur) {
      for (std::size_t i = 0; i < nLongueur; ++i)
        if (psz1[i] != psz2[i]) return false;
      return true;
    };
    for (const STTableComparee& st : stT.ast) {
      if (st.pLocale == pLocale && st.nTable == n && st.nAlias == sALIAS.size() && bMemes(st.szTable, pszTable, n) &&
          bMemes(st.szAlias, sALIAS.data(), st.nAlias))
        return st.bEgal;
    }
  }
  const bool bEgal = CNomCompare(pszTable).sv() == sALIAS;
  if (bRetenu) {
    STTableComparee& st = stT.ast[stT.nProchain];
    stT.nProchain = (stT.nProchain + 1) % kTABLES_COMPAREES;
    st.pLocale = pLocale;
    st.nTable = n;
    st.nAlias = sALIAS.size();
    std::wmemcpy(st.szTable, pszTable, n);
    std::wmemcpy(st.szAlias, sALIAS.data(), st.nAlias);
    st.bEgal = bEgal;
  }
  return bEgal;
}
}  // namespace

void CDataAccess::_vxQuery_InitItemData(CDataAccess* pclSource, IEnumInfoRubrique* piEnum, bool bTous) {
  const auto Suivant = [&](bool bPremier) {
    return bTous ? piEnum->piEnumRubriqueAll(bPremier) : piEnum->piEnumRubriqueInvisibleEtOUT(bPremier);
  };
  if (piEnum != nullptr) {
    for (IInfoRubrique* pi = Suivant(true); pi != nullptr; pi = Suivant(false)) {
      const wchar_t* pszFichier = pi->pszGetNomFichier();
      const wchar_t* pszAlias = pi->vpszGetNomAlias();
      const bool bParNom = (pszAlias != nullptr && pszAlias[0] != L'\0') || pszFichier == nullptr || pszFichier[0] == 0;
      const CItemData* pclExistant = bParNom ? pclGetItemData(pi->pszGetNomRubrique())
                                             : vpclQuery_GetItemData(pszFichier, pi->pszGetNomRubrique(), 1);
      if (pclExistant != nullptr) continue;
      if (pclSource != nullptr && pclSource->eGetAccessType() == kREQUETE_ACCES_UNION) {
        _vxQuery_AddNormalItemData(pclSource, pi, piEnum->pszGetNomUnion());
      } else if (pi->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_NORMALE) {
        _vxQuery_AddNormalItemData(pclSource, pi, nullptr);
      } else if (pi->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_VALUEE) {
        _vxQuery_AddValuedItemData(pclSource, pi);
      }
    }
  }
  if (nGetNumItemData() == 0 && pclSource != nullptr) {
    if (CItemData* pcl = pclSource->vpclQuery_GetOneItemData()) _vxAddItemData(pcl);
  }
  _vxQuery_InitCalculateItem();
  _vxQuery_InitValuedRecord();
}

CItemData* CDataAccess::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int /*nNiveau*/) const {
  if (pszTable != nullptr && *pszTable != L'\0' && !bTableEstAlias(pszTable, _sALIAS())) return nullptr;
  return pclGetItemData(pszItem);
}

CItemData* CDataAccess::vpclQuery_GetOneItemData() const {
  if (m_tabItemData.empty()) return nullptr;
  const auto Premier = [this](auto&& bConvient) -> CItemData* {
    for (CItemData* pcl : m_tabItemData) {
      const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
      if (pclItem != nullptr && bConvient(*pclItem)) return pcl;
    }
    return nullptr;
  };
  if (CItemData* pcl = Premier([](const CItem& cl) { return cl.bIsIdAuto(); })) return pcl;
  const auto bComposee = [](const CItem& cl) { return (cl.m_wCle & CItem::kCLE_COMPOSEE) != 0; };
  if (CItemData* pcl = Premier([&](const CItem& cl) { return cl.bIsKey() && !bComposee(cl); })) return pcl;
  if (CItemData* pcl = Premier([&](const CItem& cl) { return !cl.bMemo() || !bComposee(cl); })) return pcl;
  return m_tabItemData.front();
}

void CDataAccess::_xQuery_DeleteTabQueryModifedItem(std::vector<_stQUERYMODIFIEDITEM*>* ptab) {
  for (_stQUERYMODIFIEDITEM* pst : *ptab) {
    if (pst == nullptr) continue;
    delete[] pst->pbyAvant;
    delete[] pst->pbyApres;
    delete pst;
  }
  ptab->clear();
}

}  // namespace vj
