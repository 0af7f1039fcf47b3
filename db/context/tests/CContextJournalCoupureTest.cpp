// Power cuts over the writes of a journaled table: a writer process adds,
// changes and deletes records with memos of a table journaled for its
// writes, on a disk whose power is cut (tests/support/DisqueCoupable.h)
// after each of its syncs in turn, before writes drawn at random (their last
// sectors torn) and once it is done. The security level is set on the
// journaled table alone, or on every table ("*", the journal's tables
// included). After each cut the data file is reopened (a reported damage
// repaired by the reindex) and the file rebuilt from its journal; then at
// level 2 every acknowledged write is in the data file, with level 2 on
// every table every acknowledged write is in the journal as well, at every
// level each record holds a value that was written to it, and a damaged
// journal is reported, never taken as valid nor a crash.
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

#include "db/access/CJournalSrcRestore.h"
#include "db/context/tests/ContexteCoupureTest.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

// Client as the transactions' tests have it, journaled for its writes, each
// item with its values.
constexpr const char* kJNLCOUP_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 flag=16\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1 flags=2\n"
    "rubrique Client Nom id=12 type=2 taille=30 flags=2\n"
    "rubrique Client Photo id=13 type=30 taille=8 flags=2\n";

// What the writer reports once acknowledged.
enum : std::int64_t {
  kJNLCOUP_AJOUT = 100,  // + the client's id
  kJNLCOUP_MODIFIE = 201,
  kJNLCOUP_SUPPRIME = 302,
  kJNLCOUP_FIN = 999,
};

// The damage an index reports, the journal; a duplicate.
constexpr unsigned int kJNLCOUP_INDEX_ENDOMMAGE = 71502;
constexpr unsigned int kJNLCOUP_JOURNAL_ENDOMMAGE = 71106;
constexpr unsigned int kJNLCOUP_DOUBLON = 70907;

// The level and the table it is set on.
struct STJnlCoupNiveau {
  int nNiveau;
  const wchar_t* pszFichier;
};

class JournalCoupure : public ContexteCoupure, public ::testing::WithParamInterface<STJnlCoupNiveau> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kJNLCOUP_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  }
  // The writes, each reported once acknowledged; false at the first that
  // fails.
  static bool bEcrit(CContext& cl, const STJnlCoupNiveau& st) {
    int nPrecedent = 0;
    if (!cl.bHSecurite(&nPrecedent, st.pszFichier, st.nNiveau)) return false;
    for (i64 i = 1; i <= 3; ++i) {
      Prepare(cl, i, "A" + std::to_string(i), "p" + std::to_string(i));
      if (!cl.bHAjoute(L"Client", 0)) return false;
      CProcessusEnfant::Rapporte(kJNLCOUP_AJOUT + i);
    }
    if (!bChange(cl, 1, "M1")) return false;
    CProcessusEnfant::Rapporte(kJNLCOUP_MODIFIE);
    if (!cl.bHSupprime(L"Client", 2)) return false;
    CProcessusEnfant::Rapporte(kJNLCOUP_SUPPRIME);
    // In the place of the deleted one.
    Prepare(cl, 4, "A4", "p4");
    if (!cl.bHAjoute(L"Client", 0)) return false;
    CProcessusEnfant::Rapporte(kJNLCOUP_AJOUT + 4);
    return true;
  }

  // The writer on the disk given, its cut armed by fArme; the reports.
  template <typename F>
  std::vector<std::int64_t> tabEcrivain(const STJnlCoupNiveau& st, F&& fArme) {
    CProcessusEnfant clEnfant([&] {
      auto pcl = std::make_unique<CContext>(2);
      PrepareContexte(*pcl, 2, L"a.vjd");
      CDisqueCoupable clDisque;
      clDisque.Suit({m_clDossier.A("client.fic"), m_clDossier.A("client.ndx"), m_clDossier.A("client.mmo")});
      fArme(clDisque);
      if (!bEcrit(*pcl, st)) return nEchec(*pcl, 1);
      CProcessusEnfant::Rapporte(kJNLCOUP_FIN);
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncs()));
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nEcritures()));
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncsDe("clientjnl.fic")));
      if (clDisque.bCoupeALaFin()) clDisque.Coupe(false, 0);
      return 0;
    });
    EXPECT_TRUE(clEnfant.bLance());
    EXPECT_EQ(clEnfant.nAttend(), 0);
    return clEnfant.tabRapports();
  }

  // The clients of the file rebuilt from the journal, by id ("<name>"); false
  // with the error when the journal reports damage.
  bool bRestaures(std::map<i64, std::string>* ptab, unsigned int* pnErreur) {
    ptab->clear();
    const std::wstring sDest = m_clDossier.W(L"dest");
    std::filesystem::remove_all(sDest);
    std::filesystem::create_directories(sDest);
    try {
      CContext clContexte(3);
      CJournalSrcRestore clRestore(&clContexte);
      clRestore.xInit(m_clDossier.W(L"clientjnl.fic").c_str(), nullptr, sDest.c_str(), nullptr, nullptr, nullptr,
                      nullptr);
      clRestore.xRestore(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE);
      CTableAccess* pcl = clRestore.pclGetRebuiltAccess();
      const CTableDesc* pclDesc = pcl->pclGetTableDesc();
      const u32 oNom = pclDesc->pclGetItem(1)->m_nOffset;
      for (i64 n = 1; n <= 8; ++n) {
        int e = 0;
        try {
          e = pcl->xeHEtat(n, 0);
        } catch (const CXError&) {
          break;  // past the end
        }
        if (e != CRecord::ETAT_ACTIF) continue;
        pcl->xHLit(n, 1, 0, false);
        const CRecord& clEnr = *pcl->vpclGetCurrentRecord();
        // The name carries the client's id after its letter.
        const char* psz = reinterpret_cast<const char*>(clEnr[oNom]);
        const std::string sNom(psz, strnlen(psz, 30));
        (*ptab)[sNom.size() > 1 ? std::atoll(sNom.c_str() + 1) : 0] = sNom;
      }
    } catch (const CXError& e) {
      *pnErreur = e.nGetUserErrorCode();
      return false;
    }
    return true;
  }

  // The files after a cut, seen as a restart sees them.
  void Verifie(const STJnlCoupNiveau& stNiveau, const std::vector<std::int64_t>& tabRapports,
               const std::string& sCoupe) {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    const std::set<std::int64_t> setVus(tabRapports.begin(), tabRapports.end());
    const auto bVu = [&](std::int64_t n) { return setVus.count(n) != 0; };
    std::map<i64, std::string> tab;
    std::set<i64> setAbimes;
    long long nEnr = 0;
    if (!ctx().bHNbEnr(&nEnr, L"Client", 0) || !bClients(&tab, &setAbimes)) {
      // Damage, reported: the reindex repairs it.
      EXPECT_NE(nErreurLevee(), 0u) << sCoupe;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << sCoupe;
      ASSERT_TRUE(bClients(&tab, &setAbimes)) << m_sIlisible << sCoupe;
    }
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    const bool bNiveau2 = stNiveau.nNiveau >= 2;
    if (bNiveau2) EXPECT_TRUE(setAbimes.empty()) << m_sIlisible << sCoupe;
    const auto sDe = [](const std::map<i64, std::string>& t, i64 n) {
      const auto it = t.find(n);
      return it != t.end() ? it->second : std::string("-");
    };
    // Every record holds what was written to it.
    const std::map<i64, std::set<std::string>> tabPossibles{
        {1, {"A1:p1", "M1:p1"}}, {2, {"A2:p2"}}, {3, {"A3:p3"}}, {4, {"A4:p4"}}};
    for (const auto& [n, s] : tab) {
      ASSERT_EQ(tabPossibles.count(n), 1u) << "client " << n << sCoupe;
      EXPECT_EQ(tabPossibles.at(n).count(s), 1u) << "client " << n << " " << s << sCoupe;
    }
    // What was acknowledged, as it must be found: the client's name, "-"
    // once deleted.
    std::map<i64, std::string> tabAttendus;
    for (i64 i = 1; i <= 4; ++i)
      if (bVu(kJNLCOUP_AJOUT + i)) tabAttendus[i] = "A" + std::to_string(i);
    if (bVu(kJNLCOUP_MODIFIE)) tabAttendus[1] = "M1";
    if (bVu(kJNLCOUP_SUPPRIME)) tabAttendus[2] = "-";
    // The write in hand when the power went may be there or not: client 1's
    // change once the adds before it are acknowledged, client 2's deletion
    // once the change is.
    const bool bChangeEnCours = bVu(kJNLCOUP_AJOUT + 3) && !bVu(kJNLCOUP_MODIFIE);
    if (bChangeEnCours) tabAttendus.erase(1);
    if (bVu(kJNLCOUP_MODIFIE) && !bVu(kJNLCOUP_SUPPRIME)) tabAttendus.erase(2);
    const auto bAttendu = [&](i64 n, const std::string& sLu) {
      return sLu == tabAttendus.at(n) || (n == 1 && bChangeEnCours && (sLu == "A1" || sLu == "M1"));
    };
    if (bNiveau2) {
      for (const auto& [n, s] : tabAttendus) {
        const std::string sLu = sDe(tab, n);
        EXPECT_EQ(sLu.substr(0, sLu.find(':')), s) << "client " << n << sCoupe;
      }
      if (bChangeEnCours) EXPECT_NE(sDe(tab, 1), "-") << sCoupe;
    }
    // The journal: whole at level 2 on every table, else reported when it is
    // damaged, and then, as far as it goes, holding only what was written.
    std::map<i64, std::string> tabJournal;
    unsigned int nErreurJournal = 0;
    bool bJournal = bRestaures(&tabJournal, &nErreurJournal);
    const bool bJournal2 = bNiveau2 && std::wstring(stNiveau.pszFichier) == L"*";
    if (bJournal2) {
      if (!bJournal) {
        // Level 2 syncs the journal's data files, not their indexes: a
        // damaged index is reported, and rebuilt, the journal is whole.
        EXPECT_EQ(nErreurJournal, kJNLCOUP_INDEX_ENDOMMAGE) << sCoupe;
        ReindexeJournal();
        bJournal = bRestaures(&tabJournal, &nErreurJournal);
      }
      ASSERT_TRUE(bJournal) << nErreurJournal << sCoupe;
      for (const auto& [n, s] : tabAttendus) {
        const std::string sLu = sDe(tabJournal, n);
        EXPECT_TRUE(bAttendu(n, sLu)) << "journal, client " << n << " " << sLu << sCoupe;
      }
    }
    if (!bJournal) EXPECT_NE(nErreurJournal, 0u) << sCoupe;
    for (const auto& [n, s] : tabJournal) {
      ASSERT_EQ(tabPossibles.count(n), 1u) << "journal, client " << n << sCoupe;
      EXPECT_EQ(tabPossibles.at(n).count(s + ":p" + std::to_string(n)), 1u) << "journal, client " << n << " " << s
                                                                             << sCoupe;
    }
    // The journaled file takes writes again after the cut, or says why not.
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    // The journal not synced may have lost rows whose identifiers its
    // counters gave, or be damaged: the write is refused with the journal's
    // error (or the duplicate its identifier meets), never made unjournaled.
    if (!bAjoute(ctx(), 9, "A9", "p9")) {
      EXPECT_FALSE(bJournal2) << sMessage() << sCoupe;
      const unsigned int n = nErreurLevee();
      EXPECT_TRUE(n == kJNLCOUP_JOURNAL_ENDOMMAGE || n == kJNLCOUP_DOUBLON) << sMessage() << sCoupe;
      bool bDoublon = false;
      ASSERT_TRUE(ctx().bHErreurDoublon(&bDoublon));
      EXPECT_EQ(bDoublon, n == kJNLCOUP_DOUBLON) << sCoupe;
      EXPECT_EQ(sEnregistrement9(), "") << sCoupe;
    }
    ASSERT_TRUE(ctx().bHFerme(L"*")) << sMessage() << sCoupe;
  }
  // Client 9 as the file holds it: "" when no record holds it.
  std::string sEnregistrement9() {
    for (i64 n = 1; n <= 8; ++n) {
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "none") break;
      if (s.rfind("9:", 0) == 0) return s;
    }
    return "";
  }
  // Every index of the journal's files rebuilt from their records, on the
  // descriptions they store.
  void ReindexeJournal() {
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.sChemin())) {
      const std::string s = e.path().filename().string();
      if (e.path().extension() != ".fic" || s == "client.fic") continue;
      const std::string sSans = e.path().parent_path().string() + "/" + e.path().stem().string();
      const std::wstring w(sSans.begin(), sSans.end());
      CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc((w + L".fic").c_str(), nullptr);
      {
        CContext clContexte(4);
        auto* pclTable = new CTableQB(w.c_str(), 1031, 1);
        pclTable->_AddRefQBManager(0);
        pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
        CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"REPARE", pclTable, nullptr, &clContexte, 1, 0);
        pclTable->xHReindexe(pclAcces, 0, 0);
        pclTable->xDeleteAllLocks(pclAcces, 11);
        delete pclAcces;
        pclTable->dwReleaseQBManager(0);
      }
      pclDesc->dwRelease();
    }
  }
  void Prepare0() {
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.sChemin()))
      if (e.path().filename() != "a.vjd") std::filesystem::remove_all(e.path());
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
};

TEST_P(JournalCoupure, EveryLevelKeepsItsPromiseInTheFileAndItsJournalAfterEachCut) {
  const STJnlCoupNiveau st = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare0());
  // The whole run, uncut, tells how many syncs and writes it makes.
  const std::vector<std::int64_t> tabEntier = tabEcrivain(st, [](CDisqueCoupable&) {});
  ASSERT_GE(tabEntier.size(), 4u);
  ASSERT_EQ(tabEntier[tabEntier.size() - 4], kJNLCOUP_FIN);
  const std::int64_t nSyncs = tabEntier[tabEntier.size() - 3];
  const std::int64_t nEcritures = tabEntier[tabEntier.size() - 2];
  // The journal's save table is synced at its own level, that of "*" here,
  // never at the journaled file's: one sync for each of the five writes'
  // images at least at level 2.
  const std::int64_t nSyncsJournal = tabEntier[tabEntier.size() - 1];
  if (st.nNiveau >= 2 && st.pszFichier[0] == L'*')
    EXPECT_GE(nSyncsJournal, 5);
  else
    EXPECT_EQ(nSyncsJournal, 0);
  ASSERT_NO_FATAL_FAILURE(Verifie(st, tabEntier, " (uncut)"));
  // The journal was written.
  ASSERT_TRUE(std::filesystem::exists(m_clDossier.A("clientjnl.fic")));
  ASSERT_NO_FATAL_FAILURE(Prepare0());
  const auto tabFin = tabEcrivain(st, [](CDisqueCoupable& cl) { cl.CoupeALaFin(); });
  ASSERT_NO_FATAL_FAILURE(Verifie(st, tabFin, " (at the end)"));
  for (std::int64_t s = 1; s <= nSyncs; ++s) {
    ASSERT_NO_FATAL_FAILURE(Prepare0());
    const auto tab = tabEcrivain(st, [&](CDisqueCoupable& cl) { cl.ArmeSync(static_cast<std::uint64_t>(s), false, 0); });
    ASSERT_NO_FATAL_FAILURE(Verifie(st, tab, " (after sync " + std::to_string(s) + ")"));
  }
  std::uint64_t nHasard = static_cast<std::uint64_t>(st.nNiveau) + (st.pszFichier[0] == L'*' ? 11 : 5);
  for (int i = 0; i < 12; ++i) {
    nHasard = nHasard * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t w = 1 + (nHasard >> 33) % static_cast<std::uint64_t>(nEcritures);
    ASSERT_NO_FATAL_FAILURE(Prepare0());
    const auto tab = tabEcrivain(st, [&](CDisqueCoupable& cl) { cl.ArmeEcriture(w, true, static_cast<unsigned int>(i)); });
    ASSERT_NO_FATAL_FAILURE(Verifie(st, tab, " (before write " + std::to_string(w) + ", torn)"));
  }
}

INSTANTIATE_TEST_SUITE_P(SecurityLevels, JournalCoupure,
                         ::testing::Values(STJnlCoupNiveau{0, L"Client"}, STJnlCoupNiveau{2, L"Client"},
                                           STJnlCoupNiveau{0, L"*"}, STJnlCoupNiveau{2, L"*"}));

}  // namespace

}  // namespace vj::test
