// Column lists as nodes of a clean-up list: destroying one takes it out of
// the list it is in, whatever stands beside it.
#include "sql/statements/CListeColonne.h"

#include <gtest/gtest.h>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

class CListeColonneTest : public test::CTestArbresSQL {};

TEST_F(CListeColonneTest, AListDestroyedInAnObjectListLeavesIt) {
  CTZListDelete<CZList> clObjets;
  auto* pclAvant = new CListeColonne();
  auto* pclOperandes = new CListeOpColonne();
  auto* pclNoms = new CListeColonne();
  clObjets.AjouteFin(pclAvant);
  clObjets.AjouteFin(pclOperandes);
  clObjets.AjouteFin(pclNoms);
  pclOperandes->AjouteColonne(new COpColonne(new CColonne(L"t", L"a", -1, nullptr, nullptr), nullptr));
  pclNoms->AjouteColonne(new CColonne(L"t", L"b", -1, nullptr, nullptr));
  delete pclOperandes;
  EXPECT_EQ(clObjets.pSuivant(), pclAvant);
  EXPECT_EQ(pclAvant->pSuivant(), pclNoms);
  EXPECT_EQ(pclNoms->pPrecedent(), pclAvant);
  delete pclNoms;
  delete pclAvant;
  EXPECT_TRUE(clObjets.bVide());
}

}  // namespace
}  // namespace vj
