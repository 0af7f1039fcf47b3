// What the tests of a table access reached through a context share: an
// analysis of one table of clients (a name that is a key, a town) written in
// a private folder, the context's table manager opening it there, and the
// access of the user's that it gives, opened for reading and writing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/files/IXStream.h"

namespace vj::test {

class TableAccessClient : public testing::Test {
 protected:
  static constexpr const char* kANALYSE =
      "analyse A generation=1\n"
      "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
      "rubrique Client Nom id=12 type=2 taille=10 cle=2\n"
      "rubrique Client Ville id=13 type=2 taille=20\n";

  TableAccessClient() { gpclQBManager = m_pclManager.get(); }
  ~TableAccessClient() override {
    m_pclContexte.reset();
    gpclQBManager = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(kANALYSE, m_clDossier.W(L"a.vjd"), &err)) << err.nLigne << ": " << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1u);
    m_pclContexte->FixeAutoCreateMode(true);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    m_pclAcces = pcl->vpclCastToTableAccess();
    ASSERT_NE(m_pclAcces, nullptr);
  }
  // Adds a record whose name is the text, its town empty.
  void Ajoute(const char* psz) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0], psz, std::strlen(psz));
    m_pclAcces->xHAjoute(0);
  }

  CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> m_pclContexte;
  CTableManager* m_pclTM = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace vj::test
