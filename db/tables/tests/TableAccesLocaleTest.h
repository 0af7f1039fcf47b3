// What the tests of table accesses share: a local table over real files in
// a private folder, a writer's cursor that opened them for reading and
// writing and adds, deletes and reads records of its own, and the access
// under test, bound to the same table but not opened by itself.
#pragma once

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/IXStream.h"

namespace vj::test {

class TableAccesLocale : public FichiersQB {
 protected:
  // The derived fixture torn down, the files of its table (client unless
  // named) removed, and the fixture set up again: its records in new files.
  void RepartDeZero(const std::string& sNom = "client") {
    TearDown();
    std::error_code ec;
    for (const char* pszExtension : {".fic", ".ndx", ".mmo"})
      std::filesystem::remove(A((sNom + pszExtension).c_str()), ec);
    SetUp();
  }
  // The files of the description (one reference of the caller's, given
  // back at the end) created empty at the name given without extension;
  // the table, a local one unless the test gives its own kind.
  void Prepare(CTableDesc* pclDesc, const wchar_t* pszNom, CTableQB* pclTable = nullptr) {
    m_pclDesc = pclDesc;
    const std::wstring sChemin = W(pszNom);
    { CTableLocaleEcrite cl(pclDesc, sChemin.c_str()); }
    m_pclTable = pclTable != nullptr ? pclTable : new CTableQB(sChemin.c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);  // the test's own
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclEcrivain = pclAcces(&m_clContexte);
    // Bound to the test's own table, which no table manager knows: it
    // opens without closing first.
    m_pclEcrivain->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    m_pclAcces = pclAcces(nullptr);
  }
  // The test description's files at client, the writer adding a record of
  // each text given, in order.
  void PrepareClients(std::initializer_list<const char*> tabNoms = {}) {
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();  // the fixture's, given back at its end
    Prepare(pcl, L"client");
    for (const char* psz : tabNoms) Ajoute(psz);
  }
  void TearDown() override {
    delete m_pclAcces;
    if (m_pclEcrivain != nullptr) {
      m_pclTable->xDeleteAllLocks(m_pclEcrivain, 11);
      delete m_pclEcrivain;
    }
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }
  // A new access of the context given (none if null) to the table, with an
  // item value per item.
  CTableAccess* pclAcces(CContext* pclContexte) {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, pclContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    return pcl;
  }
  // The writer adds a record whose first item holds the text, the rest
  // zero; its number.
  i64 Ajoute(const char* psz) {
    CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0], psz, std::strlen(psz));
    m_pclEcrivain->xHAjoute(0);
    return m_pclEcrivain->llHNumEnr();
  }
  void Supprime(i64 n) { m_pclEcrivain->xHSupprime(n, 0); }
  // The text of the first item of record n as the file holds it.
  std::string NomLu(i64 n) {
    m_pclEcrivain->xHLit(n, 1, 0, false);
    return Nom(m_pclEcrivain->vpclGetCurrentRecord());
  }
  // The key form of a value of the item (its key's size).
  static std::vector<u8> tabCleValeur(const CItem* pcl, const void* pValeur, u32 nTaille) {
    const u32 nCle = pcl->m_nTailleCle != 0
                         ? pcl->m_nTailleCle
                         : static_cast<u32>(CQBConvertKey::nCalculateKeySize(pcl->m_nType, pcl->m_nTaille));
    std::vector<u8> tab(nCle, 0);
    CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(tab.size()), pValeur, static_cast<int>(nTaille),
                                 pcl->m_nType, pcl->m_wCle, 0, 0, 0, 0);
    return tab;
  }
  static std::string Nom(const CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl)[0]);
    return std::string(p, strnlen(p, 10));
  }

  CContext m_clContexte{1};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclEcrivain = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace vj::test
