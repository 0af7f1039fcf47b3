// The light road of a call: which treatments it takes, and that a call by
// it gives what the general road gives (the value, the errors, the stack,
// the nesting count, the blocks), the road it gives up on included.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "vm/Source/CPlanLeger.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

using test::kFIB_DEUX;
using test::kFIB_GENERIQUE;
using test::kFIB_LOCALE;

// f(n) = n < 1 ? n : f(n - 1): as deep as n.
constexpr auto kTEXTE_DESCENTE = test::ProgrammeConcatene(".parametre n I4\n"
                                                          "    PushVarLocI4 n\n"
                                                          "    PushInt 1\n"
                                                          "    BelowI4_If recursion\n",
                                                          test::kRECURSION_RETOURNE_N,
                                                          test::kRECURSION_APPEL_N_MOINS_1, "    Return\n");
constexpr const char* kDESCENTE = kTEXTE_DESCENTE.data();
// f(n, d) = n < 1 ? d : f(n - 1, d - 2147483647): d goes below the I4s
// at the second level, as the argument of an I4 parameter.
constexpr const char* kHORS_I4 =
    ".parametre n I4\n"
    ".parametre d I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 d\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushVarLocI4 d\n"
    "    PushInt 2147483647\n"
    "    SubI4\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Return\n";
// f(n) = (n < 1 ? n : f(n - 1)) + 2147483647, stored into an I4 local
// and returned: f(1) does not fit.
constexpr const char* kLOCALE_HORS_I4 =
    ".parametre n I4\n"
    ".locale m I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 n\n"
    "    Jump somme\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "somme:\n"
    "    PushInt 2147483647\n"
    "    AddI4\n"
    "    StoVarLoc m\n"
    "    PushVarLocI4 m\n"
    "    Return\n";
// An eligible-looking treatment whose internal procedure (by its number)
// runs by the general road, and whose own calls of itself go light: the
// roads one inside the other.
const std::string ksPAR_NUMERO = std::string(".parametre n I4\n"
                                             ".locale s DSTRW\n"
                                             "    PushVoid\n"
                                             "    PushVarLocI4 n\n"
                                             "    PushInt 1\n"
                                             "    AppelProcInterne w:0 d:2\n"
                                             "    Return\n"
                                             ".interne Fib\n") +
                                 test::kPROGRAMME_FIBONACCI;

// f(n) = n < 1 ? 0 : sq(n) + f(n - 1), sq(x) = x * x an internal
// procedure by its number: a helper on a light frame of its own.
constexpr const char* kCARRES =
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushInt 0\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:0 d:2\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n"
    ".interne Carre\n"
    ".parametre x I4\n"
    "    PushVarLocI4 x\n"
    "    PushVarLocI4 x\n"
    "    MulI4\n"
    "    Return\n";
// The same helper called once by a treatment the road does not take (a
// string local): products past the I4s.
constexpr const char* kCARRE_SEUL =
    ".parametre n I4\n"
    ".locale t DSTRW\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:0 d:2\n"
    "    Return\n"
    ".interne Carre\n"
    ".parametre x I4\n"
    "    PushVarLocI4 x\n"
    "    PushVarLocI4 x\n"
    "    MulI4\n"
    "    Return\n";
// The sum of the squares 1..n by a WHILE loop (a jump back) into an I8
// local, in an internal procedure called by its number.
constexpr const char* kBOUCLE =
    ".parametre n I4\n"
    ".locale t DSTRW\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:0 d:2\n"
    "    Return\n"
    ".interne Boucle\n"
    ".parametre n I4\n"
    ".locale i I4\n"
    ".locale s I8\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "tour:\n"
    "    PushVarLocI4 i\n"
    "    PushVarLocI4 n\n"
    "    BequI4_If fin\n"
    "    PushVarLoc s\n"
    "    PushVarLocI4 i\n"
    "    PushVarLocI4 i\n"
    "    MulI4\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1\n"
    "    AddI4\n"
    "    StoVarLoc i\n"
    "    Jump tour\n"
    "fin:\n"
    "    PushVarLocI4 s\n"
    "    Return\n";
// gcd(a, b) = b == 0 ? a : gcd(b, a % b), by the remainder of two I4.
constexpr const char* kPGCD =
    ".parametre a I4\n"
    ".parametre b I4\n"
    "    PushVarLocI4 b\n"
    "    PushInt 0\n"
    "    EquI4_If recursion\n"
    "    PushVarLocI4 a\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 b\n"
    "    PushVarLocI4 a\n"
    "    PushVarLocI4 b\n"
    "    ModuloI4\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Return\n";
// f(n, d) = n < 1 ? 7 % d : f(n - 1, d): a remainder by 0 at the bottom.
constexpr const char* kMODULO_PROFOND =
    ".parametre n I4\n"
    ".parametre d I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushInt 7\n"
    "    PushVarLocI4 d\n"
    "    ModuloI4\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushVarLocI4 d\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Return\n";
// The sum of the k <= n, k <= 1000, that 3 or 5 divide: comparisons as
// booleans joined by OR, AND and NOT, a jump on a boolean.
constexpr const char* kBOOLEENS =
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushInt 0\n"
    "    Return\n"
    "recursion:\n"
    "    PushVarLocI4 n\n"
    "    PushInt 3\n"
    "    ModuloI4\n"
    "    PushInt 0\n"
    "    EquI4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 5\n"
    "    ModuloI4\n"
    "    PushInt 0\n"
    "    EquI4\n"
    "    OrBOOL\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1000\n"
    "    AboveI4\n"
    "    NotBOOL\n"
    "    AndBOOL\n"
    "    IfBool zero\n"
    "    PushVarLocI4 n\n"
    "    Jump suite\n"
    "zero:\n"
    "    PushInt 0\n"
    "suite:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n";
// The sum of the even k <= n by the general comparison and IfNotBool.
constexpr const char* kPAIRS =
    ".parametre n I4\n"
    "    PushVarLoc n\n"
    "    PushInt 1\n"
    "    Below_If recursion\n"
    "    PushInt 0\n"
    "    Return\n"
    "recursion:\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    ModuloI4\n"
    "    PushInt 0\n"
    "    Equ\n"
    "    IfNotBool pair\n"
    "    PushInt 0\n"
    "    Jump suite\n"
    "pair:\n"
    "    PushVarLoc n\n"
    "suite:\n"
    "    PushVoid\n"
    "    PushVarLoc n\n"
    "    PushInt 1\n"
    "    Sub\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Add\n"
    "    Return\n";
// f(n, a) = n < 1 ? a : f(n - 1, a * 3), a an I8 parameter: the general
// product past the I4s, then past the I8s.
constexpr const char* kPUISSANCES =
    ".parametre n I4\n"
    ".parametre a I8\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    BelowI4_If recursion\n"
    "    PushVarLoc a\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushVarLoc a\n"
    "    PushInt 3\n"
    "    Mul\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    Return\n";

// The treatment's own calls by the general road: a Return entry that runs
// the same handler, a replaced entry, which the light road does not take.
void InstReturnGeneral(CVM* pclVM) { AppelleInstruction<&CVM::Inst_Return>(pclVM); }

// Everything a run shows outside.
struct STRunVu {
  bool bRun = false;
  u32 nErreur = 0;
  std::wstring sMessage;
  std::wstring sDebug;
  u16 wType = 0;
  i64 nValeur = 0;
  int nNiveaux = 0;
  int nBlocs = 0;
  int nImbrique = 0;
  bool operator==(const STRunVu&) const = default;
};

class AppelLeger : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};

  STRunVu stRun(CProgrammeAsm& p, const std::vector<i32>& tabParam) {
    STRunVu st;
    const int nNiveaux = m_vm->nGetNbNiveaux();
    const int nBlocs = m_clAllocateur.nBlocsVivants();
    st.bRun = p.bExecute(m_vm.pcl(), tabParam);
    const u32 nThread = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
    const CXError& clErreur = nThread != 0 ? m_env.m_clThread.m_clErreur : *m_vm->pclGetErreur();
    st.nErreur = clErreur.nGetUserErrorCode();
    if (st.nErreur != 0) {
      st.sMessage = clErreur.pszGetUserMessage() != nullptr ? clErreur.pszGetUserMessage() : L"";
      st.sDebug = clErreur.pszGetDebugMessage() != nullptr ? clErreur.pszGetDebugMessage() : L"";
    }
    CSLevel& cl = p.clResultat();
    st.wType = cl.wGetTypeMasque();
    if (st.nErreur == 0 && (st.wType == 8 || st.wType == 9)) st.nValeur = st.wType == 9 ? cl.Lit<i64>() : cl.Lit<i32>();
    if (cl.bProprietaire()) cl.Purge(m_vm.pcl());
    cl.__Vide();
    st.nNiveaux = m_vm->nGetNbNiveaux() - nNiveaux;
    st.nBlocs = m_clAllocateur.nBlocsVivants() - nBlocs;
    st.nImbrique = m_vm->nGetNbAppelImbrique();
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_vm->DepileVersNiveau(nNiveaux);
    return st;
  }

  // The same run by the general road: the return's entry replaced by one
  // that calls the same handler, so that no plan is eligible (the entries
  // changed, each decided again); fDedans runs while it is so, and a budget
  // of 0 or more is set first (a budget is the run's).
  STRunVu stRunGeneral(CProgrammeAsm& p, const std::vector<i32>& tabParam, i64 nBudget = -1,
                       const std::function<void()>& fDedans = {}) {
    const int nReturn = nChercheOpcode(GENERATION_17_N, "Inst_Return");
    EXPECT_GE(nReturn, 0);
    test::CEntreeRemplacee clReturn(gpTabInst_17_N, static_cast<u8>(nReturn), &InstReturnGeneral);
    if (nBudget >= 0) m_vm->SetBudgetPas(nBudget);
    const STRunVu st = stRun(p, tabParam);
    if (fDedans) fDedans();
    return st;
  }
};

i64 nFib(int n) { return n < 2 ? n : nFib(n - 1) + nFib(n - 2); }

TEST_F(AppelLeger, ACallByTheLightRoadGivesWhatTheGeneralRoadGives) {
  constexpr i32 kMAX = std::numeric_limits<i32>::max();
  struct {
    const char* pszNom;
    const char* pszTexte;
    std::vector<i32> tabParam;
    bool bLeger;  // the light road decided the treatment its own (at a call)
    u32 nErreur;
    i64 nAttendu;
  } const tabCas[] = {
      {"fib 0", test::kPROGRAMME_FIBONACCI, {0}, false, 0, 0},
      {"fib 1", test::kPROGRAMME_FIBONACCI, {1}, false, 0, 1},
      {"fib 2", test::kPROGRAMME_FIBONACCI, {2}, true, 0, 1},
      {"fib 20", test::kPROGRAMME_FIBONACCI, {20}, true, 0, 6765},
      {"fib -5", test::kPROGRAMME_FIBONACCI, {-5}, false, 0, -5},
      {"fib through a local 18", kFIB_LOCALE, {18}, true, 0, 2584},
      {"generic fib 18", kFIB_GENERIQUE, {18}, true, 0, 2584},
      {"fib of two arguments 15, 0", kFIB_DEUX, {15, 0}, true, 0, 610},
      // (Sums past the I4s at the leaves: I8 values through the returns.)
      {"fib of two arguments 10, max", kFIB_DEUX, {10, kMAX}, true, 0, 55 + 89 * i64{kMAX}},
      {"down from 300", kDESCENTE, {300}, true, 0, 0},
      // The value stack's room (1,016 slots, three a level): the light
      // frames given up where the room ends, the general road's error.
      {"down past the stack's room", kDESCENTE, {500}, true, static_cast<u32>(ERR_VM_LIMITE_EXECUTION), 0},
      {"down far past the stack's room", kDESCENTE, {100000}, true, static_cast<u32>(ERR_VM_LIMITE_EXECUTION), 0},
      // An argument an I4 parameter does not hold, a value an I4 local does
      // not: whatever the general road makes of them.
      {"an argument past the I4s", kHORS_I4, {3, 5}, true, 0, -1},
      {"a local that stays in the I4s", kLOCALE_HORS_I4, {1}, true, 0, -1},
      {"a local past the I4s", kLOCALE_HORS_I4, {3}, true, 0, -1},
      {"by its number, the general road around the light one", ksPAR_NUMERO.c_str(), {16}, false, 0, 987},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.pszTexte, 600, "", "Recursive");
    ASSERT_EQ(p.sErreur(), "");
    const STRunVu stLeger = stRun(p, cas.tabParam);
    const CPlanLeger* pclPlan = p.pclTraitement()->pclGetPlanLeger();
    EXPECT_EQ(pclPlan != nullptr && pclPlan->bEligible(), cas.bLeger);
    EXPECT_EQ(stLeger.nErreur, cas.nErreur) << std::string(stLeger.sMessage.begin(), stLeger.sMessage.end());
    if (cas.nErreur == 0 && cas.nAttendu != -1) EXPECT_EQ(stLeger.nValeur, cas.nAttendu);
    EXPECT_EQ(stLeger.nNiveaux, 0);
    EXPECT_EQ(stLeger.nBlocs, 0);
    EXPECT_EQ(stLeger.nImbrique, 0);
    const STRunVu stGeneral = stRunGeneral(p, cas.tabParam, -1, [&] {
      // (The entries changed: decided again, not the light road's.)
      pclPlan = p.pclTraitement()->pclGetPlanLeger();
      EXPECT_TRUE(pclPlan == nullptr || !pclPlan->bEligible());
    });
    EXPECT_TRUE(stLeger == stGeneral) << stLeger.nErreur << " " << stLeger.nValeur << " " << stLeger.wType << " / "
                                      << stGeneral.nErreur << " " << stGeneral.nValeur << " " << stGeneral.wType;
    // The entry back: the light road again, the same once more.
    EXPECT_TRUE(stRun(p, cas.tabParam) == stLeger);
  }
}

// A machine whose value stack holds more than the nesting limit's runs
// of one parameter each.
class CGrandePile {
 public:
  CGrandePile() : m_nAvant(CVM::ms_nNbNiveauPile) { CVM::ms_nNbNiveauPile = 4000; }
  ~CGrandePile() { CVM::ms_nNbNiveauPile = m_nAvant; }
  CGrandePile(const CGrandePile&) = delete;
  CGrandePile& operator=(const CGrandePile&) = delete;

 private:
  int m_nAvant;
};

class AppelLegerGrandePile : public AppelLeger {
 protected:
  // (Before the fixture's machine, which lays its stack out at its start.)
  static void SetUpTestSuite() { s_pclPile = new CGrandePile(); }
  static void TearDownTestSuite() {
    delete s_pclPile;
    s_pclPile = nullptr;
  }
  static inline CGrandePile* s_pclPile = nullptr;
};

TEST_F(AppelLegerGrandePile, TheNestingLimitFallsAtTheSameDepthByBothRoads) {
  // Around the limit of nested runs, with room on the value stack: the
  // light road gives its frames up past the limit, and the general road's
  // error (its number, its text, the limit's place) comes at the same
  // depth as when the general road alone runs the descent.
  CProgrammeAsm p(kDESCENTE, 600, "", "Recursive");
  ASSERT_EQ(p.sErreur(), "");
  std::vector<u32> tabErreur;
  for (const i32 n : {590, 597, 598, 599, 600, 601, 700, 5000}) {
    SCOPED_TRACE(n);
    const STRunVu stLeger = stRun(p, {n});
    const CPlanLeger* pclPlan = p.pclTraitement()->pclGetPlanLeger();
    ASSERT_TRUE(pclPlan != nullptr && pclPlan->bEligible());
    const STRunVu stGeneral = stRunGeneral(p, {n});
    EXPECT_TRUE(stLeger == stGeneral) << stLeger.nErreur << " / " << stGeneral.nErreur;
    EXPECT_EQ(stLeger.nNiveaux, 0);
    EXPECT_EQ(stLeger.nImbrique, 0);
    tabErreur.push_back(stLeger.nErreur);
  }
  // (The descent passes below the limit and not past it.)
  EXPECT_EQ(tabErreur.front(), 0u);
  EXPECT_EQ(tabErreur.back(), static_cast<u32>(ERR_VM_LIMITE_EXECUTION));
}

TEST_F(AppelLeger, TheWiderShapesGiveWhatTheGeneralRoadGives) {
  // Helpers by their number, loops, products and remainders, booleans,
  // I8 locals: each row by the light road (the internal procedures'
  // descriptions built before, as a first general call builds them), by
  // the general road, and by the light road again, every outcome compared.
  constexpr i32 kMIN = std::numeric_limits<i32>::min();
  struct {
    const char* pszNom;
    const char* pszTexte;
    std::vector<i32> tabParam;
    int nLeger;    // the treatment whose plan is eligible: -1 the program, k its internal procedure k, -2 none decided
    bool bToutLeger;  // no general frame taken by the program's calls
    u32 nErreur;
    i64 nAttendu;  // (-1: only compared)
  } const tabCas[] = {
      {"squares by a helper 10", kCARRES, {10}, -1, true, 0, 385},
      {"squares by a helper 200", kCARRES, {200}, -1, true, 0, 2686700},
      {"squares by a helper -3, no call", kCARRES, {-3}, -2, true, 0, 0},
      {"squares past the stack's room", kCARRES, {2000}, -1, false, static_cast<u32>(ERR_VM_LIMITE_EXECUTION), 0},
      {"a helper alone, past the I4s", kCARRE_SEUL, {100000}, 0, true, 0, 10000000000},
      {"a helper alone, the smallest I4", kCARRE_SEUL, {kMIN}, 0, true, 0, i64{kMIN} * kMIN},
      {"a loop 100", kBOUCLE, {100}, 0, true, 0, 338350},
      {"a loop 0", kBOUCLE, {0}, 0, true, 0, 0},
      {"a loop 100000, past the I4s", kBOUCLE, {100000}, 0, true, 0, 333338333350000},
      {"gcd 1071, 462", kPGCD, {1071, 462}, -1, true, 0, 21},
      {"gcd -48, 18", kPGCD, {-48, 18}, -1, true, 0, -1},
      {"gcd min, -1", kPGCD, {kMIN, -1}, -1, true, 0, -1},
      {"a remainder by 0, deep", kMODULO_PROFOND, {5, 0}, -1, false, static_cast<u32>(ERR_VM_DIVISION_ZERO), 0},
      {"a remainder by 3, deep", kMODULO_PROFOND, {5, 3}, -1, true, 0, 1},
      {"booleans 20", kBOOLEENS, {20}, -1, true, 0, 98},
      {"booleans 100", kBOOLEENS, {100}, -1, true, 0, 2418},
      {"even by the general forms 20", kPAIRS, {20}, -1, true, 0, 110},
      {"powers of 3 in an I8, 30", kPUISSANCES, {30, 1}, -1, true, 0, 205891132094649},
      {"powers of 3 past the I8s, 45", kPUISSANCES, {45, 1}, -1, true, 0, -1},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.pszTexte, 600, "", "Recursive");
    ASSERT_EQ(p.sErreur(), "");
    CCodeTraitement& clProgramme = *p.pclTraitement();
    for (u32 k = 0; k < clProgramme.nGetNbProcedureInterne(); ++k) {
      ASSERT_NE(clProgramme.pclGetProcedureInterne(k, nullptr), nullptr);
    }
    CCodeTraitement& clLeger =
        cas.nLeger == -2 ? clProgramme
        : cas.nLeger < 0 ? clProgramme
                       : *clProgramme.pclGetProcedureInterneConstruite(static_cast<u32>(cas.nLeger))->pclGetTraitement();
    const STRunVu stLeger = stRun(p, cas.tabParam);
    const CPlanLeger* pclPlan = clLeger.pclGetPlanLeger();
    EXPECT_EQ(pclPlan != nullptr && pclPlan->bEligible(), cas.nLeger != -2);
    EXPECT_EQ(stLeger.nErreur, cas.nErreur) << std::string(stLeger.sMessage.begin(), stLeger.sMessage.end());
    if (cas.nErreur == 0 && cas.nAttendu != -1) EXPECT_EQ(stLeger.nValeur, cas.nAttendu);
    EXPECT_EQ(stLeger.nNiveaux, 0);
    EXPECT_EQ(stLeger.nBlocs, 0);
    EXPECT_EQ(stLeger.nImbrique, 0);
    // (Every call light: no frame given back but the program's own run.)
    const auto nFrames = [&] {
      u32 n = clProgramme.m_nNbFramesLibres.load();
      for (u32 k = 0; k < clProgramme.nGetNbProcedureInterne(); ++k) {
        n += clProgramme.pclGetProcedureInterneConstruite(k)->pclGetTraitement()->m_nNbFramesLibres.load();
      }
      return n;
    };
    if (cas.bToutLeger) EXPECT_LE(nFrames(), 1u);
    const STRunVu stGeneral = stRunGeneral(p, cas.tabParam, -1, [&] {
      pclPlan = clLeger.pclGetPlanLeger();
      EXPECT_TRUE(pclPlan == nullptr || !pclPlan->bEligible());
    });
    EXPECT_TRUE(stLeger == stGeneral) << stLeger.nErreur << " " << stLeger.nValeur << " " << stLeger.wType << " / "
                                      << stGeneral.nErreur << " " << stGeneral.nValeur << " " << stGeneral.wType;
    EXPECT_TRUE(stRun(p, cas.tabParam) == stLeger);
  }
}

// A helper of two strings by its number, in a loop (the count of its
// true answers): its plan not eligible, the light road refuses it at
// every call.
constexpr const char* kCHAINES_AIDE =
    ".parametre n I4\n"
    ".locale i I4\n"
    ".locale k I4\n"
    ".locale a DSTRW\n"
    ".locale b DSTRW\n"
    "    PushStrW \"abc\"\n"
    "    StoVarLoc a\n"
    "    PushStrW \"abd\"\n"
    "    StoVarLoc b\n"
    "    PushInt 0\n"
    "    StoVarLoc k\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "tour:\n"
    "    PushVarLocI4 i\n"
    "    PushVarLocI4 n\n"
    "    AboveI4_If corps\n"
    "    PushVarLocI4 k\n"
    "    Return\n"
    "corps:\n"
    "    PushVoid\n"
    "    PushVarLocSTRW a\n"
    "    PushVarLocSTRW b\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:0 d:2\n"
    "    IfBool suite\n"
    "    IncVarLocI4 k\n"
    "suite:\n"
    "    IncVarLocI4 i\n"
    "    Jump tour\n"
    ".interne Inferieur\n"
    ".parametre x DSTRW\n"
    ".parametre y DSTRW\n"
    "    PushVarLocSTRW x\n"
    "    PushVarLocSTRW y\n"
    "    BelowSTRAW\n"
    "    Return\n";

TEST_F(AppelLeger, ACalleeRefusedOnceIsRefusedByItsWordForTheTablesItWasDecidedFor) {
  // The callee's refusal is kept in one word of its treatment, with the
  // tables' generation it was decided for: every later call of it reads
  // that word alone; tables changed since (another generation), the road
  // decides again, so that a callee refused under the general road's
  // entries is the light road's again once they are back.
  const u64 kREFUS = CCodeTraitement::kREFUS_LEGER;
  const auto nGeneration = [] { return u64{gnGenerationGenres.load()}; };
  {
    SCOPED_TRACE("a helper of strings, refused at each call");
    CProgrammeAsm p(kCHAINES_AIDE, 600, "", "Recursive");
    ASSERT_EQ(p.sErreur(), "");
    // (The helper not yet described: the general road describes it at the
    // first call, the light road refuses it from the second.)
    const STRunVu stLeger = stRun(p, {50});
    EXPECT_EQ(stLeger.nErreur, 0u);
    EXPECT_EQ(stLeger.nValeur, 50);  // "abc" < "abd" at each turn
    EXPECT_EQ(stLeger.nNiveaux, 0);
    EXPECT_EQ(stLeger.nBlocs, 0);
    CCodeTraitement& clAide = *p.pclTraitement()->pclGetProcedureInterneConstruite(0)->pclGetTraitement();
    ASSERT_NE(clAide.pclGetPlanLeger(), nullptr);
    EXPECT_FALSE(clAide.pclGetPlanLeger()->bEligible());
    EXPECT_EQ(clAide.nGetRefusLeger(), kREFUS | nGeneration());
    // (The program itself, called from outside, never by the hook.)
    EXPECT_EQ(p.pclTraitement()->nGetRefusLeger(), 0u);
    u64 nRefusDedans = 0;
    const STRunVu stGeneral = stRunGeneral(p, {50}, -1, [&] { nRefusDedans = clAide.nGetRefusLeger(); });
    EXPECT_TRUE(stGeneral == stLeger);
    // Decided again under the replaced entries, and again once they are
    // back (a refusal of another generation is not read).
    EXPECT_EQ(nRefusDedans & kREFUS, kREFUS);
    EXPECT_NE(nRefusDedans, kREFUS | nGeneration());
    EXPECT_TRUE(stRun(p, {50}) == stLeger);
    EXPECT_EQ(clAide.nGetRefusLeger(), kREFUS | nGeneration());
  }
  {
    SCOPED_TRACE("a helper of numbers, refused under the general road's entries, light again after");
    CProgrammeAsm p(kCARRE_SEUL, 600, "", "Recursive");
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_NE(p.pclTraitement()->pclGetProcedureInterne(0, nullptr), nullptr);
    CCodeTraitement& clAide = *p.pclTraitement()->pclGetProcedureInterneConstruite(0)->pclGetTraitement();
    const STRunVu stLeger = stRun(p, {1000});
    EXPECT_EQ(stLeger.nValeur, 1000000);
    EXPECT_TRUE(clAide.pclGetPlanLeger()->bEligible());
    EXPECT_EQ(clAide.nGetRefusLeger(), 0u);
    u64 nRefusDedans = 0;
    const STRunVu stGeneral = stRunGeneral(p, {1000}, -1, [&] { nRefusDedans = clAide.nGetRefusLeger(); });
    EXPECT_TRUE(stGeneral == stLeger);
    EXPECT_EQ(nRefusDedans & kREFUS, kREFUS);
    // Light again: eligible, no refusal kept, no general frame taken for
    // the helper.
    const u32 nFramesAvant = clAide.m_nNbFramesLibres.load();
    EXPECT_TRUE(stRun(p, {1000}) == stLeger);
    EXPECT_TRUE(clAide.pclGetPlanLeger()->bEligible());
    EXPECT_EQ(clAide.nGetRefusLeger(), 0u);
    EXPECT_EQ(clAide.m_nNbFramesLibres.load(), nFramesAvant);
  }
}

TEST_F(AppelLeger, ALoopUnderAStepBudgetEndsTheSameWayByBothRoads) {
  // Each jump back taken a step, as the loops count them.
  CProgrammeAsm p(kBOUCLE);
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_NE(p.pclTraitement()->pclGetProcedureInterne(0, nullptr), nullptr);
  for (const i64 nBudget : {i64{0}, i64{1}, i64{3}, i64{100}, i64{1000000}}) {
    SCOPED_TRACE(nBudget);
    m_vm->SetBudgetPas(nBudget);
    const STRunVu stLeger = stRun(p, {200});
    const i64 nResteLeger = m_vm->nGetBudgetPas();
    const STRunVu stGeneral = stRunGeneral(p, {200}, nBudget);
    m_vm->SetBudgetPas(-1);
    EXPECT_TRUE(stLeger == stGeneral) << stLeger.nValeur << " " << stLeger.wType << " / " << stGeneral.nValeur << " "
                                      << stGeneral.wType;
    if (nBudget == 1000000) {
      EXPECT_EQ(stLeger.nValeur, 2686700);
      // (200 turns: each a jump back taken, the last a jump forward.)
      EXPECT_LT(nResteLeger, nBudget - 201);
    } else {
      EXPECT_EQ(stLeger.wType, 0);
    }
  }
}

TEST_F(AppelLeger, FibByTheLightRoadMatchesItsDefinition) {
  CProgrammeAsm p(test::kPROGRAMME_FIBONACCI);
  ASSERT_EQ(p.sErreur(), "");
  for (int n = 0; n <= 24; ++n) {
    const STRunVu st = stRun(p, {n});
    ASSERT_EQ(st.nErreur, 0u) << n;
    EXPECT_EQ(st.nValeur, nFib(n)) << n;
  }
  ASSERT_NE(p.pclTraitement()->pclGetPlanLeger(), nullptr);
  EXPECT_TRUE(p.pclTraitement()->pclGetPlanLeger()->bEligible());
  // No call took a frame of the general road: the treatment's list of
  // given-back frames holds at most the program's own.
  EXPECT_LE(p.pclTraitement()->m_nNbFramesLibres.load(), 1u);
  // The general road's calls give theirs back to it.
  const int nReturn = nChercheOpcode(GENERATION_17_N, "Inst_Return");
  ASSERT_GE(nReturn, 0);
  test::CEntreeRemplacee clReturn(gpTabInst_17_N, static_cast<u8>(nReturn), &InstReturnGeneral);
  EXPECT_EQ(stRun(p, {10}).nValeur, 55);
  EXPECT_GT(p.pclTraitement()->m_nNbFramesLibres.load(), 1u);
}

TEST_F(AppelLeger, UnderAStepBudgetBothRoadsEndTheSameWay) {
  // Each light call a run and each jump taken a jump, as the loops count
  // them: a budget that holds the whole call gives its value by both
  // roads; one spent before its end stops the run by both (the light road
  // gives the call to the general road from the budget it had).
  CProgrammeAsm p(test::kPROGRAMME_FIBONACCI);
  ASSERT_EQ(p.sErreur(), "");
  for (const i64 nBudget : {i64{0}, i64{1}, i64{3}, i64{100}, i64{1000000}}) {
    SCOPED_TRACE(nBudget);
    m_vm->SetBudgetPas(nBudget);
    const STRunVu stLeger = stRun(p, {15});
    const i64 nResteLeger = m_vm->nGetBudgetPas();
    const STRunVu stGeneral = stRunGeneral(p, {15}, nBudget);
    m_vm->SetBudgetPas(-1);
    EXPECT_TRUE(stLeger == stGeneral) << stLeger.nValeur << " " << stLeger.wType << " / " << stGeneral.nValeur << " "
                                      << stGeneral.wType;
    EXPECT_EQ(stLeger.nNiveaux, 0);
    EXPECT_EQ(stLeger.nImbrique, 0);
    if (nBudget == 1000000) {
      EXPECT_EQ(stLeger.nValeur, 610);
      // (1,973 calls and 986 jumps taken, besides the program's run.)
      EXPECT_LT(nResteLeger, nBudget - 1973);
    } else {
      EXPECT_EQ(stLeger.wType, 0);
    }
  }
}

TEST_F(AppelLeger, OnlyAProcedureOfNumbersWhoseCodeTheRoadRunsWhollyIsEligible) {
  const auto sFib = [](const std::string& sAvant, const std::string& sCorps) {
    return ".parametre n I4\n" + sAvant + sCorps;
  };
  const std::string sBase = std::string(test::kRECURSION_SI_N_MOINS_DE_2) + test::kRECURSION_RETOURNE_N +
                            test::kRECURSION_APPEL_N_MOINS_1 + "    Return\n";
  struct {
    const char* pszNom;
    std::string sTexte;
    bool bEligible;
  } const tabCas[] = {
      {"the base", sFib("", sBase), true},
      {"an I4 local", sFib(".locale m I4\n", sBase), true},
      {"a string local", sFib(".locale s DSTRW\n", sBase), false},
      {"an I8 local", sFib(".locale s I8\n", sBase), true},
      {"an R8 local", sFib(".locale s R8\n", sBase), false},
      {"a backward jump",
       sFib("", "    Jump fin\nretour:\n    PushVarLocI4 n\n    Return\nfin:\n    Jump retour\n    Return\n"),
       false},
      {"a store into a parameter", sFib("", "    PushInt 1\n    StoVarLoc n\n" + sBase), false},
      {"an instruction of no kind", sFib("", "    PushVarLocI4 n\n    Pop\n" + sBase), false},
      {"the last instruction no return", sFib("", "    PushVarLocI4 n\n    Return\n    PushInt 1\n"), false},
      {"a return of nothing", sFib("", "    PushVoid\n    Return\n"), false},
      {"a return on an empty stack", sFib("", "    Return\n"), false},
      {"a call of another procedure",
       sFib("", "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:0 d:2\n    Return\n"
                ".interne X\n.parametre n I4\n    PushVarLocI4 n\n    Return\n"),
       true},
      {"a call of another procedure whose value is not kept",
       sFib("", "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:0 d:0\n"
                "    PushVarLocI4 n\n    Return\n"
                ".interne X\n.parametre n I4\n    PushVarLocI4 n\n    Return\n"),
       false},
      {"a loop", sFib("", "tour:\n    PushVarLocI4 n\n    PushInt 0\n    BequI4_If fin\n    Jump tour\nfin:\n" + sBase),
       true},
      {"a jump back with another shape",
       sFib("", "tour:\n    PushInt 1\n    PushVarLocI4 n\n    PushInt 0\n    AboveI4_If tour\n    Return\n"), false},
      {"a boolean returned", sFib("", "    PushVarLocI4 n\n    PushInt 0\n    EquI4\n    Return\n"), false},
      {"a boolean added",
       sFib("", "    PushVarLocI4 n\n    PushInt 0\n    EquI4\n    PushInt 1\n    AddI4\n    Return\n"), false},
      {"an integer tested as a boolean", sFib("", "    PushVarLocI4 n\n    IfBool fin\nfin:\n" + sBase), false},
      {"NOT of an integer", sFib("", "    PushVarLocI4 n\n    NotBOOL\n    Return\n"), false},
      {"a real division", sFib("", "    PushVarLocI4 n\n    PushInt 2\n    DivI4\n    Return\n"), false},
      {"a call whose value is not kept",
       sFib("", "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:-1 d:0\n"
                "    PushVarLocI4 n\n    Return\n"),
       false},
      {"a call of another count",
       sFib("", "    PushVoid\n    PushVarLocI4 n\n    PushVarLocI4 n\n    PushInt 2\n    AppelProcInterne w:-1 d:2\n"
                "    Return\n"),
       false},
      {"two ways in with two shapes",
       sFib("", "    PushInt 1\n    PushVarLocI4 n\n    PushInt 2\n    BelowI4_If fin\n    PushInt 3\n"
                "fin:\n    Return\n"),
       false},
  };
  // Values held deeper than the road's frames hold.
  std::string sProfond;
  for (int i = 0; i <= CPlanLeger::kPROFONDEUR_MAX; ++i) sProfond += "    PushInt 1\n";
  for (int i = 0; i < CPlanLeger::kPROFONDEUR_MAX; ++i) sProfond += "    AddI4\n";
  sProfond += "    Return\n";
  std::string sPresqueProfond;
  for (int i = 0; i < CPlanLeger::kPROFONDEUR_MAX; ++i) sPresqueProfond += "    PushInt 1\n";
  for (int i = 1; i < CPlanLeger::kPROFONDEUR_MAX; ++i) sPresqueProfond += "    AddI4\n";
  sPresqueProfond += "    Return\n";
  const struct {
    const char* pszNom;
    std::string sTexte;
    bool bEligible;
  } tabProfond[] = {{"values as deep as the frames hold", sFib("", sPresqueProfond), true},
                    {"values deeper", sFib("", sProfond), false}};
  for (const auto& cas : tabProfond) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.sTexte);
    ASSERT_EQ(p.sErreur(), "");
    CCodeTraitement& cl = *p.pclTraitement();
    EXPECT_EQ(CPlanLeger::s_pclDecide(cl, gpGetTabInst(cl.nGetVersionCode()), 0)->bEligible(), cas.bEligible);
  }
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.sTexte);
    ASSERT_EQ(p.sErreur(), "");
    CCodeTraitement& cl = *p.pclTraitement();
    const auto pclPlan = CPlanLeger::s_pclDecide(cl, gpGetTabInst(cl.nGetVersionCode()), 0);
    ASSERT_NE(pclPlan, nullptr);
    EXPECT_EQ(pclPlan->bEligible(), cas.bEligible);
    // A run of it gives no error but its own, whichever road.
    const STRunVu st = stRun(p, {5});
    EXPECT_EQ(st.nNiveaux, 0);
    EXPECT_EQ(st.nImbrique, 0);
  }
}

}  // namespace
}  // namespace vj
