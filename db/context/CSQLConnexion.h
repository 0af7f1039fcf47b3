// CSQLConnexion and CSQLRequete: one connection of the language's SQL
// functions and one named query run on it (close family: a query lives on
// its connection and its connection closes it).
//
// Kinds of connection (the type names are ours, compared without case):
//   1  "QBSQL" or "VornixQB7"   the engine's own SQL: its queries are planned by
//                               the SQL library's query manager, asked for at the
//                               opening (its missing-library error when the
//                               library cannot be had) and handed back at the
//                               close; a new one closes the others of its kind
//   5  "ODBC"                   a data source of the ODBC driver manager: a DSN
//                               name, or a connection string ("DRIVER=...;..."),
//                               to which the user and password are added as UID
//                               and PWD when given (in braces when they hold a
//                               character of the string's syntax: they never add
//                               attributes)
//   3  "NATIF" or "Vornix<base>" a native access: refused, its driver missing
//   20 "SERVICEWEB"             a web service (SQLConnecteWS): refused, its
//                               driver missing
// Without a type name, a source that is a file of the engine's analysis type
// gives kind 1, one that is not such a file kind 5.
//
// The password given to an opening is passed to the driver and forgotten: it
// is kept nowhere, and a driver's message that repeats it has it masked
// before the message is kept or shown.
//
// Error state of a connection (what SQLInfoGene shows): five characters,
// "00000" when there is none, the driver's SQL state for a driver's error,
// the engine's user error number for the engine's ("HY000" for an error
// without number); and its text.
//
// Rows of a query are read as texts (null columns kept as nulls). Without
// fetch mode, the first move reads every row; with a fetch size n the first
// move reads n rows and each advance n more, while the driver has any.
//
// Threads: a connection and its queries belong to one engine context and are
// used under its operation lock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/context/SQLOdbc.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CXError;
class IKLVariable;
class IRequeteManager;
class ITableManager;
struct _STVARSQLXX_55;

class CSQLConnexion {
 public:
  static constexpr int kGENRE_AUCUN = 0;
  static constexpr int kGENRE_MOTEUR = 1;
  static constexpr int kGENRE_NATIF = 3;
  static constexpr int kGENRE_ODBC = 5;
  static constexpr int kGENRE_SERVICE_WEB = 20;
  static constexpr const wchar_t* kETAT_SANS_ERREUR = L"00000";

  // The kind a type name names; kGENRE_AUCUN for a name none names.
  static int s_nGenreDuType(const wchar_t* pszType);
  // The kind of a source without a type name: 1 for a file of the engine's
  // analysis type, else 5.
  static int s_nGenreDeLaSource(const wchar_t* pszSource);
  // A value of a connection string: in braces (a closing brace doubled)
  // when it holds a character that would end it or begin another attribute,
  // so that a user name or a password never adds attributes of its own.
  static std::wstring s_sValeurAttribut(const std::wstring& s);
  // The name the variables show for a kind.
  static const wchar_t* s_pszNomGenre(int nGenre);

  CSQLConnexion(u32 nId, int nGenre, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                const wchar_t* pszBase, const wchar_t* pszInfoEtendue);
  ~CSQLConnexion();
  CSQLConnexion(const CSQLConnexion&) = delete;
  CSQLConnexion& operator=(const CSQLConnexion&) = delete;

  u32 nGetId() const { return m_nId; }
  int nGetGenre() const { return m_nGenre; }
  bool bOuverte() const { return m_bOuverte; }
  const std::wstring& sGetSource() const { return m_sSource; }

  // Opens the connection on the ODBC environment hEnvironnement (null when
  // the ODBC library could not be had). Throws the engine's error (72701 for
  // a missing library or driver, the query manager's for the engine kind);
  // false, the driver's error kept (password masked), when the driver
  // refuses.
  bool xbOuvre(void* hEnvironnement, const wchar_t* pszMotDePasse);
  // Closes what was opened; again: nothing.
  void Ferme();

  // A statement handle of the open ODBC connection; throws 72321 for a kind
  // that has none (the engine's own runs its text through the query
  // manager), 72701 for the missing library.
  void* xhNouvelleInstruction();
  // Engine kind: the table manager of the context whose files its queries
  // read (not owned), and the query manager held while it is open.
  void SetTableManager(ITableManager* pi) { m_piTables = pi; }
  ITableManager* piGetTableManager() const { return m_piTables; }
  IRequeteManager* piGetRequeteManager() const { return m_piRequetes; }
  // Transaction operation 1 (begin), 2 (commit) or 3 (roll back); false
  // with the driver's error kept.
  bool xbTransaction(int nOperation);
  // The tables, separated by CR LF (bSysteme: the system tables too; bVues:
  // the views too); the columns of a table, one "name;type;size" line each.
  // False with the driver's error kept.
  bool xbListeTables(bool bSysteme, bool bVues, std::wstring* ps);
  bool xbColonnes(const wchar_t* pszTable, std::wstring* ps);
  // The column types of the database, one "name<TAB>code" line each (the
  // code the driver's SQL type); false with the driver's error kept.
  bool xbFormats(std::wstring* ps);

  // The error state.
  void SetErreur(const std::wstring& sEtat, const std::wstring& sMessage);
  void SetErreurDe(const CXError& clErreur);
  void SetErreurDiagnostic(odbc::SQLSMALLINT nGenre, void* h);
  void EffaceErreur() { SetErreur(kETAT_SANS_ERREUR, L""); }
  const std::wstring& sGetEtat() const { return m_sEtat; }
  const std::wstring& sGetMessage() const { return m_sMessage; }
  // Fields 2, 3, 5 and 6 of the variables.
  void EcritVariables(_STVARSQLXX_55* pst) const;
 private:
  std::wstring __sMasque(std::wstring s) const;

  u32 m_nId;
  int m_nGenre;
  std::wstring m_sSource;
  std::wstring m_sUtilisateur;
  std::wstring m_sBase;
  std::wstring m_sInfoEtendue;
  std::wstring m_sMasque;  // the password's text while an opening runs, to mask it
  bool m_bOuverte = false;
  bool m_bTransaction = false;
  void* m_hConnexion = nullptr;            // ODBC: the connection handle
  IRequeteManager* m_piRequetes = nullptr;  // engine kind: the query manager held
  ITableManager* m_piTables = nullptr;      // engine kind: its context's table manager
  std::wstring m_sEtat{kETAT_SANS_ERREUR};
  std::wstring m_sMessage;
};

class CSQLRequete {
 public:
  // A query of that name on the connection (not owned); bErreurSeule: a
  // query that only carries an error (it has no rows).
  CSQLRequete(const wchar_t* pszNom, CSQLConnexion* pclConnexion, bool bErreurSeule);
  ~CSQLRequete();
  CSQLRequete(const CSQLRequete&) = delete;
  CSQLRequete& operator=(const CSQLRequete&) = delete;

  const std::wstring& sGetNom() const { return m_sNom; }
  CSQLConnexion* pclGetConnexion() const { return m_pclConnexion; }
  bool bErreurSeule() const { return m_bErreurSeule; }
  bool bPourTable() const { return m_bPourTable; }
  void SetPourTable() { m_bPourTable = true; }

  // Runs the text on the connection; false with the driver's error kept on
  // the connection. Throws the engine's errors (no statement to be had).
  // On the engine's own kind the query manager runs the statements on the
  // context's files and the last one's rows are read at once, each value
  // as its text.
  bool xbExecute(const wchar_t* pszSQL);

  // Moves: nLignes above 0 on the first move switches to fetch mode.
  void xPremier(int nLignes);
  void xSuivant();
  void xPrecedent();
  void xDernier();
  void xPositionne(i64 nLigne);
  // Fetch mode: reads the next rows; *pbFin true when none came.
  void xAvance(bool* pbFin);

  int nGetNbColonnes() const { return static_cast<int>(m_tabTitres.size()); }
  bool bEnDehors() const { return m_bEnDehors; }
  // Column nColonne (from 1) of the current row; false outside the row or
  // the columns. A null column is an empty text.
  bool bLitColonne(int nColonne, std::wstring* ps) const;
  // The value of a column: a Unicode string (type 16); false as above.
  bool bLitColonne(int nColonne, CAny* pcl) const;
  // The bytes of a column: a binary column's own, another's text in UTF-8;
  // false as above.
  bool bLitOctets(int nColonne, std::string* ps) const;
  // Every column of the current row, separated by tabs.
  bool bLitLigne(std::wstring* ps) const;
  // The columns: their names, or "name;type;size" lines (bTypes).
  std::wstring sColonnes(bool bTypes) const;
  // Changes a column of the current row (kept here, not sent back).
  bool bModifie(int nColonne, const wchar_t* pszValeur);

  // Bound variables: the query takes the array and one reference on each;
  // those bound before are released.
  void Associe(int nNombre, IKLVariable** ppiVariables);

  // Fields 1, 4, 7 to 11 of the variables, then the connection's.
  void EcritVariables(_STVARSQLXX_55* pst) const;

 private:
  struct STColonne {
    std::wstring sNom;
    int nType = 0;
    unsigned long nTaille = 0;
  };
  void __Ferme();
  bool __xbExecuteMoteur(const wchar_t* pszSQL);
  // Reads up to nMax rows (-1: all); false when none came.
  bool __xbLitLignes(i64 nMax);
  void __AffecteVariables();

  std::wstring m_sNom;
  CSQLConnexion* m_pclConnexion;
  bool m_bErreurSeule;
  bool m_bPourTable = false;
  u32 m_nId;
  void* m_hInstruction = nullptr;
  std::vector<STColonne> m_tabTitres;
  std::vector<std::vector<std::optional<std::wstring>>> m_tabLignes;
  // The bytes of each row's binary columns (empty for the others), the
  // text of such a column being their hexadecimal form.
  std::vector<std::vector<std::optional<std::string>>> m_tabOctets;
  i64 m_nCourante = 0;  // from 1; 0 before the first
  bool m_bEnDehors = true;
  bool m_bPremierFait = false;
  i64 m_nParLot = -1;  // rows per fetch; -1 outside fetch mode
  bool m_bEnAttente = false;  // the driver may have rows not yet read
  std::vector<IKLVariable*> m_tabVariables;
};

}  // namespace vj
