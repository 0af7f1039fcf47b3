// The stylesheet builder of the component (include/IXSLTable.h): a
// stylesheet showing each record element under the root as a row of an
// HTML table, one column per path given, headed by the path.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "include/IXSLTable.h"

namespace vj {

class CXSLTable final : public IXSLTable {
 public:
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  void vSetTable(const char* pszTable, const char* pszRacine) override;
  void vAjouteColonne(const char* pszChemin) override;
  bool vbSauve(const char* pszChemin) override;

  // The stylesheet's text.
  std::string sTexte() const;

 private:
  ~CXSLTable() = default;
  std::atomic<int> m_nRef{1};
  std::string m_sTable, m_sRacine;
  std::vector<std::string> m_tabColonnes;
};

}  // namespace vj
