// Locale information for tests.
//
// CFakeInfoLocale answers with the default Latin rules over Windows-1252
// (util/strings/InfoLocaleDefaut.h: case, accent and sort-weight tables; the
// same for every LCID, so 0, 1024 and 1036 all select them). Its current
// character set (0), code page (1252) and LCID (1036) are settable, and it
// records the last comparison, mapping or sort-key call, so that a test can
// check which form was called with which LCID and flags. Not for use by
// several threads at once while the record is read.
//
// CInfoLocaleScope installs a locale information in
// CInformationDLL::ms_piInfoLocale for the life of a test and puts the
// previous one back after.
#pragma once

#include "include/IInfoLocale.h"
#include "util/strings/InfoLocaleDefaut.h"

namespace vj::test {

class CFakeInfoLocale : public CInfoLocaleDefaut {
 public:
  enum class eAppel { AUCUN, COMPARE, MAP, SORTKEY };
  // The last call received. bAvecLCID is false for the forms that act under
  // the current LCID; nLCID is then the current LCID they used.
  struct STAppel {
    eAppel eType = eAppel::AUCUN;
    bool bAvecLCID = false;
    bool bLarge = false;  // wide form
    unsigned int nLCID = 0;
    unsigned int nFlags = 0;
  };

  // Sets the character set and the LCID; the code page follows the
  // character set (dwGetCodePageFromCharset: 0 for 127 and unknown sets).
  void vSetCurrentLocale(int nCharset, unsigned int nLCID) override;
  int vnGetCurrentCharset() override { return m_nCharset; }
  int vnGetCurrentCodePage() override { return m_nCodePage; }
  unsigned int vnGetCurrentLCID() override { return m_nLCID; }
  unsigned int vnGetSafeCurrentLCID() override { return m_nLCID; }

  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                      long n2) override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                      long n2) override;
  int vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) override;
  int vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) override;
  void vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  void vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                  long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                  const wchar_t* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                  long nSrc) override;

  void SetCharset(int n) { m_nCharset = n; }
  void SetCodePage(int n) { m_nCodePage = n; }
  void SetLCID(unsigned int n) { m_nLCID = n; }
  const STAppel& stDernierAppel() const { return m_stDernier; }
  int nNbAppels() const { return m_nNbAppels; }  // comparisons, mappings and sort keys
  void Oublie() { m_stDernier = STAppel(); m_nNbAppels = 0; }

 private:
  void Note(eAppel eType, bool bAvecLCID, bool bLarge, unsigned int nLCID, unsigned int nFlags);

  int m_nCharset = 0;
  int m_nCodePage = 1252;
  unsigned int m_nLCID = 1036;
  STAppel m_stDernier;
  int m_nNbAppels = 0;
};

class CInfoLocaleScope {
 public:
  explicit CInfoLocaleScope(IInfoLocale* pi);
  ~CInfoLocaleScope();
  CInfoLocaleScope(const CInfoLocaleScope&) = delete;
  CInfoLocaleScope& operator=(const CInfoLocaleScope&) = delete;

 private:
  IInfoLocale* m_piAvant;
};

}  // namespace vj::test
