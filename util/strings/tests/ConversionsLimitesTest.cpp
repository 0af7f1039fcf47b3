// Conversions at their limits: every byte of the single-byte code pages
// against iconv's own tables, UTF-8 and UTF-16 forms that are no character,
// number texts at the ends of each width in every radix, the transfer
// encodings' published vectors, and outputs exactly as large as they must be
// (the sanitizer sees a write past them).
#include <gtest/gtest.h>
#include <iconv.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/strings/CodePages.h"
#include "util/strings/NumberText.h"
#include "util/strings/TransferEncodings.h"
#include "util/strings/UnicodeForms.h"

namespace vj {
namespace {

// ------------------------------------------------------------ code pages

struct STPageSimple {
  unsigned int nCodePage;
  const char* pszIconv;
};

// The code pages of one byte a character, with the iconv name they map to.
constexpr STPageSimple kPagesSimples[] = {
    {1, "CP437"},          {866, "CP866"},        {874, "CP874"},         {1047, "IBM1047"},
    {1250, "CP1250"},      {1251, "CP1251"},      {1253, "CP1253"},       {1254, "CP1254"},
    {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},       {1258, "CP1258"},
    {20127, "US-ASCII"},   {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {20866, "KOI8-R"},     {21866, "KOI8-U"},     {1252, "CP1252"},
};

// What iconv makes of the n bytes at p in pszFrom: the characters, or false
// when it refuses them.
bool bIconvVersLarge(const char* pszFrom, const char* p, std::size_t n, std::vector<wchar_t>& v) {
  iconv_t cd = iconv_open("UCS-4LE", pszFrom);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  v.assign(n * 4 + 4, 0);
  char* pIn = const_cast<char*>(p);
  char* pOut = reinterpret_cast<char*>(v.data());
  std::size_t nIn = n;
  std::size_t nOut = v.size() * sizeof(wchar_t);
  const bool b = iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<std::size_t>(-1) &&
                 iconv(cd, nullptr, nullptr, &pOut, &nOut) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  v.resize(static_cast<std::size_t>(reinterpret_cast<wchar_t*>(pOut) - v.data()));
  return b;
}

// Every byte of each single-byte page reads as iconv reads it, lenient
// (an undefined byte dropped) and strict (refused), measured as converted;
// every character read writes back as the same byte.
TEST(ConversionsLimites, PagesSimplesContreIconvOctetParOctet) {
  for (const STPageSimple& page : kPagesSimples) {
    SCOPED_TRACE(page.pszIconv);
    for (int b = 1; b < 256; ++b) {
      SCOPED_TRACE(b);
      const char c = static_cast<char>(b);
      std::vector<wchar_t> attendu;
      const bool bDefini = bIconvVersLarge(page.pszIconv, &c, 1, attendu) && attendu.size() == 1;
      wchar_t tab[4] = {0, 0, 0, 0};
      const int nMesure = MultiByteToWideChar(page.nCodePage, 0, &c, 1, nullptr, 0);
      const int n = MultiByteToWideChar(page.nCodePage, 0, &c, 1, tab, 4);
      const int nStrict = MultiByteToWideChar(page.nCodePage, kMBStrict, &c, 1, tab + 2, 2);
      EXPECT_EQ(nMesure, n);
      if (!bDefini) {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(nStrict, 0);
        continue;
      }
      ASSERT_EQ(n, 1);
      EXPECT_EQ(tab[0], attendu[0]);
      EXPECT_EQ(nStrict, 1);
      EXPECT_EQ(tab[2], attendu[0]);
      char retour[4] = {0, 0, 0, 0};
      signed char bDefaut = 1;
      EXPECT_EQ(WideCharToMultiByte(page.nCodePage, 0, tab, 1, retour, 4, nullptr, &bDefaut), 1);
      EXPECT_EQ(retour[0], c);
      EXPECT_EQ(bDefaut, 0);
    }
  }
}

// A wide text holding values that are no character: the measure and the
// conversion agree with each other and the replacement text is counted in
// full, whichever road (own table or iconv) the page takes.
TEST(ConversionsLimites, ValeursHorsUnicodeMesureEgaleConversion) {
  const wchar_t tabValeurs[] = {static_cast<wchar_t>(-1), static_cast<wchar_t>(0x110000),
                                static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x7FFFFFFF)};
  for (const unsigned int nCodePage : {1252u, 1250u, 28591u}) {
    for (const wchar_t w : tabValeurs) {
      SCOPED_TRACE(testing::Message() << nCodePage << " " << static_cast<long long>(w));
      const wchar_t texte[3] = {L'a', w, L'b'};
      signed char bDefaut = 0;
      const int nMesure = WideCharToMultiByte(nCodePage, 0, texte, 3, nullptr, 0, "[?]", &bDefaut);
      std::vector<char> v(static_cast<std::size_t>(nMesure > 0 ? nMesure : 1));
      const int n = WideCharToMultiByte(nCodePage, 0, texte, 3, v.data(), nMesure, "[?]", &bDefaut);
      EXPECT_EQ(n, nMesure);
      EXPECT_EQ(std::string(v.data(), static_cast<std::size_t>(n > 0 ? n : 0)), "a[?]b");
      EXPECT_EQ(bDefaut, 1);
    }
  }
}

// An output one unit too short: the conversion fails (0) and writes nothing
// past the area, which is exactly as long as given.
TEST(ConversionsLimites, SortieTropCourteSansDebordement) {
  for (const unsigned int nCodePage : {1252u, 1250u, 65001u, 932u, 50220u}) {
    SCOPED_TRACE(nCodePage);
    const char szTexte[] = "abc\xc3\xa9";
    const int nMesure = MultiByteToWideChar(nCodePage, 0, szTexte, 5, nullptr, 0);
    ASSERT_GT(nMesure, 1);
    std::unique_ptr<wchar_t[]> p(new wchar_t[static_cast<std::size_t>(nMesure - 1)]);
    EXPECT_EQ(MultiByteToWideChar(nCodePage, 0, szTexte, 5, p.get(), nMesure - 1), 0);
    const wchar_t szLarge[] = L"abc\u00e9\u0416";
    const int nOctets = WideCharToMultiByte(nCodePage, 0, szLarge, 5, nullptr, 0, "<defaut>", nullptr);
    ASSERT_GT(nOctets, 1);
    std::unique_ptr<char[]> q(new char[static_cast<std::size_t>(nOctets - 1)]);
    EXPECT_EQ(WideCharToMultiByte(nCodePage, 0, szLarge, 5, q.get(), nOctets - 1, "<defaut>", nullptr), 0);
  }
}

// UTF-8 that is no character: overlong forms, surrogates, values past
// U+10FFFF, cut sequences and stray bytes are dropped when reading
// leniently and refused when reading strictly.
TEST(ConversionsLimites, UTF8InvalideEcarteOuRefuse) {
  struct STCas {
    const char* p;
    std::size_t n;
    const wchar_t* pszLenient;
  };
  const STCas tabCas[] = {
      {"a\xc0\x80z", 4, L"az"},                 {"a\xc1\xbfz", 4, L"az"},
      {"a\xe0\x80\x80z", 5, L"az"},             {"a\xe0\x9f\xbfz", 5, L"az"},
      {"a\xf0\x80\x80\x80z", 6, L"az"},         {"a\xf0\x8f\xbf\xbfz", 6, L"az"},
      {"a\xed\xa0\x80z", 5, L"az"},             {"a\xed\xbf\xbfz", 5, L"az"},
      {"a\xf4\x90\x80\x80z", 6, L"az"},         {"a\xf8\x88\x80\x80\x80z", 7, L"az"},
      {"a\xfc\x84\x80\x80\x80\x80z", 8, L"az"}, {"a\x80z", 3, L"az"},
      {"a\xc3", 2, L"a"},                       {"a\xe2\x82", 3, L"a"},
      {"\xed\x9f\xbf", 3, L"\ud7ff"},           {"\xee\x80\x80", 3, L"\ue000"},
      {"\xf4\x8f\xbf\xbf", 4, L"\U0010ffff"},   {"\xef\xbf\xbf", 3, L"\uffff"},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(testing::PrintToString(std::string(cas.p, cas.n)));
    wchar_t tab[16] = {};
    const int n = MultiByteToWideChar(kCodePageUTF8, 0, cas.p, static_cast<int>(cas.n), tab, 16);
    EXPECT_EQ(std::wstring(tab, static_cast<std::size_t>(n)), cas.pszLenient);
    EXPECT_EQ(MultiByteToWideChar(kCodePageUTF8, 0, cas.p, static_cast<int>(cas.n), nullptr, 0), n);
    const bool bValide = std::wcslen(cas.pszLenient) == 1 && cas.p[0] != 'a';
    EXPECT_EQ(MultiByteToWideChar(kCodePageUTF8, kMBStrict, cas.p, static_cast<int>(cas.n), tab, 16) != 0, bValide);
    // The code-page road reads UTF-8 the same way.
    char sz[32] = {};
    const unsigned long nOctets = UTF8ToMultiByte(28591, cas.p, cas.n, sz, sizeof(sz), 0, nullptr, nullptr);
    if (cas.pszLenient[0] < 0x100 && (cas.pszLenient[1] == 0 || cas.pszLenient[1] < 0x100)) {
      std::string attendu;
      for (const wchar_t* q = cas.pszLenient; *q != 0; ++q) attendu += static_cast<char>(*q);
      EXPECT_EQ(std::string(sz, nOctets), attendu);
    }
  }
}

// ------------------------------------------------------- Unicode forms

// UTF-16: a pair joins into one character of four bytes, a lone surrogate
// is three bytes on its own; a bounded output stops before a character that
// does not fit, never writing part of one.
TEST(ConversionsLimites, UTF16SurrogatsEtSortieBornee) {
  struct STCas {
    std::vector<unsigned short> v;
    const char* pszUtf8;
  };
  const STCas tabCas[] = {
      {{0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
      {{0xD800, 0xDC00}, "\xf0\x90\x80\x80"},
      {{0xDBFF, 0xDFFF}, "\xf4\x8f\xbf\xbf"},
      {{0xD83D, 0x0041}, "\xed\xa0\xbd\x41"},
      {{0xDE00, 0xD83D}, "\xed\xb8\x80\xed\xa0\xbd"},
      {{0xD83D}, "\xed\xa0\xbd"},
      {{0x0041, 0xDE00}, "\x41\xed\xb8\x80"},
      {{0xFFFF}, "\xef\xbf\xbf"},
      {{0x07FF, 0x0800}, "\xdf\xbf\xe0\xa0\x80"},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszUtf8);
    const int nAttendu = static_cast<int>(std::strlen(cas.pszUtf8));
    const int n = static_cast<int>(cas.v.size());
    EXPECT_EQ(UTF16ToUtf8(cas.v.data(), n, nullptr, 0), nAttendu);
    for (int nTaille = 0; nTaille <= nAttendu; ++nTaille) {
      std::unique_ptr<char[]> p(new char[static_cast<std::size_t>(nTaille) + 1]);
      const int nEcrits = UTF16ToUtf8(cas.v.data(), n, p.get(), nTaille);
      ASSERT_LE(nEcrits, nTaille);
      // Whole characters only: a prefix of the full form ending at a lead.
      EXPECT_EQ(std::string(p.get(), static_cast<std::size_t>(nEcrits)),
                std::string(cas.pszUtf8, static_cast<std::size_t>(nEcrits)));
      if (nEcrits < nAttendu) {
        const unsigned char cSuivant = static_cast<unsigned char>(cas.pszUtf8[nEcrits]);
        EXPECT_FALSE(bUTF8Continuation(cSuivant));
      }
    }
  }
}

// UTF-8 into UTF-16: a character past U+FFFF becomes its pair, counted as
// two units; the pair is left out rather than cut when the room is short.
TEST(ConversionsLimites, UTF8VersUTF16Paires) {
  const char szTexte[] = "a\xf0\x9f\x98\x80z";
  EXPECT_EQ(UTF8ToUTF16Len(szTexte, 6), 4u);
  unsigned short tab[8] = {};
  EXPECT_EQ(UTF8ToUTF16(tab, 8, szTexte, 6), 4u);
  EXPECT_EQ(tab[1], 0xD83D);
  EXPECT_EQ(tab[2], 0xDE00);
  for (unsigned long nPlace = 0; nPlace <= 4; ++nPlace) {
    std::unique_ptr<unsigned short[]> p(new unsigned short[nPlace + 1]);
    const unsigned long n = UTF8ToUTF16(p.get(), nPlace, szTexte, 6);
    EXPECT_LE(n, nPlace);
    for (unsigned long i = 0; i < n; ++i) EXPECT_FALSE(p[i] == 0xD83D && i + 1 == n) << nPlace;
  }
}

// Wide to UTF-8 into a bounded area: whole characters and always the zero.
TEST(ConversionsLimites, LargeVersUTF8Borne) {
  const wchar_t szTexte[] = L"a\u00e9\u20ac\U0001F600";
  const char szAttendu[] = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  const std::size_t nAttendu = std::strlen(szAttendu);
  for (unsigned long nTaille = 1; nTaille <= nAttendu + 1; ++nTaille) {
    std::unique_ptr<char[]> p(new char[nTaille]);
    const unsigned long n = WideToUTF8(p.get(), nTaille, szTexte);
    ASSERT_LT(n, nTaille);
    EXPECT_EQ(p[n], 0);
    EXPECT_EQ(std::string(p.get(), n), std::string(szAttendu, n));
    const int m = nWideToUTF8(p.get(), static_cast<int>(nTaille), szTexte, 4);
    EXPECT_LE(static_cast<unsigned long>(m), nTaille);
    EXPECT_EQ(std::string(p.get(), static_cast<std::size_t>(m)), std::string(szAttendu, static_cast<std::size_t>(m)));
  }
}

// --------------------------------------------------------- number text

template <typename T>
std::string ReferenceChiffres(T v, int nRadix) {
  char sz[80];
  const auto r = std::to_chars(sz, sz + sizeof(sz), v, nRadix);
  return std::string(sz, r.ptr);
}

std::string EtroitLimite(const wchar_t* psz) {
  std::string s;
  for (; *psz != 0; ++psz) s += static_cast<char>(*psz);
  return s;
}

// Each formatter at the ends of its width and around them, in every radix,
// 8-bit and wide, against the standard library's digits.
TEST(ConversionsLimites, NombresAuxBornesDansChaqueBase) {
  const long long tabSignes[] = {0, 1, -1, 35, -36, INT_MAX, INT_MIN, INT_MIN + 1, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1};
  const unsigned long long tabNonSignes[] = {0, 1, 35, 36, UINT_MAX, ULLONG_MAX, ULLONG_MAX - 1, 1ull << 63};
  for (int nRadix = 2; nRadix <= 36; ++nRadix) {
    SCOPED_TRACE(nRadix);
    char sz[80];
    wchar_t wsz[80];
    for (const long long v : tabSignes) {
      if (v >= INT_MIN && v <= INT_MAX) {
        const int i = static_cast<int>(v);
        EXPECT_EQ(std::string(itoa(i, sz, nRadix)), ReferenceChiffres(i, nRadix));
        EXPECT_EQ(EtroitLimite(itow(i, wsz, nRadix)), ReferenceChiffres(i, nRadix));
      }
      EXPECT_EQ(std::string(ltoa(static_cast<long>(v), sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(std::string(i64toa(v, sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(std::string(_i64toaTlm(v, sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(ltow(static_cast<long>(v), wsz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(i64tow(v, wsz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(_i64towTlm(v, wsz, nRadix)), ReferenceChiffres(v, nRadix));
    }
    for (const unsigned long long v : tabNonSignes) {
      EXPECT_EQ(std::string(ultoa(static_cast<unsigned long>(v), sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(std::string(ui64toa(v, sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(std::string(_ui64toaTlm(v, sz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(ultow(static_cast<unsigned long>(v), wsz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(ui64tow(v, wsz, nRadix)), ReferenceChiffres(v, nRadix));
      EXPECT_EQ(EtroitLimite(_ui64towTlm(v, wsz, nRadix)), ReferenceChiffres(v, nRadix));
    }
  }
}

// Texts read as numbers: the longest kept, hexadecimal digits counted and
// the value wrapping, never a read past the zero.
TEST(ConversionsLimites, TextesLusCommeNombres) {
  EXPECT_EQ(_wtoi64Tlm(L"9223372036854775807"), LLONG_MAX);
  EXPECT_EQ(_wtoi64Tlm(L"-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(_wtoi64Tlm(L""), 0);
  std::wstring sLong(300, L'1');
  (void)_wtoi64Tlm(sLong.c_str());
  (void)wtof(sLong.c_str());
  int n = -1;
  EXPECT_EQ(nGetEntierHexa(L"fF0g", n), 0xFF0u);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(nGetEntierHexa(L"", n), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nGetEntierHexa(L"123456789", n), 0x23456789u);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(nGetEntierHexa(L"\u0131\u0100", n), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nGetEntierHexa4(L"aF09"), 0xAF09);
}

// ------------------------------------------------------ transfer encodings

std::string Encode64Limite(const std::string& s, bool bLignes) {
  char* p = nullptr;
  int n = -1;
  TransferEncode(s.data(), static_cast<int>(s.size()), &p, &n, bLignes);
  EXPECT_NE(p, nullptr);
  std::string r(p, static_cast<std::size_t>(n));
  EXPECT_EQ(p[n], 0);
  std::free(p);
  return r;
}

template <class F>
std::string DecodeAvec(F f, const std::string& s) {
  // An input area exactly as long as the text, writable, no zero after it.
  std::unique_ptr<char[]> pIn(new char[s.size() + 1]);
  std::memcpy(pIn.get(), s.data(), s.size());
  char* p = nullptr;
  int n = -1;
  f(pIn.get(), static_cast<int>(s.size()), &p, &n);
  EXPECT_EQ(std::string(pIn.get(), s.size()), s);
  if (p == nullptr) return "<null>";
  EXPECT_EQ(p[n], 0);
  std::string r(p, static_cast<std::size_t>(n));
  std::free(p);
  return r;
}

std::string Decode64Limite(const std::string& s) {
  return DecodeAvec([](char* p, int n, char** pp, int* pn) { TransferDecode(p, n, pp, pn); }, s);
}

// RFC 4648's vectors both ways, the lines of 76 characters of the encoder,
// and texts of one unit cut short.
TEST(ConversionsLimites, Base64VecteursPublies) {
  const std::pair<const char*, const char*> tabVecteurs[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [pszClair, psz64] : tabVecteurs) {
    EXPECT_EQ(Encode64Limite(pszClair, false), psz64);
    EXPECT_EQ(Decode64Limite(psz64), pszClair);
  }
  std::string s54(54, '\xff');
  const std::string s64 = Encode64Limite(s54, true);
  EXPECT_EQ(s64.size(), 74u);
  EXPECT_EQ(s64.substr(72), "\r\n");
  EXPECT_EQ(Decode64Limite(s64), s54);
  for (const char* psz : {"=", "==", "A", "\r", "\n", " ", "A=", "\r\n", "===", "Zg=\r\n="}) {
    SCOPED_TRACE(testing::PrintToString(std::string(psz)));
    const std::string r = Decode64Limite(psz);
    EXPECT_LE(r.size(), static_cast<std::size_t>(nMaxDecoded64(static_cast<int>(std::strlen(psz)))));
  }
  // Every length round-trips, with and without lines.
  for (int n = 0; n < 200; ++n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(i * 37 + 11);
    EXPECT_EQ(Decode64Limite(Encode64Limite(s, true)), s) << n;
    EXPECT_EQ(Decode64Limite(Encode64Limite(s, false)), s) << n;
  }
}

std::string DecodeQPLimite(const std::string& s) {
  return DecodeAvec([](char* p, int n, char** pp, int* pn) { TransferQPDecode(p, n, pp, pn); }, s);
}
std::string DecodeURLTexte(const std::string& s) {
  return DecodeAvec([](char* p, int n, char** pp, int* pn) { TransferURLDecode(p, n, pp, pn); }, s);
}
std::string DecodeHexaTexte(const std::string& s) {
  return DecodeAvec([](char* p, int n, char** pp, int* pn) { TransferHexaDecode(p, n, pp, pn); }, s);
}

// Quoted-printable, URL and hexadecimal: escapes cut by the end of the
// input, soft breaks, RFC 4648's base 16 vector, round trips of every byte.
TEST(ConversionsLimites, QPURLHexaBornes) {
  EXPECT_EQ(DecodeQPLimite("a=3Db"), "a=b");
  EXPECT_EQ(DecodeQPLimite("ab=\r\ncd"), "abcd");
  EXPECT_EQ(DecodeQPLimite("ab=\ncd"), "abcd");
  EXPECT_EQ(DecodeQPLimite("a="), "a=");
  EXPECT_EQ(DecodeQPLimite("a=4"), "a=4");
  EXPECT_EQ(DecodeQPLimite("="), "=");
  EXPECT_EQ(DecodeQPLimite("=\r"), "");
  EXPECT_EQ(DecodeURLTexte("a+b%26"), "a b&");
  EXPECT_EQ(DecodeURLTexte("%"), "%");
  EXPECT_EQ(DecodeURLTexte("%4"), "%4");
  EXPECT_EQ(DecodeURLTexte("%41"), "A");
  EXPECT_EQ(DecodeHexaTexte("666F6F626172"), "foobar");
  EXPECT_EQ(DecodeHexaTexte("6"), "\x06");
  EXPECT_EQ(DecodeHexaTexte("\r"), "");
  std::string sTous;
  for (int b = 0; b < 256; ++b) sTous += static_cast<char>(b);
  char* p = nullptr;
  int n = 0;
  TransferQPEncode(sTous.data(), 256, &p, &n);
  ASSERT_NE(p, nullptr);
  // A lone CR or LF is copied as it is, so a CR before LF decodes as both.
  EXPECT_EQ(DecodeQPLimite(std::string(p, static_cast<std::size_t>(n))), sTous);
  std::free(p);
  TransferQPEncodeAvecSoftRC(sTous.data(), 256, &p, &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(DecodeQPLimite(std::string(p, static_cast<std::size_t>(n))), sTous);
  std::free(p);
  TransferURLEncode(sTous.data(), 256, &p, &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(DecodeURLTexte(std::string(p, static_cast<std::size_t>(n))), sTous);
  std::free(p);
  TransferHexaEncode(sTous.data(), 256, &p, &n, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(DecodeHexaTexte(std::string(p, static_cast<std::size_t>(n))), sTous);
  std::free(p);
  TransferHexaEncode("foobar", 6, &p, &n, false);
  EXPECT_EQ(std::string(p, static_cast<std::size_t>(n)), "666F6F626172");
  std::free(p);
}

// The wide Base64 form: every length round-trips and the measure equals
// what is written; a text of one leftover character decodes to nothing.
TEST(ConversionsLimites, UUEncodeLongueurs) {
  for (unsigned long n = 0; n < 40; ++n) {
    std::vector<unsigned char> v(n + 1);
    for (unsigned long i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 53 + 7);
    for (unsigned long nGroupes : {1ul, 2ul, 19ul}) {
      wchar_t* p = nullptr;
      const unsigned long nCar = CUUEncode::nEncodeEtAlloue(v.data(), n, nGroupes, p);
      ASSERT_TRUE(p != nullptr || n == 0);
      if (p == nullptr) continue;
      EXPECT_EQ(std::wcslen(p), nCar);
      unsigned char* q = nullptr;
      const unsigned long nOctets = CUUEncode::nDecodeEtAlloue(p, q);
      EXPECT_EQ(nOctets, n);
      if (n != 0) EXPECT_EQ(std::memcmp(q, v.data(), n), 0);
      std::free(p);
      std::free(q);
    }
  }
  unsigned char tab[4] = {};
  EXPECT_EQ(CUUEncode::nDecode(L"Q", tab), 0u);
  EXPECT_EQ(CUUEncode::nDecode(L"\r\n", tab), 0u);
}

}  // namespace
}  // namespace vj
