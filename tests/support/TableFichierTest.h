// A thin table kind over one data file, standing for the table kind of
// local files until it comes: it creates or opens its data file and adds,
// reads, changes and deletes records under the table's critical section
// with the locks the local table kind takes (header write lock around a
// change, the record's lock around its read and write). Tests, benchmarks
// and crash tests drive the data file through it.
#pragma once

#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/table/CTable.h"

namespace vj::test {

class CTableFichierTest : public CTable {
 public:
  explicit CTableFichierTest(CTableDesc* pclDesc) : CTable(L"TEST", kDATATYPE_NON_ENREGISTRE), m_clFic(pclDesc) {
    xInit(pclDesc);
  }

  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return m_clFic.bIsOpen(); }
  void xDeleteAllLocks(CDataAccess* pclAccess, int nMode) override {
    CSectionTable cs(this);
    m_clFic.pclGetLocks()->xDeleteAllLocksSetByDataAccess(pclAccess, nMode);
  }
  void xDeleteAllLocks(unsigned int nContextID) override {
    CSectionTable cs(this);
    m_clFic.pclGetLocks()->xDeleteAllLocksSetByContext(nContextID);
  }

  CFileFic* pclGetFic() { return &m_clFic; }

  // Creates the file (create 1536) or opens it (0), read-write, multi-user.
  void xOuvre(const wchar_t* pszChemin, bool bCree) {
    CSectionTable cs(this);
    m_clFic.SetMode(CQBFile::HMODE_MULTI);
    m_clFic.xOpen(pszChemin, L"", L"", false, pclGetTableDesc()->m_nCryptDonnees, 0, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  }
  void Ferme() {
    CSectionTable cs(this);
    m_clFic.Close();
  }

  // Adds a record whose data begins with the n bytes given; its number.
  i64 xAjoute(CDataAccess* pclAccess, const void* pDonnees, u32 n) {
    CSectionTable cs(this);
    CRecordQB* pcl = m_clFic.xpclCreateDefaultRecord();
    if (n != 0) std::memcpy((*pcl)[0], pDonnees, n);
    try {
      m_clFic.xPrepareForAdding(pclAccess);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    try {
      m_clFic.xAdd(pclAccess, pcl, 0, nullptr, nullptr);
    } catch (...) {
      m_clFic.xEndAdding(pclAccess);
      pcl->dwRelease();
      throw;
    }
    m_clFic.xEndAdding(pclAccess);
    const i64 nNumero = pcl->m_llNumero;
    pcl->dwRelease();
    return nNumero;
  }

  // Record n under its share lock (one reference, the caller's).
  CRecordQB* xpclLit(CDataAccess* pclAccess, i64 n) {
    CSectionTable cs(this);
    m_clFic.xValidRecordNumber(n);
    m_clFic.xPrepareForReading(pclAccess, n);
    CRecordQB* pcl = nullptr;
    try {
      pcl = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
    } catch (...) {
      m_clFic.xEndReading(pclAccess, n);
      throw;
    }
    m_clFic.xEndReading(pclAccess, n);
    return pcl;
  }

  // Changes record n: f gets its data, read under the lock of the change.
  // eDemande is the lock the caller asks (1: none lasting).
  template <typename F>
  void xModifie(CDataAccess* pclAccess, i64 n, int eDemande, F&& f) {
    CSectionTable cs(this);
    const int eAvant = m_clFic.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
    m_clFic.xPrepareForModifying(pclAccess, n, eDemande);
    CRecordQB* pclDisque = nullptr;
    CRecordQB* pclNouveau = nullptr;
    try {
      pclDisque = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
      pclNouveau = m_clFic.xpclCreateNewRecord();
      pclNouveau->CopyFrom(*pclDisque);
      f((*pclNouveau)[0]);
      m_clFic.xModify(pclAccess, pclDisque, pclNouveau);
    } catch (...) {
      if (pclDisque != nullptr) pclDisque->dwRelease();
      if (pclNouveau != nullptr) pclNouveau->dwRelease();
      m_clFic.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
      throw;
    }
    pclDisque->dwRelease();
    pclNouveau->dwRelease();
    m_clFic.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
  }

  void xSupprime(CDataAccess* pclAccess, i64 n) {
    CSectionTable cs(this);
    const int eAvant = m_clFic.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
    m_clFic.xPrepareForDeleting(pclAccess, n, CLocksE::LT_NONE);
    CRecordQB* pcl = nullptr;
    try {
      pcl = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
      m_clFic.xDelete(pclAccess, pcl, true);
    } catch (...) {
      if (pcl != nullptr) pcl->dwRelease();
      m_clFic.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
      throw;
    }
    pcl->dwRelease();
    m_clFic.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
  }

 private:
  CFileFic m_clFic;
};

}  // namespace vj::test
