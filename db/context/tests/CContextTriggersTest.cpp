// The expansion of the trigger functions' lists: every file and function
// named, at each position asked, one operation on the triggers of the
// file's parameters; the errors of a bad position, an unknown file or
// function and the names done before an unknown file.
#include <gtest/gtest.h>

#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr const char* kCTXTRGT_ANALYSE =
    "analyse B generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
    "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n";

// A machine that knows the procedure "proc" alone.
class CCtxTrgTMachine final : public CVMSansEffet {
 public:
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    if (m_clProc.m_sNom != pszNom) return nullptr;
    m_clProc.vAddRef();
    return &m_clProc;
  }
  test::CFakeProcedure m_clProc{L"proc"};
};

struct STCtxTrgTErreur {
  unsigned int nCode = 0;
  std::wstring sMessage;
};

class TriggersParListes : public test::ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kCTXTRGT_ANALYSE, m_clDossier.W(L"b.vjd"), &err)) << err.sMessage;
    tm().CloseCurrentAnalysis();
    tm().xOpenAnalysis(m_clDossier.W(L"b.vjd").c_str(), nullptr, nullptr, nullptr);
    ctx().SetVM(&m_clVM);
  }
  void TearDown() override {
    tm().__DeleteAllDataAccessParameters();
    ctx().SetVM(nullptr);
  }
  CTableManager& tm() { return *ctx().pclGetTableManager(); }
  STCtxTrgTErreur stFait(int eOperation, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int ePosition,
                         signed char bCree = 0) {
    STCtxTrgTErreur st;
    try {
      ctx().FOR_EVERY_FILE_AND_FUNCTION(bCree, eOperation, pszFichiers, pszFonctions, L"proc", ePosition);
    } catch (const CXError& cl) {
      st.nCode = cl.nGetUserErrorCode();
      st.sMessage = cl.pszGetUserMessage();
    }
    return st;
  }
  void Decrit(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int ePosition) {
    EXPECT_EQ(stFait(CContext::eTRIGGER_DECRIT, pszFichiers, pszFonctions, ePosition, 1).nCode, 0u);
  }
  // The triggers of the file: present, and active among them.
  struct STCompte {
    int nPresents = 0;
    int nActifs = 0;
  };
  STCompte stCompte(const wchar_t* pszFichier) {
    STCompte st;
    CDataAccessParameters* pcl = tm().xpclGetDataAccessParameters(pszFichier, nullptr, 0, 1);
    if (pcl == nullptr) return st;
    for (const CTrigger::STFonction& f : CTrigger::sTabQBFunction) {
      for (CTrigger::ePOSITION e : {CTrigger::ePOSITION_AVANT, CTrigger::ePOSITION_APRES}) {
        const CTrigger* pclTrigger = pcl->clGetTriggers()._xpclGetTrigger(f.nId, e);
        if (pclTrigger == nullptr) continue;
        ++st.nPresents;
        if (pclTrigger->bGetActive()) ++st.nActifs;
      }
    }
    return st;
  }
  const CTrigger* pclTrigger(const wchar_t* pszFichier, unsigned int nFonction, CTrigger::ePOSITION e) {
    CDataAccessParameters* pcl = tm().xpclGetDataAccessParameters(pszFichier, nullptr, 0, 1);
    return pcl != nullptr ? pcl->clGetTriggers()._xpclGetTrigger(nFonction, e) : nullptr;
  }
  CCtxTrgTMachine m_clVM;
};

TEST_F(TriggersParListes, EveryFileEveryFunctionBothPositionsActivatesTenTriggersPerFile) {
  Decrit(L"*", L"*", 0);
  EXPECT_EQ(stFait(CContext::eTRIGGER_DESACTIVE, L"*", L"*", 0).nCode, 0u);
  for (const wchar_t* psz : {L"Client", L"Facture"}) {
    EXPECT_EQ(stCompte(psz).nPresents, 10) << testing::PrintToString(psz);
    EXPECT_EQ(stCompte(psz).nActifs, 0) << testing::PrintToString(psz);
  }
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"*", L"*", 0).nCode, 0u);
  for (const wchar_t* psz : {L"Client", L"Facture"}) EXPECT_EQ(stCompte(psz).nActifs, 10);
  EXPECT_EQ(stFait(CContext::eTRIGGER_DETRUIT, L"*", L"*", 0).nCode, 0u);
  for (const wchar_t* psz : {L"Client", L"Facture"}) EXPECT_EQ(stCompte(psz).nPresents, 0);
}

TEST_F(TriggersParListes, APositionAndNamedFunctionsReachOnlyTheirTriggers) {
  Decrit(L"Client", L"HAjoute, 'HModifie'", CTrigger::ePOSITION_AVANT);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);
  EXPECT_NE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT), nullptr);
  EXPECT_NE(pclTrigger(L"Client", 16, CTrigger::ePOSITION_AVANT), nullptr);
  EXPECT_EQ(pclTrigger(L"Client", 0, CTrigger::ePOSITION_APRES), nullptr);
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  // Deactivating both positions of one function leaves the other alone;
  // the missing after trigger is no failure.
  EXPECT_EQ(stFait(CContext::eTRIGGER_DESACTIVE, L"Client", L"HAdd", 0).nCode, 0u);
  EXPECT_FALSE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT)->bGetActive());
  EXPECT_TRUE(pclTrigger(L"Client", 16, CTrigger::ePOSITION_AVANT)->bGetActive());
  // Another operation number does nothing.
  EXPECT_EQ(stFait(7, L"Client", L"*", 0).nCode, 0u);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);
}

TEST_F(TriggersParListes, APositionOutsideZeroToTwoIsRefusedWithItsArguments) {
  for (int e : {3, -1}) {
    const STCtxTrgTErreur st = stFait(CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute", e, 1);
    EXPECT_EQ(st.nCode, 72605u);
    for (const std::wstring& s : {std::to_wstring(e), std::wstring(L"HAjoute"), std::wstring(L"proc")})
      EXPECT_NE(st.sMessage.find(s), std::wstring::npos) << testing::PrintToString(st.sMessage);
  }
  EXPECT_EQ(stCompte(L"Client").nPresents, 0);
}

TEST_F(TriggersParListes, AnUnknownFileStopsTheListAtItsNameAfterTheFilesBefore) {
  const STCtxTrgTErreur st = stFait(CContext::eTRIGGER_DECRIT, L"Client,Inconnu,Facture", L"HRaye", 0, 1);
  EXPECT_EQ(st.nCode, 72123u);
  EXPECT_NE(st.sMessage.find(L"Inconnu"), std::wstring::npos);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  // No parameters were left behind for the unknown name, so that the
  // other operations, which make none, pass over it.
  EXPECT_EQ(tm().xpclGetDataAccessParameters(L"Inconnu", nullptr, 0, 1), nullptr);
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"Inconnu,Client", L"*", 0).nCode, 0u);
  // Parameters of a name that is no table are refused all the same.
  ASSERT_NE(tm().pclAjouteDataAccessParameters(L"Fantome"), nullptr);
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"Fantome", L"*", 0).nCode, 72123u);
}

TEST_F(TriggersParListes, ErrorsOfTheFunctionsTheListsAndTheProcedure) {
  EXPECT_EQ(stFait(CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute,HLit", 0, 1).nCode, 72603u);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);  // HAjoute was done
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"Client", L"'HAjoute", 0).nCode, 72315u);
  STCtxTrgTErreur st;
  try {
    ctx().FOR_EVERY_FILE_AND_FUNCTION(1, CContext::eTRIGGER_DECRIT, L"Facture", L"HEcrit", L"absente", 2);
  } catch (const CXError& cl) {
    st.nCode = cl.nGetUserErrorCode();
  }
  EXPECT_EQ(st.nCode, 72604u);
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  EXPECT_EQ(m_clVM.m_clProc.m_nRef, 2);  // held by the two triggers
}

}  // namespace

}  // namespace vj
