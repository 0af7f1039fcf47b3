/*
 * Holds the path functions of CDiskFileChemins to tables of inputs and the exact text expected
 * back. Most cases work on text alone, in buffers of kTailleChemin characters; a few depend on the
 * process, namely its working directory, its HOME variable and the user database. Those read the
 * system directly for their expected value, or change the setting and put it back before they end.
 * The same rule is often tried on a plain buffer, on CXYString and on CTString, and the forms do
 * not agree everywhere. The last fixture adds the calls that report through a CXError or throw
 * one.
 */
#include "util/files/CDiskFileChemins.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CTString.h"
#include "util/platform/WinUtf8.h"

namespace vj {
namespace {

using C = CDiskFileChemins;

// Asks getcwd itself rather than the class under test, so that a wrong answer from the class
// cannot also become the expected value.
std::wstring sCourant() {
  char sz[4096];
  EXPECT_NE(::getcwd(sz, sizeof(sz)), nullptr);
  return plateforme::swUTF8VersWide(sz);
}

// For paths whose result fits: the count returned is then the length without the terminator, at
// most 260. A result that does not fit returns another kind of count, tried in
// FullPathThatDoesNotFitWritesNothing.
std::wstring sFull(const wchar_t* psz) {
  wchar_t sz[C::kTailleChemin];
  const unsigned n = C::GetFullPathName(psz, C::kTailleChemin, sz, nullptr);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, 261u);
  EXPECT_EQ(n, std::wcslen(sz));
  return sz;
}

// A ".." removes the directory before it and is dropped at the root, so "/a/b/../../c/./d" loses
// b, then a, then the "." and gives "/c/d". Two limits are fixed here as well: a ".." that ends
// the path with no slash after it stays, and a double slash is not reduced.
TEST(CDiskFileChemins, FullPathNormalises) {
  const struct {
    const wchar_t* pszEntree;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"/a/b/../c", L"/a/c"},   {L"/a/./b", L"/a/b"},           {L"/../x", L"/x"},     {L"/a/b/..", L"/a/b/.."},
      {L"\\a\\b\\..\\c", L"/a/c"}, {L"/a/b/../../c/./d", L"/c/d"}, {L"/a//b", L"/a//b"}, {L"/a/./../b", L"/a/b"},
  };
  for (const auto& c : cas) EXPECT_EQ(sFull(c.pszEntree), c.pszAttendu) << c.pszEntree;
  EXPECT_EQ(sFull(L"a\\b"), sCourant() + L"/a/b");
  // "~" is the home directory of the user database, whatever HOME says.
  struct passwd* pw = ::getpwuid(::getuid());
  // An ASSERT, since the next line reads through pw.
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(sFull(L"~/docs"), plateforme::swUTF8VersWide(pw->pw_dir) + L"/docs");
  wchar_t sz[8];
  EXPECT_EQ(C::GetFullPathName(L"", 8, sz, nullptr), 0u);
}

TEST(CDiskFileChemins, FullPathThatDoesNotFitWritesNothing) {
  const std::wstring sLong = L"/" + std::wstring(299, L'x');
  wchar_t sz[C::kTailleChemin];
  // A mark in the first character: if it is still there after the call, the buffer was not
  // touched.
  sz[0] = L'#';
  // The slash, 299 characters and the terminator make 301. The terminator is counted only when the
  // text does not fit; "/a/c" below, which fits, gives 4.
  EXPECT_EQ(C::GetFullPathName(sLong.c_str(), C::kTailleChemin, sz, nullptr), 301u);
  EXPECT_EQ(sz[0], L'#');
  // A relative path: directory + path + 2.
  const std::wstring sRel(250, L'r');
  const unsigned n = C::GetFullPathName(sRel.c_str(), C::kTailleChemin, sz, nullptr);
  // 252 is the 250 characters of the path, the slash that joins it to the directory, and the
  // terminator.
  EXPECT_EQ(n, sCourant().size() + 252);
  EXPECT_EQ(sz[0], L'#');
  // Out may be the path itself.
  wchar_t szEnPlace[C::kTailleChemin] = L"/a/b/../c";
  EXPECT_EQ(C::GetFullPathName(szEnPlace, C::kTailleChemin, szEnPlace, nullptr), 4u);
  EXPECT_STREQ(szEnPlace, L"/a/c");
}

// Works in place and never asks for the working directory. A ".." removes a name only if a slash
// stands before that name: "x/a/../b" becomes "x/b" but "a/../b" stays. Unlike GetFullPathName, it
// keeps a ".." that climbs above the root: "/x/../../y" gives "/../y", not "/y".
TEST(CDiskFileChemins, SimplifyPath) {
  const struct {
    const wchar_t* pszEntree;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"/a/b/../../c", L"/c"}, {L"a/../b", L"a/../b"}, {L"../../x", L"../../x"}, {L"/x/../../y", L"/../y"},
      {L"/././", L"/"},         {L"/a/./b", L"/a/b"},   {L"x/a/../b", L"x/b"},    {L"/a/../../b/../c", L"/../c"},
  };
  for (const auto& c : cas) {
    wchar_t sz[64];
    std::wcscpy(sz, c.pszEntree);
    C::SimplifyPath(sz);
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszEntree;
  }
}

// The extension runs from the last dot after the last separator and keeps that dot, so ".profile"
// is all extension with an empty name, and the dot of "a.b/c" belongs to the directory. The
// directory keeps its end slash, and its backslashes come out as slashes.
TEST(CDiskFileChemins, SplitPath) {
  const struct {
    const wchar_t* pszChemin;
    const wchar_t* pszDir;
    const wchar_t* pszNom;
    const wchar_t* pszExt;
  } cas[] = {
      {L"/file.tar.gz", L"/", L"file.tar", L".gz"}, {L".profile", L"", L"", L".profile"},
      {L"a\\b.c", L"a/", L"b", L".c"},              {L"a.b/c", L"a.b/", L"c", L""},
      {L"noext", L"", L"noext", L""},               {L"/d/", L"/d/", L"", L""},
  };
  for (const auto& c : cas) {
    wchar_t szDir[C::kTailleChemin], szNom[C::kTailleChemin], szExt[C::kTailleChemin];
    C::__SplitPath<wchar_t>(c.pszChemin, szDir, szNom, szExt);
    EXPECT_STREQ(szDir, c.pszDir) << c.pszChemin;
    EXPECT_STREQ(szNom, c.pszNom) << c.pszChemin;
    EXPECT_STREQ(szExt, c.pszExt) << c.pszChemin;
    // The form with three arguments puts name and extension together in one buffer, and takes null
    // for a directory that is not wanted.
    wchar_t szNomExt[C::kTailleChemin];
    C::__SplitPath<wchar_t>(c.pszChemin, nullptr, szNomExt);
    EXPECT_EQ(std::wstring(szNomExt), std::wstring(c.pszNom) + c.pszExt);
  }
}

// The dot of the new extension is optional, and an empty extension still leaves a dot: "a/b"
// becomes "a/b.".
TEST(CDiskFileChemins, Extensions) {
  const struct {
    const wchar_t* pszChemin;
    const wchar_t* pszExt;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"a/b.c", L".txt", L"a/b.txt"}, {L"a/b", L"txt", L"a/b.txt"}, {L"a.b/c", L"x", L"a.b/c.x"},
      {L"a/b", L"", L"a/b."},          {L"a\\b.c", L"d", L"a/b.d"},  {L"a/b.", L"txt", L"a/b.txt"},
  };
  for (const auto& c : cas) {
    wchar_t sz[C::kTailleChemin];
    std::wcscpy(sz, c.pszChemin);
    C::ChangeExtension(sz, C::kTailleChemin, c.pszExt);
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszChemin << L" + " << c.pszExt;
  }
  // Within the size: a dot that does not fit leaves the path unchanged; the
  // extension is cut.
  wchar_t szPetit[6] = L"abcd";
  // The size given is 5, which "abcd" and its terminator already fill.
  C::ChangeExtension(szPetit, 5, L"x");
  EXPECT_STREQ(szPetit, L"abcd");
  wchar_t szCoupe[8] = L"ab";
  // "ab", the dot and four characters make 7, and the terminator 8: the last character, "1", is
  // dropped.
  C::ChangeExtension(szCoupe, 8, L"wxyz1");
  EXPECT_STREQ(szCoupe, L"ab.wxyz");

  EXPECT_STREQ(C::pszGetPtrToExtension(L"/x.y/z.tar.gz"), L".gz");
  EXPECT_STREQ(C::pszGetPtrToExtension(L"/x.y/z"), L"");
  EXPECT_STREQ(C::pszGetPtrToExtension(L".profile"), L".profile");
  EXPECT_EQ(C::pszGetPtrToExtension(static_cast<const wchar_t*>(nullptr)), nullptr);
  // A colon ends the directory part just as a slash or backslash does.
  EXPECT_STREQ(C::pszGetPtrToFileName(L"C:abc"), L"abc");
  EXPECT_STREQ(C::pszGetPtrToFileName(L"/x\\y/z.c"), L"z.c");
  wchar_t szDel[] = L"a\\b.c\\d.e";
  // Only ".e" goes: the dot in "b.c" lies before the last separator. The backslashes are turned
  // into slashes on the way.
  C::DelExtension(szDel);
  EXPECT_STREQ(szDel, L"a/b.c/d");
}

// The buffer form removes every end slash, so "a//" gives "a" and the root becomes an empty text.
// Adding a slash leaves an empty text empty; otherwise no directory at all would turn into the
// root.
TEST(CDiskFileChemins, EndSlashes) {
  wchar_t sz[16] = L"a//";
  C::DirectoryWithoutEndSlash(sz);
  EXPECT_STREQ(sz, L"a");
  std::wcscpy(sz, L"/");
  C::DirectoryWithoutEndSlash(sz);
  EXPECT_STREQ(sz, L"");
  std::wcscpy(sz, L"a\\b");
  C::DirectoryWithEndSlash(sz);
  EXPECT_STREQ(sz, L"a/b/");
  std::wcscpy(sz, L"");
  C::DirectoryWithEndSlash(sz);
  EXPECT_STREQ(sz, L"");
  char sz8[8] = "x";
  C::DirectoryWithEndSlash(sz8);
  EXPECT_STREQ(sz8, "x/");
  std::wcscpy(sz, L"x/y");
  C::PrefixeCurrentDirectory(sz);
  EXPECT_STREQ(sz, L"./x/y");
}

TEST(CDiskFileChemins, SharedStringForms) {
  // Declared before the strings, so that the allocator and its installation are destroyed after
  // them.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  CXYString<wchar_t> cl(L"a//");
  C::DirectoryWithoutEndSlash(cl);
  // One slash goes, not both: the buffer form tried in EndSlashes gives "a" for the same text.
  EXPECT_STREQ(cl.pszGet(), L"a/");
  CXYString<wchar_t> clRacine(L"/");
  C::DirectoryWithoutEndSlash(clRacine);
  EXPECT_STREQ(clRacine.pszGet(), L"");
  // A shared text is made private before it changes.
  CXYString<wchar_t> clA(L"x\\y");
  CXYString<wchar_t> clB(clA);
  C::DirectoryWithEndSlash(clA);
  EXPECT_STREQ(clA.pszGet(), L"x/y/");
  EXPECT_STREQ(clB.pszGet(), L"x\\y");
  CXYString<wchar_t> clVide;
  // An empty string gives null here, not a pointer to an empty text, so a caller must test the
  // result.
  EXPECT_EQ(C::pszBackSlash2Slash(clVide), nullptr);

  const struct {
    const wchar_t* pszChemin;
    const wchar_t* pszExt;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"a/b.c", L".txt", L"a/b.txt"}, {L"a/b.c", L"txt", L"a/b.txt"}, {L"a/b", L"txt", L"a/b.txt"},
      {L"a.b/c", L".x", L"a.b/c.x"},   {L"a/b.", L"txt", L"a/b.txt"},
  };
  for (const auto& c : cas) {
    CXYString<wchar_t> clChemin(c.pszChemin);
    C::ChangeExtension(clChemin, c.pszExt);
    EXPECT_STREQ(clChemin.pszGet(), c.pszAttendu) << c.pszChemin;
  }
  CXYString<wchar_t> clDel(L"a.b/c.d.e");
  C::DelExtension(clDel);
  EXPECT_STREQ(clDel.pszGet(), L"a.b/c.d");
  CXYString<wchar_t> clSansExt(L"a.b/c");
  C::DelExtension(clSansExt);
  EXPECT_STREQ(clSansExt.pszGet(), L"a.b/c");
}

// The file name tests look at the form of the text, not at the disk. For bIsRelativeFileName a
// leading slash or backslash is what makes a name absolute, and an empty name is relative. The
// WIN32 form also refuses a colon, even after several letters as in "abc:".
TEST(CDiskFileChemins, NameTests) {
  EXPECT_TRUE(C::bIsRelativePath(L"./x"));
  EXPECT_FALSE(C::bIsRelativePath(L"/x"));
  EXPECT_TRUE(C::bIsRelativeFileName(L""));
  EXPECT_TRUE(C::bIsRelativeFileName(L"a/b"));
  EXPECT_FALSE(C::bIsRelativeFileName(L"/a"));
  EXPECT_FALSE(C::bIsRelativeFileName(L"\\a"));
  const struct {
    const wchar_t* psz;
    bool bRelatif;
  } win[] = {{L"", true}, {L"\\x", false}, {L"c:x", false}, {L"Z:", false}, {L"abc:", false}, {L"a\\b", true}};
  for (const auto& w : win) EXPECT_EQ(C::bIsRelativeFileName_WIN32(w.psz), w.bRelatif) << w.psz;
  EXPECT_TRUE(C::bUNCName(L"\\\\server\\share"));
  // A server alone is not enough: a share must follow it.
  EXPECT_FALSE(C::bUNCName(L"\\\\server"));
  EXPECT_TRUE(C::bUNCNameA("\\\\s\\x"));
  EXPECT_TRUE(C::bValidName(L"file.txt"));
  for (const wchar_t* psz : {L"a/b", L"a\\b", L"a:b", L"a*", L"a?", L"a\"", L"a<", L"a>", L"a|"}) {
    EXPECT_FALSE(C::bValidName(psz)) << psz;
  }
  // A full name may hold separators and a colon, which bValidName refuses, but still no "*".
  EXPECT_TRUE(C::bValidFullName(L"/a/b:c"));
  EXPECT_FALSE(C::bValidFullName(L"/a/*"));
}

TEST(CDiskFileChemins, MakePathAndStandardize) {
  wchar_t sz[C::kTailleChemin];
  C::MakePath(sz, L"/d", L"f", L"txt");
  EXPECT_STREQ(sz, L"/d/f.txt");
  // With no file name the extension is dropped too, and the directory is left with its end slash.
  C::MakePath(sz, L"/d", L"", L"txt");
  EXPECT_STREQ(sz, L"/d/");
  C::MakePath(sz, L"\\d\\", L"f", L".x");
  EXPECT_STREQ(sz, L"/d/f.x");
  C::StandardizeFileName(sz, L"a\\b  ");
  EXPECT_STREQ(sz, L"a/b");
  std::wcscpy(sz, L"c\\d ");
  // With a null source the buffer is both input and output. End spaces are removed in both uses.
  C::StandardizeFileName(sz, nullptr);
  EXPECT_STREQ(sz, L"c/d");
}

// In mode 0 a path is joined to the base only if it begins with a dot: "x" stays "x", while mode 2
// gives "/a/x". "../../x" on "/a/b" climbs over b and a and gives "/x". An absolute path comes
// back as it is.
TEST(CDiskFileChemins, RelativeToFull) {
  const struct {
    const wchar_t* pszRel;
    const wchar_t* pszBase;
    signed char nMode;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"../x", L"/a/b/", 0, L"/a/x"}, {L"x", L"/a/b/", 0, L"x"},        {L".", L"/a/b/", 0, L"/a/b/"},
      {L"./x", L"/a/b//", 0, L"/a/b/x"}, {L"../../x", L"/a/b", 0, L"/x"}, {L"/abs", L"/a", 1, L"/abs"},
      {L"x", L"/a", 2, L"/a/x"},         {L"..\\y", L"\\a\\b", 0, L"/a/y"},
  };
  for (const auto& c : cas) {
    wchar_t sz[C::kTailleChemin];
    EXPECT_TRUE(C::bRelativeToFullPath(sz, c.pszRel, c.pszBase, c.nMode)) << c.pszRel;
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszRel << L" " << c.pszBase;
  }
  // The base has 256 characters and "/abcdefgh" adds 9: 265, more than the 260 a path may have.
  // The call must say so and leave the "#" in place.
  const std::wstring sBase = L"/" + std::wstring(255, L'b');
  wchar_t sz[C::kTailleChemin] = L"#";
  EXPECT_FALSE(C::bRelativeToFullPath(sz, L"./abcdefgh", sBase.c_str(), 0));
  EXPECT_STREQ(sz, L"#");
}

// The base counts as a directory with or without its end slash. From "/a/x/y/" to "/a/b/c.txt" the
// common part is "/a/", and x and y cost one ".." each: "../../b/c.txt". An empty base gives the
// target back, and end spaces on either side do not count.
TEST(CDiskFileChemins, RelativePathTo) {
  const struct {
    const wchar_t* pszCible;
    const wchar_t* pszBase;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"/a/b/c.txt", L"/a/x", L"../b/c.txt"}, {L"/a/b/c.txt", L"/a/b", L"./c.txt"},
      {L"/a/b/c.txt", L"", L"/a/b/c.txt"},     {L"/a/b/c.txt", L"/a/x/y/", L"../../b/c.txt"},
      {L"/a/b/c.txt  ", L"/a/b  ", L"./c.txt"}, {L"x", L"/a", L"../../x"},
  };
  for (const auto& c : cas) {
    wchar_t sz[C::kTailleChemin];
    EXPECT_TRUE(C::bPathRelativePathTo(sz, c.pszCible, c.pszBase, 0)) << c.pszCible;
    EXPECT_STREQ(sz, c.pszAttendu) << c.pszCible << L" / " << c.pszBase;
  }
  wchar_t sz[C::kTailleChemin];
  // The same pair gave "../../x" above with a last argument of 0; with 1 it is refused.
  EXPECT_FALSE(C::bPathRelativePathTo(sz, L"x", L"/a", 1));
}

// These compare text: separators and end spaces are evened out, but "./" is not resolved and case
// counts. For directories a single end slash is forgiven, not two.
TEST(CDiskFileChemins, NameComparisons) {
  EXPECT_TRUE(C::bSameFileName(L"a\\b ", L"a/b"));
  EXPECT_FALSE(C::bSameFileName(L"a.txt", L"./a.txt"));
  EXPECT_FALSE(C::bSameFileName(L"A", L"a"));
  EXPECT_TRUE(C::bSameDirectoryName(L"/x/", L"/x"));
  EXPECT_FALSE(C::bSameDirectoryName(L"/x//", L"/x"));
  const std::wstring sCourantSlash = sCourant() + L"/";
  // The 1 after the first path has it made full from the working directory before the comparison;
  // with 0, below, "./sub/" stays as written and differs.
  EXPECT_TRUE(C::bSameDirectoryNameEx(L"./sub/", 1, (sCourantSlash + L"sub").c_str(), 0));
  EXPECT_FALSE(C::bSameDirectoryNameEx(L"./sub/", 0, (sCourantSlash + L"sub").c_str(), 0));
}

TEST(CDiskFileChemins, CurrentAndHomeDirectories) {
  wchar_t sz[C::kTailleChemin];
  ASSERT_TRUE(C::Unix_getcwd(sz, C::kTailleChemin));
  EXPECT_EQ(std::wstring(sz), sCourant());
  EXPECT_FALSE(C::Unix_getcwd(sz, 2));
  const char* pszHome = std::getenv("HOME");
  // Copied, because setenv may invalidate the text getenv returned. Afterwards pszHome serves only
  // to tell whether HOME was set.
  std::string sAncien = pszHome != nullptr ? pszHome : "";
  ::setenv("HOME", "/maison/\xc3\xa9t\xc3\xa9", 1);
  ASSERT_TRUE(C::Unix_gethomedir(sz, C::kTailleChemin));
  EXPECT_STREQ(sz, L"/maison/\u00e9t\u00e9");
  // A home directory that does not fit is cut and still reported as a success: four characters and
  // the terminator fill the 5.
  ASSERT_TRUE(C::Unix_gethomedir(sz, 5));
  EXPECT_STREQ(sz, L"/mai");
  // The environment is shared by the whole process, so HOME is put back, or removed again if it
  // was not set, for the tests that run later.
  if (pszHome != nullptr) {
    ::setenv("HOME", sAncien.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A "*" matches a run of characters, even an empty one, and "?" exactly one. The mask must cover
// the whole name, case counts, and "*.*" needs a real dot, so "Makefile" fails. Right after a "*",
// a "?" stands for itself: "*?x" refuses "abx" but accepts "a?x". For "abcabd" and "*abd", the
// first "ab" fails at "c" and the search goes on to the second.
TEST(CDiskFileChemins, WildcardMasks) {
  const struct {
    const wchar_t* pszNom;
    const wchar_t* pszMasque;
    bool bAttendu;
  } cas[] = {
      {L"a.txt", L"*.txt", true},    {L"a.b.txt", L"*.txt", true},  {L"a.TXT", L"*.txt", false},
      {L"Makefile", L"*.*", false},  {L"x.y", L"*.*", true},         {L"abc", L"a?c", true},
      {L"ac", L"a?c", false},        {L"abc", L"", false},           {L"", L"*", true},
      {L"anything", L"*", true},     {L"abx", L"*?x", false},        {L"a?x", L"*?x", true},
      {L"abcabd", L"*abd", true},    {L"abcab", L"*ab", true},       {L"aXbXc", L"a*b*c", true},
      {L"abc", L"abc", true},        {L"abcd", L"abc", false},       {L"ab", L"abc", false},
      {L"abc", L"ab**", true},       {L"file.tar.gz", L"*.gz", true}, {L"f.gz.x", L"*.gz", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(CDiskFileChemins::_bFiltreFileName(c.pszNom, c.pszMasque), c.bAttendu)
        << c.pszNom << L" / " << c.pszMasque;
  }
  EXPECT_TRUE(CDiskFileChemins::bIsAVirtualDirectory(L"."));
  EXPECT_TRUE(CDiskFileChemins::bIsAVirtualDirectory(L".."));
  EXPECT_FALSE(CDiskFileChemins::bIsAVirtualDirectory(L"..."));
  EXPECT_FALSE(CDiskFileChemins::bIsAVirtualDirectory(L".a"));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

class CheminsErreurs : public test::CFichiersTest {};

TEST_F(CheminsErreurs, FullPathWithErrors) {
  wchar_t sz[CDiskFileChemins::kTailleChemin];
  unsigned nBesoin = 0;
  CXError cl(&gstMyModuleInfoTest);
  ASSERT_TRUE(CDiskFileChemins::bGetFullPath(sz, CDiskFileChemins::kTailleChemin, L"/a/./b", &nBesoin, &cl));
  EXPECT_STREQ(sz, L"/a/b");
  // Here the terminator is counted even when the path fits: 5 for "/a/b", where GetFullPathName
  // returns 4.
  EXPECT_EQ(nBesoin, 5u);  // the characters with the terminator
  const std::wstring sLong = L"/" + std::wstring(299, L'x');
  EXPECT_FALSE(CDiskFileChemins::bGetFullPath(sz, CDiskFileChemins::kTailleChemin, sLong.c_str(), &nBesoin, &cl));
  EXPECT_EQ(nBesoin, 301u);
  // A path that is too long is told by the false result and nBesoin alone. This check must stay
  // before the next call, which puts an error in the same cl.
  EXPECT_EQ(cl.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_FALSE(CDiskFileChemins::bGetFullPath(sz, CDiskFileChemins::kTailleChemin, L"", &nBesoin, &cl));
  EXPECT_TRUE(test::bAMessage(cl, 28131));
  // In place; a result that does not fit is thrown, never cut.
  wchar_t szEnPlace[CDiskFileChemins::kTailleChemin] = L"\\x\\..\\y";
  CDiskFileChemins::xGetFullPath(szEnPlace);
  EXPECT_STREQ(szEnPlace, L"/y");
  // The slash and 259 characters make 260, the longest path that fits.
  std::wcscpy(szEnPlace, (L"/" + std::wstring(259, L'z')).c_str());
  CDiskFileChemins::xGetFullPath(szEnPlace);
  EXPECT_EQ(std::wcslen(szEnPlace), 260u);
  // The working directory belongs to the whole process: it is kept here to be restored at the end
  // of the test.
  char szAvant[4096];
  ASSERT_NE(::getcwd(szAvant, sizeof(szAvant)), nullptr);
  ASSERT_EQ(::chdir(m_sDossier.c_str()), 0);
  // These 255 characters would fit alone; the test's directory and a slash put before them make
  // the result too long.
  std::wcscpy(szEnPlace, std::wstring(255, L'r').c_str());
  try {
    CDiskFileChemins::xGetFullPath(szEnPlace);
    ADD_FAILURE();
  } catch (const CXError& clErr) {
    EXPECT_TRUE(test::bAMessage(clErr, 28131));
  }
  ASSERT_TRUE(CDiskFileChemins::bGetCurrentDirectory(sz, &cl));
  EXPECT_EQ(std::wstring(sz), m_wDossier);
  ASSERT_EQ(::chdir(szAvant), 0);
}

TEST_F(CheminsErreurs, PlainStringForms) {
  CTString cl(L"a//");
  CDiskFileChemins::DirectoryWithoutEndSlash(cl);
  EXPECT_STREQ(cl.pszGet(), L"a/");
  CTString clRacine(L"/");
  CDiskFileChemins::DirectoryWithoutEndSlash(clRacine);
  EXPECT_STREQ(clRacine.pszGet(), L"");
  CTString clDir(L"x\\y");
  CDiskFileChemins::DirectoryWithEndSlash(clDir);
  EXPECT_STREQ(clDir.pszGet(), L"x/y/");
  // The conversion changes the string itself and returns its text, end slash included.
  EXPECT_STREQ(CDiskFileChemins::pszSlash2BackSlash(clDir), L"x\\y\\");
  CTString clVide;
  EXPECT_EQ(CDiskFileChemins::pszBackSlash2Slash(clVide), nullptr);
  const char* pszHome = std::getenv("HOME");
  const std::string sAncien = pszHome != nullptr ? pszHome : "";
  ::setenv("HOME", "/home/caf\xe9", 1);  // 8-bit text read as Windows-1252
  CTString clHome;
  CDiskFileChemins::GetHomeDir(&clHome);
  EXPECT_STREQ(clHome.pszGet(), L"/home/caf\u00e9");
  // A null destination is accepted; the test is that the call returns.
  CDiskFileChemins::GetHomeDir(nullptr);
  if (pszHome != nullptr) {
    ::setenv("HOME", sAncien.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace vj
