// The linked records of a cascade: the end of a successful operation and
// the cancelling of a failed one.
#include "db/access/CLinkedRecord.h"

#include <optional>
#include <vector>

#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned int kLRE_MSG_SUPPRESSION = 621;
constexpr unsigned int kLRE_MSG_DEBLOCAGE_RAYE = 622;
constexpr unsigned int kLRE_MSG_RESTAURATION_RAYE = 623;
constexpr unsigned int kLRE_MSG_DEBLOCAGE_MODIFIE = 624;
constexpr unsigned int kLRE_MSG_RESTAURATION_MODIFIE = 625;

// One error for every failure of a walk: the first failure's error (the
// internal error when it was not the engine's), then a message per record.
class CLreErreurs {
 public:
  // Call from inside a catch handler.
  void Ajoute(unsigned int nMessage, i64 llRecord, const wchar_t* pszTable) {
    // Only the first failure fills m_cl, by rethrowing the exception being handled and catching it
    // by type; later ones just add their message. If records 5 and 9 both fail, the error is that
    // of record 5, with two messages.
    if (!m_cl) {
      m_cl.emplace();
      try {
        throw;
      } catch (const CXError& e) {
        m_cl->Copy(e);
      } catch (...) {
        m_cl->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
        m_cl->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      }
    }
    m_cl->AddUserMessage(&gstMyModuleInfo7, nMessage, static_cast<u32>(llRecord), pszTable != nullptr ? pszTable : L"");
  }
  void xLance() {
    if (m_cl) throw *m_cl;
  }

 private:
  std::optional<_CXErrorModule7> m_cl;
};

void LreAjouteMessage(CXError* pclErreur, unsigned int nMessage, i64 llRecord, const wchar_t* pszTable) {
  if (pclErreur != nullptr)
    pclErreur->AddUserMessage(&gstMyModuleInfo7, nMessage, static_cast<u32>(llRecord), pszTable != nullptr ? pszTable : L"");
}

}  // namespace

// ---- Entries.

void CLinkedRecord::__CRec::UnlockQuiet() {
  if (!m_bVerrou) return;
  try {
    m_pi->xHDebloqueNumEnr(llGetRecNum());
  } catch (...) {
    // The failure that brought us here is the one reported.
  }
  // Cleared even when the unlock failed, so that no later walk tries this record again.
  m_bVerrou = false;
}

void CLinkedRecord::__CRec::xUnlock() {
  if (!m_bVerrou) return;
  m_pi->xHDebloqueNumEnr(llGetRecNum());
  m_bVerrou = false;
}

void CLinkedRecord::__CRec::xReOpen() {
  if (m_pi->vbNeedOpen()) m_pi->vxReOpen();
}

void CLinkedRecord::__CCrossedRec::xDelete() {
  xReOpen();
  m_pi->xHSupprime(m_llRecord, kOPTIONS_SUPPRESSION);
  // No unlock call follows a successful deletion. A throw leaves the flag set, and
  // CLinkedRecord::xDelete then gives the hold back.
  m_bVerrou = false;
}

void CLinkedRecord::__CCrossedRec::xUncross() {
  try {
    xReOpen();
    m_pi->vxbHLit(m_llRecord);
    // The read comes first because it fills the current record and would overwrite a version and
    // stamp set earlier; the rewrite below then stores them.
    CRecord* pcl = m_pi->vpclGetCurrentRecord();
    pcl->vSetVersion(m_nVersion);
    pcl->vSetTime(m_nTime);
    m_pi->xHModifie(m_llRecord, kOPTIONS_REECRITURE);
    m_bVerrou = false;
  } catch (...) {
    UnlockQuiet();
    throw;
  }
}

CLinkedRecord::__CModifiedRec::~__CModifiedRec() {
  // This runs before the base destructor, so the clone is let go while the access is still
  // referenced.
  if (m_pclClone != nullptr) m_pclClone->dwRelease();
}

i64 CLinkedRecord::__CModifiedRec::llGetRecNum() const { return m_pclClone->vllGetRecnum(); }

void CLinkedRecord::__CModifiedRec::xUnmodify() {
  try {
    xReOpen();
    m_pi->vxCopyToCurrentRecord(m_pclClone);
    // Conflict checking is off only around this rewrite, which puts older content over the
    // cascade's own change. Both ways out turn it on again.
    m_pi->vSetCheckModificationConflict(false);
    m_pi->xHModifie(llGetRecNum(), kOPTIONS_REECRITURE);
    m_pi->vSetCheckModificationConflict(true);
    m_bVerrou = false;
  } catch (...) {
    UnlockQuiet();
    m_pi->vSetCheckModificationConflict(true);
    throw;
  }
}

// ---- The object.

CLinkedRecord::~CLinkedRecord() {
  // Entries still listed here are unlocked but not put back: restoring them takes a
  // CancelOperation before the object ends.
  for (auto& p : m_tabRayes) p->UnlockQuiet();
  for (auto& p : m_tabModifies) p->UnlockQuiet();
}

// The entry counts as locked from the start, so the caller must already hold the record's lock.
void CLinkedRecord::xAddCrossedRecord(ILinkedRecordAccess* pi, i64 llRecord, u32 nTime, u16 nVersion, const CRecord*) {
  m_tabRayes.reserve(m_tabRayes.size() + 1);
  m_tabRayes.push_back(std::make_unique<__CCrossedRec>(pi, llRecord, nTime, nVersion));
}

void CLinkedRecord::ReplaceAccess(const ILinkedRecordAccess* piAncien, ILinkedRecordAccess* piNouveau) {
  const auto Remplace = [piAncien, piNouveau](auto& tab) {
    std::erase_if(tab, [piAncien, piNouveau](auto& p) {
      if (p->m_pi != piAncien) return false;
      // No hold is given back to the freed access.
      p->m_pi = piNouveau;
      // With no new access, m_pi is already null here, which keeps the entry's destructor from
      // calling vRelease on the freed one. Otherwise the reference added below balances that later
      // vRelease.
      if (piNouveau == nullptr) return true;
      piNouveau->vAddRef();
      return false;
    });
  };
  Remplace(m_tabRayes);
  Remplace(m_tabModifies);
}

void CLinkedRecord::xAddModifiedRecord(ILinkedRecordAccess* pi, const CRecord* pclAncien, const CRecord*) {
  // Room is made first so that push_back cannot throw once the entry exists. Otherwise the entry's
  // destructor and the catch below would both release the clone's single reference.
  m_tabModifies.reserve(m_tabModifies.size() + 1);
  CRecord* pclClone = pi->vxpclCloneRecord(pclAncien);
  try {
    m_tabModifies.push_back(std::make_unique<__CModifiedRec>(pi, pclClone));
  } catch (...) {
    pclClone->dwRelease();
    throw;
  }
}

bool CLinkedRecord::bAlreadyProccessed(const ILinkedRecordAccess* pi, i64 llRecord) const {
  if (bAlreadyCrossed(pi, llRecord)) return true;
  for (const auto& p : m_tabModifies)
    if (p->bSameRecord(pi, llRecord)) return true;
  return false;
}

bool CLinkedRecord::bAlreadyCrossed(const ILinkedRecordAccess* pi, i64 llRecord) const {
  for (const auto& p : m_tabRayes)
    if (p->bSameRecord(pi, llRecord)) return true;
  return false;
}

void CLinkedRecord::xDelete() {
  m_bRecursion = false;
  CLreErreurs clErreurs;
  const bool bSuppression = m_eOperation == kOP_SUPPRESSION;
  for (auto& p : m_tabRayes) {
    try {
      if (bSuppression)
        p->xDelete();
      else
        p->xUnlock();
    } catch (...) {
      // The handler inside UnlockQuiet has ended when Ajoute rethrows, so Ajoute still picks up
      // the deletion's error and not the unlock's.
      if (bSuppression) p->UnlockQuiet();
      clErreurs.Ajoute(bSuppression ? kLRE_MSG_SUPPRESSION : kLRE_MSG_DEBLOCAGE_RAYE, p->m_llRecord,
                       p->m_pi->vpszGetName());
    }
  }
  // Emptied before the throw, so the destructor finds nothing left to unlock.
  m_tabRayes.clear();
  clErreurs.xLance();
}

void CLinkedRecord::xUnlockModRec() {
  CLreErreurs clErreurs;
  for (auto& p : m_tabModifies) {
    try {
      p->xUnlock();
    } catch (...) {
      p->m_bVerrou = false;
      clErreurs.Ajoute(kLRE_MSG_DEBLOCAGE_MODIFIE, p->llGetRecNum(), p->m_pi->vpszGetName());
    }
  }
  m_tabModifies.clear();
  clErreurs.xLance();
}

void CLinkedRecord::xFreeModRec() {
  // Forgets the records and their clones without any unlock call. CancelOperation can no longer
  // put them back after this.
  for (auto& p : m_tabModifies) p->m_bVerrou = false;
  m_tabModifies.clear();
}

void CLinkedRecord::__Uncross(CXError* pclErreur) {
  for (auto& p : m_tabRayes) {
    try {
      p->xUncross();
    } catch (...) {
      LreAjouteMessage(pclErreur, kLRE_MSG_RESTAURATION_RAYE, p->m_llRecord, p->m_pi->vpszGetName());
    }
    p.reset();
  }
  m_tabRayes.clear();
}

void CLinkedRecord::__Unmodify(CXError* pclErreur) {
  // The same record may be listed twice, and the oldest clone must win. For a value changed from 1
  // to 2 and then to 3, the clones hold 1 and 2; rewriting 2 and then 1 ends on the starting
  // value.
  for (auto it = m_tabModifies.rbegin(); it != m_tabModifies.rend(); ++it) {
    try {
      (*it)->xUnmodify();
    } catch (...) {
      LreAjouteMessage(pclErreur, kLRE_MSG_RESTAURATION_MODIFIE, (*it)->llGetRecNum(), (*it)->m_pi->vpszGetName());
    }
  }
  m_tabModifies.clear();
}

void CLinkedRecord::CancelOperation(CXError* pclErreur) {
  // Both lists are empty afterwards, so a second call changes nothing. With a null pclErreur the
  // walks are the same, but failures leave no message.
  __Uncross(pclErreur);
  __Unmodify(pclErreur);
}

}  // namespace vj
