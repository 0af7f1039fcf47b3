// The context's saved positions over a real data file: a restore that puts
// the record and the browse back and drops its handle, one that keeps it,
// the new-record mark of a save made after a reset, the proportional moves'
// bounds, the table controls' copies and the questions on handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLParseCtx.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CRecord.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kPOSITIONS_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n";

constexpr int kPOSITIONS_PRECISION = 1041;

}  // namespace

class ContextePositions : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kPOSITIONS_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  void TearDown() override { m_pclContexte.reset(); }
  bool bAjoute(i64 nId, const char* pszNom) {
    CAny clId = AnyEntier(9, static_cast<u64>(nId));
    CAny clNom = AnyTexte(CXYString<char>(pszNom));
    return ctx().bHRAZ(L"Client", nullptr) && ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1) &&
           ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1) && ctx().bHAjoute(L"Client", 0);
  }
  // Records 1 to 4: Alpha, Beta, Delta, Gamma.
  void Remplit() {
    const char* apsz[] = {"Alpha", "Beta", "Delta", "Gamma"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(bAjoute(i + 1, apsz[i])) << nErreur();
  }
  i64 nId() {
    i64 n = 0;
    std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  int nRecords() {
    int n = 0;
    for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b; b = ctx().bHLitSuivant(L"Client", L"IDClient", 0))
      ++n;
    return n;
  }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContextePositions, ARestorePutsRecordAndBrowseBackAndDropsTheHandleUnlessOptionTwo) {
  Remplit();
  for (const wchar_t* pszRubrique : {L"Nom", L"", L"*"}) {
    ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"Nom", 0));
    ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    int h = 0;
    ASSERT_TRUE(ctx().bHSauvePosition(&h, L"Client", pszRubrique)) << nErreur();
    EXPECT_GE(h, 1);
    long long n = 0;
    EXPECT_TRUE(ctx().bHNumEnrPosition(&n, h));
    EXPECT_EQ(n, 2);
    wchar_t szNom[4];
    EXPECT_TRUE(ctx().bHFichierPosition(szNom, 4, h));
    EXPECT_STREQ(szNom, L"Cli");
    ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    EXPECT_EQ(nId(), 4);
    // Option 2: back, and the handle stays.
    ASSERT_TRUE(ctx().bHRetourPosition(h, 2)) << pszRubrique << " " << nErreur();
    EXPECT_EQ(nId(), 2);
    ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    EXPECT_EQ(nId(), 3);
    // Options 0: back again, the browse goes on from there, the handle goes.
    ASSERT_TRUE(ctx().bHRetourPosition(h, 0)) << nErreur();
    EXPECT_EQ(nId(), 2);
    EXPECT_TRUE(ctx().bHNumEnr(&n, L"Client"));
    EXPECT_EQ(n, 2);
    ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    EXPECT_EQ(nId(), 3) << pszRubrique;
    EXPECT_FALSE(ctx().bHRetourPosition(h, 0));
    EXPECT_EQ(nErreurLevee(), 72314u);
    EXPECT_FALSE(ctx().bHNumEnrPosition(&n, h));
    EXPECT_EQ(n, -1);
  }
}

TEST_F(ContextePositions, ARecordReadByNumberComesBackWithThePositionsOfEveryKey) {
  Remplit();
  ASSERT_TRUE(ctx().bHLit(L"Client", 3, 0)) << nErreur();
  int h = 0;
  ASSERT_TRUE(ctx().bHSauvePosition(&h, L"Client", L"")) << nErreur();
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  ASSERT_TRUE(ctx().bHRetourPosition(h, 0)) << nErreur();
  EXPECT_EQ(nId(), 3);
}

TEST_F(ContextePositions, BadOptionsAreRefused) {
  Remplit();
  int h = 0;
  EXPECT_FALSE(ctx().bHSauvePositionEx(&h, L"Client", L"", 4));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(h, -1);
  ASSERT_TRUE(ctx().bHSauvePositionEx(&h, L"Client", L"", 3)) << nErreur();
  EXPECT_FALSE(ctx().bHRetourPosition(h, 16));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_TRUE(ctx().bHLiberePosition(h));
  EXPECT_FALSE(ctx().bHLiberePosition(h));
  EXPECT_EQ(nErreurLevee(), 72314u);
}

TEST_F(ContextePositions, ASaveAfterAResetBringsBackTheNewRecordMarkSoThatASaveAdds) {
  Remplit();
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  int h = 0;
  ASSERT_TRUE(ctx().bHSauvePosition(&h, L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  EXPECT_FALSE(ctx().xpclGetUserDataAccess(L"Client")->bNewRecord());
  ASSERT_TRUE(ctx().bHRetourPosition(h, 0)) << nErreur();
  EXPECT_TRUE(ctx().xpclGetUserDataAccess(L"Client")->bNewRecord());
  CAny clId = AnyEntier(9, 9);
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
  ASSERT_TRUE(ctx().bHEnregistre(L"Client", 0)) << nErreur();
  EXPECT_EQ(nRecords(), 5);
}

TEST_F(ContextePositions, AProportionalMoveTakesOneToAThousand) {
  Remplit();
  struct {
    int nPosition;
    bool bAccepte;
  } const kCas[] = {{0, false}, {1, true}, {1000, true}, {1001, false}};
  for (const auto& c : kCas) {
    const bool b = ctx().bHPositionne(L"Client", L"IDClient", c.nPosition, kPOSITIONS_PRECISION);
    if (c.bAccepte) {
      EXPECT_NE(nErreurLevee(), 72303u) << c.nPosition;
      EXPECT_EQ(nNiveau(), 1) << c.nPosition;
    } else {
      EXPECT_FALSE(b);
      EXPECT_EQ(nErreurLevee(), 72303u) << c.nPosition;
      const std::wstring sMessage = ctx().pclGetContextError()->pszGetUserMessage();
      EXPECT_NE(sMessage.find(std::to_wstring(c.nPosition) + L" is outside 1 to 1000"), std::wstring::npos);
    }
  }
  EXPECT_TRUE(ctx().bHPositionne(L"Client", L"IDClient", 1, kPOSITIONS_PRECISION));
  EXPECT_EQ(nId(), 1);
  EXPECT_FALSE(ctx().bHPositionne(L"Client", L"IDClient", 500, 1043));
  EXPECT_EQ(nErreurLevee(), 72302u);
  int n = 0;
  EXPECT_TRUE(ctx().bHPositionCourante(&n, L"Client", L"IDClient", kPOSITIONS_PRECISION)) << nErreur();
  EXPECT_GE(n, 0);
  EXPECT_FALSE(ctx().bHPositionCourante(&n, L"Client", L"IDClient", 1039));
  EXPECT_EQ(n, -1);
}

TEST_F(ContextePositions, TableControlCopiesOutliveTheReleaseOfOneHandle) {
  Remplit();
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"IDClient", 0));
  int h = 0;
  ASSERT_TRUE(ctx().bHSauveTablePosition(&h, L"Client", L"IDClient")) << nErreur();
  int hCopie = 0;
  ASSERT_TRUE(ctx().bHCopieTablePosition(&hCopie, h));
  EXPECT_NE(hCopie, h);
  EXPECT_TRUE(ctx().bCompareTablePosition(h, hCopie));
  ASSERT_TRUE(ctx().bHLibereTablePosition(h));
  EXPECT_FALSE(ctx().bHTablePositionValide(h));
  EXPECT_TRUE(ctx().bHTablePositionValide(hCopie));
  ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"IDClient", 0));
  ASSERT_TRUE(ctx().bHRetourTablePosition(hCopie, 0)) << nErreur();
  EXPECT_EQ(nId(), 2);
  // A question on a handle without position changes no error.
  EXPECT_FALSE(ctx().bHRetourPosition(77, 0));
  EXPECT_FALSE(ctx().bHTablePositionValide(0));
  EXPECT_FALSE(ctx().bHTablePositionValide(hCopie));
  EXPECT_EQ(nErreurLevee(), 72314u);
}

TEST_F(ContextePositions, TheOldSyntaxSaveAndRestoreKeepTheHandleInTheBrowseState) {
  Remplit();
  void* p = nullptr;
  ASSERT_TRUE(ctx().bKL_HLitPremier(&p, L"Client", L"IDClient", 0)) << nErreur();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ctx().bKL_HSauvePosition(p)) << nErreur();
  EXPECT_GE(static_cast<CKLParseCtx*>(p)->nGetPosition(), 1);
  ASSERT_TRUE(ctx().bKL_HLitSuivant(&p, 0));
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(ctx().bKL_HRetourPosition(p, 2)) << nErreur();
  EXPECT_EQ(nId(), 1);
  EXPECT_TRUE(ctx().bKL_HRetourPosition(p, 0)) << nErreur();
  EXPECT_EQ(static_cast<CKLParseCtx*>(p)->nGetPosition(), -1);
  ctx().KL_FreeParseCtx(&p);
}

}  // namespace vj::test

namespace vj::test {

TEST_F(ContextePositions, TheOldRestoreTakesTheLastSavedPositionOnceAndVirtualMovesAreLocal) {
  Remplit();
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0));
  int h = 0;
  ASSERT_TRUE(ctx().bHSauvePosition(&h, L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHLit(L"Client", 4, 0));
  ASSERT_TRUE(ctx().bHRetourPosition_55(L"Client")) << nErreur();
  EXPECT_EQ(nId(), 2);
  EXPECT_FALSE(ctx().bHRetourPosition_55(L"Client"));
  EXPECT_EQ(nErreurLevee(), 72314u);
  EXPECT_TRUE(ctx().bTableVirtualMoveSupported(L"Client"));
  long long n = 0;
  EXPECT_TRUE(ctx().bHTableVirtualMove(L"Client", L"IDClient", &n, 0)) << nErreur();
  EXPECT_EQ(n, 0);
}

}  // namespace vj::test
