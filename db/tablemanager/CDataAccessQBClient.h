// CDataAccessQBClient: the data access of a table that a database server
// holds (kind 19). It reads through its server, not through a shared table
// of the process. The exchanges with the server come with the client/server
// data access; until then it is built and bound to its description, and
// its initialisation on the server refuses with 72326.
#pragma once

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"

#include <string>
#include <utility>

namespace vj {

class CCorpsClientServeur;
class CVJBuffer;
class CNAQBConnection;
class CReconnectInfo;

class CDataAccessQBClient : public CDataAccessRoutingTable {
 public:
  // bUtilisateur: the context's user access of its name.
  CDataAccessQBClient(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                      bool bUtilisateur)
      : CDataAccessRoutingTable(pszNom, pclParametres, pclContexte), m_bUtilisateur(bUtilisateur) {}
  int eGetAccessType() const override { return kTYPE; }
  static constexpr int kTYPE = 19;
  // The second construction step.
  void xConstructor() {}
  // Asks the server for the table (checking its structure, reading the
  // description of its file when asked): no server can be reached yet,
  // 72326.
  void xInit(signed char bCheck, signed char bReadFileDescription);
  bool bUserAccess() const { return m_bUtilisateur; }


  // ---- Lists of files opened, created and closed on the server
  // (CDataAccessQBClientListes.cpp; forms in CListesFichiersCS.h).
  ~CDataAccessQBClient() override;
  // The access's id among the client accesses (registered at its first
  // ask, given back with the access; 0 without an engine manager), and the
  // access of an id (72357 when none).
  u32 dwGetIdFromObject();
  static CDataAccessQBClient* xpclGetObjectFromIdCDataAccessQBClient(u32 nId);
  // Its part of an open list, of a create-when-missing list (bCreer: the
  // file is made when missing): u32 id, nullable logical name, u8 bCreer.
  void HOuvreListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword);
  void HCreationSiInexistantListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword, bool bCreer);
  // Reads its open result (u32 server handle, not 0): it is open. A
  // damaged result is 72326 and leaves it closed.
  void xHOuvreListEnd(CVJBuffer* pclPartie);
  // Closed on the client side (after a close list, or with no handle).
  void HFermeList();
  u32 dwGetServerHandle() const { return m_nHandle; }
  bool bOuvertServeur() const { return m_nHandle != 0; }
  bool vbNeedOpen(int /*eAcces*/, bool /*bAuto*/) const override { return m_nHandle == 0; }
  void vxHFerme(bool /*bReset*/, bool /*bCache*/) override { HFermeList(); }
  // The identifier of its table on the server (CloseDataAccessCSFromPhysicalName).
  const wchar_t* pszGetTableIdCS() const { return m_sIdTable.c_str(); }
  void SetTableIdCS(std::wstring s) { m_sIdTable = std::move(s); }

 private:
  bool m_bUtilisateur;
  u32 m_nId = 0;
  u32 m_nHandle = 0;
  std::wstring m_sIdTable;

 public:
  // ---- Its session on the server (CDataAccessQBClientSession.cpp).
  // The connection of its server (one reference held; null: none) and its
  // number there (0: none).
  void SetServeur(CNAQBConnection* pclConnexion, u32 nIdServeur);
  CNAQBConnection* pclGetConnexionServeur() const { return m_pclConnexionServeur; }
  u32 nGetIdServeur() const { return m_nIdServeur; }
  // Its number, given up for the end of the context's objects on the
  // server (0 when it has none or gave it up already).
  u32 nTerminate();
  // A reconnection: the number on the old session is kept, then written as
  // the access's part (u32) on its connection.
  void xPreReconnect(CReconnectInfo* pclInfo);
  void vxReconnect(CReconnectInfo* pclInfo);

 private:
  CNAQBConnection* m_pclConnexionServeur = nullptr;
  u32 m_nIdServeur = 0;
  u32 m_nIdAvantReconnexion = 0;

 public:
  // ---- Resynchronisation after a server's description of its table
  // changed (the table manager's walk). Its description is read once from
  // the server when it opens, so nothing here needs reading again yet: true.
  virtual bool vbSynchronizeDescription() { return true; }
};

}  // namespace vj
