// CLinkedRecord: the linked records of one record operation (delete,
// modify, cross out, write) while its integrity rules cascade into other
// tables. It says whether a cascade runs, remembers the linked records the
// cascade crossed out (with their version and time stamp before) and those
// it modified (with a clone of the record before), so that at the end the
// crossed-out records are deleted for good (a delete) or only unlocked,
// and on a failure everything is put back: modified records rewritten from
// their clones last first, crossed-out ones given back their version and
// stamp.
//
// Ending and cancelling walk every entry whatever fails: ending throws one
// error holding the first failure and a message per failed record (621,
// 622, 624); cancelling adds its messages (623, 625) to the error being
// raised. The destructor never throws. One object belongs to one operation
// of one data access, under the context's operation lock.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CRecord;
class CXError;

// What the linked records ask of the data access of a linked record's
// table (the table access answers).
class ILinkedRecordAccess {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // The table's name, for the messages.
  virtual const wchar_t* vpszGetName() const = 0;
  // The shared table object the access works on.
  virtual const void* pclGetTable() const = 0;
  virtual bool vbNeedOpen() const = 0;
  // Reopened for reading and writing.
  virtual void vxReOpen() = 0;
  // The record by number into the current record, no options, no lock.
  virtual bool vxbHLit(i64 llRecord) = 0;
  virtual CRecord* vpclGetCurrentRecord() const = 0;
  virtual void xHSupprime(i64 llRecord, u64 nOptions) = 0;
  virtual void xHModifie(i64 llRecord, u64 nOptions) = 0;
  virtual void xHDebloqueNumEnr(i64 llRecord) = 0;
  virtual void vSetCheckModificationConflict(bool b) = 0;
  // A copy of the record with one reference for the caller; the copy's
  // record number is the record's.
  virtual CRecord* vxpclCloneRecord(const CRecord* pclRecord) = 0;
  virtual void vxCopyToCurrentRecord(const CRecord* pclRecord) = 0;

 protected:
  ~ILinkedRecordAccess() = default;
};

class CLinkedRecord {
 public:
  // Starting operations (the bracket codes).
  static constexpr int kOP_SUPPRESSION = 2;
  static constexpr int kOP_MODIFICATION = 3;
  static constexpr int kOP_RAYURE = 6;
  // Options of the final deletion and of the rewrites.
  static constexpr u64 kOPTIONS_SUPPRESSION = 0x44004000000ULL;
  static constexpr u64 kOPTIONS_REECRITURE = 0x24004000400ULL;

  explicit CLinkedRecord(int eOperation) : m_eOperation(eOperation) {}
  ~CLinkedRecord();
  CLinkedRecord(const CLinkedRecord&) = delete;
  CLinkedRecord& operator=(const CLinkedRecord&) = delete;

  bool bRecursionInProgress() const { return m_bRecursion; }
  void SetRecursionInProgressOn() { m_bRecursion = true; }
  int eGetOriginalOperation() const { return m_eOperation; }
  void xAddCrossedRecord(ILinkedRecordAccess* pi, i64 llRecord, u32 nTime, u16 nVersion, const CRecord* pclRecord);
  void xAddModifiedRecord(ILinkedRecordAccess* pi, const CRecord* pclAncien, const CRecord* pclNouveau);
  // A record crossed out or modified already, through any access on the
  // same shared table.
  bool bAlreadyProccessed(const ILinkedRecordAccess* pi, i64 llRecord) const;
  // A record crossed out already (the part of the check a deletion or
  // cross-out may pass over: a record another branch only modified still
  // holds the value it was found by, and must go with its parent).
  bool bAlreadyCrossed(const ILinkedRecordAccess* pi, i64 llRecord) const;
  std::size_t nGetNumCrossed() const { return m_tabRayes.size(); }
  std::size_t nGetNumModified() const { return m_tabModifies.size(); }

  // The entries of an access that was let go while the cascade ran (a
  // trigger's procedure) moved to another access on the same table, which
  // ends or puts back their records; without one (null) they are dropped
  // without touching the freed access.
  void ReplaceAccess(const ILinkedRecordAccess* piAncien, ILinkedRecordAccess* piNouveau);
  void xDelete();
  void xUnlockModRec();
  void xFreeModRec();
  void CancelOperation(CXError* pclErreur);

 private:
  class __CRec {
   public:
    explicit __CRec(ILinkedRecordAccess* pi) : m_pi(pi) { m_pi->vAddRef(); }
    virtual ~__CRec() {
      if (m_pi != nullptr) m_pi->vRelease();
    }
    __CRec(const __CRec&) = delete;
    __CRec& operator=(const __CRec&) = delete;
    virtual i64 llGetRecNum() const = 0;
    bool bSameRecord(const ILinkedRecordAccess* pi, i64 llRecord) const {
      return pi->pclGetTable() == m_pi->pclGetTable() && llRecord == llGetRecNum();
    }
    // Unlocks when still locked, ignoring a failure.
    void UnlockQuiet();
    void xUnlock();
    void xReOpen();

    ILinkedRecordAccess* m_pi;
    bool m_bVerrou = true;
  };
  class __CCrossedRec final : public __CRec {
   public:
    __CCrossedRec(ILinkedRecordAccess* pi, i64 llRecord, u32 nTime, u16 nVersion)
        : __CRec(pi), m_llRecord(llRecord), m_nTime(nTime), m_nVersion(nVersion) {}
    i64 llGetRecNum() const override { return m_llRecord; }
    void xDelete();
    void xUncross();

    i64 m_llRecord;
    u32 m_nTime;
    u16 m_nVersion;
  };
  class __CModifiedRec final : public __CRec {
   public:
    __CModifiedRec(ILinkedRecordAccess* pi, CRecord* pclClone) : __CRec(pi), m_pclClone(pclClone) {}
    ~__CModifiedRec() override;
    i64 llGetRecNum() const override;
    void xUnmodify();

    CRecord* m_pclClone;
  };

  void __Uncross(CXError* pclErreur);
  void __Unmodify(CXError* pclErreur);

  bool m_bRecursion = false;
  int m_eOperation;
  std::vector<std::unique_ptr<__CCrossedRec>> m_tabRayes;
  std::vector<std::unique_ptr<__CModifiedRec>> m_tabModifies;
};

}  // namespace vj
