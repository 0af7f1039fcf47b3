// CDataAccessQBClient: the data access of a table that a database server
// holds (kind 19). It reads through its server, not through a shared table
// of the process. The exchanges with the server come with the client/server
// data access; until then it is built and bound to its description, and
// its initialisation on the server refuses with 72326.
#pragma once

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"
#include "include/IReconnectable.h"
#include "util/platform/VJTypes.h"

#include <string>
#include <utility>

namespace vj {

class CCorpsClientServeur;
class CVJBuffer;
class CHashInfoCpyCtx;
class CHashTableBounce;
class ICopyContextInfo;
class IFoncSupported;
class CNAQBConnection;
class CReconnectInfo;

class CDataAccessQBClient : public CDataAccessRoutingTable, public IReconnectable {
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
  // the access's part on its connection (when the reconnection asks for
  // it), every field a little-endian u32 unless said:
  //   the context's id, the access's number before the loss, the access
  //   mask of its open mode (s_nMasqueAcces), the allocation flag, 1 when
  //   it is open (it needs no opening and has an open mode) else 0, its
  //   name (a server string), its description (CTableDesc::bSerializeCS),
  //   then its filter: without one, with server function 34 an empty
  //   ANSI-or-wide text with the wide flag, else a byte 0; a u32 0 (no
  //   bounds); with function 40 a byte 0 (not set aside). With a filter
  //   condition: the condition (ANSI-or-wide with function 34, else a
  //   server string), a u32 0, with function 40 a byte 0. A filter on a
  //   key with bounds cannot be written yet (its bounds are held as key
  //   bytes, the server takes values): 72326, the reconnection fails.
  //   An access without description: 72326.
  void xPreReconnect(CReconnectInfo* pclInfo);
  void vxReconnect(CReconnectInfo* pclInfo) override;
  // The server's answer to that part: u32 the access's new number, its
  // cache key (a server string), then two more strings, passed over. The
  // number and the key are taken; a damaged answer is 72326 and changes
  // nothing.
  void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) override;
  int veGetReconnectID() override { return 1; }
  // Reads such an answer; false, nothing given, when it is damaged.
  static bool s_bLitReponseReconnexion(const IFoncSupported* piPair, const u8* p, u64 n, u32* pnId,
                                       std::wstring* psCle);
  // The key of the access's pages in the client cache.
  const std::wstring& sGetCleCache() const { return m_sCleCache; }
  void SetCleCache(std::wstring s) { m_sCleCache = std::move(s); }
  // The access mask of an open mode: 2 0xC0000000, 1 0x40000000, 0
  // 0x80000000, any other 0.
  static u32 s_nMasqueAcces(int nMode);
  static constexpr u32 kFONC_FILTRE_AU = 34;
  static constexpr u32 kFONC_FILTRE_MIS_DE_COTE = 40;
  // The open mode (-1 until the access opens on its server) and the
  // allocation flag, as the opening sets them.
  int nGetModeOuverture() const { return m_nModeOuverture; }
  void SetModeOuverture(int n) { m_nModeOuverture = n; }
  bool bGetAllocation() const { return m_bAllocation; }
  void SetAllocation(bool b) { m_bAllocation = b; }

 private:
  CNAQBConnection* m_pclConnexionServeur = nullptr;
  u32 m_nIdServeur = 0;
  u32 m_nIdAvantReconnexion = 0;
  int m_nModeOuverture = -1;
  bool m_bAllocation = false;
  std::wstring m_sCleCache;

 public:
  // ---- Copy for another context (CDataAccessQBClientCopie.cpp).
  // A new access filled by vxCopyContext, with its maker's count of the
  // table manager (null, the error dropped, when that fails).
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  CDataAccessQBClient* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                        u32 nOptions) const;
  // Fills this new access from the source: what every access copies, then
  // whether it is the user's access, the cache key, the source's number
  // on its server as the number to patch (this one has none until then),
  // and the source's connection (its copy in pclCopies when there is one,
  // one reference); the server is asked to duplicate that object (kind
  // 0). The open mode and the allocation flag are not copied.
  void vxCopyContext(CContext* pclContexte, const CDataAccessQBClient* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  // After the servers copied their side: unless bDeja, nothing when it is
  // in pclCopies already, else it is recorded; its item values patch, then
  // its number on the server is that of the server's copy (kind 0, else
  // 4; 0 when the answer names none) and the number to patch is forgotten.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur, bool bDeja);
  u32 nGetIdServeurACopier() const { return m_nIdACopier; }

 private:
  u32 m_nIdACopier = 0;

 public:
  // ---- Resynchronisation after a server's description of its table
  // changed (the table manager's walk). Its description is read once from
  // the server when it opens, so nothing here needs reading again yet: true.
  virtual bool vbSynchronizeDescription() { return true; }
};

}  // namespace vj
