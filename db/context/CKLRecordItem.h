// CKLRecordItem: the language's view of one item of a Record value
// (record.item), or of one element of an array item of it; a language
// variable of the item type may also stand alone, and then holds a value
// copy once assigned.
//
// An item object names its item by physical index and by normalised name
// in its record's description, so that it follows the item when the record
// takes another description: an index that no longer names the same item
// is resolved again by name; a name no longer found leaves the object
// invalid, and its next use reports 71036 (item name, description name).
// A stand-alone item never assigned reports 71806.
//
// Two counts: the ordinary one (CVJUnknown) held by the record's table of
// item objects, by element items and by whoever keeps the object; and the
// language's, whose first reference takes an ordinary one on the item and,
// for a whole item, one on its record, both given back with the last. So a
// record lives while the language holds any of its items.
//
// The language-facing operations (the value and null getters and setters,
// RAZObjet, CopieObjet) catch everything into their error object (72319,
// 72326 as for the record); those beginning with x throw.
#pragma once

#include <atomic>
#include <string>

#include "include/IObjetCollection.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/module/CObjetComposanteBase.h"

namespace vj {

class CCtxInfo;
class CItem;
class CKLRecord;
class CRecord;
class CXError;
class IObjetBase;
class ITypeDescription;

class CKLRecordItem : public CVJUnknown, public CObjetComposanteBase, public IObjetCollection {
 public:
  static ITypeDescription* ms_piType;

  // A whole item of that record (its index, declared and normalised names).
  CKLRecordItem(CKLRecord* pclRecord, int nIndice, const wchar_t* pszNom, const wchar_t* pszNOM);
  // Element nElement of that whole item (a language reference on it).
  CKLRecordItem(CKLRecordItem* pclEntier, int nIndice, int nElement);
  // A whole item of that record found by name (as written, or its
  // normalised form); invalid when the record has no such item.
  CKLRecordItem(CKLRecord* pclRecord, const wchar_t* pszRubrique);
  ~CKLRecordItem() override;
  // A stand-alone item variable: no owner, one language reference.
  static CKLRecordItem* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // The item object an object of the language is (null: it is none).
  static CKLRecordItem* s_pclDepuisObjet(IObjetBase* piObjet);

  // ---- Validity.
  void Invalidate() { m_nIndice = -1; }
  bool bIsValid() const;
  // Looks the normalised name up again in the record; false without owner.
  bool bReinit();
  // 71036 (item and description names) with an owner, 71806 without, after
  // one more lookup by name.
  bool bCheckValid(CXError* pclErreur);
  void __xCheckValid();

  int nGetIndice() const { return m_nIndice; }
  int nGetElement() const { return m_nElement; }
  const wchar_t* pszGetItemName() const { return m_sNom.c_str(); }
  const wchar_t* pszGetLookupName() const { return m_sNOM.c_str(); }
  CItem* pclGetItem() const;
  CRecord* pclGetRecord() const;
  // The record, through the whole item for an element (null: none).
  CKLRecord* __pclGetKLRecord() const;
  CKLRecordItem* __pclGetBaseItem() { return m_pclEntier != nullptr ? m_pclEntier : this; }
  // The record that owns a whole item (null: the record is gone).
  void __SetOwner(CKLRecord* pcl) { m_pclRecord = pcl; }
  // Replaces both names by copies of the other's.
  void __CopyName(const CKLRecordItem* pclSource);

  // ---- Values.
  CAny GetValue(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetValue(CCtxInfo* pclCtx, CXError* pclErreur, CAny clValeur);
  bool GetNullValue(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetNullValue(CCtxInfo* pclCtx, CXError* pclErreur, bool bNull);
  // The item to its default value (an element resets its whole item).
  void xRAZ();
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // The language's assignment: a stand-alone item takes a value copy, any
  // other the source's value converted. Failures into the error object.
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRecordItem* pclSource);

  // ---- The memo of a binary memo item (71026 / 71028 for another item).
  std::wstring xcsGetInfoMemo();
  // The memo's bytes into that file; none or empty: the file name the memo
  // keeps (71405 when it keeps none), which must be a plain name (no ".."
  // component nor control character, 71405 too) and is never followed
  // through a link at its last component.
  void xHExtraitMemo(const wchar_t* pszChemin);
  void xHAttacheMemo(const wchar_t* pszChemin, int eTypeMemo, unsigned int nOptions, const wchar_t* pszInfo,
                     unsigned int nBit);

  // ---- The language's references.
  void AddKelvishRef();
  void ReleaseKelvishRef();
  bool bHasKelvishRef() const { return m_nRefKL.load() != 0; }

  // ---- The language object.
  int vAddRef() override {
    AddKelvishRef();
    return m_nRefKL.load();
  }
  int vRelease() override {
    const int n = m_nRefKL.load() - 1;
    ReleaseKelvishRef();
    return n;
  }
  IObjetBase* vpiGetObjetBase() override {
    AddKelvishRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetComposante* vpiGetIObjetComposante() override {
    AddKelvishRef();
    return static_cast<IObjetComposante*>(this);
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    AddKelvishRef();
    return static_cast<IObjetCollection*>(this);
  }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;

  // ---- The elements of an array item.
  int vnGetVersionIObjetCollection() override { return 7; }
  // The array count of a whole item, 0 for an element, -1 when not valid.
  int vnGetNbElementCollection() override;
  // A new element item (one language reference); null with 71013 outside.
  IObjetBase* vpiGetElementCollection(int nIndice) override;
  IObjetBase* vpiGetElementCollection(int nIndice, CXError* pclErreur);
  int veCollectionAutoAgrandissement(CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) override { return 0; }

 private:
  CKLRecord* m_pclRecord = nullptr;       // owner of a whole item (a reference only while the language holds it)
  bool m_bProprietaire = false;           // holds one reference of its own on the record (a value copy)
  CKLRecordItem* m_pclEntier = nullptr;   // whole item of an element (a language reference)
  std::atomic<int> m_nRefKL{0};
  int m_nIndice = -1;
  int m_nElement = -1;
  std::wstring m_sNom;   // as declared
  std::wstring m_sNOM;   // normalised: the key in the record's table
};

}  // namespace vj
