// A record read in shared mode without its share byte, against another real
// process: the data file hands out a record copied out of its mapping only
// while no other process holds a byte of the header zone's mirror or of the
// record's (a lock on another record does not stop it), and the record and
// the zone in the mapping are still what was copied. A table of the other process's locks says when it
// may (and that the image is then the locked read's), the record kinds it
// never takes; a writer changing records while the reader reads them by
// number and by key shows no torn record and every change once reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

constexpr int kENREGISTREMENTS_SV = 40;
constexpr u32 kOFFSET_COMPTEUR_SV = 10;
constexpr u32 kOFFSET_VALEUR_SV = 14;

class LectureSansVerrou : public FichiersQB {
 protected:
  std::wstring sChemin() const { return W(L"client"); }

  // COMPTEUR v and VALEUR v times 1000003, so that a record cut between
  // two writes shows two values that do not go together.
  static void Ecrit(u8* p, i32 v) {
    const i64 w = static_cast<i64>(v) * 1000003;
    std::memcpy(p + kOFFSET_COMPTEUR_SV, &v, 4);
    std::memcpy(p + kOFFSET_VALEUR_SV, &w, 8);
  }
  static bool bEntier(const u8* p, i32* pv) {
    i32 v = 0;
    i64 w = 0;
    std::memcpy(&v, p + kOFFSET_COMPTEUR_SV, 4);
    std::memcpy(&w, p + kOFFSET_VALEUR_SV, 8);
    *pv = v;
    return w == static_cast<i64>(v) * 1000003;
  }
  // Records 1 to kENREGISTREMENTS_SV named in key order, record n's value n.
  void Remplit() {
    CTableIndexee cl(sChemin(), true);
    for (int n = 1; n <= kENREGISTREMENTS_SV; ++n) {
      char sz[11] = {};
      std::snprintf(sz, sizeof sz, "N%03d", n);
      ASSERT_EQ(cl.nAjoute(sz), n);
      cl.Modifie(n, [&](u8* p) { Ecrit(p, n); });
    }
  }
  static CFileFic* pclFic(const CTableIndexee& cl) { return cl.pclTable()->pclGetFic(); }
  // Record n by the road without a lock, into a record of the file's
  // layout: whether it was taken, its image and its value's two items.
  static bool bSansVerrou(const CTableIndexee& cl, i64 n, std::vector<u8>* pImage, i32* pv = nullptr,
                          bool* pbEntier = nullptr) {
    CRecordQB* pcl = pclFic(cl)->xpclCreateNewRecord();
    // As the access's road does first: the number checked against the
    // size the system gives (which the mapping's copies may then reach).
    bool bDansFichier = true;
    try {
      pclFic(cl)->xValidRecordNumber(n);
    } catch (...) {
      bDansFichier = false;
    }
    const bool b = bDansFichier && pclFic(cl)->bLitSansVerrou(n, pcl);
    pImage->assign(pcl->pbyGetImage(), pcl->pbyGetImage() + pcl->nGetSizeOnDisk());
    i32 v = 0;
    const bool bE = bEntier((*pcl)[0], &v);
    if (pv != nullptr) *pv = v;
    if (pbEntier != nullptr) *pbEntier = bE;
    pcl->dwRelease();
    return b;
  }
  // The last record read by the locked road: the file object then knows
  // the file to hold every record, and the mapping's copies reach them (a
  // record past what it knows is read by the call, which teaches it).
  static void Connait(const CTableIndexee& cl) { (void)tabVerrouille(cl, kENREGISTREMENTS_SV); }
  // Record n as the locked road reads it (its share byte taken); its image.
  static std::vector<u8> tabVerrouille(const CTableIndexee& cl, i64 n) {
    CRecordQB* pcl = pclFic(cl)->xpclCreateNewRecord();
    pclFic(cl)->xPrepareForReading(cl.pclAcces(), n);
    pclFic(cl)->__xReadRecord(cl.pclAcces(), n, pcl, 0);
    pclFic(cl)->xEndReading(cl.pclAcces(), n);
    std::vector<u8> tab(pcl->pbyGetImage(), pcl->pbyGetImage() + pcl->nGetSizeOnDisk());
    pcl->dwRelease();
    return tab;
  }
};

// What the other process holds, and whether record 20 may then be read
// without a lock (the locked read of a record a read-write lock holds
// refuses it; the others read it).
struct STCasVerrouSansVerrou {
  const char* pszNom;
  std::function<void(CTableIndexee&)> fPrend;
  std::function<void(CTableIndexee&)> fRend;
  bool bSansVerrou;
  bool bLisible;
};

}  // namespace

TEST_F(LectureSansVerrou, TheOtherProcesssLocksSayWhenARecordIsReadWithoutItsShareByte) {
  Remplit();
  const std::vector<STCasVerrouSansVerrou> tabCas = {
      {"nothing held", [](CTableIndexee&) {}, [](CTableIndexee&) {}, true, true},
      {"a write lock on the record",
       [](CTableIndexee& c) { c.pclTable()->xeHBloqueNumEnr(c.pclAcces(), 20, CLocks::LT_W); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueNumEnr(c.pclAcces(), 20); }, false, true},
      {"a read-write lock on the record",
       [](CTableIndexee& c) { c.pclTable()->xeHBloqueNumEnr(c.pclAcces(), 20, CLocks::LT_RW); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueNumEnr(c.pclAcces(), 20); }, false, false},
      {"a read-write lock on a record before it",
       [](CTableIndexee& c) { c.pclTable()->xeHBloqueNumEnr(c.pclAcces(), 3, CLocks::LT_RW); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueNumEnr(c.pclAcces(), 3); }, true, true},
      {"a write lock on the record before it",
       [](CTableIndexee& c) { c.pclTable()->xeHBloqueNumEnr(c.pclAcces(), 19, CLocks::LT_W); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueNumEnr(c.pclAcces(), 19); }, true, true},
      {"a read-write lock on a record after it",
       [](CTableIndexee& c) { c.pclTable()->xeHBloqueNumEnr(c.pclAcces(), 21, CLocks::LT_RW); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueNumEnr(c.pclAcces(), 21); }, true, true},
      {"the header zone (changes forbidden)",
       [](CTableIndexee& c) { c.pclTable()->xHInterditModif(c.pclAcces(), false); },
       [](CTableIndexee& c) { c.pclTable()->xHFinInterditModif(c.pclAcces()); }, false, true},
      {"a whole-file write lock",
       [](CTableIndexee& c) { (void)c.pclTable()->xeHBloqueFichier(c.pclAcces(), CLocks::LT_W); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueFichier(c.pclAcces()); }, false, true},
      {"a whole-file read-write lock",
       [](CTableIndexee& c) { (void)c.pclTable()->xeHBloqueFichier(c.pclAcces(), CLocks::LT_RW); },
       [](CTableIndexee& c) { c.pclTable()->xHDebloqueFichier(c.pclAcces()); }, false, false},
  };
  for (size_t i = 0; i < tabCas.size(); ++i) {
    const STCasVerrouSansVerrou& st = tabCas[i];
    SCOPED_TRACE(st.pszNom);
    CProcessusEnfant clAutre([&] {
      CTableIndexee cl(sChemin(), false);
      if (!CProcessusEnfant::bAttendSignal()) return 1;
      st.fPrend(cl);
      CProcessusEnfant::Rapporte(1);
      if (!CProcessusEnfant::bAttendSignal()) return 2;
      st.fRend(cl);
      CProcessusEnfant::Rapporte(2);
      return 0;
    });
    ASSERT_TRUE(clAutre.bLance());
    try {
      // Opened, the records known, before the other process takes its lock.
      CTableIndexee cl(sChemin(), false);
      Connait(cl);
      clAutre.Signale();
      ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
      std::vector<u8> tab;
      EXPECT_EQ(bSansVerrou(cl, 20, &tab), st.bSansVerrou);
      if (st.bLisible) {
        const std::vector<u8> tabLu = tabVerrouille(cl, 20);
        if (st.bSansVerrou) EXPECT_EQ(tab, tabLu);
        // The access's read by number gives the same record by either road.
        cl.pclAcces()->xHLit(20, 1, 0, false);
        i32 v = 0;
        EXPECT_TRUE(bEntier((*cl.pclAcces()->vpclGetCurrentRecord())[0], &v));
        EXPECT_EQ(v, 20);
      } else {
        EXPECT_EQ(nErreurDe([&] { cl.pclAcces()->xHLit(20, 1, 0, false); }), 71311u);
      }
      clAutre.Signale();
      ASSERT_TRUE(clAutre.bAttendRapports(2, 120000));
      // Given back, the record is read without a lock again.
      EXPECT_TRUE(bSansVerrou(cl, 20, &tab));
      EXPECT_EQ(tab, tabVerrouille(cl, 20));
    } catch (const CXError& e) {
      ADD_FAILURE() << st.pszNom << ": error " << e.nGetUserErrorCode();
    } catch (...) {
      ADD_FAILURE() << st.pszNom << ": an exception";
    }
    EXPECT_EQ(clAutre.nAttend(), 0);
  }
}

TEST_F(LectureSansVerrou, ARecordDeletedCrossedOrOfALockingProcessIsReadByTheLockedRoad) {
  Remplit();
  CTableIndexee cl(sChemin(), false);
  std::vector<u8> tab;
  Connait(cl);
  ASSERT_TRUE(bSansVerrou(cl, 7, &tab));
  cl.Supprime(7);
  EXPECT_FALSE(bSansVerrou(cl, 7, &tab));
  cl.pclTable()->xHRaye(cl.pclAcces(), 8, 0);
  EXPECT_FALSE(bSansVerrou(cl, 8, &tab));
  // Past the records, and before the first.
  EXPECT_FALSE(bSansVerrou(cl, kENREGISTREMENTS_SV + 1, &tab));
  EXPECT_FALSE(bSansVerrou(cl, 0, &tab));
  // A lock of this process's own keeps the road closed (its locks are not
  // seen by the test of the others').
  cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 30, CLocks::LT_W);
  EXPECT_FALSE(bSansVerrou(cl, 9, &tab));
  cl.pclTable()->xHDebloqueNumEnr(cl.pclAcces(), 30);
  EXPECT_TRUE(bSansVerrou(cl, 9, &tab));
  // One user: the file's own reads are the mapping's.
  CTableIndexee clMono(W(L"mono"), true, CQBFile::HMODE_MONO);
  const char szNom[10] = "A";
  ASSERT_EQ(clMono.nAjoute(szNom), 1);
  EXPECT_FALSE(bSansVerrou(clMono, 1, &tab));
}

TEST_F(LectureSansVerrou, AWriterChangingRecordsNeverShowsATornRecordAndEveryChangeReportedIsSeen) {
  Remplit();
  constexpr int kTOURS = 300;
  // The other process: kTOURS rounds, each giving every record a new value
  // (its round's), then reporting the round done.
  CProcessusEnfant clAutre([&] {
    CTableIndexee cl(sChemin(), false);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    for (int t = 1; t <= kTOURS; ++t) {
      for (int n = 1; n <= kENREGISTREMENTS_SV; ++n) cl.Modifie(n, [&](u8* p) { Ecrit(p, t * 1000 + n); });
      CProcessusEnfant::Rapporte(t);
    }
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  CTableIndexee cl(sChemin(), false);
  Connait(cl);
  clAutre.Signale();
  // The rounds reported done so far (a report waited for a few milliseconds at
  // most): a lower bound of the rounds the file holds.
  const auto nFaits = [&] {
    (void)clAutre.bAttendRapports(clAutre.tabRapports().size() + 1, 3);
    return static_cast<int>(clAutre.tabRapports().size());
  };
  int nTours = 0;
  int nSansVerrou = 0;
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (nTours < kTOURS && std::chrono::steady_clock::now() < tFin) {
    for (int n = 1; n <= kENREGISTREMENTS_SV; ++n) {
      const int nAvant = nFaits();
      std::vector<u8> tab;
      i32 v = 0;
      bool bE = false;
      if (bSansVerrou(cl, n, &tab, &v, &bE)) {
        ++nSansVerrou;
        ASSERT_TRUE(bE) << "record " << n;
        ASSERT_EQ(v % 1000, n);
        ASSERT_GE(v / 1000, nAvant) << "record " << n;
      }
      // By the access, by number and by key: whole, and never older than
      // the rounds reported before the read.
      cl.pclAcces()->xHLit(n, 1, 0, false);
      ASSERT_TRUE(bEntier((*cl.pclAcces()->vpclGetCurrentRecord())[0], &v)) << "record " << n;
      ASSERT_EQ(v % 1000, n);
      ASSERT_GE(v / 1000, nAvant) << "record " << n;
      char sz[11] = {};
      std::snprintf(sz, sizeof sz, "N%03d", n);
      ASSERT_EQ(cl.nCherche(sz), n);
      ASSERT_TRUE(bEntier((*cl.pclAcces()->vpclGetCurrentRecord())[0], &v)) << "record " << n;
      ASSERT_GE(v / 1000, nAvant) << "record " << n;
    }
    nTours = nFaits();
  }
  EXPECT_EQ(nTours, kTOURS);
  EXPECT_EQ(clAutre.nAttend(), 0);
  // How often the road was taken beside the writer (the writer's header
  // zone sends most reads to the locked road).
  RecordProperty("reads without a lock beside the writer", nSansVerrou);
  // Once the writer is done, every record reads its last value by it.
  for (int n = 1; n <= kENREGISTREMENTS_SV; ++n) {
    std::vector<u8> tab;
    ASSERT_TRUE(bSansVerrou(cl, n, &tab));
    cl.pclAcces()->xHLit(n, 1, 0, false);
    i32 v = 0;
    ASSERT_TRUE(bEntier((*cl.pclAcces()->vpclGetCurrentRecord())[0], &v));
    EXPECT_EQ(v, kTOURS * 1000 + n);
  }
}

}  // namespace vj::test
