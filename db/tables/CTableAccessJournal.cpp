// The journal side of a table access on a local data file: the journal
// object made on first need, the lock protocol around each journaled
// operation, the re-creation of the journal files.
#include <cwchar>
#include <memory>

#include "db/access/CJournalSaveTable.h"
#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

// The place of the journal's internal errors in the table access.
constexpr unsigned int kTABLEACCESS_JOURNAL = 29;
// A restored record keeps the identifier it holds (the file's highest
// raised to it) and its time-stamp items.
constexpr u64 kTAJ_ECRITURE_RESTAURATION = 0x100 | CTableQB::kOPT_SANS_HORODATAGE;
// The journal's code of the creation of a data file.
constexpr int kTAJ_CREATION = 2;
// The access has no current record to give the history of.
constexpr unsigned int kTAJ_ERR_SANS_ENREGISTREMENT = 70403;

}  // namespace

bool CTableAccess::__bJournalLocal() const {
  if (m_pclTable == nullptr) return false;
  const int e = m_pclTable->eGetDataType();
  return e == 1 || e == 6 || e == 18;
}

void CTableAccess::vxOpenJournal(int eCreation, u32 nMasque) {
  CDataAccess::CSection cs(this);
  if (m_pclJournal != nullptr) return;
  auto pcl = std::make_unique<CJournalSaveTable>();
  pcl->xInit(this, eCreation, nMasque);
  m_pclJournal = pcl.release();
}

void CTableAccess::CloseJournal() {
  CDataAccess::CSection cs(this);
  CJournalSaveTable* pcl = m_pclJournal;
  m_pclJournal = nullptr;
  m_eCodeJournal = -1;
  delete pcl;
}

int CTableAccess::s_eCodeJournalParcours(int eDirection) {
  switch (eDirection) {
    case CTable::PARSE_PREMIER: return 10;
    case CTable::PARSE_DERNIER: return 6;
    case CTable::PARSE_SUIVANT: return 14;
    case CTable::PARSE_PRECEDENT: return 8;
    default: return -1;  // the current entry again: nothing read anew
  }
}

CTableAccess::CJournalLecture::~CJournalLecture() {
  if (!m_bVerrou) return;
  try {
    m_pcl->vxUnLockJournal();
  } catch (...) {  // the read's own failure is the one passed on
  }
}

void CTableAccess::CJournalLecture::Ecrit() {
  if (!m_bVerrou) return;
  m_bVerrou = false;
  if (m_pcl->bGetHEnDehors()) {
    m_pcl->vxUnLockJournal();
    return;
  }
  m_pcl->vxJournal(m_eCode, m_pcl->llHNumEnr());
}

bool CTableAccess::__bJournalise(int eCode) const {
  if (!__bJournalLocal() || !vbJournal()) return false;
  const u32 nMethode = pclGetTableDesc()->m_nMethodeLog;
  const bool bTout = (nMethode & CJournalSaveTable::kLOG_TOUT) != 0;
  const bool bEcriture = (nMethode & CJournalSaveTable::kLOG_ECRITURES) != 0 &&
                         CJournalSaveTable::bWriteAction(static_cast<u32>(eCode));
  return bTout || bEcriture;
}

void CTableAccess::xOpenJournalBeforeWrite(int eCode) {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || pclDesc->m_nMethodeLog == 0) return;
  CDataAccess::CSection cs(this);
  if (m_pclJournal == nullptr && __bJournalise(eCode)) vxOpenJournal(CJournalTable::kOUVRE, 0);
}

bool CTableAccess::vxbLockJournal(int eCode, i64 n) {
  // Most files keep no journal: one look at the description says so.
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || pclDesc->m_nMethodeLog == 0) return false;
  CDataAccess::CSection cs(this);
  if (!__bJournalise(eCode)) return false;
  vxOpenJournal(CJournalTable::kOUVRE, 0);
  m_pclJournal->xLockJournal(static_cast<u32>(eCode), n);
  m_eCodeJournal = eCode;
  m_nJournal = n;
  return true;
}

void CTableAccess::vxJournal(int eCode, i64 n) {
  CDataAccess::CSection cs(this);
  if (m_pclJournal == nullptr) return;
  try {
    m_pclJournal->xJournal(static_cast<u32>(eCode), n);
  } catch (...) {
    try {
      vxUnLockJournal();
    } catch (...) {  // the journal's failure is the one passed on
    }
    throw;
  }
  vxUnLockJournal();
}

void CTableAccess::vxUnLockJournal() {
  CDataAccess::CSection cs(this);
  if (m_pclJournal == nullptr || m_eCodeJournal < 0) return;
  const int e = m_eCodeJournal;
  m_eCodeJournal = -1;
  __FreeFileRecord();
  m_pclJournal->xUnLockJournal(static_cast<u32>(e), m_nJournal);
}

void CTableAccess::vxSaveJournalNewRecord(CRecord* pcl) {
  CDataAccess::CSection cs(this);
  if (m_pclJournal != nullptr) m_pclJournal->xSaveNewRecord(pcl);
}

void CTableAccess::xJournalCreation() {
  CDataAccess::CSection cs(this);
  if (!__bJournalLocal() || !vbJournal()) return;
  CloseJournal();
  vxOpenJournal(CJournalTable::kCREE, 0);
  if (vxbLockJournal(kTAJ_CREATION, -1)) vxJournal(kTAJ_CREATION, -1);
}

void CTableAccess::vxSuperFonctionStart() {
  CDataAccess::CSection cs(this);
  if (m_pclJournal == nullptr && __bJournalLocal() && vbJournal()) vxOpenJournal(CJournalTable::kOUVRE, 0);
}

void CTableAccess::vxRestoreCurrentRecord() {
  CDataAccess::CSection cs(this);
  const CRecord* pcl = vpclGetCurrentRecord();
  const i64 n = pcl != nullptr ? pcl->vllGetRecnum() : -1;
  if (n < 1) xThrowError(kTABLEACCESS_JOURNAL, 90, kQB_ERREUR_GPF);
  xHEcrit(n, kTAJ_ECRITURE_RESTAURATION);
}

void CTableAccess::vxJournalRecree(u32 nMasque) {
  CDataAccess::CSection cs(this);
  if (!__bJournalLocal() || !vbJournal()) return;
  if (m_pclJournal != nullptr)
    m_pclJournal->xJournalRecree(nMasque);
  else
    vxOpenJournal(CJournalTable::kOUVRE, nMasque);
  CloseJournal();
}

void CTableAccess::vxSearchHistory(std::wstring* psResultat, const wchar_t* pszItem, const wchar_t* pszValeur,
                                   const wchar_t* pszItems, u32 nNombre, const wchar_t* pszColonne,
                                   const wchar_t* pszLigne) {
  CDataAccess::CSection cs(this);
  std::wstring sValeur = pszValeur != nullptr ? pszValeur : L"";
  if (pszItem == nullptr || *pszItem == 0) {
    wchar_t* pszFin = nullptr;
    const long long n = std::wcstoll(sValeur.c_str(), &pszFin, 10);
    if (sValeur.empty() || pszFin == nullptr || *pszFin != 0 || n == 0) {
      const i64 nCourant = llHNumEnr();
      if (nCourant < 1) xThrowError(kTABLEACCESS_JOURNAL, 91, kTAJ_ERR_SANS_ENREGISTREMENT, pszGetName());
      sValeur = std::to_wstring(nCourant);
    }
  }
  if (!__bJournalLocal() || !vbJournal()) return;
  vxOpenJournal(CJournalTable::kOUVRE, 0);
  m_pclJournal->xSearchHistory(psResultat, this, pszItem, sValeur.c_str(), pszItems, nNombre, pszColonne, pszLigne);
}

}  // namespace vj
