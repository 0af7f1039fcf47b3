// The byte-string helpers of the engine's utility interface and the reading
// of server addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/manager/AdresseServeur.h"
#include "db/manager/QBMiscOctets.h"
#include "util/crypto/CCryptRC5.h"
#include "util/strings/TransferEncodings.h"

namespace vj {

namespace {

TEST(QBMisc, IncrementAndDecrementOfBigEndianBytes) {
  struct STCas {
    std::vector<unsigned char> avant;
    bool bInc;
    std::vector<unsigned char> apres;
    bool bRetour;
  };
  const STCas tab[] = {
      {{0x00, 0xFF}, true, {0x01, 0x00}, true},   {{0xFF, 0xFF}, true, {0xFF, 0xFF}, false},
      {{0x12, 0x34}, true, {0x12, 0x35}, true},   {{0x01, 0x00}, false, {0x00, 0xFF}, true},
      {{0x00, 0x00}, false, {0x00, 0x00}, false}, {{}, true, {}, false},
  };
  for (const STCas& c : tab) {
    std::vector<unsigned char> v = c.avant;
    const unsigned int n = static_cast<unsigned int>(v.size());
    const bool b = c.bInc ? QBMISC_bIncVal(v.data(), n) : QBMISC_bDecVal(v.data(), n);
    EXPECT_EQ(b, c.bRetour);
    EXPECT_EQ(v, c.apres);
  }
}

TEST(QBMisc, TextIsUTF8) {
  struct STCas {
    std::string s;
    bool bStrict;
    bool bAttendu;
  };
  const STCas tab[] = {
      {"plain ascii", false, false}, {"\xC3\xA9", true, true},      {"\xC3", false, true},
      {"\xC3", true, false},         {"\xFE", false, false},        {"\xA9", false, false},
      {"a\xE2\x82\xAC", true, true}, {"\xE2\x28\xA1", false, false}, {"", false, false},
  };
  for (const STCas& c : tab) {
    EXPECT_EQ(bIsTextUTF8(c.s.data(), static_cast<int>(c.s.size()), c.bStrict), c.bAttendu) << c.s;
  }
}


TEST(QBMisc, OemAccentedLettersBecomeTheirWindowsLetters) {
  // Every byte of the table, the bytes around it, and the length kept to.
  std::string s = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x93\x94\x95\x96\x97\x98z\x81";
  QBMISC_ConvertOem2Ansi(s.data(), static_cast<int>(s.size()) - 1);
  EXPECT_EQ(s, "\x80\xFC\xE9\xE2\xE4\xE0\x86\xE7\xEA\xEB\xE8\xEF\xEE\x8D\xF4\xF6\x95\xFB\xF9\x98z\x81");
  QBMISC_ConvertOem2Ansi(nullptr, 4);
}
struct STAdresse {
  bool bLue = false;
  int bFichier = -1;
  wchar_t* pszUser = nullptr;
  wchar_t* pszPassword = nullptr;
  wchar_t* pszHost = nullptr;
  u16 nPort = 0;
  wchar_t* pszBase = nullptr;
  wchar_t* pszFichier = nullptr;

  explicit STAdresse(const wchar_t* psz, CCrypt* pclChiffre = nullptr) {
    bLue = ParseURL(psz, &bFichier, &pszUser, &pszPassword, &pszHost, &nPort, &pszBase, &pszFichier, pclChiffre);
  }
  ~STAdresse() {
    for (wchar_t** pp : {&pszUser, &pszPassword, &pszHost, &pszBase, &pszFichier}) {
      FreeMemory(reinterpret_cast<void**>(pp));
    }
  }
  static std::wstring s(const wchar_t* p) { return p != nullptr ? p : L"(null)"; }
  // What was read, as "file user:password@host:port base name".
  std::wstring sParties() const {
    return std::to_wstring(bFichier) + L" " + s(pszUser) + L":" + s(pszPassword) + L"@" + s(pszHost) + L":" +
           std::to_wstring(nPort) + L" " + s(pszBase) + L" " + s(pszFichier);
  }
};

TEST(ParseURL, ServerAddressWithoutCredentialsTakesTheDefaultLogin) {
  STAdresse st(L"qbcs://srv/db/t");
  ASSERT_TRUE(st.bLue);
  EXPECT_EQ(st.sParties(), L"0 admin:@srv:4900 db t");
  // The default login is a setting.
  QBSetDefaultServerLogin(L"guest", L"secret");
  STAdresse st2(L"qbcs://srv");
  EXPECT_EQ(STAdresse::s(st2.pszUser), L"guest");
  EXPECT_EQ(STAdresse::s(st2.pszPassword), L"secret");
  QBSetDefaultServerLogin(L"admin", L"");
}

TEST(ParseURL, UserHostAndPort) {
  STAdresse st(L"qbcs://bob@srv:4999");
  ASSERT_TRUE(st.bLue);
  EXPECT_EQ(STAdresse::s(st.pszUser), L"bob");
  EXPECT_EQ(STAdresse::s(st.pszPassword), L"");
  EXPECT_EQ(STAdresse::s(st.pszHost), L"srv");
  EXPECT_EQ(st.nPort, 4999);
  EXPECT_EQ(st.pszBase, nullptr);
  EXPECT_EQ(st.pszFichier, nullptr);
  STAdresse st2(L"qbcs://bob:pw@srv/db");
  EXPECT_EQ(STAdresse::s(st2.pszPassword), L"pw");
  EXPECT_EQ(STAdresse::s(st2.pszBase), L"db");
}

TEST(ParseURL, LocalFile) {
  STAdresse st(L"/data/t.fic");
  ASSERT_TRUE(st.bLue);
  EXPECT_EQ(st.bFichier, 1);
  EXPECT_EQ(STAdresse::s(st.pszFichier), L"/data/t.fic");
  EXPECT_EQ(st.pszUser, nullptr);
  EXPECT_EQ(st.pszPassword, nullptr);
  EXPECT_EQ(st.pszHost, nullptr);
  EXPECT_EQ(st.pszBase, nullptr);
}

TEST(ParseURL, BadPortsAreRefused) {
  for (const wchar_t* psz : {L"qbcs://srv:99999/db", L"qbcs://srv:49x0", L"qbcs://srv:"}) {
    STAdresse st(psz);
    EXPECT_FALSE(st.bLue) << STAdresse::s(psz);
    EXPECT_EQ(st.pszUser, nullptr);
    EXPECT_EQ(st.pszHost, nullptr);
  }
}

std::wstring sChiffre(const std::wstring& sAdresse, CCrypt& clChiffre) {
  std::vector<unsigned char> tab(sAdresse.size() * sizeof(wchar_t));
  std::memcpy(tab.data(), sAdresse.data(), tab.size());
  clChiffre.Crypt(tab.data(), tab.size());
  std::wstring s(CUUEncode::nEncode(tab.data(), tab.size(), 1000, nullptr) + 1, L'\0');
  s.resize(CUUEncode::nEncode(tab.data(), tab.size(), 1000, s.data()));
  return L"cqbcs://" + s;
}

TEST(ParseURL, EncipheredAddress) {
  CCryptRC5 clChiffre(12);
  ASSERT_TRUE(clChiffre.bSetPassword(L"parametres"));
  const std::wstring s = sChiffre(L"bob:pw@srv:5000/db/t", clChiffre);
  STAdresse st(s.c_str(), &clChiffre);
  ASSERT_TRUE(st.bLue);
  EXPECT_EQ(st.sParties(), L"0 bob:pw@srv:5000 db t");
  // Without the cipher, or with a text that is not Base64: refused.
  EXPECT_FALSE(STAdresse(s.c_str()).bLue);
  EXPECT_FALSE(STAdresse(L"cqbcs://a*b", &clChiffre).bLue);
}

}  // namespace

}  // namespace vj
