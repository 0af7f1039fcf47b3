// Any SQL text through the token stream and the parse, one character a
// byte (bytes from 0x80 up become characters that the scanner reads as
// several UTF-8 bytes).
//
// Invariants: the token stream's positions follow each other inside the
// text (each token starts right after the previous one) and a token's text
// is its slice of the statement (less the "L" or "utf8" prefix of a
// string); the parse answers, and when it refuses, the error is a syntax
// or lexical one placed inside the text; nothing leaks (the sanitizer
// checks it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/parser/SqlGrammaire.h"

namespace {

using vj::fuzz::Verifie;

// The token stream alone, up to the end or the first error.
void VerifieJetons(const std::wstring& sTexte) {
  vj::CSqlErreur clErreur;
  vj::CParserSql clParser(vj::CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 1, nullptr,
                          vj::eOptimiseurNouveau, 0, &clErreur, 1, 0);
  vj::SQL_YYSTYPE st{};
  const long nLongueur = static_cast<long>(sTexte.size());
  long nFinPrecedente = -1;
  for (int i = 0; i <= nLongueur; ++i) {
    vj::yyltype stPosition{};
    int nCode = 0;
    try {
      nCode = clParser.nNextToken(&st, &stPosition);
    } catch (vj::CXError&) {
      Verifie(clErreur.bErreurLevee());
      const int n = clErreur.nGetEntree();
      Verifie(n == 2 || n == 14 || n == 39);
      Verifie(clErreur.stGetPosition().left >= 0 && clErreur.stGetPosition().right < nLongueur);
      return;
    }
    if (nCode == 0) return;
    // The skipped tokens lie between two tokens.
    Verifie(stPosition.first_column > nFinPrecedente);
    Verifie(stPosition.first_column <= stPosition.last_column && stPosition.last_column < nLongueur);
    nFinPrecedente = stPosition.last_column;
    const std::wstring sTranche =
        sTexte.substr(stPosition.first_column, stPosition.last_column - stPosition.first_column + 1);
    const std::wstring sJeton = clParser.clGetTokenCourant().pszGetTexte();
    if (nCode == SQL_STRINGW && sTranche.size() > sJeton.size()) {
      Verifie(sTranche.compare(sTranche.size() - sJeton.size(), sJeton.size(), sJeton) == 0);
    } else {
      Verifie(sTranche == sJeton);
    }
  }
  Verifie(false);  // more tokens than characters
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  if (vj::SectionCritique_pGet() == nullptr) vj::SectionCritique_Init();
  std::wstring sTexte;
  for (size_t i = 0; i < nTaille && pData[i] != 0; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  VerifieJetons(sTexte);

  vj::CSqlErreur clErreur;
  vj::CParserSql clParser(vj::CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 0, nullptr,
                          vj::eOptimiseurNouveau, 0, &clErreur, 1, 0);
  const bool b = vj::SectionCritique_bParse(&clParser);
  if (!b) {
    Verifie(clErreur.bErreurLevee());
    const int n = clErreur.nGetEntree();
    Verifie(n == 1 || n == 2 || n == 14 || n == 39);
    const vj::tagRECT& stPosition = clErreur.stGetPosition();
    Verifie(stPosition.left >= 0 && stPosition.right <= static_cast<long>(sTexte.size()));
  } else {
    Verifie(!clErreur.bErreurLevee());
  }
  return 0;
}
