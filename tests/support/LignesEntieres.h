// Records of integer items written through a data access of a table of the
// test's engine, the table created when missing: the real files the SQL
// library's planners and nodes read in their tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj::test {

// One record per line, its values set on the items in order.
inline void EcritLignesEntieres(CMoteurParShop& clMoteur, ITableManager* piTM, const wchar_t* pszTable,
                                const std::vector<const wchar_t*>& tabItems,
                                const std::vector<std::vector<int>>& tabLignes) {
  ASSERT_TRUE(clMoteur.pi()->bHCreationSiInexistant(pszTable, nullptr));
  _CXErrorModule28 clErreur;
  IDataAccess* pi = piTM->vpiGetNewDataAccess(pszTable, &clErreur);
  ASSERT_NE(pi, nullptr);
  ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
  for (const auto& tab : tabLignes) {
    for (std::size_t i = 0; i < tab.size(); ++i) {
      CAny cl = AnyEntier32(tab[i]);
      pi->piGetItemData(tabItems[i])->xSetValue(&cl, 0, 0);
    }
    pi->xHAjoute(0, nullptr, nullptr);
  }
  piTM->CloseDataAccess(pi);
}

}  // namespace vj::test
