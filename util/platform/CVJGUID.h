// CVJGUID: the 16-byte globally unique identifier that tables, analyses,
// components and library files carry, with its generation and its two text
// forms, upper-case hexadecimal:
//   plain  "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X"   (32 digits; files
//          and keys store it)
//   COM    "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X" (display and
//          exchange, without braces)
// Data1, Data2 and Data3 are shown as numbers (most significant digit
// first), then the eight bytes of Data4 in order.
//
// Parsing reads the plain form field by field: up to 8 digits for Data1, up
// to 4 for Data2 and Data3, then up to 2 for each byte of Data4, digits of
// either case, stopping at the first character that does not fit. Data4
// bytes not read are 0; once Data1 is read, Data2 and Data3 are 0 unless
// read too; a text that does not begin with a digit leaves Data1 to Data3 as
// they were. So the COM form yields its Data1 and zeros.
#pragma once

#include "util/platform/WinGuid.h"

namespace vj {

class CTString;
template <typename T>
class CXYString;

class CVJGUID {
 public:
  CVJGUID() : m_stGUID{} {}  // the null GUID

  // A new time-based GUID (UuidCreate). True when one was made: the first
  // of a process, whose node was just drawn, counts as made.
  bool bGenere();

  // The plain form.
  void GUIDVersChaine(CTString* pclSortie) const;
  void GUIDVersChaine(CXYString<wchar_t>* pclSortie) const;
  // REQUIRES: room for 33 characters.
  void GUIDVersChaine(wchar_t* pszSortie) const;
  void GUIDVersChaine(char* pszSortie) const;
  // The COM form.
  void GUIDVersChaineCOM(CTString* pclSortie) const;
  CTString csGUIDVersChaine() const;
  CTString csGUIDVersChaineCOM() const;
  static CTString s_csGUIDVersChaine(_GUID stGUID);
  static CTString s_csGUIDVersChaineCOM(_GUID stGUID);

  // Parses the plain form (rules above); a null or empty text gives the
  // null GUID.
  void ChaineVersGUID(const wchar_t* pszTexte);
  void ChaineVersGUID(const char* pszTexte);
  // At least 32 characters, the first 32 hexadecimal digits; anything may
  // follow.
  static bool s_bIsValideGUID(const wchar_t* pszTexte);

  _GUID m_stGUID;
};

}  // namespace vj
