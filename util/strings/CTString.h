// CTString: the plain owned wide string of the common library.
//
// A pointer to a zero-terminated buffer of wchar_t from the C allocator
// (malloc/realloc, released with free), or none; no count, no sharing:
// copying always copies the characters. Beside the pointer, what the appends
// know of the buffer (its length and its room, plainstring::CFinConnue):
// appends in a row neither measure the whole text again nor reallocate at
// each step, so building a text of n pieces takes time linear in n. Every
// other change forgets that knowledge, and the length is then measured
// (wcslen) where it is needed. It is the string used inside one library
// (loaded messages, file names, text being built); CXYString is the one that
// crosses libraries.
//
// Rules every operation keeps:
// - None and a buffer whose first character is zero are both the empty
//   string. Assigning an absent or empty text frees the buffer (none);
//   shortening in place (Tronque, Coupe, TronqueDebut, the trims) keeps it.
// - After an assignment the buffer holds exactly the text and its
//   terminator; Set(const wchar_t*) and the three-text Set reuse the buffer
//   when the length does not change. An append that finds the buffer full
//   grows it by half its room (at least to the new length), so the buffer
//   may hold more than the text: whoever takes it over (SetBuffer,
//   Transfert) frees it with free all the same.
// - pszGet never returns null: with no buffer it gives a shared, read-only
//   empty string.
// - A text argument may be this string's own characters (or a part of them):
//   the operation reads it before it changes the buffer.
// - Indexes and counts are in characters, positions from 0, -1 not found.
//   Every search on an empty string gives -1.
//
// Allocation failures throw std::bad_alloc and leave the string as it was.
// One thread at a time per string; the shared empty string is read-only.
#pragma once

#include <cstdarg>
#include <cstdlib>

#include "util/strings/PlainStringFin.h"

namespace vj {

template <typename T>
class CXYString;
enum eELLIPSISPOSITION : int;   // StringReplace.h

class CTString {
 public:
  // ---- Construction and ownership.
  CTString() noexcept = default;
  CTString(const wchar_t* psz);   // implicit: a text converts wherever a string is expected
  CTString(const CTString& cl);
  CTString(CTString&& cl) noexcept : m_psz(cl.m_psz), m_fin(cl.m_fin) {
    cl.m_psz = nullptr;
    cl.m_fin.Oublie();
  }
  // The first n characters of the text (all of it when shorter; a negative
  // n sets no limit).
  CTString(const wchar_t* psz, long n);
  // The three texts joined; absent ones count as empty.
  CTString(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  // 8-bit text read as Windows-1252.
  CTString(const char* psz);      // implicit, as above
  // Inline: most strings that end (a variable's name among them) hold none.
  ~CTString() {
    if (m_psz != nullptr) std::free(m_psz);
  }

  CTString& operator=(const wchar_t* psz) { Set(psz); return *this; }
  CTString& operator=(wchar_t* psz) { Set(psz); return *this; }
  CTString& operator=(const CTString& cl);
  CTString& operator=(CTString&& cl) noexcept;
  CTString& operator=(wchar_t c) { Set(c); return *this; }

  void SetUNICODE(const wchar_t* psz) { Set(psz); }
  void Set(const wchar_t* psz);
  // The first n characters (stopping at the text's terminator).
  void Set(const wchar_t* psz, unsigned long n);
  void Set(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  // n bytes (-1: up to the terminator, which also ends a longer n) of 8-bit
  // text in a code page (-1: the current one). Text that cannot be read is
  // dropped by the conversion; nothing readable gives none.
  void SetANSIEx(const char* psz, int n, unsigned int nCodePage);
  void Set(const CXYString<wchar_t>& cl);
  void Set(const CXYString<wchar_t>* pcl);
  void Set(wchar_t c);
  // Exactly n characters, zeros included, then a terminator.
  void SetFromBinary(const wchar_t* p, unsigned long n);
  void SetI4(int n);
  void SetI8(long long n);
  // The comparison form: upper case without accents (mapping mode 3).
  void SetStandard(const wchar_t* psz);
  // Creates a new empty file, readable and writable by its owner only, with
  // a unique name in the temporary directory (TMPDIR when set and usable,
  // else /tmp) beginning with the prefix; the file is closed and stays. The
  // string becomes its name. False (string none) when it cannot be created.
  bool FichierTemporaire(const wchar_t* pszPrefixe);
  // Takes ownership of a malloc buffer (may be null), freeing the current one.
  void SetBuffer(wchar_t* p) noexcept;
  // Takes the other string's buffer; the other becomes none.
  void Transfert(CTString& cl) noexcept;
  void Vide() noexcept;
  // Reallocates to n + 1 characters for the caller to fill through pszGet().
  // The characters past what was there are undefined, except that index n
  // holds a terminator (and index 0 when there was no buffer).
  void _SetBufferSize(unsigned long n);

  // ---- Appending and inserting.
  // n characters of the text, stopping at its terminator; n < 1 does nothing.
  void Add(const wchar_t* psz, int n);
  void Add(const wchar_t* psz);
  void Add(const CXYString<wchar_t>& cl);
  void Add(const CXYString<wchar_t>* pcl);
  void Add(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
  // Inline while the appends know there is room.
  void Add(wchar_t c) {
    if (!plainstring::bAjouteCarSurPlace(m_psz, m_fin, c)) __AjouteCar(c);
  }
  void AddI4(int n);
  void AddI8(long long n);
  int AddPrintf(const wchar_t* pszFormat, ...);
  void Insert(wchar_t c);
  // n characters (-1: the whole text) at a position; at or past the end
  // appends. Absent or empty text, n = 0 or n < -1 does nothing.
  void Insert(const wchar_t* psz, int n, int nPos);
  CTString operator+(const wchar_t* psz) const;

  // ---- Formatting (Windows conventions: %s wide, %S and %hs 8-bit).
  // Replace the content; return the formatter's result (-1 on failure,
  // also when the heap refuses the buffer: the string is then empty). They
  // never throw.
  int printf(const wchar_t* pszFormat, ...);
  int FormatV(const wchar_t* pszFormat, va_list args);
  // The message formatter (inserts %1..%99), respectively the printf-style
  // one; the string takes a non-empty result. Return its length (0: the
  // string is unchanged).
  int FormatMessageWin(const wchar_t* pszFormat, ...);
  int FormatMessageW(const wchar_t* pszFormat, ...);

  // ---- Queries. Index arguments must lie within the string (not checked
  // where the operation says so in its own words).
  const wchar_t* pszGet() const noexcept { return m_psz != nullptr ? m_psz : ms_szVide; }
  // REQUIRES a buffer (after _SetBufferSize or any non-empty assignment) to
  // write through; the shared empty string must never be written. The
  // caller may write: the appends forget what they knew.
  wchar_t* pszGet() noexcept {
    m_fin.Oublie();
    return m_psz != nullptr ? m_psz : const_cast<wchar_t*>(ms_szVide);
  }
  bool bEstVide() const noexcept { return m_psz == nullptr || m_psz[0] == 0; }
  long nTaille() const noexcept;
  // REQUIRES: 0 <= i < length on a non-empty string.
  wchar_t cGetChar(long i) const noexcept { return m_psz != nullptr ? m_psz[i] : 0; }
  wchar_t operator[](long i) const noexcept { return cGetChar(i); }
  void SetChar(long i, wchar_t c) noexcept {
    m_fin.Oublie();
    if (m_psz != nullptr) m_psz[i] = c;
  }
  // From nDebut on; the zero character is never found.
  long nPos(wchar_t c, long nDebut = 0) const noexcept;
  long nPos(const wchar_t* psz, long nDebut = 0) const noexcept;
  long nRPos(wchar_t c) const noexcept;
  // Last occurrence; occurrences may overlap.
  long nRPos(const wchar_t* psz) const noexcept;
  long nPosParmi(const wchar_t* pszEnsemble) const noexcept;
  // Compares through the C library's toupper (characters above 255 as they
  // are); an empty text is found at the start index.
  long nUpPos(const wchar_t* psz, long nDebut = 0) const noexcept;
  // Non-overlapping occurrences (0 for an empty text).
  long nNbOcc(const wchar_t* psz) const noexcept;
  // The digits of [nDebut, nDebut + nNombre) (-1: to the end) in a base:
  // 0-9 then a-z / A-Z for 10-35; the first non-digit ends the number. No
  // sign, no overflow check (the value wraps).
  long long nVal(int nBase, int nDebut = 0, int nNombre = -1) const noexcept;

  // ---- Comparisons. An absent text counts as empty.
  bool bEstEgal(const wchar_t* psz) const noexcept;
  bool operator==(const CTString& cl) const noexcept;
  bool operator!=(const CTString& cl) const noexcept { return !(*this == cl); }
  // Case and accents ignored, through the locale information.
  bool bEstEgalI(const wchar_t* psz) const;
  bool bEstEgalI(const CTString& cl) const { return bEstEgalI(cl.pszGet()); }
  bool bCommencePar(const wchar_t* psz) const noexcept;
  bool bTerminePar(const wchar_t* psz) const noexcept;
  bool bCommenceParI(const wchar_t* psz) const;
  bool bTermineParI(const wchar_t* psz) const;
  bool bTerminePar(wchar_t c) const noexcept;

  // ---- Parts as new strings (a negative count gives an empty string).
  CTString clGauche(long n) const;
  CTString clDroite(long n) const;
  CTString clMilieu(long nDebut, long n) const;
  CTString clMilieu(long nDebut) const;
  // The leading characters before the first one of the set.
  CTString clExclu(const wchar_t* pszEnsemble) const;
  // The leading characters that all belong to the set.
  CTString clContientUniquement(const wchar_t* pszEnsemble) const;

  // ---- Changes in place.
  void Renverse() noexcept;
  void Remplace(wchar_t cAncien, wchar_t cNouveau, long nDebut = 0) noexcept;
  // n characters from nDebut (0 <= nDebut <= length) replaced by the text;
  // past the end, everything from nDebut. Nothing on an empty string.
  void Remplace(long nDebut, long n, const wchar_t* psz);
  // Every occurrence of the pattern from nDebut on, exactly, respectively
  // ignoring case (each character mapped alone to upper case by the locale
  // information, for both the count and the copy).
  void Remplace(const wchar_t* pszMotif, const wchar_t* pszPar, long nDebut = 0);
  void RemplaceI(const wchar_t* pszMotif, const wchar_t* pszPar, long nDebut = 0);
  void Insecable() noexcept;   // spaces become no-break spaces (U+00A0)
  void Tronque(long n) noexcept;
  void TronqueDebut(long n) noexcept;
  void Coupe(long nDebut, long n) noexcept;
  void SansEspace() noexcept;  // trailing U+0020
  void RTrim(wchar_t c);
  void LTrim(wchar_t c);
  void Trim(wchar_t c);
  void Trim();                 // white space at both ends
  // Exactly n characters: padded with the fill character, or cut.
  void Complete(long n, wchar_t cRemplissage);
  // The text shortened to at most n characters with "..." at the end (0),
  // in the middle (1) or at the start (2). Absent or empty text, n of 2 or
  // less or another position: none.
  void Ellipse(const wchar_t* psz, unsigned long n, eELLIPSISPOSITION ePosition);
  void Minuscule();
  void Majuscule();
  void MapStringEx(unsigned int nMode);
  void SansAccent();

  // ---- Fields: the text between separators; field 0 starts the string,
  // the last ends it. An absent or empty separator never occurs (the whole
  // string is field 0). False when there is no field n or the string is
  // empty.
  bool bExtraitChainePos(unsigned long n, wchar_t cSep, const wchar_t** ppszDebut, long* pnTaille) const noexcept;
  bool bExtraitChainePos(long n, const wchar_t* pszSep, const wchar_t** ppszDebut, long* pnTaille) const noexcept;
  bool bExtraitPosTailleChaine(long n, const wchar_t* pszSep, int* pnDebut, long* pnTaille) const noexcept;
  // Copies field n into *pcl (left untouched when false).
  bool bExtraitChaine(unsigned long n, wchar_t cSep, CTString* pcl) const;
  bool bExtraitChaine(long n, const wchar_t* pszSep, CTString* pcl) const;
  // Token n of the string cut at any delimiter character (runs count as one,
  // no empty token). n < 0 empties *pcl and gives true.
  bool bExtraitChaineTok(long n, const wchar_t* pszDelimiteurs, CTString* pcl) const;
  // Field n replaced by the text (appended when the field starts at the end).
  bool bExtraitEtRemplaceChaine(long n, const wchar_t* pszSep, const wchar_t* psz);

  // ---- Splitting a text at a character: this string takes one side, the
  // result is the position just after the separator within psz. Without the
  // separator, the plain forms take the whole text and return null; the
  // ...Existant forms empty this string and return psz.
  // REQUIRES: psz is not this string's own characters (the result points
  // into it).
  const wchar_t* pszSetDebutPremier(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetDebutDernier(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetDebutPremierExistant(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetDebutDernierExistant(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetFinPremier(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetFinDernier(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetFinPremierExistant(const wchar_t* psz, wchar_t cSep);
  const wchar_t* pszSetFinDernierExistant(const wchar_t* psz, wchar_t cSep);

 private:
  static const wchar_t ms_szVide[1];

  // True when p points into this string's characters (terminator included).
  bool __bInterne(const wchar_t* p) const noexcept;
  // Reallocates to n + 1 characters (the content up to n kept); throws.
  void __Realloue(unsigned long n);
  // Frees the buffer and takes p (a malloc buffer or null).
  void __Adopte(wchar_t* p) noexcept;
  void __AjouteCar(wchar_t c);  // Add(wchar_t) past its inline case
  // The buffer, for a change that is no append: the appends forget what
  // they knew of it. Every such change goes through here.
  wchar_t*& __Tampon() noexcept {
    m_fin.Oublie();
    return m_psz;
  }
  void __Remplace(const wchar_t* pszMotif, const wchar_t* pszPar, signed char bIgnoreCasse, long nDebut);
  // Sets from psz split at the first (bDernier false) or last separator.
  const wchar_t* __pszSetPartie(const wchar_t* psz, wchar_t cSep, bool bDernier, bool bFin, bool bExistant);

  wchar_t* m_psz = nullptr;
  plainstring::CFinConnue m_fin;  // length and room, between appends
};

// A CTString built by formatting its arguments (CTString::FormatV).
class CTStringFormat : public CTString {
 public:
  explicit CTStringFormat(const wchar_t* pszFormat, ...);
};

}  // namespace vj
