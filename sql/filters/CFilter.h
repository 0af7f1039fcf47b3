// CFilter: the key-range filter that the SQL library hands to the engine to
// restrict the browse of one table. It holds the conditions on that table,
// each with its pre-filter (CPreFilter); it chooses the key to browse (the
// parse key), turns the bounds of the current range of the chosen
// condition's pre-filter into key intervals (CInterval) that the engine
// walks, moves from range to range when a pre-filter has several (an OR or
// an IN over the key), checks on each record read what the intervals do not
// express, and saves and restores its position for the engine. The
// language's filter of the table (HFiltre) joins it as a CHFilter: its
// interval is intersected with the SQL intervals and its condition joins
// the conditions.
//
// Ownership: counted (AddRef / Release, the creator holds the first
// reference); the conditions, intervals, language filter and saved
// positions are counted references; the data access and table manager are
// not owned. Threads: one engine context uses a filter at a time; another
// context works on its copy (vxpiCopyContext).
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "include/ISQLFilter.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CBorne;
class CConditionSimple;
class CContext;
class CHFilter;
class CInterval;
class IItem;
class IItemData;
class ITableManager;
struct STInfoFichier;
template <typename T>
class CTTableau;

// A filter's parse key: its name and a mark that every write gives anew,
// drawn from one count of the process, so that no two writes of any
// filter's key share a mark. The engine, which compares the key's name with
// its own at each outer record of a join, tells it unchanged by the mark.
class CCleFiltre {
 public:
  CCleFiltre() noexcept : m_nMarque(s_nMarqueNeuve()) {}
  CCleFiltre(const CCleFiltre&) = delete;
  CCleFiltre& operator=(const CCleFiltre& cl) { return *this = cl.m_s; }
  CCleFiltre& operator=(const CXYString<wchar_t>& s) {
    m_s = s;
    m_nMarque = s_nMarqueNeuve();
    return *this;
  }
  const wchar_t* pszGet() const noexcept { return m_s.pszGet(); }
  bool bEstVide() const noexcept { return m_s.bEstVide(); }
  const CXYString<wchar_t>& sGet() const noexcept { return m_s; }
  u64 nGetMarque() const noexcept { return m_nMarque; }

 private:
  static u64 s_nMarqueNeuve() noexcept;
  CXYString<wchar_t> m_s;
  u64 m_nMarque;
};

class CFilter : public ISQLFilter {
 public:
  static constexpr int kORDRE_ASCENDANT = 1010;
  static constexpr int kORDRE_DESCENDANT = 1011;

  CFilter() { __PrendListes(); }
  explicit CFilter(ITableManager* piGestionnaire) : m_piGestionnaire(piGestionnaire) { __PrendListes(); }
  CFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) : m_piAcces(piAcces), m_piGestionnaire(piGestionnaire) {
    __PrendListes();
  }
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;
  virtual ~CFilter();
  // A statement's planner makes one a table access it filters, freed at its
  // end: blocks of the class's own size come from the library's recycler (at
  // most kMAX_FILTRES_LIBRES kept), a derived object's of another size from
  // the heap.
  static constexpr std::size_t kMAX_FILTRES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- IStdVersion.
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }

  // ---- ISQLFilter.
  int AddRef() override { return ++m_nRef; }
  int Release() override;
  void xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle) override;
  void xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
             const CXYString<wchar_t>& sCondition, int nOptions) override;
  const wchar_t* pszGetParseKey() override { return m_sCle.pszGet(); }
  int eGetOrder() override { return m_eOrdre; }
  const stTabInterval* pclGetTabInterval() override;
  bool bDuplicateRecord() override;
  int nGetNbPlage() override;
  int nGetPlageEnCours() override;
  void xPremierePlage() override;
  void xDernierePlage() override;
  bool xbPlageSuivante() override;
  bool xbPlagePrecedente() override;
  void xReset(bool bComplet) override;
  bool bAucunEnreg() override { return m_bAucunEnreg; }
  bool xbEvalue(bool bForce) override;
  void xSetParseKey(const wchar_t* pszCle) override;
  bool bRepositionneDansPlage(ISQLFilter* piAncien, const CAny* pclValeurCle, u32* pnIntervalle) override;
  void SwitchFilter(const wchar_t* pszCle, bool bActif) override;
  int xnSauvePosition() override;
  void xRestaurePosition(int nPosition, bool bLibere) override;
  ISQLFilter* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) override;
  bool bGetInterfaceHashReference(ISQLFilter** ppiCopie, CHashTableBounce* pclCopies, u32 nFlags) override;
  void AddRefPosition(int nPosition) override;
  void ReleasePosition(int nPosition) override { ReleasePosition(nPosition, 1); }
  void GetSQLCode(CXYString<wchar_t>* psCode, IDataAccess* piAcces) override;
  int vnIgnoreCondition(IDataAccess* piAcces) override;
  void vRemplitTabItemDataRestant() override;
  u64 nGetMarqueCle() override { return m_sCle.nGetMarque(); }
  IHFilter* piGetHFilter() override;
  int nGetNbInterval() override { return static_cast<int>(m_tabIntervalles.size()); }
  void xChangePlage(int nPlage) override;
  bool bConditionDansFiltre() override;
  bool bPlageVide() override;
  void xLiberePosition_OBSOLETE(int) override {}
  int nGetVersionInterface() override { return 1; }
  void ReleasePosition(int nPosition, int nNombre) override;
  // Shares (n held here) or copies the source's saved position n.
  void AddRefPositionCopyOfContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   ISQLFilter* piSource, int nPosition) override;
  u32 dwGetIdFromObject() override;
  // Whether the parse key delivers the records in the order of the sort
  // item; *peOrdre becomes 1011 when the order is the reverse one.
  bool vbParseKeyHasSameOrder(IItemData* piCle, IItem* piTri, int* peOrdre) override;

  // ---- The rest of the filter's operations.
  bool bIsKeyForced() const { return m_bCleForcee; }
  // Prepares a bound's text sides for the trailing spaces of its item:
  // completed to the item's length for a padded item, trimmed when the
  // value comes from a padded item.
  static void PrepareBorneAvecEspace(CBorne* pcl);

  // The SQL form: takes the array of conditions (counted) and prepares the
  // first condition's pre-filter unless in join mode.
  void xInit(std::vector<CConditionSimple*>* ptabConditions, IDataAccess* piAcces, bool bJointure,
             const wchar_t* pszCle, int eOrdre, bool bSansStat, CTTableau<STInfoFichier*>* ptabFichiers);

  // A new empty array of conditions for xInit: the last array a filter of
  // this thread let go, emptied, else one in the room of an array let go
  // before (a statement's planner makes one of one condition and its
  // filter lets it go at its end).
  static std::vector<CConditionSimple*>* s_ptabNouvellesConditions();

  const std::vector<CConditionSimple*>* ptabGetConditions() const { return m_ptabConditions; }
  int nGetConditionChoisie() const { return m_nChoisie; }
  CHFilter* pclGetHFilter() const { return m_pclHFilter; }

  // ---- Context copy.
  virtual void vxCopyContext(CContext* pclContexte, CFilter* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CFilter* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                    unsigned nFlags);

 private:
  // A saved position: its range, language filter and intervals (counted),
  // and its users.
  struct CContextFilter {
    int nPlage = 0;
    CHFilter* pclHFilter = nullptr;
    std::vector<ISQLInterval*> tabIntervalles;
    int nUtilisateurs = 0;
  };
  // A range already walked: its number, parse key and intervals.
  struct STInfoPlageRef {
    int nPlage = 0;
    CXYString<wchar_t> sCle;
    std::vector<ISQLInterval*> tabIntervalles;
  };

  class CPreFilter* __pclPreFilterMultiPlage() const;
  void __xModifParamFilter(bool bVerifSeule);
  bool __bChercheCleParcours();
  void __xBuildTabInterval();
  void __xAjouteHFiltreDansTabInterval(CHFilter* pclHFilter);
  bool __bFusionInterval(CInterval* a, CInterval* b);
  void __VerifConditionInverseDansFiltre();
  void __VerifConditionJointureInverse();
  void __LibereIntervalles();
  void __AjouteInfoPlageEnCours();
  bool __bPlageEquivalente() const;
  void __VidePlagesVisitees();
  bool __bEvalueHFilter();
  bool __bEvalueCondition(class COpExpression* pclExpression);
  void __xInitHFilter(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                      const CXYString<wchar_t>& sCondition, int nOptions, bool bBornes);
  void __RetireConditionHFilter();
  void __AjouteConditionHFilter();
  void __xResetPreFilter(CConditionSimple* pclCondition, bool bComplet);
  bool __bPlageSuivanteVisitee(bool bSuivante);
  void __LiberePosition(CContextFilter* pcl);
  bool __bActifHFilter() const;
  // Whether the one interval just built from the bound (of the chosen
  // pre-filter's range [nDebut, nFin)) holds the filter's one condition
  // exactly: see m_bConditionDansIntervalle. pclJoint: a join bound's
  // outer value as the build read it; bEgalite: its equality converted as
  // one value.
  bool __bConditionDansIntervalle(CPreFilter* pclPre, int nDebut, int nFin, CBorne* pclBorne, CAny* pclJoint,
                                  bool bEgalite);
  // What of the above depends on no value: one condition, one range of one
  // bound, one interval, the bound's column a simple key of an integer
  // type (*ppiCle, its range *pnMin to *pnMax).
  bool __bFormeDansIntervalle(CPreFilter* pclPre, int nDebut, int nFin, CBorne* pclBorne, IItemData** ppiCle,
                              long long* pnMin, long long* pnMax) const;
  // Whether the preparation for trailing spaces acts on the bound: by the
  // kinds of its column and of its upper side alone (*pbCompatible: the
  // column's completes, *pnTaille to its length), not by their values.
  static bool __bEspaceDeBorne(CBorne* pcl, bool* pbCompatible, int* pnTaille);
  // A reset's road for the form m_stJointure keeps: the one interval takes
  // the bound's new outer value as the build would make it, in place;
  // false (nothing the build would not redo changed) when anything else
  // differs, or the value is null, past the key's range or not converted
  // as one value: the caller builds.
  bool __bRafraichitJointure();
  // Whether a bound's column name is the browse key's: the very string
  // the reset's choice of the key just found of its characters, or the
  // same name compared.
  bool __bColonneDeLaCle(const wchar_t* pszColonne) const;

  std::atomic<int> m_nRef{0};
  std::vector<CConditionSimple*>* m_ptabConditions = nullptr;
  std::vector<CConditionSimple*> m_tabIgnorees;
  int m_nChoisie = -1;
  std::vector<ISQLInterval*> m_tabIntervalles;
  // An interval of the last build that nobody else held, kept with its
  // values (their room serves again) for the next build: a join's filter
  // is built again at each outer record. One reference; null: none.
  CInterval* m_pclReserve = nullptr;
  // The reserve, else a new interval (its values the empty rooms the
  // thread's last ended filter kept); one reference, the caller's.
  CInterval* __pclIntervalleNeuf();
  std::vector<ISQLInterval*> m_tabPointeurs;
  // The intervals' two lists take the rooms of the thread's last filters'
  // and give theirs back at the end (a statement's planner makes a filter
  // and frees it at its end).
  void __PrendListes() noexcept;
  // The array of conditions let go: each released, the array kept empty
  // for the thread's next one, else its room kept and the array deleted.
  void __LibereConditions() noexcept;
  stTabInterval m_stTab;
  CCleFiltre m_sCle;
  int m_eOrdre = kORDRE_ASCENDANT;
  IDataAccess* m_piAcces = nullptr;
  std::vector<std::pair<IItemData*, int>> m_tabItems;
  bool m_bJointure = false;
  bool m_bAucunEnreg = false;
  ITableManager* m_piGestionnaire = nullptr;
  CHFilter* m_pclHFilter = nullptr;
  std::vector<CContextFilter*> m_tabPositions;  // by number; null: a free number
  bool m_bCleForcee = false;
  // The string the last choice of the browse key found of the key's
  // characters (m_sCle unwritten), set by that choice and cleared by the
  // reset before it: its refresh's test of the bound's column.
  const wchar_t* m_pszCleVue = nullptr;
  CTTableau<STInfoFichier*>* m_ptabFichiers = nullptr;
  bool m_bSansStat = false;  // the pre-filters made later count no records either
  std::vector<STInfoPlageRef> m_tabVisitees;
  u32 m_dwId = 0;
  // The last build's one interval holds the one condition exactly: the
  // condition is comparisons (=, <, <=, >, >=, joined by AND) of the parse
  // key's item, a simple key of an integer type, with integer literals it
  // holds, or one equality with a column of another access whose value at
  // the build was an integer the key holds; no language filter. A record
  // whose key lies in that interval, its value defined, satisfies the
  // condition. Cleared when the intervals go.
  bool m_bConditionDansIntervalle = false;
  // The intervals were handed out (pclGetTabInterval) since they were last
  // built or restored: the engine's key bounds are theirs, not those of an
  // interval before.
  bool m_bIntervallesLus = false;
  // The last build's one interval came from a join's equality of the parse
  // key, both sides the outer value, no language filter, one condition of
  // one range of one bound, whose kinds the space preparation does not
  // touch: what a reset needs to make it again from the next outer value
  // alone (while nobody else holds it). The pointers are not counted (the
  // filter holds the condition, which holds the rest); they are compared
  // again before use. Cleared when the intervals go or the conditions
  // change.
  struct STJointureSimple {
    bool bValide = false;
    CConditionSimple* pclCondition = nullptr;
    CPreFilter* pclPre = nullptr;
    CBorne* pclBorne = nullptr;
    int nDebut = 0;
    CInterval* pclIntervalle = nullptr;
    // The value-free part of m_bConditionDansIntervalle, and the key's range.
    bool bForme = false;
    long long nMin = 0;
    long long nMax = 0;
  };
  STJointureSimple m_stJointure;
};

// Some bound of the array fixes the item to one literal (an equality whose
// two sides are the same literal, not the upper value of a LIKE prefix):
// the item does not change the order.
bool __bCanIgnoreCompForSort(const std::vector<CBorne*>& tabBornes, IItemData* piItem);

}  // namespace vj
