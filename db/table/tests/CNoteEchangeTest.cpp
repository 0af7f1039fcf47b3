// The note of an upgrade's exchange: its bytes, and the undoing of a cut
// exchange, which moves only the files the note describes, as it describes
// them, and leaves a note a live exchange holds alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/table/CNoteCompaction.h"
#include "db/table/CNoteEchange.h"
#include "tests/support/DossierTemporaire.h"
#include "util/files/CDiskFileNoms.h"

namespace vj {

namespace {

// The files on disk give each kind of part something to act on: a data file on both sides to swap,
// an index that only a has, a memo that only t has. Each text names its origin, so reading a name
// shows which file now stands there.
class NoteEchange : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    Ecrit("a.fic", "ancien fic");
    Ecrit("a.ndx", "ancien ndx");
    Ecrit("t.fic", "nouveau fic");
    Ecrit("t.mmo", "nouveau mmo");
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next step. Writing an existing name replaces its whole content.
  void Ecrit(const char* psz, const std::string& s) { std::ofstream(m_clDossier.A(psz)) << s; }
  // A missing file reads as an empty string, so the tests check absence with exists instead.
  std::string sLit(const char* psz) {
    std::ifstream f(m_clDossier.A(psz));
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The plan of an exchange of a (fic, ndx, mmo) with t: the data files
  // exchanged, the old index moved away, the new memo moved in.
  std::vector<CNoteEchange::STPartie> tabPlan() {
    // Must run before any file moves: a part records the identity of the files found under its two
    // names at that moment, with inode 0 where there is none, as for t.ndx.
    std::vector<CNoteEchange::STPartie> tab(3);
    EXPECT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_ECHANGE, W(L"a.fic"), W(L"t.fic"), &tab[0]));
    EXPECT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_NOUVEAU, W(L"a.ndx"), W(L"t.ndx"), &tab[1]));
    EXPECT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_ANCIEN, W(L"a.mmo"), W(L"t.mmo"), &tab[2]));
    return tab;
  }
  void Note(const std::string& s) { Ecrit("a.fic.upg", s); }
  std::wstring W(const wchar_t* psz) { return m_clDossier.W(psz); }
  test::CDossierTemporaire m_clDossier;
};

}  // namespace

TEST(NoteEchangeOctets, ANoteIsItsKindItsPartsAndItsEnd) {
  CNoteEchange::STPartie st;
  st.eGenre = CNoteEchange::GENRE_VERS_ANCIEN;
  st.nPeripheriqueNouveau = 2049;
  st.nInodeNouveau = 77;
  st.sAncien = L"/d/caf\u00e9.mmo";
  st.sNouveau = L"/d/qb1.mmo";
  // After the kind's letter come the former file's device and inode, left at 0 here, then the new
  // file's 2049 and 77. A tab separates the paths, and the accented letter becomes the UTF-8 bytes
  // C3 A9.
  EXPECT_EQ(CNoteEchange::sEcrit({st}),
            "VJQB upgrade exchange 1\npart N 0 0 2049 77 /d/caf\xC3\xA9.mmo\t/d/qb1.mmo\nend\n");
  CNoteEchange::STContenu stLu;
  ASSERT_TRUE(CNoteEchange::bLit(CNoteEchange::sEcrit({st}), &stLu));
  ASSERT_EQ(stLu.tabParties.size(), 1u);
  EXPECT_EQ(stLu.tabParties[0].sAncien, st.sAncien);
  EXPECT_EQ(stLu.tabParties[0].nInodeNouveau, 77u);
}

TEST_F(NoteEchange, ANoteReadsBackAndACutOneHasNotBegun) {
  const std::string s = CNoteEchange::sEcrit(tabPlan());
  CNoteEchange::STContenu st;
  ASSERT_TRUE(CNoteEchange::bLit(s, &st));
  EXPECT_TRUE(st.bFin);
  ASSERT_EQ(st.tabParties.size(), 3u);
  EXPECT_EQ(st.tabParties[1].sNouveau, W(L"t.ndx"));
  EXPECT_EQ(st.tabParties[1].nInodeNouveau, 0u);
  // Cut anywhere before its end line: not begun, or no note at all.
  for (std::size_t n = 0; n < s.size() - 1; ++n) {
    // A prefix may still parse, since whole part lines can precede the cut, but bFin must then be
    // false. The longest prefix tried lacks the last two bytes and ends in "en".
    if (CNoteEchange::bLit(s.substr(0, n), &st)) EXPECT_FALSE(st.bFin) << n;
  }
  struct STCas {
    const char* pszNom;
    std::string s;
  };
  // Each text breaks one rule. For instance, kind E swaps two files, so an inode of 0 on one side
  // contradicts it, and a number of 21 digits cannot fit in 64 bits.
  for (const STCas& c : {STCas{"another kind", "VJQB compaction 1\nend\n"},
                         STCas{"a kind against its files", "VJQB upgrade exchange 1\npart E 1 0 1 2 /a\t/b\nend\n"},
                         STCas{"no second path", "VJQB upgrade exchange 1\npart E 1 1 1 2 /a\nend\n"},
                         STCas{"an empty path", "VJQB upgrade exchange 1\npart E 1 1 1 2 \t/b\nend\n"},
                         STCas{"a number too long", "VJQB upgrade exchange 1\npart E 111111111111111111111 1 1 2 /a\t/b\nend\n"},
                         STCas{"a path not in UTF-8", "VJQB upgrade exchange 1\npart E 1 1 1 2 /a\xff\t/b\nend\n"},
                         STCas{"a path cut in a character", "VJQB upgrade exchange 1\npart E 1 1 1 2 /a\t/b\xC3\nend\n"},
                         STCas{"a final path not in UTF-8", "VJQB upgrade exchange 1\nafter /c\xff\nend\n"},
                         STCas{"bytes after the end", "VJQB upgrade exchange 1\nend\nx"}})
    EXPECT_FALSE(CNoteEchange::bLit(c.s, &st)) << c.pszNom;
  // The counterpart of the UTF-8 refusals: the same layout with a complete two-byte character is
  // accepted.
  ASSERT_TRUE(CNoteEchange::bLit("VJQB upgrade exchange 1\npart E 1 1 1 2 /\xC3\xA9\t/b\nend\n", &st));
  ASSERT_EQ(st.tabParties.size(), 1u);
  EXPECT_EQ(st.tabParties[0].sAncien, L"/\u00E9");
}

TEST_F(NoteEchange, ACutExchangeIsUndoneWhateverPartsItReached) {
  for (int nFaites = 0; nFaites <= 3; ++nFaites) {
    // Every turn starts again from the initial contents, as the previous one moved files around.
    SetUp();
    // Neither name may exist when the plan is made, or its part would record a file there.
    // Removing a name that is already absent is not an error.
    std::filesystem::remove(m_clDossier.A("a.mmo"));
    std::filesystem::remove(m_clDossier.A("t.ndx"));
    const std::vector<CNoteEchange::STPartie> tabTour = tabPlan();
    Note(CNoteEchange::sEcrit(tabTour));
    if (nFaites >= 1) ASSERT_TRUE(CDiskFileNoms::bExchange(W(L"a.fic").c_str(), W(L"t.fic").c_str()));
    // bRename takes the destination first: a.ndx goes to t.ndx here, and t.mmo to a.mmo below.
    if (nFaites >= 2) ASSERT_TRUE(CDiskFileNoms::bRename(W(L"t.ndx").c_str(), W(L"a.ndx").c_str()));
    if (nFaites >= 3) ASSERT_TRUE(CDiskFileNoms::bRename(W(L"a.mmo").c_str(), W(L"t.mmo").c_str()));
    // With nFaites at 0 nothing has moved, yet the call must succeed and drop the note. At 2, it
    // swaps the data files back and returns the index, while the memo is already in place.
    ASSERT_TRUE(CNoteEchange::bReprend(W(L"a.fic.upg"), W(L"a.fic"))) << nFaites;
    EXPECT_EQ(sLit("a.fic"), "ancien fic") << nFaites;
    EXPECT_EQ(sLit("a.ndx"), "ancien ndx") << nFaites;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.mmo"))) << nFaites;
    // The new memo goes back to its own name rather than being deleted.
    EXPECT_EQ(sLit("t.mmo"), "nouveau mmo") << nFaites;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.fic.upg"))) << nFaites;
  }
}

TEST_F(NoteEchange, ANoteOfAnotherFileOrOfOtherFilesMovesNothing) {
  std::filesystem::remove(m_clDossier.A("a.mmo"));
  Note(CNoteEchange::sEcrit(tabPlan()));
  // Leaves the state of an exchange cut after its first part, so a wrongly accepted note would
  // visibly change a.fic.
  ASSERT_TRUE(CDiskFileNoms::bExchange(W(L"a.fic").c_str(), W(L"t.fic").c_str()));
  // For another data file: refused, nothing moved.
  EXPECT_FALSE(CNoteEchange::bReprend(W(L"a.fic.upg"), W(L"b.fic")));
  EXPECT_EQ(sLit("a.fic"), "nouveau fic");
  // The file under the new name is no longer the recorded one.
  // (made while the former one is there, so that it is another file)
  Ecrit("t2.fic", "autre");
  // The rename replaces t.fic, which held the former data file, with a file of another inode.
  // Swapping back now would put "autre" under a.fic.
  std::filesystem::rename(m_clDossier.A("t2.fic"), m_clDossier.A("t.fic"));
  EXPECT_FALSE(CNoteEchange::bReprend(W(L"a.fic.upg"), W(L"a.fic")));
  EXPECT_EQ(sLit("a.fic"), "nouveau fic");
  EXPECT_EQ(sLit("t.fic"), "autre");
  // A refused note stays on disk along with the files.
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("a.fic.upg")));
}

TEST_F(NoteEchange, ANoteALiveExchangeHoldsIsLeftAlone) {
  Note(CNoteEchange::sEcrit(tabPlan()));
  ASSERT_TRUE(CDiskFileNoms::bExchange(W(L"a.fic").c_str(), W(L"t.fic").c_str()));
  CNoteCompaction clTenue;
  bool bOccupee = false;
  // The holder and bReprend run in the same process here, so the hold has to be noticed between
  // two openings of one process too.
  ASSERT_TRUE(clTenue.bOuvre(W(L"a.fic.upg"), false, &bOccupee));
  EXPECT_FALSE(CNoteEchange::bReprend(W(L"a.fic.upg"), W(L"a.fic")));
  EXPECT_EQ(sLit("a.fic"), "nouveau fic");
  clTenue.Ferme();
  // The same call succeeds once the note is closed, which shows that the hold alone caused the
  // refusal.
  EXPECT_TRUE(CNoteEchange::bReprend(W(L"a.fic.upg"), W(L"a.fic")));
  EXPECT_EQ(sLit("a.fic"), "ancien fic");
}

}  // namespace vj
