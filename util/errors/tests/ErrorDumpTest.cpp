// The text dump of an error, labelled by the running library's messages
// (here the tests' own module, whose labels are util/errors/messages.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/ErrorDump.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

// Compares the text dump of a CXError, exactly, with the text expected for a given set of flag
// bits. The fixture declares the test module as current before each test and withdraws it
// afterwards, so labels and messages come from that module's block. A test fills an error through
// its setters and passes it to sDump, or calls the lower-level dump methods directly. The label
// callback is registered process-wide and TearDown leaves it alone, so the test that registers it
// also removes it.
const _stMyModuleInfo* const M = &gstMyModuleInfoTest;

class ErrorDump : public ::testing::Test {
 protected:
  void SetUp() override { CModuleCourant::Declare(M, L"VJTE"); }
  void TearDown() override { CModuleCourant::Declare(nullptr, nullptr); }

  // Takes raw bits because the tests combine flags freely, including the two high ones. The text
  // is copied into a std::wstring within the same expression, so nothing points into the dump's
  // result afterwards.
  static std::wstring sDump(const CXError& e, u32 nFlags) {
    return e.StringDump(static_cast<CXError::eXERROR_INFO>(nFlags)).pszGet();
  }
};

TEST_F(ErrorDump, ClearError) {
  CXError e(M);
  // Bit 0x80000000 drops the lines that have nothing to report. With the same low bits, only the
  // user error number and the level remain here; without it, each absent item is written as "none"
  // and the legacy number as 0.
  EXPECT_EQ(sDump(e, 0x80000FFF), L"User error number: 0\r\nLevel: no error\r\n");
  EXPECT_EQ(sDump(e, 0xFFF),
            L"Message: none\r\n"
            L"\r\nUser error number: 0\r\nLevel: no error\r\nLegacy user error number: 0\r\n"
            L"\r\nSystem error code: none\r\nSystem error message: none\r\n"
            L"\r\nModule: none\r\nDetail number: none\r\nDebug information: none\r\nAdditional information: none\r\n");
}

TEST_F(ErrorDump, FullError) {
  CXError e(M);
  // Entry 9002 of the module's table gives message 101 and level 2. The two trailing arguments
  // fill its pattern, giving "File <a.fic> not found (3 tries)".
  e.SetUserError(M, 9002, L"a.fic", 3);
  e.SetUserErrorCode55(77);
  e.AddDebugMessageNoFormat(L"dbg");
  e.SetSystemErrorMessage(13, L"denied");
  e.SetFunctionName(L"HAdd", 2);
  e.SetVMContext(L"Init of WIN", L"WIN", 1, 5, 12, 3);
  e.AddInfo(CXError::EIT_ITEMNAME, L"NAME");
  // A record number is passed by address, as a 64-bit integer. The value does not fit in 32 bits,
  // so a truncated read would show in the dump.
  const i64 n = 9000000000LL;
  e.AddInfo(CXError::EIT_RECNUM, &n);
  EXPECT_EQ(sDump(e, CXError::XEI_TOUT),
            L"Language context:\r\nPlace: Init of WIN (WIN), line 12, thread 3\r\nFunction: HAdd (syntax 2)\r\n"
            L"\r\nMessage:\r\nFile <a.fic> not found (3 tries)\r\n"
            L"\r\nUser error number: 9002\r\nLevel: 2\r\nLegacy user error number: 77\r\n"
            L"\r\nSystem error code: 13\r\nSystem error message:\r\ndenied"
            L"\r\nModule: vjtest.dylib, version 1.2.3\r\nDetail number: 9002\r\nDebug information:\r\ndbg\r\n"
            L"Additional information:\r\nEIT_TYPE_VJFILE : <1>\r\nEIT_IDCODE : <5>"
            L"\r\nEIT_ITEMNAME : <NAME>\r\nEIT_RECNUM : <9000000000>");
}

// A message file's labels, as the machine's callback gives them.
int EDT_Libelles(unsigned n, wchar_t* pszBuffer, int nCapacite) {
  const wchar_t* psz = nullptr;
  switch (n) {
    case kDUMP_USERCODE: psz = L"Numéro %s"; break;        // a text where the number stands
    case kDUMP_NIVEAU_2: psz = L"Niveau %s"; break;        // one conversion more than passed
    case kDUMP_MODULE: psz = L"Module %s%n, %s"; break;    // a conversion that writes
    case kDUMP_DETAIL: psz = L"Détail %1111111122u"; break;  // a huge width
    case kDUMP_SYSCODE: psz = L"Code système %u"; break;     // a rewording that conforms
    // Answering 0 means that the callback has no such text; the lookup then falls back to the
    // module's own block.
    default: return 0;
  }
  const int nLongueur = static_cast<int>(std::wcslen(psz));
  // At most nCapacite characters are copied and the terminator goes after them, so the buffer must
  // hold nCapacite + 1 characters.
  const int nCopie = nLongueur < nCapacite ? nLongueur : nCapacite;
  std::wmemcpy(pszBuffer, psz, static_cast<std::size_t>(nCopie));
  pszBuffer[nCopie] = L'\0';
  // The full length is returned even when the copy was cut, which tells the caller how much room
  // the text needs.
  return nLongueur;
}

TEST_F(ErrorDump, AMessageFilesLabelThatReadsOtherArgumentsIsShownAsItStands) {
  // The callback travels as a long, so a long must be wide enough to hold a function pointer.
  ASSERT_EQ(CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, reinterpret_cast<long>(&EDT_Libelles)), 1);
  CXError e(M);
  e.SetUserError(M, 9002, L"a.fic", 3);
  e.SetSystemErrorMessage(13, L"denied");
  const std::wstring s = sDump(e, CXError::XEI_USERCODE | CXError::XEI_LEVEL | CXError::XEI_SYSCODE |
                                      CXError::XEI_MODULE);
  // A parameter of 0 removes the callback. This is done before the checks so that a failing one
  // cannot leave these labels in place for the next test.
  CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, 0);
  EXPECT_NE(s.find(L"Numéro %s"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"Niveau %s"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"Module %s%n, %s"), std::wstring::npos) << s;
  // Only this label is formatted, since its single %u matches the number passed; the three above
  // appear with their conversions unread.
  EXPECT_NE(s.find(L"Code système 13"), std::wstring::npos) << s;
  // A second error is filled while no callback is registered, then dumped for its detail label
  // alone.
  CXError d(M);
  d.SetUserError(M, 9002, L"a.fic", 3);
  ASSERT_EQ(CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, reinterpret_cast<long>(&EDT_Libelles)), 1);
  const std::wstring sDetail = sDump(d, CXError::XEI_DETAIL);
  CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, 0);
  EXPECT_NE(sDetail.find(L"Détail %1111111122u"), std::wstring::npos) << sDetail;
}

TEST_F(ErrorDump, ContextWithoutLineAndUserMessageForms) {
  CXError e(M);
  e.SetVMContext_OBSOLETE(L"Proc", 0xFFFF, 4);
  EXPECT_EQ(sDump(e, 0x2), L"Language context:\r\nPlace: Proc, thread 4\r\n");
  EXPECT_EQ(sDump(e, 0x80), L"Message: none\r\n");
  EXPECT_EQ(sDump(e, 0x80000080), L"");
  e.AddUserMessage(L"U");
  // Bit 0x40000000 removes the "Message:" heading and leaves the bare text; the next check,
  // without it, has the heading again.
  EXPECT_EQ(sDump(e, 0xC0000080), L"U\r\n");
  EXPECT_EQ(sDump(e, 0x80), L"Message:\r\nU\r\n");
}

TEST_F(ErrorDump, LevelLines) {
  struct Cas {
    int nLevel;
    const wchar_t* pszLigne;
  };
  // Values 0x40000004 and 0x40000008 are shown as level 3, and the special values share one label.
  // Neighbours that match no case fall back to plain decimal: 0x10007 is 65536 + 7, shown as
  // 65543.
  const Cas cas[] = {
      {2, L"Level: 2\r\n"},
      {3, L"Level: 3\r\n"},
      {0x40000004, L"Level: 3\r\n"},
      {0x40000008, L"Level: 3\r\n"},
      {0x10001, L"Level: database engine special level\r\n"},
      {0x10006, L"Level: database engine special level\r\n"},
      {0x20001, L"Level: database engine special level\r\n"},
      {0x10007, L"Level: 65543\r\n"},
      {0x40000001, L"Level: 1073741825\r\n"},
  };
  for (const Cas& c : cas) {
    CXError e(M);
    e.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(c.nLevel));
    EXPECT_EQ(sDump(e, 0x4), c.pszLigne) << c.nLevel;
  }
}

TEST_F(ErrorDump, SubErrorsAreRenderedInsideTheirParent) {
  CXError e(M), sub(M);
  e.AddUserMessage(L"P");
  sub.SetUserError(M, 9001);
  e.AddSubErrorNoUserMessage(&sub);
  // The sub-error is dumped with the parent's flags: 0x80 gives its message without heading and
  // 0x8 its number, both placed after the numbered separator.
  EXPECT_EQ(sDump(e, 0xC0000888),
            L"P\r\n\r\nUser error number: 0\r\n"
            L"\r\n\r\n----- Sub-error 1 -----\r\n\r\n"
            L"First message\r\n\r\nUser error number: 9001\r\n"
            L"\r\n");
  CXError seul(M);
  seul.AddSubError(&sub);
  // With only the sub-error bit, the sub-error has nothing of its own to show, yet its separator
  // is still written.
  EXPECT_EQ(sDump(seul, 0x80000800), L"\r\n----- Sub-error 1 -----\r\n\r\n\r\n");
}

TEST_F(ErrorDump, EntryLines) {
  const i64 n64 = -5;
  struct Cas {
    CXError::eERRORINFOTYPE eType;
    const void* pValue;
    const wchar_t* pszLigne;
  };
  // Carries a 32-bit value in the pointer itself rather than an address. The dump reads it back as
  // signed: 0xFFFFFFFF becomes -1.
  const auto p32 = [](u32 n) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(n)); };
  const Cas cas[] = {
      {CXError::EIT_SRCFILE, L"a", L"EIT_SRCFILE : <a>"},
      {CXError::EIT_LINKNAME, L"l", L"EIT_LINKNAME : <l>"},
      {CXError::EIT_RECNUM, &n64, L"EIT_RECNUM : <-5>"},
      {CXError::EIT_HLOCKTIME, &n64, L"EIT_HLOCKTIME : <-5>"},
      {CXError::EIT_BASECODE, p32(0xFFFFFFFF), L"EIT_BASECODE : <-1>"},
      {CXError::EIT_XINFO, p32(6), L"EIT_XINFO : <6>"},
      {CXError::EIT_PILEKL, L"f1\r\nf2", L"EIT_PILEKL :\r\nf1\r\nf2"},
      {CXError::EIT_DATEHEURE, L"today", L"EIT_DATEHEURE : today"},
      {CXError::EIT_LOCKINFO, L"k", L"EIT_LOCKINFO : k"},
      {CXError::EIT_CORRIGE_ETAT, L"c", L"EIT_CORRIGE_ETAT : c"},
      {CXError::EIT_COMPOSANT, L"x", L"EIT_COMPOSANT :\r\nx"},
      {CXError::EIT_PILEC, L"s", L"EIT_PILEC :\r\ns"},
      {CXError::EIT_EXCEPTIONDOTNET, p32(1), L"EIT_EXCEPTIONDOTNET"},
      {CXError::EIT_EXCEPTION_CLASS_NAME, L"E", L"EIT_EXCEPTION_CLASS_NAME : <E>"},
      {CXError::EIT_IDCODE, p32(42), L"EIT_IDCODE : <42>"},
      {CXError::EIT_POINTEUR, p32(1), L""},
      {CXError::EIT_RESERVE34, L"x", L""},
      {static_cast<CXError::eERRORINFOTYPE>(50), L"x", L""},
  };
  CXError e(M);
  for (const Cas& c : cas) {
    CTString s;
    // The earlier content must disappear in every case, including the types that yield no line:
    // __DumpInfo replaces the string, whereas DumpInfo appends to it.
    s.Set(L"old");
    e.__DumpInfo(c.eType, c.pValue, s, false);
    EXPECT_STREQ(s.pszGet(), c.pszLigne) << c.eType;
  }
  int nObjet = 0;
  CTString s;
  e.__DumpInfo(CXError::EIT_DATAACCESS, &nObjet, s, false);
  // The address differs from run to run, so only the start of the line is compared; rfind from
  // position 0 is a prefix test.
  EXPECT_EQ(std::wstring(s.pszGet()).rfind(L"EIT_DATAACCESS : <0x", 0), 0u) << s.pszGet();
}

TEST_F(ErrorDump, EmptyTextEntries) {
  CXError e(M);
  CTString s;
  s.Set(L"before:");
  e.DumpInfo(CXError::EIT_ITEMNAME, L"", &s);
  EXPECT_STREQ(s.pszGet(), L"before:EIT_ITEMNAME : <>");
  CTString t;
  e.__DumpInfo(CXError::EIT_ITEMNAME, L"", t, false);
  EXPECT_STREQ(t.pszGet(), L"");
  e.AddInfo(CXError::EIT_ITEMNAME, L"");
  e.AddInfo(CXError::EIT_SRCFILE, L"s");
  EXPECT_EQ(sDump(e, 0x80000200), L"Additional information:\r\nEIT_SRCFILE : <s>");
}

TEST_F(ErrorDump, AppendsToTheString) {
  CXError e(M);
  CTString s;
  s.Set(L">");
  // This overload appends to the caller's string, so the ">" stays in front.
  e.StringDump(&s, static_cast<CXError::eXERROR_INFO>(0x4));
  EXPECT_STREQ(s.pszGet(), L">Level: no error\r\n");
  e.TraceDump();
}

}  // namespace
}  // namespace vj
