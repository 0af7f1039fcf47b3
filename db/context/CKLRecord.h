// CKLRecord: the language's Record value: one record of a data file held as
// a value, detached from any file position. It keeps a table description, a
// record buffer of that description, the name of the description and the
// item objects (CKLRecordItem) the language asked for so far, keyed by the
// item's normalised name. Every read or write of an item goes through a
// stand-alone access (CFakeDataAccess) built for that one operation over
// the record's description and buffer.
//
// Four states: generic and empty (declared without description, never
// copied into: every checked operation fails with 71805), generic and
// filled (it takes the description of whatever Record or data access is
// copied into it), fixed (declared with a description name: it keeps its
// description when the source of a copy is the same table of the same
// analysis, and copies item by item by name otherwise). A record never goes
// back to empty.
//
// Operations whose names begin with x throw the engine's error (the engine
// context calls them inside its own error handling); the language-facing
// ones (CopieObjet, Getcontent, RAZObjet, bCheckValid, vbSerialise,
// vbDeserialise, the sub-element operations) catch everything: an engine
// error is copied into the caller's error object, memory exhaustion gives
// 72319 ("##MemoryException##"), any other failure 72326
// ("##InternalError##").
//
// Reference counted (CVJUnknown, one reference for the creator). The item
// objects the language holds keep their record alive. One thread at a time
// uses a record.
#pragma once

#include <string>
#include <unordered_map>

#include "db/context/CFakeDataAccess.h"
#include "db/context/CKLRecordItem.h"
#include "include/IKLRecord.h"
#include "include/IObjetSousElement.h"
#include "util/buffers/CVJUnknown.h"
#include "util/module/CObjetComposanteBase.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CCtxInfo;
class CContext;
class CItem;
class CNomStandard;
class CRecord;
class CTableDesc;
class CXError;
class IDataAccessForTable;
class IElementJSON;
class IObjetJSON;
class IGenerateurJSON;
class IObjetBase;
class ITypeDescription;
class IVM;

class CKLRecord : public CVJUnknown, public IKLRecord, public CObjetComposanteBase, public IObjetSousElement {
 public:
  // Flags: declared with a description name; a stored query still to be
  // described.
  static constexpr u8 kFLAG_FIXE = 0x1;
  static constexpr u8 kFLAG_REQUETE = 0x2;
  // Option of xGetContent: a wide text whatever the machine's mode.
  static constexpr unsigned int kCONTENU_UNICODE = 0x1;

  // The type the machine gives records, set when the engine declares its
  // types (null before: no language object is taken for a record).
  static ITypeDescription* ms_piType;

  CKLRecord() = default;
  ~CKLRecord() override;

  // ---- Creation.
  // A record for a declaration: the description name is the declaration's
  // entry 2 (none: a generic record). One reference for the caller; null
  // with the error filled on failure.
  static CKLRecord* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // A record with that description (null: a generic empty one) and a buffer
  // of its default values; not fixed. One reference for the caller. Throws
  // std::bad_alloc.
  static CKLRecord* s_xpclNouveau(CTableDesc* pclDesc);
  // A record for the declaration name in that context (null or empty: a
  // generic one). Throws the engine's error.
  static CKLRecord* s_xpclNouveau(CContext* pclContexte, const wchar_t* pszNom);
  // A new record (one reference) sharing the source's description and name,
  // with a clone of its buffer: the owner of a detached item's value.
  static CKLRecord* s_pclCreateForDetachedItem(const CKLRecord* pclSource);
  // The record value an object of the language is (null: it is none).
  static CKLRecord* s_pclDepuisObjet(IObjetBase* piObjet);
  // The Record a component object is (null: none, or another kind): the form
  // the machine hands a Record over as.
  static CKLRecord* s_pclDepuisComposante(IObjetComposante* piObjet);

  const wchar_t* pszGetName() const { return m_sNom.c_str(); }
  // Replaces the description name without other change.
  void SetName(const wchar_t* psz) { m_sNom = psz != nullptr ? psz : L""; }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  CRecord* pclGetRecord() const { return m_pclRecord; }
  u8 byGetFlags() const { return m_byFlags; }
  // Takes the description (its logical name becomes the record's name) and
  // a new buffer of its default values, then refreshes the item objects.
  // Throws std::bad_alloc.
  void xSetTableDesc(CTableDesc* pclDesc);

  // ---- A record declared on a stored query of the project whose columns
  // could not be described at declaration: every check below first
  // describes them (the context's description of the stored query), with
  // the given machine's context, else the one of the machine it was
  // declared under.
  bool bRequeteEnAttente() const { return (m_byFlags & kFLAG_REQUETE) != 0 && m_pclDesc == nullptr; }
  void __xAllocateDescriptionVJR(CContext* pclContexte);
  void __xAllocateDescriptionVJR(IVM* piVM);
  // Errors into the error object (memory 72319, others 72326).
  bool __bAllocateDescriptionVJR(IVM* piVM, CXError* pclErreur);

  // ---- Validity: a description and a buffer.
  bool bIsValid() const { return m_pclDesc != nullptr && m_pclRecord != nullptr; }
  // False with 71805 when not valid (or with the error of describing a
  // pending stored query).
  bool bCheckValid(IVM* piVM, CXError* pclErreur) const;
  // Throw 71805 (or the error of describing a pending stored query).
  void __xCheckValid(CContext* pclContexte) const;
  CTableDesc* __xCheckValid(IVM* piVM) const;
  // Checks, then gives the access the record's name, description and buffer.
  void xCheckValidAndInitDataAccess(IVM* piVM, CFakeDataAccess* pclAcces) const;
  void InitDataAccess(CFakeDataAccess* pclAcces) const;
  // The physical index of the item of that normalised name (exact), or -1.
  int nGetPhysicalIndice(const wchar_t* pszNOM) const;

  // ---- Copies.
  // The language's assignment: errors into the error object.
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRecord* pclSource);
  // Into the current record of a data access of the context: a clone of the
  // buffer when the description is the access's own, else the items of the
  // same name. Checks first (71805).
  void xCopyToTable(CContext* pclContexte, CDataAccess* pclAcces) const;
  // From the access's current record, by the fixed or the generic rule.
  void xCopyFromTable(CContext* pclContexte, CDataAccess* pclAcces);

  // ---- Content as text.
  // Unicode when the machine's mode keeps wide texts (or, in the 8-bit modes
  // and without machine, by option kCONTENU_UNICODE) or when the description
  // has a Unicode item. Without description: an empty text.
  void xGetContent(IVM* piVM, const wchar_t* pszSepRubrique, const wchar_t* pszSepElement, unsigned int nOptions,
                   CAny* pclResultat) const;
  // The same with both separators a tab; errors into the error object.
  CAny Getcontent(CCtxInfo* pclCtx, CXError* pclErreur) const;
  // The text over any access (a null separator is a tab, an empty one stays
  // empty).
  static std::wstring __s_xsContent(const wchar_t* pszSepRubrique, const wchar_t* pszSepElement,
                                    CFakeDataAccess* pclAcces);
  // Whether the description has a Unicode text or memo item.
  bool bADesRubriquesUnicode() const;

  // ---- Reset to the default values: names "*" (or none) every item.
  void xRAZ(const wchar_t* pszRubriques);
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  // ---- The item objects.
  // Re-resolves the item objects after the description or the buffer
  // changed; those no longer found and not held by the language go.
  void __UpdateKLItem();
  // The item object of that normalised name, made on first request (one
  // ordinary reference kept by the record). Null when the description has
  // no such item.
  CKLRecordItem* xpclGetItemObject(const wchar_t* pszNOM);
  size_t nGetNbItemObjects() const { return m_tabItems.size(); }
  // How many compiled expressions the record keeps.
  int nGetNbExpressions() const { return m_pclExpressions != nullptr ? m_pclExpressions->nGetNbExpressions() : 0; }

  // ---- The language object.
  int vAddRef() override { return static_cast<int>(dwAddRef()); }
  int vRelease() override { return static_cast<int>(dwRelease()); }
  int veGetFamille() override { return kFAMILLE_OBJET_COMPOSANTE; }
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
  IObjetSousElement* vpiGetIObjetSousElement() override {
    dwAddRef();
    return static_cast<IObjetSousElement*>(this);
  }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;
  CXYString<wchar_t> vcsSourceTableName() override { return CXYString<wchar_t>(m_sNom.c_str()); }

  // ---- Sub-elements: the items by name (the language's record.item).
  IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx, CXError* pclErreur) override;
  // A pending stored query is described first (0x80000001 when it fails).
  unsigned int vePossedeSousElement(bool& bPossede) override;
  unsigned int veParcourtSousElement(IVisiteurSousElement* piVisiteur) override;

  // ---- JSON (format 3 only).
  bool vbSerialisationSpecifique(ISerialiseObjetComposante::EFormat eFormat) override {
    return eFormat == ISerialiseObjetComposante::FORMAT_JSON;
  }
  bool vbSerialise(ISerialiseObjetComposante* piSerialise, CXError* pclErreur) override;
  bool vbDeserialise(ISerialiseObjetComposante* piSerialise, CXError* pclErreur) override;
  // The record as a JSON object through a writer, and back from a parsed
  // object (members from the last to the first; unknown ones skipped).
  bool bSerialiseJSON(IGenerateurJSON* piGenerateur, CXError* pclErreur);
  bool bDeserialiseJSON(IObjetJSON* piObjet, CXError* pclErreur);

  // The failure of a language-facing operation into its error object.
  static void s_CopieErreurCourante(CXError* pclErreur);

 private:
  // A fixed record for that name in that context: a stored query of the
  // project that cannot be described yet (70117) stays pending.
  void __xInitDescription(CContext* pclContexte, const wchar_t* pszNom);
  // Describes a pending stored query (a const check may have to).
  void __xResoudRequete(CContext* pclContexte) const;
  void __xResoudRequete(IVM* piVM) const;
  // Whether a source of that description name stands for this pending
  // stored query (its name, case and accents aside).
  bool __bMemeRequete(const wchar_t* pszNom) const;
  void __xCopieObjetGeneric(const CKLRecord* pclSource);
  void __xCopieObjetFixedDescription(const CKLRecord* pclSource);
  void __xCopyFromTableGeneric(CDataAccess* pclAcces);
  void __xCopyFromTableFixedDescription(CDataAccess* pclAcces);
  // Takes that description and a clone of that buffer, then refreshes.
  void __xAdopte(CTableDesc* pclDesc, const CRecord* pclSource);
  // Whether the two descriptions are of the same table of the same analysis.
  static bool __s_bMemeTable(const CTableDesc* pclA, const CTableDesc* pclB);
  bool __bSerialiseValeur(IGenerateurJSON* piGenerateur, CFakeDataAccess* pclAcces, CItem* pclItem, int nElement,
                          CXError* pclErreur);
  void __xDeserialiseValeur(IElementJSON* piValeur, CFakeDataAccess* pclAcces, CItem* pclItem, int nElement);

  std::wstring m_sNom;               // the description name
  CTableDesc* m_pclDesc = nullptr;   // one reference
  CRecord* m_pclRecord = nullptr;    // one reference
  std::unordered_map<std::wstring, CKLRecordItem*> m_tabItems;  // by normalised name, one reference each
  u8 m_byFlags = 0;
  // The compiled expressions of its computed items and default values, for
  // its description, and the access they read its items through (one
  // reference; made by the first access that compiles one).
  mutable CFakeExpressionCache* m_pclExpressions = nullptr;
  void __VideExpressions() const;
  // The machine the record was declared under (not owned: it outlives its
  // language values); describes a pending stored query when a check is
  // given none.
  IVM* m_piVM = nullptr;
};

}  // namespace vj
