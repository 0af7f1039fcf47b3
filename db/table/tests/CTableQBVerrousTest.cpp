// The local table's locks: records, whole files, the mono-user lock, the
// no-modification mode, and what a failed file lock leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/tests/TableTexteIntegralTest.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

// A refusal of the lock tables: another context or process holds the lock.
class VerrousTableLocale : public FichiersQB {
 protected:
  // Three records in a keyed table added through the cursor, then the
  // local table opened over them for two contexts.
  void SetUp() override {
    try {
      Prepare();
    } catch (const CXError& e) {
      std::wstring s = e.pszGetUserMessage(); FAIL() << e.nGetUserErrorCode() << " " << std::string(s.begin(), s.end()) << " " << e.nGetErrorId(0);
    }
  }
  void Prepare() {
    FichiersQB::SetUp();
    m_pclDesc = pclDescriptionTest();
    m_pclDesc->dwAddRef();
    {
      CTableLocaleEcrite cl(m_pclDesc, W(L"client").c_str());
      const u8 aby[22] = {'a'};
      for (int i = 0; i < 3; ++i) cl.nAjoute(aby, sizeof(aby));
    }
    m_pclTable = std::make_unique<CTableQB>(W(L"client").c_str(), 1031, 1);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclTable->xHOuvre(&m_clAcces1, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclTable->xHOuvre(&m_clAcces2, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  }
  void TearDown() override {
    m_pclTable.reset();
    m_pclDesc->dwRelease();
  }
  int eFichier(unsigned int nCtx) const { return m_pclTable->pclGetFic()->pclGetLocks()->eGetLockTypeOnFile(nCtx); }
  int eIndex(unsigned int nCtx) const { return m_pclTable->pclGetNdx()->pclGetLocks()->eGetLockTypeOnFile(nCtx); }

  CTableDesc* m_pclDesc = nullptr;
  CContext m_clContexte1{1};
  CContext m_clContexte2{2};
  CDataAccess m_clAcces1{L"CLIENT", nullptr, &m_clContexte1};
  CDataAccess m_clAcces2{L"CLIENT", nullptr, &m_clContexte2};
  std::unique_ptr<CTableQB> m_pclTable;
};

}  // namespace

TEST_F(VerrousTableLocale, RecordLocksKeepOtherContextsOut) {
  CTableQB& cl = *m_pclTable;
  EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces1, 2, CLocks::LT_W), CLocks::LT_NONE);
  EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces1, 2, CLocks::LT_NONE), CLocks::LT_W);
  EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueNumEnr(&m_clAcces2, 2, CLocks::LT_W); }), 71313u);
  cl.__xChangeLockRecNum(&m_clAcces1, 2, CLocks::LT_W, CLocks::LT_NONE);
  EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces2, 2, CLocks::LT_W), CLocks::LT_NONE);
  cl.xHDebloqueNumEnr(&m_clAcces2, 2);
  for (const i64 n : {i64{0}, i64{-1}, i64{4}}) {
    EXPECT_THROW(cl.xeHBloqueNumEnr(&m_clAcces1, n, CLocks::LT_W), CXException_EOF) << n;
    EXPECT_THROW(cl.xHDebloqueNumEnr(&m_clAcces1, n), CXException_EOF) << n;
  }
}

TEST_F(VerrousTableLocale, FileLocksTakeTheIndexFileAlong) {
  CTableQB& cl = *m_pclTable;
  EXPECT_EQ(cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_RW), 0);
  EXPECT_EQ(eIndex(1), CLocks::LT_RW);
  int eAvant = -1;
  EXPECT_FALSE(cl.__xbIncreaseLock(&m_clAcces1, CLocks::LT_W, &eAvant));
  EXPECT_EQ(eAvant, CLocks::LT_RW);
  cl.__xUnincreaseLock(&m_clAcces1, eAvant, false);
  EXPECT_EQ(eFichier(1), CLocks::LT_RW);
  EXPECT_EQ(cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_W), CLocks::LT_RW);
  EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueFichier(&m_clAcces2, CLocks::LT_W); }), 71302u);
  cl.xHDebloqueFichier(&m_clAcces1);
  EXPECT_EQ(eFichier(1), 0);
  EXPECT_EQ(eIndex(1), 0);
  // Raised and put back.
  EXPECT_TRUE(cl.__xbIncreaseLock(&m_clAcces2, CLocks::LT_W, &eAvant));
  EXPECT_EQ(eAvant, 0);
  EXPECT_EQ(eFichier(2), CLocks::LT_W);
  cl.__xUnincreaseLock(&m_clAcces2, eAvant, true);
  EXPECT_EQ(eFichier(2), 0);
}

TEST_F(VerrousTableLocale, AFailedIndexLockPutsTheDataFileLockBack) {
  CTableQB& cl = *m_pclTable;
  // Another context holds the index file alone.
  (void)cl.pclGetNdx()->pclGetLocks()->xeLockFile(&m_clAcces2, 2, CLocks::LT_RW);
  EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_W); }), 71301u);
  EXPECT_EQ(eFichier(1), 0);
  // Nothing of the failed lock is left: the other context takes the data file.
  EXPECT_EQ(cl.pclGetFic()->pclGetLocks()->xeLockFile(&m_clAcces2, 2, CLocks::LT_RW), 0);
  cl.pclGetFic()->pclGetLocks()->xUnlockFile(2, CLocks::LT_NONE, 16);
  // A prior lock of the data file is put back as it was.
  EXPECT_EQ(cl.pclGetFic()->pclGetLocks()->xeLockFile(&m_clAcces1, 1, CLocks::LT_W), 0);
  EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_RW); }), 71301u);
  EXPECT_EQ(eFichier(1), CLocks::LT_W);
}

TEST_F(VerrousTableLocale, NoModificationModeAndReleases) {
  CTableQB& cl = *m_pclTable;
  (void)cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_W);
  cl.xHInterditModif(&m_clAcces1, false);
  EXPECT_TRUE(cl.pclGetFic()->bHInterditModifActive(&m_clAcces1));
  EXPECT_EQ(eFichier(1), 0);
  // A file lock leaves the mode first.
  (void)cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_W);
  EXPECT_FALSE(cl.pclGetFic()->bHInterditModifActive(&m_clAcces1));
  (void)cl.xeHBloqueNumEnr(&m_clAcces1, 1, CLocks::LT_W);
  cl.xDeleteAllLocks(1u);
  EXPECT_EQ(eFichier(1), 0);
  EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces2, 1, CLocks::LT_W), CLocks::LT_NONE);
  cl.__xDeleteAllLocks();
  EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces1, 1, CLocks::LT_NONE), CLocks::LT_NONE);
  // A closed table has nothing to release.
  cl.__CloseFiles();
  cl.xDeleteAllLocks(1u);
  cl.xDeleteAllLocks(&m_clAcces1, 1);
  cl.__xDeleteAllLocks();
}

TEST_F(VerrousTableLocale, TheMonoUserModeLocksEveryFileForOneContext) {
  CTableQB& cl = *m_pclTable;
  EXPECT_EQ(cl.xeSetMode(1, 1030, 1), 1031);
  EXPECT_TRUE(cl.pclGetFic()->pclGetLocks()->bMonoUser());
  EXPECT_TRUE(cl.pclGetNdx()->pclGetLocks()->bMonoUser());
  // No-modification does nothing in this mode.
  cl.xHInterditModif(&m_clAcces1, false);
  EXPECT_FALSE(cl.pclGetFic()->bHInterditModifActive(&m_clAcces1));
  cl.xHFinInterditModif(&m_clAcces1);
  EXPECT_EQ(cl.xeSetMode(1, 1031, 1), 1030);
  EXPECT_FALSE(cl.pclGetFic()->pclGetLocks()->bMonoUser());
  EXPECT_EQ(cl.xeHBloqueFichier(&m_clAcces2, CLocks::LT_RW), 0);
}

// The mono-user lock of all files refused at the full-text file, the last
// one taken: every file locked before it is given back, the memo file too,
// so that another context can use each of them.
TEST_F(FichiersQB, AMonoUserLockRefusedAtTheLastFileLeavesNoFileLocked) {
  CTableDesc* pclDesc = pclDescTexteIntegral({}, false);
  pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabMemo();
  CTableQBOuverte clTable(W(L"textes"), pclDesc, L"TEXTES", true, CQBFile::HMODE_MULTI, true);
  CTableQB& cl = *clTable.pclTable();
  ASSERT_NE(cl.pclGetMmo(), nullptr);
  ASSERT_TRUE(cl.pclGetMmo()->bIsOpen());
  ASSERT_NE(cl.pclGetFTX(), nullptr);
  ASSERT_TRUE(cl.pclGetFTX()->bIsOpen());
  CContext clContexte2(2);
  CDataAccess clAcces2(L"TEXTES", nullptr, &clContexte2);
  (void)cl.pclGetFTX()->pclGetLocks()->xeLockFile(&clAcces2, 2, CLocks::LT_RW);
  EXPECT_NE(nErreurDe([&] { cl.__xLockAllFile(1); }), 0u);
  for (CQBFile* pcl : {static_cast<CQBFile*>(cl.pclGetFic()), static_cast<CQBFile*>(cl.pclGetNdx()),
                       static_cast<CQBFile*>(cl.pclGetMmo())}) {
    EXPECT_FALSE(pcl->pclGetLocks()->bMonoUser()) << pcl->pszGetNomFichier();
    EXPECT_EQ(pcl->pclGetLocks()->xeLockFile(&clAcces2, 2, CLocks::LT_RW), 0) << pcl->pszGetNomFichier();
    pcl->pclGetLocks()->xUnlockFile(2, CLocks::LT_NONE, 16);
  }
  cl.pclGetFTX()->pclGetLocks()->xUnlockFile(2, CLocks::LT_NONE, 16);
}

// A mono-user open refused because another process keeps the files to
// itself leaves none of them open: the failed open holds nothing.
TEST_F(VerrousTableLocale, AMonoUserOpenRefusedByAnotherProcessLeavesTheFilesClosed) {
  CQBManager clManager;
  struct STInstalle {
    explicit STInstalle(CQBManager* pcl) { gpclQBManager = pcl; }
    ~STInstalle() { gpclQBManager = nullptr; }
  } stInstalle(&clManager);
  clManager.SetHNbEssais(0);  // one try
  CProcessusEnfant clEnfant([&] {
    CContext clContexte(5);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    CTableQB cl(W(L"client").c_str(), 1030, 1);
    cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();  // until the parent kills it
    return 0;
  });
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CContext clContexte3(3);
  CDataAccess clAcces3(L"CLIENT", nullptr, &clContexte3);
  CTableQB cl(W(L"client").c_str(), 1030, 1);
  cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  EXPECT_NE(nErreurDe([&] { cl.xHOuvre(&clAcces3, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }), 0u);
  EXPECT_FALSE(cl.pclGetFic()->bIsOpen());
  EXPECT_FALSE(cl.pclGetNdx()->bIsOpen());
  clEnfant.Tue();
  // Given back, the same open goes through.
  cl.xHOuvre(&clAcces3, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  EXPECT_TRUE(cl.pclGetFic()->pclGetLocks()->bMonoUser());
  cl.xDeleteAllLocks(3u);
  cl.__xUnlockAllFile(3);
}

namespace {

// What the test runs at the creation's point (the files made and shared,
// the mono-user lock not yet taken).
std::function<void()>* gpfnVTLPointCreation = nullptr;
void VTL_PointCreation() {
  if (gpfnVTLPointCreation != nullptr) (*gpfnVTLPointCreation)();
}

}  // namespace

// A mono-user creation whose new files another process took between their
// making and the lock is refused and leaves them closed: no handle of the
// failed creation stays, so that the other process, once it lets them go,
// or a third one can make them anew (an exclusive open, which a handle left
// behind refuses).
TEST_F(VerrousTableLocale, AMonoUserCreationRefusedByAnotherProcessLeavesTheFilesClosed) {
  CQBManager clManager;
  struct STInstalle {
    explicit STInstalle(CQBManager* pcl) { gpclQBManager = pcl; }
    ~STInstalle() {
      CTableQB::ms_pfnPointCreation.store(nullptr);
      gpfnVTLPointCreation = nullptr;
      gpclQBManager = nullptr;
    }
  } stInstalle(&clManager);
  clManager.SetHNbEssais(0);  // one try
  // In a child: the table opened mono-user, or made anew, then fn run with
  // the files still held.
  const auto Ouvre = [&](int eMode, bool bCree, const std::function<void()>& fn) {
    CContext clContexte(5);
    CDataAccess clAcces(L"NEUVE", nullptr, &clContexte);
    CTableQB cl(W(L"neuve").c_str(), eMode, 1);
    cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    if (bCree)
      cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
    else
      cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    fn();
  };
  std::unique_ptr<CProcessusEnfant> pclEnfant;
  std::function<void()> fnPoint = [&] {
    CTableQB::ms_pfnPointCreation.store(nullptr);
    pclEnfant = std::make_unique<CProcessusEnfant>([&] {
      Ouvre(1030, false, [] {
        CProcessusEnfant::Rapporte(1);
        for (;;) ::pause();  // until the parent kills it
      });
      return 0;
    });
    EXPECT_TRUE(pclEnfant->bAttendRapports(1, 120000));
  };
  gpfnVTLPointCreation = &fnPoint;
  CTableQB::ms_pfnPointCreation.store(&VTL_PointCreation);
  CContext clContexte3(3);
  CDataAccess clAcces3(L"NEUVE", nullptr, &clContexte3);
  CTableQB cl(W(L"neuve").c_str(), 1030, 1);
  cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  EXPECT_NE(nErreurDe([&] { cl.xHCreation(&clAcces3, CCreateParameters{}, nullptr); }), 0u);
  ASSERT_NE(pclEnfant, nullptr);
  EXPECT_FALSE(cl.pclGetFic()->bIsOpen());
  EXPECT_FALSE(cl.pclGetNdx()->bIsOpen());
  pclEnfant->Tue();
  // Nothing of the refused creation keeps the files: another process makes
  // them anew.
  CProcessusEnfant clAutre([&] {
    Ouvre(1031, true, [] {});
    return 0;
  });
  EXPECT_EQ(clAutre.nAttend(), 0);
}

TEST_F(VerrousTableLocale, AnotherProcessSeesTheLocks) {
  CQBManager clManager;
  struct STInstalle {
    explicit STInstalle(CQBManager* pcl) { gpclQBManager = pcl; }
    ~STInstalle() { gpclQBManager = nullptr; }
  } stInstalle(&clManager);
  clManager.SetHNbEssais(0);  // one try
  for (const int eMode : {1031, 1030}) {
    CProcessusEnfant clEnfant([&] {
      CContext clContexte(5);
      CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
      CTableQB cl(W(L"client").c_str(), eMode, 1);
      cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
      cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
      if (eMode == 1031) (void)cl.xeHBloqueNumEnr(&clAcces, 2, CLocks::LT_W);
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();  // until the parent kills it
      return 0;
    });
    ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000)) << eMode;
    CTableQB& cl = *m_pclTable;
    // The record the other process holds, or every record of a file it
    // keeps to itself, is refused; with several users the others are free.
    EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueNumEnr(&m_clAcces1, 2, CLocks::LT_W); }), 71311u) << eMode;
    if (eMode == 1031) {
      // Read without a lock the record is there; a locking read is refused.
      EXPECT_EQ(nErreurDe([&] { cl.xHLit(&m_clAcces1, 2, 0x1, CLocks::LT_AUCUN, nullptr); }), 0u);
      EXPECT_EQ(nErreurDe([&] { cl.xHLit(&m_clAcces1, 2, 0x11, CLocks::LT_W, nullptr); }), 71311u);
      EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces1, 3, CLocks::LT_W), CLocks::LT_NONE);
      cl.xHDebloqueNumEnr(&m_clAcces1, 3);
    } else {
      EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueNumEnr(&m_clAcces1, 3, CLocks::LT_W); }), 71311u);
      EXPECT_EQ(nErreurDe([&] { cl.xeHBloqueFichier(&m_clAcces1, CLocks::LT_W); }), 71304u);
      EXPECT_EQ(eFichier(1), 0);
    }
    clEnfant.Tue();
    EXPECT_EQ(cl.xeHBloqueNumEnr(&m_clAcces1, 2, CLocks::LT_W), CLocks::LT_NONE) << eMode;
    cl.xHDebloqueNumEnr(&m_clAcces1, 2);
  }
}

}  // namespace vj::test
