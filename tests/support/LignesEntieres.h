// Records of integer items written through a data access of a table of the
// test's engine, the table created when missing, and read back: the real
// files the SQL library's planners, nodes and statements use in their tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj::test {

// The table's access opened for reading and writing; null (a test failure
// recorded) when the engine refuses it.
inline IDataAccess* piOuvreTableEntiers(CMoteurParShop& clMoteur, ITableManager* piTM, const wchar_t* pszTable,
                                        bool bCree) {
  _CXErrorModule28 clErreur;
  if (bCree) EXPECT_TRUE(clMoteur.pi()->bHCreationSiInexistant(pszTable, nullptr));
  IDataAccess* pi = piTM->vpiGetNewDataAccess(pszTable, &clErreur);
  EXPECT_NE(pi, nullptr);
  if (pi != nullptr) EXPECT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
  return pi;
}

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

// At most nMax records, each "a/b/c" of the items named, sorted as text,
// ";" between them; "no access" when the table cannot be opened.
inline std::string sLignesEntieres(CMoteurParShop& clMoteur, ITableManager* piTM, const wchar_t* pszTable,
                                   const std::vector<const wchar_t*>& tabNoms, std::size_t nMax, bool bCree) {
  std::vector<std::string> tab;
  IDataAccess* pi = piOuvreTableEntiers(clMoteur, piTM, pszTable, bCree);
  if (pi == nullptr) return "no access";
  pi->xParseFirst(nullptr, 1);
  while (!pi->bGetHEnDehors() && tab.size() < nMax) {
    std::string s;
    for (const wchar_t* psz : tabNoms) {
      CAny cl;
      pi->piGetItemData(psz)->xGetValue(&cl, 0, 0);
      int n = 0;
      cl.nGetINT(&n);
      s += (s.empty() ? "" : "/") + std::to_string(n);
    }
    tab.push_back(s);
    pi->xParseNext(nullptr, 1, 1);
  }
  piTM->CloseDataAccess(pi);
  std::sort(tab.begin(), tab.end());
  std::string s;
  for (const std::string& sLigne : tab) s += (s.empty() ? "" : ";") + sLigne;
  return s;
}

}  // namespace vj::test
