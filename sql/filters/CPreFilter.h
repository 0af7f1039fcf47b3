// CPreFilter: the key ranges that the condition of a statement on one table
// allows, prepared before the table is read. The condition (in disjunctive
// normal form) is walked into ranges (plages): a range is a run of bounds
// (CBorne) that all hold together (AND), the ranges are alternatives (OR).
// Then bounds no key can use are dropped, each bound gets the engine's
// estimate of its records, the bounds one range puts on one column are
// intersected, ranges that others make useless are deleted, single-bound
// ranges on one column merged, composite-key conditions searched, and the
// browse key chosen: the key-range filter (CFilter) and the language filter
// (CHFilter) read it and walk the ranges one at a time.
//
// Layout: every bound of every range in m_tabBornes, range after range; the
// start index of each range in m_tabDebuts (non-decreasing, the first 0; a
// range ends where the next starts); one contradiction flag per range; the
// same-column reduction of the bounds, when it gained something, in
// m_tabFusion / m_tabDebutsFusion, which then stand for the bounds (the
// "bound list"). An empty bound list restricts nothing.
//
// Ownership: the bounds and merged bounds are owned; one counted reference
// on the condition, the statement and each composite-key condition.
// Threads: one thread at a time; another context works on its copy.
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CBorne;
class CColonne;
class CConditionCleComp;
class CContext;
class CHashTableBounce;
class CInterval;
class COpColonne;
class COpExpression;
class ICommandeForOp;
class ICopyContextInfo;
class IDataAccess;
class IOpFullTextQB;
struct STDoubleAny;

// One column (or full-text index) with a bound in the current range, its
// estimated records and its cost.
struct CStatParsing {
  COpColonne* pclColonne = nullptr;  // not counted: the bounds hold the node
  IOpFullTextQB* piFullText = nullptr;
  i64 llNbEnr = 0;
  i64 llCout = 0;
  const wchar_t* pszGetNomColonne() const;
};

// A filter of one bound skips its same-column reduction, which could only
// make that bound again and give it up (true), or runs it (false, the
// general road, for the tests that compare both).
extern bool gbReductionUneBorneSautee;
// A walk whose bounds hold no IN list skips the IN lists' passes, which
// could only find nothing to drop, limit or expand (true), or runs them
// (false, the general road, for the tests that compare both).
extern bool gbExpansionSansInSautee;
// A walk that ends in one range of one bound of a constant on a column
// (C.id = 5, a BETWEEN) leaves that bound's count to its first reader,
// whom a statement's plan of one choice may never have (true), or counts
// it during the walk (false, the general road, for the tests that compare
// both).
extern bool gbCompteBorneSeuleDiffere;
// The ranges' clean-up after the estimates' totals of a range alone
// without a join's bound keeps the entries the totals made (true), or
// rebuilds them (false, the general road, for the tests that compare
// both).
extern bool gbReconstructionUnePlageSautee;

class CPreFilter {
 public:
  // The condition (one reference; null: none), then the three options of
  // the preparation.
  CPreFilter(COpExpression* pclCondition, bool bSansStat, bool bUneCle, bool bJointure);
  CPreFilter(const CPreFilter&) = delete;
  CPreFilter& operator=(const CPreFilter&) = delete;
  virtual ~CPreFilter();
  // A statement's planner makes one a condition it estimates, freed at its
  // end: blocks of the class's own size come from the library's recycler (at
  // most kMAX_PREFILTRES_LIBRES kept), a derived object's of another size from
  // the heap.
  static constexpr std::size_t kMAX_PREFILTRES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- Virtual operations, in slot order.
  virtual void vxCopyContext(CContext* pclContexte, CPreFilter* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy; failures throw, the new object freed first.
  virtual CPreFilter* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags);
  // Every bound without a constant value while estimates are gathered.
  virtual void _AjouteBorneDansTabColonne(CBorne*) {}

  // ---- Preparation.
  // The whole preparation on the access; the key narrows the composite
  // keys in one-key mode (null: none).
  void xLanceRecherche(IDataAccess* piAcces, const wchar_t* pszCle);
  // Recomputes after the values of other tables changed.
  void xReset(IDataAccess* piAcces, bool bMajStat, bool bRaccourci);
  // The same, but nothing when the reset would change nothing: one bound
  // of a constant, counted or its count left, its column's entry the only
  // one, the condition a plain node evaluated already, no composite key's
  // condition (a filter's setting on its access, right after its making;
  // a join's reset at each outer record calls xReset, its bound a join's).
  void xResetSaufSansEffet(IDataAccess* piAcces, bool bMajStat, bool bRaccourci);
  // An unbounded bound on the column in the current (last) range.
  void AjouteBorneInfinie(COpColonne* pclColonne);

  // ---- Ranges.
  int nGetNbPlage() const;
  int nGetPlageEnCours() const { return m_nPlage; }
  void xPremierePlage(IDataAccess* piAcces, const wchar_t* pszCle);
  void xDernierePlage(IDataAccess* piAcces, const wchar_t* pszCle);
  bool xbPlageSuivante(IDataAccess* piAcces, const wchar_t* pszCle);
  bool xbPlagePrecedente(IDataAccess* piAcces, const wchar_t* pszCle);
  void xChangePlage(int nPlage, IDataAccess* piAcces);
  // The bound list (merged bounds when there are any) and the bounds of a
  // range in it: [*pnDebut, *pnFin).
  const std::vector<CBorne*>& tabGetListe() const { return m_tabFusion.empty() ? m_tabBornes : m_tabFusion; }
  void GetPlage(int nPlage, int* pnDebut, int* pnFin) const;
  const std::vector<CBorne*>& tabGetBornes() const { return m_tabBornes; }
  // The condition holds an OR: a range left may then stand for branches
  // that a wider range absorbed, and its bounds need not hold for every
  // record the condition lets through.
  bool bHasOu() const { return m_bOu; }
  const std::vector<CBorne*>& tabGetBornesFusion() const { return m_tabFusion; }
  const std::vector<int>& tabGetDebuts() const { return m_tabDebuts; }
  bool bPlageContradictoire(int nPlage) const;
  bool bPlageVide() const;

  // ---- Answers.
  // The estimates (these four, bIsGoodKey and the ranges' moves) count
  // first a lone bound whose count the walk left to its first reader, as
  // the walk would have: they may throw what the engine's count throws.
  i64 llGetNbEnr() const;
  i64 llGetNbEnrTotal() const;
  bool bHasConditionInverse() const;
  CXYString<wchar_t> clGetCleParcours() const;
  // The same key's name where the pre-filter keeps it (empty: none), valid
  // while the pre-filter does not change: a join's filter looks for its
  // browse key again at each outer record.
  const wchar_t* pszGetCleParcours() const;
  bool bIsGoodKey(const wchar_t* pszCle) const;
  // The composite-key interval on the key (null: the chosen browse key), a
  // new interval with one reference, or null.
  CInterval* xpclGetIntervalCleComp(IDataAccess* piAcces, const wchar_t* pszCle);
  void TriePlage(const wchar_t* pszCle);
  void SupprimeFiltreInutile(IDataAccess* piAcces, const wchar_t* pszCle);
  bool bConditionJointureInverse(const CPreFilter* pclAutre) const;
  bool bSansParametre() const { return m_bSansParametre; }
  bool bCleCompPourTri() const { return m_bCleCompTri; }
  bool bJointureCleFixe() const { return m_bCleFixe; }
  ICommandeForOp* piGetCommande() const { return m_piCommande; }
  COpExpression* pclGetCondition() const { return m_pclCondition; }
  i64 llGetNbEnrSelection() const {
    __xResoutCompte();
    return m_llNbEnrSelection;
  }
  int nGetMeilleureColonne() const { return m_nMeilleure; }
  const std::vector<CStatParsing>& tabGetStats() const {
    __xResoutCompte();
    return m_tabStats;
  }
  // The lone bound whose count is left to its first reader (null: none).
  const CBorne* pclGetBorneDifferee() const { return m_pclCompteDiffere; }
  const std::vector<CConditionCleComp*>& tabGetCleComp() const { return m_tabCleComp; }
  int nGetCleCompChoisie() const { return m_nCleComp; }
  bool bCleCompParcours() const { return m_bCleCompParcours; }

 private:
  // ---- Walk of the condition tree.
  void __DebutePlage(bool* pbNouvelle);
  void __AjouteBorne(CBorne* pcl);
  void _xRechercheBorne(COpExpression* pcl, IDataAccess* piAcces, bool* pbNouvelle);
  void _xAjouteBorneColonne(COpExpression* pclFeuille, IDataAccess* piAcces, bool* pbNouvelle);
  void __xAjouteBorneFeuille(IDataAccess* piAcces, COpExpression* pclFeuille);
  void __xAjouteNouvelleBorne(IDataAccess* piAcces, COpExpression* pclFeuille);
  // The same with the best column of the leaf's first operand for the
  // access already found (pclGetBestColonne: the leaf not changed since).
  void __xAjouteNouvelleBorne(IDataAccess* piAcces, COpExpression* pclFeuille, COpColonne* pclMeilleure);
  void __AjouteBorneMeilleureColonne(IDataAccess* piAcces);
  // A full-text bound on the search of the MATCH node (none without a
  // search); bSeul: the node alone, its weight above 0.
  void __AjouteBorneFullText(IDataAccess* piAcces, class COpFullText* pclMatch, bool bSeul);
  void __xAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, COpExpression* pcl);
  bool __bCompleteBorne(CBorne* pcl, COpExpression* pclFeuille);
  bool __bCompleteBorneSup(CBorne* pcl, eOPEXPRESSION eOp, COpExpression* pclValeur, COpExpression* pclFeuille,
                           bool bVerif);
  bool __bCompleteBorneInf(CBorne* pcl, eOPEXPRESSION eOp, COpExpression* pclValeur, COpExpression* pclFeuille,
                           bool bVerif);
  void __VerifBorneDifEgal(CBorne* pcl, COpExpression* pclValeur, COpExpression* pclFeuille);
  void _PrepareValeurAvecEspace(COpExpression* pcl);
  void __xInitJointureCleFixe();

  // ---- Clean-up, merging and ordering.
  void __NettoyagePlage(IDataAccess* piAcces);
  void __VerifFiltreInutile();
  void __Vide();
  void __SupprimePlage(std::vector<CBorne*>& tabListe, std::vector<int>& tabDebuts, int nPlage, int nPremiere,
                       int nDerniere, bool bLibere);
  void __SupprimePlageListe(int nPlage);
  void __xSupprimeBorne(int nPlage, int nBorne);
  void __ConservePlage(int nPlage);
  void __xReduitBorne();
  void __SupprimePlagesInutiles(IDataAccess* piAcces);
  // The ranges that another holds whole, among two ranges or more.
  void __SupprimePlagesPartagees();
  int __nSupprimePlageIdentique(int i, int j);
  void __FusionnePlageMonoRubriqueIntersection(IDataAccess* piAcces);
  // The range holding the bound: its range number when that range holds
  // it, else the one found; -1 when none.
  int __nPlageDe(const CBorne* pcl) const;
  void __TrieBornesUneCle();

  // ---- TOP with ORDER BY.
  void __CheckOptimTop(IDataAccess* piAcces);
  void __RechercheMeilleursClePourTop(IDataAccess* piAcces, i64* pllCout, CXYString<wchar_t>* psCle);
  i64 __llCalculCoutCleTop(IDataAccess* piAcces, const wchar_t* pszCle);

  // ---- IN and NOT IN expansion.
  void __ExpandIn(IDataAccess* piAcces);
  void __RemoveSlowerIn(IDataAccess* piAcces, int nPlage);
  void __LimiteIn(int nPlage);
  // Puts the sub-bound into the current (last) range (merged into a bound
  // of its column, else appended: *ppclSous then null); the range's
  // contradiction flag.
  bool __xbAjouteBorne(CBorne** ppclSous, COpExpression* pclIn);

  // ---- Estimates and the browse key.
  i64 __llGetNbEnr(IDataAccess* piAcces, const wchar_t* pszCle, const CAny* pclMin, bool bMinIn, const CAny* pclMax,
                   bool bMaxIn, bool bPrefixe, bool bConversion);
  i64 __llGetNbEnr(IDataAccess* piAcces, u32 nIndice, const CAny* pclMin, bool bMinIn, const CAny* pclMax,
                   bool bMaxIn, bool bPrefixe);
  i64 __xCalculStatBorne(IDataAccess* piAcces, CBorne* pcl);
  void _xCalculStat(IDataAccess* piAcces);
  void __xMajTabColNbEnr(CBorne* pcl, IDataAccess* piAcces);
  // A bound's share of _xCalculStat: a bound of no constant goes to the
  // columns' table (false); a constant one has its count made and added to
  // its column's (true).
  bool __xbCompteBorne(CBorne* pcl, IDataAccess* piAcces);
  // _xCalculStat's end: the table's count when no bound was of a constant,
  // the range as it was.
  void __FinCalculStat(bool bBorneConstante, int nPlageAvant, IDataAccess* piAcces);
  void __xReBuildTabStat(IDataAccess* piAcces);
  // The walk's lone bound left uncounted (the first loop of the walk):
  // one range, one bound, of a constant (no IN list) on a column, the
  // range not contradictory.
  bool __bCompteDifferable() const;
  // The reset would change nothing (xResetSaufSansEffet's test).
  bool __bResetSansEffet(bool bMajStat) const;
  // The count left to its reader made now, and written where the walk
  // would have written it: the bound's, its column's entry (records and
  // cost) and the selection's. Nothing when none is left.
  void __xResoutCompte() const {
    if (m_pclCompteDiffere != nullptr) const_cast<CPreFilter*>(this)->__xResoutCompteMaintenant();
  }
  [[gnu::cold, gnu::noinline]] void __xResoutCompteMaintenant();
  // llGetNbEnr's road with a count left: made, then the answer (out of
  // line, so that the usual road reads its fields alone: a join's filter
  // asks at each outer record).
  [[gnu::noinline]] i64 __llGetNbEnrCompte() const;
  bool __bKeepBestColonne(IDataAccess* piAcces, int nEntree) const;
  int __nChercheStat(const wchar_t* pszNom) const;

  // ---- Composite keys.
  void _xRechercheCleComp(IDataAccess* piAcces, bool bPlageCourante, const wchar_t* pszCle);
  void __xAjouteCleComp(void* piItem, u32 nIndice, bool bPlageCourante);
  void __RechercheMeilleursCleComp(IDataAccess* piAcces);
  // For a SELECT with an ORDER BY on columns: the first condition whose
  // key gives that order becomes the choice, for the sort and for
  // browsing; else the first one, for browsing only. False (nothing
  // chosen) for another statement.
  bool __bRechercheCleCompPourTri(IDataAccess* piAcces);
  // Browsing the column of the entry gives the statement's order by
  // itself.
  bool __bColonneOkTri(const CStatParsing& st);
  void __xConstruitValConditionCleComp(IDataAccess* piAcces);
  // The bounds of the current range that a composed key's condition takes
  // over piItem's components, in order: each one's first bound on it (IN
  // aside), up to the first missing one and past no bound but an equality.
  void __xAjouteBornesCleComp(IItem* piItem, CConditionCleComp* pcl);
  void __ResetValConditionCleComp(IDataAccess* piAcces);
  void __xChangeBorneCondCleCompFilter(IDataAccess* piAcces, CConditionCleComp* pcl);
  void __LibereCleComp();
  void __ReconsidereCleComp(IDataAccess* piAcces);
  void __InstallePlage(IDataAccess* piAcces, const wchar_t* pszCle, bool bDeplacement);

  std::vector<CBorne*> m_tabBornes;
  std::vector<CBorne*> m_tabFusion;
  std::vector<int> m_tabDebuts;
  std::vector<int> m_tabDebutsFusion;
  std::vector<signed char> m_tabContradiction;
  std::vector<CStatParsing> m_tabStats;
  std::vector<CConditionCleComp*> m_tabCleComp;
  i64 m_llNbEnrSelection = 0;
  ICommandeForOp* m_piCommande = nullptr;
  COpExpression* m_pclCondition = nullptr;
  CXYString<wchar_t> m_sCleImposee;
  int m_nPlage = 0;
  int m_nCleComp = -1;
  int m_nMeilleure = -1;
  bool m_bSansParametre = true;
  bool m_bOu = false;
  bool m_bEt = false;
  bool m_bCleCompParcours = false;
  bool m_bCleCompTri = false;
  bool m_bUneCle = false;
  bool m_bPlagesTriees = false;
  bool m_bSansStat = false;
  bool m_bJointure = false;
  bool m_bCleFixe = false;
  bool m_bCotesCalcules = false;  // a join's bound on a value computed from other tables
  // The lone bound whose count is left to its first reader and the access
  // it counts on (null: none). While one is left, the bound has no kSTAT,
  // its count and its column's entry in m_tabStats (the only one) and the
  // selection hold 0 in its place.
  CBorne* m_pclCompteDiffere = nullptr;
  IDataAccess* m_piAccesDiffere = nullptr;
};

}  // namespace vj
