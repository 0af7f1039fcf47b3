// The upgrade plan: its rules (forced identifiers, forced passwords, names
// and backups), and the journal files of a journaled old file moved into a
// time-stamped backup or deleted, a failure of either reported and the
// files moved back.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CUpgrade.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// The plan tests drive a bare CUpgrade in memory: options, names and steps go in, and the bUpgrade
// queries tell which parts would be rewritten. The journal tests share a fixture that opens a
// table named client in a scratch folder, marks its description as journaled and writes small
// clientjnl files beside it. Each of them calls xPrepareJNLBackup first, because the backup and
// the deletion act on the path it records. Results are then read from the folder's contents as
// well as from the returned values.
TEST(PlanUpgrade, AForcedTableIdentifierRebuildsIndexesFullTextAndMemos) {
  CUpgrade cl;
  EXPECT_FALSE(cl.bUpgradeIndex());
  EXPECT_FALSE(cl.bUpgradeFTX());
  EXPECT_FALSE(cl.bUpgradeMemo());
  cl.SetOption(CUpgrade::kOPTION_GUID_TABLE);
  EXPECT_TRUE(cl.bUpgradeIndex());
  EXPECT_TRUE(cl.bUpgradeFTX());
  EXPECT_TRUE(cl.bUpgradeMemo());
  // Here the memos are planned without the records, whereas a direct call to UpgradeMemo() plans
  // the records too.
  EXPECT_FALSE(cl.bUpgradeRecord());
}

TEST(PlanUpgrade, AForcedPasswordRewritesAllOnlyWhenItChanges) {
  struct STCas {
    const wchar_t* pszAncien;
    const wchar_t* pszNouveau;
    u32 nOptions;
    bool bTout;
  };
  // With the option, equal passwords plan nothing, while a password added or changed plans
  // everything. The last case adds a password without the option, so nothing is planned.
  const STCas tab[] = {
      {L"secret", L"secret", CUpgrade::kOPTION_MOT_DE_PASSE, false},
      {nullptr, L"secret", CUpgrade::kOPTION_MOT_DE_PASSE, true},
      {L"ancien", L"secret", CUpgrade::kOPTION_MOT_DE_PASSE, true},
      {nullptr, L"secret", 0, false},
  };
  for (const STCas& st : tab) {
    CUpgrade cl;
    cl.SetOption(st.nOptions);
    // The last argument states whether the old file is protected, separately from its password:
    // here it is true just when the case has an old password.
    cl.xSetOldName(L"/d/client", L"", st.pszAncien, st.pszAncien != nullptr);
    cl.xSetNewName(L"/d/nouveau", L"", st.pszNouveau);
    // This must follow both name calls, since the outcome depends on comparing the old password
    // with the new one.
    cl.CheckOption();
    EXPECT_EQ(cl.bUpgradeHeader(), st.bTout);
    EXPECT_EQ(cl.bUpgradeRecord(), st.bTout);
    EXPECT_EQ(cl.bUpgradeIndex(), st.bTout);
    EXPECT_EQ(cl.bUpgradeMemo(), st.bTout);
  }
}

TEST(PlanUpgrade, StepsImplyTheHeaderAndMemosTheRecords) {
  CUpgrade cl;
  cl.UpgradeMemo();
  EXPECT_TRUE(cl.bUpgradeHeader());
  EXPECT_TRUE(cl.bUpgradeRecord());
  CUpgrade clNull;
  clNull.UpgradeNullSupport();
  EXPECT_TRUE(clNull.bUpgradeRecord());
  clNull.EndOfBuild();
  // The mask isolates the header bit, so other step bits may be set without failing the test.
  EXPECT_EQ(clNull.nGetSteps() & CUpgrade::kETAPE_ENTETE, CUpgrade::kETAPE_ENTETE);
}

TEST(PlanUpgrade, NamesPasswordsAndTheBackupDirectory) {
  CUpgrade cl;
  cl.xSetOldName(L"/d/client", L"", nullptr, true);
  cl.xSetNewName(L"/d/nouveau", L".dat", L"mdp");
  // An empty extension falls back to .fic; an explicit one such as .dat is kept.
  EXPECT_STREQ(cl.pzGetOldExtension(), L".fic");
  EXPECT_STREQ(cl.pzGetNewExtension(), L".dat");
  EXPECT_EQ(cl.pzGetOldPassword(), nullptr);
  EXPECT_STREQ(cl.pzGetNewPassword(), L"mdp");
  // Without the forced password the new file keeps the old protection.
  EXPECT_TRUE(cl.bNewPasswordProtected());
  cl.SetOption(CUpgrade::kOPTION_MOT_DE_PASSE);
  EXPECT_TRUE(cl.bNewPasswordProtected());
  // With the option set, an empty new password removes the protection, although the old file is
  // still declared protected.
  cl.xSetNewName(L"/d/nouveau", L".dat", L"");
  EXPECT_FALSE(cl.bNewPasswordProtected());
  // The extension travels with the name, so after one swap the new side shows the old file's .fic;
  // a second swap restores both sides.
  cl.SwapNames();
  EXPECT_STREQ(cl.pzGetOldName(), L"/d/nouveau");
  EXPECT_STREQ(cl.pzGetNewExtension(), L".fic");
  cl.SwapNames();
  EXPECT_STREQ(cl.pzGetOldName(), L"/d/client");
  EXPECT_STREQ(cl.pzGetOldExtension(), L".fic");
  EXPECT_STREQ(cl.pzGetNewExtension(), L".dat");
  cl.SetBackup(true, L"/d/sauve/hum1234");
  EXPECT_TRUE(cl.bBackup());
  // The path is cut after its last separator: hum1234 is taken as a file name and dropped.
  EXPECT_STREQ(cl.pszGetBackupDirectory(), L"/d/sauve/");
}

TEST(PlanUpgrade, TheIdentifierCounterStartsAtOne) {
  CUpgrade cl;
  EXPECT_FALSE(cl.bNewTableWithNewIDAuto());
  cl.NewTableWithNewIDAuto(3);
  EXPECT_EQ(cl.nGetNewTableIDAutoRank(), 3);
  long long ll = 0;
  ASSERT_EQ(cl.pclGetIDAuto()->nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 1);
  cl.IncIDAuto();
  cl.IncIDAuto();
  ASSERT_EQ(cl.pclGetIDAuto()->nGetINT_64(&ll), 0);
  // This 3 is the start value 1 plus two increments; it does not come from the rank 3 given above.
  EXPECT_EQ(ll, 3);
}

// A journaled table's save table files beside its data file.
class JournalUpgrade : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclTable = std::make_unique<CTableIndexee>(W(L"client"), true);
    // A non-zero method makes the table count as journaled; one test sets it back to 0 to get the
    // opposite case.
    m_pclTable->pclAcces()->pclGetTableDesc()->m_nMethodeLog = 1;
  }
  void TearDown() override {
    std::error_code e;
    std::filesystem::permissions(m_clDossier.sChemin(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, e);
  }
  void Ecrit(const std::string& sNom, const std::string& sContenu) {
    std::ofstream f(A(sNom.c_str()), std::ios::binary);
    f << sContenu;
  }
  bool bExiste(const std::string& sNom) const { return std::filesystem::exists(A(sNom.c_str())); }
  void EcritJournal(bool bCompagnons) {
    Ecrit("clientjnl.fic", "donnees");
    if (bCompagnons) {
      Ecrit("clientjnl.ndx", "index");
      Ecrit("clientjnl.mmo", "memos");
    }
  }
  // The names in a folder.
  std::vector<std::string> tabNoms(const std::string& sDossier) const {
    std::vector<std::string> tab;
    std::error_code e;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& st : std::filesystem::directory_iterator(A(sDossier.c_str()), e))
      tab.push_back(st.path().filename().string());
    // Directory order is unspecified, so sorting is what lets a test rely on positions in the
    // list.
    std::sort(tab.begin(), tab.end());
    return tab;
  }
  // The stamps of now and the next seconds, as a backup names them.
  static std::vector<std::string> tabStamps(int n) {
    std::vector<std::string> tab;
    const std::time_t t = std::time(nullptr);
    for (int i = 0; i < n; ++i) {
      const std::time_t u = t + i;
      std::tm st{};
      // The stamps are in UTC, so they match the backup's names only as long as those use UTC too.
      gmtime_r(&u, &st);
      char sz[32];
      std::strftime(sz, sizeof(sz), "%Y%m%d_%H%M%S", &st);
      tab.emplace_back(sz);
    }
    return tab;
  }
  CDataAccess* pclAcces() const { return m_pclTable->pclAcces(); }

  std::unique_ptr<CTableIndexee> m_pclTable;
};

TEST_F(JournalUpgrade, TheBackupKeepsTheSaveTableUnderATimeStampedName) {
  EcritJournal(true);
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  EXPECT_EQ(cl.sGetJNLFile(), W(L"./clientjnl.fic"));
  ASSERT_TRUE(cl.xbBackupJNL(L"sauve", W(L"client.fic").c_str()));
  EXPECT_FALSE(bExiste("clientjnl.fic"));
  EXPECT_FALSE(bExiste("clientjnl.ndx"));
  EXPECT_FALSE(bExiste("clientjnl.mmo"));
  const std::vector<std::string> tab = tabNoms("sauve");
  ASSERT_EQ(tab.size(), 3u);
  const std::regex clForme("clientjnl_[0-9]{8}_[0-9]{6}\\.(fic|ndx|mmo)");
  for (const std::string& s : tab) EXPECT_TRUE(std::regex_match(s, clForme)) << s;
  // The first 25 characters are "clientjnl_" (10), the day (8), an underscore and the time (6). As
  // the list is sorted, equal first and last stamps mean the middle file has the same one.
  EXPECT_EQ(tab[0].substr(0, 25), tab[2].substr(0, 25));
  // Nothing is left to delete.
  EXPECT_TRUE(cl.xbDeleteJNL());
}

// A backup directory as descriptions write it (".\\__JNLBackup") lies
// beside the data file, whichever separator it is written with.
TEST_F(JournalUpgrade, ABackupDirectoryWrittenWithBackslashesLiesBesideTheFile) {
  for (const wchar_t* psz : {L".\\sauve", L"./sauve\\", L"sauve"}) {
    // The journal is written anew on each pass because the previous backup moved it away.
    EcritJournal(true);
    CUpgrade cl;
    cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
    ASSERT_TRUE(cl.xbBackupJNL(psz, W(L"client.fic").c_str()));
    EXPECT_EQ(tabNoms("sauve").size(), 3u);
    // Without this, files from an earlier pass could add to the count of 3.
    std::filesystem::remove_all(A("sauve"));
  }
}

TEST_F(JournalUpgrade, WithoutBackupTheSaveTableItsIndexAndItsMemoAreDeleted) {
  EcritJournal(true);
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  EXPECT_TRUE(cl.xbDeleteJNL());
  EXPECT_FALSE(bExiste("clientjnl.fic"));
  EXPECT_FALSE(bExiste("clientjnl.ndx"));
  EXPECT_FALSE(bExiste("clientjnl.mmo"));
}

TEST_F(JournalUpgrade, ASaveTableNotYetMadeIsNoFailure) {
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  // With no save table on disk the recorded path stays empty, and the backup and deletion then
  // succeed without doing anything, not even creating the folder.
  EXPECT_TRUE(cl.sGetJNLFile().empty());
  EXPECT_TRUE(cl.xbBackupJNL(L"sauve", W(L"client.fic").c_str()));
  EXPECT_TRUE(cl.xbDeleteJNL());
  EXPECT_FALSE(bExiste("sauve"));
}

TEST_F(JournalUpgrade, AFileNotJournaledHasNoJournalFiles) {
  EcritJournal(false);
  // The files exist but the table is no longer journaled, so no path is recorded and the deletion
  // leaves them in place.
  pclAcces()->pclGetTableDesc()->m_nMethodeLog = 0;
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  EXPECT_TRUE(cl.sGetJNLFile().empty());
  EXPECT_TRUE(cl.xbDeleteJNL());
  EXPECT_TRUE(bExiste("clientjnl.fic"));
}

TEST_F(JournalUpgrade, ABackupThatCannotBeMadeIsReportedAndMovesTheFilesBack) {
  EcritJournal(true);
  // The memo's place in the backup is taken (by a folder) for the seconds
  // the test may last: its move fails after the two others were done.
  std::filesystem::create_directories(A("sauve"));
  // Thirty consecutive seconds are blocked, since the backup takes its stamp from the clock when
  // it runs. A file cannot be renamed over a folder, so the memo's move fails at whichever of
  // these seconds it happens.
  for (const std::string& s : tabStamps(30)) {
    std::filesystem::create_directories(A(("sauve/clientjnl_" + s + ".mmo/x").c_str()));
  }
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(cl.xbBackupJNL(L"sauve", W(L"client.fic").c_str(), &clErreur));
  EXPECT_TRUE(bExiste("clientjnl.fic"));
  EXPECT_TRUE(bExiste("clientjnl.ndx"));
  EXPECT_TRUE(bExiste("clientjnl.mmo"));
  // Only the blocking folders may remain: a .fic or .ndx here would mean a move was not undone.
  for (const std::string& s : tabNoms("sauve")) EXPECT_EQ(s.substr(s.size() - 4), ".mmo") << s;
}

TEST_F(JournalUpgrade, ABackupFolderThatCannotBeCreatedIsReported) {
  EcritJournal(false);
  Ecrit("fichier", "x");
  CUpgrade cl;
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  // fichier is a regular file, so no folder can be created beneath it. The journal must still be
  // in its place afterwards.
  EXPECT_FALSE(cl.xbBackupJNL(L"fichier/sauve", W(L"client.fic").c_str()));
  EXPECT_TRUE(bExiste("clientjnl.fic"));
}

TEST_F(JournalUpgrade, ASaveTableThatCannotBeDeletedIsReported) {
  EcritJournal(false);
  CUpgrade cl;
  // The path has to be recorded while the save table is still a file; the deletion below then
  // meets the folder that took its name.
  cl.xPrepareJNLBackup(pclAcces(), W(L"client.fic").c_str());
  // The save table's name now holds a folder that is not empty.
  std::filesystem::remove(A("clientjnl.fic"));
  std::filesystem::create_directories(A("clientjnl.fic/x"));
  EXPECT_FALSE(cl.xbDeleteJNL());
  EXPECT_TRUE(bExiste("clientjnl.fic"));
}

TEST_F(JournalUpgrade, TheBackupDirectoryIsMadeAndAFailureRaised) {
  // Only the part before the last separator is created: sauve is the folder, hum the start of a
  // file name.
  CTableUpgrader::xUpgrade_CreateBackupDirectory(nullptr, W(L"sauve/hum").c_str());
  EXPECT_TRUE(bExiste("sauve"));
  Ecrit("fichier", "x");
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)CTableUpgrader::xUpgrade_CreateBackupDirectory(nullptr, W(L"fichier/a/hum").c_str()); });
    // On Linux 20 is ENOTDIR, the error for a path that passes through a regular file, here
    // fichier.
    EXPECT_EQ(stErreur.nSysteme, 20u);
    EXPECT_TRUE(stErreur.bAMessage(28126));
  }
}

}  // namespace

}  // namespace vj::test
