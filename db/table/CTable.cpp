/*
 * Gives a table its name and identification, its reference count, its critical section, and the
 * records and memos that fit its description. The record operations do no work of their own here:
 * reads throw the end-of-file exception, which xbHLit and xbHLitxxx turn into false, and writes or
 * maintenance raise an error. xInit replaces the shared description inside the section, and
 * several readers enter the same section before using it. References taken by AddRef are given
 * back by bRelease, and the last one deletes the table.
 */
#include "db/table/CTable.h"

#include <algorithm>
#include <cwchar>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CQueryRecCount.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "util/any/CAny.h"
#include "util/files/CXException_EOF.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

std::atomic<u64> CTable::ms_nEnregistrementsLus{0};


CTable::CTable(const wchar_t* pszNom, int eDataType) : m_eDataType(eDataType) {
  // The name cut to kTAILLE_NOM - 1 characters, its directory up to its
  // last "/" included: each written with its terminator alone (a view's
  // memory table is made at each statement: the two arrays are not
  // cleared whole first).
  const std::size_t n = pszNom != nullptr ? std::wcslen(pszNom) : 0;
  const std::size_t nNom = n < kTAILLE_NOM - 1 ? n : kTAILLE_NOM - 1;
  if (nNom > 0) std::wmemcpy(m_szNom, pszNom, nNom);
  m_szNom[nNom] = 0;
  // Only "/" is searched: "d/s/c" gives the directory "d/s/", and a name without one gives an
  // empty directory.
  const wchar_t* pszSep = std::wcsrchr(m_szNom, L'/');
  const std::size_t nRepertoire = pszSep != nullptr ? static_cast<std::size_t>(pszSep - m_szNom + 1) : 0;
  if (nRepertoire > 0) std::wmemcpy(m_szRepertoire, m_szNom, nRepertoire);
  m_szRepertoire[nRepertoire] = 0;
}

CTable::~CTable() {
  // Gives back the reference xInit took; the description may have other holders.
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  delete[] m_pszIdentification;
}

void CTable::SetIdentification(const wchar_t* psz) {
  // The table owns its copy. The former text is freed before psz is read, so psz must not point to
  // that text.
  delete[] m_pszIdentification;
  m_pszIdentification = nullptr;
  if (psz == nullptr) return;
  const std::size_t n = std::wcslen(psz);
  m_pszIdentification = new wchar_t[n + 1];
  std::wmemcpy(m_pszIdentification, psz, n + 1);
}

int CTable::dwReleaseQBManager(int nCacheMode) {
  if ((nCacheMode & kCACHE_PARTAGE) == 0) {
    int n = m_nUtilisateursOrdinaires.load();
    // Lowers the count only while it is positive. A failed exchange reloads n with the current
    // value, so the test runs again on what another thread left.
    while (n > 0 && !m_nUtilisateursOrdinaires.compare_exchange_weak(n, n - 1)) {
    }
  }
  // The count this release left, read once: another thread may move it.
  const int n = --m_nRef;
  // No member may be touched from here on: with references left, another thread may drop the last
  // one and delete the table.
  if (n > 0) return n;
  delete this;
  return 0;
}

void CTable::_IncreaseCritical() {
  // Locking first is what makes the depth readable: a value above 0 seen under the lock can only
  // be this thread's own. Three nested entries thus leave one lock held and a depth of 3.
  m_mutex.lock();
  // The thread already held its level: it keeps that one only.
  if (m_nProfondeur > 0) m_mutex.unlock();
  ++m_nProfondeur;
}

void CTable::_DecreaseCritical() {
  // To be called by the thread that holds the section, once for each _IncreaseCritical; the
  // outermost call frees the mutex.
  if (--m_nProfondeur == 0) m_mutex.unlock();
}

int CTable::nLeaveCritical() {
  // A thread that does not hold the section leaves nothing (nor reads the
  // depth another thread changes).
  if (!m_mutex.try_lock()) return 0;
  // try_lock succeeds when the section is free as well as when this thread holds it. The depth
  // tells which: below 1 nobody was inside, and only the lock just taken is undone.
  const int n = m_nProfondeur;
  if (n < 1) {
    m_mutex.unlock();
    return 0;
  }
  // Cleared while the mutex is still held, since another thread may enter after the second unlock.
  // The caller keeps the returned depth for EnterCriticalTurn.
  m_nProfondeur = 0;
  m_mutex.unlock();  // the level the thread held
  m_mutex.unlock();  // the level just taken
  return n;
}

void CTable::EnterCriticalTurn(int nProfondeur) {
  if (nProfondeur <= 0) return;
  m_mutex.lock();
  // Restores the depth nLeaveCritical returned: with 3, the three _DecreaseCritical calls still to
  // come balance again. The thread must not be inside the section at this point, as its current
  // depth would be overwritten.
  m_nProfondeur = nProfondeur;
}

// To be balanced by bRelease with the same nCacheMode, because dwReleaseQBManager lowers the count
// of ordinary users only when kCACHE_PARTAGE is not set.
void CTable::AddRef(CTableManager* pclTableManager, CDataAccess* /*pclAccess*/, void* /*pSession*/,
                    int nCacheMode) {
  if (pclTableManager != nullptr) pclTableManager->xAddRefTableByContext(this);
  if (gpclQBManager != nullptr) {
    gpclQBManager->AddRefQBManager(this, nCacheMode);
  } else {
    _AddRefQBManager(nCacheMode);
  }
}

// The table may be deleted by this call, so the caller must not use it afterwards unless it has
// another reference.
bool CTable::bRelease(CTableManager* pclTableManager, CDataAccess* /*pclAccess*/, void* /*pSession*/,
                      int nCacheMode) {
  if (pclTableManager != nullptr) pclTableManager->ReleaseTableByContext(this);
  if (gpclQBManager != nullptr) return gpclQBManager->bReleaseTable(this, nCacheMode);
  // No engine manager: the hold the access took on the table itself goes
  // as the table manager's release gives it back (an unregistered table).
  (void)dwReleaseQBManager(nCacheMode);
  return false;
}

bool CTable::bJournal() {
  // A table without a description answers false; otherwise either of the two low bits of
  // m_nMethodeLog is enough.
  CSectionTable cs(this);
  return m_pclDesc != nullptr && (m_pclDesc->m_nMethodeLog & 0x3) != 0;
}

u32 CTable::nGetLEnr() {
  CSectionTable cs(this);
  return m_pclDesc != nullptr ? m_pclDesc->nGetDiskRecordSize() : 0;
}

void CTable::xInit(CTableDesc* pclDesc) {
  CSectionTable cs(this);
  // The new reference is taken before the former one is dropped, so passing the description
  // already held cannot bring its count to zero in between. A null pointer simply leaves the table
  // without a description.
  if (pclDesc != nullptr) pclDesc->dwAddRef();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
}

// The record comes with one reference that belongs to the caller, who ends it with dwRelease.
CRecordQB* CTable::xpclNewRecordQB(const CTableDesc* pclDesc) {
  auto* pcl = new CRecordQB(pclDesc->nGetDiskRecordSize(), static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()),
                            static_cast<u32>(pclDesc->nGetNumKeys()));
  pcl->dwAddRef();
  return pcl;
}

CRecordGeneric* CTable::xpclNewRecordGeneric(u32 nTailleDisque, u32 nNbItems, int /*nInutilise*/) {
  auto* pcl = new CRecordGeneric(nTailleDisque, nNbItems);
  pcl->dwAddRef();
  pcl->SetFlags(0);  // a fresh record has no number yet
  return pcl;
}

CRecordGeneric* CTable::xpclNewRecordGeneric(const CTableDesc* pclDesc) {
  return xpclNewRecordGeneric(pclDesc->nGetDiskRecordSize(), static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()),
                              0);
}

CRecordQB* CTable::xpclNewRecord(const CTableDesc* pclDesc, int eDataType) {
  // -1 asks for the description's own data type. A type outside both lists gives a null pointer,
  // which the caller has to test.
  if (eDataType == -1) eDataType = pclDesc->m_eTypeDonnees;
  switch (eDataType) {
    case 3: case 4: case 9: case 10: case 13: case 14: case 15: case 17:
      return xpclNewRecordGeneric(pclDesc);
    case 1: case 2: case 6: case 18:
      return xpclNewRecordQB(pclDesc);
    default:
      return nullptr;
  }
}

CMemo* CTable::xpclNewMemo(const CDataAccess* pclAccess, const CItem* pclItem) {
  const int e = pclAccess->eGetAccessType();
  // Access types 1 and 13 to 16, and those above 22, get no memo object. Null is also the answer
  // for an item that is not one of the memo types handled below.
  const bool bLocal = e == 0 || (e >= 2 && e <= 12) || (e >= 17 && e <= 22);
  return bLocal ? xpclNewMemoQB(pclItem) : nullptr;
}

CMemo* CTable::xpclNewMemoQB(const CItem* pclItem) {
  switch (pclItem->m_nType) {
    case CItem::TYPE_MEMO_TEXTE:
    case CItem::TYPE_MEMO_UNICODE:
      return new CMemoQBText();
    case CItem::TYPE_MEMO_BINAIRE:
      return new CMemoQBBinary(pclItem);
    default:
      return nullptr;
  }
}

namespace {

wchar_t* pszCTableCopie(const std::wstring& s) {
  auto* psz = new wchar_t[s.size() + 1];
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

// The file name part of a path has an extension.
bool bCTableAExtension(const wchar_t* pszChemin) {
  // The last dot counts only when no separator follows it: "d.x/c" has no extension, "d/c.x" has
  // one.
  const wchar_t* pszPoint = std::wcsrchr(pszChemin, L'.');
  if (pszPoint == nullptr) return false;
  return std::wcschr(pszPoint, L'/') == nullptr && std::wcschr(pszPoint, L'\\') == nullptr;
}

wchar_t* pszCTableIdCS(const wchar_t* pszPremier, const wchar_t* pszSecond, const wchar_t* pszTroisieme) {
  // Joins the parts with character 1 between them, then turns every "/" into "\". The third part
  // gets ".\" in front unless it starts with a dot, so "d/c" ends as ".\d\c". A null part counts
  // as empty, and a null third part leaves just ".\".
  std::wstring s = pszPremier != nullptr ? pszPremier : L"";
  s += L'\x01';
  if (pszSecond != nullptr) s += pszSecond;
  s += L'\x01';
  if (pszTroisieme == nullptr || pszTroisieme[0] != L'.') s += L".\\";
  if (pszTroisieme != nullptr) s += pszTroisieme;
  for (wchar_t& c : s)
    if (c == L'/') c = L'\\';
  return pszCTableCopie(s);
}

}  // namespace

std::wstring CTable::sCreateIdentificationBase(const CTableDesc* pclDesc, const wchar_t* pszChemin) {
  if (pszChemin == nullptr) pszChemin = L"";
  // An extension already in the path wins over the description's: with ".fic" there, "d/c" becomes
  // "d/c.fic" and "d/c.x" stays as it is.
  if (bCTableAExtension(pszChemin)) return pszChemin;
  // The path and the description's extension in one string made once.
  const wchar_t* pszExtension = pclDesc->pszGetExtension();
  const std::size_t nChemin = std::wcslen(pszChemin);
  std::wstring s;
  s.reserve(nChemin + std::wcslen(pszExtension));
  s.append(pszChemin, nChemin).append(pszExtension);
  return s;
}

wchar_t* CTable::xpzCreateIdentificationBase(const CTableDesc* pclDesc, const wchar_t* pszChemin) {
  // The array belongs to the caller and is freed with delete[]; sCreateIdentificationBase gives
  // the same text without that duty.
  return pszCTableCopie(sCreateIdentificationBase(pclDesc, pszChemin));
}

wchar_t* CTable::xpszGetTableIdCSGUID(const wchar_t* pszPremier, const wchar_t* pszSecond,
                                      const wchar_t* pszTroisieme) {
  // Builds the same form as xpszGetTableIdCSIP; only the meaning the caller gives to the parts
  // differs. The result is freed with delete[].
  return pszCTableIdCS(pszPremier, pszSecond, pszTroisieme);
}

wchar_t* CTable::xpszGetTableIdCSIP(const wchar_t* pszPremier, const wchar_t* pszSecond,
                                    const wchar_t* pszTroisieme) {
  return pszCTableIdCS(pszPremier, pszSecond, pszTroisieme);
}

void CTable::vxExecuteSQLCommand(const wchar_t* /*pszTexte*/) { xThrowError(kSOURCE, 1, 72327); }

void CTable::vxCloseBeforeOpen(CDataAccess* /*pclAccess*/) { xThrowError(kSOURCE, 2, 72327); }

// No value is returned after the call, so xThrowError must leave by its exception.
int CTable::xnHVersion(CDataAccess* /*pclAccess*/) { xThrowError(kSOURCE, 3, 72322); }

i64 CTable::xllHNbEnr(CDataAccess* /*pclAccess*/, u32 /*nEtats*/, u64 /*nOptions*/) {
  xThrowError(kSOURCE, 63, kQB_ERREUR_GPF);
}

void CTable::xUpgrade(CDataAccess* pclNouveau, CDataAccess* /*pclAncien*/, CUpgrade* /*pclPlan*/,
                      IGaugeControl* /*piJauge*/, const wchar_t* /*pszLocale*/) {
  xThrowError(kSOURCE, 4, 72201, pclNouveau != nullptr ? pclNouveau->pszGetName() : L"");
}

CRecordQB* CTable::vxpclNewDefaultRecord(u32 /*nOptions*/) {
  CSectionTable cs(this);
  if (m_pclDesc == nullptr) return nullptr;
  const CRecord* pclDefaut = m_pclDesc->pclGetDefaultRecord();
  // The cast gives null both for a missing default record and for one of another class, so the two
  // cases share the path below. A matching record is cloned with its memos, position and data.
  if (const auto* pclQB = dynamic_cast<const CRecordQB*>(pclDefaut); pclQB != nullptr)
    return pclQB->vxpclGetClone(CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES);
  // Another kind of default record, or none: a record of the layout holding
  // its values.
  return xpclWithDefaultValues(xpclNewRecordQB(m_pclDesc), pclDefaut);
}

CRecordQB* CTable::xpclWithDefaultValues(CRecordQB* pcl, const CRecord* pclDefaut) {
  if (pclDefaut != nullptr) {
    try {
      pcl->vxClone(pclDefaut, CRecordQB::kCLONE_DONNEES);
    } catch (...) {
      // The record was received with its reference, so it is released here before the exception
      // goes on; the caller has nothing left to free.
      pcl->dwRelease();
      throw;
    }
  }
  return pcl;
}

void CTable::BuildFICName(wchar_t* pszSortie) {
  CSectionTable cs(this);
  std::wstring s = m_szNom;
  s += m_pclDesc != nullptr ? m_pclDesc->pszGetExtension() : L".fic";
  // Cut to kTAILLE_NOM - 1 characters, so that with its terminator the name fits a buffer of
  // kTAILLE_NOM, the room pszSortie must offer.
  if (s.size() >= kTAILLE_NOM) s.resize(kTAILLE_NOM - 1);
  std::wmemcpy(pszSortie, s.c_str(), s.size() + 1);
}

// Reads answer as an empty table would: the end of file is reached at once.
void CTable::xHLit(CDataAccess*, i64, u64, int, int*) { throw CXException_EOF(&gstMyModuleInfo7); }
void CTable::xHLitFullText(CDataAccess*, COpFullTextQB*, int, i64, u64, int*) {
  throw CXException_EOF(&gstMyModuleInfo7);
}

int CTable::xeHEtat(CDataAccess*, i64, u32) { throw CXException_EOF(&gstMyModuleInfo7); }

void CTable::xHRecherche(CDataAccess*, CItemData*, const void*, u32, u64, int) {
  throw CXException_EOF(&gstMyModuleInfo7);
}

void CTable::xHLitxxx(CDataAccess*, CItemData*, int, u64, int*) { throw CXException_EOF(&gstMyModuleInfo7); }

bool CTable::xbHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) {
  try {
    xHLit(pclAccess, n, nOptions, eLock, peAvant);
  } catch (CXException_EOF&) {
    return false;
  }
  return true;
}

bool CTable::xbHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) {
  try {
    xHLitxxx(pclAccess, pclCle, eDirection, nOptions, peAvant);
  } catch (CXException_EOF&) {
    return false;
  }
  return true;
}

void CTable::xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                         i64* pnBouge) {
  // Each step without keeping its record.
  for (i64 i = 0; i < n; ++i) {
    // Bit 0 of the options is removed for each step, whatever the caller passed.
    xHLitxxx(pclAccess, pclCle, eDirection, nOptions & ~1u, nullptr);
    pclAccess->vSetNextCurrentRecord(nullptr);
    // Counted after each step that succeeded and not reset here. When xHLitxxx throws at the end
    // of the file, the caller can still see how many steps were made.
    if (pnBouge != nullptr) ++*pnBouge;
    // The first or last record is only a starting point: from PARSE_PREMIER with n = 3, the steps
    // read the first record, then the next one twice. Without the change each step would read the
    // same record again.
    if (eDirection == PARSE_PREMIER) eDirection = PARSE_SUIVANT;
    if (eDirection == PARSE_DERNIER) eDirection = PARSE_PRECEDENT;
  }
}

// The operations of this group do nothing to the table and raise an error, whose second number
// differs from one of them to the next.
void CTable::xHReindexe(CDataAccess*, u32, u32) { xThrowError(26, 8, kQB_ERREUR_GPF); }

void CTable::xHPositionne(CDataAccess*, CItemData*, int, int, u32) { xThrowError(26, 44, kQB_ERREUR_GPF); }
void CTable::xHChangeCle(CDataAccess*, CItemData*, bool, u32) { xThrowError(26, 45, kQB_ERREUR_GPF); }
void CTable::vxCompactMmo(CDataAccess*, u32) { xThrowError(26, 9, kQB_ERREUR_GPF); }
void CTable::xHAjoute(CDataAccess*, u64) { xThrowError(26, 3, kQB_ERREUR_GPF); }
void CTable::xHModifie(CDataAccess*, i64, u64) { xThrowError(26, 4, kQB_ERREUR_GPF); }
void CTable::xHRaye(CDataAccess*, i64, u64) { xThrowError(26, 5, kQB_ERREUR_GPF); }
void CTable::xHSupprime(CDataAccess*, i64, u64) { xThrowError(26, 6, kQB_ERREUR_GPF); }
void CTable::xHSupprimmeTout(CDataAccess*, const wchar_t*) { xThrowError(26, 61, kQB_ERREUR_GPF); }
i64 CTable::xHMigreCleComposeeReliee(CDataAccess*, const CItem*, const wchar_t*, IGaugeControl*) {
  xThrowError(26, 62, kQB_ERREUR_GPF);
}
void CTable::xHEcrit(CDataAccess*, i64, u64) { xThrowError(26, 60, kQB_ERREUR_GPF); }

i64 CTable::vxFreeTransactionRecords(CDataAccess* pclAccess, i64 n, i64 nNombre, u64 nOptions) {
  for (i64 i = 0; i < nNombre; ++i) {
    try {
      vxFreeTransactionRecord(pclAccess, n + i, nOptions);
    } catch (const CXException_EOF&) {
      // An end of file on the very first number is passed on; a later one ends the run and the
      // count so far is returned. From n = 10 with nNombre = 5, a failure at 13 returns 3.
      if (i == 0) throw;
      return i;
    }
  }
  // A negative nNombre never enters the loop and is reported as 0.
  return std::max<i64>(nNombre, 0);
}

void CTable::vxLinkedOperation(CDataAccess* pclAccess, int eOperation, i64 n, CLinkedRecord* /*pclLinked*/,
                               u64 nOptions) {
  // Three codes are passed to the table's own delete, modify and strike operations with the same
  // number and options; any other code is an error. The linked record is not used here.
  switch (eOperation) {
    case 2: xHSupprime(pclAccess, n, nOptions); break;
    case 3: xHModifie(pclAccess, n, nOptions); break;
    case 6: xHRaye(pclAccess, n, nOptions); break;
    default: xThrowError(26, 9, kQB_ERREUR_GPF);
  }
}

const wchar_t* CTable::vpszGetDBName() {
  CSectionTable cs(this);
  // The text belongs to the description: the pointer is good only while the table keeps that
  // description and its name unchanged.
  return m_pclDesc != nullptr ? m_pclDesc->m_sNomPhysique.c_str() : L"";
}

void CTable::xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                          u64 nOptions) {
  *pbTrouve = true;
  *pbIntervalle = true;
  // Both answers were set to true above and stay so when there is nothing to check: no item, no
  // state, a state that needs no test, or an item without kFLAG_CLE_PARCOURS.
  if (pclItem == nullptr) return;
  const CLastItem* pclEtat = pclItem->pclGetLastItem();
  if (pclEtat == nullptr || !pclEtat->bNeedTestParseSuccess()) return;
  if ((pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0) return;
  const u8 byTests = pclEtat->byGetTestFlags();
  constexpr u8 kConnus = CLastItem::kTEST_RECHERCHE_CONNU | CLastItem::kTEST_INTERVALLE_CONNU;
  // The stored answers are used only when both are known; with just one of them the evaluation
  // goes on below.
  if ((byTests & kConnus) == kConnus) {
    *pbTrouve = (byTests & CLastItem::kTEST_RECHERCHE_OK) != 0;
    *pbIntervalle = (byTests & CLastItem::kTEST_INTERVALLE_OK) != 0;
    return;
  }
  const CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
  const CItem* pcl = pclItem->pclGetItem();
  // With bit 0 of the options, a current record that is not active is neither found nor in the
  // range, and its values are not compared. This holds only for an item whose 0xF000 key bits are
  // all clear.
  if ((nOptions & 1) != 0 && pcl != nullptr && (pcl->m_wCle & 0xF000) == 0 && pclCourant != nullptr &&
      !pclCourant->bIsActive()) {
    *pbTrouve = false;
    *pbIntervalle = false;
    return;
  }
  pclItem->xTestParseSuccess(pbTrouve, pbIntervalle);
}

bool CTable::_bGivenByAnotherRange(const CDataAccess* pclAccess, const CItemData* pclCle, i64 n, int eDirection,
                                   bool bSelonMode) {
  // The current record is read again as it stands, never passed over.
  if (eDirection == PARSE_COURANT) return false;
  const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  // With bSelonMode, a state that has a mode of its own settles the matter: the record is not
  // passed over.
  if (bSelonMode && pclEtat != nullptr && pclEtat->eGetMode() != CLastItem::kMODE_AUCUN) return false;
  // Passing over needs both a record count on the access and an active filter; without either one
  // there is no list of numbers to search.
  if (pclAccess->pclGetQueryRecCount() == nullptr || !pclAccess->bActiveISQLFilter()) return false;
  CQueryRecCount::stEntree st{};
  // The number must be in that list, and its entry must not be hidden by a restored position for
  // this direction of travel.
  return pclAccess->bSearchRecordNumber(n, &st) && !pclAccess->bRecordNumberHiddenByRestorePosition(&st, eDirection);
}

bool CTable::xbHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbIntervalle) {
  CSectionTable cs(this);
  bool bTrouve = true;
  bool bIntervalle = true;
  // Option 1 is passed here, so a current record that is not active can count as not found. Both
  // answers come from one evaluation inside the section, and pbIntervalle may be null.
  xEvalHTrouve(pclAccess, pclItem, &bTrouve, &bIntervalle, 1);
  if (pbIntervalle != nullptr) *pbIntervalle = bIntervalle;
  return bTrouve;
}

namespace {

void CTableValeurTexte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

bool bCTableSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

// A drive root: a letter, ":" and one separator.
bool bCTableRacine(const std::wstring& s) {
  // The colon and the separator are tested, the letter is not: "C:/" is a root, "C:/d" is not.
  return s.size() == 3 && s[1] == L':' && bCTableSeparateur(s[2]);
}

void CTableSansSeparateurFinal(std::wstring* ps) {
  // Removes one separator at most: "d/s/" becomes "d/s". A lone "/" and a drive root are kept,
  // since they would name something else without it.
  if (!bCTableRacine(*ps) && ps->size() > 1 && bCTableSeparateur(ps->back())) ps->pop_back();
}

}  // namespace

bool CTable::__bProprieteRepertoire(const wchar_t* pszRepertoire, CAny* pclValeur, CXError* pclErreur) {
  std::wstring s = pszRepertoire != nullptr ? pszRepertoire : L"";
  CTableSansSeparateurFinal(&s);
  // Reached for a table whose name has no directory, as its m_szRepertoire is then empty.
  if (s.empty()) s = L"./";  // the current directory
  wchar_t sz[kTAILLE_NOM] = {};
  if (!CDiskFileChemins::bGetFullPath(sz, kTAILLE_NOM, s.c_str(), nullptr, pclErreur)) return false;
  s = sz;
  // Done a second time because the full path can end with a separator even when the text given to
  // bGetFullPath did not. On a failure above, *pclValeur is left unchanged.
  CTableSansSeparateurFinal(&s);
  CTableValeurTexte(pclValeur, s);
  return true;
}

bool CTable::vbGetPropDirectory(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur, CXError* pclErreur) {
  return __bProprieteRepertoire(m_szRepertoire, pclValeur, pclErreur);
}

bool CTable::vbGetPropReplicationDirectory(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur,
                                           CXError* pclErreur) {
  // Without a description the path is empty, so the current directory is returned.
  return __bProprieteRepertoire(m_pclDesc != nullptr ? m_pclDesc->pszGetReplicationPath() : L"", pclValeur,
                                pclErreur);
}

bool CTable::vbGetPropFile(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur, CXError* /*pclErreur*/) {
  const wchar_t* pszSep = std::wcsrchr(m_szNom, L'/');
  // The part after the last "/" is taken from the table's name as it stands; no extension is
  // added, unlike in BuildFICName.
  std::wstring s = pszSep != nullptr ? pszSep + 1 : m_szNom;
  wchar_t* pszMappe = nullptr;
  STR_nCreateMapString(STRMAP_MINUSCULE | STRMAP_SANS_ACCENT, &pszMappe, s.c_str());
  // The mapped string is released with free, not delete[]. When none was made, the name is
  // returned unmapped.
  if (pszMappe != nullptr) {
    s = pszMappe;
    std::free(pszMappe);
  }
  CTableValeurTexte(pclValeur, s);
  return true;
}

bool CTable::vbGetPropGenerationNumber(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* /*pclValeur*/,
                                       CXError* pclErreur) {
  // The property has no value for this kind of table: the error carries the table's name and
  // *pclValeur is not touched.
  return bSetErrorForKL_And_RetFALSE(pclErreur, kSOURCE, 5, 72106, m_szNom);
}

bool CTable::vbGetPropPasswordProtected(CDataAccess* /*pclAccess*/, IVM* /*piVM*/, CAny* /*pclValeur*/,
                                        CXError* pclErreur) {
  return bSetErrorForKL_And_RetFALSE(pclErreur, kSOURCE, 6, 72106, m_szNom);
}

bool CTable::vbGetPropAnalysisGUID(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur,
                                   CXError* /*pclErreur*/) {
  // Answers with an empty text and success, where the generation number above answers with an
  // error.
  CTableValeurTexte(pclValeur, std::wstring());
  return true;
}

bool CTable::vbGetPropTableGUID(CDataAccess* /*pclAccess*/, int /*nIndice*/, CAny* pclValeur, CXError* /*pclErreur*/) {
  CTableValeurTexte(pclValeur, std::wstring());
  return true;
}

namespace {

void CTableValeurBinaire(CAny* pcl, const u8* p, u32 n) {
  pcl->__SetType(28);
  pcl->pclGetKind()->SetValue(p, n);
  // An empty value is still a value: the null mark is cleared even when n is 0.
  pcl->SetNull(false);
}

}  // namespace

void CTable::vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 /*llNumEnr*/, CAny* pclValeur) {
  const CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
  // The memo is read from the access's current record; the record number given is not used, so the
  // caller must be on the right record.
  const CMemo* pclMemo = pclDonnee->xpclGetRecordMemo(pclAccess->vpclGetCurrentRecord(), false);
  std::vector<u8> tab;
  if (pclMemo != nullptr) {
    u32 n = pclMemo->xdwGetSize();
    tab.resize(n);
    // n goes in as the room available and is read back afterwards, so the array is resized to what
    // GetData reports. An empty memo skips the call.
    if (n > 0) pclMemo->GetData(tab.data(), &n);
    tab.resize(n);
  }
  // An item without a memo gives an empty binary value, like a memo of size 0.
  CTableValeurBinaire(pclValeur, tab.data(), static_cast<u32>(tab.size()));
}

void CTable::vxGetBestThumb(CDataAccess* /*pclAccess*/, const wchar_t* /*pszItem*/, u64 /*nNumero*/, int /*nLargeur*/,
                            int /*nHauteur*/, int /*nOptions*/, CAny* pclValeur) {
  // No thumbnail is made here: the answer is an empty binary value whatever item and size are
  // asked for.
  CTableValeurBinaire(pclValeur, nullptr, 0);
}

}  // namespace vj
