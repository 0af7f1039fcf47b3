// The transaction marks an access frees on its table: one record's, or
// every record's a transaction left.
#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"

namespace vj {

namespace {
// Goes with a second number, different at each check: 36 with 6 is the refused record number in
// vxFreeTransactionRecords.
constexpr unsigned int kTAT_SOURCE = 36;
constexpr unsigned int kTAT_SANS_COURANT = 70403;
}  // namespace

void CTableAccess::vxFreeTransactionRecord(i64 n, u64 nOptions) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(kTAT_SOURCE, 1, kQB_ERREUR_GPF);
  // Zero stands for the current record. Its number is looked up inside the section, so the record
  // tested and the one freed are the same.
  if (n == 0) {
    const CRecord* pcl = vpclGetCurrentRecord();
    n = vllGetOriginalRecNum(pcl);
    // Without a usable current record the number is not positive, and the error names this access.
    if (n <= 0) xThrowError(kTAT_SOURCE, 2, kTAT_SANS_COURANT, pszGetName());
  }
  m_pclTable->vxFreeTransactionRecord(this, n, nOptions);
}

i64 CTableAccess::vxFreeTransactionRecords(i64 n, i64 nNombre) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(kTAT_SOURCE, 5, kQB_ERREUR_GPF);
  // Zero has no current-record meaning here, unlike in vxFreeTransactionRecord: a run must start
  // at 1 or more.
  if (n <= 0) xThrowError(kTAT_SOURCE, 6, kQB_ERREUR_GPF);
  return m_pclTable->vxFreeTransactionRecords(this, n, nNombre, 0);
}

i64 CTableAccess::vxRemetSupprimesHorsChaine(i64 n, i64 nNombre) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(kTAT_SOURCE, 7, kQB_ERREUR_GPF);
  return m_pclTable->vxRemetSupprimesHorsChaine(this, n, nNombre);
}

void CTableAccess::vxFreeTransactionMemo(i64 n, u32 nIndice, i64 o) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(kTAT_SOURCE, 4, kQB_ERREUR_GPF);
  m_pclTable->vxFreeTransactionMemo(this, n, nIndice, o);
}

void CTableAccess::xHTransactionLibere() {
  CDataAccess::CSection cs(this);
  // The table must already be attached: this call raises an error instead of obtaining one.
  if (m_pclTable == nullptr) xThrowError(kTAT_SOURCE, 3, kQB_ERREUR_GPF);
  m_pclTable->vxFreeAllTransactionRecord(this, 0);
}

}  // namespace vj
