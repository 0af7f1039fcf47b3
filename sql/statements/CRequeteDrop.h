// CRequeteDrop: DROP TABLE, DROP VIEW and DROP MATERIALIZED VIEW of one or
// more objects, in text order, always run on the local side: views through
// the table manager, tables through the engine context, which deletes the
// table's files (on the table's own connection when it has one) and
// withdraws its declaration.
//
// IF EXISTS ignores only a table that does not exist: any other failure of
// the deletion (a lock, a right) stops the run with the engine's error and
// leaves that table and its declaration as they are. Objects dropped
// before a failure stay dropped.
//
// Its SQL text is its own source text, in which vNormalizeFrom may write
// the names the table manager declares.
#pragma once

#include <vector>

#include "sql/statements/CCommandeSql.h"

namespace vj {

class CRequeteDrop final : public CCommandeSql {
 public:
  enum eDROP_TYPE : int { kAUCUN = 0, kTABLE = 1, kVUE = 2, kVUE_MATERIALISEE = 3 };
  enum eDROP_OPTION : int { kSANS_OPTION = 0, kRESTRICT = 1, kCASCADE = 2 };

  CRequeteDrop(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteDrop() override = default;

  void Drop(int eType, int bSiExiste) {
    m_eDropType = static_cast<eDROP_TYPE>(eType);
    m_bSiExiste = bSiExiste != 0 ? 1 : 0;
  }
  void SetDropOption(int eOption) { m_eOption = static_cast<eDROP_OPTION>(eOption); }
  void AjouteTable(const wchar_t* pszNom, const CInfoToken& clPosition);

  // Throws this library's error object at the first failure.
  void xExecute();

  // ---- CCommandeSql.
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  const wchar_t* vpszGetDropObjectName(tagRECT& stPosition, int i) override;
  int veGetDropType() override { return m_eDropType; }
  void vSetTableManager(ITableManager* pi) override {
    if (pi != nullptr) m_piTableManager = pi;
  }
  void vNormalizeFrom(CXYString<wchar_t>* psTexte, ITableManager* piTableManager) const override;
  void vSetTokenText(const CInfoTokenTexte& cl) override { m_clTexte = cl; }

  eDROP_OPTION eGetOption() const { return m_eOption; }
  bool bSiExiste() const { return m_bSiExiste != 0; }
  int nGetNbNoms() const { return static_cast<int>(m_tabNoms.size()); }

 private:
  void __xSupprimeTable(IQBContextExtended* piContexte, const wchar_t* pszNom);

  eDROP_TYPE m_eDropType = kAUCUN;
  eDROP_OPTION m_eOption = kSANS_OPTION;
  signed char m_bSiExiste = 0;
  ITableManager* m_piTableManager = nullptr;  // borrowed
  CInfoTokenTexte m_clTexte;
  std::vector<CXYString<wchar_t>> m_tabNoms;
  std::vector<tagRECT> m_tabPositions;  // one per name
};

}  // namespace vj
