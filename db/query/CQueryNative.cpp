/*
 * Runs SQL text on an external database's driver and presents the rows as an engine table.
 * xExecuteQuery borrows the connection's driver, hands it the parameters and the text, then moves
 * both the driver and the result into a new table; xExecutePreparedQuery follows the same start
 * but yields no rows. Driver calls go through QN_xAppel, which lets engine errors pass and turns
 * other exceptions into one internal error. The access class then reads that table, choosing the
 * browse item when the caller names none, and can copy the rows into a memory table it keeps until
 * it terminates.
 */
#include "db/query/CQueryNative.h"

#include <memory>
#include <new>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryParametersValue.h"
#include "db/table/CTableDisk.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"
#include "include/IQueryExecution.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

// Places of the internal failures of a driver call.
constexpr unsigned int kQN_PLACE_TEXTE = 1;
// These numbers end up in the error references, after the source number 83, so changing one
// changes what a report says.
constexpr unsigned int kQN_PLACE_PREPAREE = 2;
constexpr unsigned int kQN_PLACE_VERSION = 3;
constexpr unsigned int kQN_PLACE_REFUS_PARAMETRES = 4;
constexpr unsigned int kQN_PLACE_REFUS_EXECUTION = 5;
// The access methods below use 7 and 8 directly for their own failures; a new place must avoid
// these too.
constexpr unsigned int kQN_PLACE_SANS_PILOTE = 6;

// One engine option bit and the driver bit it becomes. The engine side is 64 bits wide because the
// query options are.
struct STQN_Option {
  u64 nMoteur;
  u32 nPilote;
};
// For example, options 0x2042 give 0x8 | 0x2 | 0x100 = 0x10A.
constexpr STQN_Option gstQN_Options[] = {
    {0x2, 0x2},         {0x4, 0x4},   {0x2000, 0x8},    {0x40000000, 0x10},
    {0x20, 0x20},       {0x10000000, 0x40}, {0x40, 0x100}, {0x800000, 0x200},
};

struct STQN_Drapeau {
  u32 nMoteur;
  u32 nPilote;
};
// The 0x100 row adds to the bit kept by the mask below: flag 0x100 comes out as 0x100100.
constexpr STQN_Drapeau gstQN_Drapeaux[] = {
    {0x4000, 0x8000},    {0x100000, 0x10000}, {0x1000000, 0x20},   {0x8000000, 0x20000},
    {0x80000000, 0x4000}, {0x200000, 0x40000}, {0x400000, 0x80000}, {0x100, 0x100000},
};
constexpr u32 kQN_DRAPEAUX_GARDES = 0x3FC0;  // 0x40 to 0x2000

// Never returns. A null text or connection is replaced by an empty string, so the debug message
// can be formatted even when the failure is the lack of a connection.
[[noreturn]] void QN_xFatal(const CNAQBConnectionDescription* pclConnexion, const wchar_t* pszTexte,
                            unsigned int nPlace) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, CQueryNative::kSOURCE, nPlace);
  cl.AddDebugMessagePrintf(L"native query <%ls> on connection <%ls>", pszTexte != nullptr ? pszTexte : L"",
                           pclConnexion != nullptr ? pclConnexion->pszGetName() : L"");
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  throw cl;
}

// An engine error passes; anything else is the native fatal error.
template <class F>
void QN_xAppel(const CNAQBConnectionDescription* pclConnexion, const wchar_t* pszTexte, unsigned int nPlace, F&& f) {
  // The engine error must be caught first, or the general handler would replace its code and
  // message. A std::bad_alloc, for instance, takes the second path.
  try {
    f();
  } catch (const CXError&) {
    // A bare throw keeps the error's real type, which throwing a copy as CXError would cut down.
    throw;
  } catch (...) {
    QN_xFatal(pclConnexion, pszTexte, nPlace);
  }
}

// The driver of the connection's provider, given back at the end of the
// scope unless kept.
class CQN_Pilote {
 public:
  explicit CQN_Pilote(const CNAQBConnectionDescription* pclConnexion) {
    // Throwing here is harmless to the count: the destructor does not run for an object whose
    // constructor failed, and no driver has been taken yet.
    if (gpclQBManager == nullptr || pclConnexion == nullptr)
      QN_xFatal(pclConnexion, L"", kQN_PLACE_SANS_PILOTE);
    m_pi = gpclQBManager->clGetDrivers().xpiGetDriver(
        CHashNativeDriver::nGetNumNativeDll(pclConnexion->eGetProvider()));
  }
  ~CQN_Pilote() {
    if (m_pi != nullptr && gpclQBManager != nullptr) gpclQBManager->clGetDrivers().ReleaseDriver(m_pi);
  }
  // A copy would give the same driver back twice.
  CQN_Pilote(const CQN_Pilote&) = delete;
  CQN_Pilote& operator=(const CQN_Pilote&) = delete;
  INADriver* pi() const { return m_pi; }
  // Passes the duty of giving the driver back to the caller. From then on pi() answers null and
  // the destructor does nothing.
  INADriver* piGarde() {
    INADriver* pi = m_pi;
    m_pi = nullptr;
    return pi;
  }

 private:
  INADriver* m_pi = nullptr;
};

// The query's parameter set handed to the driver (operation 29).
CQueryParametersValue* QN_xDonneParametres(INADriver* piDriver, const INAContext* pst, CTableManager* pclTM,
                                           const wchar_t* pszNom, CNAQBConnectionDescription* pclConnexion) {
  // The set is found by the query's text, or by its name when prepared, so both callers must pass
  // the same string here as to the execution.
  CQueryParametersValue* pclParametres = pclTM->xpclGetQueryParameterValue(pszNom, true);
  if (!piDriver->bSetQueryParameters(pst, pclConnexion, pclParametres))
    CTableNative::_gxThrowError(piDriver->piGetLastError(), pclConnexion, CQueryNative::kSOURCE,
                                kQN_PLACE_REFUS_PARAMETRES);
  return pclParametres;
}

}  // namespace

// ---- Conversions.

u32 CNAQBConvertConst::nConvertQBNA_QueryOptions(u64 nOptions) {
  // The result is built in a word of its own because the two sides reuse the same bits: engine
  // 0x10000000 becomes 0x40, while engine 0x40 becomes 0x100. Converting in place could translate
  // a bit twice.
  u32 n = 0;
  for (const STQN_Option& st : gstQN_Options) {
    if ((nOptions & st.nMoteur) != 0) n |= st.nPilote;
  }
  return n;
}

// Flags 0x4148 show the three parts: the mask keeps 0x140, the table adds 0x8000 for 0x4000 and
// 0x100000 for 0x100, giving 0x108140, and 0x8 sets the direction to 1.
void CNAQBConvertConst::ConvertQBNA_eHPARSEMODE(u32 nFlags, u32* pnParseFlags, int* peDirection) {
  if (pnParseFlags != nullptr) {
    u32 n = nFlags & kQN_DRAPEAUX_GARDES;
    for (const STQN_Drapeau& st : gstQN_Drapeaux) {
      if ((nFlags & st.nMoteur) != 0) n |= st.nPilote;
    }
    *pnParseFlags = n;
  }
  if (peDirection != nullptr) {
    *peDirection = (nFlags & 0x8) != 0 ? 1 : (nFlags & 0x10) != 0 ? 2 : (nFlags & 0x20) != 0 ? 3 : 0;
  }
}

// ---- The execution descriptor.

CNAQueryExecution::CNAQueryExecution(const IQueryExecution* pi) : m_piExecution(pi) {
  // The parse flags are computed once, here; the other answers are asked of the control at each
  // call. Without a control they stay 0.
  if (pi != nullptr) CNAQBConvertConst::ConvertQBNA_eHPARSEMODE(pi->dwGetFlags(), &m_nParseFlags, nullptr);
}
const wchar_t* CNAQueryExecution::pszGetTableName() const {
  return m_piExecution != nullptr ? m_piExecution->pszGetTableName() : nullptr;
}
bool CNAQueryExecution::bReinitExistingTable() const {
  return m_piExecution != nullptr && m_piExecution->bReinitExistingTable();
}
unsigned int CNAQueryExecution::dwGetFlags() const {
  // These are the engine's flags untranslated; the driver's form comes from nGetParseFlags.
  return m_piExecution != nullptr ? m_piExecution->dwGetFlags() : 0;
}
const wchar_t* CNAQueryExecution::pszGetParseItem() const {
  return m_piExecution != nullptr ? m_piExecution->pszGetParseItem() : nullptr;
}

// ---- The table of the rows.

CQueryNative::CQueryNative(const wchar_t* pszNom, int eMode, int eLockMethod)
    : CTableNative(pszNom, eMode, eLockMethod) {}

bool CQueryNative::bSerializeInfos(CDataAccess* pclAccess, CVJBuffer* pclBuffer, u32 nNumero) {
  const i64 llNombre = xllHNbEnr(pclAccess, 1, 0);
  const u32 nNombre = static_cast<u32>(llNombre);
  // Zeroing the block provides its last eight bytes, which nothing below writes.
  u8 ab[kINFOS_TAILLE] = {};
  ab[0] = kINFOS_GENRE;
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first, whatever the machine: a count of 300 (0x12C) is written as 2C 01 00 00
    // from byte 5.
    ab[1 + i] = static_cast<u8>(nNumero >> (8 * i));
    ab[5 + i] = static_cast<u8>(nNombre >> (8 * i));
  }
  pclBuffer->Set(ab, kINFOS_TAILLE);
  return true;
}

// Ownership moves in steps: the driver belongs to clPilote and the rows to clResultat until
// _xInitNative, then both belong to the table, and the table's one reference goes to the caller.
CQueryNative* CQueryNative::xExecuteQuery(u32 n, CTableManager* pclTM, const wchar_t* pszTexte,
                                          CNAQBConnectionDescription* pclConnexion, u64 nOptions,
                                          ISQLParserInformation* piInfoParseur, const IQueryExecution* piExecution) {
  INAContext stContexte;
  stContexte.nIdContexte = pclTM != nullptr ? pclTM->nGetIdContexte() : 0;
  stContexte.nIdAccesNatif = n;
  CQN_Pilote clPilote(pclConnexion);
  INADriver* piDriver = clPilote.pi();
  const u32 nOptionsPilote = CNAQBConvertConst::nConvertQBNA_QueryOptions(nOptions);
  const int nVersion = piDriver->nGetVersion();
  // Tested before anything reaches the driver. A version 7 driver is refused only when this option
  // is asked; otherwise it runs the query without the parameter step.
  if ((nOptions & kOPT_VERSION_8) != 0 && nVersion < kVERSION_PARAMETRES)
    xThrowError(kSOURCE, kQN_PLACE_VERSION, kERREUR_VERSION, pclConnexion->pszGetName());
  INAQueryResult* piResultat = nullptr;
  CQueryParametersValue* pclParametres = nullptr;
  QN_xAppel(pclConnexion, pszTexte, kQN_PLACE_TEXTE, [&] {
    if (nVersion >= kVERSION_PARAMETRES)
      pclParametres = QN_xDonneParametres(piDriver, &stContexte, pclTM, pszTexte, pclConnexion);
    bool bFait = false;
    // A driver of version 8 to 12 gets the plain call even when a control is given, as does a
    // newer one when there is none.
    if (piExecution != nullptr && nVersion >= kVERSION_EXECUTION) {
      CNAQueryExecution clExecution(piExecution);
      bFait = piDriver->bExecuteQueryEx(&piResultat, &stContexte, pszTexte, pclConnexion, piInfoParseur,
                                        nOptionsPilote, &clExecution);
    } else {
      bFait = piDriver->bExecuteQuery(&piResultat, &stContexte, pszTexte, pclConnexion, piInfoParseur,
                                      nOptionsPilote);
    }
    if (!bFait) {
      // A refused call may still have produced a result. It is released before the throw, since no
      // owner has been set up for it yet.
      if (piResultat != nullptr) piResultat->Release();
      piResultat = nullptr;
      _gxThrowError(piDriver->piGetLastError(), pclConnexion, kSOURCE, kQN_PLACE_REFUS_EXECUTION);
    }
    // The set is tied to the connection and the query number after the driver has accepted the
    // query, so a refusal leaves these two as they were.
    if (pclParametres != nullptr) {
      pclParametres->SetConnection(pclConnexion);
      pclParametres->SetNativeQueryId(n);
    }
  });
  // A statement without rows: nothing more (the driver goes back).
  if (piResultat == nullptr) return nullptr;
  // Declared after clPilote, so it is destroyed before it: on a failure ahead of the table's
  // creation the rows are released while their driver is still held.
  std::unique_ptr<INAQueryResult, void (*)(INAQueryResult*)> clResultat(piResultat,
                                                                         [](INAQueryResult* pi) { pi->Release(); });
  // What these three point to is owed a release if something throws. Each of the first two is
  // nulled as soon as it is released, so the handler below does not release it again.
  INADataSourceDescription* piSource = nullptr;
  CTableDesc* pclDesc = nullptr;
  CQueryNative* pclTable = nullptr;
  try {
    QN_xAppel(pclConnexion, pszTexte, kQN_PLACE_TEXTE, [&] {
      piSource = piResultat->piGetDataSourceDescription();
      if (piSource == nullptr) QN_xFatal(pclConnexion, pszTexte, kQN_PLACE_TEXTE);
      pclDesc = CTableDesc::xpclGetTableDesc(piSource, pclConnexion, nullptr);
    });
    piSource->nExternalRelease();
    piSource = nullptr;
    pclTable = new CQueryNative(pszTexte, CTableDisk::kMODE_MULTI, 0);
    // This is the reference the caller receives, and the one the handler drops on failure.
    pclTable->_AddRefQBManager(0);
    // Both holders are emptied to make the arguments, so after this line clPilote and clResultat
    // release nothing.
    pclTable->_xInitNative(pclDesc, pclConnexion, clPilote.piGarde(), clResultat.release());
    pclDesc->dwRelease();
    pclDesc = nullptr;
    // Read through the raw pointer, as clResultat is empty by now; the table keeps the rows alive.
    const wchar_t* pszParcours = piResultat->pszGetBestParseItem();
    if (pszParcours != nullptr && *pszParcours != 0)
      pclTable->m_pclParcours = pclTable->pclGetTableDesc()->pclGetItem(pszParcours);
  } catch (...) {
    if (piSource != nullptr) piSource->nExternalRelease();
    if (pclDesc != nullptr) pclDesc->dwRelease();
    // The table gives back the driver and the rows it holds.
    if (pclTable != nullptr) pclTable->dwReleaseQBManager(0);
    throw;
  }
  return pclTable;
}

// The null result slot tells the driver that no rows are wanted, so no table is made and the
// driver goes back when the scope ends, on success or failure.
void CQueryNative::xExecutePreparedQuery(u32 n, CTableManager* pclTM, const wchar_t* pszNom,
                                         CNAQBConnectionDescription* pclConnexion, u64 nOptions) {
  INAContext stContexte;
  stContexte.nIdContexte = pclTM != nullptr ? pclTM->nGetIdContexte() : 0;
  stContexte.nIdAccesNatif = n;
  CQN_Pilote clPilote(pclConnexion);
  INADriver* piDriver = clPilote.pi();
  QN_xAppel(pclConnexion, pszNom, kQN_PLACE_PREPAREE, [&] {
    // The values must be with the driver before it executes, as the execution itself receives just
    // the name.
    QN_xDonneParametres(piDriver, &stContexte, pclTM, pszNom, pclConnexion);
    if (!piDriver->bExecuteQuery(nullptr, &stContexte, pszNom, pclConnexion, nullptr,
                                 CNAQBConvertConst::nConvertQBNA_QueryOptions(nOptions)))
      _gxThrowError(piDriver->piGetLastError(), pclConnexion, kSOURCE, kQN_PLACE_REFUS_EXECUTION);
  });
}

// ---- The access to the rows.

CQueryAccessNative::CQueryAccessNative(const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                                       CContext* pclContexte, int nCacheMode)
    : CTableAccessNative(pszNom, pclParametres, pclContexte, nCacheMode) {}

// Terminating twice is allowed: _vTerminate returns at once if it has already run.
CQueryAccessNative::~CQueryAccessNative() { CQueryAccessNative::_vTerminate(); }

void CQueryAccessNative::xInit(u32 nId, CQueryNative* pclTable) {
  // Set before the binding, so vdwGetNativeAccessId already answers the right number while it
  // runs.
  m_nIdNatif = nId;
  vxConstructor(pclTable, 0);
}

void CQueryAccessNative::_xHOuvre(int eAcces, u64 /*nOptions*/, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  SetAccess(static_cast<IXStream::eACCESS>(eAcces));
  // A null password skips this step, whereas an empty one is still passed on.
  if (pszPassword != nullptr) xHPasse(pszPassword);
  CTable* pclTable = pclGetTable();
  if (pclTable == nullptr) xThrowError(CQueryNative::kSOURCE, 7, kQB_ERREUR_GPF);
  pclTable->xHOuvre(this, static_cast<IXStream::eACCESS>(eAcces), pszPassword, 0);
}

void CQueryAccessNative::xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) {
  if (pszItem == nullptr || *pszItem == 0) {
    // If the table is missing or not native, or has no browse item, the name and options go to the
    // base unchanged.
    const auto* pclTable = dynamic_cast<const CTableNative*>(pclGetTable());
    const CItem* pclParcours = pclTable != nullptr ? pclTable->pclGetDesignatedKey() : nullptr;
    if (pclParcours != nullptr) {
      pszItem = pclParcours->pszGetName();
      nOptions |= kOPT_PARCOURS_PILOTE;
    }
  }
  CTableAccessNative::xHLitxxx(pszItem, eDirection, nNombre, nOptions);
}

// The section is held for the whole read, so two threads asking at once do not both build the
// table.
CTableMemory* CQueryAccessNative::pclGetMemoryTable() {
  CDataAccess::CSection cs(this);
  if (m_pclMemoire != nullptr) return m_pclMemoire;
  CTable* pclTable = pclGetTable();
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclTable == nullptr || pclDesc == nullptr) xThrowError(CQueryNative::kSOURCE, 8, kQB_ERREUR_GPF);
  auto* pclMemoire = new CTableMemory(pclDesc->pszGetLogicalName(), nGetContextID());
  pclMemoire->_AddRefQBManager(0);
  CRecordQB* pclSauve = nullptr;
  try {
    pclMemoire->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    // Reading the rows overwrites the current record, so its content is copied aside first. With
    // no current record there is nothing to put back.
    if (CRecord* pclCourant = vpclGetCurrentRecord(); pclCourant != nullptr) {
      pclSauve = pclTable->vxpclNewDefaultRecord(0);
      if (pclSauve != nullptr) pclSauve->vxClone(pclCourant, 7);
    }
    try {
      // The null name sends these reads to the browse item. The end shows either as the outside
      // state or as an EOF exception, and both are a normal finish; an empty result gives an empty
      // table.
      xHLitxxx(nullptr, 0, 1, 1);
      while (!bGetHEnDehors()) {
        pclMemoire->xHAjoute(this, 0);
        xHLitxxx(nullptr, 2, 1, 1);
      }
    } catch (const CXException_EOF&) {
    }
    if (pclSauve != nullptr) {
      if (auto* pclCourant = dynamic_cast<CRecordQB*>(vpclGetCurrentRecord()); pclCourant != nullptr)
        pclCourant->vxClone(pclSauve, 7);
      pclSauve->dwRelease();
      // Nulled so that a later throw would not release the copy a second time.
      pclSauve = nullptr;
    }
  } catch (...) {
    if (pclSauve != nullptr) pclSauve->dwRelease();
    pclMemoire->dwReleaseQBManager(0);
    throw;
  }
  // Stored last: after a failure the field is still null and the next call starts again.
  m_pclMemoire = pclMemoire;
  return m_pclMemoire;
}

CQueryAccessNative* CQueryAccessNative::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                         ICopyContextInfo* piInfo, u32 nOptions) const {
  return _pclCopie(new CQueryAccessNative(), pclContexte, this, pclCopies, piInfo, nOptions);
}

void CQueryAccessNative::vxCopyContext(CContext* pclContexte, const CQueryAccessNative* pclSource,
                                       CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  // The number is the one field of this class carried over; the copy makes its own memory table if
  // asked for one.
  CTableAccessNative::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  // The memory table stays the original's.
  m_nIdNatif = pclSource->m_nIdNatif;
}

void CQueryAccessNative::_vTerminate() {
  if (bTerminated()) return;
  CTableAccessNative::_vTerminate();
  // Drops the reference taken when the memory table was built.
  if (m_pclMemoire != nullptr) {
    m_pclMemoire->dwReleaseQBManager(0);
    m_pclMemoire = nullptr;
  }
}

}  // namespace vj
