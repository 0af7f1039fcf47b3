// CDataAccess: one context's cursor on a table, query or view, the base of
// every kind of access. It is a shared object with two counts: the table
// manager's (whose end destroys it) and the holders' (the SQL engine's, an
// error's), whose end hands it back to the table manager. It keeps its
// critical section (which exists only while another thread fills the
// access), its names, its table description, its context, its parameters,
// its item values (all of them, and among them the memo, key and
// identifier ones), its browse order, its state flags, its filter, and the
// entries the SQL engine calls, which never raise. Then what the files ask
// beside them: the security level that decides the flushes, its part in
// transactions and the information it adds to errors. Reading, browsing
// and writing belong to the kinds of access.
//
// The SQL library sees it through IDataAccess (its primary face, whose
// slots follow the library's order), the table objects through
// IDataAccessForTable; both reach this one object.
//
// An access belongs to one context and is used by that context's thread;
// only its critical section is shared with a thread that fills it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CNomsItemData.h"
#include "db/access/CRecordRouting.h"
#include "db/access/IDataAccessForLink.h"
#include "db/access/IDataAccessForTable.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/table/CCreateParameters.h"
#include "db/tables/CTableDesc.h"
#include "include/IDataAccess.h"
#include "include/ISQLFilter.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/platform/CSectionReentrante.h"

namespace vj {

class CAny;
class CAUStringManip;
class CHashInfoCpyCtx;
class IEnumInfoRubrique;
class IInfoRubrique;
class CUpgrade;
class IGaugeControl;
class CNAQBConnection;
class CImportText;
class CDistinctRecordHash;
class CHashTableBounce;
class CItemData;
class CMemo;
class ICopyContextInfo;
class IExpEvaluable;
class IUpdate;
class ILink;
class INoeudXML;
class CVJBuffer;
class CQueryRecCount;
class CTableAccess;
class CQuery;
class IItemData;
class ILinkedRecordAccess;
class ISQLFilter;
class ISQLInterval;
class COpFullTextQB;
class ITelemetrie;

class CNomAcces;

class CDataAccess : public IDataAccess, public IDataAccessForTable, public IDataAccessForLink {
 public:
  // Security levels: from 2 the files are flushed after each write.
  static constexpr int kSECURITE_FLUSH = 2;
  // Browse orders.
  static constexpr int kHORDRE_ASCENDANT = 1010;
  static constexpr int kHORDRE_DESCENDANT = 1011;
  // State flags, first byte.
  static constexpr u8 kETAT1_NOUVEAU_FILTRE = 0x01;
  static constexpr u8 kETAT1_FILTRE_SQL = 0x02;
  static constexpr u8 kETAT1_EN_DEHORS = 0x04;
  static constexpr u8 kETAT1_TROUVE = 0x08;
  static constexpr u8 kETAT1_MOT_DE_PASSE_UTILISATEUR = 0x10;
  static constexpr u8 kETAT1_INTERRUPTIBLE = 0x80;
  // Second byte.
  static constexpr u8 kETAT2_RECHERCHE_KL = 0x01;
  static constexpr u8 kETAT2_TERMINE = 0x02;
  static constexpr u8 kETAT2_NOUVEL_ENREGISTREMENT = 0x10;
  // (0x40, the integrity cut, is a flag of its own: m_bIntegriteDeconnectee.)
  // Third byte: null by a right join of the old query optimiser; the
  // table's cache is forced for this access.
  static constexpr u8 kETAT3_NULL_JOINTURE_DROITE = 0x01;
  static constexpr u8 kETAT3_CACHE_FORCE = 0x04;

  // An access of a context (which outlives it), with the parameters of its
  // logical file (one reference); bit 1 of the cache mode forces the
  // table's cache. Not found, out of file.
  CDataAccess(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
              int nCacheMode = 0)
      : m_pclContexte(pclContexte),
        m_pclParametres(pclParametres),
        m_byEtat3((nCacheMode & 0x2) != 0 ? kETAT3_CACHE_FORCE : 0) {
    if (m_pclParametres != nullptr) m_pclParametres->dwAddRef();
    __xSetName(pszNom);
  }
  // An access known only by the id of its context (the files' tests and
  // tools, which have no context), or the empty access a copy for another
  // context fills; the table manager's count is 1.
  explicit CDataAccess(unsigned int nContextID = 0) : m_nRefTM(1), m_nContextID(nContextID) {}
  virtual ~CDataAccess() {
    _vTerminate();
    _FreeDataAccessItemData();
    SetCurrentRecord(nullptr);
    SetOriginalRecord(nullptr);
    vxSetFilter(nullptr);
    SetQueryRecCount(nullptr);
    SetFilterProperty(nullptr);
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
    if (m_pclParametres != nullptr) m_pclParametres->dwRelease();
    delete m_pclVerrou.load();
    _CoupeNom();
  }
  // Cuts the access's name given to error copies (the derived views do it
  // first thing as they go).
  void _CoupeNom();
  CDataAccess(const CDataAccess&) = delete;
  CDataAccess& operator=(const CDataAccess&) = delete;

  // Runs once: sets the terminated flag, then lets go of the filter, its
  // property and the record counter, and of every item value (failures
  // there are swallowed); the kinds free their own state around it.
  virtual void _vTerminate();
  bool bTerminated() const { return (m_byEtat2 & kETAT2_TERMINE) != 0; }
  // The table manager's count; dwTMRelease destroys the access when the
  // count drops from 1, and answers the new count. REQUIRES: made by new.
  void AddTMRef() { ++m_nRefTM; }
  int dwTMRelease();
  int nGetTMRefCount() const { return m_nRefTM; }  // as it stands
  // A holder's reference kept for the table manager's registry: a query
  // the program executed stays open under its name after the call, and
  // the last holder's release would close it, so the caller's reference
  // goes to the registry, which gives it back when it closes the access
  // (CTableManager::RendOuGardeReferenceRequete, CloseDataAccess). One at
  // most; never copied with the access.
  bool bReferenceRegistre() const { return m_bReferenceRegistre; }
  void SetReferenceRegistre(bool b) { m_bReferenceRegistre = b; }
  // The keys the table manager's registry holds the access under (its
  // name, its abbreviation), counted by the registry as it adds and
  // removes them: none tells at once that it is not registered.
  int nGetClesRegistre() const { return m_nClesRegistre; }
  void _AjouteCleRegistre() { ++m_nClesRegistre; }
  void _RetireCleRegistre() {
    if (m_nClesRegistre > 0) --m_nClesRegistre;
  }
  // The holders' count (the SQL engine's, an error's and the other
  // holders' uses of the shared object, changed only by the owning
  // context's thread): its end hands the access to its context's table
  // manager, which closes it, instead of deleting it, and answers 0;
  // otherwise the new count. Without a context the access stays its
  // creator's. A release without holder changes nothing.
  void vAddRef() { dwAddRef(); }
  u32 dwRelease() override;
  void vRelease() { dwRelease(); }
  u32 dwGetUseCount() const { return dwGetRefCount(); }

  // The operation a query-mode statement runs over the records its browse
  // met: the statement's command first (3 modify, 5 delete), then the
  // assignments of a modification (null: none); the records it wrote, each
  // counted once its write succeeded.
  struct _stSQLOPERATION {
    int eCommande = 0;
    IUpdate* piUpdate = nullptr;
    i64 llEcrits = 0;
  };

  // ---- The critical section: it exists only while a thread that fills the
  // access shares it (InitCriticalSection / TermCriticalSection, around that
  // thread). Without it every operation does nothing.
  void InitCriticalSection();
  void TermCriticalSection();
  // Locks the mutex, which the holder takes once whatever the depth (a
  // thread that holds it already, known by the holder's id, only adds a
  // level); adds one.
  // In line: a row's way enters some ten sections, most of them nested, and
  // the call cost as much as a nested entry.
  void _IncreaseCritical() const {
    if (CSectionReentrante* pcl = m_pclVerrou.load(std::memory_order_acquire)) pcl->Entre();
  }
  // Subtracts one; unlocks at 0.
  void _DecreaseCritical() const {
    if (CSectionReentrante* pcl = m_pclVerrou.load(std::memory_order_acquire)) pcl->Sort();
  }
  // Holds the access's critical section for a scope.
  class CSection {
   public:
    explicit CSection(const CDataAccess* pcl) : m_pcl(pcl) { m_pcl->_IncreaseCritical(); }
    ~CSection() { m_pcl->_DecreaseCritical(); }
    CSection(const CSection&) = delete;
    CSection& operator=(const CSection&) = delete;

   private:
    const CDataAccess* m_pcl;
  };
  // Leaves entirely; the depth it had (0 without a section).
  int nLeaveCritical() const;
  // Enters again with the depth nLeaveCritical gave.
  void EnterCriticalTurn(int nProfondeur) const;
  // True when the access has no critical section.
  bool bTryEnterCritical() const { return m_pclVerrou.load(std::memory_order_acquire) == nullptr; }

  // ---- Names: the logical name and the name in a query (which is the
  // name until one is set), each with its upper-case form without accents.
  void __xSetName(const wchar_t* pszNom);
  void xSetAliasNameInQuery(const wchar_t* pszAlias) override;
  const wchar_t* pszGetName() const override { return vpszGetName(); }
  const wchar_t* vpszGetName() const override { return m_sNom.c_str(); }
  const wchar_t* vpszGetReindexTempDirectory() const override;
  const wchar_t* vpszGetNAME() const { return m_sNOM.c_str(); }
  const wchar_t* pszGetALIASNAMEINQUERY() const override { return _sALIAS().c_str(); }
  // This access when its upper-case name in the query is that text exactly.
  CDataAccess* pclGetDataAccessInQuery(const wchar_t* pszALIAS) {
    return pszALIAS != nullptr && _sALIAS() == pszALIAS ? this : nullptr;
  }
  // The file's abbreviation, at most three characters in upper case without
  // accents; none or an empty text clears it.
  void SetAbbreviation(const wchar_t* psz);
  std::wstring sGetAbbreviation() const { return std::wstring(m_szAbreviation, std::wcslen(m_szAbreviation)); }
  // The items of the access's item values, by position and by name (case
  // and accents ignored; null when unknown).
  int vnGetNumItem() const override { return static_cast<int>(m_tabItemData.size()); }
  CItem* vpclGetItemByIndice(int i) const override;
  CItem* vpclGetItemByName(const wchar_t* pszNom) const override;

  // ---- Current and original records (one reference each; null: none).
  CRecord* vpclGetCurrentRecord() const override { return m_pclCourant; }
  // Whether the access is a table access (of any kind: each answers its
  // current record as CTableAccess does, whose answer is final), by the
  // mark its constructors write and its end takes back: pclRecordCourantDe
  // (CTableAccess.h) reads such an access's record in line.
  bool bEstTableAccess() const { return m_bAccesTable; }
  // Whether the access is a node (CQuery or a kind of it, whose cast to a
  // node is CQuery's alone), by the mark CQuery's constructors write and
  // its end takes back: CQuery::s_pclNoeud reads it instead of the cast.
  bool bEstNoeud() const { return m_bNoeud; }
  void SetCurrentRecord(CRecord* pcl) { __Remplace(&m_pclCourant, pcl); }
  virtual CRecord* vpclGetOriginalRecord() const { return m_pclOriginal; }
  void SetOriginalRecord(CRecord* pcl) { __Remplace(&m_pclOriginal, pcl); }
  // The record a read step of a table reads ahead (one reference; null:
  // none), which becomes current when the step is accepted; the kinds of
  // access that read tables keep one.
  virtual CRecord* vpclGetNextCurrentRecord() const { return nullptr; }
  virtual void vSetNextCurrentRecord(CRecord* /*pcl*/) {}
  // The same for a record whose one reference the caller hands over with
  // it: vSetNextCurrentRecord, then that reference given back.
  virtual void vSetNextCurrentRecordDonne(CRecord* pcl) {
    vSetNextCurrentRecord(pcl);
    if (pcl != nullptr) pcl->dwRelease();
  }
  // The record read ahead before, once it became current and nobody else
  // holds it (its one reference given to the caller; null: none): the next
  // step may read into it rather than make a record.
  virtual CRecord* vpclTakeFreeNextRecord() { return nullptr; }
  // The same for a read of a table that reads into it (the kinds that keep
  // a record for their original apart: that one stays theirs).
  virtual CRecord* vpclTakeRecordToReadInto() { return vpclTakeFreeNextRecord(); }
  // Copies the current record into the access's source record (accesses
  // that have one: views); nothing here.
  virtual void vxCopyCurrentRecordIntoSource() {}
  // Asked by the language's item reads before they read: an access whose
  // records come later reads its first one when nothing has been read
  // yet (a server's query result); nothing here.
  virtual void vxAutoRead() {}
  // The data type of the source (1 and 6 data files, 2 journal, 4 memory
  // table, 9 query, 13 native access, 18 server table); 1 here.
  virtual int eGetSourceType() const { return m_eSource; }
  void SetSourceType(int e) { m_eSource = e; }
  // 20 for a client view of a server query; 0 here.
  int eGetAccessType() const override { return 0; }
  // The access's own table description; null when none.
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  void SetTableDesc(CTableDesc* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
    m_pclDesc = pcl;
  }
  // Its view for the other libraries; null without description.
  ITableDesc* piGetTableDesc() const override { return m_pclDesc; }
  // The description's answers, false without description.
  bool bNullSupported() const { return m_pclDesc != nullptr && m_pclDesc->bGetNullSupported(); }
  bool bRepeatableReadSupported() const {
    return m_pclDesc != nullptr && (m_pclDesc->nGetOptionWord() & (1u << 23)) != 0;
  }
  bool vbGetSpaceCompatible55() const { return m_pclDesc != nullptr && m_pclDesc->bGetSpaceCompatible55(); }

  // ---- Context and parameters.
  CContext* vpclGetContext() const { return m_pclContexte; }
  // The context that owns the access's locks.
  unsigned int nGetContextID() const { return m_pclContexte != nullptr ? m_pclContexte->nGetNumero() : m_nContextID; }
  // The context of an access that may be absent (0 without one).
  static unsigned int s_nGetContextID(const CDataAccess* pcl) { return pcl != nullptr ? pcl->nGetContextID() : 0; }
  CDataAccessParameters* pclGetParameters() const { return m_pclParametres; }
  // The parameters' password; null without one.
  const wchar_t* vpszGetPassword() const {
    return m_pclParametres != nullptr ? m_pclParametres->pszGetPassword() : nullptr;
  }
  // The error assistance of the logical file, kept by its parameters (none
  // without parameters: nothing is kept).
  const _stONERRORDEF* GetOnErrorCall(int eType) const {
    return m_pclParametres != nullptr ? m_pclParametres->GetOnErrorCall(eType) : nullptr;
  }
  void xHSurErreur(int nTypes, int eTypeAppel, const wchar_t* pszProcedure, IAppelMethode* piAppel) {
    if (m_pclParametres != nullptr) m_pclParametres->xHSurErreur(nTypes, eTypeAppel, pszProcedure, piAppel);
  }

  // ---- Triggers of the logical file, kept by its parameters for the
  // access's context. An access without parameters keeps none: adding
  // one is refused (72326), the others do nothing.
  void xAddTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition, const wchar_t* pszProcedure);
  void xDeleteTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  void xActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  void xDeActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  // Runs the trigger of that function and position in the context, this
  // access marked meanwhile in the table manager (of its own context, else
  // of the one given) as the access whose trigger runs, and unmarked also
  // when the trigger fails (the failure goes on); whether one ran.
  bool xbExecuteTrigger(CContext* pclContexte, unsigned int nFonction, CTrigger::ePOSITION ePosition);

  // Connects an item value to the statuses of its item: source 0 the user
  // status (shared by the context's accesses of the name), another a new
  // status of its own, filled with the default values when bValeursInitiales.
  void xSetItemManagment(CItemData* pclItemData, int eSource, bool bValeursInitiales);

  // ---- Flags.
  virtual void SetHEnDehors(bool b) { __Flag(m_byEtat1, kETAT1_EN_DEHORS, b); }
  virtual void SetHTrouve(bool b) { __Flag(m_byEtat1, kETAT1_TROUVE, b); }
  bool bGetHEnDehors() const override { return (m_byEtat1 & kETAT1_EN_DEHORS) != 0; }
  bool bGetHTrouve() const override { return (m_byEtat1 & kETAT1_TROUVE) != 0; }
  void SetBreakable(bool b) override { __Flag(m_byEtat1, kETAT1_INTERRUPTIBLE, b); }

  // ---- Record routing: the slot of the records of a query that holds this
  // access's record number (none until a query routes through the access).
  u32 nGetRecordRoutingSize() const { return m_pclRouting != nullptr ? m_pclRouting->nGetRoutingSize() : 0; }
  u32 nGetRecordRoutingOffset() const { return m_pclRouting != nullptr ? m_pclRouting->nGetRoutingOffset() : 0; }
  // REQUIRES: a routing.
  void SetRecordRoutingOffset(u32 n) { m_pclRouting->SetRoutingOffset(n); }
  // The routing and the out-of-file and found flags are kept aside and put
  // back; a restore after a save made without a routing drops the routing.
  virtual void vxSaveCurrentRecordAndPosition();
  virtual void vxRestoreRecordAndPosition();

 protected:
  // The routing the access's kind makes for a query (owned; none drops it).
  void _SetRecordRouting(CRecordRouting* pcl) { m_pclRouting.reset(pcl); }
  bool _bHasSavedRouting() const { return m_pclRoutingSauve != nullptr; }
  // CTableAccess's constructors and end write its mark (bEstTableAccess).
  void _MarqueTableAccess(bool b) { m_bAccesTable = b; }
  // CQuery's constructors and end write its mark (bEstNoeud).
  void _MarqueNoeud(bool b) { m_bNoeud = b; }

 private:
  std::unique_ptr<CRecordRouting> m_pclRouting;
  std::unique_ptr<CRecordRouting> m_pclRoutingSauve;
  u8 m_byEtatSauve = 0;  // out of file and found, as saved

 public:
  void vSetOpenWithUserPassword(bool b) { __Flag(m_byEtat1, kETAT1_MOT_DE_PASSE_UTILISATEUR, b); }
  // A new filter was set on the table; cleared when asked.
  bool bNewFilterOnTable(bool bEfface) {
    const bool b = (m_byEtat1 & kETAT1_NOUVEAU_FILTRE) != 0;
    if (bEfface) __Flag(m_byEtat1, kETAT1_NOUVEAU_FILTRE, false);
    return b;
  }
  void SetNewFilterOnTable() { m_byEtat1 |= kETAT1_NOUVEAU_FILTRE; }
  // A language search is active; the directions first (0) and last (1)
  // only change it, answering what it was.
  void vSetActiveKLSearch(bool b) { __Flag(m_byEtat2, kETAT2_RECHERCHE_KL, b); }
  bool vbSetActiveKLSearch(int eDirection, bool b) {
    const bool bAvant = bActiveKLSearch();
    if (eDirection == 0 || eDirection == 1) vSetActiveKLSearch(b);
    return bAvant;
  }
  bool bActiveKLSearch() const { return (m_byEtat2 & kETAT2_RECHERCHE_KL) != 0; }
  // Null by a right join of the old query optimiser, for no name or the
  // access's upper-case name in the query.
  void SetNullByRightJoin_OldQueryOptimizer(bool b) { __Flag(m_byEtat3, kETAT3_NULL_JOINTURE_DROITE, b); }
  bool vbNullByRightJoin_OldQueryOptimizer(const wchar_t* pszALIAS) const {
    if (pszALIAS != nullptr && _sALIAS() != pszALIAS) return false;
    return (m_byEtat3 & kETAT3_NULL_JOINTURE_DROITE) != 0;
  }
  // The links of the access are no longer checked. A view's filling
  // thread reads the flag (each record it adds to the view's table) while
  // the program's thread writes the access's other state bits: the flag
  // has its own byte, read and written alone.
  void DisconnectIntegrity() { m_bIntegriteDeconnectee.store(true, std::memory_order_relaxed); }
  bool bIntegrityDisconnected() const { return m_bIntegriteDeconnectee.load(std::memory_order_relaxed); }
  // 2 when the cache is forced, else 1 for a true flag, else 0.
  int _eGetCacheTableOption(bool bFlag) const { return (m_byEtat3 & kETAT3_CACHE_FORCE) != 0 ? 2 : bFlag ? 1 : 0; }
  int eGetBrowseOrder() const { return m_eOrdre; }
  void SetBrowseOrder(int e) { m_eOrdre = e; }

  // The access's name inside its query (its alias there), else its name.
  const wchar_t* pszGetAliasNameInQuery() const override {
    return m_bAliasDuNom || m_sAliasRequete.empty() ? pszGetName() : m_sAliasRequete.c_str();
  }
  void SetAliasNameInQuery(const wchar_t* psz) { xSetAliasNameInQuery(psz); }

  // The context opened the access by itself (cleared by every explicit
  // open, close or creation).
  bool bOpenedAutomatically() const { return m_bOuvertureAuto; }
  void SetOpenedAutomatically(bool b) { m_bOuvertureAuto = b; }
  // ---- Item values: one per item of the description, in its order, and
  // among them the memo items' and the key items' (any key kind, composed
  // keys included), the table of them by upper-case accent-free item name,
  // and the first automatic identifier's. Each list, the table and the
  // identifier hold one use of their entries; the last item value named
  // and those the filters point at hold none.
  // An item value per item of the description, each with its browse state
  // and the computed defaults of the current record. A refused allocation
  // frees the half-made item value and goes on.
  void xAddItemDatasToDataAccess(const CTableDesc* pclDesc);
  // Appends an item value to the lists it belongs to (the table keeps the
  // first under a name; the identifier, the first of its kind).
  virtual void xAddItemData(CItemData* pcl);
  // The same, leaving a memo item out of the memo list when asked (a
  // query's column that reads another access's memo keeps that access's
  // memo index).
  void xAddItemDataEx(CItemData* pcl, bool bListeMemo);
  // xAddItemDatasToDataAccess's road for an access that holds no item value
  // and a description of kSANS_INDEX items at most: what a new value made
  // and given to xAddItemData (not overridden) for each item gives, the
  // lists' rooms made once, each value taking its uses at once.
  // REQUIRES: the three lists and the table of names empty, the table with
  // no index, no identifier's value, tabItems.size() <= kSANS_INDEX.
  void __xAddItemDatasNeuves(const std::vector<CItem*>& tabItems);
  // After a description change, the lists emptied before: the lists again
  // in the new order, an item value of the same name kept (rebound to its
  // new item, with its state), a new one for a new item.
  void _UpdateItemData(const CTableDesc* pclDesc);
  // Puts the named item value back among the keys at its item's key rank,
  // with a new browse state; nothing when it is there already.
  void xReinitExistingItemData(const wchar_t* pszItem);
  // Sets or clears the availability of every item value.
  void SetItemDataAvailable(bool b);
  // Every item value recomputes its computed defaults in the record.
  void _xRazExpression(CRecord* pclRecord);
  // Empties the memo, key and item value lists, in that order.
  void _FreeTabItemData();
  // The same, the lists' rooms kept for the thread's next access with the
  // room of clNoms's list (the table of names taken out of the access, its
  // values let go, ended after).
  // With bNomsAussi, each value of the list of all item values gives back
  // the table of names' use with its own. REQUIRES then: the table held
  // the list's values, place by place, and its uses are not given back.
  void __FreeTabItemData(CNomsItemData& clNoms, bool bNomsAussi = false);
  // An access whose lists are all empty and hold no room takes the rooms
  // kept by the thread's last access emptied.
  void __PrendSallesItemData() noexcept;
  // Forgets the item values not counted whose item's name the new
  // description no longer has; lets go of the identifier.
  void _FreeItemDataMembre(const CTableDesc* pclDesc);
  // Takes out of the table the item values whose item's name the new
  // description no longer has.
  void _FreeHashItemData(const CTableDesc* pclDesc);
  // Lets go of every item value (termination).
  void _FreeDataAccessItemData();

  // Finding (null when absent): by name, case and accents ignored (the
  // last item value named first); by upper-case accent-free name; by
  // item; by the item's GUID (the first in order).
  virtual CItemData* pclGetItemData(const wchar_t* pszNom) const;
  CItemData* pclGetItemDataByNAME(const wchar_t* pszNOM) const;
  // The same answer, for a caller that expects the n-th entry of the
  // table of names to hold the name (the n-th item value, named once each).
  CItemData* pclGetItemDataByNAME(const wchar_t* pszNOM, std::size_t nPlace) const;
  CItemData* pclGetItemData(const CItem* pclItem) const;
  CItemData* pclGetItemDataByGUID(const _GUID& stGUID) const;
  u32 nGetNumItemData() const { return static_cast<u32>(m_tabItemData.size()); }
  // Changes each time the list of item values changes (an item value
  // added, the list freed or copied, the description reinitialised): an
  // answer found by name stands while it and the item values' names do.
  u32 nGetSerieItemData() const { return m_nSerieItemData; }
  u32 nGetNumItemDataKey() const { return static_cast<u32>(m_tabItemDataCle.size()); }
  u32 nGetNumItemDataMemo() const { return static_cast<u32>(m_tabItemDataMemo.size()); }
  CItemData* pclGetNItemData(u32 i) const { return i < m_tabItemData.size() ? m_tabItemData[i] : nullptr; }
  CItemData* pclGetItemDataKey(u32 i) const { return i < m_tabItemDataCle.size() ? m_tabItemDataCle[i] : nullptr; }
  CItemData* pclGetItemDataMemo(u32 i) const {
    return i < m_tabItemDataMemo.size() ? m_tabItemDataMemo[i] : nullptr;
  }
  const std::vector<CItemData*>& tabGetMemoItemData() const { return m_tabItemDataMemo; }
  const std::vector<CItemData*>& tabGetKeyItemData() const { return m_tabItemDataCle; }
  CItemData* pclGetIdAutoItemData() const { return m_pclItemDataIdAuto; }
  CItemData* pclGetIdAutoItem() const { return m_pclItemDataIdAuto; }
  // The item value at an index: 71037 with the index plus one and the
  // access's name when it is not below the count.
  CItemData* xpclGetItemData(int i) const;
  // The item value of a name (case and accents ignored); no name or an
  // empty one is the last item value named (71020 with the access's name
  // when none); a name no item has, read as a number from 1 to the count,
  // is the item value at that position; else 71036 with the name and the
  // access's.
  CItemData* xpclGetItemData(const wchar_t* pszNom) const;
  // The same, which becomes the last item value named.
  CItemData* xpclGetAndSetLastItemData(const wchar_t* pszNom);
  // The same when the item value is accessible and its item not hidden,
  // else 71036.
  CItemData* xpclGetVisibleItemData(const wchar_t* pszNom) const;
  virtual IItemData* xpiExternalGetItemData(const wchar_t* pszNom) const;
  // The visible item value of that name takes the other's value.
  void xSetItemDataValue(const wchar_t* pszNom, CItemData* pclSource);
  // The item value last named by a language function (not counted; null: none).
  CItemData* pclGetLastItemData() const { return m_pclDerniereItemData; }
  void SetLastItemData(CItemData* pcl) { m_pclDerniereItemData = pcl; }
  // The value of an item in a record of a modification conflict: the
  // access that owns the item value answers (for a query, the table's);
  // an access that owns its own item values answers itself (72326 here).
  virtual void vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice, int eKind);
  // The item values seen by the SQL engine (null when absent).
  IItemData* piGetItemData(const wchar_t* pszNom) const override;
  IItemData* piGetItemDataIndice(int i) const override;

  // ---- Values of items in records (null: the current record).
  void vxGetItemValue(const CItem* pclItem, CAny* pclValeur, int nIndice, const CRecord* pclRecord);
  void vxSetValue(const CItem* pclItem, CAny* pclValeur, int nIndice, CRecord* pclRecord);
  // Whether the item's value differs from the first record to the second:
  // a volatile computed item through its item value, evaluated in each;
  // any other through its description (the whole item).
  bool vbItemHasChanged(const CItem* pclItem, const CRecord* pclPremier, const CRecord* pclSecond, int nIndice);
  // The value of the item numbered from 1, checked, an array's elements
  // split at the separator (a tab when none): 71037 out of range.
  void xHVersRubrique(int nItem, int nIndice, const wchar_t* pszSeparateur, CAny* pclValeur);

  // ---- Key values.
  // The composed key value of the values of a key item, which becomes the
  // last item value named: 71027 when the item is not a key. bFlag is
  // handed to the key construction.
  void xHConstruitValCle(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs) override {
    xHConstruitValCleEx(pclSortie, pszItem, nNombre, ppclValeurs, false);
  }
  void xHConstruitValCleEx(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs, bool bFlag);
  // The language's form with its values given one after the other, each
  // a component in order: the same key value, its bytes into the buffer.
  void xHConstruitValCle(std::vector<u8>* pBuffer, const wchar_t* pszItem, std::initializer_list<CAny> lstValeurs);
  // The raw form: pairs (const void* data, int length, -1 to measure it) in
  // component order, a null data pointer ending them; a new zeroed buffer
  // of the key's whole size (freed with delete[]) that the key item lays
  // out from the raw values.
  void xHConstruitValCle(void** ppOut, const wchar_t* pszItem, ...);
  // The same from the item value: 72339 when a value is null; bFormeStockee
  // cuts every value to its component's stored part.
  virtual void vxHConstruitValCleEx(CAny* pclSortie, CItemData* pclItemData, u32 nNombre, CAny** ppclValeurs,
                                    bool bFlag, bool bFormeStockee);
  // The same from the item value at that index (71037 beyond the count).
  void vxHBuildKeyValueByIndice(CAny* pclSortie, u32 i, u32 nNombre, CAny** ppclValeurs) override;
  // Whether a composed key of the access starts with the named item (case
  // and accents ignored).
  bool bFirstComponentInComposedKey(const wchar_t* pszItem) const override;
  // Two key values of an item compared as the table kinds compare them
  // (negative, 0, positive), inside the access's critical section.
  int xnCompareKey(const CItem* pclItem, const CAny* pclA, const CAny* pclB) const;

  // ---- Spaces of strings (0 as stored, 1 completed with blanks, 2 cut).
  // "*": the table's status 15 (0 without parameters).
  int veGetSpace(const wchar_t* pszItem) const;
  int eGetSpace(const CItemData* pcl) const;
  // 71037 with the index plus one when out of range.
  int veGetSpaceByItemIndice(u32 i) const;
  // "*": every item value takes the mode, and the count is answered; else
  // the named one's former mode.
  virtual int _vxSetSpace(const wchar_t* pszItem, int eMode);

  // ---- Entries of the SQL engine: they never raise. A failure goes into
  // the caller's error object (when given) and they answer false: an engine
  // error as raised, its number turned into the one users see (but for
  // bHOuvreInterne); memory refused as 72319 at level 3; anything else as
  // 72326, both with their place in the access.
  // Reads a record by number into the source record, with the lock the
  // options ask (0x8, 0x10, 0x20: lock types 1, 2, 3).
  bool bHLit(i64 nNumero, u64 nOptions, CXError* pclErreur) override;
  // Opens the file, unless bSiNecessaire and the access needs no opening.
  bool bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
               CXError* pclErreur) override;
  bool bHOuvreInterne(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire,
                      CXError* pclErreur) override;
  // What the kinds of access do under those entries: the base reads and
  // opens nothing (72326), and always needs opening.
  virtual void xHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime);
  void xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override;
  virtual bool vbNeedOpen(int /*eAcces*/, bool /*b*/) const { return true; }
  // Whether a browse of the access gives its records in the order of the
  // item (the order, 1010 ascending or 1011 descending, written only when
  // it does); an access that cannot tell answers false.
  virtual bool bQueryParseItemSameOrder(const CItemData* /*pclItem*/, int* /*peOrdre*/) const { return false; }
  // Reads a record by number with the lock type given; true when the
  // access is not out of file afterwards.
  virtual bool vxbHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime);
  // Browses an item's key (none: the browse key) in a direction: what the
  // kinds of access do (here 72326: not yet for this kind). bHLitxxx runs it
  // in the pattern of the entries above.
  virtual void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions);
  bool bHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions, CXError* pclErreur) override;
  // Searches a value on an item's key (the machine's form when given):
  // what the kinds do (72326 here).
  virtual void xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions);
  // A filter on a condition, its text back: what the kinds do (72326
  // here). pszHFiltre runs it in the pattern of the entries above.
  virtual std::wstring xpzHFiltre(const wchar_t* pszCondition, int nOptions);
  const wchar_t* pszHFiltre(const wchar_t* pszCondition, int nOptions, CXError* pclErreur) override;
  // Counts: what the kinds do (72326 here); the records of a key between
  // two values from the item value.
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  i64 xllStatNbRecord(const wchar_t* pszItem) override;
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override;
  virtual i64 vxllStatNbRecordRange(CItemData* pclItemData, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                                    bool bMaxInclus, bool bFlag1, bool bFlag2);
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                           bool bMaxInclus, bool bFlag1, bool bFlag2) override;
  i64 vxllStatNbRecordRangeByIndice(u32 i, const CAny* pclMin, const CAny* pclMax, bool bMinInclus, bool bMaxInclus,
                                    bool bFlag1, bool bFlag2) override;
  bool bStatAvailable(const wchar_t* /*pszItem*/) override { return false; }

  // ---- The browse key (none: the default browse item) and its order.
  void xSetQueryParseKey(const wchar_t* pszItem, int eOrdre) override;
  // Read back, the default item's name when none was set. Final and in
  // line: a table access's step of a query asks it at every record.
  const wchar_t* pszGetQueryParseKey() const final {
    return m_bCleParcours ? m_sCleParcours.c_str() : pszGetDefaultParsingItemName();
  }
  // The default browse item's item value.
  IItemData* piGetDefaultParsingItem() override;
  // Browses through the SQL library: xHLitxxx with load and generic
  // search (0x2001), one step from the first or last, or from a record.
  void xParseFirst(IItemData* piItem, u64 nOptions) override;
  void xParseLast(IItemData* piItem, u64 nOptions) override;
  void xParseNext(IItemData* piItem, i64 nNumero, u64 nOptions) override;
  void xParsePrevious(IItemData* piItem, i64 nNumero, u64 nOptions) override;
  // xHRecherche without machine, loading the record.
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override;
  // The named item value (none or empty: the last one named) becomes the
  // last one named and forgets its search.
  void xHAnnuleRecherche(const wchar_t* pszItem) override;
  // The item value of an item of the query's table of that name (case and
  // accents ignored; none or empty: this access); none for another table.
  IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) override;

  // ---- Filters of the old query optimiser (one reference each).
  void xSetFilterLeft_OldQueryOptimizer(ISQLFilter* pi) override { __RemplaceFiltre(&m_piFiltreGauche, pi); }
  void xSetFilterJointureSelectionSeule_OldQueryOptimizer(ISQLFilter* pi) override {
    __RemplaceFiltre(&m_piFiltreSelection, pi);
  }
  void xSetFilterJointureUniquement_OldQueryOptimizer(ISQLFilter* pi) override {
    __RemplaceFiltre(&m_piFiltreJointure, pi);
  }
  ISQLFilter* piGetFilterLeft_OldQueryOptimizer() const { return m_piFiltreGauche; }
  ISQLFilter* piGetFilterJointureSelectionSeule_OldQueryOptimizer() const { return m_piFiltreSelection; }
  ISQLFilter* piGetFilterJointureUniquement_OldQueryOptimizer() const { return m_piFiltreJointure; }
  void ReleaseFilterForJoin_OldQueryOptimizer();
  // The views of the SQL library turned into the engine's item values and
  // accesses; nothing here.
  void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess* piAcces, IItemData* piItem, IDataAccess* piAutre,
                                              IItemData* piAutreItem, bool bFlag, IDataAccess* piCible) override;
  virtual void xAddResetFilterEntry_OldQueryOptimizer(CDataAccess* /*pclAcces*/, CItemData* /*pclItem*/,
                                                      CDataAccess* /*pclAutre*/, CItemData* /*pclAutreItem*/,
                                                      bool /*bFlag*/, CDataAccess* /*pclCible*/) {}
  void xAddResetFilterEntry(IItemData* /*piItem*/, IDataAccess* /*piAcces*/) override {}
  // With a filter: forwarded to it (a reset also sets the browse key to
  // the filter's); nothing without one.
  void vRemplitTabItemDataRestant() override;
  void vxResetFilter(bool bFlag) override;

  // ---- Answers of the base that the kinds of access replace: versions,
  // upgrades, rights, identity and the write-ahead setting.
  // 72322: the base keeps no version.
  virtual i64 xnHVersion();
  virtual void xSetHVersion(i64 /*n*/) {}
  // Who locks the record (-1: the file), as a new[] text; the base knows of
  // no lock owner and answers none.
  virtual void xHInfoBlocage(wchar_t** ppszTexte, i64 /*llNumero*/) {
    if (ppszTexte != nullptr) *ppszTexte = nullptr;
  }
  // 72201 with the access's name.
  virtual void vxUpgrade();
  // The files of the other access's table brought to this access's
  // description (72201 with the access's name where the kind has none).
  virtual void vxUpgrade(CDataAccess* pclAutre, CUpgrade* pclPlan, IGaugeControl* piJauge, const wchar_t* pszLocale);

  // ---- Description change (CDataAccessDescription.cpp). The access takes
  // a new description: a compatible one (same record size, items and keys,
  // each item described alike) keeps the item values, which switch to their
  // namesakes; another one rebuilds them and converts the records the access
  // holds, or, with bRaise, is refused (72131) and the access keeps its own.
  void xSetTableDesc(CTableDesc* pclNouvelle, bool bRaise);
  virtual void vxSetTableDesc(CTableDesc* pclNouvelle);
  void __xReinitDescription(CTableDesc* pclNouvelle, bool bRaise);
  // The record replaced by its conversion to the new description (its
  // items found by name, else by identifier; new items take their default
  // value); a failure leaves it as it was.
  void xReinitOneRecords(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle, CRecord** ppcl);
  // Each record the access holds converted (the base holds none of its
  // own: nothing).
  virtual void _vxReinitRecords(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle);
  // The record of that slot converted in place (the slot keeps its
  // reference).
  void _xReinitRecordOf(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle, CRecord** ppcl);
  void _xReinitCurrentAndOriginal(const CTableDesc* pclAncienne, const CTableDesc* pclNouvelle) {
    // A kind that puts off its original's copy makes it first, of the old
    // description.
    (void)vpclGetOriginalRecord();
    _xReinitRecordOf(pclAncienne, pclNouvelle, &m_pclCourant);
    _xReinitRecordOf(pclAncienne, pclNouvelle, &m_pclOriginal);
  }
  static bool s_bCompatibleDescriptions(const CTableDesc* pclA, const CTableDesc* pclB);
  virtual void vxRestoreCurrentRecord() {}
  virtual void vxHRAZFileRecord(const CRecord* /*pcl*/) {}
  virtual void _xCancelOnUserRequest() {}
  // An empty binary value (not null).
  virtual void vxGetBestThumb(CAny* pclValeur, const wchar_t* pszItem);
  const wchar_t* vpszGetDBName() const override { return nullptr; }
  virtual const wchar_t* vpszGetCachedStringDBName() const { return nullptr; }
  const wchar_t* vpszGetUserName() const override { return nullptr; }
  virtual const wchar_t* vpszGetComputer() const { return nullptr; }
  virtual const wchar_t* vpszGetComputerIP() const { return nullptr; }
  virtual const wchar_t* vpszGetSoftware() const { return nullptr; }
  virtual u32 vdwGetUserID() const { return 0; }
  bool vbAllowed(u64 /*nDroit*/) const override { return true; }
  bool vbAllowedDataBase(u64 /*nDroit*/) const override { return true; }
  virtual i64 vnGetDatabaseRights() const { return -1; }
  virtual i64 vnGetTableRights() const { return -1; }
  virtual bool vbNoWAL() const { return true; }
  virtual void vSetNoWAL(bool /*b*/) {}
  virtual bool vbIsClientDisconnected() const { return false; }
  virtual bool vbIsInternalTable() const { return false; }
  virtual bool vbIsActionClustered() const { return false; }
  // The context's flag that a transaction is being validated or cancelled.
  virtual bool vbUnvalidateOrValidateTransactionInProgress() const;
  // The context's identifier; the access's own address, low 56 bits.
  virtual u64 vqwGetContextGUID() const;
  virtual u64 vqwGetDataAccessGUID() const {
    return reinterpret_cast<std::uintptr_t>(this) & 0x00FFFFFFFFFFFFFFull;
  }
  // Table status 9 of the parameters (false without them).
  virtual bool vbGetTransaction() const;
  // The location of the parameters (0 without them).
  virtual int veGetLocation() const;
  // Computes every persisted computed item into the current record.
  virtual void vComputePersistedItem();

  // ---- The journal. The access is journaled when its description has a
  // log method, its journal status (7) is on, its context keeps journals
  // and its table is no transaction file. The base writes no journal: it
  // takes no journal lock and its journal operations do nothing. A
  // journaled write: vxbLockJournal before it (true: the journal is
  // locked), vxJournal once it succeeded (the entries written, then the
  // lock released either way), vxUnLockJournal when it failed. The write
  // hands the record as the file held it (vxCopyFileRecord) and a new image
  // that is not the current record (vxSaveJournalNewRecord).
  bool bJournal() const;
  virtual bool vbJournal() const { return bJournal(); }
  virtual bool vxbLockJournal(int /*eCode*/, i64 /*n*/) { return false; }
  virtual void vxUnLockJournal() {}
  virtual void vxJournal(int /*eCode*/, i64 /*n*/) {}
  virtual void vxJournalRecree(u32 /*nMasque*/) {}
  virtual void vxSaveJournalNewRecord(CRecord* /*pcl*/) {}
  virtual void vxCopyFileRecord(const CRecord* /*pcl*/) {}
  virtual void vxOpenJournal(int /*eCreation*/, u32 /*nMasque*/) {}
  // The journal object goes (the files closed); nothing without one.
  virtual void CloseJournal() {}
  virtual void vxSuperFonctionStart() {}

  // ---- Answers of the base that the kinds of access replace.
  IOpFullTextQB* piGetOpFullText(const wchar_t* /*pszTable*/, const wchar_t* /*pszIndex*/, const wchar_t* /*pszTexte*/,
                                 bool /*bAll*/) override {
    return nullptr;
  }
  // The full-text search of that name the access made; none here.
  virtual COpFullTextQB* pclGetOpFullTextByName(const wchar_t* /*pszNom*/) const { return nullptr; }
  ILink* piGetLink(int* pnCote, IItemData* /*piItem*/, IDataAccess* /*piAutre*/, IItemData* /*piAutreItem*/) override {
    if (pnCote != nullptr) *pnCote = 0;
    return nullptr;
  }
  IDataAccess* viGetQueryAccess() override { return nullptr; }
  void SetQueryMode() override {}
  void SetDistinctRecord(bool /*b*/) override {}
  void SetPartOption(int /*nOption*/) override {}
  void SetPartNumber(int /*n*/) override {}
  void SetPartPercent(bool /*b*/) override {}
  void SetPartOffset(int /*n*/) override {}
  void SetHaving(IExpEvaluable* /*pi*/) override {}
  void SetFiltreJoin(IExpEvaluable* /*pi*/) override {}
  void StopFilling() override {}
  void vInitTelemetry() override {}
  bool vbEcritLigneParOctets(IItemData* const* tabItems, const void* const* tabDonnees, const int* tabIndices, int n,
                             CXError* pclErreur) override;
  // Nothing is explained of the base; the kinds explain themselves.
  void vExplain(INoeudXML* /*piNoeud*/) override {}
  // Copies for another context come with the kinds (72326 here, and no
  // copy known).
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  // The copy the map holds for this access (none: null, and false).
  bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce* pclCopies, u32 nOptions) override;
  // Views come with the views of the language (72326 here).
  void xHCreeVue(ITTableau<_stITEMNAMEORDERED>& tabTri, const wchar_t* pszCondition, int nMode,
                 u32 nParametre) override;
  void xHExecuteVue(const wchar_t* pszVue) override;
  // Calls the callback once on this access with the two values; its answer.
  virtual bool vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier, void* pSecond) {
    return pfnRappel != nullptr && pfnRappel(this, pPremier, pSecond);
  }

  // ---- Writing through the SQL library: the record operations of the
  // kinds (72326 here: not yet through this face); the b forms never raise.
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override;
  void xHAjoute(u64 nOptions, CDistinctRecordHash* pclDistinct, const wchar_t* pszReplication) override;
  CRecord* piGetCopyRecord(u32 nOptions, const CRecord* pclRecord, CXError* pclErreur) override;
  CRecord* piGetCopyDefaultRecord(u32 nOptions, CXError* pclErreur) override;
  bool bHAjoute(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override;
  bool bHModifie(const CRecord* pclRecord, const CRecord* pclOriginal, u32 nOptions, CXError* pclErreur) override;
  bool bHSupprime(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override;
  // ---- Opening and browsing of the base (CDataAccessOuverture.cpp).
  // xHOuvre opens through the kind's _xHOuvre; a file found missing (system
  // error 2 or 20) is created instead, through the kind's
  // xHCreationSiInexistant, when the context creates missing files. The
  // base kind opens and creates nothing (72326).
  virtual void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword);
  virtual void xHCreationSiInexistant(const CCreateParameters& stParametres);
  // The browse state of every key item value is unvalidated, or set out
  // of file.
  void vUnvalidateAllSavedPositions();
  void SetAllSavedPositionsToEndehors();
  // The browse key (xSetQueryParseKey): an item value or a full-text index
  // of the access, in the order asked; an unknown name, or none, gives the
  // default browse item in ascending order.
  void xSetLeftParseKey(const wchar_t* pszNom) { xSetQueryParseKey(pszNom, kHORDRE_ASCENDANT); }
  // The first item value, in description order, of a key of any kind, else
  // the first that is no memo, else the first; null without item values.
  CItemData* pclGetDefaultParsingItem() const;
  virtual const wchar_t* pszGetDefaultParsingItemName() const;
  // Resets an item ("*": every item but composed keys and computed ones;
  // none: the last item value) of a record (null: the current one) to its
  // default value, under the critical section, and marks the record new.
  // Option 1 leaves the values null; option 2 forgets the record number:
  // the given record's alone, else the current record's of each item's
  // access.
  static constexpr u32 kRAZ_NULL = 1;
  static constexpr u32 kRAZ_OUBLIE_NUMERO = 2;
  virtual void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord);
  // The reset of vxHRAZ(L"*", 0, nullptr) for the given items alone (each
  // one of this access's, neither a composed key nor computed): the
  // current record marked new, its other items left as they are. For a
  // writer that rewrites every other item whole right after (an INSERT's
  // value lists).
  void xHRAZItems(const std::vector<CItemData*>& tabItems);
  bool bNewRecord() const { return (m_byEtat2 & kETAT2_NOUVEL_ENREGISTREMENT) != 0; }
  // Whether two records of accesses with the same items hold the same
  // values (false for other sizes or item counts; 71037 beyond a list).
  bool xbRecordEqual(const CRecord* pclRecord, const CRecord* pclAutre, CDataAccess* pclAutreAcces);
  // The address and byte size of an element (-1: the whole item) of an
  // item's value in a record (null: the current one); a memo gives its
  // content (null and 0 without one).
  void vxGetAddress(int nIndice, const u8** ppby, u32* pnTaille, int nElement, const CRecord* pclRecord);
  void vxGetAddress(const CItem* pclItem, const u8** ppby, u32* pnTaille, int nElement, const CRecord* pclRecord);
  void vxGetAddress(const wchar_t* pszItem, const u8** ppby, u32* pnTaille, int nElement, const CRecord* pclRecord);
  // Copies from another access of the same query the values and the record
  // number of the source this access names.
  void vxQuery_CopyRecordItemsAndRecNum(CDataAccess* pclAutre);
  // Copies an element of an item of another access (its record, null: its
  // current one) into an element of this access's current record; -1 is
  // the whole item.
  void vxCopyValue(CItem* pclItem, CRecord* pclRecord, int nElement, CDataAccess* pclSource, CItem* pclItemSource,
                   CRecord* pclRecordSource, int nElementSource, u32 nOptions);

  // ---- Statuses of the logical file and of its items
  // (CDataAccessStatus.cpp). Kinds 0 (duplicates), 5 (memo) and 15 (space
  // mode) per item or for "*"; any other kind is the table's, whatever the
  // name. The previous value.
  int vxnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi);
  // A table status; the journal (7) as bSetJournal.
  int nSetStatus(int nStatus, int nValeur);
  int vnSetStatus(int nStatus, int nValeur) { return nSetStatus(nStatus, nValeur); }
  bool bSetJournal(bool bActif, bool bEnvoi);
  // Only unique and primary keys check duplicates: the others answer false
  // and ignore the switch. "*" or no item: the table's status 0.
  void _xSetDuplicatesCheck(const wchar_t* pszItem, bool bVerifie);
  bool bGetDuplicatesCheck(const wchar_t* pszItem) const;
  bool bGetDuplicatesCheck(const CItemData* pclItemData) const;
  bool bGetDuplicatesCheck(const CItem* pclItem) const;
  bool vbGetDuplicatesCheck(const CItem* pclItem) const { return bGetDuplicatesCheck(pclItem); }
  bool vbGetDuplicatesCheckWithRights(const CItem* pclItem) const { return bGetDuplicatesCheck(pclItem); }
  // By index from 0; 71037 (the index from 1) beyond the item values.
  bool vbGetDuplicatesCheckByItemIndice(int i) const;
  // Sources of an item value's statuses.
  static constexpr int kSTATUS_UTILISATEUR = 0;
  static constexpr int kSTATUS_NOUVEAU = 1;
  // The named item value ("*": every one) takes the user status (the
  // status item its logical name's parameters keep, shared by the
  // context's accesses to that name), or a status of its own, filled with
  // the defaults or with the user status's current values. An access given
  // an own status gets parameters of its own, so that its table statuses
  // no longer reach the other accesses of the name.
  void xConnectStatusItemSource(const wchar_t* pszItem, int eSource, bool bValeursInitiales);
  // The statuses and integrity an SQL statement works under: unless it
  // keeps both, the items take statuses of their own (the defaults), so the
  // program's stay as they are; without the program's statuses the unique
  // keys check their duplicates; without its integrity, none is checked.
  void xPrepareStatutsRequete(bool bGardeStatuts, bool bGardeIntegrite);

  // ---- SQL filter, record count and filter property (one reference on
  // each; null: none), the filter items (not counted).
  // Final: a table's step asks it of its access at every record.
  ISQLFilter* piGetFilter() const final { return m_piFiltre; }
  void vxSetFilter(ISQLFilter* pi, bool bGardePosition = false, bool bCompteEnregistrements = false) override;
  bool bActiveISQLFilter() const { return m_piFiltre != nullptr && m_bFiltreActif; }
  void ActivateISQLFilter() { m_bFiltreActif = true; }
  void DeactivateISQLFilter() { m_bFiltreActif = false; }
  u32 nGetCurrentBound() const { return m_nBorne; }
  void SetCurrentBound(u32 n) { m_nBorne = n; }
  CQueryRecCount* pclGetQueryRecCount() const { return m_pclCompte; }
  void SetQueryRecCount(CQueryRecCount* pcl);
  CVJUnknown* pclGetFilterProperty() const { return m_pclPropriete; }
  void SetFilterProperty(CVJUnknown* pcl);
  CItemData* pclGetFilterItem() const { return m_pclItemFiltre; }
  CItemData* pclGetFilterItem2() const { return m_pclItemFiltre2; }
  void SetFilterItems(CItemData* pcl, CItemData* pcl2) {
    m_pclItemFiltre = pcl;
    m_pclItemFiltre2 = pcl2;
  }

  // ---- Browsing under the SQL filter (CDataAccessFiltre.cpp). Releasing
  // the filter gives up the property, the filter (and the record counter
  // when asked) and sets the browse key back to the default.
  void ReleaseFilter(bool bCompteur);
  bool bActiveFilter(const CItemData* pclItem) const;
  bool bNoRecordMatchFilter() const;
  // The intervals of the filter's ranges: the one at the bound index, and
  // the moves that set the index (none when no interval is left).
  ISQLInterval* __piFilter_GetCurrentBound();
  ISQLInterval* __piFilter_GetFirstBound();
  ISQLInterval* __piFilter_GetLastBound();
  ISQLInterval* __piFilter_GetNextBound();
  ISQLInterval* __piFilter_GetPreviousBound();
  ISQLInterval* __piFilter_InitNextBound(int eDirection);
  // Sets the next bound of the filter as the key range of the browse (the
  // item value in and out: the browse key's); false when the browse ends.
  // Options: 0x4000 the given item value is the browse key, 0x40000000 the
  // filter key item value is replaced, 0x80000000 with 0x4000 the second
  // mark (0x20) instead of 0x10.
  static constexpr u64 kBORNES_ITEM_DONNE = 0x4000;
  static constexpr u64 kBORNES_REMPLACE_CLE = 0x40000000;
  static constexpr u64 kBORNES_SECONDE_MARQUE = 0x80000000;
  bool xbFilter_SetNextBounds(int eDirection, CItemData** ppclItem, CVJUnknown** ppclOpFullText, u64 nOptions);
  // The item value the last first or last bound found for the parse key
  // (and kept, see xbFilter_SetNextBounds) when pszNom is the parse key's
  // own string (pszGetQueryParseKey's, which a browse's step names) and
  // still the one it was found for among the same item values; else null.
  CItemData* pclCleParcoursGardee(const wchar_t* pszNom) const {
    // None kept (an access that no SQL filter bounds) answers at once.
    return m_stCleDesBornes.pclCle != nullptr ? __pclCleParcoursGardee(pszNom) : nullptr;
  }
  // Whether the current record satisfies the SQL filter: its condition
  // checked. bDansIntervalle: the browse of the filter's key found it
  // inside the key's bounds set from that filter's interval, its key value
  // defined, and the filter says its intervals express its condition whole
  // (bConditionDansFiltre): it does, unless the filter can give no record.
  // That answer in line (every step of a browse of the filter's key asks
  // it), the general test's first two questions in its order.
  bool xbCurrentRecordMatchFilter(CItemData* pclItem, bool bDansIntervalle = false) {
    if (bDansIntervalle && bActiveISQLFilter() && !m_piFiltre->bAucunEnreg()) return true;
    return __xbCurrentRecordMatchFilter(pclItem, bDansIntervalle);
  }
  // Whether the key bounds now set came from the current SQL filter's
  // interval (bounds set since by another road, or a filter changed, do
  // not).
  bool bBornesDuFiltre() const { return m_piFiltre != nullptr && m_piFiltreDesBornes == m_piFiltre; }
  // Key bounds of any origin are being set (the SQL filter's road names
  // its filter after).
  void OublieBornesDuFiltre() { m_piFiltreDesBornes = nullptr; }
  // The found and range answers of the browse key's test on the current
  // record, as the table's first step of a filtered browse made it (the
  // same test that the browse's end would make again on the same record):
  // set by that step, taken once by the browse that asked for it, which
  // forgets it before each step. Only for this item value, this record
  // image and this record number.
  void DonneTestEnregistrement(const CItemData* pclCle, bool bTrouve, bool bIntervalle);
  bool bPrendTestEnregistrement(const CItemData* pclCle, bool* pbTrouve, bool* pbIntervalle);
  void OublieTestEnregistrement() { m_stTestDonne.pclCle = nullptr; }
  // Records met through several ranges: kept with their range, and hidden
  // when met again unless a restored position says otherwise.
  void _xInitQueryRecCount(bool bCree);
  void __FreeQueryRecCount() { SetQueryRecCount(nullptr); }
  void _xKeepRecordNumber(i64 nEnr, int eDirection);
  bool bSearchRecordNumber(i64 nEnr, void* pstEntree) const;
  // Whether the count hides a former giving of the entry's record, so
  // that a browse in that direction may give it again: a browse reading a
  // record the count holds passes it over unless hidden.
  bool bRecordNumberHiddenByRestorePosition(const void* pstEntree, int eDirection) const;
  // The kind's raw key range on an item (nothing in the base).
  virtual std::wstring _xpzSetMinMaxFilter(const wchar_t* /*pszCle*/, const void* /*pMin*/, u32 /*nMin*/,
                                           bool /*bMinInclus*/, const void* /*pMax*/, u32 /*nMax*/,
                                           bool /*bMaxInclus*/, bool /*bConvertir*/, int /*eFormat*/) {
    return std::wstring();
  }
  // The same on the item the name gives, which the caller found: the base
  // sets it by the name.
  virtual void _xSetMinMaxFilterOfItem(CItemData* /*pclCle*/, const wchar_t* pszCle, const void* pMin, u32 nMin,
                                       bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool bConvertir,
                                       int eFormat) {
    (void)_xpzSetMinMaxFilter(pszCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, bConvertir, eFormat);
  }
  // The size in bytes of a raw bound of the item.
  static u32 _nGetDataSize(const CItemData* pclItem, const CAny* pclValeur);
  // A warning to the machine for a generic search on a linguistic Unicode
  // key, when the application wants anomaly warnings.
  void _WarningGenericSearchOnLinguisticKey(const CItemData* pclItem, u64 nOptions) const;
  // The language filter as its property shows it, under the access's
  // critical section; empty (false, none) without an active filter. A
  // missing bound of a filter with bounds reads as the character 0 (lower)
  // or 255 (upper); a given one as its bytes. The item's name is a new[]
  // copy for the caller.
  bool bFilterWithBounds() const;
  void GetLowerFilterBound(CAny* pclValeur) const;
  void GetUpperFilterBound(CAny* pclValeur) const;
  void GetFilterCondition(CAny* pclValeur) const;
  wchar_t* vxpszFilteredItem() const;
  CItemData* vxpclGetFilteredItem() const { return m_pclItemFiltre; }
  // Join filters of the old query optimiser in place of the access's own
  // filter (kind 0 join only, 1 left, 2 selection join), and the own one
  // put back.
  void ChangeJoinFilter_OldQueryOptimizer(int eKind, IDataAccess* piAutre);
  void RestaureJoinFilter_OldQueryOptimizer(bool bCompteEnregistrements);
  ISQLFilter* piGetSavedFilter_OldQueryOptimizer() const { return m_piFiltreSauve; }

  // The SQL text of a query access; empty for tables.
  void vxSetSQLCode(const wchar_t* psz) override { m_sCodeSQL = psz != nullptr ? psz : L""; }
  const wchar_t* pszGetSQLCode() const { return m_sCodeSQL.c_str(); }

  // ---- The language's properties of the access by number, through the
  // property table (Proprietes.cpp).
  bool bGetProperty(int nPropriete, CAny* pclValeur, CXError* pclErreur);
  bool bSetProperty(int nPropriete, const CAny* pclValeur, CXError* pclErreur);

  // ---- Answers of the base that the kinds of access replace.
  virtual bool vbRemoteNode() const { return false; }
  virtual bool vbAutoPasswordOpen() const { return false; }
  bool vbSnapShot() const override { return false; }
  virtual bool vbUseDBOnServer() const { return false; }
  virtual bool vbHNumEnrSupported() const { return true; }
  // Records move between files of local tables only (source types 1, 18).
  virtual bool vbTableVirtualMoveSupported() const { return eGetSourceType() == 1 || eGetSourceType() == 18; }
  // The records counted so far by a fill, and whether it still runs.
  virtual i64 vxllNbEnrWhileFilling(bool* pbEnCours) {
    if (pbEnCours != nullptr) *pbEnCours = false;
    return 0;
  }
  // Whether a fill can tell its count so far (only views can).
  virtual bool vbCanGiveNbEnrWhileFilling() const { return false; }
  // Whether counting the records (on the item named, else on the browse
  // key) needs a browse.
  virtual bool bNbEnrNeedParse(const wchar_t* /*pszItem*/) const { return false; }
  // The machine's telemetry object of the access (still the access's),
  // none here.
  virtual ITelemetrie* vpiGetTelemetry() const { return nullptr; }
  // The bounds of the automatic identifiers given out; none here.
  virtual void vxGetIdAutoBounds(i64* pllMin, i64* pllMax) {
    if (pllMin != nullptr) *pllMin = 0;
    if (pllMax != nullptr) *pllMax = 0;
  }
  // A SQL command run on the access's source: 72327 here.
  void vxExecuteSQLCommand(const wchar_t* pszCommande) override;
  // The access as a data access, or as a table access (null, or 72326,
  // when it is none).
  virtual CDataAccess* vpclCastToDataAccess() { return this; }
  virtual CDataAccess* vxpclCheckCastToDataAccess() { return this; }
  virtual CTableAccess* vpclCastToTableAccess() { return nullptr; }
  // The access as a node of a query's tree (null when it is none).
  virtual CQuery* vpclCastToQuery() { return nullptr; }
  virtual CTableAccess* vxpclCheckCastToTableAccess();
  // Appends the access to the accesses shared by a query's sources; false:
  // the access has no others in it.
  virtual bool vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) {
    ptab->push_back(this);
    return false;
  }
  bool vbQuery() const override { return false; }
  // The number of the native query an access reads (0: none).
  virtual u32 vdwGetNativeAccessId() const { return 0; }
  virtual bool vbView() const { return false; }
  u32 vxdwGetCharset() const override { return 0; }
  // The access whose fill failed has its failure handled (or not) by the
  // reader that met it; the kinds that fill keep it.
  virtual void vSetFillingErrorHandled(bool /*b*/) {}

  // ---- What the files ask.
  // The security level: status 16 of the parameters (HSecurite), 0 without
  // them.
  virtual int vnGetSecurityStatus() const;
  int nGetSecurityStatus() const { return vnGetSecurityStatus(); }
  // Whether the access takes part in transactions, and whether its context
  // has one open.
  virtual bool vbTransactionParticipation() const { return m_bTransactions; }
  virtual bool vbContextTransactionOpen() const { return m_bTransactionOuverte; }
  void SetTransactions(bool bParticipe, bool bOuverte) {
    m_bTransactions = bParticipe;
    m_bTransactionOuverte = bOuverte;
  }
  // The data-access part of a kind's client/server form, its search state
  // (CDataAccessCopie.cpp): false when it cannot be written.
  virtual bool bSerialize(CVJBuffer* p, u32 nFlags) const;
  // Adds the access's own information to an error; the cursor adds its
  // own when it comes, nothing here.
  virtual void AddInfoToError(CXError* /*pclError*/) const {}

  // ---- The access as the links and the integrity checks see it, and the
  // cascades into the linked files (CDataAccessCascade.cpp).
  virtual IDataAccessForLink* vpiGetIDataAccessForLink() { return this; }
  // The access as the linked records of a cascade reopen and rewrite it;
  // the kinds that write records answer it.
  virtual ILinkedRecordAccess* vpiGetLinkedRecordAccess() { return nullptr; }
  int veGetAccessType() const override { return eGetAccessType(); }
  int vnGetNumItemKey() const override { return static_cast<int>(nGetNumItemDataKey()); }
  // The item of the key item value at the index; null when none.
  CItem* vpclGetItemKey(int i) const override;
  // Whether the item's key value differs between the two records.
  bool vxbKeyHasChanged(const CItem* pclItem, const CRecord* pclNouveau, const CRecord* pclAncien) override;
  // The link statuses of the context's table manager (null without a
  // context: every link is then checked).
  CLinkStatus* vpclGetLinkStatus() const override;
  bool vbAllLinkDisable(int eKind) const override;
  // The integrity of the access is disconnected.
  bool vbAllLinkIgnored() const override { return bIntegrityDisconnected(); }
  bool vbLinkActif(const CLink* pclLink, int eKind, int nSide) const override;
  // Whether the records of the other file whose item holds the record's
  // value of the item number between the bounds (-1: none); a file that
  // cannot be found answers true for bTableAbsente false (and no minimum
  // asked), false otherwise; an existing file that cannot be opened raises.
  bool vxbCardinalitySearch(const CRecord* pclRecord, const CItem* pclItem, const wchar_t* pszInutile,
                            const wchar_t* pszTable, const wchar_t* pszItem, int nMin, int nMax, const wchar_t* pszLien,
                            bool bTableAbsente, bool* pbTrouve) override;
  // The linked records of the foreign file of the link whose foreign item
  // holds the record's value of the key item: deleted (crossed out inside
  // the operation), cleared or given the current record's new value,
  // through the context's own access on that file, whose triggers run
  // ("A": the record is left alone, "E": 72606). That access keeps its
  // current and original records and position. A foreign file that does
  // not exist has nothing to cascade into.
  void vxRecurseModDel(const CItem* pclItem, CLink* pclLink, CLinkedRecord* pclLinked, eRECURSIONMODE eMode,
                       const CRecord* pclRecord) override;
  // The linked-record object of an operation (2 delete or write, 3 modify,
  // 6 cross out), owned by the caller; null when the rules of deletion and
  // modification are off for every link or no key item takes part in one.
  CLinkedRecord* _xpclCreateLinkedRecord(int eOperation);
  // The link of the named item towards the other table and item (the
  // table perhaps named by an alias of the context), and in *peCote the
  // side of the other item in it: 0 primary, 1 foreign; 2 and null when
  // none.
  static constexpr int kCOTE_AUCUN = 2;
  CLink* pclGetLink(int* peCote, const wchar_t* pszItem, const wchar_t* pszTable, const wchar_t* pszAutreItem) const;
  ILink* piGetLink(int* peCote, const wchar_t* pszItem, const wchar_t* pszTable, const wchar_t* pszAutreItem) const;
  virtual CLinkedRecord* vxpclCreateLinkedRecord(int eOperation) { return _xpclCreateLinkedRecord(eOperation); }
  // The context's table access on a file of that name for a cascade or a
  // count, opened when needed (a file that does not exist raises its
  // system error 2). A name the context holds no table access for is
  // 72326: the context opens no file by its name alone yet.
  virtual CTableAccess* vxpclGetLinkedTableAccess(const wchar_t* pszTable);

  // ---- A record brought back from the transaction file into the current
  // record (CDataAccessTransaction.cpp), inside the critical section. The
  // lengths the file gives are checked against the record's areas (71804:
  // values longer than the record's, fewer null flags than it holds).
  virtual void vxSetRecordFromTransactionBuffer(const void* pValeurs, u32 nValeurs, const void* pNulls, u32 nNulls);
  // The value of the memo item of that memo index (71037 beyond them).
  virtual void vxSetMemoFromTransactionBuffer(u32 nMemo, const void* p, u32 n);
  // The memo of that index becomes an attached file as the information
  // buffer says.
  virtual void vxSetInfoMemoFromTransactionBuffer(u32 nMemo, const void* p, u32 n);
  // The information buffer of a memo: texts in UTF-8 ended by a zero byte,
  // integers little-endian. A memo type above 3 loses bit 31, then 0 and
  // 23 are 3, 20 is 0, 21 is 1, 22 is 2, any other stays as read.
  struct STInfoMemoTransaction {
    std::wstring sFichier;  // empty: none
    int eType = 0;
    u32 nPremier = 0;
    u32 nSecond = 0;
    i32 nTroisieme = 0;
    std::wstring sInfo;  // empty: none
  };
  static int s_eMemoTypeFromTransaction(u32 n);
  // Raises on a buffer too short or a malformed text.
  static STInfoMemoTransaction s_xReadInfoMemoTransaction(const void* p, u32 n);

  // ---- Memo items (CDataAccessMemo.cpp). Statuses: 1000 not managed, 1001
  // text memos read, 1002 managed without reading, 1003 every memo read;
  // a non-memo item is 1000; "*" is table status 5 of the parameters.
  int eGetMemoStatus(const CItemData* pcl) const;
  int eGetMemoStatus(const wchar_t* pszItem) const;
  // 71037 (the index plus one) beyond the item values, the memo items.
  int veGetMemoStatusByItemIndice(u32 i) const;
  int veGetMemoStatusByMemoIndice(u32 i) const;
  int veGetGlobalMemoStatus() const;
  int vnGetNumMemoItem() const { return static_cast<int>(nGetNumItemDataMemo()); }
  CItem* vpclGetItemByMemoIndice(u32 i) const;
  // Table status 5 or any memo item is other than 1000.
  bool vbHasActiveMemo() const;
  bool bHasActiveMemo() const { return vbHasActiveMemo(); }
  // Table status 5, sent to the server side.
  void vxSetMemoStatus(int e);
  // The status given to the named memo item ("*": every memo item), after
  // the table kind opened the memo file for it (a failure there sets
  // status 5 to 1000 and goes on); false for a non-memo item or a computed
  // one not stored.
  bool _xbSetMemoStatus(const wchar_t* pszItem, int e);
  // The memo status through the statuses of the access: one item, or
  // every one and table status 5 for "*"; 1001 and 1002 given to one item
  // set table status 5 and the shared status of the others too. The
  // previous value.
  int __xnSetMemoStatus(const wchar_t* pszItem, int e, bool bEnvoi);
  // The table kinds with memo files open the file for the access.
  virtual void vxActivateMemoFile() {}
  // The current record's memo object of a memo item (by memo index, 71037
  // beyond; or by item value, in its own access), made when asked; and
  // its destruction.
  CMemo* xpclGetCurrentMemo(u32 nMemo, bool bCree);
  CMemo* xpclGetCurrentMemo(CItemData* pclItemData, bool bCree);
  void DestroyCurrentMemo(u32 nMemo);
  void DestroyCurrentMemo(CItemData* pclItemData);
  // A memo's raw value in the current record: 71036 for an item not
  // visible, 71028 for a non-memo item.
  void xGetMemoData(const wchar_t* pszItem, const u8** ppby, u32* pnTaille);
  void xSetMemoData(const wchar_t* pszItem, int eFormat, const void* p, u32 n);
  // A memo's information text (71028 for a non-memo item).
  std::wstring xsHInfoMemo(const wchar_t* pszItem) const;
  // A file attached to the named binary memo (71026 for another item) or
  // to every binary memo for "*"; a binary memo managed written to a file
  // ("*" with a path writes nothing; without one, each memo to its own).
  void vxHAttacheMemo(const wchar_t* pszItem, const wchar_t* pszFichier, int eTypeUtilisateur, u32 nTypeBinaire,
                      const wchar_t* pszInfo, u32 nOptionOuverture);
  void vxHExtraitMemo(const wchar_t* pszItem, const wchar_t* pszFichier);
  CItemData* __xpclMemoVisible(const wchar_t* pszItem) const;
  CItemData* __xpclMemoBinaire(const wchar_t* pszItem) const;
  // A memo of a record read by the table (or only its header, with its
  // information block): nothing without a table. Every memo item of a
  // record made ready (content, then header) under the critical section.
  virtual void vxReadItemMemo(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce);
  virtual void vxReadItemMemoHeader(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool bForce, bool bVignette);
  void xInitAllMemoItems(CRecord* pcl);
  // The writes the record entries hand over to: the kinds that write
  // answer them; here an internal error.
  virtual void vxHAjoute(u64 nOptions);
  virtual void vxHModifie(i64 n, u64 nOptions);
  virtual void vxHSupprime(i64 n, u64 nOptions);
  // Record entries of the SQL engine (they never raise): the record cloned
  // into the current one (and the original given into the original one),
  // then added, or record n of the given record modified; the deletion of
  // the record's number leaves the current record as it is. A copy of a
  // record (none: the current one; none without either): bHAjoute,
  // bHModifie, bHSupprime and piGetCopyRecord of the interface above.
  // A record of another access with the same items copied into one of
  // this access: state, indexed mark, values (composed keys skipped) and,
  // when asked, the number. 71804 for records of other sizes, 71803 for
  // accesses of other item counts.
  void xCopyRecord(CDataAccess* pclSource, const CRecord* pclRecordSource, CRecord* pclCible, bool bNumero);
  // The flat form of the language's structures: the items one after the
  // other, a memo as its reference (_nGetMemoOffsetSize bytes), any other
  // item as its stored bytes. Strict (status 17 at 0x80000, bit 0 of
  // status 18 clear): an item past the length is 71801; else the transfer
  // stops there.
  u32 _nGetMemoOffsetSize() const;
  bool _xbCheckBufferSize(bool bLeve, u32 nLongueur, u32 nOffset, u32 nTaille) const;
  void _xUpdateRecordFromVJQBGeneric(void* pBuffer, u32 nLongueur) const;
  void _xUpdateRecordToVJQBGeneric(const void* pBuffer, u32 nLongueur);
  // The identifier of the record among the sources of a query: stored at
  // this access's place (by its name in the query) from nPremier on.
  void _GetTabCurrentRecId(const CRecord* pclRecord, const std::vector<CDataAccess*>& tabAcces,
                           std::vector<u64>* ptabIds, std::size_t nPremier) const;
  // The identifier of a record: its number, or for number 0 the sum of its
  // bytes in the rotated form.
  static u64 s_nRecordId(const CRecord* pclRecord);
  // The identifiers of the records under this access, each at the place of
  // the access of its name in the list, from nPremier on: a table's own
  // current record (none: nothing written); the query nodes ask their
  // sources.
  virtual void vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                                   std::size_t nPremier) const {
    if (const CRecord* pcl = vpclGetCurrentRecord()) _GetTabCurrentRecId(pcl, tabAcces, ptabIds, nPremier);
  }

 public:
  // ---- Record routing of a query's sources (CDataAccessRouting.cpp): the
  // kinds that route to a table answer them (CDataAccessRoutingTable);
  // 72326 here.
  virtual void xInitRouting();
  virtual void SerializeRouting(CRecord* pclResultat);
  virtual void SerializeRoutingNewRecord(CRecord* pclResultat);
  virtual void DeserializeRouting(const CRecord* pclResultat);
  // The record number the result record itself holds.
  // Final (no kind has its own): a view's routing asks it at every row.
  virtual i64 vllGetOriginalRecNum(const CRecord* pcl) const final {
    return pcl != nullptr ? pcl->vllGetRecnum() : -1;
  }
  virtual u32 nGetRecordRoutingSizeFromSource() const { return 0; }
  virtual u32 nGetRecordRoutingOffsetFromSource() const { return 0; }
  CRecordRouting* pclGetRecordRouting() const { return m_pclRouting.get(); }

  // ---- Views: the snapshot kinds answer them; 72119 here
  // (CDataAccessVue.cpp).
  virtual void xHCreeVue(const CAUStringManip& clVue, const CAUStringManip& clSource, const wchar_t* pszTri,
                         const wchar_t* pszCondition);
  virtual void xHExecuteVue(const CAUStringManip& clSource);
  virtual void xHFusionneVue(CDataAccess* pclPremier, CDataAccess* pclSecond, int eOperation);
  virtual void xHVueVersFichier();
  virtual void xHTrieVue(const wchar_t* pszTri);
  virtual void xHEffaceVueIndex();
  virtual void xHDetruitVue();
  virtual void xHEffaceVue();

  // ---- Copies for another context with the copy map (CDataAccessCopie.cpp):
  // fills this new access of the source's class from the source; the
  // objects reached from several accesses are copied once through the map.
  // The integrity-disconnected flag, the journal, the lock and the counts
  // stay this access's own.
  void vxCopyContext(CContext* pclContexte, const CDataAccess* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);
  // Fills the list with the copies of the source list's item values, in
  // order, one use each.
  static void __CopySimpleArrayCItem(CContext* pclContexte, std::vector<CItemData*>* ptabCible,
                                     const std::vector<CItemData*>& tabSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, u32 nFlags);
  // Lets every item value fix its links to the other copies (the kinds
  // that hold server ids take their new ones too).
  virtual void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja);
  // Reads back the search state bSerialize wrote: false on a short buffer or
  // a last item value this access does not have.
  bool bDeserialize(CVJBuffer* p, u32 nFlags);
  static constexpr u32 kSER_ETAT = 0x1;
  static constexpr u32 kSER_DERNIERE_ITEM = 0x4;

  // ---- A query's own item values, built from the SQL library's item
  // descriptions (CDataAccessRequete.cpp); the query kinds give the hooks.
  // Walks every item (bTous) or the partial enumeration; an item value of
  // that name is kept, else one is added by the item's kind; a query left
  // without item value gets the source's identifying one.
  virtual void _vxQuery_InitItemData(CDataAccess* pclSource, IEnumInfoRubrique* piEnum, bool bTous);
  virtual void _vxQuery_AddNormalItemData(CDataAccess* /*pclSource*/, IInfoRubrique* /*piInfo*/,
                                          const wchar_t* /*pszUnion*/) {}
  virtual void _vxQuery_AddNormalItemData(CDataAccess* /*pclSource*/, CItemData* /*pclItem*/,
                                          IInfoRubrique* /*piInfo*/) {}
  virtual void _vxQuery_AddValuedItemData(CDataAccess* /*pclSource*/, IInfoRubrique* /*piInfo*/) {}
  virtual void _vxAddItemData(CItemData* /*pclItem*/) {}
  virtual void _vxQuery_InitCalculateItem() {}
  virtual void _vxQuery_InitValuedRecord() {}
  // The item value of that name; none when the table named is not this
  // access's alias in the query (compared without case and accents).
  virtual CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const;
  // One item value that tells the records apart: the automatic identifier,
  // else a key that is not composed, else an item that is no memo, else
  // the first; none without item value.
  virtual CItemData* vpclQuery_GetOneItemData() const;
  void SetUniqueItemNameQuery(CItemData* pcl) { m_pclItemNomUnique = pcl; }
  CItemData* pclGetUniqueItemNameQuery() const { return m_pclItemNomUnique; }
  // What a query keeps of a record it modifies: two arrays per entry.
  struct _stQUERYMODIFIEDITEM {
    u8* pbyAvant = nullptr;  // new[]
    u8* pbyApres = nullptr;  // new[]
  };
  // Frees both arrays of every entry and the entry (new), then empties
  // the table.
  static void _xQuery_DeleteTabQueryModifedItem(std::vector<_stQUERYMODIFIEDITEM*>* ptab);

  // Sends the table's files to the server of the connection, into that
  // directory of it (copy mode 0, 1 or 2, a gauge, the file's password):
  // nothing but for an access to a local table.
  virtual void vxHCopieFichierClientVersServeur(CNAQBConnection* /*pclConnexion*/, const wchar_t* /*pszRepertoire*/,
                                                int /*nMode*/, IGaugeControl* /*piJauge*/,
                                                const wchar_t* /*pszPassword*/) {}

 private:
  CItemData* m_pclItemNomUnique = nullptr;  // not counted, not copied

 public:

 public:
  // ---- Text import (CDataAccessImport.cpp): a delimited text file into
  // the access's data file, under the critical section and a write lock
  // of the file. Without its options (0x0004, 0x0008) the import checks
  // no duplicates and no integrity; both come back as they were once it
  // ends, also on failure.
  static constexpr u32 kIMPORT_CREE = 0x0001;
  static constexpr u32 kIMPORT_DOUBLONS = 0x0004;
  static constexpr u32 kIMPORT_INTEGRITE = 0x0008;
  static constexpr u32 kIMPORT_DEFAUTS = 0x0020;
  static constexpr int kJOURNAL_IMPORT_TEXTE = 49;
  void _xHImporteTexte(const wchar_t* pszFichier, const wchar_t* pszItems, const wchar_t* pszSeparateurs,
                       u32 nOptions, IGaugeControl* piJauge);
  void _xInitImportRecord(CImportText* pclLecteur, u32 nOptions);
  // The record each imported record starts from: with kIMPORT_DEFAUTS every
  // item is reset and there is none; else the current record of the open
  // access of this table's name in the context (when there is one) is
  // copied into this access's and a copy of it comes back (one reference
  // for the caller; null when there is nothing to copy).
  CRecord* _xpclGetImportDefaultRecord(u32 nOptions);
  // The checks an import switches off while it runs, put back as they were
  // when it ends: the duplicates status of every item (on with
  // kIMPORT_DOUBLONS) and integrity (kept with kIMPORT_INTEGRITE).
  class CImportChecks {
   public:
    CImportChecks(CDataAccess* pcl, u32 nOptions);
    ~CImportChecks();
    CImportChecks(const CImportChecks&) = delete;
    CImportChecks& operator=(const CImportChecks&) = delete;

   private:
    CDataAccess* m_pcl;
    bool m_bIntegriteCoupee;
    int m_nDoublons = 1;
  };
  void _xCreateImportFile(const wchar_t* pszFichier, u32 nOptions);
  void _xImportText(CImportText* pclLecteur, u32 nOptions, u8 bSequentiel);
  // Whether the reader writes in sequence and reindexes at the end.
  bool _xbImportSequential(u32 nOptions);
  void ReconnectIntegrity() { m_bIntegriteDeconnectee.store(false, std::memory_order_relaxed); }
  // ---- The current record as one text, an item as a value
  // (CDataAccessTexte.cpp). Option bit 0: a Unicode result, else ANSI.
  void xHRecupereEnregistrement(CAny* pclResultat, const wchar_t* pszSepItem, const wchar_t* pszSepElement,
                                u32 nOptions);
  // Item numbers count from 1 (71037 for 0 or beyond the list).
  void xHRecupereRubrique(CAny* pclResultat, int nItem, int nElement, const wchar_t* pszSepElement);

 public:
  // ---- The fill of the access's memory table by another thread (a
  // snapshot's): the fill state (0x04 over, 0x08 running), the filling
  // thread, and the error that ended the fill (none: null). An access no
  // thread fills is over. Readers of the table wait on it
  // (CDataAccessRemplissage.cpp).
  static constexpr u8 kREMPLISSAGE_FINI = 0x04;
  static constexpr u8 kREMPLISSAGE_EN_COURS = 0x08;
  u8 byGetFillState() const { return m_stRemplissage.byEtat.load(std::memory_order_acquire); }
  // On the filling thread, before its first record; then once it ends
  // (its error copied, null: none).
  void StartFilling();
  void EndFilling(const CXError* pclErreur);
  bool bIsFillThread() const;
  // A copy of the fill's error (null: none); the caller frees it. A view
  // answers its pending error and takes it.
  virtual CXError* vpclGetLastFillingError() const;
  // The access's name for an error copy that may outlive it (CNomAcces,
  // cut when the access goes; one reference, the caller's to give to the
  // error).
  CVJUnknown* pclNomPourErreur();
  // Waits until the fill is over (at once when none runs, or on the
  // filling thread).
  void vxWaitUntilFillTerminated() const;
  // The same for at most the time given: a reader's wait for a record the
  // fill has not given yet ends with the time or with the fill.
  void WaitUntilFillTerminatedFor(int nMillisecondes) const;

  // ---- The close of the context's file functions: the kinds with files
  // close them for the access (bReset: the keys' states, filters and user
  // locks forgotten); the others have nothing to close.
  virtual void vxHFerme(bool /*bReset*/, bool /*bCache*/) {}

  // ---- The language's reads: a read clears the new-record mark.
  void ClearNewRecordMark() { m_byEtat2 = static_cast<u8>(m_byEtat2 & ~kETAT2_NOUVEL_ENREGISTREMENT); }
  // ---- Created mark: set once the language's creation made the files of
  // the access; the writing functions read it.
  bool bCreeParHCreation() const { return m_bCreeParHCreation; }
  void SetCreeParHCreation(bool b) { m_bCreeParHCreation = b; }

  // ---- Answers of the base that the kinds with tables replace
  // (CDataAccessDefauts.cpp): no memory of its own counted, no automatic
  // identifiers (both bounds 0) and no replication to set.
  virtual u64 vnSizeOf() const { return 0; }
  virtual void vxGetNextIdAutoBounds(i64 llNombre, i64* pllBas, i64* pllHaut);
  virtual void vxSetIdAutoBounds(i64 /*llBas*/, i64 /*llHaut*/) {}
  virtual void vxSetTypeOfReplicat(int /*eReplicat*/) {}
  // Whether the access stands for the records of one table (a query's
  // writes go through only then): one unless the kind combines several.
  virtual bool bMonoTable() const { return true; }
  // The records a table access keeps beside its current one: the current
  // and original records it saved with its position, the record as its
  // file holds it; none here.
  virtual CRecord* vpclGetSavedCurrentRecord() const { return nullptr; }
  virtual CRecord* vpclGetSavedOriginalRecord() const { return nullptr; }
  virtual CRecord* vpclGetFileRecord() const { return nullptr; }
  // Marks the access's record as new (the language's reset did).
  void SetNewRecordMark() { m_byEtat2 |= kETAT2_NOUVEL_ENREGISTREMENT; }

 private:
  bool m_bCreeParHCreation = false;
  struct STRemplissage {
    std::atomic<u8> byEtat{kREMPLISSAGE_FINI};
    std::atomic<std::thread::id> idThread{};
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    std::unique_ptr<CXError> pclErreur;  // under the mutex
    // Whether pclErreur holds one, changed with it under the mutex: an
    // access without one answers without the mutex.
    std::atomic<bool> bErreur{false};
  };
  STRemplissage m_stRemplissage;
  // Before a waiter sleeps, it gives the processor to the other threads
  // for up to this long (microseconds): a fill nearly done ends within it,
  // and on a single processor it ends in the turn given, the waiter then
  // neither sleeping nor woken.
  static constexpr int kREMPLISSAGE_TOURS_US = 20;
  // Whether the fill ended within those turns.
  bool __bFiniEnQuelquesTours() const;

 private:
  static void __Flag(u8& by, u8 n, bool b) { by = static_cast<u8>(b ? (by | n) : (by & ~n)); }
  // The table's key of an item value: its item's upper-case accent-free
  // name.
  static CNomCourt __clCleItem(const CItemData* pcl);
  // __clCleItem(pcl) == pszNOM, without the key made.
  static bool __bCleItemEst(const CItemData* pcl, const wchar_t* pszNOM);
  static void __Relache(CItemData** ppcl);
  // Inside a catch: the failure into the caller's error, at that place.
  static bool __bEchecEntree(CXError* pclErreur, unsigned int nPlace, bool bTransforme);
  bool __bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire, CXError* pclErreur,
                 unsigned int nPlace, bool bTransforme);
  static void __RemplaceFiltre(ISQLFilter** pp, ISQLFilter* pi);
  // The copy of a filter for another context: the one the map holds, else
  // a new one (one reference kept in *ppiCible either way).
  static void __CopieFiltre(ISQLFilter** ppiCible, ISQLFilter* piSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, u32 nFlags);
  // 72326 at that place: the operation is not built for this kind of
  // access, or not yet through this face.
  [[noreturn]] static void __xPasEncore(unsigned int nPlace);
  static void __Remplace(CRecord** pp, CRecord* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    if (*pp != nullptr) (*pp)->dwRelease();
    *pp = pcl;
  }
  // The upper-case form of the name in the query (m_bAliasDuNom: the
  // name's).
  const std::wstring& _sALIAS() const { return m_bAliasDuNom ? m_sNOM : m_sALIAS; }
  // The alias and its form written out of the name's, for a change of
  // the name that leaves the alias as it was.
  void __xAliasPropre();

  // ---- In the data access's order.
  // The critical section while it exists (null: none). Its own word, not a
  // bit of the state bytes: a fill thread tests it while the program's
  // thread changes the other bits.
  std::atomic<CSectionReentrante*> m_pclVerrou{nullptr};
  std::atomic<CNomAcces*> m_pclNom{nullptr};     // the name given to error copies (none yet: null)
  std::wstring m_sNom;
  std::wstring m_sNOM;
  std::wstring m_sALIAS;
  std::wstring m_sCodeSQL;
  CTableDesc* m_pclDesc = nullptr;  // one reference
  CContext* m_pclContexte = nullptr;
  CDataAccessParameters* m_pclParametres = nullptr;
  int m_eOrdre = kHORDRE_ASCENDANT;
  int m_nRefTM = 0;
  CItemData* m_pclDerniereItemData = nullptr;  // not counted
  u8 m_byEtat1 = kETAT1_MOT_DE_PASSE_UTILISATEUR | kETAT1_EN_DEHORS;
  u8 m_byEtat2 = kETAT2_NOUVEL_ENREGISTREMENT;
  u8 m_byEtat3 = 0;
  bool m_bAccesTable = false;  // bEstTableAccess
  bool m_bNoeud = false;       // bEstNoeud
  // The integrity cut: written by the program's thread (a view made, an
  // import's start and end), read by a view's filling thread; no other
  // value hangs on it, so relaxed.
  std::atomic<bool> m_bIntegriteDeconnectee{false};
  wchar_t m_szAbreviation[4] = {};  // three characters and a terminator
  // ---- The engine's own, until the kinds of access answer them.
  unsigned int m_nContextID = 0;
  bool m_bTransactions = false;
  bool m_bTransactionOuverte = false;
  bool m_bReferenceRegistre = false;  // see bReferenceRegistre
  u8 m_nClesRegistre = 0;             // see nGetClesRegistre
  CRecord* m_pclCourant = nullptr;
  CRecord* m_pclOriginal = nullptr;
  int m_eSource = 1;
  ISQLFilter* m_piFiltre = nullptr;
  // The SQL filter whose interval the last key bounds set on this access
  // came from (null: bounds of another origin, or none); not counted, only
  // compared with the current filter.
  const ISQLFilter* m_piFiltreDesBornes = nullptr;
  ISQLFilter* m_piFiltreGauche = nullptr;     // one reference each
  ISQLFilter* m_piFiltreSelection = nullptr;
  ISQLFilter* m_piFiltreJointure = nullptr;
  std::wstring m_sCleParcours;  // when m_bCleParcours
  bool m_bCleParcours = false;
  // m_sCleParcours was last known as one of the item values' names, while
  // the list was of this series, under this count of the item values'
  // changes and this locale: the same name asked again is known again.
  bool m_bCleParcoursItem = false;
  u32 m_nSerieCleParcours = 0;
  u32 m_nChangementsCleParcours = 0;
  const void* m_pLocaleCleParcours = nullptr;
  // Counts the writes of m_sCleParcours and of what tells it known (not a
  // known name set again): the same count says the same parse key.
  u32 m_nEcrituresCleParcours = 0;
  // The item value a first or last bound of a table access found for the
  // parse key it set (known among the item values), with the count of that
  // key's writes then: while the key stands unwritten and known as it was,
  // the name the filter gives again is that key's, and the item value the
  // same name finds among the same item values (xSetQueryParseKey's own
  // test) the same. A join's inner side sets a bound of its one key at
  // each outer record. pclCle null: none kept.
  struct STCleDesBornes {
    CItemData* pclCle = nullptr;
    u32 nEcritures = 0;
  };
  STCleDesBornes m_stCleDesBornes;
  // The kept item value when it stands for the parse key that the filter's
  // key names, else null.
  CItemData* __pclCleDesBornesDuFiltre() const;
  // Whether the kept item value stands for the parse key as it is now.
  bool __bCleDesBornesValable() const;
  CItemData* __pclCleParcoursGardee(const wchar_t* pszNom) const;
  // xSetQueryParseKey's test of a known key but for its name: the parse key
  // known among the item values of this series, under this count of their
  // changes and this locale.
  bool __bCleParcoursConnue() const;
  // xbCurrentRecordMatchFilter's general test.
  bool __xbCurrentRecordMatchFilter(CItemData* pclItem, bool bDansIntervalle);
  // The mark of the filter's key (ISQLFilter::nGetMarqueCle) whose
  // characters the parse key took or was found to have, known among the
  // item values, with that filter and that count of the parse key's writes;
  // 0: none. While they stand, the filter's key and the parse key have the
  // same characters: a join's inner side sets its key from the filter's at
  // each outer record, and its first bound compares them again.
  u64 m_nMarqueCleDuFiltre = 0;
  const ISQLFilter* m_piFiltreDeLaMarque = nullptr;
  u32 m_nEcrituresCleDuFiltre = 0;
  bool __bCleDuFiltreEnPlace() const;
  // xSetQueryParseKey of the filter's key and order, the mark noted.
  void __xSetQueryParseKeyDuFiltre();
  // xbFilter_SetNextBounds once the parse key is set and its item value
  // pclCle found, with a bound or at an edge: the key marked, the bound
  // laid as its key range; *ppclItem takes pclDonne.
  bool __xbBornesDeLaCle(CItemData* pclCle, const wchar_t* pszCle, ISQLInterval* piBorne, int eDirection,
                         u64 nOptions, CItemData* pclDonne, CItemData** ppclItem);
  std::wstring m_sFiltreTexte;  // what pszHFiltre answered last
  bool m_bFiltreActif = false;
  u32 m_nBorne = 0;
  // See DonneTestEnregistrement (pclCle null: none given).
  struct STTestDonne {
    const CItemData* pclCle = nullptr;
    const CRecord* pclRecord = nullptr;
    i64 nEnr = -1;
    bool bTrouve = true;
    bool bIntervalle = true;
  };
  STTestDonne m_stTestDonne;
  // Marks the item value as the browse key under the filter's bound, and
  // makes it the filtered item value.
  void __MarkFilteredBrowseKey(CItemData* pclItem, u64 nOptions, bool bCleFiltre);
  void __SetFilteredItem(CItemData* pclItem);
  // The access's own filter while a join filter replaces it (one
  // reference); kETAT2_FILTRE_JOINTURE says it is saved.
  static constexpr u8 kETAT2_FILTRE_JOINTURE = 0x80;
  ISQLFilter* m_piFiltreSauve = nullptr;
  const void* __pclActiveFilterProperty() const;
  CQueryRecCount* m_pclCompte = nullptr;
  CVJUnknown* m_pclPropriete = nullptr;
  CItemData* m_pclItemFiltre = nullptr;
  CItemData* m_pclItemFiltre2 = nullptr;
  std::vector<CItemData*> m_tabItemData;      // one use each
  std::vector<CItemData*> m_tabItemDataMemo;  // one use each
  std::vector<CItemData*> m_tabItemDataCle;   // one use each
  CNomsItemData m_clNomsItemData;  // by NAME, one use each
  u32 m_nSerieItemData = 0;  // see nGetSerieItemData
  CItemData* m_pclItemDataIdAuto = nullptr;   // one use
  std::wstring m_sAliasRequete;
  // The locale information m_sALIAS was made under (null: none known, the
  // form made again at the next alias given).
  const void* m_pLocaleALIAS = nullptr;
  bool m_bOuvertureAuto = false;
  // The alias is the name and its form the name's form, read from them
  // (m_sAliasRequete and m_sALIAS left empty): the name an access takes at
  // its making stands as its alias until one is given, and every access a
  // statement opens took two copies more of its name, blocks of the heap
  // past three characters, made and freed for that.
  bool m_bAliasDuNom = false;

 public:
  // ---- What the engine context's saved positions keep of the access: its
  // new-record mark put back by a restore, and the handle of the last
  // position the language saved (-1: none), which the old-syntax restore
  // takes.
  void SetNewRecordMark(bool b) { __Flag(m_byEtat2, kETAT2_NOUVEL_ENREGISTREMENT, b); }
  int nGetLastSavedPosition() const { return m_hDernierePosition; }
  void SetLastSavedPosition(int h) { m_hDernierePosition = h; }

 private:
  int m_hDernierePosition = -1;
};

}  // namespace vj
