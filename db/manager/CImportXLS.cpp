/*
 * Reads a sheet through the spreadsheet component and turns its rows into table records, one row
 * at a time. The entry point xHImportXLS settles options, item list, import file and default
 * record before it opens the document, then hands each row to __xImportRecord. That method fills
 * the shared item values of the data access and adds the record from them. File, data access and
 * item list must therefore be set beforehand. Errors leave as exceptions, and local objects undo
 * what was opened.
 */
#include "db/manager/CImportXLS.h"

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IDocumentXLS.h"
#include "include/IGaugeControl.h"
#include "include/ILibShop.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned kXLS_SOURCE = 72;
constexpr unsigned kXLS_ERR = 72403;

// Closes the document and gives the component back, on every way out.
struct STXLSTenu {
  IDocumentXLS* p = nullptr;
  // Set only once the open has succeeded, so a document that failed to open is released without
  // being closed.
  bool bOuvert = false;
  explicit STXLSTenu(IDocumentXLS* q) : p(q) {}
  ~STXLSTenu() {
    if (p == nullptr) return;
    if (bOuvert) p->vFerme();
    p->vRelease();
  }
  STXLSTenu(const STXLSTenu&) = delete;
  STXLSTenu& operator=(const STXLSTenu&) = delete;
};

// An empty text: the cell held nothing.
bool bXLSVide(CAny* pcl) {
  const wchar_t* psz = nullptr;
  // A kind that gives neither wide nor 8-bit text, such as a number, is not empty: a numeric 0
  // stays 0.
  if (pcl->pclGetKind()->nGetPCWSTR(&psz) == 0) return psz == nullptr || *psz == 0;
  const char* pszA = nullptr;
  if (pcl->pclGetKind()->nGetPCASTR(&pszA) == 0) return pszA == nullptr || *pszA == 0;
  return false;
}

}  // namespace

CImportXLS::~CImportXLS() {
  if (m_pclDefaut != nullptr) m_pclDefaut->dwRelease();
}

void CImportXLS::xSetXLSFile(const wchar_t* pszTable, const wchar_t* pszFichier) {
  if (pszFichier != nullptr && *pszFichier != 0) {
    m_clBase.xSetTextFile(pszFichier);
  } else {
    // Table "CLIENT" gives "CLIENT.xls". The temporary string lives until the call returns, and
    // the base keeps its own copy.
    m_clBase.xSetTextFile((std::wstring(pszTable != nullptr ? pszTable : L"") + L".xls").c_str());
  }
}

void CImportXLS::xSetDefaultRecord(CRecord* pclRecord) {
  // The new reference is taken before the old one is dropped, so setting the record already held
  // cannot destroy it.
  if (pclRecord != nullptr) pclRecord->dwAddRef();
  if (m_pclDefaut != nullptr) m_pclDefaut->dwRelease();
  m_pclDefaut = pclRecord;
}

void CImportXLS::__xRAZItem(CItemData* pclItemData) {
  if (m_pclDefaut != nullptr) {
    pclItemData->vxRAZ(m_pclDefaut, nullptr, false);
  } else {
    pclItemData->xRAZ();
  }
}

void CImportXLS::__xImportRecord(IDocumentXLS* piDocument, int nLigne) {
  CDataAccess* pclAcces = m_clBase.m_pclAcces;
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    // The item values are shared by all rows: without this reset, a cell missing here would keep
    // the value of the row before.
    if (!pclItem->bComposedKey()) __xRAZItem(pclItemData);
  }
  bool bImporte = false;
  int nColonne = 0;
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    if (pclItem->bComposedKey() || pclItem->bIsComputed()) continue;
    const int nElements = pclItem->m_nDimension > 1 ? pclItem->m_nDimension : 1;
    bool bItem = true;
    for (int i = 0; i < nElements; ++i) {
      CAny clValeur;
      const bool bLue = piDocument->vbLitCellule(nLigne, nColonne++, &clValeur);
      if (!bLue) {
        // The cells left to this item are passed over with it.
        nColonne += nElements - 1 - i;
        if (m_bManquantes) {
          __xRAZItem(pclItemData);
        } else {
          bItem = false;
        }
        break;
      }
      const u16 wKL = pclItem->wGetKLType();
      // The text is examined last, only for items and accesses that can hold null; elsewhere an
      // empty text is passed to the item unchanged.
      if ((pclItem->bNumerical() || wKL == 11 || wKL == 14 || wKL == 34) && pclItem->bComputedNullAllowed() &&
          pclAcces->bNullSupported() && bXLSVide(&clValeur)) {
        clValeur.SetNull(true);
      }
      // The index -1 stands for an item of a single element; otherwise elements count from 0.
      pclItemData->xSetValue(&clValeur, nElements > 1 ? i : -1, 0);
    }
    // Missing cells that were reset leave bItem true, so under kOPT_CELLULES_MANQUANTES even a row
    // without a readable cell is added.
    if (bItem) bImporte = true;
  }
  if (bImporte) pclAcces->vxHAjoute(m_bEcriture ? 256 : 0);
}

void CImportXLS::xHImportXLS(void* pMachine, u32 nOptions, int nFeuille) {
  m_clBase.m_dwOptions = nOptions;
  m_bEcriture = (nOptions & kOPT_ECRITURE) != 0;
  m_bManquantes = (nOptions & kOPT_CELLULES_MANQUANTES) != 0;
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kXLS_SOURCE, 7, 72302);
  m_clBase.__MakeItemDataList();
  CDataAccess* pclAcces = m_clBase.m_pclAcces;
  pclAcces->_xCreateImportFile(m_clBase.m_sFichier.c_str(), nOptions & CDataAccess::kIMPORT_CREE);
  // Every item reset, or the record of the table open in the context
  // copied in and kept to reset items from.
  if (CRecord* pclDefaut = pclAcces->_xpclGetImportDefaultRecord(nOptions & kOPT_RAZ)) {
    xSetDefaultRecord(pclDefaut);
    // xSetDefaultRecord took its own reference; this gives back the one received with the pointer.
    pclDefaut->dwRelease();
  }
  // Duplicates checked from bit 2, integrity kept from bit 3: both as they
  // were once the import ends.
  const CDataAccess::CImportChecks clChecks(pclAcces, nOptions);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  auto* piDocument = piShop == nullptr ? nullptr
                                       : static_cast<IDocumentXLS*>(piShop->pGetInterface4(
                                             IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE,
                                             IDocumentXLS::kVERSION_DEMANDEE, true, IDocumentXLS::kNOM,
                                             IDocumentXLS::kDEMANDEUR, &clErreur));
  if (piDocument == nullptr) xThrowError(kXLS_SOURCE, 1, kXLS_ERR, IDocumentXLS::kNOM);
  STXLSTenu clDocument(piDocument);
  if (!piDocument->vbOuvre(sFichier.c_str(), pMachine, &clErreur)) xThrowError(kXLS_SOURCE, 2, kXLS_ERR, sFichier.c_str());
  clDocument.bOuvert = true;
  if (!piDocument->vbChoisitFeuille(nFeuille, &clErreur)) {
    // The component's own error goes first; the general one serves when it left no code.
    if (clErreur.nGetUserErrorCode() != 0) throw clErreur;
    xThrowError(kXLS_SOURCE, 3, kXLS_ERR, sFichier.c_str());
  }
  const int nLignes = piDocument->vnGetNbLignes();
  IGaugeControl* piJauge = m_clBase.m_piJauge;
  if (piJauge != nullptr) {
    // A negative row count would become a huge unsigned range, hence the floor at 0.
    piJauge->Init(nullptr, 0, static_cast<u32>(nLignes > 0 ? nLignes : 0), 1.0);
    piJauge->Move(0);
  }
  // Rows count from 0, so starting at 1 passes over the first.
  for (int nLigne = (nOptions & kOPT_SANS_PREMIERE) != 0 ? 1 : 0; nLigne < nLignes; ++nLigne) {
    __xImportRecord(piDocument, nLigne);
    if (piJauge != nullptr) piJauge->Increase();
  }
}

}  // namespace vj
