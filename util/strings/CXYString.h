// CXYString<T>: the shared string, the one string type that crosses library
// boundaries. CXYString<wchar_t> holds wide text (32-bit UTF-32 units),
// CXYString<char> 8-bit text in a code page the string does not record
// (Windows-1252 unless a conversion names another).
//
// A string is one pointer: to the characters of a reference-counted block
// (layout in StrBlock.h), or null for the empty string. Copying shares the
// block; a holder that wants to change a block shared with others first takes
// a private copy (copy on write), so a shared block is never written. Every
// block comes from the machine's string allocator
// (CInformationModule::ms_piStrMemAlloc), so a string made in one library is
// grown and released in any other. Until the machine hands that allocator
// over, no block can be made and every allocating operation returns 100.
//
// Lengths and positions are in characters of the form; the header holds
// bytes (characters x 4 in the wide form). After the last character a 32-bit
// zero is always written, in both forms.
//
// Result codes (nothing here throws): 0 success, 100 the allocator has no
// memory (or none is installed, or the wide form's bytes do not fit the
// header's 32-bit capacity), 105 a code-page conversion failed, 108 more
// than STRMEM_LONGUEUR_MAX characters.
//
// Flags word, bit 0 (end marker): the last character is the form's all-ones
// value, appended by the engine's key builders to mark the top of a key
// range. Appending raw characters and truncating a private block in place
// clear it; appending another shared string copies that string's bit;
// copy on write and reallocation carry the whole word; blocks built from
// scratch start at zero. Other operations leave the word as it is.
//
// Threads: counts change atomically, so string objects in different threads
// may share a block. One string object is not used by two threads at once.
#pragma once

#include <atomic>
#include <cstdarg>
#include <type_traits>

#include "include/IStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"
#include "util/strings/StrBlock.h"

namespace vj {

// Result codes of the string layer (shared strings and byte blocks).
constexpr int STRMEM_OK = 0;
constexpr int STRMEM_ERR_MEMOIRE = 100;
constexpr int STRMEM_ERR_CONVERSION = 105;
constexpr int STRMEM_ERR_TROP_LONG = 108;
constexpr int STRMEM_ERR_PAS_OCTET = 115;

// The most characters (or bytes) a string or byte block may hold.
constexpr int STRMEM_LONGUEUR_MAX = 0x7FFFFEFF;   // 2147483391

namespace strblock {
// A new block of at least nOctets bytes from the module's string allocator,
// in *out; a block smaller than asked is released and refused.
int nAlloue(unsigned char** out, u64 nOctets, unsigned int flags);
// Resizes the block *pp (null: a new one) to at least nOctets bytes; *pp
// follows the block as soon as the allocator moved it.
int nRealloue(unsigned char** pp, u64 nOctets, unsigned int flags);
}  // namespace strblock

template <typename T>
class CXYString {
  static_assert(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>, "8-bit or wide text only");

 public:
  // The other form's character type (conversions take text of the other form).
  using TAutre = std::conditional_t<std::is_same_v<T, char>, wchar_t, char>;

  // The empty text that read accessors return for an empty string. Never
  // stored in a string and never released.
  static constexpr T ChaineVide[1] = {0};
  // The one-space text (code 32), the default set of the trimming
  // built-ins: tabs, line ends and other blanks are not in it.
  static constexpr T ChaineEspace[2] = {static_cast<T>(' '), 0};

  // ---- Life cycle: sharing only changes the count, never copies text.
  CXYString() noexcept = default;
  CXYString(const CXYString& other) noexcept : m_psz(other.m_psz) { __Partage(m_psz); }
  CXYString(CXYString&& other) noexcept : m_psz(other.m_psz) { other.m_psz = nullptr; }
  // The first n characters of `text` (-1: up to its zero). The string is
  // empty when the allocation fails; use nAffecteConversion to see why.
  explicit CXYString(const T* text, int n = -1) noexcept { nAffecteConversion(text, n); }
  ~CXYString() { __Libere(m_psz); }

  CXYString& operator=(const CXYString& other) noexcept {
    if (m_psz != other.m_psz) {
      T* old = m_psz;
      m_psz = other.m_psz;
      __Partage(m_psz);
      __Libere(old);
    }
    return *this;
  }
  CXYString& operator=(CXYString&& other) noexcept {
    if (this != &other) {
      T* old = m_psz;
      m_psz = other.m_psz;
      other.m_psz = nullptr;
      __Libere(old);
    }
    return *this;
  }

  // Releases the block: the string becomes empty.
  void Vide() noexcept {
    T* old = m_psz;
    m_psz = nullptr;
    __Libere(old);
  }

  // ---- Read accessors. The characters are never null (ChaineVide).
  const T* pszGet() const noexcept { return m_psz != nullptr ? m_psz : ChaineVide; }
  bool bEstVide() const noexcept { return m_psz == nullptr; }
  int nGetLongueur() const noexcept {
    return m_psz != nullptr ? static_cast<int>(strblock::Header(m_psz)->nLength / sizeof(T)) : 0;
  }
  u32 dwGetTailleOctets() const noexcept { return m_psz != nullptr ? strblock::Header(m_psz)->nLength : 0; }
  // Characters the block holds without growing (an 8-bit block's rounded
  // capacity may pass the int range: the answer is capped there).
  int nGetCapacite() const noexcept {
    if (m_psz == nullptr) return 0;
    const u32 n = strblock::Header(m_psz)->nCapacity / static_cast<u32>(sizeof(T));
    return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n);
  }
  u32 dwGetFlags() const noexcept { return m_psz != nullptr ? strblock::Header(m_psz)->dwFlags : 0; }
  bool bMarqueurFin() const noexcept { return (dwGetFlags() & strblock::kFlagEndMarker) != 0; }
  // Holders of the block (0 for the empty string).
  i32 nGetCompteur() const noexcept {
    return m_psz != nullptr ? strblock::Count(m_psz).load(std::memory_order_acquire) : 0;
  }

  // ---- Low-level access, for conversions and the byte-block family.
  // The characters of the block, or null; writable only once the block is
  // private (__nPrepareModification, __nAlloueBloc).
  T* pszGetBuffer() noexcept { return m_psz; }
  // Gives this string's hold on its block to the caller, who then owns it
  // (the block's own release gives it back): the string is left empty.
  // Null for the empty string.
  T* __pszCede() noexcept {
    T* p = m_psz;
    m_psz = nullptr;
    return p;
  }
  // Releases the block and takes a new private one with room for n characters
  // (length 0, flags 0). n <= 0 leaves the string empty. 0, 100 or 108.
  int __nAlloueBloc(int n, unsigned int flags);
  // REQUIRES: a private block of capacity >= n characters. Sets the length
  // and writes the terminator; n <= 0 releases the block.
  void __FixeLongueur(int n) noexcept;
  // REQUIRES: a private block. Replaces the flags word.
  void SetFlags(u32 flags) noexcept {
    if (m_psz != nullptr) strblock::Header(m_psz)->dwFlags = flags;
  }

  // ---- Assignment: the first n characters of `text` (-1: up to its zero);
  // a null text or n <= 0 empties the string. 108 leaves it unchanged.
  int nAffecteConversion(const T* text, int n);

  // Leaves a private block holding at least n characters, keeping the first
  // min(n, length) characters and the whole flags word. A shared block is
  // copied (n <= 0: the string becomes empty). `flags` goes to the allocator
  // (bit 0: exactly n characters). 0, 100 or 108; after a failure on a shared
  // block the string is empty, on a private one it is unchanged.
  int __nPrepareModification(int n, unsigned int flags);

  // ---- Appending. n < 1 or a null text appends nothing.
  int nConcat(const T* text, int n);
  // Appends `other`, taking its end-marker bit; on an empty string shares
  // other's block instead of copying.
  int nConcat(const CXYString& other);
  int nPrepend(const T* text, int n);

  // ---- Several zero-terminated wide texts at once (null counts as empty):
  // measured first, one allocation. REQUIRES: no text points into this
  // string's block.
  int __nAffecteMultiple(int count, ...) requires std::is_same_v<T, wchar_t>;
  int __nAffecteMultipleArgList(int count, va_list args) requires std::is_same_v<T, wchar_t>;
  int __nConcatMultiple(int count, ...) requires std::is_same_v<T, wchar_t>;
  // Worker of both: copies the `count` texts of `args`, whose lengths are
  // `lengths`, from position `start`, then sets the length to `final` (0
  // empties the string). REQUIRES: a private block holding `final` characters.
  int __nConcatMultipleArgList(int count, va_list args, const int* lengths, int start, int final)
      requires std::is_same_v<T, wchar_t>;

  // ---- Truncation to n characters (n < 0 or n >= length: nothing; 0 empties).
  // A shared block is replaced by a private copy with flags zero; when that
  // allocation fails the string is empty.
  void Tronque(int n) noexcept;

  // ---- Padding (8-bit form).
  // Length n: truncates when longer, else fills from the old length with `fill`.
  int nComplete(int n, char fill) requires std::is_same_v<T, char>;
  // Length n (truncating or growing), bytes from..n-1 set to `fill`. `from` is
  // taken at most as the old length.
  int nComplete(int from, int n, char fill) requires std::is_same_v<T, char>;

  // ---- Ranges (wide form). `from` outside 0..length-1: nothing.
  int Supprime(int from, int count) requires std::is_same_v<T, wchar_t>;
  // Replaces `count` characters at `from` (clipped to the end) by n characters
  // of `text` (-1: up to its zero).
  int Remplace(int from, int count, const wchar_t* text, int n) requires std::is_same_v<T, wchar_t>;

  // ---- Search (wide form; exact, character by character).
  int nPos(const wchar_t* text, int from) const requires std::is_same_v<T, wchar_t>;
  // Occurrence k (from 0; k <= 0 the first), occurrences not overlapping.
  int nPosOcc(const wchar_t* text, int k, int from) const requires std::is_same_v<T, wchar_t>;
  // Non-overlapping occurrences of the first n characters of `text` (-1: all).
  int nNbOcc(const wchar_t* text, int n) const requires std::is_same_v<T, wchar_t>;

  // ---- Fields between occurrences of `sep` (wide form), counted from 0.
  // `text` is zero-terminated and `len` long; a field stops at the next
  // separator but not beyond `len`; the last runs to the zero. An empty (or
  // null) separator gives an empty field at the start for every k. False
  // when there are fewer than k + 1 fields.
  static bool s_bExtraitChainePos(int k, const wchar_t* text, int len, const wchar_t* sep, const wchar_t*& start,
                                  int& fieldLen) requires std::is_same_v<T, wchar_t>;
  CXYString clExtraitChaine(int k, const wchar_t* sep) const requires std::is_same_v<T, wchar_t>;

  // ---- Every occurrence of the pattern, from `from` on, replaced (a
  // negative replacement length or null replacement counts as empty). The
  // result is a new block with flags zero. 0, 100 or 108 (string unchanged).
  int RemplaceBinaire(const T* pattern, int patternLen, const T* repl, int replLen, int from);

  // ---- Appends `sep` then the first n characters of `text`, never doubling
  // the separator; with `flag` an empty string gets no leading separator.
  int nConcatSeparateur(const wchar_t* sep, const wchar_t* text, int n, bool flag)
      requires std::is_same_v<T, wchar_t>;
  // The same with shared strings (either may be this string): when this
  // string is empty and the flag set, no separator; otherwise the separator
  // goes first unless this string ends with it, and only when no other
  // string is given (null) or the other is not empty and does not begin with
  // it. Then the other string, when given. The first failing append's status.
  int nConcatSeparateur(const CXYString* pclSep, const CXYString* pclAutre, signed char bSansSepSiVide);

  // ---- In-memory byte order (memcmp) of the first n characters when both
  // hold n (n >= 0); else of the common prefix, the longer ordering after.
  // -1, 0 or 1.
  static int s_nCompareBinaire(const CXYString& a, const CXYString& b, int n);

  // ---- Removes every character the C library's wide test takes as white
  // space (wide form).
  int SansBlancDedans() requires std::is_same_v<T, wchar_t>;

  // ---- Maps the characters in place with a mapping mode of the string
  // library (STR_nMapStringEx: case, accents, punctuation, under LCID 1036
  // or the current one), truncating to the mapped length.
  int MapString(unsigned int mode);

  // ---- Formatting (wide form), Windows conventions: %s a wide string, %S
  // and %hs an 8-bit one. The length is bounded first, one block of that
  // size is taken, and the text is formatted into it; the length is then
  // measured up to the first zero. REQUIRES: no argument points into this
  // string's block. 0, 100 or 108 (a bound at or above the limit).
  // printf/nPrintf/nPrintfArgList replace the content (an empty result
  // leaves the string empty); nAddPrintf/nAddPrintfArgList append.
  int printf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t>;
  int nPrintf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t>;
  int nPrintfArgList(const wchar_t* format, va_list args) requires std::is_same_v<T, wchar_t>;
  int nAddPrintf(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t>;
  int nAddPrintfArgList(const wchar_t* format, va_list args) requires std::is_same_v<T, wchar_t>;

  // ---- Conversions between the forms, code pages, UTF-8, UTF-16 and UTF-32
  // (rules in CXYStringConversion.h, end marker included). Code pages are Windows
  // numbers, -1 the current one of the locale information. Each Affecte
  // replaces the content: a null text or n <= 0 empties the string (n = -1
  // measures the text up to its zero). The result is built in a new block
  // and taken only on success, so after a failure (100, 105, 108) the string
  // is unchanged, and the text may be a part of this very string.

  // n characters of the other form, in `cp`, with room for `extra` more
  // characters reserved. `flags` go to the converter (8-bit to wide:
  // kMBStrict); pszDefault is the 8-bit form's replacement text (null: "?").
  int __nConversion(const TAutre* text, int n, int extra, int cp, int flags, const T* pszDefault);
  // The whole of `src`, keeping its end marker (see the .cpp).
  int nAffecteConversionExplicite(const CXYString<TAutre>& src, int cp, int flags = 0, const T* pszDefault = nullptr);
  // Appends a converted copy; the string is unchanged on failure.
  int nConcatConversionExplicite(const CXYString<TAutre>& src, int cp) requires std::is_same_v<T, char>;
  int nConcatConversionExplicite(const TAutre* text, int cp);
  int nConcatConversionExplicite(const char* text, int n, int cp) requires std::is_same_v<T, wchar_t>;
  // UTF-32 (wide characters), UTF-16 and UTF-8 text; the 8-bit form converts
  // it into `cp` (65001 copies UTF-8 unchanged). The wide form ignores cp,
  // pszDefault and pbUsedDefault. *pbUsedDefault tells whether a character
  // had no place in `cp`.
  int nAffecteUTF32(const wchar_t* text, int n, int cp, int flags = 0, const T* pszDefault = nullptr);
  int nAffecteUTF16(const unsigned short* text, int n, int cp, int flags = 0, const T* pszDefault = nullptr);
  int nAffecteUTF8(const char* text, int n, int cp, int flags = 0, const T* pszDefault = nullptr,
                   signed char* pbUsedDefault = nullptr);
  // To UTF-8 (8-bit form only: a wide string cannot hold UTF-8 bytes): from
  // n bytes in `cp`, or from n wide characters (the int is not used).
  int nAffecteToUTF8(const char* text, int n, int cp) requires std::is_same_v<T, char>;
  int nAffecteToUTF8(const wchar_t* text, int n, int) requires std::is_same_v<T, char>;
  // A copy in the other form on the heap (free it with free), converted
  // with `cp` and keeping the end marker; out is null for an empty string.
  // False, out null, when the text does not convert or memory runs out.
  bool bCreateY(TAutre*& out, int cp) const noexcept;

  // ---- The language's string functions. Status 0, 100 or 108; a failing
  // member leaves the string as it was before the failing step, except those
  // that empty their target first (nMilieu, clGauche, clMilieu). Lengths of
  // -1 measure the text up to its zero.

  // nFois copies of the first nLg characters of the text; nFois <= 0, nLg = 0
  // or a null text give the empty string. The text may be this string's.
  int nRepete(const T* pszTexte, int nLg, int nFois);
  // Inserts nLg characters at nPos (taken between 0 and the length: past the
  // end appends); nothing for nLg < 1 or a null text. The text may be this
  // string's.
  int nInsere(int nPos, const T* pszTexte, int nLg);
  // clDest (which may be this string) becomes the nLg characters from nPos,
  // to the end when nLg is negative or reaches past it; empty when nPos < 0,
  // nPos >= length or nLg = 0, and when the copy fails.
  int nMilieu(CXYString& clDest, int nPos, int nLg) const;
  CXYString clGauche(int nLg) const;
  CXYString clMilieu(int nPos, int nLg) const;
  // The first occurrence of the other string at or after nDebut (>= 0); -1
  // when none, or when the other string is null or empty.
  int nPos(const CXYString* pclCherche, int nDebut) const requires std::is_same_v<T, wchar_t>;
  // The last occurrence starting at or before nDebut (nDebut < 0 or past the
  // end: from the last character) and lying wholly inside; -1 when none or
  // when either string is empty.
  int nPosFin(const CXYString* pclCherche, int nDebut) const;
  // With c in the text: this string becomes the part before its last
  // (respectively first) occurrence, and the result points just after it.
  // Without: this string becomes empty and the result is the text.
  // REQUIRES: the text is not this string's own characters.
  const T* pszSetDebutDernierExistant(const T* pszTexte, T c) requires std::is_same_v<T, wchar_t>;
  const T* pszSetDebutPremierExistant(const T* pszTexte, T c) requires std::is_same_v<T, char>;
  // The text (nLg characters) in standard form: upper case without accents
  // (STR_nMapStringEx mode 3); an empty text or mapping gives the empty
  // string.
  int nAffecteStandard(const T* pszTexte, int nLg) requires std::is_same_v<T, wchar_t>;
  // Builds this string, which must be empty and distinct from both, as A
  // followed by B (null counts as empty). An empty A: a share of B. Option
  // bit 0 (A may be taken): A's characters are taken, shared when A has
  // other holders, else moved out of A (A becomes empty), then B appended;
  // when that append fails, A keeps its block. Otherwise an empty B gives a
  // share of A, and any other case a new block whose end-marker bit is B's.
  // After a failure this string is empty and A as it was.
  int nConcatSansInit(CXYString* pclA, const CXYString* pclB, unsigned int nOptions);

  // ---- Soft comparisons of the language's soft operators, case and accents
  // ignored character by character (STR_nCompareCharSoupleA/W); lengths in
  // characters, -1 up to the zero. Spaces are U+0020 only.
  enum EOptionComparaison : int { COMPARAISON_EGAL = 0, COMPARAISON_COMMENCE = 1, COMPARAISON_TERMINE = 2, COMPARAISON_CONTIENT = 3 };
  // Leading spaces of both skipped; with COMPARAISON_COMMENCE only the
  // first's start, as long as the second, counts; then trailing spaces
  // dropped. An empty text sorts first; a prefix sorts before the longer text.
  static int __s_nCompareSouple(const T* p1, int n1, const T* p2, int n2, EOptionComparaison eOption);
  // Spaces around both dropped; an empty second text is contained.
  static bool __s_bContientSouple(const T* p1, int n1, const T* p2, int n2);
  // Leading spaces of the second and trailing spaces of both dropped.
  static bool __s_bTermineParSouple(const T* p1, int n1, const T* p2, int n2);
  // Both texts mapped without case, accents, punctuation and spaces
  // (STR_nMapStringEx mode 7), then by option: the comparison; of the first's
  // start; of the first's end (-1 when shorter); 0 when the first contains
  // the second, 1 when not (-1 when shorter). Other options: 0. Texts above
  // 256 characters are mapped on the heap: when it refuses, the answer is
  // -1 (different).
  static int __s_nCompareTresSouple(const T* p1, int n1, const T* p2, int n2, EOptionComparaison eOption);

  // ---- Walk over the parts of a text between separator characters.
  class IVisiteurExtraitChaine {
   public:
    // The 0-based index of the part, its first character and its length.
    // 1 or 2 go on; 3 stops the walk with 3; anything else stops it with 0.
    virtual int vnVisite(int nIndice, const T* pDebut, int nLg) = 0;

   protected:
    ~IVisiteurExtraitChaine() = default;
  };
  // Each part before a separator of the set, then the rest of the text
  // (possibly empty) last. 1 for a complete walk, 3 or 0 when the visitor
  // stopped it (see above); an empty set hands the whole text over.
  static int s_eParcoursExtraitChaineParmi(const T* pszTexte, int nLg, const T* pszSeparateurs,
                                           IVisiteurExtraitChaine& visiteur) requires std::is_same_v<T, wchar_t>;

  friend bool operator==(const CXYString& a, const CXYString& b) noexcept { return s_nCompareBinaire(a, b, -1) == 0; }

 private:
  // Converts the first n - 1 characters of text and appends the form's
  // end marker, flags word 1 (text[n - 1] is the source's marker).
  int __nConversionMarqueur(const TAutre* text, int n, int cp, int flags, const T* pszDefault);

  static void __Partage(T* p) noexcept { strblock::Partage(p); }
  // Gives up one share; the holder that drops the count to 0 returns the block.
  static void __Libere(T* p) noexcept { strblock::Libere(p); }
  bool __bPrive() const noexcept { return strblock::Count(m_psz).load(std::memory_order_acquire) < 2; }
  // Whether the block holds n characters as it is. REQUIRES: a block.
  bool __bPlacePour(i64 n) const noexcept {
    return static_cast<u64>(n) * sizeof(T) <= strblock::Header(m_psz)->nCapacity;
  }
  // A new private block for n characters (length 0, flags 0) in *out.
  static int __nNouveauBloc(T** out, i64 n, unsigned int flags);
  // REQUIRES: a private block. Grows it to hold n characters.
  int __nRealloue(i64 n, unsigned int flags);
  void __Termine(u32 lengthChars) noexcept;   // length field + 32-bit zero
  // __nPrepareModification that keeps the content when a shared block
  // cannot be copied.
  int __nPrepareGarde(int n);
  // The separator rule of both nConcatSeparateur forms, over raw texts;
  // `given` tells whether an other text was given at all.
  int __nConcatSeparateur(const T* sep, i64 sepLen, const T* text, i64 textLen, bool given, bool flag);

  T* m_psz = nullptr;
};

// A wide string built from a format and its arguments (nPrintfArgList); a
// failure leaves it empty.
template <typename T>
class CXYStringFormat : public CXYString<T> {
 public:
  explicit CXYStringFormat(const wchar_t* format, ...) requires std::is_same_v<T, wchar_t>;
};

// Both forms are instantiated once, in CXYString.cpp (the 8-bit form member
// by member: it has no wide-only operations to instantiate).
extern template class CXYString<wchar_t>;
extern template class CXYStringFormat<wchar_t>;

using CAString = CXYString<char>;
using CWString = CXYString<wchar_t>;

}  // namespace vj
