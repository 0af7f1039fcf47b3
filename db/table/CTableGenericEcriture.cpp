// The checked write sequences every table kind shares: each step is undone,
// last first, when a later one fails, and the first failure is the one that
// passes.
#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessImplLink.h"
#include "db/access/CLinkedRecord.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// Runs an undo step whose own failure must not hide the first error.
template <class F>
bool bTGenEcritureSansErreur(F f) {
  // The catch-all ends the step's own exception here, so a later bare throw in the caller's
  // handler still passes the first error. The result tells the caller whether steps that depend on
  // this one may run.
  try {
    f();
    return true;
  } catch (...) {
    return false;
  }
}

// Inside a catch of a failed integrity check: an engine error gets message
// 630 in front of its own and passes; anything else becomes 70908 with the
// access's name, at reference 37.nPlace.
[[noreturn]] void TGenEcritureRelanceIntegrite(CDataAccess* pclAccess, unsigned int nPlace) {
  // The bare throw raises the exception being handled again just to sort it by type. It needs an
  // active handler: with none, it would end the program.
  try {
    throw;
  } catch (CXError& e) {
    // The error is changed through the reference, so the throw below passes the same object, its
    // own messages kept behind the added one.
    e.AddUserMessageFirst(&gstMyModuleInfo7, CTableGeneric::kMSG_INTEGRITE);
    throw;
  } catch (...) {
    const wchar_t* pszNom = pclAccess != nullptr ? pclAccess->pszGetName() : L"";
    xThrowError(static_cast<int>(CXError::EIT_LOGICALTABLENAME), static_cast<const void*>(pszNom),
                CTableGeneric::kSOURCE_ECRITURE, nPlace,
                CTableGeneric::kERREUR_INTEGRITE, pszNom);
  }
}

// A null access gives a null link side, which is handed on to the link checks as it is.
IDataAccessForLink* piTGenEcritureLien(CDataAccess* pclAccess) {
  return pclAccess != nullptr ? pclAccess->vpiGetIDataAccessForLink() : nullptr;
}

// A null linked record counts as no cascade, so direct calls can pass null.
bool bTGenEcritureCascade(const CLinkedRecord* pclLinked) {
  return pclLinked != nullptr && pclLinked->bRecursionInProgress();
}

}  // namespace

void CTableGeneric::__Stamp(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions) {
  // The current record's stamp wins when both stamp bits are set. If the access has no current
  // record, the stamp stays as it is; it is not renewed.
  if ((nOptions & kOPT_STAMP_COURANT) != 0) {
    const CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
    if (pclCourant != nullptr) pclRecord->vCopyTimeAndVersion(pclCourant);
  } else if ((nOptions & kOPT_STAMP_GARDE) == 0) {
    pclRecord->vInitTimeAndIncVersion();
  }
}

// ---- Insertion.

void CTableGeneric::_xInsert(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions, u8 /*by*/, u64 /*nValeur*/,
                             const wchar_t* pszReplication) {
  // This runs before anything is changed, so a duplicate error passes with nothing to undo.
  _xCheckDuplicates(pclAccess, pclRecord, nullptr, nOptions);
  pclRecord->SetAsIndexed();
  // Both start from the record's own stamp, so the undo has usable values even when the storage
  // primitive leaves them untouched.
  u16 nVersion = pclRecord->vnGetVersion();
  u32 nTime = pclRecord->vnGetTime();
  _xInsertRecord(pclAccess, pclRecord, nOptions, &nVersion, &nTime, pszReplication);
  // Marks and stamp are put back before the storage removal, so they are restored even if that
  // removal fails. bIndex tells whether the key entries were already added.
  const auto Defait = [&](bool bIndex, u64 nOptionsSuppression) {
    if (bIndex) bTGenEcritureSansErreur([&] { _xDeleteIndex(pclAccess, pclRecord, nullptr); });
    pclRecord->UnsetAsIndexed();
    pclRecord->UnsetAsInTransaction();
    pclRecord->vSetVersion(nVersion);
    pclRecord->vSetTime(nTime);
    bTGenEcritureSansErreur(
        [&] { _xDeleteRecord(pclAccess, nullptr, pclRecord, nOptionsSuppression, 0, 0, pszReplication); });
  };
  try {
    _xInsertIndex(pclAccess, nullptr, pclRecord, nOptions);
  } catch (...) {
    // False, because a failed _xInsertIndex has already removed the entries it added.
    Defait(false, kOPT_ANNULE_INSERTION);
    throw;
  }
  try {
    _vxAddFTIndex(pclAccess, pclRecord, 0);
  } catch (...) {
    // The key entries were complete by now, so this undo takes them out before the stored record.
    Defait(true, 0);
    throw;
  }
  // Outside the try blocks: the check undoes the insertion itself before it throws, and calling
  // Defait as well would undo it twice.
  __xCheckInsertIntegrity(pclAccess, pclRecord, nVersion, nTime, nOptions);
}

void CTableGeneric::_xInsertAt(CDataAccess* pclAccess, CRecord* pclPlace, CRecord* pclNouveau, u64 nOptions,
                               bool bIntegrite, u8 /*by*/, u64 /*nValeur*/, const wchar_t* pszReplication) {
  // The indexes hold no entry of the place: every unique key of the new
  // record is checked, an unchanged one too.
  _xCheckDuplicates(pclAccess, pclNouveau, nullptr, nOptions);
  // The stamp put back on an undo: the record's at the place, else the new
  // record's own.
  const CRecord* pclStamp = pclPlace != nullptr ? pclPlace : pclNouveau;
  // Read before the write, since the stamp must be the one from before this sequence.
  const u16 nVersion = pclStamp->vnGetVersion();
  const u32 nTime = pclStamp->vnGetTime();
  // An active record at the place (one the indexes did not hold) is
  // written back on an undo; any other place is deleted again.
  const bool bRemetPlace = pclPlace != nullptr && pclPlace->bIsActive();
  pclNouveau->SetAsIndexed();
  _xInsertRecordAt(pclAccess, pclPlace, pclNouveau, true, pszReplication);
  // Same order as in _xInsert, but the last step depends on the place: a record that was active
  // there is written back with the two record arguments swapped, otherwise the new record is
  // deleted. A null place takes the deletion.
  const auto Defait = [&](bool bIndex) {
    if (bIndex) bTGenEcritureSansErreur([&] { _xDeleteIndex(pclAccess, pclNouveau, nullptr); });
    pclNouveau->UnsetAsIndexed();
    pclNouveau->UnsetAsInTransaction();
    pclNouveau->vSetVersion(nVersion);
    pclNouveau->vSetTime(nTime);
    if (bRemetPlace)
      bTGenEcritureSansErreur([&] { _xInsertRecordAt(pclAccess, pclNouveau, pclPlace, true, pszReplication); });
    else
      bTGenEcritureSansErreur([&] { _xDeleteRecord(pclAccess, nullptr, pclNouveau, 0, 0, 0, pszReplication); });
  };
  try {
    _xInsertIndex(pclAccess, nullptr, pclNouveau, nOptions);
  } catch (...) {
    Defait(false);
    throw;
  }
  try {
    _vxAddFTIndex(pclAccess, pclNouveau, 0);
  } catch (...) {
    Defait(true);
    throw;
  }
  if (bIntegrite) __xCheckInsertIntegrity(pclAccess, pclNouveau, nVersion, nTime, nOptions);
}

void CTableGeneric::__xCheckInsertIntegrity(CDataAccess* pclAccess, CRecord* pclRecord, u16 nVersion, u32 nTime,
                                            u64 nOptions) {
  try {
    CDataAccessImplLink::xCheckInsertCardinality(piTGenEcritureLien(pclAccess), nOptions);
  } catch (...) {
    // The stamp goes back first because the deletion below is told to keep the stamp it finds.
    pclRecord->UnsetAsInTransaction();
    pclRecord->vSetVersion(nVersion);
    pclRecord->vSetTime(nTime);
    // The record is still marked indexed, so _xDelete also removes its full-text and key entries.
    // The null linked record makes it a real deletion, not a cross-out, and false keeps the link
    // checks from running again during the undo.
    bTGenEcritureSansErreur([&] { _xDelete(pclAccess, pclRecord, nullptr, kOPT_STAMP_GARDE, false, 0, 0, nullptr); });
    TGenEcritureRelanceIntegrite(pclAccess, 1);
  }
}

// ---- Modification.

void CTableGeneric::_xModify(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau,
                             CLinkedRecord* pclLinked, u64 nOptions, u8 /*by*/, u64 /*nValeur*/,
                             const wchar_t* pszReplication) {
  // Taken once at the start: it sets the option the primitives receive and decides at the end
  // whether the change is recorded.
  const bool bCascade = bTGenEcritureCascade(pclLinked);
  if (bCascade) nOptions |= kOPT_CASCADE;
  _xCheckDuplicates(pclAccess, pclNouveau, pclAncien, nOptions);
  // Remembered because the mark is cleared just below, while the undo steps and the choice of
  // full-text call still need the former state.
  const bool bAncienIndexe = pclAncien->bIsIndexed();
  if (bAncienIndexe) {
    // The new record is the reference, so only entries of changed keys go. With two keys of which
    // one changes, one entry is removed here and one added after the write.
    _xDeleteIndex(pclAccess, pclAncien, pclNouveau);
    pclAncien->UnsetAsIndexed();
  }
  // The old entries back (the old record indexed again), each failure
  // swallowed.
  const auto RemetAnciennes = [&](u64 n) {
    // The old record is marked indexed again only when its entries really went back, so the mark
    // does not promise entries that are missing.
    if (!bAncienIndexe) return;
    if (bTGenEcritureSansErreur([&] { _xInsertIndex(pclAccess, pclNouveau, pclAncien, n); })) pclAncien->SetAsIndexed();
  };
  pclNouveau->SetAsIndexed();
  try {
    _xModifyRecord(pclAccess, pclAncien, pclNouveau, pszReplication, nOptions);
  } catch (...) {
    // No entry of the new record exists yet and storage was not replaced, so only the old entries
    // need to return.
    pclNouveau->UnsetAsIndexed();
    RemetAnciennes(nOptions);
    throw;
  }
  try {
    _xInsertIndex(pclAccess, pclAncien, pclNouveau, nOptions);
  } catch (...) {
    pclNouveau->UnsetAsIndexed();
    // Storage goes back before the keys. If that write fails, the old entries stay out, since they
    // would lead to a record that still holds the new values.
    if (bTGenEcritureSansErreur([&] { _xModifyRecord(pclAccess, pclNouveau, pclAncien, nullptr, nOptions); }))
      RemetAnciennes(nOptions);
    throw;
  }
  try {
    // A record that was not indexed has no former full-text entries to update, so its texts are
    // added as new.
    if (bAncienIndexe)
      _vxUpdateFTIndex(pclAccess, pclAncien, pclNouveau, 0);
    else
      _vxAddFTIndex(pclAccess, pclNouveau, 0);
  } catch (...) {
    // The undo is a chain: new entries out, old record written back, old entries in. Each link
    // runs only if the one before succeeded; the marks are reset in any case.
    const bool bRetire = bTGenEcritureSansErreur([&] { _xDeleteIndex(pclAccess, pclNouveau, pclAncien); });
    pclNouveau->UnsetAsIndexed();
    if (bAncienIndexe) pclAncien->SetAsIndexed();
    if (bRetire && bTGenEcritureSansErreur([&] { _xModifyRecord(pclAccess, pclNouveau, pclAncien, nullptr, nOptions); }))
      RemetAnciennes(0);
    throw;
  }
  __xCheckModifyIntegrity(pclAccess, pclLinked, pclAncien, pclNouveau, nOptions);
  // Reached only after the link checks passed, so a refused modification is not recorded in the
  // cascade's list. pclLinked cannot be null here, as bCascade is false for a null one.
  if (bCascade) {
    ILinkedRecordAccess* pi = pclAccess != nullptr ? pclAccess->vpiGetLinkedRecordAccess() : nullptr;
    if (pi != nullptr) pclLinked->xAddModifiedRecord(pi, pclAncien, pclNouveau);
  }
}

void CTableGeneric::__xCheckModifyIntegrity(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclAncien,
                                            CRecord* pclNouveau, u64 nOptions) {
  IDataAccessForLink* pi = piTGenEcritureLien(pclAccess);
  // By now storage, keys and full-text entries all hold the new record, so a refusal has to undo
  // the whole modification.
  try {
    CDataAccessImplLink::xCheckUpdateRule(pi, pclLinked, pclAncien, pclNouveau, nOptions);
    CDataAccessImplLink::xCheckModifyCardinality(pi, pclAncien, pclNouveau, nOptions);
  } catch (...) {
    const bool bRetire = bTGenEcritureSansErreur([&] { _xDeleteIndex(pclAccess, pclNouveau, pclAncien); });
    pclNouveau->UnsetAsIndexed();
    pclAncien->SetAsIndexed();
    if (bRetire && bTGenEcritureSansErreur([&] { _xModifyRecord(pclAccess, pclNouveau, pclAncien, nullptr, nOptions); })) {
      // The records swap roles: the new one is now the former state. This and the key step are
      // tried separately, so a failure of one does not stop the other.
      bTGenEcritureSansErreur([&] { _vxUpdateFTIndex(pclAccess, pclNouveau, pclAncien, 1); });
      bTGenEcritureSansErreur([&] { _xInsertIndex(pclAccess, pclNouveau, pclAncien, 0); });
    }
    TGenEcritureRelanceIntegrite(pclAccess, 3);
  }
}

// ---- Cross-out and deletion.

template <typename FEcrit, typename FApres>
void CTableGeneric::__xRetire(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions,
                              bool bIntegrite, FEcrit&& fEcrit, FApres&& fApres) {
  const bool bIndexe = pclRecord->bIsIndexed();
  // Outside the try: if it fails, the error passes before the marks, the stamp or the keys are
  // touched.
  if (bIndexe) _vxDeleteFTIndex(pclAccess, pclRecord);
  // Kept before __Stamp changes them, both for the undo and for fApres, which gets the former
  // stamp.
  const u32 nTime = pclRecord->vnGetTime();
  const u16 nVersion = pclRecord->vnGetVersion();
  try {
    pclRecord->UnsetAsIndexed();
    // With no reference record, the entries of all keys are put back, matching the full removal
    // below.
    const auto RemetEntrees = [&] {
      bTGenEcritureSansErreur([&] { _xInsertIndex(pclAccess, nullptr, pclRecord, 0); });
    };
    // A record that is not indexed skips the link check as well as the key removal, even with
    // bIntegrite.
    if (bIndexe) {
      _xDeleteIndex(pclAccess, pclRecord, nullptr);
      if (bIntegrite) {
        try {
          __xCheckDeleteIntegrity(pclAccess, pclLinked, pclRecord, nOptions);
        } catch (...) {
          RemetEntrees();
          throw;
        }
      }
    }
    // The stamp is set before the write, so the record handed to storage already carries it.
    __Stamp(pclAccess, pclRecord, nOptions);
    try {
      fEcrit();
    } catch (...) {
      if (bIndexe) RemetEntrees();
      throw;
    }
    fApres(nTime, nVersion);
  } catch (...) {
    // Inner handlers have put the key entries back for a refused check or a failed write; this
    // outer one restores stamp, mark and full-text entries, then passes the first error.
    pclRecord->vSetVersion(nVersion);
    pclRecord->vSetTime(nTime);
    if (bIndexe) {
      pclRecord->SetAsIndexed();
      bTGenEcritureSansErreur([&] { _vxAddFTIndex(pclAccess, pclRecord, 0); });
    }
    throw;
  }
}

void CTableGeneric::_xCross(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions,
                            u8 by, u64 nValeur, const wchar_t* pszReplication) {
  __xRetire(
      pclAccess, pclRecord, pclLinked, nOptions, true,
      [&] { _xCrossRecord(pclAccess, pclLinked, pclRecord, nOptions, by, nValeur, pszReplication); },
      [&](u32 nTime, u16 nVersion) {
        // Outside a cascade nothing is recorded. Inside one, the former time and version go in
        // beside the record, which by now carries its new stamp.
        if (!bTGenEcritureCascade(pclLinked)) return;
        ILinkedRecordAccess* pi = pclAccess != nullptr ? pclAccess->vpiGetLinkedRecordAccess() : nullptr;
        if (pi != nullptr) pclLinked->xAddCrossedRecord(pi, pclRecord->vllGetRecnum(), nTime, nVersion, pclRecord);
      });
}

void CTableGeneric::_xDelete(CDataAccess* pclAccess, CRecord* pclRecord, CLinkedRecord* pclLinked, u64 nOptions,
                             bool bIntegrite, u8 by, u64 nValeur, const wchar_t* pszReplication) {
  // Within a cascade the record is crossed out instead of deleted, and the link checks then run
  // whatever bIntegrite says.
  if (bTGenEcritureCascade(pclLinked)) {
    _xCross(pclAccess, pclRecord, pclLinked, nOptions | kOPT_CASCADE, by, nValeur, pszReplication);
    return;
  }
  __xRetire(
      pclAccess, pclRecord, pclLinked, nOptions, bIntegrite,
      [&] { _xDeleteRecord(pclAccess, pclLinked, pclRecord, nOptions, by, nValeur, pszReplication); },
      [](u32, u16) {});
}

void CTableGeneric::__xCheckDeleteIntegrity(CDataAccess* pclAccess, CLinkedRecord* pclLinked, CRecord* pclRecord,
                                            u64 nOptions) {
  IDataAccessForLink* pi = piTGenEcritureLien(pclAccess);
  // Unlike the insertion and modification checks, this one undoes nothing: storage is still
  // untouched, and __xRetire restores the entries when the error reaches it.
  try {
    CDataAccessImplLink::xCheckDeleteRule(pi, pclLinked, pclRecord, nOptions);
    CDataAccessImplLink::xCheckDeleteCardinality(pi, pclRecord, nOptions);
  } catch (...) {
    TGenEcritureRelanceIntegrite(pclAccess, 2);
  }
}

}  // namespace vj
