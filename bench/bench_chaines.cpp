// The string built-ins beside Lua 5.4's string library, on texts of
// 1,000,000 characters, 8-bit and Unicode, in one run:
//   Position          a text found only at the end      string.find(s, p, 1, true)
//   Remplace          every "a" by "bb"                 string.gsub(s, "a", "bb")
//   ExtraitChaine     the field of rank 50,000 by ";"   string.find from field to field
//   field walk        every field, one call a field     for f in s:gmatch("[^;]*")
//   Majuscule         the whole text                    string.upper(s)
// The built-ins are called as their stubs call them: a method of the
// component object with text views (the machine's own dispatch is measured
// by bench_machine). Lua runs in `lua5.4` as a process and times itself
// with os.clock; best of three rounds each side.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVJ_BENCH=ON
//   cmake --build build/release --target bench_chaines
//   taskset -c 2 build/release/bench/bench_chaines
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "vm/module/CComposanteVM.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kTOURS = 3;
constexpr int kLONGUEUR = 1000000;
constexpr int kCHAMPS = 100000;  // "abcdefghi;" ten characters a field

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

template <class F>
double dMeilleur(F&& f) {
  double d = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kTOURS; ++i) {
    const double t = dDuree(f);
    if (t < d) d = t;
  }
  return d;
}

// The five cases on texts of one width (T): the times, seconds.
template <typename T>
void Mesure(CComposanteVM& cl, double tabTemps[kNB_CAS]) {
  const u16 nType = std::is_same_v<T, wchar_t> ? 16 : 19;
  std::basic_string<T> sChamps;
  for (int i = 0; i < kCHAMPS; ++i) {
    for (const char* p = "abcdefghi;"; *p != 0; ++p) sChamps.push_back(static_cast<T>(*p));
  }
  std::basic_string<T> sAiguille;
  for (const char* p = "needle"; *p != 0; ++p) sAiguille.push_back(static_cast<T>(*p));
  std::basic_string<T> sFoin(kLONGUEUR - 6, static_cast<T>('x'));
  sFoin += sAiguille;
  const CXYString<T> strChamps(sChamps.c_str(), static_cast<int>(sChamps.size()));
  const CXYString<T> strFoin(sFoin.c_str(), static_cast<int>(sFoin.size()));
  const CXYString<T> strAiguille(sAiguille.c_str());
  const T szA[] = {static_cast<T>('a'), 0};
  const T szBB[] = {static_cast<T>('b'), static_cast<T>('b'), 0};
  const T szPV[] = {static_cast<T>(';'), 0};
  const CXYString<T> strA(szA), strBB(szBB), strPV(szPV);
  auto Vue = [&](const CXYString<T>& s) {
    STManipAUB st;
    st.pValeur = s.pszGet();
    st.nType = nType;
    return st;
  };
  const STManipAUB vChamps = Vue(strChamps), vFoin = Vue(strFoin), vAiguille = Vue(strAiguille), vA = Vue(strA),
                   vBB = Vue(strBB), vPV = Vue(strPV);
  tabTemps[0] = dMeilleur([&] { Garde(cl.Position(&vFoin, &vAiguille, 1, 0)); });
  tabTemps[1] = dMeilleur([&] {
    CResultatStub r;
    cl.Remplace(&vChamps, &vA, &vBB, 0, r);
    Garde(r.m_eGenre);
  });
  tabTemps[2] = dMeilleur([&] {
    CResultatStub r;
    cl.ExtraitChaine(&vChamps, 50000, &vPV, 0, r);
    Garde(r.m_eGenre);
  });
  tabTemps[3] = dMeilleur([&] {
    int n = 0;
    for (int nRang = static_cast<int>(0x80000000u);; nRang = static_cast<int>(0x80000001u)) {
      CResultatStub r;
      cl.ExtraitChaine(&vChamps, nRang, &vPV, 0, r);
      const bool bFin = r.m_eGenre == CResultatStub::CHAINE ? !r.m_strChaine.bEstVide() && r.m_strChaine.pszGet()[0] == 4
                                                            : !r.m_strChaineA.bEstVide() && r.m_strChaineA.pszGet()[0] == 4;
      if (bFin) break;
      ++n;
    }
    if (n != kCHAMPS + 1) {
      std::fprintf(stderr, "field walk: %d fields\n", n);
      std::exit(1);
    }
  });
  tabTemps[4] = dMeilleur([&] {
    CResultatStub r;
    cl.Majuscule(&vChamps, r);
    Garde(r.m_eGenre);
  });
}

}  // namespace

int main() {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  double tabLua[kNB_CAS] = {};
  const bool bAvecLua = bLua(tabLua);
  if (!bAvecLua) std::printf("lua5.4 could not be run (apt-get install lua5.4): built-in times only\n");
  auto* pcl = new CComposanteVM();
  double tabA[kNB_CAS], tabW[kNB_CAS];
  Mesure<char>(*pcl, tabA);
  Mesure<wchar_t>(*pcl, tabW);
  pcl->Release();
  const char* tabCas[kNB_CAS] = {"Position, found at the end", "Remplace a by bb", "ExtraitChaine rank 50,000",
                                 "field walk, 100,001 fields", "Majuscule"};
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < kNB_CAS; ++i) {
    const double dLua = bAvecLua ? tabLua[i] : dNaN;
    std::printf("%-30s 8-bit %9.4f s  Unicode %9.4f s  lua5.4 %9.4f s  ratios %6.2f %6.2f\n", tabCas[i], tabA[i],
                tabW[i], dLua, tabA[i] / dLua, tabW[i] / dLua);
  }
  return 0;
}
