// The instructions the run loop runs itself give what their handlers give:
// integer arithmetic at the edges of the 32-bit range, assignments between
// the integer widths, the compare-and-branch forms, pushes of locals, the
// end of a counted loop's body with its test; an entry of the table
// replaced by another handler is obeyed at once, also when a handler of
// the same run replaces it, or another thread while the loop turns on
// steps it resolved; a resolved step reads again the locals a handler
// changed; a return moves its value into the result and gives the stack
// back; an operand cut by the end of the code is the damaged-code report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// What a run gave: its answer, the error reported, the result's type and
// value.
struct STIssue {
  bool bExecute;
  u32 nErreur;
  u16 wType;
  i64 nValeur;
  bool operator==(const STIssue&) const = default;
};
void PrintTo(const STIssue& st, std::ostream* pos) {
  *pos << (st.bExecute ? "ran" : "failed") << ", error " << st.nErreur << ", type " << st.wType << ", value "
       << st.nValeur;
}

class BoucleRapide : public ::testing::Test {
 protected:
  // The result of a run of the body, with the run checked.
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  u32 nErreur() {
    const u32 n = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
    return n != 0 ? n : m_vm->pclGetErreur()->nGetUserErrorCode();
  }
  // The run's errors cleared for the next run.
  void RAZErreurs() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // A run of p on those parameters: what it gave (an I4 or an I8 result's
  // value), its errors then cleared.
  STIssue stIssue(CProgrammeAsm& p, const std::vector<i32>& tabParam) {
    STIssue st{p.bExecute(m_vm.pcl(), tabParam), nErreur(), 0, 0};
    if (st.nErreur == 0) {
      st.wType = p.clResultat().wGetTypeMasque();
      st.nValeur = st.wType == 9 ? p.clResultat().Lit<i64>() : st.wType == 8 ? p.clResultat().Lit<i32>() : 0;
    }
    RAZErreurs();
    return st;
  }
  // A run of p on those parameters with at most nLibres slots free below
  // the stack's limit (all when negative), once as the loops run it, once
  // with the entries named run through delegates (which the loops leave to
  // their handlers): the two results, the stack put back after each.
  std::pair<STIssue, STIssue> IssuesRapideEtGestionnaires(CProgrammeAsm& p, const std::vector<i32>& tabParam,
                                                          int nLibres, const std::vector<const char*>& tabSans);

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

struct STCasArithmetique {
  const char* pszOperation;
  const char* pszGauche;  // the instruction pushing the left operand
  const char* pszDroite;
  u16 wType;              // the result's type
  i64 nResultat;
};

TEST_F(BoucleRapide, LArithmetiqueDesEntiersDonneUnI4QuandIlTientEtUnI8Sinon) {
  const STCasArithmetique tab[] = {
      {"Add", "PushInt 2147483647", "PushInt 1", 9, 2147483648LL},
      {"Add", "PushInt -2147483648", "PushInt -1", 9, -2147483649LL},
      {"Sub", "PushInt -2147483648", "PushInt 1", 9, -2147483649LL},
      {"Mul", "PushInt 65536", "PushInt 65536", 9, 4294967296LL},
      {"Add", "PushVarLoc g", "PushInt -1", 8, 2147483647},
      {"Sub", "PushVarLoc g", "PushVarLoc g", 8, 0},
      {"Mul", "PushVarLoc g", "PushVarLoc g", 9, static_cast<i64>(static_cast<u64>(2147483648LL) * 2147483648ULL)},
      {"AddI4", "PushInt 2147483647", "PushInt 1", 9, 2147483648LL},
      {"SubI4", "PushInt 3", "PushInt 5", 9, -2},
      {"MulI4", "PushInt -65536", "PushInt 65536", 9, -4294967296LL},
  };
  for (const STCasArithmetique& c : tab) {
    // g: an I8 holding 2^31, beyond the 32-bit range.
    CProgrammeAsm p(std::string(".locale g I8\n    PushInt 1073741824\n    PushInt 2\n    MulI4\n    StoVarLoc g\n") +
                    "    " + c.pszGauche + "\n    " + c.pszDroite + "\n    " + c.pszOperation + "\n    Return\n");
    CSLevel& cl = clExecute(p);
    SCOPED_TRACE(std::string(c.pszOperation) + " " + c.pszGauche + " " + c.pszDroite);
    EXPECT_EQ(cl.wGetType(), c.wType);
    EXPECT_EQ(cl.wGetType() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), c.nResultat);
    EXPECT_FALSE(cl.bProprietaire());
  }
}

TEST_F(BoucleRapide, UnI8QuiTientVaDansUnI4EtUnI4DansUnI8) {
  CProgrammeAsm p(
      ".locale g I8\n.locale n I4\n.locale m I4\n"
      "    PushInt -2147483648\n    PushInt 0\n    AddI4\n    StoVarLoc n\n"  // an I8 of -2^31
      "    PushVarLoc n\n    StoVarLoc g\n"
      "    PushVarLoc g\n    PushInt 7\n    AddI4\n    StoVarLoc m\n"  // I4 + I4 made an I8
      "    PushVarLoc g\n    PushVarLoc m\n    Add\n    Return\n");
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetTypeMasque(), 9);
  EXPECT_EQ(cl.Lit<i64>(), -2147483648LL - 2147483648LL + 7);
}

TEST_F(BoucleRapide, LesComparaisonsSautentQuandLaRelationNeTientPas) {
  // Each relation on (l, r): the count of those that hold, as bits.
  const char* tabRelation[] = {"EquI4_If", "NequI4_If", "BelowI4_If", "AequI4_If", "AboveI4_If", "BequI4_If"};
  const std::pair<int, int> tabValeurs[] = {{1, 2}, {2, 2}, {3, 2}, {-2147483647 - 1, 2147483647}};
  // The left operand as a constant, and as a local (the test of a counted
  // loop).
  for (const auto& [l, r] : tabValeurs) for (const char* pszGauche : {"PushInt ", "PushVarLocI4 v"}) {
    std::string s = ".locale b I4\n.locale v I4\n    PushInt 0\n    StoVarLoc b\n    PushInt " + std::to_string(l) +
                    "\n    StoVarLoc v\n";
    const std::string sGauche = pszGauche[4] == 'I' ? pszGauche + std::to_string(l) : std::string(pszGauche);
    for (int k = 0; k < 6; ++k) {
      s += "    " + sGauche + "\n    PushInt " + std::to_string(r) + "\n    " + tabRelation[k] + " s" +
           std::to_string(k) + "\n";
      s += "    PushVarLocI4 b\n    PushInt " + std::to_string(1 << k) + "\n    Add\n    StoVarLoc b\n";
      s += "s" + std::to_string(k) + ":\n";
    }
    s += "    PushVarLocI4 b\n    Return\n";
    CProgrammeAsm p(s);
    CSLevel& cl = clExecute(p);
    const int nAttendu = (l == r ? 1 : 0) | (l != r ? 2 : 0) | (l < r ? 4 : 0) | (l >= r ? 8 : 0) | (l > r ? 16 : 0) |
                         (l <= r ? 32 : 0);
    EXPECT_EQ(cl.Lit<i32>(), nAttendu) << sGauche << " " << r;
  }
}

TEST_F(BoucleRapide, UneSommeDansUnI8BoucleSur64BitsEtUneSommeAilleursPasseParLAddition) {
  // g = 2^62; g + g + g + g wraps to 0 and past; s = g + i goes to another
  // local, t = t + i to an I4 one.
  CProgrammeAsm p(
      ".locale g I8\n.locale s I8\n.locale i I4\n.locale t I4\n"
      "    PushInt 1073741824\n    PushInt 2\n    MulI4\n    StoVarLoc g\n"
      "    PushVarLoc g\n    PushVarLoc g\n    Mul\n    StoVarLoc g\n"  // 2^62
      "    PushInt -3\n    StoVarLoc i\n    PushInt 2147483647\n    StoVarLoc t\n"
      "    PushVarLoc g\n    PushVarLocI4 i\n    Add\n    StoVarLoc s\n"
      "    PushVarLoc t\n    PushVarLocI4 i\n    Add\n    StoVarLoc t\n"
      "    PushInt 1073741824\n    StoVarLoc i\n"
      "    PushVarLoc g\n    PushVarLocI4 i\n    Add\n    StoVarLoc g\n"
      "    PushVarLoc g\n    PushVarLoc g\n    Add\n    StoVarLoc g\n"
      "    PushVarLoc g\n    PushVarLoc g\n    Add\n    StoVarLoc g\n"  // 2^64 + 2^32: wraps to 2^32
      "    PushVarLoc g\n    PushVarLoc s\n    Sub\n    PushVarLoc t\n    Add\n    Return\n");
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetTypeMasque(), 9);
  const i64 nS = (i64{1} << 62) - 3;
  const i64 nG = static_cast<i64>((((u64{1} << 62) + (u64{1} << 30)) * 4));
  EXPECT_EQ(cl.Lit<i64>(), static_cast<i64>(static_cast<u64>(nG) - static_cast<u64>(nS)) + (2147483647 - 3));
}

TEST_F(BoucleRapide, UneBoucleCompteeRendSaSommeEtSesCompteurs) {
  CProgrammeAsm p(
      ".locale i I4\n.locale j I4\n.locale s I8\n.locale r R8\n"
      "    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n    PushInt 0\n    StoVarLoc j\n"
      "    PushInt 3\n    StoVarLoc r\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 1000\n    AboveI4_If corps\n"
      "    PushVarLoc s\n    PushVarLocI4 j\n    Add\n    PushVarLoc r\n    StoVarLoc r\n    Return\n"
      "corps:\n    PushVarLoc s\n    PushVarLocI4 i\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    DecVarLocI4 j\n"
      "    Jump boucle\n");
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetTypeMasque(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 500500 - 1000);
}

TEST_F(BoucleRapide, UneLocalePlusOuMoinsUneConstanteDonneLI8DeLAdditionI4) {
  const struct {
    int nLocale;
    const char* pszSuite;  // the constant and the operation
    i64 nResultat;
  } tabCas[] = {
      {2147483647, "PushInt 1\n    AddI4", 2147483648LL},
      {-2147483647 - 1, "PushInt 1\n    SubI4", -2147483649LL},
      {5, "PushInt -7\n    SubI4", 12},
      {5, "PushInt 3\n    MulI4", 15},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(".locale n I4\n    PushInt " + std::to_string(c.nLocale) + "\n    StoVarLoc n\n    PushVarLocI4 n\n    " +
                    c.pszSuite + "\n    Return\n");
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 9) << c.pszSuite;
    EXPECT_EQ(cl.Lit<i64>(), c.nResultat) << c.pszSuite;
  }
}

// The entries of the additions and subtractions, each replaced for a scope
// by a call of the entry it replaces: the same handlers, which the loop
// then no longer runs itself nor as part of a longer step.
constexpr int kNB_DELEGUEES = 32;
PFNINST g_tabAvant[kNB_DELEGUEES] = {};
template <int K>
void InstDelegue(CVM* pclVM) {
  g_tabAvant[K](pclVM);
}
template <int... K>
constexpr std::array<PFNINST, sizeof...(K)> TabDelegues(std::integer_sequence<int, K...>) {
  return {&InstDelegue<K>...};
}
// The entries named (kNB_DELEGUEES at most), replaced for the scope.
class CEntreesDeleguees {
 public:
  explicit CEntreesDeleguees(const std::vector<const char*>& tabNom) {
    static constexpr auto s_tabDelegue = TabDelegues(std::make_integer_sequence<int, kNB_DELEGUEES>());
    EXPECT_LE(tabNom.size(), s_tabDelegue.size());
    for (std::size_t k = 0; k < tabNom.size() && k < s_tabDelegue.size(); ++k) {
      const int nOpcode = nChercheOpcode(GENERATION_17_N, tabNom[k]);
      EXPECT_GE(nOpcode, 0) << tabNom[k];
      g_tabAvant[k] = gpTabInst_17_N[static_cast<u8>(nOpcode)].load();
      m_tabRemplacees.push_back(
          std::make_unique<test::CEntreeRemplacee>(gpTabInst_17_N, static_cast<u8>(nOpcode), s_tabDelegue[k]));
    }
  }

 private:
  std::vector<std::unique_ptr<test::CEntreeRemplacee>> m_tabRemplacees;
};
std::pair<STIssue, STIssue> BoucleRapide::IssuesRapideEtGestionnaires(CProgrammeAsm& p,
                                                                      const std::vector<i32>& tabParam, int nLibres,
                                                                      const std::vector<const char*>& tabSans) {
  const int nNiveaux = m_vm->nGetNbNiveaux();
  const auto Remplit = [&] {
    while (nLibres >= 0 && m_vm->pclGetLimitePile() - m_vm->pclGetSommetPile() > nLibres) {
      m_vm->pclEmpileNiveau()->SetTypeSimple(8, false);
    }
  };
  Remplit();
  const STIssue stRapide = stIssue(p, tabParam);
  m_vm->DepileVersNiveau(nNiveaux);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  Remplit();
  STIssue stGestionnaires{};
  {
    CEntreesDeleguees clSans(tabSans);
    stGestionnaires = stIssue(p, tabParam);
  }
  m_vm->DepileVersNiveau(nNiveaux);
  return {stRapide, stGestionnaires};
}
class CSansFormesRapides : public CEntreesDeleguees {
 public:
  CSansFormesRapides() : CEntreesDeleguees({"Inst_Add", "Inst_AddI4", "Inst_Sub", "Inst_SubI4"}) {}
};


TEST_F(BoucleRapide, UneSommeDansUneLocaleDonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  // x = x op term for x an I4 or an I8, each term the loop reads at once
  // (a constant, locals of 4 and 8 bytes, elements of arrays of I4 and of
  // I8 at a local or constant index), at the edges of the 32-bit range and
  // past the array's ends. g = 2^31, y = -3, i = 2, t = {2147483647, -5, 7},
  // u = {2^31, 2^62, -1}.
  const char* tabCible[] = {"I4 PushVarLocI4", "I4 PushVarLoc", "I8 PushVarLoc"};
  const char* tabDepart[] = {"PushInt 5", "PushInt 2147483647", "PushInt -2147483648", "PushVarLoc g"};
  const char* tabTerme[] = {"PushInt 1",      "PushInt -7",     "PushVarLocI4 y", "PushVarLoc y",
                            "PushVarLoc g",   "t PushVarLocI4 i", "t PushInt 1",  "u PushVarLocI4 i",
                            "u PushInt 3",    "t PushInt 4",    "u PushInt 0"};
  const char* tabOperation[] = {"Add", "AddI4", "Sub", "SubI4"};
  int nErreurs = 0;
  int nSommes = 0;
  for (const char* pszCible : tabCible) for (const char* pszDepart : tabDepart) for (const char* pszTerme : tabTerme) {
    for (const char* pszOperation : tabOperation) {
      const std::string sCible(pszCible);
      const std::string sType = sCible.substr(0, 2);
      const std::string sPush = sCible.substr(3) + " x";
      // "t ..." / "u ...": the element of the array at the index pushed.
      std::string sTerme = pszTerme;
      if (sTerme[1] == ' ') sTerme = "PushVarLoc " + sTerme.substr(0, 1) + "\n    " + sTerme.substr(2) + "\n    PushSubElem b:1";
      CProgrammeAsm p(".locale x " + sType +
                      "\n.locale y I4\n.locale g I8\n.locale i I4\n"
                      ".locale t TABLEAU element=I4 dimensions=3\n.locale u TABLEAU element=I8 dimensions=3\n"
                      "    PushInt 1073741824\n    PushInt 2\n    MulI4\n    StoVarLoc g\n"
                      "    PushInt -3\n    StoVarLoc y\n    PushInt 2\n    StoVarLoc i\n"
                      "    PushInt 3\n    InitVar b:3 w:t b:1\n    PushInt 3\n    InitVar b:3 w:u b:1\n"
                      "    PushInt 2147483647\n    PushVarLoc t\n    PushInt 1\n    StoSubElem b:1\n"
                      "    PushInt -5\n    PushVarLoc t\n    PushInt 2\n    StoSubElem b:1\n"
                      "    PushInt 7\n    PushVarLoc t\n    PushInt 3\n    StoSubElem b:1\n"
                      "    PushVarLoc g\n    PushVarLoc u\n    PushInt 1\n    StoSubElem b:1\n"
                      "    PushVarLoc g\n    PushVarLoc g\n    Mul\n    PushVarLoc u\n    PushInt 2\n    StoSubElem b:1\n"
                      "    PushInt -1\n    PushVarLoc u\n    PushInt 3\n    StoSubElem b:1\n"
                      "    " + pszDepart + "\n    StoVarLoc x\n"
                      "    " + sPush + "\n    " + sTerme + "\n    " + pszOperation + "\n    StoVarLoc x\n"
                      "    PushVarLoc x\n    Return\n");
      const std::string sCas = sCible + " = " + pszDepart + " " + pszOperation + " " + pszTerme;
      ASSERT_EQ(p.sErreur(), "") << sCas;
      const auto fIssue = [&] {
        STIssue st{p.bExecute(m_vm.pcl()), nErreur(), 0, 0};
        if (st.nErreur == 0) {
          st.wType = p.clResultat().wGetTypeMasque();
          st.nValeur = st.wType == 9 ? p.clResultat().Lit<i64>() : p.clResultat().Lit<i32>();
        }
        RAZErreurs();
        return st;
      };
      const STIssue stRapide = fIssue();
      STIssue stGestionnaires{};
      {
        CSansFormesRapides clSans;
        stGestionnaires = fIssue();
      }
      EXPECT_EQ(stRapide, stGestionnaires) << sCas << ": " << stRapide.nErreur << " " << stRapide.nValeur
                                          << " against " << stGestionnaires.nErreur << " " << stGestionnaires.nValeur;
      (stGestionnaires.nErreur != 0 ? nErreurs : nSommes) += 1;
    }
  }
  // Both kinds of issue were met: overflows and index errors, and sums.
  EXPECT_GT(nErreurs, 20);
  EXPECT_GT(nSommes, 100);
}

// The test of a loop against another local: each relation on (v, w).
TEST_F(BoucleRapide, LaComparaisonDeDeuxLocalesSauteQuandLaRelationNeTientPas) {
  const char* tabRelation[] = {"EquI4_If", "NequI4_If", "BelowI4_If", "AequI4_If", "AboveI4_If", "BequI4_If"};
  const std::pair<int, int> tabValeurs[] = {{1, 2}, {2, 2}, {3, 2}, {-2147483647 - 1, 2147483647}};
  for (const auto& [l, r] : tabValeurs) {
    const bool tabTient[6] = {l == r, l != r, l < r, l >= r, l > r, l <= r};
    for (int k = 0; k < 6; ++k) {
      CProgrammeAsm p(".locale v I4\n.locale w I4\n    PushInt " + std::to_string(l) + "\n    StoVarLoc v\n    PushInt " +
                      std::to_string(r) + "\n    StoVarLoc w\n    PushVarLocI4 v\n    PushVarLocI4 w\n    " +
                      tabRelation[k] + " saut\n    PushInt 1\n    Return\nsaut:\n    PushInt 0\n    Return\n");
      EXPECT_EQ(clExecute(p).Lit<i32>(), tabTient[k] ? 1 : 0) << l << " " << tabRelation[k] << " " << r;
    }
  }
}

// The comparisons of two strings, general compare-and-branch and value
// forms and typed compare-and-branch, and their concatenation by the
// general and the typed addition into a local, give what their handlers
// give, and for two wide strings the order of the machine's comparison
// operation and the texts joined: texts that differ by case, accents,
// length, digits or not at all, each side pushed as a wide local by the
// general and the typed push (a shared block), as a wide constant (a block
// of its own) or as an 8-bit constant, two turns of a loop (the steps
// found on the first run again on the second).
TEST_F(BoucleRapide, LesComparaisonsGeneralesDeChainesDonnentCeQueDonnentLesGestionnaires) {
  const wchar_t* tabTexte[][2] = {
      {L"abcdef", L"abcdeg"}, {L"a", L"A"}, {L"\u00E9", L"e"}, {L"", L"a"},      {L"", L""},
      {L"abc", L"abcd"},      {L"10", L"9"}, {L"same", L"same"}, {L"B", L"a"}, {L"Z\u00E8bre", L"zebre"},
  };
  const char* tabRelation[] = {"Equ", "Nequ", "Below", "Aequ", "Above", "Bequ"};
  bool (*const tabTient[])(int) = {[](int n) { return n == 0; }, [](int n) { return n != 0; },
                                   [](int n) { return n < 0; },  [](int n) { return n >= 0; },
                                   [](int n) { return n > 0; },  [](int n) { return n <= 0; }};
  // %: the local (a or b), $: the text.
  const char* tabPousse[] = {"PushVarLoc %", "PushVarLocSTRW %", "PushStrW \"$\"", "PushStrA \"$\""};
  std::vector<const char*> tabSans;
  std::vector<std::string> tabNoms;
  for (const char* pszRelation : tabRelation) {
    tabNoms.push_back(std::string("Inst_") + pszRelation);
    tabNoms.push_back(std::string("Inst_") + pszRelation + "_If");
    tabNoms.push_back(std::string("Inst_") + pszRelation + "STRAW_If");
  }
  tabNoms.push_back("Inst_Add");
  tabNoms.push_back("Inst_AddSTRAW");
  for (const std::string& s : tabNoms) tabSans.push_back(s.c_str());
  const auto sAsm = [](const wchar_t* psz) {
    std::string s;
    for (const wchar_t* q = psz; *q != 0; ++q) {
      if (*q < 0x80) {
        s += static_cast<char>(*q);
      } else {
        char sz[16];
        std::snprintf(sz, sizeof sz, "\\u%04X", static_cast<unsigned>(*q));
        s += sz;
      }
    }
    return s;
  };
  const auto sPousse = [](std::string s, const std::string& sLocale, const std::string& sTexte) {
    if (const auto n = s.find('%'); n != std::string::npos) s.replace(n, 1, sLocale);
    if (const auto n = s.find('$'); n != std::string::npos) s.replace(n, 1, sTexte);
    return s;
  };
  int nLarges = 0;
  const int nBlocs = m_clAllocateur.nBlocsVivants();
  for (const auto& t : tabTexte) for (int nSens = 0; nSens < 2; ++nSens) {
    const std::string sG = sAsm(t[nSens]), sD = sAsm(t[1 - nSens]);
    const CXYString<wchar_t> g(t[nSens]), d(t[1 - nSens]);
    int nOrdre = 0;
    ASSERT_LT(nComparaisonEx(&g, 16, &d, 16, &nOrdre, m_vm->__nGetOptionsCalcul(), nullptr), 100);
    for (int k = 0; k < 6; ++k) for (const char* pszG : tabPousse) for (const char* pszD : tabPousse)
    for (const char* pszAdd : {"Add", "AddSTRAW"}) {
      const std::string sPousseG = sPousse(pszG, "a", sG), sPousseD = sPousse(pszD, "b", sD);
      CProgrammeAsm p(std::string(".locale a DSTRW\n.locale b DSTRW\n.locale r DSTRW\n.locale n I4\n.locale i I4\n") +
                      "    PushStrW \"" + sG + "\"\n    StoVarLoc a\n    PushStrW \"" + sD + "\"\n    StoVarLoc b\n" +
                      "    PushInt 0\n    StoVarLoc n\n    PushInt 0\n    StoVarLoc i\n" +
                      "boucle:\n    " + sPousseG + "\n    " + sPousseD + "\n    " + tabRelation[k] + "_If non\n" +
                      "    IncVarLoc w:n\nnon:\n    " + sPousseG + "\n    " + sPousseD + "\n    " + tabRelation[k] +
                      "\n    IfBool non2\n    PushVarLoc n\n    PushInt 2\n    Add\n    StoVarLoc n\nnon2:\n    " +
                      sPousseG + "\n    " + sPousseD + "\n    " + tabRelation[k] + "STRAW_If non3\n" +
                      "    PushVarLoc n\n    PushInt 4\n    Add\n    StoVarLoc n\nnon3:\n    " + sPousseG + "\n    " +
                      sPousseD + "\n    " + pszAdd + "\n    StoVarLoc r\n    PushVarLoc r\n    PushStrW \"" + sG + sD +
                      "\"\n    Equ_If non4\n    PushVarLoc n\n    PushInt 8\n    Add\n    StoVarLoc n\nnon4:\n" +
                      "    IncVarLoc w:i\n    PushVarLoc i\n    PushInt 2\n    Aequ_If boucle\n" +
                      "    PushVarLoc n\n    Return\n");
      const std::string sCas =
          std::string(pszG) + " " + tabRelation[k] + " " + pszD + " " + pszAdd + " on " + sG + ", " + sD;
      ASSERT_EQ(p.sErreur(), "") << sCas;
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, -1, tabSans);
      EXPECT_EQ(stRapide, stGestionnaires) << sCas;
      const bool bLarges = std::string(pszG).find("StrA") == std::string::npos &&
                           std::string(pszD).find("StrA") == std::string::npos;
      if (bLarges) {
        EXPECT_EQ(stRapide, (STIssue{true, 0, 8, tabTient[k](nOrdre) ? 30 : 16})) << sCas;
        ++nLarges;
      }
    }
  }
  EXPECT_EQ(nLarges, 20 * 6 * 9 * 2);
  // Every string pushed was given back.
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs);
}

// Two wide string locals pushed one after the other and read by the
// instruction after them, a compare-and-branch or a comparison pushing a
// boolean (typed or general, every relation) or an addition (typed or
// general) whose sum a store puts into a local, give what their handlers
// give, and the texts the additions
// leave in every local are their sums: each side pushed by the general or
// the typed push, texts that differ by case, accents, length or not at
// all, empty ones, the sum stored into another local (first without a
// block, then in its own), into a local holding a short text (no room) or
// a long one (room from the first turn), into the left or the right
// operand's own local, into a local whose block another local shares, the
// same local on both sides, an 8-bit local on the right, and the stack
// with two slots or one free where the pushes find it; two turns of a
// loop. Every string block is given back.
TEST_F(BoucleRapide, DeuxLocalesChainesLuesApresLeursPousseesDonnentCeQueDonnentLesGestionnaires) {
  const wchar_t* tabTexte[][2] = {
      {L"abcdef", L"abcdeg"}, {L"\u00E9t\u00E9", L"ETE"}, {L"", L"a"}, {L"Z\u00E8bre", L"zebre"}, {L"same", L"same"},
  };
  struct STDestination {
    const wchar_t* pszR;   // r's text before the loop (and c's: r's block shared)
    bool bPartage;
    const char* pszG;      // the locals pushed
    const char* pszD;
    const char* pszSomme;  // where the sum goes
  };
  const STDestination tabDestination[] = {
      {L"", false, "a", "b", "r"},  {L"x", false, "a", "b", "r"}, {L"qqqqqqqqqqqqqqqq", false, "a", "b", "r"},
      {L"", false, "a", "b", "a"},  {L"", false, "a", "b", "b"},  {L"qqqqqqqqqqqqqqqq", true, "a", "b", "r"},
      {L"", false, "a", "a", "r"},  {L"", false, "a", "s", "r"},  {L"", false, "b", "a", "r"},
  };
  const char* tabRelation[] = {"Equ_If",     "Nequ_If",     "Below_If",     "Aequ_If",     "Above_If",     "Bequ_If",
                               "EquSTRAW_If", "NequSTRAW_If", "BelowSTRAW_If", "AequSTRAW_If", "AboveSTRAW_If",
                               "BequSTRAW_If", "Equ",        "Nequ",         "Below",        "Aequ",
                               "Above",       "Bequ",        "EquSTRAW",     "NequSTRAW",    "BelowSTRAW",
                               "AequSTRAW",   "AboveSTRAW",  "BequSTRAW"};
  constexpr int kNB_RELATIONS = sizeof tabRelation / sizeof tabRelation[0];
  std::vector<std::string> tabNoms;
  for (const char* psz : tabRelation) tabNoms.push_back(std::string("Inst_") + psz);
  tabNoms.push_back("Inst_Add");
  tabNoms.push_back("Inst_AddSTRAW");
  std::vector<const char*> tabSans;
  for (const std::string& s : tabNoms) tabSans.push_back(s.c_str());
  const auto sAsm = [](const std::wstring& sTexte) {
    std::string s;
    for (const wchar_t c : sTexte) {
      if (c < 0x80) {
        s += static_cast<char>(c);
      } else {
        char sz[16];
        std::snprintf(sz, sizeof sz, "\\u%04X", static_cast<unsigned>(c));
        s += sz;
      }
    }
    return s;
  };
  const char* tabPousse[] = {"PushVarLoc ", "PushVarLocSTRW "};
  const int nBlocs = m_clAllocateur.nBlocsVivants();
  int nCas = 0;
  for (const auto& t : tabTexte) for (const STDestination& d : tabDestination) for (int k = 0; k < kNB_RELATIONS; ++k)
  for (const char* pszPousseG : tabPousse) for (const char* pszPousseD : tabPousse) {
    // The texts each local holds after the two turns (s: 8-bit, "abc").
    std::wstring a = t[0], b = t[1], r = d.pszR, c = d.bPartage ? r : L"";
    const auto Texte = [&](const char* psz) -> std::wstring& {
      static std::wstring s8 = L"abc";
      switch (*psz) {
        case 'a': return a;
        case 'b': return b;
        case 'r': return r;
        default: return s8;
      }
    };
    for (int nTour = 0; nTour < 2; ++nTour) {
      const std::wstring sSomme = Texte(d.pszG) + Texte(d.pszD);
      Texte(d.pszSomme) = sSomme;
    }
    std::string sAvant;
    if (*d.pszR != 0) sAvant = "    PushStrW \"" + sAsm(d.pszR) + "\"\n    StoVarLoc r\n";
    if (d.bPartage) sAvant += "    PushVarLocSTRW r\n    StoVarLoc c\n";
    const char* pszAdd = k % 2 == 0 ? "Add" : "AddSTRAW";
    std::string sVerifie;
    int nBit = 4;
    for (const auto& [pszLocale, sTexte] : {std::pair<const char*, const std::wstring*>{"a", &a}, {"b", &b},
                                             {"c", &c}, {"r", &r}}) {
      sVerifie += std::string("    PushVarLoc ") + pszLocale + "\n    PushStrW \"" + sAsm(*sTexte) +
                  "\"\n    Equ_If t" + pszLocale + "\n    PushVarLoc n\n    PushInt " + std::to_string(nBit) +
                  "\n    Add\n    StoVarLoc n\nt" + pszLocale + ":\n";
      nBit *= 2;
    }
    const std::string sG = std::string(pszPousseG) + d.pszG, sD = std::string(pszPousseD) + d.pszD;
    CProgrammeAsm p(std::string(".locale a DSTRW\n.locale b DSTRW\n.locale c DSTRW\n.locale r DSTRW\n"
                                ".locale s DSTRA\n.locale n I4\n.locale i I4\n") +
                    "    PushStrW \"" + sAsm(t[0]) + "\"\n    StoVarLoc a\n    PushStrW \"" + sAsm(t[1]) +
                    "\"\n    StoVarLoc b\n    PushStrA \"abc\"\n    StoVarLoc s\n" + sAvant +
                    "    PushInt 0\n    StoVarLoc n\n    PushInt 0\n    StoVarLoc i\n"
                    "boucle:\n    " + sG + "\n    " + sD + "\n    " + tabRelation[k] + (k < 12 ? " non\n" : "\n    IfBool non\n") +
                    "    IncVarLoc w:n\nnon:\n    " + sG + "\n    " + sD + "\n    " + pszAdd + "\n    StoVarLoc " +
                    d.pszSomme + "\n" +
                    "    IncVarLoc w:i\n    PushVarLoc i\n    PushInt 2\n    Aequ_If boucle\n" + sVerifie +
                    "    PushVarLoc n\n    Return\n");
    const std::string sCas = sG + " " + tabRelation[k] + " " + sD + " " + pszAdd + " into " + d.pszSomme + " " +
                             sAsm(d.pszR) + (d.bPartage ? " shared" : "") + " on " + sAsm(t[0]) + ", " + sAsm(t[1]);
    ASSERT_EQ(p.sErreur(), "") << sCas;
    // (With one slot free the second push overflows the stack, both ways.)
    for (const int nLibres : {-1, 2, 1}) {
      if (nLibres >= 0 && (d.pszSomme[0] != 'r' || d.bPartage || d.pszG[0] != 'a' || d.pszD[0] != 'b')) continue;
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, nLibres, tabSans);
      EXPECT_EQ(stRapide, stGestionnaires) << sCas << " free " << nLibres;
      if (nLibres != 1) EXPECT_EQ(stRapide.nValeur >> 2, 15) << sCas << " free " << nLibres;
      else EXPECT_NE(stRapide.nErreur, 0u) << sCas << " " << stRapide.nValeur;
      ++nCas;
    }
  }
  EXPECT_EQ(nCas, 5 * kNB_RELATIONS * 4 * (9 + 2 * 3));
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs);
}

// A body that starts with the pushes of its wide string locals (a helper
// comparing or joining its string parameters) runs them in the start
// loop, as the main loop runs them: the two pushes read by the comparison
// after them, that pushes a boolean or branches forward, or back (the main
// loop goes on from there), the sum stored into a third local, a single
// push returned, an 8-bit local or a local of another type left to the
// handler; the stack full at either push. The same as the handlers give,
// and no block left.
TEST_F(BoucleRapide, DesChainesPousseesEnTeteDUnCorpsDonnentCeQueDonnentLesGestionnaires) {
  // An internal procedure of the two wide strings and an 8-bit one, its
  // body sSuite (in x, y, s, a local r and a count n).
  const auto sCorps = [](const char* pszA, const char* pszB, const std::string& sSuite) {
    return std::string(".locale a DSTRW\n.locale b DSTRW\n.locale c DSTRA\n") + "    PushStrW \"" + pszA +
           "\"\n    StoVarLoc a\n    PushStrW \"" + pszB + "\"\n    StoVarLoc b\n    PushStrA \"abc\"\n" +
           "    StoVarLoc c\n    PushVoid\n    PushVarLocSTRW a\n    PushVarLocSTRW b\n    PushVarLoc c\n" +
           "    PushInt 3\n    AppelProcInterne w:0 d:2\n    Return\n.interne Corps\n.parametre x DSTRW\n" +
           ".parametre y DSTRW\n.parametre s DSTRA\n.locale r DSTRW\n.locale n I4\n" + sSuite;
  };
  const std::string sBooleen =
      "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW\n    IfBool non\n    PushInt 1\n    Return\n"
      "non:\n    PushInt 2\n    Return\n";
  const std::string sSautAvant =
      "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    EquSTRAW_If non\n    PushInt 1\n    Return\n"
      "non:\n    PushInt 2\n    Return\n";
  // (x takes y's text after the first compare, and the count n its turns.)
  const std::string sSautArriere =
      "    PushInt 0\n    StoVarLoc n\n    Jump deb\nretour:\n    IncVarLoc w:n\n    PushVarLocSTRW y\n"
      "    StoVarLoc x\ndeb:\n    PushVarLocSTRW x\n    PushVarLocSTRW y\n    EquSTRAW_If retour\n"
      "    PushVarLocI4 n\n    Return\n";
  const std::string sSomme =
      "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    AddSTRAW\n    StoVarLoc r\n    PushVarLocSTRW r\n"
      "    PushStrW \"abcabd\"\n    EquSTRAW_If non\n    PushInt 1\n    Return\nnon:\n    PushInt 2\n    Return\n";
  const std::string sSeule = "    PushVarLocSTRW x\n    Return\n";
  const std::string sHuitBits =
      "    PushVarLocSTRW s\n    PushVarLocSTRW x\n    EquSTRAW_If non\n    PushInt 1\n    Return\n"
      "non:\n    PushInt 2\n    Return\n";
  const std::string sEntier = "    PushVarLocSTRW n\n    Return\n";
  struct {
    const char* pszNom;
    std::string sTexte;
    i64 nAttendu;  // (-1: compared only)
  } const tabCas[] = {
      {"a boolean, true", sCorps("abc", "abd", sBooleen), 1},
      {"a boolean, false", sCorps("abd", "abc", sBooleen), 2},
      {"a forward branch, equal", sCorps("abc", "abc", sSautAvant), 1},
      {"a forward branch, different", sCorps("abc", "abd", sSautAvant), 2},
      {"a branch back, then equal", sCorps("abc", "abd", sSautArriere), 1},
      {"a branch back, equal at once", sCorps("abc", "abc", sSautArriere), 0},
      {"the sum into a third local", sCorps("abc", "abd", sSomme), 1},
      {"a single push returned", sCorps("abc", "abd", sSeule), -1},
      {"an 8-bit local", sCorps("abc", "abd", sHuitBits), -1},
      {"a local of another type", sCorps("abc", "abd", sEntier), -1},
  };
  const std::vector<const char*> tabSans = {"Inst_PushVarLocSTRW", "Inst_BelowSTRAW", "Inst_EquSTRAW_If",
                                            "Inst_AddSTRAW"};
  const int nBlocs = m_clAllocateur.nBlocsVivants();
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.sTexte);
    ASSERT_EQ(p.sErreur(), "");
    // (Free slots: none limiting; the call's block of five and the
    // callee's two pushes; one push; none.)
    for (const int nLibres : {-1, 7, 6, 5}) {
      SCOPED_TRACE(nLibres);
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, nLibres, tabSans);
      EXPECT_EQ(stRapide, stGestionnaires);
      if (nLibres < 0 && cas.nAttendu >= 0) {
        EXPECT_EQ(stRapide.nErreur, 0u);
        EXPECT_EQ(stRapide.nValeur, cas.nAttendu);
      }
      if (p.clResultat().bProprietaire()) p.clResultat().Purge(m_vm.pcl());
      p.clResultat().__Vide();
    }
    // (A string returned, by the loops: x's text, with a holder of its
    // own, x's and a's gone with their frames.)
    const STIssue st = stIssue(p, {});
    CSLevel& clResultat = p.clResultat();
    if (st.wType == 16) {
      const auto* psz = static_cast<const wchar_t*>(clResultat.pGetPointeur());
      ASSERT_NE(psz, nullptr);
      EXPECT_EQ(std::wstring(psz), L"abc");
      EXPECT_EQ(strblock::Count(clResultat.pGetPointeur()).load(), 1);
    }
    if (clResultat.bProprietaire()) clResultat.Purge(m_vm.pcl());
    clResultat.__Vide();
  }
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs);
}

// The typed relation of two wide string locals read after their pushes
// follows the string setting in force, as its handler does: the order of
// the text under Unicode, the code units' under an 8-bit setting (forced
// here over the treatment's); both forms, the handlers' the same.
TEST_F(BoucleRapide, LaRelationTypeeDeDeuxLocalesChainesSuitLeReglageEnVigueur) {
  const auto sProgramme = [](const char* pszRelation, bool bSaut) {
    return std::string(".locale a DSTRW\n.locale b DSTRW\n    PushStrW \"a\"\n    StoVarLoc a\n"
                       "    PushStrW \"B\"\n    StoVarLoc b\n    PushVarLocSTRW a\n    PushVarLoc b\n    ") +
           pszRelation + (bSaut ? " non\n" : "\n    IfBool non\n") + "    PushInt 1\n    Return\nnon:\n    PushInt 0\n    Return\n";
  };
  for (const bool bForce : {false, true}) {
    if (bForce) m_vm->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Version16);
    for (const auto& [pszRelation, bSaut] :
         {std::pair{"BelowSTRAW_If", true}, std::pair{"BelowSTRAW", false}, std::pair{"AequSTRAW_If", true}}) {
      CProgrammeAsm p(sProgramme(pszRelation, bSaut));
      const std::string sNom = std::string("Inst_") + pszRelation;
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, -1, {sNom.c_str()});
      EXPECT_EQ(stRapide, stGestionnaires) << pszRelation << " " << bForce;
      // "a" < "B" in the text's order, 'a' > 'B' in code units.
      const bool bInferieur = !bForce;
      EXPECT_EQ(stRapide.nValeur, (pszRelation[0] == 'B') == bInferieur ? 1 : 0) << pszRelation << " " << bForce;
    }
  }
  m_vm->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Invalide);
}

// The end of a counted loop's body, IncVarLocI4 or DecVarLocI4 of its
// counter then the jump back to its test against a constant or another
// local, gives what the handlers give: each relation, counters that wrap
// at the edges of the 32-bit range (ten turns at most, c counting them),
// another counter stepped than the one tested, the stack full where the
// pushes of the test find it; the same after a store that runs alone just
// before it (c doubled).
TEST_F(BoucleRapide, LaFinDUneBoucleCompteeDonneCeQueDonnentLesGestionnaires) {
  const char* tabRelation[] = {"EquI4_If", "NequI4_If", "BelowI4_If", "AequI4_If", "AboveI4_If", "BequI4_If"};
  const i32 tabLimite[] = {5, 2147483647, -2147483647 - 1};
  const auto sProgramme = [](const char* pszRelation, const char* pszPas, const std::string& sDroite, i32 nLimite,
                             const char* pszAvantPas = "") {
    const std::string sFin = "    PushVarLocI4 i\n    PushInt 16\n    MulI4\n    PushVarLocI4 c\n    Add\n    Return\n";
    return ".parametre n I4\n.locale i I4\n.locale m I4\n.locale c I4\n"
           "    PushVarLocI4 n\n    StoVarLoc i\n    PushInt " + std::to_string(nLimite) + "\n    StoVarLoc m\n"
           "    PushInt 0\n    StoVarLoc c\n"
           "boucle:\n    PushVarLocI4 i\n    " + sDroite + "\n    " + pszRelation + " corps\n" + sFin +
           "corps:\n    PushVarLocI4 c\n    PushInt 10\n    NequI4_If fin\n    IncVarLocI4 c\n    " + pszAvantPas +
           pszPas + "\n    Jump boucle\nfin:\n" + sFin;
  };
  int nCas = 0;
  const auto Compare = [&](const std::string& sCorps, i32 n, int nLibres) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {n}, nLibres,
        {"Inst_PushInt", "Inst_PushVarLocI4", "Inst_IncVarLocI4", "Inst_DecVarLocI4", "Inst_Jump", "Inst_StoVarLoc",
         "Inst_EquI4_If", "Inst_NequI4_If", "Inst_BelowI4_If", "Inst_AequI4_If", "Inst_AboveI4_If", "Inst_BequI4_If",
         "Inst_MulI4", "Inst_Add", "Inst_Return"});
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << "n = " << n << ", " << nLibres << " free";
    ++nCas;
  };
  for (const char* pszRelation : tabRelation) for (const char* pszPas : {"IncVarLocI4 i", "DecVarLocI4 i"}) {
    for (const i32 nLimite : tabLimite) for (const bool bLocale : {false, true}) {
      const std::string sDroite = bLocale ? "PushVarLocI4 m" : "PushInt " + std::to_string(nLimite);
      const std::string sCorps = sProgramme(pszRelation, pszPas, sDroite, nLimite);
      for (const u32 nEcart : {0xFFFFFFFEu, 0u, 2u}) Compare(sCorps, static_cast<i32>(static_cast<u32>(nLimite) + nEcart), -1);
    }
  }
  Compare(sProgramme("AboveI4_If", "IncVarLocI4 c", "PushInt 5", 5), 3, -1);
  for (const int nLibres : {0, 1, 2, 3}) {
    Compare(sProgramme("AboveI4_If", "IncVarLocI4 i", "PushInt 5", 5), 3, nLibres);
    Compare(sProgramme("BequI4_If", "DecVarLocI4 i", "PushVarLocI4 m", 5), 7, nLibres);
  }
  const char* pszDouble = "PushVarLocI4 c\n    PushInt 2\n    MulI4\n    StoVarLoc c\n    ";
  for (const char* pszRelation : tabRelation) {
    Compare(sProgramme(pszRelation, "IncVarLocI4 i", "PushVarLocI4 m", 5, pszDouble), 1, -1);
  }
  for (const int nLibres : {0, 1, 2, 3}) {
    Compare(sProgramme("AboveI4_If", "IncVarLocI4 i", "PushInt 5", 5, pszDouble), 1, nLibres);
  }
  // (The store, the step and the jump back to a test against a constant run
  // as one step: each relation, each way, c stored again as the I8 of c + 0.)
  const char* pszRecopie = "PushVarLocI4 c\n    PushInt 0\n    AddI4\n    StoVarLoc c\n    ";
  for (const char* pszRelation : tabRelation) for (const char* pszPas : {"IncVarLocI4 i", "DecVarLocI4 i"}) {
    Compare(sProgramme(pszRelation, pszPas, "PushInt 5", 5, pszRecopie), 5, -1);
  }
  EXPECT_EQ(nCas, 6 * 2 * 3 * 2 * 3 + 1 + 4 * 2 + 6 + 4 + 6 * 2);
}

// The block of a call of one argument in a loop's body (PushVoid, the
// push of a local, PushInt of a constant) gives what the handlers give,
// followed by stores, by a handler or by an addition: an I4 local and an I8
// one, constants at the edges of the 32-bit range, the stack full where the
// block's pushes find it, on the first turn or on a later one that runs
// what the first found.
TEST_F(BoucleRapide, LeBlocDUnAppelDonneCeQueDonnentLesGestionnaires) {
  const auto sProgramme = [](const char* pszArgument, i32 nConstante, const char* pszSuite) {
    return std::string(".locale i I4\n.locale s I4\n.locale v I8\n.locale k I4\n.locale x ") + pszArgument +
           "\n    PushInt 0\n    StoVarLoc s\n    PushInt 0\n    StoVarLoc k\n    PushInt 1\n    StoVarLoc i\n"
           "boucle:\n    PushVarLocI4 i\n    PushInt 5\n    AboveI4_If corps\n    PushVarLocI4 s\n    Return\n"
           "corps:\n    PushVarLocI4 s\n    PushInt 7\n    MulI4\n    PushVarLoc v\n    Add\n    PushVarLocI4 k\n"
           "    Add\n    StoVarLoc s\n    PushVarLocI4 i\n    StoVarLoc x\n"
           "    PushVoid\n    PushVarLocI4 x\n    PushInt " + std::to_string(nConstante) + "\n" + pszSuite +
           "    IncVarLocI4 i\n    Jump boucle\n";
  };
  int nCas = 0;
  const auto Compare = [&](const std::string& sCorps, int nLibres) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {}, nLibres,
        {"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_IncVarLocI4", "Inst_Jump",
         "Inst_StoVarLoc", "Inst_AboveI4_If", "Inst_MulI4", "Inst_Add", "Inst_AddI4", "Inst_Return"});
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << nLibres << " free";
    ++nCas;
  };
  // (The second leaves the return slot on the stack: a turn's block finds
  // one slot fewer free than the last one's, and no handler runs between
  // them.)
  const char* tabSuite[] = {"    StoVarLoc k\n    StoVarLoc v\n    Pop\n", "    StoVarLoc k\n    StoVarLoc v\n",
                            "    Pop\n    StoVarLoc v\n    Pop\n", "    AddI4\n    StoVarLoc v\n    Pop\n"};
  for (const char* pszArgument : {"I4", "I8"}) for (const char* pszSuite : tabSuite) {
    for (const i32 nConstante : {3, 2147483647, -2147483647 - 1}) {
      Compare(sProgramme(pszArgument, nConstante, pszSuite), -1);
    }
  }
  for (const int nLibres : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    Compare(sProgramme("I4", 3, tabSuite[0]), nLibres);
    Compare(sProgramme("I4", 3, tabSuite[1]), nLibres);
  }
  EXPECT_EQ(nCas, 2 * 4 * 3 + 9 * 2);
}

// A local plus or minus a constant stored at once into a local, or
// returned at once, in the start loop's run (its forms), gives what the
// handlers give, and what the loop's own sum gives to the handlers of the
// store and the return: into a local of each number type (the I4 and I8
// ones take the sum in place, the others by their handler's conversion),
// into the local read, at the edges of the 32-bit range (an I8 sum that an
// I4 local cannot take is the handler's overflow), the local stored then
// read again by the I4 forms, with the stack's limit near. (The local read
// is set first by the loop's own store: the run stays in the start loop.)
TEST_F(BoucleRapide, UneLocalePlusUneConstanteRangeeOuRendueAussitotDonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  // (The target: the local m of that type, or the local a itself.)
  const char* tabCible[] = {"I4", "I8", "R8", "CY", "a"};
  const char* tabOperation[] = {"AddI4", "SubI4", "Add", "Sub"};
  const i32 tabA[] = {5, -1, 2147483647, -2147483647 - 1};
  const i32 tabK[] = {1, -7, 2147483647};
  // How the value leaves: returned as it is, read again by the I4 forms
  // (an I4 target), or the sum returned without a store.
  enum { SORTIE_RENDUE, SORTIE_RELUE, SORTIE_SANS_RANGEMENT };
  int nCas = 0;
  int nDepassements = 0;
  const auto Compare = [&](const std::string& sCorps, int nLibres) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {}, nLibres,
        {"Inst_PushInt", "Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_StoVarLoc", "Inst_Add", "Inst_AddI4",
         "Inst_Sub", "Inst_SubI4", "Inst_Return"});
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << nLibres << " free";
    // (Every run is prepared and runs: an overflow is the run's error.)
    EXPECT_TRUE(stRapide.bExecute && stGestionnaires.bExecute) << sCorps << stRapide.nErreur << " " << stGestionnaires.nErreur;
    // The loop's own sum, then the store's and the return's handlers.
    const auto [stRapide2, stSomme] = IssuesRapideEtGestionnaires(p, {}, nLibres, {"Inst_StoVarLoc", "Inst_Return"});
    EXPECT_EQ(stRapide2, stSomme) << sCorps << nLibres << " free";
    EXPECT_EQ(stRapide, stRapide2);
    if (stGestionnaires.nErreur != 0) ++nDepassements;
    ++nCas;
  };
  const auto sDebut = [](const std::string& sLocale, i32 a) {
    return ".locale a I4\n" + sLocale + "    PushInt " + std::to_string(a) + "\n    StoVarLoc a\n";
  };
  for (const char* pszCible : tabCible) for (const char* pszOperation : tabOperation) {
    for (const int eSortie : {SORTIE_RENDUE, SORTIE_RELUE, SORTIE_SANS_RANGEMENT}) {
      const std::string sCible = pszCible;
      const bool bMeme = sCible == "a";
      if (eSortie == SORTIE_RELUE && !(bMeme || sCible == "I4")) continue;
      if (eSortie == SORTIE_SANS_RANGEMENT && !bMeme) continue;
      const std::string sLocale = bMeme ? "a" : "m";
      for (const i32 a : tabA) for (const i32 k : tabK) {
        std::string sCorps = sDebut(bMeme ? std::string() : ".locale m " + sCible + "\n", a) +
                             "    PushVarLocI4 a\n    PushInt " + std::to_string(k) + "\n    " + pszOperation + "\n";
        if (eSortie == SORTIE_SANS_RANGEMENT) {
          sCorps += "    Return\n";
        } else {
          sCorps += "    StoVarLoc " + sLocale + "\n";
          sCorps += eSortie == SORTIE_RELUE ? "    PushVarLocI4 " + sLocale + "\n    PushInt 3\n    SubI4\n    Return\n"
                                            : "    PushVarLoc " + sLocale + "\n    Return\n";
        }
        Compare(sCorps, -1);
      }
    }
  }
  // The stack's limit near: no slot free, one, two, three.
  for (const int nLibres : {0, 1, 2, 3}) {
    Compare(sDebut(".locale m I4\n", 5) +
                "    PushVarLocI4 a\n    PushInt 1\n    SubI4\n    StoVarLoc m\n"
                "    PushVarLocI4 m\n    PushInt 3\n    SubI4\n    Return\n",
            nLibres);
    Compare(sDebut("", 5) + "    PushVarLocI4 a\n    PushInt 1\n    AddI4\n    Return\n", nLibres);
  }
  EXPECT_EQ(nCas, (5 * 4 + 2 * 4 + 1 * 4) * 4 * 3 + 4 * 2);
  // Overflows were met (I8 sums that an I4 target cannot take).
  EXPECT_GT(nDepassements, 0);
}

// The plain push of an I4 local that none of the loop's forms takes, run
// again on later turns from what the first found, gives what the handlers
// give: the element and the key of an associative array's assignment
// (whose handler keeps the loop's steps), each pushed by PushVarLocI4 or by
// the general push of a plain I4 local, the locals changing every turn, two
// pushes side by side, a store or a sum after the assignment, a turn that
// leaves a slot on the stack (the push then finding the stack full on a
// later turn), the stack full from the start. The array read back in order
// of its keys (0 to 28), each element weighing by its place.
TEST_F(BoucleRapide, LaPousseSimpleDUneLocaleI4DonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const auto sProgramme = [](const char* pszValeur, const char* pszCle, const char* pszSuite) {
    return std::string(
               ".locale a ASSOCIATIF element=I4 cle=I4\n.locale i I4\n.locale k I4\n.locale x I4\n.locale s I8\n"
               "    InitVar b:3 w:a b:0\n    PushInt 2\n    StoVarLoc k\n    PushInt 1\n    StoVarLoc i\n"
               "remplit:\n    PushVarLocI4 i\n    PushInt 5\n    AboveI4_If corps\n    Jump lecture\ncorps:\n"
               "    PushVarLocI4 i\n    PushInt 3\n    MulI4\n    StoVarLoc x\n") +
           pszValeur + "    PushVarLoc a\n" + pszCle + "    StoSubElem b:1\n" + pszSuite +
           "    IncVarLocI4 i\n    Jump remplit\nlecture:\n    PushInt 0\n    StoVarLoc s\n    PushInt 0\n"
           "    StoVarLoc i\nlit:\n    PushVarLocI4 i\n    PushInt 28\n    AboveI4_If corpsl\n    PushVarLoc s\n"
           "    Return\ncorpsl:\n    PushVarLoc s\n    PushInt 3\n    Mul\n    PushVarLoc a\n    PushVarLocI4 i\n"
           "    PushSubElem b:1\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump lit\n";
  };
  int nCas = 0;
  const auto Compare = [&](const std::string& sCorps, int nLibres) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {}, nLibres,
        {"Inst_PushInt", "Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_IncVarLocI4", "Inst_Jump", "Inst_StoVarLoc",
         "Inst_AboveI4_If", "Inst_MulI4", "Inst_AddI4", "Inst_SubI4", "Inst_Add", "Inst_Mul", "Inst_Return"});
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << nLibres << " free";
    ++nCas;
  };
  const char* tabValeur[] = {"    PushVarLocI4 i\n", "    PushVarLoc x\n", "    PushVarLocI4 k\n",
                             "    PushVarLocI4 i\n    PushVarLocI4 k\n    AddI4\n"};
  const char* tabCle[] = {"    PushVarLocI4 i\n", "    PushVarLocI4 k\n", "    PushVarLoc x\n",
                          "    PushVarLocI4 k\n    PushVarLocI4 i\n    SubI4\n"};
  const char* tabSuite[] = {"", "    PushVarLocI4 x\n    StoVarLoc k\n",
                            "    PushVarLocI4 k\n    PushInt 5\n    AddI4\n    StoVarLoc k\n", "    PushInt 1\n"};
  for (const char* pszValeur : tabValeur) for (const char* pszCle : tabCle) for (const char* pszSuite : tabSuite) {
    Compare(sProgramme(pszValeur, pszCle, pszSuite), -1);
  }
  for (const int nLibres : {0, 1, 2, 3, 4, 6}) {
    Compare(sProgramme(tabValeur[0], tabCle[1], tabSuite[3]), nLibres);
    Compare(sProgramme(tabValeur[3], tabCle[0], tabSuite[1]), nLibres);
  }
  EXPECT_EQ(nCas, 4 * 4 * 4 + 6 * 2);
  // One run as the loop runs it: the keys 1 to 5 given 3i, the element at
  // each key weighing 3^(28 - key).
  CProgrammeAsm p(sProgramme(tabValeur[1], tabCle[0], tabSuite[0]));
  ASSERT_EQ(p.sErreur(), "");
  i64 nAttendu = 0;
  for (int i = 0; i <= 28; ++i) nAttendu = nAttendu * 3 + (i >= 1 && i <= 5 ? 3 * i : 0);
  const STIssue st = stIssue(p, {});
  EXPECT_EQ(st, (STIssue{true, 0, 9, nAttendu}));
}

// An I4 addition whose handler was replaced: the right operand dropped.
void InstAdditionI4SansDroite(CVM* pclVM) { pclVM->bDepileNiveau(1); }

TEST_F(BoucleRapide, UneAdditionI4RemplaceeEstSuivieApresUneLocaleEtUneConstante) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_AddI4");
  ASSERT_GE(nOpcode, 0);
  CProgrammeAsm p(".locale n I4\n    PushInt 5\n    StoVarLoc n\n    PushVarLocI4 n\n    PushInt 6\n    AddI4\n    Return\n");
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstAdditionI4SansDroite);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 8);
    EXPECT_EQ(cl.Lit<i32>(), 5);
  }
  EXPECT_EQ(clExecute(p).Lit<i64>(), 11);
}

// A PushInt whose handler was replaced: 42 whatever the operand.
void InstQuaranteDeux(CVM* pclVM) {
  pclVM->pclGetCodeExec()->m_pbyCode += 4;
  CSLevel* pcl = pclVM->pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(42);
}

TEST_F(BoucleRapide, UneEntreeRemplaceeEstSuivieAussitot) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushInt");
  ASSERT_GE(nOpcode, 0);
  CProgrammeAsm p("    PushInt 5\n    PushInt 6\n    AddI4\n    Return\n");
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstQuaranteDeux);
    EXPECT_EQ(clExecute(p).Lit<i64>(), 84);
  }
  EXPECT_EQ(clExecute(p).Lit<i64>(), 11);
}

// A Pop whose handler replaces the entry of PushInt (InstQuaranteDeux) and
// pops nothing.
std::optional<test::CEntreeRemplacee>* g_poPushIntRemplace = nullptr;
void InstRemplacePushInt(CVM*) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushInt");
  g_poPushIntRemplace->emplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstQuaranteDeux);
}

TEST_F(BoucleRapide, UneEntreeRemplaceeEnCoursDeRunEstSuivieALInstructionSuivante) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  CProgrammeAsm p("    PushInt 1\n    Pop\n    PushInt 5\n    AddI4\n    Return\n");
  CProgrammeAsm pSansPop("    PushInt 1\n    PushInt 5\n    AddI4\n    Return\n");
  // The loop has run PushInt itself before the change.
  EXPECT_EQ(clExecute(pSansPop).Lit<i64>(), 6);
  std::optional<test::CEntreeRemplacee> oRemplace;
  g_poPushIntRemplace = &oRemplace;
  {
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstRemplacePushInt);
    EXPECT_EQ(clExecute(p).Lit<i64>(), 43);
    EXPECT_EQ(clExecute(pSansPop).Lit<i64>(), 84);
    oRemplace.reset();
  }
  g_poPushIntRemplace = nullptr;
  // The entry given back is the loop's again.
  EXPECT_EQ(clExecute(pSansPop).Lit<i64>(), 6);
}

// The objects of locals 0 and 1 of a frame swapped.
void EchangeLocales(CCodeExec* pclFrame) {
  CGeneriqueObjet* pcl0 = pclFrame->pclGetVariableDeclaree(0);
  CGeneriqueObjet* pcl1 = pclFrame->pclGetVariableDeclaree(1);
  pclFrame->SetVariable(0, pcl1, false);
  pclFrame->SetVariable(1, pcl0, false);
}
// A Pop whose handler swaps the objects of locals 0 and 1 of the running
// frame, or of its caller's, and pops nothing.
void InstEchangeLocales(CVM* pclVM) { EchangeLocales(pclVM->pclGetCodeExec()); }
void InstEchangeLocalesAppelant(CVM* pclVM) { EchangeLocales(pclVM->pclGetCodeExec()->pclGetParent()); }

TEST_F(BoucleRapide, UnPasDejaVuRelitSesLocalesApresUnGestionnaire) {
  // s = s + a three times, a handler between two turns swapping the objects
  // of a and b: the sum reads the object standing at a's place each turn.
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  CProgrammeAsm p(
      ".locale a I4\n.locale b I4\n.locale s I4\n.locale i I4\n"
      "    PushInt 100\n    StoVarLoc a\n    PushInt 1\n    StoVarLoc b\n    PushInt 0\n    StoVarLoc s\n"
      "    PushInt 1\n    StoVarLoc i\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 3\n    AboveI4_If corps\n    PushVarLocI4 s\n    Return\n"
      "corps:\n    PushVarLoc s\n    PushVarLocI4 a\n    AddI4\n    StoVarLoc s\n    Pop\n"
      "    IncVarLocI4 i\n    Jump boucle\n");
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstEchangeLocales);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 201);
}

// A local that a body running straight through read before a call is read
// again after it when a handler of the call replaced its object: n + m
// after the callee swapped n (1) and m (0) of its caller, the loops' own
// code and the handlers alike.
TEST_F(BoucleRapide, UneLocaleLueAvantUnAppelSeRelitApresUnGestionnaireDeLAppel) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  CProgrammeAsm p(
      ".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If appel\n"
      "    PushVoid\n    Pop\n    PushInt 5\n    Return\n"
      "appel:\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    PushVarLocI4 n\n    AddI4\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstEchangeLocalesAppelant);
  const STIssue stRapide = stIssue(p, {1});
  STIssue stGestionnaires{};
  {
    CEntreesDeleguees clSans({"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLocI4", "Inst_AddI4", "Inst_SubI4",
                              "Inst_Return", "Inst_AppelProcInterne", "Inst_BelowI4_If"});
    stGestionnaires = stIssue(p, {1});
  }
  EXPECT_EQ(stRapide, (STIssue{true, 0, 9, 5}));
  EXPECT_EQ(stRapide, stGestionnaires);
}

// A Pop whose handler notes the element index of the running frame's
// first variable, then gives it another, and pops nothing.
std::vector<int> g_tabIndiceVu;
void InstMarqueParametre(CVM* pclVM) {
  auto* pcl = static_cast<CVariable*>(pclVM->pclGetCodeExec()->pclGetVariableDeclaree(0));
  g_tabIndiceVu.push_back(pcl->nGetIndiceElement());
  pcl->SetIndiceElement(2);
}

// Calls of the loop's own, each run changing its parameter's object by a
// handler: the end of each finds the object changed, and every next call
// that takes a frame back gets its parameter as made (the short end keeps
// the objects of a declaration taken back without comparing them only
// when no handler ran).
TEST_F(BoucleRapide, UnObjetQuUnGestionnaireAChangeEstRefaitPourLAppelSuivant) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  // p(n) = p(n - 1) + p(n - 1), 0 at n = 0: 15 runs for n = 3, each sibling
  // after the first taking back the frames the first gave back.
  CProgrammeAsm p(
      ".parametre n I4\n    Pop\n    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If appel\n"
      "    PushInt 0\n    Return\n"
      "appel:\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n"
      "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    AddI4\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  g_tabIndiceVu.clear();
  {
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstMarqueParametre);
    const STIssue st = stIssue(p, {3});
    EXPECT_TRUE(st.bExecute);
    EXPECT_EQ(st.nErreur, 0u);
    EXPECT_EQ(st.nValeur, 0);
  }
  EXPECT_EQ(g_tabIndiceVu, std::vector<int>(15, -1));
}

// An IncVarLocI4 whose handler ends the run (and says it ran).
std::atomic<bool> g_bFinVue{false};
void InstFinDeRun(CVM* pclVM) {
  g_bFinVue.store(true);
  pclVM->SetModeExecution(MODEEXEC_FIN, false);
}
// A Pop that says the run is about to enter its loop.
std::atomic<bool> g_bDansLaBoucle{false};
void InstSignaleBoucle(CVM*) { g_bDansLaBoucle.store(true); }

TEST_F(BoucleRapide, UneEntreeRemplaceeParUnAutreThreadEstSuivieAuSautSuivant) {
  // A loop of steps the loop resolves, with no handler once it turns; the
  // entry of its IncVarLocI4 replaced from another thread while it turns:
  // the replaced handler runs at the latest one turn later.
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  const int nInc = nChercheOpcode(GENERATION_17_N, "Inst_IncVarLocI4");
  ASSERT_GE(nPop, 0);
  ASSERT_GE(nInc, 0);
  CProgrammeAsm p(
      ".locale i I4\n    PushInt 1\n    StoVarLoc i\n    Pop\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 2147483646\n    AboveI4_If corps\n    PushVarLocI4 i\n    Return\n"
      "corps:\n    IncVarLocI4 i\n    Jump suite\nsuite:\n    IncVarLocI4 i\n    Jump boucle\n");
  ASSERT_EQ(p.sErreur(), "");
  g_bFinVue.store(false);
  g_bDansLaBoucle.store(false);
  std::optional<test::CEntreeRemplacee> oInc;
  {
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstSignaleBoucle);
    std::thread clAutre([&] {
      while (!g_bDansLaBoucle.load()) std::this_thread::yield();
      oInc.emplace(gpTabInst_17_N, static_cast<u8>(nInc), &InstFinDeRun);
    });
    p.bExecute(m_vm.pcl());
    clAutre.join();
  }
  oInc.reset();
  EXPECT_TRUE(g_bFinVue.load());
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  m_vm->RAZ();
}

TEST_F(BoucleRapide, UnArretVenuDUnAutreThreadFinitUneBoucleSansFin) {
  // The sum loop whose test never holds (no I4 is above the largest), its
  // steps resolved and no handler once it turns: a stop from another
  // thread ends the run.
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  CProgrammeAsm p(
      ".locale i I4\n.locale s I8\n    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
      "    PushInt 0\n    Pop\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 2147483647\n    AboveI4_If corps\n    PushVarLoc s\n    Return\n"
      "corps:\n    PushVarLoc s\n    PushVarLocI4 i\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n");
  ASSERT_EQ(p.sErreur(), "");
  g_bDansLaBoucle.store(false);
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstSignaleBoucle);
  std::thread clArret([&] {
    while (!g_bDansLaBoucle.load()) std::this_thread::yield();
    m_vm->SetModeExecution(MODEEXEC_FIN, false);
  });
  p.bExecute(m_vm.pcl());
  clArret.join();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  m_vm->RAZ();
}

// Bodies that run straight through, as the start of a run runs them, each
// against the same body whose instructions are their own handlers (then
// neither loop runs them): recursive calls and their results added, up to
// the nesting limit; tests against a constant going forward and back;
// sums at the edges of the 32-bit range; a return without a value; a local
// returned at once; the stack full at the pushes of a call's parameters, of
// a sum or of a local returned.
TEST_F(BoucleRapide, UnCorpsSansBoucleDonneCeQueDonnentLesGestionnaires) {
  const std::string sSucc = std::string(".parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 +
                            test::kRECURSION_RETOURNE_N + test::kRECURSION_APPEL_N_MOINS_1 +
                            "    PushInt 1\n    AddI4\n    Return\n";
  // Four pushes and the sums, the stack filled beforehand up to nLibres
  // slots below its limit (the slots passed included): the stack full
  // where the handlers find it.
  const std::string sQuatre =
      ".parametre n I4\n    PushVarLocI4 n\n    PushInt 1\n    PushVarLocI4 n\n    PushInt 2\n    SubI4\n"
      "    PushInt 3\n    PushInt 4\n    AddI4\n    AddI4\n    Add\n    AddI4\n    Return\n";
  // n calls nested, each made by the start loop, pszAvant pushed before
  // the call's return slot and pszApres run on the value it returns (one
  // added, unless they say otherwise); at n = 0 a jump back to pszZero,
  // which the main loop runs.
  const auto sRecul = [](const char* pszZero, const char* pszAvant = "",
                         const char* pszApres = "    PushInt 1\n    AddI4\n") {
    return std::string(".parametre n I4\n    Jump debut\nzero:\n") + pszZero +
           "debut:\n    PushVarLocI4 n\n    PushInt 0\n    NequI4_If zero\n" + pszAvant +
           "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n" +
           pszApres + "    Return\n";
  };
  // n + 7 (the deepest callee runs the loop's own code alone); a division
  // by zero raised by the deepest callee.
  const std::string sSept = sRecul("    PushInt 7\n    Return\n");
  const std::string sDivision = sRecul("    PushInt 5\n    PushVarLocI4 n\n    DivI4\n    Return\n");
  // The deepest callee returns an I8: 2^62 + 2^62, which wraps to the I8
  // minimum, then that minus 1, the I8 maximum, or 2^31; the callers add to
  // it or subtract from it an I4 or an I8 (2 n), on either side, past the
  // 64-bit range and back into the 32-bit one.
  const std::string sMoitie = "    PushInt -2147483648\n    PushInt -2147483648\n    MulI4\n";
  const std::string sMin = sMoitie + sMoitie + "    Add\n    Return\n";
  const std::string sMax = sMoitie + sMoitie + "    Add\n    PushInt 1\n    Sub\n    Return\n";
  const char* const pszDeux31 = "    PushInt 65536\n    PushInt 32768\n    MulI4\n    Return\n";
  const char* const pszMoins1 = "    PushInt 1\n    SubI4\n";
  const char* const psz2N = "    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n";
  const std::string sPlus2N = std::string(psz2N) + "    AddI4\n";
  const std::string sMoins2N = std::string(psz2N) + "    SubI4\n";
  // The parameter n after a local y (its variable the second), which the
  // call's kept declaration gives the callee's loop to read at once: y
  // pushed before n is tested, y + n returned from 1, y + f(n - 1) + n
  // above (n (n + 1) / 2).
  const std::string sApresLocale = std::string(".locale y I4\n.parametre n I4\n    PushVarLocI4 y\n") +
                                   test::kRECURSION_SI_N_MOINS_DE_2 + "    PushVarLocI4 n\n    AddI4\n    Return\n" +
                                   test::kRECURSION_APPEL_N_MOINS_1 + "    AddI4\n    PushVarLocI4 n\n    AddI4\n    Return\n";
  // The call's block with AddI4 (f(n + -1) + n), and with a local other
  // than the one the test read (y, 0: f(y + -5) + n), which the block
  // leaves to its instructions one by one.
  const std::string sPlusMoins1 = std::string(".parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 +
                                  test::kRECURSION_RETOURNE_N +
                                  "recursion:\n    PushVoid\n    PushVarLocI4 n\n    PushInt -1\n    AddI4\n"
                                  "    PushInt 1\n    AppelProcInterne w:-1 d:2\n    PushVarLocI4 n\n    AddI4\n"
                                  "    Return\n";
  const std::string sAutreLocale = std::string(".locale y I4\n.parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 +
                                   test::kRECURSION_RETOURNE_N +
                                   "recursion:\n    PushVoid\n    PushVarLocI4 y\n    PushInt 5\n    SubI4\n"
                                   "    PushInt 1\n    AppelProcInterne w:-1 d:2\n    PushVarLocI4 n\n    AddI4\n"
                                   "    Return\n";
  const std::string sFibGeneral =
      ".parametre n I4\n    PushVarLoc n\n    PushInt 2\n    Below_If recursion\n    PushVarLoc n\n    Return\n"
      "recursion:\n    PushVoid\n    PushVarLoc n\n    PushInt 1\n    Sub\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    PushVoid\n    PushVarLoc n\n    PushInt 2\n    Sub\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    Add\n    Return\n";
  const std::string sFibLocale =
      ".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    PushInt 2\n    BelowI4_If recursion\n"
      "    PushVarLocI4 n\n    Return\nrecursion:\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    StoVarLoc m\n"
      "    PushVoid\n    PushVarLocI4 m\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n    PushVarLocI4 n\n"
      "    PushInt 2\n    SubI4\n    StoVarLoc m\n    PushVoid\n    PushVarLocI4 m\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    AddI4\n    Return\n";
  std::string sFibLocaleI8 = sFibLocale;
  sFibLocaleI8.replace(sFibLocaleI8.find(".locale m I4"), 12, ".locale m I8");
  // fib(n, z) by an internal procedure of two arguments (z, 0, added at the
  // leaves), called with z stored in a local just before.
  const std::string sFibDeux =
      ".parametre n I4\n.locale z I4\n    PushInt 0\n    StoVarLoc z\n    PushVoid\n    PushVarLocI4 n\n"
      "    PushVarLocI4 z\n    PushInt 2\n    AppelProcInterne w:0 d:2\n    Return\n"
      ".interne Fib\n.parametre n I4\n.parametre z I4\n    PushVarLocI4 n\n    PushInt 2\n    BelowI4_If recursion\n"
      "    PushVarLocI4 n\n    PushVarLocI4 z\n    AddI4\n    Return\nrecursion:\n    PushVoid\n    PushVarLocI4 n\n"
      "    PushInt 1\n    SubI4\n    PushVarLocI4 z\n    PushInt 2\n    AppelProcInterne w:-1 d:2\n    PushVoid\n"
      "    PushVarLocI4 n\n    PushInt 2\n    SubI4\n    PushVarLocI4 z\n    PushInt 2\n    AppelProcInterne w:-1 d:2\n"
      "    AddI4\n    Return\n";
  // Trois(n, n, 1) + Trois(n, 1, n): a + b - c, each parameter pushed in
  // turn, then (a, b, c) pushed once more, subtracted and added.
  const std::string sTrois =
      ".parametre n I4\n    PushVoid\n    PushVarLocI4 n\n    PushVarLocI4 n\n    PushInt 1\n    PushInt 3\n"
      "    AppelProcInterne w:0 d:2\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    PushVarLocI4 n\n"
      "    PushInt 3\n    AppelProcInterne w:0 d:2\n    Add\n    Return\n"
      ".interne Trois\n.parametre a I4\n.parametre b I4\n.parametre c I4\n    PushVarLocI4 a\n    PushVarLocI4 b\n"
      "    AddI4\n    PushVarLocI4 c\n    SubI4\n    PushVarLocI4 c\n    PushVarLocI4 b\n    SubI4\n    Sub\n"
      "    Return\n";
  // The call's block of two arguments, n op k then a second I4 local: n
  // itself (the local the test read), y (another), g (an I8 local: its
  // handler's push); into G(a, b) = a - b of a first parameter of 8 or 4
  // bytes (an I8 argument that an I4 one cannot take: the declaration's
  // error).
  const auto sDeux = [](const char* pszSeconde, const char* pszOperation, const char* pszConstante,
                        const char* pszTypeA) {
    return std::string(".parametre n I4\n.locale g I8\n.locale y I4\n    PushVarLocI4 n\n    StoVarLoc g\n"
                       "    PushInt 3\n    StoVarLoc y\n    PushVarLocI4 n\n    PushInt 0\n    Below_If suite\n"
                       "suite:\n    PushVoid\n    PushVarLocI4 n\n    PushInt ") +
           pszConstante + "\n    " + pszOperation + "\n    PushVarLocI4 " + pszSeconde +
           "\n    PushInt 2\n    AppelProcInterne w:0 d:2\n    Return\n.interne G\n.parametre a " + pszTypeA +
           "\n.parametre b I4\n    PushVarLoc a\n    PushVarLocI4 b\n    Sub\n    Return\n";
  };
  const std::string sGeneralRecul =
      ".parametre n I4\n    PushVarLoc n\n    PushInt 1\n    Below_If recursion\n    PushInt 7\n    Return\n"
      "recursion:\n    PushVoid\n    PushVarLoc n\n    PushInt 1\n    Sub\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    PushInt 1\n    Add\n    Return\n";
  // F(n op k) for a procedure F of one parameter of type pszType that
  // returns it, n read first by a test that goes on either way.
  const auto sGeneralBord = [](const char* pszOperation, const char* pszConstante, const char* pszType) {
    return std::string(".parametre n I4\n    PushVarLoc n\n    PushInt 0\n    Below_If suite\nsuite:\n"
                       "    PushVoid\n    PushVarLoc n\n    PushInt ") +
           pszConstante + "\n    " + pszOperation + "\n    PushInt 1\n    AppelProcInterne w:0 d:2\n    Return\n" +
           ".interne F\n.parametre x " + pszType + "\n    PushVarLoc x\n    Return\n";
  };
  // A push of a local, then a constant cut by the end of the code.
  char szPushInt[8];
  std::snprintf(szPushInt, sizeof szPushInt, "%02X",
                static_cast<unsigned int>(nChercheOpcode(GENERATION_17_N, "Inst_PushInt")));
  const std::string sCoupe = std::string(".parametre n I4\n    PushVarLocI4 n\n    .octets ") + szPushInt + " 01 00\n";
  // Internal procedures by their index: two, each called again once built
  // (its description taken back from the treatment), then the first index
  // past them (no such procedure) after two calls that went well.
  const std::string sInternes = ".parametre n I4\n"
                                "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:0 d:2\n"
                                "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:1 d:2\n"
                                "    AddI4\n"
                                "    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    AppelProcInterne w:@W@ d:2\n"
                                "    AddI4\n    Return\n"
                                ".interne Un\n.parametre x I4\n    PushVarLocI4 x\n    PushInt 1\n    AddI4\n    Return\n"
                                ".interne Deux\n.parametre x I4\n    PushVarLocI4 x\n    PushInt 2\n    SubI4\n    Return\n";
  const auto sInternesPuis = [&](const char* pszIndice) {
    std::string s = sInternes;
    s.replace(s.find("@W@"), 3, pszIndice);
    return s;
  };
  // G(u, b, x) of an unsigned, a boolean and an I4 parameter, called twice
  // (the second call on the frame the first kept declared, its result the
  // program's): the I4 is the
  // one the kept declaration gives the loop, read by the general push, the
  // others by the I4 forms and the general push (their handler's).
  const std::string sPremiereDirecte =
      ".parametre n I4\n.locale u UI4\n.locale b BOOL\n    PushVarLocI4 n\n    StoVarLoc u\n    PushVarLocI4 n\n"
      "    StoVarLoc b\n    PushVoid\n    PushVarLoc u\n    PushVarLoc b\n    PushVarLocI4 n\n    PushInt 3\n"
      "    AppelProcInterne w:0 d:2\n    Pop\n    PushVoid\n    PushVarLoc u\n    PushVarLoc b\n    PushVarLocI4 n\n"
      "    PushInt 3\n    AppelProcInterne w:0 d:2\n    Return\n"
      ".interne G\n.parametre u UI4\n.parametre b BOOL\n.parametre x I4\n    PushVarLoc x\n    PushInt 2\n"
      "    Below_If petit\n    PushVarLocI4 u\n    PushVarLoc x\n    Add\n    PushVarLocI4 b\n    Add\n"
      "    PushVarLoc u\n    Add\n    Return\npetit:\n    PushVarLoc x\n    PushVarLoc b\n    Sub\n    Return\n";
  // H(u) of an unsigned parameter, called twice (the second's result the
  // program's): read by a test of the I4
  // forms, then by the general push (its handler's), in either branch.
  // F(n) = n op n (pszSomme, with any more steps) returned at once, called
  // twice after pszRetour pushed the return slot.
  const auto sRetourSomme = [](const char* pszRetour, const char* pszSomme) {
    return std::string(".parametre n I4\n    ") + pszRetour + "\n    PushVarLocI4 n\n    PushInt 1\n" +
           "    AppelProcInterne w:0 d:2\n    Pop\n    " + pszRetour + "\n    PushVarLocI4 n\n    PushInt 1\n" +
           "    AppelProcInterne w:0 d:2\n    Return\n.interne F\n.parametre x I4\n    PushVarLocI4 x\n" +
           "    PushVarLocI4 x\n    " + pszSomme + "\n    Return\n";
  };
  const std::string sNonDirecte =
      ".parametre n I4\n.locale u UI4\n    PushVarLocI4 n\n    StoVarLoc u\n    PushVoid\n    PushVarLoc u\n"
      "    PushInt 1\n    AppelProcInterne w:0 d:2\n    Pop\n    PushVoid\n    PushVarLoc u\n    PushInt 1\n"
      "    AppelProcInterne w:0 d:2\n    Return\n"
      ".interne H\n.parametre u UI4\n    PushVarLocI4 u\n    PushInt 3\n    BelowI4_If petit\n    PushVarLoc u\n"
      "    Return\npetit:\n    PushVarLocI4 u\n    PushInt 1\n    AddI4\n    PushVarLoc u\n    Add\n    Return\n";
  // S() + n + S() of an internal procedure without parameters (its return
  // slot right under the count) that keeps a local declared between its
  // calls: n + 14.
  const std::string sSansParametre =
      ".parametre n I4\n    PushVoid\n    PushInt 0\n    AppelProcInterne w:0 d:2\n    PushVarLocI4 n\n    AddI4\n"
      "    PushVoid\n    PushInt 0\n    AppelProcInterne w:0 d:2\n    AddI4\n    Return\n"
      ".interne S\n.locale y I4\n    PushInt 7\n    StoVarLoc y\n    PushVarLocI4 y\n    Return\n";
  // Locals read and stored without their checks once a first read or
  // store found them: z by a store alone, m by a sum's store, then both
  // pushed by the block of two arguments, m stored again by a sum's store
  // and read into z by a store alone, both pushed once more (the second
  // block with z first), m by the general push: G(n - 3, 3) +
  // G(n + 7, n + 6) + n + 6 for G(a, b) = a - b (an argument or a sum past
  // the I4 range: the handlers' error).
  const std::string sProuvees =
      ".parametre n I4\n.locale m I4\n.locale z I4\n    PushInt 3\n    StoVarLoc z\n    PushVarLocI4 n\n"
      "    PushInt 1\n    SubI4\n    StoVarLoc m\n    PushVoid\n    PushVarLocI4 m\n    PushInt 2\n    SubI4\n"
      "    PushVarLocI4 z\n    PushInt 2\n    AppelProcInterne w:0 d:2\n    PushVarLocI4 n\n    PushInt 6\n"
      "    AddI4\n    StoVarLoc m\n    PushVarLocI4 m\n    StoVarLoc z\n    PushVoid\n    PushVarLocI4 z\n"
      "    PushInt 1\n    AddI4\n    PushVarLocI4 m\n    PushInt 2\n    AppelProcInterne w:0 d:2\n    AddI4\n"
      "    PushVarLoc m\n    Add\n    Return\n"
      ".interne G\n.parametre a I4\n.parametre b I4\n    PushVarLocI4 a\n    PushVarLocI4 b\n    SubI4\n    Return\n";
  // What leaves that road, a local found once: a slot stored into it that
  // its I4 does not take as it stands (2 n past the range: the handler's
  // overflow; a string: the handler's conversion), a sum past the range
  // stored into it (the handler's overflow).
  const auto sProuveePuis = [](const char* pszValeur) {
    return std::string(".parametre n I4\n.locale m I4\n    PushInt 4\n    StoVarLoc m\n    PushVarLocI4 m\n"
                       "    PushInt 0\n    Below_If suite\nsuite:\n") +
           pszValeur + "    StoVarLoc m\n    PushVarLocI4 m\n    PushInt 1\n    AddI4\n    Return\n";
  };
  // fib through a local, its variables numbered 30 and 31 (the last the
  // proven set holds), and 40 and 41 (past it: their checks each time).
  std::string sLocales30, sLocales40;
  for (int i = 0; i < 40; ++i) {
    (i < 30 ? sLocales30 : sLocales40) += ".locale v" + std::to_string(i) + " I4\n";
  }
  sLocales40 = sLocales30 + sLocales40;
  const std::string sFibLocale30 = sLocales30 + sFibLocale;
  const std::string sFibLocale40 = sLocales40 + sFibLocale;
  const struct {
    std::string sCorps;
    std::vector<i32> tabN;
    int nLibres = -1;  // (-1: the stack as it is)
  } tabCas[] = {
      {test::kPROGRAMME_FIBONACCI, {0, 1, 2, 12}},
      {sInternesPuis("0"), {-3, 0, 7}},
      {sInternesPuis("1"), {0, 2147483647}},
      {sInternesPuis("2"), {0, 5}},
      {sApresLocale, {1, 2, 9, 9, 30}},
      // n - 1 calls nested, the nesting limit past 600.
      {sSucc, {1, 40, 599, 620}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 2147483647\n    AddI4\n    PushInt 1\n    Add\n"
       "    PushVarLocI4 n\n    PushInt -3\n    SubI4\n    Sub\n    Return\n",
       {-2147483647 - 1, -5, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    PushVarLocI4 n\n    AddI4\n"
       "    PushVarLocI4 n\n    PushVarLocI4 n\n    SubI4\n    Add\n    Return\n",
       {-2147483647 - 1, 3, 2147483647}},
      // A test that goes back: to "corps" when n is 0.
      {".parametre n I4\n    Jump debut\ncorps:\n    PushInt 7\n    Return\ndebut:\n    PushVoid\n    Pop\n"
       "    PushVarLocI4 n\n    PushInt 0\n    NequI4_If corps\n    PushInt 9\n    Return\n",
       {0, 4}},
      {".parametre n I4\n    Jump debut\ncorps:\n    PushInt 7\n    Return\ndebut:\n"
       "    PushVarLocI4 n\n    PushInt 0\n    NequI4_If corps\n    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If fin\n"
       "    PushInt 5\n    Return\nfin:\n    PushVarLocI4 n\n    Return\n",
       {0, -4, 4}},
      // A local returned at once (the return the code's last byte), the
      // stack full or nearly at its push.
      {".parametre n I4\n    PushVarLocI4 n\n    Return\n", {-2147483647 - 1, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    Return\n", {5}, 1},
      {".parametre n I4\n    PushVarLocI4 n\n    Return\n", {5}, 2},
      {".parametre n I4\n    PushVarLocI4 n\n    Return\n", {5}, 3},
      // The end of the code without a return.
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 1\n    AddI4\n    PushVoid\n", {3}},
      // The calls' parameters and counts at the stack's limit.
      {sSucc, {12}, 4},
      {sSucc, {12}, 30},
      {sSucc, {12}, 31},
      {sSucc, {12}, 32},
      {sSucc, {12}, 33},
      {sSucc, {12}, 34},
      {sPlusMoins1, {1, 2, 12}},
      {sPlusMoins1, {12}, 30},
      {sPlusMoins1, {12}, 31},
      {sPlusMoins1, {12}, 32},
      {sPlusMoins1, {12}, 33},
      {sAutreLocale, {1, 2, 12}},
      {sQuatre, {5}, 3},
      {sQuatre, {5}, 4},
      {sQuatre, {5}, 5},
      {sQuatre, {5}, 6},
      {sQuatre, {5}, 8},
      {sSept, {0, 1, 40, 600, 601, 620}},
      {sSept, {12}, 30},
      {sSept, {12}, 31},
      {sSept, {12}, 33},
      {sDivision, {0, 1, 40, 599}},
      {sRecul(sMax.c_str()), {0, 1, 2, 5}},
      {sRecul(sMin.c_str(), "", pszMoins1), {1, 2, 5}},
      {sRecul(sMin.c_str(), "    PushInt 1\n", "    SubI4\n"), {1, 2, 3}},
      {sRecul(sMax.c_str(), "    PushInt -1\n", "    AddI4\n"), {1, 2, 3}},
      {sRecul(sMax.c_str(), "", sPlus2N.c_str()), {1, 2, 3}},
      {sRecul(sMin.c_str(), "", sMoins2N.c_str()), {1, 2, 3}},
      {sRecul(sMin.c_str(), "    PushVarLocI4 n\n    PushInt -2147483648\n    SubI4\n", "    SubI4\n"), {1, 2}},
      {sRecul(pszDeux31, "", pszMoins1), {1, 2}},
      {sRecul(pszDeux31, "    PushInt -1\n", "    AddI4\n"), {1, 2}},
      {sRecul(pszDeux31, "", sMoins2N.c_str()), {1, 2}},
      // Each run leaving slots above its base when it returns (pushed
      // before its call's block, under the value returned): an integer, a
      // string the pops purge, both, and, at the deepest, an integer under
      // the constant returned; the run's end pops them down to its base.
      {sRecul("    PushInt 7\n    Return\n", "    PushInt 9\n"), {0, 1, 3, 20}},
      {sRecul("    PushInt 7\n    Return\n", "    PushStrW \"abc\"\n"), {0, 1, 3, 20}},
      {sRecul("    PushInt 7\n    Return\n", "    PushStrW \"abc\"\n    PushInt 9\n"), {0, 1, 3, 20}},
      {sRecul("    PushInt 8\n    PushInt 7\n    Return\n", "    PushInt 9\n    PushStrW \"abc\"\n"), {0, 1, 3, 20}},
      // Calls that fail: an internal procedure the treatment does not have,
      // a count the stack does not hold.
      {".parametre n I4\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
       "    AppelProcInterne w:7 d:2\n    Return\n",
       {0, 3}},
      {".parametre n I4\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 5000\n"
       "    AppelProcInterne w:-1 d:2\n    Return\n",
       {0, 3}},
      // fib in the general instructions (a push of any local, the general
      // compare-and-branch and arithmetic), its argument through a local
      // (the store into an I4 local), the stack full or nearly at the calls.
      {sSansParametre, {-3, 0, 2147483647}},
      {sSansParametre, {5}, 1},
      {sSansParametre, {5}, 2},
      {sSansParametre, {5}, 3},
      {sSansParametre, {5}, 4},
      {sFibGeneral, {0, 1, 2, 12}},
      {sFibGeneral, {12}, 4},
      {sFibGeneral, {12}, 5},
      {sFibGeneral, {12}, 6},
      // An I4 local plus or minus a constant by the general operation, at
      // the ends of the 32-bit range (an I8 past them).
      {".parametre n I4\n    PushVarLoc n\n    PushInt 1\n    Sub\n    Return\n", {-2147483647 - 1, 0, 2147483647}},
      {".parametre n I4\n    PushVarLoc n\n    PushInt 1\n    Add\n    Return\n", {-2147483647 - 1, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt -2\n    Sub\n    PushVarLoc n\n    PushInt 2\n    Add\n"
       "    Sub\n    Return\n",
       {-2147483647 - 1, -1, 2147483646, 2147483647}},
      {sFibLocale, {0, 1, 2, 12}},
      {sFibLocale, {12}, 4},
      {sFibLocale, {12}, 5},
      {sFibLocale, {12}, 6},
      {sFibLocale, {12}, 7},
      // The argument through an I8 local (the handler's push of it), and
      // fib(n, z) of two arguments, the last one a local pushed with the
      // count and the call (z, 0, added at the leaves).
      {sFibLocaleI8, {0, 1, 2, 12}},
      {sFibDeux, {0, 1, 2, 12}},
      {sFibDeux, {12}, 4},
      {sFibDeux, {12}, 5},
      {sFibDeux, {12}, 6},
      {sFibDeux, {12}, 7},
      // Locals read and stored without their checks, and what leaves that
      // road.
      {sProuvees, {-2147483647 - 1, -1, 0, 12, 2147483641, 2147483642, 2147483647}},
      {sProuvees, {12}, 4},
      {sProuvees, {12}, 5},
      {sProuveePuis("    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n"),
       {-2147483647 - 1, -1073741825, -1073741824, 0, 1073741823, 1073741824, 2147483647}},
      {sProuveePuis("    PushStrW \"12\"\n"), {0}},
      {sProuveePuis("    PushVarLocI4 n\n    PushInt 2147483647\n    AddI4\n"), {-2147483647 - 1, 0, 1}},
      {sProuveePuis("    PushVarLoc n\n    PushInt -2147483648\n    Add\n"), {-1, 0, 1}},
      {sFibLocale30, {0, 1, 2, 12}},
      {sFibLocale40, {0, 1, 2, 12}},
      // The general push of an I8 local, of an I4 local of another test:
      // each as its handler pushes it; an I8 stored into an I4 local where
      // it fits, and where it does not (the handler's overflow).
      {".parametre n I4\n.locale g I8\n    PushVarLoc n\n    StoVarLoc g\n    PushVarLoc g\n    PushInt 2\n"
       "    Below_If petit\n    PushVarLoc g\n    PushVarLoc n\n    Add\n    Return\npetit:\n    PushVarLoc n\n"
       "    PushInt 0\n    Aequ_If positif\n    PushInt -1\n    Return\npositif:\n    PushInt 1\n    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2, 2147483647}},
      {".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    PushInt 2147483647\n    AddI4\n    StoVarLoc m\n"
       "    PushVarLoc m\n    Return\n",
       {-2147483647 - 1, -1, 0, 1}},
      // Pushes of a local followed by neither a constant nor a return (an
      // operation, another push), by a constant that no form takes (a
      // product, a push, a store), and by a constant cut by the end of the
      // code; a procedure of three parameters whose body pushes each of
      // them in turn (n + n - 1, n - n + 1), the stack full or nearly at
      // its pushes. (3 n + 0 - (n - 8): every value reaches the result.)
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 3\n    MulI4\n    PushVarLocI4 n\n    PushVarLocI4 n\n"
       "    SubI4\n    AddI4\n    PushVarLocI4 n\n    PushInt 7\n    PushInt 1\n    AddI4\n    Sub\n    Sub\n    Return\n",
       {-2147483647 - 1, -1, 0, 2147483647}},
      {".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    PushInt 9\n    StoVarLoc m\n    PushVarLocI4 m\n"
       "    AddI4\n    Return\n",
       {-2147483647 - 1, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 5\n", {3}},
      {sCoupe, {3}},
      // (A comparison with a constant that pushes a boolean, the I4 one and
      // the general one: no test nor sum of the push's.)
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 3\n    BelowI4\n    PushVarLocI4 n\n    PushInt 3\n"
       "    Equ\n    Add\n    PushVarLocI4 n\n    Add\n    Return\n",
       {-2147483647 - 1, 2, 3, 4, 2147483647}},
      // (A push followed by a push then an addition five bytes on, where a
      // constant and an operation would lie.)
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    PushVarLocI4 n\n"
       "    SubI4\n    AddI4\n    Return\n",
       {-2147483647 - 1, 0, 5, 2147483647}},
      // The call's block in the general instructions: n - 1 by the general
      // push and Sub, down to 0, then 1 added on each return; a local plus
      // a constant by the general Add or Sub into a parameter of 8 bytes
      // and into an untyped one (which keeps the type it is given), at the
      // edges of the 32-bit range (an I8 past them), the stack full or
      // nearly at the block's pushes.
      {sGeneralRecul, {0, 1, 2, 40}},
      {sGeneralRecul, {12}, 4},
      {sGeneralRecul, {12}, 5},
      {sGeneralRecul, {12}, 6},
      {sGeneralBord("Add", "2147483647", "I8"), {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {sGeneralBord("Sub", "-2147483648", "I8"), {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {sGeneralBord("Add", "-1", "50"), {-2147483647 - 1, 0, 2147483647}},
      {sGeneralBord("Sub", "1", "50"), {-2147483647 - 1, 0, 2147483647}},
      {sGeneralBord("Add", "2147483647", "50"), {-1, 1}},
      {sGeneralBord("Add", "1", "I4"), {0, 2147483647}},
      {sGeneralBord("Sub", "5", "50"), {7}, 2},
      {sGeneralBord("Sub", "5", "50"), {7}, 3},
      {sGeneralBord("Sub", "5", "50"), {7}, 4},
      {sTrois, {-2147483647 - 1, -1, 0, 2147483647}},
      {sTrois, {4}, 3},
      {sTrois, {4}, 4},
      {sTrois, {4}, 5},
      {sTrois, {4}, 6},
      {sTrois, {4}, 7},
      {sDeux("n", "SubI4", "1", "I8"), {-2147483647 - 1, 0, 5, 2147483647}},
      {sDeux("y", "AddI4", "2147483647", "I8"), {-2147483647 - 1, -1, 2147483647}},
      {sDeux("g", "SubI4", "1", "I8"), {-2147483647 - 1, 0, 5}},
      {sDeux("y", "SubI4", "1", "I4"), {-2147483647 - 1, 0, 2147483647}},
      {sDeux("n", "AddI4", "1", "I4"), {-1, 2147483647}},
      {sDeux("n", "Sub", "1", "I4"), {-2147483647 - 1, 0, 5}},
      {sDeux("y", "AddI4", "1", "I4"), {5}, 3},
      {sDeux("y", "AddI4", "1", "I4"), {5}, 4},
      {sDeux("y", "AddI4", "1", "I4"), {5}, 5},
      {sDeux("y", "AddI4", "1", "I4"), {5}, 6},
      {sDeux("y", "AddI4", "1", "I4"), {5}, 7},
      // A local as the right operand of the I4 sum that follows it, the
      // left one: an I4 (a constant, a local by either push, the sum of two
      // locals), an I8 (the I4 sum's, past the 32-bit range or not, an I8
      // local's, the 64-bit range's ends, where the sum wraps), a string,
      // a real (the handler's road); the sum at the code's end (no return
      // after it); the stack full or nearly at the push.
      {".parametre n I4\n    PushInt 2147483647\n    PushVarLocI4 n\n    AddI4\n    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {".parametre n I4\n    PushInt -2147483648\n    PushVarLocI4 n\n    SubI4\n    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    StoVarLoc m\n    PushVarLoc m\n    PushVarLocI4 n\n"
       "    SubI4\n    PushVarLocI4 m\n    PushVarLocI4 n\n    AddI4\n    PushVarLocI4 m\n    SubI4\n    Add\n"
       "    Return\n",
       {-2147483647 - 1, -7, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    PushVarLocI4 n\n    SubI4\n"
       "    PushVarLocI4 n\n    AddI4\n    PushVarLocI4 n\n    SubI4\n    Return\n",
       {-2147483647 - 1, -1, 0, 3, 2147483647}},
      {".parametre n I4\n.locale g I8\n    PushVarLocI4 n\n    PushInt 2147483647\n    AddI4\n    StoVarLoc g\n"
       "    PushVarLoc g\n    PushVarLocI4 n\n    SubI4\n    PushVarLoc g\n    PushVarLocI4 n\n    AddI4\n    Sub\n"
       "    Return\n",
       {-2147483647 - 1, -1, 0, 2147483647}},
      {".parametre n I4\n" + sMoitie + sMoitie + "    Add\n    PushInt 1\n    Sub\n    PushVarLocI4 n\n    AddI4\n"
       "    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {".parametre n I4\n" + sMoitie + sMoitie + "    Add\n    PushVarLocI4 n\n    SubI4\n    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {".parametre n I4\n    PushStrW \"12\"\n    PushVarLocI4 n\n    AddI4\n    Return\n", {0, 5}},
      {".parametre n I4\n.locale r R8\n    PushVarLocI4 n\n    StoVarLoc r\n    PushVarLoc r\n    PushVarLocI4 n\n"
       "    SubI4\n    Return\n",
       {-3, 0, 2147483647}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushInt 1\n    MulI4\n    PushVarLocI4 n\n    AddI4\n", {4}},
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    Return\n", {5}, 1},
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    Return\n", {5}, 2},
      {".parametre n I4\n    PushVarLocI4 n\n    PushVarLocI4 n\n    AddI4\n    Return\n", {5}, 3},
      // The local read last taken by the general push and the general call
      // block without their checks: the kept declaration's parameter (an I4
      // after parameters of the I4 class that are not the I4 itself), one
      // read by a test, one stored by either store; and locals of the I4
      // class that are not the I4 itself (unsigned, boolean, the null
      // flag), read by the I4 forms, then by the general push (its
      // handler), the general call block on such a parameter, stored into
      // and read again.
      // A sum returned at once (the typed one of two I4, of an I8 and an
      // I4, the general one, the pushed local's) into a return slot that
      // holds a string (the handler's return) and into an empty one.
      {sRetourSomme("PushStrW \"abc\"", "AddI4"), {-2147483647 - 1, 0, 2147483647}},
      {sRetourSomme("PushStrW \"abc\"", "Add"), {-2147483647 - 1, 0, 2147483647}},
      {sRetourSomme("PushStrW \"abc\"", "SubI4\n    PushVarLocI4 x\n    SubI4"), {-2147483647 - 1, 0, 2147483647}},
      {sRetourSomme("PushVoid", "SubI4\n    PushVarLocI4 x\n    SubI4"), {-2147483647 - 1, 0, 2147483647}},
      {sRetourSomme("PushVoid", "Sub"), {-2147483647 - 1, 0, 2147483647}},
      {sPremiereDirecte, {-2147483647 - 1, 0, 1, 2, 9}},
      {sNonDirecte, {0, 2, 3, 7}},
      {".parametre n UI4\n    PushVarLoc n\n    PushInt 1\n    Below_If recursion\n    PushInt 7\n    Return\n"
       "recursion:\n    PushVoid\n    PushVarLoc n\n    PushInt 1\n    Sub\n    PushInt 1\n"
       "    AppelProcInterne w:-1 d:2\n    PushInt 1\n    Add\n    Return\n",
       {0, 1, 2, 40}},
      {".parametre n I4\n.locale m I4\n.locale u UI4\n.locale b BOOL\n    PushVarLocI4 n\n    PushInt 1\n    AddI4\n"
       "    StoVarLoc u\n    PushVarLoc u\n    PushVarLocI4 u\n    Add\n    PushVarLocI4 n\n    StoVarLoc m\n"
       "    PushVarLoc m\n    Add\n    PushVarLocI4 n\n    StoVarLoc b\n    PushVarLoc b\n    Add\n    PushVarLocI4 n\n"
       "    PushInt 0\n    BelowI4_If fin\n    PushVarLoc m\n    Add\nfin:\n    PushVarLoc m\n    Sub\n    Return\n",
       {-2147483647 - 1, -1, 0, 1, 2147483647}},
      {".parametre n I4\n.locale m I4\n    PushVarLocI4 n\n    StoVarLoc m\n    PushVarLoc m\n    PushInt 1\n"
       "    Below_If recursion\n    PushVarLoc m\n    Return\nrecursion:\n    PushVoid\n    PushVarLoc m\n"
       "    PushInt 1\n    Sub\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n    PushVarLoc m\n    Add\n    Return\n",
       {-5, 0, 1, 9}},
  };
  int nErreurs = 0;
  for (const auto& c : tabCas) {
    CProgrammeAsm p(c.sCorps);
    ASSERT_EQ(p.sErreur(), "") << c.sCorps;
    for (const i32 n : c.tabN) {
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
          p, {n}, c.nLibres,
          {"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLocI4", "Inst_Jump", "Inst_AddI4", "Inst_SubI4", "Inst_Add",
           "Inst_Sub", "Inst_Return", "Inst_AppelProcInterne", "Inst_NequI4_If", "Inst_BelowI4_If", "Inst_PushVarLoc",
           "Inst_StoVarLoc", "Inst_Below_If", "Inst_Aequ_If", "Inst_MulI4", "Inst_BelowI4", "Inst_Equ"});
      EXPECT_EQ(stRapide, stGestionnaires) << c.sCorps << " n = " << n;
      if (stGestionnaires.nErreur != 0) ++nErreurs;
    }
  }
  // The nesting limit, the stack's and the division's were met.
  EXPECT_GE(nErreurs, 7);
}

// A callee's handler that moves its caller's code position or the end of
// its code: Pop's entry, which then moves the caller's frame as
// g_eDeplacement says (once).
enum class eDeplacement { Aucun, FinAvantLOperande, PositionAvantLeCode };
eDeplacement g_eDeplacement = eDeplacement::Aucun;
PFNINST g_pfnPopAvant = nullptr;
u8* g_pbyAilleurs = nullptr;
void InstPopQuiDeplaceLAppelant(CVM* pclVM) {
  g_pfnPopAvant(pclVM);
  CCodeExec* pclAppelant = pclVM->pclGetCodeExec()->pclGetParent();
  if (pclAppelant == nullptr) return;
  // The caller's next instruction is PushInt: its operand cut by the end,
  // or its position taken to code outside the treatment's.
  if (g_eDeplacement == eDeplacement::FinAvantLOperande) pclAppelant->m_pbyFinCode = pclAppelant->m_pbyCode + 2;
  if (g_eDeplacement == eDeplacement::PositionAvantLeCode) pclAppelant->m_pbyCode = g_pbyAilleurs;
  g_eDeplacement = eDeplacement::Aucun;
}

// What a call's handlers did to its caller's frame is seen when the call
// returns, as the handlers see it: an operand past the frame's end, a
// position before the code's start (instructions the loop would run, were
// they inside the code) are damaged code.
TEST_F(BoucleRapide, UnAppelQuiDeplaceLeCodeDeLAppelantEstObeiAuRetour) {
  CProgrammeAsm p(
      ".parametre n I4\n    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If appel\n"
      "    PushVoid\n    Pop\n    PushInt 5\n    Return\n"
      "appel:\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    PushInt 1\n    AddI4\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  // Elsewhere: a return of 77, below the treatment's code.
  CProgrammeAsm clAilleurs("    PushInt 77\n    Return\n");
  ASSERT_EQ(clAilleurs.sErreur(), "");
  static u8 s_tabAilleurs[64] = {};
  std::memcpy(s_tabAilleurs, clAilleurs.pclTraitement()->pbyGetCode(),
              std::min<std::size_t>(sizeof s_tabAilleurs, clAilleurs.pclTraitement()->nGetTailleCode()));
  g_pbyAilleurs = s_tabAilleurs;
  if (reinterpret_cast<std::uintptr_t>(s_tabAilleurs) >= reinterpret_cast<std::uintptr_t>(p.pclTraitement()->pbyGetCode())) {
    GTEST_SKIP() << "the static block lies above the code";
  }
  const int nOpcodePop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nOpcodePop, 0);
  g_pfnPopAvant = gpTabInst_17_N[static_cast<u8>(nOpcodePop)].load();
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nOpcodePop), &InstPopQuiDeplaceLAppelant);
  const auto fIssue = [&](eDeplacement e) {
    g_eDeplacement = e;
    const int nNiveaux = m_vm->nGetNbNiveaux();
    const STIssue st = stIssue(p, {1});
    m_vm->DepileVersNiveau(nNiveaux);
    return st;
  };
  // Nothing moved: 5 + 1.
  EXPECT_EQ(fIssue(eDeplacement::Aucun), (STIssue{true, 0, 9, 6}));
  for (const eDeplacement e : {eDeplacement::FinAvantLOperande, eDeplacement::PositionAvantLeCode}) {
    const STIssue stRapide = fIssue(e);
    STIssue stGestionnaires{};
    {
      CEntreesDeleguees clSans({"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLocI4", "Inst_AddI4", "Inst_SubI4",
                                "Inst_Return", "Inst_AppelProcInterne", "Inst_BelowI4_If"});
      stGestionnaires = fIssue(e);
    }
    EXPECT_NE(stRapide.nErreur, 0u) << static_cast<int>(e);
    EXPECT_EQ(stRapide, stGestionnaires) << static_cast<int>(e) << ": " << stRapide.nErreur << " " << stRapide.nValeur
                                        << " against " << stGestionnaires.nErreur << " " << stGestionnaires.nValeur;
  }
}

// What a callee's handler changes that its run's end gives back, as seen
// by the caller's next handler: the exception that the callee's choice
// ends with the run, the log's event, the bit of a call without value.
enum class eChangement { Aucun, Exception, Log, SansValeur };
eChangement g_eChangement = eChangement::Aucun;
PFNINST g_pfnPopOriginal = nullptr;
struct STVuParLAppelant {
  int nEtatException = -1;
  int nTypeEvenementLog = -1;
  u32 nNumEvenementLog = 0;
  u32 nOptionAppelExterne = 0;
  bool operator==(const STVuParLAppelant&) const = default;
};
STVuParLAppelant g_stVu;
void InstPopQuiChangeLaFinDuRun(CVM* pclVM) {
  g_pfnPopOriginal(pclVM);
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  CThread* pclThread = pclVM->pclGetThread();
  if (pclFrame->pclGetParent() == nullptr) {
    g_stVu = {pclThread->m_nEtatException, pclVM->m_nTypeEvenementLog, pclVM->m_nNumEvenementLog,
              pclVM->nGetOptionAppelExterne()};
    return;
  }
  switch (g_eChangement) {
    case eChangement::Aucun:
      break;
    case eChangement::Exception:
      pclThread->m_nEtatException = 2;
      pclFrame->SetActionException(
          new CActionErreur(CActionErreur::kFLAG_EXCEPTION_10 | CActionErreur::kFLAG_EXCEPTION_100));
      break;
    case eChangement::Log:
      pclVM->m_nTypeEvenementLog = 7;
      pclVM->m_nNumEvenementLog = 1234;
      break;
    case eChangement::SansValeur:
      pclVM->SetOptionAppelExterne(pclVM->nGetOptionAppelExterne() | 0x2);
      break;
  }
}

// A call's run in which a handler ran gives back at its end what the
// handler changed, also on the road of the loop's own call: the
// exception its choice ends, the log's event, the bit of a call without
// value, the loops it left open by returning from inside them.
TEST_F(BoucleRapide, LaFinDUnAppelRendCeQueSesGestionnairesOntChange) {
  CProgrammeAsm p(
      ".parametre n I4\n    PushVarLocI4 n\n    PushInt 1\n    BelowI4_If appel\n"
      "    PushVoid\n    Pop\n    PushInt 5\n    Return\n"
      "appel:\n    PushVoid\n    PushVarLocI4 n\n    PushInt 1\n    SubI4\n    PushInt 1\n"
      "    AppelProcInterne w:-1 d:2\n    PushVoid\n    Pop\n    PushInt 1\n    AddI4\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  const int nOpcodePop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nOpcodePop, 0);
  g_pfnPopOriginal = gpTabInst_17_N[static_cast<u8>(nOpcodePop)].load();
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nOpcodePop), &InstPopQuiChangeLaFinDuRun);
  m_vm->m_nTypeEvenementLog = 3;
  m_vm->m_nNumEvenementLog = 99;
  for (const eChangement e : {eChangement::Aucun, eChangement::Exception, eChangement::Log, eChangement::SansValeur}) {
    g_eChangement = e;
    g_stVu = {};
    const int nNiveaux = m_vm->nGetNbNiveaux();
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {1})) << static_cast<int>(e);
    EXPECT_EQ(p.clResultat().Lit<i64>(), 6) << static_cast<int>(e);
    EXPECT_EQ(g_stVu, (STVuParLAppelant{0, 3, 99, 0})) << static_cast<int>(e) << ": " << g_stVu.nEtatException << " "
                                                       << g_stVu.nTypeEvenementLog << " " << g_stVu.nNumEvenementLog
                                                       << " " << g_stVu.nOptionAppelExterne;
    m_vm->DepileVersNiveau(nNiveaux);
    m_env.m_clThread.m_nEtatException = 0;
  }
  // A callee that returns from inside its loop leaves the caller's loop
  // as it was: two turns of the caller, the first taking the callee's 40,
  // the second adding one.
  CProgrammeAsm q(
      ".parametre x I4\n.locale s I4\n    PushVarLocI4 x\n    PushInt 1\n    BelowI4_If appelant\n"
      "    PushInt 5\n    InitBoucle b:1 b:1 b:1 j:fin2\ncorps2:\n    PushInt 40\n    Return\n"
      "    ForLocalIntNext corps2\nfin2:\n    PushInt 0\n    Return\n"
      "appelant:\n    PushInt 0\n    StoVarLoc s\n    PushInt 2\n    InitBoucle b:1 b:1 b:1 j:fin\n"
      "corps:\n    PushVarLocI4 s\n    PushInt 0\n    EquI4_If plus\n"
      "    PushVoid\n    PushInt 0\n    PushInt 1\n    AppelProcInterne w:-1 d:2\n    StoVarLoc s\n    Jump suite\n"
      "plus:\n    IncVarLocI4 s\nsuite:\n    ForLocalIntNext corps\nfin:\n    PushVarLocI4 s\n    Return\n");
  ASSERT_EQ(q.sErreur(), "");
  const int nNiveaux = m_vm->nGetNbNiveaux();
  ASSERT_TRUE(q.bExecute(m_vm.pcl(), {1}));
  EXPECT_EQ(q.clResultat().Lit<i32>(), 41);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
}

TEST_F(BoucleRapide, UnRetourDeplaceSaValeurDansLeResultatEtRendLaPile) {
  const struct {
    const char* pszValeur;  // the instructions pushing the returned value
    u16 wType;
    bool bProprietaire;
    i64 nValeur = 0;  // (an integer's)
  } tabCas[] = {
      {"PushInt 7", 8, false, 7},
      {"PushInt -7", 8, false, -7},
      {".locale s I8\n    PushInt 9\n    StoVarLoc s\n    PushVarLoc s", 9, false, 9},
      // An I8 past 32 bits, then one below them.
      {"PushInt 2147483647\n    PushInt 2147483647\n    Add", 9, false, 4294967294},
      {"PushInt -2147483648\n    PushInt 1\n    Sub", 9, false, -2147483649},
      {"PushStrW \"abc\"", 16, true},
      {"PushStrW \"abc\"\n    PushInt 7", 8, false, 7},
  };
  for (const auto& c : tabCas) {
    const int nNiveaux = m_vm->nGetNbNiveaux();
    CProgrammeAsm p(std::string(c.pszValeur) + "\n    Return\n");
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetTypeMasque(), c.wType) << c.pszValeur;
    EXPECT_EQ(cl.bProprietaire(), c.bProprietaire) << c.pszValeur;
    if (c.wType == 8) EXPECT_EQ(cl.Lit<i32>(), c.nValeur) << c.pszValeur;
    if (c.wType == 9) EXPECT_EQ(cl.Lit<i64>(), c.nValeur) << c.pszValeur;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux) << c.pszValeur;
    // Run again, the same.
    EXPECT_EQ(clExecute(p).wGetTypeMasque(), c.wType) << c.pszValeur;
  }
}

TEST_F(BoucleRapide, UnOperandeCoupeParLaFinDuCodeEstUnCodeEndommage) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushInt");
  ASSERT_GE(nOpcode, 0);
  char szOpcode[8];
  std::snprintf(szOpcode, sizeof szOpcode, "%02X", static_cast<unsigned int>(nOpcode));
  CProgrammeAsm p(std::string("    PushInt 1\n    .octets ") + szOpcode + " 01 00\n");
  EXPECT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(nErreur(), ERR_VM_MODULE_INVALIDE);
}

// The comparisons that push a boolean (I4 and general forms), the general
// compare-and-branches, the boolean jumps, AND and OR, and the general
// increment and decrement give what their handlers give: integers of 4 and
// 8 bytes at the edges of their ranges, each relation adding its own bit to
// the sum when it holds (the boolean jumps and the compare-and-branch jump
// when it does not).
TEST_F(BoucleRapide, LesComparaisonsGeneralesEtLesBooleensDonnentCeQueDonnentLesGestionnaires) {
  const char* const tabRelation[] = {"Equ", "Nequ", "Below", "Aequ", "Above", "Bequ"};
  std::string sCorps =
      ".parametre n I4\n.parametre m I4\n.locale s I8\n.locale g I8\n.locale k I4\n"
      "    PushInt 0\n    StoVarLoc s\n    PushVarLoc n\n    PushVarLoc m\n    Sub\n    StoVarLoc g\n";
  int nBit = 0;
  const auto fAjoute = [&](const std::string& sTest, const char* pszSaut) {
    const std::string sSuite = "suite" + std::to_string(nBit);
    sCorps += sTest + "    " + pszSaut + " " + sSuite + "\n    PushVarLoc s\n    PushInt " + std::to_string(1 << nBit) +
              "\n    Add\n    StoVarLoc s\n" + sSuite + ":\n";
    ++nBit;
  };
  for (const char* pszRelation : tabRelation) {
    const std::string r = pszRelation;
    fAjoute("    PushVarLocI4 n\n    PushVarLocI4 m\n    " + r + "I4\n", "IfBool");
    fAjoute("    PushVarLoc n\n    PushVarLoc m\n    " + r + "\n", "IfBool");
    fAjoute("    PushVarLoc g\n    PushVarLoc n\n    " + r + "\n", "IfBool");
    fAjoute("    PushVarLoc n\n    PushVarLoc g\n", (r + "_If").c_str());
  }
  // NOT of a relation through IfNotBool, AND and OR of two.
  fAjoute("    PushVarLoc n\n    PushVarLoc m\n    Below\n", "IfNotBool");
  fAjoute("    PushVarLoc n\n    PushInt 0\n    Aequ\n    PushVarLoc g\n    PushInt 0\n    Below\n    AndBOOL\n",
          "IfBool");
  fAjoute("    PushVarLoc n\n    PushInt 0\n    Aequ\n    PushVarLoc g\n    PushInt 0\n    Below\n    OrBOOL\n",
          "IfBool");
  // k = m + 1 - 2 and g = g - 1 + 2 by the general steps (they wrap), added.
  sCorps +=
      "    PushVarLoc m\n    StoVarLoc k\n    IncVarLoc w:k\n    DecVarLoc w:k\n    DecVarLoc w:k\n"
      "    DecVarLoc w:g\n    IncVarLoc w:g\n    IncVarLoc w:g\n"
      "    PushVarLoc s\n    PushVarLoc k\n    Add\n    PushVarLoc g\n    Add\n    Return\n";
  CProgrammeAsm p(sCorps);
  ASSERT_EQ(p.sErreur(), "");
  std::vector<const char*> tabSans = {"Inst_IfBool", "Inst_IfNotBool", "Inst_AndBOOL", "Inst_OrBOOL", "Inst_IncVarLoc",
                                      "Inst_DecVarLoc"};
  std::vector<std::string> tabNoms;
  for (const char* pszRelation : tabRelation) {
    for (const char* pszForme : {"", "I4", "_If"}) tabNoms.push_back(std::string("Inst_") + pszRelation + pszForme);
  }
  for (const std::string& sNom : tabNoms) tabSans.push_back(sNom.c_str());
  constexpr i32 kMIN = std::numeric_limits<i32>::min(), kMAX = std::numeric_limits<i32>::max();
  const std::pair<i32, i32> tabParam[] = {{0, 0},       {1, 2},       {2, 1},    {-1, 1},    {kMAX, kMIN},
                                          {kMIN, kMAX}, {5, 5},       {kMAX, -1}, {kMIN, 1}, {-7, kMAX}};
  for (const auto& [n, m] : tabParam) {
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {n, m}, -1, tabSans);
    EXPECT_EQ(stRapide, stGestionnaires) << n << " " << m;
    EXPECT_EQ(stRapide.nErreur, 0u) << n << " " << m;
  }
  // A WHILE of a compound condition (i <= n AND s >= 0, s + i into s), its
  // jump on the joined booleans at the turn's start; and a test whose
  // boolean is the code's last value (no jump after it).
  CProgrammeAsm pTantQue(
      ".parametre n I4\n.parametre m I4\n.locale i I4\n.locale s I8\n    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
      "boucle:\n    PushVarLocI4 i\n    PushVarLocI4 n\n    BequI4\n    PushVarLoc s\n    PushInt 0\n    Aequ\n"
      "    AndBOOL\n    IfBool fin\n    PushVarLoc s\n    PushVarLocI4 i\n    Add\n    StoVarLoc s\n"
      "    IncVarLocI4 i\n    Jump boucle\nfin:\n    PushVarLoc s\n    Return\n");
  ASSERT_EQ(pTantQue.sErreur(), "");
  CProgrammeAsm pDernier(".parametre n I4\n.parametre m I4\n    PushVarLoc n\n    PushVarLoc m\n    Below\n");
  ASSERT_EQ(pDernier.sErreur(), "");
  for (const auto& [n, m] : tabParam) {
    for (CProgrammeAsm* pcl : {&pTantQue, &pDernier}) {
      const auto [stRapide, stGestionnaires] =
          IssuesRapideEtGestionnaires(*pcl, {n > 100000 ? 100000 : n, m}, -1, tabSans);
      EXPECT_EQ(stRapide, stGestionnaires) << n << " " << m;
      // (The code that ends on its boolean runs off its end: damaged code.)
      EXPECT_EQ(stRapide.nErreur, pcl == &pTantQue ? 0u : u32{ERR_VM_MODULE_INVALIDE}) << n << " " << m;
    }
  }
}

TEST_F(BoucleRapide, LesChainesDesFormesGeneralesDonnentCeQueDonnentLesFormesTypeesEtLesGestionnaires) {
  // Wide string locals pushed and stored by the general forms, added by the
  // general addition (into the local read on the left, into another, of an
  // empty string, of a null one, of an 8-bit one), beside a fixed-size
  // string local and an integer local: each text and type is the one the
  // typed forms give, run by the loop and by the handlers alone.
  const char* const pszLocales = ".locale a DSTRW\n.locale b DSTRW\n.locale r DSTRW\n.locale f DSTRW/3\n.locale n I4\n";
  const char* const pszDebut = "    PushStrW \"ab\"\n    StoVarLoc a\n    PushStrW \"cd\"\n    StoVarLoc b\n";
  struct {
    const char* pszGeneral;
    const char* pszType;
    const wchar_t* pszAttendu;
    u16 wType;
  } const tabCas[] = {
      {"    PushVarLoc a\n    PushVarLoc b\n    Add\n    StoVarLoc r\n    PushVarLoc r\n    Return\n",
       "    PushVarLocSTRW a\n    PushVarLocSTRW b\n    AddSTRAW\n    StoVarLoc r\n    PushVarLocSTRW r\n    Return\n",
       L"abcd", 16},
      {"    PushVarLoc a\n    PushVarLoc b\n    Add\n    StoVarLoc a\n    PushVarLoc a\n    PushVarLoc a\n    Add\n"
       "    Return\n",
       "    PushVarLocSTRW a\n    PushVarLocSTRW b\n    AddSTRAW\n    StoVarLoc a\n    PushVarLocSTRW a\n"
       "    PushVarLocSTRW a\n    AddSTRAW\n    Return\n",
       L"abcdabcd", 16},
      {"    PushVarLoc a\n    StoVarLoc b\n    PushVarLoc b\n    PushStrW \"x\"\n    Add\n    StoVarLoc b\n"
       "    PushVarLoc a\n    PushVarLoc b\n    Add\n    Return\n",
       "    PushVarLocSTRW a\n    StoVarLoc b\n    PushVarLocSTRW b\n    PushStrW \"x\"\n    AddSTRAW\n    StoVarLoc b\n"
       "    PushVarLocSTRW a\n    PushVarLocSTRW b\n    AddSTRAW\n    Return\n",
       L"ababx", 16},
      {"    PushStrW \"\"\n    StoVarLoc r\n    PushVarLoc r\n    PushVarLoc a\n    Add\n    PushVarLoc r\n    Add\n"
       "    Return\n",
       "    PushStrW \"\"\n    StoVarLoc r\n    PushVarLocSTRW r\n    PushVarLocSTRW a\n    AddSTRAW\n"
       "    PushVarLocSTRW r\n    AddSTRAW\n    Return\n",
       L"ab", 16},
      {"    PushVarLoc a\n    PushStrA \"e\"\n    Add\n    StoVarLoc r\n    PushVarLoc r\n    Return\n",
       "    PushVarLocSTRW a\n    PushStrA \"e\"\n    AddSTRAW\n    StoVarLoc r\n    PushVarLocSTRW r\n    Return\n",
       L"abe", 16},
      {"    PushVarLoc a\n    PushVarLoc b\n    Add\n    StoVarLoc f\n    PushVarLoc f\n    PushVarLoc a\n    Add\n"
       "    Return\n",
       "    PushVarLocSTRW a\n    PushVarLocSTRW b\n    AddSTRAW\n    StoVarLoc f\n    PushVarLoc f\n"
       "    PushVarLocSTRW a\n    AddSTRAW\n    Return\n",
       L"abcab", 16},
      {"    PushInt 5\n    StoVarLoc a\n    PushVarLoc a\n    PushVarLoc b\n    Add\n    Return\n",
       "    PushInt 5\n    StoVarLoc a\n    PushVarLocSTRW a\n    PushVarLocSTRW b\n    AddSTRAW\n    Return\n",
       L"5cd", 16},
  };
  const auto Texte = [&](const std::string& sCorps, const std::vector<const char*>& tabSans) {
    CProgrammeAsm p(std::string(pszLocales) + pszDebut + sCorps);
    EXPECT_EQ(p.sErreur(), "");
    std::pair<u16, std::wstring> st{0, L"?"};
    {
      CEntreesDeleguees clSans(tabSans);
      EXPECT_TRUE(p.bExecute(m_vm.pcl()));
      const CSLevel& cl = p.clResultat();
      st.first = cl.wGetType();
      if (cl.wGetTypeMasque() == 16) st.second = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
    }
    EXPECT_EQ(nErreur(), 0u);
    RAZErreurs();
    return st;
  };
  const std::vector<const char*> tabSans = {"Inst_PushVarLoc", "Inst_StoVarLoc", "Inst_Add"};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszGeneral);
    const std::pair<u16, std::wstring> stAttendu{c.wType, c.pszAttendu};
    EXPECT_EQ(Texte(c.pszType, {}), stAttendu);
    EXPECT_EQ(Texte(c.pszGeneral, {}), stAttendu);
    EXPECT_EQ(Texte(c.pszGeneral, tabSans), stAttendu);
  }
}

TEST_F(BoucleRapide, UnTexteConstantPousseDonneCeQueDonneSonGestionnaire) {
  // Wide and 8-bit text constants pushed by the loop: returned, empty,
  // before an addition (the handler's append), stored and appended in a
  // local, given back by a procedure called in a loop; each text and type
  // the handlers' alone, and the one expected.
  const char* const pszLocales = ".locale a DSTRW\n.locale i I4\n";
  const struct {
    std::string sCorps;
    const wchar_t* pszAttendu;
    u16 wType;
  } tabCas[] = {
      {"    PushStrW \"abc\"\n    Return\n", L"abc", 16},
      {"    PushStrW \"\"\n    Return\n", L"", 16},
      {"    PushStrW \"ab\"\n    PushStrW \"cd\"\n    AddSTRAW\n    Return\n", L"abcd", 16},
      {"    PushStrW \"ab\"\n    StoVarLoc a\n    PushVarLocSTRW a\n    PushStrW \"x\"\n    AddSTRAW\n"
       "    StoVarLoc a\n    PushStrW \"y\"\n    Pop\n    PushVarLocSTRW a\n    Return\n",
       L"abx", 16},
      {"    PushStrW \"\"\n    PushInt 1\n    StoVarLoc i\nboucle:\n    PushVarLocI4 i\n    PushInt 3\n"
       "    AboveI4_If corps\n    Return\ncorps:\n    PushVoid\n    PushVarLocI4 i\n    PushInt 1\n"
       "    AppelProcInterne w:0 d:2\n    AddSTRAW\n    IncVarLocI4 i\n    Jump boucle\n"
       ".interne Piece\n.parametre k I4\n    PushStrW \"xy\"\n    Return\n",
       L"xyxyxy", 16},
      {"    PushStrA \"ab\"\n    Return\n", L"ab", 19},
      {"    PushStrA \"\"\n    Return\n", L"", 19},
      {"    PushStrW \"a\"\n    PushStrA \"b\"\n    AddSTRAW\n    Return\n", L"ab", 16},
  };
  const auto Texte = [&](const std::string& sCorps, const std::vector<const char*>& tabSans) {
    CProgrammeAsm p(std::string(pszLocales) + sCorps);
    EXPECT_EQ(p.sErreur(), "");
    std::pair<u16, std::wstring> st{0, L"?"};
    {
      CEntreesDeleguees clSans(tabSans);
      EXPECT_TRUE(p.bExecute(m_vm.pcl()));
      const CSLevel& cl = p.clResultat();
      st.first = cl.wGetType();
      if (cl.wGetTypeMasque() == 16) st.second = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
      if (cl.wGetTypeMasque() == 19) {
        const char* psz = reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur())->pszGet();
        st.second.assign(psz, psz + std::strlen(psz));
      }
    }
    EXPECT_EQ(nErreur(), 0u);
    RAZErreurs();
    return st;
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.sCorps);
    const std::pair<u16, std::wstring> stAttendu{c.wType, c.pszAttendu};
    // (Twice: the second run finds the cells resolved.)
    EXPECT_EQ(Texte(c.sCorps, {}), stAttendu);
    EXPECT_EQ(Texte(c.sCorps, {}), stAttendu);
    EXPECT_EQ(Texte(c.sCorps, {"Inst_PushStrW", "Inst_PushStrA"}), stAttendu);
  }
  // At the stack's limit the push is the handler's, which reports it.
  for (const int nLibres : {0, 1, 2, 3}) {
    for (const char* pszCorps : {"    PushStrW \"abc\"\n    Return\n", "    PushStrA \"abc\"\n    Return\n"}) {
      CProgrammeAsm p(std::string(pszLocales) + pszCorps);
      ASSERT_EQ(p.sErreur(), "");
      const auto [stRapide, stGestionnaires] =
          IssuesRapideEtGestionnaires(p, {}, nLibres, {"Inst_PushStrW", "Inst_PushStrA"});
      EXPECT_EQ(stRapide, stGestionnaires) << pszCorps << nLibres << " free";
    }
  }
}

// Handlers that change nothing the loop's steps read (an associative
// array's element assigned by an integer key, the push of the array, the
// general comparison of two strings and their addition) leave the steps
// the loop resolved before them in force: 50 turns of a body that runs them
// among a counted test and a sum into a local give what the handlers alone
// give. The elements 1 to 50 (each its key, the block grown several times),
// summed again by a FOR EACH: 1275 twice; 25 turns where the string grown
// in its local is shorter than 25 characters.
TEST_F(BoucleRapide, LesGestionnairesSansEffetGardentLesPasDeLaBoucle) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CProgrammeAsm p(
      ".locale a ASSOCIATIF element=I4 cle=I4\n.locale i I4\n.locale n I4\n.locale s I8\n.locale r DSTRW\n"
      ".locale c DSTRW\n.locale x I4\n"
      "    InitVar b:3 w:a b:0\n    PushStrW \"\"\n    StoVarLoc r\n"
      "    PushStrW \"xxxxxxxxxxxxxxxxxxxxxxxxx\"\n    StoVarLoc c\n"
      "    PushInt 0\n    StoVarLoc n\n    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
      "boucle:\n    PushVarLocI4 i\n    PushInt 50\n    AboveI4_If corps\n    Jump parcours\n"
      "corps:\n    PushVarLocI4 i\n    PushVarLoc a\n    PushVarLocI4 i\n    StoSubElem b:1\n"
      "    PushVarLoc r\n    PushVarLoc c\n    Below_If suite\n    IncVarLocI4 n\n"
      "suite:\n    PushVarLoc r\n    PushStrW \"x\"\n    Add\n    StoVarLoc r\n"
      "    PushVarLoc s\n    PushVarLocI4 i\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n"
      "parcours:\n    PushVarLoc a\n    PushVoid\n"
      "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\nelement:\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n    ParcoursSuivant b:1 j:element\n"
      "fin:\n    PushVarLoc s\n    PushInt 1000\n    Mul\n    PushVarLocI4 n\n    Add\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
      p, {}, -1, {"Inst_AboveI4_If", "Inst_IncVarLocI4", "Inst_Jump", "Inst_Add", "Inst_PushVarLocI4"});
  EXPECT_EQ(stRapide, stGestionnaires);
  EXPECT_EQ(stRapide.nErreur, 0u);
  EXPECT_EQ(stRapide.nValeur, 2550025);
}

// A loop that calls an internal procedure at each turn keeps its steps
// across a call that ran only the loops' own code, and finds them again
// after a call whose handler swapped the objects of its locals a and b:
// s = s + a + k(i) for i = 1 to 4, the callee swapping a (100) and b (1)
// at i = 2, after that turn's sum. The loops' own code, the handlers
// alone, and a callee that swaps at every turn or at none.
TEST_F(BoucleRapide, UnAppelSansGestionnaireGardeLesPasDeLaBoucleEtUnGestionnaireDeLAppelLesRefait) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  struct STCas {
    const char* pszTest;  // the callee's test of k before its Pop
    i64 nSomme;
  };
  const STCas tab[] = {
      {"    PushVarLocI4 k\n    PushInt 2\n    EquI4_If fin\n", 100 + 100 + 1 + 1 + 10},
      {"", 100 + 1 + 100 + 1 + 10},
      {"    Jump fin\n", 4 * 100 + 10},
  };
  for (const STCas& c : tab) {
    CProgrammeAsm p(std::string(".locale a I4\n.locale b I4\n.locale s I4\n.locale i I4\n"
                                "    PushInt 100\n    StoVarLoc a\n    PushInt 1\n    StoVarLoc b\n"
                                "    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
                                "boucle:\n    PushVarLocI4 i\n    PushInt 4\n    AboveI4_If corps\n"
                                "    PushVarLocI4 s\n    Return\n"
                                "corps:\n    PushVarLoc s\n    PushVarLocI4 a\n    AddI4\n    StoVarLoc s\n"
                                "    PushVoid\n    PushVarLocI4 i\n    PushInt 1\n    AppelProcInterne w:0 d:2\n"
                                "    PushVarLoc s\n    AddI4\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n"
                                ".interne P\n.parametre k I4\n") +
                    c.pszTest + "    Pop\nfin:\n    PushVarLocI4 k\n    Return\n");
    ASSERT_EQ(p.sErreur(), "") << c.pszTest;
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstEchangeLocalesAppelant);
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {}, -1,
        {"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_StoVarLoc", "Inst_AddI4",
         "Inst_IncVarLocI4", "Inst_Jump", "Inst_AboveI4_If", "Inst_EquI4_If", "Inst_Return", "Inst_AppelProcInterne"});
    EXPECT_EQ(stRapide, stGestionnaires) << c.pszTest;
    EXPECT_EQ(stRapide, (STIssue{true, 0, 8, c.nSomme})) << c.pszTest;
  }
}

// The same loop whose callee runs a handler that proves it changed nothing
// (a comparison of two texts) before its test, at every turn: the loop
// keeps its steps across such a call, and finds them again after a call
// in which another handler swapped its locals a and b (at i = 2, at every
// turn, at none), the proving handler before it or after it. The loops'
// own code, and the handlers alone.
TEST_F(BoucleRapide, UnAppelDeGestionnairesQuiProuventGardeLesPasDeLaBoucleEtUnAutreLesRefait) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  struct STCas {
    const char* pszAvant;  // the callee's code before its Pop
    const char* pszApres;  // after it
    i64 nSomme;
  };
  constexpr const char* kPREUVE = "    PushStrW \"a\"\n    PushStrW \"b\"\n    BelowSTRAW\n    IfBool x\nx:\n";
  constexpr const char* kPREUVE_APRES = "    PushStrW \"a\"\n    PushStrW \"b\"\n    BelowSTRAW\n    IfBool y\ny:\n";
  const std::string sTest2 = std::string(kPREUVE) + "    PushVarLocI4 k\n    PushInt 2\n    EquI4_If fin\n";
  const std::string sSansPop = std::string(kPREUVE) + "    Jump fin\n";
  const STCas tab[] = {
      {sTest2.c_str(), "", 100 + 100 + 1 + 1 + 10},
      {kPREUVE, "", 100 + 1 + 100 + 1 + 10},
      {sSansPop.c_str(), "", 4 * 100 + 10},
      {"    PushVarLocI4 k\n    PushInt 2\n    EquI4_If fin\n", kPREUVE_APRES, 100 + 100 + 1 + 1 + 10},
      {"", kPREUVE_APRES, 100 + 1 + 100 + 1 + 10},
  };
  for (const STCas& c : tab) {
    CProgrammeAsm p(std::string(".locale a I4\n.locale b I4\n.locale s I4\n.locale i I4\n"
                                "    PushInt 100\n    StoVarLoc a\n    PushInt 1\n    StoVarLoc b\n"
                                "    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
                                "boucle:\n    PushVarLocI4 i\n    PushInt 4\n    AboveI4_If corps\n"
                                "    PushVarLocI4 s\n    Return\n"
                                "corps:\n    PushVarLoc s\n    PushVarLocI4 a\n    AddI4\n    StoVarLoc s\n"
                                "    PushVoid\n    PushVarLocI4 i\n    PushInt 1\n    AppelProcInterne w:0 d:2\n"
                                "    PushVarLoc s\n    AddI4\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n"
                                ".interne P\n.parametre k I4\n") +
                    c.pszAvant + "    Pop\n" + c.pszApres + "fin:\n    PushVarLocI4 k\n    Return\n");
    ASSERT_EQ(p.sErreur(), "") << c.pszAvant << c.pszApres;
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstEchangeLocalesAppelant);
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
        p, {}, -1,
        {"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_StoVarLoc", "Inst_AddI4",
         "Inst_IncVarLocI4", "Inst_Jump", "Inst_AboveI4_If", "Inst_EquI4_If", "Inst_Return", "Inst_AppelProcInterne",
         "Inst_PushStrW", "Inst_IfBool"});
    EXPECT_EQ(stRapide, stGestionnaires) << c.pszAvant << c.pszApres;
    EXPECT_EQ(stRapide, (STIssue{true, 0, 8, c.nSomme})) << c.pszAvant << c.pszApres;
  }
}

// A run that pushes n values (n ones, then their sum) in a new machine,
// the loop pushing or, with their entries delegated, the handlers: past the
// stack's low bounds in force it goes on to the whole stack's limit, which
// ends it on the execution-limit error as before; the bounds moved only when
// the run reached them, and the next machine that takes the stack finds
// every byte of it zero and its bounds low again.
TEST_F(BoucleRapide, UnRunQuiDepasseLesBornesBassesVaJusquALaLimiteDeLaPile) {
  struct STCas {
    int nPousses;
    int nEleve;  // 1: the bounds moved, 0: they stayed low, -1: either (the edge)
    STIssue st;
  };
  const STCas tabCas[] = {
      {20, 0, {true, 0, 8, 20}},
      {CVM::kNB_NIVEAU_BAS - 4, -1, {true, 0, 8, CVM::kNB_NIVEAU_BAS - 4}},
      {CVM::kNB_NIVEAU_BAS - 1, -1, {true, 0, 8, CVM::kNB_NIVEAU_BAS - 1}},
      {CVM::kNB_NIVEAU_BAS, -1, {true, 0, 8, CVM::kNB_NIVEAU_BAS}},
      {CVM::kNB_NIVEAU_BAS + 2, 1, {true, 0, 8, CVM::kNB_NIVEAU_BAS + 2}},
      {CVM::kNB_NIVEAU_BAS + 30, 1, {true, 0, 8, CVM::kNB_NIVEAU_BAS + 30}},
      {900, 1, {true, 0, 8, 900}},
      {1100, 1, {true, static_cast<u32>(ERR_VM_LIMITE_EXECUTION), 0, 0}},
  };
  for (const STCas& c : tabCas) {
    std::string sCorps;
    for (int i = 0; i < c.nPousses; ++i) sCorps += "    PushInt 1\n";
    for (int i = 1; i < c.nPousses; ++i) sCorps += "    Add\n";
    sCorps += "    Return\n";
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "");
    for (bool bGestionnaires : {false, true}) {
      SCOPED_TRACE(std::to_string(c.nPousses) + (bGestionnaires ? " pushes by the handlers" : " pushes by the loop"));
      CVM::s_LiberePilesLibres();
      const CSLevel* pclBase = nullptr;
      {
        CVMTenue vm(m_env.pclCreeProjet());
        pclBase = vm->pclGetBasePile();
        STIssue st{};
        {
          std::optional<CEntreesDeleguees> clSans;
          if (bGestionnaires) clSans.emplace(std::vector<const char*>{"Inst_PushInt", "Inst_Add", "Inst_Return"});
          st.bExecute = p.bExecute(vm.pcl());
        }
        const u32 nThread = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
        st.nErreur = nThread != 0 ? nThread : vm->pclGetErreur()->nGetUserErrorCode();
        if (st.nErreur == 0) {
          st.wType = p.clResultat().wGetTypeMasque();
          st.nValeur = p.clResultat().Lit<i32>();
        }
        EXPECT_EQ(st, c.st);
        const bool bEleve = vm->pclGetLimiteEnVigueur() - pclBase != CVM::kNB_NIVEAU_BAS;
        if (c.nEleve >= 0) EXPECT_EQ(bEleve, c.nEleve == 1);
        EXPECT_EQ(vm->nGetNbNiveaux(), 0);
        vm->RAZ();
        m_env.m_clThread.m_clErreur.RAZ();
        m_env.m_clThread.m_nEtatException = 0;
      }
      CVMTenue vm(m_env.pclCreeProjet());
      ASSERT_EQ(vm->pclGetBasePile(), pclBase);
      EXPECT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, CVM::kNB_NIVEAU_BAS);
      const auto* pby = reinterpret_cast<const unsigned char*>(pclBase - CVM::kNB_NIVEAU_GARDE);
      std::size_t nNonNul = 0;
      for (std::size_t i = 0; i < sizeof(CSLevel) * static_cast<std::size_t>(CVM::ms_nNbNiveauPile + CVM::kNB_NIVEAU_GARDE); ++i) {
        nNonNul += pby[i] != 0 ? 1 : 0;
      }
      EXPECT_EQ(nNonNul, 0u);
    }
  }
}

// A Pop whose handler writes an integer into the first guard slot below
// the stack's base, as damaged code may, and pops nothing.
void InstEcritGarde(CVM* pclVM) {
  CSLevel* pcl = pclVM->pclGetDebutPile() - 1;
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(7);
}

// A loop that calls at each turn a procedure whose callee runs only a
// handler that proves it changed nothing (a comparison of two texts) ends
// its calls without the guard's test, and still ends on the damaged code's
// error when, at one turn or at the first, another handler of the callee
// wrote a guard slot.
TEST_F(BoucleRapide, UnAppelDeGestionnairesQuiProuventNeTestePasLaGardeQuUnAutreAEcrite) {
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  const auto Programme = [](const char* pszAvantRetour) {
    return std::string(".locale s I4\n.locale i I4\n"
                       "    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\n"
                       "boucle:\n    PushVarLocI4 i\n    PushInt 5\n    AboveI4_If corps\n"
                       "    PushVarLocI4 s\n    Return\n"
                       "corps:\n    PushVoid\n    PushVarLocI4 i\n    PushInt 1\n    AppelProcInterne w:0 d:2\n"
                       "    PushVarLoc s\n    AddI4\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n"
                       ".interne P\n.parametre k I4\n"
                       "    PushStrW \"a\"\n    PushStrW \"b\"\n    BelowSTRAW\n    IfBool x\nx:\n") +
           pszAvantRetour + "fin:\n    PushVarLocI4 k\n    Return\n";
  };
  const std::vector<const char*> tabSans = {"Inst_PushInt", "Inst_PushVoid", "Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_StoVarLoc", "Inst_AddI4",
       "Inst_IncVarLocI4", "Inst_Jump", "Inst_AboveI4_If", "Inst_EquI4_If", "Inst_Return", "Inst_AppelProcInterne",
       "Inst_PushStrW", "Inst_IfBool"};
  const char* tabTest[] = {
      "    PushVarLocI4 k\n    PushInt 3\n    EquI4_If fin\n    Pop\n",
      "    PushVarLocI4 k\n    PushInt 1\n    EquI4_If fin\n    Pop\n",
  };
  for (const char* pszTest : tabTest) {
    CProgrammeAsm p(Programme(pszTest));
    ASSERT_EQ(p.sErreur(), "") << pszTest;
    test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstEcritGarde);
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, -1, tabSans);
    // (The handlers alone end on an error too, the one that the caller's
    // next steps meet on the stack the guard's error emptied.)
    EXPECT_EQ(stRapide.nErreur, u32{ERR_VM_MODULE_INVALIDE}) << pszTest;
    EXPECT_NE(stGestionnaires.nErreur, 0u) << pszTest;
  }
  // Without the guard's write, the sum of the five calls' results.
  CProgrammeAsm p(Programme(""));
  ASSERT_EQ(p.sErreur(), "");
  const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {}, -1, tabSans);
  EXPECT_EQ(stRapide, stGestionnaires);
  EXPECT_EQ(stRapide, (STIssue{true, 0, 8, 15}));
}

TEST_F(BoucleRapide, UnElementDeTableauAssociatifAffecteDonneCeQueLitLaLectureDeSonElement) {
  // Keys 1 to 5 filled with 10 k, key 3 written over, key 2 given as a
  // text and an I8, the element given as an I8 that fits and as a text;
  // then the elements read back, a missing key read as the default, and the
  // count by a FOR EACH: 10 + 2 + 333 + 40 + 50 + 7 + 0 = 442, 6 elements.
  // (The machine's value services, which hold the arrays' operations.)
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CProgrammeAsm p(
      ".locale a ASSOCIATIF element=I4 cle=I4\n.locale i I4\n.locale s I8\n.locale x I4\n.locale g I8\n"
      "    InitVar b:3 w:a b:0\n    PushInt 1\n    StoVarLoc i\nremplit:\n    PushVarLocI4 i\n    PushInt 5\n"
      "    AboveI4_If corps\n    Jump suite\ncorps:\n    PushVarLocI4 i\n    PushInt 10\n    MulI4\n    PushVarLoc a\n"
      "    PushVarLocI4 i\n    StoSubElem b:1\n    IncVarLocI4 i\n    Jump remplit\nsuite:\n"
      "    PushInt 333\n    PushVarLoc a\n    PushInt 3\n    StoSubElem b:1\n"
      "    PushInt 1\n    PushVarLoc a\n    PushStrW \"2\"\n    StoSubElem b:1\n"
      "    PushInt 1\n    PushInt 1\n    AddI4\n    StoVarLoc g\n    PushVarLoc g\n    PushVarLoc a\n"
      "    PushVarLoc g\n    StoSubElem b:1\n"
      "    PushStrW \"7\"\n    PushVarLoc a\n    PushInt 6\n    StoSubElem b:1\n"
      "    PushInt 0\n    StoVarLoc s\n    PushInt 1\n    StoVarLoc i\nlit:\n    PushVarLocI4 i\n    PushInt 7\n"
      "    AboveI4_If corpsl\n    Jump compte\ncorpsl:\n    PushVarLoc s\n    PushVarLoc a\n    PushVarLocI4 i\n"
      "    PushSubElem b:1\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump lit\ncompte:\n"
      "    PushInt 0\n    StoVarLoc i\n    PushVarLoc a\n    PushVoid\n"
      "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\nelement:\n    IncVarLocI4 i\n"
      "    ParcoursSuivant b:1 j:element\nfin:\n    PushVarLoc s\n    PushInt 1000\n    Mul\n    PushVarLoc i\n"
      "    Add\n    Return\n");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), 442006);
  // Beside key 9's element 4, a key text that gives no number (the key 0,
  // given 1) and an element text that gives none (key 2 given 0): the walk
  // counts each element (1000) and sums them, as the element's own
  // assignment leaves them.
  const struct {
    const char* pszAffectation;
    i32 nAttendu;
  } tabCas[] = {
      {"    PushInt 1\n    PushVarLoc a\n    PushStrW \"abc\"\n    StoSubElem b:1\n", 2005},
      {"    PushStrW \"abc\"\n    PushVarLoc a\n    PushInt 2\n    StoSubElem b:1\n", 2004},
  };
  for (const auto& [pszAffectation, nAttendu] : tabCas) {
    CProgrammeAsm q(std::string(".locale a ASSOCIATIF element=I4 cle=I4\n.locale i I4\n.locale x I4\n"
                                "    InitVar b:3 w:a b:0\n    PushInt 4\n    PushVarLoc a\n    PushInt 9\n"
                                "    StoSubElem b:1\n") +
                    pszAffectation +
                    "    PushInt 0\n    StoVarLoc i\n    PushVarLoc a\n    PushVoid\n"
                    "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\nelement:\n    PushVarLocI4 i\n"
                    "    PushInt 1000\n    AddI4\n    PushVarLocI4 x\n    AddI4\n    StoVarLoc i\n"
                    "    ParcoursSuivant b:1 j:element\nfin:\n    PushVarLocI4 i\n    Return\n");
    ASSERT_EQ(q.sErreur(), "");
    EXPECT_TRUE(q.bExecute(m_vm.pcl())) << pszAffectation;
    EXPECT_EQ(nErreur(), 0u) << pszAffectation;
    EXPECT_EQ(q.clResultat().wGetType(), 8) << pszAffectation;
    EXPECT_EQ(q.clResultat().Lit<i32>(), nAttendu) << pszAffectation;
    RAZErreurs();
  }
}

TEST_F(BoucleRapide, LAffectationDirecteDUnElementAssociatifRetireSesTroisNiveaux) {
  // A marker pushed first, then elements assigned by the array's direct
  // road (an I4 and an I8 key and value, a new key and one written over):
  // each assignment takes its three slots off the stack, the marker stays
  // on top for the return, and the array holds what was written.
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const char* const tabAffectation[] = {
      "    PushInt 5\n    PushVarLoc a\n    PushInt 1\n    StoSubElem b:1\n",
      "    PushVarLoc g\n    PushVarLoc a\n    PushInt 2\n    StoSubElem b:1\n",
      "    PushInt 6\n    PushVarLoc a\n    PushVarLoc g\n    StoSubElem b:1\n",
      "    PushInt 7\n    PushVarLoc a\n    PushInt 1\n    StoSubElem b:1\n",
      "    PushInt 8\n    PushVarLoc a\n    PushInt 4\n    StoSubElem b:1\n",
  };
  for (int nNb = 1; nNb <= 5; ++nNb) {
    std::string sCode =
        ".locale a ASSOCIATIF element=I4 cle=I4\n.locale g I8\n.locale i I4\n.locale x I4\n"
        "    InitVar b:3 w:a b:0\n    PushInt 2\n    StoVarLoc g\n"
        "    PushInt 77\n";
    for (int k = 0; k < nNb; ++k) sCode += tabAffectation[k];
    // The marker times 1000 plus the elements' sum by a FOR EACH.
    sCode += "    PushInt 1000\n    MulI4\n    StoVarLoc i\n    PushVarLoc a\n    PushVoid\n"
             "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\nelement:\n    PushVarLocI4 i\n"
             "    PushVarLocI4 x\n    AddI4\n    StoVarLoc i\n    ParcoursSuivant b:1 j:element\nfin:\n"
             "    PushVarLocI4 i\n    Return\n";
    CProgrammeAsm p(sCode);
    const int nNiveaux = m_vm->nGetNbNiveaux();
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(nErreur(), 0u) << nNb;
    const i32 tabSomme[] = {5, 7, 11, 13, 21};
    EXPECT_EQ(cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), 77000 + tabSomme[nNb - 1]) << nNb;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux) << nNb;
    RAZErreurs();
  }
}

TEST_F(BoucleRapide, UneLocaleI4PousseeParLaFormeGeneraleSeCompareCommeParLaFormeI4) {
  // A loop whose test compares i (from n, one more each turn) with the
  // constant 3 or the local m, each side pushed by the general or the I4
  // push, by the general or the I4 compare-and-branch, or by a comparison
  // that pushes a boolean, then IfBool; at most six turns. The count of
  // turns and i are those the handlers give, on both sides of each
  // relation and at the ends of the 32-bit range.
  const char* const tabRelation[] = {"Equ", "Nequ", "Below", "Aequ", "Above", "Bequ"};
  const char* const tabGauche[] = {"PushVarLoc i", "PushVarLocI4 i"};
  const char* const tabDroite[] = {"PushInt 3", "PushVarLoc m", "PushVarLocI4 m"};
  std::vector<std::string> tabNoms = {"Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt", "Inst_IfBool",
                                      "Inst_IncVarLocI4", "Inst_Jump", "Inst_StoVarLoc"};
  for (const char* pszRelation : tabRelation) {
    for (const char* pszForme : {"", "I4", "_If", "I4_If"}) tabNoms.push_back(std::string("Inst_") + pszRelation + pszForme);
  }
  std::vector<const char*> tabSans;
  for (const std::string& sNom : tabNoms) tabSans.push_back(sNom.c_str());
  constexpr i32 kMIN = std::numeric_limits<i32>::min(), kMAX = std::numeric_limits<i32>::max();
  const std::pair<i32, i32> tabParam[] = {{0, 3}, {3, 3}, {5, 3}, {1, 4}, {kMAX - 1, kMAX}, {kMIN, kMIN + 2}, {-2, -1}};
  for (const char* pszRelation : tabRelation) {
    for (const char* pszForme : {"_If", "I4_If", "", "I4"}) {
      const bool bBooleen = pszForme[0] != '_' && (pszForme[0] == 0 || pszForme[2] == 0);
      for (const char* pszGauche : tabGauche) {
        for (const char* pszDroite : tabDroite) {
          const std::string sTest = std::string("    ") + pszGauche + "\n    " + pszDroite + "\n    " + pszRelation +
                                    pszForme + (bBooleen ? "\n    IfBool corps\n" : " corps\n");
          CProgrammeAsm p(
              ".parametre n I4\n.parametre m I4\n.locale i I4\n.locale c I4\n    PushInt 0\n    StoVarLoc c\n"
              "    PushVarLocI4 n\n    StoVarLoc i\nboucle:\n" +
              sTest +
              "    PushVarLocI4 c\n    PushInt 1000\n    MulI4\n    PushVarLocI4 i\n    PushVarLocI4 n\n    SubI4\n"
              "    AddI4\n    Return\ncorps:\n    IncVarLocI4 i\n    IncVarLocI4 c\n    PushVarLocI4 c\n"
              "    PushInt 6\n    BelowI4_If boucle\n    PushInt -1\n    Return\n");
          ASSERT_EQ(p.sErreur(), "") << sTest;
          for (const auto& [n, m] : tabParam) {
            const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {n, m}, -1, tabSans);
            EXPECT_EQ(stRapide, stGestionnaires) << sTest << n << " " << m;
            EXPECT_EQ(stRapide.nErreur, 0u) << sTest << n << " " << m;
          }
        }
      }
    }
  }
}


// A WHILE whose condition joins two comparisons of a local with a constant,
// each pushing its boolean (an I4 local by the I4 or the general push and
// the I4 or the general comparison, an I8 local by the general ones), by
// AND or OR, then the boolean jump either way, gives what the handlers
// give: each relation, the I8 stepped across the ends of the 32-bit range,
// eight turns at most (c counting them), the stack full where the pushes
// of the condition find it.
TEST_F(BoucleRapide, UneConditionComposeeDeComparaisonsAUneConstanteDonneCeQueDonnentLesGestionnaires) {
  const char* const tabRelation[] = {"Equ", "Nequ", "Below", "Aequ", "Above", "Bequ"};
  const auto sProgramme = [](const std::string& sGauche, const std::string& sDroite, const char* pszJonction,
                             const char* pszSaut) {
    // i from n, one more each turn; s from m * 2^20, 2^28 more each turn.
    return ".parametre n I4\n.parametre m I4\n.locale i I4\n.locale s I8\n.locale c I4\n"
           "    PushInt 0\n    StoVarLoc c\n    PushVarLocI4 n\n    StoVarLoc i\n"
           "    PushVarLocI4 m\n    PushInt 1048576\n    MulI4\n    StoVarLoc s\n"
           "boucle:\n" + sGauche + sDroite + "    " + pszJonction + "\n    " + pszSaut + " fin\n"
           "    PushVarLocI4 c\n    PushInt 8\n    NequI4_If fin\n    IncVarLocI4 c\n"
           "    PushVarLoc s\n    PushInt 268435456\n    Add\n    StoVarLoc s\n    IncVarLocI4 i\n    Jump boucle\n"
           "fin:\n    PushVarLoc s\n    PushVarLocI4 c\n    PushInt 16\n    MulI4\n    Add\n"
           "    PushVarLocI4 i\n    Add\n    Return\n";
  };
  std::vector<std::string> tabNoms = {"Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt", "Inst_IfBool",
                                      "Inst_IfNotBool", "Inst_AndBOOL", "Inst_OrBOOL", "Inst_IncVarLocI4",
                                      "Inst_Jump", "Inst_StoVarLoc", "Inst_NequI4_If", "Inst_Add", "Inst_MulI4"};
  for (const char* pszRelation : tabRelation) {
    for (const char* pszForme : {"", "I4"}) tabNoms.push_back(std::string("Inst_") + pszRelation + pszForme);
  }
  std::vector<const char*> tabSans;
  for (const std::string& sNom : tabNoms) tabSans.push_back(sNom.c_str());
  constexpr i32 kMIN = std::numeric_limits<i32>::min(), kMAX = std::numeric_limits<i32>::max();
  // (n, m): i crossing the constant 3, at the ends of the range; s below 0
  // all along (m = -4096), crossing it, crossing 2^31 - 1 (m = 2047), above
  // it all along (m = 2048).
  const std::pair<i32, i32> tabParam[] = {{0, -4096}, {1, 0}, {-2, 2047}, {kMAX - 2, 2048}, {kMIN, -1}, {2, 2048}};
  int nCas = 0;
  const auto Compare = [&](const std::string& sCorps, int nLibres, const std::pair<i32, i32>& stParam) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] =
        IssuesRapideEtGestionnaires(p, {stParam.first, stParam.second}, nLibres, tabSans);
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << stParam.first << " " << stParam.second << ", " << nLibres
                                         << " free";
    ++nCas;
  };
  int k = 0;
  for (const char* pszGauche : {"PushVarLocI4 i", "PushVarLoc i"}) for (const char* pszForme : {"I4", ""}) {
    for (int g = 0; g < 6; ++g) for (int d = 0; d < 6; ++d) {
      const std::string sGauche = std::string("    ") + pszGauche + "\n    PushInt 3\n    " + tabRelation[g] +
                                  pszForme + "\n";
      const std::string sDroite = "    PushVarLoc s\n    PushInt " + std::to_string(d % 2 == 0 ? 0 : kMAX) + "\n    " +
                                  tabRelation[d] + "\n";
      // (The junction and the jump in turn.)
      const char* pszJonction = k % 2 == 0 ? "AndBOOL" : "OrBOOL";
      const char* pszSaut = k % 4 < 2 ? "IfBool" : "IfNotBool";
      for (const auto& stParam : tabParam) Compare(sProgramme(sGauche, sDroite, pszJonction, pszSaut), -1, stParam);
      ++k;
    }
  }
  for (const int nLibres : {0, 1, 2, 3}) {
    Compare(sProgramme("    PushVarLocI4 i\n    PushInt 3\n    Bequ\n", "    PushVarLoc s\n    PushInt 0\n    Aequ\n",
                       "AndBOOL", "IfBool"),
            nLibres, {0, 0});
    Compare(sProgramme("    PushVarLoc s\n    PushInt 0\n    Aequ\n", "    PushVarLoc i\n    PushInt 3\n    BequI4\n",
                       "OrBOOL", "IfNotBool"),
            nLibres, {0, 5});
  }
  EXPECT_EQ(nCas, 2 * 2 * 6 * 6 * 6 + 4 * 2);
}

// AND or OR of two slots then IfBool or IfNotBool, where one slot is a
// boolean on some turns and another kind on others (the two roads to the
// junction: a comparison's boolean, or an I4, a boolean local, an empty
// slot, a constant; each road jumping to it), gives what the handlers give: each junction with each
// jump, both outcomes, the stack full where the junction finds it.
TEST_F(BoucleRapide, UneJonctionDeBooleensSuivieDUnSautDonneCeQueDonnentLesGestionnaires) {
  const auto sProgramme = [](const char* pszAutre, const char* pszJonction, const char* pszSaut, bool bAutreAGauche) {
    // c counts the turns (8 at most); on turns where c < n the other
    // operand is a comparison's boolean (c < m), else pszAutre.
    const std::string sCompare = "    PushVarLocI4 i\n    PushVarLocI4 m\n    Bequ\n";
    const std::string sAutre = std::string("    PushVarLocI4 c\n    PushVarLocI4 n\n    BelowI4_If autre\n") +
                               "    PushVarLocI4 c\n    PushVarLocI4 m\n    Below\n    Jump joint\nautre:\n    " +
                               pszAutre + "\n    Jump joint\njoint:\n";
    return std::string(".parametre n I4\n.parametre m I4\n.locale i I4\n.locale c I4\n.locale b BOOL\n") +
           "    PushInt 0\n    StoVarLoc c\n    PushInt 0\n    StoVarLoc i\n    PushVarLocI4 m\n    StoVarLoc b\n"
           "boucle:\n" + (bAutreAGauche ? sAutre + sCompare : sCompare + sAutre) + "    " + pszJonction + "\n    " +
           pszSaut + " fin\n    PushVarLocI4 c\n    PushInt 8\n    NequI4_If fin\n    IncVarLocI4 c\n"
           "    IncVarLocI4 i\n    Jump boucle\n"
           "fin:\n    PushVarLocI4 c\n    PushInt 16\n    MulI4\n    PushVarLocI4 i\n    Add\n    Return\n";
  };
  const std::vector<const char*> tabSans = {
      "Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt",  "Inst_PushVoid",   "Inst_IfBool",   "Inst_IfNotBool",
      "Inst_AndBOOL",    "Inst_OrBOOL",       "Inst_IncVarLocI4", "Inst_Jump",    "Inst_StoVarLoc", "Inst_NequI4_If",
      "Inst_BelowI4_If", "Inst_Below",        "Inst_Bequ",     "Inst_Add",        "Inst_MulI4"};
  // (n, m): the other kind from the first turn, from the third, never; the
  // comparisons true or false all along, or turning.
  const std::pair<i32, i32> tabParam[] = {{0, 0}, {2, 5}, {9, 3}, {3, 0}, {9, 9}, {-1, -1}};
  int nCas = 0;
  for (const char* pszAutre : {"PushVarLocI4 c", "PushVarLoc b", "PushVoid", "PushInt 0", "PushInt 1"}) {
    for (const char* pszJonction : {"AndBOOL", "OrBOOL"}) for (const char* pszSaut : {"IfBool", "IfNotBool"}) {
      for (const bool bAGauche : {false, true}) {
        CProgrammeAsm p(sProgramme(pszAutre, pszJonction, pszSaut, bAGauche));
        ASSERT_EQ(p.sErreur(), "") << pszAutre;
        for (const auto& stParam : tabParam) for (const int nLibres : {-1, 0, 1}) {
          const auto [stRapide, stGestionnaires] =
              IssuesRapideEtGestionnaires(p, {stParam.first, stParam.second}, nLibres, tabSans);
          EXPECT_EQ(stRapide, stGestionnaires) << pszAutre << " " << pszJonction << " " << pszSaut << " " << bAGauche
                                               << " " << stParam.first << " " << stParam.second << ", " << nLibres;
          ++nCas;
        }
      }
    }
  }
  EXPECT_EQ(nCas, 5 * 2 * 2 * 2 * 6 * 3);
}

// The end of a loop's body in the general instructions, IncVarLoc or
// DecVarLoc of its counter then the jump back to its test by the general
// push against a constant or another local, by the general or the I4
// compare-and-branch, gives what the handlers give: each relation, the
// counter an I4 or an I8 (the I8 keeps the general step), the other local
// an I4 or an I8, counters that wrap at the ends of the 32-bit range (ten
// turns at most, c counting them), the stack full where the pushes of the
// test find it.
TEST_F(BoucleRapide, LaFinDUneBoucleGeneraleDonneCeQueDonnentLesGestionnaires) {
  const char* const tabRelation[] = {"Equ", "Nequ", "Below", "Aequ", "Above", "Bequ"};
  const auto sProgramme = [](const std::string& sTypes, const std::string& sTest, const char* pszPas) {
    const std::string sFin = "    PushVarLoc i\n    PushInt 16\n    Mul\n    PushVarLocI4 c\n    Add\n    Return\n";
    return ".parametre n I4\n.parametre l I4\n" + sTypes + ".locale c I4\n"
           "    PushVarLocI4 n\n    StoVarLoc i\n    PushVarLocI4 l\n    StoVarLoc m\n    PushInt 0\n    StoVarLoc c\n"
           "boucle:\n" + sTest + " corps\n" + sFin +
           "corps:\n    PushVarLocI4 c\n    PushInt 10\n    NequI4_If fin\n    IncVarLocI4 c\n    " + pszPas +
           "\n    Jump boucle\nfin:\n" + sFin;
  };
  std::vector<std::string> tabNoms = {"Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt", "Inst_IncVarLoc",
                                      "Inst_DecVarLoc", "Inst_IncVarLocI4", "Inst_Jump", "Inst_StoVarLoc",
                                      "Inst_Mul", "Inst_Add", "Inst_Return"};
  for (const char* pszRelation : tabRelation) {
    for (const char* pszForme : {"_If", "I4_If"}) tabNoms.push_back(std::string("Inst_") + pszRelation + pszForme);
  }
  std::vector<const char*> tabSans;
  for (const std::string& sNom : tabNoms) tabSans.push_back(sNom.c_str());
  constexpr i32 kMIN = std::numeric_limits<i32>::min(), kMAX = std::numeric_limits<i32>::max();
  int nCas = 0;
  const auto Compare = [&](const std::string& sCorps, i32 n, i32 l, int nLibres) {
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "") << sCorps;
    const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {n, l}, nLibres, tabSans);
    EXPECT_EQ(stRapide, stGestionnaires) << sCorps << "n = " << n << ", l = " << l << ", " << nLibres << " free";
    ++nCas;
  };
  const char* const tabTypes[] = {".locale i I4\n.locale m I4\n", ".locale i I8\n.locale m I4\n",
                                  ".locale i I4\n.locale m I8\n"};
  for (const char* pszTypes : tabTypes) for (int r = 0; r < 6; ++r) for (const char* pszForme : {"_If", "I4_If"}) {
    for (const char* pszDroite : {"PushInt 5", "PushVarLoc m", "PushVarLocI4 m"}) {
      // (PushVarLocI4 of an I8 is no form a compiler gives: left out.)
      if (std::string(pszDroite) == "PushVarLocI4 m" && std::string(pszTypes).find("m I8") != std::string::npos) continue;
      const std::string sTest = std::string("    PushVarLoc i\n    ") + pszDroite + "\n    " + tabRelation[r] + pszForme;
      for (const char* pszPas : {"IncVarLoc w:i", "DecVarLoc w:i"}) {
        const std::string sCorps = sProgramme(pszTypes, sTest, pszPas);
        for (const i32 n : {3, 5, kMAX - 1, kMIN + 1}) Compare(sCorps, n, n == 3 || n == 5 ? 5 : n, -1);
      }
    }
  }
  for (const int nLibres : {0, 1, 2, 3}) {
    Compare(sProgramme(tabTypes[0], "    PushVarLoc i\n    PushInt 5\n    Above_If", "IncVarLoc w:i"), 1, 5, nLibres);
    Compare(sProgramme(tabTypes[0], "    PushVarLoc i\n    PushVarLoc m\n    Bequ_If", "DecVarLoc w:i"), 9, 5, nLibres);
  }
  EXPECT_GT(nCas, 3 * 6 * 2 * 2 * 2 * 4);
}


// The element of a FOR EACH pushed by PushVarLocI4 (its variable the walk's
// view of the element) gives what the handler gives: a sum of the elements
// of an associative array of I4 (the loop pushes the view's value), of I8
// and of texts (the handler's general push), the stack full where the push
// finds it.
TEST_F(BoucleRapide, LElementDUnParcoursPousseParLaFormeI4DonneCeQueDonneSonGestionnaire) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const auto sProgramme = [](const char* pszType, const char* pszValeur) {
    return std::string(".locale a ASSOCIATIF element=") + pszType + " cle=I4\n.locale x " + pszType +
           "\n.locale i I4\n.locale s I8\n"
           "    InitVar b:3 w:a b:0\n    PushInt 1\n    StoVarLoc i\nremplit:\n    PushVarLocI4 i\n    PushInt 6\n"
           "    AboveI4_If corps\n    Jump parcours\ncorps:\n" + pszValeur + "    PushVarLoc a\n    PushVarLocI4 i\n"
           "    StoSubElem b:1\n    IncVarLocI4 i\n    Jump remplit\nparcours:\n    PushInt 0\n    StoVarLoc s\n"
           "    PushVarLoc a\n    PushVoid\n    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
           "element:\n    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n    ParcoursSuivant b:1 j:element\n"
           "fin:\n    PushVarLoc s\n    Return\n";
  };
  constexpr i64 kNON_VERIFIE = std::numeric_limits<i64>::min();
  const struct {
    const char* pszType;
    const char* pszValeur;  // the element given for key i
    i64 nSomme;             // kNON_VERIFIE: not checked
  } tabCas[] = {
      {"I4", "    PushVarLocI4 i\n    PushInt -2147483648\n    AddI4\n", 6 * i64{-2147483647 - 1} + 21},
      {"I4", "    PushVarLocI4 i\n    PushInt 1000\n    MulI4\n", 21000},
      {"I8", "    PushVarLocI4 i\n    PushInt 1073741824\n    MulI4\n    PushInt 4\n    Mul\n", 21 * (i64{1} << 32)},
      // (Their sum is whatever the general push and addition make of them:
      // only the handlers' answer is compared.)
      {"DSTRW", "    PushVarLoc i\n    PushStrW \"7\"\n    Add\n", kNON_VERIFIE},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(sProgramme(c.pszType, c.pszValeur));
    ASSERT_EQ(p.sErreur(), "") << c.pszType << " " << c.pszValeur;
    for (const int nLibres : {-1, 0, 1}) {
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
          p, {}, nLibres, {"Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_PushInt", "Inst_Add", "Inst_StoVarLoc"});
      EXPECT_EQ(stRapide, stGestionnaires) << c.pszType << " " << c.pszValeur << nLibres << " free";
      if (nLibres < 0 && c.nSomme != kNON_VERIFIE) {
        EXPECT_EQ(stRapide.nErreur, 0u) << c.pszType << " " << c.pszValeur;
        EXPECT_EQ(stRapide.nValeur, c.nSomme) << c.pszType << " " << c.pszValeur;
      }
    }
  }
}


// The element of a FOR EACH (the walk's view) summed into a local, PushVarLoc
// s, PushVarLocI4 x, the operation, StoVarLoc s, which the loop runs as one
// sum without resolving it, gives what the handlers give: into an I8 and an
// I4, each of the four operations, elements at the edges of the 32-bit
// range (an I4 sum that leaves it is the handlers' overflow), the stack
// full where the sum's pushes would find it.
TEST_F(BoucleRapide, LaSommeDeLElementDUnParcoursDonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const auto sProgramme = [](const char* pszCible, const char* pszOperation, const char* pszValeur) {
    return std::string(".locale a ASSOCIATIF element=I4 cle=I4\n.locale x I4\n.locale i I4\n.locale s ") + pszCible +
           "\n    InitVar b:3 w:a b:0\n    PushInt 1\n    StoVarLoc i\nremplit:\n    PushVarLocI4 i\n    PushInt 4\n"
           "    AboveI4_If corps\n    Jump parcours\ncorps:\n" + pszValeur + "    PushVarLoc a\n    PushVarLocI4 i\n"
           "    StoSubElem b:1\n    IncVarLocI4 i\n    Jump remplit\nparcours:\n    PushInt 7\n    StoVarLoc s\n"
           "    PushVarLoc a\n    PushVoid\n    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
           "element:\n    PushVarLoc s\n    PushVarLocI4 x\n    " + pszOperation + "\n    StoVarLoc s\n"
           "    ParcoursSuivant b:1 j:element\nfin:\n    PushVarLoc s\n    Return\n";
  };
  const char* tabValeur[] = {"    PushVarLocI4 i\n    PushInt 1000\n    MulI4\n",
                             "    PushVarLocI4 i\n    PushInt 2147483647\n    AddI4\n",
                             "    PushVarLocI4 i\n    PushInt -2147483648\n    AddI4\n",
                             "    PushInt -2147483648\n    PushVarLocI4 i\n    SubI4\n    PushInt 3\n    SubI4\n"};
  int nCas = 0;
  for (const char* pszCible : {"I8", "I4"}) for (const char* pszOperation : {"Add", "AddI4", "Sub", "SubI4"}) {
    for (const char* pszValeur : tabValeur) {
      CProgrammeAsm p(sProgramme(pszCible, pszOperation, pszValeur));
      ASSERT_EQ(p.sErreur(), "") << pszCible << " " << pszOperation << " " << pszValeur;
      for (const int nLibres : {-1, 0, 1, 2, 3}) {
        const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
            p, {}, nLibres,
            {"Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_PushInt", "Inst_Add", "Inst_AddI4", "Inst_Sub",
             "Inst_SubI4", "Inst_StoVarLoc"});
        EXPECT_EQ(stRapide, stGestionnaires) << pszCible << " " << pszOperation << " " << pszValeur << nLibres
                                             << " free";
        ++nCas;
      }
    }
  }
  EXPECT_EQ(nCas, 2 * 4 * 4 * 5);
  // 7 + 1000 + 2000 + 3000 + 4000 into an I8, as the loop runs it.
  CProgrammeAsm p(sProgramme("I8", "Add", tabValeur[0]));
  ASSERT_EQ(p.sErreur(), "");
  EXPECT_EQ(stIssue(p, {}), (STIssue{true, 0, 9, 10007}));
}

// An element of a dynamic array read at an index and stored into a local
// in a loop's body (the element read resolved at its first turn) gives
// what the handlers give: I4 and I8 elements at the ends of their ranges,
// the index a local by either push or a constant, indexes that leave the
// array at a later turn (the handlers' error), an element written over by
// the array's own handler between two reads, the stack full where the
// read finds it.
TEST_F(BoucleRapide, UnElementDeTableauLuDansUneLocaleDonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const auto sProgramme = [](const char* pszElement, const std::string& sIndice, const char* pszEcriture) {
    // t = {2147483647, -5, 2^40 (an I8 only: 0 in I4), -2147483648, 11};
    // i from n to m, s the sum of the elements read, s + 16 i returned.
    const std::string sGrand = std::string(pszElement) == "I8" ? "    PushInt 1048576\n    PushInt 1048576\n    MulI4\n"
                                                               : "    PushInt 0\n";
    return std::string(".parametre n I4\n.parametre m I4\n.locale t TABLEAU element=") + pszElement +
           " dimensions=5\n.locale i I4\n.locale x " + pszElement + "\n.locale s I8\n"
           "    PushInt 5\n    InitVar b:3 w:t b:1\n"
           "    PushInt 2147483647\n    PushVarLoc t\n    PushInt 1\n    StoSubElem b:1\n"
           "    PushInt -5\n    PushVarLoc t\n    PushInt 2\n    StoSubElem b:1\n" + sGrand +
           "    PushVarLoc t\n    PushInt 3\n    StoSubElem b:1\n"
           "    PushInt -2147483648\n    PushVarLoc t\n    PushInt 4\n    StoSubElem b:1\n"
           "    PushInt 11\n    PushVarLoc t\n    PushInt 5\n    StoSubElem b:1\n"
           "    PushInt 0\n    StoVarLoc s\n    PushVarLocI4 n\n    StoVarLoc i\n"
           "boucle:\n    PushVarLoc i\n    PushVarLoc m\n    Above_If corps\n"
           "    PushVarLoc s\n    PushVarLoc i\n    PushInt 16\n    Mul\n    Add\n    Return\n"
           "corps:\n    PushVarLoc t\n    " + sIndice + "\n    PushSubElem b:1\n    StoVarLoc x\n"
           "    PushVarLoc s\n    PushVarLoc x\n    Add\n    StoVarLoc s\n" + pszEcriture +
           "    IncVarLoc w:i\n    Jump boucle\n";
  };
  const std::vector<const char*> tabSans = {"Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt", "Inst_PushSubElem",
                                            "Inst_StoVarLoc", "Inst_Add", "Inst_Mul", "Inst_IncVarLoc", "Inst_Jump",
                                            "Inst_Above_If", "Inst_Return"};
  // (The element at index 3 written over by i at each turn: the next turn
  // at a constant index 3 reads what the handler wrote.)
  const char* const tabEcriture[] = {"", "    PushVarLoc i\n    PushVarLoc t\n    PushInt 3\n    StoSubElem b:1\n"};
  // (n, m): the whole array, a part, a start before it, an end past it.
  const std::pair<i32, i32> tabBornes[] = {{1, 5}, {2, 4}, {0, 3}, {3, 7}, {5, 5}};
  int nCas = 0;
  int nErreurs = 0;
  for (const char* pszElement : {"I4", "I8"}) for (const char* pszEcriture : tabEcriture) {
    for (const char* pszIndice : {"PushVarLoc i", "PushVarLocI4 i", "PushInt 3", "PushInt 6"}) {
      CProgrammeAsm p(sProgramme(pszElement, pszIndice, pszEcriture));
      ASSERT_EQ(p.sErreur(), "") << pszElement << " " << pszIndice;
      for (const auto& [n, m] : tabBornes) for (const int nLibres : {-1, 0, 1, 2}) {
        const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(p, {n, m}, nLibres, tabSans);
        EXPECT_EQ(stRapide, stGestionnaires) << pszElement << " " << pszIndice << " " << pszEcriture << n << " to "
                                             << m << ", " << nLibres << " free";
        ++nCas;
        if (stGestionnaires.nErreur != 0) ++nErreurs;
      }
    }
  }
  EXPECT_EQ(nCas, 2 * 2 * 4 * 5 * 4);
  // Both kinds of issue were met: indexes outside the array, and sums.
  EXPECT_GT(nErreurs, 40);
  EXPECT_LT(nErreurs, nCas - 40);
}


// An associative array local pushed by the general push in the run loop
// gives what its handler gives: the elements assigned through it, the slot
// popped, the array stored into another local and written through it,
// then read back and walked by a FOR EACH, the stack full where the push
// finds it. (A reference the loop's push took and nothing gave back would
// be a leak the sanitizer's end reports.)
TEST_F(BoucleRapide, UnTableauAssociatifPousseParLaBoucleDonneCeQueDonneSonGestionnaire) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const auto sProgramme = [](const char* pszCorps) {
    return std::string(".locale a ASSOCIATIF element=I4 cle=I4\n.locale b ASSOCIATIF element=I4 cle=I4\n"
                       ".locale x I4\n.locale i I4\n.locale s I8\n"
                       "    InitVar b:3 w:a b:0\n    InitVar b:3 w:b b:0\n    PushInt 1\n    StoVarLoc i\n"
                       "remplit:\n    PushVarLocI4 i\n    PushInt 6\n    AboveI4_If corps\n    Jump parcours\n"
                       "corps:\n") +
           pszCorps +
           "    IncVarLocI4 i\n    Jump remplit\nparcours:\n    PushInt 0\n    StoVarLoc s\n"
           "    PushVarLoc a\n    PushVoid\n    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
           "element:\n    PushVarLoc s\n    PushInt 100\n    Mul\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n"
           "    ParcoursSuivant b:1 j:element\n"
           "fin:\n    PushVarLoc s\n    PushVarLoc a\n    PushInt 3\n    PushSubElem b:1\n    Add\n    Return\n";
  };
  const char* const tabCorps[] = {
      // a[i] = 10 i.
      "    PushVarLocI4 i\n    PushInt 10\n    MulI4\n    PushVarLoc a\n    PushVarLocI4 i\n    StoSubElem b:1\n",
      // The same, the array pushed and popped before each assignment.
      "    PushVarLoc a\n    Pop\n    PushVarLocI4 i\n    PushVarLoc a\n    PushVarLocI4 i\n    StoSubElem b:1\n",
      // b = a, then b[i] = i + 1 and a[i + 1] = i.
      "    PushVarLoc a\n    StoVarLoc b\n    PushVarLocI4 i\n    PushInt 1\n    AddI4\n    PushVarLoc b\n"
      "    PushVarLocI4 i\n    StoSubElem b:1\n    PushVarLocI4 i\n    PushVarLoc a\n    PushVarLocI4 i\n"
      "    PushInt 1\n    AddI4\n    StoSubElem b:1\n",
  };
  for (const char* pszCorps : tabCorps) {
    CProgrammeAsm p(sProgramme(pszCorps));
    ASSERT_EQ(p.sErreur(), "") << pszCorps;
    for (const int nLibres : {-1, 0, 1, 2}) {
      const auto [stRapide, stGestionnaires] =
          IssuesRapideEtGestionnaires(p, {}, nLibres,
                                      {"Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_PushInt", "Inst_StoSubElem"});
      EXPECT_EQ(stRapide, stGestionnaires) << pszCorps << nLibres << " free";
      if (nLibres < 0) EXPECT_EQ(stRapide.nErreur, 0u) << pszCorps;
    }
  }
}


// A Pop whose handler removes from the associative array of the running
// frame's local 1 the integer key its local 3 holds, or, when that is 0,
// every element (the language's remove-all), and pops nothing.
void InstRetireAssociatifLocal1(CVM* pclVM) {
  auto* pcl = static_cast<CVariable*>(pclVM->pclGetCodeExec()->pclGetVariableDeclaree(1));
  auto* pclTableau = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pcl->pbyGetMemoire()));
  if (pclTableau == nullptr) return;
  i32 nCle = 0;
  std::memcpy(&nCle, static_cast<CVariable*>(pclVM->pclGetCodeExec()->pclGetVariableDeclaree(3))->pbyGetMemoire(),
              sizeof nCle);
  if (nCle == 0) {
    pclTableau->veSupprimeTout_USC(pclVM, nullptr);
    return;
  }
  CAny clCle;
  clCle.bAffecteFixe(8, static_cast<u32>(nCle));
  int nNb = 0;
  if (pclTableau->bPrepareCle(clCle, nullptr)) pclTableau->__SupprimeElement(clCle, nNb, pclVM);
}

// A FOR EACH over an associative array whose next element the loop takes by
// the iterator's short road (the body's sum of the element resolved on its
// view) gives what the handlers give: arrays of 0 to 40 elements, either
// kind of the next instruction, the ascending and the descending order, a
// key variable, bodies that read the loop's count or key, write the
// element, add keys to the array (which grows under the walk), remove the
// next key (not walked then), remove all its elements or assign another
// array to it (the walk's element gone: its read is the push's error, the
// walk ends at the next step), or walk the
// same array again inside, sums into an I8 and an I4
// (an element that leaves the I4 range is the handlers' overflow), the
// stack full where the sum's pushes would find it.
TEST_F(BoucleRapide, LeParcoursDUnTableauAssociatifParLaBoucleDonneCeQueDonnentLesGestionnaires) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const int nPop = nChercheOpcode(GENERATION_17_N, "Inst_Pop");
  ASSERT_GE(nPop, 0);
  test::CEntreeRemplacee clPop(gpTabInst_17_N, static_cast<u8>(nPop), &InstRetireAssociatifLocal1);
  const auto sProgramme = [](const char* pszSomme, const char* pszValeur, const char* pszOptions, const char* pszCle,
                             const char* pszCorps, const char* pszGenre) {
    return std::string(".parametre n I4\n.locale a ASSOCIATIF element=I4 cle=I4\n.locale x I4\n.locale y I4\n"
                       ".locale k I4\n.locale i I4\n.locale s ") +
           pszSomme +
           "\n.locale b ASSOCIATIF element=I4 cle=I4\n    InitVar b:3 w:a b:0\n    InitVar b:3 w:b b:0\n"
           "    PushInt 9\n    PushVarLoc b\n    PushInt 0\n    StoSubElem b:1\n"
           "    PushInt 1\n    StoVarLoc i\nremplit:\n    PushVarLocI4 i\n"
           "    PushVarLocI4 n\n    AboveI4_If corps\n    Jump parcours\ncorps:\n" +
           pszValeur +
           "    PushVarLoc a\n    PushVarLocI4 i\n    StoSubElem b:1\n    IncVarLocI4 i\n    Jump remplit\n"
           "parcours:\n    PushInt 3\n    StoVarLoc s\n    PushVarLoc a\n    PushVoid\n"
           "    ParcoursPremier b:1 w:" +
           pszOptions + " w:x w:" + pszCle + " q:0 q:0 q:0 j:fin\nelement:\n" + pszCorps +
           "    ParcoursSuivant b:" + pszGenre + " j:element\nfin:\n    PushVarLoc s\n    Return\n";
  };
  const char* const tabValeur[] = {"    PushVarLocI4 i\n    PushInt 1000\n    MulI4\n",
                                   "    PushVarLocI4 i\n    PushInt 2147483000\n    AddI4\n",
                                   "    PushInt -2147483648\n    PushVarLocI4 i\n    SubI4\n"};
  const char* const tabCorps[] = {
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      "    PushVarLoc s\n    PushVarLocI4 x\n    SubI4\n    StoVarLoc s\n",
      // The count and the key, then the element.
      "    PushVarLoc s\n    PushCptPourTout d:0\n    Add\n    StoVarLoc s\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      "    PushVarLoc s\n    PushClePourTout d:0\n    PushInt 7\n    MulI4\n    Add\n    StoVarLoc s\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // The element written (x = x / 2), then summed.
      "    PushVarLocI4 x\n    PushInt 2\n    DivI4\n    StoVarLoc x\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // A key the element gives assigned 1 (a new key, the array growing
      // under the walk), then the element.
      "    PushInt 1\n    PushVarLoc a\n    PushVarLocI4 x\n    StoSubElem b:1\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // Every element removed (the Pop's handler), then the element read.
      "    Pop\n    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // Every element removed, then the count read: the walk ends there.
      "    Pop\n    PushVarLoc s\n    PushCptPourTout d:0\n    Add\n    StoVarLoc s\n",
      // The next key (the current one + 1) removed, then the element: the
      // walk, ascending, does not go to it.
      "    PushClePourTout d:0\n    PushInt 1\n    AddI4\n    StoVarLoc y\n    Pop\n    PushInt 0\n"
      "    StoVarLoc y\n    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // Another array (b: one key, 0) assigned to it, then the element read.
      "    PushVarLoc b\n    StoVarLoc a\n    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      // The same array walked inside, by another variable, then the element.
      "    PushVarLoc a\n    PushVoid\n    ParcoursPremier b:1 w:0x1 w:y w:0xFFFF q:0 q:0 q:0 j:fin2\ninterne:\n"
      "    PushVarLoc s\n    PushVarLocI4 y\n    Sub\n    StoVarLoc s\n    ParcoursSuivant b:1 j:interne\nfin2:\n"
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
  };
  const struct {
    const char* pszOptions;
    const char* pszCle;
  } tabParcours[] = {{"0x1", "0xFFFF"}, {"0x0", "0xFFFF"}, {"0x1", "k"}};
  int nCas = 0;
  for (const char* pszSomme : {"I8", "I4"}) for (const char* pszValeur : tabValeur) for (const auto& stParcours : tabParcours) {
    for (const char* pszCorps : tabCorps) for (const char* pszGenre : {"1", "2"}) {
      CProgrammeAsm p(sProgramme(pszSomme, pszValeur, stParcours.pszOptions, stParcours.pszCle, pszCorps, pszGenre));
      ASSERT_EQ(p.sErreur(), "") << pszSomme << pszValeur << stParcours.pszOptions << pszCorps;
      for (const i32 n : {0, 1, 2, 5, 40}) for (const int nLibres : {-1, 0, 2}) {
        const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
            p, {n}, nLibres,
            {"Inst_ParcoursSuivant", "Inst_StoSubElem", "Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_PushInt",
             "Inst_Add", "Inst_SubI4", "Inst_Sub", "Inst_StoVarLoc", "Inst_MulI4", "Inst_AddI4"});
        EXPECT_EQ(stRapide, stGestionnaires) << pszSomme << " " << pszValeur << stParcours.pszOptions << " "
                                             << stParcours.pszCle << "\n" << pszCorps << pszGenre << " n " << n
                                             << ", " << nLibres << " free";
        ++nCas;
      }
    }
  }
  EXPECT_EQ(nCas, 2 * 3 * 3 * 11 * 2 * 5 * 3);
  // 3 + (1 + 2 + ... + 40) * 1000, and with the count and the keys.
  CProgrammeAsm p(sProgramme("I8", tabValeur[0], "0x1", "0xFFFF", tabCorps[0], "1"));
  ASSERT_EQ(p.sErreur(), "");
  EXPECT_EQ(stIssue(p, {40}), (STIssue{true, 0, 9, 3 + 820 * 1000}));
  CProgrammeAsm q(sProgramme("I8", tabValeur[0], "0x1", "0xFFFF", tabCorps[2], "2"));
  ASSERT_EQ(q.sErreur(), "");
  EXPECT_EQ(stIssue(q, {40}), (STIssue{true, 0, 9, 3 + 820 + 820 * 1000}));
  CProgrammeAsm r(sProgramme("I8", tabValeur[0], "0x1", "0xFFFF", tabCorps[3], "1"));
  ASSERT_EQ(r.sErreur(), "");
  EXPECT_EQ(stIssue(r, {40}), (STIssue{true, 0, 9, 3 + 7 * 820 + 820 * 1000}));
  // The walk's element gone (every element removed, or b assigned): its
  // read is the push's error for no element (the handlers give the same,
  // above), the array walked ascending or descending; the count read
  // instead, the walk ended after its first element.
  for (const char* pszOptions : {"0x1", "0x0"}) for (const char* pszGenre : {"1", "2"}) {
    for (const int nCorps : {6, 9}) {
      CProgrammeAsm t(sProgramme("I8", tabValeur[0], pszOptions, "0xFFFF", tabCorps[nCorps], pszGenre));
      ASSERT_EQ(t.sErreur(), "");
      EXPECT_EQ(stIssue(t, {5}), (STIssue{true, static_cast<u32>(ERR_VM_EMPILE), 0, 0}))
          << nCorps << pszOptions << pszGenre;
    }
    CProgrammeAsm c(sProgramme("I8", tabValeur[0], pszOptions, "0xFFFF", tabCorps[7], pszGenre));
    ASSERT_EQ(c.sErreur(), "");
    EXPECT_EQ(stIssue(c, {5}), (STIssue{true, 0, 9, 3 + 1})) << pszOptions << pszGenre;
  }
  // Keys 1 to 5 walked up, each element seen removing the next key: 1, 3
  // and 5 seen.
  for (const char* pszGenre : {"1", "2"}) {
    CProgrammeAsm c(sProgramme("I8", tabValeur[0], "0x1", "0xFFFF", tabCorps[8], pszGenre));
    ASSERT_EQ(c.sErreur(), "");
    EXPECT_EQ(stIssue(c, {5}), (STIssue{true, 0, 9, 3 + 1000 + 3000 + 5000})) << pszGenre;
  }
}

// After a FOR EACH over an associative array, its element variable holds
// the last element the walk validated (the loop's end assigns it), as the
// handlers leave it: arrays of 0 to 40 elements, either kind of the next
// instruction, the element read or written by the body, the loop left at
// its end or by a jump out of it from the body (the element validated
// last, the one the body stands on).
TEST_F(BoucleRapide, LaVariableDUnParcoursAssociatifTientLeDernierElementValide) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  const char* const tabCorps[] = {
      "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n",
      "    PushVarLocI4 x\n    PushInt 3\n    AddI4\n    StoVarLoc x\n",
      // Out of the loop at the element 7000.
      ("    PushVarLocI4 x\n    PushInt 7000\n    NequI4_If fin\n"
       "    PushVarLoc s\n    PushVarLocI4 x\n    Add\n    StoVarLoc s\n"),
  };
  const auto sProgramme = [](const char* pszCorps, const char* pszGenre) {
    return std::string(".parametre n I4\n.locale a ASSOCIATIF element=I4 cle=I4\n.locale x I4\n"
                       ".locale i I4\n.locale s I8\n    InitVar b:3 w:a b:0\n    PushInt 1\n    StoVarLoc i\n"
                       "remplit:\n    PushVarLocI4 i\n    PushVarLocI4 n\n    AboveI4_If corps\n"
                       "    Jump parcours\ncorps:\n    PushVarLocI4 i\n    PushInt 1000\n    MulI4\n"
                       "    PushVarLoc a\n    PushVarLocI4 i\n    StoSubElem b:1\n    IncVarLocI4 i\n"
                       "    Jump remplit\nparcours:\n    PushInt 5\n    StoVarLoc x\n    PushInt 0\n"
                       "    StoVarLoc s\n    PushVarLoc a\n    PushVoid\n"
                       "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\nelement:\n") +
           pszCorps + "    ParcoursSuivant b:" + pszGenre +
           " j:element\nfin:\n    PushVarLocI4 x\n    PushInt 1000000\n    Mul\n    PushVarLoc s\n    Add\n"
           "    Return\n";
  };
  int nCas = 0;
  for (const char* pszCorps : tabCorps) for (const char* pszGenre : {"1", "2"}) {
    CProgrammeAsm p(sProgramme(pszCorps, pszGenre));
    ASSERT_EQ(p.sErreur(), "") << pszCorps;
    for (const i32 n : {0, 1, 2, 7, 40}) {
      const auto [stRapide, stGestionnaires] = IssuesRapideEtGestionnaires(
          p, {n}, -1,
          {"Inst_ParcoursSuivant", "Inst_StoSubElem", "Inst_PushVarLocI4", "Inst_PushVarLoc", "Inst_PushInt",
           "Inst_Add", "Inst_StoVarLoc", "Inst_MulI4", "Inst_AddI4", "Inst_Mul"});
      EXPECT_EQ(stRapide, stGestionnaires) << pszCorps << pszGenre << " n " << n;
      ++nCas;
    }
  }
  EXPECT_EQ(nCas, 3 * 2 * 5);
  // Known answers: the last element 40000 after the whole walk of 40 (their
  // sum 820000), 40003 when the body adds 3 to each, 7000 when the loop is
  // left there (the sum of the six before it, 21000), 5 kept by an empty
  // array's walk.
  const struct {
    int nCorps;
    i32 n;
    u16 wType;
    i64 nAttendu;
  } tabConnus[] = {{0, 40, 9, 40000LL * 1000000 + 820000},
                   {1, 40, 9, 40003LL * 1000000},
                   {2, 40, 9, 7000LL * 1000000 + 21000},
                   {0, 0, 8, 5LL * 1000000}};
  for (const auto& st : tabConnus) {
    CProgrammeAsm q(sProgramme(tabCorps[st.nCorps], "1"));
    ASSERT_EQ(q.sErreur(), "");
    EXPECT_EQ(stIssue(q, {st.n}), (STIssue{true, 0, st.wType, st.nAttendu})) << st.nCorps << " n " << st.n;
  }
}

}  // namespace
}  // namespace vj
