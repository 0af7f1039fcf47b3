// CTableauTri: the ORDER BY list of a SELECT, its keys (CInfoTri) in the
// order written, one reference held on each, and the span of the clause.
//
// CInfoTri: one key, in one of four forms:
//   position    a select-list position (from 0), no column, no expression
//   expression  position -1, an expression (one reference held)
//   parameter   position -1, a parameter expression, waiting for its value
//   column      position -1, a column (owned), named by a parameter's text
// The check turns every key into a position of the select list (an
// invisible entry added for a key that is not selected, where the module's
// version allows it) and refuses a position outside the list; the engine
// then reads each key (IInfoOrderBy) as a position and a direction.
//
// A parameter's value is a position (an integer, from 1) or a text of keys
// separated by ",", each a position or a column name with an optional table
// part and element ("Name DESC", "T.Tab[2]", "3 ASC"). Only those forms are
// taken: names of identifier characters, written back between double
// quotes; any other text is refused, so that a value never becomes SQL.
//
// Threads: a list belongs to its statement's engine context.
#pragma once

#include "include/IInfoOrderBy.h"
#include "sql/parser/CInfoToken.h"
#include "util/containers/CTTableau.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CColonne;
class CCommandeSqlRub;
class CContext;
class CCorrecteurSql;
class CGestionErreur;
class CHashTableBounce;
class COpExpression;
class CParameterValueSet;
class ICopyContextInfo;

// The WHERE condition of the statement being sorted, as the optimisation
// search extends it with one condition per sort column.
class IFiltreTri {
 public:
  virtual COpExpression* pclGetExpressionFiltre() const = 0;
  // The condition becomes the statement's (which takes its reference).
  virtual void SetExpressionFiltre(COpExpression* pclCondition) = 0;

 protected:
  ~IFiltreTri() = default;
};

class CInfoTri : public IInfoOrderBy {
 public:
  // The span is copied when given.
  CInfoTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken);
  CInfoTri(COpExpression* pclExpression, eSENSTRI eSens, const CInfoToken* pclToken);
  CInfoTri(CColonne* pclColonne, eSENSTRI eSens, const CInfoToken* pclToken);
  ~CInfoTri() override;
  CInfoTri(const CInfoTri&) = delete;
  CInfoTri& operator=(const CInfoTri&) = delete;

  // ---- IInfoOrderBy.
  eSENSTRI eGetSensTri() const override { return m_eSens; }
  int nGetNumColonne() const override { return m_nPosition; }
  tagRECT stGetPosition() const override { return m_clToken.stGetPosition(); }
  IExpOpExpression* piGetParam() const override;

  COpExpression* pclGetExpression() const { return m_pclExpression; }
  CColonne* pclGetColonne() const { return m_pclColonne; }
  const CInfoToken& clGetToken() const { return m_clToken; }
  // No column, and the expression is a parameter.
  bool bIsParam() const;

  // The position n - 1; the expression released.
  void SetInfoFromInt(int n);
  // The meaning of one field of a parameter's text (see the header): a
  // position, or a column with the names and element given, its spans
  // within the field's span. False, the key unchanged, for a text of any
  // other form.
  bool bSetInfoFromString(const wchar_t* pszTexte, const CInfoToken& clToken);
  // The parameter's usable value: an integer as it is, anything else as a
  // Unicode text that is not blank (converted in place); null when none.
  CAny* pclGetParamValue(CParameterValueSet& clValeurs) const;

  // "%d " of the position from 1, else the expression's or the column's
  // text; then "DESC " for a descending key. False when the expression's
  // text fails.
  bool bGetSQL(CXYString<wchar_t>* pclSortie) const;
  // The check (see the list's). pFiltre, when given, receives the
  // conditions of the optimisation search. False after an error.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre);

  // A duplicate (count 0): the position, a shared expression (one more
  // reference) or a copy of the column; direction and span.
  CInfoTri* xpclDuplique() const;

  // ---- Copies for another context.
  virtual void vxCopyContext(CContext* pclContexte, CInfoTri* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A copy (count 0); null when it failed.
  virtual CInfoTri* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags);
  static void s_OublieCopie(CInfoTri* pclSource, CInfoTri* pclCopie, CHashTableBounce* pclCopies);

 private:
  CInfoTri() = default;  // context copies fill it
  void __LibereExpression();
  bool __bVerifieExpression(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, bool* pbFin);
  bool __bVerifieColonne(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, bool* pbFin);
  bool __bVerifieIntervalle(CCorrecteurSql* pclCorrecteur, const CCommandeSqlRub* pclRequete) const;
  void __xAjouteFiltre(CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre) const;

  int m_nPosition = 0;
  eSENSTRI m_eSens = kTRI_ASCENDANT;
  CColonne* m_pclColonne = nullptr;
  COpExpression* m_pclExpression = nullptr;
  CInfoToken m_clToken;
};

class CTableauTri : public CTTableau<CInfoTri*> {
 public:
  CTableauTri() : CTTableau<CInfoTri*>(30, 1) {}
  CTableauTri(const CTableauTri&) = delete;
  CTableauTri& operator=(const CTableauTri&) = delete;
  ~CTableauTri() override;

  int nGetNb() const { return nGetNbElement(); }
  CInfoTri* pclGet(int i) const { return i >= 0 && i < nGetNbElement() ? GetAt(i) : nullptr; }
  const CInfoToken& clGetToken() const { return m_clToken; }
  void SetToken(const CInfoToken* pcl) { m_clToken.CopieSimple(pcl); }

  // A key of the matching form appended (the list's reference taken).
  void AjouteTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken);
  void AjouteTri(COpExpression* pclExpression, eSENSTRI eSens, const CInfoToken* pclToken);
  void AjouteTri(CColonne* pclColonne, eSENSTRI eSens, const CInfoToken* pclToken);

  // The other list's keys, in order, move in front of these (the other
  // list is left empty).
  void xPrendEnTete(CTableauTri* pclAutre);
  // Keys of select-list position i now sort by position j, and of j by i.
  void EchangePositions(int i, int j);
  // Every key is a position of the select list.
  bool bToutesPositions() const;

  // The keys' text separated by ", "; false at the first that fails.
  bool bGetSQL(CXYString<wchar_t>* pclSortie) const;
  // The check of a statement run here or on an external database: each
  // key in order (false at the first failure), then every later key of a
  // position already sorted by is removed (ORDER BY 1 DESC, 1 sorts by the
  // first entry descending). A key ends at a position of the select list
  // or, when it names an entry the statement may not add (an editing
  // binder, a statement run elsewhere), as it was; a parameter waits for
  // its value. Error 19 (a position outside the select list, with the
  // position from 1) always ends the check with false, whether or not the
  // error manager counts it as an error; error 20 (a key not in the select
  // list) where the module's version refuses to add it.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre = nullptr);
  // Each parameter key replaced by what its value says, in list order: no
  // value removes the key; an integer n from 1 is the position n - 1; a
  // text is one key per field, the first in the key's place, the others
  // right after it, with the key's direction unless the field gives one.
  // A value of any other form (a position below 1, a field that is neither
  // a position nor a column name) is refused: error 19 or 20 at the key,
  // false, the key left as it was.
  bool bRemplaceParametre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur);
  // Appends a duplicate of each key of the other list, in order.
  void xDuplique(const CTableauTri* pclAutre);

  // Context copy: the list and each key registered in the map; each key
  // the copy the map holds, else its own context copy, at the same place,
  // one reference each. Throws when a key cannot be copied.
  void vxCopyContext(CContext* pclContexte, const CTableauTri* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);
  // A new list filled that way; null when that failed.
  CTableauTri* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                unsigned nFlags) const;

 private:
  void __xAjoute(CInfoTri* pclTri, int nPlace);
  bool __bRemplaceTexte(int i, const wchar_t* pszTexte, CGestionErreur* pclErreur);

  CInfoToken m_clToken;
};

}  // namespace vj
