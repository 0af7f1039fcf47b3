/*
 * Builds an XSLT stylesheet as text from a root, a table name and column paths, then writes it to
 * a file. vSetTable replaces the names, vAjouteColonne adds columns in display order, and vbSauve
 * needs a non-empty table name.
 */
#include "xml/document/XSLTable.h"

#include <fstream>

namespace vj {

namespace {

// Serves both attribute values and header text; a<b becomes a&lt;b. Working character by character
// keeps the added ampersands from being escaped again.
std::string sXSLAttribut(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&apos;"; break;
      default: r.push_back(c);
    }
  }
  return r;
}

}  // namespace

void CXSLTable::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void CXSLTable::vSetTable(const char* pszTable, const char* pszRacine) {
  m_sTable = pszTable != nullptr ? pszTable : "";
  m_sRacine = pszRacine != nullptr ? pszRacine : "";
}

void CXSLTable::vAjouteColonne(const char* pszChemin) {
  if (pszChemin != nullptr) m_tabColonnes.emplace_back(pszChemin);
}

std::string CXSLTable::sTexte() const {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
      "<xsl:template match=\"/\">\r\n<html>\r\n<body>\r\n<table border=\"1\">\r\n<tr>";
  for (const std::string& c : m_tabColonnes) s += "<th>" + sXSLAttribut(c) + "</th>";
  // Root "R" and table "T" give the path "R/T", evaluated from the document node matched by the
  // template.
  s += "</tr>\r\n<xsl:for-each select=\"" + sXSLAttribut(m_sRacine + "/" + m_sTable) + "\">\r\n<tr>";
  for (const std::string& c : m_tabColonnes) s += "<td><xsl:value-of select=\"" + sXSLAttribut(c) + "\"/></td>";
  s += "</tr>\r\n</xsl:for-each>\r\n</table>\r\n</body>\r\n</html>\r\n</xsl:template>\r\n</xsl:stylesheet>\r\n";
  return s;
}

bool CXSLTable::vbSauve(const char* pszChemin) {
  if (pszChemin == nullptr || m_sTable.empty()) return false;
  std::ofstream f(pszChemin, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  const std::string s = sTexte();
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  // Closing flushes the last bytes, so a full disk shows in the test that follows.
  f.close();
  return static_cast<bool>(f);
}

}  // namespace vj
