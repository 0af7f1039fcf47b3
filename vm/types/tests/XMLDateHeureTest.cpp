/*
 * Runs tables of cases through the converters between digit strings, date-time or duration objects
 * and their XML texts, in both directions. The date and time readers exist in a narrow and a wide
 * form, and both are held to the same expected digits. These readers and the writers are expected
 * to return true whatever they are given, with missing parts left out or set to zero. The duration
 * reader alone can refuse a text, and it must then leave its target as it was.
 */
#include "vm/types/XMLDateHeure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"

namespace vj {
namespace {

// The milliseconds are included, so a value gives 17 digits, as in 20240102030405500; the 18th
// character is for the terminator.
std::string Texte(const CDateTimeBase& cl) {
  char sz[18];
  cl.VersChaine(sz, 17);
  return sz;
}

TEST(XMLDateHeure, Dates) {
  struct Cas {
    const wchar_t* pszDate;
    const wchar_t* pszXML;
  };
  // A date that is not exactly 8 characters long, such as the 7 and 9 character cases, is written
  // as the zero date, as are empty and null.
  for (const Cas& c : {Cas{L"20240131", L"2024-01-31"}, Cas{L"", L"0000-00-00"}, Cas{nullptr, L"0000-00-00"},
                       Cas{L"2024013", L"0000-00-00"}, Cas{L"202401311", L"0000-00-00"}}) {
    wchar_t sz[kTailleDateXML];
    EXPECT_TRUE(bConv_DATE_XML(c.pszDate, sz));
    EXPECT_EQ(std::wstring(sz), c.pszXML);
  }
  struct CasLu {
    const char* pszXML;
    int nLongueur;
    const char* pszDate;
  };
  // The length counts the digits wanted, and only whole fields are given: 6 yields 202401, 4
  // yields 2024, and 3 has no room for the year and yields an empty text. The zero date reads back
  // as empty, which mirrors the writer. A text that ends early gives the fields it has.
  const CasLu cas[] = {
      {"2024-01-31", 8, "20240131"}, {"0000-00-00", 8, ""},       {"2024-01-31", 6, "202401"},
      {"2024-01-31", 4, "2024"},     {"2024-01-31", 3, ""},       {"2024/01/31", 8, "20240131"},  // separators not checked
      {"2024-01", 8, "202401"},      {"", 8, ""},                 {nullptr, 8, ""},
      {"2024-01-31+02:00", 8, "20240131"},
  };
  for (const CasLu& c : cas) {
    char sz[9];
    EXPECT_TRUE(bConv_XML_DATE(c.pszXML, sz, c.nLongueur));
    EXPECT_STREQ(sz, c.pszDate) << (c.pszXML ? c.pszXML : "(null)");
    wchar_t szW[9];
    EXPECT_TRUE(bConv_XML_DATE(c.pszXML, szW, c.nLongueur));
    const std::string s(c.pszDate);
    EXPECT_EQ(std::wstring(szW), std::wstring(s.begin(), s.end()));
  }
  // The wide form decodes each field from UTF-8.
  wchar_t szW[9];
  // Each accented letter takes two bytes, so the four bytes in the year's place become two
  // characters and the result has 6 characters, not 8.
  EXPECT_TRUE(bConv_XML_DATE("\xC3\xA9\xC3\xA9-01-31", szW, 8));
  EXPECT_EQ(std::wstring(szW), L"\u00E9\u00E90131");
}

TEST(XMLDateHeure, Times) {
  struct Cas {
    const wchar_t* pszHeure;
    const wchar_t* pszXML;
  };
  // Digits after the sixth are a decimal fraction, so trailing zeros go and leading ones stay: 500
  // becomes .5, 01 becomes .01 and 000 leaves no point at all. Fractions longer than three digits
  // are kept whole, and missing seconds are written as 00.
  const Cas cas[] = {
      {L"123045500", L"12:30:45.5"}, {L"123045000", L"12:30:45"},       {L"123045", L"12:30:45"},
      {L"1230", L"12:30:00"},        {L"", L"00:00:00"},               {L"123045123", L"12:30:45.123"},
      {L"1230450000", L"12:30:45"},  {L"12304512345", L"12:30:45.12345"}, {L"12304501", L"12:30:45.01"},
  };
  for (const Cas& c : cas) {
    wchar_t sz[32];
    EXPECT_TRUE(bConv_HEURE_XML(c.pszHeure, sz));
    EXPECT_EQ(std::wstring(sz), c.pszXML) << c.pszHeure;
  }
  struct CasLu {
    const char* pszXML;
    int nLongueur;
    const char* pszHeure;
  };
  // Unlike a date, a time is padded with zeros up to the length asked: "12" at 6 gives 120000 and
  // null at 3 gives 000. The fraction fills from the left, .25 becoming 250, and is cut after the
  // third digit. A zone suffix ends the text without shifting the hour.
  const CasLu casLu[] = {
      {"12:30:45.5", 9, "123045500"},    {"12:30:45", 9, "123045000"},      {"12:30:45.123456", 9, "123045123"},
      {"12:30:45.5", 6, "123045"},       {"12:30:45", 4, "1230"},           {"12:30:45.5Z", 9, "123045500"},
      {"12:30:45.25+01:00", 9, "123045250"}, {"12:30:45Z", 9, "123045000"}, {"12", 6, "120000"},
      {"", 9, "000000000"},              {nullptr, 3, "000"},               {"12:30:45", 0, ""},
  };
  for (const CasLu& c : casLu) {
    char sz[16];
    EXPECT_TRUE(bConv_XML_HEURE(c.pszXML, sz, c.nLongueur));
    EXPECT_STREQ(sz, c.pszHeure) << (c.pszXML ? c.pszXML : "(null)");
    wchar_t szW[16];
    EXPECT_TRUE(bConv_XML_HEURE(c.pszXML, szW, c.nLongueur));
    const std::string s(c.pszHeure);
    EXPECT_EQ(std::wstring(szW), std::wstring(s.begin(), s.end()));
  }
}

TEST(XMLDateHeure, DateTimes) {
  struct Cas {
    int a, m, j, h, mi, s, ms;
    const wchar_t* pszXML;
  };
  // Milliseconds are a number here, not a digit string, so 10 has to come out as .01 and 500 as
  // .5.
  for (const Cas& c : {Cas{2024, 1, 2, 3, 4, 5, 500, L"2024-01-02T03:04:05.5"},
                       Cas{2024, 1, 2, 3, 4, 5, 0, L"2024-01-02T03:04:05"},
                       Cas{2024, 12, 31, 23, 59, 59, 999, L"2024-12-31T23:59:59.999"},
                       Cas{2024, 1, 2, 3, 4, 5, 10, L"2024-01-02T03:04:05.01"},
                       Cas{0, 0, 0, 0, 0, 0, 0, L"0000-00-00T00:00:00"}}) {
    CDateTimeBase cl;
    cl.Set(c.a, c.m, c.j, c.h, c.mi, c.s, c.ms);
    wchar_t sz[kTailleDateHeureXML];
    EXPECT_TRUE(bConv_DATEHEURE_XML(&cl, sz));
    EXPECT_EQ(std::wstring(sz), c.pszXML);
  }
  struct CasLu {
    const char* pszXML;
    const char* pszValeur;
  };
  const CasLu casLu[] = {
      {"2024-01-02T03:04:05.5", "20240102030405500"},   {"2024-01-02T03:04:05.25", "20240102030405250"},
      {"2024-01-02T03:04:05.125", "20240102030405125"}, {"2024-01-02T03:04:05Z", "20240102030405000"},
      {"2024-01-02T03:04:05", "20240102030405000"},     {"2024-01-02T03:04:05.5Z", "20240102030405500"},
      {"2024-01-02T03:04:05.1239", "20240102030405123"}, {"2024-01-02", "20240102000000000"},
      {"", "00000000000000000"},
  };
  for (const CasLu& c : casLu) {
    CDateTimeBase cl;
    // Starting from a full, non-zero value shows that absent fields are cleared and not kept:
    // "2024-01-02" must end in nine zeros.
    cl.Set(1999, 9, 9, 9, 9, 9, 9);
    EXPECT_TRUE(bConv_XML_DATEHEURE(c.pszXML, &cl));
    EXPECT_EQ(Texte(cl), c.pszValeur) << c.pszXML;
  }
}

TEST(XMLDateHeure, DurationsWritten) {
  struct Cas {
    long long n;
    const wchar_t* pszXML;
  };
  // 90061001 is 86400000 + 3600000 + 60000 + 1001, hence one day, one hour, one minute and 1.001
  // seconds. Zero components are omitted but the T is written even with nothing after it.
  // LLONG_MIN has no positive counterpart in a long long, so its magnitude cannot be had by plain
  // negation.
  const Cas cas[] = {
      {90061001, L"P1DT1H1M1.001S"}, {1500, L"PT1.5S"},      {86400000, L"P1DT"},        {0, L"PT"},
      {500, L"PT0.5S"},              {60000, L"PT1M"},       {93600000, L"P1DT2H"},      {3600010, L"PT1H0.01S"},
      {-90061001, L"-P1DT1H1M1.001S"}, {LLONG_MIN, L"-P106751991167DT7H12M55.808S"},
  };
  for (const Cas& c : cas) {
    const CDureeBase cl(c.n);
    wchar_t sz[kTailleDureeXML];
    EXPECT_TRUE(bConv_DUREE_XML(&cl, sz));
    EXPECT_EQ(std::wstring(sz), c.pszXML) << c.n;
    // Every positive form reads back.
    if (c.n >= 0) {
      // Negative forms are left out because the reader refuses a leading minus. The start value 7
      // is in no case, so even the 0 read from "PT" proves a store.
      const std::wstring s(sz);
      CDureeBase relu(7);
      EXPECT_TRUE(bConv_XML_DUREE(std::string(s.begin(), s.end()).c_str(), &relu));
      EXPECT_EQ(relu.llGet(), c.n);
    }
  }
}

TEST(XMLDateHeure, DurationsRead) {
  struct Cas {
    const char* pszXML;
    bool bOk;
    long long n;  // the value after the call, from 7
  };
  // Accepted texts use D, H, M (minutes) and S, each at most once, with a fraction on the seconds
  // only. Years and months are refused even when zero, as in "P0Y1D", and the text must be used up
  // to its last character. The two long cases sit on either side of the limit: 55.807 seconds
  // reaches LLONG_MAX exactly, and one millisecond more is refused.
  const Cas cas[] = {
      {"PT1M", true, 60000},
      {"PT0.5S", true, 500},
      {"P1DT2H", true, 93600000},
      {"P1DT1H1M1.001S", true, 90061001},
      {"PT1.25S", true, 1250},
      {"PT1.1239S", true, 1123},  // digits after the third dropped
      {"PT.5S", true, 500},
      {"PT", true, 0},
      {"P", true, 0},
      {"P2D", true, 2 * 86400000LL},
      {"P106751991167DT7H12M55.807S", true, LLONG_MAX},
      {"P106751991167DT7H12M55.808S", false, 7},
      {"P99999999999999999999D", false, 7},
      {"P1M", false, 7},
      {"P1Y", false, 7},
      {"P0Y1D", false, 7},
      {"-P1D", false, 7},
      {"1D", false, 7},
      {"", false, 7},
      {nullptr, false, 7},
      {"P1H", false, 7},       // hours in the date part
      {"PT1D", false, 7},      // days in the time part
      {"P1DT1H2H", false, 7},  // repeated
      {"PT1S2S", false, 7},
      {"PT1.5S2S", false, 7},
      {"PT1.5", false, 7},
      {"PT1.5H", false, 7},
      {"P1.5D", false, 7},
      {"PTT1H", false, 7},
      {"P1T1H", false, 7},     // digits without a designator
      {"PT5", false, 7},
      {"P1D ", false, 7},
      {"PT1H1M1S", true, 3661000},
  };
  for (const Cas& c : cas) {
    // The 7 must survive each refusal, including those found after a valid part was read, as in
    // "PT1S2S".
    CDureeBase cl(7);
    EXPECT_EQ(bConv_XML_DUREE(c.pszXML, &cl), c.bOk) << (c.pszXML ? c.pszXML : "(null)");
    EXPECT_EQ(cl.llGet(), c.n) << (c.pszXML ? c.pszXML : "(null)");
  }
}

TEST(XMLDateHeure, ReadersStayInsideShortTexts) {
  // Every prefix of a full text, each in a buffer of exactly its size.
  const std::string sComplet = "2024-01-02T03:04:05.125";
  // The prefixes run from the empty text to all 23 characters, so the terminator falls in turn
  // inside each field and on each separator.
  for (std::size_t n = 0; n <= sComplet.size(); ++n) {
    std::vector<char> tampon(sComplet.begin(), sComplet.begin() + static_cast<long>(n));
    tampon.push_back(0);
    CDateTimeBase cl;
    EXPECT_TRUE(bConv_XML_DATEHEURE(tampon.data(), &cl));
    char szDate[9], szHeure[16];
    EXPECT_TRUE(bConv_XML_DATE(tampon.data(), szDate, 8));
    EXPECT_TRUE(bConv_XML_HEURE(tampon.data(), szHeure, 12));
    CDureeBase d;
    // No result is checked because these texts do not start with P; the call is there for the
    // bytes it reads.
    bConv_XML_DUREE(tampon.data(), &d);
  }
}

}  // namespace
}  // namespace vj
