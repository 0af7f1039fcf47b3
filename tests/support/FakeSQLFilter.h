// An SQL filter of the SQL library as the engine's tests see it, until
// the SQL library comes: it counts its references, numbers the places it
// saves, counts the users of each, and records its returns and switches.
//
//   test::CFakeSQLFilter clFiltre(L"NOM");
//   clAcces.vxSetFilter(&clFiltre);          // one reference
//   clFiltre.m_tabUtilisateurs[n]            // users of saved place n
#pragma once

#include <map>
#include <string>
#include <vector>

#include "include/ISQLFilter.h"

namespace vj::test {

class CFakeSQLFilter final : public ISQLFilter {
 public:
  explicit CFakeSQLFilter(const wchar_t* pszCle = L"") : m_sCle(pszCle) {}

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int AddRef() override { return ++m_nRef; }
  int Release() override { return --m_nRef; }  // the test owns the object
  const wchar_t* pszGetParseKey() override { return m_sCle.c_str(); }
  int eGetOrder() override { return m_eOrdre; }
  void SwitchFilter(const wchar_t* pszCle, bool bActif) override {
    m_tabBascules.emplace_back(pszCle != nullptr ? pszCle : L"", bActif);
  }
  int xnSauvePosition() override {
    const int n = m_nProchaine++;
    m_tabUtilisateurs[n] = 1;
    return n;
  }
  void xRestaurePosition(int nPosition, bool bLibere) override {
    m_tabRetours.push_back(nPosition);
    if (bLibere) ReleasePosition(nPosition);
  }
  void AddRefPosition(int nPosition) override { ++m_tabUtilisateurs[nPosition]; }
  void ReleasePosition(int nPosition) override { --m_tabUtilisateurs[nPosition]; }

  std::wstring m_sCle;
  int m_eOrdre = 1010;
  int m_nRef = 0;
  int m_nProchaine = 0;
  std::map<int, int> m_tabUtilisateurs;  // saved place -> its users
  std::vector<int> m_tabRetours;
  std::vector<std::pair<std::wstring, bool>> m_tabBascules;
};

}  // namespace vj::test
