// The instruction loop: a treatment that sums 1..N with a counted loop
// (five instructions a turn: two typed pushes, an addition, a store, the
// next turn) run by the machine from assembled code, beside the same sum in
// C++. What it watches: the cost per instruction of the loop and of the
// operand readers, which check every operand against the end of the code.
#include <cstdio>
#include <string>

#include "bench/BenchMesure.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/Source/tests/ProgrammeAsm.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kN = 60000;     // the sum stays a 32-bit integer
constexpr int kRuns = 20;     // runs of the treatment per round
constexpr int kInstructionsTour = 5;

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  const std::string s = ".locale i I4\n.locale s I4\n PushInt 0\n StoVarLoc s\n PushInt 1\n PushInt " +
                        std::to_string(kN) +
                        "\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:i j:fin\ncorps:\n PushVarLocI4 s\n PushVarLocI4 i\n"
                        " AddI4\n StoVarLoc s\n ForLocalIntNext corps\nfin:\n PushVarLocI4 s\n Return";
  test::CProgrammeAsm p(s);
  if (!p.sErreur().empty()) {
    std::printf("assembly refused: %s\n", p.sErreur().c_str());
    return 1;
  }
  const i32 nAttendu = static_cast<i32>(static_cast<long long>(kN) * (kN + 1) / 2);
  i32 nResultat = 0;
  volatile int nLimite = kN;
  const CDuel d = Duel(
      15,
      [&] {
        for (int r = 0; r < kRuns; ++r) {
          p.bExecute(vm.pcl());
          nResultat = p.clResultat().Lit<i32>();
        }
      },
      [&] {
        for (int r = 0; r < kRuns; ++r) {
          i32 n = 0;
          for (int i = 1; i <= nLimite; ++i) n += i;
          Garde(n);
        }
      });
  if (nResultat != nAttendu) {
    std::printf("wrong sum %d, expected %d\n", nResultat, nAttendu);
    return 1;
  }
  Affiche("sum 1..60000 in a counted loop", d, double(kRuns) * kN * kInstructionsTour, "instr");
  return 0;
}
