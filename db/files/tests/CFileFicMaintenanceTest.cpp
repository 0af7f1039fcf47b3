// The recount, compaction, header rewrite, upgrade helpers and preload of
// a data file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CUpgrade.h"
#include "include/IGaugeControl.h"
#include "util/files/CDiskFileCache.h"
#include "util/any/CAny.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/JaugeComptee.h"

namespace vj::test {

namespace {

class Maintenance : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    CreeFic(m_clFic, L"client.fic");
  }
  CFileFic* Fic() { return &m_clFic; }
  // n records whose first data byte is their number.
  void Ajoute(int n) {
    for (int i = 1; i <= n; ++i) {
      const u8 by = static_cast<u8>(i);
      nFicAjoute(m_clFic, &m_clAcces, &by, 1);
    }
  }
  CRecordQB* pclTravail() {
    if (m_pclTravail == nullptr) m_pclTravail = Fic()->xpclCreateNewRecord();
    return m_pclTravail;
  }
  // Sets the flags of record n on disk.
  void Drapeaux(i64 n, u8 by) {
    CRecordQB* pcl = pclTravail();
    Fic()->__xReadRecordHeader(pcl, Fic()->_oRecordNumber2RecordOffset(n));
    pcl->SetFlags(by);
    pcl->xWriteHeader();
  }
  u8 byPremierOctet(i64 n) {
    CRecordQB* pcl = pclFicLit(m_clFic, &m_clAcces, n);
    const u8 by = *(*pcl)[0];
    pcl->dwRelease();
    return by;
  }
  std::vector<i64> tabChaine() {
    std::vector<i64> tab;
    for (i64 n = Fic()->stGetHeaderInfo().llTeteChaine; n != -1 && tab.size() < 100;) {
      tab.push_back(n);
      CRecordQB* pcl = pclTravail();
      Fic()->__xReadRecordAsDeleted(pcl, Fic()->_oRecordNumber2RecordOffset(n));
      n = pcl->llGetLink();
    }
    return tab;
  }
  void TearDown() override {
    CFileFic::ms_pfnPointPreLoad = nullptr;
    if (m_pclTravail != nullptr) m_pclTravail->dwRelease();
  }
  // Until the preload of the file has ended by itself: no bound of its
  // own, a preload that never ends is the test run's time-out.
  static void AttendFinPreLoad(CFileFic* pcl) {
    while (pcl->bPreLoadRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  CFileFic m_clFic{pclDescriptionTest()};
  CDataAccess m_clAcces{1};
  CRecordQB* m_pclTravail = nullptr;
};

}  // namespace

TEST_F(Maintenance, TheGaugeMovesByTheShareInAHundredSteps) {
  Ajoute(250);
  for (i64 n = 2; n <= 200; n += 2) FicSupprime(m_clFic, &m_clAcces, n);
  CJaugeComptee clJauge;
  u32 nOptions = 0;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), &clJauge, &nOptions, nullptr, 50);
  EXPECT_EQ(clJauge.m_nIncrements, 100);
  EXPECT_DOUBLE_EQ(clJauge.m_dPas, 0.5);
  // Compaction: half the share for the recount, then to the maximum, and
  // the progress byte of the common block says so.
  CJaugeComptee clCompacte;
  Fic()->xCompact(&m_clAcces, pclTravail(), &clCompacte, CFileFic::kMAJ_COMPACTE, nullptr, 100);
  EXPECT_EQ(clCompacte.dGetCurrentValue(), 100);
  EXPECT_EQ(Fic()->pbyGetBlocCommun()[CQBFile::kOFFSET_REINDEXATION], 100);
  EXPECT_EQ(Fic()->xllGetRecordCountInFile(), 150);
}

TEST_F(Maintenance, ThePartialRecordAtTheEndIsCut) {
  Ajoute(3);
  const i64 nTaille = Fic()->xoGetSize();
  for (u32 nOptions : {0u, CFileFic::kMAJ_BLANC}) {
    Fic()->xSetSize(nTaille + 10, IXStream::GROW_TAILLE);
    Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
    EXPECT_EQ(Fic()->xoGetSize(), nTaille);
    EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 3);
  }
}

TEST_F(Maintenance, TheRecountRebuildsTheChainInAscendingOrder) {
  Ajoute(8);
  for (i64 n : {7, 2, 5}) FicSupprime(m_clFic, &m_clAcces, n);
  u32 nOptions = 0;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{2, 5, 7}));
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 5);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 3);
  // What the recount wrote is what a new opener reads.
  m_clFic.Close();
  OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 2);
}

// Places never written, of zeros (a cut kept a write past them): a read
// reports the file damaged rather than an active record of zeros, the
// open's recount counts none, and the recount takes them off: the one at
// the end cut, the one between records a blank deleted record of the chain.
TEST_F(Maintenance, PlacesNeverWrittenAreReportedDamagedAndTakenOff) {
  Ajoute(6);
  const i64 S = static_cast<i64>(Fic()->_nRecordSizeOnDisk());
  const i64 nTaille = Fic()->xoGetSize();
  const std::vector<u8> tabZeros(static_cast<std::size_t>(S), 0);
  for (const i64 n : {3, 6})
    Fic()->xWrite(Fic()->_oRecordNumber2RecordOffset(n), tabZeros.data(), static_cast<u32>(S), nullptr);
  for (const i64 n : {3, 6}) {
    try {
      CRecordQB* pcl = pclFicLit(m_clFic, &m_clAcces, n);
      pcl->dwRelease();
      ADD_FAILURE() << n << " read as a record";
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 70404u) << n;
    }
  }
  EXPECT_EQ(byPremierOctet(2), 2);
  // A zone behind the file, the place past it never written: not counted.
  Fic()->SetNumRecord(&m_clAcces, 4, 0, 0);
  Fic()->xSetSize(nTaille + S, IXStream::GROW_TAILLE);
  m_clFic.Close();
  OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 4);
  u32 nOptions = 0;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(Fic()->xoGetSize(), nTaille - S);
  EXPECT_EQ(Fic()->xeGetRecordState(3, pclTravail()), CRecordQB::ETAT_SUPPRIME);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{3}));
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 4);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 1);
  EXPECT_EQ(byPremierOctet(5), 5);
}

TEST_F(Maintenance, InvalidHeadersAreCorrectedOrCut) {
  Ajoute(6);
  // Deleted and crossed out; deleted and indexed; both at the end, then one
  // in the middle.
  Drapeaux(2, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE);
  Drapeaux(5, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_INDEXE);
  Drapeaux(6, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE);
  const i64 nTaille = Fic()->xoGetSize();
  u32 nOptions = 0;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(Fic()->xoGetSize(), nTaille);
  EXPECT_EQ(Fic()->xeGetRecordState(2, pclTravail()), CRecordQB::ETAT_BARRE);
  EXPECT_FALSE(pclTravail()->bIsIndexed());
  EXPECT_EQ(Fic()->xeGetRecordState(5, pclTravail()), CRecordQB::ETAT_SUPPRIME);
  EXPECT_FALSE(pclTravail()->bIsIndexed());
  // Blank mode: the two invalid records at the end go, the one between
  // valid records becomes a blank deleted record of the chain.
  Drapeaux(2, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE);
  Drapeaux(5, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE);
  Drapeaux(6, CRecordQB::kFLAG_BARRE | CRecordQB::kFLAG_INDEXE);
  nOptions = CFileFic::kMAJ_BLANC;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(Fic()->xoGetSize(), nTaille - 2 * static_cast<i64>(Fic()->_nRecordSizeOnDisk()));
  EXPECT_EQ(Fic()->xeGetRecordState(2, pclTravail()), CRecordQB::ETAT_SUPPRIME);
  EXPECT_EQ(pclTravail()->byGetFlags(), CRecordQB::kFLAG_SUPPRIME);
  EXPECT_EQ(tabLit(A("client.fic"))[Fic()->_oRecordNumber2RecordOffset(2) + 8], 0);  // the bitmap zeroed
  EXPECT_EQ(tabChaine(), (std::vector<i64>{2}));
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 3);
}

TEST_F(Maintenance, CompactionMovesTheLastRecordsIntoTheHoles) {
  Ajoute(6);
  for (i64 n : {2, 3, 5}) FicSupprime(m_clFic, &m_clAcces, n);
  Fic()->xCompact(&m_clAcces, pclTravail(), nullptr, CFileFic::kMAJ_COMPACTE, nullptr, 100);
  EXPECT_EQ(Fic()->xllGetRecordCountInFile(), 3);
  EXPECT_EQ(byPremierOctet(1), 1);
  EXPECT_EQ(byPremierOctet(2), 6);
  EXPECT_EQ(byPremierOctet(3), 4);
  const CFileFic::STHeaderInfo& st = Fic()->stGetHeaderInfo();
  EXPECT_EQ(st.llActifs, 3);
  EXPECT_EQ(st.llSupprimes, 0);
  EXPECT_EQ(st.llBarres, 0);
  EXPECT_EQ(st.llTeteChaine, -1);
}

// A hole taken from a deleted chain whose link names no record (0 or
// below, but -1, or past the file) is a damaged chain (70413), never the
// place before record 1 (the default record) nor a read past the file; so
// is a chain that loops among the records above the limit, instead of a
// search without end.
TEST_F(Maintenance, AHoleFromALinkBelowRecordOneIsADamagedChain) {
  for (const i64 nLien : {i64{0}, i64{-7}, INT64_MIN, i64{100}, INT64_MAX}) {
    CFileFic cl(pclDescriptionTest());
    CreeFic(cl, L"trous.fic");
    for (int i = 1; i <= 6; ++i) {
      const u8 by = static_cast<u8>(i);
      nFicAjoute(cl, &m_clAcces, &by, 1);
    }
    for (i64 n : {2, 3, 5}) FicSupprime(cl, &m_clAcces, n);
    CRecordQB* pcl = cl.xpclCreateNewRecord();
    cl.__xReadRecordAsDeleted(pcl, cl._oRecordNumber2RecordOffset(5));
    pcl->SetLink(nLien);
    pcl->xWrite();
    const std::vector<u8> tabAvant = tabLit(A("trous.fic"));
    i64 p = 0, D = 3, C = 0, nTete = 5;
    bool bChaine = true;
    EXPECT_TRUE(cl.__xbGetFreeRecNum(pcl, 6, &p, &D, &C, &nTete, &bChaine));
    EXPECT_EQ(p, 5);
    EXPECT_EQ(nErreurDe([&] { cl.__xbGetFreeRecNum(pcl, 6, &p, &D, &C, &nTete, &bChaine); }), 70413u) << nLien;
    // A chain that loops among the records above the limit: 5 -> 3 -> 5.
    cl.__xReadRecordAsDeleted(pcl, cl._oRecordNumber2RecordOffset(5));
    pcl->SetLink(3);
    pcl->xWrite();
    cl.__xReadRecordAsDeleted(pcl, cl._oRecordNumber2RecordOffset(3));
    pcl->SetLink(5);
    pcl->xWrite();
    p = 0, D = 3, C = 0, nTete = 5;
    EXPECT_EQ(nErreurDe([&] { cl.__xbGetFreeRecNum(pcl, 2, &p, &D, &C, &nTete, &bChaine); }), 70413u) << nLien;
    cl.__xReadRecordAsDeleted(pcl, cl._oRecordNumber2RecordOffset(5));
    pcl->SetLink(nLien);
    pcl->xWrite();
    cl.__xReadRecordAsDeleted(pcl, cl._oRecordNumber2RecordOffset(3));
    pcl->SetLink(2);
    pcl->xWrite();
    pcl->dwRelease();
    cl.Close();
    EXPECT_EQ(tabLit(A("trous.fic")), tabAvant) << nLien;
  }
}

TEST_F(Maintenance, CompactionScansWhileACrossedOutRecordRemains) {
  Ajoute(6);
  for (i64 n : {3, 5}) FicSupprime(m_clFic, &m_clAcces, n);
  Drapeaux(2, CRecordQB::kFLAG_BARRE);
  Fic()->xCompact(&m_clAcces, pclTravail(), nullptr, CFileFic::kMAJ_COMPACTE, nullptr, 100);
  EXPECT_EQ(Fic()->xllGetRecordCountInFile(), 3);
  EXPECT_EQ(byPremierOctet(2), 6);
  EXPECT_EQ(byPremierOctet(3), 4);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llBarres, 0);
}

TEST_F(Maintenance, ARecordInATransactionOnlyRecounts) {
  Ajoute(4);
  FicSupprime(m_clFic, &m_clAcces, 2);
  Drapeaux(3, CRecordQB::kFLAG_TRANSACTION);
  const i64 nTaille = Fic()->xoGetSize();
  u32 nOptions = CFileFic::kMAJ_COMPACTE | CFileFic::kMAJ_BLANC;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(nOptions, CFileFic::kMAJ_BLANC);
  Fic()->xCompact(&m_clAcces, pclTravail(), nullptr, CFileFic::kMAJ_COMPACTE, nullptr, 100);
  EXPECT_EQ(Fic()->xoGetSize(), nTaille);
}

// A record deleted inside a transaction is in no count and in no chain
// after the recount, as the writes leave it: the freeing of its mark then
// chains it and counts it once.
TEST_F(Maintenance, ARecordDeletedInATransactionIsCountedOnlyOnceItsMarkIsFreed) {
  Ajoute(4);
  FicSupprime(m_clFic, &m_clAcces, 2);
  Drapeaux(3, CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_TRANSACTION);
  u32 nOptions = 0;
  Fic()->xUpdateFile(&m_clAcces, pclTravail(), nullptr, &nOptions, nullptr, 100);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{2}));
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 1);
  Fic()->xFreeAllTransactionRecord(&m_clAcces);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{3, 2}));
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 2);
}

TEST_F(Maintenance, TheIndexRebuildCompactsAsItReads) {
  Ajoute(6);
  for (i64 n : {2, 3, 5}) FicSupprime(m_clFic, &m_clAcces, n);
  i64 nDernier = 6;
  std::vector<i64> tabTrouves;
  i64 n = 1;
  for (; n <= 3; ++n) {
    i64 nTrouve = 0;
    bool bDeplace = false;
    if (Fic()->xbGetActiveRecord(&m_clAcces, pclTravail(), n, &nTrouve, &nDernier, &bDeplace))
      tabTrouves.push_back(nTrouve);
  }
  Fic()->xEndCompact(n);
  EXPECT_EQ(tabTrouves, (std::vector<i64>{1, 6, 4}));
  EXPECT_EQ(Fic()->xllGetRecordCountInFile(), 3);
  EXPECT_EQ(byPremierOctet(3), 4);
}

TEST_F(Maintenance, AHeaderThatGrowsMovesTheRecordsAndTheirZone) {
  Ajoute(3);
  const i64 oR1 = Fic()->oGetR1();
  // A short path fits in the free space of the description area.
  Fic()->xChangeReplicationPath(&m_clAcces, L"/srv/replique");
  EXPECT_EQ(Fic()->oGetR1(), oR1);
  // Items that are not stored in the record grow the description without
  // changing the records: past the free space, every record moves and
  // 1,024 free bytes follow the description.
  const u32 S = Fic()->_nRecordSizeOnDisk();
  for (int i = 0; i < 250; ++i) {
    CItem* pcl = Fic()->pclGetTableDesc()->pclAddItem(
        new CItem((L"CALCULE_" + std::to_wstring(i * 7919)).c_str(), CItem::TYPE_TEXTE, 10));
    pcl->m_wContenu = CItem::kCONTENU_NON_STOCKE;
  }
  Fic()->pclGetTableDesc()->ReComputeRecordSize();
  ASSERT_EQ(Fic()->pclGetTableDesc()->nGetRecordSizeOnDisk(), S);
  Fic()->xChangeReplicationPath(&m_clAcces, L"/srv/ailleurs");
  EXPECT_GT(Fic()->oGetR1(), oR1);
  EXPECT_EQ(Fic()->nGetA(), Fic()->nGetD() + 1024);
  EXPECT_EQ(Fic()->oGetR1(), Fic()->oGetZ() + 44 + Fic()->_nRecordSizeOnDisk());
  // The header locks are on the new zone's bytes.
  EXPECT_EQ(Fic()->pclGetLocks()->nGetZ(), Fic()->oGetZ());
  EXPECT_EQ(byPremierOctet(3), 3);
  m_clFic.Close();
  OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_sReplication, L"/srv/ailleurs");
  EXPECT_EQ(byPremierOctet(2), 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 3);
}

TEST_F(Maintenance, LogPathsAndCharset) {
  Fic()->xChangeLogOperationPath(&m_clAcces, nullptr, nullptr, L"/sauve");
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_sSauvegardeLog, L"/sauve");
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_sOperations, L"");
  const i64 nTaille = Fic()->xoGetSize();
  const u32 nCharset = Fic()->pclGetTableDesc()->m_nCharset;
  Fic()->xSetCharset(&m_clAcces, nCharset);
  EXPECT_EQ(Fic()->xoGetSize(), nTaille);
  Fic()->xSetCharset(&m_clAcces, nCharset + 1);
  m_clFic.Close();
  OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_nCharset, nCharset + 1);
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_sSauvegardeLog, L"/sauve");
}

// A file of structure version 5.9 takes a new character set as 5.10, the
// first version whose description keeps it; an older one refuses it with
// 70409 naming the file, and stays as it was.
TEST_F(Maintenance, TheCharsetOfOlderStructureVersions) {
  Ajoute(2);
  const auto Version = [this](u32 nMineure) {
    EcritPremierBloc(Fic(), (5u << 16) | nMineure, Fic()->nGetD());
    m_clFic.Close();
    OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
    ASSERT_EQ(Fic()->dwGetStructureVersion(), (5u << 16) | nMineure);
  };
  Version(8);
  const u32 nAvant = Fic()->pclGetTableDesc()->m_nCharset;
  const std::vector<u8> tabAvant = tabLit(A("client.fic"));
  EXPECT_EQ(nErreurDe([&] { Fic()->xSetCharset(&m_clAcces, nAvant); }), 0u);  // the same set: nothing to do
  try {
    Fic()->xSetCharset(&m_clAcces, nAvant + 1);
    ADD_FAILURE() << "a 5.8 file took a character set";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 70409u);
    const void* pChemin = nullptr;
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_PATHFIC, &pChemin));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pChemin)), W(L"client.fic"));
  }
  EXPECT_EQ(Fic()->dwGetStructureVersion(), (5u << 16) | 8u);
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_nCharset, nAvant);
  EXPECT_EQ(tabLit(A("client.fic")), tabAvant);

  Version(9);
  const u32 nNouveau = Fic()->pclGetTableDesc()->m_nCharset + 1;
  Fic()->xSetCharset(&m_clAcces, nNouveau);
  EXPECT_EQ(Fic()->dwGetStructureVersion(), (5u << 16) | 10u);
  m_clFic.Close();
  OuvreFic(m_clFic, W(L"client.fic").c_str(), false);
  EXPECT_EQ(Fic()->dwGetStructureVersion(), (5u << 16) | 10u);
  EXPECT_EQ(Fic()->pclGetTableDesc()->m_nCharset, nNouveau);
  EXPECT_EQ(byPremierOctet(2), 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 2);
}

// The record writes of an upgrade: each image written whole at its number;
// when asked, the counters follow the old and the new states and a deleted
// image outside a transaction goes on the chain; the zone is the caller's.
TEST_F(Maintenance, AnUpgradeWritesRecordsWithTheirCountersAndChain) {
  CRecordQB* pclAncien = Fic()->xpclCreateNewRecord();
  CRecordQB* pcl = Fic()->xpclCreateNewRecord();
  const auto Ecrit = [&](i64 n, u8 byDrapeaux, u8 byDonnee, const CRecordQB* pclAvant, bool bAjuste) {
    pcl->SetFlags(byDrapeaux);
    *(*pcl)[0] = byDonnee;
    pcl->m_llNumero = n;
    Fic()->SetRecordOffset(pcl);
    Fic()->xUpgradeWriteRecord(pcl, pclAvant, bAjuste);
  };
  const CFileFic::STHeaderInfo& st = Fic()->stGetHeaderInfo();
  const u8 kSUPPR = CRecordQB::kFLAG_SUPPRIME;
  Ecrit(1, 0, 11, nullptr, true);
  Ecrit(2, kSUPPR, 12, nullptr, true);
  Ecrit(3, kSUPPR | CRecordQB::kFLAG_TRANSACTION, 13, nullptr, true);  // joins the chain when its transaction ends
  Ecrit(4, CRecordQB::kFLAG_BARRE, 14, nullptr, true);
  Ecrit(5, kSUPPR, 15, nullptr, true);
  EXPECT_EQ(st.llActifs, 1);
  EXPECT_EQ(st.llSupprimes, 3);
  EXPECT_EQ(st.llBarres, 1);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{5, 2}));
  // Record 1 again, deleted over its active image.
  pclAncien->SetFlags(0);
  Ecrit(1, kSUPPR, 21, pclAncien, true);
  EXPECT_EQ(st.llActifs, 0);
  EXPECT_EQ(st.llSupprimes, 4);
  EXPECT_EQ(tabChaine(), (std::vector<i64>{1, 5, 2}));
  // Record 4 again, active over its crossed-out image, without adjusting:
  // written as it is, the counters and the chain left alone.
  pclAncien->SetFlags(CRecordQB::kFLAG_BARRE);
  Ecrit(4, 0, 24, pclAncien, false);
  EXPECT_EQ(st.llActifs, 0);
  EXPECT_EQ(st.llBarres, 1);
  EXPECT_EQ(Fic()->xeGetRecordState(4, nullptr), CRecordQB::ETAT_ACTIF);
  EXPECT_EQ(Fic()->xeGetRecordState(3, nullptr), CRecordQB::ETAT_SUPPRIME);
  EXPECT_EQ(byPremierOctet(4), 24);
  pcl->dwRelease();
  pclAncien->dwRelease();
}

TEST_F(Maintenance, TranslatingKeepsOverlappingBytes) {
  Ajoute(3000);
  const i64 oR1 = Fic()->oGetR1();
  const i64 nTaille = Fic()->xoGetSize();
  std::vector<u8> tabAvant = tabLit(A("client.fic"));
  Fic()->__xTranslateRecords(oR1 + 100, oR1);
  std::vector<u8> tabApres = tabLit(A("client.fic"));
  ASSERT_EQ(static_cast<i64>(tabApres.size()), nTaille + 100);
  EXPECT_EQ(std::memcmp(tabAvant.data() + oR1, tabApres.data() + oR1 + 100, nTaille - oR1), 0);
}

TEST_F(Maintenance, UpgradeKeepsTheOldHighestIdentifierWithoutAValue) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  Ajoute(2);
  Fic()->ForceMaxIdAuto(41);
  CFileFic clNouvelle(pclDescriptionTest());
  CreeFic(clNouvelle, L"nouvelle.fic");
  const CUpgrade clUpgrade(0, 0);
  CAny clNull;
  clNull.SetNull(true);
  clNouvelle.UpgradeGeneralHeaderInfo(Fic(), &clUpgrade, &clNull);
  EXPECT_EQ(clNouvelle.llGetMaxIdAuto(), 41);
  clNouvelle.UpgradeGeneralHeaderInfo(Fic(), &clUpgrade, nullptr);
  EXPECT_EQ(clNouvelle.llGetMaxIdAuto(), 41);
  CAny clValeur;
  clValeur.__SetType(8);
  int n = 100;
  clValeur.pclGetKind()->SetValue(&n);
  clNouvelle.UpgradeGeneralHeaderInfo(Fic(), &clUpgrade, &clValeur);
  EXPECT_EQ(clNouvelle.llGetMaxIdAuto(), 99);
  EXPECT_EQ(clValeur.nGetTypeCode(), 9);
  EXPECT_EQ(clNouvelle.stGetHeaderInfo().llActifs, 2);
  clNouvelle.Close();
}

TEST_F(Maintenance, APreloadSamplesALargeFile) {
  // 3 MB of 40,000 records of 78 bytes: every second record from R1 + S.
  CTableDesc* pclDesc = pclDescriptionTest();
  pclDesc->pclAddItem(new CItem(L"NOTE", CItem::TYPE_TEXTE, 47));
  pclDesc->ReComputeRecordSize();
  CFileFic clGrande(pclDesc);
  CreeFic(clGrande, L"grande.fic");
  CFileFic* pcl = &clGrande;
  const u32 S = pcl->_nRecordSizeOnDisk();
  ASSERT_EQ(S, 78u);
  pcl->xSetSize(pcl->oGetR1() + 40000ll * S, IXStream::GROW_TAILLE);
  pcl->SetNumRecord(nullptr, 40000, 0, 0);
  ASSERT_GT(pcl->xoGetSize(), CFileFic::kPRELOAD_FICHIER_ENTIER);
  pcl->PreLoadRecords(nullptr);
  AttendFinPreLoad(pcl);
  pcl->__TerminatePreLoadThread();
  EXPECT_EQ(pcl->llGetPreLoadReads(), 20000);
  // A small file is one read, also when its thread is held back before it
  // (a loaded machine): the stop comes after the preload's own end, since
  // a stop that comes first rightly ends it before its read.
  Ajoute(10);
  CFileFic::ms_pfnPointPreLoad = [](const CVJThread*) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
  Fic()->PreLoadRecords(nullptr);
  AttendFinPreLoad(Fic());
  Fic()->__TerminatePreLoadThread();
  CFileFic::ms_pfnPointPreLoad = nullptr;
  EXPECT_EQ(Fic()->llGetPreLoadReads(), 1);
  // A stop of a preload that ended and freed itself, and a second stop.
  Fic()->PreLoadRecords(nullptr);
  AttendFinPreLoad(Fic());
  Fic()->__TerminatePreLoadThread();
  Fic()->__TerminatePreLoadThread();
  clGrande.Close();
}

}  // namespace vj::test

namespace vj::test {

TEST_F(FichiersQB, TheRecountReadsAReadAheadStreamBackwards) {
  auto* pclCache = new CDiskFileCache(4096);
  pclCache->dwAddRef();
  {
    CFileFic cl(pclDescriptionTest());
    cl.SetStream(pclCache);
    CreeFic(cl, L"cache.fic");
    CDataAccess clAcces(1);
    for (int i = 0; i < 50; ++i) nFicAjoute(cl, &clAcces, "x", 1);
    FicSupprime(cl, &clAcces, 7);
    CRecordQB* pcl = cl.xpclCreateNewRecord();
    u32 nOptions = CFileFic::kMAJ_LECTURE_ARRIERE;
    cl.xUpdateFile(&clAcces, pcl, nullptr, &nOptions, nullptr, 100);
    pcl->dwRelease();
    EXPECT_EQ(pclCache->m_bForward, 0);
    EXPECT_EQ(cl.stGetHeaderInfo().llActifs, 49);
    EXPECT_EQ(cl.stGetHeaderInfo().llTeteChaine, 7);
    cl.Close();
  }
  pclCache->dwRelease();
}

}  // namespace vj::test
