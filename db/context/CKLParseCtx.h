// CKLParseCtx: the state of one old-syntax browse of the language over a
// table (its table and key item names), which the language keeps between
// the reads of the browse and gives back with KL_FreeParseCtx.
#pragma once

#include <string>

namespace vj {

class CKLParseCtx {
 public:
  const wchar_t* pszGetTableName() const { return m_sTable.c_str(); }
  const wchar_t* pszGetItemName() const { return m_sRubrique.c_str(); }
  // Each keeps its own copy (null: empty); giving back the text it holds
  // changes nothing. Throws std::bad_alloc.
  void SetTableName(const wchar_t* psz) { __Set(&m_sTable, psz); }
  void SetItemName(const wchar_t* psz) { __Set(&m_sRubrique, psz); }
  int nGetPosition() const { return m_nPosition; }
  void SetPosition(int n) { m_nPosition = n; }

 private:
  static void __Set(std::wstring* ps, const wchar_t* psz) {
    if (psz == ps->c_str()) return;
    ps->assign(psz != nullptr ? psz : L"");
  }

  std::wstring m_sTable;
  std::wstring m_sRubrique;
  int m_nPosition = -1;
};

}  // namespace vj
