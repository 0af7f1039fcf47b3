// What the tests of the engine context and its table manager share: an
// engine manager, a private folder, contexts made on analyses written there;
// and one context on a small analysis (table Client: IDClient a unique key,
// Nom, Ville), with automatic creation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ConnecteurServeurScripte.h"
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

// An engine manager set for the test, a private folder for its analyses and
// files, and the contexts made on them (their servers reached through the
// scripted connector where the test asks for it).
class ContextesQB : public testing::Test {
 protected:
  ContextesQB() { gpclQBManager = m_pclManager.get(); }
  ~ContextesQB() override {
    m_tabContextes.clear();
    gpclQBManager = nullptr;
  }
  // The folder made, with that analysis written in it (none for null).
  void PrepareDossier(const wchar_t* pszNom = nullptr, const std::string& sTexte = {}) {
    ASSERT_TRUE(m_clDossier.bCree());
    if (pszNom != nullptr) EcritAnalyse(pszNom, sTexte);
  }
  void EcritAnalyse(const wchar_t* pszNom, const std::string& sTexte) {
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(sTexte, m_clDossier.W(pszNom), &err)) << err.nLigne << ": " << err.sMessage;
  }
  // A context whose tables lie in the folder, on that analysis of the folder
  // (none for null).
  void PrepareContexte(CContext& clContexte, unsigned int nId, const wchar_t* pszAnalyse) {
    clContexte.FixeAutoCreateMode(m_bAutoCreation);
    CTableManager* pclTM = clContexte.pclGetTableManager();
    if (m_bServeurScripte) {
      pclTM->SetIdContexte(nId);
      pclTM->SetConnecteurServeur(&m_clConnecteur);
    }
    pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    if (pszAnalyse != nullptr) pclTM->xOpenAnalysis(m_clDossier.W(pszAnalyse).c_str(), nullptr, nullptr, nullptr);
  }
  // A new context of that id (0: one more than those made) kept by the test.
  CContext* pclNouveauContexte(const wchar_t* pszAnalyse = L"a.vjd", unsigned int nId = 0) {
    if (nId == 0) nId = static_cast<unsigned int>(m_tabContextes.size() + 1);
    m_tabContextes.push_back(std::make_unique<CContext>(nId));
    PrepareContexte(*m_tabContextes.back(), nId, pszAnalyse);
    return m_tabContextes.back().get();
  }

  bool m_bAutoCreation = true;    // new contexts create missing files
  bool m_bServeurScripte = false;  // new contexts reach m_clConnecteur's servers
  CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CConnecteurServeurScripte m_clConnecteur;
  std::vector<std::unique_ptr<CContext>> m_tabContextes;
};

class ContexteQB : public ContextesQB {
 protected:
  ~ContexteQB() override { m_pclContexte.reset(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCONTEXTEQB_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  CContext& ctx() { return *m_pclContexte; }
  // The context error's number as the program sees it and the number it
  // was raised with.
  unsigned int nErreur() { return ctx().pclGetContextError()->nGetUserErrorCode(); }
  unsigned int nErreurLevee() { return ctx().pclGetContextError()->nGetDetailId(); }
  int nNiveau() { return ctx().pclGetContextError()->eGetErrorLevel(); }

  std::unique_ptr<CContext> m_pclContexte;
};

}  // namespace vj::test
