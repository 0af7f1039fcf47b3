// Which machine function each operator calls, and with what: a recording
// binding stands for the machine, one function per name of the calculation
// table, so that an operator wired to the wrong name (several comparison
// modes answer alike on most values) is caught.
#include <gtest/gtest.h>

#include <cstring>

#include "util/any/CAnyOperateurs.h"
#include "util/any/LiaisonVM.h"

namespace vj {
namespace {

// The last call the recording machine received.
struct STAppel {
  // -1 means that no call was recorded since the last reset.
  int nFonction = -1;  // index in kNomsCalcul
  unsigned short nTypeG = 0;
  unsigned short nTypeD = 0;
  unsigned int nOptions = 0;
  bool bNotice = false;
  int nAppels = 0;
};
// The record is global because the binding holds plain function pointers, which have no object to
// carry it. Tests reset it before a call when they need the count or must rule out a stale record.
STAppel gstAppel;

constexpr int kSTATUT_MACHINE = 3;  // a notice: handed back unchanged
// No operator computes 77 from the operands 3 and 2, so finding it in a result proves that the
// machine's answer was stored.
constexpr i32 kRESULTAT = 77;

void Enregistre(int nFonction, unsigned short nTypeG, unsigned short nTypeD, unsigned int nOptions,
                const signed char* pbNotice) {
  // The list on the right is built before the assignment, so the count is the old one plus one
  // while the other fields are overwritten. A second call by the same operator would thus show as
  // nAppels equal to 2.
  gstAppel = {nFonction, nTypeG, nTypeD, nOptions, pbNotice != nullptr, gstAppel.nAppels + 1};
}

// N is the only difference between instantiations and gives each table entry its own function,
// which records its own number. The answer is always 1, so a 0 seen by a caller can only come from
// a negation.
template <int N>
int nTest(const void*, unsigned short nTypeG, const void*, unsigned short nTypeD, signed char* pb, unsigned int nOptions,
          signed char* pbNotice) {
  Enregistre(N, nTypeG, nTypeD, nOptions, pbNotice);
  *pb = 1;
  return kSTATUT_MACHINE;
}

// The unary form has no right operand, so 0 is recorded for its type.
int nNon(const void*, unsigned short nType, signed char* pb, unsigned int nOptions, signed char* pbNotice) {
  Enregistre(23, nType, 0, nOptions, pbNotice);
  *pb = 1;
  return kSTATUT_MACHINE;
}

// The order answered is -5 and not -1, so that an operator reducing it to a mere sign would be
// noticed.
int nOrdre(const void*, unsigned short nTypeG, const void*, unsigned short nTypeD, int* pn, unsigned int nOptions,
           signed char* pbNotice) {
  Enregistre(6, nTypeG, nTypeD, nOptions, pbNotice);
  *pn = -5;
  return kSTATUT_MACHINE;
}

// The result travels as raw storage plus a type code. The operator has to build the value from
// both: here four bytes holding 77 and code 8.
template <int N>
int nOperation(const void*, unsigned short nTypeG, const void*, unsigned short nTypeD, void* pResultat,
               unsigned short* pnType, unsigned int nOptions, signed char* pbNotice) {
  Enregistre(N, nTypeG, nTypeD, nOptions, pbNotice);
  std::memcpy(pResultat, &kRESULTAT, sizeof kRESULTAT);
  *pnType = 8;
  return kSTATUT_MACHINE;
}

int nNegation(const void*, unsigned short nType, void* pResultat, unsigned short* pnType, unsigned int nOptions,
              signed char* pbNotice) {
  Enregistre(24, nType, 0, nOptions, pbNotice);
  std::memcpy(pResultat, &kRESULTAT, sizeof kRESULTAT);
  *pnType = 8;
  return kSTATUT_MACHINE;
}

// Each template argument must equal the position of that function in kNomsCalcul, because the
// tests compare these numbers. Three functions carry their number in their own body: order 6,
// logical not 23 and negation 24.
STLiaisonCalcul stMachineEnregistreuse() {
  STLiaisonCalcul st;
  st.pfnComparaison = &nOrdre;
  st.pfnEgalite = &nTest<7>;
  st.pfnSuperieur = &nTest<8>;
  st.pfnInferieur = &nTest<9>;
  st.pfnPresqueEgal = &nTest<10>;
  st.pfnSoupleEgal = &nTest<11>;
  st.pfnCommencePar = &nTest<12>;
  st.pfnCommenceParSouple = &nTest<13>;
  st.pfnCommenceParTresSouple = &nTest<14>;
  st.pfnContient = &nTest<15>;
  st.pfnContientSouple = &nTest<16>;
  st.pfnContientTresSouple = &nTest<17>;
  st.pfnTerminePar = &nTest<18>;
  st.pfnTermineParSouple = &nTest<19>;
  st.pfnTermineParTresSouple = &nTest<20>;
  st.pfnETLogique = &nTest<21>;
  st.pfnOULogique = &nTest<22>;
  st.pfnNONLogique = &nNon;
  st.pfnNegation = &nNegation;
  st.pfnAddition = &nOperation<25>;
  st.pfnSoustraction = &nOperation<26>;
  st.pfnMultiplication = &nOperation<27>;
  st.pfnDivision = &nOperation<28>;
  st.pfnModulo = &nOperation<29>;
  return st;
}

class OperateursAnyAppels : public testing::Test {
 protected:
  void SetUp() override {
    // The binding is global to the program, so it is saved before being replaced and put back in
    // TearDown. Otherwise later tests would call the recorder instead of their own machine.
    m_stAvant = gstLiaisonCalcul;
    gstLiaisonCalcul = stMachineEnregistreuse();
    gstAppel = {};
    // A plain-form left operand and a real right one: whole type words.
    const i32 n = 3;
    m_clG.__SetType(8, 0);
    m_clG.pclGetKind()->SetValue(&n);
    // The left type word becomes 8 with 0x400, that is 0x408, while the right one is a bare 12.
    // The two differ, so swapped operands or a stripped flag show up in the record.
    m_clG.SetFlags(CAny::kFLAG_FORME_SIMPLE);
    const double d = 2;
    m_clD.__SetType(12, 0);
    m_clD.pclGetKind()->SetValue(&d);
  }
  void TearDown() override { gstLiaisonCalcul = m_stAvant; }

  STLiaisonCalcul m_stAvant;
  CAny m_clG;
  CAny m_clD;
};

using PFN_Drapeau = int (*)(const CAny&, const CAny&, signed char*, unsigned int);
using PFN_Valeur = int (*)(const CAny&, const CAny&, CAny*, unsigned int);

// An operator exists in two overloads, one writing a flag and one writing a value. Where bNie is
// set, the operator has no machine function of its own: it calls the opposite test and inverts the
// answer.
struct STCasTest {
  const char* pszNom;
  PFN_Drapeau pfnDrapeau;
  PFN_Valeur pfnValeur;
  int nFonction;  // kNomsCalcul
  bool bNie;
};

// The casts pick the right overload from a single name, since the bare name of an overloaded
// function is ambiguous. The same name also becomes the label shown on failure.
#define VJ_CAS(nom, fonction, nie) \
  STCasTest { #nom, static_cast<PFN_Drapeau>(&nom), static_cast<PFN_Valeur>(&nom), fonction, nie }

TEST_F(OperateursAnyAppels, EachComparisonCallsItsOwnMachineFunction) {
  // Less-or-equal is the negation of greater (8), and greater-or-equal the negation of less (9).
  // As the recorder answers 1, these negated forms must give 0.
  const STCasTest aCas[] = {
      VJ_CAS(nEgalite, 7, false),
      VJ_CAS(nDifferent, 7, true),
      VJ_CAS(nSuperieur, 8, false),
      VJ_CAS(nInfEgal, 8, true),
      VJ_CAS(nInferieur, 9, false),
      VJ_CAS(nSupEgal, 9, true),
      VJ_CAS(nPresqueEgal, 10, false),
      VJ_CAS(nSoupleEgal, 11, false),
      VJ_CAS(nCommencePar, 12, false),
      VJ_CAS(nCommenceParSouple, 13, false),
      VJ_CAS(nCommenceParTresSouple, 14, false),
      VJ_CAS(nContient, 15, false),
      VJ_CAS(nContientSouple, 16, false),
      VJ_CAS(nContientTresSouple, 17, false),
      VJ_CAS(nTerminePar, 18, false),
      VJ_CAS(nTermineParSouple, 19, false),
      VJ_CAS(nTermineParTresSouple, 20, false),
      VJ_CAS(nAnd, 21, false),
      VJ_CAS(nOr, 22, false),
  };
  for (const STCasTest& c : aCas) {
    SCOPED_TRACE(c.pszNom);
    signed char b = 42;
    gstAppel = {};
    EXPECT_EQ(c.pfnDrapeau(m_clG, m_clD, &b, 0x1234), kSTATUT_MACHINE);
    // When nothing was called the index is still -1, so the message falls back to entry 0 and does
    // not read before the table.
    EXPECT_EQ(gstAppel.nFonction, c.nFonction) << kNomsCalcul[gstAppel.nFonction < 0 ? 0 : gstAppel.nFonction];
    EXPECT_EQ(gstAppel.nAppels, 1);
    // Comparisons pass the whole type word, flag included. The arithmetic operators pass the bare
    // code 8 for the same operand.
    EXPECT_EQ(gstAppel.nTypeG, 0x408);
    EXPECT_EQ(gstAppel.nTypeD, 12);
    EXPECT_EQ(gstAppel.nOptions, 0x1234u);
    EXPECT_FALSE(gstAppel.bNotice);
    EXPECT_EQ(b, c.bNie ? 0 : 1);

    CAny clResultat;
    gstAppel = {};
    // The second overload gets another options word, so that a value left from the first call
    // could not satisfy the check.
    EXPECT_EQ(c.pfnValeur(m_clG, m_clD, &clResultat, 0x99), kSTATUT_MACHINE);
    EXPECT_EQ(gstAppel.nFonction, c.nFonction);
    EXPECT_EQ(gstAppel.nOptions, 0x99u);
    EXPECT_EQ(clResultat.nGetType(), 1);
    i32 n = -1;
    // A boolean value is stored as a 32-bit integer, so four bytes are read although the machine
    // answered with one.
    std::memcpy(&n, clResultat.pGetValeur(), sizeof n);
    EXPECT_EQ(n, c.bNie ? 0 : 1);
  }
}

#undef VJ_CAS

TEST_F(OperateursAnyAppels, NotAndCompareCallTheirOwnMachineFunctions) {
  signed char b = 42;
  EXPECT_EQ(nNot(m_clG, &b, 0x55), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 23);
  EXPECT_EQ(gstAppel.nTypeG, 0x408);
  EXPECT_EQ(gstAppel.nOptions, 0x55u);
  EXPECT_FALSE(gstAppel.bNotice);
  EXPECT_EQ(b, 1);

  int nOrdreLu = 0;
  EXPECT_EQ(nCompare(m_clG, m_clD, &nOrdreLu, 0x66), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 6);
  EXPECT_EQ(gstAppel.nTypeG, 0x408);
  EXPECT_EQ(gstAppel.nTypeD, 12);
  EXPECT_EQ(gstAppel.nOptions, 0x66u);
  EXPECT_EQ(nOrdreLu, -5);

  // Into a value: the order with options word 0, as a 32-bit integer.
  CAny clResultat;
  EXPECT_EQ(nCompare(m_clG, m_clD, &clResultat), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 6);
  EXPECT_EQ(gstAppel.nOptions, 0u);
  EXPECT_EQ(clResultat.nGetType(), 8);
  i32 n = 0;
  std::memcpy(&n, clResultat.pGetValeur(), sizeof n);
  EXPECT_EQ(n, -5);
}

TEST_F(OperateursAnyAppels, ArithmeticCallsItsOwnMachineFunctionWithTheTypeCodes) {
  using PFN_Arithmetique = int (*)(const CAny&, const CAny&, CAny*, unsigned int);
  const struct {
    const char* pszNom;
    PFN_Arithmetique pfn;
    int nFonction;
  } aCas[] = {
      {"nAjoute", &nAjoute, 25},     {"nAjouteEx", &nAjouteEx, 25}, {"nSoustrait", &nSoustrait, 26},
      {"nMultiplie", &nMultiplie, 27}, {"nDivise", &nDivise, 28},     {"nModulo", &nModulo, 29},
  };
  // A null operand is computed from its storage: the machine sees its code.
  m_clD.SetNull(true);
  for (const auto& c : aCas) {
    SCOPED_TRACE(c.pszNom);
    CAny clResultat;
    gstAppel = {};
    EXPECT_EQ(c.pfn(m_clG, m_clD, &clResultat, 0x77), kSTATUT_MACHINE);
    EXPECT_EQ(gstAppel.nFonction, c.nFonction);
    // Only the codes reach the machine here: 0x408 is passed as 8 and the null 0x10C as 12.
    EXPECT_EQ(gstAppel.nTypeG, 8);
    EXPECT_EQ(gstAppel.nTypeD, 12);
    EXPECT_EQ(gstAppel.nOptions, 0x77u);
    EXPECT_FALSE(gstAppel.bNotice);
    // The machine answered plain type 8. The operator adds the null flag itself because the right
    // operand is null.
    EXPECT_EQ(clResultat.nGetType(), 8 | CAny::kFLAG_NULL);
  }

  CAny clResultat;
  EXPECT_EQ(nNegatif(m_clG, &clResultat, 0x88), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 24);
  EXPECT_EQ(gstAppel.nTypeG, 8);
  EXPECT_EQ(gstAppel.nOptions, 0x88u);
  EXPECT_FALSE(gstAppel.bNotice);
  // The operand's 0x400 flag does not pass to the result, which takes the type the machine gave.
  EXPECT_EQ(clResultat.nGetType(), 8);

  // In place, with options word 0.
  CAny clValeur = m_clG;
  EXPECT_EQ(nIncrementeNumerique(&clValeur, m_clD), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 25);
  EXPECT_EQ(gstAppel.nTypeG, 8);
  EXPECT_EQ(gstAppel.nOptions, 0u);
  // The null step makes the value null. The decrement below then starts from a null value with a
  // step that is not null.
  EXPECT_EQ(clValeur.nGetType(), 8 | CAny::kFLAG_NULL);
  EXPECT_EQ(nDecrementeNumerique(&clValeur, m_clG), kSTATUT_MACHINE);
  EXPECT_EQ(gstAppel.nFonction, 26);
  EXPECT_EQ(gstAppel.nOptions, 0u);
  i32 n = 0;
  std::memcpy(&n, clValeur.pGetValeur(), sizeof n);
  // The recorder does no arithmetic, so the value read back is its fixed 77 and not a difference.
  EXPECT_EQ(n, kRESULTAT);
}

}  // namespace
}  // namespace vj
