// The eight information slots of a machine or an execution context.
#include "vm/Source/CStockage.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

class Objet : public CVJUnknown {};

u32 nCompte(CVJUnknown* p) {
  const u32 n = p->dwAddRef();
  p->dwRelease();
  return n - 1;
}

TEST(Stockage, ASlotHoldsOneReferenceOnItsObject) {
  auto* a = new Objet();
  auto* b = new Objet();
  a->dwAddRef();
  b->dwAddRef();
  {
    CStockage cl;
    const auto e = static_cast<eINFOCONTEXTE>(2);
    cl.SetInformation(e, a);
    EXPECT_EQ(a, cl.pclGetInformation(e));
    EXPECT_EQ(2u, nCompte(a));
    // Replacing releases the previous object once and keeps one reference to the new.
    cl.SetInformation(e, b);
    EXPECT_EQ(1u, nCompte(a));
    EXPECT_EQ(2u, nCompte(b));
    // None empties the slot after releasing its object.
    cl.SetInformation(e, nullptr);
    EXPECT_EQ(nullptr, cl.pclGetInformation(e));
    EXPECT_EQ(1u, nCompte(b));
    // Slots 8 and beyond do nothing and read none.
    cl.SetInformation(static_cast<eINFOCONTEXTE>(8), a);
    EXPECT_EQ(nullptr, cl.pclGetInformation(static_cast<eINFOCONTEXTE>(8)));
    EXPECT_EQ(nullptr, cl.pclGetInformation(static_cast<eINFOCONTEXTE>(-1)));
    EXPECT_EQ(1u, nCompte(a));
    cl.SetInformation(static_cast<eINFOCONTEXTE>(7), a);
    cl.Supprime(static_cast<eINFOCONTEXTE>(7));
    EXPECT_EQ(nullptr, cl.pclGetInformation(static_cast<eINFOCONTEXTE>(7)));
    EXPECT_EQ(1u, nCompte(a));
    cl.SetInformation(static_cast<eINFOCONTEXTE>(0), a);
    cl.SetInformation(static_cast<eINFOCONTEXTE>(5), b);
    cl.SupprimeTout();
    EXPECT_EQ(nullptr, cl.pclGetInformation(static_cast<eINFOCONTEXTE>(0)));
    EXPECT_EQ(1u, nCompte(a));
    EXPECT_EQ(1u, nCompte(b));
  }
  a->dwRelease();
  b->dwRelease();
}

}  // namespace
}  // namespace vj
