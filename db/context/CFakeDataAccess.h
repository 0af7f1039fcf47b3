// CFakeDataAccess: a data access over a table description and one record
// buffer, with no file, table, context or server behind it. The engine's
// item machinery (value conversions, memos, default values, computed items,
// copies item by item) runs on a data access; this one lets it run on a bare
// record: a record value of the language, or the buffer of another access
// on either side of a record copy. It lives on the stack for one operation.
//
// Every operation that needs a file fails: a record operation asked for
// record number 0 gives 70403 (the access's name) first, then any of them
// the internal error 72354; the casts to a real access give 72326.
//
// The fixed answers that differ from a real access: access kind 21, never
// open (it needs an opening that it never gets), no transaction, no
// journal, every right.
//
// One thread, one operation.
#pragma once

#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CFakeExpressionCache.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CRecord;
class CTableDesc;
class IExpEvaluable;

class CFakeDataAccess : public CDataAccess {
 public:
  // The kind of access answered to the links and the item layer.
  static constexpr int kTYPE_ACCES = 21;
  static constexpr int kLOCALISATION = 2;

  // Named as the record it serves (null: no name).
  explicit CFakeDataAccess(const wchar_t* pszNom) : CDataAccess(pszNom != nullptr ? pszNom : L"", nullptr, nullptr) {}
  // Keeps in the record's cache the default expressions it compiled, and
  // gives the cache back to the access it worked for before.
  ~CFakeDataAccess() override;

  // The description and current record (one reference each) and the item
  // values of the description. Throws std::bad_alloc.
  void xInit(CTableDesc* pclDesc, CRecord* pclRecord);
  // After xInit, for an access over a record value: the record's cache
  // field (one reference, null until a first expression is compiled). The
  // computed items not stored in the record are evaluated with the cache's
  // column expressions, which read the record's items through this access
  // while it runs; the item values take the cache's default expressions for
  // the operation and the access gives them back, with those it compiled,
  // when it ends (an expression the cache got meanwhile wins).
  void SetExpressionCache(CFakeExpressionCache** ppclCache);
  // The record's cache, made in its field when empty and pointed at this
  // access; null for an access not built for a record value.
  CFakeExpressionCache* __pclGetFakeExpressionCache();

  // ---- Answers of a stand-alone access.
  int eGetAccessType() const override { return kTYPE_ACCES; }
  bool vbJournal() const override { return false; }
  bool vbGetTransaction() const override { return false; }
  bool vbUnvalidateOrValidateTransactionInProgress() const override { return false; }
  u64 vqwGetContextGUID() const override { return 0; }
  u64 vqwGetDataAccessGUID() const override { return 0; }
  // Local, as a record in memory is.
  int veGetLocation() const override { return kLOCALISATION; }
  // The state of the current record for number 0, 64 (no record) for any
  // other.
  int xeHEtat(i64 nNumero) const;

  // ---- Values. A value that does not convert to the item's language type
  // (a text that is no number into a numeric item) is refused with 71002
  // (access name, item name) before anything is written; a null value marks
  // the item not defined. Otherwise as any access writes it.
  void vxSetValue(const CItem* pclItem, CAny* pclValeur, int nIndice, CRecord* pclRecord);
  // A computed item not stored in the record is evaluated with the record's
  // column expression, the given record current meanwhile; an expression
  // that cannot be made or evaluated (no SQL library) gives 71053 (item
  // name, type name) with its error as sub-error. Without a record's cache
  // the value is left as it is.
  void vxGetItemValue(const CItem* pclItem, CAny* pclValeur, int nIndice, const CRecord* pclRecord);
  // The value of another access's item into this one's: memos of one
  // family member by member, values of the same type as stored, others
  // converted as vxSetValue converts them.
  void vxCopyValue(CItem* pclItem, CRecord* pclRecord, int nElement, CDataAccess* pclSource, CItem* pclItemSource,
                   CRecord* pclRecordSource, int nElementSource, u32 nOptions);

  // ---- What needs a file: 70403 for record 0, then 72354.
  bool vxbHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime) override;
  void xHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime) override;
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override;
  void vxHModifie(i64 nNumero, u64 nOptions) override;
  void vxHSupprime(i64 nNumero, u64 nOptions) override;
  [[noreturn]] void xHRaye(i64 nNumero);
  [[noreturn]] void xHEcrit(i64 nNumero);
  [[noreturn]] void xHDebloqueNumEnr(i64 nNumero);
  // ---- And 72354 alone.
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  [[noreturn]] int xeHBloqueFichier(int eMode);
  [[noreturn]] void xHDebloqueFichier();
  [[noreturn]] void vxHSupprimeTout();
  bool vxbCardinalitySearch(const CRecord* pclRecord, const CItem* pclItem, const wchar_t* pszInutile,
                            const wchar_t* pszTable, const wchar_t* pszItem, int nMin, int nMax, const wchar_t* pszLien,
                            bool bTableAbsente, bool* pbTrouve) override;
  void vxRecurseModDel(const CItem* pclItem, CLink* pclLink, CLinkedRecord* pclLinked, eRECURSIONMODE eMode,
                       const CRecord* pclRecord) override;
  // 72326: a stand-alone access is no real one.
  CDataAccess* vxpclCheckCastToDataAccess() override;
  CTableAccess* vxpclCheckCastToTableAccess() override;

 private:
  // 70403 naming the access when the number is 0.
  void __xRefuseNumeroZero(i64 nNumero) const;
  [[noreturn]] void __xSansFichier(unsigned int nLieu) const;
  CFakeExpressionCache** m_ppclCache = nullptr;  // the record's field; not owned
  CFakeDataAccess* m_pclAccesPrecedent = nullptr;  // whom the cache worked for before
  bool m_bCachePris = false;
};

}  // namespace vj
