// CLastItem: what a data access remembers of one item it searches or
// browses on: the record reached, the value of the last search (generic:
// a prefix; exact), the bounds of a filter range, the known results of the
// search and range tests, and on a client the page of its record cache. It
// is also the saved position of one key. CLastItemKeyBTree adds the place
// in a B-tree node of the index file.
//
// Value buffers: the bytes (empty: no value), cut on storing to the given
// size for a memo item, else to the item's key size, else, without item,
// to the state's key size (0: no limit).
//
// Forms (little-endian):
// - local: u8 18, u32 search known, u32 range known, u32 search result,
//   u32 range result, i64 recorded record number, u32 key size, u8 mode,
//   u32 range active, u32 record count index, then the search value and
//   the two bounds as value buffers (u8 0, or u8 15, u32 n and n bytes);
// - client/server: u8 30, the position's base part, u32 item value id,
//   u8 flags 0x01, 0x02, 0x04, 0x08, i64 recorded record number, u32 key
//   size, u8 mode, u8 range active, u32 record count index, u8 flag 0x20,
//   u8 start inclusive, u8 end inclusive, the three value buffers, and with
//   the writer's flag 0x200 u8 flags 0x40 and 0x80;
// - the B-tree kind: u8 31, the whole form above, i64 node offset, i64
//   recorded node offset, u32 node write counter, u32 recorded one, i64
//   key record number only when the peer supports capability 23 (absent:
//   -1), then the current and recorded keys, each u8 0 or u8 15 and key
//   size bytes.
// Readers check every size against the bytes left and the key size, and
// answer false on a damaged form (the state is then left as it was or
// reset).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

#include "db/items/CRecordedPosition.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

class CIndexMemory;
class CCachePage;
class CItem;
class CLastItemLight;
class CNode;

class CLastItem : public CRecordedPositionSimple {
 public:
  // Search modes.
  static constexpr int kMODE_GENERIQUE = 0;
  static constexpr int kMODE_EXACT = 1;
  static constexpr int kMODE_AUCUN = 2;
  // Test flags.
  static constexpr u8 kTEST_RECHERCHE_CONNU = 0x01;
  static constexpr u8 kTEST_INTERVALLE_CONNU = 0x02;
  static constexpr u8 kTEST_RECHERCHE_OK = 0x04;
  static constexpr u8 kTEST_INTERVALLE_OK = 0x08;
  static constexpr u8 kTEST_FILTRE_ACTIF = 0x10;
  static constexpr u8 kTEST_CLE_PARCOURS = 0x20;
  static constexpr u8 kTEST_GARDE_DEBUT = 0x40;
  static constexpr u8 kTEST_GARDE_FIN = 0x80;
  // Bound flags.
  static constexpr u8 kBORNE_DEBUT_INCLUSE = 0x01;
  static constexpr u8 kBORNE_FIN_INCLUSE = 0x02;
  static constexpr u8 kBORNE_ITEM_DATA = 0x04;
  // Forms.
  static constexpr u8 kMARQUE_LOCALE = 18;
  static constexpr u8 kGENRE_CS = 30;
  static constexpr u8 kVALEUR_PRESENTE = 15;
  // Writer and reader flags of the client/server form.
  static constexpr u32 kCS_ID_LOCAL = 0x10;
  static constexpr u32 kCS_GARDES = 0x200;

  explicit CLastItem(u32 nTailleCle = 0) : m_nTailleCle(nTailleCle) {}
  // The cache page goes after the values.
  ~CLastItem() override;

  // Every item value of an access made for a statement makes its state,
  // freed at the statement's end: blocks of some 300 bytes, more of one
  // size than the heap's per-thread cache keeps, each freed by the heap's
  // slow road. This class and each of the two below take blocks of their
  // own size from a recycler of that size (at most kMAX_ETATS_LIBRES
  // kept); a derived object of another size takes its block from the heap.
  static constexpr std::size_t kMAX_ETATS_LIBRES = 64;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  int veGetType() const override { return 1; }
  // Also the cache page forgets what its positions were.
  void vUnvalidate() override;
  bool vbValid() const override { return _bValidFlag(); }
  void vSetHEndehors() override {
    SetRecNumPosition(-1);
    m_llEnrGarde = -1;
  }
  void vForgetSearch() override;
  // Also the same item, position by position.
  bool vbOnSameRecord(CRecordedPosition* pclAutre) override;
  bool vbParsingKeepFilter(bool bFin) const override {
    return (m_byTests & (bFin ? kTEST_GARDE_FIN : kTEST_GARDE_DEBUT)) != 0;
  }
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  // From after the kind byte 30.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;
  bool bSerialize(CVJBuffer* p) const;
  // From after the marker 18.
  bool bDeserialize(CVJBuffer* p);

  // ---- Copies for another context and after the servers' copy.
  // The position part, then every flag, the recorded record number, key
  // size, mode, record count index, the three values and the remote item
  // value id; the item value (or description) mapped through the bounce
  // table, an item value not yet there copied; the kinds then copy their
  // place and keys.
  void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;
  CRecordedPosition* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32 nOptions) const override;
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) override;
  // Also the remote item value id (kind 3, without reference).
  void vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const override;
  void vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource, const CHashInfoCpyCtx* pclTable) override;
  CRecordedPosition* vxpclGetCopyServer(CQBClient* pclClient, const CHashInfoCpyCtx* pclTable) const override;

  // ---- Item.
  void SetItem(CItem* pcl);
  void SetItemAndDataAccess(CItemData* pcl, u32 nOptions);
  CItem* pclGetItem() const;
  CItemData* pclGetItemData() const { return (m_byBornes & kBORNE_ITEM_DATA) != 0 ? m_pclItemData : nullptr; }
  u32 nGetKeySize() const { return m_nTailleCle; }
  u32 nGetRemoteItemId() const { return m_nIdItemDistant; }
  u32 nGetRecCountIndex() const { return m_nIndiceCompte; }
  void SetRecCountIndex(u32 n) { m_nIndiceCompte = n; }

  // ---- Client cache page of the browse.
  CCachePage* pclGetCachePage() const { return m_pclPage; }
  // The page, made by the client cache for the item value when asked.
  CCachePage* xpclGetCachePage(bool bCree);
  // Takes the page out of the client cache, ends it and lets it go.
  void ReleaseCachePage();
  // The browse fields of the source (bounds too, not the key size), then
  // its cache page, adapted to a changed structure with option 1.
  void xTransfert(CLastItem* pclSource, u32 nOptions);

  // ---- Record number: each move forgets the known results.
  void SetRecNum(i64 n);
  void IncRecNum(i64 n) { SetRecNum(llGetRecNum() + n); }
  void DecRecNum(i64 n) { SetRecNum(llGetRecNum() - n); }
  void SetSearch(bool b) { __Connu(kTEST_RECHERCHE_CONNU, kTEST_RECHERCHE_OK, b); }
  void SetFilter(bool b) { __Connu(kTEST_INTERVALLE_CONNU, kTEST_INTERVALLE_OK, b); }

  // ---- Search and range.
  int eGetMode() const { return m_eMode; }
  const std::vector<u8>& tabGetSearchValue() const { return m_valRecherche; }
  const std::vector<u8>& tabGetStart() const { return m_valDebut; }
  const std::vector<u8>& tabGetEnd() const { return m_valFin; }
  // True when n bytes at p (n != 0) start inside the start or the end
  // bound's own bytes: a setting of the range copies them first.
  bool bDansSesBornes(const u8* p, u32 n) const {
    return n != 0 && p != nullptr && (__bDansOctets(p, m_valDebut) || __bDansOctets(p, m_valFin));
  }
  bool bStartInclusive() const { return (m_byBornes & kBORNE_DEBUT_INCLUSE) != 0; }
  bool bEndInclusive() const { return (m_byBornes & kBORNE_FIN_INCLUSE) != 0; }
  bool bFilterActive() const { return (m_byTests & kTEST_FILTRE_ACTIF) != 0; }
  u8 byGetTestFlags() const { return m_byTests; }
  void SetFilterFlag(bool b) { __Bit(kTEST_FILTRE_ACTIF, b); }
  // The marks a saved position takes from its key (0x20, 0x40, 0x80).
  void SetTestFlag(u8 by, bool b) { __Bit(by, b); }
  // A search value (mode 1 when exact, else 0); known results forgotten.
  void xInitParsing(const void* pValeur, u32 nTaille, bool bExact);
  // The start of a browse: results known as they stand, no search value.
  void InitParsing();
  // A filter range; exclusive bounds of items other than linguistic
  // Unicode ones become inclusive by incrementing the start and
  // decrementing the end (a bound that cannot move stays exclusive).
  void InitParsing(std::vector<u8> tabDebut, bool bDebutInclus, std::vector<u8> tabFin, bool bFinInclus);
  // The same from bytes (null with a size of 0: no bound; not this state's
  // own bounds), copied into the buffers the former range held.
  void InitParsing(const u8* pDebut, u32 nDebut, bool bDebutInclus, const u8* pFin, u32 nFin, bool bFinInclus);
  void ForgetFilter();
  void FreeFilter();

  // ---- Tests; nLongueur 0xFFFFFFFF: the full search value (or, for a
  // bound, an unknown length).
  static constexpr u32 kLONGUEUR_INCONNUE = 0xFFFFFFFF;
  bool _xbEquals(const u8* pCle, u32 nLongueur) const;
  bool _xbInRange(const u8* pCle, u32 nLongueur) const;
  // The same through the item's order for each bound, the road of keys
  // with linguistic Unicode (_xbInRange reads the others' bytes).
  bool _xbInRangeGeneral(const u8* pCle, u32 nLongueur) const;
  bool xbTestParseSuccess(const u8* pCle, u32 nLongueur) const;
  void xTestParseSuccess(const u8* pCle, u32 nLongueur, bool* pbRechercheOk, bool* pbIntervalleOk) const;
  bool xbTestSearchSuccess(const u8* pCle, u32 nLongueur) const { return _xbEquals(pCle, nLongueur); }
  bool bNeedTestParseSuccess() const { return m_eMode != kMODE_AUCUN || bFilterActive(); }
  bool bActiveCondition() const { return bFilterActive() || !m_valRecherche.empty(); }
  bool bFirstValueOutFilter(const u8* pCle, u32 nLongueur, bool bAvant) const;
  bool bMinInferiorToMax() const;
  // Sign of the comparison in the key's order.
  int _xnCompareKey(const u8* pA, const u8* pB, u32 nOctets) const;
  // The same in the order of that item's key (null: bytes).
  static int s_xnCompareKeyOf(CItem* pclItem, const u8* pA, const u8* pB, u32 nOctets);

  // ---- Positions and copies.
  virtual void RecordPosition() { m_llEnrGarde = llGetRecNum(); }
  virtual void RewindPosition() {
    SetRecNumPosition(m_llEnrGarde);
    _SetValid(true);
  }
  i64 llGetRecordedRecNum() const { return m_llEnrGarde; }
  // Into and from a light state of the same kind.
  virtual void RecordPosition(CLastItemLight* pcl) const;
  virtual void RewindPosition(const CLastItemLight* pcl);
  void xInit(const CLastItem* pclSource, bool bBornes, bool bTailleCle);

 protected:
  // A new empty state of the same kind and key size.
  virtual CLastItem* _vpclNouveau() const { return new CLastItem(m_nTailleCle); }
  // The place in the index and the keys of a source of the same kind.
  virtual void _vCopiePlace(const CLastItem*) {}
  virtual bool _vbSerializeCSKind(CVJBuffer*, const IFoncSupported*, u32) const { return true; }
  virtual bool _vbDeserializeCSKind(CVJBuffer*, const IFoncSupported*, u32) { return true; }
  bool _bLinguistic() const;
  // The current key of the kinds that keep one (null: none).
  virtual const u8* _vpCurrentKey(u32* pnLongueur) const {
    *pnLongueur = 0;
    return nullptr;
  }

 private:
  // The tests, bounds, mode and values a copy for another context or the
  // servers' copy takes from the source (the bounds as they stand).
  void __CopieEtat(const CLastItem& cl);
  void __Connu(u8 byConnu, u8 byResultat, bool b) {
    m_byTests = static_cast<u8>((m_byTests | byConnu) & ~byResultat);
    if (b) m_byTests |= byResultat;
  }
  // The range's flags once its bounds are in place: known results
  // forgotten, exclusive bounds made inclusive where they can move.
  void __BornesPosees(bool bDebutInclus, bool bFinInclus);
  void __Bit(u8 by, bool b) { m_byTests = static_cast<u8>(b ? (m_byTests | by) : (m_byTests & ~by)); }
  u32 __nCapacite(u32 nTaille) const;
  void __xAllocVal(std::vector<u8>* pVal, const void* p, u32 nTaille) const;
  bool __bDeserializeStValue(CVJBuffer* p, std::vector<u8>* pVal) const;
  static void __SerializeStValue(CVJBuffer* p, const std::vector<u8>& tab);
  bool __bCompareBorne(const u8* pCle, u32 nLongueur, const std::vector<u8>& tabBorne, bool bInclus, bool bDebut) const;
  // Both bounds by __bCompareBorne.
  bool __bDansBornesGeneral(const u8* pCle, u32 nLongueur) const;
  // __bCompareBorne for a key that sorts as its bytes.
  static bool __bBorneOctets(const u8* pCle, u32 nLongueur, const std::vector<u8>& tabBorne, bool bInclus,
                             bool bDebut);
  // p within tab's bytes.
  static bool __bDansOctets(const u8* p, const std::vector<u8>& tab) {
    return !tab.empty() && std::less_equal<const u8*>()(tab.data(), p) &&
           std::less<const u8*>()(p, tab.data() + tab.size());
  }

  int m_eMode = kMODE_AUCUN;
  std::vector<u8> m_valRecherche;
  std::vector<u8> m_valDebut;
  std::vector<u8> m_valFin;
  i64 m_llEnrGarde = -1;
  CItemData* m_pclItemData = nullptr;  // with bound flag 0x04
  CItem* m_pclItem = nullptr;          // without it
  u32 m_nTailleCle;
  u32 m_nIndiceCompte = 0;
  u32 m_nIdItemDistant = 0;
  CCachePage* m_pclPage = nullptr;  // one reference
  u8 m_byTests = 0;
  u8 m_byBornes = kBORNE_DEBUT_INCLUSE | kBORNE_FIN_INCLUSE | kBORNE_ITEM_DATA;
};

class CLastItemKeyBTree : public CLastItem {
 public:
  static constexpr u8 kGENRE_CS = 31;
  // Capability of the peer: the key record number travels.
  static constexpr int kFONC_NUMERO_CLE = 23;
  // Kept for the tree: a range flag on the state.
  static constexpr u32 kFLAG_INTERVALLE = kTEST_FILTRE_ACTIF;

  // A key's bytes, the current one's or the recorded one's: one block, of
  // kOCTETS_RECYCLES bytes from a recycler of that size for a key that
  // fits (a key's bytes and its record number for most keys), of the heap
  // past it; a key of another length written over the block when it has
  // the room. A statement's access sets its key at its first read and lets
  // it go at its end: a block of the heap each, many of one size freed at
  // once at the statement's end, past the heap's per-thread cache.
  class CCleEtat {
   public:
    static constexpr std::size_t kOCTETS_RECYCLES = 32;
    static constexpr std::size_t kMAX_LIBRES = 64;
    CCleEtat() noexcept = default;
    CCleEtat(const CCleEtat& cl) { assign(cl.m_p, cl.m_p + cl.m_n); }
    CCleEtat& operator=(const CCleEtat& cl) {
      if (this != &cl) assign(cl.m_p, cl.m_p + cl.m_n);
      return *this;
    }
    ~CCleEtat() { __Libere(m_p, m_nPlace); }
    u8* data() noexcept { return m_p; }
    const u8* data() const noexcept { return m_p; }
    std::size_t size() const noexcept { return m_n; }
    bool empty() const noexcept { return m_n == 0; }
    const u8* begin() const noexcept { return m_p; }
    const u8* end() const noexcept { return m_p + m_n; }
    void clear() noexcept { m_n = 0; }
    // The bytes of [pDebut, pFin), which may be the key's own. A refused
    // block throws and leaves the key as it was.
    void assign(const u8* pDebut, const u8* pFin) {
      const std::size_t n = static_cast<std::size_t>(pFin - pDebut);
      if (n > m_nPlace) {
        // The new block filled before the old one goes: the source may lie
        // in it.
        const std::size_t nPlace = n <= kOCTETS_RECYCLES ? kOCTETS_RECYCLES : n;
        u8* p = __pAlloue(nPlace);
        std::memcpy(p, pDebut, n);
        __Libere(m_p, m_nPlace);
        m_p = p;
        m_nPlace = nPlace;
      } else if (n != 0) {
        std::memmove(m_p, pDebut, n);
      }
      m_n = n;
    }

   private:
    static CRecycleurMemoire& __clRecycleur() {
      return clRecycleurPermanent<CCleEtat, kOCTETS_RECYCLES, kMAX_LIBRES>();
    }
    static u8* __pAlloue(std::size_t nPlace) {
      return static_cast<u8*>(nPlace == kOCTETS_RECYCLES ? __clRecycleur().pAlloueOuLance() : ::operator new(nPlace));
    }
    static void __Libere(u8* p, std::size_t nPlace) noexcept {
      if (p == nullptr) return;
      if (nPlace == kOCTETS_RECYCLES) {
        __clRecycleur().Libere(p);
      } else {
        ::operator delete(p);
      }
    }
    u8* m_p = nullptr;
    std::size_t m_n = 0;
    std::size_t m_nPlace = 0;  // the block's bytes, 0 without one
  };

  explicit CLastItemKeyBTree(u32 nTailleCle = 0) : CLastItem(nTailleCle) {}
  // Blocks of its size from its recycler (see CLastItem).
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  // The client's state copies the place of the second state it carries.
  friend class CLastItemKeyBTreeTRS;
  ~CLastItemKeyBTree() override = default;

  int veGetType() const override { return 7; }
  const u8* vpGetFusionnedValue() const override { return m_tabCle.empty() ? nullptr : m_tabCle.data(); }
  void vSetHEndehors() override;
  void RecordPosition() override;
  void RewindPosition() override;
  void RecordPosition(CLastItemLight* pcl) const override;
  void RewindPosition(const CLastItemLight* pcl) override;

  // ---- What the tree asks.
  // A new parse on a key (generic; exact with option 1): no position yet.
  void xInitParsing(const u8* pKey, u32 nLength, int nOptions);
  // The start of a browse from an end: no position yet.
  void InitParsing();
  // No position yet, as xInitParsing leaves it, the searched value and the
  // mode kept: a search whose value its caller forgets at once (a filtered
  // browse's first step, which starts at its bound) makes none.
  void OubliePosition() {
    __ClearPosition();
    vUnvalidate();
  }
  // Record number and key record number of entry nIndex, the node's offset
  // and write counter, the entry's key (at most key size bytes).
  void xSetBTreePosition(const CNode* pclNode, int nIndex);
  void xSetValue(const u8* p, u32 nTaille);
  void Validate() { _SetValid(true); }
  // Inclusive bounds as given.
  void SetRange(const u8* pLower, u32 nLower, const u8* pUpper, u32 nUpper);
  bool bHasRange() const { return bFilterActive(); }
  // With a range: the range is not empty and the current key lies in it.
  bool bInRange() const;
  i64 oGetNode() const { return m_oNoeud; }
  i64 nGetRecord() const { return m_llEnrCle; }
  // The record number stored with the current key (the tree sets it with
  // the position; a copy from elsewhere sets it alone).
  void SetKeyRecNum(i64 n) { m_llEnrCle = n; }
  u32 nGetWriteCounter() const { return m_nCompteur; }
  // The node's file's count of roots reads when the position was set: a
  // tree whose file read its roots again since searches the key again.
  u32 nGetRootsEpoch() const { return m_nEpoque; }
  // The index of the current key in its node when the position was set
  // (-1 unknown): a hint only, the entry there is checked before use.
  int nGetNodeIndex() const { return m_nIndexNoeud; }
  const u8* pGetFullKey() const { return m_tabCle.data(); }
  u32 nGetFullKeyLength() const { return static_cast<u32>(m_tabCle.size()); }
  const std::vector<u8>& tabGetLower() const { return tabGetStart(); }
  const std::vector<u8>& tabGetUpper() const { return tabGetEnd(); }
  const std::vector<u8>& tabGetParsedKey() const { return tabGetSearchValue(); }

 protected:
  CLastItem* _vpclNouveau() const override { return new CLastItemKeyBTree(nGetKeySize()); }
  void _vCopiePlace(const CLastItem* pclSource) override;
  bool _vbSerializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  bool _vbDeserializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;
  const u8* _vpCurrentKey(u32* pnLongueur) const override {
    *pnLongueur = static_cast<u32>(m_tabCle.size());
    return m_tabCle.empty() ? nullptr : m_tabCle.data();
  }

 private:
  void __ClearPosition();

  i64 m_oNoeud = -1;
  i64 m_oNoeudGarde = -1;
  i64 m_llEnrCle = -1;
  i64 m_llEnrCleGarde = -1;
  CCleEtat m_tabCle;
  CCleEtat m_tabCleGarde;
  u32 m_nCompteur = 0;
  u32 m_nCompteurGarde = 0;
  u32 m_nEpoque = 0;
  u32 m_nEpoqueGarde = 0;
  int m_nIndexNoeud = -1;
};

// A state as a tree's browse state, null when it is of another kind: a
// plain one is told by its type alone, without a search of the class tree
// (asked at every step of a browse).
inline CLastItemKeyBTree* pclCommeEtatArbre(CLastItem* pcl) {
  if (pcl == nullptr) return nullptr;
  return typeid(*pcl) == typeid(CLastItemKeyBTree) ? static_cast<CLastItemKeyBTree*>(pcl)
                                                   : dynamic_cast<CLastItemKeyBTree*>(pcl);
}

// The browse state on a key of a memory table's index: the position in the
// index and whether it designates an entry (set together by the index,
// which also shifts the position when entries come or go before it).
class CLastItemKeyMemory : public CLastItem {
 public:
  static constexpr u8 kGENRE_CS = 32;

  explicit CLastItemKeyMemory(u32 nTailleCle = 0) : CLastItem(nTailleCle) {}
  // Blocks of its size from its recycler (see CLastItem).
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  ~CLastItemKeyMemory() override = default;

  int veGetType() const override { return 5; }
  void vSetHEndehors() override {
    CLastItem::vSetHEndehors();
    m_oPosition = m_oPositionGarde = -1;
  }
  void RecordPosition() override {
    CLastItem::RecordPosition();
    m_oPositionGarde = m_oPosition;
  }
  void RewindPosition() override {
    CLastItem::RewindPosition();
    m_oPosition = m_oPositionGarde;
  }
  void RecordPosition(CLastItemLight* pcl) const override;
  void RewindPosition(const CLastItemLight* pcl) override;
  void SetIndexMemoryPosition(i64 o, bool bSurEntree) {
    m_oPosition = o;
    m_bySurEntree = bSurEntree ? 1 : 0;
  }
  i64 oGetIndexMemoryPosition() const { return m_oPosition; }
  bool bOnEntry() const { return m_bySurEntree != 0; }
  // The key of the memory table the position holds (none: null; not
  // owned), and the marks of the saved positions' walks: 0x04 holds a key,
  // 0x08 moved in the current pass.
  static constexpr u8 kMEM_CLE = 0x04;
  static constexpr u8 kMEM_MAJ = 0x08;
  CIndexMemory* pclGetIndexMemory() const { return m_pclIndex; }
  void SetIndexMemory(CIndexMemory* pcl) {
    m_pclIndex = pcl;
    SetMemoryFlag(kMEM_CLE, pcl != nullptr);
  }
  u8 byGetMemoryFlags() const { return m_byMemoire; }
  void SetMemoryFlag(u8 by, bool b) { m_byMemoire = static_cast<u8>(b ? (m_byMemoire | by) : (m_byMemoire & ~by)); }

 protected:
  CLastItem* _vpclNouveau() const override { return new CLastItemKeyMemory(nGetKeySize()); }
  void _vCopiePlace(const CLastItem* pclSource) override;
  bool _vbSerializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  bool _vbDeserializeCSKind(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;

 private:
  i64 m_oPosition = -1;
  i64 m_oPositionGarde = -1;
  u8 m_bySurEntree = 0;
  u8 m_byMemoire = 0;
  CIndexMemory* m_pclIndex = nullptr;
};

}  // namespace vj
