// CSnapShotQuery: the view that holds the result of a SELECT with GROUP BY,
// aggregates or HAVING (access kind 6). Its own table has one record per
// group; while the fill reads the source, each source record finds its
// group (one hash lookup on the bytes of its GROUP BY values) and is folded
// into the group's aggregates; at the end of the fill the averages,
// variances and standard deviations are computed and HAVING removes the
// groups it refuses. Without GROUP BY and aggregates the view copies each
// source record as a plain view does.
//
// Aggregates, by the SQL library's operator code: 27 AVG, 28 SUM, 29 MIN,
// 30 MAX, 31 COUNT, 136 STRING_AGG, 137 STDDEV, 138 STDDEV_POP, 139
// STDDEV_SAMP, 140 VARIANCE, 141 VAR_POP, 142 VAR_SAMP, 156 EVERY; 47 is a
// plain column. Nulls are skipped (COUNT(*) counts every record); a
// DISTINCT aggregate folds each value once per group (MIN, MAX and EVERY
// ignore DISTINCT). Sums, comparisons and concatenations are the
// language's, but MIN and MAX of a text, which compare its keys in the
// view item's collation, as the view's sort does. Without GROUP BY an aggregate query has one group, made
// before the first record, so that an empty source gives COUNT 0 and the
// other aggregates without value; a view whose name begins with
// "UNION_SRC" (a member of a union) makes none.
//
// Variances come from the count n, the sum S and the sum of squares Q of
// the values as ((Q·n − S²) ÷ n) ÷ (n − 1) (÷ n for the population forms);
// rounding can make that a tiny negative number for values that are all
// (nearly) equal, so it is taken as 0 then, and a standard deviation is
// never NaN.
//
// The group hash, the distinct state, the AVG counters and the variance
// sums belong to the fill (one thread) and exist only while it runs.
//
// The first kGROUPES_TENUS groups of a fill are folded in a copy of their
// record that the fill holds, written into the view's table once, at the
// end of the fill (or before the view moves to disk); the groups after
// them are read and written back at each source record.
//
// A COUNT, or a SUM of whole numbers, whose view item is a whole number
// of 4 or 8 bytes folds on the numbers' bytes (its road resolved once a
// fill from the items' kinds): a count or sum that would leave the view
// item's range, or a source record missing, takes the road through
// dynamic values, which decides there as everywhere else.
#pragma once

#include <string>
#include <vector>

#include "db/query/CSnapShot.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

class IEnumInfoRubrique;
class IExpEvaluable;
class IInfoRubrique;
class ILocale;
class INoeudXML;
class CRecordQB;

class CSnapShotQuery final : public CSnapShot {
 public:
  // Operator codes of the aggregates.
  static constexpr u32 kAGG_AVG = 27;
  static constexpr u32 kAGG_SUM = 28;
  static constexpr u32 kAGG_MIN = 29;
  static constexpr u32 kAGG_MAX = 30;
  static constexpr u32 kAGG_COUNT = 31;
  static constexpr u32 kAGG_COLONNE = 47;
  static constexpr u32 kAGG_STRING_AGG = 136;
  static constexpr u32 kAGG_STDDEV = 137;
  static constexpr u32 kAGG_STDDEV_POP = 138;
  static constexpr u32 kAGG_STDDEV_SAMP = 139;
  static constexpr u32 kAGG_VARIANCE = 140;
  static constexpr u32 kAGG_VAR_POP = 141;
  static constexpr u32 kAGG_VAR_SAMP = 142;
  static constexpr u32 kAGG_EVERY = 156;

  // The table (as the statement names it) of a column of the enumeration,
  // null for an entry that is no table's named column: two columns of one
  // name, of two tables or of one table under two aliases, are told apart
  // by it (the view's items, and the room the table manager keeps for
  // HAVING's values, by one rule).
  static const wchar_t* s_pszTableDeLaColonne(IInfoRubrique* pi);

  // One result column (or a column only HAVING reads): the aggregate's
  // code (47 for a plain column), the view's item value, the source's item
  // value it reads (none for COUNT(*)), its place in the select list (-1)
  // and the DISTINCT flag. The item values hold one reference each. A
  // table's column also keeps its table, as the statement names it, and
  // its name there: two columns of one name of two tables (or of one
  // table under two aliases) are two connections.
  struct STItemConnection {
    u32 eKind = kAGG_COLONNE;
    CItemData* pclVue = nullptr;
    CItemData* pclSource = nullptr;
    i32 nIndice = -1;
    bool bDistinct = false;
    std::wstring sTable;
    std::wstring sColonne;
  };
  // One GROUP BY item: the view's item value of that name (none when it is
  // not selected) and the source's; one reference each.
  struct STGroupItem {
    CItemData* pclVue = nullptr;
    CItemData* pclSource = nullptr;
    u32 eConversion = 0;
  };
  // The running mean and sum of squared differences from it of a variance
  // or standard deviation of one group, both in units of dEchelle (a power
  // of two at least the greatest magnitude met, so that no square of a
  // value near the greatest real overflows; 0 before a value other than 0).
  struct CInfoVarDev {
    double dMoyenne = 0;
    double dEcarts = 0;
    double dEchelle = 0;
    u32 nNombre = 0;
    void Ajoute(double x);
  };
  // A group: its key (a copy of each GROUP BY value's bytes, null for a
  // null or missing value; the n pointers then the n lengths in one
  // block), its record in the view and its distinct hashes (one per
  // DISTINCT column, in column order).
  struct __CQueryGroupBy {
    std::vector<CHashTableBounce*> tabDistinct;
    i64 llRecNum = -1;
    CRecordQB* pclTenu = nullptr;  // the held copy of its record (one reference), or none
    u32* pnLongueurs = nullptr;
    u8** ppValeurs = nullptr;
    u32 nNombre = 0;
    // Per value, the collator its key compares by (a Unicode key sorted by
    // its language: its bytes keep what the collator ignores), else null:
    // its bytes. The snapshot's own array, the same for every group; none
    // when no value has a collator.
    ILocale* const* ppCollateurs = nullptr;
  };
  // A value seen by a DISTINCT aggregate in a group: its bytes (in the
  // view's distinct pool from nOffset, or at p for a key being looked up),
  // their length and signature.
  struct STDistinctKey {
    CSnapShotQuery* pclVue = nullptr;
    const u8* p = nullptr;
    i32 nOffset = -1;
    u32 nLongueur = 0;
    u32 nSignature = 0;
  };

  CSnapShotQuery();
  CSnapShotQuery(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte, int nCacheMode);
  ~CSnapShotQuery() override;

  // A new grouping view on its own table (the constructor, then
  // vxConstructor); a failure destroys it and passes on.
  static CSnapShotQuery* pclCreateSnapShotQuery(const wchar_t* pszNom, CTable* pclTable,
                                                CDataAccessParameters* pclParametres, CContext* pclContexte, int nMode,
                                                int nCacheMode);
  // REQUIRES: the source is set. Connects the result columns, the GROUP BY
  // items and the columns HAVING reads (hidden items are added to the
  // description for those the view lacks).
  void xInit(IEnumInfoRubrique* piColonnes);
  // Takes over the caller's reference of the condition (null: none).
  void SetHaving(IExpEvaluable* piCondition) override;
  IExpEvaluable* piGetHaving() const { return m_piHaving; }

  int eGetAccessType() const override { return 6; }
  bool bDirectRead() const override;
  void _vxInitDistinctRecord() override;
  void vxInitGroup() override;
  bool _vbRegroupe() const override { return m_piHaving != nullptr || m_bAgregat || !m_tabGroupes.empty(); }
  void _vxReportCurrentSourceRecordInSnapShot() override;
  void _vxTermFill(const std::wstring& sCondition, const wchar_t* pszItem, CSnapshotThread* pclThread) override;
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) override;
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;
  void vxSetTableDesc(CTableDesc* pclNouvelle) override;
  void vxInitAfterCopy(const CSnapShot* pcl) override;
  void _vTerminate() override;
  // Copies for another context: a grouping view again, its connections
  // bound to the copy's items and to the copies of the source's item
  // values. The HAVING condition is compiled again from its SQL text for
  // the copy's description (an expression of the SQL library has no
  // reference count and no copy of its own); a condition without text, or
  // one that no longer compiles, makes the copy fail rather than give a
  // copy that keeps the groups HAVING refused.
  CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const override;
  using CSnapShot::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;

  // The plans the grouping view adds to the explanation of its query: a
  // "plan" of type "filter" whose "filter" attribute is HAVING's SQL text,
  // a "plan" of type "aggregate". Each returns the node added (one
  // reference), or the node given with a new reference when it adds none.
  INoeudXML* _vExplainHaving(INoeudXML* piNoeud) override;
  INoeudXML* __vExplainAgg(INoeudXML* piNoeud) override;

  const std::vector<STItemConnection>& tabGetConnections() const { return m_tabConnexions; }
  const std::vector<STGroupItem>& tabGetGroupItems() const { return m_tabGroupes; }
  bool bAggregate() const { return m_bAgregat; }
  // Whether COUNT and SUM of whole numbers may fold on the numbers' bytes
  // (by default); false folds every value through dynamic values.
  void SetFoldOnBytes(bool b) {
    m_bPlieOctets = b;
    m_tabRoutes.clear();
  }

  // The value of a variance or standard deviation from its sums (false:
  // no value); never negative, never NaN.
  static bool s_bVarDev(u32 eKind, const CInfoVarDev& st, double* pd);
  // The hash of a group key: the exclusive or of each non-null value's
  // h = h × 33 + byte from 5381; 0 for a key of no items.
  static unsigned int dwGroupByHashVal(const void* pKey);
  static int nGroupByCompare(const void* pA, const void* pB);
  static unsigned int dwDistinctItemHashVal(const void* pKey);
  static int nDistinctItemCompare(const void* pA, const void* pB);
  // The signature of a value's bytes: a memo (storage 12, 13, 21) of more
  // than 200 bytes sums sampled 32-bit words, any other value every whole
  // word then each remaining byte.
  static u32 s_dwSignature(const u8* pby, u32 nLongueur, const CItem* pclItem);

 private:
  void __xAddItemDataInList(CItemData* pclVue, IInfoRubrique* piColonne);
  void __xAddHavingItem(IInfoRubrique* piColonne);
  // The connected item value of a plain column of that table (as the
  // statement names it) and that name in it; null when none is.
  CItemData* __pclItemDeLaColonne(const wchar_t* pszTable, const wchar_t* pszColonne) const;
  // Whether the connected item value is a plain column of another table
  // whose name there is that one (k1.m for k2.m).
  bool __bColonneDUneAutreTable(const CItemData* pclVue, const wchar_t* pszTable, const wchar_t* pszColonne) const;
  // Finds or makes the group of the source's current record; *ppclGroupe
  // is the record to fold into: the group's held copy, or the current
  // record read from the table.
  void __xPositionOnGroupRecord(bool* pbNouveau, std::vector<CHashTableBounce*>** pptabDistinct,
                                CRecord** ppclGroupe, bool* pbTenu);
  void __xNewSingleGroup();
  // The group record just added: a held copy of it while there is room
  // for one (one reference), else null.
  CRecordQB* __xpclTiens();
  // The held records written into their records of the table and let go;
  // no group is held after.
  void __xEcritGroupesTenus();
  void __xEcritGroupeTenu(i64 llNumero, CRecordQB** ppclTenu);
  // The add of a new group's record; when memory runs out and the view
  // moves to disk, the held groups are written first.
  void __xAjouteGroupe();
  // Reads the group's record, into the fill's record while the fill runs.
  void __xLitGroupe(i64 llNumero);
  // The key of the source's current record into the probe, whose bytes
  // stay the view's from one record to the next.
  void __xFillQueryGroupByWithCurrentRecord();
  // A new group with a copy of the probe's key.
  __CQueryGroupBy* __xpstCopieSonde() const;
  void __CopyRecordFromTAToSS(bool bNouveau, std::vector<CHashTableBounce*>* ptabDistinct, CRecord* pclRecord,
                              bool bTenu);
  // The order of a MIN or MAX value against the group's (<0, 0, >0).
  int __xnCompareMinMax(const CItem* pclItemVue, CAny& v, CAny& clCourant);
  void __xModifieGroupe();
  // The road of each connection, by the kinds of its items.
  void __ResoudRoutes();
  // Folds the connection's value into the group's record on the numbers'
  // bytes; false when it leaves that road (nothing written then).
  bool __bPlieEntier(const STItemConnection& st, u8 eRoute, CRecord* pclRecord) const;
  void __xCreeDistinct(std::vector<CHashTableBounce*>* ptab) const;
  // Whether the value is new in the hash (then held in the pool).
  bool __xbDistinctNouveau(CHashTableBounce* pclHash, const u8* p, u32 n, const CItem* pclItem);
  void __xCalculateAverage();
  void __xCalculateVarDev();
  void __xHavingEvaluation();
  // DISTINCT over the groups: each row equal to an earlier one deleted,
  // once the groups are whole and HAVING has kept its own.
  void __xDistinctGroups();
  // The HAVING condition of a copy, compiled again from the original's.
  IExpEvaluable* __xpiCopieHaving(IExpEvaluable* piOriginal);
  void __FreeHashQueryGroupBy();
  static unsigned int __dwGroupByHashValCollation(const __CQueryGroupBy* pst);
  static int __nGroupByCompareCollation(const __CQueryGroupBy* a, const __CQueryGroupBy* b);
  static void __FreeGroupe(__CQueryGroupBy* pst);
  static void __FreeDistinct(std::vector<CHashTableBounce*>* ptab);
  void __ReleaseConnections();
  // The view's records by number, from the last to the first.
  i64 __llNbRecords();
  // The source record a source item value reads.
  CRecord* __pclRecordSource(const CItemData* pcl) const;
  // Sets a value into the view's record; a null one leaves the item
  // without value.
  static void __PoseValeur(CItemData* pclVue, CRecord* pclRecord, CAny* pclValeur);
  static void __SansValeur(CItemData* pclVue, CRecord* pclRecord);
  // A COUNT starts at 0.
  static void __PoseZero(CItemData* pclVue, CRecord* pclRecord);

  std::vector<STItemConnection> m_tabConnexions;
  std::vector<STGroupItem> m_tabGroupes;
  std::vector<std::vector<u32>> m_tabCompteurs;      // per AVG column, by record number - 1
  std::vector<std::vector<CInfoVarDev>> m_tabVarDev;  // per variance column, by record number - 1
  std::vector<CAny> m_tabSeparateurs;                 // per STRING_AGG column
  CHashTableBounce* m_pclGroupes = nullptr;
  IExpEvaluable* m_piHaving = nullptr;  // one reference
  bool m_bAgregat = false;
  u8* m_pbyPool = nullptr;
  u32 m_nPoolCapacite = 0;
  u32 m_nPoolUtilise = 0;
  std::vector<CHashTableBounce*> m_tabDistinctUnique;  // the distinct hashes of the single group
  i64 m_llGroupeUnique = -1;                           // the single group's record
  CRecordQB* m_pclGroupeUniqueTenu = nullptr;          // its held copy (one reference)
  u32 m_nTenus = 0;                                    // groups held
  bool m_bSansTenue = false;                           // no more groups held in this fill
  __CQueryGroupBy m_stSonde;                           // the key looked up, its bytes below
  std::vector<std::vector<u8>> m_tabSondeOctets;
  std::vector<ILocale*> m_tabSondeCollateurs;
  std::vector<u8*> m_tabSondeValeurs;
  std::vector<u32> m_tabSondeLongueurs;
  // One road a connection (kROUTE_*), resolved at the first fold of a fill.
  static constexpr u8 kROUTE_VALEUR = 0;
  static constexpr u8 kROUTE_COMPTE = 1;
  static constexpr u8 kROUTE_SOMME = 2;
  std::vector<u8> m_tabRoutes;
  bool m_bPlieOctets = true;
};

}  // namespace vj
