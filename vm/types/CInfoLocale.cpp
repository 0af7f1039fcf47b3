#include "vm/types/CInfoLocale.h"

#include "util/strings/CodePages.h"

namespace vj {

void CInfoLocale::vSetCurrentLocale(int nCharset, unsigned int nLCID) {
  m_nCharset = nCharset;
  m_nLCID = nLCID;
}

int CInfoLocale::vnGetCurrentCodePage() {
  const unsigned int n = dwGetCodePageFromCharset(m_nCharset);
  return n != 0 ? static_cast<int>(n) : static_cast<int>(kCodePageWindows1252);
}

void CInfoLocale::InitInfoLocale() { m_bTables = true; }

void CInfoLocale::TermInfoLocale() { m_bTables = false; }

}  // namespace vj
