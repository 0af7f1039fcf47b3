// INATable: the object of a native-access driver for one external table,
// made by the driver (INADriver::piNewTable) and released by the engine.
// Every call but the versions takes the call context first and answers
// true on success; after a refusal the driver's last error tells why.
// What the mode words, lock types and position identifiers mean is the
// driver's business: the engine only hands them over.
#pragma once

#include "include/CNAQBRecord.h"
#include "include/INAContext.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IGaugeControl;

// A dynamic value handed to or from a driver: a null value, or nTaille
// bytes of the value type (28: binary). The bytes of a value the driver
// gives stay its own until its next call.
struct STNAValeur {
  static constexpr u32 kTYPE_BINAIRE = 28;
  u32 eType = 0;
  bool bNul = true;
  const u8* pby = nullptr;
  u32 nTaille = 0;
};

// The driver's account of its last failed call: its code and text.
class INAError {
 public:
  virtual int nGetCode() const = 0;
  virtual const wchar_t* pszGetMessage() const = 0;

 protected:
  ~INAError() = default;
};

class INATable {
 public:
  // ---- Reading.
  virtual u32 nGetVersion() = 0;
  virtual INAError* piGetLastError() = 0;
  virtual bool bIsOpen(const INAContext* pst) = 0;
  virtual bool bOpen(const INAContext* pst, int eMode, const wchar_t* pszPassword) = 0;
  // From interface version 12: the name of the data access that opens or
  // creates the table.
  virtual bool bSetDataAccessName(const INAContext* pst, const wchar_t* pszNom) = 0;
  virtual bool bClose(const INAContext* pst) = 0;
  // Record n (0: the current one) becomes the current record.
  virtual bool bReadNum(const INAContext* pst, i64 n, int eLock, int* peAvant) = 0;
  virtual bool bSearch(const INAContext* pst, const wchar_t* pszItem, const STNAValeur* pstValeur, bool bExact,
                       bool bCharge, int eLock, int* peAvant, bool bAvant, u32 nMode) = 0;
  virtual bool bCancelSearch(const INAContext* pst, const wchar_t* pszItem) = 0;
  // Whether the last move left the table (item empty: the whole table).
  virtual bool bOutOfFile(const INAContext* pst, const wchar_t* pszItem, bool* pbDehors) = 0;
  virtual bool bFound(const INAContext* pst, const wchar_t* pszItem, bool* pbTrouve, bool* pbIntervalle) = 0;
  // -1 when there is none.
  virtual i64 llGetCurrentRecNum(const INAContext* pst) = 0;
  // State flags: 0x80 deleted, 0x40 crossed out.
  virtual bool bGetRecordState(const INAContext* pst, i64 n, u32* pnEtat) = 0;
  // The current record's buffer with one reference for the caller.
  virtual bool bGetRecord(const INAContext* pst, CNAQBRecord** ppcl) = 0;
  // State mask: 0x10 active, 0x20 crossed out, 0x40 deleted.
  virtual bool bCount(const INAContext* pst, i64* pn, u32 nMasque, u32 nMode) = 0;
  virtual bool bCountNeedsParse(const INAContext* pst, bool* pb, const wchar_t* pszNom) = 0;
  virtual bool bGetVersionNumber(const INAContext* pst, int* pn) = 0;
  virtual bool bVirtualMoveSupported() = 0;
  virtual bool bVirtualMove(const INAContext* pst, const wchar_t* pszItem, i64* pn, u32 nOptions, u32 nPosition) = 0;
  virtual bool bFreePosition(const INAContext* pst, u32 nPosition) = 0;
  virtual bool bComparePositions(const INAContext* pst, u32 nA, u32 nB, bool* pbEgal) = 0;
  // A browse step on the item (direction: 0 first, 1 last, 2 next, 3
  // previous, 4 current).
  virtual bool bRead(const INAContext* pst, const wchar_t* pszItem, int eDirection, bool bCharge, int eLock,
                     int* peAvant, u32 nMode) = 0;
  virtual bool bSkip(const INAContext* pst, const wchar_t* pszItem, int eDirection, i64 n, u32 nMode) = 0;
  virtual bool bSavePosition(const INAContext* pst, const wchar_t* pszItem, u32* pnPosition, u32 nMode) = 0;
  virtual bool bGotoPosition(const INAContext* pst, u32 nPosition, bool bAvant, u32 nMode) = 0;
  virtual bool bSetPosition(const INAContext* pst, const wchar_t* pszItem, int nPourMille, int nPrecision,
                            u32 nMode) = 0;
  // -1 when the driver gives none.
  virtual bool bGetPosition(const INAContext* pst, const wchar_t* pszItem, int* pnPourMille, int nPrecision,
                            u32 nMode) = 0;
  virtual bool bReadMemo(const INAContext* pst, u32 nMemo, STNAValeur* pstValeur) = 0;
  // The filter object of a condition (may be null) for the driver to
  // filter on; the driver may write a text of its own (at most
  // kTEXTE_FILTRE characters and a terminator; empty: none).
  static constexpr u32 kTEXTE_FILTRE = 256;
  virtual bool bSetConditionFilter(const INAContext* pst, void* piFiltre, wchar_t* pszTexte) = 0;
  // Bounds on the item (null value: open), with the filter object of a
  // condition (may be null).
  virtual bool bSetBoundFilter(const INAContext* pst, const wchar_t* pszItem, const STNAValeur* pstMin, bool bMinInclus,
                               const STNAValeur* pstMax, bool bMaxInclus, void* piFiltre) = 0;
  virtual bool bActivateFilter(const INAContext* pst, const wchar_t* pszItem) = 0;
  virtual bool bDeactivateFilter(const INAContext* pst, const wchar_t* pszItem) = 0;
  // The key value of the item as the driver keys it: of the value given,
  // or of the record last given (pstValeur null). *ppby null: the driver
  // gives a buffer of its own (*pnTaille bytes), kept until
  // FreeKeyBuffer; else it fills the caller's buffer of *pnTaille bytes.
  virtual bool bComputeKeyValue(const INAContext* pst, const wchar_t* pszItem, u8** ppby, const STNAValeur* pstValeur,
                                u32* pnTaille, u16 wCle, u32 nFlags) = 0;
  virtual void FreeKeyBuffer(u8* pby) = 0;
  // The value of a composed key from the values of its components; the
  // bytes are the driver's until its next call.
  virtual bool bBuildCompositeKey(const INAContext* pst, STNAValeur* pstSortie, const wchar_t* pszItem, u32 nNombre,
                                  const STNAValeur* ptabValeurs) = 0;

  // ---- Writing: the next operation (1 write, 2 add, 3 modify) comes
  // before the record is given in the buffer.
  virtual bool bSetNextOperation(const INAContext* pst, int eOperation) = 0;
  virtual bool bSetMemoValue(const INAContext* pst, u32 nMemo, const STNAValeur* pstValeur) = 0;
  virtual bool bMemoFromFile(const INAContext* pst, u32 nMemo, const wchar_t* pszFichier) = 0;
  virtual bool bAdd(const INAContext* pst, u32 nMode, int eLock) = 0;
  virtual bool bWrite(const INAContext* pst, i64 n, u32 nMode, int eLock) = 0;
  // A refusal of code 9: the record is no longer there.
  virtual bool bModify(const INAContext* pst, i64 n, u32 nMode, int eLock) = 0;
  virtual bool bCross(const INAContext* pst, i64 n, int eLock) = 0;
  virtual bool bDelete(const INAContext* pst, i64 n, int eLock) = 0;
  virtual bool bDeleteAll(const INAContext* pst) = 0;
  virtual bool bFree(const INAContext* pst) = 0;

  // ---- Locks and modes.
  virtual bool bLockRecord(const INAContext* pst, i64 n, int eLock, int* peAvant) = 0;
  virtual bool bUnlockRecord(const INAContext* pst, i64 n) = 0;
  virtual bool bLockTable(const INAContext* pst, int eLock, int* peAvant) = 0;
  virtual bool bUnlockTable(const INAContext* pst) = 0;
  virtual bool bForbidModification(const INAContext* pst) = 0;
  virtual bool bEndForbidModification(const INAContext* pst) = 0;
  virtual bool bSetSharing(const INAContext* pst, bool b1, bool b2) = 0;
  virtual bool bCreate(const INAContext* pst, const wchar_t* pszPassword) = 0;
  virtual bool bCreateIfMissing(const INAContext* pst, int eCreation, const wchar_t* pszPassword) = 0;
  virtual bool bReindex(const INAContext* pst, u32 eMode, IGaugeControl* piJauge) = 0;
  virtual bool bChangeKey(const INAContext* pst, const wchar_t* pszItem, u32 nMode) = 0;
  virtual bool bFreeCache(const INAContext* pst) = 0;

  // The engine gives the object back.
  virtual void Release() = 0;

 protected:
  ~INATable() = default;
};

}  // namespace vj
