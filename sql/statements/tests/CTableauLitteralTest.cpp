// The value lists of IN, ANY and ALL: their entries in order, and their
// copies for another engine context.
#include <gtest/gtest.h>

#include "sql/expressions/COpParametre.h"
#include "sql/statements/CTableauLitteral.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/EchecAllocation.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

class CTableauLitteralTest : public test::CTestMachineCalcul {
 protected:
  static CAny Entier(i32 n) {
    CAny cl;
    cl.__SetType(8);
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    return cl;
  }
};

TEST_F(CTableauLitteralTest, ACopyRepeatsTheValuesAndSharesTheParameters) {
  auto* pclParametre = new COpParametre(1u, L"{p}", ePARAMTYPE(0), nullptr);
  pclParametre->dwAddRef();
  CTableauLitteral clSource;
  const CInfoToken clUn(3, 4);
  clSource.AjouteLitteral(Entier(7), &clUn);
  clSource.AjouteParametre(pclParametre);
  clSource.AjouteLitteral(Entier(-2), nullptr);
  test::CCopiesContexte clCopies(7);
  CTableauLitteral* pclCopie = clSource.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  void* pv = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&clSource, &pv, nullptr));
  EXPECT_EQ(pv, pclCopie);
  ASSERT_EQ(pclCopie->nGetNb(), 3);
  EXPECT_EQ(*static_cast<const i32*>(pclCopie->pstGet(0)->pclValeur->pGetValeur()), 7);
  EXPECT_EQ(pclCopie->pstGet(0)->clToken, clUn);
  EXPECT_EQ(pclCopie->pstGet(1)->pclParametre, pclParametre);
  EXPECT_EQ(pclCopie->pstGet(1)->pclValeur, nullptr);
  EXPECT_EQ(*static_cast<const i32*>(pclCopie->pstGet(2)->pclValeur->pGetValeur()), -2);
  EXPECT_EQ(pclCopie->pstGet(2)->clToken, CInfoToken());
  // The copy's value is its own.
  EXPECT_NE(pclCopie->pstGet(0)->pclValeur.get(), clSource.pstGet(0)->pclValeur.get());
  // Our reference, the source's and the copy's: the parameter outlives the
  // copy.
  delete pclCopie;
  EXPECT_EQ(pclParametre->dwAddRef(), 3u);
  pclParametre->dwRelease();
  pclParametre->dwRelease();
}

TEST_F(CTableauLitteralTest, ACopyThatCannotBeRecordedIsNullAndLeavesNothing) {
  CTableauLitteral clSource;
  clSource.AjouteLitteral(Entier(1), nullptr);
  test::CCopiesContexte clCopies(0);  // no room until its first insertion
  {
    test::CEchecAllocation clEchec(0);
    EXPECT_EQ(clSource.vxpclCopyContext(nullptr, &clCopies, nullptr, 0), nullptr);
  }
  EXPECT_EQ(clCopies.dwGetNumElement(), 0u);
}

}  // namespace
}  // namespace vj
