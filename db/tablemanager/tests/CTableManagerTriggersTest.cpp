// Client-side triggers: the names of the functions they wrap, and the
// listing of a context's triggers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using TMTProcedure = test::CFakeProcedure;

// Answers with one of its two fakes on an exact, case-sensitive name and with null for any other,
// so triggers can be attached without a real program behind them.
class TMTMachine final : public CVMSansEffet {
 public:
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    for (TMTProcedure* pcl : {&m_clUn, &m_clDeux}) {
      if (pcl->m_sNom == pszNom) {
        // The caller gets a reference of its own to a fake that stays a member of the machine.
        pcl->vAddRef();
        return pcl;
      }
    }
    return nullptr;
  }
  TMTProcedure m_clUn{L"proc"};
  TMTProcedure m_clDeux{L"autre"};
};

class TableManagerTriggers : public testing::Test {
 protected:
  void SetUp() override { m_clContexte.SetVM(&m_clVM); }
  // The parameters, and the triggers they hold, go while the machine is still attached. The
  // language is static, so left set it would carry over into the next test.
  void TearDown() override {
    m_pclTM->__DeleteAllDataAccessParameters();
    m_clContexte.SetVM(nullptr);
    CTrigger::ms_nLangueModule = 0;
  }
  // The listing comes back in a buffer the caller owns and must release with free, hence the copy
  // first.
  std::wstring sListe(const wchar_t* pszNoms) {
    wchar_t* psz = nullptr;
    m_pclTM->xHListeTrigger(&psz, pszNoms);
    std::wstring s = psz;
    std::free(psz);
    return s;
  }
  // Declared before the context so that it is destroyed after it.
  TMTMachine m_clVM;
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
};

TEST_F(TableManagerTriggers, FunctionNamesGiveTheirNumbers) {
  struct Cas {
    const wchar_t* psz;
    unsigned int n;
  };
  // Case is ignored and the French, English and Chinese spellings share a number: HModifie_55,
  // hmodify_55 and the Chinese form all give 16.
  for (const Cas& k : {Cas{L"hajoute", 0}, Cas{L"HADD", 0}, Cas{L"HModifie_55", 16}, Cas{L"hmodify_55", 16},
                       Cas{L"H\u4FEE\u6539_55", 16}, Cas{L"HSupprime", 21}, Cas{L"HWrite", 3}, Cas{L"hraye", 18},
                       Cas{L"H\u5212\u7EBF", 18}})
    EXPECT_EQ(CTrigger::sxnGetTriggerFunctionID(k.psz), k.n) << testing::PrintToString(k.psz);
  // The suffix is part of a name, not an option: HAjoute is known, HAjoute_55 is refused.
  for (const wchar_t* psz : {L"HLit", L"HAjoute_55", L""}) {
    try {
      CTrigger::sxnGetTriggerFunctionID(psz);
      ADD_FAILURE() << testing::PrintToString(psz);
    } catch (const CXError& cl) {
      EXPECT_EQ(cl.nGetUserErrorCode(), 72603u);
    }
  }
  EXPECT_STREQ(CTrigger::spszGetTriggerFunctionNameByID(0), L"HAjoute");
  CTrigger::ms_nLangueModule = CTrigger::kLANGUE_ANGLAIS;
  EXPECT_STREQ(CTrigger::spszGetTriggerFunctionNameByID(0), L"HAdd");
  EXPECT_EQ(CTrigger::spszGetTriggerFunctionNameByID(1), nullptr);
}

TEST_F(TableManagerTriggers, TheListingHasOneLinePerTriggerJoinedByCRLF) {
  CDataAccessParameters* pcl = m_pclTM->pclAjouteDataAccessParameters(L"T");
  pcl->xAddTrigger(0, CTrigger::ePOSITION_AVANT, L"proc", &m_clContexte);
  EXPECT_EQ(sListe(L"T"), L"T\tproc\tHAjoute\tA\t1");
  CTrigger::ms_nLangueModule = CTrigger::kLANGUE_ANGLAIS;
  // The function's name is chosen when listing, so a trigger added earlier follows the language of
  // now.
  EXPECT_EQ(sListe(L"T"), L"T\tproc\tHAdd\tA\t1");
  CTrigger::ms_nLangueModule = 0;

  // A second trigger on (16, before) replaces the first.
  pcl->xAddTrigger(16, CTrigger::ePOSITION_AVANT, L"proc", &m_clContexte);
  pcl->xAddTrigger(16, CTrigger::ePOSITION_AVANT, L"autre", &m_clContexte);
  pcl->xDeActivateTrigger(0, CTrigger::ePOSITION_AVANT);
  std::wstring s;
  m_pclTM->xHListeTrigger(&s, L"t");
  // Equal first and last positions mean one separator at most; finding both lines below, in
  // whichever order, makes it exactly one.
  EXPECT_EQ(s.find(L"\r\n"), s.rfind(L"\r\n"));  // two lines
  EXPECT_NE(s.find(L"T\tautre\tHModifie\tA\t1"), std::wstring::npos) << testing::PrintToString(s);
  EXPECT_NE(s.find(L"T\tproc\tHAjoute\tA\t0"), std::wstring::npos) << testing::PrintToString(s);
  EXPECT_EQ(s.find(L"T\tproc\tHModifie"), std::wstring::npos);
  EXPECT_NE(s.substr(0, 2), L"\r\n");

  // Every name, and a list of names; a name without parameters lists
  // nothing and makes none.
  m_pclTM->pclAjouteDataAccessParameters(L"U")->xAddTrigger(21, CTrigger::ePOSITION_APRES, L"proc", &m_clContexte);
  const std::wstring sTout = sListe(nullptr);
  // Sizes are compared so that line order does not matter: 2 for the separator plus 20 for the new
  // line.
  EXPECT_EQ(sTout.size(), s.size() + 2 + std::wstring(L"U\tproc\tHSupprime\tP\t1").size());
  EXPECT_EQ(sListe(L"*"), sTout);
  EXPECT_EQ(sListe(L"U, Absente"), L"U\tproc\tHSupprime\tP\t1");
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Absente", nullptr, false, true), nullptr);
}

}  // namespace

}  // namespace vj
