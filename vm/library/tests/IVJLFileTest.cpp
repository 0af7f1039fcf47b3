// A library file seen through its abstract face: the fields of an entry,
// the sizes and absolute offsets of its parts, and the creation operations
// of a writer, which this read-only reader refuses. Libraries inside an
// executable are not read on this platform.
#include "vm/library/IVJLFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "vm/library/CVJLFile.h"

namespace vj {
namespace {

class FaceVJL : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clDossier.bCree()); }
  test::CDossierTemporaire m_clDossier;
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(FaceVJL, EntriesAreReadThroughTheFace) {
  test::CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"FEN", .sNomPhysique = L"FEN.WDW", .nType = 2, .nFlags = 1,
            .tabLangues = {{1, "abc"}, {3, "defgh"}}, .tabRessources = {{1, "rr"}}, .sCode = "code!", .sDesc = "d"});
  ASSERT_TRUE(f.bEcrit(m_clDossier.A("LIB.VJL")));
  CVJLFile cl;
  ASSERT_TRUE(cl.bOpen(m_clDossier.W(L"LIB.VJL").c_str(), 0));
  const IVJLFile& i = cl;
  CVJLIndex* p = cl.pclGetIndexFile(0);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(i.pszGetNomLogique(p), L"FEN");
  EXPECT_STREQ(i.pszGetNomPhysique(p), L"FEN.WDW");
  EXPECT_EQ(i.eGetType(p), 2u);
  EXPECT_EQ(i.eGetFlag(p), 1u);
  EXPECT_EQ(i.dwGetTaille(p), 3u);
  EXPECT_EQ(i.dwGetTailleML(p, 1), 5u);
  EXPECT_EQ(i.vdwGetTailleTotal(p), 8u);
  EXPECT_EQ(i.vnGetNbPartieRessource(p), 1);
  EXPECT_EQ(i.vdwGetTailleRessourceTotal(p), 2u);
  EXPECT_EQ(i.dwGetTailleCode(p), 5u);
  EXPECT_EQ(i.dwGetTailleDesc(p), 1u);
  // Absolute offsets: the bytes of each part lie there in the file.
  CSimpleBuffer b;
  ASSERT_TRUE(cl.bGetCodeElement(p, &b, 0));
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "code!");
  EXPECT_EQ(i.oGetOffset(p), cl.oGetOffsetML(p, 0));
  EXPECT_LT(i.oGetOffset(p), i.oGetOffsetML(p, 1));
  // Without external information.
  EXPECT_EQ(i.veGetTypeNomPhysiqueExecution(p), 0u);
  EXPECT_STREQ(i.vpszGetNomPhysiqueExecution(p), L"");
  EXPECT_STREQ(i.vpszGetNomPhysiqueExtraction(p), L"");
}

TEST_F(FaceVJL, TheReaderRefusesEveryCreationAndIgnoresBlocks) {
  CVJLFile cl;
  IVJLFile& i = cl;
  CSimpleBuffer b(4);
  EXPECT_FALSE(i.bStartCreateVJL(L"/tmp/x.VJL"));
  EXPECT_FALSE(i.bEndCreateVJL());
  EXPECT_FALSE(i.bAddBlocCode(nullptr, &b));
  EXPECT_FALSE(i.vbAjouteBlocDesc(nullptr, &b));
  EXPECT_FALSE(i.bAjouteSignatureMAJ(nullptr, &b));
  EXPECT_EQ(i.bAddSimpleBuffer(L"A", L"A.WDW", 2, &b), nullptr);
  EXPECT_EQ(i.bAddSimpleBuffer_OBSOLETE(L"A", L"A.WDW", 2, &b), nullptr);
  EXPECT_EQ(i.bAddSimpleBufferML_OBSOLETE(L"A", L"A.WDW", 2, &b, 1), nullptr);
  EXPECT_EQ(i.bAddVJFile(L"A", L"/tmp/A", 2), nullptr);
  EXPECT_FALSE(i.bAddRessourceML(nullptr, &b, 1));
  EXPECT_FALSE(i.bDebutCreationComposant(L"C"));
  EXPECT_FALSE(i.bSetBufferProjet(&b));
  EXPECT_EQ(i.piConstruitTraduction(L"/tmp/x.vjkt"), nullptr);
  CVJBuffer clBloc;
  i.SetBufferComposant(clBloc);
  EXPECT_EQ(cl.clGetBufferComposant().dwGetSize(), 0u);
  EXPECT_FALSE(cl.bOuvreEXE(L"/usr/bin/true"));
  EXPECT_FALSE(cl.bOuvreEXE());
}

}  // namespace
}  // namespace vj
