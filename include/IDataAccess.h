// IDataAccess: a data access of the engine as the SQL library holds it;
// its slots follow those of IDataAccessSqlOp. Query options, the browse
// and search operations, views, filters of the old optimiser, and the
// entries that never raise (b functions and pszHFiltre: false or none,
// with the caller's error object filled when one is given).
#pragma once

#include "include/IDataAccessSqlOp.h"
#include "include/ItemNameOrdered.h"

namespace vj {

class CXError;
class IExpEvaluable;
class INoeudXML;
class CRecord;

class IDataAccess : public IDataAccessSqlOp {
 public:
  virtual void SetQueryMode() = 0;
  virtual void SetDistinctRecord(bool b) = 0;
  virtual void SetPartOption(int nOption) = 0;
  virtual void SetPartNumber(int n) = 0;
  virtual void SetPartPercent(bool b) = 0;
  virtual void SetHaving(IExpEvaluable* piExpression) = 0;
  virtual void SetBreakable(bool b) = 0;
  virtual void vxExecuteSQLCommand(const wchar_t* pszCommande) = 0;
  virtual int eGetAccessType() const = 0;
  // Creates the view of a snapshot sorted by the sort items (none: in the
  // order read), with the condition (none: every row), the view mode and
  // the creation parameter; with mode bit 0x02 it is filled later, by
  // xHExecuteVue. An access that is no snapshot throws 72119.
  virtual void xHCreeVue(ITTableau<_stITEMNAMEORDERED>& tabTri, const wchar_t* pszCondition, int nMode,
                         u32 nParametre) = 0;
  virtual void vxSetSQLCode(const wchar_t* pszCode) = 0;
  // Browses on an item value's key (none: the browse key), after a record
  // number for the next and previous ones.
  virtual void xParseFirst(IItemData* piItem, u64 nOptions) = 0;
  virtual void xParseLast(IItemData* piItem, u64 nOptions) = 0;
  virtual void xParseNext(IItemData* piItem, i64 nNumero, u64 nOptions) = 0;
  virtual void xParsePrevious(IItemData* piItem, i64 nNumero, u64 nOptions) = 0;
  virtual void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) = 0;
  // Forgets the search on the item (none or empty: the last one named).
  virtual void xHAnnuleRecherche(const wchar_t* pszItem) = 0;
  virtual bool bGetHEnDehors() const = 0;
  virtual bool bGetHTrouve() const = 0;
  virtual void xHExecuteVue(const wchar_t* pszVue) = 0;
  virtual ISQLFilter* piGetFilter() const = 0;
  virtual bool vbSnapShot() const = 0;
  virtual bool bStatAvailable(const wchar_t* pszItem) = 0;
  virtual u32 vxdwGetCharset() const = 0;
  virtual void StopFilling() = 0;
  virtual bool vbQuery() const = 0;
  virtual bool bFirstComponentInComposedKey(const wchar_t* pszItem) const = 0;
  // The join filters of the old optimiser (one reference each).
  virtual void xSetFilterLeft_OldQueryOptimizer(ISQLFilter* piFiltre) = 0;
  virtual void xSetFilterJointureSelectionSeule_OldQueryOptimizer(ISQLFilter* piFiltre) = 0;
  virtual void xSetFilterJointureUniquement_OldQueryOptimizer(ISQLFilter* piFiltre) = 0;
  virtual void SetPartOffset(int n) = 0;
  // The item value at an index; none when the index is not below the count.
  virtual IItemData* piGetItemDataIndice(int i) const = 0;
  // Records are the engine's own, opaque to the SQL library, which hands
  // back those it was given.
  // A new copy of a record (none: the current one); none when there is
  // neither, or on failure.
  virtual CRecord* piGetCopyRecord(u32 nOptions, const CRecord* pclRecord, CXError* pclErreur) = 0;
  virtual bool bHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions, CXError* pclErreur) = 0;
  virtual bool bHLit(i64 nNumero, u64 nOptions, CXError* pclErreur) = 0;
  // A copy of the default record, each item's default evaluated again.
  virtual CRecord* piGetCopyDefaultRecord(u32 nOptions, CXError* pclErreur) = 0;
  // Adds the record; writes it (and its original) at its number; deletes
  // the record at its number.
  virtual bool bHAjoute(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) = 0;
  virtual bool bHModifie(const CRecord* pclRecord, const CRecord* pclOriginal, u32 nOptions, CXError* pclErreur) = 0;
  virtual bool bHSupprime(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) = 0;
  virtual bool bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                       CXError* pclErreur) = 0;
  // The filter's text back (none on failure); valid until the next call.
  virtual const wchar_t* pszHFiltre(const wchar_t* pszCondition, int nOptions, CXError* pclErreur) = 0;
  virtual void SetFiltreJoin(IExpEvaluable* piExpression) = 0;
  virtual void xAddResetFilterEntry(IItemData* piItem, IDataAccess* piAcces) = 0;
  // Explains the access into a node of a query's explanation.
  virtual void vExplain(INoeudXML* piNoeud) = 0;
  virtual void vxHBuildKeyValueByIndice(CAny* pclSortie, u32 i, u32 nNombre, CAny** ppclValeurs) = 0;
  virtual i64 vxllStatNbRecordRangeByIndice(u32 i, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                                            bool bMaxInclus, bool bFlag1, bool bFlag2) = 0;
  // As bHOuvre, the error's number kept as raised.
  virtual bool bHOuvreInterne(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                              CXError* pclErreur) = 0;
  // The access of a query that holds this one; none for a table.
  virtual IDataAccess* viGetQueryAccess() = 0;
  virtual void vRemplitTabItemDataRestant() = 0;
  virtual void vxResetFilter(bool bFlag) = 0;
  virtual void vInitTelemetry() = 0;
  // A row's values, value i of the kind its holder tabItems[i] of this
  // access takes by its bytes (IItemData::vnGenreParOctets), its bytes
  // tabDonnees[i], into element tabIndices[i] (-1 as 0) of the current
  // record, in order: what each holder's vbEcritParOctets writes. False
  // with the error at the first refused (the values before it written).
  virtual bool vbEcritLigneParOctets(IItemData* const* tabItems, const void* const* tabDonnees,
                                     const int* tabIndices, int n, CXError* pclErreur) = 0;
};

}  // namespace vj
