// Environment, system figures, atoms, rectangles and message boxes (GUIDs: WinGuidTest.cpp).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "util/platform/WinAtom.h"
#include "util/platform/WinEnvironment.h"
#include "util/platform/WinMessageBox.h"
#include "util/platform/WinRect.h"
#include "util/platform/WinSystemInfo.h"

namespace vj {
namespace {

// A buffer that is large enough gets the length without the terminator as the return value; one
// that is too small, or size 0, gets the room needed with the terminator. The value has five
// characters, so room for 10 returns 5, while sizes 0 and 3 both return 6.
TEST(WinEnvironment, VariablesFollowTheWindowsSizeRule) {
  ASSERT_TRUE(SetEnvironmentVariable(L"VJ_TEST_VARIABLE", L"h\u00e9llo"));
  EXPECT_EQ(GetEnvironmentVariableW(L"VJ_TEST_VARIABLE", nullptr, 0), 6u);  // length + 1, nothing written
  wchar_t sz[10];
  // The filler is not a null character, so the string comparison can pass only if the call wrote
  // the terminator itself.
  std::wmemset(sz, L'#', 10);
  EXPECT_EQ(GetEnvironmentVariableW(L"VJ_TEST_VARIABLE", sz, 10), 5u);
  EXPECT_STREQ(sz, L"h\u00e9llo");
  EXPECT_EQ(GetEnvironmentVariableW(L"VJ_TEST_VARIABLE", sz, 3), 6u);  // cut to size - 1
  EXPECT_STREQ(sz, L"h\u00e9");
  char sz8[10];
  // The accented letter is one byte here (E9) but two in the process environment (C3 A9). The
  // narrow call therefore returns 5, although getenv sees six bytes.
  EXPECT_EQ(GetEnvironmentVariableA("VJ_TEST_VARIABLE", sz8, 10), 5u);  // Windows-1252 without a locale
  EXPECT_STREQ(sz8, "h\xe9llo");
  EXPECT_STREQ(std::getenv("VJ_TEST_VARIABLE"), "h\xc3\xa9llo");   // UTF-8 for the system
  // A null value removes the variable, so the next query reports 0 and later tests in this process
  // do not find it.
  ASSERT_TRUE(SetEnvironmentVariable(L"VJ_TEST_VARIABLE", nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(L"VJ_TEST_VARIABLE", sz, 10), 0u);
}

TEST(WinEnvironment, ModuleFileNameIsTheRunningExecutable) {
  wchar_t sz[4096];
  // On success the return value is the buffer size passed in, not the length of the name. The
  // length has to be taken from the string.
  EXPECT_EQ(GetModuleFileNameW(nullptr, sz, 4096), 4096u);
  const std::wstring s(sz);
  EXPECT_EQ(s.substr(s.rfind(L'/') + 1), L"vjutil_tests");
  // Successful calls do not reset errno, so it is cleared first; otherwise an earlier ENOMEM could
  // satisfy the check.
  errno = 0;
  const unsigned nBesoin = GetModuleFileNameW(nullptr, sz, 2);
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(nBesoin, s.size() + 1);
  char sz8[4096];
  EXPECT_EQ(GetModuleFileNameA(nullptr, sz8, 4096), 4096u);
}

// A library's handle names the library's file, the program's own handle
// the program: a library finds its neighbours beside itself.
TEST(WinEnvironment, ModuleFileNameOfAHandleIsItsLibrary) {
  // The library's file as the system knows it, by the address of one of its
  // functions.
  void* hLibrairie = dlopen("libm.so.6", RTLD_NOW);
  ASSERT_NE(hLibrairie, nullptr);
  Dl_info st{};
  // dladdr returns 0 on failure, unlike most of the calls around it, and it also fails here if the
  // symbol was not found.
  ASSERT_NE(dladdr(dlsym(hLibrairie, "cos"), &st), 0);
  ASSERT_NE(st.dli_fname, nullptr);
  // With a null name dlopen returns the handle of the main program, which is not a null handle.
  // The second case thus goes through the handle lookup and must still give the name obtained with
  // nullptr.
  void* hProgramme = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(hProgramme, nullptr);
  wchar_t szExe[4096];
  ASSERT_EQ(GetModuleFileNameW(nullptr, szExe, 4096), 4096u);
  std::wstring sLib;
  // Widens byte by byte. The cast through unsigned char keeps a byte above 0x7F from turning into
  // a negative value.
  for (const char* p = st.dli_fname; *p != 0; ++p) sLib += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  const struct {
    void* h;
    std::wstring sAttendu;
  } kCas[] = {{hLibrairie, sLib}, {hProgramme, szExe}};
  for (const auto& c : kCas) {
    wchar_t sz[4096];
    EXPECT_EQ(GetModuleFileNameW(static_cast<HINSTANCE__*>(c.h), sz, 4096), 4096u);
    EXPECT_EQ(std::wstring(sz), c.sAttendu);
    char sz8[4096];
    EXPECT_EQ(GetModuleFileNameA(static_cast<HINSTANCE__*>(c.h), sz8, 4096), 4096u);
    EXPECT_EQ(std::strlen(sz8), c.sAttendu.size());
    // Too small: the room needed, nothing written.
    errno = 0;
    // A marker in the first character: it survives only if the failing call leaves the buffer
    // alone.
    sz[0] = L'x';
    EXPECT_EQ(GetModuleFileNameW(static_cast<HINSTANCE__*>(c.h), sz, 2), c.sAttendu.size() + 1);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(sz[0], L'x');
  }
  // The two expected names must differ, or an implementation that ignored its handle would pass
  // both cases.
  EXPECT_NE(sLib, std::wstring(szExe));
  dlclose(hProgramme);
  dlclose(hLibrairie);
}

// One row of inputs with the joined path expected from them. A null part and an empty part are
// both ways to leave that part out.
struct STCasMakepath {
  const wchar_t* pszDir;
  const wchar_t* pszNom;
  const wchar_t* pszExt;
  const wchar_t* pszAttendu;
};

// A slash is added only when the directory does not end in one, and a dot only when the extension
// does not start with one. Without a name the extension is dropped: "/d", "" and "txt" give "/d/".
TEST(WinEnvironment, MakepathJoinsParts) {
  const STCasMakepath cas[] = {
      {L"/a", L"b", L"txt", L"/a/b.txt"}, {L"/a", L"b", L".txt", L"/a/b.txt"}, {L"/a/", L"b", L"txt", L"/a/b.txt"},
      {L"/d", L"", L"txt", L"/d/"},        {nullptr, L"f", nullptr, L"f"},       {L"", L"f", L"", L"f"},
      {nullptr, nullptr, L"x", L""},
  };
  for (const STCasMakepath& c : cas) {
    wchar_t sz[64];
    // The same drive is passed for every row and appears in none of the expected paths: the drive
    // argument must have no effect.
    makepath(sz, L"C:", c.pszDir, c.pszNom, c.pszExt);
    EXPECT_STREQ(sz, c.pszAttendu);
  }
}

TEST(WinSystemInfo, MemoryFigures) {
  tagMEMORYSTATUSEX st;
  GlobalMemoryStatusEx(&st);
  // The length field is an output here: the test sets nothing in the record before the call.
  EXPECT_EQ(st.dwLength, 40u);
  EXPECT_GT(st.ullTotalPhys, 0u);
  // The figures depend on the machine, so only their relations and bounds can be checked.
  EXPECT_LE(st.ullAvailPhys, st.ullTotalPhys);
  EXPECT_LE(st.dwMemoryLoad, 100u);
  EXPECT_EQ(st.ullTotalPageFile, st.ullAvailPageFile);
  tagMEMORYSTATUS st32;
  GlobalMemoryStatus(&st32);
  EXPECT_EQ(st32.dwLength, 24u);
  EXPECT_LE(st32.dwMemoryLoad, 100u);
}

TEST(WinSystemInfo, VersionRecordIsZeroedToItsStatedSize) {
  _OSVERSIONINFO st;
  // A non-zero pattern in every byte, so that the zeros found afterwards must come from the call.
  std::memset(&st, 0xAB, sizeof(st));
  // The size field is read by the call and must be set first. It also has to survive the zeroing,
  // which the check after the call confirms.
  st.dwOSVersionInfoSize = sizeof(st);
  EXPECT_TRUE(GetVersionEx(&st));
  EXPECT_EQ(st.dwOSVersionInfoSize, sizeof(st));
  EXPECT_EQ(st.dwMajorVersion, 0u);
  EXPECT_EQ(st.dwPlatformId, 1000u);
  EXPECT_EQ(st.szCSDVersion[127], L'\0');
  // A size field larger than the record never zeroes beyond it.
  struct {
    _OSVERSIONINFO st;
    u32 nGarde;
  } stGarde;
  // The guard lies behind the record. The size stated next, 4096, reaches past it, so zeroing by
  // that size alone would wipe the guard.
  stGarde.nGarde = 0xCAFEu;
  stGarde.st.dwOSVersionInfoSize = 4096;
  EXPECT_TRUE(GetVersionEx(&stGarde.st));
  EXPECT_EQ(stGarde.nGarde, 0xCAFEu);
  EXPECT_FALSE(bWindowsNT() || bWindowsNT(5, 1) || bWindowsXP() || bWindows10() || bIsWindows64());
}

TEST(WinSystemInfo, FixedAnswers) {
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0800);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0800);
  const struct {
    unsigned nLang;
    _ELangueProduit e;
  } langues[] = {{12, ELP_FRANCAIS}, {4, ELP_CHINOIS}, {9, ELP_INTERNATIONAL}, {7, ELP_INTERNATIONAL}};
  // The mapping is not reversible for every language: 7 becomes ELP_INTERNATIONAL, which maps back
  // to 9.
  for (const auto& l : langues) EXPECT_EQ(LANG_To_ELangueProduit(l.nLang), l.e);
  EXPECT_EQ(ELangueProduit_To_LANG(ELP_FRANCAIS), 12u);
  EXPECT_EQ(ELangueProduit_To_LANG(ELP_CHINOIS), 4u);
  EXPECT_EQ(ELangueProduit_To_LANG(ELP_INTERNATIONAL), 9u);
  // The three standard identifiers are negative numbers passed as unsigned, and they map to the
  // descriptors 0, 1 and 2. Other values such as 5 give -1.
  EXPECT_EQ(GetStdHandle(static_cast<unsigned>(-10)), 0);
  EXPECT_EQ(GetStdHandle(static_cast<unsigned>(-11)), 1);
  EXPECT_EQ(GetStdHandle(static_cast<unsigned>(-12)), 2);
  EXPECT_EQ(GetStdHandle(5), -1);
}

// 7 * 3 / 2 is 10.5 and gives 11, and the negative counterpart gives -11. 100 / 3 rounds down to
// 33 and 200 / 3 up to 67. The product 100000 * 100000 does not fit in 32 bits, so the
// intermediate must be wider. A zero divisor or a result that does not fit gives -1.
TEST(WinSystemInfo, MulDivRoundsHalvesAwayFromZero) {
  const struct {
    int a, b, c, r;
  } cas[] = {{7, 3, 2, 11},   {-7, 3, 2, -11},  {7, -3, 2, -11},         {-7, -3, -2, -11},         {1, 1, 0, -1},
             {10, 10, 3, 33}, {10, 20, 3, 67},  {100000, 100000, 100000, 100000}, {0x7FFFFFFF, 2, 1, -1}};
  for (const auto& c : cas) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << " " << c.b << " " << c.c;
}

TEST(WinAtom, NamesMatchWithoutCaseAndCountReferences) {
  const unsigned short a = AddAtom(L"VjAtomeDeTest");
  ASSERT_NE(a, 0);
  // The second AddAtom under another case returns the same value and raises the count to two,
  // which is why two DeleteAtom calls are needed before the name disappears.
  EXPECT_EQ(AddAtom(L"VJATOMEDETEST"), a);
  EXPECT_EQ(FindAtom(L"vjatomedetest"), a);
  wchar_t sz[64];
  EXPECT_EQ(GetAtomName(a, sz, 64), 13u);
  // The spelling of the first AddAtom is kept; the upper-case one does not replace it.
  EXPECT_STREQ(sz, L"VjAtomeDeTest");
  // When the name is cut, the return value is the buffer size, 4, and not the three characters
  // that were stored.
  EXPECT_EQ(GetAtomName(a, sz, 4), 4u);
  EXPECT_STREQ(sz, L"VjA");
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtom(L"VjAtomeDeTest"), a);
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtom(L"VjAtomeDeTest"), 0);
  // DeleteAtom reports success as 0 and failure by handing back the atom it was given.
  EXPECT_EQ(DeleteAtom(a), a);  // unknown now
  EXPECT_EQ(GetAtomName(a, sz, 64), 0u);
  const unsigned short b = AddAtom(L"VjAtomeDeTest");
  EXPECT_GT(b, a);  // values are never reused
  EXPECT_EQ(DeleteAtom(b), 0);
  EXPECT_EQ(AddAtom(nullptr), 0);
  EXPECT_EQ(FindAtom(nullptr), 0);
}

// Compares through EqualRect, so the rectangle checks written with == below also depend on that
// function.
bool operator==(const tagRECT& a, const tagRECT& b) { return EqualRect(&a, &b); }

// The result must itself be a rectangle, so a is cut only where b spans it completely in one
// direction. A hole such as {2, 2, 4, 4} leaves a whole, and covering a entirely gives the zero
// rectangle and false.
TEST(WinRect, SubtractRect) {
  const tagRECT a{0, 0, 10, 10};
  const struct {
    tagRECT b;
    tagRECT r;
    bool bResultat;
  } cas[] = {
      {{5, 0, 10, 10}, {0, 0, 5, 10}, true},   {{0, 0, 5, 10}, {5, 0, 10, 10}, true},
      {{0, 0, 10, 4}, {0, 4, 10, 10}, true},   {{0, 6, 10, 10}, {0, 0, 10, 6}, true},
      {{2, 2, 4, 4}, {0, 0, 10, 10}, true},    {{0, 0, 10, 10}, {0, 0, 0, 0}, false},
      {{20, 20, 30, 30}, {0, 0, 10, 10}, true}, {{-5, -5, 20, 20}, {0, 0, 0, 0}, false},
  };
  for (const auto& c : cas) {
    // Starts from a value that no case expects, so a call that leaves the output untouched fails.
    tagRECT d{9, 9, 9, 9};
    EXPECT_EQ(SubtractRect(&d, &a, &c.b), c.bResultat);
    EXPECT_TRUE(d == c.r) << d.left << "," << d.top << "," << d.right << "," << d.bottom;
  }
  // Empty because its left and right edges are equal, although its height is 5. The result is then
  // all zeros rather than a copy of this rectangle.
  tagRECT vide{3, 3, 3, 8};
  tagRECT d{1, 1, 1, 1};
  EXPECT_FALSE(SubtractRect(&d, &vide, &a));
  EXPECT_TRUE(d == (tagRECT{0, 0, 0, 0}));
}

TEST(WinRect, IntersectUnionAndPoints) {
  tagRECT a{0, 0, 10, 10};
  const tagRECT b{5, 5, 15, 15};
  tagRECT d;
  EXPECT_TRUE(IntersectRect(&d, &a, &b));
  EXPECT_TRUE(d == (tagRECT{5, 5, 10, 10}));
  const tagRECT c{10, 0, 20, 10};  // touching edges do not overlap
  EXPECT_FALSE(IntersectRect(&d, &a, &c));
  EXPECT_TRUE(IsRectEmpty(&d));
  EXPECT_TRUE(UnionRect(&d, &a, &b));
  EXPECT_TRUE(d == (tagRECT{0, 0, 15, 15}));
  // An empty rectangle does not count in a union: its corner at the origin must not stretch the
  // result, which is exactly b.
  const tagRECT vide{0, 0, 0, 0};
  EXPECT_TRUE(UnionRect(&d, &vide, &b));
  EXPECT_TRUE(d == b);
  EXPECT_FALSE(UnionRect(&d, &vide, &vide));
  EXPECT_TRUE(IntersectRect(&a, &a, &b));  // in place
  EXPECT_TRUE(a == (tagRECT{5, 5, 10, 10}));
  // The left and top edges belong to the rectangle and the right one does not: x = 10 is outside
  // when right is 10.
  EXPECT_TRUE(PtInRect(&a, tagPOINT{5, 5}));
  EXPECT_FALSE(PtInRect(&a, tagPOINT{10, 5}));
  EXPECT_TRUE(OffsetRect(&a, 1, -1));
  EXPECT_TRUE(a == (tagRECT{6, 4, 11, 9}));
  // Each side moves outwards by the amount given: left 6 - 1, top 4 - 2, right 11 + 1, bottom 9 +
  // 2.
  EXPECT_TRUE(InflateRect(&a, 1, 2));
  EXPECT_TRUE(a == (tagRECT{5, 2, 12, 11}));
  EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
}

// What the hook last received. Only the pointer is kept, which is enough here because the texts
// are string literals.
const wchar_t* gpszDernierTexte = nullptr;
unsigned gnDernierType = 0;
// Answers IDNO because the default button of the type used below is IDYES: the answer itself shows
// that the hook was asked.
int nBoiteDeTest(const wchar_t* text, const wchar_t*, unsigned type) {
  gpszDernierTexte = text;
  gnDernierType = type;
  return IDNO;
}

TEST(WinMessageBox, ButtonsAndAnswers) {
  const wchar_t* const* ppszLibelles = nullptr;
  const int* pnReponses = nullptr;
  int nAutre = 0;
  ASSERT_EQ(_nBoutonsMessageBox(4, &ppszLibelles, &pnReponses, &nAutre), 2);
  EXPECT_STREQ(ppszLibelles[0], L"Oui");
  EXPECT_STREQ(ppszLibelles[1], L"Non");
  EXPECT_EQ(pnReponses[0], IDYES);
  EXPECT_EQ(pnReponses[1], IDNO);
  ASSERT_EQ(_nBoutonsMessageBox(3, &ppszLibelles, &pnReponses, &nAutre), 3);
  EXPECT_STREQ(ppszLibelles[2], L"Cancel");
  EXPECT_EQ(nAutre, IDCANCEL);
  // Each output pointer may be null when the caller does not need that result.
  EXPECT_EQ(_nBoutonsMessageBox(9, &ppszLibelles, nullptr, nullptr), 1);  // 7 to 15 as 0
  EXPECT_STREQ(ppszLibelles[0], L"Ok");
  EXPECT_EQ(_nBoutonsMessageBox(6, nullptr, &pnReponses, &nAutre), 3);
  EXPECT_EQ(pnReponses[1], IDTRYAGAIN);
  EXPECT_EQ(nAutre, IDCONTINUE);

  // Without a hook: no blocking, the default button's answer.
  EXPECT_EQ(MessageBox(nullptr, L"text", L"caption", 4), IDYES);
  // 0x100 makes the second button the default and 0x200 the third.
  EXPECT_EQ(MessageBox(nullptr, L"text", nullptr, 4 | 0x100), IDNO);
  EXPECT_EQ(MessageBox(nullptr, nullptr, L"caption", 2 | 0x200), IDIGNORE);
  // There is no third button in this box, so the choice falls back to the only answer available.
  EXPECT_EQ(MessageBox(nullptr, L"text", L"caption", 0 | 0x200), IDOK);
  // One line on standard error: the text's line breaks become blanks.
  ::testing::internal::CaptureStderr();
  // A run of line breaks becomes a single blank and those at the end disappear. An empty caption
  // gives no prefix, while "App" gives "App: ".
  MessageBox(nullptr, L"Message:\r\nBoom\r\n\r\nLevel: 3\r\n", L"", 16);
  MessageBox(nullptr, L"a\nb", L"App", 16);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Message: Boom Level: 3\nApp: a b\n");
  // With one, the hook answers.
  EXPECT_EQ(SetMessageBoxHook(&nBoiteDeTest), nullptr);
  EXPECT_EQ(MessageBox(nullptr, L"question", L"caption", 4 | 0x40000), IDNO);
  EXPECT_STREQ(gpszDernierTexte, L"question");
  EXPECT_EQ(gnDernierType, 4u | 0x40000u);
  // Setting a hook returns the previous one. Passing null here also restores the state without a
  // hook for later tests.
  EXPECT_EQ(SetMessageBoxHook(nullptr), &nBoiteDeTest);
}

}  // namespace
}  // namespace vj
