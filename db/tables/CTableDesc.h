// CTableDesc: the description of a table: its names and paths, flags,
// cipher methods, items (owned), full-text indexes (owned), the description
// of its log table (owned), its default record and the sizes the files
// derive from it. An empty one is object 74 of the engine's pQueryProxy.
// Reference counted: the data file holds one reference. Its general values
// and paths (CTableDescProprietes.cpp), its faces (CTableDescFaces.cpp),
// its completion, comparisons and copies (CTableDescCopie.cpp), ALTER
// TABLE and the upgrade plan (CTableDescAlter.cpp) and the building from a
// native source (CTableDescNatif.cpp) live beside this file.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/items/CItem.h"
#include "db/tables/CFTDesc.h"
#include "include/INADataSourceDescription.h"
#include "include/IQBDataSourceDescription.h"
#include "include/ITableDesc.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CNAQBConnectionDescription;
class CRecord;
class ICopyContextInfo;
class IEnumerationCombinaisonManager;
class IFoncSupported;
class CUpgrade;
class CVJBuffer;
class CXError;
class IQBContextExtended;

// The faces, in this order: the engine's and the language's
// (IQBDataSourceDescription, the first: object 74 answers it), the
// native-access layer's and the SQL library's (ITableDesc); then the count.
class CTableDesc final : public IQBDataSourceDescription,
                   public INADataSourceDescription,
                   public ITableDesc,
                   public CVJUnknown {
 public:
  // The versions of the faces.
  static constexpr int kVERSION = 0x00130001;
  static constexpr int kCOMPAT = 0x00090001;
  static constexpr int kNA_VERSION = 6;
  static constexpr int kNA_COMPAT = 1;
  // Flag word bits: composed Unicode keys need no new structure version
  // (0x4); the method-3 variant of the data, index and memo ciphers.
  static constexpr u32 kFLAG_COMPOSEE_UNICODE_ANCIENNE = 0x4;
  static constexpr u32 kFLAG_VARIANTE_DONNEES = 0x08;
  static constexpr u32 kFLAG_VARIANTE_INDEX = 0x10;
  static constexpr u32 kFLAG_VARIANTE_MEMO = 0x20;

  CTableDesc() = default;
  ~CTableDesc() override;

  // A statement makes its descriptions (the query's, its view's) and
  // frees them at its end; a description is past the heap's per-thread
  // cache of small blocks, and each new one made the heap gather all its
  // freed small blocks first: the blocks come from a recycler, a few kept.
  static constexpr std::size_t kMAX_DESCRIPTIONS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p) noexcept;
  CTableDesc(const CTableDesc&) = delete;
  CTableDesc& operator=(const CTableDesc&) = delete;

  // ---- Items: the description holds one internal reference on each (taken
  // here, given back at its end); physical indexes follow the order.
  CItem* pclAddItem(CItem* pcl);
  int nGetNumItems() const override { return static_cast<int>(m_tabItems.size()); }
  CItem* pclGetItem(int n) const { return m_tabItems[static_cast<std::size_t>(n)]; }
  const std::vector<CItem*>& tabGetItems() const { return m_tabItems; }
  int nGetNumKeys() const override;
  int nGetNumMemos() const override;
  // The stored items, with the null flags reserved below: the count of
  // null flags every record of the description carries. An array item
  // counts once, whatever its dimension: the data file's null bitmap has
  // one bit per stored item, its elements share it; every record buffer,
  // its serialised forms and the data file count the same way.
  int nGetNumItemPhysicallyInFic() const override;
  // One more null flag after those of the stored items, for a value the
  // description gains once records exist (the HAVING value a grouping view
  // keeps after its items); copies and clones keep them.
  void AddReservedNullFlag() { ++m_nNullReserves; }
  u32 nGetReservedNullFlags() const { return m_nNullReserves; }
  // A memo item is stored in the record (its memo then lies in the memo file).
  bool bHasMemoInFile() const;
  // Summaries of the items: a full-text index exists; a memo item is a key;
  // a full-text index covers a memo item; a computed column is neither
  // persisted nor native; the items with a computed-column expression; the
  // items with at least one default value that is an expression; an item of
  // engine type 42 or 43 (enumeration, combination); one of engine type 39
  // or 40 (Unicode text, Unicode memo).
  bool bHasFTIndex() const { return !m_tabFT.empty(); }
  bool bIndexMemo() const;
  bool bFullTextMemo() const;
  bool bHasComputedColumnVolatile() const;
  int nGetNumAllComputedColumns() const;
  int nGetNumItemWithComputedDefault() const;
  bool bHasEnumerationOrCombinationItem() const;
  bool bHasUnicodeItem() const;
  // Offsets, null indexes and key indexes of the items, and the disk record
  // size (the stored items' bytes); binds the components of composed keys
  // to the items at their physical indexes. A stored item lies behind the
  // stored items before it; an item not stored gets the offset of the sum
  // of all items before it (the two agree once the items are ordered).
  void ReComputeRecordSize();
  u32 nGetDiskRecordSize() const override { return m_nTailleDisque; }
  void SetDiskRecordSize(u32 n) { m_nTailleDisque = n; }
  // Header (8), null bitmap and data (at least 8 bytes): the record on disk.
  u32 nGetRecordSizeOnDisk() const;

  // ---- Kind and layout.
  // Table kinds: local data files (1, 6, 18), journal tables (2), memory
  // tables (4), tables served through a connection (13), client memory
  // tables (17); 3 and 14 keep one byte more per record; -1 not set.
  int m_eTypeDonnees = 1;
  // The language's data type of the kind: 1 and 2 give 51; 3 and 14 56; 4,
  // 15 and 17 55; 6 52; 7 53; 8 54; 9 and 10 57; 13 59; 18 79; others 58.
  int eGetDataType() const override;
  // The size of a record in the kind's storage, n being the item count:
  // local and journal kinds the disk record size + 8 + ceil(n / 8); kinds 3
  // and 14 the disk record size + 1; the others the disk record size; 0 for
  // those last two with no item.
  u32 nGetPhysicalRecordSize() const;
  // Orders the items: stored items first, then the computed columns that
  // are neither persisted nor native, then the composed keys (each moved
  // back by a swap, the items in front keeping their order); then every
  // item's logical and physical index is its position, the offsets and
  // sizes are recomputed and the key and memo lists rebuilt.
  void __OrderItem();
  // Appends an item with one reference: its read-only state as given; a
  // stored item that is not a composed key raises the disk record size to
  // its end unless bSansTaille; keys join the key list, memo items the memo
  // list.
  void xAddItem(CItem* pcl, bool bLectureSeule, bool bSansTaille);
  // The language's append: a read-only description refuses with 72107
  // (reference 40.16, the logical name); otherwise xAddItem, sizes counted.
  bool bAddItem(CItem* pcl, CXError* pclErreur);
  // Appends an item read from the wire or a transfer, made read-only; a
  // stored item adds its bytes to the disk record size.
  void xAddItemWithoutGap(CItem* pcl);
  // The key list (items with key flags, in item order; each key's key
  // index its rank) and the memo list (memo items in item order).
  void __UpdateTabKey();
  void __UpdateTabMemo();
  CItem* pclGetKey(int n) const { return m_tabCles[static_cast<std::size_t>(n)]; }
  CItem* pclGetMemo(int n) const { return m_tabMemos[static_cast<std::size_t>(n)]; }
  int nGetKeyListSize() const { return static_cast<int>(m_tabCles.size()); }
  int nGetMemoListSize() const { return static_cast<int>(m_tabMemos.size()); }
  // The memo index of the item at a position, 0 when it is no memo item;
  // the position of a memo item, 0 when not found.
  int nGetIndiceMemo(int nItem) const;
  int nGetItemIndiceFromMemo(int nMemo) const;

  // ---- Lookups: names compared ignoring case and accents, aliases mapped
  // to the names they stand for.
  CItem* pclGetItem(const wchar_t* pszNom) const;
  // The same; none: 71036 (reference 40.31) with the name and the table's.
  CItem* xpclGetItem(const wchar_t* pszNom) const;
  const wchar_t* pszGetItemOriginalName(const wchar_t* pszNom) const;
  void xSetAlias(const wchar_t* pszItem, const wchar_t* pszAlias);
  // No alias: every name is looked up as it stands.
  bool bSansAlias() const { return m_tabAlias.empty(); }
  // An item of that name, without alias mapping.
  bool vbItemNameExists(const wchar_t* pszNom) const override;
  // Exact comparison with the items' normalised names.
  CItem* pclGetItembyNAME(const wchar_t* pszNOM) const;
  // The first automatic identifier (engine type 24 or 38).
  CItem* pclGetIdAutoItem() const;
  bool bIdAuto() const { return pclGetIdAutoItem() != nullptr; }
  // The item a browse takes when none is named, computed once: the first
  // automatic identifier key, else the first unique or primary key, else
  // the first key, else the first item, memo items left out of all three;
  // then the first item. Null without items.
  CItem* pclGetBestParseItem() const;
  // ---- The default record (a counted reference), the table's only one:
  // a data file stores it after its header-info zone and gives it back to
  // the description it reads, new records of every table kind start as a
  // copy of it and an item's reset writes its value from it.
  // A new record of a local data file of this layout, filled by
  // xInitDefaultRecord, replaces the default record (the former one stays
  // when filling fails).
  void xCreateDefaultRecord();
  // Walks the stored items, each placed by its rank R among them for the
  // writing: a memo item gets the null memo and its presence state with
  // memo index M (M counts the memo items); another item its constant
  // defaults, element by element; present unless its default is null.
  void xInitDefaultRecord(CRecord* pcl) const;
  // xCreateDefaultRecord for a description that may never be asked its
  // record (a query's, made at each statement): when the walk would leave
  // the new record as it is made (every stored item a plain one, present,
  // whose defaults write zero bytes over its zeros), the record is made at
  // its first ask, of the sizes and counts the description has now, the
  // same bytes and flags; any other description makes it at once.
  void xCreateDefaultRecordAtFirstAsk();
  // Holds the record and gives every stored item its defaults from it.
  void SetDefaultRecord(CRecord* pcl);
  CRecord* pclGetDefaultRecord() const {
    if (m_bRecordDefautDiffere.load(std::memory_order_acquire)) __MakeDeferredDefaultRecord();
    return m_pclRecordDefaut;
  }

  // Sets null refused on every primary key and on the components of a
  // composed primary key.
  void PrimaryKeyToNotNull();

  // ---- Full-text indexes (owned).
  // The index becomes this description's (it reads its items here).
  void AddFTIndex(CFTDesc* pcl) {
    pcl->SetHolder(this);
    m_tabFT.push_back(pcl);
  }
  int nGetNumFTIndex() const override { return static_cast<int>(m_tabFT.size()); }
  CFTDesc* pclGetFTIndex(int n) const { return m_tabFT[static_cast<std::size_t>(n)]; }

  // ---- The log table (owned, may be null).
  CTableDesc* pclGetLogTable() const { return m_pclLog; }
  void SetLogTable(CTableDesc* pcl);

  // ---- Checks.
  bool bHasComputedColumnVolatileNatif() const;
  // The strict comparison (flags kSAME_*): with an error object every
  // difference adds its message (2977 to 2997, 3618, 5774, 5775); without
  // one the first difference answers false.
  bool bHasSameDescriptionAs(const CTableDesc* pclAutre, int nFlags, CXError* pclErreur) const;
  bool bGetNullSupported() const override { return m_bNull; }
  bool bGetSpaceCompatible55() const override { return m_bEspace55; }
  bool bGetHugeFile() const override { return m_bHuge; }
  bool bGetFileReplicated() const override { return m_bReplique; }
  const wchar_t* pszGetLogicalName() const override { return m_sNomLogique.c_str(); }
  const wchar_t* pszGetTableGUID() const override { return m_sGUIDTable.c_str(); }
  const wchar_t* pszGetAnalysisGUID() const override { return m_sGUIDAnalyse.c_str(); }
  // One path of the description each (null clears it): replication, the
  // journal's operation table and save table, the journal backup (the flag
  // is the journal backup's own, kept with it).
  void xSetReplicationPath(const wchar_t* psz) { m_sReplication = psz != nullptr ? psz : L""; }
  void xSetOperationTablePath(const wchar_t* psz) { m_sOperations = psz != nullptr ? psz : L""; }
  void xSetSaveTablePath(const wchar_t* psz) { m_sSauvegarde = psz != nullptr ? psz : L""; }
  void xSetLogBackupPath(const wchar_t* psz, bool bFlag) {
    m_sSauvegardeLog = psz != nullptr ? psz : L"";
    m_bSauvegardeLogFlag = bFlag;
  }
  bool bGetLogBackupFlag() const { return m_bSauvegardeLogFlag; }
  // The internal count of CVJUnknown.
  u32 AddRef() override { return dwAddRef(); }
  // The external count (holders outside the engine: the language, native
  // drivers). Each external reference also holds the description, so that
  // it lives until both counts are 0. nExternalRelease answers the external
  // count left, 0 (and nothing released) when there was none.
  u32 ExternalAddRef() override {
    dwAddRef();
    return m_nRefExterne.fetch_add(1) + 1;
  }
  u32 nExternalRelease() override;
  // Releasing a description nobody holds answers 0 and changes nothing.
  u32 dwRelease() override;

  // ---- The native-access face.
  int nGetVersion() const override { return kVERSION; }
  int nGetCompatSince() const override { return kCOMPAT; }
  int nGetNAVersion() const override { return kNA_VERSION; }
  int nGetNACompatSince() const override { return kNA_COMPAT; }
  const wchar_t* pszGetPhysicalName() const override { return m_sNomPhysique.c_str(); }
  const wchar_t* pszGetDefaultDirectory() const override { return m_sRepertoire.c_str(); }
  INAItemDescription* piNAGetItem(const wchar_t* pszNom) override;
  INAItemDescription* piNAGetItem(int nIndice) override;
  INAItemDescription* piNAGetKey(int nIndice) override;
  INAItemDescription* piNAGetMemo(int nIndice) override;
  int eGetNASubDataType() const override { return m_eSousType; }
  const wchar_t* pszGetDBTableName() const override {
    return m_sNomTableBD.empty() ? m_sNomLogique.c_str() : m_sNomTableBD.c_str();
  }
  INAItemDescription* piGetBestParseItemDesc() override;
  const wchar_t* pszGetExtendedInfo() const override { return m_sInfoEtendue.c_str(); }
  const wchar_t* pszGetType() const override { return m_sType.c_str(); }
  const wchar_t* pszGetOwner() const override { return m_sProprietaire.c_str(); }
  const wchar_t* pszGetDefaultDatabase() const override { return m_sBaseDefaut.c_str(); }
  const wchar_t* pszGetExtension() const override { return m_sExtension.empty() ? L".fic" : m_sExtension.c_str(); }
  const wchar_t* pszGetCaption() const override { return m_sLegende.c_str(); }
  // This description through that face, with one external reference.
  INADataSourceDescription* piGetNADataSourceDescription() override {
    ExternalAddRef();
    return this;
  }

  // ---- The engine's and the language's face (CTableDescFaces.cpp). The
  // setters refuse a read-only description with 72107 (reference 40.16,
  // the logical name); a value outside its set is 72302.
  int nGetDllNum() const override { return 7; }
  bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const override;
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) override;
  int eGetFileFormat() const override { return m_nFormat == 1 ? 101 : 100; }
  int eGetReplicat() const override { return m_bReplique && m_eReplicat == 2050 ? 2053 : m_eReplicat; }
  int eGetLogMethod() const override { return m_nMethodeLog == 0 ? 90 : (m_nMethodeLog & 1) != 0 ? 91 : 92; }
  bool bGetSecure() const override { return m_bSecure; }
  // 30 + the method, 34 for method 3 with the file's variant flag.
  int eGetFicCryptMethod() const override;
  int eGetNdxCryptMethod() const override;
  int eGetMmoCryptMethod() const override;
  int eGetMmoPackMethod() const override { return m_nPackMemo == 1 ? 41 : 40; }
  IQBItemDescription* piGetItem(const wchar_t* pszNom) override;
  // Visible items leave out those whose properties word has bit 24.
  IQBItemDescription* piGetItem(int nRangVisible) override;
  IQBItemDescription* piGetKey(int nIndice) override;
  IQBItemDescription* piGetMemo(int nIndice) override;
  int vnGetNumItemsVisible() const override;
  bool bSetLogicalName(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetPhysicalName(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetDefaultDirectory(const wchar_t* psz, CXError* pclErreur) override;
  // 51 a data file (kind 1), 55 a memory table (kind 4), the native data
  // types kind 13 with their provider names; others 72302 (4.9).
  bool bSetDataType(int eType, CXError* pclErreur) override;
  bool bSetAnalysisGUID(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetTableGUID(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetFileFormat(int e, CXError* pclErreur) override;
  bool bSetHugeFile(bool b, CXError* pclErreur) override;
  bool bSetReplicat(int e, CXError* pclErreur) override;
  bool bSetLogMethod(int e, CXError* pclErreur) override;
  bool bSetPasswordProtected(bool b, CXError* pclErreur) override;
  bool bSetSecure(bool b, CXError* pclErreur) override;
  bool bSetFicCryptMethod(int e, CXError* pclErreur) override;
  bool bSetNdxCryptMethod(int e, CXError* pclErreur) override;
  bool bSetMmoCryptMethod(int e, CXError* pclErreur) override;
  bool bSetMmoPackMethod(int e, CXError* pclErreur) override;
  bool bAddItem(IQBItemDescription* piItem, CXError* pclErreur) override;
  const wchar_t* pszGetVJD5Name() const override { return m_sVJD5Nom.c_str(); }
  const wchar_t* pszGetVJD5Password() const override { return m_sVJD5MotDePasse.c_str(); }
  bool bSetVJD5Name(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetVJD5Password(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetVJD5TableName(const wchar_t* psz, CXError* pclErreur) override;
  const wchar_t* pszGetSaveTablePath() const override { return m_sSauvegarde.c_str(); }
  bool bSetSaveTablePath(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetReplicationDirectory(const wchar_t* psz, CXError* pclErreur);
  // No suffix added.
  bool bSetLogBackupPath(const wchar_t* psz, CXError* pclErreur);
  bool bSetSpace(bool b, CXError* pclErreur) override;
  // The connection of a table served through one (a description is made
  // when a setter finds none); its texts read empty without one.
  bool bSetCtUserName(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetCtPassword(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetCtDataBase(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetCtCaption(const wchar_t* psz, CXError* pclErreur) override;
  bool bSetCtAccess(int e, CXError* pclErreur) override;
  bool bSetCtOLEDBProvider(const wchar_t* psz, CXError* pclErreur) override;
  const wchar_t* pszGetCtUserName() const override;
  const wchar_t* pszGetCtDataBase() const override;
  const wchar_t* pszGetCtCaption() const override;
  // 1 when the connection reads and writes (its mode 0), else 3.
  int eGetCtAccess() const override;
  const wchar_t* pszGetCtOLEDBProvider() const override;
  const wchar_t* pszGetInitialVJD5Name() const override { return m_sVJD5NomInitial.c_str(); }
  bool bGetTransactionFile() const override { return m_bTransaction; }
  bool bSetTransactionFile(bool b, CXError* pclErreur) override;
  bool bSetExtension(const wchar_t* psz, CXError* pclErreur) override;
  const _GUID* vpstGetGUID() const override { return reinterpret_cast<const _GUID*>(m_abyIdentifiant); }
  const wchar_t* pszGetOperationTablePath() const override { return m_sOperations.c_str(); }
  bool bSetOperationTablePath(const wchar_t* psz, CXError* pclErreur) override;
  const wchar_t* pszGetReplicationPath() const override { return m_sReplication.c_str(); }
  // 110 to 115 (-1, 1 to 5).
  bool bSetSubDataType(int e, CXError* pclErreur) override;
  int eGetSubDataType() const override { return m_eSousType < 0 ? 110 : 110 + m_eSousType; }
  IQBItemDescription* piGetBestParseQBItemDesc() override;
  bool bSetNullSupported(bool b, CXError* pclErreur) override;
  // Full-text descriptions have no face yet: null.
  // The index's face, holding one external reference on this description.
  IQBFTDescription* piGetFTDescription(int nIndice) override;
  bool bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur) override;
  // Each item completed (composed keys after the others), then the items
  // ordered and the record laid out; false with the item's error.
  bool vbCompleteDescription(CXError* pclErreur) override;
  const wchar_t* vpszGetAbbreviation() const override { return m_sAbreviation.c_str(); }
  INADataSourceDescription* vpiGetNADataSourceDescription() override { return piGetNADataSourceDescription(); }
  // ---- The SQL library's face.
  IItem* piSQLGetItem(const wchar_t* pszNom) override;
  IItem* piSQLGetItem(int nIndice) override;
  // Null without connection description.
  const wchar_t* pszGetOLEDBDataBase() const override;
  bool bIsTypeADO_obsolete() const override { return false; }
  IQBDataSourceDescription* piGetQBDataSourceDescription() override {
    ExternalAddRef();
    return this;
  }
  _GUID vstGetTableGUID() const override;
  // The clone through the SQL library's face, and the structure changes
  // of ALTER TABLE (CTableDescAlter.cpp); failures go into the error.
  ITableDesc* vpiGetClone(unsigned int nOptions, CXError* pclErreur) override;
  bool vbAlterAddItem(IQBItemDescription* piItem, CXError* pclErreur) override;
  bool vbAlterAddIndex(IQBItemDescription* piIndex, CXError* pclErreur) override;
  bool vbAlterDropItem(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) override;
  bool vbAlterDropIndex(const wchar_t* pszItem, bool bIgnoreAbsent, CXError* pclErreur) override;
  bool vbAlterSetDefault(const wchar_t* pszItem, const CAny* pclValeur, CXError* pclErreur) override;
  bool vbAlterRenameItem(const wchar_t* pszItem, const wchar_t* pszNouveau, CXError* pclErreur) override;
  bool vbAlterItemType(const wchar_t* pszItem, int eType, int nTaille, int nEchelle, const wchar_t* pszLocale,
                       CXError* pclErreur) override;
  bool vbAlterSetDefaultExpression(const wchar_t* pszItem, const wchar_t* pszExpression, bool bFlag,
                                   CXError* pclErreur) override;
  // Gives every item without GUID a new one.
  void EnsureAllItemHaveGUID();
  // Positions, offsets, components and lists after a change of the list.
  void __AlterRelayoutForTest() { __AlterRelayout(); }
  // Records in the plan what the files must redo to go from the old
  // description (read from the file) to this one.
  void xBuildUpgrade(CUpgrade* pclPlan, const CTableDesc* pclAncien, const wchar_t* pszFichier) const;
  // The locale of the Unicode items described with the creation marker.
  void InitLocaleForUpgrade(const CTableDesc* pclAncien, const wchar_t* pszLocale);

  // ---- General values (CTableDescProprietes.cpp).
  static constexpr const wchar_t* kMARQUE_REPERTOIRE = L"<MAIN_QB_DIR>";
  static constexpr const wchar_t* kSAUVEGARDE_LOG = L"__JNLBackup";
  // The path with every main-directory marker replaced by the directory.
  static std::wstring sWithDirectory(const std::wstring& sChemin, const std::wstring& sRepertoire);
  // The option word: 31 huge file, 29 journaled, 28 secure, 27 text items
  // padded with spaces, 26 transactions, 25 replicated, 24 nulls
  // supported, 23 repeatable read; the other bits carried unchanged.
  u32 nGetOptionWord() const;
  void SetOptionWord(u32 n);
  // Sets the described logical name and the logical name; an alias keeps
  // the former logical name as the described one.
  void xSetLogicalName(const wchar_t* psz);
  void xSetAliasedLogicalName(const wchar_t* pszAlias);
  // The described logical name; the logical name for a description read
  // from a data file, which stores that one only.
  const wchar_t* pszGetDescribedLogicalName() const {
    return m_sNomLogiqueDecrit.empty() ? m_sNomLogique.c_str() : m_sNomLogiqueDecrit.c_str();
  }
  // The described paths (spaces at both ends removed), their effective
  // forms recomputed with the marker replaced by the substitution
  // directory.
  void xSetDefaultDirectory(const wchar_t* psz);
  void xSetSaveTablePathDescribed(const wchar_t* psz);
  void xSetOperationTablePathDescribed(const wchar_t* psz);
  void xSetReplicationPathDescribed(const wchar_t* psz);
  // With the suffix asked: empty gives ".\__JNLBackup", a path ending
  // with "\" gets "__JNLBackup", another "\__JNLBackup"; null: absent.
  void xSetLogBackupPathDescribed(const wchar_t* psz, bool bSuffixe);
  // Spaces at both ends and a trailing separator removed, "." for nothing;
  // every effective path recomputed.
  void xSetSubstDirectory(const wchar_t* psz);
  const wchar_t* pszGetSubstDirectory() const { return m_sSubstitution.c_str(); }
  const wchar_t* pszGetDescribedDefaultDirectory() const { return m_sRepertoireDecrit.c_str(); }
  const wchar_t* pszGetLogBackupPath() const { return m_sSauvegardeLog.c_str(); }
  const wchar_t* pszGetExtensionWithDefault() const { return m_sExtension.empty() ? L".fic" : m_sExtension.c_str(); }
  // Bits 2 and 3 together store 0.
  void SetLogMethod(u32 n) { m_nMethodeLog = static_cast<u8>((n & 0xC) == 0xC ? 0 : n); }
  // The connection description (a reference taken, the former released).
  void SetConnection(CNAQBConnectionDescription* pcl);
  CNAQBConnectionDescription* pclGetConnection() const { return m_pclConnexion; }
  // Each makes an empty connection description when there is none.
  void xSetOLEDBDescription(const wchar_t* psz);
  void xSetOLEDBDataBase(const wchar_t* psz);
  void xSetOLEDBProvider(const wchar_t* psz);
  void xSetOLEDBPassword(const wchar_t* psz);
  void xSetOLEDBUserName(const wchar_t* psz);
  // 1, 2 or 3 (modes 0, -1, 2), else 72302 (4.4).
  void xSetOLEDBMode(int e);
  // A new description (one reference) built from a native driver's
  // description and a copy of its connection; the name defaults to the
  // source's logical name. A database server's connection without default
  // database: 73209 (40.27).
  static CTableDesc* xpclGetTableDesc(INADataSourceDescription* piSource,
                                      const CNAQBConnectionDescription* pclConnexion, const wchar_t* pszNom);
  // One item of the driver, read-only, its name followed by 2, 3... when
  // taken; a composed key's components must be given (72335, 40.25) and
  // name items (71038, 40.24).
  void xAddItem(INAItemDescription* piSource);
  // The general values of a new description of that name.
  void xInitDefaultDescription(const wchar_t* pszNom);
  // Bit 0 of the state: no setter of the language changes the description.
  bool bSetReadOnly(bool b) {
    const bool bAvant = m_bLectureSeule;
    m_bLectureSeule = b;
    return bAvant;
  }
  // The Unicode items described with the creation locale take the
  // context's language (71046, 40.30, without one).
  void UpdateUnicodeLanguage(const wchar_t* pszLangue);
  void SetCreateLocale(const wchar_t* psz) { m_sLocaleCreation = psz != nullptr ? psz : L""; }

  // ---- Completion, checks, comparison, copies (CTableDescCopie.cpp).
  // Names, extension and directories defaulted, items ordered and placed,
  // primary keys not null, computed columns when asked, full-text indexes,
  // default record, locales of non-Unicode items cleared.
  void xCompleteDescription(bool bColonnesCalculees);
  // A description given by the program: a logical name (72121, 40.17) and
  // a table kind (72122, 40.18).
  void xCheckDescription() const;
  void xCheckNewItemDescription(const CItem* pcl) const;
  void xCheckNewFTIndexDescription(const CFTDesc* pcl) const;
  // Flags of the strict comparison: 1 the described logical names, 4 no
  // file-level values, 8 strict (GUIDs and further options).
  static constexpr int kSAME_NOMS = 1;
  static constexpr int kSAME_SANS_FICHIER = 4;
  static constexpr int kSAME_STRICT = 8;
  bool bHasCompatibleDescription(const CTableDesc* pclAutre, unsigned nGenre, CXError* pclErreur) const;
  void xCopyDescription(const CTableDesc* pclSource);
  // Takes over the whole content of the source (a description given by the
  // program moved into a fresh object and back); the source is left with
  // the values of a new description.
  void xTransferDescription(CTableDesc* pclSource, bool bGardeCompteurs);
  // Flags of the clone: 1 no composed keys, 0x10 no full-text index.
  CTableDesc* xpclGetClone(unsigned nOptions, bool bGardeLectureSeule) const;

  // Keeps at most two characters.
  void xSetAbbreviation(const wchar_t* psz);
  // A text not beginning with "." takes one in front; null clears.
  void xSetExtension(const wchar_t* psz);

  // ---- Names and paths.
  std::wstring m_sNomLogique;
  std::wstring m_sNomPhysique;
  std::wstring m_sExtension = L".fic";
  std::wstring m_sRepertoire;
  std::wstring m_sSauvegarde;      // save table path
  std::wstring m_sOperations;      // operation table path
  std::wstring m_sReplication;     // replication path
  std::wstring m_sSauvegardeLog;   // log backup path
  std::wstring m_sLegende;         // caption
  std::wstring m_sLocaleCreation;
  std::wstring m_sGUIDAnalyse;     // text
  std::wstring m_sGUIDTable;       // text
  // Given by native sources and connections.
  std::wstring m_sNomTableBD;      // the table's name in its database
  std::wstring m_sType;
  std::wstring m_sProprietaire;    // owner
  std::wstring m_sBaseDefaut;      // default database
  std::wstring m_sInfoEtendue;     // extended information
  std::wstring m_sAbreviation;     // at most two characters
  std::wstring m_sVJD5Nom;         // legacy analysis name
  std::wstring m_sVJD5NomInitial;
  std::wstring m_sVJD5MotDePasse;  // legacy analysis password
  std::wstring m_sNomLogiqueDecrit;  // the name the description was given
  // The described paths, as given; the fields above are their effective
  // forms (the marker replaced by the substitution directory).
  std::wstring m_sRepertoireDecrit;
  std::wstring m_sSauvegardeDecrit;
  std::wstring m_sOperationsDecrit;
  std::wstring m_sSauvegardeLogDecrit;
  std::wstring m_sReplicationDecrit;
  std::wstring m_sSubstitution = L".";
  bool m_bSauvegardeLogAbsente = true;  // no journal backup path described
  bool m_bRepeatableRead = false;       // option bit 23
  bool m_bDecritParProgramme = false;   // state bit 1
  bool m_bVue = false;                  // state bit 6: from a view of the analysis
  bool m_bAncienneDisposition = false;  // legacy layout flag
  bool m_bXBase = false;                // xBase table: index paths, key expressions, composed key sizes
  u32 m_nOptionsAutres = 0;             // option bits carried unchanged
  int m_eReplicat = 2050;          // replication kind
  int m_eSousType = -1;            // sub data type: -1 none, 1 to 5
  u8 m_abyIdentifiant[16] = {};    // the table's binary GUID
  // ---- Flags.
  bool m_bTransaction = false;
  bool m_bEspace55 = false;
  bool m_bLog = false;             // this is a log table
  bool m_bHuge = false;
  bool m_bSecure = false;
  bool m_bMotDePasse = false;      // the data file is password protected
  bool m_bNull = false;
  bool m_bFlag7 = false;           // kept as read
  bool m_bReplique = false;
  bool m_bLectureSeule = false;
  bool m_bSauvegardeLogFlag = false;  // given with the journal backup path
  u32 m_nFlags = 0;                // flag word
  // ---- Methods.
  u8 m_nCryptDonnees = 0;          // 0 to 3 each
  u8 m_nCryptIndex = 0;
  u8 m_nCryptMemo = 0;
  u8 m_nPackMemo = 0;
  u8 m_nMethodeLog = 0;
  u8 m_nFormat = 0;                // file format 100 (0) or 101 (1)
  u32 m_nCharset = 0;
  i64 m_nUpgrade = -1;             // seconds since 1970 of the last upgrade
  u32 m_nGeneration = 0;           // generation version
  // ---- Enumeration and combination types of the items. Until the items
  // carry the machine's type objects, the description keeps them as the
  // data file stores them: the machine's saved block of types (it begins
  // with its own u32 length, which counts itself; empty: none) and, for each
  // enumeration or combination item in item order, the index of its type in
  // that block.
  std::vector<u8> m_tabTypesEnumCombi;
  std::vector<u32> m_tabIndicesEnumCombi;
  // The data file's section, a marked section (u32 length counting itself):
  //   empty (length 4) when no item has engine type 42 or 43; else the saved
  //   block of types, then a u32 index per item of storage type 23 or 24.
  // Writing throws 71050 with the name of an enumeration (reference 13.61)
  // or combination item (13.62) whose type the description lacks. Reading
  // takes the section whole (the cursor ends behind it) and throws 70404
  // (5.3) when the section, the block or the indexes pass its end.
  void SerialiseEnumerationCombinationTypeFIC(CVJBuffer* p) const;
  void DeserialiseEnumerationCombinationTypeFIC(CVJBuffer* p);

  // ---- Client/server form (CTableDescSerialise.cpp): tag 33, the general
  // values, the names unless option 0x20000, the types section, the items
  // in their client/server form, the default record's local form, the GUID
  // texts, the journaled table's description and the full-text indexes.
  // Option 0x10 sends the real kind (else 1) and the journaled table.
  static constexpr u8 kTAG_CS = 33;
  static constexpr u32 kCS_GENRE_REEL = 0x10;
  static constexpr u32 kCS_SANS_NOMS = 0x20000;
  // The journaled tables that a form may nest, one in the other: a deeper
  // chain is damage (70404), read no further than that.
  static constexpr int kCS_PROFONDEUR_JOURNAL = 16;
  // False with 73268 (reference 40.29) in the error, nothing written, when
  // the peer takes no full-text index and this description has some.
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, CXError* pclErreur = nullptr) const;
  // Fills this empty description from the form, its tag already taken. A
  // damaged form (a count, a size or a text that the bytes do not hold,
  // item, key or memo counts that the items read do not give, stored items
  // past 32 bits of record or a default record past the form, a composed
  // key past the greatest key size, journal tables nested past the depth)
  // answers false with 70404 (reference 5.3) in the error; the description
  // is then partly filled and is to be destroyed.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, void* pContexte,
                      CXError* pclErreur = nullptr);
  // nProfondeur: the journal tables that hold this one in the form.
  void xDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, int nProfondeur = 0);
  // The wire section of types, a marked section: empty (length 4) when no
  // item has engine type 42 or 43 or no list can be made; else the saved
  // list of the types of the enumeration and combination items in item
  // order. *ppiListe receives the list used (the one it held released).
  void SerialiseEnumerationCombinationTypeCS(IEnumerationCombinaisonManager** ppiListe, CVJBuffer* p) const;
  // Reads it: a list loaded when the section holds one (its load failure
  // thrown as the engine's error); the cursor ends behind the section.
  static void DeserialiseEnumerationCombinationTypeCS(IEnumerationCombinaisonManager** ppiListe, CVJBuffer* p);

  // ---- Copy for another engine context (CTableDescContexte.cpp): fills
  // this empty description from the source; the copies map each object
  // already copied in the operation to its copy.
  void vxCopyContext(CContext* pclContexte, const CTableDesc* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  // A new description (count 0) filled by vxCopyContext; null on failure.
  CTableDesc* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               u32 nOptions) const;

 private:
  // The cipher methods of the three files with their variants, and the
  // memo pack method, of another description.
  void __CopieChiffrement(const CTableDesc& s);
  std::vector<CItem*> m_tabItems;
  std::vector<CItem*> m_tabCles;   // borrowed
  std::vector<CItem*> m_tabMemos;  // borrowed
  // A description a statement makes (its query's, its view's) takes at its
  // first item the rooms of the three lists the thread's last description
  // ended gave back, when its own three hold none.
  void __PrendSalles() noexcept;
  // Alias (mapped for comparison) -> the name of the item it stands for.
  std::unordered_map<std::wstring, std::wstring> m_tabAlias;
  // The items found by their compared names without mapping every item's
  // name at each lookup: the first position of each compared form, made
  // under one locale from the list and the names it held then. An entry is
  // trusted once the items up to it (all of them for a name not found) are
  // still those, under the same names, it was made from: an item added,
  // removed, moved or renamed, by any road, makes the table again at the
  // next lookup, so the answers are the walk's. A short list (most of the
  // descriptions a statement makes for its nodes) keeps the compared forms
  // in item order and is searched in order, the first of a form found
  // first: no hash table made to be looked up three times and freed.
  static constexpr std::size_t kNOMS_SANS_TABLE = 8;
  struct STNomsItems {
    const void* pLocale = nullptr;
    std::vector<const CItem*> tabItems;
    std::vector<std::wstring> tabNoms;
    std::vector<std::wstring> tabCompares;  // a short list's compared forms
    // A short list's first item of each one's compared form (its own
    // place when no item before it compares equal).
    std::vector<u32> tabPremiers;
    std::unordered_map<std::wstring, u32> mapPremier;  // a long list's
  };
  // The position of the first item of compared form s in the table made,
  // or -1.
  static i64 s_nPremierNom(const STNomsItems& st, std::wstring_view s);
  mutable std::mutex m_mutexNoms;
  mutable STNomsItems m_stNoms;
  // The first item whose compared name is s (already compared form), or null.
  CItem* __pclItemParNomCompare(std::wstring_view s) const;
  // The answer of a lookup by a name an item of a short table bears as it
  // stands (the form most callers pass): the first item of that item's
  // compared form, taken from the table without mapping the name; null
  // when no item of a short table made under the thread's locale, still
  // valid up to it, bears the name so (the compared road answers then).
  CItem* __pclItemParNomTel(const wchar_t* pszNom) const;
  // REQUIRES: n is at most both lists' lengths. True when the table's first
  // n items and names are the list's.
  bool __bPremiersNoms(std::size_t n) const;
  // True when the items [0, n) are those the table was made from.
  bool __bNomsValides(std::size_t n) const;
  // Makes the table again under pLocale; a table made under it from a
  // list the items only grew from since takes the new items alone.
  void __RefaitNoms(const void* pLocale) const;
  // True when the table's items and names are the list's first ones.
  bool __bNomsPrefixe() const;
  // REQUIRES: __bNomsPrefixe(). Takes in the items after the table's.
  void __AjouteNoms() const;
  mutable std::atomic<CItem*> m_pclMeilleurParcours{nullptr};
  std::vector<CFTDesc*> m_tabFT;
  CTableDesc* m_pclLog = nullptr;
  CNAQBConnectionDescription* m_pclConnexion = nullptr;  // one reference
  void __RecomputePaths();
  void __xInitTableDesc(const wchar_t* pszNom, INADataSourceDescription* piSource,
                        const CNAQBConnectionDescription* pclConnexion);
  void __AlterRelayout();
  bool __bAlterDrop(CItem* pcl);
  // The record put off by xCreateDefaultRecordAtFirstAsk, made once under
  // a mutex by whichever thread asks first; a record set or made meanwhile
  // takes its place.
  void __MakeDeferredDefaultRecord() const;
  void __ForgetDeferredDefaultRecord() { m_bRecordDefautDiffere.store(false, std::memory_order_relaxed); }
  mutable CRecord* m_pclRecordDefaut = nullptr;
  mutable std::atomic<bool> m_bRecordDefautDiffere{false};
  // The sizes and counts the deferred record is made of (data size, null
  // flags, keys), as they stood when it was put off.
  u32 m_anRecordDiffere[3] = {};
  u32 m_nTailleDisque = 0;
  u32 m_nNullReserves = 0;
  std::atomic<u32> m_nRefExterne{0};
};

}  // namespace vj
