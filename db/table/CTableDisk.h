// CTableDisk: the base of the table kinds whose records live outside the
// process (local data files, native drivers). It keeps the open mode and
// the locking method that the kinds hand to their files or connection, and
// detects modification conflicts: before a record is rewritten, the record
// on disk is compared with the record as this access first read it; items
// that another user changed and that this user changed too refuse the write
// with error 70408, naming them.
#pragma once

#include "db/table/CTable.h"

namespace vj {

class CDataAccess;
class CItem;
class CRecord;

class CTableDisk : public CTable {
 public:
  static constexpr int kMODE_MONO = 1030;
  static constexpr int kMODE_MULTI = 1031;
  static constexpr unsigned int kERREUR_CONFLIT = 70408;

  CTableDisk(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod);
  ~CTableDisk() override;

  int eGetMode() const { return m_eMode; }
  int eGetLockMethod() const { return m_eLockMethod; }
  // Stores the mode and the locking method; the former mode. The kinds
  // override it, call it to store, then reconfigure their files.
  int xeSetMode(unsigned int nCtx, int eMode, int eLockMethod) override;

  // The names of the items in conflict, joined by "\r\n", as a new text
  // (delete[]) or null without conflict: none when the original record and
  // the one on disk hold the same content; else the items that are no
  // composed key, no memo, stored (a computed column persisted or given by
  // the native source), updatable on a native table (13), and that differ
  // both between the original and the disk records and between the
  // original and the current records.
  wchar_t* _pzModificationConflict(CDataAccess* pclAccess, const CRecord* pclOriginal, const CRecord* pclDisque,
                                   const CRecord* pclCourant) const;
  // Raises 70408 (reference 43.1) with the table's name (8), the list (7,
  // empty when none; freed here) and the access's name (6); the original
  // record first takes the content of the record on disk, so that the same
  // write made again finds no conflict.
  [[noreturn]] void _xThrowModif(wchar_t* pszListe, CDataAccess* pclAccess, CRecord* pclOriginal,
                                 const CRecord* pclDisque) const;

  // Whether the item's whole value (every element, and its null flag)
  // differs between the two records.
  static bool s_bItemHasChanged(const CItem* pclItem, const CRecord* pclA, const CRecord* pclB);

 private:
  int m_eMode;
  int m_eLockMethod;
};

}  // namespace vj
