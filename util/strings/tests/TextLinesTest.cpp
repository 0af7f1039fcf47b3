/*
 * Checks the line reader on byte, wide and UTF-16 files. Fichier writes the bytes to a temporary
 * file and gives back a stream; each test then calls the reader until it has the lines it wants,
 * or -1 at the end of the file. The buffer pointer and its size in bytes are passed by reference
 * and carried from call to call, so that one block serves several lines and is freed once by the
 * test.
 */
#include "util/strings/TextLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace vj {
namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct STFermeFichier {
  void operator()(FILE* p) const { std::fclose(p); }
};
using FichierTemp = std::unique_ptr<FILE, STFermeFichier>;

// A temporary file holding the bytes, opened afresh for reading, so that the
// stream has no orientation yet (the wide reader needs a wide one).
FichierTemp Fichier(const std::string& strOctets) {
  // Must be a writable array: mkstemp replaces the six X characters in place with the name it
  // chose.
  char szNom[] = "/tmp/vjlinesXXXXXX";
  const int fd = mkstemp(szNom);
  if (fd < 0) return FichierTemp();
  const bool bEcrit = write(fd, strOctets.data(), strOctets.size()) == static_cast<ssize_t>(strOctets.size());
  close(fd);
  FILE* p = bEcrit ? std::fopen(szNom, "rb") : nullptr;
  // Removing the name right after opening leaves the data readable until the stream is closed, and
  // no file stays behind if a test stops early.
  unlink(szNom);
  return FichierTemp(p);
}

TEST(TextLines, ByteLines) {
  FichierTemp f = Fichier("ab\ncd");
  ASSERT_NE(f, nullptr);
  char* pBuffer = nullptr;
  int nSize = 0;
  // The count includes the line feed, so "ab" gives 3, and the unterminated last line gives 2. The
  // extra parentheses keep the macro from splitting its arguments at the comma between the
  // template parameters.
  EXPECT_EQ((__STRG_nGetLine<char, char>(pBuffer, nSize, f.get())), 3);
  EXPECT_EQ(nSize, 64);
  EXPECT_STREQ(pBuffer, "ab\n");
  EXPECT_EQ((__STRG_nGetLine<char, char>(pBuffer, nSize, f.get())), 2);
  EXPECT_STREQ(pBuffer, "cd");
  EXPECT_EQ((__STRG_nGetLine<char, char>(pBuffer, nSize, f.get())), -1);
  std::free(pBuffer);
}

TEST(TextLines, BufferGrowsForLongLines) {
  const std::string strLigne = std::string(300, 'x') + "\n";
  FichierTemp f = Fichier(strLigne + "y");
  ASSERT_NE(f, nullptr);
  char* pBuffer = nullptr;
  int nSize = 0;
  EXPECT_EQ((__STRG_nGetLine<char, char>(pBuffer, nSize, f.get())), 301);
  EXPECT_EQ(std::string(pBuffer), strLigne);
  EXPECT_EQ(nSize % 64, 0);
  // 301 characters do not fit in the first 64 bytes. A multiple of 64 that is at least 303 means
  // 320 or more.
  EXPECT_GE(nSize, 303);
  std::free(pBuffer);

  FichierTemp fLarge = Fichier(strLigne);
  wchar_t* pLarge = nullptr;
  nSize = 0;
  // The size stays in bytes while the result counts characters: 301 and a terminator take 302 * 4
  // = 1208 bytes, so a multiple of 256 is at least 1280.
  EXPECT_EQ((__STRG_nGetLine<wchar_t, wchar_t>(pLarge, nSize, fLarge.get())), 301);
  EXPECT_EQ(std::wstring(pLarge), std::wstring(300, L'x') + L"\n");
  EXPECT_EQ(nSize % 256, 0);
  EXPECT_GE(nSize, 302 * 4);
  std::free(pLarge);
}

TEST(TextLines, UTF16Lines) {
  // "a", U+1F600 as a pair, line feed, then "b", a lone high surrogate, "c".
  const std::string strOctets("a\0\x3D\xD8\x00\xDE\n\0b\0\x3D\xD8" "c\0", 14);
  FichierTemp f = Fichier(strOctets);
  ASSERT_NE(f, nullptr);
  wchar_t* pBuffer = nullptr;
  int nSize = 0;
  // For UTF-16 the result counts the bytes of the file: four units of 2 bytes give 8, though the
  // buffer holds three characters because the pair was joined into one.
  EXPECT_EQ((__STRG_nGetLine<wchar_t, unsigned short>(pBuffer, nSize, f.get())), 8);
  EXPECT_EQ(nSize, 256);
  EXPECT_EQ(std::wstring(pBuffer), L"a\U0001F600\n");
  EXPECT_EQ((__STRG_nGetLine<wchar_t, unsigned short>(pBuffer, nSize, f.get())), 6);
  // A high surrogate without its partner is kept as it is, and the "c" after it is not lost. The
  // literal is split because "c" would otherwise be read as another hexadecimal digit.
  EXPECT_EQ(std::wstring(pBuffer), std::wstring(L"b\xD83D" L"c"));
  EXPECT_EQ((__STRG_nGetLine<wchar_t, unsigned short>(pBuffer, nSize, f.get())), -1);
  std::free(pBuffer);
}

TEST(TextLines, WideLinesWithAGivenBuffer) {
  FichierTemp f = Fichier("one\ntwo\n");
  ASSERT_NE(f, nullptr);
  // 8 bytes hold two wide characters, while "one", the line feed and the terminator need 20. The
  // block comes from malloc to match the std::free at the end.
  int nSize = 8;   // too small: grows
  wchar_t* pBuffer = static_cast<wchar_t*>(std::malloc(static_cast<std::size_t>(nSize)));
  EXPECT_EQ((__STRG_nGetLine<wchar_t, wchar_t>(pBuffer, nSize, f.get())), 4);
  EXPECT_EQ(std::wstring(pBuffer), L"one\n");
  EXPECT_EQ((__STRG_nGetLine<wchar_t, wchar_t>(pBuffer, nSize, f.get())), 4);
  EXPECT_EQ(std::wstring(pBuffer), L"two\n");
  EXPECT_EQ((__STRG_nGetLine<wchar_t, wchar_t>(pBuffer, nSize, f.get())), -1);
  std::free(pBuffer);
}

}  // namespace
}  // namespace vj
