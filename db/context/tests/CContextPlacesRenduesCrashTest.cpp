// The places a failed write past the end of the data file gives back: a
// writer process adds and deletes records with memos, then modifies records
// past the end with a key that another record holds (refused: a duplicate),
// then, its journal made unwritable, writes records past the end (refused:
// the journal). Each failed write cuts the file back to its records, with
// the counts and the deleted chain as they were. The writer is killed with
// SIGKILL at points drawn round after round, or runs on a disk whose power
// is cut (tests/support/DisqueCoupable.h) after each of its syncs and before
// writes drawn at random (their last sectors torn). After each kill or cut
// the files are reopened (a reported damage repaired by the reindex); every
// acknowledged write is there (after a cut: at security level 2), no record
// holds a refused value, the count of active records is the records found,
// and the file takes adds again. VJ_CRASH_TOURS sets the rounds of kills.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/access/CJournalTable.h"
#include "db/context/tests/ContexteCoupureTest.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

// Client journaled for its writes, its name a unique key.
constexpr const char* kPLR_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 flag=16\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1 flags=2\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=1 flags=2\n"
    "rubrique Client Photo id=13 type=30 taille=8 flags=2\n";

// What the writer reports once acknowledged.
enum : std::int64_t {
  kPLR_AJOUT = 100,  // + the client's id
  kPLR_SUPPRIME = 202,
  kPLR_MODIF_REFUSEE = 300,  // + the round of the refused modification
  kPLR_JOURNAL_FERME = 400,
  kPLR_ECRIT_REFUSE = 500,  // + the round of the refused write
  kPLR_FIN = 999,
};
constexpr int kPLR_REFUS = 6;

constexpr unsigned int kPLR_DOUBLON = 70907;
constexpr unsigned int kPLR_JOURNAL = 71106;

class PlacesRendues : public ContexteCoupure {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kPLR_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  }
  void Prepare0() {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.sChemin()))
      if (e.path().filename() != "a.vjd") std::filesystem::remove_all(e.path());
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    // Nothing of the files held here while the writer runs.
    m_tabContextes.clear();
    m_pclContexte = nullptr;
  }
  static unsigned int nErreurDe(CContext& cl) { return cl.pclGetContextError()->nGetDetailId(); }
  // The current record set as Prepare sets it, false when it cannot be.
  static bool bPrepare(CContext& cl, const std::string& sNom, const std::string& sPhoto) {
    if (!cl.bHRAZ(L"Client", nullptr)) return false;
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), sNom.data(), sNom.size());
    return cl.bSetMemoData(L"Client", L"Photo", sPhoto.data(), static_cast<unsigned int>(sPhoto.size()));
  }
  // The journal's identifiers spent: the next journaled write cannot get
  // one for its save table, and fails with the journal's error.
  static void EpuiseJournal(CContext& cl) {
    auto* pclAcces = dynamic_cast<CTableAccess*>(cl.xpclGetUserDataAccess(L"Client"));
    if (pclAcces == nullptr) return;
    CJournalIdTable clId;
    clId.vxInit(pclAcces, CJournalTable::kCREE);
    clId._xResetRecord();
    clId._xSetEntier(L"ID_FichierJNL", 70000);
    clId._xSetTexte(L"GUID_Fichier_Source", std::string(32, 'F'));
    clId._xSetTexte(L"GUID_Fichier_JNL", std::string(32, 'F'));
    clId.pclGetAccess()->xHAjoute(0x100);
    clId.xCloseFile();
  }
  // The writes, each reported once acknowledged (or refused as it must
  // be); a code of its own at the first that goes otherwise.
  static int nEcrit(CContext& cl, int nNiveau) {
    int nPrecedent = 0;
    if (!cl.bHSecurite(&nPrecedent, L"Client", nNiveau)) return nEchec(cl, 2);
    // Unjournaled until the journal is made unwritable.
    cl.SetGereJournal(false);
    for (i64 i = 1; i <= 4; ++i) {
      if (!bPrepare(cl, "A" + std::to_string(i), "p" + std::to_string(i))) return nEchec(cl, 9);
      if (!cl.bHAjoute(L"Client", 0)) return nEchec(cl, 3);
      CProcessusEnfant::Rapporte(kPLR_AJOUT + i);
    }
    if (!cl.bHSupprime(L"Client", 2)) return nEchec(cl, 4);
    CProcessusEnfant::Rapporte(kPLR_SUPPRIME);
    // Past the end (one to three places), with client 1's name.
    for (int r = 0; r < kPLR_REFUS; ++r) {
      if (!bPrepare(cl, "A1", "z" + std::string(static_cast<std::size_t>(200 + r * 300), 'z'))) return nEchec(cl, 10);
      if (cl.bHModifie(L"Client", 5 + r % 3, 0)) return nEchec(cl, 5);
      bool bDoublon = false;
      if (nErreurDe(cl) != kPLR_DOUBLON || !cl.bHErreurDoublon(&bDoublon) || !bDoublon) return nEchec(cl, 6);
      CProcessusEnfant::Rapporte(kPLR_MODIF_REFUSEE + r);
    }
    EpuiseJournal(cl);
    cl.SetGereJournal(true);
    CProcessusEnfant::Rapporte(kPLR_JOURNAL_FERME);
    for (int r = 0; r < kPLR_REFUS; ++r) {
      if (!bPrepare(cl, "E" + std::to_string(r), "e" + std::string(static_cast<std::size_t>(200 + r * 300), 'e')))
        return nEchec(cl, 11);
      if (cl.bHEcrit(L"Client", 5 + r % 3, 0)) return nEchec(cl, 7);
      if (nErreurDe(cl) != kPLR_JOURNAL) return nEchec(cl, 8);
      CProcessusEnfant::Rapporte(kPLR_ECRIT_REFUSE + r);
    }
    CProcessusEnfant::Rapporte(kPLR_FIN);
    return 0;
  }
  std::unique_ptr<CContext> pclEcrivain() {
    auto pcl = std::make_unique<CContext>(2);
    PrepareContexte(*pcl, 2, L"a.vjd");
    return pcl;
  }

  // The values ("<name>:<photo>") of the refused write that follows the
  // report given; empty when none does.
  static std::string sEnCoursApres(std::int64_t nRapport) {
    const auto sDe = [](const std::string& sNom, char c, int r) {
      return sNom + ":" + c + std::string(static_cast<std::size_t>(200 + r * 300), c);
    };
    if (nRapport == kPLR_SUPPRIME) return sDe("A1", 'z', 0);
    if (nRapport >= kPLR_MODIF_REFUSEE && nRapport < kPLR_MODIF_REFUSEE + kPLR_REFUS - 1)
      return sDe("A1", 'z', static_cast<int>(nRapport - kPLR_MODIF_REFUSEE) + 1);
    if (nRapport == kPLR_JOURNAL_FERME) return sDe("E0", 'e', 0);
    if (nRapport >= kPLR_ECRIT_REFUSE && nRapport < kPLR_ECRIT_REFUSE + kPLR_REFUS - 1) {
      const int r = static_cast<int>(nRapport - kPLR_ECRIT_REFUSE) + 1;
      return sDe("E" + std::to_string(r), 'e', r);
    }
    return "";
  }
  // The files after a kill or a cut, as a restart sees them; bTout: every
  // acknowledged write must be there.
  void Verifie(const std::vector<std::int64_t>& tabRapports, bool bTout, const std::string& sCoupe) {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    ctx().SetGereJournal(false);
    const std::set<std::int64_t> setVus(tabRapports.begin(), tabRapports.end());
    const auto bVu = [&](std::int64_t n) { return setVus.count(n) != 0; };
    std::map<i64, std::string> tab;
    std::set<i64> setAbimes;
    long long nActifs = 0;
    if (!ctx().bHNbEnr(&nActifs, L"Client", 0) || !bClients(&tab, &setAbimes)) {
      // Damage, reported: the reindex repairs it.
      EXPECT_NE(nErreurLevee(), 0u) << sCoupe;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << sCoupe;
      ASSERT_TRUE(bClients(&tab, &setAbimes)) << m_sIlisible << sCoupe;
      ASSERT_TRUE(ctx().bHNbEnr(&nActifs, L"Client", 0)) << nErreurLevee() << sCoupe;
    }
    if (bTout) EXPECT_TRUE(setAbimes.empty()) << m_sIlisible << sCoupe;
    // The count of active records is the records read, once the writes in
    // hand are the failed ones past the end (a power cut in an add or a
    // deletion may leave the count one off, which these writes do not mend).
    const std::int64_t nDernier = tabRapports.empty() ? 0 : tabRapports.back();
    if (nDernier > kPLR_AJOUT + 4)
      EXPECT_EQ(nActifs, static_cast<long long>(tab.size() + setAbimes.size())) << sCoupe;
    // Only what was acknowledged, never a refused value but that of the
    // write in hand at the kill, which may have gone as far as writing its
    // record (once, whole, its memo with it).
    const std::string sEnCours = sEnCoursApres(tabRapports.empty() ? 0 : tabRapports.back());
    int nEnCours = 0;
    for (const auto& [n, s] : tab) {
      if (!sEnCours.empty() && s == sEnCours) {
        ++nEnCours;
        continue;
      }
      EXPECT_TRUE(n >= 1 && n <= 4) << "client " << n << " " << s.substr(0, 20) << sCoupe;
      EXPECT_EQ(s, "A" + std::to_string(n) + ":p" + std::to_string(n)) << "client " << n << sCoupe;
    }
    EXPECT_LE(nEnCours, 1) << sCoupe;
    if (bTout) {
      for (i64 i = 1; i <= 4; ++i) {
        // Client 2's deletion may be under way once client 4 is acknowledged.
        if (bVu(kPLR_AJOUT + i) && !(i == 2 && bVu(kPLR_AJOUT + 4)))
          EXPECT_EQ(tab.count(i), 1u) << "client " << i << sCoupe;
      }
      if (bVu(kPLR_SUPPRIME)) EXPECT_EQ(tab.count(2), 0u) << sCoupe;
    }
    const std::set<i64> setAbimesAvant = setAbimes;
    // The file takes adds again, each counted once, found by its values.
    for (i64 i = 8; i <= 9; ++i) {
      ASSERT_TRUE(bAjoute(ctx(), i, "N" + std::to_string(i), "n")) << nErreurLevee() << " " << sMessage() << sCoupe;
      long long nApres = 0;
      ASSERT_TRUE(ctx().bHNbEnr(&nApres, L"Client", 0)) << sCoupe;
      EXPECT_EQ(nApres, ++nActifs) << sCoupe;
    }
    ASSERT_TRUE(bClients(&tab, &setAbimes)) << m_sIlisible << sCoupe;
    EXPECT_EQ(setAbimes, setAbimesAvant) << m_sIlisible << sCoupe;
    // The adds may take places past those the readers above look at.
    std::multiset<std::string> setNoms;
    std::string sFichier;
    for (i64 n = 1; n <= 16; ++n) {
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "none") break;
      sFichier += " " + std::to_string(n) + "=" + s.substr(0, 12);
      const std::size_t i = s.find(':');
      if (i != std::string::npos) setNoms.insert(s.substr(i + 1));
    }
    EXPECT_EQ(setNoms.count("N8:n"), 1u) << sFichier << sCoupe;
    EXPECT_EQ(setNoms.count("N9:n"), 1u) << sFichier << sCoupe;
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
};

// Killed at each report in turn (the write after it cut short wherever it
// is), then at delays drawn at random.
TEST_F(PlacesRendues, AWriterKilledInAFailedWritePastTheEndLosesNothingAcknowledgedAndLeavesNoRefusedValue) {
  ASSERT_NO_FATAL_FAILURE(TueEcrivainPartout(
      kPLR_FIN, 0x5EEDull, [&] { Prepare0(); },
      [&] {
        auto pcl = pclEcrivain();
        return nEcrit(*pcl, 0);
      },
      [&](const std::vector<std::int64_t>& tab, bool bTout, const std::string& sCoupe) { Verifie(tab, bTout, sCoupe); }));
}

class PlacesRenduesCoupure : public PlacesRendues, public ::testing::WithParamInterface<int> {
 protected:
  template <typename F>
  std::vector<std::int64_t> tabEcrivain(int nNiveau, F&& fArme) {
    return tabSurDisqueCoupable([&] { return pclEcrivain(); }, fArme,
                                [&](CContext& cl) { return nEcrit(cl, nNiveau); });
  }
};

TEST_P(PlacesRenduesCoupure, AFailedWritePastTheEndLeavesFilesThatOpenAfterACutAtEachSyncAndAtRandomWrites) {
  const int nNiveau = GetParam();
  ASSERT_NO_FATAL_FAILURE(CoupeEcrivainPartout(
      kPLR_FIN, nNiveau >= 2, nNiveau >= 2, static_cast<std::uint64_t>(nNiveau) + 13, 16, [&] { Prepare0(); },
      [&](auto&& fArme) { return tabEcrivain(nNiveau, fArme); },
      [&](const std::vector<std::int64_t>& tab, bool bTout, const std::string& sCoupe) { Verifie(tab, bTout, sCoupe); }));
}

INSTANTIATE_TEST_SUITE_P(SecurityLevels, PlacesRenduesCoupure, ::testing::Values(0, 2));

}  // namespace

}  // namespace vj::test
