// CImportXLS: the filling of a table from one sheet of a spreadsheet file
// read by the spreadsheet document component (include/IDocumentXLS.h): a
// record per row (the first skipped with kOPT_SANS_PREMIERE), consecutive
// cells per item of the item list (one per element of an item of several),
// composed keys and computed items passed over. A cell that cannot be read
// ends its item: with kOPT_CELLULES_MANQUANTES the item is reset (from the
// default record when one is set) and counts as read, else it counts as not
// read; a row with no item read adds nothing. An empty text becomes null
// for an item that is numerical (or a date, time or duration) and allows
// null. Records are added with add option 256 under kOPT_ECRITURE, else 0.
// Errors: 72403 no component or a file that does not open; the component's
// own error for a sheet it does not have. Records added before stay added;
// the component is always closed and released. Bit 5 resets every item
// before the import; without it the current record of the table open in
// the context (when it is) is copied in and kept as the default record.
// Bit 2 turns duplicates checks on, bit 3 keeps integrity checks; both come
// back as they were when the import ends.
#pragma once

#include "db/manager/CImportText.h"

namespace vj {

class CRecord;
class IDocumentXLS;

class CImportXLS {
 public:
  static constexpr u32 kOPT_CREE = 0x1;
  static constexpr u32 kOPT_DOUBLONS = 0x4;
  static constexpr u32 kOPT_INTEGRITE = 0x8;
  static constexpr u32 kOPT_RAZ = 0x20;
  static constexpr u32 kOPT_ECRITURE = 0x800;
  static constexpr u32 kOPT_CELLULES_MANQUANTES = 0x4000;
  static constexpr u32 kOPT_SANS_PREMIERE = 0x8000;

  CImportXLS() = default;
  virtual ~CImportXLS();
  CImportXLS(const CImportXLS&) = delete;
  CImportXLS& operator=(const CImportXLS&) = delete;

  // The file when given, else the table's name followed by ".xls".
  void xSetXLSFile(const wchar_t* pszTable, const wchar_t* pszFichier);
  // Items are reset from this record (one reference held).
  void xSetDefaultRecord(CRecord* pclRecord);
  void xSetItemList(const wchar_t* psz) { m_clBase.xSetItemList(psz); }
  void SetDataAccess(CDataAccess* pcl) { m_clBase.SetDataAccess(pcl); }
  void SetGauge(IGaugeControl* pi) { m_clBase.SetGauge(pi); }

  void xHImportXLS(void* pMachine, u32 nOptions, int nFeuille);

 private:
  void __xImportRecord(IDocumentXLS* piDocument, int nLigne);
  void __xRAZItem(CItemData* pclItemData);

  CImportBase m_clBase;
  CRecord* m_pclDefaut = nullptr;
  bool m_bEcriture = false;
  bool m_bManquantes = false;
};

}  // namespace vj
