// CRequeteCreateView: CREATE and ALTER VIEW, CREATE and ALTER MATERIALIZED
// VIEW, and REFRESH MATERIALIZED VIEW.
//
// Views exist only where the table manager keeps them, on a database server
// or an external database: outside the editor, a server and an external
// database the statement is refused at its check (error 73 at the view's
// name). Run, it hands the view to the table manager (vbCreateView,
// vbRefreshView), which alone creates, replaces or refreshes it.
//
// The view's stored text and the tables it depends on come from a copy of
// the query bound to the table manager (SetCopieLiee). No road of this
// library makes that copy: a CREATE run without one is refused, and the
// query itself is never read in its place.
//
// Threads: one statement belongs to one thread at a time.
#pragma once

#include <vector>

#include "sql/statements/CCommandeSql.h"

namespace vj {

class CRequeteSelect;

class CRequeteCreateView final : public CCommandeSql {
 public:
  enum eGENRE : int { kVUE = 0, kVUE_MATERIALISEE = 1, kRAFRAICHISSEMENT = 2 };

  CRequeteCreateView(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteCreateView() override;

  // ---- Filled by the parser's builders.
  void CreateView(bool bMaterialisee, bool bAlter, const wchar_t* pszNom, const CInfoToken& clPosition);
  void RefreshMaterializedView(const wchar_t* pszNom, const CInfoToken& clPosition, bool bAvecDonnees);
  void AjouteAlias(const wchar_t* pszAlias);
  // Stores the text without the apostrophes at either end.
  void SetAnaGuidAndVersion(const wchar_t* pszTexte);
  // The query: the statement takes the caller's reference (one held before
  // is released); the options of its clause.
  void SetRequete(CRequeteSelect* pclRequete, const CInfoToken& clPositionColonnes, bool bCheckOption,
                  bool bAvecDonnees);
  // The copy of the query bound to the table manager: the statement takes
  // the caller's reference.
  void SetCopieLiee(CRequeteSelect* pclCopie);

  // Runs the statement: throws this library's error object.
  void xExecute();
  // The text stored as the view's definition: the bound copy's, its tables
  // under their physical names.
  // REQUIRES: a bound copy.
  CXYString<wchar_t> csGetViewSQL();

  // ---- CCommandeSql.
  void vTerm(signed char bComplet) override;
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) override;
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  ICommandeSql* vpiGetReqSource() override;
  void vSetTableManager(ITableManager* pi) override { m_piTableManager = pi; }

  // ---- Read by the tests and the query manager.
  eGENRE eGetGenre() const { return m_eGenre; }
  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  const CInfoToken& clGetPositionNom() const { return m_clPositionNom; }
  const std::vector<CXYString<wchar_t>>& tabGetAlias() const { return m_tabAlias; }
  const wchar_t* pszGetUUID() const { return m_sUUID.pszGet(); }
  bool bAlter() const { return m_bAlter != 0; }
  bool bCheckOption() const { return m_bCheckOption != 0; }
  bool bAvecDonnees() const { return m_bAvecDonnees != 0; }
  CRequeteSelect* pclGetRequete() const { return m_pclRequete; }

 private:
  void __xExecuteCreate();
  // "CREATE VIEW", "CREATE MATERIALIZED VIEW" or "REFRESH MATERIALIZED VIEW".
  const wchar_t* __pszNomInstruction() const;

  ITableManager* m_piTableManager = nullptr;  // borrowed
  CRequeteSelect* m_pclRequete = nullptr;     // one reference
  CRequeteSelect* m_pclCopieLiee = nullptr;   // one reference
  CXYString<wchar_t> m_sNom;
  CInfoToken m_clPositionNom;
  std::vector<CXYString<wchar_t>> m_tabAlias;
  CInfoToken m_clPositionColonnes;
  eGENRE m_eGenre = kVUE;
  signed char m_bCheckOption = 0;
  signed char m_bAvecDonnees = 1;
  signed char m_bAlter = 0;
  CXYString<wchar_t> m_sUUID;
};

}  // namespace vj
