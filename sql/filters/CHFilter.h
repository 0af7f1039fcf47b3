// CHFilter: the language's filter on one table (HFiltre) as the key-range
// filter holds it: a key with a minimum and a maximum (its interval part,
// an open side null), an optional condition written like a WHERE clause
// with its pre-filter, and the switch of HActiveFiltre / HDesactiveFiltre.
// It covers all keys when neither bound restricts the key (both open, or
// the smallest and the largest key).
//
// The condition text is parsed as a condition alone into the parser's
// filter statement, whose only table is the filtered one, bound by the
// filter binder and turned into its analysis form. A text that does not
// parse (reference 2.1), that names a column the table lacks (2.2) or that
// holds no condition (2.3) is refused with 56000001. The condition can also
// be given as an expression (xSetCondition).
//
// Ownership: counted through its interval part (CInterval); the condition
// and the filter statement its nodes belong to are counted references.
// Threads: as the filter that holds it.
#pragma once

#include "include/IHFilter.h"
#include "sql/filters/CInterval.h"
#include "util/strings/CXYString.h"

namespace vj {

class CCommandeSqlWhere;
class CConditionSimple;
class COpExpression;
class IDataAccess;
class ITableManager;

class CHFilter : public IHFilter, public CInterval {
 public:
  CHFilter() = default;
  CHFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) : m_piAcces(piAcces), m_piGestionnaire(piGestionnaire) {}
  ~CHFilter() override;

  // ---- IHFilter.
  CXYString<wchar_t> clGetConditionPlus() const override { return m_sCondition; }
  const wchar_t* pszGetNomCle() const override { return m_sCle.pszGet(); }
  ISQLInterval* piGetThisInterval() override { return this; }
  // Active only when enabled and its interval is active.
  bool bIsActif() override { return m_bActive && CInterval::bIsActif(); }

  // Key and bounds (null: open), with an optional condition.
  void xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
             const CXYString<wchar_t>& sCondition, int nOptions);
  // A condition only; the key may be null.
  void xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle);
  // The condition as an expression (one reference taken), as the parse
  // would give it: bound to the access, in disjunctive form, with its
  // pre-filter in one-key mode; the key becomes its browse key unless the
  // condition cannot hold.
  void xSetCondition(COpExpression* pclExpression, const wchar_t* pszTexte, const wchar_t* pszCle);

  CConditionSimple* pclGetConditionSimple() const { return m_pclCondition; }
  bool bDescendantKey() const;
  bool bCouvreTout() const { return m_bCouvreTout; }
  bool bActive() const { return m_bActive; }
  void SetActive(bool b) { m_bActive = b; }
  IDataAccess* piGetDataAccess() const { return m_piAcces; }

  // ---- Context copy.
  using CInterval::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CHFilter* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CInterval* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                              unsigned nFlags) override;

 private:
  void _xReset();
  void _xCreatePreFilter(const CXYString<wchar_t>& sTexte, int nOptions, const wchar_t* pszCle);
  // The condition of the text in its analysis form (no reference for the
  // caller: the filter statement, kept in m_pclRequete, holds it).
  COpExpression* _xpclGetExpressionFiltre(const CXYString<wchar_t>& sTexte, int nOptions);
  void __SupprimeFiltreInutile();

  CXYString<wchar_t> m_sCondition;
  CXYString<wchar_t> m_sCle;
  IDataAccess* m_piAcces = nullptr;
  CConditionSimple* m_pclCondition = nullptr;
  CCommandeSqlWhere* m_pclRequete = nullptr;
  ITableManager* m_piGestionnaire = nullptr;
  bool m_bActive = false;
  bool m_bCouvreTout = false;
};

}  // namespace vj
