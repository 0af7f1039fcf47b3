// CRegExpBase and CRegExp: one regular expression compiled by the C
// library's GNU routines, matched as 8-bit text in Windows-1252 (the wide
// forms convert pattern and text first, so that offsets in the 8-bit text
// are character offsets in the wide text). The SQL library builds this same
// source.
//
// Syntax (0x2B244): character classes, a dot that matches a newline,
// intervals, braces, parentheses and the vertical bar without backslashes,
// and an unmatched closing parenthesis taken as an ordinary character.
//
// Stored form (Serialise / bDeserialise). The compiled program of the C
// library holds pointers, so it is never stored: the pattern and its case
// flag are, and reading compiles them again.
//   outer header  u32 12, u32 1 (version), u32 1 (compatible since)
//   outer section u32 L (counts itself), then:
//     inner header  u32 12, u32 2, u32 2
//     inner section u32 L, then the body:
//       u32 compiled       0 or 1; nothing else follows when 0
//       u32 case-sensitive 0 or 1
//       u32 present        1 (0: no pattern: read as not compiled)
//       u32 n              pattern length in bytes (at most kMAX_MOTIF)
//       n bytes            the pattern, Windows-1252, without terminator
// All numbers little-endian. An inner header of another version (the older
// form that carried the compiled program) reads as not compiled, true. A
// damaged outer header gives false. A stored pattern that no longer
// compiles reads as not compiled, true.
//
// An expression belongs to one thread at a time (matching writes its
// registers); compiling from several threads is safe.
#pragma once

#include <regex.h>

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CVJBufferMark;

class CRegExpBase {
 public:
  static constexpr u32 kSYNTAXE = 0x2B244;
  static constexpr u32 kVERSION_EXTERNE = 1;
  static constexpr u32 kVERSION_INTERNE = 2;
  static constexpr u32 kMAX_MOTIF = 1u << 20;
  // The most atoms a pattern may make once its repetitions are copied (a
  // single {32767}, the compiler's largest count, stays under it), and the
  // most of them a match may pass over (a '?', a '*', an interval's
  // optional copies: {0,1024} at most, some 90 MB once compiled), and the
  // depth of repetitions applied to repetitions (((a+)*)+ is three):
  // beyond, compiling fails. So does a back reference under a repetition
  // ((a)(\1)*, ((a?)\2)+, (|)(\1){2}): the matcher recurses on it
  // without bound.
  static constexpr u32 kMAX_ATOMES = 1u << 16;
  static constexpr u32 kMAX_OPTIONNELS = 1024;
  static constexpr u32 kMAX_PROFONDEUR = 3;
  // The most atoms a match may pass over that may come right before a loop
  // over what may match the empty text, with no character read between
  // ((a?){64}(b?)* compiles, (a?){65}(b?)* and ((a?){65})+ do not): the
  // compiler's closures through such a loop cost the cube of their number.
  static constexpr u32 kMAX_AVANT_BOUCLE = 64;
  // The most loops over what may match the empty text that may come after
  // an anchor with no character read between (^((a?)*){10} compiles,
  // ^((a?)*){11} does not, nor \b((a?)+){10}: a word boundary is two
  // anchors and weighs as one loop more): the compiler's closures from the
  // anchor through them double with each. An optional over what may
  // already match the empty text counts a fifth of a loop there
  // (^((a?)?){50} compiles, ^((a?)?){51} does not).
  static constexpr u32 kMAX_BOUCLES_APRES_ANCRE = 10;

  CRegExpBase();
  CRegExpBase(const CRegExpBase&) = delete;
  CRegExpBase& operator=(const CRegExpBase&) = delete;
  virtual ~CRegExpBase();

  // Compiles the 8-bit pattern; true on success. Case-insensitive compiling
  // maps the upper-case letters of the current classification to lower case.
  bool _bCompile(const char* pszMotif, bool bSensibleCasse);
  bool bCompile() const noexcept { return m_bCompile; }

  // The stored form above. Serialise may throw the buffer's allocation
  // error; bDeserialise never throws.
  void Serialise(CVJBufferMark& clBuffer) const;
  bool bDeserialise(CVJBufferMark& clBuffer);

 protected:
  void __Libere() noexcept;
  // What a derived expression frees before the pattern buffer is cleared.
  virtual void __LibereAvantCompilation() {}

  re_pattern_buffer m_stMotif;
  bool m_bCompile = false;
  std::string m_sMotif;      // the pattern compiled (kept for the stored form)
  bool m_bSensibleCasse = true;
};

class CRegExp : public CRegExpBase {
 public:
  CRegExp();
  ~CRegExp() override;

  // Frees the registers and compiles case-sensitively: 0, or -1 on failure.
  // A wide character outside Windows-1252 fails (it cannot be matched, and a
  // replacement character could be taken as a quantifier).
  int nCompile(const char* pszMotif);
  int nCompile(const wchar_t* pszMotif);

  // Length of the match that begins exactly at nDebut (nLongueur 0: the
  // text's whole length); -1 none; -2 nothing compiled; other negative
  // values: the matcher's own failures.
  int nMatch(const char* pszTexte, int nDebut, int nLongueur);
  int nMatch(const wchar_t* pszTexte, int nDebut, int nLongueur);
  // True when the expression matches the whole text from its first character.
  bool bMatch(const char* pszTexte);
  bool bMatch(const wchar_t* pszTexte);

  // A new text where every match of one character or more is replaced by the
  // expanded replacement (%% one %, %1-%9 a group, %A<d> / %a<d> a group in
  // upper / lower case, digit 0 the whole match). Released with free(); null
  // when memory runs out.
  wchar_t* pszRemplace(const wchar_t* pszTexte, const wchar_t* pszRemplacement);

  // Registers of the last match: entry 0 the whole match, k group k, -1 for
  // a group that took no part.
  int nGetNbRegistre() const noexcept { return static_cast<int>(m_stRegistres.num_regs); }
  int nDebutRegistre(int k) const noexcept;
  int nFinRegistre(int k) const noexcept;

 private:
  void __LibereAvantCompilation() override;
  void __LibereRegistres() noexcept;
  int __nMatch8(const char* psz, int nTaille, int nDebut);

  re_registers m_stRegistres;
};

// Compiles the pattern on a temporary expression and tests the whole text;
// false when the pattern does not compile.
bool bRegExpMatch(const wchar_t* pszMotif, const wchar_t* pszTexte);

}  // namespace vj
