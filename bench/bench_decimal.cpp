// Decimal division beside GMP: a 38-digit dividend over divisors of 1 to 38
// digits, at every scale and sign, to 38 significant digits. The anchor does
// what a decimal library does for that division: the dividend scaled by the
// power of ten that gives a 38-digit quotient, one integer division, and the
// remainder tested for an inexact result (operands and digit counts made
// beforehand, as a decimal library keeps them).
#include <gmp.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "util/values/CDecimal.h"

using namespace vj;
using namespace vj::bench;

namespace {

constexpr int kPaires = 4096;

// A random magnitude of exactly nChiffres digits, as text.
std::string sChiffres(std::mt19937_64& gen, int nChiffres) {
  std::string s(1, static_cast<char>('1' + gen() % 9));
  while (static_cast<int>(s.size()) < nChiffres) s += static_cast<char>('0' + gen() % 10);
  return s;
}

struct CJeu {
  std::vector<CDecimal> a, b;
  std::vector<__mpz_struct> ga, gb;  // magnitudes (mpz_t is one of these)
  std::vector<int> decalage;  // power of ten applied to the dividend
};

void Remplis(CJeu& j, int nMinB, int nMaxB, std::mt19937_64& gen) {
  j.ga.resize(kPaires);
  j.gb.resize(kPaires);
  for (int i = 0; i < kPaires; i++) {
    const std::string sa = sChiffres(gen, 38);
    const int nb = nMinB + static_cast<int>(gen() % static_cast<unsigned>(nMaxB - nMinB + 1));
    const std::string sb = sChiffres(gen, nb);
    // Scales 0 to 38, signs at random: the decimal point goes inside the text.
    auto Texte = [&](const std::string& s) {
      const int nScale = static_cast<int>(gen() % 39);
      std::string t = (gen() & 1) ? "-" : "";
      if (nScale >= static_cast<int>(s.size())) {
        t += "0.";
        t.append(static_cast<size_t>(nScale) - s.size(), '0');
        t += s;
      } else {
        t += s.substr(0, s.size() - static_cast<size_t>(nScale));
        if (nScale > 0) {
          t += '.';
          t += s.substr(s.size() - static_cast<size_t>(nScale));
        }
      }
      return t;
    };
    CDecimal da(38, 0), db(38, 0);
    da.nSetChaineDec(Texte(sa).c_str());
    db.nSetChaineDec(Texte(sb).c_str());
    j.a.push_back(da);
    j.b.push_back(db);
    mpz_init_set_str(&j.ga[static_cast<size_t>(i)], sa.c_str(), 10);
    mpz_init_set_str(&j.gb[static_cast<size_t>(i)], sb.c_str(), 10);
    // 38 - digits(a) + digits(b): the quotient then has 38 digits (or 37).
    j.decalage.push_back(nb);
  }
}

void Mesure(const char* pszNom, CJeu& j) {
  mpz_t puissances[78], t, q, r;
  for (int i = 0; i < 78; i++) {
    mpz_init(puissances[i]);
    mpz_ui_pow_ui(puissances[i], 10, static_cast<unsigned long>(i));
  }
  mpz_init2(t, 512);
  mpz_init2(q, 512);
  mpz_init2(r, 512);
  CDecimal res(38, 0);
  int nFlags = 0, nInexact = 0;
  const CDuel d = Duel(
      15,
      [&] {
        for (int i = 0; i < kPaires; i++) nFlags += CDecimal::nDiv(&j.a[static_cast<size_t>(i)], &j.b[static_cast<size_t>(i)], &res);
        Garde(res);
      },
      [&] {
        for (int i = 0; i < kPaires; i++) {
          const size_t k = static_cast<size_t>(i);
          mpz_mul(t, &j.ga[k], puissances[j.decalage[k]]);
          mpz_tdiv_qr(q, r, t, &j.gb[k]);
          nInexact += mpz_sgn(r) != 0;
        }
        Garde(q);
      });
  Affiche(pszNom, d, kPaires, "div");
  Garde(nFlags);
  Garde(nInexact);
  for (auto& p : puissances) mpz_clear(p);
  mpz_clear(t);
  mpz_clear(q);
  mpz_clear(r);
}

}  // namespace

int main() {
  std::mt19937_64 gen(38);
  std::printf("decimal division: %d pairs per round, anchor GMP %s\n", kPaires, gmp_version);
  CJeu tous, larges;
  Remplis(tous, 1, 38, gen);
  Remplis(larges, 38, 38, gen);
  Mesure("38 digits / 1-38 digits", tous);
  Mesure("38 digits / 38 digits", larges);
  for (CJeu* p : {&tous, &larges}) {
    for (auto& x : p->ga) mpz_clear(&x);
    for (auto& x : p->gb) mpz_clear(&x);
  }
  return 0;
}
