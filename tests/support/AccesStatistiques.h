// A data access that stands before another (the engine's access on a
// memory table, AccesMemoireMoteur.h) and answers the statistics the SQL
// planners and pre-filters ask, as the test scripts them: the record count
// of the table, the records of each key value and range (a key's values
// given as integers), the duplicates of a key, whether a key has
// statistics; -1 (no statistics) when asked. Every call is counted;
// a copy for another context is itself; everything else goes to the
// access behind it.
//
//   CAccesStatistiques cl(clMemoire.pi());
//   cl.m_llNbEnr = 1000;
//   cl.Valeurs(L"A", {{5, 7}, {6, 50}, {9, 43}});  // 7 records hold 5...
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/AccesRelais.h"
#include "util/any/CAny.h"

namespace vj::test {

class CAccesStatistiques final : public CAccesRelais {
 public:
  explicit CAccesStatistiques(IDataAccess* pi) : CAccesRelais(pi) {}

  // A copy for another context shares this stand-in (and the access behind).
  IDataAccess* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, u32) override { return this; }
  bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce*, u32) override {
    *ppiCopie = this;
    return true;
  }

  // ---- The statistics.
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinPrefixe,
                           bool bMaxPrefixe, bool, bool) override {
    ++m_nPlages;
    m_tabPlages.push_back({pszItem != nullptr ? pszItem : L"", pclMin != nullptr, pclMax != nullptr, bMinPrefixe, bMaxPrefixe});
    return llCompte(pszItem != nullptr ? pszItem : L"", pclMin, pclMax, bMinPrefixe);
  }
  i64 vxllStatNbRecordRangeByIndice(u32 i, const CAny*, const CAny*, bool, bool, bool, bool) override {
    ++m_nPlages;
    m_tabIndices.push_back(i);
    auto it = m_tabParIndice.find(i);
    return it != m_tabParIndice.end() ? it->second : m_llParIndice;
  }
  i64 xllHNbEnr(u64, int) override {
    ++m_nNbEnr;
    return m_llNbEnr;
  }
  i64 xllStatNbRecord(const wchar_t*) override {
    ++m_nAutres;
    return m_llNbEnr;
  }
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override {
    ++m_nAutres;
    auto it = m_tabDoublons.find(pszItem != nullptr ? pszItem : L"");
    return it != m_tabDoublons.end() ? it->second : -1;
  }
  bool bStatAvailable(const wchar_t*) override { return m_bStat; }

  // The records of a key per value (integers, in order); a key without
  // values answers -1.
  void Valeurs(const wchar_t* pszCle, std::vector<std::pair<int, i64>> tab) { m_tabValeurs[pszCle] = std::move(tab); }
  // A first flag set passes over the low value, as the engine's does.
  i64 llCompte(const std::wstring& sCle, const CAny* pclMin, const CAny* pclMax, bool bApresMin = false) const {
    if (m_bSansStat) return -1;
    auto it = m_tabValeurs.find(sCle);
    if (it == m_tabValeurs.end()) return -1;
    auto nEntier = [](const CAny* pcl, long long* pn) { return pcl != nullptr && !pcl->bEstNull() && pcl->nGetINT_64(pn) == 0; };
    long long nMin = 0, nMax = 0;
    const bool bMin = nEntier(pclMin, &nMin), bMax = nEntier(pclMax, &nMax);
    i64 n = 0;
    for (const auto& st : it->second) {
      if (bMin && (st.first < nMin || (bApresMin && st.first == nMin))) continue;
      if (bMax && st.first > nMax) continue;
      n += st.second;
    }
    return n;
  }

  struct stPlage {
    std::wstring sCle;
    bool bMin, bMax, bMinPrefixe, bMaxPrefixe;
  };
  i64 m_llNbEnr = 0;
  bool m_bStat = true;
  bool m_bSansStat = false;  // every range count -1
  std::map<std::wstring, std::vector<std::pair<int, i64>>> m_tabValeurs;
  std::map<std::wstring, i64> m_tabDoublons;
  std::map<u32, i64> m_tabParIndice;
  i64 m_llParIndice = -1;
  std::vector<stPlage> m_tabPlages;
  std::vector<u32> m_tabIndices;
  int m_nPlages = 0;
  int m_nNbEnr = 0;
  int m_nAutres = 0;
};

}  // namespace vj::test
