// The memo-form scanner: finds in an SQL text the binary memo values
// written in it, which a native driver receives as parameter values rather
// than as text. A form is the word VJMEMOBINAIRE (case ignored, not part
// of a longer name), spaces, "(", one argument, spaces, ")":
//   kind 1  an 8-bit string literal 'text' (a doubled quote is one quote)
//   kind 2  a wide string literal N'text'
//   kind 3  hexadecimal digits 0x0A1B (the digits without "0x")
// Each occurrence gives its kind, the offsets of the word's first character
// and of the closing ")" in the text, and its argument's text. A word not
// followed by a whole form is no occurrence.
//
// VJMS_Alloc makes a scanner (null when there is no memory), VJMS_Scan
// scans a text (replacing the last scan's occurrences) and gives their
// number, VJMS_pstOccurrence reads one (null outside the scan), VJMS_Free
// frees the scanner. A scanner belongs to one thread at a time.
#pragma once

#include <string>

namespace vj {

struct STVJMSOccurrence {
  int nGenre = 0;
  int nDebut = 0;
  int nFin = 0;
  std::wstring sTexte;
};

struct STVJMSEtat;

STVJMSEtat* VJMS_Alloc();
int VJMS_Scan(STVJMSEtat* pst, const wchar_t* pszTexte);
const STVJMSOccurrence* VJMS_pstOccurrence(const STVJMSEtat* pst, int n);
void VJMS_Free(STVJMSEtat* pst);

}  // namespace vj
