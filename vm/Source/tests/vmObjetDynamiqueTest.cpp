// The objects a component asks the machine to make by name, the empty
// element added to a collection, the member-to-member copy of two values,
// and the context line the topology collector reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/IObjetBase.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CVMTenue;

// Asks a CVM for objects, empty collection elements, member copies and a context line, and checks
// both what comes back and what is left alone on refusal. Objects arrive in a CAny as an
// IObjetBase pointer, from which the array behind it is reached. The calls that can refuse are
// given the fixture's one m_clErreur, so a test that makes several calls must know whether the
// error it reads is fresh.
class ObjetDynamique : public ::testing::Test {
 protected:
  // Declaration order counts: the installer points at the allocator and the machine is built from
  // m_env, so each is constructed after what it needs and destroyed before it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  _CXErrorModule0 m_clErreur;
};

TEST_F(ObjetDynamique, AnUnknownClassOrStructureIs2411AndANameIsRequired) {
  CAny clResultat;
  IVM::STAlloueObjetDynamique st;
  st.pclResultat = &clResultat;
  // No name: refused without a report.
  EXPECT_FALSE(m_vm->bAlloueObjetDynamique(st, &m_clErreur));
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // With a name set, these four type codes all end in the same unknown-class error, and the
  // message must quote the name that was asked for.
  const int tabCode[] = {0, 36, 37, 5};
  for (int nCode : tabCode) {
    // Without this reset, the code checked in one round could be left over from the round before.
    m_clErreur.RAZ();
    st.pszNom = L"Inconnue";
    st.nType = nCode;
    EXPECT_FALSE(m_vm->bAlloueObjetDynamique(st, &m_clErreur)) << nCode;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE)) << nCode;
    EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Inconnue"), std::wstring::npos);
  }
}

TEST_F(ObjetDynamique, AnArrayOfAnElementTypeIsMadeEmpty) {
  CAny clResultat;
  IVM::STAlloueObjetDynamique st;
  st.pclResultat = &clResultat;
  // With nFlags at 1, nType is the type of the array's elements and no name is needed: pszNom
  // stays unset here, which the test above shows to be refused when nFlags is not set.
  st.nType = 8;
  st.nFlags = 1;
  ASSERT_TRUE(m_vm->bAlloueObjetDynamique(st, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  // An object reference to the array.
  EXPECT_EQ(clResultat.nGetType() & 0xFF, 108);
  IObjetBase* pi = test::Lit<IObjetBase*>(clResultat);
  ASSERT_NE(pi, nullptr);
  EXPECT_NE(pi->vpclGetCObjetTableau(), nullptr);
}

TEST_F(ObjetDynamique, AnEmptyElementNeedsAModifiableCollection) {
  // The address 1 is a marker that is never dereferenced: finding null afterwards shows that the
  // call clears the output even when it refuses.
  IObjetBase* piElement = reinterpret_cast<IObjetBase*>(1);
  // The cast to unsigned is needed because 0x80000003 has its top bit set and would read as
  // negative in a 32-bit signed type.
  EXPECT_EQ(static_cast<unsigned>(m_vm->veAjouteElementVide(nullptr, &piElement, &m_clErreur)), 0x80000003u);
  EXPECT_EQ(piElement, nullptr);
  // An object that is no collection.
  class CBase final : public IObjetBase {
   public:
    // The object lives on the stack, so the counts are constant and nothing is ever deleted
    // through them.
    int vAddRef() override { return 1; }
    int vRelease() override { return 1; }
  } clBase;
  EXPECT_EQ(static_cast<unsigned>(m_vm->veAjouteElementVide(&clBase, &piElement, &m_clErreur)), 0x80000003u);
}

TEST_F(ObjetDynamique, SimpleValuesHaveNoMembersToCopy) {
  CAny clCible = test::AnyEntier(8, 1);
  const CAny clSource = test::AnyEntier(8, 2);
  EXPECT_FALSE(m_vm->bCopieMembreAMembre(clCible, clSource, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_AFFECTATION_IMPOSSIBLE));
  // The refusal comes before any write: the target still holds 1, not the source's 2.
  EXPECT_EQ(test::Lit<i32>(clCible), 1);
}

// Two arrays copy element by element: the target is remade with the
// source's elements, the source unchanged.
TEST_F(ObjetDynamique, AnArrayCopiedMemberToMemberTakesTheSourcesElements) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};  // values visit as what they hold
  // Makes an array in clValeur and fills it. The pointer returned is borrowed: clValeur holds the
  // reference and must outlive it. EXPECT is used because gtest's ASSERT macros need a function
  // returning void.
  auto Tableau = [&](CAny& clValeur, std::vector<i32> tab) -> CObjetTableau* {
    IVM::STAlloueObjetDynamique st;
    st.pclResultat = &clValeur;
    st.nType = 8;
    st.nFlags = 1;
    EXPECT_TRUE(m_vm->bAlloueObjetDynamique(st, &m_clErreur)) << m_clErreur.pszGetUserMessage();
    IObjetBase* pi = test::Lit<IObjetBase*>(clValeur);
    CObjetTableau* pcl = pi != nullptr ? pi->vpclGetCObjetTableau() : nullptr;
    if (pcl == nullptr) return nullptr;
    for (i32 n : tab) {
      // Position -1 adds at the end, so {4, 5, 6} keeps its order. The call returns the address of
      // the new element's bytes, into which the value is copied.
      unsigned char* pby = pcl->__pbyInsereElements_USC(-1, 1, m_vm.pcl(), &m_clErreur);
      if (pby != nullptr) std::memcpy(pby, &n, sizeof n);
    }
    return pcl;
  };
  // Sizes the result from the array itself, so a missing or surplus element makes the comparison
  // fail. Indexes start at 0.
  auto Entiers = [](CObjetTableau* pcl) {
    std::vector<i32> tab(static_cast<std::size_t>(pcl->nGetNbElement()));
    for (std::size_t i = 0; i < tab.size(); ++i) std::memcpy(&tab[i], pcl->pbyGetAdresseStructure(static_cast<int>(i)), 4);
    return tab;
  };
  CAny clSource;
  CAny clCible;
  CObjetTableau* pclSource = Tableau(clSource, {4, 5, 6});
  // Starting with one element, the target must both lose its 9 and grow from 1 to 3 elements.
  CObjetTableau* pclCible = Tableau(clCible, {9});
  ASSERT_TRUE(pclSource != nullptr && pclCible != nullptr);
  ASSERT_TRUE(m_vm->bCopieMembreAMembre(clCible, clSource, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  // pclCible was taken before the copy, so this also requires the copy to refill the same array
  // object and not put another in its place.
  EXPECT_EQ(Entiers(pclCible), (std::vector<i32>{4, 5, 6}));
  EXPECT_EQ(Entiers(pclSource), (std::vector<i32>{4, 5, 6}));
  // An array and a simple value: nothing to map (1047), the array kept.
  const CAny clEntier = test::AnyEntier(8, 2);
  EXPECT_FALSE(m_vm->bCopieMembreAMembre(clCible, clEntier, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_AFFECTATION_IMPOSSIBLE));
  EXPECT_EQ(Entiers(pclCible), (std::vector<i32>{4, 5, 6}));
}

TEST_F(ObjetDynamique, TheContextLineWithoutFrameIsItsSeparators) {
  CXYString<wchar_t> s(L"ancien");
  m_vm->vRemplitContexte(s);
  // The old text is replaced, not extended. The null test is there because building a std::wstring
  // from a null pointer is undefined.
  EXPECT_EQ(std::wstring(s.pszGet() != nullptr ? s.pszGet() : L""), L"\t");
}

}  // namespace
}  // namespace vj
