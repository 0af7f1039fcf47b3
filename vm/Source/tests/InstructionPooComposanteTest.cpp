// The component object instruction: the decoding of its sub-operations
// (sub-operations newer than the machine, the stack guard, the attribute
// list whose length comes from the code), the clean-up around method calls,
// and the report of a service that fails.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class InstructionPooComposante : public ::testing::Test {
 protected:
  void Execute(const std::string& sCorps) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    p.bExecute(m_vm.pcl());
  }
  const CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  std::wstring sDebug() { return clErreur().pszGetDebugMessage(); }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(InstructionPooComposante, SubOperationTwentyTwoStopsWithPlaceTwenty) {
  Execute(" PooComposante b:22\n PushInt 1\n Return");
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_NE(sDebug().find(L"UEL = 20"), std::wstring::npos) << sDebug();
  EXPECT_EQ(sDebug().find(L"UEL = 200"), std::wstring::npos) << sDebug();
}

TEST_F(InstructionPooComposante, EveryLaterSubOperationStopsTheSameWay) {
  Execute(" PooComposante b:255\n PushInt 1\n Return");
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_NE(sDebug().find(L"UEL = 20"), std::wstring::npos) << sDebug();
}

TEST_F(InstructionPooComposante, AnAttributeListLongerThanTheCodeIsRefusedBeforeItIsRead) {
  // Length 1000 with four bytes of code after it: damaged code, nothing read.
  Execute(" PooComposante b:12 a:\"+:000:1:VM:Classe\" d:1000\n PushInt 1\n Return");
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1004u) << sDebug();
}

TEST_F(InstructionPooComposante, AnAttributeListOfLengthZeroReadsNoBytes) {
  // The service is reached (and reports the unknown class), the length's
  // bytes are not taken from the code: an empty list is no damaged code.
  const struct {
    const char* psz;
    unsigned nErreur;
  } tabCas[] = {
      {" PooComposante b:12 a:\"+:000:1:VM:Classe\" d:0\n PushInt 1\n Return", 3005u},         // the unknown component
      {" PooComposante b:12 a:\"+:000:1:VM:Classe\" d:2 b:7 b:7\n PushInt 1\n Return", 1050u},  // an attribute it does not know
  };
  for (const auto& cas : tabCas) {
    const char* psz = cas.psz;
    Execute(psz);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), cas.nErreur) << psz;
    EXPECT_NE(clErreur().nGetUserErrorCode(), 1004u) << psz;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
  }
}

TEST_F(InstructionPooComposante, AFailedMethodCallLeavesNoneOfItsBlock) {
  // Result slot, two parameters, count 2: the call fails (no object in the
  // instance register), the parameters and the result slot are gone.
  Execute(" PushInt 0\n PushInt 1\n PushInt 2\n PushInt 2\n"
          " PooComposante b:5 a:\"+:000:1:VM:Classe\" b:0 w:1 b:0 d:0\n PushInt 1\n Return");
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INSTANCE));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(InstructionPooComposante, TheFunctorCallSkipsOneByteAfterItsOptions) {
  // Result slot, no parameter, count 0; the byte after the options (99) is
  // not an instruction: the call is decoded whole and fails on the empty
  // instance register, its block gone.
  Execute(" PushInt 0\n PushInt 0\n PooComposante b:13 a:\"\" d:0 b:99\n PushInt 1\n Return");
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INSTANCE)) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

}  // namespace
}  // namespace vj
