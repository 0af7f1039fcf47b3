// The treatments of an assembled text made runnable in a test machine's
// environment, and the procedure object that names one of them: what the
// tests of sorts and searches by a procedure of the application need.
//
//   CElementExecution clElement;  // outlives the loaded code
//   ASSERT_TRUE(test::bChargeTraitements(m_env, clElement, ".traitement CMP ...\n"));
//   CObjetProcedure* pcl = test::pclProcedureNommee(L"CMP", m_vm.pcl());
//   ...
//   pcl->LibereReference(m_vm.pcl());
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"

namespace vj::test {

// The text assembled and its block loaded into the code block of the
// environment's project context as the element; a failure says the
// refused line or that the block did not load.
inline ::testing::AssertionResult bChargeTraitements(CEnvironnementVM& env, CElementExecution& clElement,
                                                     std::string_view sTexte) {
  std::vector<u8> v;
  assembleur::STErreurAsm err;
  if (!assembleur::bAssembleBloc(sTexte, v, &err)) {
    return ::testing::AssertionFailure() << err.nLigne << ": " << err.sMessage;
  }
  CVJBufferMark b;
  b.Set(v.data(), static_cast<unsigned long>(v.size()));
  if (!env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &clElement, false)) {
    return ::testing::AssertionFailure() << "the block does not load";
  }
  return ::testing::AssertionSuccess();
}

// A procedure object naming the treatment (one reference, released with
// LibereReference); the naming is checked.
inline CObjetProcedure* pclProcedureNommee(const wchar_t* pszNom, CVM* pclVM) {
  auto* pcl = new CObjetProcedure(0);
  CSLevel clNom;
  clNom.Push_CodePage(pszNom, false, 1252);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(pcl->bAjouteTraitement(&clNom, pclVM, &clErreur)) << clErreur.nGetUserErrorCode();
  clNom.PurgeEtVide(nullptr);
  return pcl;
}

}  // namespace vj::test
