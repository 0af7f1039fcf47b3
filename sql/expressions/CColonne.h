// CColonne: one column reference of an SQL statement as the parser found
// it: an optional table name or alias, a column name, an optional array
// index (from 1) and the source places of both name parts. Binding
// (bVerifie) finds the FROM entry it designates and registers a numbered
// item access in the statement, filled with what the binder knows of the
// item; the reference then prints itself as SQL, compares itself with
// others and answers typing questions, from a data access at run time or
// from its item access while the statement is checked.
//
// The three names are texts of the engine's case-sensitive string cache
// (through the utility object's manager): each field holds one reference,
// and equal texts are one pointer, so two column names are equal exactly
// when their pointers are. An absent table name is the empty text.
//
// Not thread-safe: a reference belongs to its statement.
#pragma once

#include <atomic>
#include <cstddef>

#include "sql/parser/CInfoToken.h"
#include "sql/statements/CXCachedString.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CCommandeSqlRub;
class CContext;
class CCorrecteurSql;
class CHashTableBounce;
class CInfoAccesQB;
class CInfoFrom;
class CInfoSelect;
class ICombinaisonVM;
class ICommandeForOp;
class ICopyContextInfo;
class IDataAccess;
class IDataAccessSqlOp;
class IEnumerationVM;
class IItem;
class CTableauView;

// The renaming of tables that a statement applies to its trees: old name
// (case and accents ignored) to new name.
using CRenommagesTables = CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>;

// True when the name must be quoted in generated SQL.
bool bNeedEscapement(const wchar_t* pszNom);

// A column's check takes what it has just asked again from where the
// answer lies (true: the access's table number from the search of its
// alias, a select entry's own column named by its alias from the walk's
// comparison, the binder's last description lent), or asks it again
// (false, the former way, for the tests that compare both).
extern bool gbColonneReponsesGardees;

class CColonne : public CZList {
 public:
  // Flags.
  static constexpr u8 kJOINTURE_EXTERNE = 0x01;  // outer-join mark "(+)"
  static constexpr u8 kALIAS_SELECT = 0x02;      // the name is a select-list alias
  static constexpr u8 kAVEC_TABLE = 0x04;        // written with a table part
  static constexpr u8 kTOUTES = 0x08;            // "*"
  static constexpr u8 kPRINCIPALE = 0x10;        // bound in the main query of a sub-query

  CColonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, const CInfoToken* pclTokenTable,
           const CInfoToken* pclTokenColonne);
  explicit CColonne(const wchar_t* pszColonne);
  CColonne(const CColonne& other);
  CColonne& operator=(const CColonne&) = delete;
  ~CColonne() override;

  // A statement makes one for each column it names (and its binder and
  // planner their copies), all freed at its end, as their nodes are:
  // blocks of the class's own size come from the library's recycler (at
  // most kMAX_COLONNES_LIBRES kept), a derived object's of another size
  // from the heap.
  static constexpr std::size_t kMAX_COLONNES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- Virtual operations after the destructors, in slot order.
  // Appends the full name (written with a table part) or the column name,
  // then " (+) " with the outer-join mark, else " ". Always true.
  virtual bool bGetSQL(CXYString<wchar_t>* pclSortie);
  // Makes this reference a copy of the source, recording the pair in the
  // map of copies.
  virtual void vxCopyContext(CContext* pclContexte, CColonne* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CColonne* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags);

  // ---- Names.
  const wchar_t* pszGetNomTable() const { return m_pszTable; }
  const wchar_t* pszGetNomColonne() const { return m_pszColonne; }
  const wchar_t* pszGetNomAliasTable() const { return m_pszAlias; }
  int nGetIndice() const { return m_nIndice; }
  void SetIndice(int n) {
    m_nIndice = n;
    OublieLiaison();
  }
  int nGetNumAcces() const { return m_nAcces; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlags(u8 by) {
    if ((by & kJOINTURE_EXTERNE) != 0) ms_bMarqueJointureVue.store(true, std::memory_order_relaxed);
    if ((by & kPRINCIPALE) != 0) ms_bPrincipaleVue.store(true, std::memory_order_relaxed);
    m_byFlags = by & 0x1F;
    OublieLiaison();
  }
  bool bJointureExterne() const { return (m_byFlags & kJOINTURE_EXTERNE) != 0; }
  void SetJointureExterne() {
    ms_bMarqueJointureVue.store(true, std::memory_order_relaxed);
    m_byFlags |= kJOINTURE_EXTERNE;
  }
  // Whether a column of the process was ever given the "(+)" mark (every
  // marked column is one marked by the two setters above or a copy of
  // one): while none was, no tree holds a mark, and the planner need not
  // walk a condition to learn it.
  static bool s_bMarqueJointureVue() { return ms_bMarqueJointureVue.load(std::memory_order_relaxed); }
  // The same for a column bound in the main query of a sub-query.
  static bool s_bPrincipaleVue() { return ms_bPrincipaleVue.load(std::memory_order_relaxed); }
  // For the tests of the setters: both forgotten, as in a process where no
  // column was marked yet. REQUIRES: no column of the process holds either.
  static void s_OublieMarquesVues() {
    ms_bMarqueJointureVue.store(false, std::memory_order_relaxed);
    ms_bPrincipaleVue.store(false, std::memory_order_relaxed);
  }
  const CInfoToken& clGetTokenTable() const { return m_clTokenTable; }
  const CInfoToken& clGetTokenColonne() const { return m_clTokenColonne; }

  void SetNomColonne(const wchar_t* psz);
  void SetNomTable(const wchar_t* psz);
  void SetNomAliasTable(const wchar_t* psz);
  void SetNomEtAliasTable(const wchar_t* psz);
  // The same, for a text that may be a string of the engine's cache held by
  // sCache (a FROM entry's name or alias): that very text is shared by one
  // more use, without the cache's search and lock; any other text takes the
  // road of the one-argument forms. The names are the same either way.
  void SetNomTable(const wchar_t* psz, const CXCachedString& sCache);
  void SetNomAliasTable(const wchar_t* psz, const CXCachedString& sCache);
  // The table named by the text of other's alias: the names
  // SetNomTable(other.pszGetNomAliasTable()) makes, other's string of the
  // cache shared (each text is one string there) without the search.
  void SetNomTableDeAlias(const CColonne& other);
  void CopyNomTable(const CColonne& other);
  void CopyNomAliasTable(const CColonne& other);
  void CopyNomColonne(const CColonne& other);
  void __CopyNomTableDansAlias();

  // ---- Text.
  void GetNomColonneAvecCrochet(CXYString<wchar_t>* pclSortie) const;
  void GetNomCompletAvecCrochet(CXYString<wchar_t>* pclSortie) const;
  void GetNomTableAvecCrochet(CXYString<wchar_t>* pclSortie) const;
  CXYString<wchar_t> csGetNomComplet() const;
  // Appends the name, quoted (inner quotes doubled) when it must be.
  static void AvecSeparateurEspace(const wchar_t* pszNom, CXYString<wchar_t>* pclSortie);
  // Usable as a column name without quoting; false for null.
  static bool bNomValide(const wchar_t* pszNom);
  // The span of the whole reference.
  void GetTokenComplet(CInfoToken* pclSortie) const;

  // ---- Comparison.
  bool bMemeNomComplet(const CColonne* other) const;

  // ---- Typing: from a data access at run time, else from the item access
  // registered by binding.
  IItem* __piGetItem(IDataAccessSqlOp* piAcces) const;
  u32 eGetTypeQB(ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const;
  IEnumerationVM* piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const;
  ICombinaisonVM* piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const;
  void GetIntegerAndDecimalPart(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces, int* pnEntiere,
                                int* pnDecimale) const;
  const wchar_t* pszGetUnicodeLocale(const ICommandeForOp* piCommande, IDataAccess* piAcces) const;
  unsigned nGetTaillePhysique(IDataAccessSqlOp* piAcces) const;
  unsigned nGetSize(const ICommandeForOp* piCommande) const;
  const CAny* pclGetValeurDefaut(IDataAccess* piAcces) const;
  CAny clGetValeurDefaut(const ICommandeForOp* piCommande) const;
  // The value clGetValeurDefaut copies, where the statement's access holds
  // it; null where it gives the empty value.
  const CAny* pclGetValeurDefaut(const ICommandeForOp* piCommande) const;
  // The statement's access the column was bound to, whose facts the
  // getters above read (null before binding or without one).
  CInfoAccesQB* pclGetAccesQB(const ICommandeForOp* piCommande) const;
  u16 wGetTypeCle(CCorrecteurSql* pclCorrecteur) const;

  // ---- Binding. False when the name cannot be bound (the error is in the
  // binder's error manager).
  bool bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, signed char bAliasRefuse,
                signed char bInfo);
  bool bVerifieTable(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande);
  // Whether binding the reference again in the statement, without the
  // writability check (bInfo 0), would leave everything as it stands: its
  // last check bound it in full in that statement itself (not in its main
  // query) through the FROM entry given, its names are those it was bound
  // with and find that entry again, and it holds that entry's name. The
  // caller has found the column in that entry (eAppartientColonne answered
  // 0): the one question of such a binding whose answer is not already in
  // its item access.
  bool bLieeDans(ICommandeForOp* piCommande, const CInfoFrom* pclFrom) const;
  // Whether that binding's entry is the one where the question
  // eAppartientColonne asks of the column's name (the table manager's item
  // test, for the run-time binder) found it in the same check: its table
  // written and found so, or found for it among the FROM entries by that
  // test (the binder notes it, NoteTrouveeDans). The column's name cannot
  // change between the question and the binding, and any change after it
  // forgets the binding: the question asked again of the names the column
  // holds has that answer.
  bool bTrouveeParTest() const { return m_pclTrouveeDans != nullptr && m_pclTrouveeDans == m_pclTableLiee; }
  void NoteTrouveeDans(const CInfoFrom* pclFrom) { m_pclTrouveeDans = pclFrom; }
  // Forgets the binding above: a new check of its statement begins.
  void OublieLiaison() {
    m_piLiee = nullptr;
    m_pclTableLiee = nullptr;
  }

  // ---- Rewriting.
  // Table name and alias renamed when they are keys of the table (case and
  // accents ignored).
  template <class V, class S>
  void PatchTableName(const CTemplateHashTableNomLogique<CXYString<wchar_t>, V, S>& clRenommages);
  // Registers the reference again in the outer statement of a merge.
  void PatchAferMergeSubQuery(ICommandeForOp* piExterne);
  // When a FROM sub-query is merged into its outer statement: a reference
  // to the sub-query's select-list alias takes the outer entry's table, any
  // other reference through the sub-query gives the sub-query's entry that
  // replaces it (patched for the outer statement); the reference is
  // otherwise registered again in the outer statement, and the answer is
  // null.
  CInfoSelect* pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete);

 private:
  // The empty name: the column's own text, outside the cache.
  static const wchar_t s_szVide[1];
  // The cache's text of a name (the empty one: s_szVide).
  static const wchar_t* __s_pszCache(const wchar_t* psz);
  // The statement's access to the column's item, appended when new;
  // nTable, when not kTABLE_A_CHERCHER, the statement's vnNumTable of the
  // column's alias, just asked.
  static constexpr int kTABLE_A_CHERCHER = -100;
  int __nAjouteAcces(ICommandeForOp* piCommande, bool bPrincipale, int nTable = kTABLE_A_CHERCHER) const;
  static void __s_AddRef(const wchar_t* psz);
  static void __s_Release(const wchar_t* psz);
  void __Remplace(const wchar_t*& pszChamp, const wchar_t* psz);
  void __Partage(const wchar_t*& pszChamp, const wchar_t* pszAutre);
  void __RemplaceDuCache(const wchar_t*& pszChamp, const wchar_t* psz, const CXCachedString& sCache);
  const wchar_t* __pszDesignationTable() const;
  // *pnTable (when given): the statement's vnNumTable of the column's alias
  // when the entry was found by it in the statement itself, else
  // kTABLE_A_CHERCHER.
  CInfoFrom* __pclChercheTable(ICommandeForOp* piCommande, ICommandeForOp** ppiContexte,
                               int* pnTable = nullptr) const;
  bool __bEnregistre(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, ICommandeForOp* piContexte,
                     CInfoFrom* pclFrom, signed char bInfo, int nTable = kTABLE_A_CHERCHER);

  CInfoToken m_clTokenTable;
  CInfoToken m_clTokenColonne;
  const wchar_t* m_pszTable = nullptr;
  const wchar_t* m_pszColonne = nullptr;
  const wchar_t* m_pszAlias = nullptr;
  int m_nAcces = -1;
  int m_nIndice = -1;
  static inline std::atomic<bool> ms_bMarqueJointureVue{false};
  static inline std::atomic<bool> ms_bPrincipaleVue{false};
  u8 m_byFlags = 0;
  // The statement and FROM entry of the last full binding (bLieeDans); a
  // copy starts without, any change of name, index or flags forgets it.
  const ICommandeForOp* m_piLiee = nullptr;
  const CInfoFrom* m_pclTableLiee = nullptr;
  // The entry the check's question found the name in (bTrouveeParTest),
  // forgotten at each check.
  const CInfoFrom* m_pclTrouveeDans = nullptr;
};

// Whether two names are equal ignoring case and accents.
bool bMemeNomLogique(const wchar_t* psz1, const wchar_t* psz2);
// The order of names under the same comparison: two names are equivalent
// in it exactly when bMemeNomLogique holds (an absent name is the empty
// one). For ordered sets of names.
struct CNomLogiqueAvant {
  bool operator()(const wchar_t* psz1, const wchar_t* psz2) const;
};

inline const wchar_t* pszTexteRenommage(const CXYString<wchar_t>& s) { return s.pszGet(); }
inline const wchar_t* pszTexteRenommage(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

template <class V, class S>
void CColonne::PatchTableName(const CTemplateHashTableNomLogique<CXYString<wchar_t>, V, S>& clRenommages) {
  // Both looked up before either changes: the table and the alias may be
  // the same text.
  const V* pclTable = clRenommages.pGetElement(m_pszTable);
  const V* pclAlias = clRenommages.pGetElement(m_pszAlias);
  if (pclTable != nullptr) __Remplace(m_pszTable, pszTexteRenommage(*pclTable));
  if (pclAlias != nullptr) __Remplace(m_pszAlias, pszTexteRenommage(*pclAlias));
}

}  // namespace vj
