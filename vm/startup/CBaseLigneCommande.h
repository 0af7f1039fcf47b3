// CBaseLigneCommande: readers of one option of a command line written as
// options that begin with a slash ("/name", "/name=value"), each reading the
// option at a cursor and, when it matches, moving the cursor to the next one.
//
// The line is a zero-terminated wide text; the cursor points into it. When an
// option consumes the rest of the line the cursor becomes an empty text
// (never null). Options are separated by blanks (character 32). A text value
// may be enclosed in double quotes and then hold blanks. Names are compared
// over the length of the expected name, ignoring case and accents, so the
// expected name only has to be a prefix of what follows the slash ("/FILEX"
// and "/FILÉ" both match FILE).
//
// Common start of the three readers: the character at the cursor must be a
// slash followed by the name; otherwise they answer false and change nothing.
#pragma once

#include <cstddef>

namespace vj {

class CBaseLigneCommande {
 public:
  // A text option. The first "=" in the rest of the line starts the value
  // (none: the cursor is emptied, false). A quoted value runs to the next
  // double quote (none: the cursor is emptied, false) and the cursor moves
  // past the closing quote and the blanks after it; any other value runs to
  // the next blank, the cursor moving past the blanks (or emptied at the end
  // of the line). REQUIRES: pszValeur holds nCapacite characters (the
  // terminator included). A value that does not fit is refused: false, the
  // buffer holding the empty text, the cursor left where it was.
  static bool _s_bAnalyseOptionLigneCommandeSTR(const wchar_t** ppszCurseur, const wchar_t* pszNom,
                                                wchar_t* pszValeur, std::size_t nCapacite);
  // A switch: the flag is set to 1; after a blank the cursor moves past the
  // blanks, otherwise it stops right after the name. True.
  static bool _s_bAnalyseOptionLigneCommandeBOOL(const wchar_t** ppszCurseur, const wchar_t* pszNom,
                                                 signed char* pbValeur);
  // An integer option: with an "=" in the rest of the line the text after it
  // up to the next blank is read as base-10 (leading blanks and a sign
  // allowed, conversion stops at the first other character, no digit gives
  // 0), the presence flag set, true. Without "=": with a presence flag, the
  // flag set, the value untouched and the cursor past the name and its
  // blanks, true; without one, the cursor emptied and false.
  static bool _s_bAnalyseOptionLigneCommandeINT(const wchar_t** ppszCurseur, const wchar_t* pszNom, int* pnValeur,
                                                signed char* pbPresent);
};

}  // namespace vj
