// CRegExpICU: a regular expression compiled by ICU, handed out as IRegExp
// (IRegExp.h has the contract). It owns the compiled expression (none
// before the first compilation) and the UTF-16 copy of the last text given
// to it, which ICU reads while it matches. The count starts at 1.
#pragma once

#include <unicode/parseerr.h>
#include <unicode/uregex.h>

#include <atomic>
#include <vector>

#include "include/IRegExp.h"

namespace vj {

class CRegExpICU : public IRegExp {
 public:
  // ICU's flags: the dot matches every character, and case-insensitive.
  static constexpr uint32_t kDRAPEAU_POINT_TOUT = 32;
  static constexpr uint32_t kDRAPEAU_SANS_CASSE = 2;

  static CRegExpICU* pclCreate(CXError* pclErreur);

  // The user error of a pattern that did not compile: 9 with the pattern,
  // line and offset when ICU gives a positive line and offset, else 7; 10
  // when ICU reports a malformed set (with ICU 72: U_MALFORMED_SET,
  // U_REGEX_INVALID_RANGE or U_REGEX_PROPERTY_SYNTAX).
  static void sUErrorCode2CXError(const wchar_t* pszPattern, UErrorCode nStatut, const UParseError& stErreur,
                                  CXError* pclErreur);

  CRegExpICU(const CRegExpICU&) = delete;
  CRegExpICU& operator=(const CRegExpICU&) = delete;

  int AddRef() override { return m_nRef.fetch_add(1) + 1; }
  int Release() override;
  int vnGetVersion() override { return 2; }
  bool vbCompile(const wchar_t* pszPattern, CXError* pclErreur) override;
  bool vbMatch(const wchar_t* pszTexte, CXError* pclErreur) override;
  bool vbCompileEx(const wchar_t* pszPattern, int nMode, CXError* pclErreur) override;
  void vSetTimeLimit(int nLimite) override;

 protected:
  CRegExpICU() = default;
  ~CRegExpICU() override;

 private:
  void __Ferme();

  std::atomic<int> m_nRef{1};
  URegularExpression* m_pExpression = nullptr;
  int m_nLimite = 0;
  std::vector<UChar> m_tabTexte;
};

}  // namespace vj
