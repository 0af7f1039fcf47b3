// The built-ins that do nothing but give their result (CTablesComposanteVM::
// s_bSansEffet): which they are, and what a run gives when their call keeps
// the run loop's resolved steps (the steps of a loop around a walk over a
// text's fields) against the same run by the handlers alone.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "include/STKLFonction.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/components/TablesComposanteVM.h"

namespace vj {
namespace {

// Of the parameter codes of a signature: a text, a list of texts, an I4.
constexpr unsigned int kTEXTE = 77;
constexpr unsigned int kLISTE = 125;
constexpr unsigned int kENTIER4 = 8;

TEST(IntegresSansEffet, LesFonctionsDeChainesSeulesEtToutesLeursSyntaxesPrennentDesValeurs) {
  const char* tabSans[] = {"Asc",      "Caract",   "ChaineOccurrence", "Complete",  "Droite",   "ExtraitChaine",
                           "Gauche",   "Inverse",  "Majuscule",        "Milieu",    "Minuscule", "Position",
                           "Remplace", "Repete",   "SansEspace",       "Taille",    "ChaineCommencePar",
                           "ChaineFinitPar"};
  const char* tabAvec[] = {"ExecuteTraitement", "Timer", "Compile", "ExceptionDeclenche", "FinProgramme",
                           "AppelDLL32", "Val", "ChargeVJL", "TypeVariable", "Dimension"};
  const auto nPosition = [](std::string_view sNom) {
    for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
      if (sNom == CTablesComposanteVM::s_pszNomFonction(p)) return p;
    }
    return -1;
  };
  int nListees = 0;
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) nListees += CTablesComposanteVM::s_bSansEffet(p) ? 1 : 0;
  EXPECT_EQ(nListees, static_cast<int>(std::size(tabSans)));
  EXPECT_FALSE(CTablesComposanteVM::s_bSansEffet(-1));
  EXPECT_FALSE(CTablesComposanteVM::s_bSansEffet(CTablesComposanteVM::kNB_FONCTIONS));
  const STKLFonction* ptab = CTablesComposanteVM::s_clGet().ptabFonction();
  for (const char* psz : tabSans) {
    const int p = nPosition(psz);
    ASSERT_GE(p, 0) << psz;
    EXPECT_TRUE(CTablesComposanteVM::s_bSansEffet(p)) << psz;
    // Every syntax's parameters are values the built-in reads: no address
    // of a variable, no object, no array it could write.
    const STKLFonction& st = ptab[p];
    ASSERT_NE(st.ptabSyntaxe, nullptr) << psz;
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const STKLSyntaxe& stSyntaxe = st.ptabSyntaxe[s];
      EXPECT_EQ(stSyntaxe.nFlags & STKLSyntaxe::kFLAG_METHODE, 0) << psz << " " << s;
      EXPECT_EQ(stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES_PLUS, 0) << psz << " " << s;
      const auto* tabType = static_cast<const unsigned int*>(stSyntaxe.ptabType);
      ASSERT_NE(tabType, nullptr) << psz << " " << s;
      for (int i = 0; i < (stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES); ++i) {
        const unsigned int n = tabType[i + 1];
        EXPECT_TRUE(n == kTEXTE || n == kLISTE || n == kENTIER4) << psz << " " << s << " parameter " << i << ": " << n;
      }
    }
  }
  for (const char* psz : tabAvec) {
    const int p = nPosition(psz);
    ASSERT_GE(p, 0) << psz;
    EXPECT_FALSE(CTablesComposanteVM::s_bSansEffet(p)) << psz;
  }
}

// What a run gave: its answer, the error reported, the result's type and
// its value (an I4's).
struct STIssue {
  bool bExecute;
  u32 nErreur;
  u16 wType;
  i32 nValeur;
  bool operator==(const STIssue&) const = default;
};
void PrintTo(const STIssue& st, std::ostream* pos) {
  *pos << (st.bExecute ? "ran" : "failed") << ", error " << st.nErreur << ", type " << st.wType << ", value "
       << st.nValeur;
}

// The entries of the instructions that the run loop runs itself, each
// replaced for a scope by a call of the handler it replaces: the loop then
// runs them by their handlers, one by one, and resolves no step.
constexpr std::array<const char*, 11> kINSTRUCTIONS_BOUCLE = {
    "Inst_PushInt",  "Inst_PushVoid", "Inst_PushVarLoc", "Inst_PushVarLocI4", "Inst_StoVarLoc",  "Inst_AddI4",
    "Inst_MulI4",    "Inst_IncVarLocI4", "Inst_Jump",    "Inst_AboveI4_If",   "Inst_Return"};
PFNINST g_tabAvant[kINSTRUCTIONS_BOUCLE.size()] = {};
template <int K>
void InstDelegue(CVM* pclVM) {
  g_tabAvant[K](pclVM);
}
template <int... K>
constexpr std::array<PFNINST, sizeof...(K)> TabDelegues(std::integer_sequence<int, K...>) {
  return {&InstDelegue<K>...};
}
class CGestionnairesSeuls {
 public:
  CGestionnairesSeuls() {
    static constexpr auto s_tab =
        TabDelegues(std::make_integer_sequence<int, static_cast<int>(kINSTRUCTIONS_BOUCLE.size())>());
    for (std::size_t k = 0; k < kINSTRUCTIONS_BOUCLE.size(); ++k) {
      const int nOpcode = nChercheOpcode(GENERATION_17_N, kINSTRUCTIONS_BOUCLE[k]);
      EXPECT_GE(nOpcode, 0) << kINSTRUCTIONS_BOUCLE[k];
      g_tabAvant[k] = gpTabInst_17_N[static_cast<u8>(nOpcode)].load();
      m_tab.push_back(std::make_unique<test::CEntreeRemplacee>(gpTabInst_17_N, static_cast<u8>(nOpcode), s_tab[k]));
    }
  }

 private:
  std::vector<std::unique_ptr<test::CEntreeRemplacee>> m_tab;
};

class IntegresSansEffetAssembles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clShop.bAjouteMachine()); }
  void TearDown() override { m_env.m_clThread.LibereComposante(); }
  STIssue stIssue(test::CProgrammeAsm& p) {
    const int nNiveaux = m_vm->nGetNbNiveaux();
    STIssue st{p.bExecute(m_vm.pcl()), 0, 0, 0};
    st.nErreur = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
    if (st.nErreur == 0) st.nErreur = m_vm->pclGetErreur()->nGetUserErrorCode();
    if (st.nErreur == 0) {
      st.wType = p.clResultat().wGetTypeMasque();
      st.nValeur = st.wType == 8 ? p.clResultat().Lit<i32>() : 0;
    }
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_vm->DepileVersNiveau(nNiveaux);
    return st;
  }
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  test::CEnvironnementVM m_env;
  test::CShopComposantesTest m_clShop;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

// A counted loop over the fields of "ab;c;;def;g" (each turn a walk step of
// ExtraitChaine, its field stored in a local, then Taille of the field
// folded into s = 10 s + length), in both widths, the walk started by the
// first rank or not started at all (the walk's error at the first step),
// the loop's test against a constant or a local, and the loop's own steps
// (its test, the sum, the increment) resolved around each call: the same
// issue as the handlers alone give, and the expected value.
TEST_F(IntegresSansEffetAssembles, UnParcoursDeChampsDansUneBoucleDonneCeQueDonnentLesGestionnaires) {
  struct STCas {
    const char* pszChaine;   // the locals' type
    const char* pszPremier;  // the walk's first rank
    const char* pszFin;      // what the loop's counter is compared with
    STIssue stAttendu;
  };
  constexpr u32 kERR_PAS_DE_PARCOURS_AVANT = 1113;
  const STCas tab[] = {
      {"DSTRW", "-2147483648", "PushInt 5", {true, 0, 8, 21031}},
      {"DSTRA", "-2147483648", "PushInt 5", {true, 0, 8, 21031}},
      {"DSTRW", "-2147483648", "PushVarLocI4 n", {true, 0, 8, 2103}},
      {"DSTRA", "-2147483648", "PushVarLocI4 n", {true, 0, 8, 2103}},
      {"DSTRW", "-2147483647", "PushInt 5", {true, kERR_PAS_DE_PARCOURS_AVANT, 0, 0}},
      {"DSTRA", "-2147483647", "PushInt 5", {true, kERR_PAS_DE_PARCOURS_AVANT, 0, 0}},
  };
  for (const STCas& c : tab) {
    const std::string sType = c.pszChaine;
    test::CProgrammeAsm p(
        ".locale t " + sType + "\n.locale a " + sType + "\n.locale r " + sType +
        "\n.locale i I4\n.locale k I4\n.locale s I4\n.locale n I4\n"
        "    PushStrW \"ab;c;;def;g\"\n    StoVarLoc t\n    PushStrW \";\"\n    StoVarLoc a\n"
        "    PushInt " + c.pszPremier + "\n    StoVarLoc k\n    PushInt 0\n    StoVarLoc s\n"
        "    PushInt 4\n    StoVarLoc n\n    PushInt 1\n    StoVarLoc i\n"
        "boucle:\n    PushVarLocI4 i\n    " + c.pszFin + "\n    AboveI4_If corps\n    PushVarLocI4 s\n    Return\n"
        "corps:\n"
        "    PushVoid\n    PushVarLoc t\n    PushVarLocI4 k\n    PushVarLoc a\n    PushInt 3\n"
        "    Fonction ExtraitChaine 1\n    StoVarLoc r\n    PushInt -2147483647\n    StoVarLoc k\n"
        "    PushVoid\n    PushVarLoc r\n    PushInt 1\n    Fonction Taille 0\n"
        "    PushVarLocI4 s\n    PushInt 10\n    MulI4\n    AddI4\n    StoVarLoc s\n"
        "    IncVarLocI4 i\n    Jump boucle\n");
    ASSERT_EQ(p.sErreur(), "") << c.pszChaine << " " << c.pszPremier << " " << c.pszFin;
    const STIssue stRapide = stIssue(p);
    STIssue stGestionnaires{};
    {
      CGestionnairesSeuls clSeuls;
      stGestionnaires = stIssue(p);
    }
    EXPECT_EQ(stRapide, stGestionnaires) << c.pszChaine << " " << c.pszPremier << " " << c.pszFin;
    EXPECT_EQ(stRapide, c.stAttendu) << c.pszChaine << " " << c.pszPremier << " " << c.pszFin;
  }
}

}  // namespace
}  // namespace vj
