// CTable: the base of every table kind of the engine (local data files,
// memory tables, native tables). One object stands for one physical table in
// the whole process: every context that opens the table shares it, and its
// files are called under its critical section. So far what the files ask of
// it: its name and directory, its description, its critical section, its
// count of references, and the record objects it makes; the table kinds and
// the common table interface come with the local, memory and native table
// kinds of the engine.
#pragma once

#include <cstddef>
#include <mutex>

#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "util/files/IXStream.h"

namespace vj {

class CDataAccess;
class CItemData;

class CTableE {
 public:
  virtual ~CTableE() = default;
};

class CTable : public CTableE {
 public:
  static constexpr std::size_t kTAILLE_NOM = 261;  // 260 characters and the terminator
  // Data type of a table never registered.
  static constexpr int kDATATYPE_NON_ENREGISTRE = 10;

  // The name: the physical path without extension (at most 260 characters).
  CTable(const wchar_t* pszNom, int eDataType);
  ~CTable() override;
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  const wchar_t* pszGetName() const { return m_szNom; }
  const wchar_t* pszGetDirectory() const { return m_szRepertoire; }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  int eGetDataType() const { return m_eDataType; }
  // The access mode the files are open in (-1 before the first open).
  IXStream::eACCESS eGetAccess() const { return m_eAcces; }
  void SetAccess(IXStream::eACCESS e) { m_eAcces = e; }
  // The key of the table in the engine manager's registry; null when the
  // name is the key. SetIdentification copies it (null clears it).
  const wchar_t* pszGetIdentification() const { return m_pszIdentification; }
  void SetIdentification(const wchar_t* psz);
  // The 16-byte table GUID of the description; null without description.
  const u8* pstGetGUID() const { return m_pclDesc != nullptr ? m_pclDesc->m_abyIdentifiant : nullptr; }
  // The engine manager's counts, changed under its tables mutex: its
  // references (the registry's included) and its ordinary users (users
  // whose cache mode lacks the bit value 2). One reference more (with a
  // cache mode: and one ordinary user unless the mode has bit 2), one less
  // (the table is destroyed at 0, which answers 0).
  static constexpr int kCACHE_PARTAGE = 2;
  void _AddRefQBManager() { ++m_nRef; }
  void _AddRefQBManager(int nCacheMode) {
    ++m_nRef;
    if ((nCacheMode & kCACHE_PARTAGE) == 0) ++m_nUtilisateursOrdinaires;
  }
  int dwReleaseQBManager(int nCacheMode);
  int nGetRefQBManager() const { return m_nRef; }
  int nGetUtilisateursOrdinaires() const { return m_nUtilisateursOrdinaires; }

  // ---- The critical section: recursive, with the owner's depth.
  void _IncreaseCritical();
  void _DecreaseCritical();
  void EnterCritical() { _IncreaseCritical(); }
  // Leaves the section entirely; the depth it had, for EnterCriticalTurn (0
  // for a thread that does not hold it).
  int nLeaveCritical();
  void EnterCriticalTurn(int nProfondeur);

  // The description's journal method has bit 0 or 1.
  bool bJournal();
  // The description's physical record size.
  u32 nGetLEnr();
  // Stores the description and takes a reference on it.
  void xInit(CTableDesc* pclDesc);
  // A new record object sized for the description (one reference).
  static CRecordQB* xpclNewRecordQB(const CTableDesc* pclDesc);

  // ---- Operations of the table kinds.
  virtual int vnSizeOf() { return 0; }
  virtual bool bIsQueryNative() const { return false; }
  virtual const wchar_t* vpszGetDBName();
  virtual bool bIsOpen(CDataAccess* pclAccess) = 0;
  virtual int xeSetMode(unsigned int /*nCtx*/, int /*eMode*/, int /*eLockMethod*/) { return 1031; }
  // The locks of an access (delete-locks mode bits: 1 user locks, 11 user
  // and transaction locks, the transaction ones kept for later), or every
  // lock of a context.
  virtual void xDeleteAllLocks(CDataAccess* pclAccess, int nMode) = 0;
  virtual void xDeleteAllLocks(unsigned int nContextID) = 0;

  // The full name of the table's data file into out (kTAILLE_NOM wide
  // characters): its name and the description's extension, else ".fic".
  virtual void BuildFICName(wchar_t* pszSortie);

  // ---- What a table access asks of its table.
  // A new record holding the description's default values (one reference,
  // the caller's): a copy of the description's default record when it has
  // one, else an empty record of its layout.
  virtual CRecordQB* vxpclNewDefaultRecord(int nRecordKind);
  // The table forgets what it keeps for an access that ends.
  virtual void vxTermTableAccess(CDataAccess* /*pclAccess*/) {}
  // Reads record n into the access's next current record with the lock
  // asked (previous: the lock the record had, may be null). A number beyond
  // the file raises the end-of-file exception; none here.
  virtual void xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant);
  // The state of record n (1 active, 2 crossed out, 4 deleted); the
  // end-of-file exception beyond the file.
  virtual int xeHEtat(CDataAccess* pclAccess, i64 n, u32 nOptions);
  // Positions the key on the value (its first record with option 0x2, else
  // its last) and reads the record into the access's next current record
  // with option 0x1; the key's browse state keeps the value searched. The
  // end-of-file exception when no record is at or beyond it. None here.
  virtual void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                           u64 nOptions, int eFormat);
  // Browse directions.
  enum ePARSEDIRECTION : int { PARSE_PREMIER = 0, PARSE_DERNIER = 1, PARSE_SUIVANT = 2, PARSE_PRECEDENT = 3,
                               PARSE_COURANT = 4 };
  // One browse step of the key from its browse state (first, last, next,
  // previous, or the entry it stands at read again) into the access's next
  // current record; the end of the key raises the end-of-file exception.
  // None here.
  virtual void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant);
  // Moves the key's browse state by n records without reading them into
  // the access; the records moved are added to *pnBouge (may be null).
  virtual void xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                           i64* pnBouge);
  // Whether the record just read equals the key's search value and lies
  // within its bounds: the key's own tests on the access's current record.
  virtual void xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclCle, bool* pbTrouve, bool* pbDansBornes,
                            u32 nOptions);
  // Rebuilds the table's indexes (the mode's bits are the kind's); the
  // kinds with index files answer it, here an internal error.
  virtual void xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nOptions);
  // Compacts the memo file; the kinds with memo files answer it.
  virtual void vxCompactMmo(CDataAccess* pclAccess, u32 eMode);
  // The writes of an access: add its current record (its new number set in
  // it), modify record n with the current record's values, cross out or
  // delete record n, write the current record at n. A number that does not
  // exist raises the end-of-file exception. The kinds that write answer
  // them; here they are an internal error.
  virtual void xHAjoute(CDataAccess* pclAccess, u64 nOptions);
  virtual void xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions);
  virtual void xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions);

 private:
  wchar_t m_szNom[kTAILLE_NOM] = {};
  wchar_t m_szRepertoire[kTAILLE_NOM] = {};
  CTableDesc* m_pclDesc = nullptr;  // one reference from xInit
  int m_eDataType;
  IXStream::eACCESS m_eAcces = IXStream::ACCESS_AUCUN;
  wchar_t* m_pszIdentification = nullptr;  // owned
  std::recursive_mutex m_mutex;
  int m_nProfondeur = 0;
  int m_nRef = 0;
  int m_nUtilisateursOrdinaires = 0;
};

// Holds a table's critical section for a scope.
class CSectionTable {
 public:
  explicit CSectionTable(CTable* pcl) : m_pcl(pcl) { m_pcl->_IncreaseCritical(); }
  ~CSectionTable() { m_pcl->_DecreaseCritical(); }
  CSectionTable(const CSectionTable&) = delete;
  CSectionTable& operator=(const CSectionTable&) = delete;

 private:
  CTable* m_pcl;
};

}  // namespace vj
