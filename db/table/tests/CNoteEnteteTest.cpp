// The note kept while a data file's header is rewritten in place: its
// bytes, the former header put back after a rewrite that died, a cut note
// that only goes, and a note a live rewrite holds left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/table/CNoteEntete.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ProcessusTest.h"

namespace vj {

namespace {

class NoteEntete : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    Ecrit("a.fic", std::string(64, 'A') + std::string(64, 'R'));
  }
  void Ecrit(const char* psz, const std::string& s) { std::ofstream(m_clDossier.A(psz), std::ios::binary) << s; }
  std::string sLit(const char* psz) {
    std::ifstream f(m_clDossier.A(psz), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The file's first 64 bytes overwritten in place by n bytes of 'N'.
  void Reecrit(std::size_t n) {
    std::fstream f(m_clDossier.A("a.fic"), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(0);
    f << std::string(n, 'N');
  }
  std::wstring sFic() const { return m_clDossier.W(L"a.fic"); }
  bool bNote() const { return std::filesystem::exists(m_clDossier.A("a.fic.hdr")); }
  static std::vector<u8> tabA() { return std::vector<u8>(64, 'A'); }
  test::CDossierTemporaire m_clDossier;
};

}  // namespace

TEST(NoteEnteteOctets, ANoteIsItsKindOffsetLengthHashAndBytesAndACutOrChangedOneReadsAsNone) {
  const std::vector<u8> tab = {1, 2, 3};
  const std::string s = CNoteEntete::sEcrit(0x0102, tab);
  // Kind, offset (8 bytes LE), length (4), FNV-1a of 01 02 03 (8), bytes.
  EXPECT_EQ(s.substr(0, 14), "VJQB header 1\n");
  EXPECT_EQ(s.substr(14, 12), std::string("\x02\x01\0\0\0\0\0\0\x03\0\0\0", 12));
  ASSERT_EQ(s.size(), 14u + 20u + 3u);
  u64 o = 0;
  std::vector<u8> tabLu;
  ASSERT_TRUE(CNoteEntete::bLit(s, &o, &tabLu));
  EXPECT_EQ(o, 0x0102u);
  EXPECT_EQ(tabLu, tab);
  for (std::size_t n = 0; n < s.size(); ++n) EXPECT_FALSE(CNoteEntete::bLit(s.substr(0, n), &o, &tabLu)) << n;
  // A changed byte of the hash or of the bytes.
  for (std::size_t i = 26; i < s.size(); ++i) {
    std::string sChange = s;
    sChange[i] = static_cast<char>(sChange[i] ^ 0x40);
    EXPECT_FALSE(CNoteEntete::bLit(sChange, &o, &tabLu)) << i;
  }
  EXPECT_FALSE(CNoteEntete::bLit(s + "x", &o, &tabLu));
}

TEST_F(NoteEntete, ARewriteThatDiedPartWayGetsItsFormerHeaderBackAtTheNextOpen) {
  for (const std::size_t n : {std::size_t{1}, std::size_t{30}, std::size_t{64}}) {
    SetUp();
    {
      // The rewriter keeps the former bytes, writes part of the new ones
      // and dies before its end: its lock goes with it.
      test::CProcessusEnfant cl([&] {
        CNoteEntete clNote;
        if (!clNote.bGarde(sFic(), 0, tabA())) return 1;
        Reecrit(n);
        ::_exit(0);
        return 0;
      });
      ASSERT_EQ(cl.nAttend(), 0) << n;
    }
    ASSERT_TRUE(bNote()) << n;
    EXPECT_TRUE(CNoteEntete::bReprend(sFic())) << n;
    EXPECT_EQ(sLit("a.fic"), std::string(64, 'A') + std::string(64, 'R')) << n;
    EXPECT_FALSE(bNote()) << n;
  }
}

TEST_F(NoteEntete, AWholeRewriteLeavesNoNoteAndANoteCutAsItWasWrittenOnlyGoes) {
  {
    CNoteEntete clNote;
    ASSERT_TRUE(clNote.bGarde(sFic(), 0, tabA()));
    EXPECT_TRUE(clNote.bGardee());
    Reecrit(64);
    clNote.Fin();
  }
  EXPECT_FALSE(bNote());
  EXPECT_EQ(sLit("a.fic").substr(0, 64), std::string(64, 'N'));
  // A note cut before its bytes were whole: the file was not touched yet.
  const std::string s = CNoteEntete::sEcrit(0, std::vector<u8>(64, 'Z'));
  Ecrit("a.fic.hdr", s.substr(0, s.size() - 5));
  EXPECT_TRUE(CNoteEntete::bReprend(sFic()));
  EXPECT_FALSE(bNote());
  EXPECT_EQ(sLit("a.fic").substr(0, 64), std::string(64, 'N'));
  // No note at all.
  EXPECT_TRUE(CNoteEntete::bReprend(sFic()));
}

TEST_F(NoteEntete, ANoteALiveRewriteHoldsIsLeftAlone) {
  CNoteEntete clNote;
  ASSERT_TRUE(clNote.bGarde(sFic(), 0, tabA()));
  Reecrit(10);
  EXPECT_FALSE(CNoteEntete::bReprend(sFic()));
  EXPECT_TRUE(bNote());
  EXPECT_EQ(sLit("a.fic").substr(0, 10), std::string(10, 'N'));
  clNote.Fin();
  EXPECT_FALSE(bNote());
}

}  // namespace vj
