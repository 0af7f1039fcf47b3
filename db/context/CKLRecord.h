// The language's Record value as the engine context serves it: a table
// description, a record buffer of that description and a name, detached
// from any file (CKLRecord), the language's view of one of its items
// (CKLRecordItem), and the stand-alone data access that the record's
// operations run on for the length of one call (CFakeDataAccess: the
// record's description and buffer, no file, no table, no context).
//
// This is the least form the engine context's record functions need: the
// language-visible members of the type (creation from a declaration, the
// content property, the item accessor, serialisation, stored queries
// resolved on first use) come with the language binding of the engine.
//
// A record is valid when it has both a description and a record buffer;
// the checks throw 71805 otherwise. Reference counted (CVJUnknown, one
// reference for the creator); one thread at a time uses a record.
#pragma once

#include <string>

#include "db/access/CDataAccess.h"
#include "include/IKLRecord.h"
#include "util/buffers/CVJUnknown.h"
#include "util/module/CObjetComposanteBase.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CContext;
class CRecord;
class CTableDesc;
class IObjetBase;
class ITypeDescription;
class IVM;

// A data access over a record value's description and buffer.
class CFakeDataAccess : public CDataAccess {
 public:
  // Named as the record it will serve.
  explicit CFakeDataAccess(const wchar_t* pszNom) : CDataAccess(pszNom != nullptr ? pszNom : L"", nullptr, nullptr) {}
  // The description and current record (one reference each) and the item
  // values of the description. Throws std::bad_alloc.
  void xInit(CTableDesc* pclDesc, CRecord* pclRecord);
};

class CKLRecord : public CVJUnknown, public IKLRecord, public CObjetComposanteBase {
 public:
  // The type with which a language object is asked for a record, set when
  // the engine declares its types to the machine (null before: no object
  // is taken for a record).
  static ITypeDescription* ms_piType;

  CKLRecord() = default;
  ~CKLRecord() override;

  // A new record (one reference for the caller) of that description (null:
  // none yet) with a buffer of its default values. Throws std::bad_alloc
  // and the description's errors.
  static CKLRecord* s_xpclNouveau(CTableDesc* pclDesc);
  // The record value an object of the language is (null: it is none).
  static CKLRecord* s_pclDepuisObjet(IObjetBase* piObjet);

  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  void SetName(const wchar_t* psz) { m_sNom = psz != nullptr ? psz : L""; }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  CRecord* pclGetRecord() const { return m_pclRecord; }
  // The description (its logical name becomes the record's name) and a new
  // buffer of its default values. Throws std::bad_alloc.
  void xSetTableDesc(CTableDesc* pclDesc);

  // 71805 without description or record.
  void __xCheckValid(CContext* pclContexte) const;
  // Checks, then gives the stand-alone access (made with the record's
  // name) the record's description and buffer.
  void xCheckValidAndInitDataAccess(IVM* piVM, CFakeDataAccess* pclAcces) const;
  void InitDataAccess(CFakeDataAccess* pclAcces) const;
  // Into the access's current record: a clone of the record when the
  // description is the access's own, else the items of the same name
  // (automatic identifiers included). Checks first.
  void xCopyToTable(CContext* pclContexte, CDataAccess* pclAcces) const;
  // From the access's current record: a record without description takes
  // the access's; then a clone or the items of the same name.
  void xCopyFromTable(CContext* pclContexte, CDataAccess* pclAcces);
  // The listed items (none, empty or "*": all) to the description's
  // defaults; nothing without description.
  void xRAZ(const wchar_t* pszRubriques);
  // The record as one text (bUnicode: a wide text, else 8-bit).
  void xGetContent(const wchar_t* pszSepRubrique, const wchar_t* pszSepElement, bool bUnicode, CAny* pclValeur) const;
  // Whether the description has a Unicode text or memo item.
  bool bADesRubriquesUnicode() const;

  // ---- The language object.
  int vAddRef() override { return static_cast<int>(dwAddRef()); }
  int vRelease() override { return static_cast<int>(dwRelease()); }
  IObjetBase* vpiGetObjetBase() override {
    dwAddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetComposante* vpiGetIObjetComposante() override {
    dwAddRef();
    return static_cast<IObjetComposante*>(this);
  }
  IKLRecord* vpiGetIKLRecord() override {
    dwAddRef();
    return static_cast<IKLRecord*>(this);
  }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;
  CXYString<wchar_t> vcsSourceTableName() override { return CXYString<wchar_t>(m_sNom.c_str()); }

 private:
  std::wstring m_sNom;
  CTableDesc* m_pclDesc = nullptr;  // one reference
  CRecord* m_pclRecord = nullptr;   // one reference
};

// One item of a record value.
class CKLRecordItem : public CVJUnknown, public CObjetComposanteBase {
 public:
  static ITypeDescription* ms_piType;

  // An item of that record (a reference of its own on it).
  CKLRecordItem(CKLRecord* pclRecord, const wchar_t* pszRubrique);
  ~CKLRecordItem() override;
  static CKLRecordItem* s_pclDepuisObjet(IObjetBase* piObjet);

  CKLRecord* pclGetRecord() const { return m_pclRecord; }
  const wchar_t* pszGetItemName() const { return m_sRubrique.c_str(); }
  // The item to its default value (nothing without description).
  void xRAZ();
  // The memo of the item, as the data access's memo functions do it for
  // an item of a file (71805 for a record that is not valid).
  void xHAttacheMemo(const wchar_t* pszChemin, int eTypeMemo, u32 nTypeBinaire, const wchar_t* pszInfo, u32 nBit);
  void xHExtraitMemo(const wchar_t* pszChemin);
  std::wstring xcsGetInfoMemo() const;

  int vAddRef() override { return static_cast<int>(dwAddRef()); }
  int vRelease() override { return static_cast<int>(dwRelease()); }
  IObjetBase* vpiGetObjetBase() override {
    dwAddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetComposante* vpiGetIObjetComposante() override {
    dwAddRef();
    return static_cast<IObjetComposante*>(this);
  }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}

 private:
  CKLRecord* m_pclRecord;  // one reference
  std::wstring m_sRubrique;
};

}  // namespace vj
