// CTableAccessJnl: a context's access to the journal files of a table (the
// operation file and the table copies the journal writes). It is a table
// access bound by the full name of its data file rather than by a logical
// name, which it keeps from its binding to its end.
#pragma once

#include <string>

#include "db/tables/CTableAccess.h"

namespace vj {

class CTableAccessJnl : public CTableAccess {
 public:
  CTableAccessJnl() = default;
  CTableAccessJnl(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                  int nCacheMode)
      : CTableAccess(pszNom, pclParametres, pclContexte, nCacheMode) {}
  ~CTableAccessJnl() override;

  // A new journal access bound to the table; a failure destroys it and
  // passes on.
  static CTableAccessJnl* pclCreateTableAccessJnl(const wchar_t* pszNom, CTable* pclTable,
                                                  CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                  int nRecordKind, int nCacheMode);
  // The table access's binding, then the table's data file name kept.
  void vxConstructor(CTable* pclTable, int nRecordKind) override;
  // Binds again by the access's description and the kept data file name
  // (not by its logical name, which no analysis need know).
  void _vxRedefineTable(bool bCheck, const wchar_t* pszPassword, int eAcces, bool bLireDescription,
                        bool bGardeDescription, const wchar_t* pszRepertoire) override;
  int eGetAccessType() const override { return 4; }
  // A new name replaces the kept one; null frees it.
  void xSaveFullTableName(const wchar_t* psz);
  // Null when none is kept.
  const wchar_t* pszGetFullTableName() const { return m_bNom ? m_sNomComplet.c_str() : nullptr; }
  void _vTerminate() override;
  // The table access's copy, then the data file name copied; null when the
  // copy fails.
  CTableAccessJnl* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                    u32 nOptions) const override;
  void vxCopyContext(CContext* pclContexte, const CTableAccessJnl* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);

 private:
  std::wstring m_sNomComplet;
  bool m_bNom = false;
};

}  // namespace vj
