// The list converters of a full-text description: a stop-word or synonym
// list as a program types it, turned into the binary parameter the filters
// read (CFTFilter.h gives both layouts), and back into text.
//
// Text: the separators are tab, line feed, carriage return, blank, comma,
// full stop, colon and semicolon; a word is a run of other characters; a
// word of no more characters than the minimal length is left out; a line
// feed before a word (skipped words between or not) starts a new line,
// that is a new synonym group. With the case or accent flag the text is
// first mapped (upper case, accents removed).
// Back to text: the words with the word separator between them and, for
// synonyms, the line separator between groups (the description uses tab,
// and tab and CR LF). A list that cannot be read back (a synonym list
// shorter than its word area says, a word without its zero byte) is 73511.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

class CFTFilterConvertParamBase {
 public:
  static constexpr unsigned int kERR_LISTE = 73511;
  explicit CFTFilterConvertParamBase(int nMinimalLength) : m_nLongueurMin(nMinimalLength) {}
  virtual ~CFTFilterConvertParamBase() = default;
  void SetSeparators(std::wstring sMot, std::wstring sLigne) {
    m_sSeparateurMot = std::move(sMot);
    m_sSeparateurLigne = std::move(sLigne);
  }
  // An absent or empty text gives the empty parameter.
  void xStringToBinaryParam(const wchar_t* pszTexte, std::vector<u8>* ptab, bool bCaseInsensitive,
                            bool bAccentInsensitive) const;
  bool bStringToBinaryParam(const wchar_t* pszTexte, std::vector<u8>* ptab, bool bCaseInsensitive,
                            bool bAccentInsensitive, CXError* pclErreur) const;
  void xBinaryToStringParam(const std::vector<u8>& tab, std::wstring* ps) const;
  bool bBinaryToStringParam(const std::vector<u8>& tab, std::wstring* ps, CXError* pclErreur) const;

 protected:
  // The kept words of the text, line by line, in UTF-8.
  using TabLignes = std::vector<std::vector<std::string>>;
  virtual void _vStringToBinaryParam(const TabLignes& tabLignes, std::vector<u8>* ptab) const = 0;
  // The word area of the parameter; false when it cannot be read.
  virtual bool _vbWordArea(const std::vector<u8>& tab, const u8** ppZone, std::size_t* pnZone) const = 0;

  int m_nLongueurMin;
  std::wstring m_sSeparateurMot = L"\n";
  std::wstring m_sSeparateurLigne = L"\n";
};

class CFTFilterConvertParamStopWord : public CFTFilterConvertParamBase {
 public:
  using CFTFilterConvertParamBase::CFTFilterConvertParamBase;

 protected:
  void _vStringToBinaryParam(const TabLignes& tabLignes, std::vector<u8>* ptab) const override;
  bool _vbWordArea(const std::vector<u8>& tab, const u8** ppZone, std::size_t* pnZone) const override;
};

class CFTFilterConvertParamSynonyme : public CFTFilterConvertParamBase {
 public:
  explicit CFTFilterConvertParamSynonyme(int nMinimalLength) : CFTFilterConvertParamBase(nMinimalLength) {
    SetSeparators(L" ", L"\n");
  }

 protected:
  void _vStringToBinaryParam(const TabLignes& tabLignes, std::vector<u8>* ptab) const override;
  bool _vbWordArea(const std::vector<u8>& tab, const u8** ppZone, std::size_t* pnZone) const override;
};

// The converter of a filter kind: 5 stop words, 6 synonyms, none else.
std::unique_ptr<CFTFilterConvertParamBase> spclCreeFTFilterConvertParam(u32 nGenre, int nMinimalLength);

}  // namespace vj
