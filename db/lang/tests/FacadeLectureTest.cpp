// The reading, browsing and searching functions of the language through
// the component over a real engine context and data file: the values that
// stand for omitted arguments, the composite searches, the positions and
// the errors that reach the language.
#include <gtest/gtest.h>

#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

constexpr const char* kFACADE_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "rubrique Client NomVille id=14 type=2 taille=50 cle=2 composantes=256,512\n";

class FacadeLecture : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kFACADE_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    m_clVM.m_piContexte = m_pclContexte.get();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_pclAppel = std::make_unique<CAppelInstalleQB7>(m_clComposante, m_stAppel);
    // Records 1 to 4: Alpha Paris, Beta Lyon, Beta Nice, Gamma Rome.
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apsz[] = {"Alpha", "Beta", "Beta", "Gamma"};
    const char* apszVille[] = {"Paris", "Lyon", "Nice", "Rome"};
    for (int i = 0; i < 4; ++i) {
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = AnyTexte(CXYString<char>(apsz[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      CAny clVille = AnyTexte(CXYString<char>(apszVille[i]));
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  void TearDown() override {
    m_pclAppel.reset();
    m_pclContexte.reset();
  }
  // The identifier of the current record.
  i64 nId() {
    i64 n = 0;
    std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  // The error the language sees, by the number it was raised with.
  unsigned int nErreurComposante() { return m_clComposante.pclGetError()->nGetDetailId(); }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CComposanteQuillbase m_clComposante;
  CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel;
  std::unique_ptr<CAppelInstalleQB7> m_pclAppel;
};

TEST_F(FacadeLecture, OmittedArgumentsBrowseTheAccessUsedLastInItsOrder) {
  ASSERT_TRUE(m_clComposante.HLitDernier(L"Client", L"Nom"));
  EXPECT_EQ(nId(), 4);
  // No file, no key: the access used last, in its current order.
  ASSERT_TRUE(m_clComposante.HLitPremier());
  EXPECT_EQ(nId(), 1);
  EXPECT_TRUE(m_clComposante.HAvance(L"Client"));
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(m_clComposante.HAvance(L"Client"));
  EXPECT_EQ(nId(), 3);
  EXPECT_TRUE(m_clComposante.HRecule(L"Client", 2LL));
  EXPECT_EQ(nId(), 1);
  EXPECT_FALSE(m_clComposante.HEnDehors());
  EXPECT_EQ(m_clComposante.HEtat(L"Client", 2LL), 1);
  // Past the end: false with no error.
  EXPECT_TRUE(m_clComposante.HLitDernier(L"Client"));
  EXPECT_FALSE(m_clComposante.HLitSuivant(L"Client"));
  EXPECT_TRUE(m_clComposante.HEnDehors(L"Client"));
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(FacadeLecture, ErrorsReachTheLanguageWithTheEnginesNumbers) {
  // A negative record number: the engine's own 72304.
  EXPECT_FALSE(m_clComposante.HLit(L"Client", -3LL));
  EXPECT_EQ(nErreurComposante(), 72304u);
  m_clComposante.RAZError();
  EXPECT_FALSE(m_clComposante.HLitPremier(L"Client", L"Nom", 0x1000ULL));
  EXPECT_EQ(nErreurComposante(), 72302u);
  m_clComposante.RAZError();
  EXPECT_EQ(m_clComposante.HEtat(L"Client", -1LL), 64);
  EXPECT_EQ(nErreurComposante(), 72304u);
}

// The search that locks without reading: positioned on the record found,
// the current record not read; not found, false and no error.
TEST_F(FacadeLecture, TheLockingSearchWithoutReadingPositionsAndReadsNothing) {
  ASSERT_TRUE(m_clComposante.HLit(L"Client", 1LL));
  const CAny clBeta = AnyTexte(CXYString<char>("Beta"));
  ASSERT_TRUE(m_clComposante.HRechercheBloque(L"Client", L"Nom", &clBeta)) << nErreurComposante();
  EXPECT_TRUE(m_clComposante.HTrouve(L"Client"));
  EXPECT_EQ(nId(), 1);
  const CAny clAbsent = AnyTexte(CXYString<char>("Zeta"));
  EXPECT_FALSE(m_clComposante.HRechercheBloque(L"Client", L"Nom", &clAbsent));
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_FALSE(m_clComposante.HTrouve(L"Client"));
  EXPECT_TRUE(m_clComposante.HDebloqueFichier(L"Client"));
}

TEST_F(FacadeLecture, SearchesBySingleAndCompositeValues) {
  const CAny clBeta = AnyTexte(CXYString<char>("Beta"));
  ASSERT_TRUE(m_clComposante.HLitRecherchePremier(L"Client", L"Nom", &clBeta, 0x80ULL));
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(m_clComposante.HLitRechercheDernier(L"Client", L"Nom", &clBeta));
  EXPECT_EQ(nId(), 3);
  // The components of the key: the value built, then searched.
  CAny aclValeurs[2] = {AnyTexte(CXYString<char>("Beta")), AnyTexte(CXYString<char>("Nice"))};
  STTabAny st{aclValeurs, 2};
  ASSERT_TRUE(m_clComposante.HLitRecherchePremier(L"Client", L"NomVille", st, 0x80ULL)) << nErreurComposante();
  EXPECT_EQ(nId(), 3);
  ASSERT_TRUE(m_clComposante.HLit(L"Client", 1LL));
  EXPECT_TRUE(m_clComposante.HLitRecherche(L"Client", L"NomVille", st));
  EXPECT_EQ(nId(), 3);
  EXPECT_TRUE(m_clComposante.HRechercheDernier(L"Client", L"NomVille", st));
  // Not found: false, no error.
  CAny aclAbsent[2] = {AnyTexte(CXYString<char>("Beta")), AnyTexte(CXYString<char>("Rome"))};
  EXPECT_FALSE(m_clComposante.HLitRecherchePremier(L"Client", L"NomVille", STTabAny{aclAbsent, 2}, 0x80ULL));
  EXPECT_EQ(m_clComposante.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_FALSE(m_clComposante.HTrouve(L"Client"));
  // A value that cannot be built (no key): the building's error, no search.
  EXPECT_TRUE(m_clComposante.HLit(L"Client", 1LL));
  EXPECT_FALSE(m_clComposante.HLitRecherchePremier(L"Client", L"Ville", st, 0x80ULL));
  EXPECT_EQ(nErreurComposante(), 71027u);
  EXPECT_EQ(nId(), 1);
}

}  // namespace

}  // namespace vj::test
