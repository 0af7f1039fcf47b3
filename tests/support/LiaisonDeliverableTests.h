// The test every deliverable holding dynamic values passes: the machine binds
// its conversions and calculations through the deliverable's exported
// bInitKLConvFromVM and bInitKLCalcFromVM, which answer as the binding does.
//
// REQUIRES: the including test file is built with VJ_DELIVERABLE_PATH.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/BibliothequesTest.h"
#include "tests/support/MachineCalculTest.h"

namespace {

TEST(DeliverableLiaison, TheMachineBindsThroughTheExportedEntries) {
  // The machine libraries outlive the deliverable that keeps their handle.
  void* const hMachine = vj::test::CMachineCalculTest::s_hMachine();
  const vj::test::CBibliothequeTest clPartiel("calculpartiel");
  const vj::test::CBibliothequeTest clNu("nu");
  void* h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using PFN = bool (*)(void*, int, int);
  const auto pfnConversion = reinterpret_cast<PFN>(dlsym(h, "bInitKLConvFromVM"));
  const auto pfnCalcul = reinterpret_cast<PFN>(dlsym(h, "bInitKLCalcFromVM"));
  ASSERT_NE(pfnConversion, nullptr);
  ASSERT_NE(pfnCalcul, nullptr);
  EXPECT_FALSE(pfnConversion(hMachine, 1, 1));
  EXPECT_FALSE(pfnCalcul(hMachine, 2, 3));
  EXPECT_FALSE(pfnConversion(clNu.h(), 2, 1));
  EXPECT_FALSE(pfnConversion(clPartiel.h(), 2, 1));
  EXPECT_FALSE(pfnCalcul(clPartiel.h(), 2, 1));
  EXPECT_TRUE(pfnConversion(hMachine, 2, 1));
  EXPECT_TRUE(pfnCalcul(hMachine, 2, 1));
  dlclose(h);
}

}  // namespace
