// CPreFilter: the pre-filter of one condition's expression on one table:
// the key ranges its comparisons allow. This form records what it is given
// and searches nothing yet: every column it is told of gets an unbounded
// range, xLanceRecherche leaves the ranges unbounded and chooses no key,
// and the condition is then checked record by record.
//
// Ownership: one counted reference on the expression and one holder of its
// statement, given back by the destructor; the ranges (CInterval) are
// counted, one reference each.
#pragma once

#include <vector>

#include "util/containers/CTTableau.h"
#include "util/strings/CXYString.h"

namespace vj {

class CInterval;
class COpExpression;
class ICommandeForOp;
class IDataAccess;

class CPreFilter {
 public:
  // In order: the condition's second mode flag, its first mode flag and its
  // join flag.
  CPreFilter(COpExpression* pclExpression, bool bMode2, bool bMode1, bool bJointure);
  CPreFilter(const CPreFilter&) = delete;
  CPreFilter& operator=(const CPreFilter&) = delete;
  ~CPreFilter();

  COpExpression* pclGetExpression() const { return m_pclExpression; }
  bool bGetMode1() const { return m_bMode1; }
  bool bGetMode2() const { return m_bMode2; }
  bool bGetJointure() const { return m_bJointure; }
  // The expression has no parameter (fixed at construction).
  bool bHasConditionInverse() const { return m_bConditionInverse; }

  // An unbounded range for the column (once per name, case ignored).
  void AjouteBorneInfinie(const wchar_t* pszColonne);
  // The columns given an unbounded range, in order.
  const std::vector<CXYString<wchar_t>>& tabGetColonnesInfinies() const { return m_tabInfinies; }

  // Computes the ranges on the access (key name or none): here one
  // unbounded active range, and no key.
  void xLanceRecherche(IDataAccess* piAcces, const wchar_t* pszCle);
  int nGetNbRecherches() const { return m_nRecherches; }
  // The key chosen for browsing; empty when none.
  const CXYString<wchar_t>& sGetCle() const { return m_sCle; }
  // The ranges, each counted.
  CTTableau<CInterval*>& tabGetIntervalles() { return m_tabIntervalles; }
  // The ranges state the whole condition (never here).
  bool bConditionComplete() const { return false; }

  // Drops the ranges that do not restrict the access for the key.
  void SupprimeFiltreInutile(IDataAccess* piAcces, const wchar_t* pszCle);
  int nGetNbSuppressions() const { return m_nSuppressions; }
  // Whether the other pre-filter is the inverse join of this one: the same
  // expression seen from the other side (never recognised here).
  bool bConditionJointureInverse(const CPreFilter* pclAutre) const;

 private:
  void __VideIntervalles();

  COpExpression* m_pclExpression;
  ICommandeForOp* m_piCommande = nullptr;
  bool m_bMode2;
  bool m_bMode1;
  bool m_bJointure;
  bool m_bConditionInverse = false;
  std::vector<CXYString<wchar_t>> m_tabInfinies;
  CTTableau<CInterval*> m_tabIntervalles{4, 0};
  CXYString<wchar_t> m_sCle;
  int m_nRecherches = 0;
  int m_nSuppressions = 0;
};

}  // namespace vj
