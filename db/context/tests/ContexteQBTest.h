// What the tests of the engine context share: an engine manager, and a
// context whose tables lie in a private folder on a small analysis (table
// Client: IDClient a unique key, Nom, Ville), with automatic creation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"

namespace vj::test {

inline constexpr const char* kCONTEXTEQB_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

class ContexteQB : public testing::Test {
 protected:
  ContexteQB() { gpclQBManager = m_pclManager.get(); }
  ~ContexteQB() override {
    m_pclContexte.reset();
    gpclQBManager = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(kCONTEXTEQB_ANALYSE, m_clDossier.W(L"a.vjd"), &err))
        << err.nLigne << ": " << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1);
    m_pclContexte->FixeAutoCreateMode(true);
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  }
  CContext& ctx() { return *m_pclContexte; }
  // The context error's number as the program sees it and the number it
  // was raised with.
  unsigned int nErreur() { return ctx().pclGetContextError()->nGetUserErrorCode(); }
  unsigned int nErreurLevee() { return ctx().pclGetContextError()->nGetDetailId(); }
  int nNiveau() { return ctx().pclGetContextError()->eGetErrorLevel(); }

  CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> m_pclContexte;
};

}  // namespace vj::test
