// CDataAccessQBClient: the data access of a table that a database server
// holds (kind 19). It reads through its server, not through a shared table
// of the process: the server opens a matching access of its own, whose id
// every request names, and the records it sends are kept in the record
// cache of the table (CCacheEnreg), shared by every access of the process
// on the same table key.
#pragma once

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "include/IReconnectable.h"
#include "util/platform/VJTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace vj {

class CAny;
class CQBClient;
class CCacheEnreg;
class CCachePage;
class CCorpsClientServeur;
class CItemData;
class CRecord;
class CVJBuffer;
class CHashInfoCpyCtx;
class CHashTableBounce;
class CXError;
class IGaugeControl;
class INoeudXML;
class ICopyContextInfo;
class IFoncSupported;
class CNAQBConnection;
class CReconnectInfo;
class CContext;
struct CCreateParameters;
class CMemo;
class IMemoContenu;
class ISQLFilter;
class CRecordedPosition;

class CDataAccessQBClient : public CDataAccessRoutingTable, public IReconnectable {
 public:
  // bUtilisateur: the context's user access of its name (the table
  // manager's allocation flag kFLAG_ACCES_UTILISATEUR), which the server is
  // told when the access opens there.
  CDataAccessQBClient(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                      bool bUtilisateur)
      : CDataAccessRoutingTable(pszNom, pclParametres, pclContexte),
        m_bUtilisateur(bUtilisateur),
        m_nAllocation(bUtilisateur ? 1 : 0) {
    SetSourceType(kSOURCE);
  }
  int eGetAccessType() const override { return kTYPE; }
  static constexpr int kTYPE = 19;
  static constexpr int kSOURCE = 18;
  // The second construction step: the connection of the parameters'
  // connection description, opened, with one reference held (none when the
  // parameters name none); the object flags of its server.
  void xConstructor();
  // Opens the access on the server (request kREQUETE_NOUVEL_ACCES_EX with
  // the two caller flags when the server has kFONC_OUVERTURE_DECRITE, else
  // kREQUETE_NOUVEL_ACCES) and applies its reply (xDeserializeInit); the
  // access then counts as a user of its record cache. No connection or a
  // refused reply: the error, the access left unopened on the server.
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
  // Its part of an open list, of a create-when-missing list (then its
  // link block after it, with bLiens): u32 its id, u32 its server access id
  // (0: not open there), its name (a server string), u8 the allocation
  // flag's low byte, then, not open there, its description. 73219 for a
  // table whose replication mode is not 2050, nothing written.
  void HOuvreListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword);
  void HCreationSiInexistantListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword, bool bLiens);
  // Its open result: u32 server access id (not 0), u8 1 when the binding
  // follows: the cache key, the file name, a third text, u32 character set,
  // u32 reserved, the table's description. The binding rebinds the record
  // cache for another key and takes the description; with or without it
  // the access is open, counted as a user of its record cache and recorded
  // in the location list. A damaged result is 72326, the access unchanged.
  void xHOuvreListEnd(CVJBuffer* pclPartie);
  struct STOuvertureListe {
    u32 nIdServeur = 0;
    bool bLiaison = false;
    std::wstring sCle;
    std::wstring sFichier;
    std::wstring sTroisieme;
    u32 nCharset = 0;
    CObjetLu clDesc;
  };
  static bool s_bLitOuvertureListe(const IFoncSupported* piPair, CVJBuffer* pcl, u32 nFlagsObjets,
                                   STOuvertureListe* pst);
  // Closed on the client side (after a close list, or with no handle).
  void HFermeList();
  u32 dwGetServerHandle() const { return m_nHandle; }
  bool bOuvertServeur() const { return m_nHandle != 0; }
  bool vbNeedOpen(int /*eAcces*/, bool /*bAuto*/) const override { return m_bNeedOpen; }
  void vxHFerme(bool bReset, bool bCache) override { xHFerme(bReset, bCache); }
  // The identifier of its table on the server (CloseDataAccessCSFromPhysicalName).
  const wchar_t* pszGetTableIdCS() const { return m_sIdTable.c_str(); }
  // The identifier of a table on a server: how the server names itself
  // ("G|" its identity when it tells it, "A|" its address otherwise), the
  // database and the physical name ("./" put in front unless there).
  static std::wstring s_sIdTableCS(const CNAQBConnection* pclConnexion, const wchar_t* pszBase,
                                   const wchar_t* pszNom);
  void SetTableIdCS(std::wstring s) { m_sIdTable = std::move(s); }

 private:
  void __EcritSectionListe(CCorpsClientServeur* pclRequete);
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
  //   server string); u32 1 for a filter on a key, then the key's name
  //   and its two bounds as values of the key (an open one empty), else a
  //   u32 0; with function 40 a byte 1 when the filter was set aside
  //   (deactivated), else 0. An access without description: 72326.
  void xPreReconnect(CReconnectInfo* pclInfo);
  void vxReconnect(CReconnectInfo* pclInfo) override;
  // The server's answer to that part: u32 the access's new number, its
  // cache key (a server string), then two more strings, passed over. The
  // number and the key are taken, the access's key pages moved to another
  // key in the client cache; a damaged answer is 72326 and changes
  // nothing.
  void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) override;
  int veGetReconnectID() override { return 1; }
  // Reads such an answer; false, nothing given, when it is damaged.
  static bool s_bLitReponseReconnexion(const IFoncSupported* piPair, const u8* p, u64 n, u32* pnId,
                                       std::wstring* psCle);
  // The key of the access's pages in the client cache.
  const std::wstring& sGetCleCache() const { return m_sCle; }
  void SetCleCache(std::wstring s) { m_sCle = std::move(s); }
  // The access mask of an open mode: 2 0xC0000000, 1 0x40000000, 0
  // 0x80000000, any other 0.
  static u32 s_nMasqueAcces(int nMode);
  static constexpr u32 kFONC_FILTRE_AU = 34;
  static constexpr u32 kFONC_FILTRE_MIS_DE_COTE = 40;
  // The open mode (-1 until the access opens on its server) and the
  // allocation flag, as the opening sets them.
  int nGetModeOuverture() const { return m_eModeOuverture; }
  void SetModeOuverture(int n) { m_eModeOuverture = n; }
  bool bGetAllocation() const { return m_nAllocation != 0; }
  void SetAllocation(bool b) { m_nAllocation = b ? 1 : 0; }

 private:
  CNAQBConnection* m_pclConnexionServeur = nullptr;
  u32 m_nIdServeur = 0;
  u32 m_nIdAvantReconnexion = 0;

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
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur, bool bDeja) override;
  u32 nGetIdServeurACopier() const { return m_nIdACopier; }

 private:
  u32 m_nIdACopier = 0;

 public:
  // ---- Filters, counts and statistics, computed by the server
  // (CDataAccessQBClientFiltres.cpp; fields in db/clientserver/README.md).
  // A filter's reply names the key the server browses for it (part 0 after
  // its lead byte: a nullable string); that key becomes the filter item and
  // the filter browse item, its filter bit set, the filter property kept;
  // its page takes mark 0x8 from the former filter key's page, and every
  // page of the access is marked changed (0x10) and bound to the filter
  // (0x80). A refused request changes nothing.
  static constexpr u32 kREQUETE_FILTRE_BRUT = 1045;
  static constexpr u32 kREQUETE_FILTRE = 1046;
  static constexpr u32 kREQUETE_FILTRE_BORNES = 1047;
  static constexpr u32 kREQUETE_FILTRE_AU = 1195;
  static constexpr u32 kREQUETE_FILTRE_BORNES_AU = 1196;
  static constexpr u32 kREQUETE_ACTIVATION_FILTRE = 1106;
  static constexpr u32 kREQUETE_NB_ENR = 1038;
  static constexpr u32 kREQUETE_STAT_CALCULE = 1091;
  static constexpr u32 kREQUETE_STAT_TEMPS = 1092;
  static constexpr u32 kREQUETE_STAT_NB_DOUBLON = 1093;
  static constexpr u32 kREQUETE_STAT_NB_ENR = 1094;
  static constexpr u32 kREQUETE_STAT_INTERVALLE = 1095;
  static constexpr u32 kREQUETE_STAT_CALCULE_EX = 1206;
  // The server is told of activations (0); computes statistics with a
  // second mode (98).
  static constexpr int kFONC_ACTIVATION_FILTRE = 0;
  static constexpr int kFONC_STAT_CALCULE_EX = 98;
  // The condition asked in its Unicode form.
  static constexpr int kFILTRE_UNICODE = 0x40;
  // The lead byte of a bounds part.
  static constexpr u8 kBORNES = 15;
  // Whether the condition goes in its Unicode form (request 1195 or 1196):
  // option 0x40 kept (always with server function 106, else unless the
  // context's machine is not in its compatible mode) and server function 34.
  bool bFiltreUnicode(int nOptions) const;
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int nOptions) override;
  // A key with bounds as dynamic values (null: open), sent typed.
  std::wstring xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                          bool bMaxInclus, const wchar_t* pszCondition, int nOptions, bool bFlag);
  // A key with raw bounds (a size of -1 measured from the item).
  std::wstring xpzHFiltre(const wchar_t* pszCle, const void* pMin, int nMin, bool bMinInclus, const void* pMax,
                          int nMax, bool bMaxInclus, const wchar_t* pszCondition, bool bFlag);
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCondition) { return xpzHFiltre(pszCondition, kFILTRE_UNICODE); }
  // Activation and deactivation: the filter item set aside and back, the
  // pages' marks; a server with function 0 is told (request 1106, the
  // current server positions of the pages sent and read back).
  void xHActiveFiltre(const wchar_t* pszCle);
  void xHDesactiveFiltre(const wchar_t* pszCle);
  void xQueryMode_HActiveFiltre(const wchar_t* pszCle) { xHActiveFiltre(pszCle); }
  void xQueryMode_HDesactiveFiltre(const wchar_t* pszCle) { xHDesactiveFiltre(pszCle); }
  // Deactivated locally, no request: when the filter is active and the
  // given filter item (a position's) is another.
  void HDesactiveFiltreLocal(const CItemData* pclItemPosition);
  // The filter items of a restored position: its filter item's page marked
  // 0x8 and every page bound to the filter (0x80) when it has one.
  void SetFilterFromPosition(const CRecordedPosition* pclPosition);
  CItemData* pclGetSetAsideFilterItem() const { return m_pclItemFiltreMisDeCote; }
  bool bFiltreActif() const;
  // The SQL filter's code for this access applied as a condition.
  void vxSetFilter(ISQLFilter* pi, bool bGardePosition = false, bool bCompteEnregistrements = false) override;
  void vxResetFilter(bool bFlag) override;
  bool bNbEnrNeedParse(const wchar_t* pszCle) const override;
  // Counts: -1 when the server gives none.
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  i64 xllHStatNbEnr(const wchar_t* pszCle);
  i64 xllHStatNbDoublon(const wchar_t* pszCle);
  i64 vxlGetStatTime(const wchar_t* pszCle);
  i64 xllHStatNbEnrIntervalle(const wchar_t* pszCle, const void* pMin, int nMin, const void* pMax, int nMax);
  i64 xllHStatNbEnrIntervalle(const wchar_t* pszCle, const CAny* pclMin, const CAny* pclMax);
  // 1206 when b is not 0 and the server has function 98, else 1091.
  void xHStatCalcule(const wchar_t* pszCle, int a, int b);
  // The local engine's statistics are not the server's.
  bool xbGetStatistic(const wchar_t*, i64*, i64*, i64*, const void*, int, const void*, int) { return false; }
  bool xbGetStatisticAndSetLastUsedItemData(const wchar_t*) { return false; }
  i64 xllStatNbRecord(const wchar_t*) override { return -1; }
  i64 xllStatNbDDuplicates(const wchar_t*) override { return -1; }
  i64 xllStatNbRecordRange(const wchar_t*, const CAny*, const CAny*, bool, bool, bool, bool) override { return -1; }
  i64 vxllStatNbRecordRange(CItemData*, const CAny*, const CAny*, bool, bool, bool, bool) override { return -1; }
  // A filter reply's key (part 0 after its lead byte: a nullable string;
  // absent: empty); false, *ps untouched, for a reply that does not hold it.
  static bool s_bLitCleFiltre(const IFoncSupported* piPeer, const u8* p, u64 n, std::wstring* ps);
  // A count reply's i64 (part 0 after its lead byte); false when short.
  static bool s_bLitCompte(const u8* p, u64 n, i64* pll);

 private:
  CQBClient* __xpclClientFiltre(unsigned int nPoint) const;
  std::wstring __xAppliqueFiltre(u32 nStatus, const CVJBuffer& clReponse, CXError& clErreur, CItemData* pclCle,
                                 const std::vector<u8>* pMin, bool bMinInclus, const std::vector<u8>* pMax,
                                 bool bMaxInclus, const wchar_t* pszCondition, bool bUnicode);
  void __xActivationFilter(bool bActive);
  void _SetFilterActivationForHrespectFiltreOnAllPage(bool b);
  void _SetFilterChangedOnAllPage();
  i64 __xllStat(u32 nRequete, const wchar_t* pszCle, bool bTemps);
  CItemData* m_pclItemFiltreMisDeCote = nullptr;  // one of the access's item values

 public:
  // ---- Memos fetched when first used (CDataAccessQBClientMemos.cpp;
  // fields in db/clientserver/README.md). Request 1105 (server function
  // 42), else the older 1005, reads a memo or its header into the record's
  // memo object; the reply's part 0 holds the memo after its lead byte, its
  // further parts the content's blocks (u32 total, u32 offset, the bytes)
  // for the memo's content interface. Status 1: no memo (the record's memo
  // object goes). What is fetched is copied into the record cache's copy
  // of the record (a memo's content up to kMEMO_COPIE_MAX bytes).
  static constexpr u32 kREQUETE_MEMO_ANCIEN = 1005;
  static constexpr u32 kREQUETE_MEMO = 1105;
  static constexpr int kFONC_MEMO = 42;
  static constexpr u32 kMEMO_COPIE_MAX = 0xFFFFF;
  static constexpr unsigned int kERREUR_MEMO_SANS_NOM = 71405;
  void vxReadItemMemoHeader(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce, bool bVignette) override;
  void vxReadItemMemo(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce) override;
  // The current record's memo written to a local file: without a name,
  // the last component of the memo's own file name, in the current
  // directory (71405 when it has none); a block past the memo's announced
  // size is refused (72326). The file takes the memo's file time.
  void xHExtraitMemoFromServer(CItemData* pclMemo, const wchar_t* pszFichier);
  // The name a memo's file name gives for an extraction: its last
  // component; empty for none, ".", "..".
  static std::wstring s_sNomExtraction(const wchar_t* pszNom);
  // The raw bytes of an item (a memo fetched when needed) of the current
  // record, or of a clone of it given another number, as a binary value.
  void vxGetMemoData(const wchar_t* pszItem, i64 llNumero, CAny* pclValeur);
  // A thumbnail of a binary memo whose item allows them (an empty binary
  // otherwise): of the current record (number 0 or its own), the record
  // cache's copy, else the record read by request 1036; a record the server
  // reports out of file gives an empty binary.
  using CDataAccess::vxGetBestThumb;
  void vxGetBestThumb(const wchar_t* pszItem, i64 llNumero, int nMode, u32 nLargeur, u32 nHauteur, CAny* pclValeur);
  // A memo reply's blocks (parts 1 on: u32 total, u32 offset, the bytes),
  // in order; false for a part shorter than its two numbers.
  struct STBlocMemo {
    u32 nTotal = 0;
    u32 nOffset = 0;
    std::vector<u8> tab;
  };
  static bool s_bLitBlocsMemo(const std::vector<CVJBuffer>& tabParties, std::vector<STBlocMemo>* ptab);
  // Reads a memo reply's part 0 (after its lead byte) into the memo (the
  // new form, or the old one with bAncien and bEntete); false when damaged.
  static bool s_bLitMemo(const IFoncSupported* piPeer, const CVJBuffer& clPartie, CMemo* pclMemo, bool bAncien,
                         bool bEntete);

 private:
  CMemo* __xpclReadItemMemo(CRecord* pclRecord, CItemData* pclMemo, bool bEntete, bool a, bool bVignette);
  CMemo* __xpclOldReadItemMemo(CRecord* pclRecord, CItemData* pclMemo, bool bEntete);
  // The header fetch of vxReadItemMemoHeader into that record; a copy of
  // a record the record cache holds (bCopieDuPartage) gives it its
  // thumbnails too.
  void __xReadItemMemoHeader(CRecord* pclRecord, CItemData* pclMemo, u32 nMemo, bool bForce, bool bVignette,
                             bool bCopieDuPartage);
  u32 __xnDemandeMemo(CItemData* pclMemo, i64 llNumero, bool bEntete, bool a, IMemoContenu* piContenu,
                      CVJBuffer* pclReponse, std::vector<CVJBuffer>* ptabParties);

 public:
  // ---- Creation on the server with the table's links
  // (CDataAccessQBClientCreation.cpp; fields in db/clientserver/README.md).
  // An access open on the server sends only the link block (1019 create,
  // 1021 create when missing); another sends its parameters (part 0), its
  // description (part 1) and the link block (1018, 1020).
  static constexpr u32 kREQUETE_CREATION = 1018;
  static constexpr u32 kREQUETE_CREATION_ACCES = 1019;
  static constexpr u32 kREQUETE_CREATION_SI_INEXISTANT = 1020;
  static constexpr u32 kREQUETE_CREATION_SI_INEXISTANT_ACCES = 1021;
  static constexpr unsigned int kERREUR_LIEN_AUTRE_SERVEUR = 70911;
  static constexpr unsigned int kERREUR_LIEN_HORS_SERVEUR = 70912;
  static constexpr unsigned int kERREUR_REPLICATION = 73219;
  // The replication mode of a table that lists open and create.
  static constexpr int kREPLICATION_SERVEUR = 2050;
  // Links of this kind are not the server's.
  static constexpr u32 kLIEN_NON_TRANSMIS = 64;
  void xHCreationSiInexistant(const CCreateParameters& st) override;
  void xHCreation(const CCreateParameters& st, const wchar_t* pszReplication);
  // The link block, each item one body part:
  //   header   u8 0 links not asked; u8 1, u32 0 the analysis does not
  //            describe the table; u8 1, u16 n the links that follow
  //   link     u8 1 when this table is the link's first file, the other
  //            end's file, the other end's connection's default database,
  //            the link's name, the two items' names, u16 x 4 the
  //            cardinalities, u8 the low byte of its kind
  // (texts as server strings). Links of kind 64 are neither written nor
  // counted. The other end must be on client/server (70912) and on the
  // same server (70911); a link that cannot be written adds nothing.
  static void SerialiseLinkForHCreation(CContext* pclContexte, const CNAQBConnection* pclConnexion,
                                        const wchar_t* pszTable, bool bLiens, CCorpsClientServeur* pclCorps);

 private:
  static void __SerialiseOtherEndLink(CContext* pclContexte, const CNAQBConnection* pclConnexion,
                                      const wchar_t* pszAutre, const wchar_t* pszLien, const IFoncSupported* piPair,
                                      CVJBuffer* pcl);
  // 73219 for a table whose replication mode is not 2050.
  void __xVerifieReplication() const;
  void __xCree(const CCreateParameters& st, bool bSiInexistant);
  void __RenouvelleRecords();

 public:
  // ---- Resynchronisation after a server's description of its table
  // changed (the table manager's walk): true at once for an access not
  // open on the server, false for a server without
  // kFONC_SYNCHRONISE_DESCRIPTION; else the key cache pages are emptied and
  // the description of kREQUETE_SYNCHRONISE_DESCRIPTION (u32 server access
  // id; part 0 the description) is taken, its item values and records
  // rebuilt: true. A refused or damaged reply raises its error.
  virtual bool vbSynchronizeDescription();
  static constexpr u32 kREQUETE_SYNCHRONISE_DESCRIPTION = 1201;
  static constexpr int kFONC_SYNCHRONISE_DESCRIPTION = 95;

 public:
  // ---- Table administration and properties (CDataAccessQBClientAdmin.cpp).
  // Each request names the access's server id first (u32), its fields
  // after; values that a reply gives begin its part 0. Status 11 raises the
  // server's error with the connection's database.
  static constexpr u32 kREQUETE_PASSE = 1034;
  static constexpr u32 kREQUETE_REINDEXE = 1048;
  static constexpr u32 kREQUETE_STATUT = 1057;
  static constexpr u32 kREQUETE_PROTEGE = 1058;
  static constexpr u32 kREQUETE_VERSION = 1059;
  static constexpr u32 kREQUETE_GENERATION = 1060;
  static constexpr u32 kREQUETE_BORNES_AUTO = 1099;
  static constexpr u32 kREQUETE_LIT_BORNES_AUTO = 1100;
  static constexpr u32 kREQUETE_BORNES_AUTO_SUIVANTES = 1101;
  static constexpr u32 kREQUETE_JOURNAL_RECREE = 1129;
  static constexpr u32 kREQUETE_HISTORIQUE = 1131;
  static constexpr u32 kREQUETE_HISTORIQUE_EX = 1135;
  static constexpr u32 kREQUETE_INDEXATION_AUTO = 1136;
  static constexpr u32 kREQUETE_REINDEXATION_EN_COURS = 1137;
  static constexpr u32 kREQUETE_LISTE_MOTS = 1250;
  static constexpr u32 kREQUETE_VERIFIE_INDEX_TEXTE = 1253;
  static constexpr int kFONC_JOURNAL_RECREE = 52;
  static constexpr int kFONC_HISTORIQUE_EX = 55;
  static constexpr int kFONC_REINDEXATION = 56;
  static constexpr int kFONC_LISTE_MOTS = 123;
  static constexpr u32 kMODE_CHANGE_CHARSET = 0x80;
  // Request 1048 (no critical section): u32 the context's server id, the
  // access's name, two empty names (index, third), u32 mode, u64 the gauge's
  // id (registered with the cache manager's remote gauges for the request
  // and unregistered after it, failed or not; 0 without gauge), u32
  // options. Mode 0x80 changes the character set: the access's becomes the
  // process's current one.
  void xHReindexe(u32 eMode, IGaugeControl* piJauge, u32 nOptions, const wchar_t* pszReplication);
  // The same request with the language's second and third names in the
  // places of the two empty ones (null: empty). A mode of 0x800 needs the
  // server's function 94 (71511 with the access's name), 0x1000 its
  // function 121 (72302); nothing is sent without them.
  static constexpr int kFONC_REINDEXATION_SERVEUR = 94;
  static constexpr int kFONC_COMPACTAGE_MEMOS = 121;
  static constexpr u32 kMODE_SERVEUR_SEUL = 0x800;
  static constexpr u32 kMODE_COMPACTE_MEMOS = 0x1000;
  void xHReindexe(u32 eMode, IGaugeControl* piJauge, u32 nOptions, const wchar_t* psz2, const wchar_t* psz3);
  // Request 1137 (u64 gauge id): the progress; 0 from a server without
  // function 56.
  u32 vxnGetReindexationInProgress(IGaugeControl* piJauge);
  // Request 1136 (u64 value): whether the server said done; false without
  // function 56.
  bool vbAutoIndexing(i64 llValeur);
  // The parameters' password (none for an empty one), then, open on the
  // server, request 1034 with it.
  void xHPasse(const wchar_t* pszPassword);
  // Request 1059: the table's data version counter (u32).
  i64 xnHVersion() override;
  // Request 1129 (u32 value); 73234 without function 52.
  void vxJournalRecree(u32 nValeur) override;
  // Requests 1100 (answer u64 low, u64 high), 1099 (u64 low, u64 high),
  // 1101 (u64 count; answer the next range).
  void vxGetIdAutoBounds(i64* pllMin, i64* pllMax) override;
  void vxSetIdAutoBounds(i64 llBas, i64 llHaut) override;
  void vxGetNextIdAutoBounds(i64 llNombre, i64* pllBas, i64* pllHaut) override;
  // A record's journal history as the server's text. Without item the
  // value names the record: a value of type 9 other than 0 as it is, else
  // the original record's number (70403 when there is none). Part 0 the
  // value; with function 55 request 1135 (item, name 2, value 2, texts 3
  // and 4), without it 1131 (item, name 2, value 2), and 73234 when texts 3
  // and 4 are both given. Answer: part 0's simple string.
  void vxSearchHistory(std::wstring* psTexte, const wchar_t* pszItem, const CAny* pclValeur, const wchar_t* pszNom2,
                       const CAny* pclValeur2, const wchar_t* pszTexte3, const wchar_t* pszTexte4);
  // Request 1253 (index name, u64 record number): the server's report
  // (part 0's simple string) and whether it answered status 1.
  bool vxbCheckFTIndex(const wchar_t* pszIndex, i64 llNumero, std::wstring* psTexte);
  // Request 1250 (index name; part 0 the current record): the words of
  // part 0 (u32 count, then simple strings) appended to the list; 73234
  // without function 123.
  void vGetFullTextWordList(const wchar_t* pszIndex, std::vector<std::wstring>* ptab);
  // A status, the previous value. The page statuses (19, 20, 21) are the
  // keys' cache pages only (for none, empty or "*" the parameters' too),
  // nothing sent. The others: request 1057 (the item, the access's first
  // item for none, u8 status, u32 value; answer u32 the previous value),
  // then the local status; when that fails the server's is put back
  // (1057 again with the previous value) and the error raised.
  int vxnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi);
  // Index checks are the server's.
  void xHVerifieIndex() {}
  void xHInfoIndex() {}
  int _vxSetSpace(const wchar_t* pszItem, int eMode) override;
  // Whether that connection reaches this access's server and database.
  using CDataAccess::vbUseDBOnServer;
  bool vbUseDBOnServer(const CNAQBConnection* pclConnexion, const wchar_t* pszBase) const;
  // A child "plan" of type "table" and the access's name.
  void vExplain(INoeudXML* piNoeud) override;
  // The table properties: true with the value set, else false with the
  // error in *pclErreur when one is given (a server's error behind message
  // 3496 and the database); server failures are never raised.
  bool vbGetPropFile(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropDirectory(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropLogDirectory(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropLogBackupDirectory(CAny* pclValeur, CXError* pclErreur) { return vbGetPropLogDirectory(pclValeur, pclErreur); }
  bool vbGetPropOPLogDirectory(CAny* pclValeur, CXError* pclErreur);
  // The analysis GUID of its description, the access opened first when it
  // needs it (a failed open: false, the error given).
  bool vbGetPropAnalysisGUID(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropDescribedFile(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropDescribedName(CAny* pclValeur, CXError* pclErreur);
  bool vbGetPropDescribedDirectory(CAny* pclValeur, CXError* pclErreur);
  // Request 1060: the generation number (u32, value type 8).
  bool vbGetPropGenerationNumber(CAny* pclValeur, CXError* pclErreur);
  // Request 1058: part 0's byte after its lead byte (value type 1).
  bool vbGetPropPasswordProtected(CAny* pclValeur, CXError* pclErreur);
  // The readers of those replies' bodies (parts): a history's or a check's
  // text (part 0's simple string, empty for an empty part), the word list,
  // a property's value (1060 u32 as type 8, 1058 the byte after the lead
  // byte as type 1). False, the output untouched, for a body that does not
  // hold one whole.
  static bool s_bLitTexteAdmin(const IFoncSupported* piPeer, const u8* p, u64 n, std::wstring* ps);
  static bool s_bLitListeMots(const IFoncSupported* piPeer, const u8* p, u64 n, std::vector<std::wstring>* ptab);
  static bool s_bLitPropriete(u32 nRequete, const u8* p, u64 n, CAny* pclValeur);

 private:
  // The context's description of the table the access's name designates
  // (null, the error filled, when there is none).
  const CTableDesc* __pclDescriptionDecrite(CXError* pclErreur) const;
  // A property's request: its status 1 reply's value, else false with the
  // server's error.
  bool __bRequetePropriete(u32 nRequete, CAny* pclValeur, CXError* pclErreur) const;

 public:
  // ---- Opening on the server, the table binding, closing and the end of
  // the access (CDataAccessQBClient.cpp).
  static constexpr u32 kREQUETE_NOUVEL_ACCES = 1006;
  static constexpr u32 kREQUETE_FIN_ACCES = 1007;
  static constexpr u32 kREQUETE_OUVRE = 1022;
  static constexpr u32 kREQUETE_FERME = 1023;
  static constexpr u32 kREQUETE_REOUVRE = 1024;
  static constexpr u32 kREQUETE_NOUVEL_ACCES_EX = 1141;
  // Status of an open that succeeded and reports an error.
  static constexpr u32 kSTATUT_SUCCES_ERREUR = 12;
  static constexpr u32 kSTATUT_DONNEES = 2;
  // Functions of the server: objects read with flag kOBJETS_ETENDUS (43);
  // the open that takes two flags and sends the description (60).
  static constexpr int kFONC_OBJETS_ETENDUS = 43;
  static constexpr int kFONC_OUVERTURE_DECRITE = 60;
  // The language's open answers with the table's description (58).
  static constexpr int kFONC_OUVERTURE_DESCRIPTION = 58;
  static constexpr u32 kOBJETS = 32;
  static constexpr u32 kOBJETS_ETENDUS = 0x200;
  // The table binding of an open reply's part 0, after its lead byte: u32
  // server access id, the cache key, the table's file name, a third text
  // the record cache keeps, u32 character set; texts in the peer's string
  // form (UTF-8 with function 106, else Windows-1252, zero-terminated).
  struct STLiaison {
    u32 nIdServeur = 0;
    std::wstring sCle;
    std::wstring sFichier;
    std::wstring sTroisieme;
    u32 nCharset = 0;
  };
  // False, *pst untouched, for a part that does not hold one whole (a
  // missing lead byte, a short field, a malformed text, a server access id
  // 0); bytes after it are the server's and left unread.
  static bool s_bLitLiaison(const IFoncSupported* piPeer, const u8* p, u64 n, STLiaison* pst);
  // The parts of a finished reply body; false when the body is damaged.
  static bool s_bLitParties(const u8* p, u64 n, std::vector<CVJBuffer>* ptab);
  // Applies an open reply of that status: the binding of part 0, the
  // description of part 2 (bDescription), the access state of part 1, the
  // record cache of the binding. Status 11 raises the server's error of
  // part 0; status 12 binds the access, then raises the error of part 3
  // (part 2 without description); another status or damaged parts raise
  // 72326 and leave the access as it was.
  void xDeserializeInit(const CVJBuffer& clReponse, u32 nStatus, bool bDescription, CXError* pclErreur);
  // The language's open (kREQUETE_OUVRE: u32 server access id, u32 the
  // access mask of the mode, the password; a password given is first set on
  // the parameters). The reply's part 0, after its lead byte: u8 1 when the
  // table's binding follows (the cache key, then for another key than the
  // access's the file name and third text, for which the access binds that
  // key's record cache); with function kFONC_OUVERTURE_DESCRIPTION, part 1
  // holds the table's description. The access then counts as a user of its
  // record cache, open in that mode.
  void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override;
  // Modes 0 read, 1 write, 2 read and write as the server's access masks; 0
  // for any other.
  static u32 s_dwMasqueAcces(int eMode);
  // The table binding of a create-and-open reply (its part 0 after the lead
  // byte): the cache key; for the key the access is bound under, two texts
  // skipped, else the file name and third text, for which the access binds
  // that key's record cache; then, with kFONC_CHARSET_CREATION, u32
  // character set. A damaged part is 72326, the access as it was.
  void xDeserializeCacheEnreg(const CVJBuffer& clReponse);
  static constexpr int kFONC_CHARSET_CREATION = 4;
  // Closes the table on the server (kREQUETE_FERME: u32 server access id, u8
  // bComplet) when it is open there; then locally: the browse state reset,
  // the access no longer a user of its record cache. The server access and
  // the record cache stay for a later open.
  void xHFerme(bool bComplet, bool bSecond);
  // The local part of a close: needs an open again; with bComplet every key
  // is out of file, the filter released, every item value forgets its
  // search, filter, browse marks and cache page; else only the key cache
  // pages are emptied. No longer a user of its record cache.
  void FermeLocalement(bool bComplet);
  u32 dwGetServerAccessId() const { return m_nIdServeur; }
  bool vbIsOpen() const { return m_nIdServeur != 0; }
  u32 vxdwGetCharset() const override { return m_nCharset; }
  u32 nGetObjectFlags() const { return m_nFlagsObjets; }
  int nGetOpenMode() const { return m_eModeOuverture; }
  const wchar_t* pszGetCacheKey() const { return m_sCle.c_str(); }
  CCacheEnreg* pclGetCacheEnreg() const { return m_pclCacheEnreg; }
  bool bCountedUser() const { return m_bUtilisateurCompte; }

  // ---- Reads by number and by key (CDataAccessQBClientLecture.cpp).
  // A record by number (0: the current one, 70403 without): from the
  // record cache when no lock is asked and it holds it (no request), else
  // kREQUETE_LIT; the reply's part 0 is a byte (bit 0: out of file),
  // part 1 the record when in file. A lock asked is booked in the record
  // cache (flags 6, the context's server id).
  void xHLit(i64 nNumero, u64 nOptions, int eLock, bool bFlag) override;
  // A browse read on a key (none: the last browse key, the filter's, the
  // best one) through the key's cache page; 71025 for a continuing
  // direction on a key never browsed, 71032 for skipping duplicates on an
  // item that is no key.
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) override;
  // The search of a value on a key: a dynamic value (turned into the
  // item's raw form), or raw bytes (bLarge: 4-byte characters are already
  // UTF-16 units). A text item that is no key and holds Unicode is
  // searched in UTF-16, on the stack up to 511 units, else on the heap.
  void xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions) override;
  void xHRecherche(const wchar_t* pszItem, const void* pData, int nTaille, u64 nOptions, bool bLarge);
  void _xHRecherche(CItemData* pclItem, const void* pData, int nTaille, u64 nOptions, bool bLarge);
  // A jump to a place of a key (the key set as last used item).
  void xHPositionne(const wchar_t* pszItem, u32 nPlace, int ePrecision, u64 nOptions);
  // Whether the last search converted its value on the heap (tests).
  bool bLastSearchOnHeap() const { return m_bRechercheTas; }
  // The key's cache page (made when missing), bound to the record cache
  // and the connection of the access.
  CCachePage* xpclGetCachePage(CItemData* pclItem);
  // The record copied into the current and the original record.
  void xUpdateCurrentRecord(CRecord* pclRecord);
  void SetCurrentRecordNumber(i64 llNumero);
  // The context's id on the server.
  u32 nGetIdContexteServeur() const;
  CItemData* pclGetLastParseItem() const { return m_pclItemParcours; }
  u64 vnSizeOf() const override;
  // The locks of the access booked in its record cache are dropped.
  void xDeleteAllLocks(int eMode);
  // The limits of the keys' cache pages (statuses 19 minimum, 20
  // maximum, 21 size), per item value: a named key's own; none, empty or
  // "*" the parameters' status when read, every item value when set.
  static constexpr int kSTATUS_PAGE_MIN = 19;
  static constexpr int kSTATUS_PAGE_MAX = 20;
  static constexpr int kSTATUS_PAGE_TAILLE = 21;
  u32 dwGetCachePage(const wchar_t* pszItem, int eStatus) const;
  static u32 s_dwGetCachePage(const CItemData* pclItem, int eStatus);
  void _vxSetCachePage(const wchar_t* pszItem, int eStatus, u32 nValeur);
  // ---- Positions, moves and the browse key (CDataAccessQBClientPositions.cpp).
  // The query's browse: a browse read on its parse key, options or-ed with
  // 0x40002000.
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, void* pstOperation, bool b);
  // A saved position (one reference, the caller's): of the named key's
  // page, with the access's filter items; for none, empty or "*", a list
  // of one position per key that has a page, with the current record
  // number. Option 0x1 also saves the records. On an error every position
  // made goes and the error passes.
  CRecordedPosition* xpclHSauvePosition(const wchar_t* pszCle, u32 nOptions);
  // Back to a saved position (one of this access's): by its key's page,
  // or, for a list, each key's in two passes (those without the filter
  // mark first), then the list's record read again unless it holds saved
  // records. Option 0x8 takes the filter items back too.
  void xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions);
  // Saved positions are freed by their holder.
  void xHLiberePosition(CRecordedPosition* /*pclPosition*/) {}
  // The place of the browse in the key (request 1044, the current server
  // position sent): -1 without a server position, no request; 71025 on a
  // key never browsed.
  void xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions);
  // The server's browse moved by *pn records (request 1051; mode 1 sends
  // the key's current server position): *pn the records moved.
  void vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eMode, CRecordedPosition* pclPosition);
  // The browse goes on another key from the current record (request
  // 1043): the page of the new key is emptied onto the server's position;
  // without bGarde the key's search is forgotten.
  void xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions);
  // A record's version and time (mode 0: from the record cache when it
  // holds it), else request 1098; mode 1 gives nothing back.
  void vxHRecordInfo(i64 llNumero, u16* pwVersion, u32* pnTemps, int eMode);
  // The server bans modifications of the table, and lifts the ban
  // (requests 1096 and 1097; no critical section).
  void xHInterditModif();
  void xHFinInterditModif();
  // The generic exchange of the current record with a caller's structure,
  // under the critical section.
  void xUpdateRecordFromVJQB(void* pBuffer, u32 nLongueur) const;
  void xUpdateRecordToVJQB(const void* pBuffer, u32 nLongueur);
  static constexpr unsigned int kWARNING_RECHERCHE_SANS_CLE = 73701;

  // ---- Writes, locks and record state (CDataAccessQBClientEcriture.cpp).
  // Number 0 is the current record (70403 without one). The lock type of
  // a write's options: none for 0, else 0x8 1, 0x10 2, 0x20 3; types 2
  // and 3 are booked in the record cache (flags 6, the context's server
  // id). Each write is checked against the bookings first; its answer
  // (part 1 after its lead byte: u32 count, then u32 page ids, each with a
  // position object under option 0x40) empties those pages, and part 0
  // after its lead byte holds the record written, which becomes the
  // current and the original one (another's number: the work record,
  // with function 82 only).
  static constexpr int kFONC_VERSION_REPONSE = 82;
  static constexpr int kFONC_SUPPRIME_TOUT = 85;
  static constexpr int kETAT_INCONNU = 64;
  static constexpr int kCONFLIT_LU = 2010;
  static constexpr int kCONFLIT_SERVEUR = 2011;
  static constexpr int kCONFLIT_A_ECRIRE = 2012;
  static int s_eLockType(u64 nOptions);
  // The pages a write's answer names (its part 1 after the lead byte), in
  // order, each with the position object read with nFlagsObjets when
  // bPositions; false for a part that does not hold them whole (every
  // count checked against the bytes left).
  struct STPageEcrite {
    u32 nId = 0;
    CObjetLu clPosition;
  };
  static bool s_bLitPagesEcriture(const IFoncSupported* piPeer, const CVJBuffer& clPartie, u32 nFlagsObjets,
                                  bool bPositions, std::vector<STPageEcrite>* ptab);
  // A read by number's reply: part 0's byte (bit 0 out of file), then,
  // in file, part 1's record of that number (*pclRecord); false for a
  // reply that does not hold them.
  static bool s_bLitReponseLecture(const IFoncSupported* piPeer, const u8* p, u64 n, i64 llNumero, u8* pbyEtat,
                                   CObjetLu* pclRecord);
  // Added (the base's xHAjoute and xHModifie come here).
  void vxHAjoute(u64 nOptions) override;
  // A modification refused with 70700 whose answer holds the server's
  // record (part 1) keeps the three conflict records (2010 as read, 2011
  // the server's, 2012 the one to write) and takes the server's as the
  // original record before the error is raised.
  void vxHModifie(i64 llNumero, u64 nOptions) override;
  void xHEcrit(i64 llNumero, u64 nOptions);
  // Crossed out: out of every key's page; the current and the original
  // record crossed out and unindexed when it is the current one.
  void xHRaye(i64 llNumero, u64 nOptions);
  // Deleted: out of every key's page, both records marked deleted, the
  // booking dropped, the offsets of the managed memos -1.
  void vxHSupprime(i64 llNumero, u64 nOptions) override;
  // 73234 without function 85; then every page of the table emptied.
  void vxHSupprimeTout();
  void xHBloqueNumEnr(i64 llNumero, int eType);
  void xHDebloqueNumEnr(i64 llNumero);
  // The byte the server answers.
  u8 xeHBloqueFichier(int eType, u64 nOptions);
  void xHDebloqueFichier(u64 nOptions);
  // Who holds the lock, from the server (new[]; null on any failure,
  // never raised).
  void xHInfoBlocage(wchar_t** ppszTexte, i64 llNumero) override;
  // 64 when nobody can tell.
  int xeHEtat(i64 llNumero, u64 nOptions);
  // The table unlocked and every booking of the access dropped (request
  // kREQUETE_DEBLOQUE_TOUT with function 48, else the table's unlock).
  void xHDebloqueFichierAndDeleteAllLocks();
  static constexpr int kFONC_DEBLOQUE_TOUT = 48;
  static constexpr int kFONC_LIBERE_TRANSACTION = 50;
  static constexpr int kFONC_LIBERE_TRANSACTION_NUMENR = 64;
  // The transaction's hold on a record, on the access's records (73234
  // without their functions), and the crossed-out records freed.
  void vxFreeTransactionRecord(i64 llNumero, u64 nOptions);
  void xHTransactionLibere();
  void xHLibere();
  // The search on a key forgotten; its page, when it has one, emptied and
  // the server told (kREQUETE_ANNULE_RECHERCHE with the page's id).
  void xHAnnuleRecherche(const wchar_t* pszItem) override;
  CRecord* pclGetConflictRecord(int eKind) const;
  void vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice, int eKind) override;
  bool bErrStatusModifiy(int eKind, int* peEtat) const;
  static constexpr unsigned int kERREUR_PARCOURS_NON_COMMENCE = 71025;
  static constexpr unsigned int kERREUR_DOUBLONS_SANS_CLE = 71032;
  // Opens the table again on the server in the mode it has there
  // (kREQUETE_REOUVRE: u32 server access id); nothing read from the reply.
  void xReOpenSameMode();
  // The record of the current record number: 70403 with the access's name
  // when there is none; that record's number.
  CRecord* xCurrentRecordMustBeDefined() const;
  i64 _xllGetRealRecNum() const { return xCurrentRecordMustBeDefined()->vllGetRecnum(); }
  i64 llHNumEnr() const;
  // Ends the access once: its records and record cache go, the server
  // positions of its connection are freed, the server's access is ended
  // (kREQUETE_FIN_ACCES) unless a batch took its id, the connection goes;
  // failures are swallowed. The destructor runs it.
  void _vTerminate() override;

 private:
  // Holds the connection that applies to the access, opened with bOuvre.
  void __xConnexion(bool bOuvre);
  // Takes a description the server sent, given the legacy analysis name and
  // the connection of the context's own description of the table.
  void __xAdopteDescription(CTableDesc* pclDesc);
  // Records the table in the context's location list (failures swallowed).
  void __AddRep() noexcept;
  void __xAllocCacheEnreg(const std::wstring& sFichier, const std::wstring& sTroisieme);
  void __DropCacheEnreg();
  void __ReinitDataAccess(bool bComplet);
  void __CountUser();
  void __UncountUser();
  bool __bDeserializeTableAccess(CVJBuffer* pclPartie);
  void __Terminate();

  bool __xbBeforeParse(CItemData* pclItem, int eDirection, u64* pnOptions);
  // A new record of the description's layout, its defaults cloned (no
  // holder yet).
  CRecord* _pclAllocOneRecord() const;
  // The current and the original record made for the description when
  // missing.
  void __AssureRecords();

  i64 __xllNumero(i64 llNumero) const;
  CQBClient* __xpclClientEcriture(unsigned int nPoint) const;
  void __xVerifieStatut(u32 nStatus, CXError& clErreur) const;
  void __xUpdatePageAfterAddWriteModify(const std::vector<CVJBuffer>& tabParties, bool bPositions);
  u16 __xAfterAddWriteModify(const CVJBuffer& clReponse, int eOperation, u64 nOptions, i64 llNumero);
  void __xEcritOuModifie(i64 llNumero, u64 nOptions, bool bModification);
  void __KeepConflict(const CVJBuffer& clReponse);
  void __BookAfterWrite(i64 llNumero, int eType, u16 wVersion, bool bModification);
  void __RemoveRecordFromPages(i64 llNumero);
  CRecord* __pclTravail();
  void __ReleaseWriteRecords();
  // The memos of the record that a write sends (changed, or marked set by
  // the application) among those the access manages; once the answer is
  // read into the current record, they count as read from the file,
  // changed no more.
  std::vector<u32> __tabMemosEcrits(const CRecord* pclRecord) const;
  void __MemoUpdatedAfterModify(CRecord* pclRecord, const std::vector<u32>& tabEcrits);

  CRecord* m_pclTravail = nullptr;             // one reference
  CRecord* m_apclConflits[3] = {nullptr, nullptr, nullptr};  // one reference each
  CItemData* m_pclItemParcours = nullptr;  // the last browse key, not counted
  bool m_bRechercheTas = false;
  u32 m_nAllocation;
  std::wstring m_sCle;
  CCacheEnreg* m_pclCacheEnreg = nullptr;  // one registry reference
  u32 m_nCharset = 0;
  u32 m_nFlagsObjets = kOBJETS;
  int m_eModeOuverture = -1;
  bool m_bNeedOpen = true;
  bool m_bUtilisateurCompte = false;
};

}  // namespace vj
