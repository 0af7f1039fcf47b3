// PATINDEX's translation of a pattern into a regular expression, and its
// match of a text, over any bytes.
//
// Input: one byte, whose low bit says whether the text is UTF-8 (positions
// then count characters); then the pattern, a zero byte, and the text.
//
// Invariants: no crash; the result is 0 or a position of the text, from 1
// to its count of characters (bytes, or UTF-8 steps), 1 for an empty text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/functions/CFonctionChaineTaillePosition.h"
#include "util/strings/UnicodeForms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p, size_t n) {
  if (n == 0) return 0;
  const bool bUTF8 = (p[0] & 1) != 0;
  std::string sMotif, sTexte;
  size_t i = 1;
  for (; i < n && p[i] != 0; ++i) sMotif += static_cast<char>(p[i]);
  for (++i; i < n && p[i] != 0; ++i) sTexte += static_cast<char>(p[i]);
  const std::string sExpression = vj::CFonctionChaineTaillePosition::s_sExpressionPatIndex(sMotif);
  const unsigned nPosition = vj::CFonctionChaineTaillePosition::s_nPatIndex(sTexte, sExpression, bUTF8);
  // The positions the scan can reach.
  unsigned nPositions = 0;
  for (size_t k = 0; k < sTexte.size(); ++nPositions) {
    int nPas = bUTF8 ? vj::UTF8Len(sTexte.c_str() + k) : 1;
    if (nPas < 1 || nPas > static_cast<int>(sTexte.size() - k)) nPas = 1;
    k += static_cast<size_t>(nPas);
  }
  vj::fuzz::Verifie(nPosition <= (sTexte.empty() ? 1u : nPositions));
  return 0;
}
