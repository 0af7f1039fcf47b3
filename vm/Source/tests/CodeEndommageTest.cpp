// Damaged code run by the machine: every case the damaged-code fuzz target
// (fuzz/code/fuzz_run_code.cpp) found is a row here. Each ends the run with
// the machine's error for damaged code (user error 1004) and the place that
// tells the damage, never with a crash, and gives the stack back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class CodeEndommage : public ::testing::Test {
 protected:
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(CodeEndommage, EndsWithTheErrorForDamagedCodeAndItsPlace) {
  const struct {
    const char* pszCorps;
    int nLieu;  // 0: the error below is not the damaged code's
    unsigned nErreur = ERR_VM_MODULE_INVALIDE;
  } tabCas[] = {
      // A text cell that no text chain reaches: its bytes are no address.
      {" .octets 09 41 41 41 41 41 41 41 41\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      {" .octets E0 00 00 00 04 00 00 00 00\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      // A text of the other width: a wide text read as 8-bit, and back.
      {" PushStrA a:\"x\"\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      {" PushStrW c:\"x\"\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      // Instructions that read or pop more slots than the stack holds.
      // (The general forms meet empty slots there: no operation on nothing.)
      {" AddI4\n PushInt 1\n Return", 0, 1036},
      {" PushInt 1\n NequR8\n PushInt 1\n Return", 0, 1036},
      {" IfNotBool j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushStrW \"a\"\n PushStrW \"b\"\n AddSTRAW\n AddSTRAW\n PushInt 1\n Return", 0, 1036},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCorps);
    CProgrammeAsm p(cas.pszCorps);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), cas.nErreur);
    const std::wstring s = clErreur().pszGetDebugMessage() != nullptr ? clErreur().pszGetDebugMessage() : L"";
    if (cas.nLieu != 0) {
      EXPECT_NE(s.find(L"UEL = " + std::to_wstring(cas.nLieu)), std::wstring::npos) << std::string(s.begin(), s.end());
    }
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_EQ(p.clResultat().wGetType(), 0);
    RAZ();
  }
}

}  // namespace
}  // namespace vj
