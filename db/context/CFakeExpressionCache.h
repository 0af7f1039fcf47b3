// CFakeExpressionCache: the compiled expressions of a record value's
// computed items and computed default values, kept by the record across the
// stand-alone accesses built over it for one operation each, and the data
// access those expressions are compiled against: an expression reaches the
// record's items by name through it (piGetItemData), and reads them through
// the stand-alone access of the operation running (the one that last handed
// the cache out). One reference held by the record; emptied with it when the
// record takes another description.
//
// Only what an expression asks of an access does something; the other
// operations of the face answer nothing (null, 0, false) or do nothing.
//
// One thread, as the record and its accesses.
#pragma once

#include <memory>
#include <vector>

#include "include/IDataAccessSqlOp.h"
#include "include/IItemData.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CFakeDataAccess;
class CItem;
class IExpEvaluable;

class CFakeExpressionCache final : public IDataAccessSqlOp {
 public:
  // The view of one item of the record that an expression reads: its
  // description answers, its value read through the cache's access; every
  // write is refused (72321) or ignored.
  class CFakeItemData final : public IItemData {
   public:
    CFakeItemData(CFakeExpressionCache* pclCache, u16 nIndice) : m_pclCache(pclCache), m_nIndice(nIndice) {}
    u16 nGetIndice() const { return m_nIndice; }

    IItem* piGetItem() override;
    void* piGetDataAccess() override { return nullptr; }
    void vxCalculateKeyValue(CAny*, const CAny*, unsigned) override {}
    bool bKey() override;
    void xGetValue(CAny* pclValeur, int nIndice, unsigned nFlag) override;
    void xSetValue(CAny*, int, unsigned) override {}
    void xRAZ() override {}
    void xFillCAny(int) override {}
    bool bMemo() override;
    const wchar_t* pszGetName() override;
    CAny* xpclGetCAny(int) override { return nullptr; }
    void xFillCAnyIndexedFormat(int) override {}
    IQBItemData* piGetQBItemData() override { return nullptr; }
    IItemData* vxpiCopyContext(CContext*, CHashTableBounce*, ICopyContextInfo*, unsigned) override { return nullptr; }
    bool bGetInterfaceHashReference(IItemData** ppiCopie, CHashTableBounce*, unsigned) override;
    void xGetValueFormat(CAny*, int) override {}
    ILocale* xpiGetCollator() override;
    bool bSetValue(const IItemData*, CXError* pclErreur) override;
    bool bGetValueRecord(IRecord*, CAny*, int, CXError* pclErreur) override;
    bool bSetValueRecord(IRecord*, CAny*, int, unsigned, CXError* pclErreur) override;
    bool vbSetValueFast(const CAny*, int, CXError* pclErreur) override;
    // Takes no value by its bytes: every write goes by vbSetValueFast.
    unsigned short vnGenreParOctets() override { return 0; }
    bool vbEcritParOctets(const void*, int, CXError* pclErreur) override;

   private:
    CItem* __pclGetItem() const;
    CFakeExpressionCache* m_pclCache;
    u16 m_nIndice;
  };

  CFakeExpressionCache() = default;
  CFakeExpressionCache(const CFakeExpressionCache&) = delete;
  CFakeExpressionCache& operator=(const CFakeExpressionCache&) = delete;
  ~CFakeExpressionCache() override;

  // The access whose record the item views read (none between operations).
  void SetDataAccess(CFakeDataAccess* pclAcces) { m_pclAcces = pclAcces; }
  CFakeDataAccess* pclGetDataAccess() const { return m_pclAcces; }

  // The column expression of the item of that physical index: the cached
  // one, else made from the item of the access's description (against this
  // cache), kept and given (still owned here). Null when the item has none.
  // Throws the compilation's error.
  IExpEvaluable* xpiGetColumnExpression(int nIndice);
  // The default expression of an element of an item, taken out of the cache
  // (the caller owns it; null when none is kept), and one given to it
  // (owned from then on; released when one is kept under the same key).
  IExpEvaluable* piPrendDefaultExpression(int nIndice, int nElement);
  void GardeDefaultExpression(int nIndice, int nElement, IExpEvaluable* piExpression);
  // How many expressions it holds.
  int nGetNbExpressions() const { return static_cast<int>(m_tabExpressions.size()); }

  // ---- What an expression asks of its access.
  // The view of the named item of the access's description (case and
  // accents ignored), one per item, made on first request; null when the
  // description has no such item.
  IItemData* piGetItemData(const wchar_t* pszItem) const override;
  IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) override;
  IOpFullTextQB* piGetOpFullText(const wchar_t*, const wchar_t*, const wchar_t*, bool) override { return nullptr; }
  // ---- Copies for another context: a new cache (the copy makes its
  // expressions again when they are asked of it) registered under this one
  // in the map of copies, a copy the map already holds winning; given with
  // one reference for the caller.
  CFakeExpressionCache* vxpclCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions);
  // The interface's copy forms give a data access: a cache is none, so they
  // answer no copy (its copy is vxpclCopyContext's).
  IDataAccess* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, u32) override { return nullptr; }
  bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce* pclCopies, u32 nOptions) override;

  // ---- The rest of the face: nothing to do over a record value.
  void vxSetFilter(ISQLFilter*, bool, bool) override {}
  ITableDesc* piGetTableDesc() const override { return nullptr; }
  IItemData* piGetDefaultParsingItem() override { return nullptr; }
  void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess*, IItemData*, IDataAccess*, IItemData*, bool,
                                              IDataAccess*) override {}
  ILink* piGetLink(int*, IItemData*, IDataAccess*, IItemData*) override { return nullptr; }
  void xSetQueryParseKey(const wchar_t*, int) override {}
  void xHConstruitValCle(CAny*, const wchar_t*, u32, CAny**) override {}
  const wchar_t* pszGetQueryParseKey() const override { return nullptr; }
  const wchar_t* pszGetName() const override;
  const wchar_t* pszGetAliasNameInQuery() const override { return nullptr; }
  i64 xllStatNbRecordRange(const wchar_t*, const CAny*, const CAny*, bool, bool, bool, bool) override { return 0; }
  i64 xllHNbEnr(u64, int) override { return 0; }
  i64 xllStatNbRecord(const wchar_t*) override { return 0; }
  i64 xllStatNbDDuplicates(const wchar_t*) override { return 0; }
  void xSetAliasNameInQuery(const wchar_t*) override {}
  void xHOuvre(int, u64, const wchar_t*) override {}
  const wchar_t* pszGetALIASNAMEINQUERY() const override { return nullptr; }
  void xHModifie(i64, u64, const wchar_t*) override {}
  void xHAjoute(u64, CDistinctRecordHash*, const wchar_t*) override {}

 private:
  // One compiled expression: column expressions under element 0 (with
  // bColonne), default ones under their element. Sorted by (item, element,
  // kind), one entry per key.
  struct STExpression {
    IExpEvaluable* piExpression;  // owned
    u16 nIndice;
    u16 nElement;
    bool bColonne;
  };
  std::vector<STExpression>::iterator __itCherche(int nIndice, int nElement, bool bColonne);
  std::vector<STExpression>::const_iterator __itCherche(int nIndice, int nElement, bool bColonne) const;
  IExpEvaluable* __piGarde(int nIndice, int nElement, bool bColonne, IExpEvaluable* piExpression);
  CItem* __pclGetItem(int nIndice) const;

  std::vector<STExpression> m_tabExpressions;
  mutable std::vector<std::unique_ptr<CFakeItemData>> m_tabVues;
  CFakeDataAccess* m_pclAcces = nullptr;  // not owned; the operation running
};

}  // namespace vj
