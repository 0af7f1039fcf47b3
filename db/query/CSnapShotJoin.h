// CSnapShotJoin and CSnapShotFusion: the views built from two sources
// (tables or views), each read in the order of its own join item.
//
// A join (access kind 8) pairs each record of the first source with every
// record of the second whose join item holds the same value (an exact
// search); a record of the first without a match gives none. Its items are
// those the join factory made: each source item is found under
// "<source>_<item>". Each record keeps the routing of the first source at
// offset 0 and of the second right after it.
//
// A fusion (access kind 7) puts records of both sources into one view:
// 128 all of them, the first's then the second's (union); 256 those whose
// value occurs in one source only (exclusive union); 512 those of the first
// whose value occurs in the second (intersection); 1024 those of the first
// whose value does not (subtraction). Each record starts with a u32 that
// says which source it comes from (1 or 2), followed by that source's
// routing (both sources route from offset 4).
//
// Both fill on the calling thread. A matching error stops the fill as a
// sub-error of 71910 (71911 for a failure that is no engine error).
//
// The language's view merge drives them through xCreeVueFusionnee: the
// operation and the sources are checked (71917 unknown operation, 71918 a
// join of a view with itself), the sort items set, the view filled.
#pragma once

#include <string>

#include "db/query/CSnapShot.h"

namespace vj {

class CSnapShotJoin : public CSnapShot {
 public:
  // Merge operations.
  static constexpr int kOP_UNION = 128;
  static constexpr int kOP_UNION_EXCLUSIVE = 256;
  static constexpr int kOP_INTERSECTION = 512;
  static constexpr int kOP_SOUSTRACTION = 1024;
  static constexpr int kOP_JOINTURE = 2048;
  // The exact search of a join value: the first match, read without lock.
  static constexpr u64 kRECHERCHE_EXACTE = 8203;

  CSnapShotJoin();
  CSnapShotJoin(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte, int nCacheMode);
  ~CSnapShotJoin() override;

  static CSnapShotJoin* pclCreateSnapShotJoin(const wchar_t* pszNom, CTable* pclTable,
                                              CDataAccessParameters* pclParametres, CContext* pclContexte, int nMode,
                                              int nCacheMode);

  int eGetAccessType() const override { return 8; }
  // One table-manager reference each.
  void SetSourceDataAccess1(CDataAccess* pcl);
  void SetSourceDataAccess2(CDataAccess* pcl);
  CDataAccess* pclGetSourceDataAccess1() const { return m_pclSource1; }
  CDataAccess* pclGetSourceDataAccess2() const { return m_pclSource2; }
  // The join items of each source by name (71905 when the source has none).
  void xSetSortItem1(const wchar_t* pszNom);
  void xSetSortItem2(const wchar_t* pszNom);
  CItemData* pclGetSortItem1() const { return m_pclJoin1; }
  CItemData* pclGetSortItem2() const { return m_pclJoin2; }
  // A merged view has no single source.
  void vSetSourceDataAccess(CDataAccess* /*pcl*/) override {}
  CDataAccess* vpclGetSourceDataAccess() const override { return nullptr; }
  // The first source's character set.
  u32 vxdwGetCharset() const override;
  // Names are mapped through the description's aliases first.
  CItemData* pclGetItemData(const wchar_t* pszNom) const override;
  using CDataAccess::pclGetItemData;

  // The checks of a merge (71917, 71918 with the view names).
  static void s_xCheckMerge(int eOperation, const wchar_t* pszPremier, const wchar_t* pszSecond);
  // Creates the view's content: the sort item (a join sorts by the first
  // source's prefixed name), the options of a view creation (0x02 keeps
  // the condition for later, 0x20 accumulates, 0x04 writes back), then the
  // fill. The creation parameter is kept for the view.
  using CSnapShot::xHCreeVue;
  virtual void xHCreeVue(const wchar_t* pszTri, const wchar_t* pszCondition, int nOptions, u32 nParametre);

  // Reading and writing through the sources: the current record of the
  // view from its sources' current records, and back; the current row
  // written back into its source records (modified in place).
  void vxInitCurrentRecordFromSource() override;
  void vxCopyCurrentRecordIntoSource() override;
  virtual void vxReportCurrentRecordInSource();

  void xInitRouting() override;
  u32 nGetRecordRoutingSizeFromSource() const override;
  void _vxSaveRecordRouting(CRecord* pclRecord) override;
  void _vxRestoreRecordRouting(const CRecord* pclRecord) override;
  std::wstring _vpzGetParsingItem() const override;
  CItemData* vxpclInitSourceFilter(const std::wstring& sCondition) override;
  void __vxSetSourceParseType(u32& nFlags, CItemData* pclParse) override;
  void _vxLockSource() override;
  void _vxUnLockSource() override;
  void _vxFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs) override;
  void _vTerminate() override;
  // Copies for another context: both sources (the copy already made of
  // each, else a new one) and their join items.
  CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const override;
  using CSnapShot::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;

 protected:
  virtual void _vxInitInternalRecordRouting();
  // What a view creation does once the sort item is set: the parameter,
  // the options' flags, then the condition kept or the view filled.
  void _xHCreeVueLocale(const wchar_t* pszCondition, int nOptions, u32 nParametre);
  // Copies the items of a source into the view's items of its prefixed
  // names (a join) or of the same names (a fusion), and back.
  void __xCopieDepuisSource(CDataAccess* pclSource, bool bPrefixe);
  void __xCopieVersSource(CDataAccess* pclSource, bool bPrefixe);
  // Adds the view's current record; a failure is the caller's.
  void _xAddCurrentRecord();
  // The source's next record on its join item.
  static void __xLit(CDataAccess* pclSource, CItemData* pclJoin, int eDirection, u32 nFlags);
  // Whether the value of the join item of a source is found in the other.
  static bool _xbValueExists(CDataAccess* pclSource, CItemData* pclJoin, CDataAccess* pclAutre, CItemData* pclAutreJoin);
  // A matching failure as sub-error 71910 (71911 with reference 25.n
  // for a failure that is no engine error).
  static void __AddMatchError(CXError* pclErreurs, const CXError* pclCause, unsigned int nReference);
  // Writes the current row of the view into one source (a view passes it
  // on to its own source).
  static void __xEcritDansSource(CDataAccess* pclSource);

  CDataAccess* m_pclSource1 = nullptr;  // one table-manager reference
  CDataAccess* m_pclSource2 = nullptr;  // one table-manager reference
  CItemData* m_pclJoin1 = nullptr;      // an item value of the first source
  CItemData* m_pclJoin2 = nullptr;      // an item value of the second source
  int m_eSourceLockType2 = 0;
};

class CSnapShotFusion final : public CSnapShotJoin {
 public:
  static constexpr u32 kROUTAGE_UNION = 4;  // the u32 that names the source

  CSnapShotFusion();
  CSnapShotFusion(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                  int nCacheMode);
  ~CSnapShotFusion() override;

  static CSnapShotFusion* pclCreateSnapShotFusion(const wchar_t* pszNom, CTable* pclTable,
                                                  CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                  int nMode, int nCacheMode);

  int eGetAccessType() const override { return 7; }
  void SetOperation(int e) { m_eOperation = static_cast<u32>(e); }
  u32 nGetOperation() const { return m_eOperation; }
  // The source a record comes from (1 or 2; 0 for none).
  static u32 s_nSourceOf(const CRecord* pclRecord);

  void xHCreeVue(const wchar_t* pszTri, const wchar_t* pszCondition, int nOptions, u32 nParametre) override;
  void vxInitCurrentRecordFromSource() override;
  void vxCopyCurrentRecordIntoSource() override;
  void vxReportCurrentRecordInSource() override;
  u32 nGetRecordRoutingSizeFromSource() const override;
  void _vxSaveRecordRouting(CRecord* pclRecord) override;
  void _vxRestoreRecordRouting(const CRecord* pclRecord) override;
  void _vxFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs) override;
  CTableAccess* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 u32 nOptions) const override;
  void vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;

 protected:
  void _vxInitInternalRecordRouting() override;

 private:
  // Reads one source in its join item's order and keeps the records whose
  // value is (bPresent) or is not found in the other source (no test
  // without an other source).
  void __xFillFrom(u32 nSource, CDataAccess* pclSource, CItemData* pclJoin, CDataAccess* pclAutre,
                   CItemData* pclAutreJoin, bool bPresent, u32 nFlags, CXError* pclErreurs);
  void __xAjouteDepuis(CDataAccess* pclSource, CXError* pclErreurs);
  CDataAccess* __pclSource(u32 n) const { return n == 1 ? m_pclSource1 : n == 2 ? m_pclSource2 : nullptr; }

  u32 m_eOperation = kOP_UNION;
  u32 m_nSourceCourante = 0;  // the source of the record being added
};

}  // namespace vj
