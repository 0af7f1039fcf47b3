// The FROM clause of a statement.
//
// CInfoFrom, one entry: a table (or view) with its alias, or a sub-query
// known by its alias, and where the name and the alias stand in the text.
// Names are cached strings (CXCachedString). The alias is the name when
// none was given. Counted (CVJUnknown, atomic; the last vRelease deletes
// it); its IInfoFrom face is what the engine and the connectors read.
// A sub-query entry's statement is not counted: the statement that lists
// the entry holds it.
//
// CTableauFrom, the ordered list (one reference per entry): the index of an
// entry is the table number used by columns, nodes and accesses. Its
// lookups compare names ignoring case and accents and never fail: -1 when
// several entries match, -2 when none, -3 (alias then name) when two
// aliases match.
#pragma once

#include <cstddef>
#include <vector>

#include "include/IInfoFrom.h"
#include "sql/parser/CInfoToken.h"
#include "sql/statements/CTableauView.h"
#include "sql/statements/CXCachedString.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CCommandeSql;
class CContext;
class CCorrecteurSql;
class CHashTableBounce;
class ICommandeForOp;
class ICopyContextInfo;

class CInfoFrom : public IInfoFrom, public CVJUnknown {
 public:
  // A table entry; a null alias takes the name; the tokens are copied when
  // given (an alias without token has the position 0, 0, 0, 0).
  CInfoFrom(const wchar_t* pszNom, const wchar_t* pszAlias = nullptr, const CInfoToken* pclTokenNom = nullptr,
            const CInfoToken* pclTokenAlias = nullptr);
  // A sub-query entry: the alias is also its name.
  CInfoFrom(CCommandeSql* pclSource, const wchar_t* pszAlias);
  // Name, alias and source of another entry (positions and views are not
  // copied).
  explicit CInfoFrom(const CInfoFrom* pclAutre);
  ~CInfoFrom() override;
  // A statement makes one a FROM entry, freed at its end: blocks of the
  // class's own size come from the library's recycler (at most
  // kMAX_ENTREES_FROM_LIBRES kept), a derived object's of another size from
  // the heap.
  static constexpr std::size_t kMAX_ENTREES_FROM_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  CInfoFrom(const CInfoFrom&) = delete;
  CInfoFrom& operator=(const CInfoFrom&) = delete;

  // ---- IInfoFrom.
  int vAddRef() override { return static_cast<int>(dwAddRef()); }
  int vRelease() override { return static_cast<int>(dwRelease()); }
  // Final: the library's own reads of an entry's names (each column's
  // check reads them several times) are the fields' read in line, without
  // the dispatch.
  const wchar_t* pszGetNom() const final { return m_sNom.pszGetOuVide(); }
  const wchar_t* pszGetAlias() const final { return m_sAlias.pszGetOuVide(); }
  tagRECT stGetPosition() const override { return m_clTokenNom.stGetPosition(); }
  ICommandeSql* piGetSource() const override;
  tagRECT stGetPositionAlias() const override { return m_clTokenAlias.stGetPosition(); }

  // The name the entry is known by in the statement (its alias, else its
  // name).
  // The strings of the engine's cache that hold the name and the alias
  // (pszGetNom and pszGetAlias are their texts, "" when empty).
  const CXCachedString& clGetNomCache() const { return m_sNom; }
  const CXCachedString& clGetAliasCache() const { return m_sAlias; }
  const wchar_t* vpszGetNomFrom() const { return m_sAlias.bEstVide() ? pszGetNom() : pszGetAlias(); }
  void SetAlias(const wchar_t* psz) { m_sAlias.SetString(psz); }
  // The alias is the name: the name's own string of the cache, the one
  // SetAlias(pszGetNom()) would find by its text, with one use more.
  void SetAliasDuNom() {
    if (m_sNom.pszGet() != nullptr) {
      m_sAlias = m_sNom;
    } else {
      SetAlias(pszGetNom());
    }
  }
  void SetNom(const wchar_t* psz) {
    m_sNom.SetString(psz);
    ++m_nChangementsNom;
  }
  // Counts the changes of the name by SetNom or a copy's: while it stands,
  // the name's string is the one it was (a string read then is that one,
  // not another made since at its place).
  u32 nGetChangementsNom() const { return m_nChangementsNom; }
  // Where the entry stands in the text (a sub-query's: its span).
  void SetTokenNom(const CInfoToken& cl) { m_clTokenNom = cl; }
  const CInfoToken& clGetTokenNom() const { return m_clTokenNom; }
  const CInfoToken& clGetTokenAlias() const { return m_clTokenAlias; }
  // The sub-query statement; null for a table.
  CCommandeSql* pclGetSource() const { return m_pclSource; }
  // Another statement stands for the sub-query (not counted, as the first).
  void SetSource(CCommandeSql* pcl) { m_pclSource = pcl; }
  // The sub-query's operator context; null for a table.
  ICommandeForOp* pclGetSousRequete() const;
  // The views through which the table is reached.
  CTableauView* pclGetTableauView() { return &m_clVues; }
  const CTableauView& clGetVues() const { return m_clVues; }
  void AddView(const wchar_t* pszVueCachee) { m_clVues.AddView(pszVueCachee); }

  // End column of the entry in the text: the alias's when its position is
  // set, else the name's.
  u16 wGetFin() const;
  // Neither is a sub-query and the names are equal (case and accents
  // ignored).
  bool bSameTable(const CInfoFrom* pclAutre) const;
  // True for a sub-query and for "DUAL"; otherwise false only when the
  // binder answers that the table is missing and the error is fatal (it
  // has reported it).
  bool bVerifieNomTable(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande) const;
  // Appends the entry: the name (quoted when needed) or "(" sub-query ")",
  // then " ", then the alias and " " when the entry is a sub-query or the
  // alias differs from the name. False when the sub-query has no text.
  bool bGetSQL(CXYString<wchar_t>* psSortie) const;

  // ---- Copies for another context: alias, name, both positions; a
  // sub-query's statement is taken from the map or copied. The views stay.
  void vxCopyContext(CContext* pclContexte, CInfoFrom* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);
  CInfoFrom* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                              unsigned nFlags);
  static void s_OublieCopie(CInfoFrom* pclSource, CInfoFrom* pclCopie, CHashTableBounce* pclCopies);

 private:
  CInfoFrom() = default;
  CXCachedString m_sAlias;
  CXCachedString m_sNom;
  CCommandeSql* m_pclSource = nullptr;
  CTableauView m_clVues;
  CInfoToken m_clTokenNom;
  CInfoToken m_clTokenAlias;
  u32 m_nChangementsNom = 0;
};

class CTableauFrom {
 public:
  static constexpr int kPLUSIEURS = -1;       // several entries match
  static constexpr int kAUCUNE = -2;          // no entry matches
  static constexpr int kPLUSIEURS_ALIAS = -3;  // two aliases match

  // The list starts in the room of one the thread ended last (a
  // statement's FROM, one a statement), when one is kept.
  CTableauFrom();
  CTableauFrom(const CTableauFrom&) = delete;
  CTableauFrom& operator=(const CTableauFrom&) = delete;
  // Releases every entry; the list's room is kept for the thread's next
  // list (a few of at most 32 entries).
  ~CTableauFrom();

  int nGetNbTable() const { return static_cast<int>(m_tab.size()); }
  // Null outside the list.
  CInfoFrom* pclGetTable(int n) const {
    return n >= 0 && n < nGetNbTable() ? m_tab[static_cast<std::size_t>(n)] : nullptr;
  }

  // Appends a new table entry and gives its index.
  int nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias, const CInfoToken* pclTokenNom,
                   const CInfoToken* pclTokenAlias);
  // Appends a new sub-query entry under the alias.
  int AjouteTable(CCommandeSql* pclSource, const wchar_t* pszAlias);
  // Appends an entry (one reference taken).
  int nAjoute(CInfoFrom* pcl);
  // Releases entry n and closes the gap; nothing outside the list.
  void Supprime(int n);
  void Vide();

  // By effective name (the alias when not empty, else the name).
  int nNumTable(const wchar_t* pszNom) const;
  // By name only.
  int nNumTableParNom(const wchar_t* pszNom) const;
  // The first entry of that name; -2 when none.
  int nPremierNumParNom(const wchar_t* pszNom) const;
  // By alias (the only match, -3 at a second one), else by name.
  int nNumParAliasPuisNom(const wchar_t* pszNom) const;
  // The entry of that sub-query; -2 when none.
  int nNumRequete(const CCommandeSql* pclSource) const;
  // An effective name of this list is one of the other list.
  bool bConflitNomTable(const CTableauFrom& clAutre) const;

  // The entries' texts separated by ", "; false at the first that fails.
  bool bGetSQL(CXYString<wchar_t>* psSortie) const;
  // The check of the statement's FROM list: every table name exists (the
  // binder reports a missing one); then an entry without alias takes its
  // name, and an effective name given twice is warning 3 at the alias.
  // The node sets number tables 0 to 63: a 65th entry is refused (84) at
  // its name. False once the error manager stopped.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande);
  static constexpr int kNB_TABLES_MAX = 64;
  // Appends a new entry per entry of the other list (same name, alias and
  // source; the sub-query statement is shared).
  void xDuplique(const CTableauFrom* pclAutre);
  // Each entry of the source, taken from the map or copied, at the same
  // index.
  void vxCopyContext(CContext* pclContexte, const CTableauFrom* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  std::vector<CInfoFrom*> m_tab;
};

}  // namespace vj
