// The engine's error helpers: translation of numbers, predicates, raising
// with the internal reference and filling the caller's error.
#include <gtest/gtest.h>

#include <cstddef>
#include <cwchar>
#include <string>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/MessageResources.h"

namespace vj {

namespace {

TEST(ErreursQB, TranslatesSystemFailuresBySystemError) {
  const struct {
    unsigned int nSysteme;
    unsigned int nAttendu;
  } cas[] = {{2, 70003}, {20, 70003}, {23, 70009}, {24, 70009}, {28, 70009}, {13, 70152},
             {30, 70152}, {12, 70151}, {99, 70150}, {0, 70150}};
  for (const auto& c : cas) {
    EXPECT_EQ(__nGetUserErrorCodeFromInternalUserErrorCode(0, c.nSysteme), c.nAttendu) << c.nSysteme;
    EXPECT_EQ(__nTransformSystemErrorCodeForUser(c.nSysteme), c.nAttendu) << c.nSysteme;
  }
}

TEST(ErreursQB, TranslatesInternalNumbersWhateverTheSystemError) {
  const struct {
    unsigned int nInterne;
    unsigned int nAttendu;
  } cas[] = {{70406, 70003}, {71305, 70100}, {72330, 70204}, {12345, 70199}, {70001, 70450}, {70003, 70450},
             {71301, 70100}, {71313, 70100}, {71314, 70199}, {71102, 70029}, {71104, 70029}, {71105, 70199},
             {28000002, 70208}, {28000001, 70350}, {56000001, 70209}, {76007, 70199}, {73519, 76007},
             {74402, 70500}, {70401, 70300}, {70414, 70300}, {70404, 70301}, {70413, 70303}, {71504, 70302},
             {71406, 70312}, {71509, 70314}, {70111, 71038}, {71038, 73050}};
  for (const auto& c : cas) {
    EXPECT_EQ(__nGetUserErrorCodeFromInternalUserErrorCode(c.nInterne, 0), c.nAttendu) << c.nInterne;
    EXPECT_EQ(__nGetUserErrorCodeFromInternalUserErrorCode(c.nInterne, 2), c.nAttendu) << c.nInterne;
  }
}

TEST(ErreursQB, ForeignErrorsKeepTheirNumberButTheManagedOnes) {
  CXError e(&gstMyModuleInfo7);
  e.InitModName(L"vj210sql.dylib");
  e.SetUserErrorCode(28000002);
  EXPECT_EQ(__nGetUserErrorCodeForUser(&e), 70208u);
  e.SetUserErrorCode(28000003);
  EXPECT_EQ(__nGetUserErrorCodeForUser(&e), 28000003u);
  EXPECT_EQ(__nTransformUserErrorCodeForUser(&e), 28000003u);
  // The engine's own name, in any case, translates.
  e.InitModName(L"VJ210QB.DYLIB");
  e.SetUserErrorCode(71311);
  EXPECT_EQ(__nTransformUserErrorCodeForUser(&e), 70100u);
  EXPECT_EQ(e.nGetUserErrorCode(), 70100u);
  EXPECT_EQ(e.nGetUserErrorCode55(), 100);
}

TEST(ErreursQB, Predicates) {
  EXPECT_FALSE(bLockRecordErrorCode(71310));
  EXPECT_TRUE(bLockErrorCode(71310));
  EXPECT_TRUE(bLockRecordErrorCode(71311));
  EXPECT_TRUE(bLockErrorCode(70909));
  EXPECT_FALSE(bLockErrorCode(71314));
  EXPECT_TRUE(__bErrorNotTested(70803));
  EXPECT_FALSE(__bErrorNotTested(70804));
  EXPECT_TRUE(__bErrorNeedIndexing(70314));
  EXPECT_TRUE(__bErrorManagedByQB(0));
  EXPECT_FALSE(__bErrorManagedByQB(28000003));
  EXPECT_TRUE(__bIsFileNotFound(20));
  EXPECT_FALSE(__bIsFileNotFound(13));
  EXPECT_TRUE(__bLockError(70100));
  EXPECT_TRUE(__bIntegrityError(70015));
  EXPECT_TRUE(__bDuplicatesError(70010));
}

TEST(ErreursQB, RaisesWithTheInternalReference) {
  try {
    xThrowError(5u, 12u, 70413u);
    FAIL();
  } catch (const _CXErrorModule7& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70413u);
    ASSERT_NE(e.pszGetDebugMessage(), nullptr);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=5.12\r\nModule=<VJQB>\r\nVersion=<21.0.124.5>"), nullptr);
  }
  try {
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(L"/tmp/a.fic"), 16u, 18u, 71301u);
    FAIL();
  } catch (const _CXErrorModule7& e) {
    const void* p = nullptr;
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_PATHFIC, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"/tmp/a.fic");
  }
  _CXErrorModule7 clCause(71311u);
  _CXErrorModule7 clSous(70003u);
  clCause.AddSubError(&clSous);
  try {
    xThrowError(5u, 7u, &clCause, 72502u);
    FAIL();
  } catch (const _CXErrorModule7& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72502u);
    ASSERT_EQ(e.nGetNbSubError(), 2);
    EXPECT_EQ(e.pclGetSubError(0)->nGetUserErrorCode(), 71311u);
    EXPECT_EQ(e.pclGetSubError(0)->nGetNbSubError(), 0);
    EXPECT_EQ(e.pclGetSubError(1)->nGetUserErrorCode(), 70003u);
  }
}

// Runs f, which raises, and gives back the user message of what it raised.
template <class F>
std::wstring EQBT_sMessage(F f) {
  try {
    f();
  } catch (const CXError& e) {
    return e.pszGetUserMessage() != nullptr ? e.pszGetUserMessage() : L"";
  }
  ADD_FAILURE() << "nothing raised";
  return L"";
}

TEST(ErreursQB, AnErrorRaisedWithoutItsArgumentsShowsItsTextUnformatted) {
  const std::wstring sBrut = L"The table %s is not described in the analysis %s.";
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, 70117u); }), sBrut);
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, 70117u, L"Client"); }), sBrut);
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(L"dbg", 70117u); }), sBrut);
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(L"/a"), 1u, 2u, 70117u); }),
            sBrut);
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, static_cast<const CXError*>(nullptr), 70117u); }), sBrut);
  EXPECT_EQ(EQBT_sMessage([] { throw _CXErrorModule7(70117u); }), sBrut);
  EXPECT_EQ(EQBT_sMessage([] { throw _CXErrorModule7(L"dbg", 70116u); }),
            L"The table %s is unknown: no analysis is open to describe it.");
  _CXErrorModule7 e;
  EXPECT_FALSE(bSetErrorForKL_And_RetFALSE(&e, 5u, 2u, 70117u));
  EXPECT_EQ(std::wstring(e.pszGetUserMessage()), sBrut);
  // Given as the callers give them, the arguments are named.
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, 70117u, L"Client", L"/p/app.wdd"); }),
            L"The table Client is not described in the analysis /p/app.wdd.");
  EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, 70116u, L"Client"); }),
            L"The table Client is unknown: no analysis is open to describe it.");
}

TEST(ErreursQB, FillsTheCallersErrorAndAnswersFalse) {
  EXPECT_FALSE(bSetErrorForKL_And_RetFALSE(nullptr, 5u, 2u, 70401u));
  _CXErrorModule7 e;
  EXPECT_FALSE(bSetErrorForKL_And_RetFALSE(&e, 5u, 2u, 70401u));
  EXPECT_EQ(e.nGetUserErrorCode(), 70300u);
  EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=5.2"), nullptr);
  _CXErrorModule7 f;
  EXPECT_FALSE(bSetGPFForKL_And_RetFALSE(10u, 1u, &f));
  EXPECT_EQ(f.nGetUserErrorCode(), 70199u);  // 72326 is in no row of the table
  EXPECT_NE(std::wcsstr(f.pszGetDebugMessage(), L"##InternalError##"), nullptr);
  _CXErrorModule7 src(72330u);
  _CXErrorModule7 dst;
  EXPECT_FALSE(bSetErrorForKL_And_RetFALSE(&src, &dst));
  EXPECT_EQ(dst.nGetUserErrorCode(), 70204u);
}

// A message file's text of message 127 (the record of a table that does not
// exist, error 70412), as the machine's callback gives it.
std::wstring& gsTexte127() {
  static std::wstring s;
  return s;
}

int EQBT_Texte127(unsigned n, wchar_t* pszBuffer, int nCapacite) {
  if (n != 127) return 0;
  const int nLongueur = static_cast<int>(gsTexte127().size());
  const int nCopie = nLongueur < nCapacite ? nLongueur : nCapacite;
  std::wmemcpy(pszBuffer, gsTexte127().data(), static_cast<std::size_t>(nCopie));
  pszBuffer[nCopie] = L'\0';
  return nLongueur;
}

TEST(ErreursQB, AMessageFilesPatternThatReadsOtherArgumentsIsShownAsItStands) {
  // The engine passes the record number as a 64-bit integer and the table's name.
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } cas[] = {
      {L"L'enregistrement %lld de %s n'existe pas.", L"L'enregistrement 9000000000 de CLIENT n'existe pas."},
      {L"Enregistrement %d de %s", L"Enregistrement 410065408 de CLIENT"},  // the integer's low half, as before
      {L"Enregistrement %s de %lld", L"Enregistrement %s de %lld"},         // kinds exchanged
      {L"Enregistrement %lld de %s, %s", L"Enregistrement %lld de %s, %s"},  // one conversion too many
      {L"Enregistrement %lld%n de %s", L"Enregistrement %lld%n de %s"},      // a conversion that writes
      {L"Enregistrement %1111111122lld de %s", L"Enregistrement %1111111122lld de %s"},  // a huge width
  };
  gpfnLoadStringVJM.store(&EQBT_Texte127);
  for (const auto& c : cas) {
    gsTexte127() = c.pszTexte;
    EXPECT_EQ(EQBT_sMessage([] { xThrowError(1u, 2u, 70412u, 9000000000LL, L"CLIENT"); }), c.pszAttendu)
        << c.pszTexte;
    CXError e(&gstMyModuleInfo7);
    EXPECT_FALSE(bSetErrorForKL_And_RetFALSE(&e, 1u, 2u, 70412u, 9000000000LL, L"CLIENT"));
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()), c.pszAttendu) << c.pszTexte;
    _CXErrorModule7 clPose(70412u, 9000000000LL, L"CLIENT");
    EXPECT_EQ(std::wstring(clPose.pszGetUserMessage()), c.pszAttendu) << c.pszTexte;
  }
  gpfnLoadStringVJM.store(nullptr);
  gsTexte127().clear();
}

}  // namespace

}  // namespace vj
