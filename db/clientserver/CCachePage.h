// CCachePage: the page of the client record cache that serves the browse
// of one key (item value) of a client data access: a window of consecutive
// records of the key's order as the server sends them, with the server's
// position object of each, so that most reads need no request. A page is
// made by the client cache for a browse state (CLastItem::xpclGetCachePage),
// which holds its reference and takes it out of the cache before releasing
// it.
//
// What the page holds: its id (from the client cache's counter; the server
// knows the page by it), its item value, its limits (page size, minimum and
// maximum from the item's settings), its page and browse flags, the
// structure-changed bit, the out-of-page position used while the current
// record is in no slot, and its slots: a ring of page-size entries, each a
// record held through the file's record cache (CCacheEnreg) or only its
// record number, the server's position of that record, and flags (0x01
// found, 0x02 position handed out, 0x04 number only). The occupied run goes
// from first to last, wrapping after the last slot to slot 0.
//
// A page reply is a message body of at least two parts (little-endian):
//   part 1: u8 key positions (bit 0), u32 line count, u8 flags: bits 0-2
//           kind (0 or 4 a page from its start, 1 the last page backward,
//           2 a next page after the last slot, 3 a previous page before the
//           first), bit 3 the browse's first record is in, bit 4 its last,
//           bit 5 duplicates skipped, bit 6 the filter applied;
//   part 0: the lines, each u8 flags (0x01 the record follows, 0x02 a
//           position follows, 0x04 found), i64 record number, the record
//           as an object (class byte first), the position as an object.
// A reply that does not hold what it announces is refused as damaged; the
// slots it filled before stay as written, every count given back.
//
// Page flags: 0x01 built with duplicates skipped, 0x02 copied only, 0x04
// filled, 0x08 current record outside the slots, 0x10 the slots begin the
// browse, 0x20 they end it, 0x40 positioned by key value, 0x80 a search page
// asked. A recursive mutex guards the page; the count is atomic.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "db/clientserver/CCachePageIndex.h"

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCacheEnreg;
class CContext;
class CDataAccessQBClient;
class CNAQBConnection;
class CReconnectInfo;
class CRecordedPositionQBClient;
class CCorpsClientServeur;
class CHashInfoCpyCtx;
class CHashTableBounce;
class CItemData;
class CRecord;
class CRecordedPosition;
class CVJBuffer;
class CXError;
class ICopyContextInfo;
class IFoncSupported;

class CCachePage : public CVJUnknown {
 public:
  static constexpr u8 kPAGE_SANS_DOUBLONS = 0x01;
  static constexpr u8 kPAGE_COPIE = 0x02;
  static constexpr u8 kPAGE_REMPLIE = 0x04;
  static constexpr u8 kPAGE_HORS_PAGE = 0x08;
  static constexpr u8 kPAGE_DEBUT = 0x10;
  static constexpr u8 kPAGE_FIN = 0x20;
  static constexpr u8 kPAGE_PAR_CLE = 0x40;
  static constexpr u8 kPAGE_RECHERCHE = 0x80;

  // A page for the browse of an item value: a new id, limits from the
  // item's settings, flag 0x40 when the item is a key.
  explicit CCachePage(CItemData* pclItem);
  // An empty page for a context copy: a new id, no item.
  CCachePage();
  ~CCachePage() override;
  CCachePage(const CCachePage&) = delete;
  CCachePage& operator=(const CCachePage&) = delete;

  // ---- Context copy: limits, browse state, flags 0x01, 0x02, 0x10, 0x20,
  // 0x40, 0x80 and the structure-changed bit; the item mapped through the
  // bounce table or copied; no slots; the out-of-page position mapped or
  // copied; the copy registered in the client cache under the source's
  // table.
  virtual void vxCopyContext(CContext* pclContexte, const CCachePage* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // A new page filled by vxCopyContext; null when that fails.
  virtual CCachePage* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nOptions) const;
  // Registers the page as its own copy (unless bDeja; a page already there
  // stops), then patches the out-of-page position.
  virtual void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja);

  // Empties the page and reloads its limits from the item's settings.
  void UpdateInfoCache();
  // After a change of the item's description: flag 0x40 from the item,
  // the structure-changed bit as given (reads in place are refused while
  // it is set).
  void UpgradeStructure(bool bStructureChangee);
  // No record held any more: the current slot's position first becomes the
  // out-of-page one (unless bOubliePosition, which lets the out-of-page
  // position go too), every slot is freed (the slots themselves with
  // bLibereSlots), current, first and last 0, flags 0x04 and 0x08 cleared.
  void Empty(bool bOubliePosition, bool bLibereSlots);
  // Empties the page (slots freed) and releases its out-of-page position.
  void Terminate();
  // Marks every slot's position and the out-of-page one not valid.
  void Unvalidate();
  // Holds the position (one reference) as the out-of-page position.
  void SetOutOfPagePosition(CRecordedPosition* pcl);

  // ---- Slots and replies.
  static constexpr u8 kSLOT_TROUVE = 0x01;
  static constexpr u8 kSLOT_POSITION_DONNEE = 0x02;
  static constexpr u8 kSLOT_NUMERO_SEUL = 0x04;
  // Browse state flags the replies change.
  static constexpr i32 kPARCOURS_SANS_DOUBLONS = 0x001;
  static constexpr i32 kPARCOURS_FILTRE_APPLIQUE = 0x004;
  static constexpr i32 kPARCOURS_FILTRE_CHANGE = 0x010;
  // The server sends positions in their newer form.
  static constexpr int kFONC_POSITIONS_GARDES = 43;
  struct stENREG_POSITION {
    CRecord* pclRecord = nullptr;  // one use in the record cache
    int nIndice = 0;               // with kSLOT_NUMERO_SEUL: the record number's index
    // The client's position on the server's position of the record, one
    // reference.
    CRecordedPositionQBClient* pclPosition = nullptr;
    u8 byFlags = 0;
    bool bOccupe = false;  // in use (a slot may be in use and empty)
  };
  // The file's record cache (one reference) and the server the page reads
  // from (not owned), given by the access that browses.
  void SetRecordCache(CCacheEnreg* pcl);
  CCacheEnreg* pclGetRecordCache() const { return m_pclCacheEnreg; }
  void SetServer(const IFoncSupported* pi) { m_piServeur = pi; }
  // Limits as given (a page whose item gives none).
  void SetPageLimits(u32 nTaille, u32 nMin, u32 nMax);
  // Reads a reply body (nTaille bytes): the line count, or -1 when the
  // reply is damaged or the page has no record cache or size.
  int __Deserialise(const u8* pbyCorps, u64 nTaille);
  // Frees the slot of that record number, closing the gap.
  void DeleteRecord(i64 llNumero);
  // Frees one slot (bCompacte: closes the gap; the current record then
  // goes out of the page with its position).
  void __FreeTabRecordEntry(u32 nSlot, bool bCle, bool bCompacte);
  // The record number of the slot (-1: empty), its record (null for a
  // number only), whether it lies in the occupied run of a filled page.
  i64 __llGetRecNum(u32 nSlot) const;
  CRecord* pclGetRecordFromPage(u32 nSlot) const;
  bool bValidPosition(u32 nSlot) const;
  const stENREG_POSITION* pstGetSlot(u32 nSlot) const;
  // The server's position of the current record (the out-of-page one
  // while the current is outside or the page holds nothing).
  CRecordedPosition* pclGetCurrentServerPosition() const;
  // u8 0, or u8 1 and the current slot's server position.
  void SerializeCurrentPosition(CVJBuffer* p) const;
  void ForgetSearchOnAllPosition();
  // The server's question about a slot (direction 2: offset from last,
  // else from first): 1 not filled, 2 no record there, 0 with the reply
  // written: one part, i64 record number then, for a key, its key value.
  int eGetCachePageLimit(u8 byDirection, u32 nOffset, CCorpsClientServeur* pclReponse);
  u32 nGetCurrent() const { return m_nCourant; }
  u32 nGetFirst() const { return m_nPremier; }
  u32 nGetLast() const { return m_nDernier; }
  i32 nGetOccupied() const { return m_nOccupes; }
  i32 nGetNumberOnly() const { return m_nNumerosSeuls; }
  bool bHasSlots() const { return !m_tabSlots.empty(); }
  // The slots sorted by key, for a page of a key (null otherwise).
  const CCachePageIndex* pclGetIndex() const { return m_pclIndex.get(); }

  // ---- Its connection and its client positions.
  // The connection whose client serves the page (one reference held);
  // the page then reads its replies as that client's server sends them.
  void SetConnection(CNAQBConnection* pcl);
  CNAQBConnection* pclGetConnection() const { return m_pclConnexion; }
  // The access that browses through the page (its item's), null without.
  CDataAccessQBClient* pclGetAccess() const;
  // A new client position of the page's item, bound to the item and its
  // access (one reference, the caller's).
  CRecordedPositionQBClient* _pclCreatePositionQBClient() const;
  // The page emptied (its positions let go) onto that position: its
  // server position becomes the out-of-page one.
  void SetPositionAndEmpty(CRecordedPositionQBClient* pcl);
  // A server position object read from the buffer (object flags of the
  // server) given to the current slot, or made the out-of-page position
  // while the current is outside; false when none reads.
  bool UpdateCurrentPositionFromVJBuffer(CVJBuffer* p);
  // Before a reconnection the page is emptied; after it, emptied again,
  // its positions unvalidated, the out-of-page position replayed.
  void xPreReconnect(CReconnectInfo* pclInfo);
  void xReconnect(CReconnectInfo* pclInfo);

  // ---- Reads through the page (CCachePageLecture.cpp). Directions: 0
  // first, 1 last, 2 next, 3 previous, 4 the current again. Options: 0x1
  // the record's data read, 0x8, 0x10, 0x20 the lock mode (each asks the
  // server), 0x800 records of the current key skipped, 0x4000 the filter
  // kept, 0x80000000 backward. Each sets the access's found and
  // out-of-file states and, with 0x1, its current record; a failure puts
  // the two states back. 72132 for next, previous and here after a change
  // of structure.
  static constexpr u32 kOPT_LIT_DONNEES = 0x1;
  static constexpr u32 kOPT_PREMIER = 0x2;
  static constexpr u32 kOPT_SANS_BLOCAGE = 0x8;
  static constexpr u32 kOPT_BLOCAGE_ECRITURE = 0x10;
  static constexpr u32 kOPT_BLOCAGE_LE = 0x20;
  static constexpr u32 kOPT_BLOCAGES = 0x38;
  static constexpr u32 kOPT_SAUTE_DOUBLONS = 0x800;
  static constexpr u32 kOPT_GENERIQUE = 0x1000;
  static constexpr u32 kOPT_GARDE_FILTRE = 0x4000;
  static constexpr u32 kOPT_ARRIERE = 0x80000000u;
  static constexpr i32 kPARCOURS_FILTRE_ACTIF = 0x008;
  static constexpr i32 kPARCOURS_GARDE_AVANT = 0x020;
  static constexpr i32 kPARCOURS_GARDE_ARRIERE = 0x040;
  static constexpr i32 kPARCOURS_FILTRE_TOUTES_CLES = 0x080;
  static constexpr i32 kPARCOURS_RECHERCHE = 0x100;
  void HLitxxx(int eDirection, i64 llPas, u32 nOptions);
  // The search of a value (a key's built value in pKey for a key item; a
  // text value already in the server's form): from the slots when they
  // answer, else a search page of the server (its part: u32 size, the
  // bytes).
  void HRecherche(const u8* pValeur, int nTaille, const u8* pKey, int nTailleCle, u32 nOptions);
  // A jump to a place of the key (request 1003): the page emptied and
  // filled from there, the current its first slot; none there: out of
  // file.
  void HPositionne(u32 nPlace, int ePrecision, u32 nOptions);
  // The filter condition of a browse direction and whether a filled page
  // no longer answers for these options (bRecherche: a search).
  bool bFilterCondition(u32 nOptions) const;
  bool bStale(u32 nOptions, bool bRecherche) const;
  // ---- Saved positions of the key (CCachePagePositions.cpp).
  // The position of the browse, a new one (one reference, the caller's):
  // for an item value never positioned, or whose current is outside with
  // no out-of-page position, the server's (request 1052); for a page whose
  // filter changed or does not answer these options, the server's brought
  // up to date (1053, the current server position sent); else a copy of
  // the current slot's position (the slot's marked handed out), or one on
  // the out-of-page position. It takes the access's current record number,
  // the item value's browse state and its marks (0x10 the range, 0x20
  // positioned, 0x40 and 0x80 the two bound marks of the item value).
  CRecordedPositionQBClient* xpclHSauvePosition(CDataAccessQBClient* pclAcces, u32 nOptions);
  // Back to a saved position: in the slots when the slot it was taken
  // from still holds the same server position (and the filter still
  // answers, or option 0x8 is clear), else through the server (request
  // 1050), which answers the record and a new position, the page then
  // emptied onto it. bRelit: the access's found and out-of-file states
  // and its current record follow.
  void xHRetourPosition(CRecordedPositionQBClient* pclPosition, u32 nOptions, bool bRelit);
  // The return reply's part 0 (from its first byte): u8 flags (0x01 the
  // record follows, 0x04 found, 0x08 out of file), i64 record number, the
  // record as an object with 0x01, then the new position as an object
  // (read with nFlagsObjets). The record goes through the record cache as
  // a page line's does (*ppclCacheRef a cached record with one more
  // holder, else *ppclRecord a new one, the caller's). False, nothing
  // held, for a part that does not hold them whole.
  struct STRetourPosition {
    u8 byFlags = 0;
    i64 llNumero = -1;
    CRecord* pclRecord = nullptr;
    CRecord* pclCacheRef = nullptr;
    CRecordedPosition* pclPosition = nullptr;  // one reference
  };
  static constexpr u8 kRETOUR_ENREG = 0x01;
  static constexpr u8 kRETOUR_TROUVE = 0x04;
  static constexpr u8 kRETOUR_EN_DEHORS = 0x08;
  static bool s_bLitReponseRetour(CCacheEnreg* pclCache, const IFoncSupported* piPeer, CVJBuffer* pclPartie,
                                  u32 nFlagsObjets, STRetourPosition* pst);
  // Gives back what a return reply held.
  static void s_LibereRetour(CCacheEnreg* pclCache, STRetourPosition* pst);
  u32 nGetId() const { return m_nId; }
  CItemData* pclGetItem() const { return m_pclItem; }
  u32 nGetPageSize() const { return m_nTaille; }
  u32 nGetMin() const { return m_nMin; }
  u32 nGetMax() const { return m_nMax; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlags(u8 by) { m_byFlags = by; }
  i32 nGetBrowseState() const { return m_nEtatParcours; }
  void SetBrowseState(i32 n) { m_nEtatParcours = n; }
  bool bStructureChanged() const { return m_bStructureChangee; }
  CRecordedPosition* pclGetOutOfPagePosition() const { return m_pclHorsPage; }
  // The name under which the client cache files the page: its item's
  // access (empty without one).
  const wchar_t* pszGetTableName() const;

 private:
  void __ChargeLimites();
  bool __bDansLaSuite(u32 nSlot) const;
  bool __bValidPositionWithoutCritical(u32 nSlot) const;
  void __AllocateTabRecord();
  void __FreeBeforeDeserialize(u32 nDebut, u32 nLignes);
  void __ReplaceRecordInCache(stENREG_POSITION* pst, CRecord* pclRecord, i64 llNumero);
  void __UpdateRecord(u32 nSlot, CRecord* pclRecord, i64 llNumero);
  void __UpdatePosition(stENREG_POSITION* pst, CRecordedPosition* pclServeur);
  void __ClearSlot(stENREG_POSITION* pst);
  bool __bDeserialiseLigne(u32 nSlot, CVJBuffer* p);
  bool __bDeserialisePage(CVJBuffer* p, u32 n);
  bool __bDeserialiseLastPage(CVJBuffer* p, u32 n);
  bool __bDeserialiseNextPage(CVJBuffer* p, u32 n);
  bool __bDeserialisePrevPage(CVJBuffer* p, u32 n);
  // The index made again for the item (none unless it is a key).
  void __RefaitIndex();
  // The index sorted again when a cached record was rewritten in place
  // since it last was (another page or access may have changed its key).
  // REQUIRES: the page's mutex and the records mutex held.
  void __IndexSuitLesEnregs();
  // The key of a slot's record: read under the records mutex (__LitEnregs).
  const u8* __pCleSlot(u32 nSlot) const;
  // The record cache's records mutex for a read of a slot's record, whose
  // contents another page may rewrite (none without a record cache).
  std::unique_lock<std::recursive_mutex> __LitEnregs() const;
  u32 __nSuivant(u32 n) const { return n + 1 >= m_nTaille ? 0 : n + 1; }
  u32 __nPrecedent(u32 n) const { return n == 0 ? m_nTaille - 1 : n - 1; }

  void HLitFirst(i64 llPas, u32 nOptions);
  void HLitLast(i64 llPas, u32 nOptions);
  void __HLitNext(i64 llPas, u32 nOptions);
  void __HLitPrevious(i64 llPas, u32 nOptions);
  void __HLitHere(u32 nOptions);
  void __HLitPas(bool bAvant, i64 llPas, u32 nOptions);
  bool __HLitNextGetPage(i64 llPas, u32 nOptions);
  bool __HLitPreviousGetPage(i64 llPas, u32 nOptions);
  bool __bHLitPasGetPage(bool bAvant, i64 llPas, u32 nOptions);
  bool __bHLitBout(int eDirection, i64 llPas, u32 nOptions);
  // Sends the page request; the reply read into the page: its line count.
  // Fills a page request (CQBClient::STPageCS) with this page's common fields.
  template <class TDemande>
  void __RemplitDemande(TDemande* pst, CDataAccessQBClient* pclAcces, u32 nOptions) const;
  u32 __xnGetPage(int eDirection, i64 llPas, u32 nOptions, bool bNonRemplie, CRecordedPosition* pclPosition);
  u32 __xnLitReponse(u32 nStatus, const CVJBuffer& clReponse, CXError* pclErreur);
  void __xSauteDoublons(i64 llPas, u32 nOptions, bool bAvant);
  bool __bCourantDansPage() const;
  bool __bSequentialSearch(bool bMontant, u32* pnSlot, const u8* pValeur, u32 nTaille, bool bExact) const;
  bool __bCheckSearch(u32 nSlot, const u8* pValeur, u32 nTaille, bool bExact) const;
  bool __bIndexedSearch(u32* pnSlot, const u8* pKey, int nTailleCle, bool bPremier);
  void _xUpdateRecordHTrouveLastItem(bool bLitDonnees, u32 nOptions);
  void _xUpdateHTrouve();
  [[noreturn]] void __xStructureChangee(unsigned int nPoint) const;
  void __xHRetourPositionFromServer(CRecordedPositionQBClient* pclPosition, u32 nOptions, bool bRelit);
  // A new client position on the server position of a 1052 or 1053 reply,
  // the page emptied onto it.
  CRecordedPositionQBClient* __xpclPositionDuServeur(u32 nStatus, const CVJBuffer& clReponse, CXError* pclErreur,
                                                     CDataAccessQBClient* pclAcces);
  u32 __nFlagsObjets() const;

  CNAQBConnection* m_pclConnexion = nullptr;  // one reference
  // What the connection's client supports, when the page asks it.
  std::unique_ptr<IFoncSupported> m_pclPair;
  mutable std::recursive_mutex m_mutex;
  CItemData* m_pclItem = nullptr;
  u32 m_nCourant = 0;
  u32 m_nPremier = 0;
  u32 m_nDernier = 0;
  i32 m_nOccupes = 0;
  i32 m_nNumerosSeuls = 0;
  u32 m_nTaille = 0;
  u32 m_nMin = 0;
  u32 m_nMax = 0;
  i32 m_nEtatParcours = 0;
  CRecordedPosition* m_pclHorsPage = nullptr;  // one reference
  std::vector<stENREG_POSITION> m_tabSlots;
  CCacheEnreg* m_pclCacheEnreg = nullptr;  // one reference
  const IFoncSupported* m_piServeur = nullptr;
  std::unique_ptr<CCachePageIndex> m_pclIndex;
  // The record cache's rewrites when the index was last in order.
  u32 m_nReecrituresIndex = 0;
  // Keys of the lines being read go after (true) or before their equals.
  bool m_bApresEgaux = true;
  u8 m_byFlags = 0;
  bool m_bStructureChangee = false;
  u32 m_nId = 0;
};

}  // namespace vj
