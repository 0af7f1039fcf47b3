/*
 * Gives tests a locale that does the real comparing, mapping and sort-key work of
 * CInfoLocaleDefaut while noting how it was asked. A forwarding method first passes its form, LCID
 * and flags to Note, then hands the same arguments to the base class. Forms without an LCID put
 * m_nLCID in its place, both in the note and in the call. The scope object swaps the global locale
 * pointer and restores it when it is destroyed.
 */
#include "tests/support/FakeInfoLocale.h"

#include "util/errors/ModuleInfo.h"
#include "util/strings/CodePages.h"

namespace vj::test {

// The code page comes from the character set alone, so the LCID has no say in it: set 127 gives
// code page 0 whatever nLCID is. SetCharset, by contrast, leaves the code page as it was.
void CFakeInfoLocale::vSetCurrentLocale(int nCharset, unsigned int nLCID) {
  m_nCharset = nCharset;
  m_nLCID = nLCID;
  m_nCodePage = static_cast<int>(dwGetCodePageFromCharset(nCharset));
}

// Replaces the whole record, so that no field survives from an earlier call; only the count
// accumulates, until Oublie clears both.
void CFakeInfoLocale::Note(eAppel eType, bool bAvecLCID, bool bLarge, unsigned int nLCID, unsigned int nFlags) {
  m_stDernier = STAppel{eType, bAvecLCID, bLarge, nLCID, nFlags};
  ++m_nNbAppels;
}

int CFakeInfoLocale::vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1,
                                     const char* p2, long n2) {
  Note(eAppel::COMPARE, true, false, nLCID, nFlags);
  // The class qualification turns virtual dispatch off. Without it this call would pick this same
  // override again and never return.
  return CInfoLocaleDefaut::vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}

int CFakeInfoLocale::vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1,
                                     const wchar_t* p2, long n2) {
  Note(eAppel::COMPARE, true, true, nLCID, nFlags);
  return CInfoLocaleDefaut::vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}

int CFakeInfoLocale::vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) {
  // With the LCID at 1036 and nFlags at 1, the record becomes COMPARE, false, false, 1036, 1.
  Note(eAppel::COMPARE, false, false, m_nLCID, nFlags);
  // Goes straight to the base form that takes an LCID. Passing through this class's own LCID form
  // would count the call twice and leave bAvecLCID true.
  return CInfoLocaleDefaut::vnCompareString(m_nLCID, nFlags, p1, n1, p2, n2);
}

int CFakeInfoLocale::vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                                     long n2) {
  Note(eAppel::COMPARE, false, true, m_nLCID, nFlags);
  return CInfoLocaleDefaut::vnCompareString(m_nLCID, nFlags, p1, n1, p2, n2);
}

void CFakeInfoLocale::vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc,
                                   long nSrc) {
  // Sort keys take no flags, so the record holds 0 for them.
  Note(eAppel::SORTKEY, true, false, nLCID, 0);
  CInfoLocaleDefaut::vCalcSortKey(nLCID, pDest, nSize, pSrc, nSrc);
}

void CFakeInfoLocale::vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  Note(eAppel::SORTKEY, false, false, m_nLCID, 0);
  CInfoLocaleDefaut::vCalcSortKey(m_nLCID, pDest, nSize, pSrc, nSrc);
}

int CFakeInfoLocale::vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize,
                                 const char* pSrc, long nSrc) {
  Note(eAppel::MAP, true, false, nLCID, nFlags);
  return CInfoLocaleDefaut::vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}

int CFakeInfoLocale::vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                                 const wchar_t* pSrc, long nSrc) {
  Note(eAppel::MAP, true, true, nLCID, nFlags);
  return CInfoLocaleDefaut::vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}

int CFakeInfoLocale::vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                                 long nSrc) {
  Note(eAppel::MAP, false, false, m_nLCID, nFlags);
  return CInfoLocaleDefaut::vnMapString(m_nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}

int CFakeInfoLocale::vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                                 long nSrc) {
  Note(eAppel::MAP, false, true, m_nLCID, nFlags);
  return CInfoLocaleDefaut::vnMapString(m_nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}

// The initializer saves the old pointer before the body overwrites it. pi is not owned and must
// outlive the scope.
CInfoLocaleScope::CInfoLocaleScope(IInfoLocale* pi) : m_piAvant(CInformationDLL::ms_piInfoLocale) {
  CInformationDLL::ms_piInfoLocale = pi;
}

// Nested scopes must end in reverse order of creation, or an older pointer would be put back too
// early.
CInfoLocaleScope::~CInfoLocaleScope() { CInformationDLL::ms_piInfoLocale = m_piAvant; }

}  // namespace vj::test
