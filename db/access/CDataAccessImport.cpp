// The data access's part of a text import: the destination file created
// and locked, the starting record, the checks switched for the import and
// put back after it, the journal entry and the choice between adding
// record by record and writing in sequence with a reindex at the end.
#include <memory>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CImportText.h"
#include "db/module/CXErrorModule7.h"
#include "db/access/CStatusTable.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned kDAI_ERR_VERROU_IGNORE = 72808;
constexpr u32 kDAI_OPT_LECTEUR = 0x0002 | 0x0010 | 0x0040 | 0x0800 | 0x2000 | 0x4000 | 0x8000;
constexpr int kDAI_GENRE_CLIENT_SERVEUR = 19;
// The keys and the full-text indexes (0x200): the records written in
// sequence are in neither.
constexpr u32 kDAI_REINDEX_SEQUENTIEL = 4 | 0x200;
constexpr u32 kDAI_REINDEX_REMPLISSAGE = 80;
constexpr u32 kDAI_NBENR_TOUS = 0x7;
// The record's values and its memos with their data.
constexpr u32 kDAI_COPIE_ENREGISTREMENT = CRecordQB::kCLONE_DONNEES | CRecordQB::kCLONE_MEMOS;

CTableAccess* pclDAITableAccess(CDataAccess* pcl) {
  auto* pclTable = dynamic_cast<CTableAccess*>(pcl);
  if (pclTable == nullptr) xThrowError(27, 90, 72326);
  return pclTable;
}

bool bDAIVerrouIgnore(const CXError& e) { return e.nGetUserErrorCode() == kDAI_ERR_VERROU_IGNORE; }

}  // namespace

CDataAccess::CImportChecks::CImportChecks(CDataAccess* pcl, u32 nOptions)
    : m_pcl(pcl), m_bIntegriteCoupee(pcl->bIntegrityDisconnected()) {
  m_nDoublons =
      m_pcl->vxnSetStatus(L"*", CStatusTable::STATUS_DOUBLONS, (nOptions & kIMPORT_DOUBLONS) != 0 ? 1 : 0, true);
  if ((nOptions & kIMPORT_INTEGRITE) == 0) m_pcl->DisconnectIntegrity();
}

CDataAccess::CImportChecks::~CImportChecks() {
  try {
    m_pcl->vxnSetStatus(L"*", CStatusTable::STATUS_DOUBLONS, m_nDoublons, true);
  } catch (CXError&) {
    // The import's own outcome goes to the caller.
  }
  if (!m_bIntegriteCoupee) m_pcl->ReconnectIntegrity();
}

void CDataAccess::_xCreateImportFile(const wchar_t* /*pszFichier*/, u32 nOptions) {
  CTableAccess* pclTable = pclDAITableAccess(this);
  CCreateParameters st;
  st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  // An access already bound to its table keeps that binding: closing it
  // only to bind it again to the same file gains nothing.
  const u64 nGarde = pclTable->pclGetTable() != nullptr ? CTableAccess::kOUVERTURE_SANS_FERMER : 0;
  if ((nOptions & kIMPORT_CREE) != 0) {
    st.nOptions = CCreateParameters::kOPT_CHARSET | nGarde;
    pclTable->xHCreation(st, nullptr);
  } else {
    st.nOptions = nGarde;
    xHCreationSiInexistant(st);
  }
}

CRecord* CDataAccess::_xpclGetImportDefaultRecord(u32 nOptions) {
  if ((nOptions & kIMPORT_DEFAUTS) != 0) {
    vxHRAZ(L"*", 0, nullptr);
    return nullptr;
  }
  CContext* pclContexte = vpclGetContext();
  CDataAccess* pclOuvert =
      pclContexte != nullptr ? pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pszGetName()) : nullptr;
  if (pclOuvert == nullptr || pclOuvert->vpclGetCurrentRecord() == nullptr || vpclGetCurrentRecord() == nullptr) {
    return nullptr;
  }
  if (pclOuvert != this) xCopyRecord(pclOuvert, pclOuvert->vpclGetCurrentRecord(), vpclGetCurrentRecord(), true);
  // The import starts each record from a copy: its writes change the
  // current record.
  CXError clErreur(&gstMyModuleInfo7);
  return piGetCopyRecord(kDAI_COPIE_ENREGISTREMENT, vpclGetCurrentRecord(), &clErreur);
}

void CDataAccess::_xInitImportRecord(CImportText* pclLecteur, u32 nOptions) {
  CRecord* pclCopie = _xpclGetImportDefaultRecord(nOptions);
  if (pclCopie == nullptr) return;
  pclLecteur->xSetDefaultRecord(pclCopie);
  pclCopie->dwRelease();
}

bool CDataAccess::_xbImportSequential(u32 nOptions) {
  if (eGetSourceType() != 1 && eGetSourceType() != 2) return false;
  if (vbJournal()) return false;
  if ((nOptions & (kIMPORT_DOUBLONS | kIMPORT_INTEGRITE)) != 0) return false;
  if ((nOptions & kIMPORT_CREE) != 0) return true;
  auto* pclTable = dynamic_cast<CTableQB*>(pclDAITableAccess(this)->pclGetTable());
  return pclTable != nullptr && pclTable->xllHNbEnr(this, kDAI_NBENR_TOUS, 0) == 0;
}

void CDataAccess::_xImportText(CImportText* pclLecteur, u32 nOptions, u8 bSequentiel) {
  pclLecteur->SetOptions(nOptions & kDAI_OPT_LECTEUR);
  if (bSequentiel == 0) {
    pclLecteur->xImport();
    return;
  }
  CTableAccess* pclTable = pclDAITableAccess(this);
  auto* pclQB = dynamic_cast<CTableQB*>(pclTable->pclGetTable());
  i64 nSuivant = pclQB != nullptr ? pclQB->xllHNbEnr(this, kDAI_NBENR_TOUS, 0) : 0;
  // From the first record written outside the keys to the rebuild that
  // gives them theirs, the index is marked as being rebuilt: a process
  // killed in between leaves it damaged, and the next open rebuilds it.
  if (pclQB != nullptr) pclQB->xDebutEcritureSequentielle(this);
  const auto FinMarque = [pclQB] {
    if (pclQB != nullptr) pclQB->FinEcritureSequentielle();
  };
  pclLecteur->SetWriter([pclTable, &nSuivant](u64 nOption) { pclTable->xHEcrit(++nSuivant, nOption); });
  try {
    pclLecteur->xImport();
  } catch (...) {
    pclLecteur->SetWriter(nullptr);
    // The records written before the error stay written: the keys take
    // them too, or they would be found by their numbers only. The import's
    // error is the one that goes on.
    try {
      pclTable->xHReindexe(kDAI_REINDEX_SEQUENTIEL, kDAI_REINDEX_REMPLISSAGE);
    } catch (CXError&) {
    }
    FinMarque();
    throw;
  }
  pclLecteur->SetWriter(nullptr);
  try {
    pclTable->xHReindexe(kDAI_REINDEX_SEQUENTIEL, kDAI_REINDEX_REMPLISSAGE);
  } catch (...) {
    FinMarque();
    throw;
  }
  FinMarque();
}

void CDataAccess::_xHImporteTexte(const wchar_t* pszFichier, const wchar_t* pszItems, const wchar_t* pszSeparateurs,
                                  u32 nOptions, IGaugeControl* piJauge) {
  CSection cs(this);
  CImportText clLecteur(pszFichier, this, pszItems, pszSeparateurs);
  clLecteur.SetGauge(piJauge);
  _xCreateImportFile(pszFichier, nOptions);
  CTableAccess* pclTable = pclDAITableAccess(this);
  try {
    pclTable->xeHBloqueFichier(2, 0);
  } catch (CXError& e) {
    if (!bDAIVerrouIgnore(e)) throw;
  }
  try {
    _xInitImportRecord(&clLecteur, nOptions);
    const CImportChecks clChecks(this, nOptions);
    const bool bSequentiel = _xbImportSequential(nOptions);
    if (vbJournal() && eGetAccessType() != kDAI_GENRE_CLIENT_SERVEUR &&
        vxbLockJournal(kJOURNAL_IMPORT_TEXTE, -1)) {
      try {
        vxJournal(kJOURNAL_IMPORT_TEXTE, -1);
      } catch (...) {
        vxUnLockJournal();
        throw;
      }
    }
    _xImportText(&clLecteur, nOptions, bSequentiel ? 1 : 0);
  } catch (...) {
    try {
      pclTable->xHDebloqueFichier(0);
    } catch (CXError& e) {
      if (!bDAIVerrouIgnore(e)) throw;
    }
    throw;
  }
  try {
    pclTable->xHDebloqueFichier(0);
  } catch (CXError& e) {
    if (!bDAIVerrouIgnore(e)) throw;
  }
}

}  // namespace vj
