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

// The note of a move of the records: the kind line, its state, the start
// of the records, the file's end, the length and hash of the first bytes,
// the hash of the records, then both.
TEST_F(NoteEntete, AMoveNoteHoldsTheFirstBytesAndTheRecordsAndItsState) {
  CNoteEntete clNote;
  ASSERT_TRUE(clNote.bCommenceDeplacement(sFic(), 64, 128, tabA()));
  const std::vector<u8> tabR(64, 'R');
  ASSERT_TRUE(clNote.bTranche(tabR.data(), 40));
  ASSERT_TRUE(clNote.bTranche(tabR.data() + 40, 24));
  ASSERT_TRUE(clNote.bDeplacementGarde());
  const std::string s = sLit("a.fic.hdr");
  ASSERT_EQ(s.size(), 12u + 1 + 8 + 8 + 4 + 8 + 8 + 128);
  EXPECT_EQ(s.substr(0, 12), "VJQB move 1\n");
  EXPECT_EQ(s[12], '\x02');
  EXPECT_EQ(s.substr(13, 20), std::string("\x40\0\0\0\0\0\0\0\x80\0\0\0\0\0\0\0\x40\0\0\0", 20));
  // FNV-1a, 64 bits, of the 64 'A' and of the 64 'R'.
  const auto Hash = [](char c) {
    u64 h = 0xCBF29CE484222325ull;
    for (int i = 0; i < 64; ++i) h = (h ^ static_cast<u8>(c)) * 0x100000001B3ull;
    return h;
  };
  u64 hA = 0;
  u64 hR = 0;
  for (int i = 0; i < 8; ++i) {
    hA |= static_cast<u64>(static_cast<u8>(s[33 + i])) << (8 * i);
    hR |= static_cast<u64>(static_cast<u8>(s[41 + i])) << (8 * i);
  }
  EXPECT_EQ(hA, Hash('A'));
  EXPECT_EQ(hR, Hash('R'));
  EXPECT_EQ(s.substr(49), std::string(64, 'A') + std::string(64, 'R'));
  clNote.Fin();
  EXPECT_FALSE(bNote());
}

// A mover killed at each stage: while the note is written (the file not
// touched: the note only goes), once it is whole with the file half moved
// and grown (the file comes back as it was), and with a note whose records
// were damaged since (reported, the note and the file left as they are).
TEST_F(NoteEntete, AMoveThatDiedIsUndoneAndADamagedMoveNoteIsReported) {
  const std::string sAvant = std::string(64, 'A') + std::string(64, 'R');
  const std::string sBouge = std::string(64, 'N') + std::string(100, 'R');
  for (int eEtape = 0; eEtape < 3; ++eEtape) {
    SCOPED_TRACE(eEtape);
    SetUp();
    test::CProcessusEnfant cl([&] {
      CNoteEntete clNote;
      const std::vector<u8> tabR(64, 'R');
      if (!clNote.bCommenceDeplacement(sFic(), 64, 128, tabA()) || !clNote.bTranche(tabR.data(), 64)) return 1;
      if (eEtape == 0) ::_exit(0);
      if (!clNote.bDeplacementGarde()) return 2;
      Ecrit("a.fic", sBouge);
      if (eEtape == 2) {
        std::fstream f(m_clDossier.A("a.fic.hdr"), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(49 + 100);
        f << 'X';
      }
      ::_exit(0);
      return 0;
    });
    ASSERT_EQ(cl.nAttend(), 0);
    bool bEndommagee = false;
    if (eEtape < 2) {
      EXPECT_TRUE(CNoteEntete::bReprend(sFic(), &bEndommagee));
      EXPECT_FALSE(bEndommagee);
      EXPECT_FALSE(bNote());
      EXPECT_EQ(sLit("a.fic"), sAvant);
    } else {
      EXPECT_FALSE(CNoteEntete::bReprend(sFic(), &bEndommagee));
      EXPECT_TRUE(bEndommagee);
      EXPECT_TRUE(bNote());
      EXPECT_EQ(sLit("a.fic"), sBouge);
      std::filesystem::remove(m_clDossier.A("a.fic.hdr"));
    }
  }
}

}  // namespace vj
