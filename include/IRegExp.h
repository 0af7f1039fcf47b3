// IRegExp: a regular expression of the Unicode library
// (IUnicodeManager::piGetRegExp): a pattern compiled once, then texts tested
// for a match anywhere in them. The dot matches every character, line ends
// included.
//
// Reference counted: an object comes with one reference that belongs to the
// caller; used by one thread at a time. The vb operations return false and
// fill the error object (when one is given) on failure.
//
// Slot order is the Unicode library's: keep it.
#pragma once

namespace vj {

class CXError;

class IRegExp {
 public:
  // Compilation modes of vbCompileEx.
  enum eMODE : int {
    MODE_STANDARD = 0,
    MODE_SANS_CASSE = 1,  // case-insensitive
  };

  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual int vnGetVersion() = 0;  // 2
  // vbCompileEx with MODE_STANDARD.
  virtual bool vbCompile(const wchar_t* pszPattern, CXError* pclErreur) = 0;
  // True when the last compiled pattern matches somewhere in the text.
  // REQUIRES: a pattern compiled (else false, with an error).
  virtual bool vbMatch(const wchar_t* pszTexte, CXError* pclErreur) = 0;
  // Replaces the compiled pattern (the previous one is gone even when the
  // new one does not compile).
  virtual bool vbCompileEx(const wchar_t* pszPattern, int nMode, CXError* pclErreur) = 0;
  // Bounds every later match to about nLimite milliseconds of work (ICU's
  // steps of the match engine); 0 lifts the bound. A match past it fails
  // with the match error. Kept across compilations.
  virtual void vSetTimeLimit(int nLimite) = 0;

 protected:
  virtual ~IRegExp() = default;
};

}  // namespace vj
