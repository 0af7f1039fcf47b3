// The triggers of a data access: kept by its parameters, found through the
// context's machine, run with the context's trigger variables while the
// table manager names the access whose trigger runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/module/ErreursQB.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using CProcedureTrigger = test::CFakeProcedure;

// A machine that knows two procedures and records each run: the
// procedure, the context's trigger variables and the file the table
// manager names at that moment; it fails a run when asked.
class CVMTriggers final : public CVMSansEffet {
 public:
  explicit CVMTriggers(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  IAppelMethode* piGetMethode(const wchar_t* /*pszClasse*/, const wchar_t* pszNom, CXError* /*pclErreur*/) override {
    for (CProcedureTrigger* pcl : {&m_clAvant, &m_clApres}) {
      if (pcl->m_sNom == pszNom) {
        pcl->vAddRef();  // the caller's
        return pcl;
      }
    }
    return nullptr;
  }
  bool bExecuteTraitement(IAppelMethode* pi, int /*n*/, CXError* pclErreur, int /*n2*/) override {
    const wchar_t* pszFichier = m_pclContexte->pclGetTableManager()->pszGetTriggerFileName();
    STVariablesQB& st = m_pclContexte->stGetVariablesQB();
    m_tabAppels.push_back(std::wstring(pi->vpszGetNom()) + L"|" + st.s26.pszGet() + L"|" +
                          std::wstring(1, static_cast<wchar_t>(st.n2)) + L"|" + st.s14.pszGet() + L"|" +
                          (pszFichier != nullptr ? pszFichier : L"(none)"));
    if (m_bEchoue) pclErreur->SetUserError(&gstMyModuleInfo7, 72606u, L"CLIENT");
    return !m_bEchoue;
  }
  CContext* m_pclContexte;
  CProcedureTrigger m_clAvant{L"ProcAvant"};
  CProcedureTrigger m_clApres{L"ProcApres"};
  std::vector<std::wstring> m_tabAppels;
  bool m_bEchoue = false;
};

unsigned DataAccessTriggerErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& e) {
    return e.nGetUserErrorCode();
  }
  return 0;
}

constexpr auto kAVANT = CTrigger::ePOSITION_AVANT;
constexpr auto kAPRES = CTrigger::ePOSITION_APRES;

struct CAccesTriggers {
  CAccesTriggers() : clVM(&clContexte), cl(L"CLIENT", &clParametres, &clContexte) {
    clParametres.dwAddRef();  // the test's own
    clParametres.xSetTableName(L"CLIENT");
    clContexte.SetVM(&clVM);
  }
  test::CFakeStrMemAlloc clAllocateur;  // the machine's, which the variables' texts come from
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CContext clContexte{9};
  CVMTriggers clVM;
  CDataAccessParameters clParametres;
  CDataAccess cl;
};

TEST(DataAccessTrigger, ARunSetsTheVariablesAndNamesTheAccessMeanwhile) {
  CAccesTriggers st;
  st.cl.xAddTrigger(0, kAVANT, L"ProcAvant");
  EXPECT_EQ(st.clVM.m_clAvant.m_nRef, 1);  // the trigger's
  EXPECT_TRUE(st.cl.xbExecuteTrigger(&st.clContexte, 0, kAVANT));
  ASSERT_EQ(st.clVM.m_tabAppels.size(), 1u);
  EXPECT_EQ(st.clVM.m_tabAppels[0], L"ProcAvant|CLIENT|A|HAjoute|CLIENT");
  EXPECT_EQ(st.clContexte.pclGetTableManager()->pszGetTriggerFileName(), nullptr);  // unmarked after
  EXPECT_FALSE(st.cl.xbExecuteTrigger(&st.clContexte, 0, kAPRES));  // none after an add
  // A call with no trigger to run leaves the access unmarked, as a run does.
  st.clContexte.pclGetTableManager()->SetTriggerDataAccess(&st.cl);
  EXPECT_FALSE(st.cl.xbExecuteTrigger(&st.clContexte, 0, kAPRES));
  EXPECT_EQ(st.clContexte.pclGetTableManager()->pszGetTriggerFileName(), nullptr);
  EXPECT_TRUE(st.clVM.m_tabAppels.size() == 1u);
  st.cl.xAddTrigger(16, kAPRES, L"ProcApres");
  EXPECT_TRUE(st.cl.xbExecuteTrigger(&st.clContexte, 16, kAPRES));
  EXPECT_EQ(st.clVM.m_tabAppels.back(), L"ProcApres|CLIENT|P|HModifie|CLIENT");
  // A failing procedure fails the run with its error; the access is
  // unmarked all the same.
  st.clVM.m_bEchoue = true;
  EXPECT_EQ(DataAccessTriggerErreur([&] { st.cl.xbExecuteTrigger(&st.clContexte, 0, kAVANT); }), 72606u);
  EXPECT_EQ(st.clContexte.pclGetTableManager()->pszGetTriggerFileName(), nullptr);
}

TEST(DataAccessTrigger, OnePerFunctionAndPositionListedActivatedAndDeleted) {
  CAccesTriggers st;
  st.cl.xAddTrigger(16, kAVANT, L"ProcAvant");
  st.cl.xAddTrigger(16, kAVANT, L"ProcApres");  // in place of the first
  EXPECT_EQ(st.clVM.m_clAvant.m_nRef, 0);
  EXPECT_EQ(st.clVM.m_clApres.m_nRef, 1);
  std::wstring s;
  st.clParametres.xHListeTrigger(&s);
  EXPECT_EQ(s, L"CLIENT\tProcApres\tHModifie\tA\t1");
  st.cl.xAddTrigger(21, kAPRES, L"ProcAvant");
  st.cl.xDeActivateTrigger(16, kAVANT);
  EXPECT_FALSE(st.cl.xbExecuteTrigger(&st.clContexte, 16, kAVANT));  // not called
  EXPECT_TRUE(st.clVM.m_tabAppels.empty());
  s.clear();
  st.clParametres.xHListeTrigger(&s);
  const std::wstring sA = L"CLIENT\tProcApres\tHModifie\tA\t0";
  const std::wstring sB = L"CLIENT\tProcAvant\tHSupprime\tP\t1";
  EXPECT_TRUE(s == sA + L"\r\n" + sB || s == sB + L"\r\n" + sA) << s;
  st.cl.xActivateTrigger(16, kAVANT);
  EXPECT_TRUE(st.cl.xbExecuteTrigger(&st.clContexte, 16, kAVANT));
  st.cl.xDeleteTrigger(16, kAVANT);
  st.cl.xDeleteTrigger(3, kAVANT);  // none: nothing
  EXPECT_FALSE(st.cl.xbExecuteTrigger(&st.clContexte, 16, kAVANT));
  EXPECT_EQ(st.clVM.m_clApres.m_nRef, 0);
}

TEST(DataAccessTrigger, AProcedureTheMachineDoesNotKnowIsRefused) {
  CAccesTriggers st;
  EXPECT_EQ(DataAccessTriggerErreur([&] { st.cl.xAddTrigger(0, kAVANT, L"Inconnue"); }), 72604u);
  st.clContexte.SetVM(nullptr);
  EXPECT_EQ(DataAccessTriggerErreur([&] { st.cl.xAddTrigger(0, kAVANT, L"ProcAvant"); }), 72604u);
  EXPECT_FALSE(st.cl.xbExecuteTrigger(&st.clContexte, 0, kAVANT));
  // Without parameters an access keeps no trigger.
  CDataAccess clSeul(L"T", nullptr, &st.clContexte);
  EXPECT_EQ(DataAccessTriggerErreur([&] { clSeul.xAddTrigger(0, kAVANT, L"ProcAvant"); }), 72326u);
  EXPECT_FALSE(clSeul.xbExecuteTrigger(&st.clContexte, 0, kAVANT));
}

TEST(DataAccessTrigger, TheParametersCopyAndCompareTheirTriggers) {
  CAccesTriggers st;
  st.cl.xAddTrigger(3, kAVANT, L"ProcAvant");
  CDataAccessParameters clAutres;
  clAutres.dwAddRef();
  EXPECT_FALSE(clAutres.bEqualButName(st.clParametres));
  clAutres.xCopy(st.clParametres, false);
  EXPECT_TRUE(clAutres.bEqualButName(st.clParametres));
  EXPECT_EQ(st.clVM.m_clAvant.m_nRef, 2);  // the copy shares the procedure
  clAutres.xDeActivateTrigger(3, kAVANT);
  EXPECT_FALSE(clAutres.bEqualButName(st.clParametres));
}

}  // namespace

}  // namespace vj
