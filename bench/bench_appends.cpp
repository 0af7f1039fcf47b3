// Appends at 10k, 100k and 1M: CTString::Add and CTStringAnsi::Add beside
// std::wstring and std::string, CTTableau::xAjoute beside std::vector. The
// time per append must stay flat as the count grows (linear total); a size
// whose predicted time (quadratic from the last one) passes the budget is
// skipped and says so.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "util/containers/CTTableau.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringAnsi.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr long kTailles[] = {10000, 100000, 1000000};
constexpr double kBudget = 20.0;  // seconds one round of ours may take

template <class FN, class FA>
void Serie(const char* pszNom, FN fNous, FA fAncre) {
  double dPrecedent = 0;
  long nPrecedent = 0;
  for (long n : kTailles) {
    char szCas[128];
    std::snprintf(szCas, sizeof szCas, "%s x %ld", pszNom, n);
    const double dRapport = double(n) / double(nPrecedent > 0 ? nPrecedent : n);
    if (nPrecedent > 0 && dPrecedent * dRapport * dRapport > kBudget) {
      std::printf("%-44s skipped: a quadratic growth would take %.0f s\n", szCas, dPrecedent * dRapport * dRapport);
      continue;
    }
    const int nTours = n >= 1000000 ? 3 : 7;
    const CDuel d = Duel(nTours, [&] { fNous(n); }, [&] { fAncre(n); });
    Affiche(szCas, d, double(n), "add");
    dPrecedent = d.dNous;
    nPrecedent = n;
  }
}

}  // namespace

int main() {
  std::printf("appends of 8-character pieces and of ints\n");
  Serie(
      "CTString::Add",
      [](long n) {
        CTString s;
        for (long i = 0; i < n; i++) s.Add(L"abcdefgh");
        Garde(s.pszGet()[0]);
      },
      [](long n) {
        std::wstring s;
        for (long i = 0; i < n; i++) s.append(L"abcdefgh");
        Garde(s[0]);
      });
  Serie(
      "CTString::Add(wchar_t)",
      [](long n) {
        CTString s;
        for (long i = 0; i < n; i++) s.Add(static_cast<wchar_t>(L'a' + (i & 15)));
        Garde(s.pszGet()[0]);
      },
      [](long n) {
        std::wstring s;
        for (long i = 0; i < n; i++) s.push_back(static_cast<wchar_t>(L'a' + (i & 15)));
        Garde(s[0]);
      });
  Serie(
      "CTStringAnsi::Add",
      [](long n) {
        CTStringAnsi s;
        for (long i = 0; i < n; i++) s.Add("abcdefgh");
        Garde(s.pszGet()[0]);
      },
      [](long n) {
        std::string s;
        for (long i = 0; i < n; i++) s.append("abcdefgh");
        Garde(s[0]);
      });
  for (int nPas : {1, 64}) {
    char szNom[48];
    std::snprintf(szNom, sizeof szNom, "CTTableau<int>::xAjoute (step %d)", nPas);
    Serie(
        szNom,
        [nPas](long n) {
          CTTableau<int> t(nPas, 0);
          for (long i = 0; i < n; i++) t.xAjoute(static_cast<int>(i));
          Garde(t[0]);
        },
        [](long n) {
          std::vector<int> v;
          for (long i = 0; i < n; i++) v.push_back(static_cast<int>(i));
          Garde(v[0]);
        });
  }
  // Two arrays growing in turns, as in a program that builds more than one:
  // neither block can then simply grow where it lies.
  Serie(
      "2 CTTableau<int> in turns (step 1)",
      [](long n) {
        CTTableau<int> t(1, 0), u(1, 0);
        for (long i = 0; i < n / 2; i++) {
          t.xAjoute(static_cast<int>(i));
          u.xAjoute(static_cast<int>(i));
        }
        Garde(t[0]);
        Garde(u[0]);
      },
      [](long n) {
        std::vector<int> v, w;
        for (long i = 0; i < n / 2; i++) {
          v.push_back(static_cast<int>(i));
          w.push_back(static_cast<int>(i));
        }
        Garde(v[0]);
        Garde(w[0]);
      });
  return 0;
}
