// The closing code of a context's set runs on the context's project
// machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

// Runs the closing step twice on one context, first with nothing loaded, then with a small
// assembled block loaded as PROJET, and tells that the block ran by the global variable it leaves
// on the project machine.
TEST(ContexteFermeture, TheClosingCodeRunsOnTheProjectMachine) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctx = env.m_clContexte;
  _CXErrorModule0 clErreur;
  // No closing code: nothing to run.
  EXPECT_TRUE(ctx._vbExecuteFermetureProjet(&clErreur));
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(
      ".bloc version=8\n.traitement Fermeture objet=0 code=196610\n.globale 1 Ferme I4\n    PushInt 1\n    Return\n",
      vBloc, &stErreur))
      << stErreur.sMessage;
  CSimpleBuffer b;
  b.CopyBuffer(vBloc.data(), static_cast<unsigned long>(vBloc.size()));
  // Loaded before the second call: without an element that call would return true as well, as the
  // first one did.
  ASSERT_NE(ctx.__pclChargeElement(&b, L"PROJET", nullptr, false, nullptr), nullptr);
  ASSERT_TRUE(ctx._vbExecuteFermetureProjet(&clErreur)) << clErreur.pszGetDebugMessage();
  // A true result alone does not prove the code ran, so the test looks for the global Ferme, asked
  // for here in capitals.
  CGeneriqueObjet* pcl = vm->pclGetGestVar()->piGetVarNom(CNomStandardPile(L"FERME"));
  ASSERT_NE(pcl, nullptr);
  // Gives back the reference held through the look-up; a null pointer has already left the test at
  // the assertion.
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
