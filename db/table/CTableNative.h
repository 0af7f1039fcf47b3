// CTableNative: a table served by a native-access driver (data type 13).
// The engine manager's driver registry gives the driver of the connection's
// provider; the driver makes an object for the table (INATable) through
// which every read and write goes. Positions, key values and counts are
// partly the driver's business: the table access of a native table
// (CTableAccessNative) hands them to these operations rather than running
// the generic ones.
//
// Every driver call runs inside the table's critical section with the one
// call context filled from the access in hand. A refusal raises the
// driver's last error (72326 with the driver's code and text); an engine
// error raised inside passes unchanged; any other failure is an internal
// error carrying the reference 71.n of the operation. Native writes go
// straight to the driver: no index, memo or integrity work of the engine.
#pragma once

#include <string>
#include <vector>

#include "db/table/CTableDisk.h"
#include "db/table/CTableGeneric.h"
#include "include/INAContext.h"

namespace vj {

class CItem;
class CNAQBConnectionDescription;
class CNAQBRecord;
class CRecordedPosition;
class CTableAccess;
class INADriver;
class INAError;
class INATable;
class ISQLFilter;
struct STNAValeur;

class CTableNative : public CTableDisk, public CTableGeneric {
 public:
  // The source type of the accesses to a native table.
  static constexpr int kSOURCE_NATIVE = 13;
  // Providers of the native connectors.
  static constexpr int kFOURNISSEUR_AS400 = 5;
  static constexpr int kFOURNISSEUR_XBASE = 6;
  static constexpr int kFOURNISSEUR_SANS_CONFLIT = 2;
  // Internal references of this kind's errors; the driver's refusals and
  // internal failures; a description the drivers cannot hold.
  static constexpr unsigned int kSOURCE = 71;
  static constexpr unsigned int kERREUR_PILOTE = 72326;
  static constexpr unsigned int kERREUR_ENUMERATION = 72817;
  // Options read: load, forward, lock kinds 1 to 3, generic search,
  // exact search, value in key form, passed to the driver.
  static constexpr u64 kOPT_CHARGE = 0x1;
  static constexpr u64 kOPT_AVANT = 0x2;
  static constexpr u64 kOPT_GENERIQUE = 0x1000;
  static constexpr u64 kOPT_EXACTE = 0x80000;
  static constexpr u64 kOPT_CLE_BRUTE = 0x1000000;
  static constexpr u64 kOPT_PILOTE = 0x80000000ull;
  // Record states of the driver; next operations.
  static constexpr u32 kNATIF_SUPPRIME = 0x80;
  static constexpr u32 kNATIF_BARRE = 0x40;
  static constexpr int kOP_ECRIT = 1;
  static constexpr int kOP_AJOUTE = 2;
  static constexpr int kOP_MODIFIE = 3;
  // The driver's code of a modification refused because the record is gone.
  static constexpr int kCODE_DISPARU = 9;

  CTableNative(const wchar_t* pszNom, int eMode, int eLockMethod);
  ~CTableNative() override;

  // Holds the description and the connection, gets the driver of the
  // connection's provider from the engine manager and has it make the
  // table's object (null: the driver's last error, or 71.45).
  void xInit(CTableManager* pclTableManager, CTableDesc* pclDesc, CNAQBConnectionDescription* pclConnexion,
             CDataAccessParameters* pclParametres, IVM* piVM) override;
  using CTable::xInit;

  // ---- Opening and closing.
  bool bIsOpen(CDataAccess* pclAccess) override;
  void xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword, u32 nOptions) override;
  void vxCloseBeforeOpen(CDataAccess* pclAccess) override;
  // Locks between connections are the driver's.
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int /*nContextID*/) override {}

  // ---- Reading.
  void xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) override;
  // Count options: 1 active, 2 crossed out, 4 deleted, 8 every state; none
  // answers 0 without asking the driver.
  i64 xllHNbEnr(CDataAccess* pclAccess, u32 nComptage, u64 nOptions) override;
  // 0x80 deleted (whatever else), else 0x40 crossed out, else active.
  int xeHEtat(CDataAccess* pclAccess, i64 n, u32 nOptions) override;
  int xnHVersion(CDataAccess* pclAccess) override;
  // The XBase connector only, on a key, when an estimate is asked: four
  // fifths of the active records (the first count those records, the
  // second 0).
  bool xbGetStatistic(CDataAccess* pclAccess, CItemData* pclCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle,
                      const void* pMin, u32 nMin, const void* pMax, u32 nMax, bool bMinInclus, bool bMaxInclus,
                      int eFormat) override;
  void xHAnnuleRecherche(CDataAccess* pclAccess, const wchar_t* pszItem) override;
  // Positions the key on the value through the driver (exact unless the
  // generic bit is set) and loads the record; the end-of-file exception
  // out of the table. The XBase connector searches the value on each
  // bound of the access's filter in turn until the record found lies in
  // the bound's range.
  void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille, u64 nOptions,
                   int eFormat) override;
  // A memo of the driver's current record: an item without value (by the
  // driver's null flag of its rank) gets no memo and is marked undefined;
  // otherwise the driver's bytes (none for a null value).
  void xReadItemMemo(CDataAccess* pclAccess, CRecord* pclRecord, const CItem* pclItem, u32 nMemo) override;
  // The driver's answers for the item; with the XBase connector and a
  // filter range, each also the engine's own.
  void xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                    u64 nOptions) override;
  // The memo of the current record, or of record n read for it (the
  // current one read again after) when the access numbers its records.
  void vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) override;
  // A generic record holding the description's default values.
  CRecordQB* vxpclNewDefaultRecord(u32 nOptions) override;
  // The first step of a browse under the key's range: a generic search of
  // its lower bound forward (First) or of its upper bound backward (Last),
  // then the following bounds of the access's filter while nothing is
  // found; true when found, the end-of-file exception without a record.
  bool xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  bool xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) override;
  // A browse step on the item's key through the driver; out of the table:
  // the end-of-file exception (after the next bounds of an active SQL
  // filter, which the access gives). The XBase connector judges the
  // record against the filter's range itself and goes on at the next
  // range's start when it lies out of it.
  void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) override;
  void xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                   i64* pnBouge) override;
  // The generic step: no load, lock type 1; -1 out of the table.
  void _vxIndexedRead(i64* pn, CDataAccess* pclAccess, const CItem* pclItem, CLastItemKeyBTree* pclEtat,
                      int eDirection, u32 nNombre, bool bDistinct, u32* pnNombre) override;
  // Positions: the driver's identifier is kept in the saved position's
  // first four bytes; a position without one goes nowhere.
  void xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                        u64 nOptions) override;
  void xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision, u32 nOptions) override;
  int xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 nOptions) override;
  // Without bounds the driver's filter of the item is deactivated; the
  // XBase connector filters a key itself (71027 on another item); the
  // others get the bounds as binary values. The item's name back.
  static constexpr unsigned int kERREUR_PAS_CLE = 71027;
  static constexpr unsigned int kERREUR_FILTRE_INTERNE = 72329;
  std::wstring xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                  int eFormat) override;
  // The filters of the language's filter function. The XBase connector
  // filters itself: a condition as the generic filter does, bounds on a
  // key only (71027 on another item). Other connectors get bounds without
  // a condition as the driver's bound filter; a condition for them needs
  // the driver's own parse of it, which this engine does not give (the
  // internal error of the base).
  std::wstring xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) override;
  std::wstring xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                          const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition, int nOptions,
                          bool bConvertir) override;
  void xHActiveFiltre(CDataAccess* pclAccess, CItemData* pclCle) override;
  void xHDesactiveFiltre(CDataAccess* pclAccess, CItemData* pclCle) override;
  // The generic search: exact or generic (the driver reads exactness from
  // the generic bit being clear), forward or not, value in key form or not.
  bool _xbIndexedSearch(i64* pn, CDataAccess* pclAccess, const CItem* pclItem, CLastItemKeyBTree* pclEtat,
                        const u8* pbyCle, u32 nCle, bool bEntiere, bool bConvertir, bool bAvant, u32 nRecherche,
                        u32 nForme, i64* pnSortie) override;

  // ---- Writing, locks and modes.
  void xHAjoute(CDataAccess* pclAccess, u64 nOptions) override;
  void xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  // With a provider other than 2 and an access that checks conflicts, the
  // stored record is compared first. A record the driver no longer holds
  // (code 9) raises 70408 with the original record and its deleted copy.
  void xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) override;
  void xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* pszReplication) override;
  void xHLibere(CDataAccess* pclAccess);
  int xeHBloqueNumEnr(CDataAccess* pclAccess, i64 n, int eType) override;
  void xHDebloqueNumEnr(CDataAccess* pclAccess, i64 n) override;
  int xeHBloqueFichier(CDataAccess* pclAccess, int eType);
  void xHDebloqueFichier(CDataAccess* pclAccess);
  // Nothing on the driver side up to its interface version 6.
  void xHInterditModif(CDataAccess* pclAccess, bool b) override;
  void xHFinInterditModif(CDataAccess* pclAccess) override;
  int xeSetMode(unsigned int nCtx, int eMode, int eLockMethod) override;
  // A description with enumeration or combination items: 72817.
  void xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                  const wchar_t* pszReplication) override;
  void xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres) override;
  void xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nOptions) override;
  void xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions) override;
  void vxFreeNativeCache(CDataAccess* pclAccess) override;

  // ---- Properties. The directory: the connection's database (its
  // directory part for the provider 13) as a full path without its final
  // separator ("." when empty); the file: for provider 13 the database's
  // file name, for the XBase connector the table name's, otherwise the
  // table name without its directory; no generation number (0).
  static constexpr int kFOURNISSEUR_FICHIERS = 13;
  bool vbGetPropDirectory(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;
  bool vbGetPropFile(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;
  bool vbGetPropGenerationNumber(CDataAccess* pclAccess, int nIndice, CAny* pclValeur, CXError* pclErreur) override;

  // ---- What the native table access hands over.
  // Moves the access n records along the key (the count moved comes back
  // in *pn).
  virtual void xTableVirtualMove(CTableAccess* pclAccess, CItemData* pclCle, i64* pn, u32 eGenre,
                                 CRecordedPosition* pclPosition);
  virtual bool bTableVirtualMoveSupported();
  // Whether two positions of one key stand on the same place (true when
  // either holds no identifier of the driver).
  virtual bool xbCompareTablePosition(CTableAccess* pclAccess, CRecordedPosition* pclA, CRecordedPosition* pclB);
  virtual bool xbNbEnrNeedParse(CTableAccess* pclAccess, const wchar_t* pszCle);
  // Completes a key position the access saved with what the driver keeps
  // of its place.
  virtual void xHSauvePosition(CTableAccess* pclAccess, CItemData* pclCle, CRecordedPosition* pclPosition,
                               u32 nOptions);
  // Frees what the driver keeps for one key position.
  virtual void xHLiberePosition(CTableAccess* pclAccess, CRecordedPosition* pclPosition);
  // A composed key's value from its components' values: built by the
  // driver for provider 6 from interface version 7 on, else by the access.
  virtual void xHConstruitValCle(CTableAccess* pclAccess, CAny* pclSortie, CItemData* pclItem, u32 nNombre,
                                 CAny** ppclValeurs, bool bFlag);
  // The key value of a value of the item into *ppby (null: allocated with
  // new[] at *pnTaille bytes, the item's key size when 0). Provider 6: as the
  // driver keys it; other providers: the value's bytes unchanged.
  void vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur, u32* pnTaille,
                           u16 wCle, u32 nFlags);
  // The key value of the item in a record: provider 6 gives the record to
  // the driver, which keys it; others copy the item's bytes from it.
  void vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, CRecord* pclRecord);
  // The key the driver designates for browsing; null when none.
  virtual const CItem* pclGetDesignatedKey() const { return nullptr; }
  CNAQBConnectionDescription* vpclGetNAQBConnectionDescription() const override { return m_pclConnexion; }
  // The provider of the table's connection description.
  virtual int eGetProvider() const;

  // The driver table's interface version (0 without one).
  u32 nGetDriverVersion() const;

 protected:
  // For the kinds that stand in for this one with their own data type.
  CTableNative(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod);
  // A table whose driver object was made elsewhere (the rows of a native
  // query): the description, the connection (one reference taken), the
  // driver (given back by the table) and its object (released by the
  // table) held as xInit holds its own.
  void _xInitNative(CTableDesc* pclDesc, CNAQBConnectionDescription* pclConnexion, INADriver* piDriver,
                    INATable* piTable);

 public:
  // The driver's refusal as the engine's error: 72326 with the driver's
  // code and text, the connection's name, and the internal reference
  // nSource.nReference.
  [[noreturn]] static void _gxThrowError(const INAError* piErreur, const CNAQBConnectionDescription* pclConnexion,
                                         unsigned int nSource, unsigned int nReference);

 private:
  // The call context filled from the access (its context number and the
  // number of the native query it reads, 0 for a table).
  const INAContext* __pstContexte(const CDataAccess* pclAccess);
  INATable* __xpiTable() const;
  // The driver's last error raised; an internal failure with 71.n.
  [[noreturn]] void __xThrowNative(unsigned int nReference) const;
  // The SQL library's filter of the condition for the access (one
  // reference for the caller; none without a condition): an engine error
  // passes, another failure is 72329.
  static ISQLFilter* _piParseFilter(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions);
  // The driver's bound filter on the item between the two values, each
  // made the item's value (a null pointer: no bound), with the filter of a
  // condition (may be null); its failure raised at reference nReference.
  void __xFiltreBornes(CDataAccess* pclAccess, const CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                       const void* pMax, u32 nMax, bool bMaxInclus, void* piFiltre, unsigned int nReference);
  [[noreturn]] void __xThrowFatal(unsigned int nReference) const;
  // An engine error passes; anything else becomes the internal failure.
  template <class F>
  auto __xAppel(unsigned int nReference, F&& f) -> decltype(f());
  // The driver's current record into the record (null: the access's
  // current one), its state and values; the driver's buffer released on
  // every path.
  void _xUpdateRecordFromNative(CDataAccess* pclAccess, bool bCharge, CRecord* pclRecord);
  // The record (null: the access's current one) and its changed memos into
  // the driver's buffer.
  void _xUpdateRecordToNative(CDataAccess* pclAccess, CRecord* pclRecord);
  void _xUpdateMemoToNative(CDataAccess* pclAccess, CRecord* pclRecord);
  void __xSetNextOperation(int eOperation);
  void __xCheckModificationConflict(CDataAccess* pclAccess, i64 n);
  // The driver's key of the value given (none: of the record given),
  // copied into *ppby as vxCalculateKeyValue says; the driver's buffer is
  // given back to it.
  void __vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                             u32* pnTaille, u16 wCle, u32 nFlags);
  // The XBase connector's search: on each bound of the access's filter in
  // turn until the record found lies in the bound's range; the end of the
  // table (or no record at all) is the end-of-file exception.
  void __xRechercheXBase(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                         u64 nOptions);
  // The XBase connector's record loaded by a search goes into a record of
  // its own; loaded, its key becomes the key state's current key.
  bool __xbIndexedSearch(CDataAccess* pclAccess, CItemData* pclItem, const void* pValeur, u32 nTaille, int eLock,
                         int* peAvant, u64 nOptions);
  // The driver's current record loaded (or only numbered): the XBase
  // connector's into a record the access takes as its next current one.
  void __xLoadCurrent(CDataAccess* pclAccess, bool bCharge);
  // The key state of the item moves onto the access's current record and,
  // loaded, on a key, takes its key value.
  void __xNoteBrowseKey(CDataAccess* pclAccess, CItemData* pclItem, bool bCharge);
  // The XBase connector's browse step after the driver's move: judged
  // against the filter's range, the next bounds while it is out of it; the
  // record number reached (the end-of-file exception without one).
  i64 __xnLitXBase(CDataAccess* pclAccess, CItemData* pclCle, int* peDirection, u64 nOptions, bool bDehors);
  static void __ReleaseBuffer(CNAQBRecord* pcl);
  // From the driver's interface version 12, the driver is told the name of
  // the access that opens or creates the table.
  void __xNommeAcces(CDataAccess* pclAccess);
  bool __xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, const std::vector<u8>& tabBorne,
                              u64 nOptions, int* peAvant);
  // After a move: the item's out-of-file and found answers into the
  // access, then the record loaded.
  void __xApresPosition(CDataAccess* pclAccess, const wchar_t* pszItem, unsigned int nReference);
  void __xRefuseEnumerations() const;

  INADriver* m_piDriver = nullptr;
  INATable* m_piTable = nullptr;
  CNAQBConnectionDescription* m_pclConnexion = nullptr;
  INAContext m_stContexte;
  std::wstring m_sIdentification;
  int m_eModeCreation = 0;
};

}  // namespace vj
