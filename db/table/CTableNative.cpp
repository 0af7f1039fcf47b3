/*
 * Carries the engine's table operations over to a driver's INATable and brings the results back as
 * engine records, states and exceptions. An operation typically takes the table's section, fills
 * the shared m_stContexte for the access, calls the driver inside __xAppel and turns a false
 * answer into an error built from the driver's last error. Driver calls that follow within the
 * same operation reuse m_stContexte as it stands, so the section has to be held throughout. Record
 * bytes, null flags and memos pass through the driver's CNAQBRecord in both directions. The XBase
 * provider takes paths of its own for searches, browses, filters and key values, where the
 * engine's filter ranges are applied on top of the driver's answers. xInit or _xInitNative must
 * have run first, since the driver, its table and the connection are taken there.
 */
#include "db/table/CTableNative.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordedPosition.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableAccessNative.h"
#include "db/tables/CTableDesc.h"
#include "include/CNAQBRecord.h"
#include "include/INADriver.h"
#include "include/INATable.h"
#include "include/ISQLFilter.h"
#include "include/ITableManager.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/CXYString.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

// The lock type of the options: 1, 2, 3 for bits 3, 4, 5, else 0.
int nTableNativeVerrou(u64 nOptions) {
  // The lowest of the three bits wins when several are set: options 0x18 give 1, not 2. Bits
  // outside 0x38 have no effect on the lock.
  if ((nOptions & 0x8) != 0) return 1;
  if ((nOptions & 0x10) != 0) return 2;
  if ((nOptions & 0x20) != 0) return 3;
  return 0;
}

// The driver's mode word: 0x4000 for bit 31, plus 1 for bit 3.
u32 nTableNativeMode(u64 nOptions) {
  // Options 0x80000008 give 0x4001. Callers that hold their options in 32 bits still reach bit 31,
  // because an unsigned value widens with zeros. Bit 3 counts twice over: here as mode 1 and in
  // nTableNativeVerrou as lock 1.
  return ((nOptions & CTableNative::kOPT_PILOTE) != 0 ? 0x4000u : 0u) | ((nOptions & 0x8) != 0 ? 1u : 0u);
}

// The open or creation mode code: access 0 gives 1, -1 gives 0, else 3.
int nTableNativeCodeMode(int eAcces) { return eAcces == 0 ? 1 : eAcces == -1 ? 0 : 3; }

}  // namespace

// Nothing is asked of a driver yet. The object holds no table until xInit or _xInitNative has run,
// and __xpiTable raises an error in the meantime.
CTableNative::CTableNative(const wchar_t* pszNom, int eMode, int eLockMethod)
    : CTableDisk(pszNom, kSOURCE_NATIVE, eMode, eLockMethod) {}

// Same as above, except that the caller chooses the data type handed to the base instead of
// kSOURCE_NATIVE.
CTableNative::CTableNative(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod)
    : CTableDisk(pszNom, eDataType, eMode, eLockMethod) {}

// Gives back what xInit or _xInitNative took. Each pointer is tested because initialisation may
// have stopped halfway, leaving the later ones unset.
CTableNative::~CTableNative() {
  // The table goes before its driver, since the driver is what made it in xInit.
  if (m_piTable != nullptr) m_piTable->Release();
  // The driver was obtained through the manager's table of drivers and goes back the same way,
  // which needs the manager to be still there at shutdown.
  if (m_piDriver != nullptr && gpclQBManager != nullptr) gpclQBManager->clGetDrivers().ReleaseDriver(m_piDriver);
  if (m_pclConnexion != nullptr) m_pclConnexion->Release();
}

// Ties the table to a connection, finds the driver of that connection's provider and has it make
// the table object. What has been stored when a step throws is given back by the destructor.
void CTableNative::xInit(CTableManager* /*pclTableManager*/, CTableDesc* pclDesc,
                         CNAQBConnectionDescription* pclConnexion, CDataAccessParameters* /*pclParametres*/,
                         IVM* /*piVM*/) {
  CSectionTable cs(this);
  CTable::xInit(pclDesc);
  // A connection given by the caller comes first; the description's own serves when none is given.
  if (pclConnexion == nullptr && pclDesc != nullptr) pclConnexion = pclDesc->pclGetConnection();
  // Tested before the connection is stored, so a refusal here leaves no reference to give back.
  if (pclConnexion == nullptr || gpclQBManager == nullptr) __xThrowFatal(45);
  m_pclConnexion = pclConnexion;
  // Balanced by the Release in the destructor, so the connection outlives this table's use of it.
  m_pclConnexion->AddRef();
  // Shared under the table name followed by the connection's identification.
  m_sIdentification = std::wstring(pszGetName()) + m_pclConnexion->pszGetIdentification();
  // The string passed is the one held in m_sIdentification, a member, so its characters stay valid
  // after this method returns.
  SetIdentification(m_sIdentification.c_str());
  // The provider's code chooses the driver library, and the manager's table of drivers answers
  // with the driver for that number.
  m_piDriver = gpclQBManager->clGetDrivers().xpiGetDriver(
      CHashNativeDriver::nGetNumNativeDll(m_pclConnexion->eGetProvider()));
  // Without a description the driver is told a record size of 0 and 0 items.
  m_piTable = m_piDriver->piNewTable(pszGetName(), m_pclConnexion->pszGetConnectionDataBase(),
                                     pclDesc != nullptr ? pclDesc->nGetDiskRecordSize() : 0,
                                     pclDesc != nullptr ? static_cast<u32>(pclDesc->nGetNumItems()) : 0);
  // The driver may decline to make a table. The driver and the connection are held by now, and the
  // destructor gives them back.
  if (m_piTable == nullptr) __xThrowFatal(45);
}

// Counterpart of xInit for a driver and a table that already exist: this object takes both over
// and releases them in its destructor. Unlike xInit, it does not fall back on the description's
// connection.
void CTableNative::_xInitNative(CTableDesc* pclDesc, CNAQBConnectionDescription* pclConnexion, INADriver* piDriver,
                                INATable* piTable) {
  CSectionTable cs(this);
  // Held first: the destructor gives them back whatever fails below.
  m_piDriver = piDriver;
  m_piTable = piTable;
  // The two pointers are stored above this test, so the caller has nothing to release even when
  // the connection is refused.
  if (pclConnexion == nullptr) __xThrowFatal(45);
  m_pclConnexion = pclConnexion;
  m_pclConnexion->AddRef();
  CTable::xInit(pclDesc);
  m_sIdentification = std::wstring(pszGetName()) + m_pclConnexion->pszGetIdentification();
  SetIdentification(m_sIdentification.c_str());
}

// Raises a driver's error outside any table: the source, the reference and the connection all come
// from the caller, and no table name is added. It does not return. A missing error object shows as
// code 0 with an empty text.
void CTableNative::_gxThrowError(const INAError* pi, const CNAQBConnectionDescription* pclConnexion,
                                 unsigned int nSource, unsigned int nReference) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_PILOTE);
  QBAddReferenceIE(&cl, nSource, nReference);
  // The wide-string formats need a real pointer, hence the empty strings put in place of null
  // ones.
  cl.AddDebugMessagePrintf(L"driver error %d: %ls (connection <%ls>)", pi != nullptr ? pi->nGetCode() : 0,
                           pi != nullptr && pi->pszGetMessage() != nullptr ? pi->pszGetMessage() : L"",
                           pclConnexion != nullptr ? pclConnexion->pszGetName() : L"");
  throw cl;
}

// Gives 0 until a connection is held, so the provider tests below can be made on a table not yet
// initialised.
int CTableNative::eGetProvider() const { return m_pclConnexion != nullptr ? m_pclConnexion->eGetProvider() : 0; }

// Version 0, given when there is no table object, falls under the thresholds tested below: the
// optional operations then return without calling a driver.
u32 CTableNative::nGetDriverVersion() const { return m_piTable != nullptr ? m_piTable->nGetVersion() : 0; }

// Fills the one context the table owns and returns its address. Later driver calls of the same
// operation pass &m_stContexte directly, so this must run first, and with the section held, or
// they would speak for the access of an earlier operation. A null access gets the native access id
// 0.
const INAContext* CTableNative::__pstContexte(const CDataAccess* pclAccess) {
  m_stContexte.nIdContexte = CDataAccess::s_nGetContextID(pclAccess);
  m_stContexte.nIdAccesNatif = pclAccess != nullptr ? pclAccess->vdwGetNativeAccessId() : 0;
  return &m_stContexte;
}

// The gate to the driver: a table without its driver object raises an error here instead of a null
// pointer being followed further on.
INATable* CTableNative::__xpiTable() const {
  if (m_piTable == nullptr) xThrowError(kSOURCE, 45, kERREUR_PILOTE);
  return m_piTable;
}

// Raises the error the driver holds for its last call, so it has to be called straight after the
// call that failed, before another one replaces that error. The reference number tells the failing
// operations apart, and the table's name is added. It does not return.
void CTableNative::__xThrowNative(unsigned int nReference) const {
  const INAError* pi = m_piTable != nullptr ? m_piTable->piGetLastError() : nullptr;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_PILOTE);
  QBAddReferenceIE(&cl, kSOURCE, nReference);
  cl.AddDebugMessagePrintf(L"driver error %d: %ls", pi != nullptr ? pi->nGetCode() : 0,
                           pi != nullptr && pi->pszGetMessage() != nullptr ? pi->pszGetMessage() : L"");
  cl.AddInfo(CXError::EIT_PATHFIC, pszGetName());
  throw cl;
}

// Used where the driver has no error to give: a missing object on the engine's side, or a foreign
// exception caught by __xAppel. It does not return.
void CTableNative::__xThrowFatal(unsigned int nReference) const {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_PILOTE);
  QBAddReferenceIE(&cl, kSOURCE, nReference);
  cl.AddDebugMessageNoFormat(L"##InternalError##");
  cl.AddInfo(CXError::EIT_PATHFIC, pszGetName());
  throw cl;
}

// Runs a driver operation and returns its result, letting out engine errors as they are and
// turning everything else into the internal error of the given reference. Callers therefore see
// one family of exceptions, whatever the driver throws.
template <class F>
auto CTableNative::__xAppel(unsigned int nReference, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const CXError&) {
    // Rethrown without a copy, so the exact type is kept. _xbIndexedSearch and
    // __xbBeginFilteredParse rely on it: they catch CXException_EOF around this wrapper.
    throw;
  } catch (...) {
    // A std::bad_alloc thrown in the operation ends here as well, as the internal error. Since
    // __xThrowFatal throws, this branch has no value to return.
    __xThrowFatal(nReference);
  }
}

// Gives back a record buffer obtained from bGetRecord. The reference is dropped first in both
// cases; the object is then deleted only if bRelease says so and the driver does not own it. It is
// the deleter of the guards around bGetRecord.
void CTableNative::__ReleaseBuffer(CNAQBRecord* pcl) {
  if (pcl != nullptr && pcl->bRelease() && !pcl->bOwnedByDriver()) delete pcl;
}

// Stops at the first item of an enumeration or combination type and raises an error naming the
// table. It runs before the driver is called, so a refused table is neither opened nor created.
// Without a description there is nothing to check.
void CTableNative::__xRefuseEnumerations() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return;
  for (int i = 0; i < pclDesc->nGetNumItems(); ++i) {
    const CItem* pclItem = pclDesc->pclGetItem(i);
    if (pclItem->m_nType == CItem::TYPE_ENUMERATION || pclItem->m_nType == CItem::TYPE_COMBINAISON)
      xThrowError(kSOURCE, 4, kERREUR_ENUMERATION, pszGetName());
  }
}

// ---- Opening and closing.

void CTableNative::__xNommeAcces(CDataAccess* pclAccess) {
  INATable* pi = __xpiTable();
  // Drivers up to version 11 are left alone, as is a call without an access.
  if (pi->nGetVersion() <= 11 || pclAccess == nullptr) return;
  // The name is given before the open or the creation that follows in the callers, so that the
  // driver knows it by then.
  if (!pi->bSetDataAccessName(__pstContexte(pclAccess), pclAccess->vpszGetName())) __xThrowNative(54);
}


// The question is put for one access: the answer depends on the context built from it, not on the
// table object alone.
bool CTableNative::bIsOpen(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  return __xAppel(36, [&] { return __xpiTable()->bIsOpen(__pstContexte(pclAccess)); });
}

// Opens the table for an access, after refusing item types the driver is not given. The mode that
// was really used is remembered for the opens to come.
void CTableNative::xHOuvre(CDataAccess* pclAccess, IXStream::eACCESS eAccess, const wchar_t* pszPassword,
                           u32 /*nOptions*/) {
  CSectionTable cs(this);
  __xRefuseEnumerations();
  int eMode = eAccess;
  // A table created or opened earlier with access 2 is opened again with 2 when 0 is asked. The
  // driver then receives code 3; without this line it would receive 1.
  if (eMode == 0 && m_eModeCreation == 2) eMode = 2;
  __xAppel(54, [&] {
    __xNommeAcces(pclAccess);
    if (!__xpiTable()->bOpen(__pstContexte(pclAccess), nTableNativeCodeMode(eMode), pszPassword)) __xThrowNative(54);
  });
  // Reached only when the driver has accepted, so a failed open leaves the remembered mode as it
  // was.
  m_eModeCreation = eMode;
}

// Ends the driver's opening for this access alone. The table object and the connection stay held
// and can serve the next open.
void CTableNative::vxCloseBeforeOpen(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  __xAppel(5, [&] {
    if (!__xpiTable()->bClose(__pstContexte(pclAccess))) __xThrowNative(5);
  });
}

// ---- Reading.

void CTableNative::_xUpdateRecordFromNative(CDataAccess* pclAccess, bool bCharge, CRecord* pclRecord) {
  // Brings the driver's current record into an engine record: number first, then state, null flags
  // and values. The driver must already stand on the record.
  INATable* pi = __xpiTable();
  const INAContext* pst = __pstContexte(pclAccess);
  // A null record means the access's current one; __xLoadCurrent and the conflict check pass a
  // record of their own to leave that one untouched.
  if (pclRecord == nullptr) pclRecord = pclAccess->vpclGetCurrentRecord();
  if (pclRecord == nullptr) __xThrowFatal(17);
  const i64 n = pi->llGetCurrentRecNum(pst);
  // Without loading, or when XBase stands on no record (-1), the number alone is noted and the
  // former values stay. For another provider, -1 does not stop the load.
  if (!bCharge || (n == -1 && eGetProvider() == kFOURNISSEUR_XBASE)) {
    pclRecord->m_llNumero = n;
    return;
  }
  u32 nEtat = 0;
  if (!pi->bGetRecordState(pst, n, &nEtat)) __xThrowNative(35);
  CNAQBRecord* pclNatif = nullptr;
  // An answer of success without a buffer counts as a failure too.
  if (!pi->bGetRecord(pst, &pclNatif) || pclNatif == nullptr) __xThrowNative(33);
  // Gives the buffer back on every way out, the throws below included.
  std::unique_ptr<CNAQBRecord, void (*)(CNAQBRecord*)> pclGarde(pclNatif, &CTableNative::__ReleaseBuffer);
  // Null flags: the driver's when the access keeps them (no more than both
  // sides hold), else every value present.
  u8* pbyNuls = pclRecord->vpbyGetNullValuesFlags();
  const u32 nNuls = pclRecord->vdwGetNullValuesSize();
  if (pbyNuls != nullptr && nNuls > 0) {
    // All bits set means all values present, which is what stays when the access does not support
    // nulls.
    std::memset(pbyNuls, 0xFF, nNuls);
    if (pclAccess->bNullSupported()) {
      // With 4 flag bytes in the record and 2 in the driver's buffer, 2 are copied and the last 2
      // keep 0xFF, that is, values present.
      const u32 nCopie = std::min(nNuls, pclNatif->nGetFlagFieldSize());
      if (nCopie > 0) std::memcpy(pbyNuls, pclNatif->pbyGetNullValuesFlags(), nCopie);
    }
  }
  // The copy of the values belongs to the native access, which knows how its record is laid out;
  // an access of another kind cannot be served and ends in the internal error.
  auto* pclNative = dynamic_cast<CTableAccessNative*>(pclAccess);
  if (pclNative == nullptr) __xThrowFatal(17);
  pclNative->xUpdateRecordFromNative(pclNatif, pclRecord, n, nEtat);
  // Takes kMEMO_LU_FICHIER off each memo entry and keeps its other bits. The mark was set for the
  // record loaded before and would otherwise carry over to this one.
  for (u32 i = 0; i < pclRecord->nGetMemoCount(); ++i) {
    const CRecord::stMEMODEFINE* pstMemo = pclRecord->pstGetMemoDefine(i);
    pclRecord->SetMemoDefine(i, static_cast<u8>(pstMemo->byFlags & ~CRecord::kMEMO_LU_FICHIER));
  }
}

// Reads record n under the given lock and makes it the access's current one. The number 0 skips
// the out-of-table test and loads the record the driver stands on.
void CTableNative::xHLit(CDataAccess* pclAccess, i64 n, u64 /*nOptions*/, int eLock, int* peAvant) {
  CSectionTable cs(this);
  __xAppel(18, [&] {
    INATable* pi = __xpiTable();
    if (!pi->bReadNum(__pstContexte(pclAccess), n, eLock, peAvant)) __xThrowNative(18);
    if (n != 0) {
      // Preset to outside, so a driver that leaves the answer unset ends in the end-of-table
      // exception and not in a load.
      bool bDehors = true;
      if (!pi->bOutOfFile(&m_stContexte, L"", &bDehors)) __xThrowNative(18);
      // Thrown ahead of the load, so the access keeps the values it had.
      if (bDehors) throw CXException_EOF(&gstMyModuleInfo7);
    }
    _xUpdateRecordFromNative(pclAccess, true, nullptr);
  });
}

// Counts records by state, the kinds to count being given as bits of nComptage.
i64 CTableNative::xllHNbEnr(CDataAccess* pclAccess, u32 nComptage, u64 nOptions) {
  // Bit 3 asks for all three kinds and overrides the others: 8 gives 0x70. Otherwise the three low
  // bits move up by four: 1 gives 0x10 and 5 gives 0x50.
  const u32 nMasque = (nComptage & 8) != 0 ? 0x70u : (nComptage & 7) * 16;
  // No kind asked means a count of 0, answered without the section or the driver.
  if (nMasque == 0) return 0;
  CSectionTable cs(this);
  return __xAppel(25, [&] {
    i64 n = 0;
    if (!__xpiTable()->bCount(__pstContexte(pclAccess), &n, nMasque, nTableNativeMode(nOptions))) __xThrowNative(25);
    return n;
  });
}

// Reduces the driver's state bits to one of the engine's three states. It reads the state alone
// and loads no record.
int CTableNative::xeHEtat(CDataAccess* pclAccess, i64 n, u32 /*nOptions*/) {
  CSectionTable cs(this);
  return __xAppel(27, [&] {
    u32 nEtat = 0;
    if (!__xpiTable()->bGetRecordState(__pstContexte(pclAccess), n, &nEtat)) __xThrowNative(27);
    // Deleted is tested before crossed out, so a record carrying both bits is reported as deleted.
    if ((nEtat & kNATIF_SUPPRIME) != 0) return static_cast<int>(CRecord::ETAT_SUPPRIME);
    if ((nEtat & kNATIF_BARRE) != 0) return static_cast<int>(CRecord::ETAT_BARRE);
    return static_cast<int>(CRecord::ETAT_ACTIF);
  });
}

// Asks the driver for the number it keeps for this access's table. It is a different value from
// nGetDriverVersion, which decides the calls a driver can take.
int CTableNative::xnHVersion(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  return __xAppel(26, [&] {
    int n = 0;
    if (!__xpiTable()->bGetVersionNumber(__pstContexte(pclAccess), &n)) __xThrowNative(26);
    return n;
  });
}

// Gives a rough estimate instead of measuring: the bounds are not looked at, so any range on the
// key gets the same answer. False, with the outputs untouched, means that no estimate is offered.
bool CTableNative::xbGetStatistic(CDataAccess* pclAccess, CItemData* pclCle, i64* pnEnr, i64* pnDoublons,
                                  i64* pnIntervalle, const void* /*pMin*/, u32 /*nMin*/, const void* /*pMax*/,
                                  u32 /*nMax*/, bool /*bMinInclus*/, bool /*bMaxInclus*/, int /*eFormat*/) {
  if (eGetProvider() != kFOURNISSEUR_XBASE || pclCle == nullptr || pclCle->pclGetItem() == nullptr ||
      !pclCle->pclGetItem()->bIsKey() || pnIntervalle == nullptr)
    return false;
  // The count takes kind 1 only, which is mask 0x10. The range is put at four fifths of it in
  // whole numbers: 100 records give 80, and 7 give 28 / 5 = 5.
  const i64 n = xllHNbEnr(pclAccess, 1, 0);
  *pnIntervalle = n * 4 / 5;
  if (pnEnr != nullptr) *pnEnr = n;
  if (pnDoublons != nullptr) *pnDoublons = 0;
  return true;
}

// Ends the driver's search on an item. The engine's own probing searches call it once they have
// read their result. A null name goes to the driver as an empty one.
void CTableNative::xHAnnuleRecherche(CDataAccess* pclAccess, const wchar_t* pszItem) {
  CSectionTable cs(this);
  __xAppel(47, [&] {
    if (!__xpiTable()->bCancelSearch(__pstContexte(pclAccess), pszItem != nullptr ? pszItem : L""))
      __xThrowNative(47);
  });
}

// Brings the browse state of an item level with the record just reached: its number, and its key
// value when the record was loaded.
void CTableNative::__xNoteBrowseKey(CDataAccess* pclAccess, CItemData* pclItem, bool bCharge) {
  const CItem* pcl = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
  // Other kinds of state, or none, give null here and are left alone.
  auto* pclEtat = pclItem != nullptr ? dynamic_cast<CLastItemKeyBTree*>(pclItem->pclGetLastItem()) : nullptr;
  CRecord* pclRecord = pclAccess->vpclGetCurrentRecord();
  if (pclEtat == nullptr || pclRecord == nullptr) return;
  // The state moves onto the driver's record: what it knew of the former
  // one no longer holds.
  pclEtat->SetRecNum(pclRecord->m_llNumero);
  // The key is worked out from the record's bytes. If they were not loaded, they still belong to
  // another record and would give a key that does not match the new number.
  if (!bCharge || pcl == nullptr || !pcl->bIsKey() || pclRecord->m_llNumero == -1) return;
  // The key is built in the access's character set. When none can be built, the state keeps the
  // number alone.
  const u8* p = pclRecord->vxpGetKeyValueEx(static_cast<int>(pclAccess->vxdwGetCharset()), pclAccess, pcl);
  if (p != nullptr) pclEtat->xSetValue(p, const_cast<CItem*>(pcl)->nGetKeySize());
}

// Loads the record found by a search. The access's current record is written over in the plain
// case, and left intact for an XBase load through a table access.
void CTableNative::__xLoadCurrent(CDataAccess* pclAccess, bool bCharge) {
  auto* pclTableAccess = dynamic_cast<CTableAccess*>(pclAccess);
  if (!bCharge || eGetProvider() != kFOURNISSEUR_XBASE || pclTableAccess == nullptr) {
    _xUpdateRecordFromNative(pclAccess, bCharge, nullptr);
    return;
  }
  // The XBase connector's record goes into a record of its own, which the
  // access takes as its current one once the operation is over: until
  // then its current record is still the one before.
  CRecordQB* pcl = CTable::xpclNewRecord(pclGetTableDesc(), kSOURCE_NATIVE);
  if (pcl == nullptr) __xThrowFatal(17);
  // Drops this method's own reference on every way out, a failed load included.
  std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclGarde(pcl, [](CRecordQB* p) { p->dwRelease(); });
  _xUpdateRecordFromNative(pclAccess, true, pcl);
  // Handed over once the load has succeeded: if the load throws, the access is not given a
  // half-filled record.
  pclTableAccess->vSetNextCurrentRecord(pcl);
}

namespace {

// A value as the driver takes it: its type and a copy of its bytes; a null
// value stays null.
void TableNativeValeur(const CAny& cl, std::vector<u8>* ptab, STNAValeur* pst) {
  // The descriptor is left as it was constructed, which is the null value its callers pass on.
  if (cl.bEstNull()) return;
  unsigned long n = 0;
  // Answers of 100 and above are failures. A size that cannot be had counts as 0, and the value
  // goes to the driver as present but empty.
  if (cl.pclGetKind()->nGetDataSize(&n) >= 100) n = 0;
  ptab->resize(n);
  if (n != 0 && cl.pclGetKind()->nFillDataBuffer(ptab->data()) >= 100) ptab->clear();
  pst->eType = static_cast<u32>(cl.nGetTypeCode());
  pst->bNul = false;
  // The descriptor points into *ptab and owns nothing: the vector must stay alive and unchanged
  // until the driver has been called.
  pst->pby = ptab->empty() ? nullptr : ptab->data();
  pst->nTaille = static_cast<u32>(ptab->size());
}

// The value of a search for the driver. In key form it goes as its bytes
// (a binary value no longer than the key); otherwise the item makes its
// value of the bytes given, so that the driver gets a value of the item's
// type and not the caller's buffer.
void TableNativeValeurRecherche(const CItemData* pclItem, const void* pValeur, u32 nTaille, u64 nOptions,
                                std::vector<u8>* ptab, STNAValeur* pst) {
  // A missing value leaves the descriptor null, which is how a search from an empty filter bound
  // reaches the driver.
  if (pValeur == nullptr) return;
  const CItem* pclDescItem = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
  // Also taken when there is no item to convert with: the bytes then go as they are.
  if ((nOptions & CTableNative::kOPT_CLE_BRUTE) != 0 || pclDescItem == nullptr) {
    const u32 nCle = pclDescItem != nullptr ? const_cast<CItem*>(pclDescItem)->nGetKeySize() : 0;
    pst->eType = STNAValeur::kTYPE_BINAIRE;
    pst->bNul = false;
    // Points at the caller's own buffer, without a copy, so that buffer must last through the
    // driver call.
    pst->pby = static_cast<const u8*>(pValeur);
    // A 16-byte value on a 10-byte key is cut to 10. A key size of 0 means unknown and leaves the
    // length alone.
    pst->nTaille = nCle != 0 ? std::min(nTaille, nCle) : nTaille;
    return;
  }
  // The CAny ends with this function, but its bytes have been copied into *ptab by then.
  CAny cl;
  pclItem->SetCAny(&cl, pValeur, nTaille);
  TableNativeValeur(cl, ptab, pst);
}

// A bound for the driver: the item's value made of the bytes given (the
// value the item would hold), not the caller's buffer; none stays null.
void TableNativeBorne(const CItemData* pclItem, const void* pValeur, u32 nTaille, std::vector<u8>* ptab,
                      STNAValeur* pst) {
  // A side without a bound keeps the null descriptor, and the driver still receives a pointer to
  // it.
  if (pValeur == nullptr) return;
  // Without an item the bytes go as a binary value, uncut, and still in the caller's buffer.
  if (pclItem == nullptr || pclItem->pclGetItem() == nullptr) {
    pst->eType = STNAValeur::kTYPE_BINAIRE;
    pst->bNul = false;
    pst->pby = static_cast<const u8*>(pValeur);
    pst->nTaille = nTaille;
    return;
  }
  CAny cl;
  pclItem->SetCAny(&cl, pValeur, nTaille);
  TableNativeValeur(cl, ptab, pst);
}

}  // namespace

// The search shared by the engine's search methods. It positions the driver, throws
// CXException_EOF when that leads out of the table, loads the record if asked, and returns whether
// the value was found. The item data must not be null, and the caller holds the section and wraps
// the call in __xAppel.
bool CTableNative::__xbIndexedSearch(CDataAccess* pclAccess, CItemData* pclItem, const void* pValeur, u32 nTaille,
                                     int eLock, int* peAvant, u64 nOptions) {
  const bool bXBase = eGetProvider() == kFOURNISSEUR_XBASE;
  const CLastItem* pclEtat = pclItem->pclGetLastItem();
  // Under a filter range the XBase connector's record is loaded, to be
  // judged against the range.
  if (bXBase && pclEtat != nullptr && pclEtat->bFilterActive()) nOptions |= kOPT_CHARGE;
  const CItem* pclDescItem = pclItem->pclGetItem();
  const wchar_t* pszItem = pclDescItem != nullptr ? pclDescItem->pszGetName() : L"";
  STNAValeur stValeur;
  std::vector<u8> tabValeur;
  TableNativeValeurRecherche(pclItem, pValeur, nTaille, nOptions, &tabValeur, &stValeur);
  INATable* pi = __xpiTable();
  // Exact is the default: the absence of the generic bit decides, and kOPT_EXACTE is not tested
  // here.
  const bool bExacte = (nOptions & kOPT_GENERIQUE) == 0;
  const bool bCharge = (nOptions & kOPT_CHARGE) != 0;
  if (!pi->bSearch(__pstContexte(pclAccess), pszItem, &stValeur, bExacte, bCharge, eLock, peAvant,
                   (nOptions & kOPT_AVANT) != 0, nTableNativeMode(nOptions)))
    __xThrowNative(20);
  // The driver reports success for a search that ran off the table, so its position is asked for
  // separately.
  bool bDehors = true;
  if (!pi->bOutOfFile(&m_stContexte, pszItem, &bDehors)) __xThrowNative(20);
  if (bDehors) throw CXException_EOF(&gstMyModuleInfo7);
  // Comes after the out-of-table test, since there would be no record to load.
  if (bCharge) __xLoadCurrent(pclAccess, true);
  // Comes after the load, because the key noted in the state is worked out from loaded bytes.
  if (bXBase) __xNoteBrowseKey(pclAccess, pclItem, bCharge);
  bool bTrouve = false;
  bool bIntervalle = false;
  // Being found and being in the range are separate answers. The second is received but not
  // returned: callers that need it go through xEvalHTrouve.
  if (!pi->bFound(&m_stContexte, pszItem, &bTrouve, &bIntervalle)) __xThrowNative(30);
  return bTrouve;
}

// Search by key bytes for the engine's generic code, which wants a record number instead of an
// exception: *pn receives the number reached, or -1 outside the table. No lock is asked for.
bool CTableNative::_xbIndexedSearch(i64* pn, CDataAccess* pclAccess, const CItem* pclItem,
                                    CLastItemKeyBTree* /*pclEtat*/, const u8* pbyCle, u32 nCle, bool bEntiere,
                                    bool bConvertir, bool bAvant, u32 /*nRecherche*/, u32 /*nForme*/,
                                    i64* /*pnSortie*/) {
  CSectionTable cs(this);
  // The search works on the access's item data, which holds the browse state, and not on the bare
  // item.
  CItemData* pclItemData = pclAccess->xpclGetItemData(pclItem->pszGetName());
  // The driver reads exactness from the generic bit being clear: a search
  // that is not exact says so.
  u64 nOptions = bAvant ? kOPT_AVANT : 0;
  nOptions |= bEntiere ? kOPT_EXACTE : kOPT_GENERIQUE;
  // Bytes that need no conversion are already a key and go to the driver as binary.
  if (!bConvertir) nOptions |= kOPT_CLE_BRUTE;
  bool bTrouve = false;
  try {
    // The options do not ask for a load, so the record is read only when an active XBase filter
    // range requires it.
    bTrouve = __xAppel(20, [&] { return __xbIndexedSearch(pclAccess, pclItemData, pbyCle, nCle, 0, nullptr, nOptions); });
    *pn = __xpiTable()->llGetCurrentRecNum(&m_stContexte);
  } catch (const CXException_EOF&) {
    *pn = -1;
    bTrouve = false;
  }
  // The result has been read, so the driver's search is closed whether it ended on a record or
  // outside the table.
  xHAnnuleRecherche(pclAccess, pclItem->pszGetName());
  return bTrouve;
}

namespace {

// A missing item is named by an empty string, so the driver calls that use this are not handed a
// null pointer for it.
const wchar_t* pszTableNativeItem(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

// The driver's identifier kept in a saved position (its first four bytes,
// little-endian); false when it holds none.
bool bTableNativeIdPosition(const CRecordedPosition* pcl, u32* pn) {
  // *pn is written only on success; a caller that ignores the answer keeps the value it set
  // beforehand.
  if (pcl == nullptr) return false;
  const std::vector<u8>& tab = const_cast<CRecordedPosition*>(pcl)->tabPositionData();
  // Bytes 78 56 34 12 (hexadecimal) give 0x12345678. Fewer than four cannot hold an identifier;
  // bytes after the fourth are not read.
  if (tab.size() < 4) return false;
  *pn = static_cast<u32>(tab[0]) | static_cast<u32>(tab[1]) << 8 | static_cast<u32>(tab[2]) << 16 |
        static_cast<u32>(tab[3]) << 24;
  return true;
}

}  // namespace

// Searches a value and leaves the access on the record reached. Whether it matched is not
// returned; it is asked afterwards through the found test. Running out of the table throws
// CXException_EOF.
void CTableNative::xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                               u64 nOptions, int /*eFormat*/) {
  CSectionTable cs(this);
  if (eGetProvider() == kFOURNISSEUR_XBASE) {
    // XBase needs the search repeated over the engine's filter ranges; the other providers get a
    // single driver search.
    __xAppel(20, [&] { __xRechercheXBase(pclAccess, pclCle, pValeur, nTaille, nOptions); });
    return;
  }
  __xAppel(20, [&] {
    __xbIndexedSearch(pclAccess, pclCle, pValeur, nTaille, nTableNativeVerrou(nOptions), nullptr, nOptions);
  });
}

// Searches the value, then tries again on each next bound of the engine's filter until a record is
// found in range or no bound is left. A landing that does not match is kept as the position, as
// long as the last search stayed inside the table.
void CTableNative::__xRechercheXBase(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                                     u64 nOptions) {
  // The access's language-search flag is set while a bound is searched,
  // cleared between bounds, and put back as it was on every exit.
  struct STRechercheKL {
    // Built before the first test that can throw, so the flag is put back in that case too.
    CDataAccess* pcl;
    bool bAvant;
    ~STRechercheKL() { pcl->vSetActiveKLSearch(bAvant); }
  } clKL{pclAccess, pclAccess->bActiveKLSearch()};
  if (pclCle == nullptr) __xThrowFatal(20);
  // Under a filter range the record is loaded, to be judged against it.
  if (const CLastItem* pclEtat = pclCle->pclGetLastItem(); pclEtat != nullptr && pclEtat->bFilterActive())
    nOptions |= kOPT_CHARGE;
  const bool bAvant = (nOptions & kOPT_AVANT) != 0;
  const CItem* pclItem = pclCle->pclGetItem();
  // Starting from the range's bound compares raw bytes, which this code does for text and binary
  // items alone.
  const bool bTexte =
      pclItem != nullptr && (pclItem->m_nType == CItem::TYPE_TEXTE || pclItem->m_nType == CItem::TYPE_BINAIRE);
  const u32 nCle = pclItem != nullptr ? const_cast<CItem*>(pclItem)->nGetKeySize() : 0;
  // Stays -1 until one of the searches lands on a record; the final test reads it.
  i64 nNote = -1;
  bool bDehors = true;
  for (;;) {
    (void)pclAccess->vbSetActiveKLSearch(PARSE_PREMIER, true);
    // A generic search of a text before the range (forward) or past it
    // (backward) starts from the range's bound; the value asked stays the
    // one the found records are judged on.
    CLastItem* pclEtat = pclCle->pclGetLastItem();
    // From here on, pCherche differing from pValeur is the sign that the range's bound has
    // replaced the value asked.
    const void* pCherche = pValeur;
    u32 nCherche = nTaille;
    std::vector<u8> tabBorne;
    if ((nOptions & kOPT_GENERIQUE) != 0 && bTexte && pclEtat != nullptr && pValeur != nullptr &&
        pclEtat->bFirstValueOutFilter(static_cast<const u8*>(pValeur), nTaille, bAvant)) {
      // Forward starts at the range's start, backward at its end. Searching "A" forward in a range
      // starting at "M" thus begins at "M", skipping records that could not be accepted.
      tabBorne = bAvant ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
      // A bound may be longer than the key: 20 bytes on an 8-byte key are cut to 8.
      if (nCle != 0 && tabBorne.size() > nCle) tabBorne.resize(nCle);
      pCherche = tabBorne.data();
      nCherche = static_cast<u32>(tabBorne.size());
    }
    bDehors = false;
    try {
      // The filter's bound is already in key form.
      const u64 nForme = pCherche != pValeur ? nOptions | kOPT_CLE_BRUTE : nOptions;
      // A throw other than the end of the table leaves the loop and the method; the end of the
      // table is only noted, since another bound may still hold a record.
      __xbIndexedSearch(pclAccess, pclCle, pCherche, nCherche, nTableNativeVerrou(nOptions), nullptr, nForme);
    } catch (const CXException_EOF&) {
      bDehors = true;
    }
    // The search went out with the bound, so the state is given back the value the caller asked
    // for. Without this, the test below would judge the record against the bound.
    if (pCherche != pValeur && pclEtat != nullptr) pclEtat->CLastItem::xInitParsing(pValeur, nTaille, false);
    if (!bDehors) {
      // The context is still the one __xbIndexedSearch filled, so the number belongs to the same
      // access.
      nNote = m_piTable->llGetCurrentRecNum(&m_stContexte);
      // Found within the filter's range: the search ends.
      bool bIntervalle = false;
      if (xbHTrouve(pclAccess, pclCle, &bIntervalle) && bIntervalle) return;
    }
    // Nothing on this bound: the value is searched again on the next bound
    // of the filter that holds a record, when there is one.
    i64 nSuivant = -1;
    // When it answers true there is another bound to try, and the loop searches again with the
    // same value.
    if (!_xbSearchOnNextBound(pclAccess, pclCle, bAvant, nOptions, &nSuivant)) break;
  }
  // Landing on record 12 without a match, and with no bound left, returns normally: nNote is 12
  // and bDehors is false. Landing nowhere, or ending the last search outside, throws.
  if (nNote == -1 || bDehors) throw CXException_EOF(&gstMyModuleInfo7);
}

// Loads one memo of the driver's current record into the given record. Memos are read on their
// own, apart from the values copied by _xUpdateRecordFromNative.
void CTableNative::xReadItemMemo(CDataAccess* pclAccess, CRecord* pclRecord, const CItem* pclItem, u32 nMemo) {
  if (pclRecord == nullptr || pclItem == nullptr) return;
  CSectionTable cs(this);
  __xAppel(34, [&] {
    INATable* pi = __xpiTable();
    CNAQBRecord* pclNatif = nullptr;
    if (!pi->bGetRecord(__pstContexte(pclAccess), &pclNatif) || pclNatif == nullptr) __xThrowNative(33);
    // The native record is held for its null flag and given back on every path, the early returns
    // included.
    std::unique_ptr<CNAQBRecord, void (*)(CNAQBRecord*)> pclGarde(pclNatif, &CTableNative::__ReleaseBuffer);
    // The item's rank in the description names its null flag.
    u32 nRang = 0;
    // The item is looked for by its address, so it must be the description's own object. An item
    // that is not found gets the rank nItems, one past the last.
    const CTableDesc* pclDesc = pclGetTableDesc();
    const u32 nItems = pclDesc != nullptr ? static_cast<u32>(pclDesc->nGetNumItems()) : 0;
    while (nRang < nItems && pclDesc->pclGetItem(static_cast<int>(nRang)) != pclItem) ++nRang;
    // A null item drops the memo and marks the value undefined, without asking the driver for its
    // bytes.
    if (!pclNatif->bItemValueDefined(nRang)) {
      pclRecord->SetMemo(nMemo, nullptr);
      pclRecord->vItemValueDefined(pclItem, false, nMemo);
      return;
    }
    STNAValeur stValeur;
    if (!pi->bReadMemo(&m_stContexte, nMemo, &stValeur)) __xThrowNative(34);
    CMemo* pclMemo = CTable::xpclNewMemo(pclAccess, pclItem);
    if (pclMemo == nullptr) return;
    // A reference of this method's own keeps the memo alive while it is filled and attached; the
    // guard drops it afterwards.
    pclMemo->dwAddRef();
    std::unique_ptr<CMemo, void (*)(CMemo*)> pclGardeMemo(pclMemo, [](CMemo* p) { p->dwRelease(); });
    // A null value, or bytes the driver does not give, leave the memo empty.
    const bool bOctets = !stValeur.bNul && stValeur.pby != nullptr && stValeur.nTaille > 0;
    pclMemo->SetData(bOctets ? stValeur.pby : nullptr, bOctets ? stValeur.nTaille : 0);
    pclRecord->SetMemo(nMemo, pclMemo);
    // Marked as defined even when the memo is empty: being null was settled by the flag tested
    // above.
    pclRecord->vItemValueDefined(pclItem, true, nMemo);
  });
}

// Tells whether the last search found its value and whether the record lies in the filter's range.
// Either output may be null when the caller does not want it.
void CTableNative::xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                                u64 /*nOptions*/) {
  CSectionTable cs(this);
  bool bTrouve = true;
  bool bIntervalle = true;
  __xAppel(30, [&] {
    if (!__xpiTable()->bFound(__pstContexte(pclAccess), pszTableNativeItem(pclItem), &bTrouve, &bIntervalle))
      __xThrowNative(30);
  });
  const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
  // The driver does not apply the engine's filter range for XBase, so the engine judges the record
  // as well.
  if (eGetProvider() == kFOURNISSEUR_XBASE && pclEtat != nullptr && pclEtat->bFilterActive()) {
    bool bTrouveMoteur = true;
    bool bIntervalleMoteur = true;
    CTable::xEvalHTrouve(pclAccess, pclItem, &bTrouveMoteur, &bIntervalleMoteur, 1);
    // Both must agree: a record the driver calls found and in range is still out of range if the
    // engine says so.
    bTrouve = bTrouve && bTrouveMoteur;
    bIntervalle = bIntervalle && bIntervalleMoteur;
  }
  if (pbTrouve != nullptr) *pbTrouve = bTrouve;
  if (pbIntervalle != nullptr) *pbIntervalle = bIntervalle;
}

// Reads a memo of any record by number. When the record is not the current one, the access moves
// there, reads, and comes back.
void CTableNative::vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) {
  CSectionTable cs(this);
  CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  const i64 nCourant = pclCourant != nullptr ? pclCourant->m_llNumero : -1;
  const auto* pclNative = dynamic_cast<const CTableAccessNative*>(pclAccess);
  // Number 0 and the current record's own number need no move. An access that cannot go by number
  // reads where it stands.
  if (llNumEnr == 0 || llNumEnr == nCourant || pclNative == nullptr || !pclNative->vbHNumEnrSupported()) {
    CTable::vxGetMemoData(pclAccess, pszItem, llNumEnr, pclValeur);
    return;
  }
  // This changes the access's current record, which is why both exits below read the former one
  // again.
  xHLit(pclAccess, llNumEnr, 0, 1, nullptr);
  try {
    CTable::vxGetMemoData(pclAccess, pszItem, llNumEnr, pclValeur);
  } catch (...) {
    // With no former record (-1, or 0) there is nowhere to return to. If this read throws in turn,
    // its exception replaces the first one.
    if (nCourant > 0) xHLit(pclAccess, nCourant, 0, 1, nullptr);
    throw;
  }
  if (nCourant > 0) xHLit(pclAccess, nCourant, 0, 1, nullptr);
}

// Makes a record filled with the description's default values, or returns null without a
// description. The caller receives the record with its reference.
CRecordQB* CTableNative::vxpclNewDefaultRecord(u32 /*nOptions*/) {
  CSectionTable cs(this);
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return nullptr;
  CRecordGeneric* pcl = CTable::xpclNewRecordGeneric(pclDesc);
  try {
    pclDesc->xInitDefaultRecord(pcl);
  } catch (...) {
    // The record has no other holder yet, so it is released before the failure goes on.
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

// Starts a browse on a filter range by searching the range's bound. When that finds nothing, the
// next bounds of the filter are tried. It throws CXException_EOF if no record comes out of either.
bool CTableNative::__xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, const std::vector<u8>& tabBorne,
                                          u64 nOptions, int* peAvant) {
  const wchar_t* pszItem = pszTableNativeItem(pclCle);
  bool bTrouve = false;
  i64 n = -1;
  try {
    bTrouve = __xAppel(20, [&] {
      // The bound is already in key form and is searched generically, hence the two options added.
      // An empty bound goes as a null value.
      return __xbIndexedSearch(pclAccess, pclCle, tabBorne.empty() ? nullptr : tabBorne.data(),
                               static_cast<u32>(tabBorne.size()), nTableNativeVerrou(nOptions), peAvant,
                               nOptions | kOPT_GENERIQUE | kOPT_CLE_BRUTE);
    });
    n = __xpiTable()->llGetCurrentRecNum(&m_stContexte);
  } catch (const CXException_EOF&) {
    // Not the end yet: the filter may have another range, tried below.
    n = -1;
  }
  xHAnnuleRecherche(pclAccess, pszItem);
  // The way to the next bound follows kOPT_AVANT, which the First variant sets.
  if (!bTrouve) {
    CItemData* pclItem = pclCle;
    bTrouve = _xbContinueParsingOnNextBound(&n, pclAccess, &pclItem, nullptr,
                                            (nOptions & kOPT_AVANT) != 0 ? PARSE_SUIVANT : PARSE_PRECEDENT, nOptions,
                                            nullptr);
  }
  // -1 is the one sign of no record. A record reached without a match returns false instead of
  // throwing.
  if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  return bTrouve;
}

// Begins at the start of the range. kOPT_AVANT is added so that both the search and the move to
// later bounds go forward.
bool CTableNative::xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  const std::vector<u8> tabBorne = pclEtat != nullptr ? pclEtat->tabGetStart() : std::vector<u8>();
  return __xbBeginFilteredParse(pclAccess, pclCle, tabBorne, nOptions | kOPT_AVANT, peAvant);
}

// Begins at the end of the range. The options go through as given, so kOPT_AVANT must be clear for
// the browse to run backward.
bool CTableNative::xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  const std::vector<u8> tabBorne = pclEtat != nullptr ? pclEtat->tabGetEnd() : std::vector<u8>();
  return __xbBeginFilteredParse(pclAccess, pclCle, tabBorne, nOptions, peAvant);
}

// Reads the first, last, next or previous record on an item. The loop goes round when a range is
// used up and another follows, or when the record met has already been given by another range.
// Leaving the last range throws CXException_EOF.
void CTableNative::xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  __xAppel(56, [&] {
    const wchar_t* pszItem = pszTableNativeItem(pclCle);
    INATable* pi = __xpiTable();
    const bool bXBase = eGetProvider() == kFOURNISSEUR_XBASE;
    const bool bCharge = (nOptions & kOPT_CHARGE) != 0;
    for (;;) {
      if (!pi->bRead(__pstContexte(pclAccess), pszItem, eDirection, bCharge, nTableNativeVerrou(nOptions), peAvant,
                     nTableNativeMode(nOptions)))
        __xThrowNative(56);
      bool bDehors = true;
      if (!pi->bOutOfFile(&m_stContexte, pszItem, &bDehors)) __xThrowNative(56);
      // These drivers apply the range themselves, so leaving the range shows as being out of the
      // table.
      if (!bXBase) {
        if (!bDehors) {
          _xUpdateRecordFromNative(pclAccess, bCharge, nullptr);
          return;
        }
        // Out of the range the driver was given: the access's SQL filter
        // gives the driver its next one, read from its start (or end).
        if (!pclAccess->bActiveISQLFilter()) throw CXException_EOF(&gstMyModuleInfo7);
        // Last and previous both go backward; the next range is then taken on the lower side.
        const bool bArriere = eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT;
        CItemData* pclItem = pclCle;
        CVJUnknown* pclOp = nullptr;
        if (!pclAccess->xbFilter_SetNextBounds(bArriere ? PARSE_PRECEDENT : PARSE_SUIVANT, &pclItem, &pclOp,
                                               nOptions))
          throw CXException_EOF(&gstMyModuleInfo7);
        // A read of the next record that runs out of one range becomes a read of the first record
        // of the following one; backward, it becomes a read of the last.
        eDirection = bArriere ? PARSE_DERNIER : PARSE_PREMIER;
        continue;
      }
      // The direction goes by address because the step turns first into next and last into
      // previous. A further turn of this loop then moves on instead of reading the same end again.
      const i64 n = __xnLitXBase(pclAccess, pclCle, &eDirection, nOptions, bDehors);
      // A key browse in search mode ends on its step; a plain one passes
      // over a record another range of the access's SQL filter gave.
      const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
      if (pclEtat != nullptr && pclEtat->eGetMode() != CLastItem::kMODE_AUCUN) return;
      // A record lying in two ranges of the filter would otherwise come out twice.
      if (!_bGivenByAnotherRange(pclAccess, pclCle, n, eDirection, true)) return;
    }
  });
}

// Finishes one XBase step after the driver's read: loads the record, judges it against the
// engine's range, and moves to the next bound if the range is over. Returns the number of the
// record reached, or throws CXException_EOF.
i64 CTableNative::__xnLitXBase(CDataAccess* pclAccess, CItemData* pclCle, int* peDirection, u64 nOptions,
                               bool bDehors) {
  const bool bCharge = (nOptions & kOPT_CHARGE) != 0;
  const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  auto* pclTableAccess = dynamic_cast<CTableAccess*>(pclAccess);
  // Under a filter range the place is saved first, to come back to a
  // record only in range, and a step that loads reads into a record of
  // its own (one that does not keeps the access's values).
  struct STPosition {
    CTableAccess* pclAcces = nullptr;
    CRecordedPosition* pcl = nullptr;
    void Libere() {
      if (pcl == nullptr) return;
      // The pointer is cleared before the calls that may throw, so the destructor cannot free the
      // same position again.
      CRecordedPosition* p = pcl;
      pcl = nullptr;
      // The driver's side of the position is freed while the object still holds its identifier;
      // the reference is dropped after that.
      pclAcces->xHLiberePosition(p);
      p->dwRelease();
    }
    // Runs during the unwinding of another exception too, where letting a second one out would end
    // the program.
    ~STPosition() {
      try {
        Libere();
      } catch (...) {  // the failure on the way is the one passed on
      }
    }
  } clPosition;
  // The position is saved through the table access, so without one the range gets no saved place.
  const bool bFiltre = pclEtat != nullptr && pclEtat->bFilterActive() && pclTableAccess != nullptr;
  if (bFiltre) {
    clPosition.pclAcces = pclTableAccess;
    clPosition.pcl = pclTableAccess->xpclHSauvePosition(pclCle->pszGetName(), 0);
  }
  if (bFiltre && bCharge && !bDehors) {
    CRecordQB* pcl = CTable::xpclNewRecord(pclGetTableDesc(), kSOURCE_NATIVE);
    if (pcl == nullptr) __xThrowFatal(17);
    std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclGarde(pcl, [](CRecordQB* p) { p->dwRelease(); });
    pclTableAccess->vSetNextCurrentRecord(pcl);
  }
  i64 n = -1;
  if (!bDehors) {
    // Loaded ahead of the range test, which judges the record's values; the browse key is noted
    // afterwards for the same reason.
    _xUpdateRecordFromNative(pclAccess, bCharge, nullptr);
    n = __xpiTable()->llGetCurrentRecNum(&m_stContexte);
    __xNoteBrowseKey(pclAccess, pclCle, bCharge);
  }
  bool bTrouve = false;
  bool bIntervalle = false;
  // With no record both answers stay false, which sends the step on to the next bound.
  if (n != -1) xEvalHTrouve(pclAccess, pclCle, &bTrouve, &bIntervalle, nOptions);
  // The bound search below and the caller's next turn both need a way to go, not an end to start
  // from.
  if (*peDirection == PARSE_PREMIER) *peDirection = PARSE_SUIVANT;
  if (*peDirection == PARSE_DERNIER) *peDirection = PARSE_PRECEDENT;
  if (n == -1 || !bIntervalle) {
    // This range is over: the next one of the access's filter, if any.
    CItemData* pclItem = pclCle;
    // Replaces n with the record found on the next bound, or leaves the step without a match.
    bTrouve = _xbContinueParsingOnNextBound(&n, pclAccess, &pclItem, nullptr, *peDirection, nOptions, nullptr);
    // A record from the next bound was searched within its own range, so a match is in range and a
    // miss is treated as the end.
    bIntervalle = bTrouve;
  }
  // Three outcomes: a match keeps the new place; no record, or one out of range, throws; a record
  // in range without a match, say number 40, goes back to the saved place and still returns 40.
  if (bTrouve) {
    clPosition.Libere();
  } else if (n == -1 || !bIntervalle) {
    clPosition.Libere();
    throw CXException_EOF(&gstMyModuleInfo7);
  } else if (clPosition.pcl != nullptr) {
    // In range but not satisfying the filter: back to the saved place.
    pclTableAccess->xHRetourPosition(clPosition.pcl, 0);
    clPosition.Libere();
  }
  return n;
}

// Moves n records along an item in the given direction and loads the record reached. The driver
// has already moved when the end-of-table exception is thrown, but the access's record keeps its
// former values.
void CTableNative::xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                               i64* /*pnBouge*/) {
  CSectionTable cs(this);
  __xAppel(19, [&] {
    const wchar_t* pszItem = pszTableNativeItem(pclCle);
    INATable* pi = __xpiTable();
    if (!pi->bSkip(__pstContexte(pclAccess), pszItem, eDirection, n, nTableNativeMode(nOptions))) __xThrowNative(19);
    bool bDehors = true;
    if (!pi->bOutOfFile(&m_stContexte, pszItem, &bDehors)) __xThrowNative(19);
    if (bDehors) throw CXException_EOF(&gstMyModuleInfo7);
    _xUpdateRecordFromNative(pclAccess, true, nullptr);
  });
}

// One browse step for the engine's generic code. Unlike xHLitxxx it loads no record and does not
// throw at the end: *pn receives -1 there, and the record's number otherwise.
void CTableNative::_vxIndexedRead(i64* pn, CDataAccess* pclAccess, const CItem* pclItem,
                                  CLastItemKeyBTree* /*pclEtat*/, int eDirection, u32 /*nNombre*/,
                                  bool /*bDistinct*/, u32* /*pnNombre*/) {
  CSectionTable cs(this);
  __xAppel(56, [&] {
    const wchar_t* pszItem = pclItem != nullptr ? pclItem->pszGetName() : L"";
    INATable* pi = __xpiTable();
    if (!pi->bRead(__pstContexte(pclAccess), pszItem, eDirection, false, 1, nullptr, 0)) __xThrowNative(56);
    bool bDehors = true;
    if (!pi->bOutOfFile(&m_stContexte, pszItem, &bDehors)) __xThrowNative(56);
    *pn = bDehors ? -1 : pi->llGetCurrentRecNum(&m_stContexte);
  });
}

// Has the driver remember its place and keeps the identifier it gives in the first four bytes of
// the position. xHLiberePosition gives that identifier back.
void CTableNative::xHSauvePosition(CTableAccess* pclAccess, CItemData* pclCle, CRecordedPosition* pclPosition,
                                   u32 nOptions) {
  if (pclPosition == nullptr) return;
  CSectionTable cs(this);
  __xAppel(40, [&] {
    u32 nId = 0;
    if (!__xpiTable()->bSavePosition(__pstContexte(pclAccess), pszTableNativeItem(pclCle), &nId,
                                     nTableNativeMode(nOptions)))
      __xThrowNative(40);
    std::vector<u8>& tab = pclPosition->tabPositionData();
    // Longer data is not shortened, so bytes after the fourth are kept.
    if (tab.size() < 4) tab.resize(4);
    // Low byte first, whatever the machine: identifier 258 (0x0102) is stored as 02 01 00 00, the
    // order bTableNativeIdPosition reads.
    for (int i = 0; i < 4; ++i) tab[static_cast<std::size_t>(i)] = static_cast<u8>(nId >> (8 * i));
  });
}

void CTableNative::__xApresPosition(CDataAccess* pclAccess, const wchar_t* pszItem, unsigned int nReference) {
  // Common end of the moves to a place. It uses m_stContexte as the caller's driver call filled
  // it, and nReference names that caller in an error.
  INATable* pi = __xpiTable();
  bool bDehors = true;
  if (!pi->bOutOfFile(&m_stContexte, pszItem, &bDehors)) __xThrowNative(nReference);
  bool bTrouve = false;
  bool bIntervalle = false;
  if (!pi->bFound(&m_stContexte, pszItem, &bTrouve, &bIntervalle)) __xThrowNative(30);
  // The access counts as having found its record only if the value matches and the record is in
  // range. Both flags are set before the load, so they describe the new place even if the load
  // fails.
  pclAccess->SetHTrouve(bTrouve && bIntervalle);
  pclAccess->SetHEnDehors(bDehors);
  // Out of the table there is no record to load.
  if (!bDehors) _xUpdateRecordFromNative(pclAccess, true, nullptr);
}

// Goes back to a place saved by xHSauvePosition and loads its record. A position without an
// identifier is ignored, and the access stays where it is.
void CTableNative::xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                                    u64 nOptions) {
  u32 nId = 0;
  if (!bTableNativeIdPosition(pclPosition, &nId)) return;
  CSectionTable cs(this);
  __xAppel(29, [&] {
    if (!__xpiTable()->bGotoPosition(__pstContexte(pclAccess), nId, (nOptions & kOPT_AVANT) != 0,
                                     nTableNativeMode(nOptions)))
      __xThrowNative(29);
    __xApresPosition(pclAccess, pszTableNativeItem(pclCle), 29);
  });
}

// Goes to a place given as a proportion of the table, then loads the record there.
void CTableNative::xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision,
                                u32 nOptions) {
  CSectionTable cs(this);
  __xAppel(37, [&] {
    // Precision 1040 becomes 0 and 1042 becomes 2; anything else becomes 1. xnHPositionCourante
    // has to use the same correspondence, or a place read there would not be found again here.
    const int nPrecision = ePrecision == 1040 ? 0 : ePrecision == 1042 ? 2 : 1;
    if (!__xpiTable()->bSetPosition(__pstContexte(pclAccess), pszTableNativeItem(pclCle), nPourMille, nPrecision,
                                    nTableNativeMode(nOptions)))
      __xThrowNative(37);
    __xApresPosition(pclAccess, pszTableNativeItem(pclCle), 37);
  });
}

// Reads the current place along an item, without moving or loading. The answer is -1 if the driver
// leaves it unset.
int CTableNative::xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 nOptions) {
  CSectionTable cs(this);
  return __xAppel(28, [&] {
    const int nPrecision = ePrecision == 1040 ? 0 : ePrecision == 1042 ? 2 : 1;
    int n = -1;
    if (!__xpiTable()->bGetPosition(__pstContexte(pclAccess), pszTableNativeItem(pclCle), &n, nPrecision,
                                    nTableNativeMode(nOptions)))
      __xThrowNative(28);
    return n;
  });
}

// Sets a range filter on an item and returns the name the filter is known by. One missing bound
// leaves that side to the driver as a null value; both missing lift the filter.
std::wstring CTableNative::xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                              bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                              int eFormat) {
  CSectionTable cs(this);
  const wchar_t* pszItem = pszTableNativeItem(pclCle);
  if (pMin == nullptr && pMax == nullptr) {
    __xAppel(58, [&] {
      if (!__xpiTable()->bDeactivateFilter(__pstContexte(pclAccess), pszItem)) __xThrowNative(58);
    });
    return pszItem;
  }
  if (eGetProvider() == kFOURNISSEUR_XBASE) {
    const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
    // The engine's range for XBase works on key values, so an item that is not a key is refused
    // before anything is set.
    if (pclItem == nullptr || !pclItem->bIsKey()) xThrowError(kSOURCE, 53, kERREUR_PAS_CLE, pszItem, pszGetName());
    return CTableGeneric::xpzSetMinMaxFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus,
                                                    b, static_cast<u32>(eFormat));
  }
  __xFiltreBornes(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, nullptr, 46);
  return pszItem;
}

// Sends two bounds, and a condition filter if there is one, to the driver in a single call.
// piFiltre is null for a plain range; nReference tells the two callers apart in an error.
void CTableNative::__xFiltreBornes(CDataAccess* pclAccess, const CItemData* pclCle, const void* pMin, u32 nMin,
                                   bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, void* piFiltre,
                                   unsigned int nReference) {
  STNAValeur stMin;
  STNAValeur stMax;
  // Declared outside the call because stMin and stMax point into them while the driver reads the
  // bounds.
  std::vector<u8> tabMin;
  std::vector<u8> tabMax;
  TableNativeBorne(pclCle, pMin, nMin, &tabMin, &stMin);
  TableNativeBorne(pclCle, pMax, nMax, &tabMax, &stMax);
  __xAppel(nReference, [&] {
    if (!__xpiTable()->bSetBoundFilter(__pstContexte(pclAccess), pszTableNativeItem(pclCle), &stMin, bMinInclus,
                                       &stMax, bMaxInclus, piFiltre))
      __xThrowNative(nReference);
  });
}

// Builds a filter object from a condition's text. An empty or null text gives null, meaning no
// condition. Otherwise the caller receives a reference and must release it.
ISQLFilter* CTableNative::_piParseFilter(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) {
  if (pszCondition == nullptr || *pszCondition == 0) return nullptr;
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  auto* piGestionnaire =
      pclContexte != nullptr ? static_cast<ITableManager*>(pclContexte->pclGetTableManager()) : nullptr;
  // The manager may be null here, when there is no access or the access has no context.
  ISQLFilter* pi = CTableGeneric::__xAllocateISQLFilter(piGestionnaire, pclAccess);
  try {
    pi->xInit(CXYString<wchar_t>(pszCondition), nOptions, nullptr);
  } catch (const CXError&) {
    // The filter has no other holder yet, so each of the three handlers releases it before going
    // on.
    pi->Release();
    throw;
  } catch (const std::bad_alloc&) {
    // Passed on as it is, unlike the unknown exceptions below, which become the engine's internal
    // filter error.
    pi->Release();
    throw;
  } catch (...) {
    pi->Release();
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kERREUR_FILTRE_INTERNE);
    cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    QBAddReferenceIE(&cl, kSOURCE, 57);
    xThrowError(&cl, 0);
  }
  return pi;
}

// Filters on a condition alone. XBase uses the engine's generic filter; another provider's driver
// is given the parsed condition.
std::wstring CTableNative::xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) {
  CSectionTable cs(this);
  if (eGetProvider() == kFOURNISSEUR_XBASE) return CTableGeneric::xpzSetFilterGeneric(pclAccess, pszCondition, nOptions);
  // The driver filters on the condition's filter; the text it writes back
  // is the answer.
  ISQLFilter* pi = _piParseFilter(pclAccess, pszCondition, nOptions);
  // Gives the filter back on every way out; the pointer is null when the condition was empty,
  // hence the test.
  std::unique_ptr<ISQLFilter, void (*)(ISQLFilter*)> piGarde(pi, [](ISQLFilter* p) {
    if (p != nullptr) p->Release();
  });
  // One place more than the driver's text may take, zeroed so that an unwritten buffer reads as an
  // empty text.
  std::vector<wchar_t> tabTexte(INATable::kTEXTE_FILTRE + 1, 0);
  __xAppel(9, [&] {
    if (!__xpiTable()->bSetConditionFilter(__pstContexte(pclAccess), pi, tabTexte.data())) __xThrowNative(9);
  });
  // Ends the text even if the driver has filled the whole buffer.
  tabTexte.back() = 0;
  return tabTexte.data();
}

// Filters on bounds and a condition together. The driver receives both in one call and the item's
// name is returned. bConvertir matters to the generic path only.
std::wstring CTableNative::xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                      bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                      const wchar_t* pszCondition, int nOptions, bool bConvertir) {
  CSectionTable cs(this);
  const wchar_t* pszItem = pszTableNativeItem(pclCle);
  if (eGetProvider() == kFOURNISSEUR_XBASE) {
    const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
    // Tested before the condition is parsed, so there is no filter object to give back.
    if (pclItem == nullptr || !pclItem->bIsKey()) xThrowError(kSOURCE, 52, kERREUR_PAS_CLE, pszItem, pszGetName());
    return CTableGeneric::xpzSetFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus,
                                              pszCondition, nOptions, bConvertir);
  }
  ISQLFilter* pi = _piParseFilter(pclAccess, pszCondition, nOptions);
  std::unique_ptr<ISQLFilter, void (*)(ISQLFilter*)> piGarde(pi, [](ISQLFilter* p) {
    if (p != nullptr) p->Release();
  });
  __xFiltreBornes(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, pi, 8);
  return pszItem;
}

// Turns the filter of an item back on in the driver, without changing its bounds.
void CTableNative::xHActiveFiltre(CDataAccess* pclAccess, CItemData* pclCle) {
  CSectionTable cs(this);
  __xAppel(10, [&] {
    if (!__xpiTable()->bActivateFilter(__pstContexte(pclAccess), pszTableNativeItem(pclCle))) __xThrowNative(10);
  });
}

// The same driver call as lifting a range with two null bounds in xpzSetMinMaxFilter, under
// another reference number.
void CTableNative::xHDesactiveFiltre(CDataAccess* pclAccess, CItemData* pclCle) {
  CSectionTable cs(this);
  __xAppel(11, [&] {
    if (!__xpiTable()->bDeactivateFilter(__pstContexte(pclAccess), pszTableNativeItem(pclCle))) __xThrowNative(11);
  });
}

// ---- Writing.

void CTableNative::__xSetNextOperation(int eOperation) {
  // Announces the kind of write to come. The three writing operations call it before they fill the
  // driver's buffer, and it relies on the context they have just set.
  if (!__xpiTable()->bSetNextOperation(&m_stContexte, eOperation)) __xThrowNative(39);
}

void CTableNative::_xUpdateMemoToNative(CDataAccess* pclAccess, CRecord* pclRecord) {
  // Sends the memos of a record to the driver, one by one. m_stContexte must already be filled.
  INATable* pi = __xpiTable();
  for (CItemData* pclItemData : pclAccess->tabGetMemoItemData()) {
    if (pclItemData == nullptr) continue;
    const u32 nMemo = pclItemData->nGetItemMemoIndice();
    const CRecord::stMEMODEFINE* pstMemo = pclRecord->pstGetMemoDefine(nMemo);
    // Only a memo set by the user is sent. The others are left out, so the driver is not made to
    // rewrite them from content that may not even have been read.
    if (pstMemo == nullptr || (pstMemo->byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) == 0) continue;
    const CItem* pclItem = pclItemData->pclGetItem();
    const bool bBinaire = pclItem != nullptr && pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE;
    if (bBinaire && pclItemData->vbFileDefined(pclRecord)) {
      // For a binary memo given as a file, the driver receives the name and not the content.
      if (!pi->bMemoFromFile(&m_stContexte, nMemo, pclItemData->vpszGetMmoHeaderFileName())) __xThrowNative(48);
      continue;
    }
    CAny clValeur;
    pclItemData->vxGetValue(&clValeur, pclRecord, 0, 0);
    STNAValeur stValeur;
    STManipAUB stVue;
    // A view that cannot be had, or a null value, leaves the length 0. The view points into
    // clValeur, which must therefore live until the driver has been called.
    const bool bVue = !clValeur.bEstNull() && clValeur.nGetManipAUB(&stVue) == 0;
    const int nLongueur = bVue ? stVue.nGetTailleUtile() : 0;
    if (bVue && nLongueur > 0) {
      // A text memo keeps the type of its value; a binary one is sent as binary whatever the value
      // says.
      stValeur.eType = bBinaire ? STNAValeur::kTYPE_BINAIRE : stVue.nType;
      stValeur.bNul = false;
      stValeur.pby = static_cast<const u8*>(stVue.pValeur);
      stValeur.nTaille = static_cast<u32>(nLongueur);
    }
    // An empty memo reaches the driver as a null value.
    if (!pi->bSetMemoValue(&m_stContexte, nMemo, &stValeur)) __xThrowNative(bBinaire ? 49 : 38);
  }
}

void CTableNative::_xUpdateRecordToNative(CDataAccess* pclAccess, CRecord* pclRecord) {
  // Copies a record into the driver's own buffer, from which the add, write or modify that follows
  // takes its data. The values go first, then the null flags, then the memos.
  INATable* pi = __xpiTable();
  // Called for its effect: the calls below use m_stContexte directly.
  __pstContexte(pclAccess);
  if (pclRecord == nullptr) pclRecord = pclAccess->vpclGetCurrentRecord();
  if (pclRecord == nullptr) __xThrowFatal(32);
  CNAQBRecord* pclNatif = nullptr;
  if (!pi->bGetRecord(&m_stContexte, &pclNatif) || pclNatif == nullptr) __xThrowNative(32);
  std::unique_ptr<CNAQBRecord, void (*)(CNAQBRecord*)> pclGarde(pclNatif, &CTableNative::__ReleaseBuffer);
  // The two sides may differ in size: a record of 120 bytes and a buffer of 100 copy 100.
  const u32 nValeurs = std::min(pclNatif->nGetValuesSize(), pclRecord->nGetDataSize());
  if (nValeurs > 0) std::memcpy(pclNatif->pbyGetValues(), (*pclRecord)[0], nValeurs);
  const u32 nNuls = pclNatif->nGetFlagFieldSize();
  if (nNuls > 0) {
    // The driver's buffer may hold flags from an earlier record. They are reset to all present,
    // which stands when the access does not support nulls.
    std::memset(pclNatif->pbyGetNullValuesFlags(), 0xFF, nNuls);
    const u8* pbyNuls = pclRecord->vpbyGetNullValuesFlags();
    const u32 nCopie = std::min(nNuls, pclRecord->vdwGetNullValuesSize());
    if (pclAccess->bNullSupported() && pbyNuls != nullptr && nCopie > 0)
      std::memcpy(pclNatif->pbyGetNullValuesFlags(), pbyNuls, nCopie);
  }
  _xUpdateMemoToNative(pclAccess, pclRecord);
}

// Adds the access's current record. The order matters: context, kind of operation, buffer, then
// the addition itself.
void CTableNative::xHAjoute(CDataAccess* pclAccess, u64 nOptions) {
  CSectionTable cs(this);
  __xAppel(12, [&] {
    __pstContexte(pclAccess);
    __xSetNextOperation(kOP_AJOUTE);
    _xUpdateRecordToNative(pclAccess, nullptr);
    if (!__xpiTable()->bAdd(&m_stContexte, nTableNativeMode(nOptions), nTableNativeVerrou(nOptions)))
      __xThrowNative(12);
    // Read back so that the access's record takes the number it was given and the values the table
    // now holds.
    _xUpdateRecordFromNative(pclAccess, true, nullptr);
  });
}

// Writes the current record at number n. Unlike an addition or a modification, the record is not
// read back afterwards.
void CTableNative::xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  __xAppel(14, [&] {
    __pstContexte(pclAccess);
    __xSetNextOperation(kOP_ECRIT);
    _xUpdateRecordToNative(pclAccess, nullptr);
    if (!__xpiTable()->bWrite(&m_stContexte, n, nTableNativeMode(nOptions), nTableNativeVerrou(nOptions)))
      __xThrowNative(14);
  });
}

// Reads the stored record again, under lock, and compares it with the one the access first read.
// It throws when someone else has changed it in between, and returns quietly when there is no
// conflict.
void CTableNative::__xCheckModificationConflict(CDataAccess* pclAccess, i64 n) {
  CRecordQB* pclStocke = CTable::xpclNewRecord(pclGetTableDesc(), kSOURCE_NATIVE);
  if (pclStocke == nullptr) __xThrowFatal(13);
  std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclGarde(pclStocke, [](CRecordQB* p) { p->dwRelease(); });
  CRecord* pclOriginal = pclAccess->vpclGetOriginalRecord();
  // Number 0 stands for the record the driver is on, as in xHLit. Lock 4 is asked for so that the
  // record cannot change between this check and the write; xHModifie unlocks it if anything fails.
  if (!__xpiTable()->bReadNum(__pstContexte(pclAccess), 0, 4, nullptr)) __xThrowNative(13);
  // Loaded into a record apart: loading into the current one would wipe out the values about to be
  // written.
  _xUpdateRecordFromNative(pclAccess, true, pclStocke);
  if (pclOriginal == nullptr) return;
  const bool bXBase = eGetProvider() == kFOURNISSEUR_XBASE;
  // Deleted on both sides is no conflict. For XBase, a stored record that is crossed out counts as
  // deleted here.
  if (pclOriginal->bIsDeleted() && (pclStocke->bIsDeleted() || (bXBase && pclStocke->bIsCrossed()))) return;
  // The state alone is enough for a conflict: a record read as active and now crossed out or
  // deleted, or read as crossed out and now deleted.
  if ((pclOriginal->bIsActive() && !pclStocke->bIsActive()) || (pclOriginal->bIsCrossed() && pclStocke->bIsDeleted()))
    _xThrowModif(nullptr, pclAccess, pclOriginal, pclStocke);
  CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  // Values are compared only when the write is for the current record. With record 12 current and
  // n = 15, the check ends here; n = 0 goes on.
  if (pclCourant == nullptr || (n != 0 && n != pclCourant->m_llNumero)) return;
  // A null answer means that no item differs in a conflicting way.
  if (wchar_t* psz = _pzModificationConflict(pclAccess, pclOriginal, pclStocke, pclCourant))
    _xThrowModif(psz, pclAccess, pclOriginal, pclStocke);
}

// Modifies record n with the access's current values: conflict check if the provider and the
// access want one, then the write, then a fresh load.
void CTableNative::xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  bool bVerifie = false;
  try {
    __xAppel(13, [&] {
      auto* pclTable = dynamic_cast<CTableAccess*>(pclAccess);
      if (eGetProvider() != kFOURNISSEUR_SANS_CONFLIT && pclTable != nullptr &&
          pclTable->vbCheckModificationConflict()) {
        // Set before the check runs, so that a conflict found inside it also leads to the
        // unlocking below.
        bVerifie = true;
        __xCheckModificationConflict(pclAccess, n);
      }
      // The context is filled again, since the check has made driver calls of its own.
      __pstContexte(pclAccess);
      __xSetNextOperation(kOP_MODIFIE);
      _xUpdateRecordToNative(pclAccess, nullptr);
      INATable* pi = __xpiTable();
      if (!pi->bModify(&m_stContexte, n, nTableNativeMode(nOptions), nTableNativeVerrou(nOptions))) {
        const INAError* piErreur = pi->piGetLastError();
        // One code is treated apart: the record no longer exists. Other failures, and a failure
        // without an error object, go out as ordinary driver errors.
        if (piErreur == nullptr || piErreur->nGetCode() != kCODE_DISPARU) __xThrowNative(13);
        // The record is gone: the original record and its copy marked deleted.
        CRecord* pclOriginal = pclAccess->vpclGetOriginalRecord();
        const auto* pclQB = dynamic_cast<const CRecordQB*>(pclOriginal);
        // Without an original record that can be cloned, the conflict is raised with no records
        // attached.
        if (pclQB == nullptr) _xThrowModif(nullptr, pclAccess, nullptr, nullptr);
        // The deleted state is shown on a clone, so the access's original record keeps its own
        // state.
        CRecordQB* pclCopie = pclQB->vxpclGetClone(CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES | 1);
        pclCopie->dwAddRef();
        std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclGarde(pclCopie, [](CRecordQB* p) { p->dwRelease(); });
        pclCopie->m_llNumero = pclOriginal->m_llNumero;
        pclCopie->SetAsDeleted();
        _xThrowModif(nullptr, pclAccess, pclOriginal, pclCopie);
      }
    });
  } catch (...) {
    // Undoes the lock the check took. The answer is ignored so that the first failure is the one
    // passed on.
    if (bVerifie && m_piTable != nullptr) m_piTable->bUnlockRecord(&m_stContexte, 0);
    throw;
  }
  // Outside the try block: the modification is done by now, and a failed load must not go through
  // the unlocking above.
  __xAppel(13, [&] { _xUpdateRecordFromNative(pclAccess, true, nullptr); });
}

// Crosses out record n. The lock comes from the options, and the access's loaded values are not
// refreshed.
void CTableNative::xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  __xAppel(16, [&] {
    if (!__xpiTable()->bCross(__pstContexte(pclAccess), n, nTableNativeVerrou(nOptions))) __xThrowNative(16);
  });
}

// Deletes record n. As with crossing out, the access's loaded values stay as they were.
void CTableNative::xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  __xAppel(15, [&] {
    if (!__xpiTable()->bDelete(__pstContexte(pclAccess), n, nTableNativeVerrou(nOptions))) __xThrowNative(15);
  });
}

// Empties the table in one driver call, without going through the records.
void CTableNative::xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* /*pszReplication*/) {
  CSectionTable cs(this);
  __xAppel(41, [&] {
    if (!__xpiTable()->bDeleteAll(__pstContexte(pclAccess))) __xThrowNative(41);
  });
}

// Lets the driver free what it holds for this access. The table object itself stays, and the
// destructor still has it to release.
void CTableNative::xHLibere(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  __xAppel(17, [&] {
    if (!__xpiTable()->bFree(__pstContexte(pclAccess))) __xThrowNative(17);
  });
}

// ---- Locks and modes.

int CTableNative::xeHBloqueNumEnr(CDataAccess* pclAccess, i64 n, int eType) {
  CSectionTable cs(this);
  return __xAppel(23, [&] {
    // Filled by the driver with the lock held before this one, which is the method's result; 0 if
    // it is left unset.
    int eAvant = 0;
    if (!__xpiTable()->bLockRecord(__pstContexte(pclAccess), n, eType, &eAvant)) __xThrowNative(23);
    return eAvant;
  });
}

// Takes the lock off record n for this access; other records keep theirs.
void CTableNative::xHDebloqueNumEnr(CDataAccess* pclAccess, i64 n) {
  CSectionTable cs(this);
  __xAppel(24, [&] {
    if (!__xpiTable()->bUnlockRecord(__pstContexte(pclAccess), n)) __xThrowNative(24);
  });
}

// Locks the whole table and, as for a record, returns the lock that was there before.
int CTableNative::xeHBloqueFichier(CDataAccess* pclAccess, int eType) {
  CSectionTable cs(this);
  return __xAppel(21, [&] {
    int eAvant = 0;
    if (!__xpiTable()->bLockTable(__pstContexte(pclAccess), eType, &eAvant)) __xThrowNative(21);
    return eAvant;
  });
}

void CTableNative::xHDebloqueFichier(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  __xAppel(22, [&] {
    if (!__xpiTable()->bUnlockTable(__pstContexte(pclAccess))) __xThrowNative(22);
  });
}

// With a driver up to version 6 this does nothing and raises no error, so a caller cannot take a
// normal return as proof that changes are barred.
void CTableNative::xHInterditModif(CDataAccess* pclAccess, bool /*b*/) {
  CSectionTable cs(this);
  if (nGetDriverVersion() <= 6) return;
  __xAppel(61, [&] {
    if (!__xpiTable()->bForbidModification(__pstContexte(pclAccess))) __xThrowNative(61);
  });
}

// Uses the same version threshold as xHInterditModif, so the two calls are either both passed on
// or both ignored.
void CTableNative::xHFinInterditModif(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  if (nGetDriverVersion() <= 6) return;
  __xAppel(62, [&] {
    if (!__xpiTable()->bEndForbidModification(__pstContexte(pclAccess))) __xThrowNative(62);
  });
}

// Changes the sharing mode in the driver first, then in the base. If the driver refuses, the
// exception leaves the base's mode unchanged.
int CTableNative::xeSetMode(unsigned int nCtx, int eMode, int eLockMethod) {
  CSectionTable cs(this);
  if (nGetDriverVersion() > 6) {
    __xAppel(60, [&] {
      // A context of its own, since a context number is given here and not an access; m_stContexte
      // is left as it was.
      INAContext stContexte;
      stContexte.nIdContexte = nCtx;
      // Any mode but kMODE_MONO counts as shared, and the same answer is given for both of the
      // driver's sharing flags.
      const bool bPartage = eMode != kMODE_MONO;
      if (!__xpiTable()->bSetSharing(&stContexte, bPartage, bPartage)) __xThrowNative(60);
    });
  }
  return CTableDisk::xeSetMode(nCtx, eMode, eLockMethod);
}

// Creates the table after the same check of item types as an open.
void CTableNative::xHCreation(CDataAccess* pclAccess, const CCreateParameters& stParametres,
                              const wchar_t* /*pszReplication*/) {
  CSectionTable cs(this);
  __xRefuseEnumerations();
  // Noted for the open that follows: a table created with access 2 is later opened with 2 when 0
  // is asked.
  m_eModeCreation = stParametres.eAccess;
  __xAppel(41, [&] {
    __xNommeAcces(pclAccess);
    if (!__xpiTable()->bCreate(__pstContexte(pclAccess), stParametres.pszPassword)) __xThrowNative(41);
  });
}

// Creates the table unless it exists. The driver is also given a mode code here, which xHCreation
// does not send: access 0 gives 1, -1 gives 0.
void CTableNative::xHCreationSiInexistant(CDataAccess* pclAccess, const CCreateParameters& stParametres) {
  CSectionTable cs(this);
  m_eModeCreation = stParametres.eAccess;
  __xAppel(42, [&] {
    __xNommeAcces(pclAccess);
    if (!__xpiTable()->bCreateIfMissing(__pstContexte(pclAccess), nTableNativeCodeMode(stParametres.eAccess),
                                        stParametres.pszPassword))
      __xThrowNative(42);
  });
}

// Rebuilds the indexes. Drivers up to version 5 are not asked, and the call then returns without
// an error.
void CTableNative::xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 /*nOptions*/) {
  CSectionTable cs(this);
  if (nGetDriverVersion() <= 5) return;
  __xAppel(59, [&] {
    // The low seven bits alone reach the driver: mode 0x83 arrives as 0x03.
    if (!__xpiTable()->bReindex(__pstContexte(pclAccess), eMode & 0x7F, nullptr)) __xThrowNative(59);
  });
}

// Changes the item the driver browses on, keeping its notion of place. With no item, the driver
// receives an empty name.
void CTableNative::xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool /*bGarde*/, u32 nOptions) {
  CSectionTable cs(this);
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  __xAppel(55, [&] {
    if (!__xpiTable()->bChangeKey(__pstContexte(pclAccess), pclItem != nullptr ? pclItem->pszGetName() : L"",
                                  nTableNativeMode(nOptions)))
      __xThrowNative(55);
  });
}

// Does nothing with a driver up to version 8.
void CTableNative::vxFreeNativeCache(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  if (nGetDriverVersion() <= 8) return;
  __xAppel(67, [&] {
    if (!__xpiTable()->bFreeCache(__pstContexte(pclAccess))) __xThrowNative(67);
  });
}

// ---- Properties.

namespace {

// Sets a property's answer to a text. The type comes first, because the value is then written
// through the kind that belongs to that type.
void TableNativeTexte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

// The place of the last separator, npos without.
std::size_t nTableNativeSeparateur(const std::wstring& s) { return s.find_last_of(L"/\\"); }

// Stops at one character, so a root such as "/" is kept; "data//" becomes "data".
void TableNativeSansFinal(std::wstring* ps) {
  while (ps->size() > 1 && (ps->back() == L'/' || ps->back() == L'\\')) ps->pop_back();
}

// "data/client.fic" gives "client.fic"; a text without a separator comes back whole, and one that
// ends with a separator gives an empty text.
std::wstring sTableNativeFichier(const std::wstring& s) {
  const std::size_t n = nTableNativeSeparateur(s);
  return n == std::wstring::npos ? s : s.substr(n + 1);
}

}  // namespace

// Gives the full path of the directory that holds the data. The connection's database is either
// that directory or, for kFOURNISSEUR_FICHIERS, a file in it.
bool CTableNative::vbGetPropDirectory(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur,
                                      CXError* pclErreur) {
  std::wstring s = m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDataBase() : L"";
  if (eGetProvider() == kFOURNISSEUR_FICHIERS) {
    const std::size_t n = nTableNativeSeparateur(s);
    // The separator is kept at this stage so that "/base" gives "/" and not an empty text.
    // "data/base" gives "data/", shortened to "data" just below.
    s = n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
  }
  TableNativeSansFinal(&s);
  // A bare file name leaves nothing, which means the current directory.
  if (s.empty()) s = L".";
  wchar_t sz[261] = {};
  // On failure, the reason goes into pclErreur and the property's value is not touched.
  if (!CDiskFileChemins::bGetFullPath(sz, 261, s.c_str(), nullptr, pclErreur)) return false;
  s = sz;
  // The full path may end with a separator again, so it is trimmed a second time.
  TableNativeSansFinal(&s);
  TableNativeTexte(pclValeur, s);
  return true;
}

// Names the file that holds the data: the connection's database for kFOURNISSEUR_FICHIERS, the
// table's own name otherwise. The directory is left out in both cases.
bool CTableNative::vbGetPropFile(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur, CXError* /*pclErreur*/) {
  const int eFournisseur = eGetProvider();
  std::wstring s;
  if (eFournisseur == kFOURNISSEUR_FICHIERS) {
    s = sTableNativeFichier(m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDataBase() : L"");
  } else {
    s = sTableNativeFichier(pszGetName());
  }
  TableNativeTexte(pclValeur, s);
  return true;
}

// The answer is a constant 0, with success, whatever the table.
bool CTableNative::vbGetPropGenerationNumber(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur,
                                             CXError* /*pclErreur*/) {
  i32 n = 0;
  pclValeur->__SetType(8);
  pclValeur->pclGetKind()->SetValue(&n);
  pclValeur->SetFlags(0);
  return true;
}

// ---- What the native table access hands over.


void CTableNative::xTableVirtualMove(CTableAccess* pclAccess, CItemData* pclCle, i64* pn, u32 eGenre,
                                     CRecordedPosition* pclPosition) {
  CSectionTable cs(this);
  u32 nId = 0;
  // The answer is ignored on purpose: without a saved identifier nId stays 0 and the move is still
  // made.
  bTableNativeIdPosition(pclPosition, &nId);
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  __xAppel(69, [&] {
    if (!__xpiTable()->bVirtualMove(__pstContexte(pclAccess), pclItem != nullptr ? pclItem->pszGetName() : L"", pn,
                                    eGenre, nId))
      __xThrowNative(69);
  });
}

// Tests the pointer directly instead of using __xpiTable, so a table without a driver answers no
// instead of throwing. The driver itself is asked from version 11 on.
bool CTableNative::bTableVirtualMoveSupported() {
  CSectionTable cs(this);
  if (m_piTable == nullptr || m_piTable->nGetVersion() < 11) return false;
  return m_piTable->bVirtualMoveSupported();
}

// Tells whether two saved positions are the same place. If either holds no identifier, there is
// nothing to compare and the answer is true.
bool CTableNative::xbCompareTablePosition(CTableAccess* pclAccess, CRecordedPosition* pclA, CRecordedPosition* pclB) {
  u32 nA = 0;
  u32 nB = 0;
  if (!bTableNativeIdPosition(pclA, &nA) || !bTableNativeIdPosition(pclB, &nB)) return true;
  CSectionTable cs(this);
  return __xAppel(68, [&] {
    bool bEgal = true;
    if (!__xpiTable()->bComparePositions(__pstContexte(pclAccess), nA, nB, &bEgal)) __xThrowNative(68);
    return bEgal;
  });
}

// Asks whether counting on a key requires going through the records. The answer is preset to yes,
// the slower but correct way, in case the driver leaves it unset.
bool CTableNative::xbNbEnrNeedParse(CTableAccess* pclAccess, const wchar_t* pszCle) {
  CSectionTable cs(this);
  return __xAppel(44, [&] {
    bool b = true;
    if (!__xpiTable()->bCountNeedsParse(__pstContexte(pclAccess), &b, pszCle != nullptr ? pszCle : L""))
      __xThrowNative(44);
    return b;
  });
}

// Gives the identifier back to the driver. The bytes in the position are not erased, so the
// position must not be used for a return afterwards.
void CTableNative::xHLiberePosition(CTableAccess* pclAccess, CRecordedPosition* pclPosition) {
  u32 nId = 0;
  if (!bTableNativeIdPosition(pclPosition, &nId)) return;
  CSectionTable cs(this);
  __xAppel(43, [&] {
    if (!__xpiTable()->bFreePosition(__pstContexte(pclAccess), nId)) __xThrowNative(43);
  });
}

// Builds the value of a composite key from its components. Only an XBase driver past version 6
// does it itself.
void CTableNative::xHConstruitValCle(CTableAccess* pclAccess, CAny* pclSortie, CItemData* pclItem, u32 nNombre,
                                     CAny** ppclValeurs, bool bFlag) {
  CSectionTable cs(this);
  if (eGetProvider() != kFOURNISSEUR_XBASE || m_piTable == nullptr || m_piTable->nGetVersion() <= 6) {
    // The engine builds the composed value itself.
    pclAccess->CDataAccess::vxHConstruitValCleEx(pclSortie, pclItem, nNombre, ppclValeurs, bFlag, false);
    return;
  }
  __xAppel(64, [&] {
    // Each component goes as its value's type and bytes.
    std::vector<STNAValeur> tabValeurs(nNombre);
    // Holds the bytes the descriptors point to. Both vectors get their full size at once, so
    // filling one component does not move the others.
    std::vector<std::vector<u8>> tabOctets(nNombre);
    for (u32 i = 0; i < nNombre; ++i) {
      const CAny* pcl = ppclValeurs != nullptr ? ppclValeurs[i] : nullptr;
      // A missing component keeps a null descriptor and still takes its place, so the ranks stay
      // in line with the key's parts.
      if (pcl != nullptr) TableNativeValeur(*pcl, &tabOctets[i], &tabValeurs[i]);
    }
    const CItem* pclDescItem = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
    STNAValeur stSortie;
    if (!__xpiTable()->bBuildCompositeKey(__pstContexte(pclAccess), &stSortie,
                                          pclDescItem != nullptr ? pclDescItem->pszGetName() : L"", nNombre,
                                          tabValeurs.empty() ? nullptr : tabValeurs.data()))
      __xThrowNative(64);
    // The driver's bytes, as a binary value of the caller's.
    pclSortie->__SetType(STNAValeur::kTYPE_BINAIRE);
    const bool bOctets = !stSortie.bNul && stSortie.pby != nullptr && stSortie.nTaille > 0;
    // The bad_alloc thrown on a refusal is caught by __xAppel and comes out as the internal error
    // of reference 64.
    if (pclSortie->pclGetKind()->SetValue(bOctets ? stSortie.pby : nullptr, bOctets ? stSortie.nTaille : 0) != 0)
      throw std::bad_alloc();
    pclSortie->SetFlags(0);
  });
}

// Has the driver compute a key, then copies it into the caller's buffer. *pnTaille is the size
// asked for on entry and the number of key bytes copied on return.
void CTableNative::__vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                                         u32* pnTaille, u16 wCle, u32 nFlags) {
  STNAValeur stValeur;
  if (pValeur != nullptr) {
    stValeur.eType = STNAValeur::kTYPE_BINAIRE;
    stValeur.bNul = false;
    stValeur.pby = static_cast<const u8*>(pValeur);
    stValeur.nTaille = *pnTaille;
  }
  // A size of 0 means the item's own key size.
  const u32 nDemande = *pnTaille != 0 ? *pnTaille : pclItem->m_nTailleCle;
  u8* pbyPilote = nullptr;
  u32 nPilote = nDemande;
  // A null value asks the driver to compute the key from the record in its buffer, which the
  // record variant below fills first.
  if (!__xpiTable()->bComputeKeyValue(__pstContexte(pclAccess), pclItem->pszGetName(), &pbyPilote,
                                      pValeur != nullptr ? &stValeur : nullptr, &nPilote, wCle, nFlags))
    __xThrowNative(65);
  // The driver's buffer goes back to it on every way out.
  const std::unique_ptr<u8, std::function<void(u8*)>> pclGarde(
      pbyPilote, [pi = m_piTable](u8* p) { pi->FreeKeyBuffer(p); });
  const u32 nCible = nDemande != 0 ? nDemande : nPilote;
  // A buffer made here becomes the caller's, to free with delete[]. One supplied by the caller
  // must hold nCible bytes. With 20 asked for and 12 from the driver, a new buffer has 12 key
  // bytes and 8 zeros, and *pnTaille becomes 12.
  if (*ppby == nullptr) {
    *ppby = new u8[std::max<u32>(nCible, 1)];
    std::memset(*ppby, 0, nCible);
  }
  // Copies the smaller of the two sizes, so neither the caller's buffer nor the driver's is
  // overrun.
  if (pbyPilote != nullptr) std::memcpy(*ppby, pbyPilote, std::min(nCible, nPilote));
  *pnTaille = std::min(nCible, nPilote);
}

void CTableNative::vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, const void* pValeur,
                                       u32* pnTaille, u16 wCle, u32 nFlags) {
  CSectionTable cs(this);
  if (eGetProvider() == kFOURNISSEUR_XBASE) {
    __xAppel(65, [&] { __vxCalculateKeyValue(pclAccess, pclItem, ppby, pValeur, pnTaille, wCle, nFlags); });
    return;
  }
  // The value is the key.
  const u32 n = *pnTaille;
  // At least one byte is allocated even for an empty value, and *pnTaille is left as given. The
  // caller owns the buffer.
  if (*ppby == nullptr) *ppby = new u8[std::max<u32>(n, 1)];
  if (pValeur != nullptr && n > 0) std::memcpy(*ppby, pValeur, n);
}

// Computes a record's key for an item. For XBase the record goes through the driver's buffer,
// which replaces what that buffer held; a null record there means the access's current one.
void CTableNative::vxCalculateKeyValue(CDataAccess* pclAccess, const CItem* pclItem, u8** ppby, CRecord* pclRecord) {
  CSectionTable cs(this);
  if (eGetProvider() == kFOURNISSEUR_XBASE) {
    __xAppel(65, [&] {
      _xUpdateRecordToNative(pclAccess, pclRecord);
      // An item without a key size of its own uses its full size.
      u32 n = pclItem->m_nTailleCle != 0 ? pclItem->m_nTailleCle : pclItem->m_nTaille;
      __vxCalculateKeyValue(pclAccess, pclItem, ppby, nullptr, &n, pclItem->m_wCle, 0);
    });
    return;
  }
  // For the other providers the key is the item's bytes as they lie in the record, over the item's
  // full size.
  const u32 n = pclItem->m_nTaille;
  if (*ppby == nullptr) *ppby = new u8[std::max<u32>(n, 1)];
  if (pclRecord != nullptr && n > 0) std::memcpy(*ppby, (*pclRecord)[pclItem->m_nOffset], n);
}

}  // namespace vj
