// The light road of a call: which treatments it takes, and that a call by
// it gives what the general road gives (the value, the errors, the stack,
// the nesting count, the blocks), the road it gives up on included.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EcritureMembre.h"
#include "tests/support/ErreurRunVue.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "vm/Source/CPlanLeger.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/GenerationResolution.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"
#include "util/errors/CXError.h"
#include "vm/objects/CGeneriqueObjet.h"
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
  test::CUnSeulThread m_clUnSeul;  // the light road is one thread's
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};

  STRunVu stRun(CProgrammeAsm& p, const std::vector<i32>& tabParam) {
    STRunVu st;
    const int nNiveaux = m_vm->nGetNbNiveaux();
    const int nBlocs = m_clAllocateur.nBlocsVivants();
    st.bRun = p.bExecute(m_vm.pcl(), tabParam);
    test::LitErreurRun(st, m_env, m_vm.pcl());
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
      {"a member of the instance read by name",
       sFib("", "    PushVarLocI4 n\n    POOPushThis\n    PushMembreGeneriqueInstanceStd a:\"K\" a:\"K\"\n"
                "    Add\n    Return\n"),
       true},
      {"the frame's instance without a member read after it",
       sFib("", "    POOPushThis\n    PushVarLocI4 n\n    Return\n"), false},
      {"a member read and a call",
       sFib("", "    POOPushThis\n    PushMembreGeneriqueInstanceStd a:\"K\" a:\"K\"\n    Pop\n" + sBase), false},
      {"a member read and a call of the running treatment",
       sFib("", "    PushVoid\n    PushVarLocI4 n\n    POOPushThis\n    PushMembreGeneriqueInstanceStd a:\"K\" a:\"K\"\n"
                "    SubI4\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n    Return\n"),
       false},
      {"a jump onto the member read after the frame's instance",
       sFib("", "    PushVarLocI4 n\n    PushInt 0\n    BelowI4_If lecture\n    POOPushThis\nlecture:\n"
                "    PushMembreGeneriqueInstanceStd a:\"K\" a:\"K\"\n    Return\n"),
       false},
      {"a member written",
       sFib("", "    POOPushThis\n    PushVarLocI4 n\n    FindMembre_ParNomStd a:\"K\" a:\"K\"\n    StoVar\n"
                "    PushVarLocI4 n\n    Return\n"),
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


// Methods called by name on this by a loop (Boucle(n): the sum over i of
// this.Un(i), Boucle8 of Huit(i), BoucleReelle of Reelle(i), BoucleReste
// of Reste(i - k), BoucleFixe of Un(i) after K set to i at each turn):
// Un(x) = x + K (a member read by name, the general sum), Huit(x) = x + G
// (an I8 member), Reelle(x) = x + R (a real member: not the road's
// number), Reste(x) = 100 mod x; Derive overrides Un with x * 3 (numbers
// alone).
// A method of Base that loops on i from 1 to n, adding to its sum s (of
// the type given) what this.<method>(argument) gives at each turn: the
// loops differ only by these.
struct STBoucleMethode {
  const char* pszNom;
  const char* pszCode;
  const char* pszMethode;
  const char* pszSomme = "I4";
  const char* pszParametres = "";                     // after n
  const char* pszAvantAppel = "";                     // at each turn, before the call
  const char* pszArgument = "    PushVarLocI4 i\n";  // the call's argument
};
std::string sBoucleMethode(const STBoucleMethode& st) {
  const std::string sSomme = st.pszSomme;
  return std::string(".traitement ") + st.pszNom + " objet=0x700 code=" + st.pszCode +
         "\n"
         ".parametre n I4\n" +
         st.pszParametres +
         ".locale i I4\n"
         ".locale s " +
         sSomme +
         "\n"
         "    PushInt 0\n"
         "    StoVarLoc s\n"
         "    PushInt 1\n"
         "    StoVarLoc i\n"
         "boucle:\n"
         "    PushVarLocI4 i\n"
         "    PushVarLocI4 n\n"
         "    AboveI4_If corps\n"
         "    PushVarLoc s\n"
         "    Return\n"
         "corps:\n" +
         st.pszAvantAppel + (sSomme == "I4" ? "    PushVarLocI4 s\n" : "    PushVarLoc s\n") + "    PushVoid\n" +
         st.pszArgument +
         "    PushInt 1\n"
         "    POOPushThis\n"
         "    GenericCallMeth a:\"" +
         st.pszMethode +
         "\" d:0 d:2\n"
         "    Add\n"
         "    StoVarLoc s\n"
         "    IncVarLocI4 i\n"
         "    Jump boucle\n";
}
// A treatment or internal procedure (its header line given) that returns
// its I4 parameter plus a member of this read by name.
std::string sPlusMembre(const char* pszEntete, const char* pszParametre, const char* pszMembre,
                        const char* pszLocales = "") {
  return std::string(pszEntete) + "\n.parametre " + pszParametre + " I4\n" + pszLocales + "    PushVarLocI4 " +
         pszParametre +
         "\n"
         "    POOPushThis\n"
         "    PushMembreGeneriqueInstanceStd a:\"" +
         pszMembre + "\" a:\"" + pszMembre +
         "\"\n"
         "    Add\n"
         "    Return\n";
}

const std::string ksCLASSES_LEGER =
    std::string("\n"
                ".classe Base code=0x700\n"
                ".membre K I4\n"
                ".membre G I8\n"
                ".membre R R8\n"
                ".methode Boucle code=0x10\n"
                ".methode Un code=0x11 virtuelle\n"
                ".methode Huit code=0x12\n"
                ".methode Reste code=0x13\n"
                ".methode Boucle8 code=0x14\n"
                ".methode BoucleReste code=0x15\n"
                ".methode BoucleFixe code=0x16\n"
                ".methode Reelle code=0x17\n"
                ".methode BoucleReelle code=0x18\n"
                ".methode ParAide code=0x19\n"
                ".methode BoucleAide code=0x1A\n"
                ".methode UnLourd code=0x1B\n"
                ".methode BoucleLourde code=0x1C\n"
                ".classe Derive code=0x800\n"
                ".base Base\n"
                ".methode Un code=0x11\n") +
    sBoucleMethode({.pszNom = "Boucle", .pszCode = "0x10", .pszMethode = "Un"}) +
    sBoucleMethode({.pszNom = "Boucle8", .pszCode = "0x14", .pszMethode = "Huit", .pszSomme = "I8"}) +
    sBoucleMethode({.pszNom = "BoucleReelle", .pszCode = "0x18", .pszMethode = "Reelle", .pszSomme = "R8"}) +
    sBoucleMethode({.pszNom = "BoucleReste",
                    .pszCode = "0x15",
                    .pszMethode = "Reste",
                    .pszParametres = ".parametre k I4\n",
                    .pszArgument = "    PushVarLocI4 i\n"
                                   "    PushVarLocI4 k\n"
                                   "    SubI4\n"}) +
    sBoucleMethode({.pszNom = "BoucleFixe",
                    .pszCode = "0x16",
                    .pszMethode = "Un",
                    .pszAvantAppel = "    POOPushThis\n"
                                     "    PushVarLocI4 i\n"
                                     "    FindMembre_ParNomStd a:\"K\" a:\"K\"\n"
                                     "    StoVar\n"}) +
    sPlusMembre(".traitement UnBase objet=0x700 code=0x11", "x", "K") +
    sPlusMembre(".traitement Huit objet=0x700 code=0x12", "x", "G") +
    sPlusMembre(".traitement Reelle objet=0x700 code=0x17", "x", "R") +
    ".traitement Reste objet=0x700 code=0x13\n"
    ".parametre x I4\n"
    "    PushInt 100\n"
    "    PushVarLocI4 x\n"
    "    ModuloI4\n"
    "    Return\n"
    ".traitement ParAide objet=0x700 code=0x19\n"
    ".parametre x I4\n"
    "    PushVoid\n"
    "    PushVarLocI4 x\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:0 d:2\n"
    "    Return\n" +
    sPlusMembre(".interne Aide", "y", "K") +
    sBoucleMethode({.pszNom = "BoucleAide", .pszCode = "0x1A", .pszMethode = "ParAide"}) +
    sPlusMembre(".traitement UnLourd objet=0x700 code=0x1B", "x", "K", ".locale t DSTRW\n") +
    sBoucleMethode({.pszNom = "BoucleLourde", .pszCode = "0x1C", .pszMethode = "UnLourd"}) +
    ".traitement UnDerive objet=0x800 code=0x11\n"
    ".parametre x I4\n"
    "    PushVarLocI4 x\n"
    "    PushInt 3\n"
    "    MulI4\n"
    "    Return\n";

class AppelLegerMethode : public AppelLeger {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clClasses.bCharge(ksCLASSES_LEGER, m_vm.pcl())) << m_clClasses.sErreur();
    m_pclBase = m_clClasses.pclClasse(L"Base");
    m_pclDerive = m_clClasses.pclClasse(L"Derive");
    ASSERT_NE(m_pclBase, nullptr);
    ASSERT_NE(m_pclDerive, nullptr);
    m_pclUneBase = m_pclBase->pclInitInstance(1, L"b", m_vm.pcl(), nullptr);
    m_pclUnDerive = m_pclDerive->pclInitInstance(1, L"d", m_vm.pcl(), nullptr);
    ASSERT_NE(m_pclUneBase, nullptr);
    ASSERT_NE(m_pclUnDerive, nullptr);
  }
  void TearDown() override {
    if (m_pclUneBase != nullptr) CKLClass::s_bLibereInstance(m_pclUneBase, 0, m_vm.pcl());
    if (m_pclUnDerive != nullptr) CKLClass::s_bLibereInstance(m_pclUnDerive, 0, m_vm.pcl());
  }
  // The members of an instance, each written into its variable as the
  // search gives it.
  void Membres(CInstanceClasse* pcl, i32 k, i64 g, double r) {
    i64 nReel;
    std::memcpy(&nReel, &r, sizeof r);
    Ecrit(pcl, L"K", k);
    Ecrit(pcl, L"G", g);
    Ecrit(pcl, L"R", nReel);
  }
  void Ecrit(CInstanceClasse* pcl, const wchar_t* pszNom, i64 nValeur) {
    ASSERT_TRUE(test::bEcritMembre(pcl, pszNom, nValeur, m_vm.pcl())) << "no variable for the member";
  }
  // The method called by name with its integer parameters on the instance
  // seen as a Base, and everything the run shows.
  STRunVu stMethode(CInstanceClasse* pcl, CKLClass* pclClasse, const wchar_t* pszMethode,
                    const std::vector<i32>& tabParam) {
    STRunVu st;
    CManipuleInstance cl;
    cl._SetInstanceClasse(pcl, pclClasse->pclGetManipulateur()->pclGetManipClasseBase(m_pclBase),
                          CManipuleInstance::REFERENCE_AUCUNE);
    const int nNiveaux = m_vm->nGetNbNiveaux();
    const int nBlocs = m_clAllocateur.nBlocsVivants();
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (const i32 n : tabParam) {
      CSLevel* pcl = m_vm->pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    CSLevel* pclCompte = m_vm->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(static_cast<i32>(tabParam.size()));
    st.bRun = m_vm->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION) &&
              m_vm->eGetModeExecution() == MODEEXEC_EXECUTION;
    test::LitErreurRun(st, m_env, m_vm.pcl());
    if (st.bRun && m_vm->nGetNbNiveaux() > nNiveaux) {
      CSLevel* pclValeur = m_vm->pclGetNiveau(1);
      st.wType = pclValeur->wGetTypeMasque();
      if (st.wType == 8 || st.wType == 9) st.nValeur = st.wType == 9 ? pclValeur->Lit<i64>() : pclValeur->Lit<i32>();
      if (st.wType == 12) {
        const double d = pclValeur->Lit<double>();
        st.nValeur = static_cast<i64>(d * 4);
      }
    }
    st.nNiveaux = m_vm->nGetNbNiveaux() - nNiveaux;
    m_vm->DepileVersNiveau(nNiveaux);
    st.nBlocs = m_clAllocateur.nBlocsVivants() - nBlocs;
    st.nImbrique = m_vm->nGetNbAppelImbrique();
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, false);
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    return st;
  }
  STRunVu stMethodeGeneral(CInstanceClasse* pcl, CKLClass* pclClasse, const wchar_t* pszMethode,
                           const std::vector<i32>& tabParam) {
    const int nReturn = nChercheOpcode(GENERATION_17_N, "Inst_Return");
    EXPECT_GE(nReturn, 0);
    test::CEntreeRemplacee clReturn(gpTabInst_17_N, static_cast<u8>(nReturn), &InstReturnGeneral);
    return stMethode(pcl, pclClasse, pszMethode, tabParam);
  }

  // The treatment of a method of Base, as a call finds it.
  CCodeTraitement* pclTraitementMethode(const wchar_t* pszMethode) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(m_pclUneBase, m_pclBase->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    CXError clErreur(&gstMyModuleInfo0);
    const CKLCommunClass::STInfoMethode* pst = cl.pclPrepareAppelMethodeGenerique(pszMethode, &clErreur);
    EXPECT_NE(pst, nullptr) << clErreur.nGetUserErrorCode();
    if (pst == nullptr) return nullptr;
    CInfoProchainAppel clInfo;
    CCodeInfo* pclInfo = m_vm->pclGetContexteExecution()->vpclGetInfoTraitementMono(pst->nIdElement, pst->nTraitement,
                                                                                   clInfo, m_vm.pcl(), nullptr);
    EXPECT_NE(pclInfo, nullptr);
    return pclInfo != nullptr ? pclInfo->pclGetTraitement() : nullptr;
  }

  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLClass* m_pclBase = nullptr;
  CKLClass* m_pclDerive = nullptr;
  CInstanceClasse* m_pclUneBase = nullptr;
  CInstanceClasse* m_pclUnDerive = nullptr;
};

// Each call site of a method on this, by the light road (twice: the first
// call of each site and member read goes by the general road, which keeps
// them) and by the general road, in turns: the same value, type, error
// and its texts, stack and nesting, on a Base and on a Derive at the same
// sites (the override found for each class), the members changed between
// runs and, in BoucleFixe, between calls; a change of resolution between
// runs (every kept site searched again); a real member (the general road
// reads it: the sum a real); a remainder by 0 at the fifth call.
TEST_F(AppelLegerMethode, AMethodOnThisByTheLightRoadGivesWhatTheGeneralRoadGives) {
  struct {
    const char* pszNom;
    bool bDerive;
    const wchar_t* pszMethode;
    std::vector<i32> tabParam;
    i32 k;
    i64 g;
    double r;
    bool bChange;
    u64 nLegers;  // the calls of the second run by the light road
  } tabCas[] = {
      {"a member read, Base", false, L"Boucle", {10}, 5, 0, 0, false, 10},
      {"the override of numbers at the same site, Derive", true, L"Boucle", {10}, 5, 0, 0, false, 10},
      {"Base again, another member", false, L"Boucle", {10}, -7, 0, 0, false, 10},
      {"past the I4s", false, L"Boucle", {3}, 2147483647, 0, 0, false, 3},
      {"after a change of resolution", false, L"Boucle", {6}, 1, 0, 0, true, 6},
      {"an I8 member", false, L"Boucle8", {4}, 0, 5000000000LL, 0, false, 4},
      {"an I8 member, Derive", true, L"Boucle8", {4}, 0, -5000000000LL, 0, false, 4},
      {"a real member", false, L"BoucleReelle", {4}, 0, 0, 0.25, false, 0},
      {"the member set before each call", false, L"BoucleFixe", {8}, 0, 0, 0, false, 8},
      {"the member set before each call, Derive", true, L"BoucleFixe", {8}, 0, 0, 0, false, 8},
      {"a remainder", false, L"BoucleReste", {4, 0}, 0, 0, 0, false, 4},
      {"a member read by an internal procedure of the method (2403)", false, L"BoucleAide", {5}, 3, 0, 0, false, 0},
      {"a remainder by 0 at the fifth call", false, L"BoucleReste", {9, 5}, 0, 0, 0, false, 4},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CInstanceClasse* const pcl = cas.bDerive ? m_pclUnDerive : m_pclUneBase;
    CKLClass* const pclClasse = cas.bDerive ? m_pclDerive : m_pclBase;
    Membres(pcl, cas.k, cas.g, cas.r);
    if (cas.bChange) ChangeResolution();
    const STRunVu stLeger = stMethode(pcl, pclClasse, cas.pszMethode, cas.tabParam);
    Membres(pcl, cas.k, cas.g, cas.r);
    const u64 nLegers = m_vm->nGetAppelsLegersMethode();
    const STRunVu stLegerEncore = stMethode(pcl, pclClasse, cas.pszMethode, cas.tabParam);
    const u64 nLegersEncore = m_vm->nGetAppelsLegersMethode() - nLegers;
    Membres(pcl, cas.k, cas.g, cas.r);
    const u64 nAvantGeneral = m_vm->nGetAppelsLegersMethode();
    const STRunVu stGeneral = stMethodeGeneral(pcl, pclClasse, cas.pszMethode, cas.tabParam);
    EXPECT_EQ(m_vm->nGetAppelsLegersMethode(), nAvantGeneral);
    Membres(pcl, cas.k, cas.g, cas.r);
    const STRunVu stLegerApres = stMethode(pcl, pclClasse, cas.pszMethode, cas.tabParam);
    // The sites kept, each call of the second run by the light road but
    // those it gives up (a real member, a remainder by 0: none of them
    // counted).
    EXPECT_EQ(nLegersEncore, cas.nLegers);
    EXPECT_EQ(stLeger, stGeneral);
    EXPECT_EQ(stLegerEncore, stGeneral);
    EXPECT_EQ(stLegerApres, stGeneral);
    EXPECT_EQ(stGeneral.nNiveaux, stGeneral.bRun ? 1 : 0);
    EXPECT_EQ(stGeneral.nImbrique, 0);
    EXPECT_EQ(stGeneral.nBlocs, 0);
  }
}

// A method whose member read finds a member the light road does not hold
// (a real) is left to the general road from its first such read on: its
// plan refuses its code (each call would give up at the same read), until
// the tables' entries change and the plan is decided again; the values
// stay the general road's.
TEST_F(AppelLegerMethode, AMemberOfAnotherTypeLeavesItsMethodToTheGeneralRoad) {
  Membres(m_pclUneBase, 0, 0, 0.25);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    STRunVu st = stMethode(m_pclUneBase, m_pclBase, L"BoucleReelle", {3});
    // (A method's treatment is loaded by its first call.)
    CCodeTraitement* const pclReelle = pclTraitementMethode(L"Reelle");
    ASSERT_NE(pclReelle, nullptr);
    EXPECT_EQ(st.wType, 12);
    EXPECT_EQ(st.nValeur, 4 * 6 + 3);
    ASSERT_NE(pclReelle->pclGetPlanLeger(), nullptr);
    EXPECT_TRUE(pclReelle->pclGetPlanLeger()->bLitMembres());
    EXPECT_FALSE(pclReelle->pclGetPlanLeger()->bEligible());
    // An integer member's method keeps its road.
    st = stMethode(m_pclUneBase, m_pclBase, L"Boucle", {3});
    st = stMethode(m_pclUneBase, m_pclBase, L"Boucle", {3});
    EXPECT_EQ(st.nValeur, 6);
    CCodeTraitement* const pclUn = pclTraitementMethode(L"Un");
    ASSERT_NE(pclUn, nullptr);
    ASSERT_NE(pclUn->pclGetPlanLeger(), nullptr);
    EXPECT_TRUE(pclUn->pclGetPlanLeger()->bLitMembres());
    EXPECT_TRUE(pclUn->pclGetPlanLeger()->bEligible());
    // (The general road's run changes an entry: decided again after it.)
    STRunVu stGeneral = stMethodeGeneral(m_pclUneBase, m_pclBase, L"BoucleReelle", {3});
    EXPECT_EQ(stGeneral, (stMethode(m_pclUneBase, m_pclBase, L"BoucleReelle", {3})));
  }
}

// A loop of method calls under a step budget ends the same way by both
// roads, wherever the budget runs out (before a call, in its handler, in
// the method's run), with the same steps left: Boucle's calls of Un (x +
// K) by the light road against BoucleLourde's of UnLourd, the same code
// with a string local more, which the light road does not take (the
// return's entry left as it is: a replaced entry is a handler, one step
// more at each return).
TEST_F(AppelLegerMethode, MethodCallsUnderAStepBudgetEndTheSameWayByBothRoads) {
  Membres(m_pclUneBase, 5, 0, 0);
  // (The sites kept first.)
  stMethode(m_pclUneBase, m_pclBase, L"Boucle", {10});
  stMethode(m_pclUneBase, m_pclBase, L"BoucleLourde", {10});
  for (i64 nBudget = 0; nBudget <= 60; ++nBudget) {
    SCOPED_TRACE(nBudget);
    m_vm->SetBudgetPas(nBudget);
    const u64 nLegers = m_vm->nGetAppelsLegersMethode();
    const STRunVu stLeger = stMethode(m_pclUneBase, m_pclBase, L"Boucle", {10});
    const i64 nResteLeger = m_vm->nGetBudgetPas();
    const u64 nAppelsLegers = m_vm->nGetAppelsLegersMethode() - nLegers;
    m_vm->SetBudgetPas(nBudget);
    const STRunVu stGeneral = stMethode(m_pclUneBase, m_pclBase, L"BoucleLourde", {10});
    const i64 nResteGeneral = m_vm->nGetBudgetPas();
    m_vm->SetBudgetPas(-1);
    EXPECT_EQ(stLeger, stGeneral);
    EXPECT_EQ(nResteLeger, nResteGeneral);
    EXPECT_EQ(m_vm->nGetAppelsLegersMethode() - nLegers, nAppelsLegers);
    if (stLeger.bRun) {
      EXPECT_EQ(stLeger.nValeur, 55 + 50);
      // (The two loops' sites may share an entry of the machine's caches,
      // by their addresses: the first call of a run then searches again.)
      EXPECT_GE(nAppelsLegers, 9u);
    }
  }
}

// The known answers, whichever road.
TEST_F(AppelLegerMethode, AMethodOnThisGivesItsKnownAnswers) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Membres(m_pclUneBase, 5, 5000000000LL, 0.25);
    Membres(m_pclUnDerive, 5, 0, 0);
    STRunVu st = stMethode(m_pclUneBase, m_pclBase, L"Boucle", {10});
    EXPECT_TRUE(st.bRun);
    EXPECT_EQ(st.nValeur, 55 + 50);
    st = stMethode(m_pclUnDerive, m_pclDerive, L"Boucle", {10});
    EXPECT_EQ(st.nValeur, 3 * 55);
    st = stMethode(m_pclUneBase, m_pclBase, L"Boucle8", {2});
    EXPECT_EQ(st.wType, 9);
    EXPECT_EQ(st.nValeur, 3 + 2 * 5000000000LL);
    st = stMethode(m_pclUneBase, m_pclBase, L"BoucleReelle", {2});
    EXPECT_EQ(st.wType, 12);
    EXPECT_EQ(st.nValeur, 4 * 3 + 2);
    st = stMethode(m_pclUneBase, m_pclBase, L"BoucleFixe", {4});
    EXPECT_EQ(st.nValeur, 2 * (1 + 2 + 3 + 4));
    // 100 mod 1, 2, 3, 4.
    st = stMethode(m_pclUneBase, m_pclBase, L"BoucleReste", {4, 0});
    EXPECT_EQ(st.nValeur, 0 + 0 + 1 + 0);
    st = stMethode(m_pclUneBase, m_pclBase, L"BoucleAide", {4});
    // (An internal procedure of a method designates no instance.)
    EXPECT_FALSE(st.bRun);
    EXPECT_EQ(st.nErreur, 2403u);
    st = stMethode(m_pclUneBase, m_pclBase, L"BoucleReste", {9, 5});
    EXPECT_FALSE(st.bRun);
    EXPECT_EQ(st.nErreur, 1085u);
  }
}


// The sum of Boucle(n) on the instance seen as a Base by machine pclVM (a
// thread's), -1 when the call fails.
i64 nBoucleSur(CVM* pclVM, CInstanceClasse* pcl, CKLClass* pclClasse, CKLClass* pclBase, i32 n) {
  CManipuleInstance cl;
  cl._SetInstanceClasse(pcl, pclClasse->pclGetManipulateur()->pclGetManipClasseBase(pclBase),
                        CManipuleInstance::REFERENCE_AUCUNE);
  const int nNiveaux = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pclParam = pclVM->pclEmpileNiveau();
  pclParam->SetTypeSimple(8, false);
  pclParam->Ecrit<i32>(n);
  CSLevel* pclCompte = pclVM->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(1);
  const bool b = pclVM->__bGenericCallMeth(&cl, L"Boucle", 0, CVM::kAPPEL_EXPRESSION);
  i64 nValeur = -1;
  if (b && pclVM->nGetNbNiveaux() > nNiveaux) {
    const CSLevel* pclValeur = pclVM->pclGetNiveau(1);
    nValeur = pclValeur->wGetTypeMasque() == 9 ? pclValeur->Lit<i64>() : pclValeur->Lit<i32>();
  }
  pclVM->DepileVersNiveau(nNiveaux);
  return nValeur;
}

// While several threads run, the light road is off: two language threads,
// each on its machine, call the same sites at once, one on a Base and one
// on a Derive, each finding its own class's method and member every time
// (each machine keeps its own sites), and no call goes by the light road;
// back to one thread, the same calls go by it again.
TEST_F(AppelLegerMethode, TwoThreadsCallingTheSameSitesOnTwoClassesEachGetTheirOwn) {
  Membres(m_pclUneBase, 5, 0, 0);
  Membres(m_pclUnDerive, 5, 0, 0);
  CThread clThreadA;
  CThread clThreadB;
  CVMTenue vmA(m_vm->pclCreeVMThread(&clThreadA));
  CVMTenue vmB(m_vm->pclCreeVMThread(&clThreadB));
  ASSERT_NE(vmA.pcl(), nullptr);
  ASSERT_NE(vmB.pcl(), nullptr);
  const signed char nMTAvant = gbMTEnCours;
  gbMTEnCours = 1;
  constexpr int kTOURS = 200;
  int nFauxA = 0;
  int nFauxB = 0;
  std::thread clA([&] {
    for (int i = 0; i < kTOURS; ++i) nFauxA += nBoucleSur(vmA.pcl(), m_pclUneBase, m_pclBase, m_pclBase, 10) != 105 ? 1 : 0;
  });
  std::thread clB([&] {
    for (int i = 0; i < kTOURS; ++i) nFauxB += nBoucleSur(vmB.pcl(), m_pclUnDerive, m_pclDerive, m_pclBase, 10) != 165 ? 1 : 0;
  });
  clA.join();
  clB.join();
  gbMTEnCours = nMTAvant;
  EXPECT_EQ(nFauxA, 0);
  EXPECT_EQ(nFauxB, 0);
  EXPECT_EQ(vmA->nGetAppelsLegersMethode(), 0u);
  EXPECT_EQ(vmB->nGetAppelsLegersMethode(), 0u);
  // (The first call of the site for that class on that machine searches it.)
  EXPECT_EQ(nBoucleSur(vmA.pcl(), m_pclUnDerive, m_pclDerive, m_pclBase, 10), 165);
  const u64 nLegers = vmA->nGetAppelsLegersMethode();
  EXPECT_EQ(nBoucleSur(vmA.pcl(), m_pclUnDerive, m_pclDerive, m_pclBase, 10), 165);
  EXPECT_EQ(vmA->nGetAppelsLegersMethode() - nLegers, 10u);
}

}  // namespace
}  // namespace vj
