// CBorne: the bound that a WHERE condition puts on one column: the column
// node, the expressions of its minimum and maximum (each optional, one
// counted reference each), the kinds of the two comparisons (13 ">", 14
// ">=" or 9 "=" for the minimum; 11 "<", 12 "<=" or 9 "=" for the
// maximum), and, for each end, whether its value was prepared for trailing
// spaces, in which case the prepared value kept here stands for the
// expression's.
#pragma once

#include "sql/expressions/COpColonne.h"
#include "util/any/CAny.h"

namespace vj {

class CBorne {
 public:
  // The column node (one reference), no end yet.
  explicit CBorne(COpColonne* pclColonne) : m_pclColonne(pclColonne) {
    if (m_pclColonne != nullptr) m_pclColonne->dwAddRef();
  }
  CBorne(const CBorne&) = delete;
  CBorne& operator=(const CBorne&) = delete;
  ~CBorne() {
    if (m_pclColonne != nullptr) m_pclColonne->dwRelease();
    if (m_pclMin != nullptr) m_pclMin->dwRelease();
    if (m_pclMax != nullptr) m_pclMax->dwRelease();
  }

  // The column's name; empty without a column.
  const wchar_t* pszGetNomColonne() const {
    return m_pclColonne != nullptr && m_pclColonne->pclGetColonne() != nullptr
               ? m_pclColonne->pclGetColonne()->pszGetNomColonne()
               : L"";
  }
  COpColonne* pclGetColonne() const { return m_pclColonne; }
  COpExpression* pclGetMin() const { return m_pclMin; }
  COpExpression* pclGetMax() const { return m_pclMax; }
  eOPEXPRESSION eGetOpMin() const { return m_eOpMin; }
  eOPEXPRESSION eGetOpMax() const { return m_eOpMax; }
  bool bMinPrepare() const { return m_bMinPrepare; }
  bool bMaxPrepare() const { return m_bMaxPrepare; }
  const CAny& clGetMinPrepare() const { return m_clMinPrepare; }
  const CAny& clGetMaxPrepare() const { return m_clMaxPrepare; }

  // An end: its expression (one reference taken, the old one released) and
  // its comparison.
  void SetMin(COpExpression* pcl, eOPEXPRESSION eOp) { __Remplace(&m_pclMin, pcl), m_eOpMin = eOp; }
  void SetMax(COpExpression* pcl, eOPEXPRESSION eOp) { __Remplace(&m_pclMax, pcl), m_eOpMax = eOp; }
  // The value of an end prepared for trailing spaces.
  void SetMinPrepare(const CAny& cl) {
    m_clMinPrepare = cl;
    m_bMinPrepare = true;
  }
  void SetMaxPrepare(const CAny& cl) {
    m_clMaxPrepare = cl;
    m_bMaxPrepare = true;
  }

 private:
  static void __Remplace(COpExpression** ppcl, COpExpression* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    if (*ppcl != nullptr) (*ppcl)->dwRelease();
    *ppcl = pcl;
  }

  COpColonne* m_pclColonne = nullptr;
  COpExpression* m_pclMin = nullptr;
  COpExpression* m_pclMax = nullptr;
  eOPEXPRESSION m_eOpMin = op::kSUP_EGAL;
  eOPEXPRESSION m_eOpMax = op::kINF_EGAL;
  bool m_bMinPrepare = false;
  bool m_bMaxPrepare = false;
  CAny m_clMinPrepare;
  CAny m_clMaxPrepare;
};

}  // namespace vj
