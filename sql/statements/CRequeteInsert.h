// CRequeteInsert: an INSERT, the addition of rows to its target (FROM entry
// 0) whose column list names the columns to fill. The values come from one
// or more VALUES rows, kept row after row, or from a source SELECT
// (INSERT ... SELECT, a FROM sub-query). The engine adds the records and,
// for each, has the value list (IInsert) write one row into the new
// record's items.
//
//   CInfoInsertion: one value: its position, its expression (one
//   reference; none stands for DEFAULT) or a VALUES row's literal held as
//   its value alone until its node is asked for, and its target column (one
//   of the statement's column list, set by the check).
//   CTableauInsertion: the values, row after row, with the row shape: 0 no
//   row yet, 1 rows of one length, 2 rows of different lengths.
//
// The source query: the second FROM sub-query when the first stands for a
// view target, else the first one when it does not, else none.
//
// A statement and its lists belong to one thread at a time; another thread
// runs a context copy, which carries the value list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "include/IInsert.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "util/any/CAny.h"

namespace vj {

class CCorrecteurSqlQBExec;

class CInfoInsertion {
 public:
  // The expression gets a reference, or keeps the one given over when
  // bPrend; the position is copied when given.
  CInfoInsertion(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend = false);
  // A literal of a VALUES row held as its value alone (a copy), without its
  // node: the node that the parser would have made of it (the value, the
  // expression's span clPosition, the source's place clSource, the
  // statement piCommande) is made the first time the expression is asked
  // for. The check and the row's write read the value in place.
  CInfoInsertion(const CAny& clValeur, const CInfoToken& clPosition, const CInfoToken& clSource,
                 ICommandeForOp* piCommande);
  // The same of the value of the fixed kind nType (8 or 9, the whole
  // numbers of 4 and 8 bytes) made of n, as CAny::bAffecteFixe makes it.
  CInfoInsertion(u16 nType, u64 n, const CInfoToken& clPosition, const CInfoToken& clSource,
                 ICommandeForOp* piCommande);
  ~CInfoInsertion();
  CInfoInsertion(const CInfoInsertion&) = delete;
  CInfoInsertion& operator=(const CInfoInsertion&) = delete;

  bool bDefaut() const { return m_pclExpression == nullptr && !m_bLitteral; }
  // The bare literal's node made first when there is none yet.
  COpExpression* pclGetExpression() const { return m_bLitteral ? __pclFaitNoeud() : m_pclExpression; }
  COpExpression** ppclGetSlotExpression() {
    if (m_bLitteral) __pclFaitNoeud();
    return &m_pclExpression;
  }
  // The bare literal's value (null when the value has a node or is DEFAULT).
  CAny* pclGetValeurLitterale() { return m_bLitteral ? &m_clLitteral : nullptr; }
  const CAny* pclGetValeurLitterale() const { return m_bLitteral ? &m_clLitteral : nullptr; }
  // The bare literal's node's source place and statement.
  const CInfoToken& clGetSource() const { return m_clSource; }
  ICommandeForOp* piGetCommande() const { return m_piCommande; }
  CColonne* pclGetColonne() const { return m_pclColonne; }
  void SetColonne(CColonne* pcl) { m_pclColonne = pcl; }
  const CInfoToken& clGetPosition() const { return m_clPosition; }
  // A DEFAULT value is always right; any other checks its expression, a
  // bare literal as its node would check itself.
  bool bVerifie(CCorrecteurSql* pclCorrecteur);
  // The expression's reference given back (the value left its table).
  void LacheExpression();
  // The value's SQL text, as its expression's vbGetSQL writes it (a bare
  // literal's without its node being made). Not for DEFAULT.
  bool bGetSQL(CXYString<wchar_t>* psTexte) const;

 private:
  // The literal's node, as the parser made it, takes the value's place (a
  // statement and its lists belong to one thread at a time).
  COpExpression* __pclFaitNoeud() const;

  CInfoToken m_clPosition;
  mutable COpExpression* m_pclExpression = nullptr;
  CColonne* m_pclColonne = nullptr;
  // The bare literal: its value, its node's source place and statement.
  mutable bool m_bLitteral = false;
  CInfoToken m_clSource;
  ICommandeForOp* m_piCommande = nullptr;
  mutable CAny m_clLitteral;
};

class CTableauInsertion : public IInsert {
 public:
  CTableauInsertion() = default;
  ~CTableauInsertion();
  CTableauInsertion(const CTableauInsertion&) = delete;
  CTableauInsertion& operator=(const CTableauInsertion&) = delete;

  void SetRequete(CCommandeSqlRub* pcl) { m_pclRequete = pcl; }
  // bPrend: the value takes over a reference the caller gives up (kept by
  // the caller when this throws).
  void xAjoute(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend = false);
  // A literal kept as its value, its node made on demand (CInfoInsertion).
  void xAjouteLitteral(const CAny& clValeur, const CInfoToken& clPosition, const CInfoToken& clSource,
                       ICommandeForOp* piCommande);
  // A whole number kept as its value (nType 8 or 9, CInfoInsertion).
  void xAjouteEntier(u16 nType, u64 n, const CInfoToken& clPosition, const CInfoToken& clSource,
                     ICommandeForOp* piCommande);
  // Closes a row: the first gives the values per row, a later one of
  // another length makes the shape 2 for good.
  void xNouvelleListe();
  // A row of whole numbers: its values, then its close, as xAjouteEntier
  // for each and xNouvelleListe make them.
  struct STEntierLigne {
    u64 n;
    u16 nType;
    CInfoToken clPosition, clSource;
  };
  void xAjouteLigneEntiers(const STEntierLigne* tab, int nValeurs, ICommandeForOp* piCommande);
  int nGetNb() const { return static_cast<int>(m_tab.size()); }
  CInfoInsertion* pclGet(int n) const { return n >= 0 && n < nGetNb() ? m_tab[static_cast<std::size_t>(n)] : nullptr; }
  int nGetParListe() const { return m_nParListe; }
  int nGetForme() const { return m_nForme; }
  void SetPosition(const CInfoToken& cl) { m_clPosition = cl; }
  const CInfoToken& clGetPosition() const { return m_clPosition; }
  // Every row has DEFAULT in column k.
  bool bPasDeValeurPourLaColonne(int k) const;
  // Column k's value leaves every row, the last row first.
  void SupprimeValeurPourLaColonne(int k);
  void Vide();

  // Error 75 unless every row has one length, 28 when it differs from the
  // columns; then each value with its column's type expected.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, const CCommandeSqlRub* pclRequete);

  // ---- IInsert.
  bool bValeurRubriqueDefinie(const wchar_t* pszItem, const ICommandeSql* piCommande) override;
  int nNbListeInsert() override { return m_nParListe > 0 ? nGetNb() / m_nParListe : 0; }
  bool bInsert(IDataAccess* piAcces, const ICommandeSql* piCommande, int nListe, CXError* pclErreur) override;

 private:
  // A new value made in place at the end of the last block (a new block
  // twice as large as the last, up to kVALEURS_BLOC_MAX values, when it is
  // full).
  template <class... TArgs>
  CInfoInsertion* __xpclNouvelleValeur(TArgs&&... args);

  std::vector<CInfoInsertion*> m_tab;
  // The values themselves, made in place one after the other in blocks that
  // never move (a VALUES list's hundreds of values: a few blocks): a value
  // left its table stays here, without its expression, until the table is
  // emptied.
  struct STBlocValeurs {
    std::unique_ptr<unsigned char[]> pOctets;
    std::size_t nCapacite = 0;
    std::size_t nFaites = 0;
  };
  static constexpr std::size_t kVALEURS_BLOC_MIN = 8;
  static constexpr std::size_t kVALEURS_BLOC_MAX = 512;
  std::vector<STBlocValeurs> m_tabBlocs;
  CCommandeSqlRub* m_pclRequete = nullptr;
  bool m_bPremiereFois = true;
  // The target's item of each column, found by name at a statement's
  // first list and kept for its other lists on the same access.
  IDataAccess* m_piAccesItems = nullptr;
  std::vector<IItemData*> m_tabItems;
  std::vector<int> m_tabIndices;  // each column's place in the statement, with the items
  // Each item's kind of values written by their bytes (IItemData::vnGenreParOctets),
  // asked with the item.
  std::vector<unsigned short> m_tabGenres;
  // Every item found takes values by their bytes: a row whose values are
  // all bare literals of those kinds is written by one call of its access,
  // each value's bytes (m_tabDonnees) into its element (m_tabElements).
  bool m_bLigneParOctets = false;
  std::vector<const void*> m_tabDonnees;
  std::vector<int> m_tabElements;
  CInfoToken m_clPosition;
  int m_nParListe = 0;
  int m_nFinListePrecedente = 0;
  int m_nForme = 0;
};

class CRequeteInsert : public CCommandeSqlRub {
 public:
  // The base statement with the same values, statement kind 4.
  CRequeteInsert(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion,
                 signed char bNomsPhysiques, signed char bModeExecution);
  // Before a context copy fills it.
  CRequeteInsert();
  ~CRequeteInsert() override;

  // Its blocks come from the library's recycler of blocks of its size (at
  // most kMAX_BLOCS_LIBRES kept), a derived object's from the heap: a
  // statement is one block of some kilobytes made at each parse and freed
  // at its end, which the heap serves by its slow road each time.
  static constexpr std::size_t kMAX_BLOCS_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  CRequeteInsert* vpclGetInsert() override { return this; }

  // ---- Building (the parser's).
  // bPrend: the value takes over a reference the caller gives up.
  void xAjouteInsertion(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend = false);
  // A literal of a VALUES row, without its node until one is asked for:
  // clPosition its span, clSource its place in the text.
  void xAjouteLitteral(const CAny& clValeur, const CInfoToken& clPosition, const CInfoToken& clSource) {
    m_tabInsertions.xAjouteLitteral(clValeur, clPosition, clSource, this);
  }
  // A whole number of the fixed kind nType (8 or 9) made of n, the same.
  void xAjouteEntier(u16 nType, u64 n, const CInfoToken& clPosition, const CInfoToken& clSource) {
    m_tabInsertions.xAjouteEntier(nType, n, clPosition, clSource, this);
  }
  void xNouvelleListeInsertion() { m_tabInsertions.xNouvelleListe(); }
  // A row of whole numbers, the same.
  void xAjouteLigneEntiers(const CTableauInsertion::STEntierLigne* tab, int nValeurs) {
    m_tabInsertions.xAjouteLigneEntiers(tab, nValeurs, this);
  }
  void SetTokenValeurs(const CInfoToken& cl) { m_tabInsertions.SetPosition(cl); }

  // ---- Reading.
  IInsert* piGetInsert() override { return &m_tabInsertions; }
  const CTableauInsertion& clGetInsertions() const { return m_tabInsertions; }
  // The next value over all rows (the first one when bPremier), null after
  // the last.
  CInfoInsertion* pclEnumInsertion(signed char bPremier);
  CRequeteSelect* pclGetSource() const;
  // The target's item that column k of the list fills: through a view,
  // the item of the view's column of that name.
  const wchar_t* pszGetNomCible(int k) const;
  ICommandeSql* vpiGetReqSource() override;
  IDataAccess* piGetInsertSource() override;

  // ---- Text and parameters.
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  // "INSERT INTO ", the target and the column list in brackets.
  bool bGetSQL_INSERT(CXYString<wchar_t>* psTexte) const;
  // "VALUES (", the rows, ") ".
  bool bGetSQL_VALUE(CXYString<wchar_t>* psTexte) const;
  // Each value substituted, one that disappears becoming DEFAULT; for
  // VALUES, a column left without value in every row leaves the insertion
  // (never the last one); then the sub-queries.
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) override;

  // ---- Execution.
  // A new data access on the target, opened outside analysis mode, handed
  // to the table manager, which inserts at once; throws the engine's error
  // as this library's.
  void xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                       CCorrecteurSqlQBExec* pclCorrecteur, int nMode);

  // ---- Copies.
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override;
  using CCommandeSqlRub::vxCopyContext;
  void vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  // The base part, then the value list: each value a copy of its
  // expression, row by row, each row closed.
  virtual void vxCopyContext(CContext* pclContexte, CRequeteInsert* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override;

 protected:
  bool _bVerifie(CCorrecteurSql* pclCorrecteur) override;
  CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode) override;
  // Only a view target becomes a FROM entry: the source query is no
  // table of the statement.
  void _vAjouteSousRequeteFrom() override;

 private:
  // Each value gets column i modulo the number of columns.
  void __AttribueColonnes();

  CTableauInsertion m_tabInsertions;
  int m_nCurseurInsertion = 0;
};

}  // namespace vj
