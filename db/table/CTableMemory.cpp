// The memory table: its records, counts, memory charges, indexes, storage
// primitives and writes.
#include "db/table/CTableMemory.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <cwchar>
#include <iterator>
#include <memory>
#include <typeinfo>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

std::atomic<u64> CTableMemory::mg_nUsedMemory{0};
// The limit bTableMemoireCharge tests against. While it stays at zero, a charge of one byte or
// more is refused.
u64 CTableMemory::mg_nMaxUsedMemory = 0;
int CTableMemory::mg_nMaxMemPercent = 80;

namespace {

constexpr unsigned int kTABLEMEMOIRE_LIMITE = 71909;
constexpr unsigned int kTABLEMEMOIRE_DOUBLON = 70907;
constexpr unsigned int kTABLEMEMOIRE_REFUS = 72327;
constexpr u64 kTABLEMEMOIRE_SANS_DOUBLONS = CTableMemory::kOPT_AJOUT_SANS_DOUBLONS;
// Makes _xCheckDuplicates look at each unique key whatever the access's own check settings say. It
// yields to kTABLEMEMOIRE_SANS_DOUBLONS, which is tested first there.
constexpr u64 kTABLEMEMOIRE_TOUS_DOUBLONS = 0x20000;

// Adds the cost to the process-wide charge in one step, unless it would
// pass the limit (the total charged then, false).
bool bTableMemoireCharge(u64 nCout, u64* pnUtilise) {
  u64 n = CTableMemory::mg_nUsedMemory.load(std::memory_order_relaxed);
  for (;;) {
    // The second test catches a sum that wraps past 64 bits and would otherwise look small. With a
    // limit of 1000 and 900 already charged, a cost of 100 is accepted and 101 is refused.
    if (n + nCout > CTableMemory::mg_nMaxUsedMemory || n + nCout < n) {
      *pnUtilise = n;
      return false;
    }
    // A failed exchange reloads n with the current total, so the limit is tested again on fresh
    // figures. Two threads charging together therefore cannot both take the last free bytes.
    if (CTableMemory::mg_nUsedMemory.compare_exchange_weak(n, n + nCout, std::memory_order_acq_rel)) return true;
  }
}

// Gives bytes back to the shared total and stops at zero instead of wrapping: 80 given back when
// 50 are charged leaves 0. The loop needs no body, since a failed exchange reloads n and the new
// value is worked out again from it.
void TableMemoireRend(u64 nCout) {
  u64 n = CTableMemory::mg_nUsedMemory.load(std::memory_order_relaxed);
  while (!CTableMemory::mg_nUsedMemory.compare_exchange_weak(n, n > nCout ? n - nCout : 0, std::memory_order_acq_rel)) {
  }
}

// Being noreturn, it also lets a refused operation with a result, such as xeHBloqueNumEnr, end
// without a return statement.
[[noreturn]] void TableMemoireRefus(unsigned int nPlace) { xThrowError(CTable::kSOURCE, nPlace, kTABLEMEMOIRE_REFUS); }

}  // namespace

CTableMemory::CTableMemory(const wchar_t* pszNom, unsigned int nContexte) : CTable(pszNom, kDATATYPE) {
  // Made for this table alone: a short one in the table's own room (a
  // statement's view makes a memory table of its own), a longer one taken
  // as it stands, not copied again.
  wchar_t* psz = xpzCreateIdentification(nContexte, pszNom, m_szIdentification, std::size(m_szIdentification));
  // The returned pointer tells which storage was used. The table's own array is only lent to the
  // base, while a heap string is handed over for good. The destructor makes the same comparison.
  if (psz == m_szIdentification)
    _PreteIdentification(psz);
  else
    AdopteIdentification(psz);
}

void* CTableMemory::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CTableMemory, kMAX_TABLES_LIBRES>(nTaille);
}

// Uses the same template arguments as operator new, so a block goes back to the recycler it was
// asked from. Change both together.
void CTableMemory::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CTableMemory, kMAX_TABLES_LIBRES>(p, nTaille);
}

CTableMemory::~CTableMemory() {
  // The base destructor runs once this class's members are gone, so the base must first drop its
  // pointer into m_szIdentification.
  if (pszGetIdentification() == m_szIdentification) _OublieIdentification();
  try {
    // Indexes go before records: the bytes given back for them are worked out from the record
    // count, which __ReleaseAllRecords brings to zero.
    __DestroyAllIndexes();
    __ReleaseAllRecords();
  } catch (...) {  // a destructor lets nothing out
  }
}

// Builds the context number, "\r\n" and the name: context 12 and name "V" give "12\r\nV". The
// result is pszPlace when the text and its terminator fit there, otherwise a new[] array that the
// caller owns. A null name counts as empty.
wchar_t* CTableMemory::xpzCreateIdentification(unsigned int nContexte, const wchar_t* pszNom, wchar_t* pszPlace,
                                               std::size_t nPlace) {
  // The context as a signed decimal (as "%d" writes it), then "\r\n",
  // written by hand: the formatted write cost some 800 instructions, at
  // each view a statement makes.
  wchar_t szContexte[16];
  // Widened before the sign is removed, because the lowest int has no positive counterpart in 32
  // bits. A context of 0xFFFFFFFF is written as -1.
  const long long llContexte = static_cast<int>(nContexte);
  unsigned long long n = static_cast<unsigned long long>(llContexte < 0 ? -llContexte : llContexte);
  wchar_t szChiffres[12];
  std::size_t nChiffres = 0;
  // Digits come out lowest first and are copied back in reverse below. The test sits at the end so
  // that context 0 still yields one digit. Ten digits at most fit szChiffres, and with a sign and
  // "\r\n" they take 13 of the 16 places in szContexte.
  do {
    szChiffres[nChiffres++] = static_cast<wchar_t>(L'0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::size_t nContexteLongueur = 0;
  if (llContexte < 0) szContexte[nContexteLongueur++] = L'-';
  while (nChiffres != 0) szContexte[nContexteLongueur++] = szChiffres[--nChiffres];
  szContexte[nContexteLongueur++] = L'\r';
  szContexte[nContexteLongueur++] = L'\n';
  const std::size_t nNom = pszNom != nullptr ? std::wcslen(pszNom) : 0;
  // The strict comparison keeps one place for the terminator: five characters need an nPlace of at
  // least 6.
  auto* psz = nContexteLongueur + nNom < nPlace ? pszPlace : new wchar_t[nContexteLongueur + nNom + 1];
  std::wmemcpy(psz, szContexte, nContexteLongueur);
  if (nNom != 0) std::wmemcpy(psz + nContexteLongueur, pszNom, nNom);
  psz[nContexteLongueur + nNom] = 0;
  return psz;
}

// ---- Memory accounting.

void CTableMemory::_xChargeRecords(i64 n) {
  // Charges n records before they are stored, and throws with the total already charged if the
  // limit would be passed. Callers do this before changing anything, so a refusal leaves nothing
  // to undo. Nothing is charged when counting is off or n is not positive.
  if (!bCounting() || n <= 0) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  u64 nCout = static_cast<u64>(n) * (pclDesc != nullptr ? pclDesc->nGetDiskRecordSize() : 0);
  // The first index stands for all of them: if it lacks room for n more entries, growth is charged
  // for each index. One record, two indexes and a growth step of 10 add 1 * 2 * 10 * 8 = 160 bytes
  // to the record's own size.
  if (m_tabIndex.nGetNbElement() > 0) {
    const CIndexMemory* pclPremier = m_tabIndex[0];
    if (pclPremier->nGetNbAlloue() < pclPremier->nGetNbElement() + n)
      nCout += static_cast<u64>(n) * static_cast<u64>(m_tabIndex.nGetNbElement()) *
               static_cast<u64>(pclPremier->nGetPas()) * 8;
  }
  u64 nUtilise = 0;
  if (!bTableMemoireCharge(nCout, &nUtilise))
    xThrowError(kSOURCE, 7, kTABLEMEMOIRE_LIMITE, static_cast<long long>(nUtilise));
}

// Gives back the records' part alone. The indexes' bytes are given back where an index is
// destroyed.
void CTableMemory::_ReleaseRecords(i64 n) {
  if (!bCounting() || n <= 0) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  TableMemoireRend(static_cast<u64>(n) * (pclDesc != nullptr ? pclDesc->nGetDiskRecordSize() : 0));
}

// ---- Records and counts.

CRecordGeneric* CTableMemory::pclGetRecord(i64 n) const {
  // Record numbers start at 1 while the array starts at 0, so number 1 is slot 0. Out of range
  // gives null. Crossed and deleted records are returned too, and no reference is added for the
  // caller.
  if (n < 1 || n > llGetRecordCount()) return nullptr;
  return m_tabRecords[static_cast<int>(n - 1)];
}

i64 CTableMemory::xllHNbEnr(CDataAccess* pclAccess, u32 eEtat, u64 /*nOptions*/) {
  CSectionTable cs(this);
  // The count waits until no fill is left to wait for; vllNbEnrWhileFilling is the one that
  // answers without waiting.
  while (_xbWaitForFill(pclAccess, nullptr, false)) {
  }
  // 0x20 is translated only when it comes alone, into crossed plus deleted (0x02 and 0x04). 0x08
  // adds the three low bits and so counts every state. Active records answer to 0x01 or 0x10, and
  // are added once even if both bits are set.
  if (eEtat == 0x20) eEtat = 0x06;
  if ((eEtat & 0x08) != 0) eEtat |= 0x07;
  i64 n = 0;
  if ((eEtat & 0x11) != 0) n += m_nActifs;
  if ((eEtat & 0x02) != 0) n += m_nRayes;
  if ((eEtat & 0x04) != 0) n += m_nSupprimes;
  return n;
}

long long CTableMemory::vllNbEnrWhileFilling(CDataAccess* /*pclAccess*/) {
  CSectionTable cs(this);
  // Counts the places in the array, so crossed and deleted records are included, unlike a count of
  // active records from xllHNbEnr.
  return llGetRecordCount();
}

int CTableMemory::vnSizeOf() {
  CSectionTable cs(this);
  // Summed in 64 bits and capped at the largest int on return, so a big table never shows a
  // negative size. Each index counts 8 bytes for each allocated entry, used or not, plus 64.
  i64 n = 8;
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) n += static_cast<i64>(m_tabIndex[i]->nGetNbAlloue()) * 8 + 64;
  for (int i = 0; i < m_tabRecords.nGetNbElement(); ++i) n += m_tabRecords[i]->nGetSizeOnDisk();
  return static_cast<int>(std::min<i64>(n, std::numeric_limits<int>::max()));
}

CRecordQB* CTableMemory::vxpclNewDefaultRecord(u32 /*nOptions*/) {
  CSectionTable cs(this);
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return nullptr;
  return xpclWithDefaultValues(xpclNewRecordGeneric(pclDesc), pclDesc->pclGetDefaultRecord());
}

// ---- Opening and the refused operations.

void CTableMemory::xHOuvre(CDataAccess* /*pclAccess*/, IXStream::eACCESS eAccess, const wchar_t* /*pszPassword*/,
                           u32 /*nOptions*/) {
  CSectionTable cs(this);
  SetAccess(eAccess);
}

void CTableMemory::xHFerme(CDataAccess* pclAccess, int nCacheMode) {
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  (void)bRelease(pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr, pclAccess, nullptr, nCacheMode);
}

void CTableMemory::xHCreation(CDataAccess*, const CCreateParameters&, const wchar_t*) { TableMemoireRefus(1); }
void CTableMemory::xHCreationSiInexistant(CDataAccess*, const CCreateParameters&) { TableMemoireRefus(1); }
void CTableMemory::xHEcrit(CDataAccess*, i64, u64) { TableMemoireRefus(1); }
int CTableMemory::xeHBloqueNumEnr(CDataAccess*, i64, int) { TableMemoireRefus(1); }
void CTableMemory::xHDebloqueNumEnr(CDataAccess*, i64) { TableMemoireRefus(1); }
void CTableMemory::xHReindexe(CDataAccess*, u32, u32) { TableMemoireRefus(1); }
void CTableMemory::xHStatCalcule(CDataAccess*, CItemData*, int) { TableMemoireRefus(1); }
void CTableMemory::xeHBloqueFichier(CDataAccess*) { TableMemoireRefus(1); }
void CTableMemory::xHDebloqueFichier(CDataAccess*) { TableMemoireRefus(1); }
void CTableMemory::xHInfoIndex(CDataAccess*) { TableMemoireRefus(1); }
void CTableMemory::xHVerifieIndex(CDataAccess*) { TableMemoireRefus(1); }

// Reserves n bytes for a passing need and answers false at the limit instead of throwing. It
// answers true without charging when counting is off or n is zero. A successful call is balanced
// by _RendPlacePassagere with the same n.
bool CTableMemory::_bPrendPlacePassagere(u64 n) {
  u64 nUtilise = 0;
  return !bCounting() || n == 0 || bTableMemoireCharge(n, &nUtilise);
}

void CTableMemory::_RendPlacePassagere(u64 n) {
  if (bCounting() && n != 0) TableMemoireRend(n);
}

// ---- Indexes.

CIndexMemory* CTableMemory::_pclGetIndex(const CItem* pclItem) const {
  // Items are matched by address, not by name, so the caller must pass the very CItem the index
  // was built on.
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i)
    if (m_tabIndex[i]->pclGetItem() == pclItem) return m_tabIndex[i];
  return nullptr;
}

CIndexMemory* CTableMemory::_xpclAddIndex(CDataAccess* pclAccess, CItem* pclItem, int eOrdre) {
  CSectionTable cs(this);
  while (_xbWaitForFill(pclAccess, nullptr, true)) {
  }
  // An index already there is returned in the order it has, whatever eOrdre says. xHTrieVue
  // therefore sets the order itself in that case.
  if (CIndexMemory* pcl = _pclGetIndex(pclItem)) return pcl;
  const u64 nCout =
      bCounting() ? static_cast<u64>(CIndexMemory::nSizeOf(llGetRecordCount(), CIndexMemory::kPAS_TABLE)) : 0;
  u64 nUtilise = 0;
  // The room is charged before the index is built, so a refusal at the limit leaves the table as
  // it was.
  if (nCout != 0 && !bTableMemoireCharge(nCout, &nUtilise))
    xThrowError(kSOURCE, 8, kTABLEMEMOIRE_LIMITE, static_cast<long long>(nUtilise));
  auto* pcl = new CIndexMemory(this, pclItem, eOrdre);
  try {
    pcl->SetGrowthStep(CIndexMemory::kPAS_TABLE);
    pcl->xInsertTabRecord(pclAccess);
    // The index joins the table only once filled. If filling or joining fails, it can be deleted
    // here without leaving a dangling pointer in m_tabIndex.
    m_tabIndex.xAjoute(pcl);
  } catch (...) {
    if (nCout != 0) TableMemoireRend(nCout);
    delete pcl;
    throw;
  }
  return pcl;
}

void CTableMemory::xDestroyIndex(const CItemData* pclItemData) {
  CSectionTable cs(this);
  if (pclItemData == nullptr) return;
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) {
    if (m_tabIndex[i]->pclGetItem() != pclItemData->pclGetItem()) continue;
    delete m_tabIndex[i];
    m_tabIndex.Supprime(i, 1);
    // The amount is worked out again from the present record count, with the same formula as in
    // _xpclAddIndex.
    if (bCounting())
      TableMemoireRend(static_cast<u64>(CIndexMemory::nSizeOf(llGetRecordCount(), CIndexMemory::kPAS_TABLE)));
    (void)m_tabIndex.Compacter();
    // _xpclAddIndex allows one index for an item, so the search can stop. Supprime has also
    // shifted the entries behind i.
    return;
  }
}

bool CTableMemory::bIndexDecreasing(const CItemData* pclItemData) const {
  const CIndexMemory* pcl = pclItemData != nullptr ? _pclGetIndex(pclItemData->pclGetItem()) : nullptr;
  // A missing index answers false, just as an ascending one does.
  return pcl != nullptr && pcl->eGetOrder() == CIndexMemory::kORDRE_DESCENDANT;
}

// True when the item is indexed itself or is a component of an indexed composed key. Without a
// table description only the first case is recognised.
bool CTableMemory::__bValueNeededForIndex(const CItem* pclItem) const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) {
    const CItem* pclIndexe = m_tabIndex[i]->pclGetItem();
    if (pclIndexe == pclItem) return true;
    if (pclDesc == nullptr || !pclIndexe->bComposedKey()) continue;
    for (const CItem::STComposante& st : pclIndexe->m_tabComposantes) {
      const CItem* pclComposante = st.pclItem;
      // A component that carries no item pointer is found through its physical position, checked
      // against the description's item count before use.
      if (pclComposante == nullptr && st.nIndicePhysique < pclDesc->tabGetItems().size())
        pclComposante = pclDesc->tabGetItems()[st.nIndicePhysique];
      if (pclComposante == pclItem) return true;
    }
  }
  return false;
}

void CTableMemory::__DestroyAllIndexes() {
  // Taken once before the loop, since deleting indexes does not change the record count it depends
  // on.
  const i64 nCout = CIndexMemory::nSizeOf(llGetRecordCount(), CIndexMemory::kPAS_TABLE);
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) {
    delete m_tabIndex[i];
    if (bCounting()) TableMemoireRend(static_cast<u64>(nCout));
  }
  m_tabIndex.SupprimeToutEtLibere();
}

void CTableMemory::__ReleaseAllRecords() {
  // The count is kept aside because the array is already empty when _ReleaseRecords needs it.
  const int n = m_tabRecords.nGetNbElement();
  for (int i = 0; i < n; ++i) m_tabRecords[i]->dwRelease();
  m_tabRecords.SupprimeToutEtLibere();
  _ReleaseRecords(n);
  m_nActifs = m_nRayes = m_nSupprimes = 0;
}

// ---- Storage primitives.

void CTableMemory::_xInsertRecord(CDataAccess* /*pclAccess*/, CRecord* pclRecord, u64 /*nOptions*/, u16* pnVersion,
                                  u32* pnTime, const wchar_t* /*pszReplication*/) {
  CRecordGeneric* pcl = pclCommeRecordGeneric(pclRecord);
  if (pcl == nullptr) xThrowError(kSOURCE, 1, kQB_ERREUR_GPF);
  // The array holds a reference of its own, given back if the append fails. The caller keeps its
  // own reference and must still release it.
  pcl->dwAddRef();
  try {
    m_tabRecords.xAjoute(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  // Callers that ask for a version or a time get zero from this table.
  if (pnVersion != nullptr) *pnVersion = 0;
  if (pnTime != nullptr) *pnTime = 0;
}

// Undoes appends by dropping records from the end until nGarde are left. It touches neither the
// indexes, the memory charge nor the state counts: callers put those right. Each record leaves the
// array before its reference is released.
void CTableMemory::__RemoveLast(i64 nGarde) {
  while (llGetRecordCount() > nGarde) {
    CRecordGeneric* pcl = m_tabRecords[m_tabRecords.nGetNbElement() - 1];
    m_tabRecords.SupprimeDernier(1);
    pcl->dwRelease();
  }
}

void CTableMemory::__xFillGap(i64 n) {
  // Stops at n - 1 so that the next append lands on number n. With 3 records and n = 6, it adds
  // deleted records 4 and 5. The caller updates m_nSupprimes and undoes a partial fill through
  // __RemoveLast.
  while (llGetRecordCount() < n - 1) {
    CRecordQB* pclDefaut = vxpclNewDefaultRecord(0);
    auto* pcl = dynamic_cast<CRecordGeneric*>(pclDefaut);
    if (pcl == nullptr) {
      if (pclDefaut != nullptr) pclDefaut->dwRelease();
      xThrowError(kSOURCE, 2, kQB_ERREUR_GPF);
    }
    pcl->SetAsDeleted();
    pcl->m_llNumero = llGetRecordCount() + 1;
    try {
      m_tabRecords.xAjoute(pcl);  // the creation's reference is the table's
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
  }
}

void CTableMemory::_xInsertRecordAt(CDataAccess* /*pclAccess*/, CRecord* /*pclPlace*/, CRecord* pclNouveau,
                                    bool /*bFlag*/, const wchar_t* /*pszReplication*/) {
  pclNouveau->SetAsActive();
  const i64 n = pclNouveau->m_llNumero;
  if (n < 1) xThrowError(kSOURCE, 3, kQB_ERREUR_GPF);
  // When the place exists, the content is copied into the stored object, which keeps its identity
  // and its references. A record that is already the stored one is not cloned onto itself.
  if (CRecordGeneric* pclStocke = pclGetRecord(n)) {
    if (pclStocke != pclNouveau) pclStocke->vxClone(pclNouveau, 7);
    return;
  }
  // Past the end, this count marks where to cut back, so a failure also removes the filler records
  // already added.
  const i64 nAvant = llGetRecordCount();
  try {
    __xFillGap(n);
    _xInsertRecord(nullptr, pclNouveau, 0, nullptr, nullptr, nullptr);
  } catch (...) {
    __RemoveLast(nAvant);
    throw;
  }
}

void CTableMemory::_xModifyRecord(CDataAccess* /*pclAccess*/, CRecord* /*pclAncien*/, CRecord* pclNouveau,
                                  const wchar_t* /*pszReplication*/, u64 /*nOptions*/) {
  // The number carried by the new record selects the stored one, which takes its content in place.
  // A number outside the table raises an error.
  CRecordGeneric* pcl = pclGetRecord(pclNouveau->m_llNumero);
  if (pcl == nullptr) xThrowError(kSOURCE, 4, kQB_ERREUR_GPF);
  if (pcl != pclNouveau) pcl->vxClone(pclNouveau, 7);
}

void CTableMemory::_xDeleteRecord(CDataAccess* /*pclAccess*/, CLinkedRecord* /*pclLinked*/, CRecord* pclRecord,
                                  u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {
  pclRecord->SetAsDeleted();
  // The caller's record may be a separate object from the stored one, so the stored one is marked
  // as well. A number outside the table is ignored.
  if (CRecordGeneric* pcl = pclGetRecord(pclRecord->m_llNumero); pcl != nullptr && pcl != pclRecord)
    pcl->SetAsDeleted();
}

void CTableMemory::_xCrossRecord(CDataAccess* /*pclAccess*/, CLinkedRecord* /*pclLinked*/, CRecord* pclRecord,
                                 u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {
  // Only the record received is marked. xHRaye passes the stored record itself, so the table sees
  // the change.
  pclRecord->SetAsCrossed();
}

void CTableMemory::_xUncrossRecord(CDataAccess* /*pclAccess*/, CRecord* pclRecord) {
  if (auto* pcl = dynamic_cast<CRecordQB*>(pclRecord)) pcl->SetAsCrossed(false);
}

void CTableMemory::_xInsertIndex(CDataAccess* pclAccess, CRecord* pclReference, CRecord* pclRecord, u64 nOptions) {
  // Declared outside the try so that the handler knows how many indexes were dealt with before the
  // failure.
  int i = 0;
  try {
    for (; i < m_tabIndex.nGetNbElement(); ++i) {
      CIndexMemory* pcl = m_tabIndex[i];
      // With a reference record, an index whose value is the same in both records keeps its entry.
      // Memo items are not compared and always go through the insertion.
      if (pclReference != nullptr && !pcl->pclGetItem()->bMemo() &&
          pcl->xbSameValue(pclAccess, pclReference, pclRecord))
        continue;
      pcl->xInsertRecord(pclAccess, pclRecord, nOptions);
    }
  } catch (...) {
    // Takes the record out of the indexes before i only. The comparison is repeated so that an
    // index skipped on the way in is skipped here too; otherwise an entry that was there before
    // the call would be lost. A failure of one removal does not stop the others.
    for (int j = 0; j < i; ++j) {
      CIndexMemory* pcl = m_tabIndex[j];
      try {
        if (pclReference != nullptr && !pcl->pclGetItem()->bMemo() &&
            pcl->xbSameValue(pclAccess, pclReference, pclRecord))
          continue;
        pcl->xDeleteRecord(pclAccess, pclRecord);
      } catch (...) {  // the insertion's failure is the one passed on
      }
    }
    throw;
  }
}

// Uses the same skip test as _xInsertIndex, so a modification removes and inserts entries in the
// same indexes. Note the argument order: the record comes before the reference here, and after it
// in _xInsertIndex.
void CTableMemory::_xDeleteIndex(CDataAccess* pclAccess, CRecord* pclRecord, CRecord* pclReference) {
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) {
    CIndexMemory* pcl = m_tabIndex[i];
    if (pclReference != nullptr && !pcl->pclGetItem()->bMemo() && pcl->xbSameValue(pclAccess, pclReference, pclRecord))
      continue;
    pcl->xDeleteRecord(pclAccess, pclRecord);
  }
}

void CTableMemory::_xCheckDuplicates(CDataAccess* pclAccess, CRecord* pclNouveau, CRecord* pclAncien, u64 nOptions) {
  if ((nOptions & kTABLEMEMOIRE_SANS_DOUBLONS) != 0 || pclAccess == nullptr) return;
  const bool bForce = (nOptions & kTABLEMEMOIRE_TOUS_DOUBLONS) != 0;
  // The table's status, as "*" asks it (its name left out: it is asked at
  // every add).
  if (!bForce && !pclAccess->bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr))) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return;
  for (CItem* pclItem : pclDesc->tabGetItems()) {
    // Only unique keys matter, and each must also have its check enabled on the access unless the
    // check is forced.
    if (!pclItem->bIsKey() || !pclItem->bUnique()) continue;
    if (!bForce && !pclAccess->bGetDuplicatesCheck(pclItem)) continue;
    CIndexMemory::__CInfoCompare cmp;
    cmp.Init(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    // On a modification, a key whose value did not change is passed over without a search.
    if (pclAncien != nullptr && cmp.pfnRecord(cmp, pclNouveau, pclAncien) == 0) continue;
    const bool bDoublon = _pclGetIndex(pclItem) != nullptr
                              ? _xbSearchDuplicatesIndexly(pclAccess, pclItem, pclNouveau)
                              : _xbSearchDuplicatesSequentially(pclAccess, pclItem, pclNouveau);
    if (!bDoublon) continue;
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kTABLEMEMOIRE_DOUBLON, pclItem->pszGetName(), pclAccess->pszGetName());
    QBAddReferenceIE(&cl, kSOURCE, 5);
    cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
    cl.AddInfo(CXError::EIT_ITEMNAME, pclItem->pszGetName());
    throw cl;
  }
}

bool CTableMemory::_xbSearchDuplicatesIndexly(CDataAccess* pclAccess, CItem* pclItem, CRecord* pclNouveau) {
  CIndexMemory* pclIndex = _pclGetIndex(pclItem);
  return pclIndex != nullptr && pclIndex->xbHasOtherEqual(pclAccess, pclNouveau);
}

bool CTableMemory::_xbSearchDuplicatesSequentially(CDataAccess* pclAccess, CItem* pclItem, CRecord* pclNouveau) {
  CIndexMemory::__CInfoCompare cmp;
  cmp.Init(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
  for (int i = 0; i < m_tabRecords.nGetNbElement(); ++i) {
    CRecordGeneric* pcl = m_tabRecords[i];
    // Crossed and deleted records do not count as duplicates, and the record's own number is left
    // out so that it does not match itself. Without an index this reads the whole table for one
    // key, stopping at the first match.
    if (pcl->bIsActive() && pcl->m_llNumero != pclNouveau->m_llNumero && cmp.pfnRecord(cmp, pcl, pclNouveau) == 0)
      return true;
  }
  return false;
}

// ---- Writes.

inline bool CTableMemory::__bAjoutEnPlace(CDataAccess* pclAccess, u64 nOptions) const {
  // A fill's add into a plain memory table of no index, told to check no
  // duplicates, by an access whose links are all ignored: of the checked
  // sequence only the record's place is left to make (the duplicates'
  // check, the indexes, the full-text entries and the cardinality check
  // would each return at once).
  if ((nOptions & kTABLEMEMOIRE_SANS_DOUBLONS) == 0 || m_tabIndex.nGetNbElement() != 0 ||
      typeid(*this) != typeid(CTableMemory))
    return false;
  // An access without a link interface has no links to check and qualifies as well.
  IDataAccessForLink* piLien = pclAccess->vpiGetIDataAccessForLink();
  return piLien == nullptr || piLien->vbAllLinkIgnored();
}

inline void CTableMemory::__xAjouteClone(CDataAccess* pclAccess, CRecord* pclCourant, const CTableDesc* pclDesc,
                                         u64 nOptions, bool bEnPlaceSu) {
  const i64 nAvant = llGetRecordCount();
  // Charged outside the try: if the limit refuses it, nothing has been added and the handler must
  // not give the bytes back.
  _xChargeRecords(1);
  CRecordGeneric* pclClone = nullptr;
  bool bRemis = false;  // the creation's reference handed to the array
  try {
    pclClone = CRecordGeneric::xpclNewClone(pclDesc->nGetDiskRecordSize(),
                                            static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()), pclCourant, 7);
    // Numbered before it is inserted, since the duplicate check compares numbers to leave the
    // record itself out. With 4 records stored it becomes number 5.
    pclClone->m_llNumero = nAvant + 1;
    // The clone is a record of that very class, whose state's setters are
    // the data file record's: called without their dispatch.
    pclClone->CRecordQB::SetAsActive();
    // The place's failure is undone below as the sequence's is.
    if (bEnPlaceSu || __bAjoutEnPlace(pclAccess, nOptions)) {
      pclClone->CRecordQB::SetAsIndexed();
      // The place as _xInsertRecord makes it, the array taking the
      // creation's reference rather than one more given back after.
      m_tabRecords.xAjoute(pclClone);
      // Nothing in the try can throw once this is set, so the handler still owns the creation's
      // reference when it releases it.
      bRemis = true;
    } else {
      _xInsert(pclAccess, pclClone, nOptions, 0, 0, nullptr);
    }
  } catch (...) {
    // Removes the array's reference if the record got that far; the release below then drops the
    // creation's own. The state counts need no undoing because they change only after success.
    __RemoveLast(nAvant);
    _ReleaseRecords(1);
    if (pclClone != nullptr) pclClone->dwRelease();
    throw;
  }
  if (!bRemis) pclClone->dwRelease();  // the array's reference stays
  ++m_nActifs;
  // The access's current record learns its number and state only once the add has succeeded.
  pclCourant->m_llNumero = nAvant + 1;
  pclCourant->SetAsActive();
  pclCourant->SetAsIndexed();
}

void CTableMemory::xHAjoute(CDataAccess* pclAccess, u64 nOptions) {
  CSectionTable cs(this);
  CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclCourant == nullptr || pclDesc == nullptr) xThrowError(kSOURCE, 6, kQB_ERREUR_GPF);
  __xAjouteClone(pclAccess, pclCourant, pclDesc, nOptions, false);
}

// Returns false with nothing changed when the short path does not apply, so the caller can still
// add the record another way. On success the test just made is passed on as known and is not made
// a second time.
bool CTableMemory::xbAjouteRemplissage(CDataAccess* pclAccess, CRecord* pclCourant, u64 nOptions) {
  CSectionTable cs(this);
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclAccess == nullptr || pclCourant == nullptr || pclDesc == nullptr || !__bAjoutEnPlace(pclAccess, nOptions))
    return false;
  __xAjouteClone(pclAccess, pclCourant, pclDesc, nOptions, true);
  return true;
}

namespace {

// The counts after a record of that state became active.
void TableMemoireReactive(int eEtat, u32* pnActifs, u32* pnRayes, u32* pnSupprimes) {
  // The tests against zero keep the unsigned counts from wrapping. A record already active changes
  // nothing.
  if (eEtat == CRecord::ETAT_SUPPRIME) {
    ++*pnActifs;
    if (*pnSupprimes > 0) --*pnSupprimes;
  } else if (eEtat == CRecord::ETAT_BARRE) {
    ++*pnActifs;
    if (*pnRayes > 0) --*pnRayes;
  }
}

}  // namespace

void CTableMemory::xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
  CRecord* pclOriginal = pclAccess != nullptr ? pclAccess->vpclGetOriginalRecord() : nullptr;
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclCourant == nullptr || pclDesc == nullptr || n < 1) xThrowError(kSOURCE, 9, kQB_ERREUR_GPF);
  CRecordGeneric* pclStocke = pclGetRecord(n);
  if (pclStocke != nullptr) {
    // Read now, because the write below makes the stored record active and the counts need the
    // state it had.
    const int eEtat = pclStocke->eGetState();
    if (pclOriginal == nullptr) xThrowError(kSOURCE, 9, kQB_ERREUR_GPF);
    auto* pclOriginalQB = dynamic_cast<CRecordQB*>(pclOriginal);
    if (pclOriginalQB == nullptr) xThrowError(kSOURCE, 9, kQB_ERREUR_GPF);
    // The original record takes the stored content whole (memos
    // included), so that the index removal finds the entries the record
    // has, even when the access's original record is not the stored one.
    pclOriginalQB->vxClone(pclStocke, 7);
    pclCourant->m_llNumero = n;
    pclCourant->SetAsActive();
    pclCourant->SetAsIndexed();
    // An active record goes through the modification. A crossed or deleted one is inserted again
    // at its own number, which brings it back to life.
    if (eEtat == CRecord::ETAT_ACTIF) {
      _xModify(pclAccess, pclOriginal, pclCourant, nullptr, nOptions, 0, 0, nullptr);
    } else {
      // A failed insertion at the place gives the stored record back its
      // content and state.
      CRecordQB* pclSauve = pclStocke->vxpclGetClone(7);
      pclSauve->dwAddRef();
      try {
        _xInsertAt(pclAccess, nullptr, pclCourant, nOptions, true, 0, 0, nullptr);
      } catch (...) {
        try {
          pclStocke->vxClone(pclSauve, 7);
        } catch (...) {  // the insertion's failure is the one passed on
        }
        pclSauve->dwRelease();
        throw;
      }
      pclSauve->dwRelease();
      // The counts move only once the insertion has succeeded, so a failure leaves them matching
      // the restored record.
      TableMemoireReactive(eEtat, &m_nActifs, &m_nRayes, &m_nSupprimes);
    }
    return;
  }
  // Past the end: the gap filled with deleted records.
  const i64 nAvant = llGetRecordCount();
  // The charge covers the filler records as well as the new one. With 3 records and n = 6, three
  // are charged: 4 and 5 as deleted fillers and 6 as the record itself. The same difference is
  // given back on failure.
  _xChargeRecords(n - nAvant);
  CRecordGeneric* pclClone = nullptr;
  try {
    pclClone = CRecordGeneric::xpclNewClone(pclDesc->nGetDiskRecordSize(),
                                            static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()), pclCourant, 7);
    pclClone->m_llNumero = n;
    _xInsertAt(pclAccess, nullptr, pclClone, nOptions, true, 0, 0, nullptr);
  } catch (...) {
    __RemoveLast(nAvant);
    _ReleaseRecords(n - nAvant);
    if (pclClone != nullptr) pclClone->dwRelease();
    throw;
  }
  pclClone->dwRelease();
  ++m_nActifs;
  // The fillers alone, without the record itself: 6 - 3 - 1 = 2 in the same example.
  m_nSupprimes += static_cast<u32>(n - nAvant - 1);
  pclCourant->m_llNumero = n;
  pclCourant->SetAsActive();
  pclCourant->SetAsIndexed();
}

void CTableMemory::xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) { xHRaye(pclAccess, n, nOptions, nullptr); }

void CTableMemory::xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions, u16* pnVersion) {
  CSectionTable cs(this);
  _xCheckRecNum(pclAccess, n);
  CRecordGeneric* pcl = pclGetRecord(n);
  // A record already crossed or deleted is left alone without an error, and *pnVersion is then not
  // written.
  if (!pcl->bIsActive()) return;
  _xCross(pclAccess, pcl, nullptr, nOptions, 0, 0, nullptr);
  // Reached only if _xCross did not throw, so the counts stay in step with the record states.
  --m_nActifs;
  ++m_nRayes;
  if (pnVersion != nullptr) *pnVersion = pcl->vnGetVersion();
}

void CTableMemory::xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CSectionTable cs(this);
  _xCheckRecNum(pclAccess, n);
  CRecordGeneric* pcl = pclGetRecord(n);
  // An active record takes the full deletion. A crossed one only changes state and moves from one
  // count to the other, and a deleted one is left as it is.
  if (pcl->bIsActive()) {
    _xDelete(pclAccess, pcl, nullptr, nOptions, true, 0, 0, nullptr);
    --m_nActifs;
    ++m_nSupprimes;
  } else if (!pcl->bIsDeleted()) {
    pcl->SetAsDeleted();
    --m_nRayes;
    ++m_nSupprimes;
  }
}

void CTableMemory::xHLibere(CDataAccess* /*pclAccess*/) {
  CSectionTable cs(this);
  // The walk ends as soon as no crossed record is left to find. Records keep their places and
  // numbers; only __xCompact takes them out.
  for (int i = 0; i < m_tabRecords.nGetNbElement() && m_nRayes > 0; ++i) {
    CRecordGeneric* pcl = m_tabRecords[i];
    if (pcl->bIsDeleted() || !pcl->bIsCrossed()) continue;
    pcl->SetAsDeleted();
    --m_nRayes;
    ++m_nSupprimes;
  }
}

void CTableMemory::xHSupprimmeTout(CDataAccess* /*pclAccess*/, const wchar_t* /*pszReplication*/) {
  CSectionTable cs(this);
  // Same order as in the destructor: the index charge is computed from a record count that the
  // next call clears.
  __DestroyAllIndexes();
  __ReleaseAllRecords();
}

void CTableMemory::xHEffaceVue(CDataAccess* pclAccess, const wchar_t* /*pszNom*/) {
  xHSupprimmeTout(pclAccess, nullptr);
}

void CTableMemory::xHEffaceVueIndex(CDataAccess* /*pclAccess*/) {
  CSectionTable cs(this);
  __DestroyAllIndexes();
}

void CTableMemory::__xCompact(CDataAccess* pclAccess) {
  // Index entries hold record numbers, which change below, so every index is emptied first and
  // filled again at the end.
  for (int i = 0; i < m_tabIndex.nGetNbElement(); ++i) m_tabIndex[i]->SupprimeDernier(m_tabIndex[i]->nGetNbElement());
  // The active records move up in their order (a view without a sort item
  // is read in the order its records were added), then go back into the
  // indexes.
  const int nRecords = m_tabRecords.nGetNbElement();
  int nGardes = 0;
  for (int i = 0; i < nRecords; ++i) {
    CRecordGeneric* pcl = m_tabRecords[i];
    if (!pcl->bIsActive()) {
      pcl->dwRelease();
      _ReleaseRecords(1);
      continue;
    }
    // Numbers follow the new places: if 1 and 3 are active and 2 is deleted, record 3 becomes
    // number 2 and moves to slot 1. The slot it overwrites needs no release, as its old record was
    // released or moved earlier in the walk.
    pcl->m_llNumero = nGardes + 1;
    if (nGardes != i) m_tabRecords.SetAt(pcl, nGardes);
    ++nGardes;
  }
  // The tail still holds pointers to records that were moved or released, so it is cut before the
  // indexes are filled again.
  if (nGardes < nRecords) m_tabRecords.SupprimeDernier(nRecords - nGardes);
  // Each index takes the kept records in one sort, equal values in record
  // order as inserting them one after another would leave them: each
  // insertion into the sorted array moved the entries behind it, the
  // square of the table's size in all.
  for (int j = 0; j < m_tabIndex.nGetNbElement(); ++j) m_tabIndex[j]->xInsertTabRecord(pclAccess, true);
  // Only the inactive records are gone, so m_nActifs remains right as it is.
  m_nRayes = 0;
  m_nSupprimes = 0;
  (void)m_tabRecords.Compacter();
}

void CTableMemory::xDeleteInactiveRecords(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  // The remaining records may get new numbers, so a record number kept from before this call may
  // no longer name the same record.
  __xCompact(pclAccess);
}

void CTableMemory::xHTrieVue(CDataAccess* pclAccess, CItemData* pclItemData, int eOrdre) {
  CSectionTable cs(this);
  if (pclItemData == nullptr || pclItemData->pclGetItem() == nullptr) xThrowError(kSOURCE, 10, kQB_ERREUR_GPF);
  // An index that exists only changes its order; otherwise one is built in the order asked.
  if (CIndexMemory* pcl = _pclGetIndex(pclItemData->pclGetItem()))
    pcl->SetOrder(eOrdre);
  else
    (void)_xpclAddIndex(pclAccess, pclItemData->pclGetItem(), eOrdre);
}

void CTableMemory::xEliminateDuplicates(CDataAccess* pclAccess, CItemData* pclItemData, int eOrdre) {
  // The methods called below enter the table's section again, so it has to accept a second entry
  // by the same thread.
  CSectionTable cs(this);
  // Sorting puts equal values side by side, so comparing each record with the last one kept is
  // enough. For A, A, B the second A is marked deleted and B becomes the record to compare with.
  xHTrieVue(pclAccess, pclItemData, eOrdre);
  CIndexMemory* pclIndex = _pclGetIndex(pclItemData->pclGetItem());
  CIndexMemory::__CInfoCompare cmp;
  cmp.Init(pclAccess, pclIndex->pclGetItem(), pclIndex->eGetOrder());
  CRecordGeneric* pclGarde = nullptr;
  bool bSupprime = false;
  for (i64 o = 0; o < pclIndex->llGetCount(); ++o) {
    CRecordGeneric* pcl = pclGetRecord(pclIndex->llGetAt(o));
    if (pcl == nullptr || !pcl->bIsActive()) continue;
    if (pclGarde != nullptr && cmp.pfnRecord(cmp, pcl, pclGarde) == 0) {
      // Only marked here: __xCompact empties the very index being walked, so the removal waits
      // until the loop is over.
      pcl->SetAsDeleted();
      --m_nActifs;
      ++m_nSupprimes;
      bSupprime = true;
      continue;
    }
    pclGarde = pcl;
  }
  if (bSupprime) __xCompact(pclAccess);
}

// ---- Serialised counts.

bool CTableMemory::bSerializeInfos(CVJBuffer* p, u32 nValeur) const {
  if (p == nullptr) return false;
  // The section is built on a non-const table, hence the cast; the counts themselves are only
  // read.
  CSectionTable cs(const_cast<CTableMemory*>(this));
  *p << kTYPE_INFOS << nValeur << m_nActifs << m_nRayes << m_nSupprimes;
  return true;
}

bool CTableMemory::bDeserializeInfos(CVJBuffer* p, u32* pnValeur) {
  // Nothing is read or changed if too few bytes remain. The type written first by bSerializeInfos
  // is not read here, so the caller must already have consumed it.
  if (p == nullptr || p->dwGetReste() < kTAILLE_INFOS) return false;
  u32 nValeur = 0;
  u32 nActifs = 0;
  u32 nRayes = 0;
  u32 nSupprimes = 0;
  *p >> nValeur >> nActifs >> nRayes >> nSupprimes;
  CSectionTable cs(this);
  if (pnValeur != nullptr) *pnValeur = nValeur;
  // Only the three counts are replaced; the records and the indexes are not touched.
  m_nActifs = nActifs;
  m_nRayes = nRayes;
  m_nSupprimes = nSupprimes;
  return true;
}

}  // namespace vj
