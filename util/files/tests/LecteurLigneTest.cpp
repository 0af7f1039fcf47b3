/*
 * Runs the line reader template over bytes held in memory, through a source that offers just a
 * read and a step back. The reader takes blocks, so it can read past a line end and must give the
 * excess back; many inputs are 79, 80, 159 or 160 characters long to put the line end on a block
 * edge. One helper collects lines until the reader answers false, while other tests call the
 * reader directly to check the stream position and the cut flag after each call.
 */
#include "util/files/LecteurLigne.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vj {
namespace {

// Bytes read from memory, counting the calls.
class CFluxMemoire {
 public:
  explicit CFluxMemoire(std::string s) : m_s(std::move(s)) {}
  // Gives fewer bytes than asked near the end and 0 at the end, without an error. It never moves
  // past the data, so the subtraction for the remainder cannot wrap.
  u32 nLit(void* p, u32 n) {
    ++m_nLectures;
    const std::size_t nReste = m_s.size() - m_nPos;
    const u32 nLu = static_cast<u32>(n < nReste ? n : nReste);
    std::memcpy(p, m_s.data() + m_nPos, nLu);
    m_nPos += nLu;
    return nLu;
  }
  // The caller may give back at most what it has read: the offset is unsigned and would wrap below
  // 0.
  void Recule(u32 n) {
    ++m_nReculs;
    m_nPos -= n;
  }
  // Counted in bytes, also when the reader works on wide characters.
  std::size_t m_nPos = 0;
  int m_nLectures = 0;
  int m_nReculs = 0;

 private:
  std::string m_s;
};

// The capacity includes the closing NUL, so 40 yields pieces of at most 39 characters. A longer
// line fills several entries, and the cut flag is not reported.
std::vector<std::string> Lignes(const std::string& s, u32 flags, std::size_t capacite = 256) {
  CFluxMemoire flux(s);
  std::vector<std::string> lignes;
  std::vector<char> sz(capacite);
  signed char bCoupe = 0;
  while (lecteurligne::bLitLigne<char>(flux, sz.data(), capacite, &bCoupe, flags)) lignes.emplace_back(sz.data());
  return lignes;
}

using V = std::vector<std::string>;

TEST(LecteurLigne, LineEnds) {
  const struct {
    // A std::string with an explicit length, as one case holds a NUL that would end a plain
    // literal early.
    std::string s;
    u32 flags;
    V attendu;
  } cas[] = {
      {"abc\r\ndef", 0, {"abc", "def"}},
      {"a\rb\rc\r", 0, {"a", "b", "c"}},          // CR alone, CR as the very last byte
      {"a\nb\n", 0, {"a", "b"}},
      {"a\nb\r\n", 0, {"a\nb"}},                   // CR is looked for first
      {"a\nb\r\n", 1, {"a\nb"}},
      {"a\rb\r\n", 1, {"a\rb"}},                   // only CR LF ends a line
      {"x\r\n\r\ny", 0, {"x", "", "y"}},
      {"", 0, {}},
      {std::string("ab\0cd\r\nef", 9), 0, {"ab", "ef"}},          // NUL ends the text taken
  };
  for (const auto& c : cas) EXPECT_EQ(Lignes(c.s, c.flags), c.attendu) << c.s;
}

TEST(LecteurLigne, StreamStandsAfterTheLineEnd) {
  CFluxMemoire flux(std::string("abc\r\ndef"));
  char sz[256];
  // Starts at 1 so that the check for 0 proves the reader writes the flag.
  signed char bCoupe = 1;
  ASSERT_TRUE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, "abc");
  EXPECT_EQ(bCoupe, 0);
  // The single read took all 8 bytes; giving back the 3 of "def" leaves the offset at 5, just
  // after CR LF.
  EXPECT_EQ(flux.m_nPos, 5u);
  EXPECT_EQ(flux.m_nLectures, 1);
  EXPECT_EQ(flux.m_nReculs, 1);
  ASSERT_TRUE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, "def");
  EXPECT_FALSE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
}

TEST(LecteurLigne, CRLFAcrossTwoBlocks) {
  for (u32 flags : {0u, 1u}) {
    // The CR is the 80th character and the LF opens the next block, so the pair is recognised only
    // across two reads.
    const std::string s = std::string(79, 'a') + "\r\n" + "next";
    EXPECT_EQ(Lignes(s, flags), (V{std::string(79, 'a'), "next"})) << flags;
  }
  // A lone CR ending a full block.
  EXPECT_EQ(Lignes(std::string(79, 'a') + "\rb", 0), (V{std::string(79, 'a'), "b"}));
  // With flag 1 the lone CR stays in the text, as no LF follows it.
  EXPECT_EQ(Lignes(std::string(79, 'a') + "\rb", 1), (V{std::string(79, 'a') + "\rb"}));
  // Only CR LF ends a line: a CR that ends a full block, followed by a CR LF
  // that the block does not hold whole.
  const struct {
    std::string s;
    V attendu;
  } cas[] = {
      {std::string(79, 'a') + "\r\r\nb", {std::string(79, 'a') + "\r", "b"}},
      {std::string(79, 'a') + "\r\r\r\nb", {std::string(79, 'a') + "\r\r", "b"}},
      {std::string(159, 'a') + "\r\r\nb", {std::string(159, 'a') + "\r", "b"}},
      {std::string(78, 'a') + "\r\r\r\nb", {std::string(78, 'a') + "\r\r", "b"}},
      {std::string(80, '\r') + "\nb", {std::string(79, '\r'), "b"}},
      {std::string(79, 'a') + "\r", {std::string(79, 'a') + "\r"}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(Lignes(c.s, 1), c.attendu) << c.s.size();
    // Cut every 39 characters, the pieces still make the same lines.
    std::string sPieces;
    // Pieces are joined before comparing, since a text of 80 characters cannot come back whole in
    // pieces of 39.
    for (const std::string& sLigne : Lignes(c.s, 1, 40)) sPieces += sLigne;
    std::string sLignes;
    for (const std::string& sLigne : c.attendu) sLignes += sLigne;
    EXPECT_EQ(sPieces, sLignes) << c.s.size();
  }
}

TEST(LecteurLigne, LastLineOfWholeBlocks) {
  // The data stops on a block edge without a line end: the text gathered must still come out as
  // one line, with no empty line after it.
  for (std::size_t n : {80u, 160u}) EXPECT_EQ(Lignes(std::string(n, 'z'), 0), (V{std::string(n, 'z')}));
}

TEST(LecteurLigne, LongLineIsCut) {
  CFluxMemoire flux(std::string(300, 'x') + "\r\nz");
  char sz[256];
  signed char bCoupe = 0;
  ASSERT_TRUE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::strlen(sz), 255u);
  EXPECT_EQ(bCoupe, 1);
  // What lies beyond the 255 characters kept is given back, so the next call continues with the
  // remaining 300 - 255 = 45.
  EXPECT_EQ(flux.m_nPos, 255u);
  ASSERT_TRUE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::strlen(sz), 45u);
  EXPECT_EQ(bCoupe, 0);
  ASSERT_TRUE(lecteurligne::bLitLigne<char>(flux, sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, "z");
}

TEST(LecteurLigne, WideCharactersSeekInBytes) {
  std::wstring w = std::wstring(300, L'\u00e9') + L"\r\nfin";
  std::string s(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
  s.push_back('\x01');  // a partial character at the end is dropped
  CFluxMemoire flux(s);
  wchar_t sz[256];
  signed char bCoupe = 0;
  ASSERT_TRUE(lecteurligne::bLitLigne<wchar_t>(flux, sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::wcslen(sz), 255u);
  EXPECT_EQ(bCoupe, 1);
  // Offsets are in bytes, and the factor 4 holds where wchar_t takes 4 bytes.
  EXPECT_EQ(flux.m_nPos, 255u * 4);
  ASSERT_TRUE(lecteurligne::bLitLigne<wchar_t>(flux, sz, 256, &bCoupe, 0));
  EXPECT_EQ(std::wstring(sz), std::wstring(45, L'\u00e9'));
  ASSERT_TRUE(lecteurligne::bLitLigne<wchar_t>(flux, sz, 256, &bCoupe, 0));
  EXPECT_STREQ(sz, L"fin");
  // One byte is left here, less than a whole character, which counts as the end of the data.
  EXPECT_FALSE(lecteurligne::bLitLigne<wchar_t>(flux, sz, 256, &bCoupe, 0));
}

TEST(LecteurLigne, ZeroCapacityReadsNothing) {
  CFluxMemoire flux(std::string("abc"));
  char c = 'q';
  // Without room even for the closing NUL, the call must answer false before it touches the
  // stream.
  EXPECT_FALSE(lecteurligne::bLitLigne<char>(flux, &c, 0, nullptr, 0));
  EXPECT_EQ(flux.m_nLectures, 0);
}

}  // namespace
}  // namespace vj
