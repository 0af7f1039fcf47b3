// Stack values that components keep: captures of the top slots (the stack
// unchanged, the copies holding their own strings, pushed back as copies
// any number of times) and the multiple value made of the last parameters.
#include <gtest/gtest.h>

#include <cwchar>

#include "include/ICapturePile.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"

namespace vj {
namespace {

using test::CVMTenue;

// Each test pushes literals on a fresh machine's stack, has the machine build a keeper from the
// top slots, then reads the result back through slots or a CAny. Level 1 is the top of the stack,
// so level 2 is the value pushed just before it. A capture is held by pointer and ends with
// vRelease, while the multiple value is reached through the CAny that received it.
class vmCapturePile : public ::testing::Test {
 protected:
  // The text is copied into the returned wstring before cl goes out of scope, and a null pointer
  // gives an empty string.
  std::wstring sTexte(CSLevel* pcl) {
    CAny cl;
    EXPECT_TRUE(pcl->bGetObjetOuValeurAny(cl, 0, m_vm.pcl(), nullptr));
    const wchar_t* psz = nullptr;
    EXPECT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
    return psz != nullptr ? psz : L"";
  }
  // Members are built in this order and destroyed in reverse, so the allocator and its installer
  // exist before the machine and outlast it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(vmCapturePile, ACaptureKeepsCopiesAndPushesThemBackAsOftenAsAsked) {
  const int nBase = m_vm->nGetNbNiveaux();
  ASSERT_TRUE(m_vm->bPushInt(1));
  ASSERT_TRUE(m_vm->bPushStringW(L"deux"));
  ASSERT_TRUE(m_vm->bPushInt(3));
  ICapturePile* pi = m_vm->vpiGetCapturePile(2, nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetVersionICapturePile(), 1);
  EXPECT_EQ(pi->vnGetNbValeur(), 2);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nBase + 3);  // the stack is as it was
  m_vm->bDepileNiveau(3);                       // the originals go, the copies stay
  // The second round shows that pushing does not use up the capture.
  for (int nFois = 0; nFois < 2; ++nFois) {
    EXPECT_EQ(m_vm->vnEmpileCapturePile(pi), 2);
    ASSERT_EQ(m_vm->nGetNbNiveaux(), nBase + 2);
    EXPECT_EQ(sTexte(m_vm->pclGetNiveau(2)), L"deux");
    EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 3);
    m_vm->bDepileNiveau(2);
  }
  pi->vRelease();
}

TEST_F(vmCapturePile, MoreValuesThanTheStackHoldsCaptureNothing) {
  EXPECT_EQ(m_vm->vpiGetCapturePile(m_vm->nGetNbNiveaux() + 1, nullptr), nullptr);
  EXPECT_EQ(m_vm->vpiGetCapturePile(-1, nullptr), nullptr);
  // Zero is a valid count: it gives an empty capture, which still has to be released.
  ICapturePile* pi = m_vm->vpiGetCapturePile(0, nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(m_vm->vnEmpileCapturePile(pi), 0);
  EXPECT_EQ(m_vm->vnEmpileCapturePile(nullptr), 0);
  pi->vRelease();
}

TEST_F(vmCapturePile, TheLastParametersMakeOneValueOrAMultipleValue) {
  ASSERT_TRUE(m_vm->bPushInt(7));
  ASSERT_TRUE(m_vm->bPushStringW(L"huit"));
  ASSERT_TRUE(m_vm->bPushInt(9));
  CAny cl;
  // Starting at parameter 3 when the last is 2 leaves nothing, yet the call succeeds with type 0.
  EXPECT_TRUE(m_vm->vbConstruitMultiValeurParametre(3, 2, cl, nullptr));
  EXPECT_EQ(cl.nGetType(), 0);
  EXPECT_TRUE(m_vm->vbConstruitMultiValeurParametre(3, 3, cl, nullptr));
  int n = 0;
  ASSERT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 9);
  ASSERT_TRUE(m_vm->vbConstruitMultiValeurParametre(1, 3, cl, nullptr));
  EXPECT_EQ(cl.nGetTypeCode(), 108);
  void* p = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetAdr(&p), 0);
  // The address obtained is that of the cell holding the object pointer, hence the extra
  // dereference.
  auto* piObjet = *static_cast<IObjetBase**>(p);
  ASSERT_NE(piObjet, nullptr);
  EXPECT_EQ(piObjet->veGetFamille(), CObjetMultiValeur::kFAMILLE);
  auto* pclMulti = static_cast<CObjetMultiValeur*>(piObjet);
  ASSERT_EQ(pclMulti->nGetNbNiveaux(), 3);
  // Index 0 is the first parameter, unlike pclGetNiveau, which counts from the top.
  EXPECT_EQ(pclMulti->pclGetNiveaux()[0].Lit<i32>(), 7);
  EXPECT_EQ(sTexte(&pclMulti->pclGetNiveaux()[1]), L"huit");
  EXPECT_EQ(pclMulti->pclGetNiveaux()[2].Lit<i32>(), 9);
  cl.__SetType(0);
  m_vm->bDepileNiveau(3);
}

}  // namespace
}  // namespace vj
