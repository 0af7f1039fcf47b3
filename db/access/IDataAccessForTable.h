// IDataAccessForTable: a data access as the item layer sees it: its name,
// its items by position and by name, and its current record. The table
// kinds and the item values ask it; CDataAccess answers from its table
// description.
#pragma once

namespace vj {

class CItem;
class CRecord;

class IDataAccessForTable {
 public:
  virtual const wchar_t* vpszGetName() const = 0;
  virtual int vnGetNumItem() const = 0;
  // Null out of range.
  virtual CItem* vpclGetItemByIndice(int i) const = 0;
  // Null when unknown.
  virtual CItem* vpclGetItemByName(const wchar_t* pszNom) const = 0;
  virtual CRecord* vpclGetCurrentRecord() const = 0;
  // Whether writes keep the index files and the full-text indexes up to
  // date (both, unless the kind manages them), the switch of both, and a
  // reopen in another mode (nothing unless the kind has files).
  virtual bool vbGereNDX() const { return true; }
  virtual bool vbGereFTX() const { return true; }
  virtual void vSetGestionIndex(bool /*b*/) {}
  virtual void vxReOpen(int /*eAcces*/, bool /*bGardeNonFixe*/) {}
  // The directory of a rebuild's temporary files: the engine context's
  // (empty: the system's); null without a context.
  virtual const wchar_t* vpszGetReindexTempDirectory() const { return nullptr; }

 protected:
  ~IDataAccessForTable() = default;
};

}  // namespace vj
