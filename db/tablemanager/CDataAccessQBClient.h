// CDataAccessQBClient: the data access of a table that a database server
// holds (kind 19). It reads through its server, not through a shared table
// of the process. The exchanges with the server come with the client/server
// data access; until then it is built and bound to its description, and
// its initialisation on the server refuses with 72326.
#pragma once

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"

namespace vj {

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

  // ---- Its session on the server (CDataAccessQBClientSession.cpp).
  ~CDataAccessQBClient() override;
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
  bool m_bUtilisateur;
  CNAQBConnection* m_pclConnexionServeur = nullptr;
  u32 m_nIdServeur = 0;
  u32 m_nIdAvantReconnexion = 0;
};

}  // namespace vj
