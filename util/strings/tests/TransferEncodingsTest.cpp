/*
 * Checks the text forms of binary data: Base64, quoted-printable, URL escapes, hexadecimal and a
 * wide Base64 variant. The whole-buffer functions are wrapped in one common signature and run
 * through Transfer, which checks the result, copies it and frees it, so a case is reduced to an
 * input and an expected output. The step functions, which move an input and an output pointer
 * forward, are called directly. Known answers fix the exact bytes and the columns of line breaks,
 * and round trips cover the rest of the byte values.
 */
#include "util/strings/TransferEncodings.h"

#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vj {
namespace {

using namespace std::string_literals;

using FnTransfer = std::function<void(char*, int, char**, int*)>;

// Runs a whole-buffer function over a heap copy of exactly the input's
// bytes (so that the sanitizer sees any read past the length) and checks
// the zero byte that ends the output.
std::string Transfer(const FnTransfer& fn, const std::string& in) {
  // An empty input still gets a block of one byte, so the function receives a real address with
  // length 0 and not the null that other tests expect to be refused.
  std::unique_ptr<char[]> copie(new char[in.size() == 0 ? 1 : in.size()]);
  std::memcpy(copie.get(), in.data(), in.size());
  // Both outputs start with values no success could leave, so a function that forgets to set one
  // of them is noticed.
  char* pOut = reinterpret_cast<char*>(1);
  int nOut = -1;
  fn(copie.get(), static_cast<int>(in.size()), &pOut, &nOut);
  EXPECT_NE(pOut, nullptr);
  // EXPECT_NE only records the failure and goes on, so the null has to be caught before it is read
  // below.
  if (pOut == nullptr) return "<null>";
  EXPECT_GE(nOut, 0);
  // The closing zero is not part of the reported length. The copy is made by length, since decoded
  // data may hold zero bytes of its own.
  EXPECT_EQ(pOut[nOut], '\0');
  std::string out(pOut, static_cast<std::size_t>(nOut));
  std::free(pOut);
  EXPECT_EQ(std::memcmp(copie.get(), in.data(), in.size()), 0) << "input changed";
  return out;
}

// The wrappers fix the trailing flag. For decoding, the char** parameter also selects the overload
// that allocates over the one that fills an area of the caller.
const FnTransfer kB64 = [](char* p, int n, char** o, int* no) { TransferEncode(p, n, o, no, false); };
const FnTransfer kB64Lignes = [](char* p, int n, char** o, int* no) { TransferEncode(p, n, o, no, true); };
const FnTransfer kB64Dec = [](char* p, int n, char** o, int* no) { TransferDecode(p, n, o, no); };
const FnTransfer kQP = TransferQPEncode;
const FnTransfer kQPSoft = TransferQPEncodeAvecSoftRC;
const FnTransfer kQPDec = TransferQPDecode;
const FnTransfer kURL = TransferURLEncode;
const FnTransfer kURLDec = TransferURLDecode;
const FnTransfer kHexa = [](char* p, int n, char** o, int* no) { TransferHexaEncode(p, n, o, no, false); };
const FnTransfer kHexaLignes = [](char* p, int n, char** o, int* no) { TransferHexaEncode(p, n, o, no, true); };
const FnTransfer kHexaDec = [](char* p, int n, char** o, int* no) { TransferHexaDecode(p, n, o, no); };

FnTransfer QPExtended(bool bMail, bool bLines) {
  // The flags are captured by value because the returned function outlives this call.
  return [=](char* p, int n, char** o, int* no) { TransferQPEncodeExtended(p, n, o, no, bMail, bLines); };
}

std::string TousLesOctets() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

std::vector<std::string> Lignes(const std::string& s) {
  std::vector<std::string> lignes;
  std::size_t debut = 0;
  // Splits only at a full CR LF; a lone CR or LF stays inside its line.
  for (std::size_t pos; (pos = s.find("\r\n", debut)) != std::string::npos; debut = pos + 2)
    lignes.push_back(s.substr(debut, pos - debut));
  // The rest is added even when empty, so a text ending in a line break gives one more, empty
  // line, and the result has at least one element.
  lignes.push_back(s.substr(debut));
  return lignes;
}

// ------------------------------------------------------------------ Base64

TEST(TransferEncodings, Base64KnownAnswers) {
  struct Case { std::string in, out; };
  // The s suffix on the last input keeps its zero byte, which a plain literal would treat as the
  // end. All inputs are shorter than one line, so the version with line breaks has to give the
  // same text.
  const Case cases[] = {
      {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\x4D", "TQ=="},
      {"\x4D\x61", "TWE="}, {"\x4D\x61\x6E", "TWFu"}, {"\xFF\xFE\x00"s, "//4A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Transfer(kB64, c.in), c.out) << c.in;
    EXPECT_EQ(Transfer(kB64Lignes, c.in), c.out) << c.in;
    EXPECT_EQ(Transfer(kB64Dec, c.out), c.in) << c.out;
  }
}

TEST(TransferEncodings, Base64LineBreaksEvery54Bytes) {
  struct Case { std::size_t n, nLen; std::vector<std::size_t> crlf; };
  // 54 bytes make 18 groups, or 72 characters. The break follows as soon as a line is full, even
  // at the end of the data: 54 bytes give 72 + 2 = 74. For 108 bytes the second break is at 72 + 2
  // + 72 = 146.
  const Case cases[] = {
      {53, 72, {}}, {54, 74, {72}}, {55, 78, {72}}, {108, 148, {72, 146}}, {110, 152, {72, 146}},
  };
  for (const Case& c : cases) {
    std::string in;
    for (std::size_t i = 0; i < c.n; ++i) in += static_cast<char>(i * 7);
    const std::string out = Transfer(kB64Lignes, in);
    ASSERT_EQ(out.size(), c.nLen) << c.n;
    std::vector<std::size_t> crlf;
    for (std::size_t pos = 0; (pos = out.find("\r\n", pos)) != std::string::npos; pos += 2) crlf.push_back(pos);
    EXPECT_EQ(crlf, c.crlf) << c.n;
    // The first CR must be the first CR LF, so no lone CR comes earlier.
    EXPECT_EQ(out.find('\r', 0), c.crlf.empty() ? std::string::npos : c.crlf[0]);
    // Without line breaks each started group of 3 bytes gives 4 characters: 55 bytes make 19
    // groups and 76 characters.
    EXPECT_EQ(Transfer(kB64, in).size(), 4 * ((c.n + 2) / 3));
    EXPECT_EQ(Transfer(kB64Dec, out), in) << c.n;
  }
}

TEST(TransferEncodings, Base64RoundTripOfEveryByte) {
  const std::string tous = TousLesOctets() + TousLesOctets();
  // A step of 37 leaves 1 when divided by 3, so the lengths run in turn through the three possible
  // sizes of the last group.
  for (std::size_t n = 0; n < tous.size(); n += 37) {
    const std::string in = tous.substr(0, n);
    EXPECT_EQ(Transfer(kB64Dec, Transfer(kB64, in)), in) << n;
    EXPECT_EQ(Transfer(kB64Dec, Transfer(kB64Lignes, in)), in) << n;
  }
}

TEST(TransferEncodings, Base64DecodeSkipsAndMapsAsDocumented) {
  struct Case { std::string in, out; };
  // In "TW*u" the star stands for its own code 42: the values 19, 22, 42 and 46 join to the bytes
  // 4D 6A AE. A single leftover character carries 6 bits, too few for a byte, so it is dropped,
  // while two give one byte and three give two.
  const Case cases[] = {
      {"TWFu", "\x4D\x61\x6E"},
      {"TQ==", "\x4D"},
      {"TW Fu", "\x4D\x61\x6E"},             // space skipped
      {"TWFu\r\nTQ==", "\x4D\x61\x6E\x4D"},  // two lines
      {"TW\nFu", "\x4D\x61\x6E"},            // LF skipped inside a line
      {"TQ==\r\n", "\x4D"},                  // padding before a final line break
      {"TQ==\n", "\x4D"},
      {"TQ== ", "\x4D"},
      {"TQ", "\x4D"},                        // short last group without padding
      {"TWE", "\x4D\x61"},
      {"TWFuT", "\x4D\x61\x6E"},             // a single leftover character gives nothing
      {"==", ""},
      {"\r\n", ""},
      {"\r", ""},
      {"", ""},
      {"TW*u", "\x4D\x6A\xAE"},              // a character outside the alphabet counts with its own code
  };
  for (const Case& c : cases) EXPECT_EQ(Transfer(kB64Dec, c.in), c.out) << c.in;
}

TEST(TransferEncodings, Base64DecodeIntoCallerAreaStaysWithinItsSize) {
  const std::string entrees[] = {"TWFu",  "TQ==", "TQ",  "TWFuTWFu\r\nTQ", "A\rB\rC\rD\r",
                                 "AAAAA", "====", "T\r\nW\r\nF\r\nu", "+/+/+/+/+/+"};
  for (const std::string& in : entrees) {
    // This is the size a caller has to provide: the upper bound for the decoded bytes plus one for
    // the closing zero, so 4 for "TWFu". The area is exactly that large, which makes any write
    // past it detectable.
    const std::size_t nArea = static_cast<std::size_t>(nMaxDecoded64(static_cast<int>(in.size()))) + 1;
    std::unique_ptr<char[]> area(new char[nArea]);
    std::unique_ptr<char[]> copie(new char[in.size()]);
    std::memcpy(copie.get(), in.data(), in.size());
    int nOut = -1;
    TransferDecode(copie.get(), static_cast<int>(in.size()), area.get(), &nOut);
    // Checked before the cast below, where a negative length would turn into a huge unsigned one.
    ASSERT_GE(nOut, 0);
    ASSERT_LT(static_cast<std::size_t>(nOut), nArea) << in;
    EXPECT_EQ(area[static_cast<std::size_t>(nOut)], '\0');
  }
}

TEST(TransferEncodings, Base64Helpers) {
  // A character outside the alphabet comes back unchanged instead of as an error value, so callers
  // cannot tell "*" (42) from the letter with value 42 by the result alone.
  const std::pair<char, char> mapping[] = {{'+', 62}, {'/', 63}, {'0', 52}, {'9', 61}, {'A', 0},
                                           {'Z', 25}, {'a', 26}, {'z', 51}, {'*', '*'}, {'=', '='}};
  for (const auto& [c, v] : mapping) EXPECT_EQ(cGetFromAlphabetBase64(c), v) << c;

  // Counts 3 bytes for each started group of 4 characters, so 5 gives 6. The bound for INT_MAX,
  // 536870912 * 3, still fits an int, but adding 3 to the length before dividing by 4 would
  // overflow.
  const std::pair<int, int> tailles[] = {{-5, 0}, {0, 0}, {1, 3}, {4, 3}, {5, 6}, {INT_MAX, 1610612736}};
  for (const auto& [n, max] : tailles) EXPECT_EQ(nMaxDecoded64(n), max) << n;

  // Encode64 fills exactly four characters and Decode64 three, with no terminator, so the strings
  // are built with an explicit length.
  char groupe[4];
  Encode64("Man", groupe);
  EXPECT_EQ(std::string(groupe, 4), "TWFu");
  char octets[3];
  Decode64("TWFu", octets);
  EXPECT_EQ(std::string(octets, 3), "Man");

  const char texte[] = "ab\rc\r";
  // The first CR is found because a "c" follows it; the search does not insist on an LF. In the
  // last two bytes, "c" and CR, nothing follows the CR and the result is null.
  EXPECT_EQ(pcLookForCRLF(texte, 5), texte + 2);
  EXPECT_EQ(pcLookForCRLF(texte, 3), nullptr);  // the CR is the last byte
  EXPECT_EQ(pcLookForCRLF(texte + 3, 2), nullptr);
  EXPECT_EQ(pcLookForCRLF(texte, 0), nullptr);
}

TEST(TransferEncodings, RefusedParametersAndOutputsTooLong) {
  char octet = 'x';
  const auto Refuse = [](const std::function<void(char**, int*)>& fn) {
    // Starting from a non-null pointer and -1 proves that a refusal really clears both outputs, so
    // a caller may free the pointer without checking.
    char* pOut = reinterpret_cast<char*>(1);
    int nOut = -1;
    fn(&pOut, &nOut);
    EXPECT_EQ(pOut, nullptr);
    EXPECT_EQ(nOut, 0);
  };
  // Lengths whose output cannot be reported are refused before any byte is read.
  Refuse([&](char** o, int* n) { TransferEncode(&octet, INT_MAX, o, n, false); });
  Refuse([&](char** o, int* n) { TransferEncode(&octet, INT_MAX, o, n, true); });
  // Two characters for each byte: 1073741824 bytes would need 2147483648, one more than an int can
  // report. Only one byte exists behind the pointer, so a function that began to read would leave
  // it.
  Refuse([&](char** o, int* n) { TransferHexaEncode(&octet, INT_MAX / 2 + 1, o, n, false); });
  Refuse([&](char** o, int* n) { TransferHexaEncode(&octet, INT_MAX / 2 + 1, o, n, true); });
  // Negative lengths and null inputs.
  for (const FnTransfer& fn : {kB64, kB64Dec, kQP, kQPSoft, kQPDec, kURL, kURLDec, kHexa, kHexaDec}) {
    Refuse([&](char** o, int* n) { fn(&octet, -1, o, n); });
    Refuse([&](char** o, int* n) { fn(nullptr, 3, o, n); });
  }
  // This overload cannot signal a refusal with a null pointer, so it leaves an empty string in the
  // caller's area.
  char area[4] = {'z', 'z', 'z', 'z'};
  int nOut = -1;
  TransferDecode(&octet, -1, area, &nOut);
  EXPECT_EQ(nOut, 0);
  EXPECT_EQ(area[0], '\0');
}

// -------------------------------------------------------- Quoted-printable

TEST(TransferEncodings, QuotedPrintableStepEscapes) {
  struct Case { std::string in, plain, mail; };
  // A full stop and a tab are escaped, whereas CR and LF pass through. In the mail form "_" stands
  // for a space, so a real underscore has to become "=5F" to stay distinguishable.
  const Case cases[] = {
      {".", "=2E", "=2E"}, {"=", "=3D", "=3D"}, {" ", "=20", "_"},   {"_", "_", "=5F"},
      {"a", "a", "a"},     {"~", "~", "~"},     {"!", "!", "!"},     {"\n", "\n", "\n"},
      {"\r", "\r", "\r"},  {"\t", "=09", "=09"}, {"\x7F", "=7F", "=7F"}, {"\x80", "=80", "=80"},
      {"\xE9", "=E9", "=E9"}, {"\0"s, "=00", "=00"},
  };
  for (const Case& c : cases) {
    // An escape takes three characters, and the step writes no terminator, so the length is taken
    // from how far pOut moved.
    char out[4] = {};
    char* pIn = const_cast<char*>(c.in.data());
    char* pOut = out;
    EncodeQP(&pIn, &pOut);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(pOut - out)), c.plain);
    // One step consumes one input byte, whether it writes one character or three.
    EXPECT_EQ(pIn, c.in.data() + 1);
    pIn = const_cast<char*>(c.in.data());
    pOut = out;
    EncodeQP_Mail(&pIn, &pOut);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(pOut - out)), c.mail);
    // The whole-buffer functions must agree with the step functions on the same byte.
    EXPECT_EQ(Transfer(kQP, c.in), c.plain);
    EXPECT_EQ(Transfer(QPExtended(false, false), c.in), c.plain);
    EXPECT_EQ(Transfer(QPExtended(true, false), c.in), c.mail);
  }
}

TEST(TransferEncodings, QuotedPrintableWholeBuffer) {
  EXPECT_EQ(Transfer(kQP, ".."), "=2E=2E");  // 2 bytes, 6 characters, nothing read beyond
  EXPECT_EQ(Transfer(kQP, "a b=c\r\n"), "a=20b=3Dc\r\n");
  EXPECT_EQ(Transfer(QPExtended(true, false), "a b_c."), "a_b=5Fc=2E");
  EXPECT_EQ(Transfer(kQP, ""), "");
}

TEST(TransferEncodings, QuotedPrintableDecode) {
  struct Case { std::string in, out; };
  // An "=" followed by CR LF, or by either one alone, disappears with the break. An "=" without
  // two hexadecimal digits is kept and decoding resumes right behind it, so damaged text is passed
  // on and not dropped.
  const Case cases[] = {
      {"a=3Db", "a=b"},
      {"ab=\r\ncd", "abcd"},     // soft break
      {"ab\r\ncd", "ab\r\ncd"},  // hard break copied
      {"ab=\ncd", "abcd"},
      {"ab=\rcd", "abcd"},
      {"=3d=e9", "=\xE9"},       // lower-case digits
      {"=ZZ", "=ZZ"},            // no digits: the "=" is copied as it is
      {"=4G", "=4G"},
      {"=4", "=4"},              // cut short by the end of the input
      {"=", "="},
      {"a=\r", "a"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Transfer(kQPDec, c.in), c.out) << c.in;

  // The step function stops at a zero byte.
  const char texte[] = "=4";
  // Only the "=" is consumed and copied; the "4" is left for the next step.
  char out[2] = {};
  char* pIn = const_cast<char*>(texte);
  char* pOut = out;
  DecodeQP(&pIn, &pOut);
  EXPECT_EQ(pIn, texte + 1);
  EXPECT_EQ(pOut, out + 1);
  EXPECT_EQ(out[0], '=');
}

TEST(TransferEncodings, QuotedPrintableSoftBreaksKnownBytes) {
  const std::string a72(72, 'a'), a70(70, 'a'), a73(73, 'a');
  struct Case { std::string in, out; };
  const Case cases[] = {
      {a73, a73 + "=\r\n"},
      {a73 + "b", a73 + "=\r\nb"},
      {a70 + ".", a70 + "=2E=\r\n"},        // the escape ends at the column
      {a72 + ".", a72 + "=\r\n=2E"},        // the escape would pass it: break first
      {a72 + "x.", a72 + "x=\r\n=2E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Transfer(kQPSoft, c.in), c.out);
    // Soft breaks are not data, so decoding has to give back the input without them.
    EXPECT_EQ(Transfer(kQPDec, c.out), c.in);
  }
}

TEST(TransferEncodings, QuotedPrintableLinesNeverPass76) {
  // Raising k by one shifts the pattern by one column, so escapes, plain characters and existing
  // line breaks meet the limit at every offset.
  for (std::size_t k = 0; k < 160; ++k) {
    for (const std::string& motif : {"...."s, "a=b.c"s, "\xE9\xE9 x"s, "\r\n. "s}) {
      std::string in(k, 'a');
      for (int r = 0; r < 40; ++r) in += motif;
      const std::string soft = Transfer(kQPSoft, in);
      for (const std::string& ligne : Lignes(soft)) ASSERT_LE(ligne.size(), 76u) << k;
      ASSERT_EQ(Transfer(kQPDec, soft), in) << k;
      for (bool bMail : {false, true}) {
        // Only the line length is checked for hard breaks. They are real line ends that decoding
        // keeps, so the input would not come back.
        const std::string dur = Transfer(QPExtended(bMail, true), in);
        for (const std::string& ligne : Lignes(dur)) ASSERT_LE(ligne.size(), 76u) << k;
      }
    }
  }
}

TEST(TransferEncodings, QuotedPrintableHardBreaksKnownBytes) {
  const std::string a73(73, 'a'), a74(74, 'a'), a71(71, 'a');
  struct Case { std::string in, out; };
  // Hard breaks use no "=", and the line holds 74 characters: 71 letters and an escape fill it,
  // while 73 letters and an escape would reach 76, so the break comes first.
  const Case cases[] = {
      {a74, a74 + "\r\n"},
      {a74 + "b", a74 + "\r\nb"},
      {a71 + ".", a71 + "=2E\r\n"},
      {a73 + ".", a73 + "\r\n=2E"},
  };
  for (const Case& c : cases) EXPECT_EQ(Transfer(QPExtended(false, true), c.in), c.out);
}

// --------------------------------------------------------------------- URL

TEST(TransferEncodings, UrlKnownAnswers) {
  EXPECT_EQ(Transfer(kURL, "a b&"), "a+b%26");
  EXPECT_EQ(Transfer(kURLDec, "a+b%26"), "a b&");
  // Only letters and digits stay as they are; the hyphen, underscore, full stop and tilde are
  // escaped too.
  EXPECT_EQ(Transfer(kURL, "Az09-_.~\xE9"), "Az09%2D%5F%2E%7E%E9");
  EXPECT_EQ(Transfer(kURL, ""), "");
}

TEST(TransferEncodings, UrlDecodeReadsEscapesAsStrtolDoes) {
  struct Case { std::string in, out; };
  // The two characters after "%" are read as one hexadecimal number with an optional sign: "-1"
  // gives -1, stored as FF. In "%%41" the first escape takes "%4", which is no number and gives 0,
  // and the "1" remains as text. That expected value is split into two literals so that the zero
  // and the "1" are not read as one octal escape.
  const Case cases[] = {
      {"%41%42", "AB"},
      {"%4G", "\x04"},            // the second character is no digit: ignored
      {"%G4", "\0"s},             // the first is none: 0
      {"%-1", "\xFF"},
      {"%%41", "\0" "1"s},
      {"%4", "%4"},               // cut short by the end of the input: copied
      {"%", "%"},
      {"a%", "a%"},
      {"++", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Transfer(kURLDec, c.in), c.out) << c.in;

  // With one character before the terminator the step copies the "%" and moves on by one, leaving
  // the "4" for the next call.
  const char texte[] = "%4";
  char out[2] = {};
  char* pIn = const_cast<char*>(texte);
  char* pOut = out;
  DecodeURL(&pIn, &pOut);
  EXPECT_EQ(pIn, texte + 1);
  EXPECT_EQ(out[0], '%');
}

TEST(TransferEncodings, UrlOverSharedStrings) {
  // Declared before the strings, so the fake and its installation are destroyed after them and the
  // strings can still release their blocks through it.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  struct Case { std::string in, code; };
  const Case cases[] = {{"a b&", "a+b%26"}, {"AB", "AB"}, {"", ""}, {"\0."s, "%00%2E"}};
  for (const Case& c : cases) {
    CXYString<char> s(c.in.data(), static_cast<int>(c.in.size()));
    // The copy is there to hold the same text while s is encoded and must still read as the input
    // afterwards.
    const CXYString<char> partage(s);  // a shared block is never written
    ASSERT_EQ(EncodeURL(s), STRMEM_OK);
    EXPECT_EQ(std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())), c.code);
    EXPECT_EQ(std::string(partage.pszGet(), static_cast<std::size_t>(partage.nGetLongueur())), c.in);
    ASSERT_EQ(DecodeURL(s), STRMEM_OK);
    EXPECT_EQ(std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())), c.in);
  }
  CXYString<char> s("%41%42");
  ASSERT_EQ(DecodeURL(s), STRMEM_OK);
  EXPECT_STREQ(s.pszGet(), "AB");
  EXPECT_EQ(s.nGetLongueur(), 2);

  // Failure is reported by the return value alone. The text must survive it, so the result has to
  // be built completely before it replaces the old one.
  alloc.nAccordees = 0;  // no memory: the string is unchanged
  EXPECT_EQ(EncodeURL(s), STRMEM_ERR_MEMOIRE);
  EXPECT_EQ(DecodeURL(s), STRMEM_ERR_MEMOIRE);
  EXPECT_STREQ(s.pszGet(), "AB");
}

TEST(TransferEncodings, UrlRoundTripOfEveryByte) {
  const std::string tous = TousLesOctets();
  const std::string code = Transfer(kURL, tous);
  // 62 letters and digits and the space, written as "+", take one character; the other 193 bytes
  // take three, which makes 642 in all.
  EXPECT_EQ(code.size(), 62 + 1 + 3 * (256 - 63));
  EXPECT_EQ(Transfer(kURLDec, code), tous);
}

// ------------------------------------------------------------- Hexadecimal

TEST(TransferEncodings, HexaKnownAnswersAndLines) {
  EXPECT_EQ(Transfer(kHexa, "\x00\xAB\xFF\x10"s), "00ABFF10");
  EXPECT_EQ(Transfer(kHexa, ""), "");
  struct Case { std::size_t n; std::vector<std::size_t> crlf; std::size_t nLen; };
  // 37 bytes fill a line of 74 characters. Unlike Base64, the break is written only when another
  // byte follows: 37 and 74 bytes end without one, and 38 give 74 + 2 + 2 = 78.
  const Case cases[] = {{36, {}, 72}, {37, {}, 74}, {38, {74}, 78}, {74, {74}, 150}, {75, {74, 150}, 154}};
  for (const Case& c : cases) {
    const std::string in(c.n, 'Z');
    const std::string out = Transfer(kHexaLignes, in);
    EXPECT_EQ(out.size(), c.nLen) << c.n;
    std::vector<std::size_t> crlf;
    for (std::size_t pos = 0; (pos = out.find("\r\n", pos)) != std::string::npos; pos += 2) crlf.push_back(pos);
    EXPECT_EQ(crlf, c.crlf) << c.n;
    EXPECT_EQ(Transfer(kHexa, in).size(), 2 * c.n);
  }
}

TEST(TransferEncodings, HexaDecode) {
  struct Case { std::string in, out; };
  // CR and LF are skipped between pairs. A pair is read up to its first character that is no
  // digit, so "4G" gives 4 and "G4" gives 0, and a single digit at the end still makes a byte.
  const Case cases[] = {
      {"414243", "ABC"},  {"41\r\n42\n43", "ABC"}, {"41\r42", "AB"}, {"6a6B", "jk"},
      {"4G", "\x04"},     {"G4", "\0"s},           {"414", "A\x04"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Transfer(kHexaDec, c.in), c.out) << c.in;

  // A lone digit is a value of its own, 4 and not 0x40, and the step stays in front of the
  // terminator.
  const char* pIn = "4";
  char out[2] = {};
  char* pOut = out;
  const char* pDebut = pIn;
  DecodeHexa(&pIn, &pOut);
  EXPECT_EQ(pIn, pDebut + 1);
  EXPECT_EQ(out[0], '\x04');
  // A step may consume a line break and write nothing, so a caller must look at how far pOut moved
  // and not count one byte for each step.
  pIn = "\r\nFF";
  pOut = out;
  DecodeHexa(&pIn, &pOut);
  EXPECT_EQ(pOut, out);
  EXPECT_STREQ(pIn, "FF");
}

TEST(TransferEncodings, HexaRoundTrip) {
  const std::string tous = TousLesOctets();
  EXPECT_EQ(Transfer(kHexaDec, Transfer(kHexa, tous)), tous);
  EXPECT_EQ(Transfer(kHexaDec, Transfer(kHexaLignes, tous)), tous);
}

// ------------------------------------------------------------- Wide Base64

std::wstring UUEncode(const std::string& in, unsigned long nGroupes) {
  wchar_t* pOut = nullptr;
  // nGroupes is the number of four-character groups on a line. The result counts characters
  // without the terminator, which is checked below.
  const unsigned long n = CUUEncode::nEncodeEtAlloue(
      reinterpret_cast<unsigned char*>(const_cast<char*>(in.data())), in.size(), nGroupes, pOut);
  if (pOut == nullptr) return L"<null>";
  EXPECT_EQ(pOut[n], L'\0');
  std::wstring out(pOut, n);
  std::free(pOut);
  return out;
}

std::string UUDecode(const std::wstring& in) {
  unsigned char* pOut = nullptr;
  // No input length is passed: the wide text ends at its terminator. The decoded bytes may contain
  // zeros, so their number has to come from the result.
  const unsigned long n = CUUEncode::nDecodeEtAlloue(in.c_str(), pOut);
  std::string out(reinterpret_cast<char*>(pOut), n);
  std::free(pOut);
  return out;
}

TEST(TransferEncodings, WideBase64KnownAnswers) {
  struct Case { std::string in; unsigned long nGroupes; std::wstring out; };
  // This variant writes no "=" padding, so one leftover byte gives two characters and two give
  // three. A break follows a line whose groups are all complete, even at the end: "foobar" with 2
  // groups on a line ends in one, and with 3 the line is not full and has none.
  const Case cases[] = {
      {"\x4D\x61\x6E\x4D", 1, L"TWFu\r\nTQ"},
      {"\x4D\x61\x6E", 1, L"TWFu\r\n"},
      {"\x4D\x61", 1, L"TWE"},
      {"foobar", 1, L"Zm9v\r\nYmFy\r\n"},
      {"foobar", 2, L"Zm9vYmFy\r\n"},
      {"foobar", 3, L"Zm9vYmFy"},
      {"\xFB\xFF", 5, L"+/8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UUEncode(c.in, c.nGroupes), c.out);
    // With a null output the function only counts, and the count must equal the length really
    // written, because a caller would size its buffer by it.
    EXPECT_EQ(CUUEncode::nEncode(reinterpret_cast<unsigned char*>(const_cast<char*>(c.in.data())), c.in.size(),
                                 c.nGroupes, nullptr),
              c.out.size());
    EXPECT_EQ(UUDecode(c.out), c.in);
  }
  // The call has to replace this marker, otherwise the free below would be given an address that
  // was never allocated.
  wchar_t* pOut = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(CUUEncode::nEncodeEtAlloue(nullptr, 0, 1, pOut), 0u);
  std::free(pOut);
  unsigned char octets[4] = {1, 2, 3, 4};
  wchar_t zone[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(CUUEncode::nEncode(octets, 4, 0, zone), 0u);  // no groups per line: refused
  EXPECT_EQ(zone[0], L'\0');
}

TEST(TransferEncodings, WideBase64DecodeMapsAndSkipsAsDocumented) {
  struct Case { std::wstring in; std::string out; };
  // Padding from ordinary Base64 is not understood here: "TQ==" is taken as the values 19, 16, 63
  // and 63 and gives the three bytes 4D 0F FF. Text meant for this decoder must come without "=".
  const Case cases[] = {
      {L"\r\n\r\nTWFu\n\rTQ", "\x4D\x61\x6E\x4D"},  // breaks where a group begins
      {L"TWFuT", "\x4D\x61\x6E"},                  // one leftover character: nothing
      {L"TQ==", "\x4D\x0F\xFF"},                   // "=" is outside the alphabet: 63
      {L"//8", "\xFF\xFF"},
      {L"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UUDecode(c.in), c.out);
    // The counting call has to apply the same skipping rules as the decoding itself, or a buffer
    // sized by it would not fit.
    EXPECT_EQ(CUUEncode::nDecode(c.in.c_str(), nullptr), c.out.size());
  }
}

TEST(TransferEncodings, WideBase64RoundTrip) {
  const std::string tous = TousLesOctets();
  for (unsigned long nGroupes : {1ul, 2ul, 19ul}) {
    // The lengths 0 to 7 cover empty input and the three sizes of a last group, on full and on
    // started lines; 256 brings in the remaining byte values and many line breaks.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 256u}) {
      const std::string in = tous.substr(0, n);
      EXPECT_EQ(UUDecode(UUEncode(in, nGroupes)), in) << n;
    }
  }
}

}  // namespace
}  // namespace vj
