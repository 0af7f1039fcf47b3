/*
 * Checks the functions that work on host and port text alone, without opening a socket:
 * recognising numeric addresses, splitting a host from its port, and joining them again with
 * brackets where IPv6 needs them. Each test runs a table that includes empty and null input, and
 * long hosts are tried apart to fix where the output is cut.
 */
#include "util/platform/SocketText.h"

#include <gtest/gtest.h>

#include <string>

namespace vj {
namespace {

TEST(SocketText, IPv6Rule) {
  struct Cas {
    const wchar_t* psz;
    bool b;
  };
  // Without a double colon there must be seven colons; with one, eight are already too many.
  // Dotted endings, zones after % and brackets are refused, and so is a leading blank, although
  // trailing ones pass.
  const Cas cas[] = {
      {L"::1", true},
      {L"fe80::1", true},
      {L"1:2:3:4:5:6:7:8", true},
      {L"FFFF:abcd::", true},
      {L"::", true},
      {L"::1 \t", true},  // blanks may end it
      {L"1:2:3:4:5:6:7", false},  // six colons, no double colon
      {L"1::2::3", false},
      {L":::", false},
      {L"12345::1", false},
      {L"[::1]", false},
      {L"::ffff:1.2.3.4", false},
      {L"fe80::1%eth0", false},
      {L" ::1", false},
      {L"::1 x", false},
      {L"1:2:3:4:5:6:7:8:9", false},
      {L"1::2:3:4:5:6:7:8", false},  // eight colons
      {L"g::1", false},
      {L":", false},
      {L"", false},
      {nullptr, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(bIsIPv6(c.psz), c.b) << (c.psz != nullptr ? c.psz : L"(null)");
}

TEST(SocketText, IPv4Rule) {
  struct Cas {
    const wchar_t* psz;
    bool b;
  };
  // A group has one to three digits and a value up to 255: 001 passes, while 0001 fails on its
  // length although its value is 1.
  const Cas cas[] = {
      {L"10.0.0.1", true},
      {L"192.168.001.010\t", true},
      {L"255.255.255.255 ", true},
      {L"0.0.0.0", true},
      {L"256.1.1.1", false},
      {L"1.2.3", false},
      {L"1.2.3.4.5", false},
      {L" 1.2.3.4", false},
      {L"1..3.4", false},
      {L"1.2.3.0001", false},
      {L"1.2.3.4x", false},
      {L"1.2.3.4 x", false},
      {L"a.b.c.d", false},
      {L"", false},
      {nullptr, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(bIsIPv4(c.psz), c.b) << (c.psz != nullptr ? c.psz : L"(null)");
}

TEST(SocketText, ExtraitPortSplitsHostAndPort) {
  struct Cas {
    const wchar_t* psz;
    const wchar_t* pszHote;
    unsigned short nPort;
  };
  // The default port, 4900, applies when no port part is found; an empty one, as in host:, gives
  // 0. A bare IPv6 address is kept whole, but a:b:c is not one, so it splits at the last colon and
  // c reads as 0. Digits are read up to the first other character, so 80x gives 80.
  const Cas cas[] = {
      {L"host:8080", L"host", 8080},
      {L"host", L"host", 4900},
      {L"[::1]:8080", L"::1", 8080},
      {L"[::1]", L"::1", 4900},
      {L"::1", L"::1", 4900},
      {L"host:", L"host", 0},
      {L"  \thost :80x", L"host", 80},
      {L"fe80::1  ", L"fe80::1", 4900},
      {L"[ \t::1 ]:21", L"::1", 21},
      {L"[fe80::1%eth0]:443", L"fe80::1%eth0", 443},
      {L"10.0.0.1:65535", L"10.0.0.1", 65535},
      {L"10.0.0.1:65536", L"10.0.0.1", 0},  // modulo 65536
      {L"a:b:c", L"a:b", 0},
      {L"[bad", L"[bad", 4900},
      {L"", L"", 4900},
      {nullptr, L"", 4900},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.psz != nullptr ? c.psz : L"(null)");
    wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
    // Starts at a value no case expects, so that both 0 and the default have to be written by the
    // call.
    unsigned short nPort = 1;
    ExtraitPort(c.psz, 4900, szHote, &nPort);
    EXPECT_STREQ(szHote, c.pszHote);
    EXPECT_EQ(nPort, c.nPort);
  }
  // Either output may be left out.
  unsigned short nPort = 0;
  ExtraitPort(L"h:12", 1, nullptr, &nPort);
  EXPECT_EQ(nPort, 12);
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
  ExtraitPort(L"h:12", 1, szHote, nullptr);
  EXPECT_STREQ(szHote, L"h");
}

TEST(SocketText, ExtraitPortCutsALongHost) {
  const std::wstring sLong(3000, L'a');
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
  unsigned short nPort = 0;
  ExtraitPort((sLong + L":7").c_str(), 1, szHote, &nPort);
  // The host is cut to 1025 characters plus the terminator, yet the port is still read from behind
  // the full 3000.
  EXPECT_EQ(std::wstring(szHote), std::wstring(1025, L'a'));
  EXPECT_EQ(nPort, 7);
}

TEST(SocketText, NamesWithPortAndBrackets) {
  struct Cas {
    const wchar_t* pszHote;
    unsigned short nPort;
    const wchar_t* pszAvecPort;
    const wchar_t* pszRFC2732;
  };
  // Brackets are added when the host reads as a bare IPv6 address. One that already has them does
  // not, so it is not wrapped twice. A null host counts as empty.
  const Cas cas[] = {
      {L"::1", 80, L"[::1]:80", L"[::1]"},
      {L"server", 4900, L"server:4900", L"server"},
      {L"10.0.0.1", 0, L"10.0.0.1:0", L"10.0.0.1"},
      {L"[::1]", 1, L"[::1]:1", L"[::1]"},
      {L"", 65535, L":65535", L""},
      {nullptr, 5, L":5", L""},
  };
  for (const Cas& c : cas) {
    wchar_t sz[kTAILLE_NOM_HOTE];
    ConstruitNomAvecPort(sz, c.pszHote, c.nPort);
    EXPECT_STREQ(sz, c.pszAvecPort);
    FormatHostNameRFC2732(sz, c.pszHote);
    EXPECT_STREQ(sz, c.pszRFC2732);
  }
  // At most 1024 characters and the terminator.
  const std::wstring sLong(2000, L'b');
  wchar_t sz[kTAILLE_NOM_HOTE];
  // The cut falls on the joined text, so a host this long leaves no room for :80.
  ConstruitNomAvecPort(sz, sLong.c_str(), 80);
  EXPECT_EQ(std::wstring(sz), std::wstring(1024, L'b'));
  FormatHostNameRFC2732(sz, sLong.c_str());
  EXPECT_EQ(std::wstring(sz), std::wstring(1024, L'b'));
}

}  // namespace
}  // namespace vj
