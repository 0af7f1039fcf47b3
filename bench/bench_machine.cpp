// The machine against Lua 5.4 on small programs, in one run:
//   fib(30) by recursive calls (an internal call of the running treatment),
//   the sum of 1 .. 10,000,000 in a loop of jumps,
//   a string of 1,000,000 pieces built by concatenation (the string being
//   built stays on the stack, so each piece is appended in place),
//   10,000,000 calls of a method of a class instance (a method of the class
//   calling another one on its own instance, by name, with an argument and
//   a result; Lua: a method of a table through its metatable),
//   1,000,000 rounds of a comparison of two strings and of their
//   concatenation into a variable,
//   the sum of the 1,000,000 integers of an array (a dynamic array of I4
//   made beforehand, received as an untyped parameter, which copies it,
//   then read by index).
// Each workload also runs in other shapes a compiler may give the same
// source, each beside the same algorithm in Lua: fib with its arguments
// first stored in a local, in the generic (untyped) instructions, and with
// two arguments; the sum in a WHILE of a compound condition, a FOR loop
// counted on a local, and the generic instructions; the string with each
// piece given by a procedure, and built in a local (100,000 pieces, as
// s = s .. "x" in Lua); the method calls with a member of the instance read
// by name, and with three arguments; the compare and concatenate rounds in
// the generic instructions and with the comparison a procedure of two
// arguments; the array sum in the generic instructions, each element stored
// in a local first; an associative array of 100,000 integers filled and
// summed by a FOR EACH. The last line is the geometric mean of the ratios.
// Each program is assembled by the fixture assembler and run by the
// machine's run loop; the same programs run in `lua5.4` (the string there
// with a table and table.concat, Lua's own linear way; `s = s .. "x"` is
// quadratic in Lua). Best of three rounds each side; both sides are timed in
// processor time (Lua times itself with os.clock, the machine's runs with
// the process's processor clock), so that process start-up is not counted
// and a loaded machine tilts neither side; the ratio is of processor times,
// and the machine's wall time is printed beside them.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVJ_BENCH=ON
//   cmake --build build/release --target bench_machine
//   taskset -c 2 build/release/bench/bench_machine
// VJ_BENCH_CAS=digits and letters (0 to 9, a to j) runs only those programs, without Lua: for a
// profiler. For an instruction count under callgrind, VJ_BENCH_TOURS=n runs
// n rounds, VJ_BENCH_FIB=n computes fib(n) and VJ_BENCH_APPELS=n makes n
// method calls: the difference of two counts over two sizes is the cost of
// the calls alone (fib(n) makes 2 fib(n + 1) - 1 calls). With VJ_BENCH_CAS
// set, VJ_BENCH_BOUCLE=n is the length of the sum loop, of the compare and
// concatenate loop and of the array: the same difference gives one turn.
//
// The figures since, change after change: historique_machine.md. Before
// it, measured in Release (clang), pinned to one core of a shared machine
// loaded to 18, three runs (ratios): fib 2.54, 2.55, 2.56; sum 0.77, 0.91,
// 0.78; string 0.71, 0.67, 0.76; method calls 2.19, 2.28, 2.21; compare and
// concatenate 1.60, 1.57, 1.56; array sum 0.87, 0.97, 1.08; fib through a
// local 2.92, 3.01, 2.91, generic 3.06, 3.23, 3.11, two arguments 3.26,
// 3.13, 3.06; sum in a compound WHILE 1.88, 1.77, 1.73, FOR on a local 0.62,
// 0.70, 0.86, generic 0.79, 0.90, 0.74; pieces by a procedure 2.73, 2.82,
// 3.00; a string in a local 0.03 each run (Lua copies its string at each
// append, the machine appends in the local's block); method calls reading a
// member 1.95, 1.95, 2.02, three arguments 1.84, 1.84, 1.74; compare and
// concatenate generic 2.28, 2.31, 2.31, by a procedure 6.25, 6.21, 6.31;
// generic array sum 1.46, 1.47, 1.46; associative array 9.93, 9.54, 18.49
// (the last on a load that moved between the two sides); geometric mean
// 1.55, 1.59, 1.64. (Lua runs its lines before the machine runs its own: a
// run whose load changed between the two moves every ratio of it.)
// Before the general forms ran as the typed ones where the values' types
// allow (a wide string local pushed and stored by the general push and
// store, two wide strings added by the general addition, the general push
// of an I4 local with the I4 forms after it, the general compare-and-
// branch of it, a comparison of it with a constant pushing a boolean, a
// local plus or minus a constant by the general operation, the start of a
// run in those forms) and an associative array's element was assigned
// through an element object, one run on the same core gave: fib through a
// local 3.73, generic fib 4.43, the generic sum 1.82, the compound WHILE
// 2.05, pieces by a procedure 2.73, compare and concatenate generic 4.43,
// the generic array sum 2.17, the associative array 10.56, the geometric
// mean 1.76 (the others as now; the notes before it gave 1.73 to 1.92 over
// three runs). Earlier, before the run loop ran the general comparisons and
// compare-and-branches of integers, the boolean jumps and AND and OR, the
// general increments and an element read at an index pushed by the general
// push, and before a string grown in its local was appended in its block,
// two runs gave: generic fib 6.78 and 7.98, the compound WHILE 5.37 and
// 6.64, the generic sum 4.78 and 5.84, the generic array sum 5.98 and 6.34,
// the string in a local 3.54 and 3.68, the geometric mean 2.81 and 2.89.
// Pieces by a procedure moved from 2.42-2.73 to 2.73-3.00 with the I4 forms
// of the general push, whose instructions a turn of that loop hardly runs
// (35 more a turn under callgrind, of 2,000): the layout of the loop's
// labels moves such lines by 10 percent either way. Left far from Lua: the
// associative array (its fill: the keys made dynamic values, the entry's
// slot grown and faulted in, a hash insert per element), string comparison
// outside the typed instructions (the general comparison's road) and
// through a procedure (the string parameters' declaration and end by the
// general road, some 60 percent of each call), calls and returns.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "bench/BenchMesure.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/variables/CVariable.h"

using namespace vj;
using namespace vj::bench;

namespace {

// A positive number from the environment, or nDefaut.
int nEnv(const char* pszNom, int nDefaut) {
  const char* psz = std::getenv(pszNom);
  const int n = psz != nullptr ? std::atoi(psz) : 0;
  return n > 0 ? n : nDefaut;
}

const int kTOURS = nEnv("VJ_BENCH_TOURS", 3);
const int kFIB_N = nEnv("VJ_BENCH_FIB", 30);
const int kAPPELS = nEnv("VJ_BENCH_APPELS", 10000000);
// The length of a loop of Lua's program unless the profiler's size is
// asked (its cases alone, without Lua).
int nLongueur(int nDefaut) { return std::getenv("VJ_BENCH_CAS") != nullptr ? nEnv("VJ_BENCH_BOUCLE", nDefaut) : nDefaut; }
const int kSOMME = nLongueur(10000000);
const int kCOMPARAISONS = nLongueur(1000000);
const int kTAILLE_TABLEAU = nLongueur(1000000);

// The program with @N@ replaced by n.
std::string sAvecLongueur(const char* pszProgramme, int n) {
  std::string s = pszProgramme;
  s.replace(s.find("@N@"), 3, std::to_string(n));
  return s;
}

// An integer result of 4 or 8 bytes; another type is no integer (-1).
i64 nEntier(const CSLevel& cl) {
  if (cl.wGetTypeMasque() == 9) return cl.Lit<i64>();
  if (cl.wGetTypeMasque() == 8) return cl.Lit<i32>();
  return -1;
}

i64 nFibonacci(int n) {
  i64 a = 0;
  i64 b = 1;
  for (int i = 0; i < n; ++i) {
    const i64 c = a + b;
    a = b;
    b = c;
  }
  return a;
}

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
    "    PushInt @N@\n"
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

// Method Boucle of an instance calls method Un of the same instance
// 10,000,000 times, keeping the last result.
constexpr const char* kMETHODE =
    ".classe Compteur code=0x500\n"
    ".methode Boucle code=0x10\n"
    ".methode Un code=0x11\n"
    ".traitement Boucle objet=0x500 code=0x10\n"
    ".locale i I4\n"
    ".locale s I4\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @APPELS@\n"
    "    AboveI4_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVoid\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1\n"
    "    POOPushThis\n"
    "    GenericCallMeth a:\"Un\" d:0 d:2\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    ".traitement Un objet=0x500 code=0x11\n"
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    AddI4\n"
    "    Return\n";

// 1,000,000 rounds: a < b counted, a + b into r.
constexpr const char* kCOMPARAISON =
    ".locale i I4\n"
    ".locale n I4\n"
    ".locale a DSTRW\n"
    ".locale b DSTRW\n"
    ".locale r DSTRW\n"
    "    PushStrW \"abcdef\"\n"
    "    StoVarLoc a\n"
    "    PushStrW \"abcdeg\"\n"
    "    StoVarLoc b\n"
    "    PushInt 0\n"
    "    StoVarLoc n\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @N@\n"
    "    AboveI4_If corps\n"
    "    PushVarLocI4 n\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLocSTRW a\n"
    "    PushVarLocSTRW b\n"
    "    BelowSTRAW_If suite\n"
    "    IncVarLocI4 n\n"
    "suite:\n"
    "    PushVarLocSTRW a\n"
    "    PushVarLocSTRW b\n"
    "    AddSTRAW\n"
    "    StoVarLoc r\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n";

// The sum of the elements of the array t, of 1 to its size n.
constexpr const char* kTABLEAU =
    ".parametre t PARAM\n"
    ".parametre n I4\n"
    ".locale i I4\n"
    ".locale s I8\n"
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
    "corps:\n"
    "    PushVarLoc s\n"
    "    PushVarLoc t\n"
    "    PushVarLocI4 i\n"
    "    PushSubElem b:1\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n";

// ---- The same workloads in other shapes a compiler may give them --------------

// The sum in a WHILE whose condition joins two comparisons (i <= n AND
// s >= 0), the booleans pushed and joined, then the jump on the result.
constexpr const char* kBOUCLE_TANTQUE =
    ".locale i I4\n"
    ".locale s I8\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @N@\n"
    "    BequI4\n"
    "    PushVarLoc s\n"
    "    PushInt 0\n"
    "    Aequ\n"
    "    AndBOOL\n"
    "    IfBool fin\n"
    "    PushVarLoc s\n"
    "    PushVarLocI4 i\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    "fin:\n"
    "    PushVarLoc s\n"
    "    Return\n";

// The sum in a FOR loop counted on the local i (start, limit and step
// values).
constexpr const char* kBOUCLE_POUR =
    ".locale i I4\n"
    ".locale s I8\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    PushInt @N@\n"
    "    PushInt 1\n"
    "    InitBoucle b:3 b:1 b:1 w:i j:fin\n"
    "corps:\n"
    "    PushVarLoc s\n"
    "    PushVarLocI4 i\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    ForLocalIntNext corps\n"
    "fin:\n"
    "    PushVarLoc s\n"
    "    Return\n";

// The sum in the generic instructions: pushes of any local, the generic
// comparison and increment.
constexpr const char* kBOUCLE_GENERIQUE =
    ".locale i I4\n"
    ".locale s I8\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLoc i\n"
    "    PushInt @N@\n"
    "    Above_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLoc s\n"
    "    PushVarLoc i\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    IncVarLoc w:i\n"
    "    Jump boucle\n";

// The 1,000,000-piece string, each piece given by a procedure of one
// argument.
constexpr const char* kCHAINE_PROCEDURE =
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
    "    PushVoid\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:0 d:2\n"
    "    AddSTRAW\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    ".interne Piece\n"
    ".parametre k I4\n"
    "    PushStrW \"x\"\n"
    "    Return\n";

// A 100,000-piece string built in a local: r = r + "x" (Lua: s = s .. "x").
constexpr int kPIECES_LOCALE = 100000;
constexpr const char* kCHAINE_LOCALE =
    ".locale i I4\n"
    ".locale r DSTRW\n"
    "    PushStrW \"\"\n"
    "    StoVarLoc r\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt 100000\n"
    "    AboveI4_If corps\n"
    "    PushVarLocSTRW r\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLocSTRW r\n"
    "    PushStrW \"x\"\n"
    "    AddSTRAW\n"
    "    StoVarLoc r\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n";

// The method calls, the method reading a member of the instance (by name)
// that the caller set first (2: its result tells this program's code from
// the plain one's). Each method program has a class and codes of its own:
// a class the context still holds under a name and code of an earlier
// program would run that program's code instead.
constexpr const char* kMETHODE_MEMBRE =
    ".classe CompteurMembre code=0x520\n"
    ".membre K I4\n"
    ".methode Boucle code=0x10\n"
    ".methode Un code=0x11\n"
    ".traitement Boucle objet=0x520 code=0x10\n"
    ".locale i I4\n"
    ".locale s I4\n"
    "    POOPushThis\n"
    "    PushInt 2\n"
    "    FindMembre_ParNomStd a:\"K\" a:\"K\"\n"
    "    StoVar\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @APPELS@\n"
    "    AboveI4_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVoid\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1\n"
    "    POOPushThis\n"
    "    GenericCallMeth a:\"Un\" d:0 d:2\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    ".traitement Un objet=0x520 code=0x11\n"
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    POOPushThis\n"
    "    PushMembreGeneriqueInstanceStd a:\"K\" a:\"K\"\n"
    "    Add\n"
    "    Return\n";

// The method calls with three arguments: Un(i, 1, 0) = i + 1 - 0.
constexpr const char* kMETHODE_TROIS =
    ".classe CompteurTrois code=0x540\n"
    ".methode Boucle code=0x10\n"
    ".methode Un code=0x11\n"
    ".traitement Boucle objet=0x540 code=0x10\n"
    ".locale i I4\n"
    ".locale s I4\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @APPELS@\n"
    "    AboveI4_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVoid\n"
    "    PushVarLocI4 i\n"
    "    PushInt 1\n"
    "    PushInt 0\n"
    "    PushInt 3\n"
    "    POOPushThis\n"
    "    GenericCallMeth a:\"Un\" d:0 d:2\n"
    "    StoVarLoc s\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    ".traitement Un objet=0x540 code=0x11\n"
    ".parametre n I4\n"
    ".parametre a I4\n"
    ".parametre b I4\n"
    "    PushVarLocI4 n\n"
    "    PushVarLocI4 a\n"
    "    AddI4\n"
    "    PushVarLocI4 b\n"
    "    SubI4\n"
    "    Return\n";

// The compare and concatenate rounds in the generic instructions.
constexpr const char* kCOMPARAISON_GENERIQUE =
    ".locale i I4\n"
    ".locale n I4\n"
    ".locale a DSTRW\n"
    ".locale b DSTRW\n"
    ".locale r DSTRW\n"
    "    PushStrW \"abcdef\"\n"
    "    StoVarLoc a\n"
    "    PushStrW \"abcdeg\"\n"
    "    StoVarLoc b\n"
    "    PushInt 0\n"
    "    StoVarLoc n\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLoc i\n"
    "    PushInt @N@\n"
    "    Above_If corps\n"
    "    PushVarLoc n\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLoc a\n"
    "    PushVarLoc b\n"
    "    Below_If suite\n"
    "    IncVarLoc w:n\n"
    "suite:\n"
    "    PushVarLoc a\n"
    "    PushVarLoc b\n"
    "    Add\n"
    "    StoVarLoc r\n"
    "    IncVarLoc w:i\n"
    "    Jump boucle\n";

// The compare and concatenate rounds, the comparison a procedure of two
// arguments.
constexpr const char* kCOMPARAISON_PROCEDURE =
    ".locale i I4\n"
    ".locale n I4\n"
    ".locale a DSTRW\n"
    ".locale b DSTRW\n"
    ".locale r DSTRW\n"
    "    PushStrW \"abcdef\"\n"
    "    StoVarLoc a\n"
    "    PushStrW \"abcdeg\"\n"
    "    StoVarLoc b\n"
    "    PushInt 0\n"
    "    StoVarLoc n\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @N@\n"
    "    AboveI4_If corps\n"
    "    PushVarLocI4 n\n"
    "    Return\n"
    "corps:\n"
    "    PushVoid\n"
    "    PushVarLocSTRW a\n"
    "    PushVarLocSTRW b\n"
    "    PushInt 2\n"
    "    AppelProcInterne w:0 d:2\n"
    "    IfBool suite\n"
    "    IncVarLocI4 n\n"
    "suite:\n"
    "    PushVarLocSTRW a\n"
    "    PushVarLocSTRW b\n"
    "    AddSTRAW\n"
    "    StoVarLoc r\n"
    "    IncVarLocI4 i\n"
    "    Jump boucle\n"
    ".interne Inferieur\n"
    ".parametre x DSTRW\n"
    ".parametre y DSTRW\n"
    "    PushVarLocSTRW x\n"
    "    PushVarLocSTRW y\n"
    "    BelowSTRAW\n"
    "    Return\n";

// The array sum in the generic instructions, the element first stored in a
// local.
constexpr const char* kTABLEAU_GENERIQUE =
    ".parametre t PARAM\n"
    ".parametre n I4\n"
    ".locale i I4\n"
    ".locale x I4\n"
    ".locale s I8\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "boucle:\n"
    "    PushVarLoc i\n"
    "    PushVarLoc n\n"
    "    Above_If corps\n"
    "    PushVarLoc s\n"
    "    Return\n"
    "corps:\n"
    "    PushVarLoc t\n"
    "    PushVarLoc i\n"
    "    PushSubElem b:1\n"
    "    StoVarLoc x\n"
    "    PushVarLoc s\n"
    "    PushVarLoc x\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    IncVarLoc w:i\n"
    "    Jump boucle\n";

// An associative array of 100,000 integers (keys 1 to n) filled, then
// summed by a FOR EACH over its elements.
constexpr int kTAILLE_ASSOCIATIF = 100000;
constexpr const char* kASSOCIATIF =
    ".locale a ASSOCIATIF element=I4 cle=I4\n"
    ".locale x I4\n"
    ".locale i I4\n"
    ".locale s I8\n"
    "    InitVar b:3 w:a b:0\n"
    "    PushInt 1\n"
    "    StoVarLoc i\n"
    "remplit:\n"
    "    PushVarLocI4 i\n"
    "    PushInt @N@\n"
    "    AboveI4_If corpsr\n"
    "    Jump parcours\n"
    "corpsr:\n"
    "    PushVarLocI4 i\n"
    "    PushVarLoc a\n"
    "    PushVarLocI4 i\n"
    "    StoSubElem b:1\n"
    "    IncVarLocI4 i\n"
    "    Jump remplit\n"
    "parcours:\n"
    "    PushInt 0\n"
    "    StoVarLoc s\n"
    "    PushVarLoc a\n"
    "    PushVoid\n"
    "    ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
    "corps:\n"
    "    PushVarLoc s\n"
    "    PushVarLocI4 x\n"
    "    Add\n"
    "    StoVarLoc s\n"
    "    ParcoursSuivant b:1 j:corps\n"
    "fin:\n"
    "    PushVarLoc s\n"
    "    Return\n";

constexpr const char* kLUA = R"(
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local function boucle() local s = 0 for i = 1, 10000000 do s = s + i end return s end
local function chaine() local t = {} for i = 1, 1000000 do t[i] = "x" end return table.concat(t) end
local Compteur = {}
Compteur.__index = Compteur
function Compteur:un(n) return n + 1 end
function Compteur:boucle() local s = 0 for i = 1, 10000000 do s = self:un(i) end return s end
local objet = setmetatable({}, Compteur)
local function methode() return objet:boucle() end
local function comparaison()
  local a, b, n, r = "abcdef", "abcdeg", 0, nil
  for i = 1, 1000000 do
    if a < b then n = n + 1 end
    r = a .. b
  end
  assert(#r == 12)
  return n
end
assert(fib(30) == 832040 and boucle() == 50000005000000 and #chaine() == 1000000)
local t = {}
for i = 1, 1000000 do t[i] = i end
local function tableau() local s = 0 for i = 1, #t do s = s + t[i] end return s end
assert(methode() == 10000001 and comparaison() == 1000000 and tableau() == 500000500000)
print(meilleur(function() return fib(30) end))
print(meilleur(boucle))
print(meilleur(chaine))
print(meilleur(methode))
print(meilleur(comparaison))
print(meilleur(tableau))
local function fibl(n) if n < 2 then return n end local m = n - 1 local a = fibl(m) m = n - 2 return a + fibl(m) end
local function fib2(n, z) if n < 2 then return n + z end return fib2(n - 1, z) + fib2(n - 2, z) end
local function tantque() local s, i = 0, 1 while i <= 10000000 and s >= 0 do s = s + i i = i + 1 end return s end
local function generique() local s, i = 0, 1 while not (i > 10000000) do s = s + i i = i + 1 end return s end
local function piece(k) return "x" end
local function chainep() local t = {} for i = 1, 1000000 do t[#t + 1] = piece(i) end return table.concat(t) end
local function chainel() local s = "" for i = 1, 100000 do s = s .. "x" end return s end
local Compteur2 = {}
Compteur2.__index = Compteur2
function Compteur2:un(n) return n + self.k end
function Compteur2:boucle() self.k = 2 local s = 0 for i = 1, 10000000 do s = self:un(i) end return s end
local objet2 = setmetatable({k = 0}, Compteur2)
function Compteur:un3(n, a, b) return n + a - b end
function Compteur:boucle3() local s = 0 for i = 1, 10000000 do s = self:un3(i, 1, 0) end return s end
local function inferieur(x, y) return x < y end
local function comparaisonp()
  local a, b, n, r = "abcdef", "abcdeg", 0, nil
  for i = 1, 1000000 do
    if inferieur(a, b) then n = n + 1 end
    r = a .. b
  end
  assert(#r == 12)
  return n
end
local function tableaul() local s, i = 0, 1 while not (i > #t) do local x = t[i] s = s + x i = i + 1 end return s end
local function associatif()
  local a = {}
  for i = 1, 100000 do a[i] = i end
  local s = 0
  for _, x in pairs(a) do s = s + x end
  return s
end
assert(fibl(30) == 832040 and fib2(30, 0) == 832040 and tantque() == 50000005000000)
assert(#chainep() == 1000000 and #chainel() == 100000 and objet2:boucle() == 10000002 and objet:boucle3() == 10000001)
assert(comparaisonp() == 1000000 and tableaul() == 500000500000 and associatif() == 5000050000)
print(meilleur(function() return fibl(30) end))
print(meilleur(function() return fib(30) end))
print(meilleur(function() return fib2(30, 0) end))
print(meilleur(tantque))
print(meilleur(boucle))
print(meilleur(generique))
print(meilleur(chainep))
print(meilleur(chainel))
print(meilleur(function() return objet2:boucle() end))
print(meilleur(function() return objet:boucle3() end))
print(meilleur(comparaison))
print(meilleur(comparaisonp))
print(meilleur(tableaul))
print(meilleur(associatif))
)";

constexpr int kNB_CAS = 20;

// The best round of one program, in processor time and in wall time (each
// the best of its own clock), seconds.
struct STTemps {
  double dProcesseur = std::numeric_limits<double>::infinity();
  double dMur = std::numeric_limits<double>::infinity();
};

// One round of f timed on both clocks, kept where it is the best.
template <class F>
void Mesure(STTemps* pst, F&& f) {
  double dMur = 0;
  const double dProcesseur = dDureeProcesseur([&] { dMur = dDuree(f); });
  if (dProcesseur < pst->dProcesseur) pst->dProcesseur = dProcesseur;
  if (dMur < pst->dMur) pst->dMur = dMur;
}

// The Lua times, seconds; false when lua5.4 cannot be run.
bool bLua(double tabTemps[kNB_CAS]) { return bTempsLua(kLUA, tabTemps, kNB_CAS); }

// The best of kTOURS runs of method Boucle of a new instance of the class
// Compteur of kMETHODE, called by name as compiled code calls a method; its
// result checked.
STTemps stMethode(test::CEnvironnementVM& env, CVM* pclVM, const char* pszTexte = kMETHODE,
                  const wchar_t* pszClasse = L"Compteur", int nEcart = 1) {
  test::CClassesAssemblees clClasses(env.m_clContexte);
  std::string sMethode = pszTexte;
  sMethode.replace(sMethode.find("@APPELS@"), 8, std::to_string(kAPPELS));
  if (!clClasses.bCharge(sMethode.c_str(), pclVM)) {
    std::fprintf(stderr, "classes: %s\n", clClasses.sErreur().c_str());
    std::exit(1);
  }
  CKLClass* pclClasse = clClasses.pclClasse(pszClasse);
  CInstanceClasse* pclInstance = pclClasse != nullptr ? pclClasse->pclInitInstance(1, L"o", pclVM, nullptr) : nullptr;
  if (pclInstance == nullptr) {
    std::fprintf(stderr, "no instance\n");
    std::exit(1);
  }
  STTemps stMeilleur;
  for (int i = 0; i < kTOURS; ++i) {
    const int nNiveaux = pclVM->nGetNbNiveaux();
    CManipuleInstance clInstance;
    clInstance._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
    pclVM->pclEmpileNiveau()->RemplitEntier(0);
    bool b = false;
    Mesure(&stMeilleur, [&] { b = pclVM->__bGenericCallMeth(&clInstance, L"Boucle", 0, CVM::kAPPEL_EXPRESSION); });
    const CSLevel* pclResultat = pclVM->nGetNbNiveaux() > nNiveaux ? pclVM->pclGetNiveau(1) : nullptr;
    const i64 n = pclResultat == nullptr           ? 0
                  : pclResultat->wGetTypeMasque() == 9 ? pclResultat->Lit<i64>()
                                                       : pclResultat->Lit<i32>();
    if (!b || n != kAPPELS + nEcart) {
      std::fprintf(stderr, "wrong result\n");
      std::exit(1);
    }
    pclVM->DepileVersNiveau(nNiveaux);
  }
  CKLClass::s_bLibereInstance(pclInstance, 0, pclVM);
  clClasses.bTermine(pclVM);
  return stMeilleur;
}

// The best of kTOURS runs of kTABLEAU over a dynamic array of the integers 1
// to kTAILLE_TABLEAU, passed as the machine passes an array value.
STTemps stTableau(CVM* pclVM, const char* pszProgramme = kTABLEAU) {
  test::CProgrammeAsm p(pszProgramme);
  if (!p.sErreur().empty()) {
    std::fprintf(stderr, "assembly: %s\n", p.sErreur().c_str());
    std::exit(1);
  }
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int nTaille = kTAILLE_TABLEAU;
  if (!pclTableau->bAllocDynamique(1, &nTaille, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr)) {
    std::exit(1);
  }
  for (int i = 0; i < kTAILLE_TABLEAU; ++i) {
    int nIndice = i + 1;
    void* pby = pclTableau->__pbyGetAdresseElement_USC(nullptr, 1, 1, &nIndice, 1, nullptr, nullptr);
    if (pby == nullptr) std::exit(1);
    const i32 n = i + 1;
    std::memcpy(pby, &n, sizeof n);
  }
  STTemps stMeilleur;
  for (int i = 0; i < kTOURS; ++i) {
    CSLevel clResultat;
    const int nNiveau = pclVM->nGetNbNiveaux();
    CSLevel* pcl = pclVM->pclEmpileNiveau();
    pclTableau->AddRef();
    pcl->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
    pcl->clGetType().SetTypeStructure(pclTableau);
    pcl->SetPointeur(pclTableau);
    pclVM->pclEmpileNiveau()->RemplitEntier(kTAILLE_TABLEAU);
    pclVM->pclEmpileNiveau()->RemplitEntier(2);
    auto* pclFrame = new CCodeExec(p.pclTraitement());
    Mesure(&stMeilleur, [&] {
      if (pclVM->__bBeforeRun(nullptr, pclFrame, 2, 0)) {
        pclVM->SetValeurRetour(&clResultat);
        pclVM->__MainRun(nullptr, nullptr, nullptr);
      }
      pclVM->__AfterRun();
    });
    pclVM->DepileVersNiveau(nNiveau);
    const bool bJuste = clResultat.wGetTypeMasque() == 9 && clResultat.Lit<i64>() == i64{kTAILLE_TABLEAU} * (kTAILLE_TABLEAU + 1) / 2;
    if (clResultat.bProprietaire()) clResultat.Purge(pclVM);
    if (!bJuste) {
      std::fprintf(stderr, "wrong result\n");
      std::exit(1);
    }
  }
  pclTableau->Release();
  return stMeilleur;
}

// The best of kTOURS runs of one program; the check of its result.
template <class FVerifie>
STTemps stMachine(const char* pszProgramme, const std::vector<i32>& tabParam, CVM* pclVM, FVerifie fVerifie) {
  test::CProgrammeAsm p(pszProgramme);
  if (!p.sErreur().empty()) {
    std::fprintf(stderr, "assembly: %s\n", p.sErreur().c_str());
    std::exit(1);
  }
  STTemps stMeilleur;
  for (int i = 0; i < kTOURS; ++i) {
    Mesure(&stMeilleur, [&] { p.bExecute(pclVM, tabParam); });
    if (!fVerifie(p.clResultat())) {
      std::fprintf(stderr, "wrong result\n");
      std::exit(1);
    }
  }
  return stMeilleur;
}

// The cases asked by VJ_BENCH_CAS (all when it is not set).
// (Cases 0 to 9 by their digit, the next ones by the letters a, b, ...)
bool bCas(int n) {
  const char* psz = std::getenv("VJ_BENCH_CAS");
  return psz == nullptr || std::strchr(psz, n < 10 ? '0' + n : 'a' + (n - 10)) != nullptr;
}

// Processor times both sides, and their ratio; the machine's wall time.
void Ligne(const char* pszCas, const STTemps& stNous, double dLua) {
  std::printf("%-44s machine %9.3f s (wall %9.3f s)   lua5.4 %9.3f s   ratio %6.2f\n", pszCas, stNous.dProcesseur,
              stNous.dMur, dLua, stNous.dProcesseur / dLua);
  std::fflush(stdout);
}

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  // The machine's value services, as the library's start installs them (an
  // array value is copied and read through them).
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  double tabLua[kNB_CAS] = {};
  const bool bTousLesCas = std::getenv("VJ_BENCH_CAS") == nullptr;
  const bool bAvecLua = bTousLesCas && bLua(tabLua);
  if (bTousLesCas && !bAvecLua) std::printf("lua5.4 could not be run (apt-get install lua5.4): machine times only\n");
  // The per-thread recycling pools of frames and variables, as the
  // library's start sets them up (VJ_SANS_POOL set: without them, to
  // compare).
  if (std::getenv("VJ_SANS_POOL") == nullptr) CCodeExec::InitRecyclage(CCodeExec::kPOOL, CRecyclageThread::s_nGetCle(), 64);
  if (std::getenv("VJ_SANS_POOL") == nullptr) CVariable::InitRecyclage(CVariable::kPOOL, CRecyclageThread::s_nGetCle(), 256);
  STTemps tabNous[kNB_CAS] = {};
  {
    test::CEnvironnementVM env;
    test::CVMTenue vm{env.pclCreeProjet()};
    if (bCas(0)) tabNous[0] = stMachine(kFIB, {kFIB_N}, vm.pcl(), [](const CSLevel& cl) {
      const i64 n = cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>();
      return n == nFibonacci(kFIB_N);
    });
    if (bCas(1)) tabNous[1] = stMachine(sAvecLongueur(kBOUCLE, kSOMME).c_str(), {}, vm.pcl(), [](const CSLevel& cl) {
      return cl.wGetTypeMasque() == 9 && cl.Lit<i64>() == i64{kSOMME} * (kSOMME + 1) / 2;
    });
    if (bCas(2)) tabNous[2] = stMachine(kCHAINE, {}, vm.pcl(), [](const CSLevel& cl) {
      const void* p = cl.pGetPointeur();
      return cl.wGetTypeMasque() == 16 && p != nullptr &&
             strblock::Header(p)->nLength == 1000000 * sizeof(wchar_t);
    });
    if (bCas(3)) tabNous[3] = stMethode(env, vm.pcl());
    if (bCas(4)) tabNous[4] = stMachine(sAvecLongueur(kCOMPARAISON, kCOMPARAISONS).c_str(), {}, vm.pcl(), [](const CSLevel& cl) {
      return cl.wGetTypeMasque() == 8 && cl.Lit<i32>() == kCOMPARAISONS;
    });
    if (bCas(5)) tabNous[5] = stTableau(vm.pcl());
    // The other shapes (VJ_BENCH_CAS 6 to 9, then a to j).
    const auto fFib = [](const CSLevel& cl) { return nEntier(cl) == nFibonacci(kFIB_N); };
    const auto fSomme = [](const CSLevel& cl) { return nEntier(cl) == i64{kSOMME} * (kSOMME + 1) / 2; };
    const auto fLongueur = [](int n) {
      return [n](const CSLevel& cl) {
        const void* p = cl.pGetPointeur();
        return cl.wGetTypeMasque() == 16 && p != nullptr && strblock::Header(p)->nLength == n * sizeof(wchar_t);
      };
    };
    const auto fComparaisons = [](const CSLevel& cl) { return nEntier(cl) == kCOMPARAISONS; };
    if (bCas(6)) tabNous[6] = stMachine(test::kFIB_LOCALE, {kFIB_N}, vm.pcl(), fFib);
    if (bCas(7)) tabNous[7] = stMachine(test::kFIB_GENERIQUE, {kFIB_N}, vm.pcl(), fFib);
    if (bCas(8)) tabNous[8] = stMachine(test::kFIB_DEUX, {kFIB_N, 0}, vm.pcl(), fFib);
    if (bCas(9)) tabNous[9] = stMachine(sAvecLongueur(kBOUCLE_TANTQUE, kSOMME).c_str(), {}, vm.pcl(), fSomme);
    if (bCas(10)) tabNous[10] = stMachine(sAvecLongueur(kBOUCLE_POUR, kSOMME).c_str(), {}, vm.pcl(), fSomme);
    if (bCas(11)) tabNous[11] = stMachine(sAvecLongueur(kBOUCLE_GENERIQUE, kSOMME).c_str(), {}, vm.pcl(), fSomme);
    if (bCas(12)) tabNous[12] = stMachine(kCHAINE_PROCEDURE, {}, vm.pcl(), fLongueur(1000000));
    if (bCas(13)) tabNous[13] = stMachine(kCHAINE_LOCALE, {}, vm.pcl(), fLongueur(kPIECES_LOCALE));
    if (bCas(14)) tabNous[14] = stMethode(env, vm.pcl(), kMETHODE_MEMBRE, L"CompteurMembre", 2);
    if (bCas(15)) tabNous[15] = stMethode(env, vm.pcl(), kMETHODE_TROIS, L"CompteurTrois");
    if (bCas(16)) {
      tabNous[16] = stMachine(sAvecLongueur(kCOMPARAISON_GENERIQUE, kCOMPARAISONS).c_str(), {}, vm.pcl(), fComparaisons);
    }
    if (bCas(17)) {
      tabNous[17] = stMachine(sAvecLongueur(kCOMPARAISON_PROCEDURE, kCOMPARAISONS).c_str(), {}, vm.pcl(), fComparaisons);
    }
    if (bCas(18)) tabNous[18] = stTableau(vm.pcl(), kTABLEAU_GENERIQUE);
    if (bCas(19)) {
      tabNous[19] = stMachine(sAvecLongueur(kASSOCIATIF, kTAILLE_ASSOCIATIF).c_str(), {}, vm.pcl(), [](const CSLevel& cl) {
        return nEntier(cl) == i64{kTAILLE_ASSOCIATIF} * (kTAILLE_ASSOCIATIF + 1) / 2;
      });
    }
  }
  CCodeExec::TermRecyclage(0);
  CVariable::TermRecyclage(0);
  const char* tabCas[kNB_CAS] = {"fib(30), recursive calls",
                                 "sum 1..10,000,000, loop",
                                 "1,000,000-piece string",
                                 "10,000,000 method calls",
                                 "string compare + concat, 1M",
                                 "sum of an array of 1M integers",
                                 "fib(30), arguments through a local",
                                 "fib(30), generic instructions",
                                 "fib(30, 0), two arguments",
                                 "sum, WHILE i <= n AND s >= 0",
                                 "sum, FOR on a local",
                                 "sum, generic instructions",
                                 "1,000,000-piece string, by a procedure",
                                 "100,000-piece string in a local",
                                 "10,000,000 method calls, a member read",
                                 "10,000,000 method calls, 3 arguments",
                                 "compare + concat 1M, generic",
                                 "compare + concat 1M, by a procedure",
                                 "array sum 1M, generic, through a local",
                                 "associative array 100,000: fill, FOR EACH"};
  // (The Lua lines of the other shapes, in their order: tabLua[6...].)
  double dProduit = 1;
  int nLignes = 0;
  for (int i = 0; i < kNB_CAS; ++i) {
    const double dLua = bAvecLua ? tabLua[i] : std::numeric_limits<double>::quiet_NaN();
    Ligne(tabCas[i], tabNous[i], dLua);
    if (bAvecLua) {
      dProduit *= tabNous[i].dProcesseur / dLua;
      ++nLignes;
    }
  }
  if (nLignes > 0) std::printf("geometric mean of the ratios over %d lines: %.2f\n", nLignes, std::pow(dProduit, 1.0 / nLignes));
  return 0;
}
