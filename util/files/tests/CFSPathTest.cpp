#include "util/files/CFSPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/platform/WinUtf8.h"

namespace vj {
namespace {

class CFSPathTest : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(CFSPathTest, ShortPathsStayInline) {
  CFSPath cl(L"/a/b.c");
  EXPECT_FALSE(cl.bEstLong());
  cl.Append(std::wstring(254, L'x').c_str());
  EXPECT_EQ(cl.nGetLength(), 260);
  EXPECT_FALSE(cl.bEstLong());
  EXPECT_EQ(m_alloc.nAllocs, 0);
  cl.Append(L"y");
  EXPECT_TRUE(cl.bEstLong());
  EXPECT_EQ(cl.nGetLength(), 261);
  EXPECT_EQ(std::wstring(cl.pszGet()), L"/a/b.c" + std::wstring(254, L'x') + L"y");
  cl.Truncate(10);  // shortening keeps the long text
  EXPECT_TRUE(cl.bEstLong());
  EXPECT_STREQ(cl.pszGet(), L"/a/b.cxxxx");
  cl.Assign(L"short");  // Assign puts it back inline
  EXPECT_FALSE(cl.bEstLong());
  EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
  cl.Assign(std::wstring(300, L'z').c_str());
  EXPECT_TRUE(cl.bEstLong());
  cl.Clear();
  EXPECT_FALSE(cl.bEstLong());
  EXPECT_TRUE(cl.bEstVide());
  EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
}

TEST_F(CFSPathTest, CopiesAreIndependent) {
  for (const int nLongueur : {10, 300}) {
    CFSPath cl((L"/d/" + std::wstring(static_cast<std::size_t>(nLongueur), L'n') + L".c").c_str());
    const CFSPath clCopie(cl);
    cl.ChangeExtension(L".txt");
    EXPECT_EQ(std::wstring(clCopie.pszGetExtension()), L".c");
    EXPECT_EQ(std::wstring(cl.pszGetExtension()), L".txt");
    CFSPath clAutre;
    clAutre = cl;
    clAutre.ConvertToWindows();
    EXPECT_EQ(std::wstring(cl.pszGet()).substr(0, 3), L"/d/");
    EXPECT_EQ(std::wstring(clAutre.pszGet()).substr(0, 3), L"\\d\\");
  }
}

TEST_F(CFSPathTest, AppendWithDirectorySeparator) {
  const struct {
    const wchar_t* pszChemin;
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } cas[] = {{L"a", L"b", L"a/b"}, {L"a/", L"b", L"a/b"}, {L"a", L"/b", L"a/b"}, {L"", L"b", L"b"},
             {L"a\\", L"b", L"a\\b"}, {L"a", L"", L"a"}};
  for (const auto& c : cas) {
    CFSPath cl(c.pszChemin);
    cl.AppendWithDirectorySeparator(c.pszTexte);
    EXPECT_STREQ(cl.pszGet(), c.pszAttendu);
  }
  CFSPath cl(L"abc");
  cl.Append(L"xyz", 0);
  EXPECT_STREQ(cl.pszGet(), L"abc");
  cl.Append(cl.pszGet() + 1);  // a text inside the path is appended once
  EXPECT_STREQ(cl.pszGet(), L"abcbc");
  cl.AppendWithDirectorySeparator(cl.pszGet(), 2);
  EXPECT_STREQ(cl.pszGet(), L"abcbc/ab");
  cl.Assign(cl.pszGet(), 3);  // its own text with a length cuts it
  EXPECT_STREQ(cl.pszGet(), L"abc");
  cl.Assign(cl.pszGet() + 1);
  EXPECT_STREQ(cl.pszGet(), L"bc");
}

TEST_F(CFSPathTest, PartsAndExtraction) {
  const struct {
    const wchar_t* pszChemin;
    const wchar_t* pszDir;
    const wchar_t* pszFichier;
    const wchar_t* pszNom;
    const wchar_t* pszExt;
  } cas[] = {
      {L"/a/b.c", L"/a/", L"b.c", L"b", L".c"},     {L"a.b\\c", L"a.b\\", L"c", L"c", L""},
      {L"C:x.y", L"C:", L"x.y", L"x", L".y"},       {L".profile", L"", L".profile", L"", L".profile"},
      {L"/t/f.tar.gz", L"/t/", L"f.tar.gz", L"f.tar", L".gz"},
  };
  for (const auto& c : cas) {
    const CFSPath cl(c.pszChemin);
    CFSPath clDir, clFichier, clNom, clExt;
    cl.Split(&clDir, &clFichier);
    EXPECT_STREQ(clDir.pszGet(), c.pszDir);
    EXPECT_STREQ(clFichier.pszGet(), c.pszFichier);
    cl.Split(&clDir, &clNom, &clExt);
    EXPECT_STREQ(clNom.pszGet(), c.pszNom);
    EXPECT_STREQ(clExt.pszGet(), c.pszExt);
    CFSPath clX(cl);
    clX.ExtractDirectory();
    EXPECT_STREQ(clX.pszGet(), c.pszDir);
    clX = cl;
    clX.ExtractFileAndExtension();
    EXPECT_STREQ(clX.pszGet(), c.pszFichier);
    clX = cl;
    clX.ExtractFile();
    EXPECT_STREQ(clX.pszGet(), c.pszNom);
    clX = cl;
    clX.ExtractExtension();
    EXPECT_STREQ(clX.pszGet(), c.pszExt);
  }
  CFSPath cl(L"a/b.c");
  cl.ChangeExtension(L"txt");  // no dot is added
  EXPECT_STREQ(cl.pszGet(), L"a/btxt");
  cl.ChangeFileAndExtension(L"z.q");
  EXPECT_STREQ(cl.pszGet(), L"a/z.q");
  cl.Split(&cl, nullptr);  // an output may be the path
  EXPECT_STREQ(cl.pszGet(), L"a/");
  cl.WithoutDirectorySeparator();
  EXPECT_STREQ(cl.pszGet(), L"a");
  cl.WithDirectorySeparator();
  EXPECT_STREQ(cl.pszGet(), L"a/");
  cl.WithDirectorySeparator();
  EXPECT_STREQ(cl.pszGet(), L"a/");
  EXPECT_TRUE(CFSPath::__bNeedSeparator(L"ab", 2));
  EXPECT_FALSE(CFSPath::__bNeedSeparator(L"a/", 2));
  EXPECT_FALSE(CFSPath::__bNeedSeparator(L"a", 0));
}

TEST_F(CFSPathTest, LongPathsChangeTheSameWay) {
  const std::wstring sDir = L"/" + std::wstring(280, L'd') + L"/";
  CFSPath cl((sDir + L"name.ext").c_str());
  ASSERT_TRUE(cl.bEstLong());
  cl.ChangeFileAndExtension(L"other.x");
  EXPECT_EQ(std::wstring(cl.pszGet()), sDir + L"other.x");
  cl.ExtractFile();
  EXPECT_STREQ(cl.pszGet(), L"other");
  EXPECT_TRUE(cl.bEstLong());
  cl.__SetSize(0);
  EXPECT_FALSE(cl.bEstLong());
}

TEST_F(CFSPathTest, AbsolutePaths) {
  char sz[4096];
  ASSERT_NE(::getcwd(sz, sizeof(sz)), nullptr);
  const std::wstring sCourant = plateforme::swUTF8VersWide(sz);
  CFSPath cl;
  cl.AssignAbsolutePath(L"x\\..\\y");
  EXPECT_EQ(std::wstring(cl.pszGet()), sCourant + L"/y");
  const std::wstring sLong = L"/" + std::wstring(300, L'p') + L"/../q";
  cl.AssignAbsolutePath(sLong.c_str());
  EXPECT_STREQ(cl.pszGet(), L"/q");
  cl.Assign(L"/a/./b");
  cl.ConvertToAbsolute();
  EXPECT_STREQ(cl.pszGet(), L"/a/b");
  ASSERT_TRUE(cl.bGetModule());
  const std::wstring s(cl.pszGet());
  EXPECT_EQ(s.substr(s.rfind(L'/') + 1), L"vjutil_tests");
}

TEST_F(CFSPathTest, ExhaustedAllocatorThrowsAndKeepsTheText) {
  CFSPath cl(L"/keep");
  m_alloc.nAccordees = 0;
  EXPECT_THROW(cl.Append(std::wstring(300, L'x').c_str()), std::bad_alloc);
  EXPECT_STREQ(cl.pszGet(), L"/keep");
  m_alloc.nAccordees = -1;
}

}  // namespace
}  // namespace vj
