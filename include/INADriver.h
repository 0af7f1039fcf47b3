// INADriver: the driver object of a native access library, through which the
// engine reaches the databases of other makers. The library is loaded by the
// engine's driver registry, which obtains this object from the library's
// "piQueryInterface". The slot order is fixed; slots whose use belongs to
// other parts of the engine are kept as reserved places so that every slot
// keeps its number. Slots from 38 on are this engine's own, in the order
// of its uses. An operation a driver does not offer answers false.
#pragma once

#include "include/INAContext.h"
#include "include/INATable.h"
#include "util/platform/VJTypes.h"

namespace vj {

class ILibShop;
class IVMData;
class IQBForNA;
class INACopyCtx;
class INAConnectionDescription;
class INADataSourceDescription;
class INAQueryExecution;
class INAQueryParametersValue;
class ISQLParserInformation;

// What a driver is told when an engine context ends or is copied: the
// native context of that engine context.
using STNAContexte = INAContext;

// What the driver's service 2 offers: second names of the database's
// tables for one context. Each call answers true on success; after a
// refusal the driver's last error tells why.
class INADriverAlias {
 public:
  // Gives the n source tables (their names and descriptions) the n aliases.
  virtual bool bCreateAlias(const INAContext* pstContexte, INAConnectionDescription* piConnexion,
                            const wchar_t* const* tabSources, INADataSourceDescription* const* tabDescriptions,
                            const wchar_t* const* tabAlias, u32 n) = 0;
  // Cancels the n aliases of those names and descriptions.
  virtual bool bCancelAlias(const INAContext* pstContexte, INAConnectionDescription* piConnexion,
                            const wchar_t* const* tabNoms, INADataSourceDescription* const* tabDescriptions,
                            u32 n) = 0;

 protected:
  ~INADriverAlias() = default;
};

// What operation 16 or 33 gives for a statement that yields rows: a table
// object of the driver over the rows, which also describes them. The
// engine gives it back with Release (INATable's).
class INAQueryResult : public INATable {
 public:
  // The description of the rows, one external reference for the caller;
  // null when the driver has none.
  virtual INADataSourceDescription* piGetDataSourceDescription() = 0;
  // The item the rows are best browsed on; null or empty when none.
  virtual const wchar_t* pszGetBestParseItem() = 0;

 protected:
  ~INAQueryResult() = default;
};

class INADriver {
 public:
  virtual int nGetVersion() = 0;                  // 0: the driver's interface version
  virtual void vReserve1() {}
  virtual void vReserve2() {}
  virtual void vReserve3() {}
  virtual void vReserve4() {}
  virtual void AddRef() = 0;                      // 5
  virtual void Release() = 0;                     // 6
  virtual void vReserve7() {}
  virtual void vReserve8() {}
  virtual void vReserve9() {}
  // 10: the state of context pstSource copied for context pstCopie.
  virtual bool bCopyContext(INACopyCtx* piCopie, const STNAContexte* pstSource, const STNAContexte* pstCopie) = 0;
  // 11: the driver's account of its last failed call (null: none).
  virtual INAError* piGetLastError() { return nullptr; }
  virtual void SetMode(int nMode) = 0;            // 12: the engine's access mode
  virtual void vReserve13() {}
  // 14: the tables of the connection's database into *pstValeur: a text
  // (kTYPE_TEXTE: wide characters, nTaille bytes), the driver's own until
  // its next call. byOptions: bit 0 tables, 1 views, 2 system tables, 3
  // synonyms, 4 sorted, 5 detailed, 6 stored queries (the engine's list
  // options 0x200, 0x400, 0x800, 0x1000, 0x40, 0x80, 0x2000).
  static constexpr u32 kTYPE_TEXTE = 16;
  static constexpr u8 kLISTE_TABLES = 0x01;
  static constexpr u8 kLISTE_VUES = 0x02;
  static constexpr u8 kLISTE_SYSTEME = 0x04;
  static constexpr u8 kLISTE_SYNONYMES = 0x08;
  static constexpr u8 kLISTE_TRIEE = 0x10;
  static constexpr u8 kLISTE_DETAIL = 0x20;
  static constexpr u8 kLISTE_REQUETES = 0x40;
  virtual bool bListTables(STNAValeur* /*pstValeur*/, INAConnectionDescription* /*piConnexion*/, u8 /*byOptions*/) {
    return false;
  }
  virtual void vReserve15() {}
  // 16: runs a query (SQL text or the name of a query prepared earlier)
  // on the connection: *ppiResultat the rows (one reference for the
  // caller), left null by a statement that yields none; the parser
  // information of the SQL library may be null; nOptions the driver's
  // option word (0x2 0x4 0x8 0x10 0x20 0x40 0x100 0x200).
  virtual bool bExecuteQuery(INAQueryResult** /*ppiResultat*/, const INAContext* /*pstContexte*/,
                             const wchar_t* /*pszTexte*/, INAConnectionDescription* /*piConnexion*/,
                             ISQLParserInformation* /*piInfoParseur*/, u32 /*nOptions*/) {
    return false;
  }
  virtual void ContextClosed(const STNAContexte* pstContexte) = 0;  // 17
  virtual void vReserve18() {}
  virtual void vReserve19() {}
  virtual void vReserve20() {}
  virtual void vReserve21() {}
  virtual void vReserve22() {}
  // 23: the column formats of the connection's database, into *pstValeur
  // (as for operation 14).
  virtual bool bGetColumnFormats(INAConnectionDescription* /*piConnexion*/, STNAValeur* /*pstValeur*/) {
    return false;
  }
  virtual void vReserve24() {}
  virtual void vReserve25() {}
  virtual void vReserve26() {}
  // 27: the links of a table (its driver object may be null) into
  // *pstValeur (as for operation 14).
  virtual bool bListLinks(STNAValeur* /*pstValeur*/, const wchar_t* /*pszTable*/, INATable* /*piTable*/,
                          INAConnectionDescription* /*piConnexion*/, u8 /*byOptions*/) {
    return false;
  }
  virtual void vReserve28() {}
  // 29: the parameter values of the query about to run (null: none),
  // borrowed for the call (from version 8).
  virtual bool bSetQueryParameters(const INAContext* /*pstContexte*/, INAConnectionDescription* /*piConnexion*/,
                                   INAQueryParametersValue* /*piParametres*/) {
    return false;
  }
  virtual void SetLibShop(ILibShop* piLibShop, IVMData* piVMData) = 0;  // 30 (from version 10)
  // 31: the automatic filter between two tables of the driver, switched on
  // or off (from version 11); each table by its name and its description
  // (either may be null).
  virtual bool bAutoFilter(const INAContext* /*pstContexte*/, INAConnectionDescription* /*piConnexion*/, u8 /*byOn*/,
                           const wchar_t* /*pszPremier*/, INADataSourceDescription* /*piPremier*/,
                           const wchar_t* /*pszSecond*/, INADataSourceDescription* /*piSecond*/) {
    return true;
  }
  virtual void vReserve32() {}
  // 33: operation 16 with what the table control that shows the rows
  // tells (from version 13).
  virtual bool bExecuteQueryEx(INAQueryResult** /*ppiResultat*/, const INAContext* /*pstContexte*/,
                               const wchar_t* /*pszTexte*/, INAConnectionDescription* /*piConnexion*/,
                               ISQLParserInformation* /*piInfoParseur*/, u32 /*nOptions*/,
                               INAQueryExecution* /*piExecution*/) {
    return false;
  }
  // 34: frees the statement the driver prepared for the query of that name
  // on the connection, the call context carrying the query's native number
  // (from version 14).
  virtual bool bFreePreparedQuery(const INAContext* /*pstContexte*/, const wchar_t* /*pszRequete*/,
                                  INAConnectionDescription* /*piConnexion*/) {
    return false;
  }
  virtual void vReserve35() {}
  virtual void SetQBForNA(IQBForNA* piQB) = 0;    // 36 (from version 16)
  // 37: the driver's object for one table of the database (record of
  // nTaille value bytes and nNuls null-flag bytes), one reference for the
  // caller; null when the driver has none.
  virtual INATable* piNewTable(const wchar_t* /*pszTable*/, const wchar_t* /*pszBase*/, u32 /*nTaille*/,
                               u32 /*nNuls*/) {
    return nullptr;
  }
  // 38: the driver's service of that number (2: INADriverAlias), null
  // when it has none. Not counted: it lives as long as the driver.
  static constexpr int kSERVICE_ALIAS = 2;
  virtual void* pGetService(int /*nService*/) { return nullptr; }
  // 39: the description of a table of the database (one reference for the
  // caller), null when it has none.
  virtual bool bGetTableDescription(const wchar_t* /*pszTable*/, INAConnectionDescription* /*piConnexion*/,
                                    INADataSourceDescription** /*ppiDescription*/) {
    return false;
  }
  // 40: the databases the connection reaches, into *pstValeur (as for
  // operation 14).
  virtual bool bGetDataBaseList(STNAValeur* /*pstValeur*/, INAConnectionDescription* /*piConnexion*/,
                                u32 /*nOptions*/) {
    return false;
  }
  // 41: whether the database has that table.
  virtual bool bTableExists(bool* /*pbExiste*/, const wchar_t* /*pszTable*/,
                            INAConnectionDescription* /*piConnexion*/) {
    return false;
  }
  // 42: locks a table of the database; 43: the records a prepared query
  // reads (the SQL parser's information on it).
  virtual bool bLockTable(INAConnectionDescription* /*piConnexion*/, const wchar_t* /*pszTable*/) { return false; }
  virtual bool bLockQueryRecords(INAConnectionDescription* /*piConnexion*/, void* /*piInfoParseur*/) {
    return false;
  }

 protected:
  ~INADriver() = default;
};

}  // namespace vj
