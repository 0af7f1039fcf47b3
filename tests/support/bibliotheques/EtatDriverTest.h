// What the test access library (DriverTest.cpp) keeps of what its driver
// object was told, in one place: the library fills it, and the tests of the
// driver registry read it through TEST_pstEtat.
#pragma once

#include "include/IQBForNA.h"

namespace vj::test_driver {

struct STEtatDriverTest {
  int nRefs;
  int nInit;
  int nTerm;
  int nContexteFerme;
  unsigned int nDernierContexte;
  int nLibShop;
  IQBForNA* piQBForNA;
  int nModes;        // access modes told (operation 12)
  int nDernierMode;  // the last one
  int nCopies;       // context copies told (operation 10)
  unsigned int nContexteSource;
  unsigned int nContexteCopie;
  bool bAccesTraduit;        // what the copy answered for data access 1
  unsigned long nAccesCopie;
};

}  // namespace vj::test_driver
