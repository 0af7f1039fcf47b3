// The crash test of a description that grows past its margin: every record
// of the data file moves further into it. A child makes that change and is
// killed (SIGKILL) at varied moments; the note kept beside the file puts it
// back as it was at the next open (what the table's open does first), or
// the change was whole: every record is there with its bytes either way.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CNoteEntete.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

constexpr int kFDC_RECORDS = 8000;

std::string sFDC_Lit(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string sFDC_Nom(int i) {
  char ach[16];
  std::snprintf(ach, sizeof ach, "%010d", i);
  return std::string(ach, 10);
}

// The test's description, with 250 items not stored in the record: past
// the description's margin, the records do not change.
CTableDesc* pclFDC_Description(bool bGrande) {
  CTableDesc* pclDesc = pclDescriptionTest();
  if (!bGrande) return pclDesc;
  for (int i = 0; i < 250; ++i) {
    CItem* pcl =
        pclDesc->pclAddItem(new CItem((L"CALCULE_" + std::to_wstring(i * 7919)).c_str(), CItem::TYPE_TEXTE, 10));
    pcl->m_wContenu = CItem::kCONTENU_NON_STOCKE;
  }
  pclDesc->ReComputeRecordSize();
  return pclDesc;
}

// The slice of the move at which the child ends itself (-1: none).
int g_nFDC_TrancheFatale = -1;
int g_nFDC_Tranches = 0;
void FDC_PointDeplacement(i64) {
  if (g_nFDC_Tranches++ == g_nFDC_TrancheFatale) ::raise(SIGKILL);
}

class DeplacementRecords : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    CFileFic cl{pclDescriptionTest()};
    CreeFic(cl, L"client.fic");
    CDataAccess clAcces{1};
    for (int i = 1; i <= kFDC_RECORDS; ++i) nFicAjoute(cl, &clAcces, sFDC_Nom(i).data(), 10);
    cl.Close();
    m_sAvant = sFDC_Lit(sChemin());
    ASSERT_FALSE(m_sAvant.empty());
  }
  std::string sChemin() const { return A("client.fic"); }
  std::wstring wChemin() const { return W(L"client.fic"); }
  // In the child: the description grows past its margin (items not stored
  // in the record), which moves every record.
  void Change() {
    CFileFic cl{pclFDC_Description(false)};
    OuvreFic(cl, wChemin().c_str(), false);
    CDataAccess clAcces{1};
    for (int i = 0; i < 250; ++i) {
      CItem* pcl = cl.pclGetTableDesc()->pclAddItem(
          new CItem((L"CALCULE_" + std::to_wstring(i * 7919)).c_str(), CItem::TYPE_TEXTE, 10));
      pcl->m_wContenu = CItem::kCONTENU_NON_STOCKE;
    }
    cl.pclGetTableDesc()->ReComputeRecordSize();
    CProcessusEnfant::Rapporte(1);
    cl.xChangeReplicationPath(&clAcces, L"/srv/ailleurs");
    CProcessusEnfant::Rapporte(2);
  }
  // After the child: the open's first step, then every record with its
  // bytes, in the former layout or the new one (bGrande), the file as it
  // was for the next round.
  void Verifie(bool* pbNote, bool* pbGrande) {
    *pbNote = std::filesystem::exists(sChemin() + ".hdr");
    *pbGrande = false;
    try {
      bool bEndommagee = true;
      ASSERT_TRUE(CNoteEntete::bReprend(wChemin(), &bEndommagee));
      EXPECT_FALSE(bEndommagee);
      EXPECT_FALSE(std::filesystem::exists(sChemin() + ".hdr"));
      // The description the file holds: the grown one once the change was
      // whole (the open checks it).
      CFileFic cl{pclFDC_Description(false)};
      try {
        OuvreFic(cl, wChemin().c_str(), false);
      } catch (const CXError& e) {
        if (e.nGetUserErrorCode() != 72109) throw;
        *pbGrande = true;
        cl.SetTableDesc(pclFDC_Description(true));
        OuvreFic(cl, wChemin().c_str(), false);
      }
      ASSERT_EQ(cl.xllGetRecordCountInFile(), kFDC_RECORDS);
      EXPECT_EQ(cl.stGetHeaderInfo().llActifs, kFDC_RECORDS);
      CDataAccess clAcces{1};
      for (int i = 1; i <= kFDC_RECORDS; ++i) {
        CRecordQB* pcl = pclFicLit(cl, &clAcces, i);
        const std::string s(reinterpret_cast<const char*>((*pcl)[0]), 10);
        pcl->dwRelease();
        ASSERT_EQ(s, sFDC_Nom(i)) << i;
      }
      cl.Close();
    } catch (const CXError& e) {
      ADD_FAILURE() << e.nGetUserErrorCode() << " " << e.pszGetDebugMessage();
    }
    std::ofstream(sChemin(), std::ios::binary | std::ios::trunc) << m_sAvant;
  }
  std::string m_sAvant;
};

}  // namespace

TEST_F(DeplacementRecords, AMoveOfTheRecordsKilledAnywhereLeavesEveryRecordWithItsBytes) {
  int nRepris = 0;
  int nDeplaces = 0;
  CTestCrash clCrash(41);
  clCrash.Execute(
      CTestCrash::nToursVoulus(10), 0, 120,
      [&](int) {
        Change();
        for (;;) ::pause();
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        bool bNote = false;
        bool bGrande = false;
        Verifie(&bNote, &bGrande);
        // The round's last report: 2 once the change was whole.
        if (tabRapports.back() == 2) EXPECT_TRUE(bGrande);
        nRepris += bNote ? 1 : 0;
        nDeplaces += bGrande ? 1 : 0;
      },
      1, 1);
  std::printf("moves undone at the open: %d, whole: %d\n", nRepris, nDeplaces);
}

// The same killed after each slice of the move in turn: the open puts the
// former layout back every time.
TEST_F(DeplacementRecords, AMoveKilledAfterAnySliceIsUndoneAtTheNextOpen) {
  for (int k = 0;; ++k) {
    SCOPED_TRACE(k);
    CProcessusEnfant clEnfant([&] {
      g_nFDC_TrancheFatale = k;
      CFileFic::ms_pfnPointDeplacement = &FDC_PointDeplacement;
      Change();
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    const int nFin = clEnfant.nAttend();
    bool bNote = false;
    bool bGrande = false;
    Verifie(&bNote, &bGrande);
    if (nFin == 0) {
      // Past the last slice: the change was whole.
      EXPECT_TRUE(bGrande);
      EXPECT_GT(k, 2);
      break;
    }
    EXPECT_EQ(nFin, -SIGKILL);
    EXPECT_TRUE(bNote);
    EXPECT_FALSE(bGrande);
    ASSERT_LT(k, 100);
  }
}

}  // namespace vj::test
