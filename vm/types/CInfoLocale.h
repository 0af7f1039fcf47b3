// CInfoLocale: the locale information of the machine (IInfoLocale, version
// 2), as far as the alphabet contexts use it: it keeps the Windows character
// set and language identifier selected (vSetCurrentLocale) and answers the
// code page that the set implies; comparisons, sort keys and mappings follow
// the default Latin rules (CInfoLocaleDefaut) until the Unicode services are
// bound. InitInfoLocale rebuilds its tables for the locale selected,
// TermInfoLocale releases them. One thread changes it at a time.
#pragma once

#include "util/strings/InfoLocaleDefaut.h"

namespace vj {

class CInfoLocale : public CInfoLocaleDefaut {
 public:
  static constexpr int kVERSION = 2;
  static constexpr int kCHARSET_SANS = 127;  // no code page

  CInfoLocale() = default;
  virtual ~CInfoLocale() = default;

  void vSetCurrentLocale(int nCharset, unsigned int nLCID) override;
  int vnGetVersionInfoLocale() override { return kVERSION; }
  int vnGetCurrentCharset() override { return m_nCharset; }
  // The character set's code page; 1252 for a set without one.
  int vnGetCurrentCodePage() override;
  unsigned int vnGetCurrentLCID() override { return m_nLCID; }
  unsigned int vnGetSafeCurrentLCID() override { return m_nLCID != 0 ? m_nLCID : 1024; }

  void InitInfoLocale();
  void TermInfoLocale();
  // Whether the tables are built (InitInfoLocale since the last Term).
  bool bTablesConstruites() const { return m_bTables; }

 private:
  int m_nCharset = kCHARSET_SANS;
  unsigned int m_nLCID = 0;
  bool m_bTables = false;
};

}  // namespace vj
