// The instructions the run loop runs itself give what their handlers give:
// integer arithmetic at the edges of the 32-bit range, assignments between
// the integer widths, the compare-and-branch forms, pushes of locals; an
// entry of the table replaced by another handler is obeyed at once, also
// when a handler of the same run replaces it; a return moves its value into
// the result and gives the stack back; an operand cut by the end of the code
// is the damaged-code report.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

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

TEST_F(BoucleRapide, UnRetourDeplaceSaValeurDansLeResultatEtRendLaPile) {
  const struct {
    const char* pszValeur;  // the instructions pushing the returned value
    u16 wType;
    bool bProprietaire;
  } tabCas[] = {
      {"PushInt 7", 8, false},
      {".locale s I8\n    PushInt 9\n    StoVarLoc s\n    PushVarLoc s", 9, false},
      {"PushStrW \"abc\"", 16, true},
      {"PushStrW \"abc\"\n    PushInt 7", 8, false},
  };
  for (const auto& c : tabCas) {
    const int nNiveaux = m_vm->nGetNbNiveaux();
    CProgrammeAsm p(std::string(c.pszValeur) + "\n    Return\n");
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetTypeMasque(), c.wType) << c.pszValeur;
    EXPECT_EQ(cl.bProprietaire(), c.bProprietaire) << c.pszValeur;
    if (c.wType == 8) EXPECT_EQ(cl.Lit<i32>(), 7) << c.pszValeur;
    if (c.wType == 9) EXPECT_EQ(cl.Lit<i64>(), 9) << c.pszValeur;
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

}  // namespace
}  // namespace vj
