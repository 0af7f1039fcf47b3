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
// VJ_BENCH_CAS=digits (0 to 5) runs only those programs, without Lua: for a
// profiler. For an instruction count under callgrind, VJ_BENCH_TOURS=n runs
// n rounds, VJ_BENCH_FIB=n computes fib(n) and VJ_BENCH_APPELS=n makes n
// method calls: the difference of two counts over two sizes is the cost of
// the calls alone (fib(n) makes 2 fib(n + 1) - 1 calls). With VJ_BENCH_CAS
// set, VJ_BENCH_BOUCLE=n is the length of the sum loop, of the compare and
// concatenate loop and of the array: the same difference gives one turn.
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
)";

constexpr int kNB_CAS = 6;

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
STTemps stMethode(test::CEnvironnementVM& env, CVM* pclVM) {
  test::CClassesAssemblees clClasses(env.m_clContexte);
  std::string sMethode = kMETHODE;
  sMethode.replace(sMethode.find("@APPELS@"), 8, std::to_string(kAPPELS));
  if (!clClasses.bCharge(sMethode.c_str(), pclVM)) {
    std::fprintf(stderr, "classes: %s\n", clClasses.sErreur().c_str());
    std::exit(1);
  }
  CKLClass* pclClasse = clClasses.pclClasse(L"Compteur");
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
    if (!b || n != kAPPELS + 1) {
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
STTemps stTableau(CVM* pclVM) {
  test::CProgrammeAsm p(kTABLEAU);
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
bool bCas(int n) {
  const char* psz = std::getenv("VJ_BENCH_CAS");
  return psz == nullptr || std::strchr(psz, '0' + n) != nullptr;
}

// Processor times both sides, and their ratio; the machine's wall time.
void Ligne(const char* pszCas, const STTemps& stNous, double dLua) {
  std::printf("%-36s machine %9.3f s (wall %9.3f s)   lua5.4 %9.3f s   ratio %6.2f\n", pszCas, stNous.dProcesseur,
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
  }
  CCodeExec::TermRecyclage(0);
  CVariable::TermRecyclage(0);
  const char* tabCas[kNB_CAS] = {"fib(30), recursive calls", "sum 1..10,000,000, loop", "1,000,000-piece string",
                                 "10,000,000 method calls", "string compare + concat, 1M",
                                 "sum of an array of 1M integers"};
  for (int i = 0; i < kNB_CAS; ++i) Ligne(tabCas[i], tabNous[i], bAvecLua ? tabLua[i] : std::numeric_limits<double>::quiet_NaN());
  return 0;
}
