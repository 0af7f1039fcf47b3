// CVueCible: a view of one table written through by an UPDATE or a DELETE,
// merged into the statement before its check. The statement then names the
// view's table under the name it gave the view; its columns, named through
// the view, become the table's columns (a renamed one its column, a
// computed one a copy of its expression), and the view's condition joins
// the statement's by an AND.
//
// Only a view whose rows are rows of its table can take the writes: one
// table, neither join, FROM sub-query, grouping, aggregate, HAVING,
// DISTINCT, partial selection, union nor sub-query of its conditions
// (s_bFusionnable). The object lives during the merge; it holds a
// reference on the view's statement. One thread.
#pragma once

#include <string>

#include "util/platform/WinRect.h"

namespace vj {

class CColonne;
class CInfoSelect;
class COpExpression;
class CRequeteSelect;
class ICommandeForOp;

class CVueCible {
 public:
  // What a column of the statement stands for through the view.
  enum eColonne {
    kAUTRE,     // not a column of the view: another table's
    kCOLONNE,   // a column of the table, now named as such
    kCALCULEE,  // a computed column: its expression stands for it
    kINCONNUE,  // a name the view does not show
  };

  static bool s_bFusionnable(const CRequeteSelect* pclVue);

  // pszVue: the view's name; pszAlias: the name the statement gave it
  // (empty: none); the view's table is then named by pszQualifiant.
  CVueCible(CRequeteSelect* pclVue, const wchar_t* pszVue, const wchar_t* pszAlias, const wchar_t* pszQualifiant);
  ~CVueCible();
  CVueCible(const CVueCible&) = delete;
  CVueCible& operator=(const CVueCible&) = delete;

  // The column renamed in place when it is the table's (kCOLONNE); the
  // entry of a computed one given in *ppclEntree (kCALCULEE).
  eColonne eRenomme(CColonne* pclColonne, const CInfoSelect** ppclEntree) const;
  // The tree's columns renamed, its computed ones replaced: the new root
  // (one reference for the caller) when the root itself is replaced, else
  // null. The first unknown name is kept (pclGetInconnue).
  COpExpression* xpclRemplace(COpExpression* pclArbre, ICommandeForOp* piCommande);
  // The view's condition, its columns naming the table as the statement
  // does (one reference for the caller), null without one; taken from the
  // view.
  COpExpression* xpclPrendCondition(ICommandeForOp* piCommande);

  const std::wstring& sGetInconnue() const { return m_sInconnue; }
  const tagRECT& stGetPositionInconnue() const { return m_stInconnue; }
  const std::wstring& sGetVue() const { return m_sVue; }

 private:
  const CInfoSelect* __pclEntree(const wchar_t* pszNom) const;
  bool __bNommeLaVue(const CColonne* pclColonne) const;
  void __Requalifie(COpExpression* pclArbre) const;

  CRequeteSelect* m_pclVue;
  std::wstring m_sVue;
  std::wstring m_sAlias;
  std::wstring m_sQualifiant;
  bool m_bEtoile = false;
  std::wstring m_sInconnue;
  tagRECT m_stInconnue{};
};

}  // namespace vj
