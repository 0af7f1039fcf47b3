// CTableauSelect: the select list of a statement with column lists, one
// reference held on each entry; positions are the result's column numbers.
//
// It gives every entry a name (an entry without alias gets "Expr" and the
// next number of the list's counter, which never goes back; an alias that
// repeats an earlier one is replaced at the check), replaces "*", alone or
// after a table name, by one entry per column of the tables or FROM
// sub-queries it stands for, in place, merging the columns a USING or
// NATURAL join shares, and answers the lookups by alias of the binder.
//
// Names are compared ignoring case and accents.
//
// Threads: a list belongs to its statement's engine context.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "sql/statements/CInfoSelect.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"
#include "util/strings/CXYString.h"

namespace vj {

class CCommandeSqlRub;
class CContext;
class CCorrecteurSql;
class CHashTableBounce;
class ICommandeForOp;
class ICopyContextInfo;

class CTableauSelect : public CTTableau<CInfoSelect*> {
 public:
  CTableauSelect();
  CTableauSelect(const CTableauSelect&) = delete;
  CTableauSelect& operator=(const CTableauSelect&) = delete;
  // The storage goes to the thread's kept room when it is free and the
  // storage is of the first growth's size or less, for the next list.
  ~CTableauSelect() override;

  // A list's first growth takes the thread's kept room, when there is one,
  // with the capacity it had; any other growth is the base's.
  bool Agrandir() override;

  int nGetNb() const { return nGetNbElement(); }
  CInfoSelect* pclGet(int i) const { return i >= 0 && i < nGetNbElement() ? GetAt(i) : nullptr; }
  int nGetCompteurAlias() const { return m_nCompteurAlias; }
  // A number that changes at each change of the list's entries (added,
  // removed, replaced, moved; not their aliases' changes, which
  // CInfoSelect::s_nVersionAlias counts), drawn from a count all the lists
  // share: two lists, or one list at two moments with other entries,
  // never show the same; never 0.
  u64 nGetVersion() const { return m_nVersion; }
  // Entries i and j change places.
  void Echange(int i, int j) {
    __Change();
    std::swap(GetAt(i), GetAt(j));
  }
  // The entry at i replaced (the one there is not released).
  void SetAt(CInfoSelect* const& pclEntree, int i) {
    __Change();
    CTTableau<CInfoSelect*>::SetAt(pclEntree, i);
  }

  // Appends the entry, whose reference the caller took; an entry without
  // alias first gets a generated one. A long list appended to by xAdd alone
  // finds the aliases already taken through their order (kept from one
  // xAdd to the next while no alias of an entry changed, see
  // CInfoSelect::s_nVersionAlias, and the list changed only by xAdd, which
  // its count and last entry show; the list's own changes forget them).
  void xAdd(CInfoSelect* pclEntree);
  // Releases every entry; the alias counter stays.
  void Clear();

  // The list is empty or holds a star.
  bool bNeedExpension() const;
  // Same length and, position by position, same kind, equal expressions
  // and columns of the same full name and element; aliases not compared.
  bool bEstEgal(const CTableauSelect& other) const;
  // The entries' text separated by ", "; false at the first that fails.
  bool bGetSQL(CXYString<wchar_t>* pclSortie, bool bAvecAlias) const;
  // The table alias of the column of the first column entry aliased so,
  // else named so; null when none.
  const wchar_t* pszGetAliasTableFromRubrique(const wchar_t* pszNom) const;
  // The column name of the first entry of that alias, when it has a column
  // of that table alias (any for null); null otherwise.
  const wchar_t* pszGetNomFromAlias(const wchar_t* pszAlias, const wchar_t* pszAliasTable) const;

  // The check: stars expanded in place, every other entry checked in
  // order and renamed when an earlier entry has its alias; the COALESCE of
  // merged USING columns checked again at the end. eTypeRequete is the
  // statement's kind. False after an error (recorded in the binder's
  // error manager); what was inserted stays.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, int eTypeRequete);

  // Context copy: each entry the copy the map already holds, else its own
  // context copy, at the same position, one reference each; the counter
  // copied. Throws when an entry cannot be copied (what was stored stays
  // held by the list).
  void vxCopyContext(CContext* pclContexte, const CTableauSelect* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);

  // For each entry of the other list in order, a duplicate for the
  // statement given; one without alias receives a generated one.
  void xDuplique(const CTableauSelect* pclAutre, ICommandeForOp* piCommande);
  // Each entry analysed for the statement, in order.
  void Analyse(CCommandeSqlRub* pclRequete);
  // Each entry patched after a FROM sub-query was merged, in order.
  void PatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete);

  // "Expr" and the next number of the counter, unique among the first n
  // entries (all for n below 0), given to the entry.
  void __ConstruitAlias(CInfoSelect* pclEntree, int n);

 private:
  class CAliasVus;
  class CNomsEtoile;
  // The entries changed: the aliases xAdd keeps are forgotten, the
  // version moves.
  void __Change();
  // Whether one of the first n entries (all for n below 0) has the alias:
  // through the ordered aliases when given, else entry by entry.
  bool __bAliasPris(const wchar_t* pszAlias, int n, CAliasVus* pclVus = nullptr) const;
  // The same for entry n's own alias just after its check: the binder's
  // search of its column's name among the aliases (when that name is the
  // alias's text and nothing changed since) answers it without the
  // comparisons again.
  // nVersion and nVersionAlias: the list's version and the count of alias
  // changes before the entry's check.
  bool __bAliasPrisApresVerifie(const CCorrecteurSql* pclCorrecteur, int n, u64 nVersion, u64 nVersionAlias,
                                CAliasVus* pclVus) const;
  void __ConstruitAlias(CInfoSelect* pclEntree, int n, CAliasVus* pclVus);
  CColonne* __pclCreateCol(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, const wchar_t* pszTable,
                           const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice);
  bool __bFusionneColonneUsing(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, CInfoSelect* pclEntree,
                               const wchar_t* pszAlias, const wchar_t* pszTable, const wchar_t* pszColonne);
  CInfoSelect* __pclGetColonneDansSortie(const wchar_t* pszColonne) const;
  // A star's expansion: its entries inserted from *pnPosition on, the
  // names of the list found through pclNoms (made where the star stood).
  bool __bAddAllItemsFromAllTableToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, int* pnPosition,
                                          bool* pbUsing, CNomsEtoile* pclNoms);
  bool __bAddAllItemsFromTableToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                       const wchar_t* pszTable, const wchar_t* pszAlias, tagRECT stPosition,
                                       int* pnPosition, bool bTout, bool* pbUsing, CNomsEtoile* pclNoms);
  bool __bAddAllItemsFromSubQueryToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                          const wchar_t* pszNom, const wchar_t* pszAlias, ICommandeForOp* piSous,
                                          int* pnPosition, bool bTout, bool* pbUsing, CNomsEtoile* pclNoms);
  bool __bAddAllItemsToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, const wchar_t* pszTable,
                              const wchar_t* pszAlias, const wchar_t* pszColonne, int* pnPosition, bool bTout,
                              bool* pbUsing, CNomsEtoile* pclNoms);
  bool __bVerifieCoalesceUsing(CCorrecteurSql* pclCorrecteur);

  void __NouvelleVersion() { m_nVersion = s_nVersions.fetch_add(1, std::memory_order_relaxed) + 1; }
  static inline std::atomic<u64> s_nVersions{0};

  int m_nCompteurAlias = 0;
  u64 m_nVersion = 0;
  // What xAdd keeps between two calls (null: nothing): the aliases taken,
  // and the list's count, last entry and alias version when it last added.
  std::unique_ptr<CAliasVus> m_pclVusAjouts;
  int m_nNbAjouts = 0;
  const CInfoSelect* m_pclDernierAjout = nullptr;
  u64 m_nVersionAjouts = 0;
};

}  // namespace vj
