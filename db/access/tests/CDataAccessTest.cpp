// What the files ask of a data access: its name, its context's id, its
// description.
#include <gtest/gtest.h>

#include "db/access/CDataAccess.h"

namespace vj {

namespace {

TEST(DataAccess, ContextIdAndDescription) {
  CContext clContexte(12);
  CDataAccessParameters clParametres;
  CDataAccess cl(L"CLIENT", &clParametres, &clContexte);
  EXPECT_STREQ(cl.pszGetName(), L"CLIENT");
  EXPECT_EQ(cl.nGetContextID(), 12u);
  EXPECT_EQ(cl.vpclGetContext(), &clContexte);
  EXPECT_EQ(cl.pclGetParameters(), &clParametres);
  auto* pclDesc = new CTableDesc();
  cl.SetTableDesc(pclDesc);
  EXPECT_EQ(cl.pclGetTableDesc(), pclDesc);
  EXPECT_EQ(pclDesc->dwGetRefCount(), 1u);
  CDataAccess clSeul(7);
  EXPECT_EQ(clSeul.nGetContextID(), 7u);
  EXPECT_STREQ(clSeul.pszGetName(), L"");
}

}  // namespace

}  // namespace vj
