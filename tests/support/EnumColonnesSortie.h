// The output columns of a statement as the engine enumerates them, over
// the SQL library's own column informations (the other enumerations give
// nothing):
//
//   test::CEnumColonnesSortie clColonnes;
//   clColonnes.m_tab.push_back(pclColonne);
#pragma once

#include <cstddef>
#include <vector>

#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"

namespace vj::test {

class CEnumColonnesSortie final : public CEnumInfoRubriqueNop {
 public:
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override {
    if (bPremier) m_n = 0;
    return m_n < m_tab.size() ? m_tab[m_n++] : nullptr;
  }

  std::vector<IInfoRubrique*> m_tab;

 private:
  std::size_t m_n = 0;
};

}  // namespace vj::test
