// CTableauGroupBy: the GROUP BY list of a SELECT, one CInfoGroupe per
// entry in clause order, one reference held on each.
//
// CInfoGroupe: a grouping entry. It is a select-list entry (CInfoSelect,
// so the engine reads it as an item of the statement) over the expression
// or the column written in the clause, and remembers the position of the
// select entry it matches (-1 until its check finds one); the check gives
// it that entry's kind and alias. Its grouping face (IInfoGroupe) names
// the column itself, where the item face names the result column.
//
// The list's check is where a statement with aggregates or a GROUP BY
// learns that every other select entry is grouped: each must be an
// aggregate, a grouped entry, a constant or a parameter (else error 36).
//
// Threads: a list belongs to its statement's engine context.
#pragma once

#include "sql/statements/CInfoSelect.h"
#include "util/containers/CTTableau.h"
#include "util/platform/WinRect.h"
#include "util/strings/CXYString.h"

namespace vj {

class CColonne;
class CCommandeSqlRub;
class CContext;
class CCorrecteurSql;
class CHashTableBounce;
class COpExpression;
class ICommandeForOp;
class ICopyContextInfo;
struct CInfoToken;

// What a grouping entry tells of the column it groups by.
class IInfoGroupe {
 public:
  // The alias; "" when there is none.
  virtual const wchar_t* vpszGetAlias() const = 0;
  // Written with a table part; true without a column.
  virtual bool bIsAvecTable() const = 0;
  // The column's table name and its name; null without a column.
  virtual const wchar_t* pszGetNomTable() const = 0;
  virtual const wchar_t* pszGetNomRubrique() const = 0;
  virtual tagRECT stGetPosition() const = 0;
  // The column's table as the statement knows it; "" without a column.
  virtual const wchar_t* pszGetNomFichier() const = 0;
  // The alias when not empty, else the column's name, else "".
  virtual const wchar_t* pszGetNomRubriqueAlias() const = 0;
  virtual ~IInfoGroupe() = default;
};

// The grouping face apart from the item face where both name an operation
// alike (pszGetNomRubrique).
class CFaceGroupe : public IInfoGroupe {
 public:
  const wchar_t* pszGetNomRubrique() const final { return _pszGetNomColonneGroupe(); }

 protected:
  virtual const wchar_t* _pszGetNomColonneGroupe() const = 0;
};

class CInfoGroupe : public CFaceGroupe, public CInfoSelect {
 public:
  // Over an expression (one reference; a column operand makes a column
  // entry owning a copy of its column), over a column (owned); the token,
  // when given, is the entry's place. Select position -1.
  CInfoGroupe(COpExpression* pclExpression, const CInfoToken* pclToken, ICommandeForOp* piCommande);
  CInfoGroupe(CColonne* pclColonne, const CInfoToken* pclToken, ICommandeForOp* piCommande);
  // A duplicate of the other entry's select part for the statement given;
  // select position -1.
  CInfoGroupe(const CInfoGroupe* pclAutre, ICommandeForOp* piCommande);
  ~CInfoGroupe() override = default;

  int nGetPositionSelect() const { return m_nPositionSelect; }

  // ---- IInfoGroupe.
  const wchar_t* vpszGetAlias() const override { return CInfoSelect::vpszGetNomAlias(); }
  bool bIsAvecTable() const override;
  const wchar_t* pszGetNomTable() const override;
  const wchar_t* pszGetNomFichier() const override { return CInfoSelect::pszGetNomFichier(); }
  const wchar_t* pszGetNomRubriqueAlias() const override;
  tagRECT stGetPosition() const override { return CInfoSelect::stGetPosition(); }

  // The expression's text, else the column's, else the alias; then " ".
  // False when the expression's text fails.
  bool vbGetSQL(CXYString<wchar_t>* pclSortie) const;
  // The check, with the binder's GROUP BY flag set throughout: the entry
  // is bound (a column outside the select list's rules), then matched with
  // the select entry it stands for, whose kind and alias it takes and
  // which must pass its own GROUP BY check. False after an error (in the
  // binder's error manager).
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete);

  // ---- Copies for another context (count 0; null when the copy failed).
  using CInfoSelect::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CInfoGroupe* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CInfoGroupe* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                unsigned nFlags);
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;

 protected:
  const wchar_t* _pszGetNomColonneGroupe() const override;

 private:
  CInfoGroupe() = default;  // context copies fill it

  int m_nPositionSelect = -1;
};

class CTableauGroupBy : public CTTableau<CInfoGroupe*> {
 public:
  CTableauGroupBy() : CTTableau<CInfoGroupe*>(30, 1) {}
  CTableauGroupBy(const CTableauGroupBy&) = delete;
  CTableauGroupBy& operator=(const CTableauGroupBy&) = delete;
  ~CTableauGroupBy() override;

  int nGetNb() const { return nGetNbElement(); }
  CInfoGroupe* pclGet(int i) const { return i >= 0 && i < nGetNbElement() ? GetAt(i) : nullptr; }

  // Appends an entry over the expression (one reference taken on it),
  // attached to the statement.
  void AjouteGroupe(COpExpression* pclExpression, const CInfoToken* pclToken, ICommandeForOp* piCommande);
  // Appends, in order, a duplicate of each entry of the other list for the
  // statement given.
  void xDuplique(const CTableauGroupBy* pclAutre, ICommandeForOp* piCommande);
  // Each entry's text separated by ", "; false at the first that fails.
  bool bGetSQL(CXYString<wchar_t>* pclSortie) const;
  // The check of a statement run here or on an external database (the
  // database server checks its own): every entry checked in order, then,
  // unless the statement runs on an external database, when it has
  // aggregates or grouping entries, every select entry must be an
  // aggregate, a grouped entry, a constant or a parameter; the first that
  // is none is error 36 (no position). False after an error.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) const;

  // Context copy: each entry the copy the map holds, else its own context
  // copy, at the same place, one reference each. Throws when an entry
  // cannot be copied (what was stored stays held by the list).
  void vxCopyContext(CContext* pclContexte, const CTableauGroupBy* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);
  // A new list filled that way; null when that failed.
  CTableauGroupBy* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                    unsigned nFlags) const;

 private:
  void __xAjoute(CInfoGroupe* pclEntree);
};

}  // namespace vj
