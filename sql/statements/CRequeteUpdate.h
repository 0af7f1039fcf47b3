// CRequeteUpdate: an UPDATE, the change of the rows of its table that
// satisfy its WHERE condition, by a SET list of assignments of a column to
// an expression. The engine walks the rows of the WHERE statement's
// filtered data access and, for each, has the SET list (IUpdate) write the
// new values into the row's items, in the order of the text: an expression
// reads the row's items as they stand, so SET a = b, b = a sets both to
// the old b.
//
//   CInfoAffectation: one assignment: its position (the column's token),
//   its column (owned by the statement's column list, where the parser also
//   puts it) and its expression (one reference, or none).
//   CTableauAffectation: the SET list, in text order; owns its entries.
//
// A statement and its lists belong to one thread at a time; another thread
// runs a context copy, which carries the SET list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include/IUpdate.h"
#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

class CCorrecteurSqlQBExec;

// An assignment keeps the binding its column got from the column list
// (true), or binds it again (false, the former way, for the tests that
// compare both).
extern bool gbAffectationsLiaisonGardee;

class CInfoAffectation {
 public:
  // The expression gets a reference; the position is copied when given.
  CInfoAffectation(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken);
  ~CInfoAffectation();
  CInfoAffectation(const CInfoAffectation&) = delete;
  CInfoAffectation& operator=(const CInfoAffectation&) = delete;
  // Its blocks come from the library's recycler of blocks of its size (at
  // most kMAX_BLOCS_LIBRES kept): an UPDATE makes one per SET column at
  // each parse and frees them at its end.
  static constexpr std::size_t kMAX_BLOCS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  CColonne* pclGetColonne() const { return m_pclColonne; }
  void SetColonne(CColonne* pcl) { m_pclColonne = pcl; }
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  // Takes a reference on the new expression, gives back the old one's.
  void SetExpression(COpExpression* pcl);
  COpExpression** ppclGetSlotExpression() { return &m_pclExpression; }
  const CInfoToken& clGetPosition() const { return m_clPosition; }
  // A new column-reference expression on the column, with no owner
  // statement (count 0).
  COpExpression* pclNouvelleColonne() const;

  // The column belongs to the target, binds, the expression checks and
  // the column is in the statement's column list (else warning 10). The
  // column list, checked before the SET list, has most often bound this
  // very column to the target already (writability checked): the binding
  // is then kept as it is (CColonne::bLieeDans), unless
  // gbAffectationsLiaisonGardee is false.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete);
  // Writes the expression's value into the item of the column's name.
  bool bUpdate(IDataAccess* piAcces, CXError* pclErreur);

 private:
  CInfoToken m_clPosition;
  CColonne* m_pclColonne = nullptr;
  COpExpression* m_pclExpression = nullptr;
};

class CTableauAffectation : public IUpdate {
 public:
  // The list starts in the room of one the thread ended last (an
  // UPDATE's SET, one a statement), when one is kept.
  CTableauAffectation();
  // Deletes every entry; the list's room is kept for the thread's next
  // list (a few of at most 32 entries).
  ~CTableauAffectation();
  CTableauAffectation(const CTableauAffectation&) = delete;
  CTableauAffectation& operator=(const CTableauAffectation&) = delete;

  void xAjoute(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken);
  int nGetNb() const { return static_cast<int>(m_tab.size()); }
  CInfoAffectation* pclGet(int n) const {
    return n >= 0 && n < nGetNb() ? m_tab[static_cast<std::size_t>(n)] : nullptr;
  }
  // Deletes entry n.
  void Supprime(int n);
  void Vide();

  // Error 27 at the later of two assignments of the same column (name and
  // array index); then each assignment's own check.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete);
  // Each column forgets its last binding (a check of the statement begins).
  void OublieLiaisons();

  // ---- IUpdate.
  bool bUpdate(IDataAccess* piAcces, CXError* pclErreur) override;
  bool bValeurRubriqueDefinie(const wchar_t* pszItem) override;
  // False when every value is made of the record's columns, literals,
  // parameters, NULL tests and the operators between them; anything else
  // (a sub-query, EXISTS, IN, a function of any kind) may read a table.
  bool bValeursLisentDesTables() override;

 private:
  std::vector<CInfoAffectation*> m_tab;
};

class CRequeteUpdate : public CCommandeSqlWhere {
 public:
  // The WHERE statement with the same values, statement kind 3.
  CRequeteUpdate(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                 signed char bNomsPhysiques, signed char bModeExecution);
  // Before a context copy fills it.
  CRequeteUpdate();
  ~CRequeteUpdate() override;
  CRequeteUpdate* vpclGetUpdate() override { return this; }

  // Its blocks come from the library's recycler of blocks of its size (at
  // most kMAX_BLOCS_LIBRES kept), a derived object's from the heap: a
  // statement is one block of some kilobytes made at each parse and freed
  // at its end, which the heap serves by its slow road each time.
  static constexpr std::size_t kMAX_BLOCS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- Building (the parser's).
  void xAjouteAffectation(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken);

  // ---- Reading.
  IUpdate* piGetUpdate() override { return &m_tabAffectations; }
  const CTableauAffectation& clGetAffectations() const { return m_tabAffectations; }
  // The next assignment (the first one when bPremier), null after the
  // last.
  CInfoAffectation* pclEnumAffectation(signed char bPremier);

  // ---- Text and parameters.
  // "UPDATE ", the FROM list, "SET " and the assignments, the WHERE clause.
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  // The WHERE statement's substitution, refused with error 42 naming the
  // parameter when it dropped a condition (a changed row set is never
  // widened by a missing value); then the assignments from the last to the
  // first, one whose expression disappears being removed.
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;

  // ---- Execution.
  // Builds the filtered data access of its rows (the WHERE statement's, no
  // browse key, no order) and hands it with the statement to the table
  // manager, which updates them at once; releases it after.
  void xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                       CCorrecteurSqlQBExec* pclCorrecteur, int nMode);
  // Hands the statement and the filtered data access of its rows to the
  // table manager, which updates them at once; the statement holds the
  // access only for the call. Throws the engine's error as this library's.
  void xExecuteSur(IDataAccess* piFiltre, const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                   ITableManager* piTM, int nMode);

  // ---- Copies.
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override;
  using CCommandeSqlWhere::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  // The WHERE statement's copy, then the SET list: each assignment on the
  // copy's column at the source column's place in the column list, with a
  // copy of the expression.
  virtual void vxCopyContext(CContext* pclContexte, CRequeteUpdate* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;

 protected:
  bool _bVerifie(CCorrecteurSql* pclCorrecteur) override;
  CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode) override;
  // A written column named through the merged view: the table's column;
  // a computed one refused at the check (74). The values' columns too.
  void _vFusionneAffectationsVue(CVueCible& clVue) override;

 private:
  int m_nCurseurAffectation = 0;
  CTableauAffectation m_tabAffectations;
};

}  // namespace vj
