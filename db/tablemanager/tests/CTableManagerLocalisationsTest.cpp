// The context's location list: what opening and creating tables record in
// it (tables of the analysis only), the management mode that stops it, the
// entries the program adds, and the enumeration that checks each listed data
// file against the analysis.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/platform/WinProfile.h"

namespace vj {

namespace {

class ListeDuContexte : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier());
    // The per-user redirection file of the lists lies in the test's folder.
    m_sHomeAvant = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", m_clDossier.sChemin().c_str(), 1);
    SetProfileHomeDirectory(m_clDossier.sChemin().c_str());
    EcritAnalyse(L"a.vjd",
                 "analyse A guid=GA generation=1\n"
                 "table Client id=1 guid=G1 guidanalyse=GA physique=client typebase=100\n"
                 "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n");
    EcritAnalyse(L"b.vjd",
                 "analyse B guid=GB generation=1\n"
                 "table Produit id=1 guid=P1 guidanalyse=GB physique=produit typebase=100\n"
                 "rubrique Produit Ref id=11 type=2 taille=10\n");
  }
  void TearDown() override {
    SetProfileHomeDirectory(nullptr);
    ::setenv("HOME", m_sHomeAvant.c_str(), 1);
  }
  CTableManager* pclNouveauContexte(const wchar_t* pszAnalyse) {
    return ContextesQB::pclNouveauContexte(pszAnalyse)->pclGetTableManager();
  }
  static void OuvreEtCree(CTableManager* pclTM, const wchar_t* pszNom) {
    pclTM->xpclGetUserDataAccess(pszNom, 0, nullptr, 0, 0, 0)->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  }
  // The data file of Produit made by a context on the other analysis (its
  // analysis closed since), then the one of Client by a context on the
  // first, which is given.
  CTableManager* pclFichiersDesDeuxAnalyses() {
    CTableManager* pclB = pclNouveauContexte(L"b.vjd");
    OuvreEtCree(pclB, L"Produit");
    pclB->CloseCurrentAnalysis();
    CTableManager* pclTM = pclNouveauContexte(L"a.vjd");
    OuvreEtCree(pclTM, L"Client");
    return pclTM;
  }
  // The entries "GUID|logical|path" the enumeration gives without checks.
  static std::vector<std::wstring> tabEntrees(CTableManager* pclTM) {
    std::vector<std::wstring> tab;
    void* h = nullptr;
    wchar_t szGUID[40], szLogique[300], szChemin[300];
    for (bool b = pclTM->xbGetREPFirst(&h, szGUID, 40, szLogique, 300, szChemin, 300, nullptr, nullptr, nullptr,
                                       nullptr);
         b; b = pclTM->xbGetREPNext(&h, szGUID, 40, szLogique, 300, szChemin, 300, nullptr, nullptr, nullptr, nullptr))
      tab.push_back(std::wstring(szGUID) + L"|" + szLogique + L"|" + szChemin);
    CTableManager::GetREPClose(&h);
    return tab;
  }

  std::string m_sHomeAvant;
};

}  // namespace

TEST_F(ListeDuContexte, ATableOfTheAnalysisRecordsItsDataFileOnceAndOneOfAnotherAnalysisNothing) {
  CTableManager* pclTM = pclFichiersDesDeuxAnalyses();
  const std::wstring sClient = L"G1|Client|" + m_clDossier.W(L"client.fic");
  EXPECT_EQ(tabEntrees(pclTM), std::vector<std::wstring>{sClient});
  // The other analysis's file, declared and opened here, is not listed.
  pclTM->xpclHDeclareExterne(m_clDossier.W(L"produit.fic").c_str(), L"Prod", nullptr)
      ->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  // Opened again by another context: no second line.
  OuvreEtCree(pclNouveauContexte(L"a.vjd"), L"Client");
  EXPECT_EQ(tabEntrees(pclTM), std::vector<std::wstring>{sClient});
  // The program's own entry, for a table of the analysis.
  pclTM->xAddREP(L"Client", L"/ailleurs/client.fic");
  EXPECT_EQ(tabEntrees(pclTM), (std::vector<std::wstring>{sClient, L"G1|Client|/ailleurs/client.fic"}));
  // A server table of another analysis is not listed.
  pclTM->xAddREP(L"GB", L"P1", L"Produit", L"./produit.fic", L"srv", L"10.0.0.1", L"base");
  EXPECT_EQ(tabEntrees(pclTM).size(), 2u);
}

TEST_F(ListeDuContexte, ManagementModeZeroRecordsNothing) {
  CTableManager* pclTM = pclNouveauContexte(L"a.vjd");
  EXPECT_EQ(pclTM->xdwManageREP(0, nullptr, nullptr), 1u);
  OuvreEtCree(pclTM, L"Client");
  pclTM->xAddREP(L"Client", L"/ailleurs/client.fic");
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.rep")));
  EXPECT_EQ(pclTM->clGetREP().nGetAcces(), -1);
  EXPECT_EQ(pclTM->xdwManageREP(1, nullptr, nullptr), 0u);
  pclTM->xAddREP(L"Client", L"/ailleurs/client.fic");
  EXPECT_EQ(tabEntrees(pclTM).size(), 1u);
}

TEST_F(ListeDuContexte, ACheckedEnumerationStopsWithTheErrorOfAFileThatMatchesNoTable) {
  CTableManager* pclTM = pclFichiersDesDeuxAnalyses();
  pclTM->clGetREP().xAdd(L"G1", L"Client", m_clDossier.W(L"produit.fic").c_str());
  void* h = nullptr;
  wchar_t szGUID[40], szLogique[300], szChemin[300];
  u32 nFlags = 0xFFFF;
  bool bErreur = true;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pclTM->xbGetREPFirst(&h, szGUID, 40, szLogique, 300, szChemin, 300, nullptr, &nFlags, &bErreur,
                                   &clErreur));
  EXPECT_FALSE(bErreur);
  EXPECT_STREQ(szLogique, L"Client");
  // Of this analysis, found by its identifier, at its generation; its items,
  // which the analysis gives no identifiers, got their own in the file: the
  // structure differs.
  EXPECT_EQ(nFlags, 0x4Fu);
  ASSERT_TRUE(pclTM->xbGetREPNext(&h, szGUID, 40, szLogique, 300, szChemin, 300, nullptr, &nFlags, &bErreur,
                                  &clErreur));
  EXPECT_TRUE(bErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70117u);
  EXPECT_FALSE(pclTM->xbGetREPNext(&h, szGUID, 40, szLogique, 300, szChemin, 300, nullptr, &nFlags, &bErreur,
                                   &clErreur));
  CTableManager::GetREPClose(&h);
}

}  // namespace vj

namespace vj {

TEST_F(ListeDuContexte, ACopyForAnotherThreadWritesTheSameList) {
  CTableManager* pclTM = pclNouveauContexte(L"a.vjd");
  OuvreEtCree(pclTM, L"Client");
  m_tabContextes.push_back(std::make_unique<CContext>(99));
  CTableManager* pclCopie = m_tabContextes.back()->pclGetTableManager();
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  pclCopie->vxCopyContext(m_tabContextes.back().get(), pclTM, &clCopies, nullptr, CTableManager::kCOPIE_LEGERE);
  pclCopie->xAddREP(L"Client", L"/copie/client.fic");
  EXPECT_EQ(pclCopie->clGetREP().sGetNomFichier(), pclTM->clGetREP().sGetNomFichier());
  EXPECT_EQ(tabEntrees(pclTM),
            (std::vector<std::wstring>{L"G1|Client|" + m_clDossier.W(L"client.fic"), L"G1|Client|/copie/client.fic"}));
}

}  // namespace vj
