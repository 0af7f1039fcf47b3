// Component variables: the availability bit tested by product code and
// options, and the language type of the component's declaration codes in
// both string modes.
#include <gtest/gtest.h>

#include "vm/variables/CVariable.h"

namespace vj {
namespace {

TEST(CVariableComposante, AvailabilityByProduct) {
  struct Cas {
    u32 dw, dw2;
    int nProduit;
    u32 dwOptions;
    bool bIndisponible;
  };
  const Cas tab[] = {
      {1u << 7, 0, 20, 0, true},        {~(1u << 7), 0, 20, 0, false},   {1u << 3, 0, 30, 0, true},
      {1u << 7, 0, 30, 0, false},       {0, 1, 6, 0x10000 | 0x80, true}, {1u << 31, 0, 6, 0x10000, false},
      {1u << 31, 0, 6, 0x80, true},     {1u << 25, 0, 6, 0x1000, true},  {1u << 9, 0, 6, 0x2, true},
      {~0u, ~0u, 6, 0, false},          {1u << 2, 0, 1, 0, true},        {1u << 7, 0, 1, 0, false},
  };
  for (const Cas& c : tab) {
    EXPECT_EQ(CVariableComposante::s_bIndisponible(c.dw, c.dw2, c.nProduit, c.dwOptions), c.bIndisponible)
        << c.nProduit << " " << c.dw << " " << c.dwOptions;
  }
}

TEST(CVariableComposante, LanguageTypesOfDeclarationCodes) {
  struct Cas {
    int nCode;
    u16 wAnsi, wUnicode;
  };
  const Cas tab[] = {{122, 18, 110}, {127, 18, 110}, {131, 18, 110}, {121, 19, 16}, {130, 19, 16},
                     {8, 8, 8},      {0, 0, 0},      {108, 0, 0},    {32, 50, 50},  {140, 50, 50},
                     {73, 31, 31},   {75, 31, 31},   {86, 80, 80},   {94, 78, 78},  {97, 38, 38},
                     {99, 77, 77},   {104, 9, 9},    {132, 0, 0},    {16, 16, 16},  {147, 0, 0}};
  for (const Cas& c : tab) {
    EXPECT_EQ(CVariableComposante::s_wTypeLangage(c.nCode, true), c.wAnsi) << c.nCode;
    EXPECT_EQ(CVariableComposante::s_wTypeLangage(c.nCode, false), c.wUnicode) << c.nCode;
  }
  auto* pcl = new CVariableComposante(2, 7, -1);
  EXPECT_EQ(pcl->eGetType(), 31);
  EXPECT_EQ(pcl->nGetComposante(), 2);
  EXPECT_EQ(pcl->nGetVariable(), 7);
  EXPECT_NE(pcl->dwGetFlags() & CVariable::kETAT_MEMOIRE_EXTERNE, 0u);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 0);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
