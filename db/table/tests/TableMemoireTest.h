// What the tests of memory tables share: a memory table over a small
// description (NOM a 10-byte text key with duplicates, N a 4-byte number, R
// an 8-byte real, and on demand CODE a 6-byte unique text key and M a
// binary memo), and a
// cursor on it that writes and reads its records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"

namespace vj::test {

class TableMemoire : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(false); }
  void Prepare(bool bCode, bool bMemo = false) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"MEM";
    pclDesc->m_sNomPhysique = L"mem";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    CItem* pclNom = pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    pclNom->m_bCle = true;
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_nTailleCle = 10;
    pclDesc->pclAddItem(new CItem(L"N", 4, 4));
    pclDesc->pclAddItem(new CItem(L"R", 7, 8));
    if (bCode) {
      CItem* pclCode = pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 6));
      pclCode->m_bCle = true;
      pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
      pclCode->m_nTailleCle = 6;
    }
    if (bMemo) pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_BINAIRE, 8));
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    m_pclTable = new CTableMemory(L"MEM", 3);
    m_pclTable->_AddRefQBManager(0);  // the test's own
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = pclAcces();
  }
  void TearDown() override {
    delete m_pclAcces;
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
  }
  // A new cursor on the table, with an item value per item.
  CTableAccess* pclAcces() {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"MEM", m_pclTable, nullptr, nullptr, 1, 0);
    pcl->SetSourceType(CTableMemory::kDATATYPE);
    pcl->xAddItemDatasToDataAccess(m_pclTable->pclGetTableDesc());
    pcl->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    return pcl;
  }
  CItem* pclItem(const wchar_t* psz) const { return m_pclTable->pclGetTableDesc()->pclGetItem(psz); }
  CItemData* pclCle(const wchar_t* psz, CTableAccess* pcl = nullptr) const {
    return (pcl != nullptr ? pcl : m_pclAcces)->pclGetItemData(psz);
  }
  // The cursor's current record takes the values given.
  static void Remplit(CTableAccess* pclAcces, const char* pszNom, int n, double r = 0, const char* pszCode = "") {
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[pclDesc->pclGetItem(L"NOM")->m_nOffset], pszNom, std::strlen(pszNom));
    std::memcpy((*pcl)[pclDesc->pclGetItem(L"N")->m_nOffset], &n, 4);
    std::memcpy((*pcl)[pclDesc->pclGetItem(L"R")->m_nOffset], &r, 8);
    if (const CItem* pclCode = pclDesc->pclGetItem(L"CODE"))
      std::memcpy((*pcl)[pclCode->m_nOffset], pszCode, std::strlen(pszCode));
  }
  // Adds a record through the table; its number.
  i64 Ajoute(const char* pszNom, int n = 0, double r = 0, const char* pszCode = "", u64 nOptions = 0,
             CTableAccess* pclAcces = nullptr) {
    CTableAccess* pcl = pclAcces != nullptr ? pclAcces : m_pclAcces;
    Remplit(pcl, pszNom, n, r, pszCode);
    m_pclTable->xHAjoute(pcl, nOptions);
    return pcl->vpclGetCurrentRecord()->m_llNumero;
  }
  // The text of NOM and the number N of a stored record.
  std::string Nom(i64 n) const {
    const CRecord* pcl = m_pclTable->pclGetRecord(n);
    const char* p = reinterpret_cast<const char*>((*pcl)[pclItem(L"NOM")->m_nOffset]);
    return std::string(p, strnlen(p, 10));
  }
  int N(i64 n) const {
    int v = 0;
    // Under the table's section: another thread may be filling it.
    CSectionTable cs(m_pclTable);
    std::memcpy(&v, (*m_pclTable->pclGetRecord(n))[pclItem(L"N")->m_nOffset], 4);
    return v;
  }
  // The record number the cursor's last read left (its read-ahead record
  // or its current one).
  i64 nLu() const {
    const CRecord* pcl = m_pclAcces->vpclGetNextCurrentRecord();
    if (pcl == nullptr) pcl = m_pclAcces->vpclGetCurrentRecord();
    return pcl != nullptr ? pcl->m_llNumero : -1;
  }
  // The record numbers of an index in its order.
  static std::vector<i64> tabIndex(const CIndexMemory* pcl) {
    std::vector<i64> tab;
    for (i64 o = 0; o < pcl->llGetCount(); ++o) tab.push_back(pcl->llGetAt(o));
    return tab;
  }

  CTableMemory* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace vj::test
