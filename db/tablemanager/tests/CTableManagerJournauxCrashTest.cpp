// The crash test of journal paths changed between the writes of a journaled
// table: a child adds records and moves the table's journal from one
// directory to the other every few adds, reporting each add once it is
// acknowledged, and is killed with SIGKILL at varied points. The data file
// then opens with every reported record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/table/CNoteEntete.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// Client, journaled for its writes.
constexpr const char* kTMJC_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 flag=16\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";
constexpr i64 kTMJC_PAR_TOUR = 1000000;
constexpr int kTMJC_ADDS_PAR_CHEMIN = 3;
constexpr int kTMJC_MODE_PARTAGE = 1031;

class JournauxCrash : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMJC_ANALYSE));
    m_pclContexte = pclNouveauContexte();
    // Shared between the child and the test.
    m_pclContexte->pclGetTableManager()->xeSetHMode(L"*", kTMJC_MODE_PARTAGE, 1);
  }
  CTableAccess* pclClient() {
    CDataAccess* pcl = m_pclContexte->xpclGetUserDataAccess(L"Client");
    return pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  }
  u32 nOffsetNom() { return pclClient()->pclGetTableDesc()->tabGetItems()[1]->m_nOffset; }
  // The numbers the file's records hold in their names.
  std::set<i64> tabIds() {
    std::set<i64> tab;
    CTableAccess* pcl = pclClient();
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    pcl->xHLitxxx(L"IDClient", CTable::PARSE_PREMIER, 1, 1);
    while (!pcl->bGetHEnDehors()) {
      const auto* p = reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[0]) + nOffsetNom();
      tab.insert(std::strtoll(std::string(p, strnlen(p, 30)).c_str(), nullptr, 10));
      pcl->xHLitxxx(L"IDClient", CTable::PARSE_SUIVANT, 1, 1);
    }
    EXPECT_TRUE(m_pclContexte->bHFerme(L"*"));
    return tab;
  }

  CContext* m_pclContexte = nullptr;
  bool m_bCheminChange = false;  // a round added past a change of paths
  std::size_t m_nRapportsAvant = 0;  // the reports of the rounds before
};

}  // namespace

TEST_F(JournauxCrash, JournalPathsChangedBetweenWritesKeepEveryReportedRecord) {
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  const std::wstring tabChemins[2] = {m_clDossier.W(L"jA"), m_clDossier.W(L"jB")};
  try {
    pclTM->xHPathJNL(L"Client", tabChemins[0].c_str(), tabChemins[0].c_str(), nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  ASSERT_TRUE(m_pclContexte->bHFerme(L"*"));
  test::CTestCrash clCrash(23);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 2, 40,
      [&](int nTour) {
        try {
          for (i64 i = 1;; ++i) {
            CTableAccess* pcl = pclClient();
            // A change of paths closes the access.
            if (!pcl->vbIsOpen()) pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
            CRecord* pclEnr = pcl->vpclGetCurrentRecord();
            std::memset((*pclEnr)[0], 0, pclEnr->nGetDataSize());
            // The identifier is the engine's: the record's own number is its name.
            const i64 nId = nTour * kTMJC_PAR_TOUR + i;
            const std::string sNom = std::to_string(nId);
            std::memcpy(reinterpret_cast<char*>((*pclEnr)[0]) + nOffsetNom(), sNom.data(), sNom.size());
            pcl->xHAjoute(0);
            test::CProcessusEnfant::Rapporte(nId);
            if (i % kTMJC_ADDS_PAR_CHEMIN == 0) {
              const std::wstring& s = tabChemins[(i / kTMJC_ADDS_PAR_CHEMIN) % 2];
              pclTM->xHPathJNL(L"Client", s.c_str(), s.c_str(), nullptr);
            }
          }
        } catch (CXError& e) {
          return static_cast<int>(e.nGetUserErrorCode() % 250) + 1;
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        std::set<i64> tab;
        try {
          tab = tabIds();
        } catch (CXError& e) {
          // A kill between a record's write and its key's leaves the index
          // reported damaged: found, not lost. Rebuilt, everything is there.
          ASSERT_EQ(e.nGetUserErrorCode(), 71502u) << nTour;
          m_pclContexte->bHFerme(L"*");
          ASSERT_TRUE(m_pclContexte->bHReindexe(L"Client", nullptr, nullptr, 4, nullptr)) << nTour;
          try {
            tab = tabIds();
          } catch (CXError& e2) {
            FAIL() << nTour << ": " << e2.nGetUserErrorCode();
          }
        }
        // Each round starts again from the first directory: only a round of
        // its own that added past its first change wrote in the second.
        if (tabRapports.size() - m_nRapportsAvant > static_cast<size_t>(kTMJC_ADDS_PAR_CHEMIN)) m_bCheminChange = true;
        m_nRapportsAvant = tabRapports.size();
        for (std::int64_t n : tabRapports) EXPECT_EQ(tab.count(n), 1u) << nTour << ": " << n;
      },
      1, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
  // The journal went between both directories once a round got that far (a
  // loaded machine may kill every round before).
  if (m_bCheminChange) EXPECT_TRUE(std::filesystem::exists(tabChemins[0]) && std::filesystem::exists(tabChemins[1]));
}

// A rewrite of the header killed part-way leaves the former bytes in a note
// beside the file: a reader of the description alone (as a table's first
// open on changed paths reads it) puts them back first, as the table's own
// open does, instead of reading the half-written description.
TEST_F(JournauxCrash, AReaderOfTheDescriptionAlonePutsBackTheHeaderANoteKeeps) {
  CTableAccess* pcl = pclClient();
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  CRecord* pclEnr = pcl->vpclGetCurrentRecord();
  std::memset((*pclEnr)[0], 0, pclEnr->nGetDataSize());
  std::memcpy(reinterpret_cast<char*>((*pclEnr)[0]) + nOffsetNom(), "7", 1);
  pcl->xHAjoute(0);
  ASSERT_TRUE(m_pclContexte->bHFerme(L"*"));
  const std::string sFic = m_clDossier.A("client.fic");
  const auto Lit = [](const std::string& sNom) {
    std::ifstream f(sNom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const auto Ecrit = [](const std::string& sNom, const std::string& s) {
    std::ofstream(sNom, std::ios::binary | std::ios::trunc) << s;
  };
  const std::string sAvant = Lit(sFic);
  ASSERT_GT(sAvant.size(), 400u);
  // The description half rewritten.
  std::string sCoupe = sAvant;
  for (std::size_t i = 150; i < 250; ++i) sCoupe[i] = static_cast<char>(sCoupe[i] ^ 0x5A);
  Ecrit(sFic, sCoupe);
  const std::wstring wFic = m_clDossier.W(L"client.fic");
  try {
    CTableManager::xpclGetExternalTableDesc(wFic.c_str(), nullptr)->dwRelease();
    ADD_FAILURE() << "a damaged description read";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70404u);
  }
  // The same with the former bytes kept in the note.
  Ecrit(sFic + ".hdr", CNoteEntete::sEcrit(0, std::vector<u8>(sAvant.begin(), sAvant.begin() + 400)));
  try {
    CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc(wFic.c_str(), nullptr);
    EXPECT_EQ(pclDesc->tabGetItems().size(), 3u);
    pclDesc->dwRelease();
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_FALSE(std::filesystem::exists(sFic + ".hdr"));
  EXPECT_EQ(Lit(sFic), sAvant);
  EXPECT_EQ(tabIds(), std::set<i64>{7});
}

}  // namespace vj
