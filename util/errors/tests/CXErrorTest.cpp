// The error object: texts, entries, sub-errors, copy and move between
// modules, reset.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "include/IGlobalFactory.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/platform/WinUtf8.h"

namespace vj {
namespace {

// Most tests raise their errors from this module, whose component number is 99, against 28 for
// gstAutreModule. The two numbers show whether a copy or a move crosses a library boundary.
const _stMyModuleInfo* const M = &gstMyModuleInfoTest;
// Another library's description: the same texts, another component number.
const _stMyModuleInfo gstAutreModule = {nullptr, 0, 28, L"other.dylib", L"9.9", &bGetResAnsi99, nullptr, nullptr, 0,
                                        nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr}};

// A counted object whose destructor adds one to a counter owned by the test, which must outlive
// it. The counter proves that the object is destroyed once and not merely released.
class CObjetTest : public CVJUnknown {
 public:
  explicit CObjetTest(int* pnDetruits) : m_pnDetruits(pnDetruits) {}
  ~CObjetTest() override { ++*m_pnDetruits; }

 private:
  int* m_pnDetruits;
};

// The count goes up and down but the object never deletes itself, so it can live on the stack and
// its count can still be read at 0.
class CInterfaceTest : public IObjetCompteXError {
 public:
  long vQueryInterface(const void*, void**) override { return -1; }
  u32 vAddRef() override { return static_cast<u32>(++m_nRef); }
  u32 vRelease() override { return static_cast<u32>(--m_nRef); }
  int m_nRef = 0;
};

// Keeps the low 32 bits of a pointer-sized slot, where bGetInfo stores a 32-bit value; the upper
// half is not part of it. A slot ending in FFFFFFF9 gives -7 once cast to i32.
std::uint32_t n32(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

TEST(CXError, NewErrorIsClear) {
  CXError e(M);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(e.nGetModuleNumber(), 99u);
  EXPECT_EQ(e.dwGetRefCount(), 0u);
  // A text that was not set reads as an empty string and not as a null pointer, so callers may
  // print or compare it without a test.
  for (const wchar_t* psz : {e.pszGetUserMessage(), e.pszGetDebugMessage(), e.pszGetModName(), e.pszGetModVersion(),
                             e.pszGetFunctionName(), e.pszGetSystemErrorMessage(), e.pszGetTraitmentCaption(),
                             e.pszGetObjectName()}) {
    ASSERT_NE(psz, nullptr);
    EXPECT_STREQ(psz, L"");
  }
  EXPECT_EQ(e.nGetNbSubError(), 0);
  EXPECT_EQ(e.pclGetSubError(0), nullptr);
  EXPECT_EQ(e.dwGetIdCode(), 0xFFFFFFFFu);
  EXPECT_EQ(e.dwGetTypeVJFile(), 0u);
  EXPECT_EQ(e.nNumInfo(), 0u);
  EXPECT_EQ(e.nNumErrorId(), 0u);
  EXPECT_EQ(CXError(static_cast<const _stMyModuleInfo*>(nullptr)).nGetModuleNumber(), 0u);
}

TEST(CXError, PartsAreJoinedWithCRLF) {
  CXError e(M);
  e.AddUserMessage(L"A");
  e.AddUserMessage(L"B");
  EXPECT_STREQ(e.pszGetUserMessage(), L"A\r\nB");
  e.AddUserMessageFirst(L"C");
  EXPECT_STREQ(e.pszGetUserMessage(), L"C\r\nA\r\nB");
  // These three calls add no text but one separator between them: an empty part is not always
  // without trace, as the trailing CRLF shows.
  e.AddUserMessageNoFormat(nullptr);
  e.AddUserMessageNoFormat(L"");
  e.AddUserMessage(L"");
  EXPECT_STREQ(e.pszGetUserMessage(), L"C\r\nA\r\nB\r\n");
  e.RAZUserMessage();
  EXPECT_STREQ(e.pszGetUserMessage(), L"");
  e.AddUserMessageFirst(L"only");
  EXPECT_STREQ(e.pszGetUserMessage(), L"only");

  e.AddDebugMessageNoFormat(L"d1");
  e.AddDebugMessageNoFormat(nullptr);
  e.AddDebugMessageFirst(L"");
  e.AddDebugMessageFirst(L"d0");
  e.AddDebugMessagePrintf(L"<%s>=%d", L"k", 5);
  EXPECT_STREQ(e.pszGetDebugMessage(), L"d0\r\nd1\r\n<k>=5");
}

TEST(CXError, MessagesFromResources) {
  CXError e(M);
  e.AddUserMessage(M, 101, L"f.txt", 2);
  // The second call goes in front in both lists: text 100 before text 101, and id 100 at index 0
  // before id 101.
  e.AddUserMessageFirst(M, 100);
  EXPECT_STREQ(e.pszGetUserMessage(), L"First message\r\nFile <f.txt> not found (2 tries)");
  ASSERT_EQ(e.nNumErrorId(), 2u);
  EXPECT_EQ(e.nGetErrorId(0), 100u);
  EXPECT_EQ(e.nGetErrorId(1), 101u);
  EXPECT_STREQ(e.pszGetModName(), L"vjtest.dylib");
  EXPECT_STREQ(e.pszGetModVersion(), L"1.2.3");

  // Resource 99 cannot be loaded. Its id is recorded all the same, the user text stays as it was,
  // and the notice goes to the debug text.
  e.AddUserMessage(M, 99);
  EXPECT_EQ(e.nNumErrorId(), 3u);
  EXPECT_STREQ(e.pszGetUserMessage(), L"First message\r\nFile <f.txt> not found (2 tries)");
  EXPECT_STREQ(e.pszGetDebugMessage(), L"##(CXError)-Ressource <99> non chargée##");

  CXError d(M);
  errno = 0;
  d.AddDebugMessage(M, 106);
  const std::wstring s = d.pszGetDebugMessage();
  // Only the start is compared, since the error number after it is not fixed by the test; rfind
  // from position 0 answers 0 just when the text begins with the prefix.
  EXPECT_EQ(s.rfind(L"##(CXError)-Ressource <106> vide. LastError = <", 0), 0u) << s;
  d.AddDebugMessage(M, 0xFFFFFFFF);
  d.AddDebugMessage(M, 105, L"p", L"q");
  // Cutting off the first s.size() characters shows that the id 0xFFFFFFFF added nothing, not even
  // a separator, and that message 105 was appended.
  EXPECT_EQ(std::wstring(d.pszGetDebugMessage()).substr(s.size()), L"\r\nArguments p and q");
  EXPECT_EQ(d.nNumErrorId(), 0u);
  EXPECT_STREQ(d.pszGetModName(), L"");

  CXError y(M);
  y.SetSystemErrorMessage(M, 105, L"s", L"t");
  EXPECT_STREQ(y.pszGetSystemErrorMessage(), L"Arguments s and t");
  // For a system message the notice takes the place of the message itself: it replaces the earlier
  // text and leaves the debug text empty.
  y.SetSystemErrorMessage(M, 99);
  EXPECT_STREQ(y.pszGetSystemErrorMessage(), L"##(CXError)-Ressource <99> non chargée##");
  EXPECT_STREQ(y.pszGetDebugMessage(), L"");
}

TEST(CXError, InformationEntries) {
  CXError e(M);
  e.AddInfo(CXError::EIT_ITEMNAME, L"first");
  e.AddInfo(CXError::EIT_SRCFILE, L"src");
  // An entry of a kind already present is replaced in place: "second" takes index 0 and the count
  // stays 2. The null value that follows changes nothing.
  e.AddInfo(CXError::EIT_ITEMNAME, L"second");
  e.AddInfo(CXError::EIT_ITEMNAME, nullptr);
  ASSERT_EQ(e.nNumInfo(), 2u);
  CXError::eERRORINFOTYPE eType;
  const void* p = nullptr;
  e.GetInfo(0, &eType, &p);
  EXPECT_EQ(eType, CXError::EIT_ITEMNAME);
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"second");

  const i64 n64 = -1234567890123LL;
  const i32 n32Valeur = -7;
  e.AddInfo(CXError::EIT_RECNUM, &n64);
  e.AddInfo(CXError::EIT_BASECODE, &n32Valeur);
  i64 nLu = 0;
  // A 64-bit value is copied to the address found in p, so p must point to an i64 beforehand; a
  // 32-bit value, below, is written into p itself.
  p = &nLu;
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_RECNUM, &p));
  EXPECT_EQ(nLu, n64);
  p = nullptr;
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_BASECODE, &p));
  EXPECT_EQ(static_cast<i32>(n32(p)), -7);
  // A 32-bit value goes into the low 32 bits only: a 32-bit variable is safe.
  u32 nPetit = 0;
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_BASECODE, reinterpret_cast<const void**>(&nPetit)));
  EXPECT_EQ(static_cast<i32>(nPetit), -7);

  const auto nAvant = e.nNumInfo();
  e.AddInfo(CXError::EIT_RESERVE34, L"x");
  e.AddInfo(CXError::EIT_RESERVE35, L"x");
  e.AddInfo(static_cast<CXError::eERRORINFOTYPE>(43), L"x");
  EXPECT_EQ(e.nNumInfo(), nAvant);

  int nCible = 0, nAutre = 0;
  e.AddInfo(CXError::EIT_POINTEUR, &nCible);
  e.AddInfo(CXError::EIT_POINTEUR, &nAutre);
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_POINTEUR, &p));
  EXPECT_EQ(p, &nAutre);

  CInterfaceTest i1, i2;
  e.AddInfo(CXError::EIT_EXCEPTIONDOTNET, static_cast<IObjetCompteXError*>(&i1));
  EXPECT_EQ(i1.m_nRef, 1);
  // Replacing the interface releases the old one and takes a reference on the new one, so the
  // counts become 0 for i1 and 1 for i2.
  e.AddInfo(CXError::EIT_EXCEPTIONDOTNET, static_cast<IObjetCompteXError*>(&i2));
  EXPECT_EQ(i1.m_nRef, 0);
  EXPECT_EQ(i2.m_nRef, 1);
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_EXCEPTIONDOTNET, &p));
  EXPECT_EQ(p, static_cast<IObjetCompteXError*>(&i2));

  EXPECT_TRUE(e.bHasInfo(CXError::EIT_SRCFILE));
  e.DeleteInfo(CXError::EIT_SRCFILE);
  EXPECT_FALSE(e.bHasInfo(CXError::EIT_SRCFILE));
  int nIndice = -1;
  // Deleting an entry closes the gap: RECNUM was at index 2, behind ITEMNAME and SRCFILE, and is
  // now at 1. An index is not to be kept across a deletion.
  EXPECT_TRUE(e.__bGetInfoIndice(CXError::EIT_RECNUM, &nIndice));
  EXPECT_EQ(nIndice, 1);

  EXPECT_FALSE(e.__bGetXInfo(4));
  e.__SetXInfo(4 | 1, true);
  EXPECT_TRUE(e.__bGetXInfo(4));
  e.__SetXInfo(4, false);
  EXPECT_FALSE(e.__bGetXInfo(4));
  EXPECT_TRUE(e.__bGetXInfo(1));

  e.SetVMContext(L"Click on OK", L"WIN_Main", 3, 77, 12, 2);
  EXPECT_EQ(e.dwGetIdCode(), 77u);
  EXPECT_EQ(e.dwGetTypeVJFile(), 3u);
  EXPECT_EQ(e.wGetTraitmentLine(), 12);
  EXPECT_EQ(e.wGetTraitmentThread(), 2);
  EXPECT_STREQ(e.pszGetObjectName(), L"WIN_Main");
  // i1 and i2 are declared after e and so destroyed before it: the reference to i2 must be given
  // back here, while i2 exists. The count falling to 0 also shows that bGetInfo left no extra
  // reference for the caller to release.
  e.RAZ();
  EXPECT_EQ(i2.m_nRef, 0);
}

TEST(CXError, ResetClearsAllButTheModule) {
  CXError e(M);
  e.SetErrorLevel(CXError::ERRORLEVEL_3);
  e.AddUserMessage(L"u");
  e.AddDebugMessageNoFormat(L"d");
  e.AddInfo(CXError::EIT_ITEMNAME, L"i");
  e.SetSystemErrorMessage(5, L"s");
  e.SetFunctionName(L"HReadFirst", 2);
  e.SetDetailId(8);
  e.SetUserErrorCode(9001);
  e.SetUserErrorCode55(55);
  CXError sub(M);
  sub.AddUserMessage(L"sub");
  e.AddSubError(&sub);
  e.SetErrorLevel(CXError::ERRORLEVEL_3);  // same level: nothing
  EXPECT_STREQ(e.pszGetUserMessage(), L"u\r\nsub");
  // Going down to NONE amounts to a full reset: texts, entries, sub-errors and codes go, while the
  // module number stays until __RAZALL.
  e.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_STREQ(e.pszGetUserMessage(), L"");
  EXPECT_STREQ(e.pszGetDebugMessage(), L"");
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"");
  EXPECT_STREQ(e.pszGetFunctionName(), L"");
  EXPECT_EQ(e.nNumInfo(), 0u);
  EXPECT_EQ(e.nGetNbSubError(), 0);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
  EXPECT_EQ(e.nGetDetailId(), 0u);
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
  EXPECT_EQ(e.nGetUserErrorCode55(), 0);
  EXPECT_EQ(e.nGetFunctionSyntax(), 0);
  EXPECT_EQ(e.nGetModuleNumber(), 99u);
  e.__RAZALL();
  EXPECT_EQ(e.nGetModuleNumber(), 0u);
}

// Each part an error may hold, alone, then the reset: the reset finds it
// whichever it is (an empty error's reset tests all the texts at once
// before freeing any), and every part comes back empty (the sanitizer's
// leak report catches a text left allocated).
TEST(CXError, ResetFindsEachPartAlone) {
  struct STCas {
    const char* pszNom;
    void (*pfnRemplit)(CXError&);
  };
  // Static so that the lambdas in the table can reach it without a capture: a lambda with captures
  // does not convert to a plain function pointer.
  static CXError s_clSous(M);
  const STCas tabCas[] = {
      {"user message", [](CXError& e) { e.AddUserMessage(L"u"); }},
      {"debug message", [](CXError& e) { e.AddDebugMessageNoFormat(L"d"); }},
      {"function name", [](CXError& e) { e.SetFunctionName(L"HReadFirst", 2); }},
      {"caption and object", [](CXError& e) { e.SetVMContext(L"Click on OK", L"WIN_Main", 3, 77, 12, 2); }},
      {"object alone", [](CXError& e) { e.SetVMContext_OBSOLETE(L"WIN_Main"); }},
      {"system message", [](CXError& e) { e.SetSystemErrorMessage(5, L"s"); }},
      {"error id", [](CXError& e) { e.AddErrorId(7); }},
      {"info", [](CXError& e) { e.AddInfo(CXError::EIT_ITEMNAME, L"i"); }},
      {"sub-error", [](CXError& e) { e.AddSubErrorLight(&s_clSous); }},
      {"nothing", [](CXError&) {}},
  };
  s_clSous.AddUserMessage(L"sub");
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    // A fresh error for each case, so that no part filled by an earlier case can lead the reset to
    // the one under test.
    CXError e(M);
    st.pfnRemplit(e);
    e.RAZ();
    EXPECT_STREQ(e.pszGetUserMessage(), L"");
    EXPECT_STREQ(e.pszGetDebugMessage(), L"");
    EXPECT_STREQ(e.pszGetFunctionName(), L"");
    EXPECT_STREQ(e.pszGetTraitmentCaption(), L"");
    EXPECT_STREQ(e.pszGetObjectName(), L"");
    EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"");
    EXPECT_STREQ(e.pszGetModName(), L"");
    EXPECT_STREQ(e.pszGetModVersion(), L"");
    EXPECT_EQ(e.nNumErrorId(), 0u);
    EXPECT_EQ(e.nNumInfo(), 0u);
    EXPECT_EQ(e.nGetNbSubError(), 0);
    EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
    EXPECT_EQ(e.nGetFunctionSyntax(), 0);
    EXPECT_EQ(e.wGetTraitmentLine(), 0);
    EXPECT_EQ(e.wGetTraitmentThread(), 0);
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    // Filled again after the reset: the reset left it whole.
    st.pfnRemplit(e);
    e.RAZ();
    EXPECT_STREQ(e.pszGetUserMessage(), L"");
    EXPECT_EQ(e.nGetNbSubError(), 0);
  }
}

TEST(CXError, OnlyTheFirstSubErrorExtendsTheUserMessage) {
  CXError e(M), x(M), y(M), vide(M);
  e.AddUserMessage(L"A");
  x.AddUserMessage(L"X");
  y.AddUserMessage(L"Y");
  e.AddSubError(&x);
  e.AddSubError(&y);
  EXPECT_STREQ(e.pszGetUserMessage(), L"A\r\nX");
  ASSERT_EQ(e.nGetNbSubError(), 2);
  EXPECT_STREQ(e.pclGetSubError(1)->pszGetUserMessage(), L"Y");
  EXPECT_EQ(e.pclGetSubError(2), nullptr);
  EXPECT_EQ(e.pclGetSubError(-1), nullptr);
  EXPECT_STREQ(x.pszGetUserMessage(), L"X");  // copied, not moved

  CXError f(M);
  f.AddUserMessage(L"F");
  // An empty first sub-error still brings its separator, so the text ends in CRLF.
  f.AddSubError(&vide);
  EXPECT_STREQ(f.pszGetUserMessage(), L"F\r\n");

  CXError g(M), h(M);
  h.AddUserMessage(L"H");
  // This form moves the error instead of copying it: h is left empty and its text is found in g's
  // sub-error. It suits an error that the caller no longer needs.
  g.AddSubErrorLightNoUserMessage(&h);
  EXPECT_STREQ(g.pszGetUserMessage(), L"");
  EXPECT_STREQ(h.pszGetUserMessage(), L"");  // moved
  EXPECT_STREQ(g.pclGetSubError(0)->pszGetUserMessage(), L"H");
  EXPECT_EQ(g.pclGetSubError(0)->nGetModuleNumber(), 99u);
}

// Builds an error with every kind of content and two levels of sub-errors.
void Remplit(CXError& e, CObjetTest* pclObjet) {
  // VerifieContenu holds the expected values for what is built here: change the two together. The
  // user error number picks the message: 9002 shows 101, 9005 shows 105 and 9001 shows 100.
  e.SetUserError(M, 9002, L"data.fic", 4);
  e.SetUserErrorCode55(1234);
  e.AddDebugMessageNoFormat(L"debug");
  e.SetFunctionName(L"HAdd", 3);
  e.SetSystemErrorMessage(13, L"Permission denied");
  e.SetVMContext(L"Button click", L"BTN_OK", 5, 66, 40, 1);
  e.AddInfo(CXError::EIT_PATHFIC, L"/data/data.fic");
  // n is a local variable, so the error must hold a copy of the value: VerifieContenu reads 42
  // after this function has returned.
  const i64 n = 42;
  e.AddInfo(CXError::EIT_RECNUM, &n);
  e.AddInfo(CXError::EIT_DATAACCESS, pclObjet);
  CXError sub(M), sousSub(M);
  sousSub.SetUserError(M, 9001);
  sub.SetUserError(M, 9005, L"a", L"b");
  // The order matters: sub takes in sousSub's text before it is itself copied into e, and so e's
  // message ends up with all three texts joined by CRLF.
  sub.AddSubError(&sousSub);
  e.AddSubError(&sub);
}

void VerifieContenu(const CXError& e, const char* pszQuoi) {
  SCOPED_TRACE(pszQuoi);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(e.nGetUserErrorCode(), 9002u);
  EXPECT_EQ(e.nGetUserErrorCode55(), 1234);
  EXPECT_EQ(e.nGetDetailId(), 9002u);
  EXPECT_STREQ(e.pszGetUserMessage(), L"File <data.fic> not found (4 tries)\r\nArguments a and b\r\nFirst message");
  EXPECT_STREQ(e.pszGetDebugMessage(), L"debug");
  EXPECT_STREQ(e.pszGetFunctionName(), L"HAdd");
  EXPECT_EQ(e.nGetFunctionSyntax(), 3);
  EXPECT_STREQ(e.pszGetModName(), L"vjtest.dylib");
  EXPECT_STREQ(e.pszGetModVersion(), L"1.2.3");
  EXPECT_EQ(e.dwGetSystemErrorCode(), 13u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"Permission denied");
  EXPECT_STREQ(e.pszGetTraitmentCaption(), L"Button click");
  EXPECT_STREQ(e.pszGetObjectName(), L"BTN_OK");
  EXPECT_EQ(e.wGetTraitmentLine(), 40);
  EXPECT_EQ(e.wGetTraitmentThread(), 1);
  // The ids of the sub-errors are not gathered into the parent: of the messages 101, 105 and 100,
  // just 101 is listed.
  ASSERT_EQ(e.nNumErrorId(), 1u);
  EXPECT_EQ(e.nGetErrorId(0), 101u);
  EXPECT_EQ(e.dwGetIdCode(), 66u);
  EXPECT_EQ(e.dwGetTypeVJFile(), 5u);
  const void* p = nullptr;
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_PATHFIC, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"/data/data.fic");
  i64 n = 0;
  p = &n;
  ASSERT_TRUE(e.bGetInfo(CXError::EIT_RECNUM, &p));
  EXPECT_EQ(n, 42);
  ASSERT_EQ(e.nGetNbSubError(), 1);
  const CXError* pSub = e.pclGetSubError(0);
  EXPECT_EQ(pSub->nGetUserErrorCode(), 9005u);
  EXPECT_STREQ(pSub->pszGetUserMessage(), L"Arguments a and b\r\nFirst message");
  ASSERT_EQ(pSub->nGetNbSubError(), 1);
  EXPECT_EQ(pSub->pclGetSubError(0)->nGetUserErrorCode(), 9001u);
  EXPECT_STREQ(pSub->pclGetSubError(0)->pszGetUserMessage(), L"First message");
}

// nArguments tells how many arguments may be read; it has to be passed along because a va_list
// does not know its own length.
void CXET_PoseCompte(CXError& cl, unsigned nId, int nArguments, ...) {
  va_list args;
  va_start(args, nArguments);
  cl.SetUserErrorListCompte(M, nId, nArguments, args);
  va_end(args);
}

TEST(CXError, AUserErrorRaisedWithTooFewArgumentsKeepsItsPattern) {
  // Message 105 reads two strings: given none or one, none is read.
  for (int n : {0, 1}) {
    CXError e(M);
    CXET_PoseCompte(e, 9005, n, L"a");
    EXPECT_EQ(e.nGetUserErrorCode(), 9005u);
    EXPECT_STREQ(e.pszGetUserMessage(), L"Arguments %s and %s") << n;
  }
  CXError e(M);
  CXET_PoseCompte(e, 9005, 2, L"a", L"b");
  EXPECT_STREQ(e.pszGetUserMessage(), L"Arguments a and b");
}

// A message file's text of message 101, as the machine's callback gives it.
std::wstring& gsTexte101() {
  // The registered callback has no context argument, so the text it serves is kept in this static,
  // which the test changes before each case.
  static std::wstring s;
  return s;
}

// Answers the full length even when the text is cut to nCapacite, so the caller can tell: 10
// characters with room for 4 copy 4 and answer 10. A number other than 101 answers 0, which stands
// for no text.
int CXET_Texte101(unsigned n, wchar_t* pszBuffer, int nCapacite) {
  if (n != 101) return 0;
  const int nLongueur = static_cast<int>(gsTexte101().size());
  const int nCopie = nLongueur < nCapacite ? nLongueur : nCapacite;
  std::wmemcpy(pszBuffer, gsTexte101().data(), static_cast<std::size_t>(nCopie));
  pszBuffer[nCopie] = L'\0';
  return nLongueur;
}

TEST(CXError, AMessageFilesPatternThatReadsOtherArgumentsIsShownAsItStands) {
  // Message 101 ("File <%s> not found (%d tries)") is passed a text and an
  // integer, and a message file rewords it.
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"Fichier <%s> absent (%d essais)", L"Fichier <f.txt> absent (2 essais)"},
      {L"<%s> (%s essais)", L"<%s> (%s essais)"},        // a text where the integer stands
      {L"<%s> (%d essais) %s", L"<%s> (%d essais) %s"},  // one conversion too many
      {L"<%s>%n (%d)", L"<%s>%n (%d)"},                  // a conversion that writes
      {L"<%s> (%1111111122d)", L"<%s> (%1111111122d)"},  // a huge width
      {L"<%-4096s|%d>", nullptr},                        // the widest field: formatted
  };
  ASSERT_EQ(CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, reinterpret_cast<long>(&CXET_Texte101)), 1);
  for (const auto& c : cas) {
    gsTexte101() = c.pszTexte;
    // "f.txt" is 5 characters, padded on the right to 4096: 5 + 4091 spaces, then the bar, the 2
    // and the bracket. The null in the table stands for this long text.
    const std::wstring sAttendu =
        c.pszAttendu != nullptr ? c.pszAttendu : L"<f.txt" + std::wstring(4091, L' ') + L"|2>";
    CXError e(M);
    e.AddUserMessage(M, 101, L"f.txt", 2);
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()), sAttendu) << c.pszTexte;
    EXPECT_STREQ(e.pszGetDebugMessage(), L"") << c.pszTexte;
    // Through the error table (9002 shows message 101) and the other targets.
    CXError f(M, 9002u, L"f.txt", 2);
    EXPECT_EQ(f.nGetUserErrorCode(), 9002u);
    EXPECT_EQ(std::wstring(f.pszGetUserMessage()), sAttendu) << c.pszTexte;
    f.SetSystemErrorMessage(M, 101, L"f.txt", 2);
    EXPECT_EQ(std::wstring(f.pszGetSystemErrorMessage()), sAttendu) << c.pszTexte;
    CXError g(M);
    g.AddDebugMessage(M, 101, L"f.txt", 2);
    EXPECT_EQ(std::wstring(g.pszGetDebugMessage()), sAttendu) << c.pszTexte;
  }
  // Takes the callback away again, or later tests in the same process would read message 101 from
  // it. The loop uses EXPECT and not ASSERT, so a failed case cannot leave the function before
  // this.
  CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, 0);
  gsTexte101().clear();
}

TEST(CXError, CopyAcrossALibraryBoundaryLosesNothing) {
  int nDetruits = 0;
  auto* pclObjet = new CObjetTest(&nDetruits);
  // Keeps the object alive after the errors are gone, so that its count can still be read; without
  // it the last error to let go would destroy it.
  pclObjet->dwAddRef();  // the test's own reference
  {
    CXError source(M);
    Remplit(source, pclObjet);
    EXPECT_EQ(pclObjet->dwGetRefCount(), 2u);
    VerifieContenu(source, "source");

    CXError memeModule(M, source);
    EXPECT_EQ(memeModule.nGetModuleNumber(), 99u);
    EXPECT_EQ(pclObjet->dwGetRefCount(), 3u);  // the same library references the object
    VerifieContenu(memeModule, "copy, same module");

    // Module 28 is not 99: the object reference is left behind, so the count stays at 3, and the
    // copied sub-errors take the number 28 as well.
    CXError autre(&gstAutreModule, source);
    EXPECT_EQ(autre.nGetModuleNumber(), 28u);
    EXPECT_FALSE(autre.bHasInfo(CXError::EIT_DATAACCESS));  // never across libraries
    EXPECT_EQ(pclObjet->dwGetRefCount(), 3u);
    VerifieContenu(autre, "copy, other module");
    EXPECT_EQ(autre.pclGetSubError(0)->nGetModuleNumber(), 28u);
    VerifieContenu(source, "source after the copies");

    // Copy keeps the destination's sub-errors and adds the source's after them.
    CXError cible(&gstAutreModule);
    CXError sienne(&gstAutreModule);
    sienne.AddUserMessage(L"own");
    cible.AddSubError(&sienne);
    cible.Copy(source);
    EXPECT_EQ(cible.nGetNbSubError(), 2);
    EXPECT_STREQ(cible.pclGetSubError(0)->pszGetUserMessage(), L"own");
    cible.Copy(&cible);  // itself: nothing
    EXPECT_EQ(cible.nGetNbSubError(), 2);
  }
  EXPECT_EQ(pclObjet->dwGetRefCount(), 1u);
  EXPECT_EQ(pclObjet->dwRelease(), 0u);
  EXPECT_EQ(nDetruits, 1);
}

TEST(CXError, MoveAcrossALibraryBoundaryLosesNothing) {
  int nDetruits = 0;
  auto* pclObjet = new CObjetTest(&nDetruits);
  pclObjet->dwAddRef();
  {
    CXError source(M);
    Remplit(source, pclObjet);
    // The last argument asks for a move. The object reference cannot cross to module 28, yet the
    // source gives it up: the count falls from 2 to 1.
    CXError autre(&gstAutreModule, source, true);
    VerifieContenu(autre, "moved");
    EXPECT_FALSE(autre.bHasInfo(CXError::EIT_DATAACCESS));
    EXPECT_EQ(pclObjet->dwGetRefCount(), 1u);  // released, not carried over

    // The source is left clear, its module number kept.
    EXPECT_EQ(source.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    EXPECT_EQ(source.nGetModuleNumber(), 99u);
    EXPECT_EQ(source.nNumInfo(), 0u);
    EXPECT_EQ(source.nNumErrorId(), 0u);
    EXPECT_EQ(source.nGetNbSubError(), 0);
    EXPECT_EQ(source.nGetUserErrorCode(), 0u);
    EXPECT_EQ(source.nGetUserErrorCode55(), 0);
    EXPECT_EQ(source.dwGetSystemErrorCode(), 0u);
    EXPECT_EQ(source.nGetDetailId(), 0u);
    EXPECT_STREQ(source.pszGetUserMessage(), L"");
    EXPECT_STREQ(source.pszGetDebugMessage(), L"");
    EXPECT_STREQ(source.pszGetModName(), L"");

    CXError source2(M);
    Remplit(source2, pclObjet);
    // The number alone tells the library: 99u, given without the module's description, equals
    // source2's number, so the object entry is carried over. The count is 2 because the reference
    // changed hands instead of being doubled.
    CXError meme(99u, &source2, true);
    VerifieContenu(meme, "moved, same module");
    EXPECT_TRUE(meme.bHasInfo(CXError::EIT_DATAACCESS));
    EXPECT_EQ(pclObjet->dwGetRefCount(), 2u);
  }
  EXPECT_EQ(pclObjet->dwRelease(), 0u);
  EXPECT_EQ(nDetruits, 1);
}

TEST(CXError, CopyConstructorAndAssignment) {
  CXError source(M);
  source.SetUserError(M, 9001);
  CXError copie(source);
  // The copy constructor is given no module and leaves 0; assignment, below, keeps the number of
  // the destination, 28.
  EXPECT_EQ(copie.nGetModuleNumber(), 0u);
  EXPECT_EQ(copie.nGetUserErrorCode(), 9001u);
  CXError autre(&gstAutreModule);
  autre = source;
  EXPECT_EQ(autre.nGetModuleNumber(), 28u);
  EXPECT_STREQ(autre.pszGetUserMessage(), L"First message");
  autre.vCopy(&copie);
  EXPECT_EQ(autre.nGetUserErrorCode(), 9001u);
}

TEST(CXError, SystemErrors) {
  CXError e(M);
  // Code 0 means no error: it sets no text, and further down it clears the one already there.
  e.SetSystemErrorParam(0);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"");
  errno = ENOENT;
  e.SetSystemErrorParam(2);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 2u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"No such file or directory");
  errno = static_cast<int>(0x80000001);
  // The text comes from errno and not from the code passed, here 7, so errno must still hold the
  // failure when this is called.
  e.SetSystemErrorParam(7);
  // The three lowest values stand for errno 35.
  EXPECT_EQ(std::wstring(e.pszGetSystemErrorMessage()), plateforme::swUTF8VersWide(std::strerror(35)));
  e.SetSystemErrorParam(0);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"");

  e.SetSystemErrorMessageA("caf\xC3\xA9");
  EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"caf\u00E9");
  e.SetSystemErrorMessagePrintf(12u, L"%s:%d", L"x", 3);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 12u);
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"x:3");
  e.SetSystemError(4, L"four");
  EXPECT_STREQ(e.pszGetSystemErrorMessage(), L"four");
  e.SetSystemErrorForGetHostBy(9);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 9u);
  // The wording is not fixed by the test, which asks only that the earlier text was replaced.
  EXPECT_NE(std::wstring(e.pszGetSystemErrorMessage()), L"four");
}

class CFabriqueTest : public IGlobalFactory {
 public:
  int vnGetVersionIGlobalFactory() override { return 2; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError* pcl, int a, int b, int c) override {
    pcl->SetErrorLevel(CXError::ERRORLEVEL_3);
    pcl->AddDebugMessagePrintf(L"machine %d %d %d", a, b, c);
    return true;
  }
};

TEST(CXError, TheMachineFillsItsOwnErrors) {
  CFabriqueTest fabrique;
  IGlobalFactory* piAvant = CInformationDLL::ms_piGlobalFactory;
  // The pointer is global and fabrique lives on the stack: the earlier value must be put back
  // before the test returns, or later errors would call a destroyed object.
  CInformationDLL::ms_piGlobalFactory = &fabrique;
  CXError e(M);
  e.SetErrorNoMemory();
  EXPECT_STREQ(e.pszGetDebugMessage(), L"machine 100 0 0");
  CXError f(M);
  f.SetAnyError(nullptr, 1, 2, 3);
  EXPECT_STREQ(f.pszGetDebugMessage(), L"machine 1 2 3");
  CInformationDLL::ms_piGlobalFactory = nullptr;
  CXError g(M);
  g.SetErrorNoMemory();  // no machine: still an error
  EXPECT_EQ(g.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  CInformationDLL::ms_piGlobalFactory = piAvant;
}

TEST(CXError, SharedObjectsAreCounted) {
  // The count starts at 0, so two references bring it to 2. The release that answers 0 destroys
  // the object: pcl must be neither used nor deleted after it.
  auto* pcl = new CXError(M);
  pcl->dwAddRef();
  pcl->dwAddRef();
  EXPECT_EQ(pcl->dwRelease(), 1u);
  EXPECT_EQ(pcl->dwRelease(), 0u);  // destroyed
}

}  // namespace
}  // namespace vj
