// The error state of the engine context: untested duplicates, integrity,
// lock and password errors refuse the next call, the error functions that
// count as tests, the navigation among sub-errors, the information texts,
// the modification-conflict state, saved error states and table names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::ContexteQB;

// The language function, treatment and line a test says are running.
class CCtxErrTSource final : public CContext::ISourceAppel {
 public:
  // The pointer goes into the member string, so it holds until a test next changes m_sFonction.
  const wchar_t* vpszGetFonction() override { return m_sFonction.c_str(); }
  const wchar_t* vpszGetTraitement() override { return m_sTraitement.c_str(); }
  unsigned int vnGetLigne() override { return m_nLigne; }
  std::wstring m_sFonction = L"HAjoute";
  std::wstring m_sTraitement = L"Click BTN_OK";
  unsigned int m_nLigne = 12;
};

// A call whose body raises the engine error of that internal number (with
// a table name argument for its message), or nothing for 0.
bool CtxErrT_bAppel(CContext& cl, unsigned int nErreur) {
  // The body fails by throwing, which bOperation turns into false. With 0 it cannot fail, so a
  // false then means that the context refused the call.
  CContext::STAppel st;
  return cl.bOperation(st, [nErreur](CContext::STAppel&) {
    // 70901 has its own branch because it is raised with more message arguments than the others: a
    // count, key values, and two table and item pairs.
    if (nErreur == 70901) xThrowError(2, 1, nErreur, 1, L"1", L"Client", L"IDClient", L"Commande", L"IDClient");
    if (nErreur != 0) xThrowError(2, 1, nErreur, L"Client");
    return true;
  });
}

// Errors are raised by the engine's number and read back by the program's: raising 70907 makes
// nErreur() and bHErreur give 70010. nErreurLevee() gives the number of the error actually raised,
// such as 72307 for a refusal.
constexpr unsigned int kCTXERRT_DOUBLON = 70907;    // 70010 for the program
constexpr unsigned int kCTXERRT_INTEGRITE = 70901;  // 70015
constexpr unsigned int kCTXERRT_MOTDEPASSE = 70407;  // 70022

// The context is given the address of m_clSource, so a test that changes its fields changes what
// the next refusal says, without setting the source again.
class ErreursContexte : public ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    ctx().SetSourceAppel(&m_clSource);
  }
  std::wstring sMessage() { return ctx().pclGetContextError()->pszGetUserMessage(); }
  CCtxErrTSource m_clSource;
};

}  // namespace

TEST_F(ErreursContexte, AnUntestedErrorRefusesTheNextCallNamingItsFunctionThenCallsRunAgain) {
  // nErreur is raised by the first call; nLevee and nUtilisateur are the engine's and the
  // program's numbers of the refusal that the second call must give.
  struct STCas {
    unsigned int nErreur;
    unsigned int nLevee;
    unsigned int nUtilisateur;
  };
  for (const STCas& st : {STCas{kCTXERRT_DOUBLON, 72307, 70802}, STCas{kCTXERRT_INTEGRITE, 72308, 70801},
                          STCas{kCTXERRT_MOTDEPASSE, 72310, 70803}}) {
    EXPECT_FALSE(CtxErrT_bAppel(ctx(), st.nErreur));
    EXPECT_EQ(nNiveau(), 2);
    // This body raises nothing, so the failure is the refusal itself, one level higher (3, not 2).
    // For 70907 it is 72307, shown as 70802. The refusal also uses up the pending error: the third
    // call runs although nothing was tested.
    EXPECT_FALSE(CtxErrT_bAppel(ctx(), 0)) << st.nErreur;
    EXPECT_EQ(nErreurLevee(), st.nLevee);
    EXPECT_EQ(nErreur(), st.nUtilisateur);
    EXPECT_EQ(nNiveau(), 3);
    EXPECT_NE(sMessage().find(L"'HAjoute' "), std::wstring::npos) << sMessage();
    EXPECT_NE(sMessage().find(L"line 12 of Click BTN_OK"), std::wstring::npos) << sMessage();
    EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetDebugMessage()).find(L"=3.10"), std::wstring::npos);
    EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));
  }
  // Without treatment, no line; without function name, no quotes.
  m_clSource.m_sFonction.clear();
  // m_nLigne is still 12 here: an empty treatment is enough to leave the line out of the message.
  m_clSource.m_sTraitement.clear();
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), 0));
  EXPECT_EQ(sMessage().find(L"line"), std::wstring::npos) << sMessage();
  EXPECT_EQ(sMessage().find(L"'"), std::wstring::npos) << sMessage();
}

TEST_F(ErreursContexte, TestingTheErrorOfItsKindClearsItAndOnlyThat) {
  bool b = false;
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_DOUBLON), 1);
  // The return value says that the question could be asked, and b holds the answer. Asking about
  // another kind gives false in b and leaves the duplicate pending, as the refusal further down
  // proves.
  EXPECT_TRUE(ctx().bHErreurIntegrite(&b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(ctx().bHErreurBlocage(&b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(ctx().bErreurTestee(CContext::eGENRE_DOUBLON));
  EXPECT_TRUE(ctx().bHErreurDoublon(&b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));

  int n = 0;
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  // 2000 reads the main error whatever its kind, and that counts as testing it, so the next call
  // runs.
  EXPECT_TRUE(ctx().bHErreur(&n, 2000));
  EXPECT_EQ(n, 70010);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));

  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  EXPECT_TRUE(ctx().bHErreurIntegrite(&b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), 0));
  EXPECT_EQ(nErreurLevee(), 72307u);

  // The old-syntax form, and the information function for every kind.
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  EXPECT_TRUE(ctx().bHDoublon(&b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_INTEGRITE));
  wchar_t* psz = nullptr;
  EXPECT_TRUE(ctx().bHErreurInfo(&psz, 1070));
  // The text belongs to the caller, who gives it back with std::free or with the context's
  // FreeMemory.
  std::free(psz);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));
}

TEST_F(ErreursContexte, NavigationAmongSubErrors) {
  int n = -1;
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), 72302));
  // Without sub-errors, asking for the first (2002) or the last (2003) still succeeds and gives 0.
  // A navigation value outside the range, like 2006, makes the function itself fail.
  EXPECT_TRUE(ctx().bHErreur(&n, 2002));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ctx().bHErreur(&n, 2003));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ctx().bHErreur(&n, 2000));
  EXPECT_EQ(n, 70501);
  EXPECT_FALSE(ctx().bHErreur(&n, 2006));
  EXPECT_EQ(nErreurLevee(), 72302u);

  // An error with two sub-errors.
  CContext::STAppel st;
  // The return type is written out because the body leaves by the throw and has no return
  // statement from which bool could be deduced.
  EXPECT_FALSE(ctx().bOperation(st, [](CContext::STAppel&) -> bool {
    _CXErrorModule7 clPremiere(72117u);
    clPremiere.SetUserErrorCode(70211);
    _CXErrorModule7 clSeconde(72302u);
    clSeconde.SetUserErrorCode(70501);
    _CXErrorModule7 cl(72119u);
    cl.AddSubError(&clPremiere);
    cl.AddSubError(&clSeconde);
    xThrowError(&cl, 0);
  }));
  // Read before navigating, since no program number is set for 72119 here and the last two steps
  // must come back to this one.
  const int nPrincipale = static_cast<int>(nErreur());
  struct STPas {
    int nNavigation;
    int nAttendu;
  };
  // The context remembers its position, so the order of the steps matters. 2004 from the second
  // sub-error gives 0 but does not move past it: the 2005 that follows gives the first one, 70211.
  // One more 2005 gives 0, 2003 jumps to the last, and 2001 and 2000 return to the main error.
  for (const STPas& stPas : {STPas{2002, 70211}, STPas{2004, 70501}, STPas{2004, 0}, STPas{2005, 70211},
                             STPas{2005, 0}, STPas{2003, 70501}, STPas{2001, nPrincipale}, STPas{2000, nPrincipale}}) {
    EXPECT_TRUE(ctx().bHErreur(&n, stPas.nNavigation));
    EXPECT_EQ(n, stPas.nAttendu) << stPas.nNavigation;
  }
}

TEST_F(ErreursContexte, InformationTexts) {
  // A non-null start value shows that the failed call writes null itself. It must never reach
  // free.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  EXPECT_FALSE(ctx().bHErreurInfo(&psz, 1080));
  EXPECT_EQ(psz, nullptr);
  CContext::STAppel st;
  st.pszTable = L"Client";
  // The 42 read below shows that this body ran and was not refused for the pending duplicate: the
  // information call above counts as a test even though it failed.
  EXPECT_FALSE(ctx().bOperation(st, [](CContext::STAppel&) -> bool {
    _CXErrorModule7 cl(72302u);
    const i64 nEnr = 42;
    cl.AddInfo(CXError::EIT_RECNUM, &nEnr);
    xThrowError(&cl, 0);
  }));
  struct STCas {
    int nInfo;
    const wchar_t* pszAttendu;  // null: none
  };
  // The error is given only a record number; the table name comes from st.pszTable. An absent text
  // makes the call fail with null (1072), whereas 1078 succeeds with "0".
  for (const STCas& stCas : {STCas{1080, L"42"}, STCas{1071, L"Client"}, STCas{1072, nullptr},
                             STCas{1078, L"0"}}) {
    psz = nullptr;
    EXPECT_EQ(ctx().bHErreurInfo(&psz, stCas.nInfo), stCas.pszAttendu != nullptr) << stCas.nInfo;
    if (stCas.pszAttendu != nullptr && psz != nullptr) EXPECT_STREQ(psz, stCas.pszAttendu);
    if (stCas.pszAttendu == nullptr) EXPECT_EQ(psz, nullptr);
    std::free(psz);
  }
  // The full message appends the system's.
  CContext::STAppel stSysteme;
  EXPECT_FALSE(ctx().bOperation(stSysteme, [](CContext::STAppel&) -> bool {
    _CXErrorModule7 cl(72302u);
    cl.SetSystemErrorMessage(2, L"No such file");
    xThrowError(&cl, 0);
  }));
  EXPECT_TRUE(ctx().bHErreurInfo(&psz, 1081));
  const std::wstring sComplet = psz;
  std::free(psz);
  // Position 0: the full text starts with the user message, and the system's part follows on a new
  // line.
  EXPECT_EQ(sComplet.find(ctx().pclGetContextError()->pszGetUserMessage()), 0u);
  EXPECT_NE(sComplet.find(L"\r\nSystem message: No such file"), std::wstring::npos) << sComplet;
  EXPECT_TRUE(ctx().bHErreurInfo(&psz, 1089));
  EXPECT_NE(std::wstring(psz).find(L"72302"), std::wstring::npos);
  // Given back through the context, which leaves its error alone.
  ctx().FreeMemory(psz);
  ctx().FreeMemory(nullptr);
  EXPECT_EQ(nErreurLevee(), 72302u);
  psz = nullptr;
  EXPECT_FALSE(ctx().bHErreurInfo(&psz, 1095));
  EXPECT_EQ(nErreurLevee(), 72302u);
}

TEST_F(ErreursContexte, ModificationConflictKindsOutsideTheirRangeAreRefused) {
  int nEtat = 0;
  // nEtat starts at 0, so the 64 below was written by the refused call too.
  EXPECT_FALSE(ctx().bHErreurEtatModification(&nEtat, L"Client", 2013));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nEtat, 64);
  CAny cl;
  EXPECT_FALSE(ctx().bHErreurModification(&cl, L"Client", L"Nom", 0, 2009));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // In range, on a table without conflict: the state stays 64.
  EXPECT_TRUE(ctx().bHErreurEtatModification(&nEtat, L"Client", 2010));
  EXPECT_EQ(nEtat, 64);
}

TEST_F(ErreursContexte, ASavedErrorStateComesBackWithItsFlags) {
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  CXError* pclSauve = nullptr;
  // Saved while the duplicate is still untested, so the pending flag is part of what is saved.
  ASSERT_TRUE(ctx().bGetErrorContext(&pclSauve));
  ASSERT_NE(pclSauve, nullptr);
  bool b = false;
  // Without this test the next call would be refused, and the flag could not be seen at 0 before
  // the restore.
  ctx().bHErreurDoublon(&b);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));
  EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_DOUBLON), 0);
  // Takes the saved error over and nulls the caller's pointer. The duplicate is pending again, so
  // the next call is refused with 72307 although it was tested before the restore.
  ctx().SetErrorContext(&pclSauve);
  EXPECT_EQ(pclSauve, nullptr);
  EXPECT_EQ(nErreur(), 70010u);
  EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_DOUBLON), 1);
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), 0));
  EXPECT_EQ(nErreurLevee(), 72307u);
  // The pointer is null by now, which the function has to accept.
  ctx().FreeErrorContext(&pclSauve);
}

TEST_F(ErreursContexte, TableNamesOfErrors) {
  _CXErrorModule7 cl(72302u);
  ctx().__SetError_LogicalTableName(&cl, L"Client");
  // The first name recorded stays: a later one does not replace it, and "*" is not recorded at
  // all.
  ctx().__SetError_LogicalTableName(&cl, L"Autre");
  const void* p = nullptr;
  ASSERT_TRUE(cl.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"Client");
  _CXErrorModule7 clEtoile(72302u);
  ctx().__SetError_LogicalTableName(&clEtoile, L"*");
  EXPECT_FALSE(clEtoile.bHasInfo(CXError::EIT_LOGICALTABLENAME));
  // A changed table name replaces the old one in the message too.
  _CXErrorModule7 clChange;
  clChange.AddUserMessageNoFormat(L"Table CLIENT is locked, CLIENT cannot be written.");
  clChange.AddInfo(CXError::EIT_LOGICALTABLENAME, L"CLIENT");
  // The new name comes first, then the old one, which is matched without regard to case: "client"
  // finds "CLIENT" and both places in the message change. A name other than the recorded one, like
  // "Autre" below, changes nothing.
  ctx().__ChangeErrorUpdateTableKL(L"Client2", L"client", &clChange);
  EXPECT_STREQ(clChange.pszGetUserMessage(), L"Table Client2 is locked, Client2 cannot be written.");
  ASSERT_TRUE(clChange.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"Client2");
  ctx().__ChangeErrorUpdateTableKL(L"Client3", L"Autre", &clChange);
  EXPECT_STREQ(clChange.pszGetUserMessage(), L"Table Client2 is locked, Client2 cannot be written.");
}

TEST_F(ErreursContexte, OnlyALostServerConnectionIsCaughtForACopyAndTheContextErrorStays) {
  _CXErrorModule7 cl(72302u);
  EXPECT_FALSE(ctx().bCatchCnxError(&cl));
  EXPECT_EQ(cl.nGetUserErrorCode(), 72302u);
  // A lost connection goes through the catch routine (no assistance
  // answers here: no retry); both errors come back as they were.
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  // The context holds an untested duplicate at this point, so the checks below can tell whether
  // the catch routine replaced that error or cleared its flag.
  _CXErrorModule7 clPerdue;
  clPerdue.SetUserError(&gstMyModuleInfo7, 73201, L"serveur");
  EXPECT_FALSE(ctx().bCatchCnxError(&clPerdue));
  EXPECT_EQ(clPerdue.nGetUserErrorCode(), 73201u);
  EXPECT_EQ(nErreur(), 70010u);
  EXPECT_EQ(ctx().nGetQBVarGenre(CContext::eGENRE_DOUBLON), 1);
}

TEST_F(ErreursContexte, APasswordErrorIsTestedByItsOwnFunction) {
  bool b = true;
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_MOTDEPASSE));
  EXPECT_TRUE(ctx().bHErreurDoublon(&b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(ctx().bHErreurMotDePasse(&b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(CtxErrT_bAppel(ctx(), 0));
  // Testing cleared the kind, so asking again still succeeds but now answers false.
  EXPECT_TRUE(ctx().bHErreurMotDePasse(&b));
  EXPECT_FALSE(b);
}

TEST_F(ErreursContexte, AFullCopyKeepsTheUntestedErrorALightOneStartsClean) {
  EXPECT_FALSE(CtxErrT_bAppel(ctx(), kCTXERRT_DOUBLON));
  for (const unsigned int nOptions : {0u, CQBManager::kCOPIE_LEGERE}) {
    // Filled by the copy with each original's address and that of its duplicate, hence the hash
    // and comparison on pointers. Looking up the original's error must give the copy's.
    CHashTableBounce clCopies(CQBManager::kTAILLE_TABLE_COPIES);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    CContext clCopie(9);
    clCopie.vxCopyContext(&ctx(), &clCopies, nullptr, nOptions);
    if (nOptions == 0) {
      EXPECT_EQ(clCopie.pclGetError()->nGetUserErrorCode(), 70010u);
      void* p = nullptr;
      EXPECT_TRUE(clCopies.bGetElement(ctx().pclGetError(), &p, nullptr));
      EXPECT_EQ(p, clCopie.pclGetError());
      // The refusal takes place in the copy, so the original's duplicate is still pending for the
      // light round. The copy was never given a call source here, yet its message names HAjoute:
      // the source came with the copy.
      EXPECT_FALSE(CtxErrT_bAppel(clCopie, 0));
      EXPECT_EQ(clCopie.pclGetError()->nGetDetailId(), 72307u);
      EXPECT_NE(std::wstring(clCopie.pclGetError()->pszGetUserMessage()).find(L"'HAjoute' "), std::wstring::npos);
    } else {
      EXPECT_FALSE(clCopie.bError());
      EXPECT_TRUE(CtxErrT_bAppel(clCopie, 0));
    }
    clCopie.pclGetTableManager()->CloseCurrentAnalysis();
  }
}

}  // namespace vj
