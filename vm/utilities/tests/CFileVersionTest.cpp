// The version block: finding it in a file (passing over a pair of marks that
// holds nothing), keys matched without regard to case and by their tails,
// Windows-1252 values, damaged blocks, and the block of the machine library
// itself.
#include "vm/utilities/CFileVersion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"

namespace vj {
namespace {

// Gives each test its own temporary file and an installed string allocator. The tests write the
// file with Ecrit, usually from Bloc and Entree, then load it by its wide path.
class FileVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp replaces the six X in place, so the name must be a writable array; the file it
    // creates is closed at once because Ecrit reopens it by path.
    char sz[] = "/tmp/vjversionXXXXXX";
    const int fd = ::mkstemp(sz);
    ASSERT_GE(fd, 0);
    ::close(fd);
    m_sChemin = sz;
  }
  void TearDown() override { std::remove(m_sChemin.c_str()); }

  test::CFakeStrMemAlloc m_alloc;
  // Declared after m_alloc because it takes its address: members are built in this order and
  // destroyed in reverse, so the allocator outlives its installation.
  test::CInstalleStrMemAlloc m_installe{&m_alloc};

  // Mode "wb" empties the file first, so a second call replaces the contents. A failed assertion
  // here leaves only this function, not the calling test.
  void Ecrit(const std::string& s) {
    FILE* f = std::fopen(m_sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
  }
  // Widens byte by byte, which is enough for an ASCII path.
  std::wstring W() const { return std::wstring(m_sChemin.begin(), m_sChemin.end()); }

  static std::string Bloc(const std::string& sEntrees) {
    // The explicit lengths keep the embedded zeros, at which a plain literal would be cut: 20
    // letters and a zero, then a zero, 18 letters and a zero.
    return std::string("VersionInfoMarkStart\0", 21) + sEntrees + std::string("\0VersionInfoMarkEnd\0", 20);
  }
  static std::string Entree(const std::string& sCle, const std::string& sValeur) {
    // An entry is the key, a zero, the value, a zero.
    return "\\StringFileInfo\\000004E4\\" + sCle + std::string(1, 0) + sValeur + std::string(1, 0);
  }

  std::string m_sChemin;
};

TEST_F(FileVersion, FindsTheBlockAfterAnEmptyPair) {
  const std::string sEntrees = Entree("VersionVI", "01A23456789012") + Entree("FileVersion", "21.0.330.0") +
                               Entree("FileDescription", "Caf\xE9 tools") + Entree("Comments", "");
  Ecrit("garbage" + std::string("VersionInfoMarkStart\0VersionInfoMarkEnd\0", 40) + "more" + Bloc(sEntrees) +
        "tail");
  CFileVersion cl;
  ASSERT_TRUE(cl.bLoad(W().c_str()));
  // The data runs from just after the start mark up to the letters of the end mark, so the zero
  // before those letters belongs to it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.pbyGetData()), cl.nGetSize()), sEntrees + std::string(1, 0));

  CXYString<wchar_t> s;
  ASSERT_TRUE(cl.bGetStringValue(L"\\StringFileInfo\\000004E4\\FileVersion", s));
  EXPECT_STREQ(s.pszGet(), L"21.0.330.0");
  ASSERT_TRUE(cl.bGetStringValue(L"fileversion", s));  // the tail of the key, any case
  EXPECT_STREQ(s.pszGet(), L"21.0.330.0");
  ASSERT_TRUE(cl.bGetStringValue(L"FileDescription", s));
  EXPECT_STREQ(s.pszGet(), L"Caf\u00E9 tools");
  void* p = nullptr;
  // A value no answer has, so the 14 and the 0 below must have been written by the calls.
  unsigned int n = 99;
  ASSERT_TRUE(cl.bGetBinaryValue(L"VERSIONVI", &p, &n));
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(std::string(static_cast<const char*>(p), n), "01A23456789012");
  // A key with an empty value is found, with length 0; only a missing key answers false.
  ASSERT_TRUE(cl.bGetBinaryValue(L"Comments", &p, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(cl.bGetStringValue(L"ProductName", s));
  EXPECT_FALSE(cl.bGetBinaryValue(nullptr, &p, &n));
  // Loading again releases the first copy.
  Ecrit(Bloc(Entree("FileVersion", "1.2.3.4") + Entree("Comments", "none")));
  ASSERT_TRUE(cl.bLoad(W().c_str()));
  ASSERT_TRUE(cl.bGetStringValue(L"FileVersion", s));
  EXPECT_STREQ(s.pszGet(), L"1.2.3.4");
}

TEST_F(FileVersion, FilesWithoutABlock) {
  struct Cas {
    std::string sContenu;
    const char* pszPourquoi;
  };
  const Cas cas[] = {
      {"", "empty file"},
      {"no marks at all", "no start mark"},
      {std::string("VersionInfoMarkStart\0", 21) + Entree("FileVersion", "1.0.0.0") + Entree("Comments", "x"),
       "no end mark"},
      {std::string("VersionInfoMarkStart\0VersionInfoMarkEnd\0", 40), "only an empty pair"},
      {"VersionInfoMarkStart", "a start mark at the very end"},
  };
  for (const Cas& c : cas) {
    Ecrit(c.sContenu);
    CFileVersion cl;
    EXPECT_FALSE(cl.bLoad(W().c_str())) << c.pszPourquoi;
    // A refused load leaves no data pointer behind.
    EXPECT_EQ(cl.pbyGetData(), nullptr);
  }
  CFileVersion cl;
  EXPECT_FALSE(cl.bLoad(L"/tmp/no/such/file"));
  // On Linux a directory can be opened for reading but not read like a file, a different failure
  // from the missing path above.
  EXPECT_FALSE(cl.bLoad(L"/tmp"));
}

TEST_F(FileVersion, TextsCutByTheEndOfTheBlock) {
  // The block ends in the middle of a value: a key whose value has no
  // terminator is not answered, nor anything after it.
  Ecrit(std::string("VersionInfoMarkStart\0", 21) + Entree("FileVersion", "21.0.330.0") +
        "\\StringFileInfo\\000004E4\\Comments" + std::string(1, 0) + "cut" + "VersionInfoMarkEnd");
  CFileVersion cl;
  ASSERT_TRUE(cl.bLoad(W().c_str()));
  CXYString<wchar_t> s;
  // Entries complete before the cut are still answered, and the load itself succeeds.
  EXPECT_TRUE(cl.bGetStringValue(L"FileVersion", s));
  EXPECT_FALSE(cl.bGetStringValue(L"Comments", s));
  EXPECT_FALSE(cl.bGetStringValue(L"cut", s));
}

// The search is by length, so a zero byte does not stop it: "abc" is found at 3, past the zero.
// With 5 bytes only "ab" remains there, hence null. An empty pattern matches at the start.
TEST(FileVersionMemstr, Patterns) {
  const unsigned char aby[] = {'a', 'b', 0, 'a', 'b', 'c'};
  EXPECT_EQ(CFileVersion::_memstr(aby, 6, "abc"), aby + 3);
  EXPECT_EQ(CFileVersion::_memstr(aby, 5, "abc"), nullptr);
  EXPECT_EQ(CFileVersion::_memstr(aby, 6, ""), aby);
  EXPECT_EQ(CFileVersion::_memstr(aby, 0, "a"), nullptr);
}

TEST(FileVersionMachine, TheLibraryCarriesItsBlock) {
  // No fixture here, so the allocator is installed by hand, again before the object that uses it.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  const std::string sChemin = VJ_DELIVERABLE_PATH;
  CFileVersion cl;
  ASSERT_TRUE(cl.bLoad(std::wstring(sChemin.begin(), sChemin.end()).c_str()));
  CXYString<wchar_t> s;
  ASSERT_TRUE(cl.bGetStringValue(L"\\StringFileInfo\\000004E4\\FileVersion", s));
  EXPECT_STREQ(s.pszGet(), L"21.0.330.0");
  ASSERT_TRUE(cl.bGetStringValue(L"\\StringFileInfo\\000004E4\\VersionVI", s));
  // Only the length of this value is checked, so its characters may change from build to build.
  EXPECT_EQ(std::wstring(s.pszGet()).size(), 14u);
}

}  // namespace
}  // namespace vj
