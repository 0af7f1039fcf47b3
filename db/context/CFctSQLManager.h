// CFctSQLManager: the state of the language's SQL* functions in one engine
// context: the ODBC environment of the context (the ODBC library loaded at
// its first use, never before), the SQL connections in the order they were
// opened with the current one, the named SQL queries with the last one
// looked up, and the copy of the state for another thread (a copy starts
// with no connection: connections are not shared between threads).
//
// Query names are compared without case. Operations named x... throw the
// engine's error; b... operations answer false (their error, if any, kept
// on the connection as the SQL functions report it, see CSQLConnexion.h).
//
// _STVARSQLXX_55 is the block of the old SQL variables that the language
// reads and writes in place (the context gives their addresses by number):
// the layout below is the order of their numbers' storage, the column
// titles last.
//
// Threads: used under the operation lock of its context; the ODBC library
// itself is loaded once for the process, under a mutex of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/context/CSQLConnexion.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"

namespace vj {

class CKLMemoImage;

class CAny;
class CContext;
class CXError;
class CHashInfoCpyCtx;
class IKLVariable;
class CHashTableBounce;
class ICopyContextInfo;

struct _STVARSQLXX_55 {
  i32 nEnDehors = 0;                     // 34: the last read left the result
  CXYString<wchar_t> sTypeBase;          // 31: kind of the database
  i32 nConnexion = 0;                    // 32: the current connection
  i64 nLigneCourante = 0;                // 33: the current row (read as 8 bytes)
  CXYString<wchar_t> sCodeErreur;        // 35
  CXYString<wchar_t> sMessageErreur;     // 36
  i32 nNbColonnes = 0;                   // 37
  i64 nNbLignes = 0;                     // 38: read as 8 bytes
  u32 nRequete = 0;                      // 40: the current query
  u32 nLignesEnAttente = 0;              // 39: rows are still to be read
  CXYStringArray<wchar_t> tabTitres;     // 41: column titles (10 slots, growth 10); throws std::bad_alloc

  // Numbers 0, texts and titles empty (the titles keep 10 slots).
  void Reset();
  // Takes the numbers and shares the texts and titles of another block.
  // Throws std::bad_alloc.
  void xCopie(const _STVARSQLXX_55& st);
};

class CFctSQLManager {
 public:
  CFctSQLManager() = default;
  explicit CFctSQLManager(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  ~CFctSQLManager() { FermeSQLManager(); }
  CFctSQLManager(const CFctSQLManager&) = delete;
  CFctSQLManager& operator=(const CFctSQLManager&) = delete;

  // Binds the manager to its context (not owned).
  void Init(CContext* pclContexte) { m_pclContexte = pclContexte; }
  CContext* pclGetContexte() const { return m_pclContexte; }
  // Gives back what the manager holds (queries, connections closed, the ODBC
  // environment); it may be used again after.
  void FermeSQLManager();

  // The ODBC environment handle of the context, null while no SQL function
  // has needed it (the library is never loaded for this).
  void* hGetHandleODBC() const { return m_hEnvironnement; }
  // The handle, made at the first call: the ODBC library loaded and an
  // environment of ODBC version 3 allocated. Null when the library cannot
  // be loaded or refuses the environment (the SQL functions report it).
  void* hChargeHandleODBC();

  // The manager of the copy of a context: bound to the copy (pclContexte),
  // its own ODBC environment made when it needs one. The source is
  // registered in the map. Throws std::bad_alloc.
  void vxCopyContext(CContext* pclContexte, const CFctSQLManager* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned int nOptions);
  // After the servers copied their side: nothing of the manager lives on a
  // server so far. Registers the manager when not already there.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDejaEnregistre);

  // ---- Connections.
  // Opens a connection (kinds in CSQLConnexion.h) and makes it current; its
  // id in *pnId, 0 on failure (the connection, kept current, carries the
  // error). A source with no type name that is no file and no data source
  // text gives no connection (false, 0, no error). A new connection of the
  // engine's own kind first closes the others of that kind.
  bool xbSQLConnecte(int* pnId, const wchar_t* pszSource, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                     const wchar_t* pszBase, const wchar_t* pszType, const wchar_t* pszProvider,
                     const wchar_t* pszInfoEtendue);
  // A connection through a web service (kind 20).
  bool xbSQLConnecteWS(int* pnId, const wchar_t* pszAdresse, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                       const wchar_t* pszMotDePasse);
  // Closes the queries of the current connection, closes it unless
  // bGardeOuverte, removes it; the previous one (or the first, or none)
  // becomes current. Writes 0; false when there is no connection.
  bool bSQLDeconnecte(int* pn, bool bGardeOuverte);
  // Makes the connection of that id current; *pbTrouve and the result say
  // whether it was found.
  bool bSQLChangeConnexion(int* pbTrouve, u32 nId);
  CSQLConnexion* pclGetCourante() const { return m_pclCourante; }
  CSQLConnexion* pclGetConnexion(u32 nId) const;
  int nGetNbConnexions() const { return static_cast<int>(m_tabConnexions.size()); }
  // The current connection; 72001 when there is none.
  CSQLConnexion* xpclGetCourante() const;
  // Transaction operation 1, 2 or 3 on the current connection (72001).
  bool xbSQLTransaction(int* pn, int nOperation);
  // The tables of the current connection (72001).
  bool xbSQLListeTables(std::wstring* ps, bool bSysteme, bool bVues);
  // The columns of a table on the connection of that id; false, no error,
  // for an id of no connection.
  bool xbSQLColonne(std::wstring* ps, u32 nId, const wchar_t* pszTable);
  // The column formats of the current connection (72001).
  bool xbSQLFormatColonne(std::wstring* ps);
  // The sources: ODBC data sources and the kinds (see the .cpp).
  bool bSQLListeSource(std::wstring* ps, const wchar_t* psz1, const wchar_t* psz2);

  // ---- Queries.
  // The query of that name (the last one looked up first); 72002 with the
  // name when there is none, unless bAbsenceAdmise (null then).
  CSQLRequete* _xpclGetRequete(const wchar_t* pszNom, bool bAbsenceAdmise);
  CSQLRequete* pclGetValideRequeteByName(const wchar_t* pszNom) { return _xpclGetRequete(pszNom, true); }
  // Closes a query of the same name, creates the query on the current
  // connection (72001), registers it and runs it: *pn and the result say
  // whether it ran (a driver's error stays on the connection).
  bool xbSQLExec(int* pn, const wchar_t* pszSQL, const wchar_t* pszNom);
  // Replaces a query of that name by one that only carries the error, kept
  // on the current connection (72001).
  void xAjouteRequeteError(const wchar_t* pszNom, const CXError& clErreur);
  // Moves (72002 for an unknown query); each writes the variables.
  void xSQLPremier(const wchar_t* pszNom, int nLignes);
  void xSQLSuivant(const wchar_t* pszNom);
  void xSQLPrecedent(const wchar_t* pszNom);
  void xSQLDernier(const wchar_t* pszNom);
  void xSQLPositionne(const wchar_t* pszNom, i64 nLigne);
  // Fetch mode: the next rows; false for an unknown query.
  bool bSQLAvance(int* pbFin, const wchar_t* pszNom);
  // A column of the current row: xbSQLCol throws 72002 for an unknown query,
  // bSQLLitCol answers false.
  bool xbSQLCol(CAny* pcl, const wchar_t* pszNom, int nColonne);
  bool bSQLLitCol(CAny* pcl, const wchar_t* pszNom, int nColonne);
  // A column of the current row as an image memo holding its bytes (a new
  // one, one reference for the caller); false as bSQLLitCol.
  bool bSQLLitMemo(CKLMemoImage** ppcl, const wchar_t* pszNom, int nColonne);
  // Every column of the current row, tab-separated, as one value (72002).
  bool xbSQLLitColForSQLTable(CAny* pcl, const wchar_t* pszNom);
  // The columns of a query (72002): names, or with types (nForme not 0 and
  // not 128).
  bool xbSQLColonneReq(std::wstring* ps, const wchar_t* pszNom, int nForme);
  // The variables from the query, or from the current connection (72001).
  void xSQLInfoGene(const wchar_t* pszNom);
  bool bSQLModifie(int* pn, const wchar_t* pszNom, int nColonne, const wchar_t* pszValeur);
  bool bSQLReqExiste(int* pn, const wchar_t* pszNom);
  // Closes and forgets the query; *pn says whether it existed.
  bool bSQLFerme(int* pn, const wchar_t* pszNom);
  // The query takes the array and its references (released on failure).
  bool bSQLAssocie(const wchar_t* pszNom, int nNombre, IKLVariable** ppiVariables);
  // Locks are not offered on these connections: 72001 without one, else
  // 72321.
  bool xbSQLBloque(int* pn, const wchar_t* pszNom, const wchar_t* pszMode);

  // ---- Tests: the ODBC library's file name, for the loads from now on.
  static void __SetNomBibliothequeODBC(const char* pszNom);

 private:
  // Closes the queries of a connection, then it (unless bGardeOuverte), and
  // removes it from the list.
  void __Retire(CSQLConnexion* pcl, bool bGardeOuverte);
  void __RetireRequete(const wchar_t* pszNom);
  _STVARSQLXX_55* __pstVariables() const;
  CSQLRequete* __xpclRequete(const wchar_t* pszNom) { return _xpclGetRequete(pszNom, false); }

  CContext* m_pclContexte = nullptr;
  void* m_hEnvironnement = nullptr;  // the ODBC environment, freed by FermeSQLManager
  std::vector<std::unique_ptr<CSQLConnexion>> m_tabConnexions;  // in the order of opening
  CSQLConnexion* m_pclCourante = nullptr;
  std::vector<std::unique_ptr<CSQLRequete>> m_tabRequetes;
  CSQLRequete* m_pclDerniere = nullptr;  // the last query looked up
  u32 m_nProchainId = 1;
};

}  // namespace vj
