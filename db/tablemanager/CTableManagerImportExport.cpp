// The JSON, XML and spreadsheet transfers of a table's records: the data
// access each one works on, its journal entry, and what it puts back.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CRecordedPosition.h"
#include "db/manager/CImportExportJSON.h"
#include "db/manager/CImportExportXML.h"
#include "db/manager/CImportXLS.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "include/IVM.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The option bit of an import that makes its file afresh; the objects read
// the whole option word.
constexpr u32 kTMIE_IMPORT_CREE = 0x1;
// The return to a saved position with the keys' filters.
constexpr u32 kTMIE_RETOUR_FILTRES = 0x8;

// The browse position of an export's access, put back whatever happens.
class CTmieSauvePosition {
 public:
  // The cast chooses between two ways of keeping the place: a CTableAccess hands out a recorded
  // position object, any other access saves its record and position within itself. In the second
  // case m_pclTable and m_pclPosition both stay null, and the null m_pclTable is what tells
  // xRetour which way to undo.
  explicit CTmieSauvePosition(CDataAccess* pclAcces) : m_pclAcces(pclAcces) {
    m_pclTable = dynamic_cast<CTableAccess*>(pclAcces);
    if (m_pclTable == nullptr) {
      m_pclAcces->vxSaveCurrentRecordAndPosition();
      return;
    }
    // The saved position comes with the one reference held here.
    m_pclPosition = m_pclTable->xpclHSauvePosition(nullptr, 0);
  }
  CTmieSauvePosition(const CTmieSauvePosition&) = delete;
  CTmieSauvePosition& operator=(const CTmieSauvePosition&) = delete;
  // Back to the position; a failure here passes on only when the export
  // itself succeeded.
  void xRetour() {
    if (m_bRendu) return;
    // The flag goes up before the work, so a return that throws is not tried a second time by the
    // destructor.
    m_bRendu = true;
    if (m_pclTable == nullptr) {
      m_pclAcces->vxRestoreRecordAndPosition();
      return;
    }
    if (m_pclPosition == nullptr) return;
    try {
      m_pclTable->xHRetourPosition(m_pclPosition, kTMIE_RETOUR_FILTRES);
    } catch (...) {
      Libere();
      throw;
    }
    Libere();
  }
  ~CTmieSauvePosition() {
    // After a successful export xRetour has already run and the call here returns at once; it does
    // work when an exception left __xExporte before its last line. Nothing may leave this block,
    // because an exception thrown by a destructor during unwinding ends the program.
    try {
      xRetour();
    } catch (...) {  // the export's own failure is the one passed on
    }
    Libere();
  }

 private:
  void Libere() {
    if (m_pclPosition == nullptr) return;
    // The member is cleared before the calls, so Libere can run from xRetour and again from the
    // destructor and still give the reference back once. dwRelease comes last because
    // xHLiberePosition works on the object, and it is reached even when that call throws.
    CRecordedPosition* pcl = m_pclPosition;
    m_pclPosition = nullptr;
    try {
      m_pclTable->xHLiberePosition(pcl);
    } catch (...) {  // a filter's place already gone
    }
    pcl->dwRelease();
  }

  CDataAccess* m_pclAcces;
  CTableAccess* m_pclTable = nullptr;
  CRecordedPosition* m_pclPosition = nullptr;
  // True once a return has been tried, whether or not it succeeded.
  bool m_bRendu = false;
};

}  // namespace

// Writes the journal entry of a transfer in three steps: lock, start, write. An export from a
// query or a snapshot is skipped, while an import is not subject to that first test; a
// client/server access or one that keeps no journal is skipped both ways.
void CTableManager::_xJournalTransfert(CDataAccess* pclAcces, int eCode, bool bExport) {
  if (bExport && (pclAcces->vbQuery() || pclAcces->vbSnapShot())) return;
  if (pclAcces->eGetAccessType() == CDataAccessQBClient::kTYPE || !pclAcces->bJournal()) return;
  // A lock that is not granted is no error: no entry is written and the transfer goes on.
  if (!pclAcces->vxbLockJournal(eCode, -1)) return;
  try {
    pclAcces->vxSuperFonctionStart();
    pclAcces->vxJournal(eCode, -1);
  } catch (...) {
    // The inner try keeps a failing unlock from replacing the first exception; once its handler
    // has ended, the bare throw below passes on the journal's own.
    try {
      pclAcces->vxUnLockJournal();
    } catch (...) {  // the journal's failure is the one passed on
    }
    throw;
  }
}

// Runs the steps common to the exports on the user's own data access, which is why its position is
// saved before fnPrepare can touch it. The journal comes after fnPrepare, so a file or item list
// refused there leaves no entry.
void CTableManager::__xExporte(const wchar_t* pszTable, int eCode, const std::function<void(CDataAccess*)>& fnPrepare,
                               const std::function<void()>& fnExporte) {
  CDataAccess* pclAcces = xpclGetUserDataAccess(pszTable, 1, nullptr, 1, 0, 0);
  CTmieSauvePosition clPosition(pclAcces);
  fnPrepare(pclAcces);
  _xJournalTransfert(pclAcces, eCode, true);
  fnExporte();
  // Called here and not left to the destructor, which would swallow a failure to return to the
  // position.
  clPosition.xRetour();
}

void CTableManager::xHExportJSON(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                 u32 nOptions, IGaugeControl* piJauge) {
  // The object lives outside both lambdas, which capture it by reference: what the first one sets
  // is what the second one exports.
  CImportExportJSON cl;
  __xExporte(
      pszTable, kJNL_EXPORT_JSON,
      [&](CDataAccess* pclAcces) {
        cl.SetGauge(piJauge);
        cl.SetDataAccess(pclAcces);
        cl.SetOptions(nOptions);
        cl.xSetJSONFile(pszTable, pszFichier);
        cl.xSetItemList(pszRubriques);
      },
      [&] { cl.xHExportJSON(); });
}

void CTableManager::xHExportXML(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                u32 nOptions, IGaugeControl* piJauge) {
  CImportExportXML cl;
  __xExporte(
      pszTable, kJNL_EXPORT_XML,
      [&](CDataAccess* pclAcces) {
        cl.SetGauge(piJauge);
        cl.SetDataAccess(pclAcces);
        cl.SetOptions(nOptions);
        cl.xSetXMLFile(pszTable, pszFichier);
        cl.xSetItemList(pszRubriques);
      },
      [&] { cl.xHExportXML(); });
}

// Works directly on the user's access, without __xExporte: no position is saved and no journal
// entry is written.
void CTableManager::xHEnregistrementVersJSON(std::string* psTexte, const wchar_t* pszTable,
                                             const wchar_t* pszRubriques) {
  CImportExportJSON cl;
  cl.SetDataAccess(xpclGetUserDataAccess(pszTable, 1, nullptr, 1, 0, 0));
  cl.xSetItemList(pszRubriques);
  cl.xHEnregistrementVersJSON(psTexte);
}

void CTableManager::xHEnregistrementVersXML(std::string* psTexte, const wchar_t* pszTable,
                                            const wchar_t* pszRubriques, u32 nOptions) {
  CImportExportXML cl;
  cl.SetDataAccess(xpclGetUserDataAccess(pszTable, 1, nullptr, 1, 0, 0));
  cl.xSetItemList(pszRubriques);
  cl.SetOptions(nOptions);
  // The text in the data file's character set.
  constexpr int kCHARSET_DU_FICHIER = 127;
  cl.xHEnregistrementVersXML(psTexte, kCHARSET_DU_FICHIER);
}

// Runs the steps common to the imports. Unlike an export, it works on a data access of its own,
// which is closed on success and on failure alike, so the user's position needs no saving.
void CTableManager::__xImporte(const wchar_t* pszTable, u32 nOptions, int eCode,
                               const std::function<void(CDataAccess*)>& fnPrepare,
                               const std::function<void()>& fnImporte) {
  // The creation bit is turned round: options 0x1 or 0x3 give 0, options 0x2 give 1. The same
  // value goes into two arguments of the call below.
  const signed char b = (nOptions & kTMIE_IMPORT_CREE) == 0 ? 1 : 0;
  CDataAccess* pclAcces = xpclGetNewDataAccess(pszTable, b, nullptr, nullptr, b, 0, 0);
  try {
    pclAcces->xConnectStatusItemSource(L"*", 1, true);
    fnPrepare(pclAcces);
    _xJournalTransfert(pclAcces, eCode, false);
    // Only errors of the import itself lose their data access details; those of fnPrepare or of
    // the journal keep them. The error is caught by reference, so the bare throw passes on the
    // shortened one.
    try {
      fnImporte();
    } catch (CXError& e) {
      e.DeleteInfo(CXError::EIT_DATAACCESS);
      throw;
    }
  } catch (...) {
    CloseDataAccess(pclAcces);
    throw;
  }
  // Outside the try block, so that a failure while closing does not lead to a second close.
  CloseDataAccess(pclAcces);
}

void CTableManager::xHImportJSON(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                 const wchar_t* pszAttributs, u32 nOptions, IGaugeControl* piJauge) {
  CImportExportJSON cl;
  __xImporte(
      pszTable, nOptions, kJNL_IMPORT_JSON,
      [&](CDataAccess* pclAcces) {
        cl.SetGauge(piJauge);
        cl.SetDataAccess(pclAcces);
        cl.xSetJSONFile(pszTable, pszFichier);
        cl.xSetItemList(pszRubriques);
        cl.xSetAttributeList(pszAttributs);
      },
      [&] { cl.xHImportJSON(nOptions); });
}

void CTableManager::xHImportXML(const wchar_t* pszTable, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                const wchar_t* pszAttributs, u32 nOptions, IGaugeControl* piJauge,
                                const char* pszRacine) {
  CImportExportXML cl;
  __xImporte(
      pszTable, nOptions, kJNL_IMPORT_XML,
      [&](CDataAccess* pclAcces) {
        cl.SetGauge(piJauge);
        cl.SetDataAccess(pclAcces);
        cl.SetImportRoot(pszRacine);
        cl.xSetXMLFile(pszTable, pszFichier);
        cl.xSetItemList(pszRubriques);
        cl.xSetAttributeList(pszAttributs);
      },
      [&] { cl.xHImportXML(nOptions); });
}

void CTableManager::xHImportXLS(const wchar_t* pszTable, const wchar_t* pszFichier, int nFeuille,
                                const wchar_t* pszRubriques, u32 nOptions, IGaugeControl* piJauge) {
  CImportXLS cl;
  // Without a context the import receives a null virtual machine.
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  __xImporte(
      pszTable, nOptions, kJNL_IMPORT_XLS,
      [&](CDataAccess* pclAcces) {
        cl.SetGauge(piJauge);
        cl.SetDataAccess(pclAcces);
        cl.xSetXLSFile(pszTable, pszFichier);
        cl.xSetItemList(pszRubriques);
      },
      [&] { cl.xHImportXLS(piVM, nOptions, nFeuille); });
}

}  // namespace vj
