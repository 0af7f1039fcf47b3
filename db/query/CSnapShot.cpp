// The view itself: its making, its source and options, its browse (by the
// own table's indexes, or by record number in the order of the adds), its
// counts while it fills, the routing of its records back to the source,
// and its end.
#include "db/query/CSnapShot.h"

#include <typeinfo>

#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "include/ILocalisation.h"
#include "include/ITelemetrie.h"
#include "include/IVM.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/platform/GenreExact.h"

namespace vj {

namespace {

// The active records of the own table, as the table counts them.
constexpr u32 kSNAPSHOT_ACTIFS = 0x01;

}  // namespace

CSnapShot::CSnapShot() = default;

CSnapShot::CSnapShot(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                     int nCacheMode)
    : CTableAccess(pszNom, pclParametres, pclContexte, nCacheMode) {
  SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  // Where the application makes the view, for the warnings of its end:
  // asked of the machine only when they are on.
  if (IVM* piVM = __piVMAvertissements()) m_piLocation = piVM->piGetLocalisationCodeCourant();
}

void* CSnapShot::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CSnapShot, kMAX_ACCES_LIBRES>(nTaille);
}

void CSnapShot::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CSnapShot, kMAX_ACCES_LIBRES>(p, nTaille);
}

CSnapShot::~CSnapShot() {
  _CoupeNom();
  CSnapShot::_vTerminate();
  if (m_piTelemetry != nullptr) m_piTelemetry->Release();
  SetLocation(nullptr);
}

CSnapShot* CSnapShot::pclCreateSnapShot(const wchar_t* pszNom, CTable* pclTable, CDataAccessParameters* pclParametres,
                                        CContext* pclContexte, int nMode, int nCacheMode) {
  return s_xpclConstruit(new CSnapShot(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nMode);
}

void CSnapShot::vxConstructor(CTable* pclTable, int nRecordKind) {
  // The browse states of the view's item values are those of its own
  // table's kind (a memory table's keys are not B-trees).
  if (pclTable != nullptr && pclTable->eGetDataType() == CTableMemory::kDATATYPE) SetSourceType(CTableMemory::kDATATYPE);
  CTableAccess::vxConstructor(pclTable, nRecordKind);
  SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  // The section exists from the start: a thread that reads the counts of
  // the view never meets it half made.
  InitCriticalSection();
  if (pclGetTableDesc() != nullptr && nGetNumItemData() == 0) xAddItemDatasToDataAccess(pclGetTableDesc());
}

void CSnapShot::__SetSource(CDataAccess* pcl) {
  m_pclSource = pcl;
  // Told by the place of its kind's name: a source of another kind (a
  // join's node) is told so without a comparison of names' texts.
  m_bSourceRequete = pcl != nullptr && bKindExact<CQueryAccess>(*pcl);
}

void CSnapShot::vSetSourceDataAccess(CDataAccess* pcl) {
  if (pcl != nullptr) pcl->AddTMRef();
  CDataAccess* pclAncienne = m_pclSource;
  __SetSource(pcl);
  m_pclSourceCopie = nullptr;  // what a copy found is found again
  if (pclAncienne != nullptr) pclAncienne->dwTMRelease();
}

void CSnapShot::vxInitAfterCopy(const CSnapShot* pcl) {
  static constexpr u32 kCOPIES = kF_CUMUL | kF_VERS_FICHIER | kF_SANS_DOUBLONS | kF_BLOQUE_SOURCE |
                                 kF_MODE_REQUETE | kF_DISTINCT | kF_POURCENT | kF_ECRITURE_SOURCE;
  m_eSourceLockType = pcl->m_eSourceLockType;
  m_nCreateParameter = pcl->m_nCreateParameter;
  m_eOrdreTri = pcl->m_eOrdreTri;
  __Flags(kCOPIES, pcl->m_nFlags.load());
  m_ePartOption = pcl->m_ePartOption;
  m_nPartNumber = pcl->m_nPartNumber;
  m_nPartOffset = pcl->m_nPartOffset;
  m_bReverseSource = pcl->m_bReverseSource;
}

// ---- Copies for another context.

CTableAccess* CSnapShot::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                          u32 nOptions) const {
  return s_pclCopie(this, pclContexte, pclCopies, piInfo, nOptions);
}

void CSnapShot::vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, u32 nOptions) {
  void* p = nullptr;
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclOriginal, &p, nullptr))
    pclCopies->bAddElement(const_cast<CSnapShot*>(pclOriginal), this);
  auto* pclVue = const_cast<CSnapShot*>(pclOriginal);
  bool bAttenteEchouee = false;
  try {
    pclVue->vxWaitUntilFillTerminated();
  } catch (...) {
    bAttenteEchouee = true;
  }
  InitCriticalSection();
  CDataAccess::CSection cs(this);
  if (CDataAccess* pclSource = pclOriginal->m_pclSource) {
    p = nullptr;
    CDataAccess* pclCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr)) {
      pclCopie = static_cast<CDataAccess*>(p);
      pclCopie->AddTMRef();
    } else if (CTableAccess* pclTable = pclSource->vpclCastToTableAccess()) {
      pclCopie = pclTable->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    } else {
      pclCopie = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nOptions));
    }
    if (pclCopie == nullptr) xThrowError(kSOURCE, 30, kQB_ERREUR_GPF);
    __SetSource(pclCopie);  // the copy's own count
  }
  CTableAccess::vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
  CDataAccess::CSection csOriginal(pclOriginal);
  m_eEtatErreur.store(bAttenteEchouee ? kERREUR_COPIE : pclOriginal->m_eEtatErreur.load());
  m_llCurrentPosition = pclOriginal->m_llCurrentPosition;
  m_bReverseSource = pclOriginal->m_bReverseSource;
  m_eOrdreTri = pclOriginal->m_eOrdreTri;
  m_sCondition = pclOriginal->m_sCondition;
  static constexpr u32 kPROPRES = kF_THREAD_PRET | kF_REMPLIR_THREAD;
  __Flags(~kPROPRES, pclOriginal->m_nFlags.load());
  m_ePartOption = pclOriginal->m_ePartOption;
  m_nPartNumber = pclOriginal->m_nPartNumber;
  m_nPartOffset = pclOriginal->m_nPartOffset;
  m_eSourceLockType = pclOriginal->m_eSourceLockType;
  m_nCreateParameter = pclOriginal->m_nCreateParameter;
  if (pclOriginal->m_pclFillError != nullptr) {
    auto pcl = std::make_unique<_CXErrorModule7>();
    pcl->Copy(*pclOriginal->m_pclFillError);
    m_pclFillError = std::move(pcl);
  }
  if (pclOriginal->m_pclTri != nullptr) m_pclTri = pclGetItemData(pclOriginal->m_pclTri->pszGetName());
}

// ---- Reading.

void CSnapShot::xHRecherche(const wchar_t* pszCle, const void* pValeur, int nTaille, u64 nOptions, int eFormat) {
  const u64 nLire = nOptions | kOPT_LIRE;
  _xWriteMovingToDisk([&] { CTableAccess::xHRecherche(pszCle, pValeur, nTaille, nLire, eFormat); });
}

void CSnapShot::xHPositionne(const wchar_t* pszCle, u32 nPosition, int ePrecision, u32 nOptions) {
  CItemData* pclCle = nullptr;
  {
    CSection cs(this);
    if (pszCle == nullptr || *pszCle == 0) pclCle = m_pclTri;
  }
  if (pclCle == nullptr) {
    CTableAccess::xHPositionne(pszCle, nPosition, ePrecision, nOptions);
    return;
  }
  _xHPositionne(pclCle, nPosition, ePrecision, nOptions);
}

void CSnapShot::xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions) {
  // The item chosen under the section, the position taken outside it.
  CItemData* pclCle = nullptr;
  {
    CSection cs(this);
    pclCle = pszCle == nullptr || *pszCle == 0 ? m_pclTri : nullptr;
  }
  if (pclCle == nullptr) {
    CTableAccess::xHPositionCourante(pn, pszCle, ePrecision, nOptions);
    return;
  }
  _xHPositionCourante(pn, pclCle, ePrecision);
}

void CSnapShot::xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions) {
  CSection cs(this);
  if ((pszCle != nullptr && *pszCle != 0) || m_pclTri == nullptr) {
    CTableAccess::xHChangeCle(pszCle, bGarde, nOptions);
    return;
  }
  _xHChangeCle(m_pclTri, bGarde, nOptions);
}

void CSnapShot::xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) {
  const bool bPremierDernier = eDirection == CTable::PARSE_PREMIER || eDirection == CTable::PARSE_DERNIER;
  CItemData* pclIndex = nullptr;
  {
    CDataAccess::CSection cs(this);
    if (bPremierDernier) __Flag(kF_PAR_NUMERO, false);
    if (pszItem != nullptr && *pszItem != 0) {
      if (!bFlag(kF_PAR_NUMERO)) {
        CTableAccess::xHLitxxx(pszItem, eDirection, nNombre, nOptions);
        return;
      }
    } else if (!bFlag(kF_PAR_NUMERO)) {
      CItemData* pclDernier = pclGetParseKey();
      if (m_pclTri != nullptr || (!bPremierDernier && pclDernier != nullptr)) {
        pclIndex = bPremierDernier && m_pclTri != nullptr ? m_pclTri
                   : pclDernier != nullptr                ? pclDernier
                                                          : m_pclTri;
        // A data file's key on the sort item is ascending: a descending
        // view reads it from its other end.
        int eSens = eDirection;
        if (pclIndex == m_pclTri && m_eOrdreTri == kHORDRE_DESCENDANT && _bViewOnDisk() &&
            eSens <= CTable::PARSE_PRECEDENT)
          eSens ^= 1;
        // The sort item's order is known once every row is in: a view
        // still filling is waited for, else the reader walks an index the
        // fill is changing under it.
        if (pclIndex == m_pclTri && !bFillTerminated()) vxWaitUntilFillTerminated();
        _xParseTable(pclIndex, eSens, nNombre, nOptions | kOPT_LIRE | kOPT_REMETTRE, nullptr);
        return;
      }
      if (!bPremierDernier) xThrowError(kSOURCE, 28, 71041u, pszGetName());
    }
    // By record number, in the order of the adds: in the same section,
    // unless the last record is asked while the fill goes on (waited for
    // out of it).
    if (eDirection != CTable::PARSE_DERNIER || bFillTerminated()) {
      __xLitParNumero(eDirection, nNombre, nOptions);
      return;
    }
  }
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  __xLitParNumero(eDirection, nNombre, nOptions);
}

void CSnapShot::__xLitParNumero(int eDirection, i64 nNombre, u64 nOptions) {
  // The mark written only when it changes (a read of each row keeps it).
  if (!bFlag(kF_PAR_NUMERO)) __Flag(kF_PAR_NUMERO, true);
  int eSens = eDirection;
  // The out-of-range mark is the access's own, written and read here in
  // the section the caller holds, without taking it again.
  for (;;) {
    SetHTrouve(false);
    CDataAccess::SetHEnDehors(true);
    i64 n = 0;
    switch (eSens) {
      case CTable::PARSE_PREMIER:
        n = 1;
        eSens = CTable::PARSE_SUIVANT;
        nNombre = 1;
        break;
      case CTable::PARSE_DERNIER:
        n = pclGetTable() != nullptr ? pclGetTable()->xllHNbEnr(this, 0x08, 0) : 0;
        if (n <= 0) return;
        eSens = CTable::PARSE_PRECEDENT;
        nNombre = 1;
        break;
      case CTable::PARSE_SUIVANT:
        n = m_llCurrentPosition + nNombre;
        break;
      case CTable::PARSE_PRECEDENT:
        if (nNombre >= m_llCurrentPosition) return;
        n = m_llCurrentPosition - nNombre;
        break;
      default:
        n = m_llCurrentPosition;
        break;
    }
    if (!__xbLitLigneStockee(n, nOptions)) CTableAccess::xHLit(n, nOptions, 0, false);
    if (CDataAccess::bGetHEnDehors()) return;
    SetHTrouve(true);
    const CRecord* pcl = vpclGetCurrentRecord();
    if (pcl != nullptr && pcl->bIsActive()) return;
    // The current record read again is inactive: out of range once.
    if (eSens == CTable::PARSE_COURANT) {
      SetHTrouve(false);
      SetHEnDehors(true);
      return;
    }
    nNombre = 1;
  }
}

bool CSnapShot::__xbLitLigneStockee(i64 n, u64 nOptions) {
  // A memory table of the plain kind (looked at without a cast's search).
  CTable* pclTable = pclGetTable();
  if (pclTable == nullptr || pclTable->eGetDataType() != CTableMemory::kDATATYPE ||
      typeid(*pclTable) != typeid(CTableMemory))
    return false;
  auto* pclMemoire = static_cast<CTableMemory*>(pclTable);
  const CTableDesc* pclDesc = pclGetTableDesc();
  // xHLit's journal lock is taken only for a description that keeps one;
  // the current record is the access's own but on the fill's thread or
  // with a record handed by a step.
  if (pclDesc == nullptr || pclDesc->m_nMethodeLog != 0 ||
      vpclGetNextCurrentRecord() != nullptr || vpclGetCurrentRecord() != CDataAccess::vpclGetCurrentRecord())
    return false;
  CRecordQB* pclCourant = pclCommeRecordQB(CDataAccess::vpclGetCurrentRecord());
  if (!pclMemoire->xbCopieLigneTerminee(this, n, nOptions, pclCourant, pclCommeRecordQB(vpclGetOriginalRecord()))) {
    // Past the last row of a fill that is over (the read that ends every
    // browse): the end of the rows, the current record, the position and
    // the count of reads as they were, as the table access's read leaves
    // them, unless a fill error waits for the reader, which that read
    // hands over. The fill seen over first, its error read after, as there.
    if (!pclMemoire->bApresDerniereLigneTerminee(this, n) ||
        (m_eEtatErreur.load(std::memory_order_acquire) == kERREUR_EN_ATTENTE && m_pclFillError != nullptr))
      return false;
    CDataAccess::SetHEnDehors(true);
    return true;
  }
  m_llCurrentPosition = pclCourant->vllGetRecnum();
  CDataAccess::SetHEnDehors(false);
  return true;
}

void CSnapShot::_vxCopyAndFreeNextCurrentRecord(bool bGarderSupprime, bool bEchange) {
  CTableAccess::_vxCopyAndFreeNextCurrentRecord(bGarderSupprime, bEchange);
  if (const CRecord* pcl = vpclGetCurrentRecord()) m_llCurrentPosition = pcl->vllGetRecnum();
}

i64 CSnapShot::xllHNbEnr(u64 nOptions, int eEtat) {
  vxWaitUntilFillTerminated();
  return CTableAccess::xllHNbEnr(nOptions, eEtat);
}

i64 CSnapShot::vxllNbEnrWhileFilling(bool* pbEnCours) {
  CDataAccess::CSection cs(this);
  if (pbEnCours != nullptr) *pbEnCours = !bFillTerminated();
  return pclGetTable() != nullptr ? pclGetTable()->vllNbEnrWhileFilling(this) : 0;
}

bool CSnapShot::bNbEnrNeedParse(const wchar_t* pszItem) const {
  CDataAccess::CSection cs(this);
  if (!bFillTerminated()) return true;
  const bool bFiltre = bActiveISQLFilter();
  if (pszItem == nullptr || (*pszItem == 0 && m_pclTri == nullptr)) return bFiltre;
  const auto bBornes = [](const CItemData* pcl) {
    return pcl != nullptr && pcl->pclGetLastItem() != nullptr && pcl->pclGetLastItem()->bFilterActive();
  };
  // An unknown name carries no bounds of its own.
  const CItemData* pclItem = *pszItem == 0 ? m_pclTri : pclGetItemData(pszItem);
  return bFiltre || bBornes(pclItem) || bBornes(pclGetFilterItem());
}

// ---- Telemetry.

void CSnapShot::vInitTelemetry() {
  CContext* pclContexte = vpclGetContext();
  IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
  ITelemetrie* pi = piVM != nullptr ? piVM->vpiGetTelemetrieRequete(pszGetName()) : nullptr;
  if (m_piTelemetry != nullptr) m_piTelemetry->Release();
  m_piTelemetry = pi;
}

void CSnapShot::SetDuration(u32 n) {
  m_nDuration = n;
  if (m_piTelemetry == nullptr) return;
  const i64 llActifs = pclGetTable() != nullptr ? pclGetTable()->xllHNbEnr(this, kSNAPSHOT_ACTIFS, 0) : 0;
  m_piTelemetry->vAjouteMesure(llActifs, n);
}

bool CSnapShot::vbCanGiveNbEnrWhileFilling() const {
  CDataAccess::CSection cs(this);
  const auto bBornes = [](const CItemData* pcl) {
    return pcl != nullptr && pcl->pclGetLastItem() != nullptr && pcl->pclGetLastItem()->bFilterActive();
  };
  if (m_ePartOption != 0 || bActiveISQLFilter()) return false;
  const CItemData* pclParcours = pclGetParseKey() != nullptr ? pclGetParseKey() : m_pclTri;
  return !bBornes(pclParcours) && !bBornes(pclGetFilterItem());
}

i64 CSnapShot::vllGetOriginalRecNum() const {
  const CRecordGeneric* pcl = pclCommeRecordGeneric(vpclGetCurrentRecord());
  return pcl != nullptr && pcl->vllGetRecnum() != -1 ? pcl->vllGetOriginalRecNum() : -1;
}

// ---- Routing.

void CSnapShot::xInitRouting() {
  if (pclGetRecordRouting() == nullptr) CTableAccess::xInitRouting();
  if (m_pclSource != nullptr) m_pclSource->xInitRouting();
}

void CSnapShot::_vxSaveRecordRouting(CRecord* pclRecord) {
  if (bFlag(kF_VERS_DISQUE) || m_pclSource == nullptr) return;
  m_pclSource->SerializeRouting(pclRecord);
  if (CRecordGeneric* pcl = pclCommeRecordGeneric(pclRecord))
    pcl->SetOriginalRecNum(m_pclSource->vllGetOriginalRecNum(m_pclSource->vpclGetCurrentRecord()));
}

void CSnapShot::_vxRestoreRecordRouting(const CRecord* pclRecord) {
  if (m_pclSource == nullptr) return;
  m_pclSource->DeserializeRouting(pclRecord);
  // A table stands on its record again, read.
  CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess();
  const CRecord* pclCourant = pclTable != nullptr ? pclTable->vpclGetCurrentRecord() : nullptr;
  if (pclCourant != nullptr && pclCourant->vllGetRecnum() > 0) pclTable->xHLit(pclCourant->vllGetRecnum(), 0, 0, false);
}

u32 CSnapShot::nGetRecordRoutingSizeFromSource() const { return CQuery::s_nRoutingSize(m_pclSource); }

u32 CSnapShot::nGetRecordRoutingOffsetFromSource() const { return CQuery::s_nRoutingOffset(m_pclSource); }

// ---- The end.

void CSnapShot::_vTerminate() {
  if (bTerminated()) return;
  try {
    StopFilling();
  } catch (...) {
    // The view ends whatever its fill says.
  }
  if (m_pclManagerPool != nullptr) {
    m_pclManagerPool->ReleaseThreadPool();
    m_pclManagerPool = nullptr;
  }
  // The warnings read the view's rows, item values and sort item: before
  // its table and its own sort key go.
  __WarningItem();
  __WarningTimeAndSize();
  __LibereCleTri();
  CTableAccess::_vTerminate();
  try {
    vSetSourceDataAccess(nullptr);
  } catch (...) {
    // As above.
  }
  m_sCondition.clear();
  m_pclFillError.reset();
}

}  // namespace vj
