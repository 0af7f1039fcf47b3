// The language's writes through the engine context: add, modify, write at
// a number, save, delete, cross out, the reset of the record buffer, the
// copies of a record between files and the special settings. Each runs in
// the operation skeleton: its options are checked before any file opens,
// its access is found for writing, and the file's triggers run around the
// write itself, which is the data access's.
#include <cwchar>
#include <mutex>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableAccessNative.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXE_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXE_SOURCE = 3;
constexpr unsigned int kCTXE_NUMERO = 13;
constexpr unsigned int kCTXE_DECLENCHEUR = 30;
constexpr unsigned int kCTXE_ORIGINAUX = 27;
constexpr unsigned int kCTXE_SOURCE_ACCES = 31;
// The status of a table that the first special kind sets.
constexpr int kCTXE_STATUT_SPECIAL = 18;
// The copy: the option removed first, and the one the context adds.
constexpr u32 kCTXE_COPIE_RETIREE = 0x1000;
constexpr u32 kCTXE_COPIE_CONTEXTE = 0x80000000u;
// What a caller may ask of a copy. The context's own bit is added after this check.
constexpr u32 kCTXE_COPIE_ACCEPTEES = CRecordItemsCopier::kOPTION_RAZ | CRecordItemsCopier::kOPTION_IDAUTO;
// The kinds of the special settings.
constexpr int kCTXE_SPECIAL_STATUT = 0x1;
constexpr int kCTXE_SPECIAL_DEBOGUEUR = 0x2;
constexpr int kCTXE_SPECIAL_CACHE = 0x8;
constexpr int kCTXE_SPECIAL_ACCEPTES = 0x1 | 0x2 | 0x8 | 0x10;

// Two options that exclude each other, and the reference of their error.
struct STCtxEPaire {
  // Both are masks: the pair clashes as soon as one bit of each is present.
  u64 nA;
  u64 nB;
  unsigned int nReference;
};

// The options without the default marker; 72302 (reference nBit) for a bit
// outside nAcceptees, then 72312 for the first pair found together.
template <std::size_t N>
u64 CtxE_xnCheck(u64 nOptions, u64 nAcceptees, unsigned int nBit, const STCtxEPaire (&tabPaires)[N]) {
  // The marker goes first, otherwise it would itself be judged against the accepted bits.
  nOptions &= ~static_cast<u64>(CContext::kOPTION_DEFAUT);
  if ((nOptions & ~nAcceptees) != 0) xThrowError(kCTXE_SOURCE_OPTIONS, nBit, 72302u);
  // The order of the table decides which clash is reported: a modification with 0x700 breaks three
  // pairs, and reference 36, the first listed, is the one raised.
  for (const STCtxEPaire& st : tabPaires) {
    if ((nOptions & st.nA) != 0 && (nOptions & st.nB) != 0) xThrowError(kCTXE_SOURCE_OPTIONS, st.nReference, 72312u);
  }
  return nOptions;
}

void CtxE_xCheckNumero(i64 nNumero) {
  // Zero passes: it designates the current record. A negative number is put as text into the
  // error.
  if (nNumero < 0) xThrowError(kCTXE_SOURCE, kCTXE_NUMERO, 72304u, std::to_wstring(nNumero).c_str());
}

bool CtxE_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The table access of a write that only tables answer.
CTableAccess* CtxE_xpclTable(CDataAccess* pcl, unsigned int nPlace) {
  // An access that is no table gives null here and ends in an error; nPlace tells the callers
  // apart, 1 for bHEcrit and 2 for bHRaye.
  CTableAccess* pclTable = pcl->vpclCastToTableAccess();
  if (pclTable == nullptr) xThrowError(kCTXE_SOURCE_ACCES, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

// Joined to the options once they are checked, just before the data access receives them.
constexpr u64 kCTXE_LANGAGE = CContext::kOPTION_APPEL_LANGAGE;

}  // namespace

// ---- Options.

u64 CContext::xnCheckOptionsAjout(u64 nOptions) {
  // Kept on 64 bits because one accepted option, 0x100000000000, lies above the low half. 0x200 is
  // not accepted: it fails with reference 22, while 0x500 fails as a pair with reference 5.
  static constexpr STCtxEPaire kPaires[] = {{0x100, 0x400, 5}, {0x8000, 0x20000, 53}, {0x10000, 0x40000, 54}};
  constexpr u64 kAcceptees =
      0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400 | 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x100000000000ull;
  return CtxE_xnCheck(nOptions, kAcceptees, 22, kPaires);
}

// Takes 0x200 and 0x10000000, which an addition refuses. Of 0x100, 0x200 and 0x400 at most one may
// be given, hence three pairs to cover the combinations.
u32 CContext::xnCheckOptionsModification(u32 nOptions) {
  static constexpr STCtxEPaire kPaires[] = {{0x100, 0x400, 36},     {0x100, 0x200, 37},     {0x400, 0x200, 38},
                                            {0x8000, 0x20000, 60}, {0x10000, 0x40000, 55}};
  constexpr u64 kAcceptees =
      0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400 | 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x10000000;
  return static_cast<u32>(CtxE_xnCheck(nOptions, kAcceptees, 25, kPaires));
}

// Narrower than a modification: 0x40, for example, passes there and is refused here with reference
// 26.
u32 CContext::xnCheckOptionsEcriture(u32 nOptions) {
  static constexpr STCtxEPaire kPaires[] = {{0x100, 0x400, 39}, {0x100, 0x200, 40}, {0x400, 0x200, 41}};
  constexpr u64 kAcceptees = 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400;
  return static_cast<u32>(CtxE_xnCheck(nOptions, kAcceptees, 26, kPaires));
}

// An unknown bit raises reference 25, as it does for a modification and a cross-out; only the
// reference of the pair, 59, is this method's own.
u32 CContext::xnCheckOptionsSuppression(u32 nOptions) {
  static constexpr STCtxEPaire kPaires[] = {{0x10000, 0x40000, 59}};
  return static_cast<u32>(CtxE_xnCheck(nOptions, 0x10000 | 0x40000 | 0x10000000, 25, kPaires));
}

// Unlike a deletion it takes 0x8, 0x10 and 0x20, but refuses 0x10000000.
u32 CContext::xnCheckOptionsRayure(u32 nOptions) {
  static constexpr STCtxEPaire kPaires[] = {{0x10000, 0x40000, 57}};
  return static_cast<u32>(CtxE_xnCheck(nOptions, 0x8 | 0x10 | 0x20 | 0x10000 | 0x40000, 25, kPaires));
}

// ---- The write between its triggers.

bool CContext::__xbDecisionTrigger(const wchar_t* pszFichier) {
  // Reads the answer a trigger's procedure left in the shared variables. True lets the write go
  // on, false cancels it without error, and a failure answer throws 72606.
  u32 nDecision = 0;
  {
    std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
    nDecision = m_stVariablesQB.n3;
    // Consumed under the same lock as the read, so one answer serves one write. Any other value is
    // left in place.
    if (nDecision == kDECISION_ANNULE || nDecision == kDECISION_ECHEC) m_stVariablesQB.n3 = 0;
  }
  // Thrown after the block has released the lock.
  if (nDecision == kDECISION_ECHEC) xThrowError(kCTXE_SOURCE, kCTXE_DECLENCHEUR, 72606u, pszFichier);
  return nDecision != kDECISION_ANNULE;
}

// Finds out what the procedure did to the access. Null means it is gone; otherwise it is reopened
// for reading and writing if need be.
CDataAccess* CContext::xpclAccesApresTrigger(CDataAccess* pclAcces) {
  // Must come before any call on pclAcces, which may no longer exist.
  if (!m_clTableManager.bDataAccessValide(pclAcces)) return nullptr;
  if (pclAcces->vbNeedOpen(IXStream::ACCESS_LECTURE_ECRITURE, true)) __xAutoOpen(pclAcces, true);
  return pclAcces;
}

// Also drops the pointer kept in the call's state, so that nothing later in the operation uses a
// released access.
CDataAccess* CContext::__xpclAccesApresTrigger(STAppel& st, CDataAccess* pclAcces) {
  CDataAccess* pcl = xpclAccesApresTrigger(pclAcces);
  if (pcl == nullptr) st.pclAcces = nullptr;
  return pcl;
}

template <class F>
void CContext::__xEcritureDeclenchee(STAppel& st, unsigned int nTrigger, bool bToujours, i64* pnNumero,
                                     F&& fnEcrit) {
  // Stays null if the lookup itself throws; the handler below then has no access to examine.
  CDataAccess* pclAcces = nullptr;
  bool bTriggerLance = false;
  try {
    pclAcces = xpclAccesAppel(st, eOPENTIME_ECRITURE);
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    // A cross-out forces the triggers. The other writes need the context's switch, and skip them
    // for a file whose description marks it as a transaction file.
    const bool bTriggers = bToujours || (m_bGereTrigger && (pclDesc == nullptr || !pclDesc->bGetTransactionFile()));
    if (!bTriggers) {
      // Without triggers the shared decision is neither read nor reset.
      fnEcrit(pclAcces);
    } else {
      // A procedure may close the file or let its access go: the write
      // then reopens it, or fails (its buffer went with the access).
      bTriggerLance = true;  // a procedure may run: true until none did
      // True means that a procedure ran, and only then can the access have changed. If the call
      // throws, the flag set above makes the handler check the pointer.
      if (pclAcces->xbExecuteTrigger(this, nTrigger, CTrigger::ePOSITION_AVANT)) {
        pclAcces = __xpclAccesApresTrigger(st, pclAcces);
      } else {
        // No procedure ran, so a failure of the write alone does not call the access into
        // question.
        bTriggerLance = false;
      }
      const wchar_t* pszFichier =
          pclAcces != nullptr ? pclAcces->pszGetName() : (st.pszTable != nullptr ? st.pszTable : L"");
      // The answer is read before a lost access is reported: a procedure that closes the file and
      // cancels causes no error, while one that closes it and lets the write go on gets 72606.
      if (__xbDecisionTrigger(pszFichier)) {
        if (pclAcces == nullptr) xThrowError(kCTXE_SOURCE, kCTXE_DECLENCHEUR, 72606u, pszFichier);
        fnEcrit(pclAcces);
        // Set again before the second trigger, which may release the access and then throw.
        bTriggerLance = true;
        if (pclAcces->xbExecuteTrigger(this, nTrigger, CTrigger::ePOSITION_APRES) &&
            !m_clTableManager.bDataAccessValide(pclAcces)) {
          // The write is done, so a lost access is no error here: the pointers are dropped and the
          // end of the method works without it.
          pclAcces = nullptr;
          st.pclAcces = nullptr;
        }
      }
    }
    // Reached after a cancelled write too. A failure goes to the handler instead, which leaves the
    // mark alone.
    if (pclAcces != nullptr) pclAcces->ClearNewRecordMark();
    SetQB55RecordVar(pclAcces);
  } catch (...) {
    // A trigger's procedure may have let the access go before failing.
    const bool bVerifie = bTriggerLance || (pnNumero != nullptr && *pnNumero == 0);
    if (pclAcces != nullptr && bVerifie && !m_clTableManager.bDataAccessValide(pclAcces)) {
      pclAcces = nullptr;
      st.pclAcces = nullptr;
    }
    SetQB55RecordVar(pclAcces);
    // A retry the assistance asks for works on the record that was current
    // at the failure, not on whatever record 0 designates then.
    if (pnNumero != nullptr && *pnNumero == 0 && pclAcces != nullptr) {
      // For example, a write at 0 that fails while record 42 is current changes the caller's
      // number to 42. With no current record, or an answer of -1, the 0 stays.
      const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
      const i64 nCourant = pclCourant != nullptr ? pclAcces->vllGetOriginalRecNum(pclCourant) : -1;
      if (nCourant != -1) *pnNumero = nCourant;
    }
    // Rethrown so that the operation skeleton still sees the error and decides what follows.
    throw;
  }
}

// The common path of the writes at a record number: options and number are checked, then the
// triggers run around pfn. A plain function pointer is enough because the callers' lambdas capture
// nothing.
bool CContext::__bEcritureNumero(const wchar_t* pszFichier, i64 llNumero, u64 nOptions, unsigned int nTrigger,
                                 void (*pfn)(CDataAccess*, i64, u64), bool bToujours) {
  STAppel st;
  st.pszTable = pszFichier;
  // Kept outside the lambda: when the skeleton runs it again, the number corrected by the failed
  // pass is still there.
  i64 nNumero = llNumero;
  return bOperation(st, [&](STAppel& stAppel) {
    u64 nVerifiees = 0;
    // Each write has its own set of options; a cross-out is the default case. The narrowing to 32
    // bits loses nothing, as the callers pass unsigned int values.
    switch (nTrigger) {
      case kTRIGGER_MODIFICATION: nVerifiees = xnCheckOptionsModification(static_cast<u32>(nOptions)); break;
      case kTRIGGER_ECRITURE: nVerifiees = xnCheckOptionsEcriture(static_cast<u32>(nOptions)); break;
      case kTRIGGER_SUPPRESSION: nVerifiees = xnCheckOptionsSuppression(static_cast<u32>(nOptions)); break;
      default: nVerifiees = xnCheckOptionsRayure(static_cast<u32>(nOptions)); break;
    }
    CtxE_xCheckNumero(nNumero);
    // The lambda holds the number by reference and reads it when the write takes place; the helper
    // receives its address to correct it after a failure.
    __xEcritureDeclenchee(stAppel, nTrigger, bToujours, &nNumero,
                          [&](CDataAccess* pcl) { pfn(pcl, nNumero, nVerifiees | kCTXE_LANGAGE); });
    return true;
  });
}

// ---- The writes.

bool CContext::bHAjoute(const wchar_t* pszFichier, unsigned int nOptions) { return bHAjouteEx(pszFichier, nOptions); }

// An addition has no record number, so the helper gets null and has none to correct on failure.
// Options stay on 64 bits down to the data access.
bool CContext::bHAjouteEx(const wchar_t* pszFichier, unsigned long long nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const u64 nVerifiees = xnCheckOptionsAjout(nOptions);
    __xEcritureDeclenchee(stAppel, kTRIGGER_AJOUT, false, nullptr,
                          [&](CDataAccess* pcl) { pcl->xHAjoute(nVerifiees | kCTXE_LANGAGE, nullptr, nullptr); });
    return true;
  });
}

bool CContext::bHModifie(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  return bHModifieEx(pszFichier, llNumero, nOptions);
}

// The data access does the modification itself; unlike bHEcrit and bHRaye, no table access is
// demanded.
bool CContext::bHModifieEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  return __bEcritureNumero(
      pszFichier, llNumero, nOptions, kTRIGGER_MODIFICATION,
      [](CDataAccess* pcl, i64 n, u64 nOpt) { pcl->xHModifie(n, nOpt, nullptr); }, false);
}

// The cast is inside the write function, so it takes place after the first trigger: an access that
// is no table fails only then.
bool CContext::bHEcrit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  return __bEcritureNumero(
      pszFichier, llNumero, nOptions, kTRIGGER_ECRITURE,
      [](CDataAccess* pcl, i64 n, u64 nOpt) { CtxE_xpclTable(pcl, 1)->xHEcrit(n, nOpt); }, false);
}

// Same path as bHSupprimeEx with no option set.
bool CContext::bHSupprime(const wchar_t* pszFichier, long long llNumero) {
  return __bEcritureNumero(
      pszFichier, llNumero, 0, kTRIGGER_SUPPRESSION,
      [](CDataAccess* pcl, i64 n, u64 nOpt) { pcl->vxHSupprime(n, nOpt); }, false);
}

bool CContext::bHSupprimeEx(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  return __bEcritureNumero(
      pszFichier, llNumero, nOptions, kTRIGGER_SUPPRESSION,
      [](CDataAccess* pcl, i64 n, u64 nOpt) { pcl->vxHSupprime(n, nOpt); }, false);
}

bool CContext::bHRaye(const wchar_t* pszFichier, long long llNumero, unsigned int nOptions) {
  // The triggers of a cross-out run whatever the switch; their answer is
  // read and set back as for the other writes, so that a cancel meant for
  // this cross-out never reaches the next write.
  return __bEcritureNumero(
      pszFichier, llNumero, nOptions, kTRIGGER_RAYURE,
      [](CDataAccess* pcl, i64 n, u64 nOpt) { CtxE_xpclTable(pcl, 2)->xHRaye(n, nOpt); }, true);
}

// Adds or modifies according to the new-record mark of the access. The choice is made before the
// triggers, which are therefore those of an addition or of a modification.
bool CContext::bHEnregistre(const wchar_t* pszFichier, unsigned long long nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    // The high half passes unchecked; the low one is checked as a
    // modification's.
    const u64 nVerifiees =
        (nOptions & 0xFFFFFFFF00000000ull) | xnCheckOptionsModification(static_cast<u32>(nOptions));
    // The mark lives on the access, so the access is needed before the kind of write is known.
    // Options have been checked by then, and a refused one opens no file.
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    if (pclAcces->bNewRecord()) {
      // The options were checked as a modification's even here: 0x200, which bHAjouteEx refuses,
      // gets through. With 0x100000000010, the high bit is kept as it came and only 0x10 is
      // checked.
      __xEcritureDeclenchee(stAppel, kTRIGGER_AJOUT, false, nullptr,
                            [&](CDataAccess* pcl) { pcl->xHAjoute(nVerifiees | kCTXE_LANGAGE, nullptr, nullptr); });
    } else {
      // Record 0, the current one. No number is handed to the helper, so a repeated pass works
      // again on whatever record is current then.
      __xEcritureDeclenchee(stAppel, kTRIGGER_MODIFICATION, false, nullptr,
                            [&](CDataAccess* pcl) { pcl->xHModifie(0, nVerifiees | kCTXE_LANGAGE, nullptr); });
    }
    return true;
  });
}

bool CContext::bHRAZ(const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    // Opened for reading only: the reset touches the record buffer, not the file, and no trigger
    // runs.
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // A null or empty list means all the items.
    pclAcces->vxHRAZ(CtxE_bVide(pszRubriques) ? L"*" : pszRubriques, 0, nullptr);
    return true;
  });
}

// ---- Copies of a record.

bool CContext::bHCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, void* pRubriquesDestination,
                            void* pRubriquesSource, int nOptions) {
  // The destination is the file given to the operation; the source is known only to the lambda.
  STAppel st;
  st.pszTable = pszDestination;
  return bOperation(st, [&](STAppel&) {
    // 0x1000 is dropped silently where another unknown option is an error: 0x1000 alone is the
    // same as no option.
    const u32 nVerifiees = static_cast<u32>(nOptions) & ~kCTXE_COPIE_RETIREE;
    if ((nVerifiees & ~kCTXE_COPIE_ACCEPTEES) != 0) xThrowError(kCTXE_SOURCE_OPTIONS, 21, 72302u);
    // Neither access becomes the last used one.
    CDataAccess* pclDestination =
        xpclGetUserDataAccess(pszDestination, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    CDataAccess* pclSource = xpclGetUserDataAccess(pszSource, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    // The item lists arrive untyped and are read as wide strings, destination first. The files are
    // not opened by the lookups above.
    CRecordItemsCopier::xCopyRecordItems(pclDestination, pclSource, nullptr,
                                         static_cast<const wchar_t*>(pRubriquesDestination),
                                         static_cast<const wchar_t*>(pRubriquesSource),
                                         nVerifiees | kCTXE_COPIE_CONTEXTE);
    return true;
  });
}

// Copies between two accesses of the same original file, and turns a failure into a small code for
// the caller besides the error itself.
bool CContext::bHCopieEnreg_55(int* pnCode, const wchar_t* pszDestination, const wchar_t* pszSource,
                               bool bIdentifiants) {
  STAppel st;
  st.pszTable = pszDestination;
  return bOperation(st, [&](STAppel&) {
    // Tells which lookup failed. Declared inside the lambda, it starts from false again on each
    // pass.
    bool bDestination = false;
    try {
      if (pnCode != nullptr) *pnCode = 0;
      const u32 nOptions = bIdentifiants ? CRecordItemsCopier::kOPTION_IDAUTO : 0;
      CDataAccess* pclDestination =
          xpclGetUserDataAccess(pszDestination, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
      bDestination = true;
      CDataAccess* pclSource = xpclGetUserDataAccess(pszSource, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
      const wchar_t* pszNomDestination = pclDestination->pszGetName();
      const wchar_t* pszNomSource = pclSource->pszGetName();
      // Original names are compared, not the names in use, so two different names pass if they
      // lead to the same original.
      if (QBMISC_sNomCompare(m_clTableManager.pszGetOriginalName(pszNomDestination)) !=
          QBMISC_sNomCompare(m_clTableManager.pszGetOriginalName(pszNomSource)))
        xThrowError(kCTXE_SOURCE, kCTXE_ORIGINAUX, 70109u, pszNomDestination, pszNomSource);
      CRecordItemsCopier::xCopyRecordItems(pclDestination, pclSource, nullptr, nullptr, nullptr,
                                           nOptions | kCTXE_COPIE_CONTEXTE);
    } catch (const CXError& e) {
      if (pnCode != nullptr) {
        // Errors 70116 and 72121 give 1 while the destination is being looked up and 2 once it is
        // found. An error without a listed code gives 7.
        switch (e.nGetUserErrorCode()) {
          case 0: *pnCode = 8; break;
          case 70109: *pnCode = 3; break;
          case 70116:
          case 72121: *pnCode = bDestination ? 2 : 1; break;
          case 72302: *pnCode = 6; break;
          default: *pnCode = 7; break;
        }
      }
      // The code does not replace the error, which goes on to the operation skeleton.
      throw;
    } catch (...) {
      // Exceptions outside CXError carry no user code to sort, so they share the general 7.
      if (pnCode != nullptr) *pnCode = 7;
      throw;
    }
    return true;
  });
}

// ---- Special settings.

bool CContext::bSpecial(void* /*pResultat*/, void* pTable, void* /*pNom*/, int nGenre, int nActive,
                        void* /*pDonnees*/) {
  const auto* pszTable = static_cast<const wchar_t*>(pTable);
  STAppel st;
  st.pszTable = pszTable;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    // Checked on bits, whereas the switch compares the whole value: 0x4 is refused, 0x10 is
    // accepted and changes nothing.
    if ((nGenre & ~kCTXE_SPECIAL_ACCEPTES) != 0) xThrowError(kCTXE_SOURCE_OPTIONS, 58, 72302u);
    switch (nGenre) {
      case kCTXE_SPECIAL_STATUT:
        (void)m_clTableManager.nSetStatus(pszTable, kCTXE_STATUT_SPECIAL, nActive != 0 ? 1 : 0);
        break;
      case kCTXE_SPECIAL_DEBOGUEUR:
        // Only the debugger bit moves; the other bits of the call mode are kept.
        m_nModeAppel = nActive != 0 ? (m_nModeAppel | kMODE_APPEL_DEBOGUEUR) : (m_nModeAppel & ~kMODE_APPEL_DEBOGUEUR);
        break;
      case kCTXE_SPECIAL_CACHE:
        // A file not yet opened is left closed, and an access that is not native is passed over;
        // both count as success.
        if (CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszTable)) {
          if (auto* pclNatif = dynamic_cast<CTableAccessNative*>(pcl)) pclNatif->vxFreeNativeCache();
        }
        break;
      default:
        break;
    }
    return true;
  });
}

}  // namespace vj
