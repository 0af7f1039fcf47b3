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
    // A held group's COUNT and SUM values kept as numbers between its
    // records (m_tabPlis' values from nPlis on), written into its held
    // record when it is written or leaves that road; bPlis: they are its.
    u32 nPlis = UINT32_MAX;
    bool bPlis = false;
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
  // and groups of whole-number GROUP BY values be found by those values
  // (by default); false folds every value through dynamic values and finds
  // every group by its key's bytes.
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
  // Whether every GROUP BY value of this fill is a whole number whose key
  // is its bytes (decided at the fill's first look-up): its groups are then
  // found by the values read, without the probe's bytes and hash.
  bool __bSondeEntiers();
  // The source's current record's GROUP BY values (and which are defined)
  // into m_tabSondeEntiers and m_nSondeDefinis; their mix.
  u64 __nLitSondeEntiers();
  // The group of those values, or null.
  __CQueryGroupBy* __pstTrouveEntiers(u64 nMelange) const;
  // Whether the group's key is those values.
  bool __bMemesEntiers(const __CQueryGroupBy& st) const;
  // Room for one more group among those found by their values.
  void __xReserveEntiers();
  // The new group of those values (room reserved), found by them from now.
  void __AjouteEntiers(u64 nMelange, __CQueryGroupBy* pst);
  // From the connection nDepuis on (the earlier ones folded already).
  void __CopyRecordFromTAToSS(bool bNouveau, std::vector<CHashTableBounce*>* ptabDistinct, CRecord* pclRecord,
                              bool bTenu, std::size_t nDepuis = 0);
  // A held group's COUNT and SUM values read from its record once each is
  // defined there, to be folded as numbers from its next record on.
  void __ChargePlis(__CQueryGroupBy& st);
  // Folds the source's current record into the group's kept values; the
  // index in m_tabPlis of the first it could not (the values before it
  // folded), m_tabPlis.size() when all were.
  std::size_t __nPlieValeurs(const __CQueryGroupBy& st);
  // The kept values written into the group's held record, no longer kept.
  void __EcritPlis(__CQueryGroupBy& st);
  // The order of a MIN or MAX value against the group's (<0, 0, >0).
  int __xnCompareMinMax(const CItem* pclItemVue, CAny& v, CAny& clCourant);
  void __xModifieGroupe();
  // The road of each connection, by the kinds of its items; and the one
  // access a row's GROUP BY values and folded values are all read from,
  // when they are (m_pclAccesLigne).
  void __ResoudRoutes();
  // A row of a held group found by its whole numbers, whose every COUNT
  // and SUM folds as a kept number, folded from the one record of
  // m_pclAccesLigne read once; false, the kept values as they were, for
  // any other row (a new group, one not held or not kept as numbers, a
  // value out of its item's range), which the general road then takes
  // whole (with the look-up made, when it was made).
  bool __bPlieLigneEntiers();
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
  // The groups of whole-number GROUP BY values by the values' mix: open
  // addressing over a power of two of places (a null group: a free place),
  // at most half of them taken; forgotten with the groups' hash.
  struct STGroupeEntiers {
    u64 nMelange = 0;
    __CQueryGroupBy* pst = nullptr;
  };
  static constexpr u8 kSONDE_A_DECIDER = 0;
  static constexpr u8 kSONDE_ENTIERS = 1;
  static constexpr u8 kSONDE_OCTETS = 2;
  u8 m_eSondeEntiers = kSONDE_A_DECIDER;
  std::vector<STGroupeEntiers> m_tabGroupesEntiers;
  std::size_t m_nGroupesEntiers = 0;
  std::vector<i64> m_tabSondeEntiers;  // per GROUP BY value, 0 when not defined
  u64 m_nSondeDefinis = 0;             // bit i: the value i defined
  // The group the last look-up found or made (null: the single group).
  __CQueryGroupBy* m_pstGroupeLu = nullptr;
  // When every connection is a COUNT or SUM on whole numbers or a plain
  // column (resolved with the roads), those COUNT and SUM in order; their
  // values kept, nPlis' of each held group; else none.
  struct STPli {
    std::size_t nConnexion = 0;
    u8 eRoute = kROUTE_VALEUR;
    bool b4 = false;  // the view's item of 4 bytes, else 8
    const CItem* pclItemVue = nullptr;
    CItemData* pclSource = nullptr;  // none: COUNT(*)
    const CItem* pclItemSource = nullptr;
    CRecordQB::STLectureEntier stLecture;  // pclItemSource's, on m_pclAccesLigne's road
  };
  std::vector<STPli> m_tabPlis;
  std::vector<i64> m_tabPlisValeurs;
  // The access whose current record holds every GROUP BY value and every
  // folded value of m_tabPlis (resolved with the roads), else null.
  const CDataAccess* m_pclAccesLigne = nullptr;
  // With it, each GROUP BY value's read planned (m_tabGroupes' order).
  std::vector<CRecordQB::STLectureEntier> m_tabLecturesGroupes;
  // The look-up __bPlieLigneEntiers made of a row it left to the general
  // road (m_tabSondeEntiers and m_nSondeDefinis read, their mix, the group
  // found or null), taken by that road's look-up of the same row.
  bool m_bSondeLue = false;
  u64 m_nMelangeLu = 0;
  __CQueryGroupBy* m_pstSondeLue = nullptr;
  // The most COUNT and SUM a row folds on __bPlieLigneEntiers' road.
  static constexpr std::size_t kPLIS_LIGNE = 16;
};

}  // namespace vj
