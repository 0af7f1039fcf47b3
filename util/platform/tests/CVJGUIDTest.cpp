/*
 * Checks how a GUID is written as 32 plain hex digits or in hyphenated form, read back, validated
 * and generated. The writing and parsing tests start from one fixed value, so their expected texts
 * can be literals. Parsing is lenient and validation strict: a short text still parses, but only
 * one that begins with 32 hex digits is valid.
 */
#include "util/platform/CVJGUID.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

// All sixteen bytes differ, so a swapped or repeated byte shows in the text. Data1 to Data3 are
// integers written from their highest digit; Data4 is written byte by byte in memory order, FE
// first.
_GUID Connu() {
  _GUID st;
  st.Data1 = 0x0123ABCDu;
  st.Data2 = 0x4567;
  st.Data3 = 0x89EF;
  const u8 aby[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  std::memcpy(st.Data4, aby, 8);
  return st;
}

// Sets the field directly, so the starting value depends on neither the parser nor the generator.
CVJGUID Guid(const _GUID& st) {
  CVJGUID g;
  g.m_stGUID = st;
  return g;
}

TEST(CVJGUID, TextForms) {
  const CVJGUID g = Guid(Connu());
  EXPECT_STREQ(g.csGUIDVersChaine().pszGet(), L"0123ABCD456789EFFEDCBA9876543210");
  EXPECT_STREQ(g.csGUIDVersChaineCOM().pszGet(), L"0123ABCD-4567-89EF-FEDC-BA9876543210");
  EXPECT_STREQ(CVJGUID::s_csGUIDVersChaine(Connu()).pszGet(), L"0123ABCD456789EFFEDCBA9876543210");
  EXPECT_STREQ(CVJGUID::s_csGUIDVersChaineCOM(Connu()).pszGet(), L"0123ABCD-4567-89EF-FEDC-BA9876543210");
  // Room for 32 digits and the terminator; the hyphenated form would need 37.
  wchar_t szLarge[33];
  g.GUIDVersChaine(szLarge);
  EXPECT_STREQ(szLarge, L"0123ABCD456789EFFEDCBA9876543210");
  char sz[33];
  g.GUIDVersChaine(sz);
  EXPECT_STREQ(sz, "0123ABCD456789EFFEDCBA9876543210");
  CTString cs;
  g.GUIDVersChaine(&cs);
  EXPECT_STREQ(cs.pszGet(), L"0123ABCD456789EFFEDCBA9876543210");
  // The string still holds the plain form: this call must replace it, not append.
  g.GUIDVersChaineCOM(&cs);
  EXPECT_STREQ(cs.pszGet(), L"0123ABCD-4567-89EF-FEDC-BA9876543210");
  test::CFakeStrMemAlloc alloc;
  {
    test::CInstalleStrMemAlloc installe(&alloc);
    // Declared after the installer, so destroyed before it, while the fake allocator is still in
    // place to count the release.
    CXYString<wchar_t> xy;
    g.GUIDVersChaine(&xy);
    EXPECT_STREQ(xy.pszGet(), L"0123ABCD456789EFFEDCBA9876543210");
  }
  EXPECT_EQ(alloc.nBlocsVivants(), 0);

  EXPECT_STREQ(CVJGUID().csGUIDVersChaine().pszGet(), L"00000000000000000000000000000000");
}

TEST(CVJGUID, Parsing) {
  const struct {
    const char* pszTexte;
    const char* pszAttendu;  // plain form after parsing over the known GUID
  } cas[] = {
      {"0123abcd456789effedcba9876543210", "0123ABCD456789EFFEDCBA9876543210"},  // lower case
      {"0123ABCD-4567-89EF-FEDC-BA9876543210", "0123ABCD000000000000000000000000"},  // COM: Data1 only
      {"", "00000000000000000000000000000000"},
      {"xyz", "0123ABCD456789EF0000000000000000"},        // Data1 to 3 kept, Data4 zeroed
      {"12", "00000012000000000000000000000000"},
      {"0123ABCD4567", "0123ABCD456700000000000000000000"},
      {"0123ABCD456789EFF", "0123ABCD456789EF0F00000000000000"},
      {"0123ABCD456789EFFEDCBA9876543210FFFF", "0123ABCD456789EFFEDCBA9876543210"},  // anything may follow
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
  };
  for (const auto& c : cas) {
    // A non-zero start tells the fields the parser leaves alone from those it clears. With 17
    // digits, the lone last F becomes the byte 0F and the seven bytes after it become zero.
    CVJGUID g = Guid(Connu());
    g.ChaineVersGUID(c.pszTexte);
    EXPECT_STREQ(g.csGUIDVersChaine().pszGet(), CTString(c.pszAttendu).pszGet()) << c.pszTexte;
    CVJGUID w = Guid(Connu());
    w.ChaineVersGUID(CTString(c.pszTexte).pszGet());
    EXPECT_TRUE(IsEqualGUID(w.m_stGUID, g.m_stGUID)) << c.pszTexte;
  }
  CVJGUID g = Guid(Connu());
  // The cast picks the overload; a bare nullptr would be ambiguous.
  g.ChaineVersGUID(static_cast<const char*>(nullptr));
  EXPECT_TRUE(IsEqualGUID(g.m_stGUID, _GUID{}));
  g = Guid(Connu());
  g.ChaineVersGUID(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(IsEqualGUID(g.m_stGUID, _GUID{}));
}

TEST(CVJGUID, RoundTripOfGeneratedGuids) {
  for (int i = 0; i < 50; i++) {
    CVJGUID g;
    ASSERT_TRUE(g.bGenere());
    CVJGUID h;
    h.ChaineVersGUID(g.csGUIDVersChaine().pszGet());
    EXPECT_TRUE(IsEqualGUID(g.m_stGUID, h.m_stGUID));
    EXPECT_TRUE(CVJGUID::s_bIsValideGUID(g.csGUIDVersChaine().pszGet()));
  }
}

TEST(CVJGUID, FirstGuidOfAProcessCountsAsMade) {
  const pid_t pid = ::fork();
  // The child reports through its exit status alone; _exit skips the exit handlers and the
  // flushing of buffers copied from the parent.
  if (pid == 0) {
    CVJGUID g;
    const bool bPremier = g.bGenere();
    const bool bSecond = g.bGenere();
    ::_exit(bPremier && bSecond && !IsEqualGUID(g.m_stGUID, _GUID{}) ? 0 : 1);
  }
  int nStatut = 0;
  ASSERT_EQ(::waitpid(pid, &nStatut, 0), pid);
  EXPECT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
}

TEST(CVJGUID, Validity) {
  const struct {
    const wchar_t* pszTexte;
    bool bValide;
  } cas[] = {
      {L"0123abcd456789effedcba9876543210", true},
      {L"0123ABCD456789EFFEDCBA9876543210 and more", true},
      {L"0123ABCD456789EFFEDCBA987654321", false},  // 31 digits
      {L"0123ABCD-4567-89EF-FEDC-BA9876543210", false},
      {L"0123ABCD456789EFFEDCBA987654321G", false},
      {L"", false},
      {nullptr, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(CVJGUID::s_bIsValideGUID(c.pszTexte), c.bValide) << (c.pszTexte ? c.pszTexte : L"(null)");
  }
}

}  // namespace
}  // namespace vj
