// Points and rectangles read out of dynamic values of types 150 and 151.
#include "vm/objects/CObjetPoint.h"

#include <gtest/gtest.h>

#include "tests/support/ValeursAny.h"
#include "util/any/CAnyKinds.h"

namespace vj {
namespace {

TEST(ObjetPoint, ReadFromDynamicValues) {
  const i32 anPoint[2] = {-3, 7};
  CObjetPoint clPoint;
  // The eight bytes are read in order: x first, then y.
  EXPECT_TRUE(CAny_KLPOINT::s_bGetDirect(clPoint, test::AnyNatif(150, anPoint)));
  EXPECT_EQ(clPoint.m_nX, -3);
  EXPECT_EQ(clPoint.m_nY, 7);
  EXPECT_FALSE(CAny_KLPOINT::s_bGetDirect(clPoint, test::AnyEntier(8, 5)));
  // A refused value leaves the point as it was, so -3 is still there from the read before.
  EXPECT_EQ(clPoint.m_nX, -3);
  const i32 anRect[4] = {1, 2, 30, 40};
  CObjetRectangle clRect;
  EXPECT_TRUE(CAny_KLRECTANGLE::s_bGetDirect(clRect, test::AnyNatif(151, anRect)));
  EXPECT_EQ(clRect.m_anCoordonnees[2], 30);
  EXPECT_EQ(clRect.m_anCoordonnees[3], 40);
  // The type must match exactly: a point is refused as a rectangle, and its two integers could not
  // fill four coordinates.
  EXPECT_FALSE(CAny_KLRECTANGLE::s_bGetDirect(clRect, test::AnyNatif(150, anPoint)));
}

}  // namespace
}  // namespace vj
