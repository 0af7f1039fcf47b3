// ILocale: one locale with its collator, as the Unicode library hands it out
// (IUnicodeManager::piGetLocale, piGetLocaleFromLCID, ILocale::piClone).
//
// Reference counted: an object comes with one reference that belongs to the
// caller; AddRef takes one more, Release gives one up and the object goes
// with its last reference. An object is not locked: a caller uses it from
// one thread at a time, or clones it for another thread.
//
// Comparisons answer an eResultatComparaison: -1, 0, 1 as the first text
// sorts before, equal to or after the second, 2 on error. Texts are wide
// (UTF-32) or UTF-16; a length of -1 means up to the terminating 0. The "QB"
// comparisons follow the database engine's key convention: a code unit
// 0xFFFF ends a prefix that stands for every text beginning with it.
//
// Slot order is the Unicode library's: keep it.
#pragma once

namespace vj {

class CXError;
class ILocalizedSymbols;
template <typename T>
class CXYString;

class ILocale {
 public:
  enum eResultatComparaison : int {
    RC_INFERIEUR = -1,
    RC_EGAL = 0,
    RC_SUPERIEUR = 1,
    RC_ERREUR = 2,
  };

  virtual int AddRef() = 0;   // the new count
  virtual int Release() = 0;  // the new count; 0: the object is gone
  virtual int nGetVersion() = 0;  // 1
  virtual eResultatComparaison eCompareQBWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) = 0;
  virtual eResultatComparaison eCompareQBUTF16(const unsigned short* psz1, const unsigned short* psz2,
                                               int nLongueur) = 0;
  // The text in upper (lower) case by the locale's full case mapping (its
  // length may change); a new text to be given back to MemFree.
  virtual wchar_t* ToUpper(const wchar_t* psz) = 0;
  virtual wchar_t* ToLower(const wchar_t* psz) = 0;
  virtual void MemFree(void* p) = 0;
  virtual eResultatComparaison eCompareQBUTF16Len(const unsigned short* psz1, int n1, const unsigned short* psz2,
                                                  int n2) = 0;
  // The same mappings, the string replaced in place.
  virtual void ToUpper(CXYString<wchar_t>& cl) = 0;
  virtual void ToLower(CXYString<wchar_t>& cl) = 0;
  // The collator's options for the plain comparisons; the third flag keeps
  // the tertiary level (the machine passes "ignore punctuation" there).
  virtual void SetParamsComparaison(bool bIgnoreCasse, bool bIgnoreAccent, bool bTroisieme) = 0;
  // A new locale (one reference) with a copy of this one's collator.
  virtual ILocale* piClone() = 0;
  // Both texts taken with the same length.
  virtual eResultatComparaison eCompareWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) = 0;
  virtual eResultatComparaison eCompareUTF16(const unsigned short* psz1, const unsigned short* psz2,
                                             int nLongueur) = 0;
  virtual ILocalizedSymbols* piGetLocalizedSymbols(CXError* pclErreur) = 0;
  // Hashes that agree with the collation: texts that compare equal hash
  // equally.
  virtual unsigned int dwHash(const unsigned short* psz, int nLongueur) = 0;
  virtual unsigned int dwHashWide(const wchar_t* psz) = 0;

 protected:
  virtual ~ILocale() = default;
};

}  // namespace vj
