// The sort and search forms of texts (the string mappings of the Unicode
// manager): white space and punctuation dropped, accents (the combining
// marks U+0300 to U+036F, after canonical decomposition) dropped, and the
// case mapped character by character (simple mappings, so that a mapped
// text keeps its length).
//
// Capacities count the terminating 0. An output of capacity 0 (or null) is
// not written; any other output always ends with its 0, also when a
// normalisation of ICU fails (it is then empty) and when the form is cut,
// which never splits a surrogate pair. A length of UINT32_MAX means up to
// the terminating 0; a text is always cut at its first 0.
#pragma once

#include <unicode/unistr.h>

#include "include/IUnicodeManager.h"

namespace vj {

class CKLBIN;
class CTexteUTF16;

// The length given by a caller: UINT32_MAX (-1) for no limit.
inline long nLongueurAppelant(unsigned int n) { return n == 0xFFFFFFFFu ? -1 : static_cast<long>(n); }

// Unicode white space or punctuation.
bool bEstPonctuationUni(UChar32 c);

// The accent path's form of n units: decomposed (in a scratch buffer of
// 2,048 bytes on the stack, the heap beyond), stripped of combining marks
// (and with bIgnorePonctuation of white space and punctuation), recomposed
// into clSortie. False (out empty) when ICU fails.
bool bFormeSansAccents(const UChar* p, int32_t n, bool bIgnorePonctuation, CTexteUTF16& clSortie);
// The same on ICU strings (out bogus on failure).
bool bFormeSansAccents(const icu::UnicodeString& clSource, bool bIgnorePonctuation, icu::UnicodeString& clSortie);

void MapperUTF16(UChar* pDest, unsigned int nCapacite, const UChar* pSrc, long nLongueur, bool bIgnorePonctuation,
                 bool bIgnoreAccent, IUnicodeManager::eCASE eCasse);
void MapperWide(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, long nLongueur, bool bIgnorePonctuation,
                bool bIgnoreAccent, IUnicodeManager::eCASE eCasse);
void MapperWideVersUTF16(UChar* pDest, unsigned int nCapacite, const wchar_t* pSrc, long nLongueur,
                         bool bIgnorePonctuation, bool bIgnoreAccent, IUnicodeManager::eCASE eCasse);
int nTailleMappageWide(const wchar_t* pSrc, long nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent);
// UTF-8 in, UTF-8 out (malformed input and what cannot be encoded become
// U+FFFD); with no case and no accent removal the bytes are copied as they
// are. The buffer is emptied when the form cannot be made.
void MapperUTF8(CKLBIN* pclDest, const char* pSrc, long nOctets, bool bIgnoreAccent, IUnicodeManager::eCASE eCasse);

bool bEstEspacePonctuationControleSymbole(wchar_t c);

}  // namespace vj
