// Error and exception built-ins: raising with the application's codes,
// the refusals of codes outside 1..1000, and the language's error kinds as
// the machine knows them.
#include <gtest/gtest.h>

#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

// The call record decides whose flag is touched: st.piVM names this test's machine, and that
// machine's bErreurNonFatale is then read back. Codes just outside the range (0 and 1001) come
// first, while the flag is still down.
TEST_F(ComposanteVM, ErreurDeclencheSetsTheCallersFlagOnlyForCodesOneToThousand) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  const wchar_t* pszMessage = L"x";
  for (int nCode : {0, 1001}) {
    std::vector<STArgumentStub> tab = {ComposanteVM::stConstante(nCode), ComposanteVM::stElement(&pszMessage)};
    AppelleAvec("ErreurDeclenche", tab, &st);
    EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1128u) << nCode;
    EXPECT_FALSE(vm->bErreurNonFatale()) << nCode;
    // Without this reset, the 1128 left by code 0 could pass for the refusal of 1001.
    m_pcl->RAZError();
  }
  std::vector<STArgumentStub> tab = {ComposanteVM::stConstante(1000), ComposanteVM::stElement(&pszMessage)};
  // 1000 is the last accepted code. The refusals above left the flag false, so finding it true
  // here is the work of this call alone.
  AppelleAvec("ErreurDeclenche", tab, &st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_TRUE(vm->bErreurNonFatale());
}

TEST_F(ComposanteVM, ExceptionDeclencheLeavesAFatalErrorWithTheUsersCode) {
  Appelle("ExceptionDeclenche", {1001, 0});
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1097u);
  m_pcl->RAZError();
  // An accepted code becomes the error's own user code: 5 is read back as 5, where 1001 gave the
  // refusal 1097.
  Appelle("ExceptionDeclenche", {5, 0});
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 5u);
}

TEST_F(ComposanteVM, ErrorKindsOfTheLanguageByTheirLow16Bits) {
  struct STCas {
    int nLangage;
    u32 nMachine;
  };
  // Only the low 16 bits choose the kind: 0x10000 + 519 gives 0x80000002 just as 519 does. A code
  // without a machine kind comes back whole, high bits included, so 0x10000 + 792 is not cut down
  // to 792.
  const STCas tab[] = {{519, 0x80000002},         {0x10000 + 519, 0x80000002}, {600, 0x80000053},
                       {774, 0x80000101},         {790, 0x80000111},          {791, 0x80000112},
                       {794, 0x80000115},         {795, 0x80000116},          {1030, 0x80000201},
                       {792, 792},                {793, 793},                 {0x10000 + 792, 0x10000 + 792}};
  for (const STCas& c : tab) {
    EXPECT_EQ(static_cast<u32>(CComposanteVM::s_nGenreErreurMachine(c.nLangage)), c.nMachine) << c.nLangage;
  }
}

}  // namespace
}  // namespace vj
