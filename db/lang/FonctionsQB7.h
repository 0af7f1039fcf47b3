// The engine's language functions as component 7 declares them: the
// function table (the entries in the machine's layout, include/STKLFonction.h)
// and, for the names block and the fixture assembler, each entry's name and
// syntaxes. Both come from one table, db/lang/FonctionsQB7.txt, which the
// build turns into the stubs, the syntax arrays and these entries
// (db/lang/genere_fonctions.py; the table's head says how to add a row).
//
// An entry's index word is its position (compiled code names a function by
// it), but entry 360, which names 136; an entry that shares another's
// syntaxes points to that entry's array and so calls the same stubs.
#pragma once

#include <cstdint>

#include "include/STKLFonction.h"

namespace vj {

inline constexpr int kNB_FONCTIONS_QB7 = 404;

// The function table that InfoComposante 33 hands over.
extern const STKLFonction gstTabFonction7[kNB_FONCTIONS_QB7];

// What the table says of one entry.
struct STFonctionQB7 {
  std::uint32_t nIdentifiant;  // 1 to 404: the name number, the position plus one
  const char* pszNom;          // the function's name (ASCII)
  int nNbSyntaxe;              // declared syntaxes (0: none yet)
  int nPositionSyntaxes;       // the position whose syntax array the entry uses
};

inline constexpr STFonctionQB7 gtabFonctionQB7[kNB_FONCTIONS_QB7] = {
#include "db/lang/FonctionsQB7.inc"
};

// The position of a function name; -1 when there is none.
constexpr int nPositionFonctionQB7(const char* pszNom) {
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const char* a = gtabFonctionQB7[i].pszNom;
    const char* b = pszNom;
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    if (*a == *b) return i;
  }
  return -1;
}

}  // namespace vj
