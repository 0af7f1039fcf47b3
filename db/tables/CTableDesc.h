// CTableDesc: the description of a table: its names and paths, flags,
// cipher methods, items (owned), full-text indexes (owned), the description
// of its log table (owned), its default record and the sizes the files
// derive from it. An empty one is object 74 of the engine's pQueryProxy.
// Reference counted: the data file holds one reference. Structure changes,
// comparison with an analysis and the language's view of it come with the
// table descriptions of the engine; this is what the files need.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/tables/CFTDesc.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;
class CXError;

class CTableDesc : public CVJUnknown {
 public:
  // Flag word bits: composed Unicode keys need no new structure version
  // (0x4); the method-3 variant of the data, index and memo ciphers.
  static constexpr u32 kFLAG_COMPOSEE_UNICODE_ANCIENNE = 0x4;
  static constexpr u32 kFLAG_VARIANTE_DONNEES = 0x08;
  static constexpr u32 kFLAG_VARIANTE_INDEX = 0x10;
  static constexpr u32 kFLAG_VARIANTE_MEMO = 0x20;

  CTableDesc() = default;
  ~CTableDesc() override;
  CTableDesc(const CTableDesc&) = delete;
  CTableDesc& operator=(const CTableDesc&) = delete;

  // ---- Items: the description holds one internal reference on each (taken
  // here, given back at its end); physical indexes follow the order.
  CItem* pclAddItem(CItem* pcl);
  int nGetNumItems() const { return static_cast<int>(m_tabItems.size()); }
  CItem* pclGetItem(int n) const { return m_tabItems[static_cast<std::size_t>(n)]; }
  const std::vector<CItem*>& tabGetItems() const { return m_tabItems; }
  int nGetNumKeys() const;
  int nGetNumMemos() const;
  int nGetNumItemPhysicallyInFic() const;
  // A memo item is stored in the record (its memo then lies in the memo file).
  bool bHasMemoInFile() const;
  // Offsets, null indexes and key indexes of the items, and the disk record
  // size (the stored items' bytes); binds the components of composed keys
  // to the items at their physical indexes.
  void ReComputeRecordSize();
  u32 nGetDiskRecordSize() const { return m_nTailleDisque; }
  // Header (8), null bitmap and data (at least 8 bytes): the record on disk.
  u32 nGetRecordSizeOnDisk() const;

  // ---- Full-text indexes (owned).
  void AddFTIndex(CFTDesc* pcl) { m_tabFT.push_back(pcl); }
  int nGetNumFTIndex() const { return static_cast<int>(m_tabFT.size()); }
  CFTDesc* pclGetFTIndex(int n) const { return m_tabFT[static_cast<std::size_t>(n)]; }

  // ---- The log table (owned, may be null).
  CTableDesc* pclGetLogTable() const { return m_pclLog; }
  void SetLogTable(CTableDesc* pcl);

  // ---- Checks.
  bool bHasComputedColumnVolatileNatif() const;
  // Same items (names, types, sizes, dimensions, keys) and same table flags;
  // false with the difference in the error.
  bool bHasSameDescriptionAs(const CTableDesc* pclAutre, int nFlags, CXError* pclErreur) const;
  bool bGetNullSupported() const { return m_bNull; }
  bool bGetSpaceCompatible55() const { return m_bEspace55; }
  bool bGetHugeFile() const { return m_bHuge; }
  bool bGetFileReplicated() const { return m_bReplique; }
  const wchar_t* pszGetLogicalName() const { return m_sNomLogique.c_str(); }
  const wchar_t* pszGetTableGUID() const { return m_sGUIDTable.c_str(); }
  const wchar_t* pszGetAnalysisGUID() const { return m_sGUIDAnalyse.c_str(); }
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
  // The internal count of CVJUnknown.
  void AddRef() { dwAddRef(); }
  // The external count (holders outside the engine: the language, native
  // drivers). Each external reference also holds the description, so that
  // it lives until both counts are 0. nExternalRelease answers the external
  // count left, 0 (and nothing released) when there was none.
  u32 ExternalAddRef() {
    dwAddRef();
    return m_nRefExterne.fetch_add(1) + 1;
  }
  u32 nExternalRelease();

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
  // The default record image (header, bitmap, data); empty: a fresh image.
  std::vector<u8> m_tabDefaut;
  // ---- Enumeration and combination types of the items. Until the items
  // carry the machine's type objects, the description keeps them as the
  // data file stores them: the machine's saved block of types (it begins
  // with its own u32 length, which counts itself; empty: none) and, for each
  // enumeration or combination item in item order, the index of its type in
  // that block.
  std::vector<u8> m_tabTypesEnumCombi;
  std::vector<u32> m_tabIndicesEnumCombi;
  // An item has engine type 42 or 43.
  bool bHasEnumerationCombinaison() const;
  // The data file's section, a marked section (u32 length counting itself):
  //   empty (length 4) when no item has engine type 42 or 43; else the saved
  //   block of types, then a u32 index per item of storage type 23 or 24.
  // Writing throws 71050 with the name of an enumeration (reference 13.61)
  // or combination item (13.62) whose type the description lacks. Reading
  // takes the section whole (the cursor ends behind it) and throws 70404
  // (5.3) when the section, the block or the indexes pass its end.
  void SerialiseEnumerationCombinationTypeFIC(CVJBuffer* p) const;
  void DeserialiseEnumerationCombinationTypeFIC(CVJBuffer* p);

 private:
  std::vector<CItem*> m_tabItems;
  std::vector<CFTDesc*> m_tabFT;
  CTableDesc* m_pclLog = nullptr;
  u32 m_nTailleDisque = 0;
  std::atomic<u32> m_nRefExterne{0};
};

}  // namespace vj
