// The language's arrays and associative arrays beside Lua 5.4 tables, in one
// run, through the entry points the interpreter and the built-in functions
// call:
//   1,000,000 appends of an integer (the append of a value slot),
//   1,000,000 reads at random positions (the element address of an access),
//   a sort of 1,000,000 random integers (the sort by value),
//   1,000,000 inserts then 1,000,000 lookups in an associative array, with
//   integer keys and with string keys (key preparation, then the element
//   for an assignment / the push of an element).
// Lua (`lua5.4`, run as a process) does the same with a table: t[#t + 1],
// t[i], table.sort, t[k] = v and t[k]; it times itself with os.clock, so
// process start-up is not counted. Our side is timed in processor time too
// (dDureeProcesseur), so that a loaded machine does not tilt the ratios. Best of three rounds each side; one line
// per case with the ratio (ours / Lua: at most 1 is the goal). Our thread has
// the recycling pools that the library's start gives the thread that runs
// the language (the temporary variables of the element accesses come from
// them).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVJ_BENCH=ON
//   cmake --build build/release --target bench_tableaux
//   taskset -c 2 build/release/bench/bench_tableaux
// VJ_BENCH_CAS=digits (0 to 6) measures only those cases, without Lua: for a
// profiler.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/variables/CVariable.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kN = 1000000;
constexpr int kTOURS = 3;
constexpr int kNB_CAS = 7;

constexpr const char* kLUA = R"(
local N = 1000000
local function meilleure_duree(f)
  local m = math.huge
  for _ = 1, 3 do
    local d = f()
    if d < m then m = d end
  end
  return m
end
math.randomseed(1)
local idx = {}
for i = 1, N do idx[i] = math.random(N) end
local cles = {}
for i = 1, N do cles[i] = "cle" .. i end
local t
print(meilleure_duree(function()
  local t0 = os.clock()
  t = {}
  for i = 1, N do t[#t + 1] = i end
  return os.clock() - t0
end))
print(meilleure_duree(function()
  local t0 = os.clock()
  local s = 0
  for i = 1, N do s = s + t[idx[i]] end
  assert(s > 0)
  return os.clock() - t0
end))
print(meilleure_duree(function()
  local a = {}
  for i = 1, N do a[i] = math.random(1 << 30) end
  local t0 = os.clock()
  table.sort(a)
  return os.clock() - t0
end))
local function insere(cle)
  return function()
    local t0 = os.clock()
    local a = {}
    for i = 1, N do a[cle(i)] = i end
    return os.clock() - t0
  end
end
local function cherche(cle)
  local a = {}
  for i = 1, N do a[cle(i)] = i end
  return function()
    local t0 = os.clock()
    local s = 0
    for i = 1, N do s = s + a[cle(i)] end
    assert(s > 0)
    return os.clock() - t0
  end
end
local function entier(i) return i * 7 end
local function texte(i) return cles[i] end
print(meilleure_duree(insere(entier)))
print(meilleure_duree(cherche(entier)))
print(meilleure_duree(insere(texte)))
print(meilleure_duree(cherche(texte)))
)";

// The Lua times, seconds; false when lua5.4 cannot be run.
bool bLua(double tabTemps[kNB_CAS]) { return bTempsLua(kLUA, tabTemps, kNB_CAS); }

// The cases asked by VJ_BENCH_CAS (all when it is not set).
bool bCas(int n) {
  const char* psz = std::getenv("VJ_BENCH_CAS");
  return psz == nullptr || std::strchr(psz, '0' + n) != nullptr;
}

template <class F>
double dMeilleur(F&& f) {
  double d = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kTOURS; ++i) d = std::min(d, f());
  return d;
}

CObjetTableau* pclTableauEntiers() {
  auto* p = new CObjetTableau();
  p->AddRef();
  p->vSetType(8);
  const int n = 0;
  if (!p->bAllocDynamique(1, &n, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr)) std::exit(1);
  return p;
}

CObjetAssociatif* pclAssociatif(u32 nTypeCle) {
  CAssociatifCommun d;
  d.SetTypeElement(CTypeCommun(8));
  d.SetTypeCle(nTypeCle);
  CXError clErreur(&gstMyModuleInfo0);
  CObjetAssociatif* p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &clErreur);
  if (p == nullptr) std::exit(1);
  return p;
}

CAny Entier(i32 n) {
  CAny a;
  a.__SetType(8);
  a.pclGetKind()->SetValue(&n);
  a.SetFlags(0);
  return a;
}

// The keys of the associative cases, by rank from 0: an integer key is made
// at each access from its integer (i * 7, as the Lua side computes it and as
// the interpreter reads an integer index into a dynamic value); a string key
// is read from a table made beforehand (as the Lua side does).
CAny CleEntiere(int i) { return Entier((i + 1) * 7); }

// Inserts the keys (each copied as the given key, prepared, then its element
// taken for assignment).
template <class FCle>
void Insere(CObjetAssociatif* p, FCle&& fCle, CXError& clErreur) {
  for (int i = 0; i < kN; ++i) {
    const CAny& clDonnee = fCle(i);
    CAny c(clDonnee);
    if (!p->bPrepareCle(c, &clErreur)) std::exit(1);
    CVariable* v = p->vpclGetElementAffectation(c, clDonnee, nullptr, &clErreur);
    if (v == nullptr) std::exit(1);
    const i32 n = static_cast<i32>(i + 1);
    std::memcpy(v->pbyGetMemoire(), &n, sizeof n);
    v->vRelease();
  }
}

// Looks every key up (copied as the interpreter keeps the given key,
// prepared, then its element pushed); the sum read.
template <class FCle>
i64 nCherche(CObjetAssociatif* p, FCle&& fCle, CXError& clErreur) {
  i64 nSomme = 0;
  for (int i = 0; i < kN; ++i) {
    const CAny& clDonnee = fCle(i);
    CAny c(clDonnee);
    if (!p->bPrepareCle(c, &clErreur)) std::exit(1);
    CSLevel cl;
    if (!p->vbEmpileElement(&cl, c, nullptr, &clErreur)) std::exit(1);
    nSomme += cl.Lit<i32>();
    if (cl.bProprietaire()) cl.Purge(nullptr);
  }
  return nSomme;
}

// The inserts into a new array, then the lookups of every key, for one kind
// of key.
template <class FCle>
void CasAssociatifs(int nCas, u32 nTypeCle, FCle fCle, double tabNous[], CXError& clErreur) {
  if (bCas(nCas)) tabNous[nCas] = dMeilleur([&] {
    CObjetAssociatif* p = pclAssociatif(nTypeCle);
    const double d = dDureeProcesseur([&] { Insere(p, fCle, clErreur); });
    p->vRelease();
    return d;
  });
  if (bCas(nCas + 1)) tabNous[nCas + 1] = dMeilleur([&] {
    CObjetAssociatif* p = pclAssociatif(nTypeCle);
    Insere(p, fCle, clErreur);
    i64 nSomme = 0;
    const double d = dDureeProcesseur([&] { nSomme = nCherche(p, fCle, clErreur); });
    Garde(nSomme);
    p->vRelease();
    return d;
  });
}

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  CMainVM::s_InitThread();
  double tabLua[kNB_CAS] = {};
  const bool bAvecLua = std::getenv("VJ_BENCH_CAS") == nullptr && bLua(tabLua);
  if (!bAvecLua) std::printf("lua5.4 could not be run (apt-get install lua5.4): our times only\n");
  CXError clErreur(&gstMyModuleInfo0);
  double tabNous[kNB_CAS] = {};

  std::mt19937 g(1);
  std::vector<int> tabIndice(kN);
  for (int& n : tabIndice) n = static_cast<int>(g() % kN) + 1;

  // Appends, then random reads of the last array appended.
  CObjetTableau* pclDernier = nullptr;
  if (bCas(0) || bCas(1)) {
  tabNous[0] = dMeilleur([&] {
    if (pclDernier != nullptr) pclDernier->LibereReference(nullptr);
    pclDernier = pclTableauEntiers();
    CSLevel cl;
    cl.SetTypeSimple(8, false);
    CAny clResultat;
    return dDureeProcesseur([&] {
      for (int i = 1; i <= kN; ++i) {
        cl.Ecrit<i32>(i);
        if (pclDernier->veAjouteElement_USC(&cl, &clResultat, nullptr, &clErreur) != CObjetTableau::kVE_FAIT) std::exit(1);
      }
    });
  });
  tabNous[1] = dMeilleur([&] {
    i64 nSomme = 0;
    const double d = dDureeProcesseur([&] {
      for (int i = 0; i < kN; ++i) {
        const unsigned char* pby =
            pclDernier->__pbyGetAdresseElement_USC(nullptr, 1, 1, &tabIndice[static_cast<std::size_t>(i)], 1, nullptr,
                                                   &clErreur);
        i32 n;
        std::memcpy(&n, pby, sizeof n);
        nSomme += n;
      }
    });
    Garde(nSomme);
    return d;
  });
  pclDernier->LibereReference(nullptr);
  }

  // The sort of random integers (the fill is not timed).
  if (bCas(2)) tabNous[2] = dMeilleur([&] {
    CObjetTableau* p = pclTableauEntiers();
    const int n = kN;
    if (!p->bChangeDimensionTableau_USC(1, &n, nullptr, &clErreur)) std::exit(1);
    for (int i = 0; i < kN; ++i) {
      const i32 v = static_cast<i32>(g() & 0x3FFFFFFF);
      std::memcpy(p->pbyGetAdresseStructure(i), &v, sizeof v);
    }
    const double d = dDureeProcesseur([&] {
      if (p->veTrieElementValeur_USC(1, 1, 0, nullptr, &clErreur) != CObjetTableau::kVE_FAIT) std::exit(1);
    });
    p->LibereReference(nullptr);
    return d;
  });

  // Associative arrays: inserts into a new array, then lookups of every
  // key, with integer keys and with string keys.
  CasAssociatifs(3, 8, CleEntiere, tabNous, clErreur);
  {
    std::vector<CAny> tabCleTexte;
    tabCleTexte.reserve(kN);
    for (int i = 1; i <= kN; ++i) {
      const std::wstring s = L"cle" + std::to_wstring(i);
      const CXYString<wchar_t> cl(s.c_str());
      CAny a;
      a.__SetType(16);
      a.pclGetKind()->SetValue(&cl);
      a.SetFlags(0);
      tabCleTexte.push_back(a);
    }
    CasAssociatifs(5, 16, [&](int i) -> const CAny& { return tabCleTexte[static_cast<std::size_t>(i)]; }, tabNous,
                   clErreur);
  }

  const char* tabCas[kNB_CAS] = {"1,000,000 appends",
                                 "1,000,000 random reads",
                                 "sort of 1,000,000 random integers",
                                 "1,000,000 inserts, integer keys",
                                 "1,000,000 lookups, integer keys",
                                 "1,000,000 inserts, string keys",
                                 "1,000,000 lookups, string keys"};
  for (int i = 0; i < kNB_CAS; ++i) {
    const double dLua = bAvecLua ? tabLua[i] : std::numeric_limits<double>::quiet_NaN();
    std::printf("%-42s ours %8.3f s   lua5.4 %8.3f s   ratio %6.2f\n", tabCas[i], tabNous[i], dLua, tabNous[i] / dLua);
  }
  CMainVM::s_TermThread();
  CMainVM::s_RecyclageTermProcess();
  return 0;
}
