// The stream forms without exceptions: the base's defaults, the positioned
// forms, formatted writes and the line reader, each answering false where
// its x twin throws.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

class StreamsSansException : public test::CFichiersTest {};

// A stream that replaces nothing but what it must: every default answers.
class CFluxMinimal final : public IXStream {
 public:
  void Close() override {}
  eACCESS veGetAccess() const override { return ACCESS_LECTURE; }
};

// A memory stream over a copy of the bytes, open for reading and writing.
class CFluxTexte {
 public:
  explicit CFluxTexte(const std::string& s) {
    m_cl.bOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
               IXStream::FLAG_AUCUN, nullptr);
    if (!s.empty()) m_cl.bWrite(s.data(), static_cast<u32>(s.size()), nullptr);
    m_cl.bSeek(0, IXStream::SEEK_DEBUT);
  }
  CMemoryStream m_cl;
};

std::vector<std::string> Lignes(const std::string& s, u32 flags, std::size_t capacite,
                                 std::vector<signed char>* coupes = nullptr) {
  CFluxTexte flux(s);
  std::vector<std::string> lignes;
  std::vector<char> sz(capacite);
  signed char bCoupe = 0;
  while (flux.m_cl.bReadLine(sz.data(), capacite, &bCoupe, flags)) {
    lignes.emplace_back(sz.data());
    if (coupes != nullptr) coupes->push_back(bCoupe);
  }
  return lignes;
}

TEST_F(StreamsSansException, DefaultsAnswerWithoutDoingAnything) {
  CFluxMinimal cl;
  char sz[4] = {};
  u32 n = 7;
  EXPECT_TRUE(cl.bOpen(L"x", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_TRUE(cl.bReopen(IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
  EXPECT_TRUE(cl.bRead(sz, 4, &n));
  EXPECT_TRUE(cl.bWrite(sz, 4, &n));
  EXPECT_TRUE(cl.bSeek(10, IXStream::SEEK_DEBUT));
  EXPECT_TRUE(cl.bFlush());
  EXPECT_TRUE(cl.bIncreaseSize(3));
  EXPECT_TRUE(cl.bExtendFile(3));
  EXPECT_TRUE(cl.bExtract(nullptr, 5));
  EXPECT_TRUE(cl.bLockFile(0, 1));
  EXPECT_TRUE(cl.bUnlockFile(0, 1));
  EXPECT_TRUE(cl.bLockFileEx(1, 1));
  EXPECT_TRUE(cl.bSetSize(3, IXStream::GROW_TAILLE));
  EXPECT_TRUE(cl.vbSetNameForError(L"nom"));
  EXPECT_EQ(cl.oGetSize(), 0);
  EXPECT_EQ(cl.oGetSizeFast(), 0);
  EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // A size mode other than 0 and 1 is refused, without a message.
  EXPECT_FALSE(cl.bSetSize(3, static_cast<IXStream::eGROW>(2)));
  EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(StreamsSansException, LinesAsTheyEnd) {
  const std::string s80 = std::string(79, 'x') + "\r\nz";    // the CR is the 80th character of the block
  const std::string sLF80 = std::string(80, 'y');             // a last line of one whole block
  const struct {
    std::string s;
    u32 flags;
    std::vector<std::string> attendu;
  } cas[] = {
      {"ab\r\ncd", 0, {"ab", "cd"}},
      {"ab\ncd\ref", 0, {"ab\ncd", "ef"}},  // the CR is looked for first
      {"a\rb\r\n", 1, {"a\rb"}},             // CR LF mode: only CR LF ends a line
      {"ab\r", 0, {"ab"}},                   // a CR at the end of the data
      {s80, 0, {std::string(79, 'x'), "z"}},
      {s80, 1, {std::string(79, 'x'), "z"}},
      {sLF80, 0, {sLF80}},
      {"", 0, {}},
  };
  for (const auto& c : cas) EXPECT_EQ(Lignes(c.s, c.flags, 256), c.attendu) << c.s;
}

TEST_F(StreamsSansException, LongLineIsCutAndContinued) {
  std::vector<signed char> coupes;
  const std::vector<std::string> lignes = Lignes(std::string(200, 'l') + "\r\nfin", 0, 100, &coupes);
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], std::string(99, 'l'));
  EXPECT_EQ(lignes[1], std::string(99, 'l'));
  EXPECT_EQ(lignes[2], std::string(2, 'l'));
  EXPECT_EQ(lignes[3], "fin");
  EXPECT_EQ(coupes, (std::vector<signed char>{1, 1, 0, 0}));
}

TEST_F(StreamsSansException, WideLines) {
  const std::wstring w = L"\u00e9t\u00e9\r\nhiver";
  CMemoryStream cl;
  ASSERT_TRUE(cl.bOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                       IXStream::FLAG_AUCUN, nullptr));
  ASSERT_TRUE(cl.bWrite(w.data(), static_cast<u32>(w.size() * sizeof(wchar_t)), nullptr));
  ASSERT_TRUE(cl.bSeek(0, IXStream::SEEK_DEBUT));
  wchar_t sz[16];
  signed char bCoupe = 1;
  ASSERT_TRUE(cl.bReadLine(sz, 16, &bCoupe, 0));
  EXPECT_STREQ(sz, L"\u00e9t\u00e9");
  EXPECT_EQ(bCoupe, 0);
  EXPECT_EQ(cl.oGetOffset(), 5 * 4);
  ASSERT_TRUE(cl.bReadLine(sz, 16, &bCoupe, 0));
  EXPECT_STREQ(sz, L"hiver");
  EXPECT_FALSE(cl.bReadLine(sz, 16, &bCoupe, 0));
}

TEST_F(StreamsSansException, FailuresAnswerFalseWithTheReasonKept) {
  CMemoryStream cl;  // closed: every transfer is refused
  char sz[8];
  EXPECT_FALSE(cl.bRead(sz, 4, nullptr));
  EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_FALSE(cl.bWrite("abc", 3, nullptr));
  EXPECT_FALSE(cl.bReadLine(sz, 8, nullptr, 0));
  EXPECT_FALSE(cl.bWriteString("%d", 12));
  EXPECT_FALSE(cl.bWriteString(L"%d", 12));
  EXPECT_FALSE(cl.bRead(3, sz, 4, nullptr));  // the seek fails first

  // A disk file keeps the numbered message of the failure.
  CDiskFile* p = new CDiskFile();
  p->dwAddRef();
  EXPECT_FALSE(p->bOpen(W(L"absent.txt").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_TRUE(test::bAMessage(*p->pclGetXError(), 28139));
  EXPECT_EQ(p->pclGetXError()->dwGetSystemErrorCode(), static_cast<u32>(ENOENT));
  EXPECT_EQ(p->oGetSize(), -1);
  p->dwRelease();
}

TEST_F(StreamsSansException, PositionedFormsSeekOnlyWhenNeeded) {
  CFluxTexte flux("0123456789");
  CMemoryStream& cl = flux.m_cl;
  char sz[4] = {};
  ASSERT_TRUE(cl.bRead(6, sz, 2, nullptr));
  EXPECT_EQ(std::string(sz, 2), "67");
  ASSERT_TRUE(cl.bWrite(8, "AB", 2, nullptr));  // at the current offset: no seek needed
  ASSERT_TRUE(cl.bRead(0, sz, 4, nullptr));
  EXPECT_EQ(std::string(sz, 4), "0123");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.pGetAddress()), 10), "01234567AB");
}

TEST_F(StreamsSansException, FormattedTextIsWrittenWhole) {
  CFluxTexte flux("");
  CMemoryStream& cl = flux.m_cl;
  ASSERT_TRUE(cl.bWriteString("%s=%d", "n", 4));
  const std::wstring w(1500, L'w');
  ASSERT_TRUE(cl.bWriteString(L"<%s>", w.c_str()));
  EXPECT_EQ(cl.oGetSize(), 3 + 1502 * 4);  // longer than 1,024 characters: never cut
  std::wstring relu(1502, L'\0');
  std::memcpy(relu.data(), cl.pGetAddress() + 3, 1502 * 4);
  EXPECT_EQ(relu, L"<" + w + L">");
}

TEST_F(StreamsSansException, MemoryStreamStatesAndGrowth) {
  CMemoryStream cl;
  EXPECT_FALSE(cl.bSetAutoExpandMode(1));  // closed
  ASSERT_TRUE(cl.bOpen(L"m", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                       IXStream::FLAG_AUCUN, nullptr));
  u8 aby[10] = {};
  EXPECT_FALSE(cl.bAssociate(aby, 10));  // only a closed stream takes a lent block
  ASSERT_TRUE(cl.bWrite("0123456789", 10, nullptr));
  ASSERT_TRUE(cl.bSeek(8, IXStream::SEEK_DEBUT));
  EXPECT_FALSE(cl.bSeek(20, IXStream::SEEK_DEBUT));  // no growth on demand yet
  EXPECT_EQ(cl.oGetOffset(), 8);
  ASSERT_TRUE(cl.bSetAutoExpandMode(1));
  ASSERT_TRUE(cl.bSeek(20, IXStream::SEEK_DEBUT));
  EXPECT_EQ(cl.oGetOffset(), 20);
  EXPECT_EQ(cl.oGetSize(), 20);  // as large as the target, never more
  EXPECT_FALSE(cl.__bResizeMemory(4, static_cast<IXStream::eGROW>(2)));
  ASSERT_TRUE(cl.__bResizeMemory(10, IXStream::GROW_TAILLE));
  EXPECT_EQ(cl.oGetSize(), 10);
  for (i64 nDepuisFin : {3, -3}) {
    ASSERT_TRUE(cl.bSeek(nDepuisFin, IXStream::SEEK_FIN));
    EXPECT_EQ(cl.oGetOffset(), 7);
  }
  cl.Close();
  EXPECT_EQ(cl.eGetEtat(), CMemoryStream::ETAT_FERME);
  EXPECT_EQ(cl.oGetSize(), 10);  // the block stays

  // A lent block: a write past its end is cut with a counter, refused without.
  CMemoryStream clPret;
  ASSERT_TRUE(clPret.bAssociate(aby, 10));
  ASSERT_TRUE(clPret.bOpen(nullptr, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                           IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_FALSE(clPret.bSetAutoExpandMode(1));
  ASSERT_TRUE(clPret.bSeek(8, IXStream::SEEK_DEBUT));
  EXPECT_FALSE(clPret.bWrite("abcdef", 6, nullptr));
  u32 nEcrit = 0;
  ASSERT_TRUE(clPret.bWrite("abcdef", 6, &nEcrit));
  EXPECT_EQ(nEcrit, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(aby) + 8, 2), "ab");
  EXPECT_EQ(clPret.veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
}

TEST_F(StreamsSansException, MemoryStreamExtractsToTheEnd) {
  std::string s(1300, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
  CFluxTexte source(s);
  CFluxTexte cible("");
  ASSERT_TRUE(source.m_cl.bSeek(100, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(source.m_cl.bExtract(&cible.m_cl, -1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cible.m_cl.pGetAddress()), cible.m_cl.oGetSize()),
            s.substr(100));
  EXPECT_EQ(source.m_cl.oGetOffset(), 1300);
  EXPECT_TRUE(source.m_cl.bExtract(&cible.m_cl, 0));
}

}  // namespace
}  // namespace vj
