// CItemData: the value side of one item in one data access: the item
// description, the access whose current record it reads and writes, the
// browse state of the item when it is a key, the item's settings in the
// access, one cached dynamic value per element for the SQL engine, and the
// language's checks, nulls, space rules and properties. Memo items (storage
// types 12, 13 and 21) keep their values in the record's memo list: the
// holder is then in its memo state (a description change may switch the
// state in place, the id going back to 0 and the cache refilled).
//
// Flags: 0x01 freed, 0x02 available (the access is usable), 0x04 the
// language read the value, 0x08 the key the access browses on, 0x10 and
// 0x20 bound options of the access's filter, 0x40 a query's column, 0x80
// accessible to the language; 0x82 at construction.
//
// Counts: the use count (AddRef / dwRelease, the accesses and queries)
// and the object count (also the external references of the language); the
// contents go when the first reaches 0 (the holder then answers
// bStillAvailable false and 71024), the object when the second does.
//
// Client/server form: u8 0x10, u32 options, u32 key in use (flag 0x08),
// u32 filter bound option (0x10), u32 query column (0x40), u32 accessible
// (0x80), then with options bit 0x08 the browse state's own form, or u8 0
// without browse state.
//
// Errors carry internal references of file 14 (the points of the checks).
// Used by the thread that owns its access; the counts are atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "db/items/CItem.h"
#include "db/manager/CObjectWithId.h"
#include "include/IItemData.h"
#include "include/IQBItemData.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CNomCourt.h"

namespace vj {

class CAny;
class CContext;
class CDataAccess;
class CHashInfoCpyCtx;
class CHashTableBounce;
class CItem;
class CItemManagment;
class CLastItem;
class CLastItemLight;
class CMemo;
class CMemoQBBinary;
class CRecord;
class CVJBuffer;
class CKLMemoImage;
class ICopyContextInfo;
class IExpEvaluable;
class IImageKL;
class IFoncSupported;
class IRecord;

class CItemData final : public IQBItemData, public IItemData, public CObjectWithId {
 public:
  static constexpr u8 kFLAG_LIBERE = 0x01;
  static constexpr u8 kFLAG_DISPONIBLE = 0x02;
  static constexpr u8 kFLAG_LU = 0x04;
  static constexpr u8 kFLAG_CLE_PARCOURS = 0x08;
  static constexpr u8 kFLAG_FILTRE_BORNE = 0x10;
  static constexpr u8 kFLAG_FILTRE_BORNE2 = 0x20;
  static constexpr u8 kFLAG_COLONNE_REQUETE = 0x40;
  static constexpr u8 kFLAG_ACCESSIBLE = 0x80;
  static constexpr u8 kPRESENCE_CS = 0x10;
  static constexpr u32 kCS_AVEC_ETAT = 0x08;
  static constexpr u32 kPAS_DE_MEMO = 0xFFFFFFFF;
  // Properties answered here.
  static constexpr int kPROP_NULL = 92;
  static constexpr int kPROP_NULL_PERMIS = 132;
  static constexpr int kPROP_TAILLE = 23;

  CItemData(CDataAccess* pclAcces, CItem* pclItem);
  CItemData();
  ~CItemData() override;
  CItemData(const CItemData&) = delete;
  CItemData& operator=(const CItemData&) = delete;

  // A statement makes an item value for each item of each of its data
  // accesses (eight for a point SELECT of four columns) and frees them all
  // at its close, more of one size than the heap's per-thread cache keeps:
  // their blocks come from a recycler, a few dozen kept.
  static constexpr std::size_t kMAX_ITEMDATA_LIBRES = 64;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p) noexcept;

  // ---- Counts.
  void AddRef();
  u32 dwRelease();
  // n of the caller's uses given back at once (n > 0), what n releases in
  // a row give: the contents go when the use count reaches 0, the object
  // when the object count does.
  void RelacheUtilisations(int n);
  // n uses taken at once (n > 0), what n AddRef in a row give.
  void PrendUtilisations(int n) {
    m_nUtilisations.fetch_add(n, std::memory_order_relaxed);
    m_nObjets.fetch_add(n, std::memory_order_relaxed);
  }
  int nExternalRelease() override;
  void ExternalAddRef() override { m_nObjets.fetch_add(1, std::memory_order_relaxed); }

  // ---- Version block.
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPAT; }
  int nGetDllNum() override { return 7; }

  // ---- The language's view.
  bool bGetValue(void* pBuffer, unsigned* pnTaille, int nIndice, CXError* pclErreur) override;
  bool bGetValue(CAny* pclValeur, int nIndice, CXError* pclErreur) override {
    return _vbGetValue(pclValeur, nIndice, false, pclErreur);
  }
  bool bSetValue(const void* pValeur, int nTaille, int nIndice, CXError* pclErreur) override;
  bool bSetValue(const CAny* pclValeur, int nIndice, CXError* pclErreur) override {
    return bSetValueEx(pclValeur, nIndice, SETVALUE_NORMAL, pclErreur);
  }
  int nKLType() override;
  int nGetSizeOfElement() override;
  int nGetDimension() override;
  bool bStillAvailable() override { return m_nUtilisations.load() > 0 && (m_byFlags & kFLAG_DISPONIBLE) != 0; }
  bool bIsKey() override;
  bool bIsComposedKey() override;
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) override;
  bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) override;
  bool bKL_GetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) override;
  bool bKL_SetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) override;
  IItem* piGetItemDescription() override;
  int nGetLogicalSize(int nIndice, CXError* pclErreur) override;
  int eGetAnalysisType() override;
  const wchar_t* pszGetName() override;
  bool vbCompareKey(CAny* pclA, CAny* pclB, int* pnResultat, CXError* pclErreur) override;
  bool bGetValueOBJ(CAny* pclValeur, int nIndice, CXError* pclErreur) override {
    return _vbGetValue(pclValeur, nIndice, true, pclErreur);
  }
  bool bSetValueEx(const CAny* pclValeur, int nIndice, ESETVALUEMODE eMode, CXError* pclErreur) override;
  unsigned int dwGetCharset() override;
  int veGetSpace() override { return eGetSpace(); }

  // ---- The SQL engine's view.
  IItem* piGetItem() override;
  void* piGetDataAccess() override { return m_pclAcces; }
  void vxCalculateKeyValue(CAny* pclSortie, const CAny* pclValeur, unsigned nOptions) override;
  bool bKey() override;
  void xGetValue(CAny* pclValeur, int nIndice, unsigned nFlag) override;
  void xSetValue(CAny* pclValeur, int nIndice, unsigned nMode) override;
  void xRAZ() override { xRAZ(nullptr); }
  void xFillCAny(int nIndice) override;
  bool bMemo() override;
  CAny* xpclGetCAny(int nIndice) override;
  void xFillCAnyIndexedFormat(int nIndice) override;
  IQBItemData* piGetQBItemData() override { return this; }
  void xGetValueFormat(CAny* pclValeur, int nIndice) override { vxGetValue(pclValeur, nullptr, nIndice, 0); }
  ILocale* xpiGetCollator() override;
  bool bSetValue(const IItemData* piSource, CXError* pclErreur) override;
  // An element (0-based, -1 as 0) of a given record of the access.
  bool bGetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, CXError* pclErreur) override;
  bool bSetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, unsigned nMode, CXError* pclErreur) override;
  bool vbSetValueFast(const CAny* pclValeur, int nIndice, CXError* pclErreur) override;
  unsigned short vnGenreParOctets() override;
  bool vbEcritParOctets(const void* pData, int nIndice, CXError* pclErreur) override;
  // vbEcritParOctets into the current record of the holder's access,
  // already found (null: none, the internal error).
  bool bEcritParOctetsDans(CRecord* pclRecord, const void* pData, int nIndice, CXError* pclErreur);
  IItemData* vxpiCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                             unsigned nOptions) override;
  bool bGetInterfaceHashReference(IItemData** ppiCopie, CHashTableBounce* pclCopies, unsigned nOptions) override;
  // The same for a holder that may be null (null: null and true).
  static bool s_bGetInterfaceHashReference(CItemData* pcl, IItemData** ppiCopie, CHashTableBounce* pclCopies,
                                           unsigned nOptions);

  // ---- Copies for another context (a copy of a whole engine context for
  // another thread). The bounce table maps each object already copied in
  // the operation to its copy (holders by their CItemData address). The
  // copy: every flag but 0x04, the description shared, both counts 0, the
  // cached values duplicated once per table, the browse state copied, both
  // accesses mapped through the table (an access not copied is not
  // followed), settings of its own, the memo index; compiled expressions
  // are not shared across contexts: the copy compiles its own on demand.
  virtual void vxCopyContext(CContext* pclContexte, const CItemData* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // A new empty holder filled by vxCopyContext (counts 0); destroyed and
  // the error passed on when that fails.
  virtual CItemData* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32 nOptions) const;
  // Registers the holder as its own copy (unless bDeja) and patches its
  // browse state.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja);
  // Cached values: each duplicated once per table, referenced by the copy.
  static void xCopyArrayCAny(std::vector<CAny*>* pTabCible, const std::vector<CAny*>& tabSource,
                             CHashTableBounce* pclCopies, u32 nOptions, bool bAddRef);
  // Holders found in the table or copied; with bAddRef one reference on
  // both counts of each.
  static void xCopyArrayIItemData(std::vector<IItemData*>* pTabCible, const std::vector<IItemData*>& tabSource,
                                  CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  u32 nOptions, bool bAddRef);

  // ---- The engine's own.
  CItem* pclGetItem() const { return m_pclItem; }
  CDataAccess* pclGetDataAccess() const { return m_pclAcces; }
  CDataAccess* pclGetOwnerAccess() const { return m_pclProprietaire; }
  void SetOwnerAccess(CDataAccess* pcl) { m_pclProprietaire = pcl; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetAvailable(bool b) { __Flag(kFLAG_DISPONIBLE, b); }
  void SetAccessible(bool b) { __Flag(kFLAG_ACCESSIBLE, b); }
  void SetKeyInUse(bool b) { __Flag(kFLAG_CLE_PARCOURS, b); }
  // The marks of a browse key under a filter's bound (0x10, or 0x20).
  void SetBoundFilterMarks(bool bSeconde, bool bPremiere) {
    __Flag(kFLAG_FILTRE_BORNE2, bSeconde);
    __Flag(kFLAG_FILTRE_BORNE, bPremiere);
  }
  bool bMemoState() const { return m_bMemo; }
  int nGetUseCount() const { return m_nUtilisations.load(); }
  int nGetObjectCount() const { return m_nObjets.load(); }

  // The registry id (kind 1), asked for the first time it is needed.
  u32 dwGetIdFromObject();
  static CItemData* xpclGetObjectFromIdCItemData(u32 nId);

  // ---- Settings.
  CItemManagment* pclSetItemManagment(CItemManagment* pcl);
  // The settings of a status connected anew (the defaults of a new status
  // item: duplicates checked, memo 1002, spaces as stored, cache pages 1,
  // 50 and 1000), shared by every such item value until a setter gives it
  // its own, as pclSetItemManagment of a new management of those values
  // would (the settings it had let go the same way).
  void SetNewStatusManagment();
  bool bGetDuplicatesCheck() const;
  bool bSetDuplicatesCheck(bool b);
  int eGetSpace() const;
  int eSetSpace(int e);
  int eGetMemoManagment() const;
  int eSetMemoManagment(int e);
  // The client browse cache page's limits; a setter refreshes the browse
  // state's page, when it has one, and answers the former value.
  u32 dwGetCachePageMinManagment() const;
  u32 dwGetCachePageMaxManagment() const;
  u32 dwGetCachePageSizeManagment() const;
  u32 dwSetCachePageMinManagment(u32 n);
  u32 dwSetCachePageMaxManagment(u32 n);
  u32 dwSetCachePageSizeManagment(u32 n);

  // ---- Browse state.
  CLastItem* pclGetLastItem() const { return m_pclEtat; }
  // A new browse state (initialised from the former one unless dropped).
  void xInitLastItem(bool bOublieAncien);
  CLastItem* xpclNewLastItem();
  // The light state that fits the access's source (null for none).
  CLastItemLight* xpclNewLastItemLight();
  // A new saved position from the browse state: with the current record's
  // number unless option 0x40000000, with the item values under option 1.
  CLastItem* xpclGetNewCurrentPosition(u32 nOptions);
  // The browse state takes over a saved one; the current record takes its
  // number.
  void xRestorePosition(const CLastItem* pclSauve, bool bBornes);
  // Whether the current record matches the last search, and where it lies
  // against the browse range.
  bool xbTestSearchSuccess();
  void xTestParseSuccess(bool* pbRechercheOk, bool* pbIntervalleOk);
  void ActivateFilter();
  void DeactivateFilter();

  // ---- Values (0-based indexes, -1 for none).
  void vxGetValue(CAny* pclValeur, const CRecord* pclRecord, int nIndice, int nFlag);
  void xSetValue(CRecord* pclRecord, CAny* pclValeur, int nIndice, unsigned nMode);
  void vxSetValueSize(CRecord* pclRecord, int eFormat, const void* pData, unsigned nTaille, int nIndice);
  // Checked with the SQL engine's rules: an array read without index gives
  // its elements joined as text, an array written without index splits the
  // text over its elements.
  void xGetValueWithCheck(CAny* pclValeur, int nIndice, const wchar_t* pszSeparateur);
  void xSetValueWithCheck(CAny* pclValeur, int nIndice, const wchar_t* pszSeparateur);
  // Every element as text, the separator before an element only after an
  // element that gave text.
  void xGetStringValue(std::wstring* ps, const wchar_t* pszSeparateur, const CRecord* pclRecord = nullptr);
  void xRAZ(CRecord* pclCible);
  void vxRAZ(const CRecord* pclSource, CRecord* pclCible, bool bNull);
  bool _xbCheckNullAllowedSupported(int nMode) const;
  void __xCheckAccessValidity(int* pnIndice, bool bGardeSansIndice, bool bEcriture) const;
  // Options of a memo copy (xCopyValueFrom's mode): the position only (the
  // source's offset negated, read again from its blocks), no content, the
  // source's offset as it is after the content, the entry marked read from
  // the memo file after the content.
  static constexpr u32 kMEMO_COPIE_POSITION = 0x10000000;
  static constexpr u32 kMEMO_SANS_CONTENU = 0x20000000;
  static constexpr u32 kMEMO_COPIE_OFFSET = 0x40000000;
  static constexpr u32 kMEMO_LU_DU_FICHIER = 0x08000000;
  // Copies the value of another holder's record into a record of this one
  // (between memo items, with the options above).
  void xCopyValueFrom(CRecord* pclCible, const CItemData* pclSource, CRecord* pclRecordSource, int nMode,
                      int nIndiceSource, int nIndiceCible);
  // How a value of the source's item goes into this one without a dynamic
  // value when it has one (kCOPIE_*): a number of one kind and size on both
  // sides (integer, real or currency) as its bytes; an 8-bit text into an
  // 8-bit text as its characters up to its first zero, cut to the target's
  // room as the road cuts it. Neither item memo, computed, composed nor an
  // array. The items' kinds alone, which a caller may resolve once for
  // many records.
  static constexpr u8 kCOPIE_VALEUR = 0;  // through a dynamic value
  static constexpr u8 kCOPIE_NOMBRE = 1;
  static constexpr u8 kCOPIE_TEXTE = 2;
  u8 eCopieDirecteDe(const CItemData* pclSource) const;
  // The source record's value copied so, the places checked on both
  // records as by xCopyValueFrom; false (nothing written) for a value that
  // takes the road through a dynamic value (an empty text, which the road
  // completes by the access's options). REQUIRES: eCopie is
  // eCopieDirecteDe(pclSource), not kCOPIE_VALEUR, and the source's value
  // is defined in pclRecordSource.
  bool xbCopieOctetsDe(CRecord* pclCible, const CItemData* pclSource, const CRecord* pclRecordSource, u8 eCopie,
                       int nIndiceSource, int nIndiceCible);

  // ---- Computed columns and computed default values.
  // Whether the holder evaluates the item's value itself (a volatile
  // column; a persisted one too when asked), compiling its expression once.
  bool _xbInitColonneCalcule(bool bPersiste);
  void xEvalueColonneCalcule(CAny* pclValeur);
  // A persisted column evaluated with the record made current (the former
  // one put back, also on error) and stored in it; nothing for any other item.
  void ComputePersistedItem(CRecord* pclRecord);
  // Recomputes the computed default values of a record (71053 when one
  // cannot be evaluated).
  void xRazExpression(CRecord* pclRecord);
  bool bVolatile() const { return m_pclItem != nullptr && m_pclItem->bIsComputed() && !m_pclItem->bStocke(); }
  // ---- A valued column of a query: the expression that computes it (the
  // holder owns it; a former one is given back) and the query column flag.
  void SetCalculateItem(IExpEvaluable* pi);
  // The compiled expressions handed over to the caller, who owns them from
  // then on (null or empty: none compiled); the item value keeps none.
  IExpEvaluable* piPrendCalculateItem() { return std::exchange(m_piExpression, nullptr); }
  std::vector<IExpEvaluable*> tabPrendExpressionsDefaut() { return std::exchange(m_tabExpDefaut, {}); }
  // Takes the computed defaults' expressions by element (owned from then
  // on), in place of those it had.
  void SetExpressionsDefaut(std::vector<IExpEvaluable*> tab);
  IExpEvaluable* piGetCalculateItem() const { return m_piExpression; }
  void SetQueryColumn(bool b) { __Flag(kFLAG_COLONNE_REQUETE, b); }
  // Whether the item's value differs between two records: a volatile
  // column's two evaluated values compared as the language compares them
  // (a null against a value differs; values the machine cannot compare
  // count as changed), any other item's bytes by its description.
  bool bHasChanged(const CRecord* pclA, const CRecord* pclB, int nIndice);

  // ---- Raw values (CItemDataOctets.cpp). A new value of the item's
  // language type (binary for a key item), the caller's to delete.
  CAny* xpclAllocAny() const;
  // The bytes of a value as it stands (a decimal that is not null: its
  // digits); for an ANSI item an empty text with an address counts 1 byte.
  void GetPtrAndSizeWithoutCast(const void** ppData, unsigned* pnTaille, const CAny* pclValeur) const;
  // The bytes of a value cast to the item's form (the accesses' messages).
  void xGetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur) const;
  // The place of an element in a record (null: the current one) and the
  // bytes used there; a memo item its memo's bytes; nothing (null, 0) for
  // an item the record does not hold.
  void xGetAddress(const void** ppData, unsigned* pnTaille, int nIndice, CRecord* pclRecord) const;
  // Whether the first element's first nTaille bytes (a volatile column's
  // evaluated value, a memo item's memo) are the given ones, in room of at
  // least nTaille bytes; exact also asks for the same length: an ANSI text
  // as long as nTaille within its useful size, or both empty for 1 byte;
  // any other item a used size of nTaille.
  bool xbEquals(CRecord* pclRecord, const void* pData, unsigned nTaille, bool bExact);
  // The value of nTaille bytes in record form: the item's language type,
  // an enumeration or combination through its description, a decimal at
  // the item's precision and scale, any other item the bytes it uses
  // (CItem::nGetDataSize); never null.
  void SetCAny(CAny* pclValeur, const void* pData, unsigned nTaille) const;
  // The element's value in record form at pPlace (room of the element's
  // size): a volatile column its evaluated value (a null one clears the
  // room and answers false, an untyped one clears it), cast to the item's
  // type: ANSI text cut to the room with its last byte 0, Unicode text as
  // UTF-16 with its last unit 0, binary as its u16 count and bytes, a
  // decimal at the item's precision and scale, others at most the room;
  // any other item as the record holds it. True when the value is not null.
  bool CopyValueTo(void* pPlace, const CRecord* pclRecord, int nIndice);
  // The item's link in which the table and item take part (CItem::pclGetLink).
  CLink* pclGetLink(int* peSide, const wchar_t* pszTable, const wchar_t* pszItem) const {
    return m_pclItem != nullptr ? m_pclItem->pclGetLink(peSide, pszTable, pszItem) : nullptr;
  }
  // True when one of the item's foreign links is active for deletions or
  // modifications in the access context's link statuses (every link counts
  // as active for an access without a context).
  bool bLinkedRecord() const;

  // ---- Memo items.
  u32 nGetItemMemoIndice() const { return m_bMemo ? m_nIndiceMemo : kPAS_DE_MEMO; }
  void SetItemMemoIndice(u32 n) {
    if (m_bMemo) m_nIndiceMemo = n;
  }
  int eGetMemoStatus() const { return m_bMemo ? eGetMemoManagment() : 1004; }
  // The record's memo object of the item (null: none), made when asked.
  CMemo* xpclGetRecordMemo(CRecord* pclRecord, bool bCree) const;
  // The record's memo for a value read: one neither read from the memo
  // file nor set by the application is read first (its header alone with
  // bEnteteSeule) while its status manages memos.
  CMemo* xpclGetMemoLu(CRecord* pclRecord, bool bEnteteSeule) const;
  void xSetMemoStatus(int e);

  // ---- Files attached to binary memos and memo headers (a holder of
  // another item does nothing and answers null, 0, user type 3). Records
  // given as null: the owner access's current record when it has one, else
  // the access's.
  // The current record's memo takes the file (none: the memo emptied); the
  // memo's user data is marked defined either way.
  void vxHAttacheMemo(const wchar_t* pszFichier, int eTypeUtilisateur, u32 nTypeBinaire, const wchar_t* pszInfo,
                      u32 nOptionOuverture);
  // Writes the current record's binary memo, as the record holds it, into
  // the file (null or empty: the memo's own file name); nothing without
  // memo or content.
  void vxHExtraitMemo(const wchar_t* pszFichier);
  // The memo's long information text, a heap copy the caller frees with
  // delete[] (empty without memo); null for a holder of another item.
  wchar_t* vxpszHInfoMemo() const;
  bool vbAttachedFileLoaded(CRecord* pclRecord = nullptr) const;
  bool vbAttachedFile(CRecord* pclRecord = nullptr) const;
  // Attached and not yet loaded.
  bool vbFileDefined(CRecord* pclRecord = nullptr) const;
  const wchar_t* vpszGetMmoHeaderFileName() const;
  int veMmoHeaderGetUserType() const;
  u32 vdwMmoHeaderGetBinaryType() const;
  u32 vlMmoHeaderGetFileSize() const;
  // 0 unless the memo has a file name.
  u32 vlMmoHeaderGetFileTime() const;
  const wchar_t* vpszMmoHeaderGetUserInfo() const;
  // The memo (made) takes the header of the source holder's memo in its
  // record (the fields given in the second form), then the attached and
  // loaded states, both false when it has no file name.
  void vxSetInfoAsAttachedFile(const CItemData* pclSource, bool bAttache, bool bCharge, CRecord* pclRecordSource);
  void vxSetInfoAsAttachedFile(bool bAttache, bool bCharge, const wchar_t* pszFichier, int eTypeUtilisateur,
                               u32 nTypeBinaire, u32 nTaille, u32 nTemps, const wchar_t* pszInfo);
  // The thumbnails of the source's binary memo go to this item's memo.
  void xCopyThumb(const CItemData* pclSource, CRecord* pclRecordSource);

  // ---- Description changes.
  // The item value takes the item and its name.
  void ChangeItem(CItem* pcl);
  // How many item values have taken another item (and so another name)
  // in the process: an answer found by name stands while it does not move.
  static u32 s_nGetChangementsItem() { return s_nChangementsItem.load(std::memory_order_acquire); }
  void UpdateItemData(CItem* pcl);

  // ---- Client/server form.
  bool bSerialize(CVJBuffer* p, u32 nOptions) const;
  // From after the presence byte.
  bool bDeserialize(CVJBuffer* p, u32 nOptions);

 protected:
  bool _vbGetValue(CAny* pclValeur, int nIndice, bool bObjet, CXError* pclErreur);
  bool _bGetValue_CheckValidityForVM(int* pnIndice, CXError* pclErreur) const;
  bool _bSetValue_CheckValidityForVM(int* pnIndice, int eMode, CXError* pclErreur) const;
  bool _bCheckValidityForProperty(int* pnIndice, int nPropriete, CXError* pclErreur) const;

 private:
  u32 __dwSetCachePage(u32 CItemManagment::*pn, u32 n);
  // The settings every new item value starts from, shared by all until a
  // setter gives the item value its own (__pclGestionPropre).
  static const CItemManagment* s_pclGestionDefaut();
  static const CItemManagment* s_pclGestionNouvelle();
  // The shared set that differs from that shared one (either of the two
  // above, or its twin) by the duplicates' mark alone; null for any other.
  static const CItemManagment* s_pclGestionJumelle(const CItemManagment* pcl);
  // Whether the settings are one of the shared ones, told by a mark set
  // with them (asked at every item value's end).
  bool __bGestionPartagee() const { return m_bGestionPartagee; }
  CItemManagment* __pclGestionPropre();
  // Lets the settings go (the shared defaults are nobody's to free).
  void __LacheGestion();
  // The binary memo of a record (null: the owner's or the access's current
  // record), made when asked; null for a holder of another item.
  CMemoQBBinary* __xpclMemoBinaire(CRecord* pclRecord, bool bCree) const;
  // The binary memo of the owner's current record with its header read.
  CMemoQBBinary* __xpclMemoBinaireEntete() const;
  CRecord* __pclRecordProprietaire(CRecord* pclRecord) const;
  void __xCopyMemoFrom(CRecord* pclCible, const CItemData* pclSource, CRecord* pclRecordSource, int nMode);
  void __Flag(u8 by, bool b) { m_byFlags = static_cast<u8>(b ? (m_byFlags | by) : (m_byFlags & ~by)); }
  void __Free();
  bool __bCheckAvailable(CXError* pclErreur, unsigned nPoint) const;
  // A language element number (-1 for a simple item; 71010, 71013) and an
  // item the access shows (71036).
  bool __bCheckIndiceLangage(int nIndice, CXError* pclErreur) const;
  // The size the machine's stack level is told for the item's place (a
  // decimal's digits as integer part + decimal part, times 256, plus the
  // decimal part), with the option bits of its analysis type added.
  unsigned long __nTaillePile(unsigned* pnOptions) const;
  bool __bCheckAccessible(CXError* pclErreur) const;
  CRecord* __pclRecordCourant() const;
  // The room of an element in a record (null: the current one), a memo
  // item's memo bytes; false when there is none.
  bool __bPlaceDansRecord(CRecord* pclRecord, int nIndice, const u8** ppby, u32* pnTaille) const;
  // The computed column's value with the record (null: the current one)
  // made current for the evaluation, the former one put back.
  void __xEvalueAvecRecord(CAny* pclValeur, const CRecord* pclRecord);
  void __SetSpace(CAny* pclValeur) const;
  const wchar_t* __pszNomAcces() const;
  bool __bGetPropNull(CAny* pclValeur) const;
  void __xSetPropNull(const CAny* pclValeur);
  void __xSetStringValue(const std::wstring& s, const wchar_t* pszSeparateur);
  // The record's key bytes of the item (key size); pbyEntier (8 bytes)
  // holds those of a plain stored whole number the record does not keep,
  // pTab those of another item the record keeps none of.
  const u8* __xpKeyOfRecord(CRecord* pclRecord, std::vector<u8>* pTab, u8* pbyEntier) const;
  void __xEcritOctetsItem(CRecord* pclRecord, const void* pData, u32 nTaille, u32 nElement, int eFormat);
  // Image values of binary memos (dynamic type 30): read, the item and
  // the owner access named, the record number given when the access has
  // record numbers (the image loads on demand), else the memo's bytes
  // given directly; written, by what the image holds: a file (loaded into
  // the memo), bytes, a save callback of its owner (told the item, access,
  // context and record, then called: the owner saves it), an image object
  // (its encoded bytes), or nothing the record can reach (the memo
  // cleared).
  static constexpr u16 kTYPE_IMAGE = 30;
  // An image object of the language (a machine object that may hold a
  // picture).
  static constexpr u16 kTYPE_OBJET_IMAGE = 111;
  static constexpr int kVERSION_IMAGE_KLBIN = 8;
  CKLMemoImage* __xpclNouvelleImage() const;
  void __xGetImageValue(CAny* pclValeur) const;
  void __xSetImageValue(CRecord* pclRecord, const CAny* pclValeur);
  void __xSetImageObject(CRecord* pclRecord, IImageKL* piImage);
  // The bytes of another item's memo in the current record of the access
  // its image's context has opened for that file (an image of another
  // record there is refused: 72326); none reachable: the memo cleared.
  void __xSetImageOfOtherMemo(CRecord* pclRecord, const CKLMemoImage* pclImage);
  // An image object of the language: its picture's encoding; one without
  // picture clears the memo.
  void __xSetImageObjectValue(CRecord* pclRecord, const CAny* pclValeur);

  CNomCourt m_sNom;                        // kept for messages once the description is gone
  CLastItem* m_pclEtat = nullptr;          // owned
  static std::atomic<u32> s_nChangementsItem;
  CDataAccess* m_pclAcces = nullptr;
  CDataAccess* m_pclProprietaire = nullptr;
  CItem* m_pclItem = nullptr;              // one internal reference
  std::vector<CAny*> m_tabCache;           // one per element, owned; empty until the first is asked
  std::size_t m_nTailleCache = 0;          // the elements it has room for once made
  IExpEvaluable* m_piExpression = nullptr; // the computed column's, owned
  std::vector<IExpEvaluable*> m_tabExpDefaut;  // computed defaults by element, owned
  CItemManagment* m_pclGestion = nullptr;  // one reference, but for the shared defaults
  u32 m_nIndiceMemo = kPAS_DE_MEMO;
  std::atomic<int> m_nUtilisations{0};
  std::atomic<int> m_nObjets{0};
  u8 m_byFlags = kFLAG_DISPONIBLE | kFLAG_ACCESSIBLE;
  bool m_bMemo = false;
  bool m_bGestionPartagee = false;  // m_pclGestion is one of the shared sets (s_pclGestionJumelle)
};

}  // namespace vj
