// The message file reader over files made by the tests: code pages by
// version, the index searched by halving, texts cut to the caller's buffer,
// and damaged files whose counts and offsets lead outside the file.
#include "util/errors/CVJMFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FichierVJM.h"
#include "tests/support/Octets.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

class VJMFile : public ::testing::Test {
 protected:
  CStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clAlloc{&m_clAllocateur};
  test::CDossierTemporaire m_clDossier;

  std::wstring Ecrit(const std::string& sNom, const std::vector<u8>& v) {
    EXPECT_TRUE(test::EcritFichier(m_clDossier.A(sNom), v));
    return m_clDossier.W(std::wstring(sNom.begin(), sNom.end()));
  }
  static std::wstring Texte(CVJMFile& cl, unsigned n) {
    CTString s;
    if (!cl.bLoadString(n, &s)) return L"<absent>";
    return s.pszGet();
  }
};

TEST_F(VJMFile, TheBytesOfASmallFile) {
  const auto v = test::OctetsFichierVJM(2, {{7, "ab"}});
  EXPECT_EQ(test::Hex(v.data() + 20, v.size() - 20),
            "02 00 00 00 00 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 00 00 00 00 01 02 00 00 00 61 62");
  CVJMFile cl;
  ASSERT_TRUE(cl.bOuvre(Ecrit("petit.vjm", v).c_str()));
  EXPECT_EQ(cl.nGetVersion(), 2u);
  EXPECT_EQ(cl.nGetCodePage(), 65001u);
  EXPECT_EQ(Texte(cl, 7), L"ab");
}

TEST_F(VJMFile, Version1IsWindows1252AndVersion2IsUTF8) {
  const std::string sOctets = "caf\xE9";  // 0xE9 alone
  CVJMFile cl1;
  ASSERT_TRUE(cl1.bOuvre(Ecrit("v1.vjm", test::OctetsFichierVJM(1, {{10, sOctets}})).c_str()));
  EXPECT_EQ(cl1.nGetCodePage(), 1252u);
  EXPECT_EQ(Texte(cl1, 10), L"caf\u00E9");

  CVJMFile cl0;
  ASSERT_TRUE(cl0.bOuvre(Ecrit("v0.vjm", test::OctetsFichierVJM(0, {{10, sOctets}})).c_str()));
  EXPECT_EQ(cl0.nGetCodePage(), 1252u);

  // In UTF-8 the same byte is no character; "é" is C3 A9.
  CVJMFile cl2;
  ASSERT_TRUE(cl2.bOuvre(Ecrit("v2.vjm", test::OctetsFichierVJM(2, {{10, sOctets}, {11, "caf\xC3\xA9"}})).c_str()));
  EXPECT_NE(Texte(cl2, 10), L"caf\u00E9");
  EXPECT_EQ(Texte(cl2, 11), L"caf\u00E9");
}

TEST_F(VJMFile, TheIndexIsSearchedByNumber) {
  CVJMFile cl;
  ASSERT_TRUE(cl.bOuvre(
      Ecrit("index.vjm", test::OctetsFichierVJM(2, {{1, "un"}, {50, "cinquante"}, {0xFFFFFFF0u, "grand"}}, 7))
          .c_str()));
  struct Cas {
    unsigned n;
    const wchar_t* psz;
  } cas[] = {{1, L"un"}, {50, L"cinquante"}, {0xFFFFFFF0u, L"grand"}, {2, L"<absent>"}, {49, L"<absent>"},
             {0, L"<absent>"}, {0xFFFFFFFFu, L"<absent>"}};
  for (const Cas& c : cas) EXPECT_EQ(Texte(cl, c.n), c.psz) << c.n;
  EXPECT_EQ(cl.nGetNbEntree(), 3u);
}

TEST_F(VJMFile, ALongTextIsCutToTheBufferAndAnswersItsLength) {
  const std::string s300(300, 'x');
  CVJMFile cl;
  ASSERT_TRUE(cl.bOuvre(Ecrit("long.vjm", test::OctetsFichierVJM(2, {{5, s300}})).c_str()));
  std::vector<wchar_t> tab(256, L'?');
  EXPECT_EQ(cl.nLoadString(5, tab.data(), 256), 300);
  EXPECT_EQ(std::wstring(tab.data()), std::wstring(255, L'x'));
  EXPECT_EQ(cl.nLoadString(6, tab.data(), 256), 0);
  EXPECT_EQ(tab[0], L'\0');
}

TEST_F(VJMFile, TheFormatCheck) {
  EXPECT_TRUE(CVJMFile::s_bVerifieFormat(Ecrit("ok.vjm", test::OctetsFichierVJM(2, {{1, "a"}})).c_str()));
  // Another typed file, a file that is no typed file, a missing file.
  auto vAutre = test::OctetsFichierVJM(2, {{1, "a"}});
  vAutre[8] = 0x02;
  EXPECT_FALSE(CVJMFile::s_bVerifieFormat(Ecrit("autre.vjm", vAutre).c_str()));
  EXPECT_FALSE(CVJMFile::s_bVerifieFormat(Ecrit("texte.vjm", {'h', 'e', 'l', 'l', 'o'}).c_str()));
  EXPECT_FALSE(CVJMFile::s_bVerifieFormat(m_clDossier.W(L"absent.vjm").c_str()));
  EXPECT_FALSE(CVJMFile::s_bVerifieFormat(L""));
}

// Counts and offsets come from the file: each is bounded by its size.
TEST_F(VJMFile, DamagedFilesAreRefusedWithoutReadingOutside) {
  const auto vBon = test::OctetsFichierVJM(2, {{1, "abc"}, {2, "de"}});
  struct Cas {
    const char* pszNom;
    std::size_t nPosition;  // a u32 written at this offset
    u32 nValeur;
    bool bFormat;           // the index still loads
    const wchar_t* psz1;    // message 1
  } cas[] = {
      {"distance", 24, 0x7FFFFFF0u, false, L"<absent>"},
      {"compte", 28, 0x10000000u, false, L"<absent>"},
      {"compte1", 28, 4, false, L"<absent>"},
      {"offset", 36, 0xFFFFFF00u, true, L"<absent>"},  // low word of message 1's offset
      {"offsethaut", 40, 0xFFFFFFFFu, true, L"<absent>"},
      {"longueur", 57, 0x7FFFFFFFu, true, L"<absent>"},  // L of message 1's record
      {"longueur4", 57, 4, true, L"abc\x01"},           // reads into the next record, inside the file
  };
  for (const Cas& c : cas) {
    auto v = vBon;
    for (int i = 0; i < 4; ++i) v[c.nPosition + i] = static_cast<u8>(c.nValeur >> (8 * i));
    const std::wstring w = Ecrit(c.pszNom, v);
    EXPECT_EQ(CVJMFile::s_bVerifieFormat(w.c_str()), c.bFormat) << c.pszNom;
    CVJMFile cl;
    ASSERT_TRUE(cl.bOuvre(w.c_str())) << c.pszNom;
    EXPECT_EQ(Texte(cl, 1), c.psz1) << c.pszNom;
    if (c.bFormat) {
      EXPECT_EQ(Texte(cl, 2), L"de") << c.pszNom;
    }
  }
  // A file cut inside its header words opens not at all.
  std::vector<u8> vCourt(vBon.begin(), vBon.begin() + 26);
  CVJMFile cl;
  EXPECT_FALSE(cl.bOuvre(Ecrit("court", vCourt).c_str()));
  // A file cut inside a record: that message is missing.
  std::vector<u8> vCoupe(vBon.begin(), vBon.end() - 3);
  CVJMFile cl2;
  ASSERT_TRUE(cl2.bOuvre(Ecrit("coupe", vCoupe).c_str()));
  EXPECT_EQ(Texte(cl2, 1), L"abc");
  EXPECT_EQ(Texte(cl2, 2), L"<absent>");
}

TEST_F(VJMFile, AFailedIndexLoadIsNotTriedAgainUntilPurged) {
  auto v = test::OctetsFichierVJM(2, {{1, "abc"}});
  v[28] = 9;  // 9 entries in a file that holds one
  CVJMFile cl;
  ASSERT_TRUE(cl.bOuvre(Ecrit("rate.vjm", v).c_str()));
  EXPECT_EQ(Texte(cl, 1), L"<absent>");
  EXPECT_EQ(cl.nGetNbEntree(), 0u);
  cl.Purge();
  EXPECT_EQ(cl.nGetVersion(), 0u);
  EXPECT_EQ(Texte(cl, 1), L"<absent>");
}

TEST_F(VJMFile, ReadsFromAMemoryStream) {
  auto v = test::OctetsFichierVJM(2, {{3, "m\xC3\xA9moire"}});
  auto* pMemoire = new CMemoryStream();
  pMemoire->xAssociate(v.data(), static_cast<u32>(v.size()));
  CVJMFile cl(pMemoire);
  ASSERT_TRUE(cl.bOpen(L"memoire", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
  EXPECT_EQ(Texte(cl, 3), L"m\u00E9moire");
}

}  // namespace
}  // namespace vj
