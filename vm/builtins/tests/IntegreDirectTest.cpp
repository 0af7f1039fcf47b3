// The direct road of the machine's own built-ins (vm/Source/vmIntegreDirect.cpp)
// against the general road: assembled walks over the fields of texts, run
// once as they come (the direct road takes every step it can) and once with
// a hand-over of the stubs' own in place (the direct road then stands
// aside), must give the same fields, end marker, errors and blocks, and
// the known answers; the steps the direct road took are counted by the
// machine. The road's step on the component object, from two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {
namespace {

constexpr const char* kPREMIER = "-2147483648";
constexpr const char* kSUIVANT = "-2147483647";
constexpr const char* kPRECEDENT = "-2147483646";
constexpr const char* kDERNIER = "-2147483645";
constexpr u32 kERR_PAS_DE_PARCOURS_AVANT = 1113;
constexpr u32 kERR_PAS_DE_PARCOURS_ARRIERE = 1115;

// The stubs' hand-over by the shared road: the direct road takes no call
// while it is in place. It notes, for the machine gpclObservee, the calls
// whose two texts (the slots of the text and the separator, under the
// top) are not each held by its slot, as the general road holds them.
CVM* gpclObservee = nullptr;
int gnTextesNonTenus = 0;
void RetourPartage(STKLAppel* pstAppel, void* pValeur, unsigned int nCode) {
  if (gpclObservee != nullptr) {
    const CSLevel* pclTexte = gpclObservee->pclGetNiveau(3);
    const CSLevel* pclSeparateur = gpclObservee->pclGetNiveau(1);
    const auto bTenu = [](const CSLevel* pcl) {
      return pcl != nullptr && ((pcl->wGetTypeMasque() != 16 && pcl->wGetTypeMasque() != 19) || pcl->bProprietaire());
    };
    if (!bTenu(pclTexte) || !bTenu(pclSeparateur)) ++gnTextesNonTenus;
  }
  CStubsComposanteVM::s_RetourMachine(pstAppel, pValeur, nCode);
}

class IntegreDirect : public ::testing::Test {
 protected:
  test::CUnSeulThread m_clUnSeul;  // the direct walks are one thread's
  void SetUp() override { ASSERT_TRUE(m_clShop.bAjouteMachine()); }
  void TearDown() override {
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    m_env.m_clThread.LibereComposante();
  }
  // What a run gave: success, the error's code, the accumulated text.
  struct STIssue {
    bool bSucces = false;
    u32 nErreur = 0;
    std::wstring sTexte;
    u64 nDirects = 0;    // the calls the direct road made
    u64 nEmpruntes = 0;  // those of them whose texts the run loop lent
    bool operator==(const STIssue& o) const {
      return bSucces == o.bSucces && nErreur == o.nErreur && sTexte == o.sTexte;
    }
    friend void PrintTo(const STIssue& st, std::ostream* pos) {
      *pos << (st.bSucces ? "success" : "failure") << ", error " << st.nErreur << ", \"";
      for (wchar_t c : st.sTexte) {
        if (c >= 32 && c < 127) {
          *pos << static_cast<char>(c);
        } else {
          *pos << "\\u" << static_cast<u32>(c);
        }
      }
      *pos << "\", " << st.nDirects << " direct, " << st.nEmpruntes << " lent";
    }
  };
  STIssue stExecute(const std::string& sCode, bool bGeneral) {
    STIssue st;
    CStubsComposanteVM::ms_pfnRetour = bGeneral ? &RetourPartage : &CStubsComposanteVM::s_RetourMachine;
    const int nVivants = m_alloc.nBlocsVivants();
    {
      test::CProgrammeAsm p(sCode);
      EXPECT_EQ(p.sErreur(), "") << sCode;
      const int nNiveaux = m_vm->nGetNbNiveaux();
      const u64 nAvant = m_vm->nGetAppelsIntegresDirects();
      const u64 nEmpruntesAvant = m_vm->nGetAppelsEmpruntes();
      st.bSucces = p.bExecute(m_vm.pcl());
      st.nDirects = m_vm->nGetAppelsIntegresDirects() - nAvant;
      st.nEmpruntes = m_vm->nGetAppelsEmpruntes() - nEmpruntesAvant;
      // A built-in's error is the thread's (the library's error object).
      st.nErreur = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
      if (st.nErreur == 0) st.nErreur = m_vm->pclGetErreur()->nGetUserErrorCode();
      const CSLevel& cl = p.clResultat();
      if (st.nErreur == 0 && cl.wGetTypeMasque() == 16 && cl.pGetPointeur() != nullptr) {
        const auto* psz = static_cast<const wchar_t*>(cl.pGetPointeur());
        st.sTexte.assign(psz, strblock::Header(psz)->nLength / sizeof(wchar_t));
      }
      m_vm->RAZ();
      m_env.m_clThread.m_clErreur.RAZ();
      m_env.m_clThread.m_nEtatException = 0;
      m_vm->DepileVersNiveau(nNiveaux);
    }
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    EXPECT_EQ(m_alloc.nBlocsVivants(), nVivants) << sCode << (bGeneral ? " (general)" : " (direct)");
    return st;
  }
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  test::CEnvironnementVM m_env;
  test::CShopComposantesTest m_clShop;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

// A walk program: locals t and u (the texts), a (the separator), r (the
// field) of type sType, the wide accumulator c; the prologue, then n turns
// of the body, then c. Each step appends its field and "|" to c.
std::string sProgramme(const std::string& sType, const std::string& sPrologue, int n, const std::string& sCorps) {
  return ".locale t " + sType + "\n.locale u " + sType + "\n.locale a " + sType + "\n.locale r " + sType +
         "\n.locale c DSTRW\n.locale i I4\n.locale k I4\n.locale j I4\n.locale n I4\n" + sPrologue +
         "    PushStrW \"\"\n    StoVarLoc c\n    PushInt " + std::to_string(n) +
         "\n    StoVarLoc n\n    PushInt 1\n    StoVarLoc i\n"
         "boucle:\n    PushVarLocI4 i\n    PushVarLocI4 n\n    AboveI4_If corps\n    PushVarLoc c\n    Return\n"
         "corps:\n" +
         sCorps + "    IncVarLocI4 i\n    Jump boucle\n";
}
// One step of the walk over text x by rank local y into r, appended to c;
// then y takes the next step's rank.
std::string sPas(const char* x, const char* y, const char* pszSuite = kSUIVANT) {
  return std::string("    PushVoid\n    PushVarLoc ") + x + "\n    PushVarLocI4 " + y +
         "\n    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n    StoVarLoc r\n"
         "    PushVarLoc c\n    PushVarLoc r\n    Add\n    PushStrW \"|\"\n    Add\n    StoVarLoc c\n"
         "    PushInt " + pszSuite + "\n    StoVarLoc " + y + "\n";
}
// The same step with the rank a constant (PushInt), the text pushed by
// the push given (a local's, or a variable's found by reference).
std::string sPasRang(const std::string& sPousseTexte, const char* pszRang) {
  return "    PushVoid\n" + sPousseTexte + "    PushInt " + pszRang +
         "\n    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n    StoVarLoc r\n"
         "    PushVarLoc c\n    PushVarLoc r\n    Add\n    PushStrW \"|\"\n    Add\n    StoVarLoc c\n";
}
std::string sPose(const char* x, const std::string& sTexte) {
  return "    PushStrW \"" + sTexte + "\"\n    StoVarLoc " + x + "\n";
}

TEST_F(IntegreDirect, WalksGiveTheGeneralRoadsFieldsMarkerAndErrors) {
  const std::wstring m(chaine::kEOT_W);  // the end marker
  const std::string sLong = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "abcdefghi;";
    return s;
  }();
  const std::wstring sLongChamps = [&] {
    std::wstring s;
    for (int i = 0; i < 40; ++i) s += L"abcdefghi|";
    return s + L"|";
  }();
  // Fields of every length from 0 to 70 units, each of letters in turn
  // (the field's copy by widths of 4 to 32 bytes and beyond).
  std::string sLongueurs;
  std::wstring sLongueursChamps;
  for (int n = 0; n <= 70; ++n) {
    for (int i = 0; i < n; ++i) {
      sLongueurs += static_cast<char>('a' + (i + n) % 26);
      sLongueursChamps += static_cast<wchar_t>(L'a' + (i + n) % 26);
    }
    if (n < 70) sLongueurs += ';';
    sLongueursChamps += L'|';
  }
  struct STCas {
    std::string sNom;
    std::string sPrologue;
    int nTours;
    std::string sCorps;
    STIssue stAttendu;
    u64 nDirectsAttendus;  // the steps the direct road takes (not those that raise an error)
    // Those of them whose texts were lent (the text's push a local's
    // PushVarLoc, then the rank, the separator's PushVarLoc, the count and
    // the call): all of them unless given.
    int nEmpruntesAttendus = -1;
  };
  auto Marche = [&](const std::string& sTexte, const std::string& sSeparateur) {
    return sPose("t", sTexte) + sPose("a", sSeparateur) + "    PushInt " + kPREMIER + "\n    StoVarLoc k\n";
  };
  const std::vector<STCas> tab = {
      {"fields", Marche("ab;c;;def;g", ";"), 6, sPas("t", "k"), {true, 0, L"ab|c||def|g|" + m + L"|"}, 6},
      {"past the end", Marche("ab;c", ";"), 4, sPas("t", "k"), {true, kERR_PAS_DE_PARCOURS_AVANT, L""}, 3},
      {"empty fields", Marche(";;;", ";"), 5, sPas("t", "k"), {true, 0, L"||||" + m + L"|"}, 5},
      {"separators at both ends", Marche(";a;b;", ";"), 5, sPas("t", "k"), {true, 0, L"|a|b||" + m + L"|"}, 5},
      {"no separator", Marche("abc", ";"), 2, sPas("t", "k"), {true, 0, L"abc|" + m + L"|"}, 2},
      {"empty text", Marche("", ";"), 2, sPas("t", "k"), {true, 0, L"|" + m + L"|"}, 2},
      {"separator of two", Marche("a::b::::c:", "::"), 5, sPas("t", "k"), {true, 0, L"a|b||c:|" + m + L"|"}, 5},
      {"separator of three", Marche("x<->y<-><->", "<->"), 5, sPas("t", "k"), {true, 0, L"x|y|||" + m + L"|"}, 5},
      {"characters above 127", Marche("\\u00e9t\\u00e9;\\u00e0", ";"), 3, sPas("t", "k"),
       {true, 0, L"\u00e9t\u00e9|\u00e0|" + m + L"|"}, 3},
      {"long text", Marche(sLong, ";"), 42, sPas("t", "k"), {true, 0, sLongChamps + m + L"|"}, 42},
      {"fields of 0 to 70 units", Marche(sLongueurs, ";"), 72, sPas("t", "k"),
       {true, 0, sLongueursChamps + m + L"|"}, 72},
      {"not started", sPose("t", "a;b") + sPose("a", ";") + "    PushInt " + kSUIVANT + "\n    StoVarLoc k\n", 1,
       sPas("t", "k"), {true, kERR_PAS_DE_PARCOURS_AVANT, L""}, 0},
      // Backward: the last field first, then the previous ones.
      {"backward", Marche("ab;c;d", ";") + "    PushInt " + kDERNIER + "\n    StoVarLoc k\n", 4,
       sPas("t", "k", kPRECEDENT), {true, 0, L"d|c|ab|" + m + L"|"}, 4},
      {"backward step of a forward walk", Marche("ab;c", ";"), 2, sPas("t", "k", kPRECEDENT),
       {true, kERR_PAS_DE_PARCOURS_ARRIERE, L""}, 1},
      // The text changed between two steps: its walk is another text's,
      // which has none.
      {"text changed", Marche("a;b;c", ";"), 2, sPas("t", "k") + sPas("t", "k") + sPose("t", "x;y"),
       {true, kERR_PAS_DE_PARCOURS_AVANT, L""}, 2},
      // Two walks in turns, each with its own rank.
      {"two walks in turns",
       Marche("a;b;c", ";") + sPose("u", "1;22") + "    PushInt " + kPREMIER + "\n    StoVarLoc j\n", 3,
       sPas("t", "k") + sPas("u", "j"), {true, 0, L"a|1|b|22|c|" + m + L"|"}, 6},
      // A rank that is not a walk's, and a separator of the other width:
      // the general road.
      {"rank", sPose("t", "a;bc;d") + sPose("a", ";") + "    PushInt 2\n    StoVarLoc k\n", 1, sPas("t", "k", "2"),
       {true, 0, L"bc|"}, 0},
      // The rank a constant: the same road.
      {"constant rank", sPose("t", "ab;c") + sPose("a", ";"), 1,
       sPasRang("    PushVarLoc t\n", kPREMIER) + sPasRang("    PushVarLoc t\n", kSUIVANT) +
           sPasRang("    PushVarLoc t\n", kSUIVANT) + sPasRang("    PushVarLoc t\n", kSUIVANT),
       {true, kERR_PAS_DE_PARCOURS_AVANT, L""}, 3},
      {"constant rank to the marker", sPose("t", "ab;c") + sPose("a", ";"), 1,
       sPasRang("    PushVarLoc t\n", kPREMIER) + sPasRang("    PushVarLoc t\n", kSUIVANT) +
           sPasRang("    PushVarLoc t\n", kSUIVANT),
       {true, 0, L"ab|c|" + m + L"|"}, 3},
      // The text found by reference, then pushed: its slot holds its share
      // (nothing lent), the step the direct road's.
      {"text by reference", sPose("t", "ab;c") + sPose("a", ";"), 1,
       sPasRang("    C16_FindVarLoc t\n    PushVar\n", kPREMIER) +
           sPasRang("    C16_FindVarLoc t\n    PushVar\n", kSUIVANT) +
           sPasRang("    C16_FindVarLoc t\n    PushVar\n", kSUIVANT),
       {true, 0, L"ab|c|" + m + L"|"}, 3, 0},
      // The text changed by the step's own result (r is t): the lent text
      // is read before the store.
      {"result into the text", Marche("a;b;c", ";"), 2,
       "    PushVoid\n    PushVarLoc t\n    PushVarLocI4 k\n    PushVarLoc a\n    PushInt 3\n"
       "    Fonction ExtraitChaine 1\n    StoVarLoc t\n    PushVarLoc c\n    PushVarLoc t\n    Add\n"
       "    PushStrW \"|\"\n    Add\n    StoVarLoc c\n    PushInt -2147483647\n    StoVarLoc k\n",
       {true, kERR_PAS_DE_PARCOURS_AVANT, L""}, 1},
      // One local as text and separator.
      {"text as separator", sPose("a", ";") + "    PushInt " + kPREMIER + "\n    StoVarLoc k\n", 3,
       "    PushVoid\n    PushVarLoc a\n    PushVarLocI4 k\n    PushVarLoc a\n    PushInt 3\n"
       "    Fonction ExtraitChaine 1\n    StoVarLoc r\n    PushVarLoc c\n    PushVarLoc r\n    Add\n"
       "    PushStrW \"|\"\n    Add\n    StoVarLoc c\n    PushInt -2147483647\n    StoVarLoc k\n",
       {true, 0, L"||" + m + L"|"}, 3},
  };
  // A first call makes the thread's entry of the machine's component (the
  // direct road takes a call only once it is there).
  stExecute(" PushVoid\n PushStrW \"a;b\"\n PushInt 1\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return", false);
  for (const char* pszType : {"DSTRA", "DSTRW"}) {
    for (const STCas& c : tab) {
      const std::string sCode = sProgramme(pszType, c.sPrologue, c.nTours, c.sCorps);
      const STIssue stDirect = stExecute(sCode, false);
      gpclObservee = m_vm.pcl();
      gnTextesNonTenus = 0;
      const STIssue stGeneral = stExecute(sCode, true);
      gpclObservee = nullptr;
      // (The texts lent to the direct road are held once it stands aside.)
      EXPECT_EQ(gnTextesNonTenus, 0) << c.sNom << " " << pszType;
      const std::string sNom = c.sNom + " " + pszType;
      EXPECT_EQ(stDirect, stGeneral) << sNom;
      EXPECT_EQ(stDirect, c.stAttendu) << sNom;
      EXPECT_EQ(stGeneral.nDirects, 0u) << sNom;
      EXPECT_EQ(stDirect.nDirects, c.nDirectsAttendus) << sNom;
      EXPECT_EQ(stDirect.nEmpruntes, c.nEmpruntesAttendus < 0 ? c.nDirectsAttendus
                                                              : static_cast<u64>(c.nEmpruntesAttendus))
          << sNom;
      EXPECT_EQ(stGeneral.nEmpruntes, 0u) << sNom;
    }
  }
  // Texts of two widths (an 8-bit text, a wide separator): the general road.
  const std::string sMixte = ".locale t DSTRA\n.locale a DSTRW\n.locale r DSTRW\n.locale k I4\n" + sPose("t", "p;q") +
                             sPose("a", ";") + "    PushVoid\n    PushVarLoc t\n    PushInt " + kPREMIER +
                             "\n    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n    Return\n";
  const STIssue stMixte = stExecute(sMixte, false);
  EXPECT_EQ(stMixte, stExecute(sMixte, true));
  EXPECT_EQ(stMixte, (STIssue{true, 0, L"p"}));
  EXPECT_EQ(stMixte.nDirects, 0u);
}

// A walk program whose loop keeps its steps from turn to turn (no handler
// but the call, whose direct road proves it changed nothing the steps
// read): the call block then runs as one resolved step from the second
// turn on, and the stores after the call as well. Locals as sProgramme's
// (and b, x, q of type sType, o of the other string type, v an I8); the
// prologue, then n turns of the body, then local sResultat, converted to
// the wide c (after the loop) and given back.
std::string sProgrammeGarde(const std::string& sType, const std::string& sPrologue, int n, const std::string& sCorps,
                            const char* pszResultat = "r") {
  const char* pszAutre = sType == "DSTRA" ? "DSTRW" : "DSTRA";
  return ".locale t " + sType + "\n.locale u " + sType + "\n.locale a " + sType + "\n.locale b " + sType +
         "\n.locale x " + sType + "\n.locale r " + sType + "\n.locale q " + sType + "\n.locale o " + pszAutre +
         "\n.locale v I8\n.locale c DSTRW\n.locale i I4\n.locale k I4\n.locale j I4\n.locale n I4\n" + sPrologue +
         "    PushInt " + std::to_string(n) +
         "\n    StoVarLoc n\n    PushInt 1\n    StoVarLoc i\n"
         "boucle:\n    PushVarLocI4 i\n    PushVarLocI4 n\n    AboveI4_If corps\n    PushVarLoc " +
         pszResultat + "\n    StoVarLoc c\n    PushVarLoc c\n    Return\n"
         "corps:\n" +
         sCorps + "    IncVarLocI4 i\n    Jump boucle\n";
}
// One step over text x by rank local y (or, pszConstante given, the rank
// that constant) at separator local a into local pszChamp, then y takes the
// next step's rank: the loop's own instructions around the call.
std::string sPasGarde(const char* x, const char* y, const char* pszChamp = "r", const char* pszConstante = nullptr) {
  const std::string sRang = pszConstante != nullptr ? std::string("    PushInt ") + pszConstante + "\n"
                                                    : std::string("    PushVarLocI4 ") + y + "\n";
  return std::string("    PushVoid\n    PushVarLoc ") + x + "\n" + sRang +
         "    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n    PushInt " + kSUIVANT +
         "\n    StoVarLoc " + y + "\n    StoVarLoc " + pszChamp + "\n";
}

// The walk whose call block is a resolved step, the stores after the call
// as well (the next rank into an I4 local, the field into a string local),
// both widths: each count of turns gives the field of its rank (then the
// marker, then the error past it) as the general road gives it, every step
// on the direct road with its texts lent, no block left behind; also the
// separator's local or the text changed between two steps, two walks in
// turns, the field into a local of the other type, stored first or with
// the next rank before the end of the loop's body, and every budget of
// steps.
TEST_F(IntegreDirect, AWalksResolvedCallBlockGivesEveryFieldTheMarkerAndTheErrors) {
  const std::wstring m(chaine::kEOT_W);
  const std::wstring e(L"<1113>");  // the walk's error (past the marker, a text without a walk)
  stExecute(" PushVoid\n PushStrW \"a;b\"\n PushInt 1\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return", false);
  auto Marche = [&](const std::string& sTexte, const std::string& sSeparateur) {
    return sPose("t", sTexte) + sPose("a", sSeparateur) + "    PushInt " + kPREMIER + "\n    StoVarLoc k\n";
  };
  struct STCas {
    std::string sNom;
    std::string sPrologue;
    std::string sCorps;
    const char* pszResultat;
    // What n turns give, n from 1: a text, or e for the walk's error
    // (1113); and the direct steps a turn (the turn of the error has one
    // fewer).
    std::vector<std::wstring> tabAttendu;
    int nDirectsParTour = 1;
  };
  const std::vector<STCas> tab = {
      {"fields", Marche("ab;c;;def;g", ";"), sPasGarde("t", "k"), "r", {L"ab", L"c", L"", L"def", L"g", m, e}},
      {"empty fields", Marche(";;", ";"), sPasGarde("t", "k"), "r", {L"", L"", L"", m, e}},
      {"separators at both ends", Marche(";a;b;", ";"), sPasGarde("t", "k"), "r", {L"", L"a", L"b", L"", m, e}},
      {"separator of two", Marche("a::b::::c:", "::"), sPasGarde("t", "k"), "r", {L"a", L"b", L"", L"c:", m, e}},
      {"separator of three", Marche("<->x<->y<->", "<->"), sPasGarde("t", "k"), "r", {L"", L"x", L"y", L"", m, e}},
      {"no separator", Marche("abc", ";"), sPasGarde("t", "k"), "r", {L"abc", m, e}},
      // The rank a constant, the first one at the first turn (the branch
      // taken when i is not 1), then the next: the same walk.
      {"constant rank", Marche("ab;c", ";"),
       std::string("    PushVarLocI4 i\n    PushInt 1\n    EquI4_If suivant\n") + sPasGarde("t", "k", "r", kPREMIER) +
           "    Jump fin\nsuivant:\n" + sPasGarde("t", "k", "r", kSUIVANT) + "fin:\n",
       "r", {L"ab", L"c", m, e}},
      // The separator's local changed between two steps: ";" then ":" then
      // ";" (a and b exchanged through x at each turn).
      {"separator changed", Marche("a;b:c;d:e", ";") + sPose("b", ":"),
       sPasGarde("t", "k") + "    PushVarLoc a\n    StoVarLoc x\n    PushVarLoc b\n    StoVarLoc a\n"
                             "    PushVarLoc x\n    StoVarLoc b\n",
       "r", {L"a", L"b", L"c", L"d", L"e", m, e}},
      // The text changed between two steps (u stored into t after the
      // first): its walk is another text's, which has none.
      {"text changed", Marche("a;b;c", ";") + sPose("u", "x;y"),
       sPasGarde("t", "k") + "    PushVarLoc u\n    StoVarLoc t\n", "r", {L"a", e}},
      // Two walks in turns, each with its own rank, the field of each in
      // its own local.
      {"two walks, the first", Marche("a;b;c", ";") + sPose("u", "1;22") + "    PushInt " + kPREMIER + "\n    StoVarLoc j\n",
       sPasGarde("t", "k") + sPasGarde("u", "j", "q"), "r", {L"a", L"b", L"c"}, 2},
      {"two walks, the second", Marche("a;b;c", ";") + sPose("u", "1;22") + "    PushInt " + kPREMIER + "\n    StoVarLoc j\n",
       sPasGarde("t", "k") + sPasGarde("u", "j", "q"), "q", {L"1", L"22", m}, 2},
      // One local as text and separator.
      {"text as separator", sPose("a", ";") + "    PushInt " + kPREMIER + "\n    StoVarLoc k\n", sPasGarde("a", "k"),
       "r", {L"", L"", m, e}},
      // The field stored into a local of the other string type: that
      // store's step declines at each turn (the handler converts).
      {"field of the other type", Marche("ab;;c", ";"), sPasGarde("t", "k", "o"), "o", {L"ab", L"", L"c", m, e}},
      // The field stored first, then the next rank just before the end of
      // the loop's body (the store's own step with the increment, the jump
      // and the test); and the next rank stored into an I8 local too.
      {"field stored first", Marche("ab;;c", ";"),
       std::string("    PushVoid\n    PushVarLoc t\n    PushVarLocI4 k\n    PushVarLoc a\n    PushInt 3\n") +
           "    Fonction ExtraitChaine 1\n    StoVarLoc r\n    PushInt " + kSUIVANT + "\n    StoVarLoc v\n"
           "    PushInt " + kSUIVANT + "\n    StoVarLoc k\n",
       "r", {L"ab", L"", L"c", m, e}},
  };
  for (const char* pszType : {"DSTRA", "DSTRW"}) {
    for (const STCas& c : tab) {
      for (std::size_t n = 1; n <= c.tabAttendu.size(); ++n) {
        const std::string sCode = sProgrammeGarde(pszType, c.sPrologue, static_cast<int>(n), c.sCorps, c.pszResultat);
        const std::string sNom = c.sNom + " " + pszType + ", " + std::to_string(n) + " turns";
        const STIssue stDirect = stExecute(sCode, false);
        gpclObservee = m_vm.pcl();
        gnTextesNonTenus = 0;
        const STIssue stGeneral = stExecute(sCode, true);
        gpclObservee = nullptr;
        EXPECT_EQ(gnTextesNonTenus, 0) << sNom;
        EXPECT_EQ(stDirect, stGeneral) << sNom;
        const std::wstring& sAttendu = c.tabAttendu[n - 1];
        const bool bErreurAttendue = sAttendu == e;
        EXPECT_EQ(stDirect, (STIssue{true, bErreurAttendue ? kERR_PAS_DE_PARCOURS_AVANT : 0u,
                                     bErreurAttendue ? std::wstring() : sAttendu}))
            << sNom;
        const u64 nDirects = static_cast<u64>(c.nDirectsParTour) * n - (bErreurAttendue ? 1 : 0);
        EXPECT_EQ(stDirect.nDirects, nDirects) << sNom;
        EXPECT_EQ(stDirect.nEmpruntes, nDirects) << sNom;
        EXPECT_EQ(stGeneral.nDirects, 0u) << sNom;
      }
    }
    // Every budget of steps up to the whole run: nothing left behind, the
    // next call meets nothing, the whole run the last field's.
    const std::string sCode = sProgrammeGarde(pszType, Marche("ab;c;;d", ";"), 5, sPasGarde("t", "k"));
    bool bEntier = false;
    for (int nBudget = 0; nBudget <= 200 && !bEntier; ++nBudget) {
      m_vm->SetBudgetPas(nBudget);
      const STIssue st = stExecute(sCode, false);
      m_vm->SetBudgetPas(-1);
      EXPECT_EQ(stExecute(" PushVoid\n PushStrW \"a;b\"\n PushInt 2\n PushStrW \";\"\n PushInt 3\n"
                          " Fonction ExtraitChaine 1\n Return",
                          false),
                (STIssue{true, 0, L"b"}))
          << pszType << " budget " << nBudget;
      if (st.bSucces && st.nErreur == 0 && st.sTexte == m) {
        bEntier = true;
        EXPECT_EQ(st.nDirects, 5u) << pszType << " budget " << nBudget;
        EXPECT_EQ(st.nEmpruntes, 5u) << pszType << " budget " << nBudget;
      }
    }
    EXPECT_TRUE(bEntier) << pszType;
  }
}

// A walk run under every budget of steps up to its whole run: the budget
// that ends the run at a step's call, with its call block pushed (its texts
// lent when a step is left to take), leaves no block behind, the stack at
// its level and nothing that the next call meets; the whole run gives every
// field and the marker.
TEST_F(IntegreDirect, AWalkEndedByItsBudgetAtAnyStepLeavesNothingBehind) {
  const std::wstring m(chaine::kEOT_W);
  stExecute(" PushVoid\n PushStrW \"a;b\"\n PushInt 1\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return", false);
  for (const char* pszType : {"DSTRA", "DSTRW"}) {
    const std::string sCode =
        sProgramme(pszType, sPose("t", "ab;c;;d") + sPose("a", ";") + "    PushInt " + kPREMIER + "\n    StoVarLoc k\n",
                   5, sPas("t", "k"));
    bool bEntier = false;
    for (int nBudget = 0; nBudget <= 200 && !bEntier; ++nBudget) {
      m_vm->SetBudgetPas(nBudget);
      const STIssue st = stExecute(sCode, false);
      m_vm->SetBudgetPas(-1);
      // The next call, of texts of its own on the general road (a rank not
      // a walk's), meets nothing that run left: it takes no holder more.
      EXPECT_EQ(stExecute(" PushVoid\n PushStrW \"a;b\"\n PushInt 2\n PushStrW \";\"\n PushInt 3\n"
                          " Fonction ExtraitChaine 1\n Return",
                          false),
                (STIssue{true, 0, L"b"}))
          << pszType << " budget " << nBudget;
      if (st.sTexte == L"ab|c||d|" + m + L"|") {
        bEntier = true;
        EXPECT_EQ(st.nDirects, 5u) << pszType << " budget " << nBudget;
        EXPECT_EQ(st.nEmpruntes, 5u) << pszType << " budget " << nBudget;
      }
    }
    EXPECT_TRUE(bEntier) << pszType;
  }
}

// The road's step on the machine's component object: the walk's step of
// ExtraitChaine when it raises nothing; a step that would raise the walk's
// error, or a call that is not a walk's step at one separator, does nothing
// (no error, no record) and says so. Two threads walk their own long texts
// on the one object, each a hundred times.
class IntegreDirectComposante : public test::ComposanteVM {};

TEST_F(IntegreDirectComposante, TheStepRaisesNothingAndWalksFromTwoThreads) {
  constexpr int kPREMIER_RANG = -2147483647 - 1;
  constexpr int kSUIVANT_RANG = -2147483647;
  CXYString<char> strT("ab;;c;");
  CXYString<char> strSep(";");
  CXYString<wchar_t> strSepW(L";");
  const STManipAUB stT{strT.pszGetBuffer(), 19, 0};
  const STManipAUB stSep{strSep.pszGetBuffer(), 19, 0};
  const STManipAUB stSepW{strSepW.pszGetBuffer(), 16, 0};
  {
    CResultatStub r;
    EXPECT_FALSE(m_pcl->bPasParcoursSansErreur(&stT, kSUIVANT_RANG, &stSep, r));  // no walk
    EXPECT_FALSE(m_pcl->bPasParcoursSansErreur(&stT, 2, &stSep, r));              // not a walk's rank
    EXPECT_FALSE(m_pcl->bPasParcoursSansErreur(&stT, kPREMIER_RANG, &stSepW, r));  // two widths
    EXPECT_EQ(r.m_eGenre, CResultatStub::AUCUN);
    EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  }
  std::vector<std::wstring> tabVu;
  for (int nRang = kPREMIER_RANG; tabVu.size() < 5; nRang = kSUIVANT_RANG) {
    CResultatStub r;
    EXPECT_TRUE(m_pcl->bPasParcoursSansErreur(&stT, nRang, &stSep, r));
    tabVu.push_back(test::sTexte(r));
  }
  EXPECT_EQ(tabVu, (std::vector<std::wstring>{L"ab", L"", L"c", L"", chaine::kEOT_W}));
  {
    // The marker's step freed the record: the next one would raise 1113.
    CResultatStub r;
    EXPECT_FALSE(m_pcl->bPasParcoursSansErreur(&stT, kSUIVANT_RANG, &stSep, r));
  }
  std::vector<std::thread> tabThread;
  std::vector<std::wstring> tabIssue(2);
  for (int t = 0; t < 2; ++t) {
    tabThread.emplace_back([&, t] {
      std::string s;
      std::wstring sAttendu;
      for (int i = 0; i < 300; ++i) {
        s += t == 0 ? "pq;" : "xyz;";
        sAttendu += t == 0 ? L"pq|" : L"xyz|";
      }
      sAttendu += std::wstring(L"|") + chaine::kEOT_W + L"|";
      CXYString<char> strTexte(s.c_str());
      const STManipAUB stTexte{strTexte.pszGetBuffer(), 19, 0};
      for (int nFois = 0; nFois < 100 && tabIssue[static_cast<std::size_t>(t)].empty(); ++nFois) {
        std::wstring sVu;
        for (int i = 0; i <= 301; ++i) {
          CResultatStub r;
          if (!m_pcl->bPasParcoursSansErreur(&stTexte, i == 0 ? kPREMIER_RANG : kSUIVANT_RANG, &stSep, r)) {
            sVu += L"<refused>";
            break;
          }
          sVu += test::sTexte(r) + L"|";
        }
        if (sVu != sAttendu) tabIssue[static_cast<std::size_t>(t)] = sVu;
      }
    });
  }
  for (std::thread& cl : tabThread) cl.join();
  EXPECT_EQ(tabIssue[0], L"");
  EXPECT_EQ(tabIssue[1], L"");
}

// Two threads stepping one walk of one text on the one object (the step
// the direct road takes, its field given as its place in the text): each
// step is taken whole under the walk's lock, so that the two threads share
// the fields out, each field to one of them, in the text's order for each,
// and the marker to one, the steps after it refused.
TEST_F(IntegreDirectComposante, TwoThreadsShareOneWalkOfOneText) {
  constexpr int kPREMIER_RANG = -2147483647 - 1;
  constexpr int kSUIVANT_RANG = -2147483647;
  constexpr int kNB_CHAMPS = 4000;
  for (const bool bLarge : {false, true}) {
    std::wstring s;
    for (int i = 0; i < kNB_CHAMPS; ++i) s += (i == 0 ? L"" : L";") + std::to_wstring(i);
    CXYString<wchar_t> strTexteW(s.c_str());
    CXYString<char> strTexteA(std::string(s.begin(), s.end()).c_str());
    CXYString<wchar_t> strSepW(L";");
    CXYString<char> strSepA(";");
    const STManipAUB stTexte = bLarge ? STManipAUB{strTexteW.pszGetBuffer(), 16, 0}
                                      : STManipAUB{strTexteA.pszGetBuffer(), 19, 0};
    const STManipAUB stSep = bLarge ? STManipAUB{strSepW.pszGetBuffer(), 16, 0} : STManipAUB{strSepA.pszGetBuffer(), 19, 0};
    auto Champ = [&](const CComposanteVM::STChampVue& st) -> int {
      if (st.e == CComposanteVM::STChampVue::MARQUEUR) return -1;
      std::wstring sChamp;
      for (int i = 0; i < st.n; ++i) {
        sChamp += bLarge ? static_cast<const wchar_t*>(st.p)[i] : static_cast<wchar_t>(static_cast<const char*>(st.p)[i]);
      }
      return std::stoi(sChamp);
    };
    CComposanteVM::STChampVue stPremier;
    ASSERT_TRUE(m_pcl->bPasAvantSansErreur(&stTexte, kPREMIER_RANG, &stSep, stPremier));
    ASSERT_EQ(Champ(stPremier), 0);
    std::vector<std::vector<int>> tabVu(2);
    std::vector<std::thread> tabThread;
    for (std::size_t t = 0; t < 2; ++t) {
      tabThread.emplace_back([&, t] {
        for (;;) {
          CComposanteVM::STChampVue st;
          if (!m_pcl->bPasAvantSansErreur(&stTexte, kSUIVANT_RANG, &stSep, st)) break;
          tabVu[t].push_back(Champ(st));
        }
      });
    }
    for (std::thread& cl : tabThread) cl.join();
    std::vector<int> tabTous;
    int nMarqueurs = 0;
    for (const std::vector<int>& v : tabVu) {
      int nAvant = 0;
      for (int n : v) {
        if (n < 0) {
          ++nMarqueurs;
          continue;
        }
        EXPECT_GT(n, nAvant) << (bLarge ? "wide" : "8-bit");
        nAvant = n;
        tabTous.push_back(n);
      }
    }
    std::sort(tabTous.begin(), tabTous.end());
    std::vector<int> tabAttendu;
    for (int i = 1; i < kNB_CHAMPS; ++i) tabAttendu.push_back(i);
    EXPECT_EQ(tabTous, tabAttendu) << (bLarge ? "wide" : "8-bit");
    EXPECT_EQ(nMarqueurs, 1) << (bLarge ? "wide" : "8-bit");
    EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  }
}

}  // namespace
}  // namespace vj
