// The string built-ins beside Lua 5.4's string library, on texts of
// 1,000,000 characters, 8-bit and Unicode, in one run:
//   Position          a text found only at the end      string.find(s, p, 1, true)
//   Remplace          every "a" by "bb"                 string.gsub(s, "a", "bb")
//   ExtraitChaine     the field of rank 50,000 by ";"   string.find from field to field
//   field walk        every field, one call a field     for f in s:gmatch("[^;]*")
//   Majuscule         the whole text                    string.upper(s)
// The built-ins are called by assembled code (the fixture assembler) run by
// the machine's run loop, through the function table, the stubs and the
// component object: the machine itself is component 0 of a test shop. Each
// program builds its texts with Repete, then calls the built-in n times;
// the time of one call is (time with n calls - time with none) / n, so the
// building of the texts is not counted. Lua runs in `lua5.4` as a process
// and times itself with os.clock (processor time, as our side is timed);
// best of three rounds each side.
//
//   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DVJ_BENCH=ON
//   cmake --build build/rel --target bench_chaines
//   taskset -c 2 build/rel/bench/bench_chaines
// VJ_BENCH_CAS=digits (0 to 4) measures only those cases, without Lua: for a
// profiler.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "util/errors/CXError.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/Source/tests/ProgrammeAsm.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kTOURS = 3;
constexpr int kCHAMPS = 100000;  // "abcdefghi;" ten characters a field
// Calls per timed run: enough that a call outweighs the noise of building
// the texts (Position and the rank read little of the text).
constexpr int kAPPELS_POSITION = 5000;
constexpr int kAPPELS_RANG = 100;
constexpr int kAPPELS = 10;
constexpr int kAPPELS_MAJUSCULE = 100;  // a call takes about a tenth of the building of the text

constexpr const char* kLUA = R"(
local s = string.rep("abcdefghi;", 100000)
local aiguille = "needle"
local t = string.rep("x", 1000000 - 6) .. aiguille
print(meilleur(function() return string.find(t, aiguille, 1, true) end))
print(meilleur(function() return (string.gsub(s, "a", "bb")) end))
print(meilleur(function()
  local p = 1
  for _ = 1, 49999 do p = string.find(s, ";", p, true) + 1 end
  local e = string.find(s, ";", p, true)
  return string.sub(s, p, e - 1)
end))
print(meilleur(function() local n = 0 for _ in s:gmatch("[^;]*") do n = n + 1 end return n > 0 end))
print(meilleur(function() return string.upper(s) end))
)";

constexpr int kNB_CAS = 5;

bool bLua(double tabTemps[kNB_CAS]) { return bTempsLua(kLUA, tabTemps, kNB_CAS); }

// The programs: text t, operand texts a and b in the width of the case
// (DSTRW or DSTRA locals: the built-in sees both texts in one kind), n
// calls, the last result returned.
std::string sProgramme(bool bUnicode, const std::string& sTexte, const std::string& sAppel, const char* pszResultat) {
  const char* pszChaine = bUnicode ? "DSTRW" : "DSTRA";
  return std::string(".parametre n I4\n") + ".locale t " + pszChaine + "\n.locale a " + pszChaine + "\n.locale b " +
         pszChaine + "\n.locale i I4\n.locale k I4\n.locale r " + (pszResultat != nullptr ? pszResultat : pszChaine) +
         "\n" + sTexte +
         "    StoVarLoc t\n"
         "    PushStrW \"needle\"\n"
         "    StoVarLoc a\n"
         "    PushStrW \"bb\"\n"
         "    StoVarLoc b\n"
         "    PushInt -2147483648\n"
         "    StoVarLoc k\n"
         "    PushInt 1\n"
         "    StoVarLoc i\n"
         "boucle:\n"
         "    PushVarLocI4 i\n"
         "    PushVarLocI4 n\n"
         "    AboveI4_If corps\n"
         "    PushVarLoc r\n"
         "    Return\n"
         "corps:\n" +
         sAppel +
         "    StoVarLoc r\n"
         "    IncVarLocI4 i\n"
         "    Jump boucle\n";
}

// "x" x 999,994 then "needle"; "abcdefghi;" x 100,000.
constexpr const char* kFOIN =
    "    PushVoid\n    PushStrW \"x\"\n    PushInt 999994\n    PushInt 2\n    Fonction Repete 0\n"
    "    PushStrW \"needle\"\n    Add\n";
constexpr const char* kCHAMPS_TEXTE =
    "    PushVoid\n    PushStrW \"abcdefghi;\"\n    PushInt 100000\n    PushInt 2\n    Fonction Repete 0\n";

// Position(t, a); Remplace(t, "a", b) with a = "a"; ExtraitChaine(t, 50000,
// ";"); the walk: ExtraitChaine(t, k, ";"), k first then next; Majuscule(t).
constexpr const char* kPOSITION =
    "    PushVoid\n    PushVarLoc t\n    PushVarLoc a\n    PushInt 2\n    Fonction Position 0\n";
constexpr const char* kREMPLACE =
    "    PushVoid\n    PushVarLoc t\n    PushVarLoc a\n    PushVarLoc b\n    PushInt 3\n    Fonction Remplace 0\n";
constexpr const char* kEXTRAIT =
    "    PushVoid\n    PushVarLoc t\n    PushInt 50000\n    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n";
constexpr const char* kPARCOURS =
    "    PushVoid\n    PushVarLoc t\n    PushVarLocI4 k\n    PushVarLoc a\n    PushInt 3\n    Fonction ExtraitChaine 1\n"
    "    PushInt -2147483647\n    StoVarLoc k\n";
constexpr const char* kMAJUSCULE = "    PushVoid\n    PushVarLoc t\n    PushInt 1\n    Fonction Majuscule 0\n";

// The operand a of a case: the needle, "a", or ";".
std::string sAvecOperande(std::string sProgramme, const char* pszOperande) {
  const std::string sAvant = "PushStrW \"needle\"\n    StoVarLoc a";
  const std::size_t n = sProgramme.find(sAvant);
  sProgramme.replace(n, sAvant.size(), std::string("PushStrW \"") + pszOperande + "\"\n    StoVarLoc a");
  return sProgramme;
}

// The best of kTOURS runs with n calls, seconds.
double dMeilleur(test::CProgrammeAsm& p, CVM* pclVM, int n) {
  double d = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kTOURS; ++i) {
    const double t = dDureeProcesseur([&] { p.bExecute(pclVM, {n}); });
    if (pclVM->pclGetErreur()->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) {
      std::fprintf(stderr, "run failed: %ls\n", pclVM->pclGetErreur()->pszGetUserMessage());
      std::exit(1);
    }
    if (t < d) d = t;
  }
  return d;
}

// The time of one call of the program's built-in: (n calls - none) / n.
double dAppel(const std::string& sProgramme, CVM* pclVM, int n, u16 wTypeResultat) {
  test::CProgrammeAsm p(sProgramme);
  if (!p.sErreur().empty()) {
    std::fprintf(stderr, "assembly: %s\n", p.sErreur().c_str());
    std::exit(1);
  }
  const double dVide = dMeilleur(p, pclVM, 0);
  const double dPlein = dMeilleur(p, pclVM, n);
  if (p.clResultat().wGetTypeMasque() != wTypeResultat) {
    std::fprintf(stderr, "wrong result type %d\n", p.clResultat().wGetTypeMasque());
    std::exit(1);
  }
  return (dPlein - dVide) / n;
}

// The cases asked by VJ_BENCH_CAS (all when it is not set).
bool bCas(int n) {
  const char* psz = std::getenv("VJ_BENCH_CAS");
  return psz == nullptr || std::strchr(psz, '0' + n) != nullptr;
}

// The five cases on texts of one width: the times, seconds.
void Mesure(bool bUnicode, CVM* pclVM, double tabTemps[kNB_CAS]) {
  const u16 wChaine = bUnicode ? 16 : 19;
  for (int i = 0; i < kNB_CAS; ++i) tabTemps[i] = 0;
  if (bCas(0)) tabTemps[0] = dAppel(sProgramme(bUnicode, kFOIN, kPOSITION, "I4"), pclVM, kAPPELS_POSITION, 8);
  if (bCas(1)) tabTemps[1] = dAppel(sAvecOperande(sProgramme(bUnicode, kCHAMPS_TEXTE, kREMPLACE, nullptr), "a"), pclVM, kAPPELS,
                       wChaine);
  if (bCas(2)) tabTemps[2] = dAppel(sAvecOperande(sProgramme(bUnicode, kCHAMPS_TEXTE, kEXTRAIT, nullptr), ";"), pclVM,
                       kAPPELS_RANG, wChaine);
  // The walk: every field, then the end marker; one run is the whole walk.
  if (bCas(3)) tabTemps[3] = dAppel(sAvecOperande(sProgramme(bUnicode, kCHAMPS_TEXTE, kPARCOURS, nullptr), ";"), pclVM,
                       kCHAMPS + 2, wChaine) *
                (kCHAMPS + 2);
  if (bCas(4)) {
    tabTemps[4] = dAppel(sProgramme(bUnicode, kCHAMPS_TEXTE, kMAJUSCULE, nullptr), pclVM, kAPPELS_MAJUSCULE, wChaine);
  }
}

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  double tabLua[kNB_CAS] = {};
  const bool bTousLesCas = std::getenv("VJ_BENCH_CAS") == nullptr;
  const bool bAvecLua = bTousLesCas && bLua(tabLua);
  if (bTousLesCas && !bAvecLua) std::printf("lua5.4 could not be run (apt-get install lua5.4): built-in times only\n");
  double tabA[kNB_CAS], tabW[kNB_CAS];
  {
    test::CEnvironnementVM env;
    test::CShopComposantesTest clShop;
    if (!clShop.bAjouteMachine()) {
      std::fprintf(stderr, "the machine could not be registered as component 0\n");
      return 1;
    }
    {
      test::CVMTenue vm{env.pclCreeProjet()};
      Mesure(false, vm.pcl(), tabA);
      Mesure(true, vm.pcl(), tabW);
    }
    env.m_clThread.LibereComposante();
  }
  const char* tabCas[kNB_CAS] = {"Position, found at the end", "Remplace a by bb", "ExtraitChaine rank 50,000",
                                 "field walk, 100,001 fields", "Majuscule"};
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < kNB_CAS; ++i) {
    const double dLua = bAvecLua ? tabLua[i] : dNaN;
    std::printf("%-30s 8-bit %10.1f us  Unicode %10.1f us  lua5.4 %10.1f us  ratios %6.2f %6.2f\n", tabCas[i],
                1e6 * tabA[i], 1e6 * tabW[i], 1e6 * dLua, tabA[i] / dLua, tabW[i] / dLua);
  }
  return 0;
}
