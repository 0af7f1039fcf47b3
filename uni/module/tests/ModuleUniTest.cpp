// The library's entry points as another library reaches them: objects 76
// and 77 by number, messages through command 3, a start that may be called
// again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "util/errors/MessageResources.h"

namespace {

// Loads the built library at run time and calls it through its exported C names, as a separate
// library would.
class ModuleUni : public testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the functions at load time, so an unresolved one fails here and not in the
    // middle of a test.
    m_h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr) << dlerror();
    m_pfnQuery = reinterpret_cast<void* (*)(int)>(dlsym(m_h, "pQueryProxy"));
    // The arguments are plain longs, and a record travels as its address: a long has to be wide
    // enough for a pointer.
    m_pfnCommande = reinterpret_cast<long (*)(long, long)>(dlsym(m_h, "CommandeComposante"));
    ASSERT_TRUE(m_pfnQuery != nullptr && m_pfnCommande != nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle may be null.
    if (m_h != nullptr) dlclose(m_h);
  }
  // Message n loaded through command 3 into a buffer of nCapacite.
  long nCharge(unsigned int n, wchar_t* psz, unsigned int nCapacite) {
    vj::STCommandeRessource st{};
    st.dwTaille = sizeof(st);
    st.dwNumero = n;
    st.pszBuffer = psz;
    st.dwCapacite = nCapacite;
    const long nRetour = m_pfnCommande(vj::kCOMMANDE_CHARGE_TEXTE, reinterpret_cast<long>(&st));
    // The length is returned and also stored in the record; the two must agree.
    EXPECT_EQ(nRetour, st.nResultat);
    return nRetour;
  }

  void* m_h = nullptr;
  void* (*m_pfnQuery)(int) = nullptr;
  long (*m_pfnCommande)(long, long) = nullptr;
};

TEST_F(ModuleUni, TheStartMayBeCalledAgainAndTheEndDoesNothing) {
  auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(m_h, "bInitLibrary"));
  auto pfnTerm = reinterpret_cast<void (*)()>(dlsym(m_h, "TermLibrary"));
  ASSERT_TRUE(pfnInit && pfnTerm);
  EXPECT_TRUE(pfnInit(nullptr));
  pfnTerm();
  EXPECT_TRUE(pfnInit(nullptr));
  // Its objects stay served: nothing was ended.
  EXPECT_NE(m_pfnQuery(76), nullptr);
  pfnTerm();
}

TEST_F(ModuleUni, ObjectsSeventySixAndSeventySevenAreTheSameOnEveryCall) {
  void* pManager = m_pfnQuery(76);
  void* pRenderer = m_pfnQuery(77);
  ASSERT_NE(pManager, nullptr);
  ASSERT_NE(pRenderer, nullptr);
  EXPECT_NE(pManager, pRenderer);
  EXPECT_EQ(m_pfnQuery(76), pManager);
  EXPECT_EQ(m_pfnQuery(77), pRenderer);
  // The neighbours 75 and 78 check both ends of the range.
  for (int n : {-1, 0, 1, 60, 75, 78, 1000}) EXPECT_EQ(m_pfnQuery(n), nullptr) << n;
}

TEST_F(ModuleUni, EveryMessageOfTheErrorTableLoadsThroughCommandThree) {
  // These are the message numbers of gstErrorDef59.
  for (unsigned int n : {5313u, 5314u, 7747u, 7748u, 7749u, 7750u, 7751u, 7910u, 7911u, 7945u, 7946u}) {
    wchar_t sz[256] = {};
    const long nLongueur = nCharge(n, sz, 256);
    EXPECT_GT(nLongueur, 0) << n;
    EXPECT_EQ(static_cast<long>(std::wcslen(sz)), nLongueur) << n;
  }
}

TEST_F(ModuleUni, AMessageIsCutAtTheBufferSize) {
  wchar_t szEntier[256] = {};
  // The message must be longer than the small buffer, or nothing would be cut below.
  ASSERT_GT(nCharge(7747, szEntier, 256), 5);
  wchar_t sz[8];
  std::wmemset(sz, L'#', 8);
  // A capacity of 5 gives four characters and the terminator at index 4. The count returned leaves
  // out the terminator, and index 5 keeps its filler.
  EXPECT_EQ(nCharge(7747, sz, 5), 4);
  EXPECT_EQ(std::wstring(sz), std::wstring(szEntier, 4));
  EXPECT_EQ(sz[5], L'#');
  // Absent, or nowhere to write it: 0.
  EXPECT_EQ(nCharge(4242, sz, 8), 0);
  EXPECT_EQ(nCharge(7747, sz, 0), 0);
  // A null record address is answered with 0.
  EXPECT_EQ(m_pfnCommande(vj::kCOMMANDE_CHARGE_TEXTE, 0), 0);
}

TEST_F(ModuleUni, OnlyCommandsThreeAndFourAreAnswered) {
  // For this command 0 is a valid answer, so an absent message gives -1.
  EXPECT_GE(m_pfnCommande(vj::kCOMMANDE_UTILISATION, 7747), 0);
  EXPECT_EQ(m_pfnCommande(vj::kCOMMANDE_UTILISATION, 4242), -1);
  // No message file and no string loader: the library reads its own block.
  EXPECT_EQ(m_pfnCommande(vj::kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(L"/nowhere.vjm")), 0);
  EXPECT_EQ(m_pfnCommande(vj::kCOMMANDE_ENREGISTRE_VJM, 0), 0);
  EXPECT_EQ(m_pfnCommande(99, 0), 0);
}

}  // namespace
