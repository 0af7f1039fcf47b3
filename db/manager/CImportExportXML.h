// CImportExportXML: a table's records written as an XML document, the
// current record as an XML element, and the filling of a table from an XML
// document read through the XML document manager of the XML and JSON
// component (object 10 of component 4, "GestionnaireXML").
//
// The export writes its text itself: a declaration, the root element
// "QB_DOCUMENT", one element named after the table per record and inside
// it one element per item (binary memos and binary items left out), a null
// value as an empty element carrying null="yes", an item of several
// elements as sub-elements "<item>_<i>" from 1. Values are escaped ("&amp;",
// "&lt;", "&gt;", "&apos;", "&quot;"); lines end with CR LF. Unless told
// not to, the component's stylesheet builder (object 2, "XSLTable") writes
// a stylesheet beside the file, named after it with ".xsl", which the
// document then names; a failed build leaves the document without it. The text is in
// UTF-8 when an exported item is Unicode, else in the code page of the data
// file's character set, and the declaration names the encoding that is
// actually written.
//
// The import takes the document's root element, or the first element that
// the root path selects (always evaluated from the top: a leading "/" is
// added when missing); each of its child elements is a record, each child
// of a record names an item (through the attribute list when it is not
// "*"). Unknown names, composed keys and computed items are ignored; a
// record with no known item adds nothing. Errors: 72331 more attribute
// names than items, 72401 no document manager or no document, 72402 a root
// path that selects nothing; records added before stay added.
#pragma once

#include <string>
#include <vector>

#include "db/manager/CImportText.h"

namespace vj {

class CItemData;
class INoeudXML;

class CImportExportXML {
 public:
  static constexpr u64 kAJOUT_OPTION = 128;
  static constexpr u32 kOPTION_CREE = 0x1;
  static constexpr u32 kOPTION_SANS_FEUILLE_STYLE = 0x8;

  CImportExportXML() = default;
  virtual ~CImportExportXML() = default;

  // The file when given, else the table's name followed by ".xml".
  void xSetXMLFile(const wchar_t* pszTable, const wchar_t* pszFichier);
  void xSetAttributeList(const wchar_t* psz) { m_sAttributs = psz != nullptr && *psz != 0 ? psz : L"*"; }
  void SetImportRoot(const char* pszChemin) { m_sRacine = pszChemin != nullptr ? pszChemin : ""; }
  void xSetItemList(const wchar_t* psz) { m_clBase.xSetItemList(psz); }
  void SetDataAccess(CDataAccess* pcl) { m_clBase.SetDataAccess(pcl); }
  void SetGauge(IGaugeControl* pi) { m_clBase.SetGauge(pi); }
  void SetOptions(u32 dw);

  void xHExportXML();
  // The current record as a record element (no indent), in that character
  // set, or in the data file's for 127.
  void xHEnregistrementVersXML(std::string* psTexte, int nCharset);
  void xHImportXML(u32 nOptions);

  // The declaration line for an output character set.
  static std::string s_sDeclaration(int nCharset);

 private:
  int __nCharsetSortie() const;
  // Has the component's builder write the stylesheet beside the file; its
  // base name, false when none was written.
  bool __bFeuilleStyle(std::string* psBase);
  std::string __sTexte(const std::wstring& s, int nCharset) const;
  void __xAjouteRecord(std::string* ps, const char* pszIndent, int nCharset, bool bDocument);
  void __xMakeAttributeList();
  CItemData* __pclGetItem(const wchar_t* pszNom) const;
  void __xImportRecord(INoeudXML* piRecord);

  CImportBase m_clBase;
  std::wstring m_sAttributs = L"*";
  std::vector<std::wstring> m_tabAttributs;
  std::string m_sRacine;
  bool m_bFeuilleStyle = true;
};

}  // namespace vj
