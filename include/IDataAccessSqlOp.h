// IDataAccessSqlOp: the operations the SQL library's query nodes call on
// a data access of the engine: its item values, its filter, statistics of
// its keys, its names, opening, and the record operations. The slot order
// continues IDataAccessE's and goes on in IDataAccess: the three are one
// table shared with the SQL library.
//
// x operations raise the engine's error object. Item values are handed as
// the engine's own (IItemData of this access); none is a null pointer.
#pragma once

#include "include/IDataAccessE.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CDistinctRecordHash;
class CHashTableBounce;
class ICopyContextInfo;
class IDataAccess;
class IItemData;
class IOpFullTextQB;
class ILink;
class ISQLFilter;
class ITableDesc;

class IDataAccessSqlOp : public IDataAccessE {
 public:
  // The item value of a name (case and accents ignored); none when unknown.
  virtual IItemData* piGetItemData(const wchar_t* pszItem) const = 0;
  // The item value of an item of a table of the query (the table by its
  // name in the query, case and accents ignored; none: this access).
  // Under kNIVEAU_COLONNE_DE_LA_VUE a grouping view answers with its own
  // item of that table's column (HAVING reads the group's value there),
  // any other access as under level 0.
  virtual IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) = 0;
  static constexpr int kNIVEAU_COLONNE_DE_LA_VUE = 4;
  // The engine's full-text search of a full-text index of a table reached
  // by this access (the table by its name, case and accents ignored; none:
  // the access's own), for a search text and the ALL flag (unmarked terms
  // required), with one reference for the caller (ExternalRelease); an
  // equal search already made by the access is given again. None when the
  // access reaches no such table or index. Errors of the search (a prefix
  // the index refuses) are raised.
  virtual IOpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                         bool bAll) = 0;
  // The copy of the access for another context (source -> copy recorded).
  virtual IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) = 0;
  // The copy already made of this access, when there is one.
  virtual bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce* pclCopies, u32 nOptions) = 0;
  // Sets the SQL filter (one reference; none removes it).
  virtual void vxSetFilter(ISQLFilter* piFiltre, bool bGardePosition, bool bCompteEnregistrements) = 0;
  virtual ITableDesc* piGetTableDesc() const = 0;
  // The item value browsed when no key is named; none when none.
  virtual IItemData* piGetDefaultParsingItem() = 0;
  virtual void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess* piAcces, IItemData* piItem,
                                                      IDataAccess* piAutre, IItemData* piAutreItem, bool bFlag,
                                                      IDataAccess* piCible) = 0;
  // The link between an item of this access and one of another (the side
  // of this access: 1 primary, 0 foreign); none when none.
  virtual ILink* piGetLink(int* pnCote, IItemData* piItem, IDataAccess* piAutre, IItemData* piAutreItem) = 0;
  // The browse key (none: the default one) and its order.
  virtual void xSetQueryParseKey(const wchar_t* pszItem, int eOrdre) = 0;
  // The composed key value of the values of a key item.
  virtual void xHConstruitValCle(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs) = 0;
  virtual const wchar_t* pszGetQueryParseKey() const = 0;
  virtual const wchar_t* pszGetName() const = 0;
  virtual const wchar_t* pszGetAliasNameInQuery() const = 0;
  // The records of a key between two values, each bound inclusive or not,
  // and the two flags of the count.
  virtual i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                                   bool bMaxInclus, bool bFlag1, bool bFlag2) = 0;
  virtual i64 xllHNbEnr(u64 nOptions, int eEtat) = 0;
  virtual i64 xllStatNbRecord(const wchar_t* pszItem) = 0;
  virtual i64 xllStatNbDDuplicates(const wchar_t* pszItem) = 0;
  virtual void xSetAliasNameInQuery(const wchar_t* pszAlias) = 0;
  virtual void xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) = 0;
  virtual const wchar_t* pszGetALIASNAMEINQUERY() const = 0;
  // Writes the current record at a record number, or adds it (a hash of
  // the records already added drops duplicates; none: all are added).
  virtual void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) = 0;
  virtual void xHAjoute(u64 nOptions, CDistinctRecordHash* pclDistinct, const wchar_t* pszReplication) = 0;
};

}  // namespace vj
