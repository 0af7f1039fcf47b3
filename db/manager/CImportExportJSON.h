// CImportExportJSON: the filling of a table from a JSON document, through
// the JSON content object of the XML and JSON component (object 563 of
// component 4, "ContenuJSON", asked from the library shop).
//
// The document is an object whose first member holds an array; each
// element of the array that is an object is a record: its members name
// items (through the attribute list when it is not "*": the attribute of
// that name gives the item at the same rank), a plain value is the item's
// value (element 0 of an item with several), an array fills the elements
// of an item with several in order (a plain item keeps the last value), a
// nested object is ignored, and so are unknown names, composed keys and
// computed items. A date and time item reads the ISO text the export
// writes ("YYYY-MM-DDTHH:MM:SS.mmm"). A UTF-8 mark before the document is
// passed over. Items are reset once, before the first record, and not
// between records. Each record is added with add option 128. Errors: 72331
// more attribute names than items, 74401 no JSON content object or no file,
// 74402 a document of another shape; records added before stay added.
#pragma once

#include <string>
#include <vector>

#include "db/manager/CImportText.h"

namespace vj {

class CAny;
class CItemData;
class IContenuJSON;
class IElementJSON;
class IGenerateurJSON;

class CImportExportJSON {
 public:
  static constexpr u64 kAJOUT_OPTION = 128;

  CImportExportJSON() = default;
  virtual ~CImportExportJSON() = default;

  // The file when given, else the table's name followed by ".json".
  void xSetJSONFile(const wchar_t* pszTable, const wchar_t* pszFichier);
  void xSetAttributeList(const wchar_t* psz) { m_sAttributs = psz != nullptr && *psz != 0 ? psz : L"*"; }
  void xSetItemList(const wchar_t* psz) { m_clBase.xSetItemList(psz); }
  void SetDataAccess(CDataAccess* pcl) { m_clBase.SetDataAccess(pcl); }
  void SetGauge(IGaugeControl* pi) { m_clBase.SetGauge(pi); }
  // The option word of an export (an import takes its own).
  void SetOptions(u32 dw) { m_clBase.m_dwOptions = dw; }
  // Adds one record per object of the document's record array.
  void xHImportJSON(u32 nOptions);
  // Writes {"<table>":[{"<item>":value, ...}, ...]} for the data access's
  // active records in its current order (binary memos and binary items
  // left out, an item of several elements as an array; a value the JSON
  // text cannot hold, such as a real that is not finite, as its text).
  // Nothing is written without a JSON content object; a document the
  // component cannot make is 74401; a failed export deletes its file. The
  // gauge runs from 0 to 30 with the records written.
  void xHExportJSON();
  // The data access's current record as one JSON object holding a member
  // named after the table whose value is the record's object (empty
  // without a JSON content object).
  void xHEnregistrementVersJSON(std::string* psTexte);

 private:
  void __xMakeAttributeList();
  void __xEcritRecord(IGenerateurJSON* piGen);
  // One value; one the component refuses goes as its text (null when even
  // that is refused).
  void __xEcritValeur(IGenerateurJSON* piGen, const CAny& clValeur);
  CItemData* __pclGetItem(const wchar_t* pszNom) const;
  void __xImportRecord(IElementJSON* piObjet);
  void __xSetValeur(CItemData* pclItemData, CAny* pclValeur, int nIndice);
  // A JSON null: the item's null where it takes one, else the element's
  // default value.
  void __xSetNull(CItemData* pclItemData, int nIndice);
  IContenuJSON* __xpiContenu(unsigned nSite);

  CImportBase m_clBase;
  std::wstring m_sAttributs = L"*";
  std::vector<std::wstring> m_tabAttributs;
};

}  // namespace vj
