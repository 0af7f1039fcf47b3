#include "db/tables/CTableAccess.h"

#include "db/access/CLinkedRecord.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "db/access/CJournalTable.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/context/CContext.h"
#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CTableManager.h"
#include "util/strings/StringLocale.h"
#include "db/tables/CHashRecNumPtr.h"
#include "include/INoeudXML.h"
#include "include/ISQLFilter.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned kTABLEACCESS_FICHIER = 29;

// The answers of the locale's walk a thread found last, whatever the
// access: a statement's accesses are new ones, which look up the names the
// statement before looked up on its own (an UPDATE's assigned column, a
// SELECT's columns), each a locale comparison of every item value before
// the one found and the answer kept by the access in strings of its own.
// An answer rests on names alone: the locale, the name asked, the count of
// item values and the names of those up to the one found (all when none),
// in order; it stands for any access whose item values bear those names.
struct STNomTrouveFil {
  const void* pLocale = nullptr;
  std::wstring sNom;
  u32 nTrouve = 0;  // the position found; the count when none
  u32 nCompte = 0;
  std::wstring sNoms;  // the names one after the other, each with its terminator
};
constexpr u32 kNOMS_TROUVES_FIL = 8;
// Which of an access's first names stand alone (no name before them equal
// under the locale's comparison), as the thread's accesses learnt it: it
// rests on the locale and the names alone, in order (nCompte of them, at
// most the access's kSEULS), and stands for any access whose first names
// are those. nMarque tells one filling of the entry from every other of
// any thread (0: empty).
struct STSeulsFil {
  const void* pLocale = nullptr;
  u64 nMarque = 0;
  u32 nCompte = 0;
  std::wstring sNoms;  // the names one after the other, each with its terminator
  u64 nConnus = 0;
  u64 nSeuls = 0;
};
constexpr u32 kSEULS_FIL = 4;
std::atomic<u64> g_nMarquesSeulsFil{0};
struct STNomsTrouvesFil {
  STNomTrouveFil ast[kNOMS_TROUVES_FIL];
  u32 nProchain = 0;
  STSeulsFil astSeuls[kSEULS_FIL];
  u32 nProchainSeuls = 0;
};
// The thread's answers, made at its first lookup and freed at its end; a
// lookup after that (a destructor run at the thread's or the process's end)
// has none and walks.
thread_local STNomsTrouvesFil* tl_pstNomsTrouvesFil = nullptr;
thread_local bool tl_bNomsTrouvesFilFinis = false;
struct CLibereNomsTrouvesFil {
  ~CLibereNomsTrouvesFil() {
    delete tl_pstNomsTrouvesFil;
    tl_pstNomsTrouvesFil = nullptr;
    tl_bNomsTrouvesFilFinis = true;
  }
};
STNomsTrouvesFil* pstNomsTrouvesFil() {
  if (tl_pstNomsTrouvesFil == nullptr && !tl_bNomsTrouvesFilFinis) {
    thread_local CLibereNomsTrouvesFil tl_clLibere;
    (void)tl_clLibere;
    tl_pstNomsTrouvesFil = new (std::nothrow) STNomsTrouvesFil();
  }
  return tl_pstNomsTrouvesFil;
}

}  // namespace

CTableAccess::~CTableAccess() {
  // Past here the access answers as the kind it is made of, asked.
  _MarqueTableAccess(false);
  _vTerminate();
  __OublieOriginalDiffere();
}

void* CTableAccess::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CTableAccess, kMAX_ACCES_LIBRES>(nTaille);
}

void CTableAccess::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CTableAccess, kMAX_ACCES_LIBRES>(p, nTaille);
}

void CTableAccess::__Remplace(CRecord** pp, CRecord* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (*pp != nullptr) (*pp)->dwRelease();
  *pp = pcl;
}

CRecordQB* CTableAccess::__xpclClone(const CRecord* pcl, u32 nFlags) {
  const CRecordQB* pclQB = pclCommeRecordQB(pcl);
  if (pclQB == nullptr) xThrowError(kTABLEACCESS_FICHIER, 30, kQB_ERREUR_GPF);
  CRecordQB* pclCopie = pclQB->vxpclGetClone(nFlags);
  pclCopie->dwAddRef();
  return pclCopie;
}

// ---- Creation and binding.

CTableAccess* CTableAccess::pclCreateTableAccess(const wchar_t* pszNom, CTable* pclTable,
                                                 CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                 int nRecordKind, int nCacheMode) {
  return _xpclConstruit(new CTableAccess(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nRecordKind,
                        nCacheMode);
}

void CTableAccess::vxConstructor(CTable* pclTable, int nRecordKind) {
  if (pclTable == nullptr) xThrowError(kTABLEACCESS_FICHIER, 31, kQB_ERREUR_GPF);
  m_pclTable = pclTable;
  m_eAcces = pclTable->eGetAccess();
  pclTable->_AddRefQBManager(_eGetCacheTableOption(m_nCacheMode != 0));
  SetTableDesc(pclTable->pclGetTableDesc());
  SetHTrouve(false);
  SetHEnDehors(true);
  CRecord* pclCourant = pclTable->vxpclNewDefaultRecord(static_cast<u32>(nRecordKind));
  if (pclCourant == nullptr) xThrowError(kTABLEACCESS_FICHIER, 48, kQB_ERREUR_GPF);
  SetCurrentRecord(pclCourant);
  pclCourant->dwRelease();
  CRecord* pclOriginal = nullptr;
  try {
    pclOriginal = pclTable->vxpclNewDefaultRecord(static_cast<u32>(nRecordKind));
    if (pclOriginal == nullptr) xThrowError(kTABLEACCESS_FICHIER, 49, kQB_ERREUR_GPF);
  } catch (...) {
    SetCurrentRecord(nullptr);
    throw;
  }
  SetOriginalRecord(pclOriginal);
  pclOriginal->dwRelease();
  __xModeDesParametres(pclTable);
}

void CTableAccess::__xModeDesParametres(CTable* pclTable) {
  // The table is used as the access's parameters ask: by one user (held
  // whole, their default) unless they ask for several. An access made
  // without parameters leaves the table's mode as it stands.
  const CDataAccessParameters* pcl = pclGetParameters();
  if (pcl != nullptr) (void)pclTable->xeSetMode(nGetContextID(), pcl->eGetLockMode(), pcl->eGetLockMethode());
}

void CTableAccess::xSetTable(CTable* pclTable, bool bGardeDescription) {
  if (pclTable == m_pclTable) return;
  const int nCache = _eGetCacheTableOption(m_nCacheMode != 0);
  if (pclTable != nullptr) pclTable->_AddRefQBManager(nCache);
  if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(nCache);
  m_pclTable = pclTable;
  if (pclTable == nullptr) return;
  m_eAcces = pclTable->eGetAccess();
  // A table made again after the last close has a description of its own:
  // the item values go over to its items (or are made again for it).
  if (!bGardeDescription || pclGetTableDesc() == nullptr) xSetTableDesc(pclTable->pclGetTableDesc(), false);
  __xModeDesParametres(pclTable);
}

void CTableAccess::_vxRedefineTable(bool bCheck, const wchar_t* pszPassword, int eAcces, bool bLireDescription,
                                    bool bGardeDescription, const wchar_t* pszRepertoire) {
  if (eAcces == IXStream::ACCESS_AUCUN) eAcces = m_eAcces;
  if (eAcces == IXStream::ACCESS_AUCUN) eAcces = IXStream::ACCESS_LECTURE_ECRITURE;
  CContext* pclContexte = vpclGetContext();
  if (pclContexte == nullptr) xThrowError(kTABLEACCESS_FICHIER, 50, kQB_ERREUR_GPF);
  const int nCache = _eGetCacheTableOption(m_nCacheMode != 0);
  CTable* pclTable = pclContexte->pclGetTableManager()->xpclGetTable(
      pszGetName(), bCheck ? 1 : 0, pszRepertoire, pszPassword, eAcces, bLireDescription ? 1 : 0, 0, nCache);
  try {
    xSetTable(pclTable, bGardeDescription);
    // The context counts the tables its accesses hold.
    pclContexte->pclGetTableManager()->xAddRefTableByContext(pclTable);
  } catch (...) {
    CTableManager::ReleaseTable(pclTable, nCache);
    throw;
  }
  CTableManager::ReleaseTable(pclTable, nCache);
}

CTable* CTableAccess::__xpclTableLiee(int eAcces) {
  if (m_pclTable == nullptr) {
    const CDataAccessParameters* pclParametres = pclGetParameters();
    _vxRedefineTable(true, pclParametres != nullptr ? pclParametres->pszGetPassword() : nullptr, eAcces, true, false,
                     nullptr);
  }
  return m_pclTable;
}

void CTableAccess::_vTerminate() {
  if (bTerminated()) return;
  CloseJournal();
  // The searches point into the table's indexes.
  __ReleaseOpFullText();
  if (m_pclTable != nullptr) {
    try {
      m_pclTable->vxTermTableAccess(this);
      try {
        m_pclTable->xDeleteAllLocks(this, 1);
      } catch (...) {
      }
      // Through the engine manager, so that a table whose last hold this was
      // leaves its registry (else the next open of the file would find it
      // there, with the description it had); by the count alone when the
      // close that ends the access keeps the table beside it.
      CTableManager::ReleaseTableDAcces(m_pclTable, _eGetCacheTableOption(m_nCacheMode != 0));
    } catch (...) {
    }
    m_pclTable = nullptr;
    m_byEtat |= kETAT_MODE_NON_FIXE;
  }
  CDataAccess::_vTerminate();
  __FreeNextCurrentRecord();
  __Remplace(&m_pclSuivantLibre, nullptr);
  FreeErrModifyRecord();
  __FreeFileRecord();
  SetOriginalRecord(nullptr);
  SetCurrentRecord(nullptr);
  __Remplace(&m_pclSauveCourant, nullptr);
  __Remplace(&m_pclSauveOriginal, nullptr);
  CHashRecNumPtr::s_Rend(m_pclNumerosRequete);
  m_pclNumerosRequete = nullptr;
  if (m_pclPositionVirtuelle != nullptr) {
    m_pclPositionVirtuelle->dwRelease();
    m_pclPositionVirtuelle = nullptr;
  }
  if (m_pclEtatLeger != nullptr) m_pclEtatLeger->dwRelease();
  m_pclEtatLeger = nullptr;
  m_pclCleParcours = nullptr;
  m_bParcoursFiltreSansCle = false;
}

// ---- Records.

CRecord* CTableAccess::__pclRemplissageOuCourant(CRecord* pclRemplissage) const {
  if (m_idRemplissage.load(std::memory_order_relaxed) == std::this_thread::get_id()) return pclRemplissage;
  return CDataAccess::vpclGetCurrentRecord();
}

void CTableAccess::vSetNextCurrentRecord(CRecord* pcl) {
  CDataAccess::CSection cs(this);
  if (pcl == m_pclSuivant) return;
  if (pcl != nullptr) pcl->dwAddRef();
  __RemplaceSuivant(pcl);
}

void CTableAccess::vSetNextCurrentRecordDonne(CRecord* pcl) {
  CDataAccess::CSection cs(this);
  // The record already next: the reference handed over is one too many.
  if (pcl == m_pclSuivant) {
    if (pcl != nullptr) pcl->dwRelease();
    return;
  }
  __RemplaceSuivant(pcl);
}

void CTableAccess::__RemplaceSuivant(CRecord* pcl) {
  CRecord* pclAvant = m_pclSuivant;
  m_pclSuivant = pcl;
  // The one it replaces is kept free for the next step's read when nobody
  // else holds it.
  if (pclAvant != nullptr && m_pclSuivantLibre == nullptr && pclAvant->dwGetRefCount() == 1)
    m_pclSuivantLibre = pclAvant;
  else if (pclAvant != nullptr)
    pclAvant->dwRelease();
}

CRecord* CTableAccess::vpclTakeFreeNextRecord() {
  CDataAccess::CSection cs(this);
  // The record the last step read, when it was kept for the original.
  if (CRecord* pcl = __xpclFaitOriginalDiffere()) return pcl;
  CRecord* pcl = m_pclSuivantLibre;
  m_pclSuivantLibre = nullptr;
  return pcl;
}

CRecord* CTableAccess::vpclTakeRecordToReadInto() {
  CDataAccess::CSection cs(this);
  CRecord* pcl = m_pclSuivantLibre;
  m_pclSuivantLibre = nullptr;
  return pcl;
}

void CTableAccess::__GardeLibre(CRecord* pcl) {
  if (m_pclSuivantLibre == nullptr && pcl->dwGetRefCount() == 1)
    m_pclSuivantLibre = pcl;
  else
    pcl->dwRelease();
}

CRecord* CTableAccess::__xpclFaitOriginalDiffere() {
  CDataAccess::CSection cs(this);
  CRecordQB* pclLu = m_pclOriginalDiffere.load(std::memory_order_relaxed);
  if (pclLu == nullptr) return nullptr;
  // Nobody but the access has held the record since its step, nor could
  // the original have been asked for, written or replaced without this.
  CRecordQB::s_xCopieOriginalDiffere(pclLu, CDataAccess::vpclGetOriginalRecord());
  m_pclOriginalDiffere.store(nullptr, std::memory_order_release);
  return pclLu;
}

void CTableAccess::__xFaitOriginalDiffereLu() {
  CDataAccess::CSection cs(this);
  if (CRecord* pcl = __xpclFaitOriginalDiffere()) __GardeLibre(pcl);
}

CRecord* CTableAccess::__pclOriginalFait() const {
  const_cast<CTableAccess*>(this)->__xFaitOriginalDiffere();
  return CDataAccess::vpclGetOriginalRecord();
}

void CTableAccess::__OublieOriginalDiffereLu() {
  if (CRecordQB* pcl = m_pclOriginalDiffere.exchange(nullptr, std::memory_order_acq_rel)) pcl->dwRelease();
}

void CTableAccess::__KeepFreeNextRecord() {
  if (m_pclSuivant != nullptr && m_pclSuivantLibre == nullptr && m_pclSuivant->dwGetRefCount() == 1) {
    m_pclSuivantLibre = m_pclSuivant;
    m_pclSuivant = nullptr;
    return;
  }
  __FreeNextCurrentRecord();
}

void CTableAccess::_vxCopyAndFreeNextCurrentRecord(bool bGarderSupprime, bool bEchange) {
  CDataAccess::CSection cs(this);
  if (m_pclSuivant == nullptr) return;
  auto Copie = [this](CRecord* pclCible, u32 nFlags) {
    CRecordQB* pclQB = pclCommeRecordQB(pclCible);
    if (pclQB == nullptr) xThrowError(kTABLEACCESS_FICHIER, 32, kQB_ERREUR_GPF);
    pclQB->vxClone(m_pclSuivant, nFlags);
  };
  try {
    if (bGarderSupprime || !m_pclSuivant->bIsDeleted()) {
      // A browse's step: the current record's copy alone, the record read
      // kept for the original's copy, put off, where the records allow it.
      const bool bPremier = !m_bUnPasCopie;
      m_bUnPasCopie = true;
      if (!bEchange && !bPremier &&
          CRecordQB::s_bCloneLuOriginalDiffere(m_pclSuivant, CDataAccess::vpclGetCurrentRecord(),
                                               CDataAccess::vpclGetOriginalRecord())) {
        CRecordQB* pclAvant =
            m_pclOriginalDiffere.exchange(static_cast<CRecordQB*>(m_pclSuivant), std::memory_order_acq_rel);
        m_pclSuivant = nullptr;
        if (pclAvant != nullptr) __GardeLibre(pclAvant);
        return;
      }
      // Else both copies in one call where the records allow it (the
      // original asked before the current record's copy rather than after:
      // a getter, which the copy does not move); a whole copy over the
      // original gives up the one put off, which a refusal leaves waiting.
      if (!bEchange && CRecordQB::s_bCloneLuEnDeux(m_pclSuivant, CDataAccess::vpclGetCurrentRecord(),
                                                   CDataAccess::vpclGetOriginalRecord())) {
        __OublieOriginalDiffere();
      } else {
        Copie(CDataAccess::vpclGetCurrentRecord(), 7);
        // The current record's copy done, the next current record is read
        // no more: the original may take its image rather than a copy.
        CRecordQB* pclOriginal = bEchange ? pclCommeRecordQB(CDataAccess::vpclGetOriginalRecord()) : nullptr;
        CRecordQB* pclLu = bEchange ? pclCommeRecordQB(m_pclSuivant) : nullptr;
        if (pclOriginal != nullptr && pclLu != nullptr && pclOriginal->bTakeImageOf(*pclLu)) {
          __OublieOriginalDiffere();
        } else {
          __xFaitOriginalDiffere();
          Copie(CDataAccess::vpclGetOriginalRecord(), 6);
        }
      }
    } else {
      // The original keeps its data: the copy put off is made first.
      __xFaitOriginalDiffere();
      Copie(CDataAccess::vpclGetCurrentRecord(), CRecordQB::kCLONE_POSITION);
      Copie(CDataAccess::vpclGetOriginalRecord(), CRecordQB::kCLONE_POSITION);
    }
  } catch (...) {
    __FreeNextCurrentRecord();
    throw;
  }
  __KeepFreeNextRecord();
}

void CTableAccess::xSetCurrentRecordWithCopy(const CRecord* pcl) {
  CDataAccess::CSection cs(this);
  CRecordQB* pclQB = pclCommeRecordQB(CDataAccess::vpclGetCurrentRecord());
  if (pclQB == nullptr || pcl == nullptr) xThrowError(kTABLEACCESS_FICHIER, 33, kQB_ERREUR_GPF);
  pclQB->vxClone(pcl, 7);
}

CRecord* CTableAccess::xCurrentRecordMustBeDefined() const {
  CRecord* pcl = vpclGetOriginalRecord();
  if (pcl == nullptr || pcl->vllGetRecnum() == -1) xThrowError(kTABLEACCESS_FICHIER, 5, 70403, pszGetName());
  return pcl;
}

i64 CTableAccess::_xllGetRealRecNum(i64 n) const {
  if (n != 0) return n;
  return xCurrentRecordMustBeDefined()->vllGetRecnum();
}

i64 CTableAccess::llHNumEnr() const {
  const CRecord* pcl = vpclGetCurrentRecord();
  return pcl != nullptr ? pcl->vllGetRecnum() : -1;
}

u64 CTableAccess::vnSizeOf() const {
  u64 n = sizeof(*this);
  if (const auto* pcl = dynamic_cast<const CRecordQB*>(vpclGetCurrentRecord())) n += pcl->nSizeOf();
  return n;
}

// ---- File record and conflict records.

CRecord* CTableAccess::pclGetConflictRecord(int eKind) const {
  switch (eKind) {
    case kCONFLIT_LU: return m_pclConflitLu;
    case kCONFLIT_FICHIER: return m_pclFichier;
    case kCONFLIT_PROPRE: return m_pclConflitPropre;
    default: return nullptr;
  }
}

void CTableAccess::xCopyFileRecord(const CRecord* pcl) {
  CDataAccess::CSection cs(this);
  __FreeFileRecord();
  if (pcl == nullptr) return;
  m_pclFichier = __xpclClone(pcl, 7);
}

void CTableAccess::xHRAZFileRecord(const CRecord* pcl) {
  CDataAccess::CSection cs(this);
  if (m_pclFichier == nullptr) {
    if (pclGetTableDesc() == nullptr) xThrowError(kTABLEACCESS_FICHIER, 34, kQB_ERREUR_GPF);
    m_pclFichier = CTable::xpclNewRecordQB(pclGetTableDesc());
  }
  vxHRAZ(L"*", true, m_pclFichier);
  if (pcl != nullptr) m_pclFichier->m_llNumero = pcl->vllGetRecnum();
}

void CTableAccess::xCopyRecordsOnModificationError(const CRecord* pclLu, const CRecord* pclFichier,
                                                   const CRecord* pclPropre) {
  CDataAccess::CSection cs(this);
  FreeErrModifyRecord();
  if (pclLu != nullptr) m_pclConflitLu = __xpclClone(pclLu, 7);
  xCopyFileRecord(pclFichier);
  if (pclPropre != nullptr) m_pclConflitPropre = __xpclClone(pclPropre, 7);
}

void CTableAccess::FreeErrModifyRecord() {
  __Remplace(&m_pclConflitLu, nullptr);
  __Remplace(&m_pclFichier, nullptr);
  __Remplace(&m_pclConflitPropre, nullptr);
}

void CTableAccess::vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice, int eKind) {
  CDataAccess::CSection cs(this);
  CItemData* pclDonnee = xpclGetItemData(pszItem);
  const CItem* pclItem = pclDonnee->pclGetItem();
  if (pclItem != nullptr && pclItem->bMemoBinary()) {
    pclSortie->__SetType(16);
    pclSortie->pclGetKind()->SetValue(L"", 0);
    pclSortie->SetFlags(0);
    return;
  }
  const CRecord* pcl = pclGetConflictRecord(eKind);
  if (pcl == nullptr) return;
  pclDonnee->vxGetValue(pclSortie, pcl, nIndice > 0 ? nIndice - 1 : 0, 0);
}

void CTableAccess::vxErrStatusModifiy_GetItemDataValue(int* peEtat, int eKind) const {
  CDataAccess::CSection cs(this);
  if (const CRecord* pcl = pclGetConflictRecord(eKind)) *peEtat = pcl->eGetState();
}

// ---- Writing.

void CTableAccess::__xCheckWriteMode(unsigned nPoint) const {
  if (m_eAcces == IXStream::ACCESS_ECRITURE || m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE) return;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 72118, pszGetName());
  QBAddReferenceIE(&cl, kTABLEACCESS_FICHIER, nPoint);
  if (bOpenedAutomatically()) cl.__SetXInfo(1, true);
  xThrowError(&cl, 0);
}

void CTableAccess::__xCheckIdAuto(u64 nOptions, unsigned nPoint) const {
  if ((nOptions & kOPT_IDAUTO_DONNE) == 0 || pclGetTableDesc() == nullptr) return;
  const CItem* pclItem = pclGetTableDesc()->pclGetIdAutoItem();
  const CRecord* pcl = vpclGetCurrentRecord();
  if (pclItem == nullptr || pcl == nullptr) return;
  const u8* p = nullptr;
  u32 n = 0;
  pcl->__GetItemPtrAndSize(pclItem, 0, &p, &n);
  bool bNegatif = false;
  if (pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO && p != nullptr && n >= 4) {
    i32 v = 0;
    std::memcpy(&v, p, 4);
    bNegatif = v < 0;
  } else if (pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8 && p != nullptr && n >= 8) {
    i64 v = 0;
    std::memcpy(&v, p, 8);
    bNegatif = v < 0;
  }
  if (bNegatif) xThrowError(kTABLEACCESS_FICHIER, nPoint, 72114, pclItem->pszGetName(), pszGetName());
}

void CTableAccess::__SaveAllPosition() {
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pcl = pclGetNItemData(i);
    if ((pcl->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) != 0 && pcl->pclGetLastItem() != nullptr)
      pcl->pclGetLastItem()->RecordPosition();
  }
}

void CTableAccess::__RestoreAllPosition() {
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pcl = pclGetNItemData(i);
    if ((pcl->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) != 0 && pcl->pclGetLastItem() != nullptr)
      pcl->pclGetLastItem()->RewindPosition();
  }
}

void CTableAccess::xHAjoute(u64 nOptions) {
  CDataAccess::CSection cs(this);
  __xCheckWriteMode(8);
  __xCheckIdAuto(nOptions, 18);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  if ((nOptions & kOPT_GARDER_POSITIONS) != 0) __SaveAllPosition();
  try {
    m_pclTable->xHAjoute(this, nOptions);
  } catch (...) {
    if ((nOptions & kOPT_GARDER_POSITIONS) != 0) __RestoreAllPosition();
    throw;
  }
  if ((nOptions & kOPT_GARDER_POSITIONS) != 0) SetHEnDehors(false);
  CRecord* pclCourant = vpclGetCurrentRecord();
  pclCourant->SetAsActive();
  // The access's own current record (nothing stands in for it) becomes
  // the original one too.
  if (pclCourant == CDataAccess::vpclGetCurrentRecord()) {
    auto* pclOriginal = pclCommeRecordQB(vpclGetOriginalRecord());
    if (pclOriginal != nullptr) pclOriginal->vxClone(pclCourant, 6);
  }
}

void CTableAccess::xDebutAjoutsGroupes() {
  CDataAccess::CSection cs(this);
  if (m_pclTable != nullptr) m_pclTable->xDebutAjoutsGroupes(this);
}

void CTableAccess::xFinAjoutsGroupes() {
  CDataAccess::CSection cs(this);
  if (m_pclTable != nullptr) m_pclTable->xFinAjoutsGroupes(this);
}

void CTableAccess::_xAjouteRemplissage(u64 nOptions) {
  CDataAccess::CSection cs(this);
  _xAjouteRemplissage(nOptions, vpclGetCurrentRecord());
}

void CTableAccess::_xAjouteRemplissage(u64 nOptions, CRecord* pclCourant) {
  CDataAccess::CSection cs(this);
  // What xHAjoute's steps find for such an add: its checks return, the
  // table's add makes the record active, and the record is no original's.
  if (m_pclTable != nullptr && pclCourant != nullptr && pclCourant != CDataAccess::vpclGetCurrentRecord() &&
      (nOptions & (kOPT_GARDER_POSITIONS | kOPT_IDAUTO_DONNE)) == 0 &&
      (m_eAcces == IXStream::ACCESS_ECRITURE || m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE) &&
      m_pclTable->xbAjouteRemplissage(this, pclCourant, nOptions))
    return;
  xHAjoute(nOptions);
}

void CTableAccess::xModify(i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  CDataAccess::CSection cs(this);
  __xCheckIdAuto(nOptions, 24);
  n = _xllGetRealRecNum(n);
  __xCheckWriteMode(10);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  if ((nOptions & kOPT_GARDER_POSITIONS) != 0) __SaveAllPosition();
  try {
    m_pclTable->vxLinkedOperation(this, CLinkedRecord::kOP_MODIFICATION, n, pclLinked, nOptions);
  } catch (CXException_EOF&) {
    if ((nOptions & kOPT_GARDER_POSITIONS) != 0) __RestoreAllPosition();
    xThrowError(kTABLEACCESS_FICHIER, 10, 70412, static_cast<long long>(n), pszGetName());
  } catch (...) {
    if ((nOptions & kOPT_GARDER_POSITIONS) != 0) __RestoreAllPosition();
    throw;
  }
  if ((nOptions & kOPT_GARDER_POSITIONS) != 0) SetHEnDehors(false);
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant->vllGetRecnum() == n) {
    pclCourant->SetAsActive();
    auto* pclOriginal = pclCommeRecordQB(vpclGetOriginalRecord());
    if (pclOriginal != nullptr && pclOriginal != pclCourant) pclOriginal->vxClone(pclCourant, 6);
  }
}

void CTableAccess::__MarqueEcrit(i64 n, int eEtat) {
  for (CRecord* pcl : {vpclGetCurrentRecord(), vpclGetOriginalRecord()}) {
    if (pcl == nullptr || pcl->vllGetRecnum() != n) continue;
    pcl->UnsetAsIndexed();
    if (eEtat == CRecord::ETAT_BARRE)
      pcl->SetAsCrossed();
    else
      pcl->SetAsDeleted();
  }
}

void CTableAccess::xCross(i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  CDataAccess::CSection cs(this);
  n = _xllGetRealRecNum(n);
  __xCheckWriteMode(12);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  try {
    m_pclTable->vxLinkedOperation(this, CLinkedRecord::kOP_RAYURE, n, pclLinked, nOptions);
  } catch (CXException_EOF&) {
    xThrowError(kTABLEACCESS_FICHIER, 4, 70412, static_cast<long long>(n), pszGetName());
  }
  __MarqueEcrit(n, CRecord::ETAT_BARRE);
}

void CTableAccess::xDelete(i64 n, CLinkedRecord* pclLinked, u64 nOptions) {
  CDataAccess::CSection cs(this);
  n = _xllGetRealRecNum(n);
  __xCheckWriteMode(9);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  try {
    m_pclTable->vxLinkedOperation(this, CLinkedRecord::kOP_SUPPRESSION, n, pclLinked, nOptions);
  } catch (CXException_EOF&) {
    xThrowError(kTABLEACCESS_FICHIER, 7, 70412, static_cast<long long>(n), pszGetName());
  }
  __MarqueEcrit(n, CRecord::ETAT_SUPPRIME);
}

void CTableAccess::xHEcrit(i64 n, u64 nOptions) {
  CDataAccess::CSection cs(this);
  __xCheckIdAuto(nOptions, 3);
  n = _xllGetRealRecNum(n);
  __xCheckWriteMode(11);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  m_pclTable->xHEcrit(this, n, nOptions);
  _vxCopyAndFreeNextCurrentRecord(false, false);
  vpclGetCurrentRecord()->SetAsActive();
}

// ---- Browsing.

bool CTableAccess::__xbBeforeParse(CItemData* pclCle, int eDirection, u64 nOptions) {
  SetHTrouve(false);
  __EnDehorsSectionTenue(true);
  if (pclCle != nullptr && pclCle->pclGetLastItem() == nullptr) pclCle->xInitLastItem(true);
  const bool bSuite = eDirection == CTable::PARSE_SUIVANT || eDirection == CTable::PARSE_PRECEDENT ||
                      eDirection == CTable::PARSE_COURANT;
  if (bSuite) {
    if (pclCle == nullptr || (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0) {
      xThrowError(kTABLEACCESS_FICHIER, 2, 71025, pclCle != nullptr ? pclCle->pszGetName() : L"", pszGetName());
    }
  } else {
    // A first or last browse forgets the key the last filter named (in
    // query mode the filter item too).
    SetFilterItems((nOptions & kOPT_MODE_REQUETE) != 0 ? nullptr : pclGetFilterItem(), nullptr);
    if (pclCle != nullptr) pclCle->SetKeyInUse(true);
  }
  m_pclCleParcours = pclCle;
  if (pclCle != nullptr && pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->RecordPosition();
  return true;
}

void CTableAccess::__xAfterParse(CItemData* pclCle, bool bLire, bool bTrouve, bool bDansBornes, int eDirection) {
  if (!bDansBornes) {
    __FreeNextCurrentRecord();
    if (pclCle != nullptr && pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->RewindPosition();
    return;
  }
  __EnDehorsSectionTenue(false);
  // A record the SQL filter gives is kept once in its record count, so
  // that another range of the filter does not give it again.
  if (eDirection >= 0 && pclGetQueryRecCount() != nullptr && bActiveISQLFilter()) {
    const CRecord* pclLu = m_pclSuivant != nullptr ? m_pclSuivant : vpclGetCurrentRecord();
    const i64 nLu = pclLu != nullptr ? pclLu->vllGetRecnum() : -1;
    if (nLu != -1 && !bSearchRecordNumber(nLu, nullptr)) _xKeepRecordNumber(nLu, eDirection);
  }
  if (bLire)
    _vxCopyAndFreeNextCurrentRecord(false, false);
  else
    __FreeNextCurrentRecord();
  if (bTrouve) SetHTrouve(true);
}

void CTableAccess::xHLitxxx(const wchar_t* pszCle, int eDirection, i64 nNombre, u64 nOptions) {
  CDataAccess::CSection cs(this);
  CItemData* pclCle = nullptr;
  if (pszCle != nullptr && *pszCle != 0) {
    // A browse names its key at every step: the step before's answer,
    // while it stands, is the one the searches below would give.
    pclCle = __pclCleDuPasPrecedent(pszCle);
    if (pclCle == nullptr) {
      if (COpFullTextQB* pclOp = pclGetOpFullTextByName(pszCle)) {
        __xParseTableFullText(pclOp, eDirection, nNombre, nOptions);
        return;
      }
      pclCle = pclGetItemData(pszCle);
      if (pclCle == nullptr) xThrowError(kTABLEACCESS_FICHIER, 41, 71036, pszCle, pszGetName());
    }
  } else if (pclGetFilterItem2() != nullptr) {
    pclCle = pclGetFilterItem2();
  } else {
    pclCle = vpclGetBestParseItem();
  }
  CJournalLecture clJournal(this, s_eCodeJournalParcours(eDirection));
  _xParseTable(pclCle, eDirection, nNombre, nOptions | kOPT_REMETTRE, nullptr);
  clJournal.Ecrit();
}

bool CTableAccess::__xbParseToRecord(CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                                     STTestPas* pst) {
  // A first or last step on a filtered key starts at the filter's bound.
  const CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  if (pclEtat != nullptr && pclEtat->bFilterActive()) {
    if (eDirection == CTable::PARSE_PREMIER && !pclEtat->tabGetStart().empty()) {
      (void)m_pclTable->xbBeginFilteredParse_First(this, pclCle, nOptions, peAvant);
      return true;
    }
    if (eDirection == CTable::PARSE_DERNIER && !pclEtat->tabGetEnd().empty()) {
      (void)m_pclTable->xbBeginFilteredParse_Last(this, pclCle, nOptions, peAvant);
      return true;
    }
  }
  // The end of the key is said by the result, or still thrown by a kind
  // that ends so.
  return pst != nullptr ? m_pclTable->xbHLitxxxTeste(this, pclCle, eDirection, nOptions, peAvant, pst)
                        : m_pclTable->xbHLitxxx(this, pclCle, eDirection, nOptions, peAvant);
}

void CTableAccess::_xParseTable(CItemData* pclCle, int eDirection, i64 nNombre, u64 nOptions, i64* pnBouge) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  if (!__xbBeforeParse(pclCle, eDirection, nOptions)) return;
  const bool bLire = (nOptions & kOPT_LIRE) != 0;
  // A first or last step under the SQL library's filter starts on its
  // first or last range, taken in the access's own order (the table's
  // browse asks for the next ranges in the order of its key).
  const bool bFiltreSQL = bActiveISQLFilter();
  const bool bBord = eDirection == CTable::PARSE_PREMIER || eDirection == CTable::PARSE_DERNIER;
  if (bBord) m_bParcoursFiltreSansCle = false;
  if (bFiltreSQL && bBord &&
      ((nOptions & kBORNES_ITEM_DONNE) != 0 || pclCle == pclGetFilterItem() || pclGetFilterItem() == nullptr)) {
    CVJUnknown* pclOp = nullptr;
    if (!xbFilter_SetNextBounds(eDirection, &pclCle, &pclOp, nOptions)) return;
    m_pclCleParcours = pclCle;
    m_bParcoursFiltreSansCle = pclCle == nullptr;
    if (pclCle != nullptr && pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->RecordPosition();
  } else if (bFiltreSQL && m_bParcoursFiltreSansCle &&
             (eDirection == CTable::PARSE_SUIVANT || eDirection == CTable::PARSE_PRECEDENT)) {
    // The first step read the records in their order (a full-text search's
    // bounds give no key), each tested: the next ones go on from the record
    // it stands on, not on the key the caller names, whose place the first
    // step never took (its browse would end at once).
    pclCle = nullptr;
    m_pclCleParcours = nullptr;
  }
  // A record read under the SQL filter is kept when it satisfies it (a key
  // browsed for its own reasons is not tested; under ranges of several
  // keys the browse goes on through the key of the range reached, so every
  // record is).
  const u8 byMarque = (nOptions & kBORNES_SECONDE_MARQUE) != 0 ? CItemData::kFLAG_FILTRE_BORNE2
                                                                : CItemData::kFLAG_FILTRE_BORNE;
  // A record of the filter's own key found inside the key's bounds, its
  // key value defined, is asked of the filter as such: when its intervals
  // express its condition whole, the condition is not checked again (the
  // found and range tests made for it then serve the step's end).
  const auto bAccepte = [&](bool bDansIntervalle) {
    if (!bFiltreSQL) return true;
    if (pclCle != nullptr && (pclCle->byGetFlags() & byMarque) == 0 && pclCle != pclGetFilterItem() &&
        pclCle != pclGetFilterItem2() && piGetFilter()->nGetNbPlage() < 2)
      return true;
    return xbCurrentRecordMatchFilter(pclCle, bDansIntervalle);
  };
  const auto bIntervalleTestable = [&] {
    if (!bFiltreSQL || pclCle == nullptr || pclCle != pclGetFilterItem() || !bBornesDuFiltre() ||
        (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
      return false;
    const CLastItem* pclEtat = pclCle->pclGetLastItem();
    const CItem* pclItem = pclCle->pclGetItem();
    if (pclEtat == nullptr || !pclEtat->bFilterActive() || pclItem == nullptr || pclItem->bComposedKey() ||
        (pclEtat->tabGetStart().empty() && pclEtat->tabGetEnd().empty()))
      return false;
    const CRecord* pclCourant = vpclGetCurrentRecord();
    return pclCourant != nullptr && pclCourant->vbItemValueDefined(pclItem) && piGetFilter()->bConditionDansFiltre();
  };
  // The descending order swaps the directions; the continuation of a
  // rejected record follows the swapped one.
  if (eGetBrowseOrder() == kHORDRE_DESCENDANT) {
    static constexpr int aeInverse[5] = {CTable::PARSE_DERNIER, CTable::PARSE_PREMIER, CTable::PARSE_PRECEDENT,
                                         CTable::PARSE_SUIVANT, CTable::PARSE_COURANT};
    if (eDirection >= 0 && eDirection <= 4) eDirection = aeInverse[eDirection];
  }
  int eSuite = eDirection == CTable::PARSE_PREMIER   ? CTable::PARSE_SUIVANT
               : eDirection == CTable::PARSE_DERNIER ? CTable::PARSE_PRECEDENT
               : eDirection == CTable::PARSE_COURANT ? CTable::PARSE_SUIVANT
                                                      : eDirection;
  // The end of the table or of the range: out of it.
  const auto Fin = [&] {
    __FreeNextCurrentRecord();
    if ((nOptions & kOPT_REMETTRE) != 0 && pclCle != nullptr && pclCle->pclGetLastItem() != nullptr)
      pclCle->pclGetLastItem()->RewindPosition();
    SetHTrouve(false);
    SetHEnDehors(true);
  };
  try {
    if (nNombre >= 2) {
      m_pclTable->xSkipRecord(this, pclCle, eDirection, nNombre - 1, static_cast<u32>(nOptions), pnBouge);
      eDirection = eSuite;
    }
    for (;;) {
      bool bLu = true;
      int eAvant = 0;
      OublieTestEnregistrement();
      STTestPas stTest;
      try {
        if (!__xbParseToRecord(pclCle, eDirection, nOptions | kOPT_LIRE, &eAvant, &stTest)) {
          Fin();
          return;
        }
      } catch (CXException_EOF&) {
        // Ended here, where the browse meets it at every range's end, not
        // thrown on (unwinding costs as much again).
        Fin();
        return;
      } catch (CXError& e) {
        // A record another user holds is passed over when asked.
        if ((nOptions & kOPT_SAUTER_BLOQUES) == 0 || !bLockErrorCode(e.nGetUserErrorCode())) throw;
        bLu = false;
      }
      bool bTrouve = true;
      bool bDansBornes = true;
      bool bTeste = false;
      if (bLu && bIntervalleTestable()) {
        // The step's own test of this record, when it made it: given back
        // by the table's step, or handed by the first step of a range.
        if (stTest.pclCle != nullptr && stTest.pclCle == pclCle) {
          bTrouve = stTest.bTrouve;
          bDansBornes = stTest.bIntervalle;
        } else if (!bPrendTestEnregistrement(pclCle, &bTrouve, &bDansBornes)) {
          m_pclTable->xEvalHTrouve(this, pclCle, &bTrouve, &bDansBornes, 0);
        }
        bTeste = true;
      }
      OublieTestEnregistrement();
      if (bLu && !bAccepte(bTeste && bTrouve && bDansBornes)) {
        // Passed over: the record's lock goes back to what it was.
        __RemetVerrouSaute(nOptions, eAvant);
        bLu = false;
      }
      if (bLu) {
        if (pclCle != nullptr && !bTeste) m_pclTable->xEvalHTrouve(this, pclCle, &bTrouve, &bDansBornes, 0);
        __xAfterParse(pclCle, bLire, bTrouve, bDansBornes, eDirection);
        if (pnBouge != nullptr) ++*pnBouge;
        return;
      }
      // Without a key's state to keep the place, the next step starts
      // from the record passed over, not from the one before it.
      if ((pclCle == nullptr || pclCle->pclGetLastItem() == nullptr) && m_pclSuivant != nullptr) {
        if (CRecordQB* pclQB = pclCommeRecordQB(CDataAccess::vpclGetCurrentRecord()))
          pclQB->vxClone(m_pclSuivant, CRecordQB::kCLONE_POSITION);
      }
      __FreeNextCurrentRecord();
      eDirection = eSuite;
      // A step that left its range for the filter's next one goes on
      // through that range's key: the next step follows it, not the key
      // of the range left, which would give its records again.
      if (bFiltreSQL && piGetFilter()->nGetNbPlage() > 1) {
        const wchar_t* pszCle = pszGetQueryParseKey();
        CItemData* pclSuivante = pszCle != nullptr && *pszCle != 0 ? pclGetItemData(pszCle) : nullptr;
        if (pclSuivante != nullptr && pclSuivante != pclCle) {
          pclCle = pclSuivante;
          m_pclCleParcours = pclCle;
        }
      }
    }
  } catch (CXException_EOF&) {
    Fin();
  } catch (...) {
    __FreeNextCurrentRecord();
    if ((nOptions & kOPT_REMETTRE) != 0 && pclCle != nullptr && pclCle->pclGetLastItem() != nullptr)
      pclCle->pclGetLastItem()->RewindPosition();
    throw;
  }
}

// ---- Searching.

void CTableAccess::xHRecherche(const wchar_t* pszCle, const void* pValeur, int nTaille, u64 nOptions,
                               int eFormat) {
  CDataAccess::CSection cs(this);
  CItemData* pclCle = pclGetItemData(pszCle);
  if (pclCle == nullptr) xThrowError(kTABLEACCESS_FICHIER, 44, 71036, pszCle != nullptr ? pszCle : L"", pszGetName());
  __xRechercheSurCle(pclCle, pValeur, nTaille, nOptions, eFormat);
}

void CTableAccess::__xRechercheSurCle(CItemData* pclCle, const void* pValeur, int nTaille, u64 nOptions,
                                      int eFormat, EAbsence eAbsence) {
  CJournalLecture clJournal(this, (nOptions & kOPT_DEPUIS_PREMIER) != 0 ? kJOURNAL_RECHERCHE_PREMIER
                                                                          : kJOURNAL_RECHERCHE);
  __xSearch(pclCle, pValeur, nTaille, nOptions, eFormat != 0 ? 32 : 16, eAbsence);
  clJournal.Ecrit();
}

void CTableAccess::__xSearch(CItemData* pclCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat,
                             EAbsence eAbsence) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  const CItem* pclItem = pclCle->pclGetItem();
  u32 n = static_cast<u32>(nTaille);
  const bool bTaillePropre = pclItem->bComposedKey() || pclItem->m_nType == CItem::TYPE_TEXTE ||
                             pclItem->m_nType == CItem::TYPE_UNICODE;
  if (!bTaillePropre || eGetAccessType() == 2) n = pclItem->nGetDataSize(pValeur, nTaille, eFormat);
  const int eDirection = (nOptions & kOPT_DEPUIS_PREMIER) != 0 ? CTable::PARSE_PREMIER : CTable::PARSE_DERNIER;
  if (!__xbBeforeParse(pclCle, eDirection, nOptions & ~u64{0x800})) return;
  const bool bLire = (nOptions & kOPT_LIRE) != 0;
  // A filter is tested on a record read: the search reads it for the test
  // even when the caller only positions.
  const bool bLuPourFiltre = !bLire && (bActiveISQLFilter() || pclGetFilterItem() != nullptr);
  if (bLuPourFiltre) nOptions |= kOPT_LIRE;
  try {
    if (eAbsence == kABSENT_DEHORS) throw CXException_EOF(nullptr);
    m_pclTable->xHRecherche(this, pclCle, pValeur, n, nOptions, eFormat);
    bool bTrouve = true;
    bool bDansBornes = true;
    m_pclTable->xEvalHTrouve(this, pclCle, &bTrouve, &bDansBornes, 0);
    // On the filtered key (or with its bounds kept), a record the filter
    // refuses is passed over, its lock given back, and the search goes on
    // in its direction as a browse of the key.
    const int eSuite = eDirection == CTable::PARSE_PREMIER ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT;
    const auto bSautee = [&] {
      const CItemData* pclFiltre = pclGetFilterItem();
      return bDansBornes && pclFiltre != nullptr && ((nOptions & kBORNES_ITEM_DONNE) != 0 || pclCle == pclFiltre) &&
             !xbCurrentRecordMatchFilter(pclCle);
    };
    int eAvant = 0;
    while (bSautee()) {
      __RemetVerrouSaute(nOptions, eAvant);
      __FreeNextCurrentRecord();
      nOptions = (nOptions & ~u64{0x800}) | 0x2000;
      eAvant = 0;
      if (!__xbParseToRecord(pclCle, eSuite, nOptions, &eAvant)) throw CXException_EOF(nullptr);
      m_pclTable->xEvalHTrouve(this, pclCle, &bTrouve, &bDansBornes, 0);
    }
    if (eAbsence == kABSENT_ICI) bTrouve = false;
    // Read only for the filter: the current record takes the place of the
    // record found, its values staying.
    if (bLuPourFiltre && bTrouve && bDansBornes && m_pclSuivant != nullptr) {
      if (CRecordQB* pclQB = pclCommeRecordQB(CDataAccess::vpclGetCurrentRecord()))
        pclQB->vxClone(m_pclSuivant, CRecordQB::kCLONE_POSITION);
    }
    __xAfterParse(pclCle, bLire, bTrouve, bDansBornes, eDirection);
  } catch (CXException_EOF&) {
    __FreeNextCurrentRecord();
    if (pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->RewindPosition();
    SetHTrouve(false);
    SetHEnDehors(true);
  } catch (...) {
    __FreeNextCurrentRecord();
    if (pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->RewindPosition();
    throw;
  }
}

void CTableAccess::__RemetVerrouSaute(u64 nOptions, int eAvant) {
  const int eVoulu = (nOptions & 0xFFFFFFFFu) == 0 ? 0
                     : (nOptions & 0x8) != 0      ? 1
                     : (nOptions & 0x10) != 0     ? 2
                     : (nOptions & 0x20) != 0     ? 3
                                                  : 0;
  const CRecord* pclLu = vpclGetCurrentRecord();
  if (eVoulu <= 1 || eAvant == 0 || eAvant == eVoulu || pclLu == nullptr) return;
  try {
    if (eAvant == 1)
      m_pclTable->xHDebloqueNumEnr(this, pclLu->vllGetRecnum());
    else
      (void)m_pclTable->xeHBloqueNumEnr(this, pclLu->vllGetRecnum(), eAvant);
  } catch (const CXError&) {  // the search or the browse goes on; the lock stays
  }
}

// ---- Saved current record and key position.

void CTableAccess::vxSaveCurrentRecordAndPosition() {
  CDataAccess::CSection cs(this);
  CDataAccess::vxSaveCurrentRecordAndPosition();
  auto Sauve = [](CRecord** pp, const CRecord* pclSource) {
    if (pclSource == nullptr) {
      __Remplace(pp, nullptr);
      return;
    }
    if (auto* pclQB = dynamic_cast<CRecordQB*>(*pp)) {
      pclQB->vxClone(pclSource, 7);
      return;
    }
    CRecordQB* pcl = __xpclClone(pclSource, 7);
    __Remplace(pp, pcl);
    pcl->dwRelease();
  };
  Sauve(&m_pclSauveCourant, vpclGetCurrentRecord());
  Sauve(&m_pclSauveOriginal, vpclGetOriginalRecord());
  if (m_pclCleParcours == nullptr || m_pclCleParcours->pclGetLastItem() == nullptr) {
    m_sCleSauvee.clear();
    return;
  }
  m_sCleSauvee = m_pclCleParcours->pszGetName();
  if (m_pclEtatLeger == nullptr) {
    m_pclEtatLeger = m_pclCleParcours->xpclNewLastItemLight();
    if (m_pclEtatLeger != nullptr) m_pclEtatLeger->dwAddRef();
  }
  if (m_pclEtatLeger != nullptr) m_pclCleParcours->pclGetLastItem()->RecordPosition(m_pclEtatLeger);
}

void CTableAccess::vxRestoreRecordAndPosition() {
  CDataAccess::CSection cs(this);
  CDataAccess::vxRestoreRecordAndPosition();
  auto Remet = [](CRecord* pclCible, const CRecord* pclSauve) {
    auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
    if (pclQB != nullptr && pclSauve != nullptr) pclQB->vxClone(pclSauve, 7);
  };
  Remet(CDataAccess::vpclGetCurrentRecord(), m_pclSauveCourant);
  Remet(vpclGetOriginalRecord(), m_pclSauveOriginal);
  if (m_sCleSauvee.empty() || m_pclEtatLeger == nullptr) return;
  CItemData* pclCle = pclGetItemData(m_sCleSauvee.c_str());
  if (pclCle != nullptr && pclCle->pclGetLastItem() != nullptr)
    pclCle->pclGetLastItem()->RewindPosition(m_pclEtatLeger);
}

// ---- Context copy.

CTableAccess* CTableAccess::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, u32 nOptions) const {
  return _pclCopie(new CTableAccess(), pclContexte, this, pclCopies, piInfo, nOptions);
}

void CTableAccess::vxCopyContext(CContext* pclContexte, const CTableAccess* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, u32 nOptions) {
  void* pDeja = nullptr;
  if (!pclCopies->bGetElement(pclSource, &pDeja, nullptr))
    pclCopies->bAddElement(const_cast<CTableAccess*>(pclSource), this);
  CDataAccess::CSection cs(pclSource);
  CDataAccess::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  m_nCacheMode = pclSource->m_nCacheMode;
  m_eAcces = pclSource->m_eAcces;
  const u8 byGardes = kETAT_MODE_NON_FIXE | kETAT_CONFLITS;
  m_byEtat = static_cast<u8>((m_byEtat & ~byGardes) | (pclSource->m_byEtat & byGardes));
  if (pclSource->m_pclTable != nullptr) {
    m_pclTable = pclSource->m_pclTable;
    m_pclTable->_AddRefQBManager(_eGetCacheTableOption(m_nCacheMode != 0));
  }
  // Each record once: the copy the bounce table holds, else a new one.
  auto Copie = [&](const CRecord* pclRecord) -> CRecord* {
    if (pclRecord == nullptr) return nullptr;
    void* p = nullptr;
    if (pclCopies->bGetElement(pclRecord, &p, nullptr)) return static_cast<CRecord*>(p);
    const auto* pclQB = dynamic_cast<const CRecordQB*>(pclRecord);
    if (pclQB == nullptr) xThrowError(kTABLEACCESS_FICHIER, 46, kQB_ERREUR_GPF);
    CRecordQB* pcl = pclQB->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    if (pcl == nullptr) xThrowError(kTABLEACCESS_FICHIER, 47, kQB_ERREUR_GPF);
    return pcl;
  };
  auto Prend = [&](CRecord** pp, const CRecord* pclRecord) { __Remplace(pp, Copie(pclRecord)); };
  CRecord* pcl = Copie(pclSource->CDataAccess::vpclGetCurrentRecord());
  SetCurrentRecord(pcl);
  pcl = Copie(pclSource->vpclGetOriginalRecord());
  SetOriginalRecord(pcl);
  Prend(&m_pclSuivant, pclSource->m_pclSuivant);
  Prend(&m_pclSauveCourant, pclSource->m_pclSauveCourant);
  Prend(&m_pclSauveOriginal, pclSource->m_pclSauveOriginal);
  Prend(&m_pclConflitLu, pclSource->m_pclConflitLu);
  Prend(&m_pclFichier, pclSource->m_pclFichier);
  Prend(&m_pclConflitPropre, pclSource->m_pclConflitPropre);
  // The saved key position, with the name of its key, that the copy comes
  // back to.
  m_sCleSauvee = pclSource->m_sCleSauvee;
  CLastItemLight* pclLeger = nullptr;
  if (const CLastItemLight* pclEtat = pclSource->m_pclEtatLeger; pclEtat != nullptr) {
    void* p = nullptr;
    pclLeger = pclCopies->bGetElement(pclEtat, &p, nullptr) ? static_cast<CLastItemLight*>(p)
                                                             : pclEtat->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    if (pclLeger != nullptr) pclLeger->dwAddRef();
  }
  if (m_pclEtatLeger != nullptr) m_pclEtatLeger->dwRelease();
  m_pclEtatLeger = pclLeger;
  // The full-text searches of its bag, each once, in the same order: a
  // browse of the copy names them as the source's did.
  for (COpFullTextQB* pclOp : pclSource->m_tabOpFullText) {
    void* p = nullptr;
    COpFullTextQB* pclCopieOp = nullptr;
    if (pclCopies->bGetElement(pclOp, &p, nullptr)) {
      pclCopieOp = static_cast<COpFullTextQB*>(p);
      pclCopieOp->dwAddRef();
    } else {
      pclCopieOp = pclOp->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
      if (pclCopieOp == nullptr) xThrowError(kTABLEACCESS_FICHIER, 51, kQB_ERREUR_GPF);
    }
    m_tabOpFullText.push_back(pclCopieOp);
  }
}

// ---- Explanation.

void CTableAccess::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  piPlan->vbSetAttribut("type", "table");
  piPlan->vbSetAttribut("name", PCWSTR_To_UTF8(pszGetName()).pszGet());
  __ExplainFilter(piPlan);
  piPlan->vRelease();
}

// The SQL filter's text, then for each range that can give records an
// index scan of the filter's key when it is a key of the access.
void CTableAccess::__ExplainFilter(INoeudXML* piNoeud) {
  ISQLFilter* piFiltre = piGetFilter();
  if (piFiltre == nullptr) return;
  CXYString<wchar_t> sCode;
  piFiltre->GetSQLCode(&sCode, nullptr);
  if (INoeudXML* pi = piNoeud->vpiAjouteFils("filter", CWString_To_UTF8(sCode).pszGet())) pi->vRelease();
  const wchar_t* pszCle = piFiltre->pszGetParseKey();
  const CItemData* pclCle = pszCle != nullptr && pszCle[0] != 0 ? pclGetItemData(pszCle) : nullptr;
  const bool bCle = pclCle != nullptr && const_cast<CItemData*>(pclCle)->bIsKey();
  piFiltre->xPremierePlage();
  for (int i = 0; i < piFiltre->nGetNbPlage(); ++i) {
    if (!(bActiveISQLFilter() && piFiltre->bAucunEnreg()) && bCle) {
      if (INoeudXML* pi = piNoeud->vpiAjouteFils("index-scan", nullptr)) {
        pi->vbSetAttribut("key", PCWSTR_To_UTF8(pszCle).pszGet());
        pi->vRelease();
      }
    }
    if (!piFiltre->xbPlageSuivante()) break;
  }
}

// ---- Maintenance.

void CTableAccess::xHReindexe(u32 eMode, u32 nOptions) {
  CDataAccess::CSection cs(this);
  if ((eMode & kREINDEX_REFUSE) != 0) xThrowError(kTABLEACCESS_FICHIER, 33, 71512, pszGetName());
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  if ((eMode & kREINDEX_COMPACTE_MEMOS) != 0) {
    m_pclTable->vxCompactMmo(this, eMode);
    return;
  }
  m_pclTable->xHReindexe(this, eMode, nOptions);
}

// ---- Item values by name.

inline CItemData* CTableAccess::__pclLuDans(const STDernierNom& st, const wchar_t* pszNom) const {
  const u32 nSequence = st.nSequence.load(std::memory_order_acquire);
  CItemData* pcl = st.pcl.load(std::memory_order_relaxed);
  if ((nSequence & 1) != 0 || pcl == nullptr || st.nSerie.load(std::memory_order_relaxed) != nGetSerieItemData() ||
      st.nChangements.load(std::memory_order_relaxed) != CItemData::s_nGetChangementsItem() ||
      st.pLocale.load(std::memory_order_relaxed) != &STR_InfoLocale())
    return nullptr;
  // The name compared whole (a key's name is short: a loop of its own
  // rather than the library's call). The kept name always ends within its
  // room, even while another thread writes it.
  for (std::size_t i = 0;; ++i) {
    const wchar_t c = st.aszNom[i].load(std::memory_order_relaxed);
    if (c != pszNom[i]) return nullptr;
    if (c == 0) break;
  }
  // What was read stands when no writer came meanwhile.
  std::atomic_thread_fence(std::memory_order_acquire);
  return st.nSequence.load(std::memory_order_relaxed) == nSequence ? pcl : nullptr;
}

CItemData* CTableAccess::__pclDernierNom(const wchar_t* pszNom) const {
  return __pclLuDans(*m_pstDernierNom.load(std::memory_order_relaxed), pszNom);
}

CItemData* CTableAccess::__pclUnDernierNom(const wchar_t* pszNom) const {
  const STDernierNom* pstDernier = m_pstDernierNom.load(std::memory_order_relaxed);
  const std::size_t nDernier = static_cast<std::size_t>(pstDernier - m_astDerniersNoms);
  for (std::size_t k = 0; k < kDERNIERS_NOMS; ++k) {
    const STDernierNom& st = m_astDerniersNoms[(nDernier + kDERNIERS_NOMS - k) % kDERNIERS_NOMS];
    // The first character first: the kept answers of other names mostly
    // stop there.
    if (st.aszNom[0].load(std::memory_order_relaxed) != pszNom[0]) continue;
    if (CItemData* pcl = __pclLuDans(st, pszNom)) return pcl;
  }
  return nullptr;
}

void CTableAccess::__RetiensDernierNom(const wchar_t* pszNom, CItemData* pcl, const void* pLocale, u32 nSerie,
                                       u32 nChangements) const {
  const std::size_t nPlace =
      static_cast<std::size_t>(m_pstDernierNom.load(std::memory_order_relaxed) - m_astDerniersNoms + 1) %
      kDERNIERS_NOMS;
  STDernierNom& st = m_astDerniersNoms[nPlace];
  u32 nSequence = st.nSequence.load(std::memory_order_relaxed);
  // Another thread writing its own: this one is not kept.
  if ((nSequence & 1) != 0 ||
      !st.nSequence.compare_exchange_strong(nSequence, nSequence + 1, std::memory_order_relaxed))
    return;
  // The odd sequence seen before any part written.
  std::atomic_thread_fence(std::memory_order_release);
  std::size_t n = 0;
  while (n <= kDERNIER_NOM && pszNom[n] != 0) ++n;
  if (pcl == nullptr || n >= kDERNIER_NOM) {
    st.pcl.store(nullptr, std::memory_order_relaxed);
  } else {
    for (std::size_t i = 0; i <= n; ++i) st.aszNom[i].store(pszNom[i], std::memory_order_relaxed);
    st.pLocale.store(pLocale, std::memory_order_relaxed);
    st.nSerie.store(nSerie, std::memory_order_relaxed);
    st.nChangements.store(nChangements, std::memory_order_relaxed);
    st.pcl.store(pcl, std::memory_order_relaxed);
  }
  st.nSequence.store(nSequence + 2, std::memory_order_release);
  m_pstDernierNom.store(&st, std::memory_order_relaxed);
}

CItemData* CTableAccess::__pclItemDataParNom(const wchar_t* pszNom) const {
  if (CItemData* pcl = __pclUnDernierNom(pszNom)) return pcl;
  const void* pLocale = &STR_InfoLocale();
  const u32 nSerie = nGetSerieItemData();
  const u32 nChangements = CItemData::s_nGetChangementsItem();
  CItemData* pcl = __pclItemDataParNomCherche(pszNom, pLocale, nSerie, nChangements);
  __RetiensDernierNom(pszNom, pcl, pLocale, nSerie, nChangements);
  return pcl;
}

CItemData* CTableAccess::__pclCleDuPasPrecedent(const wchar_t* pszNom) const {
  // A full-text search of the name would come first; a kind of its own
  // may find its item values by name otherwise.
  if (!m_tabOpFullText.empty() || typeid(*this) != typeid(CTableAccess)) return nullptr;
  // The parse key's own string (a browse under the SQL filter names it at
  // each step): the item value its bound found by that name, kept while
  // the key and the item values stand, is the one a search would give.
  if (CItemData* pcl = pclCleParcoursGardee(pszNom)) return pcl;
  return __pclDernierNom(pszNom);
}

namespace {

// Whether the access's first nVus items bear the names a kept answer holds
// (one after the other, each with its terminator) and, given ptabItems, are
// those very items.
bool bNomsGardes(const CTableAccess& cl, const std::wstring& sNoms, std::size_t nVus,
                 const std::vector<const CItemData*>* ptabItems) {
  std::size_t nPlace = 0;
  for (std::size_t i = 0; i < nVus; ++i) {
    CItemData* pcl = cl.pclGetNItemData(static_cast<u32>(i));
    if (ptabItems != nullptr && pcl != (*ptabItems)[i]) return false;
    const wchar_t* psz = pcl->pszGetName();
    if (psz == nullptr) return false;
    const std::size_t nLongueur = std::wcslen(psz);
    if (nPlace + nLongueur >= sNoms.size() || sNoms.compare(nPlace, nLongueur, psz, nLongueur) != 0 ||
        sNoms[nPlace + nLongueur] != L'\0') {
      return false;
    }
    nPlace += nLongueur + 1;
  }
  return true;
}

}  // namespace

int CTableAccess::__nSeul(u32 i, const void* pLocale, u32 nSerie, u32 nChangements) const {
  const STSeuls& st = m_stSeuls;
  if (i >= kSEULS || st.pLocale != pLocale || st.nSerie != nSerie || st.nChangements != nChangements) return -1;
  const u64 nBit = u64{1} << i;
  if ((st.nConnus & nBit) == 0) return -1;
  return (st.nSeuls & nBit) != 0 ? 1 : 0;
}

void CTableAccess::__ClesSeuls(const void* pLocale, u32 nSerie, u32 nChangements) const {
  STSeuls& st = m_stSeuls;
  st.pLocale = pLocale;
  st.nSerie = nSerie;
  st.nChangements = nChangements;
  st.nConnus = 0;
  st.nSeuls = 0;
  st.bAppris = false;
  st.pFil = nullptr;
  st.nEntree = 0;
  st.nMarque = 0;
}

void CTableAccess::__NoteSeul(u32 i, bool bSeul, const void* pLocale, u32 nSerie, u32 nChangements) const {
  if (i >= kSEULS || pLocale == nullptr) return;
  STSeuls& st = m_stSeuls;
  if (st.pLocale != pLocale || st.nSerie != nSerie || st.nChangements != nChangements)
    __ClesSeuls(pLocale, nSerie, nChangements);
  const u64 nBit = u64{1} << i;
  st.nConnus |= nBit;
  if (bSeul)
    st.nSeuls |= nBit;
  else
    st.nSeuls &= ~nBit;
  // The thread's entry the names were found to be, while it is that
  // filling and the search runs on that thread (another thread's entry is
  // never written but by its own).
  if (st.pFil == nullptr || st.pFil != tl_pstNomsTrouvesFil || i >= tl_pstNomsTrouvesFil->astSeuls[st.nEntree].nCompte)
    return;
  STSeulsFil& stF = tl_pstNomsTrouvesFil->astSeuls[st.nEntree];
  if (stF.nMarque != st.nMarque || stF.pLocale != pLocale) return;
  stF.nConnus |= nBit;
  if (bSeul)
    stF.nSeuls |= nBit;
  else
    stF.nSeuls &= ~nBit;
}

bool CTableAccess::__bApprendDuFil(const void* pLocale, u32 nSerie, u32 nChangements) const {
  STSeuls& st = m_stSeuls;
  if (st.pLocale != pLocale || st.nSerie != nSerie || st.nChangements != nChangements)
    __ClesSeuls(pLocale, nSerie, nChangements);
  if (st.bAppris || pLocale == nullptr) return false;
  st.bAppris = true;
  STNomsTrouvesFil* pstFil = pstNomsTrouvesFil();
  if (pstFil == nullptr) return false;
  const u32 n = nGetNumItemData() < kSEULS ? nGetNumItemData() : kSEULS;
  if (n < 2) return false;  // the first name is always its own
  // Whether the entry holds these names, in order, each whole: one walk of
  // the characters of both (a name of none is held by no entry).
  const auto bMemesNoms = [&](const STSeulsFil& stF) {
    const wchar_t* pszGarde = stF.sNoms.c_str();
    const wchar_t* pszFin = pszGarde + stF.sNoms.size();
    for (u32 i = 0; i < n; ++i) {
      const wchar_t* psz = pclGetNItemData(i)->pszGetName();
      if (psz == nullptr) return false;
      for (;; ++psz, ++pszGarde) {
        if (pszGarde == pszFin || *pszGarde != *psz) return false;
        if (*psz == L'\0') break;
      }
      ++pszGarde;
    }
    return pszGarde == pszFin;
  };
  for (u32 k = 0; k < kSEULS_FIL; ++k) {
    STSeulsFil& stF = pstFil->astSeuls[k];
    if (stF.nMarque == 0 || stF.pLocale != pLocale || stF.nCompte != n || !bMemesNoms(stF)) continue;
    st.nConnus = stF.nConnus;
    st.nSeuls = stF.nSeuls;
    st.pFil = pstFil;
    st.nEntree = k;
    st.nMarque = stF.nMarque;
    return stF.nConnus != 0;
  }
  // None of these names: an entry of them, the oldest one replaced.
  std::size_t nTaille = 0;
  for (u32 i = 0; i < n; ++i) {
    const wchar_t* psz = pclGetNItemData(i)->pszGetName();
    if (psz == nullptr) return false;  // a name of none: nothing kept by the names
    nTaille += std::wcslen(psz) + 1;
  }
  const u32 k = pstFil->nProchainSeuls;
  STSeulsFil& stF = pstFil->astSeuls[k];
  pstFil->nProchainSeuls = (k + 1) % kSEULS_FIL;
  stF.nMarque = 0;  // unusable until whole
  try {
    stF.sNoms.clear();
    stF.sNoms.reserve(nTaille);
    for (u32 i = 0; i < n; ++i) {
      stF.sNoms.append(pclGetNItemData(i)->pszGetName());
      stF.sNoms.push_back(L'\0');
    }
  } catch (const std::bad_alloc&) {
    return false;  // not kept: the searches walk
  }
  stF.pLocale = pLocale;
  stF.nCompte = n;
  stF.nConnus = 0;
  stF.nSeuls = 0;
  stF.nMarque = g_nMarquesSeulsFil.fetch_add(1, std::memory_order_relaxed) + 1;
  st.pFil = pstFil;
  st.nEntree = k;
  st.nMarque = stF.nMarque;
  return false;
}

CItemData* CTableAccess::__pclItemDataParNomCherche(const wchar_t* pszNom, const void* pLocale, u32 nSerie,
                                                    u32 nChangements) const {
  // The name as the item writes it, the form programs pass, is found first
  // by a plain comparison: the locale's comparison (case and accents aside)
  // then runs on the items before it alone, which it may find equal first.
  const u32 n = nGetNumItemData();
  u32 nTel = n;
  for (u32 i = 0; i < n; ++i) {
    const wchar_t* psz = pclGetNItemData(i)->pszGetName();
    if (psz != nullptr && std::wcscmp(psz, pszNom) == 0) {
      nTel = i;
      break;
    }
  }
  if (nTel == 0) return n > 0 ? pclGetNItemData(0) : nullptr;
  // Found as written at nTel: its answer is nTel itself exactly when no
  // name before it is equal under the comparison, which a search of it
  // learnt once for these item values (the search's answer is the first
  // equal one, nTel when none).
  const bool bTel = nTel < n && nTel < kSEULS;
  const auto Note = [&](u32 nTrouve) {
    if (bTel) __NoteSeul(nTel, nTrouve == nTel, pLocale, nSerie, nChangements);
  };
  // The locale's comparisons an answer kept took are not made again: the
  // access's answers, then the thread's by the names alone (read under the
  // access's lock too, so that what they teach is noted under the same).
  STNomsTrouvesFil* pstFil = nullptr;
  {
    const std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouNomsTrouves);
    if (bTel) {
      int nSeul = __nSeul(nTel, pLocale, nSerie, nChangements);
      if (nSeul == -1 && __bApprendDuFil(pLocale, nSerie, nChangements))
        nSeul = __nSeul(nTel, pLocale, nSerie, nChangements);
      if (nSeul == 1) return pclGetNItemData(nTel);
    }
    pstFil = pstNomsTrouvesFil();
    for (const STNomTrouve& st : m_astNomsTrouves) {
      if (st.pLocale != pLocale || st.nCompte != n || st.sNom.compare(pszNom) != 0) continue;
      if (bNomsGardes(*this, st.sNoms, st.tabItems.size(), &st.tabItems)) {
        Note(st.nTrouve);
        return st.nTrouve < n ? pclGetNItemData(st.nTrouve) : nullptr;
      }
    }
    for (u32 k = 0; pstFil != nullptr && k < kNOMS_TROUVES_FIL; ++k) {
      const STNomTrouveFil& st = pstFil->ast[k];
      if (st.pLocale != pLocale || st.nCompte != n || st.sNom.compare(pszNom) != 0) continue;
      const u32 nVus = st.nTrouve < n ? st.nTrouve + 1 : n;
      if (bNomsGardes(*this, st.sNoms, nVus, nullptr)) {
        Note(st.nTrouve);
        return st.nTrouve < n ? pclGetNItemData(st.nTrouve) : nullptr;
      }
    }
  }
  u32 nTrouve = nTel;
  for (u32 i = 0; i < nTel; ++i) {
    if (STR_nCompareW(pclGetNItemData(i)->pszGetName(), pszNom, 3) == 0) {
      nTrouve = i;
      break;
    }
  }
  // Kept for the next call when every name it rests on is one.
  const u32 nVus = nTrouve < n ? nTrouve + 1 : n;
  bool bGarde = true;
  for (u32 i = 0; bGarde && i < nVus; ++i) bGarde = pclGetNItemData(i)->pszGetName() != nullptr;
  if (bGarde) {
    const std::lock_guard<CVerrouLeger> clVerrou(m_clVerrouNomsTrouves);
    Note(nTrouve);
    STNomTrouve& st = m_astNomsTrouves[m_nProchainNomTrouve];
    m_nProchainNomTrouve = (m_nProchainNomTrouve + 1) % kNOMS_TROUVES;
    st.pLocale = nullptr;  // unusable until whole
    try {
      st.sNom = pszNom;
      st.nTrouve = nTrouve;
      st.nCompte = n;
      st.tabItems.clear();
      st.tabItems.reserve(nVus);
      st.sNoms.clear();
      std::size_t nTaille = 0;
      for (u32 i = 0; i < nVus; ++i) nTaille += std::wcslen(pclGetNItemData(i)->pszGetName()) + 1;
      st.sNoms.reserve(nTaille);
      for (u32 i = 0; i < nVus; ++i) {
        CItemData* pcl = pclGetNItemData(i);
        st.tabItems.push_back(pcl);
        st.sNoms.append(pcl->pszGetName());
        st.sNoms.push_back(L'\0');
      }
      st.pLocale = pLocale;
      if (pstFil != nullptr) {
        STNomTrouveFil& stF = pstFil->ast[pstFil->nProchain];
        pstFil->nProchain = (pstFil->nProchain + 1) % kNOMS_TROUVES_FIL;
        stF.pLocale = nullptr;  // unusable until whole
        stF.sNom = st.sNom;
        stF.nTrouve = nTrouve;
        stF.nCompte = n;
        stF.sNoms = st.sNoms;
        stF.pLocale = pLocale;
      }
    } catch (const std::bad_alloc&) {
      // Not kept: the answer stands.
    }
  }
  return nTrouve < n ? pclGetNItemData(nTrouve) : nullptr;
}

CItemData* CTableAccess::pclGetItemData(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  CDataAccess::CSection cs(this);
  if (CItemData* pcl = __pclItemDataParNom(pszNom)) return pcl;
  if (pclGetTableDesc() == nullptr || !pclGetTableDesc()->m_bLog) return nullptr;
  const wchar_t* pszColonne = CJournalTable::pszGetFrenchItemName(pszNom);
  return pszColonne != nullptr ? __pclItemDataParNom(pszColonne) : nullptr;
}

CItemData* CTableAccess::vpclGetBestParseItem() const {
  if (pclGetTableDesc() == nullptr) return nullptr;
  const CItem* pclItem = pclGetTableDesc()->pclGetBestParseItem();
  return pclItem != nullptr ? pclGetItemData(pclItem->pszGetName()) : nullptr;
}

// ---- Client/server form.

bool CTableAccess::bSerialize(CVJBuffer* p, u32 nOptions) const {
  CDataAccess::CSection cs(this);
  *p << kVERSION_FORME << nOptions;
  if (!CDataAccess::bSerialize(p, nOptions)) return false;
  const CRecord* pcl = vpclGetCurrentRecord();
  if ((nOptions & kFORME_ETAT) != 0) {
    *p << static_cast<u8>(static_cast<int>(m_eAcces) & 0xFF)
       << static_cast<u32>((m_byEtat & kETAT_MODE_NON_FIXE) != 0 ? 1 : 0)
       << static_cast<i64>(pcl != nullptr ? pcl->vllGetRecnum() : -1);
  }
  if ((nOptions & kFORME_RECORD) == 0) return true;
  if (pcl == nullptr) {
    CSerializeRPC::bSerializeNULL(p);
    return true;
  }
  return pcl->bSerialize(p, nOptions);
}

// ---- Reading.

void CTableAccess::xHLit(i64 n, u64 nOptions, int eLock, bool bGarderSupprime) {
  CDataAccess::CSection cs(this);
  n = _xllGetRealRecNum(n);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  // A read by number (a statement's one or two after its search) reads
  // into the record the search kept for its original, that copy made,
  // rather than into a new one.
  if (m_pclSuivantLibre == nullptr) __xFaitOriginalDiffere();
  // A journaled read is journaled once read; a failed one gives the
  // journal's lock back.
  const bool bJournal = vxbLockJournal(kJOURNAL_LECTURE, n);
  try {
    if (!m_pclTable->xbHLit(this, n, nOptions, eLock, nullptr)) {
      __FreeNextCurrentRecord();
      if (bJournal) vxUnLockJournal();
      SetHEnDehors(true);
      return;
    }
    _vxCopyAndFreeNextCurrentRecord(bGarderSupprime, true);
    if (bJournal) vxJournal(kJOURNAL_LECTURE, n);
  } catch (CXException_EOF&) {
    __FreeNextCurrentRecord();
    if (bJournal) vxUnLockJournal();
    SetHEnDehors(true);
    return;
  } catch (...) {
    __FreeNextCurrentRecord();
    if (bJournal) vxUnLockJournal();
    throw;
  }
  SetHEnDehors(false);
}

int CTableAccess::xeHEtat(i64 n, u32 nOptions) {
  CDataAccess::CSection cs(this);
  if (n == 0) {
    const CRecord* pcl = vpclGetCurrentRecord();
    return pcl != nullptr ? pcl->eGetState() : CRecord::ETAT_SUPPRIME;
  }
  if (m_pclTable == nullptr) return 64;
  try {
    return m_pclTable->xeHEtat(this, n, nOptions);
  } catch (CXException_EOF&) {
    SetHEnDehors(true);
    return CRecord::ETAT_SUPPRIME;
  }
}

}  // namespace vj
