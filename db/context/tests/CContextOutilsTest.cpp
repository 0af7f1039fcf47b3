// The small routines of the engine context: the call of a language
// procedure through its machine, the checks of constant texts and of
// record numbers, the state of an old-syntax browse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/context/CConvertConst.h"
#include "db/context/CContext.h"
#include "db/context/CKLParseCtx.h"
#include "db/context/CXCallMethodVM.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// A machine that notes what a call asks of it.
class CXCallT_VM final : public CVMSansEffet {
 public:
  // The count starts at 0 and owns nothing: reaching zero deletes nothing, so a test can still
  // read it once the call object is gone.
  void AddRef() override { ++m_nReferences; }
  void Release() override { --m_nReferences; }
  void ParamOptionnel() override { m_tabVus.push_back(L"optional"); }
  bool bPushParam(const CAny*, CXError*) override {
    m_tabVus.push_back(L"push");
    return true;
  }
  void SetCAnyForReturnValue(CAny*) override { m_tabVus.push_back(L"return"); }
  // Number and value both go into the text, so "action 16 2" reads as action 16 with value 2.
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override {
    m_tabVus.push_back(L"action " + std::to_wstring(nAction) + L" " + std::to_wstring(nValeur));
    return 0;
  }
  // The answer is true even when the error level is raised, so a call that fails here can only
  // have failed on the error.
  bool bExecuteTraitement(IAppelMethode*, int nParametres, CXError* pclErreur, int) override {
    m_tabVus.push_back(L"run " + std::to_wstring(nParametres));
    if (m_bErreur) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    return true;
  }
  void AnnuleExecution(int n) override { m_tabVus.push_back(L"cancel " + std::to_wstring(n)); }
  int m_nReferences = 0;
  bool m_bErreur = false;
  std::vector<std::wstring> m_tabVus;
};

}  // namespace

TEST(CXCallMethodVM, ACallNotifiesItsKindRunsThePushedParametersAndTheErrorDecides) {
  CXCallT_VM clVM;
  {
    // This block passes true as the fourth argument and its trace opens with "optional"; the block
    // with kind 0 passes false and has no such entry.
    CXCallMethodVM cl(nullptr, &clVM, true, true, 2);
    EXPECT_EQ(clVM.m_nReferences, 1);
    CAny clParametre;
    CAny clResultat;
    EXPECT_TRUE(cl.bPushParam(&clParametre));
    EXPECT_TRUE(cl.bPushParam(&clParametre));
    EXPECT_TRUE(cl.bCall(&clResultat));
    clVM.m_bErreur = true;
    // No result is handed over this time, hence no "return" entry, and the two parameters were
    // used up by the first run, hence "run 0". The closing "action 17 2" is still expected
    // although the run ends in error.
    EXPECT_FALSE(cl.bCall(nullptr));
  }
  // The inner block ends first so that the call object's destructor has given back its reference.
  EXPECT_EQ(clVM.m_nReferences, 0);
  EXPECT_EQ(clVM.m_tabVus, (std::vector<std::wstring>{L"optional", L"push", L"push", L"return", L"action 16 2",
                                                      L"run 2", L"action 17 2", L"action 16 2", L"run 0",
                                                      L"action 17 2"}));
  // Parameters never run are cancelled; kind 0 has no notice.
  clVM.m_tabVus.clear();
  clVM.m_bErreur = false;
  {
    CXCallMethodVM cl(nullptr, &clVM, true, false, 0);
    CAny clParametre;
    cl.bPushParam(&clParametre);
  }
  EXPECT_EQ(clVM.m_tabVus, (std::vector<std::wstring>{L"push", L"cancel 1"}));
  // Without machine, the flag answers.
  EXPECT_FALSE(CXCallMethodVM(nullptr, nullptr, true, false, 2).bCall(nullptr));
  // The third argument decides: true makes the call fail, false lets it succeed though nothing is
  // run.
  EXPECT_TRUE(CXCallMethodVM(nullptr, nullptr, false, false, 2).bCall(nullptr));
}

TEST(CConvertConst, RightsListsAndMetaReadTexts) {
  // The result is the number of codes, each closed by its own "#": two for READ#WRITE#, one for
  // ALL#.
  EXPECT_EQ(CConvertConst::dwxCheckRightsOptions(L"READ#WRITE#", false), 2u);
  EXPECT_EQ(CConvertConst::dwxCheckRightsOptions(L"ALL#", false), 1u);
  // In turn: an empty first code, a last code left unclosed, no code and no text.
  for (const wchar_t* psz : {L"#READ#", L"READ#WRITE", L"", static_cast<const wchar_t*>(nullptr)})
    EXPECT_EQ(test::nErreurDe([&] { CConvertConst::dwxCheckRightsOptions(psz, false); }), 72302u);
  // Refused when changing: the code ALL wherever it stands, not a code
  // that merely ends with those letters.
  struct STCas {
    // An nErreur of 0 means that no error is raised.
    const wchar_t* pszDroits;
    unsigned int nErreur;
    unsigned int nDroits;
  };
  // In BALL#ALL# the first "ALL#" met is only the tail of BALL, so a search has to go on past it
  // to find the real code.
  for (const STCas& st : {STCas{L"READ#ALL#", 72302, 0}, STCas{L"ALL#READ#", 72302, 0}, STCas{L"ALL#", 72302, 0},
                          STCas{L"INSTALL#", 0, 1}, STCas{L"READ#INSTALL#WRITE#", 0, 3}, STCas{L"BALL#ALL#", 72302, 0}}) {
    // A refused text throws before the assignment, so n keeps this 0, which is the nDroits of the
    // refused rows.
    unsigned int n = 0;
    EXPECT_EQ(test::nErreurDe([&] { n = CConvertConst::dwxCheckRightsOptions(st.pszDroits, true); }), st.nErreur)
        << st.pszDroits;
    EXPECT_EQ(n, st.nDroits) << st.pszDroits;
  }
  for (const wchar_t* psz : {L"A#", L"C#", L"F#"})
    EXPECT_EQ(test::nErreurDe([&] { CConvertConst::xCheckMetaRead(psz); }), 0u);
  // One capital letter and one "#" are needed: a missing or doubled "#", a small letter, the
  // letter G and a null text are all refused.
  for (const wchar_t* psz : {L"G#", L"A", L"A##", L"a#", static_cast<const wchar_t*>(nullptr)})
    EXPECT_EQ(test::nErreurDe([&] { CConvertConst::xCheckMetaRead(psz); }), 72302u);
}

TEST(CKLParseCtx, NamesAreCopiesAndTheHeldTextIsKept) {
  CKLParseCtx cl;
  EXPECT_EQ(cl.nGetPosition(), -1);
  std::wstring s = L"Client";
  cl.SetTableName(s.c_str());
  s = L"Autre";
  EXPECT_STREQ(cl.pszGetTableName(), L"Client");
  // The source is the object's own text: releasing or emptying it before the copy is made would
  // lose the name.
  cl.SetTableName(cl.pszGetTableName());
  EXPECT_STREQ(cl.pszGetTableName(), L"Client");
  cl.SetItemName(L"IDClient");
  // A null name clears the earlier one, and the getter then gives an empty text, not a null
  // pointer.
  cl.SetItemName(nullptr);
  EXPECT_STREQ(cl.pszGetItemName(), L"");
}

TEST(NumerosEnregistrement, NegativeRecordNumbersAreRefused) {
  EXPECT_EQ(test::nErreurDe([] { CContext::xCheckNumeroDeplacement(-1); }), 72305u);
  EXPECT_EQ(test::nErreurDe([] { CContext::xCheckNumeroDeplacement(0); }), 0u);
  try {
    // Caught by hand because the message is checked too: it must quote the refused number. Reading
    // has its own code, 72304, where a move has 72305.
    CContext::xCheckNumeroLecture(-3);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 72304u);
    EXPECT_NE(std::wstring(cl.pszGetUserMessage()).find(L"-3"), std::wstring::npos);
  }
  EXPECT_EQ(test::nErreurDe([] { CContext::xCheckNumeroLecture(5); }), 0u);
}

}  // namespace vj
