// Fixture records written into a local table the way an application writes
// them: the table's files are created, each record added through the
// cursor with its keys, and the records asked deleted or crossed out
// through the cursor too; the files are closed when the writer goes.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/files/IXStream.h"

namespace vj::test {

class CTableLocaleEcrite {
 public:
  // Creates the table's files at the path given without extension (the
  // data file gets ".fic", its index ".ndx").
  CTableLocaleEcrite(CTableDesc* pclDesc, const wchar_t* pszChemin)
      : m_pclTable(new CTableQB(pszChemin, 1031, 1)) {
    // The key list as the description's items flag it now.
    pclDesc->__UpdateTabKey();
    m_pclTable->_AddRefQBManager(0);  // the writer's own
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    m_pclAcces->xAddItemDatasToDataAccess(pclDesc);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CTableLocaleEcrite() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
  }
  CTableLocaleEcrite(const CTableLocaleEcrite&) = delete;
  CTableLocaleEcrite& operator=(const CTableLocaleEcrite&) = delete;

  // Adds a record of the bytes given (every item's bytes in the record's
  // order); returns its number.
  i64 nAjoute(const void* pby, std::size_t nTaille) {
    CRecord* pclEnr = m_pclAcces->vpclGetCurrentRecord();
    std::memcpy((*pclEnr)[0], pby, nTaille);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // Adds a record of nTaille bytes whose first item holds the text given,
  // the rest zero; returns its number.
  i64 nAjouteTexte(const char* psz, std::size_t nTaille) {
    std::vector<u8> tab(nTaille, 0);
    std::memcpy(tab.data(), psz, std::strlen(psz));
    return nAjoute(tab.data(), tab.size());
  }
  void Supprime(i64 n) { m_pclAcces->xHSupprime(n, 0); }
  void Raye(i64 n) { m_pclAcces->xHRaye(n, 0); }

  CTableQB* pclGetTable() { return m_pclTable; }
  CTableAccess* pclGetAcces() { return m_pclAcces; }

 private:
  CTableQB* m_pclTable;
  CTableAccess* m_pclAcces = nullptr;
};

// Binds a new local table object to the files at the path given and a
// cursor of the context given (none if null) holding every item of the
// description; the files are not opened. The table's table-manager count
// is the caller's, given back with dwReleaseQBManager(0).
inline CTableAccess* pclCurseurTableLocale(CTableQB** ppclTable, CTableDesc* pclDesc, const wchar_t* pszChemin,
                                           CContext* pclContexte) {
  *ppclTable = new CTableQB(pszChemin, 1031, 1);
  (*ppclTable)->_AddRefQBManager(0);
  (*ppclTable)->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", *ppclTable, nullptr, pclContexte, 1, 0);
  pclAcces->xAddItemDatasToDataAccess(pclDesc);
  return pclAcces;
}

// A description of a table of notes (a unique ascending key of ten
// characters, a text memo and, if asked, a binary one), one reference the
// caller's.
inline CTableDesc* pclDescNotes(bool bImage) {
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  pclDesc->m_sNomLogique = L"NOTES";
  pclDesc->m_sNomPhysique = L"notes";
  CItem* pclCode = pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
  pclCode->m_bCle = true;
  pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  pclCode->m_nTailleCle = 10;
  pclDesc->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_MEMO_TEXTE, 8));
  if (bImage) pclDesc->pclAddItem(new CItem(L"IMAGE", CItem::TYPE_MEMO_BINAIRE, 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  return pclDesc;
}

// Gives back what a test's local table held: the cursor's locks, the
// cursor, the table's table-manager count and the description's reference.
inline void LibereTableLocale(CTableQB* pclTable, CTableAccess* pclAcces, CTableDesc* pclDesc) {
  pclTable->xDeleteAllLocks(pclAcces, 11);
  delete pclAcces;
  pclTable->dwReleaseQBManager(0);
  pclDesc->dwRelease();
}

}  // namespace vj::test
