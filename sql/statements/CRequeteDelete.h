// CRequeteDelete: a DELETE, the removal of the rows of its table that
// satisfy its WHERE condition. A WHERE statement of kind 5 with nothing of
// its own: the target is its FROM list, the rows are those of the WHERE
// statement's filtered data access, which the statement hands with itself
// to the table manager; the engine deletes them at once.
//
// Also the hand-off shared with UPDATE, and the refusal of a statement
// that writes when the replacement of its parameters dropped a condition:
// a condition whose parameter got no value would otherwise widen the rows
// it changes (DELETE ... WHERE id = {p} without p deleting every row).
#pragma once

#include <cstddef>
#include <string>

#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

class CCorrecteurSqlQBExec;

class CRequeteDelete : public CCommandeSqlWhere {
 public:
  // The WHERE statement with the same values, statement kind 5.
  CRequeteDelete(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                 signed char bNomsPhysiques, signed char bModeExecution);
  // Before a context copy fills it.
  CRequeteDelete();
  ~CRequeteDelete() override;

  // Its blocks come from the library's recycler of blocks of its size (at
  // most kMAX_BLOCS_LIBRES kept), a derived object's from the heap: a
  // statement is one block of some kilobytes made at each parse and freed
  // at its end, which the heap serves by its slow road each time.
  static constexpr std::size_t kMAX_BLOCS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // "DELETE ", "\r\nFROM " and the FROM list, the WHERE clause.
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  // The WHERE statement's substitution, refused with error 42 naming the
  // parameter when it dropped a condition.
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;

  // Hands the statement and the filtered data access of its rows to the
  // table manager, which deletes them at once.
  void xExecuteSur(IDataAccess* piFiltre, const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                   ITableManager* piTM, int nMode);

  // Builds the filtered data access of its rows (the WHERE statement's, no
  // browse key, no order) and hands it with the statement to the table
  // manager, which deletes them at once; releases it after.
  void xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                       CCorrecteurSqlQBExec* pclCorrecteur, int nMode);

  // ---- Shared with UPDATE.
  // The filtered data access of the statement's rows, handed as
  // s_xConfieAuGestionnaire hands it, then released.
  static void s_xCreeEtConfie(CCommandeSqlWhere* pclRequete, const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                              ITableManager* piTM, CCorrecteurSqlQBExec* pclCorrecteur, int nMode);
  // False, with error 42 naming the first one at the WHERE clause, when
  // parameters without value were dropped past the first nAvant.
  static bool s_bSansConditionAbandonnee(const CParameterValueSet& clParametres, std::size_t nAvant,
                                         const CInfoToken& clPosition, CGestionErreur* pclErreur);
  // The statement holds the filtered access for the call and hands it to
  // its sub-queries; the table manager runs the statement; the engine's
  // refusal is thrown as this library's error after the access is cleared.
  static void s_xConfieAuGestionnaire(CCommandeSqlWhere* pclRequete, IDataAccess* piFiltre, const wchar_t* pszNom,
                                      const CXYString<wchar_t>& sTexte, ITableManager* piTM, int nMode);

  // The SELECT a view's code parses into, with this statement's options
  // (one reference for the caller); null when it does not parse.
  static CRequeteSelect* s_xpclParseVue(const CCommandeSqlRub* pclRequete, const std::wstring& sCode);

  // ---- Copies.
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override;
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;

 protected:
  CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode) override { return s_xpclParseVue(this, sCode); }
};

}  // namespace vj
