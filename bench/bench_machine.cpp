// The machine against Lua 5.4 on three small programs, in one run:
//   fib(30) by recursive calls (an internal call of the running treatment),
//   the sum of 1 .. 10,000,000 in a loop of jumps,
//   a string of 1,000,000 pieces built by concatenation (the string being
//   built stays on the stack, so each piece is appended in place).
// Each program is assembled by the fixture assembler and run by the
// machine's run loop; the same programs run in `lua5.4` (the string there
// with a table and table.concat, Lua's own linear way; `s = s .. "x"` is
// quadratic in Lua). Best of three rounds each side; Lua times itself with
// os.clock, so process start-up is not counted.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVJ_BENCH=ON
//   cmake --build build/release --target bench_machine
//   taskset -c 2 build/release/bench/bench_machine
// VJ_BENCH_CAS=digits (0 to 2) runs only those programs, without Lua: for a
// profiler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "bench/BenchMesure.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/variables/CVariable.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kTOURS = 3;

constexpr const char* kFIB = test::kPROGRAMME_FIBONACCI;

constexpr const char* kBOUCLE =
    ".locale i I4\n"
    ".locale s I8\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt 10000000\n"
    "    AboveI4_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLoc s\n"
    "    PushVarLocI4 i\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n";

constexpr const char* kCHAINE =
    ".locale i I4\n"
    "    PushStrW \"\"\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1000000\n"
    "    AboveI4_If corps\n"
    "    Return\n"
    "corps:\n"
    "    PushStrW \"x\"\n"
    "    AddSTRAW\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n";

constexpr const char* kLUA = R"(
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local function boucle() local s = 0 for i = 1, 10000000 do s = s + i end return s end
local function chaine() local t = {} for i = 1, 1000000 do t[i] = "x" end return table.concat(t) end
assert(fib(30) == 832040 and boucle() == 50000005000000 and #chaine() == 1000000)
print(meilleur(function() return fib(30) end))
print(meilleur(boucle))
print(meilleur(chaine))
)";

// The three Lua times, seconds; false when lua5.4 cannot be run.
bool bLua(double tabTemps[3]) { return bTempsLua(kLUA, tabTemps, 3); }

// The best of kTOURS runs of one program; the check of its result.
template <class FVerifie>
double dMachine(const char* pszProgramme, const std::vector<i32>& tabParam, CVM* pclVM, FVerifie fVerifie) {
  test::CProgrammeAsm p(pszProgramme);
  if (!p.sErreur().empty()) {
    std::fprintf(stderr, "assembly: %s\n", p.sErreur().c_str());
    std::exit(1);
  }
  double dMeilleur = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kTOURS; ++i) {
    const double d = dDuree([&] { p.bExecute(pclVM, tabParam); });
    if (!fVerifie(p.clResultat())) {
      std::fprintf(stderr, "wrong result\n");
      std::exit(1);
    }
    if (d < dMeilleur) dMeilleur = d;
  }
  return dMeilleur;
}

// The cases asked by VJ_BENCH_CAS (all when it is not set).
bool bCas(int n) {
  const char* psz = std::getenv("VJ_BENCH_CAS");
  return psz == nullptr || std::strchr(psz, '0' + n) != nullptr;
}

void Ligne(const char* pszCas, double dNous, double dLua) {
  std::printf("%-36s machine %9.3f s   lua5.4 %9.3f s   ratio %6.2f\n", pszCas, dNous, dLua, dNous / dLua);
  std::fflush(stdout);
}

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  double tabLua[3] = {};
  const bool bTousLesCas = std::getenv("VJ_BENCH_CAS") == nullptr;
  const bool bAvecLua = bTousLesCas && bLua(tabLua);
  if (bTousLesCas && !bAvecLua) std::printf("lua5.4 could not be run (apt-get install lua5.4): machine times only\n");
  // The per-thread recycling pools of frames and variables, as the
  // library's start sets them up (VJ_SANS_POOL set: without them, to
  // compare).
  if (std::getenv("VJ_SANS_POOL") == nullptr) CCodeExec::InitRecyclage(CCodeExec::kPOOL, CRecyclageThread::s_nGetCle(), 64);
  if (std::getenv("VJ_SANS_POOL") == nullptr) CVariable::InitRecyclage(CVariable::kPOOL, CRecyclageThread::s_nGetCle(), 256);
  double tabNous[3] = {};
  {
    test::CEnvironnementVM env;
    test::CVMTenue vm{env.pclCreeProjet()};
    if (bCas(0)) tabNous[0] = dMachine(kFIB, {30}, vm.pcl(), [](const CSLevel& cl) {
      const i64 n = cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>();
      return n == 832040;
    });
    if (bCas(1)) tabNous[1] = dMachine(kBOUCLE, {}, vm.pcl(), [](const CSLevel& cl) {
      return cl.wGetTypeMasque() == 9 && cl.Lit<i64>() == 50000005000000LL;
    });
    if (bCas(2)) tabNous[2] = dMachine(kCHAINE, {}, vm.pcl(), [](const CSLevel& cl) {
      const void* p = cl.pGetPointeur();
      return cl.wGetTypeMasque() == 16 && p != nullptr &&
             strblock::Header(p)->nLength == 1000000 * sizeof(wchar_t);
    });
  }
  CCodeExec::TermRecyclage(0);
  CVariable::TermRecyclage(0);
  const char* tabCas[3] = {"fib(30), recursive calls", "sum 1..10,000,000, loop", "1,000,000-piece string"};
  for (int i = 0; i < 3; ++i) Ligne(tabCas[i], tabNous[i], bAvecLua ? tabLua[i] : std::numeric_limits<double>::quiet_NaN());
  return 0;
}
