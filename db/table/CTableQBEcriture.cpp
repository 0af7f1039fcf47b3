// The writes of a local table: add, write at a number and modify, with their
// lock retries, record and header locks, automatic identifiers, time
// stamps and the context's transaction, each going through the checked
// sequences for its keys and links.
#include <atomic>
#include <cstring>
#include <string>
#include <typeinfo>

#include "db/access/CDataAccess.h"
#include "db/access/CLinkedRecord.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBTransaction.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr u64 kTQBE_STAMPS = CTableGeneric::kOPT_STAMP_COURANT | CTableGeneric::kOPT_STAMP_GARDE |
                             CTableQB::kOPT_STAMP_AJOUT;
constexpr int kTQBE_INDEX_AJOUT = 1;
constexpr int kTQBE_INDEX_SUPPRESSION = 2;
constexpr int kTQBE_INDEX_MODIFICATION = 3;
constexpr int kTQBE_INDEX_RAYE = 6;
constexpr unsigned int kTQBE_ERR_RAYE_SUPPRIME = 70402;
constexpr int kTQBE_TRS_VERROU = 2;
constexpr int kTQBE_DEVERROUILLE_TOUT = 3;
constexpr u32 kTQBE_CLONE_COMPLET = 7;
constexpr int kTQBE_PAGE_CODE_ENTETE = 1252;  // the texts of a binary memo's header image

std::atomic<CTableQB::PFNAttenteEssai> gpfnTQBEAttente{&WaitBeforeRetryLock};

// Runs the whole attempt again after a lock error while the budget lasts.
template <class F>
void TQBEEssais(u64 nOptions, F f) {
  int nBudget = (nOptions & CTableQB::kOPT_SANS_ESSAI) != 0 ? 0 : QBGetHNbEssais();
  for (;;) {
    try {
      f();
      return;
    } catch (const CXError& e) {
      if (nBudget <= 0 || !bLockErrorCode(e.nGetUserErrorCode())) throw;
    }
    --nBudget;
    gpfnTQBEAttente.load()();
  }
}

// Swallows the failure of an undo step: the first failure is the one
// passed on.
template <class F>
void TQBESansErreur(F f) {
  try {
    f();
  } catch (...) {
  }
}

// The transaction's own reason of a refusal, raised as an engine error.
[[noreturn]] void TQBERefusTransaction(IQBTransaction* pi) {
  _CXErrorModule7 cl;
  const CXError* pclRaison = pi->vpclGetError();
  if (pclRaison != nullptr)
    cl.Copy(pclRaison);
  else
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  throw cl;
}

CRecordQB* pclTQBECommeQB(CRecord* pcl) { return pclCommeRecordQB(pcl); }

CRecordQB* pclTQBECourant(CDataAccess* pclAccess) {
  auto* pcl = pclTQBECommeQB(pclAccess->vpclGetCurrentRecord());
  if (pcl == nullptr) xThrowError(CTableQB::kSOURCE, 40, kQB_ERREUR_GPF);
  return pcl;
}

// A record as the transaction sees the context: written inside it, or
// cleared of the flag unless a commit or rollback runs.
void TQBEMarqueTransaction(CDataAccess* pclAccess, CRecordQB* pcl, bool bTransaction) {
  if (bTransaction) {
    pcl->SetAsInTransaction();
    return;
  }
  const CContext* pclContexte = pclAccess->vpclGetContext();
  if (pclContexte == nullptr || !pclContexte->bValidationOuAnnulationTransaction()) pcl->UnsetAsInTransaction();
}

// A record owned for a scope (one reference).
struct STTQBERecord {
  CRecordQB* p = nullptr;
  STTQBERecord() = default;
  explicit STTQBERecord(CRecordQB* pcl) : p(pcl) {
    if (p != nullptr) p->dwAddRef();
  }
  ~STTQBERecord() {
    if (p != nullptr) p->dwRelease();
  }
  STTQBERecord(const STTQBERecord&) = delete;
  STTQBERecord& operator=(const STTQBERecord&) = delete;
  // Takes a record that already carries the caller's reference.
  void Prend(CRecordQB* pcl) {
    if (p != nullptr) p->dwRelease();
    p = pcl;
  }
};

// One registration of an operation with the transaction, cancelled unless
// validated.
class CTQBEOperation {
 public:
  explicit CTQBEOperation(IQBTransaction* pi) : m_pi(pi) {}
  ~CTQBEOperation() {
    if (m_bEnregistre) m_pi->vCancelOperation();
  }
  CTQBEOperation(const CTQBEOperation&) = delete;
  CTQBEOperation& operator=(const CTQBEOperation&) = delete;
  // bEnFin: an add whose number is past the end of the file (the
  // transaction may then write the entries of the numbers after it ahead).
  void xEnregistre(int eOperation, CDataAccess* pclAccess, i64 n, u64 nOptions, bool bVerifie = true,
                   bool bEnFin = false) {
    if (m_pi == nullptr) return;
    const u64 nTransmises = (nOptions & CTableQB::kOPT_TRANSACTION) | (bEnFin ? IQBTransaction::kAJOUT_EN_FIN : 0);
    const bool b = m_pi->vbRegisterOperation(eOperation, pclAccess->pszGetName(), n, nTransmises);
    if (!b && bVerifie) TQBERefusTransaction(m_pi);
    m_bEnregistre = b;
  }
  void xValide() {
    if (m_pi == nullptr || !m_bEnregistre) return;
    if (!m_pi->vbValidateOperation()) TQBERefusTransaction(m_pi);
    m_bEnregistre = false;
  }

 private:
  IQBTransaction* m_pi;
  bool m_bEnregistre = false;
};

// The access as a table's access, or null: the virtual cast, which every
// table access answers with itself and every other access with null, as
// the dynamic cast (some 85 instructions at each write) answered.
CTableAccess* pclTQBEAccesTable(CDataAccess* pclAccess) {
  return pclAccess != nullptr ? pclAccess->vpclCastToTableAccess() : nullptr;
}

// A write's journal opened, when it keeps one and it is not open yet,
// before the write takes the table's section (CTableAccess's reason).
void TQBEOuvreJournal(CDataAccess* pclAccess, int eCode) {
  if (CTableAccess* pcl = pclTQBEAccesTable(pclAccess)) pcl->xOpenJournalBeforeWrite(eCode);
}

// The journal of one attempt of a write: locked before the write's own
// locks, written once the record is stored and before the write is
// validated, so that a journal that cannot be written undoes the write
// like any other failure; unlocked when the attempt fails before.
class CTQBEJournal {
 public:
  CTQBEJournal(CDataAccess* pclAccess, int eCode, i64 n)
      : m_pcl(pclAccess), m_eCode(eCode), m_bVerrou(pclAccess->vxbLockJournal(eCode, n)) {}
  ~CTQBEJournal() {
    if (m_bVerrou) TQBESansErreur([&] { m_pcl->vxUnLockJournal(); });
  }
  CTQBEJournal(const CTQBEJournal&) = delete;
  CTQBEJournal& operator=(const CTQBEJournal&) = delete;
  bool bActif() const { return m_bVerrou; }
  // The record as the file held it before the write (the before-image).
  void GardeFichier(const CRecord* pcl) {
    if (m_bVerrou) m_pcl->vxCopyFileRecord(pcl);
  }
  // A number past the end: a blank before-image bearing it.
  void GardeVide(const CRecord* pcl) {
    if (m_bVerrou) m_pcl->vxHRAZFileRecord(pcl);
  }
  // The entries of the stored record n (pclNouveau: its image when it is
  // not the access's current record); the lock goes in every case.
  void xEcrit(i64 n, CRecord* pclNouveau = nullptr) {
    if (!m_bVerrou) return;
    m_bVerrou = false;
    if (pclNouveau != nullptr) {
      try {
        m_pcl->vxSaveJournalNewRecord(pclNouveau);
      } catch (...) {
        TQBESansErreur([&] { m_pcl->vxUnLockJournal(); });
        throw;
      }
    }
    m_pcl->vxJournal(m_eCode, n);
  }

 private:
  CDataAccess* m_pcl;
  int m_eCode;
  bool m_bVerrou;
};

}  // namespace

template <typename F>
void CTableQB::__xDansFileNdx(CDataAccess* pclAccess, int eOperation, u32 nOptions, F&& f) {
  __xPrepareFileNdx(pclAccess, eOperation, nOptions);
  try {
    f();
  } catch (...) {
    TQBESansErreur([&] { __xEndFileNdx(pclAccess, eOperation); });
    throw;
  }
  __xEndFileNdx(pclAccess, eOperation);
}

bool CTableQB::__bRemetCles(CDataAccess* pclAccess, i64 n, CRecordQB* pclAvant, u64 nOptions) {
  bool bRemis = false;
  TQBESansErreur([&] {
    STTQBERecord clDisque;
    clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
    clDisque.p->m_llNumero = n;
    __xDansFileNdx(pclAccess, kTQBE_INDEX_AJOUT, 0, [&] {
      _xInsertAt(pclAccess, clDisque.p, pclAvant, kOPT_SANS_DOUBLONS, true, 0, 0, nullptr);
    });
    bRemis = true;
  });
  return bRemis;
}

void CTableQB::SetAttenteEssai(PFNAttenteEssai pfn) { gpfnTQBEAttente.store(pfn != nullptr ? pfn : &WaitBeforeRetryLock); }

// ---- Transactions.

IQBTransaction* CTableQB::s_piTransaction(CDataAccess* pclAccess, const CTableDesc* pclDesc) {
  if (pclAccess == nullptr || pclAccess->vpclGetContext() == nullptr) return nullptr;
  IQBTransaction* pi = pclAccess->vpclGetContext()->piGetTransaction();
  if (pi == nullptr) return nullptr;
  const CDataAccessParameters* pclParametres = pclAccess->pclGetParameters();
  const bool bGere = pclAccess->vbTransactionParticipation() ||
                     (pclParametres != nullptr && pclParametres->nGetStatus(L"*", CStatusTable::STATUS_TRANSACTION) != 0);
  if (!bGere) return nullptr;
  if (pclDesc != nullptr && (pclDesc->bGetTransactionFile() || pclDesc->m_bLog)) return nullptr;
  return pi->vbParticipates(pclAccess->pszGetName()) ? pi : nullptr;
}

void CTableQB::__xSetDiskRecordValueForTransaction(IQBTransaction* pi, CDataAccess* /*pclAccess*/,
                                                   const CRecordQB* pclFichier) {
  auto* pcl = const_cast<CRecordQB*>(pclFichier);
  pi->vSetRecordBeforeImage(pcl->pbyGetImage(), pcl->nGetSizeOnDisk(), pcl->vpbyGetNullValuesFlags(),
                            pcl->vdwGetNullValuesSize());
  // Each memo's value as it was, the bytes a rollback sets back into the
  // item (an absent memo gives none); a binary memo also its header.
  u32 nMemo = 0;
  for (const CItem* pclItem : pclGetTableDesc()->tabGetItems()) {
    if (!pclItem->bMemo() || !pclItem->bStocke()) continue;
    const u32 nIndice = nMemo++;
    i64 o = -1;
    if (pclItem->nGetTailleDisque() >= 8) std::memcpy(&o, (*pcl)[pclItem->m_nOffset], 8);
    if (o == -1 || m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) {
      pi->vSetMemoBeforeImage(nIndice, nullptr, 0);
      continue;
    }
    const bool bBinaire = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE;
    CMemoQBText clTexte;
    CMemoQBBinary clBinaire(pclItem);
    CMemoQB& clMemo = bBinaire ? static_cast<CMemoQB&>(clBinaire) : static_cast<CMemoQB&>(clTexte);
    clMemo.SetFile(m_pclMmo.get());
    clMemo.xRead(o);
    pi->vSetMemoBeforeImage(nIndice, clMemo.xpbyGetBuf(), clMemo.xdwGetSize());
    if (!bBinaire) continue;
    clBinaire.xReadInfoHeader(pclGetTableDesc()->pszGetLogicalName(), false, false);
    const STMemoInfoEntete& st = clBinaire.stGetInfoHeader();
    CVJBuffer clEntete;
    const wchar_t* pszNom = clBinaire.vpszGetFileName();
    const wchar_t* pszInfo = clBinaire.vpszGetUserInfo();
    clEntete.SaveString(pszNom != nullptr ? pszNom : L"", CVJBuffer::MTS_UTF8, kTQBE_PAGE_CODE_ENTETE);
    clEntete << static_cast<u32>(clBinaire.veGetUserType()) << st.nTypeBinaire << clMemo.xdwGetSize() << st.nTemps;
    clEntete.SaveString(pszInfo != nullptr ? pszInfo : L"", CVJBuffer::MTS_UTF8, kTQBE_PAGE_CODE_ENTETE);
    pi->vSetBinaryMemoHeaderBeforeImage(nIndice, clEntete.pGetBuffer(), clEntete.dwGetSize());
  }
}

void CTableQB::vxFreeTransactionRecord(CDataAccess* pclAccess, i64 n, u64 /*nOptions*/) {
  CSectionTable cs(this);
  STTQBERecord clEnr;
  // The record is held by the transaction's lock: its read needs no call.
  clEnr.Prend(
      m_pclFic->__xReadRecord(pclAccess, n, nullptr, kOPT_LECTURE_TRANSACTION | CFileFic::kOPT_LECTURE_TENUE));
  // A mark that a live transaction of another context or process holds is
  // that one's: a commit cut by a crash and finished later may have freed
  // this record before the crash, and another transaction taken it since.
  const bool bMarque = clEnr.p->bIsInTransaction() && !m_pclFic->bRecordHeldByAnother(pclAccess, n);
  const bool bAjout = clEnr.p->bIsDeleted() && bMarque;
  if (bAjout) m_pclFic->xPrepareForAdding(pclAccess);
  try {
    if (bMarque) m_pclFic->xFreeTransactionRecord(pclAccess, clEnr.p);
    m_pclFic->xUnlockRecord(pclAccess, n, CLocks::DELETE_TRS);
    m_pclFic->xUnlockRecord(pclAccess, n, CLocks::DELETE_USER);
  } catch (...) {
    if (bAjout) TQBESansErreur([&] { m_pclFic->xEndAdding(pclAccess); });
    throw;
  }
  if (bAjout) m_pclFic->xEndAdding(pclAccess);
}

i64 CTableQB::vxFreeTransactionRecords(CDataAccess* pclAccess, i64 n, i64 nNombre, u64 nOptions) {
  CSectionTable cs(this);
  // The records whose marks are freed and whose locks are still held:
  // from nDebut to n + i. Each mark goes under its record's lock, as
  // before; the locks go together once their marks are on their way (the
  // records are held the longer for it, never the shorter).
  i64 nDebut = n;
  i64 i = 0;
  const auto Rend = [&] {
    m_pclFic->xUnlockRecordsTRS(pclAccess, nDebut, n + i - nDebut);
    nDebut = n + i;
  };
  try {
    // One record object read again for each record (each read fills it whole).
    STTQBERecord clEnr(nullptr);
    clEnr.Prend(m_pclFic->xpclCreateNewRecord());
    for (; i < nNombre; ++i) {
      // Held by the transaction: its header alone out of the mapping, where
      // it can be; any other case is read whole below.
      const CFileFic::eMARQUE_TENUE e = m_pclFic->xeFreeHeldTransactionMark(pclAccess, n + i, clEnr.p);
      if (e != CFileFic::MARQUE_AUTRE) continue;
      try {
        m_pclFic->__xReadRecord(pclAccess, n + i, clEnr.p, kOPT_LECTURE_TRANSACTION | CFileFic::kOPT_LECTURE_TENUE);
      } catch (const CXException_EOF&) {
        if (i == 0) throw;
        break;
      }
      const bool bMarque = clEnr.p->bIsInTransaction() && !m_pclFic->bRecordHeldByAnother(pclAccess, n + i);
      if (bMarque && clEnr.p->bIsDeleted()) {
        // A deleted record joins the chain under the header zone's lock:
        // by itself, as the call of one record frees it.
        Rend();
        vxFreeTransactionRecord(pclAccess, n + i, nOptions);
        nDebut = n + i + 1;
        continue;
      }
      if (bMarque) m_pclFic->xFreeTransactionRecord(pclAccess, clEnr.p);
    }
  } catch (...) {
    // The records whose marks went are given back; the one that failed
    // and those after it keep their locks, as the call of one record
    // leaves them.
    TQBESansErreur([&] { Rend(); });
    throw;
  }
  Rend();
  return i;
}

i64 CTableQB::vxRemetSupprimesHorsChaine(CDataAccess* pclAccess, i64 n, i64 nNombre) {
  CSectionTable cs(this);
  m_pclFic->xPrepareForAdding(pclAccess);
  i64 nRemis = 0;
  try {
    nRemis = m_pclFic->xllRemetSupprimesHorsChaine(pclAccess, n, nNombre);
  } catch (...) {
    TQBESansErreur([&] { m_pclFic->xEndAdding(pclAccess); });
    throw;
  }
  m_pclFic->xEndAdding(pclAccess);
  return nRemis;
}

void CTableQB::vxFreeAllTransactionRecord(CDataAccess* pclAccess, u64 /*nOptions*/) {
  CSectionTable cs(this);
  m_pclFic->xFreeAllTransactionRecord(pclAccess);
}

void CTableQB::vxSetTypeOfReplicat(CDataAccess* pclAccess, int eReplicat) {
  CSectionTable cs(this);
  CTableDesc* pclDesc = pclGetTableDesc();
  const int eAvant = pclDesc->m_eReplicat;
  pclDesc->m_eReplicat = eReplicat;
  try {
    m_pclFic->xUpgradeHeader(pclAccess, nullptr, nullptr);
  } catch (...) {
    pclDesc->m_eReplicat = eAvant;
    throw;
  }
}

// ---- Storage primitives.

void CTableQB::_xInsertRecord(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions, u16* pnVersion, u32* pnTime,
                              const wchar_t* /*pszReplication*/) {
  auto* pcl = pclTQBECommeQB(pclRecord);
  if (pcl == nullptr) xThrowError(kSOURCE, 41, kQB_ERREUR_GPF);
  // The stamp given back is the record's before the add: an add that
  // undoes itself leaves the record as it was.
  const u16 nVersion = pcl->wGetVersion();
  const u32 nTemps = pcl->dwGetTime();
  __xMarqueIndexAvantEnregistrement();
  m_pclFic->xAdd(pclAccess, pcl, nOptions, nullptr, nullptr);
  if (pnVersion != nullptr) *pnVersion = nVersion;
  if (pnTime != nullptr) *pnTime = nTemps;
}

void CTableQB::__xMarqueIndexAvantEnregistrement() {
  // Inside a change of the keys, the index file's operation flag reaches
  // the disk before the record does: a writer killed between the record
  // and its keys leaves an index the next open rebuilds, never a record
  // the keys do not know (or keys that point at a record gone).
  if (m_pclNdx != nullptr && __bIndexFile() && m_pclNdx->bIsOpen()) m_pclNdx->xBeforeChange();
}

void CTableQB::_xInsertRecordAt(CDataAccess* pclAccess, CRecord* pclPlace, CRecord* pclNouveau, bool /*bFlag*/,
                                const wchar_t* /*pszReplication*/) {
  _xModifyRecord(pclAccess, pclPlace, pclNouveau, nullptr, 0);
}

void CTableQB::_xModifyRecord(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau,
                              const wchar_t* /*pszReplication*/, u64 /*nOptions*/) {
  auto* pclA = pclTQBECommeQB(pclAncien);
  auto* pclN = pclTQBECommeQB(pclNouveau);
  if (pclA == nullptr || pclN == nullptr) xThrowError(kSOURCE, 42, kQB_ERREUR_GPF);
  m_pclFic->xModify(pclAccess, pclA, pclN);
}

void CTableQB::_xDeleteRecord(CDataAccess* pclAccess, CLinkedRecord* /*pclLinked*/, CRecord* pclRecord,
                              u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {
  auto* pcl = pclTQBECommeQB(pclRecord);
  if (pcl == nullptr) xThrowError(kSOURCE, 43, kQB_ERREUR_GPF);
  for (const CItem* pclItem : pclGetTableDesc()->tabGetItems())
    if (pclItem->bMemo() && pclItem->bStocke()) std::memset((*pcl)[pclItem->m_nOffset], 0xFF, pclItem->nGetTailleDisque());
  __xMarqueIndexAvantEnregistrement();
  m_pclFic->xDelete(pclAccess, pcl, m_pclMmo != nullptr);
}

void CTableQB::_xCrossRecord(CDataAccess* pclAccess, CLinkedRecord* /*pclLinked*/, CRecord* pclRecord,
                             u64 /*nOptions*/, u8 /*by*/, u64 /*nValeur*/, const wchar_t* /*pszReplication*/) {
  auto* pcl = pclTQBECommeQB(pclRecord);
  if (pcl == nullptr) xThrowError(kSOURCE, 44, kQB_ERREUR_GPF);
  __xMarqueIndexAvantEnregistrement();
  m_pclFic->xCross(pclAccess, pcl);
}

void CTableQB::_xUncrossRecord(CDataAccess* pclAccess, CRecord* pclRecord) {
  auto* pcl = pclTQBECommeQB(pclRecord);
  if (pcl == nullptr) xThrowError(kSOURCE, 45, kQB_ERREUR_GPF);
  __xMarqueIndexAvantEnregistrement();
  m_pclFic->xUncross(pclAccess, pcl);
}

// ---- Add.

void CTableQB::xHAjoute(CDataAccess* pclAccess, u64 nOptions) {
  TQBEOuvreJournal(pclAccess, kOP_AJOUT);
  CSectionTable cs(this);
  CRecordQB* pcl = pclTQBECourant(pclAccess);
  pcl->SetFile(m_pclFic.get(), m_pclFic->pclGetBuffer());
  const i64 nAvant = pcl->m_llNumero;
  const i64 oAvant = pcl->m_oOffset;
  IQBTransaction* piTransaction = s_piTransaction(pclAccess, pclGetTableDesc());
  const int eDemande = s_eLockTypeOfOptions(nOptions);
  if (pclGetTableDesc()->bGetSpaceCompatible55()) _SetSpace(pclGetTableDesc(), pcl);
  TQBEEssais(nOptions, [&] {
    CTQBEJournal clJournal(pclAccess, kOP_AJOUT, -1);
    m_pclFic->xPrepareForAdding(pclAccess);
    const i64 n = m_pclFic->xllGetRecNumUsedForNextAdd();
    bool bVerrou = false;
    bool bEcrit = false;
    bool bMemos = false;
    try {
      CTQBEOperation clOperation(piTransaction);
      const bool bEnFin = m_pclFic->bNextAddPastTheEnd();
      clOperation.xEnregistre(kOP_AJOUT, pclAccess, n, nOptions, true, bEnFin);
      TQBEMarqueTransaction(pclAccess, pcl, piTransaction != nullptr);
      if (eDemande != 0 || piTransaction != nullptr) {
        // A record past the end is known to nobody else while the add holds
        // the header zone: its lock needs no intent byte.
        m_pclFic->xeLockRecord(pclAccess, n, eDemande, piTransaction != nullptr ? kTQBE_TRS_VERROU : 0, bEnFin);
        bVerrou = true;
      }
      __xSetIdAutoInsert(pcl, nOptions);
      if ((nOptions & kOPT_SANS_HORODATAGE) == 0) {
        STHorodatage st;  // taken at the first time-stamp item
        __xSetTimestampInsert(&st, pcl);
      }
      if (__bInitMemoForAdd(pclAccess, pcl, n)) {
        bMemos = true;
        __xSetMemo(pclAccess, pcl);
      }
      pcl->m_llNumero = -1;
      pcl->m_oOffset = -1;
      u64 nOptionsAjout = nOptions;
      if ((nOptions & kTQBE_STAMPS) == 0) {
        nOptionsAjout |= kOPT_STAMP_AJOUT;
        pcl->InitTime();
      }
      // The journal's lock says a journaled write (its entries would name
      // a record the file does not hold yet).
      if (pclAccess == m_pclAccesGroupe && !bMemos && !clJournal.bActif() &&
          __bAjoutGroupe(pclAccess, piTransaction, eDemande)) {
        // Set before the record is kept, cleared at the group's end once
        // it is written.
        if (m_bNdxGroupe && m_pclNdx != nullptr) m_pclNdx->SetEnregistrementsEnAttente();
        m_pclFic->SetAjoutsGroupes(true);
      }
      __xDansFileNdx(pclAccess, kTQBE_INDEX_AJOUT, static_cast<u32>(nOptionsAjout), [&] {
        // The duplicate check's descents serve the inserts (the number
        // the record takes is known).
        m_llAjoutPrevu = n;
        try {
          _xInsert(pclAccess, pcl, nOptionsAjout, 0, 0, nullptr);
        } catch (...) {
          __FinAjoutPrevu();
          m_pclFic->SetAjoutsGroupes(false);
          throw;
        }
        __FinAjoutPrevu();
        m_pclFic->SetAjoutsGroupes(false);
      });
      bEcrit = true;
      clJournal.xEcrit(pcl->m_llNumero);
      clOperation.xValide();
      // Inside a transaction its blocks are freed again when a rollback
      // leaves no record naming them.
      if (__bMemosDifferes(pclAccess, piTransaction)) __DiffereMemos(pclAccess, n, pcl, nullptr);
      m_pclFic->xEndAdding(pclAccess);
    } catch (...) {
      // A record written before the failure (a refused validation) goes
      // again, so that an add that fails leaves no record behind.
      if (bEcrit) {
        // Out of the transaction that no longer knows it, so that its slot
        // joins the deleted chain at once.
        pcl->UnsetAsInTransaction();
        TQBESansErreur([&] {
          __xPrepareFileNdx(pclAccess, kTQBE_INDEX_SUPPRESSION, 0);
          TQBESansErreur([&] { _xDelete(pclAccess, pcl, nullptr, kOPT_STAMP_GARDE, false, 0, 0, nullptr); });
          __xEndFileNdx(pclAccess, kTQBE_INDEX_SUPPRESSION);
        });
      }
      // The memos written for it go too (a refused key, a removal undone or
      // not), but for those a record still on disk names.
      if (bMemos) {
        TQBESansErreur([&] {
          STTQBERecord clDisque;
          if (bEcrit && n <= m_pclFic->xllGetRecordCountInFile())
            clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
          if (clDisque.p != nullptr && !clDisque.p->bIsActive()) clDisque.Prend(nullptr);
          __DeleteMemoOfFailedAdd(pclAccess, pcl, clDisque.p);
        });
      }
      pcl->m_llNumero = nAvant;
      pcl->m_oOffset = oAvant;
      TQBESansErreur([&] { m_pclFic->xEndAdding(pclAccess); });
      if (bVerrou) TQBESansErreur([&] { m_pclFic->xUnlockRecord(pclAccess, n, kTQBE_DEVERROUILLE_TOUT); });
      throw;
    }
  });
}

bool CTableQB::__bAjoutGroupe(CDataAccess* pclAccess, const IQBTransaction* piTransaction, int eDemande) {
  // The one-user mode is asked again here, and the disk file keeps nothing
  // once its size is no longer owned.
  return piTransaction == nullptr && eDemande == 0 && m_pclFic->pclGetLocks()->bMonoUser() &&
         pclAccess->vnGetSecurityStatus() < CDataAccess::kSECURITE_FLUSH;
}

void CTableQB::xDebutAjoutsGroupes(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  // What the table's files are does not change while it is open: a table
  // with a memo file, a full-text index or replication opens no group.
  if (m_pclAccesGroupe != nullptr || pclAccess == nullptr || m_pclFic == nullptr || !m_pclFic->bIsOpen() ||
      m_pclMmo != nullptr || m_pclFTX != nullptr || m_pclFic->bGetReplicated())
    return;
  m_pclAccesGroupe = pclAccess;
  m_bNdxGroupe = m_pclNdx != nullptr && __bIndexFile() && m_pclNdx->bIsOpen();
}

void CTableQB::xFinAjoutsGroupes(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  if (pclAccess == nullptr || pclAccess != m_pclAccesGroupe) return;
  m_pclAccesGroupe = nullptr;
  CFileNdx* pclNdx = m_bNdxGroupe && m_pclNdx != nullptr ? m_pclNdx.get() : nullptr;
  m_bNdxGroupe = false;
  try {
    if (m_pclFic != nullptr) m_pclFic->xEcritAttente();
  } catch (...) {
    if (pclNdx != nullptr) pclNdx->xFinEnregistrementsEnAttente(false);
    throw;
  }
  if (pclNdx != nullptr) pclNdx->xFinEnregistrementsEnAttente(true);
}

// ---- Write at a number.

int CTableQB::__eLockOfChange(CDataAccess* pclAccess, i64 n, int eDemande, bool bTransaction) const {
  if (eDemande == CLocks::LT_W || eDemande == CLocks::LT_RW) return eDemande;
  if (bTransaction) return CLocks::LT_W;
  const int eTenu = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
  if (eTenu == CLocks::LT_W || eTenu == CLocks::LT_RW) return CLocks::LT_RW;
  return eDemande;
}

void CTableQB::xHEcrit(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  TQBEOuvreJournal(pclAccess, kOP_ECRIT);
  CSectionTable cs(this);
  if (n < 1) xThrowError(kSOURCE, 46, kQB_ERREUR_GPF);
  if (pclGetTableDesc()->bGetSpaceCompatible55()) _SetSpace(pclGetTableDesc(), pclTQBECourant(pclAccess));
  __xWrite(pclAccess, n, nOptions, nullptr);
}

template <typename F>
void CTableQB::__xWriteNewRecord(CDataAccess* pclAccess, IQBTransaction* piTransaction, i64 n, u64 nOptions,
                                 F&& fJournal) {
  CRecordQB* pcl = pclTQBECourant(pclAccess);
  STTQBERecord clCopie(pcl->vxpclGetClone(kTQBE_CLONE_COMPLET));
  bool bMemos = false;
  try {
    CTQBEOperation clOperation(piTransaction);
    clOperation.xEnregistre(kOP_AJOUT, pclAccess, n, nOptions);
    TQBEMarqueTransaction(pclAccess, pcl, piTransaction != nullptr);
    pcl->UnsetAsIndexed();
    pcl->SetAsActive();
    // Its memos go into the memo file before the record that points at
    // them, as for an add.
    if (__bInitMemoForAdd(pclAccess, pcl, n)) {
      bMemos = true;
      __xSetMemo(pclAccess, pcl);
    }
    if ((nOptions & kOPT_SANS_HORODATAGE) == 0) {
      STHorodatage st;  // taken at the first time-stamp item
      __xSetTimestampInsert(&st, pcl);
    }
    CRecordQB clTemps(8, 0);
    clTemps.InitTime();
    const u32 nTemps = clTemps.dwGetTime();
    pcl->SetFile(m_pclFic.get(), m_pclFic->pclGetBuffer());
    bool bGrown = false;
    m_pclFic->xpclGetRecord(pclAccess, n, 0, &bGrown, pclGetTableDesc()->pclGetIdAutoItem(), pcl, nOptions,
                            m_pclFic->xoGetSize(), &nTemps);
    fJournal(pcl);
    clOperation.xValide();
    if (bMemos && __bMemosDifferes(pclAccess, piTransaction)) __DiffereMemos(pclAccess, n, pcl, nullptr);
    STTQBERecord clSuivant(pcl->vxpclGetClone(kTQBE_CLONE_COMPLET));
    pclAccess->vSetNextCurrentRecord(clSuivant.p);
  } catch (...) {
    // The memos written for a record that was not are freed again, but for
    // those a record on disk still names (its removal failed).
    if (bMemos) {
      TQBESansErreur([&] {
        STTQBERecord clDisque;
        if (n <= m_pclFic->xllGetRecordCountInFile())
          clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
        if (clDisque.p != nullptr && !clDisque.p->bIsActive()) clDisque.Prend(nullptr);
        __DeleteMemoAfterModify(pclAccess, pcl, clDisque.p);
      });
    }
    TQBESansErreur([&] { pcl->vxClone(clCopie.p, kTQBE_CLONE_COMPLET); });
    throw;
  }
}

template <typename F>
void CTableQB::__xWriteExistingRecord(CDataAccess* pclAccess, IQBTransaction* piTransaction, i64 n, u64 nOptions,
                                      F&& fJournal) {
  CRecordQB* pcl = pclTQBECourant(pclAccess);
  STTQBERecord clCopie(pcl->vxpclGetClone(kTQBE_CLONE_COMPLET));
  try {
    STTQBERecord clFichier;
    clFichier.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
    __OublieMemosAbimes(pclAccess, n, clFichier.p);
    CTQBEOperation clOperation(piTransaction);
    if (piTransaction != nullptr) __xSetDiskRecordValueForTransaction(piTransaction, pclAccess, clFichier.p);
    clOperation.xEnregistre(kOP_ECRIT, pclAccess, n, nOptions);
    __xHModifeHEcrit_SetIdAuto(pclGetTableDesc()->pclGetIdAutoItem(), clFichier.p, pcl, false, nOptions, false);
    if ((nOptions & kOPT_SANS_HORODATAGE) == 0) {
      STHorodatage st;  // taken at the first time-stamp item
      __xSetTimestampUpdate(&st, clFichier.p, pcl);
    }
    STTQBERecord clNouveau(pcl->vxpclGetClone(kTQBE_CLONE_COMPLET));
    clNouveau.p->m_llNumero = clFichier.p->m_llNumero;
    clNouveau.p->m_oOffset = clFichier.p->m_oOffset;
    TQBEMarqueTransaction(pclAccess, clNouveau.p, piTransaction != nullptr);
    // Changed memos are written before the record, as for a modification.
    if (__bInitMemoForModify(pclAccess, clFichier.p, clNouveau.p, false)) __xSetMemo(pclAccess, clNouveau.p);
    // Rewritten in place, the keys not touched: the indexed mark stays the
    // file record's, so that it still says whether the indexes hold it.
    if (clFichier.p->bIsIndexed())
      clNouveau.p->SetAsIndexed();
    else
      clNouveau.p->UnsetAsIndexed();
    _xInsertRecordAt(pclAccess, clFichier.p, clNouveau.p, true, nullptr);
    fJournal(clNouveau.p);
    clOperation.xValide();
    // The blocks of the memos the record no longer points at; inside a
    // transaction they wait for its end, with those written.
    if (__bMemosDifferes(pclAccess, piTransaction)) {
      __DiffereMemos(pclAccess, n, clFichier.p, clNouveau.p);
      __DiffereMemos(pclAccess, n, clNouveau.p, clFichier.p);
    } else {
      __DeleteMemoAfterModify(pclAccess, clFichier.p, clNouveau.p);
    }
    pclAccess->vSetNextCurrentRecord(clNouveau.p);
  } catch (...) {
    TQBESansErreur([&] { pcl->vxClone(clCopie.p, kTQBE_CLONE_COMPLET); });
    throw;
  }
}

void CTableQB::__xWrite(CDataAccess* pclAccess, i64 n, u64 nOptions, CLinkedRecord* /*pclLinked*/) {
  const int eDemande = s_eLockTypeOfOptions(nOptions);
  IQBTransaction* piTransaction = s_piTransaction(pclAccess, pclGetTableDesc());
  TQBEEssais(nOptions, [&] {
    CTQBEJournal clJournal(pclAccess, kOP_ECRIT, n);
    const int eTenu = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
    const int eEffectif = __eLockOfChange(pclAccess, n, eDemande, piTransaction != nullptr);
    m_pclFic->xPrepareForModifying(pclAccess, n, eEffectif);
    try {
      if (n <= m_pclFic->xllGetRecordCountInFile()) {
        STTQBERecord clFichier;
        if (clJournal.bActif()) {
          clFichier.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
          clJournal.GardeFichier(clFichier.p);
        }
        __xWriteExistingRecord(pclAccess, piTransaction, n, nOptions, [&](CRecord* pclEcrit) {
          try {
            clJournal.xEcrit(n, pclEcrit);
          } catch (...) {
            // The journal could not be written: the record gets back what
            // it held (the keys were not touched).
            if (clFichier.p != nullptr && clFichier.p->bIsActive()) {
              TQBESansErreur([&] {
                STTQBERecord clDisque;
                clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
                STTQBERecord clAvant(clFichier.p->vxpclGetClone(kTQBE_CLONE_COMPLET));
                _xInsertRecordAt(pclAccess, clDisque.p, clAvant.p, true, nullptr);
              });
            }
            throw;
          }
        });
      } else {
        CRecordQB clVide(8, 0);
        clVide.m_llNumero = n;
        clJournal.GardeVide(&clVide);
        const i64 oTailleAvant = m_pclFic->xoGetSize();
        const CFileFic::STHeaderInfo stAvant = m_pclFic->stGetHeaderInfo();
        __xWriteNewRecord(pclAccess, piTransaction, n, nOptions, [&](CRecord* pclEcrit) {
          try {
            clJournal.xEcrit(n, pclEcrit);
          } catch (...) {
            // The journal could not be written: the record written past
            // the end goes again, the file cut back to its size before
            // (when that fails, its slot deleted, as the gap before it).
            // __xWriteNewRecord then frees the memos it wrote, through the
            // current record that still names them, and gives the current
            // record back as it was given: freed here as well, or the
            // current record given back first, blocks would be freed twice,
            // or another record's freed, and handed to two memos after.
            TQBESansErreur([&] {
              bool bRendu = false;
              TQBESansErreur([&] {
                m_pclFic->xUndoGrowth(pclAccess, oTailleAvant, stAvant);
                bRendu = true;
              });
              if (bRendu) return;
              STTQBERecord clDisque;
              clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
              clDisque.p->m_llNumero = n;
              clDisque.p->UnsetAsIndexed();
              clDisque.p->UnsetAsInTransaction();
              _xDeleteRecord(pclAccess, nullptr, clDisque.p, 0, 0, 0, nullptr);
            });
            throw;
          }
        });
      }
    } catch (...) {
      TQBESansErreur([&] { m_pclFic->xEndModifying(pclAccess, n, eTenu, eEffectif, 0); });
      throw;
    }
    m_pclFic->xEndModifying(pclAccess, n, eDemande, eEffectif, piTransaction != nullptr ? kTQBE_TRS_VERROU : 0);
  });
}

// ---- Modify.

void CTableQB::xHModifie(CDataAccess* pclAccess, i64 n, u64 nOptions) { xHModifie(pclAccess, n, nullptr, nOptions); }

void CTableQB::xHModifie(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  TQBEOuvreJournal(pclAccess, kOP_MODIFIE);
  CSectionTable cs(this);
  if (n < 1) xThrowError(kSOURCE, 47, kQB_ERREUR_GPF);
  if (pclGetTableDesc()->bGetSpaceCompatible55()) _SetSpace(pclGetTableDesc(), pclTQBECourant(pclAccess));
  const CRecord* pclOriginal = pclAccess->vpclGetOriginalRecord();
  __xModify(pclAccess, n, pclLinked, nOptions, pclOriginal != nullptr && pclOriginal->vllGetRecnum() == n);
}

CRecordQB* CTableQB::__xpclCopieDeModification(int nPlace, const CRecordQB* pclSource) {
  CRecordQB*& pclGarde = m_apclCopiesModification[nPlace];
  const bool bSimple = typeid(*pclSource) == typeid(CRecordQB) && pclSource->nGetMemoCount() == 0;
  if (bSimple && pclGarde != nullptr && pclGarde->dwGetRefCount() == 1 &&
      pclGarde->bLibrePourDisposition(*pclSource, pclSource->nGetKeyCount())) {
    // A failed copy leaves the kept record the table's alone, copied over
    // at its next use.
    pclGarde->SetFile(pclSource->pclGetFile(), pclSource->pclGetBuffer());
    pclGarde->vxClone(pclSource, kTQBE_CLONE_COMPLET);
    pclGarde->dwAddRef();
    return pclGarde;
  }
  CRecordQB* pclNouveau = pclSource->vxpclGetClone(kTQBE_CLONE_COMPLET);
  pclNouveau->dwAddRef();
  if (bSimple && typeid(*pclNouveau) == typeid(CRecordQB) && pclNouveau->nGetMemoCount() == 0) {
    if (pclGarde != nullptr) pclGarde->dwRelease();
    pclGarde = pclNouveau;
    pclGarde->dwAddRef();
  }
  return pclNouveau;
}

CRecordQB* CTableQB::__xpclLectureDeModification(i64 n, i64 oTaille) {
  const u32 nTaille = m_pclFic->_nRecordSizeOnDisk();
  if (n < 1 || m_pclFic->_oRecordNumber2RecordOffset(n) + static_cast<i64>(nTaille) > oTaille) return nullptr;
  const u32 nNbNull = static_cast<u32>(m_pclFic->pclGetTableDesc()->nGetNumItemPhysicallyInFic());
  CRecordQB*& pclGarde = m_apclCopiesModification[2];
  if (pclGarde == nullptr || !pclGarde->bReadableInPlaceOfNew(nTaille, nNbNull)) {
    if (pclGarde != nullptr) pclGarde->dwRelease();
    pclGarde = nullptr;
    pclGarde = m_pclFic->xpclCreateNewRecord();
  }
  pclGarde->dwAddRef();
  return pclGarde;
}

void CTableQB::__LibereCopiesDeModification() {
  for (CRecordQB*& pcl : m_apclCopiesModification) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
}

void CTableQB::__xModify(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions, bool bCourant) {
  CRecordQB* pclCourant = pclTQBECourant(pclAccess);
  // The record written: the current record itself, or a copy of it at n.
  STTQBERecord clCible;
  if (bCourant) {
    pclCourant->m_llNumero = n;
    clCible.Prend(pclCourant);
    pclCourant->dwAddRef();
  } else {
    clCible.Prend(pclCourant->vxpclGetClone(kTQBE_CLONE_COMPLET));
    clCible.p->dwAddRef();
    clCible.p->m_llNumero = n;
  }
  CRecordQB* pcl = clCible.p;
  pcl->SetFile(m_pclFic.get(), m_pclFic->pclGetBuffer());
  m_pclFic->SetRecordOffset(pcl);
  const int eDemande = s_eLockTypeOfOptions(nOptions);
  IQBTransaction* piTransaction = s_piTransaction(pclAccess, pclGetTableDesc());
  CTableAccess* pclTableAccess = pclTQBEAccesTable(pclAccess);
  TQBEEssais(nOptions, [&] {
    CTQBEJournal clJournal(pclAccess, kOP_MODIFIE, n);
    const int eTenu = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
    const int eEffectif = __eLockOfChange(pclAccess, n, eDemande, piTransaction != nullptr);
    m_pclFic->xPrepareForModifying(pclAccess, n, eEffectif);
    // The file as the header's lock found it: a failed write past the end
    // gives back the places it grew the file by.
    const i64 oTailleAvant = m_pclFic->xoGetSize();
    const CFileFic::STHeaderInfo stAvant = m_pclFic->stGetHeaderInfo();
    STTQBERecord clCopie;
    STTQBERecord clFichier;
    bool bEcrit = false;
    bool bParLesCles = false;
    bool bCommeAjout = false;
    bool bGrown = false;
    bool bMemos = false;
    try {
      // The file's record, or a record written past the end (the file
      // grown to n). The change's lock keeps every other writer off the
      // record: its read needs no call.
      // Read into a record the table keeps when the record lies in the file.
      CRecordQB* pclLecture = __xpclLectureDeModification(n, oTailleAvant);
      try {
        clFichier.Prend(m_pclFic->xpclGetRecord(pclAccess, n, 0, &bGrown, nullptr, pclLecture,
                                                (nOptions & kOPT_LECTURE_TRANSACTION) | CFileFic::kOPT_LECTURE_TENUE,
                                                oTailleAvant, nullptr));
      } catch (...) {
        if (pclLecture != nullptr) pclLecture->dwRelease();
        throw;
      }
      if (!bGrown) __OublieMemosAbimes(pclAccess, n, clFichier.p);
      clJournal.GardeFichier(clFichier.p);
      const CRecord* pclOriginal = pclAccess->vpclGetOriginalRecord();
      if (bCourant && pclTableAccess != nullptr && pclTableAccess->vbCheckModificationConflict() &&
          pclOriginal != nullptr && !bGrown) {
        wchar_t* pszListe = _pzModificationConflict(pclAccess, pclOriginal, clFichier.p, pcl);
        if (pszListe != nullptr) _xThrowModif(pszListe, pclAccess, const_cast<CRecord*>(pclOriginal), clFichier.p);
      }
      bCommeAjout = clFichier.p->bIsDeleted() || bGrown;
      CTQBEOperation clOperation(piTransaction);
      if (bCommeAjout) {
        clOperation.xEnregistre(kOP_AJOUT, pclAccess, n, nOptions, false);
      } else {
        if (piTransaction != nullptr) __xSetDiskRecordValueForTransaction(piTransaction, pclAccess, clFichier.p);
        clOperation.xEnregistre(kOP_MODIFIE, pclAccess, n, nOptions);
      }
      TQBEMarqueTransaction(pclAccess, pcl, piTransaction != nullptr);
      clCopie.Prend(__xpclCopieDeModification(0, pcl));
      __xHModifeHEcrit_SetIdAuto(pclGetTableDesc()->pclGetIdAutoItem(), clFichier.p, pcl, bGrown, nOptions, false);
      if ((nOptions & kOPT_SANS_HORODATAGE) == 0) {
        STHorodatage st;  // taken at the first time-stamp item
        if (bCommeAjout)
          __xSetTimestampInsert(&st, pcl);
        else
          __xSetTimestampUpdate(&st, clFichier.p, pcl);
      }
      if (__bInitMemoForModify(pclAccess, clFichier.p, pcl, false)) {
        __xSetMemo(pclAccess, pcl);
        bMemos = true;
      }
      __xPrepareFileNdx(pclAccess, kTQBE_INDEX_MODIFICATION, static_cast<u32>(nOptions));
      bParLesCles = clFichier.p->bIsIndexed() && !bCommeAjout;
      STTQBERecord clAvant;
      clAvant.Prend(__xpclCopieDeModification(1, clFichier.p));
      try {
        if (bParLesCles) {
          const CClesDeModification clCles(this);
          _xModify(pclAccess, clFichier.p, pcl, pclLinked, nOptions, 0, 0, nullptr);
        } else
          _xInsertAt(pclAccess, clFichier.p, pcl, nOptions, true, 0, 0, nullptr);
      } catch (...) {
        TQBESansErreur([&] { __xEndFileNdx(pclAccess, kTQBE_INDEX_MODIFICATION); });
        throw;
      }
      __xEndFileNdx(pclAccess, kTQBE_INDEX_MODIFICATION);
      bEcrit = true;
      clFichier.Prend(clAvant.p);
      clAvant.p->dwAddRef();
      clJournal.xEcrit(n, bCourant ? nullptr : pcl);
      clOperation.xValide();
      // The blocks of the memos the record no longer points at; inside a
      // transaction they wait for its end (a rollback may give the record
      // its former offsets back), with those written.
      if (__bMemosDifferes(pclAccess, piTransaction)) {
        if (!bCommeAjout) __DiffereMemos(pclAccess, n, clFichier.p, pcl);
        __DiffereMemos(pclAccess, n, pcl, bCommeAjout ? nullptr : clFichier.p);
      } else {
        __DeleteMemoAfterModify(pclAccess, clFichier.p, pcl);
      }
    } catch (...) {
      // The file cut back to its size before the growth, its counts and
      // deleted chain as they were; false when that could not be done.
      const auto bRendPlaces = [&] {
        bool b = false;
        TQBESansErreur([&] {
          m_pclFic->xUndoGrowth(pclAccess, oTailleAvant, stAvant);
          b = true;
        });
        return b;
      };
      // A record rewritten before the failure (a refused validation) gets
      // its former values and keys back, so that a modification that fails
      // changes nothing.
      if (bEcrit && bParLesCles) {
        TQBESansErreur([&] {
          __xPrepareFileNdx(pclAccess, kTQBE_INDEX_MODIFICATION, 0);
          TQBESansErreur([&] { _xModify(pclAccess, pcl, clFichier.p, nullptr, kOPT_SANS_DOUBLONS, 0, 0, nullptr); });
          __xEndFileNdx(pclAccess, kTQBE_INDEX_MODIFICATION);
        });
      } else if (bEcrit) {
        // Written with keys inserted, none removed (a record the indexes
        // did not hold, a deleted one, a number past the end): the keys go
        // again, and the place gets back what it held.
        TQBESansErreur([&] {
          __xPrepareFileNdx(pclAccess, kTQBE_INDEX_SUPPRESSION, 0);
          TQBESansErreur([&] { _xDeleteIndex(pclAccess, pcl, nullptr); });
          __xEndFileNdx(pclAccess, kTQBE_INDEX_SUPPRESSION);
        });
        // Past the end, the places the file grew by go, then the record's
        // memos, once no record on disk names them (a process killed in
        // between leaves blocks unused, never a record whose memo is freed);
        // a place that could not be given back becomes a deleted record.
        if (bGrown && bRendPlaces())
          TQBESansErreur([&] { __DeleteMemoAfterModify(pclAccess, pcl, nullptr); });
        else
          TQBESansErreur([&] { __xRemetPlace(pclAccess, n, pcl, bCommeAjout ? nullptr : clFichier.p, nOptions); });
      } else {
        // The record was not written (refused on its keys, or a failure
        // before): the places the file grew by go (a place that could not
        // be given back stays the deleted one it was grown as), then the
        // memos written for it, which no record names.
        if (bGrown && clFichier.p != nullptr && !bRendPlaces() && !clFichier.p->bIsDeleted()) {
          TQBESansErreur([&] {
            clFichier.p->UnsetAsIndexed();
            _xDeleteRecord(pclAccess, nullptr, clFichier.p, 0, 0, 0, nullptr);
          });
        }
        // Only the blocks the record on disk does not name: an undo of the
        // record that failed leaves it naming them.
        if (bMemos && clFichier.p != nullptr) {
          TQBESansErreur([&] {
            STTQBERecord clDisque;
            if (n <= m_pclFic->xllGetRecordCountInFile())
              clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
            __DeleteMemoAfterModify(pclAccess, pcl, clDisque.p);
          });
        }
      }
      if (clCopie.p != nullptr) TQBESansErreur([&] { pcl->vxClone(clCopie.p, kTQBE_CLONE_COMPLET); });
      TQBESansErreur([&] { m_pclFic->xEndModifying(pclAccess, n, eTenu, eEffectif, 0); });
      throw;
    }
    m_pclFic->xEndModifying(pclAccess, n, eDemande, eEffectif, piTransaction != nullptr ? kTQBE_TRS_VERROU : 0);
  });
}

void CTableQB::__xRemetPlace(CDataAccess* pclAccess, i64 n, CRecordQB* pclEcrit, CRecordQB* pclAvant, u64 nOptions) {
  // The record first, then the memos it wrote: freed before, their blocks
  // would be named by the record on disk until it goes, and a process
  // killed in between would leave a record whose memo is damaged.
  if (pclAvant == nullptr) {
    pclEcrit->UnsetAsIndexed();
    pclEcrit->UnsetAsInTransaction();
    _xDeleteRecord(pclAccess, nullptr, pclEcrit, 0, 0, 0, nullptr);
  } else {
    STTQBERecord clDisque;
    clDisque.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
    clDisque.p->m_llNumero = n;
    STTQBERecord clAvant(pclAvant->vxpclGetClone(kTQBE_CLONE_COMPLET));
    clAvant.p->m_llNumero = n;
    _xInsertRecordAt(pclAccess, clDisque.p, clAvant.p, true, nullptr);
  }
  __DeleteMemoAfterModify(pclAccess, pclEcrit, pclAvant);
}

// ---- Deletion.

void CTableQB::xHSupprime(CDataAccess* pclAccess, i64 n, u64 nOptions) { xHSupprime(pclAccess, n, nullptr, nOptions); }

void CTableQB::xHSupprime(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  TQBEOuvreJournal(pclAccess, kOP_SUPPRIME);
  CSectionTable cs(this);
  m_pclFic->xValidRecordNumber(n);
  const int eDemande = s_eLockTypeOfOptions(nOptions);
  IQBTransaction* piTransaction = s_piTransaction(pclAccess, pclGetTableDesc());
  const bool bCascade = pclLinked != nullptr && pclLinked->bRecursionInProgress();
  TQBEEssais(nOptions, [&] {
    const int eTenu = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
    const int eEffectif = __eLockOfChange(pclAccess, n, eDemande, piTransaction != nullptr);
    CTQBEJournal clJournal(pclAccess, kOP_SUPPRIME, n);
    m_pclFic->xPrepareForDeleting(pclAccess, n, eEffectif);
    try {
      STTQBERecord clFichier;
      clFichier.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
      clFichier.p->m_llNumero = n;
      clJournal.GardeFichier(clFichier.p);
      CTQBEOperation clOperation(piTransaction);
      if (piTransaction != nullptr) __xSetDiskRecordValueForTransaction(piTransaction, pclAccess, clFichier.p);
      clOperation.xEnregistre(bCascade ? kOP_RAYE : kOP_SUPPRIME, pclAccess, n, nOptions);
      TQBEMarqueTransaction(pclAccess, clFichier.p, piTransaction != nullptr);
      STTQBERecord clMemos;
      // The record as it stood, when a journal that cannot be written must
      // give it back.
      STTQBERecord clAvant;
      const bool bDiffere = __bMemosDifferes(pclAccess, piTransaction);
      if (!clFichier.p->bIsDeleted()) {
        // Inside a cascade the memos stay: the deletion may be undone.
        // Inside a transaction they wait for its end.
        if ((bDiffere || !bCascade) && __bHasActiveMemo(pclAccess)) {
          clMemos.Prend(clFichier.p->vxpclGetClone(kTQBE_CLONE_COMPLET));
          clMemos.p->dwAddRef();
          __OublieMemosAbimes(pclAccess, n, clMemos.p);
        }
        if (clJournal.bActif() && !bCascade) {
          clAvant.Prend(clFichier.p->vxpclGetClone(kTQBE_CLONE_COMPLET));
          clAvant.p->dwAddRef();
        }
        __xDansFileNdx(pclAccess, kTQBE_INDEX_SUPPRESSION, static_cast<u32>(nOptions), [&] {
          _xDelete(pclAccess, clFichier.p, pclLinked, nOptions, true, 0, 0, nullptr);
        });
      }
      try {
        clJournal.xEcrit(n);
      } catch (...) {
        // Its memos not freed yet, the record comes back with its keys.
        if (clAvant.p != nullptr) (void)__bRemetCles(pclAccess, n, clAvant.p, nOptions);
        throw;
      }
      if (clMemos.p != nullptr && !bDiffere) TQBESansErreur([&] { __xDeleteMemo(pclAccess, clMemos.p); });
      clOperation.xValide();
      if (clMemos.p != nullptr && bDiffere) __DiffereMemos(pclAccess, n, clMemos.p, nullptr);
    } catch (...) {
      TQBESansErreur([&] { m_pclFic->xEndDeleting(pclAccess, n, eTenu, eEffectif, 0); });
      throw;
    }
    m_pclFic->xEndDeleting(pclAccess, n, eDemande, eEffectif, piTransaction != nullptr ? kTQBE_TRS_VERROU : 0);
  });
}

// ---- Freeing the crossed-out records.

void CTableQB::xHLibere(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  if (m_pclFic == nullptr || !m_pclFic->bIsOpen()) xThrowError(kSOURCE, 49, kQB_ERREUR_GPF);
  const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
  // The header's write lock keeps the deleted chain and the counts of
  // other writers' views whole while the records move.
  m_pclFic->__xLockAndReadHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
  try {
    m_pclFic->xFreeAllCrossedRecord(pclAccess);
  } catch (...) {
    TQBESansErreur([&] { m_pclFic->__xUnlockHeader(pclAccess, nCtx, CLocks::LT_DIRECT); });
    throw;
  }
  m_pclFic->__xUnlockHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
}

// ---- Cross-out.

void CTableQB::xHRaye(CDataAccess* pclAccess, i64 n, u64 nOptions) { xHRaye(pclAccess, n, nullptr, nOptions); }

void CTableQB::vxLinkedOperation(CDataAccess* pclAccess, int eOperation, i64 n, CLinkedRecord* pclLinked,
                                 u64 nOptions) {
  switch (eOperation) {
    case CLinkedRecord::kOP_SUPPRESSION: xHSupprime(pclAccess, n, pclLinked, nOptions); break;
    case CLinkedRecord::kOP_MODIFICATION: xHModifie(pclAccess, n, pclLinked, nOptions); break;
    case CLinkedRecord::kOP_RAYURE: xHRaye(pclAccess, n, pclLinked, nOptions); break;
    default: CTable::vxLinkedOperation(pclAccess, eOperation, n, pclLinked, nOptions);
  }
}

void CTableQB::xHRaye(CDataAccess* pclAccess, i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  TQBEOuvreJournal(pclAccess, kOP_RAYE);
  CSectionTable cs(this);
  m_pclFic->xValidRecordNumber(n);
  const int eDemande = s_eLockTypeOfOptions(nOptions);
  IQBTransaction* piTransaction = s_piTransaction(pclAccess, pclGetTableDesc());
  TQBEEssais(nOptions, [&] {
    const int eTenu = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
    const int eEffectif = __eLockOfChange(pclAccess, n, eDemande, piTransaction != nullptr);
    CTQBEJournal clJournal(pclAccess, kOP_RAYE, n);
    m_pclFic->xPrepareForCrossing(pclAccess, n, eEffectif);
    try {
      STTQBERecord clFichier;
      clFichier.Prend(m_pclFic->__xReadRecord(pclAccess, n, nullptr, nOptions & kOPT_LECTURE_TRANSACTION));
      clFichier.p->m_llNumero = n;
      clJournal.GardeFichier(clFichier.p);
      CTQBEOperation clOperation(piTransaction);
      if (piTransaction != nullptr) __xSetDiskRecordValueForTransaction(piTransaction, pclAccess, clFichier.p);
      clOperation.xEnregistre(kOP_RAYE, pclAccess, n, nOptions);
      TQBEMarqueTransaction(pclAccess, clFichier.p, piTransaction != nullptr);
      if (clFichier.p->bIsDeleted()) xThrowError(kSOURCE, 48, kTQBE_ERR_RAYE_SUPPRIME, static_cast<long long>(n));
      // The record as it stood, when a journal that cannot be written must
      // give it back (not inside a cascade, whose linked records undo it).
      STTQBERecord clAvant;
      if (clJournal.bActif() && !clFichier.p->bIsCrossed() &&
          (pclLinked == nullptr || !pclLinked->bRecursionInProgress())) {
        clAvant.Prend(clFichier.p->vxpclGetClone(kTQBE_CLONE_COMPLET));
        clAvant.p->dwAddRef();
      }
      if (!clFichier.p->bIsCrossed()) {
        u64 nOptionsRaye = nOptions;
        if ((nOptions & kOPT_SANS_HORODATAGE) == 0) {
          STHorodatage st;  // taken at the first time-stamp item
          for (const CItem* pclItem : pclGetTableDesc()->tabGetItems())
            if (pclItem->vbIsTimestampInsertUpdate()) __SetTimestamp(clFichier.p, pclItem, &st);
        }
        if ((nOptions & (kOPT_STAMP_COURANT | kOPT_STAMP_GARDE)) == 0) {
          clFichier.p->vInitTimeAndIncVersion();
          nOptionsRaye |= kOPT_STAMP_GARDE;
        }
        __xDansFileNdx(pclAccess, kTQBE_INDEX_RAYE, static_cast<u32>(nOptions), [&] {
          _xCross(pclAccess, clFichier.p, pclLinked, nOptionsRaye, 0, 0, nullptr);
        });
      }
      CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
      if (pclCourant != nullptr && pclCourant->vllGetRecnum() == n) pclCourant->SetAsCrossed();
      try {
        clJournal.xEcrit(n);
      } catch (...) {
        if (clAvant.p != nullptr && __bRemetCles(pclAccess, n, clAvant.p, nOptions) && pclCourant != nullptr &&
            pclCourant->vllGetRecnum() == n)
          pclCourant->SetAsActive();
        throw;
      }
      clOperation.xValide();
    } catch (...) {
      TQBESansErreur([&] { m_pclFic->xEndCrossing(pclAccess, n, eTenu, eEffectif, 0); });
      throw;
    }
    m_pclFic->xEndCrossing(pclAccess, n, eDemande, eEffectif, piTransaction != nullptr ? kTQBE_TRS_VERROU : 0);
  });
}

}  // namespace vj
