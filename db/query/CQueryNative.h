// Native queries: SQL text the engine hands to the driver of an external
// database instead of running it. The driver's rows become a native table
// (CQueryNative) read through a data access of kind 3 (CQueryAccessNative).
// The table manager numbers each native query and calls xExecuteQuery, or
// xExecutePreparedQuery for a query prepared earlier.
//
// The information block of a native query for the client/server protocol
// (bSerializeInfos), little-endian, 17 bytes:
//   u8  14                the kind of the block
//   u32 number            the number given by the caller
//   u32 record count      the active records of the result
//   u32 0, u32 0
//
// Errors: the option 0x40000000 asked of a driver older than version 8 is
// 72808 (reference 83.3) with the connection's name; a driver's refusal is
// its own error (CTableNative::_gxThrowError); any other failure inside the
// driver call is the internal error 72326 with the reference 83.1 (a text)
// or 83.2 (a prepared query). Engine errors pass unchanged.
#pragma once

#include "db/table/CTableNative.h"
#include "db/tables/CTableAccessNative.h"
#include "include/INAQueryExecution.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CItem;
class CNAQBConnectionDescription;
class CTableManager;
class CTableMemory;
class CVJBuffer;
class IQueryExecution;
class ISQLParserInformation;

// The conversions between the engine's query and browse options and the
// native drivers'.
class CNAQBConvertConst {
 public:
  // The driver's option word of a query: 0x2 and 0x4 kept, 0x2000 -> 0x8,
  // 0x40000000 -> 0x10, 0x20 kept, 0x10000000 -> 0x40, 0x40 -> 0x100,
  // 0x800000 -> 0x200; every other bit dropped.
  static u32 nConvertQBNA_QueryOptions(u64 nOptions);
  // Browse flags to the driver's parse flags and direction (either output
  // may be null): bits 0x40 to 0x2000 kept; 0x4000 -> 0x8000, 0x100000 ->
  // 0x10000, 0x1000000 -> 0x20, 0x8000000 -> 0x20000, 0x80000000 ->
  // 0x4000, 0x200000 -> 0x40000, 0x400000 -> 0x80000, and 0x100 also
  // gives 0x100000. Direction: 1 for 0x8, else 2 for 0x10, else 3 for
  // 0x20, else 0.
  static void ConvertQBNA_eHPARSEMODE(u32 nFlags, u32* pnParseFlags, int* peDirection);
};

// What the driver is told of the table control that shows the rows: the
// control's own answers, and its flags turned into parse flags.
class CNAQueryExecution final : public INAQueryExecution {
 public:
  explicit CNAQueryExecution(const IQueryExecution* pi);
  int nGetVersion() const override { return 1; }
  int nGetCompatSince() const override { return 1; }
  const wchar_t* pszGetTableName() const override;
  bool bReinitExistingTable() const override;
  unsigned int dwGetFlags() const override;
  const wchar_t* pszGetParseItem() const override;
  unsigned int nGetParseFlags() const override { return m_nParseFlags; }

 private:
  const IQueryExecution* m_piExecution;  // borrowed for the call
  u32 m_nParseFlags = 0;
};

class CQueryNative : public CTableNative {
 public:
  // Information block (see the top of this file).
  static constexpr u8 kINFOS_GENRE = 14;
  static constexpr u32 kINFOS_TAILLE = 17;
  // Internal references of this file's errors.
  static constexpr unsigned int kSOURCE = 83;
  static constexpr unsigned int kERREUR_VERSION = 72808;
  // Engine query options read here: the prepared query run again; the
  // option drivers before version 8 do not know.
  static constexpr u64 kOPT_NOUVELLE_EXECUTION = 0x20000000;
  static constexpr u64 kOPT_VERSION_8 = 0x40000000;
  // Driver versions: parameters from 8, the execution descriptor from 13.
  static constexpr int kVERSION_PARAMETRES = 8;
  static constexpr int kVERSION_EXECUTION = 13;

  CQueryNative(const wchar_t* pszNom, int eMode, int eLockMethod);

  bool bIsQueryNative() const override { return true; }
  // The item the driver says the rows are best browsed on; null if none.
  const CItem* pclGetDesignatedKey() const override { return m_pclParcours; }
  // The information block into the buffer; true.
  bool bSerializeInfos(CDataAccess* pclAccess, CVJBuffer* pclBuffer, u32 nNumero);

  // Runs the text on the connection's driver under the query number n:
  // the table over the rows (one table-manager reference for the caller),
  // or null for a statement that yields none. The driver is given back on
  // every path but the table's.
  static CQueryNative* xExecuteQuery(u32 n, CTableManager* pclTableManager, const wchar_t* pszTexte,
                                     CNAQBConnectionDescription* pclConnexion, u64 nOptions,
                                     ISQLParserInformation* piInfoParseur, const IQueryExecution* piExecution);
  // Runs again the query prepared under that name and number: its
  // parameters, then the driver's execution without rows.
  static void xExecutePreparedQuery(u32 n, CTableManager* pclTableManager, const wchar_t* pszNom,
                                    CNAQBConnectionDescription* pclConnexion, u64 nOptions);

 private:
  const CItem* m_pclParcours = nullptr;  // an item of the description
};

// The data access of a native query's rows (kind 3). Without an item
// name the rows are read on the table's browse item, with the option
// 0x8000000 added.
class CQueryAccessNative : public CTableAccessNative {
 public:
  static constexpr u64 kOPT_PARCOURS_PILOTE = 0x8000000;

  CQueryAccessNative() = default;
  CQueryAccessNative(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                     int nCacheMode);
  ~CQueryAccessNative() override;

  // Binds the access to the query's table under its number.
  void xInit(u32 nId, CQueryNative* pclTable);

  int eGetAccessType() const override { return 3; }
  bool vbQuery() const override { return true; }
  u32 vdwGetNativeAccessId() const override { return m_nIdNatif; }

  // Records the mode, passes the password when there is one, and opens
  // the table for this access.
  void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override;
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) override;

  // The whole result as a memory table, read once (later calls answer
  // the same table); the access's current record is put back after.
  CTableMemory* pclGetMemoryTable();

  CQueryAccessNative* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nOptions) const override;
  void vxCopyContext(CContext* pclContexte, const CQueryAccessNative* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  void _vTerminate() override;

 private:
  u32 m_nIdNatif = 0;
  CTableMemory* m_pclMemoire = nullptr;  // one reference, made on first demand
};

}  // namespace vj
