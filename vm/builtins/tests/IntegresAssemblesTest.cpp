// Built-ins called by assembled code in the test's own process: the machine
// is component 0 of a test shop, the code's component calls go through the
// function table to the stubs and the component object, and the results
// come back on the stack.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {
namespace {

class IntegresAssembles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clShop.bAjouteMachine()); }
  void TearDown() override { m_env.m_clThread.LibereComposante(); }
  // The text of a Unicode string result.
  static std::wstring sTexte(const CSLevel& cl) {
    const auto* psz = static_cast<const wchar_t*>(cl.pGetPointeur());
    if (cl.wGetTypeMasque() != 16 || psz == nullptr) return L"<not a Unicode text>";
    return std::wstring(psz, strblock::Header(psz)->nLength / sizeof(wchar_t));
  }
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  test::CEnvironnementVM m_env;
  test::CShopComposantesTest m_clShop;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(IntegresAssembles, SearchReplaceFieldsAndCaseFromCode) {
  struct STCas {
    const char* pszCode;
    std::wstring sAttendu;  // empty: an integer
    i32 nAttendu;
  };
  const STCas tab[] = {
      // Position("banana", "na")
      {" PushVoid\n PushStrW \"banana\"\n PushStrW \"na\"\n PushInt 2\n Fonction Position 0\n Return", L"", 3},
      // Remplace("abcabc", "b", "xy")
      {" PushVoid\n PushStrW \"abcabc\"\n PushStrW \"b\"\n PushStrW \"xy\"\n PushInt 3\n Fonction Remplace 0\n Return",
       L"axycaxyc", 0},
      // ExtraitChaine("a;b;c", 2, ";")
      {" PushVoid\n PushStrW \"a;b;c\"\n PushInt 2\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return",
       L"b", 0},
      // Majuscule("abc")
      {" PushVoid\n PushStrW \"abc\"\n PushInt 1\n Fonction Majuscule 0\n Return", L"ABC", 0},
  };
  for (const STCas& c : tab) {
    test::CProgrammeAsm p(c.pszCode);
    ASSERT_EQ(p.sErreur(), "") << c.pszCode;
    ASSERT_TRUE(p.bExecute(m_vm.pcl())) << c.pszCode;
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << c.pszCode;
    if (c.sAttendu.empty()) {
      EXPECT_EQ(p.clResultat().Lit<i32>(), c.nAttendu) << c.pszCode;
    } else {
      EXPECT_EQ(sTexte(p.clResultat()), c.sAttendu) << c.pszCode;
    }
  }
}

// The machine's hand-over as any other hand-over runs it: the slot shares
// the result's block, then the stub releases its own hold.
void RetourParPartage(STKLAppel* pstAppel, void* pValeur, unsigned int nCode) {
  CStubsComposanteVM::s_RetourMachine(pstAppel, pValeur, nCode);
}

// A string result that the stub gives to the machine's own hand-over takes
// the slot without a share and a release: the same text, type and holders
// as the road that shares it, and no block left behind.
TEST_F(IntegresAssembles, AStringResultGivenToTheSlotAsTheSharedRoadLeavesIt) {
  struct STCas {
    const char* pszCode;
    u16 wType;  // of the result slot
    std::string sAttendu;  // the characters, as 8-bit (ASCII)
  };
  constexpr const char* kPARCOURS_A =
      ".locale t DSTRA\n.locale s DSTRA\n PushStrW \"ab;cd\"\n StoVarLoc t\n PushStrW \";\"\n StoVarLoc s\n"
      " PushVoid\n PushVarLoc t\n PushInt -2147483648\n PushVarLoc s\n PushInt 3\n Fonction ExtraitChaine 1\n"
      " Pop\n PushVoid\n PushVarLoc t\n PushInt -2147483647\n PushVarLoc s\n PushInt 3\n"
      " Fonction ExtraitChaine 1\n Return";
  const STCas tab[] = {
      // ExtraitChaine("a;bc;d", 2, ";"), wide
      {" PushVoid\n PushStrW \"a;bc;d\"\n PushInt 2\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return",
       16, "bc"},
      // the same on 8-bit texts
      {" PushVoid\n PushStrA \"a;bc;d\"\n PushInt 2\n PushStrA \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return",
       19, "bc"},
      // a walk's first and next steps over 8-bit locals: the second field
      {kPARCOURS_A, 19, "cd"},
      // Majuscule("abc"), wide and 8-bit
      {" PushVoid\n PushStrW \"abc\"\n PushInt 1\n Fonction Majuscule 0\n Return", 16, "ABC"},
      {" PushVoid\n PushStrA \"abc\"\n PushInt 1\n Fonction Majuscule 0\n Return", 19, "ABC"},
  };
  const int nVivants = m_alloc.nBlocsVivants();
  for (const STCas& c : tab) {
    struct STVu {
      u16 wType = 0;
      std::string sTexte;
      i32 nTenants = 0;
    } tabVu[2];
    for (int nRoute = 0; nRoute < 2; ++nRoute) {
      CStubsComposanteVM::ms_pfnRetour = nRoute == 0 ? &CStubsComposanteVM::s_RetourMachine : &RetourParPartage;
      {
        test::CProgrammeAsm p(c.pszCode);
        ASSERT_EQ(p.sErreur(), "") << c.pszCode;
        const bool b = p.bExecute(m_vm.pcl());
        CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
        ASSERT_TRUE(b) << c.pszCode;
        EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << c.pszCode;
        STVu& v = tabVu[nRoute];
        v.wType = p.clResultat().wGetTypeMasque();
        const void* pBloc = p.clResultat().pGetPointeur();
        ASSERT_NE(pBloc, nullptr) << c.pszCode;
        const u32 nOctets = strblock::Header(pBloc)->nLength;
        if (v.wType == 16) {
          const auto* psz = static_cast<const wchar_t*>(pBloc);
          for (u32 i = 0; i < nOctets / sizeof(wchar_t); ++i) v.sTexte += static_cast<char>(psz[i]);
        } else {
          v.sTexte.assign(static_cast<const char*>(pBloc), nOctets);
        }
        v.nTenants = strblock::Header(pBloc)->nCount;
      }
      EXPECT_EQ(m_alloc.nBlocsVivants(), nVivants) << c.pszCode << " road " << nRoute;
    }
    for (const STVu& v : tabVu) {
      EXPECT_EQ(v.wType, c.wType) << c.pszCode;
      EXPECT_EQ(v.sTexte, c.sAttendu) << c.pszCode;
      EXPECT_EQ(v.nTenants, 1) << c.pszCode;
    }
  }
}

// An 8-bit string stored into an 8-bit local moves its block into it (as a
// wide one into a wide local), and an 8-bit local pushed shares its block
// without the variable's push: the local then holds what the general
// assignment (MoveVarLoc's, from the variable's push) gives, the old value
// shared elsewhere stays, no block is left behind.
TEST_F(IntegresAssembles, An8BitStringStoredIntoItsLocalHoldsWhatTheAssignmentGives) {
  struct STCas {
    const char* pszSource;  // pushes the value stored
    const char* pszAttendu;
  };
  const STCas tab[] = {
      // a built-in's result, owned by its slot
      {" PushVoid\n PushStrA \"a;bc;d\"\n PushInt 2\n PushStrA \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n", "bc"},
      // a constant, and another local's value (shared)
      {" PushStrA \"xyz\"\n", "xyz"},
      {" PushVarLoc o\n", "old"},
      // an empty field
      {" PushVoid\n PushStrA \"a;;d\"\n PushInt 2\n PushStrA \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n", ""},
  };
  const int nVivants = m_alloc.nBlocsVivants();
  for (const STCas& c : tab) {
    // a by StoVarLoc, b by the general assignment from c; o keeps a's old
    // value. The program returns a, or whether a = b and o is still "old".
    const std::string sDebut = std::string(
                                   ".locale a DSTRA\n.locale b DSTRA\n.locale c DSTRA\n.locale o DSTRA\n"
                                   " PushStrA \"old\"\n StoVarLoc a\n PushVarLoc a\n StoVarLoc o\n") +
                               c.pszSource + " StoVarLoc a\n" + c.pszSource + " StoVarLoc c\n MoveVarLoc c b\n";
    for (const bool bCompare : {false, true}) {
      const std::string sCode =
          sDebut + (bCompare ? " PushVarLoc a\n PushVarLoc b\n EquSTRAW\n PushVarLoc o\n PushStrA \"old\"\n EquSTRAW\n"
                               " And\n Return"
                             : " PushVarLoc a\n Return");
      {
        test::CProgrammeAsm p(sCode);
        ASSERT_EQ(p.sErreur(), "") << sCode;
        ASSERT_TRUE(p.bExecute(m_vm.pcl())) << sCode;
        EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << sCode;
        if (bCompare) {
          EXPECT_EQ(p.clResultat().Lit<u32>(), 1u) << sCode;
        } else {
          EXPECT_EQ(p.clResultat().wGetTypeMasque(), 19) << sCode;
          const auto* psz = static_cast<const char*>(p.clResultat().pGetPointeur());
          const std::string s = psz != nullptr ? std::string(psz, strblock::Header(psz)->nLength) : std::string();
          EXPECT_EQ(s, c.pszAttendu) << sCode;
          // The local's hold and the result's.
          if (psz != nullptr) EXPECT_LE(strblock::Header(psz)->nCount, 2) << sCode;
        }
      }
      EXPECT_EQ(m_alloc.nBlocsVivants(), nVivants) << sCode;
    }
  }
}

}  // namespace
}  // namespace vj
