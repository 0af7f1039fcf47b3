// The operation skeleton of the engine context: the retry loop, the table
// name of errors, the data access of a call (the last used one for an
// empty name), the option checks, the catch routines, and a call over an
// open table that allocates nothing.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/tests/CompteurTas.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::ContexteQB;

// The information 6 of the context error, empty when absent.
std::wstring CtxOpT_sTable(CContext& cl) {
  const void* p = nullptr;
  if (cl.pclGetContextError()->bGetInfo(CXError::EIT_LOGICALTABLENAME, &p) && p != nullptr)
    return static_cast<const wchar_t*>(p);
  return L"";
}

// A body that raises the duplicates error.
bool CtxOpT_bDoublon(CContext::STAppel&) { xThrowError(1, 1, 70907u, L"Client"); }

}  // namespace

TEST_F(ContexteQB, ABodyAskingToRunAgainRunsTwiceWithTheSameArgumentsAndGivesItsResult) {
  int nAppels = 0;
  int nArgument = 7;
  std::vector<int> tabVus;
  CContext::STAppel st;
  const bool b = ctx().bOperation(st, [&](CContext::STAppel&) {
    tabVus.push_back(nArgument);
    if (nAppels++ == 0) {
      // What the assistance does when its answer is "run again".
      ctx().pclGetContextError()->SetUserError(&gstMyModuleInfo7, 72302);
      ctx().pclGetContextError()->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(CContext::kNIVEAU_REESSAI));
      st.nStatut |= CContext::kSTATUT_ECHEC;
      return false;
    }
    return true;
  });
  EXPECT_TRUE(b);
  EXPECT_EQ(tabVus, (std::vector<int>{7, 7}));
  EXPECT_NE(st.nStatut & CContext::kSTATUT_ECHEC, 0);
  EXPECT_FALSE(ctx().bError());
}

TEST_F(ContexteQB, TheTableNameOfAnErrorFollowsTheNameArgument) {
  struct STCas {
    const wchar_t* pszNom;
    const wchar_t* pszAttendu;
  };
  for (const STCas& st : {STCas{L"*", L""}, STCas{L"Client", L"Client"}, STCas{L"Autre", L"Autre"}}) {
    CContext::STAppel stAppel;
    stAppel.pszTable = st.pszNom;
    EXPECT_FALSE(ctx().bOperation(stAppel, CtxOpT_bDoublon));
    EXPECT_EQ(nErreur(), 70010u);
    EXPECT_EQ(nNiveau(), 2);
    EXPECT_EQ(CtxOpT_sTable(ctx()), st.pszAttendu) << st.pszNom;
    bool bDoublon = false;
    ctx().bHErreurDoublon(&bDoublon);
  }
  // An empty name: the access found, here the last used one.
  CContext::STAppel stOuvre;
  stOuvre.pszTable = L"cl";
  ASSERT_TRUE(ctx().bOperation(stOuvre, [&](CContext::STAppel& s) {
    return ctx().xpclAccesAppel(s, CContext::eOPENTIME_LECTURE) != nullptr;
  }));
  CContext::STAppel stVide;
  stVide.pszTable = L"";
  EXPECT_FALSE(ctx().bOperation(stVide, [&](CContext::STAppel& s) -> bool {
    ctx().xpclAccesAppel(s, CContext::eOPENTIME_SANS_OUVERTURE);
    xThrowError(1, 2, 70907u, L"");
  }));
  EXPECT_EQ(CtxOpT_sTable(ctx()), L"Client");
}

TEST_F(ContexteQB, AnEmptyNameWorksOnTheLastUsedAccessAndFailsWithoutOne) {
  CContext::STAppel st;
  EXPECT_FALSE(ctx().bOperation(st, [&](CContext::STAppel& s) {
    return ctx().xpclAccesAppel(s, CContext::eOPENTIME_LECTURE) != nullptr;
  }));
  EXPECT_EQ(nErreurLevee(), 72117u);
  EXPECT_EQ(nErreur(), 70211u);
  CDataAccess* pclClient = nullptr;
  CContext::STAppel stNom;
  stNom.pszTable = L"Client";
  ASSERT_TRUE(ctx().bOperation(stNom, [&](CContext::STAppel& s) {
    pclClient = ctx().xpclAccesAppel(s, CContext::eOPENTIME_ECRITURE);
    return true;
  }));
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), pclClient);
  // Opened automatically at that first use, for writing: it needs no open.
  EXPECT_FALSE(pclClient->vbNeedOpen(2, true));
  for (const wchar_t* psz : {static_cast<const wchar_t*>(nullptr), L""}) {
    CDataAccess* pclTrouve = nullptr;
    CContext::STAppel stVide;
    stVide.pszTable = psz;
    EXPECT_TRUE(ctx().bOperation(stVide, [&](CContext::STAppel& s) {
      pclTrouve = ctx().xpclAccesAppel(s, CContext::eOPENTIME_LECTURE);
      return true;
    }));
    EXPECT_EQ(pclTrouve, pclClient);
  }
}

TEST_F(ContexteQB, ACallOverAnOpenTableAllocatesNothing) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the allocation functions are the thread checker's";
  CContext::STAppel stPremier;
  stPremier.pszTable = L"Client";
  ASSERT_TRUE(ctx().bOperation(stPremier, [&](CContext::STAppel& s) {
    return ctx().xpclAccesAppel(s, CContext::eOPENTIME_LECTURE) != nullptr;
  }));
  {
    // The count sees what the heap gives. The allocation function is called
    // as a function, which an optimiser may not leave out, as it may a
    // container's whose memory goes unused.
    test::CCompteurTas clCompteur;
    void* volatile p = ::operator new(100 * sizeof(int));
    EXPECT_EQ(clCompteur.nAllocations(), 1);
    ::operator delete(p);
  }
  for (const wchar_t* psz : {L"Client", L"CL", L""}) {
    int nNavigation = 0;
    test::CCompteurTas clCompteur;
    CContext::STAppel st;
    st.pszTable = psz;
    const bool b = ctx().bOperation(st, [&](CContext::STAppel& s) {
      const u32 nOptions = CContext::xnCheckOptions(0x80 | 0x10, CContext::kOPTIONS_PREMIER_DERNIER);
      return ctx().xpclAccesAppel(s, CContext::eOPENTIME_LECTURE) != nullptr && nOptions == 0x10;
    });
    ctx().bHErreur(&nNavigation, CContext::kNAVIGATION_PREMIERE);
    EXPECT_EQ(clCompteur.nAllocations(), 0) << psz;
    EXPECT_TRUE(b);
    EXPECT_EQ(nNavigation, 0);
  }
}

TEST_F(ContexteQB, OptionSetsRefuseOtherBitsAndAcceptTheDefaultMarkerAlone) {
  for (const u32 nAcceptees : {CContext::kOPTIONS_PREMIER_DERNIER, CContext::kOPTIONS_SUIVANT_PRECEDENT,
                               CContext::kOPTIONS_LIT, CContext::kOPTIONS_RECHERCHE, CContext::kOPTIONS_CHANGE_CLE}) {
    EXPECT_EQ(CContext::xnCheckOptions(0x80, nAcceptees), 0u);
    EXPECT_EQ(CContext::xnCheckOptions(0x80 | 0x80000000u, nAcceptees), 0x80000000u);
    EXPECT_EQ(test::nErreurDe([&] { CContext::xnCheckOptions(0x1, nAcceptees); }), 72302u);
  }
  EXPECT_EQ(CContext::xnCheckOptions(0x800, CContext::kOPTIONS_SUIVANT_PRECEDENT), 0x800u);
  EXPECT_EQ(test::nErreurDe([&] { CContext::xnCheckOptions(0x800, CContext::kOPTIONS_LIT); }), 72302u);
  // The exact search goes with the generic one before the check.
  EXPECT_EQ(CContext::xnCheckOptionsRecherche(0x80000 | 0x1000 | 0x10), 0x10u);
  EXPECT_EQ(test::nErreurDe([&] { CContext::xnCheckOptionsRecherche(0x80000); }), 0u);
  // Error kinds keep 0x80.
  EXPECT_EQ(CContext::xnCheckGenresSurErreur(0x80 | 0x20), 0xA0u);
  EXPECT_EQ(test::nErreurDe([] { CContext::xnCheckGenresSurErreur(0x800); }), 72302u);
  // The lock period adds the write lock to reads that name no lock.
  EXPECT_EQ(ctx().nOptionsLecture(0x100), 0x100u);
  ctx().bHDebutVerrou();
  EXPECT_EQ(ctx().nOptionsLecture(0x100), 0x110u);
  EXPECT_EQ(ctx().nOptionsLecture(0x8), 0x8u);
  ctx().bHFinVerrou();
  // In a call, a bad option is the call's error.
  CContext::STAppel st;
  EXPECT_FALSE(ctx().bOperation(st, [](CContext::STAppel&) {
    CContext::xnCheckOptions(0x40, CContext::kOPTIONS_LIT);
    return true;
  }));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nNiveau(), 3);
}

TEST_F(ContexteQB, EveryFailureOfABodyBecomesTheContextError) {
  struct STCas {
    const char* pszNom;
    bool (*pfn)(CContext::STAppel&);
    bool bNonFatal;
    unsigned int nLevee;
    unsigned int nUtilisateur;
    int nNiveau;
    const wchar_t* pszDebug;
  };
  const STCas tabCas[] = {
      {"memory", [](CContext::STAppel&) -> bool { throw std::bad_alloc(); }, false, 72319, 70151, 3,
       L"##MemoryException##"},
      {"memory, non-fatal", [](CContext::STAppel&) -> bool { throw std::bad_alloc(); }, true, 72319, 70151, 2,
       L"##MemoryException##"},
      {"unknown", [](CContext::STAppel&) -> bool { throw 5; }, false, 72326,
       __nGetUserErrorCodeFromInternalUserErrorCode(72326, 0), 3, L"##InternalError##"},
      {"empty error", [](CContext::STAppel&) -> bool { throw _CXErrorModule7(); }, false, 72361,
       __nGetUserErrorCodeFromInternalUserErrorCode(72361, 0), 2, nullptr},
      {"fatal error, non-fatal call", [](CContext::STAppel&) -> bool { xThrowError(1, 3, 72302u); }, true, 72302,
       70501, 2, nullptr},
  };
  for (const STCas& st : tabCas) {
    CContext::STAppel stAppel;
    stAppel.bNonFatal = st.bNonFatal;
    EXPECT_FALSE(ctx().bOperation(stAppel, st.pfn)) << st.pszNom;
    EXPECT_EQ(nErreurLevee(), st.nLevee) << st.pszNom;
    EXPECT_EQ(nErreur(), st.nUtilisateur) << st.pszNom;
    EXPECT_EQ(nNiveau(), st.nNiveau) << st.pszNom;
    EXPECT_EQ(ctx().nGetQBVarDerniereErreur() == 0, st.pszDebug != nullptr) << st.pszNom;
    if (st.pszDebug != nullptr) {
      EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetDebugMessage()).find(st.pszDebug), std::wstring::npos)
          << st.pszNom;
      EXPECT_NE(stAppel.nStatut & CContext::kSTATUT_FIN, 0) << st.pszNom;
    }
  }
  // A caught error without text gets one.
  CContext::STAppel st;
  EXPECT_FALSE(ctx().bOperation(st, [](CContext::STAppel&) -> bool {
    _CXErrorModule7 cl;
    cl.SetUserErrorCode(70907);
    cl.SetErrorLevel(CXError::ERRORLEVEL_2);
    throw cl;
  }));
  EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()), L"");
  // An outside error becomes the context error at level 2.
  _CXErrorModule7 clExterne(72302u);
  EXPECT_FALSE(ctx().bSetExternalError(&clExterne));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nNiveau(), 2);
  // The next call starts clean.
  CContext::STAppel stApres;
  EXPECT_TRUE(ctx().bOperation(stApres, [](CContext::STAppel&) { return true; }));
  EXPECT_FALSE(ctx().bError());
}

TEST_F(ContexteQB, TheReadingFormKeepsThePreviousError) {
  CContext::STAppel st;
  EXPECT_FALSE(ctx().bOperation(st, CtxOpT_bDoublon));
  CContext::STAppel stLecture;
  stLecture.bLecture = true;
  EXPECT_TRUE(ctx().bOperation(stLecture, [](CContext::STAppel&) { return true; }));
  EXPECT_EQ(nErreur(), 70010u);
  // A call of the debugger does not reset either, nor refuse the call.
  ctx().SetModeAppel(CContext::kMODE_APPEL_DEBOGUEUR);
  CContext::STAppel stDebogueur;
  EXPECT_TRUE(ctx().bOperation(stDebogueur, [](CContext::STAppel&) { return true; }));
  EXPECT_EQ(nErreur(), 70010u);
  ctx().SetModeAppel(0);
}

TEST_F(ContexteQB, TheEndOfTheMachinesUseClosesTheSQLFunctionsAndTheAnalysis) {
  ASSERT_NE(ctx().clGetSQLManager().hChargeHandleODBC(), nullptr) << "the ODBC library (unixodbc) is installed";
  ASSERT_NE(ctx().pclGetTableManager()->pclGetAnalysis(), nullptr);
  ASSERT_EQ(m_pclManager->nGetNbAnalyses(), 1);
  EXPECT_TRUE(ctx().bHTermineContexteVM());
  EXPECT_EQ(ctx().clGetSQLManager().hGetHandleODBC(), nullptr);
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetAnalysis(), nullptr);
  // The analysis is given back to the engine manager, which ends it.
  EXPECT_EQ(m_pclManager->nGetNbAnalyses(), 0);
}

}  // namespace vj
