// CFctSQLManager: the state of the language's SQL* functions in one engine
// context, in its least form: the ODBC environment of the context (the ODBC
// library loaded at its first use, never before), its life with the
// context, and its copy for another thread. The SQL queries and
// connections of those functions come with them.
//
// _STVARSQLXX_55 is the block of the old SQL variables that the language
// reads and writes in place (the context gives their addresses by number):
// the layout below is the order of their numbers' storage, the column
// titles last.
//
// Threads: used under the operation lock of its context; the ODBC library
// itself is loaded once for the process, under a mutex of its own.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringArray.h"

namespace vj {

class CContext;
class CHashInfoCpyCtx;
class CHashTableBounce;
class ICopyContextInfo;

struct _STVARSQLXX_55 {
  i32 nEnDehors = 0;                     // 34: the last read left the result
  CXYString<wchar_t> sTypeBase;          // 31: kind of the database
  i32 nConnexion = 0;                    // 32: the current connection
  i32 nLigneCourante = 0;                // 33: the current row
  CXYString<wchar_t> sCodeErreur;        // 35
  CXYString<wchar_t> sMessageErreur;     // 36
  i32 nNbColonnes = 0;                   // 37
  i32 nNbLignes = 0;                     // 38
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
  // Gives back what the manager holds (the ODBC environment); it may be
  // used again after.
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

  // ---- Tests: the ODBC library's file name, for the loads from now on.
  static void __SetNomBibliothequeODBC(const char* pszNom);

 private:
  CContext* m_pclContexte = nullptr;
  void* m_hEnvironnement = nullptr;  // the ODBC environment, freed by FermeSQLManager
};

}  // namespace vj
