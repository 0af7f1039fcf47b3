// The expansion of the trigger functions' lists: every file and function
// named, at each position asked, one operation on the triggers of the
// file's parameters; the errors of a bad position, an unknown file or
// function and the names done before an unknown file.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The two tables are what "*" or a null file list expands to. Tests name Client and leave Facture
// alone, or the reverse, to see that an operation stays within its list.
constexpr const char* kCTXTRGT_ANALYSE =
    "analyse B generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
    "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n";

// A machine that knows the procedures "proc" and "autre" alone.
class CCtxTrgTMachine final : public CVMSansEffet {
 public:
  // The reference is added before the pointer is handed out, so the caller owns one and must
  // release it; the counts read in the tests rely on this. The name is compared exactly, case
  // included, and must not be null. An unknown name gives null and leaves the error parameter
  // untouched.
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    for (test::CFakeProcedure* pcl : {&m_clProc, &m_clAutre}) {
      if (pcl->m_sNom == pszNom) {
        pcl->vAddRef();
        return pcl;
      }
    }
    return nullptr;
  }
  test::CFakeProcedure m_clProc{L"proc"};
  test::CFakeProcedure m_clAutre{L"autre"};
};

// A code of 0 means that nothing was thrown, so success and failure are read from the same value.
struct STCtxTrgTErreur {
  unsigned int nCode = 0;
  std::wstring sMessage;
};

class TriggersParListes : public test::ContexteQB {
 protected:
  // The base fixture goes first, since the context and the folder come from it. A fatal failure
  // while writing the file ends the set-up, and the test body is then skipped.
  void SetUp() override {
    ContexteQB::SetUp();
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kCTXTRGT_ANALYSE, m_clDossier.W(L"b.vjd"), &err)) << err.sMessage;
    // The analysis already open is closed before the one just written is opened, so that the names
    // resolve against Client and Facture.
    tm().CloseCurrentAnalysis();
    tm().xOpenAnalysis(m_clDossier.W(L"b.vjd").c_str(), nullptr, nullptr, nullptr);
    // Describing a trigger looks its procedure up by name in this machine, so it must be set
    // before any description.
    ctx().SetVM(&m_clVM);
  }
  // The parameters go first: their triggers hold references to procedures that live inside m_clVM.
  // The machine is then detached from the context, because m_clVM, a member of the derived
  // fixture, is destroyed before the base part.
  void TearDown() override {
    tm().__DeleteAllDataAccessParameters();
    ctx().SetVM(nullptr);
  }
  CTableManager& tm() { return *ctx().pclGetTableManager(); }
  // Turns the exception of the expansion into a value. Only CXError is caught; anything else fails
  // the test. The procedure is "proc" for each operation, and bCree stays 0 unless the caller
  // wants missing parameters to be made, as a description does.
  STCtxTrgTErreur stFait(int eOperation, const wchar_t* pszFichiers, const wchar_t* pszFonctions, int ePosition,
                         signed char bCree = 0) {
    STCtxTrgTErreur st;
    try {
      ctx().FOR_EVERY_FILE_AND_FUNCTION(bCree, eOperation, pszFichiers, pszFonctions, L"proc", ePosition);
    } catch (const CXError& cl) {
      st.nCode = cl.nGetUserErrorCode();
      // The message is copied into the string while the exception still exists.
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
  // Counts by asking for each known function at both positions, so with five functions a fully
  // described file gives 5 x 2 = 10. A file without parameters gives 0 and 0, the same answer as
  // one whose parameters hold no trigger.
  STCompte stCompte(const wchar_t* pszFichier) {
    STCompte st;
    // This lookup does not make missing parameters, so counting leaves the state under test as it
    // was.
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
  // Null stands for two cases: the file has no parameters, or it has no trigger for that function
  // and position. The pointer belongs to the file's parameters and is valid only while the trigger
  // exists.
  const CTrigger* pclTrigger(const wchar_t* pszFichier, unsigned int nFonction, CTrigger::ePOSITION e) {
    CDataAccessParameters* pcl = tm().xpclGetDataAccessParameters(pszFichier, nullptr, 0, 1);
    return pcl != nullptr ? pcl->clGetTriggers()._xpclGetTrigger(nFonction, e) : nullptr;
  }
  // Must outlive the triggers described through it, which point to its two procedures.
  CCtxTrgTMachine m_clVM;
};

TEST_F(TriggersParListes, EveryFileEveryFunctionBothPositionsActivatesTenTriggersPerFile) {
  // Position 0 means before and after: 2 files x 5 functions x 2 positions, so 20 triggers in all.
  // They are deactivated next, because a fresh description is already active and activating it
  // would prove nothing.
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
  // The list accepts a space after the comma and a name in quotes. The two names lead to functions
  // 0 and 16, the numbers used in the lookups below.
  Decrit(L"Client", L"HAjoute, 'HModifie'", CTrigger::ePOSITION_AVANT);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);
  EXPECT_NE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT), nullptr);
  EXPECT_NE(pclTrigger(L"Client", 16, CTrigger::ePOSITION_AVANT), nullptr);
  EXPECT_EQ(pclTrigger(L"Client", 0, CTrigger::ePOSITION_APRES), nullptr);
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  // Deactivating both positions of one function leaves the other alone;
  // the missing after trigger is no failure.
  EXPECT_EQ(stFait(CContext::eTRIGGER_DESACTIVE, L"Client", L"HAdd", 0).nCode, 0u);
  // HAdd reached function 0, the one described as HAjoute: both names lead to the same trigger.
  EXPECT_FALSE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT)->bGetActive());
  EXPECT_TRUE(pclTrigger(L"Client", 16, CTrigger::ePOSITION_AVANT)->bGetActive());
  // Another operation number does nothing.
  EXPECT_EQ(stFait(7, L"Client", L"*", 0).nCode, 0u);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);
}

TEST_F(TriggersParListes, APositionOutsideZeroToTwoIsRefusedWithItsArguments) {
  // One value on each side of the accepted range. The message must carry the position, the
  // function and the procedure that were passed.
  for (int e : {3, -1}) {
    const STCtxTrgTErreur st = stFait(CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute", e, 1);
    EXPECT_EQ(st.nCode, 72605u);
    for (const std::wstring& s : {std::to_wstring(e), std::wstring(L"HAjoute"), std::wstring(L"proc")})
      EXPECT_NE(st.sMessage.find(s), std::wstring::npos) << testing::PrintToString(st.sMessage);
  }
  EXPECT_EQ(stCompte(L"Client").nPresents, 0);
}

TEST_F(TriggersParListes, AnUnknownFileStopsTheListAtItsNameAfterTheFilesBefore) {
  // Files are taken from left to right with nothing undone: Client gets HRaye before and after,
  // Inconnu throws, and Facture is never reached.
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
  // Fantome now has parameters, so it is no longer passed over as Inconnu was, and the check that
  // the name is a table is reached.
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"Fantome", L"*", 0).nCode, 72123u);
}

TEST_F(TriggersParListes, ErrorsOfTheFunctionsTheListsAndTheProcedure) {
  // The functions of a list are also taken in order: HAjoute is described at both positions before
  // HLit is refused.
  EXPECT_EQ(stFait(CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute,HLit", 0, 1).nCode, 72603u);
  EXPECT_EQ(stCompte(L"Client").nPresents, 2);  // HAjoute was done
  // The quote is never closed, so the list itself cannot be read; this has its own code, distinct
  // from that of an unknown function.
  EXPECT_EQ(stFait(CContext::eTRIGGER_ACTIVE, L"Client", L"'HAjoute", 0).nCode, 72315u);
  STCtxTrgTErreur st;
  // Called directly because stFait always passes "proc", and this case needs a procedure that the
  // machine does not know.
  try {
    ctx().FOR_EVERY_FILE_AND_FUNCTION(1, CContext::eTRIGGER_DECRIT, L"Facture", L"HEcrit", L"absente", 2);
  } catch (const CXError& cl) {
    st.nCode = cl.nGetUserErrorCode();
  }
  EXPECT_EQ(st.nCode, 72604u);
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  EXPECT_EQ(m_clVM.m_clProc.m_nRef, 2);  // held by the two triggers
}

// ---- The language's operations.

// The list of the triggers of the files, freed as the caller does.
std::wstring CtxTrgT_sListe(CContext& cl, const wchar_t* pszFichiers, bool* pb = nullptr,
                            const wchar_t* psz2 = nullptr, const wchar_t* psz3 = nullptr,
                            unsigned int nOptions = 0x100) {
  // A pointer that is neither null nor usable, so that a call which leaves its output unwritten
  // cannot pass for one that answered.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  const bool b = cl.bHListeTrigger(&psz, pszFichiers, psz2, psz3, nOptions);
  if (pb != nullptr) *pb = b;
  EXPECT_NE(psz, nullptr);
  // The text is copied before the block goes back to the context that supplied it.
  std::wstring s = psz != nullptr ? psz : L"?";
  cl.FreeMemory(psz);
  return s;
}

TEST_F(TriggersParListes, FunctionNamesOfADescriptionAnyCaseAndTheOldModifyName) {
  // Unlike the expansion, which throws, these operations answer false and leave the error in the
  // context, where nErreurLevee reads it. Here hmodify_55 leads to function 16, the same as
  // HModifie.
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"hmodify_55", L"proc", 1)) << nErreurLevee();
  EXPECT_NE(pclTrigger(L"Client", 16, CTrigger::ePOSITION_AVANT), nullptr);
  EXPECT_FALSE(ctx().bHDecritTrigger(L"Client", L"HLit", L"proc", 1));
  EXPECT_EQ(nErreurLevee(), 72603u);
  EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()).find(L"HLit"), std::wstring::npos);
  EXPECT_EQ(stCompte(L"Client").nPresents, 1);
}

TEST_F(TriggersParListes, ADescriptionNamesItsPositionAndAProcedure) {
  // The expansion accepts 0 for a description, as both positions, but this operation does not: it
  // wants 1 for before or 2 for after.
  EXPECT_FALSE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 0));
  EXPECT_EQ(nErreurLevee(), 72605u);
  // Null, empty and unknown procedure names all end in the same code. The cast gives both elements
  // of the braces one type, without which the loop would not compile.
  for (const wchar_t* psz : {static_cast<const wchar_t*>(nullptr), L""}) {
    EXPECT_FALSE(ctx().bHDecritTrigger(L"Client", L"HAjoute", psz, 1));
    EXPECT_EQ(nErreurLevee(), 72604u);
  }
  EXPECT_FALSE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"absente", 1));
  EXPECT_EQ(nErreurLevee(), 72604u);
  EXPECT_FALSE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 3));
  EXPECT_EQ(nErreurLevee(), 72605u);
  EXPECT_EQ(stCompte(L"Client").nPresents, 0);
  // Destroy, activate and deactivate take 0 for both positions.
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 1));
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 2));
  EXPECT_TRUE(ctx().bHDesactiveTrigger(L"Client", L"HAjoute", 0));
  EXPECT_EQ(stCompte(L"Client").nActifs, 0);
  EXPECT_TRUE(ctx().bHDetruitTrigger(L"Client", L"HAjoute", 0));
  EXPECT_EQ(stCompte(L"Client").nPresents, 0);
}

TEST_F(TriggersParListes, DescribingTwiceKeepsOneActiveTriggerCallingTheSecondProcedure) {
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 1));
  // Deactivated on purpose: the trigger found active further down then shows that describing it
  // again also reactivates it.
  ASSERT_TRUE(ctx().bHDesactiveTrigger(L"Client", L"HAjoute", 1));
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"autre", 1));
  EXPECT_EQ(stCompte(L"Client").nPresents, 1);
  const CTrigger* pcl = pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT);
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(pcl->bGetActive());
  EXPECT_STREQ(pcl->pszGetNom(), L"autre");
  EXPECT_EQ(m_clVM.m_clProc.m_nRef, 0);  // the first one released
  // One reference for the one trigger: the second description replaced the procedure instead of
  // adding a trigger beside the first.
  EXPECT_EQ(m_clVM.m_clAutre.m_nRef, 1);
}

TEST_F(TriggersParListes, NullListsActOnEveryFileAndFunctionAndNeverMakeParameters) {
  // Position 2 alone, so each file gets five triggers, one for each function, and not ten.
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client,Facture", L"*", L"proc", 2));
  EXPECT_TRUE(ctx().bHDesactiveTrigger(nullptr, nullptr, 0));
  EXPECT_EQ(stCompte(L"Client").nActifs, 0);
  EXPECT_EQ(stCompte(L"Facture").nActifs, 0);
  EXPECT_TRUE(ctx().bHActiveTrigger(nullptr, nullptr, 2));
  EXPECT_EQ(stCompte(L"Client").nActifs, 5);
  EXPECT_EQ(stCompte(L"Facture").nActifs, 5);
  EXPECT_TRUE(ctx().bHDetruitTrigger(L"Facture", nullptr, 0));
  EXPECT_EQ(stCompte(L"Facture").nPresents, 0);
  EXPECT_EQ(stCompte(L"Client").nPresents, 5);
  // A trigger never described, on a file never used: no failure, nothing made.
  tm().__DeleteAllDataAccessParameters();
  EXPECT_TRUE(ctx().bHActiveTrigger(L"Client", L"HRaye", 1));
  EXPECT_TRUE(ctx().bHDetruitTrigger(L"Client", nullptr, 0));
  EXPECT_EQ(tm().xpclGetDataAccessParameters(L"Client", nullptr, 0, 1), nullptr);
  // Client has no parameters at this point, yet position 5 is still refused: a bad position is an
  // error even where there is nothing to act on.
  EXPECT_FALSE(ctx().bHActiveTrigger(L"Client", nullptr, 5));
  EXPECT_EQ(nErreurLevee(), 72605u);
}

TEST_F(TriggersParListes, TheListIgnoresItsReservedNamesAndOptionsAndIsAnEmptyBlockOnFailure) {
  // One trigger before and active, one after and inactive, so that the two lines differ in each
  // column except the file: A or P for the position, 1 or 0 for the state.
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HAjoute", L"proc", 1));
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"HSupprime", L"autre", 2));
  ASSERT_TRUE(ctx().bHDesactiveTrigger(L"Client", L"HSupprime", 2));
  bool b = false;
  const std::wstring s = CtxTrgT_sListe(ctx(), L"Client", &b);
  EXPECT_TRUE(b);
  // Lines in the registry's order, CR LF between them and none after.
  EXPECT_NE(s.find(L"Client\tproc\tHAjoute\tA\t1"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"Client\tautre\tHSupprime\tP\t0"), std::wstring::npos) << s;
  // The two searches accept either order; the length rules out anything extra. The lines have 23
  // and 26 characters, and with CR LF between them the total is 51, so a final line break would
  // show.
  EXPECT_EQ(s.size(), std::wstring(L"Client\tproc\tHAjoute\tA\t1\r\nClient\tautre\tHSupprime\tP\t0").size());
  EXPECT_EQ(CtxTrgT_sListe(ctx(), L"Client", nullptr, L"x", L"y", 5), s);
  // Null and empty both mean every file. Facture has no trigger and adds no line, hence the same
  // text as for Client alone.
  EXPECT_EQ(CtxTrgT_sListe(ctx(), nullptr), s);
  EXPECT_EQ(CtxTrgT_sListe(ctx(), L""), s);
  EXPECT_EQ(CtxTrgT_sListe(ctx(), L"Facture"), L"");
  // A list that does not parse: an empty text to free, the error under
  // the name given.
  EXPECT_EQ(CtxTrgT_sListe(ctx(), L"'Client", &b), L"");
  EXPECT_FALSE(b);
  EXPECT_EQ(nErreurLevee(), 72315u);
  // With nowhere to put the text the call answers false.
  EXPECT_FALSE(ctx().bHListeTrigger(nullptr, L"Client", nullptr, nullptr, 0));
}

TEST_F(TriggersParListes, TheSwitchAnswersItsPreviousState) {
  // The output receives the state before the call: 1 at first, since triggers start switched on,
  // then 0. Any value other than 0 switches them on, as 7 does here.
  int n = -1;
  ASSERT_TRUE(ctx().bHGereTrigger(&n, 0));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(ctx().bGereTrigger());
  ASSERT_TRUE(ctx().bHGereTrigger(&n, 7));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ctx().bGereTrigger());
}

TEST_F(TriggersParListes, TheOldDescriptionAnswersACodeByItsError) {
  struct Cas {
    const wchar_t* pszFonctions;
    const wchar_t* pszProcedure;
    int nType;
    int nCode;
  };
  // Each failure has its small code: 5 for an unknown function, 7 for the procedure, 6 for the
  // position, 1 for a list that does not parse. Position 0 is refused here too. The last case
  // succeeds and leaves the before trigger that the activation calls further down work on.
  for (const Cas& c : {Cas{L"HInconnue", L"proc", 1, 5}, Cas{L"HAjoute", L"", 1, 7}, Cas{L"HAjoute", L"proc", 3, 6},
                       Cas{L"HAjoute", L"proc", 0, 6}, Cas{L"'HAjoute", L"proc", 1, 1},
                       Cas{L"HAjoute", L"proc", 1, 0}}) {
    // Reset for each case, so that a code left by the previous one cannot satisfy the check.
    int n = -1;
    const bool b = ctx().bHDecritTrigger_55(&n, L"Client", c.pszFonctions, c.pszProcedure, c.nType);
    EXPECT_EQ(n, c.nCode) << testing::PrintToString(c.pszFonctions) << " " << c.nType;
    EXPECT_EQ(b, c.nCode == 0);
    if (c.nCode != 0) EXPECT_EQ(nNiveau(), 2);
  }
  // The conversion is asked directly for errors that the cases above do not raise. An unknown
  // file, 72123, shares code 1 with the list that does not parse.
  EXPECT_EQ(CContext::s_nCodeDecritTrigger55(70101), 2);
  EXPECT_EQ(CContext::s_nCodeDecritTrigger55(72123), 1);
  EXPECT_EQ(CContext::s_nCodeDecritTrigger55(70100), 4);
  // The old activation and destruction answer true, with 0 when done and
  // the code of the failure otherwise (its error stays).
  int n = -1;
  // The last argument chooses the direction: false deactivates, true activates.
  EXPECT_TRUE(ctx().bHActivateTrigger_55(&n, L"Client", L"HAjoute", 1, false));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT)->bGetActive());
  EXPECT_TRUE(ctx().bHActivateTrigger_55(&n, L"Client", L"HAjoute", 1, true));
  EXPECT_TRUE(pclTrigger(L"Client", 0, CTrigger::ePOSITION_AVANT)->bGetActive());
  n = -1;
  // The return value says nothing of the failure here; a caller has to read n, which is 5 for the
  // unknown function HLit.
  EXPECT_TRUE(ctx().bHDetruitTrigger_55(&n, L"Client", L"HLit", 0));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(nErreurLevee(), 72603u);
  EXPECT_TRUE(ctx().bHActivateTrigger_55(&n, L"Client", L"HAjoute", 4, true));
  EXPECT_EQ(n, 6);
  // A success writes 0 over the 6 of the call before, so n never keeps an older failure.
  EXPECT_TRUE(ctx().bHActivateTrigger_55(&n, L"Client", L"HAjoute", 1, true));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ctx().bHDetruitTrigger_55(&n, L"Client", nullptr, 0));
  EXPECT_EQ(stCompte(L"Client").nPresents, 0);
}

TEST_F(TriggersParListes, TheCheckOfAnUnknownConnectionGivesNoEntries) {
  // Both outputs start with values other than the expected 0 and null, which proves that the
  // failing call writes them.
  int n = -1;
  void* p = reinterpret_cast<void*>(1);
  EXPECT_FALSE(ctx().bHCheckTrigger(L"Inconnue", &n, &p));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(nErreurLevee(), 72901u);
}

// Needs no fixture: both functions are static and work on the array given, without a context or an
// open analysis.
TEST(TriggerCheck, TheEntriesAreTextsAndAnArrayOfTheCAllocator) {
  CTableManager::stTRIGGER_CHECK tab[2];
  tab[0].sNom = L"TrigA";
  tab[0].nValeur = 3;
  // An empty name must come out as an empty text, not as null, and the largest unsigned value must
  // pass through unchanged.
  tab[1].sNom = L"";
  tab[1].nValeur = 0xFFFFFFFFu;
  // A count of 0 gives null even though the source array is valid, so null here is not an error.
  EXPECT_EQ(CContext::s_xpTriggerCheck(tab, 0), nullptr);
  stTRIGGER_CHECK* p = CContext::s_xpTriggerCheck(tab, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p[0].pszNom, L"TrigA");
  EXPECT_EQ(p[0].nValeur, 3u);
  EXPECT_STREQ(p[1].pszNom, L"");
  EXPECT_EQ(p[1].nValeur, 0xFFFFFFFFu);
  // The count passed must be the one the array was built with.
  CContext::s_FreeTriggerCheck(2, p);  // the leak checker sees the rest
  // The counterpart of the empty result above: 0 and null can be handed back like any other
  // answer, with no test by the caller.
  CContext::s_FreeTriggerCheck(0, nullptr);
}

}  // namespace

}  // namespace vj
