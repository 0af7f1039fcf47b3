// A local table over real files for the tests of its reads, searches and
// positions: the test description's records written through the cursor,
// then a table access bound to the files; the end gives back the access's
// locks, the access, the table and the description.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

class TableLocaleQB : public FichiersQB {
 protected:
  void TearDown() override {
    if (m_pclAcces != nullptr) {
      m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
      delete m_pclAcces;
    }
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }

  // The folder made and the test description taken, for the test to change
  // before anything is written.
  void PrendDescription() {
    FichiersQB::SetUp();
    m_pclDesc = pclDescriptionTest();
    m_pclDesc->dwAddRef();
  }
  // Records of those names added through the cursor ("client"), then
  // fnApres's changes to the slots, and an access of the context given
  // (none if null) bound to the local table, its files not opened.
  void EcritEtLie(const std::vector<const char*>& tabNoms, CContext* pclContexte,
                  const std::function<void(CTableLocaleEcrite&)>& fnApres = nullptr) {
    {
      CTableLocaleEcrite cl(m_pclDesc, W(L"client").c_str());
      for (const char* psz : tabNoms) cl.nAjouteTexte(psz, 22);
      if (fnApres) fnApres(cl);
    }
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"client").c_str(), pclContexte);
  }
  // Those records, the access of the test's context opened on them for
  // reading and writing.
  void OuvreSur(const std::vector<const char*>& tabNoms) {
    PrendDescription();
    EcritEtLie(tabNoms, &m_clContexte);
    // Bound to the test's own table, which no table manager knows: it
    // opens without closing first.
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }

  // The name (first item, 10 characters at most) of a record, or of the
  // access's current one.
  static std::string Nom(const CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl)[0]);
    return std::string(p, strnlen(p, 10));
  }
  std::string Nom() const { return Nom(m_pclAcces->vpclGetCurrentRecord()); }

  CContext m_clContexte{1};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace vj::test
