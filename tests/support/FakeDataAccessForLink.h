// A data access as the integrity checks see it, scripted by the test: its
// key items, which of them changed, the link statuses, and for each other
// table and item the number of records the counting search finds. Every
// search and every cascade is recorded in order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/access/CLink.h"
#include "db/access/CLinkCache.h"
#include "db/access/IDataAccessForLink.h"
#include "db/items/CItem.h"

namespace vj::test {

class CFakeDataAccessForLink final : public IDataAccessForLink {
 public:
  struct CRecherche {
    std::wstring sTable, sItem;
    int nMin, nMax;
    bool bTableAbsente;
  };
  struct CCascade {
    std::wstring sLien;
    eRECURSIONMODE eMode;
  };

  explicit CFakeDataAccessForLink(const wchar_t* pszNom) : m_sNom(pszNom) {}

  // The records of the table whose item holds the value looked for.
  void SetCount(const wchar_t* pszTable, const wchar_t* pszItem, int n) {
    m_tabNombres[LinkStandardName(pszTable) + L"." + LinkStandardName(pszItem)] = n;
  }

  int veGetAccessType() const override { return 1; }
  bool vbAllowed(u64) const override { return true; }
  bool vbAllowedDataBase(u64) const override { return true; }
  const wchar_t* vpszGetName() const override { return m_sNom.c_str(); }
  const wchar_t* vpszGetDBName() const override { return L""; }
  const wchar_t* vpszGetUserName() const override { return L""; }
  int vnGetNumItemKey() const override { return static_cast<int>(m_tabCles.size()); }
  CItem* vpclGetItemKey(int i) const override { return m_tabCles[static_cast<std::size_t>(i)]; }
  CRecord* vpclGetCurrentRecord() const override { return m_pclCourant; }
  bool vxbKeyHasChanged(const CItem* pcl, const CRecord*, const CRecord*) override {
    m_tabQuestions.push_back(pcl);
    return m_tabChangees.count(pcl) != 0;
  }
  bool vbAllLinkDisable(int eKind) const override { return m_clStatuts.bAllLinkDisable(eKind); }
  bool vbAllLinkIgnored() const override { return m_bIgnores; }
  bool vbLinkActif(const CLink* pcl, int eKind, int nSide) const override {
    return m_clStatuts.bLinkActif(pcl, eKind, nSide);
  }
  bool vxbCardinalitySearch(const CRecord*, const CItem*, const wchar_t*, const wchar_t* pszTable,
                            const wchar_t* pszItem, int nMin, int nMax, const wchar_t*, bool bTableAbsente,
                            bool* pbTrouve) override {
    m_tabRecherches.push_back({pszTable, pszItem, nMin, nMax, bTableAbsente});
    if ((nMin == 0 || nMin == -1) && nMax == -1 && pbTrouve == nullptr) return true;
    const auto it = m_tabNombres.find(LinkStandardName(pszTable) + L"." + LinkStandardName(pszItem));
    const int n = it != m_tabNombres.end() ? it->second : 0;
    if (pbTrouve != nullptr) *pbTrouve = n > 0;
    return (nMin == -1 || n >= nMin) && (nMax == -1 || n <= nMax);
  }
  void vxRecurseModDel(const CItem*, CLink* pcl, CLinkedRecord*, eRECURSIONMODE eMode, const CRecord*) override {
    m_tabCascades.push_back({pcl->pzGetName(), eMode});
  }
  CLinkStatus* vpclGetLinkStatus() const override { return &m_clStatuts; }

  std::wstring m_sNom;
  CRecord* m_pclCourant = nullptr;
  std::vector<CItem*> m_tabCles;
  std::set<const CItem*> m_tabChangees;
  std::vector<const CItem*> m_tabQuestions;  // the keys asked whether they changed, in order
  mutable CLinkStatus m_clStatuts;
  bool m_bIgnores = false;
  std::map<std::wstring, int> m_tabNombres;
  std::vector<CRecherche> m_tabRecherches;
  std::vector<CCascade> m_tabCascades;
};

}  // namespace vj::test
