// CTableManager: an engine context's table manager, which owns the
// context's data accesses, file parameters, descriptions and connections.
//
// So far it carries what the transaction helper reads of it: the passwords
// of the two journal tables, and the data access parameters declared for a
// table name. The journal passwords fall back on the analysis's, which
// comes with the analysis files (none yet).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CHashNoms.h"

namespace vj {

class CDataAccess;
class CItemData;
class CNAQBConnection;
class CQBClient;
class CHashTableBounce;
class CTable;

class CTableManager {
 public:
  // The password of the journal identification table: the one set here,
  // else the analysis's journal password; null when neither.
  const wchar_t* pszGetPwdJnlIdentification() const;
  // The same for the journal operation table.
  const wchar_t* pszGetPwdJnlOperation() const;
  void SetPwdJnlIdentification(const wchar_t* psz);
  void SetPwdJnlOperation(const wchar_t* psz);

  // The data access parameters of a table name (compared without regard to
  // case or accents); null when none were declared.
  CDataAccessParameters* xpclGetDataAccessParameters(const wchar_t* pszNom, const wchar_t* pszSecond,
                                                     signed char bOption1, signed char bOption2);
  // Declares parameters for a table name (the existing ones when declared).
  CDataAccessParameters* pclAjouteDataAccessParameters(const wchar_t* pszNom);

  // The client of the server connection of a logical table name ("*": of
  // the context's connections to a server); none when none is open. No
  // server connection is made here yet: a client given by SetQBServer
  // (not owned) serves every name.
  CQBClient* xpclGetQBServer(const wchar_t* pszNom) const;
  void SetQBServer(CQBClient* pcl) { m_pclServeur = pcl; }
  // The database server connection of a logical table name, opened when
  // bOuvre asks it; none when none is known. No connection registry exists
  // here yet: a connection given by SetQBServerConnection (not owned) serves
  // every name, as it stands.
  CNAQBConnection* xpclGetQBServer(const wchar_t* pszNom, bool bOuvre) const;
  void SetQBServerConnection(CNAQBConnection* pcl) { m_pclConnexionServeur = pcl; }
  // The table object of a kind for a physical path without extension (new,
  // no reference yet): data types 1 and 6 a local table of data type 1, 18
  // one of data type 18, 2 a journal table, each with the context's mode
  // and lock method; null for the kinds not made here.
  static CTable* xpclCreateNewTable(const wchar_t* pszChemin, int eDataType, int eMode, int eLockMethod);

  // The context's uses of a shared table: one more, one less (a table the
  // context no longer uses is forgotten); how many.
  void xAddRefTableByContext(const CTable* pclTable);
  void ReleaseTableByContext(const CTable* pclTable);
  int nGetTableUses(const CTable* pclTable) const;

  // ---- The statuses of the item values of the context's accesses.
  // The item value shares the management object of its item's status in
  // its access's parameters (the status made there when needed); without
  // parameters it keeps its own.
  static void xConnectToUserStatus(CItemData* pclItemData);
  // The item value gets a management object of its own, filled with the
  // default values of its access's statuses (bDefaut), else with the
  // current values of its item's status (the defaults when it has none).
  static void xConnectToNewStatus(CItemData* pclItemData, bool bDefaut);

  // The manager's critical section (recursive), and the access whose
  // trigger runs (none: none), kept under it.
  void __IncreaseCritical() { m_mutex.lock(); }
  void __DecreaseCritical() { m_mutex.unlock(); }
  void SetTriggerDataAccess(CDataAccess* pcl) {
    std::lock_guard<std::recursive_mutex> cs(m_mutex);
    m_pclAccesTrigger = pcl;
  }
  CDataAccess* pclGetTriggerDataAccess() {
    std::lock_guard<std::recursive_mutex> cs(m_mutex);
    return m_pclAccesTrigger;
  }
  // The name of the file whose trigger runs; null when none runs.
  const wchar_t* pszGetTriggerFileName();

  // Closes and forgets an access whose holders all left it: the manager's
  // own hold on it goes (dwTMRelease), which destroys it at the last.
  void CloseDataAccess(CDataAccess* pclAccess);

  // The aliases of the context's tables (not logical: case ignored).
  CHashAliasName& clGetAlias() { return m_clAlias; }
  // The name a table name stands for at the end of its aliases; the name
  // itself when it is no alias.
  const wchar_t* pszGetOriginalName(const wchar_t* pszNom) const { return m_clAlias.pzSearchOriginal(pszNom, pszNom); }

  // The identifier of the manager's engine context (names connections made
  // for it).
  unsigned int nGetIdContexte() const { return m_nIdContexte; }
  void SetIdContexte(unsigned int n) { m_nIdContexte = n; }

  // ---- What the engine manager asks of every context's table manager.
  // The server connections follow a new nation or locale, each server
  // client told once across all contexts (pclClientsTraites, shared by the
  // walk). The table manager holds no server connections so far.
  void xChangeNationCS(int nNation, CHashTableBounce* pclClientsTraites);
  void xChangeLocaleCS(unsigned int nLocale, CHashTableBounce* pclClientsTraites);
  // Resynchronises the description of that table from its servers; false
  // when one client/server access failed to. None is opened so far: true.
  bool xbSynchronizeDescriptionCS(const wchar_t* pszNom);
  // Sets the mode and lock method of that shared table for the context
  // through the first data access that reads it, answering the table's
  // previous mode; with no such access nothing is set and the engine's
  // default mode is answered (always so far: no data access is opened).
  int xeSetTableMode(unsigned int nIdContexte, CTable* pclTable, int eMode, int eLockMethod);

 private:
  struct STParametres {
    std::wstring sNom;
    std::unique_ptr<CDataAccessParameters> pcl;
  };
  std::optional<std::wstring> m_sPwdJnlIdentification;
  std::optional<std::wstring> m_sPwdJnlOperation;
  std::vector<STParametres> m_tabParametres;
  std::vector<std::pair<const CTable*, int>> m_tabUsagesTables;
  CHashAliasName m_clAlias{false};
  CQBClient* m_pclServeur = nullptr;
  CNAQBConnection* m_pclConnexionServeur = nullptr;
  unsigned int m_nIdContexte = 0;
  std::recursive_mutex m_mutex;
  CDataAccess* m_pclAccesTrigger = nullptr;  // not counted
};

}  // namespace vj
