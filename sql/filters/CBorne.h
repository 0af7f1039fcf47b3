// CBorne: the bound that one comparison of a WHERE condition puts on one
// column (or one full-text search of a MATCH puts on its index): the column
// node, the expressions of its minimum and maximum (each optional, one
// counted reference each), the operators of the two sides (13 ">", 14 ">=",
// 9 "=" or 22 IN for the lower side; 11 "<", 12 "<=" or 9 "=" for the
// upper side; 33 no bound on that side), a cached estimate of the records
// it selects, the range of the pre-filter it belongs to, and its flags.
//
// A side prepared for trailing spaces keeps its prepared value here (flag
// 4 for the minimum, 8 for the maximum): the value expressions are shared
// between bounds and their clones, so the prepared value is not written
// into them.
//
// Ownership: not counted; the array that holds a bound owns it.
#pragma once

#include "sql/expressions/COpColonne.h"
#include "util/any/CAny.h"
#include <cstddef>
#include <vector>

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class IDataAccess;
class IItemData;
class COpIn;
class IOpFullTextQB;
struct STDoubleAny;

class CBorne {
 public:
  // Flags.
  static constexpr u8 kCONSTANTE = 1;   // the value side is known without the other tables
  static constexpr u8 kJOINTURE = 2;    // a column compared with a column of another table
  static constexpr u8 kMIN_PREPARE = 4;  // the minimum is the prepared value kept here
  static constexpr u8 kMAX_PREPARE = 8;
  static constexpr u8 kSTAT = 16;       // the cached estimate is valid
  static constexpr u8 kSUR_CLE = 32;    // the bound is on a key of the table
  // No bound on a side.
  static constexpr eOPEXPRESSION kAUCUN = 33;

  // A bound on the column node (one reference; null: none), no side yet,
  // flags 1.
  explicit CBorne(COpColonne* pclColonne);
  // A full-text bound on the search (one reference): flags 1 and 32.
  explicit CBorne(IOpFullTextQB* piFullText);
  CBorne(const CBorne&) = delete;
  CBorne& operator=(const CBorne&) = delete;
  virtual ~CBorne();
  // A statement's planner makes one a bound of a condition, freed at its end:
  // blocks of the class's own size come from the library's recycler (at most
  // kMAX_BORNES_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_BORNES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- Fields.
  COpColonne* pclGetColonne() const { return m_pclColonne; }
  IOpFullTextQB* piGetFullText() const { return m_piFullText; }
  COpExpression* pclGetMin() const { return m_pclMin; }
  COpExpression* pclGetMax() const { return m_pclMax; }
  eOPEXPRESSION eGetOpMin() const { return m_eOpMin; }
  eOPEXPRESSION eGetOpMax() const { return m_eOpMax; }
  i64 llGetStat() const { return m_llStat; }
  void SetStat(i64 ll) {
    m_llStat = ll;
    m_byFlags |= kSTAT;
  }
  int nGetPlage() const { return m_nPlage; }
  void SetPlage(int n) { m_nPlage = n; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlags(u8 by) { m_byFlags = by; }
  bool bFlag(u8 by) const { return (m_byFlags & by) != 0; }
  void AjouteFlags(u8 by) { m_byFlags |= by; }
  // A digest of what operator== compares: two equal bounds have the same
  // one (the column's name, the operators, and of each side the kind of
  // its expression, and for a literal its value's type and an integer
  // value). Kept by CalculeSignature until the bound changes; the
  // clean-up of useless ranges pairs only ranges whose bounds may match.
  void CalculeSignature();
  u64 nGetSignature() const { return m_nSignature; }
  void RetireFlags(u8 by) { m_byFlags &= static_cast<u8>(~by); }
  bool bIsIn() const { return m_eOpMin == op::kIN; }
  bool bIsEgalite() const { return m_eOpMin == op::kEGAL && m_eOpMax == op::kEGAL; }
  // An equality with a known integer value on a column not of text: *pn
  // gets the value. Two such bounds of different values never unite.
  bool bEgaliteEntiere(long long* pn);

  // A side: its expression (one reference taken, the old one released)
  // and its operator.
  void SetMin(COpExpression* pcl, eOPEXPRESSION eOp) {
    __Remplace(&m_pclMin, pcl), m_eOpMin = eOp;
    m_bMinCalcule = s_bCalculee(pcl);
  }
  void SetMax(COpExpression* pcl, eOPEXPRESSION eOp) {
    __Remplace(&m_pclMax, pcl), m_eOpMax = eOp;
    m_bMaxCalcule = s_bCalculee(pcl);
  }
  // The value of a side prepared for trailing spaces (flag 4 or 8 set).
  bool bMinPrepare() const { return bFlag(kMIN_PREPARE); }
  bool bMaxPrepare() const { return bFlag(kMAX_PREPARE); }
  const CAny& clGetMinPrepare() const { return m_clMinPrepare; }
  const CAny& clGetMaxPrepare() const { return m_clMaxPrepare; }
  void SetMinPrepare(const CAny& cl) {
    m_clMinPrepare = cl;
    m_byFlags |= kMIN_PREPARE;
  }
  void SetMaxPrepare(const CAny& cl) {
    m_clMaxPrepare = cl;
    m_byFlags |= kMAX_PREPARE;
  }
  // The value a side stands for: the prepared one, else the expression's
  // (evaluated when bEvalue); null when none.
  // A join's sides computed from the other tables' columns evaluated
  // again, their nodes keeping the values for those who read them without
  // evaluating (a composite key's conditions, the ranges' comparisons).
  void xEvalueCotesCalcules() {
    if ((m_byFlags & kJOINTURE) != 0 && (m_bMinCalcule || m_bMaxCalcule)) __xEvalueCotesCalcules();
  }
  CAny* pclGetValeurMin(bool bEvalue);
  CAny* pclGetValeurMax(bool bEvalue);

  // ---- Names.
  // The column's name; for a full-text bound the search's name.
  const wchar_t* pszGetNomColonne() const;
  // Both full-text on the same search, or both on columns of names equal
  // ignoring case and accents.
  bool bCompareNomColonne(const CBorne& other) const;
  // Both on the same item of a data access when both are bound, else the
  // column nodes' equality.
  bool bSameColonne(const CBorne& other) const;
  // The column is bound to that item, or, unbound, names it (case ignored).
  bool bUseColonne(IItemData* piItem) const;
  // The case- and accent-free hash of the name; the search's address for a
  // full-text bound.
  u32 dwGetHashNomColonne() const;
  // Whether the bound is on a key of the access (flag 32, settled once).
  bool bOnKey(IDataAccess* piAcces);

  // ---- Estimates.
  // The cached estimate (flag 16), else a heuristic one: the search's own
  // count; 1 for an equality on a unique key; D / (N - D) for another
  // equality (D duplicates, N records, 0 <= D < N); else the table's
  // record count. Does not set flag 16.
  i64 llGetHeuristiqueStat(IDataAccess* piAcces) const;

  // ---- IN lists: the values of the IN node (COpIn). For NOT IN one
  // more: the gaps around the sorted values.
  int nGetNbSousBorneIn() const;
  CBorne* pclGetSousBorneIn(int i) const;
  void RempliSousBorneIn(CBorne* pclCible, int i) const;

  // ---- Copies and comparisons.
  // A copy of every field and flag, expressions and column shared.
  CBorne* pclGetClone() const;
  // Same column expression (both none, or equal), same value expressions
  // (both missing, or equal), same operators.
  bool operator==(const CBorne& other) const;

  // The two sides in the key's stored form: evaluated (or prepared), then
  // converted by the bound item (option 1 for the upper value of a LIKE
  // prefix on the maximum, and on the minimum with bPourTexte; else 32
  // with the column's key-conversion mark, else 0). A side without value
  // leaves its output untouched.
  void ConvertBorne(IDataAccess* piAcces, CAny* pclMin, CAny* pclMax, bool bPourTexte);
  // An equality (one expression for both sides, no LIKE prefix, neither
  // side prepared, a bound item): its key form made once into *pclSortie,
  // both sides being that value, and true answered; ConvertBorne would
  // write it on both. The value is pclValeurEvaluee when the expression is
  // a column that the caller has just evaluated through
  // pclGetValeurMin(true) (a join's outer value: the same read again),
  // else evaluated here. False, and nothing done, for any other bound.
  bool bConvertBorneEgalite(CAny* pclSortie, CAny* pclValeurEvaluee);
  // Whether a side (not prepared) is the literal NULL: a comparison with
  // it holds for no record (b > NULL, b BETWEEN NULL AND 3).
  bool bCoteNulLitteral() const;
  // Whether the minimum (or maximum) is a value with a fraction that the
  // integer key of the column truncates: its bound then includes the
  // truncated value.
  bool bFractionTronquee(bool bMax);
  // Where the minimum (or maximum) lies against the range of the column's
  // integer key kind (COpLitteral::s_nHorsPlage): -1 below, 1 above, 0
  // within or not such a key. pclValeur: the side's value already read (a
  // join's outer value), else the side is evaluated.
  int nHorsPlage(bool bMax, const CAny* pclValeur = nullptr);
  // Both sides are the one literal of an equality, neither prepared nor
  // computed, the literal no LIKE's upper bound: each side's value is the
  // literal's own value (the same answer, the same object), so what is
  // asked of one side's value holds for the other (nHorsPlage).
  bool bCotesUnLitteral() const;
  // a below b, a null value standing for minus infinity on a minimum side
  // and plus infinity on a maximum side; the comparisons of the column.
  bool __bInferieur(CAny* a, bool bAMax, CAny* b, bool bBMax, bool bStrict);
  // Widens this bound to cover the other one when they overlap or touch;
  // the value pairs receive the key forms of text bounds (filled once).
  bool bUnion(CBorne* pclAutre, STDoubleAny* pstThis, STDoubleAny* pstAutre);

  // ---- Context copy.
  virtual void vxCopyContext(CContext* pclContexte, CBorne* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CBorne* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   unsigned nFlags);
  // Each source bound in order: its copy from the map, else its own copy,
  // inserted at the same index (the target array owns them).
  static void xCopyArrayCBorne(std::vector<CBorne*>* ptabCible, const std::vector<CBorne*>* ptabSource,
                               CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags);
  // Removes pclCopie's entry from the map when it names it (a failed copy).
  static void s_OublieCopie(CBorne* pclSource, CBorne* pclCopie, CHashTableBounce* pclCopies);

 private:
  CBorne() = default;
  static void __Remplace(COpExpression** ppcl, COpExpression* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    if (*ppcl != nullptr) (*ppcl)->dwRelease();
    *ppcl = pcl;
  }
  void __SetFullText(IOpFullTextQB* pi);
  COpIn* __pclIn() const;
  unsigned __nConversion(IItemData* piItem);
  // A value computed from columns (a.id + 10, UPPER(a.t)), not a column,
  // a literal, a parameter, a sub-query or a condition.
  static bool s_bCalculee(const COpExpression* pcl);
  void __xEvalueCotesCalcules();
  // A side's value now (pclEvalueAndGetValeur, or SupLike for a maximum);
  // a join's computed side evaluated again (__pclEvalueCalcule).
  CAny* __pclEvalue(COpExpression* pcl, bool bSupLike) {
    if ((m_byFlags & kJOINTURE) != 0 && (pcl == m_pclMin ? m_bMinCalcule : m_bMaxCalcule))
      return __pclEvalueCalcule(pcl);
    return bSupLike ? pcl->pclEvalueAndGetValeurSupLike() : pcl->pclEvalueAndGetValeur();
  }
  CAny* __pclEvalueCalcule(COpExpression* pcl);

  COpColonne* m_pclColonne = nullptr;
  IOpFullTextQB* m_piFullText = nullptr;
  COpExpression* m_pclMin = nullptr;
  COpExpression* m_pclMax = nullptr;
  eOPEXPRESSION m_eOpMin = kAUCUN;
  eOPEXPRESSION m_eOpMax = kAUCUN;
  i64 m_llStat = 0;
  int m_nPlage = 0;
  u8 m_byFlags = kCONSTANTE;
  u64 m_nSignature = 0;
  CAny m_clMinPrepare;
  CAny m_clMaxPrepare;
  // The last values of the sides computed from the other tables' columns.
  CAny m_clCalculMin;
  CAny m_clCalculMax;
  bool m_bMinCalcule = false;  // s_bCalculee of the side
  bool m_bMaxCalcule = false;
  // Whether the item of the key, the last asked, is composite.
  IItemData* m_piItemConnu = nullptr;
  bool m_bItemCompose = false;
};

// The two sides of a bound in key form, filled on demand by bUnion.
struct STDoubleAny {
  CAny clMin;
  CAny clMax;
  bool bRempli = false;
};

// The smallest key (an empty binary value) and the largest (a non-empty
// binary value of 0xFF bytes).
bool bIsMinKey(const CAny* pcl);
bool bIsMaxKey(const CAny* pcl);

}  // namespace vj
