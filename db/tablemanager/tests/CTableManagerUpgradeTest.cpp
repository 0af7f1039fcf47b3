// What a data file is to the analysis of the context (its flags, its
// structure compared with the analysis table's), and the two accesses of an
// upgrade the table manager opens and gives back, on real files written by
// a context on an earlier analysis.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTable.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "tests/support/ErreurDe.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The table of the first analysis, then the same table at a later
// generation, the same structure or a longer name.
std::string sTMUAnalyse(int nGeneration, int nTailleNom) {
  return "analyse A guid=GA generation=" + std::to_string(nGeneration) +
         "\n"
         "table Client id=1 guid=G1 guidanalyse=GA physique=client typebase=100 generation=" +
         std::to_string(nGeneration) +
         "\n"
         "rubrique Client IDClient id=11 guid=0123456789ABCDEF0123456789ABCD11 type=24 taille=8 cle=1\n"
         "rubrique Client Nom id=12 guid=0123456789ABCDEF0123456789ABCD12 type=2 taille=" +
         std::to_string(nTailleNom) +
         "\n"
         "table Fournisseur id=2 guid=G2 guidanalyse=GA physique=fournisseur typebase=100 generation=1\n"
         "rubrique Fournisseur IDFournisseur id=21 guid=0123456789ABCDEF0123456789ABCD21 type=24 taille=8 cle=1\n";
}

class UpgradeFichiers : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a1.vjd", sTMUAnalyse(1, 30)));
    EcritAnalyse(L"a2.vjd", sTMUAnalyse(2, 30));
    EcritAnalyse(L"a3.vjd", sTMUAnalyse(2, 40));
    // The data file of Client made at the first generation.
    CTableManager* pclTM = pclContexte(L"a1.vjd");
    pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0)
        ->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    pclTM->CloseCurrentAnalysis();
    m_sClient = m_clDossier.W(L"client.fic");
  }
  CTableManager* pclContexte(const wchar_t* pszAnalyse) {
    return pclNouveauContexte(pszAnalyse)->pclGetTableManager();
  }
  // The flags of the check, -1 when it answers false.
  struct STVerif {
    long long nFlags = -1;
    bool bErreur = false;
    unsigned int nErreur = 0;
    std::wstring sNom;
    std::wstring sGUID;
  };
  static STVerif stVerifie(CTableManager* pclTM, const std::wstring& sChemin) {
    STVerif st;
    wchar_t szNom[64] = {}, szGUID[33] = {};
    u32 n = 0;
    _CXErrorModule7 clErreur;
    if (pclTM->bCheckFICStructure(sChemin.c_str(), nullptr, nullptr, szNom, 64, szGUID, 33, &n, &st.bErreur,
                                  &clErreur))
      st.nFlags = n;
    st.nErreur = st.bErreur ? clErreur.nGetUserErrorCode() : 0;
    st.sNom = szNom;
    st.sGUID = szGUID;
    return st;
  }

  std::wstring m_sClient;
};

}  // namespace

TEST_F(UpgradeFichiers, AFileOfAnOlderGenerationIsFlaggedAndItsStructureComparedWithTheAnalysis) {
  // The same structure at a later generation.
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  CTableDesc* pclDesc = nullptr;
  u32 nFlags = 0;
  bool bErreur = true;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pclTM->bGetUpgradeInfo(m_sClient.c_str(), nullptr, nullptr, &bErreur, &pclDesc, &nFlags, &clErreur));
  EXPECT_FALSE(bErreur);
  EXPECT_EQ(nFlags, 0x5Eu);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  pclDesc->dwRelease();
  const STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_EQ(st.nFlags, 0x5E);
  EXPECT_EQ(st.sGUID, L"G1");
  // A longer item: the structure differs.
  EXPECT_EQ(stVerifie(pclContexte(L"a3.vjd"), m_sClient).nFlags, 0x5F);
  // The generation of the file: nothing older, nothing different.
  EXPECT_EQ(stVerifie(pclContexte(L"a1.vjd"), m_sClient).nFlags, 0x4E);
}

TEST_F(UpgradeFichiers, WithoutAnalysisOrForAJournalTheAnswerIsFalseWithoutError) {
  CTableManager* pclTM = pclContexte(nullptr);
  STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_FALSE(st.bErreur);
  // A log table's data file of the engine.
  pclTM = pclContexte(L"a2.vjd");
  CTableDesc* pclJournal = pclTM->xpclGetAnalysisTableDesc(L"Client", 1);
  pclJournal->xSetLogicalName(L"ClientJNL");
  pclJournal->m_sNomPhysique = L"clientjnl";
  pclJournal->m_bLog = true;
  CDataAccess* pclAcces = pclTM->xpclGetNewDataAccess(pclJournal, m_clDossier.W(L"clientjnl.fic").c_str(), 0, 0, 0);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  pclTM->CloseDataAccess(pclAcces);
  pclJournal->dwRelease();
  st = stVerifie(pclTM, m_clDossier.W(L"clientjnl.fic"));
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_FALSE(st.bErreur);
}

TEST_F(UpgradeFichiers, AFileIsMatchedByItsNameWhenItsIdentifiersAreUnknownAndElseGives70117) {
  // A file of another analysis whose file name is a table of this one.
  EcritAnalyse(L"b.vjd",
               "analyse B guid=GB generation=1\n"
               "table Autre id=1 guid=H1 guidanalyse=GB physique=client typebase=100 generation=1\n"
               "rubrique Autre IDAutre id=11 type=24 taille=8 cle=1\n"
               "table Produit id=2 guid=H2 guidanalyse=GB physique=produit typebase=100 generation=1\n"
               "rubrique Produit Ref id=21 type=2 taille=10\n");
  std::filesystem::remove(m_clDossier.A("client.fic"));
  std::filesystem::remove(m_clDossier.A("client.ndx"));
  CTableManager* pclB = pclContexte(L"b.vjd");
  for (const wchar_t* psz : {L"Autre", L"Produit"})
    pclB->xpclGetUserDataAccess(psz, 0, nullptr, 0, 0, 0)->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  pclB->CloseCurrentAnalysis();
  CTableManager* pclTM = pclContexte(L"a1.vjd");
  STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_FALSE(st.bErreur);
  // Neither identifier is this analysis's; the description takes the name.
  EXPECT_EQ(st.nFlags & 0x7E, 0x40);
  EXPECT_EQ(st.sNom, L"client");
  st = stVerifie(pclTM, m_clDossier.W(L"produit.fic"));
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_TRUE(st.bErreur);
  EXPECT_EQ(st.nErreur, 70117u);
}

TEST_F(UpgradeFichiers, TheDescriptionOfTheUpgradeIsTheAnalysisOnesElseTheProgramsElse70114) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  EXPECT_EQ(pclTM->xpclGetTableDescForUpgrade(L"Client")->m_nGeneration, 2u);
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetTableDescForUpgrade(L"Rien"); }), 70114u);
}

TEST_F(UpgradeFichiers, ATableOnAnotherConnectionIsRefusedBeforeAnyFileIsMade) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  pclTM->xDescribeConnection(L"Ora", L"Moi", L"Pw", L"ORA", L"Base", L"VornixOracle", -1, nullptr, 0);
  pclTM->xHChangeConnexion(L"Client", L"Ora");
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = reinterpret_cast<CDataAccess*>(1);
  CDataAccess* pclAncien = reinterpret_cast<CDataAccess*>(1);
  std::wstring sChemin;
  signed char bProtege = 0;
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau,
                                     &pclAncien, 0, nullptr, &bProtege, &sChemin);
            }),
            72205u);
  EXPECT_EQ(pclNouveau, nullptr);
  EXPECT_EQ(pclAncien, nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("neuf")));
  unsigned int nCurseur = 0;
  EXPECT_EQ(pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
}

TEST_F(UpgradeFichiers, TheUpgradeOpensTheOldFileUnderATemporaryNameAndTheNewOneAndForgetsThemAtItsEnd) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  CDataAccess* pclOuvert = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  ASSERT_NE(pclOuvert, nullptr);
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien, 0,
                         nullptr, &bProtege, &sChemin);
  ASSERT_NE(pclNouveau, nullptr);
  ASSERT_NE(pclAncien, nullptr);
  EXPECT_EQ(sChemin, sNouveau);
  EXPECT_TRUE(std::filesystem::is_directory(m_clDossier.A("neuf")));
  // The table's own access was closed; the old file is read on the
  // description it stores, the new one is the analysis's.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  const std::wstring sTemporaire = pclAncien->pszGetName();
  EXPECT_NE(sTemporaire, L"Client");
  EXPECT_EQ(pclNouveau->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille -
                pclAncien->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille,
            10u);
  EXPECT_TRUE(pclTM->bTableNameExists(sTemporaire.c_str(), static_cast<signed char>(0)));
  CUpgrade clPlan;
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
  EXPECT_FALSE(pclTM->bTableNameExists(sTemporaire.c_str(), static_cast<signed char>(0)));
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(sTemporaire.c_str()), nullptr);
  // The name is free again for the next upgrade.
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien,
                         CTableManager::kUPG_GARDE_ACCES, nullptr, &bProtege, &sChemin);
  EXPECT_EQ(std::wstring(pclAncien->pszGetName()), sTemporaire);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
}

TEST_F(UpgradeFichiers, WithoutANewPathTheNewFilesAreReservedNextToTheOldOne) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  // The old file where the table lies.
  pclTM->xInitUpgradeFIC(L"Client", nullptr, nullptr, nullptr, &pclNouveau, &pclAncien, 0, nullptr, &bProtege,
                         &sChemin);
  ASSERT_NE(pclNouveau, nullptr);
  const std::filesystem::path clNouveau(std::string(sChemin.begin(), sChemin.end()));
  EXPECT_EQ(clNouveau.parent_path(), std::filesystem::path(m_clDossier.A("client.fic")).parent_path());
  EXPECT_EQ(clNouveau.extension(), ".fic");
  EXPECT_TRUE(std::filesystem::exists(clNouveau));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ndx")));
  EXPECT_EQ(pclNouveau->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 41u);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
}

// A new description with a full-text index has its full-text file reserved
// beside the others; one without gets none.
TEST_F(UpgradeFichiers, AFullTextIndexOfTheNewDescriptionHasItsFileReservedToo) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  for (bool bTexteIntegral : {false, true}) {
    // One reference, the test's.
    CTableDesc* pclDesc = pclTM->xpclGetTableDesc(L"Client", nullptr)->xpclGetClone(0, false);
    if (bTexteIntegral) {
      auto* pclFT = new CFTDesc(L"FNOM", 0);
      pclFT->m_tabItems = {1};
      pclDesc->AddFTIndex(pclFT);
    }
    CDataAccess* pclNouveau = nullptr;
    CDataAccess* pclAncien = nullptr;
    std::wstring sChemin;
    signed char bProtege = 0;
    pclTM->xInitUpgradeFIC(L"Client", nullptr, nullptr, nullptr, &pclNouveau, &pclAncien, 0, pclDesc, &bProtege,
                           &sChemin);
    ASSERT_NE(pclNouveau, nullptr);
    const std::filesystem::path clNouveau(std::string(sChemin.begin(), sChemin.end()));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ndx")));
    EXPECT_EQ(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ftx")), bTexteIntegral);
    pclTM->TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
    pclDesc->dwRelease();
  }
}

TEST_F(UpgradeFichiers, WhenTheNewAccessFailsTheOldOneIsGivenBackAndNoneIsReturned) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  // A new description without a name.
  auto* pclSansNom = new CTableDesc();
  pclSansNom->dwAddRef();
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, m_clDossier.W(L"neuf.fic").c_str(),
                                     &pclNouveau, &pclAncien, 0, pclSansNom, &bProtege, &sChemin);
            }),
            72121u);
  pclSansNom->dwRelease();
  EXPECT_EQ(pclNouveau, nullptr);
  EXPECT_EQ(pclAncien, nullptr);
  unsigned int nCurseur = 0;
  EXPECT_EQ(pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
  // Its temporary name is free again.
  EXPECT_FALSE(pclTM->bTableNameExists(L"0Client", static_cast<signed char>(0)));
}

}  // namespace vj

namespace vj {

TEST_F(UpgradeFichiers, TheTwoAccessesCarryTheRecordsOfTheOldFileIntoTheNewOne) {
  {
    CTableManager* pclTM = pclContexte(L"a1.vjd");
    CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    std::memcpy((*pclRecord)[pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset], "Dupont", 6);
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    pclTM->CloseCurrentAnalysis();
  }
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien, 0,
                         nullptr, &bProtege, &sChemin);
  CUpgrade clPlan;
  pclNouveau->pclGetTableDesc()->xBuildUpgrade(&clPlan, pclAncien->pclGetTableDesc(), m_sClient.c_str());
  clPlan.xSetOldName(m_clDossier.W(L"client").c_str(), L"", nullptr, false);
  clPlan.xSetNewName(m_clDossier.W(L"neuf/client").c_str(), L"", nullptr);
  pclNouveau->vxUpgrade(pclAncien, &clPlan, nullptr, nullptr);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
  // The new file, declared, holds the record with the longer item.
  CDataAccess* pcl = pclTM->xpclHDeclareExterne(sNouveau.c_str(), L"Neuf", nullptr);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 41u);
  ASSERT_TRUE(pcl->vxbHLit(1, 1, 0, false));
  const u8* p = (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 6), "Dupont");
  EXPECT_FALSE(pcl->vxbHLit(2, 1, 0, false));
}

}  // namespace vj
