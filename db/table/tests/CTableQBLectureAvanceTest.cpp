// A browse in key order in shared mode, whose records are read ahead a span
// at a time, against another real process: a record the other process
// changes after the span was read shows its new value at its step; a record
// it locks after the span was read reads as it reads without the span (a
// write lock lets it be read, a read-write lock refuses it with the lock
// error); a record locked before stops the span from being read at all, and
// every step reads its record by itself, as does a header zone held by the
// other process. A lock of the browsing process's own keeps it from reading
// ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/files/CFileNdx.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

constexpr int kENREGISTREMENTS = 40;
constexpr u32 kOFFSET_COMPTEUR = 10;

class LectureAvanceProcessus : public FichiersQB {
 protected:
  std::wstring sChemin() const { return W(L"client"); }

  // Records 1 to kENREGISTREMENTS, named in key order, COMPTEUR the number.
  void Remplit() {
    CTableIndexee cl(sChemin(), true);
    for (int n = 1; n <= kENREGISTREMENTS; ++n) {
      char sz[10] = {};
      std::snprintf(sz, sizeof sz, "N%03d", n);
      ASSERT_EQ(cl.nAjoute(sz), n);
      cl.Modifie(n, [&](u8* p) { std::memcpy(p + kOFFSET_COMPTEUR, &n, 4); });
    }
  }
  static i32 nCompteur(const CTableIndexee& cl) {
    i32 n = 0;
    std::memcpy(&n, (*cl.pclAcces()->vpclGetCurrentRecord())[0] + kOFFSET_COMPTEUR, 4);
    return n;
  }
  // One browse step on the name key (the record loaded, no lock asked); the
  // record number reached.
  static i64 nPas(CTableIndexee& cl, int eDirection) {
    cl.pclAcces()->xHLitxxx(L"NOM", eDirection, 1, CTableAccess::kOPT_LIRE);
    EXPECT_FALSE(cl.pclAcces()->bGetHEnDehors());
    return cl.pclAcces()->llHNumEnr();
  }
  static CFileFic* pclFic(const CTableIndexee& cl) { return cl.pclTable()->pclGetFic(); }
  // Records 1 to 5 browsed, none read ahead: each step reads its own.
  static void ParcourtSansLectureAvance(CTableIndexee& cl) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
    EXPECT_FALSE(pclFic(cl)->bLuEnAvance(2));
    for (i64 n = 2; n <= 5; ++n) {
      ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
      EXPECT_EQ(nCompteur(cl), n);
    }
  }
};

}  // namespace

TEST_F(LectureAvanceProcessus, AStepShowsWhatAnotherProcessChangedOrLockedAfterTheRecordsAheadWereRead) {
  Remplit();
  // The other process: a change of record 6, then a write lock on record
  // 10 and a read-write lock on record 12, then the locks given back, each
  // when told and reported once done.
  CProcessusEnfant clAutre([&] {
    CTableIndexee cl(sChemin(), false);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    const i32 nNouveau = 1006;
    cl.Modifie(6, [&](u8* p) { std::memcpy(p + kOFFSET_COMPTEUR, &nNouveau, 4); });
    CProcessusEnfant::Rapporte(1);
    if (!CProcessusEnfant::bAttendSignal()) return 2;
    cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 10, CLocks::LT_W);
    cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 12, CLocks::LT_RW);
    CProcessusEnfant::Rapporte(2);
    if (!CProcessusEnfant::bAttendSignal()) return 3;
    cl.pclTable()->xHDebloqueNumEnr(cl.pclAcces(), 10);
    cl.pclTable()->xHDebloqueNumEnr(cl.pclAcces(), 12);
    CProcessusEnfant::Rapporte(3);
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  CTableIndexee cl(sChemin(), false);
  ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
  EXPECT_EQ(nCompteur(cl), 1);
  // The first step read the records ahead, record 6 among them.
  ASSERT_TRUE(pclFic(cl)->bLuEnAvance(6));
  clAutre.Signale();
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  for (i64 n = 2; n <= 6; ++n) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
    EXPECT_EQ(nCompteur(cl), n == 6 ? 1006 : n) << n;
  }
  // Records 10 and 12 are among the records read ahead again.
  ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), 7);
  ASSERT_TRUE(pclFic(cl)->bLuEnAvance(10));
  ASSERT_TRUE(pclFic(cl)->bLuEnAvance(12));
  clAutre.Signale();
  ASSERT_TRUE(clAutre.bAttendRapports(2, 120000));
  for (i64 n = 8; n <= 11; ++n) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
    EXPECT_EQ(nCompteur(cl), n);
  }
  // The read-write lock refuses the record, as a read of it alone does.
  EXPECT_EQ(nErreurDe([&] { cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE); }),
            71311u);
  EXPECT_EQ(nErreurDe([&] { cl.pclAcces()->xHLit(12, 1, 0, false); }), 71311u);
  clAutre.Signale();
  ASSERT_TRUE(clAutre.bAttendRapports(3, 120000));
  cl.pclAcces()->xHLit(12, 1, 0, false);
  EXPECT_EQ(nCompteur(cl), 12);
  EXPECT_EQ(clAutre.nAttend(), 0);
  // The browse again, to its end.
  ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
  for (i64 n = 2; n <= kENREGISTREMENTS; ++n) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
    EXPECT_EQ(nCompteur(cl), n == 6 ? 1006 : n);
  }
  cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
  EXPECT_TRUE(cl.pclAcces()->bGetHEnDehors());
}

TEST_F(LectureAvanceProcessus, ARecordLockedByAnotherProcessStopsTheReadAheadAndEveryStepReadsItsOwn) {
  Remplit();
  CProcessusEnfant clAutre([&] {
    CTableIndexee cl(sChemin(), false);
    cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 5, CLocks::LT_W);
    CProcessusEnfant::Rapporte(1);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    cl.pclTable()->xHDebloqueNumEnr(cl.pclAcces(), 5);
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  CTableIndexee cl(sChemin(), false);
  ParcourtSansLectureAvance(cl);
  clAutre.Signale();
  EXPECT_EQ(clAutre.nAttend(), 0);
}

TEST_F(LectureAvanceProcessus, AnotherProcessHoldingTheHeaderZoneKeepsTheBrowseFromReadingAhead) {
  Remplit();
  // The other process forbids changes (a lasting lock of the header zone,
  // which a writer between its zone and its record holds as well).
  CProcessusEnfant clAutre([&] {
    CTableIndexee cl(sChemin(), false);
    cl.pclTable()->xHInterditModif(cl.pclAcces(), false);
    CProcessusEnfant::Rapporte(1);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    cl.pclTable()->xHFinInterditModif(cl.pclAcces());
    CProcessusEnfant::Rapporte(2);
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  CTableIndexee cl(sChemin(), false);
  ParcourtSansLectureAvance(cl);
  clAutre.Signale();
  ASSERT_TRUE(clAutre.bAttendRapports(2, 120000));
  // The zone free again, the next step reads ahead.
  ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), 6);
  EXPECT_TRUE(pclFic(cl)->bLuEnAvance(7));
  EXPECT_EQ(clAutre.nAttend(), 0);
}

TEST_F(LectureAvanceProcessus, ALockOfTheBrowsingProcesssOwnKeepsItFromReadingAhead) {
  Remplit();
  CTableIndexee cl(sChemin(), false);
  cl.pclTable()->xeHBloqueNumEnr(cl.pclAcces(), 20, CLocks::LT_W);
  ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
  EXPECT_FALSE(pclFic(cl)->bLuEnAvance(2));
  cl.pclTable()->xHDebloqueNumEnr(cl.pclAcces(), 20);
  // Without it, the next step reads ahead; every record reads as it is.
  ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), 2);
  EXPECT_TRUE(pclFic(cl)->bLuEnAvance(3));
  for (i64 n = 3; n <= kENREGISTREMENTS; ++n) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
    EXPECT_EQ(nCompteur(cl), n);
  }
}

TEST_F(LectureAvanceProcessus, ABrowseBackwardReadsAheadDownward) {
  Remplit();
  CTableIndexee cl(sChemin(), false);
  ASSERT_EQ(nPas(cl, CTable::PARSE_DERNIER), kENREGISTREMENTS);
  EXPECT_TRUE(pclFic(cl)->bLuEnAvance(kENREGISTREMENTS - 5));
  for (i64 n = kENREGISTREMENTS - 1; n >= 1; --n) {
    ASSERT_EQ(nPas(cl, CTable::PARSE_PRECEDENT), n);
    EXPECT_EQ(nCompteur(cl), n);
  }
}

// A file of one user's never reads ahead nor without lock: each step
// reads its own record by the locked road,
// to the end of the key, forward and backward; a change written between
// two browses by the same process shows at its step.
TEST_F(LectureAvanceProcessus, AFileOfOneUsersReadsEveryStepByTheLockedRoad) {
  Remplit();
  CTableIndexee cl(sChemin(), false, CQBFile::HMODE_MONO);
  ASSERT_TRUE(pclFic(cl)->bLectureAvanceExclue());
  EXPECT_FALSE(pclFic(cl)->bLectureAvancePermise());
  CRecordQB* pcl = pclFic(cl)->xpclCreateNewRecord();
  EXPECT_FALSE(pclFic(cl)->bLitSansVerrou(3, pcl));
  pcl->dwRelease();
  for (int nTour = 0; nTour < 2; ++nTour) {
    SCOPED_TRACE(nTour);
    ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
    EXPECT_EQ(nCompteur(cl), 1);
    for (i64 n = 2; n <= kENREGISTREMENTS; ++n) {
      ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), n);
      EXPECT_FALSE(pclFic(cl)->bLuEnAvance(n + 1));
      EXPECT_EQ(nCompteur(cl), nTour == 1 && n == 7 ? 1007 : n) << n;
    }
    cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
    EXPECT_TRUE(cl.pclAcces()->bGetHEnDehors());
    ASSERT_EQ(nPas(cl, CTable::PARSE_DERNIER), kENREGISTREMENTS);
    for (i64 n = kENREGISTREMENTS - 1; n >= 1; --n) {
      ASSERT_EQ(nPas(cl, CTable::PARSE_PRECEDENT), n);
      EXPECT_EQ(nCompteur(cl), nTour == 1 && n == 7 ? 1007 : n) << n;
    }
    const i32 nNouveau = 1007;
    if (nTour == 0) cl.Modifie(7, [&](u8* p) { std::memcpy(p + kOFFSET_COMPTEUR, &nNouveau, 4); });
  }
  EXPECT_TRUE(pclFic(cl)->pclGetLocks()->bMonoUser());
}

// A file of one user's browsed by key while another thread of the process
// writes its records through an access of its own: each step reaches the
// next record in key order, whole (the counter and its copy seven times
// over written together agree), old or new, never another record's.
TEST_F(LectureAvanceProcessus, AFileOfOneUsersBrowsedWhileAnotherThreadWritesItsRecords) {
  Remplit();
  constexpr u32 kOFFSET_COPIE = kOFFSET_COMPTEUR + 4;
  CTableIndexee cl(sChemin(), false, CQBFile::HMODE_MONO);
  // Each record's copy written once, before the writer starts.
  for (i64 n = 1; n <= kENREGISTREMENTS; ++n)
    cl.Modifie(n, [&](u8* p) {
      const i64 w = n * 7;
      std::memcpy(p + kOFFSET_COPIE, &w, 8);
    });
  CTableAccess* pclEcrivain = CTableAccess::pclCreateTableAccess(L"ECRIVAIN", cl.pclTable(), nullptr, nullptr, 1, 0);
  for (CItem* pclItem : cl.pclTable()->pclGetTableDesc()->tabGetItems())
    pclEcrivain->xAddItemData(new CItemData(pclEcrivain, pclItem));
  pclEcrivain->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  std::atomic<bool> bFini{false};
  std::atomic<int> nEcrits{0};
  std::thread clEcrivain([&] {
    for (i32 nTour = 1; !bFini.load() && nTour <= 200; ++nTour) {
      for (i64 n = 1; n <= kENREGISTREMENTS; ++n) {
        pclEcrivain->xHLit(n, 1, 0, false);
        u8* p = (*pclEcrivain->vpclGetCurrentRecord())[0];
        const i32 v = static_cast<i32>(n) + 1000 * nTour;
        const i64 w = static_cast<i64>(v) * 7;
        std::memcpy(p + kOFFSET_COMPTEUR, &v, 4);
        std::memcpy(p + kOFFSET_COPIE, &w, 8);
        pclEcrivain->xHModifie(n, 0);
        ++nEcrits;
      }
    }
  });
  // The browses start once the writer has written: an optimised build
  // browses thirty times before a new thread is scheduled.
  while (nEcrits.load() == 0) std::this_thread::yield();
  int nPas = 0;
  for (int nParcours = 0; nParcours < 30; ++nParcours) {
    ASSERT_EQ(LectureAvanceProcessus::nPas(cl, CTable::PARSE_PREMIER), 1);
    for (i64 n = 1;; ++n) {
      const u8* p = (*cl.pclAcces()->vpclGetCurrentRecord())[0];
      i32 v = 0;
      i64 w = 0;
      std::memcpy(&v, p + kOFFSET_COMPTEUR, 4);
      std::memcpy(&w, p + kOFFSET_COPIE, 8);
      ASSERT_EQ(cl.pclAcces()->llHNumEnr(), n);
      EXPECT_EQ(w, static_cast<i64>(v) * 7) << n;
      EXPECT_EQ(v % 1000, n) << n;
      EXPECT_FALSE(pclFic(cl)->bLuEnAvance(n + 1));
      ++nPas;
      if (n == kENREGISTREMENTS) break;
      ASSERT_EQ(LectureAvanceProcessus::nPas(cl, CTable::PARSE_SUIVANT), n + 1);
    }
  }
  bFini.store(true);
  clEcrivain.join();
  EXPECT_EQ(nPas, 30 * kENREGISTREMENTS);
  EXPECT_GT(nEcrits.load(), 0);
  cl.pclTable()->xDeleteAllLocks(pclEcrivain, 11);
  delete pclEcrivain;
}


// A browse of a file of one user's makes each tree step once, without the
// place a step of a shared file records to make it again from after
// another process's change beside its reads: every step of one script run
// on the file shared and on it of one user's leaves the same (the step's
// error, the found and out marks, the record number, the current and
// original records, the key's place), through a record changed, one
// deleted and one locked between steps by another access, the end of the
// key passed forward and backward.
TEST_F(LectureAvanceProcessus, AStepOfAFileOfOneUsersLeavesWhatTheSharedFilesStepLeaves) {
  enum class EOp { PAS, PAS_BLOQUE, MODIFIE, SUPPRIME, BLOQUE, DEBLOQUE };
  struct STOp {
    EOp eOp;
    int n;  // the direction of a step, else the record's number
  };
  const STOp tabScript[] = {
      {EOp::PAS, CTable::PARSE_PREMIER},  {EOp::PAS, CTable::PARSE_SUIVANT},   {EOp::PAS, CTable::PARSE_SUIVANT},
      {EOp::MODIFIE, 4},                  {EOp::PAS, CTable::PARSE_SUIVANT},   {EOp::SUPPRIME, 6},
      {EOp::PAS, CTable::PARSE_SUIVANT},  {EOp::PAS, CTable::PARSE_SUIVANT},   {EOp::BLOQUE, 8},
      {EOp::PAS, CTable::PARSE_SUIVANT},  {EOp::PAS, CTable::PARSE_PRECEDENT}, {EOp::PAS_BLOQUE, CTable::PARSE_SUIVANT},
      {EOp::DEBLOQUE, 8},                 {EOp::PAS_BLOQUE, CTable::PARSE_SUIVANT},
      {EOp::PAS, CTable::PARSE_SUIVANT},  {EOp::PAS, CTable::PARSE_DERNIER},   {EOp::PAS, CTable::PARSE_SUIVANT},
      {EOp::PAS, CTable::PARSE_SUIVANT},  {EOp::PAS, CTable::PARSE_DERNIER},   {EOp::PAS, CTable::PARSE_PRECEDENT},
      {EOp::PAS, CTable::PARSE_PREMIER},  {EOp::PAS, CTable::PARSE_PRECEDENT}, {EOp::PAS, CTable::PARSE_PRECEDENT},
      {EOp::PAS, CTable::PARSE_SUIVANT},
  };
  struct STEtat {
    unsigned nErreur = 0;
    bool bDehors = false;
    bool bTrouve = false;
    i64 nEnr = 0;
    std::vector<u8> tabCourant;
    std::vector<u8> tabOriginal;
    i64 nOriginal = 0;
    i64 nPlace = 0;  // the key's browse state
    bool operator==(const STEtat&) const = default;
  };
  auto Donnees = [](const CRecord* pcl) {
    if (pcl == nullptr) return std::vector<u8>{};
    const u8* p = (*pcl)[0];
    return std::vector<u8>(p, p + pcl->nGetDataSize());
  };
  auto Joue = [&](int eMode, bool bMonoAttendu) {
    Remplit();
    std::vector<STEtat> tab;
    CTableIndexee cl(sChemin(), false, eMode);
    EXPECT_EQ(pclFic(cl)->pclGetLocks()->bMonoUser(), bMonoAttendu);
    CTableAccess* pclAutre = CTableAccess::pclCreateTableAccess(L"AUTRE", cl.pclTable(), nullptr, nullptr, 1, 0);
    for (CItem* pclItem : cl.pclTable()->pclGetTableDesc()->tabGetItems())
      pclAutre->xAddItemData(new CItemData(pclAutre, pclItem));
    pclAutre->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    CTableAccess* pcl = cl.pclAcces();
    for (const STOp& op : tabScript) {
      switch (op.eOp) {
        case EOp::MODIFIE:
          pclAutre->xHLit(op.n, 1, 0, false);
          (*pclAutre->vpclGetCurrentRecord())[0][kOFFSET_COMPTEUR] = 0x7F;
          pclAutre->xHModifie(op.n, 0);
          continue;
        case EOp::SUPPRIME: pclAutre->xHSupprime(op.n, 0); continue;
        case EOp::BLOQUE: pclAutre->xHBloqueNumEnr(op.n, CLocks::LT_RW); continue;
        case EOp::DEBLOQUE: pclAutre->xHDebloqueNumEnr(op.n); continue;
        case EOp::PAS:
        case EOp::PAS_BLOQUE: break;
      }
      // A step asking a write lock meets the other access's.
      const u64 nOptions = CTableAccess::kOPT_LIRE | (op.eOp == EOp::PAS_BLOQUE ? 0x10 : 0);
      STEtat st;
      st.nErreur = nErreurDe([&] { pcl->xHLitxxx(L"NOM", op.n, 1, nOptions); });
      st.bDehors = pcl->bGetHEnDehors();
      st.bTrouve = pcl->bGetHTrouve();
      st.nEnr = pcl->vpclGetCurrentRecord() != nullptr ? pcl->vpclGetCurrentRecord()->vllGetRecnum() : -2;
      st.tabCourant = Donnees(pcl->vpclGetCurrentRecord());
      st.tabOriginal = Donnees(pcl->vpclGetOriginalRecord());
      st.nOriginal = pcl->vpclGetOriginalRecord() != nullptr ? pcl->vpclGetOriginalRecord()->vllGetRecnum() : -2;
      const CLastItem* pclEtat = pcl->pclGetItemData(L"NOM")->pclGetLastItem();
      st.nPlace = pclEtat != nullptr ? pclEtat->llGetRecNum() : -2;
      tab.push_back(st);
    }
    cl.pclTable()->xDeleteAllLocks(pclAutre, 11);
    cl.pclTable()->xDeleteAllLocks(pcl, 11);
    delete pclAutre;
    return tab;
  };
  const std::vector<STEtat> tabPartage = Joue(CQBFile::HMODE_MULTI, false);
  const std::vector<STEtat> tabSeul = Joue(CQBFile::HMODE_MONO, true);
  ASSERT_EQ(tabPartage.size(), tabSeul.size());
  // The script's known answers: its records in key order, 6 passed over,
  // the ends kept where they were passed (the access out of range).
  const i64 anEnr[] = {1, 2, 3, 4, 5, 7, 8, 7, 8, 9, 10, 40, 40, 40, 40, 39, 1, 1, 1, 2};
  ASSERT_EQ(tabSeul.size(), std::size(anEnr));
  for (std::size_t i = 0; i < tabSeul.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(tabPartage[i] == tabSeul[i]);
    EXPECT_EQ(tabPartage[i].nErreur, tabSeul[i].nErreur);
    EXPECT_EQ(tabPartage[i].bDehors, tabSeul[i].bDehors);
    EXPECT_EQ(tabPartage[i].nEnr, tabSeul[i].nEnr);
    EXPECT_EQ(tabPartage[i].nPlace, tabSeul[i].nPlace);
    EXPECT_EQ(tabSeul[i].nEnr, anEnr[i]);
  }
  // The record changed between steps is read as changed.
  EXPECT_EQ(tabSeul[3].tabCourant[kOFFSET_COMPTEUR], 0x7F);
}


// Which index a step takes once without its place recorded: one of one
// user's, or held whole by this process's file lock; a shared index,
// which another process may change beside the step's reads, records it
// and asks after its reads, as before and after the lock.
TEST_F(LectureAvanceProcessus, OnlyAnIndexNoOtherProcessChangesBesideTheReadsIsSteppedWithoutItsPlaceRecorded) {
  Remplit();
  {
    CTableIndexee cl(sChemin(), false, CQBFile::HMODE_MULTI);
    CFileNdx* pclNdx = cl.pclTable()->pclGetNdx();
    ASSERT_NE(pclNdx, nullptr);
    EXPECT_FALSE(pclNdx->bAucunChangementACote());
    cl.pclAcces()->xeHBloqueFichier(CLocks::LT_RW, 0);
    EXPECT_TRUE(pclNdx->bAucunChangementACote());
    ASSERT_EQ(nPas(cl, CTable::PARSE_PREMIER), 1);
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), 2);
    cl.pclAcces()->xHDebloqueFichier(0);
    EXPECT_FALSE(pclNdx->bAucunChangementACote());
    ASSERT_EQ(nPas(cl, CTable::PARSE_SUIVANT), 3);
  }
  CTableIndexee cl(sChemin(), false, CQBFile::HMODE_MONO);
  EXPECT_TRUE(cl.pclTable()->pclGetNdx()->bAucunChangementACote());
}

}  // namespace vj::test
